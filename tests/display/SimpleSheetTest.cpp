#include <gmock/gmock.h>

#include <map>
#include <optional>

#include "../sheet/ForeignLocale.h"
#include "PageFixture.h"
#include "SampleForecast.h"
#include "display/Layout.h"
#include "display/SimpleInteraction.h"

// The Standard and Basic page as the window uses it: its strips and header, where it drew each
// row and tab, and the rules of the mouse and the keys over that.
using namespace pagetest;
using Display::SimplePage;
using ::testing::Contains;
using ::testing::ElementsAre;
namespace Simple = Display::Simple;
using Strip = SimplePage::Strip;
using Database::Edition;

namespace {

// A Standard or Basic page painted on the recording device.
struct SimpleDrawn {
    RecordingDeviceContext dc;
    SimplePage page;
    Persistence::DocumentFields fields;
    SimplePage::Result result;

    const SimplePage::Result& Paint(CPERT& root, Edition edition, const EntityAddress& position,
                                    Display::Rect client = Display::Rect{0, 0, 20000, 12000},
                                    int scrollY = 0, Strip focus = Strip::None,
                                    const SimplePage::DrawnRow* current = nullptr) {
        root.Calculate();
        dc.Clear();
        SimplePage::Input input{root, fields, edition, client, 0, scrollY, 100, false, position};
        input.focus = focus;
        input.current = current;
        result = page.Paint(dc, input);
        return result;
    }
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& t : dc.Texts())
            out.push_back(t.text);
        return out;
    }
    std::vector<std::string> TabCaptions(Strip strip) const {
        std::vector<std::string> out;
        for (const auto& tab : page.Tabs()) {
            if (tab.strip == strip) out.push_back(tab.caption);
        }
        return out;
    }
    // The index of the nth row captioned caption in Rows(), -1 when there is none.
    int Row(const std::string& caption, int nth = 0) const {
        const auto& rows = page.Rows();
        for (size_t r = 0; r < rows.size(); ++r) {
            if (rows[r].caption == caption && nth-- == 0) return static_cast<int>(r);
        }
        return -1;
    }
    int Tab(const std::string& caption) const {
        const auto& tabs = page.Tabs();
        for (size_t t = 0; t < tabs.size(); ++t) {
            if (tabs[t].caption == caption) return static_cast<int>(t);
        }
        return -1;
    }
    const SimplePage::DrawnRow& RowAt(int index) const {
        return page.Rows().at(static_cast<size_t>(index));
    }
    // A hit in the middle of a row's description cell, or of its month cell.
    Simple::Hit HitDescription(int row) const {
        const auto& d = RowAt(row).description;
        return Simple::HitTest(page, (d.left + d.right) / 2, (d.top + d.bottom) / 2);
    }
    Simple::Hit HitMonth(int row, int month) const {
        const auto [left, right] = page.MonthColumn(month);
        const auto& r = RowAt(row).rect;
        return Simple::HitTest(page, (left + right) / 2, (r.top + r.bottom) / 2);
    }
    Simple::Hit HitTab(int tab) const {
        const auto& r = page.Tabs().at(static_cast<size_t>(tab)).rect;
        return Simple::HitTest(page, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    }
};

// The café of the sample forecasts in the Standard edition, with an investment.
std::unique_ptr<CPERT> StandardCafe() {
    auto root = sample::Cafe(Edition::Standard);
    root->AddItem("Term deposit", Item::Investment);
    auto& view = root->GetView(0);
    for (int s = -1; s < view.GetScenarioCount(); ++s) {
        for (int c = -1; c < view.GetScenario(s).GetCompanyCount(); ++c) {
            auto& company = view.GetScenario(s).GetCompany(c);
            for (int y = 0; y < company.GetYearCount(); ++y) {
                auto& deposit = company.GetYear(y).GetItemAs<Item::CLoan>(Item::Investment, 0);
                deposit.openingExpected = 2'000'000;
                deposit.expectedRate.fill(450);
                deposit.expectedPayments.fill(10'000);
            }
        }
    }
    root->Calculate();
    return root;
}

std::string YearNumber(const CPERT& root, int year) {
    return std::to_string(root.GetCompany(0, 0, 0).GetYear(year).year);
}

}  // namespace

