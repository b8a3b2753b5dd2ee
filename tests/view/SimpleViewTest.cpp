#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>
#include <set>

#include "SampleForecast.h"
#include "SimpleLayout.h"
#include "document/Document.h"
#include "model/Items.h"
#include "persistence/DocumentFields.h"
#include "view/CellEditor.h"
#include "view/SheetView.h"
#include "widgets/NumberEdit.h"

using Database::Edition;
using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

namespace {

constexpr int kScenarioStrip = 1;
constexpr int kCompanyStrip = 2;
constexpr int kYearStrip = 3;

// A sheet window over the café of the sample forecasts, shown offscreen.
struct Window {
    std::unique_ptr<Doc::Document> document;
    std::unique_ptr<View::SheetView> view;

    QWidget* Viewport() const { return view->viewport(); }
    Database::CPERT& Root() const { return document->Root(); }
    // Paints what changed, so that the window's page is the one a user sees.
    void Settle() const {
        view->viewport()->repaint();
        QCoreApplication::processEvents();
    }
    SimpleLayout Layout() const {
        Settle();
        return LayoutOf(*view);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(view.get(), &press);
        Settle();
    }
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) const {
        const QPointF at(300, 300);
        QWheelEvent wheel(at, Viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          modifiers, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Viewport(), &wheel);
        Settle();
    }
    // Presses the left button at from, moves to each point with it held, releases at the last.
    void Drag(QPoint from, const QList<QPoint>& path) const {
        QTest::mousePress(Viewport(), Qt::LeftButton, {}, from);
        for (const QPoint& p : path) {
            QMouseEvent move(QEvent::MouseMove, QPointF(p), Viewport()->mapToGlobal(QPointF(p)),
                             Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(Viewport(), &move);
            Settle();
        }
        QTest::mouseRelease(Viewport(), Qt::LeftButton, {}, path.isEmpty() ? from : path.last());
        Settle();
    }
    void Click(QPoint at) const {
        QTest::mouseClick(Viewport(), Qt::LeftButton, {}, at);
        Settle();
    }
};

Window Open(Edition edition, QSize size, int zoom = 100, const QString& recoveryFolder = {},
            std::unique_ptr<Database::CPERT> root = nullptr) {
    Window w;
    w.document = std::make_unique<Doc::Document>(edition, recoveryFolder.toStdString());
    Persistence::DocumentFields fields;
    fields.lastModified = 1'734'000'000;
    fields.zoom = zoom;
    w.document->Replace(root != nullptr ? std::move(root) : sample::Cafe(edition), fields);
    w.view = View::SheetView::Create(edition);
    w.view->resize(size);
    w.view->SetDocument(w.document.get());
    w.view->show();
    if (!QTest::qWaitForWindowExposed(w.view.get())) qWarning("not exposed");
    w.Settle();
    return w;
}

QString YearName(const Database::CPERT& root, int year) {
    return QString::number(root.GetCompany(0, 0, 0).GetYear(year).year);
}

QString Artefacts() {
    const QString dir = QStringLiteral(QUORVEL_ARTEFACTS);
    QDir().mkpath(dir);
    return dir;
}

}  // namespace

// The Standard and Basic sheet windows under the mouse and the keyboard, offscreen.
class SimpleViewTest : public QObject {
    Q_OBJECT

  private slots:
    void screenshots_data();
    void screenshots();
    void clicksSelectTabsAndRows();
    void pressesOnCellsAskForTheEditors();
    void doubleClicksAskForEditors();
    void keysWalkTheStripsAndTheRows();
    void keysDoNothingWithoutAScenario();
    void wheelScrollsOrZooms();
    void draggingARowMovesItThroughTheDocument();
    void draggingTabsMovesScenariosAndCompanies();
    void aFigureTypedIntoACellReachesTheTotal();
    void graphPageByMouseAndKeys();
    void graphLegendIsReachedWithTheKeyboard();
    void graphScreenshots_data();
    void graphScreenshots();
};

void SimpleViewTest::screenshots_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("zoom");
    QTest::newRow("standard") << 1 << "simple-standard" << 1400 << 100;
    QTest::newRow("basic") << 0 << "simple-basic" << 1400 << 100;
    QTest::newRow("standard 1100 at 150%") << 1 << "simple-standard-1100-150" << 1100 << 150;
    QTest::newRow("basic 1100 at 150%") << 0 << "simple-basic-1100-150" << 1100 << 150;
}

