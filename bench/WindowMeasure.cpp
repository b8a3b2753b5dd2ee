// The Advanced window on a large generated forecast on a real X server (Xvfb), driven by real
// clicks and key presses from bench/window_measure.py. Not a timed test: it logs what happened,
// as it happens, and the script works out the figures.
//
//   window_measure --size=N --folder=DIR --log=FILE   generates the large forecast N times over
//       (N = 1 or 2), writes it to DIR, opens it in the window and logs to FILE, one line per
//       event, "<monotonic microseconds> <kind> <data>":
//         OPEN <start>                      the open began (the line is written at the first paint)
//         CELL <x> <y> <v> <s> <c> <y> <type> <item> <column>   a month cell on screen
//         READY                             clicks and keys may come
//         RETURN                            Return reached the window
//         PAINT                             the window finished a repaint
//         BUSY <start>                      the event loop served no timer from start to now
//                                           (a timer due every millisecond; stretches over 3 ms)
//         MEM <rss kB> <peak kB>  UNDO <steps>  WRITTEN <bytes>   at F11 and at the end
//       F12 ends the program.
//   window_measure --check=COPY   reads cells from stdin ("<v> <s> <c> <y> <type> <item> <column>
//       <hundredths>") and prints "MISSING ..." for each the recovery copy COPY (with its journal)
//       does not hold, then "CHECKED <n> <missing>".
#include <fcntl.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "ForecastGenerator.h"
#include "document/CellEdits.h"
#include "document/Document.h"
#include "document/NumberText.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"
#include "sheet/Plan.h"
#include "shell/MainWindow.h"
#include "shell/Prompts.h"
#include "view/InPlaceEditors.h"
#include "view/SheetView.h"

namespace {

std::int64_t Now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int logFd = -1;

void Log(const std::string& line) {
    const std::string text = std::to_string(Now()) + " " + line + "\n";
    if (logFd >= 0 && ::write(logFd, text.data(), text.size()) < 0) logFd = -1;
}

long StatusField(const char* file, const std::string& field) {
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + field.size());
    }
    return -1;
}

// Answers every question with No and shows nothing: the measurement never waits on a box.
class SilentPrompts final : public Shell::Prompts {
  public:
    std::optional<Database::Edition> SelectMode() override { return Database::Edition::Advanced; }
    int AskRegion(int stored, QWidget*) override { return stored; }
    void Tell(QWidget*, const QString& caption, const QString& text) override {
        Log("TOLD " + caption.toStdString() + ": " + text.toStdString());
    }
    Answer Ask(QWidget*, const QString&, const QString&, bool) override { return Answer::No; }
    Answer AskWarning(QWidget*, const QString&, const QString&) override { return Answer::No; }
    QString AskOpenFile(QWidget*, const QString&, const QString&) override { return {}; }
    QString AskExistingFile(QWidget*, const QString&, const QString&, const QString&) override {
        return {};
    }
    QString AskSaveFile(QWidget*, const QString&, const QString&) override { return {}; }
    void About(QWidget*, Database::Edition) override {}
};

// The application that notes the end of each repaint of the window and each Return and F-key.
class MeasuringApplication final : public QApplication {
  public:
    using QApplication::QApplication;
    QWidget* frame = nullptr;
    std::function<void()> onReport;
    std::function<void()> onEnd;
    bool notify(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && std::getenv("QUORVEL_MEASURE_DEBUG") != nullptr)
            Log(std::string("KEY ") + receiver->metaObject()->className() + " " +
                std::to_string(static_cast<QKeyEvent*>(event)->key()) + " " +
                static_cast<QKeyEvent*>(event)->text().toStdString());
        if (type == QEvent::KeyPress && receiver == QApplication::focusWidget()) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) Log("RETURN");
            if (key == Qt::Key_F11 && onReport) {
                onReport();
                return true;
            }
            if (key == Qt::Key_F12 && onEnd) {
                onEnd();
                return true;
            }
        }
        const bool result = QApplication::notify(receiver, event);
        if (type == QEvent::UpdateRequest && receiver == frame) Log("PAINT");
        return result;
    }
};

