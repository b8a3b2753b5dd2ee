// Consolidation and scenario weighting: every company adds into the consolidated company of its
// scenario, its own company in the combined scenario and the combined consolidated company; the
// sums of those aggregates are kept so that a change of one company swaps its contributions.

#include <algorithm>
#include <limits>
#include <type_traits>
#include <utility>

#include "calc/CalculationSteps.h"

namespace Calc {

using namespace Steps;

namespace Steps {

namespace {

Wide ScenarioWeight(const Aggregates& agg, const CScenario& scenario) {
    return agg.equalWeights ? 1 : scenario.weight;
}

// The exact factors of one contribution: the income bases take trunc(base x bases); the rows
// AddScaled with a, b and mode. The combined scenario takes scenario 0's actual base unweighted
// (actualBase false: added as it is, or not at all for a later scenario).
struct Contribution {
    Ratio bases;
    Ratio a{10, 1};
    Ratio b;
    int mode = 1;
    bool actualBase = true;
};

Contribution ContributionOf(const Aggregates& agg, Aggregate which, const CScenario& scenario,
                            int j, int k) {
    const Ratio share{ScenarioWeight(agg, scenario), agg.totalWeight};
    const Ratio companyWeight = Database::WeightingRatio(scenario.GetCompany(k).weight);
    Contribution c;
    switch (which) {
        case Aggregate::CombinedConsolidated:
            c.bases = share * companyWeight;
            c.a = Ratio{10, 1} * companyWeight;
            c.b = share;
            c.mode = 2;
            break;
        case Aggregate::Combined:
            c.bases = share;
            c.b = share;
            c.mode = j == 0 ? 1 : 0;
            c.actualBase = false;
            break;
        case Aggregate::Consolidated:
            c.bases = companyWeight;
            c.a = Ratio{10, 1} * companyWeight;
            break;
    }
    return c;
}

// The money arrays that AddScaled adds, by row class: expected arrays, then actual arrays.
template <class T>
struct SumArrays;
template <>
struct SumArrays<CItem> {
    static constexpr std::array expected{&CItem::expected};
    static constexpr std::array actual{&CItem::actual};
};
template <>
struct SumArrays<CTaxSum> {
    static constexpr std::array expected{
        &CTaxSum::expectedTaxOnSales, &CTaxSum::expectedTaxOnExpenses, &CTaxSum::expectedPayments,
        &CTaxSum::expectedRefunds, &CTaxSum::expectedAdjustments};
    static constexpr std::array actual{&CTaxSum::actualTaxOnSales, &CTaxSum::actualTaxOnExpenses,
                                       &CTaxSum::actualPayments, &CTaxSum::actualRefunds,
                                       &CTaxSum::actualAdjustments};
};
template <>
struct SumArrays<CLoan> {
    static constexpr std::array expected{
        &CLoan::expectedBalance,    &CLoan::expectedAdvances,     &CLoan::expectedInterest,
        &CLoan::expectedPayments,   &CLoan::expectedInterestPaid, &CLoan::expectedPrincipalPaid,
        &CLoan::expectedAdjustments};
    static constexpr std::array actual{&CLoan::actualBalance,      &CLoan::actualAdvances,
                                       &CLoan::actualInterest,     &CLoan::actualPayments,
                                       &CLoan::actualInterestPaid, &CLoan::actualPrincipalPaid,
                                       &CLoan::actualAdjustments};
};
template <>
struct SumArrays<CBank> {
    static constexpr std::array expected{&CBank::expectedBalance, &CBank::expectedCreditInterest,
                                         &CBank::expectedOverdraftInterest,
                                         &CBank::expectedAdjustments};
    static constexpr std::array actual{&CBank::actualBalance, &CBank::actualCreditInterest,
                                       &CBank::actualOverdraftInterest, &CBank::actualAdjustments};
};

// Calls f with the row as its concrete class (const as the row is) when the class has money
// arrays that AddScaled adds; false for rows that add nothing (notes).
template <class Row, class F>
bool VisitSumRow(Row& row, F&& f) {
    // The concrete class, const where the row is.
    constexpr bool isConst = std::is_const_v<Row>;
    using ItemRow = std::conditional_t<isConst, const CItem, CItem>;
    using TaxRow = std::conditional_t<isConst, const CTaxSum, CTaxSum>;
    using LoanRow = std::conditional_t<isConst, const CLoan, CLoan>;
    using BankRow = std::conditional_t<isConst, const CBank, CBank>;
    switch (row.GetItemClass()) {
        case Item::ItemClass::Item:
            f(static_cast<ItemRow&>(row));
            return true;
        case Item::ItemClass::TaxSum:
            f(static_cast<TaxRow&>(row));
            return true;
        case Item::ItemClass::Loan:
            f(static_cast<LoanRow&>(row));
            return true;
        case Item::ItemClass::Bank:
            f(static_cast<BankRow&>(row));
            return true;
        default:
            return false;
    }
}

// Calls f(array, actual) for every money array that AddScaled adds, expected arrays first; the
// row's class decides. Returns false for rows that add nothing (notes).
template <class Row, class F>
bool ForEachSumArray(Row& row, F&& f) {
    return VisitSumRow(row, [&](auto& typed) {
        using T = std::remove_cvref_t<decltype(typed)>;
        for (auto member : SumArrays<T>::expected)
            f(typed.*member, false);
        for (auto member : SumArrays<T>::actual)
            f(typed.*member, true);
    });
}

// The exact factors of one contribution to an aggregate's rows, formed once for all its rows:
// expected arrays take trunc(a x b x value), actual arrays trunc(a x value) in mode 1,
// trunc(a x b x value) in mode 2 and nothing in mode 0 (as AddScaled adds them).
struct RowFactors {
    explicit RowFactors(const Contribution& c)
        : expected(c.a * c.b),
          actual(c.mode == 1 ? Database::ExactFactor(c.a) : expected),
          mode(c.mode) {}
    Database::ExactFactor expected;
    Database::ExactFactor actual;
    int mode;
};

// target[m] += trunc(factor x source[m]) for the 12 months, checked (a zero adds 0).
void AddArray(Money* target, const Months<Money>& source, const Database::ExactFactor& factor) {
    for (int m = 0; m < 12; ++m)
        if (source[m] != 0) AddChecked(target[m], factor(source[m]));
}

// False for a row that adds nothing to any aggregate: a hidden row (the bank excepted).
bool Adds(const Item::CBaseItem& source) {
    return !source.IsHidden() || Item::As<CBank>(&source) != nullptr;
}

// Adds a source row that adds into an aggregate's row as AddScaled does, with the factors formed
// once: nothing into a row of another class.
void AddRow(Item::CBaseItem& target, const Item::CBaseItem& source, const RowFactors& factors) {
    if (source.GetItemClass() != target.GetItemClass()) return;
    VisitSumRow(target, [&](auto& typed) {
        using T = std::remove_cvref_t<decltype(typed)>;
        const auto& from = static_cast<const T&>(source);
        for (auto member : SumArrays<T>::expected)
            AddArray((typed.*member).data(), from.*member, factors.expected);
        if (factors.mode == 0) return;
        for (auto member : SumArrays<T>::actual)
            AddArray((typed.*member).data(), from.*member, factors.actual);
    });
}

// Adds (sign +1) or takes out (-1) a contribution to the income bases of an aggregate year.
void AddBases(const Contribution& c, int j, const CYear& v, Money& expectedBase, Money& actualBase,
              int sign) {
    AddFigure(expectedBase, sign * MulDivTrunc(v.expectedIncomeBase, c.bases));
    if (c.actualBase) {
        AddFigure(actualBase, sign * MulDivTrunc(v.actualIncomeBase, c.bases));
    } else if (j == 0) {
        // The combined scenario's actual amounts are scenario 0's; so is its actual base.
        AddFigure(actualBase, sign * v.actualIncomeBase);
    }
}

}  // namespace

// Adds year y of company k of scenario j into the same year of one aggregate; reset clears the
// aggregate's year first (its first contribution of the pass).
void AddInto(const Aggregates& agg, Aggregate which, CScenario& scenario, int j, int k, int y,
             CYear& target, bool reset) {
    auto& v = scenario.GetCompany(k).GetYear(y);
    const Contribution c = ContributionOf(agg, which, scenario, j, k);
    if (reset) target.expectedIncomeBase = target.actualIncomeBase = 0;
    AddBases(c, j, v, target.expectedIncomeBase, target.actualIncomeBase, 1);
    const bool firstYear = y == 0;
    const RowFactors factors(c);
    for (int type = 0; type <= Item::Total; ++type) {
        const auto& rows = v.Items(type);
        const auto& targetRows = target.Items(type);
        if (targetRows.Count() < rows.Count()) throw ModelError("Not Found");
        for (int p = 0; p < rows.Count(); ++p) {
            auto& row = *targetRows.Find(p);
            if (reset) row.ResetCalculated(firstYear, true);
            const auto& source = *rows.Find(p);
            if (Adds(source)) AddRow(row, source, factors);
        }
    }
}

// Adds year y of company k of scenario j into the consolidated company of scenario j (B), company
// k of the combined scenario (C) and the consolidated company of the combined scenario (D).
void Consolidate(const Aggregates& agg, CScenario& scenario, int j, int k, int y) {
    auto& b = scenario.GetCompany(-1).GetYear(y);
    auto& c = agg.combined.GetCompany(k).GetYear(y);
    auto& d = agg.combined.GetCompany(-1).GetYear(y);
    auto& rows = scenario.GetCompany(k).GetYear(y);
    for (int type = 0; type <= Item::Total; ++type) {
        const int count = rows.Items(type).Count();
        if (d.Items(type).Count() < count || c.Items(type).Count() < count ||
            b.Items(type).Count() < count) {
            throw ModelError("Not Found");
        }
    }
    // As AddInto into d, c and b in turn, in one walk over the company's rows: each aggregate
    // row receives the same contribution, and each row of the company is read once.
    struct Target {
        CYear& year;
        Contribution contribution;
        RowFactors factors;
        bool reset;
    };
    const auto target = [&](Aggregate which, CYear& year, bool reset) {
        const Contribution contribution = ContributionOf(agg, which, scenario, j, k);
        return Target{year, contribution, RowFactors(contribution), reset};
    };
    const std::array<Target, 3> targets = {
        target(Aggregate::CombinedConsolidated, d, j == 0 && k == 0),
        target(Aggregate::Combined, c, j == 0), target(Aggregate::Consolidated, b, k == 0)};
    for (const auto& t : targets) {
        if (t.reset) t.year.expectedIncomeBase = t.year.actualIncomeBase = 0;
        AddBases(t.contribution, j, rows, t.year.expectedIncomeBase, t.year.actualIncomeBase, 1);
    }
    const bool firstYear = y == 0;
    for (int type = 0; type <= Item::Total; ++type) {
        const auto& sources = rows.Items(type);
        const std::array<const Database::ObjectList<Item::CBaseItem>*, 3> lists = {
            &d.Items(type), &c.Items(type), &b.Items(type)};
        for (int p = 0; p < sources.Count(); ++p) {
            const auto& source = *sources.Find(p);
            const bool adds = Adds(source);
            for (size_t i = 0; i < targets.size(); ++i) {
                auto& row = *lists[i]->Find(p);
                if (targets[i].reset) row.ResetCalculated(firstYear, true);
                if (adds) AddRow(row, source, targets[i].factors);
            }
        }
    }
}

// Scales an aggregate year built at ten times its value back to cents.
void ScaleYear(CYear& year) {
    for (int type = 0; type <= Item::Total; ++type) {
        for (const auto& row : year.Items(type))
            row->Scale(0.1);
    }
}

// The aggregates of a view, or nullopt when the view has no combined scenario.
std::optional<Aggregates> AggregatesOf(CTabView& view) {
    auto* combined = view.FindScenario(-1);
    if (combined == nullptr) return std::nullopt;
    const int scenarioCount = view.GetScenarioCount();
    long long weights = 0;
    for (int j = 0; j < scenarioCount; ++j)
        weights += view.GetScenario(j).weight;
    const bool equal = weights == 0;
    return Aggregates{*combined, equal ? Wide{scenarioCount} : Wide{weights}, equal};
}

namespace {

// Copies the unscaled values of an aggregate year into its sums.
void Capture(const CYear& year, YearSums& sums) {
    sums.values.clear();
    sums.bases[0] = year.expectedIncomeBase;
    sums.bases[1] = year.actualIncomeBase;
    for (int type = 0; type <= Item::Total; ++type) {
        for (const auto& row : year.Items(type)) {
            ForEachSumArray(std::as_const(*row), [&](const Months<Money>& array, bool) {
                sums.values.insert(sums.values.end(), array.begin(), array.end());
            });
        }
    }
}

// Writes an aggregate year from its sums: reset as on its first contribution, the sums put in,
// scaled back to cents.
void Restore(CYear& year, const YearSums& sums, bool firstYear) {
    year.expectedIncomeBase = sums.bases[0];
    year.actualIncomeBase = sums.bases[1];
    size_t at = 0;
    for (int type = 0; type <= Item::Total; ++type) {
        for (const auto& row : year.Items(type)) {
            row->ResetCalculated(firstYear, true);
            ForEachSumArray(*row, [&](Months<Money>& array, bool) {
                std::copy_n(sums.values.begin() + static_cast<std::ptrdiff_t>(at), 12,
                            array.begin());
                at += 12;
            });
            row->Scale(0.1);
        }
    }
}

// Adds (sign +1) or takes out (-1) the contribution of a company's year to an aggregate's sums,
// as AddInto adds it to the aggregate itself. The aggregate's rows must match the year's.
void Contribute(const Aggregates& agg, Aggregate which, const CScenario& scenario, int j, int k,
                const CYear& v, const CYear& aggregate, YearSums& sums, int sign) {
    const Contribution c = ContributionOf(agg, which, scenario, j, k);
    AddBases(c, j, v, sums.bases[0], sums.bases[1], sign);
    const Database::ExactFactor ab(c.a * c.b);
    const Database::ExactFactor actualFactor = c.mode == 1 ? Database::ExactFactor(c.a) : ab;
    const int mode = c.mode;
    Money* out = sums.values.data();
    for (int type = 0; type <= Item::Total; ++type) {
        const auto& rows = v.Items(type);
        const auto& targets = aggregate.Items(type);
        for (int p = 0; p < targets.Count(); ++p) {
            const auto& source = *rows.Find(p);
            const auto& target = *targets.Find(p);
            // What AddScaled skips: another class, a hidden source (the bank excepted).
            const bool adds = source.GetItemClass() == target.GetItemClass() &&
                              (!source.IsHidden() || Item::As<CBank>(&source) != nullptr);
            ForEachSumArray(target, [&](const Months<Money>&, bool) { out += 12; });
            if (!adds) continue;
            Money* at = out;
            ForEachSumArray(source, [&](const Months<Money>&, bool) { at -= 12; });
            ForEachSumArray(source, [&](const Months<Money>& array, bool actual) {
                if (!actual || mode != 0) {
                    const Database::ExactFactor& factor = actual ? actualFactor : ab;
                    for (int m = 0; m < 12; ++m) {
                        if (array[m] != 0) AddChecked(at[m], sign * factor(array[m]));
                    }
                }
                at += 12;
            });
        }
    }
}

// True when every row list of the year has as many rows as the aggregate's, of the same classes.
bool SameRows(const CYear& v, const CYear& aggregate) {
    for (int type = 0; type <= Item::Total; ++type) {
        const auto& rows = v.Items(type);
        const auto& targets = aggregate.Items(type);
        if (rows.Count() != targets.Count()) return false;
        for (int p = 0; p < rows.Count(); ++p) {
            if (rows.Find(p)->GetItemClass() != targets.Find(p)->GetItemClass()) return false;
        }
    }
    return true;
}

}  // namespace

// Keeps the unscaled aggregates of a view after its consolidation; false when the view's
// structure does not allow keeping them.
bool CaptureView(CTabView& view, const Aggregates& agg, ViewSums& sums) {
    const int scenarios = view.GetScenarioCount();
    const int companies = agg.combined.GetCompanyCount();
    auto& d = agg.combined.GetCompany(-1);
    const int years = d.GetYearCount();
    const auto capture = [&](CCompany& aggregate, std::vector<YearSums>& target) {
        if (aggregate.GetYearCount() != years) return false;
        target.assign(static_cast<size_t>(years), {});
        for (int y = 0; y < years; ++y)
            Capture(aggregate.GetYear(y), target[static_cast<size_t>(y)]);
        return true;
    };
    sums.consolidated.assign(static_cast<size_t>(scenarios), {});
    sums.combined.assign(static_cast<size_t>(companies), {});
    if (!capture(d, sums.both)) return false;
    for (int j = 0; j < scenarios; ++j) {
        auto& scenario = view.GetScenario(j);
        if (scenario.GetCompanyCount() != companies) return false;
        if (!capture(scenario.GetCompany(-1), sums.consolidated[static_cast<size_t>(j)]))
            return false;
        for (int k = 0; k < companies; ++k) {
            auto& company = scenario.GetCompany(k);
            if (company.GetYearCount() != years) return false;
            for (int y = 0; y < years; ++y) {
                const auto& v = company.GetYear(y);
                if (!SameRows(v, d.GetYear(y)) ||
                    !SameRows(v, scenario.GetCompany(-1).GetYear(y)) ||
                    !SameRows(v, agg.combined.GetCompany(k).GetYear(y)))
                    return false;
            }
        }
    }
    for (int k = 0; k < companies; ++k) {
        if (!capture(agg.combined.GetCompany(k), sums.combined[static_cast<size_t>(k)]))
            return false;
    }
    return true;
}

// ---- the flat consolidation of a whole pass ----

bool FlatConsolidation::Prepare(CTabView& view, const Aggregates& agg) {
    const int scenarios = view.GetScenarioCount();
    const int companies = agg.combined.GetCompanyCount();
    auto* d = agg.combined.FindCompany(-1);
    if (d == nullptr || scenarios == 0 || companies == 0) return false;
    const int years = d->GetYearCount();
    layout_.assign(static_cast<size_t>(years), {});
    std::vector<size_t> sizes(static_cast<size_t>(years), 0);
    for (int y = 0; y < years; ++y) {
        const auto& year = d->GetYear(y);
        auto& layout = layout_[static_cast<size_t>(y)];
        for (int type = 0; type <= Item::Total; ++type) {
            for (const auto& row : year.Items(type)) {
                layout[static_cast<size_t>(type)].push_back(row->GetItemClass());
                ForEachSumArray(std::as_const(*row), [&](const Months<Money>&, bool) {
                    sizes[static_cast<size_t>(y)] += 12;
                });
            }
        }
    }
    // Every aggregate and every company has the years and rows of the combined consolidated
    // company, so that each aggregate year is reset by its first contribution and every row of
    // it is written.
    const auto sameYears = [&](const CCompany* company) {
        if (company == nullptr || company->GetYearCount() != years) return false;
        for (int y = 0; y < years; ++y) {
            const auto& layout = layout_[static_cast<size_t>(y)];
            const auto& year = company->GetYear(y);
            for (int type = 0; type <= Item::Total; ++type) {
                const auto& rows = year.Items(type);
                const auto& classes = layout[static_cast<size_t>(type)];
                if (static_cast<size_t>(rows.Count()) != classes.size()) return false;
                for (int p = 0; p < rows.Count(); ++p) {
                    if (rows.Find(p)->GetItemClass() != classes[static_cast<size_t>(p)])
                        return false;
                }
            }
        }
        return true;
    };
    for (int k = 0; k < companies; ++k) {
        if (!sameYears(agg.combined.FindCompany(k))) return false;
    }
    for (int j = 0; j < scenarios; ++j) {
        auto& scenario = view.GetScenario(j);
        if (scenario.GetCompanyCount() != companies || !sameYears(scenario.FindCompany(-1)))
            return false;
        for (int k = 0; k < companies; ++k) {
            if (scenario.GetCompany(k).GetYearCount() != years) return false;
        }
    }
    const auto blank = [&] {
        std::vector<YearSums> blocks(static_cast<size_t>(years));
        for (size_t y = 0; y < blocks.size(); ++y)
            blocks[y].values.assign(sizes[y], 0);
        return blocks;
    };
    sums.both = blank();
    sums.combined.assign(static_cast<size_t>(companies), blank());
    sums.consolidated.assign(static_cast<size_t>(scenarios), blank());
    return true;
}

void FlatConsolidation::Add(const Aggregates& agg, CScenario& scenario, int j, int k, int y) {
    const auto& v = scenario.GetCompany(k).GetYear(y);
    const auto sy = static_cast<size_t>(y);
    const auto& layout = layout_[sy];
    // Before anything is added, as Consolidate checks the row counts first.
    for (int type = 0; type <= Item::Total; ++type) {
        if (static_cast<size_t>(v.Items(type).Count()) != layout[static_cast<size_t>(type)].size())
            throw StructureDiffers();
    }
    struct Target {
        YearSums& sums;
        Contribution contribution;
        RowFactors factors;
        bool reset;
        Money* out;
    };
    const auto target = [&](Aggregate which, YearSums& block, bool reset) {
        const Contribution contribution = ContributionOf(agg, which, scenario, j, k);
        return Target{block, contribution, RowFactors(contribution), reset, block.values.data()};
    };
    std::array<Target, 3> targets = {
        target(Aggregate::CombinedConsolidated, sums.both[sy], j == 0 && k == 0),
        target(Aggregate::Combined, sums.combined[static_cast<size_t>(k)][sy], j == 0),
        target(Aggregate::Consolidated, sums.consolidated[static_cast<size_t>(j)][sy], k == 0)};
    for (auto& t : targets) {
        if (t.reset) {
            std::fill(t.sums.values.begin(), t.sums.values.end(), 0);
            t.sums.bases[0] = t.sums.bases[1] = 0;
        }
        AddBases(t.contribution, j, v, t.sums.bases[0], t.sums.bases[1], 1);
    }
    for (int type = 0; type <= Item::Total; ++type) {
        const auto& rows = v.Items(type);
        const auto& classes = layout[static_cast<size_t>(type)];
        for (int p = 0; p < rows.Count(); ++p) {
            const auto& source = *rows.Find(p);
            if (source.GetItemClass() != classes[static_cast<size_t>(p)]) throw StructureDiffers();
            const bool adds = Adds(source);
            VisitSumRow(source, [&](const auto& typed) {
                using T = std::remove_cvref_t<decltype(typed)>;
                for (auto& t : targets) {
                    Money* at = t.out;
                    t.out += 12 * (SumArrays<T>::expected.size() + SumArrays<T>::actual.size());
                    if (!adds) continue;
                    for (auto member : SumArrays<T>::expected) {
                        AddArray(at, typed.*member, t.factors.expected);
                        at += 12;
                    }
                    if (t.factors.mode == 0) continue;
                    for (auto member : SumArrays<T>::actual) {
                        AddArray(at, typed.*member, t.factors.actual);
                        at += 12;
                    }
                }
            });
        }
    }
}

void FlatConsolidation::Write(CTabView& view, const Aggregates& agg) {
    const auto write = [](CCompany& aggregate, const std::vector<YearSums>& years) {
        for (int y = 0; y < aggregate.GetYearCount(); ++y)
            Restore(aggregate.GetYear(y), years[static_cast<size_t>(y)], y == 0);
    };
    write(agg.combined.GetCompany(-1), sums.both);
    for (int j = 0; j < view.GetScenarioCount(); ++j)
        write(view.GetScenario(j).GetCompany(-1), sums.consolidated[static_cast<size_t>(j)]);
    for (int k = 0; k < agg.combined.GetCompanyCount(); ++k)
        write(agg.combined.GetCompany(k), sums.combined[static_cast<size_t>(k)]);
}

}  // namespace Steps

// ---- the kept sums ----

AggregateSums::AggregateSums() : data_(std::make_unique<Data>()) {}
AggregateSums::~AggregateSums() = default;

bool AggregateSums::Valid() const {
    return data_->valid;
}

void AggregateSums::Invalidate() {
    data_->valid = false;
}

void AggregateSums::Withdraw(const Database::CPERT& root, const FigureChange& change) {
    auto& d = *data_;
    if (!d.valid) return;
    const int scenarios = static_cast<int>(d.withdrawn.size());
    const int k = change.company;
    if (change.scenario >= scenarios || k < 0 || d.withdrawn.empty() ||
        k >= static_cast<int>(d.withdrawn.front().size()) ||
        static_cast<int>(d.views.size()) != root.GetViewCount()) {
        d.valid = false;
        return;
    }
    const int from = std::max(0, change.firstYear);
    const int first = change.scenario < 0 ? 0 : change.scenario;
    const int last = change.scenario < 0 ? scenarios - 1 : change.scenario;
    try {
        for (int j = first; j <= last; ++j) {
            int& withdrawn = d.withdrawn[static_cast<size_t>(j)][static_cast<size_t>(k)];
            for (int v = 0; v < root.GetViewCount(); ++v) {
                auto& view = root.GetView(v);
                const auto agg = AggregatesOf(view);
                auto& sums = d.views[static_cast<size_t>(v)];
                auto& scenario = view.GetScenario(j);
                const auto& company = scenario.GetCompany(k);
                const int years = std::min(withdrawn, company.GetYearCount());
                for (int y = from; y < years; ++y) {
                    const auto& v0 = company.GetYear(y);
                    const auto sy = static_cast<size_t>(y);
                    Contribute(*agg, Aggregate::CombinedConsolidated, scenario, j, k, v0,
                               agg->combined.GetCompany(-1).GetYear(y), sums.both[sy], -1);
                    Contribute(*agg, Aggregate::Combined, scenario, j, k, v0,
                               agg->combined.GetCompany(k).GetYear(y),
                               sums.combined[static_cast<size_t>(k)][sy], -1);
                    Contribute(*agg, Aggregate::Consolidated, scenario, j, k, v0,
                               scenario.GetCompany(-1).GetYear(y),
                               sums.consolidated[static_cast<size_t>(j)][sy], -1);
                }
            }
            withdrawn = std::min(withdrawn, from);
        }
    } catch (const ModelError&) {
        d.valid = false;
    } catch (const FiguresTooLarge&) {
        d.valid = false;
    }
}

bool AggregateSums::Recalculate(Database::CPERT& root) {
    auto& d = *data_;
    if (!d.valid) return false;
    d.valid = false;  // until every step has succeeded
    try {
        const int scenarios = static_cast<int>(d.withdrawn.size());
        for (int v = 0; v < root.GetViewCount(); ++v) {
            auto& view = root.GetView(v);
            const auto agg = AggregatesOf(view);
            if (!agg || view.GetScenarioCount() != scenarios) return false;
            auto& sums = d.views[static_cast<size_t>(v)];
            // The aggregate years to write again.
            std::vector<int> bothFrom(1, std::numeric_limits<int>::max());
            std::vector<int> combinedFrom(sums.combined.size(), std::numeric_limits<int>::max());
            std::vector<int> consolidatedFrom(sums.consolidated.size(),
                                              std::numeric_limits<int>::max());
            for (int j = 0; j < scenarios; ++j) {
                auto& scenario = view.GetScenario(j);
                const auto& withdrawn = d.withdrawn[static_cast<size_t>(j)];
                for (int k = 0; k < static_cast<int>(withdrawn.size()); ++k) {
                    const int from = withdrawn[static_cast<size_t>(k)];
                    if (from == std::numeric_limits<int>::max()) continue;
                    auto& company = scenario.GetCompany(k);
                    if (!CalculateCompany(company, view.taxMode, from)) return false;
                    for (int y = from; y < company.GetYearCount(); ++y) {
                        const auto& v0 = company.GetYear(y);
                        const auto sy = static_cast<size_t>(y);
                        Contribute(*agg, Aggregate::CombinedConsolidated, scenario, j, k, v0,
                                   agg->combined.GetCompany(-1).GetYear(y), sums.both[sy], 1);
                        Contribute(*agg, Aggregate::Combined, scenario, j, k, v0,
                                   agg->combined.GetCompany(k).GetYear(y),
                                   sums.combined[static_cast<size_t>(k)][sy], 1);
                        Contribute(*agg, Aggregate::Consolidated, scenario, j, k, v0,
                                   scenario.GetCompany(-1).GetYear(y),
                                   sums.consolidated[static_cast<size_t>(j)][sy], 1);
                    }
                    bothFrom[0] = std::min(bothFrom[0], from);
                    auto& c = combinedFrom[static_cast<size_t>(k)];
                    c = std::min(c, from);
                    auto& b = consolidatedFrom[static_cast<size_t>(j)];
                    b = std::min(b, from);
                }
            }
            const auto restore = [](CCompany& aggregate, const std::vector<YearSums>& years,
                                    int from) {
                for (int y = from; y < static_cast<int>(years.size()); ++y)
                    Restore(aggregate.GetYear(y), years[static_cast<size_t>(y)], y == 0);
            };
            restore(agg->combined.GetCompany(-1), sums.both, bothFrom[0]);
            for (size_t k = 0; k < combinedFrom.size(); ++k)
                restore(agg->combined.GetCompany(static_cast<int>(k)), sums.combined[k],
                        combinedFrom[k]);
            for (size_t j = 0; j < consolidatedFrom.size(); ++j)
                restore(view.GetScenario(static_cast<int>(j)).GetCompany(-1), sums.consolidated[j],
                        consolidatedFrom[j]);
        }
    } catch (const ModelError&) {
        return false;
    } catch (const FiguresTooLarge&) {
        return false;
    }
    for (auto& scenario : d.withdrawn)
        std::fill(scenario.begin(), scenario.end(), std::numeric_limits<int>::max());
    d.valid = true;
    return true;
}

}  // namespace Calc
