#pragma once

#include <QColor>
#include <QLineEdit>

namespace Widgets {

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
