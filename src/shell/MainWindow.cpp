#include "shell/MainWindow.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "model/PERT.h"
#include "shell/BreachStatus.h"
#include "shell/ClipboardCommands.h"
#include "shell/CommandTable.h"
#include "shell/DisplayOptionsCommand.h"
#include "shell/EditCommands.h"
#include "shell/ExportImportCommands.h"
#include "shell/FileCommands.h"
#include "shell/GraphCommands.h"
#include "shell/HelpCommands.h"
#include "shell/HelpTopics.h"
#include "shell/ItemCommands.h"
#include "shell/ItemEditorCommand.h"
#include "shell/MenuLayout.h"
#include "shell/NoteCommands.h"
#include "shell/StructureCommands.h"
#include "shell/TaxCommands.h"
#include "shell/ToolCommands.h"

namespace Shell {

using Database::EntityAddress;
using Database::Level;
constexpr int kNo = EntityAddress::NoIndex;

namespace {

// The preference of View > Highlight Overdraft Breaches.
constexpr char kBreachMarksKey[] = "client/HighlightOverdraftBreaches";

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Runs its work when its event comes: posted at the low priority of the window's repaint request
// and after it, so that the work follows the paint (a timer of no delay would run before it).
class AfterPaint final : public QObject {
  public:
    AfterPaint(std::function<void()> work, QObject* parent)
        : QObject(parent), work_(std::move(work)) {}
    void Post() {
        second_ = false;
        QCoreApplication::postEvent(this, new QEvent(kType), Qt::LowEventPriority);
    }
    bool event(QEvent* event) override {
        if (event->type() != kType) return QObject::event(event);
        if (!second_) {
            // Posted once more: the event loop turns between the paint and the work, so that
            // input waiting meanwhile is served first and neither blocks it for long.
            second_ = true;
            QCoreApplication::postEvent(this, new QEvent(kType), Qt::LowEventPriority);
            return true;
        }
        work_();
        return true;
    }

  private:
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 36);
    std::function<void()> work_;
    bool second_ = false;
};

// The page toolbar's boxes by the level they show.
constexpr SelectionBox kPageBoxes[] = {SelectionBox::View, SelectionBox::Scenario,
                                       SelectionBox::Company, SelectionBox::YearOrGraph};

// Escape in a font, size or zoom box, or in its open list (which it closes), gives the keyboard
// back to the sheet once the list is gone.
class EscapeToSheet final : public QObject {
  public:
    EscapeToSheet(QWidget* sheet, QObject* parent) : QObject(parent), sheet_(sheet) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            QTimer::singleShot(0, sheet_,
                               [sheet = sheet_] { sheet->setFocus(Qt::OtherFocusReason); });
        }
        return false;
    }

  private:
    QWidget* sheet_;
};

}  // namespace

