/*
 * Reads the version text, compares and formats versions, screens installer names and checks
 * signatures. The functions keep no state between calls and report bad input through plain
 * results: zero, an empty name or false.
 */
#include "dialogs/UpdateCheck.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>

namespace Dialog {

namespace {

// One line of the text from pos (its end excluded); pos moves past the line end.
std::string_view NextLine(std::string_view text, size_t& pos) {
    // Past the end pos stays put and the line is empty, which is how missing lines become 0. For
    // "1\n2" the calls give "1" (pos 2), "2" (pos 3), then empty lines.
    if (pos >= text.size()) return {};
    const size_t end = text.find('\n', pos);
    const size_t stop = end == std::string_view::npos ? text.size() : end;
    std::string_view line = text.substr(pos, stop - pos);
    pos = end == std::string_view::npos ? text.size() : end + 1;
    return line;
}

// Leading blanks count toward the 19 characters. from_chars skips no blanks itself and stops at
// the first non-digit, so " 24abc" gives 24, while "+5" or a value too large for long long gives
// 0.
long long NumberOf(std::string_view line) {
    line = line.substr(0, 19);
    size_t start = 0;
    while (start < line.size() && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    long long value = 0;
    const auto* first = line.data() + start;
    const auto* last = line.data() + line.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || ptr == first) return 0;
    return value;
}

std::string Trimmed(std::string_view text) {
    size_t first = 0;
    size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return std::string(text.substr(first, last - first));
}

}  // namespace

VersionFile ParseVersionFile(std::string_view text) {
    VersionFile file;
    size_t pos = 0;
    for (auto& field : file.version)
        field = NumberOf(NextLine(text, pos));
    // The cut comes before the trim, so leading white space uses up part of the 254 characters.
    file.installer = Trimmed(NextLine(text, pos).substr(0, 254));
    return file;
}

bool IsNewer(const Version& version, const Version& program) {
    // {1, 0, 25, 0} beats {1, 0, 24, 1} on the third field; equal versions are not newer.
    return version > program;  // lexicographic: major first
}

std::string VersionText(const Version& version) {
    // Four numbers of at most 20 characters, "V", three dots and the terminator need 85 bytes.
    char text[96];
    std::snprintf(text, sizeof text, "V%lld.%lld.%lld.%lld", version[0], version[1], version[2],
                  version[3]);
    return text;
}

bool IsSafeInstallerName(std::string_view name) {
    if (name.empty() || name.front() == '.') return false;
    for (const char c : name) {
        // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not compare as negative and
        // fail the control character test.
        const auto u = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
    }
    return true;
}

bool VerifySignature(std::string_view data, std::string_view signature,
                     std::string_view publicKeyPem) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())), &BIO_free);
    if (!bio) return false;
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return false;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                          &EVP_MD_CTX_free);
    if (!context) return false;
    // Ed25519 does its own hashing, so no digest is named and the data goes in with one call.
    if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Only 1 means a match; errors can be negative, which a plain truth test would accept.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()),
                            signature.size(), reinterpret_cast<const unsigned char*>(data.data()),
                            data.size()) == 1;
}

}  // namespace Dialog
