#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "excel_export/Workbook.h"
#include "model/PERT.h"

namespace ExcelExport {

// Colours of the exported sheet (0xRRGGBB).
inline constexpr ExcelExport::Rgb kHeaderColour = ExcelExport::MakeRgb(100, 100, 255);
inline constexpr ExcelExport::Rgb kHeadingColour = ExcelExport::MakeRgb(200, 0, 0);
inline constexpr ExcelExport::Rgb kNotesColour = ExcelExport::MakeRgb(255, 0, 0);
inline constexpr ExcelExport::Rgb kActualFill = ExcelExport::MakeRgb(200, 255, 200);
inline constexpr ExcelExport::Rgb kExpectedFill = ExcelExport::MakeRgb(255, 255, 200);
inline constexpr ExcelExport::Rgb kVarianceFill = ExcelExport::MakeRgb(200, 200, 255);
// The frame of a closing bank balance beyond the overdraft limit.
inline constexpr ExcelExport::Rgb kBreachFrame = ExcelExport::MakeRgb(255, 0, 0);

// Failure messages of the sheet operations.
inline constexpr const char* kAddSheetFailed = "Could not add sheet.";
inline constexpr const char* kHeadingsFailed = "Could not load headings.";
inline constexpr const char* kDataFailed = "Could not load data.";
inline constexpr const char* kSetDataFailed = "Could not set data.";
inline constexpr const char* kFormulaFailed = "Could not set formula.";
inline constexpr const char* kFormatCellFailed = "Could not format cell.";
inline constexpr const char* kFormatColumnFailed = "Could not format column.";
inline constexpr const char* kFillFailed = "Could not set background color.";
inline constexpr const char* kTextColourFailed = "Could not set text color.";
inline constexpr const char* kBoldFailed = "Could not set bold text.";

// Number format of the value columns for the brackets and cents switches.
std::string ValueNumberFormat(bool brackets, bool cents);

// Sheet name of a (year, scenario, company): "year;scenario;company" without the characters a
// sheet name cannot hold, cut to 31 characters.
std::string SheetName(int yearNumber, const std::string& scenario, const std::string& company);

// What one worksheet shows.
struct SheetSource {
    const Database::CPERT* root = nullptr;
    const Database::CTabView* view = nullptr;
    const Database::CScenario* scenario = nullptr;
    const Database::CCompany* company = nullptr;
    const Database::CYear* year = nullptr;
    // A real company in a real scenario (not a consolidated or combined sheet).
    bool realCompany = true;
    bool advanced = true;
    std::int64_t lastModified = 0;
};

// Writes one worksheet: title block, headings, labels, values, formulas and formatting. Failures
// of single steps are collected as messages and the sheet goes on; LoadHeadings and LoadData
// report a failure that ends the export by returning -1.
class SheetBuilder {
  public:
    SheetBuilder(ExcelExport::Worksheet& sheet, const SheetSource& source,
                 std::vector<std::string>& messages);
    ~SheetBuilder();
    SheetBuilder(const SheetBuilder&) = delete;
    SheetBuilder& operator=(const SheetBuilder&) = delete;

    // Title block, column headings, row labels, notes and tax-rate cells, label column formats,
    // bold and hidden rows, frozen panes. Returns the first value column, or -1.
    int LoadHeadings();
    // Values, formulas, value column headings and formats. Returns 0, or -1.
    int LoadData(int dataStart);

  private:
    struct Plan;
    struct Columns;

    void Report(const char* message);
    void PlanSections();
    void PlanColumns();
    bool WriteTitleBlock();
    bool WriteLabels();
    void FormatLabelColumns();
    void HideRows();
    void WriteValues();
    void MarkOverdraftBreaches();
    void WriteValueHeadings();
    void FormatValueColumns();

    int SetData(int block);
    int SumRow(int row, int rowsAbove, bool percentages);
    // The variance cells of a closing balance in the months that leave out a kind, and its total
    // cells (the last month's closing balance).
    void BalanceVariance(int row, int rowsAbove);
    int CombineRow(int row, const std::vector<int>& entries, bool percentages, bool border);
    bool FillRow(int row, const std::string& formula, bool border, bool percentages);
    bool HeaderStyle(const ExcelExport::Range& range);
    bool BoldRow(int row);
    bool TopBorder(const ExcelExport::Range& range);
    bool SeparatorColumn(int column, double width);
    bool HideColumn(int column);
    bool ColumnFill(int column, ExcelExport::Rgb fill);

    ExcelExport::Worksheet& sheet_;
    SheetSource source_;
    std::vector<std::string>& messages_;
    std::unique_ptr<Plan> plan_;
    std::unique_ptr<Columns> columns_;
};

}  // namespace ExcelExport
