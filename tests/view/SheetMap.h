#pragma once

#include <QRect>
#include <memory>
#include <string>
#include <vector>

#include "model/EntityAddress.h"

namespace View {
class SheetView;
}

// Where the Advanced page of a sheet window puts its tabs, rows and cells: a twin of the
// window's page laid out for the window's document, size, scroll positions, position and
// selection, built afresh from the model. Kept apart from the test's Qt application header.
class SheetMap {
  public:
    explicit SheetMap(View::SheetView& view);
    SheetMap(SheetMap&&) noexcept;
    SheetMap& operator=(SheetMap&&) noexcept;
    ~SheetMap();

    // Rectangles in viewport coordinates; empty when there is no such thing on the page.
    QRect Tab(int level, const Database::EntityAddress& address) const;
    // The description cell of the nth line or total captioned so.
    QRect Row(const std::string& caption, int nth = 0) const;
    // The expand box's square of a section heading (by caption) or an item heading (by its
    // item's name).
    QRect HeadingBox(const std::string& caption) const;
    // A line's amount cell (calendar month + 12 x kind) and tax cell.
    QRect Cell(const std::string& caption, int cell) const;
    QRect TaxCell(const std::string& caption, int tax) const;
    QRect Toggle(int group, int kind) const;
    QRect NoteRow() const;
    QRect RowArea() const;
    QRect Sheet() const;
    int RowHeight() const;
    // Captions of the lines, totals and section headings laid out, top to bottom.
    std::vector<std::string> Captions() const;

  private:
    struct Twin;
    std::unique_ptr<Twin> twin_;
};
