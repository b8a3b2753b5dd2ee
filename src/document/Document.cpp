/*
 * Keeps one forecast in memory and carries it through new, open, edit, undo, save, recovery and
 * close. An edit enters through Apply, which captures the parts the edit names, lets it alter the
 * forecast and passes on to SetModifiedFlag; SettleChange then turns capture and present state
 * into an undo step and a recovery write. Undo, Redo and the replay of a recovery journal put such
 * serialized parts back. These steps share one pending change (unsettled_, captured_, structure_,
 * baseBefore_, fieldsBefore_), so it is settled before the next edit, save or history step.
 * Calculated brings derived figures up to date on demand, from marks or by a whole pass.
 */
#include "document/Document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "model/ModelError.h"
#include "model/Shape.h"
#include "persistence/FileIO.h"

namespace Doc {

using Database::Edition;
using namespace Persistence;

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    // The inner cast matters: tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The result of remove is ignored, so a file that is already gone is no error; an empty path does
// nothing.
void RemoveQuietly(const std::string& path) {
    if (!path.empty()) std::remove(path.c_str());
}

// Creates the folder (and its parents) when missing; a folder made here is private to the user.
bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path dir(folder);
    if (std::filesystem::is_directory(dir, ec)) return true;
    // create_directories also returns false when it had nothing to make, which is why an existing
    // folder is answered above. Such a folder never reaches the chmod and keeps its permissions.
    if (!std::filesystem::create_directories(dir, ec) || ec) return false;
    ::chmod(dir.c_str(), 0700);
    return true;
}

// An empty folder stays empty instead of becoming "/": the recovery code takes an empty folder_ to
// mean that no copies are written.
std::string WithSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

}  // namespace

std::int64_t SystemClock::Now() const {
    return static_cast<std::int64_t>(std::time(nullptr));
}