// Pictures for a person to look at; the title always fits between the side texts and keeps
// its end (the company and the year).
void SimpleViewTest::screenshots() {
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, zoom);
    const auto edition = static_cast<Edition>(mode);
    auto root = sample::Cafe(edition);
    if (edition == Edition::Standard)
        root->EditScenario(0, "Base case with a hard winter", 1, true);
    const Window w = Open(edition, QSize(width, 820), zoom, {}, std::move(root));
    const SimpleLayout layout = w.Layout();
    const SimpleLayout::Text title = layout.Title();
    QVERIFY(!title.text.isEmpty());
    QVERIFY2(title.width <= title.cell.width(), qPrintable(title.text));
    const QString end = QStringLiteral("Quay Street Café > ") + YearName(w.Root(), 0);
    QVERIFY2(title.text.endsWith(end), qPrintable(title.text));
    if (title.text.startsWith(QStringLiteral("..."))) {
        QVERIFY(width == 1100);
    }
    QVERIFY(w.view->grab().toImage().save(Artefacts() + "/" + name + ".png"));
    // The keyboard's place: the rows focused, "Rent" current.
    w.Click(layout.DescriptionCentre(QStringLiteral("Rent")));
    w.Key(Qt::Key_Down);
    QVERIFY(w.view->grab().toImage().save(Artefacts() + "/" + name + "-focus.png"));
}

void SimpleViewTest::clicksSelectTabsAndRows() {
    const Window w = Open(Edition::Standard, QSize(1400, 1500));
    auto* view = w.view.get();
    QCOMPARE(view->Position(), EntityAddress(0, 0, 0, 0, kNo, kNo));
    w.Click(w.Layout().TabCentre(QStringLiteral("Slow winter (Wt = 1)")));
    QCOMPARE(view->GetCurrentScenario(), 1);
    // The consolidated company and the combined scenario can be selected.
    w.Click(w.Layout().TabCentre(QStringLiteral("Consolidated"), kCompanyStrip));
    QCOMPARE(view->GetCurrentScenario(), 1);
    QCOMPARE(view->GetCurrentCompany(), -1);
    w.Click(w.Layout().TabCentre(QStringLiteral("Consolidated"), kScenarioStrip));
    QCOMPARE(view->GetCurrentScenario(), -1);
    QCOMPARE(view->GetCurrentCompany(), -1);
    w.Click(w.Layout().TabCentre(QStringLiteral("Base case (Wt = 1)")));
    w.Click(w.Layout().TabCentre(QStringLiteral("Harbour Kiosk")));
    QCOMPARE(view->Position(), EntityAddress(0, 0, 1, 0, kNo, kNo));
    QCOMPARE(view->Selection(), EntityAddress(0, 0, 1, kNo, kNo, kNo));
    w.Click(w.Layout().TabCentre(YearName(w.Root(), 1)));
    QCOMPARE(view->GetCurrentYear(), 1);
    w.Click(w.Layout().TabCentre(QStringLiteral("Graphs")));
    QCOMPARE(view->GetCurrentYear(), kNo);
    QCOMPARE(view->GetCurrentGraph(), 0);
    w.Click(w.Layout().TabCentre(YearName(w.Root(), 0)));
    // A row selects its item; a heading and the space around the page select nothing.
    w.Click(w.Layout().DescriptionCentre(QStringLiteral("Rent")));
    QCOMPARE(view->Selection(), EntityAddress(0, 0, 1, 0, Item::Expense, 1));
    w.Click(w.Layout().MonthCell(QStringLiteral("Fit-out loan"), 3));
    QCOMPARE(view->Selection(), EntityAddress(0, 0, 1, 0, Item::Loan, 0));
    w.Click(w.Layout().DescriptionCentre(QStringLiteral("INCOME")));
    QCOMPARE(view->Selection(), EntityAddress());
    w.Click(w.Layout().DescriptionCentre(QStringLiteral("Rent")));
    w.Click(QPoint(3, 3));
    QCOMPARE(view->Selection(), EntityAddress());
    QCOMPARE(view->Position(), EntityAddress(0, 0, 1, 0, kNo, kNo));
    QVERIFY(!w.document->IsModified());
}

