#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "excel_export/Formula.h"

namespace ExcelExport {

// A colour as 0xRRGGBB.
using Rgb = std::uint32_t;
constexpr Rgb MakeRgb(int r, int g, int b) {
    return static_cast<Rgb>((r << 16) | (g << 8) | b);
}

enum class HAlign : std::uint8_t { General, Left, Center, Right };
enum class VAlign : std::uint8_t { Bottom, Top, Center };

inline constexpr double kDefaultColumnWidth = 8.43;  // characters
inline constexpr double kDefaultFontSize = 11.0;

// The formatting of one cell as the user sees it.
struct Style {
    bool bold = false;
    Rgb fontColor = 0;
    double fontSize = kDefaultFontSize;
    std::optional<Rgb> fill;  // nullopt: no fill
    bool topBorder = false;   // thin
    std::string numberFormat = "General";
    HAlign hAlign = HAlign::General;
    VAlign vAlign = VAlign::Bottom;

    bool operator==(const Style&) const = default;
};

// A change of some formatting properties; what is not given stays.
struct StylePatch {
    std::optional<bool> bold;
    std::optional<Rgb> fontColor;
    std::optional<double> fontSize;
    std::optional<std::optional<Rgb>> fill;  // a value of nullopt removes the fill
    std::optional<bool> topBorder;
    std::optional<std::string> numberFormat;
    std::optional<HAlign> hAlign;
    std::optional<VAlign> vAlign;
};

// A rectangle of cells, or whole rows, or whole columns (1-based, inclusive).
struct Range {
    enum class Kind : std::uint8_t { Cells, Rows, Columns };
    Kind kind = Kind::Cells;
    int firstRow = 1, firstColumn = 1, lastRow = 1, lastColumn = 1;

    static Range Cell(int row, int column) { return {Kind::Cells, row, column, row, column}; }
    static Range Cells(int firstRow, int firstColumn, int lastRow, int lastColumn) {
        return {Kind::Cells, firstRow, firstColumn, lastRow, lastColumn};
    }
    static Range Rows(int first, int last) { return {Kind::Rows, first, 1, last, kMaxColumns}; }
    static Range Columns(int first, int last) { return {Kind::Columns, 1, first, kMaxRows, last}; }
    bool Valid() const;
};

// A merged area (1-based, inclusive).
struct Merge {
    int firstRow, firstColumn, lastRow, lastColumn;
    bool operator==(const Merge&) const = default;
};

// What one cell holds, for reading back.
struct CellView {
    enum class Kind : std::uint8_t { Empty, Number, Text, Formula };
    Kind kind = Kind::Empty;
    double number = 0.0;  // numbers
    std::string text;     // text; the R1C1 text of formulas
    Value value;          // numbers and the computed value of formulas

    bool IsEmpty() const { return kind == Kind::Empty; }
};

// A rule that frames cells in a colour while a formula holds for them (a spreadsheet's
// conditional format): the formula in R1C1 notation, its relative references taken from each
// cell of the range, so that the spreadsheet program re-evaluates it as the cells change.
struct ConditionalFormat {
    Range range;
    std::string formula;  // R1C1, "=R[0]C[0]<-R[2]C[0]"
    Rgb frame = MakeRgb(255, 0, 0);
};

class Workbook;

// One worksheet held in memory: cell contents, formulas in R1C1 notation with their computed
// values, formatting applied to cells, whole rows and whole columns in the order given (a later
// change of a property wins, as in a spreadsheet program), widths, heights, merges and frozen
// panes. Rows and columns are 1-based. Operations return false, changing nothing, when a position
// is outside the sheet or a formula cannot be read.
class Worksheet final : private CellReader {
  public:
    explicit Worksheet(Workbook& owner) : owner_(&owner) {}

    const std::string& Name() const { return name_; }

