/*
 * Exercises the rules that turn clicks, keys, drops, panning and wheel turns into changes of what
 * the sheet shows, without a real window. A test builds its own sample forecast and, where it
 * needs elements on a page, paints it on a recording device. The helpers then walk the page's
 * sheet or frame tree to find a heading, line, note or tab, and the test hands that element or a
 * plain address to a Display function and compares the outcome. Element pointers belong to the
 * painted tree, so they serve only while that page is not built again. The parameterised tables
 * hold expected indexes that depend on the rows, companies and years of the sample.
 */
#include <gmock/gmock.h>

#include <functional>
#include <map>
#include <optional>
#include <set>

#include "PageFixture.h"
#include "SampleForecast.h"
#include "display/Interaction.h"
#include "document/Document.h"
#include "document/StructureEdits.h"

using namespace pagetest;
using Display::AxisScroll;
using Display::CLayout;
using Display::CLine;
using Display::CLineHeader;
using Display::CTab;
using Display::DragSource;
using Display::KeyOutcome;
using Display::LayoutTree;
using Display::PanCursor;
using Display::SheetKey;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

namespace {

using Action = KeyOutcome::Action;
constexpr auto kAdvanced = Database::Edition::Advanced;

// Hands over a forecast that the caller owns, so a test can hide rows, add graphs or close
// headings without touching another test's data.
std::unique_ptr<CPERT> Cafe() {
    return sample::Cafe(kAdvanced);
}

// Addresses a row of the first view, scenario and company. The tables below write types as plain
// numbers: RowAt(0, 2) is the third income, RowAt(2, 1) the second expense.
EntityAddress RowAt(int type, int item, int year = 0) {
    return EntityAddress(0, 0, 0, year, type, item);
}

// Addresses a tab by the levels given and leaves the deeper ones at kNo, so the deepest level set
// tells which strip is meant: Tab(0, 1) is a scenario tab, Tab(0, 0, 1) a company tab. Type and
// item stay kNo, which sets a tab apart from a row. A graph tab skips the year, as in Tab(0, 0, 0,
// kNo, 0).
EntityAddress Tab(int view, int scenario = kNo, int company = kNo, int year = kNo,
                  int graph = kNo) {
    return EntityAddress(view, scenario, company, year, kNo, kNo, graph);
}

// Every element of a tree in pre-order.
std::vector<CLayout*> Elements(const LayoutTree& tree) {
    // The pointers are borrowed: the tree keeps ownership, so they must not outlive it.
    std::vector<CLayout*> out;
    tree.ForEach([&](CLayout& e) { out.push_back(&e); });
    return out;
}

// The headings of the sheet that have an expand box, in pre-order.
std::vector<CLineHeader*> Headings(const Drawn& d) {
    std::vector<CLineHeader*> out;
    for (CLayout* e : Elements(d.page.SheetTree())) {
        auto* heading = dynamic_cast<CLineHeader*>(e);
        // Box states 0 to 3 belong to headings that can be opened or closed. A heading with
        // another state is left out, because the tests assert that the box of a listed heading
        // toggles.
        if (heading != nullptr && heading->GetBoxState() >= 0 && heading->GetBoxState() <= 3)
            out.push_back(heading);
    }
    return out;
}

// The name a heading shows (item headings show their item's).
std::string HeadingName(const CPERT& root, const CLineHeader& h) {
    // An empty caption marks a heading whose name comes from its item, looked up in the first year
    // of the first company. The result only labels failure messages, so "?" is enough when no item
    // is found.
    if (!h.Caption().empty()) return h.Caption();
    const auto* item = root.FindYear(0, 0, 0, 0)->FindItem(h.Address().type, h.Address().item);
    return item != nullptr ? item->GetName() : "?";
}

// Gives the first match in pre-order, or null when no line has the caption, so callers assert the
// result before using it.
const CLine* LineCaptioned(const Drawn& d, const std::string& caption) {
    for (CLayout* e : Elements(d.page.SheetTree())) {
        if (auto* line = dynamic_cast<CLine*>(e); line != nullptr && line->Caption() == caption)
            return line;
    }
    return nullptr;
}

const CLayout* NoteRow(const Drawn& d) {
    for (CLayout* e : Elements(d.page.SheetTree())) {
        if (dynamic_cast<Display::CNoteBox*>(e) != nullptr) return e;
    }
    return nullptr;
}

// Level and address must both match. Null means that the page shows no such tab.
const CTab* TabOf(const Drawn& d, int level, const EntityAddress& address) {
    for (CLayout* e : Elements(d.page.FrameTree())) {
        if (auto* tab = dynamic_cast<CTab*>(e);
            tab != nullptr && tab->Level() == level && tab->Address() == address)
            return tab;
    }
    return nullptr;
}

}  // namespace

// ---- collapse and expand ----

