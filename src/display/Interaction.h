#pragma once

#include <optional>
#include <vector>

#include "display/Layout.h"

// The rules of the Advanced sheet's mouse and keys that need no window: collapsing a heading's
// rows, the walk over rows and tabs, the focus stops, where a dragged tab or row lands, the pan
// step and the wheel. The view calls them and applies what they return.
namespace Display {

// ---- collapse and expand ----

// True for the box states that show a plus glyph (0 and 2): the heading is collapsed.
constexpr bool IsCollapsedBox(int state) {
    return state == 0 || state == 2;
}

// Collapses (or expands) the rows below a heading node. Every child takes the flag except a
// closing total (the last child, when it is a total), which stays unless force is set. A child
// with children of its own is recursed into: when collapsing with force, so that its whole group
// goes; when expanding, with its own box deciding (a nested group whose box is collapsed stays
// collapsed below its first level, its total showing). A heading without children collapses or
// expands the three elements that follow it. Totals keep gathering from collapsed lines.
void SetSubtreeCollapsed(LayoutTree::Node* heading, bool collapsed, bool force);

// ---- keys ----

enum class SheetKey { Escape, PageUp, PageDown, Left, Right, Up, Down, Tab, BackTab };

// What a key does to the sheet.
struct KeyOutcome {
    enum class Action { None, ClearSelection, ScrollHorizontal, ScrollVertical, Select };
    Action action = Action::None;
    int scroll = 0;        // pixels added to the scroll position (negative: up or left)
    EntityAddress select;  // the new selection (Select)
    bool bringIntoSight = false;
};

// The key table of the Advanced sheet for the position and selection. visibleWidth and
// visibleHeight are the visible sheet's (the scroll bars' page sizes).
KeyOutcome SheetKeyOutcome(const Database::CPERT& root, const EntityAddress& position,
                           const EntityAddress& selection, SheetKey key, bool shift,
                           int visibleWidth, int visibleHeight);

// The row before (direction -1) or after (+1) the selected item row that is not hidden, walking
// the types 0 to 10 in order; none before the first or after the last.
std::optional<EntityAddress> StepRow(const Database::CPERT& root, const EntityAddress& selection,
                                     int direction);
// The first item row of the year at the address's view, scenario, company and year that is
// not hidden; none when there is none.
std::optional<EntityAddress> FirstRow(const Database::CPERT& root, const EntityAddress& at);
// The tab before or after the selected tab of the deepest selected level (graph, year, company,
// scenario), skipping hidden entities; the year strip runs on into the graphs. None at the ends.
std::optional<EntityAddress> StepTab(const Database::CPERT& root, const EntityAddress& selection,
                                     int direction);
// The view before or after the selected view that is not hidden; none at the ends.
std::optional<EntityAddress> StepView(const Database::CPERT& root, const EntityAddress& selection,
                                      int direction);

// The focus stops in Tab order: the current view's, scenario's, company's and year's (or
// graph's) tabs, then the first item row. A stop whose entity is hidden or missing (its strip
// is absent) is left out.
std::vector<EntityAddress> FocusStops(const Database::CPERT& root, const EntityAddress& position);
// The stop after (or, backwards, before) the one the selection is at, cycling; none when there
// is no stop.
std::optional<EntityAddress> NextFocusStop(const Database::CPERT& root,
                                           const EntityAddress& position,
                                           const EntityAddress& selection, bool backwards);

// ---- dragging ----

inline constexpr int kDragThreshold = 5;  // pixels (Manhattan) before a press becomes a drag
inline constexpr int kRowImageLevel = 5;  // the level of the image dragged with a row

// What is dragged: a row (level kRowImageLevel, the row's address) or the tab of an entity
// (its level 0 view, 1 scenario, 2 company, 4 graph and its address).
struct DragSource {
    EntityAddress address;
    int level = kRowImageLevel;
};

// Where a drop moves the dragged entity: the target address for the document's move (behind
// that entity; index -1 the front) and the entity's index after the move.
struct DropMove {
    EntityAddress target;
    int newIndex = 0;
};

// The drop rules. under is the element at the drop point (for a row the image's centre, for a
// tab the mouse), noteSelection the view's selected note, beyond whether the drop lies below
// (rows, view tabs) or right of (other tabs) the press point. The dragged entity takes the place
// of the entity it is dropped on: dropped beyond the press point it goes behind it, before the
// press point in front of it. A row dropped on a line of a type above goes to the front of its
// type, on one below (or on a note's own row, or a note that is not selected) to the end; a tab
// dropped on a tab of another level or outside its strip goes to the end of the strip when
// dropped beyond the press point, else to the front; so does a row dropped on anything else.
// None when nothing would move (the entity stays where it is) or the source no longer resolves.
std::optional<DropMove> DropTarget(const Database::CPERT& root, const DragSource& source,
                                   const CLayout* under, const EntityAddress& noteSelection,
                                   bool beyond);

// ---- panning ----

// One axis of a pan step: offsets of 5 pixels or less count as none, larger ones move 4 pixels
// towards none.
int PanStep(int offset);

// The pan cursors in their resource order.
enum class PanCursor { UpLeft = 0, Up, UpRight, Right, Neutral, Left, DownLeft, Down, DownRight };
PanCursor PanCursorFor(int stepX, int stepY);

// A scroll position moved by a step, clamped to 0 .. maximum, and what happens to the axis'
// keep-at-the-end flag.
struct AxisScroll {
    enum class Keep { Unchanged, Set, Clear };
    int position = 0;
    Keep keep = Keep::Unchanged;
};
AxisScroll PanAxis(int position, int maximum, int step);

// ---- the wheel ----

// The scroll position after a wheel turn of angleDelta eighths of a degree (120 a notch) by
// lines rows of lineHeight pixels; it moves only up from above 0 or down from below the end.
int WheelScroll(int position, int maximum, int angleDelta, int lines, int lineHeight);
// The zoom box step of a wheel turn with Ctrl, Shift or a button held: +1 (away from the user,
// the next larger entry), -1 (towards the user) or 0.
int ZoomStep(int angleDelta);

}  // namespace Display
