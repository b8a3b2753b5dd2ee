#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "model/NewForecast.h"
#include "model/PERT.h"
#include "persistence/Archive.h"
#include "persistence/DataFile.h"
#include "persistence/Records.h"

namespace test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes MakeBytes(std::initializer_list<int> values) {
    Bytes bytes;
    for (int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

inline Bytes Utf16Le(const std::u16string& text) {
    Bytes bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<std::uint8_t>(c & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
    }
    return bytes;
}

inline Bytes Concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Writes the object reference of a new object of a class through a writer, the way lists do.
inline void WriteRef(Persistence::ArchiveWriter& out, Persistence::ClassId id) {
    const auto index = static_cast<size_t>(id);
    out.WriteObjectReference(static_cast<int>(index), Persistence::kClassNames[index]);
}

// Base part of a named entity at a chosen version.
inline void WriteBase(Persistence::ArchiveWriter& out, const std::string& name, bool hidden = false,
                      std::int32_t printFlag = 0, double version = 1.1) {
    out.WriteVersion(version);
    out.WriteString(name);
    out.WriteBool(hidden);
    if (version >= 1.1) out.WriteInt(printFlag);
}

// Base part of a row: base record, then its own version and note count.
inline void WriteBaseItem(Persistence::ArchiveWriter& out, const std::string& name,
                          std::int32_t noteCount = 0, double version = 1.1) {
    WriteBase(out, name);
    out.WriteVersion(version);
    if (version >= 1.1) out.WriteInt(noteCount);
}

// A new forecast of a region and edition, dated 15 May 2010.
inline std::unique_ptr<Database::CPERT> NewForecastOf(
    int region = Database::NewZealand, Database::Edition edition = Database::Edition::Advanced) {
    auto root = std::make_unique<Database::CPERT>();
    Database::NewForecast(*root, region, edition, {2010, 5, 15});
    return root;
}

// Fills every stored field of every object in the tree with values drawn from the generator, so
// that a round trip that drops or swaps a field shows.
void Scramble(Database::CPERT& root, std::mt19937& rng);

// A new forecast grown by every kind of row, graphs, notes, matchings, a second company, scenario,
// view and year, with scrambled values.
std::unique_ptr<Database::CPERT> RichForecast(unsigned seed = 7);

// Years, then rows of every kind and so on until the file is about the given size.
std::unique_ptr<Database::CPERT> LargeForecast(size_t approximateBytes, unsigned seed = 11);

}  // namespace test
