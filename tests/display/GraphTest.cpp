#include <gmock/gmock.h>

#include <algorithm>

#include "PageFixture.h"
#include "display/Graph.h"
#include "display/GraphPage.h"
#include "display/PrintJob.h"
#include "display/SimpleGraph.h"
#include "model/Items.h"

// The graphs: the scale, spacing and label rules, the Advanced graph page and the graph page of
// the Standard and Basic editions, drawn on the recording device.
using namespace pagetest;
using Database::Edition;
using Display::GraphScale;
using ::testing::Contains;
using ::testing::Not;

namespace {

struct ScaleCase {
    std::int64_t maximum;
    std::int64_t minimum;
    std::int64_t step;
    int above;
    int below;
};

class ScaleRule : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleRule, StepAndStepsFollowTheLargerEnd) {
    const auto& c = GetParam();
    const GraphScale scale = Display::ScaleGraph(c.maximum, c.minimum);
    EXPECT_EQ(scale.step, c.step);
    EXPECT_EQ(scale.stepsAbove, c.above);
    EXPECT_EQ(scale.stepsBelow, c.below);
    EXPECT_GE(scale.Top(), scale.maximum);
    EXPECT_LE(scale.Bottom(), scale.minimum);
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, ScaleRule,
    ::testing::Values(
        // No points: the maximum becomes 100 cents, an axis from 0 to 1.00 in ten steps.
        ScaleCase{0, 0, 10, 10, 0},
        // Exactly a power of ten: ten steps of a tenth.
        ScaleCase{100000, 0, 10000, 10, 0},
        // Just above: the next decade, two steps.
        ScaleCase{123456, 0, 100000, 2, 0},
        // Below zero only, and both sides with the larger one below.
        ScaleCase{0, -5, 1, 0, 5}, ScaleCase{50, -250, 100, 1, 3},
        // One cent: the step never drops below a cent (a tenth of a cent would divide by zero).
        ScaleCase{1, 0, 1, 1, 0}, ScaleCase{0, -1, 1, 0, 1},
        // A negative maximum or a positive minimum is taken as zero: zero is always in range.
        ScaleCase{-70, -90, 10, 0, 9}, ScaleCase{999, 5, 100, 10, 0}));

TEST(MonthLabelRule, SpacingIsTheSmallestThatLeavesRoomForTheSample) {
    // plot width, months, sample width -> spacing
    const std::array<std::array<int, 4>, 6> cases = {{{1200, 12, 60, 1},  // 100 per month
                                                      {1200, 36, 60, 3},  // 33 per month: 3
                                                      {360, 36, 60, 9},   // 10 per month: 9
                                                      {100, 12, 60, 11},  // 8.33 per month
                                                      {50, 12, 60, 12},   // never more
                                                      {0, 0, 60, 1}}};    // no months at all
    for (const auto& [width, months, sample, spacing] : cases) {
        EXPECT_EQ(Display::MonthLabelSpacing(width, months, sample), spacing)
            << width << " " << months;
    }
}

TEST(MonthLabelRule, LabelsCarryTheTwoDigitCalendarYear) {
    EXPECT_EQ(Display::GraphMonthLabel(3, 1999), "Apr 99");
    EXPECT_EQ(Display::GraphMonthLabel(10, 1999), "Nov 99");
    // The next calendar year is 00, not 100.
    EXPECT_EQ(Display::GraphMonthLabel(12, 1999), "Jan 00");
    EXPECT_EQ(Display::GraphMonthLabel(27, 2000), "Apr 02");
}

