/*
 * Builds the two sheet widgets, one for the Advanced edition and one for the others, and turns
 * clicks into selections and menu requests. A paint takes the calculated root, prepares the back
 * buffer, lets the page object draw into it at the scroll bars' values, copies the image to the
 * window and then sets the scroll ranges from the sizes the page returned. The mouse handlers ask
 * the same page object what lies under a point, so hit tests follow its layout. Without a document
 * a plain grey fill is drawn instead.
 */
#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "display/AdvancedPage.h"
#include "display/SimplePage.h"
#include "document/Document.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "platform/qt/QtDeviceContext.h"
#include "view/SheetView.h"

namespace View {

namespace {

constexpr int kNo = Database::EntityAddress::NoIndex;

// The back buffer of a view: the page is drawn into it and copied to the window in one go.
class BackBuffer {
  public:
    // Reuses the image until the widget's size in device pixels changes: 800 x 600 at a ratio of
    // 1.5 needs 1200 x 900. The ratio is set on the image too, so painters on it keep working in
    // the widget's logical coordinates. Nothing here clears the pixels, neither old ones nor those
    // of a new image, so whatever the page leaves unpainted shows.
    QImage& Prepare(const QWidget& widget) {
        const qreal ratio = widget.devicePixelRatioF();
        const QSize size = widget.size() * ratio;
        if (image_.size() != size) {
            image_ = QImage(size, QImage::Format_RGB32);
            image_.setDevicePixelRatio(ratio);
        }
        return image_;
    }
    const QImage& Image() const { return image_; }

  private:
    QImage image_;
};

// Content of 1500 in a window of 600 gives a maximum of 900 and a page step of 600; content that
// fits gives a maximum of 0, and the bar cannot move. Both steps are held at 1 or more, even for
// an empty window or a zero row height.
void SetRange(QScrollBar* bar, int content, int visible, int step) {
    const int maximum = std::max(0, content - visible);
    if (bar->maximum() != maximum) bar->setRange(0, maximum);
    bar->setPageStep(std::max(1, visible));
    bar->setSingleStep(std::max(1, step));
}

// Common to the edition views: the scroll bars, the focus, the back buffer and the zoom.
class ScrollingSheetView : public SheetView {
  public:
    ScrollingSheetView(Database::Edition edition, QWidget* parent) : SheetView(edition, parent) {
        // Qt no longer erases the viewport before a paint, which avoids flicker; in return each
        // paintEvent below must cover the whole viewport, with the image or with the plain fill.
        viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
        viewport()->setBackgroundRole(QPalette::Base);
        setFocusPolicy(Qt::StrongFocus);
        // Always there, so that the page does not jump when the content outgrows the window.
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

  protected:
    // The deltas are ignored: the page is drawn afresh at the bars' values, so a scroll needs a
    // full repaint and no shifting of old pixels.
    void scrollContentsBy(int, int) override { viewport()->update(); }
    int Zoom() const { return Fields() != nullptr ? Fields()->zoom : 100; }

    BackBuffer buffer_;
};

// The page object outlives each paint, so a rebuild has to be asked of it, either by a changed
// document or by the view's rebuild flag.
class AdvancedSheetView final : public ScrollingSheetView {
  public:
    explicit AdvancedSheetView(QWidget* parent)
        : ScrollingSheetView(Database::Edition::Advanced, parent) {}
    QRect HeaderRect() const override {
        const auto& h = page_.Geometry().header;
        return QRect(h.left, h.top, h.Width(), h.Height());
    }

  protected:
    void DocumentChanged() override { page_.RequestRebuild(); }

