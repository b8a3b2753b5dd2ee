// The Graph menu through the main window, offscreen: Add Graph and Edit Graph with their names
// and "Copy From", Graph Options worked with the keyboard (changes applied at once, mixed values,
// the colour bar), the double click on the graph page. Pictures land in $QUORVEL_SHOTS (or the
// build folder).

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include "../dialogs/Finders.h"
#include "GuiFixture.h"
#include "KeyboardDriver.h"
#include "WindowFixture.h"
#include "dialogs/GraphDialogs.h"
#include "model/Items.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

namespace Cmd = Shell::Cmd;
using Database::EntityAddress;
using Database::Level;
using test::Focus;
using test::Key;
using test::KeyboardDriver;

namespace {

using test::Box;

constexpr int kNo = EntityAddress::NoIndex;

bool TabTo(QWidget* target) {
    for (int i = 0; i < 150 && Focus() != target; ++i)
        Key(Qt::Key_Tab);
    return Focus() == target;
}

// Saves a picture of the window for a person to look at.
void Shoot(QWidget* window, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    window->grab().save(path);
}

QString Shots() {
    return qEnvironmentVariable("QUORVEL_SHOTS", QStringLiteral(QUORVEL_SHOTS));
}

}  // namespace

class GraphCommandsTest : public QObject {
    Q_OBJECT

    test::WindowFixture fixture_;

    std::unique_ptr<Shell::MainWindow> Frame(int years = 2) {
        const QString path = fixture_.Folders().data() + QStringLiteral("Graphs.cfa");
        if (!test::SaveForecast(path, 2, years)) return nullptr;
        auto frame = fixture_.Opened(Database::Edition::Advanced, path);
        if (!frame) return nullptr;
        frame->resize(1200, 760);
        frame->show();
        frame->SheetView().SelectView(0);
        frame->SheetView().SelectScenario(0);
        frame->SheetView().SelectCompany(0);
        frame->SheetView().SelectYear(0);
        return frame;
    }
    static bool Enabled(Shell::MainWindow& frame, int id) {
        frame.UpdateCommands();
        return frame.Command(id)->isEnabled();
    }
    static Database::CGraphSettings& Graph(Shell::MainWindow& frame, int scenario, int company,
                                           int year, int graph = 0) {
        return frame.Document()
            .Root()
            .GetCompany(0, scenario, company)
            .GetYear(year)
            .graphs.At(graph);
    }

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    void theKeysAndEnableRules() {
        auto frame = Frame();
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->Command(Cmd::GraphSetup)->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+G")));
        QCOMPARE(frame->Command(Cmd::GraphSetup)->text(), QStringLiteral("&Graph Setup"));
        QVERIFY(Enabled(*frame, Cmd::AddGraph));
        QVERIFY(!Enabled(*frame, Cmd::GraphSetup));
        QVERIFY(!Enabled(*frame, Cmd::EditGraph));
        QCOMPARE(frame->Document().Root().AddGraph("Sales", -1), 0);
        frame->SheetView().SelectGraph(0);
        QVERIFY(Enabled(*frame, Cmd::GraphSetup));
        QVERIFY(Enabled(*frame, Cmd::EditGraph));
        // The combined scenario's graph can be set up, not renamed.
        frame->SheetView().SelectScenario(-1);
        frame->SheetView().SelectGraph(0);
        QVERIFY(Enabled(*frame, Cmd::GraphSetup));
        QVERIFY(!Enabled(*frame, Cmd::EditGraph));
    }

