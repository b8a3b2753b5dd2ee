#pragma once

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/PERT.h"
#include "persistence/Archive.h"
#include "persistence/DocumentFields.h"
#include "persistence/FileIO.h"

namespace Persistence {

inline constexpr std::string_view kFileHeader = "Zeridodo file v2.0";
inline constexpr std::string_view kHeaderPrefix = "Zeridodo file v";
inline constexpr std::string_view kRecoveryMarker = "Zeridodo auto recovery file";

inline constexpr std::string_view kFormatNotSupportedTitle = "File Format Not Supported";
inline constexpr std::string_view kFormatTooOldMessage =
    "This file format is not longer supported. Load and save your data file in V1.3.0.0 to "
    "V1.3.8.5 of Quorvel Standard to update the file format.";
inline constexpr std::string_view kFormatTooNewMessage =
    "This file format is not supported. Please update to the lastest version.";
inline constexpr std::string_view kLoadFailedMessage = "Unexpected file format.";

// Why a file was not opened, for the caller to show: first the message box (when there is one)
// with its title, then the final message. The core shows nothing itself.
struct LoadFailure {
    std::optional<std::string> message;
    std::string title;
    std::string finalMessage{kLoadFailedMessage};
    std::string reason;       // technical cause, for diagnostics only
    bool unreadable = false;  // the file could not be read at all (an input/output failure)
};

// A document read from a data file or a recovery copy.
struct LoadedDocument {
    DocumentFields fields;
    std::unique_ptr<Database::CPERT> root;
    // Present when the bytes were a recovery copy: the path of the data file it belongs to
    // (empty for a document that was never saved).
    std::optional<std::string> recoveredPath;
};

struct LoadResult {
    std::optional<LoadedDocument> document;  // set on success
    std::optional<LoadFailure> failure;      // set on failure
    bool Ok() const { return document.has_value(); }
};

// Reads a data file or a recovery copy into a fresh tree; the document swaps it in only on
// success, so a failed load loses nothing of the open forecast. After reading, every view takes
// the tax mode its years record (BringTaxModeIntoAgreement), and a tree whose shape the program
// cannot walk (Database::CheckShape) is rejected like a damaged archive. Never throws for any
// input bytes.
LoadResult LoadDocument(std::span<const std::uint8_t> bytes);

// The zoom the views draw at, in percent (the zoom box offers 50 to 150).
inline constexpr std::int32_t kSmallestZoom = 10;
inline constexpr std::int32_t kLargestZoom = 400;

// The first document field the views cannot use, or nothing: a zoom outside the views' range, or
// a sheet font size (tenths of a point) that does not stay a 32-bit number when zoomed.
std::optional<std::string> CheckDocumentFields(const DocumentFields& fields);

// The whole data file: header, document fields, root.
std::vector<std::uint8_t> SaveDocument(const DocumentFields& fields, const Database::CPERT& root);
// The same bytes into a stream, passed on in blocks as they are made; false when the stream
// failed.
bool SaveDocument(const DocumentFields& fields, const Database::CPERT& root, std::ostream& out);
// Saves the document to a file as the document's save does, streamed through WriteFile (the
// target is either the old file or the whole new one; links, permissions and write-protection
// as WriteFile keeps them).
WriteStatus SaveDocumentFile(const std::string& path, const DocumentFields& fields,
                             const Database::CPERT& root, std::string& error);
// A recovery copy: the recovery prefix naming the data file (empty when never saved), then the
// data file.
std::vector<std::uint8_t> SaveRecoveryCopy(std::string_view documentPath,
                                           const DocumentFields& fields,
                                           const Database::CPERT& root);
bool SaveRecoveryCopy(std::string_view documentPath, const DocumentFields& fields,
                      const Database::CPERT& root, std::ostream& out);
// The recovery copy made from data file bytes that SaveDocument wrote for the same fields with
// another last-modified time (an undo step's state): the prefix, then those bytes with the time
// set to lastModified. The same bytes as SaveRecoveryCopy with that time, without writing the
// forecast again. Empty when the bytes do not start as SaveDocument writes them for fields.
std::vector<std::uint8_t> RecoveryCopyOf(std::string_view documentPath,
                                         const DocumentFields& fields,
                                         const std::vector<std::uint8_t>& document,
                                         std::int64_t lastModified);

// ---- the parts, for the document and for tests ----

// The recovery prefix: the marker string and the path of the data file.
void WriteRecoveryPrefix(ArchiveWriter& out, std::string_view documentPath);
// Reads the first string; when it is the recovery marker, reads and returns the path that follows
// (the header comes next). Otherwise moves back to where it started and returns nothing.
std::optional<std::string> ReadRecoveryPrefix(ArchiveReader& in);

void WriteDocumentFields(ArchiveWriter& out, const DocumentFields& fields);
DocumentFields ReadDocumentFields(ArchiveReader& in);

// Header, fields and root. The reader checks the header (throwing HeaderError), then reads the
// fields and the root into the given fresh objects; views get tax mode 1 (a legacy root hands over
// its own mode). ArchiveError and Database::ModelError as RecordReader raises them.
void WriteDocument(ArchiveWriter& out, const DocumentFields& fields, const Database::CPERT& root);
void ReadDocument(ArchiveReader& in, DocumentFields& fields, Database::CPERT& root);

// A header that names a file version this program does not read.
class HeaderError final : public std::runtime_error {
  public:
    enum class Kind { NotData, TooOld, TooNew };
    HeaderError(Kind kind_, const std::string& what) : std::runtime_error(what), kind(kind_) {}
    Kind kind;
};

// Gives each view the tax mode recorded in the tax-exclusive switch of its first year (the first
// year of its combined scenario's consolidated company, or the first year met in stored order),
// and sets that switch in every year of the view to the same value. A view without years keeps
// its mode.
void BringTaxModeIntoAgreement(Database::CPERT& root);

}  // namespace Persistence
