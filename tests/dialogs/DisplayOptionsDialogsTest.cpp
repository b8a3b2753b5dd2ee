// The display options dialogs driven from the keyboard: the Advanced dialog applies every
// click and keystroke at once over its scope, the Standard and Basic dialog hands back its
// values on OK only.

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <filesystem>
#include <memory>

#include "Finders.h"
#include "ModalDriver.h"
#include "dialogs/DisplayOptionsDialogs.h"
#include "document/DisplayOptions.h"
#include "document/Document.h"
#include "model/Items.h"
#include "model/PERT.h"

namespace {

using test::Box;
using test::Entries;

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

// Pictures land in $QUORVEL_SHOTS, or in the build folder.
QString ShotPath(const char* name) {
    const QString folder = qEnvironmentVariable("QUORVEL_SHOTS", QStringLiteral(QUORVEL_SHOTS));
    return folder + QStringLiteral("/notes-%1.png").arg(QLatin1String(name));
}

// Moves the focus with Tab, as a user does, until it reaches the widget; false when it never does.
bool TabTo(QWidget* target) {
    for (int i = 0; i < 120 && QApplication::focusWidget() != target; ++i) {
        test::Press(Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

}  // namespace

class DisplayOptionsDialogsTest : public QObject {
    Q_OBJECT

  private:
    // A new Advanced forecast with a second year and a second company; the sheet on year 0 of
    // the first company.
    std::unique_ptr<Doc::Document> MakeDocument() {
        auto doc = std::make_unique<Doc::Document>(Database::Edition::Advanced, std::string());
        if (doc->NewDocument(0) != 0) return nullptr;
        auto& root = doc->Root();
        const int next = root.GetCompany(0, 0, 0).GetYear(0).year + 1;
        if (root.AddYear(next, 3, 12, 0) != 0 || root.AddCompany("Second", 1.0, 0) != 0)
            return nullptr;
        doc->SetModifiedFlag(false);
        return doc;
    }
    Database::CYear& Year(Doc::Document& doc, int company, int year) {
        return doc.Root().GetCompany(0, 0, company).GetYear(year);
    }

  private slots:
    void theAdvancedDialogAppliesEveryChangeAtOnceOverItsScope() {
        auto doc = MakeDocument();
        QVERIFY(doc != nullptr);
        Year(*doc, 0, 1).display.brackets = false;
        Doc::AdvancedDisplayOptions options(*doc, EntityAddress(0, 0, 0, 0, kNo, kNo));
        QVERIFY(options.Load());
        QList<EntityAddress> moves;
        int applied = 0;
        Dialog::AdvancedDisplayOptionsDialog dialog(
            options, [&](const EntityAddress& to) { moves << to; }, [&] { ++applied; });
        bool failed = false;
        test::Drive(
            dialog,
            [&](QDialog* d) {
                QCOMPARE(d->windowTitle(), QStringLiteral("Display Options"));
                QCOMPARE(Box<QRadioButton>(d, 1165)->text(), QStringLiteral("Tax &Inclusive"));
                QCOMPARE(Box<QRadioButton>(d, 1166)->text(), QStringLiteral("Tax &Exclusive"));
                QVERIFY(Box<QRadioButton>(d, 1166)->isChecked());
                // The years by their numbers, and the box opens on the sheet's year.
                const int first = Year(*doc, 0, 0).year;
                QCOMPARE(Entries(Box<QComboBox>(d, 1117)),
                         (QStringList{QStringLiteral("(All)"), QString::number(first),
                                      QString::number(first + 1)}));
                QCOMPARE(Box<QComboBox>(d, 1117)->currentText(), QString::number(first));
                test::Shoot(d, ShotPath("display-options-advanced-year"));
                QCOMPARE(Entries(Box<QComboBox>(d, 1116)).last(), QStringLiteral("Second"));
                QCOMPARE(Box<QComboBox>(d, 1117)->currentIndex(), 1);
                // New Zealand years run from April: the grid starts with April.
                QCOMPARE(Box<QLabel>(d, 1026)->text(), QStringLiteral("April"));
                QCOMPARE(Box<QLabel>(d, 1037)->text(), QStringLiteral("March"));
                auto* brackets = Box<QCheckBox>(d, 1126);
                QCOMPARE(brackets->checkState(), Qt::Checked);
                // Year on "(All)": the years disagree, the box shows it; the sheet stays.
                QVERIFY(TabTo(Box<QComboBox>(d, 1117)));
                test::Press(Qt::Key_Home);
                QCOMPARE(moves.size(), 1);
                QCOMPARE(moves.last(), EntityAddress(0, 0, 0, 0, kNo, kNo));
                QCOMPARE(brackets->checkState(), Qt::PartiallyChecked);
                test::Shoot(d, ShotPath("display-options-advanced"));
                // A click on the mixed box sets brackets in every year of the scope.
                test::Press(Qt::Key_B, Qt::AltModifier);
                QTRY_COMPARE(brackets->checkState(), Qt::Checked);
                QVERIFY(Year(*doc, 0, 1).display.brackets);
                QVERIFY(doc->IsModified());
                // Unselect All of the variances; the Totals and Percentages boxes follow.
                QVERIFY(TabTo(Box<QPushButton>(d, 1239)));
                test::Press(Qt::Key_Space);
                QCOMPARE(Box<QCheckBox>(d, 1232)->checkState(), Qt::Unchecked);
                QCOMPARE(Box<QCheckBox>(d, 1233)->checkState(), Qt::Unchecked);
                QVERIFY(!Year(*doc, 0, 1).display.varianceShown[6]);
                QVERIFY(!Year(*doc, 0, 0).display.variancePercentage);
                QVERIFY(Year(*doc, 1, 0).display.variancePercentage);  // another company
                // A month box from the keyboard.
                QVERIFY(TabTo(Box<QCheckBox>(d, 1192)));
                test::Press(Qt::Key_Space);
                QCOMPARE(Box<QCheckBox>(d, 1192)->checkState(), Qt::Unchecked);
                QVERIFY(!Year(*doc, 0, 0).display.actualShown[3]);
                // Every keystroke in a caption box rewrites the caption rows.
                QVERIFY(TabTo(Box<QLineEdit>(d, 1438)));
                test::Type(QStringLiteral("GS"));
                QCOMPARE(Year(*doc, 1, 1).captions[0], std::string("GS"));
                const auto& row =
                    Year(*doc, 1, 1)
                        .GetItem(Item::Total, static_cast<int>(Item::kDerivedCaptionRows[0]));
                QCOMPARE(row.GetName(), std::string("GS"));
                QVERIFY(TabTo(Box<QPushButton>(d, 1462)));
                test::Press(Qt::Key_Space);
                QCOMPARE(Box<QLineEdit>(d, 1438)->text(), QStringLiteral("GROSS SURPLUS"));
                QCOMPARE(row.GetName(), std::string("GROSS SURPLUS"));
                // The tax pair: inclusive for every view.
                test::Press(Qt::Key_I, Qt::AltModifier);
                QTRY_VERIFY(Box<QRadioButton>(d, 1165)->isChecked());
                QVERIFY(!Box<QRadioButton>(d, 1166)->isChecked());
                QCOMPARE(doc->Root().GetTaxMode(0), 0);
                // Another company moves the sheet there.
                QVERIFY(TabTo(Box<QComboBox>(d, 1116)));
                test::Press(Qt::Key_End);
                QCOMPARE(moves.last(), EntityAddress(0, 0, 1, 0, kNo, kNo));
                QCOMPARE(Box<QCheckBox>(d, 1192)->checkState(), Qt::Checked);
                test::Press(Qt::Key_Escape);
            },
            &failed);
        QVERIFY(!failed);
        QVERIFY(applied >= 6);
    }

    void theSimpleDialogHandsBackItsValuesOnOkOnly() {
        Doc::SimpleDisplayOptions start;
        start.taxChoice = 1;
        {
            Dialog::SimpleDisplayOptionsDialog dialog(start, {"GST Inclusive", "GST Exclusive"});
            bool failed = false;
            const int ended = test::Drive(
                dialog,
                [&](QDialog* d) {
                    QCOMPARE(d->windowTitle(), QStringLiteral("Display Options"));
                    QCOMPARE(Box<QRadioButton>(d, 1165)->text(), QStringLiteral("GST Inclusive"));
                    QCOMPARE(Box<QRadioButton>(d, 1008)->text(), QStringLiteral("GST Exclusive"));
                    QCOMPARE(Box<QCheckBox>(d, 1128)->text(), QStringLiteral("&Percentage Column"));
                    QVERIFY(Box<QRadioButton>(d, 1008)->isChecked());
                    test::Shoot(d, ShotPath("display-options-standard"));
                    QVERIFY(TabTo(Box<QRadioButton>(d, 1165)));
                    test::Press(Qt::Key_Space);
                    QVERIFY(Box<QRadioButton>(d, 1165)->isChecked());
                    test::Press(Qt::Key_C, Qt::AltModifier);
                    QTRY_VERIFY(!Box<QCheckBox>(d, 1127)->isChecked());
                    test::Press(Qt::Key_Return);
                },
                &failed);
            QVERIFY(!failed);
            QCOMPARE(ended, int(QDialog::Accepted));
            const auto options = dialog.Options();
            QCOMPARE(options.taxChoice, 0);
            QVERIFY(!options.cents);
            QVERIFY(options.brackets);
            QVERIFY(options.percentageColumn);
        }
        {
            Dialog::SimpleDisplayOptionsDialog dialog(start, {"GST Inclusive", "GST Exclusive"});
            const int ended = test::Drive(dialog, [&](QDialog*) {
                test::Press(Qt::Key_P, Qt::AltModifier);
                test::Press(Qt::Key_A, Qt::AltModifier);
            });
            QCOMPARE(ended, int(QDialog::Rejected));
        }
    }
};

QTEST_MAIN(DisplayOptionsDialogsTest)
#include "DisplayOptionsDialogsTest.moc"
