/*
 * Checks how loans, investments and the bank row carry balances from month to month, and how their
 * interest and repayments reach the caption rows. Each test builds a blank forecast, enters
 * figures in its first company, runs Calculate on the tree and reads the results back. AddLoan and
 * Row return references into that tree, so a test can change an input and calculate again. Amounts
 * are in cents, rates in hundredths of a percent a year, and a month's balance is the one it opens
 * with.
 */
#include <gtest/gtest.h>

#include "CalcFixture.h"
#include "calc/Calculation.h"

using namespace calctest;
using Item::CBank;
using Item::CLoan;

namespace {

// The blank forecast's year runs October to September.
constexpr int kOct = 9, kNov = 10, kDec = 11, kJun = 5, kJul = 6, kSep = 8;

// Returns the row from scenario 0, company 0, year 0. Position 0 is the new row only while the
// forecast holds no earlier row of that type, so call this once per type in a test.
CLoan& AddLoan(Database::CPERT& root, int type = Item::Loan) {
    root.AddItem(type == Item::Loan ? "Loan" : "Deposit", type);
    return Row<CLoan>(root, 0, 0, 0, type, 0);
}

// One month at 1200 on 1,000,000 costs 1,000,000 x 12% / 12 = 10,000. The payment of 50,000 covers
// that interest first and the other 40,000 reduces the loan, so November opens at 960,000. No
// later month has a rate or a payment, which is why row 17 still shows 960,000 in September.
TEST(BalancesTest, LoanInterestPaymentsAndClosingBalance) {
    auto root = Forecast();
    auto& loan = AddLoan(*root);
    loan.openingExpected = 1'000'000;
    loan.expectedRate[kOct] = 1200;
    loan.expectedPayments[kOct] = 50'000;
    root->Calculate();
    EXPECT_EQ(loan.expectedInterest[kOct], 10'000);
    EXPECT_EQ(loan.expectedInterestPaid[kOct], 10'000);
    EXPECT_EQ(loan.expectedPrincipalPaid[kOct], 40'000);
    EXPECT_EQ(loan.expectedBalance[kOct], 1'000'000);
    EXPECT_EQ(loan.expectedBalance[kNov], 960'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 5).expected[kOct], 10'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 11).expected[kOct], 40'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 17).expected[kOct], 960'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 17).expected[kSep], 960'000);
    // The interest comes off the surplus, the principal off the net movement.
    EXPECT_EQ(Caption(*root, 0, 0, 0, 14).expected[kOct], -50'000);

    root->AddYear(2012, 9, 12, 0);
    root->Calculate();
    // The added year opens with the balance the first year closed on, although no opening was
    // entered for it.
    EXPECT_EQ(Row<CLoan>(*root, 0, 0, 1, Item::Loan, 0).openingExpected, 960'000);
    EXPECT_EQ(Row<CLoan>(*root, 0, 0, 1, Item::Loan, 0).expectedBalance[kOct], 960'000);
}

// Unpaid interest is added to the debt, and the principal paid stops at 0 instead of going
// negative. Expected: 10,000 due less 5,000 paid adds 5,000. Actual interest is entered, not
// worked out from a rate: 9,000 less 4,000 paid adds 5,000 too.
TEST(BalancesTest, PaymentsBelowTheInterestLeaveTheRestInTheBalance) {
    auto root = Forecast();
    auto& loan = AddLoan(*root);
    loan.openingExpected = 1'000'000;
    loan.expectedRate[kOct] = 1200;
    loan.expectedPayments[kOct] = 5'000;
    loan.openingActual = 1'000'000;
    loan.actualInterest[kOct] = 9'000;
    loan.actualPayments[kOct] = 4'000;
    root->Calculate();
    EXPECT_EQ(loan.expectedInterestPaid[kOct], 5'000);
    EXPECT_EQ(loan.expectedPrincipalPaid[kOct], 0);
    EXPECT_EQ(loan.expectedBalance[kNov], 1'005'000);
    EXPECT_EQ(loan.actualInterestPaid[kOct], 4'000);
    EXPECT_EQ(loan.actualPrincipalPaid[kOct], 0);
    EXPECT_EQ(loan.actualBalance[kNov], 1'005'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 5).actual[kOct], 4'000);
}

// October's advance of 100,000 earns 1,000 in November at 1200. The withdrawal of 30,000 is split
// like a loan payment, interest first: 1,000 and 29,000, leaving 71,000.
TEST(BalancesTest, InvestmentDepositsAndWithdrawals) {
    auto root = Forecast();
    auto& deposit = AddLoan(*root, Item::Investment);
    deposit.expectedAdvances[kOct] = 100'000;
    deposit.expectedRate[kNov] = 1200;
    deposit.expectedPayments[kNov] = 30'000;
    root->Calculate();
    EXPECT_EQ(Caption(*root, 0, 0, 0, 11).expected[kOct], 100'000);  // deposit paid out
    EXPECT_EQ(deposit.expectedInterest[kNov], 1'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 7).expected[kNov], 1'000);   // interest part
    EXPECT_EQ(Caption(*root, 0, 0, 0, 9).expected[kNov], 29'000);  // principal part
    EXPECT_EQ(deposit.expectedBalance[kDec], 71'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 16).expected[kOct], 100'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 16).expected[kNov], 71'000);
}

TEST(BalancesTest, AMonthThatDoesNotCountCarriesItsBalance) {
    auto root = Forecast();
    auto& loan = AddLoan(*root);
    loan.openingExpected = 1'000'000;
    loan.openingActual = 1'000'000;
    loan.expectedPayments[kNov] = 100'000;
    loan.actualPayments[kNov] = 100'000;
    auto& display = Year(*root, 0, 0).display;
    // Both settings are needed: the month is not shown, and hidden columns are not included. Only
    // the expected side of November is hidden, so the actual balance still falls by 100,000.
    display.includeHiddenColumns = false;
    display.expectedShown[kNov] = false;
    root->Calculate();
    EXPECT_EQ(loan.expectedBalance[kDec], 1'000'000);
    EXPECT_EQ(loan.actualBalance[kDec], 900'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 17).expected[kNov], 1'000'000);  // the opening balance
    EXPECT_EQ(Caption(*root, 0, 0, 0, 17).actual[kNov], 900'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 11).expected[kNov], 100'000);  // movements still count
}

// The flag takes effect on the following month: June keeps its expected 1,000,000 and July opens
// at the actual 800,000.
TEST(BalancesTest, UseActualBalanceResetsTheNextExpectedOpening) {
    auto root = Forecast();
    auto& loan = AddLoan(*root);
    loan.openingExpected = 1'000'000;
    loan.openingActual = 800'000;
    loan.useActualBalance[kJun] = true;
    root->Calculate();
    EXPECT_EQ(loan.expectedBalance[kJun], 1'000'000);
    EXPECT_EQ(loan.expectedBalance[kJul], 800'000);
    EXPECT_EQ(loan.actualBalance[kJul], 800'000);
}

TEST(BalancesTest, HiddenLoanCountsForNothing) {
    auto root = Forecast();
    auto& loan = AddLoan(*root);
    loan.openingExpected = 1'000'000;
    loan.expectedRate.fill(1200);
    loan.SetHidden(true);
    root->AddYear(2012, 9, 12, 0);
    // Without the hiding, row 17 would show the loan's balance and the second year would open with
    // it.
    root->Calculate();
    for (int row : {5, 9, 11, 17})
        EXPECT_EQ(Caption(*root, 0, 0, 0, row).expected[kOct], 0);
    EXPECT_EQ(Row<CLoan>(*root, 0, 0, 1, Item::Loan, 0).openingExpected, 0);
}

// Interest is charged in two bands. The first 200,000 of the 300,000 overdrawn costs 1% for the
// month, 2,000, and the 100,000 beyond the limit costs 2%, another 2,000.
TEST(BalancesTest, BankOverdraftInterestWithLimitAndExcess) {
    auto root = Forecast();
    auto& bank = Row<CBank>(*root, 0, 0, 0, Item::BankAC, 0);
    bank.openingExpected = -300'000;
    bank.expectedOverdraftLimit[kOct] = 200'000;
    bank.expectedOverdraftRate[kOct] = 1200;
    bank.expectedExcessRate[kOct] = 2400;
    bank.expectedCreditRate[kOct] = 600;
    root->Calculate();
    EXPECT_EQ(bank.expectedOverdraftInterest[kOct], 4'000);
    EXPECT_EQ(bank.expectedCreditInterest[kOct], 0);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 5).expected[kOct], 4'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 14).expected[kOct], -4'000);  // recomputed with interest
    EXPECT_EQ(Caption(*root, 0, 0, 0, 15).expected[kOct], -304'000);
    EXPECT_EQ(bank.expectedBalance[kNov], -304'000);

    // Calculating the same tree again must also clear the 4,000 left by the first pass.
    bank.hideOverdraftInterest = true;
    root->Calculate();
    EXPECT_EQ(bank.expectedOverdraftInterest[kOct], 0);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 15).expected[kOct], -300'000);
}

TEST(BalancesTest, BankCreditInterestAndTheZeroBalance) {
    auto root = Forecast();
    auto& bank = Row<CBank>(*root, 0, 0, 0, Item::BankAC, 0);
    bank.expectedCreditRate.fill(600);
    bank.expectedOverdraftRate.fill(1200);
    bank.openingActual = 50'000;
    bank.actualCreditInterest[kOct] = 321;
    bank.actualAdjustments[kNov] = -1;
    root->Calculate();
    EXPECT_EQ(bank.expectedCreditInterest[kOct], 0);  // a zero balance earns nothing
    EXPECT_EQ(bank.expectedOverdraftInterest[kOct], 0);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 7).actual[kOct], 321);
    EXPECT_EQ(bank.actualBalance[kNov], 50'321);
    EXPECT_EQ(bank.actualBalance[kDec], 50'320);

    // 1,200,000 x 6% / 12 = 6,000, which is credited within the same month, so October closes at
    // 1,206,000.
    bank.openingExpected = 1'200'000;
    root->Calculate();
    EXPECT_EQ(bank.expectedCreditInterest[kOct], 6'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 7).expected[kOct], 6'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 15).expected[kOct], 1'206'000);

    bank.hideCreditInterest = true;
    root->Calculate();
    EXPECT_EQ(Caption(*root, 0, 0, 0, 7).expected[kOct], 0);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 7).actual[kOct], 0);
    EXPECT_EQ(bank.actualBalance[kNov], 50'321) << "entered actual interest still moves the bank";
}

}  // namespace
