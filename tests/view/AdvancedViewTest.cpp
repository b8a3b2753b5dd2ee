/*
 * Builds a small sample forecast in a real Advanced sheet window, sends it mouse, wheel and key
 * events, and checks what the window, the document and the recovery copy hold afterwards. A test
 * makes a Window, asks its SheetMap where a row, cell or tab is drawn, aims events at that
 * rectangle, then reads the selection, the model or the signals caught by a QSignalSpy. Events are
 * delivered synchronously, so results can be checked on the next line. A rectangle holds for the
 * page it was measured on: after a change that shifts rows or tabs a new map is needed. Some tests
 * also save pictures to the artefacts folder, for people to look at.
 */
#include <QDir>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "SampleForecast.h"
#include "SheetMap.h"
#include "document/Document.h"
#include "model/Items.h"
#include "persistence/DocumentFields.h"
#include "view/CellEditor.h"
#include "view/SheetView.h"
#include "widgets/NumberEdit.h"

using Database::EntityAddress;
// Marks a level of an address that is not set. It is not the same as -1, which the tests use as
// the index of the combined scenario and of the consolidated company.
constexpr int kNo = EntityAddress::NoIndex;

namespace Database {
// How QCOMPARE shows an address.
char* toString(const EntityAddress& a) {
    // QCOMPARE finds this overload by argument-dependent lookup, which is why it stands in the
    // namespace of EntityAddress. QTest::toString allocates the text with new[], and QCOMPARE
    // deletes it after printing.
    return QTest::toString(QStringLiteral("(%1, %2, %3, %4, graph %5, type %6, item %7)")
                               .arg(a.view)
                               .arg(a.scenario)
                               .arg(a.company)
                               .arg(a.year)
                               .arg(a.graph)
                               .arg(a.type)
                               .arg(a.item));
}
}  // namespace Database

namespace {

// A row of the first view, scenario, company and year; just the type and the item differ between
// tests. RowAt(0, 1) is the second income row, Food sales.
EntityAddress RowAt(int type, int item) {
    return EntityAddress(0, 0, 0, 0, type, item);
}

// The number of arguments gives the tab's level: TabAt(0) is a view tab, TabAt(0, 0) a scenario,
// TabAt(0, 0, 1) the second company. Type and item stay unset, which keeps a tab's address apart
// from a row's.
EntityAddress TabAt(int view, int scenario = kNo, int company = kNo, int year = kNo,
                    int graph = kNo) {
    return EntityAddress(view, scenario, company, year, kNo, kNo, graph);
}

// The café's forecast in an Advanced sheet window with a recovery folder of its own.
struct Window {
    // Members are destroyed in reverse order, so the order here matters: the view goes first, then
    // the document, and the folder with the recovery copy last.
    QTemporaryDir folder;
    std::unique_ptr<Doc::Document> document;
    std::unique_ptr<View::SheetView> view;

    // Fills the document before the view gets it, and sizes the view before showing it, so the
    // first exposed page already has the forecast, the zoom and the size the test asked for. The
    // zoom travels in the document's fields, not through a call on the view.
    explicit Window(QSize size = QSize(1400, 900), int zoom = 100) {
        document = std::make_unique<Doc::Document>(Database::Edition::Advanced,
                                                   (folder.path() + "/").toStdString());
        Persistence::DocumentFields fields;
        // A constant stamp, so that the document does not depend on the time of the run.
        fields.lastModified = 1'734'000'000;
        fields.zoom = zoom;
        document->Replace(sample::Cafe(Database::Edition::Advanced), fields);
        view = View::SheetView::Create(Database::Edition::Advanced);
        view->resize(size);
        view->SetDocument(document.get());
        view->show();
        // qFatal ends the whole run. A failing QVERIFY would merely return from this constructor,
        // and the test would go on with a window that was never exposed.
        if (!QTest::qWaitForWindowExposed(view.get())) qFatal("the window was not exposed");
        view->setFocus();
        Paint();
    }
    // The view lets go of the document while both still exist; the members are destroyed after
    // this body has run.
    ~Window() { view->SetDocument(nullptr); }

    QWidget* Port() const { return view->viewport(); }
    // repaint() draws before it returns, where update() would wait for the event loop, which most
    // of these tests never turn again.
    void Paint() const { view->viewport()->repaint(); }
    // Made from the view's state at the time of the call. Take another after collapsing, dragging
    // or scrolling; a rectangle from the earlier map may point at a different row.
    SheetMap Map() const { return SheetMap(*view); }
    // A writable reference straight into the document's model, for the first view and first year.
    // A test that writes through it changes the model without making an edit in the window.
    Database::CYear& Year(int scenario = 0, int company = 0) const {
        return document->Root().GetCompany(0, scenario, company).GetYear(0);
    }
    QString ItemName(int type, int item, int scenario = 0, int company = 0) const {
        return QString::fromStdString(Year(scenario, company).GetItem(type, item).GetName());
    }
    QString CompanyName(int company, int scenario = 0) const {
        return QString::fromStdString(document->Root().GetCompany(0, scenario, company).GetName());
    }

