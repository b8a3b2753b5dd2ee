#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "persistence/DocumentFields.h"

namespace Doc {

// Writes a document's recovery files on a thread of its own, so that the window never waits for
// the disk: the full copy (the recovery copy's format, through a temporary file renamed into
// place) and, beside it, the journal of the changes made since that copy (JournalOf, appended and
// flushed record by record). The work is done in the order given; a burst is
// coalesced: a full copy or a removal makes every earlier job for the same target moot, and the
// records waiting are written with one flush. Never two writes on one file at once.
//
// The journal starts with a header naming the copy it follows (its inode, size and a sample of
// its bytes), so that a journal left beside another copy is never applied to it; each record is
// its length, a checksum and its bytes, so that a record cut short by a kill is ignored.
//
// With a fold (SetFold), a journal that has grown is folded into a new full copy in the
// background, at most once per interval: a thread of its own reads the copy and its records and
// makes the new copy's bytes (writing nothing), and the writer's thread puts it in place between
// its other jobs, so that records keep being written while a fold is made. The new copy's journal
// (the records written meanwhile) is written beside the old one before the copy is renamed into
// place, so that a kill at any moment leaves a copy and a journal that match.
class RecoveryWriter final {
  public:
    // The new copy's bytes (the recovery copy's format) from a copy and the records of its
    // journal; empty when the records cannot be applied (no fold then). Runs on the fold's
    // thread.
    using Fold = std::function<std::vector<std::uint8_t>(
        const std::vector<std::uint8_t>& copy,
        const std::vector<std::vector<std::uint8_t>>& records)>;
    RecoveryWriter();
    // Finishes every job given, then stops.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // A full copy at target, made on the thread from data file bytes written with any time: the
    // recovery prefix naming documentPath, then the bytes with the time set to lastModified. The
    // journal at target starts afresh behind it.
    void WriteCopy(const std::string& target, const std::string& temporaryStem,
                   std::shared_ptr<const std::vector<std::uint8_t>> data, std::string documentPath,
                   Persistence::DocumentFields fields, std::int64_t lastModified);
    // One record at the end of the journal of the copy at target (written by WriteCopy before).
    void Append(const std::string& target, std::vector<std::uint8_t> record);
    // Removes the copy at target and its journal, once the jobs before are done (or dropped).
    void Remove(const std::string& target);
    // Waits until every job given has been done (a fold that was due included).
    void Wait();
    // No job waits or runs.
    bool Idle() const;
    // Jobs written (full copies, journal flushes), for tests and measurements.
    int CopiesWritten() const;
    int JournalFlushes() const;
    // Folds put in place (each is one of the copies written) and the bytes written to disk.
    int FoldsDone() const;
    std::uint64_t BytesWritten() const;

    // Folds a journal once it holds at least records records or bytes bytes, and interval has
    // passed since its copy was written. Without a fold (the default) a journal grows until the
    // next full copy.
    void SetFold(Fold fold, std::size_t records, std::size_t bytes,
                 std::chrono::milliseconds interval);

    // The journal's file for a copy: in the folder "journal" beside it, the copy's name with
    // ".journal" (so that a listing of the copies shows copies only).
    static std::string JournalOf(const std::string& target);
    // The records of the journal beside the copy at target that belong to that copy, in order,
    // up to the first damaged or incomplete one; empty when there is none.
    static std::vector<std::vector<std::uint8_t>> ReadJournal(const std::string& target);

  private:
    struct Job {
        // Install: a fold's new copy, written and flushed in the temporary file (whose journal
        // starts with header), of the copy with inode (whose journal starts with oldHeader),
        // folding its first folded records.
        enum class Kind { Copy, Append, Remove, Install } kind = Kind::Copy;
        std::string target;
        std::string temporaryStem;
        std::shared_ptr<const std::vector<std::uint8_t>> data;
        std::string documentPath;
        Persistence::DocumentFields fields;
        std::int64_t lastModified = -1;
        std::vector<std::uint8_t> record;
        std::uint64_t inode = 0;
        std::size_t folded = 0;
        std::string temporary;
        std::vector<std::uint8_t> header, oldHeader;
        std::size_t size = 0;
    };
    // What the journal of a copy holds since that copy, for the fold's policy.
    struct Journal {
        std::size_t records = 0;
        std::size_t bytes = 0;
        std::chrono::steady_clock::time_point copied;
        std::string stem;  // of the copy's temporary files
    };
    void Run();
    void Do(std::vector<Job>& batch);
    void Install(const Job& job);
    void RunFolds();
    // Asks for a fold of target when its journal is due (the writer's thread).
    void ConsiderFold(const std::string& target);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    int copies_ = 0;
    int flushes_ = 0;
    int folds_ = 0;
    std::uint64_t written_ = 0;
    Fold fold_;
    std::size_t foldRecords_ = 0;
    std::size_t foldBytes_ = 0;
    std::chrono::milliseconds foldInterval_{0};
    // The copy to fold next (empty: none) and whether a fold is being made.
    std::string foldAsked_;
    std::string foldStem_;  // of the copy to fold next
    bool folding_ = false;
    std::condition_variable foldWake_;
    std::map<std::string, Journal> journals_;  // of the writer's thread alone
    // Of the worker alone: the header of the journal a copy's first record starts.
    std::map<std::string, std::vector<std::uint8_t>> headers_;
    std::thread thread_;
    std::thread foldThread_;
};

}  // namespace Doc