int Check(const std::string& copy) {
    Doc::Document document(Database::Edition::Advanced, {});
    if (auto failure = document.Open(copy)) {
        std::cout << "UNREADABLE " << failure->reason << "\n";
        return 1;
    }
    int checked = 0, missing = 0;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        int v, s, c, y, type, item, column;
        long long hundredths;
        if (!(in >> v >> s >> c >> y >> type >> item >> column >> hundredths)) continue;
        ++checked;
        const Doc::SheetCell cell{Database::EntityAddress(v, s, c, y, type, item), Sheet::kItemRow,
                                  column};
        const Doc::CellEditState state(document, cell);
        const auto value = Doc::ParseHundredths(state.Text());
        if (!value || *value != hundredths) {
            ++missing;
            std::cout << "MISSING " << line << " found " << state.Text() << "\n";
        }
    }
    std::cout << "CHECKED " << checked << " " << missing << "\n";
    return missing == 0 ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    int size = 1;
    int fold = 0;  // records that make the journal due for a fold (0: the document's own rule)
    std::string folder = "/tmp/quorvel-window", logPath = "/tmp/quorvel-window.log", check;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--size=", 0) == 0) size = std::atoi(arg.c_str() + 7);
        if (arg.rfind("--folder=", 0) == 0) folder = arg.substr(9);
        if (arg.rfind("--log=", 0) == 0) logPath = arg.substr(6);
        if (arg.rfind("--check=", 0) == 0) check = arg.substr(8);
        if (arg.rfind("--fold=", 0) == 0) fold = std::atoi(arg.c_str() + 7);
    }
    if (!check.empty()) return Check(check);

    // The large forecast of the benchmarks (100,500 rows), or twice its companies.
    const bench::ForecastSize large{2, 5, 10 * size, 5, 27, 5, 5, 1};
    const std::string file = folder + "/Large.cfa";
    {
        auto root = bench::GenerateForecast(large);
        const auto bytes = Persistence::SaveDocument({}, *root);
        std::string error;
        if (!Persistence::WriteFileAtomically(file, bytes, error)) {
            std::cerr << error << "\n";
            return 1;
        }
    }
    logFd = ::open(logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);

    MeasuringApplication app(argc, argv);
    QSettings settings(QString::fromStdString(folder + "/settings.ini"), QSettings::IniFormat);
    SilentPrompts prompts;
    Shell::MainWindow window(Database::Edition::Advanced, prompts, settings, folder + "/recovery/",
                             nullptr);
    app.frame = &window;

    // Every stretch in which the event loop could not serve a timer due each millisecond.
    std::int64_t beat = Now();
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.setInterval(1);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const std::int64_t now = Now();
        if (now - beat > 3000) Log("BUSY " + std::to_string(beat));
        beat = now;
    });
    auto* dispatcher = QAbstractEventDispatcher::instance();

    window.resize(1600, 1000);
    window.show();
    QCoreApplication::processEvents();
    const std::int64_t openStart = Now();
    if (!window.OpenDocument(QString::fromStdString(file))) return 1;
    if (fold > 0)
        window.Document().SetRecoveryFold(static_cast<std::size_t>(fold), std::size_t(-1),
                                          std::chrono::milliseconds(0));
    // The first repaint after the open.
    bool opened = false;
    QObject::connect(&window.SheetView(), &View::SheetView::PositionShown, [] {});
    app.onReport = [&] {
        const auto& document = window.Document();
        Log("MEM " + std::to_string(StatusField("/proc/self/status", "VmRSS:")) + " " +
            std::to_string(StatusField("/proc/self/status", "VmHWM:")));
        Log("UNDO " + std::to_string(document.History().UndoCount()));
        Log("WRITTEN " + std::to_string(StatusField("/proc/self/io", "write_bytes:")));
        if (const auto* writer = document.Writer())
            Log("WRITER " + std::to_string(writer->CopiesWritten()) + " " +
                std::to_string(writer->JournalFlushes()));
    };
    app.onEnd = [&] {
        app.onReport();
        window.Document().Close();
        Log("END");
        std::_Exit(0);
    };

    // Finds month cells on screen: a press at points of the sheet, the cell editor's request
    // noted and the editor closed again with Escape (which writes nothing). First along one row
    // for an Expected month column, then down that column.
    auto findCells = [&] {
        View::SheetView& view = window.SheetView();
        QWidget* viewport = view.viewport();
        bool found = false;
        Doc::SheetCell cell;
        auto connection =
            QObject::connect(&view, &View::SheetView::CellEditRequested,
                             [&](Database::EntityAddress line, int subRow, int column, QRect) {
                                 found = true;
                                 cell = {line, subRow, column};
                             });
        const auto press = [&](QPoint at) {
            found = false;
            QMouseEvent down(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at),
                             Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &down);
            QMouseEvent up(QEvent::MouseButtonRelease, at, viewport->mapToGlobal(at),
                           Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &up);
            // The cell editor's box or the tax code box: closed unwritten.
            for (QWidget* box : view.findChildren<QWidget*>()) {
                if (!box->isVisible() || (qobject_cast<QLineEdit*>(box) == nullptr &&
                                          qobject_cast<QComboBox*>(box) == nullptr))
                    continue;
                QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QCoreApplication::sendEvent(box, &escape);
            }
            return found && cell.subRow == Sheet::kItemRow && cell.column >= 12 &&
                   cell.line.type >= 0 && cell.line.type <= Item::CapitalPayment;
        };
        int column = -1;
        for (int y = 420; y < viewport->height() - 20 && column < 0; y += 37) {
            for (int x = 300; x < viewport->width() - 10 && column < 0; x += 8) {
                if (press(QPoint(x, y))) column = x + 4;
            }
        }
        int cells = 0;
        int lastLine = -1;
        for (int y = 150; column >= 0 && y < viewport->height() - 10 && cells < 40; y += 3) {
            const QPoint at(column, y);
            if (!press(at)) continue;
            const auto& l = cell.line;
            const int key = l.type * 1000 + l.item;
            if (key == lastLine) continue;
            lastLine = key;
            ++cells;
            const QPoint global = viewport->mapToGlobal(at);
            Log("CELL " + std::to_string(global.x()) + " " + std::to_string(global.y() + 2) + " " +
                std::to_string(l.view) + " " + std::to_string(l.scenario) + " " +
                std::to_string(l.company) + " " + std::to_string(l.year) + " " +
                std::to_string(l.type) + " " + std::to_string(l.item) + " " +
                std::to_string(cell.column));
        }
        QObject::disconnect(connection);
        QCoreApplication::processEvents();
        // The presses must have changed nothing.
        Log("SCANNED " + window.Document().UndoName() + " " +
            std::to_string(window.Document().IsModified() ? 1 : 0) + " " +
            std::to_string(window.Document().History().UndoCount()));
        view.setFocus();
        Log("READY");
    };
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [&] {
        if (opened) return;
        opened = true;
        Log("OPEN " + std::to_string(openStart));
        app.onReport();
        QTimer::singleShot(200, [&] {
            findCells();
            beat = Now();
            heartbeat.start();
        });
    });
    return QApplication::exec();
}
