#pragma once

#include <array>
#include <string>
#include <vector>

#include "display/DeviceContext.h"
#include "model/EntityAddress.h"
#include "model/Names.h"

namespace Database {
class CPERT;
}
namespace Persistence {
struct DocumentFields;
}

namespace Display {

// The lines of the one-page summary of a scenario and company, in their order.
enum SummaryLine : int {
    kSummaryIncome = 0,
    kSummaryDirectCosts,
    kSummaryGrossSurplus,
    kSummaryExpenses,
    kSummaryNetSurplus,
    kSummaryTax,
    kSummaryNetCashMovement,
    kSummaryBankOpening,
    kSummaryBankClosing,
    kSummaryBankLowest,
    kSummaryLoans,
    kSummaryInvestments,
    kSummaryLineCount
};

// One year of a summary: what the year's sheet shows for each line in its Total column
// (expected, actual, variance), the month of the lowest closing bank balance, and the closing
// bank balance of every month in fiscal order.
struct SummaryYear {
    std::string name;
    bool actuals = false;  // Actual figures were entered: Actual and Variance are shown
    struct Figure {
        std::array<std::int64_t, 3> value{};  // actual, expected, variance
        bool shown = false;                   // the line exists this year
    };
    std::array<Figure, kSummaryLineCount> lines{};
    std::string lowestMonth;  // "Oct 27"; empty without a bank
    std::vector<std::int64_t> expectedClosing, actualClosing;
    std::vector<std::string> monthNames;
    bool brackets = true, cents = true;  // the number format of the year's figures
};

struct Summary {
    std::string path;  // "Scenario > Company"
    std::array<std::string, kSummaryLineCount> captions;
    std::vector<SummaryYear> years;
};

// The summary of the company at position (view, scenario and company; year and graph ignored),
// read from the sheets of its years: every figure is one the sheet shows. The forecast must be
// calculated. An address that does not resolve gives a summary without years.
Summary BuildSummary(const Database::CPERT& root, Database::Edition edition,
                     const Database::EntityAddress& position);

// The scenarios and companies of print positions, each once, in print order.
std::vector<Database::EntityAddress> SummaryPositions(
    const std::vector<Database::EntityAddress>& positions);

// Draws the summary page of position on the area: the sheet's page header, the years side by
// side and a graph of the closing bank balance month by month across the years.
void DrawSummaryPage(DeviceContext& dc, const Rect& area, const Database::CPERT& root,
                     const Persistence::DocumentFields& fields, Database::Edition edition,
                     const Database::EntityAddress& position);

}  // namespace Display
