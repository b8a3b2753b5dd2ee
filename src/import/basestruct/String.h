#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace BaseStruct {

// An 8-bit character string of the ledger import. Import files are read byte by byte, so every
// operation works on bytes; no encoding is assumed.
class String {
  public:
    String() = default;
    // Implicit on purpose: texts and strings pass where a String is asked for.
    // Text up to its terminator.
    String(const char* text) : text_(text != nullptr ? text : "") {}
    // Text of the given length; length -1 means up to the terminator.
    String(const char* text, int length);
    String(std::string text) : text_(std::move(text)) {}
    String(std::string_view text) : text_(text) {}

    void Assign(std::string_view text) { text_.assign(text); }
    void Append(std::string_view text) { text_.append(text); }
    void AppendChar(char c) { text_.push_back(c); }
    friend String operator+(const String& a, const String& b) { return String(a.text_ + b.text_); }

    int Length() const { return static_cast<int>(text_.size()); }
    bool Empty() const { return text_.empty(); }
    const char* Text() const { return text_.c_str(); }
    const std::string& Str() const { return text_; }
    // The bytes, moved out of a string that is not used again.
    std::string Take() && { return std::move(text_); }
    // The byte at pos; 0 outside the string.
    char At(int pos) const;

    // Bytes from..to-1; to is clamped to the length, from at or beyond the end gives "".
    String Substring(int from, int to) const;

    // printf-style formatting into this string (replacing its content).
    String& Format(const char* pattern, ...) __attribute__((format(printf, 2, 3)));

    // Spaces only (not tabs).
    void TrimLeft();
    void TrimRight();
    void ToLower();
    void ToUpper();
    // Position of the first occurrence, or -1 when the text does not occur.
    int Find(std::string_view text) const;
    bool Contains(std::string_view text) const { return Find(text) >= 0; }
    // Replaces every non-overlapping occurrence, left to right; an empty text changes nothing.
    void ReplaceAll(std::string_view text, std::string_view replacement);
    // Position of the first occurrence of c (ASCII letters compared either way when not case
    // sensitive), or -1.
    int FindChar(char c, bool caseSensitive) const;
    // Inserts "," every three digits into the part before the last "." (or the whole string),
    // grouping from the right while more than minDigits + 3 characters remain; minDigits keeps
    // that many leading characters (a sign or a currency symbol) out of the grouping.
    void GroupThousands(int minDigits);

    // 32-bit FNV-1a over the bytes.
    std::uint32_t Hash() const;
    // Byte-wise three-way comparison: negative, 0 or positive.
    int Compare(const String& other) const;
    // Equal ignoring the letter case of ASCII letters.
    bool EqualsIgnoreCase(std::string_view other) const;

    friend bool operator==(const String& a, const String& b) { return a.text_ == b.text_; }
    friend bool operator==(const String& a, const char* b) { return a.text_ == b; }
    friend bool operator<(const String& a, const String& b) { return a.Compare(b) < 0; }
    friend std::ostream& operator<<(std::ostream& out, const String& s) { return out << s.text_; }

  private:
    std::string text_;
};

}  // namespace BaseStruct
