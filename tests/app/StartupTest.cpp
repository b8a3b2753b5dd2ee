/*
 * Starts the program inside the test process and checks what a user would meet: the edition
 * chosen, the questions asked, the file or recovery copy opened, the update check and the small
 * start-up dialogs. A typical test prepares files and scripted answers, makes a program with
 * MakeApp, calls InitInstance and then reads the frame, the document, the settings and the record
 * kept by the prompts. Programs made within one test share the recovery folder, the prompts and
 * the update counter, so the order of the starts is part of what is tested. Where the update check
 * matters, a local server counts the connections.
 */
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <memory>

#include "GuiFixture.h"
#include "ScriptedPrompts.h"
#include "app/AboutDialog.h"
#include "app/Application.h"
#include "app/QtPrompts.h"
#include "app/SelectModeDialog.h"
#include "app/Startup.h"
#include "dialogs/RegionalSettingsDialog.h"
#include "dialogs/UpdateDialog.h"
#include "document/PresentationEdits.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "view/SheetView.h"

using Answer = Shell::Prompts::Answer;
namespace Cmd = Shell::Cmd;

// Qt Test runs the private slots as tests, except init and cleanup, which it calls around each
// test and each data row, and the _data slot, which fills the table of the test it is named after.
class StartupTest : public QObject {
    Q_OBJECT

  private:
    // Made in init and released in cleanup. MakeApp and LeaveCopy dereference it, so neither may
    // be called outside a running test.
    std::unique_ptr<test::PrivateFolders> folders_;
    // Shared by the programs of a test: answers are set before the step that asks, and what was
    // told or asked is read afterwards. The records add up over several starts, which is why some
    // checks look at the last message.
    test::ScriptedPrompts prompts_;
    test::FixedClock clock_;

    // A later program made by the same test finds the recovery copies an earlier one left, as both
    // get the same folder. The options hold a pointer to the clock, which as a member outlives the
    // programs.
    std::unique_ptr<App::Application> MakeApp() {
        App::StartOptions options;
        options.recoveryFolder = folders_->recovery();
        options.clock = &clock_;
        return std::make_unique<App::Application>(prompts_, options);
    }
    // Leaves a recovery copy behind as a crashed program would: a document changed and never
    // closed (destroying a document does not delete its copy; closing does).
    void LeaveCopy(Database::Edition edition, const QString& dataFile, int zoom) {
        // The document is local and goes out of scope without being closed, which is what leaves
        // its copy on disk. A failed check in here returns from this helper only; the calling test
        // goes on.
        Doc::Document doc(edition, folders_->recovery().toStdString(), &clock_);
        if (dataFile.isEmpty()) {
            QCOMPARE(doc.NewDocument(0), 0);
        } else {
            // Open returns a value when it fails, so an empty result means success.
            QVERIFY(!doc.Open(dataFile.toStdString()).has_value());
        }
        // The zoom is the mark of the copy: a restored document shows this value, the saved file
        // its own.
        doc.Apply(Doc::SetZoom(zoom));
    }
    // The fallback -99 is no value the counter takes, so a counter that was never written can be
    // told from one that stands at 0.
    int UpdateCount() {
        return QSettings(QStringLiteral("Quorvel Limited"), QStringLiteral("Quorvel Advanced"))
            .value(QStringLiteral("Settings/UpdateCount"), -99)
            .toInt();
    }

  private slots:
    void init() {
        folders_ = std::make_unique<test::PrivateFolders>();
        // Fresh prompts, so that neither unused answers nor recorded messages reach the next test.
        prompts_ = test::ScriptedPrompts();
        Dialog::SetSelfUpdate(true);  // the program updates itself unless a test says otherwise
    }
    void cleanup() {
        folders_.reset();
        // The setting is not tied to a program object, so it is put back here too; cleanup also
        // runs when a failed check leaves a test early.
        Dialog::SetSelfUpdate(true);
    }

