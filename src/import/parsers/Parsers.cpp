/*
 * Turns the bytes of an accounting export into a list of ledgers with signed amounts. Import::Load
 * reads the file and hands it to Import::Parse, which sends a zip-based workbook to ParseWorkbook
 * and cuts decoded text into lines for a LedgerReader. The reader feeds one layout parser, which
 * stores bounded rows or tokens first and interprets them when Ledgers is called after the last
 * line. A file that breaks its layout or a bound gives nullopt, with a reason where one was
 * recorded. An amount text that cannot be read does not refuse the file: its ledger carries amount
 * zero together with that text.
 */
#include "import/parsers/Parsers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "import/basestruct/File.h"
#include "import/parsers/XlsxReader.h"
#include "model/Money.h"
#include "persistence/FileIO.h"
#include "persistence/TextCodec.h"

namespace QuorvelImportLib {

using BaseStruct::Currency;
using BaseStruct::String;

namespace {

// PackageName indexes this table with the package code, so the order must follow the codes. The
// size comes from kPackageCount, so an entry left out at the end would compile and be a null
// pointer.
constexpr std::array<const char*, kPackageCount> kPackageNames = {"Accredo",
                                                                  "QuickBooks/Reckon",
                                                                  "BankLink",
                                                                  "Generic",
                                                                  "Xero",
                                                                  "MYOB Accountants Office",
                                                                  "Reckon Online Cashbook",
                                                                  "MoneyWorks"};

// The amount of a cell text; 0 when the text cannot be read wholly, which is then kept in
// unreadable (unless an earlier text of the same account is kept there).
Currency AmountOf(const String& text, const BaseStruct::AmountStyle& style, String& unreadable) {
    if (const auto amount = BaseStruct::ReadAmount(text.Str(), style)) return *amount;
    // The zero returned next looks like a real zero, so callers test unreadable before they trust
    // an amount or a sum. An empty text that cannot be read leaves unreadable empty and so counts
    // as plain zero.
    if (unreadable.Empty()) unreadable = text;
    return Currency();
}

// A cell of an amount column that holds an amount: one of kind number, or a text with a digit in
// it, which is an amount written in a way the cell kinds do not know ("£12", "1 234.56", "5-").
bool IsAmountCell(const Row& row, size_t index) {
    // Rows can be shorter than the heading row, so a column past the end counts as a cell without
    // an amount.
    if (index >= row.size()) return false;
    if (row[index].Kind() == Number) return true;
    const std::string_view text = row[index].Text().Str();
    // A text without a digit, such as "n/a", is no amount: layouts that sum rows pass over it, and
    // the layout that demands an amount on every line refuses the file.
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A row as the line read, its cells joined by the separator, cut for a message.
std::string RowText(const Row& row, char separator) {
    std::string text;
    for (size_t i = 0; i < row.size(); ++i) {
        if (i > 0) text.push_back(separator);
        text += row[i].Text().Str();
        // Tested after each cell, so a huge row stops early. A text of exactly 120 bytes stays
        // whole; one of 121 is cut to 120 and gets the dots.
        if (text.size() > 120) {
            text.resize(120);
            text += "...";
            break;
        }
    }
    return text;
}

std::string LineNumber(size_t index) {
    return "line " + std::to_string(index + 1);
}

// A cell beyond the end of the row answers false for every kind, Empty included, so callers need
// no size test of their own.
bool CellIs(const Row& row, size_t index, CellKind kind) {
    return index < row.size() && row[index].Kind() == kind;
}

bool CellTextIs(const Row& row, size_t index, const char* text) {
    return index < row.size() && row[index].Text() == text;
}

// The first column with one of the names, or -1.
int FindColumn(const Row& header, std::initializer_list<const char*> names) {
    // The columns are the outer loop, so the leftmost matching column wins whatever the order of
    // names: a heading "Paid Amount" before "Amount" gives column 0 for either order.
    for (size_t i = 0; i < header.size(); ++i) {
        for (const char* name : names) {
            if (header[i].Text() == name) return static_cast<int>(i);
        }
    }
    return -1;
}

// Every column with the name, in order.
std::vector<int> FindColumns(const Row& header, const char* name) {
    // For headings that repeat a name: one caller takes the second match, another the last.
    std::vector<int> result;
    for (size_t i = 0; i < header.size(); ++i) {
        if (header[i].Text() == name) result.push_back(static_cast<int>(i));
    }
    return result;
}

}  // namespace

const char* PackageName(int code) {
    // An unknown code gives an empty text rather than null, because callers build a std::string
    // from the result.
    return code >= 0 && code < kPackageCount ? kPackageNames[static_cast<size_t>(code)] : "";
}

// Text after the last tab becomes a cell only when there is some: "a\tb\t" gives two cells,
// "a\t\tb" three with an empty one in the middle, and an empty line none. Parsers test row.empty()
// and exact sizes, so they depend on this. More than maxCells cells give nullopt.
std::optional<Row> SplitTabs(std::string_view line, size_t maxCells) {
    Row row;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string_view::npos;
         tab = line.find('\t', start)) {
        if (row.size() >= maxCells) return std::nullopt;
        row.emplace_back(String(line.substr(start, tab - start)));
        start = tab + 1;
    }
    if (start < line.size()) {
        if (row.size() >= maxCells) return std::nullopt;
        row.emplace_back(String(line.substr(start)));
    }
    return row;
}

// A quote switches quoting on or off and is itself dropped, and a comma inside quotes belongs to
// the cell: "Smith, J",5 gives the cells Smith, J and 5. Quoting starts afresh with every line, so
// a quoted cell cannot run over a line break.
std::optional<Row> SplitCommas(std::string_view line, bool keepTrailing, size_t maxCells) {
    Row row;
    std::string cell;
    bool quoted = false;
    for (const char c : line) {
        if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            if (row.size() >= maxCells) return std::nullopt;
            row.emplace_back(String(std::move(cell)));
            // A moved-from string holds an unspecified value, so it must be cleared before the
            // next cell is collected.
            cell.clear();
        } else {
            cell.push_back(c);
        }
    }
    // With keepTrailing "a," gives two cells and an empty line gives one empty cell; without it
    // they give one cell and none. Layouts that count cells or look for blank lines depend on
    // which form they get.
    if (keepTrailing || !cell.empty()) {
        if (row.size() >= maxCells) return std::nullopt;
        row.emplace_back(String(std::move(cell)));
    }
    return row;
}

