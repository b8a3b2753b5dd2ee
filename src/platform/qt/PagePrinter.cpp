/*
 * Turns a print job into pages on a paged Qt device, and wraps that for PDF files. The device's
 * page layout becomes paper metrics, these and the document's margins give the print area, and the
 * job paginates within it before drawing. The PDF goes through a QSaveFile, so an existing file is
 * replaced only by the final commit.
 */
#include "platform/qt/PagePrinter.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "platform/qt/QtDeviceContext.h"

namespace Platform {

Display::PaperMetrics PaperOf(const QPagedPaintDevice& device) {
    const QPageLayout layout = device.pageLayout();
    const int dpi = device.logicalDpiX();
    const QRect paper = layout.fullRectPixels(dpi);
    const QRect paint = layout.paintRectPixels(dpi);
    Display::PaperMetrics metrics;
    metrics.paperWidth = paper.width();
    metrics.paperHeight = paper.height();
    // Offset of the paint area from the paper's edge: a 10 mm border at 600 dpi gives about 236
    // dots.
    metrics.printableX = paint.left() - paper.left();
    metrics.printableY = paint.top() - paper.top();
    metrics.printableWidth = paint.width();
    metrics.printableHeight = paint.height();
    metrics.unitsPerMmX = device.logicalDpiX() / 25.4;
    metrics.unitsPerMmY = device.logicalDpiY() / 25.4;
    return metrics;
}

Display::Margins DocumentMargins(const Database::CPERT& root) {
    return Display::Margins{root.GetLeftMargin(), root.GetTopMargin(), root.GetRightMargin(),
                            root.GetBottomMargin()};
}

int PrintJobPages(QPainter& painter, QPagedPaintDevice& device, Display::PrintJob& job,
                  const Display::Margins& margins) {
    QtDeviceContext dc(painter, true);
    const Display::Rect area = Display::PrintArea(PaperOf(device), margins);
    // Begin has to run first, as it yields the page count; zero skips the loop and is returned to
    // the caller.
    const int pages = job.Begin(dc, area);
    for (int page = 0; page < pages; ++page) {
        // The device's first page is already open, so a new one before page 0 would leave a blank
        // sheet.
        if (page > 0) device.newPage();
        job.PrintPage(dc, page);
    }
    return pages;
}

PdfResult WritePdf(const QString& path, const Database::CPERT& root,
                   const Persistence::DocumentFields& fields, Database::Edition edition,
                   const std::vector<Database::EntityAddress>& positions) {
    PdfResult result;
    Display::PrintJob job(root, fields, edition, positions,
                          Display::SheetOutline(root.GetPrintLayout()));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    {
        // The inner scope ends the painter and destroys the writer before the commit, so that the
        // whole PDF has reached the file by then.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Quorvel"));
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            result.error = QStringLiteral("cannot start the PDF");
            return result;
        }
        result.pages = PrintJobPages(painter, writer, job, DocumentMargins(root));
        painter.end();
    }
    // Starting the painter has already produced PDF output, so the pending file must be cancelled
    // to leave the target untouched.
    if (result.pages == 0) {
        file.cancelWriting();
        result.error = QStringLiteral("nothing to print: no year or graph is marked for printing");
        return result;
    }
    if (!file.commit()) {
        result.error = file.errorString();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace Platform
