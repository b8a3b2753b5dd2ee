// Balances and interest: investments, loans and the bank account, month by month, carried
// from one year into the next.

#include <algorithm>

#include "calc/CalculationSteps.h"

namespace Calc {

using namespace Steps;

namespace Steps {

namespace {

// Carries the closing balances of month m into the next month, or at the year's last month into
// the next year's opening balances.
void RollForward(const CYear& year, int m, int nextSlot, bool lastMonth, bool useActualBalance,
                 Money closingExpected, Money closingActual, Months<Money>& eb, Months<Money>& ab,
                 Money* nextOpeningExpected, Money* nextOpeningActual) {
    // A month whose figures do not count passes its opening balance on unchanged, so its movements
    // do not reach later months.
    const Money actual = ActualCounts(year, m) ? closingActual : ab[m];
    const Money expected = ExpectedCounts(year, m) ? closingExpected : eb[m];
    // In a year of 12 months the slot after the last month is the start month's own. Writing there
    // would spoil the year's opening balance, so the last month goes to the next year's opening
    // fields instead.
    if (!lastMonth) {
        AddFigure(ab[nextSlot], actual);
        // With this switch the expected balance restarts from the actual one, so the difference
        // between the two is not carried further. The actual slot must therefore be filled first.
        if (useActualBalance) {
            eb[nextSlot] = ab[nextSlot];
        } else {
            AddFigure(eb[nextSlot], expected);
        }
    } else if (nextOpeningActual != nullptr) {
        // Both pointers come from the same next-year row, so testing one covers both. Without a
        // next year the closing balances are not carried.
        AddFigure(*nextOpeningActual, actual);
        if (useActualBalance) {
            *nextOpeningExpected = *nextOpeningActual;
        } else {
            AddFigure(*nextOpeningExpected, expected);
        }
    }
}

// Interest for one month on a negative balance: the part within the limit at one rate, the part
// beyond it at the other. Example: balance -150000, limit 100000, rates 1200 and 2400 give 100000
// x 1200 + 50000 x 2400 = 240000000, divided by 120000 = 2000. The products are added before the
// single division, so the fraction is cut off once and not once per part.
Money OverdraftInterest(Money balance, Money limit, Rate overdraftRate, Rate excessRate) {
    // Widened before the sign changes, because the lowest Money value has no positive counterpart.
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

}  // namespace

// Serves investments and loans alike, with the captions mirrored: money put into an investment is
// a capital payment and its interest is income, while a loan advance is a capital receipt and its
// interest a cost. A hidden row returns at once, so it adds to no caption and passes no balance to
// the next year.
void LoanStep(const YearContext& ctx, CLoan& loan, int type, int position) {
    if (loan.IsHidden()) return;
    // The row continues in the next year under the same type and position, so both years must list
    // their rows in the same order.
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
    // i runs on past December and m wraps it to a calendar month: a start at 9 with 12 months
    // visits 9, 10, 11, 0 and so on to 8. The months must be taken in this order, because each one
    // opens with the balance the previous one left.
    for (int i = s; i < s + n; ++i) {
        const int m = i % 12;
        const int nextSlot = (i + 1) % 12;
        loan.expectedInterest[m] = MonthlyInterest(eb[m], loan.expectedRate[m]);
        // A payment covers interest first and the rest repays principal. Interest 50 and payment
        // 200 give 50 and 150; payment 30 gives 30 and 0, and the unpaid 20 stays in the closing
        // balance.
        loan.expectedInterestPaid[m] = std::min(loan.expectedInterest[m], loan.expectedPayments[m]);
        loan.expectedPrincipalPaid[m] =
            FigureSum(loan.expectedPayments[m], Minus(loan.expectedInterestPaid[m]));
        // Actual interest is taken as entered, whereas the expected interest above is worked out
        // from balance and rate.
        loan.actualInterestPaid[m] = std::min(loan.actualInterest[m], loan.actualPayments[m]);
        loan.actualPrincipalPaid[m] =
            FigureSum(loan.actualPayments[m], Minus(loan.actualInterestPaid[m]));
        // The full interest is added and the full payment taken off: opening 10000, interest 50
        // and payment 200 close at 9850.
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
        // Uses the same rule as RollForward: a month that does not count shows its opening
        // balance. The figures are added because several rows share one caption.
        AddFigure(balanceRow.expected[m],
                  ExpectedCounts(ctx.year, m) ? closingExpected : openingExpected);
        AddFigure(balanceRow.actual[m], ActualCounts(ctx.year, m) ? closingActual : openingActual);
    }
}

// Needs the finished net cash movement of the year. The bank's own interest is added separately to
// the closing balances here, so the net cash figures must not contain it already, or it would
// count twice.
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
        // Cleared first, since a zero balance or a hidden kind of interest takes neither branch
        // below and would keep the figure of an earlier run.
        bank.expectedCreditInterest[m] = 0;
        bank.expectedOverdraftInterest[m] = 0;
        // The opening balance decides for the whole month, so a month earns credit interest or is
        // charged overdraft interest, not both.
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
        // A hidden kind of interest stays out of the caption totals.
        if (!bank.hideOverdraftInterest) {
            AddFigure(interestRow.expected[m], bank.expectedOverdraftInterest[m]);
            AddFigure(interestRow.actual[m], bank.actualOverdraftInterest[m]);
        }
        if (!bank.hideCreditInterest) {
            AddFigure(otherIncomeRow.expected[m], bank.expectedCreditInterest[m]);
            AddFigure(otherIncomeRow.actual[m], bank.actualCreditInterest[m]);
        }
        // Assigned and not added, unlike the loan balances: the caption has this one bank row as
        // its source.
        bankRow.expected[m] = ExpectedCounts(ctx.year, m) ? closingExpected : openingExpected;
        bankRow.actual[m] = ActualCounts(ctx.year, m) ? closingActual : openingActual;
    }
}

}  // namespace Steps

// One month's interest, with the fraction cut off: balance 100000 at rate 600 gives 60000000 /
// 120000 = 500. The divisor is the same as in OverdraftInterest.
Money MonthlyInterest(Money balance, Rate rate) {
    return Figure(Database::MulDivTruncBy<120000>(balance, rate));
}

}  // namespace Calc
