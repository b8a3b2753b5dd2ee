/*
 * Turns one line or a whole year's sheet into a grid of text cells, and writes pasted figures back
 * into consecutive months of a line. A copy finds the year and item from an address, resolves the
 * line or evaluates the sheet's plan, and fills a CopiedTable, which then renders itself as
 * tab-separated text or HTML. A paste runs the other way: LineOfSelection picks the line,
 * PasteStart the cell, and PasteFigures measures the room, reads the text and makes one WriteCell
 * per figure. Both directions use the line's shown sign, so a line displayed negated is negated
 * again when stored.
 */
#include "document/ClipboardEdits.h"

#include <cstdio>
#include <functional>

#include "document/Document.h"
#include "document/NumberText.h"
#include "document/PastedText.h"
#include "model/Company.h"
#include "model/PERT.h"
#include "sheet/LineMap.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

namespace Doc {

namespace {

using Database::CPERT;
using Database::Edition;
using Database::EntityAddress;
using Database::Money;

constexpr int kNo = EntityAddress::NoIndex;

// Works in one pass over the source text, so the ampersand of an entity just written is not
// escaped a second time. Other bytes pass through unchanged, which keeps multi-byte UTF-8
// characters whole.
void AppendEscaped(std::string& out, std::string_view text) {
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
}

// A text cell of the tab-separated text: a tab or a line end inside would split it.
std::string TextCell(const std::string& text) {
    std::string cell = text;
    // Each separator becomes one space, so the cell keeps its length; a carriage return followed
    // by a line feed leaves two spaces.
    for (char& c : cell) {
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    }
    return cell;
}

// The position counts months from the start of the year, not from January; DateOf turns it into
// the calendar month and year, so a year that crosses December changes its two digits part way.
std::string MonthHeading(const Database::CCompany& company, int year, int position) {
    const auto date = company.DateOf(year, position);
    char heading[16];
    // Adding 100 before the second remainder keeps the two digits non-negative: 2005 gives "05",
    // and a year of -1 would give "99" rather than a minus sign.
    std::snprintf(heading, sizeof heading, "%s %02d",
                  Database::kMonthAbbreviations[static_cast<size_t>(date.month % 12)].data(),
                  ((date.year % 100) + 100) % 100);
    return heading;
}

// The Advanced edition keeps the cents switch on each year's display; the other editions share one
// switch on the root. Reading the wrong one would copy amounts in a format the sheet does not
// show.
bool WithCents(const CPERT& root, Edition edition, const Database::CYear& year) {
    return edition == Edition::Advanced ? year.display.cents : root.GetCents() != 0;
}

// Marks the cell numeric, which is what makes Html align it to the right.
CopiedTable::Cell Amount(Money cents, bool withCents) {
    return {CopiedAmount(cents, withCents), true};
}

// Asks only whether the item has this sub-row on the edition's sheet; the resolved source is
// dropped.
bool Resolves(const Item::CBaseItem& row, int type, int sub, Edition edition) {
    Sheet::LineSource source;
    return Sheet::ResolveLine(row, type, static_cast<Sheet::SubRow>(sub), edition,
                              Sheet::Form::Sheet, source);
}

}  // namespace

// Every lookup that fails falls back to 1, so an address without a year, item or line leaves
// figures as they are. The line's own subRow decides which line of the item is meant, since lines
// of one item can differ in sign.
int ShownSign(const CPERT& root, const SheetCell& cell) {
    const EntityAddress& a = cell.line;
    const auto* year = root.FindYear(a.view, a.scenario, a.company, a.year);
    const auto* row = year != nullptr ? year->FindItem(a.type, a.item) : nullptr;
    const Sheet::LineSpec* line =
        row != nullptr ? Sheet::FindLine(*row, a.type, cell.subRow) : nullptr;
    return line != nullptr ? line->sign : 1;
}

std::string CopiedTable::Text() const {
    std::string out;
    // The heading row is skipped only when there is one and textHeadings is off; a table without
    // headings starts at row 0 whatever textHeadings says.
    for (size_t r = headings && !textHeadings ? 1 : 0; r < rows.size(); ++r) {
        const size_t first = textLabels ? 0 : 1;
        for (size_t c = first; c < rows[r].size(); ++c) {
            // The separator is tied to the first column written, not to column 0; otherwise a
            // table without labels would start each line with a tab and shift its figures by one
            // month on a paste.
            if (c > first) out += '\t';
            out += TextCell(rows[r][c].text);
        }
        out += '\n';
    }
    return out;
}

// Drops the headings but keeps column 0 regardless of textLabels, because CopiedFiguresOf finds
// its row by that label.
std::string CopiedTable::LabelledText() const {
    std::string out;
    for (size_t r = headings ? 1 : 0; r < rows.size(); ++r) {
        for (size_t c = 0; c < rows[r].size(); ++c) {
            if (c > 0) out += '\t';
            out += TextCell(rows[r][c].text);
        }
        out += '\n';
    }
    return out;
}

std::optional<std::string> CopiedFiguresOf(std::string_view labelled, bool actual) {
    // The tab is part of the label, so a caption that merely begins with the same word does not
    // match.
    const std::string_view label = actual ? "Actual\t" : "Expected\t";
    size_t start = 0;
    while (start < labelled.size()) {
        size_t end = labelled.find('\n', start);
        // The last line may lack its line end; it then runs to the end of the text, and start
        // moves past the size and ends the loop.
        if (end == std::string_view::npos) end = labelled.size();
        const std::string_view line = labelled.substr(start, end - start);
        // The first matching line wins and loses its label: from
        // "Actual\t5.00\nExpected\t10.00\t20.00\n" the Expected figures are "10.00\t20.00". A copy
        // from the Standard or Basic sheet has the line's caption as its label, so it usually
        // yields none.
        if (line.substr(0, label.size()) == label) return std::string(line.substr(label.size()));
        start = end + 1;
    }
    return std::nullopt;
}

// Unlike Text, this writes every row and column, whatever textHeadings and textLabels say. Cell
// text goes through AppendEscaped, so a name holding markup characters stays text.
std::string CopiedTable::Html() const {
    std::string out = "<html><head><meta charset=\"utf-8\"></head><body><table>\n";
    for (size_t r = 0; r < rows.size(); ++r) {
        const bool heading = headings && r == 0;
        out += "<tr>";
        // A blank row keeps its place in the grid.
        if (rows[r].empty()) out += "<td></td>";
        for (const Cell& cell : rows[r]) {
            out += heading ? "<th>" : cell.numeric ? "<td align=\"right\">" : "<td>";
            AppendEscaped(out, cell.text);
            out += heading ? "</th>" : "</td>";
        }
        out += "</tr>\n";
    }
    out += "</table></body></html>\n";
    return out;
}

std::string CopiedAmount(Money cents, bool withCents) {
    if (withCents) {
        const bool negative = cents < 0;
        // The lowest 64-bit value has no positive counterpart, so one is added before negating and
        // again after the conversion to unsigned: -123456 goes through 123455 to 123456 and prints
        // as "-1234.56".
        const auto magnitude = negative ? static_cast<std::uint64_t>(-(cents + 1)) + 1
                                        : static_cast<std::uint64_t>(cents);
        char buffer[40];
        std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "",
                      static_cast<unsigned long long>(magnitude / 100),
                      static_cast<unsigned long long>(magnitude % 100));
        return buffer;
    }
    // Zero is settled before FormatAmount, whose text for it may differ from the plain "0" a
    // spreadsheet needs.
    if (cents == 0) return "0";
    std::string text = Database::FormatAmount(cents, false, false);
    std::string plain;
    // Only the thousands separators go: "1,234,567" becomes "1234567".
    for (const char c : text) {
        if (c != ',') plain += c;
    }
    // A negative amount of a few cents may read "-0" once its cents are dropped; it is given as
    // plain zero.
    return plain == "-0" ? "0" : plain;
}

