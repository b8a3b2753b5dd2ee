/*
 * Lays out one worksheet of the export from a year of a company. Constructing the builder fixes
 * the plan: first the rows, then the columns, both as sheet positions. LoadHeadings then writes
 * the title block, the labels, the notes and the tax codes, and returns the first value column,
 * which LoadData needs back before it writes figures, formulas, breach rules and formats. Totals
 * are live formulas built from planned row and column distances, so moving a row or column in the
 * plan means checking those distances. Failures are gathered as messages; those of the heading
 * texts end the sheet.
 */
#include "excel_export/ExportLayout.h"

#include <cstdlib>
#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

#include "calc/Breaches.h"
#include "model/Items.h"
#include "model/Names.h"
#include "sheet/LastModified.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

namespace ExcelExport {

using Database::Money;
using ExcelExport::HAlign;
using ExcelExport::Range;
using ExcelExport::StylePatch;
using ExcelExport::VAlign;
using Item::Months;

// The result has the four sections of a spreadsheet number format: positive, negative, zero and
// text. Without cents it only rounds the display; the cell still holds the full amount.
std::string ValueNumberFormat(bool brackets, bool cents) {
    const std::string number = cents ? "#,##0.00" : "#,##0";
    // "* " fills the cell's spare width with spaces. With brackets -1234 shows as (1,234) at the
    // right edge; without them the minus stands at the left edge and the digits at the right.
    const std::string negative = brackets ? "* (" + number + ")" : "-* " + number + "_-";
    // "_-" leaves the width of a minus sign, which keeps positive figures in line with negative
    // ones. A zero shows as a dash, and the two question marks hold the place of two digits after
    // it.
    return "_-* " + number + "_-;" + negative + ";_-* \"-\"??_-;_-@_-";
}

// Year 2025, scenario "A/B" and company "North" give "2025;AB;North". Different inputs can give
// the same result once characters are dropped or the end is cut, so the caller has to make the
// name unique.
std::string SheetName(int yearNumber, const std::string& scenario, const std::string& company) {
    const std::string full = std::to_string(yearNumber) + ";" + scenario + ";" + company;
    std::string name;
    for (char c : full) {
        // ':' cannot stand in a sheet name either: a spreadsheet program refuses it.
        if (std::string_view("\\/?*[]:").find(c) == std::string_view::npos) name += c;
    }
    // The cut comes before the apostrophes are stripped, because cutting can itself leave an
    // apostrophe at the end.
    name = ExcelExport::Utf8Prefix(name, 31);
    // Nor can a sheet name end with an apostrophe.
    while (!name.empty() && name.back() == '\'')
        name.pop_back();
    return name;
}

namespace {

using Database::kMonthAbbreviations;

// Blank and Title rows get no figures. Values rows are written through their block, while Sum and
// Combine rows are written one by one as formulas. Note rows carry only texts.
enum class RowKind { Blank, Title, Values, Sum, Combine, Note };

// One planned row of the sheet.
struct PlanRow {
    RowKind kind = RowKind::Blank;
    std::string label;
    bool bold = false;    // bold row
    bool header = false;  // header style
    bool border = false;
    bool percentages = false;
    bool hidden = false;
    // Values rows: the figures, the sign applied, the block of rows written together.
    const Months<Money>* actual = nullptr;
    // Values rows need this pointer in both layouts and the one to the actual figures in the
    // Advanced layout, as SetData follows them without a check. They point into the forecast,
    // which must stay unchanged while the sheet is built.
    const Months<Money>* expected = nullptr;
    int sign = 1;
    int block = -1;
    // Item rows of the cash-flow sections: the row, for its notes and tax-rate cells.
    const Item::CItem* item = nullptr;
    int itemType = -1;
    int itemIndex = -1;
    // Sum rows: rows above added; Combine rows: signed sheet rows added or subtracted.
    int rowsAbove = 0;
    bool balance = false;  // a closing balance: the first row above is its opening balance
    // Each entry is a sheet row number, negative when that row is subtracted: 12 and -25 mean row
    // 12 less row 25. Sheet rows start at 1, so the sign is never lost on a zero.
    std::vector<int> entries;
    // Note rows.
    std::string noteName;
};

// A run of Values rows directly below one another, which SetData can write as one rectangle per
// month or per year.
struct BlockInfo {
    int first = 0;  // sheet row
    int count = 0;
    bool flow = true;         // the first row totals all months (else only its first month)
    bool percentages = true;  // the rows get percentage formulas
};

// The separator depends on the text so far being non-empty, so empty parts at the front leave no
// separator behind: "", "A", "B" with "/" gives "A/B".
std::string Join(const std::vector<std::string>& parts, const char* separator) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += separator;
        out += part;
    }
    return out;
}

}  // namespace

// The rows stand on the sheet without gaps: entry i is sheet row firstRow + i. Spacing therefore
// has to be an entry of its own (a Blank row), or the row numbers kept in blocks and formulas
// would no longer match.
struct SheetBuilder::Plan {
    int firstRow = 10;
    std::vector<PlanRow> rows;
    std::vector<BlockInfo> blocks;
    int percentRow = 0;  // sheet row of "Total Income" when percentages are written
    bool hasNotes = false;
    // The bank's "Closing Balance" and "O/D Limit" rows (0: not written).
    int bankClosingRow = 0;
    int bankLimitRow = 0;

    // The sheet row that the next added entry will get. Valid only until something is added, so a
    // spacing row has to go in before this is asked.
    int NextRow() const { return firstRow + static_cast<int>(rows.size()); }
    int RowOf(size_t index) const { return firstRow + static_cast<int>(index); }
};

// Columns count from 1 (A is 1), which leaves 0 free to mean that a column is not written.
// SetData's relative formulas depend on the neighbourhood of these columns, above all on the
// totals, their separator and the percentages being consecutive.
struct SheetBuilder::Columns {
    struct Month {
        int calendar = 0;
        int actual = 0, expected = 0, variance = 0;  // 0: not written
        int separator = 0;
        bool actualShown = true, expectedShown = true, varianceShown = true;
        // The first and last written column of the month. The kinds are numbered without gaps in
        // the order Actual, Expected, Variance, so the range between the two holds value columns
        // only. Both give 0 when nothing of the month is written.
        int First() const { return actual != 0 ? actual : expected != 0 ? expected : variance; }
        int Last() const { return variance != 0 ? variance : expected != 0 ? expected : actual; }
    };
    int label = 2;
    int noteName = 1;
    int notes = 0;
    int firstTax = 0;
    int taxCount = 0;
    int taxSeparator = 0;
    int dataStart = 0;
    std::vector<Month> months;
    // Advanced: the totals and percentage groups (Actual, Expected, Variance).
    int total[3] = {0, 0, 0};
    int totalSeparator = 0;
    int percent[3] = {0, 0, 0};
    // Standard/Basic.
    int separator = 0;
    int totalColumn = 0;
    int percentColumn = 0;
    int last = 0;  // last value column
};

