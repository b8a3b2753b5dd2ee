#pragma once

#include <QString>
#include <string>

#include "shell/CommandHandler.h"
#include "shell/RecentFiles.h"

class QSettings;

namespace Persistence {
struct LoadFailure;
}

// The File menu's own commands; the recent files follow the first at consecutive ids.
namespace Shell::Cmd {
enum : int {
    FileNew = 57600,
    FileOpen = 57601,
    FileSave = 57603,
    FileSaveAs = 57604,
    RecentFile1 = 57616,
    AppExit = 57665,
};
}  // namespace Shell::Cmd

// The File menu's printing commands (PrintCommands).
namespace Shell::Cmd {
enum : int {
    PrintSetup = 57606,
    Print = 57607,
    PrintPreview = 57609,
    PageSetup = 32851,
    ExportPdf = 32960,
    PrintSummary = 32962,
};
}  // namespace Shell::Cmd

namespace Shell {

struct EditionInfo;
class PrintCommands;

// The File menu: new, open, save, save as, the recent files and exit; printing, the page setup
// and the PDF export through PrintCommands. Every question and failure goes to the user through the
// prompts.
class FileCommands final : public CommandHandler {
    Q_OBJECT
  public:
    FileCommands(const CommandContext& context, QSettings& settings, QObject* parent = nullptr);

    void Register(CommandTable& table) override;

    RecentFiles& Recent() { return recent_; }
    PrintCommands& Printing() { return *print_; }

    // File > New: save prompt, Regional Settings, new forecast. False when cancelled or failed.
    bool NewDocument();
    // Opens a file without a save prompt; the document stays as it was when the file fails to
    // open (the messages are shown unless reportFailure is false). A recovery copy is restored
    // and its message shown.
    bool OpenDocument(const QString& path, bool reportFailure = true);
    // File > Open, a recent file or a dropped file: save prompt first.
    bool OpenWithPrompt(const QString& path);
    bool SaveDocument();
    bool SaveDocumentAs();
    // The save prompt for a modified document: false when the user cancelled or saving failed.
    bool SaveModified();

    // The folder the Open, Save As and Export PDF dialogs start in: the open forecast's folder,
    // else the last folder a forecast was opened from or saved to (the setting
    // "Settings/LastFolder"), else the user's Documents folder (the home folder when there is
    // none). Folders that no longer exist are passed over.
    QString StartFolder() const;

  private:
    const EditionInfo& Edition() const;
    void OpenRecent(int index);
    void ShowLoadFailure(const Persistence::LoadFailure& failure);
    // Saves to path (which becomes the document's); tells the user when it failed.
    bool SaveTo(const std::string& path);
    // Keeps the folder of the document's file as the last folder used.
    void RememberFolder();

    QSettings& settings_;
    RecentFiles recent_;
    PrintCommands* print_;
};

}  // namespace Shell
