#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "display/AdvancedPage.h"
#include "display/DeviceContext.h"
#include "display/SimplePage.h"
#include "model/EntityAddress.h"
#include "model/Names.h"

namespace Database {
class CPERT;
}
namespace Persistence {
struct DocumentFields;
}

namespace Display {

// What a printer tells of its paper, in device units: the paper's size, where the printable
// area starts on it and how large that area is.
struct PaperMetrics {
    int paperWidth = 0;
    int paperHeight = 0;
    int printableX = 0;  // offset of the printable area on the paper
    int printableY = 0;
    int printableWidth = 0;  // the device's horizontal and vertical resolution (its page size)
    int printableHeight = 0;
    double unitsPerMmX = 1;
    double unitsPerMmY = 1;
};

// Page margins in whole millimetres.
struct Margins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// Where the page is drawn, in the printable area's coordinates: the margins cut into the paper,
// but never past the printable area's own edges (an unprintable border already covers that much
// of a margin), and never to a negative size.
Rect PrintArea(const PaperMetrics& paper, const Margins& margins);

// The sheet's collapse rule for the document's print-outline option ("As Selected" 0,
// "Collapsed" 1, "Per Display" 2, "Expanded" 3): 1 every section collapsed, 2 every section
// expanded, 0 the collapse states stored in the forecast.
int SheetOutline(std::int32_t printOutline);

// The positions the Advanced edition prints, in print order: for each view, each scenario from
// the combined one, each company from the consolidated one, every year marked for printing and
// then every graph marked for printing (a graph position has no year and the graph's index).
std::vector<Database::EntityAddress> AdvancedPrintPositions(const Database::CPERT& root);

// The choices of the Standard and Basic print options: All (true) or Current for scenarios,
// companies and years, and whether the sheet and the graph page print.
struct SimplePrintChoice {
    bool allScenarios = false;
    bool allCompanies = false;
    bool allYears = false;
    bool sheets = true;
    bool graphs = false;
};

// The positions the Standard and Basic editions print, in print order, from the choices and the
// position current when printing starts (its year NoIndex on the graph page). With All, the
// combined scenario (consolidated company) comes first when there are at least two user
// scenarios (companies). The Basic edition prints only its one company and scenario.
std::vector<Database::EntityAddress> SimplePrintPositions(const Database::CPERT& root,
                                                          Database::Edition edition,
                                                          const SimplePrintChoice& choice,
                                                          const Database::EntityAddress& current);

// Fitting the printed sheet to the page width: off (the sheet at its own size, its months across
// as many pages as they need), or scaled so that a band of the chosen months fills the page
// width (0 chooses: the most of 12, 6, 4 and 3 months whose figures stay at least
// kMinFittedPoints high). The Standard and Basic sheets have no bands across: fitted, all their
// months fill the width; never wider than the page in any case. Fitted, the rows are as tall as
// their text (FittedLead), and a sheet that still runs onto a second page down is drawn smaller
// until it fits one, when that keeps its figures at least kMinFittedPoints high.
struct FitChoice {
    bool fitWidth = false;
    int months = 0;  // 0 (Auto), 3, 4, 6 or 12
};
constexpr double kMinFittedPoints = 7.0;
// A fitted sheet is never drawn larger than this.
constexpr double kMaxFitScale = 2.0;

// The space between the lines of a sheet printed fitted to the page: an eighth of the text's
// height (at least 1 unit), which makes a row about 1.25 times the font's size; the screen's
// rows (and the sheet printed at its own size) keep 1 mm.
inline int FittedLead(int textHeight) {
    return std::max(1, textHeight / 8);
}

// The scale a print run draws at and the months in each band across (0: as many as fit).
struct PrintScale {
    double scale = 1.0;
    int monthsPerBand = 0;
};

// One print run over a list of positions: every position laid out on the page area to count
// its pages (rows down in page-high bands, the Advanced sheet's value columns across in
// page-wide bands), then any page drawn on request, in any order. Pages of a position run down
// first, then across; a band across has as many pages down as its own rows need. Reads the
// forecast; changes nothing in it.
class PrintJob {
  public:
    struct Page {
        int position = -1;   // index into the positions, -1 past the last page
        int vertical = 0;    // band down
        int horizontal = 0;  // band across
    };

    PrintJob(const Database::CPERT& root, const Persistence::DocumentFields& fields,
             Database::Edition edition, std::vector<Database::EntityAddress> positions,
             int outline);

    // Chooses the scale for the page area (device units of dc) and the fit choice, and keeps its
    // months per band for the layout: the pages are then laid out (Begin) and drawn on the area
    // divided by the scale, with dc drawing at that scale.
    PrintScale ChooseScale(DeviceContext& dc, const Rect& area, const FitChoice& fit);
    // Lays every position out on the area (device units of dc) and counts the pages; returns
    // the total.
    int Begin(DeviceContext& dc, const Rect& area);
    int PageCount() const { return total_; }
    // Pages of each position, in order (valid after Begin).
    const std::vector<int>& PagesPerPosition() const { return pages_; }
    const std::vector<Database::EntityAddress>& Positions() const { return positions_; }
    // Which position and bands page (0-based) shows.
    Page Locate(int page) const;
    // Draws page (0-based) on a blank page of dc; false past the last page.
    bool PrintPage(DeviceContext& dc, int page);

  private:
    // The bands of a position: pages down for each band across (the notes, left off the bands
    // after the first, can make those shorter), and the height of a band down.
    struct Bands {
        std::vector<int> down;
        int bandHeight = 0;
        int Pages() const;
    };
    Bands Measure(DeviceContext& dc, const Database::EntityAddress& position);
    // The client width that shows a sheet position's widest band (every month of a Standard or
    // Basic sheet) whole, at monthsPerBand months a band; 0 for a graph.
    int NeededWidth(DeviceContext& dc, const Rect& area, const Database::EntityAddress& position,
                    int monthsPerBand);
    // The pages down a sheet position needs on the area at a scale.
    int PagesDown(DeviceContext& dc, const Rect& area, double scale,
                  const Database::EntityAddress& position);
    // What a page of a position is laid out from: a band across and where the page starts down.
    AdvancedPage::Input AdvancedInput(const Rect& area, const Database::EntityAddress& position,
                                      int horizontal, int scrollY) const;
    SimplePage::Input SimpleInput(const Rect& area, const Database::EntityAddress& position,
                                  int scrollY) const;

    const Database::CPERT& root_;
    const Persistence::DocumentFields& fields_;
    Database::Edition edition_;
    std::vector<Database::EntityAddress> positions_;
    int outline_;
    int monthsPerBand_ = 0;
    bool tightRows_ = false;  // fitted: rows as tall as their text
    Rect area_;
    std::vector<Bands> bands_;
    std::vector<int> pages_;
    int total_ = 0;
};

}  // namespace Display
