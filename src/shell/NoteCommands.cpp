/*
 * Connects the note commands to the note selected in the sheet and to the year the sheet shows.
 * Register installs the handlers with their enable rules; adding, editing and the double click all
 * end in Open, which runs the dialog and applies the result as one edit. The selection and
 * position are read from the view at the time of each call, so no copy of them can go stale here.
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
    // In the other editions table_ stays null, which later makes EditNoteAt do nothing.
    if (!IsAdvanced()) return;
    table_ = &table;
    const auto apply = [this](const Doc::Edit& edit) { return Apply(edit); };
    table.Handle(
        Cmd::EditNote, [this] { Open(context_.view.NoteSelection().item); },
        [this] { return NoteSelected(); });
    table.Handle(
        Cmd::AddNote, [this] { Open(-1); }, [this] { return HasYear(); });
    table.Handle(
        Cmd::DeleteNote,
        [this] {
            const Doc::DeleteNote edit(context_.view.NoteSelection());
            if (!Confirm(edit)) return;
            // The selection is cleared only after a successful edit; after a failure the note is
            // still there and stays selected.
            if (Apply(edit).ok) context_.view.SelectNote(EntityAddress());
        },
        [this] { return NoteSelected(); });
    table.Handle(
        Cmd::HideNote,
        [this, apply] {
            // Copied before the dialog runs, so the check afterwards looks up the same note
            // whatever the view selects by then.
            const EntityAddress note = context_.view.NoteSelection();
            const auto result = HideFor(context_, note, apply);
            // The note may have been hidden somewhere other than here, so the selection goes only
            // if it is no longer found or is now hidden.
            const auto* entity = context_.document.Root().FindEntity(note);
            if (result && (entity == nullptr || entity->IsHidden()))
                context_.view.SelectNote(EntityAddress());
        },
        [this] {
            return NoteSelected() &&
                   Doc::HideEntity::Enabled(context_.document, context_.view.NoteSelection());
        });
    table.Handle(
        Cmd::UnhideNote, [this, apply] { Unhide(context_, Doc::Hideable::Note, Year(), apply); },
        [this] {
            return HasYear() &&
                   Doc::UnhideEntries::Enabled(context_.document, Doc::Hideable::Note, Year());
        });
}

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

bool NoteCommands::NoteSelected() const {
    return Doc::DeleteNote::Enabled(context_.document, context_.view.NoteSelection());
}

void NoteCommands::EditNoteAt(const EntityAddress& note) {
    // The open cell edit is committed before the note is checked, because the commit may change
    // the document.
    if (table_ == nullptr || !context_.view.CommitEdit()) return;
    if (!Doc::DeleteNote::Enabled(context_.document, note)) return;
    // Only the item index is passed on; Open takes the year from the sheet, so the note must
    // belong to the year shown.
    table_->Guard([this, note] { Open(note.item); });
    table_->Update();
}

void NoteCommands::Open(int position) {
    const EntityAddress year = Year();
    // A negative position means a new note, preset from the selected row; an existing note gets an
    // empty address instead.
    Doc::NoteForm form(context_.document.Root(), year, position,
                       position < 0 ? context_.view.Selection() : EntityAddress());
    Dialog::NoteDialog dialog(form, context_.window);
    if (Dialog::Run(dialog) != QDialog::Accepted) return;
    Apply(Doc::WriteNote(year, form));
}

}  // namespace Shell
