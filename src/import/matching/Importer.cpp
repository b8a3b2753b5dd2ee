/*
 * Turns the accounts of a parsed ledger export into the figures of one forecast month, by way of
 * matchings that tie a ledger name to a forecast row. The session joins three lists: the ledgers
 * of the last load, the matchings and the rows of the chosen year. Refresh adds the ledger amounts
 * up into the rows, and a successful load, a changed matching or another year ends in it.
 * WriteFigures then stores the settings with the company and passes the row sums to WriteYear for
 * each copy of the year. Ledger amounts are ten-thousandths with debits positive, while the
 * figures written are cents with the sign each item expects.
 */
#include "import/matching/Importer.h"

#include <algorithm>
#include <limits>

#include "import/parsers/Parsers.h"
#include "model/Money.h"
#include "model/Names.h"

namespace Import {

using BaseStruct::Currency;
using BaseStruct::String;
using Database::Money;

// The order counts, because FindPackageEntry returns a position in this list and takes the first
// hit in its search order. The names count too: WriteFigures stores the chosen name with the
// company, and the next session looks it up here.
const std::array<PackageEntry, 8> kPackageList = {{
    {"Accredo", QuorvelImportLib::Accredo},
    {"BankLink", QuorvelImportLib::BankLink},
    {"Generic", QuorvelImportLib::Generic},
    {"MoneyWorks", QuorvelImportLib::MoneyWorks},
    {"MYOB Accountants Office", QuorvelImportLib::MYOBAccountantsOffice},
    {"QuickBooks/Reckon", QuorvelImportLib::QuickBooksReckon},
    {"Reckon Online Cashbook", QuorvelImportLib::ReckonOnlineCashbook},
    {"Xero", QuorvelImportLib::Xero},
}};

namespace {

// 128-bit intermediate of the tax conversion (a GCC and Clang extension).
__extension__ typedef __int128 Wide;

// An empty prefix matches any text.
bool BeginsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           String(text.substr(0, prefix.size())).EqualsIgnoreCase(prefix);
}

// The figure, or just beyond the range figures are kept in when it lies further out: the
// calculation then says the figures are too large instead of showing one, and no sum of the
// import's own can overflow.
Money Saturate(Wide value) {
    // The limit lies one above the largest figure, so a clamped value stays recognisable as too
    // large. The comparison is made in 128 bits, before the cast could cut anything off.
    constexpr Money kMax = Database::kLargestFigure + 1;
    if (value > kMax) return kMax;
    if (value < -kMax) return -kMax;
    return static_cast<Money>(value);
}

// Ten-thousandths to cents, toward zero.
Money Cents(std::int64_t amount) {
    // The division drops what lies below the cent on either side of zero: 12345 (1.2345) gives 123
    // and -12345 gives -123.
    return amount / 100;
}

}  // namespace

// The saved format may be just the beginning of a package name, in any letter case. "reckon" gives
// "Reckon Online Cashbook", since "QuickBooks/Reckon" does not begin with it, and "M" gives
// "MoneyWorks", which stands before the MYOB entry. The result is -1 when no name begins with the
// text.
int FindPackageEntry(std::string_view format) {
    const int count = static_cast<int>(kPackageList.size());
    for (int n = 1; n <= count; ++n) {
        const int i = n % count;  // the second entry first, the first entry last
        if (BeginsWithIgnoreCase(kPackageList[static_cast<size_t>(i)].name, format)) return i;
    }
    return -1;
}

// Types outside BankAC to Loan have one text whatever the sub-row. The three types within have one
// text in the Standard edition and one for each sub-row in the Advanced edition.
const char* RowTypeText(int type, int subRow, Edition edition) {
    if (type < Item::BankAC || type > Item::Loan) return Item::TypeName(type);
    if (edition != Edition::Advanced) {
        return type == Item::BankAC ? "Bank A/C" : type == Item::Investment ? "Investment" : "Loan";
    }
    // Indexed by the type's distance from BankAC and by subRow - 1, so the lines must stay in the
    // order of the type codes.
    static constexpr std::array<std::array<const char*, 3>, 3> kTexts = {{
        {"Bank A/C", "Other Income", "Interest"},
        {"Capital Payment", "Other Income", "Capital Receipt"},
        {"Capital Receipt", "Interest", "Capital Payment"},
    }};
    // Sub-row 0, which stands for an ordinary item, has no text here and would otherwise index
    // before the table.
    if (subRow < 1 || subRow > 3) return "";
    return kTexts[static_cast<size_t>(type - Item::BankAC)][static_cast<size_t>(subRow - 1)];
}

