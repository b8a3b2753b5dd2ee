#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "GuiFixture.h"
#include "WindowFixture.h"
#include "dialogs/ItemEditorDialog.h"
#include "model/PERT.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"
#include "widgets/NumberEdit.h"

namespace Cmd = Shell::Cmd;
using Database::Edition;
using Database::EntityAddress;
using Answer = Shell::Prompts::Answer;

namespace {

constexpr int kNo = EntityAddress::NoIndex;

// A new forecast of the edition with two years, two scenarios (Standard and Advanced) and the
// rows Sales (Income) and Rent (Expense), saved to path.
bool SaveShop(const QString& path, Edition edition) {
    test::FixedClock clock;
    Doc::Document doc(edition, "/nonexistent-recovery/", &clock);
    if (doc.NewDocument(0) != 0) return false;
    auto& root = doc.Root();
    const auto& last = root.GetCompany(0, 0, 0).GetYear(0);
    if (root.AddYear(last.year + 1, last.startMonth, 12, 0) != 0) return false;
    if (edition != Edition::Basic && root.AddScenario("Slow", 0, 0) != 0) return false;
    if (root.AddItem("Sales", Item::Income) != 0 || root.AddItem("Rent", Item::Expense) != 0)
        return false;
    std::string error;
    return doc.Save(path.toStdString(), error);
}

using test::OnItemEditor;

}  // namespace

class ItemEditorCommandTest : public QObject {
    Q_OBJECT

  private:
    test::WindowFixture fixture_;

    std::unique_ptr<Shell::MainWindow> Open(Edition edition) {
        const QString path = fixture_.Folders().data() + QStringLiteral("Shop.cfa");
        if (!SaveShop(path, edition)) return nullptr;
        auto frame = fixture_.Opened(edition, path);
        if (!frame) return nullptr;
        frame->show();
        return frame;
    }

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    // Alt+E opens the editor on the selected row; Enter in a month saves and closes, and the
    // change is in the document, its recovery copy and the window at once.
    void editItemOpensOnTheSelectedRowAndSaves() {
        auto frame = Open(Edition::Standard);
        QVERIFY(frame);
        View::SheetView& view = frame->SheetView();
        view.SelectAddress(EntityAddress(0, 0, 0, 0, Item::Expense, 0));
        frame->UpdateCommands();
        QAction* edit = frame->Command(Cmd::EditItem);
        QVERIFY(edit->isEnabled());
        QCOMPARE(edit->shortcut(), QKeySequence(Qt::ALT | Qt::Key_E));
        int startMonth = -1;
        OnItemEditor([&](Dialog::ItemEditorDialog& editor) {
            QCOMPARE(editor.objectName(), QStringLiteral("ItemEditor"));
            QCOMPARE(editor.findChild<QLineEdit*>(QStringLiteral("name"))->text(),
                     QStringLiteral("Rent"));
            startMonth = editor.State().CalendarMonth(0);
            Widgets::NumberEdit* box = editor.ValueBox(1, 0);
            box->setFocus();
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("1,250"));
            QTest::keyClick(box, Qt::Key_Return);
            QVERIFY(!editor.isVisible());
        });
        edit->trigger();
        const auto& rent =
            frame->Document().Root().FindYear(0, 0, 0, 0)->GetItemAs<Item::CItem>(Item::Expense, 0);
        QCOMPARE(rent.expected[static_cast<size_t>((startMonth + 1) % 12)], 125'000);
        QVERIFY(frame->Document().IsModified());
        QVERIFY(frame->isWindowModified());
        QTRY_COMPARE(fixture_.Folders().RecoveryFiles(),
                     QStringList{QStringLiteral("Shop.cfa-ar")});
        QVERIFY(fixture_.prompts.asked.isEmpty());
    }

