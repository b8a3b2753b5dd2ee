#pragma once

#include <cstdint>
#include <functional>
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

// The same for bytes made a block at a time: produce is given a function that writes one block
// (and returns false when it failed) and returns false when it could not make the bytes.
bool WriteFileAtomically(
    const std::string& path,
    const std::function<bool(const std::function<bool(const std::uint8_t*, size_t)>& write)>&
        produce,
    std::string& error);

}  // namespace Persistence
