#pragma once

#include "model/Names.h"
#include "model/PERT.h"

namespace Database {

// Region codes of the regional settings; any other value is New Zealand.
enum Region : int {
    NewZealand = 0,
    Australia = 1,
    UnitedKingdom = 2,
    CanadaGst = 3,   // Alberta, Northwest Territories, Nunavut, Yukon
    CanadaHst = 4,   // New Brunswick, Newfoundland, Labrador, Nova Scotia
    CanadaWest = 5,  // British Columbia, Manitoba, Saskatchewan
    Ontario = 6,
    PrinceEdwardIsland = 7,
    Quebec = 8,
    Blank = 9,
};

// A calendar date; month 1 = January.
struct CalendarDate {
    int year = 2000;
    int month = 1;
    int day = 1;
};

// First calendar month (0 = January) of the financial year of a region.
int RegionStartMonth(int region);

// Number of the financial year of the region that contains the date.
int FinancialYearContaining(int region, const CalendarDate& today);

// Creates the tax setups, rates and dated rates of the region through the root's operations. The
// Advanced edition gets a federal and a provincial setup where the region has both; the other
// editions one setup with a combined code. Blank creates none.
int CreateRegionalTaxSetups(CPERT& root, int region, Edition edition);

// Replaces the contents of the root by a new forecast: the hidden "Default" view, the hidden
// combined scenario and consolidated company, the financial year of the region that contains
// today, the region's tax setups, "Company 1" and "Scenario 1". 0 on success.
int NewForecast(CPERT& root, int region, Edition edition, const CalendarDate& today);

}  // namespace Database
