// The operations on the run of years: Add Year, Edit Year of the first and the last year, and
// the offset of the monthly data, with the dates, opening balances and tax rates that follow.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "FixedClock.h"
#include "calc/Calculation.h"
#include "document/Document.h"
#include "document/EntityForms.h"
#include "document/YearSequence.h"
#include "model/Items.h"

namespace Database {
// A month in test failures: "2010-4".
static std::ostream& operator<<(std::ostream& out, const MonthDate& d) {
    return out << d.year << "-" << d.month + 1;
}
}  // namespace Database

namespace {

using namespace Doc;
using Database::CCompany;
using Database::CPERT;
using Database::CYear;
using Database::Edition;
using Database::Money;
using Database::MonthDate;
using Item::CBank;
using Item::CItem;
using Item::CLoan;

struct YearSpec {
    int number, start, months;
};

// The value a month holds in the tests: its date, and which scenario and company it belongs to,
// so that every moved value says where it came from.
Money Tag(MonthDate date, int scenario, int company, bool actual = false) {
    return ((date.year * 100 + date.month + 1) * 100 + scenario * 10 + company) * 10 +
           (actual ? 1 : 0);
}

MonthDate Plus(MonthDate date, int months) {
    const int absolute = date.year * 12 + date.month + months;
    return {absolute / 12, absolute % 12};
}

// A forecast of the tests with its document.
class Forecast {
  public:
    // "Today" is 1 May 2009: a New Zealand forecast starts with the year 2010, April 2009 to March
    // 2010; its GST rate "S" is 12.5% until September 2010 and 15% from October 2010.
    test::FixedClock clock{{2009, 5, 1}, 1'800'000'000};
    Document doc{Edition::Advanced, {}, &clock};

    CPERT& Root() { return doc.Root(); }

    // A New Zealand forecast with the years given (the first one replaces the new forecast's
    // year), one Income row taxed at GST "S", an investment and a loan with opening balances,
    // and the bank's opening balances 1,000.00 expected and 500.00 actual.
    void Build(std::initializer_list<YearSpec> years, int scenarios = 1, int companies = 1,
               int views = 1) {
        ASSERT_EQ(doc.NewDocument(Database::NewZealand), 0);
        auto& root = Root();
        for (int c = 1; c < companies; ++c)
            ASSERT_EQ(root.AddCompany("Company " + std::to_string(c + 1), 1.0, 0), 0);
        for (int s = 1; s < scenarios; ++s)
            ASSERT_EQ(root.AddScenario("Scenario " + std::to_string(s + 1), 1, 0), 0);
        for (int v = 1; v < views; ++v)
            ASSERT_EQ(root.AddView("View " + std::to_string(v + 1), 0), 0);
        ASSERT_EQ(root.RemoveYear(0), 0);
        for (const YearSpec& y : years)
            ASSERT_EQ(root.AddYear(y.number, y.start, y.months, 0), 0);
        ASSERT_EQ(root.AddItem("Sales", Item::Income), 0);
        ASSERT_EQ(root.EditItem(Item::Income, 0, "", 0, 1, -1), 0);  // GST "S"
        ASSERT_EQ(root.AddItem("Deposit", Item::Investment), 0);
        ASSERT_EQ(root.AddItem("Car loan", Item::Loan), 0);
        for (auto* company : UserCompanies()) {
            auto& first = company->GetYear(0);
            auto& bank = first.GetItemAs<CBank>(Item::BankAC, 0);
            bank.openingExpected = 100000;
            bank.openingActual = 50000;
            auto& deposit = first.GetItemAs<CLoan>(Item::Investment, 0);
            deposit.openingExpected = 300000;
            deposit.openingActual = 200000;
            auto& loan = first.GetItemAs<CLoan>(Item::Loan, 0);
            loan.openingExpected = 1000000;
            loan.openingActual = 900000;
            for (const auto& year : company->years) {
                for (int m = 0; m < 12; ++m) {
                    auto& l = year->GetItemAs<CLoan>(Item::Loan, 0);
                    l.expectedPayments[m] = year->ContainsMonth(m) ? 10000 : 0;
                    l.actualPayments[m] = year->ContainsMonth(m) ? 8000 : 0;
                }
            }
        }
    }

    // Every user company of every user scenario of every view, with its scenario and company
    // index.
    struct Place {
        CCompany* company;
        int scenario, company_;
    };
    std::vector<Place> Places() {
        std::vector<Place> places;
        for (const auto& view : Root().views) {
            for (int s = 0; s < view->GetScenarioCount(); ++s) {
                auto& scenario = view->GetScenario(s);
                for (int c = 0; c < scenario.GetCompanyCount(); ++c)
                    places.push_back({&scenario.GetCompany(c), s, c});
            }
        }
        return places;
    }
    std::vector<CCompany*> UserCompanies() {
        std::vector<CCompany*> companies;
        for (const Place& p : Places())
            companies.push_back(p.company);
        return companies;
    }

    // Each month's Sales amounts: the tags of the month's date.
    void TagMonths() {
        for (const Place& p : Places()) {
            for (int y = 0; y < p.company->GetYearCount(); ++y) {
                auto& year = p.company->GetYear(y);
                auto& sales = year.GetItemAs<CItem>(Item::Income, 0);
                for (int k = 0; k < year.months; ++k) {
                    const auto m = static_cast<size_t>(year.CalendarMonth(k));
                    sales.expected[m] = Tag(p.company->DateOf(y, k), p.scenario, p.company_);
                    sales.actual[m] = Tag(p.company->DateOf(y, k), p.scenario, p.company_, true);
                }
            }
        }
    }

    // Checks every month of the run: the Sales amounts hold the tags of the date `from` gives
    // (none: empty).
    template <class From>
    void ExpectTags(const Place& p, From&& from) {
        for (int y = 0; y < p.company->GetYearCount(); ++y) {
            const auto& year = p.company->GetYear(y);
            const auto& sales = year.GetItemAs<CItem>(Item::Income, 0);
            for (int k = 0; k < year.months; ++k) {
                const MonthDate date = p.company->DateOf(y, k);
                const std::optional<MonthDate> source = from(date);
                const auto m = static_cast<size_t>(year.CalendarMonth(k));
                const Money expected = source ? Tag(*source, p.scenario, p.company_) : 0;
                const Money actual = source ? Tag(*source, p.scenario, p.company_, true) : 0;
                EXPECT_EQ(sales.expected[m], expected)
                    << "year " << y << " month " << k << " scenario " << p.scenario;
                EXPECT_EQ(sales.actual[m], actual) << "year " << y << " month " << k;
            }
            // Calendar slots outside the year hold nothing.
            for (int m = 0; m < 12; ++m) {
                if (year.ContainsMonth(m)) continue;
                EXPECT_EQ(sales.expected[static_cast<size_t>(m)], 0) << "year " << y << " " << m;
            }
        }
    }

    std::vector<YearSpec> Years() {
        std::vector<YearSpec> years;
        for (const auto& y : Root().GetCompany(0, 0, 0).years)
            years.push_back({y->year, y->startMonth, y->months});
        return years;
    }
};

class YearSequenceTest : public ::testing::Test, public Forecast {};
using Place = Forecast::Place;

bool operator==(const YearSpec& a, const YearSpec& b) {
    return a.number == b.number && a.start == b.start && a.months == b.months;
}
std::ostream& operator<<(std::ostream& out, const YearSpec& y) {
    return out << "{" << y.number << ", " << y.start << ", " << y.months << "}";
}

// Every stored and calculated value of a forecast, each with where it lies, to compare two
// forecasts.
struct Values {
    std::vector<Money> values;
    std::vector<std::string> places;
};

Values Everything(CPERT& root) {
    Values all;
    std::string where;
    const auto add = [&](const char* what, const auto& array) {
        for (size_t m = 0; m < array.size(); ++m) {
            all.values.push_back(static_cast<Money>(array[m]));
            all.places.push_back(where + what + "[" + std::to_string(m) + "]");
        }
    };
    const auto one = [&](const char* what, Money value) {
        all.values.push_back(value);
        all.places.push_back(where + what);
    };
    int c = 0;
    for (auto* company : root.CollectCompanies()) {
        for (int y = 0; y < company->GetYearCount(); ++y) {
            const auto& year = company->GetYear(y);
            where = "company " + std::to_string(c) + " year " + std::to_string(y) + " ";
            one("number", year.year);
            one("start", year.startMonth);
            one("months", year.months);
            one("income base", year.expectedIncomeBase);
            one("actual income base", year.actualIncomeBase);
            add("actual shown", year.display.actualShown);
            add("expected shown", year.display.expectedShown);
            for (int type = 0; type <= Item::Total; ++type) {
                for (int p = 0; p < year.GetItemCount(type); ++p) {
                    const auto* row = year.FindItem(type, p);
                    where = "company " + std::to_string(c) + " year " + std::to_string(y) +
                            " row " + std::to_string(type) + "/" + std::to_string(p) + " ";
                    if (const auto* item = Item::As<CItem>(row)) {
                        add("expected", item->expected);
                        add("actual", item->actual);
                    } else if (const auto* tax = Item::As<Item::CTaxSum>(row)) {
                        add("tax on sales", tax->expectedTaxOnSales);
                        add("actual tax on sales", tax->actualTaxOnSales);
                        add("payments", tax->expectedPayments);
                        add("actual payments", tax->actualPayments);
                        add("refunds", tax->expectedRefunds);
                    } else if (const auto* bank = Item::As<CBank>(row)) {
                        one("opening", bank->openingExpected);
                        one("actual opening", bank->openingActual);
                        add("balance", bank->expectedBalance);
                        add("actual balance", bank->actualBalance);
                    } else if (const auto* loan = Item::As<CLoan>(row)) {
                        one("opening", loan->openingExpected);
                        one("actual opening", loan->openingActual);
                        add("balance", loan->expectedBalance);
                        add("actual balance", loan->actualBalance);
                        add("payments", loan->expectedPayments);
                    }
                }
            }
        }
        ++c;
    }
    return all;
}

// The two forecasts hold the same values in the same places; the first difference is named.
void ExpectSameValues(CPERT& a, CPERT& b) {
    const Values x = Everything(a);
    const Values y = Everything(b);
    ASSERT_EQ(x.places, y.places);
    for (size_t i = 0; i < x.values.size(); ++i) {
        ASSERT_EQ(x.values[i], y.values[i]) << x.places[i];
    }
}

// ---- Add Year ----

TEST_F(YearSequenceTest, AddYearAfterANineMonthYearStartsTheMonthAfterIt) {
    Build({{2010, 6, 9}});  // July 2009 to March 2010
    const YearForm form = AddYearForm(Root());
    EXPECT_EQ(form, (YearForm{2011, 3, 12, 0, false, false, true}));  // April, 12 months

    const EditResult result = doc.Apply(AddYear(form.number, form.startMonth, form.months, 0));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(result.select, EntityAddress::Only(Database::Level::Year, 1));
    for (auto* company : Root().CollectCompanies()) {
        ASSERT_EQ(company->GetYearCount(), 2);
        EXPECT_EQ(company->GetYear(0).months, 9);  // the first year keeps its 9 months
        EXPECT_EQ(company->DateOf(1, 0), (MonthDate{2010, 3}));
        EXPECT_EQ(company->DateOf(1, 11), (MonthDate{2011, 2}));
    }
}

TEST_F(YearSequenceTest, AddYearMakesAShortLastYearWholeFirst) {
    Build({{2010, 3, 12}, {2011, 3, 6}});
    TagMonths();
    const YearForm form = AddYearForm(Root());
    EXPECT_EQ(form, (YearForm{2012, 3, 12, 0, false, false, true}));  // the last start month
    ASSERT_TRUE(doc.Apply(AddYear(form.number, form.startMonth, 12, 1)).ok);
    EXPECT_EQ(Years(), (std::vector<YearSpec>{{2010, 3, 12}, {2011, 3, 12}, {2012, 3, 12}}));
    const auto& company = Root().GetCompany(0, 0, 0);
    EXPECT_EQ(company.DateOf(2, 0), (MonthDate{2011, 3}));
    // The months that came into the last year are empty; the new year copied the expected ones.
    const auto& grown = company.GetYear(1).GetItemAs<CItem>(Item::Income, 0);
    EXPECT_EQ(grown.expected[9], 0);
    EXPECT_EQ(grown.expected[8], Tag(MonthDate{2010, 8}, 0, 0));
    const auto& added = company.GetYear(2).GetItemAs<CItem>(Item::Income, 0);
    EXPECT_EQ(added.expected[8], Tag(MonthDate{2010, 8}, 0, 0));
    EXPECT_EQ(added.actual[8], 0);
}

// ---- Edit Year ----

TEST_F(YearSequenceTest, EditYearAsksAboutLostMonthsAndIsOfferedForTheFirstAndLastYearOnly) {
    Build({{2010, 3, 12}, {2011, 3, 12}, {2012, 3, 12}});
    const EditYear edit(2, 2012, 3, 9);
    EXPECT_EQ(edit.Question(), "Data will be lost in removed Months. Do you wish to continue?");
    EXPECT_EQ(edit.QuestionCaption(), "Warning");
    const auto at = [](int scenario, int company, int year, int graph = EntityAddress::NoIndex) {
        EntityAddress a(0, scenario, company, year, EntityAddress::NoIndex, EntityAddress::NoIndex,
                        graph);
        return a;
    };
    EXPECT_TRUE(EditYear::Enabled(doc, at(0, 0, 0)));
    EXPECT_TRUE(EditYear::Enabled(doc, at(0, 0, 2)));
    EXPECT_FALSE(EditYear::Enabled(doc, at(0, 0, 1)));   // a middle year
    EXPECT_FALSE(EditYear::Enabled(doc, at(-1, 0, 0)));  // the combined scenario
    EXPECT_FALSE(EditYear::Enabled(doc, at(0, -1, 2)));  // the consolidated company
    EXPECT_FALSE(EditYear::Enabled(doc, at(0, 0, EntityAddress::NoIndex, 0)));  // a graph
    EXPECT_FALSE(EditYear::Enabled(doc, at(0, 0, 3)));
    // A middle year is refused by the edit too.
    EXPECT_FALSE(doc.Apply(EditYear(1, 2011, 3, 9)).ok);
    EXPECT_FALSE(doc.IsModified());
}

TEST_F(YearSequenceTest, EditingTheLastYearToNineMonthsClearsItsLastThreeMonths) {
    Build({{2010, 3, 12}, {2011, 3, 12}});
    TagMonths();
    const YearForm form = EditYearForm(Root(), 1);
    EXPECT_EQ(form, (YearForm{2011, 3, 12, 0, false, false, true}));
    const EditResult result = doc.Apply(EditYear(1, form.number, form.startMonth, 9));
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(doc.IsModified());
    for (const Place& p : Places()) {
        ASSERT_EQ(p.company->GetYear(1).months, 9);
        // April to December 2010 kept, January to March 2011 gone.
        ExpectTags(p, [](MonthDate d) { return std::optional<MonthDate>(d); });
        const auto& sales = p.company->GetYear(1).GetItemAs<CItem>(Item::Income, 0);
        for (const int m : {0, 1, 2})
            EXPECT_EQ(sales.expected[static_cast<size_t>(m)], 0);
        EXPECT_EQ(sales.expected[11], Tag(MonthDate{2010, 11}, p.scenario, p.company_));
    }
}

// The only year 2010 (April 2009 to March 2010) edited to start in July: July 2009 to June 2010.
// April to June 2009 are lost, April to June 2010 are empty, and the opening balances are the
// calculated balances at the start of July 2009.
TEST_F(YearSequenceTest, EditingTheFirstYearFromAprilToJulyRebuildsTheYear) {
    Build({{2010, 3, 12}}, 2, 2);
    TagMonths();
    doc.Calculate();
    const auto& old = Root().GetCompany(0, 0, 0).GetYear(0);
    const auto& oldBank = old.GetItemAs<CBank>(Item::BankAC, 0);
    const auto& oldLoan = old.GetItemAs<CLoan>(Item::Loan, 0);
    const auto& oldDeposit = old.GetItemAs<CLoan>(Item::Investment, 0);
    const Money bankJuly = oldBank.expectedBalance[6];
    const Money bankJulyActual = oldBank.actualBalance[6];
    const Money loanJuly = oldLoan.expectedBalance[6];
    const Money depositJuly = oldDeposit.actualBalance[6];
    // The balance at the start of July: the opening balance and three months of Sales and GST.
    EXPECT_NE(bankJuly, oldBank.openingExpected);
    EXPECT_EQ(loanJuly, 1000000 - 3 * 10000);
    EXPECT_EQ(depositJuly, 200000);

    const YearForm form = EditYearForm(Root(), 0);
    EXPECT_EQ(form, (YearForm{2010, 3, 12, 0, true, true, true}));
    const EditResult result = doc.Apply(EditYear(0, 2010, 6, 12));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.select, EntityAddress::Only(Database::Level::Year, 0));
    EXPECT_TRUE(doc.IsModified());
    for (auto* company : Root().CollectCompanies()) {
        ASSERT_EQ(company->GetYearCount(), 1);
        EXPECT_EQ(company->DateOf(0, 0), (MonthDate{2009, 6}));
        EXPECT_EQ(company->DateOf(0, 11), (MonthDate{2010, 5}));
    }
    for (const Place& p : Places()) {
        ExpectTags(p, [](MonthDate d) {
            return d.year * 12 + d.month <= 2010 * 12 + 2 ? std::optional<MonthDate>(d)
                                                          : std::nullopt;
        });
    }
    const auto& year = Root().GetCompany(0, 0, 0).GetYear(0);
    EXPECT_EQ(year.GetItemAs<CBank>(Item::BankAC, 0).openingExpected, bankJuly);
    EXPECT_EQ(year.GetItemAs<CBank>(Item::BankAC, 0).openingActual, bankJulyActual);
    EXPECT_EQ(year.GetItemAs<CLoan>(Item::Loan, 0).openingExpected, loanJuly);
    EXPECT_EQ(year.GetItemAs<CLoan>(Item::Investment, 0).openingActual, depositJuly);
}

// The rebuilt year calculates what the same forecast entered directly calculates.
TEST_F(YearSequenceTest, ARebuiltYearCalculatesAsTheSameYearEnteredDirectly) {
    Build({{2010, 3, 12}});
    TagMonths();
    // The balances at the start of July 2009, before the edit.
    doc.Calculate();
    const auto& old = Root().GetCompany(0, 0, 0).GetYear(0);
    const auto& oldBank = old.GetItemAs<CBank>(Item::BankAC, 0);
    const auto& oldDeposit = old.GetItemAs<CLoan>(Item::Investment, 0);
    const auto& oldLoan = old.GetItemAs<CLoan>(Item::Loan, 0);
    const std::pair<Money, Money> july[3] = {
        {oldBank.expectedBalance[6], oldBank.actualBalance[6]},
        {oldDeposit.expectedBalance[6], oldDeposit.actualBalance[6]},
        {oldLoan.expectedBalance[6], oldLoan.actualBalance[6]}};
    ASSERT_TRUE(doc.Apply(EditYear(0, 2010, 6, 12)).ok);
    doc.Calculate();

    // July 2009 to June 2010 entered directly: the same Sales and loan payments, none in April
    // to June 2010, and July's balances as the opening balances.
    Forecast direct;
    direct.Build({{2010, 6, 12}});
    direct.TagMonths();
    for (auto* company : direct.UserCompanies()) {
        auto& year = company->GetYear(0);
        auto& sales = year.GetItemAs<CItem>(Item::Income, 0);
        auto& loan = year.GetItemAs<CLoan>(Item::Loan, 0);
        for (const size_t m : {3, 4, 5}) {
            sales.expected[m] = 0;
            sales.actual[m] = 0;
            loan.expectedPayments[m] = 0;
            loan.actualPayments[m] = 0;
        }
        auto& bank = year.GetItemAs<CBank>(Item::BankAC, 0);
        std::tie(bank.openingExpected, bank.openingActual) = july[0];
        auto& deposit = year.GetItemAs<CLoan>(Item::Investment, 0);
        std::tie(deposit.openingExpected, deposit.openingActual) = july[1];
        std::tie(loan.openingExpected, loan.openingActual) = july[2];
    }
    direct.doc.Calculate();
    ExpectSameValues(Root(), direct.Root());
}

// A first year edited to its own values with a short second year: the rebuilt second year is
// dated from the end of the first (April 2010), whatever its own number says, and its GST is
// looked up for those months.
TEST_F(YearSequenceTest, ARebuiltRunKeepsItsLaterYearsDatedConsecutively) {
    Build({{2010, 3, 12}, {2011, 3, 6}});
    TagMonths();
    ASSERT_TRUE(doc.Apply(EditYear(0, 2010, 3, 12)).ok);
    EXPECT_EQ(Years(), (std::vector<YearSpec>{{2010, 3, 12}, {2011, 3, 6}}));
    for (const Place& p : Places()) {
        EXPECT_EQ(p.company->DateOf(1, 0), (MonthDate{2010, 3}));
        ExpectTags(p, [](MonthDate d) { return std::optional<MonthDate>(d); });
    }
    const auto& calculated = doc.Calculated();
    const auto& tax =
        calculated.GetCompany(0, 0, 0).GetYear(1).GetItemAs<Item::CTaxSum>(Item::Tax, 0);
    // 12.5% of September 2010's Sales, not the 15% of September 2011.
    EXPECT_EQ(tax.expectedTaxOnSales[8], Calc::PercentOf(Tag(MonthDate{2010, 8}, 0, 0), 1250));
}

// ---- Offset ----

TEST_F(YearSequenceTest, OffsetAsksBeforeMovingAndZeroChangesNothingButSucceeds) {
    Build({{2010, 3, 12}});
    TagMonths();
    const OffsetZeridodo edit(0, 0, 0);
    EXPECT_EQ(edit.Question(), "Your Data is about to be moved. Do you wish to continue?");
    EXPECT_EQ(edit.QuestionCaption(), "Warning");
    const auto before = Everything(Root()).values;
    const EditResult result = doc.Apply(edit);
    EXPECT_TRUE(result.ok);
    EXPECT_FALSE(result.changed);
    EXPECT_EQ(result.select, EntityAddress::Only(Database::Level::Year, 0));
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(Everything(Root()).values, before);

    const EditResult refused = doc.Apply(OffsetZeridodo(13, 0, 0));
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.messages,
              (std::vector<Message>{{"Error", "Enter an integer between -12 and 12."}}));
    EXPECT_EQ(Everything(Root()).values, before);
}