MainWindow::MainWindow(Database::Edition edition, Prompts& prompts, QSettings& settings,
                       const std::string& recoveryFolder, const Doc::Clock* clock, QWidget* parent)
    : QMainWindow(parent),
      edition_(EditionOf(edition)),
      prompts_(prompts),
      settings_(settings),
      document_(std::make_unique<Doc::Document>(edition, recoveryFolder, clock)),
      view_(View::SheetView::Create(edition, this)),
      commands_(new CommandTable(prompts, this)) {
    setObjectName(QStringLiteral("MainFrame"));
    setWindowIcon(AppIcon(edition));
    view_->setObjectName(QStringLiteral("SheetView"));
    setCentralWidget(view_.get());
    setAcceptDrops(true);
    resize(1100, 720);

    // The undo step and the recovery journal's record of a change follow once the sheet has
    // been repainted; the recovery files are written on the document's own thread.
    auto* settle = new AfterPaint(
        [this] {
            settleQueued_ = false;
            document_->Settle();
            UpdateCommands();
        },
        this);
    document_->onModified = [this, settle] {
        if (GetEdition() == Database::Edition::Advanced) {
            view_->viewport()->update();
        } else {
            view_->viewport()->update(view_->HeaderRect());
        }
        setWindowModified(true);
        UpdateCommands();
        if (!settleQueued_) {
            settleQueued_ = true;
            settle->Post();
        }
    };
    document_->SetKeepsHistory(true);
    document_->SetDeferredSettling(true);
    document_->SetRecoveryInBackground(true);
    connect(view_.get(), &View::SheetView::PositionShown, this, &MainWindow::ShowPosition);
    // The commands that act on the selected row or note follow a selection made by the keys.
    connect(view_.get(), &View::SheetView::SelectionChanged, this, &MainWindow::UpdateCommands);
    connect(view_.get(), &View::SheetView::ContextMenuRequested, this,
            &MainWindow::ShowContextMenu);
    // The wheel with Ctrl, Shift or a button held steps the zoom box as if an entry was chosen.
    connect(view_.get(), &View::SheetView::ZoomStepRequested, this, [this](int step) {
        QComboBox* box = Box(SelectionBox::Zoom);
        if (box == nullptr) return;
        // Clamped at the first and the last entry.
        const int index = std::clamp(box->currentIndex() + step, 0, box->count() - 1);
        if (index == box->currentIndex()) return;
        box->setCurrentIndex(index);
        OnPresentationBox(SelectionBox::Zoom, index);
    });
    // An edit the sheet ran itself (collapse, column, move): its messages, the boxes and title.
    connect(view_.get(), &View::SheetView::Edited, this, [this](const Doc::EditResult& result) {
        for (const Doc::Message& message : result.messages)
            prompts_.Tell(this, FromStd(message.caption), FromStd(message.text));
        if (result.changed) FillPageBoxes();
        UpdateTitle();
        UpdateCommands();
    });
    // A command first accepts an open in-place edit; a refused value stops it.
    commands_->SetPrecondition([this] { return view_->CommitEdit(); });
    // Whatever a failed command changed before it failed is shown.
    connect(commands_, &CommandTable::Failed, this, [this] { Refresh(Change::Forecast); });

    files_ = new FileCommands(Context(), settings_, this);
    tools_ = new ToolCommands(Context(), this);
    AddHandler(files_);
    AddHandler(new EditCommands(Context(), this));
    AddHandler(new ClipboardCommands(Context(), this));
    AddHandler(new StructureCommands(Context(), this));
    AddHandler(new ItemCommands(Context(), this));
    // Edit Item and the double click on a row: the item editor.
    auto* itemEditor = new ItemEditorCommand(Context(), this);
    AddHandler(itemEditor);
    connect(view_.get(), &View::SheetView::EditorRequested, itemEditor,
            [itemEditor](int what, const Database::EntityAddress& row) {
                if (what == View::kItemEditor) itemEditor->EditRow(row);
            });
    // The Note menu and the double click on a note: the Add/Edit Note dialog.
    auto* notes = new NoteCommands(Context(), this);
    AddHandler(notes);
    connect(view_.get(), &View::SheetView::EditorRequested, notes,
            [notes](int what, const Database::EntityAddress& note) {
                if (what == View::kEditNote) notes->EditNoteAt(note);
            });
    AddHandler(new DisplayOptionsCommand(Context(), this));
    AddHandler(new GraphCommands(Context(), this));
    AddHandler(new TaxCommands(Context(), this));
    AddHandler(tools_);
    AddHandler(new ExportImportCommands(Context(), this));
    help_ = new HelpCommands(Context(), settings_, this);
    help_->saveModified = [this] { return files_->SaveModified(); };
    help_->contextTopic = [this] { return ContextHelpUrl(); };
    AddHandler(help_);

    DefineViewCommands();
    BuildMenus();
    BuildToolbars();
    BuildStatusBar();
    RefreshRecentMenu();
    UpdateTitle();
    UpdateCommands();
}

// Ends the connections before the members go. The toolbars are children that the base class
// deletes later, and a visibility signal from them must not reach UpdateCommands() when the
// members it uses are gone.
MainWindow::~MainWindow() {
    for (QToolBar* bar : std::as_const(bars_))
        disconnect(bar, nullptr, this, nullptr);
    // The view lets go of the document before either goes.
    view_->SetDocument(nullptr);
    disconnect(view_.get(), nullptr, this, nullptr);
    // setCentralWidget() gave the main window ownership of the sheet; this takes it back, leaving
    // view_ as the holder.
    takeCentralWidget();
}

// The context refers to the document and the view and does not copy them. Handlers keep it for the
// window's life, so replacing either object would leave them with dangling references; a new
// document has to be loaded into the existing object.
CommandContext MainWindow::Context() {
    return CommandContext{GetEdition(), *document_, *view_, prompts_, this};
}

