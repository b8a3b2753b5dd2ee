/*
 * Joins the breach calculation to its display: it looks up the company, has its breaches worked
 * out and worded, and hands the switch for the marks straight to Display.
 */
#include "shell/BreachStatus.h"

#include "calc/Breaches.h"
#include "display/BreachMarks.h"
#include "model/PERT.h"

namespace Shell {

QString BreachStatusLine(const Database::CPERT& root, const Database::EntityAddress& position) {
    const auto* company = root.FindCompany(position.view, position.scenario, position.company);
    // Leaves before the company is dereferenced for the calculation.
    if (company == nullptr) return {};
    return QString::fromStdString(Display::BreachStatusText(
        Calc::BreachesOfCompany(*company, nullptr, root.FindView(position.view), position.scenario,
                                position.company),
        root.GetBrackets() != 0, root.GetCents() != 0));
}

bool BreachMarksShown() {
    return Display::BreachMarksShown();
}

void ShowBreachMarks(bool shown) {
    Display::ShowBreachMarks(shown);
}

}  // namespace Shell
