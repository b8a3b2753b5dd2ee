// The company, scenario, view, year and offset dialogs driven from the keyboard: their boxes in
// tab order with their defaults, the messages that keep them open with the focus on the box, and
// what they hand back after OK.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "Finders.h"
#include "ModalDriver.h"
#include "dialogs/EntityDialogs.h"
#include "document/EntityForms.h"

namespace {

using test::Entries;
using test::Line;
using test::List;
using test::Tick;

// Pictures land in $QUORVEL_SHOTS, or in the build folder.
QString ShotPath(const char* name) {
    // The quoted name is the environment variable; the bare one is a macro the build defines as
    // the fallback folder. The fallback applies only while the variable is unset: one set to an
    // empty string counts as set, and the path then starts at "/".
    const QString folder = qEnvironmentVariable("QUORVEL_SHOTS", QStringLiteral(QUORVEL_SHOTS));
    return folder + QStringLiteral("/entities-%1.png").arg(QLatin1String(name));
}

// The labels of the form in order.
QStringList Labels(QWidget* dialog) {
    QStringList labels;
    // The search covers the whole tree below the dialog, not just its direct children, so a stray
    // label anywhere in the form makes the callers' list comparisons fail.
    for (QLabel* label : dialog->findChildren<QLabel*>())
        labels << label->text();
    return labels;
}

// Presses OK with the focus where it is and answers the message box that refuses the value:
// returns its caption and text ("" when none came); the dialog stays open.
QString RefusedWith() {
    // Stays empty when no box appears, so a value accepted by mistake shows up as a mismatch in
    // the caller's QCOMPARE. The handler below writes to it by reference.
    QString told;
    // The handler must be in place before Return is pressed: a modal box runs its own event loop,
    // so a key press that opens one does not get back here until something has closed the box.
    test::OnModal<QMessageBox>([&told](QMessageBox* box) {
        told = box->windowTitle() + QStringLiteral(": ") + box->text();
        test::Press(Qt::Key_Return);
    });
    test::Press(Qt::Key_Return);
    // The dialog is the active window again once the box has gone.
    QWidget* dialog = QApplication::activeModalWidget();
    // If OK was accepted there may be no modal dialog left, and the wait is skipped. QVERIFY
    // cannot be used in a function that returns a value, so a failed wait is reported as text that
    // matches no expected message.
    if (dialog != nullptr && !QTest::qWaitForWindowActive(dialog))
        return QStringLiteral("the dialog did not come back");
    return told;
}

// A box message as RefusedWith() reports it: captioned with the program's name.
QString Caption(const char* text) {
    // Reads the application name at call time, so it relies on initTestCase() having set it.
    // Caption("Enter a number.") then gives "Quorvel Advanced: Enter a number.".
    return QApplication::applicationName() + QStringLiteral(": ") + QLatin1String(text);
}

std::vector<std::string> Std(const QStringList& list) {
    std::vector<std::string> v;
    for (const QString& s : list)
        v.push_back(s.toStdString());
    return v;
}

}  // namespace

