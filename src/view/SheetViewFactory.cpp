// The factory of the edition views: the one place that knows the sheet window's subclasses.
#include "view/AdvancedSheetView.h"
#include "view/SheetView.h"
#include "view/SimpleSheetView.h"

namespace View {

std::unique_ptr<SheetView> SheetView::Create(Database::Edition edition, QWidget* parent) {
    if (edition == Database::Edition::Advanced) return CreateAdvancedSheetView(parent);
    return CreateSimpleSheetView(edition, parent);
}

}  // namespace View
