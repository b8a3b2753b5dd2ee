#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PageFixture.h"
#include "display/BreachMarks.h"
#include "display/Layout.h"

// The marks of overdraft breaches on the Closing Balance cells of every edition's sheet, their
// tooltips, the toggle and the status line.
using namespace pagetest;
using Database::Edition;
using Display::BreachMark;
using Display::RecordingDeviceContext;
using Item::CBank;

namespace {

// The year 2000 runs April 1999 to March 2000.
constexpr int kApr = 3, kJun = 5, kJul = 6, kAug = 7;

CBank& Bank(CPERT& root, int scenario = 0, int company = 0) {
    return Year(root, scenario, company).GetItemAs<CBank>(Item::BankAC, 0);
}

// Overdrawn by 4,345.00 from June against a limit of 2,000.00 (so 2,345.00 beyond), back within
// the limit from August; the actual balance is beyond in July only.
void Overdraw(CPERT& root) {
    auto& bank = Bank(root);
    bank.expectedOverdraftLimit.fill(200'000);
    bank.actualOverdraftLimit.fill(200'000);
    bank.expectedAdjustments[kJun] = -434'500;
    bank.expectedAdjustments[kAug] = 300'000;
    bank.actualAdjustments[kJul] = -250'000;
    bank.actualAdjustments[kAug] = 250'000;
}

// Restores the preference whatever a test did with it.
struct MarksShown {
    MarksShown() { Display::ShowBreachMarks(true); }
    ~MarksShown() { Display::ShowBreachMarks(true); }
};

int FrameLines(const RecordingDeviceContext& dc) {
    int n = 0;
    for (const auto& line : dc.Lines())
        n += line.colour == Display::kBreachFrame ? 1 : 0;
    return n;
}

// The amount drawn inside a marked cell (empty when none).
std::string TextIn(const RecordingDeviceContext& dc, const Display::Rect& cell) {
    for (const auto& t : dc.Texts()) {
        if (t.align == Display::Align::Right && t.cell.top == cell.top &&
            t.cell.left >= cell.left && t.cell.right <= cell.right)
            return t.text;
    }
    return {};
}

TEST(BreachMarksTest, AdvancedSheetFramesExpectedAndActualClosingBalancesApart) {
    MarksShown guard;
    auto root = Forecast();
    Overdraw(*root);
    Drawn drawn;
    drawn.Paint(*root);
    const auto& marks = drawn.page.BreachMarks();
    ASSERT_EQ(marks.size(), 3u);  // Expected June and July, Actual July
    EXPECT_EQ(marks[0].month, kJun);
    EXPECT_EQ(marks[0].kind, Sheet::kExpected);
    EXPECT_EQ(marks[0].beyond, 234'500);
    EXPECT_EQ(marks[1].month, kJul);
    EXPECT_EQ(marks[1].kind, Sheet::kActual);
    EXPECT_EQ(marks[1].beyond, 50'000);
    EXPECT_EQ(marks[2].month, kJul);
    EXPECT_EQ(marks[2].kind, Sheet::kExpected);
    EXPECT_EQ(FrameLines(drawn.dc), 3 * 8) << "two frames of four lines a cell";
    // The frames lie on the Closing Balance cells: their amounts are the balances.
    EXPECT_EQ(TextIn(drawn.dc, marks[0].cell), drawn.Cell("Closing Balance", "Jun 99", "Expected"));
    EXPECT_EQ(TextIn(drawn.dc, marks[0].cell), "(4,345.00)");
    EXPECT_EQ(TextIn(drawn.dc, marks[1].cell), "(2,500.00)");
    EXPECT_EQ(drawn.Cell("Closing Balance", "Jul 99", "Actual"), "(2,500.00)");
    // Drawn over the cell colour: the frame comes after the fill of the cell.
    const auto& lines = drawn.dc.Lines();
    bool frameOnCell = false;
    for (const auto& line : lines) {
        if (line.colour == Display::kBreachFrame && line.y1 == marks[0].cell.top &&
            line.x1 == marks[0].cell.left)
            frameOnCell = true;
    }
    EXPECT_TRUE(frameOnCell);

    const auto& cell = marks[0].cell;
    const int x = (cell.left + cell.right) / 2, y = (cell.top + cell.bottom) / 2;
    EXPECT_EQ(drawn.page.ToolTipAt(x, y), "Beyond the overdraft limit by 2,345.00");
    EXPECT_EQ(drawn.page.ToolTipAt(marks[1].cell.left + 1, marks[1].cell.top + 1),
              "Beyond the overdraft limit by 500.00");
    EXPECT_EQ(drawn.page.ToolTipAt(x, cell.bottom + 2 * cell.Height()), "");

    // Printing follows the screen.
    drawn.Paint(*root, Position(), true);
    EXPECT_EQ(drawn.page.BreachMarks().size(), 3u);
    EXPECT_EQ(FrameLines(drawn.dc), 3 * 8);
}

TEST(BreachMarksTest, TheToggleTakesTheMarksAndTheirTooltipsOff) {
    MarksShown guard;
    auto root = Forecast();
    Overdraw(*root);
    Drawn drawn;
    drawn.Paint(*root);
    ASSERT_FALSE(drawn.page.BreachMarks().empty());
    const auto cell = drawn.page.BreachMarks()[0].cell;
    Display::ShowBreachMarks(false);
    drawn.Paint(*root);
    EXPECT_TRUE(drawn.page.BreachMarks().empty());
    EXPECT_EQ(FrameLines(drawn.dc), 0);
    EXPECT_EQ(drawn.page.ToolTipAt(cell.left + 1, cell.top + 1), "");
    EXPECT_EQ(drawn.Cell("Closing Balance", "Jun 99", "Expected"), "(4,345.00)");
    drawn.Paint(*root, Position(), true);
    EXPECT_EQ(FrameLines(drawn.dc), 0) << "printing follows the screen";
    Display::ShowBreachMarks(true);
    drawn.Paint(*root);
    EXPECT_EQ(drawn.page.BreachMarks().size(), 3u);
}

TEST(BreachMarksTest, TouchingTheLimitOrAHiddenColumnShowsNoMark) {
    MarksShown guard;
    auto root = Forecast();
    auto& bank = Bank(*root);
    bank.expectedOverdraftLimit.fill(200'000);
    bank.expectedAdjustments[kApr] = -200'000;
    Drawn drawn;
    drawn.Paint(*root);
    EXPECT_TRUE(drawn.page.BreachMarks().empty());
    bank.expectedAdjustments[kApr] = -200'001;
    drawn.Paint(*root);
    EXPECT_EQ(drawn.page.BreachMarks().size(), 12u);
    // A month whose Expected column is switched off shows no cell and so no mark.
    Year(*root).display.expectedShown[kJun] = false;
    Year(*root).display.includeHiddenColumns = true;  // the balance still moves
    drawn.Paint(*root);
    EXPECT_EQ(drawn.page.BreachMarks().size(), 11u);
}

// The Standard and Basic page, drawn on the recording device.
struct SimpleDrawn {
    RecordingDeviceContext dc;
    Display::SimplePage page;
    Persistence::DocumentFields fields;

    void Paint(CPERT& root, Edition edition, bool printing = false) {
        root.Calculate();
        dc.Clear();
        Display::SimplePage::Input input{
            root, fields,   edition,   Display::Rect{0, 0, 20000, 12000}, 0, 0,
            100,  printing, Position()};
        page.Paint(dc, input);
    }
};

TEST(BreachMarksTest, StandardAndBasicSheetsFrameTheClosingBankBalance) {
    MarksShown guard;
    for (const Edition edition : {Edition::Standard, Edition::Basic}) {
        SCOPED_TRACE(static_cast<int>(edition));
        auto root = Forecast(Database::NewZealand, edition);
        Overdraw(*root);
        SimpleDrawn drawn;
        drawn.Paint(*root, edition);
        const auto& marks = drawn.page.BreachMarks();
        ASSERT_EQ(marks.size(), 2u) << "the expected figures only";
        EXPECT_EQ(marks[0].month, kJun);
        EXPECT_EQ(marks[1].month, kJul);
        EXPECT_EQ(TextIn(drawn.dc, marks[0].cell), "(4,345.00)");
        // The marked cells lie on the Closing Bank Balance row.
        int row = -1;
        for (size_t r = 0; r < drawn.page.Rows().size(); ++r) {
            if (drawn.page.Rows()[r].caption == "Closing Bank Balance") row = static_cast<int>(r);
        }
        ASSERT_GE(row, 0);
        EXPECT_EQ(marks[0].cell.top, drawn.page.Rows()[static_cast<size_t>(row)].rect.top);
        EXPECT_EQ(FrameLines(drawn.dc), 2 * 8);
        EXPECT_EQ(drawn.page.ToolTipAt(marks[0].cell.left + 2, marks[0].cell.top + 2),
                  "Beyond the overdraft limit by 2,345.00");
        drawn.Paint(*root, edition, true);
        EXPECT_EQ(FrameLines(drawn.dc), 2 * 8) << "printing follows the screen";
        Display::ShowBreachMarks(false);
        drawn.Paint(*root, edition);
        EXPECT_EQ(FrameLines(drawn.dc), 0);
        EXPECT_EQ(drawn.page.ToolTipAt(marks.empty() ? 0 : 1, 1), "");
        EXPECT_TRUE(drawn.page.BreachMarks().empty());
        Display::ShowBreachMarks(true);
    }
}

TEST(BreachMarksTest, StatusLineNamesTheLowestBalanceAndTheFirstBreach) {
    auto root = Forecast();
    auto& bank = Bank(*root);
    bank.expectedOverdraftLimit.fill(200'000);
    const auto text = [&](bool brackets) {
        root->Calculate();
        return Display::BreachStatusText(Calc::BreachesOfCompany(root->GetCompany(0, 0, 0)),
                                         brackets, true);
    };
    EXPECT_EQ(text(true), "Never below the overdraft limit");
    bank.expectedAdjustments[kJun] = -200'000;  // touching the limit
    EXPECT_EQ(text(true), "Never below the overdraft limit");
    bank.expectedAdjustments[kJul] = -212'000;  // -4,120.00 from July
    bank.expectedAdjustments[kAug] = 212'000;
    EXPECT_EQ(text(true),
              "Lowest balance (4,120.00) in Jul 99; beyond the limit in 1 month, first in Jul 99");
    bank.expectedAdjustments[kAug] = 100'000;  // -3,120.00 from August on: 8 more months
    EXPECT_EQ(text(false),
              "Lowest balance -4,120.00 in Jul 99; beyond the limit in 9 months, first in Jul 99");
    root->AddYear(2001, 3, 12, 0);
    Year(*root, 0, 0, 1).GetItemAs<CBank>(Item::BankAC, 0).expectedAdjustments[kApr] = -100'001;
    EXPECT_EQ(text(true),
              "Lowest balance (4,120.01) in Apr 00; beyond the limit in 21 months, first in Jul 99")
        << "the second year's April is the lowest; its limit is 0";
    // A company without a bank says nothing.
    for (int y = 0; y < 2; ++y)
        Year(*root, 0, 0, y).Items(Item::BankAC).Remove(0);
    EXPECT_EQ(text(true), "");
}

}  // namespace

namespace {

// The consolidated company keeps no overdraft limit of its own: its balances are held against
// the limits of the companies it adds up, so a company within its limit marks no aggregate.
TEST(BreachMarksTest, AnAggregateIsHeldAgainstTheLimitsItAddsUp) {
    MarksShown guard;
    for (const Database::Money limit : {Database::Money{500000}, Database::Money{200000}}) {
        SCOPED_TRACE(limit);
        auto root = Forecast();
        auto& bank = Bank(*root);
        bank.expectedOverdraftLimit.fill(limit);
        bank.actualOverdraftLimit.fill(limit);
        bank.expectedAdjustments[kJun] = -434'500;
        Drawn company;
        company.Paint(*root);
        Drawn consolidated;
        consolidated.Paint(*root, Position(0, -1));
        ASSERT_EQ(consolidated.Cell("Closing Balance", "Jun 99", "Expected"), "(4,345.00)");
        EXPECT_EQ(company.page.BreachMarks().size(), limit == 500000 ? 0u : 10u);
        EXPECT_EQ(consolidated.page.BreachMarks().size(), company.page.BreachMarks().size());
    }
}

}  // namespace
