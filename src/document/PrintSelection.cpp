/*
 * Builds two tick trees over the forecast, one without hidden entities and one with them, and
 * writes the ticks back as print flags. Nodes sit in one flat vector per tree and refer to each
 * other by index; a node's twin is the same entity in the other tree. Leaves are years and graphs
 * with a state from their print flag, and the states above them are derived from their children.
 * Click changes both trees together, and Apply writes one of them to the forecast. The two edits
 * at the end change print settings and margins, and report a change when the values differ.
 */
#include "document/PrintSelection.h"

#include <map>
#include <tuple>

#include "document/Document.h"
#include "model/PERT.h"

namespace Doc {

using Database::EntityAddress;
// Marks the levels an address does not reach, so a company's node has kNo for year and graph.
constexpr int kNo = EntityAddress::NoIndex;

namespace {

std::string YearCaption(const Database::CYear& year) {
    const std::string& name = year.GetName();
    // A name that is empty or made of spaces would give a node without a readable caption, so the
    // year's number stands in.
    if (name.find_first_not_of(' ') == std::string::npos) return std::to_string(year.year);
    return name;
}

}  // namespace

PrintSelection::PrintSelection(const Database::CPERT& root) {
    // When each view is hidden, the shown tree lists them regardless, as it would otherwise hold
    // nothing but the root. Hidden entities below a view still stay out of it.
    bool everyViewHidden = true;
    for (int v = 0; v < root.GetViewCount(); ++v)
        everyViewHidden = everyViewHidden && root.FindView(v)->IsHidden();
    for (const Tree tree : {Shown, All}) {
        const bool all = tree == All;
        // A hidden entity is skipped together with what lies below it, as the loops continue
        // before they reach its children.
        const auto shown = [&](const Database::CBase& entity) { return all || !entity.IsHidden(); };
        const int top = Add(tree, -1, "ALL", EntityAddress(), Root, Unticked);
        for (int v = 0; v < root.GetViewCount(); ++v) {
            const auto* view = root.FindView(v);
            if (!all && view->IsHidden() && !everyViewHidden) continue;
            const int viewNode = Add(tree, top, view->GetName(),
                                     EntityAddress(v, kNo, kNo, kNo, kNo, kNo), View, Unticked);
            // Index -1 is the combined scenario, and for companies below it is the consolidated
            // one. Either may be missing, hence the null checks.
            for (int s = -1; s < view->GetScenarioCount(); ++s) {
                const auto* scenario = view->FindScenario(s);
                if (scenario == nullptr || !shown(*scenario)) continue;
                const int scenarioNode =
                    Add(tree, viewNode, scenario->GetName(),
                        EntityAddress(v, s, kNo, kNo, kNo, kNo), Scenario, Unticked);
                for (int c = -1; c < scenario->GetCompanyCount(); ++c) {
                    const auto* company = scenario->FindCompany(c);
                    if (company == nullptr || !shown(*company)) continue;
                    const int companyNode =
                        Add(tree, scenarioNode, company->GetName(),
                            EntityAddress(v, s, c, kNo, kNo, kNo), Company, Unticked);
                    for (int y = 0; y < company->GetYearCount(); ++y) {
                        const auto* year = company->FindYear(y);
                        if (!shown(*year)) continue;
                        Add(tree, companyNode, YearCaption(*year),
                            EntityAddress(v, s, c, y, kNo, kNo), Year,
                            year->GetPrintFlag() == 1 ? Ticked : Unticked);
                    }
                    // Graphs are listed once per company, taken from its first year, so their
                    // addresses carry no year. Apply writes their flags back to that same year. A
                    // company without years gets no graph nodes.
                    const auto* first = company->FindYear(0);
                    for (int g = 0; first != nullptr && g < first->GetGraphCount(); ++g) {
                        const auto* graph = first->graphs.Find(g);
                        if (!shown(*graph)) continue;
                        Add(tree, companyNode, graph->GetName(),
                            EntityAddress(v, s, c, kNo, kNo, kNo, g), Graph,
                            graph->GetPrintFlag() == 1 ? Ticked : Unticked);
                    }
                }
            }
        }
        // Inner states from the leaves, the deepest first (children follow their parents).
        auto& nodes = trees_[tree];
        // Add needs the parent's index, so a parent stands before its children in the vector.
        // Going backwards means each child has its final state when its parent is derived.
        for (size_t i = nodes.size(); i-- > 0;) {
            // The level test also catches a company, scenario or view without children, which
            // Derive sets to Unticked.
            if (!nodes[i].children.empty() || nodes[i].level < Year)
                nodes[i].state = Derive(tree, static_cast<int>(i));
        }
    }
    // Twins: the same level and address.
    const auto key = [](const Node& n) {
        const auto& a = n.address;
        return std::make_tuple(n.level, a.view, a.scenario, a.company, a.year, a.graph);
    };
    // Indexes the shown tree by key, so that each node of the full tree finds its counterpart with
    // one lookup. The link is then stored on both sides.
    std::map<decltype(key(Node{})), int> shownNodes;
    for (size_t i = 0; i < trees_[Shown].size(); ++i)
        shownNodes[key(trees_[Shown][i])] = static_cast<int>(i);
    for (size_t i = 0; i < trees_[All].size(); ++i) {
        auto& node = trees_[All][i];
        const auto it = shownNodes.find(key(node));
        // A hidden entity has no node in the shown tree and gets no twin.
        if (it == shownNodes.end()) continue;
        node.twin = it->second;
        trees_[Shown][static_cast<size_t>(it->second)].twin = static_cast<int>(i);
    }
}

int PrintSelection::Add(Tree tree, int parent, std::string caption, const EntityAddress& address,
                        int level, State state) {
    auto& nodes = trees_[tree];
    Node node;
    node.caption = std::move(caption);
    node.address = address;
    node.level = level;
    node.state = state;
    node.parent = parent;
    nodes.push_back(std::move(node));
    // Callers keep this index and no pointer, because a later push_back may move the nodes.
    const int index = static_cast<int>(nodes.size()) - 1;
    if (parent >= 0) nodes[static_cast<size_t>(parent)].children.push_back(index);
    return index;
}

// Looks at direct children only, so their states must be up to date first. One ticked and one
// unticked child give Partly, and so does a single child that is itself Partly.
PrintSelection::State PrintSelection::Derive(Tree tree, int node) const {
    const auto& children = At(tree, node).children;
    if (children.empty()) return Unticked;
    bool allTicked = true;
    bool allUnticked = true;
    for (const int child : children) {
        const State s = At(tree, child).state;
        allTicked = allTicked && s == Ticked;
        allUnticked = allUnticked && s == Unticked;
    }
    return allTicked ? Ticked : allUnticked ? Unticked : Partly;
}

// Gives the node and everything below it the same state. The nodes above are left as they were, so
// a DeriveAncestors call has to follow.
void PrintSelection::Set(Tree tree, int node, State state) {
    auto& n = trees_[tree][static_cast<size_t>(node)];
    n.state = state;
    for (const int child : n.children)
        Set(tree, child, state);
}

void PrintSelection::DeriveAncestors(Tree tree, int node) {
    // Goes from the nearest parent up to the root, since each level's state rests on the one below
    // it.
    for (int p = At(tree, node).parent; p >= 0; p = At(tree, p).parent)
        trees_[tree][static_cast<size_t>(p)].state = Derive(tree, p);
}

void PrintSelection::Click(Tree tree, int node) {
    if (node < 0 || static_cast<size_t>(node) >= trees_[tree].size()) return;
    // A partly ticked node is cleared, and a second click then ticks all of it.
    const State state = At(tree, node).state == Unticked ? Ticked : Unticked;
    Set(tree, node, state);
    DeriveAncestors(tree, node);
    const int twin = At(tree, node).twin;
    if (twin < 0) return;
    const Tree other = tree == Shown ? All : Shown;
    // Sets the same state instead of toggling, because the twins can differ. With a hidden
    // unticked year, a company may be Ticked in the shown tree and Partly in the full one. The
    // twin's subtree includes such hidden entities, so they take the state too.
    Set(other, twin, state);
    DeriveAncestors(other, twin);
}

void PrintSelection::Apply(Database::CPERT& root, Tree shown) const {
    // Clears the flags of every year and graph first. What the chosen tree does not list, such as
    // hidden years when the shown tree is applied, therefore ends up not printed, and so do graphs
    // of later years.
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const auto* view = root.FindView(v);
        for (int s = -1; s < view->GetScenarioCount(); ++s) {
            const auto* scenario = view->FindScenario(s);
            for (int c = -1; scenario != nullptr && c < scenario->GetCompanyCount(); ++c) {
                const auto* company = scenario->FindCompany(c);
                for (int y = 0; company != nullptr && y < company->GetYearCount(); ++y) {
                    auto* year = company->FindYear(y);
                    year->SetPrintFlag(0);
                    for (int g = 0; g < year->GetGraphCount(); ++g)
                        year->graphs.Find(g)->SetPrintFlag(0);
                }
            }
        }
    }
    for (const auto& node : trees_[shown]) {
        // Inner nodes have no flag of their own; their state is just a summary of the leaves.
        if (node.level != Year && node.level != Graph) continue;
        const auto& a = node.address;
        auto* company = root.FindCompany(a.view, a.scenario, a.company);
        // The address is looked up again in the given root, and a node whose entity is not found
        // there is passed over.
        if (company == nullptr) continue;
        const int flag = node.state == Ticked ? 1 : 0;
        if (node.level == Year) {
            if (auto* year = company->FindYear(a.year)) year->SetPrintFlag(flag);
        } else if (auto* first = company->FindYear(0)) {
            if (auto* graph = first->graphs.Find(a.graph)) graph->SetPrintFlag(flag);
        }
    }
}

