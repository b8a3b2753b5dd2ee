/*
 * Compares two calculated forecasts number by number and describes the first mismatch in words a
 * failing test can print. Values flattens a row into a list according to its class, and
 * FirstDifference walks both forecasts in step and compares those lists. The walk takes its bounds
 * from the first forecast, so both must have the same structure, with rows of the same class in
 * the same places.
 */
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "model/Items.h"
#include "model/PERT.h"

namespace calctest {

// Every money value and balance of a row, in a fixed order.
inline std::vector<Database::Money> Values(const Item::CBaseItem& row) {
    // A row of none of the four classes below leaves this empty, so nothing in it is compared.
    std::vector<Database::Money> out;
    // The fold over the comma operator appends the arrays from left to right. That order gives
    // each value its index, so it must stay the same for every row of a class.
    const auto add = [&](const auto&... arrays) {
        (out.insert(out.end(), arrays.begin(), arrays.end()), ...);
    };
    if (const auto* item = Item::As<Item::CItem>(&row)) {
        add(item->expected, item->actual, item->percent);
    } else if (const auto* tax = Item::As<Item::CTaxSum>(&row)) {
        add(tax->expectedTaxOnSales, tax->actualTaxOnSales, tax->expectedTaxOnExpenses,
            tax->actualTaxOnExpenses, tax->expectedPayments, tax->actualPayments,
            tax->expectedRefunds, tax->actualRefunds, tax->expectedAdjustments,
            tax->actualAdjustments);
    } else if (const auto* bank = Item::As<Item::CBank>(&row)) {
        // The opening balances come first, so indexes 0 and 1 of a bank or loan row are single
        // values and the monthly arrays start at 2.
        out.push_back(bank->openingExpected);
        out.push_back(bank->openingActual);
        add(bank->expectedAdjustments, bank->expectedOverdraftLimit, bank->actualCreditInterest,
            bank->actualOverdraftInterest, bank->actualAdjustments, bank->actualOverdraftLimit,
            bank->expectedBalance, bank->actualBalance, bank->expectedCreditInterest,
            bank->expectedOverdraftInterest);
    } else if (const auto* loan = Item::As<Item::CLoan>(&row)) {
        out.push_back(loan->openingExpected);
        out.push_back(loan->openingActual);
        add(loan->expectedAdvances, loan->expectedPayments, loan->expectedAdjustments,
            loan->actualAdvances, loan->actualInterest, loan->actualPayments,
            loan->actualAdjustments, loan->expectedBalance, loan->expectedInterest,
            loan->expectedInterestPaid, loan->expectedPrincipalPaid, loan->actualBalance,
            loan->actualInterestPaid, loan->actualPrincipalPaid);
    }
    return out;
}

// The first place where the two forecasts differ, or empty when they agree everywhere (every
// view, scenario and company, the aggregates included, every year and row).
inline std::string FirstDifference(const Database::CPERT& a, const Database::CPERT& b) {
    for (int v = 0; v < a.GetViewCount(); ++v) {
        const auto& va = a.GetView(v);
        const auto& vb = b.GetView(v);
        // Starting at -1 takes in the combined scenario, and in the next loop the consolidated
        // company, before the ordinary ones.
        for (int s = -1; s < va.GetScenarioCount(); ++s) {
            for (int c = -1; c < va.GetScenario(s).GetCompanyCount(); ++c) {
                const auto& ca = va.GetScenario(s).GetCompany(c);
                const auto& cb = vb.GetScenario(s).GetCompany(c);
                for (int y = 0; y < ca.GetYearCount(); ++y) {
                    const auto& ya = ca.GetYear(y);
                    const auto& yb = cb.GetYear(y);
                    std::ostringstream where;
                    where << "view " << v << " scenario " << s << " company " << c << " year " << y;
                    // The income bases belong to the year and not to a row, so Values does not
                    // cover them.
                    if (ya.expectedIncomeBase != yb.expectedIncomeBase ||
                        ya.actualIncomeBase != yb.actualIncomeBase)
                        return where.str() + " income bases";
                    // Item::Total is itself a list of rows, hence the inclusive bound.
                    for (int t = 0; t <= Item::Total; ++t) {
                        for (int p = 0; p < ya.Items(t).Count(); ++p) {
                            const auto x = Values(*ya.Items(t).Find(p));
                            const auto z = Values(*yb.Items(t).Find(p));
                            // With twelve slots to an array, value 16 of a CItem is slot 4 of
                            // actual: 12 for expected, then 4. The message calls the first
                            // forecast incremental and the second whole, so the argument order
                            // matters.
                            for (size_t i = 0; i < x.size(); ++i) {
                                if (x[i] != z[i]) {
                                    where << " type " << t << " row " << p << " value " << i << ": "
                                          << x[i] << " incremental, " << z[i] << " whole";
                                    return where.str();
                                }
                            }
                        }
                    }
                }
            }
        }
    }
    return {};
}

}  // namespace calctest
