/*
 * Turns R1C1 formula text into two parallel forms: a flat token list for rewriting as A1 text, and
 * a node tree for computing a value. Parse runs Lex over the text after '=', the nested Parser
 * builds nodes_ by recursive descent, and the same lexemes then become tokens_. Nodes refer to
 * each other by index into nodes_, with -1 standing for a failed subtree. References stay
 * unresolved until ToA1 or Evaluate receives the row and column of the host cell, so one Formula
 * can serve many cells. Scalar and Eval call each other down the tree and fetch cell contents
 * through the CellReader.
 */
#include "excel_export/Formula.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace ExcelExport {

// The letters A to Z have no zero digit, so 1 is subtracted before each division. For 28, (28 - 1)
// % 26 = 1 gives 'B' and 27 / 26 = 1 leaves another round, which puts 'A' in front: "AB". For 26
// the digit is 25, 'Z', and 25 / 26 = 0 ends the loop. Zero or a negative column yields an empty
// string.
std::string ColumnName(int column) {
    std::string name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.insert(name.begin(), static_cast<char>('A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

// Positions are not range-checked here; ToA1 does that before it calls. Row 3, column 28 with only
// the row absolute gives "AB$3".
std::string CellName(int row, int column, bool rowAbsolute, bool columnAbsolute) {
    std::string name;
    if (columnAbsolute) name += '$';
    name += ColumnName(column);
    if (rowAbsolute) name += '$';
    name += std::to_string(row);
    return name;
}

namespace {

bool IsAlpha(char c) {
    // Where char is signed, a byte of 0x80 or above would reach std::isalpha as a negative int,
    // which is outside its domain; the cast prevents that.
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Lexical token of the R1C1 text.
struct Lexeme {
    enum class Kind { Number, Ref, Name, Op, Open, Close, Comma, Colon, End };
    Kind kind = Kind::End;
    // Printed form, quoted in error messages and later copied into the Text tokens. It stays empty
    // for Ref.
    std::string text;
    double number = 0.0;
    Reference ref;
    std::string op;
};

// Reads one part of a reference ("R", "R5", "R[-2]") after its letter; false when malformed.
bool ReadPart(std::string_view s, size_t& i, int& value, bool& absolute) {
    if (i < s.size() && s[i] == '[') {
        size_t j = i + 1;
        if (j < s.size() && (s[j] == '-' || s[j] == '+')) ++j;
        const size_t digits = j;
        while (j < s.size() && IsDigit(s[j]))
            ++j;
        // Rejects "[]", "[-]" and an unclosed bracket. j - i also counts the '[', so sign and
        // digits together are at most eight characters; that keeps the value within int and is why
        // the from_chars result needs no check.
        if (j == digits || j >= s.size() || s[j] != ']' || j - i > 9) return false;
        // from_chars accepts a leading minus but not a plus, so begin steps over a '+': "[+3]" is
        // read from the '3', "[-2]" from the '-'.
        const char* begin = s.data() + i + 1 + (s[i + 1] == '+' ? 1 : 0);
        std::from_chars(begin, s.data() + j, value);
        absolute = false;
        i = j + 1;
        return true;
    }
    if (i < s.size() && IsDigit(s[i])) {
        size_t j = i;
        while (j < s.size() && IsDigit(s[j]))
            ++j;
        if (j - i > 8) return false;
        std::from_chars(s.data() + i, s.data() + j, value);
        // Absolute positions count from 1, so "R0" is malformed. The upper sheet limits are tested
        // when the reference is resolved.
        if (value < 1) return false;
        absolute = true;
        i = j;
        return true;
    }
    // A bare letter means offset zero, so "RC" is the host cell itself. i has not moved, and the
    // caller goes on with the character after the letter.
    value = 0;
    absolute = false;
    return true;
}

// Tries to read an R1C1 reference at i; leaves i unchanged when there is none.
bool ReadReference(std::string_view s, size_t& i, Reference& ref) {
    // The scan runs on a copy of the position. A word such as "ROUND" fails at 'O', where a 'C' is
    // needed, and Lex can then read it from its start as a name. ref may already be partly filled
    // at that point, so it counts only when the result is true.
    size_t j = i;
    if (j >= s.size() || (s[j] != 'R' && s[j] != 'r')) return false;
    ++j;
    if (!ReadPart(s, j, ref.row, ref.rowAbsolute)) return false;
    if (j >= s.size() || (s[j] != 'C' && s[j] != 'c')) return false;
    ++j;
    if (!ReadPart(s, j, ref.column, ref.columnAbsolute)) return false;
    // A reference has to end at a word boundary. "R1C1x" and "RC(" are refused here, and Lex takes
    // their letters and digits as a name instead.
    if (j < s.size() &&
        (IsAlpha(s[j]) || IsDigit(s[j]) || s[j] == '_' || s[j] == '(' || s[j] == '.'))
        return false;
    i = j;
    return true;
}

// Appends the lexemes in text order and closes them with an End lexeme, which Parser depends on to
// stop. After a failure the list has no End and must not be parsed. Only the space character is
// skipped; a tab is an unexpected character.
bool Lex(std::string_view s, std::vector<Lexeme>& out, std::string& error) {
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        Lexeme lx;
        const size_t start = i;
        if (IsDigit(c) || (c == '.' && i + 1 < s.size() && IsDigit(s[i + 1]))) {
            // The scan is loose and strtod decides: "1.2.3" and "1e" are collected whole, strtod
            // stops short of the end, and the leftover makes them an error. A leading sign is not
            // part of the number but an operator of its own.
            while (i < s.size() && (IsDigit(s[i]) || s[i] == '.'))
                ++i;
            if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
                ++i;
                if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
                while (i < s.size() && IsDigit(s[i]))
                    ++i;
            }
            lx.kind = Lexeme::Kind::Number;
            lx.text = std::string(s.substr(start, i - start));
            char* end = nullptr;
            lx.number = std::strtod(lx.text.c_str(), &end);
            if (end == nullptr || *end != '\0') {
                error = "bad number " + lx.text;
                return false;
            }
        } else if (ReadReference(s, i, lx.ref)) {
            // References are tried before names because 'R' is a letter too; in the other order
            // "R1C1" would become a name.
            lx.kind = Lexeme::Kind::Ref;
        } else if (IsAlpha(c)) {
            while (i < s.size() && (IsAlpha(s[i]) || IsDigit(s[i]) || s[i] == '.'))
                ++i;
            lx.kind = Lexeme::Kind::Name;
            lx.text = std::string(s.substr(start, i - start));
            // Upper case lets Parser compare against "SUM" and "IF" directly, whatever case the
            // text used.
            for (char& ch : lx.text)
                ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        } else if (c == '(' || c == ')' || c == ',' || c == ':') {
            lx.kind = c == '('   ? Lexeme::Kind::Open
                      : c == ')' ? Lexeme::Kind::Close
                      : c == ',' ? Lexeme::Kind::Comma
                                 : Lexeme::Kind::Colon;
            lx.text = std::string(1, c);
            ++i;
        } else if (c == '+' || c == '-' || c == '*' || c == '/' || c == '=') {
            lx.kind = Lexeme::Kind::Op;
            lx.op = lx.text = std::string(1, c);
            ++i;
        } else if (c == '<' || c == '>') {
            lx.kind = Lexeme::Kind::Op;
            lx.op = std::string(1, c);
            ++i;
            // Joins two-character operators. '=' may follow either sign but '>' only '<', so "<>"
            // is one operator while "><" becomes two.
            if (i < s.size() && (s[i] == '=' || (c == '<' && s[i] == '>'))) lx.op += s[i++];
            lx.text = lx.op;
        } else {
            error = std::string("unexpected character '") + c + "'";
            return false;
        }
        out.push_back(std::move(lx));
    }
    out.push_back(Lexeme{});
    return true;
}

}  // namespace

// Builds the tree by recursive descent, from loosest to tightest binding: Comparison, Additive,
// Term, Unary, Primary. Each level returns a node index, or -1 after a failure. Children are added
// before their parent, so a finished formula has its root last in nodes_. The formula and the
// lexemes are held by reference and must outlive the parser.
class Formula::Parser {
  public:
    Parser(Formula& f, std::vector<Lexeme>& lx) : f_(f), lx_(lx) {}

    int Expression() { return Comparison(); }
    bool AtEnd() const { return lx_[pos_].kind == Lexeme::Kind::End; }
    std::string error;

  private:
    const Lexeme& Peek() const { return lx_[pos_]; }
    const Lexeme& Take() {
        const Lexeme& lx = lx_[pos_];
        // The position never moves past End, so Peek and Take stay inside lx_ even when the text
        // breaks off early; a missing token simply shows up as End.
        if (lx.kind != Lexeme::Kind::End) ++pos_;
        return lx;
    }
    bool IsOp(const char* op) const { return Peek().kind == Lexeme::Kind::Op && Peek().op == op; }
    // Hands back an index because nodes_ may reallocate as it grows, which would invalidate a
    // pointer or reference to a node.
    int Add(Node node) {
        f_.nodes_.push_back(std::move(node));
        return static_cast<int>(f_.nodes_.size()) - 1;
    }
    int Fail(std::string why) {
        // The first reason wins, since outer levels may fail again while unwinding. For "=(1+",
        // Primary reports "unexpected ''" at the end of the text, and the later "missing ')'" is
        // dropped.
        if (error.empty()) error = std::move(why);
        return -1;
    }
    int Binary(char op, int left, int right) {
        if (left < 0 || right < 0) return -1;
        Node n;
        n.kind = Node::Kind::Binary;
        n.op = op;
        n.children = {left, right};
        return Add(std::move(n));
    }

    int Comparison() {
        int left = Additive();
        // Two-character operators get one-letter codes because Node::op is a single char. IsOp
        // compares the whole text, so "<" does not match "<=".
        static const std::pair<const char*, char> kOps[] = {{"=", '='},  {"<", '<'},  {">", '>'},
                                                            {"<=", 'l'}, {">=", 'g'}, {"<>", 'n'}};
        for (;;) {
            char op = 0;
            for (const auto& [text, code] : kOps) {
                if (IsOp(text)) op = code;
            }
            if (op == 0) return left;
            Take();
            // Feeding the result back as the left side makes chains left-associative: "1<2<3" is
            // (1<2)<3, then 1<3, which gives 1.
            left = Binary(op, left, Additive());
        }
    }
    int Additive() {
        int left = Term();
        while (IsOp("+") || IsOp("-")) {
            const char op = Take().op[0];
            // Left-associative as well, so "8-3-2" is (8-3)-2 = 3 and not 8-(3-2) = 7.
            left = Binary(op, left, Term());
        }
        return left;
    }
    int Term() {
        int left = Unary();
        while (IsOp("*") || IsOp("/")) {
            const char op = Take().op[0];
            left = Binary(op, left, Unary());
        }
        return left;
    }
    int Unary() {
        if (IsOp("-") || IsOp("+")) {
            const char op = Take().op[0];
            // Recursing into Unary allows repeated signs such as "--2". The sign binds tighter
            // than '*', so "-2*3" is (-2)*3.
            const int operand = Unary();
            if (operand < 0) return -1;
            Node n;
            n.kind = Node::Kind::Unary;
            n.op = op;
            n.children = {operand};
            return Add(std::move(n));
        }
        return Primary();
    }
    int Primary() {
        const Lexeme& lx = Take();
        switch (lx.kind) {
            case Lexeme::Kind::Number: {
                Node n;
                n.kind = Node::Kind::Number;
                n.number = lx.number;
                return Add(std::move(n));
            }
            case Lexeme::Kind::Ref: {
                Node n;
                n.kind = Node::Kind::Ref;
                // A single reference has equal ends, which lets Sum walk it as a range of one
                // cell.
                n.first = n.last = lx.ref;
                if (Peek().kind == Lexeme::Kind::Colon) {
                    Take();
                    const Lexeme& end = Take();
                    if (end.kind != Lexeme::Kind::Ref) return Fail("range without an end");
                    n.kind = Node::Kind::Range;
                    n.last = end.ref;
                }
                return Add(std::move(n));
            }
            case Lexeme::Kind::Open: {
                const int inner = Expression();
                if (Take().kind != Lexeme::Kind::Close) return Fail("missing ')'");
                return inner;
            }
            case Lexeme::Kind::Name: {
                Node n;
                if (lx.text == "SUM") {
                    n.kind = Node::Kind::Sum;
                } else if (lx.text == "IF") {
                    n.kind = Node::Kind::If;
                } else {
                    return Fail("unknown function " + lx.text);
                }
                if (Take().kind != Lexeme::Kind::Open) return Fail("missing '(' after " + lx.text);
                // "SUM()" skips the loop and keeps no arguments, so it adds up to 0. "IF()" gets
                // the same empty list and fails the count check below.
                if (Peek().kind != Lexeme::Kind::Close) {
                    for (;;) {
                        // A comma or ')' where an argument should start marks an omitted one.
                        // "IF(1,,2)" gets a Missing node as its second child, and "IF(1,2,)" one
                        // as its third, so positions and counts stay right.
                        if (Peek().kind == Lexeme::Kind::Comma ||
                            Peek().kind == Lexeme::Kind::Close) {
                            Node missing;
                            missing.kind = Node::Kind::Missing;
                            n.children.push_back(Add(std::move(missing)));
                        } else {
                            const int arg = Expression();
                            if (arg < 0) return -1;
                            n.children.push_back(arg);
                        }
                        if (Peek().kind != Lexeme::Kind::Comma) break;
                        Take();
                    }
                }
                if (Take().kind != Lexeme::Kind::Close) return Fail("missing ')'");
                if (n.kind == Node::Kind::If && (n.children.size() < 2 || n.children.size() > 3))
                    return Fail("IF takes two or three arguments");
                return Add(std::move(n));
            }
            default:
                return Fail("unexpected '" + lx.text + "'");
        }
    }

    Formula& f_;
    std::vector<Lexeme>& lx_;
    size_t pos_ = 0;
};

std::optional<Formula> Formula::Parse(std::string_view text, std::string* error) {
    std::string why;
    Formula f;
    f.text_ = std::string(text);
    std::vector<Lexeme> lexemes;
    if (text.empty() || text.front() != '=') {
        why = "a formula starts with '='";
    } else if (Lex(text.substr(1), lexemes, why)) {
        Parser parser(f, lexemes);
        f.root_ = parser.Expression();
        // The parser stops at the first lexeme that cannot continue the expression: for "=1 2" it
        // returns the node for 1 and leaves the 2, which is caught here.
        if (f.root_ >= 0 && !parser.AtEnd()) parser.error = "unexpected text after the formula";
        if (f.root_ < 0 || !parser.error.empty()) why = parser.error;
    }
    if (!why.empty()) {
        if (error != nullptr) *error = why;
        return std::nullopt;
    }
    // Runs after parsing, since it moves text out of the lexemes. Everything except references,
    // including the colon of a range, becomes plain text, and the spaces are already gone.
    for (auto& lx : lexemes) {
        if (lx.kind == Lexeme::Kind::End) break;
        Token t;
        if (lx.kind == Lexeme::Kind::Ref) {
            t.kind = Token::Kind::Ref;
            t.ref = lx.ref;
        } else {
            t.text = lx.kind == Lexeme::Kind::Number ? lx.text : std::move(lx.text);
        }
        f.tokens_.push_back(std::move(t));
    }
    return f;
}

// Resolves each reference token against the host cell and copies the rest.
// "=sum(R[-3]C[0]:R[-1]C[0])" at row 5, column 2 gives rows 2 and 4 in column B, so "=SUM(B2:B4)".
// The two ends of a range are checked separately.
std::optional<std::string> Formula::ToA1(int row, int column) const {
    std::string out = "=";
    for (const auto& t : tokens_) {
        if (t.kind == Token::Kind::Text) {
            out += t.text;
            continue;
        }
        const int r = t.ref.RowFrom(row);
        const int c = t.ref.ColumnFrom(column);
        if (r < 1 || r > kMaxRows || c < 1 || c > kMaxColumns) return std::nullopt;
        out += CellName(r, c, t.ref.rowAbsolute, t.ref.columnAbsolute);
    }
    return out;
}

Value Formula::Evaluate(int row, int column, CellReader& cells) const {
    return Scalar(root_, row, column, cells);
}

// A node in a place that needs one number: a reference reads its cell (text is an error, a blank
// cell 0); a range is an error.
Value Formula::Scalar(int node, int row, int column, CellReader& cells) const {
    const Node& n = nodes_[static_cast<size_t>(node)];
    // References and ranges are settled here without calling Eval; since Eval passes both kinds
    // back to Scalar, calling it would recurse forever.
    if (n.kind == Node::Kind::Ref) {
        const int r = n.first.RowFrom(row);
        const int c = n.first.ColumnFrom(column);
        if (r < 1 || r > kMaxRows || c < 1 || c > kMaxColumns)
            return Value::Fail(Value::Error::Ref);
        const CellContent content = cells.Read(r, c);
        if (content.kind == CellContent::Kind::Text) return Value::Fail(Value::Error::Value);
        // A Number cell may carry an error in its value, and that error is passed on unchanged.
        return content.kind == CellContent::Kind::Blank ? Value::Of(0.0) : content.value;
    }
    if (n.kind == Node::Kind::Range) return Value::Fail(Value::Error::Value);
    return Eval(node, row, column, cells);
}

Value Formula::Eval(int node, int row, int column, CellReader& cells) const {
    const Node& n = nodes_[static_cast<size_t>(node)];
    switch (n.kind) {
        case Node::Kind::Number:
            return Value::Of(n.number);
        case Node::Kind::Missing:
            return Value::Of(0.0);
        case Node::Kind::Ref:
        case Node::Kind::Range:
            return Scalar(node, row, column, cells);
        case Node::Kind::Unary: {
            const Value v = Scalar(n.children[0], row, column, cells);
            if (!v.Ok()) return v;
            return Value::Of(n.op == '-' ? -v.number : v.number);
        }
        case Node::Kind::Binary: {
            // Operands are evaluated left to right and the first error is the result, so the right
            // side is not read once the left has failed.
            const Value a = Scalar(n.children[0], row, column, cells);
            if (!a.Ok()) return a;
            const Value b = Scalar(n.children[1], row, column, cells);
            if (!b.Ok()) return b;
            switch (n.op) {
                case '+':
                    return Value::Of(a.number + b.number);
                case '-':
                    return Value::Of(a.number - b.number);
                case '*':
                    return Value::Of(a.number * b.number);
                case '/':
                    // Tested before dividing, because floating-point division would give infinity
                    // or NaN instead of an error value.
                    if (b.number == 0.0) return Value::Fail(Value::Error::Div0);
                    return Value::Of(a.number / b.number);
                case '<':
                    return Value::Of(a.number < b.number ? 1.0 : 0.0);
                case '>':
                    return Value::Of(a.number > b.number ? 1.0 : 0.0);
                case '=':
                    return Value::Of(a.number == b.number ? 1.0 : 0.0);
                case 'l':
                    return Value::Of(a.number <= b.number ? 1.0 : 0.0);
                case 'g':
                    return Value::Of(a.number >= b.number ? 1.0 : 0.0);
                default:
                    return Value::Of(a.number != b.number ? 1.0 : 0.0);
            }
        }
        case Node::Kind::Sum: {
            double total = 0.0;
            for (int child : n.children) {
                const Node& arg = nodes_[static_cast<size_t>(child)];
                // Computed arguments follow Scalar's stricter rules: text in the host's left
                // neighbour adds nothing in SUM(RC[-1]), but makes SUM(RC[-1]+0) an error.
                if (arg.kind != Node::Kind::Ref && arg.kind != Node::Kind::Range) {
                    const Value v = Eval(child, row, column, cells);
                    if (!v.Ok()) return v;
                    total += v.number;
                    continue;
                }
                // References and ranges add their numbers; text and blanks count for nothing.
                int r1 = arg.first.RowFrom(row), r2 = arg.last.RowFrom(row);
                int c1 = arg.first.ColumnFrom(column), c2 = arg.last.ColumnFrom(column);
                // The ends may come in either order, or change order with the host cell when one
                // is absolute and the other relative, so they are sorted before the bounds check
                // and the loops.
                if (r1 > r2) std::swap(r1, r2);
                if (c1 > c2) std::swap(c1, c2);
                if (r1 < 1 || r2 > kMaxRows || c1 < 1 || c2 > kMaxColumns)
                    return Value::Fail(Value::Error::Ref);
                for (int r = r1; r <= r2; ++r) {
                    for (int c = c1; c <= c2; ++c) {
                        const CellContent content = cells.Read(r, c);
                        if (content.kind != CellContent::Kind::Number) continue;
                        if (!content.value.Ok()) return content.value;
                        total += content.value.number;
                    }
                }
            }
            return Value::Of(total);
        }
        case Node::Kind::If: {
            // Only the chosen branch is evaluated, so an error or a circular reference in the
            // other one does not affect the result. Any nonzero test counts as true.
            const Value test = Scalar(n.children[0], row, column, cells);
            if (!test.Ok()) return test;
            if (test.number != 0.0) return Scalar(n.children[1], row, column, cells);
            if (n.children.size() < 3) return Value::Of(0.0);  // Excel's FALSE, counted as 0
            return Scalar(n.children[2], row, column, cells);
        }
    }
    return Value::Fail(Value::Error::Value);
}

}  // namespace ExcelExport
