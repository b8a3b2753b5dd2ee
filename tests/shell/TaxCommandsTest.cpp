// Tax Setup from the main window: enabled in every edition, Alt+T opens the dialog, an open
// in-place edit is accepted first, and the sheet follows a change of the tax period (the tax
// refund moves to another month).

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <memory>

#include "GuiFixture.h"
#include "ModalDriver.h"
#include "WindowFixture.h"
#include "dialogs/TaxDialogs.h"
#include "model/Items.h"
#include "model/PERT.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/InPlaceEditors.h"
#include "view/SheetView.h"

namespace Cmd = Shell::Cmd;
using Database::EntityAddress;

namespace {

constexpr int kApril = 3;

// A New Zealand forecast with one expense, "Rent", charged GST code "S" (15 %) on 100.00 in
// April, saved at path.
bool SaveRentForecast(const QString& path, Database::Edition edition) {
    test::FixedClock clock;
    Doc::Document doc(edition, "/nonexistent-recovery/", &clock);
    if (doc.NewDocument(0) != 0) return false;
    auto& root = doc.Root();
    if (root.AddItem("Rent", Item::Expense) != 0) return false;
    for (auto* company : root.CollectCompanies()) {
        for (const auto& year : company->years) {
            auto& rent = year->GetItemAs<Item::CItem>(Item::Expense, 0);
            rent.expected[kApril] = 10'000;
            rent.SetTaxRate(0, 1);
        }
    }
    std::string error;
    return doc.Save(path.toStdString(), error);
}

// An Alt key of a button is a shortcut of the active window: the window is made active first and
// the key goes to its focus widget.
bool PressAlt(QWidget* window, Qt::Key key) {
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window)) return false;
    QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
    QTest::keyClick(target, key, Qt::AltModifier);
    return true;
}

// Gives a widget the keyboard focus, its window made active first.
bool FocusOn(QWidget* widget) {
    QApplication::setActiveWindow(widget->window());
    if (!QTest::qWaitForWindowActive(widget->window())) return false;
    widget->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; });
}

// The calendar months in which the first company's GST row pays or refunds tax.
QList<int> PaymentMonths(const Doc::Document& document) {
    const auto& year = document.Root().GetCompany(0, 0, 0).GetYear(0);
    const auto& tax = year.GetItemAs<Item::CTaxSum>(Item::Tax, 0);
    QList<int> months;
    for (int month = 0; month < 12; ++month) {
        if (tax.expectedPayments[month] != 0 || tax.expectedRefunds[month] != 0)
            months.append(month);
    }
    return months;
}

}  // namespace

class TaxCommandsTest : public QObject {
    Q_OBJECT

  private:
    test::WindowFixture fixture_;
    bool stuck_ = false;

