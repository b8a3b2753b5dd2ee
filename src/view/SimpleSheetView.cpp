#include "view/SimpleSheetView.h"

#include <QContextMenuEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "display/SimplePage.h"
#include "document/Document.h"
#include "model/PERT.h"
#include "platform/qt/QtDeviceContext.h"

namespace View {

namespace {

constexpr int kNo = Database::EntityAddress::NoIndex;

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
            if (a.year != kNo) {
                area = kYearTab;
            } else if (a.graph == kNo && a.company != kNo) {
                area = kCompanyTab;
            } else if (a.graph == kNo && a.scenario != kNo) {
                area = kScenarioTab;
            }
        }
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

std::unique_ptr<SheetView> CreateSimpleSheetView(Database::Edition edition, QWidget* parent) {
    return std::make_unique<SimpleSheetView>(edition, parent);
}

}  // namespace View