    // The Advanced editor opens on the bank row when no row is selected; stepping in it selects
    // the row it shows on the sheet.
    void advancedWithoutASelectionOpensOnTheBank() {
        auto frame = Open(Edition::Advanced);
        QVERIFY(frame);
        View::SheetView& view = frame->SheetView();
        view.SelectAddress(EntityAddress());
        frame->UpdateCommands();
        QVERIFY(view.GetCurrentScenario() >= 0);
        OnItemEditor([&](Dialog::ItemEditorDialog& editor) {
            QCOMPARE(editor.objectName(), QStringLiteral("ItemEditorAdvanced"));
            QCOMPARE(editor.State().Position().type, int(Item::BankAC));
            QCOMPARE(editor.State().Position().item, 0);
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            // Previous Item from the bank: the tax row, selected on the sheet behind.
            QTest::keyClick(&editor, Qt::Key_V, Qt::AltModifier);
            QTRY_COMPARE(editor.State().Position().type, int(Item::Tax));
            QCOMPARE(view.Selection().type, int(Item::Tax));
            QTest::keyClick(&editor, Qt::Key_Escape);
            QVERIFY(!editor.isVisible());
        });
        frame->Run(Cmd::EditItem);
        QVERIFY(!frame->Document().IsModified());
        QVERIFY(fixture_.prompts.asked.isEmpty());
    }

    // The editor's two questions go out as warnings: losing the changes and deleting the row.
    void theEditorsQuestionsAreWarnings() {
        auto frame = Open(Edition::Standard);
        QVERIFY(frame);
        frame->SheetView().SelectAddress(EntityAddress(0, 0, 0, 0, Item::Expense, 0));
        frame->UpdateCommands();
        fixture_.prompts.answers = {Answer::No, Answer::Yes, Answer::Yes};
        OnItemEditor([&](Dialog::ItemEditorDialog& editor) {
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            QTest::keyClicks(editor.findChild<QLineEdit*>(QStringLiteral("name")),
                             QStringLiteral(" and rates"));
            QTest::keyClick(&editor, Qt::Key_Escape);  // No: the editor stays
            QVERIFY(editor.isVisible());
            QTest::keyClick(&editor, Qt::Key_D, Qt::AltModifier);  // Yes: Rent goes
            QTRY_COMPARE(frame->Document().Root().GetItemCount(Item::Expense), 0);
            QTest::keyClick(&editor, Qt::Key_Escape);
        });
        frame->Run(Cmd::EditItem);
        const QStringList expected{
            QStringLiteral("Warning: Are you sure you want to lose any changes?"),
            QStringLiteral("Warning: Are you sure you want to delete this item?")};
        QCOMPARE(fixture_.prompts.warned.mid(0, 2), expected);
        QCOMPARE(fixture_.prompts.asked.mid(0, 2), expected);
    }

    // The rule per edition: Standard and Advanced need a user scenario and company.
    void enabledOnlyOnAUserScenarioAndCompany() {
        for (const Edition edition : {Edition::Standard, Edition::Advanced}) {
            auto frame = Open(edition);
            QVERIFY(frame);
            frame->SheetView().SelectScenario(-1);
            frame->UpdateCommands();
            QVERIFY(!frame->Command(Cmd::EditItem)->isEnabled());
            frame->SheetView().SelectScenario(1);
            frame->UpdateCommands();
            QVERIFY(frame->Command(Cmd::EditItem)->isEnabled());
        }
        auto basic = Open(Edition::Basic);
        QVERIFY(basic);
        QVERIFY(basic->Command(Cmd::EditItem)->isEnabled());
    }

    // A double click on a row asks for the editor; a retyped row is followed on the sheet.
    void aDoubleClickOpensTheEditorOnTheRow() {
        auto frame = Open(Edition::Basic);
        QVERIFY(frame);
        View::SheetView& view = frame->SheetView();
        const EntityAddress rent(0, view.GetCurrentScenario(), view.GetCurrentCompany(), 1,
                                 Item::Expense, 0);
        OnItemEditor([&](Dialog::ItemEditorDialog& editor) {
            QCOMPARE(editor.State().Position(), rent);
            QVERIFY(QTest::qWaitForWindowActive(&editor));
            // Retyped to Income: it becomes the last Income row and the sheet selects it.
            editor.State().SetTypeChoice(0);
            QTest::keyClick(&editor, Qt::Key_A, Qt::AltModifier);  // S&ave
            QTRY_COMPARE(editor.State().Position().type, int(Item::Income));
            QCOMPARE(view.Selection().type, int(Item::Income));
            QCOMPARE(view.Selection().item, 1);
            QCOMPARE(view.GetCurrentYear(), 1);
        });
        emit view.EditorRequested(View::kItemEditor, rent);
        QCOMPARE(frame->Document().Root().GetItemCount(Item::Income), 2);
        QVERIFY(frame->Document().IsModified());
    }
};

QTEST_MAIN(ItemEditorCommandTest)
#include "ItemEditorCommandTest.moc"
