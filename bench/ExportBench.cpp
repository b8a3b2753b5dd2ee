// The export to .xlsx of the generated forecast at 1, 2, 4 and 8 times its size (the number of
// years), beside a minimal libxlsxwriter program that writes the same cells in the same run:
// every value, text, formula with its cached value and format, the widths, heights and merges,
// taken from the laid-out workbook beforehand and written from plain arrays with the formats
// made once. Read the ratio of ExportToFile to Baseline (constant-memory, the mode the export
// writes in) at one size, on CPU time; it should not grow with the size. LayOut is the part of
// the export that builds the sheets in memory (held whole there). PeakMemory runs one
// export in a child process and reports the growth of its resident memory beside the file size.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ForecastGenerator.h"
#include "excel_export/ExcelExport.h"
#include "excel_export/Workbook.h"

namespace {

using ExcelExport::CellView;
using ExcelExport::Style;

// 3 scenarios x 5 companies x 3 years of about 190 rows: (3+1) x (5+1) x 3 = 72 sheets at 1x.
bench::ForecastSize SizeOf(int times) {
    // Only the years grow with the size: 8x has 24 of them, so (3+1) x (5+1) x 24 = 576 sheets.
    return {1, 3, 5, 3 * times, 27, 5, 5, 1};
}

// The request keeps a bare pointer to the forecast, so root must outlive every use of the returned
// data.
Database::CExcelThreadData Request(const Database::CPERT& root, const std::string& path) {
    Database::CExcelThreadData data;
    data.m_pPERT = &root;
    data.m_bAdvanced = true;
    data.m_path = path;
    return data;
}

// The process id keeps two runs at the same time from writing to one file, and what separates the
// benchmarks within a run.
std::string TargetPath(const char* what) {
    return (std::filesystem::temp_directory_path() /
            ("export-bench-" + std::to_string(::getpid()) + "-" + what + ".xlsx"))
        .string();
}

// ---- the same cells as plain arrays ----

struct PlainCell {
    lxw_row_t row;
    lxw_col_t column;
    CellView::Kind kind;
    // Index into PlainBook::styles. WritePlain makes its formats in the same order, so the index
    // serves for both.
    int format;
    // The value of a number cell, or the cached result of a formula that computed without an
    // error.
    double number;
    std::string text;   // text, or the formula in A1 notation
    std::string shown;  // the cached text of a formula whose value is an error
};
struct PlainLine {
    int index;  // row or column, 0-based
    double size;
    bool hidden;
    int format;  // -1: none
};
struct PlainMerge {
    lxw_row_t firstRow, lastRow;
    lxw_col_t firstColumn, lastColumn;
    int format;
};
struct PlainSheet {
    std::string name;
    std::vector<PlainLine> columns, rows;
    std::vector<PlainMerge> merges;
    std::vector<PlainCell> cells;
    // Kept 1-based as the workbook gives it, unlike the other positions here; a first of 0 means
    // no frozen pane.
    std::pair<int, int> frozen{0, 0};
};
struct PlainBook {
    std::vector<Style> styles;
    std::vector<PlainSheet> sheets;
    // Counts only cells with content; blank cells that carry just a format are left out.
    double cells = 0;
};

// Gives equal styles one index by comparing a text key of their fields. A style field that
// MakeFormat applies must also be in this key, or two different styles would share the format of
// whichever came first.
int StyleIndex(PlainBook& book, std::map<std::string, int>& known, const Style& s) {
    std::ostringstream key;
    // Whether there is a fill is part of the key beside its colour, so a fill of colour 0 stays
    // distinct from no fill.
    key << s.bold << ',' << s.fontColor << ',' << s.fontSize << ',' << s.fill.has_value() << ','
        << s.fill.value_or(0) << ',' << s.topBorder << ',' << s.numberFormat << ','
        << static_cast<int>(s.hAlign) << ',' << static_cast<int>(s.vAlign);
    // The size before the push is the new style's index: with two styles known, a third gets 2.
    // For a known key emplace changes nothing and the stored index is returned.
    auto [it, added] = known.emplace(key.str(), static_cast<int>(book.styles.size()));
    if (added) book.styles.push_back(s);
    return it->second;
}

// True for the covered cells of a merge but not for its top-left one, which holds the content and
// must still be written.
bool InMerge(const ExcelExport::Worksheet& sheet, int r, int c) {
    for (const auto& m : sheet.Merges()) {
        if (r >= m.firstRow && r <= m.lastRow && c >= m.firstColumn && c <= m.lastColumn &&
            !(r == m.firstRow && c == m.firstColumn))
            return true;
    }
    return false;
}

// Flattens the workbook into the order WritePlain needs: rows ascending, with 1-based positions
// turned into 0-based ones. Style lookups and formula conversion happen here, so the baseline's
// timed loop doesn't pay for them.
PlainBook PlainCopy(const ExcelExport::Workbook& book) {
    PlainBook plain;
    std::map<std::string, int> known;
    for (int i = 0; i < book.SheetCount(); ++i) {
        const auto& sheet = book.Sheet(i);
        PlainSheet out;
        out.name = sheet.Name();
        // Covers styled columns to the right of the last used one too, so the written flags below
        // have a slot for each of them.
        const int lastColumn = std::max(sheet.LastStyledColumn(), sheet.LastColumn());
        std::vector<int> styledColumns;
        for (int c = 1; c <= lastColumn; ++c) {
            const auto width = sheet.ColumnWidth(c);
            const bool styled = sheet.ColumnHasStyle(c);
            if (styled) styledColumns.push_back(c);
            if (!width && !styled) continue;
            // A width of 0 means hidden and is stored with the default size: 0 becomes default and
            // hidden, 12.5 stays 12.5 and visible, and a column with only a style gets the
            // default, visible. Rows below follow the same rule.
            out.columns.push_back({c - 1, width && *width > 0 ? *width : LXW_DEF_COL_WIDTH,
                                   width && *width == 0.0,
                                   styled ? StyleIndex(plain, known, sheet.ColumnStyle(c)) : -1});
        }
        for (int r = 1; r <= sheet.LastRow(); ++r) {
            const auto height = sheet.RowHeight(r);
            const bool styled = sheet.RowHasStyle(r);
            if (!height && !styled) continue;
            out.rows.push_back({r - 1, height && *height > 0 ? *height : LXW_DEF_ROW_HEIGHT,
                                height && *height == 0.0,
                                styled ? StyleIndex(plain, known, sheet.RowStyle(r)) : -1});
        }
        // WritePlain walks the merges with a single cursor, so it relies on their being in order
        // of first row.
        for (const auto& m : sheet.Merges()) {
            out.merges.push_back(
                {static_cast<lxw_row_t>(m.firstRow - 1), static_cast<lxw_row_t>(m.lastRow - 1),
                 static_cast<lxw_col_t>(m.firstColumn - 1),
                 static_cast<lxw_col_t>(m.lastColumn - 1),
                 StyleIndex(plain, known, sheet.StyleAt(m.firstRow, m.firstColumn))});
        }
        for (int r = 1; r <= sheet.LastRow(); ++r) {
            // Indexed by the 1-based column, so slot 0 stays unused.
            std::vector<bool> written(static_cast<size_t>(lastColumn) + 1, false);
            sheet.ForEachCell(r, [&](int c) {
                written[static_cast<size_t>(c)] = true;
                const CellView cell = sheet.Cell(r, c);
                // worksheet_merge_range writes the blanks of the covered cells itself, so empty
                // ones aren't copied.
                if (cell.kind == CellView::Kind::Empty && InMerge(sheet, r, c)) return;
                PlainCell p{static_cast<lxw_row_t>(r - 1),
                            static_cast<lxw_col_t>(c - 1),
                            cell.kind,
                            StyleIndex(plain, known, sheet.StyleAt(r, c)),
                            0.0,
                            {},
                            {}};
                if (cell.kind == CellView::Kind::Number) p.number = cell.number;
                if (cell.kind == CellView::Kind::Text) p.text = cell.text;
                if (cell.kind == CellView::Kind::Formula) {
                    // The conversion needs the cell's own position to resolve relative references;
                    // a formula with no A1 form is written as 0.
                    p.text = sheet.FormulaAt(r, c)->ToA1(r, c).value_or("0");
                    if (cell.value.Ok()) {
                        p.number = cell.value.number;
                    } else {
                        // A non-empty shown is also what makes WritePlain choose the text result
                        // over the numeric one.
                        p.shown = "#VALUE!";
                    }
                }
                if (!cell.IsEmpty()) ++plain.cells;
                out.cells.push_back(std::move(p));
            });
            // Where a styled row crosses a styled column and no cell exists, a blank cell carries
            // the format StyleAt gives for the crossing. These blanks come after the row's other
            // cells, so columns within a row may be out of order, while rows still ascend.
            if (!sheet.RowHasStyle(r)) continue;
            for (int c : styledColumns) {
                if (written[static_cast<size_t>(c)] || InMerge(sheet, r, c)) continue;
                out.cells.push_back({static_cast<lxw_row_t>(r - 1),
                                     static_cast<lxw_col_t>(c - 1),
                                     CellView::Kind::Empty,
                                     StyleIndex(plain, known, sheet.StyleAt(r, c)),
                                     0.0,
                                     {},
                                     {}});
            }
        }
        if (const auto frozen = sheet.FrozenPane()) out.frozen = *frozen;
        plain.sheets.push_back(std::move(out));
    }
    return plain;
}

// Sets only what differs from the library's defaults. The workbook owns the format and frees it on
// closing, so the pointer must not be used after workbook_close.
lxw_format* MakeFormat(lxw_workbook* book, const Style& style) {
    lxw_format* f = workbook_add_format(book);
    if (style.bold) format_set_bold(f);
    if (style.fontColor != 0) format_set_font_color(f, style.fontColor);
    if (style.fontSize != ExcelExport::kDefaultFontSize) format_set_font_size(f, style.fontSize);
    if (style.fill) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        format_set_bg_color(f, *style.fill);
    }
    if (style.topBorder) format_set_top(f, LXW_BORDER_THIN);
    if (style.numberFormat != "General") format_set_num_format(f, style.numberFormat.c_str());
    // Horizontal and vertical alignment go through the same call but are stored separately, so
    // setting one below doesn't undo the other.
    if (style.hAlign == ExcelExport::HAlign::Left) format_set_align(f, LXW_ALIGN_LEFT);
    if (style.hAlign == ExcelExport::HAlign::Center) format_set_align(f, LXW_ALIGN_CENTER);
    if (style.hAlign == ExcelExport::HAlign::Right) format_set_align(f, LXW_ALIGN_RIGHT);
    if (style.vAlign == ExcelExport::VAlign::Top) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    if (style.vAlign == ExcelExport::VAlign::Center) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    return f;
}

