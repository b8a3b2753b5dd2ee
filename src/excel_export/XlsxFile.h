#pragma once

#include <functional>
#include <memory>
#include <string>

#include "excel_export/Workbook.h"

namespace ExcelExport {

// Writes the workbook as an .xlsx file at path. Formulas are stored in A1 notation, each with its
// computed value, so a program that does not recalculate shows the same figures. The file is
// written beside its destination under a temporary name and renamed into place only when
// complete: a failed save leaves whatever was at path untouched and no temporary file behind.
// On failure returns false with a reason in error. cancelled, when given, is asked between the
// sheets and before the rename: true stops the save as a failure ("cancelled"), nothing written.
bool SaveXlsx(const Workbook& workbook, const std::string& path, std::string* error = nullptr,
              const std::function<bool()>& cancelled = {});

// The same file written a sheet at a time, for a workbook too large to hold whole: each sheet is
// written row by row as it is added and may then be dropped, so the memory held stays that of
// one sheet (the rows of a sheet are passed on in order; a merged area may not span rows).
// Nothing is put at the path before Finish succeeds; a stream dropped unfinished removes its
// temporary file.
class XlsxStream {
  public:
    XlsxStream();
    ~XlsxStream();
    XlsxStream(const XlsxStream&) = delete;
    XlsxStream& operator=(const XlsxStream&) = delete;

    // Reserves a temporary file beside path and starts the workbook; false with a reason.
    bool Open(const std::string& path, std::string* error);
    bool IsOpen() const;
    // Writes one whole sheet; false with a reason.
    bool Add(const Worksheet& sheet, std::string* error);
    // Completes the file, asks cancelled once (true: nothing is put in place, *stopped is set),
    // flushes it to disk and renames it over path; false with a reason.
    bool Finish(std::string* error, const std::function<bool()>& cancelled = {},
                bool* stopped = nullptr);
    // Gives up: the temporary file is removed.
    void Discard();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace ExcelExport
