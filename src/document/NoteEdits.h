#pragma once

#include <string>
#include <vector>

#include "document/Edit.h"
#include "model/EntityAddress.h"

namespace Database {
class CPERT;
class CYear;
}  // namespace Database

namespace Doc {

using Database::EntityAddress;

// A link of a note to a row: its type (0 to 10) and position in the year.
struct NoteLink {
    int type = -1;
    int position = -1;
    bool operator==(const NoteLink&) const = default;
};

// The Add/Edit Note dialog's state over one year: the note's number, its text and the links
// listed. A note that exists is loaded with its text and the links whose rows still exist (a
// link to a missing row is left out, and so dropped at the next write); a new note is number
// n + 1 of the year's n notes, preset with a row (type 0 when none is given).
class NoteForm {
  public:
    // year: the sheet's view, scenario, company and year; position: the note, or -1 for a new
    // note; preset: the sheet's selected row (type and item), for a new note.
    NoteForm(const Database::CPERT& root, const EntityAddress& year, int position,
             const EntityAddress& preset = EntityAddress());

    bool IsNew() const { return isNew_; }
    // The position the note has, or will have once added.
    int Position() const { return position_; }
    // The number shown after "Note ID:".
    int Number() const { return position_ + 1; }

    // The names of the types a note links to: "Income" ... "Loan" (codes 0 to 10).
    static std::vector<std::string> TypeNames();
    // The names of the rows of a type, in order (empty for a type outside 0 to 10).
    std::vector<std::string> ItemNames(int type) const;
    // The type and row the type and item boxes start on (row -1: the first of the type).
    int PresetType() const { return presetType_; }
    int PresetItem() const { return presetItem_; }

    // "Add Item Link": appends the pair when the row exists and is not yet listed.
    bool AddLink(int type, int position);
    // "Remove Item Link": removes the listed link; false for a line that is not there.
    bool RemoveLink(int index);
    const std::vector<NoteLink>& Links() const { return links_; }
    // A listed link's "Item" and "Type" columns.
    std::string LinkName(const NoteLink& link) const;
    static std::string LinkType(const NoteLink& link);

    std::string text;

  private:
    const Database::CPERT& root_;
    const Database::CYear* year_;
    bool isNew_ = true;
    int position_ = 0;
    int presetType_ = 0;
    int presetItem_ = -1;
    std::vector<NoteLink> links_;
};

// OK of the Add/Edit Note dialog: adds the note when it is new (named by its number, in every
// year of every company), writes its text, drops its previous links and attaches the listed ones
// in order; a link the data root rejects is skipped. The year is the address's.
class WriteNote final : public Edit {
  public:
    WriteNote(const EntityAddress& year, const NoteForm& form);
    std::string Name() const override { return isNew_ ? "Add Note" : "Edit Note"; }
    EditResult Apply(Document& document) const override;
    // The notes, and the rows linked before and after (their note counts).
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    EntityAddress year_;
    bool isNew_;
    int position_;
    std::string text_;
    std::vector<NoteLink> links_;
};

// Delete Note: removes the note (type and item of the address) from every year, after the
// question "Are you sure you want to delete the current note?".
class DeleteNote final : public Edit {
  public:
    explicit DeleteNote(const EntityAddress& note) : note_(note) {}
    // A note is selected: the address names a note that exists.
    static bool Enabled(const Document& document, const EntityAddress& note);
    std::string Name() const override { return "Delete"; }
    std::string ChangeName(const Document&) const override { return "Delete Note"; }
    std::string Question() const override {
        return "Are you sure you want to delete the current note?";
    }
    EditResult Apply(Document& document) const override;
    // The notes and the rows they link.
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    EntityAddress note_;
};

}  // namespace Doc
