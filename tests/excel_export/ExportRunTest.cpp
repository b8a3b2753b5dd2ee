#include <gtest/gtest.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "ExportFixture.h"
#include "RichForecast.h"
#include "WorksheetValues.h"

namespace {

using namespace exporttest;
namespace fs = std::filesystem;

// 2 scenarios, 3 companies, 2 years.
std::unique_ptr<CPERT> Grid() {
    auto root = Forecast(true);
    root->AddYear(2012, 3, 12, 0);
    root->AddCompany("Company 2", 1.0, 1);
    root->AddCompany("Company 3", 1.0, 1);
    root->AddScenario("Scenario 2", 1, 1);
    root->Calculate();
    return root;
}

TEST(ExportRunTest, SheetsFollowScenarioCompanyYearWithTheAggregatesFirst) {
    auto root = Grid();
    // An aggregate joins the scenarios and another the companies, so (2 + 1) scenarios x (3 + 1)
    // companies x 2 years = 24.
    EXPECT_EQ(ExcelExport::ExportSheetCount(*root), 24);
    ExcelExport::Workbook book;
    Build(*root, true, book);
    // Fatal because the loop below indexes 24 sheets, and a fatal failure inside Build returns
    // from Build only, not from this test.
    ASSERT_EQ(book.SheetCount(), 24);
    std::vector<std::string> expected;
    for (const char* s : {"Consolidated", "Scenario 1", "Scenario 2"}) {
        for (const char* c : {"Consolidated", "Company 1", "Company 2", "Company 3"}) {
            for (const char* y : {"2011", "2012"})
                expected.push_back(std::string(y) + ";" + s + ";" + c);
        }
    }
    // Year varies fastest, then company, then scenario: "2012;Scenario 2;Company 1" sits at 2 * 8
    // + 1 * 2 + 1 = 19.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(book.Sheet(i).Name(), expected[static_cast<size_t>(i)]) << i;

    // One scenario and one company: one sheet per year, no aggregate sheets.
    auto single = Forecast(true);
    single->AddYear(2012, 3, 12, 0);
    single->Calculate();
    ExcelExport::Workbook small;
    Build(*single, false, small);
    ASSERT_EQ(small.SheetCount(), 2);
    EXPECT_EQ(small.Sheet(0).Name(), "2011;Scenario 1;Company 1");
    EXPECT_EQ(small.Sheet(1).Name(), "2012;Scenario 1;Company 1");
}

TEST(ExportRunTest, ProgressRunsFromZeroToSheetsPlusThreeInSingleSteps) {
    auto root = Grid();
    std::vector<std::pair<int, int>> calls;
    auto data = Request(*root, true);
    const fs::path path = fs::temp_directory_path() / "progress-export-test.xlsx";
    data.m_path = path.string();
    data.m_progress = [&](int position, int maximum) { calls.emplace_back(position, maximum); };
    const auto result = ExcelExport::ExcelExportThread(data);
    ASSERT_TRUE(result.ok) << result.error << " " << result.detail;
    EXPECT_EQ(result.sheets, 24);
    // Positions 0 to 27 inclusive make 28 calls: 24 sheets plus 3 further steps, and the opening
    // call at zero.
    ASSERT_EQ(calls.size(), 28u);
    // The maximum has to be 27 from the first call on, so a progress bar never changes its scale
    // during the run.
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_EQ(calls[i], std::make_pair(static_cast<int>(i), 27)) << i;
    EXPECT_TRUE(fs::exists(path));
    fs::remove(path);
}

TEST(ExportRunTest, FailuresComeBackAsMessagesAndWriteNothing) {
    auto root = Grid();
    auto data = Request(*root, true);
    const fs::path folder = fs::temp_directory_path() / "no-such-folder-for-export";
    // The missing parent folder is what makes this run fail, so a leftover one has to go first.
    fs::remove_all(folder);
    data.m_path = (folder / "out.xlsx").string();
    auto result = ExcelExport::ExcelExportThread(data);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Error Creating Workbook.");
    EXPECT_FALSE(result.detail.empty());
    EXPECT_FALSE(fs::exists(folder));

    // The path now lies in an existing folder, which leaves the view number as the cause of the
    // failure. The request is an Advanced one, since Standard exports view zero whatever number is
    // asked.
    data.m_nView = 5;  // no such view
    data.m_path = (fs::temp_directory_path() / "view-export-test.xlsx").string();
    result = ExcelExport::ExcelExportThread(data);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "Error Creating Workbook.");
    EXPECT_FALSE(fs::exists(data.m_path));
}

