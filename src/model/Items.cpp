/*
 * Implements the kinds of forecast row and the tables that describe them by type number.
 * CreateItem turns a type number into a row object, and callers then work through the CBaseItem
 * interface: copying a month or a whole row, clearing, resetting before a calculation, and adding
 * rows up for a consolidation. An operation that takes a source row first casts it to its own
 * class and returns 1, with nothing changed, when the kinds differ. A consolidation adds sources
 * with AddScaled, which truncates exact products, and Scale then brings the sums back to cents.
 * Tax slots run parallel to the company's tax setups, so a change to the setups has to reach the
 * rows' slots as well.
 */
#include "model/Items.h"

#include <cmath>
#include <numeric>

#include "model/Company.h"

namespace Item {
namespace {

// Indexed by type number, so the order has to follow the type constants; kTypeSigns below depends
// on the same order.
constexpr std::array<const char*, kTypeCount> kTypeNames = {"Income",
                                                            "Direct Cost",
                                                            "Expense",
                                                            "Other Income",
                                                            "Capital Receipt",
                                                            "Capital Expense",
                                                            "Capital Payment",
                                                            "Tax",
                                                            "Bank A/C",
                                                            "Investment",
                                                            "Loan",
                                                            "Total",
                                                            "Note"};

// Sign of each type in totals, 0 for Tax, Bank A/C and Note. CreateItem writes the signs of
// Investment, Loan and Total as literals, so a change here must be repeated there.
constexpr std::array<int, kTypeCount> kTypeSigns = {1, -1, -1, 1, 1, -1, -1, 0, 0, 1, -1, 1, 0};
// Covers the types from Income to Loan only; SectionCaptionRow checks that bound before it
// indexes.
constexpr std::array<CaptionRow, 11> kSectionCaptionRows = {TotalIncome,
                                                            TotalDirectCosts,
                                                            TotalExpenses,
                                                            TotalOtherIncome,
                                                            TotalCapitalReceipts,
                                                            TotalCapitalExpenses,
                                                            TotalCapitalPayments,
                                                            TotalTax,
                                                            BankBalance,
                                                            TotalInvestments,
                                                            TotalLoans};

// Nearest whole cent of value * factor, halves going up; tenths back to cents exactly.
Money ScaleCents(Money value, double factor) {
    // Compares with the literal 0.1 exactly, so a factor that was computed and differs in its last
    // bit takes the floating-point path below.
    if (factor == 0.1) return Database::Figure(Database::NearestTenth(value));
    // Halves go towards positive infinity, not away from zero: 5 * 0.5 = 2.5 gives 3, while -5 *
    // 0.5 = -2.5 gives -2.
    const double scaled = std::floor(static_cast<double>(value) * factor + 0.5);
    // The negated comparison also catches NaN, for which every ordered comparison is false. The
    // test must come before the cast, because casting a double that does not fit the integer type
    // is undefined.
    if (!(std::fabs(scaled) <= static_cast<double>(Database::kLargestFigure)))
        throw Database::FiguresTooLarge();
    return static_cast<Money>(scaled);
}

// Scales any number of arrays in place. A value that grows too large throws partway, and the
// values handled before it stay scaled.
template <class... Arrays>
void ScaleAll(double factor, Arrays&... arrays) {
    // Tenths back to cents (the consolidation's final scaling) decided once, not per value.
    if (factor == 0.1) {
        (
            [&](auto& array) {
                for (auto& value : array)
                    value = Database::Figure(Database::NearestTenth(value));
            }(arrays),
            ...);
        return;
    }
    (
        [&](auto& array) {
            // Each value goes through ScaleCents, so the range is checked for every single amount
            // and not for the array as a whole.
            for (auto& value : array)
                value = ScaleCents(value, factor);
        }(arrays),
        ...);
}

// Adds trunc(factor * source[m]) into target[m] for every month, exactly and checked.
void AddTruncated(Months<Money>& target, const Months<Money>& source,
                  const Database::ExactFactor& factor) {
    // Adds to what the target already holds, so several sources can be summed one after another.
    // Zero months are skipped because they would add nothing.
    for (int m = 0; m < 12; ++m) {
        if (source[m] != 0) Database::AddChecked(target[m], factor(source[m]));
    }
}

// Consolidation: expected arrays take trunc(a * b * x); actual arrays take trunc(a * x) in mode
// 1, trunc(a * b * x) in mode 2 and nothing in mode 0.
template <class T, size_t N, size_t M>
void AddScaledArrays(T& target, const T& source, const Database::Ratio& a, const Database::Ratio& b,
                     int mode, const std::array<Months<Money> T::*, N>& expected,
                     const std::array<Months<Money> T::*, M>& actual) {
    // The two ratios are multiplied before any amount is touched, so that each amount is truncated
    // once. With a = 1/2, b = 3 and x = 5 the result is trunc(7.5) = 7; truncating after each
    // factor would give 2 * 3 = 6.
    const Database::ExactFactor ab(a * b);
    for (auto member : expected)
        AddTruncated(target.*member, source.*member, ab);
    if (mode == 0) return;
    // Any mode other than 0 and 1 is handled as mode 2.
    const Database::ExactFactor factor = mode == 1 ? Database::ExactFactor(a) : ab;
    for (auto member : actual)
        AddTruncated(target.*member, source.*member, factor);
}

// Moves element from behind element after (positions before the move), or to the front when no
// element has position after; false when from is missing.
bool MoveElement(std::vector<std::int32_t>& values, int from, int after) {
    const int count = static_cast<int>(values.size());
    if (from < 0 || from >= count) return false;
    int to = 0;
    // The target position is the one after the erase below. In [10, 20, 30, 40], from 0 and after
    // 2 gives to = 2 and [20, 30, 10, 40], because the erase shifts 30 down; from 3 and after 0
    // gives to = 1 and [10, 40, 20, 30]. With after equal to from nothing moves.
    if (after >= 0 && after < count) to = after < from ? after + 1 : after;
    // The value is copied out first, since the erase destroys the element.
    const auto value = values[static_cast<size_t>(from)];
    values.erase(values.begin() + from);
    values.insert(values.begin() + to, value);
    return true;
}

// Guards the month arrays, whose operator[] does not check its index.
bool ValidMonth(int month) {
    return month >= 0 && month < 12;
}

}  // namespace

// Indexed by caption row number, so inserting or reordering an entry changes the text of the rows
// behind it.
const std::array<const char*, kCaptionRowCount> kCaptionRowNames = {
    "Income",
    "Direct Costs",
    "Gross Surplus",
    "Expenses",
    "Net Surplus Before Interest",
    "Interest",
    "Net Surplus Before Other Income",
    "Other Income",
    "Net Surplus",
    "Capital Receipts",
    "Capital Expenses",
    "Capital Payments",
    "Net Movement Before ",
    "",
    "Net Cash Movement",
    "Bank A/C",
    "Investments",
    "Loans"};

// An unknown type gives an empty string and not a null pointer, so a caller such as CheckFigures
// can build a std::string from the result directly.
const char* TypeName(int type) {
    return type >= 0 && type < kTypeCount ? kTypeNames[static_cast<size_t>(type)] : "";
}

// An unknown type gives 0, the same answer as Tax, Bank A/C and Note, so 0 does not prove that a
// type is valid.
int TypeSign(int type) {
    return type >= 0 && type < kTypeCount ? kTypeSigns[static_cast<size_t>(type)] : 0;
}

// Total and Note have no section caption and give -1, as does an unknown type; test the result
// before using it as an index.
int SectionCaptionRow(int type) {
    return type >= 0 && type <= Loan ? kSectionCaptionRows[static_cast<size_t>(type)] : -1;
}

// Not the complement of IsPaymentType: Tax, Bank A/C, Investment, Loan, Total and Note belong to
// neither group.
bool IsReceiptType(int type) {
    return type == Income || type == OtherIncome || type == CapitalReceipt;
}

bool IsPaymentType(int type) {
    return type == DirectCost || type == Expense || type == CapitalExpense ||
           type == CapitalPayment;
}

std::unique_ptr<CBaseItem> CreateItem(int type) {
    // Relies on the types from Income to CapitalPayment being numbered without a gap. They share
    // the class CItem and differ in the sign they are given.
    if (type >= Income && type <= CapitalPayment) return std::make_unique<CItem>(TypeSign(type));
    switch (type) {
        case Tax:
            return std::make_unique<CTaxSum>();
        case BankAC:
            return std::make_unique<CBank>();
        case Investment:
            // Investments and loans share one class as well; the sign tells what is owned (1) from
            // what is owed (-1).
            return std::make_unique<CLoan>(1);
        case Loan:
            return std::make_unique<CLoan>(-1);
        case Total:
            return std::make_unique<CItem>(1);
        case Note:
            return std::make_unique<CNote>();
        default:
            // The caller owns the new row and has to test for null, which stands for an unknown
            // type.
            return nullptr;
    }
}

// ---- CBaseItem: the defaults of rows that do not implement an operation ----

int CBaseItem::CopyMonth(int, const CBaseItem&, int) {
    // 0 means success, as in the overriding methods, so a caller that runs over rows of mixed
    // kinds is not stopped by one that lacks the operation.
    return 0;
}
int CBaseItem::CopyFrom(const CBaseItem&, int, bool, bool) {
    return 0;
}
void CBaseItem::ClearMonth(int) {}
void CBaseItem::ClearMonthPart(int, bool) {}
void CBaseItem::ResetCalculated(bool, bool) {}
Money CBaseItem::AddExpectedTo(Months<Money>&) const {
    return 0;
}
Money CBaseItem::SumActual() const {
    return 0;
}
int CBaseItem::AddScaled(const CBaseItem&, const Database::Ratio&, const Database::Ratio&, int) {
    return 0;
}
void CBaseItem::Scale(double) {}
int CBaseItem::ConvertTaxMode(bool, const Database::CCompany&, const Database::CYear&) {
    return 0;
}
Database::Status CBaseItem::MoveTaxSlot(int, int) {
    // Rows without tax slots accept the slot operations and do nothing, so a change to the tax
    // setups can be sent to rows of any kind.
    return Database::Status::Ok;
}
Database::Status CBaseItem::AppendTaxSlot() {
    return Database::Status::Ok;
}
Database::Status CBaseItem::RemoveTaxSlot(int) {
    return Database::Status::Ok;
}
Database::Status CBaseItem::ClearTaxRate(int, int) {
    return Database::Status::Ok;
}
Database::Status CBaseItem::SetTaxRate(int, int) {
    return Database::Status::Ok;
}
int CBaseItem::GetExpandState() const {
    return -1;
}

void CBaseItem::CopyNameAndHidden(const CBaseItem& source) {
    SetName(source.Name());
    SetHidden(source.IsHidden());
}

// ---- CItem ----

int CItem::CopyMonth(int month, const CBaseItem& source, int srcMonth) {
    const auto* src = As<CItem>(&source);
    if (src == nullptr) return 1;
    // Both months are checked before the first write, so a failure leaves the row as it was. The
    // two may differ, which lets a month move to another position.
    if (!ValidMonth(month) || !ValidMonth(srcMonth)) return 1;
    expected[month] = src->expected[srcMonth];
    actual[month] = src->actual[srcMonth];
    percent[month] = src->percent[srcMonth];
    mode[month] = src->mode[srcMonth];
    return 0;
}

int CItem::CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName) {
    const auto* src = As<CItem>(&source);
    if (src == nullptr) return 1;
    // The slots are copied whatever the mode and flags say. They are positions of rates within the
    // source company's setups, so they keep their meaning only where the target has the same
    // setups in the same order.
    taxSlots = src->taxSlots;
    if (copyName) CopyNameAndHidden(*src);
    for (int m = 0; m < 12; ++m) {
        if (copyActual) actual[m] = src->actual[m];
        // Mode 1 copies the expected side as it stands, mode 2 turns the source's actual amounts
        // into the new expected ones, and any other mode leaves the expected side alone. With 400
        // expected and 500 actual in the source, mode 1 gives 400 and mode 2 gives 500.
        if (copyMode == 1) {
            expected[m] = src->expected[m];
            percent[m] = src->percent[m];
            mode[m] = src->mode[m];
        } else if (copyMode == 2) {
            expected[m] = src->actual[m];
            percent[m] = src->percent[m];
            mode[m] = 0;
        }
    }
    return 0;
}

