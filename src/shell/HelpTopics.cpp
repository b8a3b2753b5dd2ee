#include "shell/HelpTopics.h"

#include "shell/RecentFiles.h"

namespace Shell {

namespace {

// Where each command is described: the page and the section.
struct CommandTopic {
    int id;
    const char* file;
    const char* section;
};

constexpr CommandTopic kCommandTopics[] = {
    {Cmd::FileNew, "getting-started.html", "new"},
    {Cmd::FileOpen, "getting-started.html", "files"},
    {Cmd::FileSave, "getting-started.html", "files"},
    {Cmd::FileSaveAs, "getting-started.html", "files"},
    {Cmd::AppExit, "getting-started.html", "files"},
    {Cmd::EditUndo, "entering-figures.html", "undo"},
    {Cmd::EditRedo, "entering-figures.html", "undo"},
    {Cmd::EditCopy, "entering-figures.html", "copy"},
    {Cmd::EditPaste, "entering-figures.html", "paste"},
    {Cmd::CopySheet, "entering-figures.html", "copy-sheet"},
    {Cmd::Print, "printing.html", "print"},
    {Cmd::PrintPreview, "printing.html", "print"},
    {Cmd::PrintSummary, "printing.html", "summary"},
    {Cmd::PrintSetup, "printing.html", "setup"},
    {Cmd::PageSetup, "printing.html", "setup"},
    {Cmd::ExportPdf, "printing.html", "pdf"},
    {Cmd::AppAbout, "getting-started.html", "editions"},
    {Cmd::CheckForUpdates, "getting-started.html", "updates"},
    {Cmd::OpenSampleForecast, "getting-started.html", "sample"},
    {Cmd::HelpTopics, "index.html", "contents"},
    {Cmd::Help, "index.html", "contents"},
    {Cmd::ContextHelp, "index.html", "top"},
    {Cmd::FileToolbar, "sheet.html", "toolbars"},
    {Cmd::FontToolbar, "sheet.html", "fonts"},
    {Cmd::ZeridodoToolbar, "sheet.html", "toolbars"},
    {Cmd::ItemToolbar, "sheet.html", "toolbars"},
    {Cmd::StatusBar, "sheet.html", "toolbars"},
    {Cmd::OverdraftBreaches, "trouble.html", "marks"},
    {Cmd::PageToolbar, "scenarios-companies.html", "boxes"},
    {Cmd::GraphToolbar, "graphs.html", "commands"},
    {Cmd::NoteToolbar, "notes.html", "commands"},
    {Cmd::TaxSetup, "tax.html", "setup"},
    {Cmd::DisplayOptions, "sheet.html", "display-options"},
    {Cmd::ExportToExcel, "export.html", "command"},
    {Cmd::Import, "import.html", "dialog"},
    {Cmd::AddYear, "years.html", "add"},
    {Cmd::EditYear, "years.html", "edit"},
    {Cmd::RemoveYear, "years.html", "edit"},
    {Cmd::HideYear, "scenarios-companies.html", "hiding"},
    {Cmd::UnhideYear, "scenarios-companies.html", "hiding"},
    {Cmd::OffsetZeridodo, "years.html", "offset"},
    {Cmd::AddScenario, "scenarios-companies.html", "scenarios"},
    {Cmd::EditScenario, "scenarios-companies.html", "scenarios"},
    {Cmd::RemoveScenario, "scenarios-companies.html", "scenarios"},
    {Cmd::HideScenario, "scenarios-companies.html", "hiding"},
    {Cmd::UnhideScenario, "scenarios-companies.html", "hiding"},
    {Cmd::AddCompany, "scenarios-companies.html", "companies"},
    {Cmd::EditCompany, "scenarios-companies.html", "companies"},
    {Cmd::RemoveCompany, "scenarios-companies.html", "companies"},
    {Cmd::HideCompany, "scenarios-companies.html", "hiding"},
    {Cmd::UnhideCompany, "scenarios-companies.html", "hiding"},
    {Cmd::AddView, "scenarios-companies.html", "views"},
    {Cmd::EditView, "scenarios-companies.html", "views"},
    {Cmd::RemoveView, "scenarios-companies.html", "views"},
    {Cmd::HideView, "scenarios-companies.html", "hiding"},
    {Cmd::UnhideView, "scenarios-companies.html", "hiding"},
    {Cmd::AddItem, "entering-figures.html", "rows"},
    {Cmd::EditItem, "entering-figures.html", "item-editor"},
    {Cmd::MergeItem, "entering-figures.html", "rows"},
    {Cmd::DeleteItem, "entering-figures.html", "rows"},
    {Cmd::HideItem, "entering-figures.html", "rows"},
    {Cmd::UnhideItem, "entering-figures.html", "rows"},
    {Cmd::AddNote, "notes.html", "commands"},
    {Cmd::EditNote, "notes.html", "commands"},
    {Cmd::DeleteNote, "notes.html", "commands"},
    {Cmd::HideNote, "notes.html", "commands"},
    {Cmd::UnhideNote, "notes.html", "commands"},
    {Cmd::GraphSetup, "graphs.html", "setup"},
    {Cmd::AddGraph, "graphs.html", "add"},
    {Cmd::EditGraph, "graphs.html", "add"},
    {Cmd::RemoveGraph, "graphs.html", "commands"},
    {Cmd::HideGraph, "graphs.html", "commands"},
    {Cmd::UnhideGraph, "graphs.html", "commands"},
};

}  // namespace

const QList<HelpPage>& HelpPages() {
    static const QList<HelpPage> pages = {
        {QStringLiteral("index.html"), QStringLiteral("Contents")},
        {QStringLiteral("getting-started.html"), QStringLiteral("Getting started")},
        {QStringLiteral("sheet.html"), QStringLiteral("The sheet")},
        {QStringLiteral("entering-figures.html"), QStringLiteral("Entering figures")},
        {QStringLiteral("scenarios-companies.html"),
         QStringLiteral("Scenarios, companies and views")},
        {QStringLiteral("years.html"), QStringLiteral("Years")},
        {QStringLiteral("tax.html"), QStringLiteral("Tax")},
        {QStringLiteral("notes.html"), QStringLiteral("Notes")},
        {QStringLiteral("graphs.html"), QStringLiteral("Graphs")},
        {QStringLiteral("trouble.html"), QStringLiteral("Seeing trouble coming")},
        {QStringLiteral("printing.html"), QStringLiteral("Printing")},
        {QStringLiteral("import.html"), QStringLiteral("Importing actual figures")},
        {QStringLiteral("export.html"), QStringLiteral("Exporting to a spreadsheet")},
        {QStringLiteral("command-line.html"), QStringLiteral("The command-line tool")},
        {QStringLiteral("keys.html"), QStringLiteral("Keys")},
    };
    return pages;
}

QUrl HelpUrl(const QString& file, const QString& section) {
    QUrl url(QStringLiteral("qrc:/help/") + file);
    if (!section.isEmpty()) url.setFragment(section);
    return url;
}

QUrl HelpContentsUrl() {
    return HelpUrl(QStringLiteral("index.html"));
}

QUrl HelpUrlOfCommand(int id) {
    if (id >= Cmd::RecentFile1 && id < Cmd::RecentFile1 + RecentFiles::kSize)
        return HelpUrl(QStringLiteral("getting-started.html"), QStringLiteral("files"));
    for (const CommandTopic& topic : kCommandTopics) {
        if (topic.id == id)
            return HelpUrl(QString::fromLatin1(topic.file), QString::fromLatin1(topic.section));
    }
    return HelpContentsUrl();
}

QUrl HelpUrlOfArea(View::MenuArea area) {
    switch (area) {
        case View::kViewTab:
            return HelpUrl(QStringLiteral("scenarios-companies.html"), QStringLiteral("views"));
        case View::kScenarioTab:
            return HelpUrl(QStringLiteral("scenarios-companies.html"), QStringLiteral("scenarios"));
        case View::kCompanyTab:
            return HelpUrl(QStringLiteral("scenarios-companies.html"), QStringLiteral("companies"));
        case View::kYearTab:
            return HelpUrl(QStringLiteral("years.html"));
        case View::kGraphTab:
        case View::kGraphPage:
            return HelpUrl(QStringLiteral("graphs.html"));
        case View::kNoteArea:
            return HelpUrl(QStringLiteral("notes.html"));
        case View::kSheetArea:
            return HelpUrl(QStringLiteral("entering-figures.html"));
        case View::kNoMenu:
            break;
    }
    return HelpUrl(QStringLiteral("sheet.html"));
}

QUrl HelpUrlOfBox(SelectionBox box) {
    switch (box) {
        case SelectionBox::Font:
        case SelectionBox::FontSize:
        case SelectionBox::Zoom:
            return HelpUrl(QStringLiteral("sheet.html"), QStringLiteral("fonts"));
        case SelectionBox::View:
        case SelectionBox::Scenario:
        case SelectionBox::Company:
        case SelectionBox::YearOrGraph:
            break;
    }
    return HelpUrl(QStringLiteral("scenarios-companies.html"), QStringLiteral("boxes"));
}

}  // namespace Shell
