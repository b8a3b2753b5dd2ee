#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "model/Items.h"
#include "model/NewForecast.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;

// What a shell command prints.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The text of one page of a PDF, as pdftotext reads it.
std::string PageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    return Output("pdftotext -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
}

class PdfCommandTest : public clitest::TempFolderTest {
  protected:
    // A shop with two rows and a note; marked: the first year when mark is set.
    void Write(bool mark) {
        Database::CPERT root;
        Database::NewForecast(root, Database::NewZealand, Database::Edition::Advanced,
                              {2010, 5, 1});
        root.AddItem("Sales, retail", Item::Income);
        root.AddItem("Shop rent", Item::Expense);
        root.AddItem("Lease", Item::Note);
        root.EditNote(0, "Rent rises in October");
        auto& year = root.GetCompany(0, 0, 0).GetYear(0);
        year.GetItemAs<Item::CItem>(Item::Income, 0).expected[4] = 123456;
        if (mark) year.SetPrintFlag(1);
        const auto bytes = Persistence::SaveDocument({}, root);
        std::string error;
        ASSERT_TRUE(Persistence::WriteFileAtomically(Path("shop.cfa"), bytes, error)) << error;
    }
};

TEST_F(PdfCommandTest, PrintsTheMarkedYearAcrossPagesWithTheNotesOnTheFirstBandOnly) {
    Write(true);
    const std::string pdf = Path("shop.pdf");
    const auto r = RunCli({"pdf", Path("shop.cfa"), pdf});
    ASSERT_EQ(r.status, 0) << r.err;
    const int pages = std::stoi(r.out);
    EXPECT_EQ(r.out, std::to_string(pages) + " pages written to " + pdf + "\n");
    const std::string info = Output("pdfinfo '" + pdf + "'");
    const auto at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(at + 6)), pages);
    // Twelve months of three columns do not fit across one landscape page.
    ASSERT_GE(pages, 2);
    std::vector<std::string> text(static_cast<size_t>(pages) + 1);
    for (int p = 1; p <= pages; ++p)
        text[static_cast<size_t>(p)] = PageText(pdf, p);
    const auto has = [&](int p, const char* t) {
        return text[static_cast<size_t>(p)].find(t) != std::string::npos;
    };
    for (const char* t : {"Description", "INCOME", "Sales, retail", "Apr 10", "May 10", "1,234.56",
                          "Figures are GST Exclusive"})
        EXPECT_TRUE(has(1, t)) << t << " missing from page 1";
    // The first band runs down its pages first; April heads exactly those.
    int firstBand = 0;
    while (firstBand < pages && has(firstBand + 1, "Apr 10"))
        ++firstBand;
    ASSERT_GE(firstBand, 1);
    ASSERT_LT(firstBand, pages);
    bool notesOnFirstBand = false;
    for (int p = 1; p <= pages; ++p) {
        EXPECT_TRUE(has(p, "Description")) << "page " << p;
        EXPECT_EQ(has(p, "Apr 10"), p <= firstBand) << "page " << p;
        const bool notes = has(p, "NOTES") || has(p, "Rent rises in October");
        if (p <= firstBand)
            notesOnFirstBand = notesOnFirstBand || notes;
        else
            EXPECT_FALSE(notes) << "notes on page " << p << " of a later band";
        // A month never shares a page with a month of another band.
        EXPECT_FALSE(has(p, "Apr 10") && has(p, "Mar 11")) << "page " << p;
    }
    EXPECT_TRUE(notesOnFirstBand);
    // The next band starts at the top of the sheet again, with the descriptions.
    EXPECT_TRUE(has(firstBand + 1, "Sales, retail"));
    EXPECT_TRUE(has(firstBand + 1, "INCOME"));
    // The totals and percentages come last.
    EXPECT_FALSE(has(1, "Percentage"));
    EXPECT_TRUE(has(pages, "Percentage") || has(pages - 1, "Percentage"));
    for (const char* month : {"Apr 10", "Aug 10", "Dec 10", "Mar 11"}) {
        bool found = false;
        for (int p = 1; p <= pages; ++p)
            found = found || has(p, month);
        EXPECT_TRUE(found) << month;
    }
}

TEST_F(PdfCommandTest, NothingMarkedWritesNothingAndKeepsTheOldFile) {
    Write(false);
    const std::string pdf = Path("old.pdf");
    std::ofstream(pdf) << "old";
    const auto r = RunCli({"pdf", Path("shop.cfa"), pdf});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "quorvel-cli pdf: nothing to print: no year or graph is marked for printing "
              "(mark years in Print Setup, or use --all)\n");
    std::ifstream in(pdf);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "old");
    // --all prints every shown year without marks.
    const auto all = RunCli({"pdf", Path("shop.cfa"), pdf, "--all"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(PageText(pdf, 1).find("Sales, retail"), std::string::npos);
}

}  // namespace
