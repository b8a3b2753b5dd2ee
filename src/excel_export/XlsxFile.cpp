/*
 * Turns worksheets into an .xlsx file through libxlsxwriter, either from a whole workbook held in
 * memory (SaveXlsx) or one sheet at a time (XlsxStream). Both routes reserve a temporary file with
 * Start, pass sheets to Writer::WriteSheet and end in Complete, which closes the workbook and
 * renames the file over its destination. Library errors are not acted on where they occur: Writer
 * keeps the first one, and it is looked at between sheets and after closing. Sheets count rows and
 * columns from 1 and the library from 0, hence the "- 1" at the library calls.
 */
#include "excel_export/XlsxFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "persistence/FileIO.h"

namespace ExcelExport {
namespace {

// Excel's limit on the characters of one cell.
constexpr size_t kMaxCellText = 32'767;

using StyleKey =
    std::tuple<bool, Rgb, double, bool, Rgb, bool, std::string, std::uint8_t, std::uint8_t>;

// Flattens a style into an ordered value for the format cache. The fill takes two slots so that no
// fill (false, 0) differs from a fill of colour 0 (true, 0). A style field that FormatOf applies
// must also be here, or two different styles would share one format.
StyleKey KeyOf(const Style& s) {
    return {s.bold,
            s.fontColor,
            s.fontSize,
            s.fill.has_value(),
            s.fill.value_or(0),
            s.topBorder,
            s.numberFormat,
            static_cast<std::uint8_t>(s.hAlign),
            static_cast<std::uint8_t>(s.vAlign)};
}

// Writes sheets into a workbook it does not own. The lxw_format pointers it caches belong to that
// workbook and are dead once workbook_close has run; only error and where may be used after that.
class Writer {
  public:
    // streaming: the workbook is in constant-memory mode, so every row must be complete before
    // the next one is begun.
    Writer(lxw_workbook* book, bool streaming) : book_(book), streaming_(streaming) {}

    // The first failure and the step it happened in. Once set it stays set, so the whole output
    // counts as failed.
    lxw_error error = LXW_NO_ERROR;
    std::string where;

    void Check(lxw_error e, const char* what) {
        if (e != LXW_NO_ERROR && error == LXW_NO_ERROR) {
            error = e;
            where = what;
        }
    }

    // The format of a style; every style gets its own object, the default one too, so that a
    // cell or row written with it overrides the formatting of its row or column.
    lxw_format* FormatOf(const Style& style) {
        // Equal styles share one format object across all sheets of the workbook.
        const StyleKey key = KeyOf(style);
        if (auto found = formats_.find(key); found != formats_.end()) return found->second;
        lxw_format* f = workbook_add_format(book_);
        // Only departures from the library's defaults are set. A font colour of 0, the default
        // size and "General" leave the format as it was created.
        if (style.bold) format_set_bold(f);
        if (style.fontColor != 0) format_set_font_color(f, style.fontColor);
        if (style.fontSize != kDefaultFontSize) format_set_font_size(f, style.fontSize);
        if (style.fill) {
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, *style.fill);
        }
        if (style.topBorder) format_set_top(f, LXW_BORDER_THIN);
        if (style.numberFormat != "General") format_set_num_format(f, style.numberFormat.c_str());
        switch (style.hAlign) {
            case HAlign::Left:
                format_set_align(f, LXW_ALIGN_LEFT);
                break;
            case HAlign::Center:
                format_set_align(f, LXW_ALIGN_CENTER);
                break;
            case HAlign::Right:
                format_set_align(f, LXW_ALIGN_RIGHT);
                break;
            case HAlign::General:
                break;
        }
        if (style.vAlign == VAlign::Top) format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        if (style.vAlign == VAlign::Center) format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        formats_.emplace(key, f);
        return f;
    }