// Tries the sub-row asked for first and searches the line table only for an item selected as a
// whole. The returned address is built afresh from the selection's indexes, and the sub-row
// travels beside it.
std::optional<SelectedLine> LineOfSelection(const CPERT& root, Edition edition,
                                            const EntityAddress& selection, int subRow) {
    const EntityAddress& a = selection;
    // Only item types from Income to Loan have lines to copy; negative indexes stand for a
    // selection that stops above an item or year.
    if (a.type < Item::Income || a.type > Item::Loan || a.item < 0 || a.year < 0)
        return std::nullopt;
    const auto* year = root.FindYear(a.view, a.scenario, a.company, a.year);
    const auto* row = year != nullptr ? year->FindItem(a.type, a.item) : nullptr;
    if (row == nullptr) return std::nullopt;
    const EntityAddress line(a.view, a.scenario, a.company, a.year, a.type, a.item);
    if (Resolves(*row, a.type, subRow, edition)) return SelectedLine{line, subRow};
    // A specific sub-row that does not resolve gives none instead of falling back, so a paste
    // cannot land on a line other than the one selected.
    if (subRow != Sheet::kItemRow) return std::nullopt;
    // The bank, an investment or a loan as a whole: its first line of entered figures.
    const auto owner = Sheet::LineOwnerOf(*row, a.type);
    if (!owner) return std::nullopt;
    for (const Sheet::LineSpec& spec : Sheet::LineTable()) {
        // Skips lines of other owners, lines not on the sheet, opening balances and lines without
        // stored expected figures. The order of the table decides among the rest, so reordering it
        // can change the line a whole item copies from.
        if (spec.owner != *owner || !spec.OnSheet() || spec.IsOpening() || !spec.storedExpected)
            continue;
        if (Resolves(*row, a.type, spec.sub, edition)) return SelectedLine{line, spec.sub};
    }
    return std::nullopt;
}

