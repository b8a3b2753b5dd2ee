#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "document/Edit.h"
#include "model/EntityAddress.h"

namespace Database {
class CPERT;
}

namespace Doc {

// The two check-box trees of the Advanced print options: "ALL", then the views, their scenarios
// (the combined one first), their companies (the consolidated one first) and each company's
// years and graphs. The first tree leaves hidden entities out, the second shows all; a node knows
// its twin in the other tree. Leaves start from the entities' print flags; every inner node is
// ticked when all its children are, unticked when none are, partly ticked otherwise.
class PrintSelection {
  public:
    enum State : int { Unticked = 0, Ticked = 1, Partly = 2 };
    enum Tree : int { Shown = 0, All = 1 };
    // Levels of the nodes: the root, then the model's levels.
    enum Level : int { Root = -1, View = 0, Scenario = 1, Company = 2, Year = 3, Graph = 4 };

    struct Node {
        std::string caption;
        Database::EntityAddress address;
        int level = Root;
        State state = Unticked;
        int parent = -1;
        std::vector<int> children;
        int twin = -1;  // the same entity's node in the other tree, -1 when it has none
    };

    // A forecast whose every view is hidden (a single view hides its tab) shows its views.
    explicit PrintSelection(const Database::CPERT& root);

    const std::vector<Node>& Nodes(Tree tree) const { return trees_[tree]; }
    const Node& At(Tree tree, int node) const { return trees_[tree][static_cast<size_t>(node)]; }

    // A click on a node's check image: unticked becomes ticked, ticked or partly ticked becomes
    // unticked; the state goes down to every descendant, each ancestor is derived again, and
    // the same is done to the twin in the other tree.
    void Click(Tree tree, int node);

    // OK: clears every year's and graph's print flag, then sets each leaf of the tree shown to
    // 1 when ticked (0 otherwise).
    void Apply(Database::CPERT& root, Tree shown) const;

  private:
    int Add(Tree tree, int parent, std::string caption, const Database::EntityAddress& address,
            int level, State state);
    State Derive(Tree tree, int node) const;
    void Set(Tree tree, int node, State state);
    void DeriveAncestors(Tree tree, int node);

    std::vector<Node> trees_[2];
};

// What the Advanced edition's Printing Options leave behind: the sheet outline chosen and, when
// the dialog was confirmed, the print flags of the tree shown ("Print Options"). Only the
// forecast's own values and the years' (their print flags and their graphs') change.
class SetPrintOptions final : public Edit {
  public:
    SetPrintOptions(std::int32_t layout, std::optional<PrintSelection> selection,
                    PrintSelection::Tree shown)
        : layout_(layout), selection_(std::move(selection)), shown_(shown) {}
    std::string Name() const override { return "Print Options"; }
    EditResult Apply(Document& document) const override;
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    std::int32_t layout_;
    std::optional<PrintSelection> selection_;
    PrintSelection::Tree shown_;
};

// The page margins (mm) chosen in Page Setup ("Page Setup"): the forecast's own values.
class SetPageMargins final : public Edit {
  public:
    SetPageMargins(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : margins_{left, top, right, bottom} {}
    std::string Name() const override { return "Page Setup"; }
    EditResult Apply(Document& document) const override;
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    std::array<std::int32_t, 4> margins_;
};

}  // namespace Doc
