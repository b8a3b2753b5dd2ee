/*
 * Tests the tax model and the building of a new forecast. A company holds tax setups, a setup
 * holds rates and a rate holds dated sub-rates; a row's tax slots name one rate position per
 * setup, with -1 for no rate. The first tests change these and read them back, since positions,
 * tax items, captions and slots have to move together. The later ones compare a new forecast's
 * setups, written out as text, with a table by region and edition, and check its first financial
 * year. Months count from 0, while the date handed to NewForecast counts them from 1.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DefinedStates.h"
#include "ForecastFixture.h"
#include "model/NewForecast.h"

using Database::CalendarDate;
using Database::CCompany;
using Database::CPERT;
using Database::CTaxRate;
using Database::Edition;
using Item::CItem;
using test::MakeForecast;
using test::YearOf;

namespace {

// Month 9 is October and 6 is July: the rate is 1000 from October 1986, 1250 from July 1989 and
// 1500 from October 2010.
void AddNzStandardHistory(CTaxRate& rate) {
    rate.AddSubRate(1986, 9, 1000);
    rate.AddSubRate(1989, 6, 1250);
    rate.AddSubRate(2010, 9, 1500);
}

// A sub-rate applies from its own month on: month 8 of 2010 still gives 1250 and month 9 gives
// 1500. Before the first sub-rate, or with none at all, the rate is 0.
TEST(TaxTest, RateLookupTakesTheLastSubRateInForce) {
    CTaxRate rate("S");
    AddNzStandardHistory(rate);
    EXPECT_EQ(rate.GetRate(1989, 8), 1250);  // September 1989
    EXPECT_EQ(rate.GetRate(2010, 8), 1250);
    EXPECT_EQ(rate.GetRate(2010, 9), 1500);
    EXPECT_EQ(rate.GetRate(1986, 8), 0);
    EXPECT_EQ(rate.GetRate(1986, 9), 1000);
    EXPECT_EQ(rate.GetRate(2030, 0), 1500);
    EXPECT_EQ(CTaxRate().GetRate(2020, 5), 0);
    EXPECT_EQ(CTaxRate().GetName(), "N");
}

TEST(TaxTest, LookupFollowsListOrderWhenSubRatesAreOutOfOrder) {
    CTaxRate rate("S");
    // Append is used instead of AddSubRate because it keeps the order given here. Both entries
    // have started by January 2011, so their place in the list decides.
    rate.subRates.Append(std::make_unique<Database::CTaxSubRate>(2010, 9, 1500));
    rate.subRates.Append(std::make_unique<Database::CTaxSubRate>(1989, 6, 1250));
    EXPECT_EQ(rate.GetRate(2011, 0), 1250);  // the last qualifying entry, not the latest date
}

// AddSubRate inserts by date, which the lookup depends on: had the entries stayed in the order
// added, January 2011 would give 1250 from the last entry rather than 1500.
TEST(TaxTest, SubRatesAddedOutOfOrderAreKeptInDateOrder) {
    CTaxRate rate("S");
    rate.AddSubRate(2010, 9, 1500);
    rate.AddSubRate(1986, 9, 1000);
    rate.AddSubRate(1989, 6, 1250);
    ASSERT_EQ(rate.subRates.Count(), 3);
    EXPECT_EQ(rate.subRates.At(0).effectiveYear, 1986);
    EXPECT_EQ(rate.subRates.At(1).effectiveYear, 1989);
    EXPECT_EQ(rate.subRates.At(2).effectiveYear, 2010);
    EXPECT_EQ(rate.GetRate(2011, 0), 1500);
    EXPECT_EQ(rate.GetRate(1990, 0), 1250);
    // A second percentage for the same month supersedes the first.
    rate.AddSubRate(1989, 6, 1300);
    // The lookup alone is checked; the test leaves open whether the older entry stays in the list.
    EXPECT_EQ(rate.GetRate(1990, 0), 1300);
}

// Tax item n of a year and slot n of a row belong to setup n, so adding, renaming, moving or
// removing a setup has to carry them along in all companies.
TEST(TaxTest, SetupOperationsKeepItemsAndSlotsInStep) {
    auto root = MakeForecast();
    root->AddItem("Sales", Item::Income);
    ASSERT_EQ(root->AddTaxSetup("", 3, 2, 1, false), 0);  // an empty name becomes "Tax"
    ASSERT_EQ(root->AddTaxSetup("PST", 3, 3, 1, true), 0);
    for (auto* company : root->CollectCompanies()) {
        ASSERT_EQ(company->GetTaxSetupCount(), 2);
        EXPECT_EQ(company->GetTaxSetup(0).GetName(), "Tax");
        EXPECT_TRUE(company->GetTaxSetup(1).compound);
        for (const auto& year : company->years) {
            EXPECT_EQ(test::Names(*year, Item::Tax), "Tax,PST");
            EXPECT_EQ(year->GetItemAs<CItem>(Item::Income, 0).taxSlots.size(), 2u);
        }
    }
    // The -1 arguments leave the month at 3 and the delay at 1, while the length goes from 2 to 3.
    // The new name must also reach the tax item and the caption in Total row 12.
    ASSERT_EQ(root->EditTaxSetup(0, "GST", -1, 3, -1, false), 0);
    auto& setup = root->GetTaxSetup(0);
    EXPECT_EQ(setup.GetName(), "GST");
    EXPECT_EQ(setup.periodEndMonth, 3);
    EXPECT_EQ(setup.periodLength, 3);
    EXPECT_EQ(setup.paymentDelay, 1);
    // This reference is used again after the move and the removal below, so it depends on those
    // operations changing the year in place.
    auto& year = YearOf(*root, 0, 0, 0);
    EXPECT_EQ(test::Names(year, Item::Tax), "GST,PST");
    EXPECT_EQ(year.GetItem(Item::Total, 12).GetName(), "NET MOVEMENT BEFORE GST/PST");

    for (auto* company : root->CollectCompanies()) {
        // The setups have no rates here, so 1 and 0 serve as marks to follow: 1 belongs to GST and
        // 0 to PST. Moving PST to the front turns {1, 0} into {0, 1}, and removing PST then drops
        // its slot and leaves {1}.
        company->GetYear(0).GetItemAs<CItem>(Item::Income, 0).taxSlots = {1, 0};
    }
    ASSERT_EQ(root->MoveTaxSetup(1, -1), 0);
    EXPECT_EQ(root->GetTaxSetup(0).GetName(), "PST");
    EXPECT_EQ(test::Names(year, Item::Tax), "PST,GST");
    EXPECT_EQ(year.GetItemAs<CItem>(Item::Income, 0).taxSlots, (std::vector<int>{0, 1}));

    ASSERT_EQ(root->RemoveTaxSetup(0), 0);
    EXPECT_EQ(root->GetTaxSetupCount(), 1);
    EXPECT_EQ(test::Names(year, Item::Tax), "GST");
    EXPECT_EQ(year.GetItemAs<CItem>(Item::Income, 0).taxSlots, (std::vector<int>{1}));
    EXPECT_EQ(year.GetItem(Item::Total, 12).GetName(), "NET MOVEMENT BEFORE GST");
    EXPECT_EQ(root->RemoveTaxSetup(4), 1);
    EXPECT_EQ(root->EditTaxSetup(4, "x", 1, 1, 1, false), 1);
}

TEST(TaxTest, RateOperationsRenumberTheRowsChoices) {
    auto root = MakeForecast();
    root->AddItem("A", Item::Income);
    root->AddItem("B", Item::Income);
    root->AddItem("C", Item::Income);
    root->AddTaxSetup("GST", 3, 2, 1, false);
    for (const char* code : {"E", "S", "Z"})
        ASSERT_EQ(root->AddTaxRate(0, code), 0);
    EXPECT_EQ(root->GetTaxRateCount(0), 3);
    // E, S and Z stand at 0, 1 and 2. Row A takes S, B takes Z and C takes E, which gives one row
    // on the rate about to go, one above it and one below.
    root->EditItem(Item::Income, 0, "", 0, 1, -1);
    root->EditItem(Item::Income, 1, "", 0, 2, -1);
    root->EditItem(Item::Income, 2, "", 0, 0, -1);
    // Removing S at 1 leaves A without a rate (-1), moves B from 2 to 1 so that it keeps Z, and
    // leaves C at 0.
    ASSERT_EQ(root->RemoveTaxRate(0, 1), 0);
    test::ForEveryYear(*root, [](Database::CYear& y) {
        EXPECT_EQ(y.GetItemAs<CItem>(Item::Income, 0).taxSlots[0], -1);
        EXPECT_EQ(y.GetItemAs<CItem>(Item::Income, 1).taxSlots[0], 1);
        EXPECT_EQ(y.GetItemAs<CItem>(Item::Income, 2).taxSlots[0], 0);
    });
    EXPECT_EQ(root->GetTaxRate(0, 1)->code, "Z");

    // Copies are deep: changing the dialog's rate object afterwards changes nothing.
    CTaxRate built("S");
    AddNzStandardHistory(built);
    // The copy lands at position 2, behind E and Z. If the companies shared sub-rates with the
    // original, clearing its list in the next line would turn their 1500 into 0.
    ASSERT_EQ(root->AddTaxRateCopy(0, built), 0);
    built.subRates.Clear();
    for (auto* company : root->CollectCompanies()) {
        EXPECT_EQ(company->GetTaxRate(0, 2)->GetRate(2011, 0), 1500);
    }
    CTaxRate replacement("X");
    replacement.AddSubRate(2000, 0, 700);
    // The replacement takes over position 0 from E, so slots naming 0 keep their number and now
    // mean X.
    ASSERT_EQ(root->ReplaceTaxRate(0, 0, replacement), 0);
    for (auto* company : root->CollectCompanies()) {
        EXPECT_EQ(company->GetTaxRate(0, 0)->code, "X");
        EXPECT_EQ(company->GetTaxRate(0, 0)->GetRate(2001, 0), 700);
    }
    // This sub-rate is added after the one for 2000 but sorts before it: 1995 finds 300, and 2001
    // still finds 700.
    ASSERT_EQ(root->AddSubRate(0, 0, 1990, 0, 300), 0);
    EXPECT_EQ(root->GetTaxRate(0, 0)->GetRate(1995, 0), 300);
    EXPECT_EQ(root->GetTaxRate(0, 0)->GetRate(2001, 0), 700);

    // A missing setup or rate is refused with code 1, while GetTaxRate answers with a null
    // pointer, so its result needs a test where the position is in doubt.
    EXPECT_EQ(root->AddTaxRate(3, "E"), 1);
    EXPECT_EQ(root->RemoveTaxRate(0, 9), 1);
    EXPECT_EQ(root->AddSubRate(0, 9, 2000, 0, 1), 1);
    EXPECT_EQ(root->ReplaceTaxRate(1, 0, replacement), 1);
    EXPECT_EQ(root->GetTaxRate(0, 9), nullptr);
}

// "GST(3,2,1,-):E[1986/0=0];S[...]|..." for the setups of a company.
std::string Describe(const CCompany& company) {
    // Setups, rates and sub-rates are written in list order, so comparing the text also catches a
    // wrong order. A company without setups gives an empty string.
    std::string out;
    for (const auto& setup : company.taxSetups) {
        if (!out.empty()) out += "|";
        out += setup->GetName() + "(" + std::to_string(setup->periodEndMonth) + "," +
               std::to_string(setup->periodLength) + "," + std::to_string(setup->paymentDelay) +
               "," + (setup->compound ? "c" : "-") + "):";
        // Flags mark the first rate and sub-rate, because out already holds the setup's text here
        // and its emptiness no longer tells.
        bool firstRate = true;
        for (const auto& rate : setup->rates) {
            if (!firstRate) out += ";";
            firstRate = false;
            out += rate->code + "[";
            bool firstSub = true;
            for (const auto& sub : rate->subRates) {
                if (!firstSub) out += ",";
                firstSub = false;
                out += std::to_string(sub->effectiveYear) + "/" +
                       std::to_string(sub->effectiveMonth) + "=" + std::to_string(sub->rate);
            }
            out += "]";
        }
    }
    return out;
}

// setups is a borrowed pointer, so the strings behind c_str() must live as long as the table that
// uses them.
struct RegionCase {
    int region;
    Edition edition;
    const char* setups;
};

TEST(NewForecastTest, EveryRegionGetsItsTaxSetupsInEveryCompany) {
    const std::string nz =
        "GST(3,2,1,-):E[1986/0=0];S[1986/9=1000,1989/6=1250,2010/9=1500];N[1986/0=0];"
        "Z[1986/0=0]";
    const std::string au =
        "GST(6,3,1,-):CAF[2000/6=0];CAG[2000/6=1000];CAI[2000/6=0];EXP[2000/6=0];FRE[2000/6=0];"
        "GST[2000/6=1000];NCF[2000/6=0];NCG[2000/6=1000];NCI[2000/6=0]";
    const std::string uk =
        "VAT(3,3,1,-):S[1973/3=1750,2008/11=1500,2010/0=1750];R[1973/3=500];Z[1973/3=0]";
    const std::string gst = "GST(3,3,1,-):GST[1950/0=600];E[1950/0=0]";
    const std::string hst = "HST(3,3,1,-):HST[1950/0=1400];E[1950/0=0]";
    // Where Advanced gives region 5 two setups, Standard gives one, whose G&P rate of 1300 is the
    // sum of 600 and 700. Region 9 gets no setup, and the numbers 42 and -1 fall back to the
    // setups of region 0.
    const RegionCase cases[] = {
        {0, Edition::Advanced, nz.c_str()},
        {0, Edition::Basic, nz.c_str()},
        {1, Edition::Standard, au.c_str()},
        {2, Edition::Advanced, uk.c_str()},
        {3, Edition::Advanced, gst.c_str()},
        {3, Edition::Standard, gst.c_str()},
        {4, Edition::Basic, hst.c_str()},
        {5, Edition::Advanced,
         "GST(3,3,1,-):GST[1950/0=600];E[1950/0=0]|"
         "PST(3,3,1,-):PST[1950/0=700];E[1950/0=0]"},
        {5, Edition::Standard,
         "GST(3,3,1,-):GST[1950/0=600];PST[1950/0=700];G&P[1950/0=1300];E[1950/0=0]"},
        {6, Edition::Advanced,
         "GST(3,3,1,-):GST[1950/0=600];E[1950/0=0]|"
         "PST(3,3,1,-):PST[1950/0=800];E[1950/0=0]"},
        {6, Edition::Basic,
         "GST(3,3,1,-):GST[1950/0=600];PST[1950/0=800];G&P[1950/0=1400];E[1950/0=0]"},
        {7, Edition::Advanced,
         "GST(3,3,1,-):GST[1950/0=600];E[1950/0=0]|"
         "PST(3,3,1,c):PST[1950/0=1000];E[1950/0=0]"},
        {7, Edition::Standard,
         "GST(3,3,1,-):GST[1950/0=600];PST[1950/0=1000];G&P[1950/0=1670];E[1950/0=0]"},
        {8, Edition::Advanced,
         "TPS(3,3,1,-):TPS[1950/0=600];E[1950/0=0]|"
         "TVQ(3,3,1,c):TVQ[1950/0=750];E[1950/0=0]"},
        {8, Edition::Standard,
         "GST(3,3,1,-):TPS[1950/0=600];TVQ[1950/0=750];T&T[1950/0=1395];E[1950/0=0]"},
        {9, Edition::Advanced, ""},
        {42, Edition::Advanced, nz.c_str()},
        {-1, Edition::Standard, nz.c_str()},
    };
    for (const auto& c : cases) {
        // Adds the region and edition to failures below, whose own messages do not name them.
        SCOPED_TRACE("region " + std::to_string(c.region) + " edition " +
                     std::to_string(static_cast<int>(c.edition)));
        CPERT root;
        ASSERT_EQ(Database::NewForecast(root, c.region, c.edition, {2026, 12, 14}), 0);
        const auto companies = root.CollectCompanies();
        // Two scenarios, the combined one and Scenario 1, each hold a consolidated company and
        // Company 1, which makes four.
        ASSERT_EQ(companies.size(), 4u);
        for (auto* company : companies) {
            EXPECT_EQ(Describe(*company), c.setups);
            // Every setup has its twin tax item in the year.
            std::string names;
            std::string items;
            // The same names are joined twice: with / as the caption shows them, and with a comma
            // as test::Names returns them.
            for (const auto& setup : company->taxSetups) {
                names += (names.empty() ? "" : "/") + setup->GetName();
                items += (items.empty() ? "" : ",") + setup->GetName();
            }
            EXPECT_EQ(test::Names(company->GetYear(0), Item::Tax), items);
            // The captions are rewritten when a tax item is added; a year without tax keeps
            // the caption row's own name.
            EXPECT_EQ(company->GetYear(0).GetItem(Item::Total, 12).GetName(),
                      names.empty() ? "Net Movement Before " : "NET MOVEMENT BEFORE " + names);
        }
    }
}

// number is the calendar year in which the financial year ends, and startMonth counts from 0, so 3
// is April.
struct YearCase {
    int region;
    CalendarDate today;
    int number;
    int startMonth;
};

TEST(NewForecastTest, TheFirstYearIsTheFinancialYearThatContainsToday) {
    // Several dates sit right at a boundary: for region 0, 31 March 2026 still belongs to year
    // 2026, and 1 April 2026 opens year 2027.
    const YearCase cases[] = {
        {0, {2026, 12, 14}, 2027, 3},  // April 2026 to March 2027
        {0, {2026, 4, 1}, 2027, 3},   {0, {2026, 3, 31}, 2026, 3},
        {1, {2026, 7, 1}, 2027, 6},  // July 2026 to June 2027
        {1, {2026, 6, 30}, 2026, 6},  {2, {2027, 1, 5}, 2027, 3},
        {9, {2026, 10, 1}, 2027, 9},  {9, {2026, 9, 30}, 2026, 9},
        {8, {2026, 12, 31}, 2027, 3},
    };
    for (const auto& c : cases) {
        CPERT root;
        ASSERT_EQ(Database::NewForecast(root, c.region, Edition::Advanced, c.today), 0);
        const auto& year = root.GetCompany(0, 0, 0).GetYear(0);
        EXPECT_EQ(year.year, c.number) << c.region << " " << c.today.year << "-" << c.today.month;
        EXPECT_EQ(year.startMonth, c.startMonth);
        EXPECT_EQ(year.months, 12);
        // The year contains today.
        const auto& company = root.GetCompany(0, 0, 0);
        const auto first = company.DateOf(0, 0);
        const auto last = company.DateOf(0, 11);
        // Dates are compared as running month numbers: December 2026 is 2026 * 12 + 11 = 24323,
        // which lies between April 2026 (24315) and March 2027 (24326). The 1 is taken off because
        // today's month counts from 1 and those of DateOf count from 0.
        const int today = c.today.year * 12 + c.today.month - 1;
        EXPECT_LE(first.year * 12 + first.month, today);
        EXPECT_GE(last.year * 12 + last.month, today);
    }
}

TEST(NewForecastTest, StructureOfANewForecast) {
    CPERT root;
    // With a view already present, the count of 1 below shows that NewForecast discards what the
    // root held before.
    root.AddView("Old", -1);
    ASSERT_EQ(Database::NewForecast(root, 0, Edition::Advanced, {2026, 12, 14}), 0);
    ASSERT_EQ(root.GetViewCount(), 1);
    EXPECT_EQ(root.GetView(0).GetName(), "Default");
    EXPECT_TRUE(root.GetView(0).IsHidden());
    EXPECT_EQ(root.GetScenario(0, -1).GetName(), "Consolidated");
    EXPECT_TRUE(root.GetScenario(0, -1).IsHidden());
    EXPECT_EQ(root.GetScenario(0, -1).weight, 0);
    EXPECT_EQ(root.GetScenario(0, 0).GetName(), "Scenario 1");
    EXPECT_EQ(root.GetScenario(0, 0).weight, 1);
    EXPECT_FALSE(root.GetScenario(0, 0).IsHidden());
    // The combined scenario (-1) must hold the same companies as Scenario 1, with the consolidated
    // one hidden in both.
    for (int s : {-1, 0}) {
        EXPECT_TRUE(root.GetCompany(0, s, -1).IsHidden());
        EXPECT_EQ(root.GetCompany(0, s, 0).GetName(), "Company 1");
        EXPECT_EQ(root.GetCompany(0, s, 0).weight, 1.0);
        EXPECT_FALSE(root.GetCompany(0, s, 0).IsHidden());
    }
    // Region 0 brings one GST setup with the four rates E, S, N and Z.
    EXPECT_EQ(root.GetTaxSetupCount(), 1);
    EXPECT_EQ(root.GetTaxRateCount(0), 4);
    EXPECT_EQ(root.GetItemCount(Item::BankAC), 1);
    EXPECT_EQ(root.GetItemCount(Item::Total), 18);
}

// A slot naming a rate its setup does not have means no tax; adding or removing a rate of that
// setup leaves the row without a rate (-1, the same meaning), rather than giving it the rate that
// comes to stand at that position. Slots of other rows and setups are renumbered as always.
TEST(TaxTest, ASlotNamingAMissingRateGetsNoRateWhenTheRatesChange) {
    const std::vector<std::pair<const char*, std::function<int(CPERT&)>>> changes = {
        {"add a rate", [](CPERT& r) { return r.AddTaxRate(0, "X"); }},
        {"add a copy", [](CPERT& r) { return r.AddTaxRateCopy(0, CTaxRate("X")); }},
        {"remove rate 0", [](CPERT& r) { return r.RemoveTaxRate(0, 0); }},
    };
    for (const auto& [what, change] : changes) {
        // Each change gets a fresh forecast, because it shifts or extends the rates that the slots
        // refer to.
        auto root = test::MakeDefinedStateForecast(test::kMissingRate);
        ASSERT_EQ(change(*root), 0) << what;
        for (auto* company : root->CollectCompanies()) {
            const auto& year = company->GetYear(0);
            EXPECT_EQ(year.GetItemAs<CItem>(Item::Income, 1).taxSlots[0], -1) << what;
            // Sales keeps "S" (position 1, or 0 once "E" before it is removed).
            EXPECT_EQ(year.GetItemAs<CItem>(Item::Income, 0).taxSlots[0],
                      std::string(what) == "remove rate 0" ? 0 : 1)
                << what;
        }
    }
}

}  // namespace
