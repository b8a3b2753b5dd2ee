#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace QuorvelImportLib {

// A workbook saved as .xlsx (a zip archive of XML parts), read as rows of cell texts: shared and
// inline strings as written, numbers as plain decimal texts (an exponent written out, more than
// two decimals rounded to the cent, half away from zero), booleans as 0 or 1, empty cells and
// missing rows as empty texts so that every cell keeps its row and column. Dates are read as the
// numbers they are stored as.
//
// Hostile archives end in a refusal rather than exhausting memory or time: the number of entries,
// the unpacked size of each part read and of all of them together, the depth of the XML, the
// number of rows, columns, cells and shared strings are bounded, and a document type (with its
// entities) is refused. A part that unpacks beyond its bound (a zip bomb) is refused as soon as
// the bound is passed, whatever the archive says its size is.
struct XlsxBounds {
    std::int64_t maxEntries = 10'000;
    std::int64_t maxPartBytes = 64 * 1024 * 1024;
    std::int64_t maxTotalBytes = 128 * 1024 * 1024;
    int maxDepth = 256;
    std::size_t maxRows = 1'000'000;
    std::size_t maxColumns = 4096;
    std::size_t maxCells = 2'000'000;
    std::size_t maxSharedStrings = 2'000'000;
    // When set, the bytes unpacked are counted here too and maxTotalBytes bounds the sum over
    // every read that shares the counter (several sheets of one workbook tried in turn).
    std::int64_t* sharedUnpacked = nullptr;
};

using XlsxRow = std::vector<std::string>;

// True when the bytes begin like a zip archive (the signature of a local file header).
bool LooksLikeZip(std::string_view bytes);

// The rows of one worksheet: the first one of the workbook when sheet is empty, else the sheet
// with that name, or the n-th sheet (from 1) when sheet is a number no sheet is named. nullopt
// when the bytes are no readable workbook, the sheet is missing or a bound is exceeded; error
// then says why (in a short English sentence).
std::optional<std::vector<XlsxRow>> ReadXlsxSheet(std::string_view bytes, std::string_view sheet,
                                                  std::string* error = nullptr,
                                                  const XlsxBounds& bounds = {});

// The rows of the sheet at a position (from 0) in workbook order; nullopt as above.
std::optional<std::vector<XlsxRow>> ReadXlsxSheetAt(std::string_view bytes, std::size_t position,
                                                    std::string* error = nullptr,
                                                    const XlsxBounds& bounds = {});

// The names of the worksheets in workbook order; nullopt as above.
std::optional<std::vector<std::string>> XlsxSheetNames(std::string_view bytes,
                                                       std::string* error = nullptr,
                                                       const XlsxBounds& bounds = {});

// The decimal text of a number as a workbook stores it ("1.5E+3", "-0.125", "12"): the exponent
// written out and the fraction rounded to two places, half away from zero ("1500", "-0.13",
// "12"); the text unchanged when it is no number or its exponent is absurd.
std::string XlsxNumberText(std::string_view text);

}  // namespace QuorvelImportLib
