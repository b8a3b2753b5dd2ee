#pragma once

namespace View {

// The desktop's wheel-scroll-lines setting (3 when it cannot be read). Kept apart from the
// sheet's sources: the application header declares an X11 "Display" that clashes with the
// sheet's namespace.
int WheelScrollLines();

}  // namespace View
