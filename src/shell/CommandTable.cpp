/*
 * Holds the commands and their actions in two hashes joined by the id. An action only triggers
 * Run() with its id, and the entry is looked up at that moment, so a body replaced by Handle()
 * takes effect on actions already placed. Run() sends the body through Guard() and then has
 * Update() bring all placed actions in line with their rules. Place() reads text, picture and keys
 * once, so a command has to be defined before it is placed.
 */
#include "shell/CommandTable.h"

#include <QAction>
#include <QWidget>
#include <algorithm>

#include "shell/CommandIcons.h"
#include "shell/HelpTopics.h"
#include "shell/Prompts.h"

namespace Shell {

CommandTable::CommandTable(Prompts& prompts, QWidget* owner)
    : QObject(owner), prompts_(prompts), owner_(owner) {}

void CommandTable::Define(Definition definition) {
    const int id = definition.id;
    Entry& entry = entries_[id];
    // The entry may already exist through Handle() or Pending() without being defined. The
    // definition then replaces all of it, including a body set earlier, so Handle() belongs after
    // Define().
    if (entry.defined) {
        redefined_.append(id);
        return;
    }
    entry.definition = std::move(definition);
    entry.defined = true;
    // A definition without a body leaves an earlier pending mark standing.
    if (entry.definition.body) entry.pending = false;
}

const CommandTable::Definition* CommandTable::Find(int id) const {
    const auto entry = entries_.find(id);
    // An entry made by Handle() or Pending() alone does not count as a definition.
    return entry != entries_.end() && entry->defined ? &entry->definition : nullptr;
}

QList<int> CommandTable::Defined() const {
    QList<int> ids;
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->defined) ids.append(it.key());
    }
    // The hash has no order of its own.
    std::sort(ids.begin(), ids.end());
    return ids;
}

QString CommandTable::Text(int id) const {
    const Definition* definition = Find(id);
    return definition != nullptr ? definition->text : QString();
}

QIcon CommandTable::Icon(int id) const {
    const Definition* definition = Find(id);
    return definition != nullptr ? PictureIcon(definition->picture) : QIcon();
}

QString CommandTable::IconResource(int id) const {
    const Definition* definition = Find(id);
    return definition != nullptr ? PictureResource(definition->picture) : QString();
}

QString CommandTable::ThemeName(int id) const {
    const Definition* definition = Find(id);
    return definition != nullptr ? definition->picture.theme : QString();
}

QUrl CommandTable::HelpUrl(int id) const {
    const Definition* definition = Find(id);
    if (definition == nullptr || definition->help.page.isEmpty()) return HelpContentsUrl();
    // The qualifier is needed because the member of the same name hides the free function.
    return Shell::HelpUrl(definition->help.page, definition->help.section);
}

void CommandTable::Handle(int id, Body body, Rule enabled) {
    Definition& definition = entries_[id].definition;
    definition.body = std::move(body);
    definition.enabled = std::move(enabled);
    entries_[id].pending = false;
}

void CommandTable::Pending(int id) {
    Entry& entry = entries_[id];
    // A command that has a body cannot be marked pending.
    if (!entry.definition.body) entry.pending = true;
}

namespace {

// The action's text, with its tool tip and status tip: the text without its mnemonics and dots.
void SetActionText(QAction* action, const QString& text) {
    action->setText(text);
    QString tip = text;
    // Double ampersands are parked as a control character while the single ones are removed:
    // "&Save && Close..." ends as "Save & Close".
    tip.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    tip.remove(QLatin1Char('&'));
    tip.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    tip.remove(QStringLiteral("..."));
    action->setToolTip(tip);
    action->setStatusTip(tip);
}

}  // namespace

QAction* CommandTable::Place(int id) {
    // A command has one action, shared by all the places that show it, so its state is set once.
    if (QAction* existing = actions_.value(id)) return existing;
    auto* action = new QAction(owner_);
    action->setObjectName(QStringLiteral("cmd%1").arg(id));
    action->setData(id);
    if (const Definition* definition = Find(id)) {
        action->setIcon(PictureIcon(definition->picture));
        if (!definition->keys.isEmpty()) action->setShortcuts(definition->keys);
        if (definition->checked) action->setCheckable(true);
        SetActionText(action, definition->text);
    }
    action->setEnabled(false);
    // Captures the id rather than the entry, whose place in the hash can change as entries are
    // added.
    connect(action, &QAction::triggered, this, [this, id] { Run(id); });
    actions_.insert(id, action);
    return action;
}

bool CommandTable::IsHandled(int id) const {
    const auto entry = entries_.find(id);
    return entry != entries_.end() && entry->definition.body;
}

QList<int> CommandTable::PendingCommands() const {
    QList<int> ids;
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        const auto entry = entries_.find(it.key());
        if (entry != entries_.end() && entry->pending) ids.append(it.key());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

QList<int> CommandTable::Unrouted() const {
    QList<int> ids;
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        const auto entry = entries_.find(it.key());
        if (entry == entries_.end() || (!entry->definition.body && !entry->pending))
            ids.append(it.key());
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

namespace {

// A rule that fails to evaluate (an entity it looks up is missing) does not hold.
bool Holds(const CommandTable::Rule& rule) {
    // An empty rule would throw here and so not hold, although it means always enabled. Callers
    // therefore test for an empty rule first.
    try {
        return rule();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void CommandTable::Run(int id) {
    const auto entry = entries_.find(id);
    if (entry == entries_.end() || !entry->definition.body) return;
    const Definition& definition = entry->definition;
    // Evaluated again because the state may have changed since the last Update(). It comes before
    // the precondition, so a disabled command does not cause an open edit to be accepted.
    if (definition.enabled && !Holds(definition.enabled)) return;
    if (precondition_ && !precondition_()) return;
    // A copy: the body may replace its own entry while it runs.
    const Body body = definition.body;
    Guard(body);
    // Runs after a failure too, since the body may have changed something before it threw. The
    // definition reference is not used after the body, which may have altered the hash.
    Update();
}

bool CommandTable::Protect(const Body& body) {
    try {
        body();
        // CommandFailure must be caught first: it is itself a std::exception, and the general
        // handler would lose its caption.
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
    // Uses Protect() and not Guard(), so an error in a receiver of the signal is shown without
    // emitting Failed() again.
    Protect([this] { emit Failed(); });
    return false;
}

void CommandTable::Update() {
    // Goes through the placed actions only; a command without an action has its rule checked when
    // it is run.
    for (auto it = actions_.begin(); it != actions_.end(); ++it) {
        const auto entry = entries_.find(it.key());
        QAction* action = it.value();
        if (entry == entries_.end() || !entry->definition.body) {
            action->setEnabled(false);
            continue;
        }
        const Definition& definition = entry->definition;
        action->setEnabled(!definition.enabled || Holds(definition.enabled));
        // setChecked() does not emit triggered, so matching the check mark does not run the
        // command.
        if (definition.checked) action->setChecked(Holds(definition.checked));
        if (definition.label) {
            const QString text = definition.label();
            // Text and tips are set again only when the label has changed.
            if (text != action->text()) SetActionText(action, text);
        }
    }
}

}  // namespace Shell
