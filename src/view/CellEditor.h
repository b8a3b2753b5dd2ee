#pragma once

#include <QFont>
#include <QRect>
#include <QWidget>
#include <array>

#include "document/CellEdits.h"

class QPushButton;
class QButtonGroup;

namespace Widgets {
class NumberEdit;
}

namespace View {

// The cell editor: a frameless child of the sheet's viewport. The number box lies over the cell,
// right-aligned on the cell's background colour; the offered buttons stand in a strip below the
// cell (above it when there is no room below), the mode buttons staying pressed.
class CellEditor final : public QWidget {
    Q_OBJECT
  public:
    explicit CellEditor(QWidget* viewport);

    Widgets::NumberEdit* Box() const { return box_; }
    QPushButton* Button(Doc::CellButton button) const {
        return buttons_[static_cast<size_t>(button)];
    }
    // Shows the state's buttons, colour, number and mode.
    void Load(const Doc::CellEditState& state);
    // Shows the state's number and mode after a button changed them.
    void ShowNumber(const Doc::CellEditState& state);
    // Places the box over the cell (viewport coordinates) and the strip beside it, in the font.
    void Place(const QRect& cell, const QFont& font);
    // The strip of buttons, in viewport coordinates.
    QRect StripRect() const { return strip_.translated(pos()); }

  signals:
    void ButtonClicked(Doc::CellButton button);
    void Accepted();
    void Cancelled();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Widgets::NumberEdit* box_;
    std::array<QPushButton*, Doc::kCellButtonCount> buttons_{};
    QButtonGroup* modes_;
    std::array<bool, Doc::kCellButtonCount> offered_{};
    QRect boxFrame_;  // the cell, in the editor's coordinates
    QRect strip_;     // the button strip, in the editor's coordinates
};

}  // namespace View
