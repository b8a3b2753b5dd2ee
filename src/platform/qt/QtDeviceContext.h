#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <array>
#include <optional>
#include <unordered_map>

#include "display/DeviceContext.h"

namespace Platform {

// Draws on a QPainter: a widget's back buffer, an image, a printer page or a PDF. Logical units
// are the device's pixels (or dots).
class QtDeviceContext final : public Display::DeviceContext {
  public:
    // printing: no screen affordances; the painter must stay active while this object lives.
    QtDeviceContext(QPainter& painter, bool printing);

    double UnitsPerMmX() const override { return unitsPerMmX_; }
    double UnitsPerMmY() const override { return unitsPerMmY_; }
    bool IsPrinting() const override { return printing_; }
    void SelectFont(const Display::FontSpec& font) override;
    const Display::FontSpec& Font() const override { return spec_; }
    int FontHeight() override;
    Display::Size TextExtent(std::string_view text) override;
    void Text(const Display::Rect& cell, const Display::Rect& clip, std::string_view text,
              Display::Align align, Display::Colour colour) override;
    void FillRect(const Display::Rect& rect, Display::Colour colour) override;
    void FrameRect(const Display::Rect& rect, Display::Colour colour) override;
    void RoundRect(const Display::Rect& rect, int ellipseWidth, int ellipseHeight,
                   Display::Colour pen, Display::Colour brush) override;
    void Line(int x1, int y1, int x2, int y2, Display::Colour colour) override;
    void Ellipse(const Display::Rect& rect, Display::Colour pen, Display::Colour brush) override;
    void SetClip(const Display::Rect& clip) override;
    void Image(const Display::Rect& rect, int width, int height,
               const std::vector<Display::Colour>& pixels) override;

  private:
    // Draws a text that fits its cell, the cell lying inside the clip: without clipping.
    void TextInside(const Display::Rect& cell, Display::Align align, Display::Colour colour,
                    const QString& s);
    QPainter& painter_;
    bool printing_;
    double unitsPerMmX_;
    double unitsPerMmY_;
    Display::FontSpec spec_;
    QFont font_;
    std::optional<QFontMetrics> metrics_;
    // Advances of the characters of amounts in the selected font (-1: not measured yet), so that
    // the many amounts of a layout pass are measured without shaping.
    std::array<int, 128> advances_{};
    // Small filled circles by size and colour (see Ellipse).
    std::unordered_map<std::uint64_t, QImage> markers_;
};

}  // namespace Platform