// The Standard strips lead with the combined scenario and the consolidated company while they
// are shown, without a weight; the Basic page has the years only. The header's path names the
// scenario, the company and the year.
TEST(SimplePageStripsTest, StripsAndPath) {
    auto root = StandardCafe();
    SimpleDrawn drawn;
    drawn.Paint(*root, Edition::Standard, Position(0, 0, 0));
    EXPECT_THAT(drawn.TabCaptions(Strip::Scenario),
                ElementsAre("Consolidated", "Base case (Wt = 1)", "Slow winter (Wt = 1)"));
    EXPECT_THAT(drawn.TabCaptions(Strip::Company),
                ElementsAre("Consolidated", "Quay Street Café", "Harbour Kiosk"));
    EXPECT_THAT(drawn.TabCaptions(Strip::Year),
                ElementsAre(YearNumber(*root, 0), YearNumber(*root, 1), "Graphs"));
    EXPECT_EQ(drawn.page.Tabs().at(static_cast<size_t>(drawn.Tab("Consolidated"))).address,
              EntityAddress(0, -1, kNo, kNo, kNo, kNo));
    EXPECT_THAT(drawn.Texts(), Contains("Base case > Quay Street Café > " + YearNumber(*root, 0)));
    // The combined scenario's own page: its consolidated company and the path through it.
    drawn.Paint(*root, Edition::Standard, Position(-1, -1, 1));
    EXPECT_THAT(drawn.Texts(), Contains("Consolidated > Consolidated > " + YearNumber(*root, 1)));
    drawn.Paint(*root, Edition::Standard, EntityAddress(0, 1, 1, kNo, kNo, kNo, 0));
    EXPECT_THAT(drawn.Texts(), Contains("Slow winter > Harbour Kiosk > Graphs"));

    // Hidden, they are left out.
    root->SetScenarioHidden(-1, true);
    root->SetCompanyHidden(-1, true);
    drawn.Paint(*root, Edition::Standard, Position(0, 0, 0));
    EXPECT_THAT(drawn.TabCaptions(Strip::Scenario),
                ElementsAre("Base case (Wt = 1)", "Slow winter (Wt = 1)"));
    EXPECT_THAT(drawn.TabCaptions(Strip::Company),
                ElementsAre("Quay Street Café", "Harbour Kiosk"));

    auto basic = sample::Cafe(Edition::Basic);
    drawn.Paint(*basic, Edition::Basic, Position(0, 0, 0));
    EXPECT_TRUE(drawn.TabCaptions(Strip::Scenario).empty());
    EXPECT_TRUE(drawn.TabCaptions(Strip::Company).empty());
    EXPECT_THAT(drawn.TabCaptions(Strip::Year),
                ElementsAre(YearNumber(*basic, 0), YearNumber(*basic, 1), "Graphs"));
}

// A title wider than the room between the side texts loses its start, not its end.
// The Standard and Basic header's time reads in English under a German process locale too.
TEST(SimplePageStripsTest, TheHeadersTimeIsEnglishUnderAnyLocale) {
    test::GermanLocale german;
    if (!german.Ready()) GTEST_SKIP() << "no German locale could be built here";
    for (const Edition edition : {Edition::Standard, Edition::Basic}) {
        auto root = StandardCafe();
        SimpleDrawn drawn;
        drawn.fields.lastModified = test::kSaturdayMorning;
        drawn.Paint(*root, edition, Position(0, 0, 0));
        const auto texts = drawn.Texts();
        EXPECT_NE(std::find(texts.begin(), texts.end(), test::kSaturdayMorningText), texts.end());
    }
}

TEST(SimplePageStripsTest, ANarrowPageShortensTheTitleFromTheLeft) {
    auto root = StandardCafe();
    root->EditScenario(0, "A scenario with a long name", 1, true);
    const std::string path =
        "A scenario with a long name > Quay Street Café > " + YearNumber(*root, 0);
    for (const int width : {20000, 1400, 1100, 900}) {
        SCOPED_TRACE(width);
        SimpleDrawn drawn;
        drawn.fields.lastModified = 1'734'000'000;
        drawn.Paint(*root, Edition::Standard, Position(0, 0, 0), Display::Rect{0, 0, width, 900});
        const RecordingDeviceContext::TextRecord* title = nullptr;
        const RecordingDeviceContext::TextRecord* tax = nullptr;
        const RecordingDeviceContext::TextRecord* modified = nullptr;
        for (const auto& t : drawn.dc.Texts()) {
            if (t.colour == Display::Colours::kTitle && title == nullptr) title = &t;
            if (t.text == "Figures are GST EXCLUSIVE") tax = &t;
            if (t.text.rfind("Last Modified: ", 0) == 0) modified = &t;
        }
        ASSERT_NE(title, nullptr);
        ASSERT_NE(tax, nullptr);
        ASSERT_NE(modified, nullptr);
        RecordingDeviceContext measure;
        measure.SelectFont(title->font);
        const int titleWidth = measure.TextExtent(title->text).cx;
        // Whole, or "..." and the end of the path; either way it fits its cell, which clears
        // the side texts.
        if (title->text != path) {
            ASSERT_EQ(title->text.rfind("...", 0), 0u) << title->text;
            const std::string rest = title->text.substr(3);
            EXPECT_EQ(path.compare(path.size() - rest.size(), rest.size(), rest), 0) << title->text;
            EXPECT_THAT(rest, ::testing::EndsWith("Café > " + YearNumber(*root, 0)));
        }
        // Centred in its cell, it clears the side texts.
        EXPECT_LE(titleWidth, title->cell.Width());
        const int textLeft = (title->cell.left + title->cell.right - titleWidth) / 2;
        measure.SelectFont(tax->font);
        EXPECT_GE(textLeft, tax->cell.left + measure.TextExtent(tax->text).cx);
        EXPECT_LE(textLeft + titleWidth,
                  modified->cell.right - measure.TextExtent(modified->text).cx);
        if (width == 20000) {
            EXPECT_EQ(title->text, path);
        }
        if (width == 900) {
            EXPECT_NE(title->text, path);
        }
    }
}