    // ---- contents ----
    bool SetNumber(int row, int column, double value);
    bool SetText(int row, int column, std::string_view text);
    // One formula text (R1C1) into every cell of a rectangle; relative references are taken from
    // each cell. Nothing is written when the text cannot be read.
    bool SetFormula(const Range& range, std::string_view r1c1, std::string* error = nullptr);
    // A block of rows x columns numbers, row by row.
    bool SetBlock(int row, int column, int rows, int columns, const double* values);
    // Empties the contents of the cells; their formatting stays.
    bool ClearContents(const Range& range);

    // ---- formatting ----
    bool ApplyStyle(const Range& range, const StylePatch& patch);
    // Width in characters; 0 hides the columns.
    bool SetColumnWidth(int first, int last, double width);
    // Fits each column to its widest content (merged cells aside); a column without content keeps
    // its width.
    bool AutoFitColumns(int first, int last);
    // Height in points; 0 hides the row.
    bool SetRowHeight(int row, double height);
    bool MergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Rows above row and columns left of column stay in view.
    bool FreezePanes(int row, int column);
    // Frames the cells of the range in the colour while the formula holds for them; false when
    // the range is not of cells, the formula cannot be read or a reference falls outside.
    bool AddConditionalFormat(const Range& range, std::string_view r1c1, Rgb frame,
                              std::string* error = nullptr);

    // ---- reading back ----
    CellView Cell(int row, int column) const;
    // The value a spreadsheet shows: numbers, formula results (evaluated on demand), 0 for blanks.
    Value ValueAt(int row, int column) const;
    Style StyleAt(int row, int column) const;
    std::optional<double> ColumnWidth(int column) const;
    std::optional<double> RowHeight(int row) const;
    bool ColumnHidden(int column) const;
    bool RowHidden(int row) const;
    const std::vector<Merge>& Merges() const { return merges_; }
    std::optional<std::pair<int, int>> FrozenPane() const { return frozen_; }
    const std::vector<ConditionalFormat>& ConditionalFormats() const { return conditions_; }
    // The frame a conditional format gives the cell with the sheet's present values, if any.
    std::optional<Rgb> ConditionalFrameAt(int row, int column) const;
    int LastRow() const { return static_cast<int>(rows_.size()); }
    int LastColumn() const;

    // ---- for the file writer ----
    // Visits every stored cell of a row (content or own formatting) in column order.
    template <class F>
    void ForEachCell(int row, F&& f) const;
    bool RowHasStyle(int row) const;
    Style RowStyle(int row) const;
    bool ColumnHasStyle(int column) const;
    Style ColumnStyle(int column) const;
    int LastStyledColumn() const { return static_cast<int>(columns_.size()); }
    // The formula of a formula cell (nullptr otherwise).
    const Formula* FormulaAt(int row, int column) const;
    // What a stored cell holds, without copies: its text (text cells) or formula (formula
    // cells), its value (numbers, and formulas evaluated on demand) and its own formatting layer
    // (0: none).
    struct Stored {
        CellView::Kind kind = CellView::Kind::Empty;
        const std::string* text = nullptr;
        const Formula* formula = nullptr;
        Value value;
        std::uint32_t layer = 0;
    };
    Stored StoredAt(int row, int column) const;
    // A class for the own formatting of every row (index row - 1) and column (index column - 1):
    // equal formatting, equal class; 0 for none. A cell's StyleAt depends only on its own layer
    // and the classes of its row and column, so a writer can resolve each combination once.
    std::vector<std::uint32_t> RowStyleClasses() const;
    std::vector<std::uint32_t> ColumnStyleClasses() const;

  private:
    friend class Workbook;

