// The pages of forecasts holding the states the views handle where they meet them (a slot naming
// a missing rate, no bank row, a note entry whose row is missing), drawn on the recording device:
// the Advanced sheet and graph, the Standard and Basic sheets and graph page, and their prints.
#include <gmock/gmock.h>

#include <algorithm>

#include "../model/DefinedStates.h"
#include "PageFixture.h"
#include "display/GraphPage.h"
#include "display/PrintJob.h"
#include "display/SimpleGraph.h"

using namespace pagetest;
using ::testing::ElementsAre;

namespace {

// The texts drawn in red in the notes column (the note markers).
std::vector<std::string> Markers(const Drawn& d) {
    std::vector<std::string> out;
    const auto& g = d.page.Geometry();
    for (const auto& t : d.dc.Texts()) {
        if (t.colour == Display::Colours::kRed && t.cell.top >= g.rowArea.top &&
            t.cell.left >= g.notesLeft && t.cell.right <= g.notesRight)
            out.push_back(t.text);
    }
    return out;
}

// The texts drawn on the row of a caption, right of the description.
std::vector<std::string> RowTexts(const Drawn& d, const std::string& caption) {
    std::vector<std::string> out;
    const auto* row = d.Find(caption);
    if (row == nullptr) return out;
    for (const auto& t : d.dc.Texts()) {
        if (t.cell.top == row->cell.top && t.cell.left >= row->cell.right) out.push_back(t.text);
    }
    return out;
}

bool Contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

TEST(DefinedStatesPage, TheAdvancedSheetDrawsEachState) {
    for (const auto& c : test::DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        auto root = test::MakeDefinedStateForecast(c.states);
        const bool bank = (c.states & test::kNoBankRow) == 0;
        Drawn d;
        d.Paint(*root);
        // Consulting's tax column shows no code when its slot names a missing rate.
        EXPECT_TRUE(Contains(RowTexts(d, "Sales"), "S"));
        EXPECT_EQ(Contains(RowTexts(d, "Consulting"), "S"), (c.states & test::kMissingRate) == 0);
        // The marker of note 1 stands on Sales only: its other entries point at no row.
        EXPECT_THAT(Markers(d), ElementsAre("1"));
        EXPECT_TRUE(Contains(RowTexts(d, "Sales"), "1"));
        // The bank block goes with the bank row; the GST still shows.
        EXPECT_EQ(d.Has("Closing Balance"), bank);
        EXPECT_EQ(d.Has("Opening Balance"), bank);
        EXPECT_TRUE(d.Has("on Sales"));
        const std::string gst = (c.states & test::kMissingRate) != 0 ? "125.00 " : "175.00 ";
        EXPECT_EQ(d.Cell("on Sales", "May 10", "Expected"), gst);
        // The consolidated company and the combined scenario draw the same.
        d.Paint(*root, Position(-1, -1));
        EXPECT_EQ(d.Has("Closing Balance"), bank);
        EXPECT_EQ(d.Cell("on Sales", "May 10", "Expected"), gst);
        // Printing the page.
        d.Paint(*root, Position(), true);
        EXPECT_EQ(d.Has("Closing Balance"), bank);
    }
}

// The Advanced graph of the bank line (caption row 15): the closing balances with a bank row, a
// flat 0 without one (the axis then runs to one dollar).
TEST(DefinedStatesPage, TheAdvancedGraphOfTheBankLine) {
    for (const auto& c : test::DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        auto root = test::MakeDefinedStateForecast(c.states);
        ASSERT_EQ(root->AddGraph("Cash", -1), 0);
        for (auto* company : root->CollectCompanies()) {
            auto& settings = company->GetYear(0).graphs.At(0);
            settings.seriesVisible[1][Item::BankBalance] = true;
            settings.seriesColour[1][Item::BankBalance] = 0x0000FF;
        }
        Drawn d;
        d.Paint(*root, EntityAddress(0, 0, 0, kNo, kNo, kNo, 0));
        const Display::CGraphPage* page = nullptr;
        d.page.SheetTree().ForEach([&](Display::CLayout& e) {
            if (auto* g = dynamic_cast<Display::CGraphPage*>(&e)) page = g;
        });
        ASSERT_NE(page, nullptr);
        const bool bank = (c.states & test::kNoBankRow) == 0;
        const std::int64_t top = page->Graph().Scale().Top();
        if (bank) {
            EXPECT_GE(top, 157500);
        } else {
            EXPECT_EQ(top, 100);
        }
    }
}

// The Standard and Basic sheets and graph page: the bank rows go with the bank row; the graph's
// bank series is the opening balance + adjustments + the net cash movement of the month.
TEST(DefinedStatesPage, TheStandardAndBasicPagesDrawEachState) {
    for (const auto& c : test::DefinedStateCases()) {
        for (auto edition : {Database::Edition::Standard, Database::Edition::Basic}) {
            SCOPED_TRACE(std::string(c.name) +
                         (edition == Database::Edition::Basic ? " basic" : " standard"));
            auto root = test::MakeDefinedStateForecast(c.states);
            root->Calculate();
            const bool bank = (c.states & test::kNoBankRow) == 0;
            const Database::Money gst = (c.states & test::kMissingRate) != 0 ? 12500 : 17500;
            Persistence::DocumentFields fields;
            Display::SimplePage page;
            for (bool printing : {false, true}) {
                RecordingDeviceContext dc;
                page.Paint(dc, {*root, fields, edition, Display::Rect{0, 0, 20000, 12000}, 0, 0,
                                100, printing, Position()});
                auto has = [&](const std::string& text) {
                    return std::any_of(dc.Texts().begin(), dc.Texts().end(),
                                       [&](const auto& t) { return t.text == text; });
                };
                EXPECT_TRUE(has("Consulting"));
                EXPECT_EQ(has("Closing Bank Balance"), bank);
                EXPECT_TRUE(has("on Sales"));
            }
            const auto data = Display::SimpleGraphSeries(*root, root->GetCompany(0, 0, 0));
            ASSERT_GE(data.values[13].size(), 3u);
            EXPECT_EQ(data.values[13][1], 140000 + gst);          // May
            EXPECT_EQ(data.values[13][2], bank ? 140000 : -gst);  // June
            RecordingDeviceContext dc;
            fields.series[13].shown = true;
            page.Paint(dc, {*root, fields, edition, Display::Rect{0, 0, 2000, 1200}, 0, 0, 100,
                            false, EntityAddress(0, 0, 0, kNo, kNo, kNo, 0)});
            EXPECT_TRUE(page.GraphShown());
            EXPECT_TRUE(page.Graph().plotted);
        }
    }
}

}  // namespace
