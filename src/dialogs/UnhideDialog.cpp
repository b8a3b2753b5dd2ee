/*
 * Shows the lister's entries in a two-column list and hands the chosen rows, with the scope read
 * from the ScopeBox, to the unhider. The constructor fills the list once, and each call of the
 * unhider is followed by another fill, so what is shown follows the caller's data. The dialog
 * keeps no copy of the entries; a row's position is the only link back to them.
 */
#include "dialogs/UnhideDialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/ScopeBox.h"

namespace Dialog {

UnhideDialog::UnhideDialog(Database::Edition edition, const Doc::ScopeGroups& enabled,
                           Lister lister, Unhider unhider, QWidget* parent)
    : QDialog(parent),
      list_(new QTreeWidget(this)),
      groups_(new ScopeBox(edition, enabled, this)),
      lister_(std::move(lister)),
      unhider_(std::move(unhider)) {
    setObjectName(QStringLiteral("Unhide"));
    setWindowTitle(QStringLiteral("Unhide"));
    list_->setObjectName(QStringLiteral("list"));
    list_->setColumnCount(2);
    list_->setHeaderLabels({QStringLiteral("Item"), QStringLiteral("Type")});
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(edition == Database::Edition::Advanced
                                ? QAbstractItemView::ExtendedSelection
                                : QAbstractItemView::SingleSelection);
    list_->header()->setStretchLastSection(true);
    list_->setColumnWidth(0, 200);
    list_->setMinimumSize(340, 200);

    auto* unhide = new QPushButton(QStringLiteral("Unhide"), this);
    unhide->setObjectName(QStringLiteral("unhide"));
    unhide->setDefault(true);
    auto* exit = new QPushButton(QStringLiteral("Exit"), this);
    exit->setObjectName(QStringLiteral("exit"));
    exit->setAutoDefault(false);
    connect(unhide, &QPushButton::clicked, this, &UnhideDialog::Unhide);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(unhide);
    buttons->addWidget(exit);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addWidget(groups_);
    layout->addLayout(buttons);
    Refill();
    list_->setFocus();
}

// Rows are appended in the lister's order, so a row's index equals its entry's index in the
// returned vector; Unhide depends on that. Without a lister the list is left empty.
void UnhideDialog::Refill() {
    list_->clear();
    if (!lister_) return;
    for (const Doc::UnhideEntry& entry : lister_()) {
        auto* item = new QTreeWidgetItem(list_);
        item->setText(0, QString::fromStdString(entry.name));
        item->setText(1, QString::fromStdString(entry.type));
    }
}

void UnhideDialog::Unhide() {
    std::vector<int> positions;
    for (QTreeWidgetItem* item : list_->selectedItems())
        positions.push_back(list_->indexOfTopLevelItem(item));
    // The selection need not come in list order: rows reported as 4, 1, 2 are handed over as 1, 2,
    // 4.
    std::sort(positions.begin(), positions.end());
    if (positions.empty() || !unhider_) return;
    unhider_(positions, groups_->Scope());
    // The old positions no longer count after the call, and clear() deletes the items collected
    // above.
    Refill();
    list_->setFocus();
}

}  // namespace Dialog
