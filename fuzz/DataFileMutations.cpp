// Changes every byte of each data file given, in turn, to a few values, loads the result and uses
// each forecast that loads as the data-file fuzz target does. Prints each change whose use throws
// and, when a sanitizer ends the run, the change it was working on.
//   datafile_mutations FILE...
#include <sanitizer/common_interface_defs.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <vector>

#include "UseForecast.h"
#include "persistence/DataFile.h"

namespace {

const char* currentFile = "";
size_t currentPosition = 0;
unsigned currentValue = 0;

void ReportCurrent() {
    std::fprintf(stderr, "while using %s with byte %zu set to 0x%02X\n", currentFile,
                 currentPosition, currentValue);
}

// The values a byte takes: its neighbours, each bit flipped, and the extremes.
std::vector<std::uint8_t> ValuesFor(std::uint8_t byte) {
    std::vector<std::uint8_t> values = {static_cast<std::uint8_t>(byte + 1),
                                        static_cast<std::uint8_t>(byte - 1),
                                        0x00,
                                        0x7F,
                                        0x80,
                                        0xFF};
    for (int bit = 0; bit < 8; ++bit)
        values.push_back(static_cast<std::uint8_t>(byte ^ (1u << bit)));
    std::vector<std::uint8_t> distinct;
    for (auto v : values) {
        if (v != byte && std::find(distinct.begin(), distinct.end(), v) == distinct.end())
            distinct.push_back(v);
    }
    return distinct;
}

}  // namespace

int main(int argc, char** argv) {
    __sanitizer_set_death_callback(ReportCurrent);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int findings = 0;
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        currentFile = argv[i];
        size_t loaded = 0;
        size_t tried = 0;
        for (size_t at = 0; at < file.size(); ++at) {
            if (at % 1000 == 0)
                std::fprintf(stderr, "%s: byte %zu of %zu\n", argv[i], at, file.size());
            for (const std::uint8_t value : ValuesFor(file[at])) {
                std::vector<std::uint8_t> mutated = file;
                mutated[at] = value;
                currentPosition = at;
                currentValue = value;
                ++tried;
                auto result = Persistence::LoadDocument(mutated);
                if (!result.Ok()) continue;
                ++loaded;
                try {
                    FuzzUse::UseForecast(*result.document->root, result.document->fields);
                } catch (const std::exception& e) {
                    ++findings;
                    std::printf("%s: byte %zu = 0x%02X: %s\n", argv[i], at, value, e.what());
                }
            }
        }
        std::printf("%s: %zu changes, %zu loaded\n", argv[i], tried, loaded);
    }
    std::printf("%d findings\n", findings);
    return findings == 0 ? 0 : 1;
}