// Splits one line and stores its row within the bounds on rows and cells. The first line over a
// bound sets overflow_, which stays set: later lines are refused at once and Ledgers gives
// nullopt, so a cut-off file is not imported as if it were whole.
bool LineParser::AddLine(std::string_view line) {
    if (overflow_) return false;
    auto row = Split(line);
    // The null test must come first, since row is dereferenced for its size. cells_ counts over
    // all rows, so many middling rows meet a bound as well as one wide row.
    if (!row || rows_.size() >= kMaxRows || cells_ + row->size() > kMaxCells) {
        overflow_ = true;
        // The rows are of no use once the file is refused, so their contents are released here.
        rows_.clear();
        return false;
    }
    cells_ += row->size();
    rows_.push_back(std::move(*row));
    return true;
}

// The same bounds for rows that come ready-made from a workbook. No Split has limited the width of
// such a row, so it is tested here too.
bool LineParser::AddRow(Row row) {
    if (overflow_) return false;
    if (row.size() > kMaxCellsPerRow || rows_.size() >= kMaxRows ||
        cells_ + row.size() > kMaxCells) {
        overflow_ = true;
        rows_.clear();
        return false;
    }
    cells_ += row.size();
    rows_.push_back(std::move(row));
    return true;
}

// Every line must fit the five-cell form, so even a blank line refuses the file; the third cell is
// not examined. One ledger is made per line, and a total for the whole file is added at the end.
std::optional<LedgerList> AccredoImport::Ledgers() const {
    if (overflow_) return std::nullopt;
    LedgerList ledgers;
    Currency total;
    for (size_t r = 0; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        if (row.size() != 5 || row[0].Kind() != Number || row[1].Kind() != Text ||
            row[3].Kind() != Text || !IsAmountCell(row, 4))
            return Refuse(
                "Expected five tab-separated cells on every line (account code, name, "
                "any, text, amount); " +
                LineNumber(r) + " reads: " + RowText(row, ' '));
        String unreadable;
        Currency amount = AmountOf(row[4].Text(), style, unreadable);
        // Ledgers carry the opposite sign of the file. For file amounts 100 and -30 the ledgers
        // are -100 and 30, their total is -70, and the negation after the loop makes the net
        // movement 70, back in the file's own sign.
        amount.Negate();
        if (!total.AddChecked(amount)) return std::nullopt;
        ledgers.push_back({row[0].Text() + " - " + row[1].Text(), amount, unreadable});
    }
    total.Negate();
    // The movement of the whole file is unknown while an amount cannot be read.
    String unreadable;
    // The first text that could not be read is passed on to the total, so the total is marked too
    // instead of showing a sum that leaves an amount out.
    for (const Ledger& ledger : ledgers) {
        if (!ledger.unreadable.Empty()) {
            unreadable = ledger.unreadable;
            break;
        }
    }
    ledgers.push_back({"Net Movement", unreadable.Empty() ? total : Currency(), unreadable});
    return ledgers;
}

// Reads nested account blocks: a text in the first cell opens a block, the rows below it add
// amounts, and "Total " with the block's name closes it. A block that had blocks inside gives no
// ledger of its own. Accounts Sales and, within it, Shop give the single ledger "Sales:Shop".
std::optional<LedgerList> QBImport::Ledgers() const {
    if (overflow_ || rows_.empty()) return std::nullopt;
    const Row& header = rows_[0];
    const int amountColumn = FindColumn(header, {"Amount", "Paid Amount"});
    const int debitColumn = FindColumn(header, {"Debit"});
    const int creditColumn = FindColumn(header, {"Credit"});
    // An amount column is enough by itself; if there is one, the debit and credit columns are not
    // read even when present.
    if (amountColumn < 0 && (debitColumn < 0 || creditColumn < 0))
        return Refuse(
            "Expected a first line with an \"Amount\" or \"Paid Amount\" column, or "
            "both \"Debit\" and \"Credit\"; line 1 reads: " +
            RowText(header, ' '));

    // The open account blocks, innermost last: the block nesting is followed with this stack
    // rather than with recursion.
    struct Block {
        String shortName;
        String fullName;
        Currency sum;
        String unreadable;
        bool hasSubAccounts = false;
    };
    // Blocks are opened and closed at the back, so the back is the account the current row belongs
    // to, and an empty stack means the row stands between accounts.
    std::vector<Block> open;
    LedgerList ledgers;

    // Opens the block a row with a text first cell starts; false when nested too deep.
    const auto openBlock = [&](const String& name) {
        if (name == "TOTAL") return true;  // the grand total: a block without a ledger
        Block block;
        // The closing row is compared with "Total " and the short name, so this account has to be
        // kept in the lower-case spelling for "Total no accnt" to close it.
        block.shortName = name == "No accnt" ? String("no accnt") : name;
        block.fullName =
            open.empty() ? block.shortName : open.back().fullName + ":" + block.shortName;
        // A file nested deeper than kMaxAccountDepth is refused. Full names repeat all their
        // ancestors, so this bounds their length as well as the stack.
        if (open.size() >= kMaxAccountDepth) return false;
        open.push_back(std::move(block));
        return true;
    };

    for (size_t i = 1; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const bool startsWithText = CellIs(row, 0, Text);
        if (open.empty()) {
            // Between accounts even a blank line refuses the file, while inside a block a row
            // without cells is passed over.
            if (!startsWithText)
                return Refuse("Expected an account name or the TOTAL line between accounts; " +
                              LineNumber(i) + " reads: " + RowText(row, ' '));
            if (!openBlock(row[0].Text())) return std::nullopt;
            continue;
        }
        Block& block = open.back();
        if (startsWithText) {
            if (row[0].Text() == "Total " + block.shortName) {
                // A block with an amount that could not be read gives zero and the text, because
                // the sum of its other rows would look complete.
                if (!block.hasSubAccounts)
                    ledgers.push_back({block.fullName,
                                       block.unreadable.Empty() ? block.sum : Currency(),
                                       block.unreadable});
                open.pop_back();
            } else {
                // Must be set before openBlock: its push_back may move the blocks to new storage,
                // which leaves the reference block dangling. For the same reason nothing may use
                // block after that call.
                block.hasSubAccounts = true;
                if (!openBlock(row[0].Text())) return std::nullopt;
            }
            continue;
        }
        if (row.empty()) continue;  // fits no rule: ignored inside a block
        bool ok = true;
        // Reads a cell that IsAmountCell has already accepted, so the column lies inside the row,
        // and notes a text it cannot read on the open block.
        const auto amount = [&](int column) {
            return AmountOf(row[static_cast<size_t>(column)].Text(), style, block.unreadable);
        };
        // Debits add and credits subtract: a debit row of 50 followed by a credit row of 20 leaves
        // 30. The credit cell is looked at only when the debit cell holds no amount, so a row
        // counts once.
        if (amountColumn >= 0) {
            if (IsAmountCell(row, static_cast<size_t>(amountColumn)))
                ok = block.sum.AddChecked(amount(amountColumn));
        } else if (IsAmountCell(row, static_cast<size_t>(debitColumn))) {
            ok = block.sum.AddChecked(amount(debitColumn));
        } else if (IsAmountCell(row, static_cast<size_t>(creditColumn))) {
            ok = block.sum.SubtractChecked(amount(creditColumn));
        }
        // The sum overflowed; the whole file is refused rather than one ledger given a wrong
        // figure.
        if (!ok) return std::nullopt;
    }
    // A block without its closing row.
    if (!open.empty())
        return Refuse("Expected the line \"Total " + open.back().shortName.Str() +
                      "\" to close the account " + open.back().fullName.Str());
    return ledgers;
}

