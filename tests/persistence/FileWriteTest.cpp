// Writing a file keeps the file the user has: through links, with its permissions and owner,
// never over a write-protected file, and without leftovers of saves that were killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "persistence/FileIO.h"

using namespace Persistence;
namespace fs = std::filesystem;

namespace {

class FileWriteTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quorvel-write-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    static void Put(const std::string& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Text(const std::string& path) {
        std::vector<std::uint8_t> bytes;
        std::string error;
        if (!ReadWholeFile(path, bytes, error)) return "<" + error + ">";
        return std::string(bytes.begin(), bytes.end());
    }
    static WriteStatus Write(const std::string& path, const std::string& text,
                             std::string* message = nullptr) {
        std::string error;
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        const WriteStatus status = WriteFile(path, bytes, error);
        if (message != nullptr) *message = error;
        return status;
    }
    // Every name in a folder.
    static std::set<std::string> Names(const std::string& folder) {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }
    static mode_t Mode(const std::string& path) {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0);
        return info.st_mode & 07777;
    }

    std::string dir_;
};

// Through a link (absolute, relative, into another folder, a chain of two), the file the link
// names gets the new bytes and the link stays a link; the temporary lies beside the target and is
// gone afterwards.
TEST_F(FileWriteTest, ALinkIsWrittenThroughAndStaysALink) {
    fs::create_directories(Path("real"));
    struct Case {
        const char* link;
        std::string target;  // what the link holds
        const char* file;    // the file written through it
    };
    const Case cases[] = {
        {"absolute.cfa", Path("real/a.cfa"), "real/a.cfa"},
        {"relative.cfa", "real/b.cfa", "real/b.cfa"},
        {"chain.cfa", "absolute.cfa", "real/a.cfa"},
        {"dangling.cfa", "real/new.cfa", "real/new.cfa"},  // the target does not exist yet
    };
    Put(Path("real/a.cfa"), "old a");
    Put(Path("real/b.cfa"), "old b");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        fs::create_symlink(c.target, Path(c.link));
        ASSERT_EQ(Write(Path(c.link), std::string("new through ") + c.link), WriteStatus::Written);
        EXPECT_TRUE(fs::is_symlink(Path(c.link)));
        EXPECT_EQ(fs::read_symlink(Path(c.link)).string(), c.target);
        EXPECT_EQ(Text(Path(c.file)), std::string("new through ") + c.link);
    }
    EXPECT_EQ(Names(Path("real")), (std::set<std::string>{"a.cfa", "b.cfa", "new.cfa"}));
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"real", "absolute.cfa", "relative.cfa",
                                                  "chain.cfa", "dangling.cfa"}));
}

// The replaced file's permission bits stay; a new file gets the usual ones.
TEST_F(FileWriteTest, ThePermissionBitsOfTheReplacedFileStay) {
    for (const mode_t mode : {0600, 0640, 0660, 0604, 0755, 0200}) {
        SCOPED_TRACE(mode);
        const std::string path = Path("f" + std::to_string(mode) + ".cfa");
        Put(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
        ASSERT_EQ(Write(path, "new"), WriteStatus::Written);
        EXPECT_EQ(Mode(path), mode);
        ASSERT_EQ(::chmod(path.c_str(), 0600), 0);
        EXPECT_EQ(Text(path), "new");
    }
    const mode_t mask = ::umask(022);
    ASSERT_EQ(Write(Path("fresh.cfa"), "new"), WriteStatus::Written);
    ::umask(mask);
    EXPECT_EQ(Mode(Path("fresh.cfa")), 0644u);
    // Through a link the target's bits are kept, not the link's.
    Put(Path("private.cfa"), "old");
    ASSERT_EQ(::chmod(Path("private.cfa").c_str(), 0600), 0);
    fs::create_symlink("private.cfa", Path("link.cfa"));
    ASSERT_EQ(Write(Path("link.cfa"), "new"), WriteStatus::Written);
    EXPECT_EQ(Mode(Path("private.cfa")), 0600u);
}

// The owner and group of the replaced file stay where the system allows it (the super-user may
// give a file away).
TEST_F(FileWriteTest, TheOwnerOfTheReplacedFileStays) {
    if (::geteuid() != 0) GTEST_SKIP() << "only the super-user can give a file to another owner";
    const std::string path = Path("theirs.cfa");
    Put(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 4321, 8765), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(Write(path, "new"), WriteStatus::Written);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 4321u);
    EXPECT_EQ(info.st_gid, 8765u);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Text(path), "new");
}

