// The software centre's pictures of the program: its main window over the shipped sample
// forecast, drawn offscreen at 1280 by 800 (data/screenshots/make-screenshots.sh runs it):
//   quorvel_screenshots OUTPUT_FOLDER
// writes advanced-sheet.png, advanced-graph.png and standard-sheet.png.
#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "app/QtPrompts.h"
#include "shell/HelpCommands.h"
#include "shell/MainWindow.h"
#include "view/SheetView.h"

namespace {

bool Shoot(Database::Edition edition, bool graph, const QString& path, QSettings& settings,
           const QString& recovery) {
    const QString sample = Shell::SampleForecastPath(edition);
    if (sample.isEmpty()) {
        std::fprintf(stderr, "quorvel_screenshots: the sample forecast is not built\n");
        return false;
    }
    App::QtPrompts prompts;
    Shell::MainWindow frame(edition, prompts, settings, recovery.toStdString());
    frame.resize(1280, 800);
    if (!frame.OpenDocument(sample)) return false;
    frame.show();
    QApplication::processEvents();
    if (graph) {
        frame.SheetView().SelectGraph(0);
        QApplication::processEvents();
    }
    const bool saved = frame.grab().save(path);
    frame.Document().Close();
    if (!saved) std::fprintf(stderr, "quorvel_screenshots: cannot write %s\n", qPrintable(path));
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: quorvel_screenshots OUTPUT_FOLDER\n", stderr);
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    // Nothing of the user's own: settings and recovery copies in a folder of the run.
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    QSettings settings(home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    const QString recovery = home.filePath(QStringLiteral("recovery/"));
    QDir().mkpath(recovery);
    bool ok = Shoot(Database::Edition::Advanced, false, out + QStringLiteral("/advanced-sheet.png"),
                    settings, recovery);
    ok = Shoot(Database::Edition::Advanced, true, out + QStringLiteral("/advanced-graph.png"),
               settings, recovery) &&
         ok;
    ok = Shoot(Database::Edition::Standard, false, out + QStringLiteral("/standard-sheet.png"),
               settings, recovery) &&
         ok;
    return ok ? 0 : 1;
}
