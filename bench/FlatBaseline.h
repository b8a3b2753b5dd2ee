#pragma once

#include <cstdint>
#include <vector>

#include "model/Money.h"
#include "model/PERT.h"

namespace bench {

// The forecast's inputs copied into flat arrays, one block per company and year, with the
// aggregates beside them: the floor under any calculation pass over the same data. Pass() does
// the calculation's arithmetic (percentages of income and of the year before, category totals,
// tax per row with the division of inclusive amounts, tax periods, loan and bank interest and
// balances, derived lines twice, weighted consolidation into the three aggregates with their
// truncations, final scaling) but none of its walking of the model tree.
class FlatForecast {
  public:
    explicit FlatForecast(const Database::CPERT& root);
    void Pass();
    // A checksum of every value written, so that the work cannot be optimised away.
    std::int64_t Checksum() const;
    // After a pass: the caption row's value (kind 0 expected, 1 actual) in calendar month m of a
    // year of a user company, or of the combined consolidated company when scenario is -1; to
    // check that the baseline computes what the calculation computes.
    std::int64_t CaptionValue(int view, int scenario, int company, int year, int row, int kind,
                              int m) const;

  private:
    using Money = std::int64_t;

    // One year of one company. Money arrays are [row][12] unless said otherwise.
    struct Year {
        int start = 0;
        int months = 12;
        int rows = 0;   // ordinary rows (types 0..6), in type order
        int slots = 0;  // tax setups
        int loans = 0;  // investments then loans
        std::vector<int> type, hidden, sign;
        std::vector<Money> expected, actual;  // read, and expected written (modes)
        std::vector<Money> percent, mode;     // read
        std::vector<Money> rates;             // [row][slot][fiscal position], -1 none
        std::vector<int> compound;            // [slot]
        std::vector<int> periodEnd, periodLength, delay, taxHidden;  // [slot]
        std::vector<Money> tax;                 // [slot][10][12]; 8, 9 adjustments (read)
        std::vector<int> useActualTax;          // [slot][12]
        std::vector<int> loanType, loanHidden;  // [loan]
        std::vector<Money> loanIn;              // [loan][8][12]
        std::vector<Money> loanOut;             // [loan][7][12]
        std::vector<Money> loanOpening;         // [loan][2]
        std::vector<int> loanUseActual;         // [loan][12]
        bool hasBank = false;
        std::vector<Money> bankIn;   // [10][12]
        std::vector<Money> bankOut;  // [4][12]
        Money bankOpening[2] = {0, 0};
        std::vector<int> bankUseActual;  // [12]
        int bankHide[2] = {0, 0};
        std::vector<int> expectedCounts, actualCounts;  // [12]
        std::vector<Money> captions;                    // [18][2][12]
        Money bases[2] = {0, 0};
    };
    struct Company {
        double weight = 1.0;
        std::vector<Year> years;
    };
    struct Scenario {
        double weight = 1.0;
        std::vector<Company> companies;
    };
    // The money arrays that an aggregate year adds up, in one block.
    struct AggregateYear {
        std::vector<Money> values;
        Money bases[2] = {0, 0};
    };
    struct View {
        int taxMode = 1;
        double totalWeight = 1.0;
        std::vector<Scenario> scenarios;
        std::vector<std::vector<AggregateYear>> consolidated;  // [scenario][year]
        std::vector<std::vector<AggregateYear>> combined;      // [company][year]
        std::vector<AggregateYear> both;                       // [year]
    };

    void CalculateYear(const View& view, Year& year, const Year* previous, Year* next);
    static void AddInto(AggregateYear& target, const Year& source, const Database::Ratio& a,
                        const Database::Ratio& b, int mode, bool reset);

    std::vector<View> views_;
};

}  // namespace bench
