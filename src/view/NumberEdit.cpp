/*
 * Keeps a line edit to number characters and rewrites its text through Doc::FormatNumberText when
 * the text is set or the focus leaves. Keys are sorted first into those for the parent, those
 * reported as signals and those the base class edits with.
 */
#include "view/NumberEdit.h"

#include <QApplication>
#include <QKeyEvent>

#include "document/NumberText.h"

namespace View {

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
    // The member's default colour is already set here, so this only carries it into the palette.
    SetBackground(background_);
}

void NumberEdit::SetNumberText(const QString& text) {
    setText(text);
    Format();
}

QString NumberEdit::PlainText() const {
    return QString::fromStdString(Doc::WithoutSeparators(text().toStdString()));
}

void NumberEdit::SetBackground(const QColor& colour) {
    background_ = colour;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, colour);
    setPalette(palette);
}

void NumberEdit::Format() {
    setText(QString::fromStdString(Doc::FormatNumberText(text().toStdString())));
    selectAll();
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->ignore();  // the parent moves on
            return;
        // These keys never reach QLineEdit, so its returnPressed signal is not emitted; listen to
        // EnterPressed instead.
        case Qt::Key_Return:
        case Qt::Key_Enter:
            emit EnterPressed();
            return;
        case Qt::Key_Escape:
            emit EscapePressed();
            return;
        default:
            break;
    }
    // Typed characters only: editing keys and shortcuts carry no printable text.
    const QString text = event->text();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool typed = text.size() == 1 && text.at(0).isPrint() &&
                       !(modifiers & (Qt::AltModifier | Qt::MetaModifier));
    if (typed && !Doc::NumberBoxAccepts(text.at(0).unicode(), modifiers & Qt::ControlModifier)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    // The base class goes first: it may emit editingFinished, whose listeners see the text as
    // typed, and may drop the selection that Format then sets.
    QLineEdit::focusOutEvent(event);
    Format();
}

}  // namespace View
