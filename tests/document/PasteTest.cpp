/*
 * Exercises figures going between a spreadsheet's clipboard text and a forecast, in both
 * directions. The first tests feed raw text to the reader and formatted amounts to the copied
 * table, with no document involved. The rest build a forecast, save and load it so that it stands
 * as freshly opened, and then follow one path: a selected line gives a paste start, the start and
 * the text give an edit, and the document applies it. Results are read back from the calculated
 * forecast or compared as saved bytes. Amounts are whole hundredths throughout, so 12.50 is 1250.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ItemForecast.h"
#include "document/ClipboardEdits.h"
#include "document/Document.h"
#include "document/PastedText.h"
#include "persistence/DataFile.h"
#include "sheet/Plan.h"

namespace {

using namespace Doc;
using Database::Edition;
using Database::EntityAddress;
using Database::Money;
namespace fs = std::filesystem;

// ---- the clipboard text of spreadsheets ----

struct TextCase {
    // Streamed into the checks so that a failing entry of the table can be told from the others.
    const char* what;
    std::string text;
    // One entry for each cell in hundredths, with nullopt for an empty cell: "300.5" is 30050.
    // Compared only when refusal is empty, because a refused text has to give no figures at all.
    std::vector<std::optional<Money>> figures;
    std::string refusal = {};  // empty: none
};

// Runs each clipboard text through the reader with room for twelve figures and compares either the
// figures or the exact refusal. The expected lists also fix which cells count: the first row when
// there are several columns, the whole column when there is one.
TEST(PastedTextTest, SpreadsheetClipboardContentsGiveTheirFigures) {
    using F = std::vector<std::optional<Money>>;
    const auto none = std::nullopt;
    // A comma has two possible meanings here. "1,234,567.891" is one amount because its groups are
    // well formed, "1,2,3" is three cells, and "1,23" after a tab is neither, so it is refused. An
    // empty cell between figures keeps its place, while a text of nothing but blanks gives an
    // empty list and not a list of empty months.
    const std::vector<TextCase> cases = {
        // LibreOffice Calc puts the cells as shown, tab-separated, each row ended by "\n".
        {"LibreOffice, one row", "100\t200\t300.5\n", F{10000, 20000, 30050}},
        {"LibreOffice, one row with separators and brackets", "1,234.56\t(1,234.56)\t-1,000\n",
         F{123456, -123456, -100000}},
        {"LibreOffice, empty cells keep their months", "1\t\t3\t\t\n",
         F{100, none, 300, none, none}},
        {"LibreOffice, one column", "1\n2\n3\n", F{100, 200, 300}},
        {"LibreOffice, several rows: the first", "1\t2\t3\n4\t5\t6\n", F{100, 200, 300}},
        {"LibreOffice, currency format", "$1,234.00\t-$5.50\t$-6.25\n", F{123400, -550, -625}},
        // Excel ends every row, the last one too, with "\r\n".
        {"Excel, one row", "1500\t1500\t1600\r\n", F{150000, 150000, 160000}},
        {"Excel, one column", "10\r\n20\r\n\r\n40\r\n", F{1000, 2000, none, 4000}},
        {"Excel, several rows: the first", "1\t2\r\n3\t4\r\n", F{100, 200}},
        {"Excel, accounting format", " $ 1,234.00 \t $ (50.00)\t($ 7.00)\r\n",
         F{123400, none, -700}, "Cannot paste: '$ (50.00)' in column 2 is not a number."},
        {"Excel, accounting zeros", " $ -   \t-\t $ 5.00 \r\n", F{0, 0, 500}},
        {"a dash in brackets", "(-)\n", F{}, "Cannot paste: '(-)' in column 1 is not a number."},
        {"Excel, no-break spaces around",
         "\xC2\xA0"
         "12.5\xC2\xA0\t3\r\n",
         F{1250, 300}},
        {"no trailing newline", "7\t8", F{700, 800}},
        {"old Mac line ends", "1\r2\r", F{100, 200}},
        {"one amount with separators is one cell", "1,234,567.891\n", F{123456789}},
        {"comma-separated", "1,2,3\n", F{100, 200, 300}},
        {"comma-separated with quoted amounts", "\"1,234.56\",\"2,000\",5\n",
         F{123456, 200000, 500}},
        {"a text cell", "1\t2\tabc\t4\n", F{}, "Cannot paste: 'abc' in column 3 is not a number."},
        {"a number with letters", "12x\n", F{}, "Cannot paste: '12x' in column 1 is not a number."},
        {"a badly grouped amount", "1\t1,23\n", F{},
         "Cannot paste: '1,23' in column 2 is not a number."},
        {"beyond the largest amount", "100000000000\n", F{},
         "Cannot paste: '100000000000' in column 1 is not a number."},
        {"two signs", "(-5)\n", F{}, "Cannot paste: '(-5)' in column 1 is not a number."},
        {"only blanks: nothing to paste", "\t\t\n", F{}},
        {"nothing", "", F{}},
        {"a byte-order mark first",
         "\xEF\xBB\xBF"
         "5\t6\n",
         F{500, 600}},
    };
    for (const TextCase& c : cases) {
        const PastedFigures read = ReadPastedFigures(c.text, 12);
        if (c.refusal.empty()) {
            // The message dereferences the refusal, which is fine because gtest evaluates the
            // streamed part only when the check fails, and it fails only if a refusal is there.
            EXPECT_FALSE(read.refusal.has_value()) << c.what << ": " << read.refusal->text;
            EXPECT_EQ(read.figures, c.figures) << c.what;
        } else {
            // ASSERT and not EXPECT, since the next check dereferences the optional.
            ASSERT_TRUE(read.refusal.has_value()) << c.what;
            EXPECT_EQ(read.refusal->text, c.refusal) << c.what;
            // A refusal is for the whole text: the good cells before the bad one must not come
            // back as figures that a caller could write.
            EXPECT_TRUE(read.figures.empty()) << c.what;
        }
    }
}

// The limit passed to the reader is the number of months left to fill. Cells beyond it are not
// even checked, so stray text there cannot cause a refusal.
TEST(PastedTextTest, OnlyTheCellsThatFitAreRead) {
    // Fourteen cells into a row: the last two (one of them text) are not read.
    const std::string text = "1\t2\t3\t4\t5\t6\t7\t8\t9\t10\t11\t12\t13\tabc\n";
    const PastedFigures twelve = ReadPastedFigures(text, 12);
    EXPECT_FALSE(twelve.refusal.has_value());
    ASSERT_EQ(twelve.figures.size(), 12u);
    // The twelfth cell, "12", in hundredths.
    EXPECT_EQ(twelve.figures.back(), 1200);
    EXPECT_EQ(ReadPastedFigures(text, 3).figures.size(), 3u);
    // With room for fourteen the reader reaches "abc", so the text that passed with twelve is now
    // refused.
    EXPECT_TRUE(ReadPastedFigures(text, 14).refusal.has_value());
    // Two lines of one column are already several cells.
    EXPECT_TRUE(HoldsSeveralCells("1\n2\n"));
    // Neither the thousands comma nor the closing line end makes a second cell.
    EXPECT_FALSE(HoldsSeveralCells("1,234.56\r\n"));
}

// Cutting by bytes alone could split a multi-byte UTF-8 character and leave invalid text in the
// message.
TEST(PastedTextTest, ALongBadCellIsCutInTheMessageOnACharacterBoundary) {
    // 36 one-byte letters and three two-byte characters, 42 bytes in all. The shortened text below
    // keeps the 36 letters and none of the accented characters, neither whole nor by half.
    const std::string cell = std::string(36, 'a') + "\xC3\xA9\xC3\xA9\xC3\xA9";
    const PastedFigures read = ReadPastedFigures(cell, 12);
    ASSERT_TRUE(read.refusal.has_value());
    EXPECT_EQ(read.refusal->text,
              "Cannot paste: '" + std::string(36, 'a') + "...' in column 1 is not a number.");
}

// ---- the copy ----

TEST(CopiedTableTest, AmountsHaveNoSeparatorsAndTheTextLeavesLabelsOut) {
    // The flag chooses between two decimals and whole units. No thousands separator is written in
    // either form, so that a comma cannot be taken for a cell border when the text is read again.
    EXPECT_EQ(CopiedAmount(123456, true), "1234.56");
    EXPECT_EQ(CopiedAmount(-123456, true), "-1234.56");
    EXPECT_EQ(CopiedAmount(5, true), "0.05");
    // Below one unit the sign has to be written apart from the units, because the whole part is 0
    // and carries no sign itself.
    EXPECT_EQ(CopiedAmount(-5, true), "-0.05");
    EXPECT_EQ(CopiedAmount(0, true), "0.00");
    // Without decimals the amount is rounded, not cut: 1234.56 becomes 1235.
    EXPECT_EQ(CopiedAmount(123456, false), "1235");
    EXPECT_EQ(CopiedAmount(0, false), "0");
    CopiedTable table;
    table.headings = true;
    // The text and the HTML are set separately: headings and labels are left out of Text() while
    // Html() still has them, as the checks below show.
    table.textHeadings = false;
    table.textLabels = false;
    // Each cell is its text and a flag for a number, which becomes right alignment in the HTML.
    // The first row is the heading row, and the ampersand in its label is there to see it escaped.
    table.rows = {{{"R&D", false}, {"Apr 24", false}}, {{"Expected", false}, {"1.00", true}}};
    EXPECT_EQ(table.Text(), "1.00\n");
    EXPECT_NE(table.Html().find("<th>R&amp;D</th><th>Apr 24</th>"), std::string::npos);
    EXPECT_NE(table.Html().find("<td>Expected</td><td align=\"right\">1.00</td>"),
              std::string::npos);
}

// ---- the paste through the document ----

std::vector<std::uint8_t> Bytes(Document& doc) {
    // Asks for the calculated forecast before saving, so that two snapshots are compared in the
    // same calculated state.
    doc.Calculated();
    Persistence::DocumentFields fields = doc.Fields();
    // The modification time would differ between two snapshots of equal content, so it is set to
    // one fixed value before the bytes are made.
    fields.lastModified = -1;
    return Persistence::SaveDocument(fields, doc.Root());
}

// Gives each test its own temporary folder, a document that looks freshly opened, and helpers that
// read a row or paste into it.
class PasteTest : public testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/quorvel-paste-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
    }
    void TearDown() override { fs::remove_all(base_); }

    // The test forecast as a file just opened: not modified, nothing to undo.
    std::unique_ptr<Document> Make(Edition edition) {
        auto built = test::MakeItemDocument(clock_, edition);
        if (built == nullptr) return nullptr;
        // Saving and loading gives the document the state a file would have, without traces of how
        // the helper built the forecast.
        auto loaded =
            Persistence::LoadDocument(Persistence::SaveDocument(built->Fields(), built->Root()));
        if (!loaded.Ok()) return nullptr;
        auto doc = std::make_unique<Document>(edition, base_ + "/recovery/", &clock_);
        // History is switched on before the forecast goes in, so that the edits a test applies
        // afterwards can be undone.
        doc->SetKeepsHistory(true);
        doc->Replace(std::move(loaded.document->root), loaded.document->fields);
        return doc;
    }
    // Counts regular files at any depth. A folder that does not exist counts as none, which is the
    // expected state as long as no recovery copy has been written.
    std::size_t RecoveryFiles() const {
        const fs::path folder = base_ + "/recovery/";
        if (!fs::exists(folder)) return 0;
        std::size_t files = 0;
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            files += entry.is_regular_file() ? 1 : 0;
        return files;
    }
    // Addresses the first view, company and year; only the scenario, the item and the sub-row
    // vary.
    static SelectedLine Line(int type, int item, int scenario = 0, int sub = Sheet::kItemRow) {
        return SelectedLine{EntityAddress(0, scenario, 0, 0, type, item), sub};
    }
    // The figures of a row in fiscal order (the first year starts in April).
    static std::vector<Money> Months(Document& doc, int type, int item, bool actual, int view = 0,
                                     int scenario = 0) {
        const auto& year = *doc.Calculated().FindYear(view, scenario, 0, 0);
        const auto& row = year.GetItemAs<Item::CItem>(type, item);
        std::vector<Money> months;
        for (int k = 0; k < year.months; ++k) {
            // The arrays are indexed by calendar month with January at 0, while k counts from the
            // start of the year. For a year that starts in April, k = 0 reads index 3 and k = 10
            // reads index 1, February.
            const auto m = static_cast<size_t>(year.CalendarMonth(k));
            months.push_back(actual ? row.actual[m] : row.expected[m]);
        }
        return months;
    }
    // Takes the same two steps as a paste in the program: find where the line accepts figures,
    // then apply the edit. The position counts months from the start of the year.
    EditResult Paste(Document& doc, const SelectedLine& line, const std::string& text,
                     bool actual = false, int position = 0) {
        const auto start = PasteStart(doc.Root(), doc.GetEdition(), line, actual, position);
        // ASSERT cannot be used in a function that returns a value, so the missing start is
        // recorded here and a failed result is returned below.
        EXPECT_TRUE(start.has_value());
        if (!start) return EditResult{false, false, {}, std::nullopt};
        return doc.Apply(PasteFigures(doc, *start, text));
    }

    // Documents keep working with the address of this clock, so it belongs to the fixture, which
    // outlives the documents local to a test body.
    test::ItemClock clock_;
    std::string base_;
};

TEST_F(PasteTest, APasteIsOneChangeThatUndoRestoresByteForByte) {
    auto doc = Make(Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    const auto before = Bytes(*doc);
    // Read after Bytes, which has already asked for the calculated forecast, so that only
    // calculations caused by the paste are counted.
    const int wholeBefore = doc->WholeCalculations();
    const int incrementalBefore = doc->IncrementalCalculations();
    const EditResult result =
        Paste(*doc, Line(Item::Expense, 1), "1,000.00\t2000\t\t(4.50)\t$5\r\n");
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.messages.empty());
    const std::vector<Money> rent = Months(*doc, Item::Expense, 1, false);
    // The blank third cell leaves June at 0 and does not pull the fourth figure forward: (4.50)
    // lands in July as -450.
    EXPECT_EQ(rent, (std::vector<Money>{100000, 200000, 0, -450, 500, 0, 0, 0, 0, 0, 0, 0}));
    // One calculation after the paste, and only of what it changed.
    EXPECT_EQ(
        doc->WholeCalculations() - wholeBefore + doc->IncrementalCalculations() - incrementalBefore,
        1);
    // One step, named after the row; the recovery copy holds the pasted figures.
    EXPECT_EQ(doc->UndoName(), "Paste into 'Rent'");
    EXPECT_TRUE(doc->IsModified());
    // The recovery copy is opened again below, so its writing has to be finished first.
    doc->FinishRecoveryWrites();
    ASSERT_FALSE(doc->RecordedCopy().empty());
    // Taken before the undo, as the state that Redo must bring back.
    const auto after = Bytes(*doc);
    {
        auto restored = Make(Edition::Advanced);
        ASSERT_FALSE(restored->Open(doc->RecordedCopy()).has_value());
        EXPECT_EQ(Months(*restored, Item::Expense, 1, false), rent);
    }
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Bytes(*doc), before);
    // Nothing is left to undo after one step, so the five cells were not recorded as separate
    // changes.
    EXPECT_FALSE(doc->CanUndo());
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(Bytes(*doc), after);
}

// All cases use the same document, so anything a refused paste left behind would also show in the
// cases after it.
TEST_F(PasteTest, EveryRefusalLeavesTheForecastUntouched) {
    auto doc = Make(Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    const auto before = Bytes(*doc);
    struct Case {
        const char* text;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"1\t2\tabc\t4\n", "Cannot paste: 'abc' in column 3 is not a number."},
        {"12x\n", "Cannot paste: '12x' in column 1 is not a number."},
        {"5\t99999999999999\n", "Cannot paste: '99999999999999' in column 2 is not a number."},
    };
    for (const Case& c : cases) {
        const EditResult result = Paste(*doc, Line(Item::Expense, 1), c.text);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_FALSE(result.changed) << c.text;
        ASSERT_EQ(result.messages.size(), 1u) << c.text;
        EXPECT_EQ(result.messages[0].text, c.message);
        // The first and third texts begin with valid cells. Equal bytes show that those were not
        // written before the bad cell was found.
        EXPECT_EQ(Bytes(*doc), before) << c.text;
    }
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->CanUndo());
    // A refused paste must not start a recovery copy either, as there is no change to recover.
    EXPECT_EQ(RecoveryFiles(), 0u);
}

TEST_F(PasteTest, TheAdvancedPasteWritesTheCurrentScenarioInEveryViewAndActualsInEveryScenario) {
    auto doc = Make(Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    // Kept from before the paste, to show that expected figures pasted into scenario 0 do not
    // reach scenario 1.
    const auto otherScenario = Months(*doc, Item::Expense, 1, false, 0, 1);
    ASSERT_TRUE(Paste(*doc, Line(Item::Expense, 1), "7\t8\n").ok);
    for (int view = 0; view < 2; ++view) {
        // The text is one column, so 7 goes to April and 8 to May, which is index 1. The line
        // names view 0 only, yet both views must show it.
        EXPECT_EQ(Months(*doc, Item::Expense, 1, false, view, 0)[1], 800) << view;
        EXPECT_EQ(Months(*doc, Item::Expense, 1, false, view, 1), otherScenario) << view;
    }
    // From the month of the open cell editor, in its Actual mode: every scenario.
    ASSERT_TRUE(Paste(*doc, Line(Item::Expense, 1), "3\n4\n", true, 10).ok);
    for (int scenario = 0; scenario < 2; ++scenario) {
        // Read from the second view and from both scenarios, although the line pasted into belongs
        // to view 0 and scenario 0.
        const auto actual = Months(*doc, Item::Expense, 1, true, 1, scenario);
        EXPECT_EQ(actual[10], 300) << scenario;
        EXPECT_EQ(actual[11], 400) << scenario;
        EXPECT_EQ(actual[0], 1000) << scenario;  // April's actual as it was
    }
}

TEST_F(PasteTest, MoreCellsThanMonthsFillWhatFitsAndRowsWithoutInputsRefuse) {
    auto doc = Make(Edition::Standard);
    ASSERT_NE(doc, nullptr);
    // From February (position 10): two months are left; the text cells after them are not read.
    ASSERT_TRUE(Paste(*doc, Line(Item::Income, 0), "1\t2\t3\tabc\n", false, 10).ok);
    const auto sales = Months(*doc, Item::Income, 0, false);
    EXPECT_EQ(sales[9], 0);
    EXPECT_EQ(sales[10], 100);
    EXPECT_EQ(sales[11], 200);
    // The Standard sheet has no Actual figures; the combined scenario is an aggregate.
    EXPECT_FALSE(PasteStart(doc->Root(), Edition::Standard, Line(Item::Income, 0), true));
    EXPECT_FALSE(PasteStart(doc->Root(), Edition::Standard, Line(Item::Income, 0, -1), false));
    // A loan selected as a whole pastes into its advances.
    const auto loan = LineOfSelection(doc->Root(), Edition::Standard,
                                      EntityAddress(0, 0, 0, 0, Item::Loan, 0), Sheet::kItemRow);
    ASSERT_TRUE(loan.has_value());
    ASSERT_TRUE(PasteStart(doc->Root(), Edition::Standard, *loan, false).has_value());
    ASSERT_TRUE(Paste(*doc, *loan, "250\n").ok);
    // rfind with position 0 matches only at the start, so this is a prefix test. The rest of the
    // name, after the loan's own, is left open.
    EXPECT_EQ(doc->UndoName().rfind("Paste into 'Mortgage ", 0), 0u) << doc->UndoName();
}

TEST_F(PasteTest, ALoanLineCopiesWhatTheSheetShowsAndPastesWhereFiguresAreEntered) {
    auto doc = Make(Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    const EntityAddress mortgage(0, 0, 0, 0, Item::Loan, 0);
    // The block's Interest line: the expected interest is calculated, the actual entered.
    const auto interest =
        LineOfSelection(doc->Root(), Edition::Advanced, mortgage, Sheet::kBlockInterest);
    ASSERT_TRUE(interest.has_value());
    EXPECT_EQ(interest->subRow, Sheet::kBlockInterest);
    EXPECT_TRUE(CopyLine(doc->Calculated(), Edition::Advanced, *interest).has_value());
    // The same line copies in both cases but accepts a paste only for the actual figures, because
    // the expected ones are results of the calculation.
    EXPECT_FALSE(PasteStart(doc->Root(), Edition::Advanced, *interest, false).has_value());
    ASSERT_TRUE(PasteStart(doc->Root(), Edition::Advanced, *interest, true).has_value());
    // The opening balance takes one figure, in the first month of the first year.
    const auto opening =
        LineOfSelection(doc->Root(), Edition::Advanced, mortgage, Sheet::kBlockOpening);
    ASSERT_TRUE(opening.has_value());
    const auto start = PasteStart(doc->Root(), Edition::Advanced, *opening, false);
    ASSERT_TRUE(start.has_value());
    // Room gives the number of figures that fit from this start, which is 1 here although the year
    // has more months.
    EXPECT_EQ(PasteFigures::Room(doc->Root(), Edition::Advanced, *start), 1);
    // Only 5000 is taken. If the third cell were read, its text would have the paste refused.
    ASSERT_TRUE(doc->Apply(PasteFigures(*doc, *start, "5000\t6000\tnot read\n")).ok);
    EXPECT_EQ(
        doc->Root().FindYear(0, 0, 0, 0)->GetItemAs<Item::CLoan>(Item::Loan, 0).openingExpected,
        500000);
    // A selection that is no item of a year.
    EXPECT_FALSE(LineOfSelection(doc->Root(), Edition::Advanced,
                                 EntityAddress(0, 0, 0, 0, Item::Total, 0), Sheet::kItemRow));
    EXPECT_FALSE(LineOfSelection(doc->Root(), Edition::Advanced,
                                 EntityAddress(0, 0, 0, 0, Item::Expense, 9), Sheet::kItemRow));
}

TEST_F(PasteTest, ACopiedRowPastedIntoAnotherGivesTheSameFigures) {
    for (const Edition edition : {Edition::Advanced, Edition::Standard, Edition::Basic}) {
        auto doc = Make(edition);
        ASSERT_NE(doc, nullptr);
        const auto scenario = edition == Edition::Basic ? 0 : 0;
        ASSERT_TRUE(Paste(*doc, Line(Item::Expense, 1, scenario), "1234.56\t-7\t0\t12\n").ok);
        const auto copied = CopyLine(doc->Calculated(), edition, Line(Item::Expense, 1, scenario));
        ASSERT_TRUE(copied.has_value());
        // Holds figures only: the labels and headings checked below are found in the rows, not in
        // this text.
        const std::string text = copied->Text();
        if (edition == Edition::Advanced) {
            // Actual, then Expected: the Actual columns are shown.
            EXPECT_EQ(text.substr(0, text.find('\n')),
                      "10.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00");
            EXPECT_EQ(copied->rows[1][0].text, "Actual");
            EXPECT_EQ(copied->rows[2][0].text, "Expected");
        }
        EXPECT_NE(text.find("1234.56\t-7.00\t0.00\t12.00\t0.00"), std::string::npos) << text;
        EXPECT_EQ(copied->rows[0][1].text, "Apr 26");
        // The Expected line is the last; it pastes into Old lease as it came.
        const std::string expected = text.substr(text.rfind('\n', text.size() - 2) + 1);
        ASSERT_TRUE(Paste(*doc, Line(Item::Expense, 2, scenario), expected).ok);
        EXPECT_EQ(Months(*doc, Item::Expense, 2, false), Months(*doc, Item::Expense, 1, false));
    }
}

// A line the sheet shows negated (a loan's Payments, an investment's Withdrawals): Copy gives its
// figures as shown and Paste takes them as shown, so that a copy pasted back into the same line
// keeps what is stored, and a spreadsheet's row of the figures a user sees pastes as those.
TEST_F(PasteTest, ALineShownNegatedKeepsItsFiguresThroughCopyAndPaste) {
    for (const Edition edition : {Edition::Advanced, Edition::Standard, Edition::Basic}) {
        auto doc = Make(edition);
        ASSERT_NE(doc, nullptr);
        // The index returned must be 0, because the loop below addresses item 0 of both types.
        ASSERT_EQ(doc->Root().AddItem("Savings", Item::Investment), 0);
        for (const int type : {Item::Loan, Item::Investment}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(edition)) + " type " +
                         std::to_string(type));
            const SelectedLine payments = Line(type, 0, 0, Sheet::kBlockPayments);
            // Reads the payments as stored, before any change of sign for the sheet, in fiscal
            // order. An investment is read through the loan type as well.
            const auto stored = [&](bool actual) {
                const auto& year = *doc->Calculated().FindYear(0, 0, 0, 0);
                const auto& row = year.GetItemAs<Item::CLoan>(type, 0);
                std::vector<Money> months;
                for (int k = 0; k < year.months; ++k) {
                    const auto m = static_cast<size_t>(year.CalendarMonth(k));
                    months.push_back(actual ? row.actualPayments[m] : row.expectedPayments[m]);
                }
                return months;
            };
            // A spreadsheet's row of the figures as the sheet shows them.
            ASSERT_TRUE(Paste(*doc, payments, "100\t200\t\t(3.50)\n").ok);
            // Storing turns the sign of what is shown: 100 becomes -10000, and (3.50), which is
            // -350 as shown, becomes 350.
            EXPECT_EQ(stored(false),
                      (std::vector<Money>{-10000, -20000, 0, 350, 0, 0, 0, 0, 0, 0, 0, 0}));
            const auto copied = CopyLine(doc->Calculated(), edition, payments);
            ASSERT_TRUE(copied.has_value());
            const std::string text = copied->Text();
            EXPECT_EQ(text.substr(text.rfind('\n', text.size() - 2) + 1),
                      "100.00\t200.00\t0.00\t-3.50\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t"
                      "0.00\n");

            // Payments of 150.00 a month, as entered in the item editor, copied and pasted back.
            for (const bool actual : {false, true}) {
                // Only the Advanced edition has actual figures to paste into.
                if (actual && edition != Edition::Advanced) continue;
                for (auto* company : doc->Root().CollectCompanies()) {
                    // Filled in every company and year, so that no view or scenario holds a
                    // different figure for the line.
                    for (const auto& year : company->years) {
                        auto& row = year->GetItemAs<Item::CLoan>(type, 0);
                        (actual ? row.actualPayments : row.expectedPayments).fill(15000);
                    }
                }
                // The figures were written straight into the model and not through Apply, so the
                // calculation is asked for here before they are read.
                doc->Calculate();
                const auto before = stored(actual);
                const auto line = CopyLine(doc->Calculated(), edition, payments);
                ASSERT_TRUE(line.has_value());
                // What the window's paste reads of it: the figures of the kind, else its text.
                auto figures = CopiedFiguresOf(line->LabelledText(), actual);
                if (edition != Edition::Advanced) figures = line->Text();
                ASSERT_TRUE(figures.has_value()) << line->LabelledText();
                // The stored 15000 is shown as -150.00; with the tab that is eight characters.
                // Pasting turns the sign once more, so the stored figure comes back unchanged.
                EXPECT_EQ(figures->substr(0, 8), "-150.00\t");
                ASSERT_TRUE(Paste(*doc, payments, *figures, actual).ok);
                EXPECT_EQ(stored(actual), before) << actual;
                EXPECT_EQ(doc->UndoName().rfind("Paste into '", 0), 0u);
            }
        }
    }
}

TEST_F(PasteTest, TheCopiedRowLeavesHiddenActualColumnsOut) {
    auto doc = Make(Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    // A reference into the open forecast, so changes to it show in the next copy.
    auto& display = doc->Root().FindYear(0, 0, 0, 0)->display;
    display.actualShown.fill(false);
    const auto only = CopyLine(doc->Calculated(), Edition::Advanced, Line(Item::Expense, 1));
    ASSERT_TRUE(only.has_value());
    EXPECT_EQ(only->rows.size(), 2u);  // headings and Expected
    EXPECT_EQ(only->Text(),
              "100.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\n");
    display.actualShown[4] = true;  // May
    const auto may = CopyLine(doc->Calculated(), Edition::Advanced, Line(Item::Expense, 1));
    // Once one month is shown, the Actual line is back with all twelve cells. Hidden months are
    // empty and not dropped, so May stays in the second column, under its heading.
    EXPECT_EQ(may->Text().substr(0, may->Text().find('\n')), "\t0.00\t\t\t\t\t\t\t\t\t\t");
}

TEST_F(PasteTest, CopySheetGivesTheShownColumnsCaptionsAndTotals) {
    for (const Edition edition : {Edition::Advanced, Edition::Standard, Edition::Basic}) {
        auto doc = Make(edition);
        ASSERT_NE(doc, nullptr);
        // Rent charged at the company's second GST rate: the sheet shows its code in the tax
        // column between the description and the months.
        std::string code;
        for (auto* company : doc->Root().CollectCompanies()) {
            ASSERT_GE(company->GetTaxRateCount(0), 2);
            code = company->GetTaxRate(0, 1)->code;
            for (const auto& year : company->years) {
                auto& rent = year->GetItemAs<Item::CItem>(Item::Expense, 1);
                // One tax slot holding index 1, which is the second rate, the one whose code was
                // kept above.
                rent.taxSlots.resize(1);
                rent.taxSlots[0] = 1;
            }
        }
        ASSERT_FALSE(code.empty());
        // The address stops at the year and names no item, which asks for the whole sheet.
        const auto table =
            CopySheet(doc->Calculated(), edition, EntityAddress(0, 0, 0, 0, -10, -10));
        ASSERT_TRUE(table.has_value());
        const std::string text = table->Text();
        const auto& headings = table->rows.front();
        EXPECT_EQ(headings.front().text, "Description");
        const std::string rent = [&] {
            // The line end before the name ties the match to the first cell of a row, so the word
            // elsewhere in the text is not taken.
            const size_t at = text.find("\nRent\t");
            return at == std::string::npos ? std::string()
                                           : text.substr(at + 1, text.find('\n', at + 1) - at - 1);
        }();
        ASSERT_FALSE(rent.empty()) << text;
        // The tax column: the tax's name above, the row's code; empty on a total.
        const auto& company = doc->Calculated().GetCompany(0, 0, 0);
        EXPECT_EQ(headings[1].text, edition == Edition::Advanced
                                        ? company.GetYear(0).GetItem(Item::Tax, 0).GetName()
                                        : company.taxSetups.At(0).Name());
        EXPECT_EQ(rent.rfind("Rent\t" + code + "\t", 0), 0u) << rent;
        const size_t total = text.find("\nTotal Expenses\t");
        ASSERT_NE(total, std::string::npos);
        // "\nTotal Expenses" has 15 characters, so this starts at the tab after the caption. A
        // second tab right behind it means that the tax cell is empty.
        EXPECT_EQ(text.substr(total + 15, 2), "\t\t") << text.substr(total, 40);
        if (edition == Edition::Advanced) {
            // After the description and the tax, each month takes three columns in this edition:
            // actual, expected and variance.
            EXPECT_EQ(headings[2].text, "Apr 26 Act");
            EXPECT_EQ(headings[3].text, "Apr 26 Exp");
            EXPECT_EQ(headings[4].text, "Apr 26 Var");
            EXPECT_EQ(rent.rfind("Rent\t" + code + "\t10.00\t100.00\t", 0), 0u) << rent;
        } else {
            EXPECT_EQ(headings[2].text, "Jan");
            // Two leading columns and twelve months put the total at index 14.
            EXPECT_EQ(headings[14].text, "Total");
            EXPECT_NE(rent.find("\t100.00\t"), std::string::npos) << rent;
        }
        EXPECT_NE(table->Html().find("<th>Description</th><th>" + headings[1].text + "</th>"),
                  std::string::npos);
    }
    auto doc = Make(Edition::Advanced);
    // Without a year in the address there is no sheet to copy.
    EXPECT_FALSE(
        CopySheet(doc->Calculated(), Edition::Advanced, EntityAddress(0, 0, 0, -10, -10, -10))
            .has_value());
}

}  // namespace
