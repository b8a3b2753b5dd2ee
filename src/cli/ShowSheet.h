#pragma once

#include <ostream>

#include "model/Names.h"

namespace Database {
class CPERT;
}

namespace Cli {

// The help text of the show command.
extern const char* const kShowHelp;

// The year show prints: view, scenario (-1 the combined one), company (-1 the consolidated one)
// and the year's position.
struct ShowSelectors {
    int view = 0;
    int scenario = -1;
    int company = -1;
    int year = 0;
};

// Prints the sheet of one year of a calculated forecast as the edition shows it (see kShowHelp).
// A selector that names nothing raises the model's error.
void ShowSheet(const Database::CPERT& root, const ShowSelectors& selectors,
               Database::Edition edition, std::ostream& out);

}  // namespace Cli