    // Writes columns first, then rows with their cells in ascending order, then conditional
    // formats and the frozen pane. Errors met after the sheet is added are recorded and the
    // writing goes on, so the caller must look at error afterwards.
    void WriteSheet(const Worksheet& sheet) {
        lxw_worksheet* ws = workbook_add_worksheet(book_, sheet.Name().c_str());
        // The library gives only a null pointer here, so one error code stands for whatever reason
        // it had to refuse the sheet.
        if (ws == nullptr) {
            Check(LXW_ERROR_INVALID_SHEETNAME_CHARACTER, "adding a worksheet");
            return;
        }
        sheet_ = &sheet;
        ws_ = ws;
        rowClasses_ = sheet.RowStyleClasses();
        columnClasses_ = sheet.ColumnStyleClasses();
        // The keys of this cache are built from the class numbers of one sheet, so entries of the
        // previous sheet must not survive. formats_ is keyed by the style itself and can stay.
        cellFormats_.clear();
        // Covers both formatted columns without cells and cells in unformatted columns; the
        // written flags below are sized by it too.
        const int lastColumn = std::max(sheet.LastStyledColumn(), sheet.LastColumn());
        std::vector<int> styledColumns;
        for (int c = 1; c <= lastColumn; ++c) {
            const auto width = sheet.ColumnWidth(c);
            const bool styled = sheet.ColumnHasStyle(c);
            if (styled) styledColumns.push_back(c);
            if (!width && !styled) continue;
            lxw_row_col_options options{};
            // A stored width of 0 means hidden. Such a column is passed with the default width and
            // the hidden flag, so width 0.0 gives hidden = 1 and w = LXW_DEF_COL_WIDTH. A styled
            // column without a width gets the same w but stays visible.
            options.hidden = width && *width == 0.0 ? 1 : 0;
            const double w = width && *width > 0.0 ? *width : LXW_DEF_COL_WIDTH;
            Check(worksheet_set_column_opt(
                      ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1), w,
                      styled ? FormatOf(sheet.ColumnStyle(c)) : nullptr, &options),
                  "setting a column");
        }
        // In memory every row's options and every merge go first, as they always have; streamed,
        // each row takes its options and its merges just before its cells.
        if (!streaming_) {
            for (int r = 1; r <= sheet.LastRow(); ++r)
                WriteRowOptions(r);
            for (const Merge& m : sheet.Merges())
                WriteMerge(m);
        }
        std::vector<const Merge*> merges;
        for (const Merge& m : sheet.Merges())
            merges.push_back(&m);
        // Ordering by first row lets one forward cursor hand out the merges while streaming. First
        // rows 5, 2, 2 become 2, 2, 5: row 2 takes two merges, row 5 the last.
        std::stable_sort(merges.begin(), merges.end(),
                         [](const Merge* a, const Merge* b) { return a->firstRow < b->firstRow; });
        size_t nextMerge = 0;
        std::vector<bool> written;
        for (int r = 1; r <= sheet.LastRow(); ++r) {
            const auto row = static_cast<lxw_row_t>(r - 1);
            if (streaming_) {
                WriteRowOptions(r);
                for (; nextMerge < merges.size() && merges[nextMerge]->firstRow <= r; ++nextMerge)
                    WriteMerge(*merges[nextMerge]);
            }
            // Indexed by the 1-based column, so slot 0 is unused and the size is lastColumn + 1.
            written.assign(static_cast<size_t>(lastColumn) + 1, false);
            sheet.ForEachCell(r, [&](int c) {
                written[static_cast<size_t>(c)] = true;
                WriteCell(r, c, row);
            });
            // Where a formatted row meets a formatted column, the cell carries both.
            if (!sheet.RowHasStyle(r)) continue;
            for (int c : styledColumns) {
                // Cells already written keep their content, and cells covered by a merge already
                // carry the format of the merge.
                if (written[static_cast<size_t>(c)] || InMerge(sheet, r, c)) continue;
                // Layer 0 is passed because ForEachCell did not report this cell, so only its row
                // and column give it a style.
                Check(worksheet_write_blank(ws, row, static_cast<lxw_col_t>(c - 1),
                                            FormatAt(r, c, 0)),
                      "formatting a cell");
            }
        }
        for (const ConditionalFormat& rule : sheet.ConditionalFormats())
            WriteConditionalFormat(rule);
        if (const auto frozen = sheet.FrozenPane()) {
            // The pair names the first cell that still scrolls: (2, 1) becomes (1, 0), which
            // freezes the top row and no column.
            worksheet_freeze_panes(ws, static_cast<lxw_row_t>(frozen->first - 1),
                                   static_cast<lxw_col_t>(frozen->second - 1));
        }
        // The caller may drop the sheet after this call, so no pointer to it is kept.
        sheet_ = nullptr;
        ws_ = nullptr;
    }