TEST(ColourBar, HuesAcrossWhiteAtTheTopBlackAtTheBottom) {
    // 60 x 30: six bands of 10; the middle row holds the pure hues.
    EXPECT_EQ(Display::ColourBarAt(0, 15, 60, 30), Display::Rgb(255, 0, 255));
    EXPECT_EQ(Display::ColourBarAt(10, 15, 60, 30), Display::Rgb(255, 0, 0));
    EXPECT_EQ(Display::ColourBarAt(20, 15, 60, 30), Display::Rgb(255, 255, 0));
    EXPECT_EQ(Display::ColourBarAt(30, 15, 60, 30), Display::Rgb(0, 255, 0));
    EXPECT_EQ(Display::ColourBarAt(40, 15, 60, 30), Display::Rgb(0, 255, 255));
    EXPECT_EQ(Display::ColourBarAt(50, 15, 60, 30), Display::Rgb(0, 0, 255));
    EXPECT_EQ(Display::ColourBarAt(5, 15, 60, 30), Display::Rgb(255, 0, 127));
    EXPECT_EQ(Display::ColourBarAt(10, 0, 60, 30), Display::Rgb(255, 255, 255));
    EXPECT_EQ(Display::ColourBarAt(10, 29, 60, 30), Display::Rgb(16, 0, 0));
    // A width that is no multiple of 6 is cut: 65 acts as 60.
    EXPECT_EQ(Display::ColourBarAt(64, 15, 65, 30), Display::ColourBarAt(59, 15, 60, 30));
}

// ---- the Advanced graph page ----

const Display::CGraphPage* GraphPageOf(const Display::AdvancedPage& page) {
    const Display::CGraphPage* found = nullptr;
    page.SheetTree().ForEach([&](Display::CLayout& e) {
        if (auto* g = dynamic_cast<Display::CGraphPage*>(&e)) found = g;
    });
    return found;
}

EntityAddress GraphPosition(int graph = 0) {
    return EntityAddress(0, 0, 0, kNo, kNo, kNo, graph);
}

// A forecast with one graph and an income row "Sales" whose expected April is amount.
struct GraphForecast {
    std::unique_ptr<CPERT> root = Forecast();
    Drawn drawn;

