#include "persistence/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace Persistence {

bool ReadWholeFile(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) {
        error = path + ": cannot be read";
        return false;
    }
    in.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        error = path + ": read error";
        return false;
    }
    return true;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                         std::string& error) {
    return WriteFileAtomically(
        path,
        [&](const std::function<bool(const std::uint8_t*, size_t)>& write) {
            return write(bytes.data(), bytes.size());
        },
        error);
}

bool WriteFileAtomically(
    const std::string& path,
    const std::function<bool(const std::function<bool(const std::uint8_t*, size_t)>& write)>&
        produce,
    std::string& error) {
    std::string temporary = path + ".XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    const auto fail = [&](const char* what) {
        error = path + ": " + what + ": " + std::strerror(errno);
        close(fd);
        unlink(temporary.c_str());
        return false;
    };
    int writeErrno = 0;
    const auto write = [&](const std::uint8_t* data, size_t size) {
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
        close(fd);
        unlink(temporary.c_str());
        throw;
    }
    if (!produced) {
        errno = writeErrno != 0 ? writeErrno : EIO;
        return fail("write");
    }
    // mkstemp creates the file readable by its owner only; give it the usual permissions.
    const mode_t mask = umask(0);
    umask(mask);
    if (fchmod(fd, 0666 & ~mask) != 0) return fail("chmod");
    if (fsync(fd) != 0) return fail("sync");
    if (close(fd) != 0) {
        error = path + ": close: " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = path + ": rename: " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

}  // namespace Persistence
