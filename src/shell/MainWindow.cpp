#include "shell/MainWindow.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <algorithm>

#include "document/PresentationEdits.h"
#include "document/StructureEdits.h"
#include "model/ModelError.h"
#include "shell/Commands.h"
#include "view/SheetView.h"

namespace Shell {

using Database::EntityAddress;
using Database::Level;
constexpr int kNo = EntityAddress::NoIndex;

namespace {

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// A small toolbar picture: a coloured tile with a short glyph.
QIcon GlyphIcon(const QString& glyph, const QColor& colour) {
    QIcon icon;
    for (int size : {18, 36}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(size / 18.0, size / 18.0);
        p.setPen(colour.darker(140));
        p.setBrush(colour);
        p.drawRoundedRect(QRectF(0.5, 0.5, 17, 17), 3, 3);
        QFont font = QApplication::font();
        font.setBold(true);
        font.setPixelSize(glyph.size() > 1 ? 8 : 11);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRect(0, 0, 18, 18), Qt::AlignCenter, glyph);
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

struct IconSpec {
    int id;
    const char* glyph;
    QRgb colour;
};

// Pictures of the commands that have no standard icon.
constexpr IconSpec kIcons[] = {
    {Cmd::DisplayOptions, "Op", 0x5b6b7c}, {Cmd::TaxSetup, "Tx", 0x8a5a00},
    {Cmd::OffsetZeridodo, "Of", 0x6a4c93}, {Cmd::ExportToExcel, "X", 0x1d6f42},
    {Cmd::Import, "Im", 0x00667a},         {Cmd::AddView, "V+", 0x3465a4},
    {Cmd::EditView, "V", 0x3465a4},        {Cmd::RemoveView, "V-", 0x3465a4},
    {Cmd::HideView, "Vh", 0x7f8c9b},       {Cmd::UnhideView, "Vu", 0x7f8c9b},
    {Cmd::AddScenario, "S+", 0x4e9a06},    {Cmd::EditScenario, "S", 0x4e9a06},
    {Cmd::RemoveScenario, "S-", 0x4e9a06}, {Cmd::HideScenario, "Sh", 0x7f8c9b},
    {Cmd::UnhideScenario, "Su", 0x7f8c9b}, {Cmd::AddCompany, "C+", 0xc17d11},
    {Cmd::EditCompany, "C", 0xc17d11},     {Cmd::RemoveCompany, "C-", 0xc17d11},
    {Cmd::HideCompany, "Ch", 0x7f8c9b},    {Cmd::UnhideCompany, "Cu", 0x7f8c9b},
    {Cmd::AddYear, "Y+", 0x75507b},        {Cmd::EditYear, "Y", 0x75507b},
    {Cmd::RemoveYear, "Y-", 0x75507b},     {Cmd::HideYear, "Yh", 0x7f8c9b},
    {Cmd::UnhideYear, "Yu", 0x7f8c9b},     {Cmd::AddItem, "+", 0x204a87},
    {Cmd::EditItem, "E", 0x204a87},        {Cmd::MergeItem, "M", 0x204a87},
    {Cmd::DeleteItem, "-", 0xa40000},      {Cmd::HideItem, "h", 0x7f8c9b},
    {Cmd::UnhideItem, "u", 0x7f8c9b},      {Cmd::GraphSetup, "Gs", 0x5c3566},
    {Cmd::AddGraph, "G+", 0x5c3566},       {Cmd::EditGraph, "G", 0x5c3566},
    {Cmd::RemoveGraph, "G-", 0x5c3566},    {Cmd::HideGraph, "Gh", 0x7f8c9b},
    {Cmd::UnhideGraph, "Gu", 0x7f8c9b},    {Cmd::AddNote, "N+", 0xb8860b},
    {Cmd::EditNote, "N", 0xb8860b},        {Cmd::DeleteNote, "N-", 0xb8860b},
    {Cmd::HideNote, "Nh", 0x7f8c9b},       {Cmd::UnhideNote, "Nu", 0x7f8c9b},
    {Cmd::ContextHelp, "?", 0x3465a4},     {Cmd::AppAbout, "i", 0x3465a4},
};

QIcon CommandIcon(int id, QStyle* style) {
    switch (id) {
        case Cmd::FileNew:
            return style->standardIcon(QStyle::SP_FileIcon);
        case Cmd::FileOpen:
            return style->standardIcon(QStyle::SP_DialogOpenButton);
        case Cmd::FileSave:
            return style->standardIcon(QStyle::SP_DialogSaveButton);
        case Cmd::Print:
            return GlyphIcon(QStringLiteral("P"), QColor(0x55, 0x57, 0x53));
        case Cmd::PrintPreview:
            return GlyphIcon(QStringLiteral("Pv"), QColor(0x55, 0x57, 0x53));
        default:
            break;
    }
    for (const IconSpec& spec : kIcons) {
        if (spec.id == id) return GlyphIcon(QString::fromLatin1(spec.glyph), QColor(spec.colour));
    }
    return {};
}

QKeySequence Keys(int key) {
    return QKeySequence(key);
}

}  // namespace

MainWindow::MainWindow(Database::Edition edition, Prompts& prompts, QSettings& settings,
                       const std::string& recoveryFolder, const Doc::Clock* clock, QWidget* parent)
    : QMainWindow(parent),
      edition_(EditionOf(edition)),
      prompts_(prompts),
      settings_(settings),
      recent_(settings, EditionOf(edition).recentSection),
      document_(std::make_unique<Doc::Document>(edition, recoveryFolder, clock)),
      view_(View::SheetView::Create(edition, this)) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(AppIcon(edition));
    view_->setObjectName(QStringLiteral("SheetView"));
    setCentralWidget(view_.get());
    setAcceptDrops(true);
    resize(1100, 720);

