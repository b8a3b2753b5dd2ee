#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ExcelExport {

// Excel's row and column limits (1-based).
inline constexpr int kMaxRows = 1'048'576;
inline constexpr int kMaxColumns = 16'384;

// A cell value as a formula sees it: a number or an error.
struct Value {
    enum class Error : std::uint8_t { None, Div0, Value, Ref, Circular };
    double number = 0.0;
    Error error = Error::None;

    static Value Of(double n) { return {n, Error::None}; }
    static Value Fail(Error e) { return {0.0, e}; }
    bool Ok() const { return error == Error::None; }
};

// What a cell holds, as a formula reads it.
struct CellContent {
    enum class Kind : std::uint8_t { Blank, Number, Text };
    Kind kind = Kind::Blank;
    Value value;  // for numbers and formulas
};

// Read access to the cells of a sheet for evaluation (1-based rows and columns).
class CellReader {
  public:
    virtual ~CellReader() = default;
    virtual CellContent Read(int row, int column) = 0;
};

// A reference in R1C1 notation: absolute parts are 1-based positions, relative parts offsets
// from the cell that holds the formula.
struct Reference {
    int row = 0;
    bool rowAbsolute = false;
    int column = 0;
    bool columnAbsolute = false;

    int RowFrom(int hostRow) const { return rowAbsolute ? row : hostRow + row; }
    int ColumnFrom(int hostColumn) const { return columnAbsolute ? column : hostColumn + column; }
};

// Column letters of a 1-based column ("A", "Z", "AA" ...).
std::string ColumnName(int column);

// A1 text of a cell, absolute with "$" where asked.
std::string CellName(int row, int column, bool rowAbsolute = false, bool columnAbsolute = false);

// A formula in R1C1 notation ("=sum(R[-3]C[0]:R[-1]C[0])"), parsed once and then converted to A1
// notation or evaluated for any cell that holds it. The supported language is what the export
// writes: numbers, references and ranges, + - * /, comparisons, parentheses, unary minus and the
// functions SUM and IF (an omitted argument counts as 0).
class Formula {
  public:
    // The parsed formula, or nullopt with a reason in error.
    static std::optional<Formula> Parse(std::string_view text, std::string* error = nullptr);

    const std::string& Text() const { return text_; }

    // The formula in A1 notation for the cell at (row, column), with upper-case function names;
    // nullopt when a reference falls outside the sheet.
    std::optional<std::string> ToA1(int row, int column) const;

    // The value of the formula in the cell at (row, column).
    Value Evaluate(int row, int column, CellReader& cells) const;

  private:
    struct Token {
        enum class Kind : std::uint8_t { Text, Ref };
        Kind kind = Kind::Text;
        std::string text;  // for Text
        Reference ref;     // for Ref
    };
    struct Node {
        enum class Kind : std::uint8_t { Number, Ref, Range, Missing, Unary, Binary, Sum, If };
        Kind kind = Kind::Number;
        char op = 0;  // '+', '-', '*', '/', '<', '>', '=', 'l' (<=), 'g' (>=), 'n' (<>)
        double number = 0.0;
        Reference first, last;
        std::vector<int> children;
    };
    class Parser;

    Value Eval(int node, int row, int column, CellReader& cells) const;
    Value Scalar(int node, int row, int column, CellReader& cells) const;

    std::string text_;
    std::vector<Token> tokens_;
    std::vector<Node> nodes_;
    int root_ = -1;
};

}  // namespace ExcelExport
