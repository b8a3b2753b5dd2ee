/*
 * Keeps what the sheet shows (position_) and what is selected in it (selection_), each as an
 * address of view, scenario, company and year or graph. The Select calls for one level go through
 * SwitchPosition, which commits an open edit, carries the selection along, asks for a rebuild and
 * reports the level. SelectAddress runs them from the top level down.
 */
#include "view/MainView.h"

#include "document/Document.h"
#include "model/ModelError.h"
#include "model/PERT.h"

namespace View {

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

CMainView::CMainView(int runningMode, QWidget* parent)
    : QAbstractScrollArea(parent), runningMode_(runningMode) {}

CMainView::~CMainView() = default;

namespace {

// The first index of a list whose entity is shown, or fallback when every one is hidden.
template <class Get>
int FirstShown(int first, int count, Get&& get, int fallback) {
    // With entity 0 hidden and entity 1 shown the result is 1. A ModelError ends the search at
    // once with the fallback.
    for (int i = first; i < count; ++i) {
        try {
            if (!get(i).IsHidden()) return i;
        } catch (const Database::ModelError&) {
            return fallback;
        }
    }
    return fallback;
}

}  // namespace

Database::CPERT* CMainView::Root() const {
    return document_ != nullptr ? &document_->Root() : nullptr;
}

const Persistence::DocumentFields* CMainView::Fields() const {
    return document_ != nullptr ? &document_->Fields() : nullptr;
}

void CMainView::SetDocument(Doc::Document* document) {
    document_ = document;
    Database::CPERT* root = Root();
    position_ = EntityAddress();
    selection_ = EntityAddress();
    if (root != nullptr && root->GetViewCount() > 0) {
        const int v = FirstShown(
            0, root->GetViewCount(), [&](int i) -> auto& { return root->GetView(i); }, 0);
        auto& view = root->GetView(v);
        const int s = FirstShown(
            0, view.GetScenarioCount(), [&](int i) -> auto& { return view.GetScenario(i); }, -1);
        auto& scenario = view.GetScenario(s);
        const int c = FirstShown(
            0, scenario.GetCompanyCount(), [&](int i) -> auto& { return scenario.GetCompany(i); },
            -1);
        auto& company = scenario.GetCompany(c);
        // When all years are hidden the first one is still taken; kNo is left for a company
        // without years.
        const int y = FirstShown(
            0, company.GetYearCount(), [&](int i) -> auto& { return company.GetYear(i); },
            company.GetYearCount() > 0 ? 0 : kNo);
        position_ = EntityAddress(v, s, c, y, kNo, kNo);
    }
    // Runs after the position is set, so an override already sees the new document and position.
    DocumentChanged();
    RequestRebuild();
    // Reports all five levels, also without a document, so that listeners drop the old indexes.
    // The order matches the level numbers in SwitchPosition: 3 is the year, 4 the graph.
    for (int level = 0; level < 5; ++level) {
        const int values[] = {position_.view, position_.scenario, position_.company, position_.year,
                              position_.graph};
        emit PositionShown(level, values[level]);
    }
}

// A hidden entity counts as unresolved, just like an address the model rejects.
bool CMainView::Resolves(const EntityAddress& address) const {
    if (Root() == nullptr) return false;
    try {
        return !Root()->GetEntity(address).IsHidden();
    } catch (const Database::ModelError&) {
        return false;
    }
}

void CMainView::SwitchPosition(int level, int i) {
    if (i == kNo) return;
    std::int32_t* fields[] = {&position_.view, &position_.scenario, &position_.company,
                              &position_.year, &position_.graph};
    std::int32_t* selected[] = {&selection_.view, &selection_.scenario, &selection_.company,
                                &selection_.year, &selection_.graph};
    if (*fields[level] != i) {
        // Committed before either address changes, while the editor's cell is still the one shown.
        CommitEdit();
        *selected[level] = i;
        // Year and graph exclude each other, in the selection as in the position: choosing one
        // clears the other.
        if (level == 3) selection_.graph = kNo;
        if (level == 4) selection_.year = kNo;
        // The selection follows the switch, so a line selected in year 1 becomes the same line in
        // year 2. If that entity is hidden or does not exist, nothing stays selected.
        if (!(selection_ == EntityAddress()) && !Resolves(selection_)) selection_ = EntityAddress();
        *fields[level] = i;
        if (level == 3) position_.graph = kNo;
        if (level == 4) position_.year = kNo;
        RequestRebuild();
    }
    // Sent even when the index was already current.
    emit PositionShown(level, i);
}

void CMainView::SelectView(int i) {
    SwitchPosition(0, i);
}
void CMainView::SelectScenario(int i) {
    SwitchPosition(1, i);
}
void CMainView::SelectCompany(int i) {
    SwitchPosition(2, i);
}
void CMainView::SelectYear(int i) {
    SwitchPosition(3, i);
}
void CMainView::SelectGraph(int i) {
    SwitchPosition(4, i);
}

void CMainView::SelectAddress(const EntityAddress& address) {
    if (address == EntityAddress()) {
        selection_ = EntityAddress();
    } else {
        // Levels that are kNo in the address are skipped by SwitchPosition, so selecting a
        // scenario leaves the shown company and year alone.
        SelectView(address.view);
        SelectScenario(address.scenario);
        SelectCompany(address.company);
        if (address.graph != kNo && address.year == kNo) {
            SelectGraph(address.graph);
        } else {
            SelectYear(address.year);
        }
        // Set last, because the switches above alter selection_ themselves.
        selection_ = address;
    }
    viewport()->update();
}

void CMainView::RequestRebuild(bool rebuild) {
    // A pending request survives a later call with false, which just repaints.
    rebuild_ = rebuild_ || rebuild;
    viewport()->update();
}

}  // namespace View