void SimpleViewTest::pressesOnCellsAskForTheEditors() {
    const Window w = Open(Edition::Standard, QSize(1400, 1500));
    struct Cell {
        EntityAddress line;
        int subRow;
        int column;
        QRect rect;
    };
    QList<Cell> cells;
    QList<EntityAddress> taxCodes;
    connect(w.view.get(), &View::SheetView::CellEditRequested, this,
            [&](EntityAddress line, int subRow, int column, QRect rect) {
                cells.push_back({line, subRow, column, rect});
            });
    connect(w.view.get(), &View::SheetView::TaxCodeEditRequested, this,
            [&](EntityAddress line, int setup, QRect) {
                QCOMPARE(setup, 0);
                taxCodes.push_back(line);
            });
    const SimpleLayout layout = w.Layout();
    // May of "Rent", in a year starting in April: fiscal position 1, Expected.
    QTest::mousePress(w.Viewport(), Qt::LeftButton, {},
                      layout.MonthCell(QStringLiteral("Rent"), 4));
    QCOMPARE(cells.size(), 1);
    QCOMPARE(cells[0].line, EntityAddress(0, 0, 0, 0, Item::Expense, 1));
    QCOMPARE(cells[0].subRow, 0);
    QCOMPARE(cells[0].column, 13);
    QVERIFY(cells[0].rect.contains(layout.MonthCell(QStringLiteral("Rent"), 4)));
    QCOMPARE(w.view->Selection(), cells[0].line);
    QTest::mouseRelease(w.Viewport(), Qt::LeftButton, {},
                        layout.MonthCell(QStringLiteral("Rent"), 4));
    // January of the bank's adjustments (after the tax's): fiscal position 9.
    QTest::mouseClick(w.Viewport(), Qt::LeftButton, {},
                      layout.MonthCell(QStringLiteral("Adjustments"), 0, 1));
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells[1].line, EntityAddress(0, 0, 0, 0, Item::BankAC, 0));
    QCOMPARE(cells[1].column, 21);
    // Totals, derived lines and descriptions open nothing.
    for (const char* caption : {"Total Expenses", "GROSS SURPLUS", "Closing Bank Balance"})
        QTest::mouseClick(w.Viewport(), Qt::LeftButton, {},
                          layout.MonthCell(QString::fromUtf8(caption), 4));
    QTest::mouseClick(w.Viewport(), Qt::LeftButton, {},
                      layout.DescriptionCentre(QStringLiteral("Rent")));
    QCOMPARE(cells.size(), 2);
    // The tax column of an ordinary row opens the tax code box.
    const int y = layout.rows[layout.RowIndex(QStringLiteral("Rent"))].rect.center().y();
    QTest::mouseClick(w.Viewport(), Qt::LeftButton, {},
                      QPoint((layout.taxColumn.first + layout.taxColumn.second) / 2, y));
    QCOMPARE(taxCodes, QList<EntityAddress>{EntityAddress(0, 0, 0, 0, Item::Expense, 1)});
    // The consolidated company's figures are not edited.
    w.Click(layout.TabCentre(QStringLiteral("Consolidated"), kCompanyStrip));
    const SimpleLayout consolidated = w.Layout();
    QTest::mouseClick(w.Viewport(), Qt::LeftButton, {},
                      consolidated.MonthCell(QStringLiteral("Rent"), 4));
    QCOMPARE(cells.size(), 2);
    QCOMPARE(taxCodes.size(), 1);
}

void SimpleViewTest::doubleClicksAskForEditors() {
    const Window w = Open(Edition::Standard, QSize(1400, 1500));
    QList<QPair<int, EntityAddress>> asked;
    connect(w.view.get(), &View::SheetView::EditorRequested, this,
            [&](int what, EntityAddress address) {
                asked.push_back({what, address});
            });
    const auto doubleClick = [&](QPoint at) {
        QTest::mouseDClick(w.Viewport(), Qt::LeftButton, {}, at);
        w.Settle();
    };
    doubleClick(w.Layout().TabCentre(YearName(w.Root(), 0)));
    doubleClick(w.Layout().TabCentre(QStringLiteral("Harbour Kiosk")));
    doubleClick(w.Layout().TabCentre(QStringLiteral("Slow winter (Wt = 1)")));
    doubleClick(w.Layout().MonthCell(QStringLiteral("Coffee beans"), 6));
    doubleClick(w.Layout().DescriptionCentre(QStringLiteral("Principal Fit-out loan")));
    doubleClick(w.Layout().DescriptionCentre(QStringLiteral("Total Income")));  // nothing
    doubleClick(w.Layout().TabCentre(QStringLiteral("Graphs")));                // nothing
    const QList<QPair<int, EntityAddress>> expected = {
        {View::kEditYear, EntityAddress(0, 0, 0, 0, kNo, kNo)},
        {View::kEditCompany, EntityAddress(0, 0, 1, kNo, kNo, kNo)},
        {View::kEditScenario, EntityAddress(0, 1, kNo, kNo, kNo, kNo)},
        {View::kItemEditor, EntityAddress(0, 1, 1, 0, Item::DirectCost, 0)},
        {View::kItemEditor, EntityAddress(0, 1, 1, 0, Item::Loan, 0)},
    };
    QCOMPARE(asked, expected);
    // While the consolidated company is current nothing opens, not even on a user tab's
    // neighbours.
    asked.clear();
    doubleClick(w.Layout().TabCentre(QStringLiteral("Consolidated"), kCompanyStrip));
    QCOMPARE(w.view->GetCurrentCompany(), -1);
    doubleClick(w.Layout().MonthCell(QStringLiteral("Coffee beans"), 6));
    doubleClick(w.Layout().TabCentre(YearName(w.Root(), 1)));
    doubleClick(w.Layout().TabCentre(QStringLiteral("Consolidated"), kScenarioStrip));
    QCOMPARE(asked.size(), 0);
}

