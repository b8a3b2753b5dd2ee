/*
 * Compares the closing bank balances of a year or a company with the overdraft limits and reports
 * by how much and when they fall below. The closing balances come from the BankBalance caption, so
 * the figures must have been calculated before. The limits come from the year's own bank row or,
 * for a combination of scenarios or companies, from LimitsOf, which adds up the limits of the
 * parts. Results for a single year feed the summary over several years. The model is read and not
 * changed.
 */
#include "calc/Breaches.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "model/Items.h"

namespace Calc {

namespace {

// Looks at the figures a user enters. Calculated ones, such as the actual balances and the
// interest paid of a loan, are left out: a carried balance would make an empty month look filled
// in. An entered zero cannot be told from no entry.
bool AnyActual(const Item::CBaseItem& row, int m) {
    const auto at = static_cast<size_t>(m);
    if (const auto* item = Item::As<Item::CItem>(&row)) return item->actual[at] != 0;
    if (const auto* tax = Item::As<Item::CTaxSum>(&row)) {
        return tax->actualAdjustments[at] != 0;
    }
    if (const auto* bank = Item::As<Item::CBank>(&row)) {
        return bank->actualAdjustments[at] != 0 || bank->actualCreditInterest[at] != 0 ||
               bank->actualOverdraftInterest[at] != 0;
    }
    if (const auto* loan = Item::As<Item::CLoan>(&row)) {
        return loan->actualAdvances[at] != 0 || loan->actualInterest[at] != 0 ||
               loan->actualPayments[at] != 0 || loan->actualAdjustments[at] != 0;
    }
    return false;
}

}  // namespace

// One nonzero figure in one row is enough. The month is a calendar month from 0 to 11; other
// values give false.
bool ActualEntered(const Database::CYear& year, int calendarMonth) {
    if (calendarMonth < 0 || calendarMonth > 11) return false;
    // The scan relies on the numbering of the item types: rows of a type numbered above Loan are
    // not looked at.
    for (int type = 0; type <= Item::Loan; ++type) {
        const auto& rows = year.Items(type);
        for (int p = 0; p < rows.Count(); ++p) {
            if (AnyActual(rows.At(p), calendarMonth)) return true;
        }
    }
    return false;
}

// Takes the limits from the year's own bank row. Without that row the limits keep their initial
// values, and the call below returns an empty list.
std::vector<BankMonth> BankMonths(const Database::CYear& year) {
    OverdraftLimits limits;
    if (const auto* bank = year.FindItemAs<Item::CBank>(Item::BankAC, 0)) {
        limits.expected = bank->expectedOverdraftLimit;
        limits.actual = bank->actualOverdraftLimit;
    }
    return BankMonths(year, limits);
}

// A negative scenario or company stands for all of them combined. With both given, the limits of
// that one bank row are returned as they are, without weights.
OverdraftLimits LimitsOf(const Database::CTabView& view, int scenario, int company, int y) {
    OverdraftLimits limits;
    const auto bankOf = [&](int s, int c) -> const Item::CBank* {
        const auto* sc = view.FindScenario(s);
        const auto* co = sc != nullptr ? sc->FindCompany(c) : nullptr;
        const auto* year = co != nullptr ? co->FindYear(y) : nullptr;
        return year != nullptr ? year->FindItemAs<Item::CBank>(Item::BankAC, 0) : nullptr;
    };
    if (scenario >= 0 && company >= 0) {
        if (const auto* bank = bankOf(scenario, company)) {
            limits.expected = bank->expectedOverdraftLimit;
            limits.actual = bank->actualOverdraftLimit;
        }
        return limits;
    }
    // The scenarios and companies added up, each with the factor of its expected and of its
    // actual limit.
    const int scenarios = view.GetScenarioCount();
    // Scenario weights are divided by their total, so the shares add up to 1. Weights 1 and 3 give
    // 0.25 and 0.75, and limits of 1000 and 2000 then combine to 250 + 1500 = 1750.
    double totalWeight = 0.0;
    for (int s = 0; s < scenarios; ++s) {
        if (const auto* sc = view.FindScenario(s)) totalWeight += sc->weight;
    }
    // A total of zero would divide by zero, so each scenario then gets the same share.
    const bool equalWeights = totalWeight == 0.0;
    if (equalWeights) totalWeight = scenarios;
    std::array<double, 12> expected{}, actual{};
    // With a given scenario the loop makes a single pass; the company loop below works the same
    // way.
    for (int s = scenario < 0 ? 0 : scenario; s < (scenario < 0 ? scenarios : scenario + 1); ++s) {
        const auto* sc = view.FindScenario(s);
        if (sc == nullptr) continue;
        const double share = scenario >= 0 ? 1.0 : (equalWeights ? 1.0 : sc->weight) / totalWeight;
        const int companies = sc->GetCompanyCount();
        for (int c = company < 0 ? 0 : company; c < (company < 0 ? companies : company + 1); ++c) {
            const auto* bank = bankOf(s, c);
            if (bank == nullptr) continue;
            // Company weights are plain factors and are not divided by their total: two companies
            // with limit 1000 and weights 1 and 0.5 give 1500.
            const double weight = company < 0 ? sc->GetCompany(c).weight : 1.0;
            // The combined scenario takes scenario 0's actual figures, unweighted.
            const double actualFactor =
                scenario >= 0 || company < 0 ? weight * share : (s == 0 ? 1.0 : 0.0);
            for (size_t m = 0; m < 12; ++m) {
                expected[m] +=
                    weight * share * static_cast<double>(bank->expectedOverdraftLimit[m]);
                actual[m] += actualFactor * static_cast<double>(bank->actualOverdraftLimit[m]);
            }
        }
    }
    // Rounded once, after adding up, so that rounding errors of the single banks do not pile up.
    // llround takes halves away from zero.
    for (size_t m = 0; m < 12; ++m) {
        limits.expected[m] = std::llround(expected[m]);
        limits.actual[m] = std::llround(actual[m]);
    }
    return limits;
}

// Gives one entry per month in the order of the year, or an empty list when the bank row or the
// balance caption is missing.
std::vector<BankMonth> BankMonths(const Database::CYear& year, const OverdraftLimits& limits) {
    std::vector<BankMonth> months;
    const auto* bank = year.FindItemAs<Item::CBank>(Item::BankAC, 0);
    const auto* closing = year.FindItemAs<Item::CItem>(Item::Total, Item::BankBalance);
    if (bank == nullptr || closing == nullptr) return months;
    const int count = year.months < 0 ? 0 : year.months > 12 ? 12 : year.months;
    months.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        // k counts from the year's first month, while the figure arrays are indexed by calendar
        // month; the two differ unless the year starts in January.
        const int m = year.CalendarMonth(k);
        const auto at = static_cast<size_t>(m);
        BankMonth month;
        month.position = k;
        month.calendarMonth = m;
        month.expectedClosing = closing->expected[at];
        month.actualClosing = closing->actual[at];
        month.expectedLimit = limits.expected[at];
        month.actualLimit = limits.actual[at];
        month.expectedBeyond = BeyondLimit(month.expectedClosing, month.expectedLimit);
        month.actualBeyond = BeyondLimit(month.actualClosing, month.actualLimit);
        month.actualEntered = ActualEntered(year, m);
        months.push_back(month);
    }
    return months;
}

