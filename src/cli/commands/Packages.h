#pragma once

#include <algorithm>
#include <string>

#include "cli/Command.h"
#include "import/matching/Importer.h"

namespace Cli {

inline constexpr const char* kImportError = "Importing Error - Invalid File Format";

// The accounting package of the import dialog's list with this name (letter case ignored).
inline const Import::PackageEntry* FindPackage(const std::string& name) {
    const auto& list = Import::kPackageList;
    const auto entry = std::find_if(list.begin(), list.end(), [&](const Import::PackageEntry& e) {
        return Lower(e.name) == Lower(name);
    });
    return entry != list.end() ? &*entry : nullptr;
}

}  // namespace Cli