    document_->onModified = [this] {
        if (GetEdition() == Database::Edition::Advanced) {
            view_->viewport()->update();
        } else {
            view_->viewport()->update(view_->HeaderRect());
        }
        setWindowModified(true);
        UpdateCommands();
    };
    connect(view_.get(), &View::SheetView::PositionShown, this, &MainWindow::ShowPosition);
    connect(view_.get(), &View::SheetView::ContextMenuRequested, this,
            &MainWindow::ShowContextMenu);

    BuildMenus();
    BuildToolbars();
    BuildStatusBar();
    UpdateTitle();
    UpdateCommands();
}

MainWindow::~MainWindow() {
    // The view lets go of the document before either goes.
    view_->SetDocument(nullptr);
    takeCentralWidget();
}

// ---- commands ----

QAction* MainWindow::AddCommand(QMenu* menu, int id, const QString& text, const QKeySequence& key) {
    QAction* action = commands_.value(id);
    if (action == nullptr) {
        action = new QAction(text, this);
        action->setObjectName(QStringLiteral("cmd%1").arg(id));
        action->setData(id);
        action->setIcon(CommandIcon(id, style()));
        action->setIconVisibleInMenu(false);
        if (!key.isEmpty()) action->setShortcut(key);
        QString tip = text;
        tip.remove(QLatin1Char('&'));
        tip.remove(QStringLiteral("..."));
        action->setToolTip(tip);
        action->setStatusTip(tip);
        connect(action, &QAction::triggered, this, [this, id] { Run(id); });
        commands_.insert(id, action);
        if (!enableRules_.contains(id)) {
            action->setEnabled(false);
            if (!pending_.contains(id)) pending_.append(id);
        }
    }
    if (menu != nullptr) menu->addAction(action);
    return action;
}

void MainWindow::Handle(int id, std::function<void()> handler, std::function<bool()> enabled) {
    pending_.removeAll(id);
    enableRules_.insert(
        id, enabled ? std::move(enabled) : [] { return true; });
    handlers_.insert(id, std::move(handler));
}

void MainWindow::Run(int id) {
    const auto rule = enableRules_.find(id);
    if (rule == enableRules_.end() || !(*rule)()) return;
    if (const auto handler = handlers_.find(id); handler != handlers_.end()) (*handler)();
    UpdateCommands();
}

void MainWindow::BuildMenus() {
    const bool advanced = GetEdition() == Database::Edition::Advanced;
    const bool standardOrMore = GetEdition() != Database::Edition::Basic;

    // Handlers first, so that AddCommand knows which commands work.
    Handle(Cmd::FileNew, [this] { NewDocument(); });
    Handle(Cmd::FileOpen, [this] {
        if (!SaveModified()) return;
        const QString path = prompts_.AskOpenFile(this, edition_.filter);
        if (!path.isEmpty()) OpenDocument(path);
    });
    Handle(
        Cmd::FileSave, [this] { SaveDocument(); }, [this] { return document_->IsModified(); });
    Handle(Cmd::FileSaveAs, [this] { SaveDocumentAs(); });
    Handle(Cmd::AppExit, [this] { close(); });
    Handle(Cmd::AppAbout, [this] { prompts_.About(this, GetEdition()); });
    const auto removal = [this](int id, Database::Level level) {
        Handle(
            id, [this, level] { Remove(level); },
            [this, level] {
                return Doc::RemoveEntity::Enabled(*document_, level, view_->Position());
            });
    };
    removal(Cmd::RemoveCompany, Database::Level::Company);
    removal(Cmd::RemoveScenario, Database::Level::Scenario);
    removal(Cmd::RemoveYear, Database::Level::Year);
    if (advanced) {
        removal(Cmd::RemoveView, Database::Level::View);
        removal(Cmd::RemoveGraph, Database::Level::Graph);
    }
    const std::pair<int, int> toggles[] = {
        {Cmd::FileToolbar, Cmd::FileToolbar},         {Cmd::FontToolbar, Cmd::FontToolbar},
        {Cmd::ZeridodoToolbar, Cmd::ZeridodoToolbar}, {Cmd::ItemToolbar, Cmd::ItemToolbar},
        {Cmd::PageToolbar, Cmd::PageToolbar},         {Cmd::GraphToolbar, Cmd::GraphToolbar},
        {Cmd::NoteToolbar, Cmd::NoteToolbar}};
    for (const auto& [id, bar] : toggles) {
        Handle(id, [this, bar = bar] {
            if (QToolBar* b = bars_.value(bar)) b->setVisible(!b->isVisible());
        });
    }
    Handle(Cmd::StatusBar, [this] { statusBar()->setVisible(!statusBar()->isVisible()); });

    QMenuBar* bar = menuBar();
    // File
    fileMenu_ = bar->addMenu(QStringLiteral("&File"));
    AddCommand(fileMenu_, Cmd::FileNew, QStringLiteral("&New"), QKeySequence::New);
    AddCommand(fileMenu_, Cmd::FileOpen, QStringLiteral("&Open..."), QKeySequence::Open);
    AddCommand(fileMenu_, Cmd::FileSave, QStringLiteral("&Save"), QKeySequence::Save);
    AddCommand(fileMenu_, Cmd::FileSaveAs, QStringLiteral("Save &As..."));
    fileMenu_->addSeparator();
    AddCommand(fileMenu_, Cmd::Print, QStringLiteral("&Print..."), QKeySequence::Print);
    AddCommand(fileMenu_, Cmd::PrintPreview, QStringLiteral("Print Pre&view"));
    AddCommand(fileMenu_, Cmd::PrintSetup, QStringLiteral("P&rint Setup..."));
    AddCommand(fileMenu_, Cmd::PageSetup, QStringLiteral("Page Set&up"));
    recentSeparator_ = fileMenu_->addSeparator();
    for (int i = 0; i < RecentFiles::kSize; ++i) {
        auto* action = new QAction(this);
        action->setObjectName(QStringLiteral("cmd%1").arg(Cmd::RecentFile1 + i));
        connect(action, &QAction::triggered, this, [this, i] {
            const QString path = recent_.Files().value(i);
            // A file that has gone leaves the list.
            if (!path.isEmpty() && !OpenWithPrompt(path) && !QFileInfo::exists(path)) {
                recent_.Remove(path);
                RefreshRecentMenu();
            }
        });
        fileMenu_->addAction(action);
        recentActions_.append(action);
    }
    fileMenu_->addSeparator();
    AddCommand(fileMenu_, Cmd::AppExit, QStringLiteral("E&xit"));
    RefreshRecentMenu();

    // View
    QMenu* viewMenu = bar->addMenu(QStringLiteral("Vie&w"));
    AddCommand(viewMenu, Cmd::FileToolbar, QStringLiteral("&File Toolbar"));
    AddCommand(viewMenu, Cmd::FontToolbar, QStringLiteral("F&ont Toolbar"));
    AddCommand(viewMenu, Cmd::ZeridodoToolbar, QStringLiteral("&Zeridodo Toolbar"));
    AddCommand(viewMenu, Cmd::ItemToolbar, QStringLiteral("&Item Toolbar"));
    if (advanced) {
        AddCommand(viewMenu, Cmd::PageToolbar, QStringLiteral("&Page Toolbar"));
        AddCommand(viewMenu, Cmd::GraphToolbar, QStringLiteral("&Graph Toolbar"));
        AddCommand(viewMenu, Cmd::NoteToolbar, QStringLiteral("&Note Toolbar"));
    }
    AddCommand(viewMenu, Cmd::StatusBar, QStringLiteral("&Status Bar"));
    for (QAction* action : viewMenu->actions())
        action->setCheckable(true);

    // Zeridodo
    const int alt = Qt::ALT;
    const int shift = Qt::SHIFT;
    const int ctrl = Qt::CTRL;
    QMenu* zeridodo = bar->addMenu(QStringLiteral("&Zeridodo"));
    AddCommand(zeridodo, Cmd::TaxSetup, QStringLiteral("&Tax Setup"), Keys(alt | Qt::Key_T));
    AddCommand(zeridodo, Cmd::DisplayOptions, QStringLiteral("Display &Options"),
               Keys(alt | Qt::Key_O));
    if (advanced) AddCommand(zeridodo, Cmd::OffsetZeridodo, QStringLiteral("O&ffset Zeridodo"));
    if (standardOrMore)
        AddCommand(zeridodo, Cmd::Import, QStringLiteral("&Import"), Keys(alt | Qt::Key_I));
    AddCommand(zeridodo, Cmd::ExportToExcel, QStringLiteral("E&xport To Excel"),
               Keys(alt | Qt::Key_X));
    // One group of add, edit, remove (and in the Advanced edition hide, unhide) per level.
    struct Group {
        const char* name;
        int key;
        int add, edit, remove, hide, unhide;
        bool shown;
    };
    const Group levels[] = {
        {"View", Qt::Key_V, Cmd::AddView, Cmd::EditView, Cmd::RemoveView, Cmd::HideView,
         Cmd::UnhideView, advanced},
        {"Scenario", Qt::Key_S, Cmd::AddScenario, Cmd::EditScenario, Cmd::RemoveScenario,
         Cmd::HideScenario, Cmd::UnhideScenario, standardOrMore},
        {"Company", Qt::Key_C, Cmd::AddCompany, Cmd::EditCompany, Cmd::RemoveCompany,
         Cmd::HideCompany, Cmd::UnhideCompany, standardOrMore},
        {"Year", Qt::Key_Y, Cmd::AddYear, Cmd::EditYear, Cmd::RemoveYear, Cmd::HideYear,
         Cmd::UnhideYear, true},
    };
    for (const Group& level : levels) {
        if (!level.shown) continue;
        zeridodo->addSeparator();
        const QString name = QString::fromLatin1(level.name);
        AddCommand(zeridodo, level.add, QStringLiteral("Add ") + name, Keys(alt | level.key));
        AddCommand(zeridodo, level.edit, QStringLiteral("Edit ") + name,
                   Keys(alt | shift | level.key));
        AddCommand(zeridodo, level.remove, QStringLiteral("Remove ") + name,
                   Keys(ctrl | alt | shift | level.key));
        if (advanced) {
            AddCommand(zeridodo, level.hide, QStringLiteral("Hide ") + name);
            AddCommand(zeridodo, level.unhide,
                       (level.add == Cmd::AddView ? QStringLiteral("UnHide ")
                                                  : QStringLiteral("Unhide ")) +
                           name);
        }
    }

    // Item
    QMenu* item = bar->addMenu(QStringLiteral("Item"));
    AddCommand(item, Cmd::EditItem, QStringLiteral("&Edit Item"), Keys(alt | Qt::Key_E));
    AddCommand(item, Cmd::AddItem, QStringLiteral("&Add Item"), Keys(alt | Qt::Key_A));
    AddCommand(item, Cmd::MergeItem, QStringLiteral("&Merge Item"),
               advanced ? Keys(alt | Qt::Key_M) : QKeySequence());
    AddCommand(item, Cmd::DeleteItem, QStringLiteral("&Delete Item"), Keys(alt | Qt::Key_D));
    AddCommand(item, Cmd::HideItem, QStringLiteral("&Hide Item"), Keys(alt | Qt::Key_H));
    AddCommand(item, Cmd::UnhideItem, QStringLiteral("&Unhide Item"), Keys(alt | Qt::Key_U));

    if (advanced) {
        QMenu* note = bar->addMenu(QStringLiteral("&Note"));
        AddCommand(note, Cmd::EditNote, QStringLiteral("&Edit Note"));
        AddCommand(note, Cmd::AddNote, QStringLiteral("&Add Note"));
        AddCommand(note, Cmd::DeleteNote, QStringLiteral("&Delete Note"));
        AddCommand(note, Cmd::HideNote, QStringLiteral("&Hide Note"));
        AddCommand(note, Cmd::UnhideNote, QStringLiteral("&Unhide Note"));
        QMenu* graph = bar->addMenu(QStringLiteral("G&raph"));
        AddCommand(graph, Cmd::GraphSetup, QStringLiteral("Graph &Setup"), Keys(ctrl | Qt::Key_G));
        graph->addSeparator();
        AddCommand(graph, Cmd::AddGraph, QStringLiteral("&Add Graph"), Keys(alt | Qt::Key_G));
        AddCommand(graph, Cmd::EditGraph, QStringLiteral("&Edit Graph"),
                   Keys(alt | shift | Qt::Key_G));
        AddCommand(graph, Cmd::RemoveGraph, QStringLiteral("&Remove Graph"),
                   Keys(ctrl | alt | shift | Qt::Key_G));
        AddCommand(graph, Cmd::HideGraph, QStringLiteral("&Hide Graph"));
        AddCommand(graph, Cmd::UnhideGraph, QStringLiteral("&Unhide Graph"));
    }

    QMenu* help = bar->addMenu(QStringLiteral("Hel&p"));
    AddCommand(help, Cmd::HelpTopics, QStringLiteral("&Help Topics"));
    AddCommand(help, Cmd::CheckForUpdates, QStringLiteral("&Check For Updates"));
    help->addSeparator();
    AddCommand(help, Cmd::AppAbout, edition_.aboutText);
    // Help accelerators (no help system yet: present and disabled).
    addAction(AddCommand(nullptr, Cmd::Help, QStringLiteral("Help"), Keys(Qt::Key_F1)));
    addAction(AddCommand(nullptr, Cmd::ContextHelp, QStringLiteral("What's This?"),
                         Keys(shift | Qt::Key_F1)));

    for (QMenu* menu : bar->findChildren<QMenu*>())
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateCommands);
}

