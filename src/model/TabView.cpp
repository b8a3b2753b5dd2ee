/*
 * Edits the scenarios of one view and gathers pointers to its scenarios and companies. The
 * combined scenario is stored first and addressed as -1, so the index methods add 1 to reach the
 * list. A new scenario is built apart and appended last, and the editing methods return 0 for
 * success and 1 for failure.
 */
#include "model/TabView.h"

#include <algorithm>

namespace Database {

int CTabView::GetHiddenScenarioCount() const {
    return static_cast<int>(std::count_if(scenarios.begin(), scenarios.end(), [&](const auto& s) {
        // CScenario's list is compared by pointer, so a hidden combined scenario isn't counted.
        return s.get() != scenarios.Find(0) && s->IsHidden();
    }));
}

int CTabView::AddScenario(const std::string& name, std::int32_t weight, int templatePosition) {
    auto scenario = std::make_unique<CScenario>();
    if (const auto* source = scenarios.Find(templatePosition)) {
        // Unlike the copy for a new company, this one also asks for the actual data. It brings the
        // template's name and weight too, so both are set again below.
        if (scenario->CopyFrom(*source, templatePosition == 0 ? 0 : 1, true, true) != 0) return 1;
    }
    scenario->SetName(name);
    scenario->weight = weight;
    // Without a template the scenario has no companies and the count is 0, so At(0) isn't reached.
    if (scenario->GetCompanyCount() == 1) scenario->companies.At(0).SetHidden(true);
    scenarios.Append(std::move(scenario));
    return 0;
}

int CTabView::EditScenario(int scenario, const std::string& name, std::int32_t weight,
                           bool setWeight) {
    auto* target = FindScenario(scenario);
    if (target == nullptr) return 1;
    target->SetName(name);
    if (setWeight) target->weight = weight;
    return 0;
}

int CTabView::RemoveScenario(int scenario) {
    if (scenario < 0) return 1;  // the combined scenario stays
    scenarios.Remove(scenario + 1);
    return 0;
}

int CTabView::MoveScenario(int scenario, int after) {
    // An after of -1 names the combined scenario, which may be the anchor but not the row moved.
    if (scenario < 0 || !scenarios.Has(scenario + 1) || !scenarios.Has(after + 1)) return 1;
    scenarios.Move(scenario + 1, after + 1);
    return 0;
}

int CTabView::SetScenarioHidden(int scenario, bool hidden) {
    auto* target = FindScenario(scenario);
    if (target == nullptr) return 1;
    target->SetHidden(hidden);
    return 0;
}

// The pointers run scenario by scenario in stored order, special first elements included. The
// lists keep ownership, so a pointer is good only while its company stays in the tree.
std::vector<CCompany*> CTabView::CollectCompanies() {
    std::vector<CCompany*> result;
    for (const auto& scenario : scenarios) {
        for (const auto& company : scenario->companies)
            result.push_back(company.get());
    }
    return result;
}

std::vector<CScenario*> CTabView::CollectScenarios() {
    std::vector<CScenario*> result;
    for (const auto& scenario : scenarios)
        result.push_back(scenario.get());
    return result;
}

}  // namespace Database
