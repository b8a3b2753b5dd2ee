#pragma once

#include <QString>

namespace Database {
class CPERT;
}

// Draws the Advanced page of the first year on one landscape A4 PDF page at 600 dpi, as the
// printer would (no screen affordances). Kept apart from the test's Qt application header.
bool RenderAdvancedPdf(const Database::CPERT& root, const QString& path);