    template <class T>
    struct Prop {
        T value{};
        std::uint32_t seq = 0;  // 0: not set
        bool operator==(const Prop&) const = default;
    };
    // Formatting properties set on a cell, a row or a column, each with the order of its setting.
    struct Layer {
        Prop<bool> bold;
        Prop<Rgb> fontColor;
        Prop<double> fontSize;
        Prop<std::uint32_t> fill;  // kNoFill for none
        Prop<bool> topBorder;
        Prop<std::uint16_t> numberFormat;  // index into the workbook's format list
        Prop<HAlign> hAlign;
        Prop<VAlign> vAlign;
        bool Empty() const;
        bool operator==(const Layer&) const = default;
    };
    static constexpr std::uint32_t kNoFill = 0xFFFFFFFFu;

    enum class Kind : std::uint8_t { Empty, Number, Text, Formula };
    struct CellData {
        Kind kind = Kind::Empty;
        mutable std::uint8_t evaluation = 0;  // formulas: 0 not yet, 1 running, 2 done
        std::uint32_t layer = 0;              // 0: no own formatting
        std::uint32_t index = 0;              // text or formula index
        mutable Value value;
    };
    struct RowData {
        std::vector<CellData> cells;  // by column - 1
        Layer layer;
        std::optional<double> height;
    };
    struct ColumnData {
        Layer layer;
        std::optional<double> width;
    };

    bool Inside(int row, int column) const;
    CellData& Touch(int row, int column);
    const CellData* Find(int row, int column) const;
    void Changed() { ++generation_; }
    void Apply(Layer& layer, const StylePatch& patch, std::uint32_t seq);
    Style Resolve(const Layer* cell, const Layer* row, const Layer* column) const;
    CellContent Read(int row, int column) override;
    Value Evaluate(int row, int column, const CellData& cell) const;

    Workbook* owner_;
    std::string name_;
    std::vector<RowData> rows_;
    std::vector<ColumnData> columns_;
    std::vector<Layer> layers_{Layer{}};
    std::vector<std::string> texts_;
    std::vector<Formula> formulas_;
    std::map<std::string, std::uint32_t, std::less<>> formulaIndex_;
    std::vector<Merge> merges_;
    std::optional<std::pair<int, int>> frozen_;
    std::vector<ConditionalFormat> conditions_;
    std::vector<Formula> conditionFormulas_;  // parsed, by rule
    std::uint32_t seq_ = 0;
    mutable std::uint64_t generation_ = 1;
    mutable std::uint64_t evaluatedGeneration_ = 0;
};

// A workbook held in memory: its worksheets in order.
class Workbook final {
  public:
    Workbook() = default;
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Appends a worksheet named "Sheet<n>".
    Worksheet& AddSheet();
    int SheetCount() const { return static_cast<int>(sheets_.size()); }
    Worksheet& Sheet(int index) const { return *sheets_.at(static_cast<size_t>(index)); }
    // The worksheet with this name (compared as a spreadsheet program does, ignoring case), or
    // nullptr.
    Worksheet* FindSheet(std::string_view name) const;

    // Renames a worksheet; false when the name is empty, longer than 31 characters, holds one of
    // \ / ? * [ ] : , starts or ends with an apostrophe, or names another sheet.
    bool RenameSheet(Worksheet& sheet, std::string_view name);
    static bool ValidSheetName(std::string_view name);

    const std::string& NumberFormat(std::uint16_t index) const { return formats_[index]; }
    std::uint16_t NumberFormatIndex(std::string_view format);

  private:
    std::vector<std::unique_ptr<Worksheet>> sheets_;
    std::vector<std::string> formats_{"General"};
};

template <class F>
void Worksheet::ForEachCell(int row, F&& f) const {
    if (row < 1 || row > LastRow()) return;
    const auto& cells = rows_[static_cast<size_t>(row - 1)].cells;
    for (size_t c = 0; c < cells.size(); ++c) {
        if (cells[c].kind != Kind::Empty || cells[c].layer != 0) f(static_cast<int>(c) + 1);
    }
}

// Number of characters (code points) of UTF-8 text.
size_t Utf8Length(std::string_view text);
// The first count characters (code points) of UTF-8 text.
std::string Utf8Prefix(std::string_view text, size_t count);

}  // namespace ExcelExport
