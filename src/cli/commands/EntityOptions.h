#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/ForecastCommand.h"
#include "document/EntityForms.h"
#include "model/PERT.h"

// What the commands that add and edit companies, scenarios, views and years share: how they find
// an entity given by position or by name and how they read a value as its dialog box does (they
// store the result with their base's ApplyAndSave).
namespace Cli {

// A box's value read as the dialog reads it; the dialog's message on stderr when it is refused.
// `what` names the option in the message ("--months 13").
template <class T>
std::optional<T> BoxOption(const Context& c, std::string_view command, const std::string& option,
                           const Doc::BoxValue<T>& read) {
    if (read.Ok()) return read.value;
    c.err << "quorvel-cli " << command << ": --" << option << " " << Echo(*c.args.Get(option))
          << ": " << read.message << "\n";
    return std::nullopt;
}

// The position of an entity named by a position ("0") or by its name (the first one with that
// name) among names; none when nothing matches.
inline std::optional<int> FindByName(const std::vector<std::string>& names,
                                     const std::string& given) {
    if (const auto position = ParseInt(given)) {
        if (*position >= 0 && *position < static_cast<int>(names.size())) return *position;
        return std::nullopt;
    }
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == given) return static_cast<int>(i);
    }
    return std::nullopt;
}

// The user scenarios of the first view and the user companies of its first scenario: their
// names, without the "Blank" of the dialogs' lists.
inline std::vector<std::string> ScenarioNames(const Database::CPERT& root) {
    auto list = Doc::ScenarioCopyList(root);
    list.erase(list.begin());
    return list;
}
inline std::vector<std::string> CompanyNames(const Database::CPERT& root) {
    auto list = Doc::CompanyCopyList(root);
    list.erase(list.begin());
    return list;
}

}  // namespace Cli
