#pragma once

#include <QHash>
#include <QMainWindow>
#include <QSettings>
#include <QString>
#include <functional>
#include <memory>
#include <string>

#include "document/Document.h"
#include "shell/Commands.h"
#include "shell/Edition.h"
#include "shell/Prompts.h"
#include "shell/RecentFiles.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QToolBar;

#include "view/SheetView.h"

namespace Shell {

// The main window of the running edition: menus, toolbars, selection boxes and status bar around
// the edition's sheet window; it owns the document and runs its file commands and the removal
// commands. Commands that belong to dialogs not built yet are present and disabled.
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
    RecentFiles& Recent() { return recent_; }

    // The action of a command id (nullptr when the edition has none).
    QAction* Command(int id) const { return commands_.value(id); }
    // A selection box (nullptr when the edition has none).
    QComboBox* Box(SelectionBox box) const { return boxes_.value(box); }
    QToolBar* Bar(int id) const { return bars_.value(id); }
    // Commands present in the menus but disabled until their dialogs exist.
    QList<int> PendingCommands() const { return pending_; }

    // ---- the document ----
    // File > New: save prompt, Regional Settings, new forecast. False when cancelled or failed.
    bool NewDocument();
    // Opens a file without a save prompt; the document stays as it was when the file fails to
    // open (the messages are shown). A recovery copy is restored and its message shown.
    bool OpenDocument(const QString& path, bool reportFailure = true);
    // File > Open, a recent file or a dropped file: save prompt first.
    bool OpenWithPrompt(const QString& path);
    bool SaveDocument();
    bool SaveDocumentAs();
    // The save prompt for a modified document: false when the user cancelled or saving failed.
    bool SaveModified();
    // Attaches the document to the view and the boxes (after new or open).
    void AttachDocument();

    // ---- window placement and toolbar state ----
    // Applies the saved placement: maximised, or the rectangle scaled to the current screen.
    // Returns true when the window should be shown maximised.
    bool RestorePlacement();
    void SavePlacement();

    // The commands of the context menu over an area of the sheet window, in menu order; 0
    // stands for a separator. Empty: no menu there in this edition.
    QList<int> ContextCommands(View::MenuArea area) const;

    // Enables and checks the commands for the current position and document.
    void UpdateCommands();
    // Runs a command as from the menu.
    void Run(int id);

  protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    QAction* AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key = {});
    void BuildMenus();
    void BuildToolbars();
    void BuildStatusBar();
    QComboBox* AddBox(QToolBar* bar, SelectionBox box, int width);
    void Handle(int id, std::function<void()> handler, std::function<bool()> enabled = {});
    void RefreshRecentMenu();
    void UpdateTitle();
    void ShowDocumentInBoxes();
    void FillPageBoxes();
    void ShowPosition(Database::Level level, int index);
    void ShowContextMenu(View::MenuArea area, QPoint globalPosition);
    void OnFontBox(int index);
    void OnSizeBox(int index);
    void OnZoomBox(int index);
    void OnPageBox(SelectionBox box, int index);
    void Redraw();
    void Remove(Database::Level level);
    void ShowLoadFailure(const Persistence::LoadFailure& failure);
    // Saves to path (which becomes the document's); tells the user when it failed.
    bool SaveTo(const std::string& path);

    const EditionInfo& edition_;
    Prompts& prompts_;
    QSettings& settings_;
    RecentFiles recent_;
    std::unique_ptr<Doc::Document> document_;
    std::unique_ptr<View::SheetView> view_;
    QHash<int, QAction*> commands_;
    QHash<int, std::function<bool()>> enableRules_;
    QHash<int, std::function<void()>> handlers_;
    QHash<SelectionBox, QComboBox*> boxes_;
    QHash<int, QToolBar*> bars_;
    QList<int> pending_;
    QMenu* fileMenu_ = nullptr;
    QAction* recentSeparator_ = nullptr;
    QList<QAction*> recentActions_;
    QLabel* message_ = nullptr;
    bool filling_ = false;
};

}  // namespace Shell
