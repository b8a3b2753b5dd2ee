/*
 * Carries out edits and date arithmetic on a company as a whole, spreading each structural change
 * over its years. Rows, graphs and notes are addressed by position, and one position is meant to
 * name the same thing in each year, so an edit runs with the same arguments on them all, mostly
 * through EveryYear. Tax setups run parallel to the Tax rows, and matchingList follows rows that
 * are edited, moved, merged or removed, once the years have accepted the change. Results are 0 for
 * success and 1 for failure, while some lookups and the tax arithmetic throw instead. Slots in
 * rows name tax rates by position, so they are tidied before a setup's list of rates grows or
 * shrinks.
 */
#include "model/Company.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Database {

namespace {

// A month of a run of years: the year's position and the fiscal month in it.
struct MonthPlace {
    int year;
    // Counts from 0 at the start of the fiscal year; CalendarMonth(k) turns it into the index used
    // for monthly values.
    int k;
};

// Every month of the years first..last (inclusive), in order.
std::vector<MonthPlace> MonthsOf(const ObjectList<CYear>& years, int first, int last) {
    // Years may be shorter than 12 months, so an index here is not year * 12 + k: with years of 9
    // and 12 months, entry 9 is month 0 of the second year.
    std::vector<MonthPlace> months;
    for (int y = first; y <= last; ++y) {
        for (int k = 0; k < years.At(y).months; ++k)
            months.push_back({y, k});
    }
    return months;
}

// Gives the target year's first bank row and each of its investments and loans (by position)
// the opening balances that opening() reads off the source year's row in the same place. 1 when
// the two years do not hold the same such rows.
template <class Opening>
int TakeOpenings(CYear& target, const CYear& source, Opening&& opening) {
    // Generic because bank rows and loans are different classes; a row missing on either side
    // counts as a mismatch.
    const auto take = [&](auto* to, const auto* from) {
        if (to == nullptr || from == nullptr) return 1;
        const auto [expected, actual] = opening(*from);
        to->openingExpected = expected;
        to->openingActual = actual;
        return 0;
    };
    // Only the first bank row carries a balance.
    const int banks = target.GetItemCount(Item::BankAC);
    // Only the presence of a bank row has to agree: two banks against one pass, none against one
    // fails.
    if ((banks > 0) != (source.GetItemCount(Item::BankAC) > 0)) return 1;
    if (banks > 0 && take(target.FindItemAs<Item::CBank>(Item::BankAC, 0),
                          source.FindItemAs<Item::CBank>(Item::BankAC, 0)) != 0) {
        return 1;
    }
    // Investments and loans are both read as CLoan, so one loop serves the two types.
    for (const int type : {Item::Investment, Item::Loan}) {
        const int count = target.GetItemCount(type);
        // Rows are paired by position, so the counts must be equal before any pair of this type is
        // touched. Openings written for earlier types stay when this returns 1.
        if (count != source.GetItemCount(type)) return 1;
        for (int p = 0; p < count; ++p) {
            if (take(target.FindItemAs<Item::CLoan>(type, p),
                     source.FindItemAs<Item::CLoan>(type, p)) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

// The display switches and the graph month flags of a source month, without its values.
int TakeMonthFlags(CYear& target, int month, const CYear& source, int srcMonth) {
    target.display.CopyMonthFrom(month, source.display, srcMonth);
    // Graphs are paired by position too. The display switches have already been copied when a
    // different graph count ends the call.
    if (target.GetGraphCount() != source.GetGraphCount()) return 1;
    for (int g = 0; g < target.GetGraphCount(); ++g)
        target.GetGraph(g).CopyMonthFrom(month, source.GetGraph(g), srcMonth);
    return 0;
}

// A slot may name a rate its setup does not have (a file can hold one): the row is charged no
// tax for that setup. Before the setup's rates change, such slots are set to -1, which means the
// same, so that a rate added later, or the renumbering after a removal, does not give the row a
// rate it never had.
void ForgetMissingRates(CCompany& company, int setup) {
    // This is the count before the change, so callers must run this function before they append or
    // remove a rate.
    const int rates = company.GetTaxRateCount(setup);
    for (const auto& year : company.years) {
        // Relies on the item types from Income to CapitalPayment being consecutive numbers.
        for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
            for (const auto& row : year->Items(type)) {
                auto* item = Item::As<Item::CItem>(row.get());
                // Rows of another class, and rows whose slots do not reach this setup, have
                // nothing to reset.
                if (item == nullptr || setup < 0 ||
                    setup >= static_cast<int>(item->taxSlots.size()))
                    continue;
                auto& slot = item->taxSlots[static_cast<size_t>(setup)];
                if (slot < -1 || slot >= rates) slot = -1;
            }
        }
    }
}

}  // namespace

int CCompany::GetHiddenYearCount() const {
    return static_cast<int>(
        std::count_if(years.begin(), years.end(), [](const auto& y) { return y->IsHidden(); }));
}

int CCompany::GetTaxRateCount(int setup) const {
    const auto* found = taxSetups.Find(setup);
    return found != nullptr ? found->rates.Count() : 0;
}

// Adds up the lengths of the years before y, starting from year 0, and does not look at year y's
// own start. If year 0 starts at absolute month 24243 and has 9 months, year 1 starts at 24252.
int CCompany::YearFirstAbsoluteMonth(int y) const {
    if (!years.Has(y)) throw ModelError("invalid year");
    int absolute = years.At(0).FirstAbsoluteMonth();
    for (int i = 0; i < y; ++i)
        absolute += years.At(i).months;
    return absolute;
}

// Absolute months count 12 to a year with months from 0, so 24252 gives year 2021, month 0. k is
// not checked against the year's length; a larger k runs on into the following months.
MonthDate CCompany::DateOf(int y, int k) const {
    const int absolute = YearFirstAbsoluteMonth(y) + k;
    return {absolute / 12, absolute % 12};
}

// Compares addresses, not contents: a copy of a year, or a year of another company, gives -1.
int CCompany::IndexOfYear(const CYear& year) const {
    for (int y = 0; y < years.Count(); ++y) {
        if (years.Find(y) == &year) return y;
    }
    return -1;
}

// The index in slots is the setup's position and the value is the rate's position in that setup.
// Order matters: 5% simple then 10% compound gives 1.05 x 1.10 = 1.155, while the reverse gives
// 1.10 + 0.05 = 1.15.
Ratio CCompany::TaxMultiplier(const std::vector<std::int32_t>& slots, int year, int month) const {
    // s = 1, then s x (1 + r/10000) for a compound setup or s + r/10000 for another, kept as an
    // exact fraction over a power of 10000.
    Ratio s{10000, 10000};
    for (size_t e = 0; e < slots.size(); ++e) {
        // A negative slot means no tax for this setup; a setup or rate that cannot be found is
        // passed over in the same way.
        if (slots[e] < 0) continue;
        const auto* setup = taxSetups.Find(static_cast<int>(e));
        const auto* rate = setup != nullptr ? setup->rates.Find(slots[e]) : nullptr;
        if (rate == nullptr) continue;
        const Wide r = rate->GetRate(year, month);
        if (setup->compound) {
            s = s * Ratio{10000 + r, 10000};
        } else {
            // Brings r/10000 to the current denominator before adding. The division is exact
            // because the denominator is a power of 10000: with 11000 x 10000 over 10000 x 10000,
            // a rate of 500 adds 500 x 10000 to the numerator.
            Wide part = 0;
            if (__builtin_mul_overflow(r, s.den / 10000, &part) ||
                __builtin_add_overflow(s.num, part, &s.num))
                throw FiguresTooLarge();
        }
    }
    return s;
}

// Calls f on each year even after one has failed, and combines the results with a bitwise or.
// Nothing is undone, so a non-zero result can leave some years changed. With no years the result
// is 0.
template <class F>
int CCompany::EveryYear(F&& f) {
    int result = 0;
    for (const auto& year : years)
        result |= f(*year);
    return result;
}

// ---- years ----

int CCompany::AddYear(int number, int startMonth, int months, int copyMode) {
    // The new year stays outside the list until it is complete, so a failure on the way leaves the
    // company as it was.
    if (months < 1 || months > 12 || startMonth < 0 || startMonth > 11) return 1;
    auto year = std::make_unique<CYear>();
    const CYear* previous = years.Empty() ? nullptr : years.Find(years.Count() - 1);
    if (previous != nullptr) {
        if (year->CopyFrom(*previous, copyMode, false, true) != 0) return 1;
    } else {
        // A company that has tax setups but no year: the new year gets their twin tax items.
        for (const auto& setup : taxSetups)
            year->AddItem(setup->Name(), Item::Tax);
    }
    // Set after CopyFrom so that the arguments have the last word, and before the calls below that
    // depend on the start month and length.
    year->year = number;
    year->startMonth = startMonth;
    year->months = months;

    // Display switches of the first month, repeated over every month of the year.
    CDisplaySettings first;
    // Only the slot at startMonth of this temporary is filled, from the previous year's last
    // month. Without a previous year, or with copyMode 0 or less, the default switches are used.
    if (previous != nullptr && copyMode > 0) {
        first.CopyMonthFrom(startMonth, previous->display,
                            previous->CalendarMonth(previous->months - 1));
    }
    for (int k = 0; k < months; ++k) {
        year->display.CopyMonthFrom(year->CalendarMonth(k), first, startMonth);
    }
    // Needs the final start month and length, which is why it comes last before the year is handed
    // over.
    year->ClearMonthsOutside();
    years.Append(std::move(year));
    return 0;
}

int CCompany::SetLastYearMonths(int months) {
    if (years.Empty() || months < 1 || months > 12) return 1;
    auto& last = years.At(years.Count() - 1);
    const int oldMonths = last.months;
    last.months = months;
    // Each added month takes its switches from the month before it, so going from 9 to 12 months
    // spreads month 8 over 9, 10 and 11. When the year gets shorter the loop does not run.
    for (int k = oldMonths; k < months; ++k) {
        const int month = last.CalendarMonth(k);
        last.display.CopyMonthFrom(month, last.display, last.CalendarMonth(k - 1));
    }
    last.ClearMonthsOutside();
    return 0;
}

// A missing position changes nothing and still gives 0. Years behind the removed one move up by
// one position.
int CCompany::RemoveYear(int year) {
    years.Remove(year);
    return 0;
}

// Fills years n and later from years 0 to n - 1, matching them by absolute month. If the old years
// start at month 100 and the new at 106, both 24 months long, new months 0 to 17 take old months 6
// to 23 and the last six have no source. A failure after the checks leaves the months already
// handled as they are.
int CCompany::CopyYearsByMonth(int n) {
    const int count = years.Count();
    if (n < 1 || n >= count) return 1;
    // Checked for all years before anything is written, because starts and lengths become month
    // indexes below.
    for (const auto& year : years) {
        // A year read from a damaged file may lie outside the month model.
        if (year->startMonth < 0 || year->startMonth > 11 || year->months < 1 || year->months > 12)
            return 1;
    }
    const std::vector<MonthPlace> oldMonths = MonthsOf(years, 0, n - 1);
    const std::vector<MonthPlace> newMonths = MonthsOf(years, n, count - 1);
    const CYear& oldFirst = years.At(0);
    const CYear& oldLast = years.At(n - 1);
    const int oldStart = oldFirst.FirstAbsoluteMonth();
    const int newStart = years.At(n).FirstAbsoluteMonth();
    // The new years begin earlier than the old ones, so their first year takes the openings
    // entered for the first old year.
    if (newStart < oldStart) {
        const auto input = [](const auto& row) {
            return std::pair{row.openingExpected, row.openingActual};
        };
        if (TakeOpenings(years.At(n), oldFirst, input) != 0) return 1;
    }
    bool met = false;  // the first common month has been reached
    for (size_t i = 0; i < newMonths.size(); ++i) {
        CYear& year = years.At(newMonths[i].year);
        const int month = year.CalendarMonth(newMonths[i].k);
        // Signed arithmetic, since j is negative for new months that come before the old sequence.
        const long long j = static_cast<long long>(newStart) + static_cast<long long>(i) - oldStart;
        if (j < 0 || j >= static_cast<long long>(oldMonths.size())) {
            // Outside the old sequence: no values, the flags of the old month nearest to it.
            year.ClearMonth(month);
            const int flagsFrom =
                j < 0 ? oldFirst.CalendarMonth(0) : oldLast.CalendarMonth(oldLast.months - 1);
            if (TakeMonthFlags(year, month, j < 0 ? oldFirst : oldLast, flagsFrom) != 0) return 1;
            continue;
        }
        const MonthPlace from = oldMonths[static_cast<size_t>(j)];
        const CYear& old = years.At(from.year);
        const int oldMonth = old.CalendarMonth(from.k);
        // Runs once, at the first month both sequences share: the new year holding it takes the
        // old balances of that month as its openings. If the sequences never meet, this step is
        // skipped.
        if (!met) {
            met = true;
            const auto computed = [oldMonth](const auto& row) {
                const auto m = static_cast<size_t>(oldMonth);
                return std::pair{row.expectedBalance[m], row.actualBalance[m]};
            };
            if (TakeOpenings(year, old, computed) != 0) return 1;
        }
        if (year.CopyMonth(month, old, oldMonth) != 0) return 1;
    }
    for (int y = n; y < count; ++y)
        years.At(y).ClearMonthsOutside();
    return 0;
}

int CCompany::SetYearHidden(int year, bool hidden) {
    auto* target = years.Find(year);
    if (target == nullptr) return 1;
    target->SetHidden(hidden);
    return 0;
}

// ---- rows ----

int CCompany::AddItem(const std::string& name, int type) {
    for (int y = 0; y < years.Count(); ++y) {
        if (years.At(y).AddItem(name, type) != 0) {
            // Takes the row back out of the years that accepted it, so that all years keep the
            // same rows. The new row is the last of its type there.
            for (int done = 0; done < y; ++done) {
                auto& year = years.At(done);
                year.RemoveItem(type, year.GetItemCount(type) - 1);
            }
            return 1;
        }
    }
    return 0;
}

int CCompany::EditItem(int type, int position, const std::string& name, int taxSetup, int taxRate,
                       int newType) {
    // A newType outside this range, such as -1, leaves the row in its type.
    const bool moves = newType >= Item::Income && newType <= Item::CapitalPayment;
    const int result = EveryYear(
        [&](CYear& y) { return y.EditItem(type, position, name, taxSetup, taxRate, newType); });
    if (result == 0) {
        // A row that changes type ends up last in the new one, so its position is read after the
        // edit: if the new type now has 5 rows, it is 4. The first year stands for all of them.
        const int newPosition =
            moves && !years.Empty() ? years.At(0).GetItemCount(newType) - 1 : position;
        matchingList.ChangeRow(type, position, name, moves ? newType : -1, newPosition);
    }
    return result;
}

int CCompany::MoveItem(int type, int position, int after) {
    // Any position without a row becomes -1, meaning the front, so the years and matchingList
    // receive the same value.
    if (!years.Empty() && (after < 0 || after >= years.At(0).GetItemCount(type))) after = -1;
    const int result = EveryYear([&](CYear& y) { return y.MoveItem(type, position, after); });
    if (result == 0) matchingList.MoveRow(type, position, after);
    return result;
}

int CCompany::RemoveItem(int type, int position) {
    const int result = EveryYear([&](CYear& y) { return y.RemoveItem(type, position); });
    if (result != 0) return result;
    // The setup at this position belongs to the Tax row just removed; dropping both keeps the two
    // lists parallel. With no years EveryYear gives 0, and the setup is still removed.
    if (type == Item::Tax) taxSetups.Remove(position);
    matchingList.RemoveRow(type, position);
    return 0;
}

int CCompany::MergeItems(int type, int source, int target) {
    const int result = EveryYear([&](CYear& y) { return y.MergeItems(type, source, target); });
    if (result == 0) matchingList.MergeRows(type, source, target);
    return result;
}

// ---- graphs ----

int CCompany::AddGraph(const std::string& name, int templatePosition) {
    // As with the other graph, note and caption calls below, a result of 1 means at least one year
    // refused, while the others may have changed.
    return EveryYear([&](CYear& y) { return y.AddGraph(name, templatePosition); });
}
int CCompany::RenameGraph(int graph, const std::string& name) {
    return EveryYear([&](CYear& y) { return y.RenameGraph(graph, name); });
}
int CCompany::RemoveGraph(int graph) {
    return EveryYear([&](CYear& y) { return y.RemoveGraph(graph); });
}
int CCompany::MoveGraph(int graph, int after) {
    return EveryYear([&](CYear& y) { return y.MoveGraph(graph, after); });
}
int CCompany::SetGraphHidden(int graph, bool hidden) {
    return EveryYear([&](CYear& y) { return y.SetGraphHidden(graph, hidden); });
}

// ---- notes and captions ----

int CCompany::AttachNote(int note, int type, int position) {
    return EveryYear([&](CYear& y) { return y.AttachNote(note, type, position); });
}
int CCompany::RemoveNote(int note) {
    return EveryYear([&](CYear& y) { return y.RemoveNote(note); });
}
int CCompany::EditNote(int note, const std::string& text) {
    return EveryYear([&](CYear& y) { return y.EditNote(note, text); });
}
int CCompany::SetCaption(int index, const std::string& text) {
    return EveryYear([&](CYear& y) { return y.SetCaption(index, text); });
}
int CCompany::SetCaptionAppendTax(int index, bool append) {
    return EveryYear([&](CYear& y) { return y.SetCaptionAppendTax(index, append); });
}
int CCompany::SetCaptionOption(int index, int value) {
    return EveryYear([&](CYear& y) { return y.SetCaptionOption(index, value); });
}

// ---- tax configuration ----

int CCompany::AddTaxSetup(const std::string& name, int periodEndMonth, int periodLength,
                          int paymentDelay, bool compound) {
    auto setup = std::make_unique<CTaxSetup>(name);
    setup->periodEndMonth = periodEndMonth;
    setup->periodLength = periodLength;
    setup->paymentDelay = paymentDelay;
    setup->compound = compound;
    // Copied now because setup is null once it has been moved into the list.
    const std::string itemName = setup->Name();
    taxSetups.Append(std::move(setup));
    // Both the setup and its Tax row go to the end of their lists, which gives them the same
    // position. AddItem undoes its own rows on failure, so only the setup is left to take back.
    if (AddItem(itemName, Item::Tax) != 0) {
        taxSetups.Remove(taxSetups.Count() - 1);
        return 1;
    }
    return 0;
}

// An empty name or a negative number keeps the present value, but compound is always overwritten.
// A failed rename is reported in the result and does not stop the other fields from being set.
int CCompany::EditTaxSetup(int setup, const std::string& name, int periodEndMonth, int periodLength,
                           int paymentDelay, bool compound) {
    auto* target = taxSetups.Find(setup);
    if (target == nullptr) return 1;
    int result = 0;
    if (!name.empty()) {
        target->SetName(name);
        result = EveryYear([&](CYear& y) { return y.EditItem(Item::Tax, setup, name, -1, 0, -1); });
    }
    if (periodEndMonth >= 0) target->periodEndMonth = periodEndMonth;
    if (periodLength >= 0) target->periodLength = periodLength;
    if (paymentDelay >= 0) target->paymentDelay = paymentDelay;
    target->compound = compound;
    return result;
}

int CCompany::RemoveTaxSetup(int setup) {
    // Needed because RemoveItem on a company without years would report success for a setup that
    // does not exist.
    if (!taxSetups.Has(setup)) return 1;
    return RemoveItem(Item::Tax, setup);  // removes the setup together with its tax items
}

int CCompany::MoveTaxSetup(int setup, int after) {
    if (!taxSetups.Has(setup)) return 1;
    if (!taxSetups.Has(after)) after = -1;
    // The setups move first and the Tax rows then make the same move. With setups A, B, C, moving
    // 0 behind 2 gives B, C, A.
    taxSetups.Move(setup, after);
    return years.Empty() ? 0 : MoveItem(Item::Tax, setup, after);
}

int CCompany::AddTaxRate(int setup, const std::string& code) {
    auto* target = taxSetups.Find(setup);
    if (target == nullptr) return 1;
    // Must come before Append: with 2 rates, a slot holding 2 names nothing, but would start to
    // mean the new rate.
    ForgetMissingRates(*this, setup);
    target->rates.Append(std::make_unique<CTaxRate>(code));
    return 0;
}

int CCompany::AddTaxRateCopy(int setup, const CTaxRate& source) {
    auto* target = taxSetups.Find(setup);
    if (target == nullptr) return 1;
    ForgetMissingRates(*this, setup);
    auto rate = std::make_unique<CTaxRate>();
    rate->CopyFrom(source);
    target->rates.Append(std::move(rate));
    return 0;
}

// The rate keeps its position, so slots that name it stay valid and now charge the new values.
int CCompany::ReplaceTaxRate(int setup, int rate, const CTaxRate& source) {
    auto* target = GetTaxRate(setup, rate);
    if (target == nullptr) return 1;
    if (target != &source) target->CopyFrom(source);
    return 0;
}

int CCompany::RemoveTaxRate(int setup, int rate) {
    if (GetTaxRate(setup, rate) == nullptr) return 1;
    ForgetMissingRates(*this, setup);
    taxSetups.At(setup).rates.Remove(rate);
    // Rows name rates by position, so each row is told which one went. The call is on the row's
    // base class, so no cast or class check is needed here.
    for (const auto& year : years) {
        for (int type = 0; type <= Item::Loan; ++type) {
            for (const auto& row : year->Items(type))
                row->ClearTaxRate(setup, rate);
        }
    }
    return 0;
}

int CCompany::AddSubRate(int setup, int rate, int year, int month, Rate value) {
    auto* target = GetTaxRate(setup, rate);
    if (target == nullptr) return 1;
    target->AddSubRate(year, month, value);
    return 0;
}

// Gives nullptr when either position is missing, negative ones included. The setup keeps ownership
// of the rate.
CTaxRate* CCompany::GetTaxRate(int setup, int rate) const {
    const auto* target = taxSetups.Find(setup);
    return target != nullptr ? target->rates.Find(rate) : nullptr;
}

// ---- copy ----

int CCompany::CopyFrom(const CCompany& source, int copyMode, bool copyActual, bool copyNames) {
    if (copyNames) {
        SetName(source.Name());
        weight = source.weight;
    }
    // Years and setups are matched by position and added where this company has fewer; those
    // beyond the source's count stay untouched. A year that fails ends the copy before the tax
    // setups, with the earlier years already overwritten.
    for (int y = 0; y < source.years.Count(); ++y) {
        if (!years.Has(y)) years.Append(std::make_unique<CYear>());
        if (years.At(y).CopyFrom(source.years.At(y), copyMode, copyActual, copyNames) != 0) {
            return 1;
        }
    }
    for (int t = 0; t < source.taxSetups.Count(); ++t) {
        if (!taxSetups.Has(t)) taxSetups.Append(std::make_unique<CTaxSetup>());
        taxSetups.At(t).CopyFrom(source.taxSetups.At(t));
    }
    return 0;
}

}  // namespace Database
