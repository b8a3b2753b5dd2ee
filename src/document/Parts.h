#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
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

// What an edit of the forecast's structure (a row added, deleted, merged, moved, hidden; a note; a
// display option) may change, the same in every year of every company of every scenario of every
// view: the rows of a type in a range (before the edit; the rows before it and the ones behind it
// stay as they are, though the list may grow or shrink inside it), and the values of the
// forecast, of each view, scenario, company or year besides what they hold (matchings and tax
// setups; display settings, graphs and captions).
struct StructureScope {
    static constexpr int kEnd = std::numeric_limits<int>::max();
    struct Rows {
        int from = 0;
        int to = kEnd;  // kEnd: to the end of the list
    };
    std::array<std::optional<Rows>, Item::kTypeCount> rows;
    bool root = false;
    bool views = false;
    bool scenarios = false;
    bool companies = false;
    bool years = false;
    // The rows [from, to) of the type may change (joined with any range already named).
    StructureScope& Touch(int type, int from, int to = kEnd);
    // Rows may be appended to the type's list.
    StructureScope& Append(int type) { return Touch(type, kEnd, kEnd); }
    // What follows a row of the type that is removed, moved or renamed: the notes where a note
    // links a row of the type, the companies where a matching names one.
    StructureScope& Links(const Database::CPERT& forecast, int type);
    // What follows a tax row that is added, removed or moved: every row's tax slots (every row
    // of every type), the companies' tax setups and matchings, the notes' links and the years'
    // own values.
    StructureScope& TaxSlots();
};

// The parts of the forecast an undo step and the recovery journal carry, each written on its own
// in the data file's records (a class table of its own, so that a part reads back alone).
Bytes SaveYearPart(const Database::CYear& year);
// Throws Persistence::ArchiveError (or Database::ModelError) on damaged bytes.
std::unique_ptr<Database::CYear> LoadYearPart(std::span<const std::uint8_t> bytes);
Bytes SaveRowPart(const Item::CBaseItem& row);
// A row of the list of type; throws on damaged bytes or a row of another class.
std::unique_ptr<Item::CBaseItem> LoadRowPart(std::span<const std::uint8_t> bytes, int type);

// A year, a company or the forecast without what it holds (rows; years; views): the values an edit
// of the structure may change besides the rows. Saving takes the held lists out for the moment
// and puts them back.
Bytes SaveYearShell(Database::CYear& year);
Bytes SaveCompanyShell(Database::CCompany& company);
Bytes SaveRootShell(Database::CPERT& root);
Bytes SaveViewShell(Database::CTabView& view);
Bytes SaveScenarioShell(Database::CScenario& scenario);
// Throw on damaged bytes, as the parts above.
std::unique_ptr<Database::CYear> LoadYearShell(std::span<const std::uint8_t> bytes);
std::unique_ptr<Database::CCompany> LoadCompanyShell(std::span<const std::uint8_t> bytes);
std::unique_ptr<Database::CPERT> LoadRootShell(std::span<const std::uint8_t> bytes);
std::unique_ptr<Database::CTabView> LoadViewShell(std::span<const std::uint8_t> bytes);
std::unique_ptr<Database::CScenario> LoadScenarioShell(std::span<const std::uint8_t> bytes);
// Puts a shell in place of the year (company) at its address, moving the rows (years) held by the
// one it replaces into it; false when the address names nothing. A company's address has year -1.
bool ReplaceYearShell(Database::CPERT& root, const YearPosition& at,
                      std::unique_ptr<Database::CYear> shell);
bool ReplaceCompanyShell(Database::CPERT& root, const YearPosition& at,
                         std::unique_ptr<Database::CCompany> shell);
// A view's (at.view) or a scenario's (at.view, at.scenario) shell takes the place of the one
// there, with what it held; false when the address names nothing. A view's tax mode is not part
// of its shell: it keeps the one of the view it replaces.
bool ReplaceViewShell(Database::CPERT& root, const YearPosition& at,
                      std::unique_ptr<Database::CTabView> shell);
bool ReplaceScenarioShell(Database::CPERT& root, const YearPosition& at,
                          std::unique_ptr<Database::CScenario> shell);
// The forecast's shell takes over the views of root and becomes the root.
void ReplaceRootShell(std::unique_ptr<Database::CPERT>& root,
                      std::unique_ptr<Database::CPERT> shell);
// Replaces remove rows of the type's list at start with rows; false when the list is missing or
// shorter.
bool ReplaceRows(Database::CPERT& root, const YearPosition& at, int type, int start, int remove,
                 std::vector<std::unique_ptr<Item::CBaseItem>> rows);

// Calls f(position, company) for every company of the forecast (the consolidated ones, of the
// combined scenarios, included), in the order of the file.
template <class F>
void ForEachCompany(const Database::CPERT& root, F&& f) {
    for (int v = 0; v < root.views.Count(); ++v) {
        const auto& view = root.views.At(v);
        for (int s = 0; s < view.scenarios.Count(); ++s) {
            const auto& scenario = view.scenarios.At(s);
            for (int c = 0; c < scenario.companies.Count(); ++c)
                f(YearPosition{v, s - 1, c - 1, -1}, scenario.companies.At(c));
        }
    }
}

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
