#include "document/Document.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "persistence/FileIO.h"

namespace Doc {

using Database::Edition;
using namespace Persistence;

namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void RemoveQuietly(const std::string& path) {
    if (!path.empty()) std::remove(path.c_str());
}

// Creates the folder (and its parents) when missing; a folder made here is private to the user.
bool EnsureFolder(const std::string& folder) {
    std::error_code ec;
    const std::filesystem::path dir(folder);
    if (std::filesystem::is_directory(dir, ec)) return true;
    if (!std::filesystem::create_directories(dir, ec) || ec) return false;
    ::chmod(dir.c_str(), 0700);
    return true;
}

// Writes all bytes to the file descriptor; false on any failure.
bool WriteAll(int fd, const std::vector<std::uint8_t>& bytes) {
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        written += static_cast<size_t>(n);
    }
    return true;
}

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
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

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

bool EditionOpens(Edition edition, std::string_view extension) {
    const std::string ext = Lower(extension);
    if (edition == Edition::Advanced)
        return ext == ".cfa" || ext == ".cfs" || ext == ".cff" || ext == ".cfb";
    return ext == DefaultExtension(edition);
}

std::string ExtensionOf(std::string_view path) {
    for (size_t i = path.size(); i > 1; --i) {
        const char c = path[i - 1];
        if (c == '/') return {};
        if (c == '.') return std::string(path.substr(i - 1));
    }
    return {};
}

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

Document::Document(Edition edition, std::string recoveryFolder, const Clock* clock)
    : edition_(edition),
      folder_(recoveryFolder.empty() ? std::string() : WithSlash(std::move(recoveryFolder))),
      clock_(clock != nullptr ? clock : &systemClock_),
      root_(std::make_unique<Database::CPERT>()) {}

Document::~Document() = default;

std::string Document::Title() const {
    if (path_.empty()) return "Untitled";
    std::string name = FileNameOf(path_);
    const std::string ext = ExtensionOf(path_);
    if (!ext.empty() && ext.size() < name.size()) name.resize(name.size() - ext.size());
    return name;
}

std::string Document::RecoveryFileName() const {
    std::string ext = ExtensionOf(path_);
    if (ext.empty()) ext = DefaultExt();
    return Title() + ext + "-ar";
}

void Document::DeleteRecordedCopy() {
    RemoveQuietly(record_);
    record_.clear();
}

int Document::NewDocument(int region) {
    Replace(std::make_unique<Database::CPERT>());
    if (region < 0 || region > 9) region = Database::NewZealand;
    const int status =
        Database::NewForecast(*root_, region, edition_, clock_->Today()) == 0 ? 0 : 1;
    ResetHistory(true);
    return status;
}

