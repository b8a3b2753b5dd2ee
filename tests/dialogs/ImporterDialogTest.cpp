// The Quorvel Importer dialog alone, offscreen: its layout at the minimum size and larger (the
// lists grow), a loaded Xero file with its icons and amounts, BankLink locking the tax choice,
// the lists' placeholders, keyboard access to every button. Pictures land in the artefacts
// folder (or the folder QUORVEL_SHOTS names) for a person to look at.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <vector>

#include "../model/DefinedStates.h"
#include "../model/ForecastFixture.h"
#include "Finders.h"
#include "ModalDriver.h"
#include "dialogs/ImporterDialog.h"
#include "document/ImporterState.h"

namespace {

// An unset variable and an empty one both give the build's own folder, because qgetenv returns an
// empty array for either.
QString ShotFolder() {
    const QByteArray env = qgetenv("QUORVEL_SHOTS");
    return env.isEmpty() ? QStringLiteral(QUORVEL_ARTEFACTS) : QString::fromLocal8Bit(env);
}

// The order of the calls matters: Sales goes in first, and the keyboard test counts on it being
// the first row. The caller owns the forecast and must keep it alive while an ImporterState refers
// to it.
std::unique_ptr<Database::CPERT> Forecast() {
    auto root = test::MakeForecast();
    for (const char* name : {"Sales", "Consulting Fees"})
        root->AddItem(name, Item::Income);
    for (const char* name : {"Rent", "Wages", "Power and Telephone"})
        root->AddItem(name, Item::Expense);
    root->AddItem("Equipment", Item::CapitalExpense);
    root->AddItem("Bank Loan", Item::Loan);
    return root;
}

QString Fixture(const char* file) {
    return QStringLiteral(QUORVEL_IMPORT_DATA "/") + QString::fromLatin1(file);
}

// Compares the whole text of the first column, top-level lines only. With duplicates the first
// line wins; -1 means no such line.
int Line(const QTreeWidget* list, const QString& text) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == text) return i;
    }
    return -1;
}

// Selects a line of a list as a click does.
void Choose(QTreeWidget* list, const QString& text) {
    const int line = Line(list, text);
    // Stops before a null item is used. The macro returns from this helper only, so the calling
    // test carries on, already marked as failed.
    QVERIFY2(line >= 0, qPrintable(text));
    list->setCurrentItem(list->topLevelItem(line));
}

// Counts the paint events a widget receives.
class PaintCount final : public QObject {
  public:
    explicit PaintCount(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~PaintCount() override { widget_->removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
    int count = 0;

  private:
    QWidget* widget_;
};

using test::Entries;

// What the window's screen shows of a list's lines (the offscreen platform keeps the window's
// painted pixels) is what the list draws of its content now.
bool ShownAsDrawn(QWidget& window, QTreeWidget* list) {
    QWidget* lines = list->viewport();
    const QRect at(lines->mapTo(&window, QPoint(0, 0)), lines->size());
    const QImage shown = window.screen()
                             ->grabWindow(window.winId())
                             .toImage()
                             .copy(at)
                             .convertToFormat(QImage::Format_RGB32);
    const QImage drawn = lines->grab().toImage().convertToFormat(QImage::Format_RGB32);
    return shown == drawn;
}

}  // namespace

class ImporterDialogTest : public QObject {
    Q_OBJECT

  private slots:
    // The dialog with a Xero file loaded and some ledgers matched, at its minimum size and
    // larger: nothing overlaps, every text fits or is cut with an ellipsis, the lists grow.
    void aLoadedXeroFileAtTwoSizes() {
        auto root = Forecast();
        Doc::ImporterState state(*root, 0, 0, Database::Edition::Advanced);
        // Chosen before the dialog exists: the package box must take its opening entry from the
        // state, and entry 7 has to read Xero.
        state.SelectPackageEntry(7);
        Dialog::ImporterPrompts prompts;
        prompts.openFile = [](const QString&, const QString&, const QString&) {
            return Fixture("xero/cash-summary.xml");
        };
        Dialog::ImporterDialog dialog(state, prompts);
        dialog.show();
        // Sizes and pictures mean little until the window has been shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QCOMPARE(dialog.minimumSize(), QSize(575, 510));
        QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("packages"))->currentText(),
                 QStringLiteral("Xero"));
        test::Shoot(&dialog, ShotFolder() + QStringLiteral("/importer-empty.png"));
        // click() runs the connected slots before it returns, so the ledger list can be counted
        // straight away.
        dialog.findChild<QPushButton*>(QStringLiteral("selectFile"))->click();

