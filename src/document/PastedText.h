#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "document/Edit.h"
#include "model/Money.h"

// Reading figures from text a spreadsheet put on the clipboard. Pure text rules, no clipboard.
namespace Doc {

// The cells of a clipboard text, in order. The text's lines end with "\n", "\r\n" or "\r";
// empty lines at its end are dropped. When the first line holds a tab, its tab-separated
// cells (the other lines are further rows and are left out); else, when there are several
// lines, one cell per line (a column); else the line's comma-separated cells, unless the line is
// one amount with thousands separators ("1,234.56"). A cell in double quotes loses them.
std::vector<std::string> PastedCells(std::string_view text);

// The amount a pasted cell stands for, in cents: "1,234.56", "-1234.56", "(1,234.56)" (negative),
// "$1,234", "-$5", "-" and "$ -" (zero, as accounting formats show it), blanks and no-break
// spaces around. Thousands separators must fall every three
// digits. None for an empty cell (Blank) and for anything else (NotANumber): text, "12x", "1,2",
// an amount beyond the largest figure entered anywhere.
enum class PastedCell { Amount, Blank, NotANumber };
PastedCell ReadPastedCell(std::string_view cell, Database::Money& cents);

// The figures of the first `limit` cells of a clipboard text: an amount, or none for an empty
// cell (the month keeps its figure). A cell that is not a number refuses the whole text with
// "Cannot paste: 'abc' in column 3 is not a number." (the first such cell, counting from 1);
// the cells past the limit are not read.
struct PastedFigures {
    std::vector<std::optional<Database::Money>> figures;
    std::optional<Message> refusal;
};
PastedFigures ReadPastedFigures(std::string_view text, std::size_t limit);

// True when the text holds more than one cell (a paste that fills several months).
bool HoldsSeveralCells(std::string_view text);

}  // namespace Doc
