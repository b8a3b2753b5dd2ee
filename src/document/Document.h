#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "document/Clock.h"
#include "document/Edit.h"
#include "model/EntityAddress.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "persistence/DataFile.h"
#include "persistence/DocumentFields.h"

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
// SetModifiedFlag. No user interface: callers show what the results carry.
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
    // Calculates now (an edit that needs values between its steps); the values are current.
    void Calculate();
    bool IsStale() const { return stale_; }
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

    // Writes the data file atomically at path, which becomes the document's path; then deletes
    // the recorded copy and clears the modified flag. False with error when writing failed: the
    // previous file, the path, the flag and the copy stay as they were.
    bool Save(const std::string& path, std::string& error);

    // true: sets the flag, stamps the last-modified time, marks the values stale, tells the
    // observer to redraw and writes the recovery copy. false: clears the flag only.
    void SetModifiedFlag(bool modified = true);

    // Writes the recovery copy of the current state: title + extension + "-ar" in the recovery
    // folder, through title + ".tmp" renamed into place. Silent on every failure.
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
    void DeleteRecordedCopy();
    std::string DefaultExt() const { return std::string(DefaultExtension(edition_)); }

    Database::Edition edition_;
    std::string folder_;
    SystemClock systemClock_;
    const Clock* clock_;
    std::unique_ptr<Database::CPERT> root_;
    DocumentFields fields_;
    std::string path_;
    bool modified_ = false;
    bool stale_ = true;           // derived values need a calculation
    std::string record_;          // full path of this document's recovery copy, or empty
    bool restored_ = false;       // loaded from a recovery copy, restore not yet finished
    std::string restoredPath_;    // data-file path the loaded copy named (may be empty)
    std::string loadedCopyName_;  // file name of the loaded recovery copy
};

}  // namespace Doc
