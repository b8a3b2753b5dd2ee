#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "ForeignLocale.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "sheet/LastModified.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

using Database::Edition;

namespace {

std::unique_ptr<Database::CPERT> Forecast(Database::Region region = Database::Blank) {
    auto root = std::make_unique<Database::CPERT>();
    Database::NewForecast(*root, region, Database::Edition::Advanced, {2026, 12, 14});
    return root;
}

// A row the sheet shows, with its values.
struct ShownRow {
    Sheet::Row row;
    Sheet::RowValues values;
    std::string caption;
};

// The rows the sheet of year y shows (not hidden, not collapsed), in order.
std::vector<ShownRow> ShownRows(const Database::CCompany& company, int y, Edition edition,
                                int taxMode, Sheet::Form form = Sheet::Form::Sheet) {
    Sheet::Options options;
    options.edition = edition;
    options.taxMode = taxMode;
    options.form = form;
    const auto plan = Sheet::BuildPlan(company, y, options);
    const auto values = Sheet::Evaluate(plan);
    std::vector<ShownRow> out;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        if (plan.rows[i].Shown()) out.push_back({plan.rows[i], values[i], plan.rows[i].caption});
    }
    return out;
}

// The total column of a row for the expected kind; none for rows without a total.
std::optional<Database::Money> ExpectedTotal(const ShownRow& row) {
    if (!row.values.hasTotal[Sheet::kExpected]) return std::nullopt;
    return row.values.totals[Sheet::kExpected];
}

// The captions of the rows, joined with "|".
std::string Captions(const std::vector<ShownRow>& rows) {
    std::string out;
    for (const auto& row : rows)
        out += (out.empty() ? "" : "|") + row.caption;
    return out;
}

TEST(SheetPlanTest, SectionsAppearInSheetOrderAndEmptyOnesAreHidden) {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    root->AddItem("Wages", Item::Expense);
    root->Calculate();
    const auto& company = root->GetCompany(0, 0, 0);
    // No direct costs: the gross surplus has one section above it and is left out; the net
    // surplus before interest follows income and expenses; no capital rows: no net surplus.
    EXPECT_EQ(Captions(ShownRows(company, 0, Database::Edition::Advanced, 1)),
              "INCOME|Sales|Total Income|EXPENSES|Wages|Total Expenses|"
              "NET SURPLUS BEFORE INTEREST|INTEREST|O/D Interest Bank A/C|Total Interest|"
              "NET SURPLUS BEFORE OTHER INCOME|OTHER INCOME|CR Interest Bank A/C|"
              "Total Other Income|NET CASH MOVEMENT|Bank A/C|Opening Balance|Net Movement|"
              "Adjustments|Closing Balance|O/D Limit");
}

TEST(SheetPlanTest, DerivedLinesFollowTheirOptionAndCaption) {
    auto root = Forecast(Database::NewZealand);
    root->AddItem("Sales", Item::Income);
    root->AddItem("Stock", Item::DirectCost);
    root->AddItem("Rent", Item::Expense);
    root->AddItem("Loan", Item::Loan);
    root->SetCaption(0, "GROSS PROFIT");
    root->SetCaptionOption(3, 2);  // never show the net surplus
    root->SetCaptionOption(1, 1);  // always show the net surplus before interest
    root->Calculate();
    const auto rows = ShownRows(root->GetCompany(0, 0, 0), 0, Database::Edition::Advanced, 1);
    const auto captions = Captions(rows);
    EXPECT_NE(captions.find("Total Direct Costs|GROSS PROFIT|EXPENSES|Rent|Total Expenses|"
                            "NET SURPLUS BEFORE INTEREST|INTEREST"),
              std::string::npos)
        << captions;
    EXPECT_EQ(captions.find("NET SURPLUS|"), std::string::npos);
    EXPECT_NE(captions.find("CAPITAL RECEIPTS|Advance Loan|Total Capital Receipts"),
              std::string::npos);
    EXPECT_NE(captions.find("NET MOVEMENT BEFORE GST|GST|on Sales|on Expenses|Payments|Refunds|"
                            "Adjustments|Total GST|NET CASH MOVEMENT"),
              std::string::npos)
        << captions;
    EXPECT_NE(captions.find("LOANS|Loan|  Opening Balance|  Advances|  Interest|  Payments|"
                            "  Adjustments|  Total Loan|Total Loans"),
              std::string::npos);
}

