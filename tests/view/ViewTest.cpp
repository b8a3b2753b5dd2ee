/*
 * Runs Qt Test cases against real SheetView widgets and one rendered PDF. The widget cases share a
 * path: build a sample forecast, move it into a Doc::Document, hand the view a pointer to that
 * document, show the window and wait until it is exposed before acting on it. Results are then
 * judged by pixels, by signals caught in a QSignalSpy, or by the view's current position and
 * selection. Each case builds its own view and document, so nothing but the files in the artefact
 * directory outlives a test.
 */
#include <QContextMenuEvent>
#include <QDir>
#include <QProcess>
#include <QScrollBar>
#include <QtTest>

#include "PdfPage.h"
#include "SampleForecast.h"
#include "document/Document.h"
#include "model/FigureBounds.h"
#include "model/Items.h"
#include "model/Money.h"
#include "persistence/DocumentFields.h"
#include "view/SheetView.h"

// The edition views drawn offscreen: screenshots for a person to look at, and what the window
// does with the position.
class ViewTest : public QObject {
    Q_OBJECT

  private slots:
    // Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data,
    // whose rows it then runs one by one. Renaming one of a pair without the other leaves QFETCH
    // with no data.
    void screenshots_data();
    void screenshots();
    void tabClickSwitchesThePosition();
    void pdfPageCarriesTheSheet();
    void contextMenuAreas_data();
    void contextMenuAreas();
    void leftClicksSelectRowsAndTabs();
    void figuresTooLargeShowOnlyTheMessage_data();
    void figuresTooLargeShowOnlyTheMessage();

  private:
    // The macro must expand to a string literal, because QStringLiteral accepts nothing else.
    // mkpath succeeds when the directory already exists; its result is not checked here, so a
    // directory that cannot be created shows up later as a failed save.
    static QString Artefacts() {
        const QString dir = QStringLiteral(QUORVEL_ARTEFACTS);
        QDir().mkpath(dir);
        return dir;
    }
};

// The mode number is cast straight to Database::Edition, so these values must stay in step with
// that enum. The name becomes the file name of the pictures and has to differ per row, or a later
// row overwrites an earlier one's.
void ViewTest::screenshots_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("zoom");
    QTest::newRow("advanced") << 2 << "advanced" << 100;
    QTest::newRow("standard") << 1 << "standard" << 100;
    QTest::newRow("basic") << 0 << "basic" << 100;
    QTest::newRow("advanced at 150%") << 2 << "advanced-150" << 150;
    QTest::newRow("standard at 60%") << 1 << "standard-60" << 60;
}

void ViewTest::screenshots() {
    QFETCH(int, mode);
    QFETCH(QString, name);
    QFETCH(int, zoom);
    auto root = sample::Cafe(static_cast<Database::Edition>(mode));
    Persistence::DocumentFields fields;
    fields.lastModified = 1'734'000'000;
    fields.zoom = zoom;
    auto view = View::SheetView::Create(static_cast<Database::Edition>(mode));
    view->resize(1400, 820);
    Doc::Document document(Database::Edition::Advanced, {});
    document.Replace(std::move(root), fields);
    view->SetDocument(&document);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    const QImage image = view->grab().toImage();
    QVERIFY(image.save(Artefacts() + "/" + name + ".png"));
    // The sheet is taller than the window: the vertical scroll bar has a range.
    QVERIFY(view->verticalScrollBar()->maximum() > 0);
    // Scrolling has to come after the first grab: that picture shows the top of the sheet, this
    // second one its end.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QVERIFY(view->grab().toImage().save(Artefacts() + "/" + name + "-end.png"));
}

void ViewTest::figuresTooLargeShowOnlyTheMessage_data() {
    QTest::addColumn<int>("mode");
    QTest::newRow("advanced") << 2;
    QTest::newRow("standard") << 1;
    QTest::newRow("basic") << 0;
}

