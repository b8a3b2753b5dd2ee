// What the command-line tool and the desktop program do with a forecast they have opened, for the
// fuzz targets: calculate it, walk it as `info` and `values` print it, build the sheet rows of
// every year in the three editions, draw the Advanced, Standard and Basic pages on the recording
// device context, and build the export workbook in memory. Nothing here catches: an exception
// that escapes is a finding, and libFuzzer reports it with the input.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>

#include "display/AdvancedPage.h"
#include "display/RecordingDeviceContext.h"
#include "display/SimplePage.h"
#include "excel_export/ExcelExport.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

namespace FuzzUse {

using Database::CCompany;
using Database::CPERT;
using Database::EntityAddress;

// Large inputs hold many entities; the pages of the first few of each kind are drawn.
inline constexpr int kPagesPerLevel = 3;
inline constexpr int kNo = EntityAddress::NoIndex;

// A finding that is not an exception: a value the tool would use as an index is out of range.
inline void Require(bool condition) {
    if (!condition) std::abort();
}

// The lookups of `info`: every view with its scenarios, the combined scenario's companies, and
// the consolidated company's years (dated), rows, tax setups and notes.
inline void WalkLikeInfo(const CPERT& root) {
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const auto& view = root.GetView(v);
        for (int s = -1; s < view.GetScenarioCount(); ++s)
            (void)view.GetScenario(s).GetName();
    }
    if (root.GetViewCount() == 0 || root.GetView(0).FindScenario(-1) == nullptr) return;
    const auto& combined = root.GetScenario(0, -1);
    for (int c = -1; c < combined.GetCompanyCount(); ++c)
        (void)combined.GetCompany(c).GetName();
    const CCompany* company = combined.FindCompany(-1);
    if (company == nullptr) return;
    for (int y = 0; y < company->GetYearCount(); ++y) {
        const auto first = company->DateOf(y, 0);
        Require(first.month >= 0 && first.month < 12);  // the tool names the month
    }
    for (int s = 0; s < company->GetTaxSetupCount(); ++s) {
        const auto& setup = company->GetTaxSetup(s);
        for (int r = 0; r < setup.rates.Count(); ++r)
            (void)setup.rates.At(r).code;
    }
    if (company->GetYearCount() > 0) {
        const auto& notes = company->GetYear(0).Items(Item::Note);
        for (int n = 0; n < notes.Count(); ++n)
            (void)notes.AtAs<Item::CNote>(n).text;
    }
}

// The lookups of `values` for one company: every year, dated month by month, and every row.
inline void WalkLikeValues(const CCompany& company) {
    for (int y = 0; y < company.GetYearCount(); ++y) {
        const auto& year = company.GetYear(y);
        for (int k = 0; k < year.months; ++k) {
            const auto date = company.DateOf(y, k);
            Require(date.month >= 0 && date.month < 12);
            Require(year.CalendarMonth(k) >= 0 && year.CalendarMonth(k) < 12);
        }
        for (int type = 0; type <= Item::Total; ++type) {
            const auto& rows = year.Items(type);
            for (int p = 0; p < rows.Count(); ++p)
                (void)rows.At(p).GetName();
        }
    }
}

// The sheet rows of every year of a company in the three editions, with their totals.
inline void SheetRowsOf(const CCompany& company, int taxMode) {
    for (int y = 0; y < company.GetYearCount(); ++y) {
        for (auto edition :
             {Database::Edition::Advanced, Database::Edition::Standard, Database::Edition::Basic}) {
            for (auto form : {Sheet::Form::Sheet, Sheet::Form::Workbook}) {
                const Sheet::Plan plan = Sheet::BuildPlan(company, y, {edition, taxMode, form});
                (void)Sheet::Evaluate(plan);
            }
        }
    }
}

// The pages of the first few scenarios, companies and years (and a graph) of a view, at the
// document's zoom as the views draw them.
inline void DrawPages(const CPERT& root, const Persistence::DocumentFields& fields, int v) {
    const auto& view = root.GetView(v);
    Display::RecordingDeviceContext dc;
    Display::AdvancedPage advanced;
    Display::SimplePage simple;
    const Display::Rect client{0, 0, 4000, 3000};
    for (int s = -1; s < std::min(view.GetScenarioCount(), kPagesPerLevel); ++s) {
        const auto& scenario = view.GetScenario(s);
        for (int c = -1; c < std::min(scenario.GetCompanyCount(), kPagesPerLevel); ++c) {
            const auto& company = scenario.GetCompany(c);
            const int years = std::min(company.GetYearCount(), kPagesPerLevel);
            for (int y = 0; y <= years; ++y) {
                // The last position is the first graph (or no year at all).
                const bool graph = y == years;
                const EntityAddress position(v, s, c, graph ? kNo : y, kNo, kNo, graph ? 0 : kNo);
                dc.Clear();
                advanced.RequestRebuild();
                advanced.Paint(dc, {root, fields, client, 0, 0, fields.zoom, false, position,
                                    EntityAddress(), EntityAddress(), true, 0});
                if (v != 0) continue;
                for (auto edition : {Database::Edition::Standard, Database::Edition::Basic}) {
                    dc.Clear();
                    simple.Paint(
                        dc, {root, fields, edition, client, 0, 0, fields.zoom, false, position});
                }
            }
        }
    }
}

// The export workbook of a view (Advanced) or of view 0 (Standard and Basic), in memory.
inline void BuildWorkbook(const CPERT& root, const Persistence::DocumentFields& fields, int v,
                          bool advanced) {
    Database::CExcelThreadData data;
    data.m_pPERT = &root;
    data.m_tLastModified = fields.lastModified;
    data.m_bAdvanced = advanced;
    data.m_nView = v;
    ExcelExport::Workbook workbook;
    (void)ExcelExport::BuildWorkbook(data, workbook);
}

// Everything above, after a calculation.
inline void UseForecast(CPERT& root, const Persistence::DocumentFields& fields) {
    root.Calculate();
    WalkLikeInfo(root);
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const auto& view = root.GetView(v);
        for (const auto& scenario : view.scenarios) {
            for (const auto& company : scenario->companies) {
                WalkLikeValues(*company);
                SheetRowsOf(*company, view.taxMode);
            }
        }
    }
    for (int v = 0; v < std::min(root.GetViewCount(), kPagesPerLevel); ++v) {
        DrawPages(root, fields, v);
        BuildWorkbook(root, fields, v, true);
    }
    BuildWorkbook(root, fields, 0, false);
}

}  // namespace FuzzUse
