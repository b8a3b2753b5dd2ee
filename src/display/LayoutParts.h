#pragma once

// What the element families of the sheet share inside the display layer.

#include "display/Layout.h"

namespace Display::LayoutParts {

inline constexpr int kNo = EntityAddress::NoIndex;

// The grey of the tree connectors, the box glyphs and the heading rules.
inline constexpr Colour kGlyph = Rgb(128, 128, 128);

inline bool RowInSight(const DrawContext& ctx, const Rect& row) {
    return !row.Intersect(ctx.geometry.rowArea).Empty();
}

}  // namespace Display::LayoutParts
