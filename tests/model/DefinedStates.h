#pragma once

// Small forecasts holding the states a file may have that the program handles where it meets
// them: a tax slot naming a rate its setup does not have, a year without a bank row, a matching
// whose target row is gone and a note entry whose row is missing. Each is built once through
// the root's operations and then changed in every copy of the tree, as a file made elsewhere
// would hold it.
//
// Every forecast: New Zealand GST ("E", "S", "N", "Z"; "S" is 12.5% until September 2010), one
// year April 2010 to March 2011, "Company 1" and "Scenario 1". Income "Sales" on "S" takes
// 1,000.00 in May; Income "Consulting" takes 400.00 in May, on "S" unless its slot is broken.
// GST of May is paid in June.

#include <memory>
#include <string>
#include <vector>

#include "model/NewForecast.h"
#include "model/PERT.h"

namespace test {

enum DefinedState : unsigned {
    kMissingRate = 1,       // Consulting's slot names rate 4 of the 4 rates of GST
    kNoBankRow = 2,         // the bank row removed from every year
    kDanglingMatching = 4,  // matchings to an Expense row and a bank sub-row that do not exist
    kDanglingNote = 8,      // note "1" on Sales, on a missing Expense row and on type 99
    kAllDefinedStates = 15,
};

struct DefinedStateCase {
    const char* name;
    unsigned states;
};

inline const std::vector<DefinedStateCase>& DefinedStateCases() {
    static const std::vector<DefinedStateCase> cases = {
        {"missing_rate", kMissingRate},           {"no_bank_row", kNoBankRow},
        {"dangling_matching", kDanglingMatching}, {"dangling_note", kDanglingNote},
        {"all_four", kAllDefinedStates},
    };
    return cases;
}

inline constexpr int kMissingSlot = 4;
inline constexpr int kMay = 4, kJune = 5;

inline std::unique_ptr<Database::CPERT> MakeDefinedStateForecast(unsigned states) {
    auto root = std::make_unique<Database::CPERT>();
    Database::NewForecast(*root, Database::NewZealand, Database::Edition::Advanced, {2010, 5, 1});
    root->AddItem("Sales", Item::Income);
    root->AddItem("Consulting", Item::Income);
    root->EditItem(Item::Income, 0, "", 0, 1, -1);
    root->EditItem(Item::Income, 1, "", 0, 1, -1);
    root->AddItem("1", Item::Note);
    root->AttachNote(0, Item::Income, 0);
    root->EditNote(0, "Sales start in May");
    if ((states & kNoBankRow) != 0) root->RemoveItem(Item::BankAC, 0);
    for (auto* company : root->CollectCompanies()) {
        company->matchingList.matchings = {{"4000", "Sales", Item::Income, 0, 0},
                                           {"4100", "Consulting", Item::Income, 1, 0}};
        if ((states & kDanglingMatching) != 0) {
            company->matchingList.matchings.push_back({"6100", "Rent", Item::Expense, 3, 0});
            company->matchingList.matchings.push_back({"1000", "Bank", Item::BankAC, 0, 4});
        }
        for (const auto& year : company->years) {
            auto& sales = year->GetItemAs<Item::CItem>(Item::Income, 0);
            auto& consulting = year->GetItemAs<Item::CItem>(Item::Income, 1);
            sales.expected[kMay] = 100000;
            sales.actual[kMay] = 100000;
            consulting.expected[kMay] = 40000;
            consulting.actual[kMay] = 40000;
            if ((states & kMissingRate) != 0) consulting.taxSlots[0] = kMissingSlot;
            if ((states & kDanglingNote) != 0) {
                auto& note = year->GetItemAs<Item::CNote>(Item::Note, 0);
                note.entries.push_back({Item::Expense, 5});
                note.entries.push_back({99, 0});
            }
        }
    }
    return root;
}

}  // namespace test