// Works in two steps: rows that carry no movement are filtered out, then the rest are read as a
// heading row followed by accounts, each a line with the name alone, movement rows and a closing
// balance row.
std::optional<LedgerList> BankLinkImport::Ledgers() const {
    if (overflow_) return std::nullopt;
    // Pointers avoid copying the rows; they stay valid because this const method does not change
    // rows_.
    std::vector<const Row*> rows;
    for (const Row& row : rows_) {
        if (row.empty()) continue;
        // An empty line may arrive as a single empty cell. Kept, it would pass for the one-cell
        // line that opens an account.
        if (row.size() == 1 && row[0].Kind() == Empty) continue;
        if (row.size() > 2 && row[2].Text() == "Opening Balance") continue;
        // The size test also guards the range of four cells. Such rows go before the accounts are
        // read, so whatever figure they hold is not added to a sum.
        if (row.size() > 4 && std::all_of(row.begin(), row.begin() + 4,
                                          [](const Cell& c) { return c.Text().Empty(); }))
            continue;
        rows.push_back(&row);
    }
    if (rows.empty()) return Refuse("Expected a first line with a \"Net Amount\" column");
    const int amountColumn = FindColumn(*rows[0], {"Net Amount", "$ Net"});
    if (amountColumn < 0)
        return Refuse(
            "Expected a first line with a \"Net Amount\" or \"$ Net\" column; it "
            "reads: " +
            RowText(*rows[0], ','));
    const auto column = static_cast<size_t>(amountColumn);

    LedgerList ledgers;
    size_t i = 1;
    // Each turn of this loop reads one account and moves i past its closing row. Movements of 10
    // and 5 before the closing row give one ledger of 15.
    while (i < rows.size()) {
        const Row& account = *rows[i++];
        if (account.size() != 1)
            return Refuse(
                "Expected an account name alone on the line that opens an account; "
                "it reads: " +
                RowText(account, ','));
        Currency sum;
        String unreadable;
        bool closed = false;
        while (i < rows.size() && !closed) {
            const Row& row = *rows[i++];
            // The closing row is tested before its amount, so the balance printed on it is not
            // added to the movements.
            if (CellTextIs(row, 2, "Closing Balance")) {
                closed = true;
            } else if (IsAmountCell(row, column)) {
                if (!sum.AddChecked(AmountOf(row[column].Text(), style, unreadable)))
                    return std::nullopt;
            }
        }
        // The rows ran out inside an account, so its sum may be incomplete and the file is
        // refused.
        if (!closed)
            return Refuse("Expected a \"Closing Balance\" line to close the account " +
                          account[0].Text().Str());
        ledgers.push_back({account[0].Text(), unreadable.Empty() ? sum : Currency(), unreadable});
    }
    return ledgers;
}

