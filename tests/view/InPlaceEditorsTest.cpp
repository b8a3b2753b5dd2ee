/*
 * Drives the in-place editors with simulated keys, clicks and events, then checks both what the
 * widgets show and what reached the document. The tests that need a sheet each build their own
 * Sheet, wait until its window is exposed, look up a cell by caption, and pass its target and
 * rectangle to OpenCell or OpenTaxCode. The editor widget is then fetched from the viewport with
 * findChild and driven directly, while signal spies count Edited and Closed. Stored results are
 * read back through Row from the same document, with amounts in hundredths, so 5,200.00 on screen
 * is 520'000 in a row. The number box tests need no sheet, and the screenshot test also saves
 * pictures.
 */
#include <QAbstractItemView>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>
#include <memory>
#include <optional>

#include "../dialogs/Finders.h"
#include "SampleForecast.h"
#include "SheetCells.h"
#include "document/Document.h"
#include "document/NumberText.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "view/CellEditor.h"
#include "view/InPlaceEditors.h"
#include "view/SheetView.h"
#include "view/TaxCodeBox.h"
#include "widgets/NumberEdit.h"

namespace {

using Database::EntityAddress;
using Database::Money;
// Month arrays are indexed by calendar month from January = 0, whatever month the sheet's year
// starts with, so May is 4 here although it stands at position 1 on the sheet.
constexpr int kMay = 4;

// A parent that records the keys its child passes on.
class KeyRecorder final : public QWidget {
  public:
    QList<int> keys;

  protected:
    // The base class is not called and the event stays accepted, so a recorded key goes no further
    // up. Only keys the child ignores arrive here.
    void keyPressEvent(QKeyEvent* event) override { keys.append(event->key()); }
};

// The café forecast on the Advanced sheet window with the in-place editors over its viewport.
struct Sheet {
    // Document and view are created for the same edition, and the document is filled before the
    // view and the editors receive it. The fixed window size matters to the tests that place
    // editors near an edge.
    explicit Sheet(int zoom) {
        Persistence::DocumentFields fields;
        fields.lastModified = 1'734'000'000;
        fields.zoom = zoom;
        document.Replace(sample::Cafe(Database::Edition::Advanced), fields);
        view = View::SheetView::Create(Database::Edition::Advanced);
        view->resize(1400, 820);
        view->SetDocument(&document);
        editors = std::make_unique<View::InPlaceEditors>(view->viewport());
        editors->SetDocument(&document);
        view->show();
    }

    // The sheet font at the document's zoom, as the page draws it.
    QFont Font() const {
        const auto& f = document.Fields();
        QFont font(QString::fromStdString(f.fontName));
        // The font size is held in tenths of a point, with a floor of 10 (one point). A size of
        // 100 at zoom 150 gives 100 * 150 / 100 = 150, then 15.0 points.
        font.setPointSizeF(std::max(10, f.fontSize) * f.zoom / 100 / 10.0);
        return font;
    }

    // Month positions follow the sheet's year, which starts in April: 1 is May, 2 is June, 11 is
    // March. In the calls below kind 0 is Actual, 1 Expected and 2 the variance; passing a tax of
    // 0 looks for a tax code cell instead. The result is empty when nothing matches. Its rectangle
    // holds for the current scroll position and year only, so look the cell up again after
    // changing either.
    std::optional<FoundCell> Find(const std::string& caption, int position, int kind,
                                  int tax = -1) {
        return FindSheetCell(*view, document, caption, position, kind, tax);
    }

    // The order of these members matters: they are destroyed in reverse, so the editors go while
    // the viewport they were built over still exists, and the view goes before the document it
    // points to.
    Doc::Document document{Database::Edition::Advanced, {}};
    std::unique_ptr<View::SheetView> view;
    std::unique_ptr<View::InPlaceEditors> editors;
};

QString Artefacts() {
    const QString dir = QStringLiteral(QUORVEL_ARTEFACTS);
    // Creates missing parent folders too, and succeeds if the folder is already there, so each
    // caller can simply ask for the path.
    QDir().mkpath(dir);
    return dir;
}

// Returns a reference into the live document, so a check made after an edit sees the stored value
// and not a copy. The result of FindYear is dereferenced unchecked: the view, scenario and year
// must exist in the sample. Note the argument order, with view before scenario and year last.
Item::CItem& Row(Doc::Document& document, int type, int item, int view = 0, int scenario = 0,
                 int year = 0) {
    return document.Root().FindYear(view, scenario, 0, year)->GetItemAs<Item::CItem>(type, item);
}

}  // namespace

