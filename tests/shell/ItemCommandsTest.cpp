// The Item menu and the entity Hide and Unhide commands through the main window, offscreen: the
// enable rules, the accelerators, the dialogs worked with the keyboard (through the dialog
// runner's driver, so nothing blocks), the messages and what reaches the document and its
// recovery copy.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "../dialogs/Finders.h"
#include "../document/ItemForecast.h"
#include "GuiFixture.h"
#include "KeyboardDriver.h"
#include "WindowFixture.h"
#include "dialogs/DialogRunner.h"
#include "model/PERT.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/InPlaceEditors.h"
#include "view/SheetView.h"

using Answer = Shell::Prompts::Answer;
namespace Cmd = Shell::Cmd;
using Box = Shell::SelectionBox;
using Database::Edition;
using Database::EntityAddress;

namespace {

constexpr int kNo = EntityAddress::NoIndex;

using test::Focus;
using test::Key;
using test::KeyboardDriver;

void Type(const QString& text, Qt::Key key = Qt::Key_Return) {
    QTest::keyClicks(Focus(), text);
    QTest::keyClick(Focus(), key);
}

QStringList Names(const Database::CPERT& root, int type, int v = 0, int s = 0, int c = 0,
                  int y = 0) {
    QStringList names;
    const auto& year = root.GetCompany(v, s, c).GetYear(y);
    for (int i = 0; i < year.GetItemCount(type); ++i)
        names.append(QString::fromStdString(year.Items(type).At(i).GetName()));
    return names;
}

bool Hidden(const Database::CPERT& root, const EntityAddress& at) {
    const auto* entity = root.FindEntity(at);
    return entity != nullptr && entity->IsHidden();
}

}  // namespace

class ItemCommandsTest : public QObject {
    Q_OBJECT

    test::WindowFixture fixture_;
    // A frame of the edition over the test forecast of rows (see ItemForecast.h), shown.
    std::unique_ptr<Shell::MainWindow> FrameWithRows(Edition edition) {
        const QString path = fixture_.SaveItemForecast();
        if (path.isEmpty()) return nullptr;
        auto frame = fixture_.Opened(edition, path);
        if (!frame) return nullptr;
        frame->show();
        return frame;
    }
    // The row (type, item) at the sheet's position, selected.
    static void SelectRow(Shell::MainWindow& frame, int type, int item) {
        EntityAddress row = frame.SheetView().Position();
        row.graph = kNo;
        row.type = type;
        row.item = item;
        frame.SheetView().SelectAddress(row);
        frame.UpdateCommands();
    }
    bool Enabled(Shell::MainWindow& frame, int id) {
        frame.UpdateCommands();
        return frame.Command(id)->isEnabled();
    }

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    // The menu's keys: Alt+A, Alt+D, Alt+H, Alt+U everywhere, Alt+M only in the Advanced
    // edition; the Item bar holds the commands in the menu's order.
    void theItemCommandsKeys() {
        for (const Edition edition : {Edition::Basic, Edition::Standard, Edition::Advanced}) {
            auto frame = fixture_.Window(edition);
            QCOMPARE(frame->Command(Cmd::AddItem)->shortcut(),
                     QKeySequence(QStringLiteral("Alt+A")));
            QCOMPARE(frame->Command(Cmd::DeleteItem)->shortcut(),
                     QKeySequence(QStringLiteral("Alt+D")));
            QCOMPARE(frame->Command(Cmd::HideItem)->shortcut(),
                     QKeySequence(QStringLiteral("Alt+H")));
            QCOMPARE(frame->Command(Cmd::UnhideItem)->shortcut(),
                     QKeySequence(QStringLiteral("Alt+U")));
            QCOMPARE(frame->Command(Cmd::MergeItem)->shortcut(),
                     edition == Edition::Advanced ? QKeySequence(QStringLiteral("Alt+M"))
                                                  : QKeySequence());
            QList<int> bar;
            for (QAction* action : frame->Bar(Cmd::ItemToolbar)->actions())
                bar.append(action->isSeparator() ? 0 : action->data().toInt());
            QCOMPARE(bar, (QList<int>{Cmd::AddItem, Cmd::EditItem, Cmd::MergeItem, Cmd::DeleteItem,
                                      0, Cmd::HideItem, Cmd::UnhideItem}));
        }
    }

