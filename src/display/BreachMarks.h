#pragma once

#include <string>

#include "calc/Breaches.h"
#include "display/DeviceContext.h"

namespace Display {

// The user's choice to mark overdraft breaches on the sheet (View > Highlight Overdraft
// Breaches), for the whole program: the screen and the printed pages follow it. On by default.
bool BreachMarksShown();
void ShowBreachMarks(bool shown);

// The frame drawn over a Closing Balance cell beyond the overdraft limit.
inline constexpr Colour kBreachFrame = Rgb(230, 0, 0);

// A cell beyond the limit as a paint marked it, for its tooltip.
struct BreachMark {
    Rect cell;
    int kind = 0;   // Sheet::kActual or Sheet::kExpected
    int month = 0;  // calendar month
    Database::Money beyond = 0;
};

// A red frame two units thick just inside the cell, cut to the clip.
void DrawBreachFrame(DeviceContext& dc, const Rect& cell, const Rect& clip);

// "Beyond the overdraft limit by 2,345.00".
std::string BreachTip(Database::Money beyond);

// The status bar's line for a company across its years (its expected balances): "Lowest
// balance (4,120.00) in Oct 27; beyond the limit in 3 months, first in Sep 27", or "Never below
// the overdraft limit"; empty when the company has no bank. The amount in the sheet's format.
std::string BreachStatusText(const Calc::CompanyBreaches& breaches, bool brackets, bool cents);

}  // namespace Display
