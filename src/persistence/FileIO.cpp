#include "persistence/FileIO.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>

namespace Persistence {

namespace {

// Longest file name part kept in a temporary's name, so that the temporary of a file with a
// name near the system's limit still fits.
constexpr size_t kTemporaryNameKept = 160;
// How many symbolic links are followed before a path counts as a loop.
constexpr int kMaxLinks = 40;

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Cut at a character boundary of UTF-8 text, at most limit bytes.
size_t CutPoint(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text.size();
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
}

bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A file descriptor closed when it goes out of scope.
struct Descriptor {
    int fd = -1;
    explicit Descriptor(int f) : fd(f) {}
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
};

// Flushes a folder's entries to disk (the rename of a finished write); failures do not matter.
void SyncFolder(const std::string& folder) {
    const Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.fd >= 0) ::fsync(dir.fd);
}

}  // namespace

std::string Shortened(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    return text.substr(0, CutPoint(text, limit)) + "...";
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    bool tooLarge = false;
    return ReadWholeFile(path, bytes, error, std::numeric_limits<std::uint64_t>::max(), tooLarge);
}

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error,
                   std::uint64_t limit, bool& tooLarge) {
    tooLarge = false;
    const std::string shown = Shortened(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        error = shown + " is a folder, not a file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = shown + ": " + std::strerror(errno);
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        error = shown + ": cannot be read";
        return false;
    }
    if (static_cast<std::uint64_t>(size) > limit) {
        tooLarge = true;
        bytes.clear();
        return true;
    }
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = shown + ": read error";
        return false;
    }
    return true;
}

std::string ResolveLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinks; ++hop) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        std::string target(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.c_str(), target.data(), target.size());
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) return current;
        target.resize(static_cast<size_t>(n));
        if (target.front() != '/') target = FolderOf(current) + "/" + target;
        current = std::move(target);
    }
    return current;  // a loop: writing will fail with the system's message
}

std::string TemporaryPrefix(const std::string& target) {
    const std::string name = NameOf(target);
    return name.substr(0, CutPoint(name, kTemporaryNameKept)) + ".quorvel-save-";
}

int RemoveDeadTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string prefix = TemporaryPrefix(target);
    struct CloseDir {
        void operator()(DIR* d) const { ::closedir(d); }
    };
    const std::unique_ptr<DIR, CloseDir> dir(::opendir(folder.c_str()));
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string path = folder + "/" + name;
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) ||
            named.st_uid != ::geteuid())
            continue;
        const Descriptor file(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.fd < 0) continue;
        // A running write holds its temporary locked until it has renamed it; the lock of a
        // write that was killed went with its process.
        if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0) continue;
        struct stat opened {};
        if (::fstat(file.fd, &opened) != 0 || !SameInode(opened, named)) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           SameInode(first, second);
}

WriteStatus WriteFile(const std::string& path, std::span<const std::uint8_t> bytes,
                      std::string& error) {
    return WriteFile(
        path, [&](const BlockWriter& write) { return write(bytes.data(), bytes.size()); }, error);
}

WriteStatus WriteFile(const std::string& path, const BlockProducer& produce, std::string& error) {
    const std::string shown = Shortened(path);
    // Through a link the file it names is replaced, and the link stays.
    const std::string target = ResolveLinks(path);
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists) {
        if (S_ISDIR(old.st_mode)) {
            error = shown + " is a folder";
            return WriteStatus::Failed;
        }
        if (!S_ISREG(old.st_mode)) {
            error = shown + " is not a regular file";
            return WriteStatus::Failed;
        }
        // Write-protected (for everyone, or for this user): the user did not allow the change.
        if ((old.st_mode & 0222) == 0 ||
            (::access(target.c_str(), W_OK) != 0 && (errno == EACCES || errno == EROFS))) {
            error = shown + " is read-only";
            return WriteStatus::ReadOnly;
        }
    }
    RemoveDeadTemporaries(target);

    const std::string folder = FolderOf(target);
    const std::string stem =
        folder + "/" + TemporaryPrefix(target) + std::to_string(::getpid()) + "-XXXXXX";
    std::string temporary;
    int fd = -1;
    // The temporary is locked while it is written, so that no other save takes it for the
    // leftover of a dead one; one removed before the lock was taken is made again.
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary = stem;
        fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0) break;
        struct stat named {};
        struct stat opened {};
        if (::flock(fd, LOCK_EX) != 0 || ::fstat(fd, &opened) != 0 ||
            ::lstat(temporary.c_str(), &named) != 0 || !SameInode(named, opened)) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        error = shown + ": " + std::strerror(errno);
        return WriteStatus::Failed;
    }
    const auto fail = [&](const char* what) {
        error = shown + ": " + what + ": " + std::strerror(errno);
        ::unlink(temporary.c_str());
        ::close(fd);
        return WriteStatus::Failed;
    };
    int writeErrno = 0;
    const BlockWriter write = [&](const std::uint8_t* data, size_t size) {
        size_t written = 0;
        while (written < size) {
            const ssize_t n = ::write(fd, data + written, size - written);
            if (n < 0) {
                if (errno == EINTR) continue;
                writeErrno = errno;
                return false;
            }
            written += static_cast<size_t>(n);
        }
        return true;
    };
    bool produced = false;
    try {
        produced = produce(write);
    } catch (...) {
        ::unlink(temporary.c_str());
        ::close(fd);
        throw;
    }
    if (!produced) {
        errno = writeErrno != 0 ? writeErrno : EIO;
        return fail("write");
    }
    if (exists) {
        // The replaced file's owner and group where allowed (the group alone when only that
        // is), then its permission bits: a private forecast stays private.
        if ((old.st_uid != ::geteuid() || old.st_gid != ::getegid()) &&
            ::fchown(fd, old.st_uid, old.st_gid) != 0) {
            [[maybe_unused]] const int ignored = ::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
        }
        if (::fchmod(fd, old.st_mode & 07777) != 0) return fail("chmod");
    } else {
        // mkstemp creates the file readable by its owner only; give it the usual permissions.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        if (::fchmod(fd, 0666 & ~mask) != 0) return fail("chmod");
    }
    if (::fsync(fd) != 0) return fail("sync");
    // Renamed while still locked: the name of a locked temporary is never taken for a leftover.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) return fail("rename");
    if (::close(fd) != 0) {
        error = shown + ": close: " + std::strerror(errno);
        return WriteStatus::Failed;
    }
    SyncFolder(folder);
    return WriteStatus::Written;
}

}  // namespace Persistence
