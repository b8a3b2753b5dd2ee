#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calc/Calculation.h"
#include "document/Clock.h"
#include "document/Edit.h"
#include "document/Parts.h"
#include "document/RecoveryWriter.h"
#include "document/UndoHistory.h"
#include "model/EntityAddress.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "persistence/DataFile.h"
#include "persistence/DocumentFields.h"
#include "persistence/FileIO.h"

namespace Doc {

using Persistence::DocumentFields;
using Persistence::LoadFailure;

// The edition's file extensions: the default one (with its dot) written by Save.
std::string_view DefaultExtension(Database::Edition edition);
// True when the edition opens files with this extension (".cfa", compared without case).
bool EditionOpens(Database::Edition edition, std::string_view extension);

// The extension of a path, with its dot, or empty: the last "." of the file name.
std::string ExtensionOf(std::string_view path);
// The file name of a path without its folder.
std::string FileNameOf(std::string_view path);

// The message shown after a recovery copy was restored.
std::string RestoreMessage(std::string_view copyName, std::string_view dataFile);

// The open forecast of the running edition: its root and presentation values, its path and
// modified flag, the auto-recovery copy of every unsaved change in the recovery folder, and its
// calculation, run on demand after a change. Every change goes through an edit (Apply) or
// SetModifiedFlag, which also records it in the undo history: an edit that says which years it
// changes (Edit::Scope) leaves a step holding the rows or years it rewrote, before and after, and
// in the recovery journal a record of them; any other change leaves a step of whole states and a
// whole recovery copy. No user interface: callers show what the results carry.
class Document final {
  public:
    // recoveryFolder: the per-user folder of recovery copies (created when first needed); empty
    // for a document that keeps no recovery copies (the command-line tool).
    // The clock must outlive the document; nullptr uses the system clock.
    Document(Database::Edition edition, std::string recoveryFolder, const Clock* clock = nullptr);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    Database::Edition GetEdition() const { return edition_; }
    // The forecast as stored; its derived values are those of the last calculation.
    Database::CPERT& Root() { return *root_; }
    const Database::CPERT& Root() const { return *root_; }
    // The forecast with every derived value up to date: calculates first when a change, a new
    // forecast or an open has made the values stale.
    const Database::CPERT& Calculated();
    // Calculates now, wholly (an edit that needs values between its steps); the values are
    // current.
    void Calculate();
    bool IsStale() const { return stale_ || !changes_.empty(); }
    // An edit of figures says, while it runs (inside Apply), what it changed; when every change
    // since the last calculation was marked, the next one recalculates only what depends on the
    // marks. A change made without a mark (structure, tax, display, weights, an undo) makes the
    // next calculation a whole one.
    void MarkFiguresChanged(const Calc::FigureChange& change);
    // Changes whenever the derived values or the forecast may have changed (every calculation,
    // every change): a painter that measured the sheet's values for one revision need not measure
    // them again while it stays.
    std::uint64_t Revision() const { return revision_; }
    // The number of whole and of incremental calculations run (for tests and measurements).
    int WholeCalculations() const { return wholeCalculations_; }
    int IncrementalCalculations() const { return incrementalCalculations_; }
    const DocumentFields& Fields() const { return fields_; }
    // The presentation values, for the edits that change them.
    DocumentFields& EditFields() { return fields_; }
    const Clock& GetClock() const { return *clock_; }

    // Runs an edit: on a change (or a model error part way) marks the document modified, which
    // makes the values stale and writes the recovery copy; a model error becomes a failure with
    // the edit's failure message.
    EditResult Apply(const Edit& edit);
    const std::string& RecoveryFolder() const { return folder_; }

    // Full path of the data file; empty while the document has never been saved.
    const std::string& PathName() const { return path_; }
    // The file name without its extension; "Untitled" while there is no path.
    std::string Title() const;
    bool IsModified() const { return modified_; }

    // A new forecast of the region (0 to 9; other values are New Zealand) dated today; no path,
    // not modified, default presentation values. The recorded copy of the replaced document is
    // deleted. 0 on success, 1 when the forecast could not be built (the document is then empty).
    int NewDocument(int region);

    // Takes over a forecast built elsewhere (from a description, in a test): no path, not
    // modified; the recorded copy of the replaced document is deleted.
    void Replace(std::unique_ptr<Database::CPERT> root, DocumentFields fields = {});

    // Reads a data file or a recovery copy. On success the document is replaced (its recorded
    // copy deleted) and the result is empty; on failure the open document is unchanged and the
    // result says why (I/O errors as a final message with the system's text).
    std::optional<LoadFailure> Open(const std::string& path);

    // Reads a data file as a new untitled forecast (the shipped sample): the file itself is never
    // the document's path, so saving asks for a name and cannot overwrite it. Failures as Open.
    std::optional<LoadFailure> OpenCopy(const std::string& path);

    // Calculates what is stale, then writes the data file atomically at path (through a link,
    // the file it names), which becomes the document's path; then deletes the recorded copy and
    // clears the modified flag. False with error when writing failed (status, when given, says
    // whether the file is read-only): the previous file, the path, the flag and the copy stay as
    // they were.
    bool Save(const std::string& path, std::string& error,
              Persistence::WriteStatus* status = nullptr);