// A write-protected file is not replaced, not even by a user who could rename over it: the
// status says so, and the file, its folder and its link stay as they were.
TEST_F(FileWriteTest, AReadOnlyFileIsNotReplaced) {
    const std::string path = Path("locked.cfa");
    Put(path, "keep me");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    fs::create_symlink("locked.cfa", Path("link.cfa"));
    for (const std::string& given : {path, Path("link.cfa")}) {
        std::string message;
        EXPECT_EQ(Write(given, "new", &message), WriteStatus::ReadOnly);
        EXPECT_EQ(message, given + " is read-only");
        EXPECT_EQ(Text(path), "keep me");
        EXPECT_EQ(Mode(path), 0444u);
    }
    EXPECT_EQ(Names(dir_), (std::set<std::string>{"locked.cfa", "link.cfa"}));
}

// A folder given as the file: reading and writing say it is a folder.
TEST_F(FileWriteTest, AFolderIsNoFile) {
    fs::create_directories(Path("folder.cfa"));
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ReadWholeFile(Path("folder.cfa"), bytes, error));
    EXPECT_EQ(error, Path("folder.cfa") + " is a folder, not a file");
    std::string message;
    EXPECT_EQ(Write(Path("folder.cfa"), "x", &message), WriteStatus::Failed);
    EXPECT_EQ(message, Path("folder.cfa") + " is a folder");
    EXPECT_TRUE(fs::is_directory(Path("folder.cfa")));
}

// A device given as the file is never renamed over.
TEST_F(FileWriteTest, ASpecialFileIsNotReplaced) {
    ASSERT_EQ(::mkfifo(Path("pipe").c_str(), 0600), 0);
    std::string message;
    EXPECT_EQ(Write(Path("pipe"), "x", &message), WriteStatus::Failed);
    EXPECT_EQ(message, Path("pipe") + " is not a regular file");
    EXPECT_TRUE(fs::is_fifo(Path("pipe")));
}

// A file whose name is near the system's limit is written too (its temporary fits).
TEST_F(FileWriteTest, ALongFileNameIsWritten) {
    const std::string name = std::string(250, 'n') + ".cfa";
    ASSERT_EQ(Write(Path(name), "long"), WriteStatus::Written);
    EXPECT_EQ(Text(Path(name)), "long");
    EXPECT_EQ(Names(dir_), std::set<std::string>{name});
}

