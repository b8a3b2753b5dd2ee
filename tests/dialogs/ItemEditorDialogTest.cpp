/*
 * Drives the item editor dialog the way a user would, with key presses, mouse clicks and text set
 * in its boxes, and checks the outcome in the widgets and in the document behind them. Each test
 * builds an Editor, which owns a sample document and a dialog over one of its rows, answers the
 * dialog's questions from a script and records its messages and notifications. Figures in the
 * boxes are pending until a save, a step or a copy into scenarios writes them, so tests compare
 * box text for pending values and Root() for stored ones. Stored amounts are whole hundredths
 * indexed by calendar month from January, while boxes are indexed by row from the year's first
 * month. Keyboard tests wait for the window to become active before they rely on focus.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "SampleForecast.h"
#include "dialogs/ItemEditorDialog.h"
#include "document/Document.h"
#include "document/NumberText.h"
#include "model/PERT.h"
#include "widgets/NumberEdit.h"

namespace {

using Database::Edition;
using Database::EntityAddress;
// Indexes into a row's monthly arrays, which count from January as 0. The sample year starts in
// April, so box 0 maps to index 3, box 1 to 4 and box 2 (June) to 5.
constexpr int kApril = 3;
constexpr int kMay = 4;

// The macro has to be a string literal supplied by the build, because QStringLiteral accepts
// nothing else. The result of mkpath is not looked at here; a directory that can't be written
// shows up when a picture fails to save.
QString Artefacts() {
    const QString dir = QStringLiteral(QUORVEL_ARTEFACTS);
    QDir().mkpath(dir);
    return dir;
}

// The café forecast of an edition and an item editor over one of its rows, with scripted
// answers and a record of what the user was told and asked.
struct Editor {
    // The sample has to be in the document before the dialog is built, since the dialog opens on a
    // row of it. The callbacks capture this, so an Editor must stay where it was constructed; the
    // tests keep it as a local variable.
    Editor(Edition edition, int type, int item, int year = 0) : document(edition, {}) {
        document.Replace(sample::Cafe(edition));
        Database::EntityAddress at(0, 0, 0, year, type, item);
        Dialog::ItemEditorPrompts prompts;
        // The answer is read when the question comes, not when the prompt is installed, so a test
        // can change it between two clicks. Caption and text are joined with a colon, which is the
        // form the tests compare against.
        prompts.ask = [this](const QString& caption, const QString& text) {
            asked.append(caption + QStringLiteral(": ") + text);
            return answer;
        };
        // Messages are kept without their caption, unlike questions.
        prompts.tell = [this](const QString&, const QString& text) { told.append(text); };
        dialog = std::make_unique<Dialog::ItemEditorDialog>(document, at, prompts);
        // Both hooks are set after construction, so the counts start from zero with the dialog
        // already on its first row.
        dialog->onChanged = [this](const Doc::EditResult&) { ++changes; };
        dialog->onMoved = [this](const EntityAddress& a) { moved.append(a); };
        dialog->show();
        dialog->activateWindow();
    }
    // Looks a control up by its object name, which makes those names part of what the tests depend
    // on. Hidden controls are found too, so a test can ask whether one is visible. An unknown name
    // or a wrong type gives null, which the callers don't check for.
    template <class T>
    T* Find(const char* name) const {
        return dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* Button(const char* name) const { return Find<QPushButton>(name); }
    // Reads the stored row from the document, not the dialog's pending copy, so it shows whether
    // something was really written. The first and third arguments of FindYear stay 0; scenario and
    // year can be chosen.
    Item::CItem& Row(int type, int item, int scenario = 0, int year = 0) {
        return document.Root().FindYear(0, scenario, 0, year)->GetItemAs<Item::CItem>(type, item);
    }

    // Declared before the dialog so that it is destroyed after it: the dialog works on this
    // document for its whole life.
    Doc::Document document;
    std::unique_ptr<Dialog::ItemEditorDialog> dialog;
    // Yes by default, so a deletion or a discard goes ahead unless a test sets this to false.
    bool answer = true;
    QStringList asked;
    QStringList told;
    int changes = 0;
    QList<EntityAddress> moved;
};

}  // namespace

// Qt Test runs each private slot as a test of its own. A failed QVERIFY or QCOMPARE returns from
// the slot at once, and the local Editor is then destroyed, so no document or dialog is carried
// over to the next test.
class ItemEditorDialogTest final : public QObject {
    Q_OBJECT

  private slots:
    // Typed figures, Up and Down between the months, Alt+S to save and close: keyboard alone.
    void keyboardAloneEditsASavesAndCloses() {
        Editor e(Edition::Standard, Item::Expense, 1);  // Rent
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        Widgets::NumberEdit* april = e.dialog->ValueBox(0, 0);
        april->setFocus();
        // Focus may arrive through the event loop, so this retries until it does instead of
        // checking once.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(april));
        // Selecting the old figure makes the typed text replace it. The third decimal is there to
        // test rounding: 1,234.567 becomes 1,234.57 and is stored as 123'457.
        april->selectAll();
        QTest::keyClicks(april, QStringLiteral("1,234.567"));
        QTest::keyClick(april, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.dialog->ValueBox(1, 0)));
        // Leaving the box shows the figure as it will be stored.
        QCOMPARE(april->text(), QStringLiteral("1,234.57"));
        // Nothing is selected by hand this time. May held 5,200.00, and the stored 9'900 checked
        // below can only result if moving into the box with Down selected its contents.
        QTest::keyClicks(e.dialog->ValueBox(1, 0), QStringLiteral("99"));
        QTest::keyClick(e.dialog->ValueBox(1, 0), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(april));
        // Up on the first month stays there.
        QTest::keyClick(april, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(april));
        QTest::keyClick(april, Qt::Key_S, Qt::AltModifier);
        // The accelerator clicks the button with a short delay, so closing has to be waited for.
        QTRY_VERIFY(!e.dialog->isVisible());
        QCOMPARE(e.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(e.Row(Item::Expense, 1).expected[kApril], 123'457);
        QCOMPARE(e.Row(Item::Expense, 1).expected[kMay], 9'900);
        QVERIFY(e.document.IsModified());
        // Two months were changed, but one save gives one notification.
        QCOMPARE(e.changes, 1);
    }

    // Tab walks the row's controls, then the months row by row (each box, then its "%" box),
    // then the buttons; Shift+Tab walks back.
    void tabWalksTheRowThenTheMonths() {
        Editor e(Edition::Basic, Item::DirectCost, 0);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        auto* name = e.Find<QLineEdit>("name");
        name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(name));
        // Object names in the order Tab should reach them, starting after the name box. Value
        // boxes are named by row and then column, so value1_0 is the second month's first column.
        const QStringList expected{QStringLiteral("type"),     QStringLiteral("hide0"),
                                   QStringLiteral("taxCode"),  QStringLiteral("value0_0"),
                                   QStringLiteral("percent0"), QStringLiteral("value1_0"),
                                   QStringLiteral("percent1"), QStringLiteral("value2_0")};
        QStringList walked;
        // The focused widget is asked for afresh on every round because each Tab moves it.
        // Comparing the whole list at the end shows the complete path when one stop is out of
        // order.
        for (qsizetype i = 0; i < expected.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walked.append(QApplication::focusWidget()->objectName());
        }
        QCOMPARE(walked, expected);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("percent1"));
        // After the last month come the buttons.
        e.dialog->ValueBox(11, 0)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.dialog->ValueBox(11, 0)));
        // Two presses are needed: the first goes to the last month's "%" box and the second leaves
        // the months for the buttons.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.Button("save")));
        // Basic: no scenario or company controls, no copy into scenarios.
        QVERIFY(!e.Find<QToolButton>("nextScenario")->isVisible());
        QVERIFY(!e.Find<QToolButton>("nextCompany")->isVisible());
        QVERIFY(!e.Button("copyToScenarios")->isVisible());
        QVERIFY(e.Find<QToolButton>("nextYear")->isVisible());
    }

    // Enter in the name box saves and closes (Save & Close is the default button); the name is
    // stored trimmed.
    void enterInTheNameSavesAndCloses() {
        Editor e(Edition::Advanced, Item::Income, 0);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        auto* name = e.Find<QLineEdit>("name");
        name->setFocus();
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("  Takeaway  "));
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_VERIFY(!e.dialog->isVisible());
        QCOMPARE(e.dialog->result(), int(QDialog::Accepted));
        QCOMPARE(QString::fromStdString(e.Row(Item::Income, 0).GetName()),
                 QStringLiteral("Takeaway"));
        // Every view holds the new name.
        QCOMPARE(QString::fromStdString(e.document.Root()
                                            .FindYear(1, 0, 0, 0)
                                            ->GetItemAs<Item::CItem>(Item::Income, 0)
                                            .GetName()),
                 QStringLiteral("Takeaway"));
        // Saving raises no question; the warning about lost changes belongs to leaving without a
        // save.
        QVERIFY(e.asked.isEmpty());
    }

    void aBoxThatHoldsNoNumberStopsTheSave() {
        Editor e(Edition::Advanced, Item::Expense, 1);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        // Two decimal points make this text unreadable as a number. The name is changed as well,
        // to show that a save is all or nothing: one bad box must keep the valid new name out of
        // the document.
        e.dialog->ValueBox(2, 0)->setText(QStringLiteral("1.2.3"));
        e.Find<QLineEdit>("name")->setText(QStringLiteral("Shop rent"));
        QTest::mouseClick(e.Button("saveClose"), Qt::LeftButton);
        QCOMPARE(e.told, QStringList{QStringLiteral("Please enter a number.")});
        QVERIFY(e.dialog->isVisible());
        QCOMPARE(QString::fromStdString(e.Row(Item::Expense, 1).GetName()), QStringLiteral("Rent"));
        QVERIFY(!e.document.IsModified());
        QCOMPARE(e.changes, 0);
    }

    void cancelAsksOnlyAfterAChange() {
        {
            // The inner scope destroys this first editor before the second is made. No wait for an
            // active window is needed here, because clicks and keys are sent straight to the named
            // widgets.
            Editor e(Edition::Standard, Item::Income, 0);
            QTest::mouseClick(e.Button("cancel"), Qt::LeftButton);
            QVERIFY(e.asked.isEmpty());
            QVERIFY(!e.dialog->isVisible());
        }
        Editor e(Edition::Standard, Item::Income, 0);
        QTest::keyClicks(e.Find<QLineEdit>("name"), QStringLiteral(" more"));
        // Answering no must keep the dialog open with its edits; the same dialog is then closed
        // with Escape once the answer is yes.
        e.answer = false;
        QTest::mouseClick(e.Button("cancel"), Qt::LeftButton);
        QCOMPARE(
            e.asked,
            QStringList{QStringLiteral("Warning: Are you sure you want to lose any changes?")});
        QVERIFY(e.dialog->isVisible());
        e.answer = true;
        QTest::keyClick(e.dialog.get(), Qt::Key_Escape);
        QVERIFY(!e.dialog->isVisible());
        QVERIFY(!e.document.IsModified());
    }

    // Ticking "%" converts the month's number and gives the focus back to its box.
    void thePercentBoxConverts() {
        Editor e(Edition::Standard, Item::DirectCost, 0);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        // 500.00 is 50'000 hundredths, the amount passed to PercentageOf further down. The text is
        // set directly, so the conversion has to read what the box holds at the time of the click.
        e.dialog->ValueBox(0, 0)->setText(QStringLiteral("500"));
        auto* percent = e.Find<QCheckBox>("percent0");
        QVERIFY(percent->isVisible());
        percent->click();
        // The base of the percentage is April's total income, which is taken from the calculated
        // figures and not from the stored rows. The expected text goes through the same formatting
        // as the dialog's, so this test doesn't depend on the sample's amounts.
        const auto income = e.document.Calculated()
                                .FindYear(0, 0, 0, 0)
                                ->GetItemAs<Item::CItem>(Item::Total, Item::TotalIncome)
                                .expected[kApril];
        QCOMPARE(e.dialog->ValueBox(0, 0)->text(),
                 QString::fromStdString(Doc::FormatHundredths(*Doc::PercentageOf(50'000, income))));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.dialog->ValueBox(0, 0)));
        // Unticking has to bring back the exact amount, with no remainder from showing it as a
        // percentage in between.
        percent->click();
        QCOMPARE(e.dialog->ValueBox(0, 0)->text(), QStringLiteral("500.00"));
        // Income rows have no "%" box.
        Editor sales(Edition::Standard, Item::Income, 0);
        QVERIFY(!sales.Find<QCheckBox>("percent0")->isVisible());
    }

    // Copy Down by its accelerator while a value box keeps the focus.
    void copyDownTakesTheFocusedBox() {
        Editor e(Edition::Standard, Item::Expense, 1);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        // Copy Down needs a focused month box as its source, and none has the focus when the
        // editor opens.
        QVERIFY(!e.Button("copyDown")->isEnabled());
        Widgets::NumberEdit* june = e.dialog->ValueBox(2, 0);
        june->setFocus();
        QTRY_VERIFY(e.Button("copyDown")->isEnabled());
        june->selectAll();
        QTest::keyClicks(june, QStringLiteral("777"));
        QTest::keyClick(june, Qt::Key_W, Qt::AltModifier);
        // An accelerator clicks its button after the press is shown.
        QTRY_COMPARE(e.dialog->ValueBox(11, 0)->text(), QStringLiteral("777.00"));
        // May lies above June and keeps its sample figure: the copy runs from the focused month to
        // the end of the year.
        QCOMPARE(e.dialog->ValueBox(1, 0)->text(), QStringLiteral("5,200.00"));
        QVERIFY(e.Row(Item::Expense, 1).expected[2] != 77'700);  // only on Save
        QVERIFY(e.Button("copyToScenarios")->isEnabled());
        QTest::keyClick(june, Qt::Key_N, Qt::AltModifier);  // Copy To Scenarios: at once
        // The row is read from scenario 1 although the editor is on scenario 0. Index 5 is June,
        // box 2 counted from April. The 777 had not been saved, so this command writes the pending
        // figures itself.
        QTRY_COMPARE(e.Row(Item::Expense, 1, 1).expected[5], 77'700);
        // Only the copy into scenarios changed the document; Copy Down filled boxes and gave no
        // notification.
        QCOMPARE(e.changes, 1);
        QVERIFY(!e.Button("copyDown")->isEnabled());
    }

    // Next Item (Alt+X) from a month box: the box keeps the focus, and Copy Down follows it
    // after every step; Alt+W copies, it is never typed into the box.
    void copyDownFollowsTheFocusedBoxAfterAStep() {
        Editor e(Edition::Standard, Item::Expense, 0);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        Widgets::NumberEdit* june = e.dialog->ValueBox(2, 0);
        june->setFocus();
        QTRY_VERIFY(e.Button("copyDown")->isEnabled());
        QTest::keyClick(june, Qt::Key_X, Qt::AltModifier);
        QTRY_COMPARE(e.dialog->State().Position().item, 1);
        // Stepping reloads the same widgets with another row instead of building new ones, so the
        // pointer to June stays valid and the focus can stay in place.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(june));
        QVERIFY(e.Button("copyDown")->isEnabled());
        // The new row's figure is selected: typing replaces it.
        QCOMPARE(june->selectedText(), june->text());
        QTest::keyClicks(june, QStringLiteral("40"));
        QTest::keyClick(june, Qt::Key_W, Qt::AltModifier);
        QTRY_COMPARE(e.dialog->ValueBox(11, 0)->text(), QStringLiteral("40.00"));
        // The source box still has the focus and so keeps the text as typed, while the boxes
        // filled below it are already formatted as 40.00.
        QCOMPARE(june->text(), QStringLiteral("40"));
        QCOMPARE(e.dialog->ValueBox(3, 0)->text(), QStringLiteral("40.00"));
        QCOMPARE(e.dialog->ValueBox(1, 0)->text(), QStringLiteral("5,200.00"));  // earlier: kept
        // Previous Item saves and steps back: Copy Down follows again.
        QTest::keyClick(june, Qt::Key_V, Qt::AltModifier);
        QTRY_COMPARE(e.dialog->State().Position().item, 0);
        // The step back saved the row without complaint. Index 11 is December, box 8, which Copy
        // Down filled with 40.00, stored as 4'000.
        QVERIFY(e.told.isEmpty());
        QCOMPARE(e.Row(Item::Expense, 1).expected[11], 4'000);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(june));
        QVERIFY(e.Button("copyDown")->isEnabled());
        // A step from a button leaves no box with the focus: nothing to copy.
        QTest::mouseClick(e.Button("nextItem"), Qt::LeftButton);
        QTRY_COMPARE(e.dialog->State().Position().item, 1);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(e.Button("nextItem")));
        QVERIFY(!e.Button("copyDown")->isEnabled());
    }

    void stepsAndDeletesTellTheSheet() {
        Editor e(Edition::Standard, Item::CapitalPayment, 0);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        // The sample has a single capital payment, so the next item is the first row of the
        // following type, the tax row.
        QTest::mouseClick(e.Button("nextItem"), Qt::LeftButton);
        QCOMPARE(e.dialog->State().Position().type, int(Item::Tax));
        QCOMPARE(e.moved.size(), 1);
        QCOMPARE(e.moved.last().type, int(Item::Tax));
        // The tax row: no name to edit, one column.
        QVERIFY(!e.Find<QLineEdit>("name")->isEnabled());
        QCOMPARE(e.Find<QLabel>("header0")->text(), QStringLiteral("Adjustment ($)"));
        // The second column's box exists for this row too, but must be hidden because tax has one
        // figure a month.
        QVERIFY(!e.dialog->ValueBox(0, 1)->isVisible());
        QTest::mouseClick(e.Button("previousItem"), Qt::LeftButton);
        QTest::mouseClick(e.Button("previousItem"), Qt::LeftButton);
        QCOMPARE(e.dialog->State().Position().type, int(Item::CapitalExpense));
        // The default answer is yes, so the deletion goes ahead. It empties the type, and the
        // editor moves on to the next type that has rows; onMoved reports this just as it does for
        // a step.
        QTest::mouseClick(e.Button("deleteItem"), Qt::LeftButton);
        QCOMPARE(e.asked.last(),
                 QStringLiteral("Warning: Are you sure you want to delete this item?"));
        QCOMPARE(e.document.Root().GetItemCount(Item::CapitalExpense), 0);
        QCOMPARE(e.dialog->State().Position().type, int(Item::CapitalPayment));
        QCOMPARE(e.moved.last().type, int(Item::CapitalPayment));
        QVERIFY(e.changes >= 1);
        // Next year.
        QTest::mouseClick(e.Find<QToolButton>("nextYear"), Qt::LeftButton);
        // The sample has two years, so year index 1 is the last and the button must go dead there.
        QCOMPARE(e.dialog->State().Position().year, 1);
        QVERIFY(!e.Find<QToolButton>("nextYear")->isEnabled());
    }

    void theAdvancedEditorSwitchesToActuals() {
        Editor e(Edition::Advanced, Item::Tax, 0);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        QPushButton* toggle = e.Button("switchActuals");
        // The button names the mode a click leads to, not the current one: it offers actuals while
        // expected figures are shown, and the reverse after the click.
        QCOMPARE(toggle->text(), QStringLiteral("&Edit Actuals"));
        QVERIFY(!e.Find<QCheckBox>("actual0")->isVisible());
        QVERIFY(e.Find<QToolButton>("nextScenario")->isVisible());
        QTest::mouseClick(toggle, Qt::LeftButton);
        QCOMPARE(toggle->text(), QStringLiteral("&Edit Expected"));
        QVERIFY(e.Find<QCheckBox>("actual0")->isVisible());
        // Scenario controls make no sense while actuals are edited, because a saved actual is
        // shared: the flag set from scenario 0 is looked for in scenario 1 below.
        QVERIFY(!e.Find<QToolButton>("nextScenario")->isVisible());
        QVERIFY(!e.Button("prevActuals")->isVisible());
        QVERIFY(!e.Button("copyToScenarios")->isEnabled());
        // Row 1 is May, so after the save the flag must be found at index 4 of the tax row.
        e.Find<QCheckBox>("actual1")->click();
        QTest::mouseClick(e.Button("save"), Qt::LeftButton);
        QVERIFY(e.document.Root()
                    .FindYear(0, 1, 0, 0)
                    ->GetItemAs<Item::CTaxSum>(Item::Tax, 0)
                    .useActualTax[kMay]);
    }

    void theAdvancedModeBoxConverts() {
        // Opened on the second year, since the modes based on the previous year are offered only
        // when there is one.
        Editor e(Edition::Advanced, Item::DirectCost, 0, 1);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        auto* mode = e.Find<QComboBox>("mode0");
        QCOMPARE(mode->count(), 4);
        QCOMPARE(mode->itemText(3), QStringLiteral("%A"));
        // Zero stays zero in any mode, so the result can be checked without knowing the base
        // figure.
        e.dialog->ValueBox(0, 0)->setText(QStringLiteral("0"));
        mode->setCurrentIndex(2);  // %E
        // QComboBox emits activated only when a user picks an entry, not on setCurrentIndex, so
        // the signal is sent by hand to start the conversion.
        emit mode->activated(2);
        QCOMPARE(e.dialog->State().Mode(0), 2);
        QCOMPARE(e.dialog->ValueBox(0, 0)->text(), QStringLiteral("0.00"));
        // The first year has no previous year: "$" and "%I" only; Income has no "%I".
        Editor first(Edition::Advanced, Item::DirectCost, 0);
        QCOMPARE(first.Find<QComboBox>("mode0")->count(), 2);
        Editor sales(Edition::Advanced, Item::Income, 0);
        QCOMPARE(sales.Find<QComboBox>("mode0")->count(), 1);
        QVERIFY(!sales.Button("prevActuals")->isEnabled());
    }

    void aShortYearHidesItsLastMonthRows() {
        Editor e(Edition::Standard, Item::Income, 0);
        // All companies get the same calendar so that they stay in step. Months count from 0, so 6
        // is July, and nine months run from July to March: rows 0 to 8 are shown and rows 9 to 11
        // hidden.
        for (auto* company : e.document.Root().CollectCompanies()) {
            company->GetYear(0).startMonth = 6;
            company->GetYear(0).months = 9;
        }
        // The year was changed directly in the document, so the open editor has to read it again.
        // The checks use a newly built dialog, which takes its month labels and rows from the
        // changed year.
        e.dialog->State().Load();
        Dialog::ItemEditorDialog fresh(e.document, EntityAddress(0, 0, 0, 0, Item::Income, 0), {});
        fresh.show();
        QCOMPARE(fresh.findChild<QLabel*>(QStringLiteral("month0"))->text(),
                 QStringLiteral("July"));
        QVERIFY(fresh.findChild<QLabel*>(QStringLiteral("month8"))->isVisible());
        QVERIFY(!fresh.findChild<QLabel*>(QStringLiteral("month9"))->isVisible());
        QVERIFY(!fresh.ValueBox(11, 0)->isVisible());
        fresh.hide();
    }

    // Deleting the last row of the last type that has rows leaves the editor open with no row:
    // every value control hidden, nothing to save, delete or step to.
    void deletingTheLastRowLeavesNoRow() {
        Editor e(Edition::Advanced, Item::Loan, 0);
        QVERIFY(QTest::qWaitForWindowActive(e.dialog.get()));
        Database::CPERT& root = e.document.Root();
        // The tax and bank rows are passed over because a year keeps them. Row 0 is removed
        // repeatedly, as the rest move down to fill its place. RemoveItem returns 0 on success,
        // and a refusal fails QCOMPARE and leaves the test, so the loop can't run forever.
        for (int type = Item::Income; type <= Item::Investment; ++type) {
            while (type != Item::Tax && type != Item::BankAC && root.GetItemCount(type) > 0)
                QCOMPARE(root.RemoveItem(type, 0), 0);
        }
        // Takes away the loans behind the first one, so that item 0, the row the dialog is on,
        // survives.
        while (root.GetItemCount(Item::Loan) > 1)
            QCOMPARE(root.RemoveItem(Item::Loan, 1), 0);
        // The tax row, the bank row and this loan are left: deleting the loan lands on the
        // nearest type before it that has rows, the bank, which cannot be deleted (a year keeps
        // its bank row). An editor opened on no row shows none.
        QVERIFY(root.GetItemCount(Item::BankAC) == 1);
        // Rows were removed without the dialog's knowledge; it must reload before the click, or
        // its idea of the neighbouring rows would be out of date.
        e.dialog->State().Load();
        QTest::mouseClick(e.Button("deleteItem"), Qt::LeftButton);
        QCOMPARE(e.dialog->State().Position().type, int(Item::BankAC));
        QVERIFY(!e.Button("deleteItem")->isEnabled());

        // This address names no type and no item, which is how an editor is opened with nothing to
        // edit.
        Dialog::ItemEditorDialog none(e.document, EntityAddress(0, 0, 0, 0, -1, -10), {});
        none.show();
        QVERIFY(!none.State().HasRow());
        for (int k = 0; k < 12; ++k)
            QVERIFY(!none.ValueBox(k, 0)->isVisible());
        QVERIFY(!none.findChild<QLabel*>(QStringLiteral("header0"))->isVisible());
        QVERIFY(!none.findChild<QLineEdit*>(QStringLiteral("opening"))->isVisible());
        QVERIFY(!none.findChild<QLineEdit*>(QStringLiteral("name"))->isEnabled());
        for (const char* button : {"save", "deleteItem", "nextItem", "previousItem"})
            QVERIFY(!none.findChild<QPushButton*>(QString::fromLatin1(button))->isEnabled());
        none.hide();
    }

    // Pictures of both dialogs for an ordinary row, the bank, a loan and the tax row in each
    // mode, for a person to look at.
    void screenshots() {
        // One picture to take: the edition and row to open, whether to switch to actuals first,
        // and the name that goes into the file name.
        struct Shot {
            Edition edition;
            int type;
            int item;
            bool actual;
            const char* name;
        };
        const Shot shots[] = {
            {Edition::Standard, Item::Expense, 1, false, "std-ordinary"},
            {Edition::Standard, Item::BankAC, 0, false, "std-bank"},
            {Edition::Standard, Item::Loan, 0, false, "std-loan"},
            {Edition::Standard, Item::Tax, 0, false, "std-tax"},
            {Edition::Basic, Item::DirectCost, 0, false, "basic-ordinary"},
            {Edition::Advanced, Item::Expense, 1, false, "adv-ordinary-expected"},
            {Edition::Advanced, Item::Expense, 1, true, "adv-ordinary-actual"},
            {Edition::Advanced, Item::BankAC, 0, false, "adv-bank-expected"},
            {Edition::Advanced, Item::BankAC, 0, true, "adv-bank-actual"},
            {Edition::Advanced, Item::Loan, 0, false, "adv-loan-expected"},
            {Edition::Advanced, Item::Loan, 0, true, "adv-loan-actual"},
            {Edition::Advanced, Item::Tax, 0, false, "adv-tax-expected"},
            {Edition::Advanced, Item::Tax, 0, true, "adv-tax-actual"},
        };
        // A new editor for each picture keeps one shot's mode and size from affecting the next.
        for (const auto& shot : shots) {
            Editor e(shot.edition, shot.type, shot.item);
            // The editor opens on expected figures, so actuals are reached through the button, as
            // a user would.
            if (shot.actual) QTest::mouseClick(e.Button("switchActuals"), Qt::LeftButton);
            // Rows and modes show different controls, so the window is fitted to its contents
            // after the switch and before the picture is taken.
            e.dialog->adjustSize();
            QVERIFY(QTest::qWaitForWindowExposed(e.dialog.get()));
            // The shot named std-bank, for example, is written as itemeditor-std-bank.png. A
            // failed save fails the test and skips the remaining pictures.
            const QString path = Artefacts() + QStringLiteral("/itemeditor-") +
                                 QString::fromLatin1(shot.name) + QStringLiteral(".png");
            QVERIFY(e.dialog->grab().save(path));
        }
    }
};

// Supplies main() with a QApplication, which widgets need. The moc output is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ItemEditorDialogTest)
#include "ItemEditorDialogTest.moc"
