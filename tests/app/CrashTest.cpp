// A program killed with SIGKILL loses nothing: the changes come back at the next start.
#include <signal.h>
#include <sys/stat.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "GuiFixture.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

// The programs run as child processes, so SIGKILL ends a real program while the test lives on to
// inspect the files it left.
class CrashTest : public QObject {
    Q_OBJECT

  private:
    // Shared by all the runs: a later program finds the recovery copy of an earlier one only
    // because both get the same directories.
    QTemporaryDir home_;
    QString Path(const QString& rest) const { return home_.path() + QLatin1Char('/') + rest; }
    // Ends in a slash, so callers append the bare file name.
    QString Recovery() const { return Path(QStringLiteral("data/Quorvel-Adv/")); }

    // Points the home and XDG directories into home_, which keeps the user's own settings and
    // recovery copies out of the test. The offscreen platform lets the windows open without a
    // display.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Path(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), Path(QStringLiteral("runtime")));
        return env;
    }
    void Start(QProcess& process, const QString& program, const QStringList& arguments) {
        process.setProcessEnvironment(Environment());
        // Keeps stderr out of the lines matched on stdout and leaves it readable for the failure
        // messages.
        process.setProcessChannelMode(QProcess::SeparateChannels);
        process.start(program, arguments);
        QVERIFY2(process.waitForStarted(10000), qPrintable(process.errorString()));
    }
    // Reads stdout lines until one starts with prefix; the line, or empty after the timeout.
    static QString WaitForLine(QProcess& process, const QString& prefix, QString& all) {
        QDeadlineTimer deadline(60000);
        while (!deadline.hasExpired()) {
            // Takes complete lines only, so a half-written line is never compared with the prefix.
            while (process.canReadLine()) {
                const QString line = QString::fromUtf8(process.readLine()).trimmed();
                all += line + QLatin1Char('\n');
                if (line.startsWith(prefix)) return line;
            }
            // Tested after the buffered lines are drained, so what a program printed just before
            // it ended is still seen.
            if (process.state() == QProcess::NotRunning) break;
            // Short waits bring the loop back to the deadline and the process state even when
            // nothing is printed.
            process.waitForReadyRead(200);
        }
        return {};
    }
    // SIGKILL cannot be caught, so the program gets no chance to save or tidy up. CrashExit
    // confirms that the signal ended it and not an ordinary exit.
    static void Kill(QProcess& process) {
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitStatus(), QProcess::CrashExit);
    }
    // Tells whether a path still names the same file: a new file put in its place has another
    // inode. Gives 0 when the file cannot be examined.
    static ino_t Inode(const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
    }
    static Persistence::LoadResult Read(const QString& path) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        Persistence::ReadWholeFile(path.toStdString(), bytes, error);
        return Persistence::LoadDocument(bytes);
    }

  private slots:
    void killedProgramComesBackWithEveryChange() {
        QVERIFY(home_.isValid());
        for (const char* dir : {"config", "data", "runtime", "files"})
            QVERIFY(QDir().mkpath(Path(QString::fromLatin1(dir))));
        // The XDG runtime directory has to be accessible to its owner alone.
        QFile::setPermissions(Path(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString shop = Path(QStringLiteral("files/Shop.cfa"));
        // Two companies in the data file: the script removes one, so a count of 1 means the
        // changed document and 2 the untouched file.
        QVERIFY(test::SaveForecast(shop, 2));
        const QStringList arguments = {shop, QStringLiteral("--edition=adv")};

        // 1. Started, edited (zoom, font size, a company removed), killed.
        QProcess edited;
        Start(edited, QStringLiteral(QUORVEL_SCRIPTED),
              QStringList{QStringLiteral("--script=edit")} + arguments);
        QString output;
        // The script prints this line one turn of the event loop after its edits, when the
        // recovery copy is due to be written; killing earlier could lose them.
        const QString line = WaitForLine(edited, QStringLiteral("EDITED"), output);
        QVERIFY2(!line.isEmpty(),
                 qPrintable(output + QString::fromUtf8(edited.readAllStandardError())));
        QCOMPARE(line, QStringLiteral("EDITED companies=1 unsettled=0"));
        Kill(edited);
        QCOMPARE(QDir(Recovery()).entryList(QDir::Files),
                 QStringList{QStringLiteral("Shop.cfa-ar")});
        // Taken before the restart, as the mark by which a rewritten copy is recognised.
        const ino_t crashedCopy = Inode(Recovery() + QStringLiteral("Shop.cfa-ar"));

        // 2. The real program starts again: it restores the copy and writes a fresh one before it
        // shows its message; killed while the message is up, nothing is lost either.
        QProcess restarted;
        Start(restarted, QStringLiteral(QUORVEL_PROGRAM), arguments);
        QDeadlineTimer deadline(60000);
        // A missing file gives 0 and ends the wait as well; loading the copy further down shows
        // that a usable one is there.
        while (Inode(Recovery() + QStringLiteral("Shop.cfa-ar")) == crashedCopy &&
               !deadline.hasExpired())
            QTest::qWait(100);
        QVERIFY2(Inode(Recovery() + QStringLiteral("Shop.cfa-ar")) != crashedCopy,
                 qPrintable(QString::fromUtf8(restarted.readAllStandardError())));
        QTest::qWait(300);
        QVERIFY(restarted.state() == QProcess::Running);
        Kill(restarted);
        const auto copy = Read(Recovery() + QStringLiteral("Shop.cfa-ar"));
        QVERIFY(copy.Ok());
        // The fallback "?" turns a missing path into an ordinary mismatch. The copy must name the
        // data file it belongs to, not itself.
        QCOMPARE(QString::fromStdString(copy.document->recoveredPath.value_or("?")), shop);
        // The script chose 130% and size 12; the size is held in tenths, hence 120.
        QCOMPARE(copy.document->fields.zoom, 130);
        QCOMPARE(copy.document->fields.fontSize, 120);
        QCOMPARE(copy.document->root->GetCompanyCount(), 1);
        QCOMPARE(copy.document->root->GetCompany(0, 0, 0).GetName(), std::string("Company 1"));
        // The data file itself was never touched.
        const auto file = Read(shop);
        QVERIFY(file.Ok());
        QCOMPARE(file.document->root->GetCompanyCount(), 2);

        // 3. Started once more: the user is told, the document holds every change, and closing
        // without saving leaves nothing behind.
        QProcess closing;
        Start(closing, QStringLiteral(QUORVEL_SCRIPTED),
              QStringList{QStringLiteral("--script=close")} + arguments);
        // Still holds the first run's lines, which would defeat the startsWith check below.
        output.clear();
        const QString state = WaitForLine(closing, QStringLiteral("STATE"), output);
        QVERIFY2(!state.isEmpty(), qPrintable(output));
        // This run edits nothing, yet the document counts as modified because the restored changes
        // are not in the data file. The path is that of the data file, so a save would go there.
        QCOMPARE(state,
                 QStringLiteral("STATE zoom=130 size=120 companies=1 modified=1 path=") + shop);
        // The script prints its TOLD lines before STATE, so they are already in output; it writes
        // each line break of a message as "|".
        QVERIFY(output.startsWith(
            QStringLiteral("TOLD Quorvel: An Auto-Recovery File:|Shop.cfa-ar||For data file:|") +
            shop));
        QVERIFY(closing.waitForFinished(30000));
        QCOMPARE(closing.exitStatus(), QProcess::NormalExit);
        QCOMPARE(closing.exitCode(), 0);
        QVERIFY(
            QString::fromUtf8(closing.readAllStandardOutput()).contains(QStringLiteral("CLOSED")));
        // The killed runs each left a copy here; after an ordinary exit with the changes declined,
        // none may remain to be restored at the next start.
        QVERIFY(QDir(Recovery()).entryList(QDir::Files).isEmpty());
    }
};

// The test process opens no windows itself, so a core application is enough for QProcess and
// qWait.
QTEST_GUILESS_MAIN(CrashTest)
#include "CrashTest.moc"
