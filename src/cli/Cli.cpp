/*
 * Turns an argument list into one command run and an exit status. Run answers the help and version
 * words itself, looks the first argument up in Registry(), and has ParseArguments split the rest
 * by the Spec of the command it found. The parsed arguments, both streams and the clock then reach
 * the command as references in a Context, and the status it returns is passed on unchanged.
 */
#include "cli/Cli.h"

#include <algorithm>
#include <new>
#include <ostream>

#include "BuildInfo.h"
#include "cli/Command.h"
#include "model/ModelError.h"

namespace Cli {
namespace {

void PrintMainHelp(std::ostream& out) {
    out << "Usage: quorvel-cli COMMAND [OPTIONS] ...\n"
           "Batch work on cash-flow forecasts without the desktop program.\n"
           "\n"
           "Commands:\n";
    // Each synopsis is written as it stands, with nothing between them, so it has to bring its own
    // indentation and closing newline.
    for (const auto& command : Registry())
        out << command->Describe().synopsis;
    out << "\n"
           "Options:\n"
           "  -h, --help         print this help and exit\n"
           "  --version          print the version and exit\n"
           "\n"
           "Each command takes --help. Exit status: 0 success, 1 usage error, 2 rejected input "
           "file,\n"
           "3 input/output failure, 4 (check) a forecast beyond its overdraft limit. Files are\n"
           "written atomically.\n";
}

// Splits the arguments after the command; false (with a message) for an unknown option or an
// option without its value.
bool ParseArguments(const std::vector<std::string>& args, const Command::Spec& spec,
                    Arguments& parsed, std::ostream& err) {
    const auto listed = [](const std::vector<std::string>& names, const std::string& name) {
        return std::find(names.begin(), names.end(), name) != names.end();
    };
    // Starts at 1 because args[0] is the command's own name.
    for (size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Help is only noted and the scan goes on, so an unknown option elsewhere on the line
        // still ends in a usage error.
        if (arg == "--help" || arg == "-h") {
            // A bare "--" and single-dash words such as "-x" fail this test and become positional
            // arguments.
            parsed.help = true;
        } else if (arg.size() > 2 && arg.rfind("--", 0) == 0) {
            std::string name = arg.substr(2);
            std::optional<std::string> value;
            // Only the first '=' splits: "--name=a=b" gives the value "a=b", and "--name=" gives
            // an empty value that still counts as given.
            if (const auto eq = name.find('='); eq != std::string::npos) {
                value = name.substr(eq + 1);
                name = name.substr(0, eq);
            }
            // A flag matches only without a value; "--flag=x" falls through to the value options
            // and is refused there unless the name is listed among them too.
            if (!value && listed(spec.flags, name)) {
                parsed.options[name] = "";
                continue;
            }
            if (!listed(spec.valueOptions, name)) {
                err << "quorvel-cli: unknown option --" << Echo(name) << "\n";
                return false;
            }
            if (!value) {
                if (i + 1 >= args.size()) {
                    err << "quorvel-cli: option --" << Echo(name) << " needs a value\n";
                    return false;
                }
                // The next argument is taken whatever it looks like, so "--scenario -1" works;
                // advancing i keeps it from being read again as an argument.
                value = args[++i];
            }
            parsed.options[name] = *value;
            parsed.sequence.emplace_back(name, *value);
        } else {
            parsed.positional.push_back(arg);
        }
    }
    return true;
}

}  // namespace

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Doc::Clock* clock) {
    // Help printed for lack of a command goes to err with a failing status, while requested help
    // goes to out with Success.
    if (args.empty()) {
        PrintMainHelp(err);
        return UsageError;
    }
    const std::string& name = args[0];
    if (name == "--help" || name == "-h" || name == "help") {
        PrintMainHelp(out);
        return Success;
    }
    if (name == "--version") {
        out << "quorvel-cli " << Build::kVersion << "\n";
        return Success;
    }
    const auto& commands = Registry();
    const auto found = std::find_if(commands.begin(), commands.end(),
                                    [&](const auto& command) { return command->Name() == name; });
    if (found == commands.end()) {
        err << "quorvel-cli: unknown command " << Echo(name) << "\n";
        PrintMainHelp(err);
        return UsageError;
    }
    const Command& command = **found;
    Arguments parsed;
    if (!ParseArguments(args, command.Describe(), parsed, err)) return UsageError;
    if (parsed.help) {
        out << command.Describe().help;
        return Success;
    }
    // Lives outside the try block because the context holds only a reference to it.
    const Doc::SystemClock systemClock;
    const Context context{parsed, out, err, clock != nullptr ? *clock : systemClock};
    // The last guard: every input is checked where it is read, so nothing should arrive here.
    try {
        return command.Run(context);
    } catch (const Database::ModelError& error) {
        err << "quorvel-cli " << name << ": the forecast is damaged (" << error.what() << ")\n";
        return RejectedInput;
    } catch (const std::bad_alloc&) {
        // Must come before the std::exception handler, which would otherwise catch std::bad_alloc
        // as well.
        err << "quorvel-cli " << name << ": out of memory\n";
        return IoFailure;
    } catch (const std::exception& error) {
        err << "quorvel-cli " << name << ": " << error.what() << "\n";
        return IoFailure;
    }
}

}  // namespace Cli
