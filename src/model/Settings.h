#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/Base.h"
#include "model/Items.h"

namespace Database {

// Per-year display switches of the sheet.
struct CDisplaySettings {
    bool taxExclusive = true;  // mirrors the view's tax mode
    bool brackets = true;
    bool cents = true;
    bool includeHiddenColumns = true;  // hidden month columns still count in totals
    Item::Months<bool> actualShown;
    Item::Months<bool> expectedShown;
    Item::Months<bool> varianceShown;
    bool expectedTotal = true;
    bool expectedPercentage = true;
    bool actualTotal = true;
    bool actualPercentage = true;
    bool varianceTotal = true;
    bool variancePercentage = true;
    // No operation sets these; each reserves one empty value column on the sheet when set.
    bool extraColumn1 = false;
    bool extraColumn2 = false;

    CDisplaySettings() {
        actualShown.fill(true);
        expectedShown.fill(true);
        varianceShown.fill(true);
    }

    // Copies every switch but include hidden columns.
    void CopySettingsFrom(const CDisplaySettings& source);
    // An amount in cents as the sheet shows it, with these settings' brackets and cents.
    std::string FormatAmount(Money amount) const;

    // Sets the three month switches of a calendar month.
    void SetMonthShown(int month, bool shown);
    void CopyMonthFrom(int month, const CDisplaySettings& source, int srcMonth);
};

// An amount in cents as the sheet shows it: two decimals (or none), thousands separators,
// negatives in brackets (non-negatives then get a trailing space) or with a minus sign, and
// "-  " for exactly zero.
std::string FormatAmount(Money cents, bool brackets, bool withCents);

// A total as hundredths of a percent of a base (total * 10000 / base, integer division); none
// for a zero base.
std::optional<Money> Percentage(Money total, Money base);

inline constexpr int kGraphSeriesCount = 3;  // 0 actual, 1 expected, 2 variance

// Settings of one graph of a year; the name is the graph's name.
class CGraphSettings final : public CBase {
  public:
    CGraphSettings();
    const char* ClassName() const override { return "CGraphSettings"; }

    // Copies every setting but the name.
    void CopySettingsFrom(const CGraphSettings& source);
    // Copies the month flags of every series and line from srcMonth of the source into month.
    void CopyMonthFrom(int month, const CGraphSettings& source, int srcMonth);

    // [series][line][calendar month]: the month is plotted.
    std::array<std::array<Item::Months<bool>, Item::kCaptionRowCount>, kGraphSeriesCount>
        monthFlags;
    std::array<std::array<bool, Item::kCaptionRowCount>, kGraphSeriesCount> seriesVisible{};
    // Colours as 0x00BBGGRR.
    std::array<std::array<std::int32_t, Item::kCaptionRowCount>, kGraphSeriesCount> seriesColour{};
};

}  // namespace Database

namespace Database {

// One ledger account of an accounting package matched to a row of the company (or ignored), as
// the company keeps it. The import works on copies of its own, which also carry the ledger's
// current amount.
struct MatchingRecord {
    std::string ledgerAccount;
    std::string rowName;            // empty for an ignored account
    std::int32_t type = -1;         // item type code of the target row
    std::int32_t rowPosition = -1;  // position of the target row in its list
    std::int32_t subRow = 0;        // 0 the row itself; 1..3 a line of a bank, investment or loan

    bool IsIgnored() const { return rowName.empty(); }
    bool operator==(const MatchingRecord&) const = default;
};

// The company's ledger-account matchings; kept pointing at the right rows by the row operations.
class CMatchingList {
  public:
    std::vector<MatchingRecord> matchings;

    void RemoveRow(int type, int position);
    void MoveRow(int type, int from, int after);
    void MergeRows(int type, int source, int target);
    void ChangeRow(int type, int position, const std::string& newName, int newType,
                   int newPosition);
};

// Renumbering of a reference (type, position) to a row when row from of the same list moves behind
// row after (after = -1 moves it to the front). Shared by note entries and matchings.
int PositionAfterMove(int position, int from, int after);

}  // namespace Database