    GraphForecast() {
        EXPECT_EQ(root->AddGraph("Trading", -1), 0);
        EXPECT_EQ(root->AddItem("Sales", Item::Income), 0);
    }
    Item::CItem& Sales(int year = 0) {
        return *Year(*root, 0, 0, year).FindItemAs<Item::CItem>(Item::Income, 0);
    }
    Database::CGraphSettings& Settings(int year = 0) {
        return Year(*root, 0, 0, year).graphs.At(0);
    }
    // Enables expected Total Income in a year with a colour.
    void EnableIncome(int year, Display::Colour colour) {
        Settings(year).seriesVisible[1][Item::TotalIncome] = true;
        Settings(year).seriesColour[1][Item::TotalIncome] = static_cast<std::int32_t>(colour);
    }
    // A value label: amounts in brackets mode end in a space.
    bool HasLabel(const std::string& text) const { return drawn.Has(text + " "); }
    const Display::CGraphPage& Paint() {
        drawn.Paint(*root, GraphPosition());
        const auto* page = GraphPageOf(drawn.page);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    std::vector<Display::RecordingDeviceContext::LineRecord> LinesOf(Display::Colour c) const {
        std::vector<Display::RecordingDeviceContext::LineRecord> out;
        for (const auto& l : drawn.dc.Lines()) {
            if (l.colour == c) out.push_back(l);
        }
        return out;
    }
    int MarkersOf(Display::Colour c) const {
        return static_cast<int>(std::count_if(drawn.dc.Ellipses().begin(),
                                              drawn.dc.Ellipses().end(),
                                              [&](const auto& e) { return e.brush == c; }));
    }
};

constexpr Display::Colour kBlue = Display::Rgb(0, 0, 230);
constexpr Display::Colour kGreen = Display::Rgb(0, 180, 0);

// A new graph plots nothing: the value axis runs to 1.00 and the month axis spans the
// company's years (never January and February of a year before the forecast).
TEST(AdvancedGraph, NoSeriesDrawsAnAxisToOneDollarOverTheForecastsMonths) {
    GraphForecast f;
    const auto& page = f.Paint();
    const auto& graph = page.Graph();
    EXPECT_EQ(graph.Scale().Top(), 100);
    EXPECT_EQ(graph.Scale().Bottom(), 0);
    // The year 2000 runs April 1999 to March 2000: months 3 to 14.
    EXPECT_EQ(graph.LowMonth(), 3);
    EXPECT_EQ(graph.HighMonth(), 14);
    EXPECT_TRUE(f.HasLabel("1.00"));
    EXPECT_TRUE(f.drawn.Has("Apr 99"));
    EXPECT_FALSE(f.drawn.Has("Jan 99"));
    EXPECT_FALSE(f.drawn.Has("Feb 99"));
    EXPECT_EQ(graph.Placement().labelledMonths.front(), 3);
    EXPECT_TRUE(page.Legend().Rows().empty());
    EXPECT_TRUE(f.drawn.dc.Ellipses().empty());

    // Two years: April 1999 to March 2001, every label within them.
    ASSERT_EQ(f.root->AddYear(2001, 3, 12, 0), 0);
    const auto& two = f.Paint().Graph();
    EXPECT_EQ(two.LowMonth(), 3);
    EXPECT_EQ(two.HighMonth(), 26);
    const auto& labelled = two.Placement().labelledMonths;
    ASSERT_FALSE(labelled.empty());
    EXPECT_EQ(labelled.front(), 3);
    EXPECT_LE(labelled.back(), 26);
    EXPECT_GT(labelled.back(), 14);
    for (const int month : labelled)
        EXPECT_TRUE(f.drawn.Has(Display::GraphMonthLabel(month, two.BaseYear()))) << month;
    EXPECT_FALSE(f.drawn.Has("Jan 99"));
}

TEST(AdvancedGraph, RangeAndStepsFollowThePointsItPlots) {
    GraphForecast f;
    f.Sales().expected[3] = 100000;
    f.EnableIncome(0, kBlue);
    const auto& graph = f.Paint().Graph();
    EXPECT_EQ(graph.Maximum(), 100000);
    EXPECT_EQ(graph.Scale().step, 10000);
    EXPECT_EQ(graph.Scale().stepsAbove, 10);
    EXPECT_TRUE(f.HasLabel("1,000.00"));
    EXPECT_TRUE(f.HasLabel("100.00"));
    // The year 2000 runs April 1999 to March 2000: months 3 to 14, the first labelled "Apr 99".
    EXPECT_EQ(graph.LowMonth(), 3);
    EXPECT_EQ(graph.HighMonth(), 14);
    EXPECT_EQ(graph.BaseYear(), 1999);
    EXPECT_TRUE(f.drawn.Has("Apr 99"));
    EXPECT_EQ(f.MarkersOf(kBlue), 12);
    EXPECT_EQ(f.LinesOf(kBlue).size(), 11u);

    f.Sales().expected[4] = 123456;
    const auto& again = f.Paint().Graph();
    EXPECT_EQ(again.Scale().step, 100000);
    EXPECT_EQ(again.Scale().stepsAbove, 2);
    EXPECT_TRUE(f.HasLabel("2,000.00"));
}

TEST(AdvancedGraph, AMonthSwitchedOffSplitsTheLine) {
    GraphForecast f;
    for (int m = 0; m < 12; ++m)
        f.Sales().expected[static_cast<size_t>(m)] = 1000 * (m + 1);
    f.EnableIncome(0, kBlue);
    f.Settings().monthFlags[1][Item::TotalIncome][9] = false;  // October
    const auto& graph = f.Paint().Graph();
    EXPECT_EQ(f.MarkersOf(kBlue), 11);
    // Two pieces: April to September (5 joins) and November to March (4 joins).
    const auto lines = f.LinesOf(kBlue);
    EXPECT_EQ(lines.size(), 9u);
    const auto& spec = graph.Placement();
    Display::PlotSpec s;
    s.scale = graph.Scale();
    s.lowMonth = graph.LowMonth();
    s.highMonth = graph.HighMonth();
    const int october = spec.X(9, s);
    for (const auto& l : lines)
        EXPECT_FALSE(std::min(l.x1, l.x2) < october && std::max(l.x1, l.x2) > october);
    // The month that is off still bounds no range: the range is of the points plotted.
    EXPECT_EQ(graph.Maximum(), 12000);
}

TEST(AdvancedGraph, YearsMeetAtTheBoundaryOnlyWhenBothEnableTheBoundaryMonths) {
    GraphForecast f;
    ASSERT_EQ(f.root->AddYear(2001, 3, 12, 0), 0);
    for (int y = 0; y < 2; ++y) {
        for (int m = 0; m < 12; ++m)
            f.Sales(y).expected[static_cast<size_t>(m)] = 500 + 100 * m;
    }
    f.EnableIncome(0, kBlue);
    f.EnableIncome(1, kGreen);
    f.Paint();
    // 24 points, one line through them: 11 joins in the first year's colour, 12 in the second
    // (its first point joins the first year's last).
    EXPECT_EQ(f.LinesOf(kBlue).size(), 11u);
    EXPECT_EQ(f.LinesOf(kGreen).size(), 12u);
    EXPECT_EQ(f.drawn.Find("Apr 99") != nullptr, true);

    // March of the first year is off: the second year starts a new piece.
    f.Settings(0).monthFlags[1][Item::TotalIncome][2] = false;
    f.Paint();
    EXPECT_EQ(f.LinesOf(kBlue).size(), 10u);
    EXPECT_EQ(f.LinesOf(kGreen).size(), 11u);

    // The legend: one row with a swatch per year in that year's colour, under the turned names.
    const auto& page = f.Paint();
    const auto& rows = page.Legend().Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "Expected - Income");
    EXPECT_EQ(rows[0].colours, (std::vector<Display::Colour>{kBlue, kGreen}));
    // The tab comes first; the legend's column heading after it, turned.
    const auto* heading = f.drawn.Find("2001", 1);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->font.escapement, 900);
    EXPECT_EQ(heading->cell, page.Legend().Columns().at(1));
}

