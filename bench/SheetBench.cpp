#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "ForecastGenerator.h"
#include "display/AdvancedPage.h"
#include "persistence/DocumentFields.h"
#include "platform/qt/QtDeviceContext.h"

namespace {

// One year of about 300 rows, every one of the 45 value columns shown.
const bench::ForecastSize kYear{1, 1, 1, 1, 40, 4, 2, 1};

Display::AdvancedPage::Input Input(const Database::CPERT& root,
                                   const Persistence::DocumentFields& fields, int scrollY) {
    return {root,
            fields,
            Display::Rect{0, 0, 1920, 1080},
            0,
            scrollY,
            100,
            false,
            Database::EntityAddress(0, 0, 0, 0, Database::EntityAddress::NoIndex,
                                    Database::EntityAddress::NoIndex),
            Database::EntityAddress(),
            Database::EntityAddress(),
            false,
            0};
}

// A paint of the Advanced view without a rebuild (scrolling, resizing): layout and draw of the
// whole page on an offscreen image of a full-HD window.
void LayoutAndDraw(benchmark::State& state) {
    auto root = bench::GenerateForecast(kYear);
    root->Calculate();
    Persistence::DocumentFields fields;
    QImage image(1920, 1080, QImage::Format_RGB32);
    Display::AdvancedPage page;
    int scroll = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        Platform::QtDeviceContext dc(painter, false);
        const auto result = page.Paint(dc, Input(*root, fields, scroll));
        // Walk down the sheet as a user scrolling would.
        scroll = (scroll + 97) % std::max(1, result.contentHeight - result.visibleHeight);
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = bench::RowsPerYear(kYear);
}

// The same with the element trees rebuilt first (a change of position or structure).
void BuildLayoutAndDraw(benchmark::State& state) {
    auto root = bench::GenerateForecast(kYear);
    root->Calculate();
    Persistence::DocumentFields fields;
    QImage image(1920, 1080, QImage::Format_RGB32);
    Display::AdvancedPage page;
    for (auto _ : state) {
        page.RequestRebuild();
        QPainter painter(&image);
        Platform::QtDeviceContext dc(painter, false);
        benchmark::DoNotOptimize(page.Paint(dc, Input(*root, fields, 0)));
    }
}

BENCHMARK(LayoutAndDraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildLayoutAndDraw)->Unit(benchmark::kMillisecond);

}  // namespace

// Qt's application header declares a global X11 type named like our presentation namespace,
// so the application object is made in a file of its own.
int RunInGuiApplication(int argc, char** argv, int (*run)(int, char**));

int main(int argc, char** argv) {
    return RunInGuiApplication(argc, argv, [](int count, char** args) {
        benchmark::Initialize(&count, args);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    });
}
