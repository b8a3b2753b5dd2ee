/*
 * Shows a frameless, fixed-size picture of one edition, with the note on updates painted over it
 * when there is one, and accepts the dialog to close it.
 */
#include "app/AboutDialog.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "app/ProductPicture.h"
#include "dialogs/UpdateDialog.h"
#include "shell/Edition.h"

namespace App {

AboutDialog::AboutDialog(Database::Edition edition, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), edition_(edition) {
    setObjectName(QStringLiteral("About"));
    QString title = Shell::EditionOf(edition).aboutText;
    // Drops every ampersand, which a menu reads as a mnemonic mark but a title bar would show.
    // QString::remove changes the string in place, hence the local copy.
    setWindowTitle(title.remove(QLatin1Char('&')));
    setFixedSize(kPictureSize);
    CentreOnScreen(*this);
}

QString AboutDialog::UpdateNote() {
    return Dialog::SelfUpdate()
               ? QString()
               : QStringLiteral("Updates are installed with your system's packages.");
}

void AboutDialog::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintProductPicture(p, rect(), edition_);
    if (const QString note = UpdateNote(); !note.isEmpty()) {
        // Under the edition's name, left of the picture's bars.
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(13);
        p.setFont(font);
        p.setPen(QColor(0xdd, 0xe6, 0xf0));
        // The text area starts 32 pixels in and 128 down; with no word-wrap flag the note stays on
        // one line.
        p.drawText(rect().adjusted(32, 128, -20, 0), Qt::AlignLeft | Qt::AlignTop, note);
    }
}

void AboutDialog::keyPressEvent(QKeyEvent*) {
    accept();
}

void AboutDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) accept();
}

}  // namespace App
