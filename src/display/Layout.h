#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "display/BreachMarks.h"
#include "display/DeviceContext.h"
#include "model/EntityAddress.h"
#include "model/Items.h"
#include "model/Names.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

namespace Database {
class CPERT;
class CYear;
class CCompany;
struct CDisplaySettings;
}  // namespace Database
namespace Persistence {
struct DocumentFields;
}

namespace Display {

using Database::EntityAddress;
using Money = std::int64_t;

// Colours of the sheet.
namespace Colours {
inline constexpr Colour kWhite = Rgb(255, 255, 255);
inline constexpr Colour kBlack = Rgb(0, 0, 0);
inline constexpr Colour kTitle = Rgb(0, 0, 200);
inline constexpr Colour kRed = Rgb(200, 0, 0);
inline constexpr Colour kGreyText = Rgb(170, 170, 170);
inline constexpr Colour kSelectedDescription = Rgb(205, 205, 205);
inline constexpr Colour kSelectedGroup = Rgb(150, 200, 200);
// Normal and selected backgrounds of the Actual, Expected and Variance columns.
inline constexpr std::array<Colour, 3> kKind = {Rgb(200, 255, 200), Rgb(255, 255, 200),
                                                Rgb(200, 200, 255)};
inline constexpr std::array<Colour, 3> kKindSelected = {Rgb(150, 200, 150), Rgb(200, 200, 150),
                                                        Rgb(150, 150, 200)};
}  // namespace Colours

// Column kinds of the sheet, in their left-to-right order.
using Sheet::kActual;
using Sheet::kExpected;
using Sheet::Kind;
using Sheet::kVariance;
inline constexpr std::array<const char*, 3> kKindHeadings = {"Actual", "Expected", "Variance"};

// Index of the value columns: 3 per fiscal position (actual, expected, variance), then the
// totals, the percentages and three spare columns.
inline constexpr int kValueColumns = 45;
inline constexpr int kTotalColumn = 36;
inline constexpr int kPercentColumn = 39;
inline constexpr int kSpareColumn = 42;

// The small +/- glyph at the left of a row, or a piece of the tree connector.
struct ExpandBox {
    Rect box;
    Rect clip;
    std::int32_t* state = nullptr;

    int State() const { return state != nullptr ? *state : 8; }
    // The square of the glyph: the box made square (longer side shortened and centred).
    Rect Square() const;
    // True for states 0 to 3 when the point lies inside box ∩ clip.
    bool Hit(int x, int y) const;
    // Click on a glyph: 0 <-> 1, 2 <-> 3; false when there is none.
    bool Toggle() const;
    void Draw(DeviceContext& dc) const;
};

// Filled by every layout pass and read by every element.
struct SheetGeometry {
    struct Unit {
        int x = 1;
        int y = 1;
    };

    Rect client;  // the page (device or printer area)
    Rect header;  // the page header band
    Unit u05, u1, u15, u25;
    int textHeight = 1;  // one line of the sheet font
    int rowHeight = 1;   // text height + the 1 mm unit
    int zoom = 100;
    bool printing = false;

    // Tab strips: 0 views (vertical), 1 scenarios, 2 companies, 3 years and graphs.
    std::array<Rect, 4> strips{};
    std::array<int, 4> stripCursor{};
    std::array<bool, 4> stripShown{};
    // Frames of the levels 0 to 3 (3 is the sheet frame) and whether each is drawn.
    std::array<Rect, 4> frames{};
    std::array<bool, 4> frameShown{};
    Rect sheet;  // visible sheet area inside frame 3 (empty: no sheet)
    int columnHeaderHeight = 0;
    Rect rowArea;    // below the column headings: where rows show
    Rect valueArea;  // right of the fixed columns: where amounts show
    int scrollX = 0;
    int scrollY = 0;

    // The row cursor: the next row to take.
    Rect row;

    // Columns (left and right; top and bottom are those of the row).
    int boxLeft = 0, boxRight = 0;
    int descriptionLeft = 0, descriptionRight = 0;
    int notesLeft = 0, notesRight = 0;  // equal when the year has no notes
    std::vector<std::pair<int, int>> taxColumns;
    std::array<std::pair<int, int>, kValueColumns> valueColumns{};
    std::array<std::pair<int, int>, 14> groups{};  // 12 fiscal months, total, percentage
    int contentRight = 0;                          // right edge of the last column (scrolled)
    int toggleWidth = 0;

    // Widths measured by the pass before (used for the columns) and by this pass.
    int usedDescription = 0, usedNote = 0, usedValue = 0;
    std::vector<int> usedTax;
    int maxDescription = 0, maxNote = 0, maxValue = 0;
    std::vector<int> maxTax;

