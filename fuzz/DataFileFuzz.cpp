// Fuzz target of the data file reader: any bytes must load or be rejected cleanly, and a loaded
// document must save to bytes that load back and save to as many bytes (amounts beyond 2^50 cents
// need not survive a second round exactly, so the bytes themselves are not compared).
#include <cstdint>
#include <cstdlib>
#include <span>

#include "persistence/DataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
    const auto result = Persistence::LoadDocument(std::span(data, size));
    if (!result.Ok()) {
        if (!result.failure || result.failure->finalMessage != "Unexpected file format.")
            std::abort();
        return 0;
    }
    const auto& document = *result.document;
    const auto saved = Persistence::SaveDocument(document.fields, *document.root);
    const auto again = Persistence::LoadDocument(saved);
    if (!again.Ok()) std::abort();
    if (Persistence::SaveDocument(again.document->fields, *again.document->root).size() !=
        saved.size()) {
        std::abort();
    }
    return 0;
}
