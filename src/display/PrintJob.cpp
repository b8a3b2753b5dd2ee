/*
 * Works out which sheets and graphs a print run covers, how many pages each needs, and draws any
 * one of those pages on request. The free functions turn margins into a drawing area and print
 * choices into a list of addresses, which the job then takes over. ChooseScale, when used, comes
 * first, because it sets the months per band and row tightness that later layouts read. Begin then
 * lays out each position whose entity exists and stores its page counts, and Locate and PrintPage
 * map a running page number back through those counts. Measuring and drawing build their input
 * with the same two helpers, which keeps the counted pages and the drawn pages in step.
 */
#include "display/PrintJob.h"

#include <algorithm>
#include <cmath>

#include "model/PERT.h"
#include "persistence/DocumentFields.h"

namespace Display {

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

namespace {

// Measures through another device and draws nothing: a layout pass of a page that draws as it
// lays out.
class MeasuringDeviceContext final : public DeviceContext {
  public:
    // Keeps only a reference, so the wrapped device has to outlive this object.
    explicit MeasuringDeviceContext(DeviceContext& inner) : inner_(inner) {}
    double UnitsPerMmX() const override { return inner_.UnitsPerMmX(); }
    double UnitsPerMmY() const override { return inner_.UnitsPerMmY(); }
    bool IsPrinting() const override { return inner_.IsPrinting(); }
    // Forwarded because later heights and extents depend on the selected font. The wrapped device
    // therefore keeps the last font a measuring pass selected.
    void SelectFont(const FontSpec& font) override { inner_.SelectFont(font); }
    const FontSpec& Font() const override { return inner_.Font(); }
    int FontHeight() override { return inner_.FontHeight(); }
    Size TextExtent(std::string_view text) override { return inner_.TextExtent(text); }
    // The drawing calls are swallowed, the clip included, so a measuring pass leaves no marks and
    // does not disturb the wrapped device's clip.
    void Text(const Rect&, const Rect&, std::string_view, Align, Colour) override {}
    void FillRect(const Rect&, Colour) override {}
    void FrameRect(const Rect&, Colour) override {}
    void RoundRect(const Rect&, int, int, Colour, Colour) override {}
    void Line(int, int, int, int, Colour) override {}
    void Ellipse(const Rect&, Colour, Colour) override {}
    void SetClip(const Rect&) override {}