    // Printing: pages down, break position, page across and its horizontal offset, pages across.
    int pageCount = 1;
    int pageBreak = 0;
    int horizontalPage = 0;
    int horizontalOffset = 0;
    int horizontalPages = 1;
    // Printing: the client width that shows the widest band whole (the fixed columns, the band
    // and the frames around them).
    int bandClientWidth = 0;

    // Takes the row cursor as a row and advances it (on the printer, first moving it to the next
    // page when the row would cross the bottom of this one).
    Rect TakeRow();
    // Printing: starts a new page when fewer than rows rows remain on this one. Pages are bands
    // of the row area's height on the canvas of all rows.
    void KeepRowsTogether(int rows);
    void Widen(int& maximum, int width) {
        if (width > maximum) maximum = width;
    }
    Rect Cell(const Rect& line, int column) const {
        return Rect{valueColumns[static_cast<size_t>(column)].first, line.top,
                    valueColumns[static_cast<size_t>(column)].second, line.bottom};
    }
};

struct LayoutContext {
    DeviceContext& dc;
    const Database::CPERT& root;
    const Persistence::DocumentFields& fields;
    SheetGeometry& geometry;
    EntityAddress position;
    EntityAddress selection;
    EntityAddress noteSelection;
    const Database::CYear* year = nullptr;  // the current year, or none
    const Database::CCompany* company = nullptr;
    int yearIndex = -1;
    bool scrollToSelection = false;
    int scrollDelta = 0;
    bool scrollDeltaSet = false;  // the first selected row has set the delta
    // Rows measure their texts for the column widths; off when the widths of the last measuring
    // pass still hold (the same values, font and rows), so that a paint formats only what shows.
    bool measure = true;
};

struct DrawContext {
    DeviceContext& dc;
    const Database::CPERT& root;
    const Persistence::DocumentFields& fields;
    SheetGeometry& geometry;
    const Database::CDisplaySettings* display = nullptr;
    const Database::CYear* year = nullptr;
    const Database::CCompany* company = nullptr;
    int yearIndex = -1;
    int taxMode = 1;
    int pagesRemaining = 0;
    EntityAddress noteSelection;
    // Where the Closing Balance cells beyond the overdraft limit were marked (none: not kept).
    std::vector<BreachMark>* breachMarks = nullptr;
    // The page's position (view, scenario, company, year).
    EntityAddress position;
};

class CTotal;

// Base of the elements of the page.
class CLayout {
  public:
    explicit CLayout(const EntityAddress& address = EntityAddress()) : address_(address) {}
    virtual ~CLayout();
    CLayout(const CLayout&) = delete;
    CLayout& operator=(const CLayout&) = delete;

    virtual void SetCollapsed(bool collapsed) { collapsed_ = collapsed; }
    virtual void Layout(LayoutContext&) { visible_ = false; }
    virtual void Draw(DrawContext&) { visible_ = false; }
    // 0 plain, 1 tab, 2 line, 3 note box.
    virtual int GetKind() const { return 0; }
    virtual bool HitTest(int x, int y) const { return visible_ && bounds_.Contains(x, y); }
    virtual void SetHidden(bool hidden) { hidden_ = hidden; }

    const EntityAddress& Address() const { return address_; }
    const Rect& Bounds() const { return bounds_; }
    bool IsVisible() const { return visible_; }
    bool IsSelected() const { return selected_; }
    bool IsHidden() const { return hidden_; }
    bool IsCollapsed() const { return collapsed_; }
    int GetBoxState() const { return boxState_ != nullptr ? *boxState_ : 8; }
    ExpandBox& Box() { return expandBox_; }

  protected:
    // An owned box state holding the initial state.
    void OwnBoxState(int initial);
    void BorrowBoxState(std::int32_t* state) { boxState_ = state; }
    // Takes the row cursor and sets bounds, box area and selection for a row element.
    Rect TakeRow(LayoutContext& ctx, bool tallBox);

    EntityAddress address_;
    Rect bounds_;
    Rect boxArea_;
    ExpandBox expandBox_;
    bool collapsed_ = false;
    bool visible_ = false;
    bool selected_ = false;
    bool hidden_ = false;
    std::int32_t* boxState_ = nullptr;

  private:
    std::unique_ptr<std::int32_t> ownedState_;
};

// The band above the tabs: tax text, the position path, the modification time.
class CPageHeader final : public CLayout {
  public:
    void Layout(LayoutContext& ctx) override;
    void Draw(DrawContext& ctx) override;