TEST(SheetPlanTest, StandardAndBasicDifferences) {
    auto root = Forecast();
    root->AddItem("Deposit", Item::Investment);
    root->AddItem("Tax", Item::Tax);
    root->Calculate();
    const auto& company = root->GetCompany(0, 0, 0);
    const auto standard = Captions(ShownRows(company, 0, Database::Edition::Standard, 1));
    EXPECT_EQ(standard.find("OTHER INCOME"), std::string::npos);
    EXPECT_NE(standard.find("O/D Interest|Total Interest"), std::string::npos) << standard;
    EXPECT_NE(standard.find("Closing Bank Balance"), std::string::npos);
    EXPECT_NE(standard.find("Deposit|   Opening Balance|   Advances|   Interest|   Payments|"
                            "   Adjustments|   Closing Balance"),
              std::string::npos)
        << standard;
    const auto basic = Captions(ShownRows(company, 0, Database::Edition::Basic, 1));
    EXPECT_NE(basic.find("|on Expense|"), std::string::npos);
    EXPECT_NE(basic.find("|Adjustment|"), std::string::npos);
    EXPECT_NE(basic.find("|   Advance|"), std::string::npos);
}

TEST(SheetPlanTest, ValuesSignsAndTotals) {
    auto root = Forecast(Database::NewZealand);  // April to March
    root->AddItem("Sales", Item::Income);
    root->EditItem(Item::Income, 0, "", 0, 1, -1);
    root->AddItem("Hidden", Item::Income);
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    year.GetItemAs<Item::CItem>(Item::Income, 0).expected[4] = 100000;  // May
    year.GetItemAs<Item::CItem>(Item::Income, 1).expected[4] = 555;
    year.GetItem(Item::Income, 1).SetHidden(true);
    root->Calculate();
    const auto rows = ShownRows(root->GetCompany(0, 0, 0), 0, Database::Edition::Advanced, 1);
    const auto find = [&](const std::string& caption) {
        for (const auto& row : rows) {
            if (row.caption == caption) return row;
        }
        ADD_FAILURE() << caption;
        return ShownRow{};
    };
    const auto& company = root->GetCompany(0, 0, 0);
    EXPECT_EQ(
        Sheet::TaxCodes(company, year.GetItemAs<Item::CItem>(Item::Income, find("Sales").row.item)),
        "S");
    EXPECT_EQ(find("Total Income").values.months[Sheet::kExpected][4], 100000);
    EXPECT_EQ(Captions(rows).find("Hidden"), std::string::npos);
    EXPECT_EQ(find("Payments").values.months[Sheet::kExpected][5],
              -15000);                               // shown negated; 15% since October 2010
    EXPECT_EQ(ExpectedTotal(find("Total GST")), 0);  // collected, then paid
    EXPECT_EQ(ExpectedTotal(find("Closing Balance")), 100000);
    EXPECT_EQ(ExpectedTotal(find("Opening Balance")), 0);
    EXPECT_EQ(ExpectedTotal(find("O/D Limit")), std::nullopt);
}

}  // namespace

namespace {

// A New Zealand forecast (GST) with a row of each kind, a loan, an investment and a note.
std::unique_ptr<Database::CPERT> Full(Database::Region region = Database::NewZealand) {
    auto root = Forecast(region);
    root->AddItem("Sales", Item::Income);
    root->AddItem("Stock", Item::DirectCost);
    root->AddItem("Rent", Item::Expense);
    root->AddItem("Fees", Item::OtherIncome);
    root->AddItem("Grant", Item::CapitalReceipt);
    root->AddItem("Van", Item::CapitalExpense);
    root->AddItem("Drawings", Item::CapitalPayment);
    root->AddItem("Truck loan", Item::Loan);
    root->AddItem("Deposit", Item::Investment);
    root->AddItem("1", Item::Note);
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
        auto& row = year.GetItemAs<Item::CItem>(type, 0);
        for (size_t m = 0; m < 12; ++m) {
            row.expected[m] = 10'000 * (type + 1) + 100 * static_cast<Database::Money>(m);
            row.actual[m] = row.expected[m] + 333;
        }
        root->EditItem(type, 0, "", 0, 1, -1);
    }
    for (int type : {Item::Loan, Item::Investment}) {
        auto& loan = year.GetItemAs<Item::CLoan>(type, 0);
        loan.openingExpected = loan.openingActual = 500'000;
        loan.expectedRate.fill(800);
        loan.expectedPayments.fill(type == Item::Loan ? 20'000 : 0);
        loan.expectedAdvances[5] = 40'000;
    }
    root->Calculate();
    return root;
}

Sheet::Plan PlanOf(const Database::CPERT& root, Edition edition = Edition::Advanced,
                   Sheet::Form form = Sheet::Form::Sheet,
                   Sheet::Outline outline = Sheet::Outline::Stored) {
    Sheet::Options options;
    options.edition = edition;
    options.taxMode = root.GetTaxMode(0);
    options.form = form;
    options.outline = outline;
    return Sheet::BuildPlan(root.GetCompany(0, 0, 0), 0, options);
}

// The texts of the rows a plan shows, joined with "|".
std::string ShownTexts(const Sheet::Plan& plan) {
    std::string out;
    for (const auto& row : plan.rows) {
        if (row.Shown()) out += (out.empty() ? "" : "|") + plan.Text(row);
    }
    return out;
}

const Sheet::Row* RowOf(const Sheet::Plan& plan, const std::string& caption, int nth = 0) {
    for (const auto& row : plan.rows) {
        if (row.caption == caption && nth-- == 0) return &row;
    }
    return nullptr;
}

}  // namespace

