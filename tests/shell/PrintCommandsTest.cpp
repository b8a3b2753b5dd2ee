// Print, Print Preview, Page Setup and Export PDF through the main window, offscreen: the print
// options dialogs worked as a user would (through the dialog runner's driver, so nothing
// blocks), the PDF read back with pdftotext and a picture of the preview for a person to look
// at (in QUORVEL_SHOTS when it names a folder).
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>
#include <deque>
#include <functional>
#include <memory>

#include "GuiFixture.h"
#include "KeyboardDriver.h"
#include "WindowFixture.h"
#include "dialogs/DialogRunner.h"
#include "dialogs/PrintDialogs.h"
#include "model/PERT.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

namespace Cmd = Shell::Cmd;
using Database::Edition;
using Database::EntityAddress;

namespace {

constexpr int kNo = EntityAddress::NoIndex;

using Driver = test::KeyboardDriver;

QString PdfText(const QString& pdf, int page) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
             QString::number(page), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int PdfPages(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(30000);
    const QString info = QString::fromUtf8(p.readAllStandardOutput());
    const int at = info.indexOf(QStringLiteral("Pages:"));
    return at < 0 ? -1 : info.mid(at + 6).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
}

// The node of the tree shown at the level and address.
int NodeOf(const Dialog::PrintOptionsAdvancedDialog& d, int level, const EntityAddress& a) {
    const auto& nodes = d.Selection().Nodes(Doc::PrintSelection::Shown);
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (nodes[i].level == level && nodes[i].address == a) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

class PrintCommandsTest : public QObject {
    Q_OBJECT

    test::WindowFixture fixture_;

    // A shown frame over a forecast of two companies and two years.
    std::unique_ptr<Shell::MainWindow> Frame(Edition edition) {
        const QString path = fixture_.Folders().data() + QStringLiteral("Shop.cfa");
        if (!test::SaveForecast(path, 2, 2, 1, edition)) return nullptr;
        auto frame = fixture_.Opened(edition, path);
        if (!frame) return nullptr;
        frame->show();
        return frame;
    }
    void Run(Shell::MainWindow& frame, int id) {
        frame.UpdateCommands();
        QVERIFY(frame.Command(id)->isEnabled());
        frame.Command(id)->trigger();
    }

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    // The Advanced options: a year ticked in the tree and the outline chosen are stored; the PDF
    // holds that year's pages and nothing else.
    void exportPdfPrintsTheTickedYear() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        Driver driver;
        driver.steps.push_back([](QDialog& dialog) {
            auto& d = dynamic_cast<Dialog::PrintOptionsAdvancedDialog&>(dialog);
            // Everything starts unticked.
            QCOMPARE(d.TreeShown()->topLevelItem(0)->text(0), QStringLiteral("ALL"));
            QCOMPARE(d.TreeShown()->topLevelItem(0)->checkState(0), Qt::Unchecked);
            const int year = NodeOf(d, 3, EntityAddress(0, 0, 1, 1, kNo, kNo));
            QVERIFY(year >= 0);
            d.ClickNode(year);
            QCOMPARE(d.TreeShown()->topLevelItem(0)->checkState(0), Qt::PartiallyChecked);
            d.findChild<QRadioButton*>(QStringLiteral("radio1010"))->click();
            d.accept();
        });
        fixture_.prompts.saveFile = fixture_.Folders().data() + QStringLiteral("Shop.pdf");
        Run(*frame, Cmd::ExportPdf);
        QCOMPARE(driver.seen, QStringList{QStringLiteral("printOptionsAdvanced")});
        auto& root = frame->Document().Root();
        QCOMPARE(root.GetPrintLayout(), 3);
        QCOMPARE(root.FindCompany(0, 0, 1)->GetYear(1).GetPrintFlag(), 1);
        QCOMPARE(root.FindCompany(0, 0, 0)->GetYear(1).GetPrintFlag(), 0);
        QVERIFY(frame->Document().IsModified());
        // One step of the history, which holds the print values, not the forecast.
        QCOMPARE(frame->Document().UndoName(), std::string("Print Options"));
        frame->Document().Settle();
        QVERIFY(frame->Document().History().CurrentState().Empty());
        QVERIFY(fixture_.prompts.told.isEmpty());
        const int pages = PdfPages(fixture_.prompts.saveFile);
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        const QString first = PdfText(fixture_.prompts.saveFile, 1);
        QVERIFY2(first.contains(QStringLiteral("Company 2")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("Description")));
        // The sheet stays where it was.
        QCOMPARE(frame->SheetView().Position().year, 0);
    }

    // The check images of the trees: a click ticks an unticked node and unticks a ticked or
    // partly ticked one, whatever the widget itself would do; the other tree follows.
    void treeClicksFollowTheRule() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        frame->Document().Root().SetCompanyHidden(1, true);
        Driver driver;
        driver.steps.push_back([](QDialog& dialog) {
            auto& d = dynamic_cast<Dialog::PrintOptionsAdvancedDialog&>(dialog);
            QTreeWidget* shown = d.TreeShown();
            QCOMPARE(shown->objectName(), QStringLiteral("tree1292"));
            QTreeWidgetItem* all = shown->topLevelItem(0);
            all->setCheckState(0, Qt::Checked);  // as a click on the check image does
            QTreeWidgetItem* year = nullptr;
            for (QTreeWidgetItemIterator it(shown); *it != nullptr; ++it) {
                if ((*it)->childCount() == 0) year = *it;
            }
            QVERIFY(year != nullptr);
            QCOMPARE(year->checkState(0), Qt::Checked);
            year->setCheckState(0, Qt::Unchecked);
            QCOMPARE(all->checkState(0), Qt::PartiallyChecked);
            // The widget would tick a partly ticked node; the rule unticks it.
            all->setCheckState(0, Qt::Checked);
            QCOMPARE(all->checkState(0), Qt::Unchecked);
            QCOMPARE(year->checkState(0), Qt::Unchecked);
            // The tree of all tabs holds the hidden company, unticked like its twins.
            d.findChild<QCheckBox*>(QStringLiteral("check1293"))->click();
            QTreeWidget* full = d.TreeShown();
            QCOMPARE(full->objectName(), QStringLiteral("tree1294"));
            QVERIFY(full->isVisible());
            int fullItems = 0;
            for (QTreeWidgetItemIterator it(full); *it != nullptr; ++it)
                ++fullItems;
            int shownItems = 0;
            for (QTreeWidgetItemIterator it(shown); *it != nullptr; ++it)
                ++shownItems;
            QVERIFY(fullItems > shownItems);
            full->topLevelItem(0)->setCheckState(0, Qt::Checked);
            QCOMPARE(shown->topLevelItem(0)->checkState(0), Qt::Checked);
            const QString shots = qEnvironmentVariable("QUORVEL_SHOTS");
            if (!shots.isEmpty()) d.grab().save(shots + QStringLiteral("/printing-options.png"));
            d.accept();
        });
        Run(*frame, Cmd::Print);
        // OK wrote the flags from the tree of all tabs: the hidden company's years too.
        QCOMPARE(frame->Document().Root().FindCompany(0, 0, 1)->GetYear(0).GetPrintFlag(), 1);
        QCOMPARE(driver.seen.first(), QStringLiteral("printOptionsAdvanced"));
    }

