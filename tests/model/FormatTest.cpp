/*
 * Checks the text given to amounts of money and the arithmetic of percentages. Amounts are whole
 * cents. A fixed table covers zero, signs, rounding and separators, and a seeded random run then
 * compares the same function with a second way of building the text. The tests share no state, so
 * they can run in any order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>

#include "model/Settings.h"

using Database::FormatAmount;

namespace {

// Zero is a dash whatever the flags say. With brackets, a positive amount ends in a space where a
// negative one has its closing bracket. Without cents the amount is rounded, so 12,345.67 becomes
// 12,346.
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

// Results are hundredths of a percent, cut towards zero: 1 of 3 is 3333.33 and gives 3333, -1 of 3
// gives -3333. A zero base has no result.
TEST(FormatTest, PercentagesOfABase) {
    EXPECT_EQ(Database::Percentage(25000, 100000), 2500);
    EXPECT_EQ(Database::Percentage(1, 3), 3333);
    EXPECT_EQ(Database::Percentage(-1, 3), -3333);
    EXPECT_EQ(Database::Percentage(5, 0), std::nullopt);
    // The product is formed without overflow.
    EXPECT_EQ(Database::Percentage(INT64_MAX / 4, INT64_MAX / 2), 4999);
}

}  // namespace

// Amounts with cents are written from their digits: the same text as printf's "%0.2f" of
// cents * 0.01 (with the separators put in the same way), over random amounts of every size up to
// the largest written that way, and beyond.
TEST(FormatAmountTest, DigitsOfTheCentsEqualThePrintedDouble) {
    const auto printed = [](Database::Money cents, bool brackets) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%0.2f", static_cast<double>(cents) * 0.01);
        std::string text = buffer;
        const bool negative = text[0] == '-';
        // Index of the decimal point. In "-1234.56" it is 5; the loop steps back to 2, inserts a
        // comma and stops, which gives "-1,234.56".
        size_t point = text.size() - 3;
        while (point > (negative ? 4u : 3u)) {
            point -= 3;
            text.insert(point, ",");
        }
        if (brackets) return negative ? "(" + text.substr(1) + ")" : text + " ";
        return text;
    };
    std::mt19937_64 random(7);
    for (int i = 0; i < 200'000; ++i) {
        // Drawing the number of digits first makes short amounts as frequent as long ones. With 18
        // digits the limit is 10^18, which still fits in 64 bits.
        const int digits = 1 + static_cast<int>(random() % 18);
        Database::Money limit = 1;
        for (int d = 0; d < digits; ++d)
            limit *= 10;
        Database::Money cents =
            static_cast<Database::Money>(random() % static_cast<std::uint64_t>(limit));
        if (random() % 2 == 0) cents = -cents;
        // Zero is written as a dash, which the printed double cannot match.
        if (cents == 0) continue;
        const bool brackets = random() % 2 == 0;
        ASSERT_EQ(Database::FormatAmount(cents, brackets, true), printed(cents, brackets)) << cents;
    }
    EXPECT_EQ(Database::FormatAmount(-5, false, true), "-0.05");
    EXPECT_EQ(Database::FormatAmount(-123456, true, true), "(1,234.56)");
    EXPECT_EQ(Database::FormatAmount(99, false, true), "0.99");
}
