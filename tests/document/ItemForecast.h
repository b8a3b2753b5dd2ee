#pragma once

#include <memory>
#include <string>
#include <vector>

#include "FixedClock.h"
#include "document/Document.h"
#include "model/Items.h"
#include "model/PERT.h"

namespace test {

// A New Zealand forecast (one tax, "GST") with every level doubled or tripled, all shown: views
// "Default" and "Second"; scenarios -1, 0 "Scenario 1", 1 "Scenario 2"; companies -1, 0 "Company
// 1", 1 "Company 2"; years 0 to 2; one graph "Cash"; rows Income "Sales", "Fees"; Expense "Wages",
// "Rent", "Old lease"; Loan "Mortgage". Rent holds 100.00 Expected and 10.00 Actual in April, Old
// lease 50.00 and 5.00 in April, in every copy.
inline std::unique_ptr<Doc::Document> MakeItemDocument(const Doc::Clock& clock,
                                                       Database::Edition edition) {
    auto doc = std::make_unique<Doc::Document>(edition, std::string(), &clock);
    if (doc->NewDocument(Database::NewZealand) != 0) return nullptr;
    auto& root = doc->Root();
    bool ok =
        root.AddCompany("Company 2", 1.0, 0) == 0 && root.AddScenario("Scenario 2", 1, 0) == 0;
    const auto& first = root.GetCompany(0, 0, 0).GetYear(0);
    ok = ok && root.AddYear(first.year + 1, first.startMonth, 12, 0) == 0 &&
         root.AddYear(first.year + 2, first.startMonth, 12, 0) == 0;
    for (const auto& [name, type] :
         std::vector<std::pair<std::string, int>>{{"Sales", Item::Income},
                                                  {"Fees", Item::Income},
                                                  {"Wages", Item::Expense},
                                                  {"Rent", Item::Expense},
                                                  {"Old lease", Item::Expense},
                                                  {"Mortgage", Item::Loan}})
        ok = ok && root.AddItem(name, type) == 0;
    ok = ok && root.AddGraph("Cash", -1) == 0 && root.AddView("Second", 0) == 0 &&
         root.SetViewHidden(0, false) == 0 && root.SetScenarioHidden(-1, false) == 0 &&
         root.SetCompanyHidden(-1, false) == 0;
    if (!ok) return nullptr;
    for (auto* company : root.CollectCompanies()) {
        for (const auto& year : company->years) {
            auto& rent = year->GetItemAs<Item::CItem>(Item::Expense, 1);
            auto& lease = year->GetItemAs<Item::CItem>(Item::Expense, 2);
            rent.expected[3] = 10000;
            rent.actual[3] = 1000;
            lease.expected[3] = 5000;
            lease.actual[3] = 500;
        }
    }
    return doc;
}

// Every address (view, scenario, company, year) of the forecast whose row (type, item) is hidden.
inline std::vector<Database::EntityAddress> HiddenRows(const Database::CPERT& root, int type,
                                                       int item) {
    std::vector<Database::EntityAddress> places;
    for (int v = 0; v < root.GetViewCount(); ++v) {
        for (int s = -1; s < root.GetView(v).GetScenarioCount(); ++s) {
            for (int c = -1; c < root.GetScenario(v, s).GetCompanyCount(); ++c) {
                const auto& company = root.GetCompany(v, s, c);
                for (int y = 0; y < company.GetYearCount(); ++y) {
                    const auto* row = company.GetYear(y).FindItem(type, item);
                    if (row != nullptr && row->IsHidden())
                        places.emplace_back(v, s, c, y, type, item);
                }
            }
        }
    }
    return places;
}

}  // namespace test
