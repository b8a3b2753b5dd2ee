/*
 * Keeps worksheets in memory and answers what each cell holds, computes and looks like. Setters
 * check positions, store cells in row vectors that grow on demand, and bump a generation counter
 * when contents change; formula results are computed on first reading and reused until that
 * counter moves. Texts, parsed formulas and cell layers sit in per-sheet pools that cells refer to
 * by index. Formatting is kept as layers on cells, rows and columns, each property stamped with a
 * sequence number, and merged on reading so that the highest stamp wins. The workbook owns the
 * sheets, keeps their names distinct and holds the number format list they share.
 */
#include "excel_export/Workbook.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <unordered_map>

namespace ExcelExport {

size_t Utf8Length(std::string_view text) {
    size_t count = 0;
    for (char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts
        // characters: the two bytes C3 A9 of "é" add 1.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
    }
    return count;
}

std::string Utf8Prefix(std::string_view text, size_t count) {
    size_t seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            // The cut falls where character number count + 1 starts, so no sequence is split: for
            // "aéb" and count 2 it is reached at byte 3 and the first three bytes are returned.
            // Shorter text comes back whole.
            if (seen == count) return std::string(text.substr(0, i));
            ++seen;
        }
    }
    return std::string(text);
}

// The order checks carry the limits over to the other ends: firstRow <= lastRow <= kMaxRows bounds
// both rows, and columns work the same way.
bool Range::Valid() const {
    return firstRow >= 1 && firstColumn >= 1 && lastRow <= kMaxRows && lastColumn <= kMaxColumns &&
           firstRow <= lastRow && firstColumn <= lastColumn;
}

// ---- Worksheet ----

bool Worksheet::Layer::Empty() const {
    // The stamps decide, not the values: bold explicitly set to false has a nonzero seq and still
    // counts as formatting, because it can override bold from another layer.
    return bold.seq == 0 && fontColor.seq == 0 && fontSize.seq == 0 && fill.seq == 0 &&
           topBorder.seq == 0 && numberFormat.seq == 0 && hAlign.seq == 0 && vAlign.seq == 0;
}

bool Worksheet::Inside(int row, int column) const {
    return row >= 1 && row <= kMaxRows && column >= 1 && column <= kMaxColumns;
}

// Grows the storage up to the cell and returns it; positions must have passed Inside or
// Range::Valid, since row 0 would wrap around in the index. On an empty sheet Touch(3, 5) creates
// three rows, the first two without cells, and five cells in row 3. The reference holds until a
// later growth moves the vectors.
Worksheet::CellData& Worksheet::Touch(int row, int column) {
    if (static_cast<size_t>(row) > rows_.size()) rows_.resize(static_cast<size_t>(row));
    auto& cells = rows_[static_cast<size_t>(row - 1)].cells;
    if (static_cast<size_t>(column) > cells.size()) cells.resize(static_cast<size_t>(column));
    return cells[static_cast<size_t>(column - 1)];
}

// The reading counterpart of Touch: it never grows the storage, and nullptr means that the
// position was never stored. A stored cell may still be Empty, as a filler or after ClearContents.
const Worksheet::CellData* Worksheet::Find(int row, int column) const {
    if (row < 1 || static_cast<size_t>(row) > rows_.size() || column < 1) return nullptr;
    const auto& cells = rows_[static_cast<size_t>(row - 1)].cells;
    if (static_cast<size_t>(column) > cells.size()) return nullptr;
    return &cells[static_cast<size_t>(column - 1)];
}

bool Worksheet::SetNumber(int row, int column, double value) {
    if (!Inside(row, column)) return false;
    CellData& cell = Touch(row, column);
    cell.kind = Kind::Number;
    cell.value = Value::Of(value);
    // Formulas may depend on this cell, so their kept results must expire; each change of contents
    // ends this way.
    Changed();
    return true;
}

bool Worksheet::SetText(int row, int column, std::string_view text) {
    if (!Inside(row, column)) return false;
    CellData& cell = Touch(row, column);
    cell.kind = Kind::Text;
    // The index is taken before the append, so it names the new entry. Overwriting a cell leaves
    // its former text in the pool, and the indices of other cells stay right.
    cell.index = static_cast<std::uint32_t>(texts_.size());
    texts_.emplace_back(text);
    Changed();
    return true;
}