void Document::Replace(std::unique_ptr<Database::CPERT> root, DocumentFields fields) {
    DeleteRecordedCopy();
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
    LoadResult result = LoadDocument(bytes);
    if (!result.Ok()) return result.failure.value_or(LoadFailure{});

    // The replaced document's copy goes only now that the new one is in hand.
    DeleteRecordedCopy();
    root_ = std::move(result.document->root);
    fields_ = std::move(result.document->fields);
    modified_ = false;
    MarkWholeStale();
    if (result.document->recoveredPath) {
        restored_ = true;
        restoredPath_ = *result.document->recoveredPath;
        loadedCopyName_ = FileNameOf(path);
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
    record_.clear();
    return std::nullopt;
}

bool Document::Save(const std::string& path, std::string& error, WriteStatus* status) {
    // The saved state must be a state of the history; its copy is deleted below.
    SettleChange(false);
    // The file holds the derived figures too (totals, balances, the consolidated copies): they
    // are those of the forecast as it stands, not of the last paint.
    Calculated();
    const WriteStatus written = SaveDocumentFile(path, fields_, *root_, error);
    if (status != nullptr) *status = written;
    if (written != WriteStatus::Written) return false;
    path_ = path;
    DeleteRecordedCopy();
    modified_ = false;
    savedId_ = history_.CurrentId();
    return true;
}

void Document::SetModifiedFlag(bool modified, const std::string& change) {
    modified_ = modified;
    if (!modified) {
        SettleChange(false);
        savedId_ = history_.CurrentId();
        return;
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
    unsettled_ = true;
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

void Document::SettleChange(bool writeCopy) {
    if (!unsettled_) return;
    unsettled_ = false;
    const std::string change = std::move(unsettledChange_);
    unsettledChange_.clear();
    writeCopy = writeCopy && modified_ && !folder_.empty();
    std::vector<std::uint8_t> copy;
    try {
        if (keepsHistory_ && !change.empty()) {
            Snapshot state = TakeSnapshot();
            // The copy is the step's bytes behind the prefix, with the time: the forecast is
            // written once for both.
            if (writeCopy) copy = RecoveryCopyOf(path_, fields_, state.bytes, fields_.lastModified);
            history_.Record(change, std::move(state));
        }
    } catch (...) {
        // A state that cannot be written cannot be returned to either: the history ends here.
        history_.Clear();
        savedId_ = 0;
    }
    if (!writeCopy) return;
    if (copy.empty()) {
        WriteRecoveryCopy();
    } else {
        WriteRecoveryBytes(copy);
    }
}

Snapshot Document::TakeSnapshot() const {
    // Written without the time, so that equal forecasts give equal bytes.
    DocumentFields fields = fields_;
    fields.lastModified = -1;
    return Snapshot{SaveDocument(fields, *root_), fields_.lastModified};
}

void Document::ResetHistory(bool saved) {
    unsettled_ = false;
    unsettledChange_.clear();
    history_.Clear();
    savedId_ = 0;
    if (!keepsHistory_) return;
    try {
        history_.Reset(TakeSnapshot());
    } catch (...) {
        history_.Clear();
    }
    savedId_ = saved ? history_.CurrentId() : 0;
}

void Document::SetKeepsHistory(bool keeps) {
    if (keeps == keepsHistory_) return;
    Settle();
    keepsHistory_ = keeps;
    ResetHistory(!modified_);
}

bool Document::Undo() {
    Settle();
    const Snapshot* state = history_.Undo();
    if (state == nullptr) return false;
    if (Restore(*state)) return true;
    history_.Redo();  // the state could not be read back: stay where the history was
    return false;
}

bool Document::Redo() {
    Settle();
    const Snapshot* state = history_.Redo();
    if (state == nullptr) return false;
    if (Restore(*state)) return true;
    history_.Undo();
    return false;
}

bool Document::Restore(const Snapshot& state) {
    LoadResult loaded = LoadDocument(state.bytes);
    if (!loaded.Ok()) return false;
    root_ = std::move(loaded.document->root);
    fields_ = std::move(loaded.document->fields);
    fields_.lastModified = state.lastModified;
    // The whole forecast was replaced: every value is calculated again.
    ++revision_;
    MarkWholeStale();
    modified_ = history_.CurrentId() != savedId_;
    if (onModified) onModified();
    if (modified_) {
        WriteRecoveryCopy();
    } else {
        DeleteRecordedCopy();  // the file holds this state
    }
    return true;
}

void Document::MarkFiguresChanged(const Calc::FigureChange& change) {
    // The company's contributions to the aggregates leave the kept sums before its figures change.
    if (!stale_) sums_.Withdraw(*root_, change);
    marks_.push_back(change);
}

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
    complete_ = Calc::CalculateAll(*root_, 0, &sums_);
    stale_ = false;
    marks_.clear();
    changes_.clear();
    ++revision_;
    ++wholeCalculations_;
}

EditResult Document::Apply(const Edit& edit) {
    // The change before this one becomes a step of its own before this one alters the forecast.
    Settle();
    const std::string change = edit.ChangeName(*this);
    EditResult result;
    marks_.clear();
    try {
        result = edit.Apply(*this);
    } catch (const Database::ModelError&) {
        marks_.clear();
        // Some copies may have changed before the error: the change is recorded either way.
        result = EditResult{};
        result.ok = false;
        result.changed = true;
        result.messages.push_back(edit.FailureMessage());
    }
    if (result.changed) {
        SetModifiedFlag(true, change);
    } else if (!stale_) {
        // Marked but unchanged: the withdrawn contributions go back at the next calculation.
        changes_.insert(changes_.end(), marks_.begin(), marks_.end());
    }
    marks_.clear();
    return result;
}

void Document::WriteRecoveryCopy() {
    if (folder_.empty()) return;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = SaveRecoveryCopy(path_, fields_, *root_);
    } catch (...) {
        return;
    }
    WriteRecoveryBytes(bytes);
}

void Document::WriteRecoveryBytes(const std::vector<std::uint8_t>& bytes) {
    if (folder_.empty() || !EnsureFolder(folder_)) return;
    const std::string target = folder_ + RecoveryFileName();
    // title + ".tmp" and a unique ending: a second instance with a document of the same title
    // never writes into this one's temporary file.
    std::string temporary = folder_ + Title() + ".tmp.XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) return;
    const bool written = WriteAll(fd, bytes) && ::fdatasync(fd) == 0;
    if (::close(fd) != 0 || !written) {
        RemoveQuietly(temporary);
        return;
    }
    // The new copy replaces the old one in one step, so a copy exists at every moment.
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        RemoveQuietly(temporary);
        return;
    }
    if (record_ != target) RemoveQuietly(record_);
    record_ = target;
}

std::optional<std::string> Document::FinishRestore() {
    if (!restored_) return std::nullopt;
    const std::string loadedCopy = record_;
    const std::string dataFile = restoredPath_.empty() ? "Untitled" + DefaultExt() : restoredPath_;
    path_ = restoredPath_;
    restored_ = false;
    restoredPath_.clear();
    // The fresh copy is written before the loaded one goes, so the data is never without a copy.
    record_.clear();
    SetModifiedFlag(true);
    Settle();
    // The restored forecast starts its own history; it matches no saved file.
    ResetHistory(false);
    if (record_.empty()) {
        record_ = loadedCopy;  // no fresh copy could be written: keep the loaded one
    } else if (!loadedCopy.empty() && loadedCopy != record_) {
        RemoveQuietly(loadedCopy);
    }
    std::string message = RestoreMessage(loadedCopyName_, dataFile);
    loadedCopyName_.clear();
    return message;
}

void Document::Close() {
    unsettled_ = false;
    unsettledChange_.clear();
    DeleteRecordedCopy();
    restored_ = false;
}

}  // namespace Doc
