#include "calc/Calculation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "model/Items.h"

namespace Calc {

using Database::CCompany;
using Database::CScenario;
using Database::CTabView;
using Database::CYear;
using Database::ModelError;
using Item::CBank;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;
using Item::Months;

namespace {

using Database::AddChecked;
using Database::AddFigure;
using Database::Figure;
using Database::FiguresTooLarge;
using Database::MulDivTrunc;
using Database::Ratio;
using Database::Wide;

// -value, exact for every 64-bit value.
Wide Minus(Money value) {
    return -static_cast<Wide>(value);
}

// The sum of the terms as a figure (within +-kLargestFigure), formed exactly.
template <class... Terms>
Money FigureSum(Terms... terms) {
    return Figure((Wide{0} + ... + static_cast<Wide>(terms)));
}

bool ExpectedCounts(const CYear& year, int m) {
    return year.display.includeHiddenColumns || year.display.expectedShown[m];
}

bool ActualCounts(const CYear& year, int m) {
    return year.display.includeHiddenColumns || year.display.actualShown[m];
}

// Positive remainder of a modulo 12.
int Slot(long long absolute) {
    return static_cast<int>(((absolute % 12) + 12) % 12);
}

// The percentage of each rate of each tax setup at each fiscal position of a year.
struct RateTable {
    struct Setup {
        bool compound = false;
        std::vector<std::array<Rate, 12>> rates;  // [rate][fiscal position]
    };
    std::vector<Setup> setups;

    // The setup's rates, or nullptr when the choice names no rate.
    const std::array<Rate, 12>* Find(size_t setup, int choice) const {
        if (setup >= setups.size() || choice < 0) return nullptr;
        const auto& rates = setups[setup].rates;
        return static_cast<size_t>(choice) < rates.size() ? &rates[static_cast<size_t>(choice)]
                                                          : nullptr;
    }
};

void BuildRateTable(const CCompany& company, int firstAbsoluteMonth, int startMonth,
                    RateTable& table) {
    table.setups.resize(static_cast<size_t>(company.taxSetups.Count()));
    for (int e = 0; e < company.taxSetups.Count(); ++e) {
        const auto& setup = company.taxSetups.At(e);
        auto& target = table.setups[static_cast<size_t>(e)];
        target.compound = setup.compound;
        target.rates.resize(static_cast<size_t>(setup.rates.Count()));
        for (int r = 0; r < setup.rates.Count(); ++r) {
            for (int k = 0; k < 12; ++k) {
                target.rates[static_cast<size_t>(r)][static_cast<size_t>(k)] =
                    setup.rates.At(r).GetRate((firstAbsoluteMonth + k) / 12, (startMonth + k) % 12);
            }
        }
    }
}

// What one year's pass needs to know about where it stands.
struct YearContext {
    CCompany& company;
    CYear& year;
    CYear* previous;
    CYear* next;
    int taxMode;
    std::array<CItem*, Item::kCaptionRowCount> captions;
    const RateTable& rates;