    // Nothing ticked: the options are the only dialog; nothing is printed.
    void nothingTickedPrintsNothing() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        Driver driver;
        driver.steps.push_back([](QDialog& dialog) { dialog.accept(); });
        Run(*frame, Cmd::Print);
        QCOMPARE(driver.seen, QStringList{QStringLiteral("printOptionsAdvanced")});
        // Cancelling the options changes nothing either.
        driver.steps.push_back([](QDialog& dialog) { dialog.reject(); });
        Run(*frame, Cmd::PrintPreview);
        QCOMPARE(driver.seen.size(), 2);
        QVERIFY(!frame->Document().IsModified());
    }

    // The preview shows every page of the ticked positions, steps forward and back and is
    // pictured for a person to look at.
    void previewShowsThePagesAndStepsBack() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        Driver driver;
        driver.steps.push_back([](QDialog& dialog) {
            auto& d = dynamic_cast<Dialog::PrintOptionsAdvancedDialog&>(dialog);
            d.ClickNode(NodeOf(d, 2, EntityAddress(0, 0, 0, kNo, kNo, kNo)));
            d.accept();
        });
        int pageCount = 0;
        QImage second;
        QImage secondAgain;
        driver.steps.push_back([&](QDialog& dialog) {
            dialog.resize(1000, 760);
            auto* widget = dialog.findChild<QPrintPreviewWidget*>();
            QVERIFY(widget != nullptr);
            widget->updatePreview();
            QApplication::processEvents();
            pageCount = widget->pageCount();
            widget->setViewMode(QPrintPreviewWidget::SinglePageView);
            widget->fitInView();
            widget->setCurrentPage(2);
            QApplication::processEvents();
            second = widget->grab().toImage();
            widget->setCurrentPage(3);
            QApplication::processEvents();
            widget->setCurrentPage(2);
            QApplication::processEvents();
            secondAgain = widget->grab().toImage();
            const QString shots = qEnvironmentVariable("QUORVEL_SHOTS");
            if (!shots.isEmpty()) {
                widget->setCurrentPage(1);
                QApplication::processEvents();
                dialog.grab().save(shots + QStringLiteral("/printing-preview.png"));
            }
            dialog.reject();
        });
        Run(*frame, Cmd::PrintPreview);
        QCOMPARE(driver.seen, (QStringList{QStringLiteral("printOptionsAdvanced"),
                                           QStringLiteral("printPreview")}));
        // Two years, each over several pages across.
        QVERIFY2(pageCount >= 4, qPrintable(QString::number(pageCount)));
        QVERIFY(!second.isNull());
        QCOMPARE(secondAgain, second);
    }

    // Page Setup stores the four margins as typed; the Print dialog's "Page Setup" button opens
    // it too.
    void pageSetupStoresTheMargins() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        Driver driver;
        driver.steps.push_back([](QDialog& dialog) {
            const auto set = [&](const char* name, int value) {
                dialog.findChild<QSpinBox*>(QString::fromLatin1(name))->setValue(value);
            };
            set("edit1296", 12);  // top
            set("edit1298", 7);   // left
            set("edit1300", 9);   // right
            set("edit1302", 15);  // bottom
            dialog.accept();
        });
        Run(*frame, Cmd::PageSetup);
        const auto& root = frame->Document().Root();
        QCOMPARE(root.GetTopMargin(), 12);
        QCOMPARE(root.GetLeftMargin(), 7);
        QCOMPARE(root.GetRightMargin(), 9);
        QCOMPARE(root.GetBottomMargin(), 15);
        QVERIFY(frame->Document().IsModified());
        QCOMPARE(frame->Document().UndoName(), std::string("Page Setup"));
        {
            // Undone and made again as a change of the margins alone.
            const std::int32_t top = root.GetTopMargin();
            QVERIFY(frame->Document().Undo());
            QVERIFY(!frame->Document().IsModified());
            QVERIFY(frame->Document().Root().GetTopMargin() != top);
            QVERIFY(frame->Document().Redo());
            QCOMPARE(frame->Document().Root().GetTopMargin(), 12);
            QVERIFY(frame->Document().History().CurrentState().Empty());
        }
        // From the options dialog: the page setup opens over it with the stored margins.
        int top = -1;
        driver.steps.push_back([](QDialog& dialog) {
            dialog.findChild<QAbstractButton*>(QStringLiteral("button1398"))->click();
        });
        driver.steps.push_back([&top](QDialog& dialog) {
            top = dialog.findChild<QSpinBox*>(QStringLiteral("edit1296"))->value();
        });
        Run(*frame, Cmd::Print);
        QCOMPARE(top, 12);
        QCOMPARE(driver.seen.last(), QStringLiteral("pageSetup"));
    }

    // Page Setup's fit to the page width, months per page and orientation are the user's
    // preferences (the forecast is not changed by them) and Export PDF follows them: a year's
    // twelve months on one page, portrait.
    void pageSetupFitsTheWidthFromThePreferences() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        Driver driver;
        driver.steps.push_back([](QDialog& dialog) {
            auto* fit = dialog.findChild<QCheckBox*>(QStringLiteral("fitWidth"));
            auto* months = dialog.findChild<QComboBox*>(QStringLiteral("fitMonths"));
            auto* orientation = dialog.findChild<QComboBox*>(QStringLiteral("orientation"));
            QVERIFY(fit != nullptr && months != nullptr && orientation != nullptr);
            QVERIFY(!fit->isChecked());
            QVERIFY(!months->isEnabled());
            QCOMPARE(months->currentText(), QStringLiteral("Auto"));
            QCOMPARE(orientation->currentText(), QStringLiteral("Landscape"));
            // Margins never set show as 10 mm.
            QCOMPARE(dialog.findChild<QSpinBox*>(QStringLiteral("edit1296"))->value(), 10);
            QCOMPARE(fit->text(), QStringLiteral("Fit &width to page"));
            fit->click();
            QVERIFY(fit->isChecked());
            QVERIFY(months->isEnabled());
            months->setCurrentIndex(months->findText(QStringLiteral("12")));
            orientation->setCurrentIndex(orientation->findText(QStringLiteral("Portrait")));
            if (const QString shots = qEnvironmentVariable("QUORVEL_SHOTS"); !shots.isEmpty())
                dialog.grab().save(shots + QStringLiteral("/page-setup.png"));
            dialog.accept();
        });
        Run(*frame, Cmd::PageSetup);
        QVERIFY(!frame->Document().IsModified());
        QCOMPARE(fixture_.Settings().value(QStringLiteral("PageSetup/FitWidth")).toBool(), true);
        QCOMPARE(fixture_.Settings().value(QStringLiteral("PageSetup/FitMonths")).toInt(), 12);
        QCOMPARE(fixture_.Settings().value(QStringLiteral("PageSetup/Portrait")).toBool(), true);
        // A new window reads them back.
        frame.reset();
        auto again = Frame(Edition::Advanced);
        QVERIFY(again != nullptr);
        driver.steps.push_back([](QDialog& dialog) {
            auto& d = dynamic_cast<Dialog::PrintOptionsAdvancedDialog&>(dialog);
            const int year = NodeOf(d, 3, EntityAddress(0, 0, 0, 0, kNo, kNo));
            QVERIFY(year >= 0);
            d.ClickNode(year);
            d.accept();
        });
        fixture_.prompts.saveFile = fixture_.Folders().data() + QStringLiteral("Fitted.pdf");
        Run(*again, Cmd::ExportPdf);
        QVERIFY(fixture_.prompts.told.isEmpty());
        QCOMPARE(PdfPages(fixture_.prompts.saveFile), 1);
        const QString page = PdfText(fixture_.prompts.saveFile, 1);
        for (const char* month : {"Apr", "Sep", "Oct", "Mar", "Total"})
            QVERIFY2(page.contains(QString::fromLatin1(month)), month);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {fixture_.prompts.saveFile});
        QVERIFY(info.waitForFinished(10000));
        // A4 upright: 595 points wide, 842 high.
        QVERIFY2(QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("595")),
                 "not portrait");
    }

    // Print Summary: the print options choose the scenarios and companies as for Print; the
    // printer then prints one summary page for each of them.
    void printSummaryPrintsAPagePerScenarioAndCompany() {
        auto frame = Frame(Edition::Advanced);
        QVERIFY(frame != nullptr);
        Driver driver;
        driver.steps.push_back([](QDialog& dialog) {
            auto& d = dynamic_cast<Dialog::PrintOptionsAdvancedDialog&>(dialog);
            // Both years of the first company and one year of the second.
            for (const auto& address :
                 {EntityAddress(0, 0, 0, 0, kNo, kNo), EntityAddress(0, 0, 0, 1, kNo, kNo),
                  EntityAddress(0, 0, 1, 1, kNo, kNo)}) {
                const int node = NodeOf(d, 3, address);
                QVERIFY(node >= 0);
                d.ClickNode(node);
            }
            d.accept();
        });
        const QString pdf = fixture_.Folders().data() + QStringLiteral("Summary.pdf");
        driver.steps.push_back([&pdf](QDialog& dialog) {
            auto& print = dynamic_cast<QPrintDialog&>(dialog);
            print.printer()->setOutputFormat(QPrinter::PdfFormat);
            print.printer()->setOutputFileName(pdf);
            print.done(QDialog::Accepted);
        });
        Run(*frame, Cmd::PrintSummary);
        QCOMPARE(driver.seen.size(), 2);
        QCOMPARE(driver.seen.first(), QStringLiteral("printOptionsAdvanced"));
        QCOMPARE(PdfPages(pdf), 2);
        const QString first = PdfText(pdf, 1);
        QVERIFY2(first.contains(QStringLiteral("Summary")), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("Total Income")));
        QVERIFY(first.contains(QStringLiteral("2027")) && first.contains(QStringLiteral("2028")));
        QVERIFY(PdfText(pdf, 2).contains(QStringLiteral("Company 2")));
    }

    // Standard: All/Current remembered between runs, the sheet ticked on a year tab.
    void standardOptionsAreRemembered() {
        auto frame = Frame(Edition::Standard);
        QVERIFY(frame != nullptr);
        Driver driver;
        driver.steps.push_back([](QDialog& dialog) {
            QVERIFY(dialog.findChild<QRadioButton*>(QStringLiteral("radio1012"))->isChecked());
            QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("check1182"))->isChecked());
            QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("check1181"))->isChecked());
            dialog.findChild<QRadioButton*>(QStringLiteral("radio1117"))->click();  // all years
            dialog.accept();
        });
        fixture_.prompts.saveFile = fixture_.Folders().data() + QStringLiteral("Years.pdf");
        Run(*frame, Cmd::ExportPdf);
        QVERIFY(QFile::exists(fixture_.prompts.saveFile));
        const int pages = PdfPages(fixture_.prompts.saveFile);
        QVERIFY(pages >= 2);
        QVERIFY(PdfText(fixture_.prompts.saveFile, 1).contains(QStringLiteral("2027")));
        QVERIFY(PdfText(fixture_.prompts.saveFile, pages).contains(QStringLiteral("2028")));
        bool allYears = false;
        driver.steps.push_back([&allYears](QDialog& dialog) {
            allYears = dialog.findChild<QRadioButton*>(QStringLiteral("radio1117"))->isChecked();
        });
        Run(*frame, Cmd::Print);
        QVERIFY(allYears);
    }
};

QTEST_MAIN(PrintCommandsTest)
#include "PrintCommandsTest.moc"
