#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWindow>
#include <cstdlib>

#include "ForecastGenerator.h"
#include "document/Document.h"
#include "view/SheetView.h"

namespace {

using Database::EntityAddress;
constexpr auto kAdvanced = Database::Edition::Advanced;

// One year of about 300 rows, every one of the 45 value columns shown (as the sheet bench).
const bench::ForecastSize kYear{1, 1, 1, 1, 40, 4, 2, 1};

// The Advanced sheet window over the generated forecast, full HD, shown and painted once.
struct Window {
    Doc::Document document{kAdvanced, {}};
    std::unique_ptr<View::SheetView> view = View::SheetView::Create(kAdvanced);

    Window() {
        document.Replace(bench::GenerateForecast(kYear));
        view->resize(1920, 1080);
        view->SetDocument(&document);
        view->show();
        while (view->windowHandle() == nullptr || !view->windowHandle()->isExposed())
            QCoreApplication::processEvents();
        view->viewport()->repaint();
    }
    ~Window() { view->SetDocument(nullptr); }

    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(view.get(), &press);
    }
};

// Down on a selected row to the repainted window: the walk to the next row, the selection, the
// scroll that brings it into sight and the paint (layout and draw of the page, no rebuild).
void KeyDownToRepaint(benchmark::State& state) {
    Window w;
    const EntityAddress first(0, 0, 0, 0, 0, 0);
    w.view->SelectAddress(first);
    w.view->viewport()->repaint();
    for (auto _ : state) {
        const EntityAddress before = w.view->Selection();
        w.Key(Qt::Key_Down);
        w.view->viewport()->repaint();
        if (w.view->Selection() == before) {
            // Past the last loan: start again from the top, untimed.
            state.PauseTiming();
            w.view->verticalScrollBar()->setValue(0);
            w.view->SelectAddress(first);
            w.view->viewport()->repaint();
            state.ResumeTiming();
        }
    }
}

// Shift+Down (scroll a twentieth of the window) to the repainted window.
void ScrollKeyToRepaint(benchmark::State& state) {
    Window w;
    QScrollBar* v = w.view->verticalScrollBar();
    for (auto _ : state) {
        w.Key(Qt::Key_Down, Qt::ShiftModifier);
        w.view->viewport()->repaint();
        if (v->value() >= v->maximum()) {
            state.PauseTiming();
            v->setValue(0);
            w.view->viewport()->repaint();
            state.ResumeTiming();
        }
    }
}

// Tab from the year's tab to the first row and on round the focus stops, each to the repaint
// (the position stays: no rebuild).
void FocusStopToRepaint(benchmark::State& state) {
    Window w;
    for (auto _ : state) {
        w.Key(Qt::Key_Tab);
        w.view->viewport()->repaint();
    }
}

BENCHMARK(KeyDownToRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(ScrollKeyToRepaint)->Unit(benchmark::kMillisecond);
BENCHMARK(FocusStopToRepaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
