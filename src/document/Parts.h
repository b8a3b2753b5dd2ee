#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/PERT.h"
#include "persistence/DocumentFields.h"

namespace Doc {

using Bytes = std::vector<std::uint8_t>;

// Where a year lies in the forecast: view, scenario (-1 the combined one), company (-1 the
// consolidated one) and year, as the model's lookups take them.
struct YearPosition {
    int view = 0;
    int scenario = 0;
    int company = 0;
    int year = 0;
    bool operator==(const YearPosition&) const = default;
};

// The parts of the forecast an undo step and the recovery journal carry, each written on its own
// in the data file's records (a class table of its own, so that a part reads back alone).
Bytes SaveYearPart(const Database::CYear& year);
// Throws Persistence::ArchiveError (or Database::ModelError) on damaged bytes.
std::unique_ptr<Database::CYear> LoadYearPart(std::span<const std::uint8_t> bytes);
Bytes SaveRowPart(const Item::CBaseItem& row);
// A row of the list of type; throws on damaged bytes or a row of another class.
std::unique_ptr<Item::CBaseItem> LoadRowPart(std::span<const std::uint8_t> bytes, int type);

// Sets the last-modified time inside data file bytes as SaveDocument wrote them for fields (any
// time), without copying them; false when the bytes do not start as they should.
bool SetTimeInDataBytes(Bytes& bytes, const Persistence::DocumentFields& fields,
                        std::int64_t lastModified);

// Puts a part in place of the one at its address; false when the address names nothing (the
// forecast is then unchanged).
bool ReplaceYear(Database::CPERT& root, const YearPosition& at,
                 std::unique_ptr<Database::CYear> year);
bool ReplaceRow(Database::CPERT& root, const YearPosition& at, int type, int index,
                std::unique_ptr<Item::CBaseItem> row);

}  // namespace Doc
