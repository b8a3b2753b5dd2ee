/*
 * Turns menu choices about the sheet's rows into document edits. Register gives the table an entry
 * for each command, whose enabled rule and body read the view and the document when they run, so
 * nothing about the row is kept between calls. The bodies take the address from the view, ask the
 * user where a choice or consent is needed, and hand a Doc edit to Apply. The view's selection is
 * the shared state: deleting and hiding also clear it, so that a later command does not start from
 * a row that is gone.
 */
#include "shell/ItemCommands.h"

#include "dialogs/AddItemDialog.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/MergeItemDialog.h"
#include "document/Document.h"
#include "document/HideEdits.h"
#include "document/ItemEdits.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/HideAndUnhide.h"
#include "shell/Prompts.h"
#include "view/SheetView.h"

namespace Shell {

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

void ItemCommands::Register(CommandTable& table) {
    // The lambdas below outlive this call. Capturing these references by reference is sound
    // because they lead to what context_ holds, not to locals of Register.
    const auto& document = context_.document;
    const auto& view = context_.view;
    const HelpTopic rows{QStringLiteral("entering-figures.html"), QStringLiteral("rows")};
    table.Define({
        .id = Cmd::AddItem,
        .text = QStringLiteral("&Add Item"),
        .keys = {Qt::ALT | Qt::Key_A},
        .picture = OwnPicture("add-item"),
        .help = rows,
        .body = [this] { AddItem(); },
        .enabled = [&document, &view] { return Doc::AddItem::Enabled(document, view.Position()); },
    });
    table.Define({
        .id = Cmd::MergeItem,
        .text = QStringLiteral("&Merge Item"),
        .keys = IsAdvanced() ? QList<QKeySequence>{Qt::ALT | Qt::Key_M} : QList<QKeySequence>{},
        .picture = OwnPicture("merge-item"),
        .help = rows,
        .body = [this] { MergeItem(); },
        .enabled = [this, &document] { return Doc::MergeItems::Enabled(document, SelectedRow()); },
    });
    table.Define({
        .id = Cmd::DeleteItem,
        .text = QStringLiteral("&Delete Item"),
        .keys = {Qt::ALT | Qt::Key_D},
        .picture = OwnPicture("remove-item"),
        .help = rows,
        .body = [this] { DeleteItem(); },
        .enabled = [&view] { return Doc::DeleteItem::Enabled(view.GetSelectedType()); },
    });
    table.Define({
        .id = Cmd::HideItem,
        .text = QStringLiteral("&Hide Item"),
        .keys = {Qt::ALT | Qt::Key_H},
        .picture = OwnPicture("hide-item"),
        .help = rows,
        .body = [this] { HideItem(); },
        .enabled =
            [this, &document] {
                // Without a selected row the address would name the year.
                const EntityAddress row = SelectedRow();
                return Doc::IsEditableType(row.type) && Doc::HideEntity::Enabled(document, row);
            },
    });
    table.Define({
        .id = Cmd::UnhideItem,
        .text = QStringLiteral("&Unhide Item"),
        .keys = {Qt::ALT | Qt::Key_U},
        .picture = OwnPicture("unhide-item"),
        .help = rows,
        .body = [this] { UnhideItem(); },
        .enabled =
            [&document, &view] {
                // The rule needs a year but no selected row: a hidden row is not on the sheet to
                // be selected.
                const EntityAddress year = EntityAt(view.Position(), Database::Level::Year);
                return year.year != kNo &&
                       Doc::UnhideEntries::Enabled(document, Doc::Hideable::Item, year);
            },
    });
}

// The address is cut at the year, then given the selected type and item. With nothing selected
// those two carry no index, so callers must check the type before treating the result as a row.
EntityAddress ItemCommands::SelectedRow() const {
    const View::SheetView& view = context_.view;
    EntityAddress row = EntityAt(view.Position(), Database::Level::Year);
    row.type = view.GetSelectedType();
    row.item = view.GetSelectedItem();
    return row;
}

void ItemCommands::AddItem() {
    Dialog::AddItemDialog dialog(context_.edition, context_.window);
    dialog.SetInserter([this](int type, const QString& name) {
        // The dialog's own event loop runs this: a failure is shown here and the dialog stays.
        try {
            // Qt does not support exceptions thrown through its event loop, so a CommandFailure is
            // turned into false here, the same answer as an edit that was not ok.
            return Apply(Doc::AddItem(type, name.toStdString())).ok;
        } catch (const CommandFailure& failure) {
            context_.prompts.Tell(context_.window, QString::fromStdString(failure.Caption()),
                                  QString::fromUtf8(failure.what()));
        }
        return false;
    });
    Dialog::Run(dialog);
}

void ItemCommands::DeleteItem() {
    // Built while the selection still names the row; reading type and item after the SelectAddress
    // below would find the selection already cleared.
    const Doc::DeleteItem edit(context_.view.GetSelectedType(), context_.view.GetSelectedItem());
    if (!Confirm(edit)) return;
    // The view lets go of the row whether or not it went: the frame reselects and refreshes.
    context_.view.SelectAddress(EntityAddress());
    Apply(edit);
}

void ItemCommands::MergeItem() {
    const EntityAddress row = SelectedRow();
    Dialog::MergeItemDialog dialog(Doc::MergeChoices(context_.document.Root(), row),
                                   context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    const int chosen = dialog.Chosen();
    // An accepted dialog can still hold no choice, given as a negative number; nothing is merged
    // then.
    if (chosen < 0) return;
    // The choice is a position in the dialog's list, so it is converted with the row's own index
    // before it serves as an item index.
    Apply(Doc::MergeItems(row.type, row.item, Doc::MergeTargetIndex(chosen, row.item)));
}

void ItemCommands::HideItem() {
    const EntityAddress row = SelectedRow();
    const auto result =
        HideFor(context_, row, [this](const Doc::Edit& edit) { return Apply(edit); });
    // A row that is no longer shown is no longer selected.
    const auto* entity = context_.document.Root().FindEntity(row);
    // A hide can succeed and leave this row shown; the selection then stays. It is cleared when
    // the lookup finds no row or a hidden one.
    if (result && (entity == nullptr || entity->IsHidden()))
        context_.view.SelectAddress(EntityAddress());
}

void ItemCommands::UnhideItem() {
    Unhide(context_, Doc::Hideable::Item, EntityAt(context_.view.Position(), Database::Level::Year),
           [this](const Doc::Edit& edit) { return Apply(edit); });
}

}  // namespace Shell
