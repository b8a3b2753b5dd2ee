/*
 * Connects the graph commands of the Advanced edition to their dialogs and edits. Menu actions and
 * double clicks on the sheet take the same way: an editor request is translated to a command id
 * and run through the command table. The dialogs only gather input; the forecast is changed
 * through Apply.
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
    // A graph page is a position with a graph and no year; a position with a year set is an
    // ordinary sheet page.
    if (p.graph < 0 || p.year != Database::EntityAddress::NoIndex) return false;
    // Graphs are looked up in year 0 of the company. FindYear gives null when the position no
    // longer leads to a company, and the graph itself may be gone too.
    const auto* year = document.Root().FindYear(p.view, p.scenario, p.company, 0);
    return year != nullptr && year->graphs.Find(p.graph) != nullptr;
}

}  // namespace

void GraphCommands::Register(CommandTable& table) {
    // In the other editions nothing is registered or connected and table_ stays null.
    if (!IsAdvanced()) return;
    // Kept for OnEditorRequested, so the table has to outlive this handler's connection to the
    // view.
    table_ = &table;
    // The enable rules capture these references and so read the live document and view each time,
    // not the state at registration.
    const Doc::Document& document = context_.document;
    const View::SheetView& view = context_.view;
    table.Handle(
        Cmd::GraphSetup, [this] { Setup(); },
        [&document, &view] { return GraphShown(document, view.Position()); });
    table.Handle(Cmd::AddGraph, [this] { Add(); });
    table.Handle(
        Cmd::EditGraph, [this] { Rename(); },
        [&document, &view] { return Doc::RenameGraph::Enabled(document, view.Position()); });
    HandleRemoval(table, Cmd::RemoveGraph, Database::Level::Graph);
    HandleHiding(table, context_, Database::Level::Graph,
                 [this](const Doc::Edit& edit) { return Apply(edit); });
    // The address sent with the signal is ignored, since the commands work on the view's current
    // position.
    connect(&context_.view, &View::SheetView::EditorRequested, this,
            [this](int what, const Database::EntityAddress&) { OnEditorRequested(what); });
}

void GraphCommands::Setup() {
    // Every change is applied at once; the dialog only closes.
    Dialog::GraphSetupDialog dialog(
        context_.document.Root(), context_.view.Position(),
        [this](const Doc::Edit& edit) { return Apply(edit).ok; }, context_.window);
    Dialog::Run(dialog);
}

void GraphCommands::Add() {
    // The list of graphs to copy from is made before the dialog opens, and CopyFrom gives the
    // choice made in it.
    Dialog::AddGraphDialog dialog(Doc::GraphCopyList(context_.document.Root()), context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    Apply(Doc::AddGraph(dialog.Name().toStdString(), dialog.CopyFrom()));
}

void GraphCommands::Rename() {
    const auto& p = context_.view.Position();
    const auto* year = context_.document.Root().FindYear(p.view, p.scenario, p.company, 0);
    const auto* graph = year != nullptr ? year->graphs.Find(p.graph) : nullptr;
    // Looked up again here because the dialog needs the present name; without a graph there is
    // nothing to rename.
    if (graph == nullptr) return;
    Dialog::EditGraphDialog dialog(QString::fromStdString(graph->GetName()), context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    // Taken before the edit, so the graph shown afterwards does not depend on where the view
    // stands once Apply has run.
    const int index = p.graph;
    Apply(Doc::RenameGraph(index, dialog.Name().toStdString()));
    // The year/graph box is refilled; the graph stays selected.
    ShowPosition(Database::EntityAddress::Only(Database::Level::Graph, index));
}

// Requests for other editors are ignored here.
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