// +3 on one 12-month year: a 15-month run, the year keeps 12 months and a 3-month year follows;
// April's value moves to July, April to June are empty.
TEST_F(YearSequenceTest, OffsetByThreeMovesEveryMonthThreeMonthsOn) {
    Build({{2010, 3, 12}}, 2, 2, 2);
    TagMonths();
    const EditResult result = doc.Apply(OffsetZeridodo(3, 0, 0));
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.select, EntityAddress::Only(Database::Level::Year, 0));
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(Years(), (std::vector<YearSpec>{{2010, 3, 12}, {2011, 3, 3}}));
    for (auto* company : Root().CollectCompanies()) {
        EXPECT_EQ(company->DateOf(1, 0), (MonthDate{2010, 3}));
        EXPECT_EQ(company->DateOf(1, 2), (MonthDate{2010, 5}));
    }
    for (const Place& p : Places()) {
        ExpectTags(p, [](MonthDate d) {
            const MonthDate from = Plus(d, -3);
            return from.year * 12 + from.month >= 2009 * 12 + 3 ? std::optional<MonthDate>(from)
                                                                : std::nullopt;
        });
        const auto& first = p.company->GetYear(0);
        EXPECT_EQ(first.GetItemAs<CItem>(Item::Income, 0).expected[6],
                  Tag(MonthDate{2009, 3}, p.scenario, p.company_));  // April's value in July
        EXPECT_EQ(first.GetItemAs<CBank>(Item::BankAC, 0).openingExpected, 100000);
    }
}