// Each slot builds a dialog on the stack, lets test::Drive run it with a lambda of key presses,
// and afterwards reads the result from the same object. A QCOMPARE or QVERIFY that fails inside a
// lambda marks the test as failed but returns from that lambda only, so the remaining keys are not
// pressed and the checks after Drive still run. Boxes are looked up by numeric id, and the same id
// can mean different boxes in different dialogs: 1017 is a name in one and a year in another.
class EntityDialogsTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs this slot once, before the others. The message boxes carry the application name
    // as their caption, so it has to be fixed before any refusal is compared.
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Quorvel Advanced")); }

    // Advanced Add Company: Copy From, the name and the weighting; a weighting that is not a
    // number keeps the dialog open with the focus on it.
    void addCompanyAdvanced() {
        Dialog::AddCompanyDialog dialog(
            Std({QStringLiteral("Blank"), QStringLiteral("Company 1"), QStringLiteral("Branch")}),
            true);
        bool failed = false;
        const int result = test::Drive(
            dialog,
            [&](QDialog* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Add Company"));
                QCOMPARE(Labels(d),
                         (QStringList{QStringLiteral("Copy From"), QStringLiteral("Company Name"),
                                      QStringLiteral("Currency Weighting")}));
                QCOMPARE(test::Focus(), List(d, 1285));
                QCOMPARE(List(d, 1285)->currentText(), QStringLiteral("Blank"));
                QCOMPARE(Line(d, 1018)->text(), QStringLiteral("1"));
                // The list opens on entry 0, "Blank"; one step down selects entry 1, which is the
                // index CopyFrom() must return after OK.
                test::Press(Qt::Key_Down);  // Company 1
                test::Press(Qt::Key_Tab);
                QCOMPARE(test::Focus(), Line(d, 1017));
                // The outer spaces are typed on purpose: the dialog has to hand the name back
                // exactly as entered.
                test::Type(QStringLiteral("  Acme Ltd  "));
                test::Press(Qt::Key_Tab);
                QCOMPARE(test::Focus(), Line(d, 1018));
                test::Type(QStringLiteral("two"));
                test::Shoot(d, ShotPath("add-company-advanced"));
                QCOMPARE(RefusedWith(), Caption("Enter a number."));
                QVERIFY(d->isVisible());
                QCOMPARE(test::Focus(), Line(d, 1018));
                // The refused text is selected as a whole, so the next typing replaces it. It also
                // shows that "two" had replaced the default "1" and was not appended to it.
                QCOMPARE(Line(d, 1018)->selectedText(), QStringLiteral("two"));
                // A fraction is valid for a company's weighting, whereas the scenario dialogs take
                // whole numbers only.
                test::Type(QStringLiteral("2.5"));
                test::Press(Qt::Key_Return);
            },
            &failed);
        QVERIFY(!failed);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.CopyFrom(), 1);
        QCOMPARE(dialog.Name(), QStringLiteral("  Acme Ltd  "));  // the document trims it
        QCOMPARE(dialog.Weight(), 2.5);
    }

    // Basic and Standard: no weighting box (1.0); Escape cancels.
    void addCompanyWithoutWeightingAndCancel() {
        Dialog::AddCompanyDialog dialog(Std({QStringLiteral("Blank")}), false);
        // The lookup gives null for a box the dialog does not have. Both checks run before the
        // dialog is shown, so Weight() must answer 1.0 without any OK.
        QVERIFY(Line(&dialog, 1018) == nullptr);
        QCOMPARE(dialog.Weight(), 1.0);
        const int result = test::Drive(dialog, [](QDialog* d) {
            test::Shoot(d, ShotPath("add-company"));
            test::Press(Qt::Key_Escape);
        });
        QCOMPARE(result, int(QDialog::Rejected));
    }

    // Advanced Edit Company: prefilled, the two ticks ticked; Space unticks the one in focus.
    void editCompanyAdvancedTicks() {
        Dialog::EditCompanyDialog dialog(QStringLiteral("Company 1"), 0.75, true);
        const int result = test::Drive(dialog, [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Company"));
            QCOMPARE(Line(d, 1017)->text(), QStringLiteral("Company 1"));
            QCOMPARE(Line(d, 1018)->text(), QStringLiteral("0.75"));
            QCOMPARE(Tick(d, 1289)->text(), QStringLiteral("Apply Weight to all Scenarios"));
            QCOMPARE(Tick(d, 1288)->text(), QStringLiteral("Apply Weight to all TabViews"));
            QVERIFY(Tick(d, 1289)->isChecked() && Tick(d, 1288)->isChecked());
            test::Shoot(d, ShotPath("edit-company-advanced"));
            // No Tab comes first, so this also checks that the focus opens on the name box.
            test::Type(QStringLiteral("Head Office"));
            // The first Tab reaches the weighting and the second the scenarios tick; the weighting
            // is passed over unchanged and must come back as 0.75.
            test::Press(Qt::Key_Tab);
            test::Press(Qt::Key_Tab);
            QCOMPARE(test::Focus(), Tick(d, 1289));
            test::Press(Qt::Key_Space);
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.Name(), QStringLiteral("Head Office"));
        QCOMPARE(dialog.Weight(), 0.75);
        // Only one of the two ticks was cleared, so the two answers differ and a mix-up between
        // the boxes would be noticed.
        QVERIFY(!dialog.AllScenarios());
        QVERIFY(dialog.AllViews());

        // Without the extra boxes the 0.75 passed in is not handed back, and the missing ticks
        // count as ticked.
        Dialog::EditCompanyDialog simple(QStringLiteral("Company 1"), 0.75, false);
        QVERIFY(Line(&simple, 1018) == nullptr && Tick(&simple, 1289) == nullptr);
        QCOMPARE(simple.Weight(), 1.0);  // the editions without the box set 1.0
        QVERIFY(simple.AllScenarios() && simple.AllViews());
    }

    // Scenario weighting 0..100: 101 is refused, 0 accepted.
    void scenarioWeighting() {
        Dialog::AddScenarioDialog dialog(
            Std({QStringLiteral("Blank"), QStringLiteral("Scenario 1")}));
        const int result = test::Drive(dialog, [&](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Add Scenario"));
            QCOMPARE(Labels(d),
                     (QStringList{QStringLiteral("Copy From"), QStringLiteral("Scenario Name"),
                                  QStringLiteral("Weighting")}));
            QCOMPARE(Entries(List(d, 1285)),
                     (QStringList{QStringLiteral("Blank"), QStringLiteral("Scenario 1")}));
            QCOMPARE(Line(d, 1018)->text(), QStringLiteral("0"));
            // Leaves Copy From untouched, hence CopyFrom() is 0, the "Blank" entry.
            test::Press(Qt::Key_Tab);
            test::Type(QStringLiteral("Worst case"));
            test::Press(Qt::Key_Tab);
            test::Type(QStringLiteral("101"));
            test::Shoot(d, ShotPath("add-scenario"));
            QCOMPARE(RefusedWith(), Caption("Enter an integer between 0 and 100."));
            QCOMPARE(test::Focus(), Line(d, 1018));
            // 1.5 lies within 0 to 100 but is not whole, so it gets a different message from 101,
            // which is whole but one past the upper limit.
            test::Type(QStringLiteral("1.5"));
            QCOMPARE(RefusedWith(), Caption("Enter an integer."));
            // The lower limit itself is accepted. It replaces the refused 1.5, so the 0 read
            // afterwards comes from a box that had held something else.
            test::Type(QStringLiteral("0"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.CopyFrom(), 0);
        QCOMPARE(dialog.Name(), QStringLiteral("Worst case"));
        QCOMPARE(dialog.Weight(), 0);

        Dialog::EditScenarioDialog edit(QStringLiteral("Scenario 1"), 40, true);
        const int edited = test::Drive(edit, [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit Scenario"));
            QCOMPARE(Line(d, 1018)->text(), QStringLiteral("40"));
            QCOMPARE(Tick(d, 1288)->text(), QStringLiteral("Apply Weight to all TabViews"));
            test::Shoot(d, ShotPath("edit-scenario-advanced"));
            test::Press(Qt::Key_Tab);
            // The upper limit is accepted too; together with 0 and the refused 101 this pins the
            // range at both ends.
            test::Type(QStringLiteral("100"));
            test::Press(Qt::Key_Tab);
            test::Press(Qt::Key_Space);
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(edited, int(QDialog::Accepted));
        QCOMPARE(edit.Weight(), 100);
        QVERIFY(!edit.AllViews());
        Dialog::EditScenarioDialog simple(QStringLiteral("Scenario 1"), 40, false);
        QVERIFY(Tick(&simple, 1288) == nullptr);
        QVERIFY(simple.AllViews());
    }

    void views() {
        Dialog::AddViewDialog add(Std({QStringLiteral("Default"), QStringLiteral("Bank")}));
        const int added = test::Drive(add, [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Add View"));
            QCOMPARE(List(d, 1285)->currentText(), QStringLiteral("Default"));  // no "Blank"
            // This list starts with a real view, so index 0 is "Default" and one step down gives
            // 1, "Bank".
            test::Press(Qt::Key_Down);
            test::Press(Qt::Key_Tab);
            test::Type(QStringLiteral("Lender"));
            test::Shoot(d, ShotPath("add-view"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(added, int(QDialog::Accepted));
        QCOMPARE(add.CopyFrom(), 1);
        QCOMPARE(add.Name(), QStringLiteral("Lender"));

        Dialog::EditViewDialog edit(QStringLiteral("Default"));
        const int edited = test::Drive(edit, [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Edit View"));
            QCOMPARE(Labels(d), QStringList{QStringLiteral("View Name")});
            test::Shoot(d, ShotPath("edit-view"));
            // Typing an empty string clears the prefilled name. An empty name is not refused:
            // Return closes the dialog and Name() is empty.
            test::Type(QString());
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(edited, int(QDialog::Accepted));
        QCOMPARE(edit.Name(), QString());  // stored as " " by the document
    }

    // Add Year: the prefill, only "Number of Months" (and Copy From) can change; 0 and 13 months
    // are refused with the range message for 1 and 12.
    void addYear() {
        // The start month counts from zero, so 3 is April. The last three flags say which boxes
        // can be changed; here that is only the number of months. The 0 before them is the Copy
        // From choice.
        Doc::YearForm form{2011, 3, 12, 0, false, false, true};
        Dialog::YearDialog dialog(form, Doc::YearCopyList(Database::Edition::Advanced));
        const int result = test::Drive(dialog, [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Year"));
            QCOMPARE(Labels(d), (QStringList{QStringLiteral("Copy From"), QStringLiteral("Year"),
                                             QStringLiteral("Start Month"),
                                             QStringLiteral("Number of Months")}));
            QCOMPARE(Entries(List(d, 1285)),
                     (QStringList{QStringLiteral("Blank"),
                                  QStringLiteral("Prior Year - Expected to Expected"),
                                  QStringLiteral("Prior Year - Actual to Expected")}));
            QCOMPARE(Line(d, 1017)->text(), QStringLiteral("2011"));
            QCOMPARE(List(d, 1021)->currentText(), QStringLiteral("Apr"));
            QCOMPARE(Entries(List(d, 1021)).size(), 12);
            QVERIFY(!Line(d, 1017)->isEnabled());
            QVERIFY(!List(d, 1021)->isEnabled());
            QCOMPARE(test::Focus(), List(d, 1285));
            test::Press(Qt::Key_Down);
            test::Press(Qt::Key_Down);  // Actual to Expected
            test::Press(Qt::Key_Tab);   // the disabled boxes are passed over
            QCOMPARE(test::Focus(), Line(d, 1019));
            test::Shoot(d, ShotPath("add-year"));
            // 0 and 13 are the nearest values outside the range on either side, and both must give
            // the same message.
            test::Type(QStringLiteral("0"));
            QCOMPARE(RefusedWith(), Caption("Enter an integer between 1 and 12."));
            test::Type(QStringLiteral("13"));
            QCOMPARE(RefusedWith(), Caption("Enter an integer between 1 and 12."));
            QCOMPARE(test::Focus(), Line(d, 1019));
            test::Type(QStringLiteral("9"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // Comparing the whole form shows that only two fields moved: the months from 12 to 9, and
        // the copy choice from 0 to 2 after two steps down.
        QCOMPARE(dialog.Form(), (Doc::YearForm{2011, 3, 9, 2, false, false, true}));

        // Basic and Standard: "Blank" and "Prior Year" only.
        Dialog::YearDialog simple(form, Doc::YearCopyList(Database::Edition::Standard));
        QCOMPARE(Entries(List(&simple, 1285)),
                 (QStringList{QStringLiteral("Blank"), QStringLiteral("Prior Year")}));
    }

    // Edit Year of the first year: every box; a year of 1949 is refused.
    void editFirstYear() {
        Doc::YearForm form{2010, 3, 12, 0, true, true, true};
        // An empty copy list leaves out the Copy From box altogether, so the focus opens on the
        // year instead.
        Dialog::YearDialog dialog(form, {});
        const int result = test::Drive(dialog, [](QDialog* d) {
            QCOMPARE(d->objectName(), QStringLiteral("EditYear"));
            QVERIFY(List(d, 1285) == nullptr);
            QCOMPARE(test::Focus(), Line(d, 1017));
            test::Type(QStringLiteral("1949"));
            test::Shoot(d, ShotPath("edit-year"));
            QCOMPARE(RefusedWith(), Caption("Enter an integer between 1950 and 3000."));
            QCOMPARE(test::Focus(), Line(d, 1017));
            test::Type(QStringLiteral("2011"));
            test::Press(Qt::Key_Tab);
            QCOMPARE(test::Focus(), List(d, 1021));
            // Three steps down take the start month from 3 (April) to 6 (July). In the form
            // compared below, the first 6 is that month and the second is the number of months
            // typed.
            test::Press(Qt::Key_Down);
            test::Press(Qt::Key_Down);
            test::Press(Qt::Key_Down);  // Jul
            test::Press(Qt::Key_Tab);
            test::Type(QStringLiteral("6"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.Form(), (Doc::YearForm{2011, 6, 6, 0, true, true, true}));

        // The last year: only the number of months, which has the focus.
        Dialog::YearDialog last(Doc::YearForm{2012, 3, 12, 0, false, false, true}, {});
        const int lastResult = test::Drive(last, [](QDialog* d) {
            QCOMPARE(test::Focus(), Line(d, 1019));
            test::Type(QStringLiteral("9"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(lastResult, int(QDialog::Accepted));
        QCOMPARE(last.Form().months, 9);
        QCOMPARE(last.Form().number, 2012);
    }

    // Offset: 12 by default, 13 refused, -12 accepted; the ticks.
    void offset() {
        Dialog::OffsetDialog dialog;
        const int result = test::Drive(dialog, [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Offset Zeridodo"));
            QCOMPARE(Labels(d), QStringList{QStringLiteral("Months to offset cashflow")});
            QCOMPARE(Line(d, 1291)->text(), QStringLiteral("12"));
            QCOMPARE(Tick(d, 1289)->text(), QStringLiteral("Offset all Scenarios"));
            QCOMPARE(Tick(d, 1290)->text(), QStringLiteral("Offset all Companies"));
            QVERIFY(Tick(d, 1289)->isChecked() && Tick(d, 1290)->isChecked());
            test::Shoot(d, ShotPath("offset"));
            test::Type(QStringLiteral("13"));
            QCOMPARE(RefusedWith(), Caption("Enter an integer between -12 and 12."));
            // The lower limit: an offset may be negative, and the sign must survive into Months().
            test::Type(QStringLiteral("-12"));
            test::Press(Qt::Key_Tab);
            test::Press(Qt::Key_Tab);
            test::Press(Qt::Key_Space);  // "Offset all Companies" unticked
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dialog.Months(), -12);
        QVERIFY(dialog.AllScenarios());
        QVERIFY(!dialog.AllCompanies());
    }

    // The message box itself, for a person to look at.
    void messagePicture() {
        Dialog::OffsetDialog dialog;
        // RefusedWith() is not used here because the picture has to be taken while the box is
        // still open.
        test::Drive(dialog, [](QDialog*) {
            test::Type(QStringLiteral("x"));
            test::OnModal<QMessageBox>([](QMessageBox* box) {
                QCOMPARE(box->text(), QStringLiteral("Enter an integer."));
                test::Shoot(box, ShotPath("message"));
                test::Press(Qt::Key_Return);
            });
            test::Press(Qt::Key_Return);
            // The refusal leaves the offset dialog open, so Escape cancels it.
            test::Press(Qt::Key_Escape);
        });
    }
};

// Supplies main(), which creates the QApplication before any slot runs. The moc output is included
// after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(EntityDialogsTest)
#include "EntityDialogsTest.moc"
