// Fuzz target of the XML reader.
#include <cstddef>
#include <cstdint>
#include <string>

#include "import/parsers/XmlParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuorvelImportLib::XmlParser parser;
    const int result = parser.Parse(std::string(reinterpret_cast<const char*>(data), size));
    // Whatever the bytes, Parse may return only these two values.
    if (result != 0 && result != 2) __builtin_trap();
    // Checked after either result, so the tree must stay countable even when Parse returns 2.
    if (parser.Root().NodeCount() > QuorvelImportLib::XmlParser::kMaxNodes + 1) __builtin_trap();
    return 0;
}
