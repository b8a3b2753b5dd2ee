#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "cli/Command.h"
#include "document/Edit.h"
#include "document/EntityForms.h"
#include "model/PERT.h"

// What the commands that add and edit companies, scenarios, views and years share: how they find
// an entity given by position or by name, how they read a value as its dialog box does, and how
// they store the result.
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

// Runs the edit and writes the file: Success (an edit that changed nothing leaves the file alone),
// or RejectedInput with the edit's messages (the file is left as it was).
inline int ApplyAndSave(const Context& c, std::string_view command, Doc::Document& document,
                        const Doc::Edit& edit, const std::string& path) {
    const Doc::EditResult result = document.Apply(edit);
    for (const auto& message : result.messages)
        c.err << "quorvel-cli " << command << ": " << message.text << "\n";
    if (!result.ok) {
        if (result.messages.empty())
            c.err << "quorvel-cli " << command << ": " << edit.Name() << " failed\n";
        return RejectedInput;
    }
    if (!result.changed) return Success;
    return SaveForecast(document, path, c.err);
}

}  // namespace Cli
