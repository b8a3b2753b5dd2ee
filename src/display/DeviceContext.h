#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Display {

// A colour as 0x00BBGGRR.
using Colour = std::uint32_t;
constexpr Colour Rgb(int r, int g, int b) {
    return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}
constexpr int Red(Colour c) {
    return static_cast<int>(c & 0xFF);
}
constexpr int Green(Colour c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
constexpr int Blue(Colour c) {
    return static_cast<int>((c >> 16) & 0xFF);
}

// A rectangle in logical units; right and bottom lie just outside it.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool Contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
    Rect Intersect(const Rect& o) const {
        Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
               std::min(bottom, o.bottom)};
        if (r.Empty()) return Rect{};
        return r;
    }
    Rect Deflate(int dx, int dy) const {
        return Rect{left + dx, top + dy, right - dx, bottom - dy};
    }
    Rect Offset(int dx, int dy) const { return Rect{left + dx, top + dy, right + dx, bottom + dy}; }
    bool operator==(const Rect&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
};

enum class Align { Left, Right, Centre };

// A font: face name, size in tenths of a point, weight (400 normal, 700 bold, 900 heavy) and
// escapement in tenths of a degree (900 runs the text upwards).
struct FontSpec {
    std::string face = "Times New Roman";
    int tenthsOfPoint = 100;
    int weight = 400;
    int escapement = 0;
    bool operator==(const FontSpec&) const = default;
};

// What the sheet draws and measures through: a screen image, a printer page, a PDF or a
// recording for tests. Coordinates are logical units of the device (pixels on screen).
class DeviceContext {
  public:
    virtual ~DeviceContext() = default;

    // Logical units per millimetre, across and down.
    virtual double UnitsPerMmX() const = 0;
    virtual double UnitsPerMmY() const = 0;
    // Printer or PDF (no screen affordances such as expand boxes and column toggles).
    virtual bool IsPrinting() const = 0;

    virtual void SelectFont(const FontSpec& font) = 0;
    virtual const FontSpec& Font() const = 0;
    // Height of one line of the selected font, in logical units.
    virtual int FontHeight() = 0;
    // Size of a text in the selected font (UTF-8).
    virtual Size TextExtent(std::string_view text) = 0;

    // Draws a text in the selected font inside a cell: at its left edge, its right edge or its
    // centre, vertically centred, clipped to cell ∩ clip. A font with escapement 900 runs upwards
    // from the bottom of the cell, centred across it.
    virtual void Text(const Rect& cell, const Rect& clip, std::string_view text, Align align,
                      Colour colour) = 0;
    virtual void FillRect(const Rect& rect, Colour colour) = 0;
    virtual void FrameRect(const Rect& rect, Colour colour) = 0;
    // A rectangle with corners rounded by an ellipse of the given size, outlined and filled.
    virtual void RoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight, Colour pen,
                           Colour brush) = 0;
    virtual void Line(int x1, int y1, int x2, int y2, Colour colour) = 0;
    virtual void Ellipse(const Rect& rect, Colour pen, Colour brush) = 0;
    // Everything drawn afterwards is clipped to the rectangle (an empty one removes the clip).
    virtual void SetClip(const Rect& clip) = 0;
    // A picture of width x height pixels (row by row) stretched over the rectangle. By default
    // each pixel is filled as a rectangle of its own.
    virtual void Image(const Rect& rect, int width, int height, const std::vector<Colour>& pixels) {
        if (width <= 0 || height <= 0 ||
            pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
            return;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rect cell{rect.left + rect.Width() * x / width,
                                rect.top + rect.Height() * y / height,
                                rect.left + rect.Width() * (x + 1) / width,
                                rect.top + rect.Height() * (y + 1) / height};
                FillRect(cell, pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                      static_cast<size_t>(x)]);
            }
        }
    }
};

// A font derived from the height of another as the sheet does it: the height in screen units
// (13 units for 10 points) times percent / 13, taken as tenths of a point. The height is first
// brought to the screen's 96 units per inch, so that a printer page gets the same proportions
// as the screen rather than a font six times too large.
inline int DerivedFontSize(const DeviceContext& dc, int height, int percent) {
    const double screenHeight = height * 96.0 / (dc.UnitsPerMmY() * 25.4);
    return std::max(10, static_cast<int>(screenHeight * percent / 13.0 + 0.5));
}

}  // namespace Display
