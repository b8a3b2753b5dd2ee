/*
 * Changes one row of a forecast from the command line: it is added, deleted, merged into another,
 * hidden or unhidden, and the file is then saved. Run checks the arguments before the forecast is
 * opened; the checks that need its contents happen in the callback given to WithForecast, where a
 * nonzero status from a helper ends the work before Save. The helpers describe their edit in a
 * shared text, printed only once Save has succeeded, so the output claims no change that was not
 * written. Scope choices are matched by position across the option names, the dialog groups and
 * the scope array, so their order must agree.
 */
#include <algorithm>
#include <ostream>
#include <set>

#include "cli/ForecastCommand.h"
#include "document/HideEdits.h"
#include "document/ItemEdits.h"
#include "model/Items.h"
#include "model/PERT.h"

namespace Cli {
namespace {

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

// The same options are spelled out in OptionsOf and in the constructor's list, so a change to one
// needs the others.
constexpr const char* kSynopsis =
    R"(  item add FILE --type T --name NAME
  item delete FILE --type T --item I
  item merge FILE --type T --item I --into J
  item hide|unhide FILE --type T --item I [--views all|current] [--scenarios all|current]
         [--companies all|current] [--years all|current] [--view V] [--scenario S]
         [--company C] [--year Y]
                     add, delete, merge, hide or unhide a row (each takes --edition adv|std|bas)
)";

// The defaults promised here are set in Run: a scope option left out keeps what HideScope starts
// with, while scenario and company are set to 0 explicitly.
constexpr const char* kHelp =
    R"(Usage: quorvel-cli item add FILE --type T --name NAME
       quorvel-cli item delete FILE --type T --item I
       quorvel-cli item merge FILE --type T --item I --into J
       quorvel-cli item hide FILE --type T --item I [SCOPE] [PLACE]
       quorvel-cli item unhide FILE --type T --item I [SCOPE] [PLACE]
Changes the rows of FILE as the Item menu does, in every view, scenario, company and year:
  add     adds a row named NAME (trimmed of blanks) at the end of the rows of type T
  delete  deletes row I of type T
  merge   adds row I of type T into row J of the same type (J is an index of the type, as
          I is) and deletes row I
  hide    hides row I of type T at the PLACE, and where the SCOPE reaches from it
  unhide  unhides row I of type T, hidden at the PLACE, and where the SCOPE reaches from it
T is a type code (0 Income, 1 Direct Cost, 2 Expense, 3 Other Income, 4 Capital Receipt,
5 Capital Expense, 6 Capital Payment, 9 Investment, 10 Loan) or its name; I and J count
from 0.
SCOPE: --views, --scenarios, --companies and --years, each all or current (default
current), as the Hide For dialog's groups: all runs over every view, every scenario (the
combined one included), every company (the consolidated one included) or every year.
PLACE: --view V, --scenario S, --company C and --year Y (default 0 each; -1 is the
combined scenario or the consolidated company).
--edition adv|std|bas (default adv) applies that edition's rules: the Standard and Basic
editions cannot add Other Income rows, their Hide For and Unhide dialogs have no Views
group, and the Basic edition's only the Years group.
Exit status 2, with FILE left as it was, when the forecast has no such row or place, the
row cannot be changed that way, or the edition does not allow it. FILE is written
atomically.
)";

// The options each action takes besides --edition.
const std::vector<std::string> kScopeOptions{"views", "scenarios", "companies", "years"};
// Kept apart from the scope options because ReadSelectors reads these, while Run reads the scope
// options itself. Both groups are optional.
const std::vector<std::string> kPlaceOptions{"view", "scenario", "company", "year"};

// Serves twice in Run: as the list of options an action accepts, and, less the scope and place
// options, as the list it requires. An option added here for add, delete or merge therefore
// becomes mandatory.
std::vector<std::string> OptionsOf(const std::string& action) {
    if (action == "add") return {"type", "name"};
    if (action == "delete") return {"type", "item"};
    if (action == "merge") return {"type", "item", "into"};
    // Any other action ends here, so the caller must have refused unknown ones first; hide and
    // unhide share this list.
    std::vector<std::string> options{"type", "item"};
    options.insert(options.end(), kScopeOptions.begin(), kScopeOptions.end());
    options.insert(options.end(), kPlaceOptions.begin(), kPlaceOptions.end());
    return options;
}