// Makes the window the owner, lets the handler enter its commands, and routes its reported changes
// to Refresh(). A handler added without this would run its commands with no update on screen.
void MainWindow::AddHandler(CommandHandler* handler) {
    handler->setParent(this);
    handler->Register(*commands_);
    connect(handler, &CommandHandler::Changed, this, &MainWindow::Refresh);
}

RecentFiles& MainWindow::Recent() {
    return files_->Recent();
}

QAction* MainWindow::Command(int id) const {
    return commands_->Action(id);
}

QList<int> MainWindow::PendingCommands() const {
    return commands_->PendingCommands();
}

void MainWindow::Run(int id) {
    commands_->Run(id);
}

void MainWindow::UpdateCommands() {
    commands_->Update();
}

bool MainWindow::NewDocument() {
    return files_->NewDocument();
}

bool MainWindow::OpenDocument(const QString& path, bool reportFailure) {
    return files_->OpenDocument(path, reportFailure);
}

bool MainWindow::OpenWithPrompt(const QString& path) {
    return files_->OpenWithPrompt(path);
}

bool MainWindow::SaveModified() {
    return files_->SaveModified();
}

// ---- the refresh after a change ----

void MainWindow::Refresh(Change change) {
    // A different document is attached to the view again before anything below reads the view's
    // position.
    if (change == Change::Document) view_->SetDocument(document_.get());
    // A change to the file alone, such as its name, leaves the sheet and the boxes as they are and
    // updates the recent files, title and commands below.
    if (change != Change::File) {
        view_->RequestRebuild();
        ShowDocumentInBoxes();
        FillPageBoxes();
        update();
    }
    RefreshRecentMenu();
    UpdateTitle();
    UpdateCommands();
}

// The menu has a fixed number of entries, which are shown or hidden and never removed. With two
// files, entries 0 and 1 are filled and visible and the others are hidden; with none, the
// separator goes too, so that two separators do not meet.
void MainWindow::RefreshRecentMenu() {
    const QStringList files = files_->Recent().Files();
    for (int i = 0; i < RecentFiles::kSize; ++i) {
        QAction* action = Command(Cmd::RecentFile1 + i);
        action->setVisible(i < files.size());
        if (i < files.size()) {
            action->setText(files_->Recent().MenuText(i));
            action->setToolTip(files[i]);
        }
    }
    recentSeparator_->setVisible(!files.isEmpty());
}

void MainWindow::UpdateTitle() {
    // Qt replaces [*] with its mark for unsaved changes while the window is flagged as modified,
    // and with nothing otherwise. Without the placeholder, setWindowModified() could not show the
    // mark in the title.
    setWindowTitle(FromStd(document_->Title()) + QStringLiteral("[*] - ") + edition_.title);
    setWindowModified(document_->IsModified());
}

// ---- menus and toolbars ----

// The View menu shows and hides the bars, a check mark telling which are shown, and the marks of
// overdraft breaches on the sheet and its printed pages (a preference).
void MainWindow::DefineViewCommands() {
    struct BarLook {
        int id;
        const char* text;
        const char* page;
        const char* section;
        bool advancedOnly;
    };
    static constexpr BarLook kBars[] = {
        {Cmd::FileToolbar, "&File Toolbar", "sheet.html", "toolbars", false},
        {Cmd::FontToolbar, "F&ont Toolbar", "sheet.html", "fonts", false},
        {Cmd::ZeridodoToolbar, "&Zeridodo Toolbar", "sheet.html", "toolbars", false},
        {Cmd::ItemToolbar, "&Item Toolbar", "sheet.html", "toolbars", false},
        {Cmd::PageToolbar, "&Page Toolbar", "scenarios-companies.html", "boxes", true},
        {Cmd::GraphToolbar, "&Graph Toolbar", "graphs.html", "commands", true},
        {Cmd::NoteToolbar, "&Note Toolbar", "notes.html", "commands", true},
        {Cmd::StatusBar, "&Status Bar", "sheet.html", "toolbars", false},
    };
    for (const BarLook& look : kBars) {
        if (look.advancedOnly && GetEdition() != Database::Edition::Advanced) continue;
        const int id = look.id;
        QWidget* shown = id == Cmd::StatusBar ? static_cast<QWidget*>(statusBar()) : nullptr;
        commands_->Define({
            .id = id,
            .text = QString::fromLatin1(look.text),
            .help = {QString::fromLatin1(look.page), QString::fromLatin1(look.section)},
            .body =
                [this, id, shown] {
                    if (QWidget* w = shown != nullptr ? shown : Bar(id))
                        w->setVisible(!w->isVisible());
                },
            .checked =
                [this, id, shown] {
                    const QWidget* w = shown != nullptr ? shown : Bar(id);
                    return w != nullptr && w->isVisible();
                },
        });
    }
    ShowBreachMarks(settings_.value(QLatin1String(kBreachMarksKey), true).toBool());
    commands_->Define({
        .id = Cmd::OverdraftBreaches,
        .text = QStringLiteral("Highlight &Overdraft Breaches"),
        .help = {QStringLiteral("trouble.html"), QStringLiteral("marks")},
        .body =
            [this] {
                const bool shown = !BreachMarksShown();
                ShowBreachMarks(shown);
                settings_.setValue(QLatin1String(kBreachMarksKey), shown);
                view_->viewport()->update();
            },
        .checked = [] { return BreachMarksShown(); },
    });
}