// Makes one row with sub-row 0 for an item, but three rows with sub-rows 1 to 3 for a bank,
// investment or loan in the Advanced edition; two banks give six rows there. Type, position and
// sub-row together identify a row, and matchings refer to it by these three. The amounts start at
// zero and are filled by Refresh.
std::vector<QuorvelLedger> BuildForecastRows(const Database::CYear& year, Edition edition) {
    std::vector<QuorvelLedger> result;
    for (int type = Item::Income; type <= Item::Loan; ++type) {
        for (int index = 0; index < year.GetItemCount(type); ++index) {
            const std::string& name = year.GetItem(type, index).Name();
            if (type < Item::BankAC || edition != Edition::Advanced) {
                result.push_back({String(name), type, index, 0, Currency()});
                continue;
            }
            const std::array<const char*, 3> parts =
                type == Item::BankAC
                    ? std::array<const char*, 3>{" - Net Movement", " - Interest Received",
                                                 " - Interest Paid"}
                    : std::array<const char*, 3>{" - Advance", " - Interest", " - Payments"};
            for (int sub = 1; sub <= 3; ++sub)
                result.push_back(
                    {String(name + parts[static_cast<size_t>(sub - 1)]), type, index, sub, {}});
        }
    }
    return result;
}

// Adds a ledger amount in ten-thousandths to a figure in cents, converting it when the import and
// the display treat tax differently. The rate is in hundredths of a percent, so 15 % is 1500 and
// the factor 11500.
void AddImportedAmount(Money& target, bool exclusiveDisplay, Database::Rate rate,
                       std::int64_t amount, bool exclusiveImport) {
    // A rate of -100 % or less cannot be taken out or added in: the amount is taken as it is.
    const Wide factor = 10000 + static_cast<Wide>(rate);
    // The products below can exceed 64 bits, hence the wide type; the sum is clamped before it
    // goes back into the target.
    Wide cents = 0;
    if (exclusiveDisplay == exclusiveImport || factor <= 0) {
        cents = Cents(amount);
    } else if (exclusiveDisplay) {
        // An amount of 115.00 at 15 % is 1150000 x 100 / 11500 = 10000 cents, that is 100.00.
        cents = static_cast<Wide>(amount) * 100 / factor;  // tax taken out
    } else {
        // The other way, 100.00 is 1000000 x 11500 / 1000000 = 11500 cents, that is 115.00.
        cents = static_cast<Wide>(amount) * factor / 1000000;  // tax added in
    }
    target = Saturate(static_cast<Wide>(target) + cents);
}

// The amount is not part of the saved record; it stays zero until Refresh finds a ledger for the
// matching.
Matching FromSaved(const Database::MatchingRecord& saved) {
    Matching matching;
    matching.ledgerAccount = String(saved.ledgerAccount);
    matching.rowName = String(saved.rowName);
    matching.type = saved.type;
    matching.rowPosition = saved.rowPosition;
    matching.subRow = saved.subRow;
    return matching;
}

Database::MatchingRecord ToSaved(const Matching& matching) {
    // The values are given by position, so their order must follow the fields of MatchingRecord.
    return {matching.ledgerAccount.Str(), matching.rowName.Str(), matching.type,
            matching.rowPosition, matching.subRow};
}

std::vector<Matching> FromSaved(const std::vector<Database::MatchingRecord>& saved) {
    std::vector<Matching> result;
    result.reserve(saved.size());
    for (const auto& record : saved)
        result.push_back(FromSaved(record));
    return result;
}

std::vector<Database::MatchingRecord> ToSaved(const std::vector<Matching>& matchings) {
    std::vector<Database::MatchingRecord> result;
    result.reserve(matchings.size());
    for (const auto& matching : matchings)
        result.push_back(ToSaved(matching));
    return result;
}

// The session reads its rows and saved settings from view 0: from scenario -1 in the Advanced
// edition, the one TargetYears marks as combined, and from scenario 0 in the Standard edition.
Database::CCompany& ImportSession::DialogCompany(Database::CPERT& root, int company,
                                                 Edition edition) {
    return root.GetCompany(0, edition == Edition::Advanced ? -1 : 0, company);
}

