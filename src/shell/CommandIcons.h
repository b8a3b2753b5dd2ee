#pragma once

#include <QIcon>
#include <QString>

namespace Shell {

// A command's toolbar and menu picture: the desktop icon theme's picture of a freedesktop name
// for the common commands (document-new, document-open, help-contents...), with the program's
// own stand-in of that name when the theme has none, or a picture of the program's own for its
// own commands (add-item, add-company, tax-setup...). Neither: the command has no picture.
struct CommandPicture {
    QString theme;
    QString own;
    bool IsNull() const { return theme.isEmpty() && own.isEmpty(); }
};

inline CommandPicture ThemePicture(const char* name) {
    return {QString::fromLatin1(name), {}};
}
inline CommandPicture OwnPicture(const char* name) {
    return {{}, QString::fromLatin1(name)};
}

// The picture's icon (empty for none). Qt greys a disabled command's picture.
QIcon PictureIcon(const CommandPicture& picture);
// The resource of the picture shipped for it (":/icons/add-item.svg"), or empty.
QString PictureResource(const CommandPicture& picture);

}  // namespace Shell