// -3 on the year 2010 (April 2009 to March 2010): the years 2009 (January to March 2009) and 2010
// (April 2009 to March 2010); January to March 2009 receive April to June 2009, every later month
// the value three months after it, January to March 2010 are empty; the first year keeps the old
// opening balances.
TEST_F(YearSequenceTest, OffsetByMinusThreeGrowsTheRunAtItsStart) {
    Build({{2010, 3, 12}}, 2, 2, 2);
    TagMonths();
    ASSERT_TRUE(doc.Apply(OffsetZeridodo(-3, 0, 0)).ok);
    EXPECT_EQ(Years(), (std::vector<YearSpec>{{2009, 0, 3}, {2010, 3, 12}}));
    for (auto* company : Root().CollectCompanies()) {
        EXPECT_EQ(company->DateOf(0, 0), (MonthDate{2009, 0}));
        EXPECT_EQ(company->DateOf(1, 0), (MonthDate{2009, 3}));
        EXPECT_EQ(company->DateOf(1, 11), (MonthDate{2010, 2}));
    }
    for (const Place& p : Places()) {
        ExpectTags(p, [](MonthDate d) {
            const MonthDate from = Plus(d, 3);
            return from.year * 12 + from.month <= 2010 * 12 + 2 ? std::optional<MonthDate>(from)
                                                                : std::nullopt;
        });
        const auto& first = p.company->GetYear(0);
        EXPECT_EQ(first.GetItemAs<CItem>(Item::Income, 0).expected[0],
                  Tag(MonthDate{2009, 3}, p.scenario, p.company_));  // January 2009 <- April
        const auto& bank = first.GetItemAs<CBank>(Item::BankAC, 0);
        EXPECT_EQ(bank.openingExpected, 100000);
        EXPECT_EQ(bank.openingActual, 50000);
        EXPECT_EQ(first.GetItemAs<CLoan>(Item::Loan, 0).openingExpected, 1000000);
        EXPECT_EQ(first.GetItemAs<CLoan>(Item::Investment, 0).openingActual, 200000);
    }
}

