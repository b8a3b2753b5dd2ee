/*
 * Implements the keyboard steps on an address and the access to a field by level. All steps go
 * through StepForward and StepBack, which differ between fields only in the first value and the
 * failing value: -1 and -2 for scenario and company, 0 and -1 for the others. A failing step
 * leaves its field at NoIndex.
 */
#include "model/EntityAddress.h"

#include "model/ModelError.h"

namespace Database {

std::int32_t& EntityAddress::At(Level level) {
    switch (level) {
        case Level::View:
            return view;
        case Level::Scenario:
            return scenario;
        case Level::Company:
            return company;
        case Level::Year:
            return year;
        case Level::Graph:
            // Graph leaves the switch so that the function ends with a return for every value of
            // level.
            break;
    }
    return graph;
}

namespace {

void StepForward(std::int32_t& field, std::int32_t first) {
    field = field == EntityAddress::NoIndex ? first : field + 1;
}

// Steps back; a field already at NoIndex stays and fails, a result at the failing value sets the
// field to NoIndex and fails.
void StepBack(std::int32_t& field, std::int32_t failing, const char* text) {
    if (field == EntityAddress::NoIndex) throw ModelError(text);
    // With failing -2, a scenario of 0 steps to -1, and the next step sets NoIndex and throws. The
    // field is set first, so a caller that catches the error finds it reset.
    if (field - 1 == failing) {
        field = EntityAddress::NoIndex;
        throw ModelError(text);
    }
    --field;
}

constexpr std::int32_t kLastStepType = 10;

}  // namespace

void EntityAddress::StepViewForward() {
    StepForward(view, 0);
}
void EntityAddress::StepViewBack() {
    StepBack(view, -1, "invalid tabview");
}
void EntityAddress::StepScenarioForward() {
    StepForward(scenario, -1);
}
void EntityAddress::StepScenarioBack() {
    StepBack(scenario, -2, "invalid scenario");
}
void EntityAddress::StepCompanyForward() {
    StepForward(company, -1);
}
void EntityAddress::StepCompanyBack() {
    StepBack(company, -2, "invalid company");
}
void EntityAddress::StepYearForward() {
    StepForward(year, 0);
}
void EntityAddress::StepYearBack() {
    StepBack(year, -1, "invalid year");
}
void EntityAddress::StepGraphForward() {
    StepForward(graph, 0);
}
void EntityAddress::StepGraphBack() {
    StepBack(graph, -1, "invalid graph");
}
void EntityAddress::StepItemForward() {
    StepForward(item, 0);
}
void EntityAddress::StepItemBack() {
    StepBack(item, -1, "invalid item");
}

void EntityAddress::StepTypeForward() {
    StepForward(type, 0);
    if (type > kLastStepType) {
        type = NoIndex;
        throw ModelError("Invalid Type");
    }
}

void EntityAddress::StepTypeBack() {
    // Unlike the other fields, type wraps here: a step back from NoIndex selects the last type,
    // 10.
    if (type == NoIndex) {
        type = kLastStepType;
        return;
    }
    StepBack(type, -1, "invalid type");
}

}  // namespace Database
