#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <stdexcept>
#include <string>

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

// The commands of the main window by id: the action of each (menu entry, toolbar button,
// shortcut), its body, its enable rule and its check mark. The table is the command boundary: an
// exception escaping a body is shown as a message box captioned "Error" (a CommandFailure with its
// own caption and text, any other error with its text) and the program goes on.
class CommandTable final : public QObject {
    Q_OBJECT
  public:
    using Body = std::function<void()>;
    using Rule = std::function<bool()>;
    using Label = std::function<QString()>;

    // owner: the parent of the actions and of the error messages.
    CommandTable(Prompts& prompts, QWidget* owner);

    // The body of a command and its enable rule (none: always enabled). Replaces a pending mark.
    void Handle(int id, Body body, Rule enabled = {});
    // The check mark of a command that shows or hides something.
    void SetChecked(int id, Rule checked);
    // The text of a command that names what it acts on ("&Undo Delete Company"), its tips
    // following it; evaluated with the enable rules.
    void SetText(int id, Label text);
    // A command whose dialog does not exist yet: present and disabled.
    void Pending(int id);

    // The action of a command, made at the first call with the text, the shortcut and the
    // command's picture; it runs the command. Disabled until the next Update().
    QAction* Add(int id, const QString& text, const QKeySequence& key = {});
    QAction* Action(int id) const { return actions_.value(id); }
    bool IsHandled(int id) const;
    // Commands with an action that are pending, in id order.
    QList<int> PendingCommands() const;
    // Commands with an action that nothing handles and nobody marked pending (a wiring fault).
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
        Body body;
        Rule enabled;
        Rule checked;
        Label text;
        bool pending = false;
    };
    bool Protect(const Body& body);

    Prompts& prompts_;
    QWidget* owner_;
    QHash<int, QAction*> actions_;
    QHash<int, Entry> entries_;
    Rule precondition_;
};

}  // namespace Shell
