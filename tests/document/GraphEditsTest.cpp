// The graph edits: adding and renaming graphs, the Graph Setup state over its scope and the
// Standard and Basic graph page's series and "Offset Year".

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedClock.h"
#include "document/Document.h"
#include "document/GraphEdits.h"
#include "model/Items.h"

namespace {

using namespace Doc;
using Database::Edition;
// Fills the address levels that a test leaves unset.
constexpr int kNo = EntityAddress::NoIndex;

// Each test starts with two years, two companies and no graph, so the first AddGraph gets index 0.
// Tests read the results straight from the model, because every year of a company holds its own
// graph settings.
class GraphEditsTest : public ::testing::Test {
  protected:
    // Must stay declared before doc, which takes its address: members are built in this order and
    // destroyed in reverse.
    test::FixedClock clock{{1999, 5, 14}, 1'800'000'000};
    Document doc{Edition::Advanced, {}, &clock};
    Database::CPERT& Root() { return doc.Root(); }
    // Scenario or company -1 picks the combined or consolidated copy. The result is a reference
    // into the model, so a test can also write through it without an edit.
    Database::CGraphSettings& Graph(int view, int scenario, int company, int year, int graph = 0) {
        return Root().GetCompany(view, scenario, company).GetYear(year).graphs.At(graph);
    }
    static EntityAddress GraphAt(int scenario, int company, int graph) {
        return EntityAddress(0, scenario, company, kNo, kNo, kNo, graph);
    }

    // A failed ASSERT here keeps the test body from running on a half-built forecast. Start month
    // 3 is April, counted from 0.
    void SetUp() override {
        ASSERT_EQ(doc.NewDocument(Database::NewZealand), 0);
        ASSERT_EQ(Root().AddYear(2001, 3, 12, 0), 0);
        ASSERT_EQ(Root().AddCompany("Branch", 1.0, 0), 0);
    }
};

TEST_F(GraphEditsTest, AddGraphTrimsItsNameCopiesItsTemplateAndGoesToIt) {
    // Entry 0 of the copy list is "Blank", so graph n stands at entry n + 1.
    EXPECT_EQ(GraphCopyList(Root()), (std::vector<std::string>{"Blank"}));
    auto result = doc.Apply(AddGraph("  Trading  ", 0));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(result.select.has_value());
    EXPECT_EQ(result.select->graph, 0);
    EXPECT_EQ(GraphCopyList(Root()), (std::vector<std::string>{"Blank", "Trading"}));
    // Every year of every company of every scenario holds it.
    EXPECT_EQ(Graph(0, -1, -1, 1).GetName(), "Trading");
    EXPECT_EQ(Graph(0, 0, 1, 0).GetName(), "Trading");

    // Set on the first year only, so that the two years' templates differ before the copy.
    Graph(0, 0, 0, 0).seriesVisible[1][Item::NetSurplus] = true;
    result = doc.Apply(AddGraph("", 1));  // copied from "Trading"
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.select->graph, 1);
    // An empty name is stored as a single space.
    EXPECT_EQ(Graph(0, 0, 0, 0, 1).GetName(), " ");
    EXPECT_TRUE(Graph(0, 0, 0, 0, 1).seriesVisible[1][Item::NetSurplus]);
    // Each year copies its own "Trading": the flag set in year 0 does not spread to year 1.
    EXPECT_FALSE(Graph(0, 0, 0, 1, 1).seriesVisible[1][Item::NetSurplus]);
}

TEST_F(GraphEditsTest, EditGraphRenamesEverywhereAndNeedsAUserCompanyAndAGraph) {
    ASSERT_TRUE(doc.Apply(AddGraph("Trading", 0)).ok);
    EXPECT_TRUE(RenameGraph::Enabled(doc, GraphAt(0, 0, 0)));
    // Refused in turn: the combined scenario, the consolidated company, a graph index past the
    // only graph, and an address without a graph.
    EXPECT_FALSE(RenameGraph::Enabled(doc, GraphAt(-1, 0, 0)));
    EXPECT_FALSE(RenameGraph::Enabled(doc, GraphAt(0, -1, 0)));
    EXPECT_FALSE(RenameGraph::Enabled(doc, GraphAt(0, 0, 3)));
    EXPECT_FALSE(RenameGraph::Enabled(doc, EntityAddress(0, 0, 0, 0, kNo, kNo)));
    // The edit takes just the graph index, so the rename also reaches the combined copies that
    // Enabled refuses as a selection.
    ASSERT_TRUE(doc.Apply(RenameGraph(0, " Cash ")).ok);
    EXPECT_EQ(Graph(0, -1, -1, 1).GetName(), "Cash");
    EXPECT_FALSE(doc.Apply(RenameGraph(4, "None")).ok);
}

TEST_F(GraphEditsTest, SetupChangesEverySelectedTargetAndShowsMixedValues) {
    ASSERT_TRUE(doc.Apply(AddGraph("Trading", 0)).ok);
    // The setup reads the model and makes edits; nothing changes until doc.Apply runs one.
    GraphSetup setup(Root(), GraphAt(0, 0, 0));
    EXPECT_EQ(setup.ScopeEntries(GraphSetup::ScenarioBox).front(), "(All)");
    // Entry 0 is "(All)", so entry n picks year position n - 1: entry 1 is 2000.
    EXPECT_EQ(setup.ScopeEntries(GraphSetup::YearBox),
              (std::vector<std::string>{"(All)", "2000", "2001"}));
    // The months in the fiscal order of the year: April first.
    EXPECT_EQ(setup.MonthCaptions().front(), "April");
    EXPECT_EQ(setup.MonthCaptions().back(), "March");
    // The tax row is named after the company's tax setup.
    ASSERT_EQ(setup.SeriesNames().size(), 18u);
    EXPECT_EQ(setup.SeriesNames()[Item::TotalTax], "GST");
    // Without a company to ask, the row falls back to a plain name.
    EXPECT_EQ(GraphSeriesName(nullptr, nullptr, Item::TotalTax), "Tax");
    // Current view, scenario and company; every year.
    EXPECT_EQ(setup.Targets().size(), 2u);
    // Every later Set call and query acts on this series, until another is chosen.
    setup.SetSeries(Item::GrossSurplus);
    EXPECT_EQ(setup.Shown(1), Tri::Off);

    // Only the first year: its flag is on, the boxes over both years show a mixed value.
    setup.SetScope(GraphSetup::YearBox, 1);
    ASSERT_TRUE(doc.Apply(setup.SetShown(1, true)).ok);
    EXPECT_TRUE(Graph(0, 0, 0, 0).seriesVisible[1][Item::GrossSurplus]);
    EXPECT_FALSE(Graph(0, 0, 0, 1).seriesVisible[1][Item::GrossSurplus]);
    EXPECT_FALSE(Graph(0, 0, 1, 0).seriesVisible[1][Item::GrossSurplus]);
    setup.SetScope(GraphSetup::YearBox, 0);
    // Year 0 is on and year 1 off, hence mixed. Index 0 was never switched on, so both years agree
    // on off.
    EXPECT_EQ(setup.Shown(1), Tri::Mixed);
    EXPECT_EQ(setup.Shown(0), Tri::Off);

    // A month box names a fiscal position: position 0 of a year from April is April (3).
    ASSERT_TRUE(doc.Apply(setup.SetMonth(1, 0, false)).ok);
    // Flags are stored by calendar month: start month 3 plus position 0 gives 3, and position 1
    // gives 4, which stays on. The scope is both years again, so both lose April.
    EXPECT_FALSE(Graph(0, 0, 0, 0).monthFlags[1][Item::GrossSurplus][3]);
    EXPECT_FALSE(Graph(0, 0, 0, 1).monthFlags[1][Item::GrossSurplus][3]);
    EXPECT_TRUE(Graph(0, 0, 0, 0).monthFlags[1][Item::GrossSurplus][4]);
    EXPECT_EQ(setup.Month(1, 0), Tri::Off);
    EXPECT_EQ(setup.Month(1, 1), Tri::On);
    ASSERT_TRUE(doc.Apply(setup.SetAllMonths(1, false)).ok);
    // Position 5 was still on after SetMonth, so this shows that the edit reaches past position 0.
    EXPECT_EQ(setup.Month(1, 5), Tri::Off);
    ASSERT_TRUE(doc.Apply(setup.SetAllMonths(1, true)).ok);
    EXPECT_EQ(setup.Month(1, 0), Tri::On);

    // Every scenario and company: the combined scenario and consolidated companies included.
    setup.SetScope(GraphSetup::ScenarioBox, 0);
    setup.SetScope(GraphSetup::CompanyBox, 0);
    ASSERT_TRUE(doc.Apply(setup.SetColour(2, 0x0000FF)).ok);
    EXPECT_EQ(Graph(0, -1, -1, 1).seriesColour[2][Item::GrossSurplus], 0x0000FF);
    EXPECT_EQ(Graph(0, 0, 1, 0).seriesColour[2][Item::GrossSurplus], 0x0000FF);
    EXPECT_EQ(setup.Colour(2), 0x0000FF);
    // Other series are untouched.
    EXPECT_EQ(Graph(0, 0, 1, 0).seriesColour[2][Item::NetSurplus], 0);
}

TEST_F(GraphEditsTest, SetupOnAGraphThatIsGoneChangesNothing) {
    // No graph was added, so the setup has an empty target list. Building it and asking for an
    // edit still work; the refusal comes from Apply.
    GraphSetup setup(Root(), GraphAt(0, 0, 2));
    EXPECT_FALSE(setup.HasTargets());
    EXPECT_FALSE(doc.Apply(setup.SetShown(0, true)).ok);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(GraphEditsTest, TheSimpleGraphPageFlipsSeriesTakesColoursAndOffsetsTheYear) {
    // These series belong to the document's fields, so no graph has to be added first.
    EXPECT_FALSE(doc.Fields().series[0].shown);
    ASSERT_TRUE(doc.Apply(ToggleGraphSeries(0)).ok);
    EXPECT_TRUE(doc.Fields().series[0].shown);
    EXPECT_TRUE(doc.IsModified());
    ASSERT_TRUE(doc.Apply(ToggleGraphSeries(0)).ok);
    EXPECT_FALSE(doc.Fields().series[0].shown);
    // Valid series run from 0 to 15: both neighbours are refused, and 15 is accepted below.
    EXPECT_FALSE(doc.Apply(ToggleGraphSeries(16)).ok);
    EXPECT_FALSE(doc.Apply(ToggleGraphSeries(-1)).ok);
    ASSERT_TRUE(doc.Apply(SetGraphSeriesColour(15, 0x123456)).ok);
    EXPECT_EQ(doc.Fields().series[15].colour, 0x123456);
    ASSERT_TRUE(doc.Apply(SetOffsetYear(true)).ok);
    EXPECT_EQ(doc.Fields().offsetYear, 1);
    ASSERT_TRUE(doc.Apply(SetOffsetYear(false)).ok);
    EXPECT_EQ(doc.Fields().offsetYear, 0);
}

}  // namespace
