#pragma once

#include <optional>
#include <string_view>

#include "import/basestruct/Currency.h"

namespace BaseStruct {

// How an export writes its amounts, beyond what every export may write.
struct AmountStyle {
    // "1.234,56": the comma is the decimal mark and the point groups thousands. Only where the
    // file says so; never guessed from the figures.
    bool decimalComma = false;
    // "1,234.56 CR" is a credit (negative), "1,234.56 DR" a debit: for a signed amount column
    // of a layout that writes them.
    bool creditDebitSuffix = false;
};

// Reads an amount text as real exports write it and gives its value, or nullopt when the text
// cannot be read wholly (so that no part of it is taken for the figure).
// Around the number: white space (non-breaking spaces too), one currency symbol or code before or
// after it ("$", "NZ$", "A$", "C$", "US$", "£", "€", "¥", "NZD", "GBP", ...), one sign: a leading
// or trailing minus, brackets around the amount, or (with creditDebitSuffix) "CR"/"DR" after it.
// In the number: digits grouped in threes by commas (points with decimalComma), spaces,
// non-breaking spaces or apostrophes, one separator throughout; then the decimal mark and the
// fraction, which Currency::Parse cuts to the cent. A text of white space only is 0, as is a lone
// minus (the accounting formats' zero, "$ -"). Two signs, two currency marks, a group of other
// than three digits, letters or anything else refuse the text.
std::optional<Currency> ReadAmount(std::string_view text, AmountStyle style = {});

}  // namespace BaseStruct
