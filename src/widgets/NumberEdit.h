#pragma once

#include <QColor>
#include <QLineEdit>

namespace Widgets {

// The clipboard format beside the text of a copied line: its rows with their labels ("Actual",
// "Expected"), so that a paste back into the sheet takes the figures of the kind it writes.
inline constexpr const char* kCopiedLineFormat = "application/x-quorvel-line";
// The clipboard's figures for a paste into months of a kind: of a copied line its figures of
// that kind (Expected when it has no Actual line), else the clipboard's text.
QString ClipboardFigures(bool actual);

// The number box of the editors: takes only the characters of a number (any key while Ctrl is
// held, for the clipboard), typed or composed, and refuses any other with a beep; shows its number
// with two decimals and "," separators when it is set and when it loses the focus, and passes Up
// and Down to its parent. Enter and Escape are reported, not handled.
class NumberEdit final : public QLineEdit {
    Q_OBJECT
  public:
    explicit NumberEdit(QWidget* parent = nullptr);

    // Sets the text formatted and selected.
    void SetNumberText(const QString& text);
    // The text without the "," separators.
    QString PlainText() const;
    // The background (white by default).
    void SetBackground(const QColor& colour);
    QColor Background() const { return background_; }

  signals:
    void EnterPressed();
    void EscapePressed();
    // A character was refused (with a beep).
    void Refused();
    // The paste key with a clipboard text of several figures (a spreadsheet's row or column):
    // the box itself takes nothing, its owner fills its months from the text. Without a
    // receiver the box pastes as a line edit does.
    void SeveralPasted(const QString& text);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

  private:
    void Format();
    void Refuse();

    QColor background_ = Qt::white;
};

}  // namespace Widgets
