/*
 * Draws the sheet or graph page into a buffered image and answers input by testing it against the
 * geometry of the last paint. paintEvent fills page_; presses, keys, menus, tool tips and
 * accessibility queries then read rows, tabs and areas from it, so they describe what is on the
 * screen rather than the model of the moment. Edits run through Document()->Apply and are reported
 * by Edited, except that a colour being dragged is written straight into the fields until the
 * release applies it. The selection is held twice, as the view's address and as current_, whose
 * index each completed paint finds again.
 */
#include "view/SimpleSheetView.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <optional>

#include "display/Graph.h"
#include "display/SimpleInteraction.h"
#include "display/SimplePage.h"
#include "document/Document.h"
#include "document/GraphEdits.h"
#include "document/StructureEdits.h"
#include "model/PERT.h"
#include "platform/qt/QtDeviceContext.h"
#include "view/SystemSettings.h"

namespace View {

namespace {

namespace Simple = Display::Simple;
using Strip = Display::SimplePage::Strip;
using DrawnRow = Display::SimplePage::DrawnRow;
using Database::EntityAddress;
// Marks a level of an address that is not set: a position with a graph and year == kNo is the
// graph page, one with a year and graph == kNo is a year's sheet.
constexpr int kNo = EntityAddress::NoIndex;

// An empty result means the sheet has no rule for the key, and keyPressEvent then hands the event
// to the base class.
std::optional<Simple::Key> KeyOf(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Escape:
            return Simple::Key::Escape;
        case Qt::Key_PageUp:
            return Simple::Key::PageUp;
        case Qt::Key_PageDown:
            return Simple::Key::PageDown;
        case Qt::Key_Left:
            return Simple::Key::Left;
        case Qt::Key_Right:
            return Simple::Key::Right;
        case Qt::Key_Up:
            return Simple::Key::Up;
        case Qt::Key_Down:
            return Simple::Key::Down;
        case Qt::Key_Tab:
            // Shift+Tab can arrive either as Key_Tab with the Shift modifier or as Key_Backtab, so
            // both forms end as BackTab.
            return (event.modifiers() & Qt::ShiftModifier) ? Simple::Key::BackTab
                                                           : Simple::Key::Tab;
        case Qt::Key_Backtab:
            return Simple::Key::BackTab;
        default:
            return std::nullopt;
    }
}

// Item and None share the final return. The double click handler tests for None before it calls
// this, so kItemEditor is requested for items alone.
int EditorKindOf(Simple::Editor editor) {
    switch (editor) {
        case Simple::Editor::Scenario:
            return kEditScenario;
        case Simple::Editor::Company:
            return kEditCompany;
        case Simple::Editor::Year:
            return kEditYear;
        case Simple::Editor::Item:
        case Simple::Editor::None:
            break;
    }
    return kItemEditor;
}

// The sheet window of the Standard and Basic editions: it draws the page directly and answers
// the mouse and the keys by the rules of Display::Simple over what the page drew last.
class SimpleSheetView final : public ScrollingSheetView {
  public:
    SimpleSheetView(Database::Edition edition, QWidget* parent)
        : ScrollingSheetView(edition, parent) {
        // The graph page's "Offset Year": hidden until the page shows.
        offsetYear_ = new QCheckBox(QStringLiteral("Offset Year"), viewport());
        offsetYear_->setObjectName(QStringLiteral("box1190"));
        offsetYear_->resize(95, 20);
        offsetYear_->hide();
        // Bound to clicked and not to toggled, because setChecked does not emit clicked: when
        // ShowGraphControls loads the document's value into the box, no edit is applied.
        connect(offsetYear_, &QCheckBox::clicked, this, [this](bool on) {
            if (Document() == nullptr) return;
            const Doc::EditResult result = Document()->Apply(Doc::SetOffsetYear(on));
            viewport()->update();
            emit Edited(result);
        });
    }
    QRect HeaderRect() const override { return ToQRect(page_.HeaderRect()); }
    // Renders the graph page off screen at 100 percent without scroll offsets and returns the
    // sheet area cut out of it. The image is null when the position is not a graph page or the
    // page draws no graph.
    QImage GraphPicture() const override {
        const EntityAddress& p = Position();
        if (Root() == nullptr || Fields() == nullptr || p.year != kNo || p.graph == kNo) return {};
        const Database::CPERT& root = Document()->Calculated();
        QSize size = kGraphPictureSize;
        // A second pass when the legend is taller than the first picture.
        for (int pass = 0; pass < 2; ++pass) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(Qt::white);
            // A local page keeps page_ untouched, so hit tests go on matching what the window
            // shows.
            Display::SimplePage page;
            {
                // The inner scope ends the painter before the image is copied from or dropped for
                // a larger one.
                QPainter painter(&image);
                Platform::QtDeviceContext dc(painter, false);
                Display::SimplePage::Input input{
                    root, *Fields(), GetEdition(), Display::Rect{0, 0, size.width(), size.height()},
                    0,    0,         100,          false,
                    p};
                page.Paint(dc, input);
            }
            if (!page.GraphShown()) return {};
            const Display::Rect sheet = page.SheetArea();
            int legendBottom = sheet.bottom;
            for (const Display::Rect& row : page.Graph().rows)
                legendBottom = std::max(legendBottom, row.bottom);
            if (pass == 0 && legendBottom > sheet.bottom) {
                // With a sheet bottom of 600 and a lowest legend row ending at 650, the height
                // grows by 50 + 20 = 70 and the page is drawn again. The second pass returns its
                // picture without another check.
                size.rheight() += legendBottom - sheet.bottom + 20;
                continue;
            }
            return image.copy(ToQRect(sheet));
        }
        return {};
    }

