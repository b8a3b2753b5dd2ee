// The Tax Setup and Tax Rate dialogs worked from the keyboard, offscreen: the fields and buttons
// per edition, the questions, the codes and their dated rates, and what reaches the forecast.
// Pictures land in $QUORVEL_SHOTS, or in the artefacts folder.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "../document/ItemForecast.h"
#include "Finders.h"
#include "ModalDriver.h"
#include "dialogs/TaxDialogs.h"
#include "document/Document.h"
#include "model/Items.h"
#include "model/PERT.h"
#include "model/Tax.h"

namespace {

using Database::Edition;

// Full file name for a picture: "setup-basic" gives <folder>/taxsetup-setup-basic.png. The folder
// is created here, and an existing one is left as it is.
QString ShotPath(const QString& name) {
    const QByteArray named = qgetenv("QUORVEL_SHOTS");
    // An unset variable and one set to nothing both read as empty, so both fall back to the folder
    // compiled in. Environment bytes come in the system's local encoding, hence fromLocal8Bit.
    const QString dir =
        named.isEmpty() ? QStringLiteral(QUORVEL_ARTEFACTS) : QString::fromLocal8Bit(named);
    QDir().mkpath(dir);
    return dir + QStringLiteral("/taxsetup-") + name + QStringLiteral(".png");
}

// An Alt key of a button is a shortcut of the active window: the window is made active first and
// the key goes to its focus widget.
bool PressAlt(QWidget* window, Qt::Key key) {
    // True means the key was sent, not that a button has acted on it. The button's click follows a
    // moment later, so callers wait for its effect with QTRY_ macros instead of checking at once.
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window)) return false;
    // A window in which no child has had the focus yet reports no focus widget; the key then goes
    // to the window itself, where shortcuts are still matched.
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, key, Qt::AltModifier);
    return true;
}

using test::Entries;

// One string per top-level row, its first three columns joined by spaces, in the order shown, such
// as "Jul 2010 12.50". The tests compare whole lists, so row order counts as much as the text.
QStringList Lines(const QTreeWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        lines << item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char(' ') +
                     item->text(2);
    }
    return lines;
}

// The two-company forecast of an edition and the Tax Setup dialog over it, shown and active,
// with scripted answers and a record of the questions.
struct Setup {
    // prepare: changes the forecast before the dialog opens.
    explicit Setup(Edition edition, const std::function<void(Database::CPERT&)>& prepare = {}) {
        // The forecast is built and prepared before the dialog exists, so the dialog's first load
        // already sees what prepare changed.
        document = test::MakeItemDocument(clock, edition);
        if (prepare) prepare(document->Root());
        Dialog::TaxSetupPrompts prompts;
        // The callbacks hold this, so a Setup has to stay where it was built. The question is
        // answered without a message box: it is recorded and answer is read at that moment, so a
        // test can switch the reply between two key presses.
        prompts.ask = [this](const QString& text) {
            asked.append(text);
            return answer;
        };
        prompts.tell = [this](const QString&, const QString& text) { told.append(text); };
        dialog = std::make_unique<Dialog::TaxSetupDialog>(*document, prompts);
        // Counts the edits the dialog reports, which lets a test prove that an action made exactly
        // one change, or none.
        dialog->onChanged = [this](const Doc::EditResult&) { ++changes; };
        // Shown with show() rather than exec(), so the test body keeps running beside it. The
        // dialog is then not the active modal window, and keys sent by test::Press go to whichever
        // of its widgets has the focus.
        dialog->show();
        QApplication::setActiveWindow(dialog.get());
    }
    template <class T>
    T* Box(int id) const {
        return test::Box<T>(dialog.get(), id);
    }
    QPushButton* Button(const char* name) const {
        // Looks the button up by object name, not by its text. An unknown name gives null, and
        // callers use the result directly, so the name must match exactly.
        return dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    }
    // Control numbers are per dialog: 1017 is the tax type's name here, while box1017 in the rate
    // dialog is the code.
    QListWidget* Types() const { return Box<QListWidget>(1240); }
    QListWidget* Rates() const { return Box<QListWidget>(1151); }
    QLineEdit* Name() const { return Box<QLineEdit>(1017); }
    // The dialog has the keyboard again (after a dialog over it closed).
    bool Activate() const {
        QApplication::setActiveWindow(dialog.get());
        return QTest::qWaitForWindowActive(dialog.get());
    }
    // Gives a widget the keyboard focus.
    static bool FocusOn(QWidget* widget) {
        // The focus is moved directly but waited for, because it may arrive only after the event
        // loop has run. A disabled or hidden widget never gets it, so the result is false after
        // the wait. The Tab reason makes a line edit select its text.
        widget->setFocus(Qt::TabFocusReason);
        return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; });
    }
    // Reads the forecast, not the dialog's fields, so an edit shows here only once it has been
    // written. Companies count from 0: company 1 is the one listed as "Company 2".
    const Database::CTaxSetup& TaxType(int setup, int company = 0) const {
        return document->Root().GetCompany(0, 0, company).GetTaxSetup(setup);
    }

    // Declaration order matters: members are destroyed in reverse, so the dialog goes before the
    // document it refers to, and the document before the clock it was made with.
    test::ItemClock clock;
    std::unique_ptr<Doc::Document> document;
    std::unique_ptr<Dialog::TaxSetupDialog> dialog;
    // Yes by default; a test sets it to false before the key that should be answered No.
    bool answer = true;
    QStringList asked;
    QStringList told;
    int changes = 0;
};

}  // namespace

