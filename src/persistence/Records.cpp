/*
 * Turns the document's data tree into a stream of versioned binary records and back. RecordWriter
 * walks the tree from the root and writes fields, counts and class references through out_ with
 * the current version numbers; RecordReader takes them in the same order through in_ and also
 * accepts lower versions, filling in some of what those lacked. An object held in a list follows a
 * class reference, while the root, a year's display settings and a company's matching list are
 * stored in place. The reader numbers classes and objects as it meets them, and later class
 * references depend on that numbering. Nothing in the stream names a field, so a change of order
 * or type on one side needs the same change on the other.
 */
#include "persistence/Records.h"

#include <algorithm>
#include <string>

namespace Persistence {

using Database::CBase;
using Database::CCompany;
using Database::CDisplaySettings;
using Database::CGraphSettings;
using Database::CMatchingList;
using Database::CPERT;
using Database::CScenario;
using Database::CTabView;
using Database::CTax;
using Database::CTaxRate;
using Database::CTaxSetup;
using Database::CTaxSubRate;
using Database::CYear;
using Database::ModelError;
using Database::ObjectList;
using Item::CBank;
using Item::CBaseItem;
using Item::CItem;
using Item::CLoan;
using Item::CNote;
using Item::CNoteItem;
using Item::CTaxSum;

namespace {

constexpr int kMonths = 12;
constexpr int kItemTypes = Item::kTypeCount;

// The row class every list of a year holds.
ClassId ItemClassOf(int type) {
    // ReadItemList compares a row's class with this one before it casts the row, so
    // Item::CreateItem has to make the same class for a type. Investment and Loan share one
    // record; a type without a case of its own holds plain items.
    switch (type) {
        case Item::Tax:
            return ClassId::TaxSum;
        case Item::BankAC:
            return ClassId::Bank;
        case Item::Investment:
        case Item::Loan:
            return ClassId::Loan;
        case Item::Note:
            return ClassId::Note;
        default:
            return ClassId::Item;
    }
}

// The id's value doubles as the index into kClassNames, and ReadReference turns a name's position
// in that table back into an id, so the enumeration and the table must keep the same order.
void WriteReference(ArchiveWriter& out, ClassId id) {
    const auto index = static_cast<size_t>(id);
    out.WriteObjectReference(static_cast<int>(index), kClassNames[index]);
}

// Work of copying a scenario's structure once, in rows, graphs and tax slots: bounds the legacy
// copies so that a small hostile file cannot make them run for long.
std::uint64_t CopyCost(const CScenario& scenario) {
    // One company with 2 tax setups and one year of 3 graphs and 10 rows, 1 of them a tax row,
    // costs 1 + 3 + (1 + 13 * 2) = 31.
    std::uint64_t cost = 1;
    for (const auto& company : scenario.companies) {
        cost += 1 + static_cast<std::uint64_t>(company->taxSetups.Count());
        for (const auto& year : company->years) {
            std::uint64_t rows = static_cast<std::uint64_t>(year->GetGraphCount());
            for (int type = 0; type < kItemTypes; ++type)
                rows += static_cast<std::uint64_t>(year->GetItemCount(type));
            // Rows and graphs are weighted by the year's tax rows, which stand for the tax slots;
            // the 1 inside the brackets keeps them counted in a year that has no tax rows.
            cost += 1 + rows * (1 + static_cast<std::uint64_t>(year->GetItemCount(Item::Tax)));
        }
    }
    return cost;
}

}  // namespace

// ======================= writing =======================

template <class T>
void RecordWriter::WriteList(const ObjectList<T>& list, ClassId id) {
    // An empty list is stored as its count alone. Write is chosen by the static type T, so id must
    // be the class of T, or the reader would meet a reference that does not match the record
    // behind it.
    out_.WriteCount(static_cast<std::uint32_t>(list.Count()));
    for (const auto& element : list) {
        WriteReference(out_, id);
        Write(*element);
    }
}

// The base part has a version of its own, apart from that of the class built on it, so either part
// can gain fields without a new version of the other. ReadVersion's callers then decide by each
// number separately what to read.
void RecordWriter::Write(const CBase& base) {
    out_.WriteVersion(Version::Base);
    out_.WriteString(base.Name());
    out_.WriteBool(base.IsHidden());
    out_.WriteInt(base.GetPrintFlag());
}

// The root has no class reference in front of it, as the reader knows what comes first. With the
// views between the percentage column and the margins, this is the layout ReadRoot expects from
// version 1.3 on.
void RecordWriter::WriteRoot(const CPERT& root) {
    Write(static_cast<const CBase&>(root));
    out_.WriteVersion(Version::PERT);
    out_.WriteInt(root.GetBrackets());
    out_.WriteInt(root.GetCents());
    out_.WriteInt(root.GetPercentageColumn());
    WriteList(root.views, ClassId::TabView);
    out_.WriteInt(root.GetLeftMargin());
    out_.WriteInt(root.GetTopMargin());
    out_.WriteInt(root.GetRightMargin());
    out_.WriteInt(root.GetBottomMargin());
    out_.WriteInt(root.GetPrintLayout());
}

void RecordWriter::Write(const CTabView& view) {
    // The cast selects the CBase overload; without it the call would resolve to this same method
    // and never end. The other records that begin with a base part use it for the same reason.
    Write(static_cast<const CBase&>(view));
    out_.WriteVersion(Version::TabView);
    WriteList(view.scenarios, ClassId::Scenario);
}

void RecordWriter::Write(const CScenario& scenario) {
    Write(static_cast<const CBase&>(scenario));
    out_.WriteVersion(Version::Scenario);
    // A scenario's weight is an integer and a company's a double; the reader takes each with the
    // matching call, so neither type can change without a new version.
    out_.WriteInt(scenario.weight);
    WriteList(scenario.companies, ClassId::Company);
}

void RecordWriter::Write(const CCompany& company) {
    Write(static_cast<const CBase&>(company));
    out_.WriteVersion(Version::Company);
    out_.WriteDouble(company.weight);
    WriteList(company.taxSetups, ClassId::TaxSetup);
    WriteList(company.years, ClassId::Year);
    out_.WriteString(company.importFile);
    out_.WriteString(company.importFormat);
    out_.WriteBool(company.importFlag);
    // The matching list is a member and not a list element, so its record follows directly,
    // without count or class reference.
    Write(company.matchingList);
}

void RecordWriter::Write(const CYear& year) {
    Write(static_cast<const CBase&>(year));
    out_.WriteVersion(Version::Year);
    // These three come ahead of everything else in the year, which lets the reader refuse a bad
    // start month or month count before it reads any rows.
    out_.WriteInt(year.year);
    out_.WriteInt(year.startMonth);
    out_.WriteInt(year.months);
    Write(year.display);
    WriteList(year.graphs, ClassId::GraphSettings);
    // No type number is stored beside a list: the reader knows the type only by the list's place
    // in this order. Renumbering the item types would therefore move the rows of existing files
    // into other lists.
    for (int type = 0; type < kItemTypes; ++type) {
        const auto& list = year.Items(type);
        out_.WriteCount(static_cast<std::uint32_t>(list.Count()));
        for (const auto& row : list)
            WriteItemObject(*row);
    }
    for (std::int32_t state : year.sectionExpanded)
        out_.WriteInt(state);
    // Text, option and tax flag are stored together per caption, not as three separate arrays.
    for (size_t i = 0; i < Database::kDerivedCaptionCount; ++i) {
        out_.WriteString(year.captions[i]);
        out_.WriteInt(year.captionOptions[i]);
        out_.WriteBool(year.captionAppendTax[i]);
    }
}

void RecordWriter::Write(const CTaxSetup& setup) {
    Write(static_cast<const CBase&>(setup));
    out_.WriteVersion(Version::TaxSetup);
    out_.WriteInt(setup.periodEndMonth);
    out_.WriteInt(setup.periodLength);
    out_.WriteInt(setup.paymentDelay);
    out_.WriteBool(setup.compound);
    WriteList(setup.rates, ClassId::TaxRate);
}

void RecordWriter::Write(const CTaxRate& rate) {
    Write(static_cast<const CBase&>(rate));
    out_.WriteVersion(Version::TaxRate);
    out_.WriteString(rate.code);
    // The code stands ahead of the dated percentages; the reader relies on that in both layouts it
    // knows, the single percentage of version 1.0 and this list.
    WriteList(rate.subRates, ClassId::TaxSubRate);
}

void RecordWriter::Write(const CTaxSubRate& subRate) {
    Write(static_cast<const CBase&>(subRate));
    out_.WriteVersion(Version::TaxSubRate);
    out_.WriteInt(subRate.effectiveYear);
    out_.WriteInt(subRate.effectiveMonth);
    out_.WriteRate(subRate.rate);
}

void RecordWriter::Write(const CGraphSettings& graph) {
    // The only record that writes its own version ahead of its base part.
    out_.WriteVersion(Version::GraphSettings);
    Write(static_cast<const CBase&>(graph));
    // The stream goes by line, then month, then series, while the arrays are indexed by series
    // first. For each line come the flags of all series for the first month, then the second and
    // so on, and after the twelfth month one visible flag and colour per series.
    for (size_t line = 0; line < Item::kCaptionRowCount; ++line) {
        for (size_t m = 0; m < kMonths; ++m) {
            for (size_t s = 0; s < Database::kGraphSeriesCount; ++s)
                out_.WriteBool(graph.monthFlags[s][line][m]);
        }
        for (size_t s = 0; s < Database::kGraphSeriesCount; ++s) {
            out_.WriteBool(graph.seriesVisible[s][line]);
            out_.WriteInt(graph.seriesColour[s][line]);
        }
    }
}

void RecordWriter::Write(const CDisplaySettings& d) {
    out_.WriteVersion(Version::DisplaySettings);
    // The order of this list is the file format: the reader has the same twelve flags in the same
    // order, and swapping two here would silently exchange them on reading.
    for (bool flag : {d.taxExclusive, d.brackets, d.cents, d.includeHiddenColumns, d.expectedTotal,
                      d.expectedPercentage, d.actualTotal, d.actualPercentage, d.varianceTotal,
                      d.variancePercentage, d.extraColumn1, d.extraColumn2}) {
        out_.WriteBool(flag);
    }
    for (size_t m = 0; m < kMonths; ++m) {
        out_.WriteBool(d.actualShown[m]);
        out_.WriteBool(d.expectedShown[m]);
        out_.WriteBool(d.varianceShown[m]);
    }
}

void RecordWriter::Write(const CMatchingList& matchings) {
    out_.WriteVersion(Version::MatchingList);
    // The count is a plain signed integer and the matchings carry no class references, unlike the
    // lists written by WriteList; the reader therefore checks this count itself.
    out_.WriteInt(static_cast<std::int32_t>(matchings.matchings.size()));
    for (const auto& m : matchings.matchings) {
        out_.WriteString(m.ledgerAccount);
        out_.WriteString(m.rowName);
        out_.WriteInt(m.type);
        out_.WriteInt(m.rowPosition);
        out_.WriteInt(m.subRow);
    }
}

// Shared by the row classes, this puts two versions ahead of the row's own: the base part with its
// version, then the item version and the note count. ReadBaseItem undoes it.
void RecordWriter::WriteBaseItem(const CBaseItem& item) {
    Write(static_cast<const CBase&>(item));
    out_.WriteVersion(Version::BaseItem);
    out_.WriteInt(item.noteCount);
}

void RecordWriter::Write(const CItem& item) {
    WriteBaseItem(item);
    out_.WriteVersion(Version::Item);
    out_.WriteInt(item.sign);
    // All twelve months are written whatever the year's month count, so the monthly part has a
    // fixed size. The reader takes it as one block with fixed offsets: a field added, dropped or
    // moved here shifts all that follow.
    for (size_t m = 0; m < kMonths; ++m) {
        out_.WriteMoney(item.expected[m]);
        out_.WriteMoney(item.actual[m]);
        out_.WriteRate(item.percent[m]);
        out_.WriteInt(item.mode[m]);
    }
    out_.WriteIntList(item.taxSlots);
}

void RecordWriter::Write(const CTaxSum& item) {
    WriteBaseItem(item);
    out_.WriteVersion(Version::TaxSum);
    // The order inside a month has to match the offsets 0, 8 and 16 in the reader's block: the
    // actual adjustment precedes the expected one, the reverse of the order in CItem.
    for (size_t m = 0; m < kMonths; ++m) {
        out_.WriteMoney(item.actualAdjustments[m]);
        out_.WriteMoney(item.expectedAdjustments[m]);
        out_.WriteBool(item.useActualTax[m]);
    }
    out_.WriteInt(item.expanded);
}

void RecordWriter::Write(const CLoan& item) {
    WriteBaseItem(item);
    out_.WriteVersion(Version::Loan);
    out_.WriteInt(item.sign);
    out_.WriteMoney(item.openingExpected);
    out_.WriteMoney(item.openingActual);
    // Eight amounts and rates and then the flag, for each month: the flag must stay last, since
    // the reader finds it at offset 64.
    for (size_t m = 0; m < kMonths; ++m) {
        out_.WriteMoney(item.expectedAdvances[m]);
        out_.WriteRate(item.expectedRate[m]);
        out_.WriteMoney(item.expectedPayments[m]);
        out_.WriteMoney(item.actualAdvances[m]);
        out_.WriteMoney(item.actualInterest[m]);
        out_.WriteMoney(item.actualPayments[m]);
        out_.WriteMoney(item.expectedAdjustments[m]);
        out_.WriteMoney(item.actualAdjustments[m]);
        out_.WriteBool(item.useActualBalance[m]);
    }
    out_.WriteInt(item.expanded);
}

void RecordWriter::Write(const CBank& item) {
    WriteBaseItem(item);
    out_.WriteVersion(Version::Bank);
    out_.WriteBool(item.hideCreditInterest);
    out_.WriteBool(item.hideOverdraftInterest);
    out_.WriteBool(item.hideOverdraftLimit);
    // Here the actual opening balance precedes the expected one, while a loan stores the expected
    // one first. Both are plain amounts, so a mix-up would raise no error on reading.
    out_.WriteMoney(item.openingActual);
    out_.WriteMoney(item.openingExpected);
    for (size_t m = 0; m < kMonths; ++m) {
        out_.WriteMoney(item.actualAdjustments[m]);
        out_.WriteMoney(item.actualOverdraftLimit[m]);
        out_.WriteMoney(item.expectedAdjustments[m]);
        out_.WriteMoney(item.expectedOverdraftLimit[m]);
        out_.WriteRate(item.expectedOverdraftRate[m]);
        out_.WriteRate(item.expectedExcessRate[m]);
        out_.WriteRate(item.expectedCreditRate[m]);
        out_.WriteMoney(item.actualCreditInterest[m]);
        out_.WriteMoney(item.actualOverdraftInterest[m]);
        out_.WriteBool(item.useActualBalance[m]);
    }
}

void RecordWriter::Write(const CNote& note) {
    WriteBaseItem(note);
    out_.WriteVersion(Version::Note);
    out_.WriteString(note.text);
    // The entries are held by value and not in an ObjectList, so the count and class references
    // that WriteList would produce are written by hand.
    out_.WriteCount(static_cast<std::uint32_t>(note.entries.size()));
    for (const auto& entry : note.entries) {
        WriteReference(out_, ClassId::NoteItem);
        Write(entry);
    }
}

void RecordWriter::Write(const CNoteItem& entry) {
    // A note entry has no base part: its record starts with its own version, followed by the type
    // and position of the row it points at.
    out_.WriteVersion(Version::NoteItem);
    out_.WriteInt(entry.type);
    out_.WriteInt(entry.position);
}

// A year's lists hold rows through their common base, so the dynamic type decides both the class
// reference and the record. The list's type is not checked here; a row of the wrong class for its
// list would be written and then refused by ReadItemList.
void RecordWriter::WriteItemObject(const CBaseItem& item) {
    if (const auto* row = dynamic_cast<const CItem*>(&item)) {
        WriteReference(out_, ClassId::Item);
        Write(*row);
    } else if (const auto* bank = dynamic_cast<const CBank*>(&item)) {
        WriteReference(out_, ClassId::Bank);
        Write(*bank);
    } else if (const auto* loan = dynamic_cast<const CLoan*>(&item)) {
        WriteReference(out_, ClassId::Loan);
        Write(*loan);
    } else if (const auto* tax = dynamic_cast<const CTaxSum*>(&item)) {
        WriteReference(out_, ClassId::TaxSum);
        Write(*tax);
    } else if (const auto* note = dynamic_cast<const CNote*>(&item)) {
        WriteReference(out_, ClassId::Note);
        Write(*note);
    } else {
        // Reached for a row class that has no record. The exception comes before this row's
        // reference is written, but what was written ahead of it stays in out_, so the output is
        // incomplete and must be dropped.
        throw std::logic_error(std::string("no record for row class ") + item.ClassName());
    }
}

// ======================= reading =======================

std::uint32_t RecordReader::TakeIndex() {
    // The check comes before the increment, so an index above kMaxIndex is never handed out and
    // the counter cannot wrap round to numbers already in use.
    if (nextIndex_ > kMaxIndex) throw ArchiveError("too many objects");
    return nextIndex_++;
}

// Reads the tag ahead of an object and returns its class, keeping the numbering in step. If the
// next index is 1, a new class takes 1 and its object 2; a second object of that class refers to
// class 1 and takes 3. Null objects and references to earlier objects are refused, so each list
// element is an object of its own.
ClassId RecordReader::ReadReference() {
    const std::uint16_t tag = in_.ReadWord();
    if (tag == kNullTag) throw ArchiveError("null object in a list");
    if (tag == kNewClassTag) {
        const std::uint16_t schema = in_.ReadWord();
        const std::uint16_t length = in_.ReadWord();
        // Asks for the name's bytes before a string of that length is made, so the length is
        // checked against the input first.
        in_.Need(length);
        std::string name(length, '\0');
        for (auto& c : name)
            c = static_cast<char>(in_.ReadByte());
        if (schema != 1) throw ArchiveError("class schema " + std::to_string(schema));
        const auto known = std::find(kClassNames.begin(), kClassNames.end(), name);
        if (known == kClassNames.end()) throw ArchiveError("unknown class");
        const auto id = static_cast<ClassId>(known - kClassNames.begin());
        // The class takes its index before its first object does. Reversing the two calls would
        // make every later reference to this class miss.
        classes_.emplace_back(TakeIndex(), id);
        TakeIndex();  // the object
        return id;
    }
    std::uint32_t classIndex = 0;
    // The long form: a 32-bit value follows, with its own class bit, for a class index that does
    // not fit in the tag word.
    if (tag == kBigObjectTag) {
        const std::uint32_t big = in_.ReadDword();
        if ((big & kBigClassTag) == 0) throw ArchiveError("reference to an object read before");
        classIndex = big & ~kBigClassTag;
    } else if ((tag & kClassTag) != 0) {
        classIndex = tag & ~kClassTag;
    } else {
        throw ArchiveError("reference to an object read before");
    }
    // Class indices are met in increasing order: binary search.
    const auto found = std::lower_bound(classes_.begin(), classes_.end(), classIndex,
                                        [](const std::pair<std::uint32_t, ClassId>& entry,
                                           std::uint32_t i) { return entry.first < i; });
    // lower_bound gives the first entry not below the index, which may be a later class. With
    // classes at 1 and 5, index 3 lands on 5 and is refused here.
    if (found == classes_.end() || found->first != classIndex)
        throw ArchiveError("class index names no class");
    // A reference to a known class adds no class index, but the object behind it still takes one;
    // skipping it would put later class indices out of step.
    TakeIndex();  // the object
    return found->second;
}

double RecordReader::ReadVersion(double current) {
    const double version = in_.ReadVersion();
    // A record newer than this code has fields of unknown length, so reading cannot go on past it.
    // A lower version passes and is returned, for the caller to choose the matching layout.
    if (version > current) throw ModelError("not supported");
    return version;
}

template <class T>
void RecordReader::ReadList(ObjectList<T>& list, ClassId id) {
    // Drops whatever the new object's constructor put in the list, so that the stored elements
    // replace the defaults instead of following them.
    list.Clear();
    const std::uint32_t n = in_.ReadCount(kMinObjectBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        const ClassId found = ReadReference();
        // A CTax record in a list is read to move past its bytes and then dropped. It counts
        // towards n, so a stored count of 5 with two of them gives 3 elements.
        if (found == ClassId::Tax) {
            CTax retired;
            Read(retired);
            continue;
        }
        if (found != id) throw ArchiveError("object of another class in a list");
        auto element = std::make_unique<T>();
        Read(*element);
        // Appended only once it has been read in full, so an exception midway leaves no half-read
        // element in the list.
        list.Append(std::move(element));
    }
}

void RecordReader::Read(CBase& base) {
    const double version = ReadVersion(Version::Base);
    base.SetName(in_.ReadString());
    base.SetHidden(in_.ReadBool());
    // Before 1.1 there was no print flag; the object keeps the one it was constructed with.
    if (version >= 1.1) base.SetPrintFlag(in_.ReadInt());
}

void RecordReader::ReadRoot(CPERT& root) {
    Read(static_cast<CBase&>(root));
    const double version = ReadVersion(Version::PERT);
    // Files before 1.3 had no views: the scenarios hung directly from the root, with the tax mode
    // ahead of the settings. Such a file is read to its end by ReadLegacyView.
    if (version < 1.3) {
        ReadLegacyView(root, version);
        return;
    }
    root.SetBrackets(in_.ReadInt());
    root.SetCents(in_.ReadInt());
    root.SetPercentageColumn(in_.ReadInt());
    ReadList(root.views, ClassId::TabView);
    // Read into locals because C++ leaves the evaluation order of arguments open: four reads
    // inside the call could take the margins in any order.
    const std::int32_t left = in_.ReadInt();
    const std::int32_t top = in_.ReadInt();
    const std::int32_t right = in_.ReadInt();
    const std::int32_t bottom = in_.ReadInt();
    root.SetPageMargins(left, top, right, bottom);
    root.SetPrintLayout(version >= 1.4 ? in_.ReadInt() : 2);
}

void RecordReader::ReadLegacyView(CPERT& root, double version) {
    root.views.Clear();
    // The scenarios need a view to hang from, so a hidden one is made for them and takes the tax
    // mode that was stored with the root.
    auto& view = root.views.Append(std::make_unique<CTabView>());
    view.SetName("Default");
    view.SetHidden(true);
    view.taxMode = in_.ReadInt();
    root.SetBrackets(in_.ReadInt());
    root.SetCents(in_.ReadInt());
    root.SetPercentageColumn(in_.ReadInt());
    ReadList(view.scenarios, ClassId::Scenario);
    if (version >= 1.1) {
        const std::int32_t left = in_.ReadInt();
        const std::int32_t top = in_.ReadInt();
        const std::int32_t right = in_.ReadInt();
        const std::int32_t bottom = in_.ReadInt();
        root.SetPageMargins(left, top, right, bottom);
    }
    root.SetPrintLayout(2);

    // Older files stored only the first scenario's figures in full: the consolidated company,
    // the combined scenario and the further scenarios get its structure (and actual amounts).
    const int scenarios = view.GetScenarioCount();
    // Without a scenario there is nothing to copy from, and GetScenario(0) below needs one.
    if (scenarios < 1) return;
    // One copy goes to the consolidated company, one to the combined scenario and one to each
    // further scenario: with 3 scenarios 1 + 1 + 2 = 4, which is scenarios + 1. Counting each as a
    // whole scenario overstates the first.
    const std::uint64_t work =
        CopyCost(view.GetScenario(0)) * static_cast<std::uint64_t>(scenarios + 1);
    // The allowance grows with the input: a size of 800,000 permits 100,000 + 1,000,000 =
    // 1,100,000 units. The check precedes the first copy, so a refused file costs no copying.
    if (work > in_.Size() / 8 + 1'000'000) throw ArchiveError("legacy scenario copies too large");
    try {
        CScenario& first = view.GetScenario(0);
        // Index -1 is the consolidated company, filled from company 0 before the scenario itself
        // serves as the source of the other copies. A result other than 0 ends the copying without
        // an error, as a model error does.
        if (first.GetCompany(-1).CopyFrom(first.GetCompany(0), 0, false, false) != 0) return;
        if (view.GetScenario(-1).CopyFrom(first, 0, true, false) != 0) return;
        for (int s = 1; s < scenarios; ++s) {
            if (view.GetScenario(s).CopyFrom(first, 0, true, false) != 0) return;
        }
    } catch (const ModelError&) {
        // A model error ends the copies; what was read stays.
    }
}

void RecordReader::Read(CTabView& view) {
    Read(static_cast<CBase&>(view));
    ReadVersion(Version::TabView);
    ReadList(view.scenarios, ClassId::Scenario);
    // From 1.3 on the tax mode is not stored with the view, so every view read here starts with
    // mode 1.
    view.taxMode = 1;
}

void RecordReader::Read(CScenario& scenario) {
    Read(static_cast<CBase&>(scenario));
    ReadVersion(Version::Scenario);
    scenario.weight = in_.ReadInt();
    ReadList(scenario.companies, ClassId::Company);
}

void RecordReader::Read(CCompany& company) {
    Read(static_cast<CBase&>(company));
    ReadVersion(Version::Company);
    company.weight = in_.ReadDouble();
    ReadList(company.taxSetups, ClassId::TaxSetup);
    ReadList(company.years, ClassId::Year);
    company.importFile = in_.ReadString();
    company.importFormat = in_.ReadString();
    company.importFlag = in_.ReadBool();
    Read(company.matchingList);
}

void RecordReader::ReadItemList(CYear& year, int type) {
    auto& list = year.Items(type);
    list.Clear();
    // The class is fixed by the type before any row is read. The static casts below are valid only
    // because found equals it and CreateItem makes that class.
    const ClassId expected = ItemClassOf(type);
    const std::uint32_t n = in_.ReadCount(kMinObjectBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        const ClassId found = ReadReference();
        if (found == ClassId::Tax) {
            CTax retired;
            Read(retired);
            continue;
        }
        if (found != expected) throw ArchiveError("row of another class in a list");
        auto row = Item::CreateItem(type);
        switch (found) {
            case ClassId::Item:
                Read(static_cast<CItem&>(*row));
                break;
            case ClassId::TaxSum:
                Read(static_cast<CTaxSum&>(*row));
                break;
            case ClassId::Bank:
                Read(static_cast<CBank&>(*row));
                break;
            case ClassId::Loan:
                Read(static_cast<CLoan&>(*row));
                break;
            // Only Note is left here: the check above has already refused any class that
            // ItemClassOf does not name.
            default:
                Read(static_cast<CNote&>(*row));
                break;
        }
        list.Append(std::move(row));
    }
}

void RecordReader::Read(CYear& year) {
    Read(static_cast<CBase&>(year));
    const double version = ReadVersion(Version::Year);
    year.year = in_.ReadInt();
    year.startMonth = in_.ReadInt();
    year.months = in_.ReadInt();
    // Every month loop of the model relies on these ranges.
    if (year.startMonth < 0 || year.startMonth > 11) throw ArchiveError("start month out of range");
    if (year.months < 1 || year.months > 12) throw ArchiveError("month count out of range");
    Read(year.display);
    ReadList(year.graphs, ClassId::GraphSettings);
    // The lists are read in the writer's order, first the types below Note and then the notes,
    // which came with 1.1. This fits the writer's loop as long as Note is the last item type. A
    // year below 1.0 has no rows at all.
    if (version >= 1.0) {
        for (int type = 0; type < Item::Note; ++type)
            ReadItemList(year, type);
    }
    if (version >= 1.1) ReadItemList(year, Item::Note);
    if (version >= 1.2) {
        for (auto& state : year.sectionExpanded)
            state = in_.ReadInt();
    }
    if (version >= 1.4) {
        for (size_t i = 0; i < Database::kDerivedCaptionCount; ++i) {
            year.captions[i] = in_.ReadString();
            year.captionOptions[i] = in_.ReadInt();
            year.captionAppendTax[i] = in_.ReadBool();
        }
    }
    if (version < 1.2) {
        // Older years stored neither the notes' numbers nor the rows' note counts.
        int number = 1;
        // This has to wait until all lists are read, as a note may point at a row of any type.
        // Notes are named 1, 2, 3 in list order, and each entry adds one to its row's count, so
        // two entries for the same row add 2. Entries with an unknown type or a position without a
        // row are passed over.
        for (const auto& row : year.Items(Item::Note)) {
            row->SetName(std::to_string(number++));
            for (const auto& entry : static_cast<const CNote&>(*row).entries) {
                if (entry.type < 0 || entry.type >= kItemTypes) continue;
                if (auto* target = year.Items(entry.type).Find(entry.position)) ++target->noteCount;
            }
        }
    }
}

void RecordReader::Read(CTaxSetup& setup) {
    Read(static_cast<CBase&>(setup));
    ReadVersion(Version::TaxSetup);
    setup.periodEndMonth = in_.ReadInt();
    setup.periodLength = in_.ReadInt();
    setup.paymentDelay = in_.ReadInt();
    setup.compound = in_.ReadBool();
    ReadList(setup.rates, ClassId::TaxRate);
}

void RecordReader::Read(CTaxRate& rate) {
    Read(static_cast<CBase&>(rate));
    const double version = ReadVersion(Version::TaxRate);
    if (version >= 1.1) {
        rate.code = in_.ReadString();
        ReadList(rate.subRates, ClassId::TaxSubRate);
    } else if (version >= 1.0) {
        // One percentage, in force from the beginning.
        rate.code = in_.ReadString();
        const Database::Rate value = in_.ReadRate();
        rate.subRates.Clear();
        // The single percentage becomes one dated entry that starts in the first month of 1950, so
        // code that looks up percentages by date needs no special case for old files.
        rate.subRates.Append(std::make_unique<CTaxSubRate>(1950, 0, value));
    }
}

void RecordReader::Read(CTaxSubRate& subRate) {
    Read(static_cast<CBase&>(subRate));
    ReadVersion(Version::TaxSubRate);
    subRate.effectiveYear = in_.ReadInt();
    subRate.effectiveMonth = in_.ReadInt();
    subRate.rate = in_.ReadRate();
}

void RecordReader::Read(CGraphSettings& graph) {
    const double version = ReadVersion(Version::GraphSettings);
    // The version comes first here because the base part itself depends on it: 1.0 stored a bare
    // name in its place, and earlier records end right after the version, leaving the graph at its
    // defaults.
    if (version >= 1.1) {
        Read(static_cast<CBase&>(graph));
    } else if (version == 1.0) {
        graph.SetName(in_.ReadString());
    }
    if (version < 1.0) return;
    for (size_t line = 0; line < Item::kCaptionRowCount; ++line) {
        for (size_t m = 0; m < kMonths; ++m) {
            for (size_t s = 0; s < Database::kGraphSeriesCount; ++s)
                graph.monthFlags[s][line][m] = in_.ReadBool();
        }
        for (size_t s = 0; s < Database::kGraphSeriesCount; ++s) {
            graph.seriesVisible[s][line] = in_.ReadBool();
            graph.seriesColour[s][line] = in_.ReadInt();
        }
    }
}

void RecordReader::Read(CDisplaySettings& d) {
    ReadVersion(Version::DisplaySettings);
    // Pointers, because the loop has to assign to the members themselves; a list of bool values,
    // as in the writer, would hold copies.
    for (bool* flag : {&d.taxExclusive, &d.brackets, &d.cents, &d.includeHiddenColumns,
                       &d.expectedTotal, &d.expectedPercentage, &d.actualTotal, &d.actualPercentage,
                       &d.varianceTotal, &d.variancePercentage, &d.extraColumn1, &d.extraColumn2}) {
        *flag = in_.ReadBool();
    }
    for (size_t m = 0; m < kMonths; ++m) {
        d.actualShown[m] = in_.ReadBool();
        d.expectedShown[m] = in_.ReadBool();
        d.varianceShown[m] = in_.ReadBool();
    }
}

void RecordReader::Read(CMatchingList& matchings) {
    ReadVersion(Version::MatchingList);
    const std::int32_t n = in_.ReadInt();
    // Each matching takes two strings of at least one byte and three ints.
    constexpr size_t kMinMatchingBytes = 2 + 12;
    // Compared with the bytes left before anything is stored: with 140 bytes remaining at most 10
    // matchings are accepted. The test for a negative count comes first, since the cast would turn
    // it into a huge number.
    if (n < 0 || static_cast<size_t>(n) > in_.Remaining() / kMinMatchingBytes)
        throw ArchiveError("matching count out of range");
    matchings.matchings.clear();
    for (std::int32_t i = 0; i < n; ++i) {
        Database::MatchingRecord m;
        m.ledgerAccount = in_.ReadString();
        m.rowName = in_.ReadString();
        m.type = in_.ReadInt();
        m.rowPosition = in_.ReadInt();
        m.subRow = in_.ReadInt();
        matchings.matchings.push_back(std::move(m));
    }
}

double RecordReader::ReadBaseItem(CBaseItem& item) {
    Read(static_cast<CBase&>(item));
    const double version = ReadVersion(Version::BaseItem);
    // Older rows keep the count they were made with; for years before 1.2, Read(CYear&) adds the
    // counts from the notes afterwards.
    if (version >= 1.1) item.noteCount = in_.ReadInt();
    return version;
}

void RecordReader::Read(CItem& item) {
    ReadBaseItem(item);
    const double version = ReadVersion(Version::Item);
    item.sign = in_.ReadInt();
    if (version < 1.1) {
        // One mode for the whole row: any non-zero value meant a percentage of income.
        const std::int32_t legacyMode = in_.ReadInt() != 0 ? 1 : 0;
        for (size_t m = 0; m < kMonths; ++m) {
            item.expected[m] = in_.ReadMoney();
            item.actual[m] = in_.ReadMoney();
            item.percent[m] = in_.ReadRate();
            item.mode[m] = legacyMode;
        }
    } else {
        // The twelve months as one block: expected, actual, percent, mode.
        constexpr size_t kMonthBytes = 8 + 8 + 8 + 4;
        // 12 months of 28 bytes, 336 in all, taken at once instead of value by value. The fields
        // lie at offsets 0, 8, 16 and 24, in the order in which the writer puts them out.
        const std::uint8_t* p = in_.Take(kMonths * kMonthBytes);
        for (size_t m = 0; m < kMonths; ++m, p += kMonthBytes) {
            item.expected[m] = MoneyOf(LoadDouble(p));
            item.actual[m] = MoneyOf(LoadDouble(p + 8));
            item.percent[m] = MoneyOf(LoadDouble(p + 16));
            item.mode[m] = LoadInt(p + 24);
        }
    }
    item.taxSlots = in_.ReadIntList();
}

void RecordReader::Read(CTaxSum& item) {
    ReadBaseItem(item);
    const double version = ReadVersion(Version::TaxSum);
    if (version >= 1.1) {
        // The twelve months as one block: actual and expected adjustments, use actual tax.
        constexpr size_t kMonthBytes = 8 + 8 + 1;
        // 12 months of 17 bytes make 204. The flag takes a single byte, so from the second month
        // on the doubles are not aligned; LoadDouble is given a byte pointer for that reason.
        const std::uint8_t* p = in_.Take(kMonths * kMonthBytes);
        for (size_t m = 0; m < kMonths; ++m, p += kMonthBytes) {
            item.actualAdjustments[m] = MoneyOf(LoadDouble(p));
            item.expectedAdjustments[m] = MoneyOf(LoadDouble(p + 8));
            item.useActualTax[m] = LoadBool(p + 16);
        }
        if (version >= 1.2) item.expanded = in_.ReadInt();
        // The expanded state follows the block and not each month, so it is read before leaving;
        // version 1.1 ends with the block.
        return;
    }
    for (size_t m = 0; m < kMonths; ++m) {
        item.actualAdjustments[m] = in_.ReadMoney();
        item.expectedAdjustments[m] = in_.ReadMoney();
        if (version >= 1.1) item.useActualTax[m] = in_.ReadBool();
    }
    if (version >= 1.2) item.expanded = in_.ReadInt();
}

void RecordReader::Read(CLoan& item) {
    ReadBaseItem(item);
    const double version = ReadVersion(Version::Loan);
    item.sign = in_.ReadInt();
    item.openingExpected = in_.ReadMoney();
    item.openingActual = in_.ReadMoney();
    if (version >= 1.2) {
        // The twelve months as one block: eight amounts and rates, use actual balance.
        constexpr size_t kMonthBytes = 8 * 8 + 1;
        // 12 months of 65 bytes make 780. The block has this shape only from 1.2 on, when the flag
        // joined each month; 1.0 and 1.1 are read value by value below.
        const std::uint8_t* p = in_.Take(kMonths * kMonthBytes);
        for (size_t m = 0; m < kMonths; ++m, p += kMonthBytes) {
            item.expectedAdvances[m] = MoneyOf(LoadDouble(p));
            item.expectedRate[m] = MoneyOf(LoadDouble(p + 8));
            item.expectedPayments[m] = MoneyOf(LoadDouble(p + 16));
            item.actualAdvances[m] = MoneyOf(LoadDouble(p + 24));
            item.actualInterest[m] = MoneyOf(LoadDouble(p + 32));
            item.actualPayments[m] = MoneyOf(LoadDouble(p + 40));
            item.expectedAdjustments[m] = MoneyOf(LoadDouble(p + 48));
            item.actualAdjustments[m] = MoneyOf(LoadDouble(p + 56));
            item.useActualBalance[m] = LoadBool(p + 64);
        }
        if (version >= 1.3) item.expanded = in_.ReadInt();
        return;
    }
    for (size_t m = 0; m < kMonths; ++m) {
        item.expectedAdvances[m] = in_.ReadMoney();
        item.expectedRate[m] = in_.ReadRate();
        item.expectedPayments[m] = in_.ReadMoney();
        item.actualAdvances[m] = in_.ReadMoney();
        item.actualInterest[m] = in_.ReadMoney();
        item.actualPayments[m] = in_.ReadMoney();
        // The adjustments joined each month in 1.1, so a month has six values in 1.0 and eight in
        // 1.1. They sit inside the month, which is why the test is made within the loop.
        if (version >= 1.1) {
            item.expectedAdjustments[m] = in_.ReadMoney();
            item.actualAdjustments[m] = in_.ReadMoney();
        }
        if (version >= 1.2) item.useActualBalance[m] = in_.ReadBool();
    }
    if (version >= 1.3) item.expanded = in_.ReadInt();
}

void RecordReader::Read(CBank& item) {
    ReadBaseItem(item);
    const double version = ReadVersion(Version::Bank);
    item.hideCreditInterest = in_.ReadBool();
    item.hideOverdraftInterest = in_.ReadBool();
    item.hideOverdraftLimit = in_.ReadBool();
    item.openingActual = in_.ReadMoney();
    item.openingExpected = in_.ReadMoney();
    if (version >= 1.2) {
        // The twelve months as one block: nine amounts and rates, use actual balance.
        constexpr size_t kMonthBytes = 9 * 8 + 1;
        // 12 months of 73 bytes make 876, nine doubles and a one-byte flag each. Nothing follows
        // the block, unlike in a loan or tax row.
        const std::uint8_t* p = in_.Take(kMonths * kMonthBytes);
        for (size_t m = 0; m < kMonths; ++m, p += kMonthBytes) {
            item.actualAdjustments[m] = MoneyOf(LoadDouble(p));
            item.actualOverdraftLimit[m] = MoneyOf(LoadDouble(p + 8));
            item.expectedAdjustments[m] = MoneyOf(LoadDouble(p + 16));
            item.expectedOverdraftLimit[m] = MoneyOf(LoadDouble(p + 24));
            item.expectedOverdraftRate[m] = MoneyOf(LoadDouble(p + 32));
            item.expectedExcessRate[m] = MoneyOf(LoadDouble(p + 40));
            item.expectedCreditRate[m] = MoneyOf(LoadDouble(p + 48));
            item.actualCreditInterest[m] = MoneyOf(LoadDouble(p + 56));
            item.actualOverdraftInterest[m] = MoneyOf(LoadDouble(p + 64));
            item.useActualBalance[m] = LoadBool(p + 72);
        }
        return;
    }
    for (size_t m = 0; m < kMonths; ++m) {
        item.actualAdjustments[m] = in_.ReadMoney();
        item.actualOverdraftLimit[m] = in_.ReadMoney();
        item.expectedAdjustments[m] = in_.ReadMoney();
        item.expectedOverdraftLimit[m] = in_.ReadMoney();
        item.expectedOverdraftRate[m] = in_.ReadRate();
        item.expectedExcessRate[m] = in_.ReadRate();
        item.expectedCreditRate[m] = in_.ReadRate();
        // Version 1.0 stored seven values a month, without the two actual interest amounts; those
        // keep their initial values in such a row.
        if (version >= 1.1) {
            item.actualCreditInterest[m] = in_.ReadMoney();
            item.actualOverdraftInterest[m] = in_.ReadMoney();
        }
        if (version >= 1.2) item.useActualBalance[m] = in_.ReadBool();
    }
}

void RecordReader::Read(CNote& note) {
    ReadBaseItem(note);
    ReadVersion(Version::Note);
    note.text = in_.ReadString();
    note.entries.clear();
    const std::uint32_t n = in_.ReadCount(kMinObjectBytes);
    for (std::uint32_t i = 0; i < n; ++i) {
        const ClassId found = ReadReference();
        // Retired records can stand between the entries too; they are stepped over as in ReadList,
        // so a note may end up with fewer entries than its count says.
        if (found == ClassId::Tax) {
            CTax retired;
            Read(retired);
            continue;
        }
        if (found != ClassId::NoteItem) throw ArchiveError("object of another class in a note");
        CNoteItem entry;
        Read(entry);
        note.entries.push_back(entry);
    }
}

void RecordReader::Read(CNoteItem& entry) {
    ReadVersion(Version::NoteItem);
    entry.type = in_.ReadInt();
    entry.position = in_.ReadInt();
}

// The retired record has neither version nor base part, only runs of integers and amounts whose
// lengths are those of the arrays. These fix how many bytes are passed over, so they must not
// change even though the values are dropped.
void RecordReader::Read(CTax& tax) {
    for (auto& v : tax.leadingInts)
        v = in_.ReadInt();
    for (auto& v : tax.firstAmounts)
        v = in_.ReadMoney();
    for (auto& v : tax.middleInts)
        v = in_.ReadInt();
    for (auto& v : tax.lastAmounts)
        v = in_.ReadMoney();
}

}  // namespace Persistence