// Stores one parsed formula for the whole rectangle and gives its index to each cell; relative
// references are resolved later from the position of the cell being evaluated.
bool Worksheet::SetFormula(const Range& range, std::string_view r1c1, std::string* error) {
    if (range.kind != Range::Kind::Cells || !range.Valid()) {
        if (error != nullptr) *error = "not a range of cells";
        return false;
    }
    std::uint32_t index = 0;
    // Equal texts share one parsed formula. The map compares by std::less<>, so the lookup needs
    // no temporary string.
    if (auto found = formulaIndex_.find(r1c1); found != formulaIndex_.end()) {
        index = found->second;
    } else {
        auto formula = Formula::Parse(r1c1, error);
        if (!formula) return false;
        index = static_cast<std::uint32_t>(formulas_.size());
        formulas_.push_back(std::move(*formula));
        formulaIndex_.emplace(std::string(r1c1), index);
    }
    // Every cell must see its references inside the sheet.
    const Formula& formula = formulas_[index];
    // The four corners are enough: an absolute part is the same for each cell, and a relative part
    // moves in step with the host, so its extremes lie at the edges. With R[-3] in rows 3 to 10,
    // row 3 gives 0 and fails, which rejects the whole range before a cell is written.
    for (int r : {range.firstRow, range.lastRow}) {
        for (int c : {range.firstColumn, range.lastColumn}) {
            if (!formula.ToA1(r, c)) {
                if (error != nullptr) *error = "a reference falls outside the sheet";
                return false;
            }
        }
    }
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            CellData& cell = Touch(r, c);
            cell.kind = Kind::Formula;
            cell.index = index;
        }
    }
    Changed();
    return true;
}

bool Worksheet::SetBlock(int row, int column, int rows, int columns, const double* values) {
    // A block with no rows or no columns succeeds without reading values; a negative size fails.
    if (rows <= 0 || columns <= 0) return rows >= 0 && columns >= 0;
    if (!Range::Cells(row, column, row + rows - 1, column + columns - 1).Valid()) return false;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            CellData& cell = Touch(row + r, column + c);
            cell.kind = Kind::Number;
            // Values lie row by row: in a block of 2 x 3, r = 1 and c = 2 read element 1 * 3 + 2 =
            // 5. The factors are widened first so that the product is not computed in int.
            cell.value = Value::Of(values[static_cast<size_t>(r) * static_cast<size_t>(columns) +
                                          static_cast<size_t>(c)]);
        }
    }
    Changed();
    return true;
}

bool Worksheet::ClearContents(const Range& range) {
    if (range.kind != Range::Kind::Cells || !range.Valid()) return false;
    for (int r = range.firstRow; r <= range.lastRow; ++r) {
        for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
            // Find comes first so that clearing a large blank area does not allocate cells.
            // Changing the kind alone keeps the layer, and with it the formatting.
            if (Find(r, c) != nullptr) Touch(r, c).kind = Kind::Empty;
        }
    }
    Changed();
    return true;
}

// Overwrites just the properties given in the patch; the others keep their older stamps and can
// still lose to another layer.
void Worksheet::Apply(Layer& layer, const StylePatch& patch, std::uint32_t seq) {
    if (patch.bold) layer.bold = {*patch.bold, seq};
    if (patch.fontColor) layer.fontColor = {*patch.fontColor, seq};
    if (patch.fontSize) layer.fontSize = {*patch.fontSize, seq};
    // The outer optional says that the fill changes, the inner one whether there is a colour.
    // Removal is stored as a stamped kNoFill, so it also hides an older fill of the row or column.
    if (patch.fill) layer.fill = {patch.fill->value_or(kNoFill), seq};
    if (patch.topBorder) layer.topBorder = {*patch.topBorder, seq};
    if (patch.numberFormat)
        layer.numberFormat = {owner_->NumberFormatIndex(*patch.numberFormat), seq};
    if (patch.hAlign) layer.hAlign = {*patch.hAlign, seq};
    if (patch.vAlign) layer.vAlign = {*patch.vAlign, seq};
}