// The sheet is not touched yet. The rows are planned before the columns because the Notes column
// exists only when the row plan has found notes. The messages go to the caller's list, which can
// already hold those of earlier sheets.
SheetBuilder::SheetBuilder(ExcelExport::Worksheet& sheet, const SheetSource& source,
                           std::vector<std::string>& messages)
    : sheet_(sheet),
      source_(source),
      messages_(messages),
      plan_(std::make_unique<Plan>()),
      columns_(std::make_unique<Columns>()) {
    PlanSections();
    PlanColumns();
}

SheetBuilder::~SheetBuilder() = default;

// A message already in the list is not added again, so a failure that repeats in hundreds of
// cells, or on several sheets sharing the list, shows up once.
void SheetBuilder::Report(const char* message) {
    for (const auto& m : messages_) {
        if (m == message) return;
    }
    messages_.emplace_back(message);
}

// ---- planning ----

// The rows of the sheet's plan in its workbook form: every row the plan shows is written; a
// collapsed row gets no height. Totals of the rows directly above them become sums, the other
// totals combine the rows that feed them.
void SheetBuilder::PlanSections() {
    // Works in one pass over the sheet's rows, so a total can refer only to rows that were placed
    // before it. The sheet rows noted on the way become the offsets of the formulas.
    const auto& year = *source_.year;
    const bool adv = source_.advanced;
    Plan& plan = *plan_;
    // The Advanced layout needs one more heading row, for Actual, Expected and Variance, so its
    // data begins one row lower.
    plan.firstRow = adv ? 10 : 9;
    auto& rows = plan.rows;
    Sheet::Options options;
    options.edition = adv ? Database::Edition::Advanced : Database::Edition::Standard;
    options.taxMode = source_.view->taxMode;
    options.form = Sheet::Form::Workbook;
    const Sheet::Plan sheet = Sheet::BuildPlan(*source_.company, year, options);

    // A hidden row keeps 0 here and is thereby left out of the totals it feeds. A collapsed row
    // does get a sheet row and still counts.
    std::vector<int> written(sheet.rows.size(), 0);  // the sheet row of each plan row, or 0
    int openBlock = -1;
    int blockParent = -1;
    // Adds a row and returns its sheet row. A row without figures of its own, a spacing row
    // included, closes the open block, since a block has to be an unbroken rectangle.
    auto add = [&](PlanRow row) {
        if (row.kind != RowKind::Values) openBlock = -1;
        rows.push_back(std::move(row));
        return plan.RowOf(rows.size() - 1);
    };
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        const Sheet::Row& r = sheet.rows[i];
        if (r.hidden) continue;
        // No spacing is put before the very first row, so the data begins exactly at firstRow.
        if (r.spaceBefore && !rows.empty()) add(PlanRow{});
        PlanRow row;
        row.label = r.caption;
        row.hidden = r.collapsed;
        row.percentages = r.percentages;
        switch (r.kind) {
            case Sheet::RowKind::Heading:
                row.kind = RowKind::Title;
                row.bold = true;
                row.header = adv;
                break;
            case Sheet::RowKind::Line: {
                row.kind = RowKind::Values;
                // A line is written from its first term only.
                const Sheet::Term& term = r.terms.front();
                row.actual = term.actual;
                row.expected = term.expected;
                row.sign = term.sign;
                // A block: the rows of one group written together.
                if (openBlock < 0 || blockParent != r.parent ||
                    plan.blocks[static_cast<size_t>(openBlock)].percentages != r.percentages) {
                    // A new block begins after a break, under another parent, or where the
                    // percentage setting changes, because SetData decides about percentages and
                    // opening balances once for the whole block.
                    BlockInfo block;
                    // The row itself is not added yet, so the next free sheet row is the one it
                    // will take.
                    block.first = plan.NextRow();
                    // Taken from the block's first line: when that line is not a plain sum over
                    // the months, it is treated as an opening balance, whose total is the first
                    // month's figure.
                    block.flow = r.total == Sheet::kSum;
                    block.percentages = r.percentages;
                    plan.blocks.push_back(block);
                    openBlock = static_cast<int>(plan.blocks.size()) - 1;
                    blockParent = r.parent;
                }
                ++plan.blocks[static_cast<size_t>(openBlock)].count;
                row.block = openBlock;
                // Only item lines get note names and tax codes; WriteLabels skips the other rows
                // because their item stays null.
                if (r.role == Sheet::Role::ItemLine) {
                    row.item = &year.GetItemAs<Item::CItem>(r.type, r.item);
                    row.itemType = r.type;
                    row.itemIndex = r.item;
                }
                break;
            }
            case Sheet::RowKind::Total:
            case Sheet::RowKind::Derived: {
                // The rows above that feed this total, as signed sheet rows in the order they
                // stand on the sheet.
                std::vector<int> sources;
                for (size_t s = 0; s < i; ++s) {
                    if (sheet.rows[s].target == static_cast<int>(i) && written[s] != 0)
                        sources.push_back(sheet.rows[s].add ? written[s] : -written[s]);
                }
                // The sheet row this total will take. It is asked after the spacing row above has
                // been added, as the distances below are counted from it.
                const int at = plan.NextRow();
                switch (r.role) {
                    case Sheet::Role::SectionTotal:
                    case Sheet::Role::BankClosing:
                    case Sheet::Role::BlockTotal:
                    case Sheet::Role::TaxTotal: {
                        // From the group's title, except a tax's total: from its first source.
                        int from = written[static_cast<size_t>(r.parent)];
                        if (r.role == Sheet::Role::TaxTotal && !sources.empty())
                            from = std::abs(sources.front());
                        // Example: a title in row 10, items in rows 11 to 13 and the total in row
                        // 14 give 14 - 10 - 1 = 3 rows above. SumRow reaches one row further, to
                        // the title. For a tax with sources in rows 20 and 21 and its total in row
                        // 22 the result is 1, and that extra row takes in the first source.
                        row.kind = RowKind::Sum;
                        row.rowsAbove = at - from - 1;
                        row.balance =
                            r.role == Sheet::Role::BankClosing || r.role == Sheet::Role::BlockTotal;
                        row.bold = true;
                        row.header = adv;
                        row.border = true;
                        break;
                    }
                    // These rows combine their sources instead of summing a range, since the
                    // sources can lie apart and can carry a minus.
                    case Sheet::Role::DerivedLine:
                        row.kind = RowKind::Combine;
                        row.entries = std::move(sources);
                        row.header = true;
                        row.border = true;
                        break;
                    case Sheet::Role::BankNetMovement:
                        row.kind = RowKind::Combine;
                        row.entries = std::move(sources);
                        break;
                    default:  // the joint tax total, the investments' and the loans' totals
                        row.kind = RowKind::Combine;
                        row.entries = std::move(sources);
                        row.bold = true;
                        row.header = adv;
                        row.border = true;
                        break;
                }
                break;
            }
            case Sheet::RowKind::Note: {
                // The note's name goes to its own column and its text takes the place of the
                // label.
                const auto& note = year.GetItemAs<Item::CNote>(Item::Note, r.item);
                row.kind = RowKind::Note;
                row.noteName = note.GetName();
                row.label = note.text;
                break;
            }
        }
        // Noted for the totals that follow, and for the bank and percentage rows picked out below.
        written[i] = add(std::move(row));
        if (r.role == Sheet::Role::BankClosing) plan.bankClosingRow = written[i];
        if (r.kind == Sheet::RowKind::Line && r.type == Item::BankAC &&
            r.sub == Sheet::kBankOverdraftLimit)
            plan.bankLimitRow = written[i];
        if (r.spaceAfter) add(PlanRow{});
    }
    // Decides whether the column plan contains a Notes column, so it must be set before
    // PlanColumns runs.
    plan.hasNotes = adv && year.GetItemCount(Item::Note) > 0;

    // The percentage reference row: "Total Income".
    int totalIncome = 0;
    // If the section total is hidden or absent the row stays 0, and SetData then writes no
    // percentage formulas.
    for (size_t i = 0; i < sheet.rows.size(); ++i) {
        if (sheet.rows[i].role == Sheet::Role::SectionTotal && sheet.rows[i].section == 1)
            totalIncome = written[i];
    }
    const auto& display = year.display;
    if (adv) {
        // The Advanced percentage columns are planned in any case, but they get formulas only when
        // there is income to measure against and at least one of them is shown or hidden columns
        // are exported too.
        const bool anyPercent =
            display.actualPercentage || display.expectedPercentage || display.variancePercentage;
        if (year.GetItemCount(Item::Income) > 0 && (display.includeHiddenColumns || anyPercent))
            plan.percentRow = totalIncome;
    } else if (source_.root->GetPercentageColumn() != 0) {
        plan.percentRow = totalIncome;
    }
}