  private:
    DeviceContext& inner_;
};

// Converts millimetres to the nearest whole device unit, a negative margin counting as 0. At
// 23.622 units per mm, 10 mm gives 236.
int Units(int mm, double perMm) {
    return static_cast<int>(std::lround(std::max(0, mm) * perMm));
}

// The printable part of one direction: from max(0, near margin - offset) to
// extent - max(0, far margin + extent + offset - paper), never reversed.
std::pair<int, int> Span(int nearMargin, int farMargin, int offset, int extent, int paper) {
    // With margins of 236, an offset of 100, an extent of 4760 and paper of 4960, first is 136 and
    // last is 4760 - 136 = 4624. With no margins both subtractions go below zero and the span is
    // the full 0 to 4760.
    const int size = std::max(0, extent);
    const int first = std::min(size, std::max(0, nearMargin - offset));
    const int last = size - std::max(0, farMargin + size + offset - paper);
    // Margins that overlap give an empty span at first. Since first is already held between 0 and
    // size, the clamp's bounds are in order.
    return {first, std::clamp(last, first, size)};
}

const Database::CCompany* CompanyOf(const Database::CPERT& root, const EntityAddress& a) {
    return root.FindCompany(a.view, a.scenario, a.company);
}

// A year or graph position whose entity exists. The Standard and Basic editions have one fixed
// graph page per company, which needs no graph of the model.
bool Resolves(const Database::CPERT& root, const EntityAddress& a, Database::Edition edition) {
    // Begin and ChooseScale ask this before any layout, so that a position whose company, year or
    // graph has gone is passed over instead of being laid out.
    const auto* company = CompanyOf(root, a);
    if (company == nullptr) return false;
    // A year decides alone; the graph index is looked at only when the address has no year.
    if (a.year != kNo) return company->FindYear(a.year) != nullptr;
    // Graphs are looked up under year 0, so a company without that year has no graph page in any
    // edition.
    const auto* first = company->FindYear(0);
    if (first == nullptr || a.graph == kNo) return false;
    return edition != Database::Edition::Advanced || first->graphs.Find(a.graph) != nullptr;
}

}  // namespace

// The result counts from the corner of the printable area, not of the paper, which is why the
// printable offset goes into Span along with the margins.
Rect PrintArea(const PaperMetrics& paper, const Margins& margins) {
    const auto [left, right] =
        Span(Units(margins.left, paper.unitsPerMmX), Units(margins.right, paper.unitsPerMmX),
             paper.printableX, paper.printableWidth, paper.paperWidth);
    const auto [top, bottom] =
        Span(Units(margins.top, paper.unitsPerMmY), Units(margins.bottom, paper.unitsPerMmY),
             paper.printableY, paper.printableHeight, paper.paperHeight);
    return Rect{left, top, right, bottom};
}

int SheetOutline(std::int32_t printOutline) {
    switch (printOutline) {
        case 1:
            return 1;
        case 3:
            return 2;
        // Options 0 and 2, and any value not known here, leave the stored collapse states in
        // force.
        default:
            return 0;
    }
}

std::vector<EntityAddress> AdvancedPrintPositions(const Database::CPERT& root) {
    std::vector<EntityAddress> out;
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const auto* view = root.FindView(v);
        if (view == nullptr) continue;
        // Index -1 is the combined scenario, and the company loop below starts at -1 for the
        // consolidated company in the same way. Where one does not exist, the null check passes
        // over it.
        for (int s = -1; s < view->GetScenarioCount(); ++s) {
            const auto* scenario = view->FindScenario(s);
            if (scenario == nullptr) continue;
            for (int c = -1; c < scenario->GetCompanyCount(); ++c) {
                const auto* company = scenario->FindCompany(c);
                if (company == nullptr) continue;
                for (int y = 0; y < company->GetYearCount(); ++y) {
                    if (company->FindYear(y)->GetPrintFlag() == 1)
                        out.emplace_back(v, s, c, y, kNo, kNo);
                }
                // The graph flags are read from year 0 alone, so a marked graph is listed once per
                // company, after all its years, and not once per year.
                const auto* first = company->FindYear(0);
                if (first == nullptr) continue;
                for (int g = 0; g < first->GetGraphCount(); ++g) {
                    if (first->graphs.Find(g)->GetPrintFlag() == 1)
                        out.emplace_back(v, s, c, kNo, kNo, kNo, g);
                }
            }
        }
    }
    return out;
}

std::vector<EntityAddress> SimplePrintPositions(const Database::CPERT& root,
                                                Database::Edition edition,
                                                const SimplePrintChoice& choice,
                                                const EntityAddress& current) {
    std::vector<EntityAddress> out;
    // These editions work on view 0 only; without it there is nothing to print.
    const auto* view = root.FindView(0);
    if (view == nullptr) return out;
    const bool basic = edition == Database::Edition::Basic;
    std::vector<int> scenarios;
    // The Basic edition ignores both All choices and the current position's scenario and company,
    // and uses index 0 for each.
    if (choice.allScenarios && !basic) {
        // With three scenarios the list is -1, 0, 1, 2. With a single one it is just 0, without
        // the combined scenario.
        for (int s = view->GetScenarioCount() >= 2 ? -1 : 0; s < view->GetScenarioCount(); ++s)
            scenarios.push_back(s);
    } else {
        scenarios.push_back(basic ? 0 : current.scenario);
    }
    for (const int s : scenarios) {
        const auto* scenario = view->FindScenario(s);
        if (scenario == nullptr) continue;
        std::vector<int> companies;
        // Decided afresh for each scenario, since the number of companies can differ between them.
        if (choice.allCompanies && !basic) {
            for (int c = scenario->GetCompanyCount() >= 2 ? -1 : 0; c < scenario->GetCompanyCount();
                 ++c)
                companies.push_back(c);
        } else {
            companies.push_back(basic ? 0 : current.company);
        }
        for (const int c : companies) {
            const auto* company = scenario->FindCompany(c);
            if (company == nullptr) continue;
            if (choice.sheets) {
                // The current year is looked up in each company and skipped where that company
                // lacks it. If printing starts from the graph page there is no current year, so
                // sheets come out only with All years.
                if (choice.allYears) {
                    for (int y = 0; y < company->GetYearCount(); ++y)
                        out.emplace_back(0, s, c, y, kNo, kNo);
                } else if (current.year != kNo && company->FindYear(current.year) != nullptr) {
                    out.emplace_back(0, s, c, current.year, kNo, kNo);
                }
            }
            // One graph page follows the company's sheets, always with graph index 0.
            if (choice.graphs) out.emplace_back(0, s, c, kNo, kNo, kNo, 0);
        }
    }
    return out;
}

