// The Note menu and Display Options through the main window, offscreen: enable rules, the
// Add/Edit Note dialog worked with the keyboard, the question before a note is deleted, Hide
// Note and Unhide Note, the double click, and what reaches the document. Pictures of the dialogs
// and of the sheet with notes land in $QUORVEL_SHOTS (or the build folder).

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <functional>
#include <memory>

#include "../dialogs/Finders.h"
#include "../document/ItemForecast.h"
#include "GuiFixture.h"
#include "KeyboardDriver.h"
#include "WindowFixture.h"
#include "dialogs/DialogRunner.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

using Answer = Shell::Prompts::Answer;
namespace Cmd = Shell::Cmd;
using Database::Edition;
using Database::EntityAddress;

namespace {

using test::Box;

constexpr int kNo = EntityAddress::NoIndex;

QString ShotPath(const char* name) {
    const QString folder = qEnvironmentVariable("QUORVEL_SHOTS", QStringLiteral(QUORVEL_SHOTS));
    QDir().mkpath(folder);
    return folder + QStringLiteral("/notes-%1.png").arg(QLatin1String(name));
}

void Shoot(QWidget* widget, const QString& path) {
    widget->grab().save(path);
}

using test::Focus;
using test::Key;
using test::KeyboardDriver;

// Tabs until the widget has the focus; false when it never does.
bool TabTo(QWidget* target) {
    for (int i = 0; i < 150 && Focus() != target; ++i)
        Key(Qt::Key_Tab);
    return Focus() == target;
}

const Item::CNote* NoteOf(const Database::CPERT& root, int n, int company = 0) {
    return root.GetCompany(0, 0, company).GetYear(0).FindItemAs<Item::CNote>(Item::Note, n);
}

}  // namespace

class NoteCommandsTest : public QObject {
    Q_OBJECT

    test::WindowFixture fixture_;

