/*
 * Lets checks written against SheetValues read an in-memory worksheet, and walks a forecast in the
 * order its sheets are exported, so that each sheet can be matched with its year by a running
 * index.
 */
#pragma once

#include "ModelCheck.h"
#include "excel_export/Workbook.h"

namespace exporttest {

// The values this program computed for the formulas of an in-memory sheet.
class WorksheetValues final : public SheetValues {
  public:
    // Keeps a reference, so the worksheet must outlive this object.
    explicit WorksheetValues(const ExcelExport::Worksheet& sheet) : sheet_(sheet) {}
    std::string Text(int row, int column) const override {
        const auto cell = sheet_.Cell(row, column);
        return cell.kind == ExcelExport::CellView::Kind::Text ? cell.text : std::string();
    }
    // Text, empty cells and formulas that ended in an error all give no number.
    std::optional<double> Number(int row, int column) const override {
        const auto cell = sheet_.Cell(row, column);
        if (cell.kind != ExcelExport::CellView::Kind::Number &&
            cell.kind != ExcelExport::CellView::Kind::Formula)
            return std::nullopt;
        if (!cell.value.Ok()) return std::nullopt;
        return cell.value.number;
    }
    int LastRow() const override { return sheet_.LastRow(); }
    int LastColumn() const override { return sheet_.LastColumn(); }

  private:
    const ExcelExport::Worksheet& sheet_;
};

// Visits the (scenario, company, year) of every exported sheet in export order.
template <class F>
void ForEachExportedSheet(const Database::CPERT& root, int view, F&& f) {
    const auto& v = root.GetView(view);
    const int scenarios = v.GetScenarioCount();
    const int companies = v.GetScenario(0).GetCompanyCount();
    int index = 0;
    // With two or more scenarios or companies the aggregate, index -1, comes first. Two scenarios
    // and three companies with two years each give 3 * 4 * 2 = 24 calls.
    for (int s = scenarios >= 2 ? -1 : 0; s < scenarios; ++s) {
        for (int c = companies >= 2 ? -1 : 0; c < companies; ++c) {
            const auto& company = v.GetScenario(s).GetCompany(c);
            for (int y = 0; y < company.GetYearCount(); ++y)
                f(index++, s, c, company.GetYear(y));
        }
    }
}

}  // namespace exporttest