void MainWindow::BuildToolbars() {
    const Database::Edition edition = GetEdition();
    const auto makeBar = [this](int id, const QString& title) {
        auto* bar = addToolBar(title);
        bar->setObjectName(QStringLiteral("bar%1").arg(id));
        bar->setIconSize(QSize(18, 18));
        bars_.insert(id, bar);
        connect(bar, &QToolBar::visibilityChanged, this, &MainWindow::UpdateCommands);
        return bar;
    };
    const auto add = [this](QToolBar* bar, std::initializer_list<int> ids) {
        for (int id : ids) {
            if (id == 0) {
                bar->addSeparator();
            } else if (QAction* action = AddCommand(nullptr, id, QString())) {
                bar->addAction(action);
            }
        }
    };

    QToolBar* file = makeBar(Cmd::FileToolbar, QStringLiteral("File ToolBar"));
    add(file, {Cmd::FileNew, Cmd::FileOpen, Cmd::FileSave, 0, Cmd::Print, Cmd::PrintPreview, 0,
               Cmd::AppAbout, Cmd::ContextHelp});

    QToolBar* font = makeBar(Cmd::FontToolbar, QStringLiteral("Font Toolbar"));
    QComboBox* fontBox = AddBox(font, SelectionBox::Font, 190);
    QStringList families = QFontDatabase::families();
    families.sort();
    families.removeDuplicates();
    fontBox->addItems(families);
    if (fontBox->findText(QStringLiteral("Times New Roman")) < 0)
        fontBox->addItem(QStringLiteral("Times New Roman"));
    fontBox->setCurrentText(QStringLiteral("Times New Roman"));
    QComboBox* sizeBox = AddBox(font, SelectionBox::FontSize, 52);
    sizeBox->addItems(
        {QStringLiteral("6"), QStringLiteral("8"), QStringLiteral("10"), QStringLiteral("12")});
    sizeBox->setCurrentText(QStringLiteral("10"));
    QComboBox* zoomBox = AddBox(font, SelectionBox::Zoom, 72);
    for (int z = 50; z <= 150; z += 10)
        zoomBox->addItem(QStringLiteral("%1%").arg(z));
    zoomBox->setCurrentText(QStringLiteral("100%"));
    connect(fontBox, &QComboBox::activated, this, &MainWindow::OnFontBox);
    connect(sizeBox, &QComboBox::activated, this, &MainWindow::OnSizeBox);
    connect(zoomBox, &QComboBox::activated, this, &MainWindow::OnZoomBox);

    if (edition == Database::Edition::Advanced) {
        // The Advanced bars take two rows: files, fonts and the page boxes, then the commands.
        QToolBar* page = makeBar(Cmd::PageToolbar, QStringLiteral("Page Toolbar"));
        const SelectionBox boxes[] = {SelectionBox::View, SelectionBox::Scenario,
                                      SelectionBox::Company, SelectionBox::YearOrGraph};
        const int widths[] = {130, 150, 150, 110};
        for (int i = 0; i < 4; ++i) {
            QComboBox* combo = AddBox(page, boxes[i], widths[i]);
            connect(combo, &QComboBox::activated, this,
                    [this, box = boxes[i]](int index) { OnPageBox(box, index); });
        }
        addToolBarBreak();
    }
    QToolBar* zeridodo = makeBar(Cmd::ZeridodoToolbar, QStringLiteral("Zeridodo Toolbar"));
    if (edition == Database::Edition::Basic) {
        add(zeridodo, {Cmd::DisplayOptions, Cmd::TaxSetup, 0, Cmd::AddYear, Cmd::EditYear,
                       Cmd::RemoveYear, 0, Cmd::ExportToExcel});
    } else if (edition == Database::Edition::Standard) {
        add(zeridodo,
            {Cmd::DisplayOptions, Cmd::TaxSetup, 0, Cmd::AddScenario, Cmd::EditScenario,
             Cmd::RemoveScenario, 0, Cmd::AddCompany, Cmd::EditCompany, Cmd::RemoveCompany, 0,
             Cmd::AddYear, Cmd::EditYear, Cmd::RemoveYear, 0, Cmd::Import, Cmd::ExportToExcel});
    } else {
        // clang-format off
        add(zeridodo, {Cmd::DisplayOptions, Cmd::TaxSetup, Cmd::OffsetZeridodo, 0,
                       Cmd::AddView, Cmd::EditView, Cmd::RemoveView, Cmd::HideView,
                       Cmd::UnhideView, 0,
                       Cmd::AddScenario, Cmd::EditScenario, Cmd::RemoveScenario,
                       Cmd::HideScenario, Cmd::UnhideScenario, 0,
                       Cmd::AddCompany, Cmd::EditCompany, Cmd::RemoveCompany, Cmd::HideCompany,
                       Cmd::UnhideCompany, 0,
                       Cmd::AddYear, Cmd::EditYear, Cmd::RemoveYear, Cmd::HideYear,
                       Cmd::UnhideYear, 0,
                       Cmd::Import, Cmd::ExportToExcel});
        // clang-format on
    }
    QToolBar* item = makeBar(Cmd::ItemToolbar, QStringLiteral("Item Toolbar"));
    add(item, {Cmd::AddItem, Cmd::EditItem, Cmd::MergeItem, Cmd::DeleteItem, 0, Cmd::HideItem,
               Cmd::UnhideItem});
    if (edition == Database::Edition::Advanced) {
        QToolBar* graph = makeBar(Cmd::GraphToolbar, QStringLiteral("Graph Toolbar"));
        add(graph, {Cmd::GraphSetup, 0, Cmd::AddGraph, Cmd::EditGraph, Cmd::RemoveGraph,
                    Cmd::HideGraph, Cmd::UnhideGraph});
        QToolBar* note = makeBar(Cmd::NoteToolbar, QStringLiteral("Note Toolbar"));
        add(note,
            {Cmd::AddNote, Cmd::EditNote, Cmd::DeleteNote, 0, Cmd::HideNote, Cmd::UnhideNote});
    }
}