    // --help and --version answer before anything starts; other arguments start the program.
    void informationArguments() {
        const auto version = App::InformationText({QStringLiteral("--version")});
        QVERIFY(version.has_value());
        QCOMPARE(*version, QStringLiteral("quorvel " QUORVEL_PROJECT_VERSION "\n"));
        for (const QString& asked : {QStringLiteral("--help"), QStringLiteral("-h")}) {
            // The option stands after a file name, so it must be found at a later position as
            // well.
            const auto help = App::InformationText({QStringLiteral("Shop.cfa"), asked});
            QVERIFY(help.has_value());
            QVERIFY(help->startsWith(QStringLiteral("Usage: quorvel [OPTION]... [FILE]\n")));
            for (const char* named :
                 {"--edition=adv", "--edition=std", "--edition=bas", "/\"Adv\"", "/\"Std\"",
                  "/\"Bas\"", "FILE", ".cfa", ".cfs", ".cfb", "--version"})
                QVERIFY2(help->contains(QString::fromLatin1(named)), named);
        }
        // No result means that the program should start: with no arguments, and with an edition, a
        // file and a switch that asks for no information.
        QVERIFY(!App::InformationText({}).has_value());
        QVERIFY(!App::InformationText({QStringLiteral("--edition=adv"), QStringLiteral("x.cfa"),
                                       QStringLiteral("/p")})
                     .has_value());
    }

