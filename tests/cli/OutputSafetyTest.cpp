// The command-line tool never loses the user's data: no output replaces its own input, saves
// keep links, permissions and write-protection, a folder is said to be one, echoed input is cut,
// and nothing is imported into the consolidated company.
#include <sys/stat.h>

#include <fstream>
#include <map>
#include <set>

#include "CliFixture.h"
#include "model/Items.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

using clitest::RunCli;
namespace fs = std::filesystem;

namespace {

class OutputSafetyTest : public clitest::TempFolderTest {
  protected:
    void SetUp() override {
        TempFolderTest::SetUp();
        Database::CPERT root;
        Database::NewForecast(root, Database::Blank, Database::Edition::Advanced, {2026, 12, 14});
        root.AddItem("Sales", Item::Income);
        root.GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0).expected[2] =
            123400;
        std::string error;
        ASSERT_TRUE(Persistence::WriteFileAtomically(Path("f.cfa"),
                                                     Persistence::SaveDocument({}, root), error))
            << error;
        ASSERT_EQ(RunCli({"dump", Path("f.cfa")}).status, 0);
        std::ofstream(Path("f.json")) << RunCli({"dump", Path("f.cfa")}).out;
        std::ofstream(Path("gl.csv")) << "Ledger,Amount\nSales,-1150.00\n";
        std::ofstream(Path("match.csv")) << "Sales,0,0,0\n";
    }
    // Every file of the folder (links as their own names) with its bytes.
    std::map<std::string, std::string> Files() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.is_directory() && !entry.is_symlink()) continue;
            const std::string name = entry.path().lexically_relative(dir).string();
            if (entry.is_symlink()) {
                files[name] = "-> " + fs::read_symlink(entry.path()).string();
            } else {
                std::ifstream in(entry.path(), std::ios::binary);
                files[name] = std::string(std::istreambuf_iterator<char>(in), {});
            }
        }
        return files;
    }
    static std::string Name(const std::string& info) {
        const auto at = info.find("company 0 \"");
        return at == std::string::npos ? ""
                                       : info.substr(at + 11, info.find('"', at + 11) - at - 11);
    }
};

// Every command whose output is one of its inputs (the same spelling, another spelling, a
// symbolic link, a second hard link) refuses with exit status 1 and writes nothing.
TEST_F(OutputSafetyTest, NoOutputReplacesItsOwnInput) {
    fs::create_directories(Path("sub"));
    fs::create_symlink("f.cfa", Path("link.cfa"));
    fs::create_hard_link(Path("f.cfa"), Path("hard.cfa"));
    fs::create_symlink("f.json", Path("link.json"));
    const std::vector<std::vector<std::string>> cases = {
        {"export", Path("f.cfa"), Path("f.cfa")},
        {"export", Path("f.cfa"), Path("link.cfa")},
        {"export", Path("link.cfa"), Path("sub/../f.cfa")},
        {"export", Path("f.cfa"), Path("hard.cfa"), "--edition", "std"},
        {"pdf", Path("f.cfa"), Path("f.cfa"), "--all"},
        {"pdf", Path("f.cfa"), Path("link.cfa")},
        {"build", Path("f.json"), Path("f.json")},
        {"build", Path("f.json"), Path("link.json")},
        {"import", Path("gl.csv"), "--package", "generic", "--ledger", Path("gl.csv"), "--year",
         "0", "--month", "1"},
        {"import", Path("f.cfa"), "--package", "generic", "--ledger", Path("gl.csv"), "--year", "0",
         "--month", "1", "--matchings", Path("link.cfa")},
    };
    const auto before = Files();
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + " " + args[1] + " " + args[2]);
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
        EXPECT_EQ(Files(), before);
    }
    // Another output beside it is written as usual.
    const auto r = RunCli({"export", Path("link.cfa"), Path("f.xlsx")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::exists(Path("f.xlsx")));
}

