// The command table against the places of the commands: every command a menu, a toolbar, a
// context menu or the window's keys place has its definition, and every definition is placed
// somewhere or is one of the few that are deliberately not; the table tells such wiring faults.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>
#include <memory>
#include <set>

#include "GuiFixture.h"
#include "ScriptedPrompts.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "shell/MenuLayout.h"

namespace Cmd = Shell::Cmd;
using Database::Edition;

namespace {

// The commands defined on purpose without a menu entry, a button or a context menu entry: F1,
// the help key of the whole window.
const QList<int> kUnplaced{Cmd::Help};

// The toolbars of any edition and the areas of the sheet window that may have a context menu.
constexpr int kBars[] = {Cmd::FileToolbar, Cmd::FontToolbar, Cmd::ZeridodoToolbar,
                         Cmd::ItemToolbar, Cmd::PageToolbar, Cmd::GraphToolbar,
                         Cmd::NoteToolbar};

// Where the edition places commands, each list by what places it.
struct Places {
    std::set<int> menus, toolbars, contextMenus, keys;
    std::set<int> All() const {
        std::set<int> all = menus;
        all.insert(toolbars.begin(), toolbars.end());
        all.insert(contextMenus.begin(), contextMenus.end());
        all.insert(keys.begin(), keys.end());
        return all;
    }
};

Places PlacesOf(Edition edition) {
    Places places;
    const auto add = [](std::set<int>& to, const QList<int>& ids) {
        for (const int id : ids) {
            if (id != 0) to.insert(id);
        }
    };
    for (const Shell::MenuPlan& menu : Shell::MenuBarCommands(edition))
        add(places.menus, menu.ids);
    for (const int bar : kBars)
        add(places.toolbars, Shell::ToolbarCommands(edition, bar));
    for (int area = View::kNoMenu; area <= View::kSheetArea; ++area)
        add(places.contextMenus,
            Shell::ContextCommands(edition, static_cast<View::MenuArea>(area)));
    add(places.keys, Shell::WindowKeyCommands());
    return places;
}

}  // namespace

class CommandTableTest final : public QObject {
    Q_OBJECT
    std::unique_ptr<test::PrivateFolders> folders_;
    std::unique_ptr<QSettings> settings_;
    test::ScriptedPrompts prompts_;
    test::FixedClock clock_;

  private slots:
    void init() {
        folders_ = std::make_unique<test::PrivateFolders>();
        settings_ = std::make_unique<QSettings>(QStringLiteral("Quorvel Limited"),
                                                QStringLiteral("Quorvel Advanced"));
        prompts_ = test::ScriptedPrompts();
    }
    void cleanup() {
        settings_.reset();
        folders_.reset();
    }

    void placesAndDefinitionsAgree_data() {
        QTest::addColumn<int>("edition");
        QTest::newRow("Basic") << static_cast<int>(Edition::Basic);
        QTest::newRow("Standard") << static_cast<int>(Edition::Standard);
        QTest::newRow("Advanced") << static_cast<int>(Edition::Advanced);
    }
    void placesAndDefinitionsAgree() {
        QFETCH(int, edition);
        const auto which = static_cast<Edition>(edition);
        Shell::MainWindow frame(which, prompts_, *settings_, folders_->recovery().toStdString(),
                                &clock_);
        const Shell::CommandTable& table = frame.Commands();
        const Places places = PlacesOf(which);
        const std::set<int> placed = places.All();
        QVERIFY(placed.size() > 30);

        // Every id placed has a definition, and its action shows the definition's text.
        for (const int id : placed) {
            const QString name = QString::number(id);
            QVERIFY2(table.Find(id) != nullptr, qPrintable(name));
            QAction* action = frame.Command(id);
            QVERIFY2(action != nullptr, qPrintable(name));
            if (id < Cmd::RecentFile1 || id >= Cmd::RecentFile1 + Shell::RecentFiles::kSize)
                QCOMPARE(action->text(), table.Text(id));
        }
        // Every definition is placed, but for those deliberately not; those still have their
        // keys.
        QList<int> unplaced;
        for (const int id : table.Defined()) {
            if (placed.count(id) == 0 ||
                (places.keys.count(id) != 0 && places.menus.count(id) == 0 &&
                 places.toolbars.count(id) == 0 && places.contextMenus.count(id) == 0))
                unplaced.append(id);
        }
        QCOMPARE(unplaced, kUnplaced);
        for (const int id : kUnplaced)
            QVERIFY(!table.Find(id)->keys.isEmpty());
        // No id defined twice, none placed without a definition.
        QCOMPARE(table.Redefined(), QList<int>{});
        QCOMPARE(table.Unrouted(), QList<int>{});

        // The menu bar is the plan: its menus' titles and entries, in order.
        const QList<Shell::MenuPlan> plan = Shell::MenuBarCommands(which);
        const QList<QAction*> menus = frame.menuBar()->actions();
        QCOMPARE(menus.size(), plan.size());
        for (int m = 0; m < plan.size(); ++m) {
            QCOMPARE(menus[m]->text(), plan[m].title);
            QList<int> entries;
            for (const QAction* entry : menus[m]->menu()->actions())
                entries.append(entry->isSeparator() ? 0 : entry->data().toInt());
            QCOMPARE(entries, plan[m].ids);
        }
    }

    // The table tells a command placed without a definition and an id defined twice; an action
    // takes its text, tips, keys and check mark from the definition.
    void theTableTellsWiringFaults() {
        QWidget owner;
        Shell::CommandTable table(prompts_, &owner);
        int runs = 0;
        table.Define({.id = 1,
                      .text = QStringLiteral("&Add Thing..."),
                      .keys = {Qt::ALT | Qt::Key_A, Qt::CTRL | Qt::Key_T},
                      .body = [&runs] { ++runs; },
                      .checked = [] { return true; }});
        table.Define({.id = 1, .text = QStringLiteral("Again"), .body = [] {}});
        QCOMPARE(table.Redefined(), QList<int>{1});
        QCOMPARE(table.Text(1), QStringLiteral("&Add Thing..."));
        QCOMPARE(table.Defined(), QList<int>{1});

        QAction* action = table.Place(1);
        QCOMPARE(table.Place(1), action);
        QCOMPARE(action->text(), QStringLiteral("&Add Thing..."));
        QCOMPARE(action->toolTip(), QStringLiteral("Add Thing"));
        QCOMPARE(action->shortcuts(),
                 (QList<QKeySequence>{Qt::ALT | Qt::Key_A, Qt::CTRL | Qt::Key_T}));
        QVERIFY(action->isCheckable());
        QVERIFY(table.Find(2) == nullptr);
        QAction* stray = table.Place(2);
        QVERIFY(stray->text().isEmpty());
        QCOMPARE(table.Unrouted(), QList<int>{2});
        table.Update();
        QVERIFY(action->isEnabled() && action->isChecked());
        QVERIFY(!stray->isEnabled());
        action->trigger();
        QCOMPARE(runs, 1);
        // A command without a section of the guide leads to the contents.
        QCOMPARE(table.HelpUrl(1).toString(), QStringLiteral("qrc:/help/index.html"));
    }
};

QTEST_MAIN(CommandTableTest)
#include "CommandTableTest.moc"
