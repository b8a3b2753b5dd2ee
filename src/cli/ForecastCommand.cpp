/*
 * Gives file-based commands their shared steps: adding and reading the edition option, opening a
 * forecast, and saving an edit's result. A command resolves its edition, passes it to
 * WithForecast, and its work then calls ApplyAndSave or Save on the opened forecast. Each step
 * hands back an int status, and a failed open returns before the work runs.
 */
#include "cli/ForecastCommand.h"

#include <algorithm>
#include <ostream>

namespace Cli {
namespace {

Command::Spec WithEditionOption(Command::Spec spec, ForecastCommand::Editions editions) {
    auto& options = spec.valueOptions;
    // A spec that already lists "edition" is left as it is, so the option never appears twice.
    if (editions != ForecastCommand::Editions::AdvancedOnly &&
        std::find(options.begin(), options.end(), "edition") == options.end())
        options.emplace_back("edition");
    return spec;
}

}  // namespace

ForecastCommand::ForecastCommand(Spec spec, Editions editions)
    : Command(WithEditionOption(std::move(spec), editions)), editions_(editions) {}

int ForecastCommand::ReadEdition(const Context& c, Database::Edition& edition) const {
    edition = Database::Edition::Advanced;
    const std::string* text = c.args.Get("edition");
    if (text == nullptr || editions_ == Editions::AdvancedOnly) return Success;
    const auto parsed = ParseEdition(*text);
    if (editions_ == Editions::Importing) {
        // An empty parsed value equals neither edition, so unknown text is refused here too and
        // the dereference below has a value.
        if (parsed != Database::Edition::Advanced && parsed != Database::Edition::Standard)
            return Usage(c, "the editions that import are adv and std");
    } else if (!parsed) {
        return Usage(c, "editions are adv, std and bas");
    }
    edition = *parsed;
    return Success;
}

int ForecastCommand::WithForecast(const Context& c, const std::string& path,
                                  Database::Edition edition, const Work& work) const {
    Doc::Document document(edition, {}, &c.clock);
    if (int status = OpenForecast(document, path, c.err)) return status;
    Forecast forecast{document, path};
    return work(forecast);
}

int ForecastCommand::ApplyAndSave(const Context& c, Forecast& forecast,
                                  const Doc::Edit& edit) const {
    const Doc::EditResult result = forecast.document.Apply(edit);
    for (const auto& message : result.messages)
        c.err << "quorvel-cli " << Name() << ": " << message.text << "\n";
    if (!result.ok) {
        if (result.messages.empty())
            c.err << "quorvel-cli " << Name() << ": " << edit.Name() << " failed\n";
        return RejectedInput;
    }
    // Messages of a successful edit are printed even when nothing is saved.
    if (!result.changed) return Success;
    return Save(c, forecast);
}

int ForecastCommand::Save(const Context& c, Forecast& forecast) const {
    return SaveForecast(forecast.document, forecast.path, c.err);
}

}  // namespace Cli
