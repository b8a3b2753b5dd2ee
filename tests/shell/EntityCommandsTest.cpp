// The add and edit commands of views, scenarios, companies and years and the offset, from the
// main window: their enable rules and keys, their dialogs driven from the keyboard, the questions
// before a year is rebuilt or the data moved, and what the window shows after a change.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <memory>

#include "../dialogs/Finders.h"
#include "GuiFixture.h"
#include "ModalDriver.h"
#include "WindowFixture.h"
#include "model/Items.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

using Answer = Shell::Prompts::Answer;
namespace Cmd = Shell::Cmd;
using Box = Shell::SelectionBox;
using Database::EntityAddress;
using Database::Level;

namespace {

using test::Entries;
using test::Line;
using test::List;
using test::Tick;

constexpr int kNo = EntityAddress::NoIndex;

}  // namespace

class EntityCommandsTest : public QObject {
    Q_OBJECT

  private:
    test::WindowFixture fixture_;
    bool stuck_ = false;  // a dialog that was waited for never opened

    // A main window of the edition with a saved forecast open.
    std::unique_ptr<Shell::MainWindow> Open(int mode, int companies = 1, int years = 1,
                                            int scenarios = 1) {
        const QString path = fixture_.Folders().data() + QStringLiteral("Forecast.cfa");
        if (!test::SaveForecast(path, companies, years, scenarios)) return nullptr;
        auto frame = fixture_.Opened(mode, path);
        if (!frame) return nullptr;
        return frame;
    }

    // Runs the command with step armed on the dialog it opens.
    void RunWithDialog(Shell::MainWindow& frame, int id, std::function<void(QDialog*)> step) {
        test::OnModal<QDialog>(std::move(step), &stuck_);
        frame.Command(id)->trigger();
    }

