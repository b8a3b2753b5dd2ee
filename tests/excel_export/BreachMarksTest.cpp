// The workbook frames the bank's closing balances beyond the overdraft limit with a live rule:
// the same months the breach rule finds, and a change in the spreadsheet moves the frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "ExportFixture.h"
#include "WorksheetValues.h"
#include "calc/Breaches.h"
#include "excel_export/ExportLayout.h"

namespace {

using namespace exporttest;
using ExcelExport::Worksheet;
using Item::CBank;

// The blank forecast's year: October 2010 to September 2011.
constexpr int kOct = 9, kNov = 10, kDec = 11;

std::unique_ptr<CPERT> Overdrawn(Database::Edition edition = Database::Edition::Advanced) {
    auto root = Forecast(false, edition);
    root->AddItem("Costs", Item::Expense);
    auto& bank = RowOf<CBank>(*root, 0, 0, 0, Item::BankAC, 0);
    bank.expectedOverdraftLimit.fill(100'000);
    bank.actualOverdraftLimit.fill(100'000);
    auto& costs = RowOf(*root, 0, 0, 0, Item::Expense, 0);
    costs.expected[kNov] = 150'000;  // beyond the limit from November
    costs.actual[kOct] = 100'000;    // exactly at the limit
    costs.actual[kDec] = 1;          // then a cent beyond it
    root->Calculate();
    return root;
}

// The framed cells of a sheet, as (row, column), in column order.
std::vector<std::pair<int, int>> Framed(const Worksheet& sheet) {
    std::vector<std::pair<int, int>> cells;
    for (const auto& rule : sheet.ConditionalFormats()) {
        const int r = rule.range.firstRow, c = rule.range.firstColumn;
        if (sheet.ConditionalFrameAt(r, c) == ExcelExport::kBreachFrame) cells.emplace_back(r, c);
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

// The cell of each rule, in column order: the Advanced sheet has one for the Actual and one for
// the Expected column of each month, the Standard sheet one for each month's column.
std::vector<std::pair<int, int>> RuleCells(const Worksheet& sheet) {
    std::vector<std::pair<int, int>> cells;
    for (const auto& rule : sheet.ConditionalFormats()) {
        EXPECT_EQ(rule.range.firstRow, rule.range.lastRow);
        EXPECT_EQ(rule.range.firstColumn, rule.range.lastColumn);
        cells.emplace_back(rule.range.firstRow, rule.range.firstColumn);
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

// The cells the breach rule marks, by the rules' cells of the sheet.
std::vector<std::pair<int, int>> Expected(const Worksheet& sheet,
                                          const std::vector<Calc::BankMonth>& months,
                                          bool advanced) {
    const auto cells = RuleCells(sheet);
    EXPECT_EQ(cells.size(), months.size() * (advanced ? 2 : 1));
    std::vector<std::pair<int, int>> marked;
    for (size_t k = 0; k < months.size() && k * (advanced ? 2 : 1) < cells.size(); ++k) {
        if (advanced) {
            if (months[k].actualBeyond) marked.push_back(cells[2 * k]);
            if (months[k].expectedBeyond) marked.push_back(cells[2 * k + 1]);
        } else if (months[k].expectedBeyond) {
            marked.push_back(cells[k]);
        }
    }
    return marked;
}

TEST(BreachMarksTest, TheClosingBalancesBeyondTheLimitAreFramed) {
    const auto root = Overdrawn();
    ExcelExport::Workbook book;
    ASSERT_NO_FATAL_FAILURE(Build(*root, true, book));
    const Worksheet& sheet = book.Sheet(0);
    const int closing = FindRow(sheet, 2, "Closing Balance");
    ASSERT_GT(closing, 0);
    const auto cells = RuleCells(sheet);
    ASSERT_EQ(cells.size(), 24u);
    for (size_t i = 0; i < cells.size(); ++i) {
        EXPECT_EQ(cells[i].first, closing);
        // Under the headings of their kind.
        EXPECT_EQ(sheet.Cell(8, cells[i].second).text, i % 2 == 0 ? "Actual" : "Expected");
    }
    const auto months = Calc::BankMonths(YearOf(*root, 0, 0));
    const auto framed = Framed(sheet);
    EXPECT_EQ(framed, Expected(sheet, months, true));
    // November to September expected, December to September actual; October's actual balance
    // stands exactly at the limit.
    EXPECT_EQ(framed.size(), 11u + 10u);
    EXPECT_FALSE(sheet.ConditionalFrameAt(closing, cells[0].second));
    EXPECT_EQ(sheet.ValueAt(closing, cells[0].second).number, -1000.0);
}

TEST(BreachMarksTest, AChangeInTheSpreadsheetMovesTheFrame) {
    const auto root = Overdrawn();
    ExcelExport::Workbook book;
    ASSERT_NO_FATAL_FAILURE(Build(*root, true, book));
    Worksheet& sheet = book.Sheet(0);
    const int closing = FindRow(sheet, 2, "Closing Balance");
    const int adjustments = FindRow(sheet, 2, "Adjustments", closing - 3);
    const int limit = FindRow(sheet, 2, "O/D Limit", closing);
    ASSERT_GT(adjustments, 0);
    ASSERT_GT(limit, closing);
    const auto cells = RuleCells(sheet);
    const int novExpected = cells[3].second, decExpected = cells[5].second;
    ASSERT_TRUE(sheet.ConditionalFrameAt(closing, novExpected));
    // A raised limit for November only: November's frame goes, December's stays.
    ASSERT_TRUE(sheet.SetNumber(limit, novExpected, 1500.0));
    EXPECT_FALSE(sheet.ConditionalFrameAt(closing, novExpected));
    EXPECT_TRUE(sheet.ConditionalFrameAt(closing, decExpected));
    // Money paid in in December brings its closing balance to the limit exactly: not framed; a
    // cent less is.
    ASSERT_TRUE(sheet.SetNumber(adjustments, decExpected, 500.0));
    EXPECT_EQ(sheet.ValueAt(closing, decExpected).number, -1000.0);
    EXPECT_FALSE(sheet.ConditionalFrameAt(closing, decExpected));
    ASSERT_TRUE(sheet.SetNumber(adjustments, decExpected, 499.99));
    EXPECT_TRUE(sheet.ConditionalFrameAt(closing, decExpected));
}

TEST(BreachMarksTest, TheStandardSheetFramesItsMonths) {
    const auto root = Overdrawn(Database::Edition::Standard);
    ExcelExport::Workbook book;
    ASSERT_NO_FATAL_FAILURE(Build(*root, false, book));
    const Worksheet& sheet = book.Sheet(0);
    ASSERT_EQ(RuleCells(sheet).size(), 12u);
    const auto framed = Framed(sheet);
    EXPECT_EQ(framed, Expected(sheet, Calc::BankMonths(YearOf(*root, 0, 0)), false));
    EXPECT_EQ(framed.size(), 11u);
}

TEST(BreachMarksTest, AHiddenLimitLineLeavesTheLimitAsANumber) {
    auto root = Overdrawn();
    RowOf<CBank>(*root, 0, 0, 0, Item::BankAC, 0).hideOverdraftLimit = true;
    root->Calculate();
    ExcelExport::Workbook book;
    ASSERT_NO_FATAL_FAILURE(Build(*root, true, book));
    const Worksheet& sheet = book.Sheet(0);
    EXPECT_EQ(FindRow(sheet, 2, "O/D Limit"), 0);
    EXPECT_EQ(sheet.ConditionalFormats().front().formula, "=R[0]C[0]<-1000.00-0.005");
    EXPECT_EQ(Framed(sheet), Expected(sheet, Calc::BankMonths(YearOf(*root, 0, 0)), true));
}

TEST(BreachMarksTest, AConsolidatedSheetIsMeasuredAgainstTheLimitsItAddsUp) {
    auto root = Overdrawn();
    root->AddCompany("Second", 1.0, 1);
    auto& second = RowOf<CBank>(*root, 0, 1, 0, Item::BankAC, 0);
    second.expectedOverdraftLimit.fill(100'000);
    second.actualOverdraftLimit.fill(100'000);
    RowOf(*root, 0, 1, 0, Item::Expense, 0).expected.fill(0);
    RowOf(*root, 0, 1, 0, Item::Expense, 0).actual.fill(0);
    root->Calculate();
    // Together 1,500.00 overdrawn against 2,000.00: within the group's limit.
    ExcelExport::Workbook book;
    ASSERT_NO_FATAL_FAILURE(Build(*root, true, book));
    int checked = 0;
    ForEachExportedSheet(*root, 0, [&](int index, int s, int c, const Database::CYear& year) {
        const Worksheet& sheet = book.Sheet(index);
        const auto months = Calc::BankMonths(year, Calc::LimitsOf(root->GetView(0), s, c, 0));
        EXPECT_EQ(Framed(sheet), Expected(sheet, months, true)) << sheet.Name();
        if (c == -1) {
            EXPECT_TRUE(Framed(sheet).empty()) << sheet.Name();
            ++checked;
        }
        if (c == 0) {
            EXPECT_FALSE(Framed(sheet).empty()) << sheet.Name();
        }
    });
    EXPECT_GT(checked, 0);
}

}  // namespace
