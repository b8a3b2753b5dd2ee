#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace Persistence {

// Reads a whole file; false with a message in error when it cannot be read (a folder given as
// the file is said to be one).
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error);
// The same for a file of at most limit bytes: a larger one is not read (true, with tooLarge set
// and no bytes).
bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::uint64_t limit, bool& tooLarge);

// Why a write failed.
enum class WriteStatus {
    Written,
    ReadOnly,  // the file exists and is write-protected: it is left alone
    Failed,    // any other failure (folder missing, disk full, no permission to the folder...)
};

// Writes a file atomically: the bytes go to a temporary file beside the file (beside the final
// target of a symbolic link, which stays a link), which is flushed to disk and then renamed over
// the target, so the target is either the old file or the whole new one. The replaced file's
// permission bits, and its owner and group where the system allows it, are kept; a new file gets
// the usual permissions. A write-protected file is not replaced (ReadOnly, with "PATH is
// read-only" in error). Temporaries that an earlier write of the same file left when it was
// killed are removed; one that a running write still holds is not. Any other failure: Failed
// with a message in error; the temporary file is then removed.
WriteStatus WriteFile(const std::string& path, std::span<const std::uint8_t> bytes,
                      std::string& error);

// Writes one block of a file's bytes; false when it could not.
using BlockWriter = std::function<bool(const std::uint8_t* data, std::size_t size)>;
// Makes a file's bytes a block at a time through write; false when it could not make them.
using BlockProducer = std::function<bool(const BlockWriter& write)>;

// The same for bytes made a block at a time, so that a large file is never held whole.
WriteStatus WriteFile(const std::string& path, const BlockProducer& produce, std::string& error);

// WriteFile, true when written.
inline bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                std::string& error) {
    return WriteFile(path, bytes, error) == WriteStatus::Written;
}
inline bool WriteFileAtomically(const std::string& path, const BlockProducer& produce,
                                std::string& error) {
    return WriteFile(path, produce, error) == WriteStatus::Written;
}

// The file a path names once every symbolic link on the way, the last one included, is followed;
// the path itself when it is no link. A link whose target does not exist yet gives that target.
std::string ResolveLinks(const std::string& path);

// The prefix of the temporaries that a write of this file (a path without links) creates beside
// it: "NAME.quorvel-save-".
std::string TemporaryPrefix(const std::string& target);

// Removes the temporaries beside target (a path without links) that earlier writes of it left
// behind: those whose writer has ended. Returns how many went.
int RemoveDeadTemporaries(const std::string& target);

// True when both paths exist and name the same file (after every link is followed).
bool SameFile(const std::string& a, const std::string& b);

// The text cut to at most limit characters (bytes, never inside a UTF-8 sequence), with "..."
// when it was cut: for echoing what the user gave in a message.
std::string Shortened(const std::string& text, size_t limit = 200);

// The same for bytes made a block at a time: produce is given a function that writes one block
// (and returns false when it failed) and returns false when it could not make the bytes.
bool WriteFileAtomically(
    const std::string& path,
    const std::function<bool(const std::function<bool(const std::uint8_t*, size_t)>& write)>&
        produce,
    std::string& error);

}  // namespace Persistence