// Finds the columns by their headings, in whatever order they stand, and makes one ledger per
// following line. Two forms are accepted: a signed amount, optionally with a side code, or
// separate debit and credit columns. Mixed headings are refused because the side of a figure would
// be ambiguous.
std::optional<LedgerList> GenericImport::Ledgers() const {
    if (overflow_ || rows_.empty()) return std::nullopt;
    const Row& header = rows_[0];
    int ledger = -1, code = -1, amountColumn = -1, debit = -1, credit = -1;
    for (size_t i = 0; i < header.size(); ++i) {
        const String& name = header[i].Text();
        const int column = static_cast<int>(i);
        if (name == "Ledger") ledger = column;
        if (name == "LedgerCode") code = column;
        if (name == "Amount") amountColumn = column;
        if (name == "Debit") debit = column;
        if (name == "Credit") credit = column;
    }
    // A side code is allowed here but excluded from the debit and credit form, where the column
    // already gives the side.
    const bool withAmount = ledger >= 0 && amountColumn >= 0 && debit < 0 && credit < 0;
    const bool withDebitCredit =
        ledger >= 0 && debit >= 0 && credit >= 0 && amountColumn < 0 && code < 0;
    if (!withAmount && !withDebitCredit)
        return Refuse(
            "Expected a first line of Ledger,Amount or Ledger,LedgerCode,Amount or "
            "Ledger,Debit,Credit (other columns may stand between); line 1 reads: " +
            RowText(header, ','));
    // One more than the rightmost column in use: with Ledger, Note, Amount the columns are 0 and 2
    // and the width is 3. Columns that were not found are -1 and do not affect the maximum.
    const size_t width =
        static_cast<size_t>(std::max({ledger, code, amountColumn, debit, credit})) + 1;
    // CR and DR after an amount give its side only in a signed Amount column without a LedgerCode;
    // in Debit and Credit columns, or beside a LedgerCode, the side is already given.
    BaseStruct::AmountStyle amountStyle = style;
    amountStyle.creditDebitSuffix = style.creditDebitSuffix && code < 0;
    BaseStruct::AmountStyle sideStyle = style;
    sideStyle.creditDebitSuffix = false;

    LedgerList ledgers;
    for (size_t r = 1; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        // The cells below are indexed without further tests, so a row narrower than width must be
        // refused first. That includes an empty line.
        if (row.size() < width)
            return Refuse("Expected " + std::to_string(width) + " cells as in the first line; " +
                          LineNumber(r) + " has " + std::to_string(row.size()) +
                          (row.size() == 1 && row[0].Text().Empty() ? " (an empty line)"
                                                                    : ": " + RowText(row, ',')));
        Currency amount;
        String unreadable;
        const auto read = [&](int column, const BaseStruct::AmountStyle& columnStyle) {
            return AmountOf(row[static_cast<size_t>(column)].Text(), columnStyle, unreadable);
        };
        if (amountColumn >= 0) amount = read(amountColumn, amountStyle);
        // The tests for an empty text matter because a read replaces amount: without them an empty
        // credit cell would overwrite the debit just read.
        if (debit >= 0 && !row[static_cast<size_t>(debit)].Text().Empty())
            amount = read(debit, sideStyle);
        if (credit >= 0 && !row[static_cast<size_t>(credit)].Text().Empty()) {
            amount = read(credit, sideStyle);
            // Credits become negative: an empty debit cell and a credit of 25.00 give -25.00. With
            // both cells empty the amount stays zero.
            amount.Negate();
        }
        if (code >= 0) {
            const String& text = row[static_cast<size_t>(code)].Text();
            // The code sets the side of the amount: 40 with Cr becomes -40, and 40 with Dr stays
            // 40. Another text, an empty one included, refuses the file, since the sign would be a
            // guess.
            if (text == "Cr") {
                amount.Negate();
            } else if (!(text == "Dr")) {
                return Refuse("Expected the LedgerCode Dr or Cr; " + LineNumber(r) +
                              " reads: " + RowText(row, ','));
            }
        }
        // One side may have been read while the other could not, so a figure left in amount is
        // dropped.
        if (!unreadable.Empty()) amount = Currency();
        ledgers.push_back({row[static_cast<size_t>(ledger)].Text(), amount, unreadable});
    }
    return ledgers;
}

std::optional<LedgerList> MoneyWorksImport::Ledgers() const {
    if (overflow_) return std::nullopt;
    if (rows_.size() < 6)
        return Refuse("Expected the column headings on line 6; the file has " +
                      std::to_string(rows_.size()) + " lines");
    const Row& header = rows_[5];
    const int account = FindColumn(header, {"Account"});
    const auto debits = FindColumns(header, "Debit");
    const auto credits = FindColumns(header, "Credit");
    if (account < 0 || debits.size() < 2 || credits.size() < 2)
        return Refuse(
            "Expected on line 6 an \"Account\" column and two \"Debit\" and two "
            "\"Credit\" columns; it reads: " +
            RowText(header, ' '));
    const auto codeColumn = static_cast<size_t>(account);
    // The name is taken from the cell to the right of the account code, without looking at that
    // column's heading.
    const size_t nameColumn = codeColumn + 1;
    const auto debit = static_cast<size_t>(debits[1]);
    const auto credit = static_cast<size_t>(credits[1]);
    // For the headings Account, Name, Debit, Credit, Debit, Credit the name is column 1, the
    // second debit 4 and the second credit 5, so a row needs 6 cells.
    const size_t width = std::max({nameColumn, debit, credit}) + 1;

    LedgerList ledgers;
    for (size_t r = 6; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        // Rows that are short or have no account code are passed over rather than refused, so
        // title and total lines of that shape do no harm.
        if (row.size() < width || row[codeColumn].Text().Empty()) continue;
        String unreadable;
        Currency amount = AmountOf(row[debit].Text(), style, unreadable);
        // A debit that could not be read is also zero here, so the credit is read as well;
        // unreadable then still holds the debit's text, and the amount is cleared below.
        if (amount.IsZero()) {
            amount = AmountOf(row[credit].Text(), style, unreadable);
            amount.Negate();
        }
        if (!unreadable.Empty()) amount = Currency();
        ledgers.push_back({row[nameColumn].Text(), amount, unreadable});
    }
    return ledgers;
}

