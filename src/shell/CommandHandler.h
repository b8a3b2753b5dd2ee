#pragma once

#include <QObject>

#include "document/Edit.h"
#include "model/EntityAddress.h"
#include "model/Names.h"
#include "shell/CommandTable.h"

class QWidget;

namespace Doc {
class Document;
}
namespace View {
class SheetView;
}

namespace Shell {

class Prompts;

// What a change asks the main window to refresh.
enum class Change {
    Forecast,  // the forecast or its presentation changed: sheet, boxes, title, command states
    Document,  // another forecast was made or opened: attached to the sheet first, then as above
    File,      // the document's file changed (saved, restored): title, recent files, commands
};

// What a command does and when: its body and its enable rule (none: always enabled), for a
// definition that states the rest.
struct Behaviour {
    CommandTable::Body body;
    CommandTable::Rule enabled = {};
};

// What the handlers work on. The main window owns all of it and outlives the handlers.
struct CommandContext {
    Database::Edition edition;
    Doc::Document& document;
    View::SheetView& view;
    Prompts& prompts;
    QWidget* window;  // owner of the questions and messages
};

// The commands of one menu area. Register() defines them in the table: each command once, with
// its text, keys, picture, help topic, body and enable rule. A command asks the user, runs one
// edit through the document, presents its result and signals the change; the main window
// refreshes what the change needs.
class CommandHandler : public QObject {
    Q_OBJECT
  public:
    explicit CommandHandler(const CommandContext& context, QObject* parent = nullptr);

    virtual void Register(CommandTable& table) = 0;

  signals:
    void Changed(Shell::Change change);

  protected:
    bool IsAdvanced() const { return context_.edition == Database::Edition::Advanced; }
    // Standard or Advanced: the editions with scenarios and companies.
    bool HasCompanies() const { return context_.edition != Database::Edition::Basic; }

    // The edit's question as a Yes/No box with the edit's caption: true when the edit has no
    // question or the answer is Yes.
    bool Confirm(const Doc::Edit& edit);
    // Runs the edit through the document and presents its result: the messages in turn, then
    // the position it names; signals the change. An error other than a model error (which the
    // document turns into the edit's failure) is recorded as a change of the document and
    // reported at the command boundary with the edit's failure message.
    Doc::EditResult Apply(const Doc::Edit& edit);
    // A removal command: the confirmed removal of the entity of the level at the sheet's
    // position, enabled by the removal's rule.
    Behaviour Removal(Database::Level level);
    // Moves the sheet to the fields of the address that are given.
    void ShowPosition(const Database::EntityAddress& address);

    const CommandContext context_;
};

}  // namespace Shell
