#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "SampleForecast.h"
#include "display/PrintJob.h"
#include "display/RecordingDeviceContext.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"

namespace {

using Database::CPERT;
using Database::Edition;
using Database::EntityAddress;
using Display::RecordingDeviceContext;
using Display::Rect;
constexpr int kNo = EntityAddress::NoIndex;

// An A4 page, portrait, at the recording device's 4 units per millimetre, less a margin.
const Rect kPortrait{0, 0, 800, 1120};

void MarkEveryYear(CPERT& root, int flag) {
    for (auto* company : root.CollectCompanies()) {
        for (int y = 0; y < company->GetYearCount(); ++y)
            company->GetYear(y).SetPrintFlag(flag);
    }
}

struct PrintedPage {
    std::vector<RecordingDeviceContext::TextRecord> texts;
    std::vector<RecordingDeviceContext::FillRecord> fills;

    bool Has(const std::string& text) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const auto& t) { return t.text == text; });
    }
};

PrintedPage Print(Display::PrintJob& job, int number) {
    RecordingDeviceContext dc(true);
    EXPECT_TRUE(job.PrintPage(dc, number));
    // What shows: the texts whose cell is not clipped away entirely.
    PrintedPage page{{}, dc.Fills()};
    for (const auto& t : dc.Texts()) {
        if (!t.cell.Intersect(t.clip).Empty()) page.texts.push_back(t);
    }
    return page;
}

// The row captions of a printed Advanced page: left-aligned texts in the description column of
// the row area (below the two heading rows), in drawing order.
std::vector<std::string> RowCaptions(const PrintedPage& page, int descriptionLeft, int rowTop) {
    std::vector<std::string> out;
    for (const auto& t : page.texts) {
        if (t.align == Display::Align::Left && t.cell.left == descriptionLeft &&
            t.cell.top >= rowTop)
            out.push_back(t.text);
    }
    return out;
}

TEST(PrintAreaTest, MarginsAreClippedToThePrintableAreaAndNeverNegative) {
    // Paper 210 x 297 mm at 10 units per mm with a 5 mm unprintable border all round.
    Display::PaperMetrics paper{2100, 2970, 50, 50, 2000, 2870, 10.0, 10.0};
    struct Case {
        Display::Margins margins;
        Rect expected;
    };
    const std::vector<Case> cases = {
        // No margins: the whole printable area.
        {{0, 0, 0, 0}, Rect{0, 0, 2000, 2870}},
        // Margins inside the border change nothing.
        {{3, 4, 5, 2}, Rect{0, 0, 2000, 2870}},
        // Margins beyond the border cut in by the difference.
        {{20, 10, 15, 30}, Rect{150, 50, 1900, 2620}},
        // Margins larger than the paper leave an empty area, not a reversed one.
        {{150, 200, 150, 200}, Rect{1450, 1950, 1450, 1950}},
        // Negative margins count as none.
        {{-10, -10, -10, -10}, Rect{0, 0, 2000, 2870}},
    };
    for (const auto& c : cases) {
        const Rect area = Display::PrintArea(paper, c.margins);
        EXPECT_EQ(area, c.expected) << c.margins.left << "," << c.margins.top;
        EXPECT_GE(area.Width(), 0);
        EXPECT_GE(area.Height(), 0);
        EXPECT_GE(area.left, 0);
        EXPECT_GE(area.top, 0);
    }
}

TEST(PrintOutlineTest, PerDisplayAndAsSelectedKeepTheStoredStates) {
    EXPECT_EQ(Display::SheetOutline(0), 0);  // As Selected
    EXPECT_EQ(Display::SheetOutline(1), 1);  // Collapsed
    EXPECT_EQ(Display::SheetOutline(2), 0);  // Per Display (the default)
    EXPECT_EQ(Display::SheetOutline(3), 2);  // Expanded
    EXPECT_EQ(Display::SheetOutline(9), 0);
}