    void paintEvent(QPaintEvent*) override {
        QPainter window(viewport());
        if (Root() == nullptr || Fields() == nullptr) {
            window.fillRect(viewport()->rect(), QColor(236, 236, 236));
            return;
        }
        const Database::CPERT& root = Document()->Calculated();
        // Hands the view's flag on to the page once and clears it, so that later paints, such as
        // those of a scroll, do not ask for a rebuild again.
        if (RebuildRequested()) {
            page_.RequestRebuild();
            RebuildDone();
        }
        QImage& image = buffer_.Prepare(*viewport());
        Display::AdvancedPage::Result result;
        {
            // The block ends the painter and its device context before the image is copied to the
            // window.
            QPainter painter(&image);
            Platform::QtDeviceContext dc(painter, false);
            const Display::AdvancedPage::Input input{
                root,
                *Fields(),
                Display::Rect{0, 0, viewport()->width(), viewport()->height()},
                horizontalScrollBar()->value(),
                verticalScrollBar()->value(),
                Zoom(),
                false,
                Position(),
                Selection(),
                EntityAddress(),
                false,
                0};
            result = page_.Paint(dc, input);
        }
        window.drawImage(0, 0, image);
        const auto& g = page_.Geometry();
        // The ranges are set after the paint because the sizes are known only then. If a smaller
        // maximum pulls a bar's value back, scrollContentsBy asks for another paint, which uses
        // the corrected value.
        SetRange(horizontalScrollBar(), result.contentWidth, result.visibleWidth, g.textHeight);
        SetRange(verticalScrollBar(), result.contentHeight, result.visibleHeight, g.rowHeight);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return ScrollingSheetView::mousePressEvent(event);
        const QPoint p = event->position().toPoint();
        Display::CLayout* element = page_.ElementAt(p.x(), p.y());
        // A click on the bare page or outside the elements clears the selection: the empty address
        // stands for none.
        if (element == nullptr || dynamic_cast<Display::CPage*>(element) != nullptr) {
            SelectAddress(EntityAddress());
            return;
        }
        // The click ends here when Toggle returns true; otherwise it goes on and may select the
        // element.
        if (element->Box().Hit(p.x(), p.y()) && element->Box().Toggle()) {
            RequestRebuild();
            return;
        }
        // Tabs, rows and totals can be selected.
        if (dynamic_cast<Display::CTab*>(element) != nullptr ||
            dynamic_cast<Display::CLine*>(element) != nullptr ||
            dynamic_cast<Display::CTotal*>(element) != nullptr) {
            SelectAddress(element->Address());
        }
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        // An open editor is committed before the selection can move and before a menu command can
        // run.
        CommitEdit();
        const QPoint p = event->pos();
        Display::CLayout* element = page_.ElementAt(p.x(), p.y());
        MenuArea area = kSheetArea;
        if (auto* tab = dynamic_cast<Display::CTab*>(element)) {
            SelectAddress(tab->Address());
            // The clamp keeps the cast inside the range up to Graph: a level of -1 becomes 0, one
            // above Graph becomes Graph.
            area = TabArea(static_cast<Database::Level>(
                std::clamp(tab->Level(), 0, static_cast<int>(Database::Level::Graph))));
        } else if (dynamic_cast<Display::CNoteBox*>(element) != nullptr) {
            // A note box leaves the selection as it is.
            area = kNoteArea;
        } else if (element != nullptr && dynamic_cast<Display::CPage*>(element) == nullptr &&
                   dynamic_cast<Display::CColumnHeaders*>(element) == nullptr) {
            SelectAddress(element->Address());
        }
        const auto& g = page_.Geometry();
        // A point in the notes column gets the note menu even where no note box stands. The left
        // edge counts and the right one does not: with notes from 600 to 700, x = 699 is inside
        // and 700 outside. An element selected above stays selected.
        if (area == kSheetArea && g.notesRight > g.notesLeft && p.x() >= g.notesLeft &&
            p.x() < g.notesRight && g.rowArea.Contains(p.x(), p.y()))
            area = kNoteArea;
        emit ContextMenuRequested(area, event->globalPos());
    }

