/*
 * Builds the edition's menu bar, toolbars and context menus as plain lists of command ids in
 * display order. Two small tables feed the rest: one gives the five commands of a level, the other
 * the levels an edition offers, and a helper joins them into a level's group. Menus, toolbars and
 * tab menus reuse that group, so a change to it shows in all three. Nothing is stored between
 * calls: each list follows from the arguments, apart from the update entry, which also depends on
 * the platform check.
 */
#include "shell/MenuLayout.h"

#include "dialogs/UpdateDialog.h"
#include "shell/Commands.h"
#include "shell/RecentFiles.h"

namespace Shell {

using Database::Edition;
using Database::Level;

// Takes no edition: it names hide and unhide commands for each level, and Group() drops them where
// the edition has none. The values fill LevelCommands by position, so each list must keep the
// order add, edit, remove, hide, unhide.
LevelCommands CommandsOf(Level level) {
    switch (level) {
        case Level::View:
            return {Cmd::AddView, Cmd::EditView, Cmd::RemoveView, Cmd::HideView, Cmd::UnhideView};
        case Level::Scenario:
            return {Cmd::AddScenario, Cmd::EditScenario, Cmd::RemoveScenario, Cmd::HideScenario,
                    Cmd::UnhideScenario};
        case Level::Company:
            return {Cmd::AddCompany, Cmd::EditCompany, Cmd::RemoveCompany, Cmd::HideCompany,
                    Cmd::UnhideCompany};
        // Year leaves the switch and shares the return at the end, which also gives the function a
        // result for a value outside the enumeration.
        case Level::Year:
            break;
        case Level::Graph:
            return {Cmd::AddGraph, Cmd::EditGraph, Cmd::RemoveGraph, Cmd::HideGraph,
                    Cmd::UnhideGraph};
    }
    return {Cmd::AddYear, Cmd::EditYear, Cmd::RemoveYear, Cmd::HideYear, Cmd::UnhideYear};
}

// The order here is the order of the groups in the menu and on the toolbar. ContextCommands() also
// uses the list to decide whether a tab has a menu, so adding a level here opens its tab menu too.
// Level::Graph is not listed because its group stands in a menu and toolbar of its own.
QList<Level> MenuLevels(Edition edition) {
    switch (edition) {
        case Edition::Basic:
            return {Level::Year};
        case Edition::Standard:
            return {Level::Scenario, Level::Company, Level::Year};
        case Edition::Advanced:
            break;
    }
    return {Level::View, Level::Scenario, Level::Company, Level::Year};
}

namespace {

// A level's group: add, edit, remove, and in the Advanced edition hide and unhide.
QList<int> Group(Edition edition, Level level) {
    // For Level::Year this gives three ids in the Basic and Standard editions and five in
    // Advanced.
    const LevelCommands c = CommandsOf(level);
    if (edition == Edition::Advanced) return {c.add, c.edit, c.remove, c.hide, c.unhide};
    return {c.add, c.edit, c.remove};
}

}  // namespace

QList<MenuPlan> MenuBarCommands(Edition edition) {
    const bool advanced = edition == Edition::Advanced;
    QList<MenuPlan> menus;

    QList<int> file{Cmd::FileNew,
                    Cmd::FileOpen,
                    Cmd::FileSave,
                    Cmd::FileSaveAs,
                    0,
                    Cmd::Print,
                    Cmd::PrintPreview,
                    Cmd::PrintSummary,
                    Cmd::PrintSetup,
                    Cmd::PageSetup,
                    Cmd::ExportPdf,
                    0};
    // The recent-file ids must be consecutive from RecentFile1, since each is worked out by adding
    // its place: i = 0 gives RecentFile1, i = 2 gives RecentFile1 + 2. The places run up to kSize
    // - 1, so kSize ids have to be kept free for them.
    for (int i = 0; i < RecentFiles::kSize; ++i)
        file.append(Cmd::RecentFile1 + i);
    // This separator closes the block of recent files; the 0 that ends the list above opens it.
    file += {0, Cmd::AppExit};
    menus.append({QStringLiteral("&File"), file});

    // No mnemonic: every letter of "Edit" is an accelerator of the Item and Zeridodo menus
    // (Alt+E, Alt+D, Alt+I, Alt+T).
    menus.append(
        {QStringLiteral("Edit"),
         {Cmd::EditUndo, Cmd::EditRedo, 0, Cmd::EditCopy, Cmd::EditPaste, Cmd::CopySheet}});

    QList<int> view{Cmd::FileToolbar, Cmd::FontToolbar, Cmd::ZeridodoToolbar, Cmd::ItemToolbar};
    // The toolbars for pages, graphs and notes can be switched only in the Advanced edition; the
    // status bar entry follows whichever toolbars are listed.
    if (advanced) view += {Cmd::PageToolbar, Cmd::GraphToolbar, Cmd::NoteToolbar};
    view += {Cmd::StatusBar, 0, Cmd::OverdraftBreaches};
    menus.append({QStringLiteral("Vie&w"), view});

    QList<int> zeridodo{Cmd::TaxSetup, Cmd::DisplayOptions};
    if (advanced) zeridodo.append(Cmd::OffsetZeridodo);
    if (edition != Edition::Basic) zeridodo.append(Cmd::Import);
    zeridodo.append(Cmd::ExportToExcel);
    // Each group brings its own leading separator, so none is left over at the end. Standard adds
    // 0 and three commands for each of three levels, 12 entries; Advanced adds 0 and five commands
    // for each of four levels, 24 entries.
    for (const Level level : MenuLevels(edition))
        zeridodo += QList<int>{0} + Group(edition, level);
    menus.append({QStringLiteral("&Zeridodo"), zeridodo});

    menus.append({QStringLiteral("Item"),
                  {Cmd::EditItem, Cmd::AddItem, Cmd::MergeItem, Cmd::DeleteItem, Cmd::HideItem,
                   Cmd::UnhideItem}});
    // The graph group is added by hand because MenuLevels() leaves Level::Graph out. Inside this
    // branch Group() gives all five commands.
    if (advanced) {
        menus.append(
            {QStringLiteral("&Note"),
             {Cmd::EditNote, Cmd::AddNote, Cmd::DeleteNote, Cmd::HideNote, Cmd::UnhideNote}});
        menus.append({QStringLiteral("G&raph"),
                      QList<int>{Cmd::GraphSetup, 0} + Group(edition, Level::Graph)});
    }

    // The help, the sample after it; then the program: About, Check For Updates (none where
    // the system's packages bring the updates).
    QList<int> help{Cmd::HelpTopics, Cmd::OpenSampleForecast, 0, Cmd::AppAbout};
    if (Dialog::SelfUpdate()) help.append(Cmd::CheckForUpdates);
    menus.append({QStringLiteral("Hel&p"), help});
    return menus;
}

// Neither command is in the lists of MenuBarCommands(), so their keys cannot come from a menu
// entry. ContextHelp also has a button on the file toolbar.
QList<int> WindowKeyCommands() {
    return {Cmd::Help, Cmd::ContextHelp};
}

// The bar is named by the same id as its entry in the View menu. FontToolbar and PageToolbar have
// no case and end in the default with an empty list.
QList<int> ToolbarCommands(Edition edition, int bar) {
    const bool advanced = edition == Edition::Advanced;
    switch (bar) {
        case Cmd::FileToolbar:
            return {Cmd::FileNew,
                    Cmd::FileOpen,
                    Cmd::FileSave,
                    0,
                    Cmd::EditUndo,
                    Cmd::EditRedo,
                    Cmd::EditCopy,
                    Cmd::EditPaste,
                    0,
                    Cmd::Print,
                    Cmd::PrintPreview,
                    0,
                    Cmd::AppAbout,
                    Cmd::ContextHelp};
        case Cmd::ZeridodoToolbar: {
            QList<int> ids{Cmd::DisplayOptions, Cmd::TaxSetup};
            if (advanced) ids.append(Cmd::OffsetZeridodo);
            // In the Basic edition the finished list is DisplayOptions, TaxSetup, 0, AddYear,
            // EditYear, RemoveYear, 0, ExportToExcel.
            for (const Level level : MenuLevels(edition))
                ids += QList<int>{0} + Group(edition, level);
            if (edition != Edition::Basic) ids += QList<int>{0, Cmd::Import};
            // The Basic edition keeps the export apart; the others next to the import.
            ids += edition == Edition::Basic ? QList<int>{0, Cmd::ExportToExcel}
                                             : QList<int>{Cmd::ExportToExcel};
            return ids;
        }
        case Cmd::ItemToolbar:
            return {Cmd::AddItem,  Cmd::EditItem,  Cmd::MergeItem, Cmd::DeleteItem, 0,
                    Cmd::HideItem, Cmd::UnhideItem};
        case Cmd::GraphToolbar:
            if (!advanced) return {};
            return QList<int>{Cmd::GraphSetup, 0} + Group(edition, Level::Graph);
        case Cmd::NoteToolbar:
            if (!advanced) return {};
            return {Cmd::AddNote,  Cmd::EditNote,  Cmd::DeleteNote, 0,
                    Cmd::HideNote, Cmd::UnhideNote};
        default:
            return {};
    }
}

QList<int> ContextCommands(Edition edition, View::MenuArea area) {
    const bool advanced = edition == Edition::Advanced;
    switch (area) {
        case View::kViewTab:
        case View::kScenarioTab:
        case View::kCompanyTab:
        case View::kYearTab: {
            // The cast relies on the four tab areas following one another in the order of Level,
            // with the view tab at Level's value 0. Reordering either enumeration would give a tab
            // the commands of another level.
            const Level level = static_cast<Level>(area - View::kViewTab);
            // In the Standard edition the view tab stops here, and in Basic only the year tab gets
            // past.
            if (!MenuLevels(edition).contains(level)) return {};
            return Group(edition, level);
        }
        // The graph tab stays out of the cast above: MenuLevels() never contains Level::Graph, so
        // the check there would refuse it even in the Advanced edition.
        case View::kGraphTab:
            if (!advanced) return {};
            return QList<int>{Cmd::GraphSetup, 0} + Group(edition, Level::Graph);
        case View::kNoteArea:
            if (!advanced) return {};
            return {Cmd::EditNote, Cmd::AddNote, Cmd::DeleteNote, Cmd::HideNote, Cmd::UnhideNote};
        case View::kGraphPage:
            if (!advanced) return {};
            return {Cmd::GraphSetup, 0, Cmd::CopySheet};
        case View::kSheetArea:
            // The Item submenu, then the clipboard's commands on the row and the sheet.
            return {Cmd::EditItem,
                    Cmd::AddItem,
                    Cmd::MergeItem,
                    Cmd::DeleteItem,
                    Cmd::HideItem,
                    Cmd::UnhideItem,
                    0,
                    Cmd::EditCopy,
                    Cmd::EditPaste,
                    Cmd::CopySheet};
        // Named instead of covered by a default, so that a compiler can warn when a new area is
        // added without a case.
        case View::kNoMenu:
            break;
    }
    return {};
}

}  // namespace Shell
