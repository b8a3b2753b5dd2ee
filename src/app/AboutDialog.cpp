/*
 * Shows a frameless window of fixed size, filled with the product picture of the given edition. It
 * has no buttons: a key press or a left click accepts it.
 */
#include "app/AboutDialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/ProductPicture.h"
#include "shell/Edition.h"

namespace App {

AboutDialog::AboutDialog(Database::Edition edition, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), edition_(edition) {
    setObjectName(QStringLiteral("About"));
    QString title = Shell::EditionOf(edition).aboutText;
    // The menu text marks its shortcut letter with an ampersand, which a window title would not
    // interpret.
    setWindowTitle(title.remove(QLatin1Char('&')));
    setFixedSize(kPictureSize);
    CentreOnScreen(*this);
}

void AboutDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintProductPicture(p, rect(), edition_);
}

void AboutDialog::keyPressEvent(QKeyEvent*) {
    accept();
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) accept();
}

}  // namespace App