// Two income rows at the end of the figure range: Total Income cannot be calculated, and the
// sheet shows the message instead of any figure (the picture is almost all background).
void ViewTest::figuresTooLargeShowOnlyTheMessage() {
    QFETCH(int, mode);
    const auto edition = static_cast<Database::Edition>(mode);
    auto root = sample::Cafe(edition);
    // The return value 0 means the row was added. The code below relies on the new row being the
    // last of its type and finds it at GetItemCount - 1.
    QCOMPARE(root->AddItem("Windfall", Item::Income), 0);
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    const int month = year.startMonth;
    // Both figures go into the same month, the year's first, so they meet in one total: each is at
    // the limit alone, and together they make twice the limit.
    year.GetItemAs<Item::CItem>(Item::Income, 0).expected[static_cast<size_t>(month)] =
        Database::kLargestFigure;
    year.GetItemAs<Item::CItem>(Item::Income, year.GetItemCount(Item::Income) - 1)
        .expected[static_cast<size_t>(month)] = Database::kLargestFigure;
    auto view = View::SheetView::Create(edition);
    view->resize(1000, 500);
    Doc::Document document(edition, {});
    // The root is moved away here, so all edits to the year come before this line and the check
    // below goes through document.Root().
    document.Replace(std::move(root), Persistence::DocumentFields{});
    view->SetDocument(&document);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // Only the viewport is grabbed, so that scroll bars and frame do not count against the share
    // of background.
    const QImage image = view->viewport()->grab().toImage();
    QVERIFY(Database::CalculationTooLarge(document.Root()));
    QVERIFY(image.save(Artefacts() + "/figures-too-large-" + QString::number(mode) + ".png"));
    long background = 0;
    long dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // The match is exact, so the smoothed edges of letters are not background. Pixels
            // between the two tests, such as a mid grey, count as neither.
            if (c == QColor(236, 236, 236)) ++background;
            if (c.lightness() < 100) ++dark;
        }
    }
    // The size is taken from the image itself, so the share also holds on a scaled display. For
    // 1000 by 500 pixels, all is 500,000 and more than 475,000 must be background.
    const long all = static_cast<long>(image.width()) * image.height();
    QVERIFY2(background > all * 95 / 100, qPrintable(QString::number(background * 100 / all)));
    QVERIFY(dark > 0);  // the message's text
}

// Switches through SelectYear rather than a mouse event, and compares the view's own getters with
// what the signal reports.
void ViewTest::tabClickSwitchesThePosition() {
    auto root = sample::Cafe(Database::Edition::Standard);
    Persistence::DocumentFields fields;
    auto view = View::SheetView::Create(Database::Edition::Standard);
    view->resize(1200, 700);
    Doc::Document document(Database::Edition::Advanced, {});
    document.Replace(std::move(root), fields);
    view->SetDocument(&document);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QCOMPARE(view->GetCurrentYear(), 0);
    // The spy is attached after the document is set and shown, so it records only what SelectYear
    // emits. More than one emission is allowed; the last one must carry the final position.
    QSignalSpy shown(view.get(), &View::SheetView::PositionShown);
    view->SelectYear(1);
    QCOMPARE(view->GetCurrentYear(), 1);
    QCOMPARE(view->GetCurrentGraph(), Database::EntityAddress::NoIndex);
    QVERIFY(shown.count() >= 1);
    QCOMPARE(shown.last().at(0).toInt(), 3);
    QCOMPARE(shown.last().at(1).toInt(), 1);
}

// The same drawing code on a 600 dpi PDF page: the text is there and readable by a PDF tool.
void ViewTest::pdfPageCarriesTheSheet() {
    auto root = sample::Cafe(Database::Edition::Advanced);
    const QString pdf = Artefacts() + "/advanced.pdf";
    QVERIFY(RenderAdvancedPdf(*root, pdf));
    QProcess text;
    // Needs pdftotext on the search path; if it cannot start, waitForFinished returns false and
    // the test fails. The final "-" sends the text to standard output, and -layout keeps words of
    // one line together.
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    QCOMPARE(text.exitCode(), 0);
    const QString out = QString::fromUtf8(text.readAllStandardOutput());
    QVERIFY2(out.contains("Total Income"), qPrintable(out.left(400)));
    QVERIFY(out.contains("Apr 24"));
    QVERIFY(out.contains("49,600.00"));  // the expected income of April
    QVERIFY(out.contains("Figures are GST Exclusive"));
    // The title keeps its proportion to the sheet font at 600 dpi: it fits the header whole.
    QVERIFY2(out.contains(QString::fromUtf8("Budget > Base case > Quay Street Café > 2025")),
             qPrintable(out.left(400)));
}

