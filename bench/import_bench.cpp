// Reading speed of the ledger import, in MB/s: every package's reader on a generated export of
// about 8 MB in its own layout (many accounts, each with the lines the package writes for it), so
// that the figure is the reading itself and not the fixed cost of a small file; and the XML reader
// alone on the Xero file; and a Generic export saved as an .xlsx workbook (written by
// libxlsxwriter) through the workbook reader. Every file is checked first: its parser must accept
// it and find one ledger per generated account.
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "import/parsers/Parsers.h"
#include "import/parsers/XmlParser.h"

namespace {

using namespace QuorvelImportLib;

// 8u << 20 is 8,388,608 bytes. Build compares the text with this before adding each account, so a
// finished text runs over it by at most one account, plus the tail.
constexpr size_t kTargetBytes = 8u << 20;

// Every part has a fixed least width, so no zero padding is needed: the thousands run from 1 to
// 97, the middle group from 100 to 999 and the cents from 10 to 99. For i = 8 the result is
// "9,108.18". The comma inside means that the comma-separated layouts must put the amount in
// quotes.
std::string Amount(int i) {
    // Grouped amounts with cents, a few of them negative.
    std::string text = std::to_string(1 + i % 97) + "," + std::to_string(100 + i % 900) + "." +
                       std::to_string(10 + i % 90);
    // Every seventh amount is negative, starting with i = 0: i = 7 gives "-8,107.17".
    if (i % 7 == 0) text.insert(0, 1, '-');
    return text;
}

struct Generated {
    std::string text;
    // Both the index of the next account while building and the count at the end; BM_Reader
    // derives the expected number of ledgers from it.
    int accounts = 0;
};

// Adds accounts until the text reaches the target size.
template <class Head, class Account, class Tail>
Generated Build(Head head, Account account, Tail tail) {
    // The post-increment in the loop hands account() the indexes 0, 1, 2 and so on, and leaves the
    // count right without a correction. The tail is added after the last size check, so closing
    // lines are never cut off.
    Generated g;
    g.text = head();
    while (g.text.size() < kTargetBytes)
        g.text += account(g.accounts++);
    g.text += tail();
    return g;
}

Generated MakeAccredo() {
    // This layout has no heading and no closing line: each line is a whole account. Tabs separate
    // the fields, so the comma in the amount needs no quotes.
    return Build([] { return std::string(); },
                 [](int i) {
                     return std::to_string(4000 + i) + "\tAccount " + std::to_string(i) +
                            "\t03/2024\tExpenses\t" + Amount(i) + "\r\n";
                 },
                 [] { return std::string(); });
}

Generated MakeQuickBooks() {
    return Build([] { return std::string("Account\tType\tDate\tNum\tName\tAmount\tBalance\r\n"); },
                 [](int i) {
                     // An account takes four lines: its name alone, two bills and a total. The
                     // second bill is 0.00, so the running balance and the total both stay at
                     // Amount(i). The five tabs after the total's name put its figure in the
                     // Amount column, under the sixth heading.
                     const std::string name = "Account " + std::to_string(i);
                     return name + "\r\n\tBill\t01/03/2024\tB17\tLandlord\t" + Amount(i) + "\t" +
                            Amount(i) + "\r\n\tBill\t02/03/2024\tB18\tLandlord\t0.00\t" +
                            Amount(i) + "\r\nTotal " + name + "\t\t\t\t\t" + Amount(i) + "\r\n";
                 },
                 [] { return std::string("TOTAL\t\t\t\t\t0.00\r\n"); });
}

Generated MakeBankLink() {
    return Build(
        [] { return std::string("Date,Reference,Narration,Net Amount,GST,Gross Amount\r\n"); },
        [](int i) {
            // Each account is a block from its quoted heading to an empty line. The quotes around
            // "Smith, Ltd" and the amounts keep their commas from splitting the fields.
            return std::string("\"") + std::to_string(400 + i) + " Account " + std::to_string(i) +
                   "\"\r\n,,Opening Balance,0.00\r\n05/03/2024,INV1001,\"Smith, Ltd\",\"" +
                   Amount(i) + "\",-150.00,\"" + Amount(i) + "\"\r\n,,Closing Balance,\"" +
                   Amount(i) + "\"\r\n\r\n";
        },
        [] { return std::string(); });
}

Generated MakeGenericCsv() {
    return Build([] { return std::string("Ledger,LedgerCode,Amount\r\n"); },
                 [](int i) {
                     // The account name holds a comma on purpose, so the reader has to honour
                     // quotes. Cr falls on every third row and the minus sign on every seventh, so
                     // both meet on every 21st: i = 21 gives "4021 Account, 21",Cr,"-22,121.31".
                     return std::string("\"") + std::to_string(4000 + i) + " Account, " +
                            std::to_string(i) + "\"," + (i % 3 == 0 ? "Cr," : "Dr,") + "\"" +
                            Amount(i) + "\"\r\n";
                 },
                 [] { return std::string(); });
}

std::string XeroRow(const std::string& label, const std::string& amount) {
    // The label goes into the XML unescaped, so callers must pass text without & or <.
    std::string row = "   <Row><Cell><Data ss:Type=\"String\">" + label + "</Data></Cell>";
    // An empty amount leaves out the second cell altogether, which is how the section headings are
    // made.
    if (!amount.empty()) row += "<Cell><Data ss:Type=\"Number\">" + amount + "</Data></Cell>";
    return row + "</Row>\r\n";
}

Generated MakeXero() {
    return Build(
        [] {
            return std::string(
                       "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                       "<?mso-application progid=\"Excel.Sheet\"?>\r\n"
                       "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\" "
                       "xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\">\r\n"
                       " <Worksheet ss:Name=\"Cash Summary\">\r\n"
                       "  <Table ss:ExpandedColumnCount=\"2\">\r\n") +
                   XeroRow("Cash Summary", "") + "   <Row/>\r\n" +
                   XeroRow("Less Operating Expenses", "");
        },
        [](int i) {
            // Unlike Amount, this has no thousands separator, as the cell is typed Number. i = 7
            // gives "-107.17".
            std::string amount = std::to_string(100 + i % 9000) + "." + std::to_string(10 + i % 90);
            if (i % 7 == 0) amount.insert(0, 1, '-');
            return XeroRow("Account " + std::to_string(i), amount);
        },
        [] {
            // The first row ends the expenses section that the head opened. Only three rows here
            // may count as ledgers, to match the 3 for Xero in kPackages; the total rows and
            // headings must not. Adding or removing a ledger row means changing that figure too.
            return XeroRow("Total Operating Expenses", "0.00") + "   <Row/>\r\n" +
                   XeroRow("Income", "") + XeroRow("Sales", "12500.00") +
                   XeroRow("Total Income", "12500.00") + "   <Row/>\r\n" +
                   XeroRow("GST Movements", "") + XeroRow("GST", "1636.70") +
                   XeroRow("Net GST Movements", "1636.70") + "   <Row/>\r\n" +
                   XeroRow("Net Cash Movement", "5284.00") + "  </Table>\r\n </Worksheet>\r\n" +
                   "</Workbook>\r\n";
        });
}

Generated MakeMyob() {
    Generated g = Build(
        [] {
            // The first brace opens the RTF group for the whole document and stays open through
            // all the accounts; the tail's last brace closes it.
            return std::string(
                "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
                "\\pard\\plain \\f0\\fs20\\b General Ledger Detail\\b0\\par\r\n"
                "\\pard\\plain \\f0\\fs16 March 2024\\par\r\n");
        },
        [](int i) {
            // An account takes three paragraphs: heading, one transaction and totals. Codes start
            // at 6-1000 and reach five digits from i = 9000, which gives 6-10000.
            return "\\pard\\plain \\f0\\fs16 Account No. 6-" + std::to_string(1000 + i) +
                   " Account " + std::to_string(i) +
                   "\\par\r\n\\pard\\plain \\f0\\fs16 01/03/2024\\tab DD\\tab Landlord\\tab " +
                   Amount(i) + "\\tab 0.00\\par\r\n" +
                   "\\pard\\plain \\f0\\fs16\\b *** TOTALS ***\\tab 0.00\\tab 0.00\\tab " +
                   Amount(i) + "\\tab 0.00\\b0\\par\r\n";
        },
        [] { return std::string("\\pard\\plain \\f0\\fs16\\b Report totals\\b0\\par\r\n}\r\n"); });
    return g;
}

Generated MakeReckon() {
    return Build(
        [] {
            return std::string(
                "Demo Company Limited\r\nProfit and Loss by Account\r\n"
                "1 March 2024 to 31 March 2024\r\nPrinted 2 April 2024\r\n\r\n"
                "Account Type,Account,Account Name,Debit,Credit\r\n");
        },
        [](int i) {
            // The amount goes under Debit, and the comma at the end leaves Credit empty, so each
            // row still has the five fields of the heading.
            return "Expense," + std::to_string(600 + i) + ",\"Account, " + std::to_string(i) +
                   "\",\"" + Amount(i) + "\",\r\n";
        },
        [] { return std::string("\r\nTotal,,,\"1,295.50\",\"12,504.00\"\r\n"); });
}

Generated MakeMoneyWorks() {
    return Build(
        [] {
            return std::string(
                "Acme Trading Limited\r\nTrial Balance\r\nPeriod: March 2024\r\n\r\n\r\n"
                "Account\tDescription\tDebit\tCredit\tDebit\tCredit\r\n");
        },
        [](int i) {
            // The heading names Debit and Credit twice, and the two pairs get different amounts: i
            // = 0 has -1,100.10 in the first and 2,101.11 in the second. BM_Reader compares only
            // the number of ledgers, so it does not show which pair was read.
            return std::to_string(1000 + i) + "\tAccount " + std::to_string(i) + "\t" + Amount(i) +
                   "\t0.00\t" + Amount(i + 1) + "\t0.00\r\n";
        },
        [] { return std::string("\tTotals\t0.00\t0.00\t0.00\t0.00\r\n"); });
}

// extra: the ledgers a file gives beside its accounts (Accredo's net movement; Xero's sales, GST
// and net cash movement lines).
struct Package {
    int code;
    // A function rather than a text, so that the table can be constexpr and a file is generated
    // only when its benchmark runs.
    Generated (*make)();
    int extra;
};
constexpr Package kPackages[] = {
    {Accredo, MakeAccredo, 1},
    {QuickBooksReckon, MakeQuickBooks, 0},
    {BankLink, MakeBankLink, 0},
    {Generic, MakeGenericCsv, 0},
    {Xero, MakeXero, 3},
    {MYOBAccountantsOffice, MakeMyob, 0},
    {ReckonOnlineCashbook, MakeReckon, 0},
    {MoneyWorks, MakeMoneyWorks, 0},
};

// Call this after the timing loop, when state.iterations() holds the number of passes made. The
// library divides the total bytes by the time measured. file_MB counts millions of bytes, so a
// text of 8,388,608 bytes shows as about 8.39.
void SetBytes(benchmark::State& state, const std::string& text) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
    state.counters["file_MB"] = static_cast<double>(text.size()) / 1e6;
}

