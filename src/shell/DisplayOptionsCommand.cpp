/*
 * Puts Display Options in the command table and runs the dialog that fits the edition. In the
 * Advanced dialog the options object works on the document itself and callbacks tell the window of
 * each change; in the other editions the dialog fills a detached set of options that reaches the
 * document through Apply after OK.
 */
#include "shell/DisplayOptionsCommand.h"

#include "dialogs/DialogRunner.h"
#include "dialogs/DisplayOptionsDialogs.h"
#include "document/DisplayOptions.h"
#include "document/Document.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "view/SheetView.h"

namespace Shell {

using Database::EntityAddress;

void DisplayOptionsCommand::Register(CommandTable& table) {
    // The Advanced edition's options are those of the sheet's year; the others' the forecast's.
    CommandTable::Rule yearShown;
    // In Standard and Basic the rule stays empty. In Advanced it looks the year up again on each
    // call, so it follows the sheet's position.
    if (IsAdvanced()) {
        yearShown = [this] {
            const EntityAddress& p = context_.view.Position();
            return p.year != EntityAddress::NoIndex &&
                   context_.document.Root().FindYear(p.view, p.scenario, p.company, p.year) !=
                       nullptr;
        };
    }
    table.Define({
        .id = Cmd::DisplayOptions,
        .text = QStringLiteral("Display &Options"),
        .keys = {Qt::ALT | Qt::Key_O},
        .picture = OwnPicture("display-options"),
        .help = {QStringLiteral("sheet.html"), QStringLiteral("display-options")},
        .body = [this] { IsAdvanced() ? RunAdvanced() : RunSimple(); },
        .enabled = yearShown,
    });
}

void DisplayOptionsCommand::RunAdvanced() {
    Doc::AdvancedDisplayOptions options(context_.document, context_.view.Position());
    // When nothing can be loaded for the position, the command ends without showing a dialog.
    if (!options.Load()) return;
    Dialog::AdvancedDisplayOptionsDialog dialog(
        options,
        [this](const EntityAddress& to) {
            // The old selection is dropped before the sheet moves, and the change is announced
            // last, when the new position is in place.
            context_.view.SelectAddress(EntityAddress());
            ShowPosition(to);
            emit Changed(Change::Forecast);
        },
        [this] { emit Changed(Change::Forecast); }, context_.window);
    Dialog::Run(dialog);
}

void DisplayOptionsCommand::RunSimple() {
    const Database::CPERT& root = context_.document.Root();
    Dialog::SimpleDisplayOptionsDialog dialog(Doc::SimpleDisplayOptions::From(root),
                                              Doc::SimpleDisplayOptions::TaxChoices(root),
                                              context_.window);
    // Cancel leaves the document untouched, as the dialog worked on a copy of the options.
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    Apply(Doc::SetSimpleDisplayOptions(dialog.Options()));
}

}  // namespace Shell