// The edition's menus, then the keys that work without a menu entry.
void MainWindow::BuildMenus() {
    for (const MenuPlan& plan : MenuBarCommands(GetEdition())) {
        QMenu* menu = menuBar()->addMenu(plan.title);
        QAction* separator = nullptr;
        for (const int id : plan.ids) {
            if (id == 0) {
                separator = menu->addSeparator();
                continue;
            }
            // The separator above the recent files shows with them.
            if (id == Cmd::RecentFile1) recentSeparator_ = separator;
            menu->addAction(commands_->Place(id));
            separator = nullptr;
        }
        connect(menu, &QMenu::aboutToShow, this, &MainWindow::UpdateCommands);
    }
    for (const int id : WindowKeyCommands())
        addAction(commands_->Place(id));
}

QToolBar* MainWindow::AddBar(int id, const QString& title) {
    auto* bar = addToolBar(title);
    bar->setObjectName(QStringLiteral("bar%1").arg(id));
    bar->setIconSize(QSize(18, 18));
    bars_.insert(id, bar);
    connect(bar, &QToolBar::visibilityChanged, this, &MainWindow::UpdateCommands);
    if (auto* more = bar->findChild<QWidget*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More Commands"));
    for (const int command : ToolbarCommands(GetEdition(), id)) {
        if (command == 0) {
            bar->addSeparator();
        } else {
            bar->addAction(commands_->Place(command));
        }
    }
    return bar;
}

void MainWindow::BuildToolbars() {
    AddBar(Cmd::FileToolbar, QStringLiteral("File ToolBar"));
    QToolBar* font = AddBar(Cmd::FontToolbar, QStringLiteral("Font Toolbar"));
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

    // The bars fit the default window (1100 x 720) without an overflow chevron, with room on the
    // first row for more file commands. Basic and Standard: files and fonts, then the commands.
    // Advanced: files and fonts; the page boxes with the item and note commands; the structure
    // and graph commands.
    const Database::Edition edition = GetEdition();
    addToolBarBreak();
    if (edition == Database::Edition::Advanced) {
        QToolBar* page = AddBar(Cmd::PageToolbar, QStringLiteral("Page Toolbar"));
        const int widths[] = {130, 150, 150, 110};
        for (int i = 0; i < 4; ++i)
            AddBox(page, kPageBoxes[i], widths[i]);
        AddBar(Cmd::ItemToolbar, QStringLiteral("Item Toolbar"));
        AddBar(Cmd::NoteToolbar, QStringLiteral("Note Toolbar"));
        addToolBarBreak();
        AddBar(Cmd::ZeridodoToolbar, QStringLiteral("Zeridodo Toolbar"));
        AddBar(Cmd::GraphToolbar, QStringLiteral("Graph Toolbar"));
        return;
    }
    AddBar(Cmd::ZeridodoToolbar, QStringLiteral("Zeridodo Toolbar"));
    AddBar(Cmd::ItemToolbar, QStringLiteral("Item Toolbar"));
}

QComboBox* MainWindow::AddBox(QToolBar* bar, SelectionBox which, int width) {
    auto* box = new QComboBox(bar);
    box->setObjectName(QStringLiteral("box%1").arg(static_cast<int>(which)));
    // The widths suit the default 9-point font (14 pixels a line); a larger font widens them.
    box->setMinimumWidth(std::max(width, width * box->fontMetrics().height() / 14));
    box->setMaxVisibleItems(16);
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    static const char* const tips[] = {"Font",     "Font Size", "Zoom",         "View",
                                       "Scenario", "Company",   "Year or Graph"};
    box->setToolTip(
        QString::fromLatin1(tips[static_cast<int>(which) - static_cast<int>(SelectionBox::Font)]));
    box->setAccessibleName(box->toolTip());
    // The desktop's screen reader names a box by the label that points at it (a hidden one).
    auto* label = new QLabel(box->toolTip(), bar);
    label->setBuddy(box);
    label->hide();
    bar->addWidget(box);
    boxes_.insert(which, box);
    const bool presentation = which == SelectionBox::Font || which == SelectionBox::FontSize ||
                              which == SelectionBox::Zoom;
    connect(box, &QComboBox::activated, this, [this, which, presentation](int index) {
        if (presentation) {
            OnPresentationBox(which, index);
            // The keys that follow a choice are meant for the sheet.
            view_->setFocus(Qt::OtherFocusReason);
        } else {
            OnPageBox(which, index);
        }
    });
    if (presentation) {
        auto* escape = new EscapeToSheet(view_.get(), box);
        box->installEventFilter(escape);
        box->view()->installEventFilter(escape);
    }
    return box;
}

void MainWindow::BuildStatusBar() {
    message_ = new QLabel(QStringLiteral("Ready"), this);
    message_->setObjectName(QStringLiteral("StatusMessage"));
    statusBar()->addWidget(message_, 1);
    breachStatus_ = new QLabel(this);
    breachStatus_->setObjectName(QStringLiteral("BreachStatus"));
    statusBar()->addPermanentWidget(breachStatus_);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));
    // Every paint follows a calculation the sheet needed: the line reads what it left.
    connect(view_.get(), &View::SheetView::Painted, this, &MainWindow::UpdateBreachStatus);
}

