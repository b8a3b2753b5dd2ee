#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "import/basestruct/AmountText.h"
#include "import/basestruct/Records.h"
#include "import/parsers/XmlParser.h"

namespace QuorvelImportLib {

using Row = std::vector<Cell>;
using LedgerList = std::vector<Ledger>;

// Bounds on outside input: a file beyond them is rejected as a whole.
inline constexpr std::int64_t kMaxFileBytes = 16 * 1024 * 1024;
inline constexpr size_t kMaxRows = 1'000'000;
inline constexpr size_t kMaxCellsPerRow = 4096;
inline constexpr size_t kMaxCells = 2'000'000;
// Sub-account levels of a QuickBooks/Reckon report.
inline constexpr size_t kMaxAccountDepth = 64;

// Package codes; they are stored as the item data of the package list.
enum PackageCode : int {
    Accredo = 0,
    QuickBooksReckon = 1,
    BankLink = 2,
    Generic = 3,
    Xero = 4,
    MYOBAccountantsOffice = 5,
    ReckonOnlineCashbook = 6,
    MoneyWorks = 7,
};
inline constexpr int kPackageCount = 8;

// The package name as offered to the user ("Accredo", "QuickBooks/Reckon", ...); "" for an unknown
// code.
const char* PackageName(int code);

// Splitting rules of the text exports. Each returns nullopt when the line has more cells than
// maxCells.
// Tab-separated; the text after the last tab is a cell only when not empty.
std::optional<Row> SplitTabs(std::string_view line, size_t maxCells = kMaxCellsPerRow);
// Comma-separated with double quotes switching quoting on and off (the quote itself is dropped);
// the text after the last comma is a cell always (keepTrailing) or only when not empty.
std::optional<Row> SplitCommas(std::string_view line, bool keepTrailing,
                               size_t maxCells = kMaxCellsPerRow);

// A parser of a line-based export: lines go in one by one, the ledgers come out, or nothing when
// the file is rejected.
class LineParser {
  public:
    virtual ~LineParser() = default;
    // Splits one line into a row and keeps it; false (and the file rejected) beyond the bounds.
    virtual bool AddLine(std::string_view line);
    // Keeps a row already split (a sheet's row); false (and the file rejected) beyond the bounds.
    bool AddRow(Row row);
    // The ledgers, or nullopt when the file is rejected.
    virtual std::optional<LedgerList> Ledgers() const = 0;
    // Why the last Ledgers refused the file: what the layout expects and what did not fit.
    const std::string& Problem() const { return problem_; }

    // How the file writes its amounts.
    BaseStruct::AmountStyle style;

  protected:
    virtual std::optional<Row> Split(std::string_view line) const = 0;
    // Keeps the reason and refuses the file.
    std::optional<LedgerList> Refuse(std::string problem) const {
        problem_ = std::move(problem);
        return std::nullopt;
    }
    mutable std::string problem_;
    std::vector<Row> rows_;
    size_t cells_ = 0;
    bool overflow_ = false;
};

class TabParser : public LineParser {
  protected:
    std::optional<Row> Split(std::string_view line) const override { return SplitTabs(line); }
};

// Five cells a row: code, name, (any), text, number; negated amounts and a "Net Movement" ledger.
class AccredoImport final : public TabParser {
  public:
    std::optional<LedgerList> Ledgers() const override;
};

// Account blocks closed by "Total <name>", sub-accounts named parent:child.
class QBImport final : public TabParser {
  public:
    std::optional<LedgerList> Ledgers() const override;
};

// Header on row 6; the second Debit and Credit columns.
class MoneyWorksImport final : public TabParser {
  public:
    std::optional<LedgerList> Ledgers() const override;
};

// Account blocks from the account row to its "Closing Balance" row.
class BankLinkImport final : public LineParser {
  public:
    std::optional<LedgerList> Ledgers() const override;

  protected:
    std::optional<Row> Split(std::string_view line) const override {
        return SplitCommas(line, false);
    }
};

// Ledger with Amount, Ledger with LedgerCode and Amount, or Ledger with Debit and Credit.
class GenericImport final : public LineParser {
  public:
    std::optional<LedgerList> Ledgers() const override;

  protected:
    std::optional<Row> Split(std::string_view line) const override {
        return SplitCommas(line, true);
    }
};

// Header on row 6 with Account, Debit and Credit.
class ReckonOnlineCashbookImport final : public LineParser {
  public:
    std::optional<LedgerList> Ledgers() const override;

