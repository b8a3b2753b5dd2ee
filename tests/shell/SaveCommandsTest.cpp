// File > Save through the main window: a figure still in the cell editor is saved with the
// figures that follow from it, and a write-protected file is not replaced: the user is told and
// offered Save As.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include "../display/SampleForecast.h"
#include "GuiFixture.h"
#include "KeyboardDriver.h"
#include "WindowFixture.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/CellEditor.h"
#include "view/InPlaceEditors.h"
#include "view/SheetView.h"
#include "widgets/NumberEdit.h"

using Answer = Shell::Prompts::Answer;
namespace Cmd = Shell::Cmd;
using Database::Edition;
using Database::EntityAddress;

class SaveCommandsTest : public QObject {
    Q_OBJECT

  private:
    test::WindowFixture fixture_;

    // The café forecast written to the data folder under name; its full path.
    QString WriteCafe(const QString& name, Edition edition) {
        const QString path = fixture_.Folders().data() + name;
        std::string error;
        Persistence::DocumentFields fields;
        fields.lastModified = 1'734'000'000;
        [&] {
            QVERIFY(Persistence::WriteFileAtomically(
                path.toStdString(), Persistence::SaveDocument(fields, *sample::Cafe(edition)),
                error));
        }();
        return path;
    }
    // A main window of the edition with the file open and painted.
    std::unique_ptr<Shell::MainWindow> Opened(Edition edition, const QString& path) {
        auto frame = fixture_.Window(edition);
        fixture_.prompts.openFile = path;
        frame->Command(Cmd::FileOpen)->trigger();
        frame->resize(1400, 900);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) qWarning("not exposed");
        Paint(*frame);
        return frame;
    }
    static void Paint(Shell::MainWindow& frame) {
        frame.SheetView().viewport()->repaint();
        QCoreApplication::processEvents();
    }
    static QByteArray Bytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Types the figure into the cell editor over the month cell of the first income row.
    static void Type(Shell::MainWindow& frame, int column, const char* figure) {
        View::CellTarget target{EntityAddress(0, 0, 0, 0, Item::Income, 0), 0, column};
        auto& editors = frame.SheetView().Editors();
        QVERIFY(editors.OpenCell(target, QRect(200, 200, 90, 20), frame.SheetView().font()));
        auto* editor = frame.SheetView().viewport()->findChild<View::CellEditor*>();
        QVERIFY(editor != nullptr);
        editor->Box()->selectAll();
        QTest::keyClicks(editor->Box(), QString::fromLatin1(figure));
    }

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    // Save with the figure still in the cell editor writes the same file as Save after the
    // figure was entered and the sheet painted.
    void aFigureInTheCellEditorIsSavedWithItsTotals_data() {
        QTest::addColumn<int>("edition");
        QTest::addColumn<int>("column");
        QTest::newRow("Advanced expected") << int(Edition::Advanced) << 13;
        QTest::newRow("Advanced actual") << int(Edition::Advanced) << 0;
        QTest::newRow("Standard") << int(Edition::Standard) << 14;
        QTest::newRow("Basic") << int(Edition::Basic) << 12;
    }
    void aFigureInTheCellEditorIsSavedWithItsTotals() {
        QFETCH(int, edition);
        QFETCH(int, column);
        const auto e = static_cast<Edition>(edition);
        const QString atOnce = WriteCafe(QStringLiteral("at-once.cfa"), e);
        const QString painted = WriteCafe(QStringLiteral("painted.cfa"), e);
        // A first figure entered and painted (Save is offered once the forecast has changed),
        // then a second one typed.
        const auto firstFigure = [&](Shell::MainWindow& frame) {
            Type(frame, column, "11111");
            frame.SheetView().Editors().Commit();
            Paint(frame);
            QVERIFY(frame.Command(Cmd::FileSave)->isEnabled());
        };
        {
            auto frame = Opened(e, atOnce);
            firstFigure(*frame);
            Type(*frame, column, "98765");
            frame->Command(Cmd::FileSave)->trigger();  // commits the editor, then saves
            QVERIFY(!frame->Document().IsModified());
        }
        {
            auto frame = Opened(e, painted);
            firstFigure(*frame);
            Type(*frame, column, "98765");
            frame->SheetView().Editors().Commit();
            Paint(*frame);
            frame->Command(Cmd::FileSave)->trigger();
            QVERIFY(!frame->Document().IsModified());
        }
        QVERIFY(Bytes(atOnce) != Bytes(WriteCafe(QStringLiteral("original.cfa"), e)));
        QCOMPARE(Bytes(atOnce), Bytes(painted));
    }

    // A write-protected file: Save tells the user and offers Save As; No leaves it all as it
    // was, Yes saves under the name chosen. The protected file is never replaced.
    void aReadOnlyFileOffersSaveAs() {
        const QString path = WriteCafe(QStringLiteral("locked.cfa"), Edition::Advanced);
        const QByteArray before = Bytes(path);
        QVERIFY(::chmod(path.toLocal8Bit().constData(), 0444) == 0);
        auto frame = Opened(Edition::Advanced, path);
        Type(*frame, 12, "5");
        frame->SheetView().Editors().Commit();
        fixture_.prompts.answers = {Answer::No};
        frame->Command(Cmd::FileSave)->trigger();
        QCOMPARE(fixture_.prompts.asked.size(), 1);
        QCOMPARE(fixture_.prompts.asked.front(),
                 QStringLiteral("Quorvel: ") + path +
                     QStringLiteral(" is read-only.\n\nSave the forecast under another name?"));
        QVERIFY(fixture_.prompts.told.isEmpty());
        {
            // The question as the program's message box shows it, for a person to look at.
            QMessageBox box(QMessageBox::Question, QStringLiteral("Quorvel"),
                            fixture_.prompts.asked.front().mid(9),
                            QMessageBox::Yes | QMessageBox::No, frame.get());
            box.show();
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            QDir().mkpath(QStringLiteral(QUORVEL_ARTEFACTS));
            QVERIFY(box.grab().save(QStringLiteral(QUORVEL_ARTEFACTS "/save-read-only.png")));
        }
        QVERIFY(frame->Document().IsModified());
        QCOMPARE(QString::fromStdString(frame->Document().PathName()), path);
        QCOMPARE(Bytes(path), before);

        const QString other = fixture_.Folders().data() + QStringLiteral("unlocked.cfa");
        fixture_.prompts.answers = {Answer::Yes};
        fixture_.prompts.saveFile = other;
        frame->Command(Cmd::FileSave)->trigger();
        QCOMPARE(fixture_.prompts.asked.size(), 2);
        QCOMPARE(fixture_.prompts.saveSuggested.value(0), path);
        QVERIFY(!frame->Document().IsModified());
        QCOMPARE(QString::fromStdString(frame->Document().PathName()), other);
        QCOMPARE(Bytes(path), before);
        QVERIFY(QFile::exists(other) && Bytes(other) != before);
        QVERIFY(fixture_.Folders().RecoveryFiles().isEmpty());
    }

    // Export to Excel and Export PDF never write over the open forecast's own file (named
    // directly or through a link): the user is told, and the file stays as it was.
    void anExportNeverReplacesTheForecast_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("throughLink");
        QTest::newRow("workbook") << int(Cmd::ExportToExcel) << false;
        QTest::newRow("workbook through a link") << int(Cmd::ExportToExcel) << true;
        QTest::newRow("PDF") << int(Cmd::ExportPdf) << false;
        QTest::newRow("PDF through a link") << int(Cmd::ExportPdf) << true;
    }
    void anExportNeverReplacesTheForecast() {
        QFETCH(int, command);
        QFETCH(bool, throughLink);
        const QString path = WriteCafe(QStringLiteral("shop.cfa"), Edition::Standard);
        const QByteArray before = Bytes(path);
        auto frame = Opened(Edition::Standard, path);
        QString chosen = path;
        if (throughLink) {
            chosen = fixture_.Folders().data() + QStringLiteral("link.xlsx");
            QVERIFY(QFile::link(path, chosen));
        }
        test::KeyboardDriver driver;
        driver.steps.push_back([](QDialog& dialog) { dialog.accept(); });  // the print options
        fixture_.prompts.saveFile = chosen;
        frame->Command(command)->trigger();
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QVERIFY2(
            fixture_.prompts.told[0].text.contains(QStringLiteral("is the forecast's own file")),
            qPrintable(fixture_.prompts.told[0].text));
        QCOMPARE(Bytes(path), before);
        QVERIFY(!throughLink || QFileInfo(chosen).isSymLink());
    }
};

QTEST_MAIN(SaveCommandsTest)
#include "SaveCommandsTest.moc"
