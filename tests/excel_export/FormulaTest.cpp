/*
 * Checks how formulas written in R1C1 form are parsed, rewritten as A1 text for a host cell and
 * evaluated against cells read on demand. Parse gives a result that tests as false when the text
 * cannot be read. The same parsed formula can then serve different host positions, because
 * relative references stay offsets until a row and column are supplied. Evaluation takes its
 * inputs from a small map-backed reader, so no worksheet is needed.
 */
#include <gtest/gtest.h>

#include <map>

#include "excel_export/Formula.h"

namespace {

using ExcelExport::Formula;
using ExcelExport::Value;

struct A1Case {
    const char* r1c1;
    int row, column;
    const char* a1;
};

class FormulaToA1 : public testing::TestWithParam<A1Case> {};

TEST_P(FormulaToA1, ConvertsReferencesForTheHostCell) {
    const auto& c = GetParam();
    const auto formula = Formula::Parse(c.r1c1);
    ASSERT_TRUE(formula) << c.r1c1;
    EXPECT_EQ(formula->ToA1(c.row, c.column).value_or("<none>"), c.a1);
}

// Each case gives the host cell before the expected text. R[-3]C[0] in row 12, column 8 is H9, and
// R12C[-4] in column 60 is column 56, or BD, with only the row marked absolute.
INSTANTIATE_TEST_SUITE_P(
    Formulas, FormulaToA1,
    testing::Values(
        A1Case{"=sum(R[-3]C[0]:R[-1]C[0])", 12, 8, "=SUM(H9:H11)"},
        A1Case{"=if(R12C[-4]<>0,R[0]C[-4]/R12C[-4]*100,)", 11, 60, "=IF(BD$12<>0,BD11/BD$12*100,)"},
        A1Case{"=0+R[0]C8+R[0]C12", 11, 56, "=0+$H11+$L11"},
        A1Case{"=+R[-6]C[0]-R[-2]C[0]", 18, 9, "=+I12-I16"}, A1Case{"=R5C3", 1, 1, "=$C$5"},
        A1Case{"=RC[-1]", 4, 2, "=A4"}, A1Case{"=r[1]c[1]*2", 1, 26, "=AA2*2"},
        A1Case{"=R[0]C[-2]-R[0]C[-1]", 7, 704, "=ZZ7-AAA7"}, A1Case{"=R1C16384", 3, 3, "=$XFD$1"},
        A1Case{"=sum(R[0]C[-13]:R[0]C[-2])", 20, 18, "=SUM(E20:P20)"}));

TEST(FormulaTest, ReferencesOutsideTheSheetHaveNoA1Form) {
    const auto formula = Formula::Parse("=R[-5]C[0]");
    ASSERT_TRUE(formula);
    // From row 5 the offset -5 lands on row 0, which does not exist; from row 6 it lands on row 1,
    // hence A1.
    EXPECT_FALSE(formula->ToA1(5, 1));
    EXPECT_EQ(formula->ToA1(6, 1).value_or(""), "=A1");
    EXPECT_FALSE(Formula::Parse("=R1C[1]")->ToA1(1, ExcelExport::kMaxColumns));
}

TEST(FormulaTest, RejectsWhatItCannotRead) {
    for (const char* text : {"sum(1)", "=", "=1+", "=(1", "=foo(1)", "=R[x]C1", "=1 2", "=if(1)",
                             "=R0C1", "=\"text\"", "=R1C1:"}) {
        std::string error;
        EXPECT_FALSE(Formula::Parse(text, &error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// Cells for evaluation: numbers and texts by position.
class Cells final : public ExcelExport::CellReader {
  public:
    std::map<std::pair<int, int>, double> numbers;
    std::map<std::pair<int, int>, bool> texts;
    ExcelExport::CellContent Read(int row, int column) override {
        ExcelExport::CellContent content;
        if (texts.count({row, column})) content.kind = ExcelExport::CellContent::Kind::Text;
        // A position in both maps reads as a number, because this overwrites the kind set for
        // text. One in neither map keeps the default content, which evaluates as blank.
        if (auto it = numbers.find({row, column}); it != numbers.end()) {
            content.kind = ExcelExport::CellContent::Kind::Number;
            content.value = Value::Of(it->second);
        }
        return content;
    }
};

Value Eval(const char* text, Cells& cells, int row = 5, int column = 5) {
    const auto formula = Formula::Parse(text);
    EXPECT_TRUE(formula) << text;
    return formula ? formula->Evaluate(row, column, cells) : Value::Fail(Value::Error::Value);
}

TEST(FormulaTest, EvaluatesArithmeticWithSpreadsheetPrecedence) {
    Cells cells;
    cells.numbers[{1, 1}] = 4;
    EXPECT_DOUBLE_EQ(Eval("=2+3*4-10/5", cells).number, 12.0);
    EXPECT_DOUBLE_EQ(Eval("=-R1C1*(1+1)", cells).number, -8.0);
    EXPECT_DOUBLE_EQ(Eval("=R1C1>3", cells).number, 1.0);
    EXPECT_DOUBLE_EQ(Eval("=R1C1<>4", cells).number, 0.0);
    EXPECT_DOUBLE_EQ(Eval("=R9C9+1", cells).number, 1.0);  // a blank cell counts 0
    EXPECT_EQ(Eval("=1/0", cells).error, Value::Error::Div0);
}

TEST(FormulaTest, SumSkipsTextAndBlanksButArithmeticOnTextFails) {
    Cells cells;
    cells.numbers[{1, 1}] = 1.5;
    cells.texts[{2, 1}] = true;
    cells.numbers[{3, 1}] = 2.25;
    EXPECT_DOUBLE_EQ(Eval("=sum(R1C1:R4C1)", cells).number, 3.75);
    EXPECT_DOUBLE_EQ(Eval("=sum(R[-4]C[-4]:R[-2]C[-4],10)", cells).number, 13.75);
    EXPECT_EQ(Eval("=R2C1+1", cells).error, Value::Error::Value);
    // A two-cell range is no single operand for +, so this fails with Value although sum accepts
    // ranges.
    EXPECT_EQ(Eval("=R1C1:R2C1+1", cells).error, Value::Error::Value);
}

TEST(FormulaTest, PercentageGuardGivesZeroForAZeroBase) {
    Cells cells;
    cells.numbers[{5, 1}] = 50;  // the row's total, four columns to the left
    const char* percent = "=if(R12C[-4]<>0,R[0]C[-4]/R12C[-4]*100,)";
    // Row 12 is still blank here, so the condition is false and the empty last argument yields 0
    // without any division.
    EXPECT_EQ(Eval(percent, cells).number, 0.0);
    EXPECT_TRUE(Eval(percent, cells).Ok());
    cells.numbers[{12, 1}] = 200;
    EXPECT_DOUBLE_EQ(Eval(percent, cells).number, 25.0);
    cells.numbers[{12, 1}] = -200;  // a negative base is divided by, as the sheet does
    EXPECT_DOUBLE_EQ(Eval(percent, cells).number, -25.0);
}

}  // namespace