  protected:
    std::optional<Row> Split(std::string_view line) const override {
        return SplitCommas(line, true);
    }
};

// The text runs of an RTF report: "Account No." tokens open an account, "*** TOTALS ***" closes it.
class MYOBImport final : public LineParser {
  public:
    bool AddLine(std::string_view line) override;
    std::optional<LedgerList> Ledgers() const override;
    const std::vector<BaseStruct::String>& Tokens() const { return tokens_; }

  protected:
    std::optional<Row> Split(std::string_view) const override { return Row(); }

  private:
    std::vector<BaseStruct::String> tokens_;
};

// The cash summary of an XML spreadsheet: income, operating expenses, GST movements and the net
// cash movement.
class XeroImport final {
  public:
    std::optional<LedgerList> Ledgers(const XmlTree& root) const;
    // The same report saved as a workbook: the label in the first cell of a row, the amount in
    // the second.
    std::optional<LedgerList> Ledgers(const std::vector<Row>& rows) const;
    const std::string& Problem() const { return problem_; }

  private:
    std::optional<LedgerList> Refuse(std::string problem) const {
        problem_ = std::move(problem);
        return std::nullopt;
    }
    mutable std::string problem_;
};

// What a file says about itself beyond its package's layout.
struct ReadOptions {
    // The Generic layout's amounts have a decimal comma ("1.234,56").
    bool decimalComma = false;
    // A workbook's sheet to read, by name or number from 1 (empty: the first of its first 16
    // sheets that has the package's layout).
    std::string sheet;
};

// Feeds the lines of one file to the parser of a package and gives its ledgers.
class LedgerReader {
  public:
    explicit LedgerReader(int packageCode, ReadOptions options = {});
    // False once the file is rejected (a bound exceeded or an unknown package).
    bool Feed(std::string_view line);
    std::optional<LedgerList> Finish();
    // Why the file was rejected, when the layout can tell.
    const std::string& Problem() const { return problem_; }

  private:
    int code_;
    std::unique_ptr<LineParser> parser_;
    std::string xmlText_;
    std::string problem_;
    bool failed_ = false;
};

// The dispatcher of the import: reads one file with the parser of its package.
class Import {
  public:
    // True when the file exists, can be read and the parser produced a ledger list (possibly
    // empty); the list is then available from Ledgers.
    // A workbook saved as .xlsx (told by its content, not its name) is read from the sheet the
    // options name, for the packages whose layout is a table; without a chosen sheet the first of
    // the first 16 sheets that has the layout is read.
    bool Load(const BaseStruct::String& path, int packageCode, ReadOptions options = {});
    // The ledgers of the last successful load, or null.
    std::shared_ptr<const LedgerList> Ledgers() const { return ledgers_; }
    // Why the last load failed: what the layout expected, or the encoding that cannot be read.
    const std::string& Problem() const { return problem_; }
    // The last load failed because the file could not be read at all (it is missing, a folder, or
    // the system refused it), not because of what it holds; ReadError then says why in the
    // system's words ("NAME: No such file or directory", "NAME is a folder, not a file").
    bool Unreadable() const { return !readError_.empty(); }
    const std::string& ReadError() const { return readError_; }

    // The same reading over bytes in memory, split into lines as a file is read (line feed,
    // carriage return, or both). A UTF-8 byte order mark is skipped; UTF-16 text with its byte
    // order mark is read as UTF-8. problem (when given) receives the reason of a refusal.
    static std::optional<LedgerList> Parse(std::string_view bytes, int packageCode,
                                           ReadOptions options = {},
                                           std::string* problem = nullptr);

    // The ledgers of one sheet of an .xlsx workbook; nullopt when the workbook cannot be read or
    // its rows do not fit the package's layout; problem then says why when it can be told.
    static std::optional<LedgerList> ParseWorkbook(std::string_view bytes, int packageCode,
                                                   const ReadOptions& options = {},
                                                   std::string* problem = nullptr);
    // True for the packages whose exports can be read from a workbook.
    static bool ReadsWorkbooks(int packageCode);

  private:
    std::shared_ptr<const LedgerList> ledgers_;
    std::string problem_;
    std::string readError_;
};

}  // namespace QuorvelImportLib
