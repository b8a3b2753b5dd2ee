#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/Names.h"

namespace Database {
class CPERT;
class CYear;
}  // namespace Database

// The rules of the company, scenario, view, year and offset dialogs without their widgets: how a
// name is stored, how a box is read and which message keeps the dialog open, what the "Copy From"
// lists hold and how the Year dialog is filled.
namespace Doc {

// A name as the dialogs store it: without blanks at either end, " " when nothing is left.
std::string DialogName(std::string_view text);

// A box of a dialog, read when OK is pressed: its value, or the message to show while the dialog
// stays open with the focus on the box.
template <class T>
struct BoxValue {
    std::optional<T> value;
    std::string message;
    bool Ok() const { return value.has_value(); }
};

// "Enter an integer." and "Enter an integer between MIN and MAX.", "Enter a number."
std::string IntegerMessage();
std::string IntegerRangeMessage(int min, int max);
std::string NumberMessage();

// An integer box: an optional sign and digits, blanks around them allowed; outside min..max the
// range message.
BoxValue<int> ReadIntegerBox(std::string_view text, int min, int max);
// A decimal box: a finite number in plain or exponent notation, blanks around it allowed.
BoxValue<double> ReadNumberBox(std::string_view text);
// A currency weighting box: a number box whose value is 0 or between 0.000001 and 1000000 either
// way (Database::WeightingInRange); else the range message (WeightingRangeMessage).
BoxValue<double> ReadWeightingBox(std::string_view text);
std::string WeightingRangeMessage();
// A decimal box's text for a value: "1", "0.5", "1.25" (what reads back as the same value).
std::string NumberBoxText(double value);

// Ranges of the boxes.
inline constexpr int kFirstYearNumber = 1950;
inline constexpr int kLastYearNumber = 3000;
inline constexpr int kMaxWeighting = 100;  // scenario weighting 0..100
inline constexpr int kMaxOffset = 12;      // offset -12..12 months

// The "Copy From" lists; the selected index is the template position of the add.
// "Blank", then the companies of the first view's first scenario.
std::vector<std::string> CompanyCopyList(const Database::CPERT& root);
// "Blank", then the scenarios of the first view.
std::vector<std::string> ScenarioCopyList(const Database::CPERT& root);
// Every view (no "Blank").
std::vector<std::string> ViewCopyList(const Database::CPERT& root);
// "Blank" and the prior-year copies of the edition: index 0 structure only, 1 expected to
// expected, 2 actual to expected.
std::vector<std::string> YearCopyList(Database::Edition edition);

// The Year dialog's fields and which of them the user can change.
struct YearForm {
    int number = 2000;
    int startMonth = 3;  // 0 = January
    int months = 12;
    int copyMode = 0;
    bool numberEnabled = false;
    bool startEnabled = false;
    bool monthsEnabled = true;
    bool operator==(const YearForm&) const = default;
};

// The document's year at a position (through view 0's combined scenario's consolidated
// company), or nullptr.
const Database::CYear* DocumentYear(const Database::CPERT& root, int year);
// Months of all years of the forecast, in order.
int SpanMonths(const Database::CPERT& root);

// Add Year: the year after the last one (number + 1; the month after its end when it is the only
// year, else its start month, since the last year is made 12 months long first), 12 months,
// "Blank"; only the number of months can change. A forecast without years opens every box on the
// defaults of a new year.
YearForm AddYearForm(const Database::CPERT& root);
// Edit Year: the year's own values; the number and the start month can change only for the first
// year, the number of months always.
YearForm EditYearForm(const Database::CPERT& root, int year);

// Month name boxes: "Jan" .. "Dec" by calendar month; the month of a name (short or long, any
// letter case), or none.
std::optional<int> MonthOfName(std::string_view name);

}  // namespace Doc
