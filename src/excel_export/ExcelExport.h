#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "excel_export/Workbook.h"
#include "model/PERT.h"

namespace Database {

// What one export run needs. The caller fills it and keeps the forecast unchanged (and no
// calculation running) until the run has returned; the run only reads it, so it may run on a
// worker thread.
struct CExcelThreadData {
    const CPERT* m_pPERT = nullptr;
    // The document's last-modified time (seconds since 1970), shown on every sheet.
    std::int64_t m_tLastModified = 0;
    // The Advanced layout, exporting view m_nView; otherwise the Standard/Basic layout of view 0.
    bool m_bAdvanced = false;
    int m_nView = 0;
    // Where the workbook is written.
    std::string m_path;
    // Progress: called with (position, maximum) once the range is known and after every step.
    std::function<void(int position, int maximum)> m_progress;
    // Asked between the steps (on the thread of the run): true stops the run, which then writes
    // nothing and leaves whatever was at m_path untouched.
    std::function<bool()> m_cancelled;
};

}  // namespace Database

namespace ExcelExport {

// Failure messages of the export run.
inline constexpr const char* kWorkbookFailed = "Error Creating Workbook.";
inline constexpr const char* kLoadingFailed = "Error Loading Data.";

// The outcome of an export run: on failure, the message the caller shows (title "Error"); the
// messages of steps that failed while the export went on; and a technical detail for a log.
struct ExportResult {
    bool ok = false;
    std::string error;
    std::vector<std::string> warnings;
    std::string detail;
    int sheets = 0;
    bool writeFailed = false;  // the workbook was built but could not be written
    bool cancelled = false;    // stopped on request: nothing was written
};

// Number of sheets and progress range of an export: (scenarios [+1]) x (companies [+1]) x years,
// the combined scenario and the consolidated company counted when there are two or more.
int ExportSheetCount(const Database::CPERT& root);

// Builds every sheet of the export in memory, reporting progress for all but the final step.
ExportResult BuildWorkbook(const Database::CExcelThreadData& data, ExcelExport::Workbook& workbook);

// The export run: builds the workbook and writes it to data.m_path, replacing the file there only
// when the whole workbook has been written. Never changes the forecast. A run cancelled before
// the file was put in place (m_cancelled) writes nothing and reports cancelled.
ExportResult ExcelExportThread(const Database::CExcelThreadData& data);

}  // namespace ExcelExport