bool Worksheet::ApplyStyle(const Range& range, const StylePatch& patch) {
    if (!range.Valid()) return false;
    // One stamp covers the whole call. Counting starts at 1 because 0 marks a property as not set.
    const std::uint32_t seq = ++seq_;
    switch (range.kind) {
        case Range::Kind::Rows:
            // Formatting a row beyond the stored ones creates it, so LastRow() then includes rows
            // that have no cells.
            if (static_cast<size_t>(range.lastRow) > rows_.size())
                rows_.resize(static_cast<size_t>(range.lastRow));
            for (int r = range.firstRow; r <= range.lastRow; ++r)
                Apply(rows_[static_cast<size_t>(r - 1)].layer, patch, seq);
            break;
        case Range::Kind::Columns:
            if (static_cast<size_t>(range.lastColumn) > columns_.size())
                columns_.resize(static_cast<size_t>(range.lastColumn));
            for (int c = range.firstColumn; c <= range.lastColumn; ++c)
                Apply(columns_[static_cast<size_t>(c - 1)].layer, patch, seq);
            break;
        case Range::Kind::Cells: {
            // Cells that shared a layer before share the changed one.
            std::unordered_map<std::uint32_t, std::uint32_t> changed;
            for (int r = range.firstRow; r <= range.lastRow; ++r) {
                for (int c = range.firstColumn; c <= range.lastColumn; ++c) {
                    CellData& cell = Touch(r, c);
                    auto [it, added] = changed.try_emplace(cell.layer, 0);
                    if (added) {
                        // A changed copy is appended instead of editing the entry, because cells
                        // outside the range may use the same layer and index 0 must stay the empty
                        // one. The copy also keeps push_back from moving the layer being worked
                        // on.
                        Layer layer = layers_[cell.layer];
                        Apply(layer, patch, seq);
                        it->second = static_cast<std::uint32_t>(layers_.size());
                        layers_.push_back(layer);
                    }
                    cell.layer = it->second;
                }
            }
            break;
        }
    }
    return true;
}

bool Worksheet::SetColumnWidth(int first, int last, double width) {
    if (!Range::Columns(first, last).Valid() || width < 0 || width > 255) return false;
    if (static_cast<size_t>(last) > columns_.size()) columns_.resize(static_cast<size_t>(last));
    for (int c = first; c <= last; ++c)
        columns_[static_cast<size_t>(c - 1)].width = width;
    return true;
}

namespace {

// Digits before the point of a magnitude printed with two decimals ("%.2f") or none ("%.0f").
// Counted without printing, except where rounding could carry into a new digit (the whole part
// is all nines) and for magnitudes beyond exact whole parts: those are printed.
size_t IntegerDigits(double magnitude, bool cents) {
    if (magnitude < 1e15) {
        const auto whole = static_cast<std::uint64_t>(magnitude);
        size_t digits = 1;
        std::uint64_t nines = 9;
        for (std::uint64_t rest = whole / 10; rest != 0; rest /= 10) {
            ++digits;
            nines = nines * 10 + 9;
        }
        if (whole != nines) return digits;
    }
    char buffer[64];  // as the estimate always read it: longer texts count 63 characters
    std::snprintf(buffer, sizeof buffer, cents ? "%.2f" : "%.0f", magnitude);
    const size_t size = std::string_view(buffer).size();
    return cents ? size - 3 : size;
}

// Characters a number takes in a number format (an estimate, as a spreadsheet's auto-fit uses).
size_t NumberLength(double value, const std::string& format) {
    char buffer[64];
    if (format == "General") {
        std::snprintf(buffer, sizeof buffer, "%.10g", value);
        return std::string_view(buffer).size();
    }
    const bool cents = format.find("0.00") != std::string::npos;
    const bool grouped = format.find("#,##0") != std::string::npos;
    const size_t integerDigits = IntegerDigits(std::fabs(value), cents);
    const size_t textSize = cents ? integerDigits + 3 : integerDigits;
    size_t length = textSize + (grouped ? (integerDigits - 1) / 3 : 0);
    if (format != "0") length += 3;  // sign or brackets and the padding on either side
    return length;
}

}  // namespace

