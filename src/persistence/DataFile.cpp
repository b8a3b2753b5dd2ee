/*
 * Turns a document into the bytes of a data file or recovery copy, and back. Saving writes the
 * header, the document fields and the root in that order, after the recovery prefix if there is
 * one. Loading reads in the same order, settles the tax modes, and then checks fields, shape and
 * figures before it hands the document over; LoadDocument turns the errors it catches into a
 * LoadFailure. The write and read functions must stay in step field by field, and RecoveryCopyOf
 * depends on the order of the leading fields too.
 */
#include "persistence/DataFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <new>
#include <ostream>

#include "model/FigureBounds.h"
#include "model/Shape.h"
#include "persistence/FileIO.h"
#include "persistence/Records.h"

namespace Persistence {

namespace {

// The oldest and the newest version accepted at once. The number in kFileHeader must equal it, or
// ReadDocument would refuse the files that WriteDocument makes.
constexpr double kFileVersion = 2.0;

// The decimal number at the start of text, as the C library's atof reads it: leading white space,
// an optional sign, then the longest number; 0 when there is none.
double LeadingDecimal(std::string_view text) {
    // std::from_chars neither skips white space nor accepts a plus sign, so both are consumed by
    // hand before it is called.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // std::from_chars takes a minus of its own, so without this test a text of +-2 would be read
    // as -2 and --2 as 2.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) return 0.0;
    double value = 0.0;
    // Parsing stops at the first character that is not part of the number, so 2.0x gives 2. The
    // word nan is accepted as well, which is why ReadDocument tests for it.
    const auto result = std::from_chars(text.data() + i, text.data() + text.size(), value,
                                        std::chars_format::general);
    if (result.ec != std::errc()) return 0.0;
    return negative ? -value : value;
}

// The title belongs to the message box and is set only together with a message. Without one the
// caller has just finalMessage, which keeps its default unless LoadDocument replaces it.
LoadFailure Failure(std::optional<std::string_view> message, std::string reason) {
    LoadFailure failure;
    if (message) {
        failure.message = std::string(*message);
        failure.title = std::string(kFormatNotSupportedTitle);
    }
    failure.reason = std::move(reason);
    return failure;
}

// Visits the years in stored order, scenario by scenario and company by company.
// BringTaxModeIntoAgreement relies on that order to find the first year.
template <class F>
void ForEachYearOf(Database::CTabView& view, F&& f) {
    for (const auto& scenario : view.scenarios) {
        for (const auto& company : scenario->companies) {
            for (const auto& year : company->years)
                f(*year);
        }
    }
}

}  // namespace

void WriteRecoveryPrefix(ArchiveWriter& out, std::string_view documentPath) {
    out.WriteString(kRecoveryMarker);
    out.WriteString(documentPath);
}

std::optional<std::string> ReadRecoveryPrefix(ArchiveReader& in) {
    // The marker is an ordinary string, so it has to be read to tell the two kinds of file apart.
    // In a data file that string is the header, which ReadDocument must find again at this
    // position.
    const size_t start = in.Position();
    if (in.ReadString() != kRecoveryMarker) {
        in.Seek(start);
        return std::nullopt;
    }
    return in.ReadString();
}

void WriteDocumentFields(ArchiveWriter& out, const DocumentFields& fields) {
    out.WriteString(fields.fontName);
    out.WriteInt(fields.fontSize);
    out.WriteInt(fields.zoom);
    out.WriteTime(fields.lastModified);
    // No count is stored. The reader expects as many entries as a fresh DocumentFields holds, so a
    // change of that number would shift everything after it.
    for (const auto& entry : fields.series) {
        out.WriteBool(entry.shown);
        out.WriteInt(entry.colour);
    }
    out.WriteInt(fields.offsetYear);
}

DocumentFields ReadDocumentFields(ArchiveReader& in) {
    DocumentFields fields;
    fields.fontName = in.ReadString();
    fields.fontSize = in.ReadInt();
    fields.zoom = in.ReadInt();
    fields.lastModified = in.ReadTime();
    for (auto& entry : fields.series) {
        entry.shown = in.ReadBool();
        entry.colour = in.ReadInt();
    }
    fields.offsetYear = in.ReadInt();
    return fields;
}

void WriteDocument(ArchiveWriter& out, const DocumentFields& fields, const Database::CPERT& root) {
    out.WriteString(kFileHeader);
    WriteDocumentFields(out, fields);
    RecordWriter(out).WriteRoot(root);
}

void ReadDocument(ArchiveReader& in, DocumentFields& fields, Database::CPERT& root) {
    const std::string header = in.ReadString();
    if (header.compare(0, kHeaderPrefix.size(), kHeaderPrefix) != 0 ||
        header.size() < kHeaderPrefix.size()) {
        throw HeaderError(HeaderError::Kind::NotData, "not a data file");
    }
    // The version is compared as a number, not as text: 2 and 2.00 both pass, 1.9 is too old and
    // 2.1 too new. A header without a number gives 0 and so counts as too old.
    const double version = LeadingDecimal(std::string_view(header).substr(kHeaderPrefix.size()));
    // NaN compares false with everything and would slip through both version tests below.
    if (std::isnan(version))
        throw HeaderError(HeaderError::Kind::NotData, "file version unreadable");
    if (version < kFileVersion)
        throw HeaderError(HeaderError::Kind::TooOld, "file version " + header);
    if (version > kFileVersion)
        throw HeaderError(HeaderError::Kind::TooNew, "file version " + header);
    // If ReadRoot throws, fields has already been replaced and root may be partly filled, so a
    // caller must discard both.
    fields = ReadDocumentFields(in);
    RecordReader(in).ReadRoot(root);
}

LoadResult LoadDocument(std::span<const std::uint8_t> bytes) {
    LoadResult result;
    try {
        ArchiveReader in(bytes);
        LoadedDocument document;
        document.recoveredPath = ReadRecoveryPrefix(in);
        document.root = std::make_unique<Database::CPERT>();
        ReadDocument(in, document.fields, *document.root);
        // Done before the checks, so that they see the tree as the caller will get it.
        BringTaxModeIntoAgreement(*document.root);
        if (auto problem = CheckDocumentFields(document.fields)) {
            result.failure = Failure(std::nullopt, *problem);
            return result;
        }
        // Records that read cleanly may still make a tree the program cannot walk.
        if (auto problem = Database::CheckShape(*document.root)) {
            result.failure = Failure(std::nullopt, "damaged structure: " + problem->Describe());
            return result;
        }
        // Figures beyond the range the calculation keeps are refused by name, never shown wrong.
        if (auto problem = Database::CheckFigures(*document.root)) {
            result.failure = Failure(std::nullopt, "figure out of range: " + *problem);
            // Replaces the general final message with one made for this figure.
            result.failure->finalMessage = Database::FigureOutOfRangeMessage(*problem);
            return result;
        }
        // The only place that sets the document, after the last check; a result with a failure
        // therefore never carries one.
        result.document = std::move(document);
    } catch (const HeaderError& e) {
        switch (e.kind) {
            case HeaderError::Kind::TooOld:
                result.failure = Failure(kFormatTooOldMessage, e.what());
                break;
            case HeaderError::Kind::TooNew:
                result.failure = Failure(kFormatTooNewMessage, e.what());
                break;
            case HeaderError::Kind::NotData:
                // Only a version mismatch has a message box; for a header that is not recognised
                // the final message is enough.
                result.failure = Failure(std::nullopt, e.what());
                break;
        }
    } catch (const Database::ModelError& e) {
        // A record newer than this program ("not supported").
        result.failure = Failure(kFormatTooNewMessage, e.what());
    } catch (const ArchiveError& e) {
        result.failure = Failure(std::nullopt, e.what());
    } catch (const std::bad_alloc&) {
        result.failure = Failure(std::nullopt, "out of memory");
    }
    return result;
}

std::optional<std::string> CheckDocumentFields(const DocumentFields& fields) {
    if (fields.zoom < kSmallestZoom || fields.zoom > kLargestZoom)
        return "zoom " + std::to_string(fields.zoom) + " out of range";
    // The limit is 2147483647 / 400 = 5368709. One more, 5368710, would give 2147484000 at the
    // largest zoom, beyond 32 bits.
    if (fields.fontSize > std::numeric_limits<std::int32_t>::max() / kLargestZoom)
        return "font size " + std::to_string(fields.fontSize) + " out of range";
    return std::nullopt;
}

std::vector<std::uint8_t> SaveDocument(const DocumentFields& fields, const Database::CPERT& root) {
    ArchiveWriter out;
    WriteDocument(out, fields, root);
    return out.TakeBytes();
}

bool SaveDocument(const DocumentFields& fields, const Database::CPERT& root, std::ostream& out) {
    ArchiveWriter writer(out);
    WriteDocument(writer, fields, root);
    // The writer does not flush when it is destroyed, so without this call the last bytes would be
    // lost. The result also covers blocks that failed earlier.
    return writer.Flush();
}

WriteStatus SaveDocumentFile(const std::string& path, const DocumentFields& fields,
                             const Database::CPERT& root, std::string& error) {
    // Streamed through one block: the memory and the work stay in proportion to the file.
    return WriteFile(
        path,
        [&](const BlockWriter& write) {
            // The braces matter: with parentheses the line would declare a function that takes a
            // Sink named write.
            ArchiveWriter writer{ArchiveWriter::Sink(write)};
            WriteDocument(writer, fields, root);
            return writer.Flush();
        },
        error);
}

bool SaveRecoveryCopy(std::string_view documentPath, const DocumentFields& fields,
                      const Database::CPERT& root, std::ostream& out) {
    ArchiveWriter writer(out);
    WriteRecoveryPrefix(writer, documentPath);
    WriteDocument(writer, fields, root);
    return writer.Flush();
}

std::vector<std::uint8_t> SaveRecoveryCopy(std::string_view documentPath,
                                           const DocumentFields& fields,
                                           const Database::CPERT& root) {
    ArchiveWriter out;
    WriteRecoveryPrefix(out, documentPath);
    WriteDocument(out, fields, root);
    return out.TakeBytes();
}

std::vector<std::uint8_t> RecoveryCopyOf(std::string_view documentPath,
                                         const DocumentFields& fields,
                                         const std::vector<std::uint8_t>& document,
                                         std::int64_t lastModified) {
    // The data file's start up to the time's value, as WriteDocument writes it.
    ArchiveWriter lead;
    // Encodes the leading fields again only to learn where the time's value begins and to compare
    // them with the document. The sequence repeats WriteDocument and WriteDocumentFields up to the
    // time; a change of order or form there must be made here as well.
    lead.WriteString(kFileHeader);
    lead.WriteString(fields.fontName);
    lead.WriteInt(fields.fontSize);
    lead.WriteInt(fields.zoom);
    lead.WriteDword(kTime64Marker);
    const std::vector<std::uint8_t>& start = lead.Bytes();
    // The 8 is the size of the time's value. The size test comes first because std::equal would
    // otherwise read past the end of a short document.
    if (document.size() < start.size() + 8 ||
        !std::equal(start.begin(), start.end(), document.begin()))
        return {};
    ArchiveWriter time;
    time.WriteInt64(lastModified);

    ArchiveWriter out;
    WriteRecoveryPrefix(out, documentPath);
    // The new time is as long as the old one, so prefix plus document is the exact final size.
    out.Reserve(out.Bytes().size() + document.size());
    out.WriteRaw(document.data(), start.size());
    out.WriteRaw(time.Bytes().data(), time.Bytes().size());
    // Steps over the old time: with a start of 100 bytes, copying resumes at offset 108 of the
    // document.
    const std::size_t rest = start.size() + time.Bytes().size();
    out.WriteRaw(document.data() + rest, document.size() - rest);
    return out.TakeBytes();
}

void BringTaxModeIntoAgreement(Database::CPERT& root) {
    for (const auto& view : root.views) {
        const Database::CYear* first = nullptr;
        // The walk has no early exit, so the null test is what keeps the first year and ignores
        // the later ones.
        ForEachYearOf(*view, [&](Database::CYear& year) {
            if (first == nullptr) first = &year;
        });
        if (first == nullptr) continue;
        const bool exclusive = first->display.taxExclusive;
        view->taxMode = exclusive ? 1 : 0;
        // The first year decides for the whole view: if it is exclusive and the second is not,
        // taxMode becomes 1 and the second is switched to exclusive.
        ForEachYearOf(*view, [&](Database::CYear& year) { year.display.taxExclusive = exclusive; });
    }
}

}  // namespace Persistence