        auto* ledgers = dialog.findChild<QTreeWidget*>(QStringLiteral("ledgers"));
        auto* rows = dialog.findChild<QTreeWidget*>(QStringLiteral("rows"));
        auto* matchings = dialog.findChild<QTreeWidget*>(QStringLiteral("matchings"));
        QCOMPARE(ledgers->topLevelItemCount(), 7);
        // Ledger on the left, forecast row on the right. The names need not agree: Power goes to
        // Power and Telephone.
        const std::pair<const char*, const char*> pairs[] = {
            {"Sales", "Sales"},
            {"Rent", "Rent"},
            {"Power", "Power and Telephone"},
            {"Net Cash Movement", "Bank A/C - Net Movement"}};
        for (const auto& [ledger, row] : pairs) {
            // Match works on the current line of both lists, so both are chosen anew before each
            // press.
            Choose(ledgers, QString::fromLatin1(ledger));
            Choose(rows, QString::fromLatin1(row));
            dialog.findChild<QPushButton*>(QStringLiteral("match"))->click();
        }
        Choose(ledgers, QStringLiteral("GST"));
        dialog.findChild<QPushButton*>(QStringLiteral("ignore"))->click();
        // Four matched pairs and the ignored GST ledger: an ignored ledger takes a line here too.
        QCOMPARE(matchings->topLevelItemCount(), 5);
        QCOMPARE(matchings->columnCount(), 4);
        QCOMPARE(rows->headerItem()->text(3), QStringLiteral("ID"));
        // Icons: a matching with its row, an ignored ledger; an unmatched amount.
        QVERIFY(!matchings->topLevelItem(0)->icon(0).isNull());
        QVERIFY(!ledgers->topLevelItem(0)->icon(0).isNull());
        // Amounts to the right.
        QCOMPARE(ledgers->topLevelItem(0)->textAlignment(1) & Qt::AlignRight, int{Qt::AlignRight});
        dialog.findChild<QCheckBox*>(QStringLiteral("showAll"))->setChecked(true);

        dialog.resize(dialog.minimumSize());
        // Layout work after a resize can arrive as posted events; the short wait lets them run
        // before anything is measured.
        QTest::qWait(50);
        // Fails if the loaded content pushes the dialog beyond its stated minimum.
        QCOMPARE(dialog.size(), QSize(575, 510));
        // Kept for comparison with the large size further down.
        const QSize small = ledgers->size();
        const QSize smallMatchings = matchings->size();
        // At the minimum size every button shows its whole text.
        for (QPushButton* button : dialog.findChildren<QPushButton*>()) {
            // Two pixels of slack: with a hint of 80 a button may be 78 wide, but not 77.
            QVERIFY2(button->width() >= button->sizeHint().width() - 2, qPrintable(button->text()));
            // A button's geometry is relative to its parent, so it is moved by the parent's origin
            // in the dialog. A button at (10, 5) in a box at (20, 100) is tested at (30, 105).
            QVERIFY2(dialog.rect().contains(button->geometry().translated(
                         button->parentWidget()->mapTo(&dialog, QPoint(0, 0)))),
                     qPrintable(button->text()));
        }
        QVERIFY(ledgers->height() >= 90);
        test::Shoot(&dialog, ShotFolder() + QStringLiteral("/importer-xero-minimum.png"));

