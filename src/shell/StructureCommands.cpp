/*
 * Runs the commands that add, edit, remove, hide and offset the parts of the document's structure.
 * Register goes through the levels of the edition and gives each its handlers. Most handlers here
 * follow one path: read the current position, fill a dialog from the document, and on OK build an
 * edit object from the answers and pass it to Apply. The edits that change existing years are put
 * to Confirm first. A request from the sheet to edit a tab goes back through the command table, so
 * it ends in the same handlers as the menu.
 */
#include "shell/StructureCommands.h"

#include "dialogs/EntityDialogs.h"
#include "document/Document.h"
#include "document/EntityEdits.h"
#include "document/EntityForms.h"
#include "document/YearSequence.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/HideAndUnhide.h"
#include "shell/MenuLayout.h"
#include "view/SheetView.h"

namespace Shell {

using Database::Level;

namespace {

// Names are UTF-8 in the document; this conversion and toStdString on the way back keep letters
// outside ASCII intact.
QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Call this once: a second call would connect the sheet's signal again, and one request would then
// run its command twice.
void StructureCommands::Register(CommandTable& table) {
    table_ = &table;
    // Only the edition's own levels get handlers, so in Basic just the year commands are installed
    // by this loop.
    for (const Level level : MenuLevels(context_.edition)) {
        const LevelCommands ids = CommandsOf(level);
        HandleRemoval(table, ids.remove, level);
        HandleAdd(table, level);
        HandleEdit(table, level);
        if (IsAdvanced()) {
            HandleHiding(table, context_, level,
                         [this](const Doc::Edit& edit) { return Apply(edit); });
        }
    }
    if (IsAdvanced()) table.Handle(Cmd::OffsetZeridodo, [this] { Offset(); });
    // The address in the signal is dropped, because the edit methods work on the view's current
    // position. Naming this object as the receiver ends the connection when it is destroyed.
    connect(&context_.view, &View::SheetView::EditorRequested, this,
            [this](int what, const Database::EntityAddress&) { OnEditorRequested(what); });
}

// ---- adding and editing ----

void StructureCommands::HandleAdd(CommandTable& table, Level level) {
    const int id = CommandsOf(level).add;
    switch (level) {
        case Level::View:
            table.Handle(id, [this] { AddView(); });
            break;
        case Level::Scenario:
            table.Handle(id, [this] { AddScenario(); });
            break;
        case Level::Company:
            table.Handle(id, [this] { AddCompany(); });
            break;
        // The default stands for the year; a new level in MenuLevels would also land here and open
        // the year dialog until it gets its own case.
        default:
            table.Handle(id, [this] { AddYear(); });
            break;
    }
}

void StructureCommands::HandleEdit(CommandTable& table, Level level) {
    const int id = CommandsOf(level).edit;
    // The enable rules below run long after this method has returned. They capture the context's
    // document and view by reference, so both must outlive the handlers in the table, and they
    // read the position anew at each check.
    const Doc::Document& document = context_.document;
    const View::SheetView& view = context_.view;
    switch (level) {
        case Level::View:
            table.Handle(
                id, [this] { EditView(); },
                [&document, &view] { return Doc::EditView::Enabled(document, view.Position()); });
            break;
        case Level::Scenario:
            table.Handle(
                id, [this] { EditScenario(); },
                [&document, &view] {
                    return Doc::EditScenario::Enabled(document, view.Position());
                });
            break;
        case Level::Company:
            table.Handle(
                id, [this] { EditCompany(); },
                [&document, &view] {
                    return Doc::EditCompany::Enabled(document, view.Position());
                });
            break;
        default:
            table.Handle(
                id, [this] { EditYear(); },
                [&document, &view] { return Doc::EditYear::Enabled(document, view.Position()); });
            break;
    }
}

void StructureCommands::AddCompany() {
    // The copy list offers the existing companies as a source, and the dialog's CopyFrom answer
    // goes into the edit as it is.
    Dialog::AddCompanyDialog dialog(Doc::CompanyCopyList(context_.document.Root()), IsAdvanced(),
                                    context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(Doc::AddCompany(dialog.Name().toStdString(), dialog.Weight(), dialog.CopyFrom()));
}

void StructureCommands::EditCompany() {
    const auto& p = context_.view.Position();
    // The lookup needs a position that names an existing company; the enable rule set in
    // HandleEdit is what keeps this method from being run without one.
    const auto& company = context_.document.Root().GetCompany(p.view, p.scenario, p.company);
    Dialog::EditCompanyDialog dialog(FromStd(company.GetName()), company.weight, IsAdvanced(),
                                     context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    // Without the weighting box the weighting is 1.0 in every scenario of every view.
    Doc::CompanyScope scope;
    scope.allScenarios = dialog.AllScenarios();
    scope.allViews = dialog.AllViews();
    // The current view and scenario go along with the two All answers, so the edit knows where the
    // weighting was changed when it is not meant for all of them.
    scope.view = p.view;
    scope.scenario = p.scenario;
    Apply(Doc::EditCompany(p.company, dialog.Name().toStdString(), dialog.Weight(), scope));
}

void StructureCommands::AddScenario() {
    Dialog::AddScenarioDialog dialog(Doc::ScenarioCopyList(context_.document.Root()),
                                     context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(Doc::AddScenario(dialog.Name().toStdString(), dialog.Weight(), dialog.CopyFrom()));
}

void StructureCommands::EditScenario() {
    const auto& p = context_.view.Position();
    const auto& scenario = context_.document.Root().GetScenario(p.view, p.scenario);
    Dialog::EditScenarioDialog dialog(FromStd(scenario.GetName()), scenario.weight, IsAdvanced(),
                                      context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    // The scenario is named by its index, with the current view beside the All Views answer, in
    // the same way as the scope of a company.
    Apply(Doc::EditScenario(p.scenario, dialog.Name().toStdString(), dialog.Weight(),
                            dialog.AllViews(), p.view));
}

void StructureCommands::AddView() {
    Dialog::AddViewDialog dialog(Doc::ViewCopyList(context_.document.Root()), context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(Doc::AddView(dialog.Name().toStdString(), dialog.CopyFrom()));
}

void StructureCommands::EditView() {
    // The index is copied before the dialog opens, so the edit applies to the view whose name was
    // shown.
    const int v = context_.view.Position().view;
    Dialog::EditViewDialog dialog(FromStd(context_.document.Root().GetView(v).GetName()),
                                  context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(Doc::EditView(v, dialog.Name().toStdString()));
}

// ---- the years ----

void StructureCommands::AddYear() {
    Dialog::YearDialog dialog(Doc::AddYearForm(context_.document.Root()),
                              Doc::YearCopyList(context_.edition), context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    // A new year takes four values from the form; the copy mode is the one that EditYear has no
    // use for.
    const Doc::YearForm f = dialog.Form();
    Apply(Doc::AddYear(f.number, f.startMonth, f.months, f.copyMode));
}

void StructureCommands::EditYear() {
    const int year = context_.view.Position().year;
    // The copy list is empty here, since an existing year is not filled from another one.
    Dialog::YearDialog dialog(Doc::EditYearForm(context_.document.Root(), year), {},
                              context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    const Doc::YearForm f = dialog.Form();
    const Doc::EditYear edit(year, f.number, f.startMonth, f.months);
    // The edit object is built before the question, so what the user confirms is exactly what is
    // applied. Declining drops it and leaves the document as it was.
    if (Confirm(edit)) Apply(edit);
}

void StructureCommands::Offset() {
    Dialog::OffsetDialog dialog(context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    // The position supplies the scenario and company for the case where the dialog does not ask
    // for all of them.
    const auto& p = context_.view.Position();
    const Doc::OffsetZeridodo edit(dialog.Months(), p.scenario, p.company, dialog.AllScenarios(),
                                   dialog.AllCompanies());
    if (Confirm(edit)) Apply(edit);
}

void StructureCommands::OnEditorRequested(int what) {
    // Each tab maps to the id of its edit command, for example kEditYear to Cmd::EditYear; other
    // requests leave through the default and run nothing.
    int id = 0;
    switch (what) {
        case View::kEditView:
            id = Cmd::EditView;
            break;
        case View::kEditScenario:
            id = Cmd::EditScenario;
            break;
        case View::kEditCompany:
            id = Cmd::EditCompany;
            break;
        case View::kEditYear:
            id = Cmd::EditYear;
            break;
        default:
            return;  // not a tab of this menu area
    }
    // As from the menu: the enable rule, an open in-place edit accepted first.
    if (table_ != nullptr && table_->Action(id) != nullptr) table_->Run(id);
}

}  // namespace Shell
