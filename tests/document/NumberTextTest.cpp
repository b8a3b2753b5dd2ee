/*
 * Checks the text side of the number box: which keys it takes, how typed text becomes a count of
 * hundredths, and how that count is written out again. Parsing gives an empty optional for text it
 * refuses, and formatting then hands that text back unchanged. The table of cases sends each text
 * through parsing, formatting and parsing again, so the two directions have to agree. The
 * remaining tests cover refused texts, the limits and the choice of message.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "document/NumberText.h"

namespace {

using namespace Doc;

TEST(NumberTextTest, TheKeyFilterTakesDigitsSignsSeparatorsAndBackspaceOnly) {
    for (const char32_t c : {U'0', U'5', U'9', U'\b', U'$', U'+', U',', U'-', U'.'})
        EXPECT_TRUE(NumberBoxAccepts(c, false)) << static_cast<int>(c);
    // A typed space is refused here, although the parser takes " 12 " with spaces around the
    // number.
    for (const char32_t c : {U'a', U'e', U'E', U'x', U' ', U'%', U'/', U'=', U'(', U'\u00e9'})
        EXPECT_FALSE(NumberBoxAccepts(c, false)) << static_cast<int>(c);
    // Ctrl held: the clipboard shortcuts pass.
    for (const char32_t c : {U'c', U'v', U'x', U'a'})
        EXPECT_TRUE(NumberBoxAccepts(c, true)) << static_cast<int>(c);
}

struct NumberCase {
    const char* text;
    std::int64_t stored;  // hundredths
    const char* shown;
};

class NumberTextCases : public testing::TestWithParam<NumberCase> {};

// The text as typed, what is stored (floor(value x 100 + 0.5)) and what the box shows after it
// loses the focus: the shown text is the stored figure.
TEST_P(NumberTextCases, ParsesStoresAndShowsTheNumber) {
    const NumberCase& c = GetParam();
    const auto stored = ParseHundredths(c.text);
    ASSERT_TRUE(stored.has_value()) << c.text;
    EXPECT_EQ(*stored, c.stored) << c.text;
    EXPECT_EQ(FormatNumberText(c.text), c.shown) << c.text;
    // Formats the expected figure, not the parsed one, so a parsing error cannot hide a formatting
    // error.
    EXPECT_EQ(FormatHundredths(c.stored), c.shown);
    // What the box shows reads back as the same figure.
    EXPECT_EQ(ParseHundredths(c.shown), c.stored);
}

// Halves go up, not away from zero: 0.125 gives floor(12.5 + 0.5) = 13, but -0.125 gives
// floor(-12.5 + 0.5) = -12. Commas are dropped wherever they stand, so "1,2,3" is 123, and a zero
// is shown without a sign even when typed as "-0".
INSTANTIATE_TEST_SUITE_P(
    Texts, NumberTextCases,
    testing::Values(NumberCase{"1,234.567", 123457, "1,234.57"},
                    NumberCase{"1234.567", 123457, "1,234.57"},
                    NumberCase{"$1,000", 100000, "1,000.00"}, NumberCase{"-$25", -2500, "-25.00"},
                    NumberCase{"$-25", -2500, "-25.00"}, NumberCase{"+5", 500, "5.00"},
                    NumberCase{".5", 50, "0.50"}, NumberCase{"5.", 500, "5.00"},
                    NumberCase{"0", 0, "0.00"}, NumberCase{"-0", 0, "0.00"},
                    NumberCase{"0.004", 0, "0.00"}, NumberCase{"0.125", 13, "0.13"},
                    NumberCase{"-0.125", -12, "-0.12"}, NumberCase{"999", 99900, "999.00"},
                    NumberCase{"-999", -99900, "-999.00"}, NumberCase{"1000", 100000, "1,000.00"},
                    NumberCase{"-1000", -100000, "-1,000.00"},
                    NumberCase{"-123456", -12345600, "-123,456.00"},
                    NumberCase{"1234567.891", 123456789, "1,234,567.89"},
                    NumberCase{" 12 ", 1200, "12.00"}, NumberCase{"1,2,3", 12300, "123.00"}));

// Not numbers: nothing is stored, and the box keeps the text as typed so that it is refused.
TEST(NumberTextTest, TextThatIsNotANumberIsRefused) {
    // The C library's strtod would read "1e5", "0x10", "inf" and "nan" as numbers, so the parser
    // has to be stricter than that.
    for (const char* text : {"", " ", "-", "+", ".", "$", ",", "1-2", "1.2.3", "abc", "12a", "1e5",
                             "--1", "+-1", "1 2", "0x10", "inf", "nan", "1000000000000000000000"}) {
        EXPECT_FALSE(ParseHundredths(text).has_value()) << text;
        EXPECT_EQ(FormatNumberText(text), text);
    }
    EXPECT_EQ(NotANumberMessage(), (Message{"Quorvel", "Please enter a number."}));
}

TEST(NumberTextTest, ReadingTheTextDropsTheSeparatorsAndExtremeFiguresFormat) {
    EXPECT_EQ(WithoutSeparators("1,234,567.89"), "1234567.89");
    EXPECT_EQ(WithoutSeparators("-1,000.00"), "-1000.00");
    EXPECT_EQ(FormatHundredths(5), "0.05");
    // Whole-number division turns -5 / 100 into 0, which has no sign, so the minus has to come
    // from the figure itself.
    EXPECT_EQ(FormatHundredths(-5), "-0.05");
    // The smallest 64-bit value has no positive counterpart in its type, so its digits cannot be
    // had by simply negating it.
    EXPECT_EQ(FormatHundredths(std::numeric_limits<std::int64_t>::min()),
              "-92,233,720,368,547,758.08");
    EXPECT_EQ(FormatHundredths(std::numeric_limits<std::int64_t>::max()),
              "92,233,720,368,547,758.07");
    // The largest figure the box takes, and the first one beyond it.
    EXPECT_EQ(ParseHundredths("99,999,999,999.99"), kLargestHundredths);
    EXPECT_EQ(ParseHundredths("-99,999,999,999.99"), -kLargestHundredths);
    EXPECT_FALSE(ParseHundredths("100,000,000,000.00").has_value());
    EXPECT_FALSE(ParseHundredths("-100,000,000,000").has_value());
    // A number out of range gets the message that names the range; text that is no number gets the
    // plain one.
    EXPECT_EQ(NumberEntryMessage("100,000,000,000").text,
              "Please enter a number between -99,999,999,999.99 and 99,999,999,999.99.");
    EXPECT_EQ(NumberEntryMessage("12x").text, "Please enter a number.");
}

}  // namespace
