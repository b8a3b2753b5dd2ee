#pragma once

#include <random>

#include "ExportFixture.h"

namespace exporttest {

// A forecast that uses every part of the sheet: two scenarios, three companies, two years, GST on
// most rows (and a second tax in the Advanced edition), a percentage-of-income row, a hidden row,
// a bank with interest on both sides, a loan and (Advanced) an investment, other income and a
// note; one sheet without any income; in the Advanced edition the second year hides some month
// columns without counting them. Calculated.
//
// Weights are chosen so that the weighted sheets add up exactly: company weights 1, 2 and 1 and
// scenario weights 1 and 0 keep every aggregated row a whole number of cents, so the totals of a
// consolidated or combined sheet equal the sums of its rows. The Standard variant has no other
// income (the Standard edition cannot add it); its investment's interest and the bank's credit
// interest are income rows of its sheet.
inline std::unique_ptr<CPERT> RichForecast(bool advanced) {
    auto root =
        Forecast(true, advanced ? Database::Edition::Advanced : Database::Edition::Standard);
    if (advanced) {
        root->AddTaxSetup("PST", 3, 3, 1, false);
        root->AddTaxRate(1, "P");
        root->AddSubRate(1, 0, 1950, 0, 800);
    }
    root->AddYear(2012, 3, 12, 0);
    struct Row {
        const char* name;
        int type;
        bool gst;
    };
    std::vector<Row> rows = {{"Sales", Item::Income, true},
                             {"Consulting", Item::Income, true},
                             {"Materials", Item::DirectCost, true},
                             {"Rent", Item::Expense, true},
                             {"Wages", Item::Expense, false},
                             {"Commission", Item::Expense, false},
                             {"Asset sale", Item::CapitalReceipt, false},
                             {"Vehicle", Item::CapitalExpense, true},
                             {"Dividends", Item::CapitalPayment, false}};
    if (advanced) rows.push_back({"Grants", Item::OtherIncome, false});
    for (const auto& row : rows) {
        root->AddItem(row.name, row.type);
        const int position = YearOf(*root, 0, 0).GetItemCount(row.type) - 1;
        if (row.gst) root->EditItem(row.type, position, "", 0, 1, -1);
    }
    if (advanced) root->EditItem(Item::Income, 1, "", 1, 0, -1);  // Consulting also carries PST
    root->AddItem("Car loan", Item::Loan);
    root->AddItem("Term deposit", Item::Investment);
    if (advanced) {
        root->AddItem("1", Item::Note);
        root->AttachNote(0, Item::Income, 0);
        root->EditNote(0, "Sales follow the spring season");
    }
    root->AddCompany("Beta Ltd", 2.0, 1);
    root->AddCompany("Gamma [NZ]/Ltd", 1.0, 1);
    root->AddScenario("Optimistic", 0, 1);

    std::mt19937 random(7);
    auto amount = [&](int most) {
        return std::uniform_int_distribution<Database::Money>(0, most)(random);
    };
    for (auto* company : root->CollectCompanies()) {
        // The companies show different months: company k (the aggregates -1) also hides
        // September + k in its second year, so a month can count in an aggregate and not in a
        // company that adds to it, and the other way round.
        int k = -2;
        for (int c = -1; c < root->GetView(0).GetScenario(0).GetCompanyCount(); ++c) {
            for (int j = -1; j < root->GetView(0).GetScenarioCount(); ++j) {
                if (root->GetView(0).GetScenario(j).FindCompany(c) == company) k = c;
            }
        }
        for (int y = 0; y < company->GetYearCount(); ++y) {
            auto& year = company->GetYear(y);
            year.GetItem(Item::Expense, 1).SetHidden(true);  // Wages
            if (!advanced) continue;  // the Standard edition has no column switches
            if (y == 1) {
                auto& d = year.display;
                d.includeHiddenColumns = false;
                d.varianceShown[5] = false;  // June
                d.SetMonthShown(7, false);   // August
                if (k >= -1) d.SetMonthShown(9 + k, false);
                if (k == 1) d.actualShown[2] = false;  // March's actual column
                d.actualPercentage = false;
                d.expectedTotal = false;
            } else {
                year.display.expectedShown[6] = false;  // July, still counted
                year.SetSectionExpandState(Item::Expense, 0);
            }
        }
    }
    auto& view = root->GetView(0);
    for (int s = 0; s < view.GetScenarioCount(); ++s) {
        for (int k = 0; k < view.GetScenario(s).GetCompanyCount(); ++k) {
            auto& company = view.GetScenario(s).GetCompany(k);
            for (int y = 0; y < company.GetYearCount(); ++y) {
                auto& year = company.GetYear(y);
                for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
                    for (const auto& row : year.Items(type)) {
                        auto& item = static_cast<Item::CItem&>(*row);
                        const int most = type == Item::Income ? 900'000 : 250'000;
                        for (int m = 0; m < 12; ++m) {
                            item.expected[m] = amount(most);
                            item.actual[m] = amount(most);
                        }
                    }
                }
                if (s == 1 && k == 2 && y == 1) {
                    // No income at all: the percentages fall back to 0.
                    for (const auto& row : year.Items(Item::Income)) {
                        static_cast<Item::CItem&>(*row).expected.fill(0);
                        static_cast<Item::CItem&>(*row).actual.fill(0);
                    }
                }
                auto& commission = year.GetItemAs<Item::CItem>(Item::Expense, 2);
                commission.mode.fill(1);
                commission.percent.fill(500);
                auto& tax = year.GetItemAs<Item::CTaxSum>(Item::Tax, 0);
                tax.expectedAdjustments[9] = 12'345;
                tax.actualAdjustments[9] = -2'500;
                auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
                bank.expectedAdjustments[4] = 33'333;
                bank.actualAdjustments[4] = 11'111;
                for (int m = 0; m < 12; ++m) {
                    bank.expectedOverdraftLimit[m] = 2'000'000;
                    bank.actualOverdraftLimit[m] = 2'000'000;
                    bank.expectedOverdraftRate[m] = 1200;
                    bank.expectedExcessRate[m] = 2400;
                    bank.expectedCreditRate[m] = 300;
                    bank.actualCreditInterest[m] = advanced ? amount(2'000) : 0;
                    bank.actualOverdraftInterest[m] = amount(3'000);
                }
                for (int type : {Item::Loan, Item::Investment}) {
                    if (year.GetItemCount(type) == 0) continue;
                    auto& loan = year.GetItemAs<Item::CLoan>(type, 0);
                    if (y == 0) {
                        loan.openingExpected = loan.openingActual = 2'000'000;
                        if (type == Item::Loan) bank.openingExpected = bank.openingActual = -50'000;
                    }
                    for (int m = 0; m < 12; ++m) {
                        loan.expectedRate[m] = type == Item::Loan ? 900 : 400;
                        loan.expectedPayments[m] = type == Item::Loan ? 60'000 : 0;
                        loan.actualPayments[m] = type == Item::Loan ? 55'000 + amount(10'000) : 0;
                        loan.actualInterest[m] = amount(15'000);
                    }
                    loan.expectedAdvances[2] = 300'000;
                    loan.actualAdvances[2] = 250'000;
                    loan.expectedPayments[8] += 150'000;
                    loan.actualPayments[8] += 100'000;
                    loan.expectedAdjustments[10] = -4'321;
                }
            }
        }
    }
    root->Calculate();
    return root;
}

}  // namespace exporttest