void SimpleViewTest::keysWalkTheStripsAndTheRows() {
    const Window w = Open(Edition::Standard, QSize(1400, 700));
    auto* view = w.view.get();
    // Tab: the year strip; Left and Right step its tabs, on into "Graphs".
    w.Key(Qt::Key_Tab);
    w.Key(Qt::Key_Right);
    QCOMPARE(view->GetCurrentYear(), 1);
    w.Key(Qt::Key_Right);
    QCOMPARE(view->GetCurrentYear(), kNo);
    QCOMPARE(view->GetCurrentGraph(), 0);
    w.Key(Qt::Key_Right);
    QCOMPARE(view->GetCurrentGraph(), 0);
    w.Key(Qt::Key_Left);
    w.Key(Qt::Key_Left);
    QCOMPARE(view->GetCurrentYear(), 0);
    // The company strip, with the consolidated company in front.
    w.Key(Qt::Key_Tab);
    w.Key(Qt::Key_Right);
    QCOMPARE(view->GetCurrentCompany(), 1);
    w.Key(Qt::Key_Left);
    w.Key(Qt::Key_Left);
    QCOMPARE(view->GetCurrentCompany(), -1);
    w.Key(Qt::Key_Right);
    // The scenario strip.
    w.Key(Qt::Key_Tab);
    w.Key(Qt::Key_Right);
    QCOMPARE(view->GetCurrentScenario(), 1);
    w.Key(Qt::Key_Left);
    QCOMPARE(view->Position(), EntityAddress(0, 0, 0, 0, kNo, kNo));
    // Shift+Tab goes back to the company strip, Tab twice on to the rows.
    w.Key(Qt::Key_Backtab);
    w.Key(Qt::Key_Right);
    QCOMPARE(view->GetCurrentCompany(), 1);
    w.Key(Qt::Key_Left);
    w.Key(Qt::Key_Tab);
    w.Key(Qt::Key_Tab);
    // The rows: from the first ("INCOME"), Down walks every drawn row but the tax section's.
    QCOMPARE(view->Selection(), EntityAddress());
    w.Key(Qt::Key_Down);
    QCOMPARE(view->Selection(), EntityAddress(0, 0, 0, 0, Item::Income, 0));
    std::set<int> types;
    int lastScroll = 0;
    bool scrolled = false;
    for (int step = 0; step < 120; ++step) {
        if (view->Selection().type != kNo) types.insert(view->Selection().type);
        w.Key(Qt::Key_Down);
        scrolled = scrolled || view->verticalScrollBar()->value() > lastScroll;
        lastScroll = view->verticalScrollBar()->value();
    }
    QVERIFY(scrolled);  // the current row is brought into sight
    const std::set<int> expected = {
        Item::Income,         Item::DirectCost,     Item::Expense, Item::CapitalReceipt,
        Item::CapitalExpense, Item::CapitalPayment, Item::BankAC,  Item::Loan};
    QCOMPARE(types, expected);  // never the tax item
    // The last row, "Total Loans", stands for no item; the loan's closing row above it does.
    QCOMPARE(view->Selection(), EntityAddress());
    w.Key(Qt::Key_Up);
    QCOMPARE(view->Selection(), EntityAddress(0, 0, 0, 0, Item::Loan, 0));
    // Shift+Up scrolls and leaves the row; Escape clears.
    const int bottom = view->verticalScrollBar()->value();
    w.Key(Qt::Key_Up, Qt::ShiftModifier);
    QVERIFY(view->verticalScrollBar()->value() < bottom);
    QCOMPARE(view->Selection(), EntityAddress(0, 0, 0, 0, Item::Loan, 0));
    w.Key(Qt::Key_Escape);
    QCOMPARE(view->Selection(), EntityAddress());
    // Page Down scrolls by the visible height.
    view->verticalScrollBar()->setValue(0);
    w.Key(Qt::Key_PageDown);
    QCOMPARE(view->verticalScrollBar()->value(),
             std::min(view->verticalScrollBar()->maximum(), view->verticalScrollBar()->pageStep()));
    QVERIFY(!w.document->IsModified());
}

