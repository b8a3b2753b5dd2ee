// The Edit menu's Undo and Redo through the main window, offscreen: their keys and texts in every
// edition, the toolbar buttons, the sheet's position after an undo, the title and the recovery
// copy; and where the file dialogs start.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenuBar>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <memory>

#include "../document/ItemForecast.h"
#include "GuiFixture.h"
#include "KeyboardDriver.h"
#include "WindowFixture.h"
#include "model/PERT.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/InPlaceEditors.h"
#include "view/SheetView.h"

namespace Cmd = Shell::Cmd;
using Box = Shell::SelectionBox;
using Database::Edition;
using Database::EntityAddress;

namespace {

constexpr int kNo = EntityAddress::NoIndex;

using test::Focus;
using test::Key;
using test::KeyboardDriver;

void Choose(QComboBox* box, const QString& text) {
    const int index = box->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Presses Enter in the next modal dialog that opens (one run by exec()), within about 5 seconds.
void AcceptNextModal() {
    auto* timer = new QTimer;
    auto polls = std::make_shared<int>(500);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, polls] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && --*polls > 0) return;
        timer->stop();
        timer->deleteLater();
        if (modal == nullptr) return;
        QWidget* target = modal->focusWidget() != nullptr ? modal->focusWidget() : modal;
        QTest::keyClick(target, Qt::Key_Return);
    });
    timer->start(10);
}

int Count(const Database::CPERT& root, int type) {
    return root.GetCompany(0, 0, 0).GetYear(0).GetItemCount(type);
}

}  // namespace

class UndoCommandsTest : public QObject {
    Q_OBJECT

    test::WindowFixture fixture_;
    // Shown and active, so that its keys reach it.
    static bool Activate(Shell::MainWindow& frame) {
        frame.show();
        QApplication::setActiveWindow(&frame);
        return QTest::qWaitForWindowActive(&frame);
    }
    static void Keys(Shell::MainWindow& frame, Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // A closed dialog may leave the window inactive: its shortcuts work only when active.
        QApplication::setActiveWindow(&frame);
        QWidget* target =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &frame;
        QTest::keyClick(target, key, modifiers);
    }
    static QString Text(Shell::MainWindow& frame, int id) {
        frame.UpdateCommands();
        return frame.Command(id)->text();
    }
    static bool Enabled(Shell::MainWindow& frame, int id) {
        frame.UpdateCommands();
        return frame.Command(id)->isEnabled();
    }
    // Adds an Expense row of that name through Add Item, worked with the keyboard.
    static void AddExpense(Shell::MainWindow& frame, const QString& name) {
        KeyboardDriver driver;
        driver.steps.push_back([name](QDialog&) {
            // To the radios: Direct Cost, Expense; back to the name.
            Key(Qt::Key_Backtab);
            Key(Qt::Key_Down);
            Key(Qt::Key_Down);
            Key(Qt::Key_Tab);
            QTest::keyClicks(Focus(), name);
            Key(Qt::Key_Return);
        });
        frame.Run(Cmd::AddItem);
    }

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    // The Edit menu, its keys and the toolbar buttons; a change taken back with Ctrl+Z and made
    // again with Ctrl+Y and Ctrl+Shift+Z; the texts name it; back at the new forecast the
    // document is not modified and has no recovery copy.
    void undoAndRedoWithTheKeys_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Basic") << 0;
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void undoAndRedoWithTheKeys() {
        QFETCH(int, mode);
        auto frame = fixture_.Window(static_cast<Edition>(mode));
        QVERIFY(frame->NewDocument());
        QVERIFY(Activate(*frame));

        QMenu* edit = nullptr;
        for (QAction* menu : frame->menuBar()->actions()) {
            if (menu->text() == QStringLiteral("Edit")) edit = menu->menu();
        }
        QVERIFY(edit != nullptr);
        // Undo and Redo first, then (after a separator) the clipboard commands.
        QVERIFY(edit->actions().size() >= 2);
        QCOMPARE(edit->actions().at(0), frame->Command(Cmd::EditUndo));
        QCOMPARE(edit->actions().at(1), frame->Command(Cmd::EditRedo));
        QCOMPARE(frame->Command(Cmd::EditUndo)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Z")));
        QCOMPARE(frame->Command(Cmd::EditRedo)->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(QStringLiteral("Ctrl+Y")),
                                      QKeySequence(QStringLiteral("Ctrl+Shift+Z"))}));
        const QList<QAction*> buttons = frame->Bar(Cmd::FileToolbar)->actions();
        QVERIFY(buttons.contains(frame->Command(Cmd::EditUndo)));
        QVERIFY(buttons.contains(frame->Command(Cmd::EditRedo)));
        QVERIFY(!frame->Command(Cmd::EditUndo)->icon().isNull());
        QVERIFY(!Enabled(*frame, Cmd::EditUndo));
        QVERIFY(!Enabled(*frame, Cmd::EditRedo));
        QCOMPARE(Text(*frame, Cmd::EditUndo), QStringLiteral("&Undo"));