// With "Offset all Scenarios" unticked only the current scenario's data moves, in every view; the
// other scenarios keep their values in their months although their years changed too. Unticking
// "Offset all Companies" keeps the other companies' data where it was.
TEST_F(YearSequenceTest, OffsetOfTheCurrentScenarioOrCompanyLeavesTheOthersInPlace) {
    Build({{2010, 3, 12}}, 2, 2, 2);
    TagMonths();
    ASSERT_TRUE(doc.Apply(OffsetZeridodo(3, 1, 0, false, true)).ok);
    EXPECT_EQ(Years(), (std::vector<YearSpec>{{2010, 3, 12}, {2011, 3, 3}}));
    const auto moved = [](MonthDate d) {
        const MonthDate from = Plus(d, -3);
        return from.year * 12 + from.month >= 2009 * 12 + 3 ? std::optional<MonthDate>(from)
                                                            : std::nullopt;
    };
    const auto inPlace = [](MonthDate d) {
        return d.year * 12 + d.month <= 2010 * 12 + 2 ? std::optional<MonthDate>(d) : std::nullopt;
    };
    int movedPlaces = 0;
    for (const Place& p : Places()) {
        ASSERT_EQ(p.company->GetYearCount(), 2);
        if (p.scenario == 1) {
            ++movedPlaces;
            ExpectTags(p, moved);
        } else {
            ExpectTags(p, inPlace);
        }
    }
    EXPECT_EQ(movedPlaces, 4);  // two companies in two views

    Build({{2010, 3, 12}}, 2, 2, 2);
    TagMonths();
    ASSERT_TRUE(doc.Apply(OffsetZeridodo(-2, 0, 1, true, false)).ok);
    for (const Place& p : Places()) {
        if (p.company_ == 1) {
            ExpectTags(p, [](MonthDate d) {
                const MonthDate from = Plus(d, 2);
                return from.year * 12 + from.month <= 2010 * 12 + 2 ? std::optional<MonthDate>(from)
                                                                    : std::nullopt;
            });
        } else {
            ExpectTags(p, [](MonthDate d) {
                return d.year * 12 + d.month >= 2009 * 12 + 3 ? std::optional<MonthDate>(d)
                                                              : std::nullopt;
            });
        }
    }
}

