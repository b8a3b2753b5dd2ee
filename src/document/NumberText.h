#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "document/Edit.h"
#include "model/Money.h"

// The text rules of the number box of the editors: which characters it takes, how its text reads
// as a number and how a number shows in it. Figures are whole hundredths (cents, or hundredths of
// a percent); the box shows them with two decimals and "," every three digits.
namespace Doc {

// The message when a box does not hold a number; nothing is written.
Message NotANumberMessage();
// The message when a box's text is refused by ParseHundredths: not a number, or a number beyond
// what an entered figure may be ("Please enter a number between -99,999,999,999.99 and
// 99,999,999,999.99.").
Message NumberEntryMessage(std::string_view text);

// A typed character the box takes: backspace, "$", "+", ",", "-", "." and the digits; any other
// character only while Ctrl is held (so that the clipboard shortcuts work).
bool NumberBoxAccepts(char32_t character, bool controlHeld);

// The number a box's text holds once "," and "$" are removed: an optional sign, digits and at
// most one decimal point, blanks around it allowed. None for anything else (an empty box too).
std::optional<double> ParseNumber(std::string_view text);

// The number as stored: floor(value x 100 + 0.5). None when the text is not a number or the
// figure lies beyond what an entered figure may be (kLargestHundredths).
std::optional<std::int64_t> ParseHundredths(std::string_view text);
// 99,999,999,999.99: the largest amount entered anywhere (model/Money.h gives the reasons).
inline constexpr std::int64_t kLargestHundredths = Database::kLargestAmount;

// Two decimals with "," every three digits left of the point: 123457 shows "1,234.57",
// -123457 "-1,234.57", 5 "0.05".
std::string FormatHundredths(std::int64_t hundredths);

// The box's text after it loses the focus or is set: the number it holds as it will be stored
// ("1,234.567" shows "1,234.57"); a text that is not a number stays as it is, so that the value
// is refused when it is accepted.
std::string FormatNumberText(std::string_view text);

// The box's text as read: without the "," separators.
std::string WithoutSeparators(std::string_view text);

}  // namespace Doc
