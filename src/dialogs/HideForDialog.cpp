/*
 * Shows the scope choice in a ScopeBox and closes with accepted on Hide or rejected on Cancel.
 * Nothing is hidden here: Scope() only passes on what the box holds.
 */
#include "dialogs/HideForDialog.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/ScopeBox.h"

namespace Dialog {

HideForDialog::HideForDialog(Database::Edition edition, const Doc::ScopeGroups& applying,
                             QWidget* parent)
    : QDialog(parent), groups_(new ScopeBox(edition, applying, this)) {
    setObjectName(QStringLiteral("HideFor"));
    setWindowTitle(QStringLiteral("Hide For"));
    auto* hide = new QPushButton(QStringLiteral("Hide"), this);
    hide->setObjectName(QStringLiteral("hide"));
    hide->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    // With auto-default on, Cancel would become the default button while it has the focus; with it
    // off, Enter stays with Hide.
    cancel->setAutoDefault(false);
    connect(hide, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(hide);
    buttons->addWidget(cancel);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(groups_, 1);
    layout->addLayout(buttons);
    // The keyboard starts in the first group that applies, or on Hide.
    hide->setFocus();
    // The levels are tried in the order of kScopeLevels, and the first enabled group wins. A null
    // group is passed over, and an enabled one must contain a widget named "current".
    for (const Doc::ScopeLevel level : Doc::kScopeLevels) {
        QGroupBox* group = groups_->Group(level);
        if (group != nullptr && group->isEnabled()) {
            group->findChild<QWidget*>(QStringLiteral("current"))->setFocus();
            break;
        }
    }
}

Doc::HideScope HideForDialog::Scope() const {
    return groups_->Scope();
}

}  // namespace Dialog
