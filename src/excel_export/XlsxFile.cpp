#include "excel_export/XlsxFile.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <tuple>

#include "persistence/FileIO.h"

namespace ExcelExport {
namespace {

// Excel's limit on the characters of one cell.
constexpr size_t kMaxCellText = 32'767;

using StyleKey =
    std::tuple<bool, Rgb, double, bool, Rgb, bool, std::string, std::uint8_t, std::uint8_t>;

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

class Writer {
  public:
    explicit Writer(lxw_workbook* book) : book_(book) {}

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
        const StyleKey key = KeyOf(style);
        if (auto found = formats_.find(key); found != formats_.end()) return found->second;
        lxw_format* f = workbook_add_format(book_);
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

    void WriteSheet(const Worksheet& sheet) {
        lxw_worksheet* ws = workbook_add_worksheet(book_, sheet.Name().c_str());
        if (ws == nullptr) {
            Check(LXW_ERROR_INVALID_SHEETNAME_CHARACTER, "adding a worksheet");
            return;
        }
        const int lastColumn = std::max(sheet.LastStyledColumn(), sheet.LastColumn());
        std::vector<int> styledColumns;
        for (int c = 1; c <= lastColumn; ++c) {
            const auto width = sheet.ColumnWidth(c);
            const bool styled = sheet.ColumnHasStyle(c);
            if (styled) styledColumns.push_back(c);
            if (!width && !styled) continue;
            lxw_row_col_options options{};
            options.hidden = width && *width == 0.0 ? 1 : 0;
            const double w = width && *width > 0.0 ? *width : LXW_DEF_COL_WIDTH;
            Check(worksheet_set_column_opt(
                      ws, static_cast<lxw_col_t>(c - 1), static_cast<lxw_col_t>(c - 1), w,
                      styled ? FormatOf(sheet.ColumnStyle(c)) : nullptr, &options),
                  "setting a column");
        }
        for (int r = 1; r <= sheet.LastRow(); ++r) {
            const auto height = sheet.RowHeight(r);
            const bool styled = sheet.RowHasStyle(r);
            if (!height && !styled) continue;
            lxw_row_col_options options{};
            options.hidden = height && *height == 0.0 ? 1 : 0;
            const double h = height && *height > 0.0 ? *height : LXW_DEF_ROW_HEIGHT;
            Check(worksheet_set_row_opt(ws, static_cast<lxw_row_t>(r - 1), h,
                                        styled ? FormatOf(sheet.RowStyle(r)) : nullptr, &options),
                  "setting a row");
        }
        for (const Merge& m : sheet.Merges()) {
            Check(worksheet_merge_range(ws, static_cast<lxw_row_t>(m.firstRow - 1),
                                        static_cast<lxw_col_t>(m.firstColumn - 1),
                                        static_cast<lxw_row_t>(m.lastRow - 1),
                                        static_cast<lxw_col_t>(m.lastColumn - 1), "",
                                        FormatOf(sheet.StyleAt(m.firstRow, m.firstColumn))),
                  "merging cells");
        }
        std::vector<bool> written;
        for (int r = 1; r <= sheet.LastRow(); ++r) {
            const auto row = static_cast<lxw_row_t>(r - 1);
            written.assign(static_cast<size_t>(lastColumn) + 1, false);
            sheet.ForEachCell(r, [&](int c) {
                written[static_cast<size_t>(c)] = true;
                WriteCell(ws, sheet, r, c, row);
            });
            // Where a formatted row meets a formatted column, the cell carries both.
            if (!sheet.RowHasStyle(r)) continue;
            for (int c : styledColumns) {
                if (written[static_cast<size_t>(c)] || InMerge(sheet, r, c)) continue;
                Check(worksheet_write_blank(ws, row, static_cast<lxw_col_t>(c - 1),
                                            FormatOf(sheet.StyleAt(r, c))),
                      "formatting a cell");
            }
        }
        if (const auto frozen = sheet.FrozenPane()) {
            worksheet_freeze_panes(ws, static_cast<lxw_row_t>(frozen->first - 1),
                                   static_cast<lxw_col_t>(frozen->second - 1));
        }
    }

