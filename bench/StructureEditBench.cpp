#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ForecastGenerator.h"
#include "document/CellEdits.h"
#include "document/DisplayOptions.h"
#include "document/Document.h"
#include "document/HideEdits.h"
#include "document/ItemEditor.h"
#include "document/ItemEdits.h"
#include "document/NoteEdits.h"
#include "document/StructureEdits.h"
#include "document/TaxSetup.h"
#include "persistence/DataFile.h"
#include "sheet/Plan.h"

// What the window's thread spends on one edit of the structure on the large generated forecast
// (and at twice its size), as the window runs it: the edit with the document's record of it and
// the settle after the paint (its undo step and its recovery journal record handed to the
// writer's thread); the recalculation and the repaint are left out (the cell edit benchmark
// times those). Whole: the document keeps the whole state of each edit, as every one of these
// did before they said what they change; Bare: no history and no recovery copy, the edit's own
// work alone (an item editor's save reloads the editor, with a recalculation). Then 100 mixed edits
// after an open: the memory held after them against the memory after the open, and the bytes the
// recovery writer wrote.

namespace {

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

bench::ForecastSize Size(int times) {
    return bench::ForecastSize{2, 5, 10 * times, 5, 27, 5, 5, 1};
}

class Folder {
  public:
    Folder() {
        char pattern[] = "/tmp/quorvel-structure-bench-XXXXXX";
        if (mkdtemp(pattern) != nullptr) path_ = std::string(pattern) + "/";
    }
    ~Folder() {
        if (!path_.empty()) std::filesystem::remove_all(path_);
    }
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};

double ResidentMiB() {
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) /
           (1024.0 * 1024.0);
}

// The large forecast saved and opened as the window opens a file: with its history, the
// background recovery writer and deferred settling.
enum class Mode { Bare, Whole, Described };

struct Opened {
    Folder folder;
    std::unique_ptr<Doc::Document> document;
    explicit Opened(int times, Mode mode) {
        const bool describes = mode == Mode::Described;
        const bool bare = mode == Mode::Bare;
        const std::string file = folder.Path() + "Large.cfa";
        {
            Doc::Document maker(Database::Edition::Advanced, "");
            maker.Replace(bench::GenerateForecast(Size(times)));
            std::string error;
            maker.Save(file, error);
        }
        document = std::make_unique<Doc::Document>(
            Database::Edition::Advanced, bare ? std::string() : folder.Path() + "recovery/");
        document->SetKeepsHistory(!bare);
        document->SetDeferredSettling(true);
        document->SetRecoveryInBackground(true);
        document->SetDescribesChanges(describes);
        document->Open(file);
        document->Calculated();
    }
};

const EntityAddress kYear(0, 0, 0, 0, kNo, kNo);
EntityAddress Row(int type, int item) {
    return EntityAddress(0, 0, 0, 0, type, item);
}

// One edit: made ready untimed (a dialog's state), then run.
using Run = std::function<Doc::EditResult()>;
using Prepare = std::function<Run(Doc::Document&)>;

Run Applying(Doc::Document& d, std::shared_ptr<Doc::Edit> edit) {
    return [&d, edit] { return d.Apply(*edit); };
}

struct Kind {
    const char* name;
    Prepare prepare;
};