void SimpleViewTest::keysDoNothingWithoutAScenario() {
    for (const Edition edition : {Edition::Standard, Edition::Basic}) {
        const Window w =
            Open(edition, QSize(900, 600), 100, {}, std::make_unique<Database::CPERT>());
        const EntityAddress before = w.view->Position();
        for (const int key : {Qt::Key_Tab, Qt::Key_Down, Qt::Key_Right, Qt::Key_PageDown,
                              Qt::Key_Escape, Qt::Key_Backtab})
            w.Key(key);
        QCOMPARE(w.view->Position(), before);
        QCOMPARE(w.view->verticalScrollBar()->value(), 0);
        w.Click(QPoint(200, 200));
        QCOMPARE(w.view->Selection(), EntityAddress());
    }
}

void SimpleViewTest::wheelScrollsOrZooms() {
    const Window w = Open(Edition::Basic, QSize(1200, 500));
    QList<int> zoomSteps;
    connect(w.view.get(), &View::SheetView::ZoomStepRequested, this,
            [&](int step) { zoomSteps.push_back(step); });
    QScrollBar* bar = w.view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    w.Wheel(120);  // up from the top: stays
    QCOMPARE(bar->value(), 0);
    w.Wheel(-120);
    const int notch = bar->value();
    QVERIFY(notch > 0);
    w.Wheel(-120);
    QCOMPARE(bar->value(), std::min(bar->maximum(), 2 * notch));
    w.Wheel(120);
    QCOMPARE(bar->value(), notch);
    // With Ctrl or Shift held the wheel steps the zoom instead.
    w.Wheel(120, Qt::ControlModifier);
    w.Wheel(-240, Qt::ShiftModifier);
    QCOMPARE(zoomSteps, (QList<int>{1, -1}));
    QCOMPARE(bar->value(), notch);
    // Scrolled to the bottom, the page stays at the bottom when it grows.
    bar->setValue(bar->maximum());
    const int end = bar->maximum();
    w.Root().AddItem("Market stall", Item::Income);
    w.document->SetModifiedFlag(true);
    w.view->RequestRebuild();
    w.Settle();
    w.Settle();
    QVERIFY(bar->maximum() > end);
    QCOMPARE(bar->value(), bar->maximum());
}

void SimpleViewTest::draggingARowMovesItThroughTheDocument() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const Window w = Open(Edition::Standard, QSize(1400, 1500), 100, folder.path() + "/");
    const auto incomeNames = [&](int scenario, int company) {
        QStringList names;
        const auto& year = w.Root().GetCompany(0, scenario, company).GetYear(0);
        for (int i = 0; i < year.GetItemCount(Item::Income); ++i)
            names << QString::fromStdString(year.GetItem(Item::Income, i).GetName());
        return names;
    };
    const QStringList before = {QStringLiteral("Coffee & drinks"), QStringLiteral("Food sales"),
                                QStringLiteral("Catering")};
    QCOMPARE(incomeNames(0, 0), before);
    SimpleLayout layout = w.Layout();
    const QPoint coffee = layout.DescriptionCentre(QStringLiteral("Coffee & drinks"));
    const int step = layout.rows[layout.RowIndex(QStringLiteral("Food sales"))].rect.top() -
                     layout.rows[layout.RowIndex(QStringLiteral("Coffee & drinks"))].rect.top();
    // Less than 5 pixels: selected, nothing moves.
    w.Drag(coffee, {coffee + QPoint(2, 1), coffee + QPoint(1, 2)});
    QCOMPARE(incomeNames(0, 0), before);
    QVERIFY(!w.document->IsModified());
    QCOMPARE(w.view->Selection(), EntityAddress(0, 0, 0, 0, Item::Income, 0));
    // Down past the next row's top: behind it, in every scenario and company.
    QTest::mousePress(w.Viewport(), Qt::LeftButton, {}, coffee);
    for (const int dy : {3, step / 2, step + 3}) {
        const QPoint p = coffee + QPoint(40, dy);
        QMouseEvent move(QEvent::MouseMove, QPointF(p), w.Viewport()->mapToGlobal(QPointF(p)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.Viewport(), &move);
        w.Settle();
    }
    QVERIFY(w.view->grab().toImage().save(Artefacts() + "/simple-standard-drag-row.png"));
    QVERIFY(!w.document->IsModified());
    QTest::mouseRelease(w.Viewport(), Qt::LeftButton, {}, coffee + QPoint(40, step + 3));
    w.Settle();
    const QStringList after = {QStringLiteral("Food sales"), QStringLiteral("Coffee & drinks"),
                               QStringLiteral("Catering")};
    for (const auto& [s, c] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{-1, -1}})
        QCOMPARE(incomeNames(s, c), after);
    QVERIFY(w.document->IsModified());
    QVERIFY(!w.document->RecordedCopy().empty());
    QVERIFY(QFileInfo::exists(QString::fromStdString(w.document->RecordedCopy())));
    // The selection follows the row; the sheet shows the new order.
    QCOMPARE(w.view->Selection(), EntityAddress(0, 0, 0, 0, Item::Income, 1));
    layout = w.Layout();
    QVERIFY(layout.RowIndex(QStringLiteral("Food sales")) <
            layout.RowIndex(QStringLiteral("Coffee & drinks")));
    // Up above every row of the section: to the front.
    const QPoint catering = layout.DescriptionCentre(QStringLiteral("Catering"));
    w.Drag(catering, {catering + QPoint(0, -10), catering + QPoint(0, -3 * step)});
    QCOMPARE(incomeNames(0, 0),
             (QStringList{QStringLiteral("Catering"), QStringLiteral("Food sales"),
                          QStringLiteral("Coffee & drinks")}));
    QCOMPARE(w.view->Selection(), EntityAddress(0, 0, 0, 0, Item::Income, 0));
}