// Tries the text as a number, then against the type names with letter case ignored. Both "2" and
// "expense" give 2.
std::optional<int> ParseType(const std::string& text) {
    // A number is returned without a range check. Add and CheckRow refuse unsuitable codes later,
    // when they can say why.
    if (const auto code = ParseInt(text)) return code;
    for (int type = 0; type < Item::kTypeCount; ++type) {
        if (Lower(text) == Lower(Item::TypeName(type))) return type;
    }
    // Reached when the text is neither a number nor a known name, which Run reports as a usage
    // error.
    return std::nullopt;
}

// Advanced leaves the switch and shares the final return, so a value outside the enumeration also
// yields a name.
const char* EditionName(Database::Edition edition) {
    switch (edition) {
        case Database::Edition::Basic:
            return "Basic";
        case Database::Edition::Standard:
            return "Standard";
        case Database::Edition::Advanced:
            break;
    }
    return "Advanced";
}

// Type 2, item 3 and the name Rent give: Expense 3 "Rent". The index is printed as the user types
// it, counted from 0.
std::string RowText(int type, int item, const std::string& name) {
    return std::string(Item::TypeName(type)) + " " + std::to_string(item) + " \"" + name + "\"";
}

// Indexes are printed raw, so the combined scenario reads "scenario -1", the same form --scenario
// accepts.
std::string PlaceText(const EntityAddress& a) {
    return "view " + std::to_string(a.view) + ", scenario " + std::to_string(a.scenario) +
           ", company " + std::to_string(a.company) + ", year " + std::to_string(a.year);
}

// Holds no state of its own: the methods are const and pass results through the document, the
// status and the text in done.
class ItemCommand final : public ForecastCommand {
  public:
    ItemCommand()
        : ForecastCommand({"item",
                           kSynopsis,
                           kHelp,
                           {"type", "name", "item", "into", "views", "scenarios", "companies",
                            "years", "view", "scenario", "company", "year"},
                           {}},
                          Editions::All) {}

    // Goes from the cheapest checks to the dearest: the shape of the command line, the values, and
    // then the row itself once the forecast is loaded.
    int Run(const Context& c) const override {
        const Arguments& a = c.args;
        if (a.positional.size() != 2)
            return Usage(c, "give an action (add, delete, merge, hide, unhide) and one file");
        const std::string& action = a.positional[0];
        const std::set<std::string> actions{"add", "delete", "merge", "hide", "unhide"};
        if (actions.count(action) == 0) return Usage(c, "unknown action " + Echo(action));
        const std::vector<std::string> allowed = OptionsOf(action);
        // The base class is given the options of all five actions together, so a misplaced one is
        // caught here. For example, add with --into gives "item add takes no --into".
        for (const auto& [name, value] : a.options) {
            if (name != "edition" &&
                std::find(allowed.begin(), allowed.end(), name) == allowed.end())
                return Usage(c, "item " + action + " takes no --" + name);
        }
        // Whatever is neither a scope nor a place option must be present. The later dereferences
        // of the type, name, item and into values rely on this loop.
        for (const std::string& required : allowed) {
            const bool optional = std::find(kScopeOptions.begin(), kScopeOptions.end(), required) !=
                                      kScopeOptions.end() ||
                                  std::find(kPlaceOptions.begin(), kPlaceOptions.end(), required) !=
                                      kPlaceOptions.end();
            if (!optional && !a.Has(required)) return Usage(c, "give the --" + required);
        }
        Database::Edition edition;
        if (int status = ReadEdition(c, edition)) return status;
        const auto type = ParseType(*a.Get("type"));
        if (!type) return Usage(c, "--type takes a type code or name");
        // Stays empty for add, which has no --item; the other actions cannot get this far without
        // one.
        std::optional<int> item;
        if (a.Has("item")) {
            item = ParseInt(*a.Get("item"));
            if (!item) return Usage(c, "--item takes a number");
        }
        std::optional<int> into;
        if (a.Has("into")) {
            into = ParseInt(*a.Get("into"));
            if (!into) return Usage(c, "--into takes a number");
        }
        Doc::HideScope scope;
        // The index i names the same group in kScopeOptions and in scope.choice, so --years all
        // sets choice[3].
        for (size_t i = 0; i < kScopeOptions.size(); ++i) {
            const std::string* text = a.Get(kScopeOptions[i]);
            if (text == nullptr) continue;
            const std::string value = Lower(*text);
            if (value != "all" && value != "current")
                return Usage(c, "--" + kScopeOptions[i] + " takes all or current");
            scope.choice[i] = value == "all" ? Doc::ScopeChoice::All : Doc::ScopeChoice::Current;
        }
        // Scenario and company are set before ReadSelectors runs so that leaving the options out
        // means the first of each.
        Selection place;
        place.scenario = 0;
        place.company = 0;
        if (int status = ReadSelectors(c, Name(), place)) return status;

        // The callback captures locals by reference and uses them while WithForecast runs.
        // Returning a status from it before Save leaves the edit unsaved.
        return WithForecast(c, a.positional[1], edition, [&](Forecast& f) -> int {
            Doc::Document& document = f.document;
            std::string done;
            if (action == "add") {
                if (int status = Add(c, document, *type, *a.Get("name"), done)) return status;
            } else {
                // Delete, Merge and HideOrUnhide take the type and item as already checked here.
                // Add needs no such check because its row does not exist yet.
                if (int status = CheckRow(c, document, *type, *item)) return status;
                if (action == "delete") {
                    if (int status = Delete(c, document, *type, *item, done)) return status;
                } else if (action == "merge") {
                    if (int status = Merge(c, document, *type, *item, *into, done)) return status;
                } else {
                    const EntityAddress row(place.view, place.scenario, place.company, place.year,
                                            *type, *item);
                    // Checked before the edit is applied, so a scope the edition does not offer
                    // changes nothing in the document.
                    if (int status = Scope(c, edition, scope, action)) return status;
                    if (int status = HideOrUnhide(c, document, row, scope, action == "hide", done))
                        return status;
                }
            }
            // The text in done is held back until this succeeds; after a failed save the user sees
            // no success line.
            if (int status = Save(c, f)) return status;
            c.out << done;
            return Success;
        });
    }

