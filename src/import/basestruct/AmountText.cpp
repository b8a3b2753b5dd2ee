#include "import/basestruct/AmountText.h"

#include <array>
#include <string>

namespace BaseStruct {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

char UpperAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool StartsWith(std::string_view text, std::string_view prefix, bool ignoreCase) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        if (ignoreCase ? UpperAscii(text[i]) != prefix[i] : text[i] != prefix[i]) return false;
    }
    return true;
}

bool EndsWith(std::string_view text, std::string_view suffix, bool ignoreCase) {
    return text.size() >= suffix.size() &&
           StartsWith(text.substr(text.size() - suffix.size()), suffix, ignoreCase);
}

// The spaces exports put between digit groups or around a number: the space, the non-breaking
// space (UTF-8, and the Windows code page's byte), the narrow no-break space and the thin space.
constexpr std::array<std::string_view, 5> kSpaces = {" ", "\xC2\xA0", "\xE2\x80\xAF",
                                                     "\xE2\x80\x89", "\xA0"};

// The length of the space that begins (or ends) the text, 0 when none does.
size_t LeadingSpace(std::string_view text) {
    if (!text.empty() && (text[0] == '\t' || text[0] == '\r' || text[0] == '\n')) return 1;
    for (const auto space : kSpaces) {
        if (StartsWith(text, space, false)) return space.size();
    }
    return 0;
}
size_t TrailingSpace(std::string_view text) {
    if (!text.empty() && (text.back() == '\t' || text.back() == '\r' || text.back() == '\n'))
        return 1;
    for (const auto space : kSpaces) {
        if (EndsWith(text, space, false)) return space.size();
    }
    return 0;
}

std::string_view Trim(std::string_view text) {
    for (size_t n = LeadingSpace(text); n > 0; n = LeadingSpace(text))
        text.remove_prefix(n);
    for (size_t n = TrailingSpace(text); n > 0; n = TrailingSpace(text))
        text.remove_suffix(n);
    return text;
}

// Currency marks, longer ones before the shorter ones they end with. Letter codes are compared
// ignoring case. "£", "€" and "¥" in UTF-8 and in the Windows code page.
constexpr std::array<std::string_view, 31> kCurrencyMarks = {
    "NZ$", "AU$",      "A$",   "CA$",          "C$",   "US$",      "HK$",  "S$",
    "$",   "\xC2\xA3", "\xA3", "\xE2\x82\xAC", "\x80", "\xC2\xA5", "\xA5", "NZD",
    "AUD", "USD",      "CAD",  "GBP",          "EUR",  "JPY",      "CHF",  "HKD",
    "SGD", "ZAR",      "FJD",  "CNY",          "INR",  "WST",      "TOP"};

size_t LeadingCurrency(std::string_view text) {
    for (const auto mark : kCurrencyMarks) {
        if (StartsWith(text, mark, true)) return mark.size();
    }
    return 0;
}
size_t TrailingCurrency(std::string_view text) {
    for (const auto mark : kCurrencyMarks) {
        if (EndsWith(text, mark, true)) return mark.size();
    }
    return 0;
}

// The minus sign (U+2212) some spreadsheets write.
constexpr std::string_view kMinusSign = "\xE2\x88\x92";

// The length of a thousands separator at the start of the text, 0 when none is.
size_t SeparatorAt(std::string_view text, bool decimalComma) {
    if (text.empty()) return 0;
    if (text[0] == (decimalComma ? '.' : ',') || text[0] == '\'') return 1;
    if (StartsWith(text, "\xE2\x80\x99", false)) return 3;  // the right single quotation mark
    if (text[0] == '\t' || text[0] == '\r' || text[0] == '\n') return 0;
    return LeadingSpace(text);
}

}  // namespace

std::optional<Currency> ReadAmount(std::string_view text, AmountStyle style) {
    std::string_view s = Trim(text);
    if (s.empty()) return Currency(0);

    int signs = 0;
    bool negative = false;
    bool brackets = false;
    bool dash = false;
    bool currency = false;
    for (bool changed = true; changed && !s.empty();) {
        changed = true;
        size_t n = 0;
        if (!brackets && s.front() == '(' && s.back() == ')' && s.size() >= 2) {
            brackets = true;
            ++signs;
            negative = true;
            s = s.substr(1, s.size() - 2);
        } else if (s.front() == '-' || s.front() == '+') {
            ++signs;
            negative = s.front() == '-';
            dash = negative;
            s.remove_prefix(1);
        } else if (StartsWith(s, kMinusSign, false)) {
            ++signs;
            negative = dash = true;
            s.remove_prefix(kMinusSign.size());
        } else if (s.back() == '-') {
            ++signs;
            negative = dash = true;
            s.remove_suffix(1);
        } else if (EndsWith(s, kMinusSign, false)) {
            ++signs;
            negative = dash = true;
            s.remove_suffix(kMinusSign.size());
        } else if (style.creditDebitSuffix &&
                   (EndsWith(s, "CR", true) || EndsWith(s, "DR", true))) {
            ++signs;
            negative = UpperAscii(s[s.size() - 2]) == 'C';
            s.remove_suffix(2);
        } else if (!currency && (n = LeadingCurrency(s)) > 0) {
            currency = true;
            s.remove_prefix(n);
        } else if (!currency && (n = TrailingCurrency(s)) > 0) {
            currency = true;
            s.remove_suffix(n);
        } else {
            changed = false;
        }
        s = Trim(s);
    }
    if (signs > 1) return std::nullopt;
    // "-" and "$ -": the zero of the accounting formats.
    if (s.empty()) return dash ? std::optional<Currency>(Currency(0)) : std::nullopt;

    const char decimalMark = style.decimalComma ? ',' : '.';
    std::string digits;
    size_t pos = 0;
    size_t group = 0;
    while (pos < s.size() && IsDigit(s[pos])) {
        digits.push_back(s[pos++]);
        ++group;
    }
    std::string_view separator;
    while (pos < s.size() && s[pos] != decimalMark) {
        const size_t length = SeparatorAt(s.substr(pos), style.decimalComma);
        if (length == 0) return std::nullopt;
        const std::string_view mark = s.substr(pos, length);
        if (separator.empty()) {
            // The first group before a separator holds one to three digits.
            if (group == 0 || group > 3) return std::nullopt;
            separator = mark;
        } else if (mark != separator) {
            return std::nullopt;
        }
        pos += length;
        group = 0;
        while (pos < s.size() && IsDigit(s[pos])) {
            digits.push_back(s[pos++]);
            ++group;
        }
        if (group != 3) return std::nullopt;
    }
    std::string fraction;
    if (pos < s.size()) {
        ++pos;  // the decimal mark
        while (pos < s.size() && IsDigit(s[pos]))
            fraction.push_back(s[pos++]);
        if (pos != s.size()) return std::nullopt;
    }
    if (digits.empty() && fraction.empty()) return std::nullopt;

    std::string plain = negative ? "-" : "";
    plain += digits.empty() ? "0" : digits;
    if (!fraction.empty()) plain += "." + fraction;
    Currency amount;
    if (!amount.Parse(plain)) return std::nullopt;  // beyond the range
    return amount;
}

}  // namespace BaseStruct
