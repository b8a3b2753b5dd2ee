/*
 * Shows one "All" or "Current" pair per scope level that the edition has and turns the checked
 * buttons into a HideScope. Both member arrays are indexed by level and hold null where the
 * edition shows no group, so code that reads them has to test for null first.
 */
#include "dialogs/ScopeBox.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/RadioGroup.h"

namespace Dialog {

using Doc::ScopeChoice;
using Doc::ScopeLevel;

ScopeBox::ScopeBox(Database::Edition edition, const Doc::ScopeGroups& enabled, QWidget* parent)
    : QWidget(parent) {
    static const char* const titles[] = {"Views", "Scenarios", "Companies", "Years"};
    static const char* const names[] = {"views", "scenarios", "companies", "years"};
    const Doc::ScopeGroups shown = Doc::ShownGroups(edition);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    for (size_t i = 0; i < groups_.size(); ++i) {
        // A skipped level keeps its null entries, and the later levels keep their own indexes.
        if (!shown[i]) continue;
        auto* group = new QGroupBox(QString::fromLatin1(titles[i]), this);
        group->setObjectName(QString::fromLatin1(names[i]));
        auto* all = new QRadioButton(QStringLiteral("All"), group);
        all->setObjectName(QStringLiteral("all"));
        auto* current = new QRadioButton(QStringLiteral("Current"), group);
        current->setObjectName(QStringLiteral("current"));
        auto* choice = new QButtonGroup(group);
        choice->addButton(all, static_cast<int>(ScopeChoice::All));
        choice->addButton(current, static_cast<int>(ScopeChoice::Current));
        current->setChecked(true);
        // "Current" has to be checked before this call, which gives the Tab stop to the button it
        // finds checked.
        OneTabStop(choice);
        auto* row = new QHBoxLayout(group);
        row->addWidget(all);
        row->addWidget(current);
        row->addStretch(1);
        group->setEnabled(enabled[i]);
        layout->addWidget(group);
        groups_[i] = group;
        choices_[i] = choice;
    }
    // The groups keep their height at the top when the dialog is taller than they are.
    layout->addStretch(1);
}

// Levels that are not shown or are disabled keep the default of HideScope, whatever their buttons
// say.
Doc::HideScope ScopeBox::Scope() const {
    Doc::HideScope scope;
    for (size_t i = 0; i < choices_.size(); ++i) {
        if (choices_[i] != nullptr && groups_[i]->isEnabled())
            scope.choice[i] = static_cast<ScopeChoice>(choices_[i]->checkedId());
    }
    return scope;
}

// A level without a group is ignored. A disabled group does take the choice, but Scope() passes
// over it.
void ScopeBox::SetChoice(ScopeLevel level, ScopeChoice choice) {
    if (QButtonGroup* group = choices_[static_cast<size_t>(level)])
        group->button(static_cast<int>(choice))->setChecked(true);
}

}  // namespace Dialog
