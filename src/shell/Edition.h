#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

namespace Shell {

// What the running edition decides: titles, file types and the settings sections it uses.
struct EditionInfo {
    int mode;                  // 0 Basic, 1 Standard, 2 Advanced
    QString title;             // window title and new-file name
    QString shortName;         // "Bas", "Std", "Adv"
    QString filter;            // file dialog filter
    QString defaultExtension;  // with its dot
    QStringList extensions;    // opened, with their dots
    QString recentSection;
    QString windowSection;
    QString toolbarSection;
    QString aboutText;
};

// mode outside 0..2 gives the Advanced edition.
const EditionInfo& EditionOf(int mode);

// The program's icon in the edition's colour, drawn at the usual sizes.
QIcon AppIcon(int mode);

// The application title, the same in every edition (and the settings' application name).
inline QString ApplicationTitle() {
    return QStringLiteral("Quorvel Advanced");
}
inline QString OrganisationName() {
    return QStringLiteral("Quorvel Limited");
}
inline QString VersionText() {
    return QStringLiteral("1.0.24.1");
}

}  // namespace Shell
