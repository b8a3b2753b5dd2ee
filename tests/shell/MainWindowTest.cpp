/*
 * Drives real main windows in the Basic, Standard and Advanced editions (modes 0, 1 and 2) and
 * checks what the user would see against what the document holds. The tests share one fixture,
 * which supplies the windows, the settings store, the data folder, the clock and a scripted set of
 * prompts. A test queues its answers in the prompts, triggers a command or works a selection box,
 * and then reads the document, the boxes, the title, the questions asked and the recovery files.
 * Answers must be set before the command that asks for them. Recovery copies can appear a little
 * later than the change, so the tests poll for them.
 */
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWheelEvent>
#include <functional>
#include <memory>
#include <stdexcept>

#include "GuiFixture.h"
#include "WindowFixture.h"
#include "dialogs/UpdateDialog.h"
#include "model/ModelError.h"
#include "model/PERT.h"
#include "persistence/FileIO.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/HelpCommands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

using Answer = Shell::Prompts::Answer;
namespace Cmd = Shell::Cmd;
using Box = Shell::SelectionBox;
using Database::EntityAddress;

namespace {

constexpr int kNo = EntityAddress::NoIndex;

// An edit whose work the test gives.
class ScriptedEdit final : public Doc::Edit {
  public:
    // Keeps the given function for Apply to call later. What it captures by reference has to live
    // until the edit has been applied.
    explicit ScriptedEdit(std::function<Doc::EditResult(Doc::Document&)> body)
        : body_(std::move(body)) {}
    // The name ends up in front of the user when the edit throws: the command boundary tests
    // expect "Failed to " followed by it, so changing the text here breaks their expected "Failed
    // to Add Company".
    std::string Name() const override { return "Add Company"; }
    // Passes on whatever the body returns or throws. Apply is const, yet the body may still change
    // the document, because the document comes in as a non-const reference.
    Doc::EditResult Apply(Doc::Document& document) const override { return body_(document); }

  private:
    std::function<Doc::EditResult(Doc::Document&)> body_;
};

// A handler of one command as a dialog issue would add it: an enable rule the test sets and a
// body the test gives (by default one edit through the document).
class ScriptedHandler final : public Shell::CommandHandler {
  public:
    // Stores the command id for Register. The rule and the body are plain public members, so a
    // test can set them before or after handing the handler to the window.
    ScriptedHandler(const Shell::CommandContext& context, int id)
        : CommandHandler(context), id_(id) {}
    // Ties the id to two lambdas that read body and enabled at the time of the call, so a test can
    // change either after registration. Both hold this, so the handler must live as long as the
    // table can call them.
    void Register(Shell::CommandTable& table) override {
        table.Handle(
            id_,
            [this] {
                // Counted before the body runs, so a body that throws still shows up as one run.
                // The command boundary test relies on that when it expects exactly 1 after an
                // escaping error.
                ++runs;
                body(*this);
            },
            [this] { return enabled; });
    }
    using CommandHandler::Apply;

    // Changing it does not by itself alter the state of the menu action; the tests call
    // UpdateCommands afterwards so that the window asks the rule again.
    bool enabled = true;
    int runs = 0;
    // Empty until a test assigns it. Calling an empty std::function throws std::bad_function_call,
    // so set it before the command is run.
    std::function<void(ScriptedHandler&)> body;

  private:
    int id_;
};

// Adds a second company, as the Add Company dialog will, and selects it.
Doc::EditResult AddSecondCompany(Doc::Document& document) {
    Doc::EditResult result;
    // AddCompany reports success with 0, so changed is true only if the company really went in. A
    // refused addition is then not presented as a change.
    result.changed = document.Root().AddCompany("Company 2", 1.0, 0) == 0;
    // Indexes count from 0, so 1 is the second company. The address is right only for a document
    // that held exactly one company before the call.
    result.select = EntityAddress::Only(Database::Level::Company, 1);
    return result;
}

}  // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without the suffix. Windows are locals of the test functions, so they are
// destroyed on return, even after a failed check, and before cleanup resets the fixture.
class MainWindowTest : public QObject {
    Q_OBJECT

