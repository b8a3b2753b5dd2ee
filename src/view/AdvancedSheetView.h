#pragma once

#include "view/ScrollingSheetView.h"

namespace View {

// The sheet window of the Advanced edition: the page's element trees drawn double-buffered.
std::unique_ptr<SheetView> CreateAdvancedSheetView(QWidget* parent);

}  // namespace View
