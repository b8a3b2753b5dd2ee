#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "display/Graph.h"

namespace Database {
class CPERT;
class CCompany;
}  // namespace Database
namespace Persistence {
struct DocumentFields;
}

// The graph page of the Standard and Basic editions: sixteen fixed series of expected values of
// the current company over all its years, a clickable legend, the colour bar, the preview swatch
// and the "Offset Year" option.
namespace Display {

inline constexpr int kSimpleSeriesCount = 16;
inline constexpr int kSimpleBankSeries = 13;  // "Bank A/C"

// The series of the page by month position (the first year's months from its start month, then
// each next year's).
struct SimpleGraphData {
    std::array<std::vector<GraphMoney>, kSimpleSeriesCount> values;
    // Legend names; the two tax series are empty without a tax setup.
    std::array<std::string, kSimpleSeriesCount> names;
    // The bank's expected overdraft limit by position (0: none), drawn dashed under the Bank A/C
    // line when that is shown.
    std::vector<GraphMoney> overdraftLimit;
    int firstYear = 2000;  // the first year's number
    int startMonth = 0;    // its start month
    int positions = 0;     // months of all years
};

// The values of the sixteen series of a company (after a calculation), the figures of the
// Standard and Basic sheet: Income (with the investments' interest, the bank's credit interest
// and the Other Income rows, as the sheet's INCOME), Direct Costs, Gross Surplus, Expenses, Net
// Surplus Before Interest, Interest (the bank's overdraft interest and the loans' interest), Net
// Surplus, Capital Receipts (with the investments' withdrawals and the loans' advances), Capital
// Expenses, Capital Payments (with the investments' deposits and the loans' principal), Net
// Movement Before tax, the tax row (every shown tax item), Net Cash Movement, Bank A/C, Total
// Investments and Total Loans (closing balances, carried unchanged through a month that does not
// count). Hidden rows, tax items, investments and loans are left out; the bank always counts.
SimpleGraphData SimpleGraphSeries(const Database::CPERT& root, const Database::CCompany& company);

// The line the screen's empty plot shows until a series is shown.
inline constexpr const char* kSimpleGraphHint = "Click a name on the left to show its line.";

// What the page shows besides the data.
struct SimpleGraphView {
    bool printing = false;
    int chosenSeries = -1;          // the chosen legend row, -1 none
    std::optional<Colour> preview;  // the previewed colour (none: the chosen series' colour)
    Size offsetBox{95, 20};         // the size of the "Offset Year" check box
    Size unit1{4, 4};               // the 1 mm unit
    Size unit25{10, 10};            // the 2.5 mm unit
};

// Where the page drew its parts.
struct SimpleGraphLayout {
    std::array<Rect, kSimpleSeriesCount> rows{};  // swatch and name (empty: no row)
    std::array<Rect, kSimpleSeriesCount> swatches{};
    Rect legend;
    Rect colourBar;  // empty on paper
    Rect previewSwatch;
    Rect offsetBox;  // where the check box goes
    Rect plotArea;
    bool plotted = false;
    PlotSpec spec;
    PlotPlacement placement;
    // The series row under a point, or -1.
    int RowAt(int x, int y) const;
};

// The axis range of the shown series (both ends include zero) and the month range.
GraphScale SimpleGraphScale(const SimpleGraphData& data, const Persistence::DocumentFields& fields);

// Draws the page in area in the selected font.
SimpleGraphLayout DrawSimpleGraph(DeviceContext& dc, const Rect& area, const Database::CPERT& root,
                                  const Persistence::DocumentFields& fields,
                                  const SimpleGraphData& data, const SimpleGraphView& view);

}  // namespace Display
