/*
 * Drives real main windows through the overdraft breach feature and checks what a user would see,
 * with pictures saved on request. Each test builds a window, makes a new document, writes figures
 * straight into the model's bank item, then recalculates, refreshes and repaints before it reads
 * the window's texts or state. Expected texts are derived from those figures, held in hundredths.
 * Whether marks show is a flag outside any window, backed by a stored preference, so init() and
 * cleanup() reset the flag around every test.
 */
#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <memory>

#include "GuiFixture.h"
#include "WindowFixture.h"
#include "model/PERT.h"
#include "shell/BreachStatus.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

namespace Cmd = Shell::Cmd;

// Overdraft breaches through the main window of every edition: the marks' tooltips on the sheet,
// the View menu's toggle and its preference, and the status bar's line.
class BreachWindowTest : public QObject {
    Q_OBJECT

  private:
    test::WindowFixture fixture_;

    // The caller owns the window, so it is destroyed when the test function returns, before
    // cleanup() runs. The fixed size matters because Tips() scans just the visible viewport.
    std::unique_ptr<Shell::MainWindow> MakeFrame(int mode) {
        auto frame = fixture_.Window(mode);
        frame->resize(1400, 900);
        return frame;
    }
    // Finds the label by its object name. A missing label yields a text that no expectation
    // matches, so the comparison fails readably instead of dereferencing null.
    static QString StatusLine(Shell::MainWindow& frame) {
        auto* label = frame.statusBar()->findChild<QLabel*>(QStringLiteral("BreachStatus"));
        return label != nullptr ? label->text() : QStringLiteral("<no label>");
    }
    // The tooltips the sheet's viewport shows, scanning it on a fine grid.
    static QStringList Tips(View::SheetView& view) {
        QStringList tips;
        const QSize size = view.viewport()->size();
        // Asks the view directly, with no mouse events. A step of 3 pixels hits any area at least
        // 3 pixels wide and high; a smaller one could slip between the points.
        for (int y = 0; y < size.height(); y += 3) {
            for (int x = 0; x < size.width(); x += 3) {
                const QString tip = view.ToolTipAt(QPoint(x, y));
                // Repeats are dropped, so the result holds distinct texts in scan order, not one
                // entry per mark.
                if (!tip.isEmpty() && !tips.contains(tip)) tips << tip;
            }
        }
        return tips;
    }
    // Overdraws the bank of the first company's first year by 2,345.00 beyond a limit of
    // 1,000.00 in its first month and on, and shows it.
    static void Overdraw(Shell::MainWindow& frame) {
        auto& root = frame.Document().Root();
        for (int s : {0}) {
            auto& year = root.GetCompany(0, s, 0).GetYear(0);
            auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
            bank.expectedOverdraftLimit.fill(100'000);
            // The array is indexed by what CalendarMonth() returns, so the fiscal position has to
            // be translated first. The single entry carries forward: the balance is -3,345.00 from
            // the first month to the last, 2,345.00 past the limit each time.
            bank.expectedAdjustments[static_cast<size_t>(year.CalendarMonth(0))] = -334'500;
        }
        // The order counts: figures first, then the window's view of them, then repaint(), which
        // paints at once where update() would wait for the event loop.
        frame.Document().Calculate();
        frame.Refresh(Shell::Change::Forecast);
        frame.SheetView().viewport()->repaint();
    }

  private slots:
    void init() {
        fixture_.Init();
        // Without a stored value the window starts from the default, which the toggle checks below
        // rely on.
        fixture_.Settings().remove(QStringLiteral("client/HighlightOverdraftBreaches"));
        Shell::ShowBreachMarks(true);
    }
    void cleanup() {
        Shell::ShowBreachMarks(true);
        fixture_.Cleanup();
    }

    void marksTooltipsToggleAndStatusLine_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Basic") << 0;
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void marksTooltipsToggleAndStatusLine() {
        QFETCH(int, mode);
        auto frame = MakeFrame(mode);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QVERIFY(frame->NewDocument());
        frame->SheetView().viewport()->repaint();
        QCOMPARE(StatusLine(*frame), QStringLiteral("Never below the overdraft limit"));
        QVERIFY(Tips(frame->SheetView()).isEmpty());

        Overdraw(*frame);
        const auto& company = frame->Document().Root().GetCompany(0, 0, 0);
        const auto first = company.DateOf(0, 0);
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        // The month is a zero-based index into the table, and the year is cut to two padded
        // digits: 2026 gives "26", 2005 gives "05".
        const QString when = QStringLiteral("%1 %2")
                                 .arg(QString::fromLatin1(months[first.month]))
                                 .arg(first.year % 100, 2, 10, QLatin1Char('0'));
        // One arg() call fills both %1 places, as the lowest balance and the first breach fall in
        // the same month.
        QCOMPARE(StatusLine(*frame), QStringLiteral("Lowest balance (3,345.00) in %1; beyond the "
                                                    "limit in 12 months, first in %1")
                                         .arg(when));
        // Twelve months are in breach, but all by the same amount, so one distinct text remains.
        QCOMPARE(Tips(frame->SheetView()),
                 QStringList{QStringLiteral("Beyond the overdraft limit by 2,345.00")});
        // Pictures are written only when the variable names a folder, which must already exist
        // because save() does not create it.
        if (!qEnvironmentVariableIsEmpty("QUORVEL_SCREENSHOTS")) {
            QCoreApplication::processEvents();
            frame->grab().save(qEnvironmentVariable("QUORVEL_SCREENSHOTS") +
                               QStringLiteral("/breaches-%1.png").arg(mode));
        }

        // View > Highlight Overdraft Breaches: on by default, a preference.
        QAction* toggle = frame->Command(Cmd::OverdraftBreaches);
        QVERIFY(toggle != nullptr);
        QCOMPARE(toggle->text(), QStringLiteral("Highlight &Overdraft Breaches"));
        frame->UpdateCommands();
        QVERIFY(toggle->isCheckable());
        QVERIFY(toggle->isChecked());
        toggle->trigger();
        frame->UpdateCommands();
        QVERIFY(!toggle->isChecked());
        QVERIFY(!Shell::BreachMarksShown());
        QCOMPARE(
            fixture_.Settings().value(QStringLiteral("client/HighlightOverdraftBreaches")).toBool(),
            false);
        frame->SheetView().viewport()->repaint();
        QVERIFY(Tips(frame->SheetView()).isEmpty());
        // The status line does not depend on the marks.
        QVERIFY(StatusLine(*frame).startsWith(QStringLiteral("Lowest balance (3,345.00)")));

        // A new window takes the stored preference.
        frame.reset();
        // Turns the shared flag back on, so the false seen next can only come from the preference
        // read while the new window is made.
        Shell::ShowBreachMarks(true);
        auto again = MakeFrame(mode);
        QVERIFY(!Shell::BreachMarksShown());
        again->UpdateCommands();
        QVERIFY(!again->Command(Cmd::OverdraftBreaches)->isChecked());
        again->Command(Cmd::OverdraftBreaches)->trigger();
        QVERIFY(Shell::BreachMarksShown());
        QCOMPARE(
            fixture_.Settings().value(QStringLiteral("client/HighlightOverdraftBreaches")).toBool(),
            true);
    }

    // The graph pages with the bank's line and its limit, for a person to look at.
    void graphPagesShowTheLimit_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void graphPagesShowTheLimit() {
        QFETCH(int, mode);
        auto frame = MakeFrame(mode);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QVERIFY(frame->NewDocument());
        auto& root = frame->Document().Root();
        auto& year = root.GetCompany(0, 0, 0).GetYear(0);
        auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
        bank.expectedOverdraftLimit.fill(200'000);
        // Counting these adjustments alone, the balance falls by 500.00 a month to -3,000.00 in
        // the sixth, then climbs by 450.00 to -300.00. It meets the 2,000.00 limit exactly in the
        // fourth month and lies beyond it from the fifth (-2,500.00) to the eighth (-2,100.00), so
        // the line crosses the limit both ways.
        for (int k = 0; k < 12; ++k)
            bank.expectedAdjustments[static_cast<size_t>(year.CalendarMonth(k))] =
                k < 6 ? -50'000 : 45'000;
        // In mode 2 the bank's series is switched on in the year's own graph, which has to be
        // added first; otherwise it is a flag in the document's fields.
        if (mode == 2) {
            QCOMPARE(root.AddGraph("Bank", -1), 0);
            auto& settings = year.graphs.At(0);
            settings.seriesVisible[1][Item::BankBalance] = true;
        } else {
            frame->Document().EditFields().series[13].shown = true;
        }
        frame->Document().Calculate();
        frame->Refresh(Shell::Change::Forecast);
        frame->SheetView().SelectGraph(0);
        frame->SheetView().viewport()->repaint();
        QCOMPARE(frame->SheetView().GetCurrentGraph(), 0);
        if (!qEnvironmentVariableIsEmpty("QUORVEL_SCREENSHOTS")) {
            QCoreApplication::processEvents();
            QVERIFY(frame->grab().save(qEnvironmentVariable("QUORVEL_SCREENSHOTS") +
                                       QStringLiteral("/breaches-graph-%1.png").arg(mode)));
        }
    }

    // The line follows the current company: the consolidated company of two has its own.
    void statusLineFollowsTheCompany() {
        auto frame = MakeFrame(2);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        QVERIFY(frame->NewDocument());
        Overdraw(*frame);
        const QString first = StatusLine(*frame);
        QVERIFY(first.startsWith(QStringLiteral("Lowest balance (3,345.00)")));
        auto& root = frame->Document().Root();
        QCOMPARE(root.AddCompany("Second", 1.0, 0), 0);
        auto& second = root.GetCompany(0, 0, 1).GetYear(0).GetItemAs<Item::CBank>(Item::BankAC, 0);
        // Zero adjustments and a zero opening balance keep the second company's bank from going
        // below its limit.
        second.expectedAdjustments.fill(0);
        second.openingExpected = 0;
        frame->Document().Calculate();
        frame->Refresh(Shell::Change::Forecast);
        frame->SheetView().SelectCompany(1);
        frame->SheetView().viewport()->repaint();
        QCOMPARE(StatusLine(*frame), QStringLiteral("Never below the overdraft limit"));
        frame->SheetView().SelectCompany(0);
        frame->SheetView().viewport()->repaint();
        // The text was taken before the second company existed, so this also shows that adding one
        // leaves the first company's line unchanged.
        QCOMPARE(StatusLine(*frame), first);
    }
};

// Supplies main() with the application object that widgets need. The moc include follows because
// the Q_OBJECT class is defined in this source file.
QTEST_MAIN(BreachWindowTest)
#include "BreachWindowTest.moc"
