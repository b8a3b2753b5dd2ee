#include <gtest/gtest.h>

#include "CalcFixture.h"
#include "calc/Calculation.h"

using namespace calctest;

namespace {

constexpr int kMar = 2, kApr = 3, kMay = 4;

// Two New Zealand years, April 2010 to March 2012, worked by hand:
//   March 2011: sales of 10,000.00 at GST 15% (from October 2010): 1,500.00 collected.
//   The period ending March 2011 is paid in April 2011, in the second year.
//   Bank: opening 0; closes March 2011 at 11,500.00, which opens the second year.
//   April 2011: credit interest 12% p.a. on 11,500.00 = 115.00; GST paid 1,500.00.
//   Bank closes April 2011 at 11,500.00 - 1,500.00 + 115.00 = 10,115.00.
TEST(WorkedForecastTest, TwoYearsOfSalesGstAndBankInterest) {
    auto root = Forecast(true);
    root->AddItem("Sales", Item::Income);
    root->EditItem(Item::Income, 0, "", 0, 1, -1);  // "S"
    root->AddYear(2012, 3, 12, 0);
    Row(*root, 0, 0, 0, Item::Income, 0).expected[kMar] = 1'000'000;
    auto& bank2 = Row<Item::CBank>(*root, 0, 0, 1, Item::BankAC, 0);
    bank2.expectedCreditRate[kApr] = 1200;
    root->Calculate();

    const auto& gst1 = Row<Item::CTaxSum>(*root, 0, 0, 0, Item::Tax, 0);
    EXPECT_EQ(gst1.expectedTaxOnSales[kMar], 150'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 13).expected[kMar], 150'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 14).expected[kMar], 1'150'000);
    EXPECT_EQ(Caption(*root, 0, 0, 0, 15).expected[kMar], 1'150'000);
    for (int m = 0; m < 12; ++m)
        EXPECT_EQ(gst1.expectedPayments[m], 0) << m;

    EXPECT_EQ(bank2.openingExpected, 1'150'000);
    const auto& gst2 = Row<Item::CTaxSum>(*root, 0, 0, 1, Item::Tax, 0);
    EXPECT_EQ(gst2.expectedPayments[kApr], 150'000);
    EXPECT_EQ(bank2.expectedCreditInterest[kApr], 11'500);
    EXPECT_EQ(Caption(*root, 0, 0, 1, 7).expected[kApr], 11'500);
    EXPECT_EQ(Caption(*root, 0, 0, 1, 8).expected[kApr], 11'500);
    EXPECT_EQ(Caption(*root, 0, 0, 1, 13).expected[kApr], -150'000);
    EXPECT_EQ(Caption(*root, 0, 0, 1, 14).expected[kApr], -138'500);
    EXPECT_EQ(Caption(*root, 0, 0, 1, 15).expected[kApr], 1'011'500);
    EXPECT_EQ(Caption(*root, 0, 0, 1, 15).expected[kMay], 1'011'500);
    EXPECT_EQ(Caption(*root, 0, 0, 1, 15).expected[kMar], 1'011'500);

    // The consolidated company and the combined scenario carry the same figures.
    EXPECT_EQ(Caption(*root, -1, -1, 1, 15).expected[kApr], 1'011'500);
    EXPECT_EQ(Caption(*root, 0, -1, 1, 14).expected[kApr], -138'500);
}

}  // namespace
