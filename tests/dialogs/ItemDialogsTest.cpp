// The Item commands' dialogs under the keyboard, offscreen: Add Item per edition, Merge Item,
// Hide For and Unhide in the three editions' variants. The dialogs work on a real document
// through the same edits the main window runs. Pictures of every dialog go to the folder named
// by QUORVEL_SHOTS (the artefacts folder when it is not set).

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>
#include <memory>

#include "../document/ItemForecast.h"
#include "dialogs/AddItemDialog.h"
#include "dialogs/HideForDialog.h"
#include "dialogs/MergeItemDialog.h"
#include "dialogs/ScopeBox.h"
#include "dialogs/UnhideDialog.h"
#include "document/HideEdits.h"
#include "document/ItemEdits.h"

using Database::Edition;
using Database::EntityAddress;
using Doc::ScopeChoice;
using Doc::ScopeLevel;

// The test tables below hold editions as typed columns, so Edition has to be known to Qt's
// meta-type system.
Q_DECLARE_METATYPE(Database::Edition)

namespace {

// Fills the indexes of an address below the level where it stops. The order is view, scenario,
// company, year, type, item and graph, so (0, 0, 1, kNo, kNo, kNo) is the second company of the
// first scenario.
constexpr int kNo = EntityAddress::NoIndex;

// Read from the environment on each call. An empty variable counts as unset, because qgetenv
// returns an empty array in both cases.
QString ShotFolder() {
    const QByteArray named = qgetenv("QUORVEL_SHOTS");
    const QString dir =
        named.isEmpty() ? QStringLiteral(QUORVEL_ARTEFACTS) : QString::fromLocal8Bit(named);
    // mkpath also makes missing parent folders and succeeds when the folder is already there, so
    // each picture can ask for it again.
    QDir().mkpath(dir);
    return dir;
}

// Shows the dialog and waits until it has the keyboard.
bool ShowActive(QWidget& dialog) {
    dialog.show();
    // The tests read QApplication::focusWidget(), which is null while no window of the program is
    // active, so activation is asked for and not left to show().
    QApplication::setActiveWindow(&dialog);
    // False when the wait times out. Callers wrap the call in QVERIFY, so the test stops there and
    // sends no keys to an inactive dialog.
    return QTest::qWaitForWindowActive(&dialog);
}

// QVERIFY returns from the function it stands in. A picture that can't be saved marks the test as
// failed, but the calling test runs on.
void Shoot(QWidget& dialog, const QString& name) {
    QVERIFY(dialog.grab().toImage().save(ShotFolder() + QStringLiteral("/itemcmds-") + name +
                                         QStringLiteral(".png")));
}

// Gives the edition's part of a picture's file name. The switch has no default, so a compiler can
// warn about a new edition; Advanced leaves the switch for the return at the end.
QString EditionName(Edition edition) {
    switch (edition) {
        case Edition::Basic:
            return QStringLiteral("basic");
        case Edition::Standard:
            return QStringLiteral("standard");
        case Edition::Advanced:
            break;
    }
    return QStringLiteral("advanced");
}

// findChildren looks through the whole tree below the widget, so this works on a complete dialog
// and on one group box alike. The texts come in object tree order, so comparing them checks the
// order of the radios too.
QStringList RadioTexts(const QWidget& dialog) {
    QStringList texts;
    for (const QRadioButton* radio : dialog.findChildren<QRadioButton*>())
        texts.append(radio->text());
    return texts;
}

// Reads one place, the first year of the first company in the first scenario and view. An edit
// made elsewhere does not show here.
QStringList Names(const Database::CPERT& root, int type) {
    QStringList names;
    const auto& year = root.GetCompany(0, 0, 0).GetYear(0);
    for (int i = 0; i < year.GetItemCount(type); ++i)
        names.append(QString::fromStdString(year.Items(type).At(i).GetName()));
    return names;
}

// Reads top-level entries in their display order; a column without text gives an empty string,
// which the tables below expect for entries that are not rows.
QStringList ListTexts(const QTreeWidget& list, int column) {
    QStringList texts;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        texts.append(list.topLevelItem(i)->text(column));
    return texts;
}

// Which groups a scope box shows ("-" none, "x" disabled, "C" or "A" the enabled group's choice).
QString GroupStates(const Dialog::ScopeBox& box) {
    QString states;
    // One character per level, in the order Views, Scenarios, Companies, Years. "-CCx" means no
    // Views group, Scenarios and Companies at Current, and Years shown but disabled.
    for (const ScopeLevel level : Doc::kScopeLevels) {
        const QGroupBox* group = box.Group(level);
        // A level the edition lacks has no group at all, so null has to be ruled out before the
        // group is asked whether it is enabled.
        if (group == nullptr) {
            states += QLatin1Char('-');
        } else if (!group->isEnabled()) {
            states += QLatin1Char('x');
        } else {
            // Finds the radio by its object name, so a group must keep a radio called "all". The
            // group reads as "C" whenever that radio is not checked.
            const auto* all = group->findChild<QRadioButton*>(QStringLiteral("all"));
            states += all->isChecked() ? QLatin1Char('A') : QLatin1Char('C');
        }
    }
    return states;
}

}  // namespace