void CItem::ClearMonth(int month) {
    // There is no return value to report a bad month, so it is ignored without a sign.
    if (!ValidMonth(month)) return;
    expected[month] = 0;
    actual[month] = 0;
    percent[month] = 0;
}

void CItem::ClearMonthPart(int month, bool clearActual) {
    if (!ValidMonth(month)) return;
    // The percentage belongs to the expected side and is cleared with it.
    if (clearActual) {
        actual[month] = 0;
    } else {
        expected[month] = 0;
        percent[month] = 0;
    }
}

void CItem::ResetCalculated(bool, bool clearInputs) {
    // A row of this class has no calculated arrays, so without clearInputs there is nothing to
    // reset, and the first year needs no special treatment.
    if (!clearInputs) return;
    expected.fill(0);
    actual.fill(0);
}

Money CItem::AddExpectedTo(Months<Money>& totals) const {
    for (int m = 0; m < 12; ++m)
        totals[m] += expected[m];
    // The start value must be Money{0}: std::accumulate sums in the type of its start value, and a
    // plain 0 would add the amounts up as int. The result is this row's own total, separate from
    // the monthly totals added to above.
    return std::accumulate(expected.begin(), expected.end(), Money{0});
}

Money CItem::SumActual() const {
    return std::accumulate(actual.begin(), actual.end(), Money{0});
}

