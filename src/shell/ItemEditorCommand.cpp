/*
 * Opens the modal item editor from the Edit Item command or from a double click, and keeps the
 * sheet in step while it is open. Both ways end in Open, which lends the editor callbacks for
 * questions, messages, written changes and moves. The callbacks report back through the Changed
 * signal and the view's position.
 */
#include "shell/ItemEditorCommand.h"

#include "dialogs/ItemEditorDialog.h"
#include "document/Document.h"
#include "document/ItemEditor.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/Prompts.h"
#include "view/SheetView.h"

namespace Shell {

using Database::EntityAddress;

void ItemEditorCommand::Register(CommandTable& table) {
    // Kept for EditRow, which needs Guard; Register must therefore run before the first double
    // click arrives.
    table_ = &table;
    table.Define({
        .id = Cmd::EditItem,
        .text = QStringLiteral("&Edit Item"),
        .keys = {Qt::ALT | Qt::Key_E},
        .picture = OwnPicture("edit-item"),
        .help = {QStringLiteral("entering-figures.html"), QStringLiteral("item-editor")},
        .body =
            [this] {
                const View::SheetView& view = context_.view;
                Open(Doc::ItemEditorTarget(context_.edition, view.Position(), view.Selection()));
            },
        .enabled =
            [this] { return Doc::CanOpenItemEditor(context_.document, context_.view.Position()); },
    });
}

// A double click does not pass through the table's entry, so the checks are made here. The open
// edit is committed first: a refused value stops everything, and an accepted one may change what
// the rule sees.
void ItemEditorCommand::EditRow(const EntityAddress& row) {
    if (!context_.view.CommitEdit()) return;
    if (!Doc::CanOpenItemEditor(context_.document, row)) return;
    table_->Guard([this, row] { Open(row); });
}

void ItemEditorCommand::Open(const EntityAddress& at) {
    Dialog::ItemEditorPrompts prompts;
    // The prompts must exist before the dialog they belong to, so they capture this pointer by
    // reference and find the dialog once it is set below.
    Dialog::ItemEditorDialog* shown = nullptr;
    prompts.ask = [this, &shown](const QString& caption, const QString& text) {
        return context_.prompts.AskWarning(shown, caption, text) == Prompts::Answer::Yes;
    };
    prompts.tell = [this, &shown](const QString& caption, const QString& text) {
        context_.prompts.Tell(shown, caption, text);
    };
    Dialog::ItemEditorDialog dialog(context_.document, at, prompts, context_.window);
    shown = &dialog;
    // A written change shows on the sheet behind the editor at once.
    dialog.onChanged = [this](const Doc::EditResult&) { emit Changed(Change::Forecast); };
    dialog.onMoved = [this](const EntityAddress& to) {
        EntityAddress position = to;
        // A negative type means the editor moved to a place without a row, so no lookup is made.
        const Database::CBase* row =
            to.type >= 0 ? context_.document.Root().FindEntity(to) : nullptr;
        if (row == nullptr || row->IsHidden()) {
            // No row, or one the sheet does not show: the position alone.
            position.type = EntityAddress::NoIndex;
            position.item = EntityAddress::NoIndex;
            context_.view.SelectAddress(EntityAddress());
        }
        ShowPosition(position);
        emit Changed(Change::Forecast);
    };
    dialog.exec();
}

}  // namespace Shell
