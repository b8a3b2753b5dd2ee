/*
 * Keeps the program-wide switch for overdraft marks, draws the double frame of a marked cell and
 * words its tooltip and the status line. Callers consult the switch themselves, since the drawing
 * function does not.
 */
#include "display/BreachMarks.h"

#include <atomic>

#include "display/Layout.h"
#include "model/Settings.h"

namespace Display {

namespace {
std::atomic<bool> breachMarksShown{true};
}  // namespace

bool BreachMarksShown() {
    return breachMarksShown.load(std::memory_order_relaxed);
}

void ShowBreachMarks(bool shown) {
    breachMarksShown.store(shown, std::memory_order_relaxed);
}

void DrawBreachFrame(DeviceContext& dc, const Rect& cell, const Rect& clip) {
    const Rect outer = cell.Intersect(clip);
    // A cell scrolled wholly out of the clip leaves no frame.
    if (outer.Empty()) return;
    dc.FrameRect(outer, kBreachFrame);
    const Rect inner = outer.Deflate(1, 1);
    // An outer rectangle two units or less across has no inside left for the second frame.
    if (!inner.Empty()) dc.FrameRect(inner, kBreachFrame);
}

std::string BreachTip(Database::Money beyond) {
    return "Beyond the overdraft limit by " + Database::FormatAmount(beyond, false, true);
}

std::string BreachStatusText(const Calc::CompanyBreaches& breaches, bool brackets, bool cents) {
    const auto& expected = breaches.Expected();
    if (!expected.any) return {};
    if (expected.breachCount == 0) return "Never below the overdraft limit";
    std::string amount = Database::FormatAmount(expected.lowest, brackets, cents);
    // Trailing blanks of the formatted amount would widen the gap before "in".
    while (!amount.empty() && amount.back() == ' ')
        amount.pop_back();
    const auto when = [](const Database::MonthDate& date) {
        return MonthHeading(date.month, date.year);
    };
    return "Lowest balance " + amount + " in " + when(expected.lowestDate) +
           "; beyond the limit in " + std::to_string(expected.breachCount) +
           (expected.breachCount == 1 ? " month" : " months") + ", first in " +
           when(expected.firstDate);
}

}  // namespace Display
