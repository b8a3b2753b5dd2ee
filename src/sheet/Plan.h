#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Items.h"
#include "model/Names.h"

namespace Database {
class CCompany;
class CYear;
}  // namespace Database

// The rows of the cash-flow sheet of one year, planned once for every front end: the Advanced
// page, the Standard and Basic page, the workbook and the command-line tool map from this plan.
namespace Sheet {

using Database::Money;
using Item::Months;

// What a planned row is.
enum class RowKind { Heading, Line, Total, Derived, Note };

// The part a row plays in its section; front ends style and format rows by it.
enum class Role {
    SectionHeading,  // "INCOME", "INVESTMENTS", "NOTES", the joined tax names
    ItemHeading,     // a tax item, the bank, an investment or a loan (its name)
    ItemLine,        // a row of the types 0..6
    SubLine,         // a sub-row of a tax item, the bank, an investment or a loan
    SectionTotal,    // "Total Income" ... "Total Capital Payments"
    DerivedLine,     // gross surplus ... net cash movement
    TaxTotal,        // "Total " + a tax's name
    JointTaxTotal,   // "Total " + the joined tax names (two taxes or more)
    BankNetMovement,
    BankClosing,
    BlockTotal,    // an investment's or a loan's closing balance
    BalanceTotal,  // "Total Investments", "Total Loans"
    Note,
};

// Which of an item's month arrays a line shows. The values are kept by the sheet's elements.
enum SubRow : int {
    kItemRow = 0,
    kLoanInterest = 1,   // "Interest " + name: interest paid (INTEREST, OTHER INCOME)
    kLoanAdvances = 2,   // "Advance " + loan, "Deposits " + investment (capital rows)
    kLoanPrincipal = 3,  // "Principal " + loan, "Withdrawals " + investment (capital rows)
    kBankOverdraftInterest = 10,
    kBankCreditInterest = 11,
    kBankOpening = 12,
    kBankAdjustments = 13,
    kBankOverdraftLimit = 14,
    kBlockOpening = 20,  // the rows of an investment's or a loan's block
    kBlockAdvances = 21,
    kBlockInterest = 22,
    kBlockPayments = 23,
    kBlockAdjustments = 24,
    kTaxOnSales = 30,
    kTaxOnExpenses = 31,
    kTaxPayments = 32,
    kTaxRefunds = 33,
    kTaxAdjustments = 34,
};

// What the total column of a row shows (the numbers are the sheet elements' total modes).
enum TotalRule : int { kSum = 0, kFirstMonth = 1, kLastMonth = 2, kNoTotal = 3 };

// The glyph in the expand-box column beside a row that has no expand box of its own.
enum class Connector { None, Stub, Tee, End };

// Which stored expand state a heading reads and toggles: the year's state of a section (the
// section codes of CYear::GetSectionExpandState) or the expanded field of the row's own item.
struct Expand {
    enum class Of { None, Section, Item };
    Of of = Of::None;
    int section = -1;
};

// One term of what a row shows: sign x the model's actual and expected month arrays.
struct Term {
    const Months<Money>* actual = nullptr;
    const Months<Money>* expected = nullptr;
    int sign = 1;
};

// The two layouts of the rows: the sheet on screen and in print (by edition), and the exported
// workbook, which keeps fixed captions, always shows INTEREST (and OTHER INCOME in the Advanced
// layout), places the derived lines by the sections present and writes formulas for totals.
enum class Form { Sheet, Workbook };

// The collapse states that apply: the stored ones, or (printing) every section collapsed or
// expanded.
enum class Outline { Stored = 0, Collapsed = 1, Expanded = 2 };

struct Options {
    Database::Edition edition = Database::Edition::Advanced;
    int taxMode = 1;  // the view's: 1 amounts exclusive of tax, 0 inclusive
    Form form = Form::Sheet;
    Outline outline = Outline::Stored;
};

// One planned row, in sheet order. A heading owns the rows whose parent it is; a source comes
// before the total it feeds.
struct Row {
    RowKind kind = RowKind::Line;
    Role role = Role::ItemLine;
    std::string caption;  // the row's name; item headings show the item's name
    int section = 0;      // 1..19 in sheet order (derived lines have their own numbers)
    int indent = 1;       // headings: 1 section, 2 item
    int parent = -1;      // the heading that owns the row, or -1
    // The item the row stands for (type and position), -1 when none; and for a line the
    // sub-row of the item it shows.
    int type = -1;
    int item = -1;
    SubRow sub = kItemRow;
    // What the row shows: the terms of a line, or (summed: every total and derived line, in
    // every edition and form) the sum of the rows that feed it.
    std::vector<Term> terms;
    bool summed = false;
    // The total chain: the total this row feeds, and whether it adds or subtracts.
    int target = -1;
    bool add = true;
    TotalRule total = kSum;
    bool percentages = false;
    bool highlighted = false;    // the bank's "Net Movement"
    bool positiveIsGood = true;  // a negative variance percentage is bad (income-like)
    Connector connector = Connector::None;
    Expand expand;             // headings only
    bool spaceBefore = false;  // a blank row before the row (it goes with the row)
    bool spaceAfter = false;   // a blank row after the row
    bool hidden = false;       // left out by a hiding rule (or the item is hidden)
    bool collapsed = false;    // under a collapsed heading (Advanced only)