    // Presses OK on the dialog and answers the box that refuses a value; its text.
    static QString Refused() {
        QString told;
        test::OnModal<QMessageBox>([&told](QMessageBox* box) {
            told = box->text();
            test::Press(Qt::Key_Return);
        });
        test::Press(Qt::Key_Return);
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog != nullptr && !QTest::qWaitForWindowActive(dialog))
            return QStringLiteral("the dialog did not come back");
        return told;
    }

  private slots:
    void init() {
        fixture_.Init();
        stuck_ = false;
    }
    void cleanup() {
        QVERIFY(!stuck_);
        fixture_.Cleanup();
    }

    // The add commands are always enabled and work from their keys; the second company shows the
    // consolidated company, the new company is selected in the company box.
    void addCompanyFromItsKey() {
        auto frame = Open(2);
        QVERIFY(frame);
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        for (const int id :
             {Cmd::AddCompany, Cmd::AddScenario, Cmd::AddYear, Cmd::AddView, Cmd::OffsetZeridodo})
            QVERIFY2(frame->Command(id)->isEnabled(), qPrintable(QString::number(id)));
        QCOMPARE(frame->Command(Cmd::AddCompany)->shortcut(), QKeySequence(Qt::ALT | Qt::Key_C));
        test::OnModal<QDialog>(
            [](QDialog* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Add Company"));
                QCOMPARE(Entries(List(d, 1285)),
                         (QStringList{QStringLiteral("Blank"), QStringLiteral("Company 1")}));
                QVERIFY(Line(d, 1018) != nullptr);  // the Advanced weighting
                test::Press(Qt::Key_Tab);
                test::Type(QStringLiteral("  Branch  "));
                test::Press(Qt::Key_Tab);
                test::Type(QStringLiteral("0.5"));
                test::Press(Qt::Key_Return);
            },
            &stuck_);
        QTest::keyClick(frame.get(), Qt::Key_C, Qt::AltModifier);
        QVERIFY(!stuck_);
        const auto& root = frame->Document().Root();
        QCOMPARE(root.GetCompanyCount(), 2);
        QCOMPARE(root.GetCompany(0, 0, 1).GetName(), std::string("Branch"));
        QCOMPARE(root.GetCompany(0, 0, 1).weight, 0.5);
        QVERIFY(!root.GetCompany(0, 0, -1).IsHidden());
        QCOMPARE(frame->SheetView().GetCurrentCompany(), 1);
        QCOMPARE(frame->Box(Box::Company)->count(), 3);
        QCOMPARE(frame->Box(Box::Company)->currentText(), QStringLiteral("Branch"));
        QVERIFY(frame->Document().IsModified());
        QVERIFY(frame->Command(Cmd::RemoveCompany)->isEnabled());

        // Cancel changes nothing and keeps the selection.
        frame->SheetView().SelectCompany(0);
        RunWithDialog(*frame, Cmd::AddCompany, [](QDialog*) { test::Press(Qt::Key_Escape); });
        QCOMPARE(root.GetCompanyCount(), 2);
        QCOMPARE(frame->SheetView().GetCurrentCompany(), 0);
    }

    // Edit Company needs a user company of a user scenario; the Advanced ticks choose where the
    // weighting goes: unticking "Apply Weight to all Scenarios" sets it in the current scenario
    // of every view only.
    void editCompanyWeightInTheCurrentScenario() {
        auto frame = Open(2, 2, 1, 2);
        QVERIFY(frame);
        auto& view = frame->SheetView();
        view.SelectScenario(-1);
        QVERIFY(!frame->Command(Cmd::EditCompany)->isEnabled());
        view.SelectScenario(1);
        view.SelectCompany(-1);
        QVERIFY(!frame->Command(Cmd::EditCompany)->isEnabled());
        view.SelectCompany(1);
        QVERIFY(frame->Command(Cmd::EditCompany)->isEnabled());
        RunWithDialog(*frame, Cmd::EditCompany, [](QDialog* d) {
            QCOMPARE(Line(d, 1017)->text(), QStringLiteral("Company 2"));
            QCOMPARE(Line(d, 1018)->text(), QStringLiteral("1"));
            test::Type(QStringLiteral("Export arm"));
            test::Press(Qt::Key_Tab);
            test::Type(QStringLiteral("0.8"));
            test::Press(Qt::Key_Tab);
            QCOMPARE(test::Focus(), Tick(d, 1289));
            test::Press(Qt::Key_Space);
            test::Press(Qt::Key_Return);
        });
        const auto& root = frame->Document().Root();
        for (int s = 0; s < 2; ++s) {
            QCOMPARE(root.GetCompany(0, s, 1).GetName(), std::string("Export arm"));
            QCOMPARE(root.GetCompany(0, s, 1).weight, s == 1 ? 0.8 : 1.0);
        }
        QCOMPARE(frame->Box(Box::Company)->currentText(), QStringLiteral("Export arm"));
        QVERIFY(frame->Document().IsModified());
    }

    // Add Scenario refuses a weighting of 101 and keeps the dialog open; the new scenario is
    // selected and the combined scenario shown. A double click on a scenario tab edits it.
    void addAndEditScenario() {
        auto frame = Open(2);
        QVERIFY(frame);
        QString refusal;
        RunWithDialog(*frame, Cmd::AddScenario, [&refusal](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Add Scenario"));
            test::Press(Qt::Key_Down);  // copy Scenario 1
            test::Press(Qt::Key_Tab);
            test::Type(QStringLiteral("Worst case"));
            test::Press(Qt::Key_Tab);
            test::Type(QStringLiteral("101"));
            refusal = Refused();
            QVERIFY(d->isVisible());
            test::Type(QStringLiteral("25"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(refusal, QStringLiteral("Enter an integer between 0 and 100."));
        const auto& root = frame->Document().Root();
        QCOMPARE(root.GetScenarioCount(), 2);
        QCOMPARE(root.GetScenario(0, 1).GetName(), std::string("Worst case"));
        QCOMPARE(root.GetScenario(0, 1).weight, 25);
        QVERIFY(!root.GetScenario(0, -1).IsHidden());
        QCOMPARE(frame->SheetView().GetCurrentScenario(), 1);
        QCOMPARE(frame->Box(Box::Scenario)->currentText(), QStringLiteral("Worst case"));

        // The double click on the tab: the Edit Scenario dialog of the current scenario.
        test::OnModal<QDialog>(
            [](QDialog* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Edit Scenario"));
                QCOMPARE(Line(d, 1017)->text(), QStringLiteral("Worst case"));
                QCOMPARE(Line(d, 1018)->text(), QStringLiteral("25"));
                test::Type(QStringLiteral("   "));
                test::Press(Qt::Key_Return);
            },
            &stuck_);
        EntityAddress tab = EntityAddress::Only(Level::Scenario, 1);
        tab.view = 0;
        emit frame->SheetView().EditorRequested(View::kEditScenario, tab);
        QVERIFY(!stuck_);
        QCOMPARE(root.GetScenario(0, 1).GetName(), std::string(" "));
        // Not on the combined scenario.
        frame->SheetView().SelectScenario(-1);
        QVERIFY(!frame->Command(Cmd::EditScenario)->isEnabled());
    }

    // Add View copies the chosen view and selects the new one; Edit View renames it in the box.
    void addAndEditView() {
        auto frame = Open(2);
        QVERIFY(frame);
        RunWithDialog(*frame, Cmd::AddView, [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Add View"));
            QCOMPARE(Entries(List(d, 1285)), QStringList{QStringLiteral("Default")});
            test::Press(Qt::Key_Tab);
            test::Type(QStringLiteral("Bank"));
            test::Press(Qt::Key_Return);
        });
        const auto& root = frame->Document().Root();
        QCOMPARE(root.GetViewCount(), 2);
        QCOMPARE(frame->SheetView().GetCurrentView(), 1);
        QCOMPARE(Entries(frame->Box(Box::View)),
                 (QStringList{QStringLiteral("Default"), QStringLiteral("Bank")}));
        QCOMPARE(frame->Box(Box::View)->currentIndex(), 1);
        QVERIFY(!root.GetView(0).IsHidden());
        RunWithDialog(*frame, Cmd::EditView, [](QDialog* d) {
            QCOMPARE(Line(d, 1017)->text(), QStringLiteral("Bank"));
            test::Type(QStringLiteral(" Lender "));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(frame->Box(Box::View)->currentText(), QStringLiteral("Lender"));
        QCOMPARE(root.GetView(1).GetName(), std::string("Lender"));
    }

    // Add Year: the prefilled dialog, the new last year selected in the year box.
    void addYear() {
        auto frame = Open(2, 1, 2);
        QVERIFY(frame);
        const auto& root = frame->Document().Root();
        const auto& last = root.GetCompany(0, 0, 0).GetYear(1);
        const int number = last.year;
        RunWithDialog(*frame, Cmd::AddYear, [number](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Year"));
            QCOMPARE(Line(d, 1017)->text(), QString::number(number + 1));
            QVERIFY(!Line(d, 1017)->isEnabled());
            test::Press(Qt::Key_Down);  // Prior Year - Expected to Expected
            test::Press(Qt::Key_Tab);
            QCOMPARE(test::Focus(), Line(d, 1019));
            test::Type(QStringLiteral("6"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(root.GetYearCount(), 3);
        QCOMPARE(root.GetCompany(0, 0, 0).GetYear(2).year, number + 1);
        QCOMPARE(root.GetCompany(0, 0, 0).GetYear(2).months, 6);
        QCOMPARE(frame->SheetView().GetCurrentYear(), 2);
        QCOMPARE(frame->Box(Box::YearOrGraph)->count(), 3);
        QCOMPARE(frame->Box(Box::YearOrGraph)->currentIndex(), 2);
        QVERIFY(frame->Document().IsModified());
    }

    // Edit Year: only the first and the last year, never on the consolidated company; the
    // question comes after OK, and No changes nothing.
    void editYearAsksFirst() {
        auto frame = Open(2, 1, 3);
        QVERIFY(frame);
        auto& view = frame->SheetView();
        view.SelectYear(1);
        QVERIFY(!frame->Command(Cmd::EditYear)->isEnabled());
        view.SelectYear(2);
        QVERIFY(frame->Command(Cmd::EditYear)->isEnabled());
        view.SelectCompany(-1);
        QVERIFY(!frame->Command(Cmd::EditYear)->isEnabled());
        view.SelectCompany(0);
        view.SelectYear(2);

        const auto& root = frame->Document().Root();
        fixture_.prompts.answers = {Answer::No};
        RunWithDialog(*frame, Cmd::EditYear, [](QDialog* d) {
            QVERIFY(!Line(d, 1017)->isEnabled());
            QCOMPARE(test::Focus(), Line(d, 1019));
            test::Type(QStringLiteral("9"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(fixture_.prompts.asked,
                 QStringList{QStringLiteral(
                     "Warning: Data will be lost in removed Months. Do you wish to continue?")});
        QCOMPARE(root.GetCompany(0, 0, 0).GetYear(2).months, 12);
        QVERIFY(!frame->Document().IsModified());

        fixture_.prompts.answers = {Answer::Yes};
        RunWithDialog(*frame, Cmd::EditYear, [](QDialog*) {
            test::Type(QStringLiteral("9"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(root.GetCompany(0, 0, 0).GetYear(2).months, 9);
        QVERIFY(frame->Document().IsModified());
        QCOMPARE(view.GetCurrentYear(), 2);

        // The first year, by a double click on its tab: a new start month rebuilds the run.
        view.SelectYear(0);
        const int first = root.GetCompany(0, 0, 0).GetYear(0).year;
        fixture_.prompts.answers = {Answer::Yes};
        test::OnModal<QDialog>(
            [](QDialog* d) {
                QVERIFY(Line(d, 1017)->isEnabled() && List(d, 1021)->isEnabled());
                test::Press(Qt::Key_Tab);  // to the start month
                test::Press(Qt::Key_Down);
                test::Press(Qt::Key_Return);
            },
            &stuck_);
        emit view.EditorRequested(View::kEditYear, EntityAddress(0, 0, 0, 0, kNo, kNo));
        QVERIFY(!stuck_);
        const auto& year = root.GetCompany(0, 0, 0).GetYear(0);
        QCOMPARE(year.year, first);
        QCOMPARE(year.startMonth, 4);  // May
        QCOMPARE(view.GetCurrentYear(), 0);
        QCOMPARE(frame->Box(Box::YearOrGraph)->count(), root.GetYearCount());
    }

    // Offset: the question, the years grown and the year box refilled with year 0 shown; an
    // offset of 0 changes nothing but is no failure.
    void offsetMovesTheData() {
        auto frame = Open(2);
        QVERIFY(frame);
        auto& root = frame->Document().Root();
        QCOMPARE(root.AddItem("Sales", Item::Income), 0);
        auto& first = root.GetCompany(0, 0, 0).GetYear(0);
        const int april = first.startMonth;
        first.GetItemAs<Item::CItem>(Item::Income, 0).expected[static_cast<size_t>(april)] = 5000;

        fixture_.prompts.answers = {Answer::No};
        RunWithDialog(*frame, Cmd::OffsetZeridodo, [](QDialog* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Offset Zeridodo"));
            QCOMPARE(Line(d, 1291)->text(), QStringLiteral("12"));
            test::Type(QStringLiteral("3"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(
            fixture_.prompts.asked.last(),
            QStringLiteral("Warning: Your Data is about to be moved. Do you wish to continue?"));
        QCOMPARE(root.GetYearCount(), 1);

        fixture_.prompts.answers = {Answer::Yes};
        RunWithDialog(*frame, Cmd::OffsetZeridodo, [](QDialog*) {
            test::Type(QStringLiteral("3"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(root.GetYearCount(), 2);
        const auto& moved =
            root.GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0);
        QCOMPARE(moved.expected[static_cast<size_t>((april + 3) % 12)], 5000);
        QCOMPARE(moved.expected[static_cast<size_t>(april)], 0);
        QCOMPARE(frame->Box(Box::YearOrGraph)->count(), 2);
        QCOMPARE(frame->SheetView().GetCurrentYear(), 0);
        QVERIFY(frame->Document().IsModified());

        std::string error;
        QVERIFY(frame->Document().Save(
            (fixture_.Folders().data() + QStringLiteral("Moved.cfa")).toStdString(), error));
        QVERIFY(!frame->Document().IsModified());
        fixture_.prompts.answers = {Answer::Yes};
        frame->SheetView().SelectYear(1);
        RunWithDialog(*frame, Cmd::OffsetZeridodo, [](QDialog*) {
            test::Type(QStringLiteral("0"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(root.GetYearCount(), 2);
        QVERIFY(!frame->Document().IsModified());
        QCOMPARE(frame->SheetView().GetCurrentYear(), 0);
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // The Standard edition: no weighting box, Edit Company sets the weighting 1.0 everywhere;
    // the year "Copy From" list has "Blank" and "Prior Year"; no views and no offset.
    void standardEdition() {
        auto frame = Open(1, 1, 1, 2);
        QVERIFY(frame);
        auto& root = frame->Document().Root();
        root.GetCompany(0, 1, 0).weight = 0.3;
        QVERIFY(frame->Command(Cmd::AddView) == nullptr);
        QVERIFY(frame->Command(Cmd::OffsetZeridodo) == nullptr);
        frame->SheetView().SelectScenario(1);
        frame->SheetView().SelectCompany(0);
        RunWithDialog(*frame, Cmd::EditCompany, [](QDialog* d) {
            QVERIFY(Line(d, 1018) == nullptr && Tick(d, 1289) == nullptr);
            test::Type(QStringLiteral("Shop"));
            test::Press(Qt::Key_Return);
        });
        QCOMPARE(root.GetCompany(0, 1, 0).weight, 1.0);
        QCOMPARE(root.GetCompany(0, 0, 0).GetName(), std::string("Shop"));
        RunWithDialog(*frame, Cmd::AddYear, [](QDialog* d) {
            QCOMPARE(Entries(List(d, 1285)),
                     (QStringList{QStringLiteral("Blank"), QStringLiteral("Prior Year")}));
            test::Press(Qt::Key_Escape);
        });
        QCOMPARE(root.GetYearCount(), 1);
        RunWithDialog(*frame, Cmd::AddCompany, [](QDialog* d) {
            QVERIFY(Line(d, 1018) == nullptr);
            test::Press(Qt::Key_Tab);
            test::Press(Qt::Key_Return);  // an empty name
        });
        QCOMPARE(root.GetCompany(0, 0, 1).GetName(), std::string(" "));
        QCOMPARE(root.GetCompany(0, 0, 1).weight, 1.0);
    }
};

QTEST_MAIN(EntityCommandsTest)
#include "EntityCommandsTest.moc"
