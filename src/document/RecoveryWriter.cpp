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

// Writes bytes into a new unique temporary file named after stem, flushed; its path and inode.
bool WriteTemporary(const std::string& stem, const std::vector<std::uint8_t>& bytes,
                    std::string& temporary, std::uint64_t& inode) {
    temporary = stem + ".tmp.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool written =
        WriteAll(fd, bytes.data(), bytes.size()) && ::fdatasync(fd) == 0 && ::fstat(fd, &st) == 0;
    if (::close(fd) != 0) written = false;
    if (!written) {
        std::remove(temporary.c_str());
        return false;
    }
    inode = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

// Writes bytes into a new file through a unique temporary one renamed into place; the inode of
// the new file in inode.
bool WriteReplacing(const std::string& target, const std::string& stem,
                    const std::vector<std::uint8_t>& bytes, std::uint64_t& inode) {
    std::string temporary;
    if (!WriteTemporary(stem, bytes, temporary, inode)) return false;
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

// Reads a whole file and the inode of what was read.
bool ReadWithInode(const std::string& path, std::vector<std::uint8_t>& bytes,
                   std::uint64_t& inode) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    bytes.clear();
    if (ok) bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::uint8_t block[1 << 16];
    while (ok) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        bytes.insert(bytes.end(), block, block + n);
    }
    ::close(fd);
    inode = static_cast<std::uint64_t>(st.st_ino);
    return ok;
}

// One record as the journal frames it: length, checksum, bytes.
void AppendFramed(std::vector<std::uint8_t>& out, const std::vector<std::uint8_t>& record) {
    PutLittle(out, record.size(), 4);
    PutLittle(out, Fnv(record.data(), record.size()), 8);
    out.insert(out.end(), record.begin(), record.end());
}

// The journal a fold writes beside the one it replaces, before its copy goes into place.
std::string NextJournalOf(const std::string& journal) {
    return journal + ".new";
}

