/*
 * Defines the Advanced edition's note commands and carries them out on the sheet window's selected
 * note or current year. The command bodies read the selection when they run, not when they are
 * defined, and change the document through edits passed to Apply(). Edit, add and the double click
 * share one dialog routine, told apart by the note's position. Registration has to come first,
 * because the double click works through the command table kept there.
 */
#include "shell/NoteCommands.h"

#include "dialogs/DialogRunner.h"
#include "dialogs/NoteDialog.h"
#include "document/Document.h"
#include "document/HideEdits.h"
#include "document/NoteEdits.h"
#include "model/PERT.h"
#include "shell/CommandTable.h"
#include "shell/Commands.h"
#include "shell/HideAndUnhide.h"
#include "view/SheetView.h"

namespace Shell {

using Database::EntityAddress;
constexpr int kNo = EntityAddress::NoIndex;

void NoteCommands::Register(CommandTable& table) {
    // In the other editions table_ stays null, which also turns EditNoteAt() into a no-op.
    if (!IsAdvanced()) return;
    table_ = &table;
    // The hide and unhide helpers take the applying step as a function. The bodies capture this
    // lambda by copy because the local one is gone once Register() returns.
    const auto apply = [this](const Doc::Edit& edit) { return Apply(edit); };
    const HelpTopic help{QStringLiteral("notes.html"), QStringLiteral("commands")};
    table.Define({
        .id = Cmd::EditNote,
        .text = QStringLiteral("&Edit Note"),
        .picture = OwnPicture("edit-note"),
        .help = help,
        .body = [this] { Open(context_.view.NoteSelection().item); },
        .enabled = [this] { return NoteSelected(); },
    });
    table.Define({
        .id = Cmd::AddNote,
        .text = QStringLiteral("&Add Note"),
        .picture = OwnPicture("add-note"),
        .help = help,
        .body = [this] { Open(-1); },
        .enabled = [this] { return HasYear(); },
    });
    table.Define({
        .id = Cmd::DeleteNote,
        .text = QStringLiteral("&Delete Note"),
        .picture = OwnPicture("remove-note"),
        .help = help,
        .body =
            [this] {
                const Doc::DeleteNote edit(context_.view.NoteSelection());
                if (!Confirm(edit)) return;
                // The selection is cleared only after the delete went through; a refused edit
                // leaves the note selected.
                if (Apply(edit).ok) context_.view.SelectNote(EntityAddress());
            },
        .enabled = [this] { return NoteSelected(); },
    });
    table.Define({
        .id = Cmd::HideNote,
        .text = QStringLiteral("&Hide Note"),
        .picture = OwnPicture("hide-note"),
        .help = help,
        .body =
            [this, apply] {
                const EntityAddress note = context_.view.NoteSelection();
                const auto result = HideFor(context_, note, apply);
                // A successful result does not prove that this note is now hidden, so it is looked
                // up again after the edit. It loses the selection when it is gone or hidden, and
                // keeps it when it is still visible.
                const auto* entity = context_.document.Root().FindEntity(note);
                if (result && (entity == nullptr || entity->IsHidden()))
                    context_.view.SelectNote(EntityAddress());
            },
        .enabled =
            [this] {
                return NoteSelected() &&
                       Doc::HideEntity::Enabled(context_.document, context_.view.NoteSelection());
            },
    });
    table.Define({
        .id = Cmd::UnhideNote,
        .text = QStringLiteral("&Unhide Note"),
        .picture = OwnPicture("unhide-note"),
        .help = help,
        .body = [this, apply] { Unhide(context_, Doc::Hideable::Note, Year(), apply); },
        .enabled =
            [this] {
                return HasYear() &&
                       Doc::UnhideEntries::Enabled(context_.document, Doc::Hideable::Note, Year());
            },
    });
}

// Cuts the sheet's position down to its year, leaving the remaining parts at NoIndex.
EntityAddress NoteCommands::Year() const {
    const EntityAddress& p = context_.view.Position();
    if (p.year == kNo) return {};
    return EntityAddress(p.view, p.scenario, p.company, p.year, kNo, kNo);
}

// An index alone is not enough: the year must also be found in the document.
bool NoteCommands::HasYear() const {
    const EntityAddress year = Year();
    return year.year != kNo && context_.document.Root().FindYear(
                                   year.view, year.scenario, year.company, year.year) != nullptr;
}

// The delete edit's own condition serves Edit, Delete and Hide alike.
bool NoteCommands::NoteSelected() const {
    return Doc::DeleteNote::Enabled(context_.document, context_.view.NoteSelection());
}

void NoteCommands::EditNoteAt(const EntityAddress& note) {
    // The open cell edit is committed before the note is checked, so the check sees the document
    // as the commit left it.
    if (table_ == nullptr || !context_.view.CommitEdit()) return;
    if (!Doc::DeleteNote::Enabled(context_.document, note)) return;
    // Only the item is passed on, and Open() takes the year from the view, so the note has to
    // belong to the year shown.
    table_->Guard([this, note] { Open(note.item); });
    table_->Update();
}

// A negative position means a new note, which is preset from the sheet's selected row; an existing
// note gets an empty address instead.
void NoteCommands::Open(int position) {
    const EntityAddress year = Year();
    Doc::NoteForm form(context_.document.Root(), year, position,
                       position < 0 ? context_.view.Selection() : EntityAddress());
    Dialog::NoteDialog dialog(form, context_.window);
    // The dialog works on the form, so a cancel ends here before any edit is applied.
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    Apply(Doc::WriteNote(year, form));
}

}  // namespace Shell