    // A frame of the edition over the test forecast of rows (see ItemForecast.h), shown, on
    // view 0, scenario 0, company 0, year 0.
    std::unique_ptr<Shell::MainWindow> Frame(Edition edition) {
        const QString path = fixture_.SaveItemForecast();
        if (path.isEmpty()) return nullptr;
        auto frame = fixture_.Opened(edition, path);
        if (!frame) return nullptr;
        frame->resize(1200, 700);
        frame->show();
        frame->SheetView().SelectView(0);
        frame->SheetView().SelectScenario(0);
        frame->SheetView().SelectCompany(0);
        frame->SheetView().SelectYear(0);
        return frame;
    }
    static void SelectRow(Shell::MainWindow& frame, int type, int item) {
        EntityAddress row = frame.SheetView().Position();
        row.graph = kNo;
        row.type = type;
        row.item = item;
        frame.SheetView().SelectAddress(row);
        frame.UpdateCommands();
    }
    static void SelectNote(Shell::MainWindow& frame, int n) {
        frame.SheetView().SelectNote(NoteAt(n));
        frame.UpdateCommands();
    }
    static EntityAddress NoteAt(int n) { return EntityAddress(0, 0, 0, 0, Item::Note, n); }
    bool Enabled(Shell::MainWindow& frame, int id) {
        frame.UpdateCommands();
        return frame.Command(id)->isEnabled();
    }
    // Adds note n + 1 with a text and links directly.
    static void AddNote(Shell::MainWindow& frame, const std::string& text,
                        const std::vector<std::pair<int, int>>& links = {}) {
        auto& root = frame.Document().Root();
        const int n = root.GetCompany(0, 0, 0).GetYear(0).GetItemCount(Item::Note);
        root.AddItem(std::to_string(n + 1), Item::Note);
        root.EditNote(n, text);
        for (const auto& [type, row] : links)
            root.AttachNote(n, type, row);
        frame.Document().SetModifiedFlag(true);
    }

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    void theNoteEnableRules() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        QVERIFY(Enabled(*frame, Cmd::AddNote));
        for (const int id : {Cmd::EditNote, Cmd::DeleteNote, Cmd::HideNote, Cmd::UnhideNote})
            QVERIFY2(!Enabled(*frame, id), qPrintable(QString::number(id)));
        AddNote(*frame, "First");
        SelectNote(*frame, 0);
        for (const int id : {Cmd::EditNote, Cmd::DeleteNote, Cmd::HideNote})
            QVERIFY2(Enabled(*frame, id), qPrintable(QString::number(id)));
        QVERIFY(!Enabled(*frame, Cmd::UnhideNote));
        frame->Document().Root().FindEntity(NoteAt(0))->SetHidden(true);
        QVERIFY(Enabled(*frame, Cmd::UnhideNote));
        QVERIFY(!Enabled(*frame, Cmd::HideNote));
        // A graph page has no year.
        frame->SheetView().SelectGraph(0);
        QVERIFY(!Enabled(*frame, Cmd::AddNote));
        QVERIFY(!Enabled(*frame, Cmd::UnhideNote));
        QVERIFY(!Enabled(*frame, Cmd::DisplayOptions));
        // The Standard edition has no notes.
        frame.reset();
        auto standard = Frame(Edition::Standard);
        QVERIFY(standard != nullptr);
        QVERIFY(!standard->Commands().IsHandled(Cmd::AddNote));
    }

    // Add Note from a selected Expense row: the dialog starts on that row; the text typed with
    // Enter between its lines, one link added, OK. The note shows on the sheet.
    void addNoteFromASelectedRow() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        AddNote(*frame, "Existing");
        SelectRow(*frame, Item::Expense, 1);
        KeyboardDriver driver;
        driver.steps.push_back([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Add/Edit Note"));
            QCOMPARE(Box<QLabel>(&d, 1407)->text(), QStringLiteral("2"));
            QCOMPARE(Box<QComboBox>(&d, 1160)->currentText(), QStringLiteral("Expense"));
            QCOMPARE(Box<QComboBox>(&d, 1161)->currentText(), QStringLiteral("Rent"));
            QCOMPARE(Box<QComboBox>(&d, 1160)->count(), 11);
            QCOMPARE(Focus(), Box<QPlainTextEdit>(&d, 1406));
            QTest::keyClicks(Focus(), QStringLiteral("Rent rises in July"));
            Key(Qt::Key_Return);
            QTest::keyClicks(Focus(), QStringLiteral("by five per cent"));
            QVERIFY(d.isVisible());
            QVERIFY(TabTo(Box<QPushButton>(&d, 1409)));
            Key(Qt::Key_Space);
            Key(Qt::Key_Space);  // the same pair again: listed once
            auto* links = Box<QTreeWidget>(&d, 1259);
            QCOMPARE(links->topLevelItemCount(), 1);
            QCOMPARE(links->topLevelItem(0)->text(0), QStringLiteral("Rent"));
            QCOMPARE(links->topLevelItem(0)->text(1), QStringLiteral("Expense"));
            // Income's first row too, by the type box.
            QVERIFY(TabTo(Box<QComboBox>(&d, 1160)));
            Key(Qt::Key_Home);
            QCOMPARE(Box<QComboBox>(&d, 1161)->currentText(), QStringLiteral("Sales"));
            QVERIFY(TabTo(Box<QPushButton>(&d, 1409)));
            Key(Qt::Key_Space);
            QCOMPARE(links->topLevelItemCount(), 2);
            Shoot(&d, ShotPath("add-note"));
            QVERIFY(TabTo(d.findChild<QPushButton*>(QStringLiteral("box1"))));
            Key(Qt::Key_Space);
        });
        frame->Command(Cmd::AddNote)->trigger();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("AddEditNote")});
        const auto& root = frame->Document().Root();
        const auto* note = NoteOf(root, 1);
        QVERIFY(note != nullptr);
        QCOMPARE(note->GetName(), std::string("2"));
        QCOMPARE(note->text, std::string("Rent rises in July\r\nby five per cent"));
        QCOMPARE(note->entries,
                 (std::vector<Item::CNoteItem>{{Item::Expense, 1}, {Item::Income, 0}}));
        QVERIFY(NoteOf(root, 1, 1) != nullptr);  // every company
        QVERIFY(frame->Document().IsModified());
        QVERIFY(fixture_.prompts.told.isEmpty());
        // OK without a link: a note without links.
        frame->SheetView().SelectAddress(EntityAddress());
        driver.steps.push_back([&](QDialog& d) {
            QCOMPARE(Box<QComboBox>(&d, 1160)->currentText(), QStringLiteral("Income"));
            QTest::keyClicks(Focus(), QStringLiteral("Plain"));
            QVERIFY(TabTo(d.findChild<QPushButton*>(QStringLiteral("box1"))));
            Key(Qt::Key_Space);
        });
        frame->Command(Cmd::AddNote)->trigger();
        QVERIFY(NoteOf(root, 2) != nullptr);
        QVERIFY(NoteOf(root, 2)->entries.empty());
        SelectNote(*frame, 1);
        QApplication::processEvents();
        Shoot(frame.get(), ShotPath("sheet-advanced"));
        // The NOTES section at the bottom of the sheet.
        for (auto* bar : frame->SheetView().findChildren<QScrollBar*>()) {
            if (bar->orientation() == Qt::Vertical) bar->setValue(bar->maximum());
        }
        QApplication::processEvents();
        Shoot(frame.get(), ShotPath("sheet-advanced-notes"));
    }

    // Edit Note on note 3 shows "3"; Cancel writes nothing. The double click on a note opens it.
    void editNoteShowsItsNumberAndCancelKeepsIt() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        AddNote(*frame, "one");
        AddNote(*frame, "two");
        AddNote(*frame, "three\r\nlines", {{Item::Expense, 0}});
        // A link to a row that is not there, as a damaged file may hold.
        frame->Document()
            .Root()
            .GetCompany(0, 0, 0)
            .GetYear(0)
            .GetItemAs<Item::CNote>(Item::Note, 2)
            .entries.push_back({Item::Expense, 9});
        frame->Document().SetModifiedFlag(false);
        SelectNote(*frame, 2);
        KeyboardDriver driver;
        driver.steps.push_back([&](QDialog& d) {
            QCOMPARE(Box<QLabel>(&d, 1407)->text(), QStringLiteral("3"));
            QCOMPARE(Box<QPlainTextEdit>(&d, 1406)->toPlainText(), QStringLiteral("three\nlines"));
            // The link to a row that is not there is left out.
            QCOMPARE(Box<QTreeWidget>(&d, 1259)->topLevelItemCount(), 1);
            Shoot(&d, ShotPath("edit-note"));
            QTest::keyClicks(Focus(), QStringLiteral(" more"));
            Key(Qt::Key_Escape);
        });
        frame->Command(Cmd::EditNote)->trigger();
        QCOMPARE(NoteOf(frame->Document().Root(), 2)->text, std::string("three\r\nlines"));
        QVERIFY(!frame->Document().IsModified());
        // The double click on note 1 runs Edit Note on it; OK drops the missing link.
        driver.steps.push_back([&](QDialog& d) {
            QCOMPARE(Box<QLabel>(&d, 1407)->text(), QStringLiteral("1"));
            QVERIFY(TabTo(d.findChild<QPushButton*>(QStringLiteral("box1"))));
            Key(Qt::Key_Space);
        });
        emit frame->SheetView().EditorRequested(View::kEditNote, NoteAt(0));
        QCOMPARE(driver.seen.size(), 2);
        QVERIFY(frame->Document().IsModified());
    }

    // Delete Note asks; No keeps the note and its selection; Yes removes it and lets go of it.
    void deleteNoteAsks() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        AddNote(*frame, "one");
        AddNote(*frame, "two");
        SelectNote(*frame, 1);
        fixture_.prompts.answers = {Answer::No};
        frame->Command(Cmd::DeleteNote)->trigger();
        QCOMPARE(fixture_.prompts.asked,
                 QStringList{QStringLiteral(
                     "Confirmation: Are you sure you want to delete the current note?")});
        QVERIFY(NoteOf(frame->Document().Root(), 1) != nullptr);
        QCOMPARE(frame->SheetView().NoteSelection(), NoteAt(1));
        fixture_.prompts.answers = {Answer::Yes};
        frame->Command(Cmd::DeleteNote)->trigger();
        QVERIFY(NoteOf(frame->Document().Root(), 1) == nullptr);
        QVERIFY(NoteOf(frame->Document().Root(), 0, 1) != nullptr);
        QCOMPARE(frame->SheetView().NoteSelection(), EntityAddress());
        QVERIFY(!Enabled(*frame, Cmd::DeleteNote));
    }

    // Hide Note through the Hide For dialog, Unhide Note through the Unhide dialog's list of the
    // year's hidden notes.
    void hideNoteAndUnhideIt() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        AddNote(*frame, "one");
        AddNote(*frame, "two");
        SelectNote(*frame, 1);
        KeyboardDriver driver;
        driver.steps.push_back([](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("HideFor"));
            Key(Qt::Key_Return);  // every group at Current
        });
        frame->Command(Cmd::HideNote)->trigger();
        const auto& root = frame->Document().Root();
        QVERIFY(NoteOf(root, 1)->IsHidden());
        QVERIFY(!NoteOf(root, 1, 1)->IsHidden());
        QCOMPARE(frame->SheetView().NoteSelection(), EntityAddress());
        QVERIFY(Enabled(*frame, Cmd::UnhideNote));
        QStringList listed;
        driver.steps.push_back([&listed](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("Unhide"));
            auto* list = d.findChild<QTreeWidget*>();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                listed.append(list->topLevelItem(i)->text(0) + QLatin1Char('/') +
                              list->topLevelItem(i)->text(1));
            Shoot(&d, ShotPath("unhide-note"));
            Key(Qt::Key_Space);
            Key(Qt::Key_Return);
            QCOMPARE(list->topLevelItemCount(), 0);
            Key(Qt::Key_Escape);
        });
        frame->Command(Cmd::UnhideNote)->trigger();
        QCOMPARE(listed, QStringList{QStringLiteral("2/Note")});
        QVERIFY(!NoteOf(root, 1)->IsHidden());
        QVERIFY(!Enabled(*frame, Cmd::UnhideNote));
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // Display Options of the Standard edition: Cancel leaves the tax mode and the flags as they
    // were even after the choices changed; OK writes them.
    void standardDisplayOptionsCancelChangesNothing() {
        auto frame = Frame(Edition::Standard);
        QVERIFY(frame != nullptr);
        frame->Document().SetModifiedFlag(false);
        auto& root = frame->Document().Root();
        KeyboardDriver driver;
        driver.steps.push_back([](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Display Options"));
            QVERIFY(TabTo(d.findChild<QRadioButton*>(QStringLiteral("box1165"))));
            Key(Qt::Key_Space);
            Key(Qt::Key_C, Qt::AltModifier);
            Key(Qt::Key_A, Qt::AltModifier);  // C&ancel
        });
        frame->Command(Cmd::DisplayOptions)->trigger();
        QCOMPARE(root.GetTaxMode(0), 1);
        QCOMPARE(root.GetCents(), 1);
        QVERIFY(!frame->Document().IsModified());
        driver.steps.push_back([](QDialog& d) {
            QVERIFY(TabTo(d.findChild<QRadioButton*>(QStringLiteral("box1165"))));
            Key(Qt::Key_Space);
            Key(Qt::Key_Return);
        });
        frame->Command(Cmd::DisplayOptions)->trigger();
        QCOMPARE(root.GetTaxMode(0), 0);
        QVERIFY(frame->Document().IsModified());
    }

    // Display Options of the Advanced edition: a click applies at once; a scope box moves the
    // sheet.
    void advancedDisplayOptionsApplyAtOnceAndMoveTheSheet() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        frame->Document().SetModifiedFlag(false);
        auto& root = frame->Document().Root();
        KeyboardDriver driver;
        driver.steps.push_back([&](QDialog& d) {
            QCOMPARE(d.objectName(), QStringLiteral("DisplayOptions"));
            Key(Qt::Key_B, Qt::AltModifier);
            QTRY_VERIFY(!root.GetCompany(0, 0, 0).GetYear(0).display.brackets);
            QVERIFY(root.GetCompany(0, 0, 0).GetYear(1).display.brackets);
            QVERIFY(TabTo(d.findChild<QComboBox*>(QStringLiteral("box1116"))));
            Key(Qt::Key_End);  // Company 2
            QCOMPARE(frame->SheetView().Position().company, 1);
            Key(Qt::Key_Escape);
        });
        frame->Command(Cmd::DisplayOptions)->trigger();
        QVERIFY(frame->Document().IsModified());
        QCOMPARE(frame->SheetView().Position().company, 1);
    }
};

QTEST_MAIN(NoteCommandsTest)
#include "NoteCommandsTest.moc"