    CItem& Caption(int row) const { return *captions[static_cast<size_t>(row)]; }
};

// ---- rows and tax ----

void RowTax(const YearContext& ctx, CItem& row) {
    if (row.taxSlots.empty()) return;
    const int start = ctx.year.startMonth;
    Months<Money> exE = row.expected;
    Months<Money> exA = row.actual;
    if (ctx.taxMode != 1) {
        for (int k = 0; k < 12; ++k) {
            // The multiplier as an exact fraction over a power of 10000 (as the tax mode switch
            // forms it), so that an amount converted to inclusive gives its exclusive amount back.
            Ratio s{10000, 10000};
            for (size_t e = 0; e < row.taxSlots.size(); ++e) {
                const auto* rates = ctx.rates.Find(e, row.taxSlots[e]);
                if (rates == nullptr) continue;
                const Wide r = (*rates)[static_cast<size_t>(k)];
                if (ctx.rates.setups[e].compound) {
                    s = s * Ratio{10000 + r, 10000};
                } else {
                    Wide part = 0;
                    if (__builtin_mul_overflow(r, s.den / 10000, &part) ||
                        __builtin_add_overflow(s.num, part, &s.num))
                        throw FiguresTooLarge();
                }
            }
            // A multiplier of 0 or below (negative rates) has no exclusive amount.
            if (s.num <= 0) throw FiguresTooLarge();
            const int m = (start + k) % 12;
            exA[m] = MulDivTrunc(row.actual[m], s.den, s.num);
            exE[m] = MulDivTrunc(row.expected[m], s.den, s.num);
        }
    }
    Months<Money> accE{};
    Months<Money> accA{};
    auto& taxItems = ctx.year.Items(Item::Tax);
    for (size_t e = 0; e < row.taxSlots.size(); ++e) {
        const auto* rates = ctx.rates.Find(e, row.taxSlots[e]);
        if (rates == nullptr) continue;
        const bool compound = ctx.rates.setups[e].compound;
        auto& tax = taxItems.AtAs<CTaxSum>(static_cast<int>(e));
        auto& sales = row.sign < 1 ? tax.actualTaxOnExpenses : tax.actualTaxOnSales;
        auto& salesExpected = row.sign < 1 ? tax.expectedTaxOnExpenses : tax.expectedTaxOnSales;
        for (int n = 0; n < 12; ++n) {
            const int m = (start + n) % 12;
            const Rate r = (*rates)[static_cast<size_t>(n)];
            const Money taxA = PercentOf(compound ? exA[m] + accA[m] : exA[m], r);
            const Money taxE = PercentOf(compound ? exE[m] + accE[m] : exE[m], r);
            AddFigure(accA[m], taxA);
            AddFigure(accE[m], taxE);
            AddFigure(sales[m], taxA);
            AddFigure(salesExpected[m], taxE);
        }
    }
}

void RowStep(const YearContext& ctx, CItem& row, int type, int position) {
    if (row.IsHidden()) return;
    const CItem* lastYear =
        ctx.previous != nullptr ? &ctx.previous->GetItemAs<CItem>(type, position) : nullptr;
    const auto& income = ctx.Caption(Item::TotalIncome);
    for (int m = 0; m < 12; ++m) {
        switch (row.mode[m]) {
            case 1:
                row.expected[m] = PercentOf(income.expected[m], row.percent[m]);
                break;
            case 2:
                row.expected[m] = lastYear ? PercentOf(lastYear->expected[m], row.percent[m]) : 0;
                break;
            case 3:
                row.expected[m] = lastYear ? PercentOf(lastYear->actual[m], row.percent[m]) : 0;
                break;
            default:
                break;
        }
    }
    auto& total = ctx.Caption(Item::SectionCaptionRow(type));
    for (int m = 0; m < 12; ++m) {
        AddFigure(total.expected[m], row.expected[m]);
        AddFigure(total.actual[m], row.actual[m]);
    }
    RowTax(ctx, row);
}

void UpdateIncomeBases(CYear& year, const CItem& income) {
    year.expectedIncomeBase = 0;
    year.actualIncomeBase = 0;
    for (int m = 0; m < 12; ++m) {
        if (ExpectedCounts(year, m)) AddFigure(year.expectedIncomeBase, income.expected[m]);
        if (ActualCounts(year, m)) AddFigure(year.actualIncomeBase, income.actual[m]);
    }
}

// Gathers a tax item's monthly tax into tax periods and books the payments and refunds, then
// writes its cash effect into the tax row.
// carryOnly: books only the payments and refunds that fall into the next year's tax item (to
// rebuild that item when the next year is calculated again on its own) and writes no tax row.
void TaxPeriodStep(const YearContext& ctx, CTaxSum& tax, int position, bool carryOnly = false) {
    const auto* setup = ctx.company.taxSetups.Find(position);
    if (tax.IsHidden() || setup == nullptr) return;
    CTaxSum* nextTax =
        ctx.next != nullptr ? &ctx.next->GetItemAs<CTaxSum>(Item::Tax, position) : nullptr;
    auto& taxRow = ctx.Caption(Item::TotalTax);
    // A period length below one month would never end a period.
    const long long length = std::max(1, setup->periodLength);
    const long long delay = setup->paymentDelay;
    const long long first = ctx.year.startMonth;
    const long long last = first + ctx.year.months - 1;

    long long b = static_cast<long long>(setup->periodEndMonth) - 1;
    if (b >= 0) b %= length;
    long long c = b;
    for (long long i = first; i <= last; ++i) {
        const int m = Slot(i);
        if (c < i) c += ((i - c + length - 1) / length) * length;
        CTaxSum* target = c + delay <= last ? &tax : nextTax;
        if (carryOnly && target == &tax) target = nullptr;
        if (target != nullptr) {
            const int t = Slot(c + delay);
            const bool useActual = tax.useActualTax[m];
            AddFigure(target->expectedPayments[t],
                      useActual ? tax.actualTaxOnSales[m] : tax.expectedTaxOnSales[m]);
            AddFigure(target->expectedRefunds[t],
                      useActual ? tax.actualTaxOnExpenses[m] : tax.expectedTaxOnExpenses[m]);
            AddFigure(target->actualPayments[t], tax.actualTaxOnSales[m]);
            AddFigure(target->actualRefunds[t], tax.actualTaxOnExpenses[m]);
        }
        if (carryOnly) continue;
        if (ctx.taxMode == 1) {
            taxRow.expected[m] = FigureSum(taxRow.expected[m], tax.expectedTaxOnSales[m],
                                           Minus(tax.expectedTaxOnExpenses[m]));
            taxRow.actual[m] = FigureSum(taxRow.actual[m], tax.actualTaxOnSales[m],
                                         Minus(tax.actualTaxOnExpenses[m]));
        }
        taxRow.expected[m] = FigureSum(taxRow.expected[m], tax.expectedRefunds[m],
                                       tax.expectedAdjustments[m], Minus(tax.expectedPayments[m]));
        taxRow.actual[m] = FigureSum(taxRow.actual[m], tax.actualRefunds[m],
                                     tax.actualAdjustments[m], Minus(tax.actualPayments[m]));
    }
}

// ---- balances ----

// Carries the closing balances of month m into the next month, or at the year's last month into
// the next year's opening balances.
void RollForward(const CYear& year, int m, int nextSlot, bool lastMonth, bool useActualBalance,
                 Money closingExpected, Money closingActual, Months<Money>& eb, Months<Money>& ab,
                 Money* nextOpeningExpected, Money* nextOpeningActual) {
    const Money actual = ActualCounts(year, m) ? closingActual : ab[m];
    const Money expected = ExpectedCounts(year, m) ? closingExpected : eb[m];
    if (!lastMonth) {
        AddFigure(ab[nextSlot], actual);
        if (useActualBalance) {
            eb[nextSlot] = ab[nextSlot];
        } else {
            AddFigure(eb[nextSlot], expected);
        }
    } else if (nextOpeningActual != nullptr) {
        AddFigure(*nextOpeningActual, actual);
        if (useActualBalance) {
            *nextOpeningExpected = *nextOpeningActual;
        } else {
            AddFigure(*nextOpeningExpected, expected);
        }
    }
}

void LoanStep(const YearContext& ctx, CLoan& loan, int type, int position) {
    if (loan.IsHidden()) return;
    CLoan* next = ctx.next != nullptr ? &ctx.next->GetItemAs<CLoan>(type, position) : nullptr;
    const bool investment = type == Item::Investment;
    auto& advanceRow =
        ctx.Caption(investment ? Item::TotalCapitalPayments : Item::TotalCapitalReceipts);
    auto& interestRow = ctx.Caption(investment ? Item::TotalOtherIncome : Item::TotalInterest);
    auto& principalRow =
        ctx.Caption(investment ? Item::TotalCapitalReceipts : Item::TotalCapitalPayments);
    auto& balanceRow = ctx.Caption(investment ? Item::TotalInvestments : Item::TotalLoans);
    auto& eb = loan.expectedBalance;
    auto& ab = loan.actualBalance;
    const int s = ctx.year.startMonth;
    const int n = ctx.year.months;
    eb[s] = loan.openingExpected;
    ab[s] = loan.openingActual;
    for (int i = s; i < s + n; ++i) {
        const int m = i % 12;
        const int nextSlot = (i + 1) % 12;
        loan.expectedInterest[m] = MonthlyInterest(eb[m], loan.expectedRate[m]);
        loan.expectedInterestPaid[m] = std::min(loan.expectedInterest[m], loan.expectedPayments[m]);
        loan.expectedPrincipalPaid[m] =
            FigureSum(loan.expectedPayments[m], Minus(loan.expectedInterestPaid[m]));
        loan.actualInterestPaid[m] = std::min(loan.actualInterest[m], loan.actualPayments[m]);
        loan.actualPrincipalPaid[m] =
            FigureSum(loan.actualPayments[m], Minus(loan.actualInterestPaid[m]));
        const Money closingExpected =
            FigureSum(eb[m], loan.expectedAdvances[m], loan.expectedInterest[m],
                      loan.expectedAdjustments[m], Minus(loan.expectedPayments[m]));
        const Money closingActual =
            FigureSum(ab[m], loan.actualAdvances[m], loan.actualInterest[m],
                      loan.actualAdjustments[m], Minus(loan.actualPayments[m]));
        const Money openingExpected = eb[m];
        const Money openingActual = ab[m];
        RollForward(ctx.year, m, nextSlot, i == s + n - 1, loan.useActualBalance[m],
                    closingExpected, closingActual, eb, ab, next ? &next->openingExpected : nullptr,
                    next ? &next->openingActual : nullptr);
        AddFigure(advanceRow.expected[m], loan.expectedAdvances[m]);
        AddFigure(advanceRow.actual[m], loan.actualAdvances[m]);
        AddFigure(interestRow.expected[m], loan.expectedInterestPaid[m]);
        AddFigure(interestRow.actual[m], loan.actualInterestPaid[m]);
        AddFigure(principalRow.expected[m], loan.expectedPrincipalPaid[m]);
        AddFigure(principalRow.actual[m], loan.actualPrincipalPaid[m]);
        AddFigure(balanceRow.expected[m],
                  ExpectedCounts(ctx.year, m) ? closingExpected : openingExpected);
        AddFigure(balanceRow.actual[m], ActualCounts(ctx.year, m) ? closingActual : openingActual);
    }
}

Money OverdraftInterest(Money balance, Money limit, Rate overdraftRate, Rate excessRate) {
    const Wide overdrawn = -static_cast<Wide>(balance);
    const Wide within = std::min<Wide>(overdrawn, limit);
    const Wide beyond = std::max<Wide>(0, overdrawn - limit);
    Wide charge = 0;
    Wide excess = 0;
    if (__builtin_mul_overflow(within, static_cast<Wide>(overdraftRate), &charge) ||
        __builtin_mul_overflow(beyond, static_cast<Wide>(excessRate), &excess) ||
        __builtin_add_overflow(charge, excess, &charge))
        throw FiguresTooLarge();
    // trunc(charge x K), K = 1/120000 taken exactly.
    return Figure(charge / 120000);
}

void BankStep(const YearContext& ctx, CBank& bank) {
    CBank* next = ctx.next != nullptr ? &ctx.next->GetItemAs<CBank>(Item::BankAC, 0) : nullptr;
    auto& interestRow = ctx.Caption(Item::TotalInterest);
    auto& otherIncomeRow = ctx.Caption(Item::TotalOtherIncome);
    const auto& netCash = ctx.Caption(Item::NetCashMovement);
    auto& bankRow = ctx.Caption(Item::BankBalance);
    auto& eb = bank.expectedBalance;
    auto& ab = bank.actualBalance;
    const int s = ctx.year.startMonth;
    const int n = ctx.year.months;
    eb[s] = bank.openingExpected;
    ab[s] = bank.openingActual;
    for (int i = s; i < s + n; ++i) {
        const int m = i % 12;
        const int nextSlot = (i + 1) % 12;
        bank.expectedCreditInterest[m] = 0;
        bank.expectedOverdraftInterest[m] = 0;
        if (eb[m] > 0 && !bank.hideCreditInterest) {
            bank.expectedCreditInterest[m] = MonthlyInterest(eb[m], bank.expectedCreditRate[m]);
        } else if (eb[m] < 0 && !bank.hideOverdraftInterest) {
            bank.expectedOverdraftInterest[m] =
                OverdraftInterest(eb[m], bank.expectedOverdraftLimit[m],
                                  bank.expectedOverdraftRate[m], bank.expectedExcessRate[m]);
        }
        const Money closingActual =
            FigureSum(ab[m], netCash.actual[m], bank.actualAdjustments[m],
                      bank.actualCreditInterest[m], Minus(bank.actualOverdraftInterest[m]));
        const Money closingExpected =
            FigureSum(eb[m], netCash.expected[m], bank.expectedAdjustments[m],
                      bank.expectedCreditInterest[m], Minus(bank.expectedOverdraftInterest[m]));
        const Money openingExpected = eb[m];
        const Money openingActual = ab[m];
        RollForward(ctx.year, m, nextSlot, i == s + n - 1, bank.useActualBalance[m],
                    closingExpected, closingActual, eb, ab, next ? &next->openingExpected : nullptr,
                    next ? &next->openingActual : nullptr);
        if (!bank.hideOverdraftInterest) {
            AddFigure(interestRow.expected[m], bank.expectedOverdraftInterest[m]);
            AddFigure(interestRow.actual[m], bank.actualOverdraftInterest[m]);
        }
        if (!bank.hideCreditInterest) {
            AddFigure(otherIncomeRow.expected[m], bank.expectedCreditInterest[m]);
            AddFigure(otherIncomeRow.actual[m], bank.actualCreditInterest[m]);
        }
        bankRow.expected[m] = ExpectedCounts(ctx.year, m) ? closingExpected : openingExpected;
        bankRow.actual[m] = ActualCounts(ctx.year, m) ? closingActual : openingActual;
    }
}

// ---- derived lines ----

void DerivedLines(const YearContext& ctx) {
    const auto line = [&](int target, int a, int b, int sign) {
        auto& t = ctx.Caption(target);
        const auto& x = ctx.Caption(a);
        const auto& y = ctx.Caption(b);
        for (int m = 0; m < 12; ++m) {
            t.expected[m] = FigureSum(x.expected[m], sign * static_cast<Wide>(y.expected[m]));
            t.actual[m] = FigureSum(x.actual[m], sign * static_cast<Wide>(y.actual[m]));
        }
    };
    line(Item::GrossSurplus, Item::TotalIncome, Item::TotalDirectCosts, -1);
    line(Item::NetSurplusBeforeInterest, Item::GrossSurplus, Item::TotalExpenses, -1);
    line(Item::NetSurplusBeforeOtherIncome, Item::NetSurplusBeforeInterest, Item::TotalInterest,
         -1);
    line(Item::NetSurplus, Item::NetSurplusBeforeOtherIncome, Item::TotalOtherIncome, +1);
    // Net movement before tax: net surplus + capital receipts - capital expenses - payments.
    auto& movement = ctx.Caption(Item::NetMovementBeforeTax);
    for (int m = 0; m < 12; ++m) {
        movement.expected[m] =
            FigureSum(ctx.Caption(Item::NetSurplus).expected[m],
                      ctx.Caption(Item::TotalCapitalReceipts).expected[m],
                      Minus(ctx.Caption(Item::TotalCapitalExpenses).expected[m]),
                      Minus(ctx.Caption(Item::TotalCapitalPayments).expected[m]));
        movement.actual[m] = FigureSum(ctx.Caption(Item::NetSurplus).actual[m],
                                       ctx.Caption(Item::TotalCapitalReceipts).actual[m],
                                       Minus(ctx.Caption(Item::TotalCapitalExpenses).actual[m]),
                                       Minus(ctx.Caption(Item::TotalCapitalPayments).actual[m]));
    }
    line(Item::NetCashMovement, Item::NetMovementBeforeTax, Item::TotalTax, +1);
}

// ---- one company ----

// A year read from a damaged file may lie outside the month model.
void CheckYear(const CYear& year) {
    if (year.startMonth < 0 || year.startMonth > 11 || year.months < 1 || year.months > 12) {
        throw ModelError("invalid year");
    }
}

// The caption rows of a year, their amounts cleared; false when the year has none.
bool ClearCaptions(CYear& year, std::array<CItem*, Item::kCaptionRowCount>& captions) {
    auto& captionList = year.Items(Item::Total);
    if (!captionList.Has(0)) return false;
    for (int r = 0; r < Item::kCaptionRowCount; ++r) {
        auto& caption = captionList.AtAs<CItem>(r);
        caption.expected.fill(0);
        caption.actual.fill(0);
        caption.percent.fill(0);
        captions[static_cast<size_t>(r)] = &caption;
    }
    return true;
}

// Calculates the years of a company from year `from` on, handing each year to yearDone as soon as
// it is final; false when the view's pass must end (a year without caption rows). The years
// before `from` must hold the values of a calculation of the same inputs: their carried opening
// balances and the tax payments they book into year `from` are kept or booked again.
template <class YearDone>
bool CalculateCompany(CCompany& company, int taxMode, int from, YearDone&& yearDone) {
    auto& years = company.years;
    for (int y = 0; y < from && y < years.Count(); ++y) {
        CheckYear(years.At(y));
        // The whole pass would end at the first year without caption rows.
        if (!years.At(y).Items(Item::Total).Has(0)) return false;
    }
    for (int y = from; y < years.Count(); ++y) {
        auto& year = years.At(y);
        year.expectedIncomeBase = 0;
        year.actualIncomeBase = 0;
        // Rows of the types 0..6 compute nothing that a reset would clear. The first year
        // recalculated keeps the opening balances the year before carried into it.
        for (int type = Item::Tax; type <= Item::Loan; ++type) {
            for (const auto& row : year.Items(type))
                row->ResetCalculated(y == 0 || y == from, false);
        }
    }
    RateTable rates;
    int firstAbsoluteMonth = years.Empty() ? 0 : years.At(0).FirstAbsoluteMonth();
    for (int y = 1; y < from; ++y)
        firstAbsoluteMonth += years.At(y - 1).months;
    if (from > 0 && from < years.Count()) {
        // The payments and refunds of the year before that fall into this one.
        auto& before = years.At(from - 1);
        std::array<CItem*, Item::kCaptionRowCount> captions{};
        auto& captionList = before.Items(Item::Total);
        for (int r = 0; r < Item::kCaptionRowCount; ++r)
            captions[static_cast<size_t>(r)] = &captionList.AtAs<CItem>(r);
        const YearContext ctx{company,  before, years.Find(from - 2), &years.At(from), taxMode,
                              captions, rates};
        auto& taxes = before.Items(Item::Tax);
        for (int p = 0; p < taxes.Count(); ++p)
            TaxPeriodStep(ctx, taxes.AtAs<CTaxSum>(p), p, true);
    }
    for (int y = from; y < years.Count(); ++y) {
        auto& year = years.At(y);
        CheckYear(year);
        if (y > 0) firstAbsoluteMonth += years.At(y - 1).months;
        std::array<CItem*, Item::kCaptionRowCount> captions{};
        if (!ClearCaptions(year, captions)) return false;
        BuildRateTable(company, firstAbsoluteMonth, year.startMonth, rates);
        const YearContext ctx{company,  year, years.Find(y - 1), years.Find(y + 1), taxMode,
                              captions, rates};
        for (int type = 0; type <= Item::Loan; ++type) {
            auto& list = year.Items(type);
            for (int p = 0; p < list.Count(); ++p) {
                if (type <= Item::CapitalPayment) {
                    RowStep(ctx, list.AtAs<CItem>(p), type, p);
                } else if (type == Item::Tax) {
                    TaxPeriodStep(ctx, list.AtAs<CTaxSum>(p), p);
                } else if (type == Item::Investment || type == Item::Loan) {
                    LoanStep(ctx, list.AtAs<CLoan>(p), type, p);
                }
            }
            if (type == Item::Income) UpdateIncomeBases(year, ctx.Caption(Item::TotalIncome));
        }
        DerivedLines(ctx);
        if (auto* bank = Item::As<CBank>(year.Items(Item::BankAC).Find(0))) BankStep(ctx, *bank);
        DerivedLines(ctx);
        // Later years never change this one: it can be consolidated while it is in the cache.
        yearDone(y);
    }
    return true;
}

// ---- consolidation ----

struct Aggregates {
    CScenario& combined;
    Wide totalWeight;   // W, never 0
    bool equalWeights;  // the user scenarios weigh nothing: each counts once
};

Wide ScenarioWeight(const Aggregates& agg, const CScenario& scenario) {
    return agg.equalWeights ? 1 : scenario.weight;
}

// The three aggregate copies a real company adds into: the consolidated company of its scenario
// (B), its own company in the combined scenario (C) and the consolidated company of the combined
// scenario (D).
enum class Aggregate { Consolidated, Combined, CombinedConsolidated };

// The exact factors of one contribution: the income bases take trunc(base x bases); the rows
// AddScaled with a, b and mode. The combined scenario takes scenario 0's actual base unweighted
// (actualBase false: added as it is, or not at all for a later scenario).
struct Contribution {
    Ratio bases;
    Ratio a{10, 1};
    Ratio b;
    int mode = 1;
    bool actualBase = true;
};

Contribution ContributionOf(const Aggregates& agg, Aggregate which, const CScenario& scenario,
                            int j, int k) {
    const Ratio share{ScenarioWeight(agg, scenario), agg.totalWeight};
    const Ratio companyWeight = Database::WeightingRatio(scenario.GetCompany(k).weight);
    Contribution c;
    switch (which) {
        case Aggregate::CombinedConsolidated:
            c.bases = share * companyWeight;
            c.a = Ratio{10, 1} * companyWeight;
            c.b = share;
            c.mode = 2;
            break;
        case Aggregate::Combined:
            c.bases = share;
            c.b = share;
            c.mode = j == 0 ? 1 : 0;
            c.actualBase = false;
            break;
        case Aggregate::Consolidated:
            c.bases = companyWeight;
            c.a = Ratio{10, 1} * companyWeight;
            break;
    }
    return c;
}

// Adds (sign +1) or takes out (-1) a contribution to the income bases of an aggregate year.
void AddBases(const Contribution& c, int j, const CYear& v, Money& expectedBase, Money& actualBase,
              int sign) {
    AddFigure(expectedBase, sign * MulDivTrunc(v.expectedIncomeBase, c.bases));
    if (c.actualBase) {
        AddFigure(actualBase, sign * MulDivTrunc(v.actualIncomeBase, c.bases));
    } else if (j == 0) {
        // The combined scenario's actual amounts are scenario 0's; so is its actual base.
        AddFigure(actualBase, sign * v.actualIncomeBase);
    }
}

// Adds year y of company k of scenario j into the same year of one aggregate; reset clears the
// aggregate's year first (its first contribution of the pass).
void AddInto(const Aggregates& agg, Aggregate which, CScenario& scenario, int j, int k, int y,
             CYear& target, bool reset) {
    auto& v = scenario.GetCompany(k).GetYear(y);
    const Contribution c = ContributionOf(agg, which, scenario, j, k);
    if (reset) target.expectedIncomeBase = target.actualIncomeBase = 0;
    AddBases(c, j, v, target.expectedIncomeBase, target.actualIncomeBase, 1);
    const bool firstYear = y == 0;
    for (int type = 0; type <= Item::Total; ++type) {
        const auto& rows = v.Items(type);
        const auto& targetRows = target.Items(type);
        if (targetRows.Count() < rows.Count()) throw ModelError("Not Found");
        for (int p = 0; p < rows.Count(); ++p) {
            auto& row = *targetRows.Find(p);
            if (reset) row.ResetCalculated(firstYear, true);
            row.AddScaled(*rows.Find(p), c.a, c.b, c.mode);
        }
    }
}

// Adds year y of company k of scenario j into the consolidated company of scenario j (B), company
// k of the combined scenario (C) and the consolidated company of the combined scenario (D).
void Consolidate(const Aggregates& agg, CScenario& scenario, int j, int k, int y) {
    auto& b = scenario.GetCompany(-1).GetYear(y);
    auto& c = agg.combined.GetCompany(k).GetYear(y);
    auto& d = agg.combined.GetCompany(-1).GetYear(y);
    auto& rows = scenario.GetCompany(k).GetYear(y);
    for (int type = 0; type <= Item::Total; ++type) {
        const int count = rows.Items(type).Count();
        if (d.Items(type).Count() < count || c.Items(type).Count() < count ||
            b.Items(type).Count() < count) {
            throw ModelError("Not Found");
        }
    }
    AddInto(agg, Aggregate::CombinedConsolidated, scenario, j, k, y, d, j == 0 && k == 0);
    AddInto(agg, Aggregate::Combined, scenario, j, k, y, c, j == 0);
    AddInto(agg, Aggregate::Consolidated, scenario, j, k, y, b, k == 0);
}

// Applies f to every row of types 0..11 of every year of a company.
template <class F>
void ForEachAggregateRow(CCompany& company, F&& f) {
    for (const auto& year : company.years) {
        for (int type = 0; type <= Item::Total; ++type) {
            for (const auto& row : year->Items(type))
                f(*row, year.get() == company.years.Find(0));
        }
    }
}

}  // namespace

Money MonthlyInterest(Money balance, Rate rate) {
    return Figure(Database::MulDivTruncBy<120000>(balance, rate));
}

Money PercentOf(Money amount, Rate percent) {
    return Figure(Database::MulDivTruncBy<10000>(amount, percent));
}

namespace {

// Scales an aggregate year built at ten times its value back to cents.
void ScaleYear(CYear& year) {
    for (int type = 0; type <= Item::Total; ++type) {
        for (const auto& row : year.Items(type))
            row->Scale(0.1);
    }
}

// The aggregates of a view, or nullopt when the view has no combined scenario.
std::optional<Aggregates> AggregatesOf(CTabView& view) {
    auto* combined = view.FindScenario(-1);
    if (combined == nullptr) return std::nullopt;
    const int scenarioCount = view.GetScenarioCount();
    long long weights = 0;
    for (int j = 0; j < scenarioCount; ++j)
        weights += view.GetScenario(j).weight;
    const bool equal = weights == 0;
    return Aggregates{*combined, equal ? Wide{scenarioCount} : Wide{weights}, equal};
}

// Recalculates one view after a change of figures of one company, and the aggregates it adds
// into; false when it could not (the view then needs a whole pass).
bool CalculateChange(CTabView& view, const FigureChange& change) {
    try {
        const auto agg = AggregatesOf(view);
        const int scenarioCount = view.GetScenarioCount();
        if (!agg || scenarioCount == 0 || change.scenario >= scenarioCount) return false;
        const int k = change.company;
        const int from = std::max(0, change.firstYear);
        const int firstScenario = change.scenario < 0 ? 0 : change.scenario;
        const int lastScenario = change.scenario < 0 ? scenarioCount - 1 : change.scenario;
        int years = 0;
        for (int j = firstScenario; j <= lastScenario; ++j) {
            auto* company = view.GetScenario(j).FindCompany(k);
            if (company == nullptr || k < 0) return false;
            if (!CalculateCompany(*company, view.taxMode, from, [](int) {})) return false;
            years = company->GetYearCount();
        }
        auto& combined = agg->combined;
        for (int y = from; y < years; ++y) {
            for (int j = firstScenario; j <= lastScenario; ++j) {
                auto& scenario = view.GetScenario(j);
                auto& b = scenario.GetCompany(-1).GetYear(y);
                for (int c = 0; c < scenario.GetCompanyCount(); ++c)
                    AddInto(*agg, Aggregate::Consolidated, scenario, j, c, y, b, c == 0);
                ScaleYear(b);
            }
            auto& c = combined.GetCompany(k).GetYear(y);
            for (int j = 0; j < scenarioCount; ++j)
                AddInto(*agg, Aggregate::Combined, view.GetScenario(j), j, k, y, c, j == 0);
            ScaleYear(c);
            auto& d = combined.GetCompany(-1).GetYear(y);
            for (int j = 0; j < scenarioCount; ++j) {
                auto& scenario = view.GetScenario(j);
                for (int i = 0; i < scenario.GetCompanyCount(); ++i) {
                    AddInto(*agg, Aggregate::CombinedConsolidated, scenario, j, i, y, d,
                            j == 0 && i == 0);
                }
            }
            ScaleYear(d);
        }
        return true;
    } catch (const ModelError&) {
        return false;
    } catch (const FiguresTooLarge&) {
        return false;  // the whole pass marks the view
    }
}

}  // namespace

namespace {

// ---- the kept sums of the aggregates ----

struct YearSums {
    std::vector<Money> values;  // the money arrays the consolidation adds, row by row
    Money bases[2] = {0, 0};
};

struct ViewSums {
    std::vector<std::vector<YearSums>> consolidated;  // [scenario][year]
    std::vector<std::vector<YearSums>> combined;      // [company][year]
    std::vector<YearSums> both;                       // [year]
};

}  // namespace

struct AggregateSums::Data {
    bool valid = false;
    std::vector<ViewSums> views;
    // Per user scenario and company, the first year whose contributions were withdrawn.
    std::vector<std::vector<int>> withdrawn;
};

namespace {

// Calls f(array, actual) for every money array that AddScaled adds, expected arrays first; the
// row's class decides. Returns false for rows that add nothing (notes).
template <class Row, class F>
bool ForEachSumArray(Row& row, F&& f) {
    if (auto* item = Item::As<CItem>(&row)) {
        f(item->expected, false);
        f(item->actual, true);
    } else if (auto* tax = Item::As<CTaxSum>(&row)) {
        for (auto* array :
             {&tax->expectedTaxOnSales, &tax->expectedTaxOnExpenses, &tax->expectedPayments,
              &tax->expectedRefunds, &tax->expectedAdjustments})
            f(*array, false);
        for (auto* array : {&tax->actualTaxOnSales, &tax->actualTaxOnExpenses, &tax->actualPayments,
                            &tax->actualRefunds, &tax->actualAdjustments})
            f(*array, true);
    } else if (auto* loan = Item::As<CLoan>(&row)) {
        for (auto* array :
             {&loan->expectedBalance, &loan->expectedAdvances, &loan->expectedInterest,
              &loan->expectedPayments, &loan->expectedInterestPaid, &loan->expectedPrincipalPaid,
              &loan->expectedAdjustments})
            f(*array, false);
        for (auto* array : {&loan->actualBalance, &loan->actualAdvances, &loan->actualInterest,
                            &loan->actualPayments, &loan->actualInterestPaid,
                            &loan->actualPrincipalPaid, &loan->actualAdjustments})
            f(*array, true);
    } else if (auto* bank = Item::As<CBank>(&row)) {
        for (auto* array : {&bank->expectedBalance, &bank->expectedCreditInterest,
                            &bank->expectedOverdraftInterest, &bank->expectedAdjustments})
            f(*array, false);
        for (auto* array : {&bank->actualBalance, &bank->actualCreditInterest,
                            &bank->actualOverdraftInterest, &bank->actualAdjustments})
            f(*array, true);
    } else {
        return false;
    }
    return true;
}

// Copies the unscaled values of an aggregate year into its sums.
void Capture(const CYear& year, YearSums& sums) {
    sums.values.clear();
    sums.bases[0] = year.expectedIncomeBase;
    sums.bases[1] = year.actualIncomeBase;
    for (int type = 0; type <= Item::Total; ++type) {
        for (const auto& row : year.Items(type)) {
            ForEachSumArray(std::as_const(*row), [&](const Months<Money>& array, bool) {
                sums.values.insert(sums.values.end(), array.begin(), array.end());
            });
        }
    }
}

// Writes an aggregate year from its sums: reset as on its first contribution, the sums put in,
// scaled back to cents.
void Restore(CYear& year, const YearSums& sums, bool firstYear) {
    year.expectedIncomeBase = sums.bases[0];
    year.actualIncomeBase = sums.bases[1];
    size_t at = 0;
    for (int type = 0; type <= Item::Total; ++type) {
        for (const auto& row : year.Items(type)) {
            row->ResetCalculated(firstYear, true);
            ForEachSumArray(*row, [&](Months<Money>& array, bool) {
                std::copy_n(sums.values.begin() + static_cast<std::ptrdiff_t>(at), 12,
                            array.begin());
                at += 12;
            });
            row->Scale(0.1);
        }
    }
}

// Adds (sign +1) or takes out (-1) the contribution of a company's year to an aggregate's sums,
// as AddInto adds it to the aggregate itself. The aggregate's rows must match the year's.
void Contribute(const Aggregates& agg, Aggregate which, const CScenario& scenario, int j, int k,
                const CYear& v, const CYear& aggregate, YearSums& sums, int sign) {
    const Contribution c = ContributionOf(agg, which, scenario, j, k);
    AddBases(c, j, v, sums.bases[0], sums.bases[1], sign);
    const Database::ExactFactor ab(c.a * c.b);
    const Database::ExactFactor actualFactor = c.mode == 1 ? Database::ExactFactor(c.a) : ab;
    const int mode = c.mode;
    Money* out = sums.values.data();
    for (int type = 0; type <= Item::Total; ++type) {
        const auto& rows = v.Items(type);
        const auto& targets = aggregate.Items(type);
        for (int p = 0; p < targets.Count(); ++p) {
            const auto& source = *rows.Find(p);
            const auto& target = *targets.Find(p);
            // What AddScaled skips: another class, a hidden source (the bank excepted).
            const bool adds = source.GetItemClass() == target.GetItemClass() &&
                              (!source.IsHidden() || Item::As<CBank>(&source) != nullptr);
            ForEachSumArray(target, [&](const Months<Money>&, bool) { out += 12; });
            if (!adds) continue;
            Money* at = out;
            ForEachSumArray(source, [&](const Months<Money>&, bool) { at -= 12; });
            ForEachSumArray(source, [&](const Months<Money>& array, bool actual) {
                if (!actual || mode != 0) {
                    const Database::ExactFactor& factor = actual ? actualFactor : ab;
                    for (int m = 0; m < 12; ++m) {
                        if (array[m] != 0) AddChecked(at[m], sign * factor(array[m]));
                    }
                }
                at += 12;
            });
        }
    }
}

// True when every row list of the year has as many rows as the aggregate's, of the same classes.
bool SameRows(const CYear& v, const CYear& aggregate) {
    for (int type = 0; type <= Item::Total; ++type) {
        const auto& rows = v.Items(type);
        const auto& targets = aggregate.Items(type);
        if (rows.Count() != targets.Count()) return false;
        for (int p = 0; p < rows.Count(); ++p) {
            if (rows.Find(p)->GetItemClass() != targets.Find(p)->GetItemClass()) return false;
        }
    }
    return true;
}

// Keeps the unscaled aggregates of a view after its consolidation; false when the view's
// structure does not allow keeping them.
bool CaptureView(CTabView& view, const Aggregates& agg, ViewSums& sums) {
    const int scenarios = view.GetScenarioCount();
    const int companies = agg.combined.GetCompanyCount();
    auto& d = agg.combined.GetCompany(-1);
    const int years = d.GetYearCount();
    const auto capture = [&](CCompany& aggregate, std::vector<YearSums>& target) {
        if (aggregate.GetYearCount() != years) return false;
        target.assign(static_cast<size_t>(years), {});
        for (int y = 0; y < years; ++y)
            Capture(aggregate.GetYear(y), target[static_cast<size_t>(y)]);
        return true;
    };
    sums.consolidated.assign(static_cast<size_t>(scenarios), {});
    sums.combined.assign(static_cast<size_t>(companies), {});
    if (!capture(d, sums.both)) return false;
    for (int j = 0; j < scenarios; ++j) {
        auto& scenario = view.GetScenario(j);
        if (scenario.GetCompanyCount() != companies) return false;
        if (!capture(scenario.GetCompany(-1), sums.consolidated[static_cast<size_t>(j)]))
            return false;
        for (int k = 0; k < companies; ++k) {
            auto& company = scenario.GetCompany(k);
            if (company.GetYearCount() != years) return false;
            for (int y = 0; y < years; ++y) {
                const auto& v = company.GetYear(y);
                if (!SameRows(v, d.GetYear(y)) ||
                    !SameRows(v, scenario.GetCompany(-1).GetYear(y)) ||
                    !SameRows(v, agg.combined.GetCompany(k).GetYear(y)))
                    return false;
            }
        }
    }
    for (int k = 0; k < companies; ++k) {
        if (!capture(agg.combined.GetCompany(k), sums.combined[static_cast<size_t>(k)]))
            return false;
    }
    return true;
}

bool CalculateView(CTabView& view, ViewSums* sums, bool& kept) {
    kept = false;
    view.figuresTooLarge = false;
    try {
        const auto agg = AggregatesOf(view);
        if (!agg) return false;
        auto& combined = agg->combined;
        const int scenarioCount = view.GetScenarioCount();
        int contributions = 0;
        for (int j = 0; j < scenarioCount; ++j) {
            auto& scenario = view.GetScenario(j);
            for (int k = 0; k < scenario.GetCompanyCount(); ++k) {
                auto& company = scenario.GetCompany(k);
                const bool done = CalculateCompany(
                    company, view.taxMode, 0, [&](int y) { Consolidate(*agg, scenario, j, k, y); });
                if (!done) return false;
                ++contributions;
            }
        }
        if (sums != nullptr && contributions > 0) kept = CaptureView(view, *agg, *sums);
        // The aggregates were built at ten times their value; without any contribution they are
        // cleared instead, so that a pass never scales stale values.
        const auto finish = [&](CCompany& aggregate) {
            ForEachAggregateRow(aggregate, [&](Item::CBaseItem& row, bool firstYear) {
                if (contributions > 0) {
                    row.Scale(0.1);
                } else {
                    row.ResetCalculated(firstYear, true);
                }
            });
        };
        if (auto* d = combined.FindCompany(-1)) finish(*d);
        for (int j = 0; j < scenarioCount; ++j) {
            if (auto* b = view.GetScenario(j).FindCompany(-1)) finish(*b);
        }
        for (int k = 0; k < combined.GetCompanyCount(); ++k)
            finish(combined.GetCompany(k));
        return true;
    } catch (const ModelError&) {
        // The pass of this view ends; values computed so far stay.
        return false;
    } catch (const FiguresTooLarge&) {
        // No figure of the view may be shown: the view says why instead. The aggregates may
        // stand at ten times their value, unscaled: they are cleared, so that every figure the
        // view holds stays within the range even where a reader does not ask.
        view.figuresTooLarge = true;
        const auto clear = [](CCompany& aggregate) {
            ForEachAggregateRow(aggregate, [](Item::CBaseItem& row, bool firstYear) {
                row.ResetCalculated(firstYear, true);
            });
        };
        for (auto& scenario : view.scenarios) {
            const bool combined = scenario.get() == view.FindScenario(-1);
            for (int k = -1; k < scenario->GetCompanyCount(); ++k) {
                auto* company = scenario->FindCompany(k);
                if (company != nullptr && (k == -1 || combined)) clear(*company);
            }
        }
        return false;
    }
}

}  // namespace

bool CalculateView(CTabView& view) {
    bool kept = false;
    return CalculateView(view, nullptr, kept);
}

bool CalculateAll(Database::CPERT& root, int threads, AggregateSums* sums) {
    const int views = root.GetViewCount();
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, std::max(1, views));
    std::atomic<bool> complete = true;
    std::atomic<bool> allKept = true;
    AggregateSums::Data* data = sums != nullptr ? sums->data_.get() : nullptr;
    if (data != nullptr) {
        data->valid = false;
        data->views.assign(static_cast<size_t>(views), {});
        data->withdrawn.clear();
    }
    const auto one = [&](int v) {
        bool kept = false;
        if (!CalculateView(root.GetView(v),
                           data != nullptr ? &data->views[static_cast<size_t>(v)] : nullptr, kept))
            complete = false;
        if (!kept) allKept = false;
    };
    const auto finish = [&] {
        if (data != nullptr && complete && allKept && views > 0) {
            data->valid = true;
            const auto& first = root.GetView(0);
            data->withdrawn.assign(
                static_cast<size_t>(first.GetScenarioCount()),
                std::vector<int>(static_cast<size_t>(first.GetScenario(0).GetCompanyCount()),
                                 std::numeric_limits<int>::max()));
        }
        return complete.load();
    };
    if (threads == 1) {
        for (int v = 0; v < views; ++v)
            one(v);
        return finish();
    }
    // Views do not affect one another: each worker takes the next view not yet taken.
    std::atomic<int> next = 0;
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        try {
            for (int v = next++; v < views; v = next++)
                one(v);
        } catch (...) {
            const std::lock_guard lock(failureLock);
            if (!failure) failure = std::current_exception();
            next = views;
        }
    };
    std::vector<std::thread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (auto& worker : workers)
        worker.join();
    if (failure) std::rethrow_exception(failure);
    return finish();
}

