#include "shell/CommandIcons.h"

#include "shell/Commands.h"

namespace Shell {

namespace {

// A command's picture: a freedesktop theme name (the shipped picture of that name stands in when
// the theme has none), or the name of a picture of the program's own.
struct IconSpec {
    int id;
    const char* theme;
    const char* own;
};

constexpr IconSpec kIcons[] = {
    {Cmd::FileNew, "document-new", nullptr},
    {Cmd::FileOpen, "document-open", nullptr},
    {Cmd::FileSave, "document-save", nullptr},
    {Cmd::FileSaveAs, "document-save-as", nullptr},
    {Cmd::EditUndo, "edit-undo", nullptr},
    {Cmd::EditRedo, "edit-redo", nullptr},
    {Cmd::EditCopy, "edit-copy", nullptr},
    {Cmd::EditPaste, "edit-paste", nullptr},
    {Cmd::CopySheet, nullptr, "copy-sheet"},
    {Cmd::Print, "document-print", nullptr},
    {Cmd::PrintPreview, "document-print-preview", nullptr},
    {Cmd::PrintSummary, "document-print", nullptr},
    {Cmd::PageSetup, "document-page-setup", nullptr},
    {Cmd::ExportPdf, "document-export", nullptr},
    {Cmd::AppExit, "application-exit", nullptr},
    {Cmd::AppAbout, "help-about", nullptr},
    {Cmd::HelpTopics, "help-contents", nullptr},
    {Cmd::ContextHelp, "help-contextual", nullptr},
    {Cmd::CheckForUpdates, "system-software-update", nullptr},
    {Cmd::OpenSampleForecast, nullptr, "open-sample"},
    {Cmd::DisplayOptions, nullptr, "display-options"},
    {Cmd::TaxSetup, nullptr, "tax-setup"},
    {Cmd::OffsetZeridodo, nullptr, "offset"},
    {Cmd::ExportToExcel, nullptr, "export"},
    {Cmd::Import, nullptr, "import"},
    {Cmd::AddView, nullptr, "add-view"},
    {Cmd::EditView, nullptr, "edit-view"},
    {Cmd::RemoveView, nullptr, "remove-view"},
    {Cmd::HideView, nullptr, "hide-view"},
    {Cmd::UnhideView, nullptr, "unhide-view"},
    {Cmd::AddScenario, nullptr, "add-scenario"},
    {Cmd::EditScenario, nullptr, "edit-scenario"},
    {Cmd::RemoveScenario, nullptr, "remove-scenario"},
    {Cmd::HideScenario, nullptr, "hide-scenario"},
    {Cmd::UnhideScenario, nullptr, "unhide-scenario"},
    {Cmd::AddCompany, nullptr, "add-company"},
    {Cmd::EditCompany, nullptr, "edit-company"},
    {Cmd::RemoveCompany, nullptr, "remove-company"},
    {Cmd::HideCompany, nullptr, "hide-company"},
    {Cmd::UnhideCompany, nullptr, "unhide-company"},
    {Cmd::AddYear, nullptr, "add-year"},
    {Cmd::EditYear, nullptr, "edit-year"},
    {Cmd::RemoveYear, nullptr, "remove-year"},
    {Cmd::HideYear, nullptr, "hide-year"},
    {Cmd::UnhideYear, nullptr, "unhide-year"},
    {Cmd::AddItem, nullptr, "add-item"},
    {Cmd::EditItem, nullptr, "edit-item"},
    {Cmd::MergeItem, nullptr, "merge-item"},
    {Cmd::DeleteItem, nullptr, "remove-item"},
    {Cmd::HideItem, nullptr, "hide-item"},
    {Cmd::UnhideItem, nullptr, "unhide-item"},
    {Cmd::GraphSetup, nullptr, "graph-setup"},
    {Cmd::AddGraph, nullptr, "add-graph"},
    {Cmd::EditGraph, nullptr, "edit-graph"},
    {Cmd::RemoveGraph, nullptr, "remove-graph"},
    {Cmd::HideGraph, nullptr, "hide-graph"},
    {Cmd::UnhideGraph, nullptr, "unhide-graph"},
    {Cmd::AddNote, nullptr, "add-note"},
    {Cmd::EditNote, nullptr, "edit-note"},
    {Cmd::DeleteNote, nullptr, "remove-note"},
    {Cmd::HideNote, nullptr, "hide-note"},
    {Cmd::UnhideNote, nullptr, "unhide-note"},
};

const IconSpec* SpecOf(int id) {
    for (const IconSpec& spec : kIcons) {
        if (spec.id == id) return &spec;
    }
    return nullptr;
}

}  // namespace

QString CommandThemeName(int id) {
    const IconSpec* spec = SpecOf(id);
    return spec != nullptr && spec->theme != nullptr ? QString::fromLatin1(spec->theme) : QString();
}

QString CommandIconResource(int id) {
    const IconSpec* spec = SpecOf(id);
    if (spec == nullptr) return {};
    return QStringLiteral(":/icons/") +
           QString::fromLatin1(spec->theme != nullptr ? spec->theme : spec->own) +
           QStringLiteral(".svg");
}

QIcon CommandIcon(int id, QStyle* /*style*/) {
    const QString resource = CommandIconResource(id);
    if (resource.isEmpty()) return {};
    const QIcon shipped(resource);
    const QString theme = CommandThemeName(id);
    return theme.isEmpty() ? shipped : QIcon::fromTheme(theme, shipped);
}

}  // namespace Shell
