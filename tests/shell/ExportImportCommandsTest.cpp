// Export To Excel and Import through the main window, offscreen, the dialogs worked with the
// keyboard (through the dialog runner's driver, so nothing blocks) and the prompts scripted:
// where the workbook goes, what is written, opened, cancelled or refused; a whole import of a
// Xero file from loading to the bank's movement.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSemaphore>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <memory>

#include "../dialogs/Finders.h"
#include "GuiFixture.h"
#include "KeyboardDriver.h"
#include "WindowFixture.h"
#include "dialogs/ExcelExportDialog.h"
#include "model/Items.h"
#include "model/PERT.h"
#include "shell/Commands.h"
#include "shell/ExportImportCommands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

using Answer = Shell::Prompts::Answer;
namespace Cmd = Shell::Cmd;
using Database::Edition;
using Outcome = Dialog::ExcelExportDialog::Outcome;

namespace {

using test::Focus;
using test::Key;
using test::KeyboardDriver;

// Gives a widget the keyboard focus, its window made active first.
bool FocusOn(QWidget* widget) {
    QApplication::setActiveWindow(widget->window());
    if (!QTest::qWaitForWindowActive(widget->window())) return false;
    widget->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; });
}

// Presses a button from the keyboard: the focus on it, then the space bar.
bool PressButton(QWidget* dialog, const char* name) {
    auto* button = dialog->findChild<QPushButton*>(QString::fromLatin1(name));
    if (button == nullptr || !button->isEnabled() || !FocusOn(button)) return false;
    Key(Qt::Key_Space);
    return true;
}

// Selects line n of a list from the keyboard (Home, then Down n times).
bool SelectLine(QWidget* dialog, const char* list, int n) {
    auto* tree = dialog->findChild<QTreeWidget*>(QString::fromLatin1(list));
    if (tree == nullptr || !FocusOn(tree)) return false;
    Key(Qt::Key_Home);
    for (int i = 0; i < n; ++i)
        Key(Qt::Key_Down);
    // Home only moves the current line in a list without selection: the space bar selects it.
    if (tree->selectedItems().isEmpty()) Key(Qt::Key_Space);
    return tree->selectedItems().size() == 1;
}

using test::Entries;

int LineOf(const QTreeWidget* list, const QString& text) {
    return static_cast<int>(Entries(list, 0).indexOf(text));
}

// A forecast of the edition with an income "Sales" and an expense "Rent" without tax codes, a
// second view (Advanced), saved at path.
bool SaveShop(const QString& path, Edition edition) {
    test::FixedClock clock;
    Doc::Document doc(edition, "/nonexistent-recovery/", &clock);
    if (doc.NewDocument(0) != 0) return false;
    auto& root = doc.Root();
    if (root.AddItem("Sales", Item::Income) != 0 || root.AddItem("Rent", Item::Expense) != 0)
        return false;
    for (auto* company : root.CollectCompanies()) {
        for (const auto& year : company->years) {
            for (const int type : {Item::Income, Item::Expense}) {
                auto& item = year->GetItemAs<Item::CItem>(type, 0);
                item.SetTaxRate(0, -1);
                item.expected[5] = type == Item::Income ? 300'000 : 100'000;
            }
        }
    }
    if (edition == Edition::Advanced && root.AddView("Second View", 0) != 0) return false;
    std::string error;
    return doc.Save(path.toStdString(), error);
}

// Saves a picture of a window for a person to look at.
void Shoot(QWidget* window, const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    window->grab().save(path);
}

QString Fixture(const char* file) {
    return QStringLiteral(QUORVEL_IMPORT_DATA "/") + QString::fromLatin1(file);
}

}  // namespace

class ExportImportCommandsTest : public QObject {
    Q_OBJECT

  private:
    test::WindowFixture fixture_;
    QList<QUrl> opened_;
    bool openSucceeds_ = true;

    std::unique_ptr<Shell::MainWindow> Open(Edition edition, QString* path = nullptr) {
        const QString file = fixture_.Folders().data() + QStringLiteral("Shop") +
                             QString::fromStdString(std::string(Doc::DefaultExtension(edition)));
        if (!SaveShop(file, edition)) return nullptr;
        auto frame = fixture_.Opened(edition, file);
        if (!frame) return nullptr;
        frame->show();
        if (!QTest::qWaitForWindowActive(frame.get())) return nullptr;
        if (path != nullptr) *path = file;
        return frame;
    }

