#pragma once

#include <optional>
#include <vector>

#include "display/SimplePage.h"

// The rules of the Standard and Basic sheet's mouse and keys that need no window, over what the
// page drew last: what lies under a point, the item behind a row, what a double click opens,
// the key walk over the strips and rows, and where a dragged row or tab lands. The window calls
// them and applies what they return.
namespace Display::Simple {

using Database::EntityAddress;
using Strip = SimplePage::Strip;
using DrawnRow = SimplePage::DrawnRow;

// ---- hit rules ----

// What lies under a point: a tab or a row (indexes of the page's Tabs() and Rows()). Rows are
// hit only below the column headings; a row hit says whether it fell on the description cell
// (the drag handle), on the tax column or on the amount cell of a month the year holds.
struct Hit {
    enum class Kind { None, Tab, Row };
    Kind kind = Kind::None;
    int index = -1;
    bool description = false;
    bool tax = false;
    int month = -1;  // calendar month of the amount cell, -1 when none
};
Hit HitTest(const SimplePage& page, int x, int y);

// ---- the item behind a row ----

// The item (type, position) an editor opens for a row: the row's own item (an Income row, an
// investment's interest in INCOME, the bank's overdraft interest, a loan's interest or capital
// row...); any row of the bank block the bank, of an investment's or loan's block that item;
// any row of the tax section its tax item (the first for the joint heading and total). None
// for section headings, totals and derived lines.
struct ItemRef {
    int type = -1;
    int item = -1;
    bool operator==(const ItemRef&) const = default;
};
std::optional<ItemRef> ItemBehind(const DrawnRow& row);

// The address of a row's item at the position's view, scenario, company and year.
std::optional<EntityAddress> RowAddress(const DrawnRow& row, const EntityAddress& position);

// A position of a user scenario and company (not the combined or consolidated one): its
// figures can be edited.
bool UserPosition(const EntityAddress& position);

// ---- clicks ----

// The editor a double click opens: on the year tab (not "Graphs") of the first or the last of
// yearCount years Edit Year, on a company tab Edit Company, on a scenario tab Edit Scenario, on
// a row of a year page the item editor of the item behind it. Nothing while the position's
// scenario or company is the combined or consolidated one.
enum class Editor { None, Scenario, Company, Year, Item };
struct EditorChoice {
    Editor editor = Editor::None;
    EntityAddress address;
};
EditorChoice DoubleClick(const SimplePage& page, const Hit& hit, const EntityAddress& position,
                         int yearCount);

// A press on the amount cell of a line (not a heading, total or derived line) of a user
// scenario and company: the cell editor's target. The column is the month's fiscal position
// + 12 (the Expected kind); the cell is the amount cell in window coordinates.
struct CellEdit {
    EntityAddress line;
    int subRow = 0;
    int column = 0;
    Rect cell;
};
std::optional<CellEdit> CellEditAt(const SimplePage& page, const Hit& hit,
                                   const EntityAddress& position);

// A press on the tax column of an ordinary row (types 0 to 6) of a user scenario and company:
// the tax code box's target (tax setup 0, the only one these sheets show).
struct TaxCodeEdit {
    EntityAddress line;
    int setup = 0;
    Rect cell;
};
std::optional<TaxCodeEdit> TaxCodeEditAt(const SimplePage& page, const Hit& hit,
                                         const EntityAddress& position);

// ---- keys ----

enum class Key { Escape, PageUp, PageDown, Left, Right, Up, Down, Tab, BackTab };

// The focus stops in Tab order: the year strip, the company strip, the scenario strip, the
// rows; a strip without tabs and a sheet without rows are left out.
std::vector<Strip> FocusStops(const SimplePage& page);
// The stop after (backwards: before) the current one, cycling; from none the first (the last);
// None when there is no stop.
Strip NextFocus(const SimplePage& page, Strip current, bool backwards);

// The rows Up and Down step through: every drawn row except those of the tax section.
bool Walkable(const DrawnRow& row);
// The walkable row before (-1) or after (+1) row current; -1 at either end. From no current
// row (-1) the first walkable row, or -1 when there is none.
int StepRow(const SimplePage& page, int current, int direction);
// The tab before (-1) or after (+1) the current tab of a strip (the year strip runs on into
// "Graphs"); none at the ends or when the strip has no current tab.
std::optional<EntityAddress> StepTab(const SimplePage& page, Strip strip,
                                     const EntityAddress& position, int direction);

// What a key does.
struct KeyOutcome {
    enum class Action { None, ClearSelection, Scroll, Focus, SelectTab, SelectRow };
    Action action = Action::None;
    int scrollX = 0;  // pixels added to the scroll positions (negative: left or up)
    int scrollY = 0;
    Strip focus = Strip::None;  // Focus: the new stop (with row, the row it lands on, or -1)
    EntityAddress tab;          // SelectTab
    int row = -1;               // SelectRow, Focus
};
// The key table for the position, the focused stop and the current row (an index of the page's
// Rows(), -1 for none). visibleWidth and visibleHeight are the visible sheet's. Nothing while the
// position has no scenario.
KeyOutcome KeyAction(const SimplePage& page, const EntityAddress& position, Strip focus,
                     int currentRow, Key key, bool shift, int visibleWidth, int visibleHeight);

// The scroll position that brings a row into the visible area (unchanged when it is in sight).
int ScrollToShow(const Rect& row, const Rect& area, int scroll);

// ---- the wheel ----

// The scroll position after a wheel turn of angleDelta eighths of a degree (120 a notch) by
// lines rows of step pixels; it moves only up from above 0 or down from below the end.
int WheelScroll(int position, int maximum, int angleDelta, int lines, int step);
// The zoom step of a wheel turn with Ctrl, Shift or a button held: +1 (away from the user, the
// next larger zoom), -1 (towards the user) or 0.
int ZoomStep(int angleDelta);

// ---- dragging ----

// A press becomes a drag once the mouse has moved 5 pixels, across and down together.
inline constexpr int kDragDistance = 5;
bool DragStarts(int dx, int dy);

// What a drag moves among which entries: rows of one section (ordinary rows of a type, or the
// investment or loan blocks by their headings) or the tabs of the scenario or company strip
// (Standard edition). entries are indexes of the page's Rows() or Tabs(), in order; dragged is
// the position of the pressed one among them.
struct Drag {
    bool rows = true;
    std::vector<int> entries;
    size_t dragged = 0;
};
// The drag a left press starts: a movable row pressed on its description cell, in a section
// that holds more than one movable row; a scenario or company tab other than the combined
// scenario and the consolidated company. None for anything else.
std::optional<Drag> DragCandidate(const SimplePage& page, const Hit& hit);
// Where the dragged entry's image is drawn after the mouse moved (dx, dy) from the press: the
// row's description cell moved down, the tab moved across.
Rect DragImageRect(const SimplePage& page, const Drag& drag, int dx, int dy);
std::string DragCaption(const SimplePage& page, const Drag& drag);

// A drop: the target is the last entry whose top (rows) or left edge (tabs) lies above or left
// of the image's. Unless it is the dragged entry itself or the entry just before it, the
// dragged entity moves behind it (to the front when there is none): source and target are the
// document's move (target index -1 the front), newIndex the entity's index afterwards.
struct Drop {
    EntityAddress source;
    EntityAddress target;
    int newIndex = 0;
};
std::optional<Drop> DropAt(const SimplePage& page, const Drag& drag, int dx, int dy,
                           const EntityAddress& position);

}  // namespace Display::Simple
