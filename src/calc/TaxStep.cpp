// The tax step: the tax of each row by setup and month, and the tax periods with their
// payments and refunds.

#include <algorithm>

#include "calc/CalculationSteps.h"

namespace Calc {

using namespace Steps;

namespace Steps {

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

// Gathers a tax item's monthly tax into tax periods and books the payments and refunds, then
// writes its cash effect into the tax row.
// carryOnly: books only the payments and refunds that fall into the next year's tax item (to
// rebuild that item when the next year is calculated again on its own) and writes no tax row.
void TaxPeriodStep(const YearContext& ctx, CTaxSum& tax, int position, bool carryOnly) {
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

}  // namespace Steps

Money PercentOf(Money amount, Rate percent) {
    return Figure(Database::MulDivTruncBy<10000>(amount, percent));
}

}  // namespace Calc
