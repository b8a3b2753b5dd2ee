/*
 * Draws the product picture at a given place and centres windows on the primary screen. The
 * drawing goes from back to front, gradient, bars, line and then texts, so each part is painted
 * over what lies below it.
 */
#include "app/ProductPicture.h"

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QWidget>

#include "shell/Edition.h"

namespace App {

// Uses the widget's current size, so fix the size first. Without a primary screen the widget stays
// where it is.
void CentreOnScreen(QWidget& widget) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        widget.move(area.center() - QPoint(widget.width() / 2, widget.height() / 2));
    }
}

void PaintProductPicture(QPainter& p, const QRect& rect, std::optional<Database::Edition> edition) {
    // save and restore give the caller its painter back with its own font, pen and brush.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect.topLeft(), rect.bottomRight());
    sky.setColorAt(0, QColor(0x0d, 0x2b, 0x4f));
    sky.setColorAt(1, QColor(0x1f, 0x6f, 0x9f));
    p.fillRect(rect, sky);
    // A band of monthly bars with a rising line: the cash flow.
    const int base = rect.bottom() - 28;
    const int barWidth = 18;
    const double heights[] = {30, 42, 36, 55, 48, 66, 60, 78, 72, 90, 86, 104};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 12; ++i) {
        // Bars are placed from the right edge, 24 pixels apart. In a picture 520 pixels wide
        // right() is 519, so the first starts at 519 - 288 - 10 = 221 and the last at 485.
        const int x = rect.right() - 12 * (barWidth + 6) - 10 + i * (barWidth + 6);
        p.setBrush(QColor(255, 255, 255, 40 + i * 8));
        p.drawRect(QRectF(x, base - heights[i], barWidth, heights[i]));
    }
    QPainterPath line;
    for (int i = 0; i < 12; ++i) {
        const double x =
            rect.right() - 12 * (barWidth + 6) - 10 + i * (barWidth + 6) + barWidth / 2.0;
        // The line runs 14 pixels above each bar's top, through its middle.
        const double y = base - heights[i] - 14;
        if (i == 0) {
            line.moveTo(x, y);
        } else {
            line.lineTo(x, y);
        }
    }
    p.setPen(QPen(QColor(0xff, 0xc1, 0x07), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);

    QFont title = p.font();
    title.setFamily(QStringLiteral("Liberation Serif"));
    title.setPixelSize(52);
    title.setBold(true);
    title.setItalic(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(rect.adjusted(28, 22, -20, 0), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Quorvel"));
    QFont sub = title;
    sub.setPixelSize(22);
    sub.setBold(false);
    sub.setItalic(false);
    p.setFont(sub);
    p.setPen(QColor(0xff, 0xe0, 0x82));
    // Without an edition this text is left out and the rest keeps its place.
    if (edition) {
        const QString name = Shell::EditionOf(*edition).title.mid(8);  // after "Quorvel "
        p.drawText(rect.adjusted(32, 88, -20, 0), Qt::AlignLeft | Qt::AlignTop,
                   name + QStringLiteral(" Edition"));
    }
    QFont small = sub;
    small.setFamily(QStringLiteral("Liberation Sans"));
    small.setPixelSize(12);
    p.setFont(small);
    p.setPen(QColor(0xdd, 0xe6, 0xf0));
    p.drawText(rect.adjusted(32, 0, -20, -12), Qt::AlignLeft | Qt::AlignBottom,
               QStringLiteral("Cash-flow forecasting   Version ") + Shell::VersionText() +
                   QStringLiteral("\n\u00a9 Quorvel Limited"));
    p.restore();
}

}  // namespace App