QComboBox* MainWindow::AddBox(QToolBar* bar, SelectionBox which, int width) {
    auto* box = new QComboBox(bar);
    box->setObjectName(QStringLiteral("box%1").arg(static_cast<int>(which)));
    box->setMinimumWidth(width);
    box->setMaxVisibleItems(16);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    static const char* const tips[] = {"Font",     "Font Size", "Zoom",         "View",
                                       "Scenario", "Company",   "Year or Graph"};
    box->setToolTip(
        QString::fromLatin1(tips[static_cast<int>(which) - static_cast<int>(SelectionBox::Font)]));
    bar->addWidget(box);
    boxes_.insert(which, box);
    return box;
}

void MainWindow::BuildStatusBar() {
    message_ = new QLabel(QStringLiteral("Ready"), this);
    message_->setObjectName(QStringLiteral("StatusMessage"));
    statusBar()->addWidget(message_, 1);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
}

void MainWindow::UpdateCommands() {
    for (auto it = enableRules_.begin(); it != enableRules_.end(); ++it) {
        if (QAction* action = commands_.value(it.key())) action->setEnabled(it.value()());
    }
    for (auto it = bars_.begin(); it != bars_.end(); ++it) {
        if (QAction* action = commands_.value(it.key()))
            action->setChecked(it.value()->isVisible());
    }
    if (QAction* action = commands_.value(Cmd::StatusBar))
        action->setChecked(statusBar()->isVisible());
}

