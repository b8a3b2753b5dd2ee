/*
 * Builds one table that ties each line of an item to the model members it shows and stores, and
 * answers lookups in it. Entries are keyed by owner and sub-row: a row's class, and for loans its
 * type, gives the owner, and the sub-row picks the entry. Members are held as small functions that
 * check the row's class before reaching in, so one entry type serves every class. The table is
 * built on first use and then only read, and the caption, name and hide functions work from an
 * entry found in it.
 */
#include "sheet/LineMap.h"

#include <vector>

namespace Sheet {
namespace {

using Database::Edition;
using Item::CBank;
using Item::CBaseItem;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;

// Splits a pointer-to-member type into its class and the member's type. The general template has
// no body, so passing F something other than such a pointer fails to compile.
template <class>
struct MemberOf;
template <class R, class T>
struct MemberOf<T R::*> {
    using Row = R;
    using Type = T;
};

// The field of a row class member M.
template <auto M>
RowField<typename MemberOf<decltype(M)>::Type> F() {
    using Row = typename MemberOf<decltype(M)>::Row;
    using Type = typename MemberOf<decltype(M)>::Type;
    // M is a template argument, so the lambda captures nothing and can convert to the plain
    // function pointer in RowField. On a row of another class the cast gives nullptr, and so does
    // the field. The member's type sets the field's type: a hide flag yields a RowField of bool,
    // which cannot be put where a money array is expected.
    return {[](CBaseItem& row) -> Type* {
        Row* own = Item::As<Row>(&row);
        return own != nullptr ? &(own->*M) : nullptr;
    }};
}

using O = LineOwner;

using Lines = std::vector<LineSpec>;

// An ordinary row (types 0..6): one line, its name.
void AddOrdinaryLines(Lines& t) {
    // The shown and stored fields are the same arrays, so an entered figure is the displayed one.
    // There is no "what", so LineNameOf returns the row's name alone.
    t.push_back({.owner = O::Ordinary,
                 .sub = kItemRow,
                 .caption = {"{}"},
                 .shownActual = F<&CItem::actual>(),
                 .shownExpected = F<&CItem::expected>(),
                 .storedActual = F<&CItem::actual>(),
                 .storedExpected = F<&CItem::expected>(),
                 .modes = true});
}

// The bank. The expected interest follows from the balances and the rates.
void AddBankLines(Lines& t) {
    // The expected side has no stored field because that figure is calculated. For a bank named
    // "Main" the Advanced sheet reads "O/D Interest Main", while Standard and Basic read "O/D
    // Interest"; Basic has no pattern of its own and keeps the Standard one.
    t.push_back({.owner = O::Bank,
                 .sub = kBankOverdraftInterest,
                 .what = "O/D Interest",
                 .caption = {"O/D Interest {}", "O/D Interest"},
                 .shownActual = F<&CBank::actualOverdraftInterest>(),
                 .shownExpected = F<&CBank::expectedOverdraftInterest>(),
                 .storedActual = F<&CBank::actualOverdraftInterest>(),
                 .hide = F<&CBank::hideOverdraftInterest>()});
    t.push_back({.owner = O::Bank,
                 .sub = kBankCreditInterest,
                 .what = "CR Interest",
                 .caption = {"CR Interest {}", "CR Interest"},
                 .shownActual = F<&CBank::actualCreditInterest>(),
                 .shownExpected = F<&CBank::expectedCreditInterest>(),
                 .storedActual = F<&CBank::actualCreditInterest>(),
                 .hide = F<&CBank::hideCreditInterest>()});
    // The line shows the monthly balances, but what is entered is a single figure held in a
    // separate member. Setting openingActual is what makes IsOpening true and lets FindOpening
    // return this entry.
    t.push_back({.owner = O::Bank,
                 .sub = kBankOpening,
                 .what = "Opening Balance",
                 .caption = {"Opening Balance"},
                 .shownActual = F<&CBank::actualBalance>(),
                 .shownExpected = F<&CBank::expectedBalance>(),
                 .openingActual = F<&CBank::openingActual>(),
                 .openingExpected = F<&CBank::openingExpected>()});
    // With no Standard pattern, Standard keeps "Adjustments"; only the Basic sheet reads
    // "Adjustment".
    t.push_back({.owner = O::Bank,
                 .sub = kBankAdjustments,
                 .what = "Adjustments",
                 .caption = {"Adjustments", nullptr, "Adjustment"},
                 .shownActual = F<&CBank::actualAdjustments>(),
                 .shownExpected = F<&CBank::expectedAdjustments>(),
                 .storedActual = F<&CBank::actualAdjustments>(),
                 .storedExpected = F<&CBank::expectedAdjustments>()});
    t.push_back({.owner = O::Bank,
                 .sub = kBankOverdraftLimit,
                 .what = "O/D Limit",
                 .caption = {"O/D Limit"},
                 .shownActual = F<&CBank::actualOverdraftLimit>(),
                 .shownExpected = F<&CBank::expectedOverdraftLimit>(),
                 .storedActual = F<&CBank::actualOverdraftLimit>(),
                 .storedExpected = F<&CBank::expectedOverdraftLimit>(),
                 .hide = F<&CBank::hideOverdraftLimit>()});
    // The three rate entries have no caption, so OnSheet is false and ResolveLine rejects them.
    // They exist so that an editor can find where the rate is stored, and only on the expected
    // side.
    t.push_back({.owner = O::Bank,
                 .sub = kBankCreditRate,
                 .storedExpected = F<&CBank::expectedCreditRate>()});
    t.push_back({.owner = O::Bank,
                 .sub = kBankOverdraftRate,
                 .storedExpected = F<&CBank::expectedOverdraftRate>()});
    t.push_back({.owner = O::Bank,
                 .sub = kBankExcessRate,
                 .storedExpected = F<&CBank::expectedExcessRate>()});
}

// An investment or a loan: the capital rows (interest paid and principal are calculated) and
// the rows of the block; the same arrays, each kind's own words.
void AddBlockLines(Lines& t, LineOwner owner) {
    const bool investment = owner == O::Investment;
    // Neither side has a stored field: interest paid is calculated for both actual and expected.
    t.push_back({.owner = owner,
                 .sub = kLoanInterest,
                 .what = "Interest",
                 .caption = {"Interest {}"},
                 .shownActual = F<&CLoan::actualInterestPaid>(),
                 .shownExpected = F<&CLoan::expectedInterestPaid>()});
    // These are the same arrays as in the kBlockAdvances entry below, so a figure entered through
    // one line also appears in the other. Keep the stored fields of the two entries alike.
    t.push_back({.owner = owner,
                 .sub = kLoanAdvances,
                 .what = investment ? "Deposits" : "Advances",
                 .caption = {investment ? "Deposits {}" : "Advance {}"},
                 .shownActual = F<&CLoan::actualAdvances>(),
                 .shownExpected = F<&CLoan::expectedAdvances>(),
                 .storedActual = F<&CLoan::actualAdvances>(),
                 .storedExpected = F<&CLoan::expectedAdvances>()});
    // Although an investment calls this line "Withdrawals", like its payments line in the block,
    // it reads the calculated principal arrays and takes no input.
    t.push_back({.owner = owner,
                 .sub = kLoanPrincipal,
                 .what = investment ? "Withdrawals" : "Principal",
                 .caption = {investment ? "Withdrawals {}" : "Principal {}"},
                 .shownActual = F<&CLoan::actualPrincipalPaid>(),
                 .shownExpected = F<&CLoan::expectedPrincipalPaid>()});
    // The final true marks a row of the block, which CaptionOf indents on the sheets but not in
    // the workbook.
    t.push_back({.owner = owner,
                 .sub = kBlockOpening,
                 .what = "Opening Balance",
                 .caption = {"Opening Balance", nullptr, nullptr, true},
                 .shownActual = F<&CLoan::actualBalance>(),
                 .shownExpected = F<&CLoan::expectedBalance>(),
                 .openingActual = F<&CLoan::openingActual>(),
                 .openingExpected = F<&CLoan::openingExpected>()});
    // For an investment this gives "  Deposits" on the Advanced sheet, "   Advances" on Standard
    // and "   Advance" on Basic. The "what" text stays "Deposits" in every edition.
    t.push_back({.owner = owner,
                 .sub = kBlockAdvances,
                 .what = investment ? "Deposits" : "Advances",
                 .caption = {investment ? "Deposits" : "Advances", "Advances", "Advance", true},
                 .shownActual = F<&CLoan::actualAdvances>(),
                 .shownExpected = F<&CLoan::expectedAdvances>(),
                 .storedActual = F<&CLoan::actualAdvances>(),
                 .storedExpected = F<&CLoan::expectedAdvances>()});
    // The expected interest follows from the balances and the rate.
    t.push_back({.owner = owner,
                 .sub = kBlockInterest,
                 .what = "Interest",
                 .caption = {"Interest", nullptr, nullptr, true},
                 .shownActual = F<&CLoan::actualInterest>(),
                 .shownExpected = F<&CLoan::expectedInterest>(),
                 .storedActual = F<&CLoan::actualInterest>()});
    // Stored as entered; the sheet shows them negated.
    t.push_back({.owner = owner,
                 .sub = kBlockPayments,
                 .what = investment ? "Withdrawals" : "Payments",
                 .caption = {investment ? "Withdrawals" : "Payments", "Payments", nullptr, true},
                 .shownActual = F<&CLoan::actualPayments>(),
                 .shownExpected = F<&CLoan::expectedPayments>(),
                 .sign = -1,
                 .storedActual = F<&CLoan::actualPayments>(),
                 .storedExpected = F<&CLoan::expectedPayments>()});
    // Adjustments keep the default sign of 1, unlike the payments above: an entered -50 stays -50.
    t.push_back({.owner = owner,
                 .sub = kBlockAdjustments,
                 .what = "Adjustments",
                 .caption = {"Adjustments", nullptr, nullptr, true},
                 .shownActual = F<&CLoan::actualAdjustments>(),
                 .shownExpected = F<&CLoan::expectedAdjustments>(),
                 .storedActual = F<&CLoan::actualAdjustments>(),
                 .storedExpected = F<&CLoan::expectedAdjustments>()});
    t.push_back({.owner = owner, .sub = kBlockRate, .storedExpected = F<&CLoan::expectedRate>()});
}

// A tax item: everything but the adjustments is calculated.
void AddTaxLines(Lines& t) {
    t.push_back({.owner = O::Tax,
                 .sub = kTaxOnSales,
                 .what = "on Sales",
                 .caption = {"on Sales"},
                 .shownActual = F<&CTaxSum::actualTaxOnSales>(),
                 .shownExpected = F<&CTaxSum::expectedTaxOnSales>()});
    // The amounts are held as positive figures and negated for display, so 80 of tax on expenses
    // appears as -80 and reduces the tax total it feeds.
    t.push_back({.owner = O::Tax,
                 .sub = kTaxOnExpenses,
                 .what = "on Expenses",
                 .caption = {"on Expenses", nullptr, "on Expense"},
                 .shownActual = F<&CTaxSum::actualTaxOnExpenses>(),
                 .shownExpected = F<&CTaxSum::expectedTaxOnExpenses>(),
                 .sign = -1});
    t.push_back({.owner = O::Tax,
                 .sub = kTaxPayments,
                 .what = "Payments",
                 .caption = {"Payments"},
                 .shownActual = F<&CTaxSum::actualPayments>(),
                 .shownExpected = F<&CTaxSum::expectedPayments>(),
                 .sign = -1});
    t.push_back({.owner = O::Tax,
                 .sub = kTaxRefunds,
                 .what = "Refunds",
                 .caption = {"Refunds"},
                 .shownActual = F<&CTaxSum::actualRefunds>(),
                 .shownExpected = F<&CTaxSum::expectedRefunds>()});
    // The only tax line with stored fields, and so the only one that accepts input.
    t.push_back({.owner = O::Tax,
                 .sub = kTaxAdjustments,
                 .what = "Adjustments",
                 .caption = {"Adjustments"},
                 .shownActual = F<&CTaxSum::actualAdjustments>(),
                 .shownExpected = F<&CTaxSum::expectedAdjustments>(),
                 .storedActual = F<&CTaxSum::actualAdjustments>(),
                 .storedExpected = F<&CTaxSum::expectedAdjustments>()});
}

// The block lines are added twice with the same sub-rows, once per owner, so investments and loans
// differ only in owner and wording. Each pair of owner and sub-row must stay unique, since
// FindLine returns the first match and a second entry would never be reached.
Lines MakeTable() {
    Lines t;
    AddOrdinaryLines(t);
    AddBankLines(t);
    AddBlockLines(t, O::Investment);
    AddBlockLines(t, O::Loan);
    AddTaxLines(t);
    return t;
}

const std::vector<LineSpec>& Table() {
    // A local static is initialised once, even when several threads ask first. The vector never
    // changes afterwards, so the entry pointers given out by the lookups stay valid until the
    // program ends.
    static const std::vector<LineSpec> table = MakeTable();
    return table;
}

}  // namespace

std::optional<LineOwner> LineOwnerOf(const Item::CBaseItem& row, int type) {
    // The type matters only for the Loan class: Investment selects the investment wording, and
    // every other type counts as a loan. Base and Note rows own no lines. There is no default
    // label, so a compiler can warn when a new item class is not handled.
    switch (row.GetItemClass()) {
        case Item::ItemClass::Item:
            return O::Ordinary;
        case Item::ItemClass::TaxSum:
            return O::Tax;
        case Item::ItemClass::Bank:
            return O::Bank;
        case Item::ItemClass::Loan:
            return type == Item::Investment ? O::Investment : O::Loan;
        case Item::ItemClass::Base:
        case Item::ItemClass::Note:
            break;
    }
    return std::nullopt;
}

std::span<const LineSpec> LineTable() {
    return Table();
}

const LineSpec* FindLine(const Item::CBaseItem& row, int type, int sub) {
    const auto owner = LineOwnerOf(row, type);
    if (!owner) return nullptr;
    for (const LineSpec& line : Table()) {
        // Both parts of the key are needed: kBlockOpening exists for investments and for loans,
        // and the sub-row alone would always find the investment's entry. A sub-row of another
        // owner, such as kBankOpening asked of a loan, gives nullptr.
        if (line.owner == *owner && line.sub == sub) return &line;
    }
    return nullptr;
}

const LineSpec* FindOpening(const Item::CBaseItem& row, int type) {
    const auto owner = LineOwnerOf(row, type);
    if (!owner) return nullptr;
    for (const LineSpec& line : Table()) {
        // The bank, investments and loans have one opening entry each, so the first match is the
        // only one. Ordinary and tax rows have none and fall through to nullptr.
        if (line.owner == *owner && line.IsOpening()) return &line;
    }
    return nullptr;
}

std::string CaptionOf(const LineSpec& line, const std::string& name, Edition edition, Form form) {
    const LineCaption& c = line.caption;
    const bool sheet = form == Form::Sheet;
    const char* pattern = c.full;
    // The order of these two checks forms the fallback. Basic first takes the Standard pattern if
    // there is one, then its own; with neither it keeps the full one. The workbook skips both and
    // uses the full pattern in every edition.
    if (sheet && edition != Edition::Advanced && c.standard != nullptr) pattern = c.standard;
    if (sheet && edition == Edition::Basic && c.basic != nullptr) pattern = c.basic;
    // Must come before the string_view below, which may not be built from a null pointer. Rate
    // inputs end here with an empty caption.
    if (pattern == nullptr) return {};
    // The sheets indent the rows of a block; the Standard and Basic sheets by three spaces.
    std::string caption = !c.block || !sheet ? "" : edition == Edition::Advanced ? "  " : "   ";
    const std::string_view text(pattern);
    const size_t at = text.find("{}");
    if (at == std::string_view::npos) return caption.append(text);
    // Only the first "{}" is replaced, and the name is appended without being searched, so braces
    // in a name are kept. "Advance {}" with "Van" splits after eight characters and gives "Advance
    // Van".
    caption.append(text.substr(0, at)).append(name).append(text.substr(at + 2));
    return caption;
}

std::string LineNameOf(const LineSpec& line, std::string_view name) {
    if (line.what == nullptr) return std::string(name);
    // An empty name returns the bare description, avoiding a leading space: "Advances" rather than
    // " Advances".
    if (name.empty()) return line.what;
    return std::string(name) + " " + line.what;
}

bool LineHidden(const LineSpec& line, const Item::CBaseItem& row) {
    // Entries without a hide field, and rows of another class, yield nullptr and count as not
    // hidden. The row's own hidden state is not looked at here; ResolveLine combines the two.
    const bool* flag = line.hide.In(row);
    return flag != nullptr && *flag;
}

}  // namespace Sheet
