/*
 * Carries out adding and editing companies, scenarios and views on the document's data root, and
 * reports the outcome as an EditResult. Parameters are checked before the forecast is touched, so
 * a refusal means nothing changed. An add then selects the new entry, while company and scenario
 * edits gather the status of several model calls and count as a change even when one of them
 * fails.
 */
#include "document/EntityEdits.h"

#include "document/Document.h"
#include "document/EntityForms.h"
#include "model/Money.h"

namespace Doc {

namespace {

using Database::Level;

// The changed flag keeps its default false, so a refusal alone does not mark the document
// modified. Without a text the caller gets a failure with nothing to show.
EditResult Refused(const std::string& text = {}) {
    EditResult result;
    result.ok = false;
    if (!text.empty()) result.messages.push_back({"Error", text});
    return result;
}

// The outcome of an operation over several copies: a failure may have changed some of them.
EditResult Done(int status) {
    // A nonzero status clears ok but still sets changed, so copies altered before the failure are
    // recorded and can be undone.
    EditResult result;
    result.ok = status == 0;
    result.changed = true;
    return result;
}

EditResult Added(Level level, int index) {
    EditResult result;
    result.changed = true;
    result.select = EntityAddress::Only(level, index);
    return result;
}

}  // namespace

// ---- companies ----

EditResult AddCompany::Apply(Document& document) const {
    auto& root = document.Root();
    if (!Database::WeightingInRange(weight_)) return Refused(WeightingRangeMessage());
    // The adds are transactional: a failure leaves every copy as it was.
    if (root.AddCompany(DialogName(name_), weight_, copyFrom_) != 0) return Refused();
    const int count = root.GetCompanyCount();
    // Index -1 is the consolidated company. It is shown only when the count reaches exactly 2; a
    // third company leaves its hidden state as it is.
    if (count == 2) root.SetCompanyHidden(-1, false);
    return Added(Level::Company, count - 1);
}

bool EditCompany::Enabled(const Document& document, const EntityAddress& position) {
    // The sign tests are needed because -1 is a valid index for the combined scenario, which the
    // lookup alone would not rule out.
    return position.scenario >= 0 && position.company >= 0 &&
           document.Root().FindCompany(position.view, position.scenario, position.company) !=
               nullptr;
}

EditResult EditCompany::Apply(Document& document) const {
    auto& root = document.Root();
    const std::string name = DialogName(name_);
    // The 1.0 only fills the argument when no weighting was given; setWeight tells the model calls
    // whether to store it.
    const double weight = weight_.value_or(1.0);
    const bool setWeight = weight_.has_value();
    if (!Database::WeightingInRange(weight)) return Refused(WeightingRangeMessage());
    if (root.FindCompany(scope_.allViews ? 0 : scope_.view, -1, company_) == nullptr)
        return Refused();
    int status = 0;
    if (scope_.allViews) {
        // This call renames everywhere but sets the weighting only for all scenarios. With
        // allScenarios off and scenario 2, the loop below then sets it in scenario 2 of each view;
        // a missing scenario adds 1 to the status and the loop goes on.
        status |= root.EditCompany(company_, name, weight, setWeight && scope_.allScenarios);
        if (setWeight && !scope_.allScenarios) {
            // The scenario of the current index, in every view.
            for (const auto& view : root.views) {
                auto* scenario = view->FindScenario(scope_.scenario);
                status |=
                    scenario != nullptr ? scenario->EditCompany(company_, name, weight, true) : 1;
            }
        }
    } else {
        auto* view = root.FindView(scope_.view);
        if (view == nullptr) return Refused();
        status |= view->EditCompany(company_, name, weight, setWeight && scope_.allScenarios);
        if (setWeight && !scope_.allScenarios) {
            auto* scenario = view->FindScenario(scope_.scenario);
            status |= scenario != nullptr ? scenario->EditCompany(company_, name, weight, true) : 1;
        }
    }
    return Done(status);
}

// ---- scenarios ----

EditResult AddScenario::Apply(Document& document) const {
    auto& root = document.Root();
    if (weight_ < 0 || weight_ > kMaxWeighting)
        return Refused(IntegerRangeMessage(0, kMaxWeighting));
    if (root.AddScenario(DialogName(name_), weight_, copyFrom_) != 0) return Refused();
    const int count = root.GetScenarioCount();
    if (count == 2) root.SetScenarioHidden(-1, false);
    return Added(Level::Scenario, count - 1);
}

bool EditScenario::Enabled(const Document& document, const EntityAddress& position) {
    return position.scenario >= 0 &&
           document.Root().FindScenario(position.view, position.scenario) != nullptr;
}

EditResult EditScenario::Apply(Document& document) const {
    auto& root = document.Root();
    if (weight_ && (*weight_ < 0 || *weight_ > kMaxWeighting))
        return Refused(IntegerRangeMessage(0, kMaxWeighting));
    if (root.FindScenario(allViews_ ? 0 : view_, scenario_) == nullptr) return Refused();
    const std::string name = DialogName(name_);
    const int weight = weight_.value_or(0);
    // The name goes to every view even when allViews_ is off; only the weighting is limited to one
    // view. As 0 is a valid weighting, the flag, not the value, says whether to set it.
    int status = root.EditScenario(scenario_, name, weight, weight_ && allViews_);
    if (weight_ && !allViews_) {
        auto* view = root.FindView(view_);
        status |= view != nullptr ? view->EditScenario(scenario_, name, weight, true) : 1;
    }
    return Done(status);
}

// ---- views ----

EditResult AddView::Apply(Document& document) const {
    auto& root = document.Root();
    if (root.AddView(DialogName(name_), copyFrom_) != 0) return Refused();
    const int count = root.GetViewCount();
    // The entry shown here is the first ordinary view, index 0, as opposed to the -1 used for
    // companies and scenarios.
    if (count == 2) root.SetViewHidden(0, false);
    return Added(Level::View, count - 1);
}

bool EditView::Enabled(const Document& document, const EntityAddress& position) {
    return document.Root().FindView(position.view) != nullptr;
}

EditResult EditView::Apply(Document& document) const {
    // A single rename call does the work, so its failure is reported as no change, unlike the
    // edits that end in Done.
    if (document.Root().RenameView(view_, DialogName(name_)) != 0) return Refused();
    EditResult result;
    result.changed = true;
    return result;
}

}  // namespace Doc