void MainWindow::RefreshRecentMenu() {
    const QStringList files = recent_.Files();
    for (int i = 0; i < recentActions_.size(); ++i) {
        QAction* action = recentActions_[i];
        action->setVisible(i < files.size());
        if (i < files.size()) {
            action->setText(recent_.MenuText(i));
            action->setToolTip(files[i]);
        }
    }
    recentSeparator_->setVisible(!files.isEmpty());
}

void MainWindow::UpdateTitle() {
    setWindowTitle(FromStd(document_->Title()) + QStringLiteral("[*] - ") + edition_.title);
    setWindowModified(document_->IsModified());
}

// ---- the document ----

bool MainWindow::NewDocument() {
    if (!SaveModified()) return false;
    const int stored = settings_.value(QStringLiteral("client/Region"), 0).toInt();
    const int region = prompts_.AskRegion(stored, this);
    settings_.setValue(QStringLiteral("client/Region"), region);
    settings_.sync();
    view_->SetDocument(nullptr);
    const bool built = document_->NewDocument(region) == 0;
    AttachDocument();
    if (!built) {
        prompts_.Tell(this, QStringLiteral("Error"),
                      QStringLiteral("The new forecast could not be built."));
    }
    return built;
}

bool MainWindow::OpenDocument(const QString& path, bool reportFailure) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    view_->CommitEdit();
    if (const auto failure = document_->Open(absolute.toStdString())) {
        if (reportFailure) ShowLoadFailure(*failure);
        return false;
    }
    AttachDocument();
    if (!document_->PathName().empty()) recent_.Add(FromStd(document_->PathName()));
    if (const auto message = document_->FinishRestore()) {
        if (!document_->PathName().empty()) recent_.Add(FromStd(document_->PathName()));
        UpdateTitle();
        RefreshRecentMenu();
        prompts_.Tell(nullptr, QStringLiteral("Quorvel"), FromStd(*message));
    }
    RefreshRecentMenu();
    UpdateTitle();
    UpdateCommands();
    return true;
}