// Hands out the columns from left to right with one running number, placing a separator after each
// group. Later steps find their columns through these numbers only.
void SheetBuilder::PlanColumns() {
    const auto& year = *source_.year;
    const auto& display = year.display;
    Columns& c = *columns_;
    const bool adv = source_.advanced;
    // The combined scenario and the consolidated company show no tax codes, so their sheets have
    // no tax columns.
    const int taxItems = source_.realCompany ? year.GetItemCount(Item::Tax) : 0;
    int next = 0;
    if (adv) {
        c.noteName = 1;
        c.label = 2;
        next = 4;  // C is a separator
        if (plan_->hasNotes) {
            c.notes = 4;
            next = 6;  // E is a separator
        }
        // The Advanced layout has a column for each tax item; the Standard layout has room for the
        // first one only.
        c.taxCount = taxItems;
    } else {
        c.noteName = 0;
        c.label = 1;
        next = 3;  // B is a separator
        c.taxCount = taxItems > 0 ? 1 : 0;
    }
    if (c.taxCount > 0) {
        c.firstTax = next;
        c.taxSeparator = next + c.taxCount;
        next = c.taxSeparator + 1;
    }
    // The boundary between headings and figures: the freeze position, the check in LoadData and
    // the start of the year heading all use it.
    c.dataStart = next;
    for (int k = 0; k < year.months; ++k) {
        Columns::Month month;
        // The position in the year (k) and the calendar month differ when the year does not start
        // in January. Figures and display settings are looked up by calendar month, columns follow
        // the position.
        month.calendar = year.CalendarMonth(k);
        if (!adv) {
            month.expected = next++;
            c.months.push_back(month);
            continue;
        }
        const auto m = static_cast<size_t>(month.calendar);
        month.actualShown = display.actualShown[m];
        month.expectedShown = display.expectedShown[m];
        month.varianceShown = display.varianceShown[m];
        // With hidden columns included, a column that is not shown is still written and gets width
        // 0 later. Without them it takes no column at all.
        const bool all = display.includeHiddenColumns;
        if (all || month.actualShown) month.actual = next++;
        if (all || month.expectedShown) month.expected = next++;
        if (all || month.varianceShown) month.variance = next++;
        // No column number has been used up at this point, so leaving the month out makes no gap.
        if (month.First() == 0) continue;  // nothing of this month is written
        month.separator = next++;
        c.months.push_back(month);
    }
    // All six columns are planned whatever the display settings; those switched off are hidden at
    // the end. This keeps the distance from a total to its percentage at 4: totals in 40 to 42,
    // separator in 43, percentages in 44 to 46.
    if (adv) {
        for (int& column : c.total)
            column = next++;
        c.totalSeparator = next++;
        for (int& column : c.percent)
            column = next++;
        c.last = c.percent[2];
    } else {
        // The separator, the total and the percentage are neighbours: the total's sum ends two
        // columns to its left, and the percentage reads the column directly before it.
        c.separator = next++;
        c.totalColumn = next++;
        if (source_.root->GetPercentageColumn() != 0) c.percentColumn = next++;
        c.last = c.percentColumn != 0 ? c.percentColumn : c.totalColumn;
    }
}

// ---- styling operations ----

bool SheetBuilder::HeaderStyle(const Range& range) {
    // A failed style is reported but does not stop the sheet; the callers go on without looking at
    // the result. The same holds for the other styling operations here.
    StylePatch patch;
    patch.bold = true;
    patch.fontColor = kHeaderColour;
    if (sheet_.ApplyStyle(range, patch)) return true;
    Report(kTextColourFailed);
    return false;
}

bool SheetBuilder::BoldRow(int row) {
    StylePatch patch;
    patch.bold = true;
    if (sheet_.ApplyStyle(Range::Rows(row, row), patch)) return true;
    Report(kBoldFailed);
    return false;
}

bool SheetBuilder::TopBorder(const Range& range) {
    StylePatch patch;
    patch.topBorder = true;
    if (sheet_.ApplyStyle(range, patch)) return true;
    Report(kFormatCellFailed);
    return false;
}

