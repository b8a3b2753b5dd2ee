#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/CellEdits.h"
#include "document/Edit.h"
#include "model/EntityAddress.h"
#include "model/Names.h"

namespace Database {
class CPERT;
}

// Copy and paste between the sheet and a spreadsheet: what a copy puts on the clipboard (a grid
// of cells as tab-separated text and as an HTML table) and the edit a paste makes. The clipboard
// itself belongs to the window.
namespace Doc {

// A grid of cells. A numeric cell holds an amount without thousands separators ("-1234.56"), so
// that a spreadsheet reads it as a number.
struct CopiedTable {
    struct Cell {
        std::string text;
        bool numeric = false;
    };
    std::vector<std::vector<Cell>> rows;
    // The first row holds headings: the HTML table shows it as such, the text leaves it out
    // when textHeadings is false (a row's figures go on the clipboard bare).
    bool headings = false;
    bool textHeadings = true;
    // The first column holds labels ("Actual", "Expected"): the text leaves it out when
    // textLabels is false.
    bool textLabels = true;

    // The rows' cells separated by tabs, every row ended by "\n".
    std::string Text() const;
    // An HTML document holding the grid as a table (UTF-8), headings in <th>.
    std::string Html() const;
    // The rows below the headings with their labels ("Actual\t10.00\t..."): what a paste of a
    // copied line back into the sheet picks its kind's figures from (CopiedFiguresOf).
    std::string LabelledText() const;
};

// The figures of a copied line's kind in its labelled text ("Expected", else "Actual"), as
// tab-separated text; none when the text has no line of that kind.
std::optional<std::string> CopiedFiguresOf(std::string_view labelled, bool actual);

// An amount as a copy gives it: as the sheet shows it (with or without cents) but with a minus
// sign, no thousands separators, and "0.00" (or "0") for zero.
std::string CopiedAmount(Database::Money cents, bool withCents);

// The line of the selected item that a copy or a paste acts on: the sub-row given when the item
// has it on the edition's sheet; for the bank, a tax item, an investment or a loan selected as a
// whole (kItemRow), its first line in the line map whose figures the user enters
// ("Adjustments", "Advances", "Deposits"). None when the selection is no item of a year.
struct SelectedLine {
    Database::EntityAddress line;
    int subRow = 0;
};
std::optional<SelectedLine> LineOfSelection(const Database::CPERT& root, Database::Edition edition,
                                            const Database::EntityAddress& selection, int subRow);

// The figures of a line as the sheet shows them, by fiscal month: the Standard and Basic amount;
// the Advanced Expected line, after an Actual line when the year shows an Actual column (a month
// whose Actual column is hidden leaves its cell empty). The heading row names the months
// ("Apr 24") after the line's caption, each figure row starts with its label ("Actual",
// "Expected"; the caption on the Standard and Basic sheet); the text holds the figures only.
// None when the line does not resolve.
std::optional<CopiedTable> CopyLine(const Database::CPERT& root, Database::Edition edition,
                                    const SelectedLine& line);

// The sheet of the position's year as the edition shows it (the columns the year shows, the
// captions, totals and percentages; blank rows kept): a heading row "Description", then one
// column per month and kind shown ("Apr 24 Act"), totals ("Total Exp") and percentages ("% Exp");
// the Standard and Basic sheet the twelve months, "Total" and, when shown, "%". None when the
// position names no year.
std::optional<CopiedTable> CopySheet(const Database::CPERT& root, Database::Edition edition,
                                     const Database::EntityAddress& position);

// The cell a paste starts at: the line's first fiscal month, Expected (Actual when actual is set,
// Advanced only). None when that cell cannot be edited.
std::optional<SheetCell> PasteStart(const Database::CPERT& root, Database::Edition edition,
                                    const SelectedLine& line, bool actual, int position = 0);

// The sign the sheet shows a cell's line with (-1: the stored figures negated, as a loan's
// Payments). A copy gives the figures as shown; a paste stores the figures times this sign.
int ShownSign(const Database::CPERT& root, const SheetCell& cell);

// Writes the figures of a clipboard text into the months of a line from a cell onwards, as typed
// amounts in the cell editor would be once turned back by the line's shown sign (ShownSign) (each
// in every view, in the cell's scenario; an Actual figure in every scenario): as many as the year's
// editable months from there hold; an empty cell keeps its month's figure. A cell that is not a
// number refuses the whole paste with its message and changes nothing. One change, named "Paste
// into 'Rent'".
class PasteFigures final : public Edit {
  public:
    PasteFigures(Document& document, const SheetCell& start, std::string text);

    std::string Name() const override { return name_; }
    EditResult Apply(Document& document) const override;
    std::optional<std::vector<YearPosition>> Scope(const Document& document) const override;

    // How many months a paste from the start may write: the start's and each following month
    // of its year that can be edited, up to the first that cannot.
    static int Room(const Database::CPERT& root, Database::Edition edition, const SheetCell& start);

  private:
    SheetCell start_;
    std::string text_;
    std::string name_;
};

}  // namespace Doc