// The minimal program: the cells written row by row from the arrays.
bool WritePlain(const PlainBook& plain, const std::string& path, bool constantMemory) {
    lxw_workbook_options options{};
    options.use_zip64 = LXW_TRUE;
    // In constant-memory mode the library keeps just the current row and flushes it when a later
    // one starts, so a row can't be returned to. The loop below therefore depends on the cells
    // being sorted by row.
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* book = workbook_new_opt(path.c_str(), &options);
    if (book == nullptr) return false;
    std::vector<lxw_format*> formats;
    for (const auto& style : plain.styles)
        formats.push_back(MakeFormat(book, style));
    // Index -1 becomes a null format, which the library takes as none.
    const auto format = [&](int i) { return i < 0 ? nullptr : formats[static_cast<size_t>(i)]; };
    for (const auto& sheet : plain.sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.c_str());
        for (const auto& c : sheet.columns) {
            lxw_row_col_options o{};
            o.hidden = c.hidden;
            worksheet_set_column_opt(ws, static_cast<lxw_col_t>(c.index),
                                     static_cast<lxw_col_t>(c.index), c.size, format(c.format), &o);
        }
        size_t nextRow = 0, nextMerge = 0;
        // The largest unsigned value is no valid row, so the first cell always counts as a row
        // change.
        lxw_row_t current = static_cast<lxw_row_t>(-1);
        for (const auto& cell : sheet.cells) {
            if (cell.row != current) {
                current = cell.row;
                // Catches up on row settings before the row's first cell is written, including
                // rows without cells: if cells jump from row 2 to row 5, a hidden row 3 is set on
                // arriving at 5.
                while (nextRow < sheet.rows.size() &&
                       sheet.rows[nextRow].index <= static_cast<int>(current)) {
                    const auto& r = sheet.rows[nextRow++];
                    lxw_row_col_options o{};
                    o.hidden = r.hidden;
                    worksheet_set_row_opt(ws, static_cast<lxw_row_t>(r.index), r.size,
                                          format(r.format), &o);
                }
                // The merge has to come before the cells of its first row: it writes an empty
                // top-left cell, which the real content then overwrites.
                while (nextMerge < sheet.merges.size() &&
                       sheet.merges[nextMerge].firstRow <= current) {
                    const auto& m = sheet.merges[nextMerge++];
                    worksheet_merge_range(ws, m.firstRow, m.firstColumn, m.lastRow, m.lastColumn,
                                          "", format(m.format));
                }
            }
            lxw_format* f = format(cell.format);
            switch (cell.kind) {
                case CellView::Kind::Empty:
                    worksheet_write_blank(ws, cell.row, cell.column, f);
                    break;
                case CellView::Kind::Number:
                    worksheet_write_number(ws, cell.row, cell.column, cell.number, f);
                    break;
                case CellView::Kind::Text:
                    worksheet_write_string(ws, cell.row, cell.column, cell.text.c_str(), f);
                    break;
                case CellView::Kind::Formula:
                    // The result stored beside the formula is what a program shows when it opens
                    // the file without recalculating.
                    if (cell.shown.empty()) {
                        worksheet_write_formula_num(ws, cell.row, cell.column, cell.text.c_str(), f,
                                                    cell.number);
                    } else {
                        worksheet_write_formula_str(ws, cell.row, cell.column, cell.text.c_str(), f,
                                                    cell.shown.c_str());
                    }
                    break;
            }
        }
        // The pair names the first cell that scrolls: (3, 2) becomes row 2, column 1 for the
        // library, which freezes the two rows above and the one column to the left.
        if (sheet.frozen.first > 0)
            worksheet_freeze_panes(ws, static_cast<lxw_row_t>(sheet.frozen.first - 1),
                                   static_cast<lxw_col_t>(sheet.frozen.second - 1));
    }
    // Closing assembles and writes the .xlsx file, so this belongs to the measured work, and
    // errors in writing the file show up here. It also frees the workbook.
    return workbook_close(book) == LXW_NO_ERROR;
}

