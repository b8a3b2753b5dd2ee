/*
 * Builds the structure menu for the edition's levels and carries out the Add and Edit commands.
 * Register() walks the levels and defines their commands, with the look from a table and the
 * behaviour from Adding(), Editing(), Removal(), Hiding() and Unhiding(). The add and edit methods
 * share one path: a dialog filled from the document, nothing done unless it is accepted, then an
 * edit object handed to Apply(). Editing a year and the offset pass through Confirm() as well. A
 * double click on a tab returns through the command table, so it obeys the same enable rule as the
 * menu.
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

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

namespace {

// What the commands of a level show: the level's name and picture, the letter of its keys (with
// Alt, Alt+Shift and Ctrl+Alt+Shift), the sections of the guide about adding and editing it.
struct LevelLook {
    const char* name;
    const char* picture;
    // Shared by three commands of the level: for Company, Alt+C adds, Alt+Shift+C edits and
    // Ctrl+Alt+Shift+C removes. Hide and unhide are defined without keys.
    Qt::Key letter;
    const char* page;
    // Sections within page; they differ for years alone, where adding and editing are described
    // apart. The edit section serves the Remove command too.
    const char* addSection;
    const char* editSection;
};

// By level: view, scenario, company, year.
constexpr LevelLook kLevelLooks[] = {
    {"View", "view", Qt::Key_V, "scenarios-companies.html", "views", "views"},
    {"Scenario", "scenario", Qt::Key_S, "scenarios-companies.html", "scenarios", "scenarios"},
    {"Company", "company", Qt::Key_C, "scenarios-companies.html", "companies", "companies"},
    {"Year", "year", Qt::Key_Y, "years.html", "add", "edit"},
};

}  // namespace

void StructureCommands::Register(CommandTable& table) {
    // Kept for OnEditorRequested(), which runs commands by id later; the table therefore has to
    // outlive the tab signals of the view.
    table_ = &table;
    // Hiding() and Unhiding() are not members, so they get the way into Apply() as a function.
    const auto apply = [this](const Doc::Edit& edit) { return Apply(edit); };
    for (const Level level : MenuLevels(context_.edition)) {
        // The level's value is the index, so kLevelLooks has to keep the order of Database::Level.
        // A level inserted in the enum without a row here would shift the names and keys of those
        // after it.
        const LevelLook& look = kLevelLooks[static_cast<int>(level)];
        const LevelCommands ids = CommandsOf(level);
        const QString name = QString::fromLatin1(look.name);
        // Joins the verb to the level's picture name: "add" and "view" give "add-view".
        const auto picture = [&look](const char* verb) {
            return CommandPicture{
                {},
                QString::fromLatin1(verb) + QLatin1Char('-') + QString::fromLatin1(look.picture)};
        };
        const QString page = QString::fromLatin1(look.page);
        const HelpTopic editing{page, QString::fromLatin1(look.editSection)};
        const HelpTopic hiding{QStringLiteral("scenarios-companies.html"),
                               QStringLiteral("hiding")};
        table.Define({
            .id = ids.add,
            .text = QStringLiteral("Add ") + name,
            .keys = {Qt::ALT | look.letter},
            .picture = picture("add"),
            .help = {page, QString::fromLatin1(look.addSection)},
            .body = Adding(level),
        });
        // Body and enable rule come as a pair; Add has no rule, so its definition sets a body
        // alone.
        const Behaviour edit = Editing(level);
        table.Define({
            .id = ids.edit,
            .text = QStringLiteral("Edit ") + name,
            .keys = {Qt::ALT | Qt::SHIFT | look.letter},
            .picture = picture("edit"),
            .help = editing,
            .body = edit.body,
            .enabled = edit.enabled,
        });
        const Behaviour removal = Removal(level);
        table.Define({
            .id = ids.remove,
            .text = QStringLiteral("Remove ") + name,
            .keys = {Qt::CTRL | Qt::ALT | Qt::SHIFT | look.letter},
            .picture = picture("remove"),
            .help = editing,
            .body = removal.body,
            .enabled = removal.enabled,
        });
        // Hide and unhide exist in the Advanced edition only; the other editions go on to the next
        // level here.
        if (!IsAdvanced()) continue;
        const Behaviour hide = Hiding(context_, level, apply);
        table.Define({
            .id = ids.hide,
            .text = QStringLiteral("Hide ") + name,
            .picture = picture("hide"),
            .help = hiding,
            .body = hide.body,
            .enabled = hide.enabled,
        });
        const Behaviour unhide = Unhiding(context_, level, apply);
        table.Define({
            .id = ids.unhide,
            .text = (level == Level::View ? QStringLiteral("UnHide ") : QStringLiteral("Unhide ")) +
                    name,
            .picture = picture("unhide"),
            .help = hiding,
            .body = unhide.body,
            .enabled = unhide.enabled,
        });
    }
    // The offset belongs to no single level, so it is defined once, after the loop.
    if (IsAdvanced()) {
        table.Define({
            .id = Cmd::OffsetZeridodo,
            .text = QStringLiteral("O&ffset Zeridodo"),
            .picture = OwnPicture("offset"),
            .help = {QStringLiteral("years.html"), QStringLiteral("offset")},
            .body = [this] { Offset(); },
        });
    }
    // The address sent with the signal is dropped: the Edit commands work on the view's position,
    // which the double click has to have moved to the tab beforehand.
    connect(&context_.view, &View::SheetView::EditorRequested, this,
            [this](int what, const Database::EntityAddress&) { OnEditorRequested(what); });
}

// ---- adding and editing ----

CommandTable::Body StructureCommands::Adding(Level level) {
    // Year is the default case, so a level added to the menu without its own case would open the
    // year dialog.
    switch (level) {
        case Level::View:
            return [this] { AddView(); };
        case Level::Scenario:
            return [this] { AddScenario(); };
        case Level::Company:
            return [this] { AddCompany(); };
        default:
            return [this] { AddYear(); };
    }
}

// The enable rules hold references to the document and the view and read the position when they
// are asked, not when the menu is built. Both objects must therefore outlive the command table's
// use of the rules.
Behaviour StructureCommands::Editing(Level level) {
    const Doc::Document& document = context_.document;
    const View::SheetView& view = context_.view;
    switch (level) {
        case Level::View:
            return {
                [this] { EditView(); },
                [&document, &view] { return Doc::EditView::Enabled(document, view.Position()); }};
        case Level::Scenario:
            return {[this] { EditScenario(); },
                    [&document, &view] {
                        return Doc::EditScenario::Enabled(document, view.Position());
                    }};
        case Level::Company:
            return {[this] { EditCompany(); },
                    [&document, &view] {
                        return Doc::EditCompany::Enabled(document, view.Position());
                    }};
        default:
            return {
                [this] { EditYear(); },
                [&document, &view] { return Doc::EditYear::Enabled(document, view.Position()); }};
    }
}

// The dialog's copy source goes into the edit as it was chosen; the advanced flag tells the dialog
// which edition it serves.
void StructureCommands::AddCompany() {
    Dialog::AddCompanyDialog dialog(Doc::CompanyCopyList(context_.document.Root()), IsAdvanced(),
                                    context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(Doc::AddCompany(dialog.Name().toStdString(), dialog.Weight(), dialog.CopyFrom()));
}

// Needs a position on an existing company, which the enable rule checks before the command runs.
// The name and weight of that company fill the dialog.
void StructureCommands::EditCompany() {
    const auto& p = context_.view.Position();
    const auto& company = context_.document.Root().GetCompany(p.view, p.scenario, p.company);
    Dialog::EditCompanyDialog dialog(FromStd(company.GetName()), company.weight, IsAdvanced(),
                                     context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    // Without the weighting box the weighting is 1.0 in every scenario of every view.
    Doc::CompanyScope scope;
    // The two check boxes widen the edit; the view and scenario of the position tell it where to
    // work when they are not ticked.
    scope.allScenarios = dialog.AllScenarios();
    scope.allViews = dialog.AllViews();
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

// Works like EditCompany(), with one choice of reach: this view alone, given by p.view, or all
// views.
void StructureCommands::EditScenario() {
    const auto& p = context_.view.Position();
    const auto& scenario = context_.document.Root().GetScenario(p.view, p.scenario);
    Dialog::EditScenarioDialog dialog(FromStd(scenario.GetName()), scenario.weight, IsAdvanced(),
                                      context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(Doc::EditScenario(p.scenario, dialog.Name().toStdString(), dialog.Weight(),
                            dialog.AllViews(), p.view));
}

void StructureCommands::AddView() {
    Dialog::AddViewDialog dialog(Doc::ViewCopyList(context_.document.Root()), context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(Doc::AddView(dialog.Name().toStdString(), dialog.CopyFrom()));
}

// A view has a name but no weight here, so the edit takes just the index and the new name.
void StructureCommands::EditView() {
    const int v = context_.view.Position().view;
    Dialog::EditViewDialog dialog(FromStd(context_.document.Root().GetView(v).GetName()),
                                  context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    Apply(Doc::EditView(v, dialog.Name().toStdString()));
}

// ---- the years ----

void StructureCommands::AddYear() {
    // The form comes prefilled from the document, while the choices of what to copy depend on the
    // edition.
    Dialog::YearDialog dialog(Doc::AddYearForm(context_.document.Root()),
                              Doc::YearCopyList(context_.edition), context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    const Doc::YearForm f = dialog.Form();
    Apply(Doc::AddYear(f.number, f.startMonth, f.months, f.copyMode));
}

// The empty list stands in the place of the copy choices, which apply to a new year only;
// accordingly copyMode is not read from the form.
void StructureCommands::EditYear() {
    const int year = context_.view.Position().year;
    Dialog::YearDialog dialog(Doc::EditYearForm(context_.document.Root(), year), {},
                              context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    const Doc::YearForm f = dialog.Form();
    const Doc::EditYear edit(year, f.number, f.startMonth, f.months);
    // The edit is built first so that Confirm() can examine it; if it is turned down, the edit is
    // discarded and the document stays as it was.
    if (Confirm(edit)) Apply(edit);
}

// The dialog needs nothing from the document. The scenario and company of the position go along
// with the two "all" choices, and the edit is confirmed before it is applied.
void StructureCommands::Offset() {
    Dialog::OffsetDialog dialog(context_.window);
    if (dialog.exec() != QDialog::Accepted) return;
    const auto& p = context_.view.Position();
    const Doc::OffsetZeridodo edit(dialog.Months(), p.scenario, p.company, dialog.AllScenarios(),
                                   dialog.AllCompanies());
    if (Confirm(edit)) Apply(edit);
}

// Translates the view's editor code into a command id. Codes for notes, items or graphs also
// arrive through this signal and leave by the default case, without running anything.
void StructureCommands::OnEditorRequested(int what) {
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
