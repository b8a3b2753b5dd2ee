#include "calc/Breaches.h"

#include <algorithm>
#include <limits>

namespace Calc {

namespace {

__extension__ using Wide = __int128;

}  // namespace

Money BeyondLimit(Money closing, Money limit) {
    const Wide floor = -static_cast<Wide>(std::max<Money>(limit, 0));
    if (static_cast<Wide>(closing) >= floor) return 0;
    const Wide beyond = floor - closing;
    return beyond > std::numeric_limits<Money>::max() ? std::numeric_limits<Money>::max()
                                                      : static_cast<Money>(beyond);
}

YearBreaches BreachesOfYear(const Database::CYear& year) {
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
        const Money limit[2] = {bank->expectedOverdraftLimit[m], bank->actualOverdraftLimit[m]};
        for (int kind = 0; kind < 2; ++kind) {
            result.inYear[kind][m] = true;
            result.closing[kind][m] = closing[kind];
            result.limit[kind][m] = std::max<Money>(limit[kind], 0);
            result.beyond[kind][m] = BeyondLimit(closing[kind], limit[kind]);
        }
    }
    return result;
}

CompanyBreaches BreachesOfCompany(const Database::CCompany& company, const MonthWindow* window) {
    CompanyBreaches result;
    const int count = company.GetYearCount();
    if (count == 0) return result;
    int absolute = company.GetYear(0).FirstAbsoluteMonth();
    for (int y = 0; y < count; ++y) {
        const auto& year = company.GetYear(y);
        const YearBreaches breaches = BreachesOfYear(year);
        const int months = std::clamp(year.months, 0, 12);
        if (breaches.hasBank) {
            for (int k = 0; k < months; ++k) {
                const int at = absolute + k;
                if (window != nullptr &&
                    (at < window->first || at >= window->first + window->count))
                    continue;
                const int m = year.CalendarMonth(k);
                const Database::MonthDate date{at / 12, at % 12};
                for (int kind = 0; kind < 2; ++kind) {
                    auto& summary = result.kinds[kind];
                    const Money closing = breaches.closing[kind][m];
                    if (!summary.any || closing < summary.lowest) {
                        summary.lowest = closing;
                        summary.lowestYear = y;
                        summary.lowestPosition = k;
                        summary.lowestDate = date;
                    }
                    summary.any = true;
                    if (breaches.Breached(kind, m)) {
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
        absolute += months;
    }
    return result;
}

}  // namespace Calc