// ---- fixtures ----

struct Fixture {
    // 0 means nothing has been generated yet; the registered sizes start at 1.
    int times = 0;
    std::unique_ptr<Database::CPERT> root;
    std::unique_ptr<PlainBook> plain;
    int sheets = 0;
};

// Holds one size at a time. The old forecast and its plain copy are freed before the new one is
// generated, so two sizes never occupy memory together. Asking for another size invalidates what
// earlier references pointed to.
Fixture& Shared(int times) {
    static Fixture fixture;
    if (fixture.times != times) {
        fixture.root.reset();
        fixture.plain.reset();
        fixture.root = bench::GenerateForecast(SizeOf(times));
        // Calculated once here, which keeps the calculation out of the timed loops.
        fixture.root->Calculate();
        fixture.times = times;
    }
    return fixture;
}

// The plain copy is made only for the baselines (a whole workbook in memory).
const PlainBook& PlainOf(Fixture& f) {
    if (!f.plain) {
        ExcelExport::Workbook book;
        const auto result = ExcelExport::BuildWorkbook(Request(*f.root, ""), book);
        // An empty book records the failure: BM_Baseline recognises it by its missing sheets, and
        // the layout isn't tried again for this size.
        if (!result.ok) return *(f.plain = std::make_unique<PlainBook>());
        f.plain = std::make_unique<PlainBook>(PlainCopy(book));
        f.sheets = book.SheetCount();
    }
    return *f.plain;
}