// Qt Test runs each private slot as a test of its own, with init before it and cleanup after it.
// Each test builds its own Setup, so forecasts and dialogs are not shared; stuck_ is the only
// state in the class and is reset each time.
class TaxDialogsTest : public QObject {
    Q_OBJECT

  private:
    bool stuck_ = false;  // a dialog that was waited for never opened

  private slots:
    void init() { stuck_ = false; }
    // test::OnModal sets the flag from a timer, where it cannot fail the test itself, so the
    // failure is reported here once the test body has ended. It is also set when a window opened
    // but did not become active in time.
    void cleanup() { QVERIFY2(!stuck_, "a dialog that was waited for never opened"); }

    // The Advanced dialog: every control with its text, the tax type and its fields loaded.
    void advancedDialogShowsEveryControl() {
        Setup s(Edition::Advanced);
        QVERIFY(QTest::qWaitForWindowActive(s.dialog.get()));
        QCOMPARE(s.dialog->windowTitle(), QStringLiteral("Tax Setup"));
        QCOMPARE(Entries(s.Types()), QStringList{QStringLiteral("GST")});
        QCOMPARE(s.Types()->currentRow(), 0);
        auto* company = s.Box<QComboBox>(1116);
        QVERIFY(company->isVisible());
        QCOMPARE(Entries(company),
                 (QStringList{QStringLiteral("All Companies"), QStringLiteral("Company 1"),
                              QStringLiteral("Company 2")}));
        QCOMPARE(s.Name()->text(), QStringLiteral("GST"));
        QVERIFY(s.Box<QCheckBox>(1245)->isVisible());
        QCOMPARE(s.Box<QCheckBox>(1245)->text(), QStringLiteral("Compound"));
        QCOMPARE(s.Box<QComboBox>(1021)->currentText(), QStringLiteral("April"));
        QCOMPARE(s.Box<QComboBox>(1019)->currentText(), QStringLiteral("2"));
        QCOMPARE(s.Box<QComboBox>(1136)->currentText(), QStringLiteral("1"));
        // The lengths on offer are the whole divisors of 12, so periods always fill a year evenly.
        // The step from "4" goes straight to "6".
        QCOMPARE(Entries(s.Box<QComboBox>(1019)),
                 (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                              QStringLiteral("4"), QStringLiteral("6"), QStringLiteral("12")}));
        QCOMPARE(s.Box<QComboBox>(1136)->count(), 13);
        // Later tests pick codes by row in this order: row 0 is E, row 1 is S, row 3 is Z.
        QCOMPARE(Entries(s.Rates()), (QStringList{QStringLiteral("E"), QStringLiteral("S"),
                                                  QStringLiteral("N"), QStringLiteral("Z")}));
        // The letter after & is the Alt key the other tests press: A adds a rate, E edits, R
        // removes, V saves, S saves and closes, C cancels. Changing one here means changing those
        // PressAlt calls too. A double && shows as a plain ampersand.
        const QStringList texts{QStringLiteral("Add"),          QStringLiteral("Remove"),
                                QStringLiteral("Move Up"),      QStringLiteral("Move Down"),
                                QStringLiteral("&Add Rate"),    QStringLiteral("&Edit Rate"),
                                QStringLiteral("&Remove Rate"), QStringLiteral("Rever&t"),
                                QStringLiteral("Sa&ve"),        QStringLiteral("&Save && Close"),
                                QStringLiteral("&Cancel/Close")};
        QStringList shown;
        // These object names stand in the same order as the texts above, since the two lists are
        // compared position by position.
        for (const char* name :
             {"addTaxType", "removeTaxType", "moveUp", "moveDown", "addRate", "editRate",
              "removeRate", "revert", "save", "saveAndClose", "cancelClose"})
            shown << s.Button(name)->text();
        QCOMPARE(shown, texts);
        QStringList labels;
        for (const QLabel* label : s.dialog->findChildren<QLabel*>())
            labels << label->text();
        // Only the presence of these labels is checked; further labels in the dialog do no harm.
        for (const char* label :
             {"Company", "Name:", "Period Start:", "Period Length:", "Payment Delay:"})
            QVERIFY2(labels.contains(QString::fromLatin1(label)), label);
        // One tax type: Add stays (Advanced), nothing to move, nothing pending.
        QVERIFY(s.Button("addTaxType")->isEnabled());
        QVERIFY(s.Button("removeTaxType")->isEnabled());
        QVERIFY(!s.Button("moveUp")->isEnabled());
        QVERIFY(!s.Button("moveDown")->isEnabled());
        QVERIFY(!s.Button("revert")->isEnabled());
        QVERIFY(!s.Button("save")->isEnabled());
        QVERIFY(!s.Button("editRate")->isEnabled());
        // Edit Rate was off because no code was selected; choosing a row is enough to turn it on.
        s.Rates()->setCurrentRow(1);
        QVERIFY(s.Button("editRate")->isEnabled());
        test::Shoot(s.dialog.get(), ShotPath(QStringLiteral("setup-advanced")));
    }

    // Basic: no company choice and no compound flag; Add is disabled while the one tax type
    // exists and comes back once it is removed.
    void basicHoldsOneTaxType() {
        Setup s(Edition::Basic);
        QVERIFY(QTest::qWaitForWindowActive(s.dialog.get()));
        QVERIFY(!s.Box<QComboBox>(1116)->isVisible());
        QVERIFY(!s.Box<QCheckBox>(1245)->isVisible());
        // The label has no name to find it by, so it is recognised by its text.
        for (const QLabel* label : s.dialog->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("Company")) QVERIFY(!label->isVisible());
        }
        QVERIFY(!s.Button("addTaxType")->isEnabled());
        test::Shoot(s.dialog.get(), ShotPath(QStringLiteral("setup-basic")));
        // Remove, refused first, then confirmed: the list is empty and only Add is left.
        s.answer = false;
        QVERIFY(Setup::FocusOn(s.Button("removeTaxType")));
        // Space on a focused button clicks it within the key event, unlike an Alt shortcut, so the
        // results can be checked on the next line without waiting.
        test::Press(Qt::Key_Space);
        QCOMPARE(
            s.asked,
            QStringList{QStringLiteral("Are You Sure You Wish To Remove The Selected Tax Type?")});
        QCOMPARE(s.document->Root().GetTaxSetupCount(), 1);
        QVERIFY(!s.document->IsModified());
        s.answer = true;
        // The refusal left the focus on Remove, so the same key asks again, this time with Yes.
        test::Press(Qt::Key_Space);
        // Removing a tax type reaches the forecast at once, without Save. Edits to fields and
        // rates wait for Save instead.
        QCOMPARE(s.document->Root().GetTaxSetupCount(), 0);
        QVERIFY(s.document->IsModified());
        QCOMPARE(s.changes, 1);
        QCOMPARE(s.Types()->count(), 0);
        QVERIFY(s.Button("addTaxType")->isEnabled());
        // Save && Close and Cancel/Close are left out of this list: it covers the buttons that
        // need a tax type to work on.
        for (const char* name : {"removeTaxType", "moveUp", "moveDown", "addRate", "editRate",
                                 "removeRate", "revert", "save"})
            QVERIFY2(!s.Button(name)->isEnabled(), name);
        QVERIFY(!s.Name()->isEnabled());
        QVERIFY(!s.Rates()->isEnabled());
        // Add: "TAX", selected, with its fields.
        QVERIFY(Setup::FocusOn(s.Button("addTaxType")));
        test::Press(Qt::Key_Space);
        QCOMPARE(Entries(s.Types()), QStringList{QStringLiteral("TAX")});
        QCOMPARE(s.Types()->currentRow(), 0);
        // A new tax type starts in January with length 1 and delay 1, unlike the loaded GST with
        // April and 2.
        QCOMPARE(s.Box<QComboBox>(1021)->currentText(), QStringLiteral("January"));
        QCOMPARE(s.Box<QComboBox>(1019)->currentText(), QStringLiteral("1"));
        QCOMPARE(s.Box<QComboBox>(1136)->currentText(), QStringLiteral("1"));
        // The new type fills the single place Basic has, so Add goes off again.
        QVERIFY(!s.Button("addTaxType")->isEnabled());
        QVERIFY(s.Name()->isEnabled());
    }

    // Standard with companies of different period lengths: "All Companies" shows the length
    // blank; saving a new delay keeps each company's length.
    void allCompaniesShowsBlankAndKeepsEachLength() {
        // Company 2's periods are quarters in every view and scenario.
        Setup s(Edition::Standard, [](Database::CPERT& root) {
            // Every scenario of every view holds its own company objects, so each one is changed;
            // FindCompany(1) is "Company 2". Company 1 keeps its length of 2, which gives the two
            // companies different values.
            for (const auto& view : root.views) {
                for (const auto& scenario : view->scenarios)
                    scenario->FindCompany(1)->GetTaxSetup(0).periodLength = 3;
            }
        });
        Dialog::TaxSetupDialog& dialog = *s.dialog;
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto* length = dialog.findChild<QComboBox*>(QStringLiteral("box1019"));
        // Index -1 means no entry is chosen: lengths 2 and 3 have no common value to show.
        QCOMPARE(length->currentIndex(), -1);
        QCOMPARE(length->currentText(), QString());
        auto* delay = dialog.findChild<QComboBox*>(QStringLiteral("box1136"));
        QVERIFY(Setup::FocusOn(delay));
        test::Press(Qt::Key_Down);  // 2
        auto* save = dialog.findChild<QPushButton*>(QStringLiteral("save"));
        QVERIFY(save->isEnabled());
        // A button's key clicks it as the mouse does, a moment later.
        QVERIFY(PressAlt(&dialog, Qt::Key_V));
        // Save turning itself off is the sign that the click has arrived and the changes are
        // written; the forecast is read only after that.
        QTRY_VERIFY(!save->isEnabled());
        QCOMPARE(s.TaxType(0, 0).paymentDelay, 2);
        QCOMPARE(s.TaxType(0, 1).paymentDelay, 2);
        // The delay went from 1 to 2 in both companies, while the lengths stay 2 and 3. A blank
        // box must be skipped on saving, or one company's length would be overwritten.
        QCOMPARE(s.TaxType(0, 0).periodLength, 2);
        QCOMPARE(s.TaxType(0, 1).periodLength, 3);
        // Company 2 alone shows its own length; a change of choice while modified asks first.
        auto* company = dialog.findChild<QComboBox*>(QStringLiteral("box1116"));
        QVERIFY(Setup::FocusOn(company));
        // Two steps down the list: All Companies, Company 1, Company 2. Nothing is pending after
        // the save, so neither step asks a question.
        test::Press(Qt::Key_Down);
        test::Press(Qt::Key_Down);
        QCOMPARE(company->currentText(), QStringLiteral("Company 2"));
        QCOMPARE(length->currentText(), QStringLiteral("3"));
        QVERIFY(Setup::FocusOn(length));
        test::Press(Qt::Key_Down);  // 4
        s.answer = false;
        QVERIFY(Setup::FocusOn(company));
        test::Press(Qt::Key_Up);
        // Exactly one question in the whole test, which also proves that the two earlier changes
        // of company asked nothing.
        QCOMPARE(s.asked, QStringList{QStringLiteral("Do You Wish To Save Changes?")});
        QCOMPARE(company->currentText(), QStringLiteral("Company 1"));
        QCOMPARE(length->currentText(), QStringLiteral("2"));
        // The 4 that was chosen is gone: No discards the edit and the forecast keeps 3.
        QCOMPARE(s.TaxType(0, 1).periodLength, 3);
        test::Shoot(&dialog, ShotPath(QStringLiteral("setup-standard")));
    }

    // Keyboard alone: rename, add a code with two dated rates entered out of order, Save &
    // Close; the forecast holds both, in date order.
    void keyboardAloneAddsACodeAndSavesAndCloses() {
        Setup s(Edition::Advanced);
        QVERIFY(QTest::qWaitForWindowActive(s.dialog.get()));
        QVERIFY(Setup::FocusOn(s.Name()));
        test::Type(QStringLiteral("VAT"));
        QVERIFY(s.Button("save")->isEnabled());
        QVERIFY(s.Button("revert")->isEnabled());
        // Filled by the step below and read by the test body, so it must outlive the rate dialog.
        // It also serves as the signal that the step got through its entries.
        QStringList lines;
        // Armed before the Alt key that opens the dialog. A failed check inside the step leaves
        // only the step, not the test; OnModal then closes the window, and the body notices
        // because lines stays empty.
        test::OnModal<Dialog::TaxRateDialog>(
            [&lines](Dialog::TaxRateDialog* rate) {
                QCOMPARE(rate->windowTitle(), QStringLiteral("Tax Rate"));
                QTRY_VERIFY(test::Focus() != nullptr && test::Focus()->window() == rate);
                // The code box has the focus; a fourth character does not go in.
                test::Type(QStringLiteral("RDUC"));
                QCOMPARE(test::Focus()->objectName(), QStringLiteral("box1017"));
                QCOMPARE(qobject_cast<QLineEdit*>(test::Focus())->text(), QStringLiteral("RDU"));
                test::Press(Qt::Key_Tab);  // From month: July
                // Home goes to January first, so the count does not depend on the month preset in
                // the box: six steps down from January is July.
                test::Press(Qt::Key_Home);
                for (int month = 0; month < 6; ++month)
                    test::Press(Qt::Key_Down);
                test::Press(Qt::Key_Tab);  // year
                test::Type(QStringLiteral("2010"));
                test::Press(Qt::Key_Tab);  // rate
                test::Type(QStringLiteral("12.5"));
                test::Press(Qt::Key_Tab);  // Add
                // Confirms the Tab order of code, month, year, rate, Add before Space is pressed;
                // with the focus elsewhere, Space would not add the line.
                QCOMPARE(test::Focus()->objectName(), QStringLiteral("add"));
                test::Press(Qt::Key_Space);
                // January 2000 at 8.7 %.
                for (int back = 0; back < 3; ++back)
                    test::Press(Qt::Key_Backtab);
                test::Press(Qt::Key_Home);  // January
                test::Press(Qt::Key_Tab);
                test::Type(QStringLiteral("2000"));
                test::Press(Qt::Key_Tab);
                test::Type(QStringLiteral("8.7"));
                test::Press(Qt::Key_Tab);
                test::Press(Qt::Key_Space);
                // Read while the dialog is still open. The 2000 line was entered second but has to
                // come first.
                lines = Lines(rate->findChild<QTreeWidget*>(QStringLiteral("box1437")));
                test::Shoot(rate, ShotPath(QStringLiteral("rate")));
                QVERIFY(PressAlt(rate, Qt::Key_O));
                // The click on OK comes a moment after the key. Returning earlier would leave the
                // window visible, and OnModal would close it without OK.
                QTRY_VERIFY(!rate->isVisible());
            },
            &stuck_);
        QVERIFY(PressAlt(s.dialog.get(), Qt::Key_A));
        QTRY_VERIFY(!lines.isEmpty());
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("Jan 2000 8.70"), QStringLiteral("Jul 2010 12.50")}));
        QCOMPARE(Entries(s.Rates()).last(), QStringLiteral("RDU"));
        // Nothing is written before Save.
        QCOMPARE(s.document->Root().GetTaxRateCount(0), 4);
        QVERIFY(!s.document->IsModified());
        // The lines are stored before OK is pressed, so the rate dialog may still be open at this
        // point. Alt+S must not be sent until it has gone and the setup dialog has the keyboard
        // back.
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(s.Activate());
        QVERIFY(Setup::FocusOn(s.Rates()));
        QVERIFY(PressAlt(s.dialog.get(), Qt::Key_S));
        QTRY_VERIFY(!s.dialog->isVisible());
        QCOMPARE(s.dialog->result(), int(QDialog::Accepted));
        QVERIFY(s.asked.isEmpty());
        QVERIFY(s.document->IsModified());
        // With "All Companies" chosen, the new name and code must reach each company, not just the
        // first.
        for (auto* company : s.document->Root().CollectCompanies()) {
            const auto& setup = company->GetTaxSetup(0);
            QCOMPARE(setup.GetName(), std::string("VAT"));
            // The four loaded codes plus RDU, which is appended and so found at index 4.
            QCOMPARE(setup.rates.Count(), 5);
            const auto& added = setup.rates.At(4);
            QCOMPARE(added.code, std::string("RDU"));
            QCOMPARE(added.subRates.Count(), 2);
            // Rates are whole numbers in hundredths of a percent: 8.7 becomes 870 and 12.5 becomes
            // 1250. Months count from 0, so July is 6.
            QCOMPARE(added.subRates.At(0).rate, Database::Rate(870));
            QCOMPARE(added.subRates.At(1).rate, Database::Rate(1250));
            QCOMPARE(added.subRates.At(1).effectiveMonth, 6);
        }
    }

    // Edit Rate on a code: its lines listed, one removed, a box refused with the framework's
    // message while the dialog stays open.
    void editRateListsRemovesAndRefuses() {
        Setup s(Edition::Advanced);
        QVERIFY(QTest::qWaitForWindowActive(s.dialog.get()));
        s.Rates()->setCurrentRow(1);  // S
        QVERIFY(Setup::FocusOn(s.Rates()));
        QStringList before;
        QStringList after;
        QStringList refused;
        test::OnModal<Dialog::TaxRateDialog>(
            [&](Dialog::TaxRateDialog* rate) {
                auto* list = rate->findChild<QTreeWidget*>(QStringLiteral("box1437"));
                QCOMPARE(rate->findChild<QLineEdit*>(QStringLiteral("box1017"))->text(),
                         QStringLiteral("S"));
                before = Lines(list);
                auto* year = rate->findChild<QLineEdit*>(QStringLiteral("box1117"));
                auto* rateBox = rate->findChild<QLineEdit*>(QStringLiteral("box1155"));
                // One value per kind of refusal: 1949 is just below the lowest year, x is not a
                // number, and 100 is just above 99.99.
                for (const auto& [box, text] :
                     {std::pair{year, QStringLiteral("1949")}, std::pair{year, QStringLiteral("x")},
                      std::pair{rateBox, QStringLiteral("100")}}) {
                    // Leaving the step early is enough to fail the test: after stays empty, and
                    // the wait for it in the body runs out.
                    if (!Setup::FocusOn(box)) return;
                    test::Type(text);
                    // Armed inside the outer step because Return below does not come back until
                    // the message is answered; the nested event loop runs this step meanwhile. A
                    // message that did not appear would show up as a shorter refused list.
                    test::OnModal<QMessageBox>([&refused](QMessageBox* message) {
                        refused << message->text();
                        test::Press(Qt::Key_Return);
                    });
                    test::Press(Qt::Key_Return);  // OK, the default button
                    if (!QTest::qWaitForWindowActive(rate)) return;
                    // After the message the focus is back in the box that was refused, so the user
                    // can retype straight away.
                    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
                    // A valid value is put back, so that the next refusal comes from the box under
                    // test and not from the one before, and so that OK is accepted at the end.
                    test::Type(box == year ? QStringLiteral("2000") : QStringLiteral("1"));
                }
                QVERIFY(rate->isVisible());
                // The first line (October 1986, 10 %) goes.
                if (!Setup::FocusOn(list)) return;
                // Remove works on the current line, so one has to be selected before the button is
                // enabled.
                list->setCurrentItem(list->topLevelItem(0));
                auto* remove = rate->findChild<QPushButton*>(QStringLiteral("remove"));
                QVERIFY(remove->isEnabled());
                if (!Setup::FocusOn(remove)) return;
                test::Press(Qt::Key_Space);
                after = Lines(list);
                QVERIFY(PressAlt(rate, Qt::Key_O));
                QTRY_VERIFY(!rate->isVisible());
            },
            &stuck_);
        QVERIFY(PressAlt(s.dialog.get(), Qt::Key_E));
        // Filled only after the removal, so a non-empty list means the step passed all the checks
        // before it.
        QTRY_VERIFY(!after.isEmpty());
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        QVERIFY(s.Activate());
        QVERIFY(Setup::FocusOn(s.Rates()));
        QCOMPARE(before,
                 (QStringList{QStringLiteral("Oct 1986 10.00"), QStringLiteral("Jul 1989 12.50"),
                              QStringLiteral("Oct 2010 15.00")}));
        QCOMPARE(refused, (QStringList{QStringLiteral("Enter a number between 1950 and 3000."),
                                       QStringLiteral("Enter a number."),
                                       QStringLiteral("Enter a number between 0 and 99.99.")}));
        QCOMPARE(after,
                 (QStringList{QStringLiteral("Jul 1989 12.50"), QStringLiteral("Oct 2010 15.00")}));
        QVERIFY(s.Button("save")->isEnabled());
        // Remove Rate drops a code from the list only.
        s.Rates()->setCurrentRow(0);
        QVERIFY(PressAlt(s.dialog.get(), Qt::Key_R));
        QTRY_COMPARE(Entries(s.Rates()),
                     (QStringList{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("Z")}));
        QCOMPARE(s.document->Root().GetTaxRateCount(0), 4);
        QVERIFY(PressAlt(s.dialog.get(), Qt::Key_V));
        QTRY_COMPARE(s.document->Root().GetTaxRateCount(0), 3);
        // With E gone, S has moved up to index 0.
        const auto* rate = s.document->Root().GetTaxRate(0, 0);
        QCOMPARE(rate->code, std::string("S"));
        // January 1987 used to fall under the October 1986 line at 10 %. With that line removed,
        // the first one starts in July 1989, and a date before the first line has rate 0.
        QCOMPARE(rate->GetRate(1987, 0), Database::Rate(0));
        // January 1990 lies between July 1989 and October 2010, so the earlier line's 12.50 %
        // applies.
        QCOMPARE(rate->GetRate(1990, 0), Database::Rate(1250));
    }

    // A double click on a code opens it; Cancel leaves the working list as it was.
    void doubleClickOpensACode() {
        Setup s(Edition::Standard);
        QVERIFY(QTest::qWaitForWindowActive(s.dialog.get()));
        QListWidgetItem* z = s.Rates()->item(3);
        QString code;
        test::OnModal<Dialog::TaxRateDialog>(
            [&code](Dialog::TaxRateDialog* rate) {
                code = rate->findChild<QLineEdit*>(QStringLiteral("box1017"))->text();
                test::Press(Qt::Key_Escape);
            },
            &stuck_);
        // visualItemRect gives viewport coordinates, so the mouse events go to the viewport and
        // not to the list around it.
        const QPoint at = s.Rates()->visualItemRect(z).center();
        // A user's double click begins with a plain click, which also selects the row.
        QTest::mouseClick(s.Rates()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(s.Rates()->viewport(), Qt::LeftButton, {}, at);
        QTRY_COMPARE(code, QStringLiteral("Z"));
        QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
        // Opening a code and cancelling must not count as an edit, otherwise the next change of
        // selection would ask to save.
        QVERIFY(!s.dialog->State().Modified());
        QVERIFY(!s.Button("save")->isEnabled());
    }

    // A change of selection while modified asks to save: Yes saves, No discards; Cancel/Close
    // then closes without a question and without touching the forecast.
    void selectionAsksToSaveAndCancelClosesWithoutAsking() {
        Setup s(Edition::Advanced);
        QVERIFY(QTest::qWaitForWindowActive(s.dialog.get()));
        QVERIFY(Setup::FocusOn(s.Button("addTaxType")));
        test::Press(Qt::Key_Space);
        QCOMPARE(Entries(s.Types()), (QStringList{QStringLiteral("GST"), QStringLiteral("TAX")}));
        // Adding a type moves the focus to its name, so the new name can be typed without another
        // key.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(s.Name()));
        test::Type(QStringLiteral("PST"));
        QVERIFY(Setup::FocusOn(s.Types()));
        // Up leaves the new type for GST with the name still unsaved, which triggers the question;
        // the default answer Yes stores PST.
        test::Press(Qt::Key_Up);
        QCOMPARE(s.asked, QStringList{QStringLiteral("Do You Wish To Save Changes?")});
        QCOMPARE(Entries(s.Types()), (QStringList{QStringLiteral("GST"), QStringLiteral("PST")}));
        QCOMPARE(s.Name()->text(), QStringLiteral("GST"));
        // Move Down while modified, answered No: the name is lost, the type moves.
        QVERIFY(Setup::FocusOn(s.Name()));
        test::Type(QStringLiteral("Lost"));
        s.answer = false;
        QVERIFY(Setup::FocusOn(s.Button("moveDown")));
        test::Press(Qt::Key_Space);
        QCOMPARE(s.asked.size(), 2);
        // No drops only the typed name. The move itself still takes place: GST goes from row 0 to
        // row 1, and the selection follows it.
        QCOMPARE(Entries(s.Types()), (QStringList{QStringLiteral("PST"), QStringLiteral("GST")}));
        QCOMPARE(s.Types()->currentRow(), 1);
        QCOMPARE(s.document->Root().GetTaxSetup(1).GetName(), std::string("GST"));
        // Edited, then Cancel/Close.
        const int changes = s.changes;
        QVERIFY(Setup::FocusOn(s.Name()));
        test::Type(QStringLiteral("Other"));
        QVERIFY(PressAlt(s.dialog.get(), Qt::Key_C));
        QTRY_VERIFY(!s.dialog->isVisible());
        QCOMPARE(s.dialog->result(), int(QDialog::Rejected));
        // Still the two questions from before: Cancel/Close drops "Other" without asking.
        QCOMPARE(s.asked.size(), 2);
        QCOMPARE(s.changes, changes);
        QCOMPARE(s.document->Root().GetTaxSetup(1).GetName(), std::string("GST"));
    }
};

// Supplies main with the application object that widgets need. The .moc file is included below
// because a class with Q_OBJECT is defined in this .cpp and its generated code needs to see that
// definition.
QTEST_MAIN(TaxDialogsTest)
#include "TaxDialogsTest.moc"
