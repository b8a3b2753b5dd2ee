/*
 * Rebuilds the window's Advanced page over a throwaway image and searches its tree for one
 * caption. The page is laid out but not painted; the image only gives the device context something
 * to measure on. The result is empty when no visible line matches or the tax column does not
 * exist.
 */
#include "SheetCells.h"

#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include "display/AdvancedPage.h"
#include "document/Document.h"
#include "platform/qt/QtDeviceContext.h"
#include "view/SheetView.h"

std::optional<FoundCell> FindSheetCell(const View::SheetView& view, Doc::Document& document,
                                       const std::string& caption, int position, int kind,
                                       int tax) {
    const QWidget* viewport = view.viewport();
    // Sized in physical pixels and then given the same ratio, so that painter coordinates stay
    // logical like the viewport's.
    QImage image(viewport->size() * viewport->devicePixelRatioF(), QImage::Format_RGB32);
    image.setDevicePixelRatio(viewport->devicePixelRatioF());
    QPainter painter(&image);
    Platform::QtDeviceContext dc(painter, false);
    Display::AdvancedPage page;
    const Display::AdvancedPage::Input input{
        document.Calculated(),
        document.Fields(),
        Display::Rect{0, 0, viewport->width(), viewport->height()},
        view.horizontalScrollBar()->value(),
        view.verticalScrollBar()->value(),
        document.Fields().zoom,
        false,
        view.Position(),
        view.Selection(),
        Database::EntityAddress(),
        false,
        0};
    page.Layout(dc, input);
    std::optional<FoundCell> found;
    page.SheetTree().ForEach([&](Display::CLayout& element) {
        auto* line = dynamic_cast<Display::CLine*>(&element);
        // ForEach goes on after a match, so testing found is what keeps the first one.
        if (found || line == nullptr || !line->IsVisible() || line->Caption() != caption) return;
        const auto& g = page.Geometry();
        const auto& b = line->Bounds();
        Display::Rect r;
        if (tax >= 0) {
            if (static_cast<size_t>(tax) >= g.taxColumns.size()) return;
            const auto& column = g.taxColumns[static_cast<size_t>(tax)];
            r = Display::Rect{column.first, b.top, column.second, b.bottom};
        } else {
            // Sheet columns run month by month with three kinds each, the editors' indices kind by
            // kind with twelve months each: position 1, kind 1 is 3 * 1 + 1 = 4 here but 1 + 12 *
            // 1 = 13 in the CellTarget.
            r = g.Cell(b, 3 * position + kind);
        }
        FoundCell cell;
        cell.rect = QRect(r.left, r.top, r.Width(), r.Height());
        // A tax column is held to the row area alone. A cell cut by an edge intersects to less
        // than itself and so does not count as shown.
        const Display::Rect area = tax >= 0 ? g.rowArea : g.rowArea.Intersect(g.valueArea);
        cell.shown = !r.Empty() && area.Intersect(r) == r;
        cell.cell = View::CellTarget{line->Address(), line->LineKind(), position + 12 * kind};
        cell.tax = View::TaxCodeTarget{line->Address(), tax};
        found = cell;
    });
    return found;
}
