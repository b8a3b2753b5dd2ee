#include <gtest/gtest.h>

#include "model/Settings.h"

using Database::FormatAmount;

namespace {

TEST(FormatTest, AmountsAsTheSheetShowsThem) {
    const struct {
        Database::Money cents;
        bool brackets, withCents;
        const char* text;
    } cases[] = {
        {0, true, true, "-  "},
        {0, false, false, "-  "},
        {-1234567, true, true, "(12,345.67)"},
        {-1234567, false, false, "-12,346"},
        {-1234567, false, true, "-12,345.67"},
        {1234567, true, true, "12,345.67 "},
        {100000, true, true, "1,000.00 "},
        {99999, false, true, "999.99"},
        {-99999, true, true, "(999.99)"},
        {-100000, false, true, "-1,000.00"},
        {1, false, true, "0.01"},
        {-1, true, true, "(0.01)"},
        {12345678901, false, true, "123,456,789.01"},
        {-12345678901, false, false, "-123,456,789"},
        {1250, false, true, "12.50"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatAmount(c.cents, c.brackets, c.withCents), c.text)
            << c.cents << " " << c.brackets << c.withCents;
    }
    Database::CDisplaySettings display;
    display.brackets = false;
    EXPECT_EQ(display.FormatAmount(-500), "-5.00");
}

TEST(FormatTest, PercentagesOfABase) {
    EXPECT_EQ(Database::Percentage(25000, 100000), 2500);
    EXPECT_EQ(Database::Percentage(1, 3), 3333);
    EXPECT_EQ(Database::Percentage(-1, 3), -3333);
    EXPECT_EQ(Database::Percentage(5, 0), std::nullopt);
    // The product is formed without overflow.
    EXPECT_EQ(Database::Percentage(INT64_MAX / 4, INT64_MAX / 2), 4999);
}

}  // namespace
