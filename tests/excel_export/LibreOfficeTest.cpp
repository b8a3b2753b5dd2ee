// Opens exported workbooks in LibreOffice Calc, made to recalculate every formula on load, and
// compares what it computes with this program's figures.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "ExportFixture.h"
#include "RichForecast.h"
#include "Soffice.h"
#include "WorksheetValues.h"

// Exports workbooks with this program, lets a soffice process convert them, and checks what comes
// back against the stored values and the calculation. CsvSheet offers the converted text through
// SheetValues, the interface that ModelCheck reads, so the recalculated sheet is judged like any
// other source of values. Each test works in its fixture's temporary folder and must write the
// profile there before starting soffice, because that setting makes it recalculate on load. The
// first test covers all formulas and figures of two rich workbooks, guarded by a canary workbook.
// The second converts one small workbook twice, for its values and for its conditional rules.
extern char** environ;

namespace {

using namespace exporttest;
namespace fs = std::filesystem;

// One sheet as LibreOffice wrote it to CSV.
class CsvSheet final : public SheetValues {
  public:
    // An empty line still becomes a row with one empty field, so row numbers stay in step with the
    // sheet. A file that cannot be opened gives zero rows and no error, which is why the tests
    // check that it exists first.
    explicit CsvSheet(const fs::path& file) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line))
            rows_.push_back(Split(line));
    }
    // Gives text only: a field that reads wholly as a number, such as 12.50, comes back empty here
    // and has to be fetched with Number.
    std::string Text(int row, int column) const override {
        const std::string* field = Field(row, column);
        return field != nullptr && !Parse(*field) ? *field : std::string();
    }
    // An empty, missing or textual field gives no value rather than 0, so a formula that ended in
    // an error text cannot pass for a zero.
    std::optional<double> Number(int row, int column) const override {
        const std::string* field = Field(row, column);
        return field != nullptr ? Parse(*field) : std::nullopt;
    }
    int LastRow() const override { return static_cast<int>(rows_.size()); }
    int LastColumn() const override {
        // Rows may differ in length, so the widest one decides.
        size_t last = 0;
        for (const auto& row : rows_)
            last = std::max(last, row.size());
        return static_cast<int>(last);
    }

  private:
    static std::vector<std::string> Split(const std::string& line) {
        // Starting with one empty field and adding one at each comma keeps empty cells in place:
        // a,,b gives three fields, the second empty.
        std::vector<std::string> fields(1);
        bool quoted = false;
        for (size_t i = 0; i < line.size(); ++i) {
            const char c = line[i];
            if (quoted) {
                // Inside quotes a doubled quote stands for one quote character. This has to be
                // tested before the closing quote, and the extra step skips the second of the
                // pair.
                if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
                    fields.back() += '"';
                    ++i;
                } else if (c == '"') {
                    quoted = false;
                } else {
                    fields.back() += c;
                }
            } else if (c == '"') {
                // From here to the closing quote a comma is part of the field: "1,5",x gives the
                // two fields 1,5 and x.
                quoted = true;
            } else if (c == ',') {
                fields.emplace_back();
            } else {
                fields.back() += c;
            }
        }
        return fields;
    }
    static std::optional<double> Parse(const std::string& field) {
        // Without this test an empty field would read as 0, since strtod consumes nothing and
        // leaves end on the terminator, just as after a complete number.
        if (field.empty()) return std::nullopt;
        char* end = nullptr;
        const double value = std::strtod(field.c_str(), &end);
        // The whole field must be used up: 12 May stops at the space and stays text, and 1,234.50
        // stops at the comma.
        if (end == nullptr || *end != '\0') return std::nullopt;
        return value;
    }
    // Takes rows and columns counted from 1 and returns null outside the sheet or past the end of
    // a short row. The pointer leads into rows_, which changes only in the constructor, so it
    // stays valid as long as the sheet lives.
    const std::string* Field(int row, int column) const {
        if (row < 1 || row > LastRow() || column < 1) return nullptr;
        const auto& fields = rows_[static_cast<size_t>(row - 1)];
        return static_cast<size_t>(column) <= fields.size()
                   ? &fields[static_cast<size_t>(column - 1)]
                   : nullptr;
    }
    // Rows, then fields, both counted from 0: cell A1 is rows_[0][0].
    std::vector<std::vector<std::string>> rows_;
};

using test::FindSoffice;
using test::RunProgram;