TEST(PageHeaderTest, PlacedTitleKeepsItsEnd) {
    RecordingDeviceContext dc;  // 100 tenths: 13 units a line, 6.5 units a character
    const Display::Rect band{0, 0, 1000, 20};
    // Fits centred: the band, whole.
    auto placed = Display::PlaceTitle(dc, band, 200, 200, "Base > Shop > 2025", 10);
    EXPECT_EQ(placed.cell, band);
    EXPECT_EQ(placed.text, "Base > Shop > 2025");
    // 60 characters (390 units) do not fit the 330 units between the side texts.
    const std::string title = "Scenario with a very long name > Company Limited > 2025 v";
    placed = Display::PlaceTitle(dc, band, 300, 350, title + "ery", 10);
    EXPECT_EQ(placed.cell, (Display::Rect{310, 0, 640, 20}));
    EXPECT_LE(dc.TextExtent(placed.text).cx, 330);
    EXPECT_EQ(placed.text, "...a very long name > Company Limited > 2025 very");
    // No room at all: the ellipsis alone; spaces are never left behind it.
    EXPECT_EQ(Display::PlaceTitle(dc, band, 480, 480, title, 10).text, "...");
    EXPECT_EQ(Display::PlaceTitle(dc, Display::Rect{0, 0, 40, 20}, 0, 0, "abc def", 0).text,
              "...def");
}

// The rows as drawn: every shown row with its place, hit below the column headings only; the
// amount cells of the months the year holds.
TEST(SimplePageHitTest, RowsTabsAndCells) {
    auto root = StandardCafe();
    SimpleDrawn drawn;
    drawn.Paint(*root, Edition::Standard, Position(0, 0, 0));
    const auto& rows = drawn.page.Rows();
    ASSERT_GT(rows.size(), 40u);
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto hit = drawn.HitDescription(static_cast<int>(r));
        EXPECT_EQ(hit.kind, Simple::Hit::Kind::Row) << rows[r].caption;
        EXPECT_EQ(hit.index, static_cast<int>(r)) << rows[r].caption;
        EXPECT_TRUE(hit.description);
        EXPECT_EQ(hit.month, -1);
    }
    const int sales = drawn.Row("Coffee & drinks");
    for (int m = 0; m < 12; ++m) {
        const auto hit = drawn.HitMonth(sales, m);
        EXPECT_EQ(hit.index, sales);
        EXPECT_EQ(hit.month, m);
        EXPECT_FALSE(hit.description);
    }
    const auto [taxLeft, taxRight] = drawn.page.TaxColumn();
    const auto& salesRect = drawn.RowAt(sales).rect;
    EXPECT_TRUE(Simple::HitTest(drawn.page, (taxLeft + taxRight) / 2, salesRect.top + 1).tax);
    const int graphs = drawn.Tab("Graphs");
    EXPECT_EQ(drawn.HitTab(graphs).kind, Simple::Hit::Kind::Tab);
    EXPECT_EQ(drawn.HitTab(graphs).index, graphs);

    // Scrolled so that a row lies under the column headings: a press there hits no row.
    const int scroll = salesRect.top - drawn.page.RowArea().top + 3;
    drawn.Paint(*root, Edition::Standard, Position(0, 0, 0), Display::Rect{0, 0, 20000, 12000},
                scroll);
    const auto& under = drawn.RowAt(sales).rect;
    ASSERT_LT(under.top, drawn.page.RowArea().top);
    EXPECT_EQ(Simple::HitTest(drawn.page, under.left + 2, under.top + 1).kind,
              Simple::Hit::Kind::None);
    EXPECT_EQ(Simple::HitTest(drawn.page, under.left + 2, drawn.page.RowArea().top + 1).index,
              sales);
    // What the row draws is clipped below the headings.
    int clipped = 0;
    for (const auto& t : drawn.dc.Texts()) {
        if (t.cell.top != under.top) continue;
        EXPECT_GE(t.clip.top, drawn.page.RowArea().top) << t.text;
        ++clipped;
    }
    EXPECT_GT(clipped, 10);

    // A nine-month year: the months it does not hold have no cell.
    root->GetCompany(0, 0, 0).GetYear(0).months = 9;  // April to December
    drawn.Paint(*root, Edition::Standard, Position(0, 0, 0));
    const int row = drawn.Row("Coffee & drinks");
    EXPECT_EQ(drawn.HitMonth(row, 11).month, 11);
    EXPECT_EQ(drawn.HitMonth(row, 0).month, -1);
}

