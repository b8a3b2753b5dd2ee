// Copy, Paste and Copy Sheet through the main window, offscreen, driven by the keys: a row
// copied and pasted into another in every edition (figures read back from the recording device),
// a spreadsheet's row and a refused paste, the cell editor's and the item editor's paste of
// several figures, Copy Sheet's grid and the graph page's picture, and pictures of the Edit menu.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <memory>

#include "DrawnRow.h"
#include "GuiFixture.h"
#include "WindowFixture.h"
#include "dialogs/ItemEditorDialog.h"
#include "model/PERT.h"
#include "persistence/DataFile.h"
#include "sheet/LineMap.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/InPlaceEditors.h"
#include "view/SheetView.h"
#include "widgets/NumberEdit.h"

namespace Cmd = Shell::Cmd;
using Database::Edition;
using Database::EntityAddress;
using Database::Money;

namespace {

constexpr int kNo = EntityAddress::NoIndex;

// The texts the window's page draws in the row of a caption, left to right.
QStringList RowTexts(Shell::MainWindow& frame, const std::string& caption, int nth = 0) {
    QStringList out;
    for (const std::string& text : DrawnRowTexts(frame.Document(), frame.GetEdition(),
                                                 frame.SheetView().Position(), caption, nth))
        out.append(QString::fromStdString(text));
    return out;
}

// The Expected figures of an Expense row in fiscal order (view 0, scenario 0, company 0, year 0).
QList<Money> Expected(Doc::Document& document, int item, int scenario = 0) {
    const auto& year = *document.Calculated().FindYear(0, scenario, 0, 0);
    const auto& row = year.GetItemAs<Item::CItem>(Item::Expense, item);
    QList<Money> months;
    for (int k = 0; k < year.months; ++k)
        months.append(row.expected[static_cast<size_t>(year.CalendarMonth(k))]);
    return months;
}

QList<Money> Actual(Doc::Document& document, int item, int scenario = 0) {
    const auto& year = *document.Calculated().FindYear(0, scenario, 0, 0);
    const auto& row = year.GetItemAs<Item::CItem>(Item::Expense, item);
    QList<Money> months;
    for (int k = 0; k < year.months; ++k)
        months.append(row.actual[static_cast<size_t>(year.CalendarMonth(k))]);
    return months;
}

std::vector<std::uint8_t> Bytes(Doc::Document& doc) {
    doc.Calculated();
    Persistence::DocumentFields fields = doc.Fields();
    fields.lastModified = -1;
    return Persistence::SaveDocument(fields, doc.Root());
}

}  // namespace

class ClipboardCommandsTest : public QObject {
    Q_OBJECT

    test::WindowFixture fixture_;

    // The window with the test forecast (Expense rows Wages, Rent, Old lease) opened, shown and
    // active, with Rent selected.
    std::unique_ptr<Shell::MainWindow> Open(Edition edition) {
        const QString path = fixture_.SaveItemForecast();
        if (path.isEmpty()) return nullptr;
        auto frame = fixture_.Opened(edition, path);
        if (frame == nullptr) return nullptr;
        frame->show();
        QApplication::setActiveWindow(frame.get());
        if (!QTest::qWaitForWindowActive(frame.get())) return nullptr;
        frame->SheetView().setFocus();
        frame->SheetView().SelectAddress(EntityAddress(0, 0, 0, 0, Item::Expense, 1));
        return frame;
    }
    static void Keys(Shell::MainWindow& frame, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QApplication::setActiveWindow(&frame);
        QWidget* target =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &frame;
        QTest::keyClick(target, key, modifiers);
    }
    // Selects a row with the keys as a user does: Tab to the rows, then Down to it.
    static bool SelectRowByKeys(Shell::MainWindow& frame, int type, int item) {
        View::SheetView& view = frame.SheetView();
        view.SelectAddress(EntityAddress());
        view.setFocus();
        for (int tabs = 0;
             tabs < 8 && !(view.Selection().type >= 0 && view.Selection().type <= Item::Loan);
             ++tabs)
            Keys(frame, Qt::Key_Tab);
        for (int downs = 0; downs < 60; ++downs) {
            if (view.Selection().type == type && view.Selection().item == item) return true;
            Keys(frame, Qt::Key_Down);
        }
        return false;
    }
    static bool Enabled(Shell::MainWindow& frame, int id) {
        frame.UpdateCommands();
        return frame.Command(id)->isEnabled();
    }

