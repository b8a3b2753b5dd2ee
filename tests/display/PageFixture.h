#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "display/AdvancedPage.h"
#include "display/RecordingDeviceContext.h"
#include "display/SimplePage.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"

namespace pagetest {

using Database::CPERT;
using Database::EntityAddress;
using Display::RecordingDeviceContext;
constexpr int kNo = EntityAddress::NoIndex;

// A new Advanced forecast; New Zealand on 14 May 1999 gives the year 2000, April 1999 to March
// 2000, with GST.
inline std::unique_ptr<CPERT> Forecast(Database::Region region = Database::NewZealand,
                                       Database::Edition edition = Database::Edition::Advanced) {
    auto root = std::make_unique<CPERT>();
    Database::NewForecast(*root, region, edition, {1999, 5, 14});
    return root;
}

inline Database::CYear& Year(CPERT& root, int scenario = 0, int company = 0, int year = 0) {
    return root.GetCompany(0, scenario, company).GetYear(year);
}

inline EntityAddress Position(int scenario = 0, int company = 0, int year = 0) {
    return EntityAddress(0, scenario, company, year, kNo, kNo);
}

// A page drawn on the recording device, large enough to show every row and column.
struct Drawn {
    RecordingDeviceContext dc;
    Display::AdvancedPage page;
    Persistence::DocumentFields fields;

    void Paint(CPERT& root, const EntityAddress& position = Position(), bool printing = false) {
        page.RequestRebuild();
        Repaint(root, position, printing);
    }

    // Paints with the elements of the last build (as the window does until the next rebuild).
    void Repaint(CPERT& root, const EntityAddress& position = Position(), bool printing = false) {
        root.Calculate();
        dc.Clear();
        const Display::AdvancedPage::Input input{root,
                                                 fields,
                                                 Display::Rect{0, 0, 20000, 12000},
                                                 0,
                                                 0,
                                                 100,
                                                 printing,
                                                 position,
                                                 EntityAddress(),
                                                 EntityAddress(),
                                                 false,
                                                 0};
        page.Paint(dc, input);
    }

    // Every text drawn, in order.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& t : dc.Texts())
            out.push_back(t.text);
        return out;
    }
    bool Has(const std::string& text) const {
        for (const auto& t : dc.Texts()) {
            if (t.text == text) return true;
        }
        return false;
    }
    const RecordingDeviceContext::TextRecord* Find(const std::string& text, int nth = 0) const {
        for (const auto& t : dc.Texts()) {
            if (t.text == text && nth-- == 0) return &t;
        }
        return nullptr;
    }
    // The text shown in the row captioned row, in the column headed kind ("Actual", "Expected",
    // "Variance") under the group headed group ("Apr 99", "Total", "Percentage"); "<none>" when
    // nothing is drawn there, "<no row>" or "<no column>" when those are missing.
    std::string Cell(const std::string& row, const std::string& group, const std::string& kind,
                     int nthRow = 0) const {
        const auto* caption = Find(row, nthRow);
        if (caption == nullptr) return "<no row>";
        const auto* heading = Find(group);
        if (heading == nullptr) return "<no column>";
        // The kind heading inside the group's span.
        const RecordingDeviceContext::TextRecord* column = nullptr;
        for (const auto& t : dc.Texts()) {
            if (t.text == kind && t.cell.left >= heading->cell.left &&
                t.cell.right <= heading->cell.right)
                column = &t;
        }
        if (column == nullptr) return "<no column>";
        for (const auto& t : dc.Texts()) {
            if (t.cell.top == caption->cell.top && t.cell.left >= column->cell.left &&
                t.cell.right <= column->cell.right && t.align == Display::Align::Right)
                return t.text;
        }
        return "<none>";
    }
    // Captions of the rows drawn in the sheet, top to bottom (headings, lines and totals).
    std::vector<std::string> RowCaptions() const {
        std::vector<std::string> out;
        const auto& g = page.Geometry();
        for (const auto& t : dc.Texts()) {
            if (t.align == Display::Align::Left && t.cell.left == g.descriptionLeft &&
                t.cell.top >= g.rowArea.top)
                out.push_back(t.text);
        }
        return out;
    }
};

}  // namespace pagetest
