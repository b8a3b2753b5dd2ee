/*
 * Keeps two hashes under the same command ids, one of actions and one of bodies with their rules,
 * which may be filled in either order. A triggered action goes through Run, which checks the rules
 * again, runs the body inside Guard and refreshes every action with Update. Actions start
 * disabled, so Update has to run once after the commands are registered.
 */
#include "shell/CommandTable.h"

#include <QAction>
#include <QWidget>
#include <algorithm>

#include "shell/CommandIcons.h"
#include "shell/Prompts.h"

namespace Shell {

CommandTable::CommandTable(Prompts& prompts, QWidget* owner)
    : QObject(owner), prompts_(prompts), owner_(owner) {}

void CommandTable::Handle(int id, Body body, Rule enabled) {
    // Makes the entry if there is none; a check mark or text rule set earlier is kept.
    Entry& entry = entries_[id];
    entry.body = std::move(body);
    entry.enabled = std::move(enabled);
    entry.pending = false;
}

void CommandTable::SetChecked(int id, Rule checked) {
    entries_[id].checked = std::move(checked);
}

void CommandTable::SetText(int id, Label text) {
    entries_[id].text = std::move(text);
}

void CommandTable::Pending(int id) {
    Entry& entry = entries_[id];
    // A body wins over the mark, so the order of Handle and Pending does not matter.
    if (!entry.body) entry.pending = true;
}

namespace {

// The action's text, with its tool tip and status tip: the text without its mnemonics and dots.
void SetActionText(QAction* action, const QString& text) {
    action->setText(text);
    QString tip = text;
    // A double ampersand stands for a real one, so it is set aside while the mnemonic marks go:
    // "&Save && Close..." becomes "Save & Close".
    tip.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    tip.remove(QLatin1Char('&'));
    tip.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    tip.remove(QStringLiteral("..."));
    action->setToolTip(tip);
    action->setStatusTip(tip);
}

}  // namespace

QAction* CommandTable::Add(int id, const QString& text, const QKeySequence& key) {
    // A repeated call keeps the first text and shortcut.
    if (QAction* existing = actions_.value(id)) return existing;
    auto* action = new QAction(owner_);
    action->setObjectName(QStringLiteral("cmd%1").arg(id));
    action->setData(id);
    if (owner_ != nullptr) action->setIcon(CommandIcon(id, owner_->style()));
    if (!key.isEmpty()) action->setShortcut(key);
    SetActionText(action, text);
    action->setEnabled(false);
    // Only the id is captured: the body is looked up when the action fires, so a later Handle
    // takes effect.
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    actions_.insert(id, action);
    return action;
}

bool CommandTable::IsHandled(int id) const {
    const auto entry = entries_.find(id);
    return entry != entries_.end() && entry->body;
}

QList<int> CommandTable::PendingCommands() const {
    QList<int> ids;
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        const auto entry = entries_.find(it.key());
        if (entry != entries_.end() && entry->pending) ids.append(it.key());
    }
    // A QHash has no fixed order, so the ids are sorted.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<int> CommandTable::Unrouted() const {
    QList<int> ids;
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        const auto entry = entries_.find(it.key());
        // An entry with only a check mark or text rule still counts as unrouted.
        if (entry == entries_.end() || (!entry->body && !entry->pending)) ids.append(it.key());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

namespace {

// A rule that fails to evaluate (an entity it looks up is missing) does not hold.
bool Holds(const CommandTable::Rule& rule) {
    try {
        return rule();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void CommandTable::Run(int id) {
    const auto entry = entries_.find(id);
    if (entry == entries_.end() || !entry->body) return;
    // The state may have changed since the last Update, so the rule is asked again. The
    // precondition comes last, so that it is not evaluated for a command that cannot run.
    if (entry->enabled && !Holds(entry->enabled)) return;
    if (precondition_ && !precondition_()) return;
    // A copy: the body may replace its own entry while it runs.
    const Body body = entry->body;
    Guard(body);
    Update();
}

bool CommandTable::Protect(const Body& body) {
    try {
        body();
        // CommandFailure is itself a std::exception, so its handler must come first or its caption
        // would be lost.
        return true;
    } catch (const CommandFailure& failure) {
        prompts_.Tell(owner_, QString::fromStdString(failure.Caption()),
                      QString::fromStdString(failure.what()));
    } catch (const std::exception& error) {
        prompts_.Tell(owner_, QStringLiteral("Error"), QString::fromStdString(error.what()));
    }
    return false;
}

bool CommandTable::Guard(const Body& body) {
    if (Protect(body)) return true;
    // Uses Protect, not Guard: a slot that throws here gets its message but does not emit Failed
    // again, which could go on without end.
    Protect([this] { emit Failed(); });
    return false;
}

void CommandTable::Update() {
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        const auto entry = entries_.find(it.key());
        QAction* action = it.value();
        if (entry == entries_.end() || !entry->body) {
            action->setEnabled(false);
            continue;
        }
        action->setEnabled(!entry->enabled || Holds(entry->enabled));
        if (entry->checked) action->setChecked(Holds(entry->checked));
        if (entry->text) {
            const QString text = entry->text();
            // Writes only a changed text, so the tips are not rebuilt at each update.
            if (text != action->text()) SetActionText(action, text);
        }
    }
}

}  // namespace Shell
