#pragma once

#include <QIcon>

class QStyle;

namespace Shell {

// The toolbar picture of a command: the style's standard icon for the file commands, a small
// coloured tile with a short glyph for the others; empty for a command without one.
QIcon CommandIcon(int id, QStyle* style);

}  // namespace Shell
