// A workbook exported through the Excel Export dialog (the worker thread, the atomic write)
// opens in LibreOffice Calc: converted to CSV, its sheet shows the forecast's rows and figures.
// Run alone with: ctest -L libreoffice.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include "../model/ForecastFixture.h"
#include "ModalDriver.h"
#include "dialogs/ExcelExportDialog.h"

// Each data row, Standard and Advanced, goes through the whole chain on its own: build a forecast,
// export it through the dialog, convert the workbook with soffice, read the CSV back. Nothing is
// shared between the rows, since forecast, folders and process are all locals of the test.
class ExcelExportLibreOfficeTest : public QObject {
    Q_OBJECT

  private slots:
    void theDialogsWorkbookOpensInLibreOffice_data() {
        QTest::addColumn<bool>("advanced");
        QTest::newRow("Standard") << false;
        QTest::newRow("Advanced") << true;
    }
    void theDialogsWorkbookOpensInLibreOffice() {
        QFETCH(bool, advanced);
        // Looks along PATH; an empty result fails the test rather than skipping it.
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        QVERIFY2(!soffice.isEmpty(), "LibreOffice (soffice) is not installed");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());

        auto root = test::MakeForecast();
        root->AddItem("Sales", Item::Income);
        root->AddItem("Rent", Item::Expense);
        test::ForEveryYear(*root, [](Database::CYear& year) {
            // Index 5 is the June figure looked for in the CSV: 321'000 has to turn up in a cell
            // starting 3210, and 45'600 in one starting 456.
            year.GetItemAs<Item::CItem>(Item::Income, 0).expected[5] = 321'000;
            year.GetItemAs<Item::CItem>(Item::Expense, 0).expected[5] = 45'600;
        });
        root->Calculate();
        Database::CExcelThreadData request;
        // The request holds a raw pointer, so root must outlive the dialog; being declared first,
        // it is destroyed last.
        request.m_pPERT = root.get();
        request.m_bAdvanced = advanced;
        const QString path = dir.filePath(QStringLiteral("Shop.xlsx"));
        Dialog::ExcelExportDialog dialog(request, {QStringLiteral("Default")});
        // Answers the dialog's question for a path, so no file chooser waits for a person.
        dialog.choosePath = [&] { return path; };
        bool failed = false;
        test::Drive(
            dialog,
            [&](QDialog* d) {
                if (advanced) test::Press(Qt::Key_Return);  // Export
                // The Standard run gets no key press and is only waited for. QVERIFY returns from
                // this lambda alone, so the outer test needs the failed flag to stop as well.
                QVERIFY(QTest::qWaitFor([d] { return !d->isVisible(); }, 60000));
            },
            &failed);
        QVERIFY(!failed);
        // A hidden dialog alone proves little; the outcome tells a written workbook from a dialog
        // that closed for another reason.
        QCOMPARE(dialog.GetOutcome(), Dialog::ExcelExportDialog::Outcome::Written);
        QVERIFY(QFile::exists(path));

        // A private profile and private folders for LibreOffice.
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(home);
        QDir().mkpath(out);
        QProcess office;
        // Starts from the system environment, so PATH and the rest stay, and redirects only the
        // folders LibreOffice writes to.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("TMPDIR"), home);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/cache"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        office.setProcessEnvironment(env);
        // A profile of its own lets soffice run beside a LibreOffice that is already open. The
        // filter options have to agree with the reading below, which decodes UTF-8 and splits on
        // commas.
        office.start(soffice,
                     {QStringLiteral("-env:UserInstallation=file://") +
                          dir.filePath(QStringLiteral("profile")),
                      QStringLiteral("--headless"), QStringLiteral("--norestore"),
                      QStringLiteral("--convert-to"),
                      QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,"
                                     "false,false,false,-1"),
                      QStringLiteral("--outdir"), out, path});
        // False means a failed start or four minutes gone by. The exit code is not looked at; a
        // conversion that wrote nothing shows up as a wrong sheet count.
        QVERIFY(office.waitForFinished(240000));
        const QStringList sheets = QDir(out).entryList({QStringLiteral("*.csv")}, QDir::Files);
        QCOMPARE(sheets.size(), 1);  // one scenario, one company, one year
        QFile csv(QDir(out).filePath(sheets.front()));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        bool sales = false, rent = false;
        // The row's name in its own cell (the Advanced layout starts in the second column), its
        // June figure in another.
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QStringList cells = line.split(QLatin1Char(','));
            const auto has = [&](const char* value) {
                return std::any_of(cells.begin(), cells.end(), [&](const QString& cell) {
                    return cell.startsWith(QString::fromLatin1(value));
                });
            };
            // The name must fill its cell exactly, while the figure need only begin with the
            // digits, so 3210 and 3210.00 both pass. If several lines carry the name, the last one
            // decides.
            if (cells.contains(QStringLiteral("Sales"))) sales = has("3210");
            if (cells.contains(QStringLiteral("Rent"))) rent = has("456");
        }
        QVERIFY2(sales, qPrintable(text.left(2000)));
        QVERIFY2(rent, qPrintable(text.left(2000)));
    }
};

QTEST_MAIN(ExcelExportLibreOfficeTest)
#include "ExcelExportLibreOfficeTest.moc"