    // Sends one press, release or double click to the viewport, where a scroll area receives its
    // mouse events. sendEvent returns after the handlers have run.
    void Mouse(QEvent::Type type, QPoint p, Qt::MouseButton button,
               Qt::KeyboardModifiers modifiers = {}) const {
        // buttons() tells what is held after the event: a pressed button is included, a released
        // one no longer is. With one button in play, a release therefore carries none.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
        QMouseEvent event(type, QPointF(p), Port()->mapToGlobal(QPointF(p)), button, buttons,
                          modifiers);
        QCoreApplication::sendEvent(Port(), &event);
    }
    void Press(QPoint p, Qt::MouseButton button = Qt::LeftButton) const {
        Mouse(QEvent::MouseButtonPress, p, button);
    }
    void Release(QPoint p, Qt::MouseButton button = Qt::LeftButton) const {
        Mouse(QEvent::MouseButtonRelease, p, button);
    }
    // A move has no button of its own, so button() is NoButton and the held one goes in buttons().
    // Pass Qt::NoButton as held for a pointer that moves with nothing pressed.
    void Move(QPoint p, Qt::MouseButton held = Qt::LeftButton) const {
        QMouseEvent event(QEvent::MouseMove, QPointF(p), Port()->mapToGlobal(QPointF(p)),
                          Qt::NoButton, Qt::MouseButtons(held), {});
        QCoreApplication::sendEvent(Port(), &event);
    }
    // A press, moves in steps of a few pixels to the end point, and a release.
    void Drag(QPoint from, QPoint to) const {
        // The press fixes the starting point; the view then sees a series of moves as from a real
        // hand, not one jump to the target.
        Press(from);
        const QPoint d = to - from;
        // One step for every four pixels, counted along both axes: a drag of 400 to the right
        // makes 100 moves. The minimum of 1 avoids dividing by zero when from and to are the same.
        // Each point is worked out from the start, so rounding does not add up and the last move
        // lands exactly on the end point.
        const int steps = std::max(1, d.manhattanLength() / 4);
        for (int i = 1; i <= steps; ++i)
            Move(from + d * i / steps);
        Release(to);
    }
    // Qt's own sequence for a double click: press, release, double click, release. The first pair
    // acts as an ordinary click, so its selection has taken place before the double click arrives.
    void DoubleClick(QPoint p) const {
        Press(p);
        Release(p);
        Mouse(QEvent::MouseButtonDblClick, p, Qt::LeftButton);
        Release(p);
    }
    // The delta is in eighths of a degree, where 120 is one notch of a common wheel; positive
    // turns away from the user and scrolls up. The pixel delta is left null, so the angle is the
    // one measure given. The pointer is at a fixed point, (400, 400) in the viewport.
    void Wheel(int delta, Qt::KeyboardModifiers modifiers = {},
               Qt::MouseButtons buttons = {}) const {
        const QPointF p(400, 400);
        QWheelEvent event(p, Port()->mapToGlobal(p), QPoint(), QPoint(0, delta), buttons, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Port(), &event);
    }
    // Goes straight to the view, whichever widget has the focus. Keys for an open cell editor must
    // be sent to the editor's box instead.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(view.get(), key, modifiers);
    }
};

// mkpath makes missing parent folders and also succeeds when the folder is already there, so this
// can be called before every save.
QString Artefacts() {
    const QString dir = QStringLiteral(QUORVEL_ARTEFACTS);
    QDir().mkpath(dir);
    return dir;
}

// Paints first, so the picture shows the state after the last event. QVERIFY returns from this
// helper alone: a picture that cannot be saved marks the test as failed, but the calling test runs
// on.
void Shoot(const Window& w, const QString& name) {
    w.Paint();
    QVERIFY(w.view->grab().toImage().save(Artefacts() + "/" + name + ".png"));
}

}  // namespace

// The Advanced sheet window under the mouse and the keys: QTest events on the real window over a
// document, positions taken from a twin of its page.
class AdvancedViewTest : public QObject {
    Q_OBJECT

  private slots:
    // QTest runs these slots in the order of declaration. A test makes its own Window, so what one
    // does to the forecast does not reach the next.
    void combinedAndConsolidatedTabsClickButDoNotDrag();
    void aPressThatMovesLessThanFivePixelsNeverMovesAnything();
    void aTabDroppedOutsideTheStripGoesToTheEndOrTheFront();
    void aRowDraggedOntoAnotherTakesItsPlaceInEveryCopy();
    void collapsingIncomeKeepsTotalIncomeAndIsRecorded();
    void aColumnToggleSwitchesTheColumnThroughTheDocument();
    void shiftUpScrollsEvenWithARowSelected();
    void downWalksTheRowsAcrossTypesAndStopsAfterTheLastLoan();
    void tabAndShiftTabWalkTheFocusStops();
    void leftAndRightStepTheTabsOfTheSelectedLevel();
    void escapeClearsAndPageDownScrolls();
    void theWheelScrollsAndWithCtrlOrShiftAsksForAZoomStep();
    void theMiddleButtonPans();
    // QTest calls the slot ending in _data first, to fill a table, then runs the test of the same
    // name once for each row.
    void doubleClicksAskForTheirEditors_data();
    void doubleClicksAskForTheirEditors();
    void pressesOnCellsAskForTheInPlaceEditors();
    void aPageScrolledToTheBottomStaysThere();
    void rowsNeverShowHalfUnderTheColumnHeadings();
    void aFigureTypedIntoACellReachesTheTotalsAndTheRecoveryCopy();
    void editorsOpenOverTheirCells_data();
    void editorsOpenOverTheirCells();
};

// The combined scenario and the consolidated company, both at index -1, can be selected but have
// no place of their own in the order. A 400 pixel drag is far longer than a drag needs to begin,
// so the distance cannot be what keeps them still.
void AdvancedViewTest::combinedAndConsolidatedTabsClickButDoNotDrag() {
    Window w;
    // Counts the view's reports of an edit. It is declared after the window, and so destroyed
    // before the view it listens to.
    QSignalSpy edited(w.view.get(), &View::SheetView::Edited);
    const QRect consolidated = w.Map().Tab(2, TabAt(0, 0, -1));
    QVERIFY(!consolidated.isEmpty());
    w.Drag(consolidated.center(), consolidated.center() + QPoint(400, 0));
    QCOMPARE(w.view->GetCurrentCompany(), -1);
    QCOMPARE(w.view->Selection(), TabAt(0, 0, -1));
    w.Paint();
    const QRect combined = w.Map().Tab(1, TabAt(0, -1));
    QVERIFY(!combined.isEmpty());
    w.Drag(combined.center(), combined.center() + QPoint(400, 0));
    QCOMPARE(w.view->GetCurrentScenario(), -1);
    QCOMPARE(w.CompanyName(0), QStringLiteral("Quay Street Café"));
    QCOMPARE(w.document->Root().GetScenario(0, 0).GetName(), std::string("Base case"));
    // Changing the current tab is not an edit: the document stays unmodified and no Edited signal
    // is sent.
    QVERIFY(!w.document->IsModified());
    QCOMPARE(edited.count(), 0);
}

