#pragma once

#include <QString>
#include <string>
#include <vector>

#include "display/PrintJob.h"

class QPagedPaintDevice;
class QPainter;

namespace Database {
class CPERT;
}
namespace Persistence {
struct DocumentFields;
}

namespace Platform {

// The paper of a printer or PDF writer in its device units: paper size, where its printable
// (paint) area starts and how large that area is.
Display::PaperMetrics PaperOf(const QPagedPaintDevice& device);

// Prints a job on a paged device (a QPrinter or a QPdfWriter) whose painter is active: chooses
// the scale for the fit choice, counts the pages on the device's page area with the document's
// margins, then draws every page at that scale, starting a new sheet of paper between pages.
// Returns the pages drawn.
int PrintJobPages(QPainter& painter, QPagedPaintDevice& device, Display::PrintJob& job,
                  const Display::Margins& margins, const Display::FitChoice& fit = {});

// The document's margins; 10 mm on every side for a forecast whose margins were never set (all
// four 0).
Display::Margins DocumentMargins(const Database::CPERT& root);

// The page choices kept with the user's preferences: the fit to the page width and the paper's
// orientation.
struct PageOptions {
    Display::FitChoice fit;
    bool portrait = false;
};

// Writes the pages of the positions to a PDF file (A4, landscape unless the options say
// portrait, a 10 mm border like a printer's unprintable one, fitted as the options say), replacing
// the file only once every page is written. Nothing is written when there is no page to print. The
// forecast must be calculated.
struct PdfResult {
    bool ok = false;
    int pages = 0;
    QString error;  // why nothing was written
};
PdfResult WritePdf(const QString& path, const Database::CPERT& root,
                   const Persistence::DocumentFields& fields, Database::Edition edition,
                   const std::vector<Database::EntityAddress>& positions,
                   const PageOptions& options = {});

// Prints the one-page summary of each scenario and company of the positions (in print order,
// each once) on a paged device whose painter is active; returns the pages drawn. The forecast
// must be calculated.
int PrintSummaryPages(QPainter& painter, QPagedPaintDevice& device, const Database::CPERT& root,
                      const Persistence::DocumentFields& fields, Database::Edition edition,
                      const std::vector<Database::EntityAddress>& positions,
                      const Display::Margins& margins);
// Writes those summary pages to a PDF file, as WritePdf does.
PdfResult WriteSummaryPdf(const QString& path, const Database::CPERT& root,
                          const Persistence::DocumentFields& fields, Database::Edition edition,
                          const std::vector<Database::EntityAddress>& positions,
                          const PageOptions& options = {});

}  // namespace Platform
