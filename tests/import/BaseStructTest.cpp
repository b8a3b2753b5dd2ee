/*
 * Checks the basic classes under the import code: strings, currency amounts, the kind of a cell,
 * files and a tree. Many tests are tables whose rows pair an input with its expected result, and
 * the input is added to the failure message to tell the rows apart. The file tests work on real
 * files in a temporary directory, and their steps depend on the state the earlier steps left.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "import/basestruct/Currency.h"
#include "import/basestruct/File.h"
#include "import/basestruct/Records.h"
#include "import/basestruct/String.h"
#include "import/basestruct/Tree.h"

namespace {

using BaseStruct::Currency;
using BaseStruct::File;
using BaseStruct::String;

TEST(StringTest, SubstringTrimSearchAndReplace) {
    const String s("Sales - Retail");
    EXPECT_EQ(s.Substring(0, 5), "Sales");
    EXPECT_EQ(s.Substring(8, 100), "Retail");  // to is clamped
    EXPECT_EQ(s.Substring(20, 30), "");        // from beyond the end
    EXPECT_EQ(s.Find("Retail"), 8);
    EXPECT_EQ(s.Find("Sales"), 0);
    EXPECT_EQ(s.Find("Wages"), -1);
    EXPECT_TRUE(s.Contains("-"));
    // The flag asks for matching case: the text has no small r, and ignoring case finds the R of
    // Retail.
    EXPECT_EQ(s.FindChar('r', true), -1);
    EXPECT_EQ(s.FindChar('r', false), 8);

    String t("  \tpadded  ");
    t.TrimLeft();
    EXPECT_EQ(t, "\tpadded  ");  // spaces only
    t.TrimRight();
    EXPECT_EQ(t, "\tpadded");

    String r("a,b,,c");
    // The replacement contains the comma that is searched for, so the search has to go on behind
    // the inserted text; otherwise it would find its own commas for ever.
    r.ReplaceAll(",", ", ");
    EXPECT_EQ(r, "a, b, , c");
    r.ToUpper();
    EXPECT_EQ(r, "A, B, , C");
    r.ToLower();
    EXPECT_EQ(r, "a, b, , c");
    // The second argument is a length, and -1 takes the whole text.
    EXPECT_EQ(String("ab", 1), "a");
    EXPECT_EQ(String("ab", -1), "ab");
    EXPECT_EQ(String("Total") + String(" Sales"), "Total Sales");
}

TEST(StringTest, FormatGrowsUntilTheTextFits) {
    String s("x");
    s.Format("%d-%d-%d", 8, 0, 1);
    EXPECT_EQ(s, "8-0-1");
    const std::string longText(5000, 'z');
    // 5000 letters and two brackets make 5002 characters. Checking both ends shows that nothing
    // was cut off.
    s.Format("[%s]", longText.c_str());
    EXPECT_EQ(s.Length(), 5002);
    EXPECT_EQ(s.At(0), '[');
    EXPECT_EQ(s.At(5001), ']');
}

TEST(StringTest, GroupThousands) {
    struct Case {
        const char* text;
        int minDigits;
        const char* grouped;
    };
    // Only digits before the first point are grouped, so 1.2.34567 stays as it is. The negative
    // cases pass 1, and -123.45 must not get a comma between the sign and the 1.
    for (const Case& c : std::vector<Case>{{"1234567.89", 0, "1,234,567.89"},
                                           {"123", 0, "123"},
                                           {"1234", 0, "1,234"},
                                           {"123456", 0, "123,456"},
                                           {"-1234.5", 1, "-1,234.5"},
                                           {"-123.45", 1, "-123.45"},
                                           {"1.2.34567", 0, "1.2.34567"},
                                           {"", 0, ""}}) {
        String s(c.text);
        s.GroupThousands(c.minDigits);
        EXPECT_EQ(s, c.grouped) << c.text;
    }
}

TEST(StringTest, HashIsFnv1aAndCompareIsBytewise) {
    // With no bytes to mix in, the hash is the FNV-1a starting value.
    EXPECT_EQ(String("").Hash(), 0x811C9DC5u);
    EXPECT_EQ(String("a").Hash(), 0xE40C292Cu);  // published FNV-1a test vector
    EXPECT_EQ(String("foobar").Hash(), 0xBF9CF968u);
    EXPECT_LT(String("Rent").Compare(String("Sales")), 0);
    EXPECT_GT(String("Sales").Compare(String("Rent")), 0);
    // A text that is the beginning of another sorts before it.
    EXPECT_LT(String("Sale").Compare(String("Sales")), 0);
    EXPECT_EQ(String("Sales").Compare(String("Sales")), 0);
    EXPECT_GT(String("\xff").Compare(String("a")), 0);  // bytes compare unsigned
    EXPECT_TRUE(String("Total Income").EqualsIgnoreCase("TOTAL income"));
}

TEST(CurrencyTest, ParseTable) {
    struct Case {
        const char* text;
        bool ok;
        std::int64_t value;
    };
    // Amounts are whole numbers of ten-thousandths, so 1234 becomes 12340000. Decimals after the
    // second are dropped: 12.345 gives 12.34. A minus between digits still makes the amount
    // negative, while a blank between digits ends it, so "1 234" is 1. Blank text and a lone minus
    // are zero, but a point needs a digit before it.
    for (const Case& c : std::vector<Case>{{"$1,234.5", true, 12345000},
                                           {"(1,234.56)", true, -12345600},
                                           {"1234", true, 12340000},
                                           {"12.345", true, 123400},
                                           {"", true, 0},
                                           {"   ", true, 0},
                                           {"-", true, 0},
                                           {"12-34", true, -12340000},
                                           {"+7.1", true, 71000},
                                           {"  -250.00 CR", true, -2500000},
                                           {"3.", true, 30000},
                                           {"1 234", true, 10000},
                                           {"abc", false, 99},
                                           {".5", false, 99},
                                           {"+", false, 99},
                                           {"99999999999999999999", false, 99},
                                           {"922337203685477", false, 99}}) {
        // Starting from 99 shows that a failed parse leaves the amount unchanged, whereas blank
        // text succeeds and sets it to 0.
        Currency amount(99);
        EXPECT_EQ(amount.Parse(c.text), c.ok) << c.text;
        EXPECT_EQ(amount.Get(), c.value) << c.text;
    }
    // This is the largest size accepted. A whole part of 922337203685477 is refused: it would fit
    // in 64 bits by itself, but not with .99 added.
    Currency largest;
    EXPECT_TRUE(largest.Parse("(922,337,203,685,476.99)"));
    EXPECT_EQ(largest.Get(), -9223372036854769900);
}

TEST(CurrencyTest, FormatTable) {
    struct Case {
        std::int64_t value;
        const char* text;
    };
    // Digits beyond the cents are cut, not rounded: 12345678 stands for 1234.5678 and shows .56.
    // INT64_MIN is included because its positive counterpart does not fit in the type.
    for (const Case& c : std::vector<Case>{{0, "$0.00"},
                                           {5000, "$0.50"},
                                           {12345678, "$1,234.56"},
                                           {-12345600, "-$1,234.56"},
                                           {1000000000000, "$100,000,000.00"},
                                           {INT64_MIN, "-$922,337,203,685,477.58"}}) {
        EXPECT_EQ(Currency(c.value).Format(), c.text) << c.value;
    }
}

TEST(CurrencyTest, ArithmeticHashAndCompare) {
    Currency a(12345600);
    a.Add(Currency(100));
    a.Subtract(Currency(200));
    EXPECT_EQ(a.Get(), 12345500);
    a.Negate();
    EXPECT_TRUE(a.IsNegative());
    EXPECT_FALSE(a.IsZero());
    // Zero changes nothing in the xor, so one FNV-1a step leaves the starting value times the
    // prime, wrapped to 32 bits. The value is mixed in with a single step, not byte by byte.
    EXPECT_EQ(Currency(0).Hash(), 0x811C9DC5u * 16777619u);
    EXPECT_EQ(Currency(5).Compare(Currency(5)), 0);
    EXPECT_LT(Currency(-5).Compare(Currency(5)), 0);
}

TEST(CellTest, KindTable) {
    using QuorvelImportLib::KindOf;
    struct Case {
        const char* text;
        int kind;
    };
    // A letter makes a cell kind 1 even after digits, as in 4000abc. A date may carry a time, but
    // a time alone is 0. Currency::Parse skips leading blanks, whereas here a blank before or a
    // tab after the digits gives 0.
    for (const Case& c : std::vector<Case>{{"Sales", 1},
                                           {"-1,234.50", 3},
                                           {"(12)", 3},
                                           {"$5", 3},
                                           {"31/03/2010", 2},
                                           {"2010-03-31", 2},
                                           {"31/03/2010 12:30", 2},
                                           {"1 Jan", 1},
                                           {"'quoted", 1},
                                           {"&Co", 1},
                                           {"4000abc", 1},
                                           {"#5", 0},
                                           {"12:30", 0},
                                           {"12/30", 2},
                                           {"", 0},
                                           {" 12", 0},
                                           {"12\t", 0},
                                           {"1/2#", 0}}) {
        EXPECT_EQ(KindOf(c.text), c.kind) << c.text;
    }
    const QuorvelImportLib::Cell cell(String("4000"));
    EXPECT_EQ(cell.Text(), "4000");
    EXPECT_EQ(cell.Kind(), QuorvelImportLib::Number);
}

// Each test works in a temporary directory named after the random seed and the test, and removed
// with its contents afterwards.
class FileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("quorvel_file_test_" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Binary mode keeps the line endings exactly as given on every platform. The stream is a
    // temporary that closes at the end of its statement, so the file is complete when its path is
    // returned.
    std::string Write(const std::string& name, const std::string& bytes) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // A failed open is reported but does not stop the helper; ReadLine then returns false and the
    // list stays empty.
    static std::vector<std::string> Lines(const std::string& path) {
        File file{String(path)};
        EXPECT_TRUE(file.OpenRead());
        std::vector<std::string> lines;
        String line;
        while (file.ReadLine(line))
            lines.push_back(line.Str());
        return lines;
    }
    std::filesystem::path dir_;
};

TEST_F(FileTest, ReadLineGivesTheSameLinesForEveryLineEnding) {
    const std::vector<std::string> expected{"first", "", "third", "last"};
    for (const char* ending : {"\n", "\r", "\r\n"}) {
        // The ending goes between lines only, so the last line has none and must still be
        // returned.
        std::string bytes;
        for (size_t i = 0; i < expected.size(); ++i)
            bytes += expected[i] + (i + 1 < expected.size() ? ending : "");
        // Line endings are unreadable in a message, so the code of the first character is printed:
        // 10 for "\n", 13 for the other two.
        EXPECT_EQ(Lines(Write("lines.txt", bytes)), expected) << "ending " << int(ending[0]);
    }
    // A terminated last line gives no extra empty line; an empty file gives no line.
    EXPECT_EQ(Lines(Write("t.txt", "a\r\nb\r\n")), (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(Lines(Write("e.txt", "")).empty());
    // Only "\r\n" counts as one ending; two "\r" in a row enclose an empty line.
    EXPECT_EQ(Lines(Write("crcr.txt", "a\r\rb")), (std::vector<std::string>{"a", "", "b"}));
}

TEST_F(FileTest, OpenReadWriteAndFolderListing) {
    File missing(String(dir_.string()), String("missing.txt"));
    EXPECT_FALSE(missing.Exists());
    EXPECT_FALSE(missing.OpenRead());
    // Appending does not create a file, so a new one has to go through Create first.
    EXPECT_FALSE(missing.OpenAppend());
    String line;
    EXPECT_FALSE(missing.ReadLine(line));

    File out(String(dir_.string()), String("out.csv"));
    ASSERT_TRUE(out.Create());
    EXPECT_FALSE(out.Create());        // already open
    EXPECT_FALSE(out.ReadLine(line));  // not open for reading
    EXPECT_TRUE(out.Write("ab", 2));
    out.Close();
    // Appending keeps the "ab" already written, so the file ends up as "abc\n", 4 bytes.
    ASSERT_TRUE(out.OpenAppend());
    EXPECT_TRUE(out.Write("c\n", 2));
    out.Close();
    EXPECT_EQ(out.Size(), 4);
    ASSERT_TRUE(out.OpenRead());
    EXPECT_FALSE(out.Write("x", 1));
    char buffer[8] = {};
    // Asking for more than the file holds is no error; the result is the number of bytes read.
    EXPECT_EQ(out.Read(buffer, 8), 4);
    // The position counts from the start of the file, so the next byte is the b even though the
    // read above had reached the end.
    EXPECT_TRUE(out.Seek(1));
    char c = 0;
    EXPECT_TRUE(out.ReadByte(c));
    EXPECT_EQ(c, 'b');
    out.Close();

    EXPECT_TRUE(out.Copy(String((dir_ / "copy.csv").string())));
    Write("note.txt", "x");
    // The folder now holds copy.csv, out.csv and note.txt. The pattern leaves out the last, and
    // copy.csv is expected first.
    const auto csv = File::List(String(dir_.string()), String("*.csv"));
    ASSERT_EQ(csv.size(), 2u);
    EXPECT_TRUE(csv[0].Contains("copy.csv"));
    // The object follows its file: afterwards it refers to moved.csv, so Exists is true although
    // out.csv is gone.
    EXPECT_TRUE(out.Move(String((dir_ / "moved.csv").string())));
    EXPECT_TRUE(out.Exists());
    EXPECT_FALSE(File(String((dir_ / "out.csv").string())).Exists());
    std::filesystem::file_time_type time;
    EXPECT_TRUE(out.LastWriteTime(time));

    EXPECT_TRUE(File::MatchesPattern("ledger-2024.txt", "ledger-*.t?t"));
    EXPECT_FALSE(File::MatchesPattern("ledger.csv", "*.txt"));
    // The first "abc" fits the pattern but leaves text over, so the star has to be tried again
    // with more characters.
    EXPECT_TRUE(File::MatchesPattern("abcabc", "*abc"));
}

TEST(TreeTest, ChildrenOrderParentsAndNodeCount) {
    BaseStruct::Tree<std::string> root;
    auto& b = root.AddChild(std::make_unique<std::string>("b"));
    root.AddFirstChild(std::make_unique<std::string>("a"));
    root.InsertAfter(b, std::make_unique<std::string>("c"));
    root.InsertBefore(b, std::make_unique<std::string>("a2"));
    b.AddChild(std::make_unique<std::string>("b1"));
    std::string order;
    // The loop visits direct children only, so b1, which lies below b, is not in the expected
    // order.
    for (const auto& child : root)
        order += *child->Payload() + " ";
    EXPECT_EQ(order, "a a2 b c ");
    EXPECT_EQ(b.Child(0).Parent(), &b);
    // The root counts as well: root, a, a2, b, c and b1 make 6.
    EXPECT_EQ(root.NodeCount(), 6);
    // Removing b takes b1 with it, which leaves 6 - 2 = 4 nodes.
    EXPECT_TRUE(root.RemoveChild(b));
    // A node is not its own child, so this is refused and the count stays the same.
    EXPECT_FALSE(root.RemoveChild(root));
    EXPECT_EQ(root.NodeCount(), 4);
    // The root was made without a payload, so code that walks a whole tree must expect null here.
    EXPECT_EQ(root.Payload(), nullptr);
}

}  // namespace
