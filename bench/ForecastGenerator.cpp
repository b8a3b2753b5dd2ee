/*
 * Builds a synthetic forecast in two stages: the structure first (years, rows, loans, notes,
 * companies, scenarios, views), then the figures. One random engine, seeded once, runs through
 * every view, scenario and company in nested order, so each company gets its own figures. Because
 * all draws share that sequence, a change to the size or to the order of draws shifts every figure
 * after it.
 */
#include "ForecastGenerator.h"

#include <random>
#include <string>

#include "model/Items.h"
#include "model/NewForecast.h"

namespace bench {
namespace {

// Overwrites the rows already present and adds none, so the structure must be complete before this
// runs. The casts are unchecked and rely on each type number matching its row class.
void FillCompany(Database::CCompany& company, std::mt19937& random) {
    std::uniform_int_distribution<Database::Money> amount(0, 2'000'000);
    std::uniform_int_distribution<int> percent(0, 5000);
    std::uniform_int_distribution<int> rate(-1, 3);
    for (const auto& year : company.years) {
        for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
            int position = 0;
            for (const auto& row : year->Items(type)) {
                auto& item = static_cast<Item::CItem&>(*row);
                for (int m = 0; m < 12; ++m) {
                    item.expected[m] = amount(random);
                    item.actual[m] = amount(random);
                    // Every fifth row of the costs is a percentage of income.
                    if (type != Item::Income && position % 5 == 0) {
                        // The position restarts at 0 for each type, so 27 rows give six percentage
                        // rows: 0, 5, 10, 15, 20 and 25. The amount drawn above stays in the row
                        // as well.
                        item.mode[m] = 1;
                        item.percent[m] = percent(random);
                    }
                }
                // The draw runs from -1, meaning no rate, to 3, so about one slot in five is left
                // without tax.
                for (auto& slot : item.taxSlots)
                    slot = rate(random);
                ++position;
            }
        }
        for (int type : {Item::Investment, Item::Loan}) {
            for (const auto& row : year->Items(type)) {
                auto& loan = static_cast<Item::CLoan&>(*row);
                loan.openingExpected = amount(random) * 10;
                // Opening balance and payments match between actual and expected; only the actual
                // interest is drawn separately.
                loan.openingActual = loan.openingExpected;
                for (int m = 0; m < 12; ++m) {
                    loan.expectedRate[m] = 850;
                    loan.expectedPayments[m] = amount(random) / 10;
                    loan.actualPayments[m] = loan.expectedPayments[m];
                    loan.actualInterest[m] = amount(random) / 100;
                }
            }
        }
        auto& bank = year->GetItemAs<Item::CBank>(Item::BankAC, 0);
        bank.openingExpected = amount(random);
        for (int m = 0; m < 12; ++m) {
            bank.expectedCreditRate[m] = 300;
            bank.expectedOverdraftRate[m] = 1200;
            bank.expectedExcessRate[m] = 2400;
            bank.expectedOverdraftLimit[m] = 500'000;
        }
    }
}

}  // namespace

// Notes are not counted. With 40 rows per type and 4 loans: 280 + 8 + 2 = 290.
int RowsPerYear(const ForecastSize& size) {
    return 7 * size.rowsPerType + 2 * size.loans + 1 /* bank */ + 1 /* tax */;
}

std::unique_ptr<Database::CPERT> GenerateForecast(const ForecastSize& size) {
    auto root = std::make_unique<Database::CPERT>();
    Database::NewForecast(*root, Database::NewZealand, Database::Edition::Advanced, {2020, 5, 1});
    // Starts at 1 because the new forecast already holds its first year; companies, scenarios and
    // views below count the same way.
    for (int y = 1; y < size.years; ++y)
        root->AddYear(2021 + y, 3, 12, 0);
    for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
        for (int i = 0; i < size.rowsPerType; ++i) {
            root->AddItem(std::string(Item::TypeName(type)) + " " + std::to_string(i + 1), type);
        }
    }
    for (int i = 0; i < size.loans; ++i) {
        root->AddItem("Deposit " + std::to_string(i + 1), Item::Investment);
        root->AddItem("Loan " + std::to_string(i + 1), Item::Loan);
    }
    for (int i = 0; i < size.notes; ++i) {
        root->AddItem(std::to_string(i + 1), Item::Note);
        root->AttachNote(i, Item::Income, 0);
        root->EditNote(i, "Note " + std::to_string(i + 1));
    }
    for (int c = 1; c < size.companies; ++c) {
        // The floating 1.0 avoids integer division: the second company gets 0.5, the third about
        // 0.33.
        root->AddCompany("Company " + std::to_string(c + 1), 1.0 / (c + 1), 1);
    }
    for (int s = 1; s < size.scenarios; ++s) {
        root->AddScenario("Scenario " + std::to_string(s + 1), s + 1, 1);
    }
    for (int v = 1; v < size.views; ++v)
        root->AddView("View " + std::to_string(v + 1), 0);

    std::mt19937 random(size.seed);
    for (const auto& view : root->views) {
        for (int j = 0; j < view->GetScenarioCount(); ++j) {
            auto& scenario = view->GetScenario(j);
            for (int k = 0; k < scenario.GetCompanyCount(); ++k) {
                FillCompany(scenario.GetCompany(k), random);
            }
        }
    }
    return root;
}

}  // namespace bench