        dialog.resize(1000, 760);
        QTest::qWait(50);
        // Both lists must gain in width and in height, so the extra space may not all go to one of
        // them or to blank margins.
        QVERIFY(ledgers->width() > small.width());
        QVERIFY(ledgers->height() > small.height());
        QVERIFY(matchings->height() > smallMatchings.height());
        QVERIFY(matchings->width() > smallMatchings.width());
        test::Shoot(&dialog, ShotFolder() + QStringLiteral("/importer-xero-large.png"));
    }

    // Six matches made with the mouse, as a user makes them: after each, the ledger list holds
    // the unmatched ledgers once each, and what the screen shows of every list is what the
    // list holds (no line of the old content is left standing below a removed one).
    void theListsRepaintWholeAfterEachMatch() {
        auto root = Forecast();
        Doc::ImporterState state(*root, 0, 0, Database::Edition::Advanced);
        state.SelectPackageEntry(7);
        Dialog::ImporterPrompts prompts;
        prompts.openFile = [](const QString&, const QString&, const QString&) {
            return Fixture("xero/cash-summary.xml");
        };
        Dialog::ImporterDialog dialog(state, prompts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.findChild<QPushButton*>(QStringLiteral("selectFile"))->click();
        auto* ledgers = dialog.findChild<QTreeWidget*>(QStringLiteral("ledgers"));
        auto* rows = dialog.findChild<QTreeWidget*>(QStringLiteral("rows"));
        auto* matchings = dialog.findChild<QTreeWidget*>(QStringLiteral("matchings"));
        QStringList unmatched = Entries(ledgers);
        QCOMPARE(unmatched.size(), 7);
        QCOMPARE(unmatched.first(), QStringLiteral("Sales"));
        for (int i = 0; i < 6; ++i) {
            const QString ledger = unmatched.takeFirst();
            const QRect line = ledgers->visualItemRect(ledgers->topLevelItem(0));
            QTest::mouseClick(ledgers->viewport(), Qt::LeftButton, {}, line.center());
            const QRect row = rows->visualItemRect(rows->topLevelItem(i));
            QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, row.center());
            std::vector<std::unique_ptr<PaintCount>> paints;
            for (QTreeWidget* list : {ledgers, rows, matchings})
                paints.push_back(std::make_unique<PaintCount>(list->viewport()));
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("match")),
                              Qt::LeftButton);
            QCOMPARE(Entries(ledgers), unmatched);
            QCOMPARE(Entries(matchings).size(), i + 1);
            QCOMPARE(Entries(matchings).last(), ledger);
            // The event loop paints what changed (nothing here draws the lists itself).
            for (const auto& paint : paints)
                QTRY_VERIFY(paint->count > 0);
            QCoreApplication::processEvents();
            for (QTreeWidget* list : {ledgers, rows, matchings}) {
                QVERIFY2(
                    ShownAsDrawn(dialog, list),
                    qPrintable(
                        QStringLiteral("%1 after match %2").arg(list->objectName()).arg(i + 1)));
            }
        }
    }

    // BankLink sets "Tax Exclusive" and locks the radios; another package frees them. The
    // Select File filters follow the package; a file the package does not read shows the format
    // error in the ledger list.
    void packagesChooseTheTaxAndTheFilters() {
        auto root = Forecast();
        root->GetCompany(0, -1, 0).importFlag = true;
        Doc::ImporterState state(*root, 0, 0, Database::Edition::Advanced);
        QStringList asked;
        Dialog::ImporterPrompts prompts;
        // Records caption and filters of each request in turn, and answers with the same Xero
        // fixture whichever package is chosen.
        prompts.openFile = [&](const QString& caption, const QString& filters, const QString&) {
            asked << caption + QLatin1Char('|') + filters;
            return Fixture("xero/no-table.xml");
        };
        Dialog::ImporterDialog dialog(state, prompts);
        auto* packages = dialog.findChild<QComboBox*>(QStringLiteral("packages"));
        auto* inclusive = dialog.findChild<QRadioButton*>(QStringLiteral("inclusive"));
        auto* exclusive = dialog.findChild<QRadioButton*>(QStringLiteral("exclusive"));
        QCOMPARE(packages->currentText(), QStringLiteral("QuickBooks/Reckon"));
        QVERIFY(inclusive->isChecked());
        // The change signal is handled before this call returns, so the radios can be checked at
        // once.
        packages->setCurrentIndex(1);  // BankLink
        QVERIFY(exclusive->isChecked());
        QVERIFY(!inclusive->isEnabled());
        QVERIFY(!exclusive->isEnabled());
        // The session must follow as well as the radio buttons, since it holds the tax choice
        // apart from the widgets.
        QVERIFY(!state.Session().taxInclusive);
        dialog.findChild<QPushButton*>(QStringLiteral("selectFile"))->click();
        auto* ledgers = dialog.findChild<QTreeWidget*>(QStringLiteral("ledgers"));
        // The error takes over the ledger list itself, header and first line, and Import must stay
        // disabled.
        QCOMPARE(ledgers->headerItem()->text(0), QStringLiteral("Error"));
        QCOMPARE(ledgers->topLevelItem(0)->text(0),
                 QStringLiteral("Importing Error - Invalid File Format"));
        QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("import"))->isEnabled());
        packages->setCurrentIndex(4);  // MYOB Accountants Office
        QVERIFY(inclusive->isEnabled());
        dialog.findChild<QPushButton*>(QStringLiteral("selectFile"))->click();
        // One entry for each press of Select File, in order: BankLink's filters first, then those
        // of MYOB Accountants Office.
        QCOMPARE(asked, (QStringList{QStringLiteral("Select Import File|Comma Separated Files "
                                                    "(*.csv);;Text Files (*.txt);;All Files (*.*)"),
                                     QStringLiteral("Select Import File|Text Files (*.rtf);;All "
                                                    "Files (*.*)")}));
    }

    // A year chosen in the list becomes the import year (the sheet is told) and its months
    // are offered anew, none chosen.
    void aYearChoiceRefillsTheMonthsAndMovesTheSheet() {
        auto root = Forecast();
        const auto& first = root->GetCompany(0, 0, 0).GetYear(0);
        // The new year starts in the same month as the first but has six months instead of twelve,
        // so a refilled month list can be told by its length.
        QCOMPARE(root->AddYear(first.year + 1, first.startMonth, 6, 0), 0);  // six months
        Doc::ImporterState state(*root, 0, 0, Database::Edition::Advanced);
        // No prompts are supplied, as this test neither picks a file nor imports.
        Dialog::ImporterDialog dialog(state, {});
        QList<int> told;
        dialog.onYearChosen = [&](int year) { told << year; };
        auto* years = dialog.findChild<QComboBox*>(QStringLiteral("years"));
        auto* months = dialog.findChild<QComboBox*>(QStringLiteral("months"));
        QCOMPARE(years->count(), 2);
        QCOMPARE(months->count(), 12);
        QCOMPARE(months->itemText(0), QStringLiteral("April"));
        // State and box both count from the start of the year: with April first, index 3 is July.
        months->setCurrentIndex(3);
        QCOMPARE(state.month, 3);
        years->setCurrentIndex(1);
        // The callback gets the position in the list, not the calendar year, and is called exactly
        // once.
        QCOMPARE(told, QList<int>{1});
        QCOMPARE(state.Year(), 1);
        // Index 3 would exist in the six-month year too, yet the choice is cleared in box and
        // state alike instead of being carried over.
        QCOMPARE(months->currentIndex(), -1);
        QCOMPARE(state.month, -1);
        QCOMPARE(months->itemText(0), QStringLiteral("April"));
        QCOMPARE(months->count(), 6);
    }

    // Each package's export is chosen, loaded, matched and imported from the keyboard: the
    // package by the arrow keys, the path typed, Load, a ledger matched to the first row, the
    // month chosen and Import confirmed.
    void eachPackagesExportIsLoadedAndImported_data() {
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("ledgers");
        QTest::addColumn<QString>("first");
        QTest::newRow("Accredo") << 0 << QStringLiteral("accredo/movements.txt") << 7
                                 << QStringLiteral("4000 - Sales");
        QTest::newRow("BankLink") << 1 << QStringLiteral("banklink/coding-by-account.csv") << 3
                                  << QStringLiteral("400 Sales");
        QTest::newRow("Generic") << 2 << QStringLiteral("generic/debit-credit.csv") << 3
                                 << QStringLiteral("Sales");
        QTest::newRow("MoneyWorks") << 3 << QStringLiteral("moneyworks/trial-balance.txt") << 4
                                    << QStringLiteral("Cheque Account");
        QTest::newRow("MYOB") << 4 << QStringLiteral("myob/general-ledger.rtf") << 2
                              << QStringLiteral("4-1000 Sales");
        QTest::newRow("QuickBooks")
            << 5 << QStringLiteral("qb/debit-credit.txt") << 2 << QStringLiteral("Bank Charges");
        QTest::newRow("Reckon") << 6 << QStringLiteral("reckon/profit-and-loss.csv") << 4
                                << QStringLiteral("Sales");
        QTest::newRow("Xero") << 7 << QStringLiteral("xero/cash-summary.xml") << 7
                              << QStringLiteral("Sales");
    }
    void eachPackagesExportIsLoadedAndImported() {
        QFETCH(int, entry);
        QFETCH(QString, file);
        QFETCH(int, ledgers);
        QFETCH(QString, first);
        auto root = Forecast();
        Doc::ImporterState state(*root, 0, 0, Database::Edition::Advanced);
        QStringList asked;
        Dialog::ImporterPrompts prompts;
        prompts.ask = [&](const QString&, const QString& text) {
            asked << text;
            return true;
        };
        Dialog::ImporterDialog dialog(state, prompts);
        bool failed = false;
        const int result = test::Drive(
            dialog,
            [&](QDialog* d) {
                d->findChild<QComboBox*>(QStringLiteral("packages"))->setFocus();
                test::Press(Qt::Key_Home);
                for (int i = 0; i < entry; ++i)
                    test::Press(Qt::Key_Down);
                test::Press(Qt::Key_Tab);  // the file box
                QCOMPARE(test::Focus()->objectName(), QStringLiteral("file"));
                test::Type(QStringLiteral(QUORVEL_IMPORT_DATA "/") + file);
                d->findChild<QPushButton*>(QStringLiteral("load"))->setFocus();
                test::Press(Qt::Key_Space);
                auto* list = d->findChild<QTreeWidget*>(QStringLiteral("ledgers"));
                QCOMPARE(list->topLevelItemCount(), ledgers);
                QCOMPARE(list->topLevelItem(0)->text(0), first);
                list->setFocus();
                test::Press(Qt::Key_Home);
                test::Press(Qt::Key_Space);
                d->findChild<QTreeWidget*>(QStringLiteral("rows"))->setFocus();
                test::Press(Qt::Key_Home);
                test::Press(Qt::Key_Space);
                d->findChild<QPushButton*>(QStringLiteral("match"))->setFocus();
                test::Press(Qt::Key_Space);
                QCOMPARE(d->findChild<QTreeWidget*>(QStringLiteral("matchings"))
                             ->topLevelItem(0)
                             ->text(1),
                         QStringLiteral("Sales"));
                d->findChild<QComboBox*>(QStringLiteral("months"))->setFocus();
                test::Press(Qt::Key_Home);
                d->findChild<QPushButton*>(QStringLiteral("import"))->setFocus();
                test::Press(Qt::Key_Space);
            },
            &failed);
        QVERIFY(!failed);
        QCOMPARE(result, int{QDialog::Accepted});
        QCOMPARE(dialog.Month(), 0);
        QCOMPARE(state.PackageEntry(), entry);
        QCOMPARE(asked.last(), QString::fromLatin1(Doc::kConfirmImport));
        // The first row (Sales) carries the first ledger's amount.
        QCOMPARE(state.Session().rows.front().amount, state.Session().ledgers.front().amount);
    }

    // Every button and box is reached with Tab from the first one, in the order of the form;
    // Escape cancels.
    // An export with amounts that cannot be read: each such ledger shows the error icon and its
    // text; Import refuses with the ledgers named and the dialog stays. The Generic layout's
    // Decimal Comma box (reached by Tab, set with Space) reads the decimal-comma file.
    void unreadableAmountsAndTheDecimalComma() {
        auto root = Forecast();
        Doc::ImporterState state(*root, 0, 0, Database::Edition::Advanced);
        state.SelectPackageEntry(2);  // Generic
        QString file = Fixture("generic/unreadable.csv");
        QStringList told;
        Dialog::ImporterPrompts prompts;
        prompts.openFile = [&](const QString&, const QString&, const QString&) { return file; };
        prompts.tell = [&](const QString& caption, const QString& text) {
            told << caption + QStringLiteral(": ") + text;
        };
        prompts.ask = [](const QString&, const QString&) { return true; };
        Dialog::ImporterDialog dialog(state, prompts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* comma = dialog.findChild<QCheckBox*>(QStringLiteral("decimalComma"));
        QVERIFY(comma->isEnabled());
        dialog.findChild<QPushButton*>(QStringLiteral("selectFile"))->click();
        auto* ledgers = dialog.findChild<QTreeWidget*>(QStringLiteral("ledgers"));
        QCOMPARE(ledgers->topLevelItemCount(), 4);
        QCOMPARE(ledgers->topLevelItem(1)->text(0), QStringLiteral("Rent"));
        QCOMPARE(ledgers->topLevelItem(1)->text(1), QStringLiteral("Cannot read \"1.5E+03\""));
        QVERIFY(!ledgers->topLevelItem(1)->icon(0).isNull());
        test::Shoot(&dialog, ShotFolder() + QStringLiteral("/importer-unreadable.png"));
        dialog.findChild<QComboBox*>(QStringLiteral("months"))->setCurrentIndex(0);
        dialog.findChild<QPushButton*>(QStringLiteral("import"))->click();
        QCOMPARE(told.size(), 1);
        QVERIFY2(told[0].startsWith(QStringLiteral(
                     "Error: The amount of ledger \"Rent\" cannot be read: \"1.5E+03\"\n")),
                 qPrintable(told[0]));
        QVERIFY(told[0].contains(QStringLiteral("\"Power\" cannot be read: \"12abc\"")));
        QVERIFY(dialog.isVisible());

        // A file with decimal commas, first read without the choice: nothing is taken as a
        // figure. The box from the keyboard (Tab from the tax choice, Space) reads it anew.
        file = Fixture("generic/decimal-comma.csv");
        dialog.findChild<QPushButton*>(QStringLiteral("selectFile"))->click();
        QCOMPARE(ledgers->topLevelItemCount(), 3);
        QCOMPARE(ledgers->topLevelItem(0)->text(1), QStringLiteral("Cannot read \"-12.500,00\""));
        dialog.findChild<QRadioButton*>(QStringLiteral("exclusive"))->setFocus();
        test::Press(Qt::Key_Tab);
        QCOMPARE(test::Focus()->objectName(), QStringLiteral("decimalComma"));
        test::Press(Qt::Key_Space);
        QVERIFY(comma->isChecked());
        QVERIFY(state.Session().decimalComma);
        QCOMPARE(ledgers->topLevelItemCount(), 3);
        QCOMPARE(ledgers->topLevelItem(0)->text(1), QStringLiteral("-$12,500.00"));
        QCOMPARE(ledgers->topLevelItem(1)->text(1), QStringLiteral("$1,200.00"));
        test::Shoot(&dialog, ShotFolder() + QStringLiteral("/importer-decimal-comma.png"));

        // Another layout cannot take the choice.
        dialog.findChild<QComboBox*>(QStringLiteral("packages"))->setCurrentIndex(7);  // Xero
        QVERIFY(!comma->isEnabled());
        QVERIFY(!comma->isChecked());
        QVERIFY(!state.Session().decimalComma);
    }

    // Every button and box is reached with Tab from the first one, in the order of the form;
    // Escape cancels.
    void everyControlIsReachedByTab() {
        auto root = Forecast();
        // The Standard edition here, where the other tests use Advanced.
        Doc::ImporterState state(*root, 0, 0, Database::Edition::Standard);
        Dialog::ImporterDialog dialog(state, {});
        bool failed = false;
        QStringList reached;
        const int result = test::Drive(
            dialog,
            [&](QDialog* d) {
                d->findChild<QComboBox*>(QStringLiteral("packages"))->setFocus();
                // Twenty-four presses are more than the fourteen stops checked below, so the focus
                // can go past the last control and start again; names already seen are not added
                // twice.
                for (int i = 0; i < 24; ++i) {
                    QWidget* focus = QApplication::focusWidget();
                    // The focus is noted before Tab is pressed, so the starting box counts as
                    // reached.
                    if (focus != nullptr && !reached.contains(focus->objectName()))
                        reached << focus->objectName();
                    test::Press(Qt::Key_Tab);
                }
                test::Press(Qt::Key_Escape);
            },
            &failed);
        QVERIFY(!failed);
        // Escape has to end the dialog as rejected, not merely hide it.
        QCOMPARE(result, int{QDialog::Rejected});
        // The disabled buttons (nothing selected, nothing loaded) are skipped by Tab.
        for (const char* name :
             {"packages", "file", "selectFile", "load", "years", "months", "ledgers", "addItem",
              "rows", "showAll", "hideZeros", "matchings", "cancel"})
            QVERIFY2(reached.contains(QString::fromLatin1(name)), name);
        // Tab stops only at the checked button of an exclusive radio group, so either name will
        // do.
        QVERIFY(reached.contains(QStringLiteral("inclusive")) ||
                reached.contains(QStringLiteral("exclusive")));
    }

    // A forecast without a bank row whose saved matchings name an Expense row and a bank sub-row
    // that do not exist: no bank rows are offered, those matchings show the red cross of a row
    // that is gone and carry no amount; the others keep their rows.
    void matchingsToNoRowAndNoBankRow() {
        auto root = test::MakeDefinedStateForecast(test::kAllDefinedStates);
        root->Calculate();
        Doc::ImporterState state(*root, 0, 0, Database::Edition::Advanced);
        const auto rows = state.Rows();
        for (const auto& line : rows.lines)
            QVERIFY2(line.cells.at(0).find("Bank") == std::string::npos, line.cells.at(0).c_str());
        const auto matchings = state.Matchings();
        QCOMPARE(matchings.lines.size(), size_t{4});
        int gone = 0;
        for (const auto& line : matchings.lines) {
            const bool dangling = line.cells.at(0) == "6100" || line.cells.at(0) == "1000";
            QCOMPARE(line.icon,
                     dangling ? int(Import::MatchingWithoutRow) : int(Import::MatchingWithRow));
            gone += dangling ? 1 : 0;
        }
        QCOMPARE(gone, 2);
        Dialog::ImporterPrompts prompts;
        Dialog::ImporterDialog dialog(state, prompts);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        auto* list = dialog.findChild<QTreeWidget*>(QStringLiteral("matchings"));
        QCOMPARE(list->topLevelItemCount(), 4);
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            QVERIFY(!list->topLevelItem(i)->icon(0).isNull());
        test::Shoot(&dialog, ShotFolder() + QStringLiteral("/importer-matchings-to-no-row.png"));
    }

    // Several months by keyboard: a file loaded and its month chosen goes to the month list with
    // "Add Month"; the next file is typed over the selected path; a month added again takes the
    // new file. Import reads every listed file again: one that no longer reads keeps the dialog
    // open with the error naming it; otherwise the usual questions come and the listed months are
    // what the import writes, each with the matchings the dialog holds.
    void severalMonthsAreListedAndImportedTogether() {
        auto root = Forecast();
        Doc::ImporterState state(*root, 0, 0, Database::Edition::Advanced);
        const QString scratch =
            QDir::tempPath() +
            QStringLiteral("/quorvel-months-%1.csv").arg(QCoreApplication::applicationPid());
        {
            QFile file(scratch);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("Ledger,Amount\nSales,-300.00\nRent,50.00\n");
        }
        QStringList asked, told;
        Dialog::ImporterPrompts prompts;
        prompts.ask = [&](const QString&, const QString& text) {
            asked << text;
            return true;
        };
        prompts.tell = [&](const QString&, const QString& text) { told << text; };
        Dialog::ImporterDialog dialog(state, prompts);
        bool failed = false;
        const auto load = [](QDialog* d, const QString& path) {
            auto* file = d->findChild<QLineEdit*>(QStringLiteral("file"));
            file->setFocus();
            file->selectAll();
            test::Type(path);
            d->findChild<QPushButton*>(QStringLiteral("load"))->setFocus();
            test::Press(Qt::Key_Space);
        };
        const auto chooseMonth = [](QDialog* d, int downs) {
            d->findChild<QComboBox*>(QStringLiteral("months"))->setFocus();
            test::Press(Qt::Key_Home);
            for (int i = 0; i < downs; ++i)
                test::Press(Qt::Key_Down);
        };
        const auto addMonth = [](QDialog* d) {
            d->findChild<QPushButton*>(QStringLiteral("addMonth"))->setFocus();
            test::Press(Qt::Key_Space);
        };
        const int result = test::Drive(
            dialog,
            [&](QDialog* d) {
                auto* monthList = d->findChild<QTreeWidget*>(QStringLiteral("monthList"));
                QVERIFY(!monthList->isVisible());
                QVERIFY(!d->findChild<QPushButton*>(QStringLiteral("addMonth"))->isEnabled());
                d->findChild<QComboBox*>(QStringLiteral("packages"))->setFocus();
                test::Press(Qt::Key_Home);
                test::Press(Qt::Key_Down);
                test::Press(Qt::Key_Down);  // Generic
                load(d, Fixture("generic/debit-credit.csv"));
                auto* ledgers = d->findChild<QTreeWidget*>(QStringLiteral("ledgers"));
                Choose(ledgers, QStringLiteral("Sales"));
                Choose(d->findChild<QTreeWidget*>(QStringLiteral("rows")), QStringLiteral("Sales"));
                d->findChild<QPushButton*>(QStringLiteral("match"))->click();

                addMonth(d);  // no month chosen yet
                QCOMPARE(told, QStringList{QString::fromLatin1(Doc::kSelectMonth)});
                QCOMPARE(state.MonthCount(), 0);
                chooseMonth(d, 0);
                addMonth(d);
                QVERIFY(monthList->isVisible());
                QCOMPARE(monthList->topLevelItemCount(), 1);
                QCOMPARE(test::Focus()->objectName(), QStringLiteral("file"));

                load(d, Fixture("xlsx/generic-ledger-amount.xlsx"));
                QCOMPARE(ledgers->topLevelItemCount() > 0, true);
                chooseMonth(d, 2);
                addMonth(d);
                load(d, scratch);
                chooseMonth(d, 0);
                addMonth(d);  // the first month again: the new file replaces the old one
                QCOMPARE(monthList->topLevelItemCount(), 2);
                QCOMPARE(monthList->topLevelItem(0)->text(2), scratch);
                QCOMPARE(monthList->topLevelItem(1)->text(2),
                         Fixture("xlsx/generic-ledger-amount.xlsx"));
                QCOMPARE(monthList->topLevelItem(0)->text(0),
                         QString::fromStdString(state.Session().MonthNames().at(0)));
                test::Shoot(d, ShotFolder() + QStringLiteral("/importer-several-months.png"));
                // At the minimum size with the month list shown, every button still fits whole
                // and the lists keep a usable height.
                const QSize before = d->size();
                d->resize(d->minimumSize());
                QTest::qWait(50);
                for (QPushButton* button : d->findChildren<QPushButton*>()) {
                    QVERIFY2(button->width() >= button->sizeHint().width() - 2,
                             qPrintable(button->text()));
                    QVERIFY2(d->rect().contains(button->geometry().translated(
                                 button->parentWidget()->mapTo(d, QPoint(0, 0)))),
                             qPrintable(button->text()));
                }
                for (const char* name : {"inclusive", "exclusive"}) {
                    auto* radio = d->findChild<QRadioButton*>(QString::fromLatin1(name));
                    QVERIFY2(radio->width() >= radio->sizeHint().width(), name);
                }
                QVERIFY(monthList->height() >= 60);
                QVERIFY(ledgers->height() >= 60);
                test::Shoot(d,
                            ShotFolder() + QStringLiteral("/importer-several-months-minimum.png"));
                d->resize(before);

                // The first month's file no longer reads: nothing is asked, the dialog stays.
                {
                    QFile file(scratch);
                    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    file.write("Account,Value\n");
                }
                told.clear();
                d->findChild<QPushButton*>(QStringLiteral("import"))->setFocus();
                test::Press(Qt::Key_Space);
                QCOMPARE(told.size(), 1);
                QVERIFY2(told.front().startsWith(QString::fromLatin1(Doc::kInvalidFormat)) &&
                             told.front().contains(scratch),
                         qPrintable(told.front()));
                QVERIFY(asked.isEmpty());
                QVERIFY(d->isVisible());

                // Removed from the list, the others import.
                monthList->setFocus();
                test::Press(Qt::Key_Home);
                test::Press(Qt::Key_Space);
                d->findChild<QPushButton*>(QStringLiteral("removeMonth"))->setFocus();
                test::Press(Qt::Key_Space);
                QCOMPARE(monthList->topLevelItemCount(), 1);
                d->findChild<QPushButton*>(QStringLiteral("import"))->setFocus();
                test::Press(Qt::Key_Space);
            },
            &failed);
        QFile::remove(scratch);
        QVERIFY(!failed);
        QCOMPARE(result, int{QDialog::Accepted});
        QVERIFY(dialog.ImportsSeveralMonths());
        QCOMPARE(asked, (QStringList{QString::fromLatin1(Doc::kUnmatchedQuestion),
                                     QString::fromLatin1(Doc::kConfirmImport)}));
        const auto parts = state.MonthParts();
        QCOMPARE(parts.size(), size_t{1});
        QCOMPARE(parts[0].month, 2);
        const auto& session = *parts[0].session;
        QVERIFY(session.ledgersLoaded);
        QCOMPARE(session.packageName.Str(), std::string("Generic"));
        // The matching made in the dialog serves the listed month: Sales carries its amount.
        const auto* sales = session.FindMatching(BaseStruct::String("Sales"));
        QVERIFY(sales != nullptr && !sales->IsIgnored());
        QCOMPARE(session.rows.front().name.Str(), std::string("Sales"));
        QCOMPARE(session.rows.front().amount.Get(), std::int64_t{-125000000});
    }
};

// The .moc include has to follow because the Q_OBJECT class is declared in a .cpp file; without it
// the meta-object code would be missing at link time.
QTEST_MAIN(ImporterDialogTest)
#include "ImporterDialogTest.moc"