std::vector<Kind> Kinds() {
    return {
        {"cell edit",
         [](Doc::Document& d) -> Run {
             auto cell = std::make_shared<Doc::CellEditState>(
                 d, Doc::SheetCell{Row(Item::Expense, 0), Sheet::kItemRow, 13});
             return [&d, cell] { return d.Apply(*cell->MakeWrite("1234", Doc::CellScope::Month)); };
         }},
        {"add item",
         [](Doc::Document& d) {
             return Applying(d, std::make_shared<Doc::AddItem>(Item::Expense, "Power"));
         }},
        {"delete item",
         [](Doc::Document& d) {
             return Applying(d, std::make_shared<Doc::DeleteItem>(Item::Expense, 3));
         }},
        {"merge item",
         [](Doc::Document& d) {
             return Applying(d, std::make_shared<Doc::MergeItems>(Item::Expense, 4, 3));
         }},
        {"move item",
         [](Doc::Document& d) {
             return Applying(d, std::make_shared<Doc::MoveEntity>(Row(Item::Expense, 5),
                                                                  Row(Item::Expense, 10)));
         }},
        {"hide item",
         [](Doc::Document& d) {
             return Applying(
                 d, std::make_shared<Doc::HideEntity>(Row(Item::Expense, 6), Doc::HideScope{}));
         }},
        {"unhide item",
         [](Doc::Document& d) {
             d.Apply(Doc::HideEntity(Row(Item::Expense, 6), Doc::HideScope{}));
             d.Settle();
             return Applying(
                 d, std::make_shared<Doc::UnhideEntity>(Row(Item::Expense, 6), Doc::HideScope{}));
         }},
        {"note",
         [](Doc::Document& d) {
             Doc::NoteForm form(d.Root(), kYear, -1);
             form.text = "Rent goes up in May";
             form.AddLink(Item::Expense, 1);
             return Applying(d, std::make_shared<Doc::WriteNote>(kYear, form));
         }},
        {"display option",
         [](Doc::Document& d) -> Run {
             auto options = std::make_shared<Doc::AdvancedDisplayOptions>(d, kYear);
             options->Load();
             return [options] { return options->ClickBrackets(); };
         }},
        {"item editor rename",
         [](Doc::Document& d) -> Run {
             auto editor = std::make_shared<Doc::ItemEditorState>(d, Row(Item::Expense, 2));
             editor->SetName("Lease " + std::to_string(d.Revision()));
             return [editor] { return editor->Save(); };
         }},
        {"item editor type",
         [](Doc::Document& d) -> Run {
             auto editor = std::make_shared<Doc::ItemEditorState>(d, Row(Item::Expense, 2));
             editor->SetTypeChoice(editor->TypeChoice() == 0 ? 1 : 0);
             return [editor] { return editor->Save(); };
         }},
        {"tax mode switch",
         [](Doc::Document& d) -> Run {
             auto options = std::make_shared<Doc::AdvancedDisplayOptions>(d, kYear);
             options->Load();
             const bool exclusive = d.Root().GetTaxMode(0) == 1;
             return [options, exclusive] {
                 return exclusive ? options->ClickInclusive() : options->ClickExclusive();
             };
         }},
        {"tax code",
         [](Doc::Document& d) -> Run {
             const EntityAddress row = Row(Item::Expense, 0);
             const Doc::TaxCodeChoices choices = Doc::TaxCodeChoicesOf(d.Root(), row, 0);
             return Applying(d, std::make_shared<Doc::SetTaxCode>(d.Root(), row, 0,
                                                                  choices.selected == 0 ? 0 : -1));
         }},
        {"hide scenario",
         [](Doc::Document& d) {
             return Applying(d, std::make_shared<Doc::HideEntity>(
                                    EntityAddress(0, 1, kNo, kNo, kNo, kNo), Doc::HideScope{}));
         }},
        {"add tax type",
         [](Doc::Document& d) { return Applying(d, std::make_shared<Doc::AddTaxType>()); }},
        {"move tax row",
         [](Doc::Document& d) {
             // A second tax row to move over (made once, untimed).
             if (d.Root().GetTaxSetupCount() < 2) {
                 d.Apply(Doc::AddTaxType());
                 d.Settle();
             }
             return Applying(
                 d, std::make_shared<Doc::MoveEntity>(Row(Item::Tax, 0), Row(Item::Tax, 1)));
         }},
        {"delete tax row",
         [](Doc::Document& d) -> Run {
             auto editor = std::make_shared<Doc::ItemEditorState>(d, Row(Item::Tax, 0));
             return [editor] { return editor->Delete(); };
         }},
    };
}