TEST(PrintPositionsTest, AdvancedOrderIsViewsScenariosCompaniesThenYearsBeforeGraphs) {
    auto root = sample::Cafe(Edition::Advanced);
    root->AddGraph("Sales", 0);
    // Unmarked: nothing prints and the job counts no pages.
    MarkEveryYear(*root, 0);
    EXPECT_TRUE(Display::AdvancedPrintPositions(*root).empty());
    Persistence::DocumentFields fields;
    Display::PrintJob none(*root, fields, Edition::Advanced, Display::AdvancedPrintPositions(*root),
                           0);
    RecordingDeviceContext dc(true);
    EXPECT_EQ(none.Begin(dc, kPortrait), 0);
    EXPECT_FALSE(none.PrintPage(dc, 0));

    // The graph of company 0 and the second year of the consolidated company, both views'
    // combined scenario, and the first year of company 1 in scenario 0 of view 1.
    for (int v = 0; v < 2; ++v) {
        root->FindCompany(v, -1, -1)->GetYear(1).SetPrintFlag(1);
        root->FindCompany(v, -1, 0)->GetYear(0).graphs.At(0).SetPrintFlag(1);
        root->FindCompany(v, -1, 0)->GetYear(0).SetPrintFlag(1);
    }
    root->FindCompany(1, 0, 1)->GetYear(0).SetPrintFlag(1);
    const std::vector<EntityAddress> expected = {
        EntityAddress(0, -1, -1, 1, kNo, kNo),     EntityAddress(0, -1, 0, 0, kNo, kNo),
        EntityAddress(0, -1, 0, kNo, kNo, kNo, 0), EntityAddress(1, -1, -1, 1, kNo, kNo),
        EntityAddress(1, -1, 0, 0, kNo, kNo),      EntityAddress(1, -1, 0, kNo, kNo, kNo, 0),
        EntityAddress(1, 0, 1, 0, kNo, kNo),
    };
    EXPECT_EQ(Display::AdvancedPrintPositions(*root), expected);
}

TEST(PrintPositionsTest, StandardAllAndCurrentChoices) {
    auto root = sample::Cafe(Edition::Standard);
    const EntityAddress current(0, 1, 1, 1, kNo, kNo);
    Display::SimplePrintChoice choice;
    // Current everything: the current year's sheet only.
    EXPECT_EQ(Display::SimplePrintPositions(*root, Edition::Standard, choice, current),
              std::vector<EntityAddress>{current});
    // All scenarios (two user ones: the combined one first), current company, both pages.
    choice.allScenarios = true;
    choice.graphs = true;
    const std::vector<EntityAddress> expected = {
        EntityAddress(0, -1, 1, 1, kNo, kNo), EntityAddress(0, -1, 1, kNo, kNo, kNo, 0),
        EntityAddress(0, 0, 1, 1, kNo, kNo),  EntityAddress(0, 0, 1, kNo, kNo, kNo, 0),
        EntityAddress(0, 1, 1, 1, kNo, kNo),  EntityAddress(0, 1, 1, kNo, kNo, kNo, 0),
    };
    EXPECT_EQ(Display::SimplePrintPositions(*root, Edition::Standard, choice, current), expected);
    // All years of all companies without the graph page; the graph tab current.
    choice = {};
    choice.allCompanies = true;
    choice.allYears = true;
    const auto positions = Display::SimplePrintPositions(*root, Edition::Standard, choice,
                                                         EntityAddress(0, 0, 0, kNo, kNo, kNo, 0));
    ASSERT_EQ(positions.size(), 6u);  // consolidated, café, kiosk x two years
    EXPECT_EQ(positions.front(), EntityAddress(0, 0, -1, 0, kNo, kNo));
    EXPECT_EQ(positions.back(), EntityAddress(0, 0, 1, 1, kNo, kNo));
    // Current year on the graph tab: no sheet.
    choice.allYears = false;
    EXPECT_TRUE(Display::SimplePrintPositions(*root, Edition::Standard, choice,
                                              EntityAddress(0, 0, 0, kNo, kNo, kNo, 0))
                    .empty());
}