void SimpleViewTest::draggingTabsMovesScenariosAndCompanies() {
    const Window w = Open(Edition::Standard, QSize(1400, 900));
    const auto scenarioNames = [&] {
        QStringList names;
        const auto& view = w.Root().GetView(0);
        for (int s = 0; s < view.GetScenarioCount(); ++s)
            names << QString::fromStdString(view.GetScenario(s).GetName());
        return names;
    };
    SimpleLayout layout = w.Layout();
    const QRect base = layout.tabs[layout.TabIndex(QStringLiteral("Base case (Wt = 1)"))].rect;
    const QRect slow = layout.tabs[layout.TabIndex(QStringLiteral("Slow winter (Wt = 1)"))].rect;
    // The combined scenario's tab: selected, never dragged.
    const QPoint combined = layout.TabCentre(QStringLiteral("Consolidated"), kScenarioStrip);
    w.Drag(combined, {combined + QPoint(20, 0), combined + QPoint(slow.right() - combined.x(), 0)});
    QCOMPARE(w.view->GetCurrentScenario(), -1);
    QCOMPARE(scenarioNames(),
             (QStringList{QStringLiteral("Base case"), QStringLiteral("Slow winter")}));
    QVERIFY(!w.document->IsModified());
    // "Slow winter" left of "Base case": to the front (behind the combined scenario); the
    // position follows it.
    layout = w.Layout();
    const QPoint from = layout.TabCentre(QStringLiteral("Slow winter (Wt = 1)"));
    w.Drag(from, {from + QPoint(-10, 0), from + QPoint(base.left() - slow.left() - 4, 3)});
    QCOMPARE(scenarioNames(),
             (QStringList{QStringLiteral("Slow winter"), QStringLiteral("Base case")}));
    QCOMPARE(w.view->GetCurrentScenario(), 0);
    QVERIFY(w.document->IsModified());
    layout = w.Layout();
    QVERIFY(layout.TabIndex(QStringLiteral("Slow winter (Wt = 1)")) <
            layout.TabIndex(QStringLiteral("Base case (Wt = 1)")));
    // A company behind the other one.
    const QRect quay = layout.tabs[layout.TabIndex(QStringLiteral("Quay Street Café"))].rect;
    const QRect kiosk = layout.tabs[layout.TabIndex(QStringLiteral("Harbour Kiosk"))].rect;
    const QPoint press = quay.center();
    w.Drag(press, {press + QPoint(6, 0), press + QPoint(kiosk.left() - quay.left() + 2, 0)});
    const auto& view = w.Root().GetView(0);
    QCOMPARE(QString::fromStdString(view.GetScenario(1).GetCompany(0).GetName()),
             QStringLiteral("Harbour Kiosk"));
    QCOMPARE(QString::fromStdString(view.GetScenario(-1).GetCompany(1).GetName()),
             QStringLiteral("Quay Street Café"));
    QCOMPARE(w.view->GetCurrentCompany(), 1);
}

