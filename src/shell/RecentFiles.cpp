/*
 * Keeps a short list of paths in step with one settings section: the constructor loads it, and
 * each change writes the whole list back. The settings object is held by reference and must
 * outlive the list.
 */
#include "shell/RecentFiles.h"

#include <QFileInfo>

namespace Shell {

RecentFiles::RecentFiles(QSettings& settings, QString section)
    : settings_(settings), section_(std::move(section)) {
    // The member is used because the parameter has been moved from.
    settings_.beginGroup(section_);
    for (int i = 1; i <= kSize; ++i) {
        const QString path = settings_.value(QStringLiteral("File%1").arg(i)).toString();
        // Gaps and repeats close up: a, empty, a, b loads as a, b.
        if (!path.isEmpty() && !files_.contains(path)) files_.append(path);
    }
    settings_.endGroup();
}

void RecentFiles::Add(const QString& path) {
    if (path.isEmpty()) return;
    files_.removeAll(path);
    files_.prepend(path);
    while (files_.size() > kSize)
        files_.removeLast();
    Write();
}

void RecentFiles::Remove(const QString& path) {
    if (files_.removeAll(path) > 0) Write();
}

QString RecentFiles::MenuText(int i) const {
    QString shown = files_.value(i);
    if (shown.size() > 30) {
        const QString name = QFileInfo(shown).fileName();
        // A name of 26 or more characters is shown whole, even beyond 30; otherwise 3 dots and the
        // last 27 characters make 30.
        shown = name.size() >= 26 ? name : QStringLiteral("...") + shown.right(27);
    }
    // Doubled after the cut, so that no pair is split; a single ampersand would mark a shortcut
    // key.
    shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(i + 1).arg(shown);
}

void RecentFiles::Write() {
    settings_.beginGroup(section_);
    for (int i = 1; i <= kSize; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= files_.size()) {
            settings_.setValue(key, files_.at(i - 1));
        } else {
            // Unused slots are cleared, or a removed path would return at the next load.
            settings_.remove(key);
        }
    }
    settings_.endGroup();
    settings_.sync();
}

}  // namespace Shell