// The saved tax choice is read before SelectPackage runs, because a package with a locked choice
// must be able to override it. When the saved format fits no package, the name stays empty and
// PackageCode gives -1.
ImportSession::ImportSession(Database::CPERT& root, int company, int year, Edition edition)
    : yearIndex(year), root_(root), company_(company), edition_(edition) {
    const Database::CCompany& c = DialogCompany(root, company, edition);
    rows = BuildForecastRows(c.GetYear(year), edition);
    matchings = FromSaved(c.matchingList.matchings);
    filePath = c.importFile;
    taxInclusive = c.importFlag;
    const int entry = FindPackageEntry(c.importFormat);
    SelectPackage(entry >= 0 ? String(kPackageList[static_cast<size_t>(entry)].name) : String());
}

// A locked choice resets the flag for good: selecting another package afterwards does not bring
// the earlier setting back.
void ImportSession::SelectPackage(const String& name) {
    packageName = name;
    if (TaxChoiceLocked()) taxInclusive = false;
}

// Compares the whole name, unlike the prefix search of FindPackageEntry.
int ImportSession::PackageCode() const {
    for (const auto& entry : kPackageList) {
        if (packageName == entry.name) return entry.code;
    }
    return -1;
}

void ImportSession::SelectYear(int year) {
    // Called only for its check, and before the assignment, so that a missing year leaves the
    // session on the old one.
    DialogCompany(root_, company_, edition_).GetYear(year);  // raises for a missing year
    yearIndex = year;
    RebuildRows();
}

// The names follow the months of the chosen year, not the calendar. A position in this list is the
// month number WriteFigures takes.
std::vector<std::string> ImportSession::MonthNames() const {
    const auto& year = DialogCompany(root_, company_, edition_).GetYear(yearIndex);
    std::vector<std::string> names;
    for (int k = 0; k < year.months; ++k)
        names.emplace_back(Database::kMonthNames[static_cast<size_t>(year.CalendarMonth(k))]);
    return names;
}

// The new rows have no amounts yet, so the ledgers must be added up again.
void ImportSession::RebuildRows() {
    rows = BuildForecastRows(DialogCompany(root_, company_, edition_).GetYear(yearIndex), edition_);
    Refresh();
}

// The results of the previous load are dropped first, so a failed load leaves no ledgers behind,
// only its problem and read error. The path is kept even then.
bool ImportSession::Load(const String& path) {
    filePath = path;
    ledgers.clear();
    ledgersLoaded = false;
    loadProblem.clear();
    readError.clear();
    QuorvelImportLib::Import import;
    QuorvelImportLib::ReadOptions options;
    options.decimalComma = decimalComma;
    options.sheet = workbookSheet;
    if (!import.Load(path, PackageCode(), options)) {
        loadProblem = import.Problem();
        readError = import.ReadError();
        return false;
    }
    // The running index records the order of the file, which VisibleLedgers restores for display.
    int index = 0;
    for (const auto& ledger : *import.Ledgers())
        ledgers.push_back({ledger.name, ledger.amount, index++, ledger.unreadable});
    ledgersLoaded = true;
    Refresh();
    return true;
}

// Lets a matching saved with XML entities still find its ledger: a stored "Repairs &amp;
// Maintenance" fits the ledger "Repairs & Maintenance". Only the stored side is decoded, and only
// when it contains an ampersand.
bool SameLedger(const String& matchingLedger, const String& ledger) {
    if (matchingLedger == ledger) return true;
    const std::string_view stored = matchingLedger.Str();
    return stored.find('&') != std::string_view::npos &&
           QuorvelImportLib::DecodeXmlText(stored) == ledger.Str();
}

// The pointer leads into the matchings vector and must not be used after an entry is added, erased
// or sorted. Null means the ledger is neither matched nor ignored.
const Matching* ImportSession::FindMatching(const String& ledger) const {
    // A matching stored as the ledger is written now counts before one that matches once decoded.
    for (const auto& m : matchings) {
        if (m.ledgerAccount == ledger) return &m;
    }
    for (const auto& m : matchings) {
        if (SameLedger(m.ledgerAccount, ledger)) return &m;
    }
    return nullptr;
}

// The row is recognised by its key and not by its name, so a renamed row still counts as the
// target.
bool ImportSession::TargetExists(const Matching& matching) const {
    if (matching.IsIgnored()) return false;
    return std::any_of(rows.begin(), rows.end(), [&](const QuorvelLedger& row) {
        return row.type == matching.type && row.rowPosition == matching.rowPosition &&
               row.subRow == matching.subRow;
    });
}