// Measures each filled cell outside merges and sets the column to the largest estimate. A hidden
// column with such content shows again, because its width 0 is replaced.
bool Worksheet::AutoFitColumns(int first, int last) {
    if (!Range::Columns(first, last).Valid()) return false;
    auto merged = [&](int r, int c) {
        return std::any_of(merges_.begin(), merges_.end(), [&](const Merge& m) {
            return r >= m.firstRow && r <= m.lastRow && c >= m.firstColumn && c <= m.lastColumn;
        });
    };
    // The style of a cell depends only on its own layer and the classes of its row and column:
    // each combination is resolved once.
    const std::vector<std::uint32_t> rowClasses = RowStyleClasses();
    const std::vector<std::uint32_t> columnClasses = ColumnStyleClasses();
    std::unordered_map<std::uint64_t, Style> styles;
    Style scratch;
    const auto styleAt = [&](int r, int c, const CellData& cell) -> const Style& {
        const std::uint32_t rowClass = rowClasses[static_cast<size_t>(r - 1)];
        const std::uint32_t columnClass = static_cast<size_t>(c) <= columnClasses.size()
                                              ? columnClasses[static_cast<size_t>(c - 1)]
                                              : 0;
        // The key gives each class 16 bits, so larger class numbers skip the cache to avoid
        // colliding. The result then lives in scratch and lasts until the next such call.
        if (rowClass > 0xFFFF || columnClass > 0xFFFF) return scratch = StyleAt(r, c);
        const std::uint64_t key = static_cast<std::uint64_t>(cell.layer) << 32 |
                                  static_cast<std::uint64_t>(rowClass) << 16 | columnClass;
        // References to unordered_map elements survive rehashing, so the returned style stays
        // valid as more are added.
        auto [it, added] = styles.try_emplace(key);
        if (added) it->second = StyleAt(r, c);
        return it->second;
    };
    for (int c = first; c <= last; ++c) {
        // A negative start tells a column without measured cells from one holding an empty text,
        // which still yields 1.0.
        double widest = -1.0;
        for (int r = 1; r <= LastRow(); ++r) {
            const CellData* cell = Find(r, c);
            if (cell == nullptr || cell->kind == Kind::Empty || merged(r, c)) continue;
            const Style& style = styleAt(r, c, *cell);
            size_t length = 0;
            if (cell->kind == Kind::Text) {
                length = Utf8Length(texts_[cell->index]);
            } else {
                length = NumberLength(ValueAt(r, c).number, style.numberFormat);
            }
            // Length is scaled by font size relative to the default, then one character of margin
            // is added: 10 characters at size 16.5, not bold, give 10 * 1.5 + 1 = 16.
            double width = static_cast<double>(length) * (style.fontSize / kDefaultFontSize) *
                           (style.bold ? 1.1 : 1.0);
            widest = std::max(widest, width + 1.0);
        }
        // Rounded up to hundredths so that the width is not below the estimate, and capped at the
        // largest width SetColumnWidth accepts.
        if (widest > 0) SetColumnWidth(c, c, std::min(255.0, std::ceil(widest * 100) / 100));
    }
    return true;
}

bool Worksheet::SetRowHeight(int row, double height) {
    if (row < 1 || row > kMaxRows || height < 0 || height > 409) return false;
    if (static_cast<size_t>(row) > rows_.size()) rows_.resize(static_cast<size_t>(row));
    rows_[static_cast<size_t>(row - 1)].height = height;
    return true;
}

// Records the area without touching the cells beneath it. A single cell or an overlap with an
// earlier merge is refused.
bool Worksheet::MergeCells(int firstRow, int firstColumn, int lastRow, int lastColumn) {
    const Range range = Range::Cells(firstRow, firstColumn, lastRow, lastColumn);
    if (!range.Valid() || (firstRow == lastRow && firstColumn == lastColumn)) return false;
    for (const Merge& m : merges_) {
        // Two areas overlap when both their row spans and their column spans meet: rows 1 to 3 and
        // 3 to 5 do, since 1 <= 5 and 3 <= 3.
        if (firstRow <= m.lastRow && m.firstRow <= lastRow && firstColumn <= m.lastColumn &&
            m.firstColumn <= lastColumn)
            return false;
    }
    merges_.push_back({firstRow, firstColumn, lastRow, lastColumn});
    return true;
}

bool Worksheet::FreezePanes(int row, int column) {
    if (!Inside(row, column)) return false;
    // The pair names the first cell that scrolls: (2, 1) keeps row 1 in view and no column. A
    // later call replaces it.
    frozen_ = std::make_pair(row, column);
    return true;
}

bool Worksheet::AddConditionalFormat(const Range& range, std::string_view r1c1, Rgb frame,
                                     std::string* error) {
    if (range.kind != Range::Kind::Cells || !range.Valid()) {
        if (error != nullptr) *error = "not a range of cells";
        return false;
    }
    auto formula = Formula::Parse(r1c1, error);
    if (!formula) return false;
    for (int r : {range.firstRow, range.lastRow}) {
        for (int c : {range.firstColumn, range.lastColumn}) {
            if (!formula->ToA1(r, c)) {
                if (error != nullptr) *error = "a reference falls outside the sheet";
                return false;
            }
        }
    }
    // The two vectors run in parallel, rule i having its parsed formula at i, so they must grow
    // together. All checks come before, and a refused rule leaves both unchanged.
    conditions_.push_back({range, std::string(r1c1), frame});
    conditionFormulas_.push_back(std::move(*formula));
    return true;
}

