/*
 * Turns a JSON forecast into a data file. Run goes through its steps strictly in order: check the
 * arguments, read the input, parse it, serialise the result in memory, and only then write. Each
 * step that fails returns its own status at once, so a bad input never gets as far as the output
 * file.
 */
#include <ostream>

#include "cli/Command.h"
#include "cli/Json.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

namespace Cli {
namespace {

class BuildCommand final : public Command {
  public:
    BuildCommand()
        : Command({"build",
                   R"(  build IN.json OUT  write the forecast a JSON (as dump prints it) describes
)",
                   R"(Usage: quorvel-cli build IN.json OUT
Writes the data file OUT from a JSON forecast as 'quorvel-cli dump' prints it; the dump
of a file builds the same file byte for byte. JSON that is malformed or does not describe
a forecast is rejected (exit status 2) with its line and column or the path of the
offending value, and OUT is left as it was. The format: docs/cli-json.md.
)",
                   {},
                   {}}) {}

    int Run(const Context& c) const override {
        if (c.args.positional.size() != 2)
            return Usage(c, "give the JSON file and the output file");
        // Comes before any reading; a non-zero status ends the command here.
        if (int status = RefuseOwnInput(c, Name(), c.args.positional[1], {c.args.positional[0]}))
            return status;
        std::vector<std::uint8_t> bytes;
        if (int status = ReadInput(c.args.positional[0], bytes, c.err)) return status;
        JsonForecast parsed;
        std::string error;
        // The view borrows the storage of bytes, which must stay alive and unchanged during the
        // parse. parsed.root is dereferenced below only because a failed parse has already
        // returned.
        if (!ForecastFromJson(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), parsed,
                error)) {
            c.err << "quorvel-cli build: " << c.args.positional[0] << ": " << error << "\n";
            return RejectedInput;
        }
        // Written as described, derived values included, without a calculation: the dump of a
        // file builds that very file (a forecast opened in the program is calculated anyway).
        const std::vector<std::uint8_t> file =
            Persistence::SaveDocument(parsed.fields, *parsed.root);
        if (!Persistence::WriteFileAtomically(c.args.positional[1], file, error)) {
            c.err << "quorvel-cli: " << error << "\n";
            return IoFailure;
        }
        return Success;
    }
};

}  // namespace

std::unique_ptr<Command> MakeBuildCommand() {
    return std::make_unique<BuildCommand>();
}

}  // namespace Cli
