#pragma once

#include <functional>
#include <string>

#include "cli/Command.h"
#include "document/Edit.h"

namespace Cli {

// The base of the commands that work on one forecast file: it reads --edition for those that
// take it, opens the file once into a document of that edition, runs the command's work on it and
// stores what the work changed. The command keeps the order of its own checks: it reads the
// edition where its checks reach it and opens the forecast once they have passed. (new, which
// writes a forecast without opening one, takes only the edition from it.)
class ForecastCommand : public Command {
  public:
    // The editions --edition may name: none (the command works in the Advanced edition and takes
    // no --edition), every edition, or the editions that import figures.
    enum class Editions { AdvancedOnly, All, Importing };

    // The work of a command on the opened forecast.
    struct Forecast {
        Doc::Document& document;
        const std::string& path;
    };
    using Work = std::function<int(Forecast&)>;

    ForecastCommand(Spec spec, Editions editions = Editions::AdvancedOnly);

  protected:
    // The edition of --edition (Advanced when it is not given): a usage error (UsageError) for an
    // edition the command does not take.
    int ReadEdition(const Context& c, Database::Edition& edition) const;
    // Opens the forecast at path into a document of the edition and runs the work on it: the
    // status of opening when it fails (its messages printed), else the work's.
    int WithForecast(const Context& c, const std::string& path, Database::Edition edition,
                     const Work& work) const;
    int WithForecast(const Context& c, const std::string& path, const Work& work) const {
        return WithForecast(c, path, Database::Edition::Advanced, work);
    }
    // Runs the edit and writes the file: Success (an edit that changed nothing leaves the file
    // alone), or RejectedInput with the edit's messages (the file is left as it was).
    int ApplyAndSave(const Context& c, Forecast& forecast, const Doc::Edit& edit) const;
    // Writes the forecast back to its file atomically: Success or IoFailure.
    int Save(const Context& c, Forecast& forecast) const;

  private:
    Editions editions_;
};

}  // namespace Cli
