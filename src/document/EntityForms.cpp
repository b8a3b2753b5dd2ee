/*
 * Turns the text of dialog boxes into values or refusal messages, and reads the forecast to fill
 * the copy lists and the Year dialog. These are free functions that keep no state. Box text is
 * trimmed, checked against a strict form and only then accepted, and a refusal comes back as an
 * empty value with its message. The year forms and the month total reach the years through
 * DocumentYear, so they describe the same run of years.
 */
#include "document/EntityForms.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "model/Money.h"
#include "model/PERT.h"

namespace Doc {

namespace {

// A fixed set of characters keeps the result independent of the locale, and a char with a negative
// value is simply not blank.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// A plain decimal number: sign, digits with at most one point (at least one digit), and an
// optional exponent.
bool IsDecimal(std::string_view t) {
    // The index walks over sign, mantissa and exponent, and the text is a number only if it ends
    // exactly at the end. "1.2.3" stops at index 3 of 5 and is refused.
    size_t i = 0;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t digits = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        if (IsDigit(t[i])) {
            ++digits;
        } else if (t[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    // A point alone has no digit and is refused, while "5." and ".5" both pass.
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const size_t start = i;
        while (i < t.size() && IsDigit(t[i]))
            ++i;
        // An exponent mark needs digits of its own, so "1e" and "1e+" are refused.
        if (i == start) return false;
    }
    return i == t.size();
}

std::string Lower(std::string_view text) {
    std::string result(text);
    // std::tolower is undefined for negative values other than EOF, so the character goes through
    // unsigned char first.
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

}  // namespace

std::string DialogName(std::string_view text) {
    const std::string_view name = Trimmed(text);
    return name.empty() ? std::string(" ") : std::string(name);
}

std::string IntegerMessage() {
    return "Enter an integer.";
}

std::string IntegerRangeMessage(int min, int max) {
    return "Enter an integer between " + std::to_string(min) + " and " + std::to_string(max) + ".";
}

std::string NumberMessage() {
    return "Enter a number.";
}

BoxValue<int> ReadIntegerBox(std::string_view text, int min, int max) {
    std::string_view t = Trimmed(text);
    // std::from_chars takes a minus but no plus, so one plus is dropped here. It goes only when a
    // digit follows: "+5" becomes "5", while "+-5" keeps its plus and is refused below.
    if (t.size() > 1 && t.front() == '+' && IsDigit(t[1])) t.remove_prefix(1);
    long long value = 0;
    const char* end = t.data() + t.size();
    const auto [ptr, ec] = std::from_chars(t.data(), end, value);
    // For a number too long for long long, from_chars still moves ptr past all its digits and
    // reports the overflow in ec. Such a text therefore passes the form check and gets the range
    // message, while "12a", "-" and an empty box get the integer message.
    const bool digitsOnly = !t.empty() && (IsDigit(t.front()) || t.front() == '-');
    if (!digitsOnly || ptr != end) return {std::nullopt, IntegerMessage()};
    // A number too long for any box is outside every range.
    if (ec != std::errc() || value < min || value > max)
        return {std::nullopt, IntegerRangeMessage(min, max)};
    // The value lies between two ints by now, so the cast loses nothing.
    return {static_cast<int>(value), {}};
}

BoxValue<double> ReadNumberBox(std::string_view text) {
    // strtod needs a terminated string, which a view does not promise, hence the copy.
    const std::string t(Trimmed(text));
    // The form is checked first because strtod alone would also take "inf", "nan" and hexadecimal
    // numbers, or stop silently at trailing text.
    if (!IsDecimal(t)) return {std::nullopt, NumberMessage()};
    const double value = std::strtod(t.c_str(), nullptr);
    // "1e999" has a valid form but overflows to infinity.
    if (!std::isfinite(value)) return {std::nullopt, NumberMessage()};
    return {value, {}};
}

std::string WeightingRangeMessage() {
    return "Enter a number between -1000000 and 1000000 (0, or at least 0.000001 either way).";
}

BoxValue<double> ReadWeightingBox(std::string_view text) {
    BoxValue<double> read = ReadNumberBox(text);
    // The range is tested only when a number was read, so text that is no number keeps its own
    // message.
    if (read.value && !Database::WeightingInRange(*read.value))
        return {std::nullopt, WeightingRangeMessage()};
    return read;
}

std::string NumberBoxText(double value) {
    // The shortest text that reads back as the same value, so that OK on an unchanged box keeps
    // the weighting exactly.
    char text[64];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

std::vector<std::string> CompanyCopyList(const Database::CPERT& root) {
    std::vector<std::string> list{"Blank"};
    if (const auto* scenario = root.FindScenario(0, 0)) {
        // The run starts at 0, so the consolidated company at -1 stays out and company c stands at
        // list index c + 1.
        for (int c = 0; const auto* company = scenario->FindCompany(c); ++c)
            list.push_back(company->GetName());
    }
    return list;
}

std::vector<std::string> ScenarioCopyList(const Database::CPERT& root) {
    std::vector<std::string> list{"Blank"};
    if (const auto* view = root.FindView(0)) {
        for (int s = 0; const auto* scenario = view->FindScenario(s); ++s)
            list.push_back(scenario->GetName());
    }
    return list;
}

std::vector<std::string> ViewCopyList(const Database::CPERT& root) {
    std::vector<std::string> list;
    for (const auto& view : root.views)
        list.push_back(view->GetName());
    return list;
}

std::vector<std::string> YearCopyList(Database::Edition edition) {
    if (edition == Database::Edition::Advanced)
        return {"Blank", "Prior Year - Expected to Expected", "Prior Year - Actual to Expected"};
    return {"Blank", "Prior Year"};
}

const Database::CYear* DocumentYear(const Database::CPERT& root, int year) {
    return root.FindYear(0, -1, -1, year);
}

int SpanMonths(const Database::CPERT& root) {
    int months = 0;
    for (int y = 0; const auto* year = DocumentYear(root, y); ++y)
        months += year->months;
    return months;
}

YearForm AddYearForm(const Database::CPERT& root) {
    YearForm form;
    const int count = root.GetYearCount();
    const auto* last = DocumentYear(root, count - 1);
    if (last == nullptr) {
        // Nothing fixes the new year: every box opens.
        form.numberEnabled = true;
        form.startEnabled = true;
        return form;
    }
    form.number = last->year + 1;
    // A single year of 9 months starting in April (3) gives (3 + 9) % 12 = 0, so the next one
    // starts in January.
    form.startMonth = count == 1 ? (last->startMonth + last->months) % 12 : last->startMonth;
    return form;
}

YearForm EditYearForm(const Database::CPERT& root, int year) {
    YearForm form;
    // Without a year at this position the form keeps its default values, while the enabled flags
    // below still follow the position.
    if (const auto* entity = DocumentYear(root, year)) {
        form.number = entity->year;
        form.startMonth = entity->startMonth;
        form.months = entity->months;
    }
    form.numberEnabled = year == 0;
    form.startEnabled = year == 0;
    return form;
}

std::optional<int> MonthOfName(std::string_view name) {
    const std::string wanted = Lower(Trimmed(name));
    for (size_t m = 0; m < 12; ++m) {
        if (wanted == Lower(Database::kMonthAbbreviations[m]) ||
            wanted == Lower(Database::kMonthNames[m]))
            return static_cast<int>(m);
    }
    return std::nullopt;
}

}  // namespace Doc