// Deletes the file after reading its size, so it must run once, after the last timed write.
void FileCounters(benchmark::State& state, const std::string& path) {
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    std::filesystem::remove(path);
}

void BM_Baseline(benchmark::State& state, bool constantMemory) {
    auto& f = Shared(static_cast<int>(state.range(0)));
    // Made before the loop, so laying out and copying the workbook aren't timed.
    const PlainBook& plain = PlainOf(f);
    if (plain.sheets.empty()) {
        state.SkipWithError("the workbook could not be laid out");
        return;
    }
    const std::string path = TargetPath("baseline");
    for (auto _ : state) {
        if (!WritePlain(plain, path, constantMemory)) {
            state.SkipWithError("the baseline failed");
            break;
        }
    }
    state.counters["sheets"] = static_cast<double>(plain.sheets.size());
    state.counters["cells"] = plain.cells;
    FileCounters(state, path);
}

// Laying out every sheet in memory alone: values, formulas with their computed values, formats.
void BM_LayOut(benchmark::State& state) {
    auto& f = Shared(static_cast<int>(state.range(0)));
    const auto data = Request(*f.root, "");
    for (auto _ : state) {
        // A new workbook in each iteration, so both building it from nothing and freeing it are
        // part of the time.
        ExcelExport::Workbook book;
        const auto result = ExcelExport::BuildWorkbook(data, book);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(book.SheetCount());
    }
}