// The number box, the cell editor and the tax code box, offscreen, over the café's Advanced sheet.
class InPlaceEditorsTest : public QObject {
    Q_OBJECT

  private slots:
    void numberBoxFiltersKeys();
    void numberBoxFormatsAndPassesUpAndDown();
    void enterWritesEveryViewAndCloses();
    void escapeClosesWithoutWriting();
    void aNonNumberIsRefusedAndTheEditorStaysOpen();
    void aModeButtonConverts();
    void fillWritesTheRestOfTheYear();
    void anActualCellOffersTheAmountOnly();
    void cellsThatCannotBeEditedOpenNothing();
    void theTaxCodeBoxStoresItsChoice();
    void repositionFollowsTheCellAndTheFont();
    void screenshots_data();
    void screenshots();
};

void InPlaceEditorsTest::numberBoxFiltersKeys() {
    Widgets::NumberEdit box;
    QTest::keyClicks(&box, "1x2a,3 4$.5e6%-");
    // The filter works on single characters, not on the number as a whole: x, a, the space, e and
    // % are dropped, while digits, comma, point, $ and minus stay in the order typed. That is why
    // a misplaced minus gets through.
    QCOMPARE(box.text(), QStringLiteral("12,34$.56-"));
    // Ctrl held: the clipboard shortcuts and select-all reach the box.
    box.setText(QStringLiteral("987"));
    QTest::keyClick(&box, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(box.selectedText(), QStringLiteral("987"));
    QTest::keyClick(&box, Qt::Key_Backspace);
    QCOMPARE(box.text(), QString());
    // Every refused character beeps; a letter with Alt held (no accelerator took it) and text
    // composed by an input method are refused as well.
    QSignalSpy refused(&box, &Widgets::NumberEdit::Refused);
    QTest::keyClicks(&box, "4x");
    // The spy was created after the first typing, so only the x counts here.
    QCOMPARE(refused.count(), 1);
    QTest::keyClick(&box, Qt::Key_W, Qt::AltModifier, 'w');
    QTest::keyClick(&box, Qt::Key_W, Qt::AltModifier | Qt::ShiftModifier, 'W');
    QCOMPARE(box.text(), QStringLiteral("4"));
    // One more refusal for each of the two Alt keystrokes, 1 + 2 = 3, and the text is still "4".
    QCOMPARE(refused.count(), 3);
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("5a,6\u00e9"));
    QApplication::sendEvent(&box, &composed);
    QCOMPARE(box.text(), QStringLiteral("45,6"));
    // A composed text is filtered as one commit: the a and the accented letter are both dropped,
    // yet the signal comes once, taking the count from 3 to 4. The allowed characters of the same
    // commit are kept.
    QCOMPARE(refused.count(), 4);
    QInputMethodEvent digits;
    digits.setCommitString(QStringLiteral("7"));
    QApplication::sendEvent(&box, &digits);
    QCOMPARE(box.text(), QStringLiteral("45,67"));
    // A commit with nothing to drop raises no signal.
    QCOMPARE(refused.count(), 4);
}