  private:
    // A formula rule over the range, its references written for the range's first cell (the
    // spreadsheet program shifts them for the others); the frame a thin border of the colour.
    void WriteConditionalFormat(const ConditionalFormat& rule) {
        const auto formula = Formula::Parse(rule.formula);
        // A formula that does not parse and one that has no A1 form at this cell both end as an
        // empty a1, and the rule is recorded as an error.
        const auto a1 =
            formula ? formula->ToA1(rule.range.firstRow, rule.range.firstColumn) : std::nullopt;
        if (!a1) {
            Check(LXW_ERROR_PARAMETER_VALIDATION, "writing a conditional format");
            return;
        }
        // A reference into the map: the first use of a colour inserts a null entry, which is
        // filled in place and reused by later rules with the same colour.
        lxw_format*& frame = frames_[rule.frame];
        if (frame == nullptr) {
            frame = workbook_add_format(book_);
            format_set_border(frame, LXW_BORDER_THIN);
            format_set_border_color(frame, rule.frame);
        }
        lxw_conditional_format condition{};
        condition.type = LXW_CONDITIONAL_TYPE_FORMULA;
        // The condition holds only a pointer, so this copy has to live until the call below has
        // returned.
        std::string text = *a1;
        condition.value_string = text.data();
        condition.format = frame;
        Check(worksheet_conditional_format_range(
                  ws_, static_cast<lxw_row_t>(rule.range.firstRow - 1),
                  static_cast<lxw_col_t>(rule.range.firstColumn - 1),
                  static_cast<lxw_row_t>(rule.range.lastRow - 1),
                  static_cast<lxw_col_t>(rule.range.lastColumn - 1), &condition),
              "writing a conditional format");
    }

    // True for the covered cells of a merge but not for its first cell, which holds the content.
    // For rows 2 to 3 and columns 2 to 3, (2, 3) and (3, 2) give true, (2, 2) gives false. Scans
    // all merges of the sheet on each call.
    static bool InMerge(const Worksheet& sheet, int r, int c) {
        for (const Merge& m : sheet.Merges()) {
            if (r >= m.firstRow && r <= m.lastRow && c >= m.firstColumn && c <= m.lastColumn &&
                !(r == m.firstRow && c == m.firstColumn))
                return true;
        }
        return false;
    }

    // Follows the same rule as the columns: height 0 means hidden at the default height, and a row
    // with neither height nor style is left to the library's defaults.
    void WriteRowOptions(int r) {
        const auto height = sheet_->RowHeight(r);
        const bool styled = sheet_->RowHasStyle(r);
        if (!height && !styled) return;
        lxw_row_col_options options{};
        options.hidden = height && *height == 0.0 ? 1 : 0;
        const double h = height && *height > 0.0 ? *height : LXW_DEF_ROW_HEIGHT;
        Check(worksheet_set_row_opt(ws_, static_cast<lxw_row_t>(r - 1), h,
                                    styled ? FormatOf(sheet_->RowStyle(r)) : nullptr, &options),
              "setting a row");
    }

    // The library puts the empty string in the first cell and formatted blanks in the rest, so
    // this must run before WriteCell, which then overwrites the first cell with its real content.
    // The library refuses a merge of a single cell, which counts as an error.
    void WriteMerge(const Merge& m) {
        Check(worksheet_merge_range(ws_, static_cast<lxw_row_t>(m.firstRow - 1),
                                    static_cast<lxw_col_t>(m.firstColumn - 1),
                                    static_cast<lxw_row_t>(m.lastRow - 1),
                                    static_cast<lxw_col_t>(m.lastColumn - 1), "",
                                    FormatOf(sheet_->StyleAt(m.firstRow, m.firstColumn))),
              "merging cells");
    }