// Opening and closing headings on the drawn page (the click's way: the box's stored state and
// the rows below it, without a rebuild) shows the same rows as a page built afresh from the
// stored states, in every order and nesting, and never changes a total.
TEST(CollapseTest, ClickedHeadingsShowWhatARebuildShows) {
    auto root = Cafe();
    Drawn clicked;
    clicked.Paint(*root);
    const std::string netCash = clicked.Cell("NET CASH MOVEMENT", "Total", "Expected");
    const std::string totalIncome = clicked.Cell("Total Income", "Total", "Expected");
    // Without this check a missing row could be compared with a missing row after each click, and
    // the total would seem unchanged.
    ASSERT_NE(netCash, "<no row>");
    // Repaint keeps the elements of the clicked page, while the second page is painted from the
    // same forecast and so has only the stored box states to go by. Equal captions therefore prove
    // that both ways agree. A failing ASSERT in here leaves just the lambda, not the test, so the
    // loops below carry on with the next heading.
    const auto toggle = [&](CLineHeader* heading) {
        const std::string name = HeadingName(*root, *heading);
        ASSERT_TRUE(heading->Box().Toggle());
        const int state = heading->GetBoxState();
        // The box and the rows are changed separately: Toggle alters the stored state, this call
        // the collapsed flags of the elements. Force stays false so that the closing total
        // remains; otherwise the Total Income cell could not be read once INCOME is closed.
        Display::SetSubtreeCollapsed(clicked.page.SheetTree().Find(heading),
                                     Display::IsCollapsedBox(state), false);
        clicked.Repaint(*root);
        Drawn rebuilt;
        rebuilt.Paint(*root);
        EXPECT_EQ(clicked.RowCaptions(), rebuilt.RowCaptions()) << name << " to state " << state;
        EXPECT_EQ(clicked.Cell("NET CASH MOVEMENT", "Total", "Expected"), netCash) << name;
        EXPECT_EQ(clicked.Cell("Total Income", "Total", "Expected"), totalIncome) << name;
    };
    // Deepest first (an investment, then INVESTMENTS over it), then opened from the top, so that
    // a section opens over a group that stays closed.
    std::vector<CLineHeader*> headings = Headings(clicked);
    // The list is taken once and used in both passes. That works because the clicked page is only
    // repainted from here on, which keeps its elements alive.
    ASSERT_GE(headings.size(), 10u);
    int closed = 0;
    // Reverse pre-order reaches a nested heading before the one above it, while it is still
    // visible. In the other direction the outer heading would hide the inner ones and they would
    // never be closed.
    for (auto it = headings.rbegin(); it != headings.rend(); ++it) {
        if (!(*it)->IsVisible()) continue;
        toggle(*it);
        ++closed;
    }
    EXPECT_GE(closed, 10);
    int opened = 0;
    // Pre-order opens an outer heading first, which makes the closed ones inside it visible by the
    // time the loop gets to them. So each heading closed above is found again, as the count below
    // demands.
    for (CLineHeader* heading : headings) {
        if (!heading->IsVisible() || !Display::IsCollapsedBox(heading->GetBoxState())) continue;
        toggle(heading);
        ++opened;
    }
    EXPECT_GE(opened, closed);
    // Everything open again: the page of the start.
    Drawn fresh;
    // Painted from a new sample rather than from root, since root carries the box states left by
    // the clicks and would repeat the comparison made after each of them.
    fresh.Paint(*Cafe());
    EXPECT_EQ(clicked.RowCaptions(), fresh.RowCaptions());
}

TEST(CollapseTest, CollapsingIncomeKeepsTotalIncomeAndTheDerivedLines) {
    auto root = Cafe();
    Drawn d;
    d.Paint(*root);
    const std::string gross = d.Cell("GROSS SURPLUS", "Apr 24", "Expected");
    const std::string total = d.Cell("Total Income", "Total", "Actual");
    // The front of the pre-order list is taken as the first section. The caption check stops the
    // test if another heading comes first.
    CLineHeader* income = Headings(d).front();
    ASSERT_EQ(income->Caption(), "INCOME");
    ASSERT_TRUE(income->Box().Toggle());
    Display::SetSubtreeCollapsed(d.page.SheetTree().Find(income), true, false);
    d.Repaint(*root);
    const auto rows = d.RowCaptions();
    EXPECT_THAT(rows, Contains("INCOME"));
    EXPECT_THAT(rows, Contains("Total Income"));
    EXPECT_THAT(rows, Not(Contains("Coffee & drinks")));
    EXPECT_THAT(rows, Not(Contains("Catering")));
    // Closing a heading is a matter of display only: the derived line and the closing total show
    // the amounts read before the click.
    EXPECT_EQ(d.Cell("GROSS SURPLUS", "Apr 24", "Expected"), gross);
    EXPECT_EQ(d.Cell("Total Income", "Total", "Actual"), total);
    // With force even the closing total goes.
    Display::SetSubtreeCollapsed(d.page.SheetTree().Find(income), true, true);
    d.Repaint(*root);
    EXPECT_THAT(d.RowCaptions(), Not(Contains("Total Income")));
}

TEST(CollapseTest, AHeadingWithoutChildrenTakesTheThreeElementsAfterIt) {
    LayoutTree tree;
    // Appended without a parent, the heading and the four elements become siblings, so the heading
    // has no subtree of its own. The fourth element is there to show where the reach ends.
    LayoutTree::Node* heading = tree.Append(std::make_unique<CLayout>());
    std::vector<CLayout*> after;
    for (int i = 0; i < 4; ++i)
        after.push_back(tree.Append(std::make_unique<CLayout>())->element.get());
    Display::SetSubtreeCollapsed(heading, true, false);
    EXPECT_THAT((std::vector<bool>{after[0]->IsCollapsed(), after[1]->IsCollapsed(),
                                   after[2]->IsCollapsed(), after[3]->IsCollapsed()}),
                ElementsAre(true, true, true, false));
    // Opening has to reach the same three elements as closing, or some would stay collapsed for
    // good.
    Display::SetSubtreeCollapsed(heading, false, false);
    EXPECT_FALSE(after[0]->IsCollapsed() || after[1]->IsCollapsed() || after[2]->IsCollapsed());
}

