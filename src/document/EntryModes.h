#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "document/Edit.h"
#include "model/Base.h"

// The entry modes of a month of an ordinary row, shared by the cell editor and the item editor:
// the number the user enters means an amount (mode 0) or a percentage of a base (modes 1..3).
namespace Doc {

// 0 "$" an amount; 1 "%I" a percentage of the month's total income; 2 "%E" of the same row's
// expected amount in the same calendar month a year before; 3 "%A" of its actual amount then.
inline constexpr int kEntryModeCount = 4;
inline bool ValidEntryMode(int mode) {
    return mode >= 0 && mode < kEntryModeCount;
}

// The percentage (hundredths of a percent) that an amount is of a base, rounded half up; none
// when the base is zero or the result is beyond a stored figure.
std::optional<std::int64_t> PercentageOf(Database::Money amount, Database::Money base);

// The number of one month in its entry mode as an editor's box shows it, and its conversion
// when the mode changes, so that the amount it stands for stays the same:
//   amount -> percentage: amount / base x 100; percentage -> amount: percentage / 100 x base.
// When a base is zero, or there is no previous year for modes 2 and 3, the number last shown in
// the new mode comes back instead (at first the row's stored amount or percentage).
// Conversions start from the number the user last typed (or the row's own, or one copied in):
// back in its mode it returns exactly, whatever the roundings of the modes between.
class MonthEntry {
  public:
    // The base of a percentage mode in cents for the month; none without a previous year.
    using BaseOf = std::function<std::optional<Database::Money>(int mode)>;

    MonthEntry() : MonthEntry(0, 0, 0) {}
    // The row's month: its mode and the amount and percentage stored for it.
    MonthEntry(int mode, Database::Money expected, Database::Rate percent);

    int Mode() const { return mode_; }
    // The number in the box, formatted.
    const std::string& Text() const { return text_; }

    // Converts the box's number into the new mode (see above). A box that does not hold a
    // number changes nothing and gives the message.
    std::optional<Message> ChangeMode(int mode, std::string_view boxText, const BaseOf& base);
    // The box is left with this text: it is the number last shown in the current mode.
    void Leave(std::string_view boxText);
    // A number put into the box in a mode by a copy: the conversions start from it.
    void Set(int mode, std::string_view text);

  private:
    int mode_ = 0;
    std::string text_;
    std::array<std::string, kEntryModeCount> lastShown_;
    int anchorMode_ = 0;
    std::string anchorText_;
};

}  // namespace Doc
