/*
 * Offers Undo and Redo and takes the document one change back or forward. Both commands run
 * through Step, which remembers where the sheet stands, lets the document change, attaches the
 * sheet again and then tells the window.
 */
#include "shell/EditCommands.h"

#include "document/Document.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "view/SheetView.h"

namespace Shell {

namespace {

// A name as a menu shows it: an ampersand of the name itself is not a mnemonic.
QString MenuName(const std::string& name) {
    // Qt menus show a doubled ampersand as one: "Rent & Rates" becomes "Rent && Rates".
    QString text = QString::fromStdString(name);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return text;
}

// Only the name is escaped; the verb keeps its own ampersand as the mnemonic, giving "&Undo Rent
// && Rates".
QString WithName(const QString& verb, const std::string& name) {
    return name.empty() ? verb : verb + QLatin1Char(' ') + MenuName(name);
}

}  // namespace

void EditCommands::Register(CommandTable& table) {
    const HelpTopic undo{QStringLiteral("entering-figures.html"), QStringLiteral("undo")};
    table.Define({
        .id = Cmd::EditUndo,
        .text = QStringLiteral("&Undo"),
        .keys = {Qt::CTRL | Qt::Key_Z},
        .picture = ThemePicture("edit-undo"),
        .help = undo,
        .body = [this] { Step(true); },
        .enabled = [this] { return context_.document.CanUndo(); },
        .label = [this] { return UndoText(); },
    });
    table.Define({
        .id = Cmd::EditRedo,
        .text = QStringLiteral("&Redo"),
        .keys = {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z},
        .picture = ThemePicture("edit-redo"),
        .help = undo,
        .body = [this] { Step(false); },
        .enabled = [this] { return context_.document.CanRedo(); },
        .label = [this] { return RedoText(); },
    });
}

QString EditCommands::UndoText() const {
    return WithName(QStringLiteral("&Undo"), context_.document.UndoName());
}

QString EditCommands::RedoText() const {
    return WithName(QStringLiteral("&Redo"), context_.document.RedoName());
}

bool EditCommands::Step(bool back) {
    View::SheetView& view = context_.view;
    // Position and selection are copied before the step, because the view can no longer be asked
    // once the forecast under it is replaced.
    const Database::EntityAddress position = view.Position();
    const Database::EntityAddress selection = view.Selection();
    Doc::Document& document = context_.document;
    const bool done = back ? document.Undo() : document.Redo();
    // Without a step the sheet stays attached as it was and no change is announced.
    if (!done) return false;
    // The sheet lets go of what it built from the replaced forecast.
    view.Reattach(position, selection);
    // Sent after the sheet is attached again, so whoever redraws finds it on the restored
    // forecast.
    emit Changed(Change::Forecast);
    return true;
}

}  // namespace Shell