    QString ToolTipAt(QPoint point) const override {
        return QString::fromStdString(page_.ToolTipAt(point.x(), point.y()));
    }

    // Builds the state afresh on each call: the tab strips come first, then either the graph page
    // or the year's table, with the graph taking precedence. Without a document or fields the
    // state stays empty.
    AccessibleSheetState AccessibleState() const override {
        AccessibleSheetState state;
        if (Document() == nullptr || Fields() == nullptr) return state;
        const Database::CPERT& root = Document()->Calculated();
        AccessibleTabs(state);
        if (GetCurrentGraph() != kNo) {
            AccessibleGraphPage(root, state);
        } else if (GetCurrentYear() != kNo) {
            // The rows come from the model as it is now, while their places come from the last
            // paint, so the geometry is laid over the table in a separate step.
            state.table = BuildAccessibleTable(root, Position(), GetEdition());
            state.sheetShown = true;
            AccessibleGeometry(state.table);
            // currentIndex_ dates from the last paint or selection and may lie beyond a table that
            // has since become shorter, hence the bounds test.
            if (current_ && currentIndex_ >= 0 &&
                static_cast<size_t>(currentIndex_) < state.table.rows.size())
                state.table.current = currentIndex_;
        }
        return state;
    }

    // The row counts within the rows of the last paint. Selecting it this way also moves the
    // keyboard focus to the rows and scrolls the row into sight; an index out of range changes
    // nothing and returns false.
    bool SelectAccessibleRow(int row) override {
        if (row < 0 || static_cast<size_t>(row) >= page_.Rows().size()) return false;
        focus_ = Strip::Rows;
        SelectRow(row, true);
        viewport()->update();
        return true;
    }

  protected:
    // Drops state that refers to the old document by index or by copy: the chosen series, the
    // current row and a drag in progress would otherwise be applied to unrelated entries of the
    // new one.
    void DocumentChanged() override {
        offsetYear_->hide();  // takes the new document's state when it shows again
        chosenSeries_ = -1;
        preview_.reset();
        colouring_ = false;
        focus_ = Strip::None;
        current_.reset();
        currentIndex_ = -1;
        EndDrag();
    }

    // Runs in a fixed order: draw into the buffer, copy it to the window, place the graph
    // controls, then update the scroll ranges from the sizes the page reported. Painted goes out
    // last, when page_ and the scroll bars agree.
    void paintEvent(QPaintEvent*) override {
        QPainter window(viewport());
        if (Root() == nullptr || Fields() == nullptr) {
            window.fillRect(viewport()->rect(), QColor(236, 236, 236));
            return;
        }
        const Database::CPERT& root = Document()->Calculated();
        // When this returns true the paint ends here, and page_ and the scroll ranges keep the
        // values of the previous paint.
        if (PaintFiguresTooLarge(window, *viewport(), root, 0)) return;
        RebuildDone();
        QImage& image = buffer_.Prepare(*viewport());
        Display::SimplePage::Result result;
        {
            // The painter on the buffer has to be finished before the window's painter draws the
            // image, which is why it lives in its own scope.
            QPainter painter(&image);
            Platform::QtDeviceContext dc(painter, false);
            Display::SimplePage::Input input{
                root,
                *Fields(),
                GetEdition(),
                Display::Rect{0, 0, viewport()->width(), viewport()->height()},
                horizontalScrollBar()->value(),
                verticalScrollBar()->value(),
                Zoom(),
                false,
                Position()};
            input.focus = focus_;
            // Points into current_ itself, so current_ must stay unchanged until Paint returns.
            input.current = current_ ? &*current_ : nullptr;
            input.chosenSeries = chosenSeries_;
            input.preview = preview_;
            // The drag image is worked out before Paint runs, so its rectangle comes from the
            // layout in which the drag began or was last drawn, shifted by the distance from the
            // press.
            if (dragging_ && drag_) {
                const QPoint moved = lastPoint_ - pressPoint_;
                input.drag.shown = true;
                input.drag.rect = Simple::DragImageRect(page_, *drag_, moved.x(), moved.y());
                input.drag.caption = Simple::DragCaption(page_, *drag_);
            }
            result = page_.Paint(dc, input);
        }
        window.drawImage(0, 0, image);
        ShowGraphControls();
        // Kept at 1 or more, so that the wheel and the vertical bar still have a usable step if
        // the page reports a height of 0.
        rowStep_ = std::max(1, result.rowHeight);
        // Rows may have been added, removed or moved since the selection, so the index is taken
        // anew from the page.
        currentIndex_ = result.currentRow;
        // One step sideways is a twentieth of the visible width, at least 1: a width of 800 gives
        // steps of 40.
        SetRange(horizontalScrollBar(), result.contentWidth, result.visibleWidth,
                 std::max(1, result.visibleWidth / 20));
        SetRange(verticalScrollBar(), result.contentHeight, result.visibleHeight, rowStep_);
        // Scrolled to an end, the page stays there when it grows.
        if (keepRight_) horizontalScrollBar()->setValue(horizontalScrollBar()->maximum());
        // Both jumps to the end must follow SetRange, since maximum() is the new end only then. A
        // changed value runs scrollContentsBy, which schedules another paint at the new offset.
        if (keepBottom_) verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        FollowOpenEditor();
        emit Painted();
    }

