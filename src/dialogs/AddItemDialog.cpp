/*
 * Builds the window from the types that Doc::AddableTypes gives for the edition, with the type
 * number serving as the radio's id in the button group. The group is therefore the only store of
 * the choice: Type reads the checked id and SetType checks a button. Insert sends both inputs to
 * the callback given to SetInserter, and the callback's answer decides whether the name is
 * cleared.
 */
#include "dialogs/AddItemDialog.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "dialogs/RadioGroup.h"
#include "document/ItemEdits.h"
#include "model/Items.h"

namespace Dialog {

AddItemDialog::AddItemDialog(Database::Edition edition, QWidget* parent)
    : QDialog(parent),
      types_(new QButtonGroup(this)),
      name_(new QLineEdit(this)),
      insert_(new QPushButton(QStringLiteral("Insert"), this)) {
    setObjectName(QStringLiteral("AddItem"));
    setWindowTitle(QStringLiteral("Add Item"));
    auto* box = new QGroupBox(this);
    auto* radios = new QVBoxLayout(box);
    for (const int type : Doc::AddableTypes(edition)) {
        auto* radio = new QRadioButton(QString::fromLatin1(Item::TypeName(type)), box);
        radio->setObjectName(QStringLiteral("type%1").arg(type));
        types_->addButton(radio, type);
        radios->addWidget(radio);
    }
    // constFirst needs a non-empty list, so AddableTypes must give at least one type. With a radio
    // checked from the start, Type() returns a real type and not the -1 of a group with no choice.
    types_->buttons().constFirst()->setChecked(true);
    OneTabStop(types_);

    auto* label = new QLabel(QStringLiteral("Name"), this);
    label->setBuddy(name_);
    name_->setObjectName(QStringLiteral("name"));
    name_->setMinimumWidth(220);
    insert_->setObjectName(QStringLiteral("insert"));
    insert_->setDefault(true);
    insert_->setAutoDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("close"));
    // Without this, Close would take Enter while it has the focus; now Enter still goes to Insert.
    close->setAutoDefault(false);
    connect(insert_, &QPushButton::clicked, this, &AddItemDialog::Insert);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* entry = new QVBoxLayout;
    entry->addWidget(label);
    entry->addWidget(name_);
    entry->addStretch(1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(insert_);
    buttons->addWidget(close);
    buttons->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(entry, 1);
    layout->addLayout(buttons);
    // The keyboard walks the types, the name and the buttons in that order; typing starts in
    // the name box.
    setTabOrder(types_->buttons().constLast(), name_);
    setTabOrder(name_, insert_);
    setTabOrder(insert_, close);
    name_->setFocus();
}

int AddItemDialog::Type() const {
    return types_->checkedId();
}

void AddItemDialog::SetType(int type) {
    // A type without a radio in this edition gives null, and the present choice stays.
    if (auto* radio = types_->button(type)) radio->setChecked(true);
}

void AddItemDialog::Insert() {
    // When the inserter refuses the row, the text stays, so that it can be corrected and sent
    // again. Without an inserter nothing is added or cleared.
    if (inserter_ && inserter_(Type(), name_->text())) name_->clear();
    name_->setFocus();
}

}  // namespace Dialog