// The row-to-item table: what a double click opens for each kind of row.
TEST(SimplePageHitTest, ItemBehindEachRow) {
    auto root = StandardCafe();
    // A hidden Income row is not drawn: the rows after it still open their own items.
    root->GetCompany(0, 0, 0).GetYear(0).GetItem(Item::Income, 1).SetHidden(true);
    SimpleDrawn drawn;
    drawn.Paint(*root, Edition::Standard, Position(0, 0, 0));
    using Ref = std::optional<Simple::ItemRef>;
    const std::vector<std::pair<std::string, Ref>> cases = {
        {"Coffee & drinks", Simple::ItemRef{Item::Income, 0}},
        {"Catering", Simple::ItemRef{Item::Income, 2}},
        {"Interest Term deposit", Simple::ItemRef{Item::Investment, 0}},
        {"Coffee beans", Simple::ItemRef{Item::DirectCost, 0}},
        {"Accountancy", Simple::ItemRef{Item::Expense, 4}},
        {"O/D Interest", Simple::ItemRef{Item::BankAC, 0}},
        {"Interest Fit-out loan", Simple::ItemRef{Item::Loan, 0}},
        {"Sale of old machine", Simple::ItemRef{Item::CapitalReceipt, 0}},
        {"Withdrawals Term deposit", Simple::ItemRef{Item::Investment, 0}},
        {"Advance Fit-out loan", Simple::ItemRef{Item::Loan, 0}},
        {"Principal Fit-out loan", Simple::ItemRef{Item::Loan, 0}},
        {"GST", Simple::ItemRef{Item::Tax, 0}},
        {"on Sales", Simple::ItemRef{Item::Tax, 0}},
        {"Total GST", Simple::ItemRef{Item::Tax, 0}},
        {"Bank A/C", Simple::ItemRef{Item::BankAC, 0}},
        {"Net Movement", Simple::ItemRef{Item::BankAC, 0}},
        {"Closing Bank Balance", Simple::ItemRef{Item::BankAC, 0}},
        {"O/D Limit", Simple::ItemRef{Item::BankAC, 0}},
        {"Term deposit", Simple::ItemRef{Item::Investment, 0}},
        {"Fit-out loan", Simple::ItemRef{Item::Loan, 0}},
        {"   Payments", Simple::ItemRef{Item::Investment, 0}},
        {"INCOME", std::nullopt},
        {"Total Income", std::nullopt},
        {"GROSS SURPLUS", std::nullopt},
        {"NET CASH MOVEMENT", std::nullopt},
        {"INVESTMENTS", std::nullopt},
        {"Total Loans", std::nullopt},
    };
    for (const auto& [caption, expected] : cases) {
        const int row = drawn.Row(caption);
        ASSERT_GE(row, 0) << caption;
        EXPECT_EQ(Simple::ItemBehind(drawn.RowAt(row)), expected) << caption;
    }
    // The closing rows of the two blocks: the investment's, then the loan's.
    EXPECT_EQ(Simple::ItemBehind(drawn.RowAt(drawn.Row("   Closing Balance", 0))),
              (Simple::ItemRef{Item::Investment, 0}));
    EXPECT_EQ(Simple::ItemBehind(drawn.RowAt(drawn.Row("   Closing Balance", 1))),
              (Simple::ItemRef{Item::Loan, 0}));
}

// Double clicks and cell presses by position: nothing is edited while the combined scenario or
// the consolidated company is current.
TEST(SimplePageHitTest, DoubleClicksAndCellEdits) {
    auto root = StandardCafe();
    root->AddYear(2027, 3, 12, 1);  // a third year: the middle one cannot be edited
    SimpleDrawn drawn;
    const auto position = Position(1, 1, 0);
    drawn.Paint(*root, Edition::Standard, position);
    const int years = 3;
    const auto editorOf = [&](const Simple::Hit& hit, const EntityAddress& at) {
        return Simple::DoubleClick(drawn.page, hit, at, years);
    };
    const auto& tabs = drawn.page.Tabs();
    const auto tab = [&](const std::string& caption) { return drawn.HitTab(drawn.Tab(caption)); };
    auto choice = editorOf(tab(YearNumber(*root, 0)), position);
    EXPECT_EQ(choice.editor, Simple::Editor::Year);
    EXPECT_EQ(choice.address, EntityAddress(0, 1, 1, 0, kNo, kNo));
    EXPECT_EQ(editorOf(tab(YearNumber(*root, 1)), position).editor, Simple::Editor::None);
    EXPECT_EQ(editorOf(tab(YearNumber(*root, 2)), position).editor, Simple::Editor::Year);
    EXPECT_EQ(editorOf(tab("Graphs"), position).editor, Simple::Editor::None);
    choice = editorOf(tab("Harbour Kiosk"), position);
    EXPECT_EQ(choice.editor, Simple::Editor::Company);
    EXPECT_EQ(choice.address, EntityAddress(0, 1, 1, kNo, kNo, kNo));
    EXPECT_EQ(editorOf(tab("Slow winter (Wt = 1)"), position).editor, Simple::Editor::Scenario);
    EXPECT_EQ(editorOf(tab("Consolidated"), position).editor, Simple::Editor::None);
    EXPECT_EQ(tabs.size(), 10u);  // 3 scenarios, 3 companies, 3 years and "Graphs"
    const int rent = drawn.Row("Rent");
    choice = editorOf(drawn.HitMonth(rent, 4), position);
    EXPECT_EQ(choice.editor, Simple::Editor::Item);
    EXPECT_EQ(choice.address, EntityAddress(0, 1, 1, 0, Item::Expense, 1));
    EXPECT_EQ(editorOf(drawn.HitDescription(drawn.Row("Total Expenses")), position).editor,
              Simple::Editor::None);
    for (const auto& at : {Position(-1, 1, 0), Position(1, -1, 0)}) {
        EXPECT_EQ(editorOf(drawn.HitMonth(rent, 4), at).editor, Simple::Editor::None);
        EXPECT_EQ(editorOf(tab("Harbour Kiosk"), at).editor, Simple::Editor::None);
        EXPECT_FALSE(Simple::CellEditAt(drawn.page, drawn.HitMonth(rent, 4), at));
    }

    // A press on May of "Rent" (the year starts in April): fiscal position 1 of the Expected kind.
    const auto cell = Simple::CellEditAt(drawn.page, drawn.HitMonth(rent, 4), position);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->line, EntityAddress(0, 1, 1, 0, Item::Expense, 1));
    EXPECT_EQ(cell->subRow, Sheet::kItemRow);
    EXPECT_EQ(cell->column, 13);
    EXPECT_EQ(cell->cell.left, drawn.page.MonthColumn(4).first);
    EXPECT_EQ(cell->cell.top, drawn.RowAt(rent).rect.top);
    EXPECT_EQ(Simple::CellEditAt(drawn.page, drawn.HitMonth(rent, 0), position)->column, 21);
    // A loan's advances in its block: the sub-row goes with the line.
    const auto advances =
        Simple::CellEditAt(drawn.page, drawn.HitMonth(drawn.Row("   Advances", 1), 6), position);
    ASSERT_TRUE(advances);
    EXPECT_EQ(advances->line, EntityAddress(0, 1, 1, 0, Item::Loan, 0));
    EXPECT_EQ(advances->subRow, Sheet::kBlockAdvances);
    // Not on headings, totals, derived lines or the description.
    for (const std::string caption :
         {"EXPENSES", "Total Expenses", "GROSS SURPLUS", "Fit-out loan", "Closing Bank Balance"})
        EXPECT_FALSE(
            Simple::CellEditAt(drawn.page, drawn.HitMonth(drawn.Row(caption), 4), position))
            << caption;
    EXPECT_FALSE(Simple::CellEditAt(drawn.page, drawn.HitDescription(rent), position));
    // The tax column of an ordinary row opens the tax code box; not of a sub-row.
    const auto [taxLeft, taxRight] = drawn.page.TaxColumn();
    const auto taxHit = [&](int row) {
        return Simple::HitTest(drawn.page, (taxLeft + taxRight) / 2, drawn.RowAt(row).rect.top + 2);
    };
    const auto taxCode = Simple::TaxCodeEditAt(drawn.page, taxHit(rent), position);
    ASSERT_TRUE(taxCode);
    EXPECT_EQ(taxCode->line, EntityAddress(0, 1, 1, 0, Item::Expense, 1));
    EXPECT_EQ(taxCode->setup, 0);
    EXPECT_FALSE(
        Simple::TaxCodeEditAt(drawn.page, taxHit(drawn.Row("Interest Fit-out loan")), position));
    EXPECT_FALSE(Simple::TaxCodeEditAt(drawn.page, taxHit(rent), Position(1, -1, 0)));
}