    // Add Graph: the name typed, "Copy From" chosen with the keyboard, Enter. The new graph is
    // copied, shown and listed in the year/graph box; Edit Graph renames it.
    void addAndEditAGraph() {
        auto frame = Frame();
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->Document().Root().AddGraph("Sales", -1), 0);
        Graph(*frame, 0, 0, 0).seriesVisible[1][Item::TotalIncome] = true;
        KeyboardDriver driver;
        driver.steps.push_back([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Add Graph"));
            QCOMPARE(Focus(), Box<QLineEdit>(&d, 1017));
            auto* copy = Box<QComboBox>(&d, 1285);
            QCOMPARE(copy->itemText(0), QStringLiteral("Blank"));
            QCOMPARE(copy->itemText(1), QStringLiteral("Sales"));
            QTest::keyClicks(Focus(), QStringLiteral("  Cash  "));
            QVERIFY(TabTo(copy));
            Key(Qt::Key_Down);
            QCOMPARE(copy->currentIndex(), 1);
            Shoot(&d, Shots() + QStringLiteral("/add-graph.png"));
            Key(Qt::Key_Return);
        });
        frame->Command(Cmd::AddGraph)->trigger();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("AddGraph")});
        QCOMPARE(frame->Document().Root().GetGraphCount(), 2);
        QCOMPARE(Graph(*frame, 0, 1, 1, 1).GetName(), std::string("Cash"));
        QVERIFY(Graph(*frame, 0, 0, 0, 1).seriesVisible[1][Item::TotalIncome]);
        QCOMPARE(frame->SheetView().GetCurrentGraph(), 1);
        QCOMPARE(frame->SheetView().GetCurrentYear(), kNo);
        QVERIFY(frame->Document().IsModified());
        QComboBox* box = frame->Box(Shell::SelectionBox::YearOrGraph);
        QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("Cash"));

        driver.steps.push_back([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Edit Graph"));
            QCOMPARE(Box<QLineEdit>(&d, 1017)->text(), QStringLiteral("Cash"));
            Shoot(&d, Shots() + QStringLiteral("/edit-graph.png"));
            QTest::keyClick(Focus(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(Focus(), QStringLiteral("Cash flow"));
            Key(Qt::Key_Return);
        });
        frame->Command(Cmd::EditGraph)->trigger();
        QCOMPARE(Graph(*frame, -1, -1, 0, 1).GetName(), std::string("Cash flow"));
        QCOMPARE(frame->SheetView().GetCurrentGraph(), 1);
        QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("Cash flow"));
        QCOMPARE(box->currentText(), QStringLiteral("Cash flow"));
    }

    // Graph Options from Ctrl+G's command: a series chosen from the list, its Visible box and a
    // month box ticked with Space, Unselect All and Select All pressed, a colour taken from the
    // bar with the arrows and Space. Each change reaches the forecast at once; OK closes.
    void graphOptionsByKeyboard() {
        auto frame = Frame();
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->Document().Root().AddGraph("Sales", -1), 0);
        frame->SheetView().SelectGraph(0);
        frame->Document().SetModifiedFlag(false);
        KeyboardDriver driver;
        driver.steps.push_back([&](QDialog& d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("Graph Options"));
            auto* series = Box<QListWidget>(&d, 1286);
            QCOMPARE(Focus(), series);
            QCOMPARE(series->count(), 18);
            QCOMPARE(Box<QComboBox>(&d, 1117)->currentText(), QStringLiteral("(All)"));
            QCOMPARE(Box<QComboBox>(&d, 1115)->itemText(0), QStringLiteral("(All)"));
            // The months in fiscal order of the first year.
            QCOMPARE(Box<QCheckBox>(&d, 1204)->text(), QStringLiteral("April"));
            QCOMPARE(Box<QCheckBox>(&d, 1215)->text(), QStringLiteral("March"));
            Key(Qt::Key_Down);
            Key(Qt::Key_Down);  // Gross Surplus
            auto* visible = Box<QCheckBox>(&d, 1274);
            QVERIFY(TabTo(visible));
            Key(Qt::Key_Space);
            QVERIFY(Graph(*frame, 0, 0, 0).seriesVisible[1][Item::GrossSurplus]);
            QVERIFY(Graph(*frame, 0, 0, 1).seriesVisible[1][Item::GrossSurplus]);
            QVERIFY(!Graph(*frame, 0, 1, 0).seriesVisible[1][Item::GrossSurplus]);
            QVERIFY(frame->Document().IsModified());
            // June of the Expected line off (the third month of the year).
            QVERIFY(TabTo(Box<QCheckBox>(&d, 1206)));
            Key(Qt::Key_Space);
            QVERIFY(!Graph(*frame, 0, 0, 0).monthFlags[1][Item::GrossSurplus][5]);
            QVERIFY(Graph(*frame, 0, 0, 0).monthFlags[1][Item::GrossSurplus][4]);
            QVERIFY(TabTo(d.findChild<QPushButton*>(QStringLiteral("button1237"))));
            Key(Qt::Key_Space);
            QVERIFY(!Graph(*frame, 0, 0, 1).monthFlags[1][Item::GrossSurplus][0]);
            QCOMPARE(Box<QCheckBox>(&d, 1204)->checkState(), Qt::Unchecked);
            QVERIFY(TabTo(d.findChild<QPushButton*>(QStringLiteral("button1236"))));
            Key(Qt::Key_Space);
            QVERIFY(Graph(*frame, 0, 0, 1).monthFlags[1][Item::GrossSurplus][0]);
            // A colour from the bar: the cursor moved right and down, then taken.
            auto* field = Box<Dialog::ColourField>(&d, 1275);
            QVERIFY(TabTo(field));
            for (int i = 0; i < 8; ++i)
                Key(Qt::Key_Right, Qt::ShiftModifier);
            Key(Qt::Key_Down, Qt::ShiftModifier);
            // The arrows preview the colour under the cursor in the kind's swatch.
            const QColor previewed = d.findChild<QFrame*>(QStringLiteral("swatch1275"))
                                         ->palette()
                                         .color(QPalette::Window);
            const auto at = field->ColourAt(field->Cursor());
            QCOMPARE(previewed, QColor(at & 0xFF, (at >> 8) & 0xFF, (at >> 16) & 0xFF));
            QVERIFY(Graph(*frame, 0, 0, 0).seriesColour[1][Item::GrossSurplus] !=
                    static_cast<std::int32_t>(at));
            Key(Qt::Key_Space);
            const auto expected = static_cast<std::int32_t>(field->ColourAt(field->Cursor()));
            QCOMPARE(Graph(*frame, 0, 0, 0).seriesColour[1][Item::GrossSurplus], expected);
            QVERIFY(expected != 0);
            // Only the first year: a change there leaves the boxes over both years mixed.
            auto* year = Box<QComboBox>(&d, 1117);
            QVERIFY(TabTo(year));
            Key(Qt::Key_Down);
            QCOMPARE(year->currentIndex(), 1);
            QVERIFY(TabTo(visible));
            Key(Qt::Key_Space);
            QVERIFY(!Graph(*frame, 0, 0, 0).seriesVisible[1][Item::GrossSurplus]);
            QVERIFY(Graph(*frame, 0, 0, 1).seriesVisible[1][Item::GrossSurplus]);
            QVERIFY(TabTo(year));
            Key(Qt::Key_Up);
            QCOMPARE(visible->checkState(), Qt::PartiallyChecked);
            Shoot(&d, Shots() + QStringLiteral("/graph-options.png"));
            // A click on the mixed box sets every target.
            QVERIFY(TabTo(visible));
            Key(Qt::Key_Space);
            QCOMPARE(visible->checkState(), Qt::Checked);
            QVERIFY(Graph(*frame, 0, 0, 0).seriesVisible[1][Item::GrossSurplus]);
            Key(Qt::Key_Return);
        });
        frame->Command(Cmd::GraphSetup)->trigger();
        QCOMPARE(driver.seen, QStringList{QStringLiteral("GraphOptions")});
    }

    // A double click on the graph page opens Graph Options; on a graph tab, Edit Graph.
    void doubleClicksOpenTheGraphDialogs() {
        auto frame = Frame();
        QVERIFY(frame != nullptr);
        QCOMPARE(frame->Document().Root().AddGraph("Sales", -1), 0);
        Graph(*frame, 0, 0, 0).seriesVisible[1][Item::TotalIncome] = true;
        frame->SheetView().SelectGraph(0);
        KeyboardDriver driver;
        QWidget* viewport = frame->SheetView().viewport();
        QTest::qWait(50);
        viewport->repaint();
        const QPoint middle(viewport->width() * 2 / 3, viewport->height() * 2 / 3);
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, middle);
        QCOMPARE(driver.seen, QStringList{QStringLiteral("GraphOptions")});
        Shoot(frame.get(), Shots() + QStringLiteral("/advanced-graph-page.png"));
        // The right button over the page asks for the graph page's menu.
        QSignalSpy menus(&frame->SheetView(), &View::SheetView::ContextMenuRequested);
        QContextMenuEvent menu(QContextMenuEvent::Mouse, middle, viewport->mapToGlobal(middle));
        QCoreApplication::sendEvent(viewport, &menu);
        QCOMPARE(menus.count(), 1);
        QCOMPARE(menus.at(0).at(0).value<View::MenuArea>(), View::kGraphPage);
    }
};

QTEST_MAIN(GraphCommandsTest)
#include "GraphCommandsTest.moc"