  private:
    int Refuse(const Context& c, const std::string& problem) const {
        c.err << "quorvel-cli item: " << problem << "\n";
        return RejectedInput;
    }

    // The edit's messages on the error stream; RejectedInput when it failed.
    int Report(const Context& c, const Doc::EditResult& result) const {
        // Messages are printed for successful edits too, so a warning can appear together with a
        // Success status.
        for (const auto& message : result.messages)
            c.err << "quorvel-cli item: " << message.text << "\n";
        return result.ok ? Success : RejectedInput;
    }

    // The type is tested before the index, because a row count means nothing for a type that
    // cannot be edited. A type without a name is reported by its number instead.
    int CheckRow(const Context& c, const Doc::Document& document, int type, int item) const {
        if (!Doc::IsEditableType(type)) {
            const std::string name = Item::TypeName(type);
            return Refuse(c, name.empty() ? "no row type " + std::to_string(type)
                                          : name + " rows cannot be changed this way");
        }
        // With four rows the valid items are 0 to 3; 4 and -1 are both refused.
        if (item < 0 || item >= document.Root().GetItemCount(type))
            return Refuse(
                c, "no " + std::string(Item::TypeName(type)) + " row " + std::to_string(item));
        return Success;
    }

    // The allowed types come from the document's edition, so the same type can be accepted in one
    // edition and refused in another. Other Income gets its own message because the edition is the
    // reason.
    int Add(const Context& c, Doc::Document& document, int type, const std::string& name,
            std::string& done) const {
        const auto types = Doc::AddableTypes(document.GetEdition());
        if (std::find(types.begin(), types.end(), type) == types.end()) {
            const std::string typeName = Item::TypeName(type);
            if (type == Item::OtherIncome)
                return Refuse(c, std::string("the ") + EditionName(document.GetEdition()) +
                                     " edition cannot add Other Income rows");
            return Refuse(c, typeName.empty() ? "no row type " + std::to_string(type)
                                              : typeName + " rows cannot be added");
        }
        const Doc::EditResult result = document.Apply(Doc::AddItem(type, name));
        // A failure without messages would otherwise end silently with a status, so it is
        // explained here as an empty name.
        if (!result.ok && result.messages.empty()) return Refuse(c, "an empty name adds no row");
        if (int status = Report(c, result)) return status;
        // New rows go to the end of their type, so the last index is the new one: with 5 rows
        // before, the count is 6 and the index 5. The name is read back from the document because
        // it may have been trimmed.
        const int index = document.Root().GetItemCount(type) - 1;
        done = "added " + RowText(type, index, NameOf(document, type, index)) + "\n";
        return Success;
    }