    // A program whose updates come with the system's packages: a first start with an update
    // server named asks nothing (a server that records connections stays silent) and leaves the
    // counter alone; the Help menu has no Check For Updates and nothing handles it; the About box
    // says how updates come. The same start of a program that updates itself does ask.
    void packagedProgramHasNoUpdateCheck() {
        QTcpServer server;
        int asked = 0;
        // Port 0 lets the system pick a free port, which is read back below for the server's
        // address.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, &server, [&server, &asked] {
            // One signal may stand for several waiting connections, so the queue is emptied.
            // Aborting at once makes the request fail quickly instead of waiting for a reply.
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++asked;
                socket->abort();
                socket->deleteLater();
            }
        });
        QSettings(QStringLiteral("Quorvel Limited"), QStringLiteral("Quorvel Advanced"))
            .setValue(QStringLiteral("Update/BaseUrl"),
                      QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
        Dialog::SetSelfUpdate(false);
        auto app = MakeApp();
        QVERIFY(app->InitInstance({QStringLiteral("--edition=adv")}));
        Shell::MainWindow* frame = app->Frame();
        QVERIFY(frame->isVisible());
        // That nothing connects can only be shown by waiting: the event loop runs for this time,
        // so a late connection would still be counted below.
        QTest::qWait(300);
        QCOMPARE(asked, 0);
        QCOMPARE(UpdateCount(), -99);
        QVERIFY(frame->Command(Cmd::CheckForUpdates) == nullptr);
        QVERIFY(!frame->Commands().IsHandled(Cmd::CheckForUpdates));
        QVERIFY(frame->Commands().Unrouted().isEmpty());
        QStringList help;
        for (QAction* menu : frame->menuBar()->actions()) {
            // Menu texts carry "&" before their shortcut letter, so it is taken out before
            // comparing.
            if (menu->text().remove(QLatin1Char('&')) != QStringLiteral("Help")) continue;
            for (QAction* entry : menu->menu()->actions())
                if (!entry->isSeparator()) help.append(entry->text().remove(QLatin1Char('&')));
        }
        QVERIFY(help.contains(QStringLiteral("Help Topics")));
        QVERIFY(help.contains(QStringLiteral("About Quorvel Advanced...")));
        QVERIFY2(!help.contains(QStringLiteral("Check For Updates")),
                 qPrintable(help.join(QLatin1Char(','))));
        // Running the command by its id does nothing either.
        frame->Run(Cmd::CheckForUpdates);
        QTest::qWait(100);
        QCOMPARE(asked, 0);

        QCOMPARE(App::AboutDialog::UpdateNote(),
                 QStringLiteral("Updates are installed with your system's packages."));
        App::AboutDialog about(Database::Edition::Advanced);
        about.show();
        QVERIFY(QTest::qWaitForWindowExposed(&about));
        // Saving a picture does not create its folder, so the folder is made first.
        QDir().mkpath(QStringLiteral(QUORVEL_ARTEFACTS));
        QVERIFY(about.grab().save(QStringLiteral(QUORVEL_ARTEFACTS "/about-packaged.png")));
        about.accept();
        app.reset();

        // The control: the program that updates itself asks at the same first start.
        Dialog::SetSelfUpdate(true);
        QVERIFY(App::AboutDialog::UpdateNote().isEmpty());
        auto updating = MakeApp();
        // The packaged start left the counter absent, so this one advances it to 0, the value at
        // which the check runs. Without this control a silent server would prove little, since the
        // address itself might be wrong.
        QVERIFY(updating->InitInstance({QStringLiteral("--edition=adv")}));
        QVERIFY(asked >= 1);
        QCOMPARE(UpdateCount(), 0);
        QVERIFY(updating->Frame()->Command(Cmd::CheckForUpdates) != nullptr);
    }

    // The edition column holds the enumeration's number: 0 Basic, 1 Standard, 2 Advanced, and -1
    // for no edition named.
    void commandLine_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("edition");
        QTest::addColumn<QString>("file");
        // The quotes are part of the argument's text. They matter: the row with /Std and no quotes
        // expects no edition.
        const QString adv = QStringLiteral("\"Adv\"");
        QTest::newRow("nothing") << QStringList{} << -1 << QString();
        QTest::newRow("switch /\"Adv\"")
            << QStringList{QStringLiteral("/") + adv} << 2 << QString();
        QTest::newRow("switch -\"Bas\"")
            << QStringList{QStringLiteral("-\"Bas\"")} << 0 << QString();
        QTest::newRow("file then token")
            << QStringList{QStringLiteral("Shop.cfa"), adv} << 2 << QStringLiteral("Shop.cfa");
        // The Advanced token comes first in the arguments, yet 1 is expected: the order in which
        // the editions are looked for decides, not their order on the command line.
        QTest::newRow("Std before Adv wins")
            << QStringList{adv, QStringLiteral("/\"Std\"")} << 1 << QString();
        QTest::newRow("Std without quotes")
            << QStringList{QStringLiteral("/Std")} << -1 << QString();
        QTest::newRow("token alone is the edition") << QStringList{adv} << 2 << QString();
        // The path begins with "/" as the switches do and contains a space, and must still be
        // taken whole as the file.
        QTest::newRow("conventional option")
            << QStringList{QStringLiteral("--edition=std"), QStringLiteral("/home/ann/a b.cfs")}
            << 1 << QStringLiteral("/home/ann/a b.cfs");
        // The quotes around the file name are removed, and the value of the edition option is read
        // without regard to case.
        QTest::newRow("quoted file")
            << QStringList{QStringLiteral("\"Shop.cfb\""), QStringLiteral("--edition=BAS")} << 0
            << QStringLiteral("Shop.cfb");
        QTest::newRow("first file only")
            << QStringList{QStringLiteral("a.cfa"), QStringLiteral("b.cfa")} << -1
            << QStringLiteral("a.cfa");
        // The unknown switches stand before the file, so neither may be mistaken for it.
        QTest::newRow("unknown switches ignored")
            << QStringList{QStringLiteral("/dde"), QStringLiteral("-p"), QStringLiteral("x.cfa")}
            << -1 << QStringLiteral("x.cfa");
    }
    void commandLine() {
        QFETCH(QStringList, arguments);
        QFETCH(int, edition);
        QFETCH(QString, file);
        const App::CommandLine line = App::ParseCommandLine(arguments);
        QCOMPARE(line.edition ? static_cast<int>(*line.edition) : -1, edition);
        QCOMPARE(line.file, file);
    }

    // Absent: 0 (the check runs at the first start); then 1..7, 0 again; above 7 like 7.
    void updateCounterSequence() {
        QSettings settings(QStringLiteral("Quorvel Limited"), QStringLiteral("Quorvel Advanced"));
        QList<int> seen;
        // Ten steps cover a full round of eight, 0 to 7, and the first two values of the next one.
        for (int i = 0; i < 10; ++i)
            seen.append(App::AdvanceUpdateCount(settings));
        QCOMPARE(seen, (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 0, 1}));
        settings.setValue(QStringLiteral("Settings/UpdateCount"), 6);
        QCOMPARE(App::AdvanceUpdateCount(settings), 7);
        // A stored 12 is beyond the round; it starts again at 0 instead of counting on to 13.
        settings.setValue(QStringLiteral("Settings/UpdateCount"), 12);
        QCOMPARE(App::AdvanceUpdateCount(settings), 0);
        // The new count is stored as well as returned, since the next start goes on from the
        // stored one.
        QCOMPARE(settings.value(QStringLiteral("Settings/UpdateCount")).toInt(), 0);
    }

    // A newcomer's start: the Advanced edition from the command line, the Regional Settings
    // question, a new forecast, the window shown, the splash gone, the counter advanced.
    void startWithTheAdvancedChoice() {
        // The scripted answer to the Regional Settings question; it is found again in the settings
        // below.
        prompts_.region = 1;
        // An update server that hangs up at once: the first start asks it and goes on.
        QTcpServer server;
        int asked = 0;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, &server, [&server, &asked] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                ++asked;
                socket->abort();
                socket->deleteLater();
            }
        });
        QSettings(QStringLiteral("Quorvel Limited"), QStringLiteral("Quorvel Advanced"))
            .setValue(QStringLiteral("Update/BaseUrl"),
                      QStringLiteral("http://127.0.0.1:%1/").arg(server.serverPort()));
        auto app = MakeApp();
        QVERIFY(app->InitInstance({QStringLiteral("/\"Adv\"")}));
        QCOMPARE(app->GetEdition(), Database::Edition::Advanced);
        QVERIFY(!app->SplashShown());
        Shell::MainWindow* frame = app->Frame();
        QVERIFY(frame->isVisible());
        // "[*]" is Qt's placeholder for the mark of a modified document; windowTitle returns it as
        // it was set, not as the screen shows it.
        QCOMPARE(frame->windowTitle(), QStringLiteral("Untitled[*] - Quorvel Advanced"));
        QCOMPARE(prompts_.regionAsked, 1);
        QVERIFY(!prompts_.splashSeenAtQuestion);  // the question is not hidden by the picture
        QCOMPARE(frame->Document().Root().GetCompany(0, 0, 0).GetYear(0).startMonth, 6);
        QCOMPARE(app->Settings().value(QStringLiteral("client/Region")).toInt(), 1);
        QCOMPARE(UpdateCount(), 0);
        const int firstStart = asked;  // Qt tries once more when the server hangs up
        QVERIFY(firstStart >= 1);
        QVERIFY(App::InstanceLock::AnyInstanceRunning());
        // A second instance starts normally.
        auto second = MakeApp();
        // The first program is still running here. Both use one counter, so this start moves it
        // from 0 to 1, and at 1 the server is not asked.
        QVERIFY(second->InitInstance({QStringLiteral("--edition=bas")}));
        QCOMPARE(second->Frame()->windowTitle(), QStringLiteral("Untitled[*] - Quorvel Basic"));
        QCOMPARE(UpdateCount(), 1);
        QCOMPARE(asked, firstStart);  // only every eighth start asks
        // The lock exists while any instance runs.
        app.reset();
        QVERIFY(App::InstanceLock::AnyInstanceRunning());
        second.reset();
        QVERIFY(!App::InstanceLock::AnyInstanceRunning());
    }

    void selectModeDialog() {
        prompts_.selectMode = Database::Edition::Standard;
        auto app = MakeApp();
        // No argument names an edition, so the choice comes from the scripted Select Mode answer.
        QVERIFY(app->InitInstance({}));
        QCOMPARE(app->GetEdition(), Database::Edition::Standard);
        QCOMPARE(app->Frame()->Edition().title, QStringLiteral("Quorvel Standard"));

        // Escape ends the start-up, after the counter has advanced.
        prompts_.selectMode = std::nullopt;
        auto escaped = MakeApp();
        // "/Std" without its quotes names no edition, so the question is asked here too, and the
        // empty answer stands for Escape. Leaving this way is no error: the exit code is 0, while
        // a file that fails to open gives 1.
        QVERIFY(!escaped->InitInstance({QStringLiteral("/Std")}));
        QCOMPARE(escaped->ExitCode(), 0);
        QVERIFY(escaped->Frame() == nullptr);
        // The first start of this test set the counter to 0 and the escaped one to 1, so it is
        // advanced even though no window was made.
        QCOMPARE(UpdateCount(), 1);
    }

    void startWithAFile() {
        const QString shop = folders_->data() + QStringLiteral("Shop.cfa");
        // Two companies are saved, and the count is read back from the opened document to show
        // that the file's contents arrived and not just its path.
        QVERIFY(test::SaveForecast(shop, 2));
        auto app = MakeApp();
        QVERIFY(app->InitInstance({shop, QStringLiteral("\"Adv\"")}));
        QCOMPARE(QString::fromStdString(app->Frame()->Document().PathName()), shop);
        QCOMPARE(app->Frame()->Document().Root().GetCompanyCount(), 2);
        // The region is asked for a new forecast; opening a file leaves the question out.
        QCOMPARE(prompts_.regionAsked, 0);

        // A file that cannot be opened ends the start-up after its messages.
        QFile junk(folders_->data() + QStringLiteral("junk.cfa"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("junk");
        // Closing writes the buffered text to disk, so that the program reads the junk and not an
        // empty file.
        junk.close();
        auto failed = MakeApp();
        QVERIFY(!failed->InitInstance({junk.fileName(), QStringLiteral("/\"Adv\"")}));
        QCOMPARE(failed->ExitCode(), 1);
        QCOMPARE(prompts_.told.last().text, QStringLiteral("Unexpected file format."));
    }

    // A copy left by a crash is reopened and restored with its message; the user's file is
    // not touched.
    void recoveryCopyOfANamedFileIsRestored() {
        const QString shop = folders_->data() + QStringLiteral("Shop.cfa");
        QVERIFY(test::SaveForecast(shop));
        LeaveCopy(Database::Edition::Advanced, shop, 140);
        // The copy may reach the disk a moment after the change, so the check is repeated until
        // the file appears or the time runs out.
        QTRY_COMPARE(folders_->RecoveryFiles(), QStringList{QStringLiteral("Shop.cfa-ar")});

        auto app = MakeApp();
        QVERIFY(app->InitInstance({shop, QStringLiteral("\"Adv\"")}));
        auto& doc = app->Frame()->Document();
        QCOMPARE(doc.Fields().zoom, 140);
        // The restored state differs from the file on disk, so the document must count as
        // modified; otherwise closing would drop the recovered changes without asking.
        QVERIFY(doc.IsModified());
        QCOMPARE(QString::fromStdString(doc.PathName()), shop);
        // The zoom box must follow the restored document too, not just the document's own field.
        QCOMPARE(app->Frame()->Box(Shell::SelectionBox::Zoom)->currentText(),
                 QStringLiteral("140%"));
        QCOMPARE(prompts_.told.size(), 1);
        QVERIFY(!prompts_.splashSeenAtQuestion);
        QCOMPARE(prompts_.told[0].caption, QStringLiteral("Quorvel"));
        QVERIFY(!prompts_.told[0].owned);
        QCOMPARE(prompts_.told[0].text,
                 QStringLiteral("An Auto-Recovery File:\nShop.cfa-ar\n\nFor data file:\n") + shop +
                     QStringLiteral("\n\nHas been found and restored.\n\nTo keep the recovered "
                                    "file:\n\n1) Select File>Save to overwrite the last saved "
                                    "version of the data file\nor\n2) Select File>Save As... to "
                                    "save to a new location"));
        // The recovered changes are still unsaved, so a copy must be there in case this program
        // crashes as well.
        QTRY_COMPARE(folders_->RecoveryFiles(), QStringList{QStringLiteral("Shop.cfa-ar")});

        // Closing without saving leaves nothing behind and the file as it was.
        prompts_.answers = {Answer::No};
        QVERIFY(app->Frame()->close());
        QVERIFY(folders_->RecoveryFiles().isEmpty());
        // A separate document reads the file with a recovery folder that does not exist, so no
        // copy can stand in for it. Zoom 100 and not 140 shows that the user's file was left
        // alone.
        Doc::Document check(Database::Edition::Advanced, "/nonexistent/", &clock_);
        QVERIFY(!check.Open(shop.toStdString()).has_value());
        QCOMPARE(check.Fields().zoom, 100);
    }

    // Without a file each edition reopens only the copies of its own extension.
    void recoveryCopiesPerEdition() {
        const QString stdFile = folders_->data() + QStringLiteral("B.cfs");
        QVERIFY(test::SaveForecast(stdFile, 1, 1, 1, Database::Edition::Standard));
        // Different zooms, 60 and 130, tell which of the two copies a program has restored.
        LeaveCopy(Database::Edition::Standard, stdFile, 60);
        // With no data file the copy belongs to a document that was never saved and takes the name
        // Untitled.
        LeaveCopy(Database::Edition::Advanced, QString(), 130);
        QTRY_COMPARE(folders_->RecoveryFiles(),
                     (QStringList{QStringLiteral("B.cfs-ar"), QStringLiteral("Untitled.cfa-ar")}));

        auto adv = MakeApp();
        QVERIFY(adv->InitInstance({QStringLiteral("/\"Adv\"")}));
        QCOMPARE(adv->Frame()->Document().Fields().zoom, 130);
        // The restored document still has no path: "Untitled.cfa" in the message is a name to
        // show, not a file to save over.
        QVERIFY(adv->Frame()->Document().PathName().empty());
        QVERIFY(prompts_.told.last().text.contains(QStringLiteral("For data file:\nUntitled.cfa")));
        // The restored copy takes the place of a new forecast, so the region is not asked.
        QCOMPARE(prompts_.regionAsked, 0);

        // The Advanced start must have left the Standard copy where it was, or there would be
        // nothing to restore here.
        auto standard = MakeApp();
        QVERIFY(standard->InitInstance({QStringLiteral("/\"Std\"")}));
        QCOMPARE(standard->Frame()->Document().Fields().zoom, 60);
        QCOMPARE(QString::fromStdString(standard->Frame()->Document().PathName()), stdFile);
    }

    void aDamagedCopyIsSkipped() {
        // The recovery folder may not exist yet, and opening a file for writing does not create
        // it.
        QVERIFY(QDir().mkpath(folders_->recovery()));
        // The name has the extension of an Advanced copy, so it is the contents that make the
        // start pass it over.
        QFile bad(folders_->recovery() + QStringLiteral("Bad.cfa-ar"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("garbage");
        bad.close();
        auto app = MakeApp();
        QVERIFY(app->InitInstance({QStringLiteral("/\"Adv\"")}));
        QCOMPARE(prompts_.regionAsked, 1);  // a new document instead
        QVERIFY(prompts_.told.isEmpty());
    }

    // Enter chooses Advanced (the default button); Escape rejects; About closes on any key.
    void selectModeAndAboutKeys() {
        App::SelectModeDialog enter;
        enter.show();
        QVERIFY(QTest::qWaitForWindowExposed(&enter));
        QTest::keyClick(&enter, Qt::Key_Return);
        QCOMPARE(enter.result(), int(QDialog::Accepted));
        QCOMPARE(enter.Chosen(), Database::Edition::Advanced);

        App::SelectModeDialog basic;
        basic.show();
        // The button is found by its object name, so changing that name in the dialog breaks this
        // test.
        QTest::mouseClick(basic.findChild<QPushButton*>(QStringLiteral("Basic")), Qt::LeftButton);
        QCOMPARE(basic.result(), int(QDialog::Accepted));
        QCOMPARE(basic.Chosen(), Database::Edition::Basic);

        App::SelectModeDialog escape;
        escape.show();
        QVERIFY(QTest::qWaitForWindowExposed(&escape));
        QTest::keyClick(&escape, Qt::Key_Escape);
        QCOMPARE(escape.result(), int(QDialog::Rejected));
        QVERIFY(!escape.isVisible());

        App::AboutDialog about(Database::Edition::Standard);
        about.show();
        QTest::keyClick(&about, Qt::Key_Space);
        QCOMPARE(about.result(), int(QDialog::Accepted));
        QVERIFY(!about.isVisible());
    }

    // The questions whose Yes loses data show the warning icon; the others the question icon.
    // The box's text, caption, buttons and icon are read from the box on the screen.
    void warningQuestionsShowTheWarningIcon() {
        // The real prompts are used here in place of the scripted ones, so actual message boxes
        // open and have to be answered from within the test.
        App::QtPrompts prompts;
        struct Seen {
            QString caption, text;
            // Starts as no icon, so a box that was never read cannot pass for a warning or a
            // question.
            QMessageBox::Icon icon = QMessageBox::NoIcon;
            QMessageBox::StandardButtons buttons;
        };
        const auto answer = [](Seen& seen, QMessageBox::StandardButton button, const char* shot) {
            // Must be queued before the question is asked: the asking call blocks in the box's own
            // event loop, and the timer fires inside that loop. The record is captured by
            // reference and therefore has to outlive the call.
            QTimer::singleShot(0, [&seen, button, shot] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (box == nullptr) return;
                // Read before the click below, which closes the box.
                seen = {box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
                const QString folder = qEnvironmentVariable("QUORVEL_SHOTS", QDir::tempPath());
                box->grab().save(folder + QStringLiteral("/%1.png").arg(QLatin1String(shot)));
                box->button(button)->click();
            });
        };
        Seen warning;
        answer(warning, QMessageBox::No, "question-warning");
        QCOMPARE(prompts.AskWarning(nullptr, QStringLiteral("Warning"),
                                    QStringLiteral("Are you sure you want to delete this item?")),
                 Answer::No);
        QCOMPARE(warning.caption, QStringLiteral("Warning"));
        QCOMPARE(warning.text, QStringLiteral("Are you sure you want to delete this item?"));
        QCOMPARE(warning.icon, QMessageBox::Warning);
        QCOMPARE(warning.buttons, QMessageBox::Yes | QMessageBox::No);
        // The same question answered with Yes shows that the button pressed decides the result,
        // and not a fixed answer.
        Seen yes;
        answer(yes, QMessageBox::Yes, "question-warning-yes");
        QCOMPARE(prompts.AskWarning(nullptr, QStringLiteral("Warning"), QStringLiteral("Lose?")),
                 Answer::Yes);
        QCOMPARE(yes.icon, QMessageBox::Warning);
        Seen question;
        answer(question, QMessageBox::Yes, "question-plain");
        QCOMPARE(
            prompts.Ask(nullptr, QStringLiteral("Confirmation"), QStringLiteral("Sure?"), false),
            Answer::Yes);
        QCOMPARE(question.icon, QMessageBox::Question);
    }

    void regionalSettingsDialog() {
        Dialog::RegionalSettingsDialog dialog(6);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Regional Settings"));
        QCOMPARE(dialog.Region(), 6);
        auto* quebec = dialog.findChild<QWidget*>(QStringLiteral("region8"));
        QVERIFY(quebec != nullptr);
        QTest::mouseClick(quebec, Qt::LeftButton);
        // The choice counts as soon as the button is clicked; OK has not been pressed yet.
        QCOMPARE(dialog.Region(), 8);
        QCOMPARE(dialog.findChildren<QPushButton*>().size(), 1);  // only OK
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Escape is tried after a choice was made: the dialog still reports a rejection.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
};

// Supplies the main function with its application object. The class is declared in a source file
// and has Q_OBJECT, so its generated code must be included after it.
QTEST_MAIN(StartupTest)
#include "StartupTest.moc"