// A cancellation asked at any point of the run, up to the moment the file is put in place,
// stops it: nothing is written and a file already at the path stays as it was.
TEST(ExportRunTest, ACancelledRunWritesNothingAndKeepsTheFileThere) {
    auto root = Grid();
    const fs::path path = fs::temp_directory_path() / "cancel-export-test.xlsx";
    // Questions asked: 1 after the set-up, 24 after the sheets, then while writing 24 before the
    // sheets and once before the rename.
    for (const int askedAt : {1, 2, 13, 25, 26, 40, 50}) {
        SCOPED_TRACE(askedAt);
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the export starts.
        std::ofstream(path) << "before";
        auto data = Request(*root, true);
        data.m_path = path.string();
        int asked = 0;
        // Answers yes from question number askedAt onwards. With 13, twelve questions get no, and
        // the thirteenth stops the run after the twelfth sheet is built.
        data.m_cancelled = [&] { return ++asked >= askedAt; };
        const auto result = ExcelExport::ExcelExportThread(data);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.cancelled);
        // Equality shows that the run stops at the first yes and doesn't ask again.
        EXPECT_EQ(asked, askedAt);
        std::ifstream in(path);
        std::string text;
        std::getline(in, text);
        EXPECT_EQ(text, "before");
        // No temporary file is left beside it.
        int files = 0;
        // Counts the names that contain the target's stem, so the target itself accounts for the
        // one expected.
        for (const auto& entry : fs::directory_iterator(path.parent_path()))
            files +=
                entry.path().filename().string().find("cancel-export-test") != std::string::npos;
        EXPECT_EQ(files, 1);
    }
    // Never asked to stop: the run writes the workbook.
    auto data = Request(*root, true);
    data.m_path = path.string();
    int asked = 0;
    // Counts the questions but never says yes, because asked is at least 1 when compared.
    data.m_cancelled = [&] { return ++asked < 0; };
    const auto result = ExcelExport::ExcelExportThread(data);
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.cancelled);
    // 1 + 24 + 24 + 1 = 50, which confirms that the last value tried in the loop above is the
    // final question, just before the rename.
    EXPECT_EQ(asked, 50);
    // The old content was six characters, so this size shows that the workbook replaced it.
    EXPECT_GT(fs::file_size(path), 1000u);
    fs::remove(path);
}

// The streamed file keeps one temporary file open per sheet: where the open-file limit leaves
// too little room, the run builds the workbook whole instead, with the same questions asked and
// the same file written.
TEST(ExportRunTest, AnExportBeyondTheOpenFileLimitIsBuiltWhole) {
    auto root = Grid();
    const fs::path path = fs::temp_directory_path() / "whole-export-test.xlsx";
    const auto run = [&](int& asked) {
        auto data = Request(*root, true);
        data.m_path = path.string();
        data.m_cancelled = [&] { return ++asked < 0; };
        return ExcelExport::ExcelExportThread(data);
    };
    int streamedAsked = 0;
    ASSERT_TRUE(run(streamedAsked).ok);
    const auto streamedSize = fs::file_size(path);
    fs::remove(path);

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    tight.rlim_cur = 200;  // room for the test, not for 24 sheets and the spare
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    int wholeAsked = 0;
    const auto result = run(wholeAsked);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &saved), 0);
    EXPECT_TRUE(result.ok) << result.detail;
    EXPECT_EQ(result.sheets, 24);
    EXPECT_EQ(wholeAsked, streamedAsked);
    EXPECT_EQ(wholeAsked, 50);
    // The whole workbook shares its texts between the sheets: another file of the same cells.
    EXPECT_GT(fs::file_size(path), 1000u);
    EXPECT_NE(fs::file_size(path), streamedSize);
    fs::remove(path);
}