QTEST_MAIN(SimpleViewTest)
// A press on an Expected month cell of the Standard sheet opens the cell editor over it; a figure
// typed and Enter reach the row of that scenario and company and the sheet's total.
void SimpleViewTest::aFigureTypedIntoACellReachesTheTotal() {
    const Window w = Open(Edition::Standard, QSize(1400, 800));
    const QPoint may = w.Layout().MonthCell(QStringLiteral("Rent"), 4);
    QVERIFY(may.x() > 0);
    w.Click(may);
    QVERIFY(w.view->Editors().IsOpen());
    auto* editor = w.Viewport()->findChild<View::CellEditor*>();
    QVERIFY(editor != nullptr && editor->isVisible());
    editor->Box()->selectAll();
    QTest::keyClicks(editor->Box(), "1234.567");
    QTest::keyClick(editor->Box(), Qt::Key_Return);
    QVERIFY(!w.view->Editors().IsOpen());
    const auto& year = w.Root().GetCompany(0, 0, 0).GetYear(0);
    QCOMPARE(year.GetItemAs<Item::CItem>(Item::Expense, 1).expected[4], Database::Money{123'457});
    // The other scenario keeps its figure.
    QVERIFY(w.Root()
                .GetCompany(0, 1, 0)
                .GetYear(0)
                .GetItemAs<Item::CItem>(Item::Expense, 1)
                .expected[4] != 123'457);
    QVERIFY(w.document->IsModified());
    w.Settle();
    const auto& total =
        w.document->Calculated().GetCompany(0, 0, 0).GetYear(0).GetItemAs<Item::CItem>(
            Item::Total, Item::TotalExpenses);
    QCOMPARE(total.expected[4], year.GetItemAs<Item::CItem>(Item::Expense, 0).expected[4] +
                                    123'457 +
                                    year.GetItemAs<Item::CItem>(Item::Expense, 2).expected[4] +
                                    year.GetItemAs<Item::CItem>(Item::Expense, 3).expected[4] +
                                    year.GetItemAs<Item::CItem>(Item::Expense, 4).expected[4]);
}

#include "SimpleViewTest.moc"

// The Standard graph page: scroll bars hidden and "Offset Year" shown while it shows; a click on a
// legend name shows its series and marks the forecast; a press on the colour bar with the button
// held colours the chosen series; Up, Down and Space work the legend.
void SimpleViewTest::graphPageByMouseAndKeys() {
    Window w = Open(Edition::Standard, QSize(1300, 800));
    auto* offset = w.Viewport()->findChild<QCheckBox*>(QStringLiteral("box1190"));
    QVERIFY(offset != nullptr);
    QVERIFY(!offset->isVisible());
    w.view->SelectGraph(0);
    w.Settle();
    w.Settle();
    QVERIFY(offset->isVisible());
    QCOMPARE(offset->text(), QStringLiteral("Offset Year"));
    QVERIFY(!w.view->horizontalScrollBar()->isVisible());
    QVERIFY(!w.view->verticalScrollBar()->isVisible());
    SimpleLayout layout = w.Layout();
    QCOMPARE(layout.graphRows.size(), 16);
    QVERIFY(!layout.plotted);
    // The empty plot shows the hint right of the legend, until a series is shown.
    const QString hint = QStringLiteral("Click a name on the left to show its line.");
    const auto hintOf = [&hint](const SimpleLayout& l) -> const SimpleLayout::Text* {
        for (const auto& text : l.texts) {
            if (text.text == hint) return &text;
        }
        return nullptr;
    };
    const SimpleLayout::Text* shownHint = hintOf(layout);
    QVERIFY(shownHint != nullptr);
    QVERIFY(shownHint->cell.left() > layout.graphRows[0].right());
    QVERIFY(shownHint->width < shownHint->cell.width());  // the whole line fits
    QCOMPARE(offset->geometry().topLeft(), layout.offsetBox.topLeft());
    QVERIFY(!w.document->IsModified());

    w.Click(layout.graphRows[0].center());
    QVERIFY(w.document->Fields().series[0].shown);
    QVERIFY(w.document->IsModified());
    layout = w.Layout();
    QVERIFY(layout.plotted);
    QVERIFY(hintOf(layout) == nullptr);

    // Income is chosen: a press on the bar and a move with the button held colour it.
    const QRect bar = layout.colourBar;
    const QPoint from = bar.topLeft() + QPoint(bar.width() / 3, bar.height() / 2);
    const QPoint to = from + QPoint(bar.width() / 4, bar.height() / 6);
    w.Drag(from, {to});
    const std::int32_t expected = BarColourAt(bar, to);
    QCOMPARE(w.document->Fields().series[0].colour, expected);
    QVERIFY(w.document->Fields().series[0].shown);

    // The keyboard: Down chooses Direct Costs, Space shows it.
    w.view->setFocus();
    w.Key(Qt::Key_Down);
    w.Key(Qt::Key_Space);
    QVERIFY(w.document->Fields().series[1].shown);
    w.Key(Qt::Key_Space);
    QVERIFY(!w.document->Fields().series[1].shown);

    // A press away from the bar and the legend chooses nothing: the bar then colours nothing.
    w.Click(QPoint(w.Viewport()->width() - 40, w.Viewport()->height() - 40));
    const auto before = w.document->Fields().series[0].colour;
    w.Click(bar.topLeft() + QPoint(2, bar.height() - 3));
    QCOMPARE(w.document->Fields().series[0].colour, before);

    QVERIFY(offset->isVisible());
    QTest::mouseClick(offset, Qt::LeftButton, {}, QPoint(8, offset->height() / 2));
    QCOMPARE(w.document->Fields().offsetYear, 1);
    w.Settle();
    QVERIFY(offset->isChecked());
    // The first year, 2025, starts in April: its first month reads "Apr 25" with the offset.
    const auto has = [](const SimpleLayout& l, const QString& text) {
        return std::any_of(l.texts.begin(), l.texts.end(),
                           [&](const SimpleLayout::Text& t) { return t.text == text; });
    };
    layout = w.Layout();
    QVERIFY(has(layout, QStringLiteral("Feb 26")));
    QVERIFY(!has(layout, QStringLiteral("Feb 25")));
    QTest::mouseClick(offset, Qt::LeftButton, {}, QPoint(8, offset->height() / 2));
    QCOMPARE(w.document->Fields().offsetYear, 0);
    layout = w.Layout();
    QVERIFY(has(layout, QStringLiteral("Feb 25")));

    // Back on a year the sheet scrolls again and the box hides.
    w.view->SelectYear(0);
    w.Settle();
    w.Settle();
    QVERIFY(!offset->isVisible());
    QVERIFY(w.view->verticalScrollBar()->isVisible());
}

// The legend is a focus stop of its own on the graph page, after the tab strips: a user on the
// keyboard alone reaches it with Tab (here Shift+Tab from the year strip) and works it.
void SimpleViewTest::graphLegendIsReachedWithTheKeyboard() {
    Window w = Open(Edition::Standard, QSize(1300, 800));
    w.Key(Qt::Key_Tab);  // the year strip
    w.Key(Qt::Key_Right);
    w.Key(Qt::Key_Right);
    QCOMPARE(w.view->GetCurrentGraph(), 0);
    w.Settle();
    w.Key(Qt::Key_Backtab);  // back round to the last stop: the legend
    w.Key(Qt::Key_Down);
    w.Key(Qt::Key_Space);
    QVERIFY(w.document->Fields().series[0].shown);
    QCOMPARE(w.view->GetCurrentGraph(), 0);  // the strips were left alone
}

void SimpleViewTest::graphScreenshots_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::newRow("standard") << 1 << "graph-standard" << 1300;
    QTest::newRow("standard narrow") << 1 << "graph-standard-900" << 900;
    QTest::newRow("advanced") << 2 << "graph-advanced" << 1300;
    QTest::newRow("advanced narrow") << 2 << "graph-advanced-900" << 900;
}

// Graphs of several series over three years, for a person to look at: the month labels do not
// run into each other and the legend lines up.
void SimpleViewTest::graphScreenshots() {
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(int, width);
    const auto edition = static_cast<Edition>(mode);
    auto root = sample::Cafe(edition);
    QCOMPARE(root->AddYear(2027, 3, 12, 1), 0);
    QCOMPARE(root->AddGraph("Trading", -1), 0);
    for (int s = -1; s < root->GetView(0).GetScenarioCount(); ++s) {
        auto& scenario = root->GetView(0).GetScenario(s);
        for (int c = -1; c < scenario.GetCompanyCount(); ++c) {
            auto& company = scenario.GetCompany(c);
            for (int y = 0; y < company.GetYearCount(); ++y) {
                auto& graph = company.GetYear(y).graphs.At(0);
                const std::array<std::pair<int, std::int32_t>, 4> lines = {
                    {{Item::TotalIncome, 0x00A000},
                     {Item::GrossSurplus, 0xC00000},
                     {Item::NetCashMovement, 0x0000C0},
                     {Item::BankBalance, 0x008CFF}}};
                for (const auto& [series, colour] : lines) {
                    graph.seriesVisible[1][static_cast<size_t>(series)] = true;
                    graph.seriesColour[1][static_cast<size_t>(series)] = colour;
                }
                graph.seriesVisible[0][Item::TotalIncome] = y == 0;
                graph.seriesColour[0][Item::TotalIncome] = 0x606060;
            }
        }
    }
    Window w = Open(edition, QSize(width, 760), 100, {}, std::move(root));
    if (edition != Edition::Advanced) {
        auto& fields = w.document->EditFields();
        for (const int series : {0, 2, 6, 12, 13})
            fields.series[static_cast<size_t>(series)].shown = true;
    }
    w.view->SelectGraph(0);
    w.Settle();
    w.Settle();
    const QString path = Artefacts() + QStringLiteral("/") + name + QStringLiteral(".png");
    QVERIFY(w.view->grab().save(path));
    qInfo("%s", qPrintable(path));
}