// The forecast and the document fields are held by reference and must outlive the job, while the
// list of positions becomes the job's own.
PrintJob::PrintJob(const Database::CPERT& root, const Persistence::DocumentFields& fields,
                   Database::Edition edition, std::vector<EntityAddress> positions, int outline)
    : root_(root),
      fields_(fields),
      edition_(edition),
      positions_(std::move(positions)),
      outline_(outline) {}

// Bands that need 3, 2 and 2 pages down make 7 pages.
int PrintJob::Bands::Pages() const {
    int pages = 0;
    for (const int d : down)
        pages += d;
    return pages;
}

// Reads area_, monthsPerBand_ and tightRows_ through the input helpers, so these must be set
// before the call.
PrintJob::Bands PrintJob::Measure(DeviceContext& dc, const EntityAddress& position) {
    Bands bands;
    if (edition_ == Database::Edition::Advanced) {
        AdvancedPage page;
        int across = 1;
        // The number of bands across is known only after the first layout, so the loop starts with
        // a bound of 1 and raises it while h is 0. A sheet that reports 3 runs for h = 0, 1 and 2.
        for (int h = 0; h < across; ++h) {
            const auto result = page.Layout(dc, AdvancedInput(area_, position, h, 0));
            if (h == 0) across = std::max(1, result.horizontalPages);
            // At least one page is counted for each band, even if the layout reports none, so
            // every measured position can be found by Locate.
            bands.down.push_back(std::max(1, result.verticalPages));
            bands.bandHeight = page.Geometry().rowArea.Height();
        }
        return bands;
    }
    SimplePage page;
    // This page is measured by painting it, so the paint goes to a device that drops the drawing.
    MeasuringDeviceContext measuring(dc);
    const auto result = page.Paint(measuring, SimpleInput(area_, position, 0));
    bands.down.push_back(std::max(1, result.verticalPages));
    bands.bandHeight = page.RowArea().Height();
    return bands;
}

int PrintJob::NeededWidth(DeviceContext& dc, const Rect& area, const EntityAddress& position,
                          int monthsPerBand) {
    if (position.year == kNo) return 0;
    if (edition_ == Database::Edition::Advanced) {
        AdvancedPage page;
        AdvancedPage::Input input = AdvancedInput(area, position, 0, 0);
        // Replaces the stored count because ChooseScale tries several counts before it settles on
        // one.
        input.monthsPerBand = monthsPerBand;
        return page.Layout(dc, input).bandClientWidth;
    }
    SimplePage page;
    MeasuringDeviceContext measuring(dc);
    const auto result = page.Paint(measuring, SimpleInput(area, position, 0));
    // What the area holds besides the visible months, plus the full width of all months. An area
    // of 1000 showing 800 of 1200 needs 200 + 1200 = 1400.
    return area.Width() - result.visibleWidth + result.contentWidth;
}