// Computes all amounts anew from the ledgers. Zeroing them first keeps repeated calls from
// counting a ledger twice. Several ledgers may feed one row: 100.00 and -30.00 give it 70.00.
void ImportSession::Refresh() {
    for (auto& m : matchings)
        m.amount.Set(0);
    for (auto& row : rows)
        row.amount.Set(0);
    for (const auto& ledger : ledgers) {
        const Matching* found = FindMatching(ledger.name);
        if (found == nullptr) continue;
        // FindMatching returns a pointer to const; its distance from the start gives the same
        // entry in changeable form.
        auto m = matchings.begin() + (found - matchings.data());
        m->amount = ledger.amount;
        // An ignored account keeps its amount for display but adds to no row.
        if (m->IsIgnored()) continue;
        for (auto& row : rows) {
            if (row.type == m->type && row.rowPosition == m->rowPosition &&
                row.subRow == m->subRow) {
                // The loader refuses files whose amounts could overflow these sums.
                row.amount.AddChecked(ledger.amount);
                break;
            }
        }
    }
}

// Finds the entry of a ledger or appends one. An appended entry has an empty row name and
// therefore counts as ignored until the caller fills it in. The reference holds only until the
// list changes.
Matching& ImportSession::MatchingFor(const String& ledger) {
    const Matching* found = FindMatching(ledger);
    if (found == nullptr) {
        matchings.push_back({});
        matchings.back().ledgerAccount = ledger;
        return matchings.back();
    }
    Matching& m = matchings[static_cast<size_t>(found - matchings.data())];
    m.ledgerAccount = ledger;  // a name stored with its entities is kept as the ledger reads now
    return m;
}

// Overwrites an earlier target, so a ledger feeds one row at a time.
void ImportSession::Match(const String& ledger, const QuorvelLedger& row) {
    Matching* m = &MatchingFor(ledger);
    m->rowName = row.name;
    m->type = row.type;
    m->rowPosition = row.rowPosition;
    m->subRow = row.subRow;
    Refresh();
}

// Keeps an entry with an empty row name, which is what marks the account as ignored. The ledger
// thus no longer counts as unmatched, and the choice is saved with the others.
void ImportSession::Ignore(const String& ledger) {
    Matching* m = &MatchingFor(ledger);
    m->rowName = String();
    m->type = -1;
    m->rowPosition = -1;
    m->subRow = 0;
    Refresh();
}

// Erases the entry altogether, so the ledger is open again instead of ignored, and Refresh takes
// its amount off the row.
void ImportSession::UnMatch(const String& ledger) {
    std::erase_if(matchings, [&](const Matching& m) { return m.ledgerAccount == ledger; });
    Refresh();
}

// Ledgers with a zero amount do not count. That includes unreadable ones, whose amount is 0;
// UnreadableLedgers reports those.
bool ImportSession::HasUnmatchedAmounts() const {
    return std::any_of(ledgers.begin(), ledgers.end(), [&](const ImportLedger& l) {
        return !l.amount.IsZero() && FindMatching(l.name) == nullptr;
    });
}

// Ignoring a ledger settles its unreadable amount, while matching it to a row does not. The
// pointers are valid until the next load.
std::vector<const ImportLedger*> ImportSession::UnreadableLedgers() const {
    std::vector<const ImportLedger*> result;
    for (const auto& l : ledgers) {
        if (l.unreadable.Empty()) continue;
        const Matching* m = FindMatching(l.name);
        if (m == nullptr || !m->IsIgnored()) result.push_back(&l);
    }
    return result;
}

// An empty text means that no unreadable amount stands in the way. WriteFigures makes no such
// check itself, so this has to be asked before calling it.
std::string ImportSession::UnreadableMessage() const {
    std::string text;
    for (const ImportLedger* l : UnreadableLedgers()) {
        if (!text.empty()) text += "\n";
        text += "The amount of ledger \"" + l->name.Str() + "\" cannot be read: \"" +
                l->unreadable.Str() + "\"";
    }
    if (!text.empty()) text += "\nNothing was imported. Correct the export, or ignore the ledger.";
    return text;
}