    // Finds where a cell lies in the last paint, clipped to what is visible. The rectangle is
    // empty when the year does not exist, is not the one shown, or has no matching row.
    QRect CellRectOf(const CellTarget& target) const override {
        const auto* year =
            Root()->FindYear(0, target.line.scenario, target.line.company, target.line.year);
        if (year == nullptr || target.line.year != Position().year) return {};
        // Folds the column into 0 to 11 and shifts it by the year's first month: with startMonth
        // 3, column 10 gives (10 + 3) % 12 = 1, and column 22 gives the same.
        const int month = (target.column % 12 + year->startMonth) % 12;
        const auto [left, right] = page_.MonthColumn(month);
        // The value area and the row area together bound the cell, so a cell scrolled partly out
        // of view yields just its visible part.
        const Display::Rect visible = page_.ValueArea().Intersect(page_.RowArea());
        for (const auto& row : page_.Rows()) {
            if (row.type != target.line.type || row.item != target.line.item ||
                row.sub != target.subRow)
                continue;
            return ToQRect(
                Display::Rect{left, row.rect.top, right, row.rect.bottom}.Intersect(visible));
        }
        return {};
    }

    // Works like CellRectOf, but accepts just the item's own row, kItemRow; the sub rows of the
    // same item are passed over.
    QRect TaxCellRectOf(const TaxCodeTarget& target) const override {
        const auto [left, right] = page_.TaxColumn();
        for (const auto& row : page_.Rows()) {
            if (row.type != target.line.type || row.item != target.line.item ||
                row.sub != Sheet::kItemRow)
                continue;
            return ToQRect(Display::Rect{left, row.rect.top, right, row.rect.bottom}.Intersect(
                page_.RowArea()));
        }
        return {};
    }

    // No pixels are shifted: the whole viewport is repainted from the new scroll values. The two
    // flags record whether each bar now rests at its end, which paintEvent uses when the content
    // grows.
    void scrollContentsBy(int, int) override {
        const auto atEnd = [](const QScrollBar* bar) {
            // A bar without a range has value 0 equal to maximum 0. Without the first test it
            // would count as being at the end, and the page would jump there as soon as it outgrew
            // the window.
            return bar->maximum() > 0 && bar->value() == bar->maximum();
        };
        keepRight_ = atEnd(horizontalScrollBar());
        keepBottom_ = atEnd(verticalScrollBar());
        viewport()->update();
    }