    bool Shown() const { return !hidden && !collapsed; }
    bool IsTotal() const { return kind == RowKind::Total || kind == RowKind::Derived; }
};

struct Plan {
    Options options;
    const Database::CCompany* company = nullptr;
    const Database::CYear* year = nullptr;
    std::vector<Row> rows;

    bool Advanced() const { return options.edition == Database::Edition::Advanced; }
    // What the description column of the form shows for a row: the Advanced sheet prefixes
    // item headings (see ItemHeadingText).
    std::string Text(const Row& row) const;
};

// The plan of year y of a company (after a calculation, when the values are read); a missing
// year raises the model's "Not Found".
Plan BuildPlan(const Database::CCompany& company, int y, const Options& options);
// The same for a year of the company.
Plan BuildPlan(const Database::CCompany& company, const Database::CYear& year,
               const Options& options);

// Marks the rows under collapsed headings: a collapsed heading hides its rows but keeps its
// closing total; a group nested in a collapsed heading disappears whole. A heading the plan
// leaves out collapses nothing (its box cannot be reached). Only the Advanced sheet collapses.
void ApplyCollapse(Plan& plan, Outline outline);

// What a line of an item shows: its caption, its month arrays and sign; false when the line is
// hidden (the item, or the bank's interest or limit line, is hidden) or the item has no such
// sub-row.
struct LineSource {
    std::string caption;
    const Months<Money>* actual = nullptr;
    const Months<Money>* expected = nullptr;
    int sign = 1;
};
bool ResolveLine(const Item::CBaseItem& item, int type, SubRow sub, Database::Edition edition,
                 Form form, LineSource& source);

// The text of an item heading on the Advanced sheet: the name after two spaces, except a tax
// item's while the year has fewer than two tax items. Raises "Not Found" for a missing row.
std::string ItemHeadingText(const Database::CYear& year, int type, int item);
// The text of a note's row on the sheet: "name: text" on one line (the bare text while the note
// has no name).
std::string NoteText(const Item::CNote& note);
// The codes of the rates an item row chooses, one per tax slot that names a rate, joined with "/".
std::string TaxCodes(const Database::CCompany& company, const Item::CItem& item);
// The stored expand state a heading reads (-1 when none), and where it lives, for a box that
// toggles it.
int ExpandState(const Database::CYear& year, const Row& heading);
std::int32_t* ExpandStatePointer(Database::CYear& year, const Row& heading);

}  // namespace Sheet