TEST(PrintPositionsTest, BasicPrintsItsOneCompanyWhateverTheChoices) {
    auto root = sample::Cafe(Edition::Basic);
    Display::SimplePrintChoice choice{true, true, true, true, true};
    const auto positions = Display::SimplePrintPositions(*root, Edition::Basic, choice,
                                                         EntityAddress(0, 0, 0, 0, kNo, kNo));
    const std::vector<EntityAddress> expected = {EntityAddress(0, 0, 0, 0, kNo, kNo),
                                                 EntityAddress(0, 0, 0, 1, kNo, kNo),
                                                 EntityAddress(0, 0, 0, kNo, kNo, kNo, 0)};
    EXPECT_EQ(positions, expected);
}

// One Advanced year of the café printed on portrait pages.
class AdvancedPrintTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = sample::Cafe(Edition::Advanced);
        root_->FindCompany(0, 0, 0)->GetYear(0).SetPrintFlag(1);
    }
    Display::PrintJob Job(int outline = 0) {
        return Display::PrintJob(*root_, fields_, Edition::Advanced,
                                 Display::AdvancedPrintPositions(*root_), outline);
    }
    // Row captions of the whole sheet on one very large page.
    std::vector<std::string> WholeSheet(int outline = 0) {
        auto job = Job(outline);
        RecordingDeviceContext dc(true);
        EXPECT_EQ(job.Begin(dc, Rect{0, 0, 20000, 20000}), 1);
        return Captions(job, 0, Rect{0, 0, 20000, 20000});
    }
    std::vector<std::string> Captions(Display::PrintJob& job, int page, const Rect& area) {
        // Geometry of the page: laid out once more on the same area.
        Display::AdvancedPage layout;
        RecordingDeviceContext dc(true);
        const auto where = job.Locate(page);
        Display::AdvancedPage::Input input{*root_,
                                           fields_,
                                           area,
                                           0,
                                           0,
                                           100,
                                           true,
                                           job.Positions()[static_cast<size_t>(where.position)],
                                           EntityAddress(),
                                           EntityAddress(),
                                           false,
                                           0,
                                           where.horizontal};
        layout.Layout(dc, input);
        const auto& g = layout.Geometry();
        return RowCaptions(Print(job, page), g.descriptionLeft, g.rowArea.top);
    }

    std::unique_ptr<CPERT> root_;
    Persistence::DocumentFields fields_;
};

TEST_F(AdvancedPrintTest, AWideSheetContinuesAcrossWithTheDescriptionAndWithoutTheNotes) {
    auto job = Job();
    RecordingDeviceContext dc(true);
    const int total = job.Begin(dc, kPortrait);
    ASSERT_EQ(job.PagesPerPosition().size(), 1u);
    EXPECT_EQ(total, job.PagesPerPosition()[0]);
    // Find the pages across: the first page of each band across.
    std::vector<int> firstDown;
    for (int p = 0; p < total; ++p) {
        const auto where = job.Locate(p);
        if (where.vertical == 0) firstDown.push_back(p);
    }
    ASSERT_GE(firstDown.size(), 2u) << "twelve months of three columns are wider than A4";
    const auto first = Print(job, firstDown[0]);
    const auto second = Print(job, firstDown[1]);
    // The first band starts with April; the next one starts with a later month, never April.
    EXPECT_TRUE(first.Has("Apr 24"));
    EXPECT_FALSE(second.Has("Apr 24"));
    // Every group heading shows once across the bands, whole.
    std::set<std::string> groups;
    for (const auto& band : firstDown) {
        for (const auto& t : Print(job, band).texts) {
            const bool month = t.text.size() == 6 && t.text[3] == ' ' && t.text.substr(4) >= "24";
            if (month || t.text == "Total" || t.text == "Percentage") {
                EXPECT_TRUE(groups.insert(t.text).second) << t.text << " printed twice";
                EXPECT_EQ(t.cell.Intersect(t.clip), t.cell) << t.text << " cut";
            }
        }
    }
    EXPECT_EQ(groups.size(), 14u) << "every month, the totals and percentages across the bands";
    // Every band repeats the description column and the tax column.
    for (const auto& page : {first, second}) {
        EXPECT_TRUE(page.Has("Description"));
        EXPECT_TRUE(page.Has("Coffee & drinks"));
        EXPECT_TRUE(page.Has("INCOME"));
    }
    // The notes only on the first band.
    bool notesFirst = false;
    bool notesLater = false;
    for (int p = 0; p < total; ++p) {
        const auto page = Print(job, p);
        const bool notes = page.Has("NOTES") || page.Has("Winter trade drops about 15 per cent");
        (job.Locate(p).horizontal == 0 ? notesFirst : notesLater) |= notes;
    }
    EXPECT_TRUE(notesFirst);
    EXPECT_FALSE(notesLater);
    // No amount crosses the right edge of the page.
    for (const auto& t : second.texts) {
        const Rect shown = t.cell.Intersect(t.clip);
        if (!shown.Empty()) {
            EXPECT_LE(shown.right, kPortrait.right) << t.text;
        }
    }
}