    // ---- mouse ----

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return ScrollingSheetView::mousePressEvent(event);
        // An open edit is finished before the press is interpreted, so its value is not left
        // pending while the selection moves.
        CommitEdit();
        EndDrag();
        if (Root() == nullptr) return;
        const QPoint p = event->position().toPoint();
        // The graph page gets the press first. It declines presses outside its sheet area, so the
        // tabs still reach the hit test below.
        if (GraphPress(p)) return;
        const Simple::Hit hit = Simple::HitTest(page_, p.x(), p.y());
        Select(hit);
        // The press merely arms a drag. Until mouseMoveEvent sees enough movement, the release
        // treats it as a plain click.
        if (const auto drag = Simple::DragCandidate(page_, hit)) {
            drag_ = drag;
            pressPoint_ = lastPoint_ = p;
        }
        // At most one editor is requested: the tax code is tried when the press is not on an
        // editable cell.
        if (const auto cell = Simple::CellEditAt(page_, hit, Position())) {
            emit CellEditRequested(cell->line, cell->subRow, cell->column, ToQRect(cell->cell));
        } else if (const auto tax = Simple::TaxCodeEditAt(page_, hit, Position())) {
            emit TaxCodeEditRequested(tax->line, tax->setup, ToQRect(tax->cell));
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override {
        if (page_.GraphShown() && GraphMove(event->position().toPoint())) return;
        if (!drag_) return ScrollingSheetView::mouseMoveEvent(event);
        const QPoint p = event->position().toPoint();
        if (!dragging_) {
            const QPoint moved = p - pressPoint_;
            // The threshold counts just for the start. Once dragging_ is set, the image follows
            // the mouse even back to the point of the press.
            if (!Simple::DragStarts(moved.x(), moved.y())) return;
            dragging_ = true;
        }
        lastPoint_ = p;
        viewport()->update();
    }

    // Ends whichever gesture is running. Colouring is tested first because it starts without a
    // drag, and a release with neither running does nothing.
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return ScrollingSheetView::mouseReleaseEvent(event);
        if (colouring_) {
            EndColouring();
            return;
        }
        if (!drag_) return;
        const bool dropped = dragging_;
        // Copied because EndDrag below resets drag_, and the drop still needs it afterwards.
        const Simple::Drag drag = *drag_;
        lastPoint_ = event->position().toPoint();
        const QPoint moved = lastPoint_ - pressPoint_;
        EndDrag();
        if (!dropped) return;
        // Repaints to remove the drag image even when the drop finds no target.
        viewport()->update();
        // The target is judged from the distance moved since the press, the same offset that
        // placed the drag image.
        if (const auto drop = Simple::DropAt(page_, drag, moved.x(), moved.y(), Position()))
            Move(drag, *drop);
    }