// Despite its name it sets the width of one column, whatever that column holds; a width of 0 hides
// it.
bool SheetBuilder::SeparatorColumn(int column, double width) {
    if (sheet_.SetColumnWidth(column, column, width)) return true;
    Report(kFormatColumnFailed);
    return false;
}

bool SheetBuilder::HideColumn(int column) {
    return SeparatorColumn(column, 0.0);
}

bool SheetBuilder::ColumnFill(int column, ExcelExport::Rgb fill) {
    StylePatch patch;
    patch.fill = std::optional<ExcelExport::Rgb>(fill);
    if (sheet_.ApplyStyle(Range::Columns(column, column), patch)) return true;
    Report(kFillFailed);
    return false;
}

// ---- headings ----

bool SheetBuilder::WriteTitleBlock() {
    const auto& root = *source_.root;
    // The label column of the layout, repeated here as a number, so it has to change together with
    // PlanColumns.
    const int column = source_.advanced ? 2 : 1;
    int row = 1;
    bool ok = true;
    // Writes one line and moves down a row. At most five lines arise (scenario, company, title,
    // taxes, time), which just fits above the year in row 6.
    auto line = [&](const std::string& text, bool header) {
        // The write stands before "&& ok", so it takes place even after an earlier failure. The
        // other order would skip the remaining texts.
        ok = sheet_.SetText(row, column, text) && ok;
        if (header) HeaderStyle(Range::Rows(row, row));
        ++row;
    };
    line(source_.scenario->GetName() + " (WT = " + std::to_string(source_.scenario->weight) + ")",
         true);
    line(source_.company->GetName(), true);
    line("Zeridodo Forecast", false);
    // The larger title style is put on row 3, which holds the title because exactly two lines go
    // before it. A line inserted above would have to move this number.
    StylePatch title;
    title.bold = true;
    title.fontColor = kHeaderColour;
    title.fontSize = 14.0;
    if (!sheet_.ApplyStyle(Range::Cell(3, column), title)) Report(kTextColourFailed);
    // With two tax set-ups named A and B the line reads "Figures are A/B Exclusive" or "Figures
    // are A/B Inclusive", depending on the view's tax mode. Without a set-up the line is left out
    // and the time moves up.
    if (root.GetTaxSetupCount() > 0) {
        std::vector<std::string> names;
        for (int i = 0; i < root.GetTaxSetupCount(); ++i)
            names.push_back(root.GetTaxSetup(i).GetName());
        line("Figures are " + Join(names, "/") +
                 (source_.view->taxMode != 0 ? " Exclusive" : " Inclusive"),
             true);
    }
    // A forecast never modified shows no time, as the sheet does.
    if (const std::string text = Sheet::LastModifiedText(source_.lastModified); !text.empty())
        line(text, true);
    return ok;
}

bool SheetBuilder::WriteLabels() {
    const auto& year = *source_.year;
    const Columns& c = *columns_;
    const bool adv = source_.advanced;
    // The row directly above the first one that may scroll; LoadHeadings freezes one row further
    // down.
    const int headingRow = adv ? 8 : 7;
    bool ok = sheet_.SetText(headingRow, c.label, "Description");
    if (c.notes != 0) ok = sheet_.SetText(headingRow, c.notes, "Notes") && ok;
    for (int t = 0; t < c.taxCount; ++t) {
        ok = sheet_.SetText(headingRow, c.firstTax + t, year.GetItem(Item::Tax, t).GetName()) && ok;
    }
    for (size_t i = 0; i < plan_->rows.size(); ++i) {
        const PlanRow& row = plan_->rows[i];
        const int r = plan_->RowOf(i);
        if (row.kind == RowKind::Blank) continue;
        // A note is aligned to the top in both cells, so that its name stays beside the first line
        // of a long text.
        if (row.kind == RowKind::Note) {
            ok = sheet_.SetText(r, c.noteName, row.noteName) && ok;
            if (!row.label.empty()) ok = sheet_.SetText(r, c.label, row.label) && ok;
            StylePatch name;
            name.hAlign = HAlign::Left;
            name.vAlign = VAlign::Top;
            StylePatch text;
            text.vAlign = VAlign::Top;
            ok = sheet_.ApplyStyle(Range::Cell(r, c.noteName), name) && ok;
            ok = sheet_.ApplyStyle(Range::Cell(r, c.label), text) && ok;
            continue;
        }
        ok = sheet_.SetText(r, c.label, row.label) && ok;
        // Titles, totals and lines that are not items have neither notes nor tax codes.
        if (row.item == nullptr) continue;
        // NotesCell: the notes attached to the item.
        if (c.notes != 0) {
            std::vector<std::string> names;
            for (int n = 0; n < year.GetItemCount(Item::Note); ++n) {
                const auto& note = year.GetItemAs<Item::CNote>(Item::Note, n);
                for (const auto& entry : note.entries) {
                    // An entry names its item by type and index, so both must match. The break
                    // lists a note once even when several of its entries name the same item.
                    if (entry.type == row.itemType && entry.position == row.itemIndex) {
                        names.push_back(note.GetName());
                        break;
                    }
                }
            }
            if (!names.empty()) ok = sheet_.SetText(r, c.notes, Join(names, ", ")) && ok;
        }
        // TaxRateCells: the code of the rate each tax slot chooses.
        for (int t = 0; t < c.taxCount; ++t) {
            // An item can have fewer slots than the sheet has tax columns; the remaining cells
            // stay empty.
            if (static_cast<size_t>(t) >= row.item->taxSlots.size()) break;
            const int slot = row.item->taxSlots[static_cast<size_t>(t)];
            // A negative slot means that no rate is chosen, and the cell stays empty. So does the
            // cell of a slot for which the company has no rate.
            if (slot < 0) continue;
            if (const auto* rate = source_.company->GetTaxRate(t, slot))
                ok = sheet_.SetText(r, c.firstTax + t, rate->GetName()) && ok;
        }
    }
    return ok;
}