// Builds up to three rows: headings, Actual when shown, then Expected. Lookup failures at any
// level give none, as does a sub-row absent from the edition's sheet.
std::optional<CopiedTable> CopyLine(const CPERT& root, Edition edition, const SelectedLine& line) {
    const EntityAddress& a = line.line;
    const auto* company = root.FindCompany(a.view, a.scenario, a.company);
    const auto* year = company != nullptr ? company->FindYear(a.year) : nullptr;
    const auto* row = year != nullptr ? year->FindItem(a.type, a.item) : nullptr;
    if (row == nullptr) return std::nullopt;
    Sheet::LineSource source;
    if (!Sheet::ResolveLine(*row, a.type, static_cast<Sheet::SubRow>(line.subRow), edition,
                            Sheet::Form::Sheet, source))
        return std::nullopt;
    const bool advanced = edition == Edition::Advanced;
    const bool cents = WithCents(root, edition, *year);
    const auto& display = year->display;
    CopiedTable table;
    table.headings = true;
    table.textHeadings = false;
    table.textLabels = false;
    // On the Advanced sheet the caption heads the label column, because the rows below are named
    // by kind; elsewhere the corner stays empty and the single figure row carries the caption.
    std::vector<CopiedTable::Cell> heading{{advanced ? source.caption : std::string(), false}};
    for (int k = 0; k < year->months; ++k)
        heading.push_back({MonthHeading(*company, a.year, k), false});
    table.rows.push_back(std::move(heading));
    bool actualShown = false;
    // One month with its Actual column shown is enough for the whole Actual row; with none shown,
    // or no actual figures on the line, the row is left out.
    if (advanced && source.actual != nullptr) {
        for (int k = 0; k < year->months; ++k)
            actualShown =
                actualShown || display.actualShown[static_cast<size_t>(year->CalendarMonth(k))];
    }
    const auto figures = [&](const Item::Months<Money>* months, bool actual,
                             const std::string& label) {
        std::vector<CopiedTable::Cell> cells{{label, false}};
        for (int k = 0; k < year->months; ++k) {
            // k counts fiscal months while figures and switches are stored by calendar month. In a
            // twelve-month year starting in April, k = 0 reads April and k = 11 reads March.
            const auto m = static_cast<size_t>(year->CalendarMonth(k));
            // A hidden month still takes a cell, so that the months after it keep their columns
            // and a paste puts them back in place.
            if (actual && !display.actualShown[m]) {
                cells.push_back({"", false});
            } else {
                // A line without stored months copies as zeros. The sign turns figures into what
                // the sheet shows: 5000 stored with sign -1 copies as "-50.00" with cents.
                cells.push_back(Amount(months != nullptr ? source.sign * (*months)[m] : 0, cents));
            }
        }
        return cells;
    };
    if (actualShown) table.rows.push_back(figures(source.actual, true, "Actual"));
    table.rows.push_back(figures(source.expected, false, advanced ? "Expected" : source.caption));
    return table;
}

