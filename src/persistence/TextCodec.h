#pragma once

#include <string>
#include <string_view>

namespace Persistence {

// Text conversions of the data file. The model keeps every string as UTF-8.

// 8-bit strings of older files are in the Windows-1252 code page. The five bytes that code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 control of the same value.
std::string Windows1252ToUtf8(std::string_view bytes);

// True when the bytes are well-formed UTF-8 (no stray or missing continuation bytes, overlong
// forms, encoded surrogates or values above U+10FFFF).
bool IsWellFormedUtf8(std::string_view bytes);

// UTF-16LE code units (2 bytes each, little-endian) to UTF-8. An unpaired surrogate becomes U+FFFD
// so that the model never holds ill-formed UTF-8.
std::string Utf16LeToUtf8(std::string_view bytes);

// UTF-8 to UTF-16 code units. A malformed sequence (a stray byte, an overlong form, an encoded
// surrogate, a value above U+10FFFF, a truncated sequence) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

}  // namespace Persistence