void SheetBuilder::FormatLabelColumns() {
    const Columns& c = *columns_;
    // Called after the labels are written, so the texts are in place when the columns are fitted.
    StylePatch left;
    left.hAlign = HAlign::Left;
    if (source_.advanced) {
        if (plan_->hasNotes) {
            sheet_.ApplyStyle(Range::Columns(c.noteName, c.noteName), left);
            sheet_.AutoFitColumns(c.noteName, c.noteName);
        } else {
            // Without notes the first column is hidden rather than dropped, so the labels stand in
            // column B on all Advanced sheets.
            HideColumn(c.noteName);
        }
    }
    sheet_.AutoFitColumns(c.label, c.label);
    SeparatorColumn(c.label + 1, 1.0);
    if (c.notes != 0) {
        StylePatch notes = left;
        notes.fontColor = kNotesColour;
        sheet_.ApplyStyle(Range::Columns(c.notes, c.notes), notes);
        sheet_.AutoFitColumns(c.notes, c.notes);
        SeparatorColumn(c.notes + 1, 1.0);
    }
    if (c.taxCount > 0) {
        StylePatch centre;
        centre.hAlign = HAlign::Center;
        // The separator comes right after the last tax column, so the range ends one column before
        // it.
        sheet_.ApplyStyle(Range::Columns(c.firstTax, c.taxSeparator - 1), centre);
        sheet_.AutoFitColumns(c.firstTax, c.taxSeparator - 1);
        SeparatorColumn(c.taxSeparator, 1.0);
    }
}

void SheetBuilder::HideRows() {
    // Applies the bold and header styles as well as the zero height. A collapsed row keeps its
    // contents, which the formulas still read.
    for (size_t i = 0; i < plan_->rows.size(); ++i) {
        const PlanRow& row = plan_->rows[i];
        const int r = plan_->RowOf(i);
        if (row.bold) BoldRow(r);
        if (row.header) HeaderStyle(Range::Rows(r, r));
        if (row.hidden && !sheet_.SetRowHeight(r, 0.0)) Report(kFormatCellFailed);
    }
}

int SheetBuilder::LoadHeadings() {
    // The labels are attempted even when the title block failed, but either failure ends the sheet
    // with -1. Formatting runs only once all texts are in.
    bool ok = WriteTitleBlock();
    ok = WriteLabels() && ok;
    if (!ok) {
        Report(kHeadingsFailed);
        return -1;
    }
    FormatLabelColumns();
    HideRows();
    // The position is the first row below the column headings and the first value column, so
    // headings and labels stay in view while the figures scroll.
    sheet_.FreezePanes(source_.advanced ? 9 : 8, columns_->dataStart);
    return columns_->dataStart;
}

// ---- values and formulas ----

int SheetBuilder::SetData(int blockIndex) {
    // Writes the figures of one block and the total and percentage formulas beside them. Amounts
    // go in as rectangles, with rows in plan order.
    const BlockInfo& block = plan_->blocks[static_cast<size_t>(blockIndex)];
    const Columns& c = *columns_;
    // Turns the sheet row back into an index of the plan: with data from row 10, a block starting
    // in row 12 begins at entry 2.
    const auto first = static_cast<size_t>(block.first - plan_->firstRow);
    const auto count = static_cast<size_t>(block.count);
    const int last = block.first + block.count - 1;
    // The row of the percentage base, or 0 when this block or the whole sheet has no percentages.
    const int r = block.percentages ? plan_->percentRow : 0;
    bool ok = true;
    // An empty row range is skipped. It arises for a block that consists of an opening balance
    // alone, where the rows below it run from first + 1 to first.
    auto formula = [&](int firstRow, int lastRow, int column, const std::string& text) {
        if (firstRow > lastRow) return;
        ok = sheet_.SetFormula(Range::Cells(firstRow, column, lastRow, column), text) && ok;
    };
    // In a block that starts with an opening balance, the sum over the months begins one row
    // lower; adding up opening balances would give a meaningless total.
    const int flowFrom = block.flow ? block.first : block.first + 1;

    if (!source_.advanced) {
        const int n = static_cast<int>(c.months.size());
        std::vector<double> data(count * static_cast<size_t>(n));
        for (size_t i = 0; i < count; ++i) {
            const PlanRow& row = plan_->rows[first + i];
            for (int k = 0; k < n; ++k) {
                const auto m = static_cast<size_t>(c.months[static_cast<size_t>(k)].calendar);
                // Amounts are whole cents and the sheet shows units: 12345 with sign -1 becomes
                // -123.45. The buffer is filled row by row, n values to a row.
                data[i * static_cast<size_t>(n) + static_cast<size_t>(k)] =
                    static_cast<double>((*row.expected)[m] * row.sign) * 0.01;
            }
        }
        ok = sheet_.SetBlock(block.first, c.dataStart, block.count, n, data.data()) && ok;
        const std::string from = std::to_string(-(n + 1));
        // With 12 months from column 3 the months fill 3 to 14, the separator is 15 and the total
        // 16. C[-13] is then column 3 and C[-2] is column 14, so the sum stops before the
        // separator.
        formula(flowFrom, last, c.totalColumn, "=sum(R[0]C[" + from + "]:R[0]C[-2])");
        // The opening balance of the year is that of its first month, which the same offset
        // reaches.
        if (!block.flow) formula(block.first, block.first, c.totalColumn, "=R[0]C[" + from + "]");
        if (r != 0 && c.percentColumn != 0) {
            // A zero total income gives 0, not #DIV/0!; a negative one gives its percentage, as
            // the sheet does (the same guard as the Advanced layout).
            const std::string base = "R" + std::to_string(r) + "C[-1]";
            formula(block.first, last, c.percentColumn,
                    "=if(" + base + "<>0,R[0]C[-1]/" + base + "*100,)");
        }
    } else {
        // Starting with "=0" keeps the formula valid when no month has a column of that kind. The
        // columns are listed singly because those of the other kinds lie between them.
        std::string allActual = "=0", allExpected = "=0", firstActual, firstExpected;
        for (const auto& month : c.months) {
            // The number of columns written for this month, 1 to 3; months with none were left out
            // of the column plan.
            const int k = (month.actual != 0) + (month.expected != 0) + (month.variance != 0);
            std::vector<double> data(count * static_cast<size_t>(k));
            const auto m = static_cast<size_t>(month.calendar);
            for (size_t i = 0; i < count; ++i) {
                const PlanRow& row = plan_->rows[first + i];
                // Both figures are read even if only one column is written, because the variance
                // needs the two of them. The sign is applied before the difference is taken.
                const Money actual = (*row.actual)[m] * row.sign;
                const Money expected = (*row.expected)[m] * row.sign;
                // The values are packed in the order in which PlanColumns numbered them. With only
                // Expected and Variance written, k is 2 and row i fills places 2i and 2i + 1.
                size_t j = i * static_cast<size_t>(k);
                if (month.actual != 0) data[j++] = static_cast<double>(actual) * 0.01;
                if (month.expected != 0) data[j++] = static_cast<double>(expected) * 0.01;
                if (month.variance != 0) data[j++] = static_cast<double>(actual - expected) * 0.01;
            }
            ok = sheet_.SetBlock(block.first, month.First(), block.count, k, data.data()) && ok;
            // Each row adds its own cell of every month's column.
            if (month.actual != 0) {
                // The row is relative and the column fixed: "+R[0]C7" means column 7 of the row
                // the formula stands in, so one text serves all rows of the block.
                const std::string ref = "+R[0]C" + std::to_string(month.actual);
                allActual += ref;
                // Kept from the first month that writes this kind; it becomes the year's opening
                // balance in the total column.
                if (firstActual.empty()) firstActual = "=0" + ref;
            }
            if (month.expected != 0) {
                const std::string ref = "+R[0]C" + std::to_string(month.expected);
                allExpected += ref;
                if (firstExpected.empty()) firstExpected = "=0" + ref;
            }
        }
        if (firstActual.empty()) firstActual = "=0";
        if (firstExpected.empty()) firstExpected = "=0";
        formula(flowFrom, last, c.total[0], allActual);
        formula(flowFrom, last, c.total[1], allExpected);
        if (!block.flow) {
            formula(block.first, block.first, c.total[0], firstActual);
            formula(block.first, block.first, c.total[1], firstExpected);
        }
        formula(block.first, last, c.total[2], "=R[0]C[-2]-R[0]C[-1]");
        if (r != 0) {
            // The row is fixed and the column relative: from the Actual percentage, C[-4] is the
            // Actual total, and from the Expected percentage it is the Expected total. The
            // variance is the difference of the two percentages.
            const std::string base = "R" + std::to_string(r) + "C[-4]";
            // Only a zero total income is left out, as the sheet does: a negative one (refunds
            // above sales) still gives percentages.
            const std::string percent = "=if(" + base + "<>0,R[0]C[-4]/" + base + "*100,)";
            formula(block.first, last, c.percent[0], percent);
            formula(block.first, last, c.percent[1], percent);
            formula(block.first, last, c.percent[2], "=R[0]C[-2]-R[0]C[-1]");
        }
    }
    // The return value only tells the outcome: WriteValues does not look at it, so the other
    // blocks are still written after a failure.
    if (ok) return 0;
    Report(kSetDataFailed);
    return 1;
}

