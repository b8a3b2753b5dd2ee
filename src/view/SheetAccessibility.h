#pragma once

#include <QRect>
#include <QString>
#include <vector>

#include "model/EntityAddress.h"
#include "model/Names.h"

class QAccessibleEvent;

namespace Database {
class CPERT;
}

namespace View {

class SheetView;

// What the sheet window shows, in the words a screen reader speaks: the sheet of the position's
// year as a table (one row per drawn row, one column per shown column, each cell's text as it is
// drawn), the tab strips and the graph page. Rectangles are in viewport coordinates (empty: not
// known).

struct AccessibleCell {
    QString text;  // as drawn, without the padding after a figure; empty for an empty cell
    bool zero = false;
    bool hasNumber = false;
    double number = 0;      // the figure (in currency units or percent)
    bool editable = false;  // a month cell the cell editor opens on
};

struct AccessibleColumn {
    QString header;  // "Description", "Apr 26 Expected", "Total Actual", a tax's name...
    int left = 0;
    int right = 0;
};

struct AccessibleRow {
    QString header;  // the row's description as drawn
    std::vector<AccessibleCell> cells;
    int top = 0;
    int bottom = 0;
    int type = -1;  // the item the row stands for (-1: none)
    int item = -1;
    int sub = 0;
};

struct AccessibleTable {
    QString name;  // "Sheet: Advanced > Expected > Harbour Cafe > 2026/27"-like position path
    std::vector<AccessibleColumn> columns;
    std::vector<AccessibleRow> rows;
    int current = -1;  // the selected row (the keyboard's place), -1 none

    // The same rows, columns and texts (the current row aside).
    bool SameContent(const AccessibleTable& other) const;
};

struct AccessibleTab {
    QString caption;
    bool current = false;
    QRect rect;
    Database::EntityAddress address;
};

struct AccessibleTabList {
    QString name;  // "Views", "Scenarios", "Companies", "Years and graphs"
    std::vector<AccessibleTab> tabs;
};

struct AccessibleLegendItem {
    QString name;
    bool shown = false;
    QRect rect;
};

struct AccessibleGraph {
    QString name;         // the graph's name
    QString description;  // one sentence per shown line: "Bank A/C, Expected, Apr 26 to ..."
    QRect plot;
    QRect legend;
    std::vector<AccessibleLegendItem> items;
    QRect colourBar;  // the Standard and Basic page's colour bar (empty: none)
};

struct AccessibleSheetState {
    std::vector<AccessibleTabList> tabLists;
    // The tab list and its tab that have the keyboard; -1: the table's row has it.
    int focusList = -1;
    int focusTab = -1;
    bool sheetShown = false;
    AccessibleTable table;
    bool graphShown = false;
    AccessibleGraph graph;
};

// The table of the position's year as the edition draws it (no current row, no geometry): the
// Advanced sheet's Description, tax code, month (shown Actual/Expected/Variance), total and
// percentage columns; the Standard and Basic sheet's Description, tax code, twelve calendar
// months, Total and (when shown) % columns. Rows under a collapsed heading and hidden rows are
// left out. An empty table when the position names no year.
AccessibleTable BuildAccessibleTable(const Database::CPERT& root,
                                     const Database::EntityAddress& position,
                                     Database::Edition edition);

// "Bank A/C, Expected, Apr 26 to Mar 28, from 12,000.00 to 87,779.00": a line of a graph from
// its first month to its last, values in cents. Months are counted from January of year 0.
QString DescribeGraphLine(const QString& name, const QString& kind, int firstMonth, int lastMonth,
                          long long firstValue, long long lastValue, bool brackets, bool cents);

// A figure as a cell shows it, without the padding the sheet leaves after it ("-" for zero).
QString CellText(const std::string& drawn);

// Receives every event the sheet windows send to the platform's accessibility bridge, before
// the bridge (which a platform without one, such as offscreen, never calls); nullptr for none.
using AccessibleEventObserver = void (*)(QAccessibleEvent* event);
void SetAccessibleEventObserver(AccessibleEventObserver observer);

// Registers the accessibility factory of the sheet windows (once; later calls do nothing).
void InstallSheetAccessibility();

// The sheet's selection or keyboard place changed: when accessibility is active, tells the
// assistive technology (a selection event on the table and a focus event on the new row's
// description cell while the sheet has the focus).
void NotifySheetSelection(SheetView& view);

}  // namespace View
