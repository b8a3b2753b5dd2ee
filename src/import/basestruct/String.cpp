/*
 * Implements a byte string on top of std::string with int positions, where -1 stands for "not
 * found". Case conversion and case-insensitive comparison go through the two ASCII helpers, so
 * they do not depend on the locale and leave bytes above 127 as they are. Format, ReplaceAll and
 * GroupThousands change the string in place; the first two build their result in a separate buffer
 * and move it in at the end.
 */
#include "import/basestruct/String.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace BaseStruct {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

String::String(const char* text, int length) {
    if (text == nullptr) return;
    if (length < 0) {
        text_ = text;
    } else {
        // With an explicit length, zero bytes inside the text are copied too, and exactly that
        // many bytes must be readable.
        text_.assign(text, static_cast<size_t>(length));
    }
}

char String::At(int pos) const {
    return pos >= 0 && pos < Length() ? text_[static_cast<size_t>(pos)] : '\0';
}

String String::Substring(int from, int to) const {
    from = std::max(from, 0);
    to = std::min(to, Length());
    if (from >= Length() || to <= from) return String();
    return String(text_.substr(static_cast<size_t>(from), static_cast<size_t>(to - from)));
}

String& String::Format(const char* pattern, ...) {
    // The buffer starts at the current length and doubles until the text fits.
    size_t size = std::max<size_t>(text_.size(), 16);
    std::string buffer;
    for (;;) {
        buffer.assign(size, '\0');
        va_list args;
        // vsnprintf uses up the argument list, so it is started afresh for each try.
        va_start(args, pattern);
        const int written = std::vsnprintf(buffer.data(), size, pattern, args);
        va_end(args);
        if (written < 0) {
            text_.clear();
            return *this;
        }
        // The comparison is strict because the terminator needs a byte as well: 16 characters do
        // not fit a size of 16, and the next try uses 32.
        if (static_cast<size_t>(written) < size) {
            buffer.resize(static_cast<size_t>(written));
            break;
        }
        size *= 2;
    }
    // Until here the old content is intact, so an argument may point into this very string.
    text_ = std::move(buffer);
    return *this;
}

void String::TrimLeft() {
    const size_t first = text_.find_first_not_of(' ');
    text_.erase(0, first == std::string::npos ? text_.size() : first);
}

void String::TrimRight() {
    const size_t last = text_.find_last_not_of(' ');
    text_.erase(last == std::string::npos ? 0 : last + 1);
}

void String::ToLower() {
    std::transform(text_.begin(), text_.end(), text_.begin(), LowerAscii);
}

void String::ToUpper() {
    std::transform(text_.begin(), text_.end(), text_.begin(), UpperAscii);
}

int String::Find(std::string_view text) const {
    const size_t pos = text_.find(text);
    return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

void String::ReplaceAll(std::string_view text, std::string_view replacement) {
    // An empty text is found at every position without moving forward, which would make the loop
    // endless.
    if (text.empty()) return;
    std::string result;
    size_t from = 0;
    for (size_t pos = text_.find(text); pos != std::string::npos; pos = text_.find(text, from)) {
        result.append(text_, from, pos - from);
        result.append(replacement);
        // The search goes on in the original behind the match, so inserted text is not searched
        // again: replacing "aa" by "a" in "aaa" gives "aa".
        from = pos + text.size();
    }
    result.append(text_, from);
    text_ = std::move(result);
}

int String::FindChar(char c, bool caseSensitive) const {
    for (size_t i = 0; i < text_.size(); ++i) {
        const char here = text_[i];
        if (here == c || (!caseSensitive && LowerAscii(here) == LowerAscii(c)))
            return static_cast<int>(i);
    }
    return -1;
}

void String::GroupThousands(int minDigits) {
    const size_t dot = text_.rfind('.');
    int p = static_cast<int>(dot == std::string::npos ? text_.size() : dot);
    // "1234567" with minDigits 0 becomes "1234,567" and then "1,234,567". "-123" needs minDigits 1
    // to stay whole; with 0 it would become "-,123".
    while (p > minDigits + 3) {
        p -= 3;
        text_.insert(static_cast<size_t>(p), 1, ',');
    }
}

std::uint32_t String::Hash() const {
    std::uint32_t hash = 0x811C9DC5u;
    for (const char c : text_) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    return hash;
}

int String::Compare(const String& other) const {
    const size_t n = std::min(text_.size(), other.text_.size());
    // memcmp compares unsigned bytes, so bytes above 127 sort after ASCII. If the common part is
    // equal, the shorter string comes first.
    const int c = n == 0 ? 0 : std::memcmp(text_.data(), other.text_.data(), n);
    if (c != 0) return c < 0 ? -1 : 1;
    if (text_.size() == other.text_.size()) return 0;
    return text_.size() < other.text_.size() ? -1 : 1;
}

bool String::EqualsIgnoreCase(std::string_view other) const {
    if (other.size() != text_.size()) return false;
    for (size_t i = 0; i < text_.size(); ++i) {
        if (LowerAscii(text_[i]) != LowerAscii(other[i])) return false;
    }
    return true;
}

}  // namespace BaseStruct
