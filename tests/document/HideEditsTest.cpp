/*
 * Checks the hiding and unhiding of views, scenarios, companies, years, graphs and rows. An edit
 * takes an entity's address and a scope; the group functions say which scope levels count for that
 * edition and kind of entity, and ScopePlaces turns address, scope and groups into the list of
 * existing addresses the scope reaches. Unhiding starts from HiddenEntries, whose list positions
 * are the selection that UnhideEntries takes. Tests that need a document build their own, but the
 * steps inside a test build on each other, so their order matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ItemForecast.h"
#include "document/HideEdits.h"

namespace {

using namespace Doc;
using Database::Edition;
using Database::EntityAddress;
// Stands for a level the address does not name; it prints as -10 in the expected texts.
constexpr int kNo = EntityAddress::NoIndex;
constexpr auto All = ScopeChoice::All;
constexpr auto Cur = ScopeChoice::Current;

// The arguments follow the order of the four flags in ScopeGroups: views, scenarios, companies,
// years. A HideScope left as built acts as Current, which later tests rely on.
HideScope Scope(ScopeChoice views, ScopeChoice scenarios, ScopeChoice companies,
                ScopeChoice years) {
    HideScope scope;
    scope.choice = {views, scenarios, companies, years};
    return scope;
}

// Prints the graph before the type and item, although the address is built with the graph last:
// {1, 0, 1, 1, 2, 1} becomes "1,0,1,1,-10,2,1".
std::string Text(const EntityAddress& a) {
    return std::to_string(a.view) + "," + std::to_string(a.scenario) + "," +
           std::to_string(a.company) + "," + std::to_string(a.year) + "," +
           std::to_string(a.graph) + "," + std::to_string(a.type) + "," + std::to_string(a.item);
}

// Keeps the order of the addresses, so comparing the result with a list checks order and
// duplicates as well as content.
std::vector<std::string> Texts(const std::vector<EntityAddress>& addresses) {
    std::vector<std::string> texts;
    for (const auto& a : addresses)
        texts.push_back(Text(a));
    return texts;
}

// ---- which groups a dialog shows and enables ----

TEST(HideEditsTest, TheGroupsFollowTheEditionAndWhatTheAddressNames) {
    struct Case {
        const char* what;
        Edition edition;
        EntityAddress entity;
        ScopeGroups groups;
    };
    // Two rules combine. The address gives the levels above the entity that it names: a row gets
    // all four, a year gets views, scenarios and companies, a company gets views and scenarios.
    // The edition then removes groups: Standard has no Views, Basic has Years alone. So a company
    // in Standard is {true, true, false, false} masked by {false, true, true, true}, which leaves
    // Scenarios.
    const Case cases[] = {
        {"row, Advanced", Edition::Advanced, {0, 0, 0, 1, 2, 1}, {true, true, true, true}},
        {"row, Standard", Edition::Standard, {0, 0, 0, 1, 2, 1}, {false, true, true, true}},
        {"row, Basic", Edition::Basic, {0, 0, 0, 1, 2, 1}, {false, false, false, true}},
        {"year", Edition::Advanced, {0, 0, 0, 1, kNo, kNo}, {true, true, true, false}},
        {"year, Standard", Edition::Standard, {0, 0, 0, 1, kNo, kNo}, {false, true, true, false}},
        {"graph", Edition::Advanced, {0, 0, 0, kNo, kNo, kNo, 0}, {true, true, true, false}},
        {"company", Edition::Advanced, {0, 0, 1, kNo, kNo, kNo}, {true, true, false, false}},
        {"company, Standard",
         Edition::Standard,
         {0, 0, 1, kNo, kNo, kNo},
         {false, true, false, false}},
        {"scenario", Edition::Advanced, {0, 1, kNo, kNo, kNo, kNo}, {true, false, false, false}},
        {"scenario, Standard",
         Edition::Standard,
         {0, 1, kNo, kNo, kNo, kNo},
         {false, false, false, false}},
        {"view", Edition::Advanced, {1, kNo, kNo, kNo, kNo, kNo}, {false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HideGroups(c.edition, c.entity), c.groups) << c.what;

    // Depends on the edition alone: these are the groups a dialog shows, while HideGroups above
    // narrows them to those enabled for the entity.
    EXPECT_EQ(ShownGroups(Edition::Basic), (ScopeGroups{false, false, false, true}));
    EXPECT_EQ(ShownGroups(Edition::Standard), (ScopeGroups{false, true, true, true}));
    EXPECT_EQ(ShownGroups(Edition::Advanced), (ScopeGroups{true, true, true, true}));

    const ScopeGroups none{false, false, false, false};
    // Unhiding offers Views for rows and for no other kind, unlike hiding, where a year or company
    // in Advanced has that group too.
    EXPECT_EQ(UnhideGroups(Edition::Advanced, Hideable::View), none);
    EXPECT_EQ(UnhideGroups(Edition::Advanced, Hideable::Scenario), none);
    EXPECT_EQ(UnhideGroups(Edition::Advanced, Hideable::Company),
              (ScopeGroups{false, true, false, false}));
    EXPECT_EQ(UnhideGroups(Edition::Advanced, Hideable::Year),
              (ScopeGroups{false, true, true, false}));
    EXPECT_EQ(UnhideGroups(Edition::Advanced, Hideable::Graph),
              (ScopeGroups{false, true, true, false}));
    EXPECT_EQ(UnhideGroups(Edition::Advanced, Hideable::Item),
              (ScopeGroups{true, true, true, true}));
    EXPECT_EQ(UnhideGroups(Edition::Standard, Hideable::Item),
              (ScopeGroups{false, true, true, true}));
    EXPECT_EQ(UnhideGroups(Edition::Basic, Hideable::Item),
              (ScopeGroups{false, false, false, true}));
    EXPECT_EQ(UnhideGroups(Edition::Basic, Hideable::Year), none);
}

// ---- the places a scope reaches ----

TEST(HideEditsTest, ScopePlacesRunEveryCombinationOutermostFirst) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    const auto& root = doc->Root();
    // View 1, scenario 0, company 1, year 1, type 2 (Expense), item 1. Apart from the scenario no
    // position is 0, so a level that fell back to 0 would show in the expected texts.
    const EntityAddress rent(1, 0, 1, 1, 2, 1);
    struct Case {
        const char* what;
        Edition edition;
        EntityAddress entity;
        HideScope scope;
        std::vector<std::string> places;
    };
    // Views and years run from position 0, scenarios and companies from -1, the combined or
    // consolidated one. A level set to All runs over its positions, one set to Current keeps the
    // entity's own, and a place is listed if the entity exists there.
    const Case cases[] = {
        {"row, all current",
         Edition::Advanced,
         rent,
         Scope(Cur, Cur, Cur, Cur),
         {"1,0,1,1,-10,2,1"}},
        // The combined scenario is the first of every scenario run.
        {"row, every scenario, this year",
         Edition::Advanced,
         rent,
         Scope(Cur, All, Cur, Cur),
         {"1,-1,1,1,-10,2,1", "1,0,1,1,-10,2,1", "1,1,1,1,-10,2,1"}},
        {"row, every year",
         Edition::Advanced,
         rent,
         Scope(Cur, Cur, Cur, All),
         {"1,0,1,0,-10,2,1", "1,0,1,1,-10,2,1", "1,0,1,2,-10,2,1"}},
        {"row, every view and company",
         Edition::Advanced,
         rent,
         Scope(All, Cur, All, Cur),
         {"0,0,-1,1,-10,2,1", "0,0,0,1,-10,2,1", "0,0,1,1,-10,2,1", "1,0,-1,1,-10,2,1",
          "1,0,0,1,-10,2,1", "1,0,1,1,-10,2,1"}},
        // Groups the edition's dialog does not have act as Current.
        {"row, Basic asks for every scenario",
         Edition::Basic,
         rent,
         Scope(All, All, All, Cur),
         {"1,0,1,1,-10,2,1"}},
        {"row, Standard asks for every view",
         Edition::Standard,
         rent,
         Scope(All, Cur, Cur, Cur),
         {"1,0,1,1,-10,2,1"}},
        // A year has no Years group; its companies run includes the consolidated company.
        {"year, every company and year",
         Edition::Advanced,
         {0, 1, 0, 2, kNo, kNo},
         Scope(Cur, Cur, All, All),
         {"0,1,-1,2,-10,-10,-10", "0,1,0,2,-10,-10,-10", "0,1,1,2,-10,-10,-10"}},
        {"graph, every company",
         Edition::Advanced,
         {0, 0, 0, kNo, kNo, kNo, 0},
         Scope(Cur, Cur, All, Cur),
         {"0,0,-1,-10,0,-10,-10", "0,0,0,-10,0,-10,-10", "0,0,1,-10,0,-10,-10"}},
        {"company, every scenario",
         Edition::Advanced,
         {0, 0, 1, kNo, kNo, kNo},
         Scope(Cur, All, All, All),
         {"0,-1,1,-10,-10,-10,-10", "0,0,1,-10,-10,-10,-10", "0,1,1,-10,-10,-10,-10"}},
        {"scenario, every view",
         Edition::Advanced,
         {1, 1, kNo, kNo, kNo, kNo},
         Scope(All, All, All, All),
         {"0,1,-10,-10,-10,-10,-10", "1,1,-10,-10,-10,-10,-10"}},
        {"view",
         Edition::Advanced,
         {1, kNo, kNo, kNo, kNo, kNo},
         Scope(All, All, All, All),
         {"1,-10,-10,-10,-10,-10,-10"}},
        // What does not exist is no place: the run ends without an error.
        {"missing row", Edition::Advanced, {0, 0, 0, 0, 2, 7}, Scope(All, All, All, All), {}},
        {"missing year", Edition::Advanced, {0, 0, 0, 5, kNo, kNo}, Scope(Cur, All, Cur, Cur), {}},
    };
    // The groups come from HideGroups, as the edition decides which All choices count: the Basic
    // row asking for three levels still gives one place.
    for (const Case& c : cases) {
        EXPECT_EQ(Texts(ScopePlaces(root, c.entity, c.scope, HideGroups(c.edition, c.entity))),
                  c.places)
            << c.what;
    }
    // All of everything over a row: 2 views x 3 scenarios x 3 companies x 3 years, views outermost.
    const auto every =
        ScopePlaces(root, rent, Scope(All, All, All, All), HideGroups(Edition::Advanced, rent));
    ASSERT_EQ(every.size(), 54u);
    EXPECT_EQ(Text(every.front()), "0,-1,-1,0,-10,2,1");
    // The second place differs from the first in the year alone, so years run innermost; one step
    // of company is 3 places, of scenario 9 and of view 27.
    EXPECT_EQ(Text(every[1]), "0,-1,-1,1,-10,2,1");
    EXPECT_EQ(Text(every.back()), "1,1,1,2,-10,2,1");
}

// ---- hiding ----

// The edge case of the design: a row hidden with Scenarios = All and Years = Current is hidden in
// the current year of every scenario, the combined one included, and nowhere else.
TEST(HideEditsTest, HidingARowForEveryScenarioHidesItInTheCurrentYearOfEachAndNowhereElse) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    // Kept in a variable so that Places can be read after Apply; it lists where the edit took
    // effect.
    const HideEntity hide({1, 0, 1, 1, Item::Expense, 1}, Scope(Cur, All, Cur, Cur));
    const EditResult result = doc->Apply(hide);
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(result.select.has_value());  // a row moves no tab
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(Texts(test::HiddenRows(doc->Root(), Item::Expense, 1)),
              (std::vector<std::string>{"1,-1,1,1,-10,2,1", "1,0,1,1,-10,2,1", "1,1,1,1,-10,2,1"}));
    EXPECT_EQ(Texts(hide.Places()), Texts(test::HiddenRows(doc->Root(), Item::Expense, 1)));
    EXPECT_TRUE(test::HiddenRows(doc->Root(), Item::Expense, 0).empty());
    EXPECT_TRUE(test::HiddenRows(doc->Root(), Item::Expense, 2).empty());

    // Hiding it again where it is hidden changes nothing.
    doc->SetModifiedFlag(false);
    const EditResult again = doc->Apply(HideEntity({1, 0, 1, 1, Item::Expense, 1}, HideScope()));
    // Finding the entity already hidden counts as success without change, so the modified flag
    // cleared above stays clear.
    EXPECT_TRUE(again.ok);
    EXPECT_FALSE(again.changed);
    EXPECT_FALSE(doc->IsModified());
}

TEST(HideEditsTest, TheHideRuleWantsAShownEntityARowOfAnEditableTypeAndAUserScenarioOrCompany) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    struct Case {
        EntityAddress entity;
        bool enabled;
    };
    // A row may be hidden even in the combined scenario and consolidated company, but those two
    // cannot be hidden themselves. Tax and Bank A/C rows are refused by type. The other refused
    // cases name a position just past the end, such as Expense 3 where rows 0 to 2 exist, or name
    // no level at all.
    const Case cases[] = {
        {{0, 0, 0, 0, Item::Expense, 1}, true},  {{0, -1, -1, 0, Item::Loan, 0}, true},
        {{0, 0, 0, 0, Item::Tax, 0}, false},     {{0, 0, 0, 0, Item::BankAC, 0}, false},
        {{0, 0, 0, 0, Item::Expense, 3}, false}, {{0, 0, 0, 2, kNo, kNo}, true},
        {{0, 0, 0, 3, kNo, kNo}, false},         {{0, 0, 0, kNo, kNo, kNo, 0}, true},
        {{0, 0, 0, kNo, kNo, kNo, 1}, false},    {{0, 0, 1, kNo, kNo, kNo}, true},
        {{0, 0, -1, kNo, kNo, kNo}, false},      {{0, 0, 2, kNo, kNo, kNo}, false},
        {{0, 1, kNo, kNo, kNo, kNo}, true},      {{0, -1, kNo, kNo, kNo, kNo}, false},
        {{1, kNo, kNo, kNo, kNo, kNo}, true},    {{2, kNo, kNo, kNo, kNo, kNo}, false},
        {{kNo, kNo, kNo, kNo, kNo, kNo}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HideEntity::Enabled(*doc, c.entity), c.enabled) << Text(c.entity);
    // The default scope hides year 2 in scenario 0 alone, which is why the same year of scenario 1
    // can still be hidden afterwards.
    ASSERT_TRUE(doc->Apply(HideEntity({0, 0, 0, 2, kNo, kNo}, HideScope())).ok);
    EXPECT_FALSE(HideEntity::Enabled(*doc, {0, 0, 0, 2, kNo, kNo}));  // hidden already
    EXPECT_TRUE(HideEntity::Enabled(*doc, {0, 1, 0, 2, kNo, kNo}));   // another scenario's

    doc->SetModifiedFlag(false);
    const EditResult missing = doc->Apply(HideEntity({0, 0, 0, 3, kNo, kNo}, HideScope()));
    // Year positions end at 2, so no place is found: the edit fails and the document stays
    // unmodified.
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(doc->IsModified());
}

// After hiding an entity the Advanced view moves to the next shown one of its level, forwards
// first, then backwards; with none it stays. The other editions never move.
TEST(HideEditsTest, HidingAnEntityMovesTheAdvancedSelectionToTheNextShownOne) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    // Turns the outcome into text: the address to select, in which just the level that moves is
    // filled in, or "stays". Calls add up, as each leaves its entity hidden for the next ones.
    const auto hide = [&](const EntityAddress& entity) {
        const EditResult result = doc->Apply(HideEntity(entity, HideScope()));
        EXPECT_TRUE(result.ok) << Text(entity);
        return result.select ? Text(*result.select) : std::string("stays");
    };
    EXPECT_EQ(hide({0, 0, 0, 1, kNo, kNo}), "-10,-10,-10,2,-10,-10,-10");  // forwards
    // Position 3 does not exist and year 1 is hidden already, so the search back from 2 skips to
    // 0.
    EXPECT_EQ(hide({0, 0, 0, 2, kNo, kNo}), "-10,-10,-10,0,-10,-10,-10");  // then backwards
    // The last shown year: no other shown year, the selection stays.
    EXPECT_EQ(hide({0, 0, 0, 0, kNo, kNo}), "stays");
    // Backwards reaches the consolidated company and the combined scenario.
    EXPECT_EQ(hide({0, 0, 1, kNo, kNo, kNo}), "-10,-10,0,-10,-10,-10,-10");
    // Company 1 was hidden by the step before, so the search forwards finds nothing and goes back
    // to -1.
    EXPECT_EQ(hide({0, 0, 0, kNo, kNo, kNo}), "-10,-10,-1,-10,-10,-10,-10");
    EXPECT_EQ(hide({0, 0, kNo, kNo, kNo, kNo}), "-10,1,-10,-10,-10,-10,-10");
    // Forwards ends at once and scenario 0 is hidden, which leaves -1.
    EXPECT_EQ(hide({0, 1, kNo, kNo, kNo, kNo}), "-10,-1,-10,-10,-10,-10,-10");
    EXPECT_EQ(hide({1, kNo, kNo, kNo, kNo, kNo}), "0,-10,-10,-10,-10,-10,-10");
    // View 1 was just hidden and there is no combined view to go back to.
    EXPECT_EQ(hide({0, kNo, kNo, kNo, kNo, kNo}), "stays");
    EXPECT_EQ(hide({0, 0, 0, kNo, kNo, kNo, 0}), "stays");  // the only graph

    auto standard = test::MakeItemDocument(clock, Edition::Standard);
    ASSERT_NE(standard, nullptr);
    const EditResult result = standard->Apply(HideEntity({0, 0, 0, 1, kNo, kNo}, HideScope()));
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(result.select.has_value());
}

// ---- unhiding ----

TEST(HideEditsTest, TheUnhideListHoldsTheHiddenEntitiesOfTheOwnerInEnumerationOrder) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    auto& root = doc->Root();
    // Read from the document, since a year without a name is listed under its number.
    const int firstYear = root.GetCompany(0, 0, 0).GetYear(0).year;
    // The flags are set directly and not through HideEntity, which refuses the Tax row. They are
    // set out of order, Loan before Expense before Income, to show that the list follows the
    // document and not the order of hiding.
    auto& year = root.GetCompany(0, 1, 0).GetYear(1);
    year.GetItem(Item::Loan, 0).SetHidden(true);
    year.GetItem(Item::Expense, 2).SetHidden(true);
    year.GetItem(Item::Income, 1).SetHidden(true);
    year.GetItem(Item::Tax, 0).SetHidden(true);  // hidden elsewhere: listed with its type
    root.GetCompany(0, 1, 0).GetYear(0).SetHidden(true);
    root.GetCompany(0, 1, 0).GetYear(2).SetHidden(true);
    root.GetCompany(0, 1, 0).GetYear(2).SetName("Last year");  // listed by its name
    root.GetScenario(0, 1).GetCompany(-1).SetHidden(true);     // not a user company: not listed
    root.GetScenario(0, 1).GetCompany(1).SetHidden(true);
    root.GetView(0).GetScenario(0).SetHidden(true);
    root.GetView(1).SetHidden(true);
    root.GetCompany(0, 1, 0).GetYear(0).GetGraph(0).SetHidden(true);

    using Entries = std::vector<UnhideEntry>;
    // The owner is the year that holds the rows. The result runs by type: 0, 2, 7, 10.
    const auto items = HiddenEntries(root, Hideable::Item, {0, 1, 0, 1, kNo, kNo});
    std::vector<std::string> itemTexts;
    for (const auto& e : items)
        itemTexts.push_back(e.name + "/" + e.type + "/" + Text(e.address));
    EXPECT_EQ(itemTexts, (std::vector<std::string>{
                             "Fees/Income/0,1,0,1,-10,0,1", "Old lease/Expense/0,1,0,1,-10,2,2",
                             "GST/Tax/0,1,0,1,-10,7,0", "Mortgage/Loan/0,1,0,1,-10,10,0"}));
    // Another year of the same company, another scenario: nothing hidden there.
    EXPECT_TRUE(HiddenEntries(root, Hideable::Item, {0, 1, 0, 0, kNo, kNo}).empty());
    EXPECT_TRUE(HiddenEntries(root, Hideable::Item, {0, 0, 0, 1, kNo, kNo}).empty());
    EXPECT_TRUE(HiddenEntries(root, Hideable::Item, {0, 1, 0, kNo, kNo, kNo}).empty());

    EXPECT_EQ(HiddenEntries(root, Hideable::Year, {0, 1, 0, kNo, kNo, kNo}),
              (Entries{{std::to_string(firstYear), "", {0, 1, 0, 0, kNo, kNo}},
                       {"Last year", "", {0, 1, 0, 2, kNo, kNo}}}));
    EXPECT_EQ(HiddenEntries(root, Hideable::Company, {0, 1, kNo, kNo, kNo, kNo}),
              (Entries{{"Company 2", "", {0, 1, 1, kNo, kNo, kNo}}}));
    EXPECT_EQ(HiddenEntries(root, Hideable::Scenario, {0, kNo, kNo, kNo, kNo, kNo}),
              (Entries{{"Scenario 1", "", {0, 0, kNo, kNo, kNo, kNo}}}));
    EXPECT_TRUE(HiddenEntries(root, Hideable::Scenario, {1, kNo, kNo, kNo, kNo, kNo}).empty());
    EXPECT_EQ(HiddenEntries(root, Hideable::View, {}),
              (Entries{{"Second", "", {1, kNo, kNo, kNo, kNo, kNo}}}));
    // The flag was set on year 0's graph, while the entry names the graph at company level, with
    // no year.
    EXPECT_EQ(HiddenEntries(root, Hideable::Graph, {0, 1, 0, kNo, kNo, kNo}),
              (Entries{{"Cash", "", {0, 1, 0, kNo, kNo, kNo, 0}}}));

    // Enabled follows the list: it holds when HiddenEntries for the same owner has something to
    // offer. An owner of the wrong kind, such as a graph for rows, or one that does not exist,
    // such as company 5, gives false.
    EXPECT_TRUE(UnhideEntries::Enabled(*doc, Hideable::Item, {0, 1, 0, 1, kNo, kNo}));
    EXPECT_FALSE(UnhideEntries::Enabled(*doc, Hideable::Item, {0, 1, 0, 0, kNo, kNo}));
    EXPECT_FALSE(UnhideEntries::Enabled(*doc, Hideable::Item, {0, 1, 0, kNo, kNo, kNo, 0}));
    EXPECT_TRUE(UnhideEntries::Enabled(*doc, Hideable::Company, {0, 1, kNo, kNo, kNo, kNo}));
    EXPECT_FALSE(UnhideEntries::Enabled(*doc, Hideable::Company, {0, 0, kNo, kNo, kNo, kNo}));
    EXPECT_FALSE(UnhideEntries::Enabled(*doc, Hideable::Year, {0, 1, 5, kNo, kNo, kNo}));
}

// The Advanced run over several selected entries: each entry is found at its list position less
// the entries already unhidden, so the chosen rows come back and the others stay hidden.
TEST(HideEditsTest, TheAdvancedRunUnhidesEverySelectedEntryWithTheIndexCorrection) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    auto& root = doc->Root();
    const EntityAddress owner(0, 0, 0, 0, kNo, kNo);
    auto& year = root.GetCompany(0, 0, 0).GetYear(0);
    // Gives the list Sales, Fees, Rent, Mortgage at positions 0 to 3.
    for (const auto& [type, item] : std::vector<std::pair<int, int>>{
             {Item::Income, 0}, {Item::Income, 1}, {Item::Expense, 1}, {Item::Loan, 0}})
        year.GetItem(type, item).SetHidden(true);

    // Entries 1 (Fees) and 3 (Mortgage), chosen in either order.
    const EditResult result = doc->Apply(UnhideEntries(Hideable::Item, owner, {3, 1}, HideScope()));
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(doc->IsModified());
    std::vector<std::string> left;
    for (const auto& entry : HiddenEntries(root, Hideable::Item, owner))
        left.push_back(entry.name);
    // The chosen 1 goes first and removes Fees; Mortgage, chosen as 3, is then at 3 - 1 = 2.
    // Without the correction, position 3 would lie past the three rows that remain.
    EXPECT_EQ(left, (std::vector<std::string>{"Sales", "Rent"}));

    // An entry beyond the list: the run stops with the design's message, keeping what it did.
    doc->SetModifiedFlag(false);
    const EditResult beyond = doc->Apply(UnhideEntries(Hideable::Item, owner, {0, 5}, HideScope()));
    // Position 0, Sales, is unhidden first; 5 - 1 = 4 is then past the single row left. The result
    // is not ok, yet the document is marked modified because the first step stands.
    EXPECT_FALSE(beyond.ok);
    EXPECT_EQ(beyond.messages, (std::vector<Message>{{"Error", "Failed to Unhide item"}}));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_EQ(HiddenEntries(root, Hideable::Item, owner).size(), 1u);
    EXPECT_EQ(HiddenEntries(root, Hideable::Item, owner)[0].name, "Rent");

    // No selection does nothing.
    doc->SetModifiedFlag(false);
    EXPECT_FALSE(doc->Apply(UnhideEntries(Hideable::Item, owner, {}, HideScope())).ok);
    EXPECT_FALSE(doc->IsModified());
}

// The Basic and Standard dialogs act only on exactly one selected entry.
TEST(HideEditsTest, TheSimpleEditionsUnhideExactlyOneEntry) {
    const test::ItemClock clock;
    // Each edition gets a fresh document, so the first pass leaves nothing behind for the second.
    for (const Edition edition : {Edition::Basic, Edition::Standard}) {
        auto doc = test::MakeItemDocument(clock, edition);
        ASSERT_NE(doc, nullptr);
        auto& root = doc->Root();
        const EntityAddress owner(0, 0, 0, 0, kNo, kNo);
        auto& year = root.GetCompany(0, 0, 0).GetYear(0);
        year.GetItem(Item::Income, 0).SetHidden(true);
        year.GetItem(Item::Expense, 0).SetHidden(true);
        EXPECT_FALSE(doc->Apply(UnhideEntries(Hideable::Item, owner, {0, 1}, HideScope())).ok);
        EXPECT_EQ(HiddenEntries(root, Hideable::Item, owner).size(), 2u);
        // Position 1 is the Expense row, since Income rows come first, which leaves Sales hidden.
        EXPECT_TRUE(doc->Apply(UnhideEntries(Hideable::Item, owner, {1}, HideScope())).ok);
        ASSERT_EQ(HiddenEntries(root, Hideable::Item, owner).size(), 1u);
        EXPECT_EQ(HiddenEntries(root, Hideable::Item, owner)[0].name, "Sales");
    }
}

// A level set to All unhides the same entity in every place of that scope; Current only at the
// owner. Groups the kind does not enable act as Current.
TEST(HideEditsTest, UnhidingForAllLevelsClearsTheFlagInEveryPlaceOfTheScope) {
    const test::ItemClock clock;
    auto doc = test::MakeItemDocument(clock, Edition::Advanced);
    ASSERT_NE(doc, nullptr);
    auto& root = doc->Root();
    const EntityAddress rent(0, 0, 0, 1, Item::Expense, 1);
    ASSERT_TRUE(doc->Apply(HideEntity(rent, Scope(All, All, All, All))).ok);
    ASSERT_EQ(test::HiddenRows(root, Item::Expense, 1).size(), 54u);

    // Years = All at (0, 0, 0): three years of that company come back.
    ASSERT_TRUE(doc->Apply(UnhideEntries(Hideable::Item, {0, 0, 0, 1, kNo, kNo}, {0},
                                         Scope(Cur, Cur, Cur, All)))
                    .ok);
    EXPECT_EQ(test::HiddenRows(root, Item::Expense, 1).size(), 51u);
    // The owner of the unhide was year 1, so an empty list for year 2 shows that Years = All
    // reached beyond it.
    EXPECT_TRUE(HiddenEntries(root, Hideable::Item, {0, 0, 0, 2, kNo, kNo}).empty());

    // Views and Scenarios = All from (0, 1, 1, 0): year 0 of company 1 in every view and scenario.
    const UnhideEntity one({0, 1, 1, 0, Item::Expense, 1}, Scope(All, All, Cur, Cur));
    ASSERT_TRUE(doc->Apply(one).ok);
    // 2 views x 3 scenarios, the combined one included. None of the 6 had come back before, as the
    // earlier step touched company 0 and this one company 1, so 51 - 6 = 45 remain.
    EXPECT_EQ(one.Places().size(), 6u);
    EXPECT_EQ(test::HiddenRows(root, Item::Expense, 1).size(), 45u);

    // A company: Scenarios is its only group, Companies = All acts as Current.
    ASSERT_TRUE(doc->Apply(HideEntity({0, 0, 1, kNo, kNo, kNo}, Scope(All, All, Cur, Cur))).ok);
    // Hiding a company enables Views and Scenarios, so its six copies are hidden here; the unhide
    // below has no Views group and will reach three of them.
    for (int v = 0; v < 2; ++v) {
        for (int s = -1; s < 2; ++s)
            EXPECT_TRUE(root.GetCompany(v, s, 1).IsHidden()) << v << "," << s;
    }
    ASSERT_TRUE(doc->Apply(UnhideEntries(Hideable::Company, {0, 0, kNo, kNo, kNo, kNo}, {0},
                                         Scope(All, All, All, All)))
                    .ok);
    for (int s = -1; s < 2; ++s)
        EXPECT_FALSE(root.GetCompany(0, s, 1).IsHidden()) << s;
    for (int s = -1; s < 2; ++s)
        EXPECT_TRUE(root.GetCompany(1, s, 1).IsHidden()) << "view 1 has no Views group: " << s;

    // A missing entity cannot be unhidden.
    const EditResult missing =
        doc->Apply(UnhideEntity({0, 0, 0, 0, Item::Expense, 9}, Scope(All, All, All, All)));
    // Expense row 9 exists in no place of the scope, so the edit fails even though every level
    // asks for All.
    EXPECT_FALSE(missing.ok);
    EXPECT_EQ(missing.messages, (std::vector<Message>{{"Error", "Failed to Unhide item"}}));
}

}  // namespace
