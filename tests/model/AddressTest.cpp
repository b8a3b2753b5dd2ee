/*
 * Checks how an entity address moves through its index fields and how the object list reorders and
 * guards its elements. A table of member pointers runs one scenario over six of the fields: step
 * forward from unset, step back to the lowest value, then fail. The type field has rules of its
 * own and gets a separate test. Failures are ModelError exceptions, compared by their exact text.
 */
#include <gtest/gtest.h>

#include "model/Base.h"
#include "model/EntityAddress.h"
#include "model/Items.h"

using Database::EntityAddress;
using Database::ModelError;

namespace {

// Unset is a different value from -1, which is a valid index for scenario and company.
constexpr int kNo = EntityAddress::NoIndex;

// Returns an empty string if the step does not throw, so a missing failure shows up as a text
// mismatch. Exceptions of other types pass through.
std::string FailureOf(void (EntityAddress::*step)(), EntityAddress& address) {
    try {
        (address.*step)();
    } catch (const ModelError& e) {
        return e.what();
    }
    return "";
}

struct StepCase {
    const char* name;
    std::int32_t EntityAddress::*field;
    void (EntityAddress::*forward)();
    void (EntityAddress::*back)();
    int first;         // forward from NoIndex
    int lowest;        // the lowest value a back step may reach
    const char* text;  // back-step failure
};

// View, year, graph and item start at 0, scenario and company at -1. The texts are compared
// exactly, including "tabview" for the view.
const StepCase kSteps[] = {
    {"view", &EntityAddress::view, &EntityAddress::StepViewForward, &EntityAddress::StepViewBack, 0,
     0, "invalid tabview"},
    {"scenario", &EntityAddress::scenario, &EntityAddress::StepScenarioForward,
     &EntityAddress::StepScenarioBack, -1, -1, "invalid scenario"},
    {"company", &EntityAddress::company, &EntityAddress::StepCompanyForward,
     &EntityAddress::StepCompanyBack, -1, -1, "invalid company"},
    {"year", &EntityAddress::year, &EntityAddress::StepYearForward, &EntityAddress::StepYearBack, 0,
     0, "invalid year"},
    {"graph", &EntityAddress::graph, &EntityAddress::StepGraphForward,
     &EntityAddress::StepGraphBack, 0, 0, "invalid graph"},
    {"item", &EntityAddress::item, &EntityAddress::StepItemForward, &EntityAddress::StepItemBack, 0,
     0, "invalid item"},
};

TEST(EntityAddressTest, FieldStepsStartGrowAndFailBelowTheirLowestValue) {
    for (const auto& c : kSteps) {
        SCOPED_TRACE(c.name);
        EntityAddress a;
        (a.*c.forward)();
        // For scenario the value runs -1, 0, 1 forward, then 0 and -1 back, and the next step back
        // unsets it and throws.
        EXPECT_EQ(a.*c.field, c.first);
        (a.*c.forward)();
        (a.*c.forward)();
        EXPECT_EQ(a.*c.field, c.first + 2);
        (a.*c.back)();
        EXPECT_EQ(a.*c.field, c.first + 1);
        (a.*c.back)();
        EXPECT_EQ(a.*c.field, c.lowest);
        // Below the lowest value: the field is reset, then the step fails.
        EXPECT_EQ(FailureOf(c.back, a), c.text);
        EXPECT_EQ(a.*c.field, kNo);
        // Already unset: stays unset and fails.
        EXPECT_EQ(FailureOf(c.back, a), c.text);
        EXPECT_EQ(a.*c.field, kNo);
    }
}

TEST(EntityAddressTest, TypeStepsRunOverTheTypesZeroToTen) {
    EntityAddress a;
    a.StepTypeForward();
    EXPECT_EQ(a.type, 0);
    a.type = 10;
    // The two ends report different texts: "Invalid Type" when stepping past 10, "invalid type"
    // when stepping below 0. Both leave the field unset.
    EXPECT_EQ(FailureOf(&EntityAddress::StepTypeForward, a), "Invalid Type");
    EXPECT_EQ(a.type, kNo);
    // Here type differs from the other fields, for which a step back from unset fails.
    a.StepTypeBack();  // from NoIndex to the last type, without failure
    EXPECT_EQ(a.type, 10);
    a.type = 0;
    EXPECT_EQ(FailureOf(&EntityAddress::StepTypeBack, a), "invalid type");
    EXPECT_EQ(a.type, kNo);
}

TEST(EntityAddressTest, EqualityComparesAllSevenFields) {
    // The arguments are view, scenario, company, year, type, item and graph. Distinct values make
    // a swapped pair visible.
    const EntityAddress a(0, -1, 2, 3, 4, 5, 6);
    EXPECT_EQ(a.view, 0);
    EXPECT_EQ(a.type, 4);
    EXPECT_EQ(a.item, 5);
    EXPECT_EQ(a.graph, 6);  // given last, stored fifth
    EXPECT_EQ(a, EntityAddress(0, -1, 2, 3, 4, 5, 6));
    EXPECT_NE(a, EntityAddress(0, -1, 2, 3, 4, 5, 7));  // differs only in the graph
    EntityAddress b = a;
    b.ResetCompany();
    EXPECT_EQ(b.company, kNo);
    EXPECT_NE(a, b);
}

TEST(ObjectListTest, MoveBehindPositionOrToTheFront) {
    Database::ObjectList<Database::CBase> list;
    for (const char* name : {"a", "b", "c", "d"}) {
        list.Append(std::make_unique<Database::CBase>()).SetName(name);
    }
    const auto names = [&] {
        std::string s;
        for (const auto& e : list)
            s += e->Name();
        return s;
    };
    // The second argument is the position, counted before the move, of the element to go behind;
    // the result is the new position. Moving a behind c turns abcd into bcad, with a now at 2.
    EXPECT_EQ(list.Move(0, 2), 2);
    EXPECT_EQ(names(), "bcad");
    EXPECT_EQ(list.Move(3, 0), 1);
    EXPECT_EQ(names(), "bdca");
    EXPECT_EQ(list.Move(2, 99), 0);  // no element behind which to go: to the front
    EXPECT_EQ(names(), "cbda");
    // A source position outside the list gives -1 instead of an exception, unlike At below.
    EXPECT_EQ(list.Move(7, 0), -1);
    list.Remove(9);  // a missing position changes nothing
    EXPECT_EQ(list.Count(), 4);
    EXPECT_THROW(list.At(4), ModelError);
    // Position 0 exists but holds a plain CBase, so the type check is what fails.
    EXPECT_THROW(list.AtAs<Item::CItem>(0), ModelError);  // wrong class: same failure
}

TEST(ObjectListTest, NewEntityIsNamedWithASingleSpace) {
    EXPECT_EQ(Database::CBase().GetName(), " ");
    EXPECT_EQ(Item::CItem().GetName(), " ");
}

}  // namespace
