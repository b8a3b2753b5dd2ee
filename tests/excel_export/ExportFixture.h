#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "excel_export/ExcelExport.h"
#include "excel_export/Workbook.h"
#include "model/Items.h"
#include "model/NewForecast.h"
#include "model/PERT.h"

namespace exporttest {

using Database::CPERT;

// A new Advanced forecast with the New Zealand GST defaults: one year numbered 2011, April 2010 to
// March 2011, "Scenario 1" and "Company 1". Without tax (the blank region) when nz is false: the
// year runs from October 2010 to September 2011.
inline std::unique_ptr<CPERT> Forecast(bool nz = true,
                                       Database::Edition edition = Database::Edition::Advanced) {
    auto root = std::make_unique<CPERT>();
    Database::NewForecast(*root, nz ? Database::NewZealand : Database::Blank, edition,
                          {2010, nz ? 5 : 10, 1});
    return root;
}

inline Database::CYear& YearOf(CPERT& root, int scenario, int company, int year = 0) {
    return root.GetCompany(0, scenario, company).GetYear(year);
}

template <class T = Item::CItem>
T& RowOf(CPERT& root, int scenario, int company, int year, int type, int position) {
    return YearOf(root, scenario, company, year).GetItemAs<T>(type, position);
}

inline Database::CExcelThreadData Request(const CPERT& root, bool advanced, int view = 0) {
    Database::CExcelThreadData data;
    data.m_pPERT = &root;
    data.m_bAdvanced = advanced;
    data.m_nView = view;
    data.m_tLastModified = 0;
    return data;
}

// Builds the workbook of an export in memory; the build must succeed without messages.
inline void Build(const CPERT& root, bool advanced, ExcelExport::Workbook& workbook) {
    const auto result = ExcelExport::BuildWorkbook(Request(root, advanced), workbook);
    ASSERT_TRUE(result.ok) << result.error << " " << result.detail;
    ASSERT_TRUE(result.warnings.empty()) << result.warnings.front();
}

// The first row at or below from whose cell in column holds exactly this text; 0 when none.
inline int FindRow(const ExcelExport::Worksheet& sheet, int column, const std::string& text,
                   int from = 1) {
    for (int r = from; r <= sheet.LastRow(); ++r) {
        const auto cell = sheet.Cell(r, column);
        if (cell.kind == ExcelExport::CellView::Kind::Text && cell.text == text) return r;
    }
    return 0;
}

// Texts of a column from row first to the last row, empty cells as "".
inline std::vector<std::string> ColumnTexts(const ExcelExport::Worksheet& sheet, int column,
                                            int first) {
    std::vector<std::string> texts;
    for (int r = first; r <= sheet.LastRow(); ++r)
        texts.push_back(sheet.Cell(r, column).text);
    while (!texts.empty() && texts.back().empty())
        texts.pop_back();
    return texts;
}

}  // namespace exporttest
