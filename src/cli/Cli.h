#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace Doc {
class Clock;
}

namespace Cli {

// Exit statuses of the command-line tool.
enum ExitStatus : int {
    Success = 0,
    UsageError = 1,
    RejectedInput = 2,
    IoFailure = 3,
    BeyondLimit = 4,  // check: some forecast goes beyond its overdraft limit
};

// Runs the tool with its arguments (without the program name); output goes to out, errors to
// err. Returns the exit status. The clock gives "now" and "today" (nullptr: the system clock).
int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
        const Doc::Clock* clock = nullptr);

}  // namespace Cli
