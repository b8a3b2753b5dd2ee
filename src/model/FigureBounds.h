#pragma once

#include <optional>
#include <string>

#include "model/PERT.h"

namespace Database {

// Checks the figures a loaded forecast brings against the range the calculation keeps figures
// in (model/Money.h): every amount of the rows of the user companies of the user scenarios
// (expected and actual amounts, tax adjustments, loan and bank openings, advances, payments,
// interest, adjustments and limits) within +-kLargestFigure, and every currency weighting in
// range. The aggregate copies and the caption rows are calculated again and not checked.
// Returns the first figure out of range, named with its place ("Income \"Sales\" of company
// \"Shop\", scenario \"Expected\", year 2027: expected amount of May
// 46,116,860,184,273,879.04"), or nothing.
std::optional<std::string> CheckFigures(const CPERT& root);

// True when the last calculation of the view (-1: of any view) stopped at a figure too large to
// keep (CTabView::figuresTooLarge): none of its figures may be shown, only kFiguresTooLarge.
bool CalculationTooLarge(const CPERT& root, int view = -1);

// The message a load shows for a figure out of range.
std::string FigureOutOfRangeMessage(const std::string& problem);

}  // namespace Database