// The focus stops, Left and Right on the strips, Up and Down over the rows (the tax section is
// stepped over), scrolling otherwise; nothing without a scenario.
TEST(SimplePageKeysTest, KeyTable) {
    auto root = StandardCafe();
    SimpleDrawn drawn;
    const auto position = Position(0, 0, 1);
    drawn.Paint(*root, Edition::Standard, position);
    const auto& page = drawn.page;
    EXPECT_THAT(Simple::FocusStops(page),
                ElementsAre(Strip::Year, Strip::Company, Strip::Scenario, Strip::Rows));
    EXPECT_EQ(Simple::NextFocus(page, Strip::None, false), Strip::Year);
    EXPECT_EQ(Simple::NextFocus(page, Strip::None, true), Strip::Rows);
    EXPECT_EQ(Simple::NextFocus(page, Strip::Scenario, false), Strip::Rows);
    EXPECT_EQ(Simple::NextFocus(page, Strip::Rows, false), Strip::Year);
    EXPECT_EQ(Simple::NextFocus(page, Strip::Year, true), Strip::Rows);

    using Key = Simple::Key;
    using Action = Simple::KeyOutcome::Action;
    const auto key = [&](Strip focus, int row, Key k, bool shift = false,
                         const EntityAddress& at = Position(0, 0, 1)) {
        return Simple::KeyAction(page, at, focus, row, k, shift, 1000, 400);
    };
    // Left and Right move the focused strip's current tab; the years run on into "Graphs".
    auto out = key(Strip::Year, -1, Key::Right);
    EXPECT_EQ(out.action, Action::SelectTab);
    EXPECT_EQ(out.tab, EntityAddress(0, 0, 0, kNo, kNo, kNo, 0));
    EXPECT_EQ(key(Strip::Year, -1, Key::Left).tab, EntityAddress(0, 0, 0, 0, kNo, kNo));
    EXPECT_EQ(
        key(Strip::Year, -1, Key::Right, false, EntityAddress(0, 0, 0, kNo, kNo, kNo, 0)).action,
        Action::None);
    EXPECT_EQ(key(Strip::Year, -1, Key::Left, false, EntityAddress(0, 0, 0, kNo, kNo, kNo, 0)).tab,
              EntityAddress(0, 0, 0, 1, kNo, kNo));
    EXPECT_EQ(key(Strip::Scenario, -1, Key::Left).tab, EntityAddress(0, -1, kNo, kNo, kNo, kNo));
    EXPECT_EQ(key(Strip::Company, -1, Key::Right).tab, EntityAddress(0, 0, 1, kNo, kNo, kNo));
    EXPECT_EQ(key(Strip::Company, -1, Key::Right, false, Position(0, 1, 1)).action, Action::None);
    // Elsewhere they scroll by a twentieth of the visible width.
    out = key(Strip::Rows, 3, Key::Left);
    EXPECT_EQ(out.action, Action::Scroll);
    EXPECT_EQ(out.scrollX, -50);

    // Up and Down walk the rows in sheet order, over the tax section.
    int before = -1;
    for (size_t r = 0; r < page.Rows().size(); ++r) {
        if (page.Rows()[r].caption.rfind("NET MOVEMENT BEFORE", 0) == 0)
            before = static_cast<int>(r);
    }
    const int after = drawn.Row("NET CASH MOVEMENT");
    ASSERT_GE(before, 0);
    ASSERT_GE(after, 0);
    ASSERT_GT(after - before, 3);
    out = key(Strip::Rows, before, Key::Down);
    EXPECT_EQ(out.action, Action::SelectRow);
    EXPECT_EQ(out.row, after);
    EXPECT_EQ(key(Strip::Rows, after, Key::Up).row, before);
    EXPECT_EQ(key(Strip::Rows, 0, Key::Up).action, Action::None);
    const int last = static_cast<int>(page.Rows().size()) - 1;
    EXPECT_EQ(key(Strip::Rows, last, Key::Down).action, Action::None);
    EXPECT_EQ(key(Strip::Rows, 4, Key::Down).row, 5);
    // Shift, a focused strip or no current row: a twentieth of the visible height.
    for (const auto& o : {key(Strip::Rows, 4, Key::Down, true), key(Strip::Year, 4, Key::Down),
                          key(Strip::Rows, -1, Key::Down)}) {
        EXPECT_EQ(o.action, Action::Scroll);
        EXPECT_EQ(o.scrollY, 20);
    }
    EXPECT_EQ(key(Strip::Rows, 4, Key::PageUp).scrollY, -400);
    EXPECT_EQ(key(Strip::Rows, 4, Key::Escape).action, Action::ClearSelection);
    // Tab into the rows lands on the current row, or the first one.
    out = key(Strip::Scenario, -1, Key::Tab);
    EXPECT_EQ(out.action, Action::Focus);
    EXPECT_EQ(out.focus, Strip::Rows);
    EXPECT_EQ(out.row, 0);
    EXPECT_EQ(key(Strip::Scenario, 7, Key::Tab).row, 7);
    EXPECT_EQ(key(Strip::Year, 7, Key::BackTab).focus, Strip::Rows);
    // No scenario: no key does anything.
    const EntityAddress nothing(0, kNo, kNo, kNo, kNo, kNo);
    for (const Key k : {Key::Escape, Key::PageDown, Key::Right, Key::Down, Key::Tab})
        EXPECT_EQ(key(Strip::Rows, 4, k, false, nothing).action, Action::None);

    // The Basic page: the years and the rows.
    auto basic = sample::Cafe(Edition::Basic);
    drawn.Paint(*basic, Edition::Basic, Position(0, 0, 0));
    EXPECT_THAT(Simple::FocusStops(drawn.page), ElementsAre(Strip::Year, Strip::Rows));
    // The graph page has no rows to walk: its legend takes their stop.
    drawn.Paint(*basic, Edition::Basic, EntityAddress(0, 0, 0, kNo, kNo, kNo, 0));
    EXPECT_THAT(Simple::FocusStops(drawn.page), ElementsAre(Strip::Year, Strip::Rows));
}

