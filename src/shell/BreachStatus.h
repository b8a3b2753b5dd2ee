#pragma once

#include <QString>

#include "model/EntityAddress.h"

namespace Database {
class CPERT;
}

namespace Shell {

// The status bar's line about overdraft breaches for the company at the position, from the
// values of the last calculation: "Lowest balance (4,120.00) in Oct 27; beyond the limit in 3
// months, first in Sep 27", "Never below the overdraft limit", or empty (no such company or no
// bank).
QString BreachStatusLine(const Database::CPERT& root, const Database::EntityAddress& position);

// Whether the sheet and its printed pages mark overdraft breaches (the View menu's toggle).
bool BreachMarksShown();
void ShowBreachMarks(bool shown);

}  // namespace Shell
