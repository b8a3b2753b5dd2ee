/*
 * Paints the Advanced page once through a Qt painter onto a PDF writer, with the page rectangle,
 * zoom 100 and printing mode set here instead of being taken from a window. The result is true
 * only if the painter both started and ended.
 */
#include "PdfPage.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include "display/AdvancedPage.h"
#include "persistence/DocumentFields.h"
#include "platform/qt/QtDeviceContext.h"

bool RenderAdvancedPdf(const Database::CPERT& root, const QString& path) {
    QPdfWriter pdf(path);
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                  QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&pdf)) return false;
    Persistence::DocumentFields fields;
    fields.lastModified = 1'765'000'000;
    // The area inside the 10 mm margins: 277 x 190 mm at 600 dpi is about 6543 x 4488 pixels. The
    // painter's origin already lies at its corner, so the page rectangle starts at 0, 0.
    const QRect area = pdf.pageLayout().paintRectPixels(pdf.resolution());
    Platform::QtDeviceContext dc(painter, true);
    Display::AdvancedPage page;
    const Database::EntityAddress position(0, 0, 0, 0, Database::EntityAddress::NoIndex,
                                           Database::EntityAddress::NoIndex);
    page.Paint(dc, {root, fields, Display::Rect{0, 0, area.width(), area.height()}, 0, 0, 100, true,
                    position, Database::EntityAddress(), Database::EntityAddress(), false, 0});
    return painter.end();
}