  private:
    EntityAddress position_;
};

// A folder tab naming a view (0), scenario (1), company (2), year (3) or graph (4); 5 is the
// image dragged with a row.
class CTab final : public CLayout {
  public:
    CTab(const EntityAddress& address, int level) : CLayout(address), level_(level) {}
    int GetKind() const override { return 1; }
    void Layout(LayoutContext& ctx) override;
    void Draw(DrawContext& ctx) override;

    int Level() const { return level_; }
    bool IsCurrent() const { return isCurrent_; }
    const std::string& Caption() const { return caption_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }

    // The image drawn over the page while a tab or a row is dragged: a tab of the level (5 for
    // a row) with the caption, current flag and rectangle of what is dragged. It is never laid
    // out; MoveTo places it.
    static std::unique_ptr<CTab> DragImage(const EntityAddress& address, int level,
                                           const Rect& bounds, std::string caption, bool current);
    void MoveTo(const Rect& bounds) { bounds_ = bounds; }

  private:
    int level_;
    bool isCurrent_ = false;
    std::string caption_;
};

// The frame of a strip of tabs, levels 0 to 3 (3 holds the sheet).
class CPage final : public CLayout {
  public:
    CPage(int level, std::vector<CTab*> tabs) : level_(level), tabs_(std::move(tabs)) {}
    void Layout(LayoutContext& ctx) override;
    void Draw(DrawContext& ctx) override;
    bool HitTest(int x, int y) const override { return level_ == 3 && CLayout::HitTest(x, y); }
    int Level() const { return level_; }

  private:
    int level_;
    std::vector<CTab*> tabs_;
    Rect activeTab_;
    bool hasActive_ = false;
};

// The column headings of the sheet with the column toggles of each group.
class CColumnHeaders final : public CLayout {
  public:
    explicit CColumnHeaders(const EntityAddress& position) : CLayout(position) {}
    void Layout(LayoutContext& ctx) override;
    void Draw(DrawContext& ctx) override;
    // The toggle under the point: group (0..11 fiscal months, 12 total, 13 percentage) * 3 +
    // kind, or -1.
    int ToggleHit(int x, int y) const;
    // The rectangle of a group's toggle (empty on the printer).
    Rect ToggleRect(int group, int kind) const {
        if (group < 0 || group >= 14 || kind < 0 || kind >= 3) return Rect{};
        return toggles_[static_cast<size_t>(group)][static_cast<size_t>(kind)];
    }
    int Height() const { return height_; }

  private:
    Rect band_;
    std::array<Rect, 14> groupRects_{};
    std::array<std::array<Rect, 3>, 14> toggles_{};
    int height_ = 0;
};

// A section heading ("INCOME") or the heading of a tax item, investment or loan (empty
// caption: the item's name).
class CLineHeader final : public CLayout {
  public:
    CLineHeader(std::string caption, int indent, std::int32_t* boxState);
    CLineHeader(const EntityAddress& itemAddress, int indent, std::int32_t* boxState);
    void Layout(LayoutContext& ctx) override;
    void Draw(DrawContext& ctx) override;
    bool HitTest(int x, int y) const override { return visible_ && expandBox_.Hit(x, y); }
    const std::string& Caption() const { return caption_; }
    // Which stored state the heading's box shows: a section of the year or the heading's item.
    void SetExpandTarget(const Sheet::Expand& target) { expandTarget_ = target; }
    const Sheet::Expand& ExpandTarget() const { return expandTarget_; }

  private:
    std::string caption_;
    Sheet::Expand expandTarget_;
    bool itemHeading_;
    int indent_;
    std::string shown_;
    Rect captionCell_;
};

// Values of a row by calendar month and its three totals and percentages.
using Sheet::RowValues;

// One row of the sheet standing for an item or a sub-row of one (the sub-rows of the sheet's
// plan); total modes are the plan's total rules.
class CLine final : public CLayout {
  public:
    CLine(const EntityAddress& address, int kind, CTotal* target, bool add, bool spaceBefore,
          int initialBoxState);
    int GetKind() const override { return 2; }
    void Layout(LayoutContext& ctx) override;
    void Draw(DrawContext& ctx) override;
    bool HitTest(int x, int y) const override;

    // month + 12 * kind of the amount cell under the point, or -1.
    int CellHit(int x, int y) const;
    int TaxColumnHit(int x, int y) const;
    bool DragHandleHit(int x, int y) const { return visible_ && dragHandle_.Contains(x, y); }
    // The rectangle of amount cell month + 12 * kind, of a tax column and of the description.
    // The cell, cut to the visible amounts (empty when it is scrolled out of sight).
    Rect CellRect(int index) const {
        return index >= 0 && index < 36 ? cells_[static_cast<size_t>(index)].Intersect(valueClip_)
                                        : Rect{};
    }
    Rect TaxCellRect(int tax) const {
        return tax >= 0 && static_cast<size_t>(tax) < taxCells_.size()
                   ? taxCells_[static_cast<size_t>(tax)]
                   : Rect{};
    }
    const Rect& DescriptionRect() const { return description_; }

