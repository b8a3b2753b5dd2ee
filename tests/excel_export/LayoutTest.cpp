/*
 * Checks the workbook that the export builds in memory, cell by cell: row order, captions,
 * formulas, styles, hidden rows and columns, and sheet names, for the Advanced and the Standard
 * layout. Most tests take the small forecast, change its figures or display flags, and pass it to
 * the export helper, which recalculates and builds the book. They then read one sheet by row and
 * column, both counted from 1. Model amounts are whole cents in arrays indexed by calendar month
 * (0 is January), while the cells hold units and run from April, so a test converts both ways.
 * Many checks use fixed rows and relative formula offsets, so one more row or item in the small
 * forecast shifts them.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "../sheet/ForeignLocale.h"
#include "ExportFixture.h"
#include "excel_export/ExportLayout.h"
#include "sheet/LastModified.h"

namespace {

using namespace exporttest;
using ExcelExport::CellView;

// One scenario and company of New Zealand 2011 (April to March): Sales (GST "S") 1,000.00
// expected and 1,100.00 actual every month, Materials 400.00 expected, Rent, a car loan, a term
// deposit and a note on Sales.
std::unique_ptr<CPERT> Small(bool advanced = true) {
    // This flag picks the edition only; the layout is chosen by the flag given to the export. The
    // two may differ: some tests below write the Advanced forecast in the Standard layout as well.
    auto root =
        Forecast(true, advanced ? Database::Edition::Advanced : Database::Edition::Standard);
    root->AddItem("Sales", Item::Income);
    // Gives Sales the rate that the GST column shows as "S". The tax figures checked below rest on
    // it: 1,000.00 expected brings 125.00 of GST a month, 1,100.00 actual brings 137.50. Materials
    // gets no such edit and its GST cell stays empty.
    root->EditItem(Item::Income, 0, "", 0, 1, -1);
    root->AddItem("Materials", Item::DirectCost);
    root->AddItem("Rent", Item::Expense);
    root->AddItem("Car loan", Item::Loan);
    root->AddItem("Term deposit", Item::Investment);
    // The note opens column D and adds the NOTES section at the foot of the Advanced sheet. Its
    // name "1" appears beside the row it is attached to and in column A; its text appears in
    // column B.
    if (advanced) {
        root->AddItem("1", Item::Note);
        root->AttachNote(0, Item::Income, 0);
        root->EditNote(0, "Sales grow");
    }
    // The index is the calendar month, so the sheet's first column, April, is index 3 and its
    // last, March, is index 2. The order doesn't matter here because the months are all alike.
    for (int m = 0; m < 12; ++m) {
        RowOf(*root, 0, 0, 0, Item::Income, 0).expected[m] = 100'000;
        RowOf(*root, 0, 0, 0, Item::Income, 0).actual[m] = 110'000;
        // Materials gets expected figures only. Actual columns therefore have no costs at all,
        // which makes the actual bank balance simple to work out: sales plus their GST.
        RowOf(*root, 0, 0, 0, Item::DirectCost, 0).expected[m] = 40'000;
    }
    return root;
}

// Owns the workbook from which the tests take references to sheets, so it must stay alive as long
// as such a reference is used. The tests keep it in a local variable for that reason.
struct Built {
    ExcelExport::Workbook book;
    const ExcelExport::Worksheet& Sheet(int i = 0) const { return book.Sheet(i); }
};

std::unique_ptr<Built> Export(CPERT& root, bool advanced) {
    // Tests write straight into the model's rows and flags; totals, tax and balances follow only
    // after a calculation. Doing it here lets a test change the forecast up to the moment of the
    // export.
    root.Calculate();
    auto built = std::make_unique<Built>();
    Build(root, advanced, built->book);
    return built;
}

// Columns of the small Advanced sheet: notes in D, GST in F, April from H, totals from BD,
// percentages from BH.
constexpr int kApr = 8, kTotal = 56, kPercent = 60;

// Pins the whole caption column from row 10 to the last row, blank rows included. The other
// Advanced tests lean on this order: Sales is row 11, Total Income 12, GROSS SURPLUS 18 and the
// note 93.
TEST(AdvancedLayoutTest, RowsFollowTheSectionOrder) {
    auto root = Small();
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    EXPECT_EQ(s.Name(), "2011;Scenario 1;Company 1");
    const std::vector<std::string> expected = {"INCOME",
                                               "Sales",
                                               "Total Income",
                                               "",
                                               "DIRECT COSTS",
                                               "Materials",
                                               "Total Direct Costs",
                                               "",
                                               "GROSS SURPLUS",
                                               "",
                                               "EXPENSES",
                                               "Rent",
                                               "Total Expenses",
                                               "",
                                               "NET SURPLUS BEFORE INTEREST",
                                               "",
                                               "INTEREST",
                                               "O/D Interest Bank A/C",
                                               "Interest Car loan",
                                               "Total Interest",
                                               "",
                                               "NET SURPLUS BEFORE OTHER INCOME",
                                               "",
                                               "OTHER INCOME",
                                               "CR Interest Bank A/C",
                                               "Interest Term deposit",
                                               "Total Other Income",
                                               "",
                                               "NET SURPLUS",
                                               "",
                                               "CAPITAL RECEIPTS",
                                               "Withdrawals Term deposit",
                                               "Advance Car loan",
                                               "Total Capital Receipts",
                                               "",
                                               "CAPITAL PAYMENTS",
                                               "Deposits Term deposit",
                                               "Principal Car loan",
                                               "Total Capital Payments",
                                               "",
                                               "NET MOVEMENT BEFORE GST",
                                               "",
                                               "GST",
                                               "on Sales",
                                               "on Expenses",
                                               "Payments",
                                               "Refunds",
                                               "Adjustments",
                                               "Total GST",
                                               "",
                                               "NET CASH MOVEMENT",
                                               "",
                                               "Bank A/C",
                                               "Opening Balance",
                                               "Net Movement",
                                               "Adjustments",
                                               "Closing Balance",
                                               "",
                                               "O/D Limit",
                                               "",
                                               "INVESTMENTS",
                                               "Term deposit",
                                               "Opening Balance",
                                               "Deposits",
                                               "Interest",
                                               "Withdrawals",
                                               "Adjustments",
                                               "Total Term deposit",
                                               "",
                                               "Total Investments",
                                               "",
                                               "LOANS",
                                               "Car loan",
                                               "Opening Balance",
                                               "Advances",
                                               "Interest",
                                               "Payments",
                                               "Adjustments",
                                               "Total Car loan",
                                               "",
                                               "Total Loans",
                                               "",
                                               "NOTES",
                                               "Sales grow"};
    // The helper drops empty cells at the end, so the list must finish with the note's text; blank
    // rows between sections are still compared.
    EXPECT_EQ(ColumnTexts(s, 2, 10), expected);
    EXPECT_EQ(s.Cell(93, 1).text, "1");  // the note's name in column A
}

// Checks the title rows 1 to 8 and the column grid. A month takes four columns (Actual, Expected,
// Variance, separator), so month k starts at 8 + 4k: March, k = 11, starts at 52, its separator is
// 55 and the totals begin at 56.
TEST(AdvancedLayoutTest, TitleBlockHeadingsAndColumns) {
    auto root = Small();
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    EXPECT_EQ(ColumnTexts(s, 2, 1)[0], "Scenario 1 (WT = 1)");
    EXPECT_EQ(s.Cell(2, 2).text, "Company 1");
    EXPECT_EQ(s.Cell(3, 2).text, "Zeridodo Forecast");
    EXPECT_EQ(s.Cell(4, 2).text, "Figures are GST Exclusive");
    // The request of the fixture carries the time 0, so the expected text is asked of the sheet's
    // own function instead of being written out here.
    EXPECT_EQ(s.Cell(5, 2).text, Sheet::LastModifiedText(0));
    EXPECT_EQ(s.Cell(8, 2).text, "Description");
    EXPECT_EQ(s.Cell(8, 4).text, "Notes");
    EXPECT_EQ(s.Cell(8, 6).text, "GST");
    EXPECT_EQ(s.Cell(11, 4).text, "1");  // the note on Sales
    EXPECT_EQ(s.Cell(11, 6).text, "S");  // Sales' GST rate
    EXPECT_TRUE(s.Cell(15, 6).IsEmpty());
    // Year, months, totals and percentages.
    EXPECT_EQ(s.Cell(6, kApr).number, 2011);
    EXPECT_EQ(s.StyleAt(6, kApr).numberFormat, "0");
    EXPECT_EQ(s.StyleAt(6, kApr).hAlign, ExcelExport::HAlign::Center);
    const std::vector<std::string> months = {"Apr", "May", "Jun", "Jul", "Aug", "Sep",
                                             "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"};
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(s.Cell(7, kApr + 4 * k).text, months[static_cast<size_t>(k)]);
        EXPECT_EQ(s.Cell(8, kApr + 4 * k).text, "Actual");
        EXPECT_EQ(s.Cell(8, kApr + 4 * k + 1).text, "Expected");
        EXPECT_EQ(s.Cell(8, kApr + 4 * k + 2).text, "Variance");
        EXPECT_EQ(s.ColumnWidth(kApr + 4 * k + 3), 1.0);  // month separator
    }
    EXPECT_EQ(s.Cell(7, kTotal).text, "Total");
    EXPECT_EQ(s.Cell(7, kPercent).text, "Percentage");
    // The year heading spans everything from April's Actual to the last percentage column, 8 to
    // 62. Month, Total and Percentage headings span their three kinds and leave the separator out.
    // April's merge stands for the months.
    const std::vector<ExcelExport::Merge> merges = {{6, kApr, 6, kPercent + 2},
                                                    {7, kApr, 7, kApr + 2},
                                                    {7, kTotal, 7, kTotal + 2},
                                                    {7, kPercent, 7, kPercent + 2}};
    for (const auto& m : merges) {
        EXPECT_NE(std::find(s.Merges().begin(), s.Merges().end(), m), s.Merges().end())
            << m.firstRow << "," << m.firstColumn;
    }
    for (int c : {3, 5, 7, kTotal + 3, kPercent + 3})
        EXPECT_EQ(s.ColumnWidth(c), 1.0) << c;
    // A column without a width of its own gives 0 here and fails the check, so this also proves
    // that a width was set.
    EXPECT_GT(s.ColumnWidth(1).value_or(0), 1.0);  // note names, auto-fitted
    EXPECT_GT(s.ColumnWidth(2).value_or(0), 20.0);
    // The pair is the first row and column that scroll: headings down to row 8 and columns A to G
    // stay in view.
    EXPECT_EQ(s.FrozenPane(), std::make_pair(9, kApr));
}

// Checks which cells are plain values and which are live formulas, the signs they are shown with,
// and the results the formulas give. Relative offsets such as R[-12] only hold for the row order
// pinned above.
TEST(AdvancedLayoutTest, ValuesCarryTheirSignsAndTotalsAreFormulas) {
    auto root = Small();
    auto& loan = RowOf<Item::CLoan>(*root, 0, 0, 0, Item::Loan, 0);
    // Entered as a positive 250.00; the sheet shows it as -250.00 so that the loan's total can be
    // a plain sum of its rows.
    loan.expectedPayments[3] = 25'000;  // April
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    // Sales: actual, expected, variance values; totals and percentages as formulas.
    EXPECT_EQ(s.Cell(11, kApr).number, 1100.0);
    EXPECT_EQ(s.Cell(11, kApr + 1).number, 1000.0);
    EXPECT_EQ(s.Cell(11, kApr + 2).number, 100.0);
    // The total names the month columns one by one, since a range would also take in the other
    // kinds and the separators. Actual becomes "=0+R[0]C8+R[0]C12" and so on to C52, Expected runs
    // from C9 to C53.
    std::string actualTotal = "=0", expectedTotal = "=0";
    for (int k = 0; k < 12; ++k) {
        actualTotal += "+R[0]C" + std::to_string(kApr + 4 * k);
        expectedTotal += "+R[0]C" + std::to_string(kApr + 4 * k + 1);
    }
    EXPECT_EQ(s.Cell(11, kTotal).text, actualTotal);
    EXPECT_EQ(s.Cell(11, kTotal + 1).text, expectedTotal);
    EXPECT_EQ(s.Cell(11, kTotal + 2).text, "=R[0]C[-2]-R[0]C[-1]");
    // The row is absolute (Total Income, row 12) and the column relative: from column 60 it
    // reaches 56, the Actual total, and from 61 it reaches 57, the Expected total. The test for
    // zero keeps an empty income from dividing by zero.
    EXPECT_EQ(s.Cell(11, kPercent).text, "=if(R12C[-4]<>0,R[0]C[-4]/R12C[-4]*100,)");
    EXPECT_EQ(s.Cell(11, kPercent + 1).text, "=if(R12C[-4]<>0,R[0]C[-4]/R12C[-4]*100,)");
    // The variance of the percentages is the difference of the two percentages beside it, not a
    // percentage of the variance.
    EXPECT_EQ(s.Cell(11, kPercent + 2).text, "=R[0]C[-2]-R[0]C[-1]");
    EXPECT_EQ(s.Cell(11, kPercent).value.number, 100.0);
    // Section totals, derived lines and their percentage cells.
    for (int c : {kApr, kApr + 2, kTotal, kPercent + 1})
        EXPECT_EQ(s.Cell(12, c).text, "=sum(R[-2]C[0]:R[-1]C[0])") << c;
    EXPECT_TRUE(s.Cell(12, kApr + 3).IsEmpty());                // separator
    EXPECT_EQ(s.Cell(18, kApr).text, "=+R[-6]C[0]-R[-2]C[0]");  // GROSS SURPLUS
    // 1,000.00 of sales less 400.00 of materials is 600.00, and 600 of 1,000 gives the 60 percent
    // on the next line.
    EXPECT_EQ(s.Cell(18, kApr + 1).value.number, 600.0);
    EXPECT_EQ(s.Cell(18, kPercent + 1).value.number, 60.0);
    // The net movement adds the last derived line and the capital totals written since.
    EXPECT_EQ(s.Cell(FindRow(s, 2, "NET MOVEMENT BEFORE GST"), kApr).text,
              "=+R[-12]C[0]+R[-7]C[0]-R[-2]C[0]");
    // The five rows from "on Sales" to "Adjustments" are added; the range stops short of the "GST"
    // caption row above them.
    EXPECT_EQ(s.Cell(FindRow(s, 2, "Total GST"), kApr).text, "=sum(R[-5]C[0]:R[-1]C[0])");
    // Row 60 reaches back to row 50, the net movement before GST, and to row 58, the GST total, so
    // with exclusive figures the tax enters the cash movement just once.
    EXPECT_EQ(s.Cell(FindRow(s, 2, "NET CASH MOVEMENT"), kTotal).text, "=+R[-10]C[0]+R[-2]C[0]");
    // Tax on expenses and payments, loan payments: shown negated.
    const int payments = FindRow(s, 2, "Payments");
    // GST on expected sales is 125.00 a month and Materials carries none, so two months make
    // 250.00, paid out in June.
    EXPECT_EQ(s.Cell(payments, kApr + 4 * 2 + 1).number, -250.0);  // June: April and May's GST
    // The caption "Payments" stands in the tax block and again in the loan's block, so the second
    // search must start below the first hit.
    const int loanPayments = FindRow(s, 2, "Payments", payments + 1);
    EXPECT_EQ(s.Cell(loanPayments, kApr + 1).number, -250.0);
    // The bank: opening balance totals its first month, Net Movement repeats the net cash
    // movement without percentages, the closing balance adds three rows.
    const int bank = FindRow(s, 2, "Bank A/C");
    // Adding up twelve opening balances would mean nothing, so the total column takes the opening
    // of April alone.
    EXPECT_EQ(s.Cell(bank + 1, kTotal).text, "=0+R[0]C" + std::to_string(kApr));
    EXPECT_EQ(s.Cell(bank + 2, kApr).text, "=+R[-4]C[0]");
    EXPECT_TRUE(s.Cell(bank + 2, kPercent).IsEmpty());
    EXPECT_TRUE(s.Cell(bank + 1, kPercent).IsEmpty());
    // The range starts at the bank's caption row, which adds nothing, and ends at the adjustments;
    // the closing balance is thus opening plus net movement plus adjustments.
    EXPECT_EQ(s.Cell(bank + 4, kApr).text, "=sum(R[-4]C[0]:R[-1]C[0])");
    // May's actual closing balance: two months of 1,100.00 sales with 137.50 GST each, 2,475.00 in
    // all. The first GST payment falls in June, so none is taken off yet.
    EXPECT_EQ(s.Cell(bank + 4, kApr + 4).value.number, 2 * (1100 + 137.5));
    // Investments and loans: the five rows and their total, then the section's total.
    const int deposit = FindRow(s, 2, "Total Term deposit");
    EXPECT_EQ(s.Cell(deposit, kApr).text, "=sum(R[-6]C[0]:R[-1]C[0])");
    // The section's total adds the totals of its items and not their detail rows. With one
    // investment that is a single reference, two rows up.
    EXPECT_EQ(s.Cell(deposit + 2, kApr).text, "=+R[-2]C[0]");
    // The loan opens at nothing and has only April's payment of 250.00, so its balance goes below
    // zero.
    EXPECT_EQ(s.Cell(FindRow(s, 2, "Total Car loan"), kApr + 1).value.number, -250.0);
}

// Checks fonts, fills, borders and alignment at sample cells. Fills go by column, from the Actual
// and Expected headings in row 8 downwards; borders and header colours go by row.
TEST(AdvancedLayoutTest, StylesMirrorTheSheet) {
    auto root = Small();
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    const auto header = s.StyleAt(1, 2);
    EXPECT_TRUE(header.bold);
    EXPECT_EQ(header.fontColor, ExcelExport::kHeaderColour);
    EXPECT_EQ(s.StyleAt(3, 2).fontSize, 14.0);
    EXPECT_TRUE(s.StyleAt(3, 2).bold);
    EXPECT_EQ(s.StyleAt(8, 9).fontColor, ExcelExport::kHeadingColour);
    EXPECT_EQ(s.StyleAt(7, 2).fontColor, ExcelExport::kHeadingColour);
    // Section title and total: header style; item rows plain; derived lines header style.
    for (int row : {10, 12, 18})
        EXPECT_EQ(s.StyleAt(row, 30).fontColor, ExcelExport::kHeaderColour) << row;
    EXPECT_FALSE(s.StyleAt(11, 2).bold);
    // Fills by column kind, cleared in the title rows.
    EXPECT_EQ(s.StyleAt(11, kApr).fill, ExcelExport::kActualFill);
    // Row 40 is the title row of CAPITAL RECEIPTS and holds no figures: the fill covers the column
    // without gaps between sections.
    EXPECT_EQ(s.StyleAt(40, kApr + 1).fill, ExcelExport::kExpectedFill);
    EXPECT_EQ(s.StyleAt(8, kPercent + 2).fill, ExcelExport::kVarianceFill);
    EXPECT_FALSE(s.StyleAt(11, kApr + 3).fill);
    EXPECT_FALSE(s.StyleAt(5, kApr).fill);
    EXPECT_FALSE(s.StyleAt(7, kTotal).fill);
    // The total border over value cells only.
    EXPECT_TRUE(s.StyleAt(12, kApr).topBorder);
    EXPECT_TRUE(s.StyleAt(12, kPercent).topBorder);
    // The total row's line is broken at the separators, so the column groups stay apart to the
    // eye.
    EXPECT_FALSE(s.StyleAt(12, kApr + 3).topBorder);
    EXPECT_FALSE(s.StyleAt(11, kApr).topBorder);
    // This row also holds a formula, but it repeats a figure and does not close a sum, so it has
    // no line above it.
    EXPECT_FALSE(s.StyleAt(FindRow(s, 2, "Net Movement"), kApr).topBorder);
    // Notes column: left-aligned red text; tax columns centred.
    EXPECT_EQ(s.StyleAt(11, 4).fontColor, ExcelExport::kNotesColour);
    EXPECT_EQ(s.StyleAt(11, 6).hAlign, ExcelExport::HAlign::Center);
    EXPECT_EQ(s.StyleAt(93, 1).vAlign, ExcelExport::VAlign::Top);
}

// The sections of a number format stand for positive, negative, zero and text. Brackets change
// only the negative section, cents both the positive and the negative one, and a zero shows as a
// dash in all four cases.
TEST(AdvancedLayoutTest, NumberFormatFollowsBracketsAndCents) {
    struct Case {
        bool brackets, cents;
        const char* format;
    };
    const Case cases[] = {{true, true, "_-* #,##0.00_-;* (#,##0.00);_-* \"-\"??_-;_-@_-"},
                          {true, false, "_-* #,##0_-;* (#,##0);_-* \"-\"??_-;_-@_-"},
                          {false, true, "_-* #,##0.00_-;-* #,##0.00_-;_-* \"-\"??_-;_-@_-"},
                          {false, false, "_-* #,##0_-;-* #,##0_-;_-* \"-\"??_-;_-@_-"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ExcelExport::ValueNumberFormat(c.brackets, c.cents), c.format);
        auto root = Small();
        YearOf(*root, 0, 0).display.brackets = c.brackets;
        YearOf(*root, 0, 0).display.cents = c.cents;
        root->SetBrackets(!c.brackets);  // the Standard flags do not count here
        const auto built = Export(*root, true);
        EXPECT_EQ(built->Sheet().StyleAt(11, kTotal).numberFormat, c.format);
        // Row 200 lies far below the last row and this column is a separator: the format is set
        // across the whole data area, not just on cells with figures. The descriptions in column B
        // keep the general format.
        EXPECT_EQ(built->Sheet().StyleAt(200, kApr + 3).numberFormat, c.format);
        EXPECT_EQ(built->Sheet().StyleAt(11, 2).numberFormat, "General");
    }
}

// A collapsed section hides its item rows but keeps its title and total; a collapsed loan likewise
// keeps its caption and total and hides the five rows between. The rows are hidden and not left
// out, so row numbers and formulas stay the same.
TEST(AdvancedLayoutTest, CollapsedSectionsAndItemsHideTheirRows) {
    auto root = Small();
    auto& year = YearOf(*root, 0, 0);
    year.SetSectionExpandState(Item::Income, 0);
    year.SetSectionExpandState(Database::kFurtherSection, 2);  // INTEREST
    RowOf<Item::CLoan>(*root, 0, 0, 0, Item::Loan, 0).expanded = 0;
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    EXPECT_FALSE(s.RowHidden(10));
    EXPECT_TRUE(s.RowHidden(11));
    EXPECT_FALSE(s.RowHidden(12));
    const int interest = FindRow(s, 2, "INTEREST");
    EXPECT_TRUE(s.RowHidden(interest + 1));
    EXPECT_TRUE(s.RowHidden(interest + 2));
    // Three rows below the title is Total Interest, after the overdraft interest and the car
    // loan's interest.
    EXPECT_FALSE(s.RowHidden(interest + 3));
    const int loan = FindRow(s, 2, "Car loan");
    EXPECT_FALSE(s.RowHidden(loan));
    for (int r = loan + 1; r <= loan + 5; ++r)
        EXPECT_TRUE(s.RowHidden(r)) << r;
    EXPECT_FALSE(s.RowHidden(loan + 6));
    EXPECT_FALSE(s.RowHidden(FindRow(s, 2, "Total Loans")));
    // The term deposit was not collapsed, so its detail rows must still show. The search wants the
    // exact text and so passes over "Interest Term deposit" and lands on the caption in the
    // investments.
    EXPECT_FALSE(s.RowHidden(FindRow(s, 2, "Term deposit") + 1));
}

// A single tax has no section title in the workbook, but the year's collapsed tax section hides
// its name and detail rows all the same; its total closes the section and stays.
TEST(AdvancedLayoutTest, ACollapsedTaxSectionHidesTheRowsOfASingleTax) {
    for (const bool collapsed : {false, true}) {
        SCOPED_TRACE(collapsed);
        auto root = Small();
        if (collapsed) YearOf(*root, 0, 0).SetSectionExpandState(Item::Tax, 0);
        const auto built = Export(*root, true);
        const auto& s = built->Sheet();
        const int gst = FindRow(s, 2, "GST");
        const int total = FindRow(s, 2, "Total GST");
        ASSERT_GT(gst, 0);
        // The caption, five detail rows and the total. The loop below relies on this distance to
        // cover the caption and the five details and to stop before the total.
        ASSERT_EQ(total, gst + 6);
        for (int r = gst; r < total; ++r)
            EXPECT_EQ(s.RowHidden(r), collapsed) << r;
        EXPECT_FALSE(s.RowHidden(total));
        EXPECT_FALSE(s.RowHidden(FindRow(s, 2, "NET CASH MOVEMENT")));
        // The other sections must not be touched by the tax section's state, whichever way it is
        // set.
        EXPECT_FALSE(s.RowHidden(FindRow(s, 2, "Sales")));
    }
}

// Covers both ways of treating switched-off columns. While hidden columns are included they are
// written and then hidden, so positions and totals do not change; otherwise they are missing,
// later columns move left and a month without columns drops out of the totals.
TEST(AdvancedLayoutTest, SwitchedOffColumnsAreHiddenOrLeftOut) {
    auto root = Small();
    auto& d = YearOf(*root, 0, 0).display;
    d.varianceShown[5] = false;  // June: written, width 0
    d.SetMonthShown(7, false);   // August: nothing shown, separator width 0
    d.actualPercentage = false;
    d.actualTotal = d.expectedTotal = d.varianceTotal = false;
    {
        const auto built = Export(*root, true);
        const auto& s = built->Sheet();
        // June starts at kApr + 8, so its third column is Variance. The Expected column next to it
        // must stay visible.
        EXPECT_TRUE(s.ColumnHidden(kApr + 8 + 2));
        EXPECT_FALSE(s.ColumnHidden(kApr + 8 + 1));
        for (int c = kApr + 16; c <= kApr + 18; ++c)
            EXPECT_TRUE(s.ColumnHidden(c)) << c;
        EXPECT_TRUE(s.ColumnHidden(kApr + 19));  // August's separator
        EXPECT_TRUE(s.ColumnHidden(kTotal) && s.ColumnHidden(kTotal + 2));
        EXPECT_TRUE(s.ColumnHidden(kTotal + 3));  // all totals off: their separator too
        EXPECT_TRUE(s.ColumnHidden(kPercent));
        EXPECT_FALSE(s.ColumnHidden(kPercent + 1));
        // 12 times 1,100.00: the total still includes August although none of its columns can be
        // seen.
        EXPECT_EQ(s.Cell(11, kTotal).value.number, 13200.0);  // hidden months still count
    }
    // Without hidden columns: June has no Variance column, August no columns at all, and the
    // totals leave August out.
    d.includeHiddenColumns = false;
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    // June keeps Actual, Expected and its separator, three columns instead of four, so July starts
    // three further on. August takes no room, so September follows July directly.
    const int jun = kApr + 8, jul = jun + 3, sep = jul + 4;
    EXPECT_EQ(s.Cell(7, jun).text, "Jun");
    EXPECT_EQ(s.Cell(8, jun + 1).text, "Expected");
    EXPECT_TRUE(s.Cell(8, jun + 2).IsEmpty());  // June's separator
    EXPECT_EQ(s.Cell(7, jul).text, "Jul");
    EXPECT_EQ(s.Cell(7, sep).text, "Sep");
    // Five columns are gone before the totals: June's Variance and all four of August's. The
    // totals move from 56 to 51.
    const int total = kTotal - 5;
    EXPECT_EQ(s.Cell(7, total).text, "Total");
    EXPECT_EQ(s.Cell(11, total).value.number, 11 * 1100.0);
    EXPECT_EQ(s.Cell(11, total + 1).value.number, 11 * 1000.0);
    // The sum could come out right by chance, so the references are counted too: one for each
    // month that is left, August not among them.
    const std::string formula = s.Cell(11, total).text;
    size_t references = 0;
    for (size_t at = formula.find("+R[0]C"); at != std::string::npos;
         at = formula.find("+R[0]C", at + 1))
        ++references;
    EXPECT_EQ(references, 11u);
}

// In a month whose Actual (or Expected) column is left out, that kind does not count: a closing
// balance keeps its opening figure of that kind, so its variance is what the calculation gives,
// not the sum of the lines' variances (which hold the uncounted movement).
TEST(AdvancedLayoutTest, ABalancesVarianceInAMonthThatLeavesOutAKindFollowsTheCalculation) {
    auto root = Small();
    auto& year = YearOf(*root, 0, 0);
    auto& loan = year.GetItemAs<Item::CLoan>(Item::Loan, 0);
    loan.openingExpected = loan.openingActual = 1'000'000;
    // Payments differ between the kinds, 200.00 expected and 250.00 actual, so a movement counted
    // by mistake shows in the variance. Leaving interest aside, June opens at 9,600.00 expected
    // and 9,500.00 actual. Expected closes at 9,400.00 and actual stays, a variance of 100.00;
    // adding up the lines' variances would give -150.00.
    loan.expectedPayments.fill(20'000);
    loan.actualPayments.fill(25'000);
    auto& d = year.display;
    d.includeHiddenColumns = false;
    d.actualShown[5] = false;    // June: Expected and Variance written
    d.expectedShown[7] = false;  // August: Actual and Variance written
    d.actualShown[9] = false;    // October: Variance only
    d.expectedShown[9] = false;
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    // Finds a column by month and kind, since the left-out columns make fixed numbers useless. The
    // month stands only in the first cell of its merged heading, so the last heading seen is
    // carried on to the right. Returns 0 when there is no such column.
    const auto column = [&](const char* month, const char* kind) {
        std::string group;
        for (int c = 1; c <= s.LastColumn(); ++c) {
            if (!s.Cell(7, c).text.empty()) group = s.Cell(7, c).text;
            if (group == month && s.Cell(8, c).text == kind) return c;
        }
        return 0;
    };
    const auto& bank = year.GetItemAs<Item::CItem>(Item::Total, Item::BankBalance);
    const int closing = FindRow(s, 2, "Closing Balance");
    const int loanTotal = FindRow(s, 2, "Total Car loan");
    ASSERT_GT(closing, 0);
    ASSERT_GT(loanTotal, 0);
    // The loan's closing balance as the calculation books it: movements of a kind that counts.
    const auto loanClosing = [&](int m, bool actual) {
        const bool counts = actual ? d.actualShown[static_cast<size_t>(m)]
                                   : d.expectedShown[static_cast<size_t>(m)];
        return actual ? loan.actualBalance[m] +
                            (counts ? loan.actualInterest[m] + loan.actualAdvances[m] -
                                          loan.actualPayments[m]
                                    : 0)
                      : loan.expectedBalance[m] +
                            (counts ? loan.expectedInterest[m] + loan.expectedAdvances[m] -
                                          loan.expectedPayments[m]
                                    : 0);
    };
    // The number is the calendar index used by the model's arrays. The three months cover Actual
    // left out, Expected left out and both left out; Variance is written in each, so the column
    // must be found.
    for (const auto& [name, m] : {std::pair{"Jun", 5}, {"Aug", 7}, {"Oct", 9}}) {
        SCOPED_TRACE(name);
        const int variance = column(name, "Variance");
        ASSERT_GT(variance, 0);
        // The model's cents become units, and half a cent of tolerance absorbs rounding in the
        // floating-point figures without hiding a difference of one cent.
        EXPECT_NEAR(s.Cell(closing, variance).value.number,
                    static_cast<double>(bank.actual[m] - bank.expected[m]) * 0.01, 0.005);
        EXPECT_NEAR(s.Cell(loanTotal, variance).value.number,
                    static_cast<double>(loanClosing(m, true) - loanClosing(m, false)) * 0.01,
                    0.005);
    }
    // The uncounted movement is real: the lines' variances would have added it.
    EXPECT_NE(loan.actualPayments[5], loan.expectedPayments[5]);
    // Where both kinds are written the balance stays a sum of its lines.
    EXPECT_EQ(s.Cell(closing, column("May", "Variance")).text.rfind("=sum(", 0), 0u);
}

// The workbook's time is the sheet's English text, under a German process locale too.
TEST(AdvancedLayoutTest, TheTimeIsTheSheetsEnglishTextUnderAnyLocale) {
    test::GermanLocale german;
    if (!german.Ready()) GTEST_SKIP() << "no German locale could be built here";
    auto root = Small();
    // The request needs a time of its own, so this test builds the book directly instead of
    // through the helper and has to calculate first.
    root->Calculate();
    for (const bool advanced : {true, false}) {
        auto request = Request(*root, advanced);
        request.m_tLastModified = test::kSaturdayMorning;
        ExcelExport::Workbook book;
        ASSERT_TRUE(ExcelExport::BuildWorkbook(request, book).ok);
        EXPECT_EQ(book.Sheet(0).Cell(5, advanced ? 2 : 1).text, test::kSaturdayMorningText);
    }
}

// A forecast never modified (time -1) shows no "Last Modified" line, in both layouts; the
// headings stay where they are.
TEST(AdvancedLayoutTest, NeverModifiedShowsNoTime) {
    auto root = Small();
    root->Calculate();
    for (const bool advanced : {true, false}) {
        ExcelExport::Workbook modified;
        // The same forecast with the fixture's time of 0 serves as the yardstick: it has the line
        // in row 5 and shows in which row the headings belong.
        Build(*root, advanced, modified);
        auto request = Request(*root, advanced);
        request.m_tLastModified = -1;
        ExcelExport::Workbook book;
        ASSERT_TRUE(ExcelExport::BuildWorkbook(request, book).ok);
        const auto& s = book.Sheet(0);
        const int column = advanced ? 2 : 1;
        EXPECT_EQ(modified.Sheet(0).Cell(5, column).text.rfind("Last Modified: ", 0), 0u);
        EXPECT_EQ(s.Cell(4, column).text, "Figures are GST Exclusive");
        EXPECT_TRUE(s.Cell(5, column).IsEmpty()) << s.Cell(5, column).text;
        // The missing line leaves an empty row; the headings do not move up, so rows fixed by the
        // layout stay valid.
        EXPECT_EQ(FindRow(s, column, "Description"),
                  FindRow(modified.Sheet(0), column, "Description"));
    }
}

// Without a tax the line about exclusive or inclusive figures is missing and the "Last Modified"
// line moves up to row 4. The GST column, the tax block and the second net line are gone as well.
TEST(AdvancedLayoutTest, AForecastWithoutTaxHasNoTaxRowsOrColumns) {
    auto root = Forecast(false);
    root->AddItem("Sales", Item::Income);
    root->AddItem("Vehicle", Item::CapitalExpense);
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    EXPECT_EQ(s.Cell(4, 2).text.rfind("Last Modified: ", 0), 0u);
    EXPECT_TRUE(s.Cell(5, 2).IsEmpty());
    // With no tax rows in between, this line could only repeat the net movement, so it is left
    // out.
    EXPECT_EQ(FindRow(s, 2, "NET CASH MOVEMENT"), 0);
    const int net = FindRow(s, 2, "NET MOVEMENT BEFORE TAX");
    ASSERT_GT(net, 0);
    EXPECT_EQ(s.Cell(net - 2, 2).text, "Total Capital Expenses");
    EXPECT_EQ(s.Cell(net + 3, 2).text, "Opening Balance");
    // The bank's net movement now points at the line before tax, the last net line written: four
    // rows up, past the opening balance, the bank's caption and a blank row.
    EXPECT_EQ(s.Cell(net + 4, 4).text, "=+R[-" + std::to_string(4) + "]C[0]");  // Net Movement
    EXPECT_EQ(s.FrozenPane(), std::make_pair(9, 4));  // A, B, separator: data from D
    EXPECT_EQ(s.ColumnWidth(1), 0.0);                 // no notes: column A hidden
}

// Two companies in one scenario give three sheets, the consolidated one first. Without the GST
// column and its separator its data starts at column 6, against 8 on a company's sheet; the notes
// column is there on both.
TEST(AdvancedLayoutTest, AggregateSheetsHaveNoTaxColumns) {
    auto root = Small();
    root->AddCompany("Company 2", 1.0, 1);
    const auto built = Export(*root, true);
    ASSERT_EQ(built->book.SheetCount(), 3);
    EXPECT_EQ(built->Sheet(0).Name(), "2011;Scenario 1;Consolidated");
    EXPECT_EQ(built->Sheet(0).FrozenPane(), std::make_pair(9, 6));
    EXPECT_EQ(built->Sheet(0).Cell(8, 6).text, "Actual");
    EXPECT_EQ(built->Sheet(1).FrozenPane(), std::make_pair(9, 8));
    EXPECT_EQ(built->Sheet(1).Cell(8, 6).text, "GST");
}

TEST(AdvancedLayoutTest, HiddenItemsLeaveTheirSectionWithATotalOfZero) {
    auto root = Small();
    for (auto* company : root->CollectCompanies())
        company->GetYear(0).GetItem(Item::Income, 0).SetHidden(true);
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    EXPECT_EQ(s.Cell(10, 2).text, "INCOME");
    EXPECT_EQ(s.Cell(11, 2).text, "Total Income");
    // With no item rows the sum covers just the title row above it. The range always starts at the
    // title, so an empty section still has a valid formula, and it gives 0.
    EXPECT_EQ(s.Cell(11, kApr).text, "=sum(R[-1]C[0]:R[-1]C[0])");
    EXPECT_EQ(s.Cell(11, kTotal).value.number, 0.0);
    // Percentages of a zero income come out as 0, not as an error.
    const int materials = FindRow(s, 2, "Materials");
    // Sales is gone, so Total Income now stands in row 11 and the percentages must point there.
    // Its value is 0, so the formula takes its empty last argument, which counts as 0.
    EXPECT_EQ(s.Cell(materials, kPercent + 1).text, "=if(R11C[-4]<>0,R[0]C[-4]/R11C[-4]*100,)");
    EXPECT_TRUE(s.Cell(materials, kPercent + 1).value.Ok());
    EXPECT_EQ(s.Cell(materials, kPercent + 1).value.number, 0.0);
}

TEST(AdvancedLayoutTest, InclusiveTaxTotalsCoverPaymentsRefundsAndAdjustments) {
    auto root = Small();
    // The return value 0 means the mode was accepted; without that the checks below would look at
    // exclusive figures.
    ASSERT_EQ(root->SetTaxMode(0), 0);
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    EXPECT_EQ(s.Cell(4, 2).text, "Figures are GST Inclusive");
    // With inclusive figures the tax on sales and expenses is already in the lines above, so the
    // total adds only the last three rows. Adding five, as for exclusive figures, would count that
    // tax twice.
    EXPECT_EQ(s.Cell(FindRow(s, 2, "Total GST"), kApr).text, "=sum(R[-3]C[0]:R[-1]C[0])");
}

// With a second tax the block gets a title, a caption and a total for each tax, and a combined
// total. Each tax takes seven rows: GST from title + 1 to title + 7, PST from title + 8 to title +
// 14, and the combined total follows at title + 15.
TEST(AdvancedLayoutTest, TwoTaxesGetATitleAndACombinedTotal) {
    auto root = Small();
    root->AddTaxSetup("PST", 3, 3, 1, false);
    const auto built = Export(*root, true);
    const auto& s = built->Sheet();
    const int title = FindRow(s, 2, "GST/PST");
    ASSERT_GT(title, 0);
    EXPECT_EQ(s.Cell(4, 2).text, "Figures are GST/PST Exclusive");
    EXPECT_EQ(s.Cell(title - 2, 2).text, "NET MOVEMENT BEFORE GST/PST");
    EXPECT_EQ(s.Cell(title + 1, 2).text, "GST");
    EXPECT_EQ(s.Cell(title + 7, 2).text, "Total GST");
    EXPECT_EQ(s.Cell(title + 8, 2).text, "PST");
    EXPECT_EQ(s.Cell(title + 15, 2).text, "Total GST/PST");
    // Two tax columns move the data one column right.
    EXPECT_EQ(s.Cell(title + 15, kApr + 1).text, "=+R[-8]C[0]+R[-1]C[0]");
    EXPECT_EQ(s.Cell(title + 17, 2).text, "NET CASH MOVEMENT");
    // May's Actual, now in column 13. Nineteen rows up is the net movement before tax, two rows up
    // the combined total; the totals of the single taxes are not added again.
    EXPECT_EQ(s.Cell(title + 17, kApr + 5).text, "=+R[-19]C[0]+R[-2]C[0]");
    EXPECT_EQ(s.Cell(8, 7).text, "PST");  // a second tax column
}

// A name is year, scenario and company joined by semicolons, without the characters a sheet name
// may not hold, and at most 31 characters long. Names that become equal by the cut are told apart
// by a number.
TEST(SheetNameTest, DropsForbiddenCharactersCutsTo31AndStaysUnique) {
    EXPECT_EQ(ExcelExport::SheetName(2011, "Best [case]/2?", "Acme*Ltd\\NZ:"),
              "2011;Best case2;AcmeLtdNZ");
    EXPECT_EQ(ExcelExport::SheetName(2011, "A scenario with a long name", "Company"),
              "2011;A scenario with a long nam");
    // Cut by characters, never inside one.
    EXPECT_EQ(ExcelExport::SheetName(2011, "Ünïcödé scenario nämes", "Company"),
              "2011;Ünïcödé scenario nämes;Com");
    // An apostrophe is allowed inside a sheet name but not at its end, so it is dropped here.
    EXPECT_EQ(ExcelExport::SheetName(2011, "S", "O'"), "2011;S;O");

    auto root = Small();
    // The year and this scenario fill the 31 characters, so the company is cut away and the three
    // sheets would share one name.
    root->EditScenario(0, "A scenario with a long name", 1, false);
    root->AddCompany("Second company", 1.0, 1);
    const auto built = Export(*root, true);
    ASSERT_EQ(built->book.SheetCount(), 3);
    EXPECT_EQ(built->Sheet(0).Name(), "2011;A scenario with a long nam");
    // The suffix counts towards the limit: the text is cut to 27 characters to make room for the
    // four of " (2)".
    EXPECT_EQ(built->Sheet(1).Name(), "2011;A scenario with a long (2)");
    EXPECT_EQ(built->Sheet(2).Name(), "2011;A scenario with a long (3)");
}

// Standard columns: A description, B separator, C GST, D separator, E-P April to March,
// Q separator, R total, S percentage.
TEST(StandardLayoutTest, OneExpectedColumnPerMonthWithTotalAndPercentage) {
    auto root = Small(false);
    const auto built = Export(*root, false);
    const auto& s = built->Sheet();
    EXPECT_EQ(s.Cell(1, 1).text, "Scenario 1 (WT = 1)");
    EXPECT_EQ(s.Cell(7, 1).text, "Description");
    EXPECT_EQ(s.Cell(7, 3).text, "GST");
    EXPECT_EQ(s.Cell(7, 5).text, "Apr");
    EXPECT_EQ(s.Cell(7, 16).text, "Mar");
    EXPECT_EQ(s.Cell(7, 18).text, "Total");
    EXPECT_EQ(s.Cell(7, 19).text, "%");
    EXPECT_EQ(s.Cell(6, 5).number, 2011);
    // Standard needs no row for Actual and Expected, so its headings end at row 7, one above the
    // Advanced sheet, and the sections start at row 9 instead of 10.
    EXPECT_EQ(s.FrozenPane(), std::make_pair(8, 5));
    for (int c : {2, 4, 17})
        EXPECT_EQ(s.ColumnWidth(c), 1.0) << c;
    // Differs from the Advanced order: the deposit's interest and the bank's credit interest count
    // as INCOME, so there is no OTHER INCOME section and NET SURPLUS follows the interest
    // directly. Each investment and loan ends with "Closing Balance" instead of a total bearing
    // its name.
    const std::vector<std::string> expected = {"INCOME",
                                               "Sales",
                                               "Term deposit",
                                               "CR Interest Bank A/C",
                                               "Total Income",
                                               "",
                                               "DIRECT COSTS",
                                               "Materials",
                                               "Total Direct Costs",
                                               "",
                                               "GROSS SURPLUS",
                                               "",
                                               "EXPENSES",
                                               "Rent",
                                               "Total Expenses",
                                               "",
                                               "NET SURPLUS BEFORE INTEREST",
                                               "",
                                               "INTEREST",
                                               "O/D Interest Bank A/C",
                                               "Interest Car loan",
                                               "Total Interest",
                                               "",
                                               "NET SURPLUS",
                                               "",
                                               "CAPITAL RECEIPTS",
                                               "Withdrawals Term deposit",
                                               "Advance Car loan",
                                               "Total Capital Receipts",
                                               "",
                                               "CAPITAL PAYMENTS",
                                               "Deposits Term deposit",
                                               "Principal Car loan",
                                               "Total Capital Payments",
                                               "",
                                               "NET MOVEMENT BEFORE TAX",
                                               "",
                                               "GST",
                                               "on Sales",
                                               "on Expenses",
                                               "Payments",
                                               "Refunds",
                                               "Adjustments",
                                               "Total GST",
                                               "",
                                               "NET CASH MOVEMENT",
                                               "",
                                               "Bank A/C",
                                               "Opening Balance",
                                               "Net Movement",
                                               "Adjustments",
                                               "Closing Balance",
                                               "",
                                               "O/D Limit",
                                               "",
                                               "INVESTMENTS",
                                               "Term deposit",
                                               "Opening Balance",
                                               "Deposits",
                                               "Interest",
                                               "Withdrawals",
                                               "Adjustments",
                                               "Closing Balance",
                                               "",
                                               "Total Investments",
                                               "",
                                               "LOANS",
                                               "Car loan",
                                               "Opening Balance",
                                               "Advances",
                                               "Interest",
                                               "Payments",
                                               "Adjustments",
                                               "Closing Balance",
                                               "",
                                               "Total Loans"};
    EXPECT_EQ(ColumnTexts(s, 1, 9), expected);
    // Sales: expected values, the total of the months, the guarded percentage.
    EXPECT_EQ(s.Cell(10, 5).number, 1000.0);
    // From column 18 the range runs from 5 to 16, April to March, and leaves the separator in 17
    // out. A range will do here because each month has a single column.
    EXPECT_EQ(s.Cell(10, 18).text, "=sum(R[0]C[-13]:R[0]C[-2])");
    // Row 13 is Total Income, three items below the title in row 9, and one column to the left is
    // the Total column.
    EXPECT_EQ(s.Cell(10, 19).text, "=if(R13C[-1]<>0,R[0]C[-1]/R13C[-1]*100,)");
    EXPECT_EQ(s.Cell(10, 19).value.number, 100.0);
    // Total Income (the bank's credit interest is income here): one formula over months, total and
    // percentage; the separator stays empty.
    for (int c : {5, 16, 18, 19})
        EXPECT_EQ(s.Cell(13, c).text, "=sum(R[-4]C[0]:R[-1]C[0])") << c;
    EXPECT_TRUE(s.Cell(13, 17).IsEmpty());
    EXPECT_TRUE(s.StyleAt(13, 5).topBorder);
    // A balance row totals its first month.
    const int opening = FindRow(s, 1, "Opening Balance");
    // Thirteen columns to the left is April: the year's opening balance is that of its first
    // month, and a percentage of it would say nothing.
    EXPECT_EQ(s.Cell(opening, 18).text, "=R[0]C[-13]");
    EXPECT_TRUE(s.Cell(opening, 19).IsEmpty());
    // Derived lines in header style, titles bold.
    EXPECT_EQ(s.StyleAt(FindRow(s, 1, "GROSS SURPLUS"), 1).fontColor, ExcelExport::kHeaderColour);
    EXPECT_TRUE(s.StyleAt(9, 1).bold);
    EXPECT_NE(s.StyleAt(9, 1).fontColor, ExcelExport::kHeaderColour);
    EXPECT_EQ(s.StyleAt(7, 5).fontColor, ExcelExport::kHeadingColour);
    EXPECT_FALSE(s.StyleAt(10, 5).fill);
}

// A month whose Expected column does not count (a file may say so) carries the balances
// unchanged, as the calculation and the Standard sheet do: the closing balance of July is its
// opening, which is August's opening, and the total column shows the last month's closing.
TEST(StandardLayoutTest, ABalanceIsCarriedThroughAMonthThatDoesNotCount) {
    auto root = Small(false);
    auto& loan = RowOf<Item::CLoan>(*root, 0, 0, 0, Item::Loan, 0);
    loan.openingExpected = 1'000'000;
    // Leaving interest aside, payments of 100.00 bring the loan from 10,000.00 to 9,700.00 by the
    // end of June. July must close at 9,700.00 too, August at 9,600.00, and March, after eleven
    // counted payments, at 8,900.00.
    loan.expectedPayments.fill(10'000);
    for (auto* company : root->GetView(0).CollectCompanies()) {
        auto& display = company->GetYear(0).display;
        display.includeHiddenColumns = false;
        display.expectedShown[6] = false;  // July
    }
    const auto built = Export(*root, false);
    const auto& s = built->Sheet();
    // April is column 5 and calendar index 3, so July, index 6, is column 8. March, index 2, is
    // the last month, column 16.
    constexpr int kJul = 5 + 3, kAug = kJul + 1, kMar = 16, kTotalColumn = 18;
    const auto& year = YearOf(*root, 0, 0);
    const auto& loans = year.GetItemAs<Item::CItem>(Item::Total, Item::TotalLoans).expected;
    const auto& bank = year.GetItemAs<Item::CItem>(Item::Total, Item::BankBalance).expected;
    // The number says which "Closing Balance" from the top is meant: 0 is the bank's, 1 the term
    // deposit's, 2 the car loan's. With a single loan the calculated total of all loans is also
    // that loan's balance.
    for (const auto& [caption, nth, calculated] :
         {std::tuple{"Closing Balance", 2, &loans}, std::tuple{"Closing Balance", 0, &bank}}) {
        int row = 0;
        // Each round searches below the previous hit, so nth = 2 ends on the third match. A
        // missing one gives row 0.
        for (int n = 0; n <= nth; ++n)
            row = FindRow(s, 1, caption, row + 1);
        ASSERT_GT(row, 0);
        // The distance from the closing to the opening row: the bank has opening, net movement and
        // adjustments above its closing balance, the loan has opening, advances, interest,
        // payments and adjustments.
        const int rowsAbove = caption == std::string("Closing Balance") && nth == 0 ? 3 : 5;
        const int opening = row - rowsAbove;
        // In the month that does not count, the closing cell points at the opening cell instead of
        // adding up the rows, so the movements shown between them have no effect.
        EXPECT_EQ(s.Cell(row, kJul).text, "=R[-" + std::to_string(rowsAbove) + "]C[0]");
        EXPECT_EQ(s.Cell(row, kJul).value.number, s.Cell(opening, kJul).number);
        EXPECT_EQ(s.Cell(row, kJul).value.number, s.Cell(opening, kAug).number);
        EXPECT_EQ(s.Cell(row, kJul).value.number, (*calculated)[6] / 100.0);
        EXPECT_EQ(s.Cell(row, kAug).value.number, (*calculated)[7] / 100.0);
        // A closing balance is a state and not a flow, so its total column repeats March's
        // closing. Index 2 in the next check is March as well.
        EXPECT_EQ(s.Cell(row, kTotalColumn).value.number, s.Cell(row, kMar).value.number);
        EXPECT_EQ(s.Cell(row, kTotalColumn).value.number, (*calculated)[2] / 100.0);
    }
    // The section's total must follow the carried balance too, not only the loan's own row.
    EXPECT_EQ(s.Cell(FindRow(s, 1, "Total Loans"), kJul).value.number, loans[6] / 100.0);
}

TEST(StandardLayoutTest, FlagsOfTheDocumentChooseFormatAndPercentageColumn) {
    auto root = Small(false);
    // These flags belong to the whole document. The Standard layout reads them here, while the
    // Advanced layout goes by the display settings of the year.
    root->SetPercentageColumn(0);
    root->SetCents(0);
    const auto built = Export(*root, false);
    const auto& s = built->Sheet();
    EXPECT_EQ(s.Cell(7, 18).text, "Total");
    EXPECT_TRUE(s.Cell(7, 19).IsEmpty());
    EXPECT_TRUE(s.Cell(10, 19).IsEmpty());
    // Nothing here touches the brackets, so they keep the new forecast's setting, which is on;
    // only the cents are switched off.
    EXPECT_EQ(s.StyleAt(10, 18).numberFormat, ExcelExport::ValueNumberFormat(true, false));
}

// The Standard layout guards its division in the same way as the Advanced one: with Total Income
// at 0 the percentage is a valid 0 and not a division error. The sales row stays in place, so it
// is still row 10.
TEST(StandardLayoutTest, PercentagesOfAZeroIncomeAreZero) {
    auto root = Small(false);
    for (int m = 0; m < 12; ++m)
        RowOf(*root, 0, 0, 0, Item::Income, 0).expected[m] = 0;
    const auto built = Export(*root, false);
    const auto& s = built->Sheet();
    EXPECT_TRUE(s.Cell(10, 19).value.Ok());
    EXPECT_EQ(s.Cell(10, 19).value.number, 0.0);
}

}  // namespace
