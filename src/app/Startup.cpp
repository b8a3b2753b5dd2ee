/*
 * Does the start-up work that needs no window: reads the command line, counts starts for the
 * update check, finds the recovery folder and keeps the lock that shows a running instance. The
 * functions share no variables; what outlasts a start lies in the settings and on disk. The
 * instance lock belongs to an open descriptor, so a lock file left behind means nothing by itself.
 * AnyInstanceRunning() has to be asked before the process creates its own InstanceLock, because it
 * would find that one too.
 */
#include "app/Startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "shell/Edition.h"

namespace App {

namespace {

// The editions in the order the command line is searched for them.
constexpr Database::Edition kEditions[] = {Database::Edition::Basic, Database::Edition::Standard,
                                           Database::Edition::Advanced};

}  // namespace

// The quoted tokens are searched for in the whole joined line first, so they win over --edition=,
// and Basic wins when several appear. The loop over the arguments then picks the file. Example:
// forecast.cfa "Adv" gives the Advanced edition and the file forecast.cfa.
CommandLine ParseCommandLine(const QStringList& arguments) {
    CommandLine result;
    const QString line = arguments.join(QLatin1Char(' '));
    const QString tokens[] = {QStringLiteral("\"Bas\""), QStringLiteral("\"Std\""),
                              QStringLiteral("\"Adv\"")};
    for (int i = 0; i < 3 && !result.edition; ++i) {
        if (line.contains(tokens[i])) result.edition = kEditions[i];
    }
    bool fileTaken = false;
    for (const QString& argument : arguments) {
        if (argument.startsWith(QStringLiteral("--edition="))) {
            // "--edition=" has 10 characters. The rest is compared without regard to case, and an
            // unknown value leaves the edition unset.
            const QString value = argument.mid(10).toLower();
            const QString names[] = {QStringLiteral("bas"), QStringLiteral("std"),
                                     QStringLiteral("adv")};
            for (int i = 0; i < 3; ++i) {
                if (value == names[i] && !result.edition) result.edition = kEditions[i];
            }
            continue;
        }
        // "/p", "/dde", /"Adv": switches. Paths begin with "/" too here: a switch has no further
        // "/" and names no file.
        if (argument.startsWith(QLatin1Char('/')) && argument.indexOf(QLatin1Char('/'), 1) < 0 &&
            !QFileInfo::exists(argument))
            continue;
        if (argument.startsWith(QLatin1Char('-'))) continue;
        if (argument == tokens[0] || argument == tokens[1] || argument == tokens[2]) continue;
        // Later names are dropped, but the loop runs on because --edition= may still follow the
        // file.
        if (fileTaken) continue;
        QString file = argument;
        // The size test keeps a lone quote from counting as both the opening and the closing one.
        if (file.size() >= 2 && file.startsWith(QLatin1Char('"')) &&
            file.endsWith(QLatin1Char('"')))
            file = file.mid(1, file.size() - 2);
        result.file = file;
        fileTaken = true;
    }
    return result;
}

// The first argument that matches decides, so "--version --help" prints the version.
std::optional<QString> InformationText(const QStringList& arguments) {
    for (const QString& argument : arguments) {
        if (argument == QStringLiteral("--version"))
            return QStringLiteral("quorvel ") + Shell::VersionText() + QLatin1Char('\n');
        if (argument == QStringLiteral("--help") || argument == QStringLiteral("-h")) {
            return QStringLiteral(
                "Usage: quorvel [OPTION]... [FILE]\n"
                "Cash-flow forecasting for small businesses and their accountants: the desktop\n"
                "program. Opens FILE, a forecast, or starts with a new one.\n"
                "\n"
                "Without an edition the program asks which one to run. Each edition opens and\n"
                "saves its own files: Basic .cfb, Standard .cfs, Advanced .cfa (the Advanced\n"
                "edition also opens .cfs, .cff and .cfb files).\n"
                "\n"
                "Editions:\n"
                "  --edition=adv      the Advanced edition: several companies, scenarios and\n"
                "                     views, Actual and Expected figures, graphs and notes\n"
                "  --edition=std      the Standard edition: several companies and scenarios,\n"
                "                     the expected figure of every month\n"
                "  --edition=bas      the Basic edition: one company and one scenario\n"
                "  /\"Adv\", /\"Std\", /\"Bas\"\n"
                "                     the same, as the edition tokens with their double quotes\n"
                "                     (also written after FILE, without the slash)\n"
                "\n"
                "Options:\n"
                "  -h, --help         print this help and exit\n"
                "  --version          print the version and exit\n"
                "\n"
                "Preferences live in ~/.config/Quorvel Limited/Quorvel Advanced.conf, recovery\n"
                "copies of unsaved changes in ~/.local/share/Quorvel-Adv/. The command-line tool\n"
                "quorvel-cli works on the same files without a window.\n");
        }
    }
    return std::nullopt;
}

int AdvanceUpdateCount(QSettings& settings) {
    // The count runs 0 to 7 and back to 0, so the check is due on one start in eight. A missing
    // value reads as 7, and values outside 0 to 6 become -1, so these give 0; a stored 3 gives 4.
    int count = settings.value(QStringLiteral("Settings/UpdateCount"), 7).toInt();
    if (count >= 7 || count < 0) count = -1;
    ++count;
    settings.setValue(QStringLiteral("Settings/UpdateCount"), count);
    // Written out at once, so that a start that ends early still counts.
    settings.sync();
    return count;
}

bool MakePrivateFolder(const QString& folder) {
    QFileInfo info(folder);
    if (info.isDir()) return info.isWritable();
    // mkpath also creates missing parent folders; the mode 0700 is set on the last folder alone. A
    // folder that already exists keeps its mode.
    if (!QDir().mkpath(folder)) return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    return true;
}

QString RecoveryFolder() {
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!base.isEmpty()) {
        const QString folder = base + QStringLiteral("/Quorvel-Adv/");
        if (MakePrivateFolder(folder)) return folder;
    }
    // No data folder: a folder of this user's own under the temporary folder.
    const QString folder = QDir::tempPath() + QStringLiteral("/Quorvel-Adv-%1/").arg(::getuid());
    MakePrivateFolder(folder);
    struct stat st {};
    // The temporary folder is shared between users, and MakePrivateFolder accepts an existing
    // writable folder whoever owns it, so the owner is compared here. Callers must expect an empty
    // path.
    if (::stat(QFile::encodeName(folder).constData(), &st) == 0 && st.st_uid != ::getuid())
        return QString();  // someone else's folder: no recovery copies rather than a shared place
    return folder;
}

QString InstanceLock::Path() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty()) dir = QDir::tempPath();
    return dir + QStringLiteral("/PreventSecondInstanceMutex-%1.lock").arg(::getuid());
}

InstanceLock::InstanceLock() {
    fd_ = ::open(QFile::encodeName(Path()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Shared locks do not exclude each other, so several instances can hold the file together.
    // LOCK_NB lets the start go on instead of waiting when the lock is refused; fd_ = -1 then
    // records that none is held.
    if (fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

InstanceLock::~InstanceLock() {
    // Closing the descriptor releases the lock. The kernel does the same when the process dies, so
    // a crash leaves no stale lock.
    if (fd_ >= 0) ::close(fd_);
}

bool InstanceLock::AnyInstanceRunning() {
    // Opened without O_CREAT: a missing file means that no instance holds a lock.
    const int fd = ::open(QFile::encodeName(Path()).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // An exclusive lock is refused while anyone holds a shared one, which is the whole test. If it
    // is granted, closing the descriptor gives it back at once.
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return !free;
}

}  // namespace App
