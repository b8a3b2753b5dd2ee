/*
 * Holds the fixed data of the three editions and draws the program icon. EditionOf and AppIcon
 * both turn the edition into a table position through IndexOf, so a value outside the enumeration
 * gets the same fallback in both. The tables are static and shared by all callers; the icon is
 * painted anew at each call.
 */
#include "shell/Edition.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace Shell {

namespace {

// An index of the per-edition tables (Basic, Standard, Advanced); an unknown value is Advanced.
int IndexOf(Database::Edition edition) {
    // The check keeps both three-entry tables in bounds: 1 stays 1, while -1 or 7 becomes 2.
    const int index = static_cast<int>(edition);
    return index >= 0 && index <= 2 ? index : 2;
}

}  // namespace

const EditionInfo& EditionOf(Database::Edition edition) {
    // Rows are picked by position and not by their edition field, so their order has to follow the
    // enumerators. The table is built at the first call and lives until the program ends, so
    // callers may keep the returned reference.
    static const EditionInfo editions[3] = {
        {Database::Edition::Basic,
         QStringLiteral("Quorvel Basic"),
         QStringLiteral("Bas"),
         QStringLiteral("Quorvel Basic Files (*.cfb)"),
         QStringLiteral(".cfb"),
         {QStringLiteral(".cfb")},
         QStringLiteral("Recent File List Bas"),
         QStringLiteral("clientBas"),
         QStringLiteral("ToolbarSettingsBas"),
         QStringLiteral("&About Quorvel Basic...")},
        {Database::Edition::Standard,
         QStringLiteral("Quorvel Standard"),
         QStringLiteral("Std"),
         QStringLiteral("Quorvel Standard Files (*.cfs)"),
         QStringLiteral(".cfs"),
         {QStringLiteral(".cfs")},
         QStringLiteral("Recent File List Std"),
         QStringLiteral("clientStd"),
         QStringLiteral("ToolbarSettingsStd"),
         QStringLiteral("&About Quorvel Standard...")},
        {Database::Edition::Advanced,
         QStringLiteral("Quorvel Advanced"),
         QStringLiteral("Adv"),
         QStringLiteral("Quorvel Advanced Files (*.cfa *.cfs *.cff *.cfb)"),
         QStringLiteral(".cfa"),
         {QStringLiteral(".cfa"), QStringLiteral(".cfs"), QStringLiteral(".cff"),
          QStringLiteral(".cfb")},
         QStringLiteral("Recent File List Adv"),
         QStringLiteral("clientAdv"),
         QStringLiteral("ToolbarSettingsAdv"),
         QStringLiteral("&About Quorvel Advanced...")},
    };
    return editions[IndexOf(edition)];
}

QIcon AppIcon(Database::Edition edition) {
    // Same order as the rows in EditionOf, because IndexOf picks from both.
    static const QColor colours[3] = {QColor(0x2e, 0x7d, 0x32), QColor(0x1f, 0x5f, 0xa8),
                                      QColor(0x12, 0x3a, 0x6b)};
    const QColor colour = colours[IndexOf(edition)];
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        // All shapes below use a 64 by 64 grid. At size 16 the factor is 0.25, so the 60 unit
        // square comes out 15 pixels wide.
        p.scale(size / 64.0, size / 64.0);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
        // Rising bars of a cash flow and a line through them.
        p.setBrush(QColor(255, 255, 255, 210));
        const double heights[] = {14, 22, 18, 32};
        // The bars share the base line y = 52. The last one has x = 10 + 3 * 12 = 46 and its top
        // at 52 - 32 = 20.
        for (int i = 0; i < 4; ++i)
            p.drawRect(QRectF(10 + i * 12, 52 - heights[i], 8, heights[i]));
        QPainterPath line;
        line.moveTo(10, 36);
        line.lineTo(26, 26);
        line.lineTo(38, 30);
        line.lineTo(54, 12);
        p.setPen(QPen(QColor(0xff, 0xc1, 0x07), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // Without this the open path would be filled with the white brush of the bars.
        p.setBrush(Qt::NoBrush);
        p.drawPath(line);
        // Painting has to finish before the icon takes the pixmap; the painter's destructor would
        // run only after addPixmap.
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

}  // namespace Shell