std::optional<LedgerList> ReckonOnlineCashbookImport::Ledgers() const {
    if (overflow_) return std::nullopt;
    if (rows_.size() < 6)
        return Refuse("Expected the column headings on line 6; the file has " +
                      std::to_string(rows_.size()) + " lines");
    const Row& header = rows_[5];
    const auto last = [&](const char* name) {
        const auto columns = FindColumns(header, name);
        return columns.empty() ? -1 : columns.back();
    };
    const int account = last("Account");
    const int debitColumn = last("Debit");
    const int creditColumn = last("Credit");
    if (account < 0 || debitColumn < 0 || creditColumn < 0)
        return Refuse(
            "Expected on line 6 the columns \"Account\", \"Debit\" and \"Credit\"; "
            "it reads: " +
            RowText(header, ','));
    // The cell after the account column holds the ledger name.
    const size_t nameColumn = static_cast<size_t>(account) + 1;
    const auto debit = static_cast<size_t>(debitColumn);
    const auto credit = static_cast<size_t>(creditColumn);
    const size_t width = static_cast<size_t>(std::max({account, debitColumn, creditColumn})) + 1;

    LedgerList ledgers;
    for (size_t r = 6; r < rows_.size(); ++r) {
        const Row& row = rows_[r];
        // width does not include the name column, which may lie beyond the last named heading, so
        // it needs a test of its own.
        if (row.size() < width || row.size() <= nameColumn) continue;
        Currency amount;
        String unreadable;
        // Starts from zero and nets both sides: a debit of 80 and a credit of 30 give 50, and a
        // credit of 30 alone gives -30.
        if (!row[debit].Text().Empty()) amount = AmountOf(row[debit].Text(), style, unreadable);
        if (!row[credit].Text().Empty() &&
            !amount.SubtractChecked(AmountOf(row[credit].Text(), style, unreadable)))
            return std::nullopt;
        if (!unreadable.Empty()) amount = Currency();
        // A row without a name gives no ledger, as there is nothing a matching could refer to.
        if (!row[nameColumn].Text().Empty())
            ledgers.push_back({row[nameColumn].Text(), amount, unreadable});
    }
    return ledgers;
}

// Cuts the text out of markup instead of storing rows: text starts after a space and ends at a
// backslash or a brace. From "{\b Account No. 4-100}" the space after "\b" starts the text and the
// closing brace ends it, giving the token "Account No. 4-100". Spaces inside the text are kept.
bool MYOBImport::AddLine(std::string_view line) {
    if (overflow_) return false;
    bool collecting = false;
    std::string token;
    for (const char c : line) {
        if (!collecting) {
            if (c == ' ') {
                collecting = true;
                token.clear();
            }
        } else if (c == '\\' || c == '{' || c == '}') {
            if (!token.empty()) {
                // The tokens share the bound of the cells, and going over it refuses the file for
                // good, as in LineParser::AddLine.
                if (tokens_.size() >= kMaxCells) {
                    overflow_ = true;
                    tokens_.clear();
                    return false;
                }
                tokens_.emplace_back(std::move(token));
                token.clear();
            }
            collecting = false;
        } else {
            token.push_back(c);
        }
    }
    return true;  // text still collected at the end of the line is dropped
}

// Walks the tokens with one open account at a time: an account token names it, and the totals
// token that follows gives its amount and closes it.
std::optional<LedgerList> MYOBImport::Ledgers() const {
    if (overflow_) return std::nullopt;
    LedgerList ledgers;
    bool accountOpen = false;
    Ledger current;
    for (size_t i = 0; i < tokens_.size(); ++i) {
        const String& token = tokens_[i];
        if (token.Substring(0, 11) == "Account No.") {
            // The label has eleven characters and position 12 also skips the separator after it,
            // so "Account No. 4-100" names the ledger "4-100". A further account token before any
            // totals replaces the open one, which then gives no ledger.
            current = {token.Substring(12, token.Length()), Currency(), String()};
            accountOpen = true;
        } else if (token == "*** TOTALS ***") {
            // Two tokens skipped, then the debit total and the credit total.
            if (i + 4 >= tokens_.size()) break;
            String unreadable;
            Currency amount = AmountOf(tokens_[i + 3], style, unreadable);
            // Debit less credit: totals of 300 and 120 give 180.
            if (!amount.SubtractChecked(AmountOf(tokens_[i + 4], style, unreadable)))
                return std::nullopt;
            // Steps to the credit total, and the loop's own increment moves past it, so the four
            // tokens are not examined as labels.
            i += 4;
            if (!unreadable.Empty()) amount = Currency();
            // Totals without an account give no ledger: a nameless account matches no row.
            if (accountOpen) ledgers.push_back({current.name, amount, unreadable});
            // Closed, so a second totals token without a new account does not list the same ledger
            // twice.
            accountOpen = false;
        }
    }
    return ledgers;
}

namespace {

// The first child element with the name (letter case ignored), or null.
const XmlTree* FirstChild(const XmlTree& node, const char* name) {
    // Nodes without a payload have no name to compare and are skipped.
    for (const auto& child : node) {
        if (child->Payload() != nullptr && child->Payload()->name.EqualsIgnoreCase(name))
            return child.get();
    }
    return nullptr;
}

// The value of the Data element inside the n-th Cell of a row; "" when missing.
String CellData(const XmlTree& row, int n) {
    for (const auto& child : row) {
        if (child->Payload() == nullptr || !child->Payload()->name.EqualsIgnoreCase("Cell"))
            continue;
        // n counts down over Cell elements alone, as other children were skipped above. For n = 1
        // the first Cell lowers it to 0 and the second is read. Cells are counted as they stand in
        // the file.
        if (n-- > 0) continue;
        const XmlTree* data = FirstChild(*child, "Data");
        return data != nullptr ? String(data->Payload()->value.View()) : String();
    }
    return String();
}

}  // namespace

namespace {

// The first two cells of a report row as text. The XML and the workbook forms are both reduced to
// this, so one function holds the layout's rules.
struct SummaryRow {
    String label;
    String amount;
};

// Declared ahead because both overloads of Ledgers below call it. The unnamed namespaces of a
// source file are one namespace, so the definition further down is this same function.
std::optional<LedgerList> CashSummaryLedgers(const std::vector<SummaryRow>& rows,
                                             std::string& problem);

}  // namespace

// Reads the first table of the first worksheet. Element names are compared without regard to
// letter case, and a step that finds nothing leaves null, so one test at the end covers the whole
// chain.
std::optional<LedgerList> XeroImport::Ledgers(const XmlTree& root) const {
    const XmlTree* workbook = FirstChild(root, "Workbook");
    const XmlTree* worksheet = workbook != nullptr ? FirstChild(*workbook, "Worksheet") : nullptr;
    const XmlTree* table = worksheet != nullptr ? FirstChild(*worksheet, "Table") : nullptr;
    if (table == nullptr)
        return Refuse(
            "Expected an XML spreadsheet: a Workbook element holding a Worksheet "
            "holding a Table");

    std::vector<SummaryRow> rows;
    for (const auto& child : *table) {
        if (child->Payload() != nullptr && child->Payload()->name.EqualsIgnoreCase("Row"))
            rows.push_back({CellData(*child, 0), CellData(*child, 1)});
    }
    // CashSummaryLedgers is no member and cannot call Refuse itself, so its reason comes back
    // through this text.
    std::string problem;
    auto ledgers = CashSummaryLedgers(rows, problem);
    if (!ledgers) return Refuse(std::move(problem));
    return ledgers;
}

