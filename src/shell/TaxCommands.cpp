/*
 * Defines the Tax Setup command and runs its dialog, whose questions go through the program's
 * prompts and whose changes are passed on as forecast changes.
 */
#include "shell/TaxCommands.h"

#include "dialogs/DialogRunner.h"
#include "dialogs/TaxDialogs.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/Prompts.h"

namespace Shell {

void TaxCommands::Register(CommandTable& table) {
    table.Define({
        .id = Cmd::TaxSetup,
        .text = QStringLiteral("&Tax Setup"),
        .keys = {Qt::ALT | Qt::Key_T},
        .picture = OwnPicture("tax-setup"),
        .help = {QStringLiteral("tax.html"), QStringLiteral("setup")},
        .body = [this] { TaxSetup(); },
    });
}

void TaxCommands::TaxSetup() {
    Dialog::TaxSetupPrompts prompts;
    // The dialog takes the prompts in its constructor, before it can be their parent window. Both
    // functions hold this variable by reference, so they see the dialog once it is set below.
    QWidget* shown = nullptr;
    prompts.ask = [this, &shown](const QString& text) {
        return context_.prompts.Ask(shown, QString(), text, false) == Prompts::Answer::Yes;
    };
    prompts.tell = [this, &shown](const QString& caption, const QString& text) {
        context_.prompts.Tell(shown, caption, text);
    };
    Dialog::TaxSetupDialog dialog(context_.document, prompts, context_.window);
    shown = &dialog;
    // Tax rows come and go with the tax types: the sheet is rebuilt after each change.
    dialog.onChanged = [this](const Doc::EditResult&) { emit Changed(Change::Forecast); };
    Dialog::Run(dialog);
}

}  // namespace Shell