// The whole export: laying out and writing the .xlsx file.
void BM_ExportToFile(benchmark::State& state) {
    auto& f = Shared(static_cast<int>(state.range(0)));
    const std::string path = TargetPath("export");
    const auto data = Request(*f.root, path);
    for (auto _ : state) {
        const auto result = ExcelExport::ExcelExportThread(data);
        if (!result.ok) {
            state.SkipWithError(result.detail.c_str());
            break;
        }
    }
    FileCounters(state, path);
}

// Reads one field of Linux's process status. From a line such as "VmRSS:   2048 kB" it returns
// 2048, as stol skips the blanks and stops at the unit; a field that isn't found gives -1.
long StatusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) return std::stol(line.substr(prefix.size()));
    }
    return -1;
}

// One export in a child process: the growth of its resident memory from the start of the export
// to its peak (the child's peak is reset first), against the size of the file written.
void BM_PeakMemory(benchmark::State& state) {
    auto& f = Shared(static_cast<int>(state.range(0)));
    const std::string path = TargetPath("memory");
    const auto data = Request(*f.root, path);
    double peakMiB = 0;
    for (auto _ : state) {
        int channel[2];
        if (::pipe(channel) != 0) {
            state.SkipWithError("no pipe");
            break;
        }
        // The child inherits the generated forecast, so it needs no set-up of its own, and its
        // memory growth leaves the parent as it was for the next benchmark.
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(channel[0]);
            // Free heap pages go back to the system first; otherwise the export could reuse them
            // and its growth would look smaller. Writing 5 to clear_refs then resets the peak to
            // the current size, and the inner braces close the stream so that this happens before
            // the reading below.
            malloc_trim(0);
            { std::ofstream("/proc/self/clear_refs") << "5"; }
            const long before = StatusKiB("VmRSS");
            const bool ok = ExcelExport::ExcelExportThread(data).ok;
            // Subtracting the start leaves out the inherited memory: 200000 KiB before and a peak
            // of 260000 give 60000. A failed export sends -1.
            const long peak = ok ? StatusKiB("VmHWM") - before : -1;
            // The child leaves through _exit, so it neither runs the parent's exit handlers nor
            // flushes output buffers copied by the fork.
            [[maybe_unused]] auto n = ::write(channel[1], &peak, sizeof peak);
            ::_exit(0);
        }
        ::close(channel[1]);
        // The parent has closed its own write end by now, so if the child dies without answering,
        // the read returns 0 bytes instead of waiting forever, and grown stays negative.
        long grown = -1;
        if (::read(channel[0], &grown, sizeof grown) != sizeof grown) grown = -1;
        ::close(channel[0]);
        // Waiting reaps the child. The exit status isn't examined, because success is judged by
        // the number sent through the pipe.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (grown < 0) {
            state.SkipWithError("the export in the child failed");
            return;
        }
        peakMiB = static_cast<double>(grown) / 1024.0;
    }
    const double fileMiB = static_cast<double>(std::filesystem::file_size(path)) / (1 << 20);
    state.counters["peak_MiB"] = peakMiB;
    state.counters["file_MiB"] = fileMiB;
    state.counters["peak_per_file"] = peakMiB / fileMiB;
    std::filesystem::remove(path);
}

void Options(benchmark::internal::Benchmark* b, int times) {
    // Fixed counts keep the large sizes short: three iterations at 1x and 2x, one at 4x and 8x.
    b->Arg(times)->Unit(benchmark::kMillisecond)->Iterations(times <= 2 ? 3 : 1);
}

int Register() {
    // All benchmarks of one size are registered before the next size, because Shared keeps a
    // single forecast; grouping by benchmark instead would generate it again at each change of
    // size.
    for (int times : {1, 2, 4, 8}) {
        Options(benchmark::RegisterBenchmark("Export/Baseline/ConstantMemory", BM_Baseline, true),
                times);
        Options(benchmark::RegisterBenchmark("Export/Baseline/InMemory", BM_Baseline, false),
                times);
        Options(benchmark::RegisterBenchmark("Export/LayOut", BM_LayOut), times);
        Options(benchmark::RegisterBenchmark("Export/ExportToFile", BM_ExportToFile), times);
        benchmark::RegisterBenchmark("Export/PeakMemory", BM_PeakMemory)
            ->Arg(times)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1);
    }
    return 0;
}
// Initialising this constant runs Register before main starts, so the benchmarks are known when
// main runs them; the value itself carries nothing.
const int registered = Register();

}  // namespace

BENCHMARK_MAIN();
