#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/Items.h"
#include "model/Names.h"
#include "sheet/Plan.h"

// One map from a line of an item to the model's arrays: what the line shows on the sheet and in
// the workbook (its caption, arrays and sign), what the user enters into it (the stored actual and
// expected figures, an opening balance, or nothing when the figures are calculated) and its own
// hide flag. The sheet plan, the cell editor and the item editor read this one table; a new kind
// of line is added here.
namespace Sheet {

// The kinds of row that own lines: the row's class, and for the class of investments and loans
// the row's type, which chooses its words.
enum class LineOwner { Ordinary, Tax, Bank, Investment, Loan };
std::optional<LineOwner> LineOwnerOf(const Item::CBaseItem& row, int type);

// The rows' inputs that no sheet line shows: the item editor's rate columns (expected only).
enum InputRow : int {
    kBankCreditRate = 15,
    kBankOverdraftRate = 16,
    kBankExcessRate = 17,
    kBlockRate = 25,
};

// A member of one row class, reached from the base row; empty when an entry has none. The
// member is reached only on a row of its class (otherwise nullptr).
template <class T>
struct RowField {
    T* (*reach)(Item::CBaseItem&) = nullptr;

    explicit operator bool() const { return reach != nullptr; }
    T* In(Item::CBaseItem& row) const { return reach != nullptr ? reach(row) : nullptr; }
    const T* In(const Item::CBaseItem& row) const { return In(const_cast<Item::CBaseItem&>(row)); }
};

// How a line's caption is written on each sheet: a pattern in which "{}" stands for the row's
// name. nullptr: as the form before it (Basic as Standard, Standard as the Advanced sheet).
struct LineCaption {
    const char* full = nullptr;      // the Advanced sheet and the workbook
    const char* standard = nullptr;  // the Standard sheet
    const char* basic = nullptr;     // the Basic sheet
    bool block = false;  // a row of an investment's or a loan's block: indented on the sheets
};

struct LineSpec {
    LineOwner owner = LineOwner::Ordinary;
    int sub = kItemRow;  // a SubRow, or an InputRow for an input no line shows
    // What the line is after the row's name for a user ("O/D Interest": "Bank O/D Interest");
    // nullptr: the row's name alone.
    const char* what = nullptr;
    // On the sheet and in the workbook; no full pattern: no sheet line shows it.
    LineCaption caption{};
    RowField<Months<Money>> shownActual{};
    RowField<Months<Money>> shownExpected{};
    int sign = 1;
    // The figures the user enters; empty on a side whose figures are calculated.
    RowField<Months<Money>> storedActual{};
    RowField<Months<Money>> storedExpected{};
    // An opening balance line: one figure, entered in the first month of the first year.
    RowField<Money> openingActual{};
    RowField<Money> openingExpected{};
    // The Expected figure is entered in the month's entry mode (an amount or a percentage).
    bool modes = false;
    RowField<bool> hide{};  // the line's own hide flag (besides the row's)

    bool OnSheet() const { return caption.full != nullptr; }
    bool IsOpening() const { return static_cast<bool>(openingActual); }
};

// Every line and input of every kind of row.
std::span<const LineSpec> LineTable();
// The entry of a row's line or input; nullptr when the row has none.
const LineSpec* FindLine(const Item::CBaseItem& row, int type, int sub);
// The opening balance line of a row (the bank's, or an investment's or a loan's), or nullptr.
const LineSpec* FindOpening(const Item::CBaseItem& row, int type);
// The line's caption for a row named name on a sheet of the edition, or in the workbook.
std::string CaptionOf(const LineSpec& line, const std::string& name, Database::Edition edition,
                      Form form);
// The line as a user reads it ("Rent", "Fit-out loan Advances"), of a row's trimmed name.
std::string LineNameOf(const LineSpec& line, std::string_view name);
// True when the line's own hide flag is set on the row.
bool LineHidden(const LineSpec& line, const Item::CBaseItem& row);

}  // namespace Sheet
