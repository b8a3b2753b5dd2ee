#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/PERT.h"
#include "persistence/DocumentFields.h"

namespace Cli {

// The whole forecast as JSON (docs/cli-json.md): every stored field of every record and the
// document fields; amounts in integer cents, rates in integer hundredths of a percent. Ends with
// a line break.
std::string ForecastToJson(const Persistence::DocumentFields& fields, const Database::CPERT& root);

struct JsonForecast {
    Persistence::DocumentFields fields;
    std::unique_ptr<Database::CPERT> root;
};

// Reads the JSON that ForecastToJson writes. On failure returns false and leaves in error where
// and what: "line L, column C: ..." for text that is not JSON, "PATH: ..." (for example
// "views[0].scenarios[1].name: expected a string") for JSON that is not a forecast.
bool ForecastFromJson(std::string_view text, JsonForecast& forecast, std::string& error);

}  // namespace Cli
