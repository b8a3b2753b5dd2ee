// The desktop program over forecasts holding the states it handles where it meets them (a slot
// naming a missing rate, no bank row, a matching or a note entry pointing nowhere): each opens
// in every edition that opens its file, draws, keeps its bytes through a save, and the item
// editor, Edit Item without a selection and Tax Setup work on it.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "../dialogs/ModalDriver.h"
#include "../model/DefinedStates.h"
#include "GuiFixture.h"
#include "WindowFixture.h"
#include "dialogs/ItemEditorDialog.h"
#include "dialogs/TaxDialogs.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"
#include "shell/Commands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

namespace Cmd = Shell::Cmd;
using Database::Edition;
using Database::EntityAddress;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

QString ExtensionOf(Edition edition) {
    switch (edition) {
        case Edition::Basic:
            return QStringLiteral(".cfb");
        case Edition::Standard:
            return QStringLiteral(".cfs");
        case Edition::Advanced:
            break;
    }
    return QStringLiteral(".cfa");
}

using test::OnItemEditor;

}  // namespace

class DefinedStatesWindowTest : public QObject {
    Q_OBJECT

  private:
    test::WindowFixture fixture_;

    // Writes the forecast of the states (calculated, as every save leaves it) with the file
    // writer under the edition's extension.
    QString Write(unsigned states, const char* name, Edition edition) {
        auto root = test::MakeDefinedStateForecast(states);
        root->Calculate();
        const QString path =
            fixture_.Folders().data() + QString::fromLatin1(name) + ExtensionOf(edition);
        std::string error;
        if (!Persistence::WriteFileAtomically(path.toStdString(),
                                              Persistence::SaveDocument({}, *root), error))
            return {};
        return path;
    }

  private slots:
    void init() { fixture_.Init(); }
    void cleanup() { fixture_.Cleanup(); }