// Each list is the complete set for its edition: an area missing from the window fails the test,
// and so does one that is not listed.
void ViewTest::contextMenuAreas_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<int>>("areas");
    QTest::newRow("advanced") << 2
                              << QList<int>{View::kViewTab, View::kScenarioTab, View::kCompanyTab,
                                            View::kYearTab, View::kNoteArea,    View::kSheetArea};
    QTest::newRow("standard") << 1
                              << QList<int>{View::kScenarioTab, View::kCompanyTab, View::kYearTab,
                                            View::kSheetArea};
    QTest::newRow("basic") << 0 << QList<int>{View::kYearTab, View::kSheetArea};
}

// A right click over every part of the window names the area the frame builds its menu for.
void ViewTest::contextMenuAreas() {
    QFETCH(int, mode);
    QFETCH(QList<int>, areas);
    auto root = sample::Cafe(static_cast<Database::Edition>(mode));
    Persistence::DocumentFields fields;
    auto view = View::SheetView::Create(static_cast<Database::Edition>(mode));
    view->resize(1400, 2000);
    Doc::Document document(Database::Edition::Advanced, {});
    document.Replace(std::move(root), fields);
    view->SetDocument(&document);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    QSet<int> seen;
    QSignalSpy spy(view.get(), &View::SheetView::ContextMenuRequested);
    // Steps of 6 by 9 pixels hit any area at least that large, without trying every pixel. The
    // window is made 2000 high so that the sweep reaches down the sheet without scrolling; only
    // the left 700 pixels are covered.
    for (int y = 2; y < 1990; y += 6) {
        for (int x = 2; x < 700; x += 9) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(x, y),
                                    view->viewport()->mapToGlobal(QPoint(x, y)));
            // sendEvent delivers before it returns and does not take ownership, so the event can
            // live on the stack.
            QCoreApplication::sendEvent(view->viewport(), &event);
        }
        // A click on a tab switches the position; go back to the first ones.
        view->SelectAddress(Database::EntityAddress(0, 0, 0, 0, Database::EntityAddress::NoIndex,
                                                    Database::EntityAddress::NoIndex));
    }
    for (const auto& call : spy)
        seen.insert(call.at(0).toInt());
    // The two loops check both directions. For Basic, a missing kYearTab fails the first, and a
    // kCompanyTab that turns up fails the second.
    for (const int area : areas)
        QVERIFY2(seen.contains(area), qPrintable(QString::number(area)));
    for (const int area : seen)
        QVERIFY2(areas.contains(area), qPrintable(QString::number(area)));
}

// A left click on the Advanced sheet selects the row or tab under it; elsewhere it clears the
// selection.
void ViewTest::leftClicksSelectRowsAndTabs() {
    auto root = sample::Cafe(Database::Edition::Advanced);
    auto view = View::SheetView::Create(Database::Edition::Advanced);
    view->resize(1400, 2000);
    Doc::Document document(Database::Edition::Advanced, {});
    document.Replace(std::move(root), Persistence::DocumentFields{});
    view->SetDocument(&document);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    using Database::EntityAddress;
    constexpr int kNo = EntityAddress::NoIndex;
    int rows = 0;
    int tabs = 0;
    int cleared = 0;
    for (int y = 2; y < 1990; y += 7) {
        for (int x = 2; x < 1390; x += 25) {
            // The order matters: the first call returns to the first page, which an earlier click
            // on a tab may have left, and the second empties the selection. Swapped, the address
            // of the first call would stay selected and be counted below.
            view->SelectAddress(EntityAddress(0, 0, 0, 0, kNo, kNo));
            view->SelectAddress(EntityAddress());  // the first page, nothing selected
            QTest::mousePress(view->viewport(), Qt::LeftButton, {}, QPoint(x, y));
            const EntityAddress& selected = view->Selection();
            // Tested first, so that the other counts hold only real selections. As the selection
            // is empty before each press, this counts the presses that selected nothing.
            if (selected == EntityAddress()) {
                ++cleared;
            } else if (selected.type == kNo) {
                // An address without a type stops above the rows, so it came from a tab; a row has
                // both a type and an item.
                ++tabs;
            } else if (selected.item != kNo) {
                ++rows;
            }
        }
    }
    // Only the presence of each outcome is required, since the exact counts shift with the layout.
    QVERIFY(rows > 0);
    QVERIFY(tabs > 0);
    QVERIFY(cleared > 0);
}

// Supplies main with a QApplication, which widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ViewTest)
#include "ViewTest.moc"