// Puts one relative formula into all value columns of a row. The formulas passed in refer to their
// own column (C[0]), so the same text totals months, totals and percentages alike. In the Advanced
// layout the separators are not touched.
bool SheetBuilder::FillRow(int row, const std::string& formula, bool border, bool percentages) {
    const Columns& c = *columns_;
    bool ok = true;
    auto fill = [&](int first, int last) {
        const Range range = Range::Cells(row, first, row, last);
        ok = sheet_.SetFormula(range, formula) && ok;
        if (border) TopBorder(range);
    };
    if (source_.advanced) {
        for (const auto& month : c.months)
            fill(month.First(), month.Last());
        fill(c.total[0], c.total[2]);
        if (percentages) fill(c.percent[0], c.percent[2]);
    } else {
        // Ends at the percentage column only when this row has percentages and the column exists.
        const int last = percentages && c.percentColumn != 0 ? c.percentColumn : c.totalColumn;
        // One range covers the months, the separator and the totals, so the separator receives the
        // formula too and has to be emptied right after. The border is drawn in two parts to leave
        // the same gap.
        ok = sheet_.SetFormula(Range::Cells(row, c.dataStart, row, last), formula) && ok;
        ok = sheet_.ClearContents(Range::Cell(row, c.separator)) && ok;
        if (border) {
            TopBorder(Range::Cells(row, c.dataStart, row, c.separator - 1));
            TopBorder(Range::Cells(row, c.totalColumn, row, last));
        }
    }
    return ok;
}

int SheetBuilder::SumRow(int row, int rowsAbove, bool percentages) {
    // The range begins one row above the counted rows. For a total in row 14 with 3 rows above it
    // is R[-4] to R[-1], rows 10 to 13; the title's text in row 10 adds nothing to a sum.
    const std::string formula = "=sum(R[" + std::to_string(-(rowsAbove + 1)) + "]C[0]:R[-1]C[0])";
    if (FillRow(row, formula, true, percentages)) return 0;
    Report(kFormulaFailed);
    return 1;
}

void SheetBuilder::BalanceVariance(int row, int rowsAbove) {
    // Overwrites some of the cells SumRow has just filled, so it must run after it for the same
    // row.
    if (!source_.advanced) {
        // A month that does not count carries the balance unchanged: the closing balance is the
        // opening balance (the first row above), as in the calculation and on the sheet, and the
        // total column shows the last month's closing balance.
        const auto& year = *source_.year;
        const Columns& c = *columns_;
        bool carried = false;
        for (const auto& month : c.months) {
            if (Sheet::Counts(year.display, Sheet::kExpected, month.calendar)) continue;
            carried = true;
            const std::string formula = "=R[" + std::to_string(-rowsAbove) + "]C[0]";
            if (!sheet_.SetFormula(Range::Cell(row, month.expected), formula))
                Report(kFormulaFailed);
        }
        // The sum in the total column would add the movements of months that do not count, so it
        // is replaced as soon as one month is carried over.
        if (carried && !c.months.empty() && c.totalColumn != 0 &&
            !sheet_.SetFormula(Range::Cell(row, c.totalColumn),
                               "=R[0]C" + std::to_string(c.months.back().expected)))
            Report(kFormulaFailed);
        return;
    }
    // In a month whose Actual or Expected column is left out, that kind does not count: the
    // balance keeps its opening figure of that kind, as the calculation and the sheet carry it,
    // instead of adding the month's movements through the variance column. The opening balance
    // is the first row above.
    const std::string open = "R[" + std::to_string(-rowsAbove) + "]";
    for (const auto& month : columns_->months) {
        // Nothing to correct where the variance is not written, or where both kinds are there and
        // the plain column sum holds.
        if (month.variance == 0 || (month.actual != 0 && month.expected != 0)) continue;
        // Example: the month opens with Actual 100 and Expected 120, a variance of -20. If only
        // Expected is written and closes at 150, the result is -20 - (150 - 120) = -50, which is
        // the unchanged 100 less 150. In both mixed cases the one kind written stands directly
        // left of the variance, hence C[-1].
        std::string formula;
        if (month.actual == 0 && month.expected == 0) {
            formula = "=" + open + "C[0]";  // the opening balance's variance
        } else if (month.actual == 0) {
            // opening variance less the expected movement
            formula = "=" + open + "C[0]-(R[0]C[-1]-" + open + "C[-1])";
        } else {
            // opening variance plus the actual movement
            formula = "=" + open + "C[0]+(R[0]C[-1]-" + open + "C[-1])";
        }
        if (!sheet_.SetFormula(Range::Cell(row, month.variance), formula)) Report(kFormulaFailed);
    }
    // The total column shows the closing balance of the year's last month, as the sheet does; the
    // sum of the rows above gives the same wherever the block's months follow on from each other,
    // which an aggregate's need not (a company may count a month its aggregate counts otherwise).
    const Columns& c = *columns_;
    if (c.months.empty() || c.total[0] == 0) return;
    const auto& last = c.months.back();
    // The totals are replaced only when the last written month is the last of the year and has
    // both columns. Otherwise the sums from SumRow stay.
    if (last.calendar != source_.year->CalendarMonth(source_.year->months - 1) ||
        last.actual == 0 || last.expected == 0)
        return;
    bool ok =
        sheet_.SetFormula(Range::Cell(row, c.total[0]), "=R[0]C" + std::to_string(last.actual));
    ok =
        sheet_.SetFormula(Range::Cell(row, c.total[1]), "=R[0]C" + std::to_string(last.expected)) &&
        ok;
    ok = sheet_.SetFormula(Range::Cell(row, c.total[2]), "=R[0]C[-2]-R[0]C[-1]") && ok;
    if (!ok) Report(kFormulaFailed);
}

