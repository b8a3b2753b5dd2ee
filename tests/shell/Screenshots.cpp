// Writes a picture of each edition's main window with a realistic forecast, for a person to look
// at: screenshots OUTPUT_FOLDER (run offscreen).
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include "GuiFixture.h"
#include "SampleForecast.h"
#include "ScriptedPrompts.h"
#include "app/SelectModeDialog.h"
#include "app/SplashWindow.h"
#include "dialogs/RegionalSettingsDialog.h"
#include "model/PERT.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

namespace {

// Builds the sample forecast in memory, turns it into file bytes and writes them to path; the
// result is false when the write fails, and main then gives up.
bool SaveCafeForecast(const QString& path, Database::Edition edition) {
    auto root = sample::Cafe(edition);
    if (edition == Database::Edition::Advanced) {
        // Graph positions follow the order of adding, so "Bank balance" is the graph that
        // SelectGraph(0) shows later.
        root->AddGraph("Bank balance", -1);
        root->AddGraph("Sales", -1);
    }
    Persistence::DocumentFields fields;
    // A fixed time instead of the clock keeps this field the same from run to run.
    fields.lastModified = 1'765'000'000;
    const auto bytes = Persistence::SaveDocument(fields, *root);
    std::string error;
    return Persistence::WriteFileAtomically(path.toStdString(), bytes, error);
}

}  // namespace

// The exit status is the number of pictures that could not be saved, so 0 means all were written.
// A forecast that can't be written or opened ends the run at once with 1.
int main(int argc, char** argv) {
    // Qt needs the application object before any widget exists; declared first, it also outlives
    // them all.
    QApplication application(argc, argv);
    // Without an argument the pictures go to the current folder.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    QDir().mkpath(out);
    test::PrivateFolders folders;
    QSettings settings(QStringLiteral("Quorvel Limited"), QStringLiteral("Quorvel Advanced"));
    test::ScriptedPrompts prompts;
    // Both arrays are indexed by mode, which is also cast to Edition, so their order must match
    // the enum: mode 2 gives "advanced", ".cfa" and frame-advanced.png.
    const char* names[] = {"basic", "standard", "advanced"};
    const char* extensions[] = {".cfb", ".cfs", ".cfa"};
    int failures = 0;
    for (int mode = 0; mode < 3; ++mode) {
        const QString file =
            folders.data() + QStringLiteral("Harbour Cafe") + QString::fromLatin1(extensions[mode]);
        if (!SaveCafeForecast(file, static_cast<Database::Edition>(mode))) return 1;
        Shell::MainWindow frame(static_cast<Database::Edition>(mode), prompts, settings,
                                folders.recovery().toStdString());
        frame.resize(1280, 800);
        if (!frame.OpenDocument(file)) return 1;
        frame.show();
        // Lets the pending show and layout events run before the window is grabbed.
        QApplication::processEvents();
        const QString png = out + QStringLiteral("/frame-") + QString::fromLatin1(names[mode]) +
                            QStringLiteral(".png");
        if (!frame.grab().save(png)) ++failures;
        // The Help menu, open.
        for (QAction* entry : frame.menuBar()->actions()) {
            // The text of an action keeps its mnemonic ampersand, so the comparison must include
            // it.
            if (entry->menu() == nullptr || entry->text() != QStringLiteral("Hel&p")) continue;
            // popup() returns at once, whereas exec() would block here until the menu closed.
            entry->menu()->popup(frame.mapToGlobal(QPoint(0, 0)));
            QApplication::processEvents();
            if (!entry->menu()->grab().save(out + QStringLiteral("/help-menu-") +
                                            QString::fromLatin1(names[mode]) +
                                            QStringLiteral(".png")))
                ++failures;
            entry->menu()->hide();
        }
        // The graph page: the first graph of the Advanced forecast (nothing plotted yet), the
        // "Graphs" tab of the others.
        frame.SheetView().SelectGraph(0);
        QApplication::processEvents();
        QApplication::processEvents();
        const QString graphPng = out + QStringLiteral("/frame-") +
                                 QString::fromLatin1(names[mode]) + QStringLiteral("-graph.png");
        if (!frame.grab().save(graphPng)) ++failures;
        frame.Document().Close();
    }
    // The start-up pictures and the region question.
    App::SplashWindow splash(Database::Edition::Advanced);
    App::SelectModeDialog selectMode;
    Dialog::RegionalSettingsDialog regions(1);
    // The array only points at the three local widgets; the text becomes the picture's file name.
    const std::pair<QWidget*, const char*> others[] = {
        {&splash, "splash"}, {&selectMode, "select-mode"}, {&regions, "regional-settings"}};
    for (const auto& [widget, name] : others) {
        widget->show();
        QApplication::processEvents();
        if (!widget->grab().save(out + QStringLiteral("/") + QString::fromLatin1(name) +
                                 QStringLiteral(".png")))
            ++failures;
    }
    return failures;
}
