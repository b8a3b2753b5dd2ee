/*
 * Builds a frameless edition chooser: the product picture on top, a strip with three buttons
 * below. A click stores the button's edition and accepts the dialog, so Chosen() is to be read
 * after an accepted exec().
 */
#include "app/SelectModeDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ProductPicture.h"

namespace App {

SelectModeDialog::SelectModeDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("SelectMode"));
    setWindowTitle(QStringLiteral("Select Mode"));
    // 253 pixels of picture plus a strip of 56 give 309; the top margin of 263 pushes the buttons
    // into that strip.
    setFixedSize(kPictureSize.width(), kPictureSize.height() + 56);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, kPictureSize.height() + 10, 16, 10);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Select Mode"), this);
    label->setStyleSheet(QStringLiteral("color: white; font-weight: bold;"));
    row->addStretch();
    row->addWidget(label);
    const struct {
        const char* text;
        Database::Edition edition;
    } buttons[] = {{"Advanced", Database::Edition::Advanced},
                   {"Standard", Database::Edition::Standard},
                   {"Basic", Database::Edition::Basic}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(QString::fromLatin1(b.text));
        if (b.edition == Database::Edition::Advanced) button->setDefault(true);
        // The edition is captured by value because b is gone when the click comes.
        connect(button, &QPushButton::clicked, this, [this, edition = b.edition] {
            chosen_ = edition;
            accept();
        });
        row->addWidget(button);
    }
    layout->addLayout(row);
    CentreOnScreen(*this);
}

void SelectModeDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Colours the strip that the picture does not cover.
    p.fillRect(rect(), QColor(0x0d, 0x2b, 0x4f));
    PaintProductPicture(p, QRect(QPoint(0, 0), kPictureSize), std::nullopt);
}

}  // namespace App
