/*
 * Holds a note's text and links while they are edited, then applies them to the document. NoteForm
 * reads one year and changes only its own state; WriteNote copies what it needs from the form, so
 * the edit does not depend on the form afterwards. Apply writes to the data root, while Structure
 * reports the rows whose links are affected. DeleteNote uses the same scope helper and removes the
 * note by its index.
 */
#include "document/NoteEdits.h"

#include <algorithm>

#include "document/Document.h"
#include "model/Items.h"
#include "model/ModelError.h"
#include "model/PERT.h"

namespace Doc {

namespace {

bool Linkable(int type) {
    return type >= Item::Income && type <= Item::Loan;
}

const Database::CYear* YearOf(const Database::CPERT& root, const EntityAddress& a) {
    return root.FindYear(a.view, a.scenario, a.company, a.year);
}

// The notes' list and every row the note links in any year (their note counts change).
StructureScope NoteStructure(const Database::CPERT& root, int note) {
    // The note is looked up in every year of every company, since its links may differ between
    // years. The scope therefore covers more than the year shown in the form.
    StructureScope scope;
    scope.Touch(Item::Note, 0);
    ForEachCompany(root, [&](const YearPosition&, const Database::CCompany& company) {
        for (const auto& year : company.years) {
            const auto* found = Item::As<Item::CNote>(year->FindItem(Item::Note, note));
            if (found == nullptr) continue;
            // A negative position names no row and would give a bad range. Ranges exclude their
            // end, so a link to row 4 touches 4 to 5.
            for (const auto& entry : found->entries)
                if (entry.position >= 0)
                    scope.Touch(entry.type, entry.position, entry.position + 1);
        }
    });
    return scope;
}

}  // namespace

// The form keeps a reference to the root and a pointer to the year, so both must outlive it. A
// year that is not found leaves the pointer null, which the methods reading rows check for.
NoteForm::NoteForm(const Database::CPERT& root, const EntityAddress& year, int position,
                   const EntityAddress& preset)
    : root_(root), year_(YearOf(root, year)) {
    const int count = year_ != nullptr ? year_->GetItemCount(Item::Note) : 0;
    const auto* note = year_ != nullptr && position >= 0
                           ? year_->FindItemAs<Item::CNote>(Item::Note, position)
                           : nullptr;
    if (note != nullptr) {
        isNew_ = false;
        position_ = position;
        text = note->text;
        for (const auto& entry : note->entries) {
            if (Linkable(entry.type) && year_->FindItem(entry.type, entry.position) != nullptr)
                links_.push_back({entry.type, entry.position});
        }
        // The preset is ignored for an existing note: its type stays 0 and its row -1.
        return;
    }
    // With 3 notes in the year the new one gets position 3 and shows number 4. A position that
    // finds no note also ends here and is treated as new.
    position_ = count;
    if (Linkable(preset.type)) {
        presetType_ = preset.type;
        // The type is kept even when the row is missing; only the row then stays at -1.
        if (year_ != nullptr && year_->FindItem(preset.type, preset.item) != nullptr)
            presetItem_ = preset.item;
    }
}

std::vector<std::string> NoteForm::TypeNames() {
    std::vector<std::string> names;
    for (int type = Item::Income; type <= Item::Loan; ++type)
        names.push_back(Item::TypeName(type));
    return names;
}

std::vector<std::string> NoteForm::ItemNames(int type) const {
    std::vector<std::string> names;
    if (year_ == nullptr || !Linkable(type)) return names;
    for (int i = 0; i < year_->GetItemCount(type); ++i)
        names.push_back(year_->GetItem(type, i).GetName());
    return names;
}

bool NoteForm::AddLink(int type, int position) {
    if (year_ == nullptr || !Linkable(type) || year_->FindItem(type, position) == nullptr)
        return false;
    const NoteLink link{type, position};
    // Type and position are compared together, so row 2 of one type and row 2 of another can both
    // be listed.
    if (std::find(links_.begin(), links_.end(), link) != links_.end()) return false;
    links_.push_back(link);
    return true;
}

bool NoteForm::RemoveLink(int index) {
    if (index < 0 || index >= static_cast<int>(links_.size())) return false;
    // Later links move up by one, so an index held from before the removal no longer names the
    // same link.
    links_.erase(links_.begin() + index);
    return true;
}

std::string NoteForm::LinkName(const NoteLink& link) const {
    const auto* row = year_ != nullptr ? year_->FindItem(link.type, link.position) : nullptr;
    return row != nullptr ? row->GetName() : std::string();
}

std::string NoteForm::LinkType(const NoteLink& link) {
    return Item::TypeName(link.type);
}

// ---- edits ----

WriteNote::WriteNote(const EntityAddress& year, const NoteForm& form)
    : year_(year),
      isNew_(form.IsNew()),
      position_(form.Position()),
      text_(form.text),
      links_(form.Links()) {}

EditResult WriteNote::Apply(Document& document) const {
    Database::CPERT& root = document.Root();
    EditResult result;
    const Database::CYear* year = YearOf(root, year_);
    if (year == nullptr) {
        result.ok = false;
        return result;
    }
    int position = position_;
    // The count is taken again instead of using the form's position, as notes may have been added
    // since the form was built. With 3 notes the new one is named "4" and sits at position 3.
    if (isNew_) {
        // Appended at position n, named by its number.
        position = year->GetItemCount(Item::Note);
        if (root.AddItem(std::to_string(position + 1), Item::Note) != 0) {
            result.ok = false;
            return result;
        }
    } else if (year->FindItem(Item::Note, position) == nullptr) {
        result.ok = false;
        return result;
    }
    // From here the document has been changed, and the result stays ok even if some links are
    // skipped below.
    result.changed = true;
    root.EditNote(position, text_);
    // This drops the note's old links, not its row, which the loop goes on using. It has to run
    // before the loop, or the links just attached would go as well.
    root.RemoveNote(position);
    for (const NoteLink& link : links_) {
        try {
            root.AttachNote(position, link.type, link.position);
        } catch (const Database::ModelError&) {
            // A row the data root cannot find: the other links are attached.
        }
    }
    return result;
}

std::optional<StructureScope> WriteNote::Structure(const Document& document) const {
    // The old links are read from the document as it stands, so they are covered only when this
    // runs before Apply. If a note moves its link from row 1 to row 3, the scope holds both rows.
    StructureScope scope = NoteStructure(document.Root(), isNew_ ? -1 : position_);
    for (const NoteLink& link : links_)
        if (link.position >= 0) scope.Touch(link.type, link.position, link.position + 1);
    return scope;
}

std::optional<StructureScope> DeleteNote::Structure(const Document& document) const {
    return NoteStructure(document.Root(), note_.item);
}

bool DeleteNote::Enabled(const Document& document, const EntityAddress& note) {
    if (note.type != Item::Note) return false;
    const auto* year = YearOf(document.Root(), note);
    return year != nullptr && year->FindItem(Item::Note, note.item) != nullptr;
}

EditResult DeleteNote::Apply(Document& document) const {
    EditResult result;
    // Enabled is tested first, so removal is tried only for an address that names an existing
    // note.
    if (!Enabled(document, note_) || document.Root().RemoveItem(Item::Note, note_.item) != 0) {
        result.ok = false;
        result.messages.push_back(FailureMessage());
        return result;
    }
    result.changed = true;
    return result;
}

}  // namespace Doc
