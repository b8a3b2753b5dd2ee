/*
 * Exercises the in-memory workbook and the writing of it to an .xlsx file. Each workbook test adds
 * sheets to a fresh Workbook, edits them with calls that return false when refused, and reads
 * styles, values, widths or names back from the same object. Several expectations depend on the
 * order of the edits, since later formatting wins and formulas follow later changes to their
 * inputs. The file tests save into a folder of their own and then look at what is left in it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "excel_export/Workbook.h"
#include "excel_export/XlsxFile.h"

namespace {

using ExcelExport::Range;
using ExcelExport::StylePatch;
namespace fs = std::filesystem;

// Passing no colour makes a patch that clears the fill, which the reset of rows 1 and 2 below
// relies on.
StylePatch Fill(std::optional<ExcelExport::Rgb> fill) {
    StylePatch p;
    p.fill = fill;
    return p;
}

TEST(WorkbookTest, LaterFormattingWinsWhetherOnCellsRowsOrColumns) {
    ExcelExport::Workbook book;
    auto& sheet = book.AddSheet();
    ASSERT_TRUE(sheet.SetNumber(3, 2, 1.0));
    StylePatch bold;
    bold.bold = true;
    // The order of the three patches matters. Cell (3, 2) ends up bold and filled because the row
    // and column patches set different properties, while (2, 2) loses its fill because the row
    // reset came after the column's.
    ASSERT_TRUE(sheet.ApplyStyle(Range::Rows(3, 3), bold));
    ASSERT_TRUE(sheet.ApplyStyle(Range::Columns(2, 2), Fill(0xC8FFC8)));
    ASSERT_TRUE(sheet.ApplyStyle(Range::Rows(1, 2), Fill(std::nullopt)));
    // Column fill over rows 3 and 10; the row reset keeps rows 1-2 clear.
    EXPECT_EQ(sheet.StyleAt(3, 2).fill, 0xC8FFC8u);
    // Nothing was ever written to row 10, nor to column 40 below: a row or column style also
    // answers for cells without content.
    EXPECT_EQ(sheet.StyleAt(10, 2).fill, 0xC8FFC8u);
    EXPECT_FALSE(sheet.StyleAt(2, 2).fill);
    EXPECT_FALSE(sheet.StyleAt(3, 3).fill);
    EXPECT_TRUE(sheet.StyleAt(3, 2).bold);
    EXPECT_TRUE(sheet.StyleAt(3, 40).bold);
    // A cell's own later change beats its column; a later column change beats the cell.
    StylePatch centre;
    centre.hAlign = ExcelExport::HAlign::Center;
    centre.numberFormat = "0";
    ASSERT_TRUE(sheet.ApplyStyle(Range::Cell(4, 2), centre));
    EXPECT_EQ(sheet.StyleAt(4, 2).numberFormat, "0");
    StylePatch money;
    money.numberFormat = "#,##0.00";
    ASSERT_TRUE(sheet.ApplyStyle(Range::Columns(1, 3), money));
    EXPECT_EQ(sheet.StyleAt(4, 2).numberFormat, "#,##0.00");
    // The column patch sets only the number format, so the cell's earlier alignment survives it.
    // Column 4 lies outside columns 1 to 3 and keeps the default format.
    EXPECT_EQ(sheet.StyleAt(4, 2).hAlign, ExcelExport::HAlign::Center);
    EXPECT_EQ(sheet.StyleAt(4, 4).numberFormat, "General");
}

TEST(WorkbookTest, FormulasKeepTheirTextAndComputeTheirValue) {
    ExcelExport::Workbook book;
    auto& sheet = book.AddSheet();
    const double block[] = {1.5, 2.0, 3.25, 4.0};
    ASSERT_TRUE(sheet.SetBlock(2, 3, 2, 2, block));  // C2:D3
    // References are relative to each cell, so one text serves both: C4 adds C2 and C3 (1.5 + 3.25
    // = 4.75), D4 adds D2 and D3 (2 + 4 = 6).
    ASSERT_TRUE(sheet.SetFormula(Range::Cells(4, 3, 4, 4), "=sum(R[-2]C[0]:R[-1]C[0])"));
    ASSERT_TRUE(sheet.SetFormula(Range::Cell(4, 5), "=R[0]C[-2]-R[0]C[-1]"));
    EXPECT_EQ(sheet.Cell(4, 3).text, "=sum(R[-2]C[0]:R[-1]C[0])");
    EXPECT_DOUBLE_EQ(sheet.ValueAt(4, 3).number, 4.75);
    EXPECT_DOUBLE_EQ(sheet.ValueAt(4, 4).number, 6.0);
    EXPECT_DOUBLE_EQ(sheet.ValueAt(4, 5).number, -1.25);
    // A change below a formula is seen by it.
    ASSERT_TRUE(sheet.SetNumber(2, 3, 10.0));
    // The change passes through two formulas: C4 becomes 10 + 3.25 = 13.25, and E4 becomes 13.25 -
    // 6 = 7.25.
    EXPECT_DOUBLE_EQ(sheet.ValueAt(4, 5).number, 7.25);
    // Referring to itself is caught, not followed for ever.
    ASSERT_TRUE(sheet.SetFormula(Range::Cell(8, 1), "=R[1]C+1"));
    // A8 and A9 now refer to each other. Setting the second formula still succeeds; the loop shows
    // up as an error value when a cell is read.
    ASSERT_TRUE(sheet.SetFormula(Range::Cell(9, 1), "=R[-1]C+1"));
    EXPECT_EQ(sheet.ValueAt(8, 1).error, ExcelExport::Value::Error::Circular);
    // A formula that cannot stand writes nothing.
    EXPECT_FALSE(sheet.SetFormula(Range::Cells(1, 1, 2, 1), "=R[-1]C"));
    EXPECT_FALSE(sheet.SetFormula(Range::Cell(1, 1), "=bad("));
    EXPECT_TRUE(sheet.Cell(1, 1).IsEmpty());
    // For A2 alone the reference to the row above would be valid, but A1 has no row above it, and
    // the fill is refused as a whole.
    EXPECT_TRUE(sheet.Cell(2, 1).IsEmpty());
}

TEST(WorkbookTest, WidthsAutoFitMergesAndPanes) {
    ExcelExport::Workbook book;
    auto& sheet = book.AddSheet();
    sheet.SetText(1, 1, "a much longer heading");
    ASSERT_TRUE(sheet.MergeCells(1, 1, 1, 2));
    sheet.SetText(2, 1, "short");
    sheet.SetText(3, 1, "médium text");  // counted in characters, not bytes
    ASSERT_TRUE(sheet.AutoFitColumns(1, 3));
    // The longest text that counts is the 11 characters in row 3, plus one. Counting bytes would
    // give 13.
    EXPECT_NEAR(*sheet.ColumnWidth(1), 12.0, 0.01);  // the merged heading does not count
    EXPECT_FALSE(sheet.ColumnWidth(3));              // an empty column keeps its width
    EXPECT_FALSE(sheet.MergeCells(1, 2, 2, 2));      // overlaps
    EXPECT_FALSE(sheet.MergeCells(5, 5, 5, 5));      // one cell
    // A width of 0 hides the column, and a height of 0 hides the row.
    ASSERT_TRUE(sheet.SetColumnWidth(4, 4, 0.0));
    ASSERT_TRUE(sheet.SetRowHeight(6, 0.0));
    EXPECT_TRUE(sheet.ColumnHidden(4));
    EXPECT_TRUE(sheet.RowHidden(6));
    EXPECT_FALSE(sheet.RowHidden(5));
    ASSERT_TRUE(sheet.FreezePanes(9, 8));
    EXPECT_EQ(sheet.FrozenPane(), std::make_pair(9, 8));
    // Rows and columns count from 1, so row 0 is refused, as is the first column past the maximum.
    EXPECT_FALSE(sheet.SetNumber(0, 1, 1.0));
    EXPECT_FALSE(sheet.SetNumber(1, ExcelExport::kMaxColumns + 1, 1.0));
}

// The auto-fit estimate of a number is its printed length: counted without printing, it must
// agree with the printed text at every edge where rounding carries into a new digit.
TEST(WorkbookTest, AutoFitCountsNumbersAsPrinted) {
    // Works out the expected length by really printing the number, without its sign. For 1234.5 in
    // #,##0.00 that is 7 characters for 1234.50, one separator and the fixed 3, so 11 in all.
    const auto printed = [](double value, const std::string& format) {
        char buffer[64];
        const bool cents = format.find("0.00") != std::string::npos;
        const bool grouped = format.find("#,##0") != std::string::npos;
        // At most 63 characters fit. The 301 digits of -1e300 are cut there, so format 0 expects a
        // width of 64 for it, not the limit of 255.
        std::snprintf(buffer, sizeof buffer, cents ? "%.2f" : "%.0f", std::fabs(value));
        const size_t size = std::string_view(buffer).size();
        // Leaves out the point and the two decimals, so that only whole digits count towards
        // separators: three digits need none, four need one.
        const size_t digits = cents ? size - 3 : size;
        return static_cast<double>(size + (grouped ? (digits - 1) / 3 : 0) +
                                   (format != "0" ? 3 : 0));
    };
    // Many values sit on either side of a carry: 9.994 prints as 9.99 but 9.996 as 10.00, one
    // character longer, and 9.5 without decimals becomes 10.
    const double values[] = {0.0,          0.004,
                             0.5,          0.995,
                             8.5,          9.494,
                             9.5,          9.994,
                             9.995,        9.996,
                             99.5,         99.995,
                             999.499,      999.995,
                             -9999.996,    1234.5,
                             99999.5,      999999.49,
                             1e14 - 0.001, 999999999999999.9,
                             1e15,         123456789012345678.0,
                             -1e300};
    for (const char* format : {"#,##0.00", "#,##0", "0", "0.00"}) {
        ExcelExport::Workbook book;
        auto& sheet = book.AddSheet();
        StylePatch patch;
        patch.numberFormat = format;
        // Each value gets a column of its own, so each fitted width comes from a single number.
        int column = 1;
        for (double value : values) {
            ASSERT_TRUE(sheet.SetNumber(1, column, value));
            ++column;
        }
        ASSERT_TRUE(sheet.ApplyStyle(Range::Rows(1, 1), patch));
        ASSERT_TRUE(sheet.AutoFitColumns(1, column - 1));
        column = 1;
        for (double value : values) {
            const double expected = std::min(255.0, printed(value, format) + 1.0);
            EXPECT_DOUBLE_EQ(*sheet.ColumnWidth(column), expected) << format << " " << value;
            ++column;
        }
    }
}

TEST(WorkbookTest, SheetNamesFollowTheSpreadsheetRules) {
    ExcelExport::Workbook book;
    auto& first = book.AddSheet();
    auto& second = book.AddSheet();
    EXPECT_EQ(second.Name(), "Sheet2");
    EXPECT_TRUE(book.RenameSheet(first, "2011;Plan;Company 1"));
    EXPECT_FALSE(book.RenameSheet(second, "2011;PLAN;company 1"));  // taken, ignoring case
    // The last name has 32 characters, one too many. The accepted name below has 31 characters in
    // 62 bytes, so the limit counts characters.
    for (const char* bad : {"", "a/b", "a:b", "a[b]", "a*b", "a?b", "a\\b", "'quoted'",
                            "12345678901234567890123456789012"}) {
        EXPECT_FALSE(book.RenameSheet(second, bad)) << bad;
    }
    EXPECT_TRUE(book.RenameSheet(second, "ééééééééééééééééééééééééééééééé"));  // 31 characters
    // Comparing addresses also requires that the reference to the first sheet stayed valid when
    // the second was added.
    EXPECT_EQ(book.FindSheet("2011;plan;COMPANY 1"), &first);
}

class XlsxFileTest : public testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("xlsx-test-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + testing::UnitTest::GetInstance()->current_test_info()->name());
        // The folder name can repeat from one run to the next, so leftovers of an interrupted run
        // are removed before they can upset the file counts.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Counts direct entries only, and a folder counts as one.
    size_t FilesIn() const {
        return static_cast<size_t>(std::distance(fs::directory_iterator(dir_), {}));
    }
    fs::path dir_;
};

TEST_F(XlsxFileTest, WritesAZipPackageAndReplacesTheOldFileAtomically) {
    ExcelExport::Workbook book;
    auto& sheet = book.AddSheet();
    sheet.SetNumber(1, 1, 2.5);
    sheet.SetFormula(Range::Cell(2, 1), "=R[-1]C*2");
    const fs::path target = dir_ / "out.xlsx";
    { std::ofstream(target) << "old contents"; }
    std::string error;
    ASSERT_TRUE(ExcelExport::SaveXlsx(book, target.string(), &error)) << error;
    std::ifstream in(target, std::ios::binary);
    char magic[2] = {};
    in.read(magic, 2);
    // A ZIP package begins with these two letters, so the old text is gone from the start of the
    // file.
    EXPECT_EQ(std::string(magic, 2), "PK");
    EXPECT_GT(fs::file_size(target), 1000u);
    EXPECT_EQ(FilesIn(), 1u);  // no temporary file left beside it
}

TEST_F(XlsxFileTest, AFailedSaveReportsWhyAndLeavesNothingBehind) {
    ExcelExport::Workbook book;
    book.AddSheet().SetNumber(1, 1, 1.0);
    std::string error;
    // The parent folder does not exist, so no file can be created there.
    EXPECT_FALSE(ExcelExport::SaveXlsx(book, (dir_ / "missing" / "out.xlsx").string(), &error));
    EXPECT_FALSE(error.empty());
    fs::create_directories(dir_ / "folder.xlsx");
    // Here the target name is taken by a folder, which a file cannot replace.
    EXPECT_FALSE(ExcelExport::SaveXlsx(book, (dir_ / "folder.xlsx").string(), &error));
    // The one entry is that folder itself; a leftover temporary file would make it two.
    EXPECT_EQ(FilesIn(), 1u);
    EXPECT_TRUE(fs::is_directory(dir_ / "folder.xlsx"));
}

}  // namespace