// A save that was killed leaves its temporary; the next save of the same file removes it, but
// never the temporary of a save that still runs, nor a file that only looks alike.
TEST_F(FileWriteTest, TheNextSaveRemovesWhatAKilledSaveLeft) {
    const std::string path = Path("shop.cfa");
    Put(path, "old");
    const std::string prefix = TemporaryPrefix(path);
    EXPECT_EQ(prefix, "shop.cfa.quorvel-save-");

    // A save killed before its rename: a real write in a child process, stopped while it holds
    // its temporary, then killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t killed = ::fork();
    ASSERT_GE(killed, 0);
    if (killed == 0) {
        // What a save does up to the rename: create, lock, write.
        std::string temporary = Path(prefix + std::to_string(::getpid()) + "-XXXXXX");
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0 || ::write(fd, "half", 4) != 4) ::_exit(1);
        if (::write(ready[1], "x", 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char signal = 0;
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    // A save that is running now: its temporary is held by a live process.
    const pid_t running = ::fork();
    ASSERT_GE(running, 0);
    if (running == 0) {
        std::string temporary = Path(prefix + std::to_string(::getpid()) + "-XXXXXX");
        const int fd = ::mkstemp(temporary.data());
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0) ::_exit(1);
        if (::write(ready[1], "y", 1) != 1) ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    ASSERT_EQ(::read(ready[0], &signal, 1), 1);
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
    // A leftover that no process ever locked (an older save), and names that only look alike.
    Put(Path(prefix + "1-abcdef"), "dead");
    Put(Path("shop.cfa.backup"), "mine");
    Put(Path("shop.cfa.ABC123"), "mine");
    Put(Path("other.cfa.quorvel-save-1-abcdef"), "another file's");
    fs::create_directories(Path(prefix + "2-folder"));
    EXPECT_EQ(Names(dir_).size(), 8u);

    ASSERT_EQ(Write(path, "new"), WriteStatus::Written);
    EXPECT_EQ(Text(path), "new");
    std::set<std::string> left = Names(dir_);
    int runningLeft = 0;
    for (const std::string& name : left)
        runningLeft += name.rfind(prefix + std::to_string(running) + "-", 0) == 0 ? 1 : 0;
    EXPECT_EQ(runningLeft, 1);  // the running save keeps its temporary
    EXPECT_EQ(left.count(prefix + "1-abcdef"), 0u);
    for (const char* kept :
         {"shop.cfa", "shop.cfa.backup", "shop.cfa.ABC123", "other.cfa.quorvel-save-1-abcdef"})
        EXPECT_EQ(left.count(kept), 1u) << kept;
    EXPECT_EQ(left.count(prefix + "2-folder"), 1u);
    EXPECT_EQ(left.size(), 6u);

    // Once that save has ended without renaming, the next save removes its temporary too.
    ASSERT_EQ(::kill(running, SIGKILL), 0);
    ASSERT_EQ(::waitpid(running, nullptr, 0), running);
    ASSERT_EQ(Write(path, "newer"), WriteStatus::Written);
    EXPECT_EQ(Names(dir_),
              (std::set<std::string>{"shop.cfa", "shop.cfa.backup", "shop.cfa.ABC123",
                                     "other.cfa.quorvel-save-1-abcdef", prefix + "2-folder"}));
    ::close(ready[0]);
    ::close(ready[1]);
}

// A save that dies part way through writing (here: past the size its process may write) leaves
// its temporary and the old file; the next save of the file removes that temporary.
TEST_F(FileWriteTest, ASaveKilledPartWayLeavesATemporaryThatTheNextSaveRemoves) {
    const std::string path = Path("big.cfa");
    Put(path, "old");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit noCore{0, 0};
        const rlimit oneMegabyte{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &oneMegabyte);
        std::string error;
        const std::vector<std::uint8_t> bytes(8 << 20, 0x5A);
        WriteFile(path, bytes, error);  // SIGXFSZ ends the process at the first megabyte
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    EXPECT_EQ(Text(path), "old");
    const std::string prefix = TemporaryPrefix(path);
    std::set<std::string> left = Names(dir_);
    ASSERT_EQ(left.size(), 2u);
    const std::string temporary = *std::next(left.begin());
    EXPECT_EQ(temporary.rfind(prefix + std::to_string(child) + "-", 0), 0u) << temporary;
    EXPECT_EQ(fs::file_size(Path(temporary)), 1u << 20);

    ASSERT_EQ(Write(path, "new"), WriteStatus::Written);
    EXPECT_EQ(Text(path), "new");
    EXPECT_EQ(Names(dir_), std::set<std::string>{"big.cfa"});
}

// The same file under two spellings, through a link or a second hard link; not a file that
// merely has the same bytes, nor one that does not exist.
TEST_F(FileWriteTest, SameFileFollowsLinksAndSpellings) {
    Put(Path("a.cfa"), "x");
    Put(Path("copy.cfa"), "x");
    fs::create_directories(Path("sub"));
    fs::create_symlink("a.cfa", Path("link.cfa"));
    fs::create_hard_link(Path("a.cfa"), Path("hard.cfa"));
    EXPECT_TRUE(SameFile(Path("a.cfa"), Path("a.cfa")));
    EXPECT_TRUE(SameFile(Path("a.cfa"), dir_ + "/sub/../a.cfa"));
    EXPECT_TRUE(SameFile(Path("link.cfa"), Path("a.cfa")));
    EXPECT_TRUE(SameFile(Path("hard.cfa"), Path("link.cfa")));
    EXPECT_FALSE(SameFile(Path("a.cfa"), Path("copy.cfa")));
    EXPECT_FALSE(SameFile(Path("a.cfa"), Path("missing.cfa")));
}

// What a message echoes is cut, never inside a character.
TEST_F(FileWriteTest, EchoedTextIsCut) {
    EXPECT_EQ(Shortened("short"), "short");
    EXPECT_EQ(Shortened(std::string(100000, 'x')), std::string(200, 'x') + "...");
    // "é" is two bytes: a cut at 5 bytes keeps two whole ones.
    EXPECT_EQ(Shortened("\xC3\xA9\xC3\xA9\xC3\xA9", 5), "\xC3\xA9\xC3\xA9...");
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(ReadWholeFile(Path(std::string(100000, 'n')), bytes, error));
    EXPECT_LT(error.size(), 400u);
}

}  // namespace