    int LineKind() const { return kind_; }
    const std::string& Caption() const { return caption_; }
    const RowValues& Values() const { return values_; }
    void SetTotalMode(int mode) { totalMode_ = mode; }
    void SetPercentAllowed(bool allowed) { percentAllowed_ = allowed; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }

  private:
    // The caption and arrays of the line's sub-row of the item; false when the line is hidden.
    bool Resolve(const Item::CBaseItem& item, Sheet::LineSource& source);

    int kind_;
    CTotal* target_;
    bool add_;
    bool spaceBefore_;
    int totalMode_ = Sheet::kSum;
    bool percentAllowed_ = true;
    std::string caption_;
    RowValues values_;
    std::array<Rect, 36> cells_{};
    std::array<Rect, 3> totalCells_{};
    std::array<Rect, 3> percentCells_{};
    std::vector<Rect> taxCells_;
    Rect valueClip_;  // where the amounts show: right of the fixed columns, below the headings
    std::vector<std::string> taxTexts_;
    Rect description_;
    Rect dragHandle_;
    bool opening_ = false;
};

// A section total, a derived line, a balance or a tax total: the sum of its sources.
class CTotal final : public CLayout {
  public:
    CTotal(std::string caption, int totalMode, bool spaceAfter, CTotal* target, bool add,
           int initialBoxState, bool highlighted, bool percentage, const EntityAddress& address);
    void Layout(LayoutContext& ctx) override;
    void Draw(DrawContext& ctx) override;
    bool HitTest(int x, int y) const override { return highlighted_ && CLayout::HitTest(x, y); }

    // Sources add their months into what the total gathers.
    Sheet::Accumulator& Gathered() { return accumulators_; }
    const std::string& Caption() const { return caption_; }
    const RowValues& Values() const { return values_; }
    void SetCaption(std::string caption) { caption_ = std::move(caption); }
    void SetPositiveIsGood(bool good) { positiveIsGood_ = good; }
    CTotal* Target() const { return target_; }
    // A hidden source hides its total (a hidden tax item, a hidden opening row).
    void HideByItem() { hiddenByItem_ = true; }
    // The bank's Closing Balance: its Actual and Expected months beyond the overdraft limit are
    // framed while the marks are shown.
    void SetMarksBreaches(bool marks) { marksBreaches_ = marks; }
    bool MarksBreaches() const { return marksBreaches_; }

  private:
    void DrawBreaches(DrawContext& ctx) const;

    std::string caption_;
    int totalMode_;
    bool spaceAfter_;
    CTotal* target_;
    bool add_;
    bool positiveIsGood_ = true;
    bool highlighted_;
    bool percentage_;
    bool hiddenByItem_ = false;
    bool marksBreaches_ = false;
    Sheet::Accumulator accumulators_{};
    RowValues values_;
    std::array<Rect, 36> cells_{};
    std::array<Rect, 3> totalCells_{};
    std::array<Rect, 3> percentCells_{};
    Rect description_;
    int lastShownRight_ = 0;
};

// Notes are left off printed pages that continue the sheet to the right: they print only with
// the first band across (horizontal offset 0). The printing of the sheet and the note elements
// both ask this.
inline bool NotesOnPage(const SheetGeometry& geometry) {
    return !geometry.printing || geometry.horizontalOffset <= 0;
}

// A text broken into the lines that fit a width: one paragraph per line of the text (CR LF, LF
// or CR end one), each word-wrapped at spaces; a word wider than the width alone is cut where it
// no longer fits. An empty text is one empty line. A width of zero or less keeps the paragraphs.
std::vector<std::string> WrapText(DeviceContext& dc, std::string_view text, int width);

// A note on the sheet. Entry -1: the note's own row in the NOTES section, its number at the left
// and its text word-wrapped to the right, one sheet line per wrapped line; a blank row before it
// when a visible note comes before it and a closing blank row after the last visible note.
// Entry j >= 0: the marker of the note's link entry j in the Notes column of the linked row (the
// element it is a child of), the note's number in red, after the marker before it on the same
// row (owner) with ", " when that one showed its number.
class CNoteBox final : public CLayout {
  public:
    CNoteBox(const EntityAddress& address, int entry, CNoteBox* owner, int initialBoxState);
    int GetKind() const override { return 3; }
    void Layout(LayoutContext& ctx) override;
    void Draw(DrawContext& ctx) override;
    const std::string& Text() const { return text_; }
    // The note entry the box shows; negative for the note's own row.
    int Entry() const { return entry_; }
    CNoteBox* Owner() const { return owner_; }
    // A marker's row: the element that shows the linked row (not owned).
    void SetRow(const CLayout* row) { row_ = row; }
    // Laid out: the wrapped lines of a note row, the number's cell and the marker's right edge.
    const std::vector<std::string>& Lines() const { return lines_; }
    const Rect& TextRect() const { return textRect_; }
    bool Shown() const { return shown_; }
    int Right() const { return right_; }