// One package's reader on its generated file.
void BM_Reader(benchmark::State& state) {
    const Package& package = kPackages[state.range(0)];
    state.SetLabel(PackageName(package.code));
    // Generating the file and the first parse both come before the loop, so neither is timed.
    const Generated file = package.make();
    // The file must read as generated: one ledger per account, and the package's own lines.
    const auto first = QuorvelImportLib::Import::Parse(file.text, package.code);
    const size_t expected = static_cast<size_t>(file.accounts + package.extra);
    // The null test must come first, as a refused file has no size to ask for. The message reports
    // such a file as 0 ledgers.
    if (!first || first->size() != expected) {
        state.SkipWithError(("the generated file reads as " +
                             std::to_string(first ? first->size() : 0) + " ledgers, not " +
                             std::to_string(expected))
                                .c_str());
        return;
    }
    // The ledgers are destroyed at the end of each pass, so freeing them is part of the time
    // measured.
    for (auto _ : state) {
        auto ledgers = QuorvelImportLib::Import::Parse(file.text, package.code);
        benchmark::DoNotOptimize(ledgers);
    }
    state.counters["ledgers"] = static_cast<double>(expected);
    SetBytes(state, file.text);
}
// The range includes both ends, so 0 to 7 covers the eight entries of kPackages. Keep it in step
// with the table: a ninth entry would not run, and a bound past the end would index outside the
// array.
BENCHMARK(BM_Reader)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// The XML reader alone on the Xero file: the tree of tags, without the ledger step.
void BM_XmlReader(benchmark::State& state) {
    const Generated file = MakeXero();
    for (auto _ : state) {
        // A new parser for each pass makes it build the whole tree from nothing; its construction
        // and destruction are timed too.
        XmlParser parser;
        if (parser.Parse(file.text) != XmlParser::Success) {
            state.SkipWithError("the XML reader refused the file");
            // SkipWithError does not leave the loop by itself, so the break is needed.
            break;
        }
        benchmark::DoNotOptimize(parser.Root().ChildCount());
    }
    SetBytes(state, file.text);
}
BENCHMARK(BM_XmlReader)->Unit(benchmark::kMillisecond)->MinTime(0.5);