// A collapsed heading keeps its closing total; a group inside a collapsed heading goes whole;
// the bank keeps its closing balance and overdraft limit; a heading the sheet leaves out (the
// joint tax heading of a single tax) collapses nothing.
TEST(SheetPlanTest, CollapsedHeadingsHideTheirRowsButKeepTheirTotals) {
    struct Case {
        const char* name;
        std::function<void(Database::CYear&)> collapse;
        Sheet::Outline outline;
        std::vector<std::string> gone;
        std::vector<std::string> kept;
    };
    const std::vector<Case> cases = {
        {"section",
         [](Database::CYear& y) { y.SetSectionExpandState(Item::Income, 0); },
         Sheet::Outline::Stored,
         {"|Sales|"},
         {"|INCOME|Total Income|"}},
        {"the further section",
         [](Database::CYear& y) { y.SetSectionExpandState(Database::kFurtherSection, 2); },
         Sheet::Outline::Stored,
         {"|O/D Interest Bank A/C|", "|Interest Truck loan|"},
         {"|INTEREST|Total Interest|"}},
        {"loans: the blocks go whole",
         [](Database::CYear& y) { y.SetSectionExpandState(Item::Loan, 0); },
         Sheet::Outline::Stored,
         {"|  Truck loan|", "|  Total Truck loan|"},
         {"|LOANS|Total Loans"}},
        {"one loan's block",
         [](Database::CYear& y) { y.GetItemAs<Item::CLoan>(Item::Loan, 0).expanded = 2; },
         Sheet::Outline::Stored,
         {"|  Truck loan|  Opening Balance|"},
         {"|LOANS|  Truck loan|  Total Truck loan|Total Loans"}},
        {"the bank",
         [](Database::CYear& y) { y.SetSectionExpandState(Item::BankAC, 0); },
         Sheet::Outline::Stored,
         {"|Opening Balance|", "|Net Movement|"},
         {"|  Bank A/C|Closing Balance|O/D Limit|"}},
        {"a single tax by its own state",
         [](Database::CYear& y) { y.GetItemAs<Item::CTaxSum>(Item::Tax, 0).expanded = 0; },
         Sheet::Outline::Stored,
         {"|on Sales|"},
         {"|GST|Total GST|"}},
        {"a single tax's left-out section heading",
         [](Database::CYear& y) { y.SetSectionExpandState(Item::Tax, 0); },
         Sheet::Outline::Stored,
         {},
         {"|GST|on Sales|on Expenses|Payments|Refunds|Adjustments|Total GST|"}},
        {"printing every section collapsed",
         [](Database::CYear&) {},
         Sheet::Outline::Collapsed,
         {"|Sales|", "|  Truck loan|", "|Net Movement|", "|1: "},
         {"|INCOME|Total Income|", "|NOTES", "|LOANS|Total Loans"}},
        {"printing every section expanded",
         [](Database::CYear& y) {
             y.SetSectionExpandState(Item::Income, 0);
             y.SetSectionExpandState(Item::Loan, 0);
         },
         Sheet::Outline::Expanded,
         {},
         {"|INCOME|Sales|Total Income|", "|LOANS|  Truck loan|  Opening Balance|"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Full();
        c.collapse(root->GetCompany(0, 0, 0).GetYear(0));
        const std::string texts =
            "|" + ShownTexts(PlanOf(*root, Edition::Advanced, Sheet::Form::Sheet, c.outline));
        for (const auto& gone : c.gone)
            EXPECT_EQ(texts.find(gone), std::string::npos) << gone << "\n" << texts;
        for (const auto& kept : c.kept)
            EXPECT_NE(texts.find(kept), std::string::npos) << kept << "\n" << texts;
    }
    // The workbook hides the rows the Advanced sheet collapses, by the same rule, and also the
    // rows of a single tax under the year's collapsed tax section, whose heading it does not
    // write: the tax's name and detail rows go, its total closes the section.
    for (const auto outline : {Sheet::Outline::Stored, Sheet::Outline::Collapsed}) {
        auto root = Full();
        if (outline == Sheet::Outline::Stored) {
            root->GetCompany(0, 0, 0).GetYear(0).SetSectionExpandState(Item::Tax, 0);
            root->GetCompany(0, 0, 0).GetYear(0).SetSectionExpandState(Item::Loan, 0);
        }
        const auto plan = PlanOf(*root, Edition::Advanced, Sheet::Form::Workbook, outline);
        // The first "GST" is the section's heading, left out with a single tax.
        EXPECT_TRUE(RowOf(plan, "GST")->hidden);
        for (const char* gone : {"on Sales", "on Expenses", "Payments", "Refunds", "Adjustments"})
            EXPECT_TRUE(RowOf(plan, gone)->collapsed) << gone;
        EXPECT_TRUE(RowOf(plan, "GST", 1)->collapsed);
        EXPECT_FALSE(RowOf(plan, "Total GST")->collapsed);
        EXPECT_TRUE(RowOf(plan, "Total Truck loan")->collapsed);
        EXPECT_FALSE(RowOf(plan, "Total Loans")->collapsed);
        EXPECT_FALSE(RowOf(plan, "NET CASH MOVEMENT")->collapsed);
    }
    // Expanded, or with the section open, the single tax's rows stay.
    for (const auto outline : {Sheet::Outline::Stored, Sheet::Outline::Expanded}) {
        auto root = Full();
        if (outline == Sheet::Outline::Expanded)
            root->GetCompany(0, 0, 0).GetYear(0).SetSectionExpandState(Item::Tax, 0);
        const auto plan = PlanOf(*root, Edition::Advanced, Sheet::Form::Workbook, outline);
        EXPECT_FALSE(RowOf(plan, "GST", 1)->collapsed);
        EXPECT_FALSE(RowOf(plan, "on Sales")->collapsed);
    }
    // The tax's own collapsed box hides its detail rows but not its name row.
    {
        auto root = Full();
        root->GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CTaxSum>(Item::Tax, 0).expanded = 0;
        const auto plan = PlanOf(*root, Edition::Advanced, Sheet::Form::Workbook);
        EXPECT_FALSE(RowOf(plan, "GST", 1)->collapsed);
        EXPECT_TRUE(RowOf(plan, "on Sales")->collapsed);
        EXPECT_FALSE(RowOf(plan, "Total GST")->collapsed);
    }
    // Collapsed rows are shown only by the Advanced sheet.
    auto root = Full();
    root->GetCompany(0, 0, 0).GetYear(0).SetSectionExpandState(Item::Income, 0);
    EXPECT_NE(ShownTexts(PlanOf(*root, Edition::Standard)).find("|Sales|"), std::string::npos);
}

TEST(SheetPlanTest, SeveralTaxesCollapseUnderTheJointHeading) {
    auto root = Full(Database::Ontario);
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    ASSERT_EQ(year.GetItemCount(Item::Tax), 2);
    const std::string a = year.GetItem(Item::Tax, 0).GetName();
    const std::string b = year.GetItem(Item::Tax, 1).GetName();
    year.GetItemAs<Item::CTaxSum>(Item::Tax, 1).expanded = 0;
    std::string texts = ShownTexts(PlanOf(*root));
    EXPECT_NE(texts.find("|  " + b + "|  Total " + b + "|Total " + a + "/" + b + "|"),
              std::string::npos)
        << texts;
    year.SetSectionExpandState(Item::Tax, 0);
    texts = ShownTexts(PlanOf(*root));
    EXPECT_NE(texts.find("|" + a + "/" + b + "|Total " + a + "/" + b + "|"), std::string::npos)
        << texts;
}

// Every total names the total it feeds: items into their section's total, section totals and
// derived lines into the next derived line, the last one into the bank's net movement.
TEST(SheetPlanTest, TheTotalChain) {
    auto root = Full();
    const auto chain = [](const Sheet::Plan& plan) {
        std::map<std::string, std::string> out;
        for (const auto& row : plan.rows) {
            if (row.target < 0 || out.count(row.caption) != 0) continue;
            out[row.caption] =
                (row.add ? "+" : "-") + plan.rows[static_cast<size_t>(row.target)].caption;
        }
        return out;
    };
    const auto advanced = chain(PlanOf(*root));
    const std::map<std::string, std::string> expected = {
        {"Sales", "+Total Income"},
        {"Total Income", "+GROSS SURPLUS"},
        {"Total Direct Costs", "-GROSS SURPLUS"},
        {"GROSS SURPLUS", "+NET SURPLUS BEFORE INTEREST"},
        {"Total Expenses", "-NET SURPLUS BEFORE INTEREST"},
        {"O/D Interest Bank A/C", "+Total Interest"},
        {"Total Interest", "-NET SURPLUS BEFORE OTHER INCOME"},
        {"CR Interest Bank A/C", "+Total Other Income"},
        {"Total Other Income", "+NET SURPLUS"},
        {"NET SURPLUS", "+NET MOVEMENT BEFORE GST"},
        {"Advance Truck loan", "+Total Capital Receipts"},
        {"Total Capital Receipts", "+NET MOVEMENT BEFORE GST"},
        {"Total Capital Expenses", "-NET MOVEMENT BEFORE GST"},
        {"Total Capital Payments", "-NET MOVEMENT BEFORE GST"},
        {"Payments", "+Total GST"},
        {"Total GST", "+NET CASH MOVEMENT"},
        {"NET CASH MOVEMENT", "+Net Movement"},
        {"Opening Balance", "+Closing Balance"},
        {"Net Movement", "+Closing Balance"},
        {"  Payments", "+  Total Truck loan"},
        {"  Total Truck loan", "+Total Loans"},
    };
    for (const auto& [source, target] : expected) {
        ASSERT_EQ(advanced.count(source), 1u) << source;
        EXPECT_EQ(advanced.at(source), target) << source;
    }
    // The Standard sheet has no OTHER INCOME: interest goes straight to the net surplus.
    EXPECT_EQ(chain(PlanOf(*root, Edition::Standard)).at("Total Interest"), "-NET SURPLUS");
    // The workbook without taxes: the net movement line feeds the bank's net movement.
    auto untaxed = Forecast();
    untaxed->AddItem("Van", Item::CapitalExpense);
    untaxed->Calculate();
    EXPECT_EQ(chain(PlanOf(*untaxed, Edition::Advanced, Sheet::Form::Workbook))
                  .at("NET MOVEMENT BEFORE TAX"),
              "+Net Movement");
}

// The sheet's totals agree with the calculation's caption rows, also when a year's display
// settings disagree with the view about the tax mode: the view's mode decides, as it does for
// the calculation.
TEST(SheetPlanTest, SummedTotalsAgreeWithTheCalculationByTheViewsTaxMode) {
    for (const int mode : {1, 0}) {
        SCOPED_TRACE(mode);
        auto root = Full();
        root->SetTaxMode(mode);
        auto& year = root->GetCompany(0, 0, 0).GetYear(0);
        year.display.taxExclusive = mode == 0;  // a file whose year says otherwise
        root->Calculate();
        const auto plan = PlanOf(*root);
        const auto values = Sheet::Evaluate(plan);
        const auto sum = [&](int captionRow) {
            Database::Money total = 0;
            for (const auto v : year.GetItemAs<Item::CItem>(Item::Total, captionRow).expected)
                total += v;
            return total;
        };
        const std::pair<const char*, int> totals[] = {
            {"Total Income", Item::TotalIncome},
            {"GROSS SURPLUS", Item::GrossSurplus},
            {"Total Interest", Item::TotalInterest},
            {"NET SURPLUS", Item::NetSurplus},
            {"NET MOVEMENT BEFORE GST", Item::NetMovementBeforeTax},
            {"Total GST", Item::TotalTax},
            {"NET CASH MOVEMENT", Item::NetCashMovement}};
        for (const auto& [caption, captionRow] : totals) {
            const auto* row = RowOf(plan, caption);
            ASSERT_NE(row, nullptr) << caption;
            EXPECT_EQ(values[static_cast<size_t>(row - plan.rows.data())].totals[Sheet::kExpected],
                      sum(captionRow))
                << caption;
        }
    }
}

// The overdraft limit line follows the bank's flag on every sheet; derived captions name every
// tax item, also a hidden one, as the year's caption rows do.
TEST(SheetPlanTest, LineFlagsAndDerivedCaptions) {
    auto root = Full();
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    year.GetItemAs<Item::CBank>(Item::BankAC, 0).hideOverdraftLimit = true;
    for (const Edition edition : {Edition::Advanced, Edition::Standard, Edition::Basic})
        EXPECT_EQ(ShownTexts(PlanOf(*root, edition)).find("O/D Limit"), std::string::npos);
    root->AddTaxSetup("PST", 3, 3, 1, false);
    year.GetItem(Item::Tax, 1).SetHidden(true);
    const auto plan = PlanOf(*root);
    const auto* net = RowOf(plan, "NET MOVEMENT BEFORE GST/PST");
    ASSERT_NE(net, nullptr);
    EXPECT_EQ(year.GetItem(Item::Total, Item::NetMovementBeforeTax).GetName(),
              "NET MOVEMENT BEFORE GST/PST");
    // The shown tax closes the section alone.
    const std::string texts = ShownTexts(plan);
    EXPECT_NE(texts.find("|Total GST|"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Total PST"), std::string::npos) << texts;
    EXPECT_EQ(texts.find("Total GST/PST"), std::string::npos) << texts;
}

// The Standard and Basic sheets have no OTHER INCOME: an investment's interest is a row of
// INCOME after the Income rows, and Total Income and the lines down to the net surplus before
// interest count it, so that the sheet adds up to the calculation's net surplus. A hidden
// investment shows and counts nothing.
TEST(SheetPlanTest, StandardSheetCountsAnInvestmentsInterestAsIncome) {
    auto root = Full();
    root->AddItem("Bonds", Item::Investment);
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    auto& bonds = year.GetItemAs<Item::CLoan>(Item::Investment, 1);
    bonds.openingExpected = 900'000;
    bonds.expectedRate.fill(600);
    bonds.expectedPayments.fill(3'000);  // interest is paid out as it is withdrawn
    root->GetCompany(0, 0, 0)
        .GetYear(0)
        .GetItemAs<Item::CBank>(Item::BankAC, 0)
        .hideCreditInterest = true;
    root->Calculate();
    const auto& deposit = year.GetItemAs<Item::CLoan>(Item::Investment, 0);
    ASSERT_GT(bonds.expectedInterestPaid[6], 0);
    const auto sumOf = [](const Item::Months<Database::Money>& months) {
        Database::Money total = 0;
        for (const auto v : months)
            total += v;
        return total;
    };
    const auto caption = [&](int row) {
        return sumOf(year.GetItemAs<Item::CItem>(Item::Total, row).expected);
    };
    for (const Edition edition : {Edition::Standard, Edition::Basic}) {
        SCOPED_TRACE(static_cast<int>(edition));
        for (const bool hideBonds : {false, true}) {
            bonds.SetHidden(hideBonds);
            root->Calculate();
            const auto rows = ShownRows(root->GetCompany(0, 0, 0), 0, edition, 1);
            const std::string expected = hideBonds
                                             ? "INCOME|Sales|Interest Deposit|Fees|Total Income"
                                             : "INCOME|Sales|Interest Deposit|Interest Bonds|Fees|"
                                               "Total Income";
            EXPECT_EQ(Captions(rows).rfind(expected, 0), 0u) << Captions(rows);
            std::map<std::string, Database::Money> total;
            for (const auto& row : rows) {
                if (const auto t = ExpectedTotal(row)) total[row.caption] = *t;
            }
            const Database::Money interest = sumOf(deposit.expectedInterestPaid) +
                                             (hideBonds ? 0 : sumOf(bonds.expectedInterestPaid));
            EXPECT_EQ(total.at("Interest Deposit"), sumOf(deposit.expectedInterestPaid));
            // The Other Income item is a row of INCOME too.
            EXPECT_EQ(total.at("Total Income"),
                      caption(Item::TotalIncome) + interest + total.at("Fees"));
            EXPECT_EQ(total.at("Total Income"), total.at("Sales") + total.at("Interest Deposit") +
                                                    (hideBonds ? 0 : total.at("Interest Bonds")) +
                                                    total.at("Fees"));
            EXPECT_EQ(total.at("GROSS SURPLUS"),
                      total.at("Total Income") - total.at("Total Direct Costs"));
            EXPECT_EQ(total.at("NET SURPLUS BEFORE INTEREST"),
                      total.at("GROSS SURPLUS") - total.at("Total Expenses"));
            // Everything the calculation books as other income is in INCOME: the chain reaches
            // the net surplus of the calculation.
            EXPECT_EQ(total.at("NET SURPLUS BEFORE INTEREST") - total.at("Total Interest"),
                      total.at("NET SURPLUS"));
            EXPECT_EQ(total.at("NET SURPLUS"), caption(Item::NetSurplus));
        }
    }
    bonds.SetHidden(false);
    root->Calculate();
    // The Advanced sheet keeps the interest under OTHER INCOME; the Standard workbook names the
    // row after the investment.
    const std::string advanced = ShownTexts(PlanOf(*root));
    EXPECT_EQ(advanced.find("INCOME|Sales|Total Income"), 0u) << advanced;
    EXPECT_NE(advanced.find("Interest Deposit|Interest Bonds|Total Other Income"),
              std::string::npos)
        << advanced;
    const std::string workbook =
        ShownTexts(PlanOf(*root, Edition::Standard, Sheet::Form::Workbook));
    EXPECT_NE(workbook.find("INCOME|Sales|Deposit|Bonds|Fees|Total Income"), std::string::npos)
        << workbook;
}

namespace {

// The Standard and Basic sheets show the bank's credit interest as income, so that the sheet adds
// up from its own rows: Total Income is its lines (the Other Income row among them), and the net
// surplus is the net surplus before interest less the interest.
TEST(SheetPlanTest, StandardSheetShowsTheBanksCreditInterestAsIncome) {
    auto root = Full();
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    auto& fees = year.GetItemAs<Item::CItem>(Item::OtherIncome, 0);
    fees.expected.fill(0);
    fees.actual.fill(0);
    auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
    bank.openingExpected = 2'000'000;
    bank.expectedCreditRate.fill(400);
    root->Calculate();
    ASSERT_GT(bank.expectedCreditInterest[4], 0);
    for (const Edition edition : {Edition::Standard, Edition::Basic}) {
        SCOPED_TRACE(static_cast<int>(edition));
        for (const bool hidden : {false, true}) {
            bank.hideCreditInterest = hidden;
            root->Calculate();
            const auto rows = ShownRows(root->GetCompany(0, 0, 0), 0, edition, 1);
            const std::string income =
                hidden ? "INCOME|Sales|Interest Deposit|Fees|Total Income"
                       : "INCOME|Sales|Interest Deposit|CR Interest|Fees|Total Income";
            EXPECT_EQ(Captions(rows).rfind(income, 0), 0u) << Captions(rows);
            std::map<std::string, Database::Money> total;
            for (const auto& row : rows) {
                if (const auto t = ExpectedTotal(row)) total[row.caption] = *t;
            }
            Database::Money credit = 0;
            for (const auto v : bank.expectedCreditInterest)
                credit += v;
            EXPECT_EQ(credit > 0, !hidden);
            EXPECT_EQ(total.at("Total Income"), total.at("Sales") + total.at("Interest Deposit") +
                                                    (hidden ? 0 : total.at("CR Interest")) +
                                                    total.at("Fees"));
            if (!hidden) {
                EXPECT_EQ(total.at("CR Interest"), credit);
            }
            EXPECT_EQ(total.at("NET SURPLUS"),
                      total.at("NET SURPLUS BEFORE INTEREST") - total.at("Total Interest"));
        }
    }
}

}  // namespace
namespace {

// In a month whose columns do not count, a total and a derived line accumulate nothing of that
// kind: their variance is their own actual minus expected, not the sum of their lines' variances.
TEST(SheetPlanTest, ATotalsVarianceIsItsOwnActualLessExpectedInHiddenMonths) {
    auto root = Full();
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    year.display.includeHiddenColumns = false;
    year.display.actualShown[6] = false;  // October: both kinds hidden
    year.display.expectedShown[6] = false;
    year.display.actualShown[7] = false;  // November: the actual column hidden
    root->Calculate();
    const auto plan = PlanOf(*root);
    const auto values = Sheet::Evaluate(plan);
    int totals = 0;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const auto& row = plan.rows[i];
        if (!row.IsTotal() && row.kind != Sheet::RowKind::Derived) continue;
        // Balances carry the months that do not count.
        if (row.role == Sheet::Role::BankClosing || row.role == Sheet::Role::BlockTotal ||
            row.role == Sheet::Role::BalanceTotal)
            continue;
        const auto& v = values[i].months;
        SCOPED_TRACE(row.caption);
        ++totals;
        EXPECT_EQ(v[Sheet::kActual][6], 0);
        EXPECT_EQ(v[Sheet::kExpected][6], 0);
        EXPECT_EQ(v[Sheet::kVariance][6], 0);
        EXPECT_EQ(v[Sheet::kActual][7], 0);
        EXPECT_EQ(v[Sheet::kVariance][7], -v[Sheet::kExpected][7]);
    }
    EXPECT_GT(totals, 10);
    // The lines themselves still show both kinds.
    EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Income, 0).actual[6] -
                  year.GetItemAs<Item::CItem>(Item::Income, 0).expected[6],
              333);
}

}  // namespace

namespace {

// An aggregate's Standard sheet adds up from the rows it shows: a row hidden in the consolidated
// company only is left out of its total, and separately rounded rows cannot leave a total a cent
// away from its lines.
TEST(SheetPlanTest, AnAggregatesStandardSheetAddsUpFromTheRowsItShows) {
    auto root = Full();
    root->AddItem("Catering", Item::Income);
    root->AddCompany("Branch", 0.333, 1);
    for (int k = 0; k < 2; ++k) {
        auto& year = root->GetCompany(0, 0, k).GetYear(0);
        auto& catering = year.GetItemAs<Item::CItem>(Item::Income, 1);
        for (size_t m = 0; m < 12; ++m)
            catering.expected[m] = 1'001 + 7 * static_cast<Database::Money>(m) + 13 * k;
    }
    root->GetCompany(0, 0, -1).GetYear(0).GetItem(Item::Income, 1).SetHidden(true);
    root->Calculate();
    Sheet::Options options;
    options.edition = Edition::Standard;
    const auto plan = Sheet::BuildPlan(root->GetCompany(0, 0, -1), 0, options);
    const auto values = Sheet::Evaluate(plan);
    std::map<std::string, const Sheet::RowValues*> shown;
    Database::Money lines = 0;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        if (!plan.rows[i].Shown()) continue;
        shown[plan.rows[i].caption] = &values[i];
        if (plan.rows[i].parent >= 0 &&
            plan.rows[static_cast<size_t>(plan.rows[i].parent)].caption == "INCOME" &&
            !plan.rows[i].IsTotal())
            lines += values[i].totals[Sheet::kExpected];
    }
    ASSERT_EQ(shown.count("Catering"), 0u);
    const auto total = [&](const char* caption) {
        return shown.at(caption)->totals[Sheet::kExpected];
    };
    EXPECT_EQ(total("Total Income"), lines);
    EXPECT_NE(total("Total Income"), [&] {
        Database::Money sum = 0;
        for (const auto v : root->GetCompany(0, 0, -1)
                                .GetYear(0)
                                .GetItemAs<Item::CItem>(Item::Total, Item::TotalIncome)
                                .expected)
            sum += v;
        return sum;
    }());  // the calculation's caption row holds the hidden row too
    EXPECT_EQ(total("GROSS SURPLUS"), total("Total Income") - total("Total Direct Costs"));
    EXPECT_EQ(total("NET SURPLUS BEFORE INTEREST"),
              total("GROSS SURPLUS") - total("Total Expenses"));
    EXPECT_EQ(total("NET SURPLUS"), total("NET SURPLUS BEFORE INTEREST") - total("Total Interest"));
    for (size_t m = 0; m < 12; ++m) {
        const auto month = [&](const char* caption) {
            return shown.at(caption)->months[Sheet::kExpected][m];
        };
        EXPECT_EQ(month("Closing Bank Balance"),
                  month("Opening Balance") + month("Net Movement") + month("Adjustments"))
            << m;
    }
}

}  // namespace

// The "Last Modified" text is the program's own English text: the classic locale's names under
// any process locale; no text for a document never modified.
TEST(LastModifiedTest, EnglishWordsUnderAnyLocale) {
    EXPECT_EQ(Sheet::LastModifiedText(-1), "");
    test::GermanLocale german;
    if (!german.Ready()) GTEST_SKIP() << "no German locale could be built here";
    char check[64];
    const std::time_t t = test::kSaturdayMorning;
    std::tm local{};
    ASSERT_NE(localtime_r(&t, &local), nullptr);
    ASSERT_GT(std::strftime(check, sizeof check, "%a %B", &local), 0u);
    ASSERT_EQ(std::string(check), "Sa Januar");  // the process really speaks German
    EXPECT_EQ(Sheet::LastModifiedText(test::kSaturdayMorning), test::kSaturdayMorningText);
    // Afternoon hours read on the twelve-hour clock with PM.
    EXPECT_EQ(Sheet::LastModifiedText(test::kSaturdayMorning + 13 * 3600),
              "Last Modified: 02:20PM Sat, 02 January, 2027");
}
