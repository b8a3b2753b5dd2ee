/*
 * Builds a populated forecast in memory, so that tests can lay out and print realistic sheets. The
 * structure comes first, through editing calls on the root: years, companies, scenarios, rows and
 * names. The figures are then written straight into the item fields of view 0, walking scenario,
 * company and year. The second view and the calculation come last, once those inputs are in place.
 * The edition decides which parts exist, and each call returns a separate forecast owned by the
 * caller, who may change it freely.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/Items.h"
#include "model/NewForecast.h"
#include "model/PERT.h"

namespace sample {

// A café's forecast as a user would keep it: New Zealand GST, two years from April 2024,
// two companies and two scenarios (Advanced and Standard), income, costs, expenses, capital
// rows, a bank with an overdraft, a loan and (Advanced) an investment and a note. Actual figures
// run for the first months of the first year. Calculated.
inline std::unique_ptr<Database::CPERT> Cafe(Database::Edition edition) {
    using namespace Database;
    auto root = std::make_unique<CPERT>();
    NewForecast(*root, NewZealand, edition, {2024, 5, 1});
    root->AddYear(2026, 3, 12, 1);
    const bool advanced = edition == Edition::Advanced;
    // monthly is the figure before company size, season and growth are applied; the two rows with
    // 0 get their one planned amount after the month loop. gst selects the rows that receive the
    // extra EditItem call.
    struct Row {
        const char* name;
        int type;
        Money monthly;
        bool gst;
    };
    std::vector<Row> rows = {{"Coffee & drinks", Item::Income, 2'450'000, true},
                             {"Food sales", Item::Income, 1'870'000, true},
                             {"Catering", Item::Income, 640'000, true},
                             {"Coffee beans", Item::DirectCost, 420'000, true},
                             {"Food supplies", Item::DirectCost, 780'000, true},
                             {"Wages", Item::Expense, 1'650'000, false},
                             {"Rent", Item::Expense, 520'000, true},
                             {"Power & gas", Item::Expense, 118'500, true},
                             {"Insurance", Item::Expense, 45'000, true},
                             {"Accountancy", Item::Expense, 60'000, true},
                             {"Sale of old machine", Item::CapitalReceipt, 0, true},
                             {"New espresso machine", Item::CapitalExpense, 0, true},
                             {"Drawings", Item::CapitalPayment, 400'000, false}};
    if (advanced) rows.push_back({"Rental of function room", Item::OtherIncome, 35'000, true});
    if (edition != Edition::Basic) root->AddCompany("Harbour Kiosk", 1.0, 1);
    if (edition != Edition::Basic) root->AddScenario("Slow winter", 1, 1);
    for (const auto& row : rows) {
        root->AddItem(row.name, row.type);
        // The new row is taken to be the last of its type, so a count of 3 gives position 2. The
        // first company's first year stands for all the others here.
        const int position = root->GetCompany(0, 0, 0).GetYear(0).GetItemCount(row.type) - 1;
        if (row.gst) root->EditItem(row.type, position, "", 0, 1, -1);
    }
    // Index -1 addresses the combined scenario and the consolidated company.
    if (edition != Edition::Basic) {
        // As the document does when a second scenario or company is added.
        root->SetScenarioHidden(-1, false);
        root->SetCompanyHidden(-1, false);
    }
    root->AddItem("Fit-out loan", Item::Loan);
    if (advanced) {
        root->AddItem("Term deposit", Item::Investment);
        root->AddItem("Winter", Item::Note);
        root->AttachNote(0, Item::Income, 0);
        root->EditNote(0, "Winter trade drops about 15 per cent");
    }
    root->RenameView(0, "Budget");
    root->EditScenario(0, "Base case", 1, true);
    root->EditCompany(0, "Quay Street Café", 1.0, true);
    if (edition != Edition::Basic) {
        // The weight is held per scenario, so the second company is set to one half in both.
        root->GetCompany(0, 0, 1).weight = 0.5;
        root->GetCompany(0, 1, 1).weight = 0.5;
    }

    // Seasonal figures: winter (June to August) is slower, summer busier.
    const std::array<int, 12> season = {115, 112, 105, 100, 92, 85, 82, 86, 95, 102, 108, 120};
    auto& view = root->GetView(0);
    for (int s = 0; s < view.GetScenarioCount(); ++s) {
        for (int k = 0; k < view.GetScenario(s).GetCompanyCount(); ++k) {
            auto& company = view.GetScenario(s).GetCompany(k);
            // A percentage: the first company takes the full figures, the second 45 per cent, so
            // 2,450,000 becomes 1,102,500.
            const int scale = k == 0 ? 100 : 45;
            for (int y = 0; y < company.GetYearCount(); ++y) {
                auto& year = company.GetYear(y);
                for (const auto& row : rows) {
                    // Rows are looked up by name in each year. The last match wins and no match
                    // leaves 0, so names must stay unique within their type.
                    int index = 0;
                    for (int i = 0; i < year.GetItemCount(row.type); ++i) {
                        if (year.GetItem(row.type, i).GetName() == row.name) index = i;
                    }
                    auto& item = year.GetItemAs<Item::CItem>(row.type, index);
                    // Month 0 is January, although the forecast year starts in April; season uses
                    // the same index.
                    for (int m = 0; m < 12; ++m) {
                        // For example, "Coffee & drinks" in June of the second year, first
                        // company, slow scenario: 2,450,000, times 85 per cent is 2,082,500, times
                        // 80 per cent is 1,666,000, times 104 per cent is 1,732,640.
                        Money value = row.monthly * scale / 100;
                        if (row.type == Item::Income || row.type == Item::DirectCost) {
                            value = value * season[static_cast<size_t>(m)] / 100;
                            if (s == 1 && (m >= 5 && m <= 7)) value = value * 80 / 100;
                        }
                        value = value * (100 + 4 * y) / 100;
                        // Actual figures differ from this by a repeatable offset from -4,500 to
                        // 4,499, so every run gives the same sheet. April: 3 * 7919 % 9000 - 4500
                        // = 1,257.
                        item.expected[static_cast<size_t>(m)] = value;
                        // Actual figures for April to September of the first year.
                        if (y == 0 && m >= 3 && m <= 8)
                            item.actual[static_cast<size_t>(m)] = value + (m * 7919 % 9000) - 4500;
                    }
                    // One purchase in October of each year, without growth. It must follow the
                    // month loop, which would otherwise overwrite it with zero.
                    if (row.type == Item::CapitalExpense) {
                        item.expected[9] = 1'450'000 * scale / 100;
                    }
                    if (row.type == Item::CapitalReceipt) item.expected[9] = 250'000 * scale / 100;
                }
                // No bank is added above, so one must already exist at position 0 in every year.
                auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
                if (y == 0) {
                    // Negative means overdrawn; the second company opens at -382,500, within the
                    // limit set below.
                    bank.openingExpected = -850'000 * scale / 100;
                    bank.openingActual = -850'000 * scale / 100;
                }
                for (int m = 0; m < 12; ++m) {
                    bank.expectedOverdraftLimit[m] = 2'500'000;
                    bank.actualOverdraftLimit[m] = 2'500'000;
                    bank.expectedOverdraftRate[m] = 1150;
                    bank.expectedExcessRate[m] = 2200;
                    bank.expectedCreditRate[m] = 250;
                }
                for (int type : {Item::Loan, Item::Investment}) {
                    // Without this check, editions that have no investment would index an empty
                    // list.
                    if (year.GetItemCount(type) == 0) continue;
                    auto& loan = year.GetItemAs<Item::CLoan>(type, 0);
                    if (y == 0) {
                        loan.openingExpected = loan.openingActual =
                            (type == Item::Loan ? 6'000'000 : 2'000'000) * scale / 100;
                    }
                    for (int m = 0; m < 12; ++m) {
                        loan.expectedRate[m] = type == Item::Loan ? 875 : 450;
                        loan.expectedPayments[m] = type == Item::Loan ? 120'000 * scale / 100 : 0;
                    }
                    // Not scaled, so both companies advance the same amount in July.
                    if (type == Item::Investment) loan.expectedAdvances[6] = 500'000;
                }
            }
        }
    }
    if (advanced) {
        // Added after the figures are filled, since the loops above write to view 0 only.
        root->AddView("Review", 0);
        root->SetViewHidden(0, false);
    }
    // Must stay last: the weights, balances and monthly figures were assigned directly to fields,
    // and the totals depend on them.
    root->Calculate();
    return root;
}

}  // namespace sample