    // The format of a cell, resolved once for each combination of its own layer and the classes
    // of its row and column.
    lxw_format* FormatAt(int r, int c, std::uint32_t layer) {
        // The class lists may be shorter than the sheet; a row or column past their end has class
        // 0.
        const auto rowClass = static_cast<size_t>(r - 1) < rowClasses_.size()
                                  ? rowClasses_[static_cast<size_t>(r - 1)]
                                  : 0u;
        const auto columnClass = static_cast<size_t>(c - 1) < columnClasses_.size()
                                     ? columnClasses_[static_cast<size_t>(c - 1)]
                                     : 0u;
        // The key has 16 bits for each class. A larger number would spill into its neighbour and
        // mix up cells, so such cells skip this cache and go through the full style lookup.
        if (rowClass > 0xFFFF || columnClass > 0xFFFF) return FormatOf(sheet_->StyleAt(r, c));
        // Layer 3, row class 2 and column class 5 give 0x0000000300020005.
        const std::uint64_t key = static_cast<std::uint64_t>(layer) << 32 |
                                  static_cast<std::uint64_t>(rowClass) << 16 | columnClass;
        auto [it, added] = cellFormats_.try_emplace(key, nullptr);
        // Relies on cells with the same layer, row class and column class having the same style:
        // only the first of them is asked for it.
        if (added) it->second = FormatOf(sheet_->StyleAt(r, c));
        return it->second;
    }

    void WriteCell(int r, int c, lxw_row_t row) {
        const Worksheet& sheet = *sheet_;
        lxw_worksheet* ws = ws_;
        const auto column = static_cast<lxw_col_t>(c - 1);
        const Worksheet::Stored cell = sheet.StoredAt(r, c);
        lxw_format* format = FormatAt(r, c, cell.layer);
        switch (cell.kind) {
            case CellView::Kind::Empty:
                // A blank is written for its format alone; cells covered by a merge got theirs
                // from WriteMerge.
                if (!InMerge(sheet, r, c))
                    Check(worksheet_write_blank(ws, row, column, format), "formatting a cell");
                break;
            case CellView::Kind::Number:
                Check(worksheet_write_number(ws, row, column, cell.value.number, format),
                      "writing a number");
                break;
            case CellView::Kind::Text: {
                const std::string& text = *cell.text;
                // Characters never outnumber bytes in UTF-8, so the slower count runs only for
                // long strings. A text of 40,000 bytes in two-byte characters counts 20,000 and is
                // written whole.
                if (text.size() > kMaxCellText && Utf8Length(text) > kMaxCellText) {
                    Check(worksheet_write_string(ws, row, column,
                                                 Utf8Prefix(text, kMaxCellText).c_str(), format),
                          "writing text");
                } else {
                    Check(worksheet_write_string(ws, row, column, text.c_str(), format),
                          "writing text");
                }
                break;
            }
            case CellView::Kind::Formula: {
                // References are resolved for the position of this cell, so one stored formula can
                // give different text in different cells.
                const auto a1 = cell.formula->ToA1(r, c);
                // The cell is left out and the rest of the sheet is still written, but the
                // recorded error makes the save fail.
                if (!a1) {
                    Check(LXW_ERROR_PARAMETER_VALIDATION, "writing a formula");
                    break;
                }
                if (cell.value.Ok()) {
                    Check(worksheet_write_formula_num(ws, row, column, a1->c_str(), format,
                                                      cell.value.number),
                          "writing a formula");
                } else {
                    // Every error other than Div0 and Ref is shown as #VALUE!.
                    const char* shown = cell.value.error == Value::Error::Div0  ? "#DIV/0!"
                                        : cell.value.error == Value::Error::Ref ? "#REF!"
                                                                                : "#VALUE!";
                    Check(worksheet_write_formula_str(ws, row, column, a1->c_str(), format, shown),
                          "writing a formula");
                }
                break;
            }
        }
    }