// The same report from a workbook sheet. Rows may have no cells or just one, and empty texts stand
// in for them so that the row order is kept.
std::optional<LedgerList> XeroImport::Ledgers(const std::vector<Row>& rows) const {
    std::vector<SummaryRow> texts;
    texts.reserve(rows.size());
    for (const Row& row : rows) {
        texts.push_back(
            {row.size() > 0 ? row[0].Text() : String(), row.size() > 1 ? row[1].Text() : String()});
    }
    std::string problem;
    auto ledgers = CashSummaryLedgers(texts, problem);
    if (!ledgers) return Refuse(std::move(problem));
    return ledgers;
}

namespace {

std::optional<LedgerList> CashSummaryLedgers(const std::vector<SummaryRow>& rows,
                                             std::string& problem) {
    const auto refuse = [&](std::string why) -> std::optional<LedgerList> {
        problem = std::move(why);
        return std::nullopt;
    };
    struct Pass {
        const char* start;
        const char* end;
        bool negate;
    };
    // The rows strictly between a start and an end label become ledgers, negated where the flag
    // says so: an income of 500 gives -500 and an expense of 200 stays 200.
    constexpr std::array<Pass, 3> kPasses = {
        Pass{"Income", "Total Income", true},
        Pass{"Less Operating Expenses", "Total Operating Expenses", false},
        Pass{"GST Movements", "Net GST Movements", true}};
    LedgerList ledgers;
    for (const Pass& pass : kPasses) {
        // Each pass searches from the top again, so the sections may stand in any order in the
        // report; the ledgers come out in the order of the passes.
        size_t i = 0;
        while (i < rows.size() && !rows[i].label.EqualsIgnoreCase(pass.start))
            ++i;
        if (i == rows.size())
            return refuse(std::string("Expected a row labelled \"") + pass.start + "\"");
        // Starts after the heading row and stops before the total row, so neither is listed and
        // the total is not counted beside its parts.
        for (++i; i < rows.size() && !rows[i].label.EqualsIgnoreCase(pass.end); ++i) {
            String unreadable;
            Currency amount = AmountOf(rows[i].amount, {}, unreadable);
            if (pass.negate) amount.Negate();
            ledgers.push_back({rows[i].label, amount, unreadable});
        }
        if (i == rows.size())
            return refuse(std::string("Expected a row labelled \"") + pass.end + "\" after \"" +
                          pass.start + "\"");
    }
    // The net movement is a single row anywhere in the report, required like the sections, and its
    // sign is kept as written.
    const auto net = std::find_if(rows.begin(), rows.end(), [](const SummaryRow& row) {
        return row.label.EqualsIgnoreCase("Net Cash Movement");
    });
    if (net == rows.end()) return refuse("Expected a row labelled \"Net Cash Movement\"");
    String unreadable;
    const Currency amount = AmountOf(net->amount, {}, unreadable);
    ledgers.push_back({net->label, amount, unreadable});
    return ledgers;
}

}  // namespace

namespace {

// Amounts whose magnitudes add up beyond the largest amount a figure may be entered with
// (99,999,999,999.99, model/Money.h) would overflow the sums of the matching step or enter
// figures the calculation cannot keep: such a file is refused.
bool WithinRange(const LedgerList& ledgers) {
    // Magnitudes are added because opposite amounts would cancel: 60 and -60 count as 120, not 0.
    // The net movement entry that some layouts add is part of the list and counts too.
    Currency magnitude;
    for (const Ledger& ledger : ledgers) {
        // A copy, so that turning the sign leaves the ledger as it is.
        Currency part = ledger.amount;
        if (part.IsNegative()) part.Negate();
        if (!magnitude.AddChecked(part)) return false;
    }
    // Ten-thousandths: 100 per cent.
    return magnitude.Get() <= Database::kLargestAmount * 100;
}

}  // namespace

// Picks the parser for the package once, so that Feed and Finish need to tell just two cases
// apart: the XML text and the line parsers.
LedgerReader::LedgerReader(int packageCode, ReadOptions options) : code_(packageCode) {
    switch (packageCode) {
        case Accredo:
            parser_ = std::make_unique<AccredoImport>();
            break;
        case QuickBooksReckon:
            parser_ = std::make_unique<QBImport>();
            break;
        case BankLink:
            parser_ = std::make_unique<BankLinkImport>();
            break;
        case Generic:
            parser_ = std::make_unique<GenericImport>();
            break;
        case MYOBAccountantsOffice:
            parser_ = std::make_unique<MYOBImport>();
            break;
        case ReckonOnlineCashbook:
            parser_ = std::make_unique<ReckonOnlineCashbookImport>();
            break;
        case MoneyWorks:
            parser_ = std::make_unique<MoneyWorksImport>();
            break;
        case Xero:
            break;  // reads the joined text as XML
        default:
            // No parser exists for an unknown code. Setting failed_ makes Feed and Finish return
            // before they would use the null parser_.
            failed_ = true;
    }
    if (parser_) {
        // The decimal comma only where the file says so: the Generic layout lets the user say it.
        parser_->style.decimalComma = packageCode == Generic && options.decimalComma;
        // A signed amount column may mark credits and debits with CR and DR: the Generic layout's
        // Amount column (the parser leaves it off where a column or a LedgerCode gives the side).
        parser_->style.creditDebitSuffix = packageCode == Generic;
    }
}

