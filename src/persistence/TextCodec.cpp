/*
 * Converts text between the encodings of the data file and the UTF-8 of the model, and checks
 * bytes for well-formed UTF-8. The two converters into UTF-8 work out one code point at a time and
 * pass the non-ASCII ones to a shared encoder; the converter to UTF-16 decodes and checks its
 * input by itself. The functions share no mutable state, so they can be called in any order. The
 * converters report no error: what cannot be decoded turns into a replacement character, and only
 * the check gives a yes or no.
 */
#include "persistence/TextCodec.h"

#include <array>
#include <cstdint>

namespace Persistence {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Code points of the bytes 0x80..0x9F in Windows-1252; the undefined ones keep their own value.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Encodes one code point in one to four bytes, e.g. 0x20AC gives E2 82 AC. It does not check for
// surrogates or values above 0x10FFFF, so callers must replace those first.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

bool IsHighSurrogate(char32_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLowSurrogate(char32_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

}  // namespace

bool IsWellFormedUtf8(std::string_view bytes) {
    size_t i = 0;
    while (i < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            ++i;
            continue;
        }
        int length = 0;
        unsigned lowest = 0;
        // C0 and C1 could only start overlong forms, and F5 upwards only values above 0x10FFFF, so
        // the lead ranges leave them out.
        if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
        } else {
            return false;
        }
        // Must come before the loop below, which reads the continuation bytes without a bounds
        // check.
        if (i + static_cast<size_t>(length) > bytes.size()) return false;
        // Keeps the payload bits of the lead byte: the mask is 0x1F, 0x0F or 0x07 for length 2, 3
        // or 4.
        unsigned value = b & (0xFFu >> (length + 1));
        for (int k = 1; k < length; ++k) {
            const auto c = static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) return false;
            value = (value << 6) | (c & 0x3F);
        }
        // The lead byte alone does not rule out every overlong form: E0 80 80 decodes to 0, below
        // the 0x800 that needs three bytes.
        lowest = length == 3 ? 0x800 : length == 4 ? 0x10000 : 0x80;
        if (value < lowest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            return false;
        }
        i += static_cast<size_t>(length);
    }
    return true;
}

std::string Windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else if (b < 0xA0) {
            AppendUtf8(out, kWindows1252High[b - 0x80]);
        } else {
            // From 0xA0 up the byte equals its code point, e.g. E9 becomes C3 A9.
            AppendUtf8(out, b);
        }
    }
    return out;
}

std::string Utf16LeToUtf8(std::string_view bytes) {
    std::string out;
    // An odd last byte is ignored.
    const size_t units = bytes.size() / 2;
    // Plain ASCII, the usual case, is copied a unit at a time without a decoder.
    bool ascii = true;
    for (size_t i = 0; i < units && ascii; ++i)
        ascii = bytes[2 * i + 1] == 0 && static_cast<unsigned char>(bytes[2 * i]) < 0x80;
    if (ascii) {
        out.resize(units);
        for (size_t i = 0; i < units; ++i)
            out[i] = bytes[2 * i];
        return out;
    }
    out.reserve(units);
    const auto unit = [&](size_t i) -> char32_t {
        // Going through unsigned char stops bytes from 0x80 up from being sign-extended into the
        // other half of the unit.
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    };
    for (size_t i = 0; i < units; ++i) {
        const char32_t u = unit(i);
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (IsHighSurrogate(u) && i + 1 < units && IsLowSurrogate(unit(i + 1))) {
            // Advancing i here consumes the low half, so the loop does not meet it again as an
            // unpaired surrogate.
            const char32_t low = unit(++i);
            // Each half carries 10 bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00));
        } else if (IsHighSurrogate(u) || IsLowSurrogate(u)) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, u);
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    // Enough for any input, as no sequence yields more UTF-16 units than it has bytes.
    out.reserve(text.size());
    const size_t n = text.size();
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    size_t i = 0;
    while (i < n) {
        const unsigned char b = byte(i);
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t cp = 0;
        char32_t minimum = 0;
        if (b >= 0xC2 && b <= 0xDF) {
            extra = 1;
            cp = b & 0x1F;
            minimum = 0x80;
        } else if (b >= 0xE0 && b <= 0xEF) {
            extra = 2;
            cp = b & 0x0F;
            minimum = 0x800;
        } else if (b >= 0xF0 && b <= 0xF4) {
            extra = 3;
            cp = b & 0x07;
            minimum = 0x10000;
        } else {
            out.push_back(static_cast<char16_t>(kReplacement));
            ++i;
            continue;
        }
        size_t j = 1;
        // After the loop j is the number of bytes that belong together, lead included; it exceeds
        // extra only if the sequence is complete.
        for (; j <= static_cast<size_t>(extra); ++j) {
            if (i + j >= n || (byte(i + j) & 0xC0) != 0x80) break;
            cp = (cp << 6) | (byte(i + j) & 0x3F);
        }
        if (j <= static_cast<size_t>(extra) || cp < minimum || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF)) {
            // Skip the lead byte and the continuation bytes that belonged to it.
            out.push_back(static_cast<char16_t>(kReplacement));
            // The byte that broke the sequence is not skipped: E2 82 41 gives one U+FFFD, then the
            // letter A.
            i += j;
            continue;
        }
        i += j;
        if (cp >= 0x10000) {
            // Splits the value into two 10-bit halves: 0x1F600 leaves 0xF600, giving D83D and
            // DE00.
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }
    return out;
}

}  // namespace Persistence