bool MainWindow::OpenWithPrompt(const QString& path) {
    if (!SaveModified()) return false;
    return OpenDocument(path);
}

void MainWindow::ShowLoadFailure(const Persistence::LoadFailure& failure) {
    if (failure.message) {
        prompts_.Tell(this, FromStd(failure.title), FromStd(*failure.message));
    }
    prompts_.Tell(this, QStringLiteral("Quorvel"), FromStd(failure.finalMessage));
}

bool MainWindow::SaveDocument() {
    view_->CommitEdit();
    if (document_->PathName().empty()) return SaveDocumentAs();
    return SaveTo(document_->PathName());
}

bool MainWindow::SaveTo(const std::string& path) {
    std::string error;
    if (!document_->Save(path, error)) {
        prompts_.Tell(this, QStringLiteral("Quorvel"),
                      QStringLiteral("The file could not be saved.\n") + FromStd(error));
        return false;
    }
    recent_.Add(FromStd(document_->PathName()));
    RefreshRecentMenu();
    UpdateTitle();
    UpdateCommands();
    return true;
}

bool MainWindow::SaveDocumentAs() {
    view_->CommitEdit();
    QString suggested = document_->PathName().empty()
                            ? FromStd(document_->Title()) + edition_.defaultExtension
                            : FromStd(document_->PathName());
    QString path = prompts_.AskSaveFile(this, edition_.filter, suggested);
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += edition_.defaultExtension;
    return SaveTo(QFileInfo(path).absoluteFilePath().toStdString());
}

bool MainWindow::SaveModified() {
    if (!document_->IsModified()) return true;
    const QString name = document_->PathName().empty() ? FromStd(document_->Title())
                                                       : FromStd(document_->PathName());
    switch (
        prompts_.Ask(this, edition_.title, QStringLiteral("Save changes to %1?").arg(name), true)) {
        case Prompts::Answer::Yes:
            return SaveDocument();
        case Prompts::Answer::No:
            return true;
        case Prompts::Answer::Cancel:
            break;
    }
    return false;
}

void MainWindow::AttachDocument() {
    view_->SetDocument(document_.get());
    ShowDocumentInBoxes();
    FillPageBoxes();
    UpdateTitle();
    UpdateCommands();
}

// ---- selection boxes ----

void MainWindow::ShowDocumentInBoxes() {
    filling_ = true;
    const auto& fields = document_->Fields();
    const auto show = [](QComboBox* box, const QString& text) {
        if (box == nullptr) return;
        int index = box->findText(text);
        if (index < 0) {
            box->addItem(text);
            index = box->count() - 1;
        }
        box->setCurrentIndex(index);
    };
    show(Box(SelectionBox::Font), FromStd(fields.fontName));
    show(Box(SelectionBox::FontSize), QString::number(fields.fontSize / 10));
    show(Box(SelectionBox::Zoom), QStringLiteral("%1%").arg(fields.zoom));
    filling_ = false;
}

