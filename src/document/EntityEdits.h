#pragma once

#include <optional>
#include <string>

#include "document/Edit.h"
#include "model/EntityAddress.h"

// The add and edit operations of companies, scenarios and views, as their dialogs pass them on.
// Names are stored trimmed (" " when empty). An add that fails leaves the forecast as it was; an
// edit that fails part way is recorded as a change (some copies may have changed). A failing
// data-root step shows no message.
namespace Doc {

using Database::EntityAddress;

// Appends a company to every scenario of every view with the currency weighting, copied from a
// template position: 0 the consolidated company (structure only), k company k - 1 (also its
// expected amounts). The second company shows the consolidated companies. The view goes to the
// new company.
class AddCompany final : public Edit {
  public:
    AddCompany(std::string name, double weight, int copyFrom)
        : name_(std::move(name)), weight_(weight), copyFrom_(copyFrom) {}
    std::string Name() const override { return "Add Company"; }
    EditResult Apply(Document& document) const override;

  private:
    std::string name_;
    double weight_;
    int copyFrom_;
};

// Where Edit Company sets the name and the weighting. Everywhere by default, as the editions
// without the weighting box do (with the weighting 1).
struct CompanyScope {
    // The weighting in every scenario; otherwise only in the scenario of this index.
    bool allScenarios = true;
    // Name and weighting in every view; otherwise only inside the view of this index (the name
    // then in all of its scenarios).
    bool allViews = true;
    int view = 0;
    int scenario = 0;
};

// Renames a company and sets its weighting (none: the weighting stays) in the scope.
class EditCompany final : public Edit {
  public:
    EditCompany(int company, std::string name, std::optional<double> weight, CompanyScope scope)
        : company_(company), name_(std::move(name)), weight_(weight), scope_(scope) {}
    // A user company of a user scenario is shown.
    static bool Enabled(const Document& document, const EntityAddress& position);
    std::string Name() const override { return "Edit Company"; }
    EditResult Apply(Document& document) const override;

  private:
    int company_;
    std::string name_;
    std::optional<double> weight_;
    CompanyScope scope_;
};

// Appends a scenario to every view with its weighting (0 to 100), copied from a template position:
// 0 the combined scenario (structure and actual amounts), k scenario k - 1 (also its expected
// amounts). The second scenario shows the combined scenarios. The view goes to the new scenario.
class AddScenario final : public Edit {
  public:
    AddScenario(std::string name, int weight, int copyFrom)
        : name_(std::move(name)), weight_(weight), copyFrom_(copyFrom) {}
    std::string Name() const override { return "Add Scenario"; }
    EditResult Apply(Document& document) const override;

  private:
    std::string name_;
    int weight_;
    int copyFrom_;
};

// Renames a scenario in every view and sets its weighting (none: it stays) in every view, or,
// without allViews, only in the view of that index.
class EditScenario final : public Edit {
  public:
    EditScenario(int scenario, std::string name, std::optional<int> weight, bool allViews = true,
                 int view = 0)
        : scenario_(scenario),
          name_(std::move(name)),
          weight_(weight),
          allViews_(allViews),
          view_(view) {}
    // A user scenario is shown.
    static bool Enabled(const Document& document, const EntityAddress& position);
    std::string Name() const override { return "Edit Scenario"; }
    EditResult Apply(Document& document) const override;

  private:
    int scenario_;
    std::string name_;
    std::optional<int> weight_;
    bool allViews_;
    int view_;
};

// Appends a view, a copy of the view at copyFrom. The second view shows the first one. The
// window goes to the new view.
class AddView final : public Edit {
  public:
    AddView(std::string name, int copyFrom) : name_(std::move(name)), copyFrom_(copyFrom) {}
    std::string Name() const override { return "Add View"; }
    EditResult Apply(Document& document) const override;

  private:
    std::string name_;
    int copyFrom_;
};

// Renames a view.
class EditView final : public Edit {
  public:
    EditView(int view, std::string name) : view_(view), name_(std::move(name)) {}
    // The shown view exists.
    static bool Enabled(const Document& document, const EntityAddress& position);
    std::string Name() const override { return "Edit View"; }
    EditResult Apply(Document& document) const override;

  private:
    int view_;
    std::string name_;
};

}  // namespace Doc