  private:
    test::WindowFixture fixture_;
    // Picks an entry the way a user would. QComboBox emits activated only for user interaction,
    // not for setCurrentIndex, so the signal is sent by hand; without it, code listening for a
    // user's choice would not hear of the change.
    static void Choose(QComboBox* box, const QString& text) {
        const int index = box->findText(text);
        // A failed check returns from this helper, not from the test that called it. The test is
        // marked as failed but carries on with the box unchanged, so later failures in the same
        // test may just follow from this one.
        QVERIFY2(index >= 0, qPrintable(text));
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

  private slots:
    // Runs before each test function and again before each data row, so rows do not see each
    // other's settings, files or prompts.
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    // The present and absent lists are samples that tell the editions apart, not full inventories;
    // everyCommandIsRouted holds the complete lists. The column types must match the QFETCH types
    // in the test exactly.
    void menusAndToolbarsFollowTheEdition_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QList<int>>("absent");
        QTest::addColumn<QString>("about");
        QTest::newRow("Basic") << 0 << QList<int>{Cmd::AddYear, Cmd::RemoveYear, Cmd::MergeItem}
                               << QList<int>{Cmd::AddScenario, Cmd::AddCompany, Cmd::Import,
                                             Cmd::AddView,     Cmd::AddGraph,   Cmd::PageToolbar}
                               << QStringLiteral("&About Quorvel Basic...");
        QTest::newRow("Standard") << 1
                                  << QList<int>{Cmd::AddScenario, Cmd::RemoveCompany, Cmd::Import}
                                  << QList<int>{Cmd::AddView, Cmd::HideCompany, Cmd::AddNote,
                                                Cmd::GraphToolbar}
                                  << QStringLiteral("&About Quorvel Standard...");
        QTest::newRow("Advanced") << 2 << QList<int>{Cmd::AddView,     Cmd::UnhideView,
                                                     Cmd::HideCompany, Cmd::OffsetZeridodo,
                                                     Cmd::AddNote,     Cmd::GraphSetup,
                                                     Cmd::PageToolbar, Cmd::NoteToolbar}
                                  << QList<int>{} << QStringLiteral("&About Quorvel Advanced...");
    }
    void menusAndToolbarsFollowTheEdition() {
        QFETCH(int, mode);
        QFETCH(QList<int>, present);
        QFETCH(QList<int>, absent);
        QFETCH(QString, about);
        auto frame = fixture_.Window(mode);
        // Command gives null for an id the edition does not have, so presence and absence are both
        // plain pointer checks. The id is printed on failure because the row name alone would not
        // tell which command was wrong.
        for (int id : present)
            QVERIFY2(frame->Command(id) != nullptr, qPrintable(QString::number(id)));
        for (int id : absent)
            QVERIFY2(frame->Command(id) == nullptr, qPrintable(QString::number(id)));
        QCOMPARE(frame->Command(Cmd::AppAbout)->text(), about);
        QCOMPARE(frame->Command(Cmd::FileNew)->shortcut(), QKeySequence(QKeySequence::New));
        QCOMPARE(frame->Command(Cmd::AddYear)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_Y));
        // The destructive command takes the letter of Add Year with two more modifiers, so a slip
        // on Alt+Y cannot remove a year.
        QCOMPARE(frame->Command(Cmd::RemoveYear)->shortcut(),
                 QKeySequence(Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_Y));
        // Alt+M merges items in the Advanced edition only.
        QCOMPARE(frame->Command(Cmd::MergeItem)->shortcut().isEmpty(), mode != 2);
        // Toolbars with their titles; the page toolbar carries the four selection boxes.
        QCOMPARE(frame->Bar(Cmd::FileToolbar)->windowTitle(), QStringLiteral("File ToolBar"));
        QCOMPARE(frame->Bar(Cmd::ZeridodoToolbar)->windowTitle(),
                 QStringLiteral("Zeridodo Toolbar"));
        // Only the Advanced edition has the View and Year/Graph boxes. Comparing with mode == 2
        // checks both directions at once: present there and null in the other two.
        QCOMPARE(frame->Box(Box::View) != nullptr, mode == 2);
        QCOMPARE(frame->Box(Box::YearOrGraph) != nullptr, mode == 2);
        QCOMPARE(frame->Box(Box::FontSize)->count(), 4);
        // Eleven entries fit steps of 10 from 50% to 150%: (150 - 50) / 10 + 1 = 11. The wheel
        // test below depends on those two ends.
        QCOMPARE(frame->Box(Box::Zoom)->count(), 11);
        // The box shows points while the document stores tenths of a point, so an entry "12"
        // becomes 120 in the document's fields.
        QCOMPARE(frame->Box(Box::FontSize)->currentText(), QStringLiteral("10"));
        QCOMPARE(frame->Box(Box::Zoom)->currentText(), QStringLiteral("100%"));
        // Every command of the menus and toolbars has its handler: none waits for later work.
        QCOMPARE(frame->PendingCommands(), QList<int>{});
    }

    // The Help menu of every edition: Help Topics and the sample, then About and Check For
    // Updates.
    void theHelpMenuOrder() {
        const char* const abouts[] = {"&About Quorvel Basic...", "&About Quorvel Standard...",
                                      "&About Quorvel Advanced..."};
        for (int mode = 0; mode < 3; ++mode) {
            auto frame = fixture_.Window(mode);
            // Stays null if no menu has the expected text, which the check after the loop turns
            // into a clear failure instead of a crash on help->actions().
            QMenu* help = nullptr;
            for (QAction* menu : frame->menuBar()->actions()) {
                // The text of a QAction keeps its mnemonic marker, so the ampersand must be part
                // of the comparison.
                if (menu->text() == QStringLiteral("Hel&p")) help = menu->menu();
            }
            QVERIFY(help != nullptr);
            QStringList entries;
            // Separators are written as "-" so that their place is compared along with the
            // entries, not just the order of the commands.
            for (const QAction* action : help->actions())
                entries << (action->isSeparator() ? QStringLiteral("-") : action->text());
            QCOMPARE(entries, (QStringList{QStringLiteral("&Help Topics"),
                                           QStringLiteral("Open &Sample Forecast"),
                                           QStringLiteral("-"), QString::fromLatin1(abouts[mode]),
                                           QStringLiteral("&Check For Updates")}));
            // Positions 3 and 4 count the separator at position 2. The pointers are compared, so
            // the menu must hold the very actions that Command returns; a copy with the same text
            // would not follow the command's enabled state.
            QCOMPARE(help->actions().at(3), frame->Command(Cmd::AppAbout));
            QCOMPARE(help->actions().at(4), frame->Command(Cmd::CheckForUpdates));
        }
    }

    // The Zeridodo toolbar's buttons per edition (0: a separator).
    void zeridodoToolbarFollowsTheEdition_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("buttons");
        using namespace Cmd;
        // A separator can be written as 0 because no command uses that id; everyCommandIsRouted
        // likewise treats 0 as "not a command".
        QTest::newRow("Basic") << 0 << QList<int>{DisplayOptions, TaxSetup,   0, AddYear,
                                                  EditYear,       RemoveYear, 0, ExportToExcel};
        QTest::newRow("Standard") << 1 << QList<int>{DisplayOptions, TaxSetup,       0, AddScenario,
                                                     EditScenario,   RemoveScenario, 0, AddCompany,
                                                     EditCompany,    RemoveCompany,  0, AddYear,
                                                     EditYear,       RemoveYear,     0, Cmd::Import,
                                                     ExportToExcel};
        QTest::newRow("Advanced")
            << 2
            << QList<int>{
                   DisplayOptions, TaxSetup,     OffsetZeridodo, 0, AddView,     EditView,
                   RemoveView,     HideView,     UnhideView,     0, AddScenario, EditScenario,
                   RemoveScenario, HideScenario, UnhideScenario, 0, AddCompany,  EditCompany,
                   RemoveCompany,  HideCompany,  UnhideCompany,  0, AddYear,     EditYear,
                   RemoveYear,     HideYear,     UnhideYear,     0, Cmd::Import, ExportToExcel};
    }
    void zeridodoToolbarFollowsTheEdition() {
        QFETCH(int, mode);
        QFETCH(QList<int>, buttons);
        auto frame = fixture_.Window(mode);
        QList<int> shown;
        // Turns the bar into a list of ids: a command's action carries its id in data(), and a
        // separator becomes 0. One comparison then covers the buttons, their order and their
        // grouping.
        for (const QAction* action : frame->Bar(Cmd::ZeridodoToolbar)->actions())
            shown.append(action->isSeparator() ? 0 : action->data().toInt());
        QCOMPARE(shown, buttons);
        QVERIFY(frame->Bar(Cmd::NoteToolbar) == nullptr || mode == 2);
    }

    void toolbarsAndStatusBarToggle() {
        auto frame = fixture_.Window(2);
        frame->show();
        // isVisible is true only when the parents are shown too, so the window has to be on screen
        // before a bar's visibility means anything.
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QToolBar* notes = frame->Bar(Cmd::NoteToolbar);
        QVERIFY(notes->isVisible());
        frame->Command(Cmd::NoteToolbar)->trigger();
        QVERIFY(!notes->isVisible());
        // The check mark is read after the window has refreshed its commands, so the test sees the
        // state that the refresh leaves and not merely the flip that trigger makes on a checkable
        // action.
        frame->UpdateCommands();
        QVERIFY(!frame->Command(Cmd::NoteToolbar)->isChecked());
        frame->Command(Cmd::StatusBar)->trigger();
        QVERIFY(!frame->statusBar()->isVisible());
        frame->UpdateCommands();
        QVERIFY(!frame->Command(Cmd::StatusBar)->isChecked());
        // The file toolbar was not touched, so its mark must survive the same refreshes. It guards
        // against a refresh that clears the marks of bars that are still shown.
        QVERIFY(frame->Command(Cmd::FileToolbar)->isChecked());
    }

    // File > New asks for the region, stores it and builds that region's forecast.
    void newDocumentPerRegion_data() {
        // The answer is what the region prompt returns, with -1 for Escape. Months count from 0,
        // so 3 is April and 6 is July. A startMonth of -1 marks a row whose year is not checked.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("startMonth");
        QTest::addColumn<int>("yearNumber");
        QTest::addColumn<int>("taxSetups");
        QTest::newRow("New Zealand") << 0 << 0 << 3 << 2027 << 1;
        QTest::newRow("Australia") << 1 << 1 << 6 << 2026 << 1;
        QTest::newRow("United Kingdom") << 2 << 2 << 3 << 2027 << 1;
        QTest::newRow("Quebec (federal and provincial)") << 8 << 8 << 3 << 2027 << 2;
        QTest::newRow("Blank") << 9 << 9 << -1 << -1 << 0;
        // Escape does not cancel the new document. The stored region 1 stays in force, so the
        // expected values are the same as in the Australia row: month 6, year 2026, one tax setup.
        QTest::newRow("escaped keeps the stored Australia") << -1 << 1 << 6 << 2026 << 1;
    }
    void newDocumentPerRegion() {
        QFETCH(int, answer);
        QFETCH(int, stored);
        QFETCH(int, startMonth);
        QFETCH(int, yearNumber);
        QFETCH(int, taxSetups);
        // Region 1 is stored beforehand so that a changed setting and a kept one can be told
        // apart. With an unset value, the escaped row would prove nothing.
        fixture_.Settings().setValue(QStringLiteral("client/Region"), 1);
        fixture_.prompts.region = answer;
        auto frame = fixture_.Window(2);
        QVERIFY(frame->NewDocument());
        // The prompt must be offered the region stored before the command, which lets it start on
        // the user's last choice. The new answer is written to the settings after that.
        QCOMPARE(fixture_.prompts.storedRegionSeen, 1);
        QCOMPARE(fixture_.Settings().value(QStringLiteral("client/Region")).toInt(), stored);
        const auto& root = frame->Document().Root();
        QCOMPARE(root.GetTaxSetupCount(), taxSetups);
        if (startMonth >= 0) {
            QCOMPARE(root.GetCompany(0, 0, 0).GetYear(0).startMonth, startMonth);
            QCOMPARE(root.GetCompany(0, 0, 0).GetYear(0).year, yearNumber);
        }
        QVERIFY(!frame->Document().IsModified());
        // The [*] is Qt's placeholder for the modified mark. windowTitle returns it literally even
        // when the document is unmodified, so it belongs in the expected text.
        QCOMPARE(frame->windowTitle(), QStringLiteral("Untitled[*] - Quorvel Advanced"));
        // Compares addresses: the sheet works on the document's own root. If it kept the root of
        // an earlier document, it would draw and edit data that the window no longer owns.
        QCOMPARE(frame->SheetView().Root(), &frame->Document().Root());
        QCOMPARE(frame->SheetView().GetCurrentCompany(), 0);
        QCOMPARE(frame->Box(Box::Company)->currentText(), QStringLiteral("Company 1"));
        QCOMPARE(frame->Box(Box::Scenario)->currentText(), QStringLiteral("Scenario 1"));
    }

    // The boxes change the document, which writes its recovery copy.
    void fontSizeAndZoomBoxesChangeTheDocument() {
        auto frame = fixture_.Window(2);
        QVERIFY(frame->NewDocument());
        Choose(frame->Box(Box::Zoom), QStringLiteral("130%"));
        QCOMPARE(frame->Document().Fields().zoom, 130);
        Choose(frame->Box(Box::FontSize), QStringLiteral("12"));
        // The entry "12" is stored as 120, in tenths of a point.
        QCOMPARE(frame->Document().Fields().fontSize, 120);
        // The installed fonts differ from machine to machine, so the test takes the first name the
        // box offers instead of naming one.
        const QString face = frame->Box(Box::Font)->itemText(0);
        Choose(frame->Box(Box::Font), face);
        QCOMPARE(QString::fromStdString(frame->Document().Fields().fontName), face);
        QVERIFY(frame->Document().IsModified());
        QVERIFY(frame->isWindowModified());
        QVERIFY(frame->Command(Cmd::FileSave)->isEnabled());
        // Polled, since the copy need not be there when the choice returns. An unsaved document
        // uses its title and the edition's extension, with -ar added: Untitled.cfa-ar.
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles(),
                     QStringList{QStringLiteral("Untitled.cfa-ar")});
    }

    // A choice in the font, size or zoom box, made from the keyboard, gives the keyboard back
    // to the sheet: the Down presses that follow move on the sheet, not the zoom. Escape in a
    // box, or in its open list, does the same.
    void theSheetTakesTheKeyboardBackAfterAPresentationBox() {
        for (const int mode : {0, 2}) {
            auto frame = fixture_.Window(mode);
            QVERIFY(frame->NewDocument());
            frame->show();
            // Without an active window, QApplication::focusWidget() returns null and the focus
            // checks below could not pass.
            QVERIFY(QTest::qWaitForWindowActive(frame.get()));
            QWidget* sheet = &frame->SheetView();
            for (const Box which : {Box::Zoom, Box::FontSize, Box::Font}) {
                QComboBox* box = frame->Box(which);
                box->setFocus();
                QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
                const QString before = box->currentText();
                // A choice: the next entry (the one before, at the end of the list).
                QTest::keyClick(box,
                                box->currentIndex() + 1 < box->count() ? Qt::Key_Down : Qt::Key_Up);
                // Makes sure the key really changed the entry. If the box had ignored it, the
                // later check that the text stays the same would pass without testing anything.
                QVERIFY(box->currentText() != before);
                const QString chosen = box->currentText();
                // The focus may move after the key event has been handled, so it is polled. The
                // Down presses must wait for it, as they go to whichever widget has the focus at
                // that moment.
                QTRY_COMPARE(QApplication::focusWidget(), sheet);
                for (int i = 0; i < 4; ++i)
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
                // Had the focus stayed in the box, the four Down presses would have moved its
                // entry on. An unchanged text shows that the sheet received them.
                QCOMPARE(box->currentText(), chosen);
            }
            // One Down press takes the zoom from 100% to 110% and the size from 10 to 12, stored
            // as 120. Further steps would mean that keys meant for the sheet had reached a box.
            QCOMPARE(frame->Document().Fields().zoom, 110);
            QCOMPARE(frame->Document().Fields().fontSize, 120);
            // Escape in a box.
            QComboBox* zoom = frame->Box(Box::Zoom);
            zoom->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(zoom));
            QTest::keyClick(zoom, Qt::Key_Escape);
            QTRY_COMPARE(QApplication::focusWidget(), sheet);
            QCOMPARE(zoom->currentText(), QStringLiteral("110%"));
            // Escape in the open list closes it and changes nothing.
            QComboBox* size = frame->Box(Box::FontSize);
            size->setFocus();
            size->showPopup();
            // The list opens as a window of its own, and Escape has to go to its view; sent to the
            // box, the key would test the closed state again.
            QTRY_VERIFY(size->view()->isVisible());
            QTest::keyClick(size->view(), Qt::Key_Escape);
            QTRY_VERIFY(!size->view()->isVisible());
            // (The offscreen platform leaves the closed list the active window: the frame's
            // focus widget is the one that takes the keys.)
            QTRY_COMPARE(frame->focusWidget(), sheet);
            QCOMPARE(size->currentText(), QStringLiteral("12"));
            QCOMPARE(frame->Document().Fields().zoom, 110);
        }
    }

    // Ctrl+wheel over the Advanced sheet steps the zoom box as if an entry was chosen, and stops
    // at its first and last entries.
    void ctrlWheelStepsTheZoomBoxWithinItsEntries() {
        auto frame = fixture_.Window(2);
        QVERIFY(frame->NewDocument());
        // A scroll area receives its mouse and wheel events through the viewport, so the event
        // goes there and not to the sheet widget itself.
        QWidget* port = frame->SheetView().viewport();
        // Builds a Ctrl+wheel event in the middle of nowhere special, with the turn given as an
        // angle delta. Qt counts in eighths of a degree, so 120 is one notch of a common mouse; a
        // positive value turns away from the user.
        const auto wheel = [port](int delta) {
            const QPointF p(200, 200);
            QWheelEvent event(p, port->mapToGlobal(p), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(port, &event);
        };
        QComboBox* zoom = frame->Box(Box::Zoom);
        Choose(zoom, QStringLiteral("150%"));
        // Choose has just modified the document, so the flag is cleared. From here on, a set flag
        // can only come from the wheel.
        frame->Document().SetModifiedFlag(false);
        // At the last entry a notch up has nowhere to go: the zoom stays at 150 and the document
        // stays unmodified. A notch down then gives 140 and does set the flag.
        wheel(120);
        QCOMPARE(frame->Document().Fields().zoom, 150);
        QCOMPARE(zoom->currentText(), QStringLiteral("150%"));
        QVERIFY(!frame->Document().IsModified());
        wheel(-120);
        QCOMPARE(frame->Document().Fields().zoom, 140);
        QCOMPARE(zoom->currentText(), QStringLiteral("140%"));
        QVERIFY(frame->Document().IsModified());
        Choose(zoom, QStringLiteral("50%"));
        frame->Document().SetModifiedFlag(false);
        // The same at the other end: 50 stays 50 without a modification, and the next notch up
        // gives 60.
        wheel(-120);
        QCOMPARE(frame->Document().Fields().zoom, 50);
        QVERIFY(!frame->Document().IsModified());
        wheel(120);
        QCOMPARE(frame->Document().Fields().zoom, 60);
        QCOMPARE(zoom->currentText(), QStringLiteral("60%"));
    }

    void saveAndOpenRoundTrip_data() {
        // The given column is what the user types and written is the file that results. A name
        // without an extension gets the edition's own (Shop becomes Shop.cfa), while one that
        // already has it is kept, so Shop.cfs does not become Shop.cfs.cfs.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("written");
        QTest::newRow("Advanced") << 2 << QStringLiteral("Shop") << QStringLiteral("Shop.cfa");
        QTest::newRow("Standard") << 1 << QStringLiteral("Shop.cfs") << QStringLiteral("Shop.cfs");
        QTest::newRow("Basic") << 0 << QStringLiteral("Farm") << QStringLiteral("Farm.cfb");
    }
    void saveAndOpenRoundTrip() {
        QFETCH(int, mode);
        QFETCH(QString, given);
        QFETCH(QString, written);
        auto frame = fixture_.Window(mode);
        QVERIFY(frame->NewDocument());
        Choose(frame->Box(Box::Zoom), QStringLiteral("70%"));
        // Waits until the recovery copy exists before saving. Otherwise the later check that the
        // folder is empty could pass simply because no copy had been written yet.
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles().size(), 1);
        fixture_.prompts.saveFile = fixture_.Folders().data() + given;
        frame->Command(Cmd::FileSave)->trigger();  // never saved: asks where
        const QString path = fixture_.Folders().data() + written;
        QCOMPARE(QString::fromStdString(frame->Document().PathName()), path);
        QVERIFY(!frame->Document().IsModified());
        QVERIFY(fixture_.Folders().RecoveryFiles().isEmpty());
        QCOMPARE(frame->Recent().Files().value(0), path);
        // The title shows the file name without its extension: Shop.cfa gives Shop, followed by
        // the modified placeholder and the edition's title.
        QCOMPARE(frame->windowTitle(), QFileInfo(written).completeBaseName() +
                                           QStringLiteral("[*] - ") + frame->Edition().title);

        auto other = fixture_.Window(mode);
        // The second window starts from its own new document at the default zoom of 100%, so the
        // 70 found after opening must have come from the file.
        QVERIFY(other->NewDocument());
        fixture_.prompts.openFile = path;
        other->Command(Cmd::FileOpen)->trigger();
        QCOMPARE(QString::fromStdString(other->Document().PathName()), path);
        QCOMPARE(other->Document().Fields().zoom, 70);
        QCOMPARE(other->Box(Box::Zoom)->currentText(), QStringLiteral("70%"));
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // The recent-file list: four entries, most recent first, in the edition's section.
    void recentFilesRoundTrip() {
        {
            // The inner scope ends the first list before the settings are read back, so the checks
            // below rest on what was stored and not on what the object still holds in memory.
            Shell::RecentFiles recent(fixture_.Settings(), QStringLiteral("Recent File List Std"));
            for (int i = 1; i <= 5; ++i)
                recent.Add(QStringLiteral("/f/%1.cfs").arg(i));
            // After adding 1 to 5 the list is 5, 4, 3, 2, as the oldest entry falls out. Adding 3
            // again moves it to the front instead of listing it twice: 3, 5, 4, 2.
            recent.Add(QStringLiteral("/f/3.cfs"));
        }
        // A separate settings object, so the values pass through the store. Its organisation and
        // application names must match the fixture's settings, or it would read a different
        // section of the user's configuration.
        QSettings reread(QStringLiteral("Quorvel Limited"), QStringLiteral("Quorvel Advanced"));
        QCOMPARE(reread.value(QStringLiteral("Recent File List Std/File1")).toString(),
                 QStringLiteral("/f/3.cfs"));
        QCOMPARE(reread.value(QStringLiteral("Recent File List Std/File4")).toString(),
                 QStringLiteral("/f/2.cfs"));
        // A fifth key would mean that the limit of four is applied only when reading and not when
        // writing.
        QVERIFY(!reread.contains(QStringLiteral("Recent File List Std/File5")));
        Shell::RecentFiles again(reread, QStringLiteral("Recent File List Std"));
        QCOMPARE(again.Files(),
                 (QStringList{QStringLiteral("/f/3.cfs"), QStringLiteral("/f/5.cfs"),
                              QStringLiteral("/f/4.cfs"), QStringLiteral("/f/2.cfs")}));
        // Menu numbers start at 1 while the index starts at 0. The ampersand makes the digit the
        // entry's keyboard shortcut.
        QCOMPARE(again.MenuText(0), QStringLiteral("&1 /f/3.cfs"));
    }

    void aFileThatFailsToOpenLeavesTheDocument() {
        auto frame = fixture_.Window(2);
        QVERIFY(frame->NewDocument());
        // Leaves an unsaved change in the document. The 60 below can then show that a failed open
        // kept this document and did not quietly replace it with a new one.
        Choose(frame->Box(Box::Zoom), QStringLiteral("60%"));
        QFile junk(fixture_.Folders().data() + QStringLiteral("junk.cfa"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("definitely not a forecast");
        junk.close();
        QVERIFY(!frame->OpenDocument(junk.fileName()));
        QVERIFY(!fixture_.prompts.told.isEmpty());
        QCOMPARE(fixture_.prompts.told.last().text, QStringLiteral("Unexpected file format."));
        QCOMPARE(frame->Document().Fields().zoom, 60);
        QVERIFY(frame->Document().IsModified());
        // The sheet must still point at the live document. A failed open that had already switched
        // the sheet to a half-read one would leave it with a dangling root.
        QCOMPARE(frame->SheetView().Root(), &frame->Document().Root());
        // The unsaved change still has its recovery copy: a failed open must not clear away the
        // copy of the document that stays open.
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles(),
                     QStringList{QStringLiteral("Untitled.cfa-ar")});
    }

    // Edge cases of the recovery names in the Advanced edition.
    void recoveryNames() {
        const QString shop = fixture_.Folders().data() + QStringLiteral("Shop.cfs");
        // Saved as a Standard file on purpose, so that an Advanced window opens a document with
        // another edition's extension.
        QVERIFY(test::SaveForecast(shop, 1, 1, 1, Database::Edition::Standard));
        auto frame = fixture_.Window(2);
        QVERIFY(frame->NewDocument());
        Choose(frame->Box(Box::Zoom), QStringLiteral("90%"));
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles(),
                     QStringList{QStringLiteral("Untitled.cfa-ar")});
        fixture_.prompts.answers = {Answer::No};  // do not save the untitled changes
        QVERIFY(frame->OpenWithPrompt(shop));
        // Answering No gives up the untitled changes, so their recovery copy goes as well. Left
        // behind, it would look like work from a crashed session.
        QVERIFY(fixture_.Folders().RecoveryFiles().isEmpty());
        Choose(frame->Box(Box::Zoom), QStringLiteral("110%"));
        // The copy is named after the opened file with its own extension, giving Shop.cfs-ar and
        // not the .cfa of the edition that runs.
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles(),
                     QStringList{QStringLiteral("Shop.cfs-ar")});
    }

    // Help > Check For Updates: a started installer closes the window as Exit does (asking to
    // save first); no installer keeps it open; the check with no server address shows nothing.
    void checkForUpdatesClosesAfterAnInstaller() {
        Dialog::SetSelfUpdate(true);  // a program that updates itself, whatever the build
        const QString shop = fixture_.Folders().data() + QStringLiteral("Shop.cfa");
        QVERIFY(test::SaveForecast(shop));
        auto frame = fixture_.Window(2);
        QVERIFY(frame->OpenDocument(shop));
        frame->show();
        // The object behind the Help commands is found as a child of the window, so that its
        // update check can be replaced below.
        auto* help = frame->findChild<Shell::HelpCommands*>();
        QVERIFY(help != nullptr);
        QVERIFY(frame->Command(Cmd::CheckForUpdates)->isEnabled());
        QVERIFY(!frame->PendingCommands().contains(Cmd::CheckForUpdates));
        frame->Command(Cmd::CheckForUpdates)->trigger();  // the address is empty in tests
        QVERIFY(frame->isVisible());

        bool started = false;
        // The check is replaced by one that reports whether an installer was started. It captures
        // started by reference, so setting the variable later changes the outcome without
        // assigning a new function.
        help->checkForUpdates = [&started] { return started; };
        frame->Command(Cmd::CheckForUpdates)->trigger();
        QVERIFY(frame->isVisible());
        // Gives the window something to lose. An unmodified document closes without a question,
        // and the Cancel below would then have nothing to answer.
        Choose(frame->Box(Box::Zoom), QStringLiteral("80%"));
        started = true;
        // Cancel wins even though the installer has started: the window stays open with its
        // changes, just as with a normal exit.
        fixture_.prompts.answers = {Answer::Cancel};
        frame->Command(Cmd::CheckForUpdates)->trigger();
        QVERIFY(frame->isVisible());
        QCOMPARE(fixture_.prompts.asked.last(),
                 QStringLiteral("Quorvel Advanced: Save changes to ") + shop + QStringLiteral("?"));
        fixture_.prompts.answers = {Answer::No};
        frame->Command(Cmd::CheckForUpdates)->trigger();
        QVERIFY(!frame->isVisible());
    }

    // Closing: Cancel keeps the window and the copy; No leaves nothing behind; Yes saves.
    void closeBehaviour() {
        const QString shop = fixture_.Folders().data() + QStringLiteral("Shop.cfa");
        QVERIFY(test::SaveForecast(shop));
        auto frame = fixture_.Window(2);
        QVERIFY(frame->OpenDocument(shop));
        frame->show();
        Choose(frame->Box(Box::Zoom), QStringLiteral("80%"));
        fixture_.prompts.answers = {Answer::Cancel};
        // close() returns false when the window refuses the close event, which is how Cancel is
        // seen from outside.
        QVERIFY(!frame->close());
        QVERIFY(frame->isVisible());
        QCOMPARE(fixture_.prompts.asked.last(),
                 QStringLiteral("Quorvel Advanced: Save changes to ") + shop + QStringLiteral("?"));
        // The changes are still unsaved after Cancel, so their recovery copy must remain.
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles(),
                     QStringList{QStringLiteral("Shop.cfa-ar")});
        fixture_.prompts.answers = {Answer::No};
        QVERIFY(frame->close());
        QVERIFY(fixture_.Folders().RecoveryFiles().isEmpty());
        // The first window is destroyed before the file is opened again, so nothing it still held
        // can affect the second.
        frame.reset();

        auto second = fixture_.Window(2);
        QVERIFY(second->OpenDocument(shop));
        QCOMPARE(second->Document().Fields().zoom, 100);  // the No above saved nothing
        Choose(second->Box(Box::Zoom), QStringLiteral("150%"));
        fixture_.prompts.answers = {Answer::Yes};
        QVERIFY(second->close());
        QVERIFY(fixture_.Folders().RecoveryFiles().isEmpty());
        Doc::Document check(Database::Edition::Advanced, "/nonexistent/", &fixture_.clock);
        // A separate document reads the file from disk. Open returns an optional that is empty on
        // success, so has_value() would mean that it failed.
        QVERIFY(!check.Open(shop.toStdString()).has_value());
        QCOMPARE(check.Fields().zoom, 150);

        // An unmodified document closes without a question.
        auto third = fixture_.Window(2);
        QVERIFY(third->OpenDocument(shop));
        // The prompts keep the questions from the earlier closes, so the count is compared before
        // and after instead of expecting an empty list.
        const int questions = fixture_.prompts.asked.size();
        QVERIFY(third->close());
        QCOMPARE(fixture_.prompts.asked.size(), questions);
    }

    void removeCompanyEnableRuleConfirmationAndResult() {
        const QString shop = fixture_.Folders().data() + QStringLiteral("Shop.cfa");
        QVERIFY(test::SaveForecast(shop, 1));
        auto frame = fixture_.Window(2);
        QVERIFY(frame->OpenDocument(shop));
        QVERIFY(!frame->Command(Cmd::RemoveCompany)->isEnabled());  // one company

        const QString two = fixture_.Folders().data() + QStringLiteral("Two.cfa");
        // Three companies, so that removing the middle one shows which one went. With two, the
        // remaining count alone could not tell a wrong index from a right one.
        QVERIFY(test::SaveForecast(two, 3));
        QVERIFY(frame->OpenDocument(two));
        frame->SheetView().SelectCompany(1);
        QCOMPARE(frame->Box(Box::Company)->currentText(), QStringLiteral("Company 2"));
        QVERIFY(frame->Command(Cmd::RemoveCompany)->isEnabled());

        // No comes first: the question is asked, but the three companies stay and the document is
        // not marked as modified.
        fixture_.prompts.answers = {Answer::No};
        frame->Command(Cmd::RemoveCompany)->trigger();
        QCOMPARE(fixture_.prompts.asked.last(),
                 QStringLiteral("Confirmation: Are you sure you want to delete the current "
                                "company?"));
        QCOMPARE(frame->Document().Root().GetCompanyCount(), 3);
        QVERIFY(!frame->Document().IsModified());

        fixture_.prompts.answers = {Answer::Yes};
        frame->Command(Cmd::RemoveCompany)->trigger();
        QCOMPARE(frame->Document().Root().GetCompanyCount(), 2);
        // Removing index 1 from Company 1, Company 2 and Company 3 moves the third down, so index
        // 1 now holds Company 3.
        QCOMPARE(frame->Document().Root().GetCompany(0, 0, 1).GetName(), std::string("Company 3"));
        QVERIFY(frame->Document().IsModified());
        // The removed company was the selected one, so the sheet must move to one that exists. It
        // goes to the first company.
        QCOMPARE(frame->SheetView().GetCurrentCompany(), 0);
        QCOMPARE(frame->Box(Box::Company)->count(), 3);  // consolidated + two
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles(), QStringList{QStringLiteral("Two.cfa-ar")});
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    void removeYearOnlyAtTheEnds() {
        const QString path = fixture_.Folders().data() + QStringLiteral("Years.cfa");
        // Three years are the smallest forecast with a middle one. The years of a forecast follow
        // each other, and removing a middle year would leave a gap.
        QVERIFY(test::SaveForecast(path, 1, 3));
        auto frame = fixture_.Window(2);
        QVERIFY(frame->OpenDocument(path));
        QCOMPARE(frame->Box(Box::YearOrGraph)->count(), 3);
        frame->SheetView().SelectYear(1);
        QVERIFY(!frame->Command(Cmd::RemoveYear)->isEnabled());  // a middle year
        frame->SheetView().SelectYear(2);
        QCOMPARE(frame->Box(Box::YearOrGraph)->currentIndex(), 2);
        QVERIFY(frame->Command(Cmd::RemoveYear)->isEnabled());
        fixture_.prompts.answers = {Answer::Yes};
        frame->Command(Cmd::RemoveYear)->trigger();
        QCOMPARE(fixture_.prompts.asked.last(),
                 QStringLiteral("Confirmation: Are you sure you want to "
                                "delete the current year?"));
        QCOMPARE(frame->Document().Root().GetYearCount(), 2);
        // The last year was on show and is gone, so the sheet returns to year 0; index 2 would now
        // be past the end.
        QCOMPARE(frame->SheetView().GetCurrentYear(), 0);
        QCOMPARE(frame->Box(Box::YearOrGraph)->count(), 2);
        // Remove View needs two views; Remove Scenario two scenarios.
        QVERIFY(!frame->Command(Cmd::RemoveView)->isEnabled());
        QVERIFY(!frame->Command(Cmd::RemoveScenario)->isEnabled());
    }

    void removeGraphFromTheYearGraphBox() {
        const QString path = fixture_.Folders().data() + QStringLiteral("Graphs.cfa");
        {
            // The forecast is built without a window and goes out of scope once saved, so the
            // window below works from the file alone.
            Doc::Document doc(Database::Edition::Advanced, "/nonexistent/", &fixture_.clock);
            QCOMPARE(doc.NewDocument(0), 0);
            QCOMPARE(doc.Root().AddGraph("Bank balance", -1), 0);
            QCOMPARE(doc.Root().AddGraph("Sales", -1), 0);
            std::string error;
            QVERIFY(doc.Save(path.toStdString(), error));
        }
        auto frame = fixture_.Window(2);
        QVERIFY(frame->OpenDocument(path));
        QComboBox* box = frame->Box(Box::YearOrGraph);
        QCOMPARE(box->count(), 3);  // one year, two graphs
        // A year is showing after opening, so there is no current graph to remove even though the
        // document has two.
        QVERIFY(!frame->Command(Cmd::RemoveGraph)->isEnabled());
        // The box lists years first and graphs after them. Sales is entry 2 in the box but graph 1
        // in the document: 2 minus the one year.
        Choose(box, QStringLiteral("Sales"));
        QCOMPARE(frame->SheetView().GetCurrentGraph(), 1);
        QVERIFY(frame->Command(Cmd::RemoveGraph)->isEnabled());
        fixture_.prompts.answers = {Answer::Yes};
        frame->Command(Cmd::RemoveGraph)->trigger();
        QCOMPARE(fixture_.prompts.asked.last(),
                 QStringLiteral("Confirmation: Are you sure you want to "
                                "delete the current graph?"));
        QCOMPARE(frame->Document().Root().GetGraphCount(), 1);
        QCOMPARE(box->count(), 2);
        // After the removal the sheet falls back to the first year, not to the graph that is left,
        // and the box follows to entry 0.
        QCOMPARE(frame->SheetView().GetCurrentYear(), 0);
        QCOMPARE(box->currentIndex(), 0);
        QVERIFY(frame->Document().IsModified());
    }

    // Placement: saved on close, restored with the screen-size scaling; maximised wins.
    void windowPlacement() {
        const QSize screen = QGuiApplication::primaryScreen()->size();
        // Placement is kept in a section for the edition; clientStd belongs to Standard, which is
        // why the windows here are made with mode 1.
        fixture_.Settings().setValue(QStringLiteral("clientStd/maximized"), 0);
        // Pretends that the placement was saved on a screen 1.5 times as wide and twice as high.
        // Positions must shrink by the same factors: left 300 becomes 200 and width 900 becomes
        // 600, while top 100 becomes 50 and height 800 becomes 400.
        fixture_.Settings().setValue(QStringLiteral("clientStd/screenx"), screen.width() * 3 / 2);
        fixture_.Settings().setValue(QStringLiteral("clientStd/screeny"), screen.height() * 2);
        fixture_.Settings().setValue(QStringLiteral("clientStd/left"), 300);
        fixture_.Settings().setValue(QStringLiteral("clientStd/width"), 900);
        fixture_.Settings().setValue(QStringLiteral("clientStd/top"), 100);
        fixture_.Settings().setValue(QStringLiteral("clientStd/height"), 800);
        auto frame = fixture_.Window(1);
        // The return value says whether the window should be shown maximised; false here means
        // that the stored rectangle applies.
        QVERIFY(!frame->RestorePlacement());
        // Repeats the stored sizes as 64-bit values. The expected rectangle multiplies before it
        // divides and drops the fraction, so dividing first would give different numbers.
        const qint64 sx = screen.width() * 3 / 2;
        const qint64 sy = screen.height() * 2;
        QCOMPARE(frame->geometry(),
                 QRect(int(300 * screen.width() / sx), int(100 * screen.height() / sy),
                       int(900 * screen.width() / sx), int(800 * screen.height() / sy)));

        // Round trip on an unchanged screen gives the stored values exactly.
        frame->setGeometry(40, 60, 700, 500);
        // Saves the present screen size with the rectangle, so the scale factor on the next
        // restore is 1 and 40, 60, 700, 500 come back without rounding.
        frame->SavePlacement();
        QCOMPARE(fixture_.Settings().value(QStringLiteral("clientStd/screenx")).toInt(),
                 screen.width());
        auto again = fixture_.Window(1);
        QVERIFY(!again->RestorePlacement());
        QCOMPARE(again->geometry(), QRect(40, 60, 700, 500));
        QVERIFY(fixture_.Settings().contains(QStringLiteral("ToolbarSettingsStd/State")));

        // The ordinary rectangle is still stored, but the flag takes precedence, so the restore
        // now returns true.
        fixture_.Settings().setValue(QStringLiteral("clientStd/maximized"), 1);
        auto third = fixture_.Window(1);
        QVERIFY(third->RestorePlacement());
    }

    void toolbarStateIsRestored() {
        {
            // The first window lives only in this scope, so the second one can learn about the
            // hidden bar from the settings alone.
            auto frame = fixture_.Window(2);
            frame->show();
            frame->Command(Cmd::GraphToolbar)->trigger();
            QVERIFY(!frame->Bar(Cmd::GraphToolbar)->isVisible());
            frame->SavePlacement();
        }
        auto frame = fixture_.Window(2);
        // Restored before show, in the order a starting program would use. The visibility checks
        // need both: the restored state and a shown window.
        frame->RestorePlacement();
        frame->show();
        QVERIFY(!frame->Bar(Cmd::GraphToolbar)->isVisible());
        // The note toolbar was left alone and must still be shown, so the restore applies to
        // single bars and does not hide them together.
        QVERIFY(frame->Bar(Cmd::NoteToolbar)->isVisible());
    }

    void droppedFileOpens() {
        const QString shop = fixture_.Folders().data() + QStringLiteral("Dropped.cfa");
        QVERIFY(test::SaveForecast(shop, 2));
        auto frame = fixture_.Window(2);
        QVERIFY(frame->NewDocument());
        frame->show();
        QMimeData data;
        // Files dragged from a file manager arrive as URLs, so the path is wrapped as a local file
        // URL.
        data.setUrls({QUrl::fromLocalFile(shop)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(frame.get(), &enter);
        // Qt's drag events start out ignored, so an accepted one shows that the window itself
        // agreed to take the file. In real use, a drop does not follow an enter that was refused.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(frame.get(), &drop);
        QCOMPARE(QString::fromStdString(frame->Document().PathName()), shop);
        // SaveForecast was asked for two companies, while a new document has one, so the count
        // confirms that the content came from the dropped file.
        QCOMPARE(frame->Document().Root().GetCompanyCount(), 2);
    }

    // The context menus are the edition's submenus reduced to the area under the mouse.
    void contextMenusPerEditionAndArea() {
        auto advanced = fixture_.Window(2);
        auto standard = fixture_.Window(1);
        auto basic = fixture_.Window(0);
        using V = QList<int>;
        // A 0 in these lists is a separator. An area whose commands the edition lacks gives an
        // empty list, so there is no menu to show for scenarios in Basic or for notes in Standard.
        QCOMPARE(advanced->ContextCommands(View::kScenarioTab),
                 (V{Cmd::AddScenario, Cmd::EditScenario, Cmd::RemoveScenario, Cmd::HideScenario,
                    Cmd::UnhideScenario}));
        QCOMPARE(standard->ContextCommands(View::kScenarioTab),
                 (V{Cmd::AddScenario, Cmd::EditScenario, Cmd::RemoveScenario}));
        QCOMPARE(basic->ContextCommands(View::kScenarioTab), V{});
        QCOMPARE(basic->ContextCommands(View::kYearTab),
                 (V{Cmd::AddYear, Cmd::EditYear, Cmd::RemoveYear}));
        QCOMPARE(advanced->ContextCommands(View::kGraphPage),
                 (V{Cmd::GraphSetup, 0, Cmd::CopySheet}));
        QCOMPARE(standard->ContextCommands(View::kNoteArea), V{});
        for (auto* frame : {advanced.get(), standard.get(), basic.get()}) {
            // The Item submenu's six, then the clipboard's commands after a separator.
            const V items = frame->ContextCommands(View::kSheetArea);
            // Six item commands, one separator and three clipboard commands: 6 + 1 + 3 = 10.
            QCOMPARE(items.size(), 10);
            QCOMPARE(items.mid(0, 6), (V{Cmd::EditItem, Cmd::AddItem, Cmd::MergeItem,
                                         Cmd::DeleteItem, Cmd::HideItem, Cmd::UnhideItem}));
            QCOMPARE(items.mid(6), (V{0, Cmd::EditCopy, Cmd::EditPaste, Cmd::CopySheet}));
            // Every command of a menu exists in the edition's menus.
            for (const int area : {1, 2, 3, 4, 5, 6, 7, 8}) {
                const auto menuArea = static_cast<View::MenuArea>(area);
                // Looks up each listed id in the same edition, skipping separators. An id without
                // an action would leave a hole in the context menu.
                for (const int id : frame->ContextCommands(menuArea)) {
                    if (id != 0)
                        QVERIFY2(frame->Command(id) != nullptr, qPrintable(QString::number(id)));
                }
            }
        }
    }

    // Every command of the menus and bars reaches a handler or is pending (present, disabled);
    // exactly these work today.
    void everyCommandIsRouted_data() {
        // The handled lists must be exact. A command that gains or loses a handler has to be added
        // or taken out here, since the test compares in both directions.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("handled");
        const QList<int> common{Cmd::FileNew,
                                Cmd::FileOpen,
                                Cmd::FileSave,
                                Cmd::FileSaveAs,
                                Cmd::RecentFile1,
                                Cmd::RecentFile1 + 1,
                                Cmd::RecentFile1 + 2,
                                Cmd::RecentFile1 + 3,
                                Cmd::AppExit,
                                Cmd::AppAbout,
                                Cmd::FileToolbar,
                                Cmd::FontToolbar,
                                Cmd::ZeridodoToolbar,
                                Cmd::ItemToolbar,
                                Cmd::StatusBar,
                                Cmd::RemoveYear,
                                Cmd::AddItem,
                                Cmd::DeleteItem,
                                Cmd::MergeItem,
                                Cmd::HideItem,
                                Cmd::UnhideItem,
                                Cmd::EditItem,
                                Cmd::CheckForUpdates,
                                Cmd::AddYear,
                                Cmd::EditYear,
                                Cmd::Print,
                                Cmd::PrintPreview,
                                Cmd::PrintSetup,
                                Cmd::PageSetup,
                                Cmd::ExportPdf,
                                Cmd::PrintSummary,
                                Cmd::TaxSetup,
                                Cmd::DisplayOptions,
                                Cmd::EditUndo,
                                Cmd::EditRedo,
                                Cmd::HelpTopics,
                                Cmd::Help,
                                Cmd::ContextHelp,
                                Cmd::OpenSampleForecast,
                                Cmd::ExportToExcel,
                                Cmd::OverdraftBreaches};
        // Commands that Standard and Advanced have and Basic does not: they concern scenarios,
        // companies and import.
        const QList<int> companies{Cmd::RemoveScenario, Cmd::RemoveCompany, Cmd::AddScenario,
                                   Cmd::EditScenario,   Cmd::AddCompany,    Cmd::EditCompany,
                                   Cmd::Import};
        const QList<int> clipboard{Cmd::EditCopy, Cmd::EditPaste, Cmd::CopySheet};
        QTest::newRow("Basic") << 0 << common + clipboard;
        QTest::newRow("Standard") << 1 << common + clipboard + companies;
        QTest::newRow("Advanced")
            << 2
            << common + clipboard + companies +
                   QList<int>{
                       Cmd::RemoveView,  Cmd::AddView,       Cmd::EditView,     Cmd::OffsetZeridodo,
                       Cmd::RemoveGraph, Cmd::PageToolbar,   Cmd::GraphToolbar, Cmd::NoteToolbar,
                       Cmd::HideView,    Cmd::UnhideView,    Cmd::HideScenario, Cmd::UnhideScenario,
                       Cmd::HideCompany, Cmd::UnhideCompany, Cmd::HideYear,     Cmd::UnhideYear,
                       Cmd::HideGraph,   Cmd::UnhideGraph,   Cmd::EditNote,     Cmd::AddNote,
                       Cmd::DeleteNote,  Cmd::HideNote,      Cmd::UnhideNote,   Cmd::GraphSetup,
                       Cmd::AddGraph,    Cmd::EditGraph};
    }
    void everyCommandIsRouted() {
        QFETCH(int, mode);
        QFETCH(QList<int>, handled);
        auto frame = fixture_.Window(mode);
        // A document is open, so pending commands are seen as disabled because they are pending
        // and not merely because there is nothing to work on.
        QVERIFY(frame->NewDocument());
        const Shell::CommandTable& table = frame->Commands();
        QCOMPARE(table.Unrouted(), QList<int>{});
        const QList<int> pending = frame->PendingCommands();
        // Finds the actions of the whole window, including those of menus and Qt's own toolbar
        // toggles. Those carry no data, which toInt reads as 0, so the loop skips them.
        for (QAction* action : frame->findChildren<QAction*>()) {
            const int id = action->data().toInt();
            if (id == 0) continue;  // not a command (menus, toggles of the bars' own)
            const QString name = QString::number(id);
            // Fails both for a listed command without a handler and for a handled command that is
            // not listed.
            QCOMPARE(table.IsHandled(id), handled.contains(id));
            // A command is either handled or pending. Being both would leave a working command
            // disabled, and being neither would give an enabled entry that does nothing.
            QVERIFY2(table.IsHandled(id) != pending.contains(id), qPrintable(name));
            if (pending.contains(id)) QVERIFY2(!action->isEnabled(), qPrintable(name));
        }
        // Covers what the loop above cannot see: a listed id with no action in the window would
        // not turn up among the actions at all.
        for (const int id : handled)
            QVERIFY2(frame->Command(id) != nullptr, qPrintable(QString::number(id)));
    }

    // A command reaches its handler only while its rule holds; the edit's change is shown in one
    // refresh: sheet position, boxes, title and the other commands' states.
    void aCommandRunsItsHandlerAndTheWindowFollows() {
        const QString shop = fixture_.Folders().data() + QStringLiteral("Shop.cfa");
        QVERIFY(test::SaveForecast(shop, 1));
        auto frame = fixture_.Window(2);
        QVERIFY(frame->OpenDocument(shop));
        // A handler added later takes a command over (Help Topics here).
        auto* handler = new ScriptedHandler(frame->Context(), Cmd::HelpTopics);
        // The rule starts out false so that the refusal is tested first, and the same handler is
        // then allowed to run.
        handler->enabled = false;
        handler->body = [](ScriptedHandler& h) {
            // Apply hands back the result after the window has dealt with it, so a handler can
            // react to a failed edit.
            const Doc::EditResult result = h.Apply(ScriptedEdit(AddSecondCompany));
            QVERIFY(result.ok);
        };
        frame->AddHandler(handler);
        frame->UpdateCommands();
        QAction* add = frame->Command(Cmd::HelpTopics);
        QVERIFY(!add->isEnabled());
        // Run is called directly because a disabled QAction would swallow the trigger by itself.
        // The count of 0 shows that the rule is also asked at this point.
        frame->Run(Cmd::HelpTopics);
        QCOMPARE(handler->runs, 0);

        handler->enabled = true;
        frame->UpdateCommands();
        QVERIFY(add->isEnabled());
        // Records the state before the edit: with one company, Remove Company is disabled. It must
        // become enabled below without another call to UpdateCommands, which shows that applying
        // the edit refreshes the other commands.
        QVERIFY(!frame->Command(Cmd::RemoveCompany)->isEnabled());
        QVERIFY(!frame->isWindowModified());
        add->trigger();
        QCOMPARE(handler->runs, 1);
        QCOMPARE(frame->Document().Root().GetCompanyCount(), 2);
        QVERIFY(frame->Document().IsModified());
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles(),
                     QStringList{QStringLiteral("Shop.cfa-ar")});
        // The selection comes from the edit's result, which names company 1, not from the sheet
        // noticing a new company.
        QCOMPARE(frame->SheetView().GetCurrentCompany(), 1);
        QComboBox* companies = frame->Box(Box::Company);
        QCOMPARE(companies->count(), 3);  // the consolidated company and two
        QCOMPARE(companies->currentText(), QStringLiteral("Company 2"));
        QVERIFY(frame->isWindowModified());
        QVERIFY(frame->Command(Cmd::FileSave)->isEnabled());
        QVERIFY(frame->Command(Cmd::RemoveCompany)->isEnabled());
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // What an edit returns is presented: its messages in turn, then the position or the row it
    // names; an edit that changes nothing leaves the document unmodified.
    void anEditsResultIsPresented() {
        const QString path = fixture_.Folders().data() + QStringLiteral("Years.cfa");
        QVERIFY(test::SaveForecast(path, 2, 2));
        auto frame = fixture_.Window(2);
        QVERIFY(frame->OpenDocument(path));
        // Takes over Edit Item, so triggering the command runs the scripted body and does not open
        // the editor dialog.
        auto* handler = new ScriptedHandler(frame->Context(), Cmd::EditItem);
        frame->AddHandler(handler);
        handler->body = [](ScriptedHandler& h) {
            h.Apply(ScriptedEdit([](Doc::Document&) {
                Doc::EditResult result;
                // The edit leaves changed unset and gives only messages and a row, so the messages
                // and the selection must be presented even though the document stays as it was.
                result.messages = {{"Quorvel", "First"}, {"Error", "Second"}};
                EntityAddress row;
                row.year = 1;
                row.type = 0;
                row.item = 2;
                result.select = row;
                return result;
            }));
        };
        frame->UpdateCommands();
        frame->Command(Cmd::EditItem)->trigger();
        QCOMPARE(fixture_.prompts.told.size(), 2);
        // Caption and text are joined so that one comparison checks both, and the indexes check
        // that the messages come in the order given.
        QCOMPARE(fixture_.prompts.told[0].caption + fixture_.prompts.told[0].text,
                 QStringLiteral("QuorvelFirst"));
        QCOMPARE(fixture_.prompts.told[1].caption + fixture_.prompts.told[1].text,
                 QStringLiteral("ErrorSecond"));
        QVERIFY(fixture_.prompts.told[1].owned);
        const EntityAddress& selected = frame->SheetView().Selection();
        QCOMPARE(selected.year, 1);
        QCOMPARE(selected.type, 0);
        QCOMPARE(selected.item, 2);
        // The forecast opens on its first year and the named row lies in year 1, so the sheet has
        // to change year to show it, and the year box has to follow.
        QCOMPARE(frame->SheetView().GetCurrentYear(), 1);
        QCOMPARE(frame->Box(Box::YearOrGraph)->currentIndex(), 1);
        QVERIFY(!frame->Document().IsModified());
    }

    // The command boundary: an error escaping a handler becomes an "Error" message box with the
    // edit's failure message or the error's text; what was changed is kept and shown, and the
    // program goes on.
    void theCommandBoundaryCatchesEscapingErrors_data() {
        // Kinds 0 and 1 throw in the handler before any edit, so the box shows the error's own
        // text and nothing is modified. Kinds 2 and 3 throw after the edit has added a company, so
        // the box names the edit and the change remains.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("modified");
        QTest::newRow("a lookup in the handler fails") << 0 << QStringLiteral("Not Found") << false;
        QTest::newRow("any other error in the handler")
            << 1 << QStringLiteral("bad_alloc or the like") << false;
        QTest::newRow("an error part way through the edit")
            << 2 << QStringLiteral("Failed to Add Company") << true;
        QTest::newRow("a model error part way through the edit")
            << 3 << QStringLiteral("Failed to Add Company") << true;
    }
    void theCommandBoundaryCatchesEscapingErrors() {
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(bool, modified);
        const QString shop = fixture_.Folders().data() + QStringLiteral("Shop.cfa");
        QVERIFY(test::SaveForecast(shop, 1));
        auto frame = fixture_.Window(2);
        QVERIFY(frame->OpenDocument(shop));
        frame->show();
        auto* handler = new ScriptedHandler(frame->Context(), Cmd::AddCompany);
        frame->AddHandler(handler);
        handler->body = [kind](ScriptedHandler& h) {
            switch (kind) {
                case 0:
                    throw Database::ModelError("Not Found");
                case 1:
                    throw std::runtime_error("bad_alloc or the like");
                default:
                    // The return type is spelled out because the lambda has no return statement.
                    // It would otherwise be deduced as void and could not be stored as a function
                    // returning an EditResult.
                    h.Apply(ScriptedEdit([kind](Doc::Document& document) -> Doc::EditResult {
                        // The company is in the document before the throw, and its result is
                        // dropped. The window therefore gets no changed flag from the edit and
                        // must find out in another way that the document is different.
                        AddSecondCompany(document);
                        if (kind == 2) throw std::out_of_range("vector::_M_range_check");
                        throw Database::ModelError("invalid company");
                    }));
            }
        };
        frame->UpdateCommands();
        frame->Command(Cmd::AddCompany)->trigger();
        QCOMPARE(handler->runs, 1);
        // Exactly one box: the error must not be reported once by the edit and again by the
        // command around it.
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QCOMPARE(fixture_.prompts.told[0].caption, QStringLiteral("Error"));
        QCOMPARE(fixture_.prompts.told[0].text, message);
        QVERIFY(fixture_.prompts.told[0].owned);
        QVERIFY(frame->isVisible());
        // Nothing is lost: a change made before the error is in the document, its recovery copy
        // and the boxes.
        QCOMPARE(frame->Document().IsModified(), modified);
        QCOMPARE(frame->isWindowModified(), modified);
        // With the change kept there are 2 companies, otherwise 1. The box has one entry more for
        // the consolidated company, so 3 or 2.
        const int companies = modified ? 2 : 1;
        QCOMPARE(frame->Document().Root().GetCompanyCount(), companies);
        QCOMPARE(frame->Box(Box::Company)->count(), companies + 1);
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles().size(), modified ? 1 : 0);
        // The program goes on: the next command runs.
        Choose(frame->Box(Box::Zoom), QStringLiteral("80%"));
        QCOMPARE(frame->Document().Fields().zoom, 80);
        fixture_.prompts.answers = {Answer::Yes};
        frame->Command(Cmd::FileSave)->trigger();
        QVERIFY(!frame->Document().IsModified());
        // Reads the saved file afresh to show that a document left by a broken-off edit can still
        // be saved and opened, with the added company in it.
        Doc::Document check(Database::Edition::Advanced, "/nonexistent/", &fixture_.clock);
        QVERIFY(!check.Open(shop.toStdString()).has_value());
        QCOMPARE(check.Root().GetCompanyCount(), companies);
        QCOMPARE(fixture_.prompts.told.size(), 1);
    }

    // An enable rule that meets a missing entity disables its command; nothing is shown.
    void aFailingEnableRuleDisables() {
        auto frame = fixture_.Window(1);
        QVERIFY(frame->NewDocument());
        Shell::CommandTable& table = frame->Commands();
        int runs = 0;
        // Registers Add Scenario a second time, which replaces its handler and rule. The rule's
        // lambda needs its bool return type written out, since it only throws.
        table.Handle(
            Cmd::AddScenario, [&runs] { ++runs; },
            []() -> bool { throw Database::ModelError("invalid scenario"); });
        frame->UpdateCommands();
        QVERIFY(!frame->Command(Cmd::AddScenario)->isEnabled());
        // Run asks the rule again, and the error counts as a no. Nothing is told to the user,
        // because rules are evaluated on refreshes, where a message box would keep coming back.
        frame->Run(Cmd::AddScenario);
        QCOMPARE(runs, 0);
        QVERIFY(fixture_.prompts.told.isEmpty());
        // Guard reports what fails inside it and says so.
        QVERIFY(table.Guard([&runs] { ++runs; }));
        // Work done through Guard is treated differently from a rule: the error is shown with its
        // own text, and the false return lets the caller stop.
        QVERIFY(!table.Guard([] { throw std::length_error("too long"); }));
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QCOMPARE(fixture_.prompts.told[0].text, QStringLiteral("too long"));
        // The single run comes from the successful Guard call. The refused command above added
        // none.
        QCOMPARE(runs, 1);
    }

    // The scripted prompts count the request, so no modal box opens that would hold up the test
    // run.
    void aboutShowsTheBox() {
        auto frame = fixture_.Window(0);
        frame->Command(Cmd::AppAbout)->trigger();
        QCOMPARE(fixture_.prompts.aboutShown, 1);
    }
};

// Creates main with the application object that widgets need. The moc file is included after the
// class because a Q_OBJECT class defined in a source file has its generated code compiled into
// that same file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
