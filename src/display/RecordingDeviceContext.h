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
    struct EllipseRecord {
        Rect rect;
        Colour pen;
        Colour brush;
    };
    struct ImageRecord {
        Rect rect;
        int width;
        int height;
        std::vector<Colour> pixels;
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
    void Image(const Rect& rect, int width, int height,
               const std::vector<Colour>& pixels) override {
        images_.push_back(ImageRecord{rect, width, height, pixels});
    }

    void Clear();
    const std::vector<TextRecord>& Texts() const { return texts_; }
    const std::vector<FillRecord>& Fills() const { return fills_; }
    const std::vector<LineRecord>& Lines() const { return lines_; }
    // Texts measured since the last Clear.
    int ExtentsMeasured() const { return extents_; }
    // Ellipses are also kept among the fills (their rectangle and brush).
    const std::vector<EllipseRecord>& Ellipses() const { return ellipses_; }
    const std::vector<ImageRecord>& Images() const { return images_; }

  private:
    bool printing_;
    FontSpec font_;
    Rect clip_;
    std::vector<TextRecord> texts_;
    std::vector<FillRecord> fills_;
    std::vector<LineRecord> lines_;
    int extents_ = 0;
    std::vector<EllipseRecord> ellipses_;
    std::vector<ImageRecord> images_;
};

}  // namespace Display