std::optional<Rgb> Worksheet::ConditionalFrameAt(int row, int column) const {
    std::optional<Rgb> frame;
    for (size_t i = 0; i < conditions_.size(); ++i) {
        const Range& range = conditions_[i].range;
        if (row < range.firstRow || row > range.lastRow || column < range.firstColumn ||
            column > range.lastColumn)
            continue;
        // Evaluation needs a non-const CellReader, hence the cast; Read itself changes nothing but
        // the mutable evaluation fields.
        auto& self = const_cast<Worksheet&>(*this);
        const Value holds = conditionFormulas_[i].Evaluate(row, column, self);
        // As a spreadsheet program: the first rule that holds wins.
        if (holds.Ok() && holds.number != 0.0) return conditions_[i].frame;
    }
    return frame;
}

// Returns copies, so the view outlives later changes to the sheet. A position that was never
// stored looks the same as an emptied cell.
CellView Worksheet::Cell(int row, int column) const {
    CellView view;
    const CellData* cell = Find(row, column);
    if (cell == nullptr) return view;
    switch (cell->kind) {
        case Kind::Empty:
            break;
        case Kind::Number:
            view.kind = CellView::Kind::Number;
            view.number = cell->value.number;
            view.value = cell->value;
            break;
        case Kind::Text:
            view.kind = CellView::Kind::Text;
            view.text = texts_[cell->index];
            break;
        case Kind::Formula:
            view.kind = CellView::Kind::Formula;
            view.text = formulas_[cell->index].Text();
            view.value = ValueAt(row, column);
            break;
    }
    return view;
}

const Formula* Worksheet::FormulaAt(int row, int column) const {
    const CellData* cell = Find(row, column);
    return cell != nullptr && cell->kind == Kind::Formula ? &formulas_[cell->index] : nullptr;
}

// The pointers lead into texts_ and formulas_ and may dangle once a text or formula is added, so
// use them before changing the sheet. The layer is filled in even for an empty cell, which may
// carry formatting alone.
Worksheet::Stored Worksheet::StoredAt(int row, int column) const {
    Stored stored;
    const CellData* cell = Find(row, column);
    if (cell == nullptr) return stored;
    stored.layer = cell->layer;
    switch (cell->kind) {
        case Kind::Empty:
            break;
        case Kind::Number:
            stored.kind = CellView::Kind::Number;
            stored.value = cell->value;
            break;
        case Kind::Text:
            stored.kind = CellView::Kind::Text;
            stored.text = &texts_[cell->index];
            break;
        case Kind::Formula:
            stored.kind = CellView::Kind::Formula;
            stored.formula = &formulas_[cell->index];
            stored.value = Evaluate(row, column, *cell);
            break;
    }
    return stored;
}

namespace {

// Classes of layers by their content: the first of each content gets the next number.
template <class T, class LayerOf>
std::vector<std::uint32_t> ClassesOf(const std::vector<T>& lines, LayerOf layerOf) {
    std::vector<std::uint32_t> classes(lines.size(), 0);
    // A sheet has a few kinds of rows; beyond this many, lines get classes of their own (still
    // right, only less shared).
    constexpr size_t kSearched = 256;
    std::vector<std::pair<size_t, std::uint32_t>> firsts;  // first line and class, searched
    std::uint32_t next = 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& layer = layerOf(lines[i]);
        if (layer.Empty()) continue;
        size_t k = 0;
        while (k < firsts.size() && !(layerOf(lines[firsts[k].first]) == layer))
            ++k;
        if (k < firsts.size()) {
            classes[i] = firsts[k].second;
            continue;
        }
        // The cap bounds the search per line. A new layer past it is not remembered, so its
        // repeats each take a fresh number, which never clashes with an earlier class.
        if (firsts.size() < kSearched) firsts.emplace_back(i, next);
        classes[i] = next++;
    }
    return classes;
}

}  // namespace

std::vector<std::uint32_t> Worksheet::RowStyleClasses() const {
    return ClassesOf(rows_, [](const RowData& r) -> const Layer& { return r.layer; });
}

