#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Operations.h"
#include "model/Scenario.h"

namespace Database {

// A user-defined view. Stored scenario 0 is the combined scenario, addressed as index -1 and not
// counted.
class CTabView final : public CBase,
                       public CompanyOperations<CTabView>,
                       public ScenarioOperations<CTabView> {
  public:
    const char* ClassName() const override { return "CTabView"; }

    ObjectList<CScenario> scenarios;
    // 1: amounts are entered and stored exclusive of tax; 0: inclusive. Not stored in the file.
    std::int32_t taxMode = 1;
    // Set by the calculation when a figure of the view would leave the range figures are kept
    // in (kFiguresTooLarge): its figures are then not shown. Not stored in the file.
    bool figuresTooLarge = false;

    // Index -1 is the combined scenario; "Not Found" when missing.
    CScenario& GetScenario(int index) const { return scenarios.At(index + 1); }
    CScenario* FindScenario(int index) const { return scenarios.Find(index + 1); }
    // User scenarios, without the combined one.
    int GetScenarioCount() const { return scenarios.Empty() ? 0 : scenarios.Count() - 1; }
    int GetHiddenScenarioCount() const;

    // Template positions count stored elements: 0 is the combined scenario (structure and actual
    // amounts), a later one also gives the expected amounts, percentages and modes.
    int AddScenario(const std::string& name, std::int32_t weight, int templatePosition);
    // Renames the scenario in this view; sets its weight when setWeight.
    int EditScenario(int scenario, const std::string& name, std::int32_t weight, bool setWeight);
    int RemoveScenario(int scenario);
    int MoveScenario(int scenario, int after);
    int SetScenarioHidden(int scenario, bool hidden);

    std::vector<CCompany*> CollectCompanies();
    std::vector<CScenario*> CollectScenarios();
};

}  // namespace Database