// QTest runs the private slots one by one, and a slot with a _data partner once per row of its
// table. Documents and dialogs are locals of each slot, so no edit or focus carries over; clock_
// is the one member they share.
class ItemDialogsTest : public QObject {
    Q_OBJECT

    test::ItemClock clock_;

  private slots:
    // The radios of each edition in order, the first chosen, an empty name and the buttons.
    void addItemOffersTheEditionsTypes_data() {
        // The column names and types must match the QFETCH lines of the test, which look them up
        // by name at run time.
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<QStringList>("radios");
        const QStringList simple{
            QStringLiteral("Income"),          QStringLiteral("Direct Cost"),
            QStringLiteral("Expense"),         QStringLiteral("Capital Receipt"),
            QStringLiteral("Capital Expense"), QStringLiteral("Capital Payment"),
            QStringLiteral("Investment"),      QStringLiteral("Loan")};
        QStringList advanced = simple;
        // Index 3 puts Other Income between Expense and Capital Receipt. That place is why three
        // presses of Down reach it from Income in the next test.
        advanced.insert(3, QStringLiteral("Other Income"));
        QTest::newRow("Basic") << Edition::Basic << simple;
        QTest::newRow("Standard") << Edition::Standard << simple;
        QTest::newRow("Advanced") << Edition::Advanced << advanced;
    }
    void addItemOffersTheEditionsTypes() {
        QFETCH(Edition, edition);
        QFETCH(QStringList, radios);
        Dialog::AddItemDialog dialog(edition);
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Add Item"));
        QCOMPARE(RadioTexts(dialog), radios);
        // The first radio is chosen from the start, so a name typed straight away already has a
        // type.
        QCOMPARE(dialog.Type(), 0);
        QVERIFY(dialog.NameBox()->text().isEmpty());
        // The focus starts in the name box although the radios come before it in the Tab order, so
        // typing can begin at once.
        QCOMPARE(QApplication::focusWidget(), dialog.NameBox());
        const auto* label = dialog.findChild<QLabel*>();
        QCOMPARE(label->text(), QStringLiteral("Name"));
        auto* insert = dialog.findChild<QPushButton*>(QStringLiteral("insert"));
        QCOMPARE(insert->text(), QStringLiteral("Insert"));
        // As the default button, Insert is what Enter presses while the name box has the focus;
        // the next test relies on it.
        QVERIFY(insert->isDefault());
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("close"))->text(),
                 QStringLiteral("Close"));
        Shoot(dialog, QStringLiteral("add-item-") + EditionName(edition));
    }

    // Enter inserts the name as a row of the chosen type and keeps the dialog open with an
    // empty name box; an empty name inserts nothing; the arrows choose the type.
    void addItemInsertsWithEnterAndStaysOpen() {
        // Declared before the dialog and so destroyed after it. The inserter below captures the
        // document by reference and needs it for as long as the dialog can call it.
        auto doc = test::MakeItemDocument(clock_, Edition::Advanced);
        QVERIFY(doc != nullptr);
        Dialog::AddItemDialog dialog(Edition::Advanced);
        int asked = 0;
        // The dialog does not touch the document itself: it hands type and name to this function
        // and takes the returned bool as success. The count also shows whether it asks for an
        // empty name.
        dialog.SetInserter([&](int type, const QString& name) {
            ++asked;
            return doc->Apply(Doc::AddItem(type, name.toStdString())).ok;
        });
        QVERIFY(ShowActive(dialog));
        QLineEdit* name = dialog.NameBox();
        for (const char* text : {"Grants", "Interest", "Royalties"}) {
            QTest::keyClicks(name, QString::fromLatin1(text));
            QTest::keyClick(name, Qt::Key_Return);
            // After each insert the dialog must be ready for the next name with no extra key:
            // still open, box empty, focus in the box. The loop depends on that, as it types on
            // without clearing anything.
            QVERIFY(dialog.isVisible());
            QVERIFY(name->text().isEmpty());
            QCOMPARE(QApplication::focusWidget(), name);
        }
        // Sales and Fees come with the test document; new rows go behind them in the order typed.
        QCOMPARE(
            Names(doc->Root(), Item::Income),
            (QStringList{QStringLiteral("Sales"), QStringLiteral("Fees"), QStringLiteral("Grants"),
                         QStringLiteral("Interest"), QStringLiteral("Royalties")}));
        QVERIFY(doc->IsModified());

        // Empty: nothing is added, the focus stays in the name box.
        doc->SetModifiedFlag(false);
        QTest::keyClick(name, Qt::Key_Return);
        // Still the two rows of the document plus the three added.
        QCOMPARE(Names(doc->Root(), Item::Income).size(), 5);
        QVERIFY(!doc->IsModified());
        QCOMPARE(QApplication::focusWidget(), name);

        // Back to the radios, down three to Other Income, then the name and Enter.
        QTest::keyClick(name, Qt::Key_Backtab);
        // Shift+Tab lands on the checked radio, the first one, and not on the last radio before
        // the name box.
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("type0"));
        // An arrow key moves the focus along with the choice, so the target is read anew for each
        // press. From index 0 three presses reach index 3.
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(dialog.Type(), int{Item::OtherIncome});
        // One Tab leaves the radios as a group, whichever of them is checked.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), name);
        QTest::keyClicks(name, QStringLiteral("Dividends"));
        QTest::keyClick(name, Qt::Key_Return);
        // The whole list is compared, so this also shows that the type had no rows before and that
        // the name did not land under Income.
        QCOMPARE(Names(doc->Root(), Item::OtherIncome), QStringList{QStringLiteral("Dividends")});
        // Enter on a radio inserts too, with whatever is in the name box (nothing here).
        QTest::keyClick(name, Qt::Key_Backtab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        // The name box was emptied by the insert of Dividends, so this Enter adds nothing and the
        // count stays at 1.
        QCOMPARE(Names(doc->Root(), Item::OtherIncome).size(), 1);
        QCOMPARE(QApplication::focusWidget(), name);
        Shoot(dialog, QStringLiteral("add-item-other-income"));

        QTest::keyClick(name, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int{QDialog::Rejected});
        // Three names, the empty Enter, Dividends and the Enter on the radio make 3 + 1 + 1 + 1 =
        // 6. Empty names therefore reach the inserter as well, and it is the edit that leaves the
        // document unchanged.
        QCOMPARE(asked, 6);
    }

    // Close ends the dialog; a failed insert keeps the name for another try.
    void addItemCloseAndAFailedInsert() {
        Dialog::AddItemDialog dialog(Edition::Basic);
        // Refuses every name, which plays the failed edit without needing a document.
        dialog.SetInserter([](int, const QString&) { return false; });
        QVERIFY(ShowActive(dialog));
        QTest::keyClicks(dialog.NameBox(), QStringLiteral("Rates"));
        QTest::keyClick(dialog.NameBox(), Qt::Key_Return);
        // The box is emptied after a successful insert, so the text still standing here shows that
        // the dialog looked at the returned false.
        QCOMPARE(dialog.NameBox()->text(), QStringLiteral("Rates"));
        auto* close = dialog.findChild<QPushButton*>(QStringLiteral("close"));
        // Space presses the button that has the focus, so Close is worked by the keyboard as well.
        close->setFocus();
        QTest::keyClick(close, Qt::Key_Space);
        QVERIFY(!dialog.isVisible());
    }

    // The list leaves the current row out; the keyboard picks an entry and Enter is OK.
    void mergeItemListsTheOtherRows() {
        auto doc = test::MakeItemDocument(clock_, Edition::Advanced);
        QVERIFY(doc != nullptr);
        // Rent is row 1 of three expense rows. With it left out, list positions 0 and 1 stand for
        // rows 0 and 2, so the choice of position 1 has to be turned into row 2 at the end.
        const EntityAddress rent(0, 0, 0, 0, Item::Expense, 1);
        Dialog::MergeItemDialog dialog(Doc::MergeChoices(doc->Root(), rent));
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Merge Item"));
        QCOMPARE(dialog.findChild<QLabel*>()->text(), QStringLiteral("Merge with"));
        QListWidget* list = dialog.List();
        QCOMPARE(list->count(), 2);
        QCOMPARE(list->item(0)->text(), QStringLiteral("Wages"));
        QCOMPARE(list->item(1)->text(), QStringLiteral("Old lease"));
        // -1 means no choice. The list has the focus and a current entry by now, but neither
        // counts as choosing.
        QCOMPARE(dialog.Chosen(), -1);
        QCOMPARE(QApplication::focusWidget(), list);
        // The first entry has the focus, unchosen: Space chooses it, Down the next one.
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(dialog.Chosen(), 0);
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(dialog.Chosen(), 1);
        Shoot(dialog, QStringLiteral("merge-item"));
        QTest::keyClick(list, Qt::Key_Return);
        QVERIFY(!dialog.isVisible());
        // Enter in the list must accept the dialog with the choice intact, as Chosen() is read
        // after it has closed.
        QCOMPARE(dialog.result(), int{QDialog::Accepted});
        // The entry after the current row's place is the row after it.
        QCOMPARE(Doc::MergeTargetIndex(dialog.Chosen(), rent.item), 2);
    }

    // The dialog takes plain names, so no document is needed. Down makes a choice first, so that
    // Escape is tried with an entry chosen.
    void mergeItemEscapeCancels() {
        Dialog::MergeItemDialog dialog({"Wages", "Old lease"});
        QVERIFY(ShowActive(dialog));
        QTest::keyClick(dialog.List(), Qt::Key_Down);
        QTest::keyClick(dialog.List(), Qt::Key_Escape);
        QCOMPARE(dialog.result(), int{QDialog::Rejected});
    }

    // The groups of each edition's dialog and those that apply to the entity, at "Current".
    void hideForGroups_data() {
        QTest::addColumn<Edition>("edition");
        QTest::addColumn<EntityAddress>("entity");
        QTest::addColumn<QString>("states");
        // One address for each level. The graph hangs below a company like a year does, but uses
        // the seventh index and leaves year, type and item at kNo.
        const EntityAddress row(0, 0, 0, 0, Item::Expense, 1);
        const EntityAddress year(0, 0, 0, 1, kNo, kNo);
        const EntityAddress company(0, 0, 1, kNo, kNo, kNo);
        const EntityAddress scenario(0, 1, kNo, kNo, kNo, kNo);
        const EntityAddress view(1, kNo, kNo, kNo, kNo, kNo);
        const EntityAddress graph(0, 0, 0, kNo, kNo, kNo, 0);
        // Basic has just the Years group and Standard lacks Views, so their strings start with
        // "---" and "-". The rest depends on the entity, as the Advanced lines show in full.
        QTest::newRow("basic row") << Edition::Basic << row << QStringLiteral("---C");
        QTest::newRow("basic year") << Edition::Basic << year << QStringLiteral("---x");
        QTest::newRow("standard row") << Edition::Standard << row << QStringLiteral("-CCC");
        QTest::newRow("standard year") << Edition::Standard << year << QStringLiteral("-CCx");
        QTest::newRow("standard company") << Edition::Standard << company << QStringLiteral("-Cxx");
        QTest::newRow("standard scenario")
            << Edition::Standard << scenario << QStringLiteral("-xxx");
        // A group applies when its level lies above the entity. A row sits below all four levels,
        // "CCCC"; a year loses Years, "CCCx"; a company also loses Companies, "CCxx"; and a view
        // has nothing above it, "xxxx". A graph counts like a year.
        QTest::newRow("advanced row") << Edition::Advanced << row << QStringLiteral("CCCC");
        QTest::newRow("advanced year") << Edition::Advanced << year << QStringLiteral("CCCx");
        QTest::newRow("advanced graph") << Edition::Advanced << graph << QStringLiteral("CCCx");
        QTest::newRow("advanced company") << Edition::Advanced << company << QStringLiteral("CCxx");
        QTest::newRow("advanced scenario")
            << Edition::Advanced << scenario << QStringLiteral("Cxxx");
        QTest::newRow("advanced view") << Edition::Advanced << view << QStringLiteral("xxxx");
    }
    void hideForGroups() {
        QFETCH(Edition, edition);
        QFETCH(EntityAddress, entity);
        QFETCH(QString, states);
        Dialog::HideForDialog dialog(edition, Doc::HideGroups(edition, entity));
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Hide For"));
        QCOMPARE(GroupStates(*dialog.Groups()), states);
        // A default HideScope stands for Current at every level, so an untouched dialog must
        // return exactly that, disabled groups included.
        QCOMPARE(dialog.Scope(), Doc::HideScope());
        // Indexed by the number of the level, so the titles must stay in the order of the
        // ScopeLevel values.
        static const char* const titles[] = {"Views", "Scenarios", "Companies", "Years"};
        for (const ScopeLevel level : Doc::kScopeLevels) {
            // Null for a level the edition does not show; GroupStates has already checked which
            // ones those are.
            if (const QGroupBox* group = dialog.Groups()->Group(level)) {
                QCOMPARE(group->title(), QString::fromLatin1(titles[static_cast<int>(level)]));
                // All comes before Current in each group. That order is why Left moves from
                // Current to All in the keyboard tests.
                QCOMPARE(RadioTexts(*group),
                         (QStringList{QStringLiteral("All"), QStringLiteral("Current")}));
            }
        }
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("hide"))->text(),
                 QStringLiteral("Hide"));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("cancel"))->text(),
                 QStringLiteral("Cancel"));
        // The row's tag becomes part of a file name: "basic row" gives hide-for-basic-row.
        const QString tag = QString::fromLatin1(QTest::currentDataTag())
                                .replace(QLatin1Char(' '), QLatin1Char('-'));
        if (tag == QStringLiteral("basic-row") || tag == QStringLiteral("standard-row") ||
            tag == QStringLiteral("advanced-row") || tag == QStringLiteral("advanced-year"))
            Shoot(dialog, QStringLiteral("hide-for-") + tag);
        // Escape cancels.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(dialog.result(), int{QDialog::Rejected});
    }

    // The keyboard sets Scenarios to All and leaves Years at Current; Enter hides. The hide then
    // reaches the current year of every scenario, the combined one included.
    void hideForByKeyboardRunsTheChosenScope() {
        auto doc = test::MakeItemDocument(clock_, Edition::Standard);
        QVERIFY(doc != nullptr);
        // Company and year are both 1 and not 0, so the checks on the hidden places can't be met
        // by an index that was simply left at its default.
        const EntityAddress rent(0, 0, 1, 1, Item::Expense, 1);
        Dialog::HideForDialog dialog(Edition::Standard, Doc::HideGroups(Edition::Standard, rent));
        QVERIFY(ShowActive(dialog));
        // The focus starts on the first group that applies, at Current.
        QWidget* focus = QApplication::focusWidget();
        // Standard has no Views group, so Scenarios is the first that applies.
        QCOMPARE(focus->objectName(), QStringLiteral("current"));
        QCOMPARE(focus->parentWidget()->objectName(), QStringLiteral("scenarios"));
        QTest::keyClick(focus, Qt::Key_Left);
        QCOMPARE(GroupStates(*dialog.Groups()), QStringLiteral("-ACC"));
        Shoot(dialog, QStringLiteral("hide-for-standard-scenarios-all"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog.result(), int{QDialog::Accepted});
        // Starts from Current everywhere and changes one level, so the comparison also shows that
        // Companies and Years were left alone.
        Doc::HideScope expected;
        expected[ScopeLevel::Scenarios] = ScopeChoice::All;
        QCOMPARE(dialog.Scope(), expected);
        // The dialog only returns the scope. The hide happens here, through the edit that takes
        // the address and the scope together.
        QVERIFY(doc->Apply(Doc::HideEntity(rent, dialog.Scope())).changed);
        const auto hidden = test::HiddenRows(doc->Root(), Item::Expense, 1);
        // Three places for one row: the combined scenario, which has index -1 and comes first, and
        // the two ordinary scenarios.
        QCOMPARE(hidden.size(), size_t{3});
        for (const EntityAddress& place : hidden) {
            // Companies and Years stayed at Current, so the hide must not leave the second company
            // and the second year.
            QCOMPARE(place.company, 1);
            QCOMPARE(place.year, 1);
        }
        QCOMPARE(hidden.front().scenario, -1);
    }

    // Tab walks from group to group; the arrows choose within one; a disabled group keeps
    // Current whatever it shows.
    void hideForTabWalksTheGroups() {
        const EntityAddress row(0, 0, 0, 0, Item::Income, 0);
        Dialog::HideForDialog dialog(Edition::Advanced, Doc::HideGroups(Edition::Advanced, row));
        QVERIFY(ShowActive(dialog));
        QCOMPARE(QApplication::focusWidget()->parentWidget()->objectName(),
                 QStringLiteral("views"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->parentWidget()->objectName(),
                 QStringLiteral("scenarios"));
        // The first of these Tabs goes to Companies and the second to Years, so the four groups
        // are walked in the order GroupStates writes them.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->parentWidget()->objectName(),
                 QStringLiteral("years"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(GroupStates(*dialog.Groups()), QStringLiteral("CCCA"));

        // For a year the Years group is disabled. This dialog is never shown: SetChoice puts the
        // box at All directly, which the keyboard could not do, and Scope() must still answer
        // Current.
        Dialog::HideForDialog year(Edition::Advanced,
                                   Doc::HideGroups(Edition::Advanced, {0, 0, 0, 1, kNo, kNo}));
        year.Groups()->SetChoice(ScopeLevel::Years, ScopeChoice::All);
        QCOMPARE(year.Scope()[ScopeLevel::Years], ScopeChoice::Current);
    }

    // What each edition's Unhide dialog shows for each kind: the hidden entries with their type
    // for rows, and the groups the kind uses at Current.
    void unhideListsAndGroups_data() {
        QTest::addColumn<Edition>("edition");
        // The kind travels as an int and is cast back to Hideable in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("types");
        QTest::addColumn<QString>("states");
        // Read together with rowTypes by position: Fees is Income, Rent is Expense and Mortgage is
        // Loan. The order follows the types and not the names.
        const QStringList rows{QStringLiteral("Fees"), QStringLiteral("Rent"),
                               QStringLiteral("Mortgage")};
        const QStringList rowTypes{QStringLiteral("Income"), QStringLiteral("Expense"),
                                   QStringLiteral("Loan")};
        const int item = static_cast<int>(Doc::Hideable::Item);
        const int year = static_cast<int>(Doc::Hideable::Year);
        const int company = static_cast<int>(Doc::Hideable::Company);
        const int scenario = static_cast<int>(Doc::Hideable::Scenario);
        const int view = static_cast<int>(Doc::Hideable::View);
        const int graph = static_cast<int>(Doc::Hideable::Graph);
        const QStringList none{QString(), QString(), QString()};
        QTest::newRow("basic rows")
            << Edition::Basic << item << rows << rowTypes << QStringLiteral("---C");
        // Entries that are not rows have no type, so their second column is expected to be empty.
        QTest::newRow("basic years")
            << Edition::Basic << year << QStringList{QStringLiteral("2029")}
            << QStringList{QString()} << QStringLiteral("---x");
        QTest::newRow("standard rows")
            << Edition::Standard << item << rows << rowTypes << QStringLiteral("-CCC");
        QTest::newRow("standard companies")
            << Edition::Standard << company << QStringList{QStringLiteral("Company 2")}
            << QStringList{QString()} << QStringLiteral("-Cxx");
        QTest::newRow("advanced rows")
            << Edition::Advanced << item << rows << rowTypes << QStringLiteral("CCCC");
        // Unlike Hide For, which gives "CCCx" for a year, Unhide leaves Views disabled for
        // anything but rows. Companies go from "CCxx" to "xCxx" and scenarios from "Cxxx" to
        // "xxxx" in the same way.
        QTest::newRow("advanced years")
            << Edition::Advanced << year << QStringList{QStringLiteral("2029")}
            << QStringList{QString()} << QStringLiteral("xCCx");
        QTest::newRow("advanced graphs")
            << Edition::Advanced << graph << QStringList{QStringLiteral("Cash")}
            << QStringList{QString()} << QStringLiteral("xCCx");
        QTest::newRow("advanced companies")
            << Edition::Advanced << company << QStringList{QStringLiteral("Company 2")}
            << QStringList{QString()} << QStringLiteral("xCxx");
        QTest::newRow("advanced scenarios")
            << Edition::Advanced << scenario << QStringList{QStringLiteral("Scenario 2")}
            << QStringList{QString()} << QStringLiteral("xxxx");
        QTest::newRow("advanced views")
            << Edition::Advanced << view << QStringList{QStringLiteral("Second")}
            << QStringList{QString()} << QStringLiteral("xxxx");
    }
    void unhideListsAndGroups() {
        QFETCH(Edition, edition);
        QFETCH(int, kind);
        QFETCH(QStringList, names);
        QFETCH(QStringList, types);
        QFETCH(QString, states);
        auto doc = test::MakeItemDocument(clock_, edition);
        QVERIFY(doc != nullptr);
        auto& root = doc->Root();
        // Hidden: rows Fees, Rent and Mortgage, the last year, the second company and scenario,
        // the graph and the second view, all in the first view's first scenario and company.
        const EntityAddress year(0, 0, 0, 0, kNo, kNo);
        // One entity or more of each kind is hidden before the dialog opens, so each table row
        // also checks that its list leaves the other kinds out. FindEntity is dereferenced
        // directly, so the test document must contain all these places in every edition.
        for (const EntityAddress& hidden :
             {EntityAddress(0, 0, 0, 0, Item::Income, 1),
              EntityAddress(0, 0, 0, 0, Item::Expense, 1), EntityAddress(0, 0, 0, 0, Item::Loan, 0),
              EntityAddress(0, 0, 0, 2, kNo, kNo), EntityAddress(0, 0, 1, kNo, kNo, kNo),
              EntityAddress(0, 1, kNo, kNo, kNo, kNo), EntityAddress(0, 0, 0, kNo, kNo, kNo, 0),
              EntityAddress(1, kNo, kNo, kNo, kNo, kNo)})
            root.FindEntity(hidden)->SetHidden(true);
        const auto hideable = static_cast<Doc::Hideable>(kind);
        // Records the positions of each call and changes nothing in the document, so the list
        // stays as it was filled.
        std::vector<std::vector<int>> runs;
        // The dialog gets two functions: one that supplies the hidden entries and one that unhides
        // the chosen positions. It knows neither the document nor the year.
        Dialog::UnhideDialog dialog(
            edition, Doc::UnhideGroups(edition, hideable),
            [&] { return Doc::HiddenEntries(root, hideable, year); },
            [&](const std::vector<int>& positions, const Doc::HideScope&) {
                runs.push_back(positions);
            });
        QVERIFY(ShowActive(dialog));
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Unhide"));
        QCOMPARE(dialog.List()->headerItem()->text(0), QStringLiteral("Item"));
        QCOMPARE(dialog.List()->headerItem()->text(1), QStringLiteral("Type"));
        QCOMPARE(ListTexts(*dialog.List(), 0), names);
        QCOMPARE(ListTexts(*dialog.List(), 1), types);
        QCOMPARE(GroupStates(*dialog.Groups()), states);
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("unhide"))->text(),
                 QStringLiteral("Unhide"));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("exit"))->text(),
                 QStringLiteral("Exit"));
        // Unhide with nothing chosen does nothing.
        QTest::keyClick(dialog.List(), Qt::Key_Return);
        QVERIFY(runs.empty());
        QVERIFY(dialog.isVisible());
        const QString tag = QString::fromLatin1(QTest::currentDataTag())
                                .replace(QLatin1Char(' '), QLatin1Char('-'));
        // Down chooses an entry, so the pictures show the list with a selection.
        if (tag.endsWith(QStringLiteral("rows")) || tag == QStringLiteral("advanced-years")) {
            QTest::keyClick(dialog.List(), Qt::Key_Down);
            Shoot(dialog, QStringLiteral("unhide-") + tag);
        }
        QTest::keyClick(dialog.List(), Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }

    // The Advanced list takes several entries (Shift with the arrows); Unhide runs them in list
    // order with the index correction and fills the list anew; the dialog stays open.
    void unhideAdvancedRunsEverySelectedEntry() {
        auto doc = test::MakeItemDocument(clock_, Edition::Advanced);
        QVERIFY(doc != nullptr);
        auto& root = doc->Root();
        const EntityAddress year(0, 0, 0, 0, kNo, kNo);
        for (const auto& [type, item] : {std::pair{Item::Income, 0}, std::pair{Item::Expense, 0},
                                         std::pair{Item::Expense, 2}, std::pair{Item::Loan, 0}})
            root.FindEntity(EntityAddress(0, 0, 0, 0, type, item))->SetHidden(true);
        int runs = 0;
        // The first function reads the document at the moment it is called, so filling the list
        // again after an unhide gives the new state without further work here.
        Dialog::UnhideDialog dialog(
            Edition::Advanced, Doc::UnhideGroups(Edition::Advanced, Doc::Hideable::Item),
            [&] { return Doc::HiddenEntries(root, Doc::Hideable::Item, year); },
            [&](const std::vector<int>& positions, const Doc::HideScope& scope) {
                // Called once for the whole selection, with positions 1, 2 and 3. Showing Wages at
                // position 1 moves Old lease from 2 to 1 among the hidden entries, so the edit has
                // to allow for entries already shown.
                ++runs;
                QVERIFY(
                    doc->Apply(Doc::UnhideEntries(Doc::Hideable::Item, year, positions, scope)).ok);
            });
        QVERIFY(ShowActive(dialog));
        QTreeWidget* list = dialog.List();
        QCOMPARE(ListTexts(*list, 0),
                 (QStringList{QStringLiteral("Sales"), QStringLiteral("Wages"),
                              QStringLiteral("Old lease"), QStringLiteral("Mortgage")}));
        // Wages, Old lease and Mortgage: from the first entry (the focus, unchosen) down once,
        // then Shift+Down twice.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(list->selectedItems().size(), 3);
        Shoot(dialog, QStringLiteral("unhide-advanced-several"));
        QTest::keyClick(list, Qt::Key_Return);
        // Three entries, one call: the selection is handed over as a whole.
        QCOMPARE(runs, 1);
        QVERIFY(dialog.isVisible());
        QCOMPARE(ListTexts(*list, 0), QStringList{QStringLiteral("Sales")});
        QCOMPARE(QApplication::focusWidget(), list);
        // Checks the document as well as the list. A wrong correction of the positions would leave
        // one of the three hidden or show Sales.
        QVERIFY(!root.FindEntity(EntityAddress(0, 0, 0, 0, Item::Expense, 0))->IsHidden());
        QVERIFY(!root.FindEntity(EntityAddress(0, 0, 0, 0, Item::Expense, 2))->IsHidden());
        QVERIFY(!root.FindEntity(EntityAddress(0, 0, 0, 0, Item::Loan, 0))->IsHidden());
        QVERIFY(root.FindEntity(EntityAddress(0, 0, 0, 0, Item::Income, 0))->IsHidden());
        auto* exit = dialog.findChild<QPushButton*>(QStringLiteral("exit"));
        exit->setFocus();
        QTest::keyClick(exit, Qt::Key_Space);
        QVERIFY(!dialog.isVisible());
    }

    // The Basic and Standard lists take one entry: Shift with the arrows moves it; the chosen
    // entry goes, and with Years = All the row is shown again in every year.
    void unhideSimpleEditionsTakeOneEntry() {
        auto doc = test::MakeItemDocument(clock_, Edition::Basic);
        QVERIFY(doc != nullptr);
        auto& root = doc->Root();
        // Hides Sales and Old lease in each of the three years, six rows in all, so that the reach
        // over the years can be counted afterwards.
        for (int y = 0; y < 3; ++y) {
            root.FindEntity(EntityAddress(0, 0, 0, y, Item::Income, 0))->SetHidden(true);
            root.FindEntity(EntityAddress(0, 0, 0, y, Item::Expense, 2))->SetHidden(true);
        }
        // The list is made from the middle year, so Years = All has to reach both an earlier and a
        // later one.
        const EntityAddress year(0, 0, 0, 1, kNo, kNo);
        Dialog::UnhideDialog dialog(
            Edition::Basic, Doc::UnhideGroups(Edition::Basic, Doc::Hideable::Item),
            [&] { return Doc::HiddenEntries(root, Doc::Hideable::Item, year); },
            [&](const std::vector<int>& positions, const Doc::HideScope& scope) {
                doc->Apply(Doc::UnhideEntries(Doc::Hideable::Item, year, positions, scope));
            });
        QVERIFY(ShowActive(dialog));
        QTreeWidget* list = dialog.List();
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(list->selectedItems().constFirst()->text(0), QStringLiteral("Sales"));
        QTest::keyClick(list, Qt::Key_Down, Qt::ShiftModifier);
        // The same keys extend the selection in the Advanced list. Here the size stays 1 and the
        // entry changes.
        QCOMPARE(list->selectedItems().size(), 1);
        QCOMPARE(list->selectedItems().constFirst()->text(0), QStringLiteral("Old lease"));
        // To the Years group and All, then Enter.
        QTest::keyClick(list, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->parentWidget()->objectName(),
                 QStringLiteral("years"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QCOMPARE(GroupStates(*dialog.Groups()), QStringLiteral("---A"));
        // Enter unhides from the Years group too, and the entry chosen in the list must survive
        // the focus leaving it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());
        QCOMPARE(ListTexts(*list, 0), QStringList{QStringLiteral("Sales")});
        // Old lease is shown again in the three years, so none is left hidden. Sales was not
        // chosen and keeps its three.
        QCOMPARE(test::HiddenRows(root, Item::Expense, 2).size(), size_t{0});
        QCOMPARE(test::HiddenRows(root, Item::Income, 0).size(), size_t{3});
        Shoot(dialog, QStringLiteral("unhide-basic-after"));
    }
};

// Makes a main() that creates the QApplication and runs the slots. The .moc include is needed
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ItemDialogsTest)
#include "ItemDialogsTest.moc"
