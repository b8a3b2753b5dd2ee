/*
 * Formats amounts, works out percentages, copies display and graph switches, and keeps ledger
 * matchings on the right rows when rows are removed, moved, merged or retyped. Month switches are
 * indexed by calendar month 0 to 11, and the month methods ignore a call with an index outside
 * that range. Matchings refer to a row by type and position, so each row operation renumbers the
 * positions it shifts. The caller passes positions as they stood before the operation.
 */
#include "model/Settings.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "model/Money.h"

namespace Database {

void CDisplaySettings::CopySettingsFrom(const CDisplaySettings& source) {
    // Assigning the whole struct also brings over any switch added later; only this one has to be
    // saved and put back.
    const bool keepIncludeHidden = includeHiddenColumns;
    *this = source;
    includeHiddenColumns = keepIncludeHidden;
}

std::string CDisplaySettings::FormatAmount(Money amount) const {
    return Database::FormatAmount(amount, brackets, cents);
}

std::string FormatAmount(Money cents, bool brackets, bool withCents) {
    // Only an exact zero takes this form: 30 without cents is rounded by printf and gives "0".
    if (cents == 0) return "-  ";
    constexpr Money kExact = 1'000'000'000'000'000;
    if (withCents && cents > -kExact && cents < kExact) {
        // The digits of the cents themselves, grouped by thousands: the text printf's "%0.2f"
        // gives for cents * 0.01, since below this size the double is off by far less than half a
        // cent.
        char buffer[40];
        char* end = buffer + sizeof buffer;
        // The text is built from its last character backwards, so the closing bracket or space
        // goes in first and the sign last. With brackets, -1234567 becomes "(12,345.67)".
        char* p = end;
        const bool negative = cents < 0;
        if (brackets) *--p = negative ? ')' : ' ';
        auto rest = static_cast<std::uint64_t>(negative ? -cents : cents);
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
        *--p = static_cast<char>('0' + rest % 10);
        rest /= 10;
        *--p = '.';
        int digits = 0;
        // Runs at least once, so 5 still gets its leading zero: "0.05".
        do {
            if (digits > 0 && digits % 3 == 0) *--p = ',';
            *--p = static_cast<char>('0' + rest % 10);
            rest /= 10;
            ++digits;
        } while (rest != 0);
        if (negative) *--p = brackets ? '(' : '-';
        return std::string(p, end);
    }
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, withCents ? "%0.2f" : "%0.0f",
                  static_cast<double>(cents) * 0.01);
    std::string text = buffer;
    const bool negative = !text.empty() && text[0] == '-';
    // Thousands separators, leftwards from the end of the integer digits.
    size_t point = withCents ? text.size() - 3 : text.size();
    // A minus sign takes one character of the text, so the limit is one higher; otherwise "-123"
    // would become "-,123".
    const size_t minimumLeft = negative ? 4 : 3;
    while (point > minimumLeft) {
        point -= 3;
        text.insert(point, ",");
    }
    if (brackets) {
        if (negative) return "(" + text.substr(1) + ")";
        return text + " ";
    }
    return text;
}

std::optional<Money> Percentage(Money total, Money base) {
    if (base == 0) return std::nullopt;
    // Widened before multiplying, since total * 10000 can exceed 64 bits. A total of 150 on a base
    // of 400 gives 3750, that is 37.50%.
    const Wide percentage = static_cast<Wide>(total) * 10000 / base;
    // A figure far beyond its base has no percentage a 64-bit value holds.
    if (percentage > INT64_MAX || percentage < -INT64_MAX) return std::nullopt;
    return static_cast<Money>(percentage);
}

void CDisplaySettings::SetMonthShown(int month, bool shown) {
    if (month < 0 || month >= 12) return;
    actualShown[month] = shown;
    expectedShown[month] = shown;
    varianceShown[month] = shown;
}

void CDisplaySettings::CopyMonthFrom(int month, const CDisplaySettings& source, int srcMonth) {
    if (month < 0 || month >= 12 || srcMonth < 0 || srcMonth >= 12) return;
    actualShown[month] = source.actualShown[srcMonth];
    expectedShown[month] = source.expectedShown[srcMonth];
    varianceShown[month] = source.varianceShown[srcMonth];
}

CGraphSettings::CGraphSettings() {
    for (auto& series : monthFlags) {
        for (auto& line : series)
            line.fill(true);
    }
}

void CGraphSettings::CopySettingsFrom(const CGraphSettings& source) {
    monthFlags = source.monthFlags;
    seriesVisible = source.seriesVisible;
    seriesColour = source.seriesColour;
}

void CGraphSettings::CopyMonthFrom(int month, const CGraphSettings& source, int srcMonth) {
    if (month < 0 || month >= 12 || srcMonth < 0 || srcMonth >= 12) return;
    for (int s = 0; s < kGraphSeriesCount; ++s) {
        for (int line = 0; line < Item::kCaptionRowCount; ++line) {
            monthFlags[s][line][month] = source.monthFlags[s][line][srcMonth];
        }
    }
}

int PositionAfterMove(int position, int from, int after) {
    // Once the row is taken out, the rows behind it close up, so only a move towards the front
    // lands at after + 1. From 3 behind 0 gives 1; from 1 behind 3 gives 3, while 2 and 3 become 1
    // and 2.
    if (position == from) return after < from ? after + 1 : after;
    if (after < position && position < from) return position + 1;
    if (from < position && position <= after) return position - 1;
    return position;
}

void CMatchingList::RemoveRow(int type, int position) {
    // Erasing comes before renumbering; the other way round, the next row's matchings would slide
    // onto position and be erased too.
    std::erase_if(matchings, [&](const MatchingRecord& m) {
        return m.type == type && m.rowPosition == position;
    });
    for (auto& m : matchings) {
        if (m.type == type && m.rowPosition > position) --m.rowPosition;
    }
}

void CMatchingList::MoveRow(int type, int from, int after) {
    if (from == after) return;
    for (auto& m : matchings) {
        if (m.type == type) m.rowPosition = PositionAfterMove(m.rowPosition, from, after);
    }
}

void CMatchingList::MergeRows(int type, int source, int target) {
    for (auto& m : matchings) {
        if (m.type == type && m.rowPosition == source) m.rowPosition = target;
    }
    // The source's matchings already point at target, so this only closes the gap. With source 2
    // and target 5 they end at 4, along with the target's own.
    RemoveRow(type, source);
}

void CMatchingList::ChangeRow(int type, int position, const std::string& newName, int newType,
                              int newPosition) {
    // Marks the records already given newPosition, so that the second pass does not shift them
    // when newType equals type.
    std::vector<bool> moved(matchings.size(), false);
    for (size_t i = 0; i < matchings.size(); ++i) {
        auto& m = matchings[i];
        if (m.type != type || m.rowPosition != position) continue;
        // An empty newName keeps the old name; storing it would turn the matching into an ignored
        // one.
        if (!newName.empty()) m.rowName = newName;
        if (newType >= 0) {
            m.type = newType;
            m.rowPosition = newPosition;
            moved[i] = true;
        }
    }
    if (newType < 0) return;
    for (size_t i = 0; i < matchings.size(); ++i) {
        auto& m = matchings[i];
        if (!moved[i] && m.type == type && m.rowPosition > position) --m.rowPosition;
    }
}

}  // namespace Database
