#pragma once

#include <functional>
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

}  // namespace ExcelExport