void AdvancedViewTest::aPressThatMovesLessThanFivePixelsNeverMovesAnything() {
    Window w;
    const SheetMap map = w.Map();
    const QRect quay = map.Tab(2, TabAt(0, 0, 0));
    const QRect kiosk = map.Tab(2, TabAt(0, 0, 1));
    // Four pixels towards the next tab's place: selected, not moved.
    w.Press(quay.center());
    // Two across and two down make four pixels counted along the axes, just under the five in
    // question.
    w.Move(quay.center() + QPoint(2, 2));
    w.Release(quay.center() + QPoint(2, 2));
    QCOMPARE(w.view->Selection(), TabAt(0, 0, 0));
    // A row pressed at the border of the next row.
    const QRect food = map.Row("Food sales");
    // One pixel above the row's last line, so a move of four ends three pixels inside the next
    // row. The pointer really changes rows, and it is the short distance alone that prevents a
    // move.
    const QPoint press(food.center().x(), food.bottom() - 1);
    w.Press(press);
    w.Move(press + QPoint(0, 4));
    w.Release(press + QPoint(0, 4));
    QCOMPARE(w.view->Selection(), RowAt(0, 1));
    QCOMPARE(w.CompanyName(0), QStringLiteral("Quay Street Café"));
    QCOMPARE(w.ItemName(0, 1), QStringLiteral("Food sales"));
    QVERIFY(!w.document->IsModified());
    // The same moves made long enough do move (the test is not blind).
    w.Drag(quay.center(), kiosk.center());
    QCOMPARE(w.CompanyName(1), QStringLiteral("Quay Street Café"));
}

void AdvancedViewTest::aTabDroppedOutsideTheStripGoesToTheEndOrTheFront() {
    Window w;
    QSignalSpy edited(w.view.get(), &View::SheetView::Edited);
    SheetMap map = w.Map();
    const QRect quay = map.Tab(2, TabAt(0, 0, 0));
    const QRect kiosk = map.Tab(2, TabAt(0, 0, 1));
    // Along the strip past its last tab: the end.
    const QPoint beyond(kiosk.right() + 200, quay.center().y());
    // The drop lies 200 pixels past the last company tab and over no tab at all, so the place
    // comes from the side it lies on. Quay Street Café goes from index 0 to 1 and Harbour Kiosk
    // closes up to 0.
    w.Drag(quay.center(), beyond);
    w.Paint();
    QCOMPARE(w.CompanyName(0), QStringLiteral("Harbour Kiosk"));
    QCOMPARE(w.CompanyName(1), QStringLiteral("Quay Street Café"));
    // In every scenario, and the window follows the company it moved.
    QCOMPARE(w.CompanyName(1, 1), QStringLiteral("Quay Street Café"));
    // Both the current company and the selected tab change from 0 to 1, because they follow the
    // company and not the index.
    QCOMPARE(w.view->GetCurrentCompany(), 1);
    QCOMPARE(w.view->Selection(), TabAt(0, 0, 1));
    QVERIFY(w.document->IsModified());
    QCOMPARE(edited.count(), 1);
    // Dragged off the strip into the sheet, left of where it was pressed: the front.
    map = w.Map();
    const QRect moved = map.Tab(2, TabAt(0, 0, 1));
    QVERIFY(!moved.isEmpty());
    // This point is in the rows, outside the tab strip: 30 pixels left of the tab and 40 below the
    // top of the row area. The sideways direction still decides, so the company goes to the front.
    w.Drag(moved.center(), QPoint(moved.left() - 30, map.RowArea().top() + 40));
    QCOMPARE(w.CompanyName(0), QStringLiteral("Quay Street Café"));
    QCOMPARE(w.view->GetCurrentCompany(), 0);
    // A view tab dragged down past the last view.
    map = w.Map();
    const QRect budget = map.Tab(0, TabAt(0));
    QVERIFY(!budget.isEmpty());
    // The view tabs are stacked from top to bottom, so past their end means below. Budget goes
    // from index 0 to 1 and stays the current view.
    w.Drag(budget.center(), budget.center() + QPoint(0, 300));
    QCOMPARE(w.document->Root().GetView(1).GetName(), std::string("Budget"));
    QCOMPARE(w.view->GetCurrentView(), 1);
}

// The dragged row takes the index of the row it is dropped on, and the rows between close up.
// Coffee, Food, Catering becomes Food, Catering, Coffee when the first is dropped on the third.
void AdvancedViewTest::aRowDraggedOntoAnotherTakesItsPlaceInEveryCopy() {
    Window w;
    const SheetMap map = w.Map();
    const QRect coffee = map.Row("Coffee & drinks");
    const QRect catering = map.Row("Catering");
    QVERIFY(!coffee.isEmpty() && !catering.isEmpty());
    // Half way, for a picture of the row being dragged.
    w.Press(coffee.center());
    // Moves by hand instead of calling Drag(), because the button has to be still down when the
    // picture is taken.
    for (int y = 4; y <= catering.center().y() - coffee.center().y(); y += 4)
        w.Move(coffee.center() + QPoint(0, y));
    Shoot(w, QStringLiteral("advanced-drag-row"));
    w.Release(catering.center());
    QCOMPARE(w.ItemName(0, 0), QStringLiteral("Food sales"));
    QCOMPARE(w.ItemName(0, 1), QStringLiteral("Catering"));
    QCOMPARE(w.ItemName(0, 2), QStringLiteral("Coffee & drinks"));
    // The second company of the second scenario: the order of rows is shared, so a drag in one
    // copy reorders the others too.
    QCOMPARE(w.ItemName(0, 2, 1, 1), QStringLiteral("Coffee & drinks"));
    QCOMPARE(w.view->Selection(), RowAt(0, 2));
    // The note that was attached to the first row follows it.
    const auto& note = w.Year().GetItemAs<Item::CNote>(Item::Note, 0);
    QCOMPARE(note.entries.size(), size_t(1));
    // The note entry refers to its row by position, so the move from 0 to 2 has to be carried over
    // to it, or the note would end up on Food sales.
    QCOMPARE(note.entries[0].position, 2);
    // Dragged back up onto the first row: it takes its place.
    w.Paint();
    // The rows have changed places since the first map, so coffee and catering now hold the wrong
    // rectangles.
    const SheetMap after = w.Map();
    w.Drag(after.Row("Coffee & drinks").center(), after.Row("Food sales").center());
    QCOMPARE(w.ItemName(0, 0), QStringLiteral("Coffee & drinks"));
    QCOMPARE(w.ItemName(0, 1), QStringLiteral("Food sales"));
    // A tab being dragged, for a picture.
    w.Paint();
    const QRect quay = w.Map().Tab(2, TabAt(0, 0, 0));
    w.Press(quay.center());
    for (int x = 4; x <= 120; x += 4)
        w.Move(quay.center() + QPoint(x, 0));
    Shoot(w, QStringLiteral("advanced-drag-tab"));
    // Ends the drag so that the window is not torn down with a button held. The outcome is not
    // checked; this part is for the picture.
    w.Release(quay.center() + QPoint(120, 0));
}