    // Which Item commands the sheet's position and selection allow.
    void theItemEnableRules() {
        auto frame = FrameWithRows(Edition::Advanced);
        QVERIFY(frame != nullptr);
        View::SheetView& view = frame->SheetView();
        view.SelectScenario(-1);
        view.SelectCompany(0);
        QVERIFY(!Enabled(*frame, Cmd::AddItem));  // the combined scenario
        view.SelectScenario(0);
        view.SelectCompany(-1);
        QVERIFY(!Enabled(*frame, Cmd::AddItem));  // the consolidated company
        view.SelectCompany(0);
        QVERIFY(Enabled(*frame, Cmd::AddItem));
        for (const int id : {Cmd::DeleteItem, Cmd::MergeItem, Cmd::HideItem, Cmd::UnhideItem})
            QVERIFY2(!Enabled(*frame, id), qPrintable(QString::number(id)));

        SelectRow(*frame, Item::Expense, 1);
        for (const int id : {Cmd::DeleteItem, Cmd::MergeItem, Cmd::HideItem})
            QVERIFY2(Enabled(*frame, id), qPrintable(QString::number(id)));
        // One loan: no merge. Tax and bank rows: none of them.
        SelectRow(*frame, Item::Loan, 0);
        QVERIFY(Enabled(*frame, Cmd::DeleteItem));
        QVERIFY(!Enabled(*frame, Cmd::MergeItem));
        for (const int type : {int{Item::Tax}, int{Item::BankAC}}) {
            SelectRow(*frame, type, 0);
            for (const int id : {Cmd::DeleteItem, Cmd::MergeItem, Cmd::HideItem})
                QVERIFY2(!Enabled(*frame, id), qPrintable(QString::number(id)));
        }
        // Unhide Item wants a hidden row of any type in the year.
        QVERIFY(!Enabled(*frame, Cmd::UnhideItem));
        frame->Document().Root().FindEntity({0, 0, 0, 0, Item::Tax, 0})->SetHidden(true);
        QVERIFY(Enabled(*frame, Cmd::UnhideItem));
        view.SelectYear(1);
        QVERIFY(!Enabled(*frame, Cmd::UnhideItem));
        // On a graph page no year is selected.
        view.SelectYear(0);
        view.SelectGraph(0);
        QVERIFY(!Enabled(*frame, Cmd::UnhideItem));
        QVERIFY(!Enabled(*frame, Cmd::AddItem));
    }

    // Add Item with the key Alt+A: three names with Enter in one dialog, an empty one adds
    // nothing; each lands at the end of its type everywhere and in the recovery copy.
    void addItemFromTheKeyboard() {
        auto frame = fixture_.Window(Edition::Standard);
        QVERIFY(frame->NewDocument());
        frame->show();
        QApplication::setActiveWindow(frame.get());
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        KeyboardDriver driver;
        driver.steps.push_back([](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Item"));
            Type(QStringLiteral("Sales"));
            Type(QStringLiteral("Fees"));
            Key(Qt::Key_Return);  // empty
            // To the radios: Direct Cost, back to the name.
            Key(Qt::Key_Backtab);
            Key(Qt::Key_Down);
            Key(Qt::Key_Tab);
            Type(QStringLiteral("Stock"));
            QVERIFY(dialog.isVisible());
        });
        QTest::keyClick(frame.get(), Qt::Key_A, Qt::AltModifier);
        QCOMPARE(driver.seen, QStringList{QStringLiteral("AddItem")});
        const auto& root = frame->Document().Root();
        QCOMPARE(Names(root, Item::Income),
                 (QStringList{QStringLiteral("Sales"), QStringLiteral("Fees")}));
        QCOMPARE(Names(root, Item::DirectCost), QStringList{QStringLiteral("Stock")});
        QCOMPARE(Names(root, Item::DirectCost, 0, -1, -1, 0), QStringList{QStringLiteral("Stock")});
        QVERIFY(frame->Document().IsModified());
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles().size(), 1);
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // Delete Item asks first; No keeps everything; Yes deletes the row everywhere and clears the
    // selection; a row that is no longer there fails with "Failed to Delete".
    void deleteItemAsksAndReportsAFailure() {
        auto frame = FrameWithRows(Edition::Advanced);
        QVERIFY(frame != nullptr);
        frame->SheetView().SelectScenario(1);
        frame->SheetView().SelectCompany(1);
        SelectRow(*frame, Item::Expense, 1);
        const auto& root = frame->Document().Root();

        fixture_.prompts.answers = {Answer::No};
        frame->Command(Cmd::DeleteItem)->trigger();
        QCOMPARE(fixture_.prompts.asked,
                 QStringList{QStringLiteral(
                     "Confirmation: Are you sure you want to delete the current item?")});
        QCOMPARE(Names(root, Item::Expense).size(), 3);
        QVERIFY(!frame->Document().IsModified());
        QCOMPARE(frame->SheetView().Selection().item, 1);

        fixture_.prompts.answers = {Answer::Yes};
        frame->Command(Cmd::DeleteItem)->trigger();
        QCOMPARE(Names(root, Item::Expense),
                 (QStringList{QStringLiteral("Wages"), QStringLiteral("Old lease")}));
        QCOMPARE(Names(root, Item::Expense, 1, -1, -1, 2),
                 (QStringList{QStringLiteral("Wages"), QStringLiteral("Old lease")}));
        QCOMPARE(frame->SheetView().Selection(), EntityAddress());
        QCOMPARE(frame->SheetView().GetCurrentCompany(), 1);  // the position stays
        QVERIFY(frame->Document().IsModified());
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles(),
                     QStringList{QStringLiteral("Rows.cfa-ar")});
        QVERIFY(fixture_.prompts.told.isEmpty());