AdvancedPage::Input PrintJob::AdvancedInput(const Rect& area, const EntityAddress& position,
                                            int horizontal, int scrollY) const {
    // These values are matched by place, so their order must follow the members of
    // AdvancedPage::Input. The row tightness is set by name afterwards.
    AdvancedPage::Input input{
        root_,           fields_,         area,  0,        scrollY,    100, true,          position,
        EntityAddress(), EntityAddress(), false, outline_, horizontal, 0,   monthsPerBand_};
    input.tightRows = tightRows_;
    return input;
}

SimplePage::Input PrintJob::SimpleInput(const Rect& area, const EntityAddress& position,
                                        int scrollY) const {
    SimplePage::Input input{root_, fields_, edition_, area, 0, scrollY, 100, true, position};
    input.tightRows = tightRows_;
    return input;
}

// The scale must be above zero. An area of 1000 by 1400 at scale 0.5 is laid out as 2000 by 2800,
// so a smaller scale leaves room for more rows.
int PrintJob::PagesDown(DeviceContext& dc, const Rect& area, double scale,
                        const EntityAddress& position) {
    // The area as the scale sees it, as the pages are laid out on it.
    const Rect scaled{0, 0, static_cast<int>(area.Width() / scale),
                      static_cast<int>(area.Height() / scale)};
    if (edition_ == Database::Edition::Advanced) {
        // The first band across is the tallest: it alone holds the notes.
        AdvancedPage page;
        return page.Layout(dc, AdvancedInput(scaled, position, 0, 0)).verticalPages;
    }
    SimplePage page;
    MeasuringDeviceContext measuring(dc);
    return page.Paint(measuring, SimpleInput(scaled, position, 0)).verticalPages;
}