// The unreadable amount is tested first, because even a matched ledger must show it. An ignored
// ledger has a matching and so gets the icon of a matched one.
int ImportSession::LedgerIcon(const ImportLedger& ledger) const {
    const Matching* m = FindMatching(ledger.name);
    if (!ledger.unreadable.Empty() && (m == nullptr || !m->IsIgnored())) return UnreadableAmount;
    if (m != nullptr) return MatchedLedger;
    return ledger.amount.IsZero() ? UnmatchedZeroOrIgnored : UnmatchedLedger;
}

std::vector<const ImportLedger*> ImportSession::VisibleLedgers(bool showAll, bool hideZeros) const {
    std::vector<const ImportLedger*> result;
    for (const auto& l : ledgers) {
        // An amount that could not be read is 0 but no zero: Hide Zeros keeps it in sight.
        const bool zero = l.amount.IsZero() && l.unreadable.Empty();
        if ((!hideZeros || !zero) && (showAll || FindMatching(l.name) == nullptr))
            result.push_back(&l);
    }
    std::stable_sort(
        result.begin(), result.end(),
        [](const ImportLedger* a, const ImportLedger* b) { return a->index < b->index; });
    return result;
}

int ImportSession::MatchingIcon(const Matching& matching) const {
    if (matching.IsIgnored()) return UnmatchedZeroOrIgnored;
    return TargetExists(matching) ? MatchingWithRow : MatchingWithoutRow;
}

// Column 3 sorts by value, the others by text, byte by byte, so "B" comes before "a". Ignored
// entries have an empty type text and come first there. The sort is stable: entries that compare
// equal keep the order of the sort before.
void ImportSession::SortMatchings(int column) {
    const auto text = [&](const Matching& m) -> String {
        switch (column) {
            case 0:
                return m.ledgerAccount;
            case 1:
                return m.rowName;
            default:
                return m.IsIgnored() ? String() : String(RowTypeText(m.type, m.subRow, edition_));
        }
    };
    std::stable_sort(matchings.begin(), matchings.end(), [&](const Matching& a, const Matching& b) {
        if (column == 3) return a.amount.Get() < b.amount.Get();
        return text(a).Compare(text(b)) < 0;
    });
}

// Stores the matchings alone, and only in the company the dialog reads; file, package and tax
// choice are stored by WriteFigures.
void ImportSession::SaveMatchings() {
    DialogCompany(root_, company_, edition_).matchingList.matchings = ToSaved(matchings);
}

// Collects the copies of the year to be written: those in all scenarios of all views in the
// Advanced edition, those of view 0 in the Standard edition. Scenarios without the company or the
// year are passed over.
std::vector<ImportSession::YearCopy> ImportSession::TargetYears() const {
    std::vector<YearCopy> result;
    const auto add = [&](Database::CScenario& scenario, bool combined) {
        Database::CCompany* company = scenario.FindCompany(company_);
        if (company == nullptr || !company->years.Has(yearIndex)) return;
        result.push_back({company, &company->GetYear(yearIndex), combined});
    };
    if (edition_ == Edition::Advanced) {
        for (const auto& view : root_.views) {
            for (const auto& scenario : view->scenarios)
                add(*scenario, scenario.get() == view->FindScenario(-1));
        }
    } else if (root_.views.Has(0)) {
        const auto& view = root_.GetView(0);
        for (int s = 0; s < view.GetScenarioCount(); ++s)
            add(view.GetScenario(s), false);
    }
    return result;
}

// Goes through all views and scenarios whatever the edition, so that the copies of an item agree
// on being visible.
void ImportSession::UnhideEverywhere(int type, int index) {
    for (const auto& view : root_.views) {
        for (const auto& scenario : view->scenarios) {
            Database::CCompany* company = scenario->FindCompany(company_);
            if (company == nullptr || !company->years.Has(yearIndex)) continue;
            auto& items = company->GetYear(yearIndex).Items(type);
            if (items.Has(index)) items.At(index).SetHidden(false);
        }
    }
}

void ImportSession::WriteFigures(int month, const std::function<void()>& calculate,
                                 const std::function<void(const std::string&)>& warn) {
    // The company keeps the file, the package, the tax choice and the matchings: every view's
    // copy in the Advanced edition, the dialog's company in the Standard edition.
    const auto saved = ToSaved(matchings);
    const auto store = [&](Database::CCompany& company) {
        company.importFile = filePath.Str();
        company.importFormat = packageName.Str();
        company.importFlag = taxInclusive;
        company.matchingList.matchings = saved;
    };
    if (edition_ == Edition::Advanced) {
        for (const auto& view : root_.views) {
            if (auto* company =
                    view->scenarios.Empty() ? nullptr : view->GetScenario(-1).FindCompany(company_))
                store(*company);
        }
    } else {
        store(DialogCompany(root_, company_, edition_));
    }
    // WriteYear takes its amounts from the rows, so they must be up to date before the first copy
    // is written.
    Refresh();
    for (const YearCopy& copy : TargetYears())
        WriteYear(copy, month, calculate, warn);
    // WriteYear can end with an adjustment that has not been calculated yet, after its last pass
    // or for the combined copy; this call brings the results up to date.
    if (calculate) calculate();
}

