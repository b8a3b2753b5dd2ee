// Fuzz target of the ledger import: the first byte chooses the package, the rest is the file.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "import/parsers/Parsers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int package = data[0] % QuorvelImportLib::kPackageCount;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    const auto ledgers = QuorvelImportLib::Import::Parse(bytes, package);
    if (ledgers) {
        for (const auto& ledger : *ledgers) {
            // A name converted from the Windows code page takes at most three bytes a character.
            if (static_cast<std::size_t>(ledger.name.Length()) > 3 * bytes.size() + 16)
                __builtin_trap();
        }
    }
    return 0;
}
