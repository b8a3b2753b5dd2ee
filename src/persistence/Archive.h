#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Persistence {

// A stream that is not a well-formed archive: truncated, an impossible count or length, an
// unknown class, a reference the format does not allow, a value the model cannot hold.
class ArchiveError final : public std::runtime_error {
  public:
    explicit ArchiveError(const std::string& what) : std::runtime_error(what) {}
};

// Marker of the 12-byte time form: this long, then a signed 64-bit count of seconds.
inline constexpr std::uint32_t kTime64Marker = 0x8000000A;

// Tags of object references.
inline constexpr std::uint16_t kNullTag = 0x0000;
inline constexpr std::uint16_t kNewClassTag = 0xFFFF;
inline constexpr std::uint16_t kClassTag = 0x8000;
inline constexpr std::uint16_t kBigObjectTag = 0x7FFF;
inline constexpr std::uint32_t kBigClassTag = 0x80000000;
// Largest index the 32-bit big tag can carry.
inline constexpr std::uint32_t kMaxIndex = 0x7FFFFFFE;

// Writes the primitives of the data file into a growing byte buffer, little-endian. Also keeps
// the shared class/object index table of object references.
class ArchiveWriter final {
  public:
    // Where the bytes go, a block at a time; false when they could not be written.
    using Sink = std::function<bool(const std::uint8_t* data, size_t size)>;

    // Collects every byte in memory (Bytes, TakeBytes).
    ArchiveWriter() = default;
    // Passes the bytes on to the stream in blocks as they are written; Flush writes the rest.
    // Bytes then holds only what was not passed on yet.
    explicit ArchiveWriter(std::ostream& sink);
    // The same through a function: the memory held stays about one block, whatever the size.
    explicit ArchiveWriter(Sink sink) : sink_(std::move(sink)) { bytes_.reserve(kBlockSize * 2); }

    // Writes what is held to the sink; false when the sink failed, now or before. True without
    // a sink.
    bool Flush();

    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
    void Reserve(size_t size) { bytes_.reserve(size); }

    void WriteRaw(const void* data, size_t size) {
        if (size != 0) std::memcpy(Room(size), data, size);
    }
    void WriteByte(std::uint8_t v) { bytes_.push_back(v); }
    void WriteBool(bool v) { bytes_.push_back(v ? 1 : 0); }
    void WriteWord(std::uint16_t v) { WriteLittle(v); }
    void WriteDword(std::uint32_t v) { WriteLittle(v); }
    void WriteInt(std::int32_t v) { WriteLittle(static_cast<std::uint32_t>(v)); }
    void WriteInt64(std::int64_t v) { WriteLittle(static_cast<std::uint64_t>(v)); }
    void WriteDouble(double v) {
        std::uint64_t raw;
        std::memcpy(&raw, &v, sizeof raw);
        WriteLittle(raw);
    }
    // Version numbers are doubles.
    void WriteVersion(double v) { WriteDouble(v); }
    // Cents (or hundredths of a percent) written as value * 0.01.
    void WriteMoney(std::int64_t cents) { WriteDouble(static_cast<double>(cents) * 0.01); }
    void WriteRate(std::int64_t hundredths) { WriteMoney(hundredths); }
    // Always the wide form: 0xFF, 0xFFFE, the length in UTF-16 code units, the code units.
    void WriteString(std::string_view utf8);
    // Always the 12-byte form.
    void WriteTime(std::int64_t seconds);
    void WriteCount(std::uint32_t n);
    void WriteIntList(const std::vector<std::int32_t>& values);

    // Object reference of a new object of a class: the class record on the first object of the
    // class, the class index tag afterwards. The object then takes the next index. classId is a
    // small number chosen by the caller (below kMaxClasses) and className its name.
    static constexpr int kMaxClasses = 32;
    void WriteObjectReference(int classId, std::string_view className);

  private:
    // n more bytes at the end, to be filled by the caller.
    std::uint8_t* Room(size_t n) {
        const size_t at = bytes_.size();
        bytes_.resize(at + n);
        return bytes_.data() + at;
    }
    template <class T>
    void WriteLittle(T v) {
        std::uint8_t* b = Room(sizeof(T));
        for (size_t i = 0; i < sizeof(T); ++i)
            b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    }

    // Small enough to stay in the processor's cache between two passes to the sink.
    static constexpr size_t kBlockSize = 256u << 10;

    std::vector<std::uint8_t> bytes_;
    Sink sink_;
    bool failed_ = false;
    std::uint32_t nextIndex_ = 1;
    std::uint32_t classIndex_[kMaxClasses] = {};  // 0: class not written yet
};

inline std::int64_t MoneyOf(double stored);

