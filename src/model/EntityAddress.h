#pragma once

#include <cstdint>

namespace Database {

// The levels of the forecast's tree as the tabs and the selection show them.
enum class Level : int { View = 0, Scenario = 1, Company = 2, Year = 3, Graph = 4 };

// Names one place in the forecast: view, scenario, company, year, graph, type, item.
// NoIndex (-10) means "not given"; scenario and company accept -1 (the combined scenario and the
// consolidated company).
struct EntityAddress {
    static constexpr std::int32_t NoIndex = -10;

    std::int32_t view = NoIndex;
    std::int32_t scenario = NoIndex;
    std::int32_t company = NoIndex;
    std::int32_t year = NoIndex;
    std::int32_t graph = NoIndex;
    std::int32_t type = NoIndex;
    std::int32_t item = NoIndex;

    EntityAddress() = default;
    // The graph comes last among the arguments, although it is the fifth field.
    EntityAddress(std::int32_t view_, std::int32_t scenario_, std::int32_t company_,
                  std::int32_t year_, std::int32_t type_, std::int32_t item_,
                  std::int32_t graph_ = NoIndex)
        : view(view_),
          scenario(scenario_),
          company(company_),
          year(year_),
          graph(graph_),
          type(type_),
          item(item_) {}

    bool operator==(const EntityAddress&) const = default;

    // The field of a level, and an address naming that level's entity alone.
    std::int32_t& At(Level level);
    std::int32_t At(Level level) const { return const_cast<EntityAddress*>(this)->At(level); }
    static EntityAddress Only(Level level, std::int32_t index) {
        EntityAddress address;
        address.At(level) = index;
        return address;
    }

    void ResetView() { view = NoIndex; }
    void ResetScenario() { scenario = NoIndex; }
    void ResetCompany() { company = NoIndex; }
    void ResetYear() { year = NoIndex; }
    void ResetGraph() { graph = NoIndex; }
    void ResetType() { type = NoIndex; }
    void ResetItem() { item = NoIndex; }

    // Step operations for keyboard navigation. A step forward from NoIndex gives the first value
    // of the field; a failing step raises a ModelError with the field's text ("invalid year", ...).
    // The caller checks forward steps against the counts of the document.
    void StepViewForward();
    void StepViewBack();
    void StepScenarioForward();
    void StepScenarioBack();
    void StepCompanyForward();
    void StepCompanyBack();
    void StepYearForward();
    void StepYearBack();
    void StepGraphForward();
    void StepGraphBack();
    void StepTypeForward();  // runs over the types 0..10 only
    void StepTypeBack();
    void StepItemForward();
    void StepItemBack();
};

}  // namespace Database
