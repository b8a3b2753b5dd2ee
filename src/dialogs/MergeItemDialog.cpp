/*
 * Shows a list of names and, once it is closed, reports the pick as a position in the list, which
 * equals the position in the names vector because they are added in order and not sorted.
 */
#include "dialogs/MergeItemDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace Dialog {

MergeItemDialog::MergeItemDialog(const std::vector<std::string>& names, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setObjectName(QStringLiteral("MergeItem"));
    setWindowTitle(QStringLiteral("Merge Item"));
    auto* label = new QLabel(QStringLiteral("Merge with"), this);
    label->setBuddy(list_);
    list_->setObjectName(QStringLiteral("list"));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const std::string& name : names)
        list_->addItem(QString::fromStdString(name));
    // A double click chooses the entry and merges, as OK does.
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    list_->setFocus();
}

int MergeItemDialog::Chosen() const {
    // The selection is read rather than the current row, since a list that takes focus can have a
    // current entry without selecting it. With names A, B, C and B selected the result is 1.
    const QList<QListWidgetItem*> chosen = list_->selectedItems();
    return chosen.isEmpty() ? -1 : list_->row(chosen.constFirst());
}

}  // namespace Dialog
