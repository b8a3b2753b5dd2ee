#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "display/BreachMarks.h"
#include "display/DeviceContext.h"
#include "display/SimpleGraph.h"
#include "model/EntityAddress.h"
#include "model/Names.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

namespace Database {
class CPERT;
}
namespace Persistence {
struct DocumentFields;
}

namespace Display {

// The page of the Standard and Basic views, drawn directly: tab strips, the sheet of the current
// year with one expected amount per calendar month, its total and percentage. A paint keeps
// where it drew each tab and row, for the window's mouse and keys.
class SimplePage {
  public:
    // The tab strips, by the level of their entities; Rows is the sheet's rows (a focus stop).
    enum class Strip : int { None = 0, Scenario = 1, Company = 2, Year = 3, Rows = 4 };

    // A row or tab that follows the mouse while it is dragged: the caption in a box, drawn over
    // the page.
    struct DragImage {
        bool shown = false;
        Rect rect;
        std::string caption;
    };

    // A row of the sheet as drawn, in sheet order; rect may lie outside the visible rows.
    struct DrawnRow {
        Rect rect;         // description to the last column, one row high
        Rect description;  // the description cell
        int section = 0;   // the plan's section number (1..18; derived lines their own)
        Sheet::RowKind kind = Sheet::RowKind::Line;
        Sheet::Role role = Sheet::Role::ItemLine;
        int type = -1;  // the item the row stands for, -1 when none
        int item = -1;
        Sheet::SubRow sub = Sheet::kItemRow;
        int headingType = -1;  // the item of the heading above the row (a tax, the bank, an
        int headingItem = -1;  // investment or a loan), -1 when none
        std::string caption;
    };
    // The same row of the sheet in two paints: the same item and sub-row, or for a row without
    // an item the same caption, in the same section and role.
    static bool SameRow(const DrawnRow& a, const DrawnRow& b);

    struct Input {
        const Database::CPERT& root;
        const Persistence::DocumentFields& fields;
        Database::Edition edition = Database::Edition::Standard;
        Rect client;
        int scrollX = 0;
        int scrollY = 0;
        int zoom = 100;
        bool printing = false;
        Database::EntityAddress position;  // view 0; a graph index for the graph tab
        // Screen only: the strip (its current tab) or the rows that have the keyboard focus, the
        // current row (a row of an earlier paint, found again by SameRow; nullptr for none) and
        // a dragged image.
        Strip focus = Strip::None;
        const DrawnRow* current = nullptr;
        DragImage drag = {};
        // The graph page: the chosen legend row (-1 none) and the colour previewed from the
        // colour bar (none: the chosen series' colour).
        int chosenSeries = -1;
        std::optional<Colour> preview = std::nullopt;
        // Printing fitted to the page: rows as tall as their text and a lead of an eighth of it.
        bool tightRows = false;
    };
    struct Result {
        int contentWidth = 0;
        int contentHeight = 0;
        int visibleWidth = 0;
        int visibleHeight = 0;
        int rowHeight = 0;      // one text row of the sheet
        int currentRow = -1;    // the index of the current row in Rows(), -1 when it is gone
        int verticalPages = 1;  // printing: the page-high bands the rows take
    };
    struct TabHit {
        Rect rect;
        Database::EntityAddress address;  // the "Graphs" tab: graph 0, no year
        Strip strip = Strip::None;
        std::string caption;
    };
    Result Paint(DeviceContext& dc, const Input& input);
    const std::vector<TabHit>& Tabs() const { return tabs_; }
    const std::vector<DrawnRow>& Rows() const { return rows_; }
    // The Closing Bank Balance cells the last paint marked beyond the overdraft limit, and the
    // tooltip of a point ("Beyond the overdraft limit by 2,345.00"; empty elsewhere).
    const std::vector<BreachMark>& BreachMarks() const { return breachMarks_; }
    std::string ToolTipAt(int x, int y) const {
        for (const auto& mark : breachMarks_) {
            if (mark.cell.Contains(x, y)) return BreachTip(mark.beyond);
        }
        return {};
    }
    const Rect& HeaderRect() const { return header_; }
    const Rect& SheetArea() const { return sheet_; }
    // Where rows are visible (below the column headings) and where amounts are (right of the
    // description and tax columns), in window coordinates.
    const Rect& RowArea() const { return rowArea_; }
    const Rect& ValueArea() const { return valueArea_; }
    // The left and right of the cell of calendar month m, and whether the year holds the month;
    // of the tax column (empty without a tax).
    std::pair<int, int> MonthColumn(int m) const { return months_[static_cast<size_t>(m)]; }
    bool HoldsMonth(int m) const { return holds_[static_cast<size_t>(m)]; }
    std::pair<int, int> TaxColumn() const { return taxColumn_; }
    // The fiscal position of calendar month m in the drawn year (0 for its first month).
    int FiscalPosition(int m) const { return ((m - startMonth_) % 12 + 12) % 12; }
    // The graph page of the last paint: whether it showed and where its parts went.
    bool GraphShown() const { return graphShown_; }
    const SimpleGraphLayout& Graph() const { return graph_; }
    // The position and edition of the last paint.
    const Database::EntityAddress& Position() const { return position_; }
    Database::Edition GetEdition() const { return edition_; }

  private:
    struct Pass;
    void DrawHeader(const Pass& pass);
    // The tab strips; returns the area inside the innermost frame.
    Rect DrawStrips(const Pass& pass);
    void DrawDragImage(const Pass& pass);
    void LayOutColumns(Pass& pass, const Sheet::Plan& plan,
                       const std::vector<Sheet::RowValues>& values);
    void DrawHeadings(const Pass& pass);
    // Draws the rows and keeps where each went; returns the bottom of the last one.
    int DrawRows(const Pass& pass, const Sheet::Plan& plan,
                 const std::vector<Sheet::RowValues>& values);

    void DrawGraphPage(const Pass& pass);

    std::vector<TabHit> tabs_;
    std::vector<DrawnRow> rows_;
    std::vector<BreachMark> breachMarks_;
    bool graphShown_ = false;
    SimpleGraphLayout graph_;
    Rect header_;
    Rect sheet_;
    Rect rowArea_;
    Rect valueArea_;
    std::array<std::pair<int, int>, 12> months_{};
    std::array<bool, 12> holds_{};
    std::pair<int, int> taxColumn_{0, 0};
    int startMonth_ = 0;
    int printPages_ = 1;
    Database::EntityAddress position_;
    Database::Edition edition_ = Database::Edition::Standard;
};

}  // namespace Display
