#pragma once

#include <cstdint>
#include <utility>

#include "import/basestruct/Currency.h"
#include "import/basestruct/String.h"

namespace QuorvelImportLib {

// Kind of a cell of a ledger export, by the shape of its text.
enum CellKind : int { Empty = 0, Text = 1, Date = 2, Number = 3 };

// Kind of a text: 0 empty or invalid, 1 text, 2 date or time, 3 number.
CellKind KindOf(std::string_view text);

// One cell of a ledger export: its text exactly as split and its kind.
class Cell {
  public:
    explicit Cell(BaseStruct::String text) : text_(std::move(text)), kind_(KindOf(text_.Str())) {}
    const BaseStruct::String& Text() const { return text_; }
    CellKind Kind() const { return kind_; }

  private:
    BaseStruct::String text_;
    CellKind kind_;
};

// One account of a parsed ledger export: debit positive, credit negative.
// An amount text that could not be read wholly is kept in unreadable (the first such text of the
// account); the amount is then 0 and is not to be imported as a figure.
struct Ledger {
    BaseStruct::String name;
    BaseStruct::Currency amount;
    BaseStruct::String unreadable;
};

}  // namespace QuorvelImportLib

namespace Import {

// The key of a forecast row: "%d-%d-%d" of type, position and sub-row.
BaseStruct::String RowKey(int type, int position, int subRow);

// A ledger of the last load, in the import dialog.
struct ImportLedger {
    ImportLedger() = default;
    ImportLedger(BaseStruct::String name_, BaseStruct::Currency amount_, int index_ = 0,
                 BaseStruct::String unreadable_ = {})
        : name(std::move(name_)),
          amount(amount_),
          index(index_),
          unreadable(std::move(unreadable_)) {}

    BaseStruct::String name;
    BaseStruct::Currency amount;
    int index = 0;  // position in the parsed file, the display order
    // The amount text that could not be read; empty when the amount was read.
    BaseStruct::String unreadable;
};

// One ledger account of an accounting package matched to a forecast row, or ignored.
struct Matching {
    BaseStruct::String ledgerAccount;
    BaseStruct::String rowName;     // empty for an ignored account
    BaseStruct::Currency amount;    // working value of the import, not stored
    std::int32_t type = -1;         // item type code of the target row
    std::int32_t rowPosition = -1;  // position of the target row in its list
    std::int32_t subRow = 0;        // 0 ordinary item; 1..3 parts of a bank, investment or loan

    bool IsIgnored() const { return rowName.Empty(); }
    BaseStruct::String Key() const { return RowKey(type, rowPosition, subRow); }
};

// A forecast row offered for matching, with the sum of the ledger amounts matched to it.
struct QuorvelLedger {
    BaseStruct::String name;
    std::int32_t type = 0;
    std::int32_t rowPosition = 0;
    std::int32_t subRow = 0;
    BaseStruct::Currency amount;

    BaseStruct::String Key() const { return RowKey(type, rowPosition, subRow); }
};

}  // namespace Import