TEST(AdvancedGraph, LegendNamesEachEnabledKindAndLinesUpItsSwatches) {
    GraphForecast f;
    f.Settings(0).seriesVisible[0][Item::GrossSurplus] = true;
    f.Settings(0).seriesVisible[2][Item::NetCashMovement] = true;
    f.EnableIncome(0, kBlue);
    const auto& legend = f.Paint().Legend();
    ASSERT_EQ(legend.Rows().size(), 3u);
    EXPECT_EQ(legend.Rows()[0].text, "Expected - Income");
    EXPECT_EQ(legend.Rows()[1].text.rfind("Actual - ", 0), 0u);
    EXPECT_EQ(legend.Rows()[2].text.rfind("Variance - ", 0), 0u);
    // The swatches sit in the year's column, right of every name.
    const auto& column = legend.Columns().at(0);
    for (const auto& row : legend.Rows())
        EXPECT_LE(row.textCell.right, column.left);
    // The plot starts right of the legend.
    const auto* page = GraphPageOf(f.drawn.page);
    EXPECT_GT(page->Graph().Bounds().left, legend.Bounds().right);
}

TEST(AdvancedGraph, PrintsThroughThePrintJob) {
    GraphForecast f;
    f.Sales().expected[3] = 5000;
    f.EnableIncome(0, kBlue);
    f.root->Calculate();
    Display::PrintJob job(*f.root, f.drawn.fields, Edition::Advanced, {GraphPosition()}, 0);
    Display::RecordingDeviceContext dc(true);
    EXPECT_EQ(job.Begin(dc, Display::Rect{0, 0, 800, 1100}), 1);
    EXPECT_TRUE(job.PrintPage(dc, 0));
    const auto& texts = dc.Texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(),
                            [](const auto& t) { return t.text == "Expected - Income"; }));
    EXPECT_EQ(std::count_if(dc.Ellipses().begin(), dc.Ellipses().end(),
                            [](const auto& e) { return e.brush == kBlue; }),
              12);
}

// ---- the Standard and Basic graph page ----

struct SimpleGraphPage {
    std::unique_ptr<CPERT> root = Forecast(Database::NewZealand, Edition::Standard);
    Display::RecordingDeviceContext dc;
    Display::SimplePage page;
    Persistence::DocumentFields fields;

