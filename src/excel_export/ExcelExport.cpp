/*
 * Turns a forecast into a workbook with one sheet per scenario, company and year, then saves it.
 * BuildWorkbook walks the three levels, gives each sheet a unique name and lets a SheetBuilder
 * fill it, headings before data. Failures end up in the ExportResult rather than leaving as
 * exceptions from the sheet loop. ExcelExportThread saves the workbook after a complete build, so
 * a failed or cancelled build never reaches the file.
 */
#include "excel_export/ExcelExport.h"

#include "excel_export/ExportLayout.h"
#include "excel_export/XlsxFile.h"
#include "model/ModelError.h"

namespace ExcelExport {
namespace {

struct Counts {
    int scenarios = 0, companies = 0, years = 0;
    int firstScenario = 0, firstCompany = 0;
};

// Two real scenarios give a count of 3 starting at index -1, so a loop runs over -1, 0 and 1; a
// single one gives just index 0. Companies follow the same rule, and index -1 stands for the
// aggregate.
Counts CountsOf(const Database::CPERT& root) {
    Counts c;
    c.scenarios = root.GetScenarioCount();
    c.companies = root.GetCompanyCount();
    c.years = root.GetYearCount();
    if (c.scenarios >= 2) {
        ++c.scenarios;
        c.firstScenario = -1;
    }
    if (c.companies >= 2) {
        ++c.companies;
        c.firstCompany = -1;
    }
    return c;
}

// A sheet name not used yet: a name met before gets " (2)", " (3)" ... within 31 characters.
std::string UniqueName(const ExcelExport::Workbook& workbook, const std::string& name) {
    if (workbook.FindSheet(name) == nullptr) return name;
    for (int n = 2;; ++n) {
        const std::string suffix = " (" + std::to_string(n) + ")";
        // The suffix is kept whole and the name gives way: " (2)" leaves 27 for the name, " (10)"
        // leaves 26.
        std::string candidate = ExcelExport::Utf8Prefix(name, 31 - suffix.size());
        while (!candidate.empty() && candidate.back() == '\'')
            candidate.pop_back();
        candidate += suffix;
        if (workbook.FindSheet(candidate) == nullptr) return candidate;
    }
}

}  // namespace

int ExportSheetCount(const Database::CPERT& root) {
    const Counts c = CountsOf(root);
    return c.scenarios * c.companies * c.years;
}

ExportResult BuildWorkbook(const Database::CExcelThreadData& data,
                           ExcelExport::Workbook& workbook) {
    ExportResult result;
    if (data.m_pPERT == nullptr) {
        result.error = kWorkbookFailed;
        result.detail = "no forecast";
        return result;
    }
    const auto& root = *data.m_pPERT;
    const Counts counts = CountsOf(root);
    // The 3 extra steps are the two before the first sheet and the last one, which
    // ExcelExportThread reports after saving.
    const int maximum = counts.scenarios * counts.companies * counts.years + 3;
    int position = 0;
    auto step = [&] {
        ++position;
        if (data.m_progress) data.m_progress(position, maximum);
    };
    // Leaves ok false, so the caller returns before anything is saved.
    auto cancelled = [&] {
        if (!data.m_cancelled || !data.m_cancelled()) return false;
        result.cancelled = true;
        result.detail = "cancelled";
        return true;
    };
    if (data.m_progress) data.m_progress(0, maximum);
    step();  // the workbook is started
    const Database::CTabView* view = root.views.Find(data.m_bAdvanced ? data.m_nView : 0);
    if (view == nullptr) {
        result.error = kWorkbookFailed;
        result.detail = "the view to export does not exist";
        return result;
    }
    step();  // the workbook is set up
    if (cancelled()) return result;

    const int lastScenario = counts.firstScenario + counts.scenarios - 1;
    const int lastCompany = counts.firstCompany + counts.companies - 1;
    for (int s = counts.firstScenario; s <= lastScenario; ++s) {
        for (int c = counts.firstCompany; c <= lastCompany; ++c) {
            for (int y = 0; y < counts.years; ++y) {
                try {
                    Database::CScenario& scenario = view->GetScenario(s);
                    Database::CCompany& company = scenario.GetCompany(c);
                    Database::CYear& year = company.GetYear(y);
                    ExcelExport::Worksheet& sheet = workbook.AddSheet();
                    const std::string name = UniqueName(
                        workbook, SheetName(year.year, scenario.GetName(), company.GetName()));
                    // The handler below catches this, so a refused name ends the run with
                    // kLoadingFailed.
                    if (!workbook.RenameSheet(sheet, name)) throw Database::ModelError("name");

                    SheetSource source;
                    source.root = &root;
                    source.view = view;
                    source.scenario = &scenario;
                    source.company = &company;
                    source.year = &year;
                    // Either index at -1 makes this an aggregate, which gets no tax columns.
                    source.realCompany = s >= 0 && c >= 0;
                    source.advanced = data.m_bAdvanced;
                    source.lastModified = data.m_tLastModified;
                    // Every builder appends to the same warnings, so messages gather over the
                    // whole run.
                    SheetBuilder builder(sheet, source, result.warnings);
                    const int dataStart = builder.LoadHeadings();
                    if (dataStart < 0 || builder.LoadData(dataStart) < 0) {
                        // The sheet operation named its failure.
                        result.error =
                            result.warnings.empty() ? kLoadingFailed : result.warnings.back();
                        result.detail = "sheet " + name;
                        return result;
                    }
                    ++result.sheets;
                } catch (const std::exception& e) {
                    result.error = kLoadingFailed;
                    result.detail = e.what();
                    return result;
                }
                // Cancelling is asked about between sheets; a sheet once begun is finished first.
                step();
                if (cancelled()) return result;
            }
        }
    }
    result.ok = true;
    return result;
}

ExportResult ExcelExportThread(const Database::CExcelThreadData& data) {
    ExcelExport::Workbook workbook;
    ExportResult result = BuildWorkbook(data, workbook);
    if (!result.ok) return result;
    std::string why;
    bool stopped = false;
    // Remembers a stop request, because SaveXlsx returns false both for a stop and for a failed
    // write, and stopped tells them apart afterwards.
    const auto cancelled = [&] {
        stopped = stopped || (data.m_cancelled && data.m_cancelled());
        return stopped;
    };
    if (!ExcelExport::SaveXlsx(workbook, data.m_path, &why, cancelled)) {
        result.ok = false;
        if (stopped) {
            result.cancelled = true;
            result.detail = "cancelled";
            return result;
        }
        result.error = kWorkbookFailed;
        result.detail = why;
        result.writeFailed = true;
        return result;
    }
    // The forecast pointer cannot be null here, since BuildWorkbook fails without one. The sum
    // equals the maximum used there, so the progress ends exactly full.
    const int maximum = ExportSheetCount(*data.m_pPERT) + 3;
    if (data.m_progress) data.m_progress(maximum, maximum);
    return result;
}

}  // namespace ExcelExport