std::vector<std::uint32_t> Worksheet::ColumnStyleClasses() const {
    return ClassesOf(columns_, [](const ColumnData& c) -> const Layer& { return c.layer; });
}

// The way formulas see the sheet. Unlike ValueAt it reports blanks and texts as such and leaves
// their treatment to the formula; a formula cell appears as a number, computed here if needed, so
// evaluation recurses through the references.
CellContent Worksheet::Read(int row, int column) {
    CellContent content;
    const CellData* cell = Find(row, column);
    if (cell == nullptr) return content;
    switch (cell->kind) {
        case Kind::Empty:
            break;
        case Kind::Text:
            content.kind = CellContent::Kind::Text;
            break;
        case Kind::Number:
            content.kind = CellContent::Kind::Number;
            content.value = cell->value;
            break;
        case Kind::Formula:
            content.kind = CellContent::Kind::Number;
            content.value = Evaluate(row, column, *cell);
            break;
    }
    return content;
}

Value Worksheet::Evaluate(int row, int column, const CellData& cell) const {
    // The first evaluation after a change resets the marks of all cells. Nested calls find the
    // generations equal and skip this, so the marks of formulas still running survive.
    if (evaluatedGeneration_ != generation_) {
        for (const auto& r : rows_) {
            for (const auto& c : r.cells)
                c.evaluation = 0;
        }
        evaluatedGeneration_ = generation_;
    }
    if (cell.evaluation == 2) return cell.value;
    // Meeting a running cell means that its formula depends on itself. If A1 reads B1 and B1 reads
    // A1, evaluating A1 reaches A1 again through B1 and gets Circular here instead of recursing
    // without end.
    if (cell.evaluation == 1) return Value::Fail(Value::Error::Circular);
    // Must be set before the formula runs, or the check above could not see the cycle.
    cell.evaluation = 1;
    auto& self = const_cast<Worksheet&>(*this);
    cell.value = formulas_[cell.index].Evaluate(row, column, self);
    cell.evaluation = 2;
    return cell.value;
}

Value Worksheet::ValueAt(int row, int column) const {
    const CellData* cell = Find(row, column);
    if (cell == nullptr || cell->kind == Kind::Empty) return Value::Of(0.0);
    if (cell->kind == Kind::Text) return Value::Fail(Value::Error::Value);
    if (cell->kind == Kind::Number) return cell->value;
    return Evaluate(row, column, *cell);
}

// Each property is decided on its own by the highest stamp, whichever layer holds it: bold from a
// column at 3 beats a cell's at 2 and loses to a row's at 5. Unset properties have stamp 0, which
// never exceeds best, so the defaults of Style remain. A null layer is skipped.
Style Worksheet::Resolve(const Layer* cell, const Layer* row, const Layer* column) const {
    Style style;
    auto pick = [&](auto member, auto& out, auto convert) {
        std::uint32_t best = 0;
        for (const Layer* layer : {cell, row, column}) {
            if (layer == nullptr) continue;
            const auto& prop = layer->*member;
            if (prop.seq > best) {
                best = prop.seq;
                out = convert(prop.value);
            }
        }
    };
    auto same = [](auto v) { return v; };
    pick(&Layer::bold, style.bold, same);
    pick(&Layer::fontColor, style.fontColor, same);
    pick(&Layer::fontSize, style.fontSize, same);
    pick(&Layer::fill, style.fill, [](std::uint32_t v) {
        return v == kNoFill ? std::optional<Rgb>() : std::optional<Rgb>(v);
    });
    pick(&Layer::topBorder, style.topBorder, same);
    pick(&Layer::numberFormat, style.numberFormat,
         [&](std::uint16_t v) { return owner_->NumberFormat(v); });
    pick(&Layer::hAlign, style.hAlign, same);
    pick(&Layer::vAlign, style.vAlign, same);
    return style;
}

// A cell that was never stored still takes the formatting of its row and column, so a blank
// position can have a style.
Style Worksheet::StyleAt(int row, int column) const {
    const CellData* cell = Find(row, column);
    const Layer* own = cell != nullptr ? &layers_[cell->layer] : nullptr;
    const Layer* rowLayer =
        row >= 1 && row <= LastRow() ? &rows_[static_cast<size_t>(row - 1)].layer : nullptr;
    const Layer* columnLayer = column >= 1 && static_cast<size_t>(column) <= columns_.size()
                                   ? &columns_[static_cast<size_t>(column - 1)].layer
                                   : nullptr;
    return Resolve(own, rowLayer, columnLayer);
}