    void Paint(bool printing = false, int chosen = -1) {
        root->Calculate();
        dc.Clear();
        Display::SimplePage::Input input{
            *root, fields, Edition::Standard, Display::Rect{0, 0, 2000, 1200},         0,
            0,     100,    printing,          EntityAddress(0, 0, 0, kNo, kNo, kNo, 0)};
        input.chosenSeries = chosen;
        page.Paint(dc, input);
    }
    const Display::RecordingDeviceContext::TextRecord* Text(const std::string& text) const {
        for (const auto& t : dc.Texts()) {
            if (t.text == text) return &t;
        }
        return nullptr;
    }
};

TEST(SimpleGraph, ANewForecastShowsGreyNamesTheColourBarAndNoPlot) {
    SimpleGraphPage f;
    f.Paint();
    ASSERT_TRUE(f.page.GraphShown());
    const auto* income = f.Text("Income");
    ASSERT_NE(income, nullptr);
    EXPECT_EQ(income->colour, Display::Colours::kGreyText);
    EXPECT_FALSE(f.page.Graph().plotted);
    EXPECT_EQ(f.dc.Images().size(), 1u);
    const auto& g = f.page.Graph();
    EXPECT_EQ(g.colourBar.Width() % 6, 0);
    EXPECT_EQ(g.colourBar.Height() % 2, 0);
    EXPECT_EQ(g.colourBar.Height(), g.colourBar.Width() / 2 / 2 * 2);
    // Bar, swatch and check box follow the legend down.
    EXPECT_GE(g.colourBar.top, g.legend.bottom);
    EXPECT_GE(g.previewSwatch.top, g.colourBar.bottom);
    EXPECT_GE(g.offsetBox.top, g.previewSwatch.bottom);
    // The tax series carry the tax setup's name.
    EXPECT_NE(f.Text("GST"), nullptr);
    EXPECT_NE(f.Text("Net Movement Before GST"), nullptr);
    // The empty plot says how to fill it, in grey, centred on the plot right of the legend.
    const auto* hint = f.Text("Click a name on the left to show its line.");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->colour, Display::Colours::kGreyText);
    EXPECT_EQ(hint->align, Display::Align::Centre);
    EXPECT_EQ(hint->cell, g.plotArea);
    EXPECT_GT(hint->cell.left, g.legend.right);
}

// The hint goes once a series is shown, and never reaches paper.
TEST(SimpleGraph, TheHintShowsOnTheEmptyScreenPlotOnly) {
    SimpleGraphPage f;
    const std::string hint = "Click a name on the left to show its line.";
    f.fields.series[5].shown = true;
    f.Paint();
    EXPECT_TRUE(f.page.Graph().plotted);
    EXPECT_EQ(f.Text(hint), nullptr);
    f.fields.series[5].shown = false;
    f.Paint(true);
    EXPECT_FALSE(f.page.Graph().plotted);
    EXPECT_EQ(f.Text(hint), nullptr);
    f.Paint();
    EXPECT_NE(f.Text(hint), nullptr);
}

TEST(SimpleGraph, AShownSeriesIsRedAndPlottedWithOffsetYearLabels) {
    SimpleGraphPage f;
    f.fields.series[0].shown = true;
    f.Paint(false, 0);
    ASSERT_NE(f.Text("Income"), nullptr);
    EXPECT_EQ(f.Text("Income")->colour, Display::Colours::kRed);
    EXPECT_TRUE(f.page.Graph().plotted);
    // A first year numbered 2000 from April: "Apr 99" without the offset, "Apr 00" with it.
    EXPECT_NE(f.Text("Apr 99"), nullptr);
    EXPECT_EQ(f.Text("Apr 00"), nullptr);
    f.fields.offsetYear = 1;
    f.Paint(false, 0);
    EXPECT_NE(f.Text("Apr 00"), nullptr);
    EXPECT_EQ(f.Text("Apr 99"), nullptr);
    // The chosen row has the grey background.
    const auto& row = f.page.Graph().rows[0];
    bool grey = false;
    for (const auto& fill : f.dc.Fills())
        grey = grey || (fill.rect == row && fill.colour == Display::Rgb(205, 205, 205));
    EXPECT_TRUE(grey);
}