int CItem::AddScaled(const CBaseItem& source, const Database::Ratio& a, const Database::Ratio& b,
                     int actualMode) {
    const auto* src = As<CItem>(&source);
    if (src == nullptr) return 1;
    // A hidden source adds nothing, yet this counts as success.
    if (src->IsHidden()) return 0;
    // The counts are written out because they cannot be deduced from braced lists. They must equal
    // the lengths of the lists: a larger count would leave null member pointers for
    // AddScaledArrays to follow.
    AddScaledArrays<CItem, 1, 1>(*this, *src, a, b, actualMode, {&CItem::expected},
                                 {&CItem::actual});
    return 0;
}

bool CItem::TaxModeConverted(bool toExclusive, const Database::CCompany& company,
                             const Database::CYear& year, Months<Money>& newExpected,
                             Months<Money>& newActual) const {
    // The year must belong to this company, since its position there determines the calendar dates
    // of its months.
    const int y = company.IndexOfYear(year);
    if (y < 0) return false;
    newExpected = expected;
    newActual = actual;
    try {
        // k counts from the start of the financial year, m is the calendar month: in a year that
        // starts in April, k = 0 is m = 3. Calendar slots outside the year keep their amounts
        // unconverted.
        for (int k = 0; k < year.months; ++k) {
            const auto date = company.DateOf(y, k);
            const int m = date.month;
            // Fetched anew for each month, because rates are dated and may change within the year.
            const Database::Ratio s = company.TaxMultiplier(taxSlots, date.year, m);
            // The numerator is the divisor when converting to exclusive, so zero must be ruled
            // out; a negative multiplier would turn the sign of the amounts.
            if (s.num <= 0) return false;
            for (auto* array : {&newExpected, &newActual}) {
                Money& value = (*array)[m];
                // At 20% the multiplier is 6/5: 12000 becomes 12000 * 5 / 6 = 10000 exclusive, and
                // 10000 * 6 / 5 = 12000 inclusive again. Truncation can cost a cent on the way
                // there and back: 9999 gives 8332, which returns as 9998.
                value = Database::Figure(toExclusive ? Database::MulDivTrunc(value, s.den, s.num)
                                                     : Database::MulDivTrunc(value, s.num, s.den));
            }
        }
    } catch (const Database::FiguresTooLarge&) {
        // An amount or multiplier that does not fit is reported like any other row that cannot be
        // converted, so the exception does not reach the caller.
        return false;
    }
    return true;
}

