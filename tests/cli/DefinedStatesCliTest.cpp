// The command-line tool over forecasts holding the states the program handles where it meets
// them (a slot naming a missing rate, no bank row, a matching or a note entry pointing nowhere):
// `build` writes the same bytes as the file writer, and info, values, show, export, pdf, dump and
// import work on them in every edition.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../model/DefinedStates.h"
#include "CliFixture.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

namespace {

using clitest::RunCli;

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rows of `values` by "type,item,field", as their twelve monthly figures (fiscal order).
std::map<std::string, std::vector<long long>> Values(const std::string& csv) {
    std::map<std::string, std::vector<long long>> rows;
    std::istringstream in(csv);
    std::string line;
    std::getline(in, line);  // the heading
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream cellsIn(line);
        std::string cell;
        while (std::getline(cellsIn, cell, ','))
            cells.push_back(cell);
        if (cells.size() < 16) continue;
        std::vector<long long> months;
        for (size_t i = cells.size() - 12; i < cells.size(); ++i)
            months.push_back(std::stoll(cells[i]));
        rows[cells[0] + "," + cells[1] + "," + cells[cells.size() - 13]] = months;
    }
    return rows;
}

std::string PdfText(const std::string& pdf) {
    std::string out;
    FILE* pipe = popen(("pdftotext '" + pdf + "' - 2>/dev/null").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

class DefinedStatesCliTest : public clitest::TempFolderTest {};

TEST_F(DefinedStatesCliTest, BuildWritesWhatTheFileWriterWrites) {
    for (const auto& c : test::DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        const std::string written = Path(std::string(c.name) + ".cfa");
        std::string error;
        auto root = test::MakeDefinedStateForecast(c.states);
        ASSERT_TRUE(
            Persistence::WriteFileAtomically(written, Persistence::SaveDocument({}, *root), error));
        auto r = RunCli({"dump", written});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string json = Path(std::string(c.name) + ".json");
        std::ofstream(json) << r.out;
        const std::string built = Path(std::string(c.name) + "-built.cfa");
        r = RunCli({"build", json, built});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ReadAll(built), ReadAll(written));
        // The dump of the built file is the same JSON.
        EXPECT_EQ(RunCli({"dump", built}).out, ReadAll(json));
    }
}

// The figures of the calculation (worked out in DefinedStatesTest): GST 125.00 on Sales, 50.00 on
// Consulting unless its slot names a missing rate; the bank line stays 0 without a bank row.
TEST_F(DefinedStatesCliTest, ValuesShowExportAndPdfInEveryEdition) {
    for (const auto& c : test::DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        const std::string file = Path(std::string(c.name) + ".cfa");
        std::string error;
        auto root = test::MakeDefinedStateForecast(c.states);
        ASSERT_TRUE(
            Persistence::WriteFileAtomically(file, Persistence::SaveDocument({}, *root), error));
        const std::string before = ReadAll(file);
        const bool bank = (c.states & test::kNoBankRow) == 0;
        const long long gst = (c.states & test::kMissingRate) != 0 ? 12500 : 17500;

        auto r = RunCli({"info", file});
        ASSERT_EQ(r.status, 0) << r.err;
        for (const char* scenario : {"-1", "0"}) {
            r = RunCli({"values", file, "--scenario", scenario, "--company", scenario});
            ASSERT_EQ(r.status, 0) << r.err;
            auto rows = Values(r.out);
            // Fiscal months: April 2010 is 0, May 1, June 2.
            EXPECT_EQ(rows["11,0,expected"][1], 140000);
            EXPECT_EQ(rows["7,0,sales_expected"][1], gst);
            EXPECT_EQ(rows["7,0,payments_expected"][2], gst);
            EXPECT_EQ(rows["11,14,expected"][1], 140000 + gst);
            EXPECT_EQ(rows["11,15,expected"][1], bank ? 140000 + gst : 0);
            EXPECT_EQ(rows["11,15,actual"][11], bank ? 140000 : 0);
            EXPECT_EQ(rows.count("8,0,balance_expected"), bank ? 1u : 0u);
        }
        for (const char* edition : {"adv", "std", "bas"}) {
            SCOPED_TRACE(edition);
            r = RunCli({"show", file, "--edition", edition, "--scenario", "0", "--company", "0"});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_NE(r.out.find("Consulting"), std::string::npos);
            // The section below NET CASH MOVEMENT is the bank block: without a bank row both
            // are left out (the line shows itself only above a section that has rows).
            EXPECT_EQ(r.out.find("NET CASH MOVEMENT") != std::string::npos, bank);
            EXPECT_EQ(r.out.find("Opening Balance") != std::string::npos, bank);
            EXPECT_NE(r.out.find(gst == 12500 ? "125.00" : "175.00"), std::string::npos);
            const std::string xlsx = Path(std::string(c.name) + "-" + edition + ".xlsx");
            r = RunCli({"export", file, xlsx, "--edition", edition});
            ASSERT_EQ(r.status, 0) << r.err;
            EXPECT_GT(ReadAll(xlsx).size(), 1000u);
            const std::string pdf = Path(std::string(c.name) + "-" + edition + ".pdf");
            r = RunCli({"pdf", file, pdf, "--all", "--graphs", "--edition", edition});
            ASSERT_EQ(r.status, 0) << r.err;
            const std::string text = PdfText(pdf);
            EXPECT_NE(text.find("Consulting"), std::string::npos);
            // May's GST, and with a bank the net cash movement of May.
            EXPECT_NE(text.find(gst == 12500 ? "125.00" : "175.00"), std::string::npos);
            EXPECT_EQ(text.find(gst == 12500 ? "1,525.00" : "1,575.00") != std::string::npos, bank);
        }
        // None of these commands wrote to the forecast.
        EXPECT_EQ(ReadAll(file), before);
    }
}

// The import of May through the saved matchings: "4000" (Sales) brings 2,000.00; the matchings to
// an Expense row and a bank sub-row that do not exist bring nothing.
TEST_F(DefinedStatesCliTest, ImportThroughSavedMatchings) {
    for (const auto& c : test::DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        const std::string file = Path(std::string(c.name) + ".cfa");
        std::string error;
        auto root = test::MakeDefinedStateForecast(c.states);
        ASSERT_TRUE(
            Persistence::WriteFileAtomically(file, Persistence::SaveDocument({}, *root), error));
        std::ofstream(Path("gl.csv")) << "Ledger,Amount\n4000,-2000.00\n6100,300.00\n1000,50.00\n";
        auto r = RunCli({"import", file, "--package", "Generic", "--ledger", Path("gl.csv"),
                         "--year", "0", "--month", "May"});
        ASSERT_EQ(r.status, 0) << r.err;
        r = RunCli({"values", file, "--scenario", "0", "--company", "0"});
        ASSERT_EQ(r.status, 0) << r.err;
        auto rows = Values(r.out);
        EXPECT_EQ(rows["0,0,actual"][1], 200000);
        EXPECT_EQ(rows["0,1,actual"][1], 0);
        EXPECT_EQ(rows["11,14,actual"][1], 200000);
        EXPECT_EQ(rows["11,15,actual"][1], 0);
        // The states are still there: the file loads and keeps them.
        const std::string bytes = ReadAll(file);
        auto loaded =
            Persistence::LoadDocument(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
        ASSERT_TRUE(loaded.Ok());
        const auto& year = loaded.document->root->GetCompany(0, 0, 0).GetYear(0);
        EXPECT_EQ(year.GetItemCount(Item::BankAC), (c.states & test::kNoBankRow) != 0 ? 0 : 1);
        EXPECT_EQ(loaded.document->root->GetCompany(0, 0, 0).matchingList.matchings.size(),
                  (c.states & test::kDanglingMatching) != 0 ? 4u : 2u);
    }
}

// The forecasts that showed the fault build and open.
TEST_F(DefinedStatesCliTest, TheReportedForecastsBuild) {
    for (const char* name : {"missing_rate_slot", "no_bank_row"}) {
        const std::string json = std::string(QUORVEL_CLI_CASES) + "/inputs/" + name + ".json";
        const std::string out = Path(std::string(name) + ".cfa");
        auto r = RunCli({"build", json, out});
        ASSERT_EQ(r.status, 0) << name << ": " << r.err;
        r = RunCli({"show", out, "--edition", "std"});
        EXPECT_EQ(r.status, 0) << r.err;
    }
}

}  // namespace
