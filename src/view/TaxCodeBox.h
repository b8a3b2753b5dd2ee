#pragma once

#include <QComboBox>
#include <QFont>
#include <QRect>
#include <QWidget>
#include <string>
#include <vector>

namespace View {

// The drop-down list of a row's tax code over a tax column of the sheet: "Blank" and the codes
// of the column's tax setup. It is as wide as its widest entry in the sheet font (at the zoom) and
// shows through the cell only; its list opens at full width. Enter and Escape are reported.
class TaxCodeList final : public QComboBox {
    Q_OBJECT
  public:
    explicit TaxCodeList(QWidget* parent = nullptr);

  signals:
    void EnterPressed();
    void EscapePressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// The clip of the list: a frameless child of the viewport lying exactly over the cell.
class TaxCodeBox final : public QWidget {
    Q_OBJECT
  public:
    explicit TaxCodeBox(QWidget* viewport);

    TaxCodeList* List() const { return list_; }
    void Load(const std::vector<std::string>& entries, int selected);
    // Places the clip over the cell (viewport coordinates) and sizes the list in the font.
    void Place(const QRect& cell, const QFont& font);
    // The list's position: the entry chosen.
    int Selected() const { return list_->currentIndex(); }

  private:
    TaxCodeList* list_;
};

}  // namespace View