        // A selection that names a row no longer there.
        SelectRow(*frame, Item::Expense, 7);
        fixture_.prompts.answers = {Answer::Yes};
        frame->Command(Cmd::DeleteItem)->trigger();
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QCOMPARE(fixture_.prompts.told[0].caption, QStringLiteral("Error"));
        QCOMPARE(fixture_.prompts.told[0].text, QStringLiteral("Failed to Delete"));
        QCOMPARE(Names(root, Item::Expense).size(), 2);
    }

    // Merge Item lists the other rows; the entry after the current row's place is the row after
    // it; the merged row is selected.
    void mergeItemIntoTheChosenRow() {
        auto frame = FrameWithRows(Edition::Advanced);
        QVERIFY(frame != nullptr);
        frame->SheetView().SelectScenario(0);
        frame->SheetView().SelectCompany(0);
        SelectRow(*frame, Item::Expense, 1);  // Rent; the list: Wages, Old lease
        KeyboardDriver driver;
        QStringList listed;
        driver.steps.push_back([&listed](QDialog& dialog) {
            listed = test::Entries(dialog.findChild<QListWidget*>());
            Key(Qt::Key_Down);  // from Wages (the focus) to Old lease
            Key(Qt::Key_Return);
        });
        frame->Command(Cmd::MergeItem)->trigger();
        QCOMPARE(listed, (QStringList{QStringLiteral("Wages"), QStringLiteral("Old lease")}));
        const auto& root = frame->Document().Root();
        QCOMPARE(Names(root, Item::Expense),
                 (QStringList{QStringLiteral("Wages"), QStringLiteral("Old lease")}));
        const auto& lease =
            root.GetCompany(1, 1, 1).GetYear(2).GetItemAs<Item::CItem>(Item::Expense, 1);
        QCOMPARE(lease.expected[3], Database::Money{15000});
        QCOMPARE(lease.actual[3], Database::Money{1500});
        QCOMPARE(frame->SheetView().Selection().type, int{Item::Expense});
        QCOMPARE(frame->SheetView().Selection().item, 1);
        QVERIFY(frame->Document().IsModified());

        // OK without a choice and Cancel only close.
        frame->Document().SetModifiedFlag(false);
        driver.steps.push_back([](QDialog&) { Key(Qt::Key_Return); });
        driver.steps.push_back([](QDialog&) {
            Key(Qt::Key_Space);
            Key(Qt::Key_Escape);
        });
        frame->Command(Cmd::MergeItem)->trigger();
        frame->Command(Cmd::MergeItem)->trigger();
        QCOMPARE(Names(root, Item::Expense).size(), 2);
        QVERIFY(!frame->Document().IsModified());
    }

    // Hide Item with Scenarios = All: the row goes from the current year of every scenario and
    // nowhere else; Unhide Item brings it back with the same scope.
    void hideItemAndUnhideItWithTheScope() {
        auto frame = FrameWithRows(Edition::Standard);
        QVERIFY(frame != nullptr);
        frame->SheetView().SelectScenario(0);
        frame->SheetView().SelectCompany(1);
        frame->SheetView().SelectYear(1);
        SelectRow(*frame, Item::Expense, 1);
        KeyboardDriver driver;
        driver.steps.push_back([](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("HideFor"));
            Key(Qt::Key_Left);  // Scenarios: All
            Key(Qt::Key_Return);
        });
        frame->Command(Cmd::HideItem)->trigger();
        const auto& root = frame->Document().Root();
        const auto hidden = test::HiddenRows(root, Item::Expense, 1);
        QCOMPARE(hidden.size(), size_t{3});
        for (const EntityAddress& place : hidden) {
            QCOMPARE(place.view, 0);
            QCOMPARE(place.company, 1);
            QCOMPARE(place.year, 1);
        }
        QCOMPARE(frame->SheetView().Selection(), EntityAddress());
        QVERIFY(frame->Document().IsModified());
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles().size(), 1);
        QVERIFY(Enabled(*frame, Cmd::UnhideItem));

        // Cancel hides nothing.
        SelectRow(*frame, Item::Expense, 0);
        driver.steps.push_back([](QDialog&) { Key(Qt::Key_Escape); });
        frame->Command(Cmd::HideItem)->trigger();
        QCOMPARE(test::HiddenRows(root, Item::Expense, 0).size(), size_t{0});

        QStringList listed;
        driver.steps.push_back([&listed](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("Unhide"));
            auto* list = dialog.findChild<QTreeWidget*>();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                listed.append(list->topLevelItem(i)->text(0) + QLatin1Char('/') +
                              list->topLevelItem(i)->text(1));
            Key(Qt::Key_Space);
            Key(Qt::Key_Tab);   // the Scenarios group at Current
            Key(Qt::Key_Left);  // All
            Key(Qt::Key_Return);
            QCOMPARE(list->topLevelItemCount(), 0);
            Key(Qt::Key_Escape);
        });
        frame->Command(Cmd::UnhideItem)->trigger();
        QCOMPARE(listed, QStringList{QStringLiteral("Rent/Expense")});
        QCOMPARE(test::HiddenRows(root, Item::Expense, 1).size(), size_t{0});
        QVERIFY(!Enabled(*frame, Cmd::UnhideItem));
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // The Advanced entity commands: Hide For on the current year moves to the next shown year,
    // forwards first, then backwards; with none left the selection stays. Unhide Year lists the
    // hidden years and several come back in one run.
    void hideAndUnhideYears() {
        auto frame = FrameWithRows(Edition::Advanced);
        QVERIFY(frame != nullptr);
        View::SheetView& view = frame->SheetView();
        view.SelectScenario(0);
        view.SelectCompany(0);
        view.SelectYear(1);
        frame->UpdateCommands();
        QVERIFY(!Enabled(*frame, Cmd::UnhideYear));
        KeyboardDriver driver;
        const auto hideHere = [](QDialog& dialog) {
            QCOMPARE(dialog.objectName(), QStringLiteral("HideFor"));
            Key(Qt::Key_Return);
        };
        driver.steps = {hideHere, hideHere, hideHere};
        frame->Command(Cmd::HideYear)->trigger();
        const auto& root = frame->Document().Root();
        QVERIFY(Hidden(root, {0, 0, 0, 1, kNo, kNo}));
        QVERIFY(!Hidden(root, {0, 1, 0, 1, kNo, kNo}));  // Current scenario only
        QCOMPARE(view.GetCurrentYear(), 2);
        QCOMPARE(frame->Box(Box::YearOrGraph)->currentIndex(), 2);
        frame->Command(Cmd::HideYear)->trigger();
        QCOMPARE(view.GetCurrentYear(), 0);  // backwards
        frame->Command(Cmd::HideYear)->trigger();
        QCOMPARE(view.GetCurrentYear(), 0);  // none left: it stays
        QVERIFY(!Enabled(*frame, Cmd::HideYear));
        QVERIFY(Enabled(*frame, Cmd::UnhideYear));

        QStringList listed;
        driver.steps.push_back([&listed](QDialog& dialog) {
            auto* list = dialog.findChild<QTreeWidget*>();
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                listed.append(list->topLevelItem(i)->text(0));
            // The first and the last: Space, then Ctrl+Down twice and Ctrl+Space.
            Key(Qt::Key_Space);
            Key(Qt::Key_Down, Qt::ControlModifier);
            Key(Qt::Key_Down, Qt::ControlModifier);
            Key(Qt::Key_Space, Qt::ControlModifier);
            Key(Qt::Key_Return);
            QCOMPARE(list->topLevelItemCount(), 1);
        });
        frame->Command(Cmd::UnhideYear)->trigger();
        const int first = root.GetCompany(0, 0, 0).GetYear(0).year;
        QCOMPARE(listed, (QStringList{QString::number(first), QString::number(first + 1),
                                      QString::number(first + 2)}));
        QVERIFY(!Hidden(root, {0, 0, 0, 0, kNo, kNo}));
        QVERIFY(Hidden(root, {0, 0, 0, 1, kNo, kNo}));
        QVERIFY(!Hidden(root, {0, 0, 0, 2, kNo, kNo}));
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // Every level's Hide command hides the current entity (views in every view of the forecast
    // being the one view itself), its Unhide command lists it; the enable rules follow.
    void hideAndUnhideEveryLevel_data() {
        QTest::addColumn<int>("hide");
        QTest::addColumn<int>("unhide");
        QTest::addColumn<EntityAddress>("entity");
        QTest::newRow("view") << int{Cmd::HideView} << int{Cmd::UnhideView}
                              << EntityAddress(1, kNo, kNo, kNo, kNo, kNo);
        QTest::newRow("scenario") << int{Cmd::HideScenario} << int{Cmd::UnhideScenario}
                                  << EntityAddress(1, 1, kNo, kNo, kNo, kNo);
        QTest::newRow("company") << int{Cmd::HideCompany} << int{Cmd::UnhideCompany}
                                 << EntityAddress(1, 1, 1, kNo, kNo, kNo);
        QTest::newRow("graph") << int{Cmd::HideGraph} << int{Cmd::UnhideGraph}
                               << EntityAddress(1, 1, 1, kNo, kNo, kNo, 0);
    }
    void hideAndUnhideEveryLevel() {
        QFETCH(int, hide);
        QFETCH(int, unhide);
        QFETCH(EntityAddress, entity);
        auto frame = FrameWithRows(Edition::Advanced);
        QVERIFY(frame != nullptr);
        View::SheetView& view = frame->SheetView();
        view.SelectView(1);
        view.SelectScenario(1);
        view.SelectCompany(1);
        if (entity.graph != kNo) view.SelectGraph(0);
        QVERIFY(Enabled(*frame, hide));
        QVERIFY(!Enabled(*frame, unhide));
        KeyboardDriver driver;
        driver.steps.push_back([](QDialog&) { Key(Qt::Key_Return); });
        frame->Command(hide)->trigger();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("HideFor")});
        const auto& root = frame->Document().Root();
        QVERIFY(Hidden(root, entity));
        QVERIFY(Enabled(*frame, unhide));
        QVERIFY(frame->Document().IsModified());

        driver.steps.push_back([](QDialog& dialog) {
            QCOMPARE(dialog.findChild<QTreeWidget*>()->topLevelItemCount(), 1);
            Key(Qt::Key_Space);
            Key(Qt::Key_Return);
        });
        frame->Command(unhide)->trigger();
        QVERIFY(!Hidden(root, entity));
        QVERIFY(!Enabled(*frame, unhide));
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // An open in-place edit is accepted before an Item command runs.
    void anOpenEditIsAcceptedFirst() {
        auto frame = FrameWithRows(Edition::Advanced);
        QVERIFY(frame != nullptr);
        View::SheetView& view = frame->SheetView();
        view.SelectScenario(0);
        view.SelectCompany(0);
        SelectRow(*frame, Item::Expense, 0);
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        View::CellTarget wages{EntityAddress(0, 0, 0, 0, Item::Expense, 0), 0, 12};
        QVERIFY(view.Editors().OpenCell(wages, QRect(200, 200, 90, 20), view.SheetFont()));
        auto* box = view.viewport()->findChild<QLineEdit*>();
        QVERIFY(box != nullptr);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("42"));
        KeyboardDriver driver;
        driver.steps.push_back([](QDialog&) { Key(Qt::Key_Escape); });
        frame->Command(Cmd::HideItem)->trigger();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("HideFor")});
        QVERIFY(!view.Editors().IsOpen());
        const auto& root = frame->Document().Root();
        const int month = root.GetCompany(0, 0, 0).GetYear(0).startMonth;
        QCOMPARE(root.GetCompany(0, 0, 0)
                     .GetYear(0)
                     .GetItemAs<Item::CItem>(Item::Expense, 0)
                     .expected[static_cast<size_t>(month)],
                 Database::Money{4200});
    }
};

QTEST_MAIN(ItemCommandsTest)
#include "ItemCommandsTest.moc"