// The lowest expected bank balance of the current scenario and company across its years and
// its months beyond the overdraft limit, from the values of the last calculation; worked out
// again only when the forecast's revision or the company changed.
void MainWindow::UpdateBreachStatus() {
    const auto& position = view_->Position();
    const BreachStatusKey key{document_->Revision(), position.view, position.scenario,
                              position.company, document_.get()};
    if (breachStatusKey_ && *breachStatusKey_ == key) return;
    breachStatusKey_ = key;
    if (document_->IsStale()) {
        breachStatusKey_.reset();  // the next paint calculates
        return;
    }
    breachStatus_->setText(BreachStatusLine(document_->Root(), position));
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
    // The stored size is ten times the one shown, so 100 appears as "10".
    show(Box(SelectionBox::FontSize), QString::number(fields.fontSize / 10));
    show(Box(SelectionBox::Zoom), QStringLiteral("%1%").arg(fields.zoom));
    filling_ = false;
}

// Refills the page boxes from the document, each from the entity the view currently stands on.
// Where an outer level cannot be found, the boxes below it stay empty. Editions without a page
// toolbar return at once.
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
    // Every view; below it what the view's current position holds, as far as it resolves (the
    // combined scenario and the consolidated company first).
    for (const auto& view : root.views)
        viewBox->addItem(FromStd(view->GetName()));
    const int v = std::max(0, view_->GetCurrentView());
    // A position without a scenario or company is read as -1, the index of the combined scenario
    // and the consolidated company.
    const int s = view_->GetCurrentScenario() == kNo ? -1 : view_->GetCurrentScenario();
    const int c = view_->GetCurrentCompany() == kNo ? -1 : view_->GetCurrentCompany();
    if (const auto* tabView = root.FindView(v)) {
        for (const auto& scenario : tabView->scenarios)
            scenarioBox->addItem(FromStd(scenario->GetName()));
    }
    if (const auto* scenario = root.FindScenario(v, s)) {
        for (const auto& company : scenario->companies)
            companyBox->addItem(FromStd(company->GetName()));
    }
    if (const auto* company = root.FindCompany(v, s, c)) {
        for (const auto& year : company->years)
            yearBox->addItem(QString::number(year->year));
        // The graphs live in the first year.
        if (const auto* first = company->FindYear(0)) {
            for (const auto& graph : first->graphs)
                yearBox->addItem(FromStd(graph->GetName()));
        }
    }
    filling_ = false;
    // clear() lost the selection, so it is set again level by level. Year and graph share a box,
    // and the graph comes last so that it wins when the position has one.
    for (const Level level :
         {Level::View, Level::Scenario, Level::Company, Level::Year, Level::Graph})
        ShowPosition(level, view_->Position().At(level));
}

