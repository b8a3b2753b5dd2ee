/*
 * Shows the Advanced edition's sheet and turns mouse, wheel and key input into selections,
 * scrolling, signals and document edits. Painting lays out and draws the page into a buffer, then
 * sets the scroll bars from the sizes it got. The page keeps its element trees, and hit tests,
 * tool tips, cell positions and the accessible description read them until the next rebuild.
 * ElementAt() lays out pending changes before it looks, so a click between two paints meets
 * current elements. Dragging and panning each run as a small state machine from press to release,
 * and flags tell the view's own scroll bar changes from the user's.
 */
#include "view/AdvancedSheetView.h"

#include <QBasicTimer>
#include <QContextMenuEvent>
#include <QCursor>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScrollBar>
#include <QTimerEvent>
#include <QWheelEvent>
#include <algorithm>
#include <array>
#include <cmath>

#include "display/AdvancedPage.h"
#include "display/GraphPage.h"
#include "display/Interaction.h"
#include "document/Document.h"
#include "document/SheetEdits.h"
#include "document/StructureEdits.h"
#include "model/PERT.h"
#include "platform/qt/QtDeviceContext.h"
#include "view/SystemSettings.h"

namespace View {

namespace {

// Marks an index that an address leaves open: a graph position has year kNo, and a selected tab
// has type kNo.
constexpr int kNo = Database::EntityAddress::NoIndex;
constexpr int kPanInterval = 100;  // milliseconds between pan steps

Display::Rect Shifted(const Display::Rect& r, int dx, int dy) {
    return r.Offset(dx, dy);
}

// The nine pan cursors, in the order of Display::PanCursor: a small compass with the arrow of
// the direction, or four arrows round a dot for the neutral one.
const std::array<QCursor, 9>& PanCursors() {
    // Built on the first call, since QPixmap needs a running QGuiApplication; a constant at
    // namespace level would be made too early.
    static const std::array<QCursor, 9> cursors = [] {
        std::array<QCursor, 9> out;
        // The direction of each cursor as (x, y) steps; (0, 0) is neutral.
        const int directions[9][2] = {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {0, 0},
                                      {-1, 0},  {-1, 1}, {0, 1},  {1, 1}};
        for (size_t i = 0; i < 9; ++i) {
            QPixmap pixmap(32, 32);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing, true);
            const QPointF centre(16, 16);
            p.setPen(QPen(QColor(40, 40, 40), 1.2));
            p.setBrush(QColor(255, 255, 255, 230));
            p.drawEllipse(centre, 4.5, 4.5);
            // Draws a triangle from 7 to 14 pixels off the centre, 10 wide at its base. For (1, 0)
            // the tip is (30, 16) and the base corners are (23, 21) and (23, 11). Dividing by the
            // length makes diagonal arrows as long as straight ones; (0, 0) would divide by zero
            // and must not be passed.
            const auto arrow = [&](double dx, double dy) {
                const double length = std::hypot(dx, dy);
                const double ux = dx / length;
                const double uy = dy / length;
                const QPointF tip(centre.x() + ux * 14, centre.y() + uy * 14);
                const QPointF base(centre.x() + ux * 7, centre.y() + uy * 7);
                QPainterPath head;
                head.moveTo(tip);
                head.lineTo(base.x() - uy * 5, base.y() + ux * 5);
                head.lineTo(base.x() + uy * 5, base.y() - ux * 5);
                head.closeSubpath();
                p.setBrush(QColor(20, 20, 20));
                p.drawPath(head);
            };
            const int dx = directions[i][0];
            const int dy = directions[i][1];
            // The neutral entry has no direction, so it gets the four arrows and the dot instead
            // of a call with (0, 0).
            if (dx == 0 && dy == 0) {
                arrow(0, -1);
                arrow(1, 0);
                arrow(0, 1);
                arrow(-1, 0);
                p.setBrush(QColor(20, 20, 20));
                p.drawEllipse(centre, 1.5, 1.5);
            } else {
                arrow(dx, dy);
            }
            // The painter has to let go of the pixmap before the cursor is made from it.
            p.end();
            // The hot spot is the centre of the 32 x 32 picture, so the compass sits round the
            // mouse point.
            out[i] = QCursor(pixmap, 16, 16);
        }
        return out;
    }();
    return cursors;
}

// The sheet view of the Advanced edition. Elements found in page_ are used within the handler that
// asked for them and not stored, because a rebuild replaces the trees; what has to last, such as a
// drag source, is kept as an address.
class AdvancedSheetView final : public ScrollingSheetView {
  public:
    explicit AdvancedSheetView(QWidget* parent)
        : ScrollingSheetView(Database::Edition::Advanced, parent) {
        // The keep-at-the-end flags follow every change of a bar that the view did not make
        // itself.
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (!adjusting_) keepRight_ = ReachesEnd(*horizontalScrollBar(), value);
        });
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            if (!adjusting_) keepBottom_ = ReachesEnd(*verticalScrollBar(), value);
        });
    }
    // dragImage_ is declared after page_ and so is destroyed before it; the overlay is taken off
    // first so that the page does not point at a deleted image.
    ~AdvancedSheetView() override { page_.SetOverlay(nullptr); }

    // Draws the current graph on a page of its own at zoom 100 and without scrolling, so the
    // window's trees, bars and selection are not touched. The result is a null image unless the
    // position names a graph and no year, or when the layout leaves no sheet.
    QImage GraphPicture() const override {
        const Database::CPERT* root = Root();
        const EntityAddress& p = Position();
        if (root == nullptr || Fields() == nullptr || p.year != kNo || p.graph == kNo) return {};
        const Database::CPERT& calculated = Document()->Calculated();
        QSize size = kGraphPictureSize;
        // A second pass when the legend is taller than the first picture.
        for (int pass = 0; pass < 2; ++pass) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            Display::AdvancedPage page;
            page.RequestRebuild();
            {
                QPainter painter(&image);
                Platform::QtDeviceContext dc(painter, false);
                page.Paint(
                    dc, Display::AdvancedPage::Input{
                            calculated, *Fields(), Display::Rect{0, 0, size.width(), size.height()},
                            0, 0, 100, false, p, EntityAddress(), EntityAddress(), false, 0, 0, 0});
            }
            const Display::Rect sheet = page.Geometry().sheet;
            if (sheet.Empty()) return {};
            int legendBottom = sheet.bottom;
            page.SheetTree().ForEach([&](Display::CLayout& element) {
                const auto* graph = dynamic_cast<const Display::CGraphPage*>(&element);
                if (graph == nullptr) return;
                for (const auto& row : graph->Legend().Rows())
                    legendBottom = std::max(legendBottom, row.textCell.bottom);
            });
            // Grows the picture by the overhang and one row. With the sheet's bottom at 600, the
            // legend's at 640 and rows of 16, it becomes 40 + 16 = 56 pixels taller. The second
            // pass is returned as it comes, without another check.
            if (pass == 0 && legendBottom > sheet.bottom) {
                size.rheight() += legendBottom - sheet.bottom + page.Geometry().rowHeight;
                continue;
            }
            // Cuts out the sheet, leaving the tabs and the rest of the frame behind.
            return image.copy(ToQRect(sheet));
        }
        return {};
    }

    QString ToolTipAt(QPoint point) const override {
        return QString::fromStdString(page_.ToolTipAt(point.x(), point.y()));
    }

    QRect HeaderRect() const override {
        const auto& h = page_.Geometry().header;
        return QRect(h.left, h.top, h.Width(), h.Height());
    }

    // The tabs come first because AccessibleGraphPage() takes the graph's name from the tab lists.
    // A position with a graph gives the graph page, one with a year the table; with neither, the
    // tabs are all that is described. Without a document or fields the state stays empty.
    AccessibleSheetState AccessibleState() const override {
        AccessibleSheetState state;
        if (Document() == nullptr || Fields() == nullptr) return state;
        const Database::CPERT& root = Document()->Calculated();
        AccessibleTabs(state);
        if (GetCurrentGraph() != kNo) {
            AccessibleGraphPage(root, state);
        } else if (GetCurrentYear() != kNo) {
            state.table = BuildAccessibleTable(root, Position(), Database::Edition::Advanced);
            state.sheetShown = true;
            AccessibleGeometry(root, state.table);
            const EntityAddress& selected = Selection();
            // A row is matched by type and item, and the first match wins. With no row selected
            // the loop does not start and the table keeps its default current row.
            for (size_t r = 0; selected.type != kNo && r < state.table.rows.size(); ++r) {
                const auto& row = state.table.rows[r];
                if (row.type == selected.type && row.item == selected.item) {
                    state.table.current = static_cast<int>(r);
                    break;
                }
            }
        }
        return state;
    }

    // The row counts in the table of AccessibleState(), which is built anew here, so a number from
    // an older table is checked against the present rows. Rows with a negative type stand for no
    // item and are refused.
    bool SelectAccessibleRow(int row) override {
        const AccessibleSheetState state = AccessibleState();
        if (row < 0 || static_cast<size_t>(row) >= state.table.rows.size()) return false;
        const auto& r = state.table.rows[static_cast<size_t>(row)];
        if (r.type < 0) return false;
        const EntityAddress& p = Position();
        SelectAddress(EntityAddress(p.view, p.scenario, p.company, p.year, r.type, r.item));
        // The scrolling itself is left to the next paint, which knows where the rows are.
        scrollToSelection_ = true;
        viewport()->update();
        return true;
    }

  protected:
    // A drag or pan under way refers to the sheet as it was and is broken off. The keep flags are
    // cleared so that the new content is not held at an end the user had reached in the old one.
    void DocumentChanged() override {
        EndDrag();
        if (panning_) EndPanning();
        keepRight_ = keepBottom_ = false;
        page_.RequestRebuild();
    }

    void paintEvent(QPaintEvent*) override {
        QPainter window(viewport());
        if (Root() == nullptr || Fields() == nullptr) {
            window.fillRect(viewport()->rect(), QColor(236, 236, 236));
            return;
        }
        // When the figures are too large, this call has painted the window itself and the page is
        // left alone. A position without a view is treated as view 0.
        if (PaintFiguresTooLarge(window, *viewport(), Document()->Calculated(),
                                 std::max(0, Position().view)))
            return;
        // Has to come before Paint(), which would otherwise draw the old trees after a change.
        TakeRebuild();
        QImage& image = buffer_.Prepare(*viewport());
        Display::AdvancedPage::Result result;
        {
            // The inner block ends the painter on the buffer before the buffer is drawn on the
            // window.
            QPainter painter(&image);
            Platform::QtDeviceContext dc(painter, false);
            result = page_.Paint(dc, MakeInput(scrollToSelection_));
        }
        // The request holds for one paint; left on, it would pull the sheet back to the selection
        // after each scroll.
        scrollToSelection_ = false;
        window.drawImage(0, 0, image);
        const auto& g = page_.Geometry();
        QScrollBar* h = horizontalScrollBar();
        QScrollBar* v = verticalScrollBar();
        // Changing a range can move a bar's value and so emit valueChanged. Without this flag, a
        // shrinking page would look as if the user had scrolled to the end and would set the keep
        // flags.
        adjusting_ = true;
        // The last argument is a twentieth of the visible width, at least 1: a width of 1000 gives
        // 50, while 15 would give 0 and is raised to 1.
        SetRange(h, result.contentWidth, result.visibleWidth,
                 std::max(1, result.visibleWidth / 20));
        SetRange(v, result.contentHeight, result.visibleHeight, g.rowHeight);
        // A page scrolled to an end stays there when its size changes.
        if (keepRight_ && h->value() != h->maximum()) h->setValue(h->maximum());
        if (keepBottom_ && v->value() != v->maximum()) v->setValue(v->maximum());
        // The delta counts from the scroll position used for the drawing. The bar may have moved
        // since, through its new range or a keep flag, so its present value would be the wrong
        // base.
        if (result.scrollDelta != 0) {
            // Bring the selected row into sight (from where the rows were drawn).
            v->setValue(g.scrollY + result.scrollDelta);
            // Showing the selected row takes precedence over staying at the bottom.
            keepBottom_ = false;
        }
        adjusting_ = false;
        // Comes after the bars have their final values, so that an open editor is placed by the
        // new scroll position.
        FollowOpenEditor();
        emit Painted();
    }

    // Returns an empty rectangle when the line is not visible on the sheet or its year is gone;
    // the editor's owner has to expect that.
    QRect CellRectOf(const CellTarget& target) const override {
        const auto* line = LineAt(target.line, target.subRow);
        const auto* year = Root()->FindYear(target.line.view, target.line.scenario,
                                            target.line.company, target.line.year);
        if (line == nullptr || year == nullptr) return {};
        // The column is the fiscal position + 12 x kind; the line's cells go by calendar month.
        const int month = (target.column % 12 + year->startMonth) % 12;
        // With startMonth 3, column 14 is fiscal position 2 of kind 1: the month is (2 + 3) % 12 =
        // 5 and the cell 5 + 12 = 17. FiscalColumn() goes the other way.
        return ToQRect(line->CellRect(month + 12 * (target.column / 12)));
    }

    // Tax codes belong to the item row, so the other sub-rows of the same address are not
    // considered.
    QRect TaxCellRectOf(const TaxCodeTarget& target) const override {
        const auto* line = LineAt(target.line, Sheet::kItemRow);
        return line != nullptr ? ToQRect(line->TaxCellRect(target.setup)) : QRect();
    }

    // The visible line of the sheet with this address and sub-row, or nullptr.
    const Display::CLine* LineAt(const EntityAddress& address, int subRow) const {
        // The walk has no early end, so the null check in the condition keeps the first match.
        // Address and sub-row are both needed, as several rows of one item can share an address.
        const Display::CLine* found = nullptr;
        page_.SheetTree().ForEach([&](Display::CLayout& element) {
            const auto* line = dynamic_cast<const Display::CLine*>(&element);
            if (found == nullptr && line != nullptr && line->Address() == address &&
                line->LineKind() == subRow && line->IsVisible())
                found = line;
        });
        return found;
    }

    void mousePressEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        switch (event->button()) {
            case Qt::LeftButton:
                LeftPress(p);
                break;
            case Qt::MiddleButton:
                MiddlePress(p);
                break;
            case Qt::RightButton:
                // An open edit is accepted and a pan ended on the press; the menu itself comes
                // through contextMenuEvent().
                CommitEdit();
                if (panning_) EndPanning();
                break;
            default:
                break;
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        if (panning_) {
            // While panning, each mouse move also pans one step at once, in addition to the steps
            // of the timer.
            panPoint_ = p;
            PanTick();
            return;
        }
        // Presses on elements that cannot be dragged do not call StartPress(), so moves after them
        // end here.
        if (!pressed_ || !dragImage_) return;
        if (!dragging_) {
            // Below the threshold the press still counts as a click, so a slightly shaky hand does
            // not move a row. The horizontal and vertical distances are added for the comparison.
            if ((p - pressPoint_).manhattanLength() < Display::kDragThreshold) return;
            dragging_ = true;
            page_.SetOverlay(dragImage_.get());
        }
        // Rows and view tabs move up and down, the other tabs along their strip.
        const bool vertical =
            dragSource_.level == 0 || dragSource_.level == Display::kRowImageLevel;
        // Measured from the press and added to the image's first place, so steps do not add up. An
        // image starting at x 100, pressed at 110 with the mouse now at 150, stands at 140.
        const QPoint d = p - pressPoint_;
        dragImage_->MoveTo(Shifted(imageOrigin_, vertical ? 0 : d.x(), vertical ? d.y() : 0));
        viewport()->update();
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        const QPoint p = event->position().toPoint();
        if (event->button() == Qt::MiddleButton) {
            // A short middle click leaves panning on until the next click.
            if (panning_ && panStarted_) EndPanning();
            return;
        }
        if (event->button() != Qt::LeftButton) return;
        pressed_ = false;
        // The press has already selected the element, so a plain click only has to forget the drag
        // candidate.
        if (!dragging_) {
            EndDrag();
            return;
        }
        // Drop() reads the image, the source and the press point, so it has to run before
        // EndDrag() releases the image.
        Drop(p);
        EndDrag();
        // Asked for after a refused drop as well, so the sheet is laid out afresh whichever way
        // the drag ended.
        RequestRebuild();
    }

    // Qt sends this event in place of the second press, so the element was already selected by the
    // first click. Tabs, rows, notes and graph pages ask for their editor; headings and empty
    // places clear the selection.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() == Qt::MiddleButton) {
            if (panning_ && panStarted_) EndPanning();
            return;
        }
        if (event->button() != Qt::LeftButton || panning_ || Document() == nullptr) return;
        CommitEdit();
        const QPoint p = event->position().toPoint();
        Display::CLayout* element = ElementAt(p);
        if (element == nullptr || dynamic_cast<Display::CColumnHeaders*>(element) != nullptr ||
            dynamic_cast<Display::CLineHeader*>(element) != nullptr) {
            SelectAddress(EntityAddress());
            return;
        }
        if (auto* note = dynamic_cast<Display::CNoteBox*>(element)) {
            const EntityAddress address = note->Address();
            SelectNote(address);
            emit EditorRequested(kEditNote, address);
            return;
        }
        // The address and level are copied out before SelectAddress(), and nothing after it reads
        // the element again.
        const EntityAddress address = element->Address();
        const auto* tab = dynamic_cast<Display::CTab*>(element);
        const int level = tab != nullptr ? tab->Level() : -1;
        SelectAddress(address);
        if (tab != nullptr) {
            const auto& a = address;
            // The cases are the tab levels: view, scenario, company, year and graph. The combined
            // scenario and the consolidated company have negative indexes, so the checks keep
            // them, and the tabs beneath them, from opening an editor.
            switch (level) {
                case 0:
                    emit EditorRequested(kEditView, a);
                    break;
                case 1:
                    if (a.scenario >= 0) emit EditorRequested(kEditScenario, a);
                    break;
                case 2:
                    if (a.scenario >= 0 && a.company >= 0) emit EditorRequested(kEditCompany, a);
                    break;
                case 3: {
                    // Only the first and the last year can be edited.
                    const auto* company = Root()->FindCompany(a.view, a.scenario, a.company);
                    // With five years this is 4, so years 0 and 4 open the editor and the three
                    // between them do not.
                    const int last = company != nullptr ? company->GetYearCount() - 1 : -1;
                    if (a.scenario >= 0 && a.company >= 0 && (a.year == 0 || a.year == last))
                        emit EditorRequested(kEditYear, a);
                    break;
                }
                case 4:
                    if (a.scenario >= 0 && a.company >= 0 && a.graph >= 0)
                        emit EditorRequested(kEditGraph, a);
                    break;
                default:
                    break;
            }
            return;
        }
        // Read after SelectAddress(), so it describes the element just clicked: a row has a type
        // and opens the item editor, a graph page has just a graph and opens its setup.
        const EntityAddress& selected = Selection();
        if (selected.type != kNo) {
            emit EditorRequested(kItemEditor, selected);
        } else if (selected.graph != kNo) {
            emit EditorRequested(kGraphSetup, selected);
        }
    }

    void wheelEvent(QWheelEvent* event) override {
        event->accept();
        int delta = event->angleDelta().y();
        // A sideways turn reports its angle in x alone; it scrolls or zooms just like an upright
        // one.
        if (delta == 0) delta = event->angleDelta().x();
        // Ctrl, Shift or a held mouse button turns the wheel into a zoom control. The event is
        // used up even when the turn is too small for a step.
        const bool zoom = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) != 0 ||
                          event->buttons() != Qt::NoButton;
        if (zoom) {
            if (const int step = Display::ZoomStep(delta); step != 0) emit ZoomStepRequested(step);
            return;
        }
        // Cleared before the scroll: if the new value reaches the bottom, the bar's valueChanged
        // handler sets it again.
        keepBottom_ = false;
        const int lines = WheelScrollLines();
        QScrollBar* v = verticalScrollBar();
        v->setValue(Display::WheelScroll(v->value(), v->maximum(), delta, lines,
                                         page_.Geometry().rowHeight));
    }

    // Translates the key, then lets SheetKeyOutcome() decide from position, selection and page
    // sizes, and carries out what it answers. Keys outside the list are ignored, which lets Qt
    // offer them to the parent widget.
    void keyPressEvent(QKeyEvent* event) override {
        Display::SheetKey key;
        const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
        switch (event->key()) {
            case Qt::Key_Escape:
                key = Display::SheetKey::Escape;
                break;
            case Qt::Key_PageUp:
                key = Display::SheetKey::PageUp;
                break;
            case Qt::Key_PageDown:
                key = Display::SheetKey::PageDown;
                break;
            case Qt::Key_Left:
                key = Display::SheetKey::Left;
                break;
            case Qt::Key_Right:
                key = Display::SheetKey::Right;
                break;
            case Qt::Key_Up:
                key = Display::SheetKey::Up;
                break;
            case Qt::Key_Down:
                key = Display::SheetKey::Down;
                break;
            case Qt::Key_Tab:
                // Shift+Tab can arrive as Tab with the modifier or as Backtab; both lead to the
                // same key.
                key = shift ? Display::SheetKey::BackTab : Display::SheetKey::Tab;
                break;
            case Qt::Key_Backtab:
                key = Display::SheetKey::BackTab;
                break;
            default:
                event->ignore();
                return;
        }
        event->accept();
        if (Document() == nullptr) return;
        QScrollBar* h = horizontalScrollBar();
        QScrollBar* v = verticalScrollBar();
        const Display::KeyOutcome out =
            Display::SheetKeyOutcome(Document()->Calculated(), Position(), Selection(), key, shift,
                                     h->pageStep(), v->pageStep());
        using Action = Display::KeyOutcome::Action;
        switch (out.action) {
            case Action::None:
                break;
            case Action::ClearSelection:
                SelectAddress(EntityAddress());
                break;
            case Action::ScrollHorizontal:
                // The scroll amount is signed, and the bar itself limits the sum to its range.
                h->setValue(h->value() + out.scroll);
                break;
            case Action::ScrollVertical:
                v->setValue(v->value() + out.scroll);
                break;
            case Action::Select:
                SelectAddress(out.select);
                // Not each selection asks for this; without the request the sheet keeps its scroll
                // position.
                if (out.bringIntoSight) scrollToSelection_ = true;
                viewport()->update();
                break;
        }
    }

    // Tab and Shift+Tab walk the sheet's focus stops instead of the window's focus chain.
    bool focusNextPrevChild(bool) override { return false; }

    // Timers other than the pan timer belong to the base class and have to be passed on.
    void timerEvent(QTimerEvent* event) override {
        if (event->timerId() == panTimer_.timerId()) {
            PanTick();
            return;
        }
        ScrollingSheetView::timerEvent(event);
    }

    // Selects what lies under the mouse before the signal goes out, so the menu's commands act on
    // that element. Over the bare page or the column headers the selection stays as it is.
    void contextMenuEvent(QContextMenuEvent* event) override {
        CommitEdit();
        const QPoint p = event->pos();
        Display::CLayout* element = ElementAt(p);
        MenuArea area = kSheetArea;
        if (auto* tab = dynamic_cast<Display::CTab*>(element)) {
            const EntityAddress address = tab->Address();
            // The clamp keeps an unexpected tab level within the enum: -1 is treated as the view
            // level, anything above Graph as Graph.
            area = TabArea(static_cast<Database::Level>(
                std::clamp(tab->Level(), 0, static_cast<int>(Database::Level::Graph))));
            SelectAddress(address);
        } else if (auto* note = dynamic_cast<Display::CNoteBox*>(element)) {
            SelectNote(note->Address());
            area = kNoteArea;
        } else if (auto* graph = dynamic_cast<Display::CGraphPage*>(element)) {
            // Over the graph page: the Graph submenu reduced to Graph Setup.
            SelectAddress(graph->Address());
            area = kGraphPage;
        } else if (element != nullptr && dynamic_cast<Display::CPage*>(element) == nullptr &&
                   dynamic_cast<Display::CColumnHeaders*>(element) == nullptr) {
            SelectAddress(element->Address());
        }
        // The notes column counts as the note area on any row, even where there is no note to hit.
        // With its edges at 200 and 220, x from 200 to 219 belongs to it. Equal edges mean the
        // column is not shown.
        const auto& g = page_.Geometry();
        if (area == kSheetArea && g.notesRight > g.notesLeft && p.x() >= g.notesLeft &&
            p.x() < g.notesRight && g.rowArea.Contains(p.x(), p.y()))
            area = kNoteArea;
        emit ContextMenuRequested(area, event->globalPos());
    }

  private:
    // The tabs of the frame tree, strip by strip.
    void AccessibleTabs(AccessibleSheetState& state) const {
        static const char* const kNames[4] = {"Views", "Scenarios", "Companies",
                                              "Years and graphs"};
        std::array<AccessibleTabList, 4> lists;
        for (size_t i = 0; i < 4; ++i)
            lists[i].name = QString::fromLatin1(kNames[i]);
        page_.FrameTree().ForEach([&](Display::CLayout& element) {
            const auto* tab = dynamic_cast<const Display::CTab*>(&element);
            if (tab == nullptr || tab->Level() < 0 || tab->Level() > 4) return;
            // Years (3) and graphs (4) share one strip on the screen, so both go into the fourth
            // list.
            auto& list = lists[static_cast<size_t>(std::min(tab->Level(), 3))];
            // A tab out of sight is still listed, with an empty rectangle, so its place in the
            // list does not change with scrolling.
            list.tabs.push_back({QString::fromStdString(tab->Caption()), tab->IsCurrent(),
                                 tab->IsVisible() ? ToQRect(tab->Bounds()) : QRect(),
                                 tab->Address()});
        });
        // A selected tab (Tab and Shift+Tab walk the tabs) has the keyboard.
        const EntityAddress& selected = Selection();
        for (auto& list : lists) {
            if (list.tabs.empty()) continue;
            for (size_t i = 0; i < list.tabs.size(); ++i) {
                // A selection with a type is a row, and an address equal to the default one is no
                // selection; neither can be a tab.
                if (selected.type == kNo && !(selected == EntityAddress()) &&
                    list.tabs[i].address == selected) {
                    // Empty strips are left out, so this is the index among the lists kept, not
                    // the level. If the view strip is empty, the scenario list gets index 0. The
                    // size is right because the list itself is added after this loop.
                    state.focusList = static_cast<int>(state.tabLists.size());
                    state.focusTab = static_cast<int>(i);
                }
            }
            state.tabLists.push_back(std::move(list));
        }
    }

    // Where the last layout put the table's rows and columns (left out when the trees do not
    // match the table, before the first paint of a position).
    void AccessibleGeometry(const Database::CPERT& root, AccessibleTable& table) const {
        const auto& g = page_.Geometry();
        const auto* year = root.FindYear(Position().view, Position().scenario, Position().company,
                                         Position().year);
        if (year == nullptr) return;
        // Collected in the order the table must have: description, notes, tax columns, the months
        // with their shown kinds, totals, percentages. The edges are matched by position alone, so
        // a change of order in the table has to be repeated here.
        std::vector<std::pair<int, int>> columns;
        columns.emplace_back(g.descriptionLeft, g.descriptionRight);
        const bool notes = g.notesRight > g.notesLeft;
        if (notes) columns.emplace_back(g.notesLeft, g.notesRight);
        for (const auto& tax : g.taxColumns)
            columns.push_back(tax);
        const auto& d = year->display;
        const auto value = [&](int index) {
            const auto& [left, right] = g.valueColumns[static_cast<size_t>(index)];
            columns.emplace_back(left, right);
        };
        for (int k = 0; k < year->months; ++k) {
            // The shown flags go by calendar month, while the page's value columns go by fiscal
            // position, so both indexes are needed.
            const auto m = static_cast<size_t>(year->CalendarMonth(k));
            const bool shown[3] = {d.actualShown[m], d.expectedShown[m], d.varianceShown[m]};
            for (int kind = 0; kind < 3; ++kind) {
                // Three columns per fiscal month: position 2 and kind 1 (expected) give index 3 *
                // 2 + 1 = 7.
                if (shown[kind]) value(3 * k + kind);
            }
        }
        const bool totals[3] = {d.actualTotal, d.expectedTotal, d.varianceTotal};
        const bool percents[3] = {d.actualPercentage, d.expectedPercentage, d.variancePercentage};
        for (int kind = 0; kind < 3; ++kind) {
            if (totals[kind]) value(Display::kTotalColumn + kind);
        }
        for (int kind = 0; kind < 3; ++kind) {
            if (percents[kind]) value(Display::kPercentColumn + kind);
        }
        // A different count means that the page was laid out for something else; the edges are
        // then left unset rather than put on the wrong columns.
        if (columns.size() == table.columns.size()) {
            for (size_t c = 0; c < columns.size(); ++c) {
                table.columns[c].left = columns[c].first;
                table.columns[c].right = columns[c].second;
            }
        }
        // The rows in sheet order, each with the note numbers of its markers (the markers are
        // the row's children, so they follow it).
        std::vector<Display::Rect> rows;
        std::vector<QString> markers;
        page_.SheetTree().ForEach([&](Display::CLayout& element) {
            // Collapsed, hidden and empty elements take no place on the sheet, so they must not
            // count as rows.
            if (element.IsCollapsed() || element.IsHidden() || element.Bounds().Empty()) return;
            const auto* note = dynamic_cast<const Display::CNoteBox*>(&element);
            // A note box with an entry number is a marker in a row; one without is a row of its
            // own and is taken further down. Markers with the texts "1" and "3" on one row give
            // "13". The comparison of the tops keeps a marker from being added to another row.
            if (note != nullptr && note->Entry() >= 0) {
                if (note->Shown() && !rows.empty() && note->Bounds().top == rows.back().top)
                    markers.back() += QString::fromStdString(note->Text());
                return;
            }
            if (dynamic_cast<const Display::CLineHeader*>(&element) != nullptr ||
                dynamic_cast<const Display::CLine*>(&element) != nullptr ||
                dynamic_cast<const Display::CTotal*>(&element) != nullptr || note != nullptr) {
                rows.push_back(element.Bounds());
                markers.emplace_back();
            }
        });
        // As with the columns, differing counts leave the rows without places and without marker
        // texts.
        if (rows.size() != table.rows.size()) return;
        for (size_t r = 0; r < rows.size(); ++r) {
            table.rows[r].top = rows[r].top;
            table.rows[r].bottom = rows[r].bottom;
            // Cell 1 is the notes column, second after the description, and only when that column
            // is shown; otherwise it holds something else and must keep its text.
            if (notes && table.rows[r].cells.size() > 1) table.rows[r].cells[1].text = markers[r];
        }
    }

    // The legend and plot of the graph page the last layout built.
    void AccessibleGraphPage(const Database::CPERT& root, AccessibleSheetState& state) const {
        const Display::CGraphPage* graph = nullptr;
        const auto find = [&](Display::CLayout& element) {
            if (graph == nullptr) graph = dynamic_cast<const Display::CGraphPage*>(&element);
        };
        // The graph page may stand in either tree. The frame tree is searched first, and the first
        // page found is kept.
        page_.FrameTree().ForEach(find);
        page_.SheetTree().ForEach(find);
        const auto* company =
            root.FindCompany(Position().view, Position().scenario, Position().company);
        // Beyond this point there is at least one year, so the first and last year can be read.
        if (graph == nullptr || company == nullptr || company->GetYearCount() == 0) return;
        state.graphShown = true;
        for (const auto& list : state.tabLists) {
            for (const auto& tab : list.tabs) {
                if (tab.current && tab.address.graph != kNo) state.graph.name = tab.caption;
            }
        }
        state.graph.legend = ToQRect(graph->Legend().Bounds());
        state.graph.plot = ToQRect(graph->Graph().Bounds());
        const int years = company->GetYearCount();
        const auto* last = company->FindYear(years - 1);
        const auto* first = company->FindYear(0);
        const auto start = company->DateOf(0, 0);
        // A last year of 12 months ends at month position 11; the lower bound of 0 keeps a year
        // without months from giving -1.
        const auto end = company->DateOf(years - 1, std::max(0, last->months - 1));
        QStringList sentences;
        for (const auto& row : graph->Legend().Rows()) {
            AccessibleLegendItem item;
            item.name = QString::fromStdString(row.text);
            // A line counts as shown when at least one of its swatches is on.
            item.shown = std::find(row.swatch.begin(), row.swatch.end(), true) != row.swatch.end();
            item.rect = ToQRect(row.textCell);
            state.graph.items.push_back(item);
            // A hidden line stays in the list of legend items but gets no sentence in the
            // description.
            if (!item.shown) continue;
            const QString prefix =
                QString::fromLatin1(Display::kGraphKindPrefixes[static_cast<size_t>(row.kind)]);
            QString name = item.name;
            // The kind is passed separately as a heading, so its prefix is taken off the name to
            // keep it from being said twice.
            if (name.startsWith(prefix)) name = name.mid(prefix.size());
            const auto& d = first->display;
            // Each sentence compares the first month of the first year with the last month of the
            // last year. The dates go in as running month numbers, so that year 2024 and month 3
            // become 2024 * 12 + 3 = 24291. The number format follows the first year's display
            // settings.
            sentences << DescribeGraphLine(
                name, QString::fromLatin1(Display::kKindHeadings[static_cast<size_t>(row.kind)]),
                start.year * 12 + start.month, end.year * 12 + end.month,
                Display::GraphLineValue(*first, row.kind, row.series, first->CalendarMonth(0)),
                Display::GraphLineValue(*last, row.kind, row.series,
                                        last->CalendarMonth(std::max(0, last->months - 1))),
                d.brackets, d.cents);
        }
        state.graph.description = sentences.join(QStringLiteral("; "));
    }

    // A bar with maximum 0 has nothing to scroll and does not count as being at its end. Otherwise
    // a page that fits the window would jump to its end as soon as it grew.
    static bool ReachesEnd(const QScrollBar& bar, int value) {
        return bar.maximum() > 0 && value >= bar.maximum();
    }

    // Gathers the view's present state for one layout or paint. Only paintEvent() passes the
    // scroll request on; ElementAt() passes false, so a waiting request is still there for the
    // next paint.
    Display::AdvancedPage::Input MakeInput(bool scrollToSelection) {
        return Display::AdvancedPage::Input{
            Document()->Calculated(),
            *Fields(),
            Display::Rect{0, 0, viewport()->width(), viewport()->height()},
            horizontalScrollBar()->value(),
            verticalScrollBar()->value(),
            Zoom(),
            false,
            Position(),
            Selection(),
            NoteSelection(),
            scrollToSelection,
            0,
            0,
            Document()->Revision()};
    }

    // Hands a requested rebuild on to the page. A drag survives it: its image is apart from the
    // trees.
    void TakeRebuild() {
        if (RebuildRequested()) {
            page_.RequestRebuild();
            // Clears the request here because the page now carries it; otherwise each following
            // paint would rebuild again.
            RebuildDone();
        }
    }

    // The element under a point of the viewport, on trees laid out for the current position
    // and selection (laid out now when a change since the last paint asked for a rebuild).
    Display::CLayout* ElementAt(const QPoint& p) {
        if (Document() == nullptr || Fields() == nullptr) return nullptr;
        // Both are asked, since DocumentChanged() puts its request straight to the page while
        // other changes leave it with the view.
        if (RebuildRequested() || page_.RebuildPending()) {
            TakeRebuild();
            // The layout needs a device context, so it borrows the paint buffer; the window is not
            // drawn here.
            QImage& image = buffer_.Prepare(*viewport());
            QPainter painter(&image);
            Platform::QtDeviceContext dc(painter, false);
            page_.Layout(dc, MakeInput(false));
        }
        return page_.ElementAt(p.x(), p.y());
    }

    // Runs an edit through the document and tells the window.
    Doc::EditResult Apply(const Doc::Edit& edit) {
        const Doc::EditResult result = Document()->Apply(edit);
        // Sent for a refused edit too, so receivers and callers have to look at result.ok.
        emit Edited(result);
        return result;
    }

    // The position's year, for the edits of its display settings and expand states.
    EntityAddress YearAddress() const {
        const EntityAddress& p = Position();
        return EntityAddress(p.view, p.scenario, p.company, p.year, kNo, kNo);
    }

    // Finds the element and deals with it by its kind. An open edit is accepted first, before the
    // element is looked up, as accepting it may change the sheet. During a pan the click ends the
    // pan and does nothing else.
    void LeftPress(const QPoint& p) {
        CommitEdit();
        if (panning_) {
            EndPanning();
            return;
        }
        Display::CLayout* element = ElementAt(p);
        if (element == nullptr || dynamic_cast<Display::CPage*>(element) != nullptr) {
            SelectAddress(EntityAddress());
            return;
        }
        if (auto* note = dynamic_cast<Display::CNoteBox*>(element)) {
            SelectNote(note->Address());
            return;
        }
        if (auto* heading = dynamic_cast<Display::CLineHeader*>(element)) {
            // Only the box opens or closes the heading; a click beside it has no effect and leaves
            // the selection alone.
            if (heading->Box().Hit(p.x(), p.y())) ExpandBoxClicked(*heading);
            return;
        }
        if (auto* headers = dynamic_cast<Display::CColumnHeaders*>(element)) {
            const int toggle = headers->ToggleHit(p.x(), p.y());
            if (toggle >= 0) {
                // Three toggles per group: toggle 7 is group 2, kind 1. A click on the headers
                // beside the toggles clears the selection.
                ColumnToggled(toggle / 3, toggle % 3);
            } else {
                SelectAddress(EntityAddress());
            }
            return;
        }
        if (auto* tab = dynamic_cast<Display::CTab*>(element)) {
            const EntityAddress address = tab->Address();
            const int level = tab->Level();
            // Made before SelectAddress(), while the tab's bounds, caption and current state are
            // still those the user pressed on.
            auto image = Display::CTab::DragImage(address, level, tab->Bounds(), tab->Caption(),
                                                  tab->IsCurrent());
            SelectAddress(address);
            // The combined scenario, the consolidated company and years stay where they are.
            const bool draggable =
                level == 0 || ((level == 1 || level == 2 || level == 4) &&
                               address.At(static_cast<Database::Level>(level)) >= 0);
            if (draggable) StartPress(p, Display::DragSource{address, level}, std::move(image));
            return;
        }
        if (auto* line = dynamic_cast<Display::CLine*>(element)) {
            LinePressed(*line, p);
            return;
        }
        if (auto* total = dynamic_cast<Display::CTotal*>(element)) SelectAddress(total->Address());
    }

    // A press on a row can select it, begin a drag and open a cell editor. What is needed from the
    // line is read first; after SelectAddress() only the copies are used.
    void LinePressed(Display::CLine& line, const QPoint& p) {
        const EntityAddress address = line.Address();
        const int kind = line.LineKind();
        const int cell = line.CellHit(p.x(), p.y());
        const int tax = line.TaxColumnHit(p.x(), p.y());
        // One rectangle serves both kinds of cell. It means something only when cell or tax is not
        // negative, which the checks before the signals ensure.
        const QRect cellRect = ToQRect(cell >= 0 ? line.CellRect(cell) : line.TaxCellRect(tax));
        // Item rows, and the interest, advance and principal rows of investments and loans, can
        // be dragged by their description.
        const bool itemRow = kind == Sheet::kItemRow && address.type >= Item::Income &&
                             address.type <= Item::CapitalPayment;
        const bool blockRow = kind >= Sheet::kLoanInterest && kind <= Sheet::kLoanPrincipal &&
                              (address.type == Item::Investment || address.type == Item::Loan);
        std::unique_ptr<Display::CTab> image;
        // The image doubles as the sign that the row can be dragged: it stays null for other rows
        // and for presses outside the handle.
        if ((itemRow || blockRow) && line.DragHandleHit(p.x(), p.y())) {
            image = Display::CTab::DragImage(address, Display::kRowImageLevel,
                                             line.DescriptionRect(), line.Caption(), true);
        }
        SelectAddress(address);
        // The address does not tell the sub-rows of an item apart, such as the interest and
        // principal rows of a loan, so the row kind is recorded beside it.
        SetSelectedSubRow(kind);
        if (image)
            StartPress(p, Display::DragSource{address, Display::kRowImageLevel}, std::move(image));
        // Cells 0 to 23 are the twelve months of kinds 0 and 1; those of higher kinds open no
        // editor. Tax codes can be edited on item rows only.
        if (cell >= 0 && cell < 24) {
            emit CellEditRequested(address, kind, FiscalColumn(cell), cellRect);
        } else if (tax >= 0 && itemRow) {
            emit TaxCodeEditRequested(address, tax, cellRect);
        }
    }

    // A cell index (calendar month + 12 x kind) as the column of the cell editor (fiscal
    // position + 12 x kind).
    int FiscalColumn(int cell) const {
        const auto* year = Root()->FindYear(Position().view, Position().scenario,
                                            Position().company, Position().year);
        const int start = year != nullptr ? year->startMonth : 0;
        const int month = cell % 12;
        // With startMonth 3, cell 17 is month 5 of kind 1: (5 - 3 + 12) % 12 = 2, plus 12 gives
        // column 14. The added 12 keeps months before the start from going negative: month 1 gives
        // 10.
        return (month - start + 12) % 12 + 12 * (cell / 12);
    }

    // Stores the new state through an edit first and then folds the rows in the existing tree.
    // Headings without a target or with a state outside 0 to 3 have nothing to open.
    void ExpandBoxClicked(Display::CLineHeader& heading) {
        const Sheet::Expand target = heading.ExpandTarget();
        const int state = heading.GetBoxState();
        if (state < 0 || state > 3 || target.of == Sheet::Expand::Of::None) return;
        // Flips the lowest bit: 0 and 1 change places, as do 2 and 3, so the other bit of the
        // state is kept.
        const int opened = state ^ 1;
        Display::LayoutTree::Node* node = page_.SheetTree().Find(&heading);
        SelectAddress(EntityAddress());
        const Doc::EditResult result =
            target.of == Sheet::Expand::Of::Section
                ? Apply(Doc::SetExpandState::Section(YearAddress(), target.section, opened))
                : Apply(Doc::SetExpandState::Item(heading.Address(), opened));
        // After a refused edit the rows stay as they are, in step with the stored state.
        if (!result.ok) return;
        // The stored state changed under the heading's box; its rows follow without a rebuild.
        Display::SetSubtreeCollapsed(node, Display::IsCollapsedBox(opened), false);
        viewport()->update();
    }

    void ColumnToggled(int group, int kind) {
        const EntityAddress year = YearAddress();
        // The state is read from the document rather than from the header drawn, and its opposite
        // is written.
        const bool shown = Doc::SetColumnShown::Shown(*Document(), year, group, kind);
        Apply(Doc::SetColumnShown(year, group, kind, !shown));
        viewport()->update();
    }

    // ---- dragging ----

    void StartPress(const QPoint& p, const Display::DragSource& source,
                    std::unique_ptr<Display::CTab> image) {
        // Records a candidate only; mouseMoveEvent() makes it a drag once the threshold is passed.
        // The image must not be null.
        pressed_ = true;
        dragging_ = false;
        pressPoint_ = p;
        dragSource_ = source;
        // Has to be read before the next line moves the image away.
        imageOrigin_ = image->Bounds();
        dragImage_ = std::move(image);
    }

    // Also called when no drag is under way, and harmless to repeat. The overlay is taken off
    // before the image is deleted, since the page holds a plain pointer to it.
    void EndDrag() {
        pressed_ = dragging_ = false;
        page_.SetOverlay(nullptr);
        dragImage_.reset();
        viewport()->update();
    }

    // Finds what lies under the drop point, asks DropTarget() for the move and applies it. No
    // target or a refused edit leaves the document and the selection as they are.
    void Drop(const QPoint& p) {
        const bool row = dragSource_.level == Display::kRowImageLevel;
        const bool vertical = row || dragSource_.level == 0;
        // Tells the direction of the drag, down or to the right, from the mouse and the press
        // point, even for a row whose landing place is taken from its image.
        const bool beyond = vertical ? p.y() > pressPoint_.y() : p.x() > pressPoint_.x();
        // A row lands where its image's centre is; a tab where the mouse is.
        QPoint probe = p;
        if (row) {
            const Display::Rect& b = dragImage_->Bounds();
            // An image from 10 to 210 across and 40 to 56 down is tested at (110, 48).
            probe = QPoint((b.left + b.right) / 2, (b.top + b.bottom) / 2);
        }
        page_.SetOverlay(nullptr);
        const Display::CLayout* under = ElementAt(probe);
        const auto move = Display::DropTarget(Document()->Calculated(), dragSource_, under,
                                              NoteSelection(), beyond);
        if (!move) return;
        const Doc::EditResult result = Apply(Doc::MoveEntity(dragSource_.address, move->target));
        if (!result.ok) return;
        // The selection follows the moved entity to its new place.
        EntityAddress moved = dragSource_.address;
        if (row) {
            moved.item = move->newIndex;
        } else {
            // Only the index at the dragged level changes: scenario 3 moved to place 1 keeps its
            // view and gets scenario 1.
            moved.At(static_cast<Database::Level>(dragSource_.level)) = move->newIndex;
        }
        SelectAddress(moved);
    }

    // ---- panning ----

    void MiddlePress(const QPoint& p) {
        CommitEdit();
        // A second middle press does not move the anchor; its release ends the pan.
        if (panning_) return;
        // Panning starts on the sheet only, so a middle click on the tabs does nothing beyond
        // accepting an open edit.
        if (!page_.Geometry().sheet.Contains(p.x(), p.y())) return;
        SelectAddress(EntityAddress());
        panAnchor_ = panPoint_ = p;
        panning_ = true;
        panStarted_ = false;
        // After a short click no button is held, and Qt reports such moves only with mouse
        // tracking on.
        viewport()->setMouseTracking(true);
        viewport()->setCursor(PanCursors()[static_cast<size_t>(Display::PanCursor::Neutral)]);
        // Keeps the sheet moving while the mouse rests away from the anchor.
        panTimer_.start(kPanInterval, this);
    }

    // One pan step, called by the timer and by mouse moves. The distance from the anchor, not the
    // last movement, sets the step of each axis and the cursor.
    void PanTick() {
        if (!panning_) return;
        panStarted_ = true;
        const QPoint d = panPoint_ - panAnchor_;
        const int stepX = Display::PanStep(d.x());
        const int stepY = Display::PanStep(d.y());
        viewport()->setCursor(
            PanCursors()[static_cast<size_t>(Display::PanCursorFor(stepX, stepY))]);
        // Moves one bar with adjusting_ set, so the valueChanged handler leaves the keep flag to
        // the lines below. An answer of neither Set nor Clear leaves the flag as it was.
        const auto pan = [this](QScrollBar* bar, int step, bool& keep) {
            const Display::AxisScroll moved = Display::PanAxis(bar->value(), bar->maximum(), step);
            adjusting_ = true;
            bar->setValue(moved.position);
            adjusting_ = false;
            if (moved.keep == Display::AxisScroll::Keep::Set) keep = true;
            if (moved.keep == Display::AxisScroll::Keep::Clear) keep = false;
        };
        pan(horizontalScrollBar(), stepX, keepRight_);
        pan(verticalScrollBar(), stepY, keepBottom_);
    }

    // Undoes what MiddlePress() set up: timer, mouse tracking, cursor and both flags. The scroll
    // position and the keep flags stay as the pan left them.
    void EndPanning() {
        panTimer_.stop();
        viewport()->setMouseTracking(false);
        viewport()->setCursor(Qt::ArrowCursor);
        panning_ = panStarted_ = false;
        viewport()->update();
    }

    // Holds the trees of the last layout and a plain pointer to the overlay image while a row or
    // tab is dragged.
    Display::AdvancedPage page_;
    // Left button: a drag candidate and the drag under way.
    bool pressed_ = false;
    // True only after pressed_, once the mouse has passed the threshold; the release then drops
    // instead of counting as a click.
    bool dragging_ = false;
    QPoint pressPoint_;
    Display::DragSource dragSource_;
    // The image's place at the press; each move is worked out from it.
    Display::Rect imageOrigin_;
    std::unique_ptr<Display::CTab> dragImage_;
    // Middle button.
    bool panning_ = false;
    // Tells a pan that has moved or lasted a tick from a middle click just made.
    bool panStarted_ = false;
    QPoint panAnchor_;
    QPoint panPoint_;
    QBasicTimer panTimer_;
    // Scrolling.
    bool keepRight_ = false;
    // While true, each paint moves the bar back to its maximum, so the end stays in sight when the
    // content grows.
    bool keepBottom_ = false;
    // True while the view itself changes a bar, so that the valueChanged handlers leave the keep
    // flags alone.
    bool adjusting_ = false;
    // Set when a selection should be brought into sight; the next full paint uses and clears it.
    bool scrollToSelection_ = false;
};

}  // namespace

// The only way to the class from outside, which callers know just as a SheetView. The pointer owns
// the view, yet a parent deletes its children too, so the view has to be destroyed or released
// before its parent.
std::unique_ptr<SheetView> CreateAdvancedSheetView(QWidget* parent) {
    return std::make_unique<AdvancedSheetView>(parent);
}

}  // namespace View
