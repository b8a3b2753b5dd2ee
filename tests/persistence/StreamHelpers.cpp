/*
 * Builds forecast trees filled with pseudo-random values for tests that save and reload documents.
 * The two builders first grow the structure (rows, companies, scenarios, years), then hand the
 * finished tree to Scramble, which walks companies, years, graphs and rows and overwrites fields
 * in place. One generator is passed by reference through the whole walk, so each value depends on
 * every draw before it. Adding, removing or reordering a draw therefore changes all later values
 * for the same seed.
 */
#include "StreamHelpers.h"

namespace test {

using namespace Database;
using namespace Item;

namespace {

// Bounds are inclusive, plus and minus 10,000,000,000 cents. That does not fit in 32 bits, hence
// the 64-bit distribution.
template <class A>
void FillMoney(A& array, std::mt19937& rng) {
    std::uniform_int_distribution<std::int64_t> cents(-100'000'000'00, 100'000'000'00);
    for (auto& v : array)
        v = cents(rng);
}

template <class A>
void FillBools(A& array, std::mt19937& rng) {
    for (auto& v : array)
        v = (rng() & 1) != 0;
}

// Both low and high can be drawn, so 0, 3 yields four different values.
template <class A>
void FillInts(A& array, std::mt19937& rng, int low, int high) {
    std::uniform_int_distribution<int> dist(low, high);
    for (auto& v : array)
        v = dist(rng);
}

void ScrambleBase(CBase& base, std::mt19937& rng) {
    base.SetHidden((rng() & 1) != 0);
    base.SetPrintFlag(static_cast<std::int32_t>(rng() % 2));
}

// Base fields are set for every row, then the first cast that succeeds picks the remaining ones. A
// row of none of these four classes keeps its other fields. A class derived from one tested here
// would need its own test placed earlier, or the base branch would take it.
void ScrambleRow(CBaseItem& row, std::mt19937& rng) {
    ScrambleBase(row, rng);
    row.noteCount = static_cast<std::int32_t>(rng() % 3);
    if (auto* item = dynamic_cast<CItem*>(&row)) {
        FillMoney(item->expected, rng);
        FillMoney(item->actual, rng);
        FillMoney(item->percent, rng);
        FillInts(item->mode, rng, 0, 3);
    } else if (auto* tax = dynamic_cast<CTaxSum*>(&row)) {
        FillMoney(tax->expectedAdjustments, rng);
        FillMoney(tax->actualAdjustments, rng);
        FillBools(tax->useActualTax, rng);
        tax->expanded = static_cast<std::int32_t>(rng() % 2);
    } else if (auto* bank = dynamic_cast<CBank*>(&row)) {
        bank->hideCreditInterest = (rng() & 1) != 0;
        bank->hideOverdraftInterest = (rng() & 1) != 0;
        bank->hideOverdraftLimit = (rng() & 1) != 0;
        // The two opening balances get opposite signs, so swapping them in a round trip shows
        // unless both are zero. The cast comes before the minus because the generator returns an
        // unsigned number, and negating that would wrap around. Loans use the reverse signs.
        bank->openingActual = static_cast<Money>(rng());
        bank->openingExpected = -static_cast<Money>(rng());
        FillMoney(bank->expectedAdjustments, rng);
        FillMoney(bank->expectedOverdraftLimit, rng);
        FillMoney(bank->expectedOverdraftRate, rng);
        FillMoney(bank->expectedExcessRate, rng);
        FillMoney(bank->expectedCreditRate, rng);
        FillMoney(bank->actualCreditInterest, rng);
        FillMoney(bank->actualOverdraftInterest, rng);
        FillMoney(bank->actualAdjustments, rng);
        FillMoney(bank->actualOverdraftLimit, rng);
        FillBools(bank->useActualBalance, rng);
    } else if (auto* loan = dynamic_cast<CLoan*>(&row)) {
        loan->openingExpected = static_cast<Money>(rng());
        loan->openingActual = -static_cast<Money>(rng());
        FillMoney(loan->expectedAdvances, rng);
        FillMoney(loan->expectedRate, rng);
        FillMoney(loan->expectedPayments, rng);
        FillMoney(loan->expectedAdjustments, rng);
        FillMoney(loan->actualAdvances, rng);
        FillMoney(loan->actualInterest, rng);
        FillMoney(loan->actualPayments, rng);
        FillMoney(loan->actualAdjustments, rng);
        FillBools(loan->useActualBalance, rng);
        loan->expanded = static_cast<std::int32_t>(rng() % 2);
    }
}

void ScrambleYear(CYear& year, std::mt19937& rng) {
    ScrambleBase(year, rng);
    auto& d = year.display;
    // The list holds addresses because a list of plain bools would hold copies, and the writes
    // would never reach the display settings.
    for (bool* flag : {&d.taxExclusive, &d.brackets, &d.cents, &d.includeHiddenColumns,
                       &d.expectedTotal, &d.expectedPercentage, &d.actualTotal, &d.actualPercentage,
                       &d.varianceTotal, &d.variancePercentage, &d.extraColumn1, &d.extraColumn2}) {
        *flag = (rng() & 1) != 0;
    }
    // Must follow the loop above, which has just given this flag a random value.
    d.taxExclusive = true;  // one tax mode for the whole document
    FillBools(d.actualShown, rng);
    FillBools(d.expectedShown, rng);
    FillBools(d.varianceShown, rng);
    FillInts(year.sectionExpanded, rng, 0, 1);
    FillInts(year.captionOptions, rng, 0, 2);
    FillBools(year.captionAppendTax, rng);
    for (const auto& graph : year.graphs) {
        ScrambleBase(*graph, rng);
        for (auto& series : graph->monthFlags) {
            for (auto& line : series)
                FillBools(line, rng);
        }
        for (auto& series : graph->seriesVisible)
            FillBools(series, rng);
        // The upper bound keeps each colour within 24 bits.
        for (auto& series : graph->seriesColour)
            FillInts(series, rng, 0, 0xFFFFFF);
    }
    // Going through the types in ascending order keeps the sequence of draws fixed, which a
    // repeatable seed relies on.
    for (int type = 0; type < kTypeCount; ++type) {
        for (const auto& row : year.Items(type))
            ScrambleRow(*row, rng);
    }
}

}  // namespace

// Changes only objects that already exist, so anything added to the tree afterwards keeps its
// unscrambled values. The generator's raw output is the same on every platform, but the standard
// distributions may map it differently between standard libraries.
void Scramble(CPERT& root, std::mt19937& rng) {
    root.SetBrackets(static_cast<std::int32_t>(rng() % 2));
    root.SetCents(static_cast<std::int32_t>(rng() % 2));
    root.SetPercentageColumn(static_cast<std::int32_t>(rng() % 2));
    // Only the first margin is random. The other three are fixed, differ from each other and
    // include a negative, so an exchange among them or a lost sign is noticeable.
    root.SetPageMargins(static_cast<std::int32_t>(rng() % 2000), 11, -3, 250);
    root.SetPrintLayout(static_cast<std::int32_t>(rng() % 4));
    for (auto* company : root.CollectCompanies()) {
        company->weight = std::uniform_real_distribution<double>(0, 3)(rng);
        company->importFlag = (rng() & 1) != 0;
        for (const auto& setup : company->taxSetups)
            setup->compound = (rng() & 1) != 0;
        for (const auto& year : company->years)
            ScrambleYear(*year, rng);
    }
}

std::unique_ptr<CPERT> RichForecast(unsigned seed) {
    auto root = NewForecastOf(CanadaWest, Edition::Advanced);  // two tax setups
    root->AddItem("Sales", Income);
    root->AddItem("Cost of sales", DirectCost);
    root->AddItem("Rent", Expense);
    root->AddItem("Wages", Expense);
    root->AddItem("Interest received", OtherIncome);
    root->AddItem("Share issue", CapitalReceipt);
    root->AddItem("Van", CapitalExpense);
    root->AddItem("Drawings", CapitalPayment);
    root->AddItem("Term deposit", Investment);
    root->AddItem("Mortgage", Loan);
    root->AddItem("1", Note);
    root->AttachNote(0, Expense, 1);
    root->AttachNote(0, Income, 0);
    // The texts here and below mix two-, three- and four-byte UTF-8 sequences, so a conversion
    // that handles only ASCII, or only characters of one UTF-16 unit, fails the round trip.
    root->EditNote(0, "Rent rises in July \xE2\x82\xAC");
    root->AddGraph("Cash \xC3\xA9t\xC3\xA9", -1);
    root->AddCompany("Second \xF0\x9F\x98\x80 Co", 0.5, 1);
    root->AddScenario("Pessimistic", 40, 1);
    root->AddYear(2012, 3, 12, 1);
    root->AddView("Board", 0);
    // Runs after the second company and scenario are added, so that their companies get import
    // settings and matchings too.
    for (auto* company : root->CollectCompanies()) {
        company->importFile = "/home/user/ledger.csv";
        company->importFormat = "Xero";
        // The two matchings differ in every field, and the second has an empty string, so mixed-up
        // entries can be told apart.
        company->matchingList.matchings.push_back({"Sales - Retail", "Sales", 0, 0, 0});
        company->matchingList.matchings.push_back({"Caf\xC3\xA9 costs", "", 2, 1, 1});
    }
    // Comes last so that every object added above is covered.
    std::mt19937 rng(seed);
    Scramble(*root, rng);
    return root;
}

// Reaches the size by measuring rather than by a fixed count: it saves the document with one year,
// adds another and saves again, and takes the difference as the cost of a year. Of the 40 numbered
// rows, every third is Income, which makes 14 Income and 26 Expense.
std::unique_ptr<CPERT> LargeForecast(size_t approximateBytes, unsigned seed) {
    auto root = NewForecastOf(NewZealand, Edition::Advanced);
    root->AddCompany("Company 2", 1.0, 1);
    root->AddScenario("Scenario 2", 1, 1);
    // Rows per year, then years, until the size is reached.
    for (int i = 0; i < 40; ++i)
        root->AddItem("Expense line " + std::to_string(i), i % 3 == 0 ? Income : Expense);
    root->AddItem("Mortgage", Loan);
    const size_t oneYear = Persistence::SaveDocument({}, *root).size();
    root->AddYear(2011, 3, 12, 1);
    const size_t perYear = Persistence::SaveDocument({}, *root).size() - oneYear;
    // The comparison guards the unsigned subtraction, which would wrap for a target below the
    // one-year size. With 50,000 bytes for one year, 40,000 for each further one and a target of
    // 250,000, this gives 5. The division rounds down, so the estimate stays at or under the
    // target.
    const size_t years = approximateBytes > oneYear ? (approximateBytes - oneYear) / perYear : 0;
    // Starts at 1 because the year added for measuring is already the first of them: for 5, four
    // more follow, 2012 to 2015. A small target still leaves that measured year in place.
    for (size_t i = 1; i < years; ++i)
        root->AddYear(2011 + static_cast<int>(i), 3, 12, 1);
    std::mt19937 rng(seed);
    Scramble(*root, rng);
    return root;
}

}  // namespace test
