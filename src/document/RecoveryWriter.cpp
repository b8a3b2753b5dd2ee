#include "document/RecoveryWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "persistence/DataFile.h"

namespace Doc {

namespace {

constexpr char kJournalMagic[8] = {'Q', 'V', 'J', 'R', 'N', 'L', '0', '1'};
constexpr std::size_t kSample = 4096;
// Magic, inode, size, sample hash.
constexpr std::size_t kHeaderSize = 8 + 8 + 8 + 8;

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(fd, data + written, size - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

std::uint64_t Fnv(const std::uint8_t* data, std::size_t size,
                  std::uint64_t hash = 1469598103934665603ull) {
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= data[i];
        hash *= 1099511628211ull;
    }
    return hash;
}

// The first and the last bytes of a copy, hashed: with its inode and size they name it.
std::uint64_t SampleHash(const std::uint8_t* data, std::size_t size) {
    const std::size_t head = std::min(size, kSample);
    std::uint64_t hash = Fnv(data, head);
    const std::size_t tail = std::min(size - head, kSample);
    return Fnv(data + size - tail, tail, hash);
}

void PutLittle(std::vector<std::uint8_t>& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t GetLittle(const std::uint8_t* p, int bytes) {
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= static_cast<std::uint64_t>(p[i]) << (8 * i);
    return value;
}

bool ReadFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    bytes.clear();
    std::uint8_t block[1 << 16];
    std::size_t n;
    while ((n = std::fread(block, 1, sizeof block, file)) > 0)
        bytes.insert(bytes.end(), block, block + n);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

std::vector<std::uint8_t> Header(std::uint64_t inode, const std::vector<std::uint8_t>& copy) {
    std::vector<std::uint8_t> header(kJournalMagic, kJournalMagic + 8);
    PutLittle(header, inode, 8);
    PutLittle(header, copy.size(), 8);
    PutLittle(header, SampleHash(copy.data(), copy.size()), 8);
    return header;
}

// Writes bytes into a new file through a unique temporary one renamed into place; the inode of
// the new file in inode.
bool WriteReplacing(const std::string& target, const std::string& stem,
                    const std::vector<std::uint8_t>& bytes, std::uint64_t& inode) {
    std::string temporary = stem + ".tmp.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool written =
        WriteAll(fd, bytes.data(), bytes.size()) && ::fdatasync(fd) == 0 && ::fstat(fd, &st) == 0;
    if (::close(fd) != 0) written = false;
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    inode = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

}  // namespace

std::string RecoveryWriter::JournalOf(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    return folder + "journal/" + name + ".journal";
}

RecoveryWriter::RecoveryWriter() : thread_([this] { Run(); }) {}

RecoveryWriter::~RecoveryWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void RecoveryWriter::WriteCopy(const std::string& target, const std::string& temporaryStem,
                               std::shared_ptr<const std::vector<std::uint8_t>> data,
                               std::string documentPath, Persistence::DocumentFields fields,
                               std::int64_t lastModified) {
    Job job;
    job.kind = Job::Kind::Copy;
    job.target = target;
    job.temporaryStem = temporaryStem;
    job.data = std::move(data);
    job.documentPath = std::move(documentPath);
    job.fields = std::move(fields);
    job.lastModified = lastModified;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void RecoveryWriter::Append(const std::string& target, std::vector<std::uint8_t> record) {
    Job job;
    job.kind = Job::Kind::Append;
    job.target = target;
    job.record = std::move(record);
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void RecoveryWriter::Remove(const std::string& target) {
    Job job;
    job.kind = Job::Kind::Remove;
    job.target = target;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void RecoveryWriter::Wait() {
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

bool RecoveryWriter::Idle() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && !busy_;
}

int RecoveryWriter::CopiesWritten() const {
    std::lock_guard lock(mutex_);
    return copies_;
}

int RecoveryWriter::JournalFlushes() const {
    std::lock_guard lock(mutex_);
    return flushes_;
}

void RecoveryWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) {
            if (stop_) return;
            continue;
        }
        // Everything waiting is taken at once: later copies and removals make earlier jobs for
        // their target moot.
        std::vector<Job> batch(std::make_move_iterator(jobs_.begin()),
                               std::make_move_iterator(jobs_.end()));
        jobs_.clear();
        busy_ = true;
        lock.unlock();
        Do(batch);
        lock.lock();
        busy_ = false;
        if (jobs_.empty()) done_.notify_all();
    }
}

void RecoveryWriter::Do(std::vector<Job>& batch) {
    // Drops the jobs that a later copy or removal of the same target makes moot.
    std::vector<bool> moot(batch.size(), false);
    for (std::size_t i = batch.size(); i-- > 0;) {
        if (batch[i].kind == Job::Kind::Append) continue;
        for (std::size_t j = 0; j < i; ++j)
            if (batch[j].target == batch[i].target) moot[j] = true;
    }
    std::size_t i = 0;
    while (i < batch.size()) {
        Job& job = batch[i];
        if (moot[i]) {
            ++i;
            continue;
        }
        if (job.kind == Job::Kind::Remove) {
            headers_.erase(job.target);
            std::remove(job.target.c_str());
            std::remove(JournalOf(job.target).c_str());
            ++i;
            continue;
        }
        if (job.kind == Job::Kind::Copy) {
            std::vector<std::uint8_t> copy;
            try {
                copy = Persistence::RecoveryCopyOf(job.documentPath, job.fields, *job.data,
                                                   job.lastModified);
            } catch (...) {
                copy.clear();
            }
            std::uint64_t inode = 0;
            // The new copy replaces the old one in one step; the journal of the old one no
            // longer matches it and is replaced next by an empty one that does.
            if (!copy.empty() && WriteReplacing(job.target, job.temporaryStem, copy, inode)) {
                // The next record starts a journal with this header.
                std::remove(JournalOf(job.target).c_str());
                headers_[job.target] = Header(inode, copy);
                std::lock_guard lock(mutex_);
                ++copies_;
            }
            ++i;
            continue;
        }
        // A run of records for one target: one write and one flush. The first record after a
        // copy starts its journal.
        const std::string target = job.target;
        const auto header = headers_.find(target);
        std::vector<std::uint8_t> out;
        int flags = O_WRONLY | O_APPEND | O_CLOEXEC;
        if (header != headers_.end()) {
            out = header->second;
            flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC;
        }
        while (i < batch.size() && !moot[i] && batch[i].kind == Job::Kind::Append &&
               batch[i].target == target) {
            const auto& record = batch[i].record;
            PutLittle(out, record.size(), 4);
            PutLittle(out, Fnv(record.data(), record.size()), 8);
            out.insert(out.end(), record.begin(), record.end());
            ++i;
        }
        const std::string journal = JournalOf(target);
        if (header != headers_.end()) ::mkdir(journal.substr(0, journal.rfind('/')).c_str(), 0700);
        const int fd = ::open(journal.c_str(), flags, 0600);
        if (fd >= 0) {
            const bool ok = WriteAll(fd, out.data(), out.size()) && ::fdatasync(fd) == 0;
            ::close(fd);
            if (ok && header != headers_.end()) headers_.erase(header);
            if (ok) {
                std::lock_guard lock(mutex_);
                ++flushes_;
            }
        }
    }
}

std::vector<std::vector<std::uint8_t>> RecoveryWriter::ReadJournal(const std::string& target) {
    std::vector<std::vector<std::uint8_t>> records;
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return records;
    std::vector<std::uint8_t> journal;
    std::vector<std::uint8_t> copy;
    if (!ReadFile(JournalOf(target), journal) || journal.size() < kHeaderSize) return records;
    if (!ReadFile(target, copy)) return records;
    if (std::memcmp(journal.data(), kJournalMagic, 8) != 0 ||
        GetLittle(journal.data() + 8, 8) != static_cast<std::uint64_t>(st.st_ino) ||
        GetLittle(journal.data() + 16, 8) != copy.size() ||
        GetLittle(journal.data() + 24, 8) != SampleHash(copy.data(), copy.size()))
        return records;
    std::size_t at = kHeaderSize;
    while (journal.size() - at >= 12) {
        const std::uint64_t size = GetLittle(journal.data() + at, 4);
        const std::uint64_t hash = GetLittle(journal.data() + at + 4, 8);
        if (journal.size() - at - 12 < size) break;
        const std::uint8_t* data = journal.data() + at + 12;
        if (Fnv(data, size) != hash) break;
        records.emplace_back(data, data + size);
        at += 12 + size;
    }
    return records;
}

}  // namespace Doc
