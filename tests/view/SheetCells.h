#pragma once

#include <QRect>
#include <optional>
#include <string>

#include "view/InPlaceEditors.h"

namespace Doc {
class Document;
}
namespace View {
class SheetView;
}

// A month cell or a tax cell of the Advanced sheet as the window lays it out: its rectangle in
// viewport coordinates and what the editors are told about it.
struct FoundCell {
    QRect rect;
    bool shown = false;  // wholly inside the visible rows and amount columns
    View::CellTarget cell;
    View::TaxCodeTarget tax;
};

// Lays the Advanced page out as the window does (its size, scroll, position and zoom) and finds
// the first shown line of the caption: its month cell at the fiscal position (kind 0 Actual,
// 1 Expected, 2 Variance) or, with tax >= 0, its tax column. Kept apart from the test's Qt
// application header.
std::optional<FoundCell> FindSheetCell(const View::SheetView& view, Doc::Document& document,
                                       const std::string& caption, int position, int kind,
                                       int tax = -1);
