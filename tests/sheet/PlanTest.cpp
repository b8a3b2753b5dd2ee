#include <gtest/gtest.h>

#include <optional>

#include "model/NewForecast.h"
#include "model/PERT.h"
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
