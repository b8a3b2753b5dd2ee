/*
 * Turns the text of a number box into whole hundredths and back into display text. ParseNumber
 * does the strict reading, ParseHundredths adds rounding and the size limit, and FormatHundredths
 * prints with integer arithmetic alone. FormatNumberText chains the last two and returns text it
 * cannot convert unchanged.
 */
#include "document/NumberText.h"

#include <charconv>
#include <cmath>

namespace Doc {

Message NotANumberMessage() {
    return {"Quorvel", "Please enter a number."};
}

Message NumberEntryMessage(std::string_view text) {
    // Text that does parse is taken to have been refused for its size, so the limits are shown:
    // "100,000,000,000" gets the range, "abc" the plain message.
    if (!ParseNumber(text)) return NotANumberMessage();
    const std::string largest = FormatHundredths(kLargestHundredths);
    return {"Quorvel", "Please enter a number between -" + largest + " and " + largest + "."};
}

// Only the single character is judged, not its place: "1-2" can be typed and is refused later by
// ParseNumber.
bool NumberBoxAccepts(char32_t character, bool controlHeld) {
    if (controlHeld) return true;
    if (character >= U'0' && character <= U'9') return true;
    switch (character) {
        case U'\b':
        case U'$':
        case U'+':
        case U',':
        case U'-':
        case U'.':
            return true;
        default:
            return false;
    }
}

std::optional<double> ParseNumber(std::string_view text) {
    std::string plain;
    plain.reserve(text.size());
    // Commas and "$" go wherever they stand, before blanks are trimmed, so "$ 5" and "-$5" are
    // read. A blank after the sign, as in "- 5", is refused.
    for (const char c : text) {
        if (c != ',' && c != '$') plain += c;
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    size_t begin = 0;
    size_t end = plain.size();
    while (begin < end && blank(plain[begin]))
        ++begin;
    while (end > begin && blank(plain[end - 1]))
        --end;
    std::string_view number(plain.data() + begin, end - begin);
    bool negative = false;
    if (!number.empty() && (number.front() == '+' || number.front() == '-')) {
        negative = number.front() == '-';
        number.remove_prefix(1);
    }
    // Digits with at most one point and at least one digit: no exponent, no second sign.
    int digits = 0;
    int points = 0;
    for (const char c : number) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    // This also refuses an empty text, a lone sign and a lone point, and so guarantees that
    // front() and back() below have a character to read.
    if (digits == 0 || points > 1) return std::nullopt;
    // from_chars reads the digits whatever the process's locale; it does not take "5." or ".5"
    // in every form, so the point is completed with zeros.
    std::string digitsText(number);
    if (digitsText.front() == '.') digitsText.insert(digitsText.begin(), '0');
    if (digitsText.back() == '.') digitsText += '0';
    double value = 0;
    const auto [ptr, error] =
        std::from_chars(digitsText.data(), digitsText.data() + digitsText.size(), value);
    if (error != std::errc() || ptr != digitsText.data() + digitsText.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<std::int64_t> ParseHundredths(std::string_view text) {
    const auto value = ParseNumber(text);
    if (!value) return std::nullopt;
    // Halves round upwards, not away from zero: 0.125 becomes 13 hundredths, but -0.125 becomes
    // -12.
    const double hundredths = std::floor(*value * 100.0 + 0.5);
    // The limit must be tested before the cast, since converting a double outside the integer's
    // range is undefined. The negated form would refuse NaN too.
    if (!(std::fabs(hundredths) <= static_cast<double>(kLargestHundredths))) return std::nullopt;
    return static_cast<std::int64_t>(hundredths);
}

std::string FormatHundredths(std::int64_t hundredths) {
    const bool negative = hundredths < 0;
    // The magnitude as unsigned, so that the most negative figure formats too.
    const std::uint64_t magnitude = negative ? ~static_cast<std::uint64_t>(hundredths) + 1
                                             : static_cast<std::uint64_t>(hundredths);
    const std::string whole = std::to_string(magnitude / 100);
    const std::uint64_t cents = magnitude % 100;
    std::string text;
    for (size_t i = 0; i < whole.size(); ++i) {
        // A comma goes in when the digits left are a multiple of three: "1234" has three left
        // after the "1" and gives "1,234". The test on i keeps "123" from starting with one.
        if (i > 0 && (whole.size() - i) % 3 == 0) text += ',';
        text += whole[i];
    }
    text += '.';
    text += static_cast<char>('0' + cents / 10);
    text += static_cast<char>('0' + cents % 10);
    // The sign comes from the figure itself, not its whole part, so -5 gives "-0.05".
    return negative ? "-" + text : text;
}

std::string FormatNumberText(std::string_view text) {
    const auto hundredths = ParseHundredths(text);
    if (!hundredths) return std::string(text);
    return FormatHundredths(*hundredths);
}

// Unlike ParseNumber, this keeps "$" and blanks.
std::string WithoutSeparators(std::string_view text) {
    std::string plain;
    for (const char c : text) {
        if (c != ',') plain += c;
    }
    return plain;
}

}  // namespace Doc
