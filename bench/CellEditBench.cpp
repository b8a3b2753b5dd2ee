#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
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

// About 2 views x 5 scenarios x 10 companies x 5 years x 200 rows (as the calculation's large
// forecast).
const bench::ForecastSize kLarge{2, 5, 10, 5, 27, 5, 5, 1};

// The Expected cell of May (fiscal position 1) of the first Expense row of the first company.
const Doc::SheetCell kCell{EntityAddress(0, 0, 0, 0, Item::Expense, 0), Sheet::kItemRow, 13};

// A private recovery folder for the document's copies, removed at the end.
class RecoveryFolder {
  public:
    RecoveryFolder() {
        char pattern[] = "/tmp/quorvel-cell-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path_ = std::string(pattern) + "/";
    }
    ~RecoveryFolder() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

Display::AdvancedPage::Input Input(const Database::CPERT& root,
                                   const Persistence::DocumentFields& fields,
                                   std::uint64_t revision) {
    return {root,
            fields,
            Display::Rect{0, 0, 1920, 1080},
            0,
            0,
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

// What Enter in the cell editor costs, step by step, on the large forecast: the edit alone
// (write into every view, and the change the document keeps for Undo), the edit with the recovery
// copy a document without the background writer writes after every change, the calculation the next
// paint asks for, and the whole path to a repainted full-HD Advanced sheet (edit, recovery copy,
// calculation, layout and draw without a rebuild). WriteAndJournal: as the window runs it, the
// change settled at once with the recovery journal's record handed to the writer's thread (the
// first edit also hands it the whole copy to follow).
enum class Steps { Write, WriteAndRecoveryCopy, WriteAndJournal, WriteAndCalculate, WholePath };

void ConfirmedCellEdit(benchmark::State& state, Steps steps) {
    RecoveryFolder folder;
    const bool journal = steps == Steps::WriteAndJournal;
    const bool copies =
        steps == Steps::WriteAndRecoveryCopy || steps == Steps::WholePath || journal;
    Doc::Document document(Database::Edition::Advanced, copies ? folder.Path() : std::string());
    document.SetKeepsHistory(true);
    document.SetRecoveryInBackground(journal);
    document.Replace(bench::GenerateForecast(kLarge));
    document.Calculated();
    QImage image(1920, 1080, QImage::Format_RGB32);
    Display::AdvancedPage page;
    {
        QPainter painter(&image);
        Platform::QtDeviceContext dc(painter, false);
        page.Paint(dc, Input(document.Calculated(), document.Fields(), document.Revision()));
    }
    int value = 0;
    for (auto _ : state) {
        // The editor opened over a sheet whose values were current (the paint had calculated).
        state.PauseTiming();
        document.Calculated();
        const Doc::CellEditState editor(document, kCell);
        state.ResumeTiming();
        const auto result = document.Apply(
            *editor.MakeWrite(std::to_string(1000 + value++ % 500), Doc::CellScope::Month));
        benchmark::DoNotOptimize(result);
        if (steps == Steps::WriteAndCalculate || steps == Steps::WholePath) document.Calculated();
        if (steps == Steps::WholePath) {
            QPainter painter(&image);
            Platform::QtDeviceContext dc(painter, false);
            benchmark::DoNotOptimize(page.Paint(
                dc, Input(document.Calculated(), document.Fields(), document.Revision())));
        }
    }
    state.counters["rows"] = 1.0 * kLarge.views * kLarge.scenarios * kLarge.companies *
                             kLarge.years * bench::RowsPerYear(kLarge);
    document.FinishRecoveryWrites();
    state.counters["undoable"] = static_cast<double>(document.History().UndoCount());
    if (copies && !document.RecordedCopy().empty()) {
        state.counters["copy_bytes"] =
            static_cast<double>(std::filesystem::file_size(document.RecordedCopy()));
    }
}

// A fixed number of edits: the untimed calculation before each would make an automatic count
// run for minutes.
BENCHMARK_CAPTURE(ConfirmedCellEdit, Write, Steps::Write)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(ConfirmedCellEdit, WriteAndRecoveryCopy, Steps::WriteAndRecoveryCopy)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(ConfirmedCellEdit, WriteAndJournal, Steps::WriteAndJournal)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(ConfirmedCellEdit, WriteAndCalculate, Steps::WriteAndCalculate)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
BENCHMARK_CAPTURE(ConfirmedCellEdit, WholePath, Steps::WholePath)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// Undo and Redo of a cell edit on the large forecast, each with its recovery journal record: the
// rows read back from the step and put in place, then (Calculated) the whole calculation a
// restored state needs before the next paint.
void UndoRedo(benchmark::State& state, bool calculate) {
    RecoveryFolder folder;
    Doc::Document document(Database::Edition::Advanced, folder.Path());
    document.SetKeepsHistory(true);
    // As the window runs it: the recovery journal's record is written on the writer's thread.
    document.SetRecoveryInBackground(true);
    document.Replace(bench::GenerateForecast(kLarge));
    document.Calculated();
    const Doc::CellEditState editor(document, kCell);
    document.Apply(*editor.MakeWrite("1234", Doc::CellScope::Month));
    bool back = true;
    for (auto _ : state) {
        benchmark::DoNotOptimize(back ? document.Undo() : document.Redo());
        if (calculate) document.Calculated();
        back = !back;
    }
    state.counters["history_bytes"] = static_cast<double>(document.History().HeldBytes());
}

BENCHMARK_CAPTURE(UndoRedo, Restore, false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(UndoRedo, RestoreAndCalculate, true)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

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
