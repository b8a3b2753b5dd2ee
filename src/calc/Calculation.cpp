// The calculation's pipeline: each company's years row by row (modes, totals, the tax step, the
// balances, the derived lines), handed to the consolidation as each year is final; the views on
// threads; the recalculation of a change of one company's figures.

#include "calc/Calculation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "calc/CalculationSteps.h"
#include "model/Items.h"

namespace Calc {

using namespace Steps;

namespace Steps {

namespace {

void RowStep(const YearContext& ctx, CItem& row, int type, int position) {
    if (row.IsHidden()) return;
    const CItem* lastYear =
        ctx.previous != nullptr ? &ctx.previous->GetItemAs<CItem>(type, position) : nullptr;
    const auto& income = ctx.Caption(Item::TotalIncome);
    for (int m = 0; m < 12; ++m) {
        switch (row.mode[m]) {
            case 1:
                row.expected[m] = PercentOf(income.expected[m], row.percent[m]);
                break;
            case 2:
                row.expected[m] = lastYear ? PercentOf(lastYear->expected[m], row.percent[m]) : 0;
                break;
            case 3:
                row.expected[m] = lastYear ? PercentOf(lastYear->actual[m], row.percent[m]) : 0;
                break;
            default:
                break;
        }
    }
    auto& total = ctx.Caption(Item::SectionCaptionRow(type));
    for (int m = 0; m < 12; ++m) {
        AddFigure(total.expected[m], row.expected[m]);
        AddFigure(total.actual[m], row.actual[m]);
    }
    RowTax(ctx, row);
}

void UpdateIncomeBases(CYear& year, const CItem& income) {
    year.expectedIncomeBase = 0;
    year.actualIncomeBase = 0;
    for (int m = 0; m < 12; ++m) {
        if (ExpectedCounts(year, m)) AddFigure(year.expectedIncomeBase, income.expected[m]);
        if (ActualCounts(year, m)) AddFigure(year.actualIncomeBase, income.actual[m]);
    }
}

// ---- derived lines ----

void DerivedLines(const YearContext& ctx) {
    const auto line = [&](int target, int a, int b, int sign) {
        auto& t = ctx.Caption(target);
        const auto& x = ctx.Caption(a);
        const auto& y = ctx.Caption(b);
        for (int m = 0; m < 12; ++m) {
            t.expected[m] = FigureSum(x.expected[m], sign * static_cast<Wide>(y.expected[m]));
            t.actual[m] = FigureSum(x.actual[m], sign * static_cast<Wide>(y.actual[m]));
        }
    };
    line(Item::GrossSurplus, Item::TotalIncome, Item::TotalDirectCosts, -1);
    line(Item::NetSurplusBeforeInterest, Item::GrossSurplus, Item::TotalExpenses, -1);
    line(Item::NetSurplusBeforeOtherIncome, Item::NetSurplusBeforeInterest, Item::TotalInterest,
         -1);
    line(Item::NetSurplus, Item::NetSurplusBeforeOtherIncome, Item::TotalOtherIncome, +1);
    // Net movement before tax: net surplus + capital receipts - capital expenses - payments.
    auto& movement = ctx.Caption(Item::NetMovementBeforeTax);
    for (int m = 0; m < 12; ++m) {
        movement.expected[m] =
            FigureSum(ctx.Caption(Item::NetSurplus).expected[m],
                      ctx.Caption(Item::TotalCapitalReceipts).expected[m],
                      Minus(ctx.Caption(Item::TotalCapitalExpenses).expected[m]),
                      Minus(ctx.Caption(Item::TotalCapitalPayments).expected[m]));
        movement.actual[m] = FigureSum(ctx.Caption(Item::NetSurplus).actual[m],
                                       ctx.Caption(Item::TotalCapitalReceipts).actual[m],
                                       Minus(ctx.Caption(Item::TotalCapitalExpenses).actual[m]),
                                       Minus(ctx.Caption(Item::TotalCapitalPayments).actual[m]));
    }
    line(Item::NetCashMovement, Item::NetMovementBeforeTax, Item::TotalTax, +1);
}

// ---- one company ----

// A year read from a damaged file may lie outside the month model.
void CheckYear(const CYear& year) {
    // The steps index arrays of twelve by startMonth and by i % 12; more than twelve months would
    // visit a slot twice and mix up two months' balances. The error ends the view's pass.
    if (year.startMonth < 0 || year.startMonth > 11 || year.months < 1 || year.months > 12) {
        throw ModelError("invalid year");
    }
}

// The caption rows of a year, their amounts cleared; false when the year has none.
bool ClearCaptions(CYear& year, std::array<CItem*, Item::kCaptionRowCount>& captions) {
    auto& captionList = year.Items(Item::Total);
    // The steps add into these rows, so the amounts of an earlier pass have to go first.
    if (!captionList.Has(0)) return false;
    for (int r = 0; r < Item::kCaptionRowCount; ++r) {
        auto& caption = captionList.AtAs<CItem>(r);
        caption.expected.fill(0);
        caption.actual.fill(0);
        caption.percent.fill(0);
        captions[static_cast<size_t>(r)] = &caption;
    }
    return true;
}

// Calculates the years of a company from year `from` on, handing each year to yearDone as soon as
// it is final; false when the view's pass must end (a year without caption rows). The years
// before `from` must hold the values of a calculation of the same inputs: their carried opening
// balances and the tax payments they book into year `from` are kept or booked again.
template <class YearDone>
bool CalculateCompany(CCompany& company, int taxMode, int from, YearDone&& yearDone) {
    auto& years = company.years;
    for (int y = 0; y < from && y < years.Count(); ++y) {
        CheckYear(years.At(y));
        // The whole pass would end at the first year without caption rows.
        if (!years.At(y).Items(Item::Total).Has(0)) return false;
    }
    // The reset covers the remaining years before the first is calculated. Done year by year it
    // would wipe the opening balances and tax payments that each year has just booked into the
    // next one.
    for (int y = from; y < years.Count(); ++y) {
        auto& year = years.At(y);
        year.expectedIncomeBase = 0;
        year.actualIncomeBase = 0;
        // Rows of the types 0..6 compute nothing that a reset would clear. The first year
        // recalculated keeps the opening balances the year before carried into it.
        for (int type = Item::Tax; type <= Item::Loan; ++type) {
            for (const auto& row : year.Items(type))
                row->ResetCalculated(y == 0 || y == from, false);
        }
    }
    RateTable rates;
    // The first month's number is carried along by adding each year's length. Here it is brought
    // to year from - 1; the main loop adds that year's months before using the value. With from =
    // 2 and years of 12 months, 12 are added here and 12 more in the loop.
    int firstAbsoluteMonth = years.Empty() ? 0 : years.At(0).FirstAbsoluteMonth();
    for (int y = 1; y < from; ++y)
        firstAbsoluteMonth += years.At(y - 1).months;
    if (from > 0 && from < years.Count()) {
        // The payments and refunds of the year before that fall into this one.
        auto& before = years.At(from - 1);
        // Filled without clearing, as the year before keeps its totals. rates is still empty here,
        // which does no harm because TaxPeriodStep reads no rates.
        std::array<CItem*, Item::kCaptionRowCount> captions{};
        auto& captionList = before.Items(Item::Total);
        for (int r = 0; r < Item::kCaptionRowCount; ++r)
            captions[static_cast<size_t>(r)] = &captionList.AtAs<CItem>(r);
        const YearContext ctx{company,  before, years.Find(from - 2), &years.At(from), taxMode,
                              captions, rates};
        auto& taxes = before.Items(Item::Tax);
        for (int p = 0; p < taxes.Count(); ++p)
            TaxPeriodStep(ctx, taxes.AtAs<CTaxSum>(p), p, true);
    }
    for (int y = from; y < years.Count(); ++y) {
        auto& year = years.At(y);
        CheckYear(year);
        if (y > 0) firstAbsoluteMonth += years.At(y - 1).months;
        std::array<CItem*, Item::kCaptionRowCount> captions{};
        if (!ClearCaptions(year, captions)) return false;
        BuildRateTable(company, firstAbsoluteMonth, year.startMonth, rates);
        const YearContext ctx{company,  year, years.Find(y - 1), years.Find(y + 1), taxMode,
                              captions, rates};
        // Type order is dependency order: ordinary rows come before the tax items, whose sums they
        // fill. The bank is left for later, since it needs the derived lines.
        for (int type = 0; type <= Item::Loan; ++type) {
            auto& list = year.Items(type);
            for (int p = 0; p < list.Count(); ++p) {
                if (type <= Item::CapitalPayment) {
                    RowStep(ctx, list.AtAs<CItem>(p), type, p);
                } else if (type == Item::Tax) {
                    TaxPeriodStep(ctx, list.AtAs<CTaxSum>(p), p);
                } else if (type == Item::Investment || type == Item::Loan) {
                    LoanStep(ctx, list.AtAs<CLoan>(p), type, p);
                }
            }
            if (type == Item::Income) UpdateIncomeBases(year, ctx.Caption(Item::TotalIncome));
        }
        // Called before the bank to give it the net cash movement, and after it to take the bank's
        // interest into net surplus and the lines that follow.
        DerivedLines(ctx);
        if (auto* bank = Item::As<CBank>(year.Items(Item::BankAC).Find(0))) BankStep(ctx, *bank);
        DerivedLines(ctx);
        // Later years never change this one: it can be consolidated while it is in the cache.
        yearDone(y);
    }
    return true;
}

}  // namespace

bool CalculateCompany(CCompany& company, int taxMode, int from) {
    return CalculateCompany(company, taxMode, from, [](int) {});
}

}  // namespace Steps

namespace {

// Recalculates one view after a change of figures of one company, and the aggregates it adds
// into; false when it could not (the view then needs a whole pass).
bool CalculateChange(CTabView& view, const FigureChange& change) {
    try {
        const auto agg = AggregatesOf(view);
        const int scenarioCount = view.GetScenarioCount();
        if (!agg || scenarioCount == 0 || change.scenario >= scenarioCount) return false;
        const int k = change.company;
        const int from = std::max(0, change.firstYear);
        const int firstScenario = change.scenario < 0 ? 0 : change.scenario;
        const int lastScenario = change.scenario < 0 ? scenarioCount - 1 : change.scenario;
        int years = 0;
        for (int j = firstScenario; j <= lastScenario; ++j) {
            auto* company = view.GetScenario(j).FindCompany(k);
            if (company == nullptr || k < 0) return false;
            if (!CalculateCompany(*company, view.taxMode, from, [](int) {})) return false;
            years = company->GetYearCount();
        }
        auto& combined = agg->combined;
        for (int y = from; y < years; ++y) {
            for (int j = firstScenario; j <= lastScenario; ++j) {
                auto& scenario = view.GetScenario(j);
                auto& b = scenario.GetCompany(-1).GetYear(y);
                for (int c = 0; c < scenario.GetCompanyCount(); ++c)
                    AddInto(*agg, Aggregate::Consolidated, scenario, j, c, y, b, c == 0);
                ScaleYear(b);
            }
            auto& c = combined.GetCompany(k).GetYear(y);
            for (int j = 0; j < scenarioCount; ++j)
                AddInto(*agg, Aggregate::Combined, view.GetScenario(j), j, k, y, c, j == 0);
            ScaleYear(c);
            auto& d = combined.GetCompany(-1).GetYear(y);
            for (int j = 0; j < scenarioCount; ++j) {
                auto& scenario = view.GetScenario(j);
                for (int i = 0; i < scenario.GetCompanyCount(); ++i) {
                    AddInto(*agg, Aggregate::CombinedConsolidated, scenario, j, i, y, d,
                            j == 0 && i == 0);
                }
            }
            ScaleYear(d);
        }
        return true;
    } catch (const ModelError&) {
        return false;
    } catch (const FiguresTooLarge&) {
        return false;  // the whole pass marks the view
    }
}

// The whole pass of a view with its aggregates built in flat sums (see FlatConsolidation); false
// when it could not complete that way (another structure, a model error, a year without caption
// rows): the aggregates are then untouched and the view is calculated again adding into them
// directly, which ends where and as it would have.
bool CalculateViewFlat(CTabView& view, const Aggregates& agg, FlatConsolidation& flat) {
    try {
        for (int j = 0; j < view.GetScenarioCount(); ++j) {
            auto& scenario = view.GetScenario(j);
            for (int k = 0; k < scenario.GetCompanyCount(); ++k) {
                auto& company = scenario.GetCompany(k);
                const bool done = CalculateCompany(
                    company, view.taxMode, 0, [&](int y) { flat.Add(agg, scenario, j, k, y); });
                if (!done) return false;
            }
        }
    } catch (const FlatConsolidation::StructureDiffers&) {
        return false;
    } catch (const ModelError&) {
        return false;
    }
    flat.Write(view, agg);
    return true;
}

bool CalculateView(CTabView& view, ViewSums* sums, bool& kept) {
    kept = false;
    view.figuresTooLarge = false;
    try {
        const auto agg = AggregatesOf(view);
        if (!agg) return false;
        if (FlatConsolidation flat;
            flat.Prepare(view, *agg) && CalculateViewFlat(view, *agg, flat)) {
            if (sums != nullptr) {
                *sums = std::move(flat.sums);
                kept = true;
            }
            return true;
        }
        auto& combined = agg->combined;
        const int scenarioCount = view.GetScenarioCount();
        int contributions = 0;
        for (int j = 0; j < scenarioCount; ++j) {
            auto& scenario = view.GetScenario(j);
            for (int k = 0; k < scenario.GetCompanyCount(); ++k) {
                auto& company = scenario.GetCompany(k);
                const bool done = CalculateCompany(
                    company, view.taxMode, 0, [&](int y) { Consolidate(*agg, scenario, j, k, y); });
                if (!done) return false;
                ++contributions;
            }
        }
        if (sums != nullptr && contributions > 0) kept = CaptureView(view, *agg, *sums);
        // The aggregates were built at ten times their value; without any contribution they are
        // cleared instead, so that a pass never scales stale values.
        const auto finish = [&](CCompany& aggregate) {
            ForEachAggregateRow(aggregate, [&](Item::CBaseItem& row, bool firstYear) {
                if (contributions > 0) {
                    row.Scale(0.1);
                } else {
                    row.ResetCalculated(firstYear, true);
                }
            });
        };
        if (auto* d = combined.FindCompany(-1)) finish(*d);
        for (int j = 0; j < scenarioCount; ++j) {
            if (auto* b = view.GetScenario(j).FindCompany(-1)) finish(*b);
        }
        for (int k = 0; k < combined.GetCompanyCount(); ++k)
            finish(combined.GetCompany(k));
        return true;
    } catch (const ModelError&) {
        // The pass of this view ends; values computed so far stay.
        return false;
    } catch (const FiguresTooLarge&) {
        // No figure of the view may be shown: the view says why instead. The aggregates may
        // stand at ten times their value, unscaled: they are cleared, so that every figure the
        // view holds stays within the range even where a reader does not ask.
        view.figuresTooLarge = true;
        const auto clear = [](CCompany& aggregate) {
            ForEachAggregateRow(aggregate, [](Item::CBaseItem& row, bool firstYear) {
                row.ResetCalculated(firstYear, true);
            });
        };
        for (auto& scenario : view.scenarios) {
            const bool combined = scenario.get() == view.FindScenario(-1);
            for (int k = -1; k < scenario->GetCompanyCount(); ++k) {
                auto* company = scenario->FindCompany(k);
                if (company != nullptr && (k == -1 || combined)) clear(*company);
            }
        }
        return false;
    }
}

}  // namespace

bool CalculateView(CTabView& view) {
    bool kept = false;
    return CalculateView(view, nullptr, kept);
}

bool CalculateAll(Database::CPERT& root, int threads, AggregateSums* sums) {
    const int views = root.GetViewCount();
    // hardware_concurrency may return 0, which the clamp turns into 1. More threads than views
    // would have nothing to do.
    if (threads <= 0) threads = static_cast<int>(std::thread::hardware_concurrency());
    threads = std::clamp(threads, 1, std::max(1, views));
    std::atomic<bool> complete = true;
    std::atomic<bool> allKept = true;
    AggregateSums::Data* data = sums != nullptr ? sums->data_.get() : nullptr;
    if (data != nullptr) {
        // Marked invalid first, so that an exception or a failed view leaves sums that will not be
        // used. The list of views gets its full size here; the workers then write to separate
        // elements and need no lock.
        data->valid = false;
        data->views.assign(static_cast<size_t>(views), {});
        data->withdrawn.clear();
    }
    const auto one = [&](int v) {
        bool kept = false;
        if (!CalculateView(root.GetView(v),
                           data != nullptr ? &data->views[static_cast<size_t>(v)] : nullptr, kept))
            complete = false;
        if (!kept) allKept = false;
    };
    const auto finish = [&] {
        // The withdrawn table is sized after view 0, and max() stands for nothing withdrawn yet.
        if (data != nullptr && complete && allKept && views > 0) {
            data->valid = true;
            const auto& first = root.GetView(0);
            data->withdrawn.assign(
                static_cast<size_t>(first.GetScenarioCount()),
                std::vector<int>(static_cast<size_t>(first.GetScenario(0).GetCompanyCount()),
                                 std::numeric_limits<int>::max()));
        }
        return complete.load();
    };
    if (threads == 1) {
        for (int v = 0; v < views; ++v)
            one(v);
        return finish();
    }
    // Views do not affect one another: each worker takes the next view not yet taken.
    std::atomic<int> next = 0;
    std::exception_ptr failure;
    std::mutex failureLock;
    const auto work = [&] {
        try {
            for (int v = next++; v < views; v = next++)
                one(v);
        } catch (...) {
            // An exception leaving a thread's function would end the program. The first one is
            // kept instead, and setting next to views lets the other threads stop after the view
            // they are in.
            const std::lock_guard lock(failureLock);
            if (!failure) failure = std::current_exception();
            next = views;
        }
    };
    std::vector<std::thread> workers;
    // Starts one thread fewer than asked for, because the calling thread does a share itself.
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    for (auto& worker : workers)
        worker.join();
    // Rethrown after the joins: destroying a thread that is still joinable would end the program,
    // and the workers use local variables of this call.
    if (failure) std::rethrow_exception(failure);
    return finish();
}

bool CalculateChanges(Database::CPERT& root, const std::vector<FigureChange>& changes) {
    // One change per company: the earliest year, one scenario or every scenario.
    std::vector<FigureChange> merged;
    for (const auto& change : changes) {
        // Scenario 0 from year 3 and scenario 1 from year 1 for the same company become every
        // scenario from year 1. This may recalculate more than needed but leaves nothing out.
        auto it = std::find_if(merged.begin(), merged.end(),
                               [&](const FigureChange& m) { return m.company == change.company; });
        if (it == merged.end()) {
            merged.push_back(change);
            continue;
        }
        it->firstYear = std::min(it->firstYear, change.firstYear);
        if (it->scenario != change.scenario) it->scenario = -1;
    }
    // While one change is handled, D may still take in outdated years of a company that comes
    // later in the list; that company's own turn adds those years up again.
    for (const auto& view : root.views) {
        for (const auto& change : merged) {
            if (!CalculateChange(*view, change)) return false;
        }
    }
    return true;
}

}  // namespace Calc

namespace Database {

// Runs the whole pass. The result is not passed on, so a caller that must know whether each view
// was completed uses CalculateAll.
void CPERT::Calculate() {
    Calc::CalculateAll(*this);
}

}  // namespace Database