void InPlaceEditorsTest::numberBoxFormatsAndPassesUpAndDown() {
    KeyRecorder parent;
    // Owned by the parent, which lives on the stack and deletes the box at the end of the test.
    auto* box = new Widgets::NumberEdit(&parent);
    box->SetNumberText(QStringLiteral("-1234"));
    QCOMPARE(box->text(), QStringLiteral("-1,234.00"));
    QCOMPARE(box->selectedText(), box->text());
    QCOMPARE(box->PlainText(), QStringLiteral("-1234.00"));

    box->setText(QStringLiteral("1,234.567"));
    // The window is never shown, so the box has no real focus to lose; the event is sent directly
    // to trigger the formatting.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &out);
    QCOMPARE(box->text(), QStringLiteral("1,234.57"));
    QCOMPARE(box->selectedText(), QStringLiteral("1,234.57"));
    // Formatting rounds to two decimals, 1,234.567 to 1,234.57, and the parser accepts the
    // thousands comma, giving 123457 hundredths.
    QCOMPARE(Doc::ParseHundredths(box->text().toStdString()), 123457);
    // A text that is not a number stays as typed, to be refused when accepted.
    box->setText(QStringLiteral("12-3"));
    QApplication::sendEvent(box, &out);
    QCOMPARE(box->text(), QStringLiteral("12-3"));

    QTest::keyClick(box, Qt::Key_Up);
    QTest::keyClick(box, Qt::Key_Down);
    QTest::keyClick(box, Qt::Key_Left);  // the box's own
    // Up and Down must reach the parent in the order pressed. Left must be missing from the list,
    // because the box uses it to move its own cursor.
    QCOMPARE(parent.keys, (QList<int>{Qt::Key_Up, Qt::Key_Down}));

    QColor colour(200, 200, 150);
    box->SetBackground(colour);
    QCOMPARE(box->palette().color(QPalette::Base), colour);
}

