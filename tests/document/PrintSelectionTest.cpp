#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "document/PrintSelection.h"
#include "model/NewForecast.h"
#include "model/PERT.h"

namespace {

using Database::EntityAddress;
using Doc::PrintSelection;
constexpr int kNo = EntityAddress::NoIndex;

// One view, two scenarios, two companies, two years and a graph; the second company hidden.
std::unique_ptr<Database::CPERT> Forecast() {
    auto root = std::make_unique<Database::CPERT>();
    Database::NewForecast(*root, Database::NewZealand, Database::Edition::Advanced, {2010, 5, 1});
    root->AddYear(2012, 3, 12, 1);
    root->AddScenario("Slow", 1, 1);
    root->AddCompany("Kiosk", 1.0, 1);
    root->SetScenarioHidden(-1, false);
    root->SetCompanyHidden(-1, false);
    root->AddGraph("Sales", 0);
    root->SetCompanyHidden(1, true);
    return root;
}

int Find(const PrintSelection& s, PrintSelection::Tree tree, int level,
         const EntityAddress& address) {
    const auto& nodes = s.Nodes(tree);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].level == level && nodes[i].address == address) return static_cast<int>(i);
    }
    return -1;
}

TEST(PrintSelectionTest, TreesHoldTheShownOrAllEntitiesWithTwinsAndFlagsFromTheModel) {
    auto root = Forecast();
    root->FindCompany(0, 0, 0)->GetYear(1).SetPrintFlag(1);
    PrintSelection s(*root);
    const auto& shown = s.Nodes(PrintSelection::Shown);
    const auto& all = s.Nodes(PrintSelection::All);
    EXPECT_EQ(shown[0].caption, "ALL");
    // The only view's tab is hidden; the view is shown all the same.
    ASSERT_EQ(shown[0].children.size(), 1u);
    // Scenarios: combined, two users'; companies: consolidated and one shown (two in All).
    const int scenario = Find(s, PrintSelection::Shown, 1, EntityAddress(0, 0, kNo, kNo, kNo, kNo));
    ASSERT_GE(scenario, 0);
    EXPECT_EQ(s.At(PrintSelection::Shown, scenario).children.size(), 2u);
    const int allScenario =
        Find(s, PrintSelection::All, 1, EntityAddress(0, 0, kNo, kNo, kNo, kNo));
    EXPECT_EQ(s.At(PrintSelection::All, allScenario).children.size(), 3u);
    EXPECT_EQ(s.At(PrintSelection::Shown, scenario).twin, allScenario);
    EXPECT_EQ(s.At(PrintSelection::All, allScenario).twin, scenario);
    // A hidden company has no twin.
    const int hidden = Find(s, PrintSelection::All, 2, EntityAddress(0, 0, 1, kNo, kNo, kNo));
    ASSERT_GE(hidden, 0);
    EXPECT_EQ(s.At(PrintSelection::All, hidden).twin, -1);
    // Years then graphs under a company; a leaf from its print flag, its parents derived.
    const int company = Find(s, PrintSelection::Shown, 2, EntityAddress(0, 0, 0, kNo, kNo, kNo));
    const auto& leaves = s.At(PrintSelection::Shown, company).children;
    ASSERT_EQ(leaves.size(), 3u);
    EXPECT_EQ(s.At(PrintSelection::Shown, leaves[0]).caption, "2011");
    EXPECT_EQ(s.At(PrintSelection::Shown, leaves[0]).state, PrintSelection::Unticked);
    EXPECT_EQ(s.At(PrintSelection::Shown, leaves[1]).state, PrintSelection::Ticked);
    EXPECT_EQ(s.At(PrintSelection::Shown, leaves[2]).caption, "Sales");
    EXPECT_EQ(s.At(PrintSelection::Shown, company).state, PrintSelection::Partly);
    EXPECT_EQ(shown[0].state, PrintSelection::Partly);
    EXPECT_EQ(all.size() > shown.size(), true);
}