  private:
    Display::AdvancedPage page_;
};

// The Standard and Basic sheet.
class SimpleSheetView final : public ScrollingSheetView {
  public:
    SimpleSheetView(Database::Edition edition, QWidget* parent)
        : ScrollingSheetView(edition, parent) {}
    QRect HeaderRect() const override {
        const auto& h = page_.HeaderRect();
        return QRect(h.left, h.top, h.Width(), h.Height());
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter window(viewport());
        if (Root() == nullptr || Fields() == nullptr) {
            window.fillRect(viewport()->rect(), QColor(236, 236, 236));
            return;
        }
        const Database::CPERT& root = Document()->Calculated();
        // Clearing the flag is enough here: this page gets its whole input at each paint and is
        // sent no rebuild request.
        RebuildDone();
        QImage& image = buffer_.Prepare(*viewport());
        Display::SimplePage::Result result;
        {
            QPainter painter(&image);
            Platform::QtDeviceContext dc(painter, false);
            const Display::SimplePage::Input input{
                root,
                *Fields(),
                GetEdition(),
                Display::Rect{0, 0, viewport()->width(), viewport()->height()},
                horizontalScrollBar()->value(),
                verticalScrollBar()->value(),
                Zoom(),
                false,
                Position()};
            result = page_.Paint(dc, input);
            // Read while the device context still exists and after the page has drawn with it.
            // Until the first paint the step keeps its initial 16.
            rowStep_ = dc.FontHeight();
        }
        window.drawImage(0, 0, image);
        SetRange(horizontalScrollBar(), result.contentWidth, result.visibleWidth, rowStep_);
        SetRange(verticalScrollBar(), result.contentHeight, result.visibleHeight, rowStep_);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return ScrollingSheetView::mousePressEvent(event);
        const QPoint p = event->position().toPoint();
        for (const auto& tab : page_.Tabs()) {
            if (!tab.rect.Contains(p.x(), p.y())) continue;
            // A graph tab goes through SelectGraph, which switches the shown graph; the other tabs
            // go through SelectAddress, which also makes them the selection.
            if (tab.address.graph != kNo) {
                SelectGraph(tab.address.graph);
            } else {
                SelectAddress(tab.address);
            }
            return;
        }
    }

    void contextMenuEvent(QContextMenuEvent* event) override {
        const QPoint p = event->pos();
        MenuArea area = kNoMenu;
        for (const auto& tab : page_.Tabs()) {
            if (!tab.rect.Contains(p.x(), p.y())) continue;
            const auto& a = tab.address;
            // The deepest index is tested first, since a tab's address can carry its parents'
            // indexes too: scenario 0, company 2 and neither year nor graph is a company tab. A
            // graph tab without a year matches no case and leaves kNoMenu.
            if (a.year != kNo) {
                area = kYearTab;
            } else if (a.graph == kNo && a.company != kNo) {
                area = kCompanyTab;
            } else if (a.graph == kNo && a.scenario != kNo) {
                area = kScenarioTab;
            }
        }
        // A tab found above takes precedence; the sheet menu also needs a current year.
        if (area == kNoMenu && GetCurrentYear() != kNo && page_.SheetArea().Contains(p.x(), p.y()))
            area = kSheetArea;
        // The Basic edition has no scenario or company commands.
        if (GetEdition() == Database::Edition::Basic && area != kYearTab && area != kSheetArea)
            area = kNoMenu;
        if (area != kNoMenu) emit ContextMenuRequested(area, event->globalPos());
    }

  private:
    Display::SimplePage page_;
    int rowStep_ = 16;
};

}  // namespace

// Every edition other than Advanced gets the simple sheet, which keeps the edition to tell them
// apart. A non-null parent deletes its children as well, so the returned pointer must be released
// or destroyed before the parent goes.
std::unique_ptr<SheetView> SheetView::Create(Database::Edition edition, QWidget* parent) {
    if (edition == Database::Edition::Advanced) return std::make_unique<AdvancedSheetView>(parent);
    return std::make_unique<SimpleSheetView>(edition, parent);
}

}  // namespace View