// A Generic export of 100,000 ledgers saved as an .xlsx workbook: shared strings for the names,
// numbers for the amounts. Reported per byte of the workbook file and per ledger.
void BM_WorkbookReader(benchmark::State& state) {
    constexpr int kLedgers = 100'000;
    const auto path = std::filesystem::temp_directory_path() / "quorvel-import-bench.xlsx";
    lxw_workbook* book = workbook_new(path.string().c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    worksheet_write_string(sheet, 0, 0, "Ledger", nullptr);
    worksheet_write_string(sheet, 0, 1, "Amount", nullptr);
    for (int i = 0; i < kLedgers; ++i) {
        const std::string name = std::to_string(4000 + i) + " Account " + std::to_string(i);
        // Row 0 holds the headings, so ledger i goes to row i + 1.
        worksheet_write_string(sheet, static_cast<lxw_row_t>(i + 1), 0, name.c_str(), nullptr);
        // The sign applies to the whole part only, and the cents are added afterwards: i = 7 gives
        // -107 + 0.07 = -106.93, and i = 8 gives 108.08.
        worksheet_write_number(sheet, static_cast<lxw_row_t>(i + 1), 1,
                               (i % 7 == 0 ? -1 : 1) * (100 + i % 900) + (i % 100) / 100.0,
                               nullptr);
    }
    // Closing writes the file and frees the workbook and its sheet, so it must come before the
    // file is read, and neither pointer may be used afterwards.
    if (workbook_close(book) != LXW_NO_ERROR) {
        state.SkipWithError("libxlsxwriter could not write the workbook");
        return;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    // The whole workbook is held in memory from here on, so the file can be removed and the timed
    // passes include no disk reading.
    const std::string file = bytes.str();
    std::filesystem::remove(path);
    // The code is the same Generic as for the CSV export, so only the bytes themselves tell the
    // reader that this is a workbook.
    const auto first = QuorvelImportLib::Import::Parse(file, Generic);
    if (!first || first->size() != static_cast<size_t>(kLedgers)) {
        state.SkipWithError("the workbook does not read as one ledger a row");
        return;
    }
    for (auto _ : state) {
        auto ledgers = QuorvelImportLib::Import::Parse(file, Generic);
        benchmark::DoNotOptimize(ledgers);
    }
    // kIsRate divides the total by the elapsed time: 4 passes over 2 seconds would show 200,000
    // ledgers per second.
    state.counters["ledgers_per_s"] =
        benchmark::Counter(static_cast<double>(kLedgers) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
    // An .xlsx file is a compressed archive, so this speed per byte does not compare directly with
    // the figures for the text exports.
    SetBytes(state, file);
}
BENCHMARK(BM_WorkbookReader)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace

// Expands to main, so it has to stand outside the unnamed namespace. It runs the benchmarks that
// the BENCHMARK lines registered during static initialisation.
BENCHMARK_MAIN();
