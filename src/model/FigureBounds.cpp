/*
 * Walks a loaded forecast from its views down to the single rows of each company and stops at the
 * first figure outside the range the calculation can keep. CheckFigures puts together the place of
 * that figure while it descends, and RowCheck supplies the part that names the amount and its
 * month. FigureOutOfRangeMessage wraps the result into the sentence the user reads.
 * CalculationTooLarge works separately: it only reads the flag a calculation left on the views, so
 * its answer is as recent as that calculation.
 */
#include "model/FigureBounds.h"

#include <array>
#include <charconv>
#include <cmath>

#include "model/Items.h"
#include "model/Money.h"
#include "model/Names.h"

namespace Database {
namespace {

// Both limits are themselves allowed, and the range is the same on either side of zero.
bool InRange(Money value) {
    return value >= -kLargestFigure && value <= kLargestFigure;
}

// Walks the money fields of one row; the first out of range is reported through `found`.
class RowCheck {
  public:
    // Keeps a reference to the caller's string, which must outlive the check; the string is
    // written only when a value fails.
    explicit RowCheck(std::string& found) : found_(found) {}

    bool Months(const Item::Months<Money>& values, const char* what) {
        // The arrays are indexed by calendar month, so the index that fails also picks the month's
        // name.
        for (int m = 0; m < 12; ++m) {
            if (!InRange(values[static_cast<size_t>(m)])) {
                found_ = std::string(what) + " of " +
                         std::string(kMonthNames[static_cast<size_t>(m)]) + " " +
                         CentsText(values[static_cast<size_t>(m)]);
                return false;
            }
        }
        return true;
    }
    bool One(Money value, const char* what) {
        if (InRange(value)) return true;
        found_ = std::string(what) + " " + CentsText(value);
        return false;
    }

    bool Row(const Item::CBaseItem& row) {
        // The && chains stop at the first part that fails, so found_ holds the earliest failure in
        // the order written: a bad expected amount in May is reported before a bad actual amount
        // in January.
        if (const auto* item = Item::As<Item::CItem>(&row))
            return Months(item->expected, "expected amount") &&
                   Months(item->actual, "actual amount");
        if (const auto* tax = Item::As<Item::CTaxSum>(&row))
            return Months(tax->expectedAdjustments, "expected adjustment") &&
                   Months(tax->actualAdjustments, "actual adjustment");
        // Balances and expected interest are left out here and for the bank, because
        // ResetCalculated treats them as calculated figures and zeroes them.
        if (const auto* loan = Item::As<Item::CLoan>(&row))
            return One(loan->openingExpected, "expected opening balance") &&
                   One(loan->openingActual, "actual opening balance") &&
                   Months(loan->expectedAdvances, "expected advance") &&
                   Months(loan->expectedPayments, "expected payment") &&
                   Months(loan->expectedAdjustments, "expected adjustment") &&
                   Months(loan->actualAdvances, "actual advance") &&
                   Months(loan->actualInterest, "actual interest") &&
                   Months(loan->actualPayments, "actual payment") &&
                   Months(loan->actualAdjustments, "actual adjustment");
        if (const auto* bank = Item::As<Item::CBank>(&row))
            return One(bank->openingExpected, "expected opening balance") &&
                   One(bank->openingActual, "actual opening balance") &&
                   Months(bank->expectedAdjustments, "expected adjustment") &&
                   Months(bank->expectedOverdraftLimit, "expected overdraft limit") &&
                   Months(bank->actualCreditInterest, "actual credit interest") &&
                   Months(bank->actualOverdraftInterest, "actual overdraft interest") &&
                   Months(bank->actualAdjustments, "actual adjustment") &&
                   Months(bank->actualOverdraftLimit, "actual overdraft limit");
        // A row of any other kind passes unchecked.
        return true;
    }

  private:
    std::string& found_;
};

std::string Quoted(const std::string& name) {
    // Cuts after 60 bytes: a name of 75 shows its first 60 and three dots, while one of exactly 60
    // stays whole.
    return "\"" + (name.size() > 60 ? name.substr(0, 60) + "..." : name) + "\"";
}

std::string WeightingText(double weighting) {
    char text[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale.
    const auto [end, error] = std::to_chars(text, text + sizeof text, weighting);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

}  // namespace

std::optional<std::string> CheckFigures(const CPERT& root) {
    for (const auto& view : root.views) {
        for (int j = 0; j < view->GetScenarioCount(); ++j) {
            const auto& scenario = view->GetScenario(j);
            for (int k = 0; k < scenario.GetCompanyCount(); ++k) {
                const auto& company = scenario.GetCompany(k);
                const std::string place = "company " + Quoted(company.GetName()) + ", scenario " +
                                          Quoted(scenario.GetName());
                // The weighting is tested before the company's rows, so it is the one reported
                // when both are out of range.
                if (!WeightingInRange(company.weight))
                    return "the currency weighting " + WeightingText(company.weight) + " of " +
                           place;
                for (const auto& year : company.years) {
                    // Stops at Loan, so rows of the types Total and Note are not visited.
                    for (int type = Item::Income; type <= Item::Loan; ++type) {
                        for (const auto& row : year->Items(type)) {
                            std::string found;
                            if (RowCheck(found).Row(*row)) continue;
                            return std::string(Item::TypeName(type)) + " " +
                                   Quoted(row->GetName()) + " of " + place + ", year " +
                                   std::to_string(year->year) + ": " + found;
                        }
                    }
                }
            }
        }
    }
    return std::nullopt;
}

bool CalculationTooLarge(const CPERT& root, int view) {
    if (view >= 0) {
        // A view that is not found counts as not too large.
        const auto* found = root.views.Find(view);
        return found != nullptr && found->figuresTooLarge;
    }
    for (const auto& each : root.views) {
        if (each->figuresTooLarge) return true;
    }
    return false;
}

std::string FigureOutOfRangeMessage(const std::string& problem) {
    return "The forecast cannot be opened: it holds a figure beyond what it can calculate (" +
           problem + "). Amounts lie within " + CentsText(kLargestFigure) +
           " either way, currency weightings within 1,000,000 either way.";
}

}  // namespace Database