int CItem::ConvertTaxMode(bool toExclusive, const Database::CCompany& company,
                          const Database::CYear& year) {
    // Every amount is converted before any is written, so that a row that cannot be converted
    // stays as it was.
    Months<Money> newExpected{};
    Months<Money> newActual{};
    if (!TaxModeConverted(toExclusive, company, year, newExpected, newActual)) return 1;
    expected = newExpected;
    actual = newActual;
    return 0;
}

void CItem::Scale(double factor) {
    // Only the amounts are scaled; percentages, modes and tax slots do not depend on the unit.
    ScaleAll(factor, expected, actual);
}

Database::Status CItem::MoveTaxSlot(int from, int after) {
    // The positions are those before the move, and the same move has to be made in the company's
    // list of setups, or the slots would point into the wrong ones.
    return MoveElement(taxSlots, from, after) ? Database::Status::Ok : Database::Status::Failed;
}

Database::Status CItem::AppendTaxSlot() {
    // A new slot goes to the end, where a new setup goes too, and starts at -1, no rate chosen.
    taxSlots.push_back(-1);
    return Database::Status::Ok;
}

Database::Status CItem::RemoveTaxSlot(int index) {
    if (index < 0 || index >= static_cast<int>(taxSlots.size())) return Database::Status::Failed;
    // Later slots move down by one, matching the setups behind the removed one.
    taxSlots.erase(taxSlots.begin() + index);
    return Database::Status::Ok;
}

