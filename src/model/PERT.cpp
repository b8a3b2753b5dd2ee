/*
 * Keeps the copies of a forecast in step and finds single entities in them. A scenario change is
 * handed to the views through AddToEvery or RunOnEvery, while view changes act directly on the
 * list of views. Lookups walk down from a view through scenario and company to year and give
 * nullptr at the first gap, which GetEntity turns into a ModelError. Counts and tax setups are
 * read from one representative company, so they hold for the document only while the copies stay
 * alike. SetTaxMode converts stored amounts view by view, with a trial pass first.
 */
#include "model/PERT.h"

namespace Database {

namespace {
// Marks an address field as unset. Tests compare with this constant rather than with the sign,
// because -1 is a real index: the combined scenario or the consolidated company.
constexpr auto kNo = EntityAddress::NoIndex;
}

// The pointers are borrowed from the list, so a result must not be kept across the removal of a
// view.
std::vector<CTabView*> CPERT::Views() {
    std::vector<CTabView*> result;
    for (const auto& view : views)
        result.push_back(view.get());
    return result;
}

std::vector<CCompany*> CPERT::CollectCompanies() {
    std::vector<CCompany*> result;
    for (const auto& view : views) {
        auto companies = view->CollectCompanies();
        result.insert(result.end(), companies.begin(), companies.end());
    }
    return result;
}

std::vector<CScenario*> CPERT::CollectScenarios() {
    std::vector<CScenario*> result;
    for (const auto& view : views) {
        auto scenarios = view->CollectScenarios();
        result.insert(result.end(), scenarios.begin(), scenarios.end());
    }
    return result;
}

// ---- views ----

int CPERT::AddView(const std::string& name, int templatePosition) {
    // The view is built apart from the list and appended last, so a scenario copy that fails
    // returns 1 and leaves the document as it was.
    auto view = std::make_unique<CTabView>();
    // An empty name is stored as a single space, here and in RenameView.
    view->SetName(name.empty() ? " " : name);
    // A position that names no view is not an error: the new view is then appended without
    // scenarios.
    if (const auto* source = views.Find(templatePosition)) {
        for (const auto& scenario : source->scenarios) {
            auto copy = std::make_unique<CScenario>();
            if (copy->CopyFrom(*scenario, 1, true, true) != 0) return 1;
            view->scenarios.Append(std::move(copy));
        }
        // Every view holds its amounts in the document's one tax mode.
        view->taxMode = source->taxMode;
        // The count leaves out the combined scenario, which is stored at 0; with one user scenario
        // it is hidden, the same rule RemoveEntity applies.
        if (view->GetScenarioCount() == 1) view->scenarios.At(0).SetHidden(true);
    }
    views.Append(std::move(view));
    return 0;
}

int CPERT::RenameView(int view, const std::string& name) {
    auto* target = views.Find(view);
    if (target == nullptr) return 1;
    target->SetName(name.empty() ? " " : name);
    return 0;
}

int CPERT::RemoveView(int view) {
    views.Remove(view);
    return 0;
}

int CPERT::MoveView(int view, int after) {
    // Move reports failure as a negative number, which becomes the 1 that structural operations
    // return.
    return views.Move(view, after) < 0 ? 1 : 0;
}

int CPERT::SetViewHidden(int view, bool hidden) {
    auto* target = views.Find(view);
    if (target == nullptr) return 1;
    target->SetHidden(hidden);
    return 0;
}

// ---- scenarios ----

int CPERT::AddScenario(const std::string& name, std::int32_t weight, int templatePosition) {
    // The second lambda takes away the last stored scenario, which is the added one only as long
    // as a view's AddScenario appends at the end.
    return AddToEvery(
        Views(), [&](CTabView& v) { return v.AddScenario(name, weight, templatePosition); },
        [](CTabView& v) { v.scenarios.Remove(v.scenarios.Count() - 1); });
}

int CPERT::EditScenario(int scenario, const std::string& name, std::int32_t weight,
                        bool setWeight) {
    return RunOnEvery(
        Views(), [&](CTabView& v) { return v.EditScenario(scenario, name, weight, setWeight); });
}

int CPERT::RemoveScenario(int scenario) {
    return RunOnEvery(Views(), [&](CTabView& v) { return v.RemoveScenario(scenario); });
}

int CPERT::MoveScenario(int scenario, int after) {
    return RunOnEvery(Views(), [&](CTabView& v) { return v.MoveScenario(scenario, after); });
}

int CPERT::SetScenarioHidden(int scenario, bool hidden) {
    return RunOnEvery(Views(), [&](CTabView& v) { return v.SetScenarioHidden(scenario, hidden); });
}

// ---- removal through an address ----

void CPERT::RemoveEntity(const EntityAddress& a) {
    // Removals done before a failing one are not taken back when this raises.
    const auto check = [](int result) {
        if (result != 0) throw ModelError("Remove failed");
    };
    // The fields act independently here and do not form a path as in FindEntity. With view 2 and
    // scenario 1 set, view 2 goes first, then scenario 1 goes from every remaining view, not just
    // from view 2.
    if (a.view != kNo) {
        check(RemoveView(a.view));
        if (GetViewCount() == 1) views.At(0).SetHidden(true);
    }
    if (a.scenario != kNo) {
        check(RemoveScenario(a.scenario));
        // The count comes from view 0 alone but stands for all views, so the combined scenario is
        // hidden in each of them. Index -1 reaches it; a view without one is passed over.
        if (GetScenarioCount() == 1) {
            for (const auto& view : views) {
                if (auto* combined = view->FindScenario(-1)) combined->SetHidden(true);
            }
        }
    }
    if (a.company != kNo) {
        check(RemoveCompany(a.company));
        // Counted after the removal: going from two user companies to one hides the consolidated
        // company in every scenario of every view.
        if (GetCompanyCount() == 1) {
            for (auto* scenario : CollectScenarios()) {
                if (auto* consolidated = scenario->FindCompany(-1)) consolidated->SetHidden(true);
            }
        }
    }
    if (a.year != kNo) check(RemoveYear(a.year));
    // Both fields are needed to remove a row; a type or an item alone removes nothing.
    if (a.type != kNo && a.item != kNo) check(RemoveItem(a.type, a.item));
    if (a.graph != kNo) check(RemoveGraph(a.graph));
}

// ---- lookups ----

CBase& CPERT::GetEntity(const EntityAddress& a) const {
    CBase* entity = FindEntity(a);
    if (entity == nullptr) throw ModelError("Not Found");
    return *entity;
}

// Each of these probes builds on the one above it and passes its nullptr on, so a caller needs a
// single test at the end.
CScenario* CPERT::FindScenario(int view, int scenario) const {
    const auto* v = views.Find(view);
    return v != nullptr ? v->FindScenario(scenario) : nullptr;
}

CCompany* CPERT::FindCompany(int view, int scenario, int company) const {
    const auto* s = FindScenario(view, scenario);
    return s != nullptr ? s->FindCompany(company) : nullptr;
}

CYear* CPERT::FindYear(int view, int scenario, int company, int year) const {
    const auto* c = FindCompany(view, scenario, company);
    return c != nullptr ? c->FindYear(year) : nullptr;
}

CBase* CPERT::FindEntity(const EntityAddress& a) const {
    // Descends one level per set field and returns the entity reached at the first unset one: view
    // 0 and scenario 2 without a company give that scenario. A level that is set but missing gives
    // nullptr, not its parent.
    auto* view = views.Find(a.view);
    if (view == nullptr || a.scenario == kNo) return view;
    auto* scenario = view->FindScenario(a.scenario);
    if (scenario == nullptr || a.company == kNo) return scenario;
    auto* company = scenario->FindCompany(a.company);
    if (company == nullptr || (a.year == kNo && a.graph == kNo)) return company;
    // A graph may be addressed without a year and is then looked up in year 0. An item without a
    // year does not get this far unless a graph is set too, as the line above has already returned
    // the company.
    auto* year = company->FindYear(a.year == kNo ? 0 : a.year);
    if (year == nullptr) return nullptr;
    // Item fields take precedence: with one of them set, the graph field is ignored.
    if (a.type != kNo || a.item != kNo) return year->FindItem(a.type, a.item);
    if (a.graph == kNo) return year;
    return year->graphs.Find(a.graph);
}

CTaxSetup* CPERT::FindTaxSetup(int setup) const {
    const auto* company = DocumentCompany();
    return company != nullptr ? company->taxSetups.Find(setup) : nullptr;
}

// ---- counts ----

const CCompany* CPERT::DocumentCompany() const {
    // View 0 is whichever view is first at the moment, so moving views changes the company
    // returned here. The counts stay the same only because each structural operation reaches every
    // copy.
    const auto* view = views.Find(0);
    const auto* combined = view != nullptr ? view->FindScenario(-1) : nullptr;
    return combined != nullptr ? combined->FindCompany(-1) : nullptr;
}

int CPERT::GetScenarioCount() const {
    const auto* view = views.Find(0);
    return view != nullptr ? view->GetScenarioCount() : 0;
}

int CPERT::GetCompanyCount() const {
    const auto* view = views.Find(0);
    const auto* combined = view != nullptr ? view->FindScenario(-1) : nullptr;
    return combined != nullptr ? combined->GetCompanyCount() : 0;
}

int CPERT::GetYearCount() const {
    const auto* company = DocumentCompany();
    return company != nullptr ? company->GetYearCount() : 0;
}

int CPERT::GetGraphCount() const {
    const auto* company = DocumentCompany();
    // Graphs and rows belong to years, so the first year stands for the others; a company without
    // years counts 0.
    const auto* year = company != nullptr ? company->years.Find(0) : nullptr;
    return year != nullptr ? year->GetGraphCount() : 0;
}

int CPERT::GetItemCount(int type) const {
    const auto* company = DocumentCompany();
    const auto* year = company != nullptr ? company->years.Find(0) : nullptr;
    return year != nullptr ? year->GetItemCount(type) : 0;
}

int CPERT::GetTaxSetupCount() const {
    const auto* company = DocumentCompany();
    return company != nullptr ? company->GetTaxSetupCount() : 0;
}

int CPERT::GetTaxRateCount(int setup) const {
    const auto* company = DocumentCompany();
    return company != nullptr ? company->GetTaxRateCount(setup) : 0;
}

CTaxSetup& CPERT::GetTaxSetup(int setup) const {
    const auto* company = DocumentCompany();
    // Raised here only when there is no document company; a missing setup is left to the company's
    // own GetTaxSetup.
    if (company == nullptr) throw ModelError("Not Found");
    return company->GetTaxSetup(setup);
}

CTaxRate* CPERT::GetTaxRate(int setup, int rate) const {
    const auto* company = DocumentCompany();
    return company != nullptr ? company->GetTaxRate(setup, rate) : nullptr;
}

int CPERT::GetHiddenViewCount() const {
    int count = 0;
    for (const auto& view : views)
        count += view->IsHidden() ? 1 : 0;
    return count;
}

int CPERT::GetHiddenScenarioCount(int view) const {
    const auto* target = views.Find(view);
    return target != nullptr ? target->GetHiddenScenarioCount() : 0;
}

int CPERT::GetHiddenCompanyCount(int view, int scenario) const {
    const auto* target = views.Find(view);
    const auto* s = target != nullptr ? target->FindScenario(scenario) : nullptr;
    return s != nullptr ? s->GetHiddenCompanyCount() : 0;
}

int CPERT::GetHiddenYearCount(int view, int scenario, int company) const {
    const auto* target = views.Find(view);
    const auto* s = target != nullptr ? target->FindScenario(scenario) : nullptr;
    const auto* c = s != nullptr ? s->FindCompany(company) : nullptr;
    return c != nullptr ? c->GetHiddenYearCount() : 0;
}

int CPERT::GetHiddenGraphCount(int view, int scenario, int company, int year) const {
    const auto* target = views.Find(view);
    const auto* s = target != nullptr ? target->FindScenario(scenario) : nullptr;
    const auto* c = s != nullptr ? s->FindCompany(company) : nullptr;
    const auto* y = c != nullptr ? c->years.Find(year) : nullptr;
    return y != nullptr ? y->GetHiddenGraphCount() : 0;
}

std::int32_t CPERT::GetTaxMode(int view) const {
    const auto* target = views.Find(view);
    return target != nullptr ? target->taxMode : 1;
}

int CPERT::SetTaxMode(int mode) {
    int result = 0;
    // Pass exactly 0 or 1: views are compared with the number itself below, whereas the conversion
    // sees only zero or non-zero.
    const bool exclusive = mode != 0;
    for (const auto& view : views) {
        if (view->taxMode == mode) continue;
        // A view converts whole or not at all: when an amount of it would leave the range of
        // figures, nothing of it changes and the switch reports the failure.
        bool converts = true;
        for (auto* company : view->CollectCompanies()) {
            for (const auto& year : company->years) {
                // Loan is the upper bound in both passes, so a type numbered above it would be
                // left unconverted. Once a row fails, the test of converts keeps the remaining
                // years and companies from being tried.
                for (int type = 0; type <= Item::Loan && converts; ++type) {
                    for (const auto& row : year->Items(type)) {
                        const auto* item = Item::As<Item::CItem>(row.get());
                        // The trial results land in these two arrays and are dropped; the rows
                        // themselves change in the second pass. Rows that are not a CItem have no
                        // trial.
                        Item::Months<Money> e{};
                        Item::Months<Money> a{};
                        if (item != nullptr &&
                            !item->TaxModeConverted(exclusive, *company, *year, e, a)) {
                            converts = false;
                            break;
                        }
                    }
                }
            }
        }
        if (!converts) {
            // Only this view is given up. If the second of three views fails, the first and third
            // still switch, the second keeps its amounts and mode, and the call returns 1.
            result = 1;
            continue;
        }
        for (auto* company : view->CollectCompanies()) {
            for (const auto& year : company->years) {
                for (int type = 0; type <= Item::Loan; ++type) {
                    for (const auto& row : year->Items(type)) {
                        if (row->ConvertTaxMode(exclusive, *company, *year) != 0) result = 1;
                    }
                }
                // The year's display flag changes together with its amounts, so the two describe
                // the same mode.
                year->display.taxExclusive = exclusive;
            }
        }
        // Recorded once the amounts are converted. A later call with the same mode skips this view
        // because of it; without it the amounts would be converted a second time.
        view->taxMode = mode;
    }
    return result;
}

}  // namespace Database