void MainWindow::FillPageBoxes() {
    if (!boxes_.contains(SelectionBox::View)) return;
    filling_ = true;
    const auto& root = document_->Root();
    QComboBox* viewBox = Box(SelectionBox::View);
    QComboBox* scenarioBox = Box(SelectionBox::Scenario);
    QComboBox* companyBox = Box(SelectionBox::Company);
    QComboBox* yearBox = Box(SelectionBox::YearOrGraph);
    for (QComboBox* box : {viewBox, scenarioBox, companyBox, yearBox})
        box->clear();
    try {
        for (int v = 0; v < root.GetViewCount(); ++v)
            viewBox->addItem(FromStd(root.GetView(v).GetName()));
        const int v = std::max(0, view_->GetCurrentView());
        if (v < root.GetViewCount()) {
            const auto& tabView = root.GetView(v);
            for (int s = -1; s < tabView.GetScenarioCount(); ++s)
                scenarioBox->addItem(FromStd(tabView.GetScenario(s).GetName()));
            const int s = view_->GetCurrentScenario() == kNo ? -1 : view_->GetCurrentScenario();
            const auto& scenario = tabView.GetScenario(s);
            for (int c = -1; c < scenario.GetCompanyCount(); ++c)
                companyBox->addItem(FromStd(scenario.GetCompany(c).GetName()));
            const int c = view_->GetCurrentCompany() == kNo ? -1 : view_->GetCurrentCompany();
            const auto& company = scenario.GetCompany(c);
            for (int y = 0; y < company.GetYearCount(); ++y)
                yearBox->addItem(QString::number(company.GetYear(y).year));
            if (company.GetYearCount() > 0) {
                const auto& first = company.GetYear(0);
                for (int g = 0; g < first.graphs.Count(); ++g)
                    yearBox->addItem(FromStd(first.GetGraph(g).GetName()));
            }
        }
    } catch (const Database::ModelError&) {
        // A document without the usual structure: the boxes show what was found.
    }
    filling_ = false;
    for (const Level level :
         {Level::View, Level::Scenario, Level::Company, Level::Year, Level::Graph})
        ShowPosition(level, view_->Position().At(level));
}

QList<int> MainWindow::ContextCommands(View::MenuArea area) const {
    using namespace Cmd;
    const bool advanced = GetEdition() == Database::Edition::Advanced;
    const bool standard = GetEdition() == Database::Edition::Standard;
    switch (area) {
        case View::kViewTab:
            if (advanced) return {AddView, EditView, RemoveView, HideView, UnhideView};
            return {};
        case View::kScenarioTab:
            if (advanced)
                return {AddScenario, EditScenario, RemoveScenario, HideScenario, UnhideScenario};
            if (standard) return {AddScenario, EditScenario, RemoveScenario};
            return {};
        case View::kCompanyTab:
            if (advanced)
                return {AddCompany, EditCompany, RemoveCompany, HideCompany, UnhideCompany};
            if (standard) return {AddCompany, EditCompany, RemoveCompany};
            return {};
        case View::kYearTab:
            if (advanced) return {AddYear, EditYear, RemoveYear, HideYear, UnhideYear};
            return {AddYear, EditYear, RemoveYear};
        case View::kGraphTab:
            if (advanced)
                return {GraphSetup, 0, AddGraph, EditGraph, RemoveGraph, HideGraph, UnhideGraph};
            return {};
        case View::kNoteArea:
            if (advanced) return {EditNote, AddNote, DeleteNote, HideNote, UnhideNote};
            return {};
        case View::kGraphPage:
            if (advanced) return {GraphSetup};
            return {};
        case View::kSheetArea:
            return {EditItem, AddItem, MergeItem, DeleteItem, HideItem, UnhideItem};
        case View::kNoMenu:
            break;
    }
    return {};
}

void MainWindow::ShowContextMenu(View::MenuArea area, QPoint globalPosition) {
    const QList<int> ids = ContextCommands(area);
    if (ids.isEmpty()) return;
    UpdateCommands();
    QMenu menu(this);
    for (const int id : ids) {
        if (id == 0) {
            menu.addSeparator();
        } else if (QAction* action = Command(id)) {
            menu.addAction(action);
        }
    }
    menu.exec(globalPosition);
}

void MainWindow::ShowPosition(Level level, int index) {
    if (!boxes_.contains(SelectionBox::View) || index == kNo) {
        UpdateCommands();
        return;
    }
    filling_ = true;
    switch (level) {
        case Level::View:
            Box(SelectionBox::View)->setCurrentIndex(index);
            break;
        case Level::Scenario:  // after the combined scenario
            Box(SelectionBox::Scenario)->setCurrentIndex(index + 1);
            break;
        case Level::Company:  // after the consolidated company
            Box(SelectionBox::Company)->setCurrentIndex(index + 1);
            break;
        case Level::Year:
            Box(SelectionBox::YearOrGraph)->setCurrentIndex(index);
            break;
        case Level::Graph:
            Box(SelectionBox::YearOrGraph)
                ->setCurrentIndex(document_->Root().GetYearCount() + index);
            break;
    }
    filling_ = false;
    UpdateCommands();
}

void MainWindow::OnFontBox(int index) {
    if (filling_ || index < 0) return;
    view_->CommitEdit();
    document_->Apply(Doc::SetFontName(Box(SelectionBox::Font)->itemText(index).toStdString()));
    Redraw();
}

void MainWindow::OnSizeBox(int index) {
    if (filling_ || index < 0) return;
    view_->CommitEdit();
    document_->Apply(Doc::SetFontSize(Box(SelectionBox::FontSize)->itemText(index).toInt() * 10));
    Redraw();
}

