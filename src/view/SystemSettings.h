#pragma once

namespace View {

// The rows one notch of the mouse wheel scrolls, as the desktop sets it (3 when it gives none).
// Kept apart from the sheet's sources: Qt's application header brings in X11's global type
// Display, which clashes with the sheet's namespace.
int WheelScrollLines();

}  // namespace View