TEST_F(AdvancedPrintTest, ALongSheetRunsDownWithoutLosingOrSplittingRowsAndHeadingsKeepTheirRows) {
    // A page so short that the sheet needs several pages down, wide enough for one across.
    const Rect shortPage{0, 0, 20000, 420};
    auto job = Job();
    RecordingDeviceContext dc(true);
    const int total = job.Begin(dc, shortPage);
    ASSERT_GE(total, 3);
    EXPECT_EQ(job.Locate(total - 1).horizontal, 0);
    Display::AdvancedPage layout;
    Display::AdvancedPage::Input input{*root_,
                                       fields_,
                                       shortPage,
                                       0,
                                       0,
                                       100,
                                       true,
                                       EntityAddress(0, 0, 0, 0, kNo, kNo),
                                       EntityAddress(),
                                       EntityAddress(),
                                       false,
                                       0,
                                       0};
    layout.Layout(dc, input);
    const Rect rowArea = layout.Geometry().rowArea;
    std::vector<std::string> printed;
    for (int p = 0; p < total; ++p) {
        const auto page = Print(job, p);
        // Each page repeats the header and the column headings.
        EXPECT_TRUE(page.Has("Description")) << p;
        EXPECT_TRUE(page.Has("Budget > Base case > Quay Street Café > 2025")) << p;
        const auto captions = RowCaptions(page, layout.Geometry().descriptionLeft, rowArea.top);
        ASSERT_FALSE(captions.empty()) << "page " << p << " is empty";
        printed.insert(printed.end(), captions.begin(), captions.end());
        // No row is cut by the bottom of the page.
        for (const auto& t : page.texts) {
            if (t.cell.top >= rowArea.top && t.cell.top < rowArea.bottom) {
                EXPECT_LE(t.cell.bottom, rowArea.bottom) << t.text << " on page " << p;
            }
        }
        // A section heading (in the title colour) never ends a page.
        if (p + 1 < total) {
            for (const auto& t : page.texts) {
                if (t.text == captions.back()) {
                    EXPECT_NE(t.colour, Display::Colours::kTitle) << t.text << " ends page " << p;
                }
            }
        }
    }
    EXPECT_EQ(printed, WholeSheet());
}

