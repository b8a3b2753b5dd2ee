/*
 * Converts the primitives of the data file to and from little-endian bytes. The writer appends to
 * bytes_; with a sink, a full block is passed on when the next object reference starts, and the
 * caller must call Flush at the end to get the remainder out. The reader moves pos_ through a span
 * and checks lengths and counts against the bytes left before it allocates. Longer forms are
 * announced by escape values, so both sides must agree on the thresholds where a form changes.
 */
#include "persistence/Archive.h"

#include <cmath>
#include <limits>

#include "persistence/TextCodec.h"

namespace Persistence {

// ---- writer ----

ArchiveWriter::ArchiveWriter(std::ostream& sink)
    : ArchiveWriter([&sink](const std::uint8_t* data, size_t size) {
          // The lambda holds a reference, so the stream must outlive the writer.
          sink.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
          return static_cast<bool>(sink);
      }) {}

// A failure is sticky: the sink is not called again, but the buffer is still emptied, so memory
// stays bounded until the caller sees the result of its last Flush.
bool ArchiveWriter::Flush() {
    if (!sink_) return true;
    if (!failed_ && !bytes_.empty()) failed_ = !sink_(bytes_.data(), bytes_.size());
    bytes_.clear();
    return !failed_;
}

void ArchiveWriter::WriteString(std::string_view utf8) {
    // Plain ASCII, the usual case, is its own UTF-16 without a conversion.
    bool ascii = true;
    for (char c : utf8) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    std::u16string units;
    if (!ascii) units = Utf8ToUtf16(utf8);
    const size_t n = ascii ? utf8.size() : units.size();
    WriteByte(0xFF);
    WriteWord(0xFFFE);
    // The limits keep a length from looking like an escape: 254 takes one byte, 255 becomes FF FF
    // 00, and 65534 (0xFFFE, the wide marker) already goes to the 32-bit form.
    if (n < 0xFF) {
        WriteByte(static_cast<std::uint8_t>(n));
    } else if (n < 0xFFFE) {
        WriteByte(0xFF);
        WriteWord(static_cast<std::uint16_t>(n));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(static_cast<std::uint32_t>(n));
    }
    // Room may move the buffer, so this pointer is valid only until the next write.
    std::uint8_t* out = Room(2 * n);
    for (size_t i = 0; i < n; ++i) {
        const char16_t unit = ascii ? static_cast<char16_t>(utf8[i]) : units[i];
        out[2 * i] = static_cast<std::uint8_t>(unit & 0xFF);
        out[2 * i + 1] = static_cast<std::uint8_t>(unit >> 8);
    }
}

void ArchiveWriter::WriteTime(std::int64_t seconds) {
    WriteDword(kTime64Marker);
    WriteInt64(seconds);
}

// 0xFFFF in the word announces the long form, so 65534 is the largest count that fits in two
// bytes.
void ArchiveWriter::WriteCount(std::uint32_t n) {
    if (n < 0xFFFF) {
        WriteWord(static_cast<std::uint16_t>(n));
    } else {
        WriteWord(0xFFFF);
        WriteDword(n);
    }
}

void ArchiveWriter::WriteIntList(const std::vector<std::int32_t>& values) {
    WriteCount(static_cast<std::uint32_t>(values.size()));
    for (std::int32_t v : values)
        WriteInt(v);
}

void ArchiveWriter::WriteObjectReference(int classId, std::string_view className) {
    // Every object starts here: a good place to pass a full block on.
    if (sink_ != nullptr && bytes_.size() >= kBlockSize) Flush();
    // classId indexes the array directly and must lie in 0 to kMaxClasses - 1.
    auto& index = classIndex_[classId];
    if (index == 0) {
        WriteWord(kNewClassTag);
        WriteWord(1);  // schema
        WriteWord(static_cast<std::uint16_t>(className.size()));
        WriteRaw(className.data(), className.size());
        // Classes and objects share one numbering. The first object of the first class gives the
        // class index 1 and takes 2 itself; a second one writes 0x8001 and takes 3.
        index = nextIndex_++;
    } else if (index < kBigObjectTag) {
        WriteWord(static_cast<std::uint16_t>(kClassTag | index));
    } else {
        // Index 0x7FFF joined with the class bit would give 0xFFFF, the new class tag, so from
        // there on the index moves to 32 bits.
        WriteWord(kBigObjectTag);
        WriteDword(kBigClassTag | index);
    }
    ++nextIndex_;  // the object
}

// ---- reader ----

std::int64_t MoneyBeyondFraction(double scaled) {
    // NaN fails both range comparisons in MoneyOf and so arrives here; casting it to an integer
    // would be undefined.
    if (std::isnan(scaled)) throw ArchiveError("amount is not a number");
    // 2^63 is exactly representable; every value below it in magnitude fits.
    constexpr double kLimit = 9223372036854775808.0;
    if (scaled >= kLimit) return std::numeric_limits<std::int64_t>::max();
    if (scaled <= -kLimit) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(scaled);  // a whole number already
}

// Each field is either the length or an escape to the next wider one. The wide marker starts again
// at the byte, so FF, FE FF, 05 means five UTF-16 units.
std::uint64_t ArchiveReader::ReadStringLength(bool& wide) {
    wide = false;
    const std::uint8_t b = ReadByte();
    if (b < 0xFF) return b;
    std::uint16_t w = ReadWord();
    if (w == 0xFFFE) {
        wide = true;
        const std::uint8_t b2 = ReadByte();
        if (b2 < 0xFF) return b2;
        w = ReadWord();
    }
    if (w < 0xFFFF) return w;
    const std::uint32_t d = ReadDword();
    if (d < 0xFFFFFFFF) return d;
    return ReadLittle<std::uint64_t>();
}

std::string ArchiveReader::ReadString() {
    bool wide = false;
    const std::uint64_t length = ReadStringLength(wide);
    const std::uint64_t left = Remaining();
    // Halving the bytes left, instead of doubling the length, cannot overflow: with 7 bytes left a
    // wide string may have at most 3 units.
    if (length > (wide ? left / 2 : left)) throw ArchiveError("string longer than the archive");
    const size_t size = static_cast<size_t>(wide ? 2 * length : length);
    const std::string_view raw(reinterpret_cast<const char*>(bytes_.data() + pos_), size);
    pos_ += size;
    if (!wide) return Windows1252ToUtf8(raw);
    return Utf16LeToUtf8(raw);
}

std::int64_t ArchiveReader::ReadTime() {
    const std::uint32_t first = ReadDword();
    // Any other first value is the whole time, a signed 32-bit number widened with its sign.
    if (first == kTime64Marker) return ReadInt64();
    return static_cast<std::int32_t>(first);
}

std::uint32_t ArchiveReader::ReadCount(size_t minElementSize) {
    std::uint32_t n = ReadWord();
    if (n == 0xFFFF) n = ReadDword();
    if (minElementSize == 0) minElementSize = 1;
    // With 10 bytes left and elements of 4 bytes, a count of 2 passes and 3 throws.
    if (n > Remaining() / minElementSize) throw ArchiveError("count larger than the archive");
    return n;
}

std::vector<std::int32_t> ArchiveReader::ReadIntList() {
    const std::uint32_t n = ReadCount(4);
    std::vector<std::int32_t> values(n);
    for (auto& v : values)
        v = ReadInt();
    return values;
}

}  // namespace Persistence