TEST(PrintSelectionTest, ClicksPushDownDeriveUpAndFollowTheTwin) {
    auto root = Forecast();
    PrintSelection s(*root);
    const auto shownState = [&](int level, const EntityAddress& a) {
        return s.At(PrintSelection::Shown, Find(s, PrintSelection::Shown, level, a)).state;
    };
    const auto allState = [&](int level, const EntityAddress& a) {
        return s.At(PrintSelection::All, Find(s, PrintSelection::All, level, a)).state;
    };
    const EntityAddress scenario0(0, 0, kNo, kNo, kNo, kNo);
    const EntityAddress company0(0, 0, 0, kNo, kNo, kNo);
    const EntityAddress year0(0, 0, 0, 0, kNo, kNo);
    // Everything starts unticked; ticking a company ticks its years and graph.
    EXPECT_EQ(shownState(-1, EntityAddress()), PrintSelection::Unticked);
    s.Click(PrintSelection::Shown, Find(s, PrintSelection::Shown, 2, company0));
    EXPECT_EQ(shownState(3, year0), PrintSelection::Ticked);
    EXPECT_EQ(shownState(4, EntityAddress(0, 0, 0, kNo, kNo, kNo, 0)), PrintSelection::Ticked);
    EXPECT_EQ(shownState(1, scenario0), PrintSelection::Partly);
    // The twin in the other tree and its ancestors follow.
    EXPECT_EQ(allState(3, year0), PrintSelection::Ticked);
    EXPECT_EQ(allState(1, scenario0), PrintSelection::Partly);
    // A partly ticked node becomes unticked, all the way down.
    s.Click(PrintSelection::Shown, Find(s, PrintSelection::Shown, 1, scenario0));
    EXPECT_EQ(shownState(1, scenario0), PrintSelection::Unticked);
    EXPECT_EQ(shownState(3, year0), PrintSelection::Unticked);
    EXPECT_EQ(allState(3, year0), PrintSelection::Unticked);
    // ALL in the full tree ticks the hidden company too; the shown tree is wholly ticked.
    s.Click(PrintSelection::All, 0);
    EXPECT_EQ(allState(3, EntityAddress(0, 0, 1, 0, kNo, kNo)), PrintSelection::Ticked);
    EXPECT_EQ(shownState(-1, EntityAddress()), PrintSelection::Ticked);
    // Unticking one year leaves every ancestor partly ticked in both trees.
    s.Click(PrintSelection::Shown, Find(s, PrintSelection::Shown, 3, year0));
    EXPECT_EQ(shownState(2, company0), PrintSelection::Partly);
    EXPECT_EQ(shownState(-1, EntityAddress()), PrintSelection::Partly);
    EXPECT_EQ(allState(-1, EntityAddress()), PrintSelection::Partly);
}

TEST(PrintSelectionTest, OkClearsEveryFlagAndWritesTheLeavesOfTheTreeShown) {
    auto root = Forecast();
    // A stale mark on the hidden company.
    root->FindCompany(0, 0, 1)->GetYear(0).SetPrintFlag(1);
    PrintSelection s(*root);
    s.Click(PrintSelection::Shown,
            Find(s, PrintSelection::Shown, 3, EntityAddress(0, -1, -1, 1, kNo, kNo)));
    s.Apply(*root, PrintSelection::Shown);
    EXPECT_EQ(root->FindCompany(0, -1, -1)->GetYear(1).GetPrintFlag(), 1);
    EXPECT_EQ(root->FindCompany(0, -1, -1)->GetYear(0).GetPrintFlag(), 0);
    EXPECT_EQ(root->FindCompany(0, 0, 1)->GetYear(0).GetPrintFlag(), 0);  // hidden: cleared
    // Everything unticked: nothing marked.
    PrintSelection none(*root);
    none.Click(PrintSelection::All, 0);  // partly -> unticked
    none.Apply(*root, PrintSelection::All);
    for (auto* company : root->CollectCompanies()) {
        for (int y = 0; y < company->GetYearCount(); ++y) {
            EXPECT_EQ(company->GetYear(y).GetPrintFlag(), 0);
            for (int g = 0; g < company->GetYear(y).GetGraphCount(); ++g)
                EXPECT_EQ(company->GetYear(y).GetGraph(g).GetPrintFlag(), 0);
        }
    }
}

}  // namespace