    // true: sets the flag, stamps the last-modified time, marks the values stale, records the
    // state in the undo history as the change named change (nothing is recorded when the bytes
    // are those of the current state, or when change is empty: the caller says the forecast did
    // not change), tells the observer to redraw and writes the recovery copy. false:
    // clears the flag only (the current state counts as the saved one).
    void SetModifiedFlag(bool modified = true, const std::string& change = "Change");

    // The undo history (the window and the tests of undo turn it on): off, no change is kept for
    // Undo and no state of the forecast is written for it (the command-line tool). Turning it on
    // starts the history at the current state.
    void SetKeepsHistory(bool keeps);
    bool KeepsHistory() const { return keepsHistory_; }
    // Off (for measurements), every edit keeps the whole state, as if none could say what it
    // changes. On by default.
    void SetDescribesChanges(bool describes) { describes_ = describes; }

    // Deferred settling (the window turns it on): a change then only marks the document; its
    // undo step and its recovery record are taken by Settle(), which the window calls once the
    // change is on screen. Every operation that needs them (the next
    // edit, undo, redo, save, a restore) settles first, so no step is lost or merged with the
    // next edit. Off by default: the change settles at once.
    void SetDeferredSettling(bool deferred) { deferred_ = deferred; }
    // Background recovery (the window turns it on): the recovery files are written on a thread
    // of the document's own and the window never waits for them (a save and a close still do).
    // Off by default: each write is done before the call that made it returns.
    void SetRecoveryInBackground(bool background) { background_ = background; }
    // With background recovery, the journal is folded into a new full copy on the writer's side
    // once it holds this many records or bytes and the interval has passed since its copy (by
    // default 512 records or 16 MB, at most once per 5 seconds), so that a restore reads a
    // short journal (a fold builds the forecast once more on its thread for a moment). Set
    // before the first change.
    void SetRecoveryFold(std::size_t records, std::size_t bytes,
                         std::chrono::milliseconds interval);
    // Every recovery write asked for is on disk (waits for it).
    void FinishRecoveryWrites();
    // No recovery write waits or runs.
    bool RecoveryWritesDone() const { return writer_ == nullptr || writer_->Idle(); }
    const RecoveryWriter* Writer() const { return writer_.get(); }
    // Takes the undo step and writes the recovery copy of a change not yet settled.
    void Settle();
    bool HasUnsettledChange() const { return unsettled_; }

    // ---- undo and redo ----
    // A new forecast, an open and a restore start the history afresh. Undo and Redo put the
    // forecast and its presentation values back as they were before (after) the change, make
    // every value stale, tell the observer and write the recovery copy; the document is modified
    // unless it is back at the state it was opened or last saved in (the copy is then deleted).
    // False when there is nothing to undo (redo).
    bool CanUndo() const { return RecordsUnsettled() || history_.CanUndo(); }
    bool CanRedo() const { return !RecordsUnsettled() && history_.CanRedo(); }
    // The name of the change Undo takes back ("Edit Item 'Rent'"), of the one Redo makes again.
    std::string UndoName() const {
        return RecordsUnsettled() ? unsettledChange_ : history_.UndoName();
    }
    std::string RedoName() const {
        return RecordsUnsettled() ? std::string() : history_.RedoName();
    }
    bool Undo();
    bool Redo();
    const UndoHistory& History() const { return history_; }

    // Writes the recovery copy of the current state (on the writer's thread with background
    // recovery): title + extension + "-ar" in the recovery folder, through title + ".tmp..."
    // renamed into place; its journal starts afresh. Silent on every failure.
    void WriteRecoveryCopy();
    // The copy's file name for the current path ("Untitled.cfa-ar", "Shop.cfs-ar").
    std::string RecoveryFileName() const;
    // The recovery file that belongs to this document (full path), or empty.
    const std::string& RecordedCopy() const { return record_; }

    // After a load of a recovery copy: takes over the data file's name, deletes the loaded copy,
    // marks the document modified (a fresh copy under its own name) and returns the message for
    // the user. Nothing (and no change) after any other load or a new document.
    std::optional<std::string> FinishRestore();

    // The document is closed: deletes the recorded copy.
    void Close();

    // Called after every change that needs a redraw (marking modified).
    std::function<void()> onModified;