int SheetBuilder::CombineRow(int row, const std::vector<int>& entries, bool percentages,
                             bool border) {
    // In row 30 the entries 12 and -25 give "=+R[-18]C[0]-R[-5]C[0]". The offsets are relative to
    // the total's own row.
    std::string formula = "=";
    for (int entry : entries) {
        formula += entry > 0 ? "+R[" + std::to_string(entry - row) + "]C[0]"
                             : "-R[" + std::to_string(-entry - row) + "]C[0]";
    }
    // Without sources the text would be a bare "=", which is no formula; the row shows 0 instead.
    if (entries.empty()) formula = "=0";
    if (FillRow(row, formula, border, percentages)) return 0;
    Report(kFormulaFailed);
    return 1;
}

void SheetBuilder::WriteValues() {
    for (size_t b = 0; b < plan_->blocks.size(); ++b)
        SetData(static_cast<int>(b));
    // A row's own percentage setting counts only when there is a row to measure against; otherwise
    // the percentage cells of the totals stay empty, like those of the lines.
    const bool percentages = plan_->percentRow != 0;
    for (size_t i = 0; i < plan_->rows.size(); ++i) {
        const PlanRow& row = plan_->rows[i];
        const int r = plan_->RowOf(i);
        if (row.kind == RowKind::Sum) {
            SumRow(r, row.rowsAbove, row.percentages && percentages);
            // Closing balances are written twice on purpose: first as a plain sum, then corrected
            // where a month or kind does not count.
            if (row.balance) BalanceVariance(r, row.rowsAbove);
        } else if (row.kind == RowKind::Combine) {
            CombineRow(r, row.entries, row.percentages && percentages, row.border);
        }
    }
}

namespace {

// Cents as a decimal number for a formula ("-1234.56").
std::string Decimal(Money cents) {
    // The magnitude is formed in unsigned arithmetic, because negating the smallest signed value
    // would overflow.
    const unsigned long long magnitude = cents < 0 ? 0ULL - static_cast<unsigned long long>(cents)
                                                   : static_cast<unsigned long long>(cents);
    std::ostringstream text;
    // The sign is written apart from the digits: -5 cents has no whole units, and the minus would
    // be lost in the division. It gives "-0.05", the zero coming from the fill to two digits.
    text << (cents < 0 ? "-" : "") << magnitude / 100 << "." << std::setw(2) << std::setfill('0')
         << magnitude % 100;
    return text.str();
}

}  // namespace

// Frames each month's Expected and Actual closing bank balance while it is beyond the overdraft
// limit of its column: a live rule over the cells, so that a change in the spreadsheet moves the
// frame. The balances are sums of amounts in whole cents, so a half cent below the limit tells a
// breach from a balance exactly at the limit whatever the rounding of the sums.
void SheetBuilder::MarkOverdraftBreaches() {
    const Plan& plan = *plan_;
    // Without the closing balance on the sheet there is no cell to mark.
    if (plan.bankClosingRow == 0) return;
    const auto& year = *source_.year;
    const auto* bank = year.FindItemAs<Item::CBank>(Item::BankAC, 0);
    if (bank == nullptr) return;
    Calc::OverdraftLimits limits;
    limits.expected = bank->expectedOverdraftLimit;
    limits.actual = bank->actualOverdraftLimit;
    // An aggregate's "O/D Limit" row shows its own empty limits; its companies' limits, weighted
    // as its balances are, are what its balance is measured against.
    const bool aggregate = !source_.realCompany;
    if (aggregate) {
        const auto& view = *source_.view;
        // -2 stands for not found, since -1 is a valid index: that of the combined scenario and of
        // the consolidated company.
        int scenario = -2;
        for (int s = -1; s < view.GetScenarioCount() && scenario == -2; ++s) {
            // Compares addresses, not names, so two scenarios with the same name are not confused.
            if (view.FindScenario(s) == source_.scenario) scenario = s;
        }
        int company = -2;
        for (int c = -1; scenario != -2 && c < source_.scenario->GetCompanyCount() && company == -2;
             ++c) {
            if (source_.scenario->FindCompany(c) == source_.company) company = c;
        }
        const int y = source_.company->IndexOfYear(year);
        // If the place of the sheet's company cannot be determined, the sheet goes without the
        // marks rather than being measured against wrong limits.
        if (scenario == -2 || company == -2 || y < 0) return;
        limits = Calc::LimitsOf(view, scenario, company, y);
    }
    const int closing = plan.bankClosingRow;
    // The distance from the closing row to the limit row, for example 2 when they are rows 50 and
    // 52. It means nothing when the limit row is 0, and is not used then.
    const std::string limitOffset = std::to_string(plan.bankLimitRow - closing);
    auto mark = [&](int column, Money limit) {
        if (column == 0) return;
        // Without its row on the sheet (the bank hides it, or an aggregate's row) the month's
        // limit is a number.
        const std::string threshold =
            plan.bankLimitRow != 0 && !aggregate ? "-R[" + limitOffset + "]C[0]" : Decimal(-limit);
        // For a limit of 1000.00 the rule asks whether the cell is below -1000.005: a balance of
        // -1000.00 is not marked, one of -1000.01 is. With the limit row on a real company's
        // sheet, a changed limit moves the mark as well.
        if (!sheet_.AddConditionalFormat(Range::Cell(closing, column),
                                         "=R[0]C[0]<" + threshold + "-0.005", kBreachFrame))
            Report(kFormatCellFailed);
    };
    for (const auto& month : columns_->months) {
        const auto m = static_cast<size_t>(month.calendar);
        mark(month.actual, limits.actual[m]);
        mark(month.expected, limits.expected[m]);
    }
}