void MainWindow::OnZoomBox(int index) {
    if (filling_ || index < 0) return;
    view_->CommitEdit();
    QString text = Box(SelectionBox::Zoom)->itemText(index);
    text.remove(QLatin1Char('%'));
    document_->Apply(Doc::SetZoom(text.toInt()));
    Redraw();
}

void MainWindow::OnPageBox(SelectionBox box, int index) {
    if (filling_ || index < 0) return;
    switch (box) {
        case SelectionBox::View:
            view_->SelectView(index);
            FillPageBoxes();
            break;
        case SelectionBox::Scenario:  // the combined scenario first
            view_->SelectScenario(index - 1);
            FillPageBoxes();
            break;
        case SelectionBox::Company:  // the consolidated company first
            view_->SelectCompany(index - 1);
            break;
        case SelectionBox::YearOrGraph: {  // the years, then the graphs
            const int lastYear = document_->Root().GetYearCount() - 1;
            if (index > lastYear) {
                view_->SelectGraph(index - lastYear - 1);
            } else {
                view_->SelectYear(index);
            }
            break;
        }
        default:
            break;
    }
    UpdateCommands();
}

void MainWindow::Redraw() {
    view_->RequestRebuild();
    update();
}

// ---- removal ----

void MainWindow::Remove(Database::Level level) {
    view_->CommitEdit();
    const Doc::RemoveEntity edit(level, view_->Position());
    if (prompts_.Ask(this, QStringLiteral("Confirmation"), FromStd(edit.Question()), false) !=
        Prompts::Answer::Yes)
        return;
    const Doc::EditResult result = document_->Apply(edit);
    for (const auto& message : result.messages)
        prompts_.Tell(this, FromStd(message.caption), FromStd(message.text));
    if (result.select) {
        const EntityAddress& to = *result.select;
        if (to.view != kNo) view_->SelectView(to.view);
        if (to.scenario != kNo) view_->SelectScenario(to.scenario);
        if (to.company != kNo) view_->SelectCompany(to.company);
        if (to.year != kNo) view_->SelectYear(to.year);
    }
    view_->RequestRebuild();
    FillPageBoxes();
}

// ---- window placement ----

bool MainWindow::RestorePlacement() {
    settings_.beginGroup(edition_.windowSection);
    const bool maximized = settings_.value(QStringLiteral("maximized"), 0).toInt() != 0;
    const QSize screen = QGuiApplication::primaryScreen() != nullptr
                             ? QGuiApplication::primaryScreen()->size()
                             : QSize(1024, 768);
    bool haveRect = false;
    QRect rect;
    if (!maximized && settings_.contains(QStringLiteral("width"))) {
        const qint64 savedX = settings_.value(QStringLiteral("screenx"), screen.width()).toInt();
        const qint64 savedY = settings_.value(QStringLiteral("screeny"), screen.height()).toInt();
        const auto scaled = [](qint64 value, qint64 current, qint64 saved) {
            return saved > 0 ? static_cast<int>(value * current / saved) : static_cast<int>(value);
        };
        const int top = settings_.value(QStringLiteral("top")).toInt();
        const int left = settings_.value(QStringLiteral("left")).toInt();
        const int height = settings_.value(QStringLiteral("height")).toInt();
        const int width = settings_.value(QStringLiteral("width")).toInt();
        rect =
            QRect(scaled(left, screen.width(), savedX), scaled(top, screen.height(), savedY),
                  scaled(width, screen.width(), savedX), scaled(height, screen.height(), savedY));
        haveRect = rect.width() > 0 && rect.height() > 0;
    }
    settings_.endGroup();
    if (haveRect) setGeometry(rect);
    const QByteArray state =
        settings_.value(edition_.toolbarSection + QStringLiteral("/State")).toByteArray();
    if (!state.isEmpty()) restoreState(state);  // a state that does not fit is ignored
    UpdateCommands();
    return maximized;
}

void MainWindow::SavePlacement() {
    settings_.setValue(edition_.toolbarSection + QStringLiteral("/State"), saveState());
    settings_.beginGroup(edition_.windowSection);
    if (isMaximized()) {
        settings_.setValue(QStringLiteral("maximized"), 1);
    } else {
        const QSize screen = QGuiApplication::primaryScreen() != nullptr
                                 ? QGuiApplication::primaryScreen()->size()
                                 : QSize(1024, 768);
        const QRect rect = geometry();
        settings_.setValue(QStringLiteral("maximized"), 0);
        settings_.setValue(QStringLiteral("screenx"), screen.width());
        settings_.setValue(QStringLiteral("screeny"), screen.height());
        settings_.setValue(QStringLiteral("top"), rect.top());
        settings_.setValue(QStringLiteral("height"), rect.height());
        settings_.setValue(QStringLiteral("left"), rect.left());
        settings_.setValue(QStringLiteral("width"), rect.width());
    }
    settings_.endGroup();
    settings_.sync();
}

// ---- closing and dropping ----

void MainWindow::closeEvent(QCloseEvent* event) {
    SavePlacement();
    if (!SaveModified()) {
        event->ignore();
        return;
    }
    view_->SetDocument(nullptr);
    document_->Close();
    event->accept();
}

void MainWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
}

void MainWindow::dropEvent(QDropEvent* event) {
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            event->acceptProposedAction();
            activateWindow();
            OpenWithPrompt(url.toLocalFile());
            return;
        }
    }
}

}  // namespace Shell
