#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/Company.h"
#include "model/Items.h"
#include "model/Names.h"

namespace Display {

using Database::Money;

enum class RowKind { Heading, Line, Total, Derived, Blank };
// What the total column of a row shows.
enum class TotalRule { Sum, FirstMonth, LastMonth, None };

// One row of the cash-flow sheet of a year, in sheet order, with its values by calendar month as
// they are shown (payments of tax and loans negated).
struct SheetRow {
    RowKind kind = RowKind::Line;
    std::string caption;
    int section = 0;  // 1..19 in sheet order
    Item::Months<Money> expected{};
    Item::Months<Money> actual{};
    TotalRule total = TotalRule::Sum;
    bool percentages = false;
    bool highlighted = false;
    std::string taxCodes;  // the rate codes an item line has chosen, joined with "/"
};

// The rows of the sheet of year y of a company (after a calculation), with the sections, rows,
// totals and derived lines the sheet shows and its hiding rules applied. taxMode is the view's.
std::vector<SheetRow> BuildSheetRows(const Database::CCompany& company, int y,
                                     Database::Edition edition, int taxMode);

// The total column of a row for a kind: the sum of the counted months, or the first or last
// month's value; none for rows without a total.
std::optional<Money> RowTotal(const SheetRow& row, const Database::CYear& year, bool actual);

}  // namespace Display
