/*
 * Keeps money as a signed 64-bit count of ten-thousandths and converts it from and to ledger text.
 * Parse first strips the money marks from the whole text, then reads units and two fraction
 * digits, and assigns value_ at the very end so that a refused text changes nothing. Format goes
 * the other way through the unsigned magnitude and String::GroupThousands. The checked sums
 * likewise compute into a local first and store it on success.
 */
#include "import/basestruct/Currency.h"

#include <limits>
#include <string>

namespace BaseStruct {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Largest whole-unit part whose value in ten-thousandths (cents included) fits the range.
constexpr std::int64_t kMaxUnits = std::numeric_limits<std::int64_t>::max() / 10000 - 1;

}  // namespace

bool Currency::Parse(std::string_view text) {
    std::string cleaned;
    cleaned.reserve(text.size());
    bool negative = false;
    for (const char c : text) {
        if (c == '$' || c == ',') continue;
        if (c == '(' || c == ')' || c == '-') {
            negative = true;
            continue;
        }
        cleaned.push_back(c);
    }

    size_t pos = 0;
    while (pos < cleaned.size() && IsSpace(cleaned[pos]))
        ++pos;
    std::int64_t units = 0;
    std::string fraction;
    if (pos < cleaned.size()) {
        if (cleaned[pos] == '+') ++pos;
        if (pos >= cleaned.size() || !IsDigit(cleaned[pos])) return false;
        while (pos < cleaned.size() && IsDigit(cleaned[pos])) {
            // This cannot overflow: units was at most kMaxUnits after the previous digit, far
            // below the 64-bit limit divided by ten. Checking after each digit therefore stops an
            // overlong number in time.
            units = units * 10 + (cleaned[pos] - '0');
            if (units > kMaxUnits) return false;
            ++pos;
        }
        if (pos < cleaned.size() && cleaned[pos] == '.') {
            ++pos;
            while (pos < cleaned.size() && !IsSpace(cleaned[pos]) && fraction.size() < 2)
                fraction.push_back(cleaned[pos++]);
        }
    }
    fraction.resize(2, '0');
    // A non-digit in the two fraction places counts as 0.
    const int cents = (IsDigit(fraction[0]) ? fraction[0] - '0' : 0) * 10 +
                      (IsDigit(fraction[1]) ? fraction[1] - '0' : 0);
    // "(1,234.5)" gives units 1234 and cents 50, so (123400 + 50) * 100 = 12345000, stored as
    // -12345000 because of the brackets.
    const std::int64_t value = (units * 100 + cents) * 100;
    value_ = negative ? -value : value;
    return true;
}

String Currency::Format() const {
    const bool negative = value_ < 0;
    // The magnitude as unsigned, so the most negative value is formatted too.
    const std::uint64_t magnitude =
        negative ? 0 - static_cast<std::uint64_t>(value_) : static_cast<std::uint64_t>(value_);
    std::string units = std::to_string(magnitude / 10000);
    String grouped(units);
    grouped.GroupThousands(0);
    String result;
    result.Format("%s$%s.%02u", negative ? "-" : "", grouped.Text(),
                  static_cast<unsigned>((magnitude % 10000) / 100));
    return result;
}

bool Currency::AddChecked(const Currency& other) {
    std::int64_t result = 0;
    // INT64_MIN is refused although it fits the type, because it has no positive counterpart; the
    // range stays symmetric.
    if (__builtin_add_overflow(value_, other.value_, &result) || result == INT64_MIN) return false;
    value_ = result;
    return true;
}

bool Currency::SubtractChecked(const Currency& other) {
    std::int64_t result = 0;
    if (__builtin_sub_overflow(value_, other.value_, &result) || result == INT64_MIN) return false;
    value_ = result;
    return true;
}

std::uint32_t Currency::Hash() const {
    return (static_cast<std::uint32_t>(static_cast<std::uint64_t>(value_)) ^ 0x811C9DC5u) *
           16777619u;
}

int Currency::Compare(const Currency& other) const {
    if (value_ == other.value_) return 0;
    return value_ < other.value_ ? -1 : 1;
}

}  // namespace BaseStruct