PrintScale PrintJob::ChooseScale(DeviceContext& dc, const Rect& area, const FitChoice& fit) {
    // The widest sheet of the run at a count of months per band, and the scale that fits it.
    const auto scaleFor = [&](int months) {
        // One scale serves the whole run, so the widest sheet decides it. Graphs report 0 and have
        // no say, and a run of graphs alone gets 1.0.
        int needed = 0;
        for (const auto& position : positions_) {
            if (Resolves(root_, position, edition_))
                needed = std::max(needed, NeededWidth(dc, area, position, months));
        }
        if (needed <= 0 || area.Width() <= 0) return 1.0;
        return static_cast<double>(area.Width()) / needed;
    };
    PrintScale chosen;
    const bool advanced = edition_ == Database::Edition::Advanced;
    if (!fit.fitWidth) {
        // At its own size; a Standard or Basic sheet, which has no pages across, shrinks to the
        // page width rather than lose its last months off the page's edge.
        if (!advanced) chosen.scale = std::min(1.0, scaleFor(0));
    } else if (!advanced) {
        chosen.scale = std::min(kMaxFitScale, scaleFor(0));
    } else {
        // The stored size is in tenths of a point and is taken as at least 1 point.
        const double points = std::max(10, fields_.fontSize) / 10.0;
        const std::vector<int> counts =
            fit.months > 0 ? std::vector<int>{fit.months} : std::vector<int>{12, 6, 4, 3};
        // Stops at the first count whose figures are large enough. With 9 point text, 12 months at
        // scale 0.6 give 5.4 points and are passed over, while 6 months at 0.9 give 8.1 and are
        // taken. If none qualifies, the last one tried stays.
        for (const int months : counts) {
            chosen = PrintScale{std::min(kMaxFitScale, scaleFor(months)), months};
            if (chosen.scale * points >= kMinFittedPoints) break;
        }
    }
    // Both members have to be stored before PagesDown is called below, because its layouts read
    // them.
    monthsPerBand_ = chosen.monthsPerBand;
    tightRows_ = fit.fitWidth;
    // Rows as tall as their text; then, where a sheet still runs onto a second page down,
    // smaller until every sheet of the run fits one page down, but only when that is reached
    // with the figures at least kMinFittedPoints high (else the width's scale stays: smaller
    // figures on as many pages would gain nothing).
    const double floor = kMinFittedPoints / (std::max(10, fields_.fontSize) / 10.0);
    // For 10 point text the floor is 0.7. A scale already at or below the floor is not reduced
    // further.
    if (fit.fitWidth && floor < chosen.scale) {
        // The sheets that run onto a second page down, the most pages first (a sheet that fits
        // one page at the width's scale fits at any smaller one).
        std::vector<std::pair<int, const EntityAddress*>> over;
        // The list keeps pointers into positions_, which must not change while the list is in use.
        for (const auto& position : positions_) {
            if (position.year == kNo || !Resolves(root_, position, edition_)) continue;
            if (const int pages = PagesDown(dc, area, chosen.scale, position); pages > 1)
                over.emplace_back(pages, &position);
        }
        // The sheet with the most pages is the likeliest to fail, so testing it first ends a
        // failing trial early.
        std::stable_sort(over.begin(), over.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        const auto fitsOnePage = [&](double scale) {
            for (const auto& [pages, position] : over) {
                if (PagesDown(dc, area, scale, *position) > 1) return false;
            }
            return true;
        };
        // The floor is tried first: if the sheets do not fit even there, no permitted scale would
        // do and the search is skipped.
        if (!over.empty() && fitsOnePage(floor)) {
            double low = floor;
            double high = chosen.scale;
            // Halves the range ten times, with low always a scale that fits and high one that does
            // not. From 0.7 to 1.0 this ends within about 0.0003 of the limit.
            for (int step = 0; step < 10; ++step) {
                const double middle = (low + high) / 2;
                (fitsOnePage(middle) ? low : high) = middle;
            }
            // Taking low, not the middle, guarantees a scale that was actually seen to fit.
            chosen.scale = low;
        }
    }
    return chosen;
}

int PrintJob::Begin(DeviceContext& dc, const Rect& area) {
    // Measure reads area_, so it is set before the loop. All counts are reset too, which lets
    // Begin be called again for another area or scale.
    area_ = area;
    bands_.assign(positions_.size(), Bands{});
    pages_.assign(positions_.size(), 0);
    total_ = 0;
    for (size_t i = 0; i < positions_.size(); ++i) {
        // A position whose entity is gone counts no pages.
        if (!Resolves(root_, positions_[i], edition_)) continue;
        bands_[i] = Measure(dc, positions_[i]);
        pages_[i] = bands_[i].Pages();
        total_ += pages_[i];
    }
    return total_;
}

PrintJob::Page PrintJob::Locate(int page) const {
    Page found;
    if (page < 0) return found;
    // With page counts 3, 0 and 4, page 5 skips the first two positions and is local page 2 of the
    // third. If that one's bands hold 2 and 2 pages, the result is band 1 across, page 0 down. A
    // position without pages can never match.
    int before = 0;
    for (size_t i = 0; i < pages_.size(); ++i) {
        if (page < before + pages_[i]) {
            int local = page - before;
            found.position = static_cast<int>(i);
            for (const int down : bands_[i].down) {
                if (local < down) break;
                local -= down;
                ++found.horizontal;
            }
            found.vertical = local;
            return found;
        }
        before += pages_[i];
    }
    return found;
}

// Needs the counts of a preceding Begin. Without them no page is found and nothing is drawn.
bool PrintJob::PrintPage(DeviceContext& dc, int page) {
    const Page where = Locate(page);
    if (where.position < 0) return false;
    const auto index = static_cast<size_t>(where.position);
    const EntityAddress& position = positions_[index];
    // The third page down, with bands 900 units high, starts at 2 * 900 = 1800.
    const int scrollY = where.vertical * bands_[index].bandHeight;
    // The clip is replaced before and after painting, so that the clip set for one page is not
    // carried over to the next.
    dc.SetClip(Rect{});
    if (edition_ == Database::Edition::Advanced) {
        AdvancedPage advanced;
        advanced.Paint(dc, AdvancedInput(area_, position, where.horizontal, scrollY));
    } else {
        SimplePage simple;
        simple.Paint(dc, SimpleInput(area_, position, scrollY));
    }
    dc.SetClip(Rect{});
    return true;
}

}  // namespace Display