Database::CalendarDate SystemClock::Today() const {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 0 become 2024 and 1.
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

// Advanced leaves the switch and shares the last return, so the function has a result for every
// value and ".cfa" is also the fallback.
std::string_view DefaultExtension(Edition edition) {
    switch (edition) {
        case Edition::Basic:
            return ".cfb";
        case Edition::Standard:
            return ".cfs";
        case Edition::Advanced:
            break;
    }
    return ".cfa";
}

// The extension is compared with its dot and in any letter case: ".CFS" opens in Standard and in
// Advanced, but not in Basic, which takes only its own ".cfb".
bool EditionOpens(Edition edition, std::string_view extension) {
    const std::string ext = Lower(extension);
    if (edition == Edition::Advanced)
        return ext == ".cfa" || ext == ".cfs" || ext == ".cff" || ext == ".cfb";
    return ext == DefaultExtension(edition);
}

// Searches backwards and gives up at the first slash, so a dot in a folder name does not count:
// "a.b/c" has no extension, "a.b/c.cfa" has ".cfa". Index 0 is not looked at, so the bare name
// ".cfa" has none either.
std::string ExtensionOf(std::string_view path) {
    for (size_t i = path.size(); i > 1; --i) {
        const char c = path[i - 1];
        if (c == '/') return {};
        if (c == '.') return std::string(path.substr(i - 1));
    }
    return {};
}

// A path without a slash is its own file name; one that ends in a slash gives an empty name.
std::string FileNameOf(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string RestoreMessage(std::string_view copyName, std::string_view dataFile) {
    std::string text = "An Auto-Recovery File:\n";
    text += copyName;
    text += "\n\nFor data file:\n";
    text += dataFile;
    text +=
        "\n\nHas been found and restored.\n\nTo keep the recovered file:\n\n1) Select File>Save "
        "to overwrite the last saved version of the data file\nor\n2) Select File>Save As... to "
        "save to a new location";
    return text;
}

// A null clock means the document's own system clock. A clock passed in is only pointed to, so it
// must outlive the document.
Document::Document(Edition edition, std::string recoveryFolder, const Clock* clock)
    : edition_(edition),
      folder_(recoveryFolder.empty() ? std::string() : WithSlash(std::move(recoveryFolder))),
      clock_(clock != nullptr ? clock : &systemClock_),
      root_(std::make_unique<Database::CPERT>()) {}

Document::~Document() = default;

// "/x/plan.cfa" gives "plan". The size test keeps a name that is nothing but an extension: for
// "/x/.cfa" both are ".cfa" and the title stays ".cfa" rather than becoming empty.
std::string Document::Title() const {
    if (path_.empty()) return "Untitled";
    std::string name = FileNameOf(path_);
    const std::string ext = ExtensionOf(path_);
    if (!ext.empty() && ext.size() < name.size()) name.resize(name.size() - ext.size());
    return name;
}

// "/x/plan.cfs" gives "plan.cfs-ar". The name follows path_, so a save under another name changes
// it; QueueCopy and QueueChange compare it with record_ to notice that.
std::string Document::RecoveryFileName() const {
    std::string ext = ExtensionOf(path_);
    if (ext.empty()) ext = DefaultExt();
    return Title() + ext + "-ar";
}

// Once a writer exists the removal goes through its queue, because a direct delete could be
// overtaken by a write still waiting there. Clearing journalBase_ makes the next journaled change
// put down a whole copy before it appends.
void Document::DeleteRecordedCopy() {
    if (!record_.empty()) {
        if (writer_ != nullptr || background_) {
            // After the writes asked for before: none of them brings the copy back.
            EnsureWriter().Remove(record_);
            WaitUnlessBackground();
        } else {
            RemoveQuietly(record_);
            RemoveQuietly(RecoveryWriter::JournalOf(record_));
        }
    }
    record_.clear();
    journalBase_ = false;
}

// Made on first use, so a document that writes no copies has no writer. Folding is set up only in
// background mode, since QueueChange appends journal records in that mode alone.
RecoveryWriter& Document::EnsureWriter() {
    if (writer_ == nullptr) {
        writer_ = std::make_unique<RecoveryWriter>();
        if (background_)
            writer_->SetFold(&Document::FoldCopy, foldRecords_, foldBytes_, foldInterval_);
    }
    return *writer_;
}

void Document::SetRecoveryFold(std::size_t records, std::size_t bytes,
                               std::chrono::milliseconds interval) {
    // The values are kept for a writer that EnsureWriter makes later; a background writer that
    // already runs is told at once.
    foldRecords_ = records;
    foldBytes_ = bytes;
    foldInterval_ = interval;
    if (writer_ != nullptr && background_)
        writer_->SetFold(&Document::FoldCopy, records, bytes, interval);
}

// Loads the copy, replays the records on it and returns a new recovery copy that contains them.
// Bytes that do not load, that are no recovery copy, or records that do not apply give an empty
// result. It works on its arguments alone, so it does not depend on what the document holds
// meanwhile.
Bytes Document::FoldCopy(const Bytes& copy, const std::vector<Bytes>& records) {
    LoadResult loaded = LoadDocument(copy);
    if (!loaded.Ok() || !loaded.document->recoveredPath) return {};
    if (!ApplyRecords(records, *loaded.document)) return {};
    const DocumentFields& fields = loaded.document->fields;
    DocumentFields timeless = fields;
    // The forecast bytes carry -1 for the time, as the snapshots do; the real time is handed to
    // RecoveryCopyOf beside them.
    timeless.lastModified = -1;
    const Bytes bytes = SaveDocument(timeless, *loaded.document->root);
    return RecoveryCopyOf(*loaded.document->recoveredPath, fields, bytes, fields.lastModified);
}

void Document::WaitUnlessBackground() {
    if (!background_ && writer_ != nullptr) writer_->Wait();
}

// Unlike WaitUnlessBackground this waits in background mode too, for callers that need the files
// settled before they go on.
void Document::FinishRecoveryWrites() {
    if (writer_ != nullptr) writer_->Wait();
}

// A region outside 0 to 9 becomes New Zealand. Replace has already started a history on the empty
// forecast, so the history is reset once more after NewForecast has filled it. On status 1 the
// former document is gone all the same.
int Document::NewDocument(int region) {
    Replace(std::make_unique<Database::CPERT>());
    if (region < 0 || region > 9) region = Database::NewZealand;
    const int status =
        Database::NewForecast(*root_, region, edition_, clock_->Today()) == 0 ? 0 : 1;
    ResetHistory(true);
    return status;
}

// Takes the given forecast as an unmodified, untitled document and drops the old one with its
// recovery copy. The root must not be null: when a history is kept, ResetHistory serializes it at
// once.
void Document::Replace(std::unique_ptr<Database::CPERT> root, DocumentFields fields) {
    DeleteRecordedCopy();
    FinishRecoveryWrites();
    restored_ = false;
    restoredPath_.clear();
    loadedCopyName_.clear();
    path_.clear();
    modified_ = false;
    MarkWholeStale();
    root_ = std::move(root);
    fields_ = std::move(fields);
    ResetHistory(true);
}

std::optional<LoadFailure> Document::Open(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!ReadWholeFile(path, bytes, error)) {
        LoadFailure failure;
        failure.finalMessage = "The file could not be read.\n" + error;
        failure.reason = error;
        failure.unreadable = true;
        return failure;
    }
    // Everything is loaded into a local result first, so each failure return leaves the present
    // document, its history and its copy as they were.
    LoadResult result = LoadDocument(bytes);
    if (!result.Ok()) return result.failure.value_or(LoadFailure{});
    // A recovery copy brings the changes of its journal with it.
    if (result.document->recoveredPath && !ApplyJournal(path, *result.document)) {
        // A replay that fails may have applied some records already, so the half-changed document
        // is thrown away and the copy is read again from its bytes, without the journal.
        result = LoadDocument(bytes);
        if (!result.Ok()) return result.failure.value_or(LoadFailure{});
    }

    // The replaced document's copy goes only now that the new one is in hand.
    DeleteRecordedCopy();
    FinishRecoveryWrites();
    root_ = std::move(result.document->root);
    fields_ = std::move(result.document->fields);
    modified_ = false;
    MarkWholeStale();
    if (result.document->recoveredPath) {
        restored_ = true;
        restoredPath_ = *result.document->recoveredPath;
        loadedCopyName_ = FileNameOf(path);
        // The data file's path waits in restoredPath_ until FinishRestore puts it here; until then
        // the document counts as untitled.
        path_.clear();
        // The loaded copy is this document's record only when it lies in the recovery folder; a
        // copy opened from anywhere else is the user's own file and is left alone.
        std::error_code ec;
        const auto parent = std::filesystem::weakly_canonical(path, ec).parent_path();
        const auto folder = std::filesystem::weakly_canonical(folder_, ec);
        const bool inFolder = !ec && (parent == folder || parent == folder.parent_path());
        record_ = inFolder ? folder_ + loadedCopyName_ : std::string();
    } else {
        restored_ = false;
        restoredPath_.clear();
        loadedCopyName_.clear();
        path_ = path;
        // The file's bytes are the first state of the history: the forecast is not written again.
        if (keepsHistory_ && SetTimeInDataBytes(bytes, fields_, -1)) {
            ResetHistory(true, Snapshot(std::move(bytes), fields_.lastModified));
            return std::nullopt;
        }
    }
    ResetHistory(true);
    return std::nullopt;
}

std::optional<LoadFailure> Document::OpenCopy(const std::string& path) {
    if (auto failure = Open(path)) return failure;
    // A recovery copy opened this way is a copy too: it names no data file and deletes nothing.
    path_.clear();
    restored_ = false;
    restoredPath_.clear();
    loadedCopyName_.clear();
    // Emptied directly and not through DeleteRecordedCopy, which would delete the copy that was
    // just opened.
    record_.clear();
    return std::nullopt;
}

bool Document::Save(const std::string& path, std::string& error, WriteStatus* status) {
    // The saved state must be a state of the history; its copy is deleted below.
    SettleChange(false);
    // The file holds the derived figures too (totals, balances, the consolidated copies): they
    // are those of the forecast as it stands, not of the last paint.
    Calculated();
    // Where the history wants the saved bytes as its state, they are made once in memory and
    // kept; otherwise the file is streamed.
    const bool keepBytes = keepsHistory_ && history_.CurrentState().Empty();
    std::vector<std::uint8_t> bytes;
    WriteStatus written = WriteStatus::Failed;
    if (keepBytes) {
        bytes = SaveDocument(fields_, *root_);
        written = WriteFile(path, bytes, error);
    } else {
        written = SaveDocumentFile(path, fields_, *root_, error);
    }
    if (status != nullptr) *status = written;
    // On any other status path_, modified_, savedId_ and the recorded copy stay as they were, and
    // the caller finds the reason in error and status.
    if (written != WriteStatus::Written) return false;
    path_ = path;
    // The copy goes once the writes asked for before are done.
    DeleteRecordedCopy();
    FinishRecoveryWrites();
    modified_ = false;
    // Restore compares the current id with this one after each step, so undoing back to the saved
    // state makes the document unmodified again.
    savedId_ = history_.CurrentId();
    // The saved bytes are the state's: the next journal follows a copy of them.
    if (keepBytes && SetTimeInDataBytes(bytes, fields_, -1))
        history_.SetCurrentState(Snapshot(std::move(bytes), fields_.lastModified));
    return true;
}

// Called by Apply with its captures in place, or directly after a change made straight into the
// model. A named change becomes an undo step; an empty name means there is nothing to undo and
// only the recovery copy has to follow.
void Document::SetModifiedFlag(bool modified, const std::string& change) {
    modified_ = modified;
    // Declaring the document unmodified makes the present state the saved one: the waiting change
    // first becomes a step without a copy, so that the id taken here includes it.
    if (!modified) {
        SettleChange(false);
        savedId_ = history_.CurrentId();
        return;
    }
    if (!applying_ && !change.empty()) {
        // A change made straight into the model: what it changed is not known, so the whole
        // state is kept; the state before it is the history's, when it holds the bytes.
        captured_.reset();
        structure_.reset();
        // While an earlier change still waits, its starting state is kept: both will be settled as
        // one step, and the state before that step is the one before the first of them.
        if (!unsettled_) baseBefore_ = history_.CurrentState();
    }
    ++revision_;
    // Only a change whose every part was marked is recalculated from its marks.
    if (stale_ || marks_.empty()) {
        MarkWholeStale();
    } else {
        changes_.insert(changes_.end(), marks_.begin(), marks_.end());
        marks_.clear();
    }
    fields_.lastModified = clock_->Now();
    // A change made straight into the model while another waited is taken with it.
    if (!unsettled_ || !change.empty()) unsettledChange_ = change;
    if (!applying_ && !unsettled_ && change.empty()) {
        // Nothing to undo: the recovery copy follows the presentation values alone.
        captured_.emplace();
        // With the empty capture above, Describe has no year to compare, and the change it returns
        // carries nothing but the document fields.
        fieldsBefore_ = fields_;
        baseBefore_ = history_.CurrentState();
    }
    unsettled_ = true;
    // In deferred mode the undo step and the recovery write wait for the next Settle, save or
    // edit, and direct changes made until then join this one. Otherwise the change is settled
    // before the call returns, after the listener has run.
    if (deferred_) {
        if (onModified) onModified();
        return;
    }
    if (onModified) onModified();
    SettleChange(true);
}

void Document::Settle() {
    SettleChange(true);
}

// Serializes each named year whole and each of its rows separately, so that Describe can later
// narrow the change to single rows. A position without a year throws; Apply catches that and keeps
// the whole state instead.
std::vector<Document::YearCapture> Document::CaptureYears(
    const std::vector<YearPosition>& scope) const {
    std::vector<YearCapture> captures;
    captures.reserve(scope.size());
    for (const YearPosition& at : scope) {
        const Database::CYear* year = root_->FindYear(at.view, at.scenario, at.company, at.year);
        if (year == nullptr) throw std::runtime_error("a year of the change is missing");
        YearCapture capture;
        capture.at = at;
        capture.year = SaveYearPart(*year);
        for (int type = 0; type < Item::kTypeCount; ++type) {
            for (const auto& row : year->Items(type))
                capture.rows[static_cast<size_t>(type)].push_back(SaveRowPart(*row));
        }
        captures.push_back(std::move(capture));
    }
    return captures;
}

// Compares the captured years with the present ones and records, for each year that differs,
// either its changed rows or the whole year before and after. No result means a year has gone, and
// SettleChange then falls back on the whole state.
std::optional<Change> Document::Describe(const std::vector<YearCapture>& before) const {
    Change change;
    change.fieldsBefore = fieldsBefore_;
    change.fieldsAfter = fields_;
    for (const YearCapture& capture : before) {
        const YearPosition& at = capture.at;
        const Database::CYear* year = root_->FindYear(at.view, at.scenario, at.company, at.year);
        if (year == nullptr) return std::nullopt;
        Bytes after = SaveYearPart(*year);
        if (after == capture.year) continue;
        // The rows whose records differ, when the lists kept their lengths.
        std::vector<Change::RowPart> rows;
        bool sameLists = true;
        for (int type = 0; type < Item::kTypeCount && sameLists; ++type) {
            const auto& was = capture.rows[static_cast<size_t>(type)];
            const auto& list = year->Items(type);
            if (static_cast<size_t>(list.Count()) != was.size()) {
                sameLists = false;
                break;
            }
            for (int i = 0; i < list.Count(); ++i) {
                Bytes now = SaveRowPart(list.At(i));
                if (now != was[static_cast<size_t>(i)])
                    rows.push_back({at, type, i, was[static_cast<size_t>(i)], std::move(now)});
            }
        }
        // The rows alone are the change only when putting them back gives the year as it was.
        bool rowsAlone = sameLists && !rows.empty();
        if (rowsAlone) {
            // Proves the shortcut on a copy: the old rows are put into the new year, and the
            // result must equal the old year byte for byte. If row 3 and a value of the year
            // itself both changed, putting row 3 back is not enough, and the whole year is
            // recorded.
            auto check = LoadYearPart(after);
            for (const auto& row : rows) {
                auto& list = check->Items(row.type);
                // Taking and inserting at the same index leaves the other rows in place, so the
                // indexes still to come stay valid.
                list.Take(row.index);
                list.Insert(row.index, LoadRowPart(row.before, row.type));
            }
            rowsAlone = SaveYearPart(*check) == capture.year;
        }
        if (rowsAlone) {
            for (auto& row : rows)
                change.rows.push_back(std::move(row));
        } else {
            change.years.push_back({at, capture.year, std::move(after)});
        }
    }
    return change;
}

// Serializes what the scope names before an edit that may add, remove or move rows or alter the
// values of a level itself. The edit must keep to that scope, because DescribeStructure compares
// nothing outside it.
Document::StructureCapture Document::CaptureStructure(const StructureScope& scope) {
    StructureCapture capture;
    capture.scope = scope;
    if (scope.root) capture.root = SaveRootShell(*root_);
    if (scope.views || scope.scenarios) {
        for (int v = 0; v < root_->views.Count(); ++v) {
            auto& view = root_->views.At(v);
            if (scope.views)
                capture.views.emplace_back(YearPosition{v, -1, -1, -1}, SaveViewShell(view));
            if (!scope.scenarios) continue;
            // Scenario positions start at -1, one below the list index: list index 0 is position
            // -1 and index 2 is position 1.
            for (int s = 0; s < view.scenarios.Count(); ++s)
                capture.scenarios.emplace_back(YearPosition{v, s - 1, -1, -1},
                                               SaveScenarioShell(view.scenarios.At(s)));
        }
    }
    bool rows = false;
    for (const auto& range : scope.rows)
        rows = rows || range.has_value();
    ForEachCompany(*root_, [&](const YearPosition& at, Database::CCompany& company) {
        if (scope.companies) capture.companies.emplace_back(at, SaveCompanyShell(company));
        if (!rows && !scope.years) return;
        for (int y = 0; y < company.years.Count(); ++y) {
            Database::CYear& year = company.years.At(y);
            StructureCapture::Year part;
            part.at = at;
            part.at.year = y;
            if (scope.years) part.shell = SaveYearShell(year);
            for (int type = 0; type < Item::kTypeCount; ++type) {
                const auto& range = scope.rows[static_cast<size_t>(type)];
                if (!range) continue;
                const auto& list = year.Items(type);
                const int count = list.Count();
                // The range is cut to the rows there are. With 10 rows, 4 to 20 becomes 4 to 10; a
                // range that ends before it starts becomes empty.
                const int from = std::clamp(range->from, 0, count);
                const int to = std::clamp(range->to, from, count);
                const auto k = static_cast<size_t>(type);
                part.from[k] = from;
                // The end is remembered as the number of rows behind it, because its index moves
                // when the edit changes the length. With 10 rows and the range 4 to 6, behind is
                // 4; after two insertions there are 12 rows and the range ends at 12 - 4 = 8.
                part.behind[k] = count - to;
                part.rows[k].reserve(static_cast<size_t>(to - from));
                for (int i = from; i < to; ++i)
                    part.rows[k].push_back(SaveRowPart(list.At(i)));
            }
            capture.years.push_back(std::move(part));
        }
    });
    return capture;
}

// Looks up every captured place again and records only the parts whose bytes differ. A place that
// is missing gives no result, which sends SettleChange to the whole state.
std::optional<Change> Document::DescribeStructure(const StructureCapture& before) {
    Change change;
    change.fieldsBefore = fieldsBefore_;
    change.fieldsAfter = fields_;
    const StructureScope& scope = before.scope;
    if (scope.root) {
        Bytes after = SaveRootShell(*root_);
        if (after != before.root)
            change.shells.push_back({Change::Level::Root, {}, before.root, std::move(after)});
    }
    for (const auto& [at, shell] : before.views) {
        Database::CTabView* view = root_->FindView(at.view);
        if (view == nullptr) return std::nullopt;
        Bytes after = SaveViewShell(*view);
        if (after != shell)
            change.shells.push_back({Change::Level::View, at, shell, std::move(after)});
    }
    for (const auto& [at, shell] : before.scenarios) {
        Database::CScenario* scenario = root_->FindScenario(at.view, at.scenario);
        if (scenario == nullptr) return std::nullopt;
        Bytes after = SaveScenarioShell(*scenario);
        if (after != shell)
            change.shells.push_back({Change::Level::Scenario, at, shell, std::move(after)});
    }
    for (const auto& [at, shell] : before.companies) {
        Database::CCompany* company = root_->FindCompany(at.view, at.scenario, at.company);
        if (company == nullptr) return std::nullopt;
        Bytes after = SaveCompanyShell(*company);
        if (after != shell)
            change.shells.push_back({Change::Level::Company, at, shell, std::move(after)});
    }
    for (const auto& part : before.years) {
        const YearPosition& at = part.at;
        Database::CYear* year = root_->FindYear(at.view, at.scenario, at.company, at.year);
        if (year == nullptr) return std::nullopt;
        if (scope.years) {
            Bytes after = SaveYearShell(*year);
            if (after != part.shell)
                change.shells.push_back({Change::Level::Year, at, part.shell, std::move(after)});
        }
        for (int type = 0; type < Item::kTypeCount; ++type) {
            const auto k = static_cast<size_t>(type);
            if (!scope.rows[k]) continue;
            const auto& list = year->Items(type);
            const int from = part.from[k];
            const int end = list.Count() - part.behind[k];
            // More rows have gone than the range held, so the rows outside it did not stay as
            // assumed and the change cannot be told from this capture.
            if (end < from) return std::nullopt;
            std::vector<Bytes> now;
            now.reserve(static_cast<size_t>(end - from));
            for (int i = from; i < end; ++i)
                now.push_back(SaveRowPart(list.At(i)));
            // Only the stretch between the rows that stayed the same at either end.
            const std::vector<Bytes>& was = part.rows[k];
            // With A B C D before and A X D now, head and tail are both 1, so B C is replaced by X
            // from the second row of the range on.
            size_t head = 0;
            while (head < was.size() && head < now.size() && was[head] == now[head])
                ++head;
            // The tail counts only rows that the head has not used. With A A before and A now,
            // head is 1 and nothing is left in the new list, so tail stays 0 and one A is recorded
            // as removed.
            size_t tail = 0;
            while (tail < was.size() - head && tail < now.size() - head &&
                   was[was.size() - 1 - tail] == now[now.size() - 1 - tail])
                ++tail;
            if (head == was.size() && head == now.size()) continue;
            Change::ListPart list_;
            list_.at = at;
            list_.type = type;
            list_.start = from + static_cast<int>(head);
            list_.before.assign(was.begin() + static_cast<std::ptrdiff_t>(head),
                                was.end() - static_cast<std::ptrdiff_t>(tail));
            list_.after.assign(
                std::make_move_iterator(now.begin() + static_cast<std::ptrdiff_t>(head)),
                std::make_move_iterator(now.end() - static_cast<std::ptrdiff_t>(tail)));
            change.lists.push_back(std::move(list_));
        }
    }
    return change;
}

namespace {

// The structure parts of one side of a change, read back and ready to put in place.
struct LoadedShell {
    Change::Level level = Change::Level::Year;
    YearPosition at;
    // LoadShell fills just the pointer that belongs to the level, and PutStructure finds the
    // replacement to make by the pointer that is set.
    std::unique_ptr<Database::CYear> year;
    std::unique_ptr<Database::CCompany> company;
    std::unique_ptr<Database::CScenario> scenario;
    std::unique_ptr<Database::CTabView> view;
    std::unique_ptr<Database::CPERT> root;
};
// Stands for one exchange in a row list: remove rows are taken out from start on and the loaded
// rows go in there. An insertion has remove 0, a deletion has no rows.
struct LoadedList {
    YearPosition at;
    int type = 0, start = 0, remove = 0;
    std::vector<std::unique_ptr<Item::CBaseItem>> rows;
};

// Throws on damaged bytes or an unknown level.
LoadedShell LoadShell(Change::Level level, const YearPosition& at,
                      std::span<const std::uint8_t> bytes) {
    LoadedShell shell;
    shell.level = level;
    shell.at = at;
    switch (level) {
        case Change::Level::Root:
            shell.root = LoadRootShell(bytes);
            break;
        case Change::Level::View:
            shell.view = LoadViewShell(bytes);
            break;
        case Change::Level::Scenario:
            shell.scenario = LoadScenarioShell(bytes);
            break;
        case Change::Level::Company:
            shell.company = LoadCompanyShell(bytes);
            break;
        case Change::Level::Year:
            shell.year = LoadYearShell(bytes);
            break;
        // The level can come from a journal, where it is a plain number cast to the enum, so a
        // value without a case is possible and must stop the replay.
        default:
            throw ArchiveError("a part of no level");
    }
    return shell;
}

// Puts the parts in place: the row stretches first, then the years', companies' and the
// forecast's own values. False, with nothing changed, when a part names a place that is missing.
bool PutStructure(std::unique_ptr<Database::CPERT>& root, std::vector<LoadedList>& lists,
                  std::vector<LoadedShell>& shells) {
    // All lists and shells are checked against the forecast before the first is replaced; this is
    // what lets a false result mean that nothing changed.
    for (const auto& list : lists) {
        const auto* year =
            root->FindYear(list.at.view, list.at.scenario, list.at.company, list.at.year);
        if (year == nullptr || list.type < 0 || list.type >= Item::kTypeCount || list.start < 0 ||
            list.remove < 0 || list.start + list.remove > year->GetItemCount(list.type))
            return false;
        for (const auto& row : list.rows)
            if (row == nullptr) return false;
    }
    for (const auto& shell : shells) {
        const auto& at = shell.at;
        if (shell.level == Change::Level::Year &&
            root->FindYear(at.view, at.scenario, at.company, at.year) == nullptr)
            return false;
        if (shell.level == Change::Level::Company &&
            root->FindCompany(at.view, at.scenario, at.company) == nullptr)
            return false;
        if (shell.level == Change::Level::Scenario &&
            root->FindScenario(at.view, at.scenario) == nullptr)
            return false;
        if (shell.level == Change::Level::View && root->FindView(at.view) == nullptr) return false;
    }
    for (auto& list : lists)
        ReplaceRows(*root, list.at, list.type, list.start, list.remove, std::move(list.rows));
    for (auto& shell : shells) {
        if (shell.year) ReplaceYearShell(*root, shell.at, std::move(shell.year));
        if (shell.company) ReplaceCompanyShell(*root, shell.at, std::move(shell.company));
        if (shell.scenario) ReplaceScenarioShell(*root, shell.at, std::move(shell.scenario));
        if (shell.view) ReplaceViewShell(*root, shell.at, std::move(shell.view));
        // This call takes the owning pointer and not the object, so no reference to *root should
        // be kept across it. DescribeStructure puts the root shell first, and the shells after it
        // go through *root again.
        if (shell.root) ReplaceRootShell(root, std::move(shell.root));
    }
    return true;
}

std::vector<std::unique_ptr<Item::CBaseItem>> LoadRows(const std::vector<Bytes>& rows, int type) {
    std::vector<std::unique_ptr<Item::CBaseItem>> loaded;
    loaded.reserve(rows.size());
    for (const auto& row : rows)
        loaded.push_back(LoadRowPart(row, type));
    return loaded;
}

}  // namespace

// Puts one side of a change into the forecast: the after side for a redo, the before side for an
// undo. Each false return comes before the first replacement, so the caller only has to move the
// history back.
bool Document::PutBack(const Change& change, bool after) {
    // Every part is read before anything is replaced: a part that cannot be read changes nothing.
    std::vector<std::unique_ptr<Database::CYear>> years;
    std::vector<std::unique_ptr<Item::CBaseItem>> rows;
    std::vector<LoadedList> lists;
    std::vector<LoadedShell> shells;
    try {
        for (const auto& part : change.years)
            years.push_back(LoadYearPart(after ? part.after : part.before));
        for (const auto& part : change.rows)
            rows.push_back(LoadRowPart(after ? part.after : part.before, part.type));
        for (const auto& part : change.lists) {
            LoadedList list;
            list.at = part.at;
            list.type = part.type;
            list.start = part.start;
            // The rows to take out are those of the opposite side. Undoing a change that turned
            // two rows into one removes one row and inserts two.
            list.remove = static_cast<int>((after ? part.before : part.after).size());
            list.rows = LoadRows(after ? part.after : part.before, part.type);
            lists.push_back(std::move(list));
        }
        for (const auto& part : change.shells)
            shells.push_back(LoadShell(part.level, part.at, after ? part.after : part.before));
    } catch (...) {
        return false;
    }
    for (const auto& part : change.years)
        if (root_->FindYear(part.at.view, part.at.scenario, part.at.company, part.at.year) ==
            nullptr)
            return false;
    if (!PutStructure(root_, lists, shells)) return false;
    for (size_t i = 0; i < change.years.size(); ++i)
        ReplaceYear(*root_, change.years[i].at, std::move(years[i]));
    for (size_t i = 0; i < change.rows.size(); ++i) {
        const auto& part = change.rows[i];
        ReplaceRow(*root_, part.at, part.type, part.index, std::move(rows[i]));
    }
    // A view's tax mode is not stored: it follows the mode its years' values now record.
    const bool yearShells =
        std::any_of(change.shells.begin(), change.shells.end(),
                    [](const auto& part) { return part.level == Change::Level::Year; });
    if (yearShells) BringTaxModeIntoAgreement(*root_);
    fields_ = after ? change.fieldsAfter : change.fieldsBefore;
    return true;
}

namespace {

void PutInt(ArchiveWriter& out, int value) {
    out.WriteInt(value);
}

void PutPart(ArchiveWriter& out, const Bytes& bytes) {
    out.WriteDword(static_cast<std::uint32_t>(bytes.size()));
    out.WriteRaw(bytes.data(), bytes.size());
}

Bytes TakePart(ArchiveReader& in) {
    // Read byte by byte: a damaged length ends at the record's end, never in a huge allocation.
    const std::uint32_t size = in.ReadDword();
    Bytes bytes;
    // At most 1 MiB is reserved ahead, whatever length the record claims; a longer part grows as
    // its bytes arrive.
    bytes.reserve(std::min<std::uint32_t>(size, 1u << 20));
    for (std::uint32_t i = 0; i < size; ++i)
        bytes.push_back(in.ReadByte());
    return bytes;
}

// TakeYearAt reads the four numbers in this same order: view, scenario, company, year.
void PutYearAt(ArchiveWriter& out, const YearPosition& at) {
    PutInt(out, at.view);
    PutInt(out, at.scenario);
    PutInt(out, at.company);
    PutInt(out, at.year);
}

YearPosition TakeYearAt(ArchiveReader& in) {
    YearPosition at;
    at.view = in.ReadInt();
    at.scenario = in.ReadInt();
    at.company = in.ReadInt();
    at.year = in.ReadInt();
    return at;
}

}  // namespace

// Serializes one side of a change as a journal record: the fields, then years, rows, shells and
// lists, each group led by its count. ApplyRecords reads the same order, so the two must change
// together.
Bytes Document::JournalRecord(const Change& change, bool after) {
    ArchiveWriter out;
    WriteDocumentFields(out, after ? change.fieldsAfter : change.fieldsBefore);
    out.WriteDword(static_cast<std::uint32_t>(change.years.size()));
    for (const auto& part : change.years) {
        PutInt(out, part.at.view);
        PutInt(out, part.at.scenario);
        PutInt(out, part.at.company);
        PutInt(out, part.at.year);
        PutPart(out, after ? part.after : part.before);
    }
    out.WriteDword(static_cast<std::uint32_t>(change.rows.size()));
    for (const auto& part : change.rows) {
        PutInt(out, part.at.view);
        PutInt(out, part.at.scenario);
        PutInt(out, part.at.company);
        PutInt(out, part.at.year);
        PutInt(out, part.type);
        PutInt(out, part.index);
        PutPart(out, after ? part.after : part.before);
    }
    // The structure parts follow (a record written before them ends here).
    out.WriteDword(static_cast<std::uint32_t>(change.shells.size()));
    for (const auto& part : change.shells) {
        PutInt(out, static_cast<int>(part.level));
        PutYearAt(out, part.at);
        PutPart(out, after ? part.after : part.before);
    }
    out.WriteDword(static_cast<std::uint32_t>(change.lists.size()));
    for (const auto& part : change.lists) {
        PutYearAt(out, part.at);
        PutInt(out, part.type);
        PutInt(out, part.start);
        // As in PutBack, the count to remove comes from the side that is not being written.
        PutInt(out, static_cast<int>((after ? part.before : part.after).size()));
        const auto& rows = after ? part.after : part.before;
        out.WriteDword(static_cast<std::uint32_t>(rows.size()));
        for (const auto& row : rows)
            PutPart(out, row);
    }
    return out.TakeBytes();
}

bool Document::ApplyJournal(const std::string& copy, LoadedDocument& document) {
    return ApplyRecords(RecoveryWriter::ReadJournal(copy), document);
}

// Replays the records in order on a loaded document. A false result can come after some of them
// were applied, so the document must not be used then: Open loads it again, FoldCopy and
// RebuildCurrentState drop it.
bool Document::ApplyRecords(const std::vector<Bytes>& records, LoadedDocument& document) {
    if (records.empty()) return true;
    try {
        for (const auto& record : records) {
            ArchiveReader in(record);
            DocumentFields fields = ReadDocumentFields(in);
            const std::uint32_t years = in.ReadDword();
            std::vector<std::pair<YearPosition, std::unique_ptr<Database::CYear>>> newYears;
            for (std::uint32_t i = 0; i < years; ++i) {
                const YearPosition at = TakeYearAt(in);
                newYears.emplace_back(at, LoadYearPart(TakePart(in)));
            }
            const std::uint32_t rows = in.ReadDword();
            struct Row {
                YearPosition at;
                int type, index;
                std::unique_ptr<Item::CBaseItem> row;
            };
            std::vector<Row> newRows;
            for (std::uint32_t i = 0; i < rows; ++i) {
                Row row;
                row.at = TakeYearAt(in);
                row.type = in.ReadInt();
                row.index = in.ReadInt();
                row.row = LoadRowPart(TakePart(in), row.type);
                newRows.push_back(std::move(row));
            }
            std::vector<LoadedShell> shells;
            std::vector<LoadedList> lists;
            // A record may end after its rows; the shells and lists are read only when bytes are
            // left.
            if (in.Remaining() > 0) {
                const std::uint32_t shellCount = in.ReadDword();
                for (std::uint32_t i = 0; i < shellCount; ++i) {
                    const auto level = static_cast<Change::Level>(in.ReadInt());
                    const YearPosition at = TakeYearAt(in);
                    shells.push_back(LoadShell(level, at, TakePart(in)));
                }
                const std::uint32_t listCount = in.ReadDword();
                for (std::uint32_t i = 0; i < listCount; ++i) {
                    LoadedList list;
                    list.at = TakeYearAt(in);
                    list.type = in.ReadInt();
                    list.start = in.ReadInt();
                    list.remove = in.ReadInt();
                    const std::uint32_t n = in.ReadDword();
                    for (std::uint32_t r = 0; r < n; ++r)
                        list.rows.push_back(LoadRowPart(TakePart(in), list.type));
                    lists.push_back(std::move(list));
                }
            }
            // Nothing is replaced until the whole record has been read. PutBack places the
            // structure parts first, but the order makes no difference for described changes:
            // Describe fills only years and rows, DescribeStructure only shells and lists.
            for (auto& [at, year] : newYears)
                if (!ReplaceYear(*document.root, at, std::move(year))) return false;
            for (auto& row : newRows)
                if (!ReplaceRow(*document.root, row.at, row.type, row.index, std::move(row.row)))
                    return false;
            if (!PutStructure(document.root, lists, shells)) return false;
            if (CheckDocumentFields(fields)) return false;
            document.fields = fields;
        }
    } catch (...) {
        return false;
    }
    // Done once, when the last record is in place. After that the whole forecast must still pass
    // the shape check, or the replay counts as failed.
    BringTaxModeIntoAgreement(*document.root);
    return !Database::CheckShape(*document.root).has_value();
}

// Asks for a whole recovery copy of a state and makes it this document's record. Without a folder
// or a state it returns early and leaves record_ as it was, which FinishRestore uses to see
// whether a copy was made.
void Document::QueueCopy(const Snapshot& state, const DocumentFields& fields) {
    if (folder_.empty() || state.Empty() || !EnsureFolder(folder_)) return;
    const std::string target = folder_ + RecoveryFileName();
    EnsureWriter().WriteCopy(target, folder_ + Title(), state.data, path_, fields,
                             fields.lastModified);
    // The copy under the former name goes only after the write of the new one has been asked for.
    if (!record_.empty() && record_ != target) EnsureWriter().Remove(record_);
    record_ = target;
    journalBase_ = true;
    WaitUnlessBackground();
}

// Brings the recovery files up to date with one change. Base and baseFields describe the state
// before it, because a journal record only makes sense on top of that state.
void Document::QueueChange(const Change& change, bool after, const Snapshot& base,
                           const DocumentFields& baseFields) {
    if (folder_.empty()) return;
    // Without the background writer every change writes its whole copy, as it returns.
    if (!background_) {
        WriteRecoveryCopy();
        return;
    }
    const std::string target = folder_ + RecoveryFileName();
    // A journal can grow only behind a copy this document has queued under its present name. After
    // a save or a change of name there is none, so a copy of the state before the change is put
    // down first.
    if (!journalBase_ || record_ != target) {
        if (base.Empty()) {
            // No copy to follow: a whole copy of the state now.
            WriteRecoveryCopy();
            return;
        }
        // Taking a known base after a save, the first change writes that whole copy and one
        // record; the next change appends just its own record.
        QueueCopy(base, baseFields);
    }
    EnsureWriter().Append(target, JournalRecord(change, after));
    WaitUnlessBackground();
}

// Turns the waiting change into an undo step and, when asked, a recovery write. It does nothing
// when no change waits, so it can be called at any time.
void Document::SettleChange(bool writeCopy) {
    if (!unsettled_) return;
    unsettled_ = false;
    const std::string change = std::move(unsettledChange_);
    unsettledChange_.clear();
    writeCopy = writeCopy && modified_ && !folder_.empty();
    // The pending fields are emptied before the work starts, so whatever happens below, no part of
    // this change is left for the next one.
    auto captured = std::move(captured_);
    captured_.reset();
    auto structure = std::move(structure_);
    structure_.reset();
    Snapshot base = std::move(baseBefore_);
    baseBefore_ = {};
    if (captured || structure) {
        std::optional<Change> described;
        try {
            described = captured ? Describe(*captured) : DescribeStructure(*structure);
        } catch (...) {
            described.reset();
        }
        if (described) {
            // The time of last change is levelled before the comparison, as it differs after every
            // change and would make each edit look like an effect of its own.
            const bool nothing = described->years.empty() && described->rows.empty() &&
                                 described->shells.empty() && described->lists.empty() && [&] {
                                     DocumentFields a = described->fieldsBefore;
                                     a.lastModified = described->fieldsAfter.lastModified;
                                     return a == described->fieldsAfter;
                                 }();
            // An edit that altered nothing makes no step, though its record below still takes the
            // new time to the journal. The last argument tells the history whether the state
            // before this change is the one in the file.
            if (keepsHistory_ && !change.empty() && !nothing && !history_.Empty())
                history_.RecordChange(change, *described, history_.CurrentId() == savedId_);
            if (writeCopy) {
                const DocumentFields& baseFields = described->fieldsBefore;
                QueueChange(*described, true, base, baseFields);
            }
            return;
        }
    }
    Snapshot state;
    try {
        if (keepsHistory_ && !change.empty()) {
            state = TakeSnapshot();
            // The history may know its present state only through recorded parts. Before a whole
            // state is added, the present one needs bytes of its own: those taken before the
            // change or, failing that, a rebuilt copy.
            if (history_.CurrentState().Empty()) {
                if (base.Empty()) base = RebuildCurrentState();
                if (!base.Empty()) {
                    history_.SetCurrentState(base);
                } else {
                    // The state before is not known: the history starts again here.
                    history_.Clear();
                    // An id of 0 stands for no saved state, as in ResetHistory.
                    savedId_ = 0;
                }
            }
            history_.Record(change, state);
        }
    } catch (...) {
        // A state that cannot be written cannot be returned to either: the history ends here.
        history_.Clear();
        savedId_ = 0;
        state = {};
    }
    if (!writeCopy) return;
    // The state is empty when no history is kept, the change has no name or the snapshot failed;
    // WriteRecoveryCopy then takes a snapshot itself.
    if (state.Empty()) {
        WriteRecoveryCopy();
    } else {
        QueueCopy(state, fields_);
    }
}

// Loads the bytes the path starts from and replays its changes forward as journal records, so undo
// and recovery share one replay. With two changes on the path both are applied in order, and the
// time is that of the second. Any failure gives an empty snapshot.
Snapshot Document::RebuildCurrentState() const {
    const UndoHistory::Path path = history_.PathToCurrent();
    if (path.from == nullptr) return {};
    try {
        LoadResult loaded = LoadDocument(path.from->Bytes());
        if (!loaded.Ok()) return {};
        std::vector<Bytes> records;
        records.reserve(path.forward.size());
        for (const Change* change : path.forward)
            records.push_back(JournalRecord(*change, true));
        if (!ApplyRecords(records, *loaded.document)) return {};
        DocumentFields fields = loaded.document->fields;
        const std::int64_t time = path.forward.empty()
                                      ? path.from->lastModified
                                      : path.forward.back()->fieldsAfter.lastModified;
        fields.lastModified = -1;
        return Snapshot{SaveDocument(fields, *loaded.document->root), time};
    } catch (...) {
        return {};
    }
}

Snapshot Document::TakeSnapshot() const {
    // Written without the time, so that equal forecasts give equal bytes.
    DocumentFields fields = fields_;
    fields.lastModified = -1;
    // The real time travels beside the bytes, from where Restore and the recovery copy take it.
    return Snapshot{SaveDocument(fields, *root_), fields_.lastModified};
}

// Drops a waiting change without recording it and starts again from one state: the given one, or a
// fresh snapshot when it is empty. Saved tells whether that state matches the data file. If the
// snapshot fails, the history stays empty.
void Document::ResetHistory(bool saved, Snapshot state) {
    unsettled_ = false;
    unsettledChange_.clear();
    captured_.reset();
    structure_.reset();
    baseBefore_ = {};
    history_.Clear();
    savedId_ = 0;
    if (!keepsHistory_) return;
    try {
        history_.Reset(state.Empty() ? TakeSnapshot() : std::move(state));
    } catch (...) {
        history_.Clear();
    }
    savedId_ = saved ? history_.CurrentId() : 0;
}

void Document::SetKeepsHistory(bool keeps) {
    if (keeps == keepsHistory_) return;
    // The waiting change is settled under the old setting, before the switch and the reset would
    // lose it.
    Settle();
    keepsHistory_ = keeps;
    ResetHistory(!modified_);
}

bool Document::Undo() {
    Settle();
    // Base and fields are read before the step, because StepBack moves the history's current state
    // and the journal may still need the one being left.
    const Snapshot base = history_.CurrentState();
    const DocumentFields baseFields = fields_;
    const UndoHistory::Move move = history_.StepBack();
    if (!move.valid) return false;
    if (Restore(move, false, base, baseFields)) return true;
    history_.StepForward();  // the state could not be read back: stay where the history was
    return false;
}

bool Document::Redo() {
    Settle();
    const Snapshot base = history_.CurrentState();
    const DocumentFields baseFields = fields_;
    const UndoHistory::Move move = history_.StepForward();
    if (!move.valid) return false;
    if (Restore(move, true, base, baseFields)) return true;
    history_.StepBack();
    return false;
}

// Carries out a step the history has already taken. A false result leaves the forecast as it was,
// and Undo or Redo moves the history back to match it.
bool Document::Restore(const UndoHistory::Move& move, bool forward, const Snapshot& base,
                       const DocumentFields& baseFields) {
    if (move.change != nullptr) {
        if (!PutBack(*move.change, forward)) return false;
    } else {
        if (move.state == nullptr || move.state->Empty()) return false;
        LoadResult loaded = LoadDocument(move.state->Bytes());
        if (!loaded.Ok()) return false;
        root_ = std::move(loaded.document->root);
        fields_ = std::move(loaded.document->fields);
        // The stored bytes hold -1 for the time, so the real one is put back from the snapshot.
        fields_.lastModified = move.state->lastModified;
    }
    // The forecast was replaced in part or whole: every value is calculated again.
    ++revision_;
    MarkWholeStale();
    modified_ = history_.CurrentId() != savedId_;
    if (onModified) onModified();
    if (!modified_) {
        DeleteRecordedCopy();  // the file holds this state
    } else if (move.change != nullptr) {
        // Going back is journaled as one more record, holding the before side of the change; the
        // records already written stay.
        QueueChange(*move.change, forward, base, baseFields);
    } else {
        QueueCopy(*move.state, fields_);
    }
    return true;
}

// Must be called before the figures change: Withdraw takes the present contributions out of the
// kept sums, and afterwards the old values would be gone. When the forecast is stale the sums are
// left alone, as the whole pass is given them anyway.
void Document::MarkFiguresChanged(const Calc::FigureChange& change) {
    // The company's contributions to the aggregates leave the kept sums before its figures change.
    if (!stale_) sums_.Withdraw(*root_, change);
    marks_.push_back(change);
}

// Single marks are dropped because the whole pass that is now due covers them.
void Document::MarkWholeStale() {
    stale_ = true;
    marks_.clear();
    changes_.clear();
}

const Database::CPERT& Document::Calculated() {
    if (stale_) {
        Calculate();
    } else if (!changes_.empty()) {
        // Recalculating from the marks needs every other value from a finished calculation; when
        // it cannot finish, the whole pass decides.
        ++revision_;
        // With valid sums only they are recalculated. Without them the marked changes can be
        // worked out alone only if the last whole pass finished. A false result on either way
        // leads to Calculate below.
        const bool done = sums_.Valid() ? sums_.Recalculate(*root_)
                                        : complete_ && Calc::CalculateChanges(*root_, changes_);
        changes_.clear();
        if (done) {
            ++incrementalCalculations_;
        } else {
            Calculate();
        }
    }
    return *root_;
}

void Document::Calculate() {
    // The result is kept in complete_, but stale_ is cleared either way, so a pass that cannot
    // finish is not repeated on every call while nothing changes.
    complete_ = Calc::CalculateAll(*root_, 0, &sums_);
    stale_ = false;
    marks_.clear();
    changes_.clear();
    ++revision_;
    ++wholeCalculations_;
}

// Runs one edit from capture to settled change. The capture must come first, since the parts
// before the change cannot be had once the edit has run.
EditResult Document::Apply(const Edit& edit) {
    // The change before this one becomes a step of its own before this one alters the forecast.
    Settle();
    // The name is asked for while the forecast is still as the edit found it.
    const std::string change = edit.ChangeName(*this);
    // What the edit will change, as it says, for its undo step and the recovery journal;
    // otherwise the whole state before it, for its undo step.
    std::optional<std::vector<YearCapture>> captured;
    std::optional<StructureCapture> structure;
    if (describes_ && (keepsHistory_ || !folder_.empty())) {
        try {
            // Scope is asked first, and Structure only when Scope names no years, so at most one
            // of the two captures is filled.
            if (auto scope = edit.Scope(*this)) {
                captured = CaptureYears(*scope);
            } else if (auto rows = edit.Structure(*this)) {
                structure = CaptureStructure(*rows);
            }
        } catch (...) {
            captured.reset();
            structure.reset();
        }
    }
    const DocumentFields fieldsBefore = fields_;
    // When the edit does not say what it changes, the undo step needs the whole state before it.
    // It is written only if the history does not hold those bytes yet; if that fails, the history
    // starts over.
    if (!captured && !structure && keepsHistory_ && !history_.Empty() &&
        history_.CurrentState().Empty()) {
        try {
            history_.SetCurrentState(TakeSnapshot());
        } catch (...) {
            history_.Clear();
            savedId_ = 0;
        }
    }
    const Snapshot base = history_.CurrentState();
    EditResult result;
    marks_.clear();
    // Tells SetModifiedFlag that the captures set here describe the change, so it must not replace
    // them as it does for a change made straight into the model.
    applying_ = true;
    try {
        result = edit.Apply(*this);
    } catch (const Database::ModelError&) {
        // The marks of an edit that stopped halfway do not cover it reliably. Without marks
        // SetModifiedFlag makes the whole forecast stale, and every figure is calculated again.
        marks_.clear();
        // Some copies may have changed before the error: the change is recorded either way.
        result = EditResult{};
        result.ok = false;
        result.changed = true;
        result.messages.push_back(edit.FailureMessage());
    } catch (...) {
        // Other errors go on to the caller; the flag is reset first, or later direct changes would
        // be taken for part of an edit.
        applying_ = false;
        throw;
    }
    if (result.changed) {
        // These four are set before SetModifiedFlag, which may settle the change at once and then
        // reads them.
        captured_ = std::move(captured);
        structure_ = std::move(structure);
        fieldsBefore_ = fieldsBefore;
        baseBefore_ = base;
        SetModifiedFlag(true, change);
    } else if (!stale_) {
        // Marked but unchanged: the withdrawn contributions go back at the next calculation.
        changes_.insert(changes_.end(), marks_.begin(), marks_.end());
    }
    applying_ = false;
    marks_.clear();
    return result;
}

void Document::WriteRecoveryCopy() {
    if (folder_.empty()) return;
    Snapshot state;
    try {
        state = TakeSnapshot();
    } catch (...) {
        // A forecast that cannot be written leaves the earlier copy and record_ as they are.
        return;
    }
    QueueCopy(state, fields_);
}

// Ends the restore of a recovery copy: the document takes over the data file's path, counts as
// modified and gets a copy of its own, and the message for the user comes back. No result means
// that nothing was restored.
std::optional<std::string> Document::FinishRestore() {
    if (!restored_) return std::nullopt;
    const std::string loadedCopy = record_;
    const std::string dataFile = restoredPath_.empty() ? "Untitled" + DefaultExt() : restoredPath_;
    // Set before the fresh copy is asked for, because the copy's name and the path written into it
    // come from path_.
    path_ = restoredPath_;
    restored_ = false;
    restoredPath_.clear();
    // The fresh copy is written before the loaded one goes, so the data is never without a copy.
    record_.clear();
    // Without a name this makes no undo step. It marks the forecast as unsaved, and the Settle
    // after it makes sure the copy is asked for in deferred mode too.
    SetModifiedFlag(true);
    Settle();
    // The restored forecast starts its own history; it matches no saved file.
    ResetHistory(false);
    if (record_.empty()) {
        record_ = loadedCopy;  // no fresh copy could be written: keep the loaded one
    } else if (!loadedCopy.empty() && loadedCopy != record_) {
        // Once the fresh copy is written.
        EnsureWriter().Remove(loadedCopy);
        WaitUnlessBackground();
    }
    std::string message = RestoreMessage(loadedCopyName_, dataFile);
    loadedCopyName_.clear();
    return message;
}

// A waiting change is dropped and not settled, as its copy would be deleted straight away. The
// caller has to save beforehand what is to be kept.
void Document::Close() {
    unsettled_ = false;
    unsettledChange_.clear();
    captured_.reset();
    structure_.reset();
    baseBefore_ = {};
    DeleteRecordedCopy();
    // Nothing is left behind once the document has closed.
    FinishRecoveryWrites();
    restored_ = false;
}

}  // namespace Doc
