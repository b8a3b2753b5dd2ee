// Notes on the Advanced sheet, drawn on the recording device: the NOTES section with its blank
// rows and multi-line rows, the red markers in the Notes column, and the print rule.

#include <gmock/gmock.h>

#include "PageFixture.h"
#include "model/Items.h"

using namespace pagetest;
using ::testing::ElementsAre;

namespace {

// A forecast with an Income row "Sales", an Expense "Rent" and a loan.
std::unique_ptr<CPERT> NotesForecast() {
    auto root = Forecast();
    root->AddItem("Sales", Item::Income);
    root->AddItem("Rent", Item::Expense);
    root->AddItem("Truck loan", Item::Loan);
    return root;
}

// Adds note n + 1 (named by its number) with a text.
void AddNote(CPERT& root, const std::string& text) {
    const int n = Year(root).GetItemCount(Item::Note);
    ASSERT_EQ(root.AddItem(std::to_string(n + 1), Item::Note), 0);
    ASSERT_EQ(root.EditNote(n, text), 0);
}

// The texts drawn in red (the markers), in order.
std::vector<std::string> Markers(const Drawn& d) {
    std::vector<std::string> out;
    const auto& g = d.page.Geometry();
    for (const auto& t : d.dc.Texts()) {
        if (t.colour == Display::Colours::kRed && t.cell.top >= g.rowArea.top &&
            t.cell.left >= g.notesLeft)
            out.push_back(t.text);
    }
    return out;
}

const RecordingDeviceContext::TextRecord& Text(const Drawn& d, const std::string& text) {
    const auto* found = d.Find(text);
    if (found == nullptr) throw std::runtime_error("not drawn: " + text);
    return *found;
}

}  // namespace

TEST(NotesOnSheetTest, AYearWithoutNotesHasNoSectionAndNoNotesColumn) {
    auto root = NotesForecast();
    Drawn d;
    d.Paint(*root);
    EXPECT_FALSE(d.Has("NOTES"));
    EXPECT_FALSE(d.Has("Notes"));
    EXPECT_EQ(d.page.Geometry().notesLeft, d.page.Geometry().notesRight);
    AddNote(*root, "Quiet month");
    d.Paint(*root);
    EXPECT_TRUE(d.Has("NOTES"));
    EXPECT_TRUE(d.Has("Notes"));
    EXPECT_LT(d.page.Geometry().notesLeft, d.page.Geometry().notesRight);
}

TEST(NotesOnSheetTest, TwoNotesOnOneRowShowTheirNumbersInRedAndAHiddenOneLeavesTheColumn) {
    auto root = NotesForecast();
    AddNote(*root, "First");
    AddNote(*root, "Second");
    ASSERT_EQ(root->AttachNote(0, Item::Income, 0), 0);
    ASSERT_EQ(root->AttachNote(1, Item::Income, 0), 0);
    Drawn d;
    d.Paint(*root);
    EXPECT_THAT(Markers(d), ElementsAre("1", ", 2"));
    const auto& g = d.page.Geometry();
    const auto& sales = Text(d, "Sales");
    const auto& one = Text(d, "1");
    const auto& two = Text(d, ", 2");
    EXPECT_EQ(one.cell.top, sales.cell.top);
    EXPECT_EQ(two.cell.top, sales.cell.top);
    EXPECT_EQ(one.cell.left, g.notesLeft);
    EXPECT_EQ(two.cell.left, one.cell.right);
    EXPECT_GE(g.notesRight, two.cell.right);
    const int wide = g.notesRight - g.notesLeft;
    // Note 1 hidden: the next paint (without a rebuild) shows 2 alone at the column's left.
    Year(*root).GetItem(Item::Note, 0).SetHidden(true);
    d.Repaint(*root);
    EXPECT_THAT(Markers(d), ElementsAre("2"));
    EXPECT_EQ(Text(d, "2").cell.left, d.page.Geometry().notesLeft);
    EXPECT_LE(d.page.Geometry().notesRight - d.page.Geometry().notesLeft, wide);
    // A marker is what the mouse finds over its number, before the row.
    const auto& marker = Text(d, "2");
    const auto* hit = dynamic_cast<const Display::CNoteBox*>(
        d.page.ElementAt(marker.cell.left + 1, marker.cell.top + 1));
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->Entry(), 0);
    EXPECT_EQ(hit->Address().item, 1);
}

TEST(NotesOnSheetTest, BlankRowsSeparateVisibleNotesAndCloseTheSection) {
    auto root = NotesForecast();
    AddNote(*root, "alpha");
    AddNote(*root, "beta");
    AddNote(*root, "gamma");
    Year(*root).GetItem(Item::Note, 0).SetHidden(true);
    Drawn d;
    d.Paint(*root);
    const auto& g = d.page.Geometry();
    EXPECT_FALSE(d.Has("alpha"));
    const auto& heading = Text(d, "NOTES");
    const auto& beta = Text(d, "beta");
    const auto& gamma = Text(d, "gamma");
    // No blank row before note 2: it follows the heading at once.
    EXPECT_EQ(beta.cell.top - heading.cell.top, g.rowHeight);
    EXPECT_EQ(gamma.cell.top - beta.cell.top, 2 * g.rowHeight);
    // The numbers at the row's left, the text beside them.
    EXPECT_EQ(Text(d, "2").cell.left, g.descriptionLeft);
    EXPECT_EQ(Text(d, "2").cell.top, beta.cell.top);
    EXPECT_GT(beta.cell.left, Text(d, "2").cell.right - 1);
    // A closing blank row after note 3: the sheet ends two rows below its top.
    EXPECT_EQ(g.row.top - gamma.cell.top, 2 * g.rowHeight);
}

