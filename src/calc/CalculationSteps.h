#pragma once

// What the steps of the calculation share: the year being calculated, the tax rates of its
// months, the aggregates a company adds into and the sums kept of them. Only the calculation's
// own files include this.

#include <array>
#include <optional>
#include <vector>

#include "calc/Calculation.h"
#include "model/Items.h"
#include "model/PERT.h"

namespace Calc {

using Database::AddChecked;
using Database::AddFigure;
using Database::CCompany;
using Database::CScenario;
using Database::CTabView;
using Database::CYear;
using Database::Figure;
using Database::FiguresTooLarge;
using Database::ModelError;
using Database::MulDivTrunc;
using Database::Ratio;
using Database::Wide;
using Item::CBank;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;
using Item::Months;

namespace Steps {

// -value, exact for every 64-bit value.
inline Wide Minus(Money value) {
    return -static_cast<Wide>(value);
}

// The sum of the terms as a figure (within +-kLargestFigure), formed exactly.
template <class... Terms>
inline Money FigureSum(Terms... terms) {
    return Figure((Wide{0} + ... + static_cast<Wide>(terms)));
}

inline bool ExpectedCounts(const CYear& year, int m) {
    return year.display.includeHiddenColumns || year.display.expectedShown[m];
}

inline bool ActualCounts(const CYear& year, int m) {
    return year.display.includeHiddenColumns || year.display.actualShown[m];
}

// Positive remainder of a modulo 12.
inline int Slot(long long absolute) {
    return static_cast<int>(((absolute % 12) + 12) % 12);
}

// The percentage of each rate of each tax setup at each fiscal position of a year.
struct RateTable {
    struct Setup {
        bool compound = false;
        std::vector<std::array<Rate, 12>> rates;  // [rate][fiscal position]
    };
    std::vector<Setup> setups;

    // The setup's rates, or nullptr when the choice names no rate.
    const std::array<Rate, 12>* Find(size_t setup, int choice) const {
        if (setup >= setups.size() || choice < 0) return nullptr;
        const auto& rates = setups[setup].rates;
        return static_cast<size_t>(choice) < rates.size() ? &rates[static_cast<size_t>(choice)]
                                                          : nullptr;
    }
};

// What one year's pass needs to know about where it stands.
struct YearContext {
    CCompany& company;
    CYear& year;
    CYear* previous;
    CYear* next;
    int taxMode;
    std::array<CItem*, Item::kCaptionRowCount> captions;
    const RateTable& rates;

    CItem& Caption(int row) const { return *captions[static_cast<size_t>(row)]; }
};

// ---- the tax step ----

// The rates of the company's tax setups at the fiscal positions of a year.
void BuildRateTable(const CCompany& company, int firstAbsoluteMonth, int startMonth,
                    RateTable& table);
// A row's tax per setup and month, added into the year's tax items.
void RowTax(const YearContext& ctx, CItem& row);
// Gathers a tax item's monthly tax into tax periods and books the payments and refunds, then
// writes its cash effect into the tax row.
// carryOnly: books only the payments and refunds that fall into the next year's tax item (to
// rebuild that item when the next year is calculated again on its own) and writes no tax row.
void TaxPeriodStep(const YearContext& ctx, CTaxSum& tax, int position, bool carryOnly = false);

// ---- balances and interest ----

// An investment's or loan's interest, payments and balances, carried into the next year.
void LoanStep(const YearContext& ctx, CLoan& loan, int type, int position);
// The bank row's interest and balances, carried into the next year.
void BankStep(const YearContext& ctx, CBank& bank);

// ---- the pipeline ----

// Calculates the years of a company from year `from` on (the years before must hold the values
// of a calculation of the same inputs); false when the view's pass must end.
bool CalculateCompany(CCompany& company, int taxMode, int from);

// ---- consolidation ----

struct Aggregates {
    CScenario& combined;
    Wide totalWeight;   // W, never 0
    bool equalWeights;  // the user scenarios weigh nothing: each counts once
};

// The three aggregate copies a real company adds into: the consolidated company of its scenario
// (B), its own company in the combined scenario (C) and the consolidated company of the combined
// scenario (D).
enum class Aggregate { Consolidated, Combined, CombinedConsolidated };

// The aggregates of a view, or nullopt when the view has no combined scenario.
std::optional<Aggregates> AggregatesOf(CTabView& view);

// Adds year y of company k of scenario j into the same year of one aggregate; reset clears the
// aggregate's year first (its first contribution of the pass).
void AddInto(const Aggregates& agg, Aggregate which, CScenario& scenario, int j, int k, int y,
             CYear& target, bool reset);
// Adds year y of company k of scenario j into the consolidated company of scenario j (B), company
// k of the combined scenario (C) and the consolidated company of the combined scenario (D).
void Consolidate(const Aggregates& agg, CScenario& scenario, int j, int k, int y);
// Scales an aggregate year built at ten times its value back to cents.
void ScaleYear(CYear& year);

// Applies f to every row of types 0..11 of every year of a company.
template <class F>
void ForEachAggregateRow(CCompany& company, F&& f) {
    for (const auto& year : company.years) {
        for (int type = 0; type <= Item::Total; ++type) {
            for (const auto& row : year->Items(type))
                f(*row, year.get() == company.years.Find(0));
        }
    }
}

// ---- the kept sums of the aggregates ----

struct YearSums {
    std::vector<Money> values;  // the money arrays the consolidation adds, row by row
    Money bases[2] = {0, 0};
};

struct ViewSums {
    std::vector<std::vector<YearSums>> consolidated;  // [scenario][year]
    std::vector<std::vector<YearSums>> combined;      // [company][year]
    std::vector<YearSums> both;                       // [year]
};

// Keeps the unscaled aggregates of a view after its consolidation; false when the view's
// structure does not allow keeping them.
bool CaptureView(CTabView& view, const Aggregates& agg, ViewSums& sums);

// The aggregates of a whole pass over a view built in flat sums, one contiguous block per
// aggregate year, and written into the aggregates' rows once at the end: the consolidation then
// streams through its targets instead of visiting three rows of the model per row of a company.
// It needs every company and aggregate of the view to hold the same rows; the sums are those the
// kept sums hold.
class FlatConsolidation {
  public:
    // False when the view's structure does not allow it (the pass then adds into the rows).
    bool Prepare(CTabView& view, const Aggregates& agg);
    // As Consolidate, into the sums. Throws StructureDiffers when the company's year holds other
    // rows than the aggregates.
    void Add(const Aggregates& agg, CScenario& scenario, int j, int k, int y);
    // Writes every aggregate year from its sums: reset as on its first contribution, the sums
    // put in, scaled back to cents.
    void Write(CTabView& view, const Aggregates& agg);

    struct StructureDiffers {};
    ViewSums sums;

  private:
    // The row classes of each year's lists of types 0..11, as every company holds them.
    std::vector<std::array<std::vector<Item::ItemClass>, Item::Total + 1>> layout_;
};

}  // namespace Steps

struct AggregateSums::Data {
    bool valid = false;
    std::vector<Steps::ViewSums> views;
    // Per user scenario and company, the first year whose contributions were withdrawn.
    std::vector<std::vector<int>> withdrawn;
};

}  // namespace Calc
