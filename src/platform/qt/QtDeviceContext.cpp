/*
 * Carries out the display layer's drawing calls on a QPainter that it borrows. The selected font
 * determines the metrics, which in turn serve measuring and the choice between a quick and a
 * clipped way of drawing text. Character widths are cached per font, and small filled circles for
 * the life of the object. Drawing calls put back the painter state they change, whereas the font
 * and the clip set through SetClip stay in force for later calls.
 */
#include "platform/qt/QtDeviceContext.h"

#include <QImage>
#include <QPaintDevice>

namespace Platform {

using Display::Align;
using Display::Colour;
using Display::Rect;

namespace {

QColor ToQColor(Colour c) {
    return QColor(Display::Red(c), Display::Green(c), Display::Blue(c));
}
// Passes width and height because QRect's own right() and bottom() lie one unit short of left +
// width and top + height.
QRect ToQRect(const Rect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

}  // namespace

// The painter must already be active, since its device is read here. Selecting a font at once
// fills metrics_, which FontHeight and TextExtent dereference unchecked.
QtDeviceContext::QtDeviceContext(QPainter& painter, bool printing)
    : painter_(painter),
      printing_(printing),
      unitsPerMmX_(painter.device()->logicalDpiX() / 25.4),
      unitsPerMmY_(painter.device()->logicalDpiY() / 25.4) {
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
    SelectFont(Display::FontSpec{});
}

void QtDeviceContext::SelectFont(const Display::FontSpec& font) {
    // The test of metrics_ lets the constructor's first call through, although spec_ already
    // equals the default font then.
    if (metrics_ && font == spec_) return;
    spec_ = font;
    font_ = QFont(QString::fromStdString(font.face));
    // Tenths of a point become points, 105 giving 10.5; the minimum of 1 keeps the size above
    // zero, as Qt requires.
    font_.setPointSizeF(std::max(1, font.tenthsOfPoint) / 10.0);
    font_.setWeight(static_cast<QFont::Weight>(std::clamp(font.weight, 100, 900)));
    painter_.setFont(font_);
    // Measured against the painter's device so that widths match its resolution. The cached
    // advances belong to the previous font and must be cleared along with it.
    metrics_.emplace(painter_.font(), painter_.device());
    advances_.fill(-1);
}

int QtDeviceContext::FontHeight() {
    return metrics_->height();
}

// Amounts such as "1,234" are summed from cached advances. The first other character abandons that
// sum and has the whole string measured instead. The accepted characters are all ASCII, which
// keeps the index within the 128 entries.
Display::Size QtDeviceContext::TextExtent(std::string_view text) {
    int width = 0;
    bool plain = true;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // Amounts only: captions are measured as laid out (kerning, shaping).
        const bool amount = (u >= '0' && u <= '9') || u == ',' || u == '.' || u == '(' ||
                            u == ')' || u == '-' || u == ' ';
        if (!amount) {
            plain = false;
            break;
        }
        int& advance = advances_[u];
        if (advance < 0) advance = metrics_->horizontalAdvance(QChar(u));
        width += advance;
    }
    if (!plain) {
        width = metrics_->horizontalAdvance(
            QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
    // A quarter turn (90 or 270 degrees, in tenths) swaps the sides: a text 40 long and 12 high
    // measures 12 by 40.
    if (spec_.escapement == 900 || spec_.escapement == 2700) return {metrics_->height(), width};
    return {width, metrics_->height()};
}

void QtDeviceContext::Text(const Rect& cell, const Rect& clip, std::string_view text, Align align,
                           Colour colour) {
    const Rect area = cell.Intersect(clip);
    if (area.Empty() || text.empty()) return;
    const QString s = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    // The quick path needs upright text that fits in both directions and a cell the clip does not
    // cut (area == cell). Anything else could spill over and takes the clipped path.
    if (spec_.escapement == 0 && area == cell && cell.Height() >= FontHeight() &&
        TextExtent(text).cx <= cell.Width()) {
        TextInside(cell, align, colour, s);
        return;
    }
    painter_.save();
    // Intersecting keeps a clip set earlier by SetClip in force; restore() brings it back
    // unchanged.
    painter_.setClipRect(ToQRect(area), Qt::IntersectClip);
    painter_.setPen(ToQColor(colour));
    if (spec_.escapement == 900) {
        // Runs upwards: rotate about the cell's bottom-left corner.
        painter_.translate(cell.left, cell.bottom);
        painter_.rotate(-90);
        // After the turn x runs up the cell and y across it, so the sides swap: a cell 20 wide and
        // 100 high becomes 100 by 20. The align argument has no effect here, the text being
        // centred.
        const QRect turned(0, 0, cell.Height(), cell.Width());
        painter_.drawText(turned, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, s);
    } else {
        int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
        flags |= align == Align::Left    ? Qt::AlignLeft
                 : align == Align::Right ? Qt::AlignRight
                                         : Qt::AlignHCenter;
        painter_.drawText(ToQRect(cell), flags, s);
    }
    painter_.restore();
}

void QtDeviceContext::TextInside(const Rect& cell, Align align, Colour colour, const QString& s) {
    // The text lies inside its cell and the cell inside the clip: no clip to set up.
    const QPen previous = painter_.pen();
    // The pen is the only state changed, so putting it back replaces a full save and restore.
    painter_.setPen(ToQColor(colour));
    int flags = Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    flags |= align == Align::Left    ? Qt::AlignLeft
             : align == Align::Right ? Qt::AlignRight
                                     : Qt::AlignHCenter;
    painter_.drawText(ToQRect(cell), flags, s);
    painter_.setPen(previous);
}

void QtDeviceContext::FillRect(const Rect& rect, Colour colour) {
    if (!rect.Empty()) painter_.fillRect(ToQRect(rect), ToQColor(colour));
}

void QtDeviceContext::FrameRect(const Rect& rect, Colour colour) {
    if (rect.Empty()) return;
    painter_.save();
    painter_.setPen(ToQColor(colour));
    painter_.setBrush(Qt::NoBrush);
    // A one-unit outline covers one more column and row than the size given, so 1 is taken off: a
    // width of 10 is passed as 9 and covers 10 columns.
    painter_.drawRect(rect.left, rect.top, rect.Width() - 1, rect.Height() - 1);
    painter_.restore();
}

void QtDeviceContext::RoundRect(const Rect& rect, int ellipseWidth, int ellipseHeight, Colour pen,
                                Colour brush) {
    if (rect.Empty()) return;
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(QPen(ToQColor(pen), 1));
    painter_.setBrush(ToQColor(brush));
    // The half-unit inset centres the outline on whole pixels, which keeps straight edges sharp
    // under antialiasing. The ellipse sizes are full axes, while Qt takes radii.
    painter_.drawRoundedRect(
        QRectF(rect.left + 0.5, rect.top + 0.5, rect.Width() - 1.0, rect.Height() - 1.0),
        ellipseWidth / 2.0, ellipseHeight / 2.0);
    painter_.restore();
}

void QtDeviceContext::Line(int x1, int y1, int x2, int y2, Colour colour) {
    painter_.save();
    painter_.setPen(QPen(ToQColor(colour), 1));
    painter_.drawLine(x1, y1, x2, y2);
    painter_.restore();
}

void QtDeviceContext::Ellipse(const Rect& rect, Colour pen, Colour brush) {
    // The point markers of a graph come by the thousand: a small filled circle is drawn once per
    // size and colour and then copied.
    constexpr int kCachedSize = 16;
    // The key holds only the brush colour, so a marker qualifies only when its pen is the same.
    if (pen == brush && rect.Width() > 0 && rect.Height() > 0 && rect.Width() <= kCachedSize &&
        rect.Height() <= kCachedSize) {
        const qreal ratio =
            painter_.device() != nullptr ? painter_.device()->devicePixelRatioF() : 1.0;
        // Height is at most 16 and so stays within bits 32 to 39, clear of the width above it.
        const std::uint64_t key = (static_cast<std::uint64_t>(rect.Width()) << 40) |
                                  (static_cast<std::uint64_t>(rect.Height()) << 32) | brush;
        auto found = markers_.find(key);
        if (found == markers_.end()) {
            QImage image(QSize(rect.Width(), rect.Height()) * ratio,
                         QImage::Format_ARGB32_Premultiplied);
            // Keeps the marker's logical size: at a ratio of 2, a circle 7 wide is held in 14
            // pixels but still drawn 7 wide.
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter marker(&image);
            marker.setRenderHint(QPainter::Antialiasing, true);
            marker.setPen(ToQColor(pen));
            marker.setBrush(ToQColor(brush));
            marker.drawEllipse(QRect(0, 0, rect.Width(), rect.Height()));
            // The painter must let go of the image before it is moved into the cache.
            marker.end();
            found = markers_.emplace(key, std::move(image)).first;
        }
        painter_.drawImage(QPoint(rect.left, rect.top), found->second);
        return;
    }
    painter_.save();
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setPen(ToQColor(pen));
    painter_.setBrush(ToQColor(brush));
    painter_.drawEllipse(ToQRect(rect));
    painter_.restore();
}

void QtDeviceContext::Image(const Rect& rect, int width, int height,
                            const std::vector<Colour>& pixels) {
    // Too few pixels draw nothing instead of reading past the end. The product is formed in size_t
    // so that large dimensions do not overflow int.
    if (rect.Empty() || width <= 0 || height <= 0 ||
        pixels.size() < static_cast<size_t>(width) * static_cast<size_t>(height))
        return;
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const Colour c = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) +
                                    static_cast<size_t>(x)];
            line[x] = qRgb(Display::Red(c), Display::Green(c), Display::Blue(c));
        }
    }
    // Scales the picture to the rectangle when their sizes differ.
    painter_.drawImage(ToQRect(rect), image);
}

void QtDeviceContext::SetClip(const Rect& clip) {
    // An empty rectangle means no clipping at all, not that everything is hidden. Any other one
    // replaces the previous clip instead of narrowing it.
    if (clip.Empty()) {
        painter_.setClipping(false);
    } else {
        painter_.setClipRect(ToQRect(clip));
    }
}

}  // namespace Platform
