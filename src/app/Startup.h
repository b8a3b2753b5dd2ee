#pragma once

#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>

#include "model/Names.h"

namespace App {

// What the command line asks for.
struct CommandLine {
    std::optional<Database::Edition> edition;  // none: not given
    QString file;  // the first argument that is not a switch, outer double quotes removed
};

// Reads the arguments (without the program): the edition tokens "Bas", "Std" and "Adv" with
// their double quotes anywhere in the line, tested in that order, or --edition=bas|std|adv;
// arguments beginning with "/" or "-" are switches; an argument that is just an edition token is
// the edition, not a file.
CommandLine ParseCommandLine(const QStringList& arguments);

// What `quorvel --help` (or -h) and `quorvel --version` print, when an argument asks for it; none
// otherwise. Read before anything else starts, so that neither needs a display.
std::optional<QString> InformationText(const QStringList& arguments);

// Advances the start counter of the periodic update check ("Settings/UpdateCount", default 7,
// values 0 to 7) and returns the new value; the check runs when it is 0.
int AdvanceUpdateCount(QSettings& settings);

// The per-user recovery folder, ending with "/": the user's data folder followed by
// "Quorvel-Adv", created (private to the user) when missing. When no data folder is known, a
// private folder under the temporary folder is used.
QString RecoveryFolder();
// Creates the folder with owner-only permissions when missing; false when it cannot be used.
bool MakePrivateFolder(const QString& folder);

// A lock that exists while any instance of the program runs for this user: every instance
// holds a shared lock on one file in the user's runtime folder. A second instance is not refused.
class InstanceLock final {
  public:
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;
    bool Held() const { return fd_ >= 0; }
    static QString Path();
    // True while some instance holds the lock.
    static bool AnyInstanceRunning();

  private:
    int fd_ = -1;
};

}  // namespace App
