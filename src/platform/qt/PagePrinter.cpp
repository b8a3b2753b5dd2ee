/*
 * Paints print jobs and summary pages onto a paged Qt device, and writes either kind to a PDF
 * file. Both PDF functions pass a drawing callback to one helper, which opens the file, starts the
 * painter, runs the callback, and then commits or cancels by the page count it returns. The
 * drawing functions begin on the device's current page and ask for a new one only between pages,
 * so a sheet must already be open when they are called.
 */
#include "platform/qt/PagePrinter.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <functional>

#include "display/Summary.h"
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
    // The printable origin is counted from the paper's own corner. A 10 mm margin at 600 dpi gives
    // about 236 dots, at 600 / 25.4 = 23.6 dots per mm.
    metrics.printableX = paint.left() - paper.left();
    metrics.printableY = paint.top() - paper.top();
    metrics.printableWidth = paint.width();
    metrics.printableHeight = paint.height();
    metrics.unitsPerMmX = device.logicalDpiX() / 25.4;
    metrics.unitsPerMmY = device.logicalDpiY() / 25.4;
    return metrics;
}

Display::Margins DocumentMargins(const Database::CPERT& root) {
    const Display::Margins stored{root.GetLeftMargin(), root.GetTopMargin(), root.GetRightMargin(),
                                  root.GetBottomMargin()};
    // Only four zeros together count as unset. With a left margin of 15 and the others 0, the
    // stored values are returned, zeros included.
    if (stored.left == 0 && stored.top == 0 && stored.right == 0 && stored.bottom == 0)
        return Display::Margins{10, 10, 10, 10};
    return stored;
}

int PrintJobPages(QPainter& painter, QPagedPaintDevice& device, Display::PrintJob& job,
                  const Display::Margins& margins, const Display::FitChoice& fit) {
    QtDeviceContext dc(painter, true);
    const Display::Rect area = Display::PrintArea(PaperOf(device), margins);
    // The scale must be known before Begin, because it decides how much of the job fits on a page.
    const double scale = job.ChooseScale(dc, area, fit).scale;
    // The pages are laid out on the area as the scale sees it and drawn scaled into it.
    const Display::Rect scaled{0, 0, static_cast<int>(area.Width() / scale),
                               static_cast<int>(area.Height() / scale)};
    const auto place = [&] {
        // Translate and scale add to the current transform, so it is reset first; otherwise the
        // second page would be shifted and scaled twice.
        painter.resetTransform();
        painter.translate(area.left, area.top);
        painter.scale(scale, scale);
    };
    place();
    // With an area 4000 dots wide and a scale of 0.5, the job is laid out 8000 units wide and
    // lands on 4000 dots again. When Begin counts no pages, nothing is drawn and 0 is returned.
    const int pages = job.Begin(dc, scaled);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            device.newPage();
            place();
        }
        job.PrintPage(dc, page);
    }
    painter.resetTransform();
    return pages;
}

namespace {

// Writes the pages that draw (given the painter and the writer) draws to a PDF file on A4,
// replacing the file only once every page is written and when there is a page.
PdfResult WritePages(const QString& path, const PageOptions& options,
                     const std::function<int(QPainter&, QPdfWriter&)>& draw) {
    PdfResult result;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        result.error = file.errorString();
        return result;
    }
    {
        // The writer and painter live in an inner block, so both are gone before the file is
        // committed or cancelled. The painter is declared last and therefore destroyed first,
        // while its device still exists.
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setCreator(QStringLiteral("Quorvel"));
        writer.setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4),
                        options.portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                        QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            result.error = QStringLiteral("cannot start the PDF");
            return result;
        }
        result.pages = draw(painter, writer);
        // Ending the painter completes the PDF; a commit before this would store an unfinished
        // document.
        painter.end();
    }
    // Starting the writer may already have put data into the temporary file, so an empty result is
    // cancelled and an existing file at the path stays as it was.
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

}  // namespace

PdfResult WritePdf(const QString& path, const Database::CPERT& root,
                   const Persistence::DocumentFields& fields, Database::Edition edition,
                   const std::vector<Database::EntityAddress>& positions,
                   const PageOptions& options) {
    Display::PrintJob job(root, fields, edition, positions,
                          Display::SheetOutline(root.GetPrintLayout()));
    // The callback captures the job by reference, which holds because WritePages runs it before
    // returning.
    return WritePages(path, options, [&](QPainter& painter, QPdfWriter& writer) {
        return PrintJobPages(painter, writer, job, DocumentMargins(root), options.fit);
    });
}

int PrintSummaryPages(QPainter& painter, QPagedPaintDevice& device, const Database::CPERT& root,
                      const Persistence::DocumentFields& fields, Database::Edition edition,
                      const std::vector<Database::EntityAddress>& positions,
                      const Display::Margins& margins) {
    // No transform is set here: summaries are drawn at full size directly in the page area, so the
    // fit choice plays no part.
    QtDeviceContext dc(painter, true);
    const Display::Rect area = Display::PrintArea(PaperOf(device), margins);
    const auto summaries = Display::SummaryPositions(positions);
    for (size_t i = 0; i < summaries.size(); ++i) {
        if (i > 0) device.newPage();
        Display::DrawSummaryPage(dc, area, root, fields, edition, summaries[i]);
    }
    // Without summaries this is 0, which makes WritePages cancel the file and report an error.
    return static_cast<int>(summaries.size());
}

PdfResult WriteSummaryPdf(const QString& path, const Database::CPERT& root,
                          const Persistence::DocumentFields& fields, Database::Edition edition,
                          const std::vector<Database::EntityAddress>& positions,
                          const PageOptions& options) {
    return WritePages(path, options, [&](QPainter& painter, QPdfWriter& writer) {
        return PrintSummaryPages(painter, writer, root, fields, edition, positions,
                                 DocumentMargins(root));
    });
}

}  // namespace Platform
