#pragma once

namespace Shell {

// The selection boxes of the font and page toolbars. The values number their object names
// ("box104").
enum class SelectionBox : int {
    Font = 104,
    FontSize = 105,
    Zoom = 106,
    View = 107,
    Scenario = 108,
    Company = 109,
    YearOrGraph = 110,  // the years in order, then the graphs
};

}  // namespace Shell

// Command ids of the menus, accelerators and toolbars.
namespace Shell::Cmd {

enum : int {
    FileNew = 57600,
    FileOpen = 57601,
    FileSave = 57603,
    FileSaveAs = 57604,
    PrintSetup = 57606,
    Print = 57607,
    PrintPreview = 57609,
    RecentFile1 = 57616,
    AppExit = 57665,
    AppAbout = 57664,
    HelpTopics = 57667,
    ContextHelp = 57669,
    Help = 57670,
    EditUndo = 57643,
    EditRedo = 57644,
    EditCopy = 57634,
    EditPaste = 57637,
    PageSetup = 32851,
    CheckForUpdates = 32893,
    ExportPdf = 32960,           // our own: File > Export PDF
    OpenSampleForecast = 32961,  // our own: Help > Open Sample Forecast
    PrintSummary = 32962,        // our own: File > Print Summary
    OverdraftBreaches = 32963,   // our own: View > Highlight Overdraft Breaches
    CopySheet = 32964,           // our own: Edit > Copy Sheet

    FileToolbar = 32802,
    FontToolbar = 32803,
    ZeridodoToolbar = 32799,
    ItemToolbar = 32801,
    StatusBar = 59393,
    PageToolbar = 32810,
    GraphToolbar = 32842,
    NoteToolbar = 32892,

    TaxSetup = 32782,
    DisplayOptions = 32781,
    ExportToExcel = 32783,
    AddYear = 32795,
    EditYear = 32796,
    RemoveYear = 32797,
    HideYear = 32792,
    UnhideYear = 32798,
    Import = 32811,
    AddScenario = 32784,
    EditScenario = 32785,
    RemoveScenario = 32786,
    HideScenario = 32787,
    UnhideScenario = 32788,
    AddCompany = 32789,
    EditCompany = 32790,
    RemoveCompany = 32791,
    HideCompany = 32793,
    UnhideCompany = 32794,
    OffsetZeridodo = 32849,
    AddView = 32855,
    EditView = 32856,
    RemoveView = 32857,
    HideView = 32858,
    UnhideView = 32859,

    EditItem = 32777,
    AddItem = 32776,
    MergeItem = 32872,
    DeleteItem = 32778,
    HideItem = 32779,
    UnhideItem = 32780,

    EditNote = 32882,
    AddNote = 32883,
    DeleteNote = 32884,
    HideNote = 32885,
    UnhideNote = 32886,

    GraphSetup = 32835,
    AddGraph = 32830,
    EditGraph = 32831,
    RemoveGraph = 32832,
    HideGraph = 32833,
    UnhideGraph = 32834,
};

}  // namespace Shell::Cmd
