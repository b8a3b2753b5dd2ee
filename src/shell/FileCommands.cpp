/*
 * Creates, opens and saves forecasts and keeps the recent files and the last folder up to date.
 * Commands that replace the document ask SaveModified first and stop when it returns false. Saving
 * runs from SaveDocument or SaveDocumentAs into SaveTo, which can lead back to SaveDocumentAs for
 * a read-only file. Changed tells the window what to refresh: Document when the forecast was
 * replaced, File when the path or the recent list may differ.
 */
#include "shell/FileCommands.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QWidget>

#include "document/Document.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/Edition.h"
#include "shell/PrintCommands.h"
#include "shell/Prompts.h"
#include "view/SheetView.h"

namespace Shell {

namespace {

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// The recent list lives in the edition's own settings section, so editions with different sections
// keep separate lists. The print commands are a child object, which Qt deletes with this handler.
FileCommands::FileCommands(const CommandContext& context, QSettings& settings, QObject* parent)
    : CommandHandler(context, parent),
      settings_(settings),
      recent_(settings, EditionOf(context.edition).recentSection),
      print_(new PrintCommands(context, settings, this)) {
    // Changes made by the print commands are passed on as this handler's own, so the window needs
    // to listen to one object only.
    connect(print_, &CommandHandler::Changed, this, &CommandHandler::Changed);
    print_->startFolder = [this] { return StartFolder(); };
}

namespace {

constexpr auto kLastFolder = "Settings/LastFolder";

// An empty path is refused outright: it stands for a setting never written or a location the
// platform does not provide.
bool IsFolder(const QString& path) {
    return !path.isEmpty() && QFileInfo(path).isDir();
}

}  // namespace

// Each candidate is tested on the disk as it is now. With an unsaved forecast and a last folder on
// a drive since removed, the result is Documents.
QString FileCommands::StartFolder() const {
    const std::string& path = context_.document.PathName();
    if (!path.empty()) {
        const QString folder = QFileInfo(FromStd(path)).absolutePath();
        if (IsFolder(folder)) return folder;
    }
    const QString last = settings_.value(QLatin1String(kLastFolder)).toString();
    if (IsFolder(last)) return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (IsFolder(documents)) return documents;
    return QDir::homePath();
}

// A forecast without a file has no folder to remember, and the earlier setting stays.
void FileCommands::RememberFolder() {
    const std::string& path = context_.document.PathName();
    if (path.empty()) return;
    settings_.setValue(QLatin1String(kLastFolder), QFileInfo(FromStd(path)).absolutePath());
}

const EditionInfo& FileCommands::Edition() const {
    return EditionOf(context_.edition);
}

// Recent file i gets the id RecentFile1 + i, so the third entry (i = 2) is 57618. The ids after
// RecentFile1 must stay free for all kSize entries.
void FileCommands::Register(CommandTable& table) {
    const HelpTopic files{QStringLiteral("getting-started.html"), QStringLiteral("files")};
    table.Define({
        .id = Cmd::FileNew,
        .text = QStringLiteral("&New"),
        .keys = {QKeySequence::New},
        .picture = ThemePicture("document-new"),
        .help = {QStringLiteral("getting-started.html"), QStringLiteral("new")},
        .body = [this] { NewDocument(); },
    });
    table.Define({
        .id = Cmd::FileOpen,
        .text = QStringLiteral("&Open..."),
        .keys = {QKeySequence::Open},
        .picture = ThemePicture("document-open"),
        .help = files,
        .body =
            [this] {
                // The save question comes before the file dialog, which is why OpenDocument is
                // called below and not OpenWithPrompt: that would ask a second time.
                if (!SaveModified()) return;
                const QString path =
                    context_.prompts.AskOpenFile(context_.window, Edition().filter, StartFolder());
                if (!path.isEmpty()) OpenDocument(path);
            },
    });
    table.Define({
        .id = Cmd::FileSave,
        .text = QStringLiteral("&Save"),
        .keys = {QKeySequence::Save},
        .picture = ThemePicture("document-save"),
        .help = files,
        .body = [this] { SaveDocument(); },
        .enabled = [this] { return context_.document.IsModified(); },
    });
    table.Define({
        .id = Cmd::FileSaveAs,
        .text = QStringLiteral("Save &As..."),
        .picture = ThemePicture("document-save-as"),
        .help = files,
        .body = [this] { SaveDocumentAs(); },
    });
    // The recent files: their texts are the files' (the window sets them).
    for (int i = 0; i < RecentFiles::kSize; ++i)
        table.Define(
            {.id = Cmd::RecentFile1 + i, .help = files, .body = [this, i] { OpenRecent(i); }});
    // Exit only asks the window to close, the same request as its close button, and does no saving
    // here.
    table.Define({
        .id = Cmd::AppExit,
        .text = QStringLiteral("E&xit"),
        .picture = ThemePicture("application-exit"),
        .help = files,
        .body = [this] { context_.window->close(); },
    });
    print_->Register(table);
}

bool FileCommands::NewDocument() {
    if (!SaveModified()) return false;
    // The region chosen last time is offered again. The new answer is stored before the forecast
    // is built, so it is kept even when building fails.
    const int stored = settings_.value(QStringLiteral("client/Region"), 0).toInt();
    const int region = context_.prompts.AskRegion(stored, context_.window);
    settings_.setValue(QStringLiteral("client/Region"), region);
    settings_.sync();
    // The sheet must let go of the old forecast before the document replaces it, or it would go on
    // referring to data that is gone.
    context_.view.SetDocument(nullptr);
    const bool built = context_.document.NewDocument(region) == 0;
    // Sent on failure too: the sheet was detached above, so the window has to catch up either way,
    // and does so before the message appears.
    emit Changed(Change::Document);
    if (!built) {
        context_.prompts.Tell(context_.window, QStringLiteral("Error"),
                              QStringLiteral("The new forecast could not be built."));
    }
    return built;
}

bool FileCommands::OpenDocument(const QString& path, bool reportFailure) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // A figure still being typed belongs to the current forecast and is committed before another
    // one takes its place.
    context_.view.CommitEdit();
    Doc::Document& document = context_.document;
    // A value returned here means failure; an empty result means the file was opened.
    if (const auto failure = document.Open(absolute.toStdString())) {
        if (reportFailure) ShowLoadFailure(*failure);
        return false;
    }
    emit Changed(Change::Document);
    // A recovery copy takes over its data file's name now.
    const auto restored = document.FinishRestore();
    // The path is read only after FinishRestore, so a restored recovery copy enters the recent
    // list under its data file's name.
    if (!document.PathName().empty()) {
        recent_.Add(FromStd(document.PathName()));
        RememberFolder();
    }
    emit Changed(Change::File);
    // Told last, when the window already shows the restored forecast and its file name.
    if (restored) context_.prompts.Tell(nullptr, QStringLiteral("Quorvel"), FromStd(*restored));
    return true;
}

// False means either that the user kept the current forecast or that the file did not open;
// OpenRecent tells a missing file apart by looking at the disk.
bool FileCommands::OpenWithPrompt(const QString& path) {
    if (!SaveModified()) return false;
    return OpenDocument(path);
}

void FileCommands::OpenRecent(int index) {
    // An index past the end of the list gives an empty path, and nothing happens.
    const QString path = recent_.Files().value(index);
    // A file that has gone leaves the list.
    if (!path.isEmpty() && !OpenWithPrompt(path) && !QFileInfo::exists(path)) {
        recent_.Remove(path);
        emit Changed(Change::File);
    }
}

// Shows one or two messages: the specific one only when the failure carries it, then the final
// one.
void FileCommands::ShowLoadFailure(const Persistence::LoadFailure& failure) {
    if (failure.message) {
        context_.prompts.Tell(context_.window, FromStd(failure.title), FromStd(*failure.message));
    }
    context_.prompts.Tell(context_.window, QStringLiteral("Quorvel"),
                          FromStd(failure.finalMessage));
}

// The edit is committed first so that the figure being typed is saved too. A forecast never saved
// has no path and goes through Save As.
bool FileCommands::SaveDocument() {
    context_.view.CommitEdit();
    if (context_.document.PathName().empty()) return SaveDocumentAs();
    return SaveTo(context_.document.PathName());
}

bool FileCommands::SaveTo(const std::string& path) {
    std::string error;
    Persistence::WriteStatus status = Persistence::WriteStatus::Written;
    // Save fills in both the error text and the status; the status separates a read-only file,
    // which gets a question, from other failures, which get a message.
    if (!context_.document.Save(path, error, &status)) {
        // A write-protected file is the user's choice: it stays, and another name is offered.
        if (status == Persistence::WriteStatus::ReadOnly) {
            const auto answer = context_.prompts.Ask(
                context_.window, QStringLiteral("Quorvel"),
                QStringLiteral("%1 is read-only.\n\nSave the forecast under another name?")
                    .arg(FromStd(path)),
                false);
            // Save As calls this method again with the new path, so another read-only choice
            // brings the same question until a save ends or the user gives up.
            return answer == Prompts::Answer::Yes && SaveDocumentAs();
        }
        context_.prompts.Tell(context_.window, QStringLiteral("Quorvel"),
                              QStringLiteral("The file could not be saved.\n") + FromStd(error));
        return false;
    }
    // Only a successful save gets this far, so a failed one changes neither the recent list nor
    // the last folder.
    recent_.Add(FromStd(context_.document.PathName()));
    RememberFolder();
    emit Changed(Change::File);
    return true;
}

bool FileCommands::SaveDocumentAs() {
    context_.view.CommitEdit();
    const Doc::Document& document = context_.document;
    // A forecast with a file is offered its own path; a new one gets its title with the edition's
    // extension in the start folder.
    const QString suggested =
        document.PathName().empty()
            ? QDir(StartFolder()).filePath(FromStd(document.Title()) + Edition().defaultExtension)
            : FromStd(document.PathName());
    QString path = context_.prompts.AskSaveFile(context_.window, Edition().filter, suggested);
    if (path.isEmpty()) return false;
    // A name typed without a suffix gets the edition's; one typed with a suffix is kept.
    if (QFileInfo(path).suffix().isEmpty()) path += Edition().defaultExtension;
    return SaveTo(QFileInfo(path).absoluteFilePath().toStdString());
}

bool FileCommands::SaveModified() {
    const Doc::Document& document = context_.document;
    if (!document.IsModified()) return true;
    const QString name =
        document.PathName().empty() ? FromStd(document.Title()) : FromStd(document.PathName());
    switch (context_.prompts.Ask(context_.window, Edition().title,
                                 QStringLiteral("Save changes to %1?").arg(name), true)) {
        case Prompts::Answer::Yes:
            // The save's own result counts: cancelling the Save As dialog here also stops the
            // command that asked.
            return SaveDocument();
        case Prompts::Answer::No:
            // The changes are given up, and the caller may replace the document.
            return true;
        case Prompts::Answer::Cancel:
            break;
    }
    return false;
}

}  // namespace Shell