void ImportSession::WriteYear(const YearCopy& copy, int k, const std::function<void()>& calculate,
                              const std::function<void(const std::string&)>& warn) {
    Database::CYear& year = *copy.year;
    // A month outside this copy's year leaves the copy untouched.
    if (k < 0 || k >= year.months) return;
    // k counts from the start of the year, while the figure arrays are indexed by calendar month.
    const int t = year.CalendarMonth(k);
    const bool actual = edition_ == Edition::Advanced;
    const bool exclusiveDisplay = root_.GetTaxMode(0) == 1;
    const bool exclusiveImport = !taxInclusive || TaxChoiceLocked();
    const Database::MonthDate date = copy.company->DateOf(yearIndex, k);

    // The amounts below are added to what the month holds, so without the clearing a second import
    // would add to the first.
    year.ClearMonthPart(t, actual);
    Money total = 0;        // the cash effect of the written figures (T)
    Money tax = 0;          // the imported tax movement (W)
    Money netMovement = 0;  // the imported movement of the first bank (N)

    for (const QuorvelLedger& row : rows) {
        if (!year.Items(row.type).Has(row.rowPosition)) continue;  // not in this copy
        if (!actual && row.type == Item::OtherIncome) continue;    // not written by Standard
        Item::CBaseItem& item = year.GetItem(row.type, row.rowPosition);
        const std::int64_t a = row.amount.Get();
        // A hidden item is shown again only when an amount arrives for it; a zero leaves it
        // hidden.
        if (item.IsHidden() && a != 0) {
            if (warn) warn("Importing into hidden item '" + item.Name() + "', unhiding item");
            UnhideEverywhere(row.type, row.rowPosition);
        }
        if (row.type <= Item::CapitalPayment) {
            auto* entry = dynamic_cast<Item::CItem*>(&item);
            if (entry == nullptr) continue;
            const int s = entry->sign;
            Database::Rate rate = 0;
            // Only the first tax slot of the item and tax setup 0 are used. Without them the rate
            // stays 0, and the conversion changes nothing.
            if (!entry->taxSlots.empty() && copy.company->taxSetups.Has(0)) {
                const auto& setup = copy.company->GetTaxSetup(0);
                if (setup.rates.Has(entry->taxSlots[0]))
                    rate = setup.rates.At(entry->taxSlots[0]).GetRate(date.year, date.month);
            }
            // -s x A: a credit to a receipt row and a debit to a payment row are positive.
            const std::int64_t value = s > 0 ? -a : a;
            auto& figures = actual ? entry->actual : entry->expected;
            if (!actual && entry->mode[t] != 0) {
                // The imported figure replaces the percentage, which the clearing has emptied:
                // the month becomes an entered amount so the calculation keeps it.
                entry->mode[t] = 0;
            }
            AddImportedAmount(figures[t], exclusiveDisplay, rate, value, exclusiveImport);
            // Uses the figure after the tax conversion, since that is what has been entered for
            // the item.
            total += s * figures[t];
        } else if (row.type == Item::Tax) {
            // Tax has the opposite sign of the ledger: a credit of 150.00 raises both the tax
            // movement and the cash effect by 15000 cents.
            tax -= Cents(a);
            total -= Cents(a);
        } else if (row.type == Item::BankAC) {
            auto* bank = dynamic_cast<Item::CBank*>(&item);
            if (bank == nullptr) continue;
            // The Standard edition has a single row per bank, which is treated like the net
            // movement of the Advanced edition. Only the first bank counts towards netMovement,
            // because only its adjustment is balanced below.
            if (!actual || row.subRow == 1) {
                (actual ? bank->actualAdjustments : bank->expectedAdjustments)[t] += Cents(a);
                if (row.rowPosition == 0) netMovement += Cents(a);
            } else if (row.subRow == 2) {
                // Interest received is a credit and thus negative in the ledger, so subtracting it
                // gives a positive figure and raises the cash effect.
                bank->actualCreditInterest[t] -= Cents(a);
                total -= Cents(a);
            } else if (row.subRow == 3) {
                bank->actualOverdraftInterest[t] += Cents(a);
                total -= Cents(a);
            }
        } else {  // investments and loans
            auto* loan = dynamic_cast<Item::CLoan*>(&item);
            if (loan == nullptr) continue;
            const int s = loan->sign;
            auto& advances = actual ? loan->actualAdvances : loan->expectedAdvances;
            auto& payments = actual ? loan->actualPayments : loan->expectedPayments;
            if (!actual || row.subRow == 1 || row.subRow == 3) {
                // The sign decides between advance and payment, not the sub-row. With s = -1 a
                // credit of 500.00 gives x = 50000: an advance, with the cash effect up by 50000.
                // For a sign of 1 or -1 both branches change the total by -Cents(a).
                const Money x = s * Cents(a);
                if (x > 0) {
                    advances[t] += x;
                    total -= s * x;
                } else {
                    payments[t] += -x;
                    total += s * -x;
                }
            } else if (row.subRow == 2) {
                // The interest is entered twice, as interest and as a payment of the same month,
                // but affects cash once.
                const Money interest = -s * Cents(a);
                loan->actualInterest[t] += interest;
                payments[t] += interest;
                total += s * interest;
            }
        }
    }

    // The tax summary below is read for the tax on sales and expenses, which must first reflect
    // the figures just written.
    if (calculate) calculate();

    // Sets the adjustment so that sales tax less expense tax, less payments, plus refunds, plus
    // adjustment equals the imported tax. With 15000 imported, 20000 on sales, 5000 on expenses
    // and no payments or refunds, the adjustment is 0.
    if (year.GetItemCount(Item::Tax) > 0) {
        auto& summary = year.GetItemAs<Item::CTaxSum>(Item::Tax, 0);
        if (actual) {
            summary.actualAdjustments[t] = tax + summary.actualTaxOnExpenses[t] -
                                           summary.actualTaxOnSales[t] + summary.actualPayments[t] -
                                           summary.actualRefunds[t];
        } else {
            summary.expectedAdjustments[t] =
                tax + summary.expectedTaxOnExpenses[t] - summary.expectedTaxOnSales[t] +
                summary.expectedPayments[t] - summary.expectedRefunds[t];
        }
    }
    if (year.GetItemCount(Item::BankAC) == 0) return;
    auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
    auto& adjustments = actual ? bank.actualAdjustments : bank.expectedAdjustments;
    // The other figures already move the bank, so their effect is taken out of its adjustment. A
    // sale of 1,000.00 without tax, banked in full, gives an adjustment of 100000 and a total of
    // 100000, which leaves 0.
    adjustments[t] -= total;

    // The running total above does not see everything the calculation books (the tax of a
    // tax-inclusive forecast, further taxes, a hidden tax row, the bank interest the calculation
    // computes, the interest of another bank). The movement the calculation gives the bank for
    // the month, closing minus opening balance, is measured and the adjustment corrected by the
    // difference, so that the bank moves by exactly the imported Net Movement. The month's own
    // interest depends only on its opening balance, so one correction settles it; the further
    // passes guard against a calculation that answers otherwise. The combined scenario's copy is
    // refilled from scenario 0 by the calculation and follows it.
    // A month the display does not count never moves the bank: a correction that changes
    // nothing is taken back.
    if (!calculate || copy.combined) return;
    Money corrected = 0;
    Money before = 0;
    for (int pass = 0; pass < 3; ++pass) {
        calculate();
        const auto& closing = year.GetItemAs<Item::CItem>(Item::Total, Item::BankBalance);
        const Money moved = actual ? closing.actual[t] - bank.actualBalance[t]
                                   : closing.expected[t] - bank.expectedBalance[t];
        if (moved == netMovement) break;
        // The same movement as in the pass before means that the last correction had no effect.
        // All corrections so far are then taken back, leaving the adjustment as it was before the
        // loop.
        if (pass > 0 && moved == before) {
            adjustments[t] -= corrected;
            break;
        }
        // With 100000 imported and 98500 measured, the adjustment rises by 1500; the next pass
        // should then measure 100000 and stop.
        adjustments[t] += netMovement - moved;
        corrected += netMovement - moved;
        before = moved;
    }
}

}  // namespace Import
