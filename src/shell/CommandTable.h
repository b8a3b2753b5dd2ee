#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <stdexcept>
#include <string>

#include "shell/CommandIcons.h"

class QAction;
class QWidget;

namespace Shell {

class Prompts;

// A failure that a command reports at the command boundary: the caption and the text of the
// message box (what() is the text).
class CommandFailure final : public std::runtime_error {
  public:
    CommandFailure(std::string caption, const std::string& text)
        : std::runtime_error(text), caption_(std::move(caption)) {}
    const std::string& Caption() const { return caption_; }

  private:
    std::string caption_;
};

// Where the user guide describes a command: its page and the section in it (no page: the
// contents).
struct HelpTopic {
    QString page;
    QString section;
};

// The commands of the main window by id. Each command is defined once, by the handler of its
// menu area: its text, keys, picture, help topic, body and enable rule. Menus, toolbars and
// context menus then place it by its id (Place()). The table is the command boundary: an
// exception escaping a body is shown as a message box captioned "Error" (a CommandFailure with
// its own caption and text, any other error with its text) and the program goes on.
class CommandTable final : public QObject {
    Q_OBJECT
  public:
    using Body = std::function<void()>;
    using Rule = std::function<bool()>;
    using Label = std::function<QString()>;

    // A command, as its handler defines it.
    struct Definition {
        int id = 0;
        QString text = {};              // the menu text with its mnemonic: "&Add Item"
        QList<QKeySequence> keys = {};  // the first is the one the menu shows
        CommandPicture picture = {};
        HelpTopic help = {};
        Body body = {};
        Rule enabled = {};  // none: always enabled
        Rule checked = {};  // a command that shows or hides something: its check mark
        Label label = {};   // a text naming what it acts on ("&Undo Delete Company"), evaluated
                            // with the enable rules
    };

    // owner: the parent of the actions and of the error messages.
    CommandTable(Prompts& prompts, QWidget* owner);

    // Enters a command's definition. A second definition of the same id is a wiring fault: it
    // is ignored and listed by Redefined().
    void Define(Definition definition);
    // The definition of a command, or nullptr.
    const Definition* Find(int id) const;
    // The defined commands, in id order.
    QList<int> Defined() const;
    QList<int> Redefined() const { return redefined_; }

    // What a command's definition says: its text (with its mnemonic), its picture and the
    // address of its section of the guide (the contents for a command without one).
    QString Text(int id) const;
    QIcon Icon(int id) const;
    QString IconResource(int id) const;
    QString ThemeName(int id) const;
    QUrl HelpUrl(int id) const;

    // The action of a command for a menu, a toolbar or the window's keys: made at the first
    // call from the command's definition; it runs the command. Disabled until the next Update().
    QAction* Place(int id);
    QAction* Action(int id) const { return actions_.value(id); }
    // Replaces the body of a command and its enable rule (none: always enabled); replaces a
    // pending mark.
    void Handle(int id, Body body, Rule enabled = {});
    // A command whose dialog does not exist yet: present and disabled.
    void Pending(int id);
    bool IsHandled(int id) const;
    // Commands with an action that are pending, in id order.
    QList<int> PendingCommands() const;
    // Commands with an action that nothing handles and nobody marked pending (a wiring fault:
    // among them every command placed without a definition).
    QList<int> Unrouted() const;

    // What must hold before any command runs (an open in-place edit accepted); a command does
    // not run when it returns false.
    void SetPrecondition(Rule rule) { precondition_ = std::move(rule); }
    // Runs a handled, enabled command inside the boundary, then updates the states.
    void Run(int id);
    // Runs body inside the boundary; false when it failed (the message has been shown). After a
    // failure Failed() is emitted, itself inside the boundary.
    bool Guard(const Body& body);
    // Evaluates the enable rules and check marks. A rule that fails disables its command.
    void Update();

  signals:
    // A body failed at the boundary and its message has been shown: whatever it changed before
    // failing is to be shown.
    void Failed();

  private:
    struct Entry {
        Definition definition;
        bool defined = false;
        bool pending = false;
    };
    bool Protect(const Body& body);

    Prompts& prompts_;
    QWidget* owner_;
    QHash<int, QAction*> actions_;
    QHash<int, Entry> entries_;
    QList<int> redefined_;
    Rule precondition_;
};

}  // namespace Shell