TEST(SimpleGraph, PrintingShowsOnlyTheShownSeriesWithoutBarOrSwatch) {
    SimpleGraphPage f;
    f.fields.series[3].shown = true;
    f.Paint(true);
    EXPECT_NE(f.Text("Expenses"), nullptr);
    EXPECT_EQ(f.Text("Income"), nullptr);
    EXPECT_TRUE(f.dc.Images().empty());
    EXPECT_TRUE(f.page.Graph().colourBar.Empty());
    EXPECT_TRUE(f.page.Graph().plotted);
}

TEST(SimpleGraph, TheGraphPagePrintsAsAPageOfItsOwn) {
    SimpleGraphPage f;
    f.fields.series[0].shown = true;
    f.root->Calculate();
    Display::SimplePrintChoice choice;
    choice.graphs = true;
    const auto positions = Display::SimplePrintPositions(*f.root, Edition::Standard, choice,
                                                         EntityAddress(0, 0, 0, 0, kNo, kNo));
    ASSERT_EQ(positions.size(), 2u);
    Display::PrintJob job(*f.root, f.fields, Edition::Standard, positions, 0);
    Display::RecordingDeviceContext dc(true);
    ASSERT_EQ(job.Begin(dc, Display::Rect{0, 0, 1100, 800}), 2);
    dc.Clear();
    EXPECT_TRUE(job.PrintPage(dc, 1));
    const auto& texts = dc.Texts();
    const auto has = [&](const std::string& text) {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const auto& t) { return t.text == text; });
    };
    EXPECT_TRUE(has("Income"));
    EXPECT_FALSE(has("Expenses"));
    EXPECT_TRUE(has("Apr 99"));
    EXPECT_TRUE(dc.Images().empty());
}

TEST(SimpleGraph, SeriesValuesFollowTheRowsPerMonthPosition) {
    SimpleGraphPage f;
    auto& root = *f.root;
    ASSERT_EQ(root.AddItem("Sales", Item::Income), 0);
    ASSERT_EQ(root.AddItem("Stock", Item::DirectCost), 0);
    ASSERT_EQ(root.AddItem("Rent", Item::Expense), 0);
    ASSERT_EQ(root.AddItem("Hidden", Item::Expense), 0);
    auto& year = Year(root);
    year.FindItemAs<Item::CItem>(Item::Income, 0)->expected[3] = 50000;  // April
    year.FindItemAs<Item::CItem>(Item::DirectCost, 0)->expected[3] = 20000;
    year.FindItemAs<Item::CItem>(Item::Expense, 0)->expected[3] = 10000;
    year.FindItemAs<Item::CItem>(Item::Expense, 1)->expected[3] = 7000;
    year.FindItemAs<Item::CItem>(Item::Expense, 1)->SetHidden(true);
    year.FindItemAs<Item::CItem>(Item::Income, 0)->expected[4] = 1000;  // May
    root.Calculate();
    const auto data = Display::SimpleGraphSeries(root, root.GetCompany(0, 0, 0));
    ASSERT_EQ(data.positions, 12);
    // Position 0 is April (the first year's start month), position 1 May.
    EXPECT_EQ(data.values[0][0], 50000);
    EXPECT_EQ(data.values[1][0], 20000);
    EXPECT_EQ(data.values[2][0], 30000);
    EXPECT_EQ(data.values[3][0], 10000);  // the hidden expense left out
    EXPECT_EQ(data.values[4][0], 20000);
    EXPECT_EQ(data.values[0][1], 1000);
    EXPECT_EQ(data.values[2][1], 1000);
    // Net Cash Movement = Net Movement + the tax row; Bank = opening + adjustments + movement.
    for (size_t j = 0; j < 12; ++j) {
        EXPECT_EQ(data.values[12][j], data.values[10][j] + data.values[11][j]);
        EXPECT_EQ(data.values[10][j],
                  data.values[6][j] + data.values[7][j] - data.values[8][j] - data.values[9][j]);
    }
}

TEST(SimpleGraph, WithoutATaxSetupTheTaxRowsTakeNoRoom) {
    SimpleGraphPage f;
    auto& company = f.root->GetCompany(0, 0, 0);
    const auto with = Display::SimpleGraphSeries(*f.root, company);
    EXPECT_FALSE(with.names[11].empty());
    while (company.GetTaxSetupCount() > 0)
        company.taxSetups.Remove(0);
    const auto without = Display::SimpleGraphSeries(*f.root, company);
    EXPECT_TRUE(without.names[10].empty());
    EXPECT_TRUE(without.names[11].empty());
}

}  // namespace