// Takes one line without its line break; false means the file is refused, and every later call
// then gives false too.
bool LedgerReader::Feed(std::string_view line) {
    if (failed_) return false;
    if (code_ == Xero) {
        // The size is tested before appending, so the joined text does not outgrow the bound. The
        // line breaks are not put back between lines.
        if (xmlText_.size() + line.size() > static_cast<size_t>(kMaxFileBytes)) failed_ = true;
        if (!failed_) xmlText_.append(line);
    } else if (!parser_->AddLine(line)) {
        failed_ = true;
    }
    return !failed_;
}

// Call once, after the last line: it moves the collected XML text out of the reader.
std::optional<LedgerList> LedgerReader::Finish() {
    if (failed_) return std::nullopt;
    std::optional<LedgerList> ledgers;
    if (code_ == Xero) {
        XmlParser xml;
        xml.Parse(String(std::move(xmlText_)));  // the tree read so far counts, whatever the result
        XeroImport xero;
        ledgers = xero.Ledgers(xml.Root());
        problem_ = xero.Problem();
    } else {
        ledgers = parser_->Ledgers();
        // Copied whether or not ledgers came back, so that Problem can tell the caller why a
        // layout was refused.
        problem_ = parser_->Problem();
    }
    if (ledgers && !WithinRange(*ledgers)) return std::nullopt;
    return ledgers;
}

namespace {

// Ledger names are kept as UTF-8 like every other name; exports written in the Windows code page
// (accented account names) are converted, so that saved matchings survive a save and a reload.
LedgerList WithUtf8Names(LedgerList ledgers) {
    // Tested name by name, so names that are already valid pass unchanged. A lone byte E9 is not
    // valid UTF-8 and becomes the two bytes C3 A9, the letter e with an acute accent.
    for (auto& ledger : ledgers) {
        if (!Persistence::IsWellFormedUtf8(ledger.name.Str())) {
            ledger.name = String(Persistence::Windows1252ToUtf8(ledger.name.Str()));
        }
    }
    return ledgers;
}

// The text of an export as UTF-8 bytes: a UTF-8 byte order mark is skipped, UTF-16 with its byte
// order mark (Excel's "Unicode text") is converted. UTF-16 without one is refused with a reason,
// as its bytes would otherwise be read as lines of stray characters.
std::optional<std::string> TextOf(std::string_view bytes, std::string& problem) {
    if (bytes.starts_with("\xEF\xBB\xBF")) return std::string(bytes.substr(3));
    if (bytes.starts_with("\xFF\xFE")) return Persistence::Utf16LeToUtf8(bytes.substr(2));
    if (bytes.starts_with("\xFE\xFF")) {
        std::string swapped(bytes.substr(2));
        // Turns big-endian units into little-endian ones so that one converter serves both. An odd
        // last byte has no partner and is left in place.
        for (size_t i = 0; i + 1 < swapped.size(); i += 2)
            std::swap(swapped[i], swapped[i + 1]);
        return Persistence::Utf16LeToUtf8(swapped);
    }
    // An ASCII character in UTF-16 has one zero byte: "A" is 41 00 in little-endian and 00 41 in
    // big-endian order. Exactly one zero among the first two bytes therefore gives the encoding
    // away, and its position gives the byte order.
    if (bytes.size() >= 2 && (bytes[0] == '\0') != (bytes[1] == '\0')) {
        problem = std::string("The file is UTF-16 text (") +
                  (bytes[1] == '\0' ? "little-endian" : "big-endian") +
                  ") without a byte order mark: save it as UTF-8 or as Unicode text";
        return std::nullopt;
    }
    return std::string(bytes);
}

}  // namespace

// SheetLedgers creates a parser for just these packages, so a code added here needs a branch there
// as well; otherwise its parser pointer would be null when the style is set.
bool Import::ReadsWorkbooks(int packageCode) {
    return packageCode == Xero || packageCode == Generic || packageCode == QuickBooksReckon ||
           packageCode == ReckonOnlineCashbook;
}

namespace {

// The ledgers of a sheet's rows read with a package's layout; nullopt (problem set) when they do
// not fit it.
std::optional<LedgerList> SheetLedgers(std::vector<XlsxRow> sheetRows, int packageCode,
                                       const ReadOptions& options, std::string& problem) {
    // The rows as the package's text export gives them: the comma-separated layouts have a cell
    // for every column of the sheet (as a spreadsheet saves them), the tab-separated one ends a
    // row at its last cell with text.
    size_t width = 0;
    // The widest row sets the width for padding. The text layouts refuse or skip rows that are too
    // short, and a sheet row may end before its empty last cells.
    for (const auto& row : sheetRows)
        width = std::max(width, row.size());
    std::vector<Row> rows;
    rows.reserve(sheetRows.size());
    for (auto& texts : sheetRows) {
        const bool blank = std::all_of(texts.begin(), texts.end(),
                                       [](const std::string& text) { return text.empty(); });
        if (packageCode == Generic && blank) continue;  // a row between figures holds no ledger
        if (packageCode == Generic || packageCode == ReckonOnlineCashbook) texts.resize(width);
        Row row;
        row.reserve(texts.size());
        for (auto& text : texts)
            row.emplace_back(String(std::move(text)));
        rows.push_back(std::move(row));
    }

    std::optional<LedgerList> ledgers;
    if (packageCode == Xero) {
        ledgers = XeroImport().Ledgers(rows);
    } else {
        std::unique_ptr<LineParser> parser;
        if (packageCode == Generic) parser = std::make_unique<GenericImport>();
        if (packageCode == QuickBooksReckon) parser = std::make_unique<QBImport>();
        if (packageCode == ReckonOnlineCashbook)
            parser = std::make_unique<ReckonOnlineCashbookImport>();
        // The same reading of amounts as the package's text export.
        parser->style.decimalComma = packageCode == Generic && options.decimalComma;
        parser->style.creditDebitSuffix = packageCode == Generic;
        for (auto& row : rows) {
            // Fails when the sheet goes over the parser's bounds on cells per row, rows or cells
            // in total.
            if (!parser->AddRow(std::move(row))) {
                problem = "the sheet is too large";
                return std::nullopt;
            }
        }
        ledgers = parser->Ledgers();
    }
    // One message covers a wrong layout and amounts out of range; the parser's more detailed
    // reason is not passed on for sheets.
    if (!ledgers || !WithinRange(*ledgers)) {
        problem =
            std::string("the sheet does not have the ") + PackageName(packageCode) + " layout";
        return std::nullopt;
    }
    return ledgers;
}

// Sheets tried in turn when none is chosen (a report after a sheet of notes or tips).
constexpr size_t kMaxSheetsTried = 16;

}  // namespace