    // Reads the name at the combined scenario and consolidated company of the first view and year.
    // A missing row gives an empty string, not an error.
    std::string NameOf(const Doc::Document& document, int type, int item) const {
        const auto* row = document.Root().FindEntity(EntityAddress(0, -1, -1, 0, type, item));
        return row != nullptr ? row->GetName() : std::string();
    }

    int Delete(const Context& c, Doc::Document& document, int type, int item,
               std::string& done) const {
        // Taken before the edit, since afterwards this index belongs to the next row or to none.
        const std::string name = NameOf(document, type, item);
        if (int status = Report(c, document.Apply(Doc::DeleteItem(type, item)))) return status;
        done = "deleted " + RowText(type, item, name) + "\n";
        return Success;
    }

    // CheckRow has covered only the source row, so the target's range is tested here. Both names
    // are copied before the edit removes the source.
    int Merge(const Context& c, Doc::Document& document, int type, int item, int into,
              std::string& done) const {
        if (into < 0 || into >= document.Root().GetItemCount(type))
            return Refuse(
                c, "no " + std::string(Item::TypeName(type)) + " row " + std::to_string(into));
        if (into == item) return Refuse(c, "a row cannot be merged into itself");
        const std::string from = NameOf(document, type, item);
        const std::string to = NameOf(document, type, into);
        const Doc::EditResult result = document.Apply(Doc::MergeItems(type, item, into));
        if (int status = Report(c, result)) return status;
        // The target can move when the source is deleted: merging row 1 into row 3 leaves it at
        // row 2. The new index is therefore taken from the edit's selection, while the first part
        // of the text keeps the old indexes.
        done = "merged " + RowText(type, item, from) + " into " + RowText(type, into, to) +
               ", now " + Item::TypeName(type) + " " + std::to_string(result.select->item) + "\n";
        return Success;
    }

    // The scope's groups must be the edition dialog's.
    int Scope(const Context& c, Database::Edition edition, const Doc::HideScope& scope,
              const std::string& action) const {
        const Doc::ScopeGroups shown = Doc::ShownGroups(edition);
        static const char* const groups[] = {"Views", "Scenarios", "Companies", "Years"};
        for (size_t i = 0; i < shown.size(); ++i) {
            // Only "all" is refused for a group the dialog lacks; "current" asks for nothing
            // beyond the place itself and passes.
            if (!shown[i] && scope.choice[i] == Doc::ScopeChoice::All)
                return Refuse(c, std::string("the ") + EditionName(edition) + " edition's " +
                                     (action == "hide" ? "Hide For" : "Unhide") +
                                     " dialog has no " + groups[i] + " group");
        }
        return Success;
    }

    // Applies the edit at one place, lets the scope widen it, and lists every place the edit
    // reports.
    int HideOrUnhide(const Context& c, Doc::Document& document, const EntityAddress& row,
                     const Doc::HideScope& scope, bool hide, std::string& done) const {
        const auto* entity = document.Root().FindEntity(row);
        // Both lookups must succeed before the entity is used. The row index was checked earlier,
        // so a failure is reported as a missing place.
        if (document.Root().FindYear(row.view, row.scenario, row.company, row.year) == nullptr ||
            entity == nullptr)
            return Refuse(c, "no such view, scenario, company or year");
        // Tested at the given place alone, even when the scope would reach other places where the
        // row is hidden.
        if (!hide && !entity->IsHidden())
            return Refuse(c, RowText(row.type, row.item, entity->GetName()) + " is not hidden at " +
                                 PlaceText(row));
        std::vector<EntityAddress> places;
        const std::string name = entity->GetName();
        if (hide) {
            // The edit is kept in a variable, not passed as a temporary, because its places are
            // read after Apply.
            const Doc::HideEntity edit(row, scope);
            if (int status = Report(c, document.Apply(edit))) return status;
            places = edit.Places();
        } else {
            const Doc::UnhideEntity edit(row, scope);
            if (int status = Report(c, document.Apply(edit))) return status;
            places = edit.Places();
        }
        done = std::string(hide ? "hid " : "unhid ") + RowText(row.type, row.item, name) + " at " +
               std::to_string(places.size()) + (places.size() == 1 ? " place" : " places") + ":\n";
        for (const EntityAddress& place : places)
            done += "  " + PlaceText(place) + "\n";
        return Success;
    }
};

}  // namespace

// The class is local to its file, so other code obtains the command through this function.
std::unique_ptr<Command> MakeItemCommand() {
    return std::make_unique<ItemCommand>();
}

}  // namespace Cli
