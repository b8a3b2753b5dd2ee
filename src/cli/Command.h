#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cli/Cli.h"
#include "document/Document.h"
#include "model/Names.h"

namespace Cli {

// The arguments of a command: options that take a value, flags (stored with an empty value),
// and the positional arguments.
struct Arguments {
    std::map<std::string, std::string> options;  // the last value of each option
    std::vector<std::string> positional;
    // Every value of the value options in the order given (for options that may repeat).
    std::vector<std::pair<std::string, std::string>> sequence;
    bool help = false;

    // Every value given for the option, in order.
    std::vector<std::string> All(const std::string& name) const {
        std::vector<std::string> values;
        for (const auto& [option, value] : sequence) {
            if (option == name) values.push_back(value);
        }
        return values;
    }

    bool Has(const std::string& name) const { return options.count(name) != 0; }
    // The option's value, or nullptr when it was not given.
    const std::string* Get(const std::string& name) const {
        const auto it = options.find(name);
        return it != options.end() ? &it->second : nullptr;
    }
};

// What a command runs with.
struct Context {
    const Arguments& args;
    std::ostream& out;
    std::ostream& err;
    const Doc::Clock& clock;
};

// One command of the tool: its name, the lines of the main help, its own help, the options it
// takes and its body. Every command lives in its own file under commands/ and is listed once in
// the registry.
class Command {
  public:
    struct Spec {
        std::string_view name;
        std::string_view synopsis;  // its lines in the main help
        std::string_view help;      // the text of `quorvel-cli NAME --help`
        std::vector<std::string> valueOptions;
        std::vector<std::string> flags;
    };

    explicit Command(Spec spec) : spec_(std::move(spec)) {}
    virtual ~Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;

    const Spec& Describe() const { return spec_; }
    std::string_view Name() const { return spec_.name; }
    // Returns the exit status.
    virtual int Run(const Context& context) const = 0;

  protected:
    // A usage error of this command: the problem and where to look.
    int Usage(const Context& context, const std::string& problem) const;

  private:
    Spec spec_;
};

// Every command, in the order of the main help.
const std::vector<std::unique_ptr<Command>>& Registry();

// The commands (one function each, in the command's file).
std::unique_ptr<Command> MakeNewCommand();
std::unique_ptr<Command> MakeInfoCommand();
std::unique_ptr<Command> MakeValuesCommand();
std::unique_ptr<Command> MakeCheckCommand();
std::unique_ptr<Command> MakeShowCommand();
std::unique_ptr<Command> MakeLedgersCommand();
std::unique_ptr<Command> MakePackagesCommand();
std::unique_ptr<Command> MakeExportCommand();
std::unique_ptr<Command> MakePdfCommand();
std::unique_ptr<Command> MakeImportCommand();
std::unique_ptr<Command> MakeSetCommand();
std::unique_ptr<Command> MakeDumpCommand();
std::unique_ptr<Command> MakeBuildCommand();
std::unique_ptr<Command> MakeItemCommand();
std::unique_ptr<Command> MakeYearCommand();
std::unique_ptr<Command> MakeOffsetCommand();
std::unique_ptr<Command> MakeScenarioCommand();
std::unique_ptr<Command> MakeCompanyCommand();
std::unique_ptr<Command> MakeViewCommand();

// ---- helpers shared by the commands ----

std::string Lower(std::string text);
std::optional<int> ParseInt(const std::string& text);
// "adv", "std" or "bas" (any letter case).
std::optional<Database::Edition> ParseEdition(const std::string& text);
// Reads a whole file: Success, RejectedInput for a folder given as the file, IoFailure for any
// other failure; the problem is reported on err.
int ReadInput(const std::string& path, std::vector<std::uint8_t>& bytes, std::ostream& err);
// Reports a file that could not be read (error in the system's words): RejectedInput for a
// folder given as the file, IoFailure otherwise.
int ReadFailure(const std::string& path, const std::string& error, std::ostream& err);
// Refuses (UsageError, with a message) an output that is the same file as one of the inputs,
// whatever the spelling or the links on the way; Success otherwise. Run before anything is
// written.
int RefuseOwnInput(const Context& context, std::string_view command, const std::string& output,
                   const std::vector<std::string>& inputs);
// What the user typed, cut to a length fit for a message.
std::string Echo(const std::string& text);

// Opens a forecast file into the document: Success, RejectedInput (the file is not a forecast, or
// a damaged one, or a folder; the messages the program would show are printed) or IoFailure.
int OpenForecast(Doc::Document& document, const std::string& path, std::ostream& err);
// When the calculation of the view (-1: of any view) stopped at figures too large to keep, prints
// "The forecast's figures are too large to calculate." and returns RejectedInput; else Success.
int RefuseFiguresTooLarge(const Database::CPERT& root, int view, std::ostream& err);
// Saves the document to path atomically: Success or IoFailure.
int SaveForecast(Doc::Document& document, const std::string& path, std::ostream& err);

// The view, scenario and company of --view, --scenario and --company (defaults 0, -1, -1: the
// combined scenario's consolidated company) and the year of --year (default 0).
struct Selection {
    int view = 0;
    int scenario = -1;
    int company = -1;
    int year = 0;
    const Database::CCompany* companyEntity = nullptr;
    const Database::CYear* yearEntity = nullptr;
};
// A usage error of a command: the problem and where to look; returns UsageError.
int UsageOf(const Context& context, std::string_view command, const std::string& problem);
// Reads the selectors that were given; a usage error (UsageError) when one is not a number.
int ReadSelectors(const Context& context, std::string_view command, Selection& selection);
// Finds the selected company and year in the forecast; false when they do not exist.
bool ResolveSelection(const Database::CPERT& root, Selection& selection);

}  // namespace Cli
