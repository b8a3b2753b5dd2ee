#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "import/basestruct/AmountText.h"

namespace {

using BaseStruct::AmountStyle;
using BaseStruct::ReadAmount;

// Amount texts as exports write them, with the figure in cents or nullopt where the text must be
// refused. Each refusal is a text that an earlier reading turned into a wrong figure.
struct Case {
    const char* text;
    std::optional<std::int64_t> cents;
    AmountStyle style = {};
};

constexpr AmountStyle kComma{true, false};
constexpr AmountStyle kCrDr{false, true};

const Case kCases[] = {
    // plain and as every package writes them
    {"1234.56", 123456},
    {"1,234.56", 123456},
    {"-1,234.56", -123456},
    {"(1,234.56)", -123456},
    {"$1,234.56", 123456},
    {"-$1,234.56", -123456},
    {"$-1,234.56", -123456},
    {"($1,234.56)", -123456},
    {"0", 0},
    {"", 0},
    {"   ", 0},
    {"-", 0},
    {"$ -", 0},
    {".5", 50},
    {"12.", 1200},
    {"+12.30", 1230},
    {"1.239", 123},  // cut to the cent, as the amount parser does
    // currency marks before or after
    {"\xC2\xA3"
     "1,234.56",
     123456},  // £ in UTF-8
    {"\xA3"
     "1,234.56",
     123456},  // £ in the Windows code page
    {"\xE2\x82\xAC"
     "99.00",
     9900},  // €
    {"99.00 \xE2\x82\xAC", 9900},
    {"\xC2\xA5"
     "1,200",
     120000},  // ¥
    {"NZ$1,234.56", 123456},
    {"A$ 12.00", 1200},
    {"C$12.00", 1200},
    {"US$-5.00", -500},
    {"1,234.56 NZD", 123456},
    {"GBP 1,234.56", 123456},
    {"nzd 5", 500},
    {"-\xC2\xA3"
     "5.00",
     -500},
    // thousands separated by spaces, non-breaking spaces and apostrophes
    {"1 234.56", 123456},
    {"1\xC2\xA0"
     "234\xC2\xA0"
     "567.89",
     123456789},
    {"1\xE2\x80\xAF"
     "234.56",
     123456},  // narrow no-break space
    {"1'234'567.50", 123456750},
    {"1\xE2\x80\x99"
     "234.50",
     123450},  // right single quotation mark
    // trailing minus, brackets with marks
    {"1,234.56-", -123456},
    {"1 234.56 -", -123456},
    {"(NZ$1,234.56)", -123456},
    {"($ 12.00)", -1200},
    {"1234.56\xE2\x88\x92", -123456},  // the minus sign U+2212
    // CR and DR where the layout writes them
    {"1,234.56 CR", -123456, kCrDr},
    {"1,234.56 Dr", 123456, kCrDr},
    {"1,234.56CR", -123456, kCrDr},
    {"1,234.56 CR", std::nullopt},
    // a decimal comma only where the file says so
    {"1.234,56", 123456, kComma},
    {"1 234,56", 123456, kComma},
    {"-1.234,56", -123456, kComma},
    {"\xE2\x82\xAC"
     "12,5",
     1250, kComma},
    {"1,234.56", std::nullopt, kComma},
    {"1.234,56", std::nullopt},
    {"1 234,56", std::nullopt},
    {"1,23", std::nullopt},  // a decimal comma in a file that did not say so: not 123
    {"12,5", std::nullopt},
    // texts that cannot be read wholly
    {"1.2.3", std::nullopt},
    {"12abc", std::nullopt},
    {"abc", std::nullopt},
    {"1234,567.00", std::nullopt},  // a first group of four digits
    {"1,2345.00", std::nullopt},
    {"1, 234.00", std::nullopt},  // two separators mixed
    {"1,234 567.00", std::nullopt},
    {"1.5E+03", std::nullopt},
    {"--5", std::nullopt},
    {"-(5)", std::nullopt},
    {"(5)-", std::nullopt},
    {"$", std::nullopt},
    {"()", std::nullopt},
    {"$$5", std::nullopt},
    {"NZ$5 NZD", std::nullopt},
    {"5 CR", std::nullopt},
    {"n/a", std::nullopt},
    {"12/03/2026", std::nullopt},
    {"99999999999999999999", std::nullopt},  // beyond the range
};

TEST(AmountTextTest, ReadsExportsWhollyOrNotAtAll) {
    for (const Case& c : kCases) {
        const auto amount = ReadAmount(c.text, c.style);
        if (!c.cents) {
            EXPECT_FALSE(amount.has_value()) << '"' << c.text << "\" read as " << amount->Get();
            continue;
        }
        ASSERT_TRUE(amount.has_value()) << '"' << c.text << "\" refused";
        EXPECT_EQ(amount->Get(), *c.cents * 100) << '"' << c.text << '"';
    }
}

// Whatever the amount parser reads wholly on its own reads the same way here.
TEST(AmountTextTest, AgreesWithTheAmountParserOnPlainTexts) {
    for (const char* text :
         {"0", "12", "-12.5", "1,000,000.01", "(7.25)", "$3", "922337203685476"}) {
        BaseStruct::Currency plain;
        ASSERT_TRUE(plain.Parse(text)) << text;
        const auto read = ReadAmount(text);
        ASSERT_TRUE(read.has_value()) << text;
        EXPECT_EQ(read->Get(), plain.Get()) << text;
    }
}

}  // namespace
