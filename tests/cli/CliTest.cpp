/*
 * Drives the command line through RunCli and compares its exit status, stdout and stderr with what
 * a user should get. Forecasts are either built in memory and saved to the test's folder, or made
 * by the new and build commands; later commands then read the saved file back, so each check also
 * covers saving and loading. Across the tests status 0 is success, 1 a wrong command line, 2
 * rejected input and 3 a file that can't be read or written. Amounts in the model and in the
 * output of values are whole cents. Model arrays are indexed by calendar month from January,
 * whereas printed columns follow the forecast year.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "CliFixture.h"
#include "cli/Cli.h"
#include "model/Items.h"
#include "model/NewForecast.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

namespace {

namespace fs = std::filesystem;
using clitest::Result;
using clitest::RunCli;

// Tests count on starting with an empty folder of their own: one of them counts the entries in it.
class CliTest : public clitest::TempFolderTest {};

// Checks the defaults that new picks from region, edition and date. The region may be given by
// name, here in lower case, or by number.
TEST_F(CliTest, NewWritesTheRegionsForecastAndInfoDescribesIt) {
    const auto file = Path("shop.cfs");
    auto r = RunCli({"new", "--region", "british columbia, manitoba, saskatchewan", "--edition",
                     "std", "--date", "2026-12-14", file});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"info", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("view 0 \"Default\" (hidden), amounts exclusive of tax"),
              std::string::npos);
    EXPECT_NE(r.out.find("scenario 0 \"Scenario 1\" weight 1\n"), std::string::npos);
    EXPECT_NE(r.out.find("company 0 \"Company 1\" weight 1\n"), std::string::npos);
    // A year is named after the calendar year it ends in: April 2026 to March 2027 is 2027.
    EXPECT_NE(r.out.find("year 0: 2027, 12 months from Apr 2026"), std::string::npos);
    EXPECT_NE(r.out.find("rate 2 \"G&P\": 13.00% from Jan 1950;"), std::string::npos);
    EXPECT_EQ(r.out.find("PST\": period"), std::string::npos);  // one setup outside Advanced

    // 30 June is the last day of a year that starts in July, so the date must still fall in the
    // year from July 2025 to June 2026. One day later would belong to the next year.
    r = RunCli({"new", "--region", "1", "--date", "2026-06-30", Path("au.cfa")});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(RunCli({"info", Path("au.cfa")}).out.find("year 0: 2026, 12 months from Jul 2025"),
              std::string::npos);
}

// Follows one sale through the calculation. In May 2010 the sale of 1,000.00 bears 12.5% GST, or
// 125.00, so the bank receives 1,125.00. The GST is paid in June, which brings the bank back to
// 1,000.00.
TEST_F(CliTest, ValuesPrintsTheCalculatedYear) {
    Database::CPERT root;
    Database::NewForecast(root, Database::NewZealand, Database::Edition::Advanced, {2010, 5, 1});
    root.AddItem("Sales, retail", Item::Income);
    root.EditItem(Item::Income, 0, "", 0, 1, -1);  // GST "S"
    // Slot 4 is May, which is the second column printed because the year begins in April.
    root.GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0).expected[4] =
        100000;
    const auto bytes = Persistence::SaveDocument({}, root);
    std::string error;
    ASSERT_TRUE(Persistence::WriteFileAtomically(Path("f.cfa"), bytes, error)) << error;

    auto r = RunCli({"values", Path("f.cfa")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line,
              "type,item,name,field,Apr 10,May 10,Jun 10,Jul 10,Aug 10,Sep 10,Oct 10,Nov 10,"
              "Dec 10,Jan 11,Feb 11,Mar 11");
    std::getline(lines, line);
    // The comma inside the name forces the quotes; the GST row below shows a plain name without
    // them.
    EXPECT_EQ(line, "0,0,\"Sales, retail\",expected,0,100000,0,0,0,0,0,0,0,0,0,0");
    EXPECT_NE(r.out.find("\n7,0,GST,payments_expected,0,0,12500,0,"), std::string::npos);
    EXPECT_NE(r.out.find("\n11,15,Bank A/C,expected,0,112500,100000,"), std::string::npos);
    // This row has two values instead of twelve months and is filled up with empty cells, which
    // keeps the columns of the CSV aligned.
    EXPECT_NE(r.out.find("\n-1,-1,,income_base,100000,0,,,,,,,,,,\n"), std::string::npos);

    // The same year of scenario 0's company.
    r = RunCli({"values", Path("f.cfa"), "--scenario", "0", "--company=0"});
    // The run above mixes both ways of giving a value, "--scenario 0" and "--company=0".
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\n11,0,Income,expected,0,100000,"), std::string::npos);
    // The forecast has only year 0, so index 3 names nothing. That counts as a wrong command line,
    // not as a bad file.
    r = RunCli({"values", Path("f.cfa"), "--year", "3"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no such"), std::string::npos);
}

TEST_F(CliTest, LedgersPrintsWhatThePackageReads) {
    std::ofstream(Path("gl.csv")) << "Ledger,Amount\nSales,-1150.00\nRent,230.50\n";
    // The package name is matched without regard to case. Ledger signs are printed as the export
    // has them, so the credit on Sales stays negative.
    auto r = RunCli({"ledgers", "--package", "GENERIC", Path("gl.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "Sales\t-$1,150.00\nRent\t$230.50\n");

    std::ofstream(Path("junk.xml")) << "not a spreadsheet";
    r = RunCli({"ledgers", "--package", "Xero", Path("junk.xml")});
    EXPECT_EQ(r.status, 2);
    // The message keeps its text; a second line says what the layout expected.
    EXPECT_EQ(r.err,
              "Importing Error - Invalid File Format\nExpected an XML spreadsheet: a Workbook "
              "element holding a Worksheet holding a Table\n");
    // The ledger file is readable here, so status 1 comes from the unknown package name alone.
    EXPECT_EQ(RunCli({"ledgers", "--package", "Sage", Path("gl.csv")}).status, 1);
}

// packages names what --package takes: each name it prints is one ledgers accepts (the missing file
// is then the only complaint), in any letter case; nothing else is printed.
TEST_F(CliTest, PackagesListsTheNamesThatPackageTakes) {
    const auto r = RunCli({"packages"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::vector<std::string> names;
    for (std::string line; std::getline(lines, line);)
        names.push_back(line);
    // Fatal, because front() below must not be called on an empty list.
    ASSERT_EQ(names.size(), 8u) << r.out;
    EXPECT_EQ(names.front(), "Accredo");
    EXPECT_NE(std::find(names.begin(), names.end(), "MYOB Accountants Office"), names.end());
    for (const std::string& name : names) {
        // The cast to unsigned char matters: toupper has undefined behaviour for a negative char.
        auto shouted = name;
        for (char& c : shouted)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        for (const std::string& given : {name, shouted}) {
            const auto ledgers = RunCli({"ledgers", "--package", given, Path("missing.csv")});
            // Status 3 shows that the name got past the option check; an unknown package ends in 1
            // instead.
            EXPECT_EQ(ledgers.status, 3) << given << ": " << ledgers.err;
        }
    }
    EXPECT_EQ(RunCli({"packages", "extra"}).status, 1);
}

// --version prints the tool's name and the program's version of four numbers, on stdout.
TEST_F(CliTest, VersionIsTheProgramsVersion) {
    const auto r = RunCli({"--version"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, std::string("quorvel-cli ") + QUORVEL_PROJECT_VERSION + "\n");
    EXPECT_TRUE(r.err.empty());
    // Counts the dots, not the numbers: four numbers are parted by three dots.
    int fields = 0;
    for (char c : std::string(QUORVEL_PROJECT_VERSION))
        fields += c == '.';
    EXPECT_EQ(fields, 3);
    // The spaces around the option tie the match to its own entry in the help text, not to a
    // mention in a sentence.
    EXPECT_NE(RunCli({"--help"}).out.find("  --version "), std::string::npos);
}

TEST_F(CliTest, ErrorsHaveTheirExitStatus) {
    std::ofstream(Path("notes.txt")) << "just some text";
    // Each case pairs a command line with its status and a piece of the message on stderr. The
    // first has no arguments at all and gets the usage text as an error.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* message;
    } cases[] = {
        {{}, 1, "Usage:"},
        {{"frob"}, 1, "unknown command frob"},
        {{"info"}, 1, "give one forecast file"},
        {{"info", "--colour", "x"}, 1, "unknown option --colour"},
        {{"values", "x", "--view"}, 1, "needs a value"},
        {{"new", "--date", "2026-13-01", Path("x.cfa")}, 1, "YYYY-MM-DD"},
        {{"new", "--region", "10", Path("x.cfa")}, 1, "0 to 9"},
        {{"new", "--edition", "pro", Path("x.cfa")}, 1, "adv, std and bas"},
        {{"info", Path("missing.cfa")}, 3, "No such file"},
        {{"info", Path("notes.txt")}, 2, "Unexpected file format."},
        {{"new", Path("no/such/folder/x.cfa")}, 3, "no/such/folder/x.cfa"},
    };
    for (const auto& c : cases) {
        const auto r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Several cases above name x.cfa as the file to create, so this proves that the options are
    // refused before anything is written.
    EXPECT_FALSE(fs::exists(Path("x.cfa")));
    // A missing parent folder is reported, not created.
    EXPECT_FALSE(fs::exists(dir / "no"));
    // Asking for help succeeds without the file that the command otherwise requires, and the text
    // goes to stdout.
    for (const auto* command : {"new", "info", "values", "show", "ledgers", "import", "export"}) {
        const auto r = RunCli({command, "--help"});
        EXPECT_EQ(r.status, 0);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(r.out.rfind(std::string("Usage: quorvel-cli ") + command, 0), 0u) << command;
    }
}

// Runs two imports on the same forecast: the first supplies the matchings as a CSV, the second
// relies on those stored in the file.
TEST_F(CliTest, ImportWritesAMonthOfActualsWithMatchingsThatAreKept) {
    Database::CPERT root;
    Database::NewForecast(root, Database::Blank, Database::Edition::Advanced, {2026, 12, 14});
    root.AddItem("Sales", Item::Income);
    root.AddItem("Rent", Item::Expense);
    std::string error;
    ASSERT_TRUE(Persistence::WriteFileAtomically(Path("f.cfa"), Persistence::SaveDocument({}, root),
                                                 error));
    // The four ledgers cover a credit, a debit, one that has an amount but no matching, and one
    // that will be ignored.
    std::ofstream(Path("gl.csv")) << "Ledger,Amount\nSales,-1150.00\nRent,230.50\n"
                                     "Drawings,99.00\nSuspense,0\n";
    // Each line reads ledger, type, item, sub. Type 0 is income and 2 is expense, as the rows of
    // values show below, while -1 tells the import to ignore the ledger. One name is quoted to
    // show that quotes are taken off.
    std::ofstream(Path("match.csv")) << "Sales,0,0,0\n\"Rent\",2,0,0\nSuspense,-1,0,0\n";
    // The year runs October 2026 to September 2027; "Nov" is its second month.
    auto r = RunCli({"import", Path("f.cfa"), "--package", "generic", "--ledger", Path("gl.csv"),
                     "--year", "0", "--month", "Nov", "--matchings", Path("match.csv")});
    ASSERT_EQ(r.status, 0) << r.err;
    // An unmatched ledger is only reported; the import still succeeds and writes the others.
    EXPECT_NE(r.err.find("unmatched ledger Drawings $99.00"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("Suspense"), std::string::npos);
    r = RunCli({"values", Path("f.cfa"), "--scenario", "0", "--company", "0"});
    // Income turns its sign: the credit of -1,150.00 is stored as 115000. The rent, a debit, keeps
    // its sign. Both land in the second column, November.
    EXPECT_NE(r.out.find("\n0,0,Sales,actual,0,115000,0,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n2,0,Rent,actual,0,23050,0,"), std::string::npos);

    // The matchings were saved: a second month needs no CSV.
    std::ofstream(Path("gl2.csv")) << "Ledger,Amount\nSales,-10.00\n";
    r = RunCli({"import", Path("f.cfa"), "--package", "Generic", "--ledger", Path("gl2.csv"),
                "--year", "0", "--month", "3"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"values", Path("f.cfa"), "--scenario", "0", "--company", "0"});
    // Month 3 counts from the start of the year, so it means December and not March. The -10.00
    // becomes 1000 in the third column, and November's figure stays.
    EXPECT_NE(r.out.find("\n0,0,Sales,actual,0,115000,1000,"), std::string::npos) << r.out;

    std::ofstream(Path("bad.csv")) << "Sales,zero,0,0\n";
    // Each case adds options to a command that is complete and valid without them, so the refusal
    // can come only from what was added.
    const struct {
        std::vector<std::string> extra;
        int status;
        const char* message;
    } cases[] = {
        {{"--matchings", Path("bad.csv")}, 2, "bad.csv:1: expected ledger,type,item,sub"},
        {{"--matchings", Path("missing.csv")}, 3, "No such file"},
        {{"--month", "13"}, 1, "no such month"},
        {{"--year", "4"}, 1, "no such company or year"},
        {{"--edition", "bas"}, 1, "adv and std"},
        {{"--inclusive", "--exclusive"}, 1, "not both"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = {
            "import",       Path("f.cfa"), "--package", "Generic", "--ledger",
            Path("gl.csv"), "--year",      "0",         "--month", "1"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        r = RunCli(args);
        EXPECT_EQ(r.status, c.status) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // A file that exists but doesn't fit the package's layout is rejected input, hence 2 and not
    // 3.
    std::ofstream(Path("junk.csv")) << "nothing,to,see\n";
    r = RunCli({"import", Path("f.cfa"), "--package", "Xero", "--ledger", Path("junk.csv"),
                "--year", "0", "--month", "1"});
    EXPECT_EQ(r.status, 2);
    // The message keeps its text; a second line says what the layout expected.
    EXPECT_EQ(r.err,
              "Importing Error - Invalid File Format\nExpected an XML spreadsheet: a Workbook "
              "element holding a Worksheet holding a Table\n");
}

// A ledger export that cannot be read is an input/output failure in the system's words; one that
// is read and refused is a rejected input with the import's message; a folder is rejected as a
// folder. Nothing is written in any case.
TEST_F(CliTest, AnUnreadableLedgerIsToldFromARejectedOne) {
    Database::CPERT root;
    Database::NewForecast(root, Database::Blank, Database::Edition::Advanced, {2026, 12, 14});
    std::string error;
    ASSERT_TRUE(Persistence::WriteFileAtomically(Path("f.cfa"), Persistence::SaveDocument({}, root),
                                                 error));
    std::ofstream(Path("junk.csv")) << "nothing,to,see\n";
    // A folder can bear a name that looks like an export, and opening one may succeed on some
    // systems, so it has a message of its own.
    fs::create_directories(Path("folder.csv"));
    const struct {
        std::string ledger;
        int status;
        std::string err;
    } cases[] = {
        {Path("missing.csv"), 3,
         "quorvel-cli: " + Path("missing.csv") + ": No such file or directory\n"},
        {Path("folder.csv"), 2,
         "quorvel-cli: " + Path("folder.csv") + " is a folder, not a file\n"},
        {Path("junk.csv"), 2,
         "Importing Error - Invalid File Format\nExpected an XML spreadsheet: a Workbook element "
         "holding a Worksheet holding a Table\n"},
    };
    // The write time would give away even a rewrite with identical content.
    const auto before = fs::last_write_time(Path("f.cfa"));
    for (const auto& c : cases) {
        const auto r = RunCli({"import", Path("f.cfa"), "--package", "Xero", "--ledger", c.ledger,
                               "--year", "0", "--month", "1"});
        EXPECT_EQ(r.status, c.status) << c.ledger;
        // Compares the whole of stderr, so an extra line would fail the test too.
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(fs::last_write_time(Path("f.cfa")), before);
    }
}

// An amount text that cannot be read: ledgers names it on stderr and exits 2; import refuses with
// the ledger and the text and leaves the forecast as it was, unless the matchings ignore it.
TEST_F(CliTest, AnAmountThatCannotBeReadIsRefusedAndNothingIsWritten) {
    // Starts with a UTF-8 byte order mark, which must not become part of the first heading. The
    // literal is split after the pound sign because a hex escape takes in every hex digit that
    // follows, and would swallow the 1 of "1,150.00". In "4,50" the comma is followed by two
    // digits, so it can't be a thousands separator.
    std::ofstream(Path("gl.csv")) << "\xEF\xBB\xBFLedger,Amount\nSales,\"-\xC2\xA3"
                                     "1,150.00\"\n"
                                     "Rent,1 230.50\nWages,\"4,50\"\n";
    auto r = RunCli({"ledgers", "--package", "Generic", Path("gl.csv")});
    EXPECT_EQ(r.status, 2);
    // The currency sign, the comma and the space between thousands are read past. The readable
    // ledgers are still listed although the run ends in 2.
    EXPECT_EQ(r.out, "Sales\t-$1,150.00\nRent\t$1,230.50\n");
    EXPECT_EQ(r.err, "quorvel-cli ledgers: the amount of ledger Wages cannot be read: \"4,50\"\n");
    // Read with the decimal comma the file says nothing of, the other amounts are refused.
    r = RunCli({"ledgers", "--package", "Generic", "--decimal-comma", Path("gl.csv")});
    EXPECT_EQ(r.status, 2);
    // With a comma as the decimal sign, "4,50" becomes 4.50, while the amounts with a point before
    // the cents no longer parse.
    EXPECT_EQ(r.out, "Wages\t$4.50\n");
    // The option belongs to the Generic layout; with another package it is a usage error.
    EXPECT_EQ(RunCli({"ledgers", "--package", "Xero", "--decimal-comma", Path("gl.csv")}).status,
              1);

    Database::CPERT root;
    Database::NewForecast(root, Database::Blank, Database::Edition::Advanced, {2026, 12, 14});
    root.AddItem("Sales", Item::Income);
    root.AddItem("Rent", Item::Expense);
    root.AddItem("Wages", Item::Expense);
    std::string error;
    ASSERT_TRUE(Persistence::WriteFileAtomically(Path("f.cfa"), Persistence::SaveDocument({}, root),
                                                 error));
    // Reads the file afresh at every call, in binary so that no line ending is translated.
    const auto bytes = [&] {
        std::ifstream in(Path("f.cfa"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    // Wages has a matching to a real item, so its unreadable amount can't be passed over.
    std::ofstream(Path("match.csv")) << "Sales,0,0,0\nRent,2,0,0\nWages,2,1,0\n";
    // This command is run again further down after match.csv has been rewritten under the same
    // name, and a copy of it serves for the short file.
    const std::vector<std::string> import = {
        "import", Path("f.cfa"), "--package", "Generic", "--ledger",    Path("gl.csv"),
        "--year", "0",           "--month",   "1",       "--matchings", Path("match.csv")};
    r = RunCli(import);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.err,
        "quorvel-cli import: The amount of ledger \"Wages\" cannot be read: \"4,50\"\n"
        "quorvel-cli import: Nothing was imported. Correct the export, or ignore the ledger.\n");
    EXPECT_EQ(r.out, "");
    // Sales and Rent could be read, yet they aren't written either: one bad amount stops the whole
    // import.
    EXPECT_EQ(bytes(), before);

    // A refused layout: the format error and what the layout expected; nothing written.
    std::ofstream(Path("short.csv")) << "Ledger,Amount\nSales\n";
    std::vector<std::string> shortFile = import;
    // Element 5 is the path after "--ledger"; a change in the order of the arguments above must be
    // carried over here.
    shortFile[5] = Path("short.csv");
    r = RunCli(shortFile);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(
        r.err,
        "Importing Error - Invalid File Format\nExpected 2 cells as in the first line; line 2 "
        "has 1: Sales\n");
    EXPECT_EQ(bytes(), before);

    // Ignored, the ledger lets the import go on with the figures read.
    std::ofstream(Path("match.csv")) << "Sales,0,0,0\nRent,2,0,0\nWages,-1,0,0\n";
    // Wages now has type -1, so its amount no longer matters and the import goes through.
    r = RunCli(import);
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"values", Path("f.cfa"), "--scenario", "0", "--company", "0"});
    EXPECT_NE(r.out.find("\n0,0,Sales,actual,115000,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n2,0,Rent,actual,123050,"), std::string::npos) << r.out;
    // The ignored ledger leaves its item at zero; the others are stored as 115000 and 123050 in
    // the first month.
    EXPECT_NE(r.out.find("\n2,1,Wages,actual,0,"), std::string::npos) << r.out;
}

// A forecast file whose saved matching names "Wages &amp; Salaries" (as the Xero names read before
// entities were decoded) still imports that ledger, now read as "Wages & Salaries".
TEST_F(CliTest, AMatchingSavedWithEntitiesStillImports) {
    Database::CPERT root;
    Database::NewForecast(root, Database::Blank, Database::Edition::Advanced, {2026, 12, 14});
    root.AddItem("Sales", Item::Income);
    root.AddItem("Wages", Item::Expense);
    // The names are planted in their undecoded form in every view, so the result doesn't hang on
    // which view the import reads. One uses a named entity and the other a numeric one for the
    // same ampersand.
    for (const auto& view : root.views)
        view->GetScenario(-1).GetCompany(0).matchingList.matchings = {
            {"Wages &amp; Salaries", "Wages", Item::Expense, 0, 0},
            {"Sales &#38; Fees", "Sales", Item::Income, 0, 0}};
    std::string error;
    ASSERT_TRUE(Persistence::WriteFileAtomically(Path("f.cfa"), Persistence::SaveDocument({}, root),
                                                 error));
    // Builds one spreadsheet row of a label and an amount. The label goes in as it is, so a caller
    // must write an ampersand as an entity. Headings pass an empty amount.
    const auto row = [](const char* label, const char* amount) {
        return std::string("<Row><Cell><Data ss:Type=\"String\">") + label +
               "</Data></Cell><Cell><Data ss:Type=\"Number\">" + amount + "</Data></Cell></Row>";
    };
    // A small cash summary with a heading and a total around each group. Its figures agree:
    // 1,250.00 less 4,500.00 gives the net movement of -3,250.00. One amount carries a thousands
    // comma.
    std::ofstream(Path("cash.xml"))
        << "\xEF\xBB\xBF<?xml version=\"1.0\"?><Workbook><Worksheet><Table>" << row("Income", "")
        << row("Sales &amp; Fees", "1250.00") << row("Total Income", "1250.00")
        << row("Less Operating Expenses", "") << row("Wages &amp; Salaries", "4,500.00")
        << row("Total Operating Expenses", "4500.00") << row("GST Movements", "")
        << row("Net GST Movements", "0") << row("Net Cash Movement", "-3250.00")
        << "</Table></Worksheet></Workbook>";
    auto r = RunCli({"ledgers", "--package", "Xero", Path("cash.xml")});
    ASSERT_EQ(r.status, 0) << r.err;
    // Headings, totals and the zero GST movement are left out. Income is turned into a credit with
    // a minus sign, costs stay positive, and the net movement is listed with the sign it has in
    // the file.
    EXPECT_EQ(r.out,
              "Sales & Fees\t-$1,250.00\nWages & Salaries\t$4,500.00\nNet Cash "
              "Movement\t-$3,250.00\n");
    r = RunCli({"import", Path("f.cfa"), "--package", "Xero", "--ledger", Path("cash.xml"),
                "--year", "0", "--month", "1"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Wages"), std::string::npos) << r.err;  // not listed as unmatched
    r = RunCli({"values", Path("f.cfa"), "--scenario", "0", "--company", "0"});
    // The credit of 1,250.00 is stored as a positive 125000, which proves that the saved name with
    // the numeric entity was matched as well.
    EXPECT_NE(r.out.find("\n0,0,Sales,actual,125000,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n2,0,Wages,actual,450000,"), std::string::npos) << r.out;
}

TEST_F(CliTest, ExportWritesAWorkbook) {
    ASSERT_EQ(RunCli({"new", "--date", "2026-12-14", Path("f.cfa")}).status, 0);
    auto r = RunCli({"export", Path("f.cfa"), Path("f.xlsx")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::ifstream xlsx(Path("f.xlsx"), std::ios::binary);
    char magic[2] = {};
    xlsx.read(magic, 2);
    EXPECT_EQ(std::string(magic, 2), "PK");  // a zip container
    EXPECT_EQ(RunCli({"export", Path("f.cfa"), Path("s.xlsx"), "--edition", "std"}).status, 0);
    // A workbook that can't be created is an output failure, 3, whereas the view that doesn't
    // exist below is a usage error, 1.
    r = RunCli({"export", Path("f.cfa"), Path("no/such/dir/f.xlsx")});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("Error Creating Workbook."), std::string::npos) << r.err;
    EXPECT_EQ(RunCli({"export", Path("f.cfa"), Path("v.xlsx"), "--view", "3"}).status, 1);
}

TEST_F(CliTest, ShowPrintsTheSheetAsTheEditionShowsIt) {
    Database::CPERT root;
    Database::NewForecast(root, Database::Blank, Database::Edition::Advanced, {2026, 12, 14});
    root.AddItem("Sales", Item::Income);
    root.AddItem("Rent", Item::Expense);
    auto& year = root.GetCompany(0, 0, 0).GetYear(0);
    year.GetItemAs<Item::CItem>(Item::Income, 0).expected[10] = 100000;  // November
    year.GetItemAs<Item::CItem>(Item::Expense, 0).expected[10] = 123456;
    // Switches off the Actual and Variance columns, so a printed row shrinks to the description,
    // twelve expected months, a total and a percentage. The cell counts below depend on this.
    for (auto* company : root.CollectCompanies()) {
        auto& display = company->GetYear(0).display;
        display.actualShown.fill(false);
        display.varianceShown.fill(false);
        display.actualTotal = display.varianceTotal = false;
        display.actualPercentage = display.variancePercentage = false;
    }
    std::string error;
    ASSERT_TRUE(Persistence::WriteFileAtomically(Path("f.cfa"), Persistence::SaveDocument({}, root),
                                                 error));
    auto r = RunCli({"show", Path("f.cfa"), "--scenario", "0", "--company", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The description takes 36 characters, every other column 15.
    const auto cells = [](const std::string& line) {
        // Cuts a printed line by position, not by spaces, since captions contain spaces
        // themselves. The last cell may be shorter than its column.
        std::vector<std::string> out{line.substr(0, std::min<size_t>(36, line.size()))};
        for (size_t at = 36; at < line.size(); at += 15)
            out.push_back(line.substr(at, 15));
        for (auto& cell : out) {
            // For a cell of blanks alone the search returns npos, and erasing that many characters
            // empties it. In the next line npos + 1 then wraps to 0, which erases nothing more.
            cell.erase(0, cell.find_first_not_of(' '));
            cell.erase(cell.find_last_not_of(' ') + 1);
        }
        return out;
    };
    // Captures r by reference and so searches the output of the latest run: the checks on this
    // sheet must come before r is assigned again. The first line with the caption wins.
    const auto rowOf = [&](const std::string& caption) {
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);) {
            if (cells(line)[0] == caption) return cells(line);
        }
        // Records a failure without ending the test, as a lambda that returns a value can't use a
        // fatal assertion. The empty result then fails the size checks of the callers that have
        // one.
        ADD_FAILURE() << caption;
        return std::vector<std::string>{};
    };
    const auto header = rowOf("Description");
    ASSERT_EQ(header.size(), 15u);  // description, 12 months, total, percentage
    EXPECT_EQ(header[1], "Oct 26 Exp");
    EXPECT_EQ(header[12], "Sep 27 Exp");
    EXPECT_EQ(header[13], "Total Exp");
    EXPECT_EQ(header[14], "% Exp");
    const auto total = rowOf("Total Expenses");
    ASSERT_EQ(total.size(), 15u);
    // A zero is shown as a dash; October has no costs.
    EXPECT_EQ(total[1], "-");
    EXPECT_EQ(total[2], "1,234.56");
    EXPECT_EQ(total[13], "1,234.56");
    // 1,234.56 / 1,000.00 is 123.456%, and the sheet shows 123.45: the third decimal is cut off,
    // not rounded.
    EXPECT_EQ(total[14], "123.45");  // of 1,000.00 income
    // 1,000.00 - 1,234.56 = -234.56, with brackets in place of the minus sign.
    EXPECT_EQ(rowOf("NET SURPLUS BEFORE INTEREST")[2], "(234.56)");

    // The same file shown for another edition: its month headings have no year, one section is
    // missing and an Adjustment row is there.
    r = RunCli({"show", Path("f.cfa"), "--scenario", "0", "--company", "0", "--edition", "bas"});
    ASSERT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Nov            Dec          Total              %"), std::string::npos);
    EXPECT_EQ(r.out.find("OTHER INCOME"), std::string::npos);
    EXPECT_NE(r.out.find("\nAdjustment "), std::string::npos);
}

TEST_F(CliTest, AFileIsReplacedWhole) {
    const auto file = Path("a.cfa");
    ASSERT_EQ(RunCli({"new", "--date", "2026-12-14", file}).status, 0);
    const auto first = fs::file_size(file);
    ASSERT_EQ(RunCli({"new", "--region", "8", "--date", "2026-12-14", file}).status, 0);
    // Another region gives a forecast of another size, so an equal size would suggest that the old
    // content had stayed.
    EXPECT_NE(fs::file_size(file), first);
    EXPECT_EQ(RunCli({"info", file}).status, 0);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The structure commands: a value a dialog refuses, a selector that names nothing and an offset
// of 0 leave the file byte for byte as it was; the refusals carry the dialogs' messages.
TEST_F(CliTest, StructureCommandsLeaveTheFileAloneWhenTheyChangeNothing) {
    const auto file = Path("f.cfa");
    ASSERT_EQ(RunCli({"new", "--date", "2026-12-14", file}).status, 0);
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string before = bytes();
    // Status 2 stands for a value out of range or unreadable, 1 for options that are missing,
    // contradict each other or select nothing.
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;  // what stderr holds
    };
    const Case cases[] = {
        {{"year", "add", file, "--months", "0"}, 2, "Enter an integer between 1 and 12."},
        {{"year", "add", file, "--months", "13"}, 2, "Enter an integer between 1 and 12."},
        {{"year", "add", file, "--months", "x"}, 2, "Enter an integer."},
        {{"year", "edit", file, "--first", "--number", "3001"},
         2,
         "Enter an integer between 1950 and 3000."},
        {{"year", "edit", file, "--first", "--start", "Sept"}, 2, "Choose a month"},
        {{"year", "edit", file, "--last"}, 1, "give the --months"},
        {{"year", "edit", file, "--first", "--last", "--months", "3"}, 1, "--first or --last"},
        {{"offset", file, "--months", "-13"}, 2, "Enter an integer between -12 and 12."},
        {{"offset", file, "--months", "3", "--scenario", "Nowhere"}, 1, "no such scenario"},
        {{"offset", file, "--months", "3", "--company", "0", "--all-companies"}, 1, "not both"},
        {{"offset", file, "--months", "0"}, 0, ""},
        {{"scenario", "add", file, "--name", "x", "--weight", "-1"},
         2,
         "Enter an integer between 0 and 100."},
        {{"scenario", "edit", file, "--scenario", "3", "--name", "x"}, 1, "no such scenario 3"},
        {{"company", "add", file, "--name", "x", "--weight", "1,5"}, 2, "Enter a number."},
        {{"company", "edit", file, "--company", "Nobody", "--name", "x"}, 1, "no such company"},
        {{"view", "add", file, "--name", "x", "--copy-from", "2"}, 1, "no such view 2"},
    };
    for (const Case& c : cases) {
        const Result r = RunCli(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args.back() << ": " << r.err;
        // For the offset of 0 the message is empty, and an empty string is found in any text, so
        // that case checks only the status and the bytes.
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Compared after each case and not once at the end, so a failure names the command that
        // touched the file.
        EXPECT_EQ(bytes(), before) << c.args[0] << " " << c.args.back();
    }
}

// The same forecast rolled on from the command line: every later year is dated from the month
// after the previous one. The only year edited as the last one is rebuilt as the first: a year of
// April to December is named by its calendar year, so 2027 with 9 months begins in April 2027.
TEST_F(CliTest, YearsAddedAndOffsetStayConsecutive) {
    const auto file = Path("f.cfa");
    ASSERT_EQ(RunCli({"new", "--date", "2026-12-14", file}).status, 0);
    auto r = RunCli({"year", "edit", file, "--last", "--months", "9"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Cutting the year to 9 months doesn't drop the other 3: they follow as a second year, and 9 +
    // 3 still makes 12.
    EXPECT_EQ(r.out,
              "year 0: 2027, 9 months, Apr 2027 to Dec 2027\n"
              "year 1: 2028, 3 months, Jan 2028 to Mar 2028\n");
    r = RunCli({"year", "add", file, "--months", "6"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The last year had 3 months and is filled up to 12 before the new one is added, since only
    // then can year 2 start in January 2029.
    EXPECT_NE(r.out.find("year 1: 2028, 12 months, Jan 2028 to Dec 2028\n"
                         "year 2: 2029, 6 months, Jan 2029 to Jun 2029\n"),
              std::string::npos)
        << r.out;
    // Two months earlier: the first year grows at its start to 11 months, the end stays.
    r = RunCli({"offset", file, "--months", "-2", "--all-scenarios", "--all-companies"});
    ASSERT_EQ(r.status, 0) << r.err;
    // The total comes from the years after the move: 11 + 12 + 6 = 29, two more than the 27 before
    // it.
    EXPECT_EQ(r.out, "moved the data by -2 months; the forecast has 3 years and 29 months\n");
    // Reads the saved file again, so the years are checked as stored and not just as reported.
    r = RunCli({"info", file});
    EXPECT_NE(r.out.find("year 0: 2027, 11 months from Feb 2027\n"
                         "    year 1: 2028, 12 months from Jan 2028\n"
                         "    year 2: 2029, 6 months from Jan 2029\n"),
              std::string::npos)
        << r.out;
}

// Several months in one run: a refused export among them and a dry run leave the forecast's bytes
// as they were; the months imported together are the months imported one by one.
TEST_F(CliTest, SeveralMonthsAreImportedTogetherOrNotAtAll) {
    const std::string cases = QUORVEL_CLI_CASES;
    // Takes the path as an argument because it is called on the forecast at several points and
    // must read the current content each time.
    const auto bytes = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const auto file = Path("shop.cfa");
    ASSERT_EQ(RunCli({"build", cases + "/inputs/shop.json", file}).status, 0);
    const std::string before = bytes(file);
    // Each ledger goes with the month that follows it. The matchings are given once and serve all
    // three.
    const std::vector<std::string> importThree = {"import",      file,
                                                  "--package",   "Generic",
                                                  "--year",      "0",
                                                  "--matchings", cases + "/data/matchings.csv",
                                                  "--ledger",    cases + "/data/april.csv",
                                                  "--month",     "Apr",
                                                  "--ledger",    cases + "/data/may.csv",
                                                  "--month",     "May",
                                                  "--ledger",    cases + "/data/june.csv",
                                                  "--month",     "Jun"};

    auto refused = importThree;
    // Element 13 is the path of the second ledger. The April file before it is valid, so a run
    // that saved month by month would already have changed the forecast.
    refused[13] = cases + "/data/matchings.csv";  // May's export is no Generic export
    auto r = RunCli(refused);
    EXPECT_EQ(r.status, 2);
    // Which file, what its layout expected, and that nothing is imported.
    EXPECT_NE(r.err.find("data/matchings.csv: Expected a first line of Ledger,Amount"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("; nothing is imported"), std::string::npos) << r.err;
    EXPECT_EQ(bytes(file), before);

    auto dry = importThree;
    dry.push_back("--dry-run");
    r = RunCli(dry);
    EXPECT_EQ(r.status, 0) << r.err;
    // Month 2 counts from the first month of the year, April, and so is May.
    EXPECT_NE(r.out.find("would import 8 ledgers into month 2 of year 0 (May)"), std::string::npos);
    EXPECT_EQ(bytes(file), before);

    ASSERT_EQ(RunCli(importThree).status, 0);
    const auto together = RunCli({"values", file, "--scenario", "0", "--company", "0"});
    ASSERT_EQ(together.status, 0);

    // A second forecast built from the same input gives both ways of importing the same starting
    // point.
    const auto single = Path("single.cfa");
    ASSERT_EQ(RunCli({"build", cases + "/inputs/shop.json", single}).status, 0);
    for (const auto& [ledger, month] : std::vector<std::pair<std::string, std::string>>{
             {"april.csv", "Apr"}, {"may.csv", "May"}, {"june.csv", "Jun"}}) {
        // Every pass loads the file, adds one month and saves it, so the later months also show
        // that the earlier ones survive.
        r = RunCli({"import", single, "--package", "Generic", "--year", "0", "--matchings",
                    cases + "/data/matchings.csv", "--ledger", cases + "/data/" + ledger, "--month",
                    month});
        ASSERT_EQ(r.status, 0) << r.err;
    }
    const auto oneByOne = RunCli({"values", single, "--scenario", "0", "--company", "0"});
    // Compares the calculated figures, not the files' bytes, so only a difference in the printed
    // values counts.
    EXPECT_EQ(together.out, oneByOne.out);
    // Pins the figures themselves, as two equal but wrong outputs would pass the comparison above.
    // Sales are 12,000.00, 12,600.50 and 13,800.00 for April to June, and July, which wasn't
    // imported, stays at zero.
    EXPECT_NE(together.out.find("0,0,Sales,actual,1200000,1260050,1380000,0,"), std::string::npos)
        << together.out;
}

}  // namespace