TEST(ExportRunTest, AdvancedExportsTheChosenViewAndStandardViewZero) {
    auto root = Forecast(true);
    root->AddItem("Sales", Item::Income);
    root->AddView("Second", 0);
    // Only the second view gets a figure, so the exported number tells which view was used. Index
    // 4 is May, counted from January as 0 although the year starts in April, and 123'400 is in
    // hundredths: the sheet shows 1234.
    root->GetView(1)
        .GetScenario(0)
        .GetCompany(0)
        .GetYear(0)
        .GetItemAs<Item::CItem>(Item::Income, 0)
        .expected[4] = 123'400;
    root->Calculate();
    for (bool advanced : {true, false}) {
        ExcelExport::Workbook book;
        // Both layouts ask for view 1. The fixture's Build isn't used here because it requests
        // view 0.
        auto data = Request(*root, advanced, 1);
        ASSERT_TRUE(ExcelExport::BuildWorkbook(data, book).ok);
        const auto& sheet = book.Sheet(0);
        const int labels = advanced ? 2 : 1;
        const int total = FindRow(sheet, labels, "Total Income");
        ASSERT_GT(total, 0);
        // May, the second month: Advanced F-H are April (A, E, V), I a separator, K May's
        // Expected; Standard E is April, F May.
        const int may = advanced ? 11 : 6;
        EXPECT_EQ(sheet.ValueAt(total, may).number, advanced ? 1234.0 : 0.0) << advanced;
    }
}

// Every total, derived line, variance and percentage this program computes for the formulas
// equals the calculation's figures, on every sheet of both layouts.
TEST(ExportRunTest, ComputedFormulaValuesEqualTheCalculation) {
    for (bool advanced : {true, false}) {
        auto root = RichForecast(advanced);
        ExcelExport::Workbook book;
        Build(*root, advanced, book);
        CheckStats stats;
        // The callback's index must follow the workbook's sheet order, since it pairs each
        // calculated year with its sheet. A negative scenario or company marks an aggregate, which
        // the check is told about.
        ForEachExportedSheet(
            *root, 0, [&](int index, int scenario, int company, const Database::CYear& year) {
                ModelCheck(year, advanced, scenario < 0 || company < 0)
                    .Check(WorksheetValues(book.Sheet(index)), book.Sheet(index).Name(), stats);
            });
        for (const auto& failure : stats.failures)
            ADD_FAILURE() << failure;
        EXPECT_EQ(book.SheetCount(), 24);
        // Without a minimum, a check that found no cells to compare would pass with no failures.
        EXPECT_GT(stats.cells, advanced ? 50'000 : 10'000) << advanced;  // it compared something
    }
}

TEST(ExportRunTest, ExportsRunSideBySideOnWorkerThreads) {
    auto first = RichForecast(true);
    auto second = RichForecast(false);
    ExcelExport::ExportResult results[2];
    const fs::path dir = fs::temp_directory_path();
    // Each thread has its own forecast, output path and result element, so the two share no data
    // that either one writes.
    std::thread a([&] {
        auto data = Request(*first, true);
        data.m_path = (dir / "thread-export-a.xlsx").string();
        results[0] = ExcelExport::ExcelExportThread(data);
    });
    std::thread b([&] {
        auto data = Request(*second, false);
        data.m_path = (dir / "thread-export-b.xlsx").string();
        results[1] = ExcelExport::ExcelExportThread(data);
    });
    // Both joins come before the results are read, and before the locals that the lambdas hold by
    // reference go out of scope.
    a.join();
    b.join();
    EXPECT_TRUE(results[0].ok) << results[0].detail;
    EXPECT_TRUE(results[1].ok) << results[1].detail;
    fs::remove(dir / "thread-export-a.xlsx");
    fs::remove(dir / "thread-export-b.xlsx");
}

}  // namespace
