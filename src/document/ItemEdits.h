#pragma once

#include <string>
#include <vector>

#include "document/Edit.h"
#include "model/EntityAddress.h"
#include "model/Names.h"

namespace Database {
class CPERT;
}

namespace Doc {

using Database::EntityAddress;

// The row types the Item commands delete, merge and hide: Income to Capital Payment, Investment
// and Loan (never tax, bank, caption or note rows).
bool IsEditableType(int type);

// The types of the Add Item dialog's radios in their order: Income, Direct Cost, Expense, Other
// Income (Advanced only), Capital Receipt, Capital Expense, Capital Payment, Investment, Loan.
std::vector<int> AddableTypes(Database::Edition edition);

// Adds a row of the type at the end of that type's rows everywhere. The name is trimmed of blanks
// at both ends; an empty name adds nothing.
class AddItem final : public Edit {
  public:
    AddItem(int type, std::string name) : type_(type), name_(std::move(name)) {}

    // The enable rule of Add Item for the view's position: in the Standard and Advanced editions
    // a user scenario and company and a year up to the last; in the Basic edition a year index
    // up to the last.
    static bool Enabled(const Document& document, const EntityAddress& position);

    std::string Name() const override { return "Add Item"; }
    std::string ChangeName(const Document& document) const override;
    // Not ok (no change, no message) for an empty name or a type the edition cannot add.
    EditResult Apply(Document& document) const override;
    // Rows appended to the type's lists.
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    int type_;
    std::string name_;
};

// Deletes the row with this type and index in every view, scenario, company and year.
class DeleteItem final : public Edit {
  public:
    DeleteItem(int type, int item) : type_(type), item_(item) {}

    // The enable rule of Delete Item: the selected row's type is editable.
    static bool Enabled(int selectedType) { return IsEditableType(selectedType); }

    std::string Name() const override { return "Delete Item"; }
    std::string ChangeName(const Document& document) const override;
    std::string Question() const override {
        return "Are you sure you want to delete the current item?";
    }
    Message FailureMessage() const override { return {"Error", "Failed to Delete"}; }
    // Not ok with "Failed to Delete" when the type is not editable or the row does not exist.
    EditResult Apply(Document& document) const override;
    // The row (the rows behind it move up unchanged), the notes (their links renumbered) and the
    // companies' matchings.
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    int type_;
    int item_;
};

// The "Merge with" list of the Merge Item dialog: the names of the rows of the row's type in its
// year, in list order, without the row itself. Empty when the year or the row does not exist.
std::vector<std::string> MergeChoices(const Database::CPERT& root, const EntityAddress& row);
// The index of the row chosen at a position of that list, for the current row's index.
constexpr int MergeTargetIndex(int listPosition, int item) {
    return listPosition < item ? listPosition : listPosition + 1;
}

// Merges the source row into the target row of the same type in every view (the data root's
// merge: the target takes the sums, the source goes). The view then shows the merged row.
class MergeItems final : public Edit {
  public:
    MergeItems(int type, int source, int target) : type_(type), source_(source), target_(target) {}

    // The enable rule of Merge Item: the selected row's type is editable and its year has more
    // than one row of that type.
    static bool Enabled(const Document& document, const EntityAddress& row);

    std::string Name() const override { return "Merge Item"; }
    std::string ChangeName(const Document& document) const override;
    // Not ok with the failure message when the type is not editable, a row does not exist or
    // the two are the same row.
    EditResult Apply(Document& document) const override;
    // As Delete Item, the two rows and those between them.
    std::optional<StructureScope> Structure(const Document& document) const override;

  private:
    int type_;
    int source_;
    int target_;
};

}  // namespace Doc
