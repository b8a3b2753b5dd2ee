/*
 * Rebuilds a root as a new forecast and supplies the regional figures it starts from: start month,
 * financial year number and tax setups. NewForecast empties the views and then works through the
 * root's own add operations, so no company or rate is built directly here. Tax tables are nested
 * literal lists walked by AddSetups; regions with a federal and a provincial tax go through
 * AddCanadianSetups instead. Both read the root's count to learn the index of what they add next,
 * which works only once view, combined scenario and consolidated company exist.
 */
#include "model/NewForecast.h"

#include <initializer_list>

namespace Database {
namespace {

struct DatedRate {
    int year;
    int month;  // 0 = January
    // In hundredths of a percent: 1500 is 15%, 1250 is 12.5%.
    Rate rate;
};

// An initializer_list does not own its elements. The arrays behind these nested lists last only
// for the call they are written in, so the structs can be walked but must not be stored.
struct RateDefault {
    const char* code;
    std::initializer_list<DatedRate> history;
};

struct SetupDefault {
    const char* name;
    int periodEndMonth;
    int periodLength;
    int paymentDelay;
    bool compound;
    std::initializer_list<RateDefault> rates;
};

// Both -1 and 10 give 0, so the switches below see only declared region codes.
int NormalRegion(int region) {
    return region >= 0 && region <= Blank ? region : NewZealand;
}

// Canadian regions: a federal GST and a provincial tax (Advanced), or one setup with the combined
// code (other editions). Every rate applies from 1950.
int AddCanadianSetups(CPERT& root, Edition edition, const char* federal, const char* federalCode,
                      const char* provincial, const char* provincialCode, Rate provincialRate,
                      bool provincialCompound, const char* combinedCode, Rate combinedRate) {
    const auto add = [&](int setup, const char* code, Rate rate) {
        // Rates are appended, so the count before the addition is the new rate's position: with
        // two rates present it is 2.
        const int position = root.GetTaxRateCount(setup);
        return root.AddTaxRate(setup, code) | root.AddSubRate(setup, position, 1950, 0, rate);
    };
    // Read before anything is added, so first is the federal setup and first + 1 the provincial
    // one.
    const int first = root.GetTaxSetupCount();
    int result = root.AddTaxSetup(federal, 3, 3, 1, false);
    result |= add(first, federalCode, 600);
    if (edition == Edition::Advanced) {
        result |= add(first, "E", 0);
        result |= root.AddTaxSetup(provincial, 3, 3, 1, provincialCompound);
        result |= add(first + 1, provincialCode, provincialRate);
        result |= add(first + 1, "E", 0);
    } else {
        result |= add(first, provincialCode, provincialRate);
        // The combined rate is passed in, not summed here. For Quebec it is 600 + 750 + 6% of 750
        // = 1395, with the compounding already included, since this single setup is created with
        // compound false.
        result |= add(first, combinedCode, combinedRate);
        result |= add(first, "E", 0);
    }
    return result;
}

int AddSetups(CPERT& root, std::initializer_list<SetupDefault> setups) {
    int result = 0;
    for (const auto& setup : setups) {
        const int s = root.GetTaxSetupCount();
        result |= root.AddTaxSetup(setup.name, setup.periodEndMonth, setup.periodLength,
                                   setup.paymentDelay, setup.compound);
        for (const auto& rate : setup.rates) {
            // Positions are read from one company while the additions reach every company, so
            // setups and rates must be numbered alike in all of them.
            const int r = root.GetTaxRateCount(s);
            result |= root.AddTaxRate(s, rate.code);
            for (const auto& dated : rate.history) {
                result |= root.AddSubRate(s, r, dated.year, dated.month, dated.rate);
            }
        }
    }
    return result;
}

}  // namespace

int RegionStartMonth(int region) {
    switch (NormalRegion(region)) {
        case Australia:
            return 6;
        case Blank:
            return 9;
        default:
            return 3;
    }
}

int FinancialYearContaining(int region, const CalendarDate& today) {
    // today.month counts from 1 and the start month from 0, so > means "in or after the start
    // month". For New Zealand, April 2024 gives 4 > 3 and year 2025; March 2024 gives 3 > 3, which
    // is false, and year 2024.
    return today.year + (today.month > RegionStartMonth(region) ? 1 : 0);
}

int CreateRegionalTaxSetups(CPERT& root, int region, Edition edition) {
    switch (NormalRegion(region)) {
        case NewZealand:
            return AddSetups(root, {{"GST",
                                     3,
                                     2,
                                     1,
                                     false,
                                     {{"E", {{1986, 0, 0}}},
                                      {"S", {{1986, 9, 1000}, {1989, 6, 1250}, {2010, 9, 1500}}},
                                      {"N", {{1986, 0, 0}}},
                                      {"Z", {{1986, 0, 0}}}}}});
        case Australia:
            return AddSetups(root, {{"GST",
                                     6,
                                     3,
                                     1,
                                     false,
                                     {{"CAF", {{2000, 6, 0}}},
                                      {"CAG", {{2000, 6, 1000}}},
                                      {"CAI", {{2000, 6, 0}}},
                                      {"EXP", {{2000, 6, 0}}},
                                      {"FRE", {{2000, 6, 0}}},
                                      {"GST", {{2000, 6, 1000}}},
                                      {"NCF", {{2000, 6, 0}}},
                                      {"NCG", {{2000, 6, 1000}}},
                                      {"NCI", {{2000, 6, 0}}}}}});
        case UnitedKingdom:
            return AddSetups(root, {{"VAT",
                                     3,
                                     3,
                                     1,
                                     false,
                                     {{"S", {{1973, 3, 1750}, {2008, 11, 1500}, {2010, 0, 1750}}},
                                      {"R", {{1973, 3, 500}}},
                                      {"Z", {{1973, 3, 0}}}}}});
        case CanadaGst:
            return AddSetups(
                root,
                {{"GST", 3, 3, 1, false, {{"GST", {{1950, 0, 600}}}, {"E", {{1950, 0, 0}}}}}});
        case CanadaHst:
            return AddSetups(
                root,
                {{"HST", 3, 3, 1, false, {{"HST", {{1950, 0, 1400}}}, {"E", {{1950, 0, 0}}}}}});
        case CanadaWest:
            return AddCanadianSetups(root, edition, "GST", "GST", "PST", "PST", 700, false, "G&P",
                                     1300);
        case Ontario:
            return AddCanadianSetups(root, edition, "GST", "GST", "PST", "PST", 800, false, "G&P",
                                     1400);
        case PrinceEdwardIsland:
            return AddCanadianSetups(root, edition, "GST", "GST", "PST", "PST", 1000, true, "G&P",
                                     1670);
        case Quebec:
            // The edition changes only the name of the federal setup; its rate has the code TPS
            // either way.
            return AddCanadianSetups(root, edition, edition == Edition::Advanced ? "TPS" : "GST",
                                     "TPS", "TVQ", "TVQ", 750, true, "T&T", 1395);
        default:
            return 0;  // Blank
    }
}

int NewForecast(CPERT& root, int region, Edition edition, const CalendarDate& today) {
    region = NormalRegion(region);
    // Only the views are cleared; settings such as margins and brackets keep their values. From
    // here the old forecast is gone, even when a later step fails.
    root.views.Clear();
    int result = root.AddView("Default", -1);
    result |= root.SetViewHidden(0, true);
    // The first scenario added is the combined one, addressed as -1, and later ones count from 0.
    // Companies follow the same scheme.
    result |= root.AddScenario("Consolidated", 0, 0);
    result |= root.SetScenarioHidden(-1, true);
    result |= root.AddCompany("Consolidated", 1.0, 0);
    result |= root.SetCompanyHidden(-1, true);
    // Years and tax setups go to the companies that exist at this moment; with none, the
    // operations would return 0 without doing anything. The consolidated company must therefore be
    // added first.
    result |= root.AddYear(FinancialYearContaining(region, today), RegionStartMonth(region), 12, 1);
    result |= CreateRegionalTaxSetups(root, region, edition);
    result |= root.AddCompany("Company 1", 1.0, 0);
    result |= root.SetCompanyHidden(0, false);
    result |= root.AddScenario("Scenario 1", 1, 0);
    result |= root.SetScenarioHidden(0, false);
    return result != 0 ? 1 : 0;
}

}  // namespace Database