        const auto& document = frame->Document();
        AddExpense(*frame, QStringLiteral("Rent & rates"));
        QCOMPARE(Count(document.Root(), Item::Expense), 1);
        QVERIFY(document.IsModified());
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles().size(), 1);
        QVERIFY(Enabled(*frame, Cmd::EditUndo));
        // An ampersand of the name is shown, not taken as a mnemonic.
        QCOMPARE(Text(*frame, Cmd::EditUndo), QStringLiteral("&Undo Add Item 'Rent && rates'"));
        QCOMPARE(frame->Command(Cmd::EditUndo)->toolTip(),
                 QStringLiteral("Undo Add Item 'Rent & rates'"));

        Keys(*frame, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Count(frame->Document().Root(), Item::Expense), 0);
        QVERIFY(!frame->Document().IsModified());
        QVERIFY(!frame->isWindowModified());
        QTRY_VERIFY(
            fixture_.Folders().RecoveryFiles().isEmpty());  // removed on the writer's thread
        QVERIFY(!Enabled(*frame, Cmd::EditUndo));
        QVERIFY(Enabled(*frame, Cmd::EditRedo));
        QCOMPARE(Text(*frame, Cmd::EditRedo), QStringLiteral("&Redo Add Item 'Rent && rates'"));

        Keys(*frame, Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(Count(frame->Document().Root(), Item::Expense), 1);
        QVERIFY(frame->Document().IsModified());
        QVERIFY(frame->isWindowModified());
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles().size(), 1);
        Keys(*frame, Qt::Key_Z, Qt::ControlModifier);
        Keys(*frame, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(Count(frame->Document().Root(), Item::Expense), 1);

        // The menu entry and the toolbar button run the same command.
        frame->Command(Cmd::EditUndo)->trigger();
        QCOMPARE(Count(frame->Document().Root(), Item::Expense), 0);
        frame->Command(Cmd::EditRedo)->trigger();
        QCOMPARE(Count(frame->Document().Root(), Item::Expense), 1);
        QCOMPARE(fixture_.prompts.told.size(), 0);

        if (mode == 2) {
            frame->UpdateCommands();
            QDir().mkpath(QStringLiteral("/tmp/quorvel-undo-shots"));
            frame->grab().save(QStringLiteral("/tmp/quorvel-undo-shots/advanced.png"));
            edit->popup(frame->mapToGlobal(QPoint(60, 30)));
            QTest::qWait(50);
            edit->grab().save(QStringLiteral("/tmp/quorvel-undo-shots/edit-menu.png"));
            edit->hide();
        }
    }

    // The sheet stays where it was when that still exists: the company, the year and the
    // selected row; a year that the undo removes gives way to the first year.
    void undoKeepsThePositionWhereItResolves() {
        const QString path = fixture_.SaveItemForecast();
        QVERIFY(!path.isEmpty());
        auto frame = fixture_.Window(Edition::Advanced);
        QVERIFY(frame->OpenDocument(path));
        QVERIFY(Activate(*frame));
        View::SheetView& view = frame->SheetView();
        const EntityAddress rent(0, 1, 1, 2, Item::Expense, 1);
        view.SelectAddress(rent);
        QCOMPARE(view.Selection(), rent);

        Choose(frame->Box(Box::Zoom), QStringLiteral("130%"));
        QCOMPARE(Text(*frame, Cmd::EditUndo), QStringLiteral("&Undo Zoom"));
        Keys(*frame, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(frame->Document().Fields().zoom, 100);
        QCOMPARE(frame->Box(Box::Zoom)->currentText(), QStringLiteral("100%"));
        QCOMPARE(view.Position(), EntityAddress(0, 1, 1, 2, kNo, kNo));
        QCOMPARE(view.Selection(), rent);
        QCOMPARE(frame->Box(Box::Company)->currentIndex(), 2);  // after the consolidated one
        QCOMPARE(frame->Box(Box::YearOrGraph)->currentIndex(), 2);

        // Add Year selects the new last year; undone, the sheet goes to the first year.
        AcceptNextModal();
        frame->Run(Cmd::AddYear);
        QCOMPARE(frame->Document().Root().GetYearCount(), 4);
        QCOMPARE(view.GetCurrentYear(), 3);
        QCOMPARE(Text(*frame, Cmd::EditUndo), QStringLiteral("&Undo Add Year"));
        Keys(*frame, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(frame->Document().Root().GetYearCount(), 3);
        QCOMPARE(view.Position(), EntityAddress(0, 1, 1, 0, kNo, kNo));
        QCOMPARE(frame->Box(Box::YearOrGraph)->count(), 4);  // three years and the graph
        QCOMPARE(frame->Box(Box::YearOrGraph)->currentIndex(), 0);
        QVERIFY(!frame->Document().IsModified());

        // Deleting the company the sheet shows moves it to the first; the undo brings the
        // company back while the sheet stays on the first.
        view.SelectCompany(1);
        fixture_.prompts.answers = {Shell::Prompts::Answer::Yes};
        frame->Run(Cmd::RemoveCompany);
        QCOMPARE(frame->Document().Root().GetCompanyCount(), 1);
        QCOMPARE(Text(*frame, Cmd::EditUndo), QStringLiteral("&Undo Delete Company"));
        Keys(*frame, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(frame->Document().Root().GetCompanyCount(), 2);
        QCOMPARE(frame->Box(Box::Company)->count(), 3);
        QCOMPARE(view.GetCurrentCompany(), 0);
    }

    // Ctrl+Z inside an open cell takes back the typing there; the menu's Undo accepts the open
    // cell first, as every command does, and then takes that very edit back.
    void undoWithAnOpenCell() {
        const QString path = fixture_.SaveItemForecast();
        QVERIFY(!path.isEmpty());
        auto frame = fixture_.Window(Edition::Advanced);
        QVERIFY(frame->OpenDocument(path));
        QVERIFY(Activate(*frame));
        View::SheetView& view = frame->SheetView();
        view.SelectScenario(0);
        view.SelectCompany(0);
        const auto wages = [&frame] {
            const auto& year = frame->Document().Root().GetCompany(0, 0, 0).GetYear(0);
            return year.GetItemAs<Item::CItem>(Item::Expense, 0)
                .expected[static_cast<size_t>(year.startMonth)];
        };
        const View::CellTarget cell{EntityAddress(0, 0, 0, 0, Item::Expense, 0), 0, 12};
        QVERIFY(view.Editors().OpenCell(cell, QRect(200, 200, 90, 20), view.SheetFont()));
        auto* box = view.viewport()->findChild<QLineEdit*>();
        QVERIFY(box != nullptr);
        box->setFocus();
        box->selectAll();
        const QString shown = box->text();
        QTest::keyClicks(box, QStringLiteral("42"));
        QTest::keyClick(box, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(box->text(), shown);
        QVERIFY(view.Editors().IsOpen());
        QVERIFY(!frame->Document().IsModified());

        // An earlier change, so that Undo is enabled.
        Choose(frame->Box(Box::Zoom), QStringLiteral("130%"));
        QVERIFY(view.Editors().IsOpen() ||
                view.Editors().OpenCell(cell, QRect(200, 200, 90, 20), view.SheetFont()));
        box = view.viewport()->findChild<QLineEdit*>();
        QVERIFY(box != nullptr);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("42"));
        QVERIFY(Enabled(*frame, Cmd::EditUndo));
        frame->Command(Cmd::EditUndo)->trigger();
        QVERIFY(!view.Editors().IsOpen());
        QCOMPARE(wages(), Database::Money{0});
        QCOMPARE(frame->Document().Fields().zoom, 130);
        QCOMPARE(Text(*frame, Cmd::EditUndo), QStringLiteral("&Undo Zoom"));
        QVERIFY(Text(*frame, Cmd::EditRedo).startsWith(QStringLiteral("&Redo Edit Wages")));
        frame->Command(Cmd::EditRedo)->trigger();
        QCOMPARE(wages(), Database::Money{4200});
    }

    // Open and Save As start in the open forecast's folder, else in the last folder used, else in
    // the Documents folder; a folder that has gone is passed over.
    void fileDialogsStartWhereTheUserExpects() {
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QVERIFY(!documents.isEmpty());
        QVERIFY(QDir().mkpath(documents));
        const QString shop = fixture_.Folders().data() + QStringLiteral("shop");
        QVERIFY(QDir().mkpath(shop));

        auto frame = fixture_.Window(Edition::Advanced);
        QVERIFY(frame->NewDocument());
        fixture_.prompts.openFile.clear();  // cancelled
        frame->Run(Cmd::FileOpen);
        QCOMPARE(fixture_.prompts.openFolders.value(0), documents);

        fixture_.prompts.saveFile = shop + QStringLiteral("/Shop.cfa");
        frame->Run(Cmd::FileSaveAs);
        QCOMPARE(fixture_.prompts.saveSuggested.value(0),
                 documents + QStringLiteral("/Untitled.cfa"));
        QCOMPARE(QString::fromStdString(frame->Document().PathName()), fixture_.prompts.saveFile);
        QCOMPARE(fixture_.Settings().value(QStringLiteral("Settings/LastFolder")).toString(), shop);

        frame->Run(Cmd::FileOpen);
        QCOMPARE(fixture_.prompts.openFolders.value(1), shop);
        frame->Run(Cmd::FileSaveAs);
        QCOMPARE(fixture_.prompts.saveSuggested.value(1), shop + QStringLiteral("/Shop.cfa"));

        // A new forecast has no folder: the last one used.
        QVERIFY(frame->NewDocument());
        frame->Run(Cmd::FileOpen);
        QCOMPARE(fixture_.prompts.openFolders.value(2), shop);
        frame->Run(Cmd::FileSaveAs);
        QCOMPARE(fixture_.prompts.saveSuggested.value(2), shop + QStringLiteral("/Untitled.cfa"));

        // An open through the dialog remembers its folder too.
        const QString farm = fixture_.Folders().data() + QStringLiteral("farm");
        QVERIFY(QDir().mkpath(farm));
        QVERIFY(test::SaveForecast(farm + QStringLiteral("/Farm.cfa")));
        fixture_.prompts.answers = {Shell::Prompts::Answer::No};  // the save prompt, if any
        fixture_.prompts.openFile = farm + QStringLiteral("/Farm.cfa");
        frame->Run(Cmd::FileOpen);
        QCOMPARE(QString::fromStdString(frame->Document().PathName()), fixture_.prompts.openFile);
        QCOMPARE(fixture_.Settings().value(QStringLiteral("Settings/LastFolder")).toString(), farm);

        // The last folder gone: the Documents folder.
        QVERIFY(frame->NewDocument());
        QVERIFY(QDir(farm).removeRecursively());
        fixture_.prompts.openFile.clear();
        frame->Run(Cmd::FileOpen);
        QCOMPARE(fixture_.prompts.openFolders.last(), documents);
    }
};

QTEST_MAIN(UndoCommandsTest)
#include "UndoCommandsTest.moc"
