/*
 * Tests how a financial year maps to calendar months, and what happens to its contents when years
 * are added, shortened, removed or copied month by month. Arrays of monthly values are indexed by
 * calendar month, 0 for January, while CalendarMonth, CalendarYear and DateOf take a position
 * counted from the start of the year. A company dates its later years from the end of the one
 * before, so the order of years matters. Changes made through the root reach all companies;
 * several tests write to a single row or year directly and check just that one.
 */
#include <gtest/gtest.h>

#include "ForecastFixture.h"

using Database::CCompany;
using Database::CYear;
using Database::MonthDate;
using Item::CItem;
using test::MakeForecast;
using test::RowOf;
using test::YearOf;

namespace {

// The start is a month from 0 to 11, and k is the position within the financial year, 0 for its
// first month.
struct MonthCase {
    int number, start, months, k;
    int calendarYear, calendarMonth;
};

TEST(YearTest, FiscalPositionsMapToCalendarMonths) {
    // The year number is the calendar year of the last month. Start 3 with 12 months runs past
    // December, so position 0 falls in the year before, 1999 for year 2000. Start 6 with 6 months
    // ends in December and stays within 2005.
    const MonthCase cases[] = {
        {2000, 3, 12, 9, 2000, 0},  // January 2000
        {2000, 3, 12, 0, 1999, 3},  // April 1999
        {2000, 3, 12, 11, 2000, 2},  {2001, 0, 12, 0, 2001, 0},
        {2001, 0, 12, 11, 2001, 11}, {2005, 6, 6, 5, 2005, 11},  // a year inside one calendar year
        {2005, 9, 4, 3, 2005, 0},                                // October 2004 to January 2005
    };
    for (const auto& c : cases) {
        CYear year;
        year.year = c.number;
        year.startMonth = c.start;
        year.months = c.months;
        EXPECT_EQ(year.CalendarMonth(c.k), c.calendarMonth) << c.number << "/" << c.k;
        EXPECT_EQ(year.CalendarYear(c.k), c.calendarYear) << c.number << "/" << c.k;
    }
}

TEST(YearTest, LaterYearsAreDatedFromTheEndOfThePreviousYear) {
    CCompany company;
    company.AddYear(2010, 3, 12, 0);  // April 2009 to March 2010
    company.AddYear(2011, 3, 12, 0);
    EXPECT_EQ(company.DateOf(1, 0), (MonthDate{2010, 3}));
    // The last year shortened to 9 months: April to December 2010, not 2011.
    company.SetLastYearMonths(9);
    EXPECT_EQ(company.DateOf(1, 0), (MonthDate{2010, 3}));
    EXPECT_EQ(company.DateOf(1, 8), (MonthDate{2010, 11}));
    // Start 3 plus 9 months no longer passes December, so the number alone would put April in
    // 2011. DateOf gives April 2010 because it counts on from March 2010.
    EXPECT_EQ(company.GetYear(1).CalendarYear(0), 2011);  // what the year's number alone says

    // A short year appended after a 12-month year (the offset of +3 months).
    CCompany offset;
    offset.AddYear(2010, 3, 12, 0);
    offset.AddYear(2011, 3, 3, 0);
    EXPECT_EQ(offset.DateOf(1, 0), (MonthDate{2010, 3}));
    EXPECT_EQ(offset.DateOf(1, 2), (MonthDate{2010, 5}));
    // The first year has nothing before it and is dated from its own number and start month.
    EXPECT_EQ(offset.DateOf(0, 11), (MonthDate{2010, 2}));
    // Two years make 0 and 1 the valid indexes; the next one throws instead of giving a date.
    EXPECT_THROW(offset.DateOf(2, 0), Database::ModelError);
}

class AddYearCopyTest : public ::testing::TestWithParam<int> {};

// Mode 0 starts the new year empty, mode 1 copies the expected values, and mode 2 turns the old
// actual values into the new expected ones.
TEST_P(AddYearCopyTest, CopyModeDecidesWhatBecomesExpected) {
    const int mode = GetParam();
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    auto& row = RowOf(*root, 0, 0, 0, 0, Item::Income, 0);
    // Different values for each month and each kind show both where a copied number came from and
    // whether it landed in the right month.
    for (int m = 0; m < 12; ++m) {
        row.expected[m] = 100 + m;
        row.actual[m] = 1000 + m;
    }
    row.percent[4] = 2500;
    row.mode[4] = 1;
    auto& loan = YearOf(*root, 0, 0, 0);
    // The loan is added to this one year directly, so just this company has it, and its copy is
    // looked up in the same company.
    loan.AddItem("Loan", Item::Loan);
    auto& l = loan.GetItemAs<Item::CLoan>(Item::Loan, 0);
    l.openingExpected = 5;
    l.openingActual = 7;
    l.actualPayments[1] = 33;

    ASSERT_EQ(root->AddYear(2001, 3, 12, mode), 0);
    const auto& copy = RowOf(*root, 0, 0, 0, 1, Item::Income, 0);
    EXPECT_EQ(copy.GetName(), "Sales");
    for (int m = 0; m < 12; ++m) {
        EXPECT_EQ(copy.actual[m], 0) << "actuals are never copied";
        const Database::Money expected = mode == 0 ? 0 : mode == 1 ? 100 + m : 1000 + m;
        EXPECT_EQ(copy.expected[m], expected) << m;
    }
    // The percentage is copied in modes 1 and 2, but the month's mode only in mode 1. With actual
    // values as the source it goes back to 0.
    EXPECT_EQ(copy.percent[4], mode == 0 ? 0 : 2500);
    EXPECT_EQ(copy.mode[4], mode == 1 ? 1 : 0);
    const auto& loanCopy = RowOf<Item::CLoan>(*root, 0, 0, 0, 1, Item::Loan, 0);
    EXPECT_EQ(loanCopy.openingExpected, mode == 0 ? 0 : mode == 1 ? 5 : 7);
    // The 33 was an actual payment, so it becomes an expected one only in mode 2. Mode 1 copies
    // the expected payments, which were never set.
    EXPECT_EQ(loanCopy.expectedPayments[1], mode == 2 ? 33 : 0);
    EXPECT_EQ(root->GetYearCount(), 2);
    EXPECT_EQ(YearOf(*root, 0, 0, 0, 1).year, 2001);
}

// Each mode becomes a test of its own, so a failure in one does not keep the others from running.
INSTANTIATE_TEST_SUITE_P(Modes, AddYearCopyTest, ::testing::Values(0, 1, 2));

TEST(YearTest, AddYearRepeatsTheDisplaySwitchesOfTheLastMonth) {
    for (int mode : {0, 1}) {
        auto root = MakeForecast();
        // March is the last month of the first year.
        test::ForEveryYear(*root, [](CYear& y) { y.display.expectedShown[2] = false; });
        root->AddYear(2001, 3, 12, mode);
        const auto& display = YearOf(*root, 0, 0, 0, 1).display;
        for (int m = 0; m < 12; ++m) {
            // In mode 1 all months take the switch of March, the last month, and are hidden. Mode
            // 0 ignores it and shows them all.
            EXPECT_EQ(display.expectedShown[m], mode == 0) << "mode " << mode << " month " << m;
            EXPECT_TRUE(display.actualShown[m]);
        }
    }
}

TEST(YearTest, AddYearClearsTheMonthsOutsideAShortYear) {
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    // All twelve months are filled, so a zero in the new year can come only from clearing.
    RowOf(*root, 0, 0, 0, 0, Item::Income, 0).expected.fill(500);
    root->AddYear(2001, 3, 6, 1);  // April to September
    const auto& year = YearOf(*root, 0, 0, 0, 1);
    const auto& row = year.GetItemAs<CItem>(Item::Income, 0);
    for (int m = 0; m < 12; ++m) {
        // Start 3 with 6 months covers indexes 3 to 8. Outside them the values are 0 and the
        // switches are off.
        const bool inside = m >= 3 && m <= 8;
        EXPECT_EQ(row.expected[m], inside ? 500 : 0) << m;
        EXPECT_EQ(year.display.actualShown[m], inside) << m;
        EXPECT_EQ(year.ContainsMonth(m), inside) << m;
    }
}

TEST(YearTest, SetLastYearMonthsClearsMonthsThatFallOutAndRepeatsFlagsForNewOnes) {
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    RowOf(*root, 0, 0, 0, 0, Item::Income, 0).actual.fill(70);
    // December is the last month once the year is cut to 9, so its switches are the ones repeated
    // when the year grows again.
    test::ForEveryYear(*root, [](CYear& y) { y.display.varianceShown[11] = false; });
    ASSERT_EQ(root->SetLastYearMonths(9), 0);  // April to December
    auto& year = YearOf(*root, 0, 0, 0);
    const auto& row = year.GetItemAs<CItem>(Item::Income, 0);
    EXPECT_EQ(year.months, 9);
    for (int m : {0, 1, 2}) {
        EXPECT_EQ(row.actual[m], 0);
        EXPECT_FALSE(year.display.expectedShown[m]);
    }
    EXPECT_EQ(row.actual[11], 70);
    // Lengthening does not bring the cleared amounts back: January to March stay 0, and just their
    // switches are set, from December.
    ASSERT_EQ(root->SetLastYearMonths(12), 0);
    for (int m : {0, 1, 2}) {
        EXPECT_EQ(row.actual[m], 0);
        EXPECT_TRUE(year.display.expectedShown[m]);
        EXPECT_FALSE(year.display.varianceShown[m]) << "takes December's switches";
    }
    EXPECT_EQ(root->SetLastYearMonths(13), 1);
    EXPECT_EQ(Database::CPERT().SetLastYearMonths(9), 0);  // no company: nothing to do
}

TEST(YearTest, RemoveYearMovesLaterYearsUp) {
    auto root = MakeForecast();
    root->AddYear(2001, 3, 12, 0);
    root->AddYear(2002, 3, 12, 0);
    ASSERT_EQ(root->RemoveYear(1), 0);
    EXPECT_EQ(root->GetYearCount(), 2);
    // Read from the combined scenario, to show that the removal reached it too. The year 2002 has
    // moved from index 2 to 1.
    EXPECT_EQ(YearOf(*root, 0, -1, 0, 1).year, 2002);
    // An index past the last year changes nothing and still returns 0.
    EXPECT_EQ(root->RemoveYear(5), 0);
    EXPECT_EQ(root->GetYearCount(), 2);
}

TEST(YearTest, YearWithoutPreviousYearGetsTheTaxItemsOfTheCompany) {
    CCompany company;
    // Appended to the list directly, so no tax item exists yet. With no earlier year to copy rows
    // from, AddYear has to make the items and the caption from the setups.
    company.taxSetups.Append(std::make_unique<Database::CTaxSetup>("GST"));
    company.AddYear(2020, 3, 12, 0);
    const auto& year = company.GetYear(0);
    EXPECT_EQ(test::Names(year, Item::Tax), "GST");
    EXPECT_EQ(year.GetItem(Item::Total, 12).GetName(), "NET MOVEMENT BEFORE GST");
}

TEST(YearTest, MonthOperationsCopyAndClearRowsDisplayAndGraphs) {
    auto root = MakeForecast();
    // The second year comes before the rows and the graph, which the root then adds to both years.
    // CopyMonth needs the same rows on both sides.
    root->AddYear(2001, 3, 12, 0);
    root->AddItem("Sales", Item::Income);
    root->AddItem("Loan", Item::Loan);
    root->AddGraph("G", -1);
    auto& from = YearOf(*root, 0, 0, 0, 0);
    auto& to = YearOf(*root, 0, 0, 0, 1);
    auto& sales = from.GetItemAs<CItem>(Item::Income, 0);
    sales.expected[4] = 10;
    sales.actual[4] = 20;
    sales.percent[4] = 30;
    sales.mode[4] = 2;
    auto& loan = from.GetItemAs<Item::CLoan>(Item::Loan, 0);
    loan.expectedAdvances[4] = 40;
    loan.actualInterest[4] = 50;  // the actual interest is not copied
    from.display.actualShown[4] = false;
    from.GetGraph(0).monthFlags[1][7][4] = false;

    // Called on the year that receives: the first number is the target month and the last is the
    // source month. Different months, 6 and 4, show that the two are not mixed up.
    ASSERT_EQ(to.CopyMonth(6, from, 4), 0);
    const auto& copied = to.GetItemAs<CItem>(Item::Income, 0);
    EXPECT_EQ(copied.expected[6], 10);
    EXPECT_EQ(copied.actual[6], 20);
    EXPECT_EQ(copied.percent[6], 30);
    EXPECT_EQ(copied.mode[6], 2);
    EXPECT_EQ(to.GetItemAs<Item::CLoan>(Item::Loan, 0).expectedAdvances[6], 40);
    EXPECT_EQ(to.GetItemAs<Item::CLoan>(Item::Loan, 0).actualInterest[6], 0);
    EXPECT_FALSE(to.display.actualShown[6]);
    EXPECT_FALSE(to.GetGraph(0).monthFlags[1][7][6]);

    // With true, just the actual half of the month is cleared; the expected amount stays until
    // ClearMonth takes the rest.
    ASSERT_EQ(from.ClearMonthPart(4, true), 0);
    EXPECT_EQ(sales.actual[4], 0);
    EXPECT_EQ(sales.expected[4], 10);
    ASSERT_EQ(from.ClearMonth(4), 0);
    EXPECT_EQ(sales.expected[4], 0);
    EXPECT_EQ(sales.percent[4], 0);
    EXPECT_EQ(sales.mode[4], 2) << "the mode stays";

    // A row missing in the source year fails the copy.
    to.AddItem("Only here", Item::Expense);
    // The extra row is in the receiving year, so it has no source row to copy from, and the result
    // is 1.
    EXPECT_EQ(to.CopyMonth(6, from, 4), 1);
}

}  // namespace
