/*
 * Registers the graph commands and carries out setup, add and rename through dialogs, while
 * removing, hiding and unhiding come as ready pairs of body and enable rule. Document changes are
 * built as Doc edits and handed to Apply. Register has to run first: it stores the table and
 * connects the view's EditorRequested signal, through which a request from the sheet runs the same
 * command as the menu does. The enable rules look at the document and the view's position when
 * called, so they follow the selection.
 */
#include "shell/GraphCommands.h"

#include "dialogs/DialogRunner.h"
#include "dialogs/GraphDialogs.h"
#include "document/Document.h"
#include "document/GraphEdits.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/HideAndUnhide.h"
#include "view/SheetView.h"

namespace Shell {

namespace {

// The sheet shows a graph of a company that exists.
bool GraphShown(const Doc::Document& document, const Database::EntityAddress& p) {
    // A graph position has a graph index and no year. For example, graph 2 with the year unset
    // goes on to the lookup, while graph 2 with year 1 is refused here.
    if (p.graph < 0 || p.year != Database::EntityAddress::NoIndex) return false;
    // A company's graphs are looked up in its year 0, whatever year is in use elsewhere, so a
    // company that can't be found gives null and counts as showing no graph.
    const auto* year = document.Root().FindYear(p.view, p.scenario, p.company, 0);
    return year != nullptr && year->graphs.Find(p.graph) != nullptr;
}

}  // namespace

void GraphCommands::Register(CommandTable& table) {
    // Outside the Advanced edition nothing is defined or connected, and table_ stays null.
    if (!IsAdvanced()) return;
    table_ = &table;
    // The enable rules below capture these two and run long after this call. That works because
    // they are references to the objects behind context_, not local copies.
    const Doc::Document& document = context_.document;
    const View::SheetView& view = context_.view;
    const auto page = [](const char* section) {
        return HelpTopic{QStringLiteral("graphs.html"), QString::fromLatin1(section)};
    };
    // Lets the shared hide and unhide code send its edits through this handler's Apply.
    const auto apply = [this](const Doc::Edit& edit) { return Apply(edit); };
    table.Define({
        .id = Cmd::GraphSetup,
        .text = QStringLiteral("&Graph Setup"),
        .keys = {Qt::CTRL | Qt::Key_G},
        .picture = OwnPicture("graph-setup"),
        .help = page("setup"),
        .body = [this] { Setup(); },
        .enabled = [&document, &view] { return GraphShown(document, view.Position()); },
    });
    table.Define({
        .id = Cmd::AddGraph,
        .text = QStringLiteral("&Add Graph"),
        .keys = {Qt::ALT | Qt::Key_G},
        .picture = OwnPicture("add-graph"),
        .help = page("add"),
        .body = [this] { Add(); },
    });
    table.Define({
        .id = Cmd::EditGraph,
        .text = QStringLiteral("&Edit Graph"),
        .keys = {Qt::ALT | Qt::SHIFT | Qt::Key_G},
        .picture = OwnPicture("edit-graph"),
        .help = page("add"),
        .body = [this] { Rename(); },
        .enabled = [&document,
                    &view] { return Doc::RenameGraph::Enabled(document, view.Position()); },
    });
    const Behaviour removal = Removal(Database::Level::Graph);
    table.Define({
        .id = Cmd::RemoveGraph,
        .text = QStringLiteral("&Remove Graph"),
        .keys = {Qt::CTRL | Qt::ALT | Qt::SHIFT | Qt::Key_G},
        .picture = OwnPicture("remove-graph"),
        .help = page("commands"),
        .body = removal.body,
        .enabled = removal.enabled,
    });
    const Behaviour hiding = Hiding(context_, Database::Level::Graph, apply);
    table.Define({
        .id = Cmd::HideGraph,
        .text = QStringLiteral("&Hide Graph"),
        .picture = OwnPicture("hide-graph"),
        .help = page("commands"),
        .body = hiding.body,
        .enabled = hiding.enabled,
    });
    const Behaviour unhiding = Unhiding(context_, Database::Level::Graph, apply);
    table.Define({
        .id = Cmd::UnhideGraph,
        .text = QStringLiteral("&Unhide Graph"),
        .picture = OwnPicture("unhide-graph"),
        .help = page("commands"),
        .body = unhiding.body,
        .enabled = unhiding.enabled,
    });
    // The address sent with the signal is dropped: the commands read the view's position
    // themselves when they run.
    connect(&context_.view, &View::SheetView::EditorRequested, this,
            [this](int what, const Database::EntityAddress&) { OnEditorRequested(what); });
}

// The dialog's callback passes back just the ok flag of each edit. Run's result is ignored because
// nothing is left to commit when the dialog closes.
void GraphCommands::Setup() {
    // Every change is applied at once; the dialog only closes.
    Dialog::GraphSetupDialog dialog(
        context_.document.Root(), context_.view.Position(),
        [this](const Doc::Edit& edit) { return Apply(edit).ok; }, context_.window);
    Dialog::Run(dialog);
}

// The dialog offers the document's graphs as sources to copy from. Cancelling returns before an
// edit is built, so the document is untouched.
void GraphCommands::Add() {
    Dialog::AddGraphDialog dialog(Doc::GraphCopyList(context_.document.Root()), context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    Apply(Doc::AddGraph(dialog.Name().toStdString(), dialog.CopyFrom()));
}

void GraphCommands::Rename() {
    const auto& p = context_.view.Position();
    const auto* year = context_.document.Root().FindYear(p.view, p.scenario, p.company, 0);
    const auto* graph = year != nullptr ? year->graphs.Find(p.graph) : nullptr;
    // The lookup is repeated here rather than left to the enable rule, since the current name is
    // read through this pointer to fill the dialog.
    if (graph == nullptr) return;
    Dialog::EditGraphDialog dialog(QString::fromStdString(graph->GetName()), context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    // The index is kept as a plain value so that the edit and the reselection after it name the
    // same graph, even if applying the edit moves the view's position.
    const int index = p.graph;
    Apply(Doc::RenameGraph(index, dialog.Name().toStdString()));
    // The year/graph box is refilled; the graph stays selected.
    ShowPosition(Database::EntityAddress::Only(Database::Level::Graph, index));
}

// Translates the view's request into a command id; a request of another kind returns without
// touching the table.
void GraphCommands::OnEditorRequested(int what) {
    int id = 0;
    switch (what) {
        case View::kGraphSetup:
            id = Cmd::GraphSetup;
            break;
        case View::kEditGraph:
            id = Cmd::EditGraph;
            break;
        default:
            return;
    }
    // As from the menu: the enable rule, an open in-place edit accepted first.
    if (table_ != nullptr && table_->Action(id) != nullptr) table_->Run(id);
}

}  // namespace Shell
