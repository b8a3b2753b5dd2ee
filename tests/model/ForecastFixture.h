#pragma once

#include <memory>
#include <string>

#include "model/PERT.h"

namespace test {

// A forecast built the way a new document is: hidden view "Default", hidden combined scenario and
// consolidated company, one year (2000, April, 12 months), "Company 1" and "Scenario 1".
inline std::unique_ptr<Database::CPERT> MakeForecast() {
    auto root = std::make_unique<Database::CPERT>();
    root->AddView("Default", -1);
    root->SetViewHidden(0, true);
    root->AddScenario("Consolidated", 0, 0);
    root->SetScenarioHidden(-1, true);
    root->AddCompany("Consolidated", 1.0, 0);
    root->SetCompanyHidden(-1, true);
    root->AddYear(2000, 3, 12, 1);
    root->AddCompany("Company 1", 1.0, 0);
    root->SetCompanyHidden(0, false);
    root->AddScenario("Scenario 1", 1, 0);
    root->SetScenarioHidden(0, false);
    return root;
}

inline Database::CYear& YearOf(Database::CPERT& root, int view, int scenario, int company,
                               int year = 0) {
    return root.GetCompany(view, scenario, company).GetYear(year);
}

template <class T = Item::CItem>
T& RowOf(Database::CPERT& root, int view, int scenario, int company, int year, int type,
         int position) {
    return YearOf(root, view, scenario, company, year).GetItemAs<T>(type, position);
}

// Visits every year of every company of every scenario of every view.
template <class F>
void ForEveryYear(Database::CPERT& root, F&& f) {
    for (auto* company : root.CollectCompanies()) {
        for (const auto& year : company->years)
            f(*year);
    }
}

inline std::string Names(const Database::CYear& year, int type) {
    std::string result;
    for (const auto& row : year.Items(type)) {
        if (!result.empty()) result += ",";
        result += row->Name();
    }
    return result;
}

}  // namespace test
