#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Persistence {

// Reads a whole file; false with a message in error when it cannot be read.
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);

// Writes a file atomically: the bytes go to a temporary file in the same folder, which is flushed
// to disk and then renamed over the target, so the target is either the old file or the whole new
// one. False with a message in error when it failed; the temporary file is then removed.
bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error);

}  // namespace Persistence