    lxw_workbook* book_;
    bool streaming_;
    std::map<StyleKey, lxw_format*> formats_;
    std::map<Rgb, lxw_format*> frames_;
    // The sheet being written and its resolved formats.
    const Worksheet* sheet_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    // Row r is at index r - 1, column c at c - 1.
    std::vector<std::uint32_t> rowClasses_, columnClasses_;
    std::unordered_map<std::uint64_t, lxw_format*> cellFormats_;
};

// Stays in the target's folder because a rename is atomic only within one file system. "out.xlsx"
// gives a name like ".out.xlsx.00000000000000ff.tmp"; the leading dot hides it in ordinary
// listings.
std::string TemporaryName(const std::filesystem::path& target) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    // 16 hexadecimal digits and the terminating zero.
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += suffix;
    name += ".tmp";
    return (target.parent_path() / name).string();
}

// Flushes a file or, with O_DIRECTORY, a folder to disk. False when it cannot be opened or
// flushed.
bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

// Exists only while a stream is open. Its destructor neither closes the workbook nor removes the
// temporary file, so whoever takes it out of the stream must do both, as Finish and Discard do.
struct XlsxStream::State {
    std::string path;
    std::string temporary;
    lxw_workbook* book = nullptr;
    std::unique_ptr<Writer> writer;
};

// Defined here rather than in the header because the unique_ptr member needs the complete State.
XlsxStream::XlsxStream() = default;

XlsxStream::~XlsxStream() {
    Discard();
}

bool XlsxStream::IsOpen() const {
    return state_ != nullptr;
}

namespace {

// Always returns false, so a caller can store the reason and leave in one statement. A null error
// drops the reason.
bool Fail(std::string* error, std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
}

// Opens the workbook at a fresh temporary name beside path.
bool Start(const std::string& path, bool streaming, std::string& temporary, lxw_workbook*& book,
           std::string* error) {
    const std::filesystem::path target(path);
    // Empty for an empty path and for one ending in a slash, such as "reports/".
    if (target.filename().empty()) return Fail(error, "no file name given");
    std::error_code ec;
    // The error_code overload does not throw, and a path that does not exist yet simply counts as
    // no folder.
    if (std::filesystem::is_directory(target, ec)) return Fail(error, path + " is a folder");

    // Reserve a fresh name beside the target (never following or reusing an existing file).
    temporary.clear();
    // Only a name that is already taken leads to another try; any other error ends the search at
    // once.
    for (int attempt = 0; attempt < 16 && temporary.empty(); ++attempt) {
        // A bare "out.xlsx" has no parent path, so it is looked at as "./out.xlsx".
        const std::string candidate = TemporaryName(
            target.parent_path().empty() ? std::filesystem::path(".") / target : target);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            // The empty file stays in place to hold the name; the library writes to it by name
            // when the workbook is closed.
            temporary = candidate;
        } else if (errno != EEXIST) {
            return Fail(error, "cannot create a file beside " + path + ": " + std::strerror(errno));
        }
    }
    if (temporary.empty()) return Fail(error, "cannot create a temporary file beside " + path);

    lxw_workbook_options options{};
    // Lets the archive and its parts grow past the 4 GB limits of the plain zip format.
    options.use_zip64 = LXW_TRUE;
    // Streamed, each row is passed on to a temporary file as soon as the next one begins.
    options.constant_memory = streaming ? LXW_TRUE : LXW_FALSE;
    book = workbook_new_opt(temporary.c_str(), &options);
    if (book == nullptr) {
        std::remove(temporary.c_str());
        return Fail(error, "cannot start the workbook");
    }
    return true;
}