void InPlaceEditorsTest::enterWritesEveryViewAndCloses() {
    Sheet sheet(100);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const auto rent = sheet.Find("Rent", 1, 1);
    QVERIFY(rent);
    QSignalSpy edited(sheet.editors.get(), &View::InPlaceEditors::Edited);
    QSignalSpy closed(sheet.editors.get(), &View::InPlaceEditors::Closed);
    QVERIFY(sheet.editors->OpenCell(rent->cell, rent->rect, sheet.Font()));
    QVERIFY(sheet.editors->IsOpen());
    QCOMPARE(sheet.editors->OpenCellTarget().column, 13);
    // The editor is a child of the viewport and is looked up after OpenCell, as it need not exist
    // before the first opening.
    auto* editor = sheet.view->viewport()->findChild<View::CellEditor*>();
    QVERIFY(editor != nullptr && editor->isVisible());
    QCOMPARE(editor->Box()->text(), QStringLiteral("5,200.00"));
    QCOMPARE(editor->Box()->Background(), QColor(200, 200, 150));
    QCOMPARE(editor->Box()->alignment() & Qt::AlignRight, Qt::AlignRight);
    // The box lies over the cell.
    QCOMPARE(editor->mapTo(sheet.view->viewport(), editor->Box()->geometry().center()),
             rent->rect.center());

    editor->Box()->selectAll();
    QTest::keyClicks(editor->Box(), "1,234.567");
    QTest::keyClick(editor->Box(), Qt::Key_Return);
    QVERIFY(!sheet.editors->IsOpen());
    // Closing hides the editor and does not delete it, so this pointer may still be used.
    QVERIFY(!editor->isVisible());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(edited.count(), 1);
    // Edited carries the EditResult as its first argument; the spy keeps it as a QVariant.
    const auto result = edited.at(0).at(0).value<Doc::EditResult>();
    QVERIFY(result.ok && result.changed);
    QVERIFY(sheet.document.IsModified());
    QCOMPARE(Row(sheet.document, Item::Expense, 1, 0).expected[kMay], Money{123457});
    QCOMPARE(Row(sheet.document, Item::Expense, 1, 1).expected[kMay], Money{123457});  // "Review"
    // An Expected amount belongs to one scenario: the same row in scenario 1 keeps its 5,200.00,
    // while both views of scenario 0 changed.
    QCOMPARE(Row(sheet.document, Item::Expense, 1, 0, 1).expected[kMay], Money{520'000});
    // After closing, the target is reset to an empty address, so it cannot be mistaken for the
    // last cell edited.
    QCOMPARE(sheet.editors->OpenCellTarget().line, EntityAddress());
}

void InPlaceEditorsTest::escapeClosesWithoutWriting() {
    Sheet sheet(100);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const auto rent = sheet.Find("Rent", 1, 1);
    QVERIFY(rent);
    QSignalSpy edited(sheet.editors.get(), &View::InPlaceEditors::Edited);
    QSignalSpy closed(sheet.editors.get(), &View::InPlaceEditors::Closed);
    QVERIFY(sheet.editors->OpenCell(rent->cell, rent->rect, sheet.Font()));
    auto* editor = sheet.view->viewport()->findChild<View::CellEditor*>();
    QTest::keyClicks(editor->Box(), "99");
    QTest::keyClick(editor->Box(), Qt::Key_Escape);
    QVERIFY(!sheet.editors->IsOpen());
    QCOMPARE(closed.count(), 1);
    // Edited reports attempts to store a value, and Escape makes none; only Closed is raised.
    QCOMPARE(edited.count(), 0);
    QVERIFY(!sheet.document.IsModified());
    QCOMPARE(Row(sheet.document, Item::Expense, 1).expected[kMay], Money{520'000});
}

void InPlaceEditorsTest::aNonNumberIsRefusedAndTheEditorStaysOpen() {
    Sheet sheet(100);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const auto rent = sheet.Find("Rent", 1, 1);
    QVERIFY(rent);
    QSignalSpy edited(sheet.editors.get(), &View::InPlaceEditors::Edited);
    QSignalSpy closed(sheet.editors.get(), &View::InPlaceEditors::Closed);
    QVERIFY(sheet.editors->OpenCell(rent->cell, rent->rect, sheet.Font()));
    auto* editor = sheet.view->viewport()->findChild<View::CellEditor*>();
    editor->Box()->selectAll();
    // Each of these characters passes the box's filter, so the text is judged only when it is
    // accepted. The keypad Enter used next must act like Return.
    QTest::keyClicks(editor->Box(), "12-3");
    QTest::keyClick(editor->Box(), Qt::Key_Enter);
    QCOMPARE(edited.count(), 1);
    const auto result = edited.at(0).at(0).value<Doc::EditResult>();
    // Edited is raised for a refusal too, so a receiver has to look at ok and changed before
    // treating it as a stored edit. The message to show travels in the result.
    QVERIFY(!result.ok && !result.changed);
    QCOMPARE(result.messages.size(), size_t{1});
    QCOMPARE(result.messages[0].caption, std::string("Quorvel"));
    QCOMPARE(result.messages[0].text, std::string("Please enter a number."));
    QVERIFY(sheet.editors->IsOpen());
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->Box()->text(), QStringLiteral("12-3"));
    // The refused text is selected again, so that typing replaces it at once.
    QCOMPARE(editor->Box()->selectedText(), QStringLiteral("12-3"));
    // Commit (before another command) refuses it the same way.
    sheet.editors->Commit();
    QCOMPARE(edited.count(), 2);
    QVERIFY(sheet.editors->IsOpen());
    QCOMPARE(closed.count(), 0);
    QVERIFY(!sheet.document.IsModified());
    QCOMPARE(Row(sheet.document, Item::Expense, 1).expected[kMay], Money{520'000});
    // Opening another cell while the refused value stands opens nothing.
    QVERIFY(!sheet.editors->OpenCell(rent->cell, rent->rect, sheet.Font()));
    // Corrected, Commit accepts it like Enter.
    editor->Box()->setText(QStringLiteral("123"));
    sheet.editors->Commit();
    QVERIFY(!sheet.editors->IsOpen());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(Row(sheet.document, Item::Expense, 1).expected[kMay], Money{12'300});
}

// "%I" on a Direct Cost month shows the amount as a percentage of the month's income, "$" brings
// the amount back; the mode buttons stay pressed; Enter stores the mode with the percentage.
void InPlaceEditorsTest::aModeButtonConverts() {
    Sheet sheet(100);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const auto beans = sheet.Find("Coffee beans", 1, 1);
    QVERIFY(beans);
    QVERIFY(sheet.editors->OpenCell(beans->cell, beans->rect, sheet.Font()));
    auto* editor = sheet.view->viewport()->findChild<View::CellEditor*>();
    using B = Doc::CellButton;
    // The first year: no previous year.
    QVERIFY(editor->Button(B::Amount)->isVisible());
    QVERIFY(editor->Button(B::PercentOfIncome)->isVisible());
    QVERIFY(!editor->Button(B::PercentOfExpected)->isVisible());
    QVERIFY(!editor->Button(B::TakePreviousExpected)->isVisible());
    QVERIFY(editor->Button(B::CopyToScenarios)->isVisible());
    QVERIFY(editor->Button(B::Amount)->isChecked());

    Money income = 0;
    // Adds up the sample's three income rows; this total is the base for the percentage and has to
    // match the rows of the sample.
    for (int i = 0; i < 3; ++i)
        income += Row(sheet.document, Item::Income, i).expected[kMay];
    const Money amount = Row(sheet.document, Item::DirectCost, 0).expected[kMay];
    const QString amountText = editor->Box()->text();
    QCOMPARE(amountText, QString::fromStdString(Doc::FormatHundredths(amount)));
    QTest::mouseClick(editor->Button(B::PercentOfIncome), Qt::LeftButton);
    // Percentages are in hundredths as well, hence the factor 10000, and adding 0.5 before floor
    // rounds to the nearest. An amount of 30'000 out of 120'000 gives 2500, shown as 25.00. The
    // division is done in double because an integer one would cut off the fraction before
    // rounding.
    const auto percent =
        static_cast<Money>(std::floor(static_cast<double>(amount) * 10000.0 / income + 0.5));
    QCOMPARE(editor->Box()->text(), QString::fromStdString(Doc::FormatHundredths(percent)));
    QVERIFY(editor->Button(B::PercentOfIncome)->isChecked());
    QVERIFY(!editor->Button(B::Amount)->isChecked());
    QCOMPARE(editor->Box()->selectedText(), editor->Box()->text());
    QTest::mouseClick(editor->Button(B::Amount), Qt::LeftButton);
    // The text must equal the one read before both clicks, so a loss in the round trip shows up.
    // Rounding can cause one: 100 of 30'000 is 33.33, rounded to 33, and 33 taken back gives 99.
    QCOMPARE(editor->Box()->text(), amountText);
    QVERIFY(editor->Button(B::Amount)->isChecked());

    QTest::mouseClick(editor->Button(B::PercentOfIncome), Qt::LeftButton);
    editor->Box()->selectAll();
    QTest::keyClicks(editor->Box(), "10");
    QTest::keyClick(editor->Box(), Qt::Key_Return);
    QVERIFY(!sheet.editors->IsOpen());
    QCOMPARE(Row(sheet.document, Item::DirectCost, 0).mode[kMay], 1);
    // With the percentage mode active, the typed 10 is stored as 10.00 percent, that is 1000, and
    // not as an amount.
    QCOMPARE(Row(sheet.document, Item::DirectCost, 0).percent[kMay], Money{1000});
    // The amount for the month is checked only after this call, which derives it from the stored
    // mode and percentage: a tenth of the income.
    sheet.document.Calculated();
    QCOMPARE(Row(sheet.document, Item::DirectCost, 0).expected[kMay], income / 10);
}

void InPlaceEditorsTest::fillWritesTheRestOfTheYear() {
    Sheet sheet(100);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const auto rent = sheet.Find("Rent", 2, 1);  // June
    QVERIFY(rent);
    int modified = 0;
    // Counts notifications, to show that a fill over ten months and two views is reported as a
    // single change.
    sheet.document.onModified = [&] { ++modified; };
    QVERIFY(sheet.editors->OpenCell(rent->cell, rent->rect, sheet.Font()));
    auto* editor = sheet.view->viewport()->findChild<View::CellEditor*>();
    editor->Box()->selectAll();
    QTest::keyClicks(editor->Box(), "777");
    QTest::mouseClick(editor->Button(Doc::CellButton::FillRestOfYear), Qt::LeftButton);
    QVERIFY(!sheet.editors->IsOpen());
    QCOMPARE(modified, 1);
    for (const int view : {0, 1}) {
        const auto& row = Row(sheet.document, Item::Expense, 1, view);
        for (int m = 0; m < 12; ++m) {
            // Indexes 5 to 11 are June to December and 0 to 2 are January to March, the end of a
            // year that starts in April. April (3) and May (4) lie before the opened cell and keep
            // 520'000.
            const bool filled = m >= 5 || m <= 2;  // June to March
            QCOMPARE(row.expected[static_cast<size_t>(m)], filled ? Money{77'700} : Money{520'000});
        }
    }
}

void InPlaceEditorsTest::anActualCellOffersTheAmountOnly() {
    Sheet sheet(100);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const auto sales = sheet.Find("Food sales", 1, 0);
    QVERIFY(sales);
    QVERIFY(sheet.editors->OpenCell(sales->cell, sales->rect, sheet.Font()));
    auto* editor = sheet.view->viewport()->findChild<View::CellEditor*>();
    QCOMPARE(editor->Box()->Background(), QColor(150, 200, 150));
    QStringList shown;
    // All buttons exist whatever the cell; those that do not apply are hidden. Walking the enum by
    // value therefore collects exactly the offered ones, in enum order.
    for (int i = 0; i < Doc::kCellButtonCount; ++i) {
        auto* button = editor->Button(static_cast<Doc::CellButton>(i));
        if (button->isVisible()) shown << button->text();
    }
    QCOMPARE(shown, (QStringList{"$", "->"}));
    const Money actual = Row(sheet.document, Item::Income, 1).actual[kMay];
    QCOMPARE(editor->Box()->text(), QString::fromStdString(Doc::FormatHundredths(actual)));
    // setText bypasses the keystroke filter, and Commit stores the text without a key press.
    editor->Box()->setText(QStringLiteral("100"));
    sheet.editors->Commit();
    // Actual figures are the same in every scenario.
    QCOMPARE(Row(sheet.document, Item::Income, 1, 0, 0).actual[kMay], Money{10'000});
    QCOMPARE(Row(sheet.document, Item::Income, 1, 0, 1).actual[kMay], Money{10'000});
}

void InPlaceEditorsTest::cellsThatCannotBeEditedOpenNothing() {
    Sheet sheet(100);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const auto interest = sheet.Find("Interest Fit-out loan", 1, 1);  // calculated
    QVERIFY(interest);
    QVERIFY(!sheet.editors->OpenCell(interest->cell, interest->rect, sheet.Font()));
    const auto variance = sheet.Find("Rent", 1, 2);
    QVERIFY(variance);
    QVERIFY(!sheet.editors->OpenCell(variance->cell, variance->rect, sheet.Font()));
    const auto bank = sheet.Find("Adjustments", 1, 1, 0);  // not an ordinary row
    QVERIFY(bank);
    QVERIFY(!sheet.editors->OpenTaxCode(bank->tax, bank->rect, sheet.Font()));
    QVERIFY(!sheet.editors->IsOpen());
    auto* editor = sheet.view->viewport()->findChild<View::CellEditor*>();
    QVERIFY(editor == nullptr || !editor->isVisible());
    // Without a document nothing opens.
    const auto rent = sheet.Find("Rent", 1, 1);
    // Only the editors lose the document. The view keeps its own, so the cell and rectangle just
    // found are still valid and the refusal comes from the missing document alone.
    sheet.editors->SetDocument(nullptr);
    QVERIFY(!sheet.editors->OpenCell(rent->cell, rent->rect, sheet.Font()));
}

void InPlaceEditorsTest::theTaxCodeBoxStoresItsChoice() {
    Sheet sheet(100);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const auto rent = sheet.Find("Rent", 0, 0, 0);
    QVERIFY(rent);
    QSignalSpy closed(sheet.editors.get(), &View::InPlaceEditors::Closed);
    QVERIFY(sheet.editors->OpenTaxCode(rent->tax, rent->rect, sheet.Font()));
    QCOMPARE(sheet.editors->OpenTaxCodeTarget().setup, 0);
    auto* box = sheet.view->viewport()->findChild<View::TaxCodeBox*>();
    QVERIFY(box != nullptr && box->isVisible());
    // The whole box matches the cell's rectangle, unlike the cell editor, which also holds the
    // button strip and whose number box alone lies over the cell.
    QCOMPARE(box->geometry(), rent->rect);  // clipped to the cell
    auto* list = box->List();
    QCOMPARE(test::Entries(list), (QStringList{"Blank", "E", "S", "N", "Z"}));
    // The stored slot is the list index minus one: "Blank" is 0 and stored as -1, "S" is 2 and
    // stored as 1, "Z" is 4 and stored as 3.
    QCOMPARE(list->currentIndex(), 2);  // the sample chose "S"
    QCOMPARE(list->font().pointSizeF(), sheet.Font().pointSizeF());
    // Escape keeps the choice.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Escape);
    QVERIFY(!sheet.editors->IsOpen());
    QCOMPARE(Row(sheet.document, Item::Expense, 1).taxSlots[0], 1);
    QVERIFY(!sheet.document.IsModified());

    QVERIFY(sheet.editors->OpenTaxCode(rent->tax, rent->rect, sheet.Font()));
    // Two steps down from "S" at index 2 reach "Z" at index 4. The list pointer from the first
    // opening is still good because the box is reused.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentText(), QStringLiteral("Z"));
    QTest::keyClick(list, Qt::Key_Return);
    QVERIFY(!sheet.editors->IsOpen());
    QCOMPARE(closed.count(), 2);
    QVERIFY(sheet.document.IsModified());
    // A tax code reaches further than an Expected amount: it is written to both views, both
    // scenarios and both years checked here.
    for (const int view : {0, 1}) {
        for (const int scenario : {0, 1}) {
            for (const int year : {0, 1})
                QCOMPARE(Row(sheet.document, Item::Expense, 1, view, scenario, year).taxSlots[0],
                         3);
        }
    }
    // "Blank" stores no choice.
    QVERIFY(sheet.editors->OpenTaxCode(rent->tax, rent->rect, sheet.Font()));
    list->setCurrentIndex(0);
    sheet.editors->Commit();
    QCOMPARE(Row(sheet.document, Item::Expense, 1).taxSlots[0], -1);
}

void InPlaceEditorsTest::repositionFollowsTheCellAndTheFont() {
    Sheet sheet(100);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const auto rent = sheet.Find("Rent", 1, 1);
    QVERIFY(rent);
    QVERIFY(sheet.editors->OpenCell(rent->cell, rent->rect, sheet.Font()));
    auto* editor = sheet.view->viewport()->findChild<View::CellEditor*>();
    // Shifts the cell and makes it 20 wider and 6 higher, so that an editor which only moved,
    // without taking the new size, would miss the centre.
    const QRect moved = rent->rect.translated(-40, 30).adjusted(0, 0, 20, 6);
    QFont bigger = sheet.Font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.5);
    sheet.editors->Reposition(moved, bigger);
    QCOMPARE(editor->mapTo(sheet.view->viewport(), editor->Box()->geometry().center()),
             moved.center());
    QCOMPARE(editor->Box()->font().pointSizeF(), bigger.pointSizeF());
    QVERIFY(editor->isVisible());
    // QRect::bottom() is the last row inside the rectangle, so a strictly greater top means that
    // strip and cell do not overlap.
    QVERIFY(editor->StripRect().top() > moved.bottom());
    // At the bottom right of the window the strip turns above the cell and moves left.
    const QRect corner(sheet.view->viewport()->width() - 60, sheet.view->viewport()->height() - 20,
                       60, 20);
    // The cell now touches both the right and the bottom edge, leaving no room for the strip below
    // it or to its right.
    sheet.editors->Reposition(corner, sheet.Font());
    QVERIFY(editor->StripRect().bottom() < corner.top());
    QVERIFY(sheet.view->viewport()->rect().contains(editor->StripRect()));
    QCOMPARE(editor->mapTo(sheet.view->viewport(), editor->Box()->geometry().center()),
             corner.center());
}

void InPlaceEditorsTest::screenshots_data() {
    // Qt Test runs this slot first, then calls screenshots once for each row. The zoom also goes
    // into the file names, so the two runs do not overwrite each other's pictures.
    QTest::addColumn<int>("zoom");
    QTest::newRow("100%") << 100;
    QTest::newRow("150%") << 150;
}

// The editors open over the real sheet, for a person to look at: an Expected cell of the second
// year (every button), an Actual cell, a cell near the window's right and bottom edges, and the
// tax code box.
void InPlaceEditorsTest::screenshots() {
    QFETCH(int, zoom);
    Sheet sheet(zoom);
    QVERIFY(QTest::qWaitForWindowExposed(sheet.view.get()));
    const QString suffix = QStringLiteral("-%1.png").arg(zoom);
    const auto save = [&](const QString& name) {
        // QVERIFY returns from the function it stands in, here the lambda: a failed save marks the
        // test as failed, but the remaining pictures are still attempted.
        QVERIFY(sheet.view->grab().toImage().save(Artefacts() + "/" + name + suffix));
    };

    sheet.view->SelectYear(1);
    // Lets the view lay out the newly selected year before the cell's rectangle is looked up.
    QApplication::processEvents();
    auto beans = sheet.Find("Coffee beans", 1, 1);
    QVERIFY(beans);
    QVERIFY(sheet.editors->OpenCell(beans->cell, beans->rect, sheet.Font()));
    // The same editor serves the later openings in this test, so the pointer is fetched once.
    auto* editor = sheet.view->viewport()->findChild<View::CellEditor*>();
    QTest::mouseClick(editor->Button(Doc::CellButton::PercentOfIncome), Qt::LeftButton);
    // The strip stands below the cell, inside the viewport.
    QVERIFY(editor->StripRect().top() > beans->rect.bottom());
    QVERIFY(sheet.view->viewport()->rect().contains(editor->StripRect()));
    save(QStringLiteral("cell-editor-expected"));
    sheet.editors->Close();

    sheet.view->SelectYear(0);
    QApplication::processEvents();
    auto sales = sheet.Find("Food sales", 1, 0);
    QVERIFY(sales);
    QVERIFY(sheet.editors->OpenCell(sales->cell, sales->rect, sheet.Font()));
    save(QStringLiteral("cell-editor-actual"));
    sheet.editors->Close();

    // Scrolled so that a month cell stands at the right edge: the strip keeps inside the window.
    std::optional<FoundCell> edge;
    QScrollBar* across = sheet.view->horizontalScrollBar();
    const int width = sheet.view->viewport()->width();
    // Scrolls back from the far right in steps of 40 until a row qualifies or the left end is
    // passed. If the sheet cannot scroll, the maximum is 0 and the loop runs once.
    for (int value = across->maximum(); value >= 0 && !edge; value -= 40) {
        across->setValue(value);
        QApplication::processEvents();
        // The lowest wholly visible expense row.
        for (const char* caption : {"Accountancy", "Insurance", "Power & gas"}) {
            auto found = sheet.Find(caption, 11, 1);
            // A caption that is missing or not shown makes way for the next one up; the first
            // shown row ends the search for this scroll position, whether or not it qualifies.
            if (!found || !found->shown) continue;
            // The cell has to end in the right-hand fifth of the viewport: at a width of 1000 its
            // right side must lie beyond 800.
            if (found->rect.right() > width * 4 / 5) edge = found;
            break;
        }
    }
    QVERIFY(edge);
    QVERIFY(sheet.editors->OpenCell(edge->cell, edge->rect, sheet.Font()));
    QVERIFY(sheet.view->viewport()->rect().contains(editor->StripRect()));
    save(QStringLiteral("cell-editor-edge"));
    sheet.editors->Close();
    // Scrolls back to the left before the tax code cell is looked up, as its rectangle depends on
    // the scroll position.
    sheet.view->horizontalScrollBar()->setValue(0);
    QApplication::processEvents();

    const auto rent = sheet.Find("Rent", 0, 0, 0);
    QVERIFY(rent);
    QVERIFY(sheet.editors->OpenTaxCode(rent->tax, rent->rect, sheet.Font()));
    save(QStringLiteral("tax-code-box"));
    auto* box = sheet.view->viewport()->findChild<View::TaxCodeBox*>();
    box->List()->showPopup();
    // The popup has to be shown and laid out before it can be located and grabbed.
    QApplication::processEvents();
    // The open list is a window of its own: drawn onto the sheet's picture where it stands.
    QImage image = sheet.view->grab().toImage();
    {
        // window() climbs from the list view to the top-level popup that holds it, so the frame is
        // drawn as well.
        QWidget* popup = box->List()->view()->window();
        QPainter painter(&image);
        // Going through global coordinates turns the popup's corner into a point in the view,
        // whose grab is the picture painted on. The painter ends with this block, before the image
        // is saved.
        painter.drawPixmap(sheet.view->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))),
                           popup->grab());
    }
    QVERIFY(image.save(Artefacts() + "/tax-code-list" + suffix));
    box->List()->hidePopup();
    sheet.editors->Close();
}

// Creates the application object and runs the private slots in order of declaration. The moc
// output is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(InPlaceEditorsTest)
#include "InPlaceEditorsTest.moc"
