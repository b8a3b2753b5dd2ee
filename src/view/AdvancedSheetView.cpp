#include "view/AdvancedSheetView.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "display/AdvancedPage.h"
#include "document/Document.h"
#include "model/PERT.h"
#include "platform/qt/QtDeviceContext.h"

namespace View {

namespace {

constexpr int kNo = Database::EntityAddress::NoIndex;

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
        if (RebuildRequested()) {
            page_.RequestRebuild();
            RebuildDone();
        }
        QImage& image = buffer_.Prepare(*viewport());
        Display::AdvancedPage::Result result;
        {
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
        SetRange(horizontalScrollBar(), result.contentWidth, result.visibleWidth, g.textHeight);
        SetRange(verticalScrollBar(), result.contentHeight, result.visibleHeight, g.rowHeight);
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return ScrollingSheetView::mousePressEvent(event);
        const QPoint p = event->position().toPoint();
        Display::CLayout* element = page_.ElementAt(p.x(), p.y());
        if (element == nullptr || dynamic_cast<Display::CPage*>(element) != nullptr) {
            SelectAddress(EntityAddress());
            return;
        }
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
        CommitEdit();
        const QPoint p = event->pos();
        Display::CLayout* element = page_.ElementAt(p.x(), p.y());
        MenuArea area = kSheetArea;
        if (auto* tab = dynamic_cast<Display::CTab*>(element)) {
            SelectAddress(tab->Address());
            area = TabArea(static_cast<Database::Level>(
                std::clamp(tab->Level(), 0, static_cast<int>(Database::Level::Graph))));
        } else if (dynamic_cast<Display::CNoteBox*>(element) != nullptr) {
            area = kNoteArea;
        } else if (element != nullptr && dynamic_cast<Display::CPage*>(element) == nullptr &&
                   dynamic_cast<Display::CColumnHeaders*>(element) == nullptr) {
            SelectAddress(element->Address());
        }
        const auto& g = page_.Geometry();
        if (area == kSheetArea && g.notesRight > g.notesLeft && p.x() >= g.notesLeft &&
            p.x() < g.notesRight && g.rowArea.Contains(p.x(), p.y()))
            area = kNoteArea;
        emit ContextMenuRequested(area, event->globalPos());
    }

  private:
    Display::AdvancedPage page_;
};

// The Standard and Basic sheet.
}  // namespace

std::unique_ptr<SheetView> CreateAdvancedSheetView(QWidget* parent) {
    return std::make_unique<AdvancedSheetView>(parent);
}

}  // namespace View