// Closes the workbook; on success asks cancelled, then flushes and renames it over path.
bool Complete(const std::string& path, const std::string& temporary, lxw_workbook* book,
              Writer& writer, bool stoppedBefore, const std::function<bool()>& cancelled,
              bool* stopped, std::string* error) {
    // Must run on every path, after a failed or cancelled sheet too, since it is what frees the
    // workbook. It also writes the file, so the temporary file is removed only afterwards.
    const lxw_error closed = workbook_close(book);
    // An error from a sheet takes precedence over one from closing, as Check keeps the first.
    writer.Check(closed, "writing the file");
    if (writer.error != LXW_NO_ERROR) {
        std::remove(temporary.c_str());
        return Fail(error, writer.where + ": " + lxw_strerror(writer.error));
    }
    // The callback is not asked again when the caller has already stopped. An error is reported
    // ahead of a cancellation, and *stopped is set only here, which lets a caller tell the two
    // apart.
    if (stoppedBefore || (cancelled && cancelled())) {
        if (stopped != nullptr) *stopped = true;
        std::remove(temporary.c_str());
        return Fail(error, "cancelled");
    }
    // The data must be on disk before the rename; otherwise a crash could leave the final name on
    // an incomplete file.
    if (!SyncPath(temporary, O_RDONLY)) {
        std::remove(temporary.c_str());
        return Fail(error, "cannot flush " + temporary);
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        // Taken before the removal, which may change errno.
        const std::string why = std::strerror(errno);
        std::remove(temporary.c_str());
        return Fail(error, "cannot replace " + path + ": " + why);
    }
    const std::filesystem::path target(path);
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    // Makes the rename itself durable. The result is ignored because the new file is already in
    // place.
    SyncPath(folder.string(), O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace

bool XlsxStream::Open(const std::string& path, std::string* error) {
    // A stream that is still open is given up first, together with its temporary file.
    Discard();
    // Built aside and moved into state_ last, so a failed Open leaves the stream closed.
    auto state = std::make_unique<State>();
    // Through a symbolic link the file it names is replaced, and the link stays.
    const std::string target = Persistence::ResolveLinks(path);
    if (!Start(target, true, state->temporary, state->book, error)) return false;
    state->path = target;
    state->writer = std::make_unique<Writer>(state->book, true);
    state_ = std::move(state);
    return true;
}

bool XlsxStream::Add(const Worksheet& sheet, std::string* error) {
    if (!state_) return Fail(error, "the workbook is not open");
    Writer& writer = *state_->writer;
    // After a failure no further sheet is written and each later Add returns the same first
    // reason. The stream stays open until Finish, Discard or the destructor cleans up.
    if (writer.error == LXW_NO_ERROR) writer.WriteSheet(sheet);
    if (writer.error != LXW_NO_ERROR)
        return Fail(error, writer.where + ": " + lxw_strerror(writer.error));
    return true;
}

bool XlsxStream::Finish(std::string* error, const std::function<bool()>& cancelled, bool* stopped) {
    if (!state_) return Fail(error, "the workbook is not open");
    // Taking the state out closes the stream whatever the outcome: a failed Finish cannot be
    // repeated, and the destructor finds nothing left to discard.
    const auto state = std::move(state_);
    return Complete(state->path, state->temporary, state->book, *state->writer, false, cancelled,
                    stopped, error);
}

void XlsxStream::Discard() {
    if (!state_) return;
    const auto state = std::move(state_);
    // Closing is the way to free the workbook, though it also writes the file, so the removal has
    // to come second.
    workbook_close(state->book);
    std::remove(state->temporary.c_str());
}

bool SaveXlsx(const Workbook& workbook, const std::string& path, std::string* error,
              const std::function<bool()>& cancelled) {
    std::string temporary;
    lxw_workbook* book = nullptr;
    // Through a symbolic link the file it names is replaced, and the link stays.
    const std::string target = Persistence::ResolveLinks(path);
    if (!Start(target, false, temporary, book, error)) return false;
    const auto stop = [&] { return cancelled && cancelled(); };
    Writer writer(book, false);
    bool stopped = false;
    for (int i = 0; i < workbook.SheetCount() && writer.error == LXW_NO_ERROR; ++i) {
        // Asked before each sheet. Leaving the loop still leads to Complete, which closes the
        // workbook and removes the temporary file. With three sheets and no stop the callback is
        // asked four times, the last time in Complete.
        if ((stopped = stop())) break;
        writer.WriteSheet(workbook.Sheet(i));
    }
    return Complete(target, temporary, book, writer, stopped, cancelled, nullptr, error);
}

}  // namespace ExcelExport
