#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>

namespace Shell {

// The recent-file list of an edition: up to four paths, most recent first, kept in the
// edition's section as "File1" to "File4".
class RecentFiles final {
  public:
    static constexpr int kSize = 4;

    RecentFiles(QSettings& settings, QString section);
    QStringList Files() const { return files_; }
    // Puts the path first (once) and writes the list.
    void Add(const QString& path);
    void Remove(const QString& path);
    // The menu text of entry i (from 0): "&1 name", long paths shortened to 30 characters.
    QString MenuText(int i) const;

  private:
    void Write();

    QSettings& settings_;
    QString section_;
    QStringList files_;
};

}  // namespace Shell
