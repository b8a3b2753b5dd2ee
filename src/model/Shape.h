#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/PERT.h"

namespace Database {

// One step of the way from the root to a place in the tree: a part and its stored position.
// Scenarios and companies count their special first element (0 is the combined scenario or the
// consolidated company); a row list is given by its item type.
enum class ShapePart {
    View,
    Scenario,
    Company,
    TaxSetup,
    TaxRate,
    Year,
    Graph,
    RowList,
    Row,
    TaxSlot,
    NoteEntry,
    Matching
};
struct ShapeStep {
    ShapePart part;
    int index;
    bool operator==(const ShapeStep&) const = default;
};

// Where the shape of a tree breaks, and how.
struct ShapeProblem {
    std::vector<ShapeStep> where;
    std::string what;

    // "view 0, scenario 1, company 0, year 2, rows of type 11: 2 rows where ... has 18".
    std::string Describe() const;
};

// Checks that the tree has the shape the root's operations keep, so that every lookup the
// program makes on it succeeds:
// - at least one view; every view holds its combined scenario and every scenario its
//   consolidated company;
// - every copy has as many scenarios (views), companies (scenarios), years, tax setups and rates
//   per setup (companies) as the first one, and every year of every copy as many rows of each
//   type and as many graphs as the first year;
// - every year has its 18 caption rows and one tax item per tax setup of its company, and a
//   year number from 1 to 9999;
// - every income or payment row has one tax slot per tax setup.
// What the program handles where it meets it is not refused: a year without a bank row, a tax
// slot naming a rate its setup does not have, a note entry whose row is missing and a matching
// whose target row is missing all load and are written back as they were read.
// Returns the first problem found, or nothing for a whole tree.
std::optional<ShapeProblem> CheckShape(const CPERT& root);

}  // namespace Database