Database::Status CItem::ClearTaxRate(int setup, int rate) {
    if (setup < 0 || setup >= static_cast<int>(taxSlots.size())) return Database::Status::Failed;
    auto& slot = taxSlots[static_cast<size_t>(setup)];
    // Keeps the choices right after a rate has been deleted. With rate 1 removed, a slot of 1
    // becomes -1, a slot of 2 becomes 1, and slots of 0 and -1 stay as they are.
    if (slot == rate) {
        slot = -1;
    } else if (slot > rate) {
        --slot;
    }
    return Database::Status::Ok;
}

Database::Status CItem::SetTaxRate(int setup, int rate) {
    if (setup < 0 || setup >= static_cast<int>(taxSlots.size())) return Database::Status::Failed;
    // The rate is stored without a check against the setup's rates; -1 means none, and
    // CCompany::TaxMultiplier ignores a rate that does not exist.
    taxSlots[static_cast<size_t>(setup)] = rate;
    return Database::Status::Ok;
}

// ---- CTaxSum ----

int CTaxSum::CopyMonth(int month, const CBaseItem& source, int srcMonth) {
    const auto* src = As<CTaxSum>(&source);
    if (src == nullptr) return 1;
    if (!ValidMonth(month) || !ValidMonth(srcMonth)) return 1;
    // Only the adjustments and the flag travel with a month. The tax amounts themselves are
    // calculated and have to be worked out again for the new position.
    expectedAdjustments[month] = src->expectedAdjustments[srcMonth];
    actualAdjustments[month] = src->actualAdjustments[srcMonth];
    useActualTax[month] = src->useActualTax[srcMonth];
    return 0;
}

int CTaxSum::CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName) {
    const auto* src = As<CTaxSum>(&source);
    if (src == nullptr) return 1;
    // Takes the name alone; the target keeps its own hidden flag.
    if (copyName) SetName(src->Name());
    // Cleared before the test, so a copy without the actual side ends with the flag off in all
    // months and does not keep the target's earlier settings.
    useActualTax.fill(false);
    if (copyActual) {
        actualAdjustments = src->actualAdjustments;
        useActualTax = src->useActualTax;
    }
    if (copyMode == 1) {
        expectedAdjustments = src->expectedAdjustments;
    } else if (copyMode == 2) {
        // Mode 2 makes the source's actual adjustments the expected ones.
        expectedAdjustments = src->actualAdjustments;
    }
    return 0;
}

void CTaxSum::ClearMonth(int month) {
    if (!ValidMonth(month)) return;
    expectedAdjustments[month] = 0;
    actualAdjustments[month] = 0;
    useActualTax[month] = false;
}

void CTaxSum::ClearMonthPart(int month, bool clearActual) {
    // The conditional below selects one of the two arrays itself, not a copy, so the assignment
    // reaches the row. useActualTax is left alone.
    if (!ValidMonth(month)) return;
    (clearActual ? actualAdjustments : expectedAdjustments)[month] = 0;
}

void CTaxSum::ResetCalculated(bool, bool clearInputs) {
    // These eight arrays are results and are zeroed on each reset; the adjustments are input and
    // go only with clearInputs.
    for (auto* array :
         {&expectedTaxOnSales, &actualTaxOnSales, &expectedTaxOnExpenses, &actualTaxOnExpenses,
          &expectedPayments, &actualPayments, &expectedRefunds, &actualRefunds}) {
        array->fill(0);
    }
    if (clearInputs) {
        expectedAdjustments.fill(0);
        actualAdjustments.fill(0);
    }
}

int CTaxSum::AddScaled(const CBaseItem& source, const Database::Ratio& a, const Database::Ratio& b,
                       int mode) {
    const auto* src = As<CTaxSum>(&source);
    if (src == nullptr) return 1;
    if (src->IsHidden()) return 0;
    // Sums calculated taxes along with the adjustments, so the source has to be calculated before
    // it is added.
    AddScaledArrays<CTaxSum, 5, 5>(
        *this, *src, a, b, mode,
        {&CTaxSum::expectedTaxOnSales, &CTaxSum::expectedTaxOnExpenses, &CTaxSum::expectedPayments,
         &CTaxSum::expectedRefunds, &CTaxSum::expectedAdjustments},
        {&CTaxSum::actualTaxOnSales, &CTaxSum::actualTaxOnExpenses, &CTaxSum::actualPayments,
         &CTaxSum::actualRefunds, &CTaxSum::actualAdjustments});
    return 0;
}