// ---- the overdraft limit under the Bank A/C line ----

namespace {

// The lines of a colour that run level at a height.
int LevelLinesAt(const std::vector<Display::RecordingDeviceContext::LineRecord>& lines, int y) {
    int n = 0;
    for (const auto& l : lines)
        n += l.y1 == y && l.y2 == y ? 1 : 0;
    return n;
}

Item::CBank& BankOf(CPERT& root) {
    return Year(root).GetItemAs<Item::CBank>(Item::BankAC, 0);
}

}  // namespace

TEST(AdvancedGraph, TheBankLineShowsItsOverdraftLimitDashed) {
    GraphForecast f;
    f.Settings().seriesVisible[1][Item::BankBalance] = true;
    f.Settings().seriesColour[1][Item::BankBalance] = static_cast<std::int32_t>(kGreen);
    f.Paint();
    EXPECT_EQ(f.LinesOf(kGreen).size(), 11u) << "no limit: the balance line alone";

    BankOf(*f.root).expectedOverdraftLimit.fill(200'000);
    const auto& graph = f.Paint().Graph();
    EXPECT_EQ(graph.Minimum(), -200'000) << "the range takes the limit in";
    EXPECT_EQ(f.MarkersOf(kGreen), 12) << "the limit has no markers";
    const auto lines = f.LinesOf(kGreen);
    Display::PlotSpec spec;
    spec.scale = graph.Scale();
    const int y = graph.Placement().Y(-200'000, spec);
    EXPECT_GT(y, graph.Placement().zeroY);
    // Dashes: more pieces than the eleven months it spans, all level at minus the limit.
    EXPECT_GT(LevelLinesAt(lines, y), 11);
    EXPECT_EQ(static_cast<int>(lines.size()), 11 + LevelLinesAt(lines, y));

    // Without the bank's line shown, no limit either.
    f.Settings().seriesVisible[1][Item::BankBalance] = false;
    f.Paint();
    EXPECT_TRUE(f.LinesOf(kGreen).empty());
}

TEST(SimpleGraph, TheBankLineShowsItsOverdraftLimitDashed) {
    SimpleGraphPage f;
    const Display::Colour colour = Display::Rgb(1, 170, 3);  // no other line's colour
    f.fields.series[static_cast<size_t>(Display::kSimpleBankSeries)].colour =
        static_cast<std::int32_t>(colour);
    f.fields.series[static_cast<size_t>(Display::kSimpleBankSeries)].shown = true;
    const auto linesOf = [&] {
        std::vector<Display::RecordingDeviceContext::LineRecord> out;
        for (const auto& l : f.dc.Lines()) {
            if (l.colour == colour) out.push_back(l);
        }
        return out;
    };
    f.Paint();
    ASSERT_TRUE(f.page.Graph().plotted);
    EXPECT_EQ(linesOf().size(), 11u);

    auto& bank = BankOf(*f.root);
    bank.expectedOverdraftLimit.fill(300'000);
    bank.expectedOverdraftLimit[9] = 0;  // none in October: the dashes break there
    f.Paint();
    const auto& g = f.page.Graph();
    EXPECT_EQ(g.spec.scale.Bottom() <= -300'000, true);
    const int y = g.placement.Y(-300'000, g.spec);
    const auto lines = linesOf();
    EXPECT_GT(LevelLinesAt(lines, y), 0);
    EXPECT_EQ(static_cast<int>(lines.size()), 11 + LevelLinesAt(lines, y));
    // October (position 6) has no limit: no dash lies between September and November.
    const int sep = g.placement.X(g.spec.lowMonth + 5, g.spec);
    const int nov = g.placement.X(g.spec.lowMonth + 7, g.spec);
    for (const auto& l : lines) {
        if (l.y1 != y) continue;
        EXPECT_FALSE(std::min(l.x1, l.x2) > sep && std::max(l.x1, l.x2) < nov) << l.x1;
    }
}