TEST(SimplePageKeysTest, ScrollRules) {
    const Display::Rect area{0, 100, 500, 400};
    EXPECT_EQ(Simple::ScrollToShow(Display::Rect{0, 150, 500, 170}, area, 60), 60);
    EXPECT_EQ(Simple::ScrollToShow(Display::Rect{0, 80, 500, 100}, area, 60), 40);
    EXPECT_EQ(Simple::ScrollToShow(Display::Rect{0, 80, 500, 100}, area, 10), 0);
    EXPECT_EQ(Simple::ScrollToShow(Display::Rect{0, 390, 500, 410}, area, 60), 70);
    // The wheel: 3 lines of 20 pixels a notch; up from 0 and down from the end stay.
    EXPECT_EQ(Simple::WheelScroll(200, 500, -120, 3, 20), 260);
    EXPECT_EQ(Simple::WheelScroll(200, 500, 240, 3, 20), 80);
    EXPECT_EQ(Simple::WheelScroll(30, 500, 120, 3, 20), 0);
    EXPECT_EQ(Simple::WheelScroll(480, 500, -120, 3, 20), 500);
    EXPECT_EQ(Simple::WheelScroll(0, 500, 120, 3, 20), 0);
    EXPECT_EQ(Simple::WheelScroll(500, 500, -120, 3, 20), 500);
    EXPECT_EQ(Simple::WheelScroll(200, 500, -60, 3, 20), 230);  // half a notch (a touch pad)
    EXPECT_EQ(Simple::ZoomStep(120), 1);
    EXPECT_EQ(Simple::ZoomStep(-240), -1);
    EXPECT_EQ(Simple::ZoomStep(0), 0);
}