// +9 on the year 2010: the added year 2011 holds April to December 2010 (dated from the end of
// 2010, though its number alone would say 2011), so the GST rate changes in October; and the
// forecast calculates as the same forecast entered directly.
TEST_F(YearSequenceTest, AnOffsetRunCalculatesAsTheSameRunEnteredDirectly) {
    Build({{2010, 3, 12}});
    TagMonths();
    ASSERT_TRUE(doc.Apply(OffsetZeridodo(9, 0, 0)).ok);
    EXPECT_EQ(Years(), (std::vector<YearSpec>{{2010, 3, 12}, {2011, 3, 9}}));
    EXPECT_EQ(Root().GetCompany(0, 0, 0).DateOf(1, 8), (MonthDate{2010, 11}));
    const auto& calculated = doc.Calculated();
    const auto& tax =
        calculated.GetCompany(0, 0, 0).GetYear(1).GetItemAs<Item::CTaxSum>(Item::Tax, 0);
    // September 2010 holds December 2009's Sales at 12.5%, October 2010 January 2010's at 15%.
    EXPECT_EQ(tax.expectedTaxOnSales[8], Calc::PercentOf(Tag(MonthDate{2009, 11}, 0, 0), 1250));
    EXPECT_EQ(tax.expectedTaxOnSales[9], Calc::PercentOf(Tag(MonthDate{2010, 0}, 0, 0), 1500));

    // The same run entered directly: Sales from January 2010 on hold the tags of nine months
    // before, the loan is paid from then on.
    Forecast direct;
    direct.Build({{2010, 3, 12}, {2011, 3, 9}});
    for (const Place& p : direct.Places()) {
        for (int y = 0; y < 2; ++y) {
            auto& year = p.company->GetYear(y);
            auto& sales = year.GetItemAs<CItem>(Item::Income, 0);
            auto& loan = year.GetItemAs<CLoan>(Item::Loan, 0);
            for (int k = 0; k < year.months; ++k) {
                const auto m = static_cast<size_t>(year.CalendarMonth(k));
                const bool moved = y == 1 || k >= 9;
                const MonthDate from = Plus(p.company->DateOf(y, k), -9);
                sales.expected[m] = moved ? Tag(from, p.scenario, p.company_) : 0;
                sales.actual[m] = moved ? Tag(from, p.scenario, p.company_, true) : 0;
                loan.expectedPayments[m] = moved ? 10000 : 0;
                loan.actualPayments[m] = moved ? 8000 : 0;
            }
        }
    }
    direct.doc.Calculate();
    ExpectSameValues(Root(), direct.Root());
}