  private:
    static bool InMerge(const Worksheet& sheet, int r, int c) {
        for (const Merge& m : sheet.Merges()) {
            if (r >= m.firstRow && r <= m.lastRow && c >= m.firstColumn && c <= m.lastColumn &&
                !(r == m.firstRow && c == m.firstColumn))
                return true;
        }
        return false;
    }

    void WriteCell(lxw_worksheet* ws, const Worksheet& sheet, int r, int c, lxw_row_t row) {
        const auto column = static_cast<lxw_col_t>(c - 1);
        lxw_format* format = FormatOf(sheet.StyleAt(r, c));
        const CellView cell = sheet.Cell(r, c);
        switch (cell.kind) {
            case CellView::Kind::Empty:
                if (!InMerge(sheet, r, c))
                    Check(worksheet_write_blank(ws, row, column, format), "formatting a cell");
                break;
            case CellView::Kind::Number:
                Check(worksheet_write_number(ws, row, column, cell.number, format),
                      "writing a number");
                break;
            case CellView::Kind::Text: {
                const std::string text = Utf8Length(cell.text) > kMaxCellText
                                             ? Utf8Prefix(cell.text, kMaxCellText)
                                             : cell.text;
                Check(worksheet_write_string(ws, row, column, text.c_str(), format),
                      "writing text");
                break;
            }
            case CellView::Kind::Formula: {
                const auto a1 = sheet.FormulaAt(r, c)->ToA1(r, c);
                if (!a1) {
                    Check(LXW_ERROR_PARAMETER_VALIDATION, "writing a formula");
                    break;
                }
                if (cell.value.Ok()) {
                    Check(worksheet_write_formula_num(ws, row, column, a1->c_str(), format,
                                                      cell.value.number),
                          "writing a formula");
                } else {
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
    std::map<StyleKey, lxw_format*> formats_;
};

std::string TemporaryName(const std::filesystem::path& target) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[17];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += suffix;
    name += ".tmp";
    return (target.parent_path() / name).string();
}

bool SyncPath(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

bool SaveXlsx(const Workbook& workbook, const std::string& path, std::string* error,
              const std::function<bool()>& cancelled) {
    auto fail = [&](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    // Through a symbolic link the file it names is replaced, and the link stays.
    const std::string resolved = Persistence::ResolveLinks(path);
    const std::filesystem::path target(resolved);
    if (target.filename().empty()) return fail("no file name given");
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec)) return fail(path + " is a folder");

    // Reserve a fresh name beside the target (never following or reusing an existing file).
    std::string temporary;
    for (int attempt = 0; attempt < 16 && temporary.empty(); ++attempt) {
        const std::string candidate = TemporaryName(
            target.parent_path().empty() ? std::filesystem::path(".") / target : target);
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            temporary = candidate;
        } else if (errno != EEXIST) {
            return fail("cannot create a file beside " + path + ": " + std::strerror(errno));
        }
    }
    if (temporary.empty()) return fail("cannot create a temporary file beside " + path);

    lxw_workbook_options options{};
    options.use_zip64 = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(temporary.c_str(), &options);
    if (book == nullptr) {
        std::remove(temporary.c_str());
        return fail("cannot start the workbook");
    }
    const auto stop = [&] { return cancelled && cancelled(); };
    Writer writer(book);
    bool stopped = false;
    for (int i = 0; i < workbook.SheetCount() && writer.error == LXW_NO_ERROR; ++i) {
        if ((stopped = stop())) break;
        writer.WriteSheet(workbook.Sheet(i));
    }
    const lxw_error closed = workbook_close(book);
    writer.Check(closed, "writing the file");
    if (writer.error != LXW_NO_ERROR) {
        std::remove(temporary.c_str());
        return fail(writer.where + ": " + lxw_strerror(writer.error));
    }
    if (stopped || stop()) {
        std::remove(temporary.c_str());
        return fail("cancelled");
    }
    if (!SyncPath(temporary, O_RDONLY)) {
        std::remove(temporary.c_str());
        return fail("cannot flush " + temporary);
    }
    if (std::rename(temporary.c_str(), resolved.c_str()) != 0) {
        const std::string why = std::strerror(errno);
        std::remove(temporary.c_str());
        return fail("cannot replace " + path + ": " + why);
    }
    const auto folder =
        target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
    SyncPath(folder.string(), O_RDONLY | O_DIRECTORY);
    return true;
}

}  // namespace ExcelExport