// Reads the primitives of the data file from a byte span. Every read checks the bytes left and
// throws ArchiveError on truncation; lengths and counts larger than the bytes left are rejected
// before anything is allocated for them.
class ArchiveReader final {
  public:
    explicit ArchiveReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    size_t Position() const { return pos_; }
    size_t Remaining() const { return bytes_.size() - pos_; }
    size_t Size() const { return bytes_.size(); }
    void Seek(size_t pos) {
        if (pos > bytes_.size()) throw ArchiveError("seek beyond the end");
        pos_ = pos;
    }

    std::uint8_t ReadByte() {
        Need(1);
        return bytes_[pos_++];
    }
    bool ReadBool() { return ReadByte() != 0; }
    std::uint16_t ReadWord() { return ReadLittle<std::uint16_t>(); }
    std::uint32_t ReadDword() { return ReadLittle<std::uint32_t>(); }
    std::int32_t ReadInt() { return static_cast<std::int32_t>(ReadLittle<std::uint32_t>()); }
    std::int64_t ReadInt64() { return static_cast<std::int64_t>(ReadLittle<std::uint64_t>()); }
    double ReadDouble() {
        const std::uint64_t raw = ReadLittle<std::uint64_t>();
        double v;
        std::memcpy(&v, &raw, sizeof v);
        return v;
    }
    double ReadVersion() { return ReadDouble(); }
    // The 64-bit value nearest to the stored double * 100; exact for every value the writer wrote
    // from below 2^50 in magnitude. NaN is an ArchiveError; values beyond the 64-bit range are held
    // at its ends.
    std::int64_t ReadMoney() { return MoneyOf(ReadDouble()); }
    std::int64_t ReadRate() { return ReadMoney(); }
    // Either string form; the result is UTF-8.
    std::string ReadString();
    std::int64_t ReadTime();
    // A count of elements that take at least minElementSize bytes each; a count that cannot fit in
    // the bytes left is an ArchiveError.
    std::uint32_t ReadCount(size_t minElementSize);
    std::vector<std::int32_t> ReadIntList();

    // Makes sure n more bytes are there.
    void Need(size_t n) const {
        if (n > bytes_.size() - pos_) throw ArchiveError("unexpected end of the archive");
    }
    // The next n bytes, checked once, for a record that decodes a block of fields at a time
    // (with the Load functions below).
    const std::uint8_t* Take(size_t n) {
        Need(n);
        const std::uint8_t* at = bytes_.data() + pos_;
        pos_ += n;
        return at;
    }

  private:
    template <class T>
    T ReadLittle() {
        Need(sizeof(T));
        T v = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            v |= static_cast<T>(static_cast<T>(bytes_[pos_ + i]) << (8 * i));
        pos_ += sizeof(T);
        return v;
    }
    // Length of a string in characters; sets wide when the wide marker was met.
    std::uint64_t ReadStringLength(bool& wide);

    std::span<const std::uint8_t> bytes_;
    size_t pos_ = 0;
};

// Decoding of fields inside a block returned by ArchiveReader::Take.
inline std::uint32_t LoadDword(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::int32_t LoadInt(const std::uint8_t* p) {
    return static_cast<std::int32_t>(LoadDword(p));
}
inline double LoadDouble(const std::uint8_t* p) {
    const std::uint64_t raw = static_cast<std::uint64_t>(LoadDword(p)) |
                              static_cast<std::uint64_t>(LoadDword(p + 4)) << 32;
    double v;
    std::memcpy(&v, &raw, sizeof v);
    return v;
}
inline bool LoadBool(const std::uint8_t* p) {
    return *p != 0;
}

// MoneyOf for the magnitudes where a double holds only whole numbers, and NaN.
std::int64_t MoneyBeyondFraction(double scaled);

// The 64-bit value nearest to a stored amount * 100, halves away from zero: exact for every value
// the writer wrote from below 2^50 in magnitude. NaN is an ArchiveError; values beyond the 64-bit
// range are held at its ends, so that whatever the model holds saves to a file that opens again.
inline std::int64_t MoneyOf(double stored) {
    const double scaled = stored * 100.0;
    // Below 2^52 the fraction is exact: truncate, then round the exact remainder.
    constexpr double kExactFraction = 4503599627370496.0;
    if (scaled < kExactFraction && scaled > -kExactFraction) {
        std::int64_t whole = static_cast<std::int64_t>(scaled);
        const double rest = scaled - static_cast<double>(whole);
        if (rest >= 0.5) {
            ++whole;
        } else if (rest <= -0.5) {
            --whole;
        }
        return whole;
    }
    return MoneyBeyondFraction(scaled);
}

}  // namespace Persistence
