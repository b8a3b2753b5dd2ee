/*
 * Copies a forecast model into contiguous month arrays and recalculates it there, including the
 * weighted aggregates across scenarios and companies. The constructor reads the model once and
 * fixes every array's position; Pass then runs CalculateYear over each company's years in order
 * and feeds each result to AddInto. A year writes tax payments and opening balances into the year
 * after it, so years of a company can't be calculated out of order or independently. Nearly all
 * data is addressed by hand-computed offsets in blocks of twelve months, which the constructor,
 * CalculateYear, AddInto and CaptionValue must agree on. Checksum and CaptionValue read results
 * and are meaningful only after a Pass.
 */
#include "FlatBaseline.h"

#include <algorithm>
#include <cmath>

#include "calc/Calculation.h"
#include "model/Items.h"

namespace bench {
namespace {

using Money = std::int64_t;
// Indexed by item type, giving the caption row its amounts are totalled into: type 2 goes to row
// 3, for example. The rows left out are filled by the tax, loan and bank steps or derived from
// other rows. The constructor's loop over item types must not run past the end of this table.
constexpr int kCaptionOfType[] = {0, 1, 3, 7, 9, 10, 11};

using Database::MulDivTrunc;
using Database::Ratio;
using Database::Wide;

// The calculation's exact products (the range checks left out: the generated forecasts stay far
// inside it).
Money PercentOf(Money amount, Money percent) {
    // Percentages are in hundredths of a percent, so 10000 is the whole amount. With 1999 at 1750
    // (17.5%) the exact 349.825 becomes 349.
    return MulDivTrunc(amount, percent, 10000);
}

Money Interest(Money balance, Money rate) {
    // The rate is yearly, in hundredths of a percent, and a month earns a twelfth of it, hence 12
    // * 10000. A balance of 1200000 at 600 (6%) gives 6000 for the month.
    return MulDivTrunc(balance, rate, 120000);
}

// Arrays are laid end to end with no separators, so the order of the Append calls defines the
// offsets used later, and the calculation counts on twelve values per month array.
template <class T, class Array>
void Append(std::vector<T>& out, const Array& array) {
    out.insert(out.end(), array.begin(), array.end());
}

}  // namespace

// Flattens each view into scenarios, companies and years. The model must have at least one
// scenario per view, one company per scenario and one year per company, since first elements are
// taken without a check. Only inputs are copied here; computed arrays are sized and zeroed, to be
// filled by Pass.
FlatForecast::FlatForecast(const Database::CPERT& root) {
    for (const auto& modelView : root.views) {
        View view;
        view.taxMode = modelView->taxMode;
        long long weights = 0;
        for (int j = 0; j < modelView->GetScenarioCount(); ++j)
            weights += modelView->GetScenario(j).weight;
        // When all weights add up to zero the scenarios share equally: each gets weight 1 and the
        // total is their count, so three scenarios count a third each. This also keeps the share's
        // denominator from being zero.
        view.totalWeight = weights == 0 ? modelView->GetScenarioCount() : weights;
        for (int j = 0; j < modelView->GetScenarioCount(); ++j) {
            const auto& modelScenario = modelView->GetScenario(j);
            Scenario scenario;
            scenario.weight = weights == 0 ? 1.0 : modelScenario.weight;
            for (int k = 0; k < modelScenario.GetCompanyCount(); ++k) {
                const auto& modelCompany = modelScenario.GetCompany(k);
                Company company;
                company.weight = modelCompany.weight;
                // Running month number of the year's first month, advanced by the length of each
                // preceding year. Years may be shorter than twelve months, so a first year at 3
                // with 9 months puts the second at 12, and dividing by 12 then finds the right
                // rate year.
                int absolute = modelCompany.GetYear(0).FirstAbsoluteMonth();
                for (int y = 0; y < modelCompany.GetYearCount(); ++y) {
                    const auto& my = modelCompany.GetYear(y);
                    if (y > 0) absolute += modelCompany.GetYear(y - 1).months;
                    Year year;
                    year.start = my.startMonth;
                    year.months = my.months;
                    year.slots = modelCompany.taxSetups.Count();
                    // Rows are stored in ascending type order. CalculateYear depends on this: type
                    // 0 rows must all be totalled before a row of another type needs them.
                    for (int type = 0; type <= Item::CapitalPayment; ++type) {
                        for (const auto& row : my.Items(type)) {
                            const auto& item = static_cast<const Item::CItem&>(*row);
                            ++year.rows;
                            year.type.push_back(type);
                            year.hidden.push_back(item.IsHidden());
                            year.sign.push_back(item.sign);
                            Append(year.expected, item.expected);
                            Append(year.actual, item.actual);
                            Append(year.percent, item.percent);
                            Append(year.mode, item.mode);
                            for (int e = 0; e < year.slots; ++e) {
                                // An item may list fewer tax choices than the company has tax
                                // setups; the missing ones count as no tax. The choice is an index
                                // into that setup's rates, and -1 is stored for all twelve months
                                // if it is out of range.
                                const int choice = e < static_cast<int>(item.taxSlots.size())
                                                       ? item.taxSlots[static_cast<size_t>(e)]
                                                       : -1;
                                const auto& rates = modelCompany.taxSetups.At(e).rates;
                                for (int n = 0; n < 12; ++n) {
                                    // Rates are stored by offset from the year's start month, not
                                    // by calendar month as the amounts are. CalculateYear converts
                                    // between the two with (start + n) % 12.
                                    year.rates.push_back(
                                        choice >= 0 && choice < rates.Count()
                                            ? rates.At(choice).GetRate((absolute + n) / 12,
                                                                       (year.start + n) % 12)
                                            : -1);
                                }
                            }
                        }
                    }
                    for (int e = 0; e < year.slots; ++e) {
                        const auto& setup = modelCompany.taxSetups.At(e);
                        year.compound.push_back(setup.compound);
                        year.periodEnd.push_back(setup.periodEndMonth);
                        // The period length is a divisor in the tax period step, so zero or less
                        // is raised to 1.
                        year.periodLength.push_back(std::max(1, setup.periodLength));
                        year.delay.push_back(setup.paymentDelay);
                        const auto& tax = my.GetItemAs<Item::CTaxSum>(Item::Tax, e);
                        year.taxHidden.push_back(tax.IsHidden());
                        // Ten month arrays per tax setup, 120 values: eight computed ones first,
                        // then the two adjustment inputs. Pass clears just the first 96, so the
                        // inputs must stay at the end.
                        year.tax.resize(year.tax.size() + 8 * 12, 0);
                        Append(year.tax, tax.expectedAdjustments);
                        Append(year.tax, tax.actualAdjustments);
                        Append(year.useActualTax, tax.useActualTax);
                    }
                    for (int type : {Item::Investment, Item::Loan}) {
                        for (const auto& row : my.Items(type)) {
                            const auto& loan = static_cast<const Item::CLoan&>(*row);
                            ++year.loans;
                            year.loanType.push_back(type);
                            year.loanHidden.push_back(loan.IsHidden());
                            // Eight arrays, 96 values per loan, expected ones first. CalculateYear
                            // and AddInto address them by offset, for instance the rate at 12 and
                            // the actual payments at 72, so this order can't change alone.
                            for (const auto* array :
                                 {&loan.expectedAdvances, &loan.expectedRate,
                                  &loan.expectedPayments, &loan.expectedAdjustments,
                                  &loan.actualAdvances, &loan.actualInterest, &loan.actualPayments,
                                  &loan.actualAdjustments})
                                Append(year.loanIn, *array);
                            year.loanOut.resize(year.loanOut.size() + 7 * 12, 0);
                            year.loanOpening.push_back(loan.openingExpected);
                            year.loanOpening.push_back(loan.openingActual);
                            Append(year.loanUseActual, loan.useActualBalance);
                        }
                    }
                    if (const auto* bank = Item::As<Item::CBank>(my.Items(Item::BankAC).Find(0))) {
                        year.hasBank = true;
                        for (const auto* array :
                             {&bank->expectedAdjustments, &bank->expectedOverdraftLimit,
                              &bank->expectedOverdraftRate, &bank->expectedExcessRate,
                              &bank->expectedCreditRate, &bank->actualCreditInterest,
                              &bank->actualOverdraftInterest, &bank->actualAdjustments,
                              &bank->actualOverdraftLimit, &bank->actualOverdraftLimit})
                            Append(year.bankIn, *array);
                        year.bankOut.assign(4 * 12, 0);
                        year.bankOpening[0] = bank->openingExpected;
                        year.bankOpening[1] = bank->openingActual;
                        Append(year.bankUseActual, bank->useActualBalance);
                        year.bankHide[0] = bank->hideCreditInterest;
                        year.bankHide[1] = bank->hideOverdraftInterest;
                    }
                    for (int m = 0; m < 12; ++m) {
                        const bool all = my.display.includeHiddenColumns;
                        // A month that doesn't count still gets its figures, but it is left out of
                        // the income bases and its balance movements are not carried forward.
                        year.expectedCounts.push_back(all || my.display.expectedShown[m]);
                        year.actualCounts.push_back(all || my.display.actualShown[m]);
                    }
                    year.captions.assign(18 * 2 * 12, 0);
                    company.years.push_back(std::move(year));
                }
                scenario.companies.push_back(std::move(company));
            }
            view.scenarios.push_back(std::move(scenario));
        }
        // The first company of the first scenario gives the shape for all aggregates of the view.
        // AddInto walks its target in step with the source, so every company in the view needs the
        // same rows, tax setups and loans, in the same order.
        const auto& first = view.scenarios.front().companies.front().years;
        const auto blank = [&] {
            std::vector<AggregateYear> years(first.size());
            for (size_t y = 0; y < first.size(); ++y) {
                const auto& year = first[y];
                // One block of twelve for each array AddInto visits. Two rows, one tax setup and
                // one loan need 48 + 432 + 120 + 168 + 96 = 864 values. The bank's 96 are reserved
                // even if the year has no bank.
                years[y].values.assign(year.expected.size() * 2 + year.captions.size() +
                                           year.tax.size() + year.loans * 14 * 12 + 8 * 12,
                                       0);
            }
            return years;
        };
        view.consolidated.assign(view.scenarios.size(), blank());
        view.combined.assign(view.scenarios.front().companies.size(), blank());
        view.both = blank();
        views_.push_back(std::move(view));
    }
}

// Works in dependency order: item rows, tax payments, loans, derived totals, bank, derived totals
// again. It clears the captions itself but adds onto tax, loan and bank arrays, which Pass must
// have zeroed beforehand. A null previous makes percentages of last year zero; a null next drops
// whatever would be carried past the last year.
void FlatForecast::CalculateYear(const View& view, Year& year, const Year* previous, Year* next) {
    std::fill(year.captions.begin(), year.captions.end(), 0);
    const auto caption = [&](int row, int kind) { return &year.captions[(row * 2 + kind) * 12]; };
    const int start = year.start;
    const int months = year.months;
    // Ordinary rows: modes, totals, tax.
    for (int r = 0; r < year.rows; ++r) {
        // Reached at the first row that isn't type 0, when the caption 0 totals are complete. The
        // test stands before the hidden check so that a hidden row at this position still triggers
        // the sums.
        if (year.type[r] != 0 && (r == 0 || year.type[r - 1] == 0)) {
            year.bases[0] = year.bases[1] = 0;
            for (int m = 0; m < 12; ++m) {
                if (year.expectedCounts[m]) year.bases[0] += caption(0, 0)[m];
                if (year.actualCounts[m]) year.bases[1] += caption(0, 1)[m];
            }
        }
        if (year.hidden[r]) continue;
        Money* e = &year.expected[r * 12];
        const Money* a = &year.actual[r * 12];
        const Money* pct = &year.percent[r * 12];
        const Money* mode = &year.mode[r * 12];
        for (int m = 0; m < 12; ++m) {
            // Modes 1 to 3 overwrite the expected amount with a percentage of caption 0, of last
            // year's expected or of last year's actual; other modes keep the entered amount. Last
            // year's value is found by the same row index, so rows must line up from year to year,
            // and that year must already be calculated.
            if (mode[m] == 1) {
                e[m] = PercentOf(caption(0, 0)[m], pct[m]);
            } else if (mode[m] == 2) {
                e[m] = previous ? PercentOf(previous->expected[r * 12 + m], pct[m]) : 0;
            } else if (mode[m] == 3) {
                e[m] = previous ? PercentOf(previous->actual[r * 12 + m], pct[m]) : 0;
            }
        }
        Money* te = caption(kCaptionOfType[year.type[r]], 0);
        Money* ta = caption(kCaptionOfType[year.type[r]], 1);
        for (int m = 0; m < 12; ++m) {
            te[m] += e[m];
            ta[m] += a[m];
        }
        Money exE[12], exA[12], accE[12] = {}, accA[12] = {};
        const Money* rates = &year.rates[static_cast<size_t>(r * year.slots * 12)];
        for (int k = 0; k < 12; ++k) {
            const int m = (start + k) % 12;
            exE[m] = e[m];
            exA[m] = a[m];
            // In mode 1 the amounts are taken as net of tax and used unchanged. In other modes tax
            // is contained in them and is divided out below.
            if (view.taxMode == 1) continue;
            Ratio s{10000, 10000};
            for (int slot = 0; slot < year.slots; ++slot) {
                const Money rate = rates[slot * 12 + k];
                if (rate < 0) continue;
                if (year.compound[slot]) {
                    s = s * Ratio{10000 + Wide{rate}, 10000};
                } else {
                    // A simple tax adds its rate to the ratio, while a compound one multiplies the
                    // whole ratio so far. A simple 2000 followed by a compound 1000 gives 1.2 *
                    // 1.1 = 1.32, so a gross 13200 becomes a net 10000.
                    s.num += Wide{rate} * (s.den / 10000);
                }
            }
            exE[m] = MulDivTrunc(e[m], s.den, s.num);
            exA[m] = MulDivTrunc(a[m], s.den, s.num);
        }
        for (int slot = 0; slot < year.slots; ++slot) {
            // Testing the first month is enough to spot an unused setup, because the -1 for a
            // missing choice is written to all twelve.
            if (rates[slot * 12] < 0) continue;
            // The sign picks the pair of arrays: rows below 1 go to the third and fourth, the
            // others to the first and second. Within a pair the expected array precedes the actual
            // one.
            Money* tax = &year.tax[slot * 120 + (year.sign[r] < 1 ? 2 : 0) * 12];
            for (int n = 0; n < 12; ++n) {
                const int m = (start + n) % 12;
                const Money rate = rates[slot * 12 + n];
                // A compound tax is charged on the net amount plus the taxes of earlier slots in
                // that month, so slot order matters. For a net 10000, a simple 2000 gives 2000,
                // and a compound 1000 after it gives 12000 * 10% = 1200.
                const Money taxA = PercentOf(year.compound[slot] ? exA[m] + accA[m] : exA[m], rate);
                const Money taxE = PercentOf(year.compound[slot] ? exE[m] + accE[m] : exE[m], rate);
                accA[m] += taxA;
                accE[m] += taxE;
                tax[12 + m] += taxA;
                tax[m] += taxE;
            }
        }
    }
    // Tax periods.
    Money* taxRowE = caption(13, 0);
    Money* taxRowA = caption(13, 1);
    for (int slot = 0; slot < year.slots; ++slot) {
        if (year.taxHidden[slot]) continue;
        Money* x = &year.tax[slot * 120];
        Money* nextX = next ? &next->tax[slot * 120] : nullptr;
        const long long length = year.periodLength[slot];
        const long long last = start + months - 1;
        // Zero-based month in which a tax period ends, reduced to the first such month: end month
        // 12 with quarterly periods gives 11, then 2.
        long long c = year.periodEnd[slot] - 1;
        if (c >= 0) c %= length;
        for (long long i = start; i <= last; ++i) {
            const int m = static_cast<int>(i % 12);
            // Moves to the first period end at or after month i by rounding the gap up to whole
            // periods. With c = 2 and length 3, month 3 gives (3 - 2 + 2) / 3 = 1 period, so c
            // becomes 5 and stays there through month 5.
            if (c < i) c += ((i - c + length - 1) / length) * length;
            // A payment due after the year's last month is booked into the following year. With
            // last = 11, a period ending in month 11 and a delay of 1, it lands in month 0 of
            // next.
            Money* target = c + year.delay[slot] <= last ? x : nextX;
            if (target) {
                const int t = static_cast<int>((c + year.delay[slot]) % 12);
                const bool useActual = year.useActualTax[slot * 12 + m];
                target[4 * 12 + t] += useActual ? x[12 + m] : x[m];
                target[6 * 12 + t] += useActual ? x[3 * 12 + m] : x[2 * 12 + m];
                target[5 * 12 + t] += x[12 + m];
                target[7 * 12 + t] += x[3 * 12 + m];
            }
            // Only when amounts are net does the tax itself have to be added to row 13; otherwise
            // the item rows already include it.
            if (view.taxMode == 1) {
                taxRowE[m] += x[m] - x[2 * 12 + m];
                taxRowA[m] += x[12 + m] - x[3 * 12 + m];
            }
            // Payments falling due in month m, read after this month's own tax was booked above.
            // With no delay and a period ending in m, reading first would miss that tax.
            taxRowE[m] += x[6 * 12 + m] + x[8 * 12 + m] - x[4 * 12 + m];
            taxRowA[m] += x[7 * 12 + m] + x[9 * 12 + m] - x[5 * 12 + m];
        }
    }
    // Investments and loans.
    for (int l = 0; l < year.loans; ++l) {
        if (year.loanHidden[l]) continue;
        const bool investment = year.loanType[l] == Item::Investment;
        const Money* in = &year.loanIn[l * 96];
        Money* out = &year.loanOut[l * 84];
        Money* eb = out;
        Money* ab = out + 4 * 12;
        eb[start] = year.loanOpening[l * 2];
        ab[start] = year.loanOpening[l * 2 + 1];
        Money* nextOpening = next ? &next->loanOpening[l * 2] : nullptr;
        for (int i = start; i < start + months; ++i) {
            const int m = i % 12;
            const int n = (i + 1) % 12;
            out[12 + m] = Interest(eb[m], in[12 + m]);
            // A payment covers interest first and the rest is principal. Against interest of 6000,
            // a payment of 10000 splits into 6000 and 4000; a payment of 5000 is all interest, and
            // the unpaid 1000 stays in the closing balance.
            out[24 + m] = std::min(out[12 + m], in[24 + m]);
            out[36 + m] = in[24 + m] - out[24 + m];
            out[60 + m] = std::min(in[60 + m], in[72 + m]);
            out[72 + m] = in[72 + m] - out[60 + m];
            const Money closingE = eb[m] + in[m] + out[12 + m] + in[36 + m] - in[24 + m];
            const Money closingA = ab[m] + in[48 + m] + in[60 + m] + in[84 + m] - in[72 + m];
            const Money openingE = eb[m];
            const Money openingA = ab[m];
            // A month that doesn't count passes its opening balance on unchanged.
            const Money carriedA = year.actualCounts[m] ? closingA : ab[m];
            const Money carriedE = year.expectedCounts[m] ? closingE : eb[m];
            const bool useActual = year.loanUseActual[l * 12 + m];
            if (i != start + months - 1) {
                // The actual balance must be carried first, because the expected one may restart
                // from it when the month's flag says so. Both add onto entries that Pass has
                // zeroed.
                ab[n] += carriedA;
                eb[n] = useActual ? ab[n] : eb[n] + carriedE;
            } else if (nextOpening) {
                nextOpening[1] += carriedA;
                nextOpening[0] = useActual ? nextOpening[1] : nextOpening[0] + carriedE;
            }
            // Investments and loans use mirrored rows: money advanced on an investment is an
            // outflow in row 11, while on a loan it is an inflow in row 9. Interest and principal
            // swap in the same way.
            const int advance = investment ? 11 : 9;
            const int interest = investment ? 7 : 5;
            const int principal = investment ? 9 : 11;
            const int balance = investment ? 16 : 17;
            caption(advance, 0)[m] += in[m];
            caption(advance, 1)[m] += in[48 + m];
            caption(interest, 0)[m] += out[24 + m];
            caption(interest, 1)[m] += out[60 + m];
            caption(principal, 0)[m] += out[36 + m];
            caption(principal, 1)[m] += out[72 + m];
            caption(balance, 0)[m] += year.expectedCounts[m] ? closingE : openingE;
            caption(balance, 1)[m] += year.actualCounts[m] ? closingA : openingA;
        }
    }
    // Each row uses rows computed just before it, so the statements can't be reordered: rows 2, 4,
    // 6 and 8 build up to 12, and 14 adds the tax row.
    const auto derived = [&] {
        for (int kind = 0; kind < 2; ++kind) {
            for (int m = 0; m < 12; ++m) {
                caption(2, kind)[m] = caption(0, kind)[m] - caption(1, kind)[m];
                caption(4, kind)[m] = caption(2, kind)[m] - caption(3, kind)[m];
                caption(6, kind)[m] = caption(4, kind)[m] - caption(5, kind)[m];
                caption(8, kind)[m] = caption(6, kind)[m] + caption(7, kind)[m];
                caption(12, kind)[m] = caption(8, kind)[m] + caption(9, kind)[m] -
                                       caption(10, kind)[m] - caption(11, kind)[m];
                caption(14, kind)[m] = caption(12, kind)[m] + caption(13, kind)[m];
            }
        }
    };
    // The bank needs row 14 as its monthly movement before its own interest is known.
    derived();
    if (year.hasBank) {
        const Money* in = year.bankIn.data();
        Money* eb = &year.bankOut[0];
        Money* ab = &year.bankOut[12];
        Money* credit = &year.bankOut[24];
        Money* overdraft = &year.bankOut[36];
        eb[start] = year.bankOpening[0];
        ab[start] = year.bankOpening[1];
        for (int i = start; i < start + months; ++i) {
            const int m = i % 12;
            const int n = (i + 1) % 12;
            credit[m] = overdraft[m] = 0;
            if (eb[m] > 0 && !year.bankHide[0]) {
                credit[m] = Interest(eb[m], in[48 + m]);
            } else if (eb[m] < 0 && !year.bankHide[1]) {
                const Money o = -eb[m];
                // The part of the overdraft within the limit and the part beyond it have separate
                // rates. For 150000 overdrawn with a limit of 100000 and rates 1200 and 2400, the
                // sum is 240000000 / 120000 = 2000. The wide products are added before the one
                // division, so truncation happens once.
                const Money w = std::min(o, in[12 + m]);
                const Money x = std::max<Money>(0, o - in[12 + m]);
                overdraft[m] =
                    static_cast<Money>((Wide{w} * in[24 + m] + Wide{x} * in[36 + m]) / 120000);
            }
            const Money closingA = ab[m] + caption(14, 1)[m] + in[84 + m] + in[60 + m] - in[72 + m];
            // Row 14 doesn't contain the bank's interest yet, which is why credit and overdraft
            // are added here separately.
            const Money closingE = eb[m] + caption(14, 0)[m] + in[m] + credit[m] - overdraft[m];
            const Money openingE = eb[m];
            const Money openingA = ab[m];
            const Money carriedA = year.actualCounts[m] ? closingA : ab[m];
            const Money carriedE = year.expectedCounts[m] ? closingE : eb[m];
            const bool useActual = year.bankUseActual[m];
            if (i != start + months - 1) {
                ab[n] += carriedA;
                eb[n] = useActual ? ab[n] : eb[n] + carriedE;
            } else if (next) {
                next->bankOpening[1] += carriedA;
                next->bankOpening[0] =
                    useActual ? next->bankOpening[1] : next->bankOpening[0] + carriedE;
            }
            // Interest changes rows 5 and 7 but not row 14 until the second derived call.
            // Refreshing row 14 inside the loop would count this month's interest twice in any
            // later use.
            if (!year.bankHide[1]) {
                caption(5, 0)[m] += overdraft[m];
                caption(5, 1)[m] += in[72 + m];
            }
            if (!year.bankHide[0]) {
                caption(7, 0)[m] += credit[m];
                caption(7, 1)[m] += in[60 + m];
            }
            caption(15, 0)[m] = year.expectedCounts[m] ? closingE : openingE;
            caption(15, 1)[m] = year.actualCounts[m] ? closingA : openingA;
        }
    }
    derived();
}

// Adds one year to an aggregate, walking the target block by block. The expected arrays use a * b;
// mode 0 skips actual arrays, 1 scales them by a and 2 by a * b. Reset clears the target first and
// must be set for the first contribution of a pass, and only for that one.
void FlatForecast::AddInto(AggregateYear& target, const Year& source, const Ratio& a,
                           const Ratio& b, int mode, bool reset) {
    if (reset) std::fill(target.values.begin(), target.values.end(), 0);
    Money* out = target.values.data();
    // The calculation's exact products: trunc(x * a * b) for expected arrays, trunc(x * a) or
    // trunc(x * a * b) for actual arrays by the mode, each added with the 64-bit check; zeros add
    // nothing. Hidden rows add nothing.
    const Database::ExactFactor ab(a * b);
    const Database::ExactFactor actualFactor = mode == 1 ? Database::ExactFactor(a) : ab;
    const auto add = [&](const Money* in, bool actual, bool hidden) {
        if (!hidden && (!actual || mode != 0)) {
            const Database::ExactFactor& factor = actual ? actualFactor : ab;
            for (int m = 0; m < 12; ++m) {
                if (in[m] != 0) Database::AddChecked(out[m], factor(in[m]));
            }
        }
        // Advances even when nothing was added. Otherwise a hidden row or skipped actual array
        // would shift every block behind it.
        out += 12;
    };
    for (int r = 0; r < source.rows; ++r) {
        add(&source.expected[r * 12], false, source.hidden[r]);
        add(&source.actual[r * 12], true, source.hidden[r]);
    }
    for (int c = 0; c < 36; ++c)
        add(&source.captions[c * 12], c % 2 == 1, false);
    for (int slot = 0; slot < source.slots; ++slot) {
        for (int i = 0; i < 10; ++i)
            add(&source.tax[slot * 120 + i * 12], i % 2 == 1, source.taxHidden[slot]);
    }
    for (int l = 0; l < source.loans; ++l) {
        const Money* in = &source.loanIn[l * 96];
        const Money* o = &source.loanOut[l * 84];
        const bool hidden = source.loanHidden[l];
        // Seven expected arrays, then seven actual ones, mixing inputs and results. The yearly
        // rate at in + 12 is left out, since rates can't be summed.
        for (const Money* e : {o, in, o + 12, in + 24, o + 24, o + 36, in + 36})
            add(e, false, hidden);
        for (const Money* x : {o + 48, in + 48, in + 60, in + 72, o + 60, o + 72, in + 84})
            add(x, true, hidden);
    }
    if (source.hasBank) {
        const Money* in = source.bankIn.data();
        const Money* o = source.bankOut.data();
        for (const Money* e : {o, o + 24, o + 36, in})
            add(e, false, false);
        for (const Money* x : {o + 12, in + 60, in + 72, in + 84})
            add(x, true, false);
    }
}

// Recalculates everything from the stored inputs and can be run repeatedly. Within a view,
// scenarios form the outer loop and companies the inner one, which is what makes the first-index
// tests below pick the first contribution to each aggregate.
void FlatForecast::Pass() {
    for (auto& view : views_) {
        for (size_t j = 0; j < view.scenarios.size(); ++j) {
            auto& scenario = view.scenarios[j];
            const Ratio share{static_cast<Wide>(scenario.weight),
                              static_cast<Wide>(view.totalWeight)};
            for (size_t k = 0; k < scenario.companies.size(); ++k) {
                auto& company = scenario.companies[k];
                auto& years = company.years;
                // Reset what the pass computes; later years' openings are carried in.
                for (size_t y = 0; y < years.size(); ++y) {
                    // All years are cleared before any is calculated, because each year writes
                    // into the next; clearing a year just before its turn would wipe what was
                    // carried in. The first year keeps its openings, as those are inputs.
                    auto& year = years[y];
                    for (int slot = 0; slot < year.slots; ++slot)
                        std::fill_n(&year.tax[slot * 120], 96, 0);
                    std::fill(year.loanOut.begin(), year.loanOut.end(), 0);
                    std::fill(year.bankOut.begin(), year.bankOut.end(), 0);
                    if (y > 0) {
                        std::fill(year.loanOpening.begin(), year.loanOpening.end(), 0);
                        year.bankOpening[0] = year.bankOpening[1] = 0;
                    }
                }
                for (size_t y = 0; y < years.size(); ++y) {
                    CalculateYear(view, years[y], y > 0 ? &years[y - 1] : nullptr,
                                  y + 1 < years.size() ? &years[y + 1] : nullptr);
                    const bool firstJ = j == 0;
                    const bool firstK = k == 0;
                    const Ratio weight = Database::WeightingRatio(company.weight);
                    // Aggregates are summed in tenths to limit truncation loss. Sharing 5 equally
                    // between two scenarios gives 25 + 25 = 50 tenths, hence 5, where whole units
                    // would give 2 + 2 = 4.
                    const Ratio tenTimes = Ratio{10, 1} * weight;
                    AddInto(view.both[y], years[y], tenTimes, share, 2, firstJ && firstK);
                    // Across scenarios, actual figures are taken once, from the first scenario and
                    // without its share; only expected figures are weighted and added for each
                    // scenario.
                    AddInto(view.combined[k][y], years[y], Ratio{10, 1}, share, firstJ ? 1 : 0,
                            firstJ);
                    AddInto(view.consolidated[j][y], years[y], tenTimes, Ratio{}, 1, firstK);
                    // The income bases of the aggregates.
                    const Ratio both = share * weight;
                    auto& d = view.both[y].bases;
                    auto& c = view.combined[k][y].bases;
                    auto& b = view.consolidated[j][y].bases;
                    if (firstJ && firstK) d[0] = d[1] = 0;
                    if (firstJ) c[0] = c[1] = 0;
                    if (firstK) b[0] = b[1] = 0;
                    const auto& v = years[y].bases;
                    // The bases are summed in plain units rather than tenths, so the final scaling
                    // leaves them alone.
                    d[0] += MulDivTrunc(v[0], both);
                    d[1] += MulDivTrunc(v[1], both);
                    c[0] += MulDivTrunc(v[0], share);
                    if (firstJ) c[1] += v[1];
                    b[0] += MulDivTrunc(v[0], weight);
                    b[1] += MulDivTrunc(v[1], weight);
                }
            }
        }
        // Final scaling of the aggregates back to cents, halves going up.
        const auto scale = [](std::vector<AggregateYear>& years) {
            for (auto& year : years) {
                for (auto& value : year.values)
                    value = Database::NearestTenth(value);
            }
        };
        // Must run once per pass and after the last scenario, because each call divides by ten.
        scale(view.both);
        for (auto& years : view.combined)
            scale(years);
        for (auto& years : view.consolidated)
            scale(years);
    }
}

// Adds up the combined total of each view and the captions of every company year, leaving out the
// per-company and per-scenario aggregates. Equal results give equal sums, though differences that
// cancel out go unnoticed.
std::int64_t FlatForecast::Checksum() const {
    std::int64_t sum = 0;
    for (const auto& view : views_) {
        for (const auto& year : view.both) {
            for (const auto value : year.values)
                sum += value;
        }
        for (const auto& scenario : view.scenarios) {
            for (const auto& company : scenario.companies) {
                for (const auto& year : company.years) {
                    for (const auto value : year.captions)
                        sum += value;
                }
            }
        }
    }
    return sum;
}

// Reads one caption month; kind is 0 for expected and 1 for actual, and m is a calendar month from
// 0. Row 14, kind 1, month 3 is index (28 + 1) * 12 + 3 = 351. A negative scenario selects the
// total over all scenarios and companies and ignores company. Indexes are not range-checked.
std::int64_t FlatForecast::CaptionValue(int view, int scenario, int company, int year, int row,
                                        int kind, int m) const {
    const auto& v = views_[static_cast<size_t>(view)];
    const auto index = static_cast<size_t>((row * 2 + kind) * 12 + m);
    const auto& source = v.scenarios.front().companies.front().years[static_cast<size_t>(year)];
    if (scenario < 0)
        return v.both[static_cast<size_t>(year)].values[source.expected.size() * 2 + index];
    return v.scenarios[static_cast<size_t>(scenario)]
        .companies[static_cast<size_t>(company)]
        .years[static_cast<size_t>(year)]
        .captions[index];
}

}  // namespace bench
