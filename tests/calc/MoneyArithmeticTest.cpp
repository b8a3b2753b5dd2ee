// Exact money arithmetic and the figure range: products with rates and weightings are exact
// fractions truncated toward zero; figures beyond the range stop the calculation with a mark.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "CalcFixture.h"
#include "calc/Calculation.h"
#include "model/FigureBounds.h"
#include "model/Items.h"
#include "model/Money.h"
#include "persistence/DataFile.h"
#include "persistence/DocumentFields.h"

namespace {

using namespace calctest;
using Database::FiguresTooLarge;
using Database::kLargestAmount;
using Database::kLargestFigure;
using Database::MulDivTrunc;
using Database::Wide;
using Item::CItem;

constexpr int kApr = 3;
constexpr int kMay = 4;
constexpr int kSep = 8;
constexpr int kNov = 10;

TEST(MoneyArithmeticTest, MulDivTruncIsExactAndTruncatesTowardZero) {
    const struct {
        Money value;
        Wide num;
        Wide den;
        Money result;
    } cases[] = {
        {420000, 11500, 10000, 483000},  // 4,200.00 at 15 % inclusive: the double gave 482,999
        {483000, 10000, 11500, 420000},  // and back
        {-420000, 11500, 10000, -483000},
        {420000, -11500, 10000, -483000},
        {7, 1, 2, 3},
        {-7, 1, 2, -3},  // toward zero, not down
        {-7, 1, -2, 3},
        {0, 5, 3, 0},
        // A product beyond 128 bits still divides exactly.
        {std::numeric_limits<Money>::max(), Wide{1} << 100, Wide{1} << 100,
         std::numeric_limits<Money>::max()},
        {kLargestFigure, (Wide{1} << 120) + 3, (Wide{1} << 120) + 3, kLargestFigure},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MulDivTrunc(c.value, c.num, c.den), c.result)
            << c.value << " x " << static_cast<long long>(c.num) << " / "
            << static_cast<long long>(c.den);
    }
    EXPECT_THROW(MulDivTrunc(std::numeric_limits<Money>::max(), 2, 1), FiguresTooLarge);
    EXPECT_THROW(MulDivTrunc(std::numeric_limits<Money>::min(), 1, 1), FiguresTooLarge);
    EXPECT_THROW(MulDivTrunc(1, 1, 0), FiguresTooLarge);
    EXPECT_THROW(Database::Figure(Wide{kLargestFigure} + 1), FiguresTooLarge);
    EXPECT_EQ(Database::Figure(-Wide{kLargestFigure}), -kLargestFigure);
}

TEST(MoneyArithmeticTest, AFigureSumBeyondTheRangeOrBeyond64BitsThrowsAndLeavesTheTarget) {
    constexpr Money kMax = std::numeric_limits<Money>::max();
    constexpr Money kMin = std::numeric_limits<Money>::min();
    const struct {
        Money target;
        Money value;
        bool fits;
    } cases[] = {
        {kLargestFigure - 1, 1, true},
        {kLargestFigure, 1, false},
        {-kLargestFigure + 1, -1, true},
        {-kLargestFigure, -1, false},
        {kLargestFigure, -kLargestFigure, true},
        {0, kLargestFigure + 1, false},
        {0, -kLargestFigure - 1, false},
        {kMax, 1, false},
        {kMin, -1, false},
        {kMax, kMin, true},  // -1: in range though both are not
        {kMax, kMax, false},
        {kMin, kMin, false},
        {1, kMax, false},
        {-1, kMin, false},
    };
    for (const auto& c : cases) {
        Money target = c.target;
        if (c.fits) {
            EXPECT_NO_THROW(Database::AddFigure(target, c.value)) << c.target << " + " << c.value;
            EXPECT_EQ(target, c.target + c.value);
        } else {
            EXPECT_THROW(Database::AddFigure(target, c.value), FiguresTooLarge)
                << c.target << " + " << c.value;
            EXPECT_EQ(target, c.target);
        }
    }
}

TEST(MoneyArithmeticTest, TenthsGoBackToTheNearestCentWithHalvesGoingUp) {
    const struct {
        Money tenths;
        Money cents;
    } cases[] = {
        {5, 1},    {15, 2},   {14, 1},   {-5, 0},
        {-15, -1}, {-16, -2}, {-14, -1}, {std::numeric_limits<Money>::max(), 922337203685477581}};
    for (const auto& c : cases)
        EXPECT_EQ(Database::NearestTenth(c.tenths), c.cents) << c.tenths;
}