  private:
    // A year as an edit found it before it ran: its record and each row's.
    struct YearCapture {
        YearPosition at;
        Bytes year;
        std::array<std::vector<Bytes>, Item::kTypeCount> rows;
    };
    std::vector<YearCapture> CaptureYears(const std::vector<YearPosition>& scope) const;
    // The forecast as an edit of the structure found it: the values and the stretches of rows
    // its scope names, in every year.
    struct StructureCapture {
        StructureScope scope;
        Bytes root;
        std::vector<std::pair<YearPosition, Bytes>> views, scenarios, companies;
        struct Year {
            YearPosition at;
            Bytes shell;
            // Per type: where the stretch starts and how many rows stand behind it.
            std::array<int, Item::kTypeCount> from{}, behind{};
            std::array<std::vector<Bytes>, Item::kTypeCount> rows;
        };
        std::vector<Year> years;
    };
    StructureCapture CaptureStructure(const StructureScope& scope);
    // What changed since the capture: nothing when the forecast's companies and years are not
    // where they were or a list lost rows outside its stretch.
    std::optional<Change> DescribeStructure(const StructureCapture& before);
    // What changed in the captured years (and the presentation values): nothing when the years
    // are not where they were.
    std::optional<Change> Describe(const std::vector<YearCapture>& before) const;
    // Puts one side of a change in place: false when a part could not be read back.
    bool PutBack(const Change& change, bool after);
    // The journal record that takes the forecast to one side of a change.
    static Bytes JournalRecord(const Change& change, bool after);
    RecoveryWriter& EnsureWriter();
    void WaitUnlessBackground();
    // The recovery copy of a whole state (bytes without time) with these presentation values.
    void QueueCopy(const Snapshot& state, const Persistence::DocumentFields& fields);
    // The recovery journal's record of a change; base: the whole state before it, when known (a
    // journal needs a copy to follow).
    void QueueChange(const Change& change, bool after, const Snapshot& base,
                     const Persistence::DocumentFields& baseFields);
    void DeleteRecordedCopy();
    // The unsettled change will be a step of its own (it has a name).
    bool RecordsUnsettled() const { return unsettled_ && !unsettledChange_.empty(); }
    // Records the unsettled change's step; writeCopy: and writes its recovery copy.
    void SettleChange(bool writeCopy);
    // Applies the journal beside a loaded recovery copy; false when it left a tree that cannot be
    // used (the copy is then read without it).
    static bool ApplyJournal(const std::string& copy, Persistence::LoadedDocument& document);
    static bool ApplyRecords(const std::vector<Bytes>& records,
                             Persistence::LoadedDocument& document);
    // A recovery copy with the records of its journal folded in (empty when they cannot be).
    static Bytes FoldCopy(const Bytes& copy, const std::vector<Bytes>& records);
    // The current state for the undo history. It is taken as it stands, calculated or not (the
    // data file holds some derived values, such as the totals): a restored state is calculated
    // again in full.
    Snapshot TakeSnapshot() const;
    // The history's current state rebuilt from the last whole state before it and the changes
    // since (a change made straight into the model, whose state before is no longer the model's);
    // empty when it cannot be.
    Snapshot RebuildCurrentState() const;
    // The history starts again at the current state; saved: that state is the saved one.
    void ResetHistory(bool saved, Snapshot state = {});
    // Puts back a state of the history (the history has already stepped to it): the change taken
    // back or made again, or the whole state. base: the state before, for the recovery journal.
    bool Restore(const UndoHistory::Move& move, bool forward, const Snapshot& base,
                 const Persistence::DocumentFields& baseFields);
    // The next calculation is a whole one.
    void MarkWholeStale();
    std::string DefaultExt() const { return std::string(DefaultExtension(edition_)); }

    Database::Edition edition_;
    std::string folder_;
    SystemClock systemClock_;
    const Clock* clock_;
    std::unique_ptr<Database::CPERT> root_;
    DocumentFields fields_;
    std::string path_;
    bool modified_ = false;
    bool stale_ = true;  // derived values need a whole calculation
    // Marks of the edit running now, and the marked changes since the last calculation.
    std::vector<Calc::FigureChange> marks_;
    std::vector<Calc::FigureChange> changes_;
    bool complete_ = false;  // the last whole calculation finished every view
    // The aggregates before their final scaling, so that a marked change only swaps its own
    // company's contributions.
    Calc::AggregateSums sums_;
    std::uint64_t revision_ = 0;
    int wholeCalculations_ = 0;
    int incrementalCalculations_ = 0;
    std::string record_;          // full path of this document's recovery copy, or empty
    bool restored_ = false;       // loaded from a recovery copy, restore not yet finished
    std::string restoredPath_;    // data-file path the loaded copy named (may be empty)
    std::string loadedCopyName_;  // file name of the loaded recovery copy
    UndoHistory history_;
    bool keepsHistory_ = false;
    bool describes_ = true;
    bool deferred_ = false;
    bool unsettled_ = false;       // a change waits for its undo step and recovery copy
    std::string unsettledChange_;  // its name (empty: no step of its own)
    std::uint64_t savedId_ = 0;    // the history's state that matches the file; 0: none does
    bool background_ = false;
    std::size_t foldRecords_ = 512;
    std::size_t foldBytes_ = std::size_t{16} << 20;
    std::chrono::milliseconds foldInterval_{5000};
    std::unique_ptr<RecoveryWriter> writer_;
    bool journalBase_ = false;  // a copy at record_ that the journal follows has been asked for
    bool applying_ = false;     // an edit runs (inside Apply)
    // The change waiting to settle, as its edit said it: the years before it ran.
    std::optional<std::vector<YearCapture>> captured_;
    std::optional<StructureCapture> structure_;
    Persistence::DocumentFields fieldsBefore_;
    Snapshot baseBefore_;  // the whole state before the change, when the history held it
};

}  // namespace Doc
