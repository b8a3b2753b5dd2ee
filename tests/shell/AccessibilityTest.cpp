// What assistive technology learns of the main window on the sample forecast, in every edition:
// the sheet as a table (rows, columns, headings, the figures as drawn, zero described), the
// selection and focus after the keys, the events of a key move, the named cell editor, the tab
// strips as page tab lists, the graph page's legend and plot, and a name on every control.
#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "GuiFixture.h"
#include "ScriptedPrompts.h"
#include "dialogs/GraphDialogs.h"
#include "dialogs/ImporterDialog.h"
#include "dialogs/ItemEditorDialog.h"
#include "document/ImporterState.h"
#include "document/SheetEdits.h"
#include "model/PERT.h"
#include "sheet/Plan.h"
#include "shell/HelpCommands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

namespace {

struct Heard {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
};
std::vector<Heard>* g_heard = nullptr;

void Record(QAccessibleEvent* event) {
    if (g_heard == nullptr) return;
    QAccessibleInterface* iface = event->accessibleInterface();
    g_heard->push_back({event->type(), iface != nullptr ? iface->role() : QAccessible::NoRole,
                        iface != nullptr ? iface->text(QAccessible::Name) : QString()});
}

// The first interface below root (depth first) with the role, or nullptr.
QAccessibleInterface* FindRole(QAccessibleInterface* root, QAccessible::Role role,
                               const QString& name = QString()) {
    if (root == nullptr) return nullptr;
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* c = root->child(i);
        if (c == nullptr) continue;
        if (c->role() == role && (name.isEmpty() || c->text(QAccessible::Name) == name)) return c;
        if (QAccessibleInterface* inner = FindRole(c, role, name)) return inner;
    }
    return nullptr;
}

int ColumnOf(QAccessibleTableInterface* table, const QString& header) {
    for (int c = 0; c < table->columnCount(); ++c) {
        if (table->columnDescription(c) == header) return c;
    }
    return -1;
}

int RowOf(QAccessibleTableInterface* table, const QString& header) {
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->rowDescription(r) == header) return r;
    }
    return -1;
}

}  // namespace

class AccessibilityTest final : public QObject {
    Q_OBJECT
    std::unique_ptr<test::PrivateFolders> folders_;
    std::unique_ptr<QSettings> settings_;
    test::ScriptedPrompts prompts_;
    test::FixedClock clock_;
    std::vector<Heard> heard_;

    // The main window of the edition on its sample forecast, shown, the sheet focused.
    std::unique_ptr<Shell::MainWindow> Open(int mode) {
        const auto edition = static_cast<Database::Edition>(mode);
        auto frame = std::make_unique<Shell::MainWindow>(
            edition, prompts_, *settings_, folders_->recovery().toStdString(), &clock_);
        const QString sample = Shell::SampleForecastPath(edition);
        if (sample.isEmpty() || !frame->OpenDocument(sample)) return nullptr;
        frame->resize(1280, 800);
        frame->show();
        if (!QTest::qWaitForWindowExposed(frame.get())) return nullptr;
        frame->activateWindow();
        frame->SheetView().setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        return frame;
    }
    static QAccessibleInterface* Table(Shell::MainWindow& frame) {
        return FindRole(QAccessible::queryAccessibleInterface(&frame.SheetView()),
                        QAccessible::Table);
    }

  private slots:
    void initTestCase() {
        g_heard = &heard_;
        // The offscreen platform has no accessibility bridge, so Qt passes no event on (not
        // even to an update handler): the sheet's observer hears what the bridge would.
        View::SetAccessibleEventObserver(&Record);
    }
    void cleanupTestCase() {
        View::SetAccessibleEventObserver(nullptr);
        g_heard = nullptr;
    }
    void init() {
        folders_ = std::make_unique<test::PrivateFolders>();
        settings_ = std::make_unique<QSettings>(QStringLiteral("Quorvel Limited"),
                                                QStringLiteral("Quorvel Advanced"));
        heard_.clear();
    }

