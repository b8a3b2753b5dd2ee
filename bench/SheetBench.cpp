#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "ForecastGenerator.h"
#include "display/AdvancedPage.h"
#include "document/CellEdits.h"
#include "document/Document.h"
#include "persistence/DocumentFields.h"
#include "platform/qt/QtDeviceContext.h"
#include "sheet/Plan.h"

namespace {

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

// One year of about 290 rows, and one of about 600, every one of the 45 value columns shown.
const bench::ForecastSize kYear{1, 1, 1, 1, 40, 4, 2, 1};
const bench::ForecastSize kYear600{1, 1, 1, 1, 84, 4, 2, 1};
// About 2 views x 5 scenarios x 10 companies x 5 years x 200 rows (the calculation's large
// forecast).
const bench::ForecastSize kLarge{2, 5, 10, 5, 27, 5, 5, 1};

Display::AdvancedPage::Input Input(const Database::CPERT& root,
                                   const Persistence::DocumentFields& fields, int scrollY,
                                   std::uint64_t revision) {
    return {root,
            fields,
            Display::Rect{0, 0, 1920, 1080},
            0,
            scrollY,
            100,
            false,
            EntityAddress(0, 0, 0, 0, kNo, kNo),
            EntityAddress(),
            EntityAddress(),
            false,
            0,
            0,
            revision};
}

// Paints of the Advanced view without a rebuild while the user scrolls down the sheet, on an
// offscreen image of a full-HD window. measureEveryPaint: the values are of an unknown revision,
// so every paint formats and measures every value of the year again (the paint before the widths
// were kept); otherwise the widths of the first paint hold and only the rows in sight are drawn.
void ScrollPaint(benchmark::State& state, const bench::ForecastSize& size, bool measureEveryPaint) {
    auto root = bench::GenerateForecast(size);
    root->Calculate();
    Persistence::DocumentFields fields;
    QImage image(1920, 1080, QImage::Format_RGB32);
    Display::AdvancedPage page;
    const std::uint64_t revision = measureEveryPaint ? 0 : 1;
    int scroll = 0;
    for (auto _ : state) {
        QPainter painter(&image);
        Platform::QtDeviceContext dc(painter, false);
        const auto result = page.Paint(dc, Input(*root, fields, scroll, revision));
        // Walk down the sheet as a user scrolling would.
        scroll = (scroll + 97) % std::max(1, result.contentHeight - result.visibleHeight);
        benchmark::DoNotOptimize(result);
    }
    state.counters["rows"] = bench::RowsPerYear(size);
}

// A full paint: the element trees rebuilt (a change of position or structure), every value
// measured, the page laid out and the rows in sight drawn.
void FullPaint(benchmark::State& state, const bench::ForecastSize& size) {
    auto root = bench::GenerateForecast(size);
    root->Calculate();
    Persistence::DocumentFields fields;
    QImage image(1920, 1080, QImage::Format_RGB32);
    Display::AdvancedPage page;
    std::uint64_t revision = 1;
    for (auto _ : state) {
        page.RequestRebuild();
        QPainter painter(&image);
        Platform::QtDeviceContext dc(painter, false);
        benchmark::DoNotOptimize(page.Paint(dc, Input(*root, fields, 0, ++revision)));
    }
    state.counters["rows"] = bench::RowsPerYear(size);
}

// The Expected cell of May (fiscal position 1) of the first Expense row of the first company in
// the year shown.
const Doc::SheetCell kCell{EntityAddress(0, 0, 0, 0, Item::Expense, 0), Sheet::kItemRow, 13};

// A confirmed cell edit on the large forecast, as the window runs it on its thread: the write (in
// every view), the calculation the paint asks for, the paint of the full-HD Advanced sheet (no
// rebuild; the new values measured again) and then the settling of the change (its undo step and
// the recovery journal's record, handed to the writer's thread). Each iteration is the window
// thread's whole work for one edit; the settle's share is given apart as settle_ms, and the
// repaint's as paint_ms. The settle is timed with the rest: in the window it follows the paint on
// the same thread (a zero-delay timer would even run it first), so it is never free.
// incremental: the document recalculates from the edit's mark and the page knows the revision;
// otherwise the whole pass and a page that measures every paint (the path before).
void EditToPaint(benchmark::State& state, bool incremental) {
    char pattern[] = "/tmp/quorvel-sheet-bench-XXXXXX";
    const std::string folder = mkdtemp(pattern) != nullptr ? std::string(pattern) + "/" : "";
    Doc::Document document(Database::Edition::Advanced, folder);
    document.SetKeepsHistory(true);
    document.SetDeferredSettling(true);
    document.SetRecoveryInBackground(true);
    document.Replace(bench::GenerateForecast(kLarge));
    QImage image(1920, 1080, QImage::Format_RGB32);
    Display::AdvancedPage page;
    const auto paint = [&] {
        const auto& root = document.Calculated();
        QPainter painter(&image);
        Platform::QtDeviceContext dc(painter, false);
        return page.Paint(dc,
                          Input(root, document.Fields(), 0, incremental ? document.Revision() : 0));
    };
    paint();
    int value = 0;
    std::chrono::steady_clock::duration settle{}, painted{};
    for (auto _ : state) {
        // The editor opens over the painted sheet; Enter confirms a new amount.
        state.PauseTiming();
        const Doc::CellEditState editor(document, kCell);
        const auto write =
            editor.MakeWrite(std::to_string(1000 + value++ % 500), Doc::CellScope::Month);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        document.Apply(*write);
        if (!incremental) document.Calculate();
        benchmark::DoNotOptimize(paint());
        const auto repainted = std::chrono::steady_clock::now();
        document.Settle();
        const auto end = std::chrono::steady_clock::now();
        painted += repainted - start;
        settle += end - repainted;
    }
    const auto perEdit = [&](std::chrono::steady_clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count() /
               static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
    };
    state.counters["paint_ms"] = perEdit(painted);
    state.counters["settle_ms"] = perEdit(settle);
    state.counters["undoable"] = static_cast<double>(document.History().UndoCount());
    state.counters["step_bytes"] =
        static_cast<double>(document.History().HeldBytes()) /
        static_cast<double>(std::max<std::size_t>(1, document.History().UndoCount()));
    document.FinishRecoveryWrites();
    if (const auto* writer = document.Writer()) {
        state.counters["full_copies"] = writer->CopiesWritten();
        state.counters["journal_flushes"] = writer->JournalFlushes();
    }
    document.Close();
    if (!folder.empty()) std::filesystem::remove_all(folder);
    state.counters["incremental_calculations"] = document.IncrementalCalculations();
    state.counters["rows"] = 1.0 * kLarge.views * kLarge.scenarios * kLarge.companies *
                             kLarge.years * bench::RowsPerYear(kLarge);
}

BENCHMARK_CAPTURE(ScrollPaint, year290_measure_every_paint, kYear, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScrollPaint, year290, kYear, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScrollPaint, year600_measure_every_paint, kYear600, true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ScrollPaint, year600, kYear600, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullPaint, year290, kYear)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FullPaint, year600, kYear600)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(EditToPaint, whole_pass_measure_every_paint, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(EditToPaint, incremental, true)->Unit(benchmark::kMillisecond)->Iterations(50);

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
