// Fuzz target of the data file reader: any bytes must load or be rejected cleanly; a loaded
// document must be usable (calculation, info and values, the sheets of the three editions, the
// export workbook: UseForecast.h) and must save to bytes that load back and save to as many bytes
// (amounts beyond 2^50 cents need not survive a second round exactly, so the bytes themselves are
// not compared). A file with a figure beyond 2^53 cents is refused by name.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "UseForecast.h"
#include "persistence/DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    auto result = Persistence::LoadDocument(std::span(data, size));
    if (!result.Ok()) {
        // Damage, or a figure beyond the range the calculation keeps (refused by name).
        if (!result.failure || (result.failure->finalMessage != "Unexpected file format." &&
                                result.failure->reason.rfind("figure out of range: ", 0) != 0))
            std::abort();
        return 0;
    }
    auto& document = *result.document;
    const auto saved = Persistence::SaveDocument(document.fields, *document.root);
    FuzzUse::UseForecast(*document.root, document.fields);
    const auto again = Persistence::LoadDocument(saved);
    if (!again.Ok()) std::abort();
    if (Persistence::SaveDocument(again.document->fields, *again.document->root).size() !=
        saved.size()) {
        std::abort();
    }
    return 0;
}
