#pragma once

#include <QIcon>
#include <QString>

class QStyle;

namespace Shell {

// The toolbar and menu picture of a command: the desktop icon theme's picture of the
// freedesktop name for the common commands (document-new, document-open, help-contents...),
// with the program's own stand-in when the theme has none, and the program's own pictures for
// its own commands (add item, add company, tax setup...). Empty for a command without one. Qt
// greys a disabled command's picture.
QIcon CommandIcon(int id, QStyle* style = nullptr);

// The freedesktop name of a command's theme picture, or empty when the command has its own.
QString CommandThemeName(int id);
// The resource of the picture shipped for a command (":/icons/add-item.svg"), or empty.
QString CommandIconResource(int id);

}  // namespace Shell