// The current row keeps its frame across paints, found again by what it shows; the focused
// strip's current tab has one too; nothing of that on paper.
TEST(SimplePageKeysTest, CurrentRowAndFocusAreFramed) {
    auto root = StandardCafe();
    SimpleDrawn drawn;
    drawn.Paint(*root, Edition::Standard, Position(0, 0, 0));
    const auto rent = drawn.RowAt(drawn.Row("Rent"));
    const auto frames = [&](const Display::Rect& r) {
        int n = 0;
        for (const auto& l : drawn.dc.Lines()) {
            if (l.x1 == r.left && l.y1 == r.top && l.x2 == r.right && l.y2 == r.top) ++n;
        }
        return n;
    };
    root->AddItem("Gift cards", Item::Income);  // every row below INCOME moves down a row
    auto result = drawn.Paint(*root, Edition::Standard, Position(0, 0, 0), {0, 0, 20000, 12000}, 0,
                              Strip::Rows, &rent);
    ASSERT_EQ(result.currentRow, drawn.Row("Rent"));
    const auto& moved = drawn.RowAt(result.currentRow);
    EXPECT_EQ(moved.rect.top, rent.rect.top + result.rowHeight);
    EXPECT_EQ(frames(moved.rect), 1);
    // On paper, no frame.
    drawn.dc = RecordingDeviceContext(true);
    {
        SimplePage::Input input{*root, drawn.fields, Edition::Standard, {0, 0, 20000, 12000}, 0, 0,
                                100,   true,         Position(0, 0, 0)};
        input.focus = Strip::Rows;
        input.current = &rent;
        drawn.page.Paint(drawn.dc, input);
    }
    EXPECT_EQ(frames(drawn.RowAt(drawn.Row("Rent")).rect), 0);
    // Its item gone, the row is not found.
    const auto accountancy = drawn.RowAt(drawn.Row("Accountancy"));
    root->RemoveItem(Item::Expense, accountancy.item);
    result = drawn.Paint(*root, Edition::Standard, Position(0, 0, 0), {0, 0, 20000, 12000}, 0,
                         Strip::Rows, &accountancy);
    EXPECT_EQ(result.currentRow, -1);
    // A totals row is found by its caption.
    const auto total = drawn.RowAt(drawn.Row("Total Expenses"));
    result = drawn.Paint(*root, Edition::Standard, Position(0, 0, 0), {0, 0, 20000, 12000}, 0,
                         Strip::Year, &total);
    EXPECT_EQ(result.currentRow, drawn.Row("Total Expenses"));
}

// Dragging: which presses start a drag, where the image goes and where a drop lands.
TEST(SimplePageDragTest, CandidatesAndDrops) {
    auto root = StandardCafe();
    SimpleDrawn drawn;
    const auto position = Position(0, 0, 0);
    drawn.Paint(*root, Edition::Standard, position);
    const int coffee = drawn.Row("Coffee & drinks");
    const int food = drawn.Row("Food sales");
    const int catering = drawn.Row("Catering");
    const int step = drawn.RowAt(food).rect.top - drawn.RowAt(coffee).rect.top;
    auto drag = Simple::DragCandidate(drawn.page, drawn.HitDescription(coffee));
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->rows);
    EXPECT_THAT(drag->entries, ElementsAre(coffee, food, catering));
    EXPECT_EQ(drag->dragged, 0u);
    EXPECT_EQ(Simple::DragCaption(drawn.page, *drag), "Coffee & drinks");
    EXPECT_EQ(Simple::DragImageRect(drawn.page, *drag, 40, 7),
              drawn.RowAt(coffee).description.Offset(0, 7));
    // Not dragged: an amount cell, a row alone in its section, the interest of an investment,
    // the tax, bank, total and heading rows.
    EXPECT_FALSE(Simple::DragCandidate(drawn.page, drawn.HitMonth(coffee, 3)));
    for (const std::string caption :
         {"New espresso machine", "Interest Term deposit", "Advance Fit-out loan", "on Sales",
          "Opening Balance", "Total Income", "INCOME", "Term deposit", "   Interest"})
        EXPECT_FALSE(Simple::DragCandidate(drawn.page, drawn.HitDescription(drawn.Row(caption))))
            << caption;

    const auto drop = [&](int row, int dy) {
        const auto d = Simple::DragCandidate(drawn.page, drawn.HitDescription(row));
        return Simple::DropAt(drawn.page, *d, 0, dy, position);
    };
    // Moved less than past the entry before or its own top: nothing moves.
    for (const int dy : {0, step / 2, -step / 2, step - 1})
        EXPECT_FALSE(drop(food, dy)) << dy;
    // Down past the next row's top: behind it.
    auto d = drop(coffee, step + 1);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->source, EntityAddress(0, 0, 0, 0, Item::Income, 0));
    EXPECT_EQ(d->target, EntityAddress(0, 0, 0, 0, Item::Income, 1));
    EXPECT_EQ(d->newIndex, 1);
    d = drop(coffee, 10 * step);  // far below: behind the last
    ASSERT_TRUE(d);
    EXPECT_EQ(d->target.item, 2);
    EXPECT_EQ(d->newIndex, 2);
    // Up to the row before's top: in front of it (behind the one before that).
    d = drop(catering, -step);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->target.item, 0);
    EXPECT_EQ(d->newIndex, 1);
    d = drop(catering, -2 * step);  // no entry above: to the front
    ASSERT_TRUE(d);
    EXPECT_EQ(d->target.item, -1);
    EXPECT_EQ(d->newIndex, 0);

    // Two loans: their blocks move by their headings.
    root->AddItem("Van loan", Item::Loan);
    drawn.Paint(*root, Edition::Standard, position);
    const int van = drawn.Row("Van loan");
    drag = Simple::DragCandidate(drawn.page, drawn.HitDescription(van));
    ASSERT_TRUE(drag);
    EXPECT_THAT(drag->entries, ElementsAre(drawn.Row("Fit-out loan"), van));
    d = Simple::DropAt(
        drawn.page, *drag, 0,
        drawn.RowAt(drawn.Row("Fit-out loan")).rect.top - drawn.RowAt(van).rect.top - 5, position);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->source, EntityAddress(0, 0, 0, 0, Item::Loan, 1));
    EXPECT_EQ(d->target, EntityAddress(0, 0, 0, 0, Item::Loan, -1));
    EXPECT_EQ(d->newIndex, 0);
}

