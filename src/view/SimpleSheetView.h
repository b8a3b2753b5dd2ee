#pragma once

#include "model/Names.h"
#include "view/ScrollingSheetView.h"

namespace View {

// The sheet window of the Standard and Basic editions.
std::unique_ptr<SheetView> CreateSimpleSheetView(Database::Edition edition, QWidget* parent);

}  // namespace View