// The records of one journal file that starts with this header, up to the first damaged or
// incomplete one; nothing when it starts otherwise.
std::optional<std::vector<std::vector<std::uint8_t>>> RecordsOf(
    const std::string& path, const std::vector<std::uint8_t>& header) {
    std::vector<std::uint8_t> journal;
    if (!ReadFile(path, journal) || journal.size() < kHeaderSize || header.size() != kHeaderSize)
        return std::nullopt;
    if (!std::equal(header.begin(), header.end(), journal.begin())) return std::nullopt;
    std::vector<std::vector<std::uint8_t>> records;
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

// The records that belong to the copy whose journal starts with header: of its journal, or of
// the one a fold wrote beside it when a kill came between the fold's renames.
std::vector<std::vector<std::uint8_t>> RecordsFor(const std::string& target,
                                                  const std::vector<std::uint8_t>& header) {
    const std::string journal = RecoveryWriter::JournalOf(target);
    if (auto records = RecordsOf(journal, header)) return std::move(*records);
    if (auto records = RecordsOf(NextJournalOf(journal), header)) return std::move(*records);
    return {};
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
    foldWake_.notify_all();
    // A fold being made is finished first: the writer then puts it in place, or finds it moot.
    if (foldThread_.joinable()) foldThread_.join();
    thread_.join();
}

void RecoveryWriter::SetFold(Fold fold, std::size_t records, std::size_t bytes,
                             std::chrono::milliseconds interval) {
    {
        std::lock_guard lock(mutex_);
        fold_ = std::move(fold);
        foldRecords_ = records;
        foldBytes_ = bytes;
        foldInterval_ = interval;
    }
    if (!foldThread_.joinable()) foldThread_ = std::thread([this] { RunFolds(); });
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
    done_.wait(lock, [this] { return jobs_.empty() && !busy_ && !folding_ && foldAsked_.empty(); });
}

bool RecoveryWriter::Idle() const {
    std::lock_guard lock(mutex_);
    return jobs_.empty() && !busy_ && !folding_ && foldAsked_.empty();
}

int RecoveryWriter::FoldsDone() const {
    std::lock_guard lock(mutex_);
    return folds_;
}

std::uint64_t RecoveryWriter::BytesWritten() const {
    std::lock_guard lock(mutex_);
    return written_;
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

void RecoveryWriter::ConsiderFold(const std::string& target) {
    const auto found = journals_.find(target);
    if (found == journals_.end()) return;
    Journal& journal = found->second;
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    if (!fold_ || folding_ || !foldAsked_.empty() || stop_) return;
    if (journal.records < foldRecords_ && journal.bytes < foldBytes_) return;
    if (now - journal.copied < foldInterval_) return;
    // The next try, should this fold come to nothing, waits another interval.
    journal.copied = now;
    foldAsked_ = target;
    foldStem_ = journal.stem.empty() ? target : journal.stem;
    foldWake_.notify_all();
}

void RecoveryWriter::RunFolds() {
    std::unique_lock lock(mutex_);
    for (;;) {
        foldWake_.wait(lock, [this] { return stop_ || !foldAsked_.empty(); });
        if (foldAsked_.empty()) return;  // stopping
        Job job;
        job.kind = Job::Kind::Install;
        job.target = std::move(foldAsked_);
        foldAsked_.clear();
        const std::string stem = foldStem_;
        folding_ = true;
        const Fold fold = fold_;
        lock.unlock();
        bool made = false;
        try {
            // The copy as it is now and the records of its journal so far (a record being
            // written is left for the new journal).
            std::vector<std::uint8_t> copy;
            std::uint64_t inode = 0;
            if (ReadWithInode(job.target, copy, inode)) {
                job.oldHeader = Header(inode, copy);
                const auto records = RecordsFor(job.target, job.oldHeader);
                if (!records.empty()) {
                    const auto folded = fold(copy, records);
                    // The new copy is written here, in a file of its own, so that the writer's
                    // thread only renames it: records wait for no whole copy.
                    std::uint64_t newInode = 0;
                    if (!folded.empty() && WriteTemporary(stem, folded, job.temporary, newInode)) {
                        job.header = Header(newInode, folded);
                        job.size = folded.size();
                        job.inode = inode;
                        job.folded = records.size();
                        made = true;
                    }
                }
            }
        } catch (...) {
            if (!job.temporary.empty()) std::remove(job.temporary.c_str());
            made = false;
        }
        lock.lock();
        folding_ = false;
        // Stopping: the writer may be gone; the copy and journal in place stay as they are.
        if (made && stop_) {
            std::remove(job.temporary.c_str());
            made = false;
        }
        if (made) {
            jobs_.push_back(std::move(job));
            wake_.notify_all();
        } else if (jobs_.empty() && !busy_) {
            done_.notify_all();
        }
    }
}

void RecoveryWriter::Install(const Job& job) {
    const std::string& temporary = job.temporary;
    // Moot when the copy folded is no longer the one in place (a newer copy, a removal).
    struct stat st {};
    if (::stat(job.target.c_str(), &st) != 0 ||
        static_cast<std::uint64_t>(st.st_ino) != job.inode) {
        std::remove(temporary.c_str());
        return;
    }
    const auto records = RecordsFor(job.target, job.oldHeader);
    if (records.size() < job.folded) {
        std::remove(temporary.c_str());
        return;
    }
    // The new copy's journal first: the records written since the fold read the old one.
    std::vector<std::uint8_t> out = job.header;
    for (std::size_t i = job.folded; i < records.size(); ++i)
        AppendFramed(out, records[i]);
    const std::string journal = JournalOf(job.target);
    const std::string next = NextJournalOf(journal);
    ::mkdir(journal.substr(0, journal.rfind('/')).c_str(), 0700);
    const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    bool ok = fd >= 0 && WriteAll(fd, out.data(), out.size()) && ::fdatasync(fd) == 0;
    if (fd >= 0 && ::close(fd) != 0) ok = false;
    // Then the copy, then its journal in place of the old one: at every moment the copy in
    // place has a journal that names it.
    if (!ok || std::rename(temporary.c_str(), job.target.c_str()) != 0) {
        std::remove(temporary.c_str());
        std::remove(next.c_str());
        return;
    }
    std::rename(next.c_str(), journal.c_str());
    headers_.erase(job.target);
    Journal& state = journals_[job.target];
    state.records = records.size() - job.folded;
    state.bytes = out.size();
    state.copied = std::chrono::steady_clock::now();
    std::lock_guard lock(mutex_);
    ++copies_;
    ++folds_;
    written_ += job.size + out.size();
}

void RecoveryWriter::Do(std::vector<Job>& batch) {
    // Drops the jobs that a later copy or removal of the same target makes moot.
    std::vector<bool> moot(batch.size(), false);
    for (std::size_t i = batch.size(); i-- > 0;) {
        if (batch[i].kind == Job::Kind::Append || batch[i].kind == Job::Kind::Install) continue;
        for (std::size_t j = 0; j < i; ++j)
            if (batch[j].target == batch[i].target) moot[j] = true;
    }
    std::size_t i = 0;
    while (i < batch.size()) {
        Job& job = batch[i];
        if (moot[i]) {
            if (job.kind == Job::Kind::Install) std::remove(job.temporary.c_str());
            ++i;
            continue;
        }
        if (job.kind == Job::Kind::Remove) {
            headers_.erase(job.target);
            journals_.erase(job.target);
            std::remove(job.target.c_str());
            std::remove(JournalOf(job.target).c_str());
            std::remove(NextJournalOf(JournalOf(job.target)).c_str());
            ++i;
            continue;
        }
        if (job.kind == Job::Kind::Install) {
            Install(job);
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
                std::remove(NextJournalOf(JournalOf(job.target)).c_str());
                headers_[job.target] = Header(inode, copy);
                journals_[job.target] = {0, 0, std::chrono::steady_clock::now(), job.temporaryStem};
                std::lock_guard lock(mutex_);
                ++copies_;
                written_ += copy.size();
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
        std::size_t appended = 0;
        while (i < batch.size() && !moot[i] && batch[i].kind == Job::Kind::Append &&
               batch[i].target == target) {
            AppendFramed(out, batch[i].record);
            ++appended;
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
                if (auto found = journals_.find(target); found != journals_.end()) {
                    found->second.records += appended;
                    found->second.bytes += out.size();
                }
                {
                    std::lock_guard lock(mutex_);
                    ++flushes_;
                    written_ += out.size();
                }
                ConsiderFold(target);
            }
        }
    }
}

std::vector<std::vector<std::uint8_t>> RecoveryWriter::ReadJournal(const std::string& target) {
    std::vector<std::uint8_t> copy;
    std::uint64_t inode = 0;
    if (!ReadWithInode(target, copy, inode)) return {};
    return RecordsFor(target, Header(inode, copy));
}

}  // namespace Doc