    // Qt sends this event in place of the second press, so it repeats the steps of a press: commit
    // the edit, drop the drag, select, and then ask for an editor.
    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return ScrollingSheetView::mouseDoubleClickEvent(event);
        CommitEdit();
        EndDrag();
        if (Root() == nullptr) return;
        const QPoint p = event->position().toPoint();
        // On the graph page the second click of a double click is a press of its own.
        if (GraphPress(p)) return;
        const Simple::Hit hit = Simple::HitTest(page_, p.x(), p.y());
        Select(hit);
        const auto choice = Simple::DoubleClick(page_, hit, Position(), Root()->GetYearCount());
        if (choice.editor != Simple::Editor::None)
            emit EditorRequested(EditorKindOf(choice.editor), choice.address);
    }

    void wheelEvent(QWheelEvent* event) override {
        const QPoint delta = event->angleDelta();
        // Ctrl, Shift or a held mouse button turns the wheel into zoom; otherwise it scrolls.
        const bool zoom = (event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ||
                          event->buttons() != Qt::NoButton;
        if (zoom) {
            // The view does not change the zoom itself: it emits the step, and a step of 0 is not
            // sent.
            if (const int step = Simple::ZoomStep(delta.y()); step != 0)
                emit ZoomStepRequested(step);
            event->accept();
            return;
        }
        const int lines = WheelScrollLines();
        QScrollBar* vertical = verticalScrollBar();
        QScrollBar* horizontal = horizontalScrollBar();
        // Releases the hold on the bottom, or the next paint would pull the bar back to the end.
        // If the new value is the end after all, scrollContentsBy sets the flag again.
        keepBottom_ = false;
        vertical->setValue(Simple::WheelScroll(vertical->value(), vertical->maximum(), delta.y(),
                                               lines, rowStep_));
        // Sideways scrolling uses the row height as its step too, driven by the wheel's horizontal
        // delta.
        horizontal->setValue(Simple::WheelScroll(horizontal->value(), horizontal->maximum(),
                                                 delta.x(), lines, rowStep_));
        event->accept();
    }

    // Chooses the menu by what lies under the pointer. A tab decides by its strip; elsewhere the
    // sheet menu needs a year to be shown and the point to be inside the sheet area. The selection
    // is left as it is.
    void contextMenuEvent(QContextMenuEvent* event) override {
        CommitEdit();
        const QPoint p = event->pos();
        MenuArea area = kNoMenu;
        const Simple::Hit hit = Simple::HitTest(page_, p.x(), p.y());
        if (hit.kind == Simple::Hit::Kind::Tab) {
            const auto& tab = page_.Tabs()[static_cast<size_t>(hit.index)];
            switch (tab.strip) {
                case Strip::Scenario:
                    area = kScenarioTab;
                    break;
                case Strip::Company:
                    area = kCompanyTab;
                    break;
                case Strip::Year:
                    // The "Graphs" tab has no menu of its own.
                    if (tab.address.year != kNo) area = kYearTab;
                    break;
                default:
                    break;
            }
        } else if (GetCurrentYear() != kNo && page_.SheetArea().Contains(p.x(), p.y())) {
            area = kSheetArea;
        }
        // The Basic edition has no scenario or company commands.
        if (GetEdition() == Database::Edition::Basic && area != kYearTab && area != kSheetArea)
            area = kNoMenu;
        if (area != kNoMenu) emit ContextMenuRequested(area, event->globalPos());
    }

    // ---- keys ----

    // Tab and Shift+Tab walk the sheet's own focus stops.
    bool focusNextPrevChild(bool) override { return false; }

    void keyPressEvent(QKeyEvent* event) override {
        // The graph page takes its keys first, since Up and Down also have a meaning on the sheet.
        if (GraphKey(*event)) {
            event->accept();
            return;
        }
        const auto key = KeyOf(*event);
        if (!key || Root() == nullptr) return ScrollingSheetView::keyPressEvent(event);
        event->accept();
        // KeyAction decides from the last paint and the present focus, and the switch below
        // carries the decision out. The visible width and height are passed in along with the key.
        const auto out = Simple::KeyAction(page_, Position(), focus_, currentIndex_, *key,
                                           (event->modifiers() & Qt::ShiftModifier) != 0,
                                           page_.ValueArea().Width(), page_.RowArea().Height());
        using Action = Simple::KeyOutcome::Action;
        switch (out.action) {
            case Action::None:
                break;
            case Action::ClearSelection:
                // The current row and the address are cleared together; clearing one alone would
                // leave a row marked that is no longer selected.
                current_.reset();
                currentIndex_ = -1;
                SelectAddress(EntityAddress());
                break;
            case Action::Scroll:
                // No clamping is needed here, as QScrollBar keeps the value within its range.
                horizontalScrollBar()->setValue(horizontalScrollBar()->value() + out.scrollX);
                verticalScrollBar()->setValue(verticalScrollBar()->value() + out.scrollY);
                break;
            case Action::Focus:
                focus_ = out.focus;
                // Moving the focus to the rows also selects a row when one is given; moving it to
                // a tab strip leaves the selection alone.
                if (out.focus == Strip::Rows && out.row >= 0) SelectRow(out.row, true);
                viewport()->update();
                // The focus can change without the selection changing, so the change is announced
                // explicitly.
                NotifySheetSelection(*this);
                break;
            case Action::SelectTab:
                SelectAddress(out.tab);
                break;
            case Action::SelectRow:
                SelectRow(out.row, true);
                break;
        }
    }

  private:
    // ---- accessibility ----

    // The scenario, company and year strips of the last paint.
    void AccessibleTabs(AccessibleSheetState& state) const {
        const EntityAddress& p = Position();
        const std::pair<Strip, const char*> strips[3] = {{Strip::Scenario, "Scenarios"},
                                                         {Strip::Company, "Companies"},
                                                         {Strip::Year, "Years and graphs"}};
        for (const auto& [strip, name] : strips) {
            AccessibleTabList list;
            list.name = QString::fromLatin1(name);
            for (const auto& tab : page_.Tabs()) {
                if (tab.strip != strip) continue;
                const auto& a = tab.address;
                bool current = false;
                if (strip == Strip::Scenario) current = a.scenario == p.scenario;
                if (strip == Strip::Company) current = a.company == p.company;
                // The year strip mixes years and the graph tab. The graph tab is current when the
                // position has a graph, and a year's tab when no graph is shown and the years
                // match, so the two are never current together.
                if (strip == Strip::Year)
                    current = a.graph != kNo ? p.graph != kNo : p.graph == kNo && a.year == p.year;
                list.tabs.push_back(
                    {QString::fromStdString(tab.caption), current, ToQRect(tab.rect), a});
            }
            // An empty strip is left out of the state, which shifts the indexes: without scenario
            // tabs, Companies becomes list 0.
            if (list.tabs.empty()) continue;
            if (focus_ == strip) {
                // Read before the push_back below, while the size still equals the index this list
                // is about to get.
                state.focusList = static_cast<int>(state.tabLists.size());
                for (size_t i = 0; i < list.tabs.size(); ++i) {
                    if (list.tabs[i].current) state.focusTab = static_cast<int>(i);
                }
            }
            state.tabLists.push_back(std::move(list));
        }
    }

    // Where the last paint drew the rows and columns (left out before the first paint of the
    // year).
    void AccessibleGeometry(AccessibleTable& table) const {
        const auto& rows = page_.Rows();
        // Places are matched to rows by index alone, so if the counts differ, the table has
        // changed since the paint and its rows and columns are left without geometry.
        if (rows.size() != table.rows.size() || rows.empty()) return;
        for (size_t r = 0; r < rows.size(); ++r) {
            table.rows[r].top = rows[r].rect.top;
            table.rows[r].bottom = rows[r].rect.bottom;
        }
        std::vector<std::pair<int, int>> columns;
        columns.emplace_back(rows[0].description.left, rows[0].description.right);
        // The tax column is counted only when it has a width. Without it the months begin at index
        // 1 instead of 2, in step with a table that also lacks the column.
        if (page_.TaxColumn().second > page_.TaxColumn().first)
            columns.push_back(page_.TaxColumn());
        for (int m = 0; m < 12; ++m)
            columns.push_back(page_.MonthColumn(m));
        const int step = page_.MonthColumn(1).first - page_.MonthColumn(0).first;
        const auto [left, right] = page_.MonthColumn(11);
        // The two columns after the months are placed by the month spacing: with a step of 60 and
        // month 11 at 700 to 760, they lie at 760 to 820 and 820 to 880.
        columns.emplace_back(left + step, right + step);
        columns.emplace_back(left + 2 * step, right + 2 * step);
        for (size_t c = 0; c < table.columns.size() && c < columns.size(); ++c) {
            table.columns[c].left = columns[c].first;
            table.columns[c].right = columns[c].second;
        }
    }

    // The legend (each series checked while it is shown) and the plot of the last paint.
    void AccessibleGraphPage(const Database::CPERT& root, AccessibleSheetState& state) const {
        const auto* company =
            root.FindCompany(Position().view, Position().scenario, Position().company);
        if (company == nullptr) return;
        state.graphShown = true;
        state.graph.name = QStringLiteral("Graphs");
        const auto& layout = page_.Graph();
        state.graph.legend = ToQRect(layout.legend);
        state.graph.plot = ToQRect(layout.plotArea);
        state.graph.colourBar = ToQRect(layout.colourBar);
        // The names and values are computed from the model, while the rectangles come from the
        // last paint; both are indexed by series number.
        const Display::SimpleGraphData series = Display::SimpleGraphSeries(root, *company);
        QStringList sentences;
        for (size_t i = 0; i < Display::kSimpleSeriesCount; ++i) {
            // A series without a name gets no legend item. Later items then have a smaller index
            // in the list than their series number, so layout.rows must be read with i.
            if (series.names[i].empty()) continue;
            AccessibleLegendItem item;
            item.name = QString::fromStdString(series.names[i]);
            item.shown = i < Fields()->series.size() && Fields()->series[i].shown;
            item.rect = ToQRect(layout.rows[i]);
            state.graph.items.push_back(item);
            const auto& values = series.values[i];
            // A hidden series stays in the legend but adds no sentence to the description.
            if (!item.shown || values.empty()) continue;
            // The month axis's years: the first year's number names the year it ends in unless
            // the page offsets the years.
            const int base = Fields()->offsetYear != 0 ? series.firstYear : series.firstYear - 1;
            // Months are counted through from year 0: firstYear 2024 without offset and startMonth
            // 3 give 2023 * 12 + 3 = 24279, and 24 values end at 24302.
            const int first = base * 12 + series.startMonth;
            sentences << DescribeGraphLine(item.name, QStringLiteral("Expected"), first,
                                           first + static_cast<int>(values.size()) - 1,
                                           values.front(), values.back(), root.GetBrackets() != 0,
                                           root.GetCents() != 0);
        }
        state.graph.description = sentences.isEmpty()
                                      ? QString::fromLatin1(Display::kSimpleGraphHint)
                                      : sentences.join(QStringLiteral("; "));
    }

    // ---- the graph page ----

    // The check box shows on the graph page only, where the page placed it, and the scroll bars
    // hide while the page shows.
    void ShowGraphControls() {
        const bool graph = page_.GraphShown() && !page_.Graph().offsetBox.Empty();
        // Only what changed is touched: this runs inside a paint, which a click on the box
        // itself causes before the box reports it; so the box takes the document's state only
        // as it appears.
        if (graph) {
            const QRect place = ToQRect(page_.Graph().offsetBox);
            if (offsetYear_->geometry() != place) offsetYear_->setGeometry(place);
            if (!offsetYear_->isVisible())
                offsetYear_->setChecked(Fields() != nullptr && Fields()->offsetYear != 0);
        }
        if (offsetYear_->isVisible() != graph) offsetYear_->setVisible(graph);
        // Without tracking, Qt reports moves only while a button is held, and the colour preview
        // in GraphMove would not follow a free mouse.
        if (viewport()->hasMouseTracking() != graph) viewport()->setMouseTracking(graph);
        const auto policy = graph ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn;
        // Both policies are set together, so testing the horizontal one is enough.
        if (horizontalScrollBarPolicy() != policy) {
            setHorizontalScrollBarPolicy(policy);
            setVerticalScrollBarPolicy(policy);
        }
    }

    // The colour is looked up relative to the bar's corner: with the bar's left at 20, a point at
    // x = 35 is looked up at 15.
    Display::Colour BarColourAt(QPoint p) const {
        const auto& bar = page_.Graph().colourBar;
        return Display::ColourBarAt(p.x() - bar.left, p.y() - bar.top, bar.Width(), bar.Height());
    }

    // A press on the graph page: on the colour bar with a series chosen, the series takes the
    // colour under the mouse and keeps taking it while the button is held; elsewhere no series
    // stays chosen. Then a press on a legend row flips its series and chooses it. False when the
    // page is not shown.
    bool GraphPress(QPoint p) {
        if (!page_.GraphShown() || Document() == nullptr) return false;
        const auto& graph = page_.Graph();
        // The tabs above the page answer as on the sheet.
        if (!page_.SheetArea().Contains(p.x(), p.y())) return false;
        // Tested before the choice is cleared below, since colouring needs the series chosen by an
        // earlier press.
        if (chosenSeries_ >= 0 && graph.colourBar.Contains(p.x(), p.y())) {
            const Display::Colour colour = BarColourAt(p);
            preview_ = colour;
            Run(Doc::SetGraphSeriesColour(chosenSeries_, static_cast<std::int32_t>(colour)));
            colouring_ = true;
            return true;
        }
        chosenSeries_ = -1;
        const int row = graph.RowAt(p.x(), p.y());
        if (row >= 0) {
            // The legend row number doubles as the series number. A double click passes through
            // here twice, so it flips the series and flips it back.
            Run(Doc::ToggleGraphSeries(row));
            chosenSeries_ = row;
            preview_.reset();
        }
        viewport()->update();
        return true;
    }

    // Over the colour bar: the swatch previews the colour under the mouse; while colouring, the
    // chosen series takes it at once (the document is marked when the button is released).
    bool GraphMove(QPoint p) {
        const auto& bar = page_.Graph().colourBar;
        // Outside the bar the move is swallowed while colouring, and the series keeps the last
        // colour it took; otherwise the caller goes on with its own handling.
        if (!bar.Contains(p.x(), p.y())) return colouring_;
        const Display::Colour colour = BarColourAt(p);
        preview_ = colour;
        if (colouring_ && chosenSeries_ >= 0 && Document() != nullptr) {
            // Written directly into the fields rather than through Apply, so that dragging along
            // the bar does not emit Edited for every mouse move.
            Document()->EditFields().series[static_cast<size_t>(chosenSeries_)].colour =
                static_cast<std::int32_t>(colour);
            // Remembered so that EndColouring can apply the final colour as a proper edit.
            liveColour_ = colour;
        }
        viewport()->update();
        return true;
    }

    void EndColouring() {
        colouring_ = false;
        // Empty when the mouse did not move over the bar after the press. GraphPress has applied
        // that colour already, so no second edit is run.
        if (liveColour_ && chosenSeries_ >= 0)
            Run(Doc::SetGraphSeriesColour(chosenSeries_, static_cast<std::int32_t>(*liveColour_)));
        liveColour_.reset();
    }

    // The keyboard on the graph page: Up and Down choose a legend row, Space or Enter shows or
    // hides its series.
    bool GraphKey(const QKeyEvent& event) {
        // With the focus on a tab strip the keys belong to the tabs, so the graph page declines
        // them.
        if (!page_.GraphShown() || Document() == nullptr || focus_ == Strip::Year ||
            focus_ == Strip::Company || focus_ == Strip::Scenario)
            return false;
        const auto& rows = page_.Graph().rows;
        // A series with an empty rectangle was given no place in the legend and cannot be chosen.
        const auto shown = [&](int i) { return !rows[static_cast<size_t>(i)].Empty(); };
        const int count = Display::kSimpleSeriesCount;
        switch (event.key()) {
            case Qt::Key_Down:
            case Qt::Key_Up: {
                const int step = event.key() == Qt::Key_Down ? 1 : -1;
                // With nothing chosen, Down starts at -1 and reaches row 0 first, while Up starts
                // at count and reaches the last row first.
                int next = chosenSeries_ < 0 ? (step > 0 ? -1 : count) : chosenSeries_;
                do {
                    next += step;
                } while (next >= 0 && next < count && !shown(next));
                // Past either end the choice stays: with rows 0 and 2 shown, Down from 0 skips 1
                // and lands on 2, and another Down leaves it at 2.
                if (next >= 0 && next < count) chosenSeries_ = next;
                preview_.reset();
                viewport()->update();
                return true;
            }
            case Qt::Key_Space:
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Returning false lets keyPressEvent pass the key on to the base class, since
                // KeyOf does not know Space or Enter.
                if (chosenSeries_ < 0) return false;
                Run(Doc::ToggleGraphSeries(chosenSeries_));
                return true;
            default:
                return false;
        }
    }

    // Needs a document; GraphPress and GraphKey test for one first. The result is emitted whether
    // or not the edit succeeded, so listeners must look at it.
    void Run(const Doc::Edit& edit) {
        const Doc::EditResult result = Document()->Apply(edit);
        viewport()->update();
        emit Edited(result);
    }

    // A press or a double click selects what it hits: a tab switches the position to it and
    // takes the focus to its strip; a row becomes the current row, its item the selection;
    // elsewhere the selection is cleared.
    void Select(const Simple::Hit& hit) {
        if (hit.kind == Simple::Hit::Kind::Tab) {
            const auto& tab = page_.Tabs()[static_cast<size_t>(hit.index)];
            focus_ = tab.strip;
            SelectAddress(tab.address);
        } else if (hit.kind == Simple::Hit::Kind::Row) {
            focus_ = Strip::Rows;
            // No scrolling here: the row was hit by the mouse, so it is already in sight.
            SelectRow(hit.index, false);
        } else {
            current_.reset();
            currentIndex_ = -1;
            SelectAddress(EntityAddress());
        }
    }

    // Makes a row of the last paint current. The index must refer to page_.Rows(); one out of
    // range leaves the selection unchanged.
    void SelectRow(int index, bool bringIntoSight) {
        const auto& rows = page_.Rows();
        if (index < 0 || static_cast<size_t>(index) >= rows.size()) return;
        const DrawnRow& row = rows[static_cast<size_t>(index)];
        // A copy, because the next paint rebuilds the page's rows and a reference into them would
        // not last.
        current_ = row;
        currentIndex_ = index;
        const auto address = Simple::RowAddress(row, Position());
        // A row without an address can still be current; the selection is then emptied and no sub
        // row is set.
        SelectAddress(address ? *address : EntityAddress());
        if (address) SetSelectedSubRow(row.sub);
        if (bringIntoSight) {
            verticalScrollBar()->setValue(
                Simple::ScrollToShow(row.rect, page_.RowArea(), verticalScrollBar()->value()));
        }
    }

    // Runs the drop through the document (which marks itself modified and writes the recovery
    // copy), then the view's place follows the moved entry.
    void Move(const Simple::Drag& drag, const Simple::Drop& drop) {
        if (Document() == nullptr) return;
        const Doc::EditResult result = Document()->Apply(Doc::MoveEntity(drop.source, drop.target));
        // A move that failed or changed nothing leaves the selection where it was, although the
        // rebuild and the signal below still follow.
        if (result.ok && result.changed) {
            if (drag.rows) {
                EntityAddress moved = drop.source;
                // The moved item keeps the rest of its address and takes its new index. current_
                // gets the same index, or the next paint would mark whichever item now has the old
                // one.
                moved.item = drop.newIndex;
                if (current_) current_->item = drop.newIndex;
                SelectAddress(moved);
            } else if (drop.source.company != kNo) {
                // A tab was dragged. A source with a company set is a company tab, and one without
                // is a scenario tab.
                SelectCompany(drop.newIndex);
            } else {
                SelectScenario(drop.newIndex);
            }
        }
        RequestRebuild();
        emit Edited(result);
    }

    // Both members are cleared together, because dragging_ has no meaning without drag_. The two
    // points stay stale until the next press that can start a drag.
    void EndDrag() {
        drag_.reset();
        dragging_ = false;
    }

    // Changed only by Paint in paintEvent; the handlers and queries read the layout it left.
    Display::SimplePage page_;
    // Created with the viewport as its parent, which deletes it, so the view keeps a plain
    // pointer.
    QCheckBox* offsetYear_ = nullptr;
    int chosenSeries_ = -1;                      // the graph page's chosen legend row
    std::optional<Display::Colour> preview_;     // the colour previewed from the bar
    std::optional<Display::Colour> liveColour_;  // taken while the button is held
    bool colouring_ = false;                     // the button was pressed on the bar
    // The start value serves the wheel until the first paint supplies the real row height.
    int rowStep_ = 16;
    // The strip the keys act on, moved by presses on tabs and rows and by KeyAction; None until
    // one of them sets it.
    Strip focus_ = Strip::None;
    std::optional<DrawnRow> current_;   // the current row, found again at every paint
    int currentIndex_ = -1;             // its index in the page's rows at the last paint
    std::optional<Simple::Drag> drag_;  // a press on a row or tab that can be dragged
    bool dragging_ = false;             // it moved 5 pixels: the image follows the mouse
    // Where the armed drag began and where the mouse was last seen, in viewport coordinates. Their
    // difference places the drag image and decides the drop.
    QPoint pressPoint_;
    QPoint lastPoint_;
    // Set by scrollContentsBy when a bar rests at its end, and read by paintEvent to stay there as
    // the content grows.
    bool keepRight_ = false;
    bool keepBottom_ = false;
};

}  // namespace

// The class is local to this file, so this function is how others obtain it. The edition stays a
// run-time value: contextMenuEvent, for one, tests it to withhold menus in Basic.
std::unique_ptr<SheetView> CreateSimpleSheetView(Database::Edition edition, QWidget* parent) {
    return std::make_unique<SimpleSheetView>(edition, parent);
}

}  // namespace View
