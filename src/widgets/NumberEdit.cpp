/*
 * Filters what enters a number box and rewrites its text as a formatted number. Key presses and
 * text composed by an input method go through the same character test before the line edit sees
 * them, and a rejected character ends in Refuse. Formatting runs when a number is set and again
 * when the focus leaves, so text being typed is not rewritten under the cursor.
 */
#include "widgets/NumberEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMetaMethod>
#include <QMimeData>

#include "document/ClipboardEdits.h"
#include "document/NumberText.h"
#include "document/PastedText.h"

namespace Widgets {

QString ClipboardFigures(bool actual) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data == nullptr) return {};
    const QString format = QString::fromLatin1(kCopiedLineFormat);
    if (data->hasFormat(format)) {
        const std::string labelled = data->data(format).toStdString();
        auto figures = Doc::CopiedFiguresOf(labelled, actual);
        // Reached with actual set when the copied line holds no actual figures; the expected ones
        // stand in. If this finds nothing either, the plain text below is used.
        if (!figures) figures = Doc::CopiedFiguresOf(labelled, false);
        if (figures) return QString::fromStdString(*figures);
    }
    return data->text();
}

NumberEdit::NumberEdit(QWidget* parent) : QLineEdit(parent) {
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
    // setText drops the selection, so it is made again here: the next typed character then
    // replaces the whole number.
    selectAll();
}

void NumberEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
            event->ignore();  // the parent moves on
            return;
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
    // The receiver is looked for first, because accepting the key with nobody connected would lose
    // the paste.
    if (event->matches(QKeySequence::Paste) &&
        isSignalConnected(QMetaMethod::fromSignal(&NumberEdit::SeveralPasted))) {
        const QString text = QGuiApplication::clipboard()->text();
        if (Doc::HoldsSeveralCells(text.toStdString())) {
            event->accept();
            emit SeveralPasted(text);
            return;
        }
    }
    // Typed characters only: editing keys carry no printable text. A letter with Alt held that
    // reaches the box matched no accelerator (a disabled button's): it is refused as well.
    const QString text = event->text();
    const bool control = event->modifiers() & Qt::ControlModifier;
    // One refused character drops the whole key event, so nothing of it is inserted.
    for (const QChar c : text) {
        if (c.isPrint() && !Doc::NumberBoxAccepts(c.unicode(), control)) {
            Refuse();
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void NumberEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Text composed by an input method: only the characters of a number are committed.
    const QString commit = event->commitString();
    QString kept;
    for (const QChar c : commit) {
        if (Doc::NumberBoxAccepts(c.unicode(), false)) kept += c;
    }
    // Characters are only left out, never changed, so equal lengths mean that nothing was refused
    // and the original event can pass on with its composition intact.
    if (kept.size() != commit.size()) {
        Refuse();
        QInputMethodEvent filtered(QString(), {});
        // The replacement range is carried over, so the filtered text still replaces what the
        // input method meant to replace.
        filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&filtered);
        return;
    }
    QLineEdit::inputMethodEvent(event);
}

void NumberEdit::Refuse() {
    QApplication::beep();
    emit Refused();
}

void NumberEdit::focusOutEvent(QFocusEvent* event) {
    // The base class goes first and may emit editingFinished, whose receivers then see the text
    // before it is formatted.
    QLineEdit::focusOutEvent(event);
    Format();
}

}  // namespace Widgets
