#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <string>

#include "document/Document.h"
#include "model/EntityAddress.h"
#include "shell/CommandHandler.h"
#include "shell/Commands.h"
#include "shell/Edition.h"
#include "shell/Prompts.h"
#include "shell/RecentFiles.h"
#include "view/SheetView.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;

namespace Shell {

class CommandTable;
class FileCommands;
class HelpCommands;
class ToolCommands;

// The main window of the running edition: menus, toolbars, selection boxes and status bar around
// the edition's sheet window. It owns the document and routes every command through its table to
// the handler of the command's menu area; when a handler signals a change, Refresh() brings the
// sheet, the boxes, the title and the command states up to date.
class MainWindow final : public QMainWindow {
    Q_OBJECT
  public:
    MainWindow(Database::Edition edition, Prompts& prompts, QSettings& settings,
               const std::string& recoveryFolder, const Doc::Clock* clock = nullptr,
               QWidget* parent = nullptr);
    ~MainWindow() override;

    Database::Edition GetEdition() const { return edition_.edition; }
    const EditionInfo& Edition() const { return edition_; }
    Doc::Document& Document() { return *document_; }
    View::SheetView& SheetView() { return *view_; }
    CommandTable& Commands() { return *commands_; }
    FileCommands& Files() { return *files_; }
    HelpCommands& Help() { return *help_; }
    RecentFiles& Recent();

    // The action of a command id (nullptr when the edition has none).
    QAction* Command(int id) const;
    // A selection box (nullptr when the edition has none).
    QComboBox* Box(SelectionBox box) const { return boxes_.value(box); }
    QToolBar* Bar(int id) const { return bars_.value(id); }
    // Commands present in the menus but disabled until their dialogs exist.
    QList<int> PendingCommands() const;

    // Enters the handler's commands in the table and refreshes the window when it signals a
    // change; the window owns the handler.
    void AddHandler(CommandHandler* handler);
    // What a handler works on: this window's document, sheet and prompts.
    CommandContext Context();

    // ---- the document: the file commands of Files() for the start-up, a drop and the close ----
    bool NewDocument();
    bool OpenDocument(const QString& path, bool reportFailure = true);
    bool OpenWithPrompt(const QString& path);
    bool SaveModified();

    // ---- window placement and toolbar state ----
    // Applies the saved placement: maximised, or the rectangle scaled to the current screen.
    // Returns true when the window should be shown maximised.
    bool RestorePlacement();
    void SavePlacement();

    // The commands of the context menu over an area of the sheet window, in menu order; 0
    // stands for a separator. Empty: no menu there in this edition.
    QList<int> ContextCommands(View::MenuArea area) const;
    // Fills the context menu of an area: its commands, then "Help" on the area. False when the
    // area has no menu in this edition.
    bool FillContextMenu(QMenu& menu, View::MenuArea area);
    // The guide's section about what the user is working in (Shift+F1): the toolbar button or box
    // under the mouse, else the widget with the focus; on the sheet, what is selected there.
    QUrl ContextHelpUrl() const;

    // Enables and checks the commands for the current position and document.
    void UpdateCommands();
    // Runs a command as from the menu.
    void Run(int id);
    // Shows a change: the one place where the sheet, the boxes, the title, the recent files and
    // the command states follow the document.
    void Refresh(Shell::Change change);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void DefineViewCommands();
    void BuildMenus();
    void BuildToolbars();
    void BuildStatusBar();
    void UpdateBreachStatus();
    // A toolbar with the edition's buttons for it.
    QToolBar* AddBar(int id, const QString& title);
    QComboBox* AddBox(QToolBar* bar, SelectionBox box, int width);
    void RefreshRecentMenu();
    void UpdateTitle();
    void ShowDocumentInBoxes();
    void FillPageBoxes();
    void ShowPosition(Database::Level level, int index);
    void ShowContextMenu(View::MenuArea area, QPoint globalPosition);
    void OnPresentationBox(SelectionBox box, int index);
    void OnPageBox(SelectionBox box, int index);

    const EditionInfo& edition_;
    Prompts& prompts_;
    QSettings& settings_;
    // The status bar's line about overdraft breaches and what it was worked out for.
    struct BreachStatusKey {
        std::uint64_t revision;
        int view, scenario, company;
        const void* document;
        bool operator==(const BreachStatusKey&) const = default;
    };
    QLabel* breachStatus_ = nullptr;
    std::optional<BreachStatusKey> breachStatusKey_;
    std::unique_ptr<Doc::Document> document_;
    bool settleQueued_ = false;  // a settling of the document's last change is on its way
    std::unique_ptr<View::SheetView> view_;
    CommandTable* commands_;
    FileCommands* files_ = nullptr;
    ToolCommands* tools_ = nullptr;
    HelpCommands* help_ = nullptr;
    QHash<SelectionBox, QComboBox*> boxes_;
    QHash<int, QToolBar*> bars_;
    QAction* recentSeparator_ = nullptr;
    QLabel* message_ = nullptr;
    bool filling_ = false;
};

}  // namespace Shell