namespace {

__extension__ using Wide = __int128;

}  // namespace

// How far a balance lies below the permitted overdraft, or 0. With limit 1000, a closing balance
// of -1500 gives 500 and -1000 gives 0. A negative limit counts as no overdraft, so -1 then gives
// 1.
Money AmountBeyondLimit(Money closing, Money limit) {
    const Wide floor = -static_cast<Wide>(std::max<Money>(limit, 0));
    if (static_cast<Wide>(closing) >= floor) return 0;
    const Wide beyond = floor - closing;
    // The lowest Money value with limit 0 lies one further from zero than Money can hold, so the
    // result is capped.
    return beyond > std::numeric_limits<Money>::max() ? std::numeric_limits<Money>::max()
                                                      : static_cast<Money>(beyond);
}

// A null limits pointer means the bank row's own limits. Kind 0 is the expected and kind 1 the
// actual figure throughout.
YearBreaches BreachesOfYear(const Database::CYear& year, const OverdraftLimits* limits) {
    YearBreaches result;
    const auto* bank = year.FindItemAs<Item::CBank>(Item::BankAC, 0);
    const auto* caption = year.FindItemAs<Item::CItem>(Item::Total, Item::BankBalance);
    if (bank == nullptr || caption == nullptr) return result;
    result.hasBank = true;
    const int months = std::clamp(year.months, 0, 12);
    for (int k = 0; k < months; ++k) {
        const int m = year.CalendarMonth(k);
        if (m < 0 || m > 11) continue;
        const Money closing[2] = {caption->expected[m], caption->actual[m]};
        const Money limit[2] = {
            limits != nullptr ? limits->expected[m] : bank->expectedOverdraftLimit[m],
            limits != nullptr ? limits->actual[m] : bank->actualOverdraftLimit[m]};
        for (int kind = 0; kind < 2; ++kind) {
            // Marks the months that belong to the year; in a short year the remaining slots stay
            // unmarked.
            result.inYear[kind][m] = true;
            result.closing[kind][m] = closing[kind];
            // Stored as AmountBeyondLimit applies it, so that closing balance, limit and excess
            // agree with each other.
            result.limit[kind][m] = std::max<Money>(limit[kind], 0);
            result.beyond[kind][m] = AmountBeyondLimit(closing[kind], limit[kind]);
        }
    }
    return result;
}

