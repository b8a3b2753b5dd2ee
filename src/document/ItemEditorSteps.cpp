/*
 * Works out where the item editor can move and carries out the move. StepTarget looks for the
 * neighbouring row, going on to another type at the end of a list, and CanStep checks each kind of
 * step against the position and the document. StepTo saves, asks CanStep and changes position_
 * before it loads. The changes there have no bounds of their own, so a new kind of step needs its
 * limit in CanStep first.
 */
#include "document/Document.h"
#include "document/ItemEditor.h"
#include "model/Company.h"
#include "model/PERT.h"

// The item editor's stepping through rows, years, companies and scenarios.
namespace Doc {

using Database::CCompany;
using Database::CPERT;

// The list must stay ascending, because StepTarget takes the first larger type going forward and
// the first smaller one going back.
std::vector<int> SteppingOrder(Database::Edition edition) {
    if (edition == Database::Edition::Advanced) return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    return {0, 1, 2, 4, 5, 6, 7, 8, 9, 10};
}

std::optional<std::pair<int, int>> ItemEditorState::StepTarget(Step step) const {
    if (!HasRow()) return std::nullopt;
    const int type = Type();
    const int item = position_.item;
    const std::vector<int> order = SteppingOrder(edition_);
    if (step == Step::NextItem) {
        if (item + 1 < Count(type)) return std::make_pair(type, item + 1);
        // Types without rows are passed over: after the last row of type 2, with type 4 empty, the
        // target is row 0 of type 5 if it has rows.
        for (const int t : order) {
            if (t > type && Count(t) > 0) return std::make_pair(t, 0);
        }
        return std::nullopt;
    }
    if (step == Step::PreviousItem) {
        if (item > 0) return std::make_pair(type, item - 1);
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            if (*it < type && Count(*it) > 0) return std::make_pair(*it, Count(*it) - 1);
        }
        return std::nullopt;
    }
    return std::nullopt;
}

bool ItemEditorState::CanStep(Step step) const {
    if (!HasRow()) return false;
    const auto& a = position_;
    const CPERT& root = document_->Root();
    switch (step) {
        case Step::PreviousItem:
        case Step::NextItem:
            return StepTarget(step).has_value();
        case Step::PreviousYear:
            return a.year > 0;
        case Step::NextYear: {
            const CCompany* company = Company();
            return company != nullptr && a.year < company->GetYearCount() - 1;
        }
        case Step::PreviousCompany:
            return a.company > 0;
        case Step::NextCompany: {
            const auto* scenario = root.FindScenario(a.view, a.scenario);
            return scenario != nullptr && a.company < scenario->GetCompanyCount() - 1;
        }
        case Step::PreviousScenario:
            return a.scenario > 0;
        case Step::NextScenario: {
            const auto* view = root.FindView(a.view);
            return view != nullptr && a.scenario < view->GetScenarioCount() - 1;
        }
    }
    return false;
}

EditResult ItemEditorState::StepTo(Step step) {
    // Saving comes first, so a refused entry keeps the editor on its row. The caller gets the
    // result of Save even when no step was possible, so ok does not prove a move.
    EditResult result = Save();
    if (!result.ok || !CanStep(step)) return result;
    switch (step) {
        case Step::PreviousItem:
        case Step::NextItem: {
            // CanStep has just found this target from the same position, so the optional holds a
            // value.
            const auto target = StepTarget(step);
            position_.type = target->first;
            position_.item = target->second;
            break;
        }
        case Step::PreviousYear:
            --position_.year;
            break;
        case Step::NextYear:
            ++position_.year;
            break;
        case Step::PreviousCompany:
            --position_.company;
            break;
        case Step::NextCompany:
            ++position_.company;
            break;
        case Step::PreviousScenario:
            --position_.scenario;
            break;
        case Step::NextScenario:
            ++position_.scenario;
            break;
    }
    Load();
    return result;
}
}  // namespace Doc