// Follows one collapse through the places that must agree on it: the year's stored state, the rows
// drawn, the row a click finds, and the recovery copy read back into a second document.
void AdvancedViewTest::collapsingIncomeKeepsTotalIncomeAndIsRecorded() {
    Window w;
    QSignalSpy edited(w.view.get(), &View::SheetView::Edited);
    w.view->SelectAddress(RowAt(0, 1));
    const QRect box = w.Map().HeadingBox("INCOME");
    QVERIFY(!box.isEmpty());
    w.Press(box.center());
    w.Release(box.center());
    // The selection goes, the state is stored in the year and recorded.
    QCOMPARE(w.view->Selection(), EntityAddress());
    // 0 is collapsed, 1 is open. The state belongs to the year in the document, which is why
    // folding a section counts as a change.
    QCOMPARE(w.Year().GetSectionExpandState(Item::Income), 0);
    QVERIFY(w.document->IsModified());
    QCOMPARE(edited.count(), 1);
    // A forecast that has never been saved is called Untitled, and its copy goes into the window's
    // own temporary folder.
    const QString copy = w.folder.path() + "/Untitled.cfa-ar";
    QVERIFY(QFile::exists(copy));
    Shoot(w, QStringLiteral("advanced-collapsed-income"));
    // The rows the window shows are those of the stored states: Total Income stays, the income
    // rows go, and a click lands on the row drawn there.
    const SheetMap map = w.Map();
    const auto captions = map.Captions();
    QVERIFY(std::find(captions.begin(), captions.end(), "Total Income") != captions.end());
    QVERIFY(std::find(captions.begin(), captions.end(), "Food sales") == captions.end());
    const QRect beans = map.Row("Coffee beans");
    w.Press(beans.center());
    w.Release(beans.center());
    // Checks drawing against hit testing. If clicks were still worked out from the open section, a
    // press on Coffee beans would find another row than the one drawn there.
    QCOMPARE(w.view->Selection(), RowAt(1, 0));
    // The recovery copy keeps the collapsed section.
    Doc::Document restored(Database::Edition::Advanced, {});
    // Open() returns an optional that holds a value on failure, so an empty one means the copy was
    // read.
    QVERIFY(!restored.Open(copy.toStdString()).has_value());
    QCOMPARE(restored.Root().GetCompany(0, 0, 0).GetYear(0).GetSectionExpandState(Item::Income), 0);
    // Opened again.
    w.Press(box.center());
    w.Release(box.center());
    QCOMPARE(w.Year().GetSectionExpandState(Item::Income), 1);
    const auto open = w.Map().Captions();
    QVERIFY(std::find(open.begin(), open.end(), "Food sales") != open.end());
    // The three income rows, Coffee & drinks, Food sales and Catering, are back, so Coffee beans
    // is three row heights lower.
    QCOMPARE(w.Map().Row("Coffee beans").top(), beans.top() + 3 * w.Map().RowHeight());
}

// Presses one toggle twice and checks that just the Expected column of April goes and comes back,
// while its Actual column stays.
void AdvancedViewTest::aColumnToggleSwitchesTheColumnThroughTheDocument() {
    Window w;
    w.view->SelectAddress(RowAt(0, 0));
    // Group 0 is April's; kind 1 its Expected column.
    const QRect toggle = w.Map().Toggle(0, 1);
    QVERIFY(!toggle.isEmpty());
    w.Press(toggle.center());
    w.Release(toggle.center());
    // The months are indexed by calendar, January being 0, so April is 3 although it is the first
    // month of this fiscal year.
    QVERIFY(!w.Year().display.expectedShown[3]);
    QVERIFY(w.Year().display.actualShown[3]);
    QVERIFY(w.document->IsModified());
    // A toggle keeps the selection; the band beside it clears it.
    QCOMPARE(w.view->Selection(), RowAt(0, 0));
    // The April Expected cell is gone from the page.
    QVERIFY(w.Map().Cell("Coffee & drinks", 3 + 12).isEmpty());
    w.Press(toggle.center());
    w.Release(toggle.center());
    QVERIFY(w.Year().display.expectedShown[3]);
    w.Press(toggle.center() + QPoint(0, toggle.height() * 3));
    QCOMPARE(w.view->Selection(), EntityAddress());
}

