#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "import/basestruct/String.h"

namespace BaseStruct {

// A file read or written byte by byte. Failed operations return false and leave the object usable.
class File {
  public:
    explicit File(const String& path) : path_(path) {}
    // The folder and the name joined with the platform's separator.
    File(const String& folder, const String& name);
    ~File() { Close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    const String& Path() const { return path_; }
    bool Exists() const;
    bool IsOpen() const { return handle_ != nullptr; }

    // Each open fails when the file is already open. OpenRead and OpenAppend need an existing
    // file; Create always starts a new one.
    bool OpenRead();
    bool OpenAppend();
    bool Create();
    void Close();

    bool ReadByte(char& out);
    // One line without its ending: a carriage return, a line feed, or a carriage return and a line
    // feed. False at the end of the file or when the file is not open for reading; a last line
    // without ending is returned.
    bool ReadLine(String& out);
    // Reads up to n bytes; the count read, 0 at the end or on failure.
    int Read(char* buffer, int n);
    bool Write(const char* buffer, int n);
    // Size in bytes; -1 when it cannot be told.
    std::int64_t Size() const;
    bool Seek(std::int64_t offset);
    bool Copy(const String& to) const;
    bool Move(const String& to);
    // Last write time; false when it cannot be told.
    bool LastWriteTime(std::filesystem::file_time_type& out) const;

    // The files of a folder whose names match a pattern with "*" and "?", sorted by name.
    static std::vector<String> List(const String& folder, const String& pattern);
    // The name matches the pattern ("*" any run of bytes, "?" one byte).
    static bool MatchesPattern(std::string_view name, std::string_view pattern);

  private:
    String path_;
    std::FILE* handle_ = nullptr;
    bool write_ = false;
};

}  // namespace BaseStruct