// With a sheet chosen, reads that one and reports its own problem. Without one, tries the sheets
// in order and returns the first that fits the layout.
std::optional<LedgerList> Import::ParseWorkbook(std::string_view bytes, int packageCode,
                                                const ReadOptions& options, std::string* problem) {
    const std::string_view sheet = options.sheet;
    const auto fail = [&](std::string why) -> std::optional<LedgerList> {
        if (problem != nullptr) *problem = std::move(why);
        return std::nullopt;
    };
    if (!ReadsWorkbooks(packageCode))
        return fail(std::string(PackageName(packageCode)) +
                    " exports are not read from .xlsx workbooks");
    if (bytes.size() > static_cast<size_t>(kMaxFileBytes)) return fail("the file is too large");
    std::string error;
    if (!sheet.empty()) {
        auto rows = ReadXlsxSheet(bytes, sheet, &error);
        if (!rows) return fail(error);
        auto ledgers = SheetLedgers(std::move(*rows), packageCode, options, error);
        if (!ledgers) return fail(error);
        return WithUtf8Names(std::move(*ledgers));
    }
    // No sheet chosen: the first sheet that has the package's layout, its problem when none has.
    std::string first;
    std::int64_t unpacked = 0;  // the sheets tried share one bound on what they unpack
    XlsxBounds bounds;
    bounds.sharedUnpacked = &unpacked;
    for (size_t position = 0; position < kMaxSheetsTried; ++position) {
        auto rows = ReadXlsxSheetAt(bytes, position, &error, bounds);
        // Recognised by the exact text ReadXlsxSheetAt reports, so the wording must stay the same
        // in both places. The bound is shared, so once it is used up further sheets are not tried.
        if (!rows && error == "the workbook unpacks to more than the import reads") {
            if (position == 0) first = error;
            break;
        }
        // Past the last sheet the search ends. At position 0 the same message is kept instead, as
        // it is then the reason to report.
        if (!rows && position > 0 && error.starts_with("the workbook has no sheet")) break;
        std::optional<LedgerList> ledgers;
        if (rows) ledgers = SheetLedgers(std::move(*rows), packageCode, options, error);
        if (ledgers) return WithUtf8Names(std::move(*ledgers));
        if (position == 0) first = error;
    }
    return fail(first);
}

// Reads the file and parses it; ledgers_ is replaced only on success, so after a failure it still
// holds the list loaded before. Callers must go by the result, not by ledgers_.
bool Import::Load(const String& path, int packageCode, ReadOptions options) {
    problem_.clear();
    readError_.clear();
    const BaseStruct::File file(path);
    const std::string cannotOpen = "The file " + path.Str() + " cannot be opened for reading";
    std::error_code ec;
    // The overload with an error code does not throw. When the status cannot be found out, exists
    // gives false and the read below is left to report the reason.
    const auto status = std::filesystem::status(path.Str(), ec);
    // Nothing is read from a device or a pipe.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status) &&
        !std::filesystem::is_directory(status)) {
        problem_ = cannotOpen;
        return false;
    }
    // The file is read once, whole, unless it is larger than any export.
    std::vector<std::uint8_t> bytes;
    bool tooLarge = false;
    if (!Persistence::ReadWholeFile(path.Str(), bytes, readError_, kMaxFileBytes, tooLarge)) {
        // A text here marks a file that could not be read, as opposed to one whose content was
        // refused, so it must not stay empty.
        if (readError_.empty()) readError_ = path.Str() + ": cannot be read";
        problem_ = file.Exists() ? cannotOpen : "The file " + path.Str() + " does not exist";
        return false;
    }
    // An oversized file is not a read error: the call succeeded and tells of it through the flag.
    if (tooLarge) {
        problem_ =
            "The file is larger than " + std::to_string(kMaxFileBytes / (1024 * 1024)) + " MB";
        return false;
    }
    auto ledgers =
        Parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
              packageCode, options, &problem_);
    if (!ledgers) return false;
    ledgers_ = std::make_shared<const LedgerList>(std::move(*ledgers));
    return true;
}

// Parses the bytes without touching the file system or the members. Text is cut into lines and fed
// to a reader, and the names are brought to UTF-8 at the end.
std::optional<LedgerList> Import::Parse(std::string_view raw, int packageCode, ReadOptions options,
                                        std::string* problem) {
    std::string reason;
    // reason is captured by reference and read when finish runs, so it must be set before the
    // call. On success the caller's text is cleared.
    const auto finish = [&](std::optional<LedgerList> result) {
        if (problem != nullptr) *problem = result ? std::string() : reason;
        return result;
    };
    if (raw.size() > static_cast<size_t>(kMaxFileBytes)) return finish(std::nullopt);
    // A workbook is told by its first bytes.
    if (LooksLikeZip(raw)) return finish(ParseWorkbook(raw, packageCode, options, &reason));
    const auto text = TextOf(raw, reason);
    if (!text) return finish(std::nullopt);
    const std::string_view bytes = *text;
    LedgerReader reader(packageCode, options);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        if (!reader.Feed(bytes.substr(start, end - start))) return finish(std::nullopt);
        start = end;
        if (start < bytes.size()) {
            if (bytes[start] == '\r' && start + 1 < bytes.size() && bytes[start + 1] == '\n')
                ++start;
            ++start;
        }
    }
    auto ledgers = reader.Finish();
    // Taken before the test, so that a refused layout returns with its reason.
    reason = reader.Problem();
    if (!ledgers) return finish(std::nullopt);
    return finish(WithUtf8Names(std::move(*ledgers)));
}

}  // namespace QuorvelImportLib