    // Alt and a key to the main window, made active first.
    static bool PressAlt(QWidget* window, Qt::Key key) {
        QApplication::setActiveWindow(window);
        if (!QTest::qWaitForWindowActive(window)) return false;
        QWidget* target = window->focusWidget() != nullptr ? window->focusWidget() : window;
        QTest::keyClick(target, key, Qt::AltModifier);
        return true;
    }

  private slots:
    void init() {
        fixture_.Init();
        opened_.clear();
        openSucceeds_ = true;
        Shell::ExportImportCommands::SetOpener([this](const QUrl& url) {
            opened_.append(url);
            return openSucceeds_;
        });
    }
    void cleanup() {
        Shell::ExportImportCommands::SetOpener({});
        Dialog::ExcelExportDialog::SetWorkerStepHook({});
        fixture_.Cleanup();
    }

    // Alt+X in every edition: the save dialog proposes the forecast's name with .xlsx beside it;
    // the workbook is written while the progress bar runs to its end and is opened with the
    // desktop's program; the forecast is not modified. The Advanced dialog offers the views with
    // the one on screen preselected and exports the one chosen; Escape does nothing.
    void exportWritesTheWorkbookAndOpensIt_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Basic") << 0;
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void exportWritesTheWorkbookAndOpensIt() {
        QFETCH(int, mode);
        const auto edition = static_cast<Edition>(mode);
        QString forecast;
        auto frame = Open(edition, &forecast);
        QVERIFY(frame);
        QAction* command = frame->Command(Cmd::ExportToExcel);
        QVERIFY(command->isEnabled());
        QCOMPARE(command->shortcut(), QKeySequence(Qt::ALT | Qt::Key_X));
        const QString out = fixture_.Folders().data() + QStringLiteral("Out.xlsx");
        fixture_.prompts.saveFile =
            fixture_.Folders().data() + QStringLiteral("Out");  // .xlsx is added
        if (edition == Edition::Advanced) frame->SheetView().SelectView(1);

        KeyboardDriver driver;
        int shownView = -1, exportedView = -1, position = -1, maximum = -1;
        Outcome outcome = Outcome::NotRun;
        bool stillOpenAfterEscape = false;
        driver.steps.push_back([&](QDialog& dialog) {
            auto* exporter = qobject_cast<Dialog::ExcelExportDialog*>(&dialog);
            QVERIFY(exporter != nullptr);
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Excel Export"));
            if (edition == Edition::Advanced) {
                auto* views = dialog.findChild<QComboBox*>(QStringLiteral("views"));
                QVERIFY(views != nullptr);
                shownView = views->currentIndex();
                QCOMPARE(views->count(), 2);
                Shoot(&dialog, QStringLiteral(QUORVEL_ARTEFACTS "/excel-export-advanced.png"));
                // Escape leaves the idle dialog open and nothing asked yet.
                Key(Qt::Key_Escape);
                stillOpenAfterEscape = dialog.isVisible();
                QVERIFY(fixture_.prompts.saveDialogs.isEmpty());
                QVERIFY(FocusOn(views));
                Key(Qt::Key_Up);      // the first view
                Key(Qt::Key_Return);  // Export, the default button
            } else {
                QVERIFY(dialog.findChild<QComboBox*>(QStringLiteral("views")) == nullptr);
            }
            QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000));
            auto* bar = dialog.findChild<QProgressBar*>(QStringLiteral("progress"));
            position = bar->value();
            maximum = bar->maximum();
            exportedView = exporter->ExportedView();
            outcome = exporter->GetOutcome();
        });
        QVERIFY(PressAlt(frame.get(), Qt::Key_X));
        QCOMPARE(driver.seen, QStringList{QStringLiteral("ExcelExport")});
        QCOMPARE(outcome, Outcome::Written);
        const QString proposed = QFileInfo(forecast).dir().filePath(QStringLiteral("Shop.xlsx"));
        QCOMPARE(fixture_.prompts.saveDialogs,
                 QStringList{QStringLiteral("Excel Workbook (*.xlsx)|") + proposed});
        QVERIFY(QFileInfo(out).size() > 1000);
        QFile file(out);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.read(2), QByteArray("PK"));  // a zip package
        QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(out)});
        // One sheet: one scenario, company and year, plus the three steps around them.
        QCOMPARE(maximum, 4);
        QCOMPARE(position, maximum);
        if (edition == Edition::Advanced) {
            QVERIFY(stillOpenAfterEscape);
            QCOMPARE(shownView, 1);
            QCOMPARE(exportedView, 0);
        } else {
            QCOMPARE(exportedView, 0);
        }
        QVERIFY(!frame->Document().IsModified());
        QVERIFY(fixture_.Folders().RecoveryFiles().isEmpty());
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // A workbook that cannot be written: "Could not write the workbook: " and the reason, in a
    // box owned by the export dialog; no file, nothing opened, and the program goes on. A
    // cancelled save dialog exports nothing; so does the idle Advanced dialog's Cancel.
    void aFailedOrAbandonedExportWritesNothing() {
        auto frame = Open(Edition::Standard);
        QVERIFY(frame);
        KeyboardDriver driver;
        fixture_.prompts.saveFile = fixture_.Folders().data() + QStringLiteral("missing/Out.xlsx");
        driver.steps.push_back([](QDialog& dialog) {
            QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000));
        });
        frame->Command(Cmd::ExportToExcel)->trigger();
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QCOMPARE(fixture_.prompts.told[0].caption, QStringLiteral("Error"));
        QVERIFY2(fixture_.prompts.told[0].text.startsWith(
                     QStringLiteral("Could not write the workbook: ")),
                 qPrintable(fixture_.prompts.told[0].text));
        QVERIFY(fixture_.prompts.told[0].text.size() > 30);  // with its reason
        QVERIFY(fixture_.prompts.told[0].owned);
        QVERIFY(!QFileInfo::exists(fixture_.Folders().data() + QStringLiteral("missing")));
        QVERIFY(opened_.isEmpty());
        QVERIFY(frame->isVisible());
        QVERIFY(!frame->Document().IsModified());

        // The save dialog cancelled: no export dialog at all.
        fixture_.prompts.saveFile.clear();
        fixture_.prompts.told.clear();
        frame->Command(Cmd::ExportToExcel)->trigger();
        QCOMPARE(driver.seen.size(), 1);
        QVERIFY(fixture_.prompts.told.isEmpty());

        // The Advanced dialog's Cancel before Export: nothing asked, nothing written.
        auto advanced = Open(Edition::Advanced);
        QVERIFY(advanced);
        fixture_.prompts.saveDialogs.clear();
        driver.steps.push_back([](QDialog& dialog) {
            QVERIFY(PressButton(&dialog, "cancel"));
            QVERIFY(!dialog.isVisible());
        });
        advanced->Command(Cmd::ExportToExcel)->trigger();
        QVERIFY(fixture_.prompts.saveDialogs.isEmpty());
        QVERIFY(opened_.isEmpty());

        // A workbook written that no program opens: the user is told where it is.
        openSucceeds_ = false;
        fixture_.prompts.saveFile = fixture_.Folders().data() + QStringLiteral("Kept.xlsx");
        driver.steps.push_back([](QDialog& dialog) {
            QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000));
        });
        frame->Command(Cmd::ExportToExcel)->trigger();
        QVERIFY(QFileInfo::exists(fixture_.prompts.saveFile));
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QVERIFY(fixture_.prompts.told[0].text.contains(QStringLiteral("Kept.xlsx")));
    }

    // Cancel while the worker builds the workbook stops it: no file, and a file that was at the
    // chosen place stays as it was; the dialog closes by itself.
    void cancelDuringTheExportLeavesNoFile() {
        auto frame = Open(Edition::Standard);
        QVERIFY(frame);
        const QString out = fixture_.Folders().data() + QStringLiteral("Out.xlsx");
        {
            QFile before(out);
            QVERIFY(before.open(QIODevice::WriteOnly));
            before.write("before");
        }
        fixture_.prompts.saveFile = out;
        // The worker waits at its second step until Cancel has been pressed.
        QSemaphore go;
        std::atomic<bool> held{false};
        Dialog::ExcelExportDialog::SetWorkerStepHook([&](int position) {
            if (position != 2) return;
            held = true;
            go.acquire();
        });
        KeyboardDriver driver;
        Outcome outcome = Outcome::NotRun;
        driver.steps.push_back([&](QDialog& dialog) {
            QVERIFY(QTest::qWaitFor([&] { return held.load(); }, 30000));
            QTest::qWait(50);  // the first step shown
            Shoot(&dialog, QStringLiteral(QUORVEL_ARTEFACTS "/excel-export-running.png"));
            QVERIFY(PressButton(&dialog, "cancel"));
            go.release();
            QVERIFY(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 60000));
            outcome = qobject_cast<Dialog::ExcelExportDialog*>(&dialog)->GetOutcome();
        });
        frame->Command(Cmd::ExportToExcel)->trigger();
        if (!held) go.release();
        QCOMPARE(outcome, Outcome::Cancelled);
        QFile after(out);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("before"));
        QCOMPARE(QDir(fixture_.Folders().data()).entryList(QDir::Files | QDir::Hidden).size(),
                 2);  // the forecast and the old file
        QVERIFY(opened_.isEmpty());
        QVERIFY(fixture_.prompts.told.isEmpty());
    }

    // Import is offered in the Standard and Advanced editions on a real scenario, company and
    // year only.
    void importIsEnabledOnARealCompanyOnly() {
        auto basic = Open(Edition::Basic);
        QVERIFY(basic);
        QVERIFY(basic->Command(Cmd::Import) == nullptr);
        const QString path = fixture_.Folders().data() + QStringLiteral("Two.cfa");
        QVERIFY(test::SaveForecast(path, 2, 1, 2));
        auto frame = fixture_.Window(Edition::Advanced);
        QVERIFY(frame->OpenDocument(path));
        QAction* import = frame->Command(Cmd::Import);
        QCOMPARE(import->shortcut(), QKeySequence(Qt::ALT | Qt::Key_I));
        frame->SheetView().SelectCompany(0);
        frame->SheetView().SelectScenario(0);
        frame->UpdateCommands();
        QVERIFY(import->isEnabled());
        frame->SheetView().SelectCompany(-1);
        frame->UpdateCommands();
        QVERIFY(!import->isEnabled());
        frame->SheetView().SelectCompany(1);
        frame->SheetView().SelectScenario(-1);
        frame->UpdateCommands();
        QVERIFY(!import->isEnabled());
    }

    // A year chosen in the importer is shown on the sheet (the import goes into the current
    // year); Cancel leaves the forecast untouched.
    void aYearChoiceMovesTheSheetAndCancelChangesNothing() {
        const QString path = fixture_.Folders().data() + QStringLiteral("Years.cfs");
        QVERIFY(test::SaveForecast(path, 1, 2, 1, Edition::Standard));
        auto frame = fixture_.Window(Edition::Standard);
        QVERIFY(frame->OpenDocument(path));
        frame->show();
        QVERIFY(QTest::qWaitForWindowActive(frame.get()));
        QCOMPARE(frame->SheetView().GetCurrentYear(), 0);
        KeyboardDriver driver;
        int shownYear = -1;
        driver.steps.push_back([&](QDialog& dialog) {
            auto* years = dialog.findChild<QComboBox*>(QStringLiteral("years"));
            QCOMPARE(years->count(), 2);
            QVERIFY(FocusOn(years));
            Key(Qt::Key_End);
            shownYear = frame->SheetView().GetCurrentYear();
            QVERIFY(PressButton(&dialog, "cancel"));
        });
        frame->Command(Cmd::Import)->trigger();
        QCOMPARE(shownYear, 1);
        QCOMPARE(frame->SheetView().GetCurrentYear(), 1);
        QVERIFY(!frame->Document().IsModified());
        QVERIFY(fixture_.Folders().RecoveryFiles().isEmpty());
    }

    // A whole import from the keyboard: Xero chosen, the file selected and loaded, ledgers
    // matched, one ignored, a row added with Add Item, the matchings saved, Import refused
    // without a month, then the month chosen, the unmatched question answered once and the
    // import confirmed. The figures land in the month (Actual in the Advanced edition, Expected
    // in the Standard edition) and the bank moves by exactly the imported Net Movement.
    void aXeroFileIsImportedFromTheKeyboard_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("Standard") << 1;
        QTest::newRow("Advanced") << 2;
    }
    void aXeroFileIsImportedFromTheKeyboard() {
        QFETCH(int, mode);
        const auto edition = static_cast<Edition>(mode);
        const bool advanced = edition == Edition::Advanced;
        auto frame = Open(edition);
        QVERIFY(frame);
        fixture_.prompts.openFile = Fixture("xero/cash-summary.xml");
        const QString bankRow =
            advanced ? QStringLiteral("Bank A/C - Net Movement") : QStringLiteral("Bank A/C");

        KeyboardDriver driver;
        QStringList matchingNames;
        driver.steps.push_back([&](QDialog& dialog) {
            QCOMPARE(dialog.windowTitle(), QStringLiteral("Quorvel Importer"));
            auto* packages = dialog.findChild<QComboBox*>(QStringLiteral("packages"));
            QCOMPARE(packages->currentText(), QStringLiteral("QuickBooks/Reckon"));
            auto* ledgers = dialog.findChild<QTreeWidget*>(QStringLiteral("ledgers"));
            auto* rows = dialog.findChild<QTreeWidget*>(QStringLiteral("rows"));
            auto* matchings = dialog.findChild<QTreeWidget*>(QStringLiteral("matchings"));
            QCOMPARE(ledgers->headerItem()->text(0), QStringLiteral("Error"));
            QCOMPARE(Entries(ledgers, 0), QStringList{QStringLiteral("Please import a ledger")});
            QCOMPARE(Entries(matchings, 0),
                     QStringList{QStringLiteral("Matchings are not loaded")});
            QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("import"))->isEnabled());

            QVERIFY(FocusOn(packages));
            Key(Qt::Key_End);  // Xero
            QCOMPARE(packages->currentText(), QStringLiteral("Xero"));
            QVERIFY(PressButton(&dialog, "selectFile"));
            QCOMPARE(
                fixture_.prompts.fileDialogs,
                QStringList{QStringLiteral("Select Import File|XML Files (*.xml);;Excel Workbooks "
                                           "(*.xlsx);;All Files (*.*)")});
            QCOMPARE(dialog.findChild<QLineEdit*>(QStringLiteral("file"))->text(),
                     fixture_.prompts.openFile);
            QCOMPARE(ledgers->topLevelItemCount(), 7);
            QVERIFY(dialog.findChild<QPushButton*>(QStringLiteral("import"))->isEnabled());

            // Ledger by ledger: select it, select its row, Match.
            const std::pair<QString, QString> pairs[] = {
                {QStringLiteral("Sales"), QStringLiteral("Sales")},
                {QStringLiteral("Rent"), QStringLiteral("Rent")},
                {QStringLiteral("Power"), QStringLiteral("Rent")},
                {QStringLiteral("Net Cash Movement"), bankRow},
            };
            for (const auto& [ledger, row] : pairs) {
                QVERIFY(SelectLine(&dialog, "ledgers", LineOf(ledgers, ledger)));
                QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("match"))->isEnabled());
                QVERIFY(SelectLine(&dialog, "rows", LineOf(rows, row)));
                QVERIFY(PressButton(&dialog, "match"));
                QVERIFY(!Entries(ledgers, 0).contains(ledger));  // matched ones are not shown
            }
            QVERIFY(SelectLine(&dialog, "ledgers", LineOf(ledgers, QStringLiteral("GST"))));
            QVERIFY(PressButton(&dialog, "ignore"));
            QCOMPARE(Entries(ledgers, 0), (QStringList{QStringLiteral("Interest Income"),
                                                       QStringLiteral("Wages & Salaries")}));
            // Show All lists every ledger again.
            auto* showAll = dialog.findChild<QCheckBox*>(QStringLiteral("showAll"));
            QVERIFY(FocusOn(showAll));
            Key(Qt::Key_Space);
            QCOMPARE(ledgers->topLevelItemCount(), 7);
            Key(Qt::Key_Space);
            QCOMPARE(ledgers->topLevelItemCount(), 2);
            // The row amounts sum their ledgers.
            const int rent = LineOf(rows, QStringLiteral("Rent"));
            QCOMPARE(rows->topLevelItem(rent)->text(2), QStringLiteral("$1,114.50"));
            QCOMPARE(matchings->topLevelItemCount(), 5);
            // A click on the Amount header sorts by value: Sales (-12,500.00) first.
            QTest::mouseClick(matchings->header()->viewport(), Qt::LeftButton, {},
                              QPoint(matchings->header()->sectionViewportPosition(3) + 5, 5));
            QCOMPARE(matchings->topLevelItem(0)->text(0), QStringLiteral("Sales"));

            // Add Item: the Add Item dialog (the next step) adds "Consulting"; its row appears.
            QVERIFY(PressButton(&dialog, "addItem"));
            QVERIFY(LineOf(rows, QStringLiteral("Consulting")) >= 0);

            QVERIFY(PressButton(&dialog, "saveMatchings"));
            QVERIFY(!dialog.findChild<QPushButton*>(QStringLiteral("saveMatchings"))->isEnabled());

            // Import without a month: the error, and the dialog stays.
            QVERIFY(PressButton(&dialog, "import"));
            QVERIFY(dialog.isVisible());
            QVERIFY(FocusOn(dialog.findChild<QComboBox*>(QStringLiteral("months"))));
            Key(Qt::Key_Home);
            Key(Qt::Key_Down);
            Key(Qt::Key_Down);  // June, the third month of an April year
            QCOMPARE(dialog.findChild<QComboBox*>(QStringLiteral("months"))->currentText(),
                     QStringLiteral("June"));
            // No to the unmatched question stays; then Yes, and the question is not asked again;
            // No to the confirmation stays; then Yes imports.
            fixture_.prompts.answers = {Answer::No, Answer::Yes, Answer::No, Answer::Yes};
            QVERIFY(PressButton(&dialog, "import"));
            QVERIFY(dialog.isVisible());
            QVERIFY(PressButton(&dialog, "import"));
            QVERIFY(dialog.isVisible());
            QVERIFY(PressButton(&dialog, "import"));
            QVERIFY(!dialog.isVisible());
            matchingNames = Entries(matchings, 0);
        });
        driver.steps.push_back([](QDialog& add) {
            QCOMPARE(add.windowTitle(), QStringLiteral("Add Item"));
            QTest::keyClicks(Focus(), QStringLiteral("Consulting"));
            Key(Qt::Key_Return);  // Insert; the dialog stays for more
            QVERIFY(add.isVisible());
        });
        QVERIFY(PressAlt(frame.get(), Qt::Key_I));
        QCOMPARE(driver.seen,
                 (QStringList{QStringLiteral("QuorvelImporter"), QStringLiteral("AddItem")}));
        const QString error = QStringLiteral("Error: Please select a month to import data into");
        QCOMPARE(fixture_.prompts.told.size(), 1);
        QCOMPARE(
            fixture_.prompts.told[0].caption + QStringLiteral(": ") + fixture_.prompts.told[0].text,
            error);
        const QString unmatched = QStringLiteral(
            "Warning: There are unmatched amounts, do you wish to continue with import?");
        const QString confirm = QStringLiteral(
            "Warning: Are you sure you wish to import data into the selected period?");
        QCOMPARE(fixture_.prompts.asked, (QStringList{unmatched, unmatched, confirm, confirm}));

        // The figures of June, the company's settings and matchings; the document is modified
        // with its recovery copy.
        Doc::Document& document = frame->Document();
        QVERIFY(document.IsModified());
        QTRY_VERIFY(
            !fixture_.Folders().RecoveryFiles().isEmpty());  // written on the writer's thread
        const auto& root = document.Calculated();
        const int scenario = 0, june = 5;
        const auto& year = root.GetCompany(0, scenario, 0).GetYear(0);
        const auto& sales = year.GetItemAs<Item::CItem>(Item::Income, 0);
        const auto& rentItem = year.GetItemAs<Item::CItem>(Item::Expense, 0);
        QCOMPARE(year.GetItem(Item::Income, 1).Name(), std::string("Consulting"));
        const auto& figures = [&](const Item::CItem& item) {
            return advanced ? item.actual[june] : item.expected[june];
        };
        QCOMPARE(figures(sales), Database::Money{1'250'000});
        QCOMPARE(figures(rentItem), Database::Money{111'450});
        const auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
        const auto& closing = year.GetItemAs<Item::CItem>(Item::Total, Item::BankBalance);
        const Database::Money moved = advanced
                                          ? closing.actual[june] - bank.actualBalance[june]
                                          : closing.expected[june] - bank.expectedBalance[june];
        QCOMPARE(moved, Database::Money{528'400});
        const auto& company = root.GetCompany(0, advanced ? -1 : 0, 0);  // the importer's company
        QCOMPARE(company.importFormat, std::string("Xero"));
        QCOMPARE(QString::fromStdString(company.importFile), fixture_.prompts.openFile);
        QCOMPARE(company.matchingList.matchings.size(), size_t{5});
        QCOMPARE(matchingNames.size(), 5);
    }

    // Two months from the keyboard in one go: the Xero report for April and the same report
    // saved as an .xlsx workbook for May, each added to the month list; one Import writes both
    // months and one Undo ("Import April to May") takes both back.
    void twoMonthsAreImportedAsOneUndoStep() {
        auto frame = Open(Edition::Advanced);
        QVERIFY(frame);
        fixture_.prompts.openFile = Fixture("xero/cash-summary.xml");
        KeyboardDriver driver;
        driver.steps.push_back([&](QDialog& dialog) {
            auto* packages = dialog.findChild<QComboBox*>(QStringLiteral("packages"));
            auto* ledgers = dialog.findChild<QTreeWidget*>(QStringLiteral("ledgers"));
            auto* rows = dialog.findChild<QTreeWidget*>(QStringLiteral("rows"));
            auto* months = dialog.findChild<QComboBox*>(QStringLiteral("months"));
            QVERIFY(FocusOn(packages));
            Key(Qt::Key_End);  // Xero
            QVERIFY(PressButton(&dialog, "selectFile"));
            QVERIFY(SelectLine(&dialog, "ledgers", LineOf(ledgers, QStringLiteral("Sales"))));
            QVERIFY(SelectLine(&dialog, "rows", LineOf(rows, QStringLiteral("Sales"))));
            QVERIFY(PressButton(&dialog, "match"));
            QVERIFY(FocusOn(months));
            Key(Qt::Key_Home);  // April
            QVERIFY(PressButton(&dialog, "addMonth"));
            // The file box has the focus with its text selected: the next name replaces it.
            QCOMPARE(Focus()->objectName(), QStringLiteral("file"));
            QTest::keyClicks(Focus(), Fixture("xlsx/xero-cash-summary.xlsx"));
            QVERIFY(PressButton(&dialog, "load"));
            QVERIFY(FocusOn(months));
            Key(Qt::Key_Home);
            Key(Qt::Key_Down);  // May
            QVERIFY(PressButton(&dialog, "addMonth"));
            QCOMPARE(
                dialog.findChild<QTreeWidget*>(QStringLiteral("monthList"))->topLevelItemCount(),
                2);
            fixture_.prompts.answers = {Answer::Yes, Answer::Yes};
            QVERIFY(PressButton(&dialog, "import"));
            QVERIFY(!dialog.isVisible());
        });
        QVERIFY(PressAlt(frame.get(), Qt::Key_I));
        QCOMPARE(fixture_.prompts.told.size(), 0);

        Doc::Document& document = frame->Document();
        QCOMPARE(document.UndoName(), std::string("Import April to May"));
        const auto sales = [&](int month) {
            return document.Calculated()
                .GetCompany(0, 0, 0)
                .GetYear(0)
                .GetItemAs<Item::CItem>(Item::Income, 0)
                .actual[static_cast<size_t>(month)];
        };
        const int april = 3, may = 4;  // calendar months of an April year
        QCOMPARE(sales(april), Database::Money{1'250'000});
        QCOMPARE(sales(may), Database::Money{1'250'000});
        QVERIFY(document.Undo());
        QCOMPARE(sales(april), Database::Money{0});
        QCOMPARE(sales(may), Database::Money{0});
        QVERIFY(!document.CanUndo());
    }
};

QTEST_MAIN(ExportImportCommandsTest)
#include "ExportImportCommandsTest.moc"