    std::unique_ptr<Shell::MainWindow> Open(int mode) {
        const auto edition = static_cast<Database::Edition>(mode);
        const QString path = fixture_.Folders().data() + QStringLiteral("Rent") +
                             QString::fromStdString(std::string(Doc::DefaultExtension(edition)));
        if (!SaveRentForecast(path, edition)) return nullptr;
        auto frame = fixture_.Opened(edition, path);
        if (!frame) return nullptr;
        return frame;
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

    // In every edition Alt+T opens Tax Setup; monthly periods chosen from the keyboard move the
    // refund of April's tax from June to May, and the sheet recalculates on its own.
    void taxSetupMovesThePaymentMonth_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Basic") << 0;
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void taxSetupMovesThePaymentMonth() {
        QFETCH(int, mode);
        auto frame = Open(mode);
        QVERIFY(frame);
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QAction* command = frame->Command(Cmd::TaxSetup);
        QVERIFY(command->isEnabled());
        QCOMPARE(command->shortcut(), QKeySequence(Qt::ALT | Qt::Key_T));
        QVERIFY(!frame->PendingCommands().contains(Cmd::TaxSetup));
        QCOMPARE(PaymentMonths(frame->Document()), QList<int>{5});  // June
        test::OnModal<Dialog::TaxSetupDialog>(
            [](Dialog::TaxSetupDialog* dialog) {
                auto* length = dialog->findChild<QComboBox*>(QStringLiteral("box1019"));
                QCOMPARE(length->currentText(), QStringLiteral("2"));
                QVERIFY(FocusOn(length));
                test::Press(Qt::Key_Up);  // 1 month
                QVERIFY(PressAlt(dialog, Qt::Key_S));
                QTRY_VERIFY(!dialog->isVisible());
            },
            &stuck_);
        QVERIFY(PressAlt(frame.get(), Qt::Key_T));
        QVERIFY(!stuck_);
        QVERIFY(frame->Document().IsModified());
        QVERIFY(frame->isWindowModified());
        QCOMPARE(frame->Document().Root().GetTaxSetup(0).periodLength, 1);
        // The sheet's paint recalculates the forecast.
        QTRY_VERIFY(!frame->Document().IsStale());
        QCOMPARE(PaymentMonths(frame->Document()), QList<int>{4});  // May
    }

    // The selected tax row goes with its tax type: the sheet repaints without it and without
    // its tax column, and the rows keep their amounts.
    void removingTheSelectedTaxRow() {
        auto frame = Open(2);
        QVERIFY(frame);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        View::SheetView& view = frame->SheetView();
        view.SelectScenario(0);
        view.SelectCompany(0);
        view.SelectAddress(EntityAddress(0, 0, 0, 0, Item::Tax, 0));
        QCOMPARE(view.GetSelectedType(), int(Item::Tax));
        fixture_.prompts.answers = {Shell::Prompts::Answer::Yes};
        test::OnModal<Dialog::TaxSetupDialog>(
            [](Dialog::TaxSetupDialog* dialog) {
                QVERIFY(FocusOn(dialog->findChild<QPushButton*>(QStringLiteral("removeTaxType"))));
                test::Press(Qt::Key_Space);
                test::Press(Qt::Key_Escape);
            },
            &stuck_);
        frame->Command(Cmd::TaxSetup)->trigger();
        QCOMPARE(fixture_.prompts.asked,
                 QStringList{QStringLiteral(": Are You Sure You Wish To Remove The Selected Tax "
                                            "Type?")});
        const auto& root = frame->Document().Root();
        QCOMPARE(root.GetTaxSetupCount(), 0);
        QCOMPARE(root.GetItemCount(Item::Tax), 0);
        QTRY_VERIFY(!frame->Document().IsStale());
        view.viewport()->repaint();
        QCOMPARE(root.GetCompany(0, 0, 0)
                     .GetYear(0)
                     .GetItemAs<Item::CItem>(Item::Expense, 0)
                     .taxSlots.size(),
                 size_t{0});
        QCOMPARE(root.GetCompany(0, 0, 0)
                     .GetYear(0)
                     .GetItemAs<Item::CItem>(Item::Expense, 0)
                     .expected[kApril],
                 Database::Money{10'000});
        QVERIFY(frame->isWindowModified());
    }

    // An open in-place edit is accepted before the dialog opens; Cancel/Close changes nothing.
    void anOpenEditIsAcceptedFirst() {
        auto frame = Open(2);
        QVERIFY(frame);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        View::SheetView& view = frame->SheetView();
        view.SelectScenario(0);
        view.SelectCompany(0);
        const EntityAddress rent(0, 0, 0, 0, Item::Expense, 0);
        view.SelectAddress(rent);
        const int start = frame->Document().Root().GetCompany(0, 0, 0).GetYear(0).startMonth;
        // The year's first month, Expected.
        View::CellTarget cell{rent, 0, 12};
        QVERIFY(view.Editors().OpenCell(cell, QRect(200, 200, 90, 20), view.SheetFont()));
        auto* box = view.viewport()->findChild<QLineEdit*>();
        QVERIFY(box != nullptr);
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("42"));
        bool opened = false;
        test::OnModal<Dialog::TaxSetupDialog>(
            [&opened](Dialog::TaxSetupDialog* dialog) {
                opened = true;
                // The keys go to the dialog once it has the focus.
                QTRY_VERIFY(test::Focus() != nullptr && test::Focus()->window() == dialog);
                QVERIFY(PressAlt(dialog, Qt::Key_C));
                QTRY_VERIFY(!dialog->isVisible());
            },
            &stuck_);
        frame->Command(Cmd::TaxSetup)->trigger();
        QVERIFY(opened);
        QVERIFY(!view.Editors().IsOpen());
        const auto& root = frame->Document().Root();
        QCOMPARE(root.GetCompany(0, 0, 0)
                     .GetYear(0)
                     .GetItemAs<Item::CItem>(Item::Expense, 0)
                     .expected[static_cast<size_t>(start)],
                 Database::Money{4200});
        QCOMPARE(root.GetTaxSetup(0).periodLength, 2);
        QVERIFY(fixture_.prompts.asked.isEmpty());
    }
};

QTEST_MAIN(TaxCommandsTest)
#include "TaxCommandsTest.moc"
