// The page and its geometry: the expand box, the row cursor and its page breaks, the elements'
// base, the frames of the tab strips and the tree that owns the elements.
#include "display/Layout.h"

#include "display/LayoutParts.h"

namespace Display {

using namespace LayoutParts;

// Adding 0.5 before the cut rounds to the nearest unit: 2.5 mm at 50 % and 4 units per mm is 5.5,
// cut to 5. The result is at least 1, so small measures do not vanish at a low zoom.
int UnitsAtZoom(double mm, int zoom, double unitsPerMm) {
    return std::max(1, static_cast<int>(mm * zoom / 100.0 * unitsPerMm + 0.5));
}

// ---- expand box ----

Rect ExpandBox::Square() const {
    // The glyph takes three fifths of the shorter side and is centred in at most twice the width
    // from the top. A box 10 wide and 40 high gives side 6, 2 from the left and 7 from the top.
    const int side = std::min(box.Width(), box.Height()) * 3 / 5;
    const int left = box.left + (box.Width() - side) / 2;
    const int top = box.top + (std::min(box.Height(), box.Width() * 2) - side) / 2;
    return Rect{left, top, left + side, top + side};
}

bool ExpandBox::Hit(int x, int y) const {
    const int s = State();
    // The clip counts as well, so a part of the box outside it does not react to the mouse.
    return s >= 0 && s <= 3 && box.Intersect(clip).Contains(x, y);
}

bool ExpandBox::Toggle() const {
    const int s = State();
    if (s < 0 || s > 3) return false;
    *state = s ^ 1;
    // Flipping the lowest bit swapped 0 with 1 or 2 with 3, that is plus with minus, and left the
    // pair the same. The write goes through the pointer, so the owner of the state sees it.
    return true;
}

void ExpandBox::Draw(DeviceContext& dc) const {
    const int s = State();
    const Rect area = box.Intersect(clip);
    if (area.Empty()) return;
    const auto fill = [&](const Rect& r, Colour c) { dc.FillRect(r.Intersect(area), c); };
    if (s >= 0 && s <= 3) {
        // The box is left out on paper, while the connecting lines of states 4 to 7 are still
        // printed.
        if (dc.IsPrinting()) return;
        const Rect q = Square();
        fill(q, Colours::kWhite);
        fill(Rect{q.left, q.top, q.right, q.top + 1}, kGlyph);
        fill(Rect{q.left, q.bottom - 1, q.right, q.bottom}, kGlyph);
        fill(Rect{q.left, q.top, q.left + 1, q.bottom}, kGlyph);
        fill(Rect{q.right - 1, q.top, q.right, q.bottom}, kGlyph);
        const int cx = (q.left + q.right) / 2;
        const int cy = (q.top + q.bottom) / 2;
        fill(Rect{q.left + 2, cy, q.right - 2, cy + 1}, Colours::kBlack);
        if (s == 0 || s == 2) fill(Rect{cx, q.top + 2, cx + 1, q.bottom - 2}, Colours::kBlack);
        return;
    }
    if (s < 4 || s > 7) return;
    const int cx = (box.left + box.right) / 2;
    // This is the height at which Square() centres the glyph, so the lines meet it in boxes of the
    // same size.
    const int cy = box.top + std::min(box.Height(), box.Width() * 2) / 2;
    // State 4 is a branch to the right alone, 5 adds a line through the full height, 6 a line from
    // the top to the branch, and 7 is that upper line without the branch.
    if (s != 7) fill(Rect{cx, cy, box.right, cy + 1}, kGlyph);
    if (s == 5) fill(Rect{cx, box.top, cx + 1, box.bottom}, kGlyph);
    if (s == 6 || s == 7) fill(Rect{cx, box.top, cx + 1, cy + 1}, kGlyph);
}

// ---- geometry ----

Rect SheetGeometry::TakeRow() {
    // On the printer no row straddles the bottom of a page.
    KeepRowsTogether(1);
    // The row is read only after the call above, which may have moved it to the next page.
    const Rect r = row;
    row = row.Offset(0, rowHeight);
    return r;
}

void SheetGeometry::KeepRowsTogether(int rows) {
    const int band = rowArea.Height();
    // Nothing is moved on screen, or when the area is lower than a single row.
    if (!printing || band < rowHeight) return;
    // Bands are counted on the whole canvas, whatever part of it this pass shows.
    const int pageBottom = rowArea.top - scrollY + pageCount * band;
    if (row.top + rows * rowHeight <= pageBottom) return;
    // A page that starts here cannot do better.
    if (row.top <= pageBottom - band) return;
    // With area top 100, band 200, scrollY 0 and pageCount 2 the page ends at 500. A row of height
    // 30 at 480 would end at 510, so 480 is noted as the break, the row moves to 500 and pageCount
    // becomes 3.
    pageBreak = row.top;
    row = row.Offset(0, pageBottom - row.top);
    ++pageCount;
}

// ---- base ----

CLayout::~CLayout() = default;

// For an element that keeps its own box state. Call it before TakeRow, which copies the pointer
// into the expand box.
void CLayout::OwnBoxState(int initial) {
    ownedState_ = std::make_unique<std::int32_t>(initial);
    boxState_ = ownedState_.get();
}

Rect CLayout::TakeRow(LayoutContext& ctx, bool tallBox) {
    auto& geo = ctx.geometry;
    const Rect row = geo.TakeRow();
    bounds_ = Rect{geo.boxLeft, row.top, geo.contentRight, row.bottom};
    // A tall box reaches one row further down, though only one row is taken from the geometry.
    boxArea_ = Rect{geo.boxLeft, row.top, geo.boxRight, row.bottom + (tallBox ? geo.rowHeight : 0)};
    expandBox_ = ExpandBox{boxArea_, geo.rowArea, boxState_};
    selected_ = address_ == ctx.selection && ctx.selection.view != kNo;
    // The first row of the selection is brought into sight (a loan shows in several sections).
    if (selected_ && ctx.scrollToSelection && !ctx.scrollDeltaSet) {
        // Set even when the row is already in sight, so that a later row with the same address
        // cannot scroll away from it.
        ctx.scrollDeltaSet = true;
        if (row.top < geo.rowArea.top) {
            // Negative scrolls up: a row at 80 under an area top of 100 gives -20. A row past the
            // bottom gives a positive delta.
            ctx.scrollDelta = row.top - geo.rowArea.top;
        } else if (row.bottom > geo.rowArea.bottom) {
            ctx.scrollDelta = row.bottom - geo.rowArea.bottom;
        }
    }
    return row;
}

// ---- frames ----

namespace {

Colour FrameColour(int level) {
    return level == 1 ? Rgb(205, 205, 205) : level == 2 ? Rgb(230, 230, 230) : Colours::kWhite;
}

}  // namespace

void CPage::Layout(LayoutContext& ctx) {
    const auto& geo = ctx.geometry;
    bounds_ = geo.frames[static_cast<size_t>(level_)];
    visible_ = geo.frameShown[static_cast<size_t>(level_)];
    hasActive_ = false;
    // The tabs' bounds and flags are read here, so they must be laid out before their frame. If
    // several tabs qualify, the last one wins.
    for (const CTab* tab : tabs_) {
        if (tab->IsVisible() && tab->IsCurrent()) {
            activeTab_ = tab->Bounds();
            hasActive_ = true;
        }
    }
}

void CPage::Draw(DrawContext& ctx) {
    if (!visible_) return;
    const auto& geo = ctx.geometry;
    const Colour fill = FrameColour(level_);
    // Levels 1 and 2 get an outline in their fill colour, so it does not show; the other levels
    // have a grey one.
    const Colour pen = level_ == 1 || level_ == 2 ? fill : Rgb(160, 160, 160);
    ctx.dc.RoundRect(bounds_, geo.u25.x, geo.u25.y, pen, fill);
    if (!hasActive_) return;
    // Open the frame under the active tab so that both read as one folder.
    if (level_ == 0) {
        // Level 0 is opened at its left edge, the others at the top. The strip is 2 pixels deep
        // and stops 1 pixel short of each end of the tab.
        ctx.dc.FillRect(
            Rect{bounds_.left, activeTab_.top + 1, bounds_.left + 2, activeTab_.bottom - 1}, fill);
    } else {
        ctx.dc.FillRect(
            Rect{activeTab_.left + 1, bounds_.top, activeTab_.right - 1, bounds_.top + 2}, fill);
    }
}

// ---- trees ----

LayoutTree::Node* LayoutTree::Link(Node* parent, Node* previous, Node* next,
                                   std::unique_ptr<CLayout> element) {
    // The node owns its element, and the tree frees the node in Destroy. A null neighbour means
    // the new node is at that end of its list, so the parent's end pointer, or the tree's at top
    // level, is moved to it.
    auto* node = new Node{std::move(element), parent, previous, next, nullptr, nullptr};
    if (previous != nullptr) previous->next = node;
    if (next != nullptr) next->previous = node;
    if (parent != nullptr) {
        if (previous == nullptr) parent->firstChild = node;
        if (next == nullptr) parent->lastChild = node;
    } else {
        if (previous == nullptr) first_ = node;
        if (next == nullptr) last_ = node;
    }
    return node;
}

LayoutTree::Node* LayoutTree::Append(std::unique_ptr<CLayout> element) {
    return Link(nullptr, last_, nullptr, std::move(element));
}

LayoutTree::Node* LayoutTree::AddChild(Node* parent, std::unique_ptr<CLayout> element) {
    return Link(parent, parent->lastChild, nullptr, std::move(element));
}

LayoutTree::Node* LayoutTree::InsertBefore(Node* cursor, std::unique_ptr<CLayout> element) {
    // The cursor must not be null. If it was the first of its list, previous is null and Link
    // makes the new node the first.
    return Link(cursor->parent, cursor->previous, cursor, std::move(element));
}

// Frees the node, all siblings after it and everything below them, and unlinks nothing. The
// recursion goes only as deep as the tree has levels.
void LayoutTree::Destroy(Node* node) {
    while (node != nullptr) {
        // next has to be read before the node is deleted.
        Node* next = node->next;
        Destroy(node->firstChild);
        delete node;
        node = next;
    }
}

LayoutTree::Node* LayoutTree::Find(const CLayout* element) const {
    Node* found = nullptr;
    // Searches depth first, a node before its children. The lambda receives itself as a parameter
    // because it cannot name itself, and the test of found ends the loops on the outer levels too.
    const auto walk = [&](const auto& self, Node* node) -> void {
        for (; node != nullptr && found == nullptr; node = node->next) {
            if (node->element.get() == element) {
                found = node;
                return;
            }
            self(self, node->firstChild);
        }
    };
    walk(walk, first_);
    return found;
}

void LayoutTree::Clear() {
    Destroy(first_);
    // Both ends are reset because they would point at freed nodes; Append can then start a new
    // list.
    first_ = last_ = nullptr;
}

}  // namespace Display