// A workbook whose only formula carries a wrong stored value: 99 for =1+1. LibreOffice shows 2
// only when it recalculates on load.
void WriteCanary(const fs::path& file) {
    // The library counts rows and columns from 0, so this formula sits in A1, which the test reads
    // back as Number(1, 1). A failed assertion in this helper returns from the helper only, not
    // from the test.
    lxw_workbook* book = workbook_new(file.c_str());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Canary");
    worksheet_write_formula_num(sheet, 0, 0, "=1+1", nullptr, 99);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

class LibreOfficeTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvel-lo-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs a writable string, and
        // dir_ is taken only afterwards. If it fails, the test body does not run and dir_ stays
        // empty.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // After a failure the folder stays, with the workbooks, the converted files and the
        // profile in it, so the cause can be looked up.
        if (!HasFailure()) fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(LibreOfficeTest, RecalculatedWorkbooksAgreeWithTheCalculationToTheCent) {
    const auto soffice = FindSoffice();
    ASSERT_TRUE(soffice) << "LibreOffice (soffice) is not installed; './dev test' installs it";

    // A private profile that recalculates .xlsx formulas on load, and private folders.
    const fs::path profile = dir_ / "profile", home = dir_ / "home", tmp = dir_ / "tmp",
                   out = dir_ / "out";
    // An output stream does not create folders, so the profile's user folder must exist before the
    // settings file is written.
    for (const auto& d : {profile / "user", home, tmp, out})
        fs::create_directories(d);
    // The stream is a temporary object: the file is flushed and closed at the end of this
    // statement, well before soffice reads it.
    std::ofstream(profile / "user" / "registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
           "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
           "</oor:items>\n";

    struct Export {
        const char* stem;
        bool advanced;
        std::unique_ptr<CPERT> root;
        ExcelExport::Workbook book;
    };
    Export exports[2] = {{"advanced", true, RichForecast(true), {}},
                         {"standard", false, RichForecast(false), {}}};
    // The first entry is the program itself. No shell takes part, so the filter string with its
    // spaces goes over as one argument and needs no quoting.
    std::vector<std::string> args = {soffice->string(),
                                     "-env:UserInstallation=file://" + profile.string(),
                                     "--headless",
                                     "--norestore",
                                     "--convert-to",
                                     "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,"
                                     "false,false,false,-1",
                                     "--outdir",
                                     out.string()};
    for (auto& e : exports) {
        auto data = Request(*e.root, e.advanced);
        data.m_path = (dir_ / (std::string(e.stem) + ".xlsx")).string();
        // The same request is used twice: here to write the file that LibreOffice opens, then to
        // build the workbook in memory, which supplies the formulas and stored values for the
        // comparison.
        const auto result = ExcelExport::ExcelExportThread(data);
        ASSERT_TRUE(result.ok) << result.error << " " << result.detail;
        ASSERT_TRUE(ExcelExport::BuildWorkbook(data, e.book).ok);
        args.push_back(data.m_path);
    }
    WriteCanary(dir_ / "canary.xlsx");
    // The canary is converted in the same run and with the same profile as the exports, so what it
    // shows about recalculation holds for them too.
    args.push_back((dir_ / "canary.xlsx").string());
    const char* path = std::getenv("PATH");
    // This is the child's whole environment, nothing is inherited. The home, cache and temporary
    // folders point into the test's own folder, and the fixed locale keeps the user's language
    // settings out of the result.
    const std::vector<std::string> env = {
        "HOME=" + home.string(),
        "TMPDIR=" + tmp.string(),
        "XDG_CACHE_HOME=" + (home / "cache").string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "LANG=C.UTF-8",
        "LC_ALL=C.UTF-8",
        std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")};
    // RunProgram waits for the process and gives -1 if it could not be started or was ended by a
    // signal, so 0 means a normal, successful exit.
    ASSERT_EQ(RunProgram(args, env), 0);

    // The canary proves that LibreOffice recalculated instead of showing stored values.
    const fs::path canary = out / "canary-Canary.csv";
    ASSERT_TRUE(fs::exists(canary)) << "LibreOffice wrote nothing";
    // A workbook loaded without recalculation would show 99 here. A missing or textual cell gives
    // no value, which does not equal 2.0 either.
    ASSERT_EQ(CsvSheet(canary).Number(1, 1), 2.0);

    int formulas = 0;
    CheckStats stats;
    for (auto& e : exports) {
        // A negative scenario or company index means an aggregate sheet, which ModelCheck is told
        // below. An assertion that fails inside the callback leaves only that call.
        ForEachExportedSheet(
            *e.root, 0, [&](int index, int scenario, int company, const Database::CYear& year) {
                const auto& sheet = e.book.Sheet(index);
                const fs::path csv = out / (std::string(e.stem) + "-" + sheet.Name() + ".csv");
                ASSERT_TRUE(fs::exists(csv)) << csv;
                const CsvSheet recalculated(csv);
                // Every formula: LibreOffice's result equals the value stored with it.
                for (int r = 1; r <= sheet.LastRow(); ++r) {
                    for (int c = 1; c <= sheet.LastColumn(); ++c) {
                        const auto cell = sheet.Cell(r, c);
                        // Constants involve no recalculation, so only formula cells are compared
                        // and counted.
                        if (cell.kind != ExcelExport::CellView::Kind::Formula) continue;
                        ++formulas;
                        const auto value = recalculated.Number(r, c);
                        ASSERT_TRUE(value)
                            << sheet.Name() << " " << ExcelExport::CellName(r, c) << " "
                            << cell.text << ": '" << recalculated.Text(r, c) << "'";
                        // The tolerance is relative above 1 and absolute below it: 2,000,000 may
                        // differ by 0.002, while 0.25 may differ by 0.000000001.
                        EXPECT_NEAR(*value, cell.value.number,
                                    1e-9 * std::max(1.0, std::fabs(cell.value.number)))
                            << sheet.Name() << " " << ExcelExport::CellName(r, c) << " "
                            << cell.text;
                    }
                }
                // Every total, derived line, variance and percentage: the calculation's figure, to
                // half a cent (the forecast's weights keep every aggregated row whole cents, so no
                // separately rounded aggregate row may differ). Aggregate sheets add up their
                // balances and percentages from their own rows (see ModelCheck).
                ModelCheck(year, e.advanced, scenario < 0 || company < 0)
                    .Check(recalculated, std::string(e.stem) + " " + sheet.Name(), stats);
            });
        // Three companies and their aggregate, times two scenarios and their aggregate, times two
        // years: 4 x 3 x 2 = 24 sheets.
        EXPECT_EQ(e.book.SheetCount(), 24);
    }
    // ModelCheck gathers its failures in stats across all sheets, so one run reports every one of
    // them.
    for (const auto& failure : stats.failures)
        ADD_FAILURE() << failure;
    EXPECT_GT(formulas, 30'000);     // it compared something
    EXPECT_GT(stats.cells, 60'000);  // likewise
    std::cout << "LibreOffice recalculated " << formulas << " formula cells; " << stats.cells
              << " cells of " << stats.rows << " rows compared with the calculation\n";
    RecordProperty("formulas", formulas);
    RecordProperty("cells", stats.cells);
}

// The frames of the closing balances beyond the overdraft limit: LibreOffice reads a rule on
// exactly the cells this program frames, and over the balances it recalculates the rule holds on
// the same cells as the breach rule of the calculation.
TEST_F(LibreOfficeTest, TheOverdraftFramesAreReadAndHoldOnTheSameCells) {
    const auto soffice = FindSoffice();
    ASSERT_TRUE(soffice) << "LibreOffice (soffice) is not installed; './dev test' installs it";
    const fs::path profile = dir_ / "profile", home = dir_ / "home", tmp = dir_ / "tmp",
                   out = dir_ / "out";
    for (const auto& d : {profile / "user", home, tmp, out})
        fs::create_directories(d);
    std::ofstream(profile / "user" / "registrymodifications.xcu")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
           "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
           "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
           "<item oor:path=\"/org.openoffice.Office.Calc/Formula/Load\">"
           "<prop oor:name=\"OOXMLRecalcMode\" oor:op=\"fuse\"><value>0</value></prop></item>\n"
           "</oor:items>\n";

    // October to September: beyond the 1,000.00 limit from November, the actual balance exactly
    // at it in October and a cent beyond it from December.
    auto root = Forecast(false);
    root->AddItem("Costs", Item::Expense);
    auto& bank = RowOf<Item::CBank>(*root, 0, 0, 0, Item::BankAC, 0);
    bank.expectedOverdraftLimit.fill(100'000);
    bank.actualOverdraftLimit.fill(100'000);
    auto& costs = RowOf(*root, 0, 0, 0, Item::Expense, 0);
    // Amounts are in cents and months are indexed from January as 0, though the year starts in
    // October. Index 10 is November: 1,500.00 of costs takes the expected balance past the limit
    // for the 11 months to September.
    costs.expected[10] = 150'000;
    // October's 1,000.00 brings the actual balance to exactly the limit, which is not yet a
    // breach.
    costs.actual[9] = 100'000;
    // One cent in December makes the balance -1,000.01, so the actual side is beyond the limit for
    // the 10 months from December.
    costs.actual[11] = 1;
    root->Calculate();
    auto data = Request(*root, true);
    data.m_path = (dir_ / "breach.xlsx").string();
    ASSERT_TRUE(ExcelExport::ExcelExportThread(data).ok);
    ExcelExport::Workbook book;
    ASSERT_TRUE(ExcelExport::BuildWorkbook(data, book).ok);
    const auto& sheet = book.Sheet(0);

    const char* path = std::getenv("PATH");
    const std::vector<std::string> env = {
        "HOME=" + home.string(),
        "TMPDIR=" + tmp.string(),
        "XDG_CACHE_HOME=" + (home / "cache").string(),
        "XDG_CONFIG_HOME=" + (home / "config").string(),
        "LANG=C.UTF-8",
        "LC_ALL=C.UTF-8",
        std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")};
    // The CSV carries the recalculated values and the flat XML the conditional rules. The runs
    // follow one another, so they never use the profile at the same time.
    for (const char* format :
         {"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
          "fods"}) {
        ASSERT_EQ(RunProgram({soffice->string(), "-env:UserInstallation=file://" + profile.string(),
                              "--headless", "--norestore", "--convert-to", format, "--outdir",
                              out.string(), data.m_path},
                             env),
                  0);
    }
    const fs::path csv = out / ("breach-" + sheet.Name() + ".csv");
    const fs::path fods = out / "breach.fods";
    ASSERT_TRUE(fs::exists(csv)) << csv;
    ASSERT_TRUE(fs::exists(fods)) << fods;
    std::ifstream in(fods);
    const std::string xml((std::istreambuf_iterator<char>(in)), {});

    // The rules LibreOffice read: the cell each applies to and the cells its formula compares.
    std::map<std::string, std::string> read;  // cell -> its limit cell
    const std::string condition = "calcext:value=\"formula-is([.";
    for (size_t at = xml.find(condition); at != std::string::npos;
         at = xml.find(condition, at + 1)) {
        // The cell name runs from the end of the searched text to the next bracket. What follows
        // must be a less-than sign, escaped in XML, a minus and the limit cell: a rule comparing
        // D20 with minus D22 is stored as D20 -> D22.
        const size_t cellStart = at + condition.size();
        const size_t cellEnd = xml.find(']', cellStart);
        const std::string rest = xml.substr(cellEnd, 40);
        const std::string lead = "]&lt;-[.";
        // Searching backwards from position 0 is a starts-with test. A rule of another form fails
        // here instead of being misread.
        ASSERT_EQ(rest.rfind(lead, 0), 0u) << rest;
        const size_t limitEnd = rest.find(']', lead.size());
        read[xml.substr(cellStart, cellEnd - cellStart)] =
            rest.substr(lead.size(), limitEnd - lead.size());
    }
    // The map holds one entry per cell, so two rules read for the same cell would make the count
    // fall short.
    ASSERT_EQ(read.size(), sheet.ConditionalFormats().size());
    // Twelve months, each with an expected and an actual balance.
    ASSERT_EQ(read.size(), 24u);

    const CsvSheet recalculated(csv);
    const int limitRow = FindRow(sheet, 2, "O/D Limit");
    ASSERT_GT(limitRow, 0);
    int framed = 0;
    for (const auto& rule : sheet.ConditionalFormats()) {
        const int r = rule.range.firstRow, c = rule.range.firstColumn;
        const std::string name = ExcelExport::CellName(r, c);
        // This must come before the lookup below, because operator[] would add an empty entry for
        // an unknown cell.
        ASSERT_EQ(read.count(name), 1u) << name;
        EXPECT_EQ(read[name], ExcelExport::CellName(limitRow, c));
        const auto balance = recalculated.Number(r, c);
        const auto limit = recalculated.Number(limitRow, c);
        ASSERT_TRUE(balance && limit) << name;
        // Half a cent of slack keeps rounding noise from counting as a breach. With a limit of
        // 1,000.00 the threshold is -1,000.005: a balance of -1,000.00 does not hold, -1,000.01
        // does.
        const bool holds = *balance < -*limit - 0.005;
        EXPECT_EQ(holds, sheet.ConditionalFrameAt(r, c).has_value()) << name;
        framed += holds ? 1 : 0;
    }
    // November to September expected, December to September actual.
    EXPECT_EQ(framed, 11 + 10);
}

}  // namespace