TEST(MoneyArithmeticTest, WeightingsCountAsTheDecimalsEntered) {
    const struct {
        double weighting;
        Wide num;
        Wide den;
    } cases[] = {{0.7, 7, 10},
                 {1.0, 1, 1},
                 {0.5, 5, 10},
                 {-0.25, -25, 100},
                 {1e6, 1000000, 1},
                 {0.000001, 1, 1000000},
                 {16000.5, 160005, 10},
                 {0.0000625, 625, 10000000},
                 {0.0, 0, 1}};
    for (const auto& c : cases) {
        const auto ratio = Database::WeightingRatio(c.weighting);
        EXPECT_TRUE(ratio.num * c.den == c.num * ratio.den) << c.weighting;
    }
    for (const double outside :
         {1.2e29, 1000000.5, 0.0000009, -2e6, std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(Database::WeightingInRange(outside)) << outside;
        EXPECT_THROW(Database::WeightingRatio(outside), FiguresTooLarge) << outside;
    }
}

// New Zealand forecast, Expenses "Rent", "Power" and "Insurance" with code S (12.5 % until
// September 2010, 15 % from October): the switch to inclusive gives 4,830.00, 1,265.00 and
// 4,140.00 exactly at 15 % (4,725.00, 1,237.50 and 4,050.00 at 12.5 %), and back 4,200.00,
// 1,100.00 and 3,600.00 in every month, for good. The doubles gave 4,829.99 and then 4,199.99.
TEST(MoneyArithmeticTest, ATaxModeSwitchNeverChangesAnEnteredFigure) {
    auto root = Forecast(true);
    const Money amounts[] = {420000, 110000, 360000};
    const Money inclusive[] = {483000, 126500, 414000};        // at 15 %
    const Money inclusiveBefore[] = {472500, 123750, 405000};  // at 12.5 %, April to September
    const char* names[] = {"Rent", "Power", "Insurance"};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(root->AddItem(names[i], Item::Expense), 0);
        ASSERT_EQ(root->EditItem(Item::Expense, i, "", 0, 1, -1), 0);  // code S
        Row(*root, 0, 0, 0, Item::Expense, i).expected.fill(amounts[i]);
        Row(*root, 0, 0, 0, Item::Expense, i).actual.fill(amounts[i]);
    }
    root->Calculate();
    const Money bankBefore = Caption(*root, 0, 0, 0, Item::BankBalance).expected[kApr + 11 - 12];
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(root->SetTaxMode(0), 0);
        for (int i = 0; i < 3; ++i) {
            for (int m = 0; m < 12; ++m) {
                const Money want = m >= kApr && m <= kSep ? inclusiveBefore[i] : inclusive[i];
                ASSERT_EQ(Row(*root, 0, 0, 0, Item::Expense, i).expected[m], want)
                    << names[i] << " month " << m;
                ASSERT_EQ(Row(*root, 0, 0, 0, Item::Expense, i).actual[m], want);
            }
        }
        // The tax contained in the inclusive amount is the exclusive amount's tax.
        root->Calculate();
        EXPECT_EQ(Row<Item::CTaxSum>(*root, 0, 0, 0, Item::Tax, 0).expectedTaxOnExpenses[kNov],
                  63000 + 16500 + 54000);
        EXPECT_EQ(Row<Item::CTaxSum>(*root, 0, 0, 0, Item::Tax, 0).expectedTaxOnExpenses[kMay],
                  52500 + 13750 + 45000);
        ASSERT_EQ(root->SetTaxMode(1), 0);
        for (int i = 0; i < 3; ++i) {
            for (int m = 0; m < 12; ++m) {
                ASSERT_EQ(Row(*root, 0, 0, 0, Item::Expense, i).expected[m], amounts[i])
                    << names[i] << " month " << m;
                ASSERT_EQ(Row(*root, 0, 0, 0, Item::Expense, i).actual[m], amounts[i]);
            }
        }
    }
    root->Calculate();
    EXPECT_EQ(Caption(*root, 0, 0, 0, Item::BankBalance).expected[kApr + 11 - 12], bankBefore);
}

// Where a round trip cannot be exact: an exclusive amount whose inclusive value is not a whole
// cent (100.01 x 1.15 = 115.0115, November) is truncated to 115.01 and comes back as 100.00.
TEST(MoneyArithmeticTest, ARoundTripLosesACentOnlyWhereTheInclusiveValueIsNoWholeCent) {
    auto root = Forecast(true);
    ASSERT_EQ(root->AddItem("Rent", Item::Expense), 0);
    ASSERT_EQ(root->EditItem(Item::Expense, 0, "", 0, 1, -1), 0);
    auto& rent = Row(*root, 0, 0, 0, Item::Expense, 0);
    rent.expected[kNov] = 10001;
    rent.expected[kApr + 8] = 10000;  // December: 115.00 exactly, kept
    ASSERT_EQ(root->SetTaxMode(0), 0);
    EXPECT_EQ(rent.expected[kNov], 11501);
    EXPECT_EQ(rent.expected[kApr + 8], 11500);
    ASSERT_EQ(root->SetTaxMode(1), 0);
    EXPECT_EQ(rent.expected[kNov], 10000);
    EXPECT_EQ(rent.expected[kApr + 8], 10000);
}