void MainWindow::ShowPosition(Level level, int index) {
    // With no page boxes, or no entity at this level, there is nothing to select, but the position
    // may still have changed which commands are enabled.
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
            // Scenarios count from -1 for the combined one, while entries count from 0: the
            // combined scenario is entry 0 and scenario 0 is entry 1. OnPageBox() subtracts the 1
            // again.
            Box(SelectionBox::Scenario)->setCurrentIndex(index + 1);
            break;
        case Level::Company:  // after the consolidated company
            Box(SelectionBox::Company)->setCurrentIndex(index + 1);
            break;
        case Level::Year:
            Box(SelectionBox::YearOrGraph)->setCurrentIndex(index);
            break;
        case Level::Graph:
            // Graphs follow the years in the same box. With five years in entries 0 to 4, graph 2
            // is entry 5 + 2 = 7.
            Box(SelectionBox::YearOrGraph)
                ->setCurrentIndex(document_->Root().GetYearCount() + index);
            break;
    }
    filling_ = false;
    UpdateCommands();
}

// Ignores calls made while the boxes are being filled and the index -1 of an empty box. The choice
// runs inside Guard(), as it does not come from a command of the table.
void MainWindow::OnPresentationBox(SelectionBox box, int index) {
    if (filling_ || index < 0) return;
    const QString text = Box(box)->itemText(index);
    commands_->Guard([this, box, text] {
        switch (box) {
            case SelectionBox::Font:
                tools_->SetFontName(text);
                break;
            case SelectionBox::FontSize:
                tools_->SetFontSize(text.toInt());
                break;
            default:  // the zoom: "130%"
                tools_->SetZoom(QString(text).remove(QLatin1Char('%')).toInt());
                break;
        }
    });
    UpdateCommands();
}

void MainWindow::OnPageBox(SelectionBox box, int index) {
    if (filling_ || index < 0) return;
    commands_->Guard([this, box, index] {
        switch (box) {
            case SelectionBox::View:
                view_->SelectView(index);
                // Another view has its own scenarios, companies and years, so the boxes below are
                // filled again.
                FillPageBoxes();
                break;
            case SelectionBox::Scenario:  // the combined scenario first
                view_->SelectScenario(index - 1);
                FillPageBoxes();
                break;
            case SelectionBox::Company:  // the consolidated company first
                view_->SelectCompany(index - 1);
                break;
            default: {  // the years, then the graphs
                // The reverse of ShowPosition(). With five years lastYear is 4: entry 7 lies
                // beyond it and selects graph 7 - 4 - 1 = 2, while entry 4 is still a year.
                const int lastYear = document_->Root().GetYearCount() - 1;
                if (index > lastYear) {
                    view_->SelectGraph(index - lastYear - 1);
                } else {
                    view_->SelectYear(index);
                }
                break;
            }
        }
    });
    UpdateCommands();
}

// ---- context menus ----

QList<int> MainWindow::ContextCommands(View::MenuArea area) const {
    // The qualifier is needed because this member hides the free function of the same name.
    return Shell::ContextCommands(GetEdition(), area);
}

bool MainWindow::FillContextMenu(QMenu& menu, View::MenuArea area) {
    const QList<int> ids = ContextCommands(area);
    if (ids.isEmpty()) return false;
    UpdateCommands();
    for (const int id : ids) {
        if (id == 0) {
            menu.addSeparator();
        } else if (QAction* action = Command(id)) {
            menu.addAction(action);
        }
    }
    menu.addSeparator();
    QAction* help = menu.addAction(commands_->Icon(Cmd::HelpTopics), QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("ContextHelp"));
    connect(help, &QAction::triggered, this,
            [this, area] { help_->ShowHelp(HelpUrlOfArea(area)); });
    return true;
}

void MainWindow::ShowContextMenu(View::MenuArea area, QPoint globalPosition) {
    QMenu menu(this);
    if (FillContextMenu(menu, area)) menu.exec(globalPosition);
}