// Works in three steps: plan and evaluate the sheet, describe the columns as a heading plus a
// function that reads a value, then walk the plan's rows through those columns. A new column needs
// only an entry in the list, as heading and cells both come from it.
std::optional<CopiedTable> CopySheet(const CPERT& root, Edition edition,
                                     const EntityAddress& position) {
    const EntityAddress& p = position;
    if (p.year < 0) return std::nullopt;
    const auto* company = root.FindCompany(p.view, p.scenario, p.company);
    const auto* year = company != nullptr ? company->FindYear(p.year) : nullptr;
    if (year == nullptr) return std::nullopt;
    Sheet::Options options;
    options.edition = edition;
    options.taxMode = root.GetTaxMode(p.view);
    const Sheet::Plan plan = Sheet::BuildPlan(*company, *year, options);
    const auto values = Sheet::Evaluate(plan);
    const bool advanced = edition == Edition::Advanced;
    const bool cents = WithCents(root, edition, *year);
    const auto& display = year->display;

    // A column: its heading, and what a row's values put in it (nothing: an empty cell).
    struct Column {
        std::string heading;
        std::function<std::optional<Money>(const Sheet::RowValues&)> value;
    };
    std::vector<Column> columns;
    const auto total = [](int kind) {
        // The kind is captured by value because the returned function outlives this call. A row
        // without a total of that kind gives an empty cell, not a zero.
        return [kind](const Sheet::RowValues& v) -> std::optional<Money> {
            if (!v.hasTotal[kind]) return std::nullopt;
            return v.totals[kind];
        };
    };
    const auto percentage = [](int kind) {
        return [kind](const Sheet::RowValues& v) -> std::optional<Money> {
            if (!v.hasPercent[kind]) return std::nullopt;
            return v.percents[kind];
        };
    };
    if (advanced) {
        const char* kinds[3] = {"Act", "Exp", "Var"};
        for (int k = 0; k < year->months; ++k) {
            const auto m = static_cast<size_t>(year->CalendarMonth(k));
            // The order Act, Exp, Var must match the kinds that index months, totals and percents
            // in the row values; the kinds array and the switch arrays below follow the same
            // order.
            const bool shown[3] = {display.actualShown[m], display.expectedShown[m],
                                   display.varianceShown[m]};
            for (int kind = 0; kind < 3; ++kind) {
                if (!shown[kind]) continue;
                columns.push_back({MonthHeading(*company, p.year, k) + " " + kinds[kind],
                                   [kind, m](const Sheet::RowValues& v) -> std::optional<Money> {
                                       return v.months[static_cast<size_t>(kind)][m];
                                   }});
            }
        }
        const bool totals[3] = {display.actualTotal, display.expectedTotal, display.varianceTotal};
        const bool percents[3] = {display.actualPercentage, display.expectedPercentage,
                                  display.variancePercentage};
        for (int kind = 0; kind < 3; ++kind) {
            if (totals[kind]) columns.push_back({std::string("Total ") + kinds[kind], total(kind)});
        }
        for (int kind = 0; kind < 3; ++kind) {
            if (percents[kind])
                columns.push_back({std::string("% ") + kinds[kind], percentage(kind)});
        }
    } else {
        for (size_t m = 0; m < 12; ++m) {
            // All twelve columns are present even for a short year, in calendar order rather than
            // fiscal order; a month outside the year gives empty cells.
            const bool inYear = year->ContainsMonth(static_cast<int>(m));
            columns.push_back({std::string(Database::kMonthAbbreviations[m]),
                               [inYear, m](const Sheet::RowValues& v) -> std::optional<Money> {
                                   if (!inYear) return std::nullopt;
                                   return v.months[Sheet::kExpected][m];
                               }});
        }
        columns.push_back({"Total", total(Sheet::kExpected)});
        if (root.GetPercentageColumn() != 0) columns.push_back({"%", percentage(Sheet::kExpected)});
    }

    // The tax columns between the description and the months, as the sheet draws them: the
    // Advanced sheet one per tax item (headed by its name) with the code of the row's rate for
    // that tax; the Standard and Basic sheet one for the company's first tax setup with the codes
    // of the row's rates. Only an item's own line shows codes.
    struct TaxColumn {
        std::string heading;
        std::function<std::string(const Item::CItem&)> codes;
    };
    std::vector<TaxColumn> taxColumns;
    if (advanced) {
        for (int t = 0; t < year->GetItemCount(Item::Tax); ++t) {
            const auto* tax = year->FindItem(Item::Tax, t);
            taxColumns.push_back({tax != nullptr ? tax->GetName() : std::string(),
                                  [company, t](const Item::CItem& item) -> std::string {
                                      // An item may have fewer tax slots than the year has taxes;
                                      // the bound check then gives an empty code instead of
                                      // reading past the end.
                                      const auto slot = static_cast<size_t>(t);
                                      const auto* rate =
                                          slot < item.taxSlots.size()
                                              ? company->GetTaxRate(t, item.taxSlots[slot])
                                              : nullptr;
                                      return rate != nullptr ? rate->code : std::string();
                                  }});
        }
    } else if (company->GetTaxSetupCount() > 0) {
        taxColumns.push_back({company->taxSetups.At(0).Name(), [company](const Item::CItem& item) {
                                  return Sheet::TaxCodes(*company, item);
                              }});
    }

    CopiedTable table;
    table.headings = true;
    std::vector<CopiedTable::Cell> heading{{"Description", false}};
    for (const TaxColumn& column : taxColumns)
        heading.push_back({column.heading, false});
    for (const Column& column : columns)
        heading.push_back({column.heading, false});
    table.rows.push_back(std::move(heading));
    // A blank row is an empty vector, distinct from a row with one empty cell: Html gives it a
    // placeholder cell, Text a bare line end, and the trimming at the end recognizes it by its
    // emptiness.
    const auto blank = [&table] { table.rows.push_back({}); };
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const Sheet::Row& row = plan.rows[i];
        if (!row.Shown()) continue;
        if (row.spaceBefore) blank();
        std::vector<CopiedTable::Cell> cells{{plan.Text(row), false}};
        // Headings and notes end after their description, so rows of the table can differ in
        // length.
        if (row.kind != Sheet::RowKind::Heading && row.kind != Sheet::RowKind::Note) {
            const Item::CItem* item = nullptr;
            if (row.role == Sheet::Role::ItemLine && row.type >= 0)
                item = Item::As<Item::CItem>(year->FindItem(row.type, row.item));
            for (const TaxColumn& column : taxColumns)
                cells.push_back({item != nullptr ? column.codes(*item) : std::string(), false});
            for (const Column& column : columns) {
                // values runs parallel to plan.rows and is indexed by i, so hidden rows must be
                // skipped without renumbering. Percentages go through Amount too and follow the
                // same cents switch.
                const auto value = column.value(values[i]);
                cells.push_back(value ? Amount(*value, cents) : CopiedTable::Cell{});
            }
        }
        table.rows.push_back(std::move(cells));
        if (row.spaceAfter) blank();
    }
    // A blank row after the last one holds nothing.
    while (!table.rows.empty() && table.rows.back().empty())
        table.rows.pop_back();
    return table;
}

