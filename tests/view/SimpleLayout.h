#pragma once

#include <QList>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <utility>

namespace View {
class SheetView;
}

// Where a Standard or Basic sheet window draws its tabs, rows and cells: the same page painted
// again, offscreen, with the window's document, size, scroll positions, zoom and position. Kept
// apart from the test's Qt application header, whose X11 "Display" clashes with the sheet's.
struct SimpleLayout {
    struct Tab {
        QString caption;
        QRect rect;
        int strip = 0;  // 1 scenario, 2 company, 3 year
    };
    struct Row {
        QString caption;
        QRect rect;
        QRect description;
        int section = 0;
    };
    struct Text {
        QString text;
        QRect cell;
        int width = 0;  // as measured in its font
        bool title = false;
    };
    QList<Tab> tabs;
    QList<Row> rows;
    QList<Text> texts;  // everything drawn, in order
    QRect rowArea;
    std::array<std::pair<int, int>, 12> months{};
    QPair<int, int> taxColumn;

    // The graph page: its legend rows by series (empty: none), colour bar and check box place.
    QList<QRect> graphRows;
    QRect colourBar;
    QRect offsetBox;
    bool plotted = false;
    // strip 0: any strip.
    int TabIndex(const QString& caption, int strip = 0) const;
    int RowIndex(const QString& caption, int nth = 0) const;
    QPoint TabCentre(const QString& caption, int strip = 0) const;
    QPoint DescriptionCentre(const QString& caption, int nth = 0) const;
    QPoint MonthCell(const QString& caption, int month, int nth = 0) const;
    // The title drawn in the header.
    Text Title() const;
};

SimpleLayout LayoutOf(const View::SheetView& view);
// The colour of the graph page's colour bar at a point of the window (0x00BBGGRR).
std::int32_t BarColourAt(const QRect& bar, const QPoint& point);
