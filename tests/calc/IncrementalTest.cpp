/*
 * Checks that recalculating only what an edit touches gives the same values as calculating
 * everything. Generate builds two equal forecasts from one Shape, CompareSequence draws edits with
 * RandomEdit, and Apply writes each into both through Write. One copy is then brought up to date
 * from its list of changes or from kept sums, the other by CalculateAll, and FirstDifference must
 * return an empty string. The comparison rests on both copies having the same inputs at all times,
 * so building and editing depend on nothing but the seed. Further tests cover the comparison
 * itself, threads and refused changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "ValueComparison.h"
#include "calc/Calculation.h"
#include "model/Items.h"
#include "model/NewForecast.h"
#include "model/PERT.h"

// The incremental calculation against the whole pass: the same forecast twice, the same random
// figure edits applied to both, one copy recalculated from the changes, the other whole; every
// derived value of every copy of the tree must agree to the cent.

namespace {

using calctest::FirstDifference;
using Database::CPERT;
using Database::Money;
using Item::CBank;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;
using Item::Months;

// The size and options of a generated forecast. Equal shapes give equal forecasts, and the seed
// also determines the edits that follow.
struct Shape {
    int region = Database::NewZealand;
    int scenarios = 3;
    int companies = 3;
    // Generate adds the short second year in any case, so 2 is the smallest count that matches the
    // forecast built.
    int years = 3;
    // Generate hides the Expense row at position 1, which a count of 2 or more provides.
    int rowsPerType = 3;
    bool zeroScenarioWeights = false;  // W = 0: every scenario counts once
    bool inclusiveSecondView = true;   // the second view holds amounts inclusive of tax
    std::uint32_t seed = 1;
};

// A forecast of every row kind: percentage modes 1 to 3, tax codes on most rows, loans and
// investments, a bank with interest, hidden rows, company weights, several tax periods.
std::unique_ptr<CPERT> Generate(const Shape& shape) {
    // The rows, companies, scenarios and the second view are set up first and the figures filled
    // in afterwards, so that the loops below reach every user company of both views.
    auto root = std::make_unique<CPERT>();
    Database::NewForecast(*root, shape.region, Database::Edition::Advanced, {2020, 5, 1});
    // A short second year: tax periods and balances cross uneven year ends.
    root->AddYear(2022, 3, 7, 0);
    // The short year runs for seven months from April (3) to October, so the years after it start
    // in November (10).
    for (int y = 2; y < shape.years; ++y)
        root->AddYear(2021 + y, 10, 12, 0);
    for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
        for (int i = 0; i < shape.rowsPerType; ++i)
            root->AddItem(std::string(Item::TypeName(type)) + std::to_string(i), type);
    }
    for (int i = 0; i < 2; ++i) {
        root->AddItem("Deposit" + std::to_string(i), Item::Investment);
        root->AddItem("Loan" + std::to_string(i), Item::Loan);
    }
    // Weights of 1/2, 1/3 and so on have no finite decimal or are fractions at least, which makes
    // the rounding of the aggregates matter.
    for (int c = 1; c < shape.companies; ++c)
        root->AddCompany("Company" + std::to_string(c), 1.0 / (c + 1), 1);
    for (int s = 1; s < shape.scenarios; ++s)
        root->AddScenario("Scenario" + std::to_string(s), shape.zeroScenarioWeights ? 0 : s + 2, 1);
    root->AddView("Second", 0);
    // The other scenarios were added with weight 0. Scenario 0 came with the new forecast and has
    // to be set to 0 in each view, or the weights would not add up to nothing.
    if (shape.zeroScenarioWeights) root->GetView(0).GetScenario(0).weight = 0;
    if (shape.zeroScenarioWeights) root->GetView(1).GetScenario(0).weight = 0;
    if (shape.inclusiveSecondView) root->GetView(1).taxMode = 0;

    // The copies to be compared come from separate calls, so each draw must follow from the shape
    // alone. Adding, removing or moving a draw changes all figures drawn after it.
    std::mt19937 random(shape.seed);
    // In cents: from -500.00 to 20,000.00. Percentages are in hundredths, so 6000 is 60%.
    std::uniform_int_distribution<Money> amount(-50'000, 2'000'000);
    std::uniform_int_distribution<int> percent(0, 6000);
    std::uniform_int_distribution<int> coin(0, 9);
    for (const auto& view : root->views) {
        for (int j = 0; j < view->GetScenarioCount(); ++j) {
            auto& scenario = view->GetScenario(j);
            for (int k = 0; k < scenario.GetCompanyCount(); ++k) {
                auto& company = scenario.GetCompany(k);
                for (auto& setup : company.taxSetups) {
                    // A draw lies between 0 and 9, which gives periods of 1 to 6 months, end
                    // months 0 to 9 and delays of 0 to 2.
                    setup->periodLength = 1 + coin(random) % 6;
                    setup->periodEndMonth = coin(random) % 12;
                    setup->paymentDelay = coin(random) % 3;
                }
                for (const auto& year : company.years) {
                    for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
                        for (const auto& row : year->Items(type)) {
                            auto& item = static_cast<CItem&>(*row);
                            for (int m = 0; m < 12; ++m) {
                                item.expected[m] = amount(random);
                                item.actual[m] = amount(random);
                                // About a fifth of the months get a percentage mode: three draws
                                // in ten pass the test, and of those, seven in ten leave a
                                // remainder of 1 to 3.
                                item.mode[m] = coin(random) < 3 ? coin(random) % 4 : 0;
                                item.percent[m] = percent(random);
                            }
                            for (auto& slot : item.taxSlots)
                                slot = coin(random) % 3 - 1;
                        }
                    }
                    for (int type : {Item::Investment, Item::Loan}) {
                        for (const auto& row : year->Items(type)) {
                            auto& loan = static_cast<CLoan&>(*row);
                            loan.openingExpected = amount(random) * 10;
                            loan.openingActual = amount(random) * 10;
                            for (int m = 0; m < 12; ++m) {
                                loan.expectedRate[m] = percent(random) / 4;
                                loan.expectedPayments[m] = amount(random) / 10;
                                loan.actualPayments[m] = amount(random) / 10;
                                loan.actualInterest[m] = amount(random) / 100;
                                loan.useActualBalance[m] = coin(random) == 0;
                            }
                        }
                    }
                    auto& bank = year->GetItemAs<CBank>(Item::BankAC, 0);
                    // The opening balance lies between -1,050,000 and 1,000,000, on either side of
                    // zero and of the 500,000 limit, so that the credit, overdraft and excess
                    // rates can all come into play.
                    bank.openingExpected = amount(random) - 1'000'000;
                    bank.openingActual = amount(random) - 1'000'000;
                    for (int m = 0; m < 12; ++m) {
                        bank.expectedCreditRate[m] = 300;
                        bank.expectedOverdraftRate[m] = 1200;
                        bank.expectedExcessRate[m] = 2400;
                        bank.expectedOverdraftLimit[m] = 500'000;
                    }
                    for (const auto& row : year->Items(Item::Tax)) {
                        auto& tax = static_cast<CTaxSum&>(*row);
                        for (int m = 0; m < 12; ++m)
                            tax.useActualTax[m] = coin(random) == 0;
                    }
                }
            }
        }
    }
    // Hidden rows add nothing to totals or aggregates (the same in every copy).
    for (const auto& view : root->views) {
        for (const auto& scenario : view->scenarios) {
            for (const auto& company : scenario->companies) {
                for (const auto& year : company->years) {
                    year->GetItem(Item::Expense, 1).SetHidden(true);
                    year->GetItem(Item::Loan, 1).SetHidden(true);
                }
            }
        }
    }
    return root;
}

// One random change of an input figure, written into every view.
struct FigureEdit {
    int company = 0;
    int scenario = -1;  // -1: every user scenario
    int year = 0;
    int type = 0;
    int item = 0;
    // What the number selects depends on the kind of row; Write reduces it to the cases that row
    // has.
    int field = 0;
    // A calendar month from 0. In the short second year it can be a month the year does not have,
    // and the two copies must agree then too.
    int month = 0;
    Money value = 0;
};

FigureEdit RandomEdit(std::mt19937& random, const Shape& shape) {
    FigureEdit e;
    const auto pick = [&](int count) { return static_cast<int>(random() % count); };
    e.company = pick(shape.companies);
    // Gives -1 up to the last scenario, so that "every scenario" is as likely as any single one.
    e.scenario = pick(shape.scenarios + 1) - 1;
    e.year = pick(shape.years);
    // Every kind of row: items, tax items, the bank, investments and loans.
    static constexpr int kTypes[] = {Item::Income,
                                     Item::DirectCost,
                                     Item::Expense,
                                     Item::OtherIncome,
                                     Item::CapitalReceipt,
                                     Item::CapitalExpense,
                                     Item::CapitalPayment,
                                     Item::Tax,
                                     Item::BankAC,
                                     Item::Investment,
                                     Item::Loan};
    e.type = kTypes[pick(static_cast<int>(std::size(kTypes)))];
    e.field = pick(8);
    e.month = pick(12);
    // random() is unsigned, so the cast has to come before the subtraction: a draw of 100,000
    // becomes -400,000 instead of wrapping round. The range is -500,000 to 2,499,999.
    e.value = static_cast<Money>(random() % 3'000'000) - 500'000;
    return e;
}

// Changes one input of the row, chosen by e.field, and derives a fitting value from e.value: abs
// and % keep rates and percentages in range. Only inputs may be written here, since a derived
// value would be overwritten by one calculation and perhaps not by the other.
void Write(Item::CBaseItem& row, const FigureEdit& e, bool firstYear) {
    const auto m = static_cast<size_t>(e.month);
    if (auto* item = Item::As<CItem>(&row)) {
        switch (e.field % 5) {
            case 0:
                item->expected[m] = e.value;
                // Back to a plain amount, so that the value just written counts. The default case
                // writes the amount but leaves the mode, so a percentage month remains one.
                item->mode[m] = 0;
                break;
            case 1:
                item->actual[m] = e.value;
                break;
            case 2:
                // The mask keeps the remainder from being negative for negative values. Its
                // results 0, 1, 2 and 3 become modes 1, 2, 3 and 1.
                item->mode[m] = 1 + static_cast<int>(e.value & 3) % 3;
                item->percent[m] = std::abs(e.value) % 8000;
                break;
            case 3:
                if (!item->taxSlots.empty()) item->taxSlots[0] = static_cast<int>(e.value & 1) - 1;
                break;
            default:
                item->expected[m] = e.value;
                break;
        }
    } else if (auto* tax = Item::As<CTaxSum>(&row)) {
        switch (e.field % 3) {
            case 0:
                tax->expectedAdjustments[m] = e.value;
                break;
            case 1:
                tax->actualAdjustments[m] = e.value;
                break;
            default:
                // A toggle depends on the state before it, so the copies stay equal only if both
                // receive every edit in the same order.
                tax->useActualTax[m] = !tax->useActualTax[m];
                break;
        }
    } else if (auto* bank = Item::As<CBank>(&row)) {
        switch (e.field) {
            case 0:
                bank->expectedAdjustments[m] = e.value;
                break;
            case 1:
                bank->actualAdjustments[m] = e.value;
                break;
            case 2:
                bank->expectedCreditRate[m] = std::abs(e.value) % 2000;
                break;
            case 3:
                bank->expectedOverdraftLimit[m] = std::abs(e.value);
                break;
            case 4:
                bank->actualCreditInterest[m] = std::abs(e.value) % 10'000;
                break;
            case 5:
                bank->useActualBalance[m] = !bank->useActualBalance[m];
                break;
            default:
                // Opening balances are inputs of the first year only.
                if (firstYear) bank->openingExpected = e.value;
                break;
        }
    } else if (auto* loan = Item::As<CLoan>(&row)) {
        switch (e.field) {
            case 0:
                loan->expectedAdvances[m] = std::abs(e.value);
                break;
            case 1:
                loan->expectedRate[m] = std::abs(e.value) % 2500;
                break;
            case 2:
                loan->expectedPayments[m] = std::abs(e.value) / 10;
                break;
            case 3:
                loan->actualPayments[m] = std::abs(e.value) / 10;
                break;
            case 4:
                loan->actualInterest[m] = std::abs(e.value) % 20'000;
                break;
            case 5:
                loan->useActualBalance[m] = !loan->useActualBalance[m];
                break;
            // Fields 6 and 7 both end up here, and as with the bank they change nothing after the
            // first year.
            default:
                if (firstYear) loan->openingActual = e.value;
                break;
        }
    }
}

// Writes the edit into the user scenarios of each view. Aggregates are left alone, as their
// figures come from the calculation.
void Apply(CPERT& root, const FigureEdit& e) {
    for (const auto& view : root.views) {
        for (int j = 0; j < view->GetScenarioCount(); ++j) {
            if (e.scenario >= 0 && j != e.scenario) continue;
            auto& year = view->GetScenario(j).GetCompany(e.company).GetYear(e.year);
            auto& rows = year.Items(e.type);
            // A type without rows is skipped, which also keeps the remainder below from dividing
            // by zero.
            if (rows.Empty()) continue;
            Write(*rows.Find(e.item % rows.Count()), e, e.year == 0);
        }
    }
}

// Runs a seeded sequence of random edits, each batch recalculated from its changes on one copy
// and wholly on the other. keptSums: the incremental copy keeps its aggregates' sums, withdraws a
// company's contributions before each edit and puts them back after; otherwise every aggregate
// year reached is added up again.
void CompareSequence(const Shape& shape, int batches, bool keptSums) {
    auto incremental = Generate(shape);
    auto whole = Generate(shape);
    Calc::AggregateSums sums;
    // The whole pass fills the sums when it is given them. Without kept sums it gets a null
    // pointer, and the sums must stay invalid.
    ASSERT_TRUE(Calc::CalculateAll(*incremental, 1, keptSums ? &sums : nullptr));
    ASSERT_EQ(sums.Valid(), keptSums);
    ASSERT_TRUE(Calc::CalculateAll(*whole, 1));
    ASSERT_EQ(FirstDifference(*incremental, *whole), "");
    // A seed of its own, so that the edits do not repeat the draws that filled the forecast.
    std::mt19937 random(shape.seed * 7919u + 17u);
    for (int batch = 0; batch < batches; ++batch) {
        std::vector<Calc::FigureChange> changes;
        const int edits = 1 + static_cast<int>(random() % 3);
        for (int i = 0; i < edits; ++i) {
            const FigureEdit e = RandomEdit(random, shape);
            const Calc::FigureChange change{e.company, e.year, e.scenario};
            // This must come before Apply: what is taken out of the sums has to be what the
            // company contributed with its old figures. A batch can hit the same company more than
            // once, so a company may already be withdrawn here.
            if (keptSums) sums.Withdraw(*incremental, change);
            Apply(*incremental, e);
            Apply(*whole, e);
            changes.push_back(change);
        }
        if (keptSums) {
            // Recalculate takes no list of changes, as the sums know them from the Withdraw calls.
            ASSERT_TRUE(sums.Recalculate(*incremental)) << "batch " << batch;
        } else {
            ASSERT_TRUE(Calc::CalculateChanges(*incremental, changes)) << "batch " << batch;
        }
        ASSERT_TRUE(Calc::CalculateAll(*whole, 1));
        // Neither copy is rebuilt between batches, so errors could build up. Comparing after each
        // batch names the first one that goes wrong.
        ASSERT_EQ(FirstDifference(*incremental, *whole), "")
            << "seed " << shape.seed << ", batch " << batch;
    }
}

TEST(IncrementalCalculationTest, AgreesWithTheWholePassAfterRandomEdits) {
    for (std::uint32_t seed = 1; seed <= 4; ++seed) {
        Shape shape;
        shape.seed = seed;
        CompareSequence(shape, 60, false);
        // A failed ASSERT leaves only CompareSequence, not the test, so the remaining seeds and
        // modes still run.
        CompareSequence(shape, 60, true);
    }
}

TEST(IncrementalCalculationTest, AgreesWithCompoundTaxAndEqualScenarioWeights) {
    for (std::uint32_t seed = 11; seed <= 13; ++seed) {
        Shape shape;
        shape.seed = seed;
        shape.region = Database::Quebec;  // a compound second tax
        shape.zeroScenarioWeights = true;
        CompareSequence(shape, 60, false);
        CompareSequence(shape, 60, true);
    }
}

// With a single scenario and company, each aggregate has just one contributor, and an edit of
// scenario -1 or 0 reaches the same figures.
TEST(IncrementalCalculationTest, AgreesWithOneScenarioAndOneCompany) {
    Shape shape;
    shape.scenarios = 1;
    shape.companies = 1;
    shape.years = 4;
    shape.seed = 21;
    CompareSequence(shape, 60, false);
    CompareSequence(shape, 60, true);
}

// The comparison itself must see a difference: a change recalculated in the wrong year.
TEST(IncrementalCalculationTest, AChangeRecalculatedFromTooLateAYearIsCaught) {
    Shape shape;
    shape.seed = 5;
    auto incremental = Generate(shape);
    auto whole = Generate(shape);
    Calc::CalculateAll(*incremental, 1);
    Calc::CalculateAll(*whole, 1);
    FigureEdit e;
    e.company = 1;
    e.scenario = 1;
    e.year = 0;
    e.type = Item::Income;
    e.value = 123'456'789;
    Apply(*incremental, e);
    Apply(*whole, e);
    // The edit was made in year 0 but is reported for year 1, so the derived values of year 0 stay
    // out of date and the comparison has to notice.
    Calc::CalculateChanges(*incremental, {{e.company, 1, e.scenario}});
    Calc::CalculateAll(*whole, 1);
    EXPECT_NE(FirstDifference(*incremental, *whole), "");
    // Recalculated from the right year, it agrees.
    ASSERT_TRUE(Calc::CalculateChanges(*incremental, {{e.company, 0, e.scenario}}));
    EXPECT_EQ(FirstDifference(*incremental, *whole), "");
}

// The whole pass builds the aggregates in flat sums and writes them at its end; recalculating every
// company from its first year adds each one into the aggregates' rows directly. Both agree to the
// cent, also after the aggregates were spoilt (so that the second really wrote them).
TEST(IncrementalCalculationTest, TheWholePassAgreesWithAddingEveryCompanyIntoTheRowsDirectly) {
    for (std::uint32_t seed = 31; seed <= 33; ++seed) {
        Shape shape;
        shape.seed = seed;
        shape.zeroScenarioWeights = seed == 33;
        auto whole = Generate(shape);
        auto direct = Generate(shape);
        ASSERT_TRUE(Calc::CalculateAll(*whole, 1));
        ASSERT_TRUE(Calc::CalculateAll(*direct, 1));
        for (const auto& view : direct->views) {
            for (int j = -1; j < view->GetScenarioCount(); ++j) {
                auto& scenario = j < 0 ? *view->FindScenario(-1) : view->GetScenario(j);
                for (int k = -1; k < scenario.GetCompanyCount(); ++k) {
                    // Spoils the consolidated company of each user scenario and every company of
                    // the combined scenario. User companies are skipped, as they are the source
                    // the aggregates are added up from.
                    if (j >= 0 && k >= 0) continue;  // a user company: not an aggregate
                    for (const auto& year : scenario.GetCompany(k).years) {
                        year->GetItemAs<CItem>(Item::Total, Item::NetCashMovement).expected[5] += 7;
                        year->GetItemAs<CTaxSum>(Item::Tax, 0).actualPayments[2] -= 3;
                        year->expectedIncomeBase += 11;
                    }
                }
            }
        }
        // Makes sure the damage is visible; otherwise the final comparison would pass even if
        // nothing had been rewritten.
        ASSERT_NE(FirstDifference(*direct, *whole), "");
        std::vector<Calc::FigureChange> changes;
        // Year 0 and scenario -1 for each company, so that together the changes cover every
        // contributor to the aggregates.
        for (int k = 0; k < shape.companies; ++k)
            changes.push_back({k, 0, -1});
        ASSERT_TRUE(Calc::CalculateChanges(*direct, changes));
        EXPECT_EQ(FirstDifference(*direct, *whole), "") << "seed " << seed;
    }
}

// Dividing the work between two threads must not change any result, so no sum or rounding may
// depend on which thread finishes first.
TEST(IncrementalCalculationTest, ThreadedWholePassEqualsOneThread) {
    Shape shape;
    shape.seed = 9;
    auto threaded = Generate(shape);
    auto single = Generate(shape);
    ASSERT_TRUE(Calc::CalculateAll(*threaded, 2));
    ASSERT_TRUE(Calc::CalculateAll(*single, 1));
    EXPECT_EQ(FirstDifference(*threaded, *single), "");
}

TEST(IncrementalCalculationTest, RefusesWhatItCannotRecalculate) {
    Shape shape;
    auto root = Generate(shape);
    ASSERT_TRUE(Calc::CalculateAll(*root, 1));
    // Indices count from 0, so the count itself is the first one that does not exist. The call has
    // to report this by returning false.
    EXPECT_FALSE(Calc::CalculateChanges(*root, {{shape.companies, 0, -1}}));  // no such company
    EXPECT_FALSE(Calc::CalculateChanges(*root, {{0, 0, shape.scenarios}}));   // no such scenario
}

}  // namespace
