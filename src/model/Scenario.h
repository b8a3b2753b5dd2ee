#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/Company.h"
#include "model/Operations.h"

namespace Database {

// A scenario of a view. Stored company 0 is the consolidated company, addressed as index -1 and
// not counted.
class CScenario final : public CBase, public CompanyOperations<CScenario> {
  public:
    const char* ClassName() const override { return "CScenario"; }

    ObjectList<CCompany> companies;
    std::int32_t weight = 0;  // share in the combined scenario; set by the creator

    // Index -1 is the consolidated company; "Not Found" when missing.
    CCompany& GetCompany(int index) const { return companies.At(index + 1); }
    CCompany* FindCompany(int index) const { return companies.Find(index + 1); }
    // User companies, without the consolidated one.
    int GetCompanyCount() const { return companies.Empty() ? 0 : companies.Count() - 1; }
    int GetHiddenCompanyCount() const;

    // Template positions count stored elements: 0 is the consolidated company (structure only),
    // a later one also gives the expected amounts, percentages and modes.
    int AddCompany(const std::string& name, double weight_, int templatePosition);
    int EditCompany(int company, const std::string& name, double weight_, bool setWeight);
    int RemoveCompany(int company);
    int MoveCompany(int company, int after);
    int SetCompanyHidden(int company, bool hidden);

    // Scenario copy: with copy names the name and weight; then every company in stored order.
    int CopyFrom(const CScenario& source, int copyMode, bool copyActual, bool copyNames);

    std::vector<CCompany*> CollectCompanies();
};

template <class Derived>
int ScenarioOperations<Derived>::AddCompany(const std::string& name, double weight,
                                            int templatePosition) {
    return AddToEvery(
        Scenarios(), [&](CScenario& s) { return s.AddCompany(name, weight, templatePosition); },
        [](CScenario& s) { s.companies.Remove(s.companies.Count() - 1); });
}

template <class Derived>
int ScenarioOperations<Derived>::EditCompany(int company, const std::string& name, double weight,
                                             bool setWeight) {
    return RunOnEvery(
        Scenarios(), [&](CScenario& s) { return s.EditCompany(company, name, weight, setWeight); });
}

template <class Derived>
int ScenarioOperations<Derived>::RemoveCompany(int company) {
    return RunOnEvery(Scenarios(), [&](CScenario& s) { return s.RemoveCompany(company); });
}

template <class Derived>
int ScenarioOperations<Derived>::MoveCompany(int company, int after) {
    return RunOnEvery(Scenarios(), [&](CScenario& s) { return s.MoveCompany(company, after); });
}

template <class Derived>
int ScenarioOperations<Derived>::SetCompanyHidden(int company, bool hidden) {
    return RunOnEvery(Scenarios(),
                      [&](CScenario& s) { return s.SetCompanyHidden(company, hidden); });
}

}  // namespace Database
