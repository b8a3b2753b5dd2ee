// A round trip through LibreOffice Calc: a row and the sheet copied as HTML (what the clipboard
// holds), read by Calc as a spreadsheet paste would be and written as CSV, then the CSV's row
// pasted back into another row: the same figures.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "../excel_export/Soffice.h"
#include "ItemForecast.h"
#include "document/ClipboardEdits.h"
#include "document/Document.h"
#include "document/PastedText.h"
#include "sheet/Plan.h"

namespace {

namespace fs = std::filesystem;
using namespace Doc;
using Database::Edition;
using Database::EntityAddress;
using Database::Money;

using test::FindSoffice;
using test::RunProgram;

// A file that cannot be opened gives no lines, so the callers' checks on the line count fail.
std::vector<std::string> ReadLines(const fs::path& file) {
    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Empty lines are kept, so line r of the CSV stays row r of the copied table.
        lines.push_back(line);
    }
    return lines;
}

// Gives each test its own temporary directory for the HTML, the CSV and the LibreOffice profile. A
// test calling ThroughCalc more than once needs a different name each time, because the files are
// named after it.
class PasteLibreOfficeTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "quorvel-paste-lo-XXXXXX").string();
        // mkdtemp writes the final name over the X's in place, so it needs a writable string, and
        // dir_ is set only after it succeeds.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // A failed test leaves its files in place for inspection. This also covers a failed SetUp,
        // where dir_ is still empty.
        if (!HasFailure()) fs::remove_all(dir_);
    }
    // Calc reads the HTML as a spreadsheet and writes its cells as CSV (comma-separated, text in
    // quotes, numbers bare): the CSV's lines.
    std::vector<std::string> ThroughCalc(const std::string& name, const std::string& html) {
        const auto soffice = FindSoffice();
        // ASSERT macros cannot be used in a function that returns a value, so a failure is
        // recorded here and the empty result stops the caller at its line count.
        EXPECT_TRUE(soffice) << "LibreOffice (soffice) is not installed; './dev test' installs it";
        if (!soffice) return {};
        // With a profile of its own, the run neither reads the user's settings nor collides with a
        // LibreOffice that is already open.
        const fs::path profile = dir_ / "profile", home = dir_ / "home", tmp = dir_ / "tmp",
                       out = dir_ / "out";
        for (const auto& d : {profile / "user", home, tmp, out})
            fs::create_directories(d);
        const fs::path file = dir_ / (name + ".html");
        // The unnamed stream is closed at the end of this statement, so the HTML is fully on disk
        // before Calc opens it.
        std::ofstream(file) << html;
        const char* path = std::getenv("PATH");
        // The fixed locale keeps the reading of numbers and dates the same on every machine. PATH
        // needs its fallback because a string cannot be built from a null pointer.
        const std::vector<std::string> env = {
            "HOME=" + home.string(),
            "TMPDIR=" + tmp.string(),
            "XDG_CACHE_HOME=" + (home / "cache").string(),
            "XDG_CONFIG_HOME=" + (home / "config").string(),
            "LANG=C.UTF-8",
            "LC_ALL=C.UTF-8",
            std::string("PATH=") + (path != nullptr ? path : "/usr/bin:/bin")};
        // The input filter makes Calc open the HTML; by default LibreOffice takes such a file as a
        // Writer document, which has no CSV export. In the output options, 44 and 34 are the
        // character codes of the comma and the double quote.
        EXPECT_EQ(RunProgram({soffice->string(), "-env:UserInstallation=file://" + profile.string(),
                              "--headless", "--norestore", "--infilter=HTML (StarCalc)",
                              "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1",
                              "--outdir", out.string(), file.string()},
                             env),
                  0);
        const fs::path csv = out / (name + ".csv");
        EXPECT_TRUE(fs::exists(csv)) << csv;
        return ReadLines(csv);
    }
    std::unique_ptr<Document> Make(Edition edition) {
        auto doc = test::MakeItemDocument(clock_, edition);
        if (doc != nullptr) doc->SetKeepsHistory(true);
        return doc;
    }
    // Lists the months in the order of the forecast year, while the row's arrays go by calendar
    // month: in a year starting in April, k = 0 reads index 3.
    static std::vector<Money> Months(Document& doc, int item, bool actual = false) {
        const auto& year = *doc.Calculated().FindYear(0, 0, 0, 0);
        const auto& row = year.GetItemAs<Item::CItem>(Item::Expense, item);
        std::vector<Money> months;
        for (int k = 0; k < year.months; ++k) {
            const auto m = static_cast<size_t>(year.CalendarMonth(k));
            months.push_back(actual ? row.actual[m] : row.expected[m]);
        }
        return months;
    }
    // A CSV line without its first cell (the label Calc kept).
    static std::string WithoutLabel(const std::string& line) {
        // A quoted label may contain commas, so its end is the closing quote; + 2 steps over that
        // quote and the comma. "Rent",5,6 becomes 5,6.
        if (!line.empty() && line.front() == '"') {
            const size_t close = line.find('"', 1);
            return close == std::string::npos ? std::string() : line.substr(close + 2);
        }
        // Without a comma, find gives npos and npos + 1 wraps round to 0, so the whole line is
        // returned.
        return line.substr(line.find(',') + 1);
    }

    // Documents are built with this clock's address, so it must outlive them; they are locals of
    // the test bodies.
    test::ItemClock clock_;
    fs::path dir_;
};