    // Open, draw every scenario and company, save: the same bytes. In every edition.
    void eachOpensDrawsAndSavesItsOwnBytes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("states");
        QTest::addColumn<QString>("name");
        for (int mode : {0, 1, 2}) {
            for (const auto& c : test::DefinedStateCases()) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 %2").arg(mode).arg(QString::fromLatin1(c.name))))
                    << mode << static_cast<int>(c.states) << QString::fromLatin1(c.name);
            }
        }
    }
    void eachOpensDrawsAndSavesItsOwnBytes() {
        QFETCH(int, mode);
        QFETCH(int, states);
        QFETCH(QString, name);
        const auto edition = static_cast<Edition>(mode);
        const QString path = Write(static_cast<unsigned>(states), qPrintable(name), edition);
        QVERIFY(!path.isEmpty());
        const QByteArray before = ReadAll(path);
        auto frame = fixture_.Window(edition);
        QVERIFY(frame->OpenDocument(path));
        QVERIFY(fixture_.prompts.told.isEmpty());
        frame->resize(1200, 800);
        frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(frame.get()));
        View::SheetView& view = frame->SheetView();
        for (int s = edition == Edition::Basic ? 0 : -1; s <= 0; ++s) {
            view.SelectScenario(s);
            for (int c = edition == Edition::Basic ? 0 : -1; c <= 0; ++c) {
                view.SelectCompany(c);
                QVERIFY(!frame->grab().isNull());
            }
        }
        view.SelectScenario(0);
        view.SelectCompany(0);
        const QImage picture = frame->grab().toImage();
        QVERIFY(!picture.isNull());
        if (name == QStringLiteral("all_four")) {
            QDir().mkpath(QStringLiteral(QUORVEL_SHOTS));
            QVERIFY(picture.save(QStringLiteral(QUORVEL_SHOTS "/defined-states-%1.png").arg(mode)));
        }
        QVERIFY(!frame->Document().IsModified());
        // Save through the window's command: the file is written back as it was read.
        frame->Command(Cmd::FileSave)->trigger();
        QVERIFY(fixture_.prompts.told.isEmpty());
        QCOMPARE(ReadAll(path), before);
        // And a save of the open document elsewhere gives the same bytes.
        std::string error;
        const QString copy =
            fixture_.Folders().data() + QStringLiteral("copy") + ExtensionOf(edition);
        QVERIFY(frame->Document().Save(copy.toStdString(), error));
        QCOMPARE(ReadAll(copy), before);
    }

    // The Advanced edition opens a file of any edition's extension holding the states.
    void advancedOpensTheOtherEditionsFiles() {
        for (auto edition : {Edition::Standard, Edition::Basic}) {
            const QString path = Write(test::kAllDefinedStates, "other", edition);
            auto frame = fixture_.Window(Edition::Advanced);
            QVERIFY(frame->OpenDocument(path));
            frame->show();
            QVERIFY(!frame->grab().isNull());
        }
    }

    // Edit Item with no row selected opens the Advanced editor on the bank row; without a bank
    // row it opens on no row, and closing it changes nothing.
    void editItemWithoutASelection() {
        for (unsigned states : {0u, unsigned(test::kNoBankRow)}) {
            const QString path = Write(states, "bank", Edition::Advanced);
            auto frame = fixture_.Window(Edition::Advanced);
            QVERIFY(frame->OpenDocument(path));
            frame->show();
            View::SheetView& view = frame->SheetView();
            view.SelectScenario(0);
            view.SelectCompany(0);
            view.SelectAddress(EntityAddress());
            frame->UpdateCommands();
            QVERIFY(frame->Command(Cmd::EditItem)->isEnabled());
            bool opened = false;
            OnItemEditor([&](Dialog::ItemEditorDialog& editor) {
                opened = true;
                if (states == 0) {
                    QCOMPARE(editor.State().Position().type, int(Item::BankAC));
                    QCOMPARE(editor.State().Position().item, 0);
                } else {
                    QCOMPARE(editor.State().Position().type, -1);
                    QVERIFY(!editor.State().HasRow());
                }
                QVERIFY(!editor.grab().isNull());
            });
            frame->Run(Cmd::EditItem);
            QVERIFY(opened);
            QVERIFY(!frame->Document().IsModified());
        }
    }

    // The item editor's tax code box of a row whose slot names a missing rate shows no code:
    // "Blank" in the Advanced editor, an empty box in the Standard and Basic ones.
    void theItemEditorShowsNoCodeForAMissingRate() {
        for (auto edition : {Edition::Basic, Edition::Standard, Edition::Advanced}) {
            const QString path = Write(test::kMissingRate, "rate", edition);
            auto frame = fixture_.Window(edition);
            QVERIFY(frame->OpenDocument(path));
            frame->show();
            View::SheetView& view = frame->SheetView();
            for (int item : {0, 1}) {
                view.SelectAddress(EntityAddress(0, 0, 0, 0, Item::Income, item));
                frame->UpdateCommands();
                QString shown;
                OnItemEditor([&](Dialog::ItemEditorDialog& editor) {
                    auto* box = editor.findChild<QComboBox*>(QStringLiteral("taxCode"));
                    QVERIFY(box != nullptr);
                    shown = box->currentText();
                    if (item == 1 && edition == Edition::Advanced) {
                        QDir().mkpath(QStringLiteral(QUORVEL_SHOTS));
                        QVERIFY(editor.grab().save(
                            QStringLiteral(QUORVEL_SHOTS "/defined-states-item-editor.png")));
                    }
                });
                frame->Run(Cmd::EditItem);
                const QString expected =
                    item == 0
                        ? QStringLiteral("S")
                        : (edition == Edition::Advanced ? QStringLiteral("Blank") : QString());
                QCOMPARE(shown, expected);
            }
            QVERIFY(!frame->Document().IsModified());
        }
    }

    // Tax Setup opens on the forecast and Save & Close without a change leaves the slot as it
    // was: the file saved afterwards holds the same bytes.
    void taxSetupKeepsTheSlot() {
        for (auto edition : {Edition::Basic, Edition::Standard, Edition::Advanced}) {
            const QString path = Write(test::kAllDefinedStates, "tax", edition);
            const QByteArray before = ReadAll(path);
            auto frame = fixture_.Window(edition);
            QVERIFY(frame->OpenDocument(path));
            frame->show();
            bool stuck = false;
            test::OnModal<Dialog::TaxSetupDialog>(
                [](Dialog::TaxSetupDialog* dialog) {
                    QCOMPARE(dialog->State().TaxTypes().size(), size_t{1});
                    dialog->accept();
                },
                &stuck);
            frame->Run(Cmd::TaxSetup);
            QVERIFY(!stuck);
            QCOMPARE(frame->Document()
                         .Root()
                         .GetCompany(0, 0, 0)
                         .GetYear(0)
                         .GetItemAs<Item::CItem>(Item::Income, 1)
                         .taxSlots[0],
                     test::kMissingSlot);
            std::string error;
            QVERIFY(frame->Document().Save(path.toStdString(), error));
            QCOMPARE(ReadAll(path), before);
        }
    }
};

QTEST_MAIN(DefinedStatesWindowTest)
#include "DefinedStatesWindowTest.moc"
