#pragma once

#include <cstdint>
#include <optional>

#include "display/Layout.h"

namespace Display {

// The page of the Advanced view: its two element trees (frame and sheet), its geometry and the
// build, layout and draw passes.
class AdvancedPage {
  public:
    struct Input {
        const Database::CPERT& root;
        const Persistence::DocumentFields& fields;
        Rect client;
        int scrollX = 0;
        int scrollY = 0;
        int zoom = 100;  // percent (100 on the printer)
        bool printing = false;
        EntityAddress position;
        EntityAddress selection;
        EntityAddress noteSelection;
        bool scrollToSelection = false;
        // Print outline: 0 the stored collapse states, 1 every section collapsed, 2 expanded.
        int outline = 0;
        // Printing: the band of value columns to show (0 the first; past the last: the last).
        int horizontalPage = 0;
        // The document's revision (Doc::Document::Revision): while it, the font and the rows stay
        // the same, a paint reuses the column widths measured before and formats only the cells
        // in sight. 0: unknown, every pass measures.
        std::uint64_t revision = 0;
        // Printing: months in each band across (0: as many as fit the page width); the year's
        // total, percentage and spare columns join the last band.
        int monthsPerBand = 0;
        // Printing fitted to the page: each row as tall as its text and a lead of an eighth of
        // it (about 1.25 times the font's size) instead of the screen's text height and 1 mm.
        bool tightRows = false;
    };
    struct Result {
        int contentWidth = 0;  // of the scrolling part of the sheet
        int contentHeight = 0;
        int visibleWidth = 0;
        int visibleHeight = 0;
        int scrollDelta = 0;  // vertical scroll that brings the selected row into sight
        // Printing: the bands of rows down the canvas and of value columns across it.
        int verticalPages = 1;
        int horizontalPages = 1;
        // Printing: the client width that shows the widest band across whole.
        int bandClientWidth = 0;
    };

    void RequestRebuild() { rebuild_ = true; }
    bool RebuildPending() const { return rebuild_; }
    // Builds the trees when asked, lays the page out (twice when the column widths changed) and
    // draws it. Raises nothing.
    Result Paint(DeviceContext& dc, const Input& input);
    // Builds (when asked) and lays out without drawing.
    Result Layout(DeviceContext& dc, const Input& input);

    // The first element under the point, frame tree first, in pre-order; the sheet's frame
    // only where no other element is hit; nullptr when none.
    CLayout* ElementAt(int x, int y) const;
    // An element drawn over the page after both trees (the image of a drag), or none. The
    // caller keeps it alive while it is set.
    void SetOverlay(CLayout* element) { overlay_ = element; }
    const LayoutTree& FrameTree() const { return frame_; }
    const LayoutTree& SheetTree() const { return sheet_; }
    const SheetGeometry& Geometry() const { return geometry_; }
    // The cells the last paint marked beyond the overdraft limit, and the tooltip of the point
    // ("Beyond the overdraft limit by 2,345.00"; empty elsewhere).
    const std::vector<BreachMark>& BreachMarks() const { return breachMarks_; }
    std::string ToolTipAt(int x, int y) const;

  private:
    void Build(const Input& input);
    void ComputeGeometry(DeviceContext& dc, const Input& input, bool measure);
    Result LayoutPass(DeviceContext& dc, const Input& input, bool measure);
    FontSpec SheetFont(const Input& input) const;
    // The position is a graph tab of the company and the graph exists.
    bool GraphShown(const Input& input) const;

    LayoutTree frame_;
    LayoutTree sheet_;
    SheetGeometry geometry_;
    bool rebuild_ = true;
    CLayout* overlay_ = nullptr;
    std::vector<BreachMark> breachMarks_;
    // The position's company and year for this paint (nullptr when they do not resolve).
    const Database::CCompany* company_ = nullptr;
    const Database::CYear* year_ = nullptr;
    // What the column widths were last measured for.
    struct Measured {
        std::uint64_t revision = 0;
        FontSpec font;
        const Database::CYear* year = nullptr;
        bool operator==(const Measured&) const = default;
    };
    std::optional<Measured> measured_;
};

// Printing: splits the value columns (laid out from fixedRight) into bands as wide as the value
// area, a group that would cross a band's right edge starting the next (or, with monthsPerBand,
// a new band at every monthsPerBand months, the columns after the months joining the last), and
// shifts the columns so that the band page shows from fixedRight; the value area ends with the
// band's last group.
void PlaceHorizontalBand(SheetGeometry& g, int fixedRight, int page, int monthsPerBand = 0,
                         int months = 12);

// A vertical scroll position rounded up to whole rows (0 stays 0).
int WholeRows(int scroll, int rowHeight);

// Builds the frame tree (page header, tabs and frames) and the sheet tree of a position.
void BuildFrameTree(LayoutTree& tree, const Database::CPERT& root, const EntityAddress& position);
void BuildSheetTree(LayoutTree& tree, const Database::CPERT& root, const EntityAddress& position,
                    int outline);

}  // namespace Display
