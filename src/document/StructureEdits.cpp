/*
 * Removes entities of the forecast and reorders them, each through one operation of the document's
 * root. The addresses decide what happens: RemoveEntity takes the index at its level, while
 * MoveEntity tells a row, a graph or a larger entity by which fields of the source are set.
 * Structure tells ahead of the move which rows or values it will touch, so its reckoning of the
 * new place has to stay the same as the one in Apply.
 */
#include "document/StructureEdits.h"

#include <algorithm>
#include <cctype>

#include "document/Document.h"
#include "document/HideEdits.h"
#include "model/ModelError.h"

namespace Doc {

namespace {

constexpr int kNo = EntityAddress::NoIndex;

const char* LevelName(Level level) {
    switch (level) {
        case Level::View:
            return "View";
        case Level::Scenario:
            return "Scenario";
        case Level::Company:
            return "Company";
        case Level::Year:
            return "Year";
        case Level::Graph:
            break;
    }
    return "Graph";
}

}  // namespace

bool RemoveEntity::Enabled(const Document& document, Level level, const EntityAddress& position) {
    const auto& root = document.Root();
    switch (level) {
        case Level::View:
            return root.GetViewCount() >= 2;
        case Level::Scenario:
            // An index of -1 stands for the combined scenario, and for the consolidated company
            // below; neither can be removed, and one user entity has to remain.
            return position.scenario >= 0 && root.GetScenarioCount() >= 2;
        case Level::Company:
            return position.company >= 0 && root.GetCompanyCount() >= 2;
        case Level::Year: {
            // Only the first or the last year goes, so that the years stay consecutive.
            const int count = root.GetYearCount();
            return position.year != kNo && count >= 2 &&
                   (position.year == 0 || position.year == count - 1);
        }
        case Level::Graph:
            break;
    }
    return position.graph != kNo;
}

std::string RemoveEntity::Name() const {
    return std::string("Remove ") + LevelName(level_);
}

std::string RemoveEntity::ChangeName(const Document&) const {
    return std::string("Delete ") + LevelName(level_);
}

std::string MoveEntity::ChangeName(const Document&) const {
    return "Move " + KindName(KindOf(source_));
}

std::string RemoveEntity::Question() const {
    std::string name = LevelName(level_);
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // For a company this ends in "delete the current company?".
    return "Are you sure you want to delete the current " + name + "?";
}

EditResult RemoveEntity::Apply(Document& document) const {
    EditResult result;
    // A failed removal may have changed some copies already: the change is recorded either way.
    result.changed = true;
    const Level shown = level_ == Level::Graph ? Level::Year : level_;
    // The entity shown may be the one that goes, so the selection moves to index 0 of the level,
    // also when the removal fails. A graph has no such place and selects the first year.
    result.select = EntityAddress::Only(shown, 0);
    try {
        document.Root().RemoveEntity(EntityAddress::Only(level_, position_.At(level_)));
    } catch (const Database::ModelError&) {
        result.ok = false;
        result.messages.push_back(FailureMessage());
    }
    return result;
}

std::optional<StructureScope> MoveEntity::Structure(const Document& document) const {
    const EntityAddress& source = source_;
    const EntityAddress& target = target_;
    StructureScope scope;
    if (source.type != kNo && source.item != kNo) {
        const int type = source.type;
        // Every row's tax slots move with a tax row.
        if (type == Item::Tax) return scope.TaxSlots();
        // The place behind which the row goes, as Apply finds it; a row that moves to the front
        // or behind a row before it changes the stretch from that place on.
        int after = -1;
        if (target.type == type) {
            after = target.item != kNo ? target.item : -1;
        } else if (target.type != kNo && type < target.type) {
            after = document.Root().GetItemCount(type) - 1;
        }
        if (after >= document.Root().GetItemCount(type)) after = -1;
        // The stretch runs between the old and the new place, whichever comes first. Row 5 dropped
        // on row 2 has after = 2 and touches rows 3 to 5; row 1 dropped on row 4 touches rows 1 to
        // 4. With after = -1 the stretch starts at row 0.
        const int from = after < source.item ? std::max(after + 1, 0) : source.item;
        const int to = after < source.item ? source.item : after;
        scope.Touch(type, std::max(from, 0), to + 1).Links(document.Root(), type);
        return scope;
    }
    if (source.graph != kNo && source.type == kNo) {
        scope.years = true;
        return scope;
    }
    return std::nullopt;
}

EditResult MoveEntity::Apply(Document& document) const {
    Database::CPERT& root = document.Root();
    const EntityAddress& source = source_;
    const EntityAddress& target = target_;
    EditResult nothing;
    nothing.ok = false;
    // Stays -1 when no branch below finds a move to make. That ends without a message, unlike
    // another nonzero status from the root, which adds the failure message.
    int status = -1;
    if (source.type != kNo && source.item != kNo) {
        const int type = source.type;
        int after = -1;
        if (target.type == type) {
            // Dropped on a row of its own type, the row goes behind it. Dropped on a type heading,
            // or on a type above, it keeps -1, the front; a type below puts it behind the last row
            // of its type.
            after = target.item != kNo ? target.item : -1;
        } else if (target.type != kNo && type < target.type) {
            after = root.GetItemCount(type) - 1;
        }
        status = root.MoveItem(type, source.item, after);
    } else if (source.graph != kNo && source.type == kNo) {
        if (target.type != kNo) return nothing;
        // Only a target that names a graph and no year counts as a graph to go behind; otherwise
        // the graph moves to the front.
        const bool behindGraph = target.graph != kNo && target.year == kNo;
        status = root.MoveGraph(source.graph, behindGraph ? target.graph : -1);
    } else if (source.year == kNo && source.graph == kNo && source.type == kNo) {
        // Views, scenarios and companies are dropped on their own kind only, so a target reaching
        // down to a year, graph or row is turned away. The branches below test the deepest field
        // of the source first, because a company's address may name its scenario and view too.
        const bool targetDeeper = target.year != kNo || target.graph != kNo || target.type != kNo;
        if (targetDeeper) return nothing;
        if (source.company != kNo) {
            if (target.company == kNo) return nothing;
            status = root.MoveCompany(source.company, target.company);
        } else if (source.scenario != kNo) {
            if (target.scenario == kNo || target.company != kNo) return nothing;
            status = root.MoveScenario(source.scenario, target.scenario);
        } else if (source.view != kNo) {
            if (target.view == kNo || target.scenario != kNo) return nothing;
            status = root.MoveView(source.view, target.view);
        }
    }
    if (status == -1) return nothing;
    EditResult result;
    if (status != 0) {
        // The root's operations check before they change anything.
        result.ok = false;
        result.messages.push_back(FailureMessage());
        return result;
    }
    result.changed = true;
    return result;
}

}  // namespace Doc