TEST_F(AdvancedPrintTest, PagesRunDownFirstThenAcross) {
    // Notes enough to fill pages of their own at the end of the first band.
    for (int n = 0; n < 30; ++n)
        root_->AddItem("Reminder " + std::to_string(n), Item::Note);
    const Rect smallPage{0, 0, 800, 420};
    auto job = Job();
    RecordingDeviceContext dc(true);
    const int total = job.Begin(dc, smallPage);
    // Every band across runs down from its first page before the next band starts.
    int down = 0;
    while (down < total && job.Locate(down).horizontal == 0)
        ++down;
    ASSERT_GE(down, 2);
    ASSERT_LT(down, total);
    Display::PrintJob::Page previous = job.Locate(0);
    EXPECT_EQ(previous.vertical, 0);
    EXPECT_EQ(previous.horizontal, 0);
    for (int p = 1; p < total; ++p) {
        const auto where = job.Locate(p);
        if (where.horizontal == previous.horizontal) {
            EXPECT_EQ(where.vertical, previous.vertical + 1) << p;
        } else {
            EXPECT_EQ(where.horizontal, previous.horizontal + 1) << p;
            EXPECT_EQ(where.vertical, 0) << p;
        }
        previous = where;
    }
    EXPECT_GE(previous.horizontal, 1);
    // No page is left without rows (the notes, which only the first band prints, do not leave
    // empty pages at the end of the later ones).
    for (int p = 0; p < total; ++p)
        EXPECT_FALSE(Captions(job, p, smallPage).empty()) << "page " << p;
    // The first page of the second band across shows the sheet's top rows again.
    const auto top = Print(job, 0);
    const auto across = Print(job, down);
    EXPECT_TRUE(top.Has("INCOME"));
    EXPECT_TRUE(across.Has("INCOME"));
    EXPECT_FALSE(Print(job, 1).Has("INCOME"));
    EXPECT_EQ(job.Locate(total).position, -1);
}

TEST_F(AdvancedPrintTest, GoingBackAPageDrawsTheSameContent) {
    auto job = Job();
    RecordingDeviceContext dc(true);
    ASSERT_GE(job.Begin(dc, Rect{0, 0, 800, 420}), 3);
    const auto before = Print(job, 1);
    Print(job, 2);
    const auto again = Print(job, 1);
    ASSERT_EQ(before.texts.size(), again.texts.size());
    for (size_t i = 0; i < before.texts.size(); ++i) {
        EXPECT_EQ(before.texts[i].text, again.texts[i].text);
        EXPECT_EQ(before.texts[i].cell, again.texts[i].cell);
    }
    EXPECT_EQ(before.fills.size(), again.fills.size());
}

TEST_F(AdvancedPrintTest, TheOutlineOptionDecidesTheCollapseStateWithoutChangingTheModel) {
    const auto perDisplay = WholeSheet(Display::SheetOutline(2));
    const auto collapsed = WholeSheet(Display::SheetOutline(1));
    const auto expanded = WholeSheet(Display::SheetOutline(3));
    EXPECT_LT(collapsed.size(), expanded.size());
    EXPECT_EQ(perDisplay, expanded);  // the café stores every section expanded
    EXPECT_EQ(std::count(collapsed.begin(), collapsed.end(), "Coffee & drinks"), 0);
    EXPECT_EQ(std::count(expanded.begin(), expanded.end(), "Coffee & drinks"), 1);
    // Printing collapsed leaves the stored states as they were.
    const auto again = WholeSheet(Display::SheetOutline(2));
    EXPECT_EQ(again, perDisplay);
}

TEST(SimplePrintTest, StandardSheetsPaginateDownAndFollowEachOther) {
    auto root = sample::Cafe(Edition::Standard);
    Persistence::DocumentFields fields;
    Display::SimplePrintChoice choice;
    choice.allYears = true;
    const auto positions = Display::SimplePrintPositions(*root, Edition::Standard, choice,
                                                         EntityAddress(0, 0, 0, 0, kNo, kNo));
    ASSERT_EQ(positions.size(), 2u);
    Display::PrintJob job(*root, fields, Edition::Standard, positions, 0);
    RecordingDeviceContext dc(true);
    const int total = job.Begin(dc, Rect{0, 0, 1100, 400});
    ASSERT_EQ(job.PagesPerPosition().size(), 2u);
    EXPECT_GE(job.PagesPerPosition()[0], 2);
    EXPECT_EQ(total, job.PagesPerPosition()[0] + job.PagesPerPosition()[1]);
    // Every income row is printed once per year, on some page of that year.
    std::map<int, int> coffee;
    for (int p = 0; p < total; ++p) {
        const auto page = Print(job, p);
        coffee[job.Locate(p).position] +=
            static_cast<int>(std::count_if(page.texts.begin(), page.texts.end(), [](const auto& t) {
                return t.text == "Coffee & drinks";
            }));
    }
    EXPECT_EQ(coffee[0], 1);
    EXPECT_EQ(coffee[1], 1);
}

}  // namespace