std::optional<SheetCell> PasteStart(const CPERT& root, Edition edition, const SelectedLine& line,
                                    bool actual, int position) {
    if (actual && edition != Edition::Advanced) return std::nullopt;
    // Columns 0 to 11 are the Actual months and 12 to 23 the Expected ones: position 3 is column 3
    // for Actual and 15 for Expected.
    SheetCell cell{line.line, line.subRow, position + (actual ? 0 : 12)};
    if (!CellEditable(root, edition, cell)) return std::nullopt;
    return cell;
}

int PasteFigures::Room(const CPERT& root, Edition edition, const SheetCell& start) {
    int room = 0;
    SheetCell cell = start;
    // Ends at position 12, so Expected cannot run past its last column nor Actual spill into
    // Expected. A start at position 9 has room for three months at most.
    for (int k = start.Position(); k < 12; ++k) {
        cell.column = k + (start.IsActual() ? 0 : 12);
        if (!CellEditable(root, edition, cell)) break;
        ++room;
    }
    return room;
}

PasteFigures::PasteFigures(Document& document, const SheetCell& start, std::string text)
    : start_(start), text_(std::move(text)), name_("Paste") {
    // The line name is read only for an editable cell; otherwise the edit keeps the name "Paste"
    // and Apply refuses it.
    if (!CellEditable(document.Root(), document.GetEdition(), start_)) return;
    const CellEditState state(document, start_);
    name_ = "Paste into '" + state.LineName() + "'";
}

