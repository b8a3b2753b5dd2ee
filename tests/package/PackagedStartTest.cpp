// The real programs at their first start, with an update server named in the settings that
// records every connection: the packaged program (QUORVEL_SELF_UPDATE off) asks nothing; the
// program of a plain build asks, so the recording server does hear a check when there is one.
#include <signal.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

class PackagedStartTest : public QObject {
    Q_OBJECT

  private:
    // Starts the program with a fresh home until its window exists (its instance lock is taken
    // after the start-up's update check), then ends it; the connections the server saw.
    static int ConnectionsAtFirstStart(const QString& program) {
        QTemporaryDir home;
        if (!home.isValid()) return -1;
        const QString path = home.path();
        for (const char* dir : {"config", "data", "runtime"})
            QDir().mkpath(path + QLatin1Char('/') + QString::fromLatin1(dir));
        QFile::setPermissions(path + QStringLiteral("/runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QTcpServer server;
        int asked = 0;
        if (!server.listen(QHostAddress::LocalHost, 0)) return -1;
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server, &asked] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++asked;
                socket->abort();
                socket->deleteLater();
            }
        });
        {
            QSettings settings(
                path + QStringLiteral("/config/Quorvel Limited/Quorvel Advanced.conf"),
                QSettings::IniFormat);
            settings.setValue(QStringLiteral("Update/BaseUrl"),
                              QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
            settings.setValue(QStringLiteral("client/Region"), 1);
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), path);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), path + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path + QStringLiteral("/runtime"));
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program, {QStringLiteral("--edition=adv")});
        if (!process.waitForStarted(10000)) return -1;
        const QString lock =
            path + QStringLiteral("/runtime/PreventSecondInstanceMutex-%1.lock").arg(::getuid());
        QDeadlineTimer deadline(60000);
        while (!QFile::exists(lock) && !deadline.hasExpired() &&
               process.state() == QProcess::Running)
            QTest::qWait(50);
        const bool started = QFile::exists(lock);
        QTest::qWait(500);  // whatever is on its way arrives
        ::kill(static_cast<pid_t>(process.processId()), SIGKILL);
        process.waitForFinished(10000);
        if (!started) {
            qWarning("%s did not start: %s", qPrintable(program),
                     process.readAllStandardError().constData());
            return -1;
        }
        return asked;
    }

  private slots:
    void packagedProgramAsksNoUpdateServer() {
        const QString packaged = qEnvironmentVariable("QUORVEL_PACKAGED_PROGRAM");
        QVERIFY2(QFile::exists(packaged), qPrintable(packaged));
        QCOMPARE(ConnectionsAtFirstStart(packaged), 0);
    }
    void programOfAPlainBuildAsks() {
        if (!QUORVEL_TREE_SELF_UPDATE) QSKIP("this build's program does not update itself");
        const QString updating = QStringLiteral(QUORVEL_PROGRAM);
        QVERIFY(ConnectionsAtFirstStart(updating) >= 1);
    }
};

QTEST_MAIN(PackagedStartTest)
#include "PackagedStartTest.moc"