TEST(SimplePageDragTest, ScenarioAndCompanyTabs) {
    auto root = StandardCafe();
    root->AddScenario("Busy summer", 2, 0);
    SimpleDrawn drawn;
    const auto position = Position(0, 0, 0);
    drawn.Paint(*root, Edition::Standard, position);
    const auto tabRect = [&](const std::string& caption) {
        return drawn.page.Tabs().at(static_cast<size_t>(drawn.Tab(caption))).rect;
    };
    // The combined scenario and the consolidated company are selected, never dragged.
    EXPECT_FALSE(Simple::DragCandidate(drawn.page, drawn.HitTab(drawn.Tab("Consolidated"))));
    EXPECT_FALSE(Simple::DragCandidate(drawn.page, drawn.HitTab(drawn.Tab(YearNumber(*root, 0)))));
    const int busy = drawn.Tab("Busy summer (Wt = 2)");
    auto drag = Simple::DragCandidate(drawn.page, drawn.HitTab(busy));
    ASSERT_TRUE(drag);
    EXPECT_FALSE(drag->rows);
    EXPECT_EQ(drag->entries.size(), 4u);
    EXPECT_EQ(drag->dragged, 3u);
    const auto& image = tabRect("Busy summer (Wt = 2)");
    EXPECT_EQ(Simple::DragImageRect(drawn.page, *drag, -30, 9), image.Offset(-30, 0));
    // Left of "Base case" but right of the combined scenario's tab: to the front.
    auto d = Simple::DropAt(drawn.page, *drag, tabRect("Base case (Wt = 1)").left - image.left - 1,
                            0, position);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->source, EntityAddress(0, 2, kNo, kNo, kNo, kNo));
    EXPECT_EQ(d->target, EntityAddress(0, -1, kNo, kNo, kNo, kNo));
    EXPECT_EQ(d->newIndex, 0);
    // Left of everything: the front as well; just past "Base case": behind it.
    d = Simple::DropAt(drawn.page, *drag, -image.right, 0, position);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->target.scenario, -1);
    d = Simple::DropAt(drawn.page, *drag, tabRect("Base case (Wt = 1)").left - image.left + 1, 0,
                       position);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->target.scenario, 0);
    EXPECT_EQ(d->newIndex, 1);
    // Right of its own left edge, or past the one before only: nothing.
    EXPECT_FALSE(Simple::DropAt(drawn.page, *drag, 300, 0, position));
    EXPECT_FALSE(Simple::DropAt(
        drawn.page, *drag, tabRect("Slow winter (Wt = 1)").left - image.left + 1, 0, position));
    // A company moves within its scenario's strip.
    const int kiosk = drawn.Tab("Harbour Kiosk");
    drag = Simple::DragCandidate(drawn.page, drawn.HitTab(kiosk));
    ASSERT_TRUE(drag);
    d = Simple::DropAt(drawn.page, *drag,
                       tabRect("Quay Street Café").left - tabRect("Harbour Kiosk").left - 1, 0,
                       position);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->source, EntityAddress(0, 0, 1, kNo, kNo, kNo));
    EXPECT_EQ(d->target, EntityAddress(0, 0, -1, kNo, kNo, kNo));
    EXPECT_EQ(d->newIndex, 0);
    // The 5-pixel rule: across and down together, whatever the direction.
    EXPECT_FALSE(Simple::DragStarts(2, -2));
    EXPECT_TRUE(Simple::DragStarts(3, -2));
    EXPECT_TRUE(Simple::DragStarts(-5, 0));
    EXPECT_TRUE(Simple::DragStarts(4, -4));  // movements that cancel out still count
}

// The Advanced page places its title with the same rule.
TEST(PageHeaderTest, AdvancedTitleKeepsItsEndOnANarrowPage) {
    auto root = sample::Cafe(Edition::Advanced);
    for (const int width : {20000, 700}) {
        SCOPED_TRACE(width);
        RecordingDeviceContext dc;
        Display::AdvancedPage page;
        Persistence::DocumentFields fields;
        fields.lastModified = 1'734'000'000;
        page.RequestRebuild();
        page.Paint(dc, {*root, fields, Display::Rect{0, 0, width, 900}, 0, 0, 100, false,
                        Position(0, 0, 0), EntityAddress(), EntityAddress(), false, 0});
        const RecordingDeviceContext::TextRecord* title = nullptr;
        for (const auto& t : dc.Texts()) {
            if (t.colour == Display::Colours::kTitle && t.font.weight == 900) title = &t;
        }
        ASSERT_NE(title, nullptr);
        RecordingDeviceContext measure;
        measure.SelectFont(title->font);
        EXPECT_LE(measure.TextExtent(title->text).cx, title->cell.Width()) << title->text;
        const std::string path = "Budget > Base case > Quay Street Café > " + YearNumber(*root, 0);
        if (width == 700) {
            EXPECT_EQ(title->text.rfind("...", 0), 0u) << title->text;
            EXPECT_THAT(title->text, ::testing::EndsWith("Café > " + YearNumber(*root, 0)));
        } else {
            EXPECT_EQ(title->text, path);
        }
    }
}