  private:
    void LayoutRow(LayoutContext& ctx, const Item::CNote& note);
    void LayoutMarker(LayoutContext& ctx, const Item::CNote& note);

    int entry_;
    CNoteBox* owner_;
    const CLayout* row_ = nullptr;
    Rect textRect_;    // a note row: the text right of the number
    Rect numberRect_;  // a note row: the number; a marker: its text
    std::vector<std::string> lines_;
    std::string text_;
    bool shown_ = false;
    int right_ = 0;
    // The connector through the blank row before a note row (empty when none); the last
    // visible note ends the connector.
    Rect separator_;
    std::int32_t endState_ = 6;
};

// A tree of owned elements: siblings, parent and first child.
class LayoutTree {
  public:
    struct Node {
        std::unique_ptr<CLayout> element;
        Node* parent = nullptr;
        Node* previous = nullptr;
        Node* next = nullptr;
        Node* firstChild = nullptr;
        Node* lastChild = nullptr;
    };

    LayoutTree() = default;
    LayoutTree(const LayoutTree&) = delete;
    LayoutTree& operator=(const LayoutTree&) = delete;
    ~LayoutTree() { Clear(); }

    // Appends after the last top-level sibling; returns the new node.
    Node* Append(std::unique_ptr<CLayout> element);
    // Adds as the last child of parent.
    Node* AddChild(Node* parent, std::unique_ptr<CLayout> element);
    // Inserts before the cursor node, as its sibling.
    Node* InsertBefore(Node* cursor, std::unique_ptr<CLayout> element);
    void Clear();
    bool Empty() const { return first_ == nullptr; }

    // Pre-order: a node, then its children, then its next sibling.
    template <class F>
    void ForEach(F&& f) const {
        Walk(first_, f);
    }
    // Pre-order over the subtree below node (not the node itself).
    template <class F>
    static void ForEachBelow(const Node* node, F&& f) {
        Walk(node->firstChild, f);
    }
    const Node* First() const { return first_; }
    // The node that holds the element, or nullptr.
    Node* Find(const CLayout* element) const;

  private:
    template <class F>
    static void Walk(const Node* node, F& f) {
        for (; node != nullptr; node = node->next) {
            f(*node->element);
            Walk(node->firstChild, f);
        }
    }
    static void Destroy(Node* node);
    Node* Link(Node* parent, Node* previous, Node* next, std::unique_ptr<CLayout> element);

    Node* first_ = nullptr;
    Node* last_ = nullptr;
};

// Caption of a tab: "%s (Wt = %d)" for a scenario, "%s (Wt = %.2f)" for a company of a user
// scenario, the bare name for the others and for the combined and consolidated ones.
std::string ScenarioTabCaption(const std::string& name, int index, std::int32_t weight);
std::string CompanyTabCaption(const std::string& name, int scenario, int company, double weight);
// A length in millimetres at a zoom percent in logical units (at least 1).
int UnitsAtZoom(double mm, int zoom, double unitsPerMm);
// Where the centred title of a page header goes: the whole band when it clears the texts at
// both ends, else the room between them.
Rect TitleCell(const Rect& band, int leftWidth, int rightWidth, int titleWidth, int gap);
// The title of a page header in its band: its cell (TitleCell) and its text, which, when it is
// wider than the cell, loses characters from its start behind "..." until it fits, so that its
// end (the company and the year) stays readable. Measured in the font selected in dc.
struct PlacedTitle {
    Rect cell;
    std::string text;
};
PlacedTitle PlaceTitle(DeviceContext& dc, const Rect& band, int leftWidth, int rightWidth,
                       const std::string& title, int gap);
// The name a year shows on its tab: its name, or its number while it has none.
std::string YearName(const Database::CYear& year);
// "Apr 99": the month name and the two-digit calendar year.
std::string MonthHeading(int calendarMonth, int calendarYear);

}  // namespace Display