// A save through a symbolic link writes the file it names and keeps the link.
TEST_F(OutputSafetyTest, ASaveThroughALinkWritesTheFileItNames) {
    fs::create_directories(Path("real"));
    fs::rename(Path("f.cfa"), Path("real/f.cfa"));
    fs::create_symlink("real/f.cfa", Path("f.cfa"));
    const auto r =
        RunCli({"company", "edit", Path("f.cfa"), "--company", "0", "--name", "Renamed"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(Path("f.cfa")));
    EXPECT_EQ(Files()["f.cfa"], "-> real/f.cfa");
    EXPECT_EQ(Name(RunCli({"info", Path("real/f.cfa")}).out), "Renamed");
    std::set<std::string> names;
    for (const auto& [name, bytes] : Files())
        names.insert(name);
    EXPECT_EQ(names,
              (std::set<std::string>{"f.cfa", "real/f.cfa", "f.json", "gl.csv", "match.csv"}));
}

// A workbook or PDF written through a symbolic link replaces the file the link names; the link
// stays.
TEST_F(OutputSafetyTest, AnOutputThroughALinkWritesTheFileItNames) {
    fs::create_directories(Path("out"));
    for (const char* name : {"book.xlsx", "pages.pdf"}) {
        std::ofstream(Path(std::string("out/") + name)) << "old";
        fs::create_symlink(std::string("out/") + name, Path(name));
    }
    auto r = RunCli({"export", Path("f.cfa"), Path("book.xlsx")});
    ASSERT_EQ(r.status, 0) << r.err;
    r = RunCli({"pdf", Path("f.cfa"), Path("pages.pdf"), "--all"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto files = Files();
    EXPECT_EQ(files["book.xlsx"], "-> out/book.xlsx");
    EXPECT_EQ(files["pages.pdf"], "-> out/pages.pdf");
    EXPECT_EQ(files["out/book.xlsx"].substr(0, 2), "PK");  // a zip file: the workbook
    EXPECT_EQ(files["out/pages.pdf"].substr(0, 5), "%PDF-");
    EXPECT_EQ(files.size(), 8u);
}

// The replaced file's permission bits stay: a private forecast stays private.
TEST_F(OutputSafetyTest, ASaveKeepsThePermissionBits) {
    for (const mode_t mode : {0600, 0640, 0664}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(Path("f.cfa").c_str(), mode), 0);
        const auto r = RunCli({"offset", Path("f.cfa"), "--months", "1"});
        ASSERT_EQ(r.status, 0) << r.err;
        struct stat info {};
        ASSERT_EQ(::stat(Path("f.cfa").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, mode);
    }
}

// A write-protected file is left alone: every command that saves says so, exit status 3.
TEST_F(OutputSafetyTest, AReadOnlyFileIsLeftAlone) {
    fs::create_symlink("f.cfa", Path("link.cfa"));
    ASSERT_EQ(::chmod(Path("f.cfa").c_str(), 0444), 0);
    const auto before = Files();
    const std::vector<std::vector<std::string>> saves = {
        {"company", "edit", Path("f.cfa"), "--company", "0", "--name", "Again"},
        {"company", "edit", Path("link.cfa"), "--company", "0", "--name", "Again"},
        {"import", Path("f.cfa"), "--package", "generic", "--ledger", Path("gl.csv"), "--year", "0",
         "--month", "1", "--matchings", Path("match.csv")},
        {"offset", Path("f.cfa"), "--months", "1"},
        {"new", Path("f.cfa")},
        {"build", Path("f.json"), Path("link.cfa")},
    };
    for (const auto& args : saves) {
        SCOPED_TRACE(args[0]);
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 3) << r.err;
        const std::string& given = args[0] == "company" ? args[2]
                                   : args[0] == "build" ? args[2]
                                                        : args[1];
        EXPECT_NE(r.err.find(given + " is read-only"), std::string::npos) << r.err;
        EXPECT_EQ(Files(), before);
    }
    struct stat info {};
    ASSERT_EQ(::stat(Path("f.cfa").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// What a save that was killed left beside the file goes with the next save of it.
TEST_F(OutputSafetyTest, TheNextSaveRemovesAKilledSavesTemporary) {
    // The name a save of f.cfa gives its temporary; no process holds it.
    const std::string left = Path("f.cfa.quorvel-save-99999-Ab12Cd");
    std::ofstream(left) << "half a forecast";
    std::ofstream(Path("f.cfa.mine")) << "the user's";
    const auto r = RunCli({"company", "edit", Path("f.cfa"), "--company", "0", "--name", "X"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(Path("f.cfa.mine")));
    EXPECT_EQ(Files().size(), 5u);
}

// A folder given where a file is read: said to be a folder, exit status 2.
TEST_F(OutputSafetyTest, AFolderGivenAsTheFileIsSaidToBeOne) {
    fs::create_directories(Path("folder.cfa"));
    const std::string folder = Path("folder.cfa");
    const std::vector<std::vector<std::string>> cases = {
        {"info", folder},
        {"values", folder},
        {"show", folder},
        {"dump", folder},
        {"export", folder, Path("out.xlsx")},
        {"pdf", folder, Path("out.pdf")},
        {"company", "edit", folder, "--company", "0", "--name", "X"},
        {"build", folder, Path("out.cfa")},
        {"ledgers", folder, "--package", "generic"},
        {"import", Path("f.cfa"), "--package", "generic", "--ledger", folder, "--year", "0",
         "--month", "1"},
    };
    const auto before = Files();
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0]);
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(folder + " is a folder"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("out of memory"), std::string::npos) << r.err;
        EXPECT_EQ(Files(), before);
    }
}

// A name of 100,000 characters is not echoed whole.
TEST_F(OutputSafetyTest, EchoedInputIsCut) {
    const std::string longName(100000, 'Q');
    const std::vector<std::vector<std::string>> cases = {
        {longName},
        {"info", "--" + longName},
        {"company", "edit", Path("f.cfa"), "--company", longName, "--name", "X"},
        {"offset", Path("f.cfa"), "--months", "1", "--scenario", longName},
        {"new", "--region", longName, Path("n.cfa")},
        {"ledgers", Path("gl.csv"), "--package", longName},
        {"import", Path("f.cfa"), "--package", "generic", "--ledger", Path("gl.csv"), "--year", "0",
         "--month", longName},
        {"info", Path(longName)},
        {"set", Path("f.cfa"), longName, "--type", "income", "--item", "0", "--month", "Oct"},
    };
    const auto before = Files();
    for (const auto& args : cases) {
        SCOPED_TRACE(args.size() > 1 ? args[0] + " " + args[1].substr(0, 40) : "command");
        const auto r = RunCli(args);
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.err.find("QQQQQQQQQQ"), std::string::npos) << r.err.substr(0, 300);
        EXPECT_EQ(r.err.find(std::string(1000, 'Q')), std::string::npos) << r.err.size();
        EXPECT_EQ(Files(), before);
    }
}

// The consolidated company only adds up the others: an import into it (--company -1) is refused
// with exit status 2 and the file is left as it was, in both editions that import.
TEST_F(OutputSafetyTest, NothingIsImportedIntoTheConsolidatedCompany) {
    const auto before = Files();
    for (const char* edition : {"adv", "std"}) {
        SCOPED_TRACE(edition);
        const auto r = RunCli({"import", Path("f.cfa"), "--package", "generic", "--ledger",
                               Path("gl.csv"), "--year", "0", "--month", "1", "--matchings",
                               Path("match.csv"), "--company", "-1", "--edition", edition});
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find("consolidated company"), std::string::npos) << r.err;
        EXPECT_EQ(Files(), before);
    }
    // Company 0 takes it.
    const auto r =
        RunCli({"import", Path("f.cfa"), "--package", "generic", "--ledger", Path("gl.csv"),
                "--year", "0", "--month", "1", "--matchings", Path("match.csv"), "--company", "0"});
    EXPECT_EQ(r.status, 0) << r.err;
}

}  // namespace