// Up and Down alone walk the selection; with Shift they scroll and leave the selected row as it
// is.
void AdvancedViewTest::shiftUpScrollsEvenWithARowSelected() {
    Window w;
    QScrollBar* v = w.view->verticalScrollBar();
    // Starts away from the top, so there is room to scroll up.
    v->setValue(150);
    w.Paint();
    const SheetMap map = w.Map();
    const QRect wages = map.Row("Wages");
    QVERIFY(map.RowArea().contains(wages));
    w.Press(wages.center());
    w.Release(wages.center());
    QCOMPARE(w.view->Selection(), RowAt(2, 0));
    w.Key(Qt::Key_Up, Qt::ShiftModifier);
    // One step is a twentieth of the visible page, at least one pixel. With a page step of 600 it
    // would be 30, taking 150 to 120.
    QCOMPARE(v->value(), 150 - std::max(1, v->pageStep() / 20));
    QCOMPARE(w.view->Selection(), RowAt(2, 0));
    w.Key(Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(v->value(), 150);
}

// Down and Up treat the rows of all sections as one list: from the last income row, type 0 item 2,
// the next is the first direct cost, type 1 item 0.
void AdvancedViewTest::downWalksTheRowsAcrossTypesAndStopsAfterTheLastLoan() {
    Window w;
    w.view->SelectAddress(RowAt(0, 2));
    w.Key(Qt::Key_Down);
    QCOMPARE(w.view->Selection(), RowAt(1, 0));
    w.Key(Qt::Key_Up);
    QCOMPARE(w.view->Selection(), RowAt(0, 2));
    // A hidden first direct cost is stepped over.
    w.Year().GetItem(Item::DirectCost, 0).SetHidden(true);
    w.Key(Qt::Key_Down);
    QCOMPARE(w.view->Selection(), RowAt(1, 1));
    // The last loan: Down leaves the selection where it is.
    w.view->SelectAddress(RowAt(Item::Loan, 0));
    w.Key(Qt::Key_Down);
    QCOMPARE(w.view->Selection(), RowAt(Item::Loan, 0));
    // In a low window Up from the loan reaches the investment, whose first row (its interest
    // under OTHER INCOME) is below the window: the page scrolls to show it.
    Window low(QSize(1400, 450));
    QScrollBar* v = low.view->verticalScrollBar();
    // Makes sure that the row is out of sight to begin with; otherwise the page would have no
    // reason to scroll and the checks below would prove nothing.
    QVERIFY(!low.Map().RowArea().contains(low.Map().Row("Interest Term deposit")));
    low.view->SelectAddress(RowAt(Item::Loan, 0));
    low.Key(Qt::Key_Up);
    // Up from the loan finds the investment by its place in the order of types, though it is drawn
    // elsewhere on the page.
    QCOMPARE(low.view->Selection(), RowAt(Item::Investment, 0));
    low.Paint();
    low.Paint();
    QVERIFY(v->value() > 0);
    const SheetMap map = low.Map();
    const QRect interest = map.Row("Interest Term deposit");
    QVERIFY(!interest.isEmpty());
    QVERIFY(map.RowArea().contains(interest));
}

void AdvancedViewTest::tabAndShiftTabWalkTheFocusStops() {
    Window w;
    // The stops run from the outer level to the inner: view, scenario, company, year, the first
    // row, and then round to the view again. The walk begins with nothing selected.
    const QList<EntityAddress> stops = {TabAt(0),          TabAt(0, 0), TabAt(0, 0, 0),
                                        TabAt(0, 0, 0, 0), RowAt(0, 0), TabAt(0)};
    for (const EntityAddress& stop : stops) {
        w.Key(Qt::Key_Tab);
        QCOMPARE(w.view->Selection(), stop);
    }
    // Qt normally reports Shift+Tab as Backtab. The test also sends a plain Tab with Shift, and
    // both must step backwards: from the view to the row, then from the row to the year tab.
    w.Key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(w.view->Selection(), RowAt(0, 0));
    w.Key(Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(w.view->Selection(), TabAt(0, 0, 0, 0));
}

// The arrows act on the level of the selected tab: with a company tab selected, Left and Right
// change the company.
void AdvancedViewTest::leftAndRightStepTheTabsOfTheSelectedLevel() {
    Window w;
    const QRect quay = w.Map().Tab(2, TabAt(0, 0, 0));
    w.Press(quay.center());
    w.Release(quay.center());
    w.Key(Qt::Key_Right);
    QCOMPARE(w.view->Selection(), TabAt(0, 0, 1));
    QCOMPARE(w.view->GetCurrentCompany(), 1);
    // Already on the last company, so the key does nothing: it does not wrap round to the first.
    w.Key(Qt::Key_Right);
    QCOMPARE(w.view->GetCurrentCompany(), 1);
    // Two steps to the left, from 1 to 0 and from 0 to -1: the consolidated tab is part of the
    // walk and stands before the first company.
    w.Key(Qt::Key_Left);
    w.Key(Qt::Key_Left);
    QCOMPARE(w.view->Selection(), TabAt(0, 0, -1));
    QCOMPARE(w.view->GetCurrentCompany(), -1);
    // A view tab: Down steps the views.
    w.view->SelectAddress(TabAt(0));
    w.Key(Qt::Key_Down);
    QCOMPARE(w.view->GetCurrentView(), 1);
}

void AdvancedViewTest::escapeClearsAndPageDownScrolls() {
    Window w;
    w.view->SelectAddress(RowAt(0, 1));
    w.Key(Qt::Key_Escape);
    QCOMPARE(w.view->Selection(), EntityAddress());
    QScrollBar* v = w.view->verticalScrollBar();
    w.Key(Qt::Key_PageDown);
    // A whole page, or just to the end when less than a page is left.
    QCOMPARE(v->value(), std::min(v->maximum(), v->pageStep()));
    w.Key(Qt::Key_PageUp);
    // The second Page Up has nowhere left to go and must stop at 0.
    w.Key(Qt::Key_PageUp);
    QCOMPARE(v->value(), 0);
    QScrollBar* h = w.view->horizontalScrollBar();
    // Nothing is selected after Escape, so Right scrolls the page sideways instead of stepping a
    // tab.
    w.Key(Qt::Key_Right);
    QCOMPARE(h->value(), std::max(1, h->pageStep() / 20));
}

// The view does not change the zoom itself; it emits ZoomStepRequested with +1 or -1 and leaves
// the answer to whoever is connected.
void AdvancedViewTest::theWheelScrollsAndWithCtrlOrShiftAsksForAZoomStep() {
    Window w;
    QSignalSpy zoom(w.view.get(), &View::SheetView::ZoomStepRequested);
    QScrollBar* v = w.view->verticalScrollBar();
    const int row = w.Map().RowHeight();
    const int lines = QApplication::wheelScrollLines();
    w.Wheel(-120);
    // A notch scrolls the system's number of lines, each one row high, so with 3 lines and rows of
    // 20 pixels the page would move 60.
    QCOMPARE(v->value(), lines * row);
    // Two notches up after one down: the surplus is cut off at the top.
    w.Wheel(240);
    QCOMPARE(v->value(), 0);
    QCOMPARE(zoom.count(), 0);
    w.Wheel(120, Qt::ControlModifier);
    w.Wheel(-120, Qt::ShiftModifier);
    // Turning the wheel with the right button held asks for a zoom step too, as Ctrl and Shift do.
    w.Wheel(-120, {}, Qt::RightButton);
    QCOMPARE(zoom.count(), 3);
    QCOMPARE(zoom.at(0).at(0).toInt(), 1);
    QCOMPARE(zoom.at(1).at(0).toInt(), -1);
    QCOMPARE(zoom.at(2).at(0).toInt(), -1);
    // Two of the three turns were downwards and would have scrolled the page, so a value of 0
    // shows that a zoom request does not scroll as well.
    QCOMPARE(v->value(), 0);
}

// Panning has two forms: hold the middle button and move, or click it and move freely until the
// next left click. The distance from the anchor, less 4 pixels, is the step in either direction.
void AdvancedViewTest::theMiddleButtonPans() {
    Window w;
    QScrollBar* v = w.view->verticalScrollBar();
    QScrollBar* h = w.view->horizontalScrollBar();
    w.view->SelectAddress(RowAt(0, 0));
    const QPoint anchor = w.Map().RowArea().center();
    w.Press(anchor, Qt::MiddleButton);
    QCOMPARE(w.view->Selection(), EntityAddress());
    QCOMPARE(w.Port()->cursor().shape(), Qt::BitmapCursor);
    // Each move runs a pan step: 60 pixels down moves the page 56; 3 to the side is none.
    QVERIFY(w.Port()->cursor().pixmap().save(Artefacts() + "/pan-cursor-neutral.png"));
    w.Move(anchor + QPoint(3, 60), Qt::MiddleButton);
    QCOMPARE(v->value(), 56);
    QCOMPARE(h->value(), 0);
    QVERIFY(w.Port()->cursor().pixmap().save(Artefacts() + "/pan-cursor-down.png"));
    w.Move(anchor + QPoint(-40, 60), Qt::MiddleButton);
    // The pointer is no lower than before, yet the page moves another 56. A step depends on the
    // distance from the anchor and not from the last position, so every move event adds one.
    QCOMPARE(v->value(), 112);
    QCOMPARE(h->value(), 0);  // already at the left end
    QVERIFY(w.Port()->cursor().pixmap().save(Artefacts() + "/pan-cursor-down-left.png"));
    w.Release(anchor, Qt::MiddleButton);
    QCOMPARE(w.Port()->cursor().shape(), Qt::ArrowCursor);
    w.Move(anchor + QPoint(0, 200), Qt::NoButton);
    // After a drag the release ends panning, so this long move with no button held changes
    // nothing.
    QCOMPARE(v->value(), 112);
    // A short middle click leaves panning on; the next left click ends it and does nothing
    // else.
    w.Press(anchor, Qt::MiddleButton);
    w.Release(anchor, Qt::MiddleButton);
    QCOMPARE(w.Port()->cursor().shape(), Qt::BitmapCursor);
    w.Move(anchor + QPoint(0, -30), Qt::NoButton);
    // 30 pixels above the anchor, less 4, gives 26 upwards: 112 becomes 86.
    QCOMPARE(v->value(), 112 - 26);
    const QRect row = w.Map().Row("Wages");
    // The Wages row may not be on the scrolled page. The anchor will do as well, since any left
    // press should end panning.
    w.Press(row.isEmpty() ? anchor : row.center());
    QCOMPARE(w.Port()->cursor().shape(), Qt::ArrowCursor);
    // A press on a row would normally select it; here the click was used up by ending the pan.
    QCOMPARE(w.view->Selection(), EntityAddress());
}

void AdvancedViewTest::doubleClicksAskForTheirEditors_data() {
    // The test turns this text into a place on the page: "tab" and a level, one of a few special
    // words, or else the caption of a row.
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("editor");  // -1: none
    // Serves twice: as the address the editor is asked for and, for most targets, as the selection
    // expected after the click. An empty address means that the selection is cleared.
    QTest::addColumn<EntityAddress>("address");
    QTest::newRow("view tab") << "tab 0" << int(View::kEditView) << TabAt(0);
    QTest::newRow("scenario tab") << "tab 1" << int(View::kEditScenario) << TabAt(0, 0);
    QTest::newRow("combined scenario") << "combined" << -1 << TabAt(0, -1);
    QTest::newRow("company tab") << "tab 2" << int(View::kEditCompany) << TabAt(0, 0, 0);
    QTest::newRow("consolidated company") << "consolidated" << -1 << TabAt(0, 0, -1);
    QTest::newRow("first year") << "tab 3" << int(View::kEditYear) << TabAt(0, 0, 0, 0);
    QTest::newRow("last year") << "year 1" << int(View::kEditYear) << TabAt(0, 0, 0, 1);
    QTest::newRow("row") << "Food sales" << int(View::kItemEditor) << RowAt(0, 1);
    QTest::newRow("bank net movement")
        << "Net Movement" << int(View::kItemEditor) << RowAt(Item::BankAC, 0);
    QTest::newRow("section heading") << "INCOME" << -1 << EntityAddress();
    QTest::newRow("plain total") << "Total Income" << -1 << EntityAddress();
    QTest::newRow("note") << "note" << int(View::kEditNote)
                          << EntityAddress(0, 0, 0, 0, Item::Note, 0);
}

void AdvancedViewTest::doubleClicksAskForTheirEditors() {
    QFETCH(QString, target);
    QFETCH(int, editor);
    QFETCH(EntityAddress, address);
    Window w;
    // Starts from a row that is no target in the table, so the selection checked at the end must
    // come from the double click.
    w.view->SelectAddress(RowAt(2, 2));
    const SheetMap map = w.Map();
    QRect where;
    if (target == "combined") {
        where = map.Tab(1, TabAt(0, -1));
    } else if (target == "consolidated") {
        where = map.Tab(2, TabAt(0, 0, -1));
    } else if (target == "year 1") {
        where = map.Tab(3, TabAt(0, 0, 0, 1));
    } else if (target.startsWith("tab ")) {
        // The digit after "tab " is both the strip's level and the index into the list below: "tab
        // 2" gives the company strip and TabAt(0, 0, 0).
        const int level = target.mid(4).toInt();
        const EntityAddress tabs[] = {TabAt(0), TabAt(0, 0), TabAt(0, 0, 0), TabAt(0, 0, 0, 0)};
        where = map.Tab(level, tabs[level]);
    } else if (target == "INCOME") {
        where = map.HeadingBox("INCOME");
    } else if (target == "note") {
        where = map.NoteRow();
    } else {
        where = map.Row(target.toStdString());
    }
    // Without this, a target missing from the page would send the click somewhere else, and the
    // rows that expect no editor could pass for the wrong reason.
    QVERIFY2(!where.isEmpty(), qPrintable(target));
    QSignalSpy spy(w.view.get(), &View::SheetView::EditorRequested);
    w.DoubleClick(where.center());
    if (editor < 0) {
        QCOMPARE(spy.count(), 0);
    } else {
        // Exactly one request, although a double click contains two presses.
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toInt(), editor);
        QCOMPARE(spy.at(0).at(1).value<EntityAddress>(), address);
    }
    if (target == "note") {
        // A selected note is kept apart from the selected row or tab and has its own getter.
        QCOMPARE(w.view->NoteSelection(), address);
    } else if (target == "INCOME" || target == "Total Income") {
        QCOMPARE(w.view->Selection(), EntityAddress());
    } else {
        QCOMPARE(w.view->Selection(), address);
    }
}

// Checks what a press sends along: the address, the kind of sub-row, the column and the cell's
// rectangle, which is where an editor has to open.
void AdvancedViewTest::pressesOnCellsAskForTheInPlaceEditors() {
    // Wide enough to show January, the tenth month: a cell out of sight cannot be pressed.
    Window w(QSize(4200, 900));
    QSignalSpy cells(w.view.get(), &View::SheetView::CellEditRequested);
    QSignalSpy taxes(w.view.get(), &View::SheetView::TaxCodeEditRequested);
    const SheetMap map = w.Map();
    // April (the first fiscal month) Actual, January (the tenth) Expected.
    const QRect april = map.Cell("Coffee & drinks", 3);
    const QRect january = map.Cell("Coffee & drinks", 0 + 12);
    QVERIFY(!april.isEmpty() && !january.isEmpty());
    w.Press(april.center());
    w.Release(april.center());
    w.Press(january.center());
    w.Release(january.center());
    QCOMPARE(cells.count(), 2);
    QCOMPARE(cells.at(0).at(0).value<EntityAddress>(), RowAt(0, 0));
    QCOMPARE(cells.at(0).at(1).toInt(), 0);
    // The map takes calendar months, but the request counts fiscal ones, and this year starts in
    // April. April Actual is column 3 in the map and 0 in the request.
    QCOMPARE(cells.at(0).at(2).toInt(), 0);
    QCOMPARE(cells.at(0).at(3).toRect(), april);
    // January is calendar month 0 but fiscal month 9, so the Expected cell asked for as 0 + 12 is
    // reported as 9 + 12 = 21.
    QCOMPARE(cells.at(1).at(2).toInt(), 9 + 12);
    QCOMPARE(cells.at(1).at(3).toRect(), january);
    // A variance cell opens nothing; a press selects its row.
    const QRect variance = map.Cell("Coffee & drinks", 3 + 24);
    w.Press(variance.center());
    // Still 2: a variance is worked out from the other two columns and cannot be typed.
    QCOMPARE(cells.count(), 2);
    QCOMPARE(w.view->Selection(), RowAt(0, 0));
    // A loan's interest row: its sub-row kind goes with the request.
    const QRect interest = map.Cell("Interest Fit-out loan", 4 + 12);
    QVERIFY(!interest.isEmpty());
    w.Press(interest.center());
    QCOMPARE(cells.count(), 3);
    QCOMPARE(cells.at(2).at(0).value<EntityAddress>(), RowAt(Item::Loan, 0));
    // A loan is drawn as several rows under one address. The kind tells them apart: 1 is the
    // interest row, while an item's own row sends 0.
    QCOMPARE(cells.at(2).at(1).toInt(), 1);
    // May is calendar month 4 and fiscal month 1, so the Expected column is 13.
    QCOMPARE(cells.at(2).at(2).toInt(), 1 + 12);
    // The tax column of an item row; not of a loan's row.
    const QRect gst = map.TaxCell("Food sales", 0);
    QVERIFY(!gst.isEmpty());
    w.Press(gst.center());
    QCOMPARE(taxes.count(), 1);
    QCOMPARE(taxes.at(0).at(0).value<EntityAddress>(), RowAt(0, 1));
    QCOMPARE(taxes.at(0).at(1).toInt(), 0);
    QCOMPARE(taxes.at(0).at(2).toRect(), gst);
    w.Press(map.TaxCell("Interest Fit-out loan", 0).center());
    // The count stays at 1, as a press in the tax column of a loan's row asks for nothing.
    QCOMPARE(taxes.count(), 1);
}

// A lower window leaves more of the page to scroll, so the maximum grows. A view that was at the
// end must move along with it, or the last rows would slip out of sight.
void AdvancedViewTest::aPageScrolledToTheBottomStaysThere() {
    Window w(QSize(1400, 900));
    QScrollBar* v = w.view->verticalScrollBar();
    v->setValue(v->maximum());
    const int bottom = v->maximum();
    w.view->resize(1400, 600);
    w.Paint();
    // Confirms that the maximum did grow; if it had not, the next check would pass without any
    // following.
    QVERIFY(v->maximum() > bottom);
    QCOMPARE(v->value(), v->maximum());
    // Scrolled up from the end: the page no longer follows it.
    v->setValue(v->maximum() - 50);
    w.view->resize(1400, 500);
    w.Paint();
    // Being near the end is not enough: 50 pixels above it, the page keeps its place while the
    // maximum moves on.
    QVERIFY(v->value() < v->maximum());
}

// Scrolled by part of a row, the window starts its rows whole below the headings (a picture).
void AdvancedViewTest::rowsNeverShowHalfUnderTheColumnHeadings() {
    Window w(QSize(1100, 700), 150);
    QScrollBar* v = w.view->verticalScrollBar();
    // Seven pixels short of the end, to ask for a position that need not fall on a row boundary.
    v->setValue(v->maximum() - 7);
    w.Paint();
    Shoot(w, QStringLiteral("advanced-150-scrolled-part-row"));
    const SheetMap map = w.Map();
    const int rowHeight = map.RowHeight();
    for (const char* caption : {"Withdrawals", "Adjustments", "Total Loans"}) {
        const QRect row = map.Row(caption);
        // Passes over a caption that is not on the page or lies wholly above the row area, where
        // there is nothing to measure.
        if (row.isEmpty() || row.bottom() < map.RowArea().top()) continue;
        // A visible row must start a whole number of row heights below the headings. With rows of
        // 30 pixels an offset of 60 passes, while 53 would mean that the top row is cut.
        QVERIFY2((row.top() - map.RowArea().top()) % rowHeight == 0, caption);
    }
}

// Defines main(). The tests defined below it still run, since the class above already declares
// them as slots.
QTEST_MAIN(AdvancedViewTest)
// The whole path of an in-place edit on the real window: a press on Rent's Expected April cell
// opens the editor over that cell; a figure typed and Enter reach the row in both views, the
// section total and the bank, and the document is modified with its recovery copy; Escape writes
// nothing; scrolling the cell out of sight accepts an open editor.
void AdvancedViewTest::aFigureTypedIntoACellReachesTheTotalsAndTheRecoveryCopy() {
    Window w;
    const SheetMap map = w.Map();
    const QRect rentApril = map.Cell("Rent", 3 + 12);  // calendar April, Expected
    QVERIFY(!rentApril.isEmpty());
    w.Press(rentApril.center());
    w.Release(rentApril.center());
    QVERIFY(w.view->Editors().IsOpen());
    auto* editor = w.view->viewport()->findChild<View::CellEditor*>();
    QVERIFY(editor != nullptr && editor->isVisible());
    // Asks for an overlap and not for equal rectangles, as the editor may be larger than its cell.
    QVERIFY(editor->geometry().intersects(rentApril));
    const auto& root = w.document->Root();
    // Reads the row from the document at each call, so a check after an edit sees the present
    // figure. The argument chooses the view, as both views keep a copy of the row.
    const auto rent = [&](int view) -> const Item::CItem& {
        return root.GetCompany(view, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Expense, 1);
    };
    const Database::Money before = rent(0).expected[3];
    // Totals come from Calculated(), typed figures from Root(). The total is copied now, before
    // the edit, for the difference taken below.
    const Database::Money totalBefore =
        w.document->Calculated()
            .GetCompany(0, 0, 0)
            .GetYear(0)
            .GetItemAs<Item::CItem>(Item::Total, Item::TotalExpenses)
            .expected[3];
    // Selects the old figure so that the typing replaces it instead of adding to it.
    editor->Box()->selectAll();
    QTest::keyClicks(editor->Box(), "6,000.5");
    QTest::keyClick(editor->Box(), Qt::Key_Return);
    QVERIFY(!w.view->Editors().IsOpen());
    // Money is held in hundredths: 6,000.5 is 6000.50, or 600050. The thousands comma and the
    // single decimal are both accepted.
    QCOMPARE(rent(0).expected[3], Database::Money{600'050});
    QCOMPARE(rent(1).expected[3], Database::Money{600'050});  // the second view's copy
    QVERIFY(w.document->IsModified());
    QVERIFY(QFileInfo::exists(QString::fromStdString(w.document->RecordedCopy())));
    const Database::Money totalAfter = w.document->Calculated()
                                           .GetCompany(0, 0, 0)
                                           .GetYear(0)
                                           .GetItemAs<Item::CItem>(Item::Total, Item::TotalExpenses)
                                           .expected[3];
    // Compares the change and not the total itself: the total must rise by just what Rent rose by,
    // whatever the sample's other expenses are.
    QCOMPARE(totalAfter - totalBefore, 600'050 - before);
    // The focus has to return to the sheet, or the next arrow key would not reach it.
    QVERIFY(w.view->hasFocus());

    // Escape writes nothing.
    w.Press(rentApril.center());
    w.Release(rentApril.center());
    // Looked up again instead of trusting the earlier pointer, so the test does not rely on the
    // same editor object being used for every press.
    editor = w.view->viewport()->findChild<View::CellEditor*>();
    QVERIFY(w.view->Editors().IsOpen() && editor != nullptr);
    editor->Box()->selectAll();
    QTest::keyClicks(editor->Box(), "1");
    QTest::keyClick(editor->Box(), Qt::Key_Escape);
    QVERIFY(!w.view->Editors().IsOpen());
    QCOMPARE(rent(0).expected[3], Database::Money{600'050});

    // An open editor whose cell scrolls out of sight is accepted.
    w.Press(rentApril.center());
    w.Release(rentApril.center());
    editor = w.view->viewport()->findChild<View::CellEditor*>();
    QVERIFY(w.view->Editors().IsOpen() && editor != nullptr);
    editor->Box()->selectAll();
    QTest::keyClicks(editor->Box(), "7");
    // April is the first month column, so scrolling to the far right takes its cell out of sight
    // while the editor is still open.
    w.view->horizontalScrollBar()->setValue(w.view->horizontalScrollBar()->maximum());
    w.Paint();
    QVERIFY(!w.view->Editors().IsOpen());
    // Accepted and not dropped: the 7 that was typed is stored as 700 hundredths, without Enter
    // having been pressed.
    QCOMPARE(rent(0).expected[3], Database::Money{700});
}

// Two zooms, because the editor has to follow the scaled position and size of its cell.
void AdvancedViewTest::editorsOpenOverTheirCells_data() {
    QTest::addColumn<int>("zoom");
    QTest::newRow("100%") << 100;
    QTest::newRow("150%") << 150;
}

// The cell editor and the tax code box as a user sees them after a press (pictures for a look).
void AdvancedViewTest::editorsOpenOverTheirCells() {
    QFETCH(int, zoom);
    Window w(QSize(1400, 900), zoom);
    const SheetMap map = w.Map();
    const QRect cell = map.Cell("Food sales", 4 + 12);  // May, Expected
    QVERIFY(!cell.isEmpty());
    w.Press(cell.center());
    w.Release(cell.center());
    auto* editor = w.view->viewport()->findChild<View::CellEditor*>();
    QVERIFY(editor != nullptr && editor->isVisible());
    // The editor must cover the middle of the cell that was pressed, at either zoom.
    QVERIFY(editor->geometry().contains(cell.center()));
    Shoot(w, QStringLiteral("cell-editor-open-%1").arg(zoom));
    // Leaves the first editor without writing, so the tax code box opens on an unchanged forecast.
    QTest::keyClick(editor->Box(), Qt::Key_Escape);
    const QRect gst = map.TaxCell("Food sales", 0);
    w.Press(gst.center());
    w.Release(gst.center());
    // Asks the editors in general, since the tax code box is not looked up as a CellEditor.
    QVERIFY(w.view->Editors().IsOpen());
    Shoot(w, QStringLiteral("tax-code-box-open-%1").arg(zoom));
    w.view->Editors().Close();
}

#include "AdvancedViewTest.moc"