EditResult PasteFigures::Apply(Document& document) const {
    EditResult result;
    const CPERT& root = document.Root();
    const Edition edition = document.GetEdition();
    const int room = Room(root, edition, start_);
    if (room == 0) {
        result.ok = false;
        result.messages.push_back(FailureMessage());
        return result;
    }
    // The whole text is read and checked before the first write, so a cell that is not a number
    // leaves the document untouched.
    const PastedFigures pasted = ReadPastedFigures(text_, static_cast<size_t>(room));
    if (pasted.refusal) {
        result.ok = false;
        result.messages.push_back(*pasted.refusal);
        return result;
    }
    // The clipboard holds figures as the sheet shows them: a line shown negated stores them
    // negated back, so that a line copied and pasted into itself keeps its figures.
    const int sign = ShownSign(root, start_);
    for (size_t i = 0; i < pasted.figures.size(); ++i) {
        // An empty cell is skipped but still counts in i: "10\t\t30" writes the first and third
        // months and keeps the second.
        if (!pasted.figures[i]) continue;
        SheetCell cell = start_;
        cell.column += static_cast<int>(i);
        // Multiplying by the sign undoes the copy, as 1 and -1 are their own inverses: "-50.00" on
        // a line of sign -1 is stored as 50.00.
        const WriteCell write(root, edition, cell, 0, FormatHundredths(sign * *pasted.figures[i]),
                              CellScope::Month);
        const EditResult written = write.Apply(document);
        if (!written.ok) return written;
        result.changed = result.changed || written.changed;
    }
    return result;
}

std::optional<std::vector<YearPosition>> PasteFigures::Scope(const Document& document) const {
    // The start cell stands for the whole paste, since the other cells differ from it only in
    // their month; no text is needed to ask for the scope.
    return WriteCell(document.Root(), document.GetEdition(), start_, 0, {}, CellScope::Month)
        .Scope(document);
}

}  // namespace Doc
