// Ledger exports saved as .xlsx workbooks: the workbooks LibreOffice makes of the text and XML
// fixtures import the same figures as those fixtures; workbooks written by libxlsxwriter (shared
// and inline strings, numbers, gaps, several sheets) read cell by cell; hostile archives are
// refused within their bounds.
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "import/parsers/Parsers.h"
#include "import/parsers/XlsxReader.h"

namespace {

// Read options choosing a workbook's sheet.
QuorvelImportLib::ReadOptions Sheet(const char* name) {
    QuorvelImportLib::ReadOptions options;
    options.sheet = name;
    return options;
}

using namespace QuorvelImportLib;
using Import = QuorvelImportLib::Import;
namespace fs = std::filesystem;

std::string DataPath(const std::string& name) {
    return std::string(QUORVEL_IMPORT_DATA) + "/" + name;
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::vector<std::pair<std::string, std::int64_t>> Figures(const LedgerList& ledgers) {
    std::vector<std::pair<std::string, std::int64_t>> figures;
    for (const auto& ledger : ledgers)
        figures.emplace_back(ledger.name.Str(), ledger.amount.Get());
    return figures;
}

// A scratch folder of the test, removed at its end.
class TempDir {
  public:
    TempDir() {
        path_ =
            fs::temp_directory_path() /
            ("quorvel-xlsx-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string File(const std::string& name) const { return (path_ / name).string(); }

  private:
    fs::path path_;
};

// A zip archive of the given parts, as bytes (each part compressed).
std::string MakeZip(const TempDir& dir,
                    const std::vector<std::pair<std::string, std::string>>& parts) {
    const std::string path = dir.File("made.zip");
    int error = 0;
    zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    EXPECT_NE(zip, nullptr);
    if (zip == nullptr) return {};
    for (const auto& [name, content] : parts) {
        zip_source_t* source = zip_source_buffer(zip, content.data(), content.size(), 0);
        EXPECT_GE(zip_file_add(zip, name.c_str(), source, ZIP_FL_OVERWRITE), 0);
    }
    EXPECT_EQ(zip_close(zip), 0);
    return ReadBytes(path);
}

// The parts of a smallest workbook around one sheet's XML (and a shared string table).
std::vector<std::pair<std::string, std::string>> WorkbookParts(const std::string& sheetData,
                                                               const std::string& strings = {}) {
    const std::string ns = R"( xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    std::vector<std::pair<std::string, std::string>> parts = {
        {"_rels/.rels", R"(<?xml version="1.0"?><Relationships><Relationship Id="r1" Type=")" +
                            rel + R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
        {"xl/workbook.xml", "<workbook" + ns + " xmlns:r=\"" + rel +
                                "\"><sheets><sheet name=\"Ledgers\" sheetId=\"1\" "
                                "r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships><Relationship Id=\"rId1\" Type=\"" + rel +
             "/worksheet\" Target=\"worksheets/sheet1.xml\"/><Relationship Id=\"rId2\" Type=\"" +
             rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         "<worksheet" + ns + "><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    if (!strings.empty())
        parts.push_back({"xl/sharedStrings.xml", "<sst" + ns + ">" + strings + "</sst>"});
    return parts;
}

// Every workbook LibreOffice made of a fixture imports the fixture's very ledgers.
struct SameFigures {
    const char* workbook;
    const char* original;
    int package;
};

class LibreOfficeWorkbooks : public ::testing::TestWithParam<SameFigures> {};

TEST_P(LibreOfficeWorkbooks, ImportTheFiguresOfTheOriginal) {
    const SameFigures& c = GetParam();
    Import original;
    ASSERT_TRUE(original.Load(DataPath(c.original), c.package));
    ASSERT_FALSE(original.Ledgers()->empty());
    Import workbook;
    ASSERT_TRUE(workbook.Load(DataPath(c.workbook), c.package)) << workbook.Problem();
    // A workbook's XML parts are read with their entities decoded ("Wages &amp; Salaries" is
    // "Wages & Salaries"), which the XML spreadsheet reader may not do.
    auto expected = Figures(*original.Ledgers());
    for (auto& [name, amount] : expected) {
        for (size_t at = name.find("&amp;"); at != std::string::npos; at = name.find("&amp;", at))
            name.replace(at, 5, "&");
    }
    EXPECT_EQ(Figures(*workbook.Ledgers()), expected);
    // The same from bytes in memory, as the tool and the fuzz target read.
    const auto parsed = Import::Parse(ReadBytes(DataPath(c.workbook)), c.package);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(Figures(*parsed), expected);
}

std::string WorkbookName(const ::testing::TestParamInfo<SameFigures>& info) {
    std::string name = fs::path(info.param.workbook).stem().string();
    for (char& c : name) {
        if (c == '-') c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, LibreOfficeWorkbooks,
    ::testing::Values(
        SameFigures{"xlsx/generic-ledger-amount.xlsx", "generic/ledger-amount.csv", Generic},
        SameFigures{"xlsx/generic-debit-credit.xlsx", "generic/debit-credit.csv", Generic},
        SameFigures{"xlsx/reckon-profit-and-loss.xlsx", "reckon/profit-and-loss.csv",
                    ReckonOnlineCashbook},
        SameFigures{"xlsx/qb-detail-by-account.xlsx", "qb/detail-by-account.txt", QuickBooksReckon},
        SameFigures{"xlsx/qb-debit-credit.xlsx", "qb/debit-credit.txt", QuickBooksReckon},
        SameFigures{"xlsx/xero-cash-summary.xlsx", "xero/cash-summary.xml", Xero}),
    WorkbookName);

TEST(XlsxImport, TheFiguresOfAWorkbookAreTheCentsItShows) {
    // Pinned figures, so that a fault shared by the text and the workbook route shows too.
    Import import;
    ASSERT_TRUE(import.Load(DataPath("xlsx/generic-debit-credit.xlsx"), Generic));
    const std::vector<std::pair<std::string, std::int64_t>> expected = {
        {"Sales", -125000000}, {"Rent", 12000000}, {"Suspense", -40000}};
    EXPECT_EQ(Figures(*import.Ledgers()), expected);
}

TEST(XlsxImport, PackagesWithoutATableLayoutRefuseAWorkbookSayingSo) {
    for (int package : {Accredo, BankLink, MYOBAccountantsOffice, MoneyWorks}) {
        Import import;
        EXPECT_FALSE(import.Load(DataPath("xlsx/generic-ledger-amount.xlsx"), package));
        EXPECT_EQ(import.Problem(),
                  std::string(PackageName(package)) + " exports are not read from .xlsx workbooks");
    }
    // A workbook whose sheet is not the package's layout.
    Import import;
    EXPECT_FALSE(import.Load(DataPath("xlsx/qb-debit-credit.xlsx"), Generic));
    EXPECT_NE(import.Problem().find("the sheet does not have the Generic layout"),
              std::string::npos);
}

// Writes a Generic export with libxlsxwriter; constant memory mode writes inline strings.
void WriteGeneric(const std::string& path, bool inlineStrings) {
    lxw_workbook_options options = {};
    options.constant_memory = inlineStrings ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    ASSERT_NE(book, nullptr);
    lxw_worksheet* notes = workbook_add_worksheet(book, "Notes");
    worksheet_write_string(notes, 0, 0, "Exported 3 April 2024", nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Ledgers");
    worksheet_write_string(sheet, 0, 0, "Ledger", nullptr);
    worksheet_write_string(sheet, 0, 1, "Debit", nullptr);
    worksheet_write_string(sheet, 0, 2, "Credit", nullptr);
    worksheet_write_string(sheet, 1, 0, "Sales & Services", nullptr);
    worksheet_write_number(sheet, 1, 2, 12500, nullptr);  // no debit cell at all
    worksheet_write_string(sheet, 2, 0, "Rent", nullptr);
    worksheet_write_number(sheet, 2, 1, 1234.56, nullptr);
    // Row 4 left out: a gap in the rows.
    worksheet_write_string(sheet, 4, 0, "Bank fees", nullptr);
    worksheet_write_number(sheet, 4, 1, 0.1 + 0.2, nullptr);  // 0.30000000000000004
    worksheet_write_string(sheet, 5, 0, "Café", nullptr);
    worksheet_write_number(sheet, 5, 1, 1e7, nullptr);
    worksheet_write_string(sheet, 6, 0, "Rounding", nullptr);
    worksheet_write_number(sheet, 6, 2, 0.005, nullptr);
    ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
}

class XlsxWriterWorkbooks : public ::testing::TestWithParam<bool> {};

TEST_P(XlsxWriterWorkbooks, ReadCellByCellFromTheChosenSheet) {
    TempDir dir;
    const std::string path = dir.File("generic.xlsx");
    WriteGeneric(path, GetParam());
    const std::string bytes = ReadBytes(path);
    ASSERT_TRUE(LooksLikeZip(bytes));

    const auto names = XlsxSheetNames(bytes);
    ASSERT_TRUE(names);
    EXPECT_EQ(*names, (std::vector<std::string>{"Notes", "Ledgers"}));

    std::string error;
    const auto rows = ReadXlsxSheet(bytes, "Ledgers", &error);
    ASSERT_TRUE(rows) << error;
    const std::vector<XlsxRow> expected = {
        {"Ledger", "Debit", "Credit"}, {"Sales & Services", "", "12500"},
        {"Rent", "1234.56"},           {},
        {"Bank fees", "0.30"},         {"Café", "10000000"},
        {"Rounding", "", "0.01"}};
    EXPECT_EQ(*rows, expected);
    // The same sheet by its number; the first sheet when none is chosen.
    EXPECT_EQ(ReadXlsxSheet(bytes, "2"), rows);
    const auto first = ReadXlsxSheet(bytes, "");
    ASSERT_TRUE(first);
    EXPECT_EQ(*first, (std::vector<XlsxRow>{{"Exported 3 April 2024"}}));
    EXPECT_FALSE(ReadXlsxSheet(bytes, "Balance Sheet", &error));
    EXPECT_EQ(error, "the workbook has no sheet Balance Sheet");

    // Imported through the Generic layout: the gap holds no ledger, the amounts are the cents.
    Import import;
    ASSERT_TRUE(import.Load(path, Generic, Sheet("Ledgers"))) << import.Problem();
    const std::vector<std::pair<std::string, std::int64_t>> figures = {
        {"Sales & Services", -125000000},
        {"Rent", 12345600},
        {"Bank fees", 3000},
        {"Café", 100000000000},
        {"Rounding", -100}};
    EXPECT_EQ(Figures(*import.Ledgers()), figures);
    // Without a chosen sheet, the first one with the layout: the notes are passed over.
    ASSERT_TRUE(import.Load(path, Generic)) << import.Problem();
    EXPECT_EQ(Figures(*import.Ledgers()), figures);
    // A chosen sheet without the layout is refused, saying so.
    EXPECT_FALSE(import.Load(path, Generic, Sheet("Notes")));
    EXPECT_EQ(import.Problem(), "the sheet does not have the Generic layout");
    // With no sheet of the layout, the first sheet's problem is told.
    EXPECT_FALSE(import.Load(path, QuickBooksReckon));
    EXPECT_EQ(import.Problem(), "the sheet does not have the QuickBooks/Reckon layout");
}

INSTANTIATE_TEST_SUITE_P(SharedAndInlineStrings, XlsxWriterWorkbooks, ::testing::Bool());

TEST(XlsxNumberText, WritesTheNumberAsTheCentsItShows) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"12", "12"},
        {"-12500", "-12500"},
        {"1234.56", "1234.56"},
        {"1234.5599999999999", "1234.56"},
        {"0.30000000000000004", "0.30"},
        {"-0.125", "-0.13"},
        {"0.005", "0.01"},
        {"-0.004", "0"},
        {"9.995", "10"},
        {"1.5E+3", "1500"},
        {"1.23456E-2", "0.01"},
        {"-2.5e1", "-25"},
        {"1E-300", "0"},
        {"007", "7"},
        {".5", "0.50"},
        {"1E+400", "1E+400"},  // absurd: left as written, for the amount reader to refuse
        {"abc", "abc"},
        {"1.2.3", "1.2.3"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(XlsxNumberText(text), expected) << text;
}

TEST(XlsxReader, ReadsStringKindsAndRefusesCellsThatPointNowhere) {
    TempDir dir;
    const std::string strings =
        "<si><t>Plain</t></si><si><r><t>Rich </t></r><r><t>text</t></r><rPh><t>skip</t></rPh></si>"
        "<si><t>A &amp; B &#x2014;</t></si>";
    const std::string sheet =
        R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="s"><v>1</v></c>)"
        R"(<c r="C1" t="s"><v>2</v></c></row>)"
        R"(<row r="3"><c r="B3" t="inlineStr"><is><t>inline</t></is></c>)"
        R"(<c r="D3" t="str"><f>A1</f><v>formula</v></c><c r="E3" t="b"><v>1</v></c>)"
        R"(<c r="F3" s="1"/></row>)";
    std::string error;
    const auto rows = ReadXlsxSheet(MakeZip(dir, WorkbookParts(sheet, strings)), "", &error);
    ASSERT_TRUE(rows) << error;
    const std::vector<XlsxRow> expected = {
        {"Plain", "Rich text", "A & B \xE2\x80\x94"}, {}, {"", "inline", "", "formula", "1"}};
    EXPECT_EQ(*rows, expected);

    for (const char* bad :
         {R"(<row r="1"><c r="A1" t="s"><v>3</v></c></row>)",
          R"(<row r="1"><c r="A1" t="s"><v>x</v></c></row>)", R"(<row r="2"/><row r="1"/>)",
          R"(<row r="1"><c r="B1"><v>1</v></c><c r="A1"><v>1</v></c></row>)"}) {
        EXPECT_FALSE(ReadXlsxSheet(MakeZip(dir, WorkbookParts(bad, strings)), "", &error)) << bad;
        EXPECT_NE(error.find("the sheet cannot be read"), std::string::npos) << error;
    }
}

TEST(XlsxReader, HostileArchivesAreRefusedWithinTheBounds) {
    TempDir dir;
    std::string error;
    XlsxBounds small;
    small.maxPartBytes = 1 << 20;
    small.maxTotalBytes = 2 << 20;

    // A zip bomb: a sheet of a few kilobytes packed that unpacks to 8 MB.
    const std::string bomb =
        "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>" + std::string(8 << 20, ' ');
    const std::string packed = MakeZip(dir, WorkbookParts(bomb));
    ASSERT_LT(packed.size(), 100'000u);
    EXPECT_FALSE(ReadXlsxSheet(packed, "", &error, small));
    EXPECT_EQ(error, "the workbook unpacks to more than the import reads");
    EXPECT_TRUE(ReadXlsxSheet(packed, "", &error)) << error;  // within the ordinary bounds

    // Reads that share a counter share the bound on the total: the sheets tried in turn.
    const std::string twoMegabytes =
        MakeZip(dir, WorkbookParts("<row r=\"1\"/>" + std::string(2 << 20, ' ')));
    std::int64_t unpacked = 0;
    XlsxBounds shared;
    shared.maxTotalBytes = 3 << 20;
    shared.sharedUnpacked = &unpacked;
    EXPECT_TRUE(ReadXlsxSheetAt(twoMegabytes, 0, &error, shared)) << error;
    EXPECT_GT(unpacked, 2 << 20);
    EXPECT_FALSE(ReadXlsxSheetAt(twoMegabytes, 0, &error, shared));
    EXPECT_EQ(error, "the workbook unpacks to more than the import reads");
    EXPECT_FALSE(ReadXlsxSheetAt(twoMegabytes, 1, &error));
    EXPECT_EQ(error, "the workbook has no sheet 2");

    // Too many parts.
    auto parts = WorkbookParts("");
    for (int i = 0; i < 20; ++i)
        parts.push_back({"xl/media/p" + std::to_string(i), "x"});
    XlsxBounds fewParts;
    fewParts.maxEntries = 10;
    EXPECT_FALSE(ReadXlsxSheet(MakeZip(dir, parts), "", &error, fewParts));
    EXPECT_EQ(error, "the workbook has too many parts");

    // Nesting deeper than the XML reader allows.
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep += "<x>";
    for (int i = 0; i < 300; ++i)
        deep += "</x>";
    EXPECT_FALSE(ReadXlsxSheet(MakeZip(dir, WorkbookParts(deep)), "", &error));
    EXPECT_EQ(error, "the workbook's XML is nested too deep");

    // A document type with entities (the billion laughs) is refused before any is expanded.
    auto laughs = WorkbookParts("");
    laughs[3].second =
        R"(<?xml version="1.0"?><!DOCTYPE w [<!ENTITY a "aaaaaaaaaa"><!ENTITY b "&a;&a;&a;&a;">]>)"
        R"(<worksheet><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&b;</t></is></c></row>)"
        R"(</sheetData></worksheet>)";
    EXPECT_FALSE(ReadXlsxSheet(MakeZip(dir, laughs), "", &error));
    EXPECT_EQ(error, "the workbook's XML declares a document type");

    // Columns, rows and cells beyond the bounds of the text exports.
    EXPECT_FALSE(ReadXlsxSheet(
        MakeZip(dir, WorkbookParts(R"(<row r="1"><c r="XFD1"><v>1</v></c></row>)")), "", &error));
    EXPECT_EQ(error, "the sheet cannot be read: the sheet has too many columns");
    EXPECT_FALSE(ReadXlsxSheet(
        MakeZip(dir, WorkbookParts(R"(<row r="1048576"><c r="A1048576"><v>1</v></c></row>)")), "",
        &error));
    EXPECT_EQ(error, "the sheet cannot be read: the sheet has too many rows");

    // Damaged or foreign archives.
    EXPECT_FALSE(ReadXlsxSheet(std::string("PK\x03\x04", 4) + "not a zip", "", &error));
    EXPECT_EQ(error, "the file is no readable .xlsx workbook (zip archive)");
    EXPECT_FALSE(ReadXlsxSheet(MakeZip(dir, {{"readme.txt", "hello"}}), "", &error));
    EXPECT_EQ(error, "the workbook has no part xl/workbook.xml");
    auto broken = WorkbookParts("<row r=\"1\"><c");
    EXPECT_FALSE(ReadXlsxSheet(MakeZip(dir, broken), "", &error));
    EXPECT_NE(error.find("is no well-formed XML"), std::string::npos) << error;
    EXPECT_FALSE(Import::Parse(MakeZip(dir, broken), Generic));
}

}  // namespace