void CTaxSum::Scale(double factor) {
    // Holds the same ten arrays that AddScaled fills. An array added to one list belongs in the
    // other too, or its sums would stay in the unscaled unit.
    ScaleAll(factor, expectedTaxOnSales, actualTaxOnSales, expectedTaxOnExpenses,
             actualTaxOnExpenses, expectedPayments, actualPayments, expectedRefunds, actualRefunds,
             expectedAdjustments, actualAdjustments);
}

// ---- CBank ----

int CBank::CopyMonth(int month, const CBaseItem& source, int srcMonth) {
    const auto* src = As<CBank>(&source);
    if (src == nullptr) return 1;
    // Balances and openings do not travel with a month: balances follow from the months before,
    // and an opening belongs to the year as a whole.
    if (!ValidMonth(month) || !ValidMonth(srcMonth)) return 1;
    const int m = month;
    const int s = srcMonth;
    actualCreditInterest[m] = src->actualCreditInterest[s];
    actualOverdraftInterest[m] = src->actualOverdraftInterest[s];
    actualAdjustments[m] = src->actualAdjustments[s];
    actualOverdraftLimit[m] = src->actualOverdraftLimit[s];
    useActualBalance[m] = src->useActualBalance[s];
    expectedCreditInterest[m] = src->expectedCreditInterest[s];
    expectedOverdraftInterest[m] = src->expectedOverdraftInterest[s];
    expectedAdjustments[m] = src->expectedAdjustments[s];
    expectedOverdraftLimit[m] = src->expectedOverdraftLimit[s];
    expectedOverdraftRate[m] = src->expectedOverdraftRate[s];
    expectedExcessRate[m] = src->expectedExcessRate[s];
    expectedCreditRate[m] = src->expectedCreditRate[s];
    return 0;
}

int CBank::CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName) {
    const auto* src = As<CBank>(&source);
    if (src == nullptr) return 1;
    // The display flags for interest and limit count as part of the name and go with it.
    if (copyName) {
        CopyNameAndHidden(*src);
        hideCreditInterest = src->hideCreditInterest;
        hideOverdraftInterest = src->hideOverdraftInterest;
        hideOverdraftLimit = src->hideOverdraftLimit;
    }
    if (copyActual) {
        openingActual = src->openingActual;
        actualCreditInterest = src->actualCreditInterest;
        actualOverdraftInterest = src->actualOverdraftInterest;
        actualAdjustments = src->actualAdjustments;
        actualOverdraftLimit = src->actualOverdraftLimit;
        actualBalance = src->actualBalance;
        useActualBalance = src->useActualBalance;
    }
    if (copyMode == 1) {
        openingExpected = src->openingExpected;
        expectedAdjustments = src->expectedAdjustments;
        expectedOverdraftLimit = src->expectedOverdraftLimit;
    } else if (copyMode == 2) {
        // In mode 2 the expected side opens where the source's actual side opened.
        openingExpected = src->openingActual;
        expectedAdjustments = src->actualAdjustments;
        expectedOverdraftLimit = src->actualOverdraftLimit;
    }
    // The three rates come from the source's expected side in both modes; any other mode keeps the
    // target's rates.
    if (copyMode == 1 || copyMode == 2) {
        expectedOverdraftRate = src->expectedOverdraftRate;
        expectedExcessRate = src->expectedExcessRate;
        expectedCreditRate = src->expectedCreditRate;
    }
    return 0;
}

void CBank::ClearMonth(int month) {
    if (!ValidMonth(month)) return;
    // The year's openings and the monthly balances are not touched; ResetCalculated deals with
    // those.
    const int m = month;
    expectedAdjustments[m] = 0;
    expectedOverdraftLimit[m] = 0;
    expectedOverdraftRate[m] = 0;
    expectedExcessRate[m] = 0;
    expectedCreditRate[m] = 0;
    actualCreditInterest[m] = 0;
    actualOverdraftInterest[m] = 0;
    actualAdjustments[m] = 0;
    actualOverdraftLimit[m] = 0;
    useActualBalance[m] = false;
    expectedCreditInterest[m] = 0;
    expectedOverdraftInterest[m] = 0;
}

