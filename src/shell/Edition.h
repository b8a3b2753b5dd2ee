#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include "BuildInfo.h"
#include "model/Names.h"

namespace Shell {

// What the running edition decides: titles, file types and the settings sections it uses.
struct EditionInfo {
    Database::Edition edition;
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

const EditionInfo& EditionOf(Database::Edition edition);

// The program's icon in the edition's colour, drawn at the usual sizes.
QIcon AppIcon(Database::Edition edition);

// The application title, the same in every edition (and the settings' application name).
inline QString ApplicationTitle() {
    return QStringLiteral("Quorvel Advanced");
}
inline QString OrganisationName() {
    return QStringLiteral("Quorvel Limited");
}
inline QString VersionText() {
    return QString::fromLatin1(Build::kVersion);
}

}  // namespace Shell
