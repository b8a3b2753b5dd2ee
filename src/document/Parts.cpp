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
    if (in.Position() != bytes.size()) throw ArchiveError("bytes after a year part");
    return year;
}

Bytes SaveRowPart(const CBaseItem& row) {
    ArchiveWriter out;
    RecordWriter(out).WriteItemObject(row);
    return out.TakeBytes();
}

std::unique_ptr<CBaseItem> LoadRowPart(std::span<const std::uint8_t> bytes, int type) {
    using namespace ::Item;
    ArchiveReader in(bytes);
    RecordReader reader(in);
    const ClassId found = reader.ReadReference();
    std::unique_ptr<CBaseItem> row = CreateItem(type);
    if (row == nullptr) throw ArchiveError("row of no type");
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

bool SetTimeInDataBytes(Bytes& bytes, const DocumentFields& fields, std::int64_t lastModified) {
    // The data file's start up to the time's value, as the document writer writes it.
    ArchiveWriter lead;
    lead.WriteString(kFileHeader);
    lead.WriteString(fields.fontName);
    lead.WriteInt(fields.fontSize);
    lead.WriteInt(fields.zoom);
    lead.WriteDword(kTime64Marker);
    const Bytes& start = lead.Bytes();
    if (bytes.size() < start.size() + 8 || !std::equal(start.begin(), start.end(), bytes.begin()))
        return false;
    const auto value = static_cast<std::uint64_t>(lastModified);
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
    company->years.Take(at.year);
    company->years.Insert(at.year, std::move(year));
    return true;
}

bool ReplaceRow(Database::CPERT& root, const YearPosition& at, int type, int index,
                std::unique_ptr<CBaseItem> row) {
    CYear* year = root.FindYear(at.view, at.scenario, at.company, at.year);
    if (year == nullptr || row == nullptr || type < 0 || type >= Item::kTypeCount) return false;
    auto& list = year->Items(type);
    if (!list.Has(index)) return false;
    list.Take(index);
    list.Insert(index, std::move(row));
    return true;
}

}  // namespace Doc
