/*
 * Splits clipboard text into cells and reads each cell as an amount in cents. PastedCells cuts the
 * text into lines and then chooses between a tabbed row, a column and a comma-separated line;
 * Split and Unquoted deal with quoted cells. ReadPastedFigures passes the cells in order to
 * ReadPastedCell, which strips blanks, signs, brackets and a currency sign before the digits are
 * checked and parsed. One cell that is not a number refuses the whole paste.
 */
#include "document/PastedText.h"

#include "document/NumberText.h"

namespace Doc {

namespace {

using Database::Money;

// The lines of a text without their ends; the empty lines at its end dropped.
std::vector<std::string_view> LinesOf(std::string_view text) {
    // The views point into the caller's text, which must outlive them.
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Steps over the second half of a "\r\n" pair, which would otherwise count as an extra
        // empty line.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    // A line of blanks or tabs alone counts as empty here, so a text made up of such lines yields
    // no lines. Empty lines between filled ones stay, and keep their place in a column.
    while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string_view::npos)
        lines.pop_back();
    return lines;
}

// Blanks around a cell: spaces, tabs, the no-break space (U+00A0) and the narrow one (U+202F).
std::string_view Trim(std::string_view text) {
    // Loops because the kinds of blank can be mixed in any order. The multi-byte ones are compared
    // whole, so no part of another character is cut off.
    for (;;) {
        if (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
            text.remove_prefix(1);
        } else if (text.substr(0, 2) == "\xC2\xA0") {
            text.remove_prefix(2);
        } else if (text.substr(0, 3) == "\xE2\x80\xAF") {
            text.remove_prefix(3);
        } else {
            break;
        }
    }
    for (;;) {
        const size_t n = text.size();
        if (n > 0 && (text.back() == ' ' || text.back() == '\t')) {
            text.remove_suffix(1);
        } else if (n >= 2 && text.substr(n - 2) == "\xC2\xA0") {
            text.remove_suffix(2);
        } else if (n >= 3 && text.substr(n - 3) == "\xE2\x80\xAF") {
            text.remove_suffix(3);
        } else {
            break;
        }
    }
    return text;
}

// A cell without the double quotes a spreadsheet puts around it ("" stands for one quote).
std::string Unquoted(std::string_view cell) {
    const std::string_view trimmed = Trim(cell);
    // Quotes are recognised inside surrounding blanks, but a cell without them comes back
    // untrimmed. Size 2 is needed so that a lone quote is not taken as both ends.
    if (trimmed.size() < 2 || trimmed.front() != '"' || trimmed.back() != '"')
        return std::string(cell);
    std::string text;
    const std::string_view inner = trimmed.substr(1, trimmed.size() - 2);
    for (size_t i = 0; i < inner.size(); ++i) {
        text += inner[i];
        if (inner[i] == '"' && i + 1 < inner.size() && inner[i + 1] == '"') ++i;
    }
    return text;
}

std::vector<std::string> Split(std::string_view line, char separator, bool quotes) {
    std::vector<std::string> cells;
    std::string cell;
    bool quoted = false;
    for (const char c : line) {
        // A doubled quote flips the state twice and so changes nothing. The quotes stay in the
        // cell for Unquoted to remove: "1,234",5 with the first cell quoted gives 1,234 and 5.
        if (quotes && c == '"') quoted = !quoted;
        if (c == separator && !quoted) {
            cells.push_back(Unquoted(cell));
            cell.clear();
        } else {
            cell += c;
        }
    }
    // The last cell has no separator after it. This also means an empty line gives one empty cell,
    // so the front() call in PastedCells has something to return.
    cells.push_back(Unquoted(cell));
    return cells;
}

// Digits with thousands separators every three digits (the first group one to three digits).
bool GroupedDigits(std::string_view digits) {
    if (digits.empty()) return false;
    if (digits.find(',') == std::string_view::npos) {
        return digits.find_first_not_of("0123456789") == std::string_view::npos;
    }
    size_t group = 0;
    bool first = true;
    // Runs one step past the end so that the last group is checked as well. "1,234" has groups of
    // 1 and 3 and passes; "1,2" fails on its last group, and "1,234," on an empty one.
    for (size_t i = 0; i <= digits.size(); ++i) {
        if (i == digits.size() || digits[i] == ',') {
            if (first ? (group < 1 || group > 3) : group != 3) return false;
            first = false;
            group = 0;
        } else if (digits[i] >= '0' && digits[i] <= '9') {
            ++group;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

// Writes cents when it returns Amount and leaves it alone otherwise.
PastedCell ReadPastedCell(std::string_view cell, Money& cents) {
    std::string_view text = Trim(cell);
    if (text.empty()) return PastedCell::Blank;
    bool negative = false;
    bool bracketed = false;
    if (text.size() >= 2 && text.front() == '(' && text.back() == ')') {
        negative = true;
        bracketed = true;
        text = Trim(text.substr(1, text.size() - 2));
    }
    // Called before and after the currency sign, so "-$5" and "$-5" both give minus five, while
    // "-$-5" fails on its second sign.
    const auto takeSign = [&] {
        if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
            if (negative) return false;  // "(-5)": two signs
            negative = text.front() == '-';
            text.remove_prefix(1);
        }
        return true;
    };
    if (!takeSign()) return PastedCell::NotANumber;
    // One currency sign before the digits, the sign before or after it.
    for (const std::string_view currency : {"$", "\xC2\xA3", "\xE2\x82\xAC"}) {
        if (text.substr(0, currency.size()) == currency) {
            text.remove_prefix(currency.size());
            text = Trim(text);
            if (!takeSign()) return PastedCell::NotANumber;
            break;
        }
    }
    // A dash alone is zero, as spreadsheets' accounting formats (and this sheet) show it.
    if (text.empty() && negative && !bracketed) {
        // Reached by "-" and by "$ -", where the blank after the currency sign was trimmed before
        // the dash was taken. Empty brackets do not count as zero.
        cents = 0;
        return PastedCell::Amount;
    }
    const size_t point = text.find('.');
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    // An empty whole part is accepted when digits follow the point, as in ".5".
    if (!(whole.empty() && !fraction.empty()) && !GroupedDigits(whole))
        return PastedCell::NotANumber;
    // Also refuses a second point, since "1.2.3" leaves "2.3" here.
    if (fraction.find_first_not_of("0123456789") != std::string_view::npos)
        return PastedCell::NotANumber;
    if (whole.empty() && fraction.empty()) return PastedCell::NotANumber;
    // Rebuilt without separators for the parser: "(1,234.56)" becomes "-1234.56".
    std::string plain = negative ? "-" : "";
    for (const char c : whole) {
        if (c != ',') plain += c;
    }
    if (point != std::string_view::npos) plain += "." + std::string(fraction);
    const auto value = ParseHundredths(plain);
    if (!value) return PastedCell::NotANumber;
    cents = *value;
    return PastedCell::Amount;
}

std::vector<std::string> PastedCells(std::string_view text) {
    // A byte-order mark some programs put first.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const std::vector<std::string_view> lines = LinesOf(text);
    if (lines.empty()) return {};
    if (lines.front().find('\t') != std::string_view::npos) return Split(lines.front(), '\t', true);
    if (lines.size() > 1) {
        // A column: the first cell of every line.
        std::vector<std::string> cells;
        for (const std::string_view line : lines)
            cells.push_back(Split(line, '\t', true).front());
        return cells;
    }
    Money ignored = 0;
    // Tried before the comma split. "100,200" reads as one amount and stays one cell, whereas
    // "10,20" breaks the rule of three digits and becomes two cells.
    if (ReadPastedCell(Unquoted(lines.front()), ignored) == PastedCell::Amount)
        return {Unquoted(lines.front())};
    return Split(lines.front(), ',', true);
}

PastedFigures ReadPastedFigures(std::string_view text, std::size_t limit) {
    PastedFigures result;
    const std::vector<std::string> cells = PastedCells(text);
    for (size_t i = 0; i < cells.size() && i < limit; ++i) {
        Money cents = 0;
        switch (ReadPastedCell(cells[i], cents)) {
            case PastedCell::Amount:
                result.figures.emplace_back(cents);
                break;
            case PastedCell::Blank:
                // Keeps an entry for the empty cell, so that later figures stay at their own
                // positions.
                result.figures.emplace_back(std::nullopt);
                break;
            case PastedCell::NotANumber: {
                std::string shown(Trim(cells[i]));
                // A long cell is cut, so that the message stays readable.
                if (shown.size() > 40) {
                    size_t cut = 37;
                    // Steps back from the middle of a UTF-8 character to its first byte, so the
                    // cut falls between characters. With the dots the text is at most 40 bytes.
                    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
                        --cut;
                    shown = shown.substr(0, cut) + "...";
                }
                // Drops the figures read so far, so a refusal comes without a partial result.
                result.figures.clear();
                result.refusal =
                    Message{"Quorvel", "Cannot paste: '" + shown + "' in column " +
                                           std::to_string(i + 1) + " is not a number."};
                return result;
            }
        }
    }
    return result;
}

bool HoldsSeveralCells(std::string_view text) {
    return PastedCells(text).size() > 1;
}

}  // namespace Doc
