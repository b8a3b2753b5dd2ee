/*
 * Wraps one C stdio stream, opened in binary mode so that line endings arrive untouched, and
 * handles whole files by path through std::filesystem with error codes. write_ records the
 * direction of the open handle: the reading methods refuse a handle opened for writing, and Write
 * refuses one opened for reading. An open object must be closed before it can be opened again or
 * moved.
 */
#include "import/basestruct/File.h"

#include <algorithm>
#include <system_error>

namespace BaseStruct {

namespace fs = std::filesystem;

File::File(const String& folder, const String& name)
    : path_((fs::path(folder.Str()) / fs::path(name.Str())).string()) {}

bool File::Exists() const {
    std::error_code ec;
    return fs::exists(fs::path(path_.Str()), ec);
}

bool File::OpenRead() {
    if (IsOpen()) return false;
    std::error_code ec;
    // On some platforms fopen can open a directory for reading, so anything but a regular file is
    // turned away first.
    if (!fs::is_regular_file(fs::path(path_.Str()), ec)) return false;
    handle_ = std::fopen(path_.Text(), "rb");
    write_ = false;
    return handle_ != nullptr;
}

bool File::OpenAppend() {
    // Mode "ab" would create a missing file, hence the check that it exists.
    if (IsOpen() || !Exists()) return false;
    handle_ = std::fopen(path_.Text(), "ab");
    write_ = true;
    return handle_ != nullptr;
}

bool File::Create() {
    if (IsOpen()) return false;
    handle_ = std::fopen(path_.Text(), "wb");
    write_ = true;
    return handle_ != nullptr;
}

void File::Close() {
    if (handle_ != nullptr) std::fclose(handle_);
    handle_ = nullptr;
    write_ = false;
}

bool File::ReadByte(char& out) {
    if (!IsOpen() || write_) return false;
    // The result stays an int until it has been compared with EOF; as a char, the byte 0xFF could
    // be mistaken for the end.
    const int c = std::getc(handle_);
    if (c == EOF) return false;
    out = static_cast<char>(c);
    return true;
}

bool File::ReadLine(String& out) {
    out.Assign("");
    if (!IsOpen() || write_) return false;
    bool readAny = false;
    std::string line;
    for (int c = std::getc(handle_); c != EOF; c = std::getc(handle_)) {
        readAny = true;
        if (c == '\r') {
            // A lone carriage return also ends a line, so the byte after it is put back unless it
            // is the line feed of the same ending.
            const int next = std::getc(handle_);
            if (next != '\n' && next != EOF) std::ungetc(next, handle_);
            break;
        }
        if (c == '\n') break;
        line.push_back(static_cast<char>(c));
    }
    out.Assign(line);
    return readAny;
}

int File::Read(char* buffer, int n) {
    if (!IsOpen() || write_ || n <= 0) return 0;
    return static_cast<int>(std::fread(buffer, 1, static_cast<size_t>(n), handle_));
}

bool File::Write(const char* buffer, int n) {
    if (!IsOpen() || !write_ || n < 0) return false;
    return std::fwrite(buffer, 1, static_cast<size_t>(n), handle_) == static_cast<size_t>(n);
}

std::int64_t File::Size() const {
    std::error_code ec;
    // Asked by path, not through the handle, so bytes still buffered by an open writer are not
    // counted.
    const auto size = fs::file_size(fs::path(path_.Str()), ec);
    return ec ? -1 : static_cast<std::int64_t>(size);
}

bool File::Seek(std::int64_t offset) {
    if (!IsOpen() || offset < 0) return false;
    return std::fseek(handle_, static_cast<long>(offset), SEEK_SET) == 0;
}

bool File::Copy(const String& to) const {
    std::error_code ec;
    return fs::copy_file(fs::path(path_.Str()), fs::path(to.Str()),
                         fs::copy_options::overwrite_existing, ec) &&
           !ec;
}

bool File::Move(const String& to) {
    if (IsOpen()) return false;
    std::error_code ec;
    fs::rename(fs::path(path_.Str()), fs::path(to.Str()), ec);
    if (ec) return false;
    path_ = to;
    return true;
}

bool File::LastWriteTime(fs::file_time_type& out) const {
    std::error_code ec;
    const auto time = fs::last_write_time(fs::path(path_.Str()), ec);
    if (ec) return false;
    out = time;
    return true;
}

bool File::MatchesPattern(std::string_view name, std::string_view pattern) {
    // Iterative matching with one backtrack point for the last "*".
    size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (starP != std::string_view::npos) {
            // On a mismatch the last "*" takes one more byte and matching resumes behind it. With
            // "a.b.csv" and "*.csv", the "." at 1 matches but "b" fails against "c"; the star then
            // grows to cover "a.b" and the rest fits.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<String> File::List(const String& folder, const String& pattern) {
    std::vector<String> result;
    std::error_code ec;
    for (fs::directory_iterator it(fs::path(folder.Str()), ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string name = it->path().filename().string();
        if (MatchesPattern(name, pattern.Str())) result.emplace_back(it->path().string());
    }
    // Directory iteration has no defined order; sorting makes the list repeatable.
    std::sort(result.begin(), result.end());
    return result;
}

}  // namespace BaseStruct
