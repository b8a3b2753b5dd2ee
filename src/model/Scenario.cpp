/*
 * Edits the companies of one scenario and copies whole scenarios. Callers address user companies
 * from 0 and the list stores the consolidated company in front of them, so the index methods add 1
 * on the way to the list; template positions and the loop in CopyFrom use stored positions as they
 * are. The editing methods return 0 for success and 1 for failure.
 */
#include "model/Scenario.h"

#include <algorithm>

namespace Database {

int CScenario::GetHiddenCompanyCount() const {
    return static_cast<int>(std::count_if(companies.begin(), companies.end(), [&](const auto& c) {
        // The consolidated company is left out by pointer, because CopyFrom can hide it and it
        // would then be counted as a user company.
        return c.get() != companies.Find(0) && c->IsHidden();
    }));
}

int CScenario::AddCompany(const std::string& name, double weight_, int templatePosition) {
    auto company = std::make_unique<CCompany>();
    // A position without a company is no error: the new company then keeps its default content. A
    // failed copy returns before the append, so the list stays as it was.
    if (const auto* source = companies.Find(templatePosition)) {
        if (company->CopyFrom(*source, templatePosition == 0 ? 0 : 1, false, true) != 0) return 1;
    }
    company->SetName(name);
    company->weight = weight_;
    companies.Append(std::move(company));
    return 0;
}

int CScenario::EditCompany(int company, const std::string& name, double weight_, bool setWeight) {
    auto* target = FindCompany(company);
    if (target == nullptr) return 1;
    target->SetName(name);
    if (setWeight) target->weight = weight_;
    return 0;
}

int CScenario::RemoveCompany(int company) {
    if (company < 0) return 1;  // the consolidated company stays
    companies.Remove(company + 1);
    return 0;
}

int CScenario::MoveCompany(int company, int after) {
    // An after of -1 becomes stored position 0, so the consolidated company is a valid anchor but
    // can't itself be moved.
    if (company < 0 || !companies.Has(company + 1) || !companies.Has(after + 1)) return 1;
    companies.Move(company + 1, after + 1);
    return 0;
}

int CScenario::SetCompanyHidden(int company, bool hidden) {
    auto* target = FindCompany(company);
    if (target == nullptr) return 1;
    target->SetHidden(hidden);
    return 0;
}

int CScenario::CopyFrom(const CScenario& source, int copyMode, bool copyActual, bool copyNames) {
    if (copyNames) {
        SetName(source.Name());
        weight = source.weight;
    }
    for (int c = 0; c < source.companies.Count(); ++c) {
        // Positions rise by one, so one append per pass fills the gap. Companies beyond the
        // source's count stay untouched.
        if (!companies.Has(c)) companies.Append(std::make_unique<CCompany>());
        if (companies.At(c).CopyFrom(source.companies.At(c), copyMode, copyActual, copyNames) !=
            0) {
            return 1;
        }
    }
    if (GetCompanyCount() == 1) companies.At(0).SetHidden(true);
    return 0;
}

std::vector<CCompany*> CScenario::CollectCompanies() {
    std::vector<CCompany*> result;
    for (const auto& company : companies)
        result.push_back(company.get());
    return result;
}

}  // namespace Database