// Offsets of every length on runs of every first-year shape: the new run begins the offset
// earlier (or ends it later), keeps its later years dated one after another, and has the length
// of the old run plus the offset.
TEST_F(YearSequenceTest, EveryOffsetKeepsTheRunConsecutive) {
    for (int start = 0; start < 12; start += 5) {
        for (const int months : {1, 7, 12}) {
            for (int offset = -12; offset <= 12; offset += 4) {
                Build({{2010, start, months}, {2011, (start + months) % 12, 12}});
                const int oldStart = Root().GetCompany(0, 0, 0).YearFirstAbsoluteMonth(0);
                const int oldSpan = SpanMonths(Root());
                ASSERT_TRUE(doc.Apply(OffsetZeridodo(offset, 0, 0)).ok);
                const auto& company = Root().GetCompany(0, 0, 0);
                const int newStart = company.YearFirstAbsoluteMonth(0);
                EXPECT_EQ(newStart, oldStart + std::min(offset, 0))
                    << start << "/" << months << "/" << offset;
                EXPECT_EQ(SpanMonths(Root()), oldSpan + std::abs(offset));
                // Each year's number dates it where the run puts it, or its stub ends the run.
                for (int y = 1; y < company.GetYearCount(); ++y) {
                    const auto& year = company.GetYear(y);
                    if (year.months == 12) {
                        EXPECT_EQ(year.FirstAbsoluteMonth(), company.YearFirstAbsoluteMonth(y))
                            << start << "/" << months << "/" << offset << " year " << y;
                    }
                }
            }
        }
    }
}

}  // namespace
