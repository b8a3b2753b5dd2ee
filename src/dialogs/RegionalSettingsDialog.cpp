/*
 * Builds the window of ten region buttons and keeps the choice in a button group, where each
 * button's id is its index into the region names. The constructor makes the buttons first and then
 * calls SetRegion(), which looks its button up by that id.
 */
#include "dialogs/RegionalSettingsDialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/Names.h"

namespace Dialog {

RegionalSettingsDialog::RegionalSettingsDialog(int region, QWidget* parent)
    : QDialog(parent), group_(new QButtonGroup(this)) {
    setObjectName(QStringLiteral("RegionalSettings"));
    setWindowTitle(QStringLiteral("Regional Settings"));
    auto* box = new QGroupBox(QStringLiteral("Please Select Your Region"), this);
    auto* boxLayout = new QVBoxLayout(box);
    auto* canada = new QVBoxLayout;
    canada->setContentsMargins(20, 0, 0, 0);
    for (int i = 0; i < 10; ++i) {
        auto* button = new QRadioButton(
            QString::fromUtf8(Database::kRegionNames[static_cast<size_t>(i)]), box);
        button->setObjectName(QStringLiteral("region%1").arg(i));
        group_->addButton(button, i);
        // Just before button 3 the label and the indented layout are placed, so buttons 3 to 8
        // appear under "Canada:" and button 9 returns to the outer layout below them.
        if (i == 3) {
            boxLayout->addWidget(new QLabel(QStringLiteral("Canada:"), box));
            boxLayout->addLayout(canada);
        }
        (i >= 3 && i <= 8 ? canada : boxLayout)->addWidget(button);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addWidget(buttons);
    SetRegion(region);
}

int RegionalSettingsDialog::Region() const {
    const int id = group_->checkedId();
    return id < 0 ? 0 : id;
}

void RegionalSettingsDialog::SetRegion(int region) {
    // The group has no button for an id outside 0 to 9, so a region of 12 selects button 0.
    if (region < 0 || region > 9) region = 0;
    group_->button(region)->setChecked(true);
}

}  // namespace Dialog
