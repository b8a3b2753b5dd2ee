#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Edit.h"
#include "document/EntryModes.h"
#include "model/Base.h"
#include "model/EntityAddress.h"
#include "model/Names.h"

namespace Database {
class CPERT;
class CYear;
}  // namespace Database
namespace Item {
class CBaseItem;
}

// Editing figures in place on the sheet: the cell editor over one month cell of a line and the
// tax code box over a tax column, their rules and their edits.
namespace Doc {

class Document;

// One month cell of a sheet line: the line's address (view, scenario, company, year, type, item),
// its sub-row (Sheet::SubRow) and the column = fiscal position + 12 x kind, kind 0 for the Actual
// cell and 1 for the Expected cell.
struct SheetCell {
    Database::EntityAddress line;
    int subRow = 0;
    int column = 0;

    int Position() const { return column % 12; }
    bool IsActual() const { return column / 12 == 0; }
};

// The buttons of the cell editor, in the order they stand.
enum class CellButton : int {
    Amount = 0,            // "$"   the number is an amount (entry mode 0)
    PercentOfIncome,       // "%I"  a percentage of the month's income (mode 1)
    PercentOfExpected,     // "%E"  of the row's expected amount a year before (mode 2)
    PercentOfActual,       // "%A"  of the row's actual amount a year before (mode 3)
    FillRestOfYear,        // "->"  writes the month and every later month of the year
    CopyToScenarios,       // "->S" writes the month in every scenario
    TakePreviousActual,    // "A->" the previous year's actual figure into the box
    TakePreviousExpected,  // "E->" the previous year's expected figure into the box
};
inline constexpr int kCellButtonCount = 8;
const char* CellButtonCaption(CellButton button);
// The entry mode of a mode button (0..3), -1 for the other buttons.
int ModeOfButton(CellButton button);

// Where an accepted value is written: the month (Enter), the month and every later month of the
// year ("->"), the month in every scenario ("->S"). Each in every view; an Actual figure always
// in every scenario, as actual figures are not kept per scenario.
enum class CellScope { Month, RestOfYear, Scenarios };

struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Colour&) const = default;
};
inline constexpr Colour kActualCellColour{150, 200, 150};
inline constexpr Colour kExpectedCellColour{200, 200, 150};

// True when the cell holds a stored figure that the user may change: a month of a line of a user
// company in a user scenario, inside the year, whose figure is an input (see CellEditState).
bool CellEditable(const Database::CPERT& root, Database::Edition edition, const SheetCell& cell);

// The state and rules of the cell editor over one cell. Which figures a line reads and writes
// (entered or calculated, the opening balances, the month's entry mode) is the line map's
// (sheet/LineMap.h); a line shown negated (a loan's Payments) is edited as stored.
// Totals, derived lines, calculated figures (balances after the first month, interest paid,
// principal, tax on sales and expenses, tax payments and refunds), the combined scenario and the
// consolidated company cannot be edited. The Standard and Basic sheets edit Expected cells only.
class CellEditState {
  public:
    // Reads the cell's figure from the calculated forecast.
    CellEditState(Document& document, const SheetCell& cell);

    bool Editable() const { return editable_; }
    const SheetCell& Cell() const { return cell_; }
    bool IsActual() const { return cell_.IsActual(); }
    // The box's background: green for an Actual cell, yellow-brown for an Expected cell.
    Colour Background() const { return IsActual() ? kActualCellColour : kExpectedCellColour; }
    bool Offers(CellButton button) const { return offered_[static_cast<size_t>(button)]; }
    // The offered buttons in their order.
    std::vector<CellButton> Buttons() const;
    // The entry mode the number is in (0 for every line but an item row's Expected cell).
    int Mode() const { return entry_.Mode(); }
    // The number the box shows: on opening, after a mode change and after "E->" or "A->".
    const std::string& Text() const { return entry_.Text(); }
    // The line as a user reads it ("Rent", "Fit-out loan Advances") and the month ("May 24").
    const std::string& LineName() const { return lineName_; }
    const std::string& MonthName() const { return monthName_; }

    // A mode button: converts the box's number so that the amount it stands for is unchanged
    // (amount <-> percentage of the base of the mode). When a base is zero or there is no
    // previous year, the number last shown in the new mode comes back instead (at first the
    // row's stored amount or percentage). Conversions start from the number the user last typed
    // (or the cell's own): back in its mode it returns exactly, whatever the roundings between.
    // A box that does not hold a number changes nothing and gives the message.
    std::optional<Message> ChangeMode(int mode, std::string_view boxText);
    // "E->": the previous year's expected figure of the same calendar month, in its entry mode.
    // "A->": the previous year's actual figure, as an amount. Nothing when not offered.
    void TakePreviousExpected(std::string_view boxText);
    void TakePreviousActual(std::string_view boxText);

    // The edit that writes the box's number, in the current mode, into the scope. It refuses a
    // text that is not a number ("Please enter a number.") and writes nothing.
    std::unique_ptr<Edit> MakeWrite(std::string_view boxText, CellScope scope) const;

  private:
    // The same row in the previous year, or nullptr.
    const Item::CBaseItem* PreviousYearRow() const;
    // The base of a percentage mode in cents; none when there is no previous year.
    std::optional<Database::Money> Base(int mode) const;

    Document* document_;
    SheetCell cell_;
    bool editable_ = false;
    bool itemRow_ = false;  // an ordinary row (types 0..6): entry modes apply
    int calendarMonth_ = 0;
    std::array<bool, kCellButtonCount> offered_{};
    // The box's number in its entry mode (mode 0 for every line but an item row's Expected cell).
    MonthEntry entry_;
    std::string lineName_;
    std::string monthName_;
};

// Writes one value into a cell's field in the scope (see CellScope): an item row's Expected cell
// with its entry mode (the amount, or the percentage from which the calculation derives the
// amount). Named as the Undo menu shows it: "Edit Rent, Expected May 24", "Fill Rent, Expected
// May 24 to Mar 25", "Copy Rent, Expected May 24 to Scenarios".
class WriteCell final : public Edit {
  public:
    WriteCell(const Database::CPERT& root, Database::Edition edition, const SheetCell& cell,
              int mode, std::string text, CellScope scope);

    std::string Name() const override { return name_; }
    EditResult Apply(Document& document) const override;
    // The cell's year of its company in every view, in its scenario or in every user scenario.
    std::optional<std::vector<YearPosition>> Scope(const Document& document) const override;

  private:
    SheetCell cell_;
    int mode_;
    std::string text_;
    CellScope scope_;
    std::string name_;
};

// The tax code box over a tax column of an ordinary row: "Blank" followed by the codes of the
// column's tax setup, and the row's current choice (list position = choice + 1).
struct TaxCodeChoices {
    bool editable = false;
    std::vector<std::string> entries;
    int selected = 0;
};
TaxCodeChoices TaxCodeChoicesOf(const Database::CPERT& root, const Database::EntityAddress& line,
                                int setup);

// Stores the row's choice for one tax setup (-1 "Blank", else the rate's position) through the
// data root, in every copy of the row: "GST Code of Rent".
class SetTaxCode final : public Edit {
  public:
    SetTaxCode(const Database::CPERT& root, const Database::EntityAddress& line, int setup,
               int choice);

    std::string Name() const override { return name_; }
    EditResult Apply(Document& document) const override;
    // The row in every year (its copies are the change).
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    Database::EntityAddress line_;
    int setup_;
    int choice_;
    std::string name_;
};

}  // namespace Doc
