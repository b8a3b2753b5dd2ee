/*
 * Builds small forecasts in memory, paints them on a device that records each text with its cell,
 * colour and font, and checks what was recorded. Most tests go through Drawn: Paint asks the page
 * for a rebuild, recalculates the model and draws, while Repaint draws with the elements already
 * built, which is how removals after a build are tested. The SimplePage tests have no such helper,
 * so they call Calculate themselves before painting. The last tests exercise the layout tree, the
 * expand glyph, the title placement and the reuse of measured column widths directly. Amounts are
 * whole cents, and month arrays are indexed by calendar month, January being 0.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "../sheet/ForeignLocale.h"
#include "PageFixture.h"

using namespace pagetest;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

// Returns a reference into the model, so a test writes amounts straight through it. Nothing
// derived from them changes until the next Calculate, which Drawn runs before each paint. The
// position counts within one item type, so the first Income row and the first Expense row are both
// position 0.
Item::CItem& Row(CPERT& root, int type, int position, int year = 0) {
    return Year(root, 0, 0, year).GetItemAs<Item::CItem>(type, position);
}

void Fill(Item::Months<Display::Money>& months, Display::Money value) {
    months.fill(value);
}

}  // namespace

// ElementsAreArray compares the whole list in order, so an extra, missing or moved row fails the
// test. RowCaptions picks the left-aligned texts that start exactly at the description column,
// which keeps amounts and column headings out. One loan adds rows in five places: interest,
// capital receipts, capital payments, its own block and the loans total.
TEST(AdvancedPageTest, SectionsRowsAndTotalsInSheetOrder) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    root->AddItem("Stock", Item::DirectCost);
    root->AddItem("Rent", Item::Expense);
    root->AddItem("Truck loan", Item::Loan);
    Drawn d;
    d.Paint(*root);
    EXPECT_THAT(d.RowCaptions(), ElementsAreArray<std::string>({"INCOME",
                                                                "Sales",
                                                                "Total Income",
                                                                "DIRECT COSTS",
                                                                "Stock",
                                                                "Total Direct Costs",
                                                                "GROSS SURPLUS",
                                                                "EXPENSES",
                                                                "Rent",
                                                                "Total Expenses",
                                                                "NET SURPLUS BEFORE INTEREST",
                                                                "INTEREST",
                                                                "O/D Interest Bank A/C",
                                                                "Interest Truck loan",
                                                                "Total Interest",
                                                                "NET SURPLUS BEFORE OTHER INCOME",
                                                                "OTHER INCOME",
                                                                "CR Interest Bank A/C",
                                                                "Total Other Income",
                                                                "NET SURPLUS",
                                                                "CAPITAL RECEIPTS",
                                                                "Advance Truck loan",
                                                                "Total Capital Receipts",
                                                                "CAPITAL PAYMENTS",
                                                                "Principal Truck loan",
                                                                "Total Capital Payments",
                                                                "NET MOVEMENT BEFORE GST",
                                                                "GST",
                                                                "on Sales",
                                                                "on Expenses",
                                                                "Payments",
                                                                "Refunds",
                                                                "Adjustments",
                                                                "Total GST",
                                                                "NET CASH MOVEMENT",
                                                                "  Bank A/C",
                                                                "Opening Balance",
                                                                "Net Movement",
                                                                "Adjustments",
                                                                "Closing Balance",
                                                                "O/D Limit",
                                                                "LOANS",
                                                                "  Truck loan",
                                                                "  Opening Balance",
                                                                "  Advances",
                                                                "  Interest",
                                                                "  Payments",
                                                                "  Adjustments",
                                                                "  Total Truck loan",
                                                                "Total Loans"}));
}

TEST(AdvancedPageTest, ColumnsRunFromTheStartMonthWithTheCalendarYear) {
    auto root = Forecast();
    Drawn d;
    d.Paint(*root);
    std::vector<std::string> headings;
    for (const auto& t : d.dc.Texts()) {
        // Month headings are recognised by shape alone: six characters with a space at index 3, as
        // in "Apr 99". A caption of that same shape would be collected too and break the exact
        // comparison below, so take care when adding items to this forecast.
        if (t.text.size() == 6 && t.text[3] == ' ') headings.push_back(t.text);
    }
    EXPECT_THAT(headings, ElementsAre("Apr 99", "May 99", "Jun 99", "Jul 99", "Aug 99", "Sep 99",
                                      "Oct 99", "Nov 99", "Dec 99", "Jan 00", "Feb 00", "Mar 00"));
    EXPECT_TRUE(d.Has("Description"));
    EXPECT_TRUE(d.Has("GST"));     // the tax column
    EXPECT_FALSE(d.Has("Notes"));  // no notes in the year
    EXPECT_TRUE(d.Has("Total"));
    EXPECT_TRUE(d.Has("Percentage"));
}

TEST(AdvancedPageTest, AmountsLandInTheirCellsWithTheYearsFormat) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    root->AddItem("Refund", Item::Income);
    auto& sales = Row(*root, Item::Income, 0);
    // Index 3 is April because the array runs from January, even though April is the first column
    // of this year. A column position has to go through CalendarMonth before it can be used as an
    // index here.
    sales.expected[3] = 100'000;  // April
    sales.actual[3] = 123'456;
    sales.expected[4] = -1'234'567;  // May
    Drawn d;
    d.Paint(*root);
    // Cell finds the row by its caption and the column by the kind heading within the month's
    // span, then returns the right-aligned text lying inside both. The trailing space is part of
    // the expected text: a positive amount ends with a space where a negative one ends with its
    // bracket.
    EXPECT_EQ(d.Cell("Sales", "Apr 99", "Expected"), "1,000.00 ");
    EXPECT_EQ(d.Cell("Sales", "Apr 99", "Actual"), "1,234.56 ");
    // The variance is actual minus expected: 1,234.56 - 1,000.00 = 234.56.
    EXPECT_EQ(d.Cell("Sales", "Apr 99", "Variance"), "234.56 ");
    EXPECT_EQ(d.Cell("Sales", "May 99", "Expected"), "(12,345.67)");
    EXPECT_EQ(d.Cell("Sales", "Jun 99", "Expected"), "-  ");
    EXPECT_EQ(d.Cell("Total Income", "Apr 99", "Expected"), "1,000.00 ");
    // The year total adds April and May, the only months with an expected amount: 1,000.00 -
    // 12,345.67 = -11,345.67, shown in brackets. The second income row holds no amounts and adds
    // nothing.
    EXPECT_EQ(d.Cell("Total Income", "Total", "Expected"), "(11,345.67)");

    // Brackets and cents off: minus sign, whole units.
    auto& display = Year(*root).display;
    // These settings belong to the year, not to the page, so the next paint picks them up. With
    // cents off the amount is rounded rather than cut: -12,345.67 becomes -12,346. With brackets
    // off the trailing space goes as well, but a zero keeps its dash and two spaces.
    display.brackets = false;
    display.cents = false;
    d.Paint(*root);
    EXPECT_EQ(d.Cell("Sales", "May 99", "Expected"), "-12,346");
    EXPECT_EQ(d.Cell("Sales", "Jun 99", "Expected"), "-  ");
}

// Each month brings 5,000.00 of sales less 2,000.00 of stock, a gross surplus of 3,000.00, and
// rent leaves 2,000.00. Over twelve months the gross surplus is 36,000.00. The bank opens at
// 10,000.00, closes the first month at 12,000.00 and the last at 10,000.00 + 12 * 2,000.00 =
// 34,000.00.
TEST(AdvancedPageTest, DerivedLinesAndBalancesFollowTheTotalChain) {
    auto root = Forecast(Database::Blank);
    root->AddItem("Sales", Item::Income);
    root->AddItem("Stock", Item::DirectCost);
    root->AddItem("Rent", Item::Expense);
    Fill(Row(*root, Item::Income, 0).expected, 500'000);
    Fill(Row(*root, Item::DirectCost, 0).expected, 200'000);
    Fill(Row(*root, Item::Expense, 0).expected, 100'000);
    Year(*root).GetItemAs<Item::CBank>(Item::BankAC, 0).openingExpected = 1'000'000;
    Drawn d;
    d.Paint(*root);
    const auto& year = Year(*root);
    // The headings are worked out from the year itself, so the test does not depend on which month
    // this region's year starts in.
    const std::string first = Display::MonthHeading(year.CalendarMonth(0), year.CalendarYear(0));
    const std::string second = Display::MonthHeading(year.CalendarMonth(1), year.CalendarYear(1));
    EXPECT_EQ(d.Cell("GROSS SURPLUS", first, "Expected"), "3,000.00 ");
    EXPECT_EQ(d.Cell("NET SURPLUS BEFORE INTEREST", first, "Expected"), "2,000.00 ");
    EXPECT_EQ(d.Cell("GROSS SURPLUS", "Total", "Expected"), "36,000.00 ");
    // The bank carries each month's movement into the next month's opening balance.
    EXPECT_EQ(d.Cell("Opening Balance", first, "Expected"), "10,000.00 ");
    EXPECT_EQ(d.Cell("Closing Balance", first, "Expected"), "12,000.00 ");
    EXPECT_EQ(d.Cell("Opening Balance", second, "Expected"), "12,000.00 ");
    // The closing total shows the last month, the opening total the first.
    EXPECT_EQ(d.Cell("Opening Balance", "Total", "Expected"), "10,000.00 ");
    EXPECT_EQ(d.Cell("Closing Balance", "Total", "Expected"), "34,000.00 ");
    // The sheet's chain agrees with the calculation.
    const auto& closing = year.GetItemAs<Item::CItem>(Item::Total, 15);
    // Row 15 of the Total items holds the calculated closing balance. The last column is the
    // twelfth month of the year, not necessarily December, hence CalendarMonth(11) as the index.
    // The value is in cents, so 3,400,000 matches the 34,000.00 drawn above.
    EXPECT_EQ(closing.expected[static_cast<size_t>(year.CalendarMonth(11))], 3'400'000);
}

TEST(AdvancedPageTest, HiddenMonthsWithoutIncludeHiddenLeaveTotalsAndCarryTheBalance) {
    auto root = Forecast(Database::Blank);
    root->AddItem("Sales", Item::Income);
    Fill(Row(*root, Item::Income, 0).expected, 100'000);
    auto& year = Year(*root);
    year.GetItemAs<Item::CBank>(Item::BankAC, 0).openingExpected = 0;
    // The second and the last month hidden.
    year.display.expectedShown[static_cast<size_t>(year.CalendarMonth(1))] = false;
    // The flags are indexed by calendar month, so the column positions 1 and 11 are converted
    // first. Hiding the last column matters as much as hiding one in the middle: the closing total
    // is taken from that month, and the test shows that it still carries the balance when the
    // month is not drawn.
    year.display.expectedShown[static_cast<size_t>(year.CalendarMonth(11))] = false;
    Drawn d;
    d.Paint(*root);
    // Counted while include-hidden is set.
    EXPECT_EQ(d.Cell("Total Income", "Total", "Expected"), "12,000.00 ");
    year.display.includeHiddenColumns = false;
    d.Paint(*root);
    // Twelve months of 1,000.00 give 12,000.00; without the two hidden months the total is
    // 10,000.00. The bank follows the same rule, so its closing total is also 10,000.00 from an
    // opening balance of zero.
    EXPECT_EQ(d.Cell("Total Income", "Total", "Expected"), "10,000.00 ");
    // A hidden month moves nothing: the third month opens with the first month's closing, and
    // the closing total (the last month, hidden) carries the balance it opened with.
    const std::string third = Display::MonthHeading(year.CalendarMonth(2), year.CalendarYear(2));
    EXPECT_EQ(d.Cell("Opening Balance", third, "Expected"), "1,000.00 ");
    EXPECT_EQ(d.Cell("Closing Balance", "Total", "Expected"), "10,000.00 ");
}

TEST(AdvancedPageTest, PercentagesOfIncomeAndABlankForAZeroBase) {
    auto root = Forecast(Database::Blank);
    root->AddItem("Sales", Item::Income);
    root->AddItem("Rent", Item::Expense);
    Fill(Row(*root, Item::Income, 0).expected, 80'000);
    Fill(Row(*root, Item::Expense, 0).expected, 10'000);
    Drawn d;
    d.Paint(*root);
    // Rent of 100.00 against income of 800.00 is 12.50 percent in each month and over the year.
    // Total Income is the base, so its own percentage is 100.00.
    EXPECT_EQ(d.Cell("Rent", "Percentage", "Expected"), "12.50 ");
    EXPECT_EQ(d.Cell("Total Income", "Percentage", "Expected"), "100.00 ");
    // No actual income: the actual percentage is left blank, the variance counts it as zero.
    EXPECT_EQ(d.Cell("Rent", "Percentage", "Actual"), "<none>");
    // The variance is actual minus expected here too, with the blank actual taken as zero: 0 -
    // 12.50 gives (12.50).
    EXPECT_EQ(d.Cell("Rent", "Percentage", "Variance"), "(12.50)");
}

// The checks rely on the Blank region having no tax and on the forecast holding a single income
// row. A section without rows loses its heading, and a derived line left on its automatic setting
// can vanish with the sections around it. SetCaptionOption overrides that per line: option 1
// forces the line, option 2 suppresses it.
TEST(AdvancedPageTest, EmptySectionsAndAutomaticDerivedLinesAreLeftOut) {
    auto root = Forecast(Database::Blank);
    root->AddItem("Sales", Item::Income);
    Drawn d;
    d.Paint(*root);
    const auto rows = d.RowCaptions();
    EXPECT_THAT(rows, Not(Contains("DIRECT COSTS")));
    EXPECT_THAT(rows, Not(Contains("EXPENSES")));
    EXPECT_THAT(rows, Not(Contains("GROSS SURPLUS")));
    EXPECT_THAT(rows, Not(Contains("INVESTMENTS")));
    EXPECT_THAT(rows, Not(Contains("NOTES")));
    // Shown always, whatever the sections around it.
    Year(*root).SetCaptionOption(0, 1);
    d.Paint(*root);
    EXPECT_THAT(d.RowCaptions(), Contains("GROSS SURPLUS"));
    // Never shown.
    Year(*root).SetCaptionOption(5, 2);
    d.Paint(*root);
    EXPECT_THAT(d.RowCaptions(), Not(Contains("NET CASH MOVEMENT")));
    // No tax: no header text and no tax section.
    EXPECT_FALSE(d.Has("Figures are  Exclusive"));
    // The loop looks for the common start of the header text, so a tax header with any other
    // wording after it would be caught as well.
    for (const auto& t : d.Texts())
        EXPECT_EQ(t.find("Figures are"), std::string::npos) << t;
}

// The tax names are read from the year and the expected captions are put together from them, so
// the test checks the pattern and not the names. The joint caption joins both names with a slash,
// while the captions of a single tax are indented by two spaces.
TEST(AdvancedPageTest, TwoTaxesEachWithItsTotalAndAJointOne) {
    auto root = Forecast(Database::Ontario);
    root->AddItem("Sales", Item::Income);
    Drawn d;
    d.Paint(*root);
    const auto rows = d.RowCaptions();
    const auto& year = Year(*root);
    ASSERT_EQ(year.GetItemCount(Item::Tax), 2);
    const std::string a = year.GetItem(Item::Tax, 0).GetName();
    const std::string b = year.GetItem(Item::Tax, 1).GetName();
    EXPECT_THAT(rows, Contains(a + "/" + b));
    EXPECT_THAT(rows, Contains("  " + a));
    EXPECT_THAT(rows, Contains("  Total " + a));
    EXPECT_THAT(rows, Contains("  Total " + b));
    EXPECT_THAT(rows, Contains("Total " + a + "/" + b));
    EXPECT_THAT(rows, Contains("NET MOVEMENT BEFORE " + a + "/" + b));
    EXPECT_TRUE(d.Has("Figures are " + a + "/" + b + " Exclusive"));
}

// The collapsed state hides the rows but not their amounts: 10.00 and 20.00 a month make 30.00,
// and twelve months make the 360.00 of the total.
TEST(AdvancedPageTest, CollapsedSectionKeepsItsTotal) {
    auto root = Forecast(Database::Blank);
    root->AddItem("Sales", Item::Income);
    root->AddItem("Fees", Item::Income);
    Fill(Row(*root, Item::Income, 0).expected, 1'000);
    Fill(Row(*root, Item::Income, 1).expected, 2'000);
    Year(*root).SetSectionExpandState(Item::Income, 0);
    Drawn d;
    d.Paint(*root);
    const auto rows = d.RowCaptions();
    EXPECT_THAT(rows, Contains("INCOME"));
    EXPECT_THAT(rows, Not(Contains("Sales")));
    EXPECT_EQ(d.Cell("Total Income", "Total", "Expected"), "360.00 ");
    // Printing with every section expanded overrides the stored state.
    d.dc.Clear();
    d.page.RequestRebuild();
    // The input is written out because Drawn passes 0 for the last of these members, and here it
    // has to be 2, the setting that expands every section. The device is cleared and a rebuild
    // requested by hand, as Drawn::Paint would do; no recalculation is needed because no amount
    // has changed since the paint above.
    const Display::AdvancedPage::Input input{*root,
                                             d.fields,
                                             Display::Rect{0, 0, 20000, 12000},
                                             0,
                                             0,
                                             100,
                                             true,
                                             Position(),
                                             EntityAddress(),
                                             EntityAddress(),
                                             false,
                                             2};
    d.page.Paint(d.dc, input);
    EXPECT_THAT(d.RowCaptions(), Contains("Sales"));
}

// Index -1 addresses the combined scenario and the consolidated company; real ones count from 0.
// The expected texts also fix the number format: a scenario weight reads "3", a company weight has
// two decimals, as in "2.50".
TEST(AdvancedPageTest, TabsCarryWeightsExceptTheCombinedAndConsolidatedOnes) {
    auto root = Forecast();
    root->AddScenario("High", 3, 0);
    root->AddCompany("Branch", 2.5, 0);
    // As the document does when a second scenario or company is added.
    root->SetScenarioHidden(-1, false);
    root->SetCompanyHidden(-1, false);
    Drawn d;
    d.Paint(*root);
    EXPECT_TRUE(d.Has("Scenario 1 (Wt = 1)"));
    EXPECT_TRUE(d.Has("High (Wt = 3)"));
    EXPECT_TRUE(d.Has("Branch (Wt = 2.50)"));
    EXPECT_TRUE(d.Has("Company 1 (Wt = 1.00)"));
    // The combined scenario and the consolidated company show their bare names.
    EXPECT_NE(d.Find(root->GetView(0).GetScenario(-1).GetName(), 0), nullptr);
    // The second argument asks for the second text with this name, so the name has to be on the
    // page at least twice. If the combined scenario has the same name, its tab alone is not enough
    // to satisfy the check.
    EXPECT_NE(d.Find(root->GetCompany(0, 0, -1).GetName(), 1), nullptr);
    for (const auto& t : d.Texts())
        EXPECT_EQ(t.find("Consolidated (Wt"), std::string::npos);
    // In the combined scenario no company shows a weight.
    d.Paint(*root, Position(-1, 0));
    EXPECT_TRUE(d.Has("Branch"));
    EXPECT_FALSE(d.Has("Branch (Wt = 2.50)"));
    // One view (hidden by the model): no view strip.
    for (const auto& t : d.dc.Texts())
        EXPECT_NE(t.font.escapement, 900) << t.text;
}

// The page still holds an element for the second income row when that row is removed, and it must
// cope with an address that no longer resolves. The last row is removed, so "Sales" keeps its
// position and its element stays valid.
TEST(AdvancedPageTest, AnEntityDeletedAfterTheBuildDrawsNothing) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    root->AddItem("Fees", Item::Income);
    Drawn d;
    d.Paint(*root);
    EXPECT_THAT(d.RowCaptions(), Contains("Fees"));
    root->RemoveItem(Item::Income, 1);
    root->Calculate();
    d.dc.Clear();
    const Display::AdvancedPage::Input input{*root,
                                             d.fields,
                                             Display::Rect{0, 0, 20000, 12000},
                                             0,
                                             0,
                                             100,
                                             false,
                                             Position(),
                                             EntityAddress(),
                                             EntityAddress(),
                                             false,
                                             0};
    d.page.Paint(d.dc, input);  // no rebuild
    EXPECT_THAT(d.RowCaptions(), Contains("Sales"));
    EXPECT_THAT(d.RowCaptions(), Not(Contains("Fees")));
}

// Tabs, item headings, lines and notes built before their entity was removed draw nothing (and
// raise nothing) until the next rebuild; the rest of the page is drawn as before.
TEST(AdvancedPageTest, ElementsWhoseEntityWasRemovedAfterTheBuildDrawNothing) {
    // One removal per case. The texts in gone must be on the page before the removal and absent
    // after it; kept is a text from elsewhere on the page, so an empty page cannot pass.
    struct Case {
        const char* entity;
        std::function<void(CPERT&)> remove;
        std::vector<std::string> gone;
        std::string kept;
    };
    // The loan case covers each kind of element built for a loan: the block heading, the lines in
    // the interest and capital sections, and a line of the block. "  Opening Balance" with its two
    // leading spaces is the loan's line; the bank's caption has none, so the bank row staying on
    // the sheet does not disturb the check.
    const std::vector<Case> cases = {
        {"scenario",
         [](CPERT& r) { r.RemoveScenario(1); },
         {"High (Wt = 3)"},
         "Scenario 1 (Wt = 1)"},
        {"company",
         [](CPERT& r) { r.RemoveCompany(1); },
         {"Branch (Wt = 2.50)"},
         "Company 1 (Wt = 1.00)"},
        {"year", [](CPERT& r) { r.RemoveYear(1); }, {"2001"}, "2000"},
        {"graph", [](CPERT& r) { r.RemoveGraph(0); }, {"Cash flow"}, "2000"},
        {"loan",
         [](CPERT& r) { r.RemoveItem(Item::Loan, 0); },
         {"  Truck loan", "Interest Truck loan", "Principal Truck loan", "  Opening Balance"},
         "Sales"},
        {"note", [](CPERT& r) { r.RemoveItem(Item::Note, 0); }, {"Winter", "cold"}, "Sales"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entity);
        // Each case starts from a fresh forecast holding every kind of entity, because a removal
        // changes the model for good.
        auto root = Forecast();
        root->AddScenario("High", 3, 0);
        root->AddCompany("Branch", 2.5, 0);
        root->SetScenarioHidden(-1, false);
        root->SetCompanyHidden(-1, false);
        root->AddYear(2001, 3, 12, 0);
        root->AddGraph("Cash flow", -1);
        root->AddItem("Sales", Item::Income);
        root->AddItem("Truck loan", Item::Loan);
        root->AddItem("Winter", Item::Note);
        root->EditNote(0, "cold");
        Drawn d;
        d.Paint(*root);
        // Checking the texts first gives the later absence its meaning: a misspelt caption would
        // otherwise count as successfully gone.
        for (const auto& text : c.gone)
            ASSERT_TRUE(d.Has(text)) << text;
        c.remove(*root);
        // Repaint and not Paint, since Paint would request a rebuild and the stale elements under
        // test would be replaced before drawing.
        EXPECT_NO_THROW(d.Repaint(*root));
        for (const auto& text : c.gone)
            EXPECT_FALSE(d.Has(text)) << text;
        EXPECT_TRUE(d.Has(c.kept));
        EXPECT_TRUE(d.Has("Figures are GST Exclusive"));
    }
}

// The last part of the address selects graph 2 and the year is left unset, so the year tab is grey
// and the title path ends with the graph's name. Graph indexes count hidden graphs: "Sales chart"
// stays number 2 although "Old" before it is hidden and gets no tab.
TEST(AdvancedPageTest, GraphTabsFollowTheYearTabsAndMarkTheCurrentGraph) {
    auto root = Forecast();
    root->AddGraph("Cash flow", -1);
    root->AddGraph("Old", -1);
    root->AddGraph("Sales chart", -1);
    root->SetGraphHidden(1, true);
    Drawn d;
    d.Paint(*root, EntityAddress(0, 0, 0, kNo, kNo, kNo, 2));
    const auto* year = d.Find("2000");
    const auto* first = d.Find("Cash flow");
    const auto* current = d.Find("Sales chart");
    ASSERT_NE(year, nullptr);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(d.Has("Old"));
    // One strip: the graphs after the years, on the same line.
    EXPECT_EQ(first->cell.top, year->cell.top);
    EXPECT_GT(first->cell.left, year->cell.right);
    EXPECT_GT(current->cell.left, first->cell.right);
    EXPECT_EQ(current->colour, Display::Colours::kRed);
    EXPECT_EQ(first->colour, Display::Colours::kGreyText);
    EXPECT_EQ(year->colour, Display::Colours::kGreyText);
    EXPECT_TRUE(d.Has("Scenario 1 > Company 1 > Sales chart"));
}

// The position passed in still names year 1 after that year is gone. The path keeps the scenario
// and company and ends with an empty last part, so the trailing separator belongs to the expected
// text. Year 0 must not be drawn in its place, which is why "Sales", a row of both years, has to
// disappear.
TEST(AdvancedPageTest, APositionWhoseYearWasRemovedKeepsThePathThatResolvesAndDrawsNoSheet) {
    auto root = Forecast();
    root->AddYear(2001, 3, 12, 0);
    root->AddItem("Sales", Item::Income);
    Drawn d;
    d.Paint(*root, Position(0, 0, 1));
    ASSERT_TRUE(d.Has("Scenario 1 > Company 1 > 2001"));
    ASSERT_THAT(d.RowCaptions(), Contains("Sales"));
    root->RemoveYear(1);
    EXPECT_NO_THROW(d.Repaint(*root, Position(0, 0, 1)));
    EXPECT_TRUE(d.Has("Scenario 1 > Company 1 > "));
    EXPECT_TRUE(d.Has("2000"));  // the year tab that remains
    EXPECT_FALSE(d.Has("2001"));
    EXPECT_FALSE(d.Has("Sales"));
    EXPECT_FALSE(d.Has("Description"));
}

// Under a German process locale the header's time still reads in English.
TEST(AdvancedPageTest, TheHeadersTimeIsEnglishUnderAnyLocale) {
    test::GermanLocale german;
    // Without a German locale the test would pass and prove nothing, so it is reported as skipped
    // instead.
    if (!german.Ready()) GTEST_SKIP() << "no German locale could be built here";
    auto root = Forecast();
    Drawn d;
    d.fields.lastModified = test::kSaturdayMorning;
    d.Paint(*root);
    const auto* time = d.Find(test::kSaturdayMorningText);
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->align, Display::Align::Right);
}

TEST(AdvancedPageTest, PageHeaderShowsTaxModePathAndTime) {
    auto root = Forecast();
    Drawn d;
    d.fields.lastModified = 0;
    d.Paint(*root);
    EXPECT_TRUE(d.Has("Figures are GST Exclusive"));
    bool time = false;
    // Only the start of the text is compared, so the test does not depend on how the time value 0
    // is written out.
    for (const auto& t : d.dc.Texts())
        time = time || t.text.rfind("Last Modified: ", 0) == 0;
    EXPECT_TRUE(time);
    const auto* title = d.Find("Scenario 1 > Company 1 > 2000");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font.weight, 900);
    EXPECT_EQ(title->colour, Display::Rgb(0, 0, 200));
}

// The sheet runs from January whatever month the year starts in, and shows expected amounts only.
// The two January amounts differ so that they can be told apart: 150,000 cents must appear as
// "1,500.00 " and the actual 999,999 cents must not appear as "9,999.99 ".
TEST(SimplePageTest, StandardSheetShowsCalendarMonthsAndExpectedAmounts) {
    auto root = Forecast(Database::NewZealand, Database::Edition::Standard);
    root->AddItem("Sales", Item::Income);
    auto& sales = Row(*root, Item::Income, 0);
    sales.expected[0] = 150'000;  // January
    sales.actual[0] = 999'999;
    root->Calculate();
    RecordingDeviceContext dc;
    Persistence::DocumentFields fields;
    Display::SimplePage page;
    page.Paint(dc, {*root, fields, Database::Edition::Standard, Display::Rect{0, 0, 20000, 12000},
                    0, 0, 100, false, Position()});
    std::vector<std::string> texts;
    for (const auto& t : dc.Texts())
        texts.push_back(t.text);
    EXPECT_THAT(texts, Contains("Figures are GST EXCLUSIVE"));
    EXPECT_THAT(texts, Contains("Jan"));
    EXPECT_THAT(texts, Contains("Dec"));
    EXPECT_THAT(texts, Contains("%"));
    EXPECT_THAT(texts, Contains("1,500.00 "));
    EXPECT_THAT(texts, Not(Contains("9,999.99 ")));
    EXPECT_THAT(texts, Contains("Closing Bank Balance"));
    EXPECT_THAT(texts, Contains("2000"));  // the year tab
    EXPECT_THAT(texts, Contains("Graphs"));
    EXPECT_THAT(texts, Not(Contains("OTHER INCOME")));
    // The headings are red on white.
    for (const auto& t : dc.Texts()) {
        // This check does nothing if "Jan" is never drawn; the Contains check above rules that
        // out.
        if (t.text == "Jan") {
            EXPECT_EQ(t.colour, Display::Rgb(200, 0, 0));
        }
    }
    // Without the percentage column there is no "%" heading.
    root->SetPercentageColumn(0);
    dc.Clear();
    // The same page object paints again with no rebuild request in between, so it has to notice
    // the changed column setting by itself.
    page.Paint(dc, {*root, fields, Database::Edition::Standard, Display::Rect{0, 0, 20000, 12000},
                    0, 0, 100, false, Position()});
    for (const auto& t : dc.Texts())
        EXPECT_NE(t.text, "%");
}

// The position names company 1 before and after its removal. The tabs drawn for the selected
// company's years go with it, so "2000" disappears although company 0 has a year of that name,
// while the company strip still shows what remains.
TEST(SimplePageTest, APositionWhoseCompanyWasRemovedDrawsTheTabsThatExistAndNoSheet) {
    auto root = Forecast(Database::NewZealand, Database::Edition::Standard);
    root->AddCompany("Branch", 2.5, 0);
    root->AddItem("Sales", Item::Income);
    Persistence::DocumentFields fields;
    Display::SimplePage page;
    // Both paints share one page, so anything it keeps between paints meets the changed model. The
    // device is new on each call, so texts from the first paint cannot leak into the second list.
    const auto paint = [&] {
        root->Calculate();
        RecordingDeviceContext dc;
        page.Paint(dc, {*root, fields, Database::Edition::Standard,
                        Display::Rect{0, 0, 20000, 12000}, 0, 0, 100, false, Position(0, 1, 0)});
        std::vector<std::string> texts;
        for (const auto& t : dc.Texts())
            texts.push_back(t.text);
        return texts;
    };
    ASSERT_THAT(paint(),
                IsSupersetOf<std::string>({"Scenario 1 > Branch > 2000", "Description", "Sales"}));
    root->RemoveCompany(1);
    std::vector<std::string> texts;
    EXPECT_NO_THROW(texts = paint());
    EXPECT_THAT(texts, Contains("Company 1"));  // the company tab that remains
    EXPECT_THAT(texts, Contains("Figures are GST EXCLUSIVE"));
    for (const std::string gone :
         {"Branch", "Scenario 1 > Branch > 2000", "2000", "Description", "Sales"})
        EXPECT_THAT(texts, Not(Contains(gone)));
}

// The Basic sheet has captions of its own: the loan lines are indented by three spaces, where the
// Advanced sheet uses two. The leading spaces are part of the text and the comparison is exact.
TEST(SimplePageTest, BasicSheetNamesAndNoTax) {
    auto root = Forecast(Database::Blank, Database::Edition::Basic);
    root->AddItem("Truck loan", Item::Loan);
    root->Calculate();
    RecordingDeviceContext dc;
    Persistence::DocumentFields fields;
    Display::SimplePage page;
    page.Paint(dc, {*root, fields, Database::Edition::Basic, Display::Rect{0, 0, 20000, 12000}, 0,
                    0, 100, false, Position()});
    std::vector<std::string> texts;
    for (const auto& t : dc.Texts())
        texts.push_back(t.text);
    EXPECT_THAT(texts, Contains("No Tax"));
    EXPECT_THAT(texts, Contains("Adjustment"));
    EXPECT_THAT(texts, Contains("   Advance"));
    EXPECT_THAT(texts, Contains("   Closing Balance"));
    // No scenario or company strip in the Basic edition.
    EXPECT_THAT(texts, Not(Contains("Scenario 1 (Wt = 1)")));
    EXPECT_THAT(texts, Not(Contains("Company 1")));
}

// The sheet's total chain and the calculation agree on every derived line, in both tax modes.
TEST(AdvancedPageTest, ChainAgreesWithTheCalculationInBothTaxModes) {
    // Two separate calculations are compared: the sheet adds up its own sections while it draws,
    // and Calculate fills the Total items. A change to the tax handling on one side only shows up
    // here, with the mode named in the failure message.
    for (const int mode : {1, 0}) {
        auto root = Forecast();
        root->AddItem("Sales", Item::Income);
        root->AddItem("Rent", Item::Expense);
        root->AddItem("Van", Item::CapitalExpense);
        root->AddItem("Truck loan", Item::Loan);
        root->EditItem(Item::Income, 0, "", 0, 1, -1);
        root->EditItem(Item::Expense, 0, "", 0, 1, -1);
        root->SetTaxMode(mode);
        auto& year = Year(*root);
        Fill(Row(*root, Item::Income, 0).expected, 1'150'000);
        Fill(Row(*root, Item::Expense, 0).expected, 230'000);
        Row(*root, Item::CapitalExpense, 0).expected[6] = 500'000;
        auto& loan = year.GetItemAs<Item::CLoan>(Item::Loan, 0);
        loan.openingExpected = 1'000'000;
        loan.expectedRate.fill(1000);
        loan.expectedPayments.fill(50'000);
        Drawn d;
        d.Paint(*root);
        // Adds the twelve months of one calculated Total row and formats the sum as the sheet
        // does, so that texts can be compared. This suits movements, such as rows 12 to 14.
        // Balances must not be added up over the year, so rows 15 and 17 below are read from the
        // last month alone.
        const auto sum = [&](int captionRow) {
            Display::Money total = 0;
            for (const auto v : year.GetItemAs<Item::CItem>(Item::Total, captionRow).expected)
                total += v;
            return Database::FormatAmount(total, true, true);
        };
        SCOPED_TRACE(mode);
        EXPECT_EQ(d.Cell("Total GST", "Total", "Expected"), sum(13));
        EXPECT_EQ(d.Cell("NET MOVEMENT BEFORE GST", "Total", "Expected"), sum(12));
        EXPECT_EQ(d.Cell("NET CASH MOVEMENT", "Total", "Expected"), sum(14));
        EXPECT_EQ(d.Cell("Net Movement", "Total", "Expected"), sum(14));
        const auto last = static_cast<size_t>(year.CalendarMonth(11));
        EXPECT_EQ(d.Cell("Closing Balance", "Total", "Expected"),
                  Database::FormatAmount(
                      year.GetItemAs<Item::CItem>(Item::Total, 15).expected[last], true, true));
        EXPECT_EQ(d.Cell("Total Loans", "Total", "Expected"),
                  Database::FormatAmount(
                      year.GetItemAs<Item::CItem>(Item::Total, 17).expected[last], true, true));
    }
}

// A marker element that records the order in which a walk meets it.
namespace {
class Marker final : public Display::CLayout {
  public:
    // The marker keeps a reference to the vector and not a copy, so the vector has to outlive the
    // tree holding the marker. The test below declares it before the tree for that reason: locals
    // are destroyed in reverse order.
    Marker(std::vector<int>& seen, int id) : seen_(seen), id_(id) {}
    void Layout(Display::LayoutContext&) override { seen_.push_back(id_); }
    int Id() const { return id_; }

  private:
    std::vector<int>& seen_;
    int id_;
};
}  // namespace

TEST(LayoutTreeTest, PreOrderVisitsANodeThenItsChildrenThenItsNextSibling) {
    std::vector<int> seen;
    Display::LayoutTree tree;
    // The nodes are added in the order 1, 2, 4, 3, 5, which differs from the expected walk, so a
    // tree that merely remembered the order of insertion would fail. The tree takes ownership of
    // the nodes; the returned pointers only serve to name a parent or a sibling in later calls.
    auto* a = tree.Append(std::make_unique<Marker>(seen, 1));
    tree.AddChild(a, std::make_unique<Marker>(seen, 2));
    auto* c = tree.AddChild(a, std::make_unique<Marker>(seen, 4));
    tree.InsertBefore(c, std::make_unique<Marker>(seen, 3));
    tree.Append(std::make_unique<Marker>(seen, 5));
    std::vector<int> order;
    // The static_cast is valid only because every node put into this tree is a Marker.
    tree.ForEach([&](Display::CLayout& e) { order.push_back(static_cast<Marker&>(e).Id()); });
    EXPECT_THAT(order, ElementsAre(1, 2, 3, 4, 5));
}

// The box works on the caller's variable through a pointer, so assignments to state take effect at
// once and Toggle writes back into it. States 0 to 3 are buttons and toggle within their pair, 1
// to 0 and 2 to 3; states 5 and 6 are connectors, which neither react to a hit nor change.
TEST(ExpandBoxTest, GlyphStatesToggleHitAndStayOffThePrinter) {
    std::int32_t state = 1;
    Display::ExpandBox box{Display::Rect{0, 0, 20, 20}, Display::Rect{0, 0, 100, 100}, &state};
    EXPECT_TRUE(box.Hit(10, 10));
    EXPECT_FALSE(box.Hit(30, 10));
    EXPECT_TRUE(box.Toggle());
    EXPECT_EQ(state, 0);
    state = 2;
    EXPECT_TRUE(box.Toggle());
    EXPECT_EQ(state, 3);
    // Outside the clip (scrolled away) there is nothing to hit.
    box.clip = Display::Rect{0, 50, 100, 100};
    EXPECT_FALSE(box.Hit(10, 10));
    box.clip = Display::Rect{0, 0, 100, 100};
    // Connectors are not buttons.
    state = 5;
    EXPECT_FALSE(box.Hit(10, 10));
    EXPECT_FALSE(box.Toggle());
    // The plus and minus squares are screen affordances; connectors print.
    RecordingDeviceContext printer(true);
    // The printer is not cleared between the two draws. That works because the first one must
    // leave no fill at all, so any fill found afterwards comes from the connector.
    state = 0;
    box.Draw(printer);
    EXPECT_TRUE(printer.Fills().empty());
    state = 6;
    box.Draw(printer);
    EXPECT_FALSE(printer.Fills().empty());
    RecordingDeviceContext screen;
    state = 0;
    box.Draw(screen);
    EXPECT_FALSE(screen.Fills().empty());
}

TEST(PageHeaderTest, TitleIsCentredUnlessItWouldCoverTheSideTexts) {
    const Display::Rect band{0, 0, 1000, 20};
    // A centred title of 500 covers 250 to 750, inside the 210 to 790 left between the side texts
    // and their gaps of 10, so it keeps the whole band.
    EXPECT_EQ(Display::TitleCell(band, 200, 200, 500, 10), band);
    // At 600 wide the title would cover 200 to 800 and run into both gaps, so the cell shrinks to
    // 210 to 790. In the next case it would reach 650 while the right text allows only 1000 - 400
    // - 10 = 590; with no text on the left no gap is taken there and the cell starts at 0.
    EXPECT_EQ(Display::TitleCell(band, 200, 200, 600, 10), (Display::Rect{210, 0, 790, 20}));
    EXPECT_EQ(Display::TitleCell(band, 0, 400, 300, 10), (Display::Rect{0, 0, 590, 20}));
}

// Column widths are measured for a revision of the document: a paint of the same revision formats
// and measures only the headings, and draws the same sheet; a new revision measures the rows
// again and widens the columns for longer amounts; revision 0 measures on every paint.
TEST(AdvancedPageTest, WidthsAreMeasuredOncePerRevision) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    auto& sales = Year(*root).GetItemAs<Item::CItem>(Item::Income, 0);
    sales.expected.fill(10'000);
    root->Calculate();
    Persistence::DocumentFields fields;
    Display::AdvancedPage page;
    RecordingDeviceContext dc;
    // The page is kept across calls and never asked to rebuild, so the revision is what tells it
    // whether its widths still hold. The comparisons need the count of a single paint, so Clear
    // has to reset the count of measured texts along with the recorded ones.
    const auto paint = [&](std::uint64_t revision) {
        dc.Clear();
        page.Paint(dc, Display::AdvancedPage::Input{
                           *root, fields, Display::Rect{0, 0, 20000, 12000}, 0, 0, 100, false,
                           Position(), EntityAddress(), EntityAddress(), false, 0, 0, revision});
        std::vector<std::string> texts;
        for (const auto& t : dc.Texts())
            texts.push_back(t.text);
        return texts;
    };
    const auto first = paint(1);
    const int measuredFirst = dc.ExtentsMeasured();
    const int width = page.Geometry().usedValue;
    const auto again = paint(1);
    const int measuredAgain = dc.ExtentsMeasured();
    // The bounds are ratios and not exact counts, so small layout changes do not break the test:
    // the repeated paint may measure less than a quarter of what the first did, and the new
    // revision must measure more than three quarters of it.
    EXPECT_LT(measuredAgain * 4, measuredFirst);
    EXPECT_EQ(again, first);
    EXPECT_EQ(page.Geometry().usedValue, width);

    // The value is 123,456,789.00 in cents, far longer than the 100.00 used before, so the column
    // has to widen. It also exceeds 32 bits, so the amounts need a wider type.
    sales.expected.fill(12'345'678'900);
    root->Calculate();
    const auto changed = paint(2);
    EXPECT_GT(dc.ExtentsMeasured() * 4, measuredFirst * 3);
    EXPECT_GT(page.Geometry().usedValue, width);
    EXPECT_THAT(changed, testing::Contains(testing::HasSubstr("123,456,789")));

    // Two paints in a row with revision 0 have to measure equally often, and far more than the
    // repeated paint of revision 1, which shows that no widths were reused in between.
    paint(0);
    const int unknownFirst = dc.ExtentsMeasured();
    paint(0);
    EXPECT_EQ(dc.ExtentsMeasured(), unknownFirst);
    EXPECT_GT(unknownFirst, measuredAgain * 4);
}
