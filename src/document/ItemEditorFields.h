#pragma once

#include <cstdint>

#include "document/Edit.h"
#include "document/ItemEditor.h"
#include "model/Base.h"

namespace Item {
class CBaseItem;
}

// How the parts of the item editor reach into a row: the fields its columns read and write and
// its opening balance. For the item editor's own files only.
namespace Doc::ItemEditorFields {

// The figure of a column's field in a calendar month; an ordinary row's Expected value is the
// amount the month's entry mode gives.
std::int64_t ReadField(const Item::CBaseItem& row, int type, EditorField field, bool actual,
                       int month);
// Writes a figure into the field of a month; an ordinary row's Expected value goes with its
// entry mode into the amount (mode 0) or the percentage.
void WriteField(Item::CBaseItem& row, int type, EditorField field, bool actual, int month, int mode,
                std::int64_t value);
// The row's opening balance (bank, investment, loan), or nullptr.
Database::Money* OpeningOf(Item::CBaseItem& row, int type, bool actual);
// A result that failed with the message.
EditResult Refused(Message message);

}  // namespace Doc::ItemEditorFields