// ---- the kept sums ----

AggregateSums::AggregateSums() : data_(std::make_unique<Data>()) {}
AggregateSums::~AggregateSums() = default;

bool AggregateSums::Valid() const {
    return data_->valid;
}

void AggregateSums::Invalidate() {
    data_->valid = false;
}

void AggregateSums::Withdraw(const Database::CPERT& root, const FigureChange& change) {
    auto& d = *data_;
    if (!d.valid) return;
    const int scenarios = static_cast<int>(d.withdrawn.size());
    const int k = change.company;
    if (change.scenario >= scenarios || k < 0 || d.withdrawn.empty() ||
        k >= static_cast<int>(d.withdrawn.front().size()) ||
        static_cast<int>(d.views.size()) != root.GetViewCount()) {
        d.valid = false;
        return;
    }
    const int from = std::max(0, change.firstYear);
    const int first = change.scenario < 0 ? 0 : change.scenario;
    const int last = change.scenario < 0 ? scenarios - 1 : change.scenario;
    try {
        for (int j = first; j <= last; ++j) {
            int& withdrawn = d.withdrawn[static_cast<size_t>(j)][static_cast<size_t>(k)];
            for (int v = 0; v < root.GetViewCount(); ++v) {
                auto& view = root.GetView(v);
                const auto agg = AggregatesOf(view);
                auto& sums = d.views[static_cast<size_t>(v)];
                auto& scenario = view.GetScenario(j);
                const auto& company = scenario.GetCompany(k);
                const int years = std::min(withdrawn, company.GetYearCount());
                for (int y = from; y < years; ++y) {
                    const auto& v0 = company.GetYear(y);
                    const auto sy = static_cast<size_t>(y);
                    Contribute(*agg, Aggregate::CombinedConsolidated, scenario, j, k, v0,
                               agg->combined.GetCompany(-1).GetYear(y), sums.both[sy], -1);
                    Contribute(*agg, Aggregate::Combined, scenario, j, k, v0,
                               agg->combined.GetCompany(k).GetYear(y),
                               sums.combined[static_cast<size_t>(k)][sy], -1);
                    Contribute(*agg, Aggregate::Consolidated, scenario, j, k, v0,
                               scenario.GetCompany(-1).GetYear(y),
                               sums.consolidated[static_cast<size_t>(j)][sy], -1);
                }
            }
            withdrawn = std::min(withdrawn, from);
        }
    } catch (const ModelError&) {
        d.valid = false;
    } catch (const FiguresTooLarge&) {
        d.valid = false;
    }
}