void CBank::ClearMonthPart(int month, bool clearActual) {
    if (!ValidMonth(month)) return;
    // Narrower than ClearMonth: overdraft limits, rates and useActualBalance survive on either
    // side.
    if (clearActual) {
        actualCreditInterest[month] = 0;
        actualOverdraftInterest[month] = 0;
        actualAdjustments[month] = 0;
    } else {
        expectedAdjustments[month] = 0;
    }
}

void CBank::ResetCalculated(bool firstYear, bool clearInputs) {
    expectedBalance.fill(0);
    actualBalance.fill(0);
    expectedCreditInterest.fill(0);
    expectedOverdraftInterest.fill(0);
    // The first year's openings count as input and survive a plain reset; in later years they
    // count as calculated and are zeroed each time.
    if (!firstYear || clearInputs) {
        openingActual = 0;
        openingExpected = 0;
    }
    // Interest is split: the actual amounts are input and go only here, while the expected amounts
    // are results and were zeroed above. Rates and useActualBalance stay even now.
    if (clearInputs) {
        for (auto* array : {&expectedAdjustments, &expectedOverdraftLimit, &actualCreditInterest,
                            &actualOverdraftInterest, &actualAdjustments, &actualOverdraftLimit}) {
            array->fill(0);
        }
    }
}

int CBank::AddScaled(const CBaseItem& source, const Database::Ratio& a, const Database::Ratio& b,
                     int mode) {
    const auto* src = As<CBank>(&source);
    if (src == nullptr) return 1;
    // The bank is added even when hidden.
    AddScaledArrays<CBank, 4, 4>(*this, *src, a, b, mode,
                                 {&CBank::expectedBalance, &CBank::expectedCreditInterest,
                                  &CBank::expectedOverdraftInterest, &CBank::expectedAdjustments},
                                 {&CBank::actualBalance, &CBank::actualCreditInterest,
                                  &CBank::actualOverdraftInterest, &CBank::actualAdjustments});
    return 0;
}

void CBank::Scale(double factor) {
    // The openings are single values, so they go through ScaleCents one by one, with the same
    // rounding and range check as the arrays. The rates are not amounts and stay unscaled.
    openingActual = ScaleCents(openingActual, factor);
    openingExpected = ScaleCents(openingExpected, factor);
    ScaleAll(factor, expectedAdjustments, expectedOverdraftLimit, actualCreditInterest,
             actualOverdraftInterest, actualAdjustments, actualOverdraftLimit, expectedBalance,
             actualBalance, expectedCreditInterest, expectedOverdraftInterest);
}

// ---- CLoan ----

int CLoan::CopyMonth(int month, const CBaseItem& source, int srcMonth) {
    const auto* src = As<CLoan>(&source);
    if (src == nullptr) return 1;
    if (!ValidMonth(month) || !ValidMonth(srcMonth)) return 1;
    const int m = month;
    const int s = srcMonth;
    expectedAdvances[m] = src->expectedAdvances[s];
    expectedRate[m] = src->expectedRate[s];
    expectedPayments[m] = src->expectedPayments[s];
    expectedAdjustments[m] = src->expectedAdjustments[s];
    actualAdvances[m] = src->actualAdvances[s];
    actualPayments[m] = src->actualPayments[s];
    actualAdjustments[m] = src->actualAdjustments[s];
    useActualBalance[m] = src->useActualBalance[s];
    return 0;
}

int CLoan::CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName) {
    const auto* src = As<CLoan>(&source);
    if (src == nullptr) return 1;
    // Taken before the amounts and apart from them, so a copy can refresh the figures and leave
    // the target's own name and visibility in place.
    if (copyName) CopyNameAndHidden(*src);
    if (copyActual) {
        openingActual = src->openingActual;
        actualAdvances = src->actualAdvances;
        actualInterest = src->actualInterest;
        actualPayments = src->actualPayments;
        actualAdjustments = src->actualAdjustments;
        useActualBalance = src->useActualBalance;
    }
    // A mode other than 1 and 2 leaves opening, rate and movements of the expected side unchanged.
    if (copyMode == 1) {
        openingExpected = src->openingExpected;
        expectedAdvances = src->expectedAdvances;
        expectedRate = src->expectedRate;
        expectedPayments = src->expectedPayments;
        expectedAdjustments = src->expectedAdjustments;
    } else if (copyMode == 2) {
        openingExpected = src->openingActual;
        expectedAdvances = src->actualAdvances;
        expectedPayments = src->actualPayments;
        expectedAdjustments = src->actualAdjustments;
        // The rate comes from the expected side here too, because the actual side records interest
        // as amounts and has no rate.
        expectedRate = src->expectedRate;
    }
    return 0;
}