void SheetBuilder::WriteValueHeadings() {
    // Fills row 6 with the year, row 7 with the months and groups and, in the Advanced layout, row
    // 8 with the kinds. Row 7 is the last heading row of the Standard layout.
    const Columns& c = *columns_;
    const auto& year = *source_.year;
    StylePatch centre;
    centre.hAlign = HAlign::Center;
    // The year over all value columns.
    if (!sheet_.MergeCells(6, c.dataStart, 6, c.last)) Report(kFormatCellFailed);
    sheet_.SetNumber(6, c.dataStart, year.year);
    // The plain format keeps the year from being shown with a thousands separator like the amounts
    // around it.
    StylePatch yearStyle = centre;
    yearStyle.numberFormat = "0";
    if (!sheet_.ApplyStyle(Range::Cells(6, c.dataStart, 6, c.last), yearStyle))
        Report(kFormatCellFailed);
    HeaderStyle(Range::Rows(6, 6));

    // Merges only when there is more than one column to span; the text goes into the first cell,
    // the one a merged range shows.
    auto heading = [&](int row, int first, int last, const char* text) {
        if (first < last && !sheet_.MergeCells(row, first, row, last)) Report(kFormatCellFailed);
        sheet_.SetText(row, first, text);
        sheet_.ApplyStyle(Range::Cells(row, first, row, last), centre);
    };
    if (source_.advanced) {
        // Skips a kind whose column is 0, which happens for months with left-out columns.
        auto kinds = [&](int actual, int expected, int variance) {
            if (actual != 0) heading(8, actual, actual, "Actual");
            if (expected != 0) heading(8, expected, expected, "Expected");
            if (variance != 0) heading(8, variance, variance, "Variance");
        };
        for (const auto& month : c.months) {
            heading(7, month.First(), month.Last(),
                    kMonthAbbreviations[static_cast<size_t>(month.calendar)].data());
            kinds(month.actual, month.expected, month.variance);
        }
        heading(7, c.total[0], c.total[2], "Total");
        kinds(c.total[0], c.total[1], c.total[2]);
        heading(7, c.percent[0], c.percent[2], "Percentage");
        kinds(c.percent[0], c.percent[1], c.percent[2]);
    } else {
        for (const auto& month : c.months)
            heading(7, month.expected, month.expected,
                    kMonthAbbreviations[static_cast<size_t>(month.calendar)].data());
        heading(7, c.totalColumn, c.totalColumn, "Total");
        if (c.percentColumn != 0) heading(7, c.percentColumn, c.percentColumn, "%");
    }
    StylePatch red;
    red.fontColor = kHeadingColour;
    if (!sheet_.ApplyStyle(Range::Rows(7, source_.advanced ? 8 : 7), red))
        Report(kTextColourFailed);
}

void SheetBuilder::FormatValueColumns() {
    // The order matters: whole columns are filled first and the upper rows cleared after that, and
    // columns are fitted before any is hidden, as both set the width.
    const Columns& c = *columns_;
    const auto& display = source_.year->display;
    const bool adv = source_.advanced;
    if (adv) {
        for (const auto& month : c.months) {
            if (month.actual != 0) ColumnFill(month.actual, kActualFill);
            if (month.expected != 0) ColumnFill(month.expected, kExpectedFill);
            if (month.variance != 0) ColumnFill(month.variance, kVarianceFill);
        }
        for (const int* group : {c.total, c.percent}) {
            ColumnFill(group[0], kActualFill);
            ColumnFill(group[1], kExpectedFill);
            ColumnFill(group[2], kVarianceFill);
        }
        StylePatch noFill;
        // An empty inner value removes the fill, whereas a patch that leaves the field alone would
        // keep it. Only row 8 of the heading rows keeps the column colours.
        noFill.fill = std::optional<ExcelExport::Rgb>();
        if (!sheet_.ApplyStyle(Range::Rows(1, 7), noFill)) Report(kFillFailed);
    }
    sheet_.AutoFitColumns(c.dataStart, c.last);
    if (adv) {
        for (const auto& month : c.months) {
            // False only for a month written because hidden columns are included; its separator is
            // then closed too, so no narrow strips are left.
            const bool any = month.actualShown || month.expectedShown || month.varianceShown;
            if (month.actual != 0 && !month.actualShown) HideColumn(month.actual);
            if (month.expected != 0 && !month.expectedShown) HideColumn(month.expected);
            if (month.variance != 0 && !month.varianceShown) HideColumn(month.variance);
            SeparatorColumn(month.separator, any ? 1.0 : 0.0);
        }
        const bool totals[3] = {display.actualTotal, display.expectedTotal, display.varianceTotal};
        const bool percents[3] = {display.actualPercentage, display.expectedPercentage,
                                  display.variancePercentage};
        for (int k = 0; k < 3; ++k) {
            if (!totals[k]) HideColumn(c.total[k]);
            if (!percents[k]) HideColumn(c.percent[k]);
        }
        // The separator between totals and percentages disappears together with the last shown
        // total.
        SeparatorColumn(c.totalSeparator, totals[0] || totals[1] || totals[2] ? 1.0 : 0.0);
        SeparatorColumn(c.last + 1, 1.0);
    } else {
        SeparatorColumn(c.separator, 1.0);
    }
}

int SheetBuilder::LoadData(int dataStart) {
    // The caller has to hand back what LoadHeadings returned. Any other value, its -1 for a
    // failure included, is refused before a figure is written.
    if (dataStart != columns_->dataStart) {
        Report(kDataFailed);
        return -1;
    }
    const Columns& c = *columns_;
    const auto& display = source_.year->display;
    const bool adv = source_.advanced;
    // The Advanced layout takes brackets and cents from the year's own display settings, the
    // Standard layout from the forecast as a whole.
    const bool brackets = adv ? display.brackets : source_.root->GetBrackets() != 0;
    const bool cents = adv ? display.cents : source_.root->GetCents() != 0;
    // Number formats of whole columns first, so that the year cell keeps its own format.
    StylePatch numbers;
    numbers.numberFormat = ValueNumberFormat(brackets, cents);
    if (!sheet_.ApplyStyle(Range::Columns(c.dataStart, c.last), numbers)) Report(kFormatCellFailed);
    // Figures and headings come before the column formats, so the fitting sees the finished
    // contents. Failures in these steps are only reported: the result is still 0, and the sheet is
    // kept with its messages.
    WriteValues();
    MarkOverdraftBreaches();
    WriteValueHeadings();
    FormatValueColumns();
    return 0;
}

}  // namespace ExcelExport
