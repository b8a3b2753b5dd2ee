/*
 * Turns a command's picture into a resource path and an icon; the theme name wins over the own
 * name, so "edit-copy" gives ":/icons/edit-copy.svg".
 */
#include "shell/CommandIcons.h"

namespace Shell {

QString PictureResource(const CommandPicture& picture) {
    if (picture.IsNull()) return {};
    return QStringLiteral(":/icons/") + (picture.theme.isEmpty() ? picture.own : picture.theme) +
           QStringLiteral(".svg");
}

QIcon PictureIcon(const CommandPicture& picture) {
    const QString resource = PictureResource(picture);
    if (resource.isEmpty()) return {};
    const QIcon shipped(resource);
    return picture.theme.isEmpty() ? shipped : QIcon::fromTheme(picture.theme, shipped);
}

}  // namespace Shell