  private slots:
    void init() {
        fixture_.Init();
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() { fixture_.Cleanup(); }

    void editions_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Basic") << 0;
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }

    // The Edit menu's entries, keys and toolbar buttons, and its picture.
    void theEditMenuHoldsTheClipboardCommands_data() { editions_data(); }
    void theEditMenuHoldsTheClipboardCommands() {
        QFETCH(int, mode);
        auto frame = Open(static_cast<Edition>(mode));
        QVERIFY(frame != nullptr);
        QMenu* edit = nullptr;
        for (QAction* menu : frame->menuBar()->actions()) {
            if (menu->text() == QStringLiteral("Edit")) edit = menu->menu();
        }
        QVERIFY(edit != nullptr);
        QStringList texts;
        for (QAction* action : edit->actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{QStringLiteral("&Undo"), QStringLiteral("&Redo"),
                                     QStringLiteral("-"), QStringLiteral("&Copy"),
                                     QStringLiteral("&Paste"), QStringLiteral("Copy &Sheet")}));
        QCOMPARE(frame->Command(Cmd::EditCopy)->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
        QCOMPARE(frame->Command(Cmd::EditPaste)->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+V")));
        QCOMPARE(frame->Command(Cmd::CopySheet)->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+Shift+C")));
        const QList<QAction*> buttons = frame->Bar(Cmd::FileToolbar)->actions();
        const int redo = static_cast<int>(buttons.indexOf(frame->Command(Cmd::EditRedo)));
        QVERIFY(redo >= 0);
        QCOMPARE(buttons.value(redo + 1), frame->Command(Cmd::EditCopy));
        QCOMPARE(buttons.value(redo + 2), frame->Command(Cmd::EditPaste));
        for (const int id : {Cmd::EditCopy, Cmd::EditPaste, Cmd::CopySheet})
            QVERIFY(!frame->Command(id)->icon().isNull());

        // A row selected: all three; nothing selected: Copy Sheet only; a total: neither.
        QVERIFY(Enabled(*frame, Cmd::EditCopy));
        QVERIFY(Enabled(*frame, Cmd::EditPaste));
        QVERIFY(Enabled(*frame, Cmd::CopySheet));
        QString picture = QStringLiteral("/tmp/quorvel-clipboard-shots");
        QDir().mkpath(picture);
        picture += QStringLiteral("/edit-menu-") + QString::number(mode) + QStringLiteral(".png");
        edit->popup(frame->mapToGlobal(QPoint(60, 30)));
        QTest::qWait(50);
        QVERIFY(edit->grab().save(picture));
        edit->hide();
        frame->SheetView().SelectAddress(EntityAddress());
        QVERIFY(!Enabled(*frame, Cmd::EditCopy));
        QVERIFY(!Enabled(*frame, Cmd::EditPaste));
        QVERIFY(Enabled(*frame, Cmd::CopySheet));
        frame->SheetView().SelectAddress(EntityAddress(0, -1, 0, 0, Item::Expense, 1));
        QVERIFY(Enabled(*frame, Cmd::EditCopy));    // the combined scenario's row copies
        QVERIFY(!Enabled(*frame, Cmd::EditPaste));  // but takes no figures
    }

    // The sheet's context menu: the Item submenu's entries as before, then a separator and the
    // clipboard's commands, which work from it; its picture.
    void theSheetsContextMenuHoldsTheClipboardCommands_data() { editions_data(); }
    void theSheetsContextMenuHoldsTheClipboardCommands() {
        QFETCH(int, mode);
        auto frame = Open(static_cast<Edition>(mode));
        QVERIFY(frame != nullptr);
        QMenu menu(frame.get());
        QVERIFY(frame->FillContextMenu(menu, View::kSheetArea));
        QStringList texts;
        for (QAction* action : menu.actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        const QStringList items{
            frame->Command(Cmd::EditItem)->text(),  frame->Command(Cmd::AddItem)->text(),
            frame->Command(Cmd::MergeItem)->text(), frame->Command(Cmd::DeleteItem)->text(),
            frame->Command(Cmd::HideItem)->text(),  frame->Command(Cmd::UnhideItem)->text()};
        QCOMPARE(texts.mid(0, 6), items);
        QCOMPARE(texts.mid(6), (QStringList{QStringLiteral("-"), QStringLiteral("&Copy"),
                                            QStringLiteral("&Paste"), QStringLiteral("Copy &Sheet"),
                                            QStringLiteral("-"), QStringLiteral("Help")}));
        QString picture = QStringLiteral("/tmp/quorvel-clipboard-shots");
        QDir().mkpath(picture);
        menu.popup(frame->mapToGlobal(QPoint(200, 200)));
        QTest::qWait(50);
        QVERIFY(menu.grab().save(picture + QStringLiteral("/context-menu-") +
                                 QString::number(mode) + QStringLiteral(".png")));
        menu.hide();
        // Copy from the menu puts Rent's figures on the clipboard.
        for (QAction* action : menu.actions()) {
            if (action->text() == QStringLiteral("&Copy")) {
                QVERIFY(action->isEnabled());
                action->trigger();
            }
        }
        QVERIFY2(QGuiApplication::clipboard()->text().contains(QStringLiteral("100.00\t0.00")),
                 qPrintable(QGuiApplication::clipboard()->text()));
        if (mode == 2) {
            QMenu graph(frame.get());
            QVERIFY(frame->FillContextMenu(graph, View::kGraphPage));
            QVERIFY(graph.actions().contains(frame->Command(Cmd::CopySheet)));
        }
    }

    // A spreadsheet's row pasted into Rent, Rent copied and pasted into Old lease with the keys,
    // the figures on the sheet, and Ctrl+Z.
    void aRowGoesAcrossWithCopyAndPaste_data() { editions_data(); }
    void aRowGoesAcrossWithCopyAndPaste() {
        QFETCH(int, mode);
        auto frame = Open(static_cast<Edition>(mode));
        QVERIFY(frame != nullptr);
        Doc::Document& document = frame->Document();
        View::SheetView& view = frame->SheetView();

        QVERIFY(SelectRowByKeys(*frame, Item::Expense, 1));
        // Excel's clipboard text of a row: amounts as formatted, an empty cell, CRLF.
        QGuiApplication::clipboard()->setText(QStringLiteral("1,234.56\t(20.00)\t\t$3\r\n"));
        Keys(*frame, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fixture_.prompts.told.size(), 0);
        const QList<Money> rent{123456, -2000, 0, 300, 0, 0, 0, 0, 0, 0, 0, 0};
        QCOMPARE(Expected(document, 1), rent);
        QCOMPARE(document.UndoName(), std::string("Paste into 'Rent'"));

        Keys(*frame, Qt::Key_C, Qt::ControlModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr && copied->hasHtml());
        const QString expectedLine = QStringLiteral(
            "1234.56\t-20.00\t0.00\t3.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\n");
        if (mode == 2) {
            QCOMPARE(copied->text(),
                     QStringLiteral("10.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t0.00\t"
                                    "0.00\t0.00\n") +
                         expectedLine);
        } else {
            QCOMPARE(copied->text(), expectedLine);
        }
        QVERIFY(copied->html().contains(QStringLiteral("<th>Apr 26</th>")));

        // Down to Old lease, and the copy pasted into its Expected months.
        Keys(*frame, Qt::Key_Down);
        QCOMPARE(view.Selection().type, static_cast<int>(Item::Expense));
        QCOMPARE(view.Selection().item, 2);
        const auto before = Bytes(document);
        Keys(*frame, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fixture_.prompts.told.size(), 0);
        QCOMPARE(Expected(document, 2), rent);
        QCOMPARE(document.UndoName(), std::string("Paste into 'Old lease'"));
        const QStringList shown = RowTexts(*frame, "Old lease");
        QVERIFY2(shown.contains(QStringLiteral("1,234.56")),
                 qPrintable(shown.join(QLatin1Char('|'))));
        QVERIFY2(shown.contains(QStringLiteral("(20.00)")),
                 qPrintable(shown.join(QLatin1Char('|'))));
        if (mode == 2) {
            // The Actual figures stay: April's 5.00.
            QCOMPARE(Actual(document, 2).first(), 500);
        }
        QTRY_VERIFY(!fixture_.Folders().RecoveryFiles().isEmpty());

        Keys(*frame, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Bytes(document), before);
        QCOMPARE(Expected(document, 2).first(), 5000);
        QVERIFY(RowTexts(*frame, "Old lease").contains(QStringLiteral("50.00")));
    }

    // Text in the cells used refuses the whole paste with its message; nothing changes.
    void aRefusedPasteChangesNothing() {
        auto frame = Open(Edition::Standard);
        QVERIFY(frame != nullptr);
        Doc::Document& document = frame->Document();
        const auto before = Bytes(document);
        QGuiApplication::clipboard()->setText(QStringLiteral("1\t2\tabc\t4\n"));
        Keys(*frame, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QCOMPARE(fixture_.prompts.told[0].text,
                 QStringLiteral("Cannot paste: 'abc' in column 3 is not a number."));
        QCOMPARE(Bytes(document), before);
        QVERIFY(!document.IsModified());
        QVERIFY(!document.CanUndo());
        QVERIFY(fixture_.Folders().RecoveryFiles().isEmpty());
    }

    // In the cell editor a paste of several figures fills from its cell on; the menu's Paste
    // with the editor open starts at its month; in the Actual mode the Actual months.
    void theCellEditorPastesFromItsMonth() {
        auto frame = Open(Edition::Advanced);
        QVERIFY(frame != nullptr);
        Doc::Document& document = frame->Document();
        View::SheetView& view = frame->SheetView();
        const EntityAddress rent(0, 0, 0, 0, Item::Expense, 1);
        View::InPlaceEditors& editors = view.Editors();
        // June's Expected cell (fiscal position 2).
        QVERIFY(editors.OpenCell(View::CellTarget{rent, 0, 12 + 2}, QRect(10, 10, 120, 24),
                                 view.SheetFont()));
        auto* box = view.viewport()->findChild<Widgets::NumberEdit*>();
        QVERIFY(box != nullptr && box->isVisible());
        box->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("7\r\n8\r\n9\r\n"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(!editors.IsOpen());
        QCOMPARE(Expected(document, 1).mid(0, 6), (QList<Money>{10000, 0, 700, 800, 900, 0}));
        QCOMPARE(document.UndoName(), std::string("Paste into 'Rent'"));
        QCOMPARE(Expected(document, 1, 1).mid(2, 1), QList<Money>{0});  // the other scenario

        // A cell that is not a number: the message, nothing written, the editor stays open.
        QVERIFY(editors.OpenCell(View::CellTarget{rent, 0, 12 + 2}, QRect(10, 10, 120, 24),
                                 view.SheetFont()));
        box->setFocus();
        const auto before = Bytes(document);
        QGuiApplication::clipboard()->setText(QStringLiteral("1\t2,5\n"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QCOMPARE(fixture_.prompts.told[0].text,
                 QStringLiteral("Cannot paste: '2,5' in column 2 is not a number."));
        QVERIFY(editors.IsOpen());
        QCOMPARE(Bytes(document), before);
        editors.Close();
        fixture_.prompts.told.clear();

        // A single number pastes into the box as typed.
        QVERIFY(editors.OpenCell(View::CellTarget{rent, 0, 12 + 5}, QRect(10, 10, 120, 24),
                                 view.SheetFont()));
        box->setFocus();
        box->clear();
        QGuiApplication::clipboard()->setText(QStringLiteral("42"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QVERIFY(editors.IsOpen());
        QCOMPARE(box->text(), QStringLiteral("42"));
        editors.Close();

        // The Edit menu's Paste with an Actual cell editor open on November (position 7).
        QVERIFY(editors.OpenCell(View::CellTarget{rent, 0, 7}, QRect(10, 10, 120, 24),
                                 view.SheetFont()));
        QGuiApplication::clipboard()->setText(QStringLiteral("11\t12\n"));
        frame->Command(Cmd::EditPaste)->trigger();
        QVERIFY(!editors.IsOpen());
        QCOMPARE(Actual(document, 1).mid(7, 3), (QList<Money>{1100, 1200, 0}));
        QCOMPARE(Actual(document, 1, 1).mid(7, 2), (QList<Money>{1100, 1200}));
        QCOMPARE(fixture_.prompts.told.size(), 0);
    }

    // The item editor: several figures pasted into a month box fill its column downwards.
    void theItemEditorPastesDownItsColumn() {
        auto frame = Open(Edition::Standard);
        QVERIFY(frame != nullptr);
        Dialog::ItemEditorPrompts prompts;
        QStringList told;
        prompts.tell = [&told](const QString&, const QString& text) { told.append(text); };
        prompts.ask = [](const QString&, const QString&) { return true; };  // lose the changes
        Dialog::ItemEditorDialog dialog(
            frame->Document(), EntityAddress(0, 0, 0, 0, Item::Expense, 1), prompts, frame.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Widgets::NumberEdit* may = dialog.ValueBox(1, 0);
        QVERIFY(may != nullptr);
        const QString june = dialog.ValueBox(2, 0)->text();
        may->setFocus();
        // LibreOffice's column: one figure a line, an empty cell keeping June.
        QGuiApplication::clipboard()->setText(QStringLiteral("1,500\n\n(2.5)\n"));
        QTest::keyClick(may, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(told, QStringList{});
        QCOMPARE(dialog.ValueBox(1, 0)->text(), QStringLiteral("1,500.00"));
        QCOMPARE(dialog.ValueBox(2, 0)->text(), june);
        QCOMPARE(dialog.ValueBox(3, 0)->text(), QStringLiteral("-2.50"));
        // A bad cell refuses it all.
        const QString july = dialog.ValueBox(3, 0)->text();
        QGuiApplication::clipboard()->setText(QStringLiteral("9\nx\n"));
        QTest::keyClick(may, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(told,
                 QStringList{QStringLiteral("Cannot paste: 'x' in column 2 is not a number.")});
        QCOMPARE(dialog.ValueBox(1, 0)->text(), QStringLiteral("1,500.00"));
        QCOMPARE(dialog.ValueBox(3, 0)->text(), july);
        dialog.reject();
    }

    // A loan's Payments, which the sheet shows negated: the cell editor's paste of a spreadsheet's
    // row takes the figures as the sheet shows them (as Copy gives them), and so does the item
    // editor's column paste into its Payments column; a single typed figure stays as typed.
    void aLineShownNegatedPastesAsTheSheetShowsIt() {
        auto frame = Open(Edition::Advanced);
        QVERIFY(frame != nullptr);
        Doc::Document& document = frame->Document();
        View::SheetView& view = frame->SheetView();
        const EntityAddress mortgage(0, 0, 0, 0, Item::Loan, 0);
        const auto payments = [&document] {
            const auto& year = *document.Calculated().FindYear(0, 0, 0, 0);
            const auto& loan = year.GetItemAs<Item::CLoan>(Item::Loan, 0);
            QList<Money> months;
            for (int k = 0; k < year.months; ++k)
                months.append(loan.expectedPayments[static_cast<size_t>(year.CalendarMonth(k))]);
            return months;
        };
        View::InPlaceEditors& editors = view.Editors();
        QVERIFY(editors.OpenCell(View::CellTarget{mortgage, Sheet::kBlockPayments, 12 + 0},
                                 QRect(10, 10, 120, 24), view.SheetFont()));
        auto* box = view.viewport()->findChild<Widgets::NumberEdit*>();
        QVERIFY(box != nullptr && box->isVisible());
        box->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("123.45\t678.90\r\n"));
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(fixture_.prompts.told.size(), 0);
        QVERIFY(!editors.IsOpen());
        QCOMPARE(payments().mid(0, 3), (QList<Money>{-12345, -67890, 0}));
        // The sheet's second "Payments" row (the tax's comes first), as a user reads it.
        const QStringList shown = RowTexts(*frame, "Payments", 1);
        QVERIFY2(
            shown.contains(QStringLiteral("123.45")) && shown.contains(QStringLiteral("678.90")),
            qPrintable(shown.join(QLatin1Char('|'))));

        // The item editor's Payments column (the third), from May down.
        Dialog::ItemEditorPrompts prompts;
        prompts.tell = [](const QString&, const QString& text) { QFAIL(qPrintable(text)); };
        prompts.ask = [](const QString&, const QString&) { return true; };
        Dialog::ItemEditorDialog dialog(document, mortgage, prompts, frame.get());
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        Widgets::NumberEdit* may = dialog.ValueBox(1, 2);
        QVERIFY(may != nullptr);
        QCOMPARE(may->text(), QStringLiteral("-678.90"));  // the box holds payments as entered
        may->setFocus();
        QGuiApplication::clipboard()->setText(QStringLiteral("(30)\n40\n"));
        QTest::keyClick(may, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dialog.ValueBox(1, 2)->text(), QStringLiteral("30.00"));
        QCOMPARE(dialog.ValueBox(2, 2)->text(), QStringLiteral("-40.00"));
        // The Advance column beside it is shown as stored: a paste keeps the figures.
        Widgets::NumberEdit* advance = dialog.ValueBox(1, 0);
        advance->setFocus();
        QTest::keyClick(advance, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dialog.ValueBox(1, 0)->text(), QStringLiteral("-30.00"));
        QCOMPARE(dialog.ValueBox(2, 0)->text(), QStringLiteral("40.00"));
        dialog.reject();
    }

    // Copy Sheet: the year's grid as text and HTML; on the graph page a picture.
    void copySheetCopiesTheGridAndTheGraph_data() { editions_data(); }
    void copySheetCopiesTheGridAndTheGraph() {
        QFETCH(int, mode);
        auto frame = Open(static_cast<Edition>(mode));
        QVERIFY(frame != nullptr);
        // Rent at the second GST rate: the tax column shows its code.
        for (auto* company : frame->Document().Root().CollectCompanies()) {
            for (const auto& year : company->years) {
                auto& rent = year->GetItemAs<Item::CItem>(Item::Expense, 1);
                rent.taxSlots.assign(1, 1);
            }
        }
        frame->Document().Calculate();
        const QStringList drawn = RowTexts(*frame, "Rent");
        Keys(*frame, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr);
        const QStringList lines = copied->text().split(QLatin1Char('\n'));
        QVERIFY(lines.first().startsWith(QStringLiteral("Description\t")));
        bool rent = false;
        for (const QString& line : lines) {
            if (!line.startsWith(QStringLiteral("Rent\t"))) continue;
            rent = line.contains(QStringLiteral("\t100.00\t"));
            // The cells in the order the sheet draws them: the caption, the code, the figures
            // (a zero the sheet draws as "-" is copied as a number).
            const QStringList cells = line.split(QLatin1Char('\t'));
            QVERIFY2(drawn.size() > 3, qPrintable(drawn.join(QLatin1Char('|'))));
            QVERIFY(!cells.value(1).isEmpty());
            QCOMPARE(cells.mid(0, 2), drawn.mid(0, 2));
        }
        QVERIFY2(rent, qPrintable(copied->text()));
        QVERIFY(copied->html().contains(QStringLiteral("<td>Rent</td>")));

        // The graph page: a picture of the whole page, whatever the window's size and scroll.
        frame->SheetView().SelectGraph(0);
        QTest::qWait(20);
        QVERIFY(Enabled(*frame, Cmd::CopySheet));
        const auto copyGraph = [&frame](QSize window, int scroll) {
            frame->resize(window);
            QTest::qWait(20);
            frame->SheetView().horizontalScrollBar()->setValue(scroll);
            frame->SheetView().verticalScrollBar()->setValue(scroll);
            frame->SheetView().viewport()->repaint();
            QGuiApplication::clipboard()->clear();
            Keys(*frame, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            return QGuiApplication::clipboard()->image();
        };
        const QImage small = copyGraph(QSize(420, 300), 0);
        const QImage large = copyGraph(QSize(1400, 900), 0);
        const QImage scrolled = copyGraph(QSize(640, 420), 1000);
        for (const QImage* image : {&small, &large, &scrolled}) {
            QVERIFY(!image->isNull());
            QVERIFY(image->width() > 600 && image->height() > 400);
            QCOMPARE(image->size(), large.size());
        }
        // The picture does not depend on the window: the same drawing each time.
        QCOMPARE(small.convertToFormat(QImage::Format_RGB32),
                 large.convertToFormat(QImage::Format_RGB32));
        QCOMPARE(scrolled.convertToFormat(QImage::Format_RGB32),
                 large.convertToFormat(QImage::Format_RGB32));
        // Not blank: lines, texts and axes in several colours, dark pixels among them.
        QSet<QRgb> colours;
        int dark = 0;
        for (int y = 0; y < large.height(); y += 2) {
            for (int x = 0; x < large.width(); x += 2) {
                const QRgb pixel = large.pixel(x, y);
                colours.insert(pixel);
                if (qGray(pixel) < 100) ++dark;
            }
        }
        QVERIFY2(colours.size() > 8, qPrintable(QString::number(colours.size())));
        QVERIFY2(dark > 200, qPrintable(QString::number(dark)));
        large.save(QStringLiteral("/tmp/quorvel-clipboard-shots/graph-") + QString::number(mode) +
                   QStringLiteral(".png"));
        small.save(QStringLiteral("/tmp/quorvel-clipboard-shots/graph-small-window-") +
                   QString::number(mode) + QStringLiteral(".png"));
        frame->SheetView().viewport()->grab().save(
            QStringLiteral("/tmp/quorvel-clipboard-shots/graph-window-") + QString::number(mode) +
            QStringLiteral(".png"));
    }
};

QTEST_MAIN(ClipboardCommandsTest)
#include "ClipboardCommandsTest.moc"
