#pragma once

#include <string>
#include <vector>

#include "display/DeviceContext.h"

namespace Display {

// Keeps what was drawn, for tests: texts with their cells and alignment, fills and lines.
// Metrics are fixed: 4 units per millimetre; a line of a font is its size in points * 4 / 3
// units high and each character (UTF-8 code point) half a line wide.
class RecordingDeviceContext final : public DeviceContext {
  public:
    struct TextRecord {
        std::string text;
        Rect cell;
        Rect clip;
        Align align;
        Colour colour;
        FontSpec font;
    };
    struct FillRecord {
        Rect rect;
        Colour colour;
    };
    struct LineRecord {
        int x1, y1, x2, y2;
        Colour colour;
    };

    explicit RecordingDeviceContext(bool printing = false) : printing_(printing) {}

    double UnitsPerMmX() const override { return 4.0; }
    double UnitsPerMmY() const override { return 4.0; }
    bool IsPrinting() const override { return printing_; }
    void SelectFont(const FontSpec& font) override { font_ = font; }
    const FontSpec& Font() const override { return font_; }
    int FontHeight() override;
    Size TextExtent(std::string_view text) override;
    void Text(const Rect& cell, const Rect& clip, std::string_view text, Align align,
              Colour colour) override;
    void FillRect(const Rect& rect, Colour colour) override;
    void FrameRect(const Rect& rect, Colour colour) override;
    void RoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight, Colour pen,
                   Colour brush) override;
    void Line(int x1, int y1, int x2, int y2, Colour colour) override;
    void Ellipse(const Rect& rect, Colour pen, Colour brush) override;
    void SetClip(const Rect& clip) override { clip_ = clip; }

    void Clear();
    const std::vector<TextRecord>& Texts() const { return texts_; }
    const std::vector<FillRecord>& Fills() const { return fills_; }
    const std::vector<LineRecord>& Lines() const { return lines_; }
    // Texts measured since the last Clear.
    int ExtentsMeasured() const { return extents_; }

  private:
    bool printing_;
    FontSpec font_;
    Rect clip_;
    std::vector<TextRecord> texts_;
    std::vector<FillRecord> fills_;
    std::vector<LineRecord> lines_;
    int extents_ = 0;
};

}  // namespace Display