    // The sheet as a table: its size, headings and the figures of known cells as drawn.
    void sheetTable_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("month");  // a month column's heading
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("figure");
        QTest::addColumn<QString>("zeroRow");  // a row with a zero in that month
        QTest::addColumn<int>("columns");
        QTest::newRow("Basic") << 0 << "Jan"
                               << "Catering"
                               << "8,000.00"
                               << "Insurance" << 16;
        QTest::newRow("Standard") << 1 << "Jan"
                                  << "Café sales"
                                  << "56,000.00"
                                  << "Insurance" << 16;
        QTest::newRow("Advanced") << 2 << "Apr 26 Actual"
                                  << "Café sales"
                                  << "38,380.00"
                                  << "Insurance" << 0;
    }
    void sheetTable() {
        QFETCH(int, mode);
        QFETCH(QString, month);
        QFETCH(QString, row);
        QFETCH(QString, figure);
        QFETCH(QString, zeroRow);
        QFETCH(int, columns);
        auto frame = Open(mode);
        QVERIFY(frame);
        QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(&frame->SheetView());
        QVERIFY(sheet != nullptr);
        QCOMPARE(sheet->text(QAccessible::Name), QStringLiteral("Sheet"));
        QAccessibleInterface* tableIface = Table(*frame);
        QVERIFY(tableIface != nullptr);
        QCOMPARE(tableIface->parent(), sheet);
        QAccessibleTableInterface* table = tableIface->tableInterface();
        QVERIFY(table != nullptr);
        QVERIFY2(table->rowCount() > 20, qPrintable(QString::number(table->rowCount())));
        QCOMPARE(table->columnDescription(0), QStringLiteral("Description"));
        if (columns > 0) {
            // Description, the tax code, twelve months, Total and %.
            QCOMPARE(table->columnCount(), columns);
            QCOMPARE(table->columnDescription(columns - 2), QStringLiteral("Total"));
        } else {
            // Each month's Actual, Expected and Variance follow one another.
            const int apr = ColumnOf(table, QStringLiteral("Apr 26 Actual"));
            QVERIFY(apr > 0);
            QCOMPARE(table->columnDescription(apr + 1), QStringLiteral("Apr 26 Expected"));
            QCOMPARE(table->columnDescription(apr + 2), QStringLiteral("Apr 26 Variance"));
            QVERIFY(ColumnOf(table, QStringLiteral("Total Expected")) > apr);
        }
        QCOMPARE(table->rowDescription(0), QStringLiteral("INCOME"));
        const int c = ColumnOf(table, month);
        const int r = RowOf(table, row);
        QVERIFY2(c > 0 && r > 0, qPrintable(month + QLatin1Char('/') + row));
        QAccessibleInterface* cell = table->cellAt(r, c);
        QVERIFY(cell != nullptr);
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->text(QAccessible::Name), figure);
        QVERIFY(cell->text(QAccessible::Description).isEmpty());
        // The cell knows its place, headings and table, and is the table's child at its index.
        QAccessibleTableCellInterface* place = cell->tableCellInterface();
        QVERIFY(place != nullptr);
        QCOMPARE(place->rowIndex(), r);
        QCOMPARE(place->columnIndex(), c);
        QCOMPARE(place->table(), tableIface);
        QCOMPARE(place->columnHeaderCells().size(), 1);
        QCOMPARE(place->columnHeaderCells()[0]->text(QAccessible::Name), month);
        QCOMPARE(place->rowHeaderCells()[0]->text(QAccessible::Name), row);
        QCOMPARE(tableIface->child(tableIface->indexOfChild(cell)), cell);
        QCOMPARE(table->cellAt(r, c), cell);  // the same interface every time
        QVERIFY(cell->valueInterface() != nullptr);
        QCOMPARE(cell->valueInterface()->currentValue().toDouble(),
                 QLocale::c().toDouble(QString(figure).remove(QLatin1Char(','))));
        // The cell lies where the page drew it: inside the sheet window.
        const QRect sheetRect = sheet->rect();
        QVERIFY(!cell->rect().isEmpty());
        QVERIFY2(sheetRect.contains(cell->rect().center()),
                 qPrintable(QStringLiteral("%1 %2").arg(cell->rect().x()).arg(cell->rect().y())));
        // Its row and column: below the table's first row and right of the descriptions.
        QVERIFY(cell->rect().top() > table->cellAt(0, 0)->rect().top());
        QVERIFY(cell->rect().left() > table->cellAt(r, 0)->rect().right());
        QCOMPARE(cell->rect().top(), table->cellAt(r, 0)->rect().top());
        // The Advanced sheet's Notes column shows the number of the note a row links to.
        if (mode == 2) {
            QCOMPARE(table->columnDescription(1), QStringLiteral("Notes"));
            QCOMPARE(table->cellAt(RowOf(table, QStringLiteral("Café sales")), 1)
                         ->text(QAccessible::Name),
                     QStringLiteral("2"));
            QCOMPARE(
                table->cellAt(RowOf(table, QStringLiteral("Catering")), 1)->text(QAccessible::Name),
                QString());
        }
        // A zero is drawn "-" and described as zero; a heading row has no figures.
        QAccessibleInterface* zero = table->cellAt(RowOf(table, zeroRow), c);
        QVERIFY(zero != nullptr);
        QCOMPARE(zero->text(QAccessible::Name), QStringLiteral("-"));
        QCOMPARE(zero->text(QAccessible::Description), QStringLiteral("zero"));
        QCOMPARE(table->cellAt(0, c)->text(QAccessible::Name), QString());
        // A negative figure reads as drawn, in brackets.
        bool bracketed = false;
        for (int i = 0; i < table->rowCount() && !bracketed; ++i) {
            for (int j = 1; j < table->columnCount() && !bracketed; ++j) {
                const QString text = table->cellAt(i, j)->text(QAccessible::Name);
                bracketed = text.startsWith(QLatin1Char('(')) && text.endsWith(QLatin1Char(')'));
            }
        }
        QVERIFY(bracketed);
    }

    // Down moves the selection: the table's selected row and the focused cell follow, and the
    // assistive technology hears the selection and then the focus on the new row.
    void keyMove_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Basic") << 0;
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void keyMove() {
        QFETCH(int, mode);
        auto frame = Open(mode);
        QVERIFY(frame);
        View::SheetView& view = frame->SheetView();
        QAccessibleInterface* tableIface = Table(*frame);
        QVERIFY(tableIface != nullptr);
        QAccessibleTableInterface* table = tableIface->tableInterface();
        QCOMPARE(table->selectedRowCount(), 0);
        // Select the Café sales row through the table, as an assistive technology may.
        const int sales = RowOf(table, QStringLiteral("Café sales"));
        QVERIFY(sales > 0);
        QVERIFY(table->selectRow(sales));
        QCOMPARE(table->selectedRows(), QList<int>{sales});
        QVERIFY(table->isRowSelected(sales));
        QVERIFY(table->cellAt(sales, 0)->state().selected);
        QVERIFY(table->cellAt(sales, 1)->state().selected);
        QVERIFY(!table->cellAt(sales + 1, 0)->state().selected);
        QTRY_VERIFY(view.hasFocus());
        heard_.clear();
        QTest::keyClick(&view, Qt::Key_Down);
        QCoreApplication::processEvents();
        const QList<int> selected = table->selectedRows();
        QCOMPARE(selected.size(), 1);
        const int now = selected[0];
        QVERIFY2(now > sales, qPrintable(QString::number(now)));
        QCOMPARE(table->rowDescription(now), QStringLiteral("Catering"));
        QAccessibleInterface* focused = table->cellAt(now, 0);
        QVERIFY(focused->state().focused);
        QVERIFY(!table->cellAt(sales, 0)->state().selected);
        // The events: the old row's selection removed, the new one's added, then the focus.
        std::vector<Heard> moves;
        for (const auto& h : heard_) {
            if (h.type == QAccessible::SelectionRemove || h.type == QAccessible::SelectionAdd ||
                h.type == QAccessible::Focus)
                moves.push_back(h);
        }
        QCOMPARE(moves.size(), size_t(3));
        QCOMPARE(moves[0].type, QAccessible::SelectionRemove);
        QCOMPARE(moves[0].name, QStringLiteral("Café sales"));
        QCOMPARE(moves[1].type, QAccessible::SelectionAdd);
        QCOMPARE(moves[1].name, QStringLiteral("Catering"));
        QCOMPARE(moves[2].type, QAccessible::Focus);
        QCOMPARE(moves[2].role, QAccessible::Cell);
        QCOMPARE(moves[2].name, QStringLiteral("Catering"));
    }

    // A press on a month cell opens the cell editor: a real edit box with the cell's name, and
    // it has the focus.
    void cellEditorName_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("column");  // fiscal position + 12 x kind
        QTest::addColumn<QString>("name");
        QTest::newRow("Basic") << 0 << 12 << "Catering, April, Expected";
        QTest::newRow("Standard") << 1 << 12 << "Catering, April, Expected";
        QTest::newRow("Advanced, Actual") << 2 << 1 << "Catering, May, Actual";
        QTest::newRow("Advanced") << 2 << 12 << "Catering, April, Expected";
    }
    void cellEditorName() {
        QFETCH(int, mode);
        QFETCH(int, column);
        QFETCH(QString, name);
        auto frame = Open(mode);
        QVERIFY(frame);
        View::SheetView& view = frame->SheetView();
        const auto& p = view.Position();
        // Catering is the second income row of the sample.
        const Database::EntityAddress line(p.view, p.scenario, p.company, p.year, 0, 1);
        QVERIFY(
            view.Editors().OpenCell({line, 0, column}, QRect(200, 100, 80, 20), view.SheetFont()));
        QTRY_VERIFY(QApplication::focusWidget() != nullptr);
        auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(box != nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(box);
        QCOMPARE(iface->role(), QAccessible::EditableText);
        QCOMPARE(iface->text(QAccessible::Name), name);
        // The open editor is part of the sheet window's tree.
        QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(&view);
        bool found = false;
        for (int i = 0; i < sheet->childCount(); ++i)
            found = found || sheet->child(i)->object() == box->parentWidget();
        QVERIFY(found);
        view.Editors().Close();
    }

    // The tab strips are page tab lists: the year strip names its years, the current one
    // selected, and pressing a tab goes there.
    void tabs_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Basic") << 0;
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void tabs() {
        QFETCH(int, mode);
        auto frame = Open(mode);
        QVERIFY(frame);
        View::SheetView& view = frame->SheetView();
        QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(&view);
        QAccessibleInterface* years =
            FindRole(sheet, QAccessible::PageTabList, QStringLiteral("Years and graphs"));
        QVERIFY(years != nullptr);
        QVERIFY(years->childCount() >= 2);
        int selected = 0;
        int current = -1;
        for (int i = 0; i < years->childCount(); ++i) {
            QAccessibleInterface* tab = years->child(i);
            QCOMPARE(tab->role(), QAccessible::PageTab);
            QVERIFY(!tab->text(QAccessible::Name).isEmpty());
            QCOMPARE(tab->parent(), years);
            if (tab->state().selected) {
                ++selected;
                current = i;
            }
        }
        QCOMPARE(selected, 1);
        QCOMPARE(current, 0);
        // Press the second year's tab.
        QAccessibleInterface* second = years->child(1);
        const QString caption = second->text(QAccessible::Name);
        QVERIFY(second->actionInterface() != nullptr);
        second->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(view.GetCurrentYear(), 1);
        QTest::qWait(50);
        years = FindRole(sheet, QAccessible::PageTabList, QStringLiteral("Years and graphs"));
        QVERIFY(years != nullptr);
        bool now = false;
        for (int i = 0; i < years->childCount(); ++i) {
            if (years->child(i)->text(QAccessible::Name) == caption)
                now = years->child(i)->state().selected;
        }
        QVERIFY(now);
        // The sample has two scenarios but in Basic.
        QCOMPARE(FindRole(sheet, QAccessible::PageTabList, QStringLiteral("Scenarios")) != nullptr,
                 mode != 0);
    }

    // Tab takes the keyboard to the tab strips (Standard and Basic: the year strip first; the
    // Advanced sheet's first stop here: the scenario tab, the sample having one view); the
    // current tab has the focus and the screen reader hears it, and Right moves to the next tab.
    void tabStripFocus_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("next");
        QTest::newRow("Basic") << 0 << "Years and graphs"
                               << "2027"
                               << "2028";
        QTest::newRow("Standard") << 1 << "Years and graphs"
                                  << "2027"
                                  << "2028";
        QTest::newRow("Advanced") << 2 << "Scenarios"
                                  << "Expected (Wt = 70)"
                                  << "Slow Winter (Wt = 30)";
    }
    void tabStripFocus() {
        QFETCH(int, mode);
        QFETCH(QString, list);
        QFETCH(QString, first);
        QFETCH(QString, next);
        auto frame = Open(mode);
        QVERIFY(frame);
        View::SheetView& view = frame->SheetView();
        QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(FindRole(sheet, QAccessible::Table) != nullptr);
        QTRY_VERIFY(view.hasFocus());
        const auto focusHeard = [this] {
            std::vector<Heard> focus;
            for (const auto& h : heard_) {
                if (h.type == QAccessible::Focus) focus.push_back(h);
            }
            return focus;
        };
        heard_.clear();
        QTest::keyClick(&view, Qt::Key_Tab);
        auto focus = focusHeard();
        QCOMPARE(focus.size(), size_t(1));
        QCOMPARE(focus[0].role, QAccessible::PageTab);
        QCOMPARE(focus[0].name, first);
        QAccessibleInterface* tabs = FindRole(sheet, QAccessible::PageTabList, list);
        QVERIFY(tabs != nullptr);
        const auto focused = [&] {
            QStringList names;
            for (int i = 0; i < tabs->childCount(); ++i) {
                if (tabs->child(i)->state().focused)
                    names << tabs->child(i)->text(QAccessible::Name);
            }
            return names;
        };
        QCOMPARE(focused(), QStringList{first});
        heard_.clear();
        QTest::keyClick(&view, Qt::Key_Right);
        focus = focusHeard();
        QCOMPARE(focus.size(), size_t(1));
        QCOMPARE(focus[0].role, QAccessible::PageTab);
        QCOMPARE(focus[0].name, next);
        tabs = FindRole(sheet, QAccessible::PageTabList, list);
        QCOMPARE(focused(), QStringList{next});
    }

    // The graph page: the legend lists its lines, checked while shown, and the plot describes
    // each shown line in words.
    void graphPage_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void graphPage() {
        QFETCH(int, mode);
        auto frame = Open(mode);
        QVERIFY(frame);
        View::SheetView& view = frame->SheetView();
        view.SelectGraph(0);
        QTest::qWait(50);
        QTRY_VERIFY(FindRole(QAccessible::queryAccessibleInterface(&view), QAccessible::List) !=
                    nullptr);
        QAccessibleInterface* sheet = QAccessible::queryAccessibleInterface(&view);
        QVERIFY(FindRole(sheet, QAccessible::Table) == nullptr);
        QAccessibleInterface* legend = FindRole(sheet, QAccessible::List);
        QVERIFY(legend->childCount() > 0);
        int checked = 0;
        for (int i = 0; i < legend->childCount(); ++i) {
            QAccessibleInterface* item = legend->child(i);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QVERIFY(item->state().checkable);
            QVERIFY(!item->text(QAccessible::Name).isEmpty());
            if (item->state().checked) ++checked;
        }
        QVERIFY(checked > 0);
        QAccessibleInterface* plot = FindRole(sheet, QAccessible::Chart);
        QVERIFY(plot != nullptr);
        const QString description = plot->text(QAccessible::Description);
        // "Bank A/C, Expected, Apr 26 to Mar 28, from 12,000.00 to 87,779.00".
        static const QRegularExpression sentence(QStringLiteral(
            R"(^[^,]+, (Actual|Expected|Variance), [A-Z][a-z]{2} \d\d to [A-Z][a-z]{2} \d\d, )"
            R"(from \(?[\d,.]+\)?|- to )"));
        QVERIFY2(sentence.match(description).hasMatch(), qPrintable(description));
        // The months of the plot's axis: the sample's first year starts in April 2026.
        QVERIFY2(description.contains(QStringLiteral(", Apr 26 to Mar 28, ")),
                 qPrintable(description));
        // The Standard and Basic page has a colour bar; the Advanced one colours in Graph Setup.
        QAccessibleInterface* bar = FindRole(sheet, QAccessible::Graphic);
        QCOMPARE(bar != nullptr, mode != 2);
        if (bar != nullptr) QCOMPARE(bar->text(QAccessible::Name), QStringLiteral("Colour bar"));
        QDir().mkpath(QStringLiteral(QUORVEL_ARTEFACTS));
        QVERIFY(
            frame->grab().save(QStringLiteral(QUORVEL_ARTEFACTS "/a11y-graph-%1.png").arg(mode)));
    }

    // A collapsed section's rows are not in the table (the Advanced sheet collapses).
    void collapsedSection() {
        auto frame = Open(2);
        QVERIFY(frame);
        View::SheetView& view = frame->SheetView();
        QAccessibleTableInterface* table = Table(*frame)->tableInterface();
        const int rows = table->rowCount();
        QVERIFY(RowOf(table, QStringLiteral("Café sales")) > 0);
        auto* year =
            frame->Document().Root().FindYear(view.GetCurrentView(), view.GetCurrentScenario(),
                                              view.GetCurrentCompany(), view.GetCurrentYear());
        QVERIFY(year != nullptr);
        // Collapse the INCOME section, as its box does.
        QAccessibleInterface* heading = table->cellAt(0, 0);
        QCOMPARE(heading->text(QAccessible::Name), QStringLiteral("INCOME"));
        Sheet::Options options;
        const auto& company = frame->Document().Root().GetCompany(
            view.GetCurrentView(), view.GetCurrentScenario(), view.GetCurrentCompany());
        const Sheet::Plan plan = Sheet::BuildPlan(company, view.GetCurrentYear(), options);
        QCOMPARE(plan.rows[0].caption, std::string("INCOME"));
        QCOMPARE(plan.rows[0].expand.of, Sheet::Expand::Of::Section);
        const auto& p = view.Position();
        const Database::EntityAddress at(p.view, p.scenario, p.company, p.year,
                                         Database::EntityAddress::NoIndex,
                                         Database::EntityAddress::NoIndex);
        const int state = Sheet::ExpandState(*year, plan.rows[0]);
        QVERIFY(frame->Document()
                    .Apply(Doc::SetExpandState::Section(at, plan.rows[0].expand.section, state ^ 1))
                    .ok);
        view.RequestRebuild();
        QTRY_VERIFY(Table(*frame)->tableInterface()->rowCount() < rows);
        table = Table(*frame)->tableInterface();
        QCOMPARE(RowOf(table, QStringLiteral("Café sales")), -1);
        QVERIFY(RowOf(table, QStringLiteral("Total Income")) >= 0);
    }

    // Every box and button of the main window has a name.
    void controlNames_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Basic") << 0;
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void controlNames() {
        QFETCH(int, mode);
        auto frame = Open(mode);
        QVERIFY(frame);
        QStringList nameless;
        QStringList names;
        for (QToolBar* bar : frame->findChildren<QToolBar*>()) {
            for (QWidget* w : bar->findChildren<QWidget*>()) {
                if (qobject_cast<QComboBox*>(w) == nullptr &&
                    qobject_cast<QAbstractButton*>(w) == nullptr)
                    continue;
                QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
                // A box is named for what it chooses, not for its current entry: on this
                // desktop (AT-SPI) a box's name is its entry and a label names it.
                if (qobject_cast<QComboBox*>(w) != nullptr) {
                    const auto labels = iface->relations(QAccessible::Label);
                    if (labels.isEmpty()) {
                        nameless << QStringLiteral("box without a label: ") + w->objectName();
                    } else {
                        names << labels[0].first->text(QAccessible::Name);
                    }
                    if (w->accessibleName() != names.value(names.size() - 1))
                        nameless << QStringLiteral("box name: ") + w->accessibleName();
                    continue;
                }
                // A command's button is named by the command.
                if (auto* button = qobject_cast<QToolButton*>(w);
                    button != nullptr && button->defaultAction() != nullptr &&
                    iface->text(QAccessible::Name) != button->defaultAction()->iconText())
                    nameless << QStringLiteral("button not named by its command: ") +
                                    iface->text(QAccessible::Name);
                if (iface->text(QAccessible::Name).trimmed().isEmpty())
                    nameless << QString::fromLatin1(w->metaObject()->className()) +
                                    QLatin1Char(' ') + w->objectName() + QLatin1Char(' ') +
                                    w->toolTip();
            }
        }
        QVERIFY2(nameless.isEmpty(), qPrintable(nameless.join(QStringLiteral("; "))));
        QStringList expected = {QStringLiteral("Font"), QStringLiteral("Font Size"),
                                QStringLiteral("Zoom")};
        if (mode == 2)
            expected << QStringLiteral("View") << QStringLiteral("Scenario")
                     << QStringLiteral("Company") << QStringLiteral("Year or Graph");
        QCOMPARE(names, expected);
    }

    // Large text: with a 14-point system font and the sheet at 150 %, the texts of the main
    // window, the item editor and the importer fit their controls (pictures of all three in the
    // artefacts folder, to be looked at).
    void largeText_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("points");  // the system font's size (0: the default)
        QTest::addColumn<int>("zoom");
        QTest::newRow("Advanced, 150 %") << 2 << 0 << 150;
        QTest::newRow("Advanced, 14 points") << 2 << 14 << 100;
        QTest::newRow("Advanced, 14 points, 150 %") << 2 << 14 << 150;
        QTest::newRow("Standard, 14 points, 150 %") << 1 << 14 << 150;
        QTest::newRow("Basic, 14 points, 150 %") << 0 << 14 << 150;
    }
    void largeText() {
        QFETCH(int, mode);
        QFETCH(int, points);
        QFETCH(int, zoom);
        const QFont before = QApplication::font();
        QFont large = before;
        if (points > 0) large.setPointSize(points);
        QApplication::setFont(large);
        const auto restore = qScopeGuard([&] { QApplication::setFont(before); });
        auto frame = Open(mode);
        QVERIFY(frame);
        frame->resize(1400, 900);
        auto* zoomBox = frame->findChild<QComboBox*>(QStringLiteral("box106"));
        QVERIFY(zoomBox != nullptr);
        const int at = zoomBox->findText(QStringLiteral("%1%").arg(zoom));
        QVERIFY(at >= 0);
        zoomBox->setCurrentIndex(at);
        emit zoomBox->activated(at);
        QCOMPARE(frame->Document().Fields().zoom, zoom);
        QTest::qWait(100);
        const auto p = frame->SheetView().Position();
        Dialog::ItemEditorDialog editor(
            frame->Document(), Database::EntityAddress(p.view, p.scenario, p.company, p.year, 0, 0),
            {});
        Doc::ImporterState state(frame->Document().Root(), 0, 0,
                                 static_cast<Database::Edition>(mode));
        Dialog::ImporterDialog importer(state, {});
        QDir().mkpath(QStringLiteral(QUORVEL_ARTEFACTS));
        const QString tag = QStringLiteral("%1-%2pt-%3").arg(mode).arg(points).arg(zoom);
        const std::pair<QWidget*, const char*> windows[] = {
            {frame.get(), "main"}, {&editor, "item-editor"}, {&importer, "importer"}};
        QStringList clipped;
        for (const auto& [window, name] : windows) {
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window));
            QTest::qWait(50);
            QVERIFY(window->grab().save(QStringLiteral(QUORVEL_ARTEFACTS "/large-text-%1-%2.png")
                                            .arg(QLatin1String(name), tag)));
            for (QWidget* w : window->findChildren<QWidget*>()) {
                if (!w->isVisible() || w->window() != window) continue;
                auto* label = qobject_cast<QLabel*>(w);
                const bool text = (label != nullptr && !label->wordWrap() &&
                                   !label->text().isEmpty() && label->pixmap().isNull()) ||
                                  qobject_cast<QPushButton*>(w) != nullptr ||
                                  qobject_cast<QCheckBox*>(w) != nullptr ||
                                  qobject_cast<QRadioButton*>(w) != nullptr;
                if (!text) continue;
                if (w->width() < w->minimumSizeHint().width() ||
                    w->height() < w->minimumSizeHint().height())
                    clipped << QStringLiteral("%1 %2 (%3): %4x%5 < %6x%7")
                                   .arg(QLatin1String(name), w->objectName(),
                                        label != nullptr ? label->text()
                                                         : static_cast<QAbstractButton*>(w)->text())
                                   .arg(w->width())
                                   .arg(w->height())
                                   .arg(w->minimumSizeHint().width())
                                   .arg(w->minimumSizeHint().height());
            }
        }
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(QStringLiteral("\n"))));
    }

    // The dialogs' own boxes: the item editor's month boxes by month and column, the
    // importer's lists, the graph setup's colour bars.
    void dialogNames() {
        auto frame = Open(2);
        QVERIFY(frame);
        const auto& p = frame->SheetView().Position();
        Dialog::ItemEditorDialog editor(
            frame->Document(), Database::EntityAddress(p.view, p.scenario, p.company, p.year, 0, 0),
            {});
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QStringList boxes;
        for (auto* box : editor.findChildren<QLineEdit*>()) {
            if (box->isVisible() && box->objectName().startsWith(QStringLiteral("value")))
                boxes << QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
        }
        // A box is named by its month and the heading over its column.
        auto* heading = editor.findChild<QLabel*>(QStringLiteral("header0"));
        QVERIFY(heading != nullptr && !heading->text().isEmpty());
        QVERIFY2(boxes.contains(QStringLiteral("April, ") + heading->text()),
                 qPrintable(boxes.join(QLatin1Char('/'))));
        QVERIFY(boxes.contains(QStringLiteral("March, ") + heading->text()));
        QCOMPARE(boxes.size(), 12);
        for (const QString& name : boxes)
            QVERIFY2(name.contains(QStringLiteral(", ")), qPrintable(name));

        Doc::ImporterState state(frame->Document().Root(), 0, 0, Database::Edition::Advanced);
        Dialog::ImporterDialog importer(state, {});
        QStringList lists;
        for (auto* list : importer.findChildren<QTreeWidget*>())
            lists << QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name);
        lists.sort();
        QCOMPARE(lists,
                 QStringList({QStringLiteral("Ledger rows"), QStringLiteral("Ledgers"),
                              QStringLiteral("Matchings"), QStringLiteral("Months to import")}));

        Dialog::GraphSetupDialog graphs(
            frame->Document().Root(),
            Database::EntityAddress(p.view, p.scenario, p.company, Database::EntityAddress::NoIndex,
                                    Database::EntityAddress::NoIndex,
                                    Database::EntityAddress::NoIndex, 0),
            [](const Doc::Edit&) { return true; });
        QStringList bars;
        for (auto* bar : graphs.findChildren<Dialog::ColourField*>())
            bars << QAccessible::queryAccessibleInterface(bar)->text(QAccessible::Name);
        QCOMPARE(bars.size(), 3);
        QVERIFY2(bars.contains(QStringLiteral("Actual Colour bar")),
                 qPrintable(bars.join(QLatin1Char(','))));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "AccessibilityTest.moc"
