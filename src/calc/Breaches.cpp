#include "calc/Breaches.h"

#include "model/Items.h"

namespace Calc {

namespace {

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

bool ActualEntered(const Database::CYear& year, int calendarMonth) {
    if (calendarMonth < 0 || calendarMonth > 11) return false;
    for (int type = 0; type <= Item::Loan; ++type) {
        const auto& rows = year.Items(type);
        for (int p = 0; p < rows.Count(); ++p) {
            if (AnyActual(rows.At(p), calendarMonth)) return true;
        }
    }
    return false;
}

std::vector<BankMonth> BankMonths(const Database::CYear& year) {
    std::vector<BankMonth> months;
    const auto* bank = year.FindItemAs<Item::CBank>(Item::BankAC, 0);
    const auto* closing = year.FindItemAs<Item::CItem>(Item::Total, Item::BankBalance);
    if (bank == nullptr || closing == nullptr) return months;
    const int count = year.months < 0 ? 0 : year.months > 12 ? 12 : year.months;
    months.reserve(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k) {
        const int m = year.CalendarMonth(k);
        const auto at = static_cast<size_t>(m);
        BankMonth month;
        month.position = k;
        month.calendarMonth = m;
        month.expectedClosing = closing->expected[at];
        month.actualClosing = closing->actual[at];
        month.expectedLimit = bank->expectedOverdraftLimit[at];
        month.actualLimit = bank->actualOverdraftLimit[at];
        month.expectedBeyond = BeyondLimit(month.expectedClosing, month.expectedLimit);
        month.actualBeyond = BeyondLimit(month.actualClosing, month.actualLimit);
        month.actualEntered = ActualEntered(year, m);
        months.push_back(month);
    }
    return months;
}

}  // namespace Calc