// The document of the running size and mode, kept from one benchmark to the next.
Opened& DocumentFor(int times, Mode mode) {
    static std::unique_ptr<Opened> kept;
    static int keptTimes = 0;
    static Mode keptMode = Mode::Bare;
    if (!kept || keptTimes != times || keptMode != mode) {
        kept.reset();
        kept = std::make_unique<Opened>(times, mode);
        keptTimes = times;
        keptMode = mode;
    }
    return *kept;
}

void StructureEdit(benchmark::State& state, int kind, int times, Mode mode) {
    Doc::Document& d = *DocumentFor(times, mode).document;
    // Without a history the edit is taken back by its opposite where there is one; the others
    // run on the forecast as the runs before left it.
    const Kind k = Kinds()[static_cast<size_t>(kind)];
    double applyMs = 0, settleMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        d.Calculated();
        d.FinishRecoveryWrites();
        const Run run = k.prepare(d);
        d.Calculated();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(run());
        const auto applied = std::chrono::steady_clock::now();
        d.Settle();
        const auto settled = std::chrono::steady_clock::now();
        state.PauseTiming();
        // The edit runs before the paint, the settle after it: two stretches of the event loop.
        applyMs += std::chrono::duration<double, std::milli>(applied - start).count();
        settleMs += std::chrono::duration<double, std::milli>(settled - applied).count();
        // Taken back, so that every run meets the same forecast.
        if (mode != Mode::Bare) d.Undo();
        d.Calculated();
        d.FinishRecoveryWrites();
        state.ResumeTiming();
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["edit_ms"] = applyMs / runs;
    state.counters["settle_ms"] = settleMs / runs;
}

void Register() {
    const auto kinds = Kinds();
    for (int times : {1, 2}) {
        for (Mode mode : {Mode::Bare, Mode::Whole, Mode::Described}) {
            for (int kind = 0; kind < static_cast<int>(kinds.size()); ++kind) {
                const std::string name = std::string("StructureEdit/") +
                                         (times == 1 ? "1x/" : "2x/") +
                                         (mode == Mode::Bare    ? "bare/"
                                          : mode == Mode::Whole ? "whole/"
                                                                : "described/") +
                                         kinds[kind].name;
                benchmark::RegisterBenchmark(name.c_str(), StructureEdit, kind, times, mode)
                    ->Unit(benchmark::kMillisecond)
                    ->Iterations(5);
            }
        }
    }
    for (int times : {1, 2}) {
        const std::string name = std::string("MixedEdits/") + (times == 1 ? "1x" : "2x");
        benchmark::RegisterBenchmark(
            name.c_str(),
            [times](benchmark::State& state) {
                for (auto _ : state) {
                    Opened opened(times, Mode::Described);
                    Doc::Document& d = *opened.document;
                    const double open = ResidentMiB();
                    const auto all = Kinds();
                    // Every kind in turn (the unhide's hide included), each settled after its
                    // paint.
                    int edits = 0;
                    for (int i = 0; edits < 100; ++i) {
                        const Run run = all[static_cast<size_t>(i) % all.size()].prepare(d);
                        run();
                        d.Calculated();
                        d.Settle();
                        ++edits;
                    }
                    d.FinishRecoveryWrites();
                    state.counters["rss_open_MiB"] = open;
                    state.counters["rss_after_MiB"] = ResidentMiB();
                    state.counters["ratio"] = ResidentMiB() / open;
                    state.counters["undoable"] = static_cast<double>(d.History().UndoCount());
                    state.counters["written_MB"] =
                        static_cast<double>(d.Writer()->BytesWritten()) / 1e6;
                    state.counters["full_copies"] = d.Writer()->CopiesWritten();
                    state.counters["folds"] = d.Writer()->FoldsDone();
                }
            })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
}

}  // namespace

int main(int argc, char** argv) {
    Register();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