// ---- the key walk ----

struct StepCase {
    // Becomes the last part of the test's name, so it must be unique within the table and made of
    // letters, digits and underscores.
    const char* name;
    EntityAddress from;
    int direction;
    // Pairs of type and item, hidden in the forecast before the walk starts.
    std::vector<std::pair<int, int>> hidden;  // rows hidden first
    // Empty when no visible row is left in that direction; the walk does not wrap round.
    std::optional<EntityAddress> to;
};

class StepRowTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepRowTest, WalksTheRowsThatAreNotHiddenInTypeOrder) {
    const StepCase& c = GetParam();
    auto root = Cafe();
    for (const auto& [type, item] : c.hidden)
        Year(*root).GetItem(type, item).SetHidden(true);
    EXPECT_EQ(Display::StepRow(*root, c.from, c.direction), c.to);
}

// The expected rows follow from the sample: three incomes, two direct costs and five expenses.
// From the last income (0, 2) down, the next row is (1, 0); with that hidden it is (1, 1), and
// with both direct costs hidden the walk passes the whole type and lands on (2, 0). Hidden rows
// count per year: the last case hides (1, 0) in the first year and still finds it in the second.
INSTANTIATE_TEST_SUITE_P(
    Cafe, StepRowTest,
    ::testing::Values(
        StepCase{"LastIncomeToFirstDirectCost", RowAt(0, 2), 1, {}, RowAt(1, 0)},
        StepCase{"OverAHiddenDirectCost", RowAt(0, 2), 1, {{1, 0}}, RowAt(1, 1)},
        StepCase{"OverATypeWhoseRowsAreHidden", RowAt(0, 2), 1, {{1, 0}, {1, 1}}, RowAt(2, 0)},
        StepCase{"FirstDirectCostUpToLastIncome", RowAt(1, 0), -1, {}, RowAt(0, 2)},
        StepCase{"UpOverAHiddenIncome", RowAt(1, 0), -1, {{0, 2}}, RowAt(0, 1)},
        StepCase{"OtherIncomeUpToTheLastExpense", RowAt(3, 0), -1, {}, RowAt(2, 4)},
        StepCase{"CapitalPaymentOnToTheTax", RowAt(6, 0), 1, {}, RowAt(7, 0)},
        StepCase{"InvestmentOnToTheLoan", RowAt(9, 0), 1, {}, RowAt(10, 0)},
        StepCase{"NothingBeforeTheFirstIncome", RowAt(0, 0), -1, {}, std::nullopt},
        StepCase{"NothingBeforeAHiddenFirstIncome", RowAt(0, 1), -1, {{0, 0}}, std::nullopt},
        StepCase{"NothingAfterTheLastLoan", RowAt(10, 0), 1, {}, std::nullopt},
        StepCase{"AnotherYearWalksItsOwnRows", RowAt(0, 2, 1), 1, {{1, 0}}, RowAt(1, 0, 1)}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KeyTest, TabsStepAlongTheDeepestSelectedLevelSkippingHiddenOnes) {
    auto root = Cafe();
    // Two graphs give the strip the indexes 0 and 1 after the years, so both a step between graphs
    // and the end of the strip can be tested.
    root->AddGraph("Cash", -1);
    root->AddGraph("Sales", -1);
    const auto step = [&](const EntityAddress& from, int direction) {
        return Display::StepTab(*root, from, direction);
    };
    // Companies run from the consolidated one.
    EXPECT_EQ(step(Tab(0, 0, 0), -1), Tab(0, 0, -1));
    EXPECT_EQ(step(Tab(0, 0, 0), 1), Tab(0, 0, 1));
    EXPECT_EQ(step(Tab(0, 0, 1), 1), std::nullopt);
    EXPECT_EQ(step(Tab(0, 1), -1), Tab(0, 0));
    // The year strip runs on into the graphs and back.
    EXPECT_EQ(step(Tab(0, 0, 0, 1), 1), Tab(0, 0, 0, kNo, 0));
    // Back from the first graph the walk enters the years at their last one, index 1, not at the
    // first.
    EXPECT_EQ(step(Tab(0, 0, 0, kNo, 0), -1), Tab(0, 0, 0, 1));
    EXPECT_EQ(step(Tab(0, 0, 0, kNo, 0), 1), Tab(0, 0, 0, kNo, 1));
    EXPECT_EQ(step(Tab(0, 0, 0, kNo, 1), 1), std::nullopt);
    EXPECT_EQ(step(Tab(0, 0, 0, 0), -1), std::nullopt);
    // Hidden entities are stepped over.
    root->SetCompanyHidden(-1, true);
    EXPECT_EQ(step(Tab(0, 0, 0), -1), std::nullopt);
    // The hidden flags add up from here. With year 1 hidden, year 0 and graph 0 become neighbours
    // in both directions; once graph 0 is hidden as well, the step from year 0 goes straight to
    // graph 1.
    root->GetCompany(0, 0, 0).GetYear(1).SetHidden(true);
    EXPECT_EQ(step(Tab(0, 0, 0, kNo, 0), -1), Tab(0, 0, 0, 0));
    EXPECT_EQ(step(Tab(0, 0, 0, 0), 1), Tab(0, 0, 0, kNo, 0));
    // A graph's hidden flag is kept in the settings of a year, here the first, although the
    // graph's tab address names no year.
    root->GetCompany(0, 0, 0).GetYear(0).graphs.At(0).SetHidden(true);
    EXPECT_EQ(step(Tab(0, 0, 0, 0), 1), Tab(0, 0, 0, kNo, 1));
    // Views step up and down.
    EXPECT_EQ(Display::StepView(*root, Tab(0), 1), Tab(1));
    EXPECT_EQ(Display::StepView(*root, Tab(0), -1), std::nullopt);
}

struct KeyCase {
    const char* name;
    EntityAddress selection;
    SheetKey key;
    bool shift;
    Action action;
    // Signed pixels: negative scrolls up or left, and 0 goes with actions that do not scroll.
    int scroll;
    // The new selection for Action::Select; other actions leave it naming nothing.
    EntityAddress select;
};

class KeyTableTest : public ::testing::TestWithParam<KeyCase> {};

// The key table over a 800 x 600 visible sheet at the first page of the café.
TEST_P(KeyTableTest, ActsByWhatIsSelected) {
    const KeyCase& c = GetParam();
    auto root = Cafe();
    const KeyOutcome out =
        Display::SheetKeyOutcome(*root, Position(), c.selection, c.key, c.shift, 800, 600);
    EXPECT_EQ(out.action, c.action);
    EXPECT_EQ(out.scroll, c.scroll);
    EXPECT_EQ(out.select, c.select);
    // Only a newly selected row asks to be scrolled into sight. A newly selected tab does not, and
    // neither does an outcome that selects nothing.
    EXPECT_EQ(out.bringIntoSight, c.action == Action::Select && c.select.type != kNo);
}

// The empty selection, used both as a starting point and as the expected address of outcomes that
// select nothing.
const EntityAddress kNothing;

// A page key scrolls by the visible height of 600, an arrow by 40 across or 30 down. An arrow
// moves the selection only along the direction its strip runs: views go up and down, companies and
// scenarios left and right, and the other arrows scroll. Shift makes Up and Down scroll even with
// a row selected. At the end of a walk the outcome is None, not a scroll. Tab treats any row as
// the last stop, so RowAt(2, 3) leads to the view tab just as RowAt(0, 0) would.
INSTANTIATE_TEST_SUITE_P(
    Cafe, KeyTableTest,
    ::testing::Values(KeyCase{"EscapeClears", RowAt(0, 1), SheetKey::Escape, false,
                              Action::ClearSelection, 0, kNothing},
                      KeyCase{"PageDown", RowAt(0, 1), SheetKey::PageDown, false,
                              Action::ScrollVertical, 600, kNothing},
                      KeyCase{"PageUp", Tab(0, 0), SheetKey::PageUp, false, Action::ScrollVertical,
                              -600, kNothing},
                      KeyCase{"RowLeftScrolls", RowAt(0, 1), SheetKey::Left, false,
                              Action::ScrollHorizontal, -40, kNothing},
                      KeyCase{"RowRightScrolls", RowAt(0, 1), SheetKey::Right, false,
                              Action::ScrollHorizontal, 40, kNothing},
                      KeyCase{"RowDownSelects", RowAt(0, 1), SheetKey::Down, false, Action::Select,
                              0, RowAt(0, 2)},
                      KeyCase{"ShiftUpScrollsWithARowSelected", RowAt(0, 1), SheetKey::Up, true,
                              Action::ScrollVertical, -30, kNothing},
                      KeyCase{"ShiftDownScrolls", RowAt(0, 1), SheetKey::Down, true,
                              Action::ScrollVertical, 30, kNothing},
                      KeyCase{"LastLoanDownStays", RowAt(10, 0), SheetKey::Down, false,
                              Action::None, 0, kNothing},
                      KeyCase{"NothingUpScrolls", kNothing, SheetKey::Up, false,
                              Action::ScrollVertical, -30, kNothing},
                      KeyCase{"NothingLeftScrolls", kNothing, SheetKey::Left, false,
                              Action::ScrollHorizontal, -40, kNothing},
                      KeyCase{"ViewTabDownSelectsTheNextView", Tab(0), SheetKey::Down, false,
                              Action::Select, 0, Tab(1)},
                      KeyCase{"ViewTabUpAtTheFirst", Tab(0), SheetKey::Up, false, Action::None, 0,
                              kNothing},
                      KeyCase{"ViewTabRightScrolls", Tab(0), SheetKey::Right, false,
                              Action::ScrollHorizontal, 40, kNothing},
                      KeyCase{"CompanyTabLeftSelects", Tab(0, 0, 0), SheetKey::Left, false,
                              Action::Select, 0, Tab(0, 0, -1)},
                      KeyCase{"ScenarioTabRightSelects", Tab(0, 0), SheetKey::Right, false,
                              Action::Select, 0, Tab(0, 1)},
                      KeyCase{"YearTabDownScrolls", Tab(0, 0, 0, 0), SheetKey::Down, false,
                              Action::ScrollVertical, 30, kNothing},
                      KeyCase{"TabFromNothingToTheViewTab", kNothing, SheetKey::Tab, false,
                              Action::Select, 0, Tab(0)},
                      KeyCase{"TabFromTheYearToTheFirstRow", Tab(0, 0, 0, 0), SheetKey::Tab, false,
                              Action::Select, 0, RowAt(0, 0)},
                      KeyCase{"TabFromARowStartsAgain", RowAt(2, 3), SheetKey::Tab, false,
                              Action::Select, 0, Tab(0)},
                      KeyCase{"BackTabFromTheViewToTheRows", Tab(0), SheetKey::BackTab, false,
                              Action::Select, 0, RowAt(0, 0)},
                      KeyCase{"BackTabFromACompany", Tab(0, 0, 0), SheetKey::BackTab, false,
                              Action::Select, 0, Tab(0, 0)}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(KeyTest, FocusStopsLeaveOutAbsentStrips) {
    auto root = Cafe();
    // The stops run from the outermost strip inwards and end with the first visible row.
    EXPECT_THAT(Display::FocusStops(*root, Position()),
                ElementsAre(Tab(0), Tab(0, 0), Tab(0, 0, 0), Tab(0, 0, 0, 0), RowAt(0, 0)));
    // Every view hidden: no view strip. The first income hidden: the rows start at the second.
    root->SetViewHidden(0, true);
    root->SetViewHidden(1, true);
    Year(*root).GetItem(Item::Income, 0).SetHidden(true);
    EXPECT_THAT(Display::FocusStops(*root, Position()),
                ElementsAre(Tab(0, 0), Tab(0, 0, 0), Tab(0, 0, 0, 0), RowAt(0, 1)));
    // The stops form a ring. From no selection Tab takes the first one, from the last it returns
    // to the first, and BackTab from the first goes to the last.
    EXPECT_EQ(Display::NextFocusStop(*root, Position(), kNothing, false), Tab(0, 0));
    EXPECT_EQ(Display::NextFocusStop(*root, Position(), RowAt(0, 1), false), Tab(0, 0));
    EXPECT_EQ(Display::NextFocusStop(*root, Position(), Tab(0, 0), true), RowAt(0, 1));
    // A graph page: its tab is the last stop.
    root->AddGraph("Cash", -1);
    // The position has a graph in place of a year, so neither a year tab nor a row is among its
    // stops.
    const EntityAddress graphPage = Tab(0, 0, 0, kNo, 0);
    EXPECT_THAT(Display::FocusStops(*root, graphPage),
                ElementsAre(Tab(0, 0), Tab(0, 0, 0), graphPage));
}

// ---- drop targets ----

struct DropCase {
    const char* name;
    DragSource source;
    // The element under the drop: a line's caption, "note", a tab of (level, address), or
    // nothing.
    std::string line;
    // The level of the tab under the drop, or -1 for no tab. It is looked at only when line is
    // empty.
    int tabLevel;
    EntityAddress tab;
    // Whether the drop lies below or to the right of the dragged entity. The table states it
    // outright, as the rules receive it as an argument and it decides the end when no usable
    // element is under the drop.
    bool beyond;
    std::optional<int> landing;  // the dragged entity's index after the move; none: no move
};

class DropTest : public ::testing::TestWithParam<DropCase> {};

// The name of the entity a drag source names.
std::string NameOf(const CPERT& root, const DragSource& s, int index) {
    // The index is passed apart from the address so that the same source can be named before the
    // move and at its new place afterwards. Graphs are read through year 0 because their address
    // has no year. The default branch reads item rows and needs year, type and a valid index.
    const EntityAddress& a = s.address;
    switch (s.level) {
        case 0:
            return root.GetView(index).GetName();
        case 1:
            return root.GetScenario(a.view, index).GetName();
        case 2:
            return root.GetCompany(a.view, a.scenario, index).GetName();
        case 4:
            return root.GetCompany(a.view, a.scenario, a.company)
                .GetYear(0)
                .GetGraph(index)
                .GetName();
        default:
            return root.GetCompany(a.view, a.scenario, a.company)
                .GetYear(a.year)
                .GetItem(a.type, index)
                .GetName();
    }
}

// The target the rules give, run through the document's move, puts the dragged entity where the
// rules say it lands (in every copy of the forecast).
TEST_P(DropTest, TheDraggedEntityLandsInThePlaceOfTheTarget) {
    const DropCase& c = GetParam();
    auto root = Cafe();
    root->AddGraph("Cash", -1);
    root->AddGraph("Sales", -1);
    root->AddGraph("Costs", -1);
    Drawn d;
    d.Paint(*root);
    const CLayout* under = nullptr;
    if (c.line == "note") {
        under = NoteRow(d);
        ASSERT_NE(under, nullptr);
    } else if (!c.line.empty()) {
        under = LineCaptioned(d, c.line);
        ASSERT_NE(under, nullptr) << c.line;
    } else if (c.tabLevel >= 0) {
        under = TabOf(d, c.tabLevel, c.tab);
        ASSERT_NE(under, nullptr);
    }
    // A row image takes its index from the item, other sources from the address at their own
    // level. The consolidated company yields -1, and then no name is looked up.
    const int from = c.source.level == Display::kRowImageLevel
                         ? c.source.address.item
                         : c.source.address.At(static_cast<Database::Level>(c.source.level));
    const std::string name = from >= 0 ? NameOf(*root, c.source, from) : std::string();
    // The target is worked out while the page and the forecast it was painted from still exist.
    // The forecast is handed to the document afterwards, so root must not be used beyond that
    // point.
    const auto move = Display::DropTarget(*root, c.source, under, EntityAddress(), c.beyond);
    ASSERT_EQ(move.has_value(), c.landing.has_value());
    if (!move) return;
    EXPECT_EQ(move->newIndex, *c.landing);
    Doc::Document document(kAdvanced, {});
    document.Replace(std::move(root));
    const Doc::EditResult result = document.Apply(Doc::MoveEntity(c.source.address, move->target));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(result.changed);
    // The index alone would not prove the move: the entity now found at the landing index must
    // carry the name read before it.
    EXPECT_EQ(NameOf(document.Root(), c.source, *c.landing), name);
}

// The second member is the level that NameOf switches on: 5 reaches its default branch, the item
// rows, and 2 is a company.
const DragSource kCoffee{RowAt(0, 0), 5};
const DragSource kFood{RowAt(0, 1), 5};
const DragSource kCatering{RowAt(0, 2), 5};
const DragSource kRent{RowAt(2, 1), 5};
const DragSource kWages{RowAt(2, 0), 5};
const DragSource kQuay{Tab(0, 0, 0), 2};
const DragSource kKiosk{Tab(0, 0, 1), 2};
const DragSource kConsolidated{Tab(0, 0, -1), 2};

// An entity takes the index of its target: Coffee & drinks (0) dropped on Catering (2) lands at 2.
// A row never leaves its type, so a drop on another type, a note or nothing goes to the end of its
// own type on that side: Food sales dropped below lands at 2, Rent dropped above at 0. Wages is
// already first, so that drop gives no move. The combined scenario and the consolidated company
// cannot be displaced; a drop on them lands at 0.
INSTANTIATE_TEST_SUITE_P(
    Cafe, DropTest,
    ::testing::Values(
        DropCase{"RowDownOntoARow", kCoffee, "Catering", -1, {}, true, 2},
        DropCase{"RowDownOneRow", kCoffee, "Food sales", -1, {}, true, 1},
        DropCase{"RowUpOneRow", kFood, "Coffee & drinks", -1, {}, false, 0},
        DropCase{"RowUpOntoTheFirst", kCatering, "Coffee & drinks", -1, {}, false, 0},
        DropCase{"RowOntoItself", kFood, "Food sales", -1, {}, true, std::nullopt},
        DropCase{"RowOntoATypeBelow", kFood, "Coffee beans", -1, {}, true, 2},
        DropCase{"RowOntoATypeAbove", kRent, "Coffee beans", -1, {}, false, 0},
        DropCase{"FirstRowOntoATypeAbove", kWages, "Coffee beans", -1, {}, false, std::nullopt},
        DropCase{"RowOntoNothingBelow", kCoffee, "", -1, {}, true, 2},
        DropCase{"FirstRowOntoNothingAbove", kCoffee, "", -1, {}, false, std::nullopt},
        DropCase{"RowOntoANote", kCoffee, "note", -1, {}, true, 2},
        DropCase{"CompanyRightOntoACompany", kQuay, "", 2, Tab(0, 0, 1), true, 1},
        DropCase{"CompanyLeftOntoACompany", kKiosk, "", 2, Tab(0, 0, 0), false, 0},
        DropCase{"CompanyOntoTheConsolidatedOne", kKiosk, "", 2, Tab(0, 0, -1), false, 0},
        DropCase{"CompanyOutsideTheStripBeyond", kQuay, "", -1, {}, true, 1},
        DropCase{"CompanyOutsideTheStripBefore", kKiosk, "", -1, {}, false, 0},
        DropCase{"CompanyOntoAScenarioTab", kQuay, "", 1, Tab(0, 1), true, 1},
        DropCase{"TheConsolidatedCompanyNeverMoves", kConsolidated, "", 2, Tab(0, 0, 1), true,
                 std::nullopt},
        DropCase{"ScenarioOntoTheCombinedOne", DragSource{Tab(0, 1), 1}, "", 1, Tab(0, -1), false,
                 0},
        DropCase{"ViewDownOntoAView", DragSource{Tab(0), 0}, "", 0, Tab(1), true, 1},
        DropCase{"GraphRightOntoAGraph", DragSource{Tab(0, 0, 0, kNo, 0), 4}, "", 4,
                 Tab(0, 0, 0, kNo, 2), true, 2},
        DropCase{"GraphLeftOntoAGraph", DragSource{Tab(0, 0, 0, kNo, 2), 4}, "", 4,
                 Tab(0, 0, 0, kNo, 1), false, 1},
        DropCase{"GraphOntoAYearTab", DragSource{Tab(0, 0, 0, kNo, 1), 4}, "", 3, Tab(0, 0, 0, 0),
                 false, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// ---- panning and the wheel ----

TEST(PanTest, StepsIgnoreSmallOffsetsAndMoveFourPixelsTowardsNone) {
    // An offset of 5 still gives no step, while 6 gives 6 - 4 = 2. The sign is kept: -100 becomes
    // -96.
    const std::vector<std::pair<int, int>> cases = {{0, 0},   {5, 0},   {-5, 0},    {6, 2},
                                                    {-6, -2}, {20, 16}, {-100, -96}};
    for (const auto& [offset, step] : cases)
        EXPECT_EQ(Display::PanStep(offset), step) << offset;
}

TEST(PanTest, NineCursorsByDirection) {
    EXPECT_EQ(Display::PanCursorFor(-3, -3), PanCursor::UpLeft);
    EXPECT_EQ(Display::PanCursorFor(0, -3), PanCursor::Up);
    EXPECT_EQ(Display::PanCursorFor(3, -3), PanCursor::UpRight);
    EXPECT_EQ(Display::PanCursorFor(3, 0), PanCursor::Right);
    EXPECT_EQ(Display::PanCursorFor(0, 0), PanCursor::Neutral);
    EXPECT_EQ(Display::PanCursorFor(-3, 0), PanCursor::Left);
    EXPECT_EQ(Display::PanCursorFor(-3, 3), PanCursor::DownLeft);
    EXPECT_EQ(Display::PanCursorFor(0, 3), PanCursor::Down);
    EXPECT_EQ(Display::PanCursorFor(3, 3), PanCursor::DownRight);
    // With nine cursors numbered from 0, the last one has to be 8.
    EXPECT_EQ(static_cast<int>(PanCursor::DownRight), 8);
}

TEST(PanTest, AnAxisStaysWithinItsRangeAndKeepsItsEnd) {
    using Keep = AxisScroll::Keep;
    const auto pan = [](int position, int maximum, int step) {
        const AxisScroll a = Display::PanAxis(position, maximum, step);
        return std::make_pair(a.position, a.keep);
    };
    // A step that stays inside the range leaves the keep-at-end state alone. 490 + 16 = 506 is cut
    // to 500 and sets it; 10 - 16 = -6 is cut to 0 and clears it. Neither a step of 0 at the end
    // nor an axis without a range changes anything.
    EXPECT_EQ(pan(100, 500, 16), std::make_pair(116, Keep::Unchanged));
    EXPECT_EQ(pan(490, 500, 16), std::make_pair(500, Keep::Set));
    EXPECT_EQ(pan(500, 500, 0), std::make_pair(500, Keep::Unchanged));
    EXPECT_EQ(pan(10, 500, -16), std::make_pair(0, Keep::Clear));
    EXPECT_EQ(pan(0, 0, 16), std::make_pair(0, Keep::Unchanged));
}

TEST(WheelTest, ScrollsByLinesWithinTheRangeAndStepsTheZoom) {
    // Three lines of 20 pixels a notch.
    EXPECT_EQ(Display::WheelScroll(100, 500, 120, 3, 20), 40);
    // A notch is 120 and a positive delta scrolls up: 100 - 60 = 40 for one notch, 100 + 2 * 60 =
    // 220 for two notches down. Results are cut to the range, so 30 - 60 gives 0 and 480 + 60
    // gives 500.
    EXPECT_EQ(Display::WheelScroll(100, 500, -240, 3, 20), 220);
    EXPECT_EQ(Display::WheelScroll(30, 500, 120, 3, 20), 0);
    EXPECT_EQ(Display::WheelScroll(0, 500, 120, 3, 20), 0);
    EXPECT_EQ(Display::WheelScroll(480, 500, -120, 3, 20), 500);
    EXPECT_EQ(Display::WheelScroll(500, 500, -120, 3, 20), 500);
    EXPECT_EQ(Display::WheelScroll(100, 500, 60, 3, 20), 100);  // less than a notch
    EXPECT_EQ(Display::ZoomStep(120), 1);
    EXPECT_EQ(Display::ZoomStep(-120), -1);
    EXPECT_EQ(Display::ZoomStep(0), 0);
}

// ---- the page under the column headings ----

// A page scrolled part of a row shows its rows from whole rows below the column headings:
// nothing of a row is drawn under the headings' rule.
TEST(ScrolledPageTest, RowsStartWholeBelowTheColumnHeadings) {
    auto root = Cafe();
    // The page is painted directly here, so the totals have to be worked out first.
    root->Calculate();
    RecordingDeviceContext dc;
    Display::AdvancedPage page;
    Persistence::DocumentFields fields;
    for (const int scroll : {0, 7, 23, 200}) {
        dc.Clear();
        const Display::AdvancedPage::Input input{*root,
                                                 fields,
                                                 Display::Rect{0, 0, 3000, 700},
                                                 0,
                                                 scroll,
                                                 100,
                                                 false,
                                                 Position(),
                                                 EntityAddress(),
                                                 EntityAddress(),
                                                 false,
                                                 0};
        page.Paint(dc, input);
        const auto& g = page.Geometry();
        // The scroll position is rounded up to whole rows. If rows were 20 pixels high, 7 would
        // become 20 and 23 would become 40, while 200 would stay. The two checks below keep the
        // rounding under one row.
        EXPECT_EQ(g.scrollY % g.rowHeight, 0) << scroll;
        EXPECT_GE(g.scrollY, scroll);
        EXPECT_LT(g.scrollY - scroll, g.rowHeight);
        int rows = 0;
        for (const auto& t : dc.Texts()) {
            // Texts wholly above or below the row area, such as column headings, are passed over.
            // Anything that overlaps the area must begin inside it.
            if (t.cell.bottom <= g.rowArea.top || t.cell.top >= g.rowArea.bottom) continue;
            EXPECT_GE(t.cell.top, g.rowArea.top) << scroll << " " << t.text;
            ++rows;
        }
        // Counts texts, not rows, and makes sure the loop above did not pass merely because it
        // skipped everything.
        EXPECT_GT(rows, 20);
        // The cell backgrounds too (the page's and the frames' fills span more than a row).
        for (const auto& f : dc.Fills()) {
            if (f.rect.bottom <= g.rowArea.top || f.rect.top >= g.rowArea.bottom ||
                f.rect.Height() > 2 * g.rowHeight)
                continue;
            EXPECT_GE(f.rect.top, g.rowArea.top) << scroll;
        }
    }
}

// Item rows write every amount in black, their variance percentages too; only totals colour a
// bad variance red.
TEST(ScrolledPageTest, OnlyTotalsColourABadVariancePercentage) {
    auto root = Cafe();
    Drawn d;
    d.Paint(*root);
    const auto* heading = d.Find("Percentage");
    ASSERT_NE(heading, nullptr);
    const RecordingDeviceContext::TextRecord* variance = nullptr;
    // Other column groups may have a Variance heading too, so only one whose cell lies within the
    // span of the Percentage heading is accepted. Its cell then marks the column to examine.
    for (const auto& t : d.dc.Texts()) {
        if (t.text == "Variance" && t.cell.left >= heading->cell.left &&
            t.cell.right <= heading->cell.right)
            variance = &t;
    }
    ASSERT_NE(variance, nullptr);
    // The captions of the rows by their top.
    std::map<int, std::string> captions;
    // The recorded texts do not say which row they belong to. Cells of one row share their top, so
    // the caption found at the description column's left edge is stored by that top and looked up
    // for each percentage.
    const auto& g = d.page.Geometry();
    for (const auto& t : d.dc.Texts()) {
        if (t.align == Display::Align::Left && t.cell.left == g.descriptionLeft &&
            t.cell.top >= g.rowArea.top)
            captions[t.cell.top] = t.text;
    }
    // Lines and totals by caption.
    std::set<std::string> lines;
    // Only visible elements are gathered, as the others leave no text to match.
    std::set<std::string> totals;
    for (CLayout* e : Elements(d.page.SheetTree())) {
        if (auto* line = dynamic_cast<CLine*>(e); line != nullptr && line->IsVisible())
            lines.insert(line->Caption());
        if (auto* total = dynamic_cast<Display::CTotal*>(e); total != nullptr && total->IsVisible())
            totals.insert(total->Caption());
    }
    int lineCells = 0;
    int redTotals = 0;
    for (const auto& t : d.dc.Texts()) {
        if (t.align != Display::Align::Right || t.cell.left < variance->cell.left ||
            t.cell.right > variance->cell.right || t.cell.top < g.rowArea.top)
            continue;
        // A top without a caption yields an empty string, which is expected in neither set, so the
        // check for totals below reports it.
        const std::string& row = captions[t.cell.top];
        if (lines.count(row) != 0) {
            ++lineCells;
            EXPECT_EQ(t.colour, Display::Colours::kBlack) << row << " " << t.text;
        } else {
            ASSERT_EQ(totals.count(row), 1u) << row;
            if (t.colour == Display::Colours::kRed) ++redTotals;
        }
    }
    // Every item row of the types 0 to 6 has a percentage.
    EXPECT_GE(lineCells, 14);
    // At least one total must be red; otherwise a sample without a bad variance would let the test
    // pass without showing any difference between lines and totals.
    EXPECT_GT(redTotals, 0);
}

// ---- hit-testing ----

// The sheet's frame lies under the rows: a point on a row finds the row, a point of the frame
// beside the rows finds the frame, and tabs and headings' boxes are found over their frames.
TEST(HitTest, RowsAreFoundOverTheSheetsFrame) {
    auto root = Cafe();
    Drawn d;
    d.Paint(*root);
    const auto centre = [](const Display::Rect& r) {
        return std::make_pair((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    const CLine* food = LineCaptioned(d, "Food sales");
    ASSERT_NE(food, nullptr);
    // The description, two amount cells and a tax cell all lead to the same line, so a row is
    // found across its parts and not just at its caption.
    for (const Display::Rect& r :
         {food->DescriptionRect(), food->CellRect(3), food->CellRect(27), food->TaxCellRect(0)}) {
        const auto [x, y] = centre(r);
        EXPECT_EQ(d.page.ElementAt(x, y), food);
    }
    const CTab* kiosk = TabOf(d, 2, Tab(0, 0, 1));
    ASSERT_NE(kiosk, nullptr);
    const auto [tx, ty] = centre(kiosk->Bounds());
    EXPECT_EQ(d.page.ElementAt(tx, ty), kiosk);
    CLineHeader* income = Headings(d).front();
    // The heading is found at its expand box. The point tested next has the same height but lies
    // at the description column, and there the frame is found instead.
    const auto [bx, by] = centre(income->Box().Square());
    EXPECT_EQ(d.page.ElementAt(bx, by), income);
    // Beside the caption of a heading, inside the sheet: the frame.
    const auto& g = d.page.Geometry();
    const CLayout* frame = d.page.ElementAt(g.descriptionLeft + 2, by);
    ASSERT_NE(frame, nullptr);
    // No pointer to the frame is at hand to compare with, so its type is checked.
    EXPECT_NE(dynamic_cast<const Display::CPage*>(frame), nullptr);
}
