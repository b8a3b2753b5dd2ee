// Fuzz target of the forecast JSON reader of the command-line tool: any text either fails with a
// message or gives a forecast whose file opens again, whose dump reads back to the same forecast,
// and that can be used as the tools use it (UseForecast.h).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "UseForecast.h"
#include "cli/Json.h"
#include "persistence/DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Cli::JsonForecast forecast;
    std::string error;
    if (!Cli::ForecastFromJson(text, forecast, error)) {
        if (error.empty()) __builtin_trap();  // a rejection always says where
        return 0;
    }
    const auto bytes = Persistence::SaveDocument(forecast.fields, *forecast.root);
    // What build writes opens again.
    if (!Persistence::LoadDocument(bytes).Ok()) __builtin_trap();
    const std::string dump = Cli::ForecastToJson(forecast.fields, *forecast.root);
    Cli::JsonForecast again;
    if (!Cli::ForecastFromJson(dump, again, error)) __builtin_trap();
    if (Persistence::SaveDocument(again.fields, *again.root) != bytes) __builtin_trap();
    FuzzUse::UseForecast(*forecast.root, forecast.fields);
    return 0;
}
