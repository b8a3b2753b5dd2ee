#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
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
class RecoveryWriter final {
  public:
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
    // Waits until every job given has been done.
    void Wait();
    // No job waits or runs.
    bool Idle() const;
    // Jobs written (full copies, journal flushes), for tests and measurements.
    int CopiesWritten() const;
    int JournalFlushes() const;

    // The journal's file for a copy: in the folder "journal" beside it, the copy's name with
    // ".journal" (so that a listing of the copies shows copies only).
    static std::string JournalOf(const std::string& target);
    // The records of the journal beside the copy at target that belong to that copy, in order,
    // up to the first damaged or incomplete one; empty when there is none.
    static std::vector<std::vector<std::uint8_t>> ReadJournal(const std::string& target);

  private:
    struct Job {
        enum class Kind { Copy, Append, Remove } kind = Kind::Copy;
        std::string target;
        std::string temporaryStem;
        std::shared_ptr<const std::vector<std::uint8_t>> data;
        std::string documentPath;
        Persistence::DocumentFields fields;
        std::int64_t lastModified = -1;
        std::vector<std::uint8_t> record;
    };
    void Run();
    void Do(std::vector<Job>& batch);

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stop_ = false;
    int copies_ = 0;
    int flushes_ = 0;
    // Of the worker alone: the header of the journal a copy's first record starts.
    std::map<std::string, std::vector<std::uint8_t>> headers_;
    std::thread thread_;
};

}  // namespace Doc
