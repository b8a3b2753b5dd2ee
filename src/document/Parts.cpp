/*
 * Turns single pieces of the forecast into byte buffers and puts such pieces back at an address. A
 * save runs one object through a fresh archive writer; a load builds a new object and throws when
 * bytes are left over. Shells are saved with the lists they hold swapped out, and the matching
 * Replace function swaps the present object's lists into the shell before the shell takes its
 * place. StructureScope collects, call by call, which rows and values an edit may change. The
 * Replace functions check address and part before they change anything.
 */
#include "document/Parts.h"

#include <algorithm>

#include "persistence/Archive.h"
#include "persistence/DataFile.h"
#include "persistence/Records.h"

namespace Doc {

using namespace Persistence;
using Database::CYear;
using ::Item::CBaseItem;

Bytes SaveYearPart(const CYear& year) {
    ArchiveWriter out;
    RecordWriter(out).Write(year);
    return out.TakeBytes();
}

std::unique_ptr<CYear> LoadYearPart(std::span<const std::uint8_t> bytes) {
    ArchiveReader in(bytes);
    auto year = std::make_unique<CYear>();
    RecordReader(in).Read(*year);
    // Reading stops where the year's records end, so a position short of the end means the buffer
    // is not exactly one year. LoadYearShell relies on the same check.
    if (in.Position() != bytes.size()) throw ArchiveError("bytes after a year part");
    return year;
}

Bytes SaveRowPart(const CBaseItem& row) {
    ArchiveWriter out;
    // The row's class has to stand in the bytes ahead of its fields, because LoadRowPart reads a
    // class reference first and picks the reader by it.
    RecordWriter(out).WriteItemObject(row);
    return out.TakeBytes();
}

std::unique_ptr<CBaseItem> LoadRowPart(std::span<const std::uint8_t> bytes, int type) {
    using namespace ::Item;
    ArchiveReader in(bytes);
    RecordReader reader(in);
    // Must come before any field is read: it moves the archive past the class reference and tells
    // which Read overload fits the rest.
    const ClassId found = reader.ReadReference();
    // The caller's type decides which object is made, while the bytes decide how it is read. The
    // two are compared below before a field is filled.
    std::unique_ptr<CBaseItem> row = CreateItem(type);
    if (row == nullptr) throw ArchiveError("row of no type");
    // Guards the static_casts below. A cast to a class the object does not have would write fields
    // into foreign memory, so each case calls this before its Read.
    const auto expect = [&](ItemClass itemClass) {
        if (row->GetItemClass() != itemClass) throw ArchiveError("row of another class");
    };
    switch (found) {
        case ClassId::Item:
            expect(ItemClass::Item);
            reader.Read(static_cast<CItem&>(*row));
            break;
        case ClassId::TaxSum:
            expect(ItemClass::TaxSum);
            reader.Read(static_cast<CTaxSum&>(*row));
            break;
        case ClassId::Bank:
            expect(ItemClass::Bank);
            reader.Read(static_cast<CBank&>(*row));
            break;
        case ClassId::Loan:
            expect(ItemClass::Loan);
            reader.Read(static_cast<CLoan&>(*row));
            break;
        case ClassId::Note:
            expect(ItemClass::Note);
            reader.Read(static_cast<CNote&>(*row));
            break;
        default:
            throw ArchiveError("not a row");
    }
    if (in.Position() != bytes.size()) throw ArchiveError("bytes after a row part");
    return row;
}

StructureScope& StructureScope::Touch(int type, int from, int to) {
    // A type outside the lists is ignored and the scope stays as it was, so calls can be chained
    // without a check.
    if (type < 0 || type >= Item::kTypeCount) return *this;
    auto& range = rows[static_cast<size_t>(type)];
    // Two ranges become the one range that spans both, gap included: 2 to 5 joined with 8 to 10
    // gives 2 to 10. Append after 2 to 5 gives 2 to kEnd, since its from of kEnd loses to the
    // smaller one.
    if (range) {
        range->from = std::min(range->from, from);
        range->to = std::max(range->to, to);
    } else {
        range = Rows{from, to};
    }
    return *this;
}

// Walks the forecast once and looks for references to the type in two places, the companies'
// matchings and the entries of the note rows. It adds to the scope and takes nothing back, so it
// can follow other calls.
StructureScope& StructureScope::Links(const Database::CPERT& forecast, int type) {
    bool notes = false;
    bool matchings = false;
    ForEachCompany(forecast, [&](const YearPosition&, const Database::CCompany& company) {
        for (const auto& m : company.matchingList.matchings)
            matchings = matchings || m.type == type;
        // One linking note is enough to touch the note lists, so later companies skip the scan of
        // years. The matchings are looked at above this line because they still need checking in
        // those companies.
        if (notes) return;
        for (const auto& year : company.years) {
            for (const auto& row : year->Items(Item::Note)) {
                const auto* note = Item::As<Item::CNote>(row.get());
                if (note == nullptr) continue;
                for (const auto& entry : note->entries)
                    notes = notes || entry.type == type;
            }
        }
    });
    // An edit of the note rows themselves touches the note lists even when no note links to a
    // note. The range starts at 0 because the scan does not record which notes hold the links.
    if (notes || type == Item::Note) Touch(Item::Note, 0);
    companies = companies || matchings;
    return *this;
}

// Covers each type's list from row 0 to its end, which widens any narrower range set before. The
// flags for root, views and scenarios keep their values.
StructureScope& StructureScope::TaxSlots() {
    for (int type = 0; type < Item::kTypeCount; ++type)
        Touch(type, 0);
    companies = true;
    years = true;
    return *this;
}

namespace {

// Runs f with what holder holds taken out for the moment (put back however f ends).
template <class List, class F>
auto Without(List& held, F&& f) {
    // Starts empty, so after the swap the holder has an empty list and f writes the holder without
    // its children. The objects themselves are not copied.
    List aside;
    std::swap(aside, held);
    // Declared after aside and therefore destroyed before it, so the list is swapped back while
    // aside still exists, also when f throws.
    struct Back {
        List& held;
        List& aside;
        ~Back() { std::swap(aside, held); }
    } back{held, aside};
    // The result is built before back is destroyed, so the bytes are made while the list is still
    // out.
    return f();
}

}  // namespace

Bytes SaveYearShell(CYear& year) {
    // The thirteen lists aside, one inside the other.
    std::array<Database::ObjectList<CBaseItem>, Item::kTypeCount> aside;
    // Without takes one list, and a year has one per type, so the same swap is done here for an
    // array of them.
    for (int type = 0; type < Item::kTypeCount; ++type)
        std::swap(aside[static_cast<size_t>(type)], year.Items(type));
    // Puts each list back under its own type on return or on an exception. Without it a failed
    // save would leave the year with no rows.
    struct Back {
        CYear& year;
        std::array<Database::ObjectList<CBaseItem>, Item::kTypeCount>& aside;
        ~Back() {
            for (int type = 0; type < Item::kTypeCount; ++type)
                std::swap(aside[static_cast<size_t>(type)], year.Items(type));
        }
    } back{year, aside};
    return SaveYearPart(year);
}

Bytes SaveCompanyShell(Database::CCompany& company) {
    return Without(company.years, [&] {
        ArchiveWriter out;
        RecordWriter(out).Write(company);
        return out.TakeBytes();
    });
}

Bytes SaveRootShell(Database::CPERT& root) {
    return Without(root.views, [&] {
        ArchiveWriter out;
        RecordWriter(out).WriteRoot(root);
        return out.TakeBytes();
    });
}

Bytes SaveViewShell(Database::CTabView& view) {
    return Without(view.scenarios, [&] {
        ArchiveWriter out;
        RecordWriter(out).Write(view);
        return out.TakeBytes();
    });
}

Bytes SaveScenarioShell(Database::CScenario& scenario) {
    return Without(scenario.companies, [&] {
        ArchiveWriter out;
        RecordWriter(out).Write(scenario);
        return out.TakeBytes();
    });
}

std::unique_ptr<Database::CTabView> LoadViewShell(std::span<const std::uint8_t> bytes) {
    ArchiveReader in(bytes);
    auto view = std::make_unique<Database::CTabView>();
    RecordReader(in).Read(*view);
    if (in.Position() != bytes.size()) throw ArchiveError("bytes after a view part");
    return view;
}

std::unique_ptr<Database::CScenario> LoadScenarioShell(std::span<const std::uint8_t> bytes) {
    ArchiveReader in(bytes);
    auto scenario = std::make_unique<Database::CScenario>();
    RecordReader(in).Read(*scenario);
    if (in.Position() != bytes.size()) throw ArchiveError("bytes after a scenario part");
    return scenario;
}

std::unique_ptr<CYear> LoadYearShell(std::span<const std::uint8_t> bytes) {
    // A year shell is an ordinary year part whose lists were empty when written, so the same
    // reader and the same length check serve.
    return LoadYearPart(bytes);
}

std::unique_ptr<Database::CCompany> LoadCompanyShell(std::span<const std::uint8_t> bytes) {
    ArchiveReader in(bytes);
    auto company = std::make_unique<Database::CCompany>();
    RecordReader(in).Read(*company);
    if (in.Position() != bytes.size()) throw ArchiveError("bytes after a company part");
    return company;
}

std::unique_ptr<Database::CPERT> LoadRootShell(std::span<const std::uint8_t> bytes) {
    ArchiveReader in(bytes);
    auto root = std::make_unique<Database::CPERT>();
    RecordReader(in).ReadRoot(*root);
    if (in.Position() != bytes.size()) throw ArchiveError("bytes after the forecast's part");
    return root;
}

bool SetTimeInDataBytes(Bytes& bytes, const DocumentFields& fields, std::int64_t lastModified) {
    // The data file's start up to the time's value, as the document writer writes it.
    ArchiveWriter lead;
    // These writes must keep the order and kinds of the data file's first fields. The length of
    // this prefix gives the place of the time, which shifts with the length of the font name.
    lead.WriteString(kFileHeader);
    lead.WriteString(fields.fontName);
    lead.WriteInt(fields.fontSize);
    lead.WriteInt(fields.zoom);
    lead.WriteDword(kTime64Marker);
    const Bytes& start = lead.Bytes();
    // Needs the whole prefix plus eight bytes for the value. A different font name, size or zoom
    // in fields makes the comparison fail, and bytes stays untouched.
    if (bytes.size() < start.size() + 8 || !std::equal(start.begin(), start.end(), bytes.begin()))
        return false;
    const auto value = static_cast<std::uint64_t>(lastModified);
    // Lowest byte first: a value of 0x0102 is stored as 02 01 and six zero bytes. The cast to
    // unsigned above keeps the shifts well defined for negative times.
    for (size_t i = 0; i < 8; ++i)
        bytes[start.size() + i] = static_cast<std::uint8_t>(value >> (8 * i));
    return true;
}

namespace {

Database::CCompany* CompanyAt(Database::CPERT& root, const YearPosition& at) {
    return root.FindCompany(at.view, at.scenario, at.company);
}

}  // namespace

bool ReplaceYear(Database::CPERT& root, const YearPosition& at, std::unique_ptr<CYear> year) {
    Database::CCompany* company = CompanyAt(root, at);
    if (company == nullptr || !company->years.Has(at.year) || year == nullptr) return false;
    // Taking and inserting at the same index leaves the other years at their positions. The old
    // year must go first, or the new one would push it one place on.
    company->years.Take(at.year);
    company->years.Insert(at.year, std::move(year));
    return true;
}

bool ReplaceYearShell(Database::CPERT& root, const YearPosition& at, std::unique_ptr<CYear> shell) {
    CYear* year = root.FindYear(at.view, at.scenario, at.company, at.year);
    if (year == nullptr || shell == nullptr) return false;
    // Done before ReplaceYear, which takes the present year out of the company together with
    // whatever lists it holds by then.
    for (int type = 0; type < Item::kTypeCount; ++type)
        std::swap(shell->Items(type), year->Items(type));
    return ReplaceYear(root, at, std::move(shell));
}

bool ReplaceCompanyShell(Database::CPERT& root, const YearPosition& at,
                         std::unique_ptr<Database::CCompany> shell) {
    Database::CScenario* scenario = root.FindScenario(at.view, at.scenario);
    Database::CCompany* company = CompanyAt(root, at);
    if (scenario == nullptr || company == nullptr || shell == nullptr) return false;
    std::swap(shell->years, company->years);
    // The list's first slot holds company -1, the consolidated one, so an address is one less than
    // its slot: company 0 is taken from and put into slot 1.
    scenario->companies.Take(at.company + 1);
    scenario->companies.Insert(at.company + 1, std::move(shell));
    return true;
}

bool ReplaceViewShell(Database::CPERT& root, const YearPosition& at,
                      std::unique_ptr<Database::CTabView> shell) {
    Database::CTabView* view = root.FindView(at.view);
    if (view == nullptr || shell == nullptr) return false;
    std::swap(shell->scenarios, view->scenarios);
    // These two values are carried over from the present view, whatever the shell was read with.
    // This has to happen before Take removes that view.
    shell->taxMode = view->taxMode;
    shell->figuresTooLarge = view->figuresTooLarge;
    root.views.Take(at.view);
    root.views.Insert(at.view, std::move(shell));
    return true;
}

bool ReplaceScenarioShell(Database::CPERT& root, const YearPosition& at,
                          std::unique_ptr<Database::CScenario> shell) {
    Database::CTabView* view = root.FindView(at.view);
    Database::CScenario* scenario = root.FindScenario(at.view, at.scenario);
    if (view == nullptr || scenario == nullptr || shell == nullptr) return false;
    std::swap(shell->companies, scenario->companies);
    // Scenario addresses also start at -1, for the combined one, so scenario -1 lies in slot 0.
    view->scenarios.Take(at.scenario + 1);
    view->scenarios.Insert(at.scenario + 1, std::move(shell));
    return true;
}

void ReplaceRootShell(std::unique_ptr<Database::CPERT>& root,
                      std::unique_ptr<Database::CPERT> shell) {
    if (shell == nullptr) return;
    // The views move to the new root before the assignment destroys the old one. Pointers and
    // references to the old CPERT itself are invalid afterwards, so callers must go through root
    // again.
    std::swap(shell->views, root->views);
    root = std::move(shell);
}

bool ReplaceRows(Database::CPERT& root, const YearPosition& at, int type, int start, int remove,
                 std::vector<std::unique_ptr<CBaseItem>> rows) {
    CYear* year = root.FindYear(at.view, at.scenario, at.company, at.year);
    if (year == nullptr || type < 0 || type >= Item::kTypeCount || start < 0 || remove < 0)
        return false;
    auto& list = year->Items(type);
    if (start + remove > list.Count()) return false;
    // Each Take moves the following rows down, so the next one to remove is again at start.
    for (int i = 0; i < remove; ++i)
        list.Take(start);
    // Advances for inserted rows alone, so null entries leave no gap. With start 4 and rows A,
    // null, B, A lands at 4 and B at 5.
    int at_ = start;
    for (auto& row : rows)
        if (row != nullptr) list.Insert(at_++, std::move(row));
    return true;
}

bool ReplaceRow(Database::CPERT& root, const YearPosition& at, int type, int index,
                std::unique_ptr<CBaseItem> row) {
    CYear* year = root.FindYear(at.view, at.scenario, at.company, at.year);
    if (year == nullptr || row == nullptr || type < 0 || type >= Item::kTypeCount) return false;
    auto& list = year->Items(type);
    // The row must already exist. This swaps one row for another and cannot append, unlike
    // ReplaceRows with remove 0 and start at the list's count.
    if (!list.Has(index)) return false;
    list.Take(index);
    list.Insert(index, std::move(row));
    return true;
}

}  // namespace Doc
