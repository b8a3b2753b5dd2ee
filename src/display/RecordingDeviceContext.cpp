/*
 * Turns drawing calls into lists of records that can be read back later, and answers text
 * measurements by plain arithmetic on the selected font, so that a layout comes out the same
 * everywhere.
 */
#include "display/RecordingDeviceContext.h"

namespace Display {

namespace {

// Skips UTF-8 continuation bytes (top bits 10), so a character stored in two bytes adds 1.
int CodePoints(std::string_view text) {
    int n = 0;
    for (const char c : text) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    }
    return n;
}

}  // namespace

int RecordingDeviceContext::FontHeight() {
    // 100 tenths of a point give 400 / 30 = 13 units; a tiny or zero size still gives 1.
    return std::max(1, font_.tenthsOfPoint * 4 / 30);
}

Size RecordingDeviceContext::TextExtent(std::string_view text) {
    ++extents_;
    const int h = FontHeight();
    // Multiplied before halving, so it rounds once: 3 characters at height 13 give 39 / 2 = 19,
    // not 18.
    return Size{CodePoints(text) * h / 2, h};
}

void RecordingDeviceContext::Text(const Rect& cell, const Rect& clip, std::string_view text,
                                  Align align, Colour colour) {
    texts_.push_back(TextRecord{std::string(text), cell, clip, align, colour, font_});
}

void RecordingDeviceContext::FillRect(const Rect& rect, Colour colour) {
    fills_.push_back(FillRecord{rect, colour});
}

void RecordingDeviceContext::FrameRect(const Rect& rect, Colour colour) {
    lines_.push_back(LineRecord{rect.left, rect.top, rect.right, rect.top, colour});
    lines_.push_back(LineRecord{rect.left, rect.bottom, rect.right, rect.bottom, colour});
    lines_.push_back(LineRecord{rect.left, rect.top, rect.left, rect.bottom, colour});
    lines_.push_back(LineRecord{rect.right, rect.top, rect.right, rect.bottom, colour});
}

// The corner sizes are dropped: the record is a plain fill followed by four frame lines.
void RecordingDeviceContext::RoundRect(const Rect& rect, int, int, Colour pen, Colour brush) {
    fills_.push_back(FillRecord{rect, brush});
    FrameRect(rect, pen);
}

void RecordingDeviceContext::Line(int x1, int y1, int x2, int y2, Colour colour) {
    lines_.push_back(LineRecord{x1, y1, x2, y2, colour});
}

void RecordingDeviceContext::Ellipse(const Rect& rect, Colour pen, Colour brush) {
    fills_.push_back(FillRecord{rect, brush});
    ellipses_.push_back(EllipseRecord{rect, pen, brush});
}

// The selected font and the clip stay as they were.
void RecordingDeviceContext::Clear() {
    texts_.clear();
    fills_.clear();
    lines_.clear();
    extents_ = 0;
    ellipses_.clear();
    images_.clear();
}

}  // namespace Display