bool AggregateSums::Recalculate(Database::CPERT& root) {
    auto& d = *data_;
    if (!d.valid) return false;
    d.valid = false;  // until every step has succeeded
    try {
        const int scenarios = static_cast<int>(d.withdrawn.size());
        for (int v = 0; v < root.GetViewCount(); ++v) {
            auto& view = root.GetView(v);
            const auto agg = AggregatesOf(view);
            if (!agg || view.GetScenarioCount() != scenarios) return false;
            auto& sums = d.views[static_cast<size_t>(v)];
            // The aggregate years to write again.
            std::vector<int> bothFrom(1, std::numeric_limits<int>::max());
            std::vector<int> combinedFrom(sums.combined.size(), std::numeric_limits<int>::max());
            std::vector<int> consolidatedFrom(sums.consolidated.size(),
                                              std::numeric_limits<int>::max());
            for (int j = 0; j < scenarios; ++j) {
                auto& scenario = view.GetScenario(j);
                const auto& withdrawn = d.withdrawn[static_cast<size_t>(j)];
                for (int k = 0; k < static_cast<int>(withdrawn.size()); ++k) {
                    const int from = withdrawn[static_cast<size_t>(k)];
                    if (from == std::numeric_limits<int>::max()) continue;
                    auto& company = scenario.GetCompany(k);
                    if (!CalculateCompany(company, view.taxMode, from, [](int) {})) return false;
                    for (int y = from; y < company.GetYearCount(); ++y) {
                        const auto& v0 = company.GetYear(y);
                        const auto sy = static_cast<size_t>(y);
                        Contribute(*agg, Aggregate::CombinedConsolidated, scenario, j, k, v0,
                                   agg->combined.GetCompany(-1).GetYear(y), sums.both[sy], 1);
                        Contribute(*agg, Aggregate::Combined, scenario, j, k, v0,
                                   agg->combined.GetCompany(k).GetYear(y),
                                   sums.combined[static_cast<size_t>(k)][sy], 1);
                        Contribute(*agg, Aggregate::Consolidated, scenario, j, k, v0,
                                   scenario.GetCompany(-1).GetYear(y),
                                   sums.consolidated[static_cast<size_t>(j)][sy], 1);
                    }
                    bothFrom[0] = std::min(bothFrom[0], from);
                    auto& c = combinedFrom[static_cast<size_t>(k)];
                    c = std::min(c, from);
                    auto& b = consolidatedFrom[static_cast<size_t>(j)];
                    b = std::min(b, from);
                }
            }
            const auto restore = [](CCompany& aggregate, const std::vector<YearSums>& years,
                                    int from) {
                for (int y = from; y < static_cast<int>(years.size()); ++y)
                    Restore(aggregate.GetYear(y), years[static_cast<size_t>(y)], y == 0);
            };
            restore(agg->combined.GetCompany(-1), sums.both, bothFrom[0]);
            for (size_t k = 0; k < combinedFrom.size(); ++k)
                restore(agg->combined.GetCompany(static_cast<int>(k)), sums.combined[k],
                        combinedFrom[k]);
            for (size_t j = 0; j < consolidatedFrom.size(); ++j)
                restore(view.GetScenario(static_cast<int>(j)).GetCompany(-1), sums.consolidated[j],
                        consolidatedFrom[j]);
        }
    } catch (const ModelError&) {
        return false;
    } catch (const FiguresTooLarge&) {
        return false;
    }
    for (auto& scenario : d.withdrawn)
        std::fill(scenario.begin(), scenario.end(), std::numeric_limits<int>::max());
    d.valid = true;
    return true;
}

bool CalculateChanges(Database::CPERT& root, const std::vector<FigureChange>& changes) {
    // One change per company: the earliest year, one scenario or every scenario.
    std::vector<FigureChange> merged;
    for (const auto& change : changes) {
        auto it = std::find_if(merged.begin(), merged.end(),
                               [&](const FigureChange& m) { return m.company == change.company; });
        if (it == merged.end()) {
            merged.push_back(change);
            continue;
        }
        it->firstYear = std::min(it->firstYear, change.firstYear);
        if (it->scenario != change.scenario) it->scenario = -1;
    }
    for (const auto& view : root.views) {
        for (const auto& change : merged) {
            if (!CalculateChange(*view, change)) return false;
        }
    }
    return true;
}

}  // namespace Calc

namespace Database {

void CPERT::Calculate() {
    Calc::CalculateAll(*this);
}

}  // namespace Database