QUrl MainWindow::ContextHelpUrl() const {
    QWidget* widget = QApplication::widgetAt(QCursor::pos());
    // The mouse points at a toolbar button or box of this window to ask about it (not at the
    // context help button itself, which asks about the work in hand).
    const auto* pointed = qobject_cast<QToolButton*>(widget);
    const bool pointing =
        widget != nullptr && widget->window() == this &&
        ((pointed != nullptr && (pointed->defaultAction() == nullptr ||
                                 pointed->defaultAction()->data().toInt() != Cmd::ContextHelp)) ||
         qobject_cast<QComboBox*>(widget) != nullptr);
    if (!pointing) widget = QApplication::focusWidget();
    for (QWidget* w = widget; w != nullptr && w != this; w = w->parentWidget()) {
        if (const auto* button = qobject_cast<QToolButton*>(w)) {
            if (const QAction* action = button->defaultAction())
                return commands_->HelpUrl(action->data().toInt());
        }
        if (const auto* box = qobject_cast<QComboBox*>(w)) {
            for (auto it = boxes_.cbegin(); it != boxes_.cend(); ++it) {
                if (it.value() == box) return HelpUrlOfBox(it.key());
            }
        }
        if (w == view_.get()) break;
    }
    // The sheet: what is selected there.
    if (view_->GetCurrentGraph() >= 0) return HelpUrlOfArea(View::kGraphTab);
    if (view_->NoteSelection() != Database::EntityAddress()) return HelpUrlOfArea(View::kNoteArea);
    if (view_->GetSelectedType() >= 0) return HelpUrlOfArea(View::kSheetArea);
    return HelpUrl(QStringLiteral("sheet.html"));
}

// ---- window placement ----

bool MainWindow::RestorePlacement() {
    // Restores size, position and toolbars, but only returns whether the window was maximized, so
    // the caller has to show it that way. A saved width is the sign that a normal placement was
    // stored.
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
        // Fits the saved rectangle to the present screen: a left edge of 480 saved on a screen
        // 1920 wide becomes 480 * 1280 / 1920 = 320 on one 1280 wide. The 64-bit values keep the
        // product from overflowing, and a saved size of zero or less leaves the value unscaled
        // instead of dividing by it.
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
        // A missing or zero height or width would give an unusable window, so the default size
        // from the constructor stays.
        haveRect = rect.width() > 0 && rect.height() > 0;
    }
    // The group must be closed first, or the toolbar key below would be looked up inside the
    // window's section.
    settings_.endGroup();
    if (haveRect) setGeometry(rect);
    const QByteArray state =
        settings_.value(edition_.toolbarSection + QStringLiteral("/State")).toByteArray();
    if (!state.isEmpty()) restoreState(state);  // a state that does not fit is ignored
    UpdateCommands();
    return maximized;
}

// The toolbar state is written before the group is opened, since its key already names its own
// section.
void MainWindow::SavePlacement() {
    settings_.setValue(edition_.toolbarSection + QStringLiteral("/State"), saveState());
    settings_.beginGroup(edition_.windowSection);
    // A maximized window stores just the flag. The last normal rectangle stays in the settings
    // untouched and is not overwritten with the size of the full screen.
    if (isMaximized()) {
        settings_.setValue(QStringLiteral("maximized"), 1);
    } else {
        // The screen size is stored with the rectangle because RestorePlacement() scales by it.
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
    // Saved before the question about changes, so the placement is kept even when the user then
    // cancels the close.
    SavePlacement();
    // A save prompt that fails keeps the window and the document.
    bool saved = false;
    commands_->Guard([this, &saved] { saved = SaveModified(); });
    if (!saved) {
        event->ignore();
        return;
    }
    // The view must let go of the document before Close() empties it, or a late repaint could read
    // what is no longer there.
    view_->SetDocument(nullptr);
    document_->Close();
    event->accept();
}

// Accepts a drag as soon as one of its addresses is a local file. Anything else is left
// unaccepted, so no drop follows.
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
            // Brings the window to the front, as a drag usually starts in another program and
            // opening may have to ask about unsaved changes.
            activateWindow();
            const QString path = url.toLocalFile();
            commands_->Guard([this, &path] { OpenWithPrompt(path); });
            // Only the first local file is opened, because the window holds one document; further
            // files in the drop are ignored.
            return;
        }
    }
}

}  // namespace Shell