namespace {

// Every print flag of the forecast (years and graphs) in order, and the outline.
std::vector<std::int32_t> PrintValues(const Database::CPERT& root) {
    // The walk must match the one in Apply, or a changed flag could go unnoticed. As Apply adds
    // and removes nothing, two lists taken before and after it line up entry by entry.
    std::vector<std::int32_t> values{root.GetPrintLayout()};
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const auto* view = root.FindView(v);
        for (int s = -1; s < view->GetScenarioCount(); ++s) {
            const auto* scenario = view->FindScenario(s);
            for (int c = -1; scenario != nullptr && c < scenario->GetCompanyCount(); ++c) {
                const auto* company = scenario->FindCompany(c);
                for (int y = 0; company != nullptr && y < company->GetYearCount(); ++y) {
                    const auto* year = company->FindYear(y);
                    values.push_back(year->GetPrintFlag());
                    for (int g = 0; g < year->GetGraphCount(); ++g)
                        values.push_back(year->graphs.Find(g)->GetPrintFlag());
                }
            }
        }
    }
    return values;
}

}  // namespace

EditResult SetPrintOptions::Apply(Document& document) const {
    Database::CPERT& root = document.Root();
    const auto before = PrintValues(root);
    // A layout outside 0 to 3 leaves the present one in place, so the selection can be changed
    // alone.
    if (layout_ >= 0 && layout_ <= 3) root.SetPrintLayout(layout_);
    if (selection_) selection_->Apply(root, shown_);
    EditResult result;
    // Compares values and not the fact that they were written, since Apply clears and rewrites
    // flags even when the outcome is the same.
    result.changed = PrintValues(root) != before;
    return result;
}

std::optional<StructureScope> SetPrintOptions::Structure(const Document&) const {
    StructureScope scope;
    // The layout is a value of the forecast itself, and the flags belong to the years and their
    // graphs. No row range is named, as no row changes.
    scope.root = true;
    scope.years = true;
    return scope;
}

EditResult SetPageMargins::Apply(Document& document) const {
    Database::CPERT& root = document.Root();
    const std::array<std::int32_t, 4> before{root.GetLeftMargin(), root.GetTopMargin(),
                                             root.GetRightMargin(), root.GetBottomMargin()};
    EditResult result;
    // Returns the default result when the four margins match, without writing them. The order
    // left, top, right, bottom must agree with margins_ and with the call below.
    if (before == margins_) return result;
    root.SetPageMargins(margins_[0], margins_[1], margins_[2], margins_[3]);
    result.changed = true;
    return result;
}

std::optional<StructureScope> SetPageMargins::Structure(const Document&) const {
    StructureScope scope;
    // Margins are values of the forecast alone, so years are left out, unlike in SetPrintOptions.
    scope.root = true;
    return scope;
}

}  // namespace Doc