void CLoan::ClearMonth(int month) {
    if (!ValidMonth(month)) return;
    // Clears inputs and monthly results together; expectedRate fits into the list because it has
    // the same array type as the amounts. The two balance arrays are left to ResetCalculated.
    for (auto* array : {&expectedAdvances, &expectedRate, &expectedPayments, &expectedAdjustments,
                        &actualAdvances, &actualInterest, &actualPayments, &actualAdjustments,
                        &expectedInterest, &expectedInterestPaid, &expectedPrincipalPaid,
                        &actualInterestPaid, &actualPrincipalPaid}) {
        (*array)[month] = 0;
    }
    useActualBalance[month] = false;
}

void CLoan::ClearMonthPart(int month, bool clearActual) {
    if (!ValidMonth(month)) return;
    // Built as vectors because a conditional expression cannot choose between two bare braced
    // lists. Rate and useActualBalance are kept.
    auto arrays = clearActual
                      ? std::vector<Months<Money>*>{&actualAdvances, &actualInterest,
                                                    &actualPayments, &actualAdjustments}
                      : std::vector<Months<Money>*>{&expectedAdvances, &expectedPayments,
                                                    &expectedAdjustments, &expectedInterest};
    for (auto* array : arrays)
        (*array)[month] = 0;
}

void CLoan::ResetCalculated(bool firstYear, bool clearInputs) {
    for (auto* array :
         {&expectedBalance, &expectedInterest, &expectedInterestPaid, &expectedPrincipalPaid,
          &actualBalance, &actualInterestPaid, &actualPrincipalPaid}) {
        array->fill(0);
    }
    // The same rule as for the bank: only the first year's openings are input, and even they go
    // when inputs are cleared.
    if (!firstYear || clearInputs) {
        openingExpected = 0;
        openingActual = 0;
    }
    // actualInterest is entered and appears here, whereas expectedInterest is a result and was
    // zeroed above. expectedRate stays in either case.
    if (clearInputs) {
        for (auto* array :
             {&expectedAdvances, &expectedPayments, &expectedAdjustments, &actualAdvances,
              &actualInterest, &actualPayments, &actualAdjustments}) {
            array->fill(0);
        }
    }
}

int CLoan::AddScaled(const CBaseItem& source, const Database::Ratio& a, const Database::Ratio& b,
                     int mode) {
    const auto* src = As<CLoan>(&source);
    if (src == nullptr) return 1;
    // Unlike a bank row, a hidden investment or loan is left out of the sums.
    if (src->IsHidden()) return 0;
    // The balances are summed as calculated, so the source needs its calculation first; the
    // openings are not part of the sum.
    AddScaledArrays<CLoan, 7, 7>(
        *this, *src, a, b, mode,
        {&CLoan::expectedBalance, &CLoan::expectedAdvances, &CLoan::expectedInterest,
         &CLoan::expectedPayments, &CLoan::expectedInterestPaid, &CLoan::expectedPrincipalPaid,
         &CLoan::expectedAdjustments},
        {&CLoan::actualBalance, &CLoan::actualAdvances, &CLoan::actualInterest,
         &CLoan::actualPayments, &CLoan::actualInterestPaid, &CLoan::actualPrincipalPaid,
         &CLoan::actualAdjustments});
    return 0;
}

void CLoan::Scale(double factor) {
    // Openings and all arrays summed by AddScaled are scaled, but not expectedRate, which is
    // independent of the unit.
    openingExpected = ScaleCents(openingExpected, factor);
    openingActual = ScaleCents(openingActual, factor);
    ScaleAll(factor, expectedAdvances, expectedPayments, expectedAdjustments, actualAdvances,
             actualInterest, actualPayments, actualAdjustments, expectedBalance, expectedInterest,
             expectedInterestPaid, expectedPrincipalPaid, actualBalance, actualInterestPaid,
             actualPrincipalPaid);
}

// ---- CNote ----

int CNote::CopyFrom(const CBaseItem& source, int, bool, bool copyName) {
    // Copy mode and copyActual have no meaning for a note: its text and entries are taken in each
    // case, and only name and visibility depend on copyName.
    const auto* src = As<CNote>(&source);
    if (src == nullptr) return 1;
    if (copyName) CopyNameAndHidden(*src);
    text = src->text;
    entries = src->entries;
    return 0;
}

}  // namespace Item
