#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/PERT.h"
#include "persistence/Archive.h"

namespace Persistence {

// The classes an object reference may name. Values index the name table below.
enum class ClassId : std::uint8_t {
    TabView,
    Scenario,
    Company,
    Year,
    TaxSetup,
    TaxRate,
    TaxSubRate,
    GraphSettings,
    Item,
    Bank,
    Loan,
    TaxSum,
    Note,
    NoteItem,
    Tax,  // retired record: read and dropped, never written
};
inline constexpr int kClassCount = 15;
inline constexpr std::array<std::string_view, kClassCount> kClassNames = {
    "CTabView", "CScenario",   "CCompany",       "CYear",     "CTaxSetup",
    "CTaxRate", "CTaxSubRate", "CGraphSettings", "CItem",     "CBank",
    "CLoan",    "CTaxSum",     "CNote",          "CNoteItem", "CTax"};

// Current record versions.
namespace Version {
inline constexpr double Base = 1.1;
inline constexpr double BaseItem = 1.1;
inline constexpr double PERT = 1.4;
inline constexpr double TabView = 1.0;
inline constexpr double Scenario = 1.0;
inline constexpr double Company = 1.0;
inline constexpr double Year = 1.4;
inline constexpr double TaxSetup = 1.0;
inline constexpr double TaxRate = 1.1;
inline constexpr double TaxSubRate = 1.0;
inline constexpr double GraphSettings = 1.1;
inline constexpr double Item = 1.1;
inline constexpr double Bank = 1.2;
inline constexpr double Loan = 1.3;
inline constexpr double TaxSum = 1.2;
inline constexpr double Note = 1.0;
inline constexpr double NoteItem = 1.0;
inline constexpr double DisplaySettings = 1.0;
inline constexpr double MatchingList = 1.0;
}  // namespace Version

// Writes the records of the model at their current versions. Lists write their count, then per
// element the object reference (class record on the first object of a class, class index tag
// afterwards) and the element's record.
class RecordWriter final {
  public:
    explicit RecordWriter(ArchiveWriter& out) : out_(out) {}

    void WriteRoot(const Database::CPERT& root);

    void Write(const Database::CBase& base);  // the base part only
    void Write(const Database::CTabView& view);
    void Write(const Database::CScenario& scenario);
    void Write(const Database::CCompany& company);
    void Write(const Database::CYear& year);
    void Write(const Database::CTaxSetup& setup);
    void Write(const Database::CTaxRate& rate);
    void Write(const Database::CTaxSubRate& subRate);
    void Write(const Database::CGraphSettings& graph);
    void Write(const Database::CDisplaySettings& display);
    void Write(const Database::CMatchingList& matchings);
    void Write(const Item::CItem& item);
    void Write(const Item::CTaxSum& item);
    void Write(const Item::CBank& item);
    void Write(const Item::CLoan& item);
    void Write(const Item::CNote& note);
    void Write(const Item::CNoteItem& entry);

    // Object reference and record of any row.
    void WriteItemObject(const Item::CBaseItem& item);

  private:
    void WriteBaseItem(const Item::CBaseItem& item);
    template <class T>
    void WriteList(const Database::ObjectList<T>& list, ClassId id);

    ArchiveWriter& out_;
};

// Reads the records of the model at every version the format has had. Failures: ArchiveError for
// a damaged stream, Database::ModelError("not supported") for a record newer than its class.
// Objects are read into fresh model objects; a failure leaves a partly read tree that the caller
// throws away.
class RecordReader final {
  public:
    explicit RecordReader(ArchiveReader& in) : in_(in) {}

    // The root record. A root older than 1.3 holds one view whose tax mode the file gives; every
    // other view gets tax mode 1.
    void ReadRoot(Database::CPERT& root);

    void Read(Database::CBase& base);  // the base part only
    void Read(Database::CTabView& view);
    void Read(Database::CScenario& scenario);
    void Read(Database::CCompany& company);
    void Read(Database::CYear& year);
    void Read(Database::CTaxSetup& setup);
    void Read(Database::CTaxRate& rate);
    void Read(Database::CTaxSubRate& subRate);
    void Read(Database::CGraphSettings& graph);
    void Read(Database::CDisplaySettings& display);
    void Read(Database::CMatchingList& matchings);
    void Read(Item::CItem& item);
    void Read(Item::CTaxSum& item);
    void Read(Item::CBank& item);
    void Read(Item::CLoan& item);
    void Read(Item::CNote& note);
    void Read(Item::CNoteItem& entry);
    void Read(Database::CTax& tax);

    // An object reference: the class of the object whose record follows. Rejects the null
    // reference, a reference to an object read before, an unknown class, a schema other than 1
    // and a class index that names no class.
    ClassId ReadReference();

  private:
    // Reads a version and rejects one above current with "not supported".
    double ReadVersion(double current);
    double ReadBaseItem(Item::CBaseItem& item);
    template <class T>
    void ReadList(Database::ObjectList<T>& list, ClassId id);
    void ReadItemList(Database::CYear& year, int type);
    void ReadLegacyView(Database::CPERT& root, double version);
    std::uint32_t TakeIndex();

    ArchiveReader& in_;
    std::uint32_t nextIndex_ = 1;
    // Class of each class index met so far, by index (objects are not recorded).
    std::vector<std::pair<std::uint32_t, ClassId>> classes_;
};

// Smallest number of bytes an element of an object list takes: a tag and a version.
inline constexpr size_t kMinObjectBytes = 2 + 8;

}  // namespace Persistence
