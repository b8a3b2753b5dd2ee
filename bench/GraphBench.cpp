#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include "ForecastGenerator.h"
#include "display/AdvancedPage.h"
#include "display/SimplePage.h"
#include "persistence/DocumentFields.h"
#include "platform/qt/QtDeviceContext.h"

namespace {

// The large generated forecast (five years) with one graph whose every line (18 series x actual,
// expected and variance) is shown in every year of the first company: the most a graph page
// draws.
const bench::ForecastSize kLarge{2, 5, 10, 5, 27, 5, 5, 1};
constexpr int kNo = Database::EntityAddress::NoIndex;

std::unique_ptr<Database::CPERT> GraphForecast(bool lines = true) {
    auto root = bench::GenerateForecast(kLarge);
    root->AddGraph("Everything", -1);
    auto& company = root->GetCompany(0, 0, 0);
    for (int y = 0; y < company.GetYearCount(); ++y) {
        auto& graph = company.GetYear(y).graphs.At(0);
        for (size_t k = 0; k < 3; ++k) {
            for (size_t s = 0; s < Item::kCaptionRowCount; ++s) {
                graph.seriesVisible[k][s] = lines;
                graph.seriesColour[k][s] = static_cast<std::int32_t>(0x102030 * (s + 1) + k);
            }
        }
    }
    root->Calculate();
    return root;
}

// A paint of the Advanced graph page with its elements rebuilt (a graph tab chosen) on an
// offscreen image of a full-HD window: legend, range over every point, axes and 54 lines.
// Without lines: the page's frame, tabs, empty legend and axes alone, for comparison.
void AdvancedGraphPage(benchmark::State& state, bool lines) {
    auto root = GraphForecast(lines);
    Persistence::DocumentFields fields;
    QImage image(1920, 1080, QImage::Format_RGB32);
    Display::AdvancedPage page;
    const Display::AdvancedPage::Input input{*root,
                                             fields,
                                             Display::Rect{0, 0, 1920, 1080},
                                             0,
                                             0,
                                             100,
                                             false,
                                             Database::EntityAddress(0, 0, 0, kNo, kNo, kNo, 0),
                                             Database::EntityAddress(),
                                             Database::EntityAddress(),
                                             false,
                                             0};
    for (auto _ : state) {
        page.RequestRebuild();
        QPainter painter(&image);
        Platform::QtDeviceContext dc(painter, false);
        benchmark::DoNotOptimize(page.Paint(dc, input));
    }
    state.counters["points"] = lines ? 54.0 * 12 * kLarge.years : 0.0;
}

// The Standard graph page of the same forecast with all sixteen series shown: the series values
// summed from the rows, the legend, the colour bar and the plot.
void SimpleGraphPage(benchmark::State& state) {
    auto root = GraphForecast();
    Persistence::DocumentFields fields;
    for (auto& series : fields.series)
        series.shown = true;
    QImage image(1920, 1080, QImage::Format_RGB32);
    Display::SimplePage page;
    const Display::SimplePage::Input input{*root,
                                           fields,
                                           Database::Edition::Standard,
                                           Display::Rect{0, 0, 1920, 1080},
                                           0,
                                           0,
                                           100,
                                           false,
                                           Database::EntityAddress(0, 0, 0, kNo, kNo, kNo, 0)};
    for (auto _ : state) {
        QPainter painter(&image);
        Platform::QtDeviceContext dc(painter, false);
        benchmark::DoNotOptimize(page.Paint(dc, input));
    }
    state.counters["points"] = 16.0 * 12 * kLarge.years;
}

BENCHMARK_CAPTURE(AdvancedGraphPage, every_line, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(AdvancedGraphPage, no_line, false)->Unit(benchmark::kMillisecond);
BENCHMARK(SimpleGraphPage)->Unit(benchmark::kMillisecond);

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