// A position that does not exist gives a default result, the same as a year without a bank row. A
// single company in a single scenario uses its own limits; a combined position needs them worked
// out from its parts.
YearBreaches BreachesAt(const Database::CPERT& root, const Database::EntityAddress& position) {
    const auto* view = root.FindView(position.view);
    const auto* company = root.FindCompany(position.view, position.scenario, position.company);
    if (view == nullptr || company == nullptr) return {};
    const auto* year = company->FindYear(position.year);
    if (year == nullptr) return {};
    if (position.scenario >= 0 && position.company >= 0) return BreachesOfYear(*year);
    const OverdraftLimits limits =
        LimitsOf(*view, position.scenario, position.company, position.year);
    return BreachesOfYear(*year, &limits);
}

// Runs through the company's years in order and keeps, for each kind, the lowest balance, the
// first breach and the number of breaches. A null window means every month; a null view means that
// each year's own bank limits apply.
CompanyBreaches BreachesOfCompany(const Database::CCompany& company, const MonthWindow* window,
                                  const Database::CTabView* view, int scenario, int companyIndex) {
    CompanyBreaches result;
    const int count = company.GetYearCount();
    if (count == 0) return result;
    // The first year alone supplies a date. Later months are counted on from it, so the years are
    // taken to follow each other without a gap.
    int absolute = company.GetYear(0).FirstAbsoluteMonth();
    for (int y = 0; y < count; ++y) {
        const auto& year = company.GetYear(y);
        const OverdraftLimits limits =
            view != nullptr ? LimitsOf(*view, scenario, companyIndex, y) : OverdraftLimits{};
        const YearBreaches breaches = BreachesOfYear(year, view != nullptr ? &limits : nullptr);
        const int months = std::clamp(year.months, 0, 12);
        if (breaches.hasBank) {
            for (int k = 0; k < months; ++k) {
                const int at = absolute + k;
                // The window includes its first month and excludes its end: first 24300 and count
                // 12 cover 24300 to 24311.
                if (window != nullptr &&
                    (at < window->first || at >= window->first + window->count))
                    continue;
                const int m = year.CalendarMonth(k);
                // Splits the running month number into year and month from 0: 24303 gives 2025 and
                // 3.
                const Database::MonthDate date{at / 12, at % 12};
                for (int kind = 0; kind < 2; ++kind) {
                    auto& summary = result.kinds[kind];
                    const Money closing = breaches.closing[kind][m];
                    // The strict comparison keeps the earliest month when several share the lowest
                    // balance. The any flag lets the first month in, whatever its balance.
                    if (!summary.any || closing < summary.lowest) {
                        summary.lowest = closing;
                        summary.lowestYear = y;
                        summary.lowestPosition = k;
                        summary.lowestDate = date;
                    }
                    summary.any = true;
                    if (breaches.Breached(kind, m)) {
                        // Months arrive in time order, so the first breach found is the earliest.
                        // firstBeyond is that month's excess, not the largest one.
                        if (summary.breachCount == 0) {
                            summary.firstYear = y;
                            summary.firstPosition = k;
                            summary.firstDate = date;
                            summary.firstBeyond = breaches.beyond[kind][m];
                        }
                        ++summary.breachCount;
                    }
                }
            }
        }
        // Advanced even for a year without a bank row, or the dates of later years would slip.
        absolute += months;
    }
    return result;
}

}  // namespace Calc