TEST_F(PasteLibreOfficeTest, ARowCopiedIntoCalcAndBackGivesTheSameFigures) {
    for (const Edition edition : {Edition::Advanced, Edition::Basic}) {
        auto doc = Make(edition);
        ASSERT_NE(doc, nullptr);
        const SelectedLine rent{EntityAddress(0, 0, 0, 0, Item::Expense, 1), Sheet::kItemRow};
        const auto start = PasteStart(doc->Root(), edition, rent, false);
        ASSERT_TRUE(start);
        // Twelve cells, one for each month, among them negatives, an empty cell and a bracketed
        // figure. The test later compares row with row, so it relies on both rows agreeing and not
        // on how each cell is read.
        ASSERT_TRUE(doc->Apply(PasteFigures(*doc, *start,
                                            "1234.56\t-20\t0.05\t99999999.99\t-0.01\t\t7\t8\t9\t"
                                            "10\t11\t(12)\n"))
                        .ok);
        const auto copied = CopyLine(doc->Calculated(), edition, rent);
        ASSERT_TRUE(copied);
        const auto csv =
            ThroughCalc(edition == Edition::Advanced ? "advanced" : "basic", copied->Html());
        // The headings, (Advanced: the Actual line,) the Expected line.
        ASSERT_EQ(csv.size(), edition == Edition::Advanced ? 3u : 2u);
        // The eight characters include the quotes, so the heading must have stayed text and not
        // become a date in Calc.
        EXPECT_EQ(csv.front().substr(csv.front().find(',') + 1, 8), "\"Apr 26\"") << csv.front();
        // Numbers, not text: Calc writes them without quotes.
        const std::string figures = WithoutLabel(csv.back());
        EXPECT_EQ(figures.find('"'), std::string::npos) << figures;
        const SelectedLine lease{EntityAddress(0, 0, 0, 0, Item::Expense, 2), Sheet::kItemRow};
        const auto into = PasteStart(doc->Root(), edition, lease, false);
        ASSERT_TRUE(into);
        // The cells are separated by commas this time, where the first paste used tabs. Old lease
        // starts with 50.00 in April against Rent's 1234.56, so the rows can match only through
        // this paste.
        const EditResult pasted = doc->Apply(PasteFigures(*doc, *into, figures));
        ASSERT_TRUE(pasted.ok) << (pasted.messages.empty() ? "" : pasted.messages[0].text);
        EXPECT_EQ(Months(*doc, 2), Months(*doc, 1)) << figures;
        if (edition == Edition::Advanced) {
            // The Actual line went across as well.
            const auto actualStart = PasteStart(doc->Root(), edition, lease, true);
            ASSERT_TRUE(actualStart);
            // Rent has 10.00 Actual in April and Old lease 5.00, so this match also depends on the
            // paste.
            ASSERT_TRUE(doc->Apply(PasteFigures(*doc, *actualStart, WithoutLabel(csv[1]))).ok);
            EXPECT_EQ(Months(*doc, 2, true), Months(*doc, 1, true));
        }
    }
}

TEST_F(PasteLibreOfficeTest, TheCopiedSheetArrivesInCalcAsTheSameGrid) {
    auto doc = Make(Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    const auto table =
        CopySheet(doc->Calculated(), Edition::Advanced, EntityAddress(0, 0, 0, 0, -10, -10));
    ASSERT_TRUE(table);
    const auto csv = ThroughCalc("sheet", table->Html());
    // Every row with its cells: a number where the copy holds one, the same value.
    ASSERT_EQ(csv.size(), table->rows.size());
    int numbers = 0;
    for (size_t r = 0; r < csv.size(); ++r) {
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (const char c : csv[r]) {
            // Quotes are dropped and only switch the state, so a comma inside them stays part of
            // the cell. Text and bare numbers look alike afterwards; the row test above is the one
            // that checks for missing quotes.
            if (c == '"') {
                quoted = !quoted;
            } else if (c == ',' && !quoted) {
                cells.push_back(cell);
                cell.clear();
            } else {
                cell += c;
            }
        }
        // No comma follows the last cell, so it is added after the loop.
        cells.push_back(cell);
        for (size_t c = 0; c < table->rows[r].size(); ++c) {
            const auto& copied = table->rows[r][c];
            // Cells that Calc adds beyond the copied row are ignored, but a missing one ends the
            // test before it is indexed.
            ASSERT_LT(c, cells.size()) << csv[r];
            if (!copied.numeric) continue;
            Money ours = 0, calc = 0;
            // Both sides go through the same reader, so amounts are compared and differences in
            // the way they are written do not count.
            ASSERT_EQ(ReadPastedCell(copied.text, ours), PastedCell::Amount);
            ASSERT_EQ(ReadPastedCell(cells[c], calc), PastedCell::Amount) << csv[r];
            EXPECT_EQ(calc, ours) << "row " << r << " column " << c;
            ++numbers;
        }
    }
    // Cells that are not numeric are skipped, so without this count a sheet with no numbers would
    // pass.
    EXPECT_GT(numbers, 500);
}

}  // namespace