bool Worksheet::RowHasStyle(int row) const {
    return row >= 1 && row <= LastRow() && !rows_[static_cast<size_t>(row - 1)].layer.Empty();
}

// The row's formatting alone; a cell in that row can look different where a column or its own
// layer has a later stamp.
Style Worksheet::RowStyle(int row) const {
    if (row < 1 || row > LastRow()) return Style{};
    return Resolve(nullptr, &rows_[static_cast<size_t>(row - 1)].layer, nullptr);
}

bool Worksheet::ColumnHasStyle(int column) const {
    return column >= 1 && static_cast<size_t>(column) <= columns_.size() &&
           !columns_[static_cast<size_t>(column - 1)].layer.Empty();
}

Style Worksheet::ColumnStyle(int column) const {
    if (column < 1 || static_cast<size_t>(column) > columns_.size()) return Style{};
    return Resolve(nullptr, nullptr, &columns_[static_cast<size_t>(column - 1)].layer);
}

// Also nullopt for a column that is stored, say for its formatting, but was never given a width.
std::optional<double> Worksheet::ColumnWidth(int column) const {
    if (column < 1 || static_cast<size_t>(column) > columns_.size()) return std::nullopt;
    return columns_[static_cast<size_t>(column - 1)].width;
}

std::optional<double> Worksheet::RowHeight(int row) const {
    if (row < 1 || row > LastRow()) return std::nullopt;
    return rows_[static_cast<size_t>(row - 1)].height;
}

bool Worksheet::ColumnHidden(int column) const {
    const auto width = ColumnWidth(column);
    return width && *width == 0.0;
}

bool Worksheet::RowHidden(int row) const {
    const auto height = RowHeight(row);
    return height && *height == 0.0;
}

// Counts stored cells, including emptied ones and fillers; columns that have just a width or
// formatting do not count.
int Worksheet::LastColumn() const {
    size_t last = 0;
    for (const auto& row : rows_)
        last = std::max(last, row.cells.size());
    return static_cast<int>(last);
}

// ---- Workbook ----

Worksheet& Workbook::AddSheet() {
    auto sheet = std::make_unique<Worksheet>(*this);
    // Starts at the new sheet's position and moves on while the name is taken. If the first of one
    // sheet was renamed "sheet2", the next tries "Sheet2", finds it used regardless of case, and
    // becomes "Sheet3".
    for (int n = SheetCount() + 1;; ++n) {
        const std::string name = "Sheet" + std::to_string(n);
        if (FindSheet(name) == nullptr) {
            sheet->name_ = name;
            break;
        }
    }
    sheets_.push_back(std::move(sheet));
    // Sheets are held by pointer, so this reference stays valid when more sheets are added.
    return *sheets_.back();
}

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, and bytes of
               // non-ASCII characters are negative where char is signed, hence the casts.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

Worksheet* Workbook::FindSheet(std::string_view name) const {
    for (const auto& sheet : sheets_) {
        if (SameName(sheet->name_, name)) return sheet.get();
    }
    return nullptr;
}

bool Workbook::ValidSheetName(std::string_view name) {
    // The limit counts characters, not bytes. Testing for an empty name first is also what permits
    // front() and back() below.
    if (name.empty() || Utf8Length(name) > 31) return false;
    if (name.find_first_of("\\/?*[]:") != std::string_view::npos) return false;
    return name.front() != '\'' && name.back() != '\'';
}

bool Workbook::RenameSheet(Worksheet& sheet, std::string_view name) {
    if (!ValidSheetName(name)) return false;
    Worksheet* other = FindSheet(name);
    // Finding the sheet itself is allowed, so that a name can change in case alone, as from "data"
    // to "Data".
    if (other != nullptr && other != &sheet) return false;
    sheet.name_ = std::string(name);
    return true;
}

// Returns the position of the format, appending it when new. Entries are not removed or reordered,
// so indices stored in layers keep their meaning; "General" is seeded at 0.
std::uint16_t Workbook::NumberFormatIndex(std::string_view format) {
    for (size_t i = 0; i < formats_.size(); ++i) {
        if (formats_[i] == format) return static_cast<std::uint16_t>(i);
    }
    formats_.emplace_back(format);
    return static_cast<std::uint16_t>(formats_.size() - 1);
}

}  // namespace ExcelExport