// A view converts whole or not at all: an amount whose inclusive value would leave the range
// keeps the view in its mode, and no other amount changes.
TEST(MoneyArithmeticTest, ATaxModeSwitchThatCannotConvertEveryAmountChangesNothing) {
    auto root = Forecast(true);
    ASSERT_EQ(root->AddItem("Rent", Item::Expense), 0);
    ASSERT_EQ(root->AddItem("Power", Item::Expense), 0);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(root->EditItem(Item::Expense, i, "", 0, 1, -1), 0);
    Row(*root, 0, 0, 0, Item::Expense, 0).expected[kMay] = 420000;
    Row(*root, 0, 0, 0, Item::Expense, 1).expected[kNov] = kLargestFigure;
    EXPECT_EQ(root->SetTaxMode(0), 1);
    EXPECT_EQ(root->GetTaxMode(0), 1);
    EXPECT_EQ(Row(*root, 0, 0, 0, Item::Expense, 0).expected[kMay], 420000);
    EXPECT_EQ(Row(*root, 0, 0, 0, Item::Expense, 1).expected[kNov], kLargestFigure);
    EXPECT_TRUE(root->GetCompany(0, 0, 0).GetYear(0).display.taxExclusive);
}

// The overflow table: figures near and beyond the range, huge weightings and huge rates. No
// figure wraps: within the range the figures are exact, beyond it the view is marked.
TEST(MoneyArithmeticTest, FiguresBeyondTheRangeMarkTheViewInsteadOfWrapping) {
    struct Case {
        const char* name;
        Money first;   // income of the first row in May
        Money second;  // income of the second row in May
        double weighting;
        Database::Rate creditRate;  // of the bank, opening balance = first
        bool tooLarge;
    };
    const Case cases[] = {
        {"two halves of the range", kLargestFigure / 2, kLargestFigure / 2, 1.0, 0, false},
        {"one cent beyond", kLargestFigure / 2, kLargestFigure / 2 + 1, 1.0, 0, true},
        {"2^52 and 2^52", Money{1} << 52, Money{1} << 52, 1.0, 0, false},
        {"2^52 and 2^52 + 1", Money{1} << 52, (Money{1} << 52) + 1, 1.0, 0, true},
        {"largest amounts weighted by 10", kLargestAmount, kLargestAmount, 10.0, 0, false},
        {"largest amounts weighted by 1000", kLargestAmount, 0, 1000.0, 0, true},
        {"largest weighting", 100, 0, 1'000'000.0, 0, false},
        {"largest weighting, large amount", kLargestAmount, 0, 1'000'000.0, 0, true},
        {"huge credit rate", kLargestAmount, 0, 1.0, Money{1} << 40, true},
        {"100 % a year on the largest amount", kLargestAmount, 0, 1.0, 10000, false},
        {"largest entered rate, compounding", kLargestAmount, 0, 1.0, Database::kLargestRate, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Forecast();
        ASSERT_EQ(root->AddItem("A", Item::Income), 0);
        ASSERT_EQ(root->AddItem("B", Item::Income), 0);
        root->GetCompany(0, 0, 0).weight = c.weighting;
        Row(*root, 0, 0, 0, Item::Income, 0).expected[kMay] = c.first;
        Row(*root, 0, 0, 0, Item::Income, 1).expected[kMay] = c.second;
        auto& bank = Row<Item::CBank>(*root, 0, 0, 0, Item::BankAC, 0);
        bank.expectedCreditRate.fill(c.creditRate);
        root->Calculate();
        EXPECT_EQ(Database::CalculationTooLarge(*root), c.tooLarge);
        EXPECT_EQ(root->GetView(0).figuresTooLarge, c.tooLarge);
        if (c.tooLarge) {
            // Whatever the view holds stays within the range (the aggregates are cleared).
            for (const int company : {-1, 0}) {
                for (int row = 0; row < Item::kCaptionRowCount; ++row) {
                    for (const Money value : Caption(*root, 0, company, 0, row).expected)
                        EXPECT_LE(value < 0 ? -value : value, kLargestFigure);
                }
            }
            continue;
        }
        const Money total = c.first + c.second;
        EXPECT_EQ(Caption(*root, 0, 0, 0, Item::TotalIncome).expected[kMay], total);
        // The consolidated company: trunc(10 x w x total) tenths, back to cents.
        const Money weighted = Database::NearestTenth(
            MulDivTrunc(c.first, Database::WeightingRatio(c.weighting) * Database::Ratio{10, 1}) +
            MulDivTrunc(c.second, Database::WeightingRatio(c.weighting) * Database::Ratio{10, 1}));
        EXPECT_EQ(Caption(*root, 0, -1, 0, Item::TotalIncome).expected[kMay], weighted);
        EXPECT_GE(Caption(*root, 0, -1, 0, Item::TotalIncome).expected[kMay], 0);
    }
}

TEST(MoneyArithmeticTest, HugeTaxRatesMarkTheViewOnlyWhereTheTaxLeavesTheRange) {
    for (const int mode : {1, 0}) {
        auto root = Forecast(true);
        ASSERT_EQ(root->AddItem("Sales", Item::Income), 0);
        ASSERT_EQ(root->EditItem(Item::Income, 0, "", 0, 1, -1), 0);
        auto& company = root->GetCompany(0, 0, 0);
        for (auto& sub : company.GetTaxSetup(0).rates.At(1).subRates)
            sub->rate = std::numeric_limits<Database::Rate>::max() / 2;
        if (mode == 0) {
            ASSERT_EQ(root->SetTaxMode(0), 0);
        }
        Row(*root, 0, 0, 0, Item::Income, 0).expected[kMay] = kLargestAmount;
        root->Calculate();
        if (mode == 1) {
            // The tax added to the largest amount leaves the range.
            EXPECT_TRUE(Database::CalculationTooLarge(*root));
        } else {
            // The tax contained in an inclusive amount is never more than the amount.
            EXPECT_FALSE(Database::CalculationTooLarge(*root));
            const Money tax =
                Row<Item::CTaxSum>(*root, 0, 0, 0, Item::Tax, 0).expectedTaxOnSales[kMay];
            EXPECT_GE(tax, 0);
            EXPECT_LE(tax, kLargestAmount);
        }
    }
}

TEST(MoneyArithmeticTest, AMarkedViewIsClearedByTheNextPassThatFits) {
    auto root = Forecast();
    ASSERT_EQ(root->AddItem("A", Item::Income), 0);
    auto& row = Row(*root, 0, 0, 0, Item::Income, 0);
    row.expected[kMay] = kLargestFigure;
    row.expected[kApr] = kLargestFigure;  // the income base adds both months
    root->Calculate();
    EXPECT_TRUE(Database::CalculationTooLarge(*root, 0));
    row.expected[kApr] = 0;
    root->Calculate();
    EXPECT_FALSE(Database::CalculationTooLarge(*root, 0));
    EXPECT_EQ(Caption(*root, 0, -1, 0, Item::TotalIncome).expected[kMay], kLargestFigure);
}

// A file with a figure beyond the range, or a weighting out of range, is refused by name.
TEST(MoneyArithmeticTest, TheLoadRefusesFiguresBeyondTheRangeNamingThem) {
    struct Case {
        const char* name;
        Money amount;
        double weighting;
        const char* named;
    };
    const Case cases[] = {
        {"2^62", Money{1} << 62, 1.0, "expected amount of May 46,116,860,184,273,879.04"},
        {"2^63", std::numeric_limits<Money>::max(), 1.0, "expected amount of May 92,233,720,368"},
        {"weighting", 100, 1.2e29, "currency weighting 1.2e+29"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = Forecast();
        ASSERT_EQ(root->AddItem("Sales", Item::Income), 0);
        Row(*root, 0, 0, 0, Item::Income, 0).expected[kMay] = c.amount;
        root->GetCompany(0, 0, 0).weight = c.weighting;
        const auto bytes = Persistence::SaveDocument(Persistence::DocumentFields{}, *root);
        const auto loaded = Persistence::LoadDocument(bytes);
        ASSERT_FALSE(loaded.Ok());
        EXPECT_NE(loaded.failure->finalMessage.find(c.named), std::string::npos)
            << loaded.failure->finalMessage;
    }
    // At the end of the range the file opens.
    auto root = Forecast();
    ASSERT_EQ(root->AddItem("Sales", Item::Income), 0);
    Row(*root, 0, 0, 0, Item::Income, 0).expected[kMay] = -kLargestFigure;
    EXPECT_TRUE(
        Persistence::LoadDocument(Persistence::SaveDocument(Persistence::DocumentFields{}, *root))
            .Ok());
}

}  // namespace