TEST(NotesOnSheetTest, ANoteRowTakesOneLinePerTextLineAndAnEmptyTextOneLine) {
    auto root = NotesForecast();
    AddNote(*root, "one\r\ntwo\nthree");
    AddNote(*root, "");
    AddNote(*root, "last");
    Drawn d;
    d.Paint(*root);
    const auto& g = d.page.Geometry();
    const auto& one = Text(d, "one");
    EXPECT_EQ(Text(d, "two").cell.top - one.cell.top, g.textHeight);
    EXPECT_EQ(Text(d, "three").cell.top - one.cell.top, 2 * g.textHeight);
    EXPECT_EQ(Text(d, "two").cell.left, one.cell.left);
    // Note 2 starts after three lines, a 1 mm row gap and the blank row; its empty text takes
    // one line before the blank row of note 3.
    const int second = Text(d, "2").cell.top;
    EXPECT_EQ(second - one.cell.top, 2 * g.textHeight + g.rowHeight + g.rowHeight);
    EXPECT_EQ(Text(d, "last").cell.top - second, 2 * g.rowHeight);
}

TEST(NotesOnSheetTest, MarkersOfALoanGoOnItsBlockHeadingAndLinksToRemovedRowsShowNothing) {
    auto root = NotesForecast();
    AddNote(*root, "Refinance");
    ASSERT_EQ(root->AttachNote(0, Item::Loan, 0), 0);
    ASSERT_EQ(root->AttachNote(0, Item::Expense, 0), 0);
    Drawn d;
    d.Paint(*root);
    EXPECT_THAT(Markers(d), ElementsAre("1", "1"));
    const auto& heading = Text(d, "  Truck loan");
    const auto& rent = Text(d, "Rent");
    const auto* first = d.Find("1");
    const auto* second = d.Find("1", 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    std::vector<int> tops{first->cell.top, second->cell.top};
    EXPECT_THAT(tops, ::testing::UnorderedElementsAre(heading.cell.top, rent.cell.top));
    // The Expense row removed after the build: its marker draws nothing.
    ASSERT_EQ(root->RemoveItem(Item::Expense, 0), 0);
    EXPECT_NO_THROW(d.Repaint(*root));
    EXPECT_THAT(Markers(d), ElementsAre("1"));
}

TEST(NotesOnSheetTest, NotesPrintOnlyWithTheFirstBandAcross) {
    struct Case {
        bool printing;
        int horizontalOffset;
        bool shown;
    };
    for (const Case c : {Case{false, 0, true}, Case{true, 0, true}, Case{true, 500, false}}) {
        Display::SheetGeometry g;
        g.printing = c.printing;
        g.horizontalOffset = c.horizontalOffset;
        EXPECT_EQ(Display::NotesOnPage(g), c.shown) << c.printing << " " << c.horizontalOffset;
    }
    // The first printed band shows the notes.
    auto root = NotesForecast();
    AddNote(*root, "Printed");
    ASSERT_EQ(root->AttachNote(0, Item::Income, 0), 0);
    Drawn d;
    d.Paint(*root, Position(), true);
    EXPECT_TRUE(d.Has("Printed"));
    EXPECT_THAT(Markers(d), ElementsAre("1"));
    // A band further right leaves the note rows and markers out.
    RecordingDeviceContext dc(true);
    Persistence::DocumentFields fields;
    Display::SheetGeometry g;
    g.printing = true;
    g.horizontalOffset = 1000;
    g.row = Display::Rect{0, 0, 1000, 20};
    g.rowHeight = 20;
    g.textHeight = 16;
    Display::LayoutContext ctx{dc,         *root,           fields,          g,
                               Position(), EntityAddress(), EntityAddress(), &Year(*root)};
    Display::CNoteBox row(EntityAddress(0, 0, 0, 0, Item::Note, 0), -1, nullptr, 4);
    row.Layout(ctx);
    EXPECT_FALSE(row.IsVisible());
    EXPECT_EQ(g.row.top, 0);
    Display::CNoteBox marker(EntityAddress(0, 0, 0, 0, Item::Note, 0), 0, nullptr, 8);
    marker.Layout(ctx);
    EXPECT_FALSE(marker.IsVisible());
}

TEST(WrapTextTest, LinesBreakAtSpacesAndLongWordsAreCut) {
    RecordingDeviceContext dc;
    dc.SelectFont(Display::FontSpec{"Arial", 150, 400, 0});  // 20 units high: 10 per character
    struct Case {
        const char* text;
        int width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"", 100, {""}},
        {"short", 100, {"short"}},
        {"aaaa bbbb cccc", 85, {"aaaa", "bbbb", "cccc"}},
        {"aaaa bbbb cccc", 100, {"aaaa bbbb", "cccc"}},
        {"one\r\ntwo\nthree", 1000, {"one", "two", "three"}},
        {"a\n\nb", 1000, {"a", "", "b"}},
        {"abcdefghijkl", 50, {"abcde", "fghij", "kl"}},
        {"ab abcdefghijkl", 50, {"ab", "abcde", "fghij", "kl"}},
        {"x", 1, {"x"}},  // a character wider than the width still takes a line
        {"no wrap", 0, {"no wrap"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Display::WrapText(dc, c.text, c.width), c.lines) << c.text << " " << c.width;
}
