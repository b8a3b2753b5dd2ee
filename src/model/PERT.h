#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/EntityAddress.h"
#include "model/Operations.h"
#include "model/TabView.h"

namespace Database {

// The root of a forecast. Every structural operation is applied to every view, and through each
// view to every scenario (the combined one included), every company (the consolidated one
// included) and every year, so that all copies keep the same companies, years and rows.
// Structural operations return 0 on success and 1 on failure and raise nothing; lookups raise a
// ModelError ("Not Found").
class CPERT final : public CBase,
                    public CompanyOperations<CPERT>,
                    public ScenarioOperations<CPERT> {
  public:
    const char* ClassName() const override { return "CPERT"; }

    ObjectList<CTabView> views;

    // ---- views ----
    // Appends a view; a template position that names a view copies every scenario of it.
    int AddView(const std::string& name, int templatePosition);
    int RenameView(int view, const std::string& name);
    int RemoveView(int view);
    int MoveView(int view, int after);
    int SetViewHidden(int view, bool hidden);

    // ---- scenarios (every view) ----
    int AddScenario(const std::string& name, std::int32_t weight, int templatePosition);
    int EditScenario(int scenario, const std::string& name, std::int32_t weight, bool setWeight);
    int RemoveScenario(int scenario);
    int MoveScenario(int scenario, int after);
    int SetScenarioHidden(int scenario, bool hidden);

    // Removes what the address names: each field that is not NoIndex, in the order view,
    // scenario, company, year, item (type and item), graph. A failing removal raises
    // "Remove failed". A removal that leaves one view hides it; one user scenario hides the
    // combined scenarios; one user company hides the consolidated companies.
    void RemoveEntity(const EntityAddress& address);

    // ---- lookups ("Not Found" when missing) ----
    CTabView& GetView(int view) const { return views.At(view); }
    CScenario& GetScenario(int view, int index) const { return GetView(view).GetScenario(index); }
    CCompany& GetCompany(int view, int scenario, int index) const {
        return GetScenario(view, scenario).GetCompany(index);
    }
    CBase& GetEntity(const EntityAddress& address) const;

    // ---- probes: nullptr when the entity does not exist ----
    CTabView* FindView(int view) const { return views.Find(view); }
    CScenario* FindScenario(int view, int scenario) const;
    CCompany* FindCompany(int view, int scenario, int company) const;
    CYear* FindYear(int view, int scenario, int company, int year) const;
    CBase* FindEntity(const EntityAddress& address) const;
    // The document's tax setup (see the counts below), or nullptr.
    CTaxSetup* FindTaxSetup(int setup) const;

    // ---- counts of the document, through view 0, its combined scenario and that scenario's
    // consolidated company (year 0 for graphs and items); 0 when there is none ----
    int GetViewCount() const { return views.Count(); }
    int GetScenarioCount() const;
    int GetCompanyCount() const;
    int GetYearCount() const;
    int GetGraphCount() const;
    int GetItemCount(int type) const;
    int GetTaxSetupCount() const;
    int GetTaxRateCount(int setup) const;
    // The document's tax setup ("Not Found" when missing) and rate (nullptr when missing).
    CTaxSetup& GetTaxSetup(int setup) const;
    CTaxRate* GetTaxRate(int setup, int rate) const;

    // ---- hidden user entities, for the Unhide commands; 0 when the owner is missing ----
    int GetHiddenViewCount() const;
    int GetHiddenScenarioCount(int view) const;
    int GetHiddenCompanyCount(int view, int scenario) const;
    int GetHiddenYearCount(int view, int scenario, int company) const;
    int GetHiddenGraphCount(int view, int scenario, int company, int year) const;

    // ---- calculation ----
    // Recomputes every derived value of every view (see calc/Calculation.h).
    void Calculate();
    // Switches every view whose tax mode differs to the mode given (1 exclusive, 0 inclusive),
    // converting its stored amounts; 1 when a row failed.
    int SetTaxMode(int mode);

    // ---- settings ----
    // 1 (exclusive) when the view does not exist.
    std::int32_t GetTaxMode(int view) const;
    std::int32_t GetBrackets() const { return brackets_; }
    void SetBrackets(std::int32_t value) { brackets_ = value; }
    std::int32_t GetCents() const { return cents_; }
    void SetCents(std::int32_t value) { cents_ = value; }
    std::int32_t GetPercentageColumn() const { return percentageColumn_; }
    void SetPercentageColumn(std::int32_t value) { percentageColumn_ = value; }
    // 0 "As Selected", 1 "Collapsed", 2 "Per Display", 3 "Expanded".
    std::int32_t GetPrintLayout() const { return printLayout_; }
    void SetPrintLayout(std::int32_t value) { printLayout_ = value; }
    void SetPageMargins(std::int32_t left, std::int32_t top, std::int32_t right,
                        std::int32_t bottom) {
        margins_ = {left, top, right, bottom};
    }
    std::int32_t GetLeftMargin() const { return margins_[0]; }
    std::int32_t GetTopMargin() const { return margins_[1]; }
    std::int32_t GetRightMargin() const { return margins_[2]; }
    std::int32_t GetBottomMargin() const { return margins_[3]; }

    std::vector<CCompany*> CollectCompanies();
    std::vector<CScenario*> CollectScenarios();

  private:
    // View 0's combined scenario's consolidated company, or nullptr.
    const CCompany* DocumentCompany() const;
    std::vector<CTabView*> Views();

    std::int32_t brackets_ = 1;
    std::int32_t cents_ = 1;
    std::int32_t percentageColumn_ = 1;
    std::array<std::int32_t, 4> margins_{};
    std::int32_t printLayout_ = 2;
};

}  // namespace Database
