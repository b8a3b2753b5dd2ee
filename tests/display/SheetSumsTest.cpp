#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>
#include <sstream>

#include "PageFixture.h"
#include "display/SimpleGraph.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

// The Standard and Basic sheets add up: every total and derived line is the running sum of the
// rows drawn above it, and the bank's net movement, its balances and the balance totals are the
// calculation's. Checked on what the page draws (the recording device) and on every calendar
// slot of the sheet's values (what the command-line tool prints), on company, consolidated and
// combined sheets.
using namespace pagetest;
using Database::Edition;
using Database::Money;
using Sheet::Role;
using Sheet::RowKind;

namespace {

// A row as a checker sees it: what it is and its amount in each calendar month it shows.
struct CheckRow {
    RowKind kind = RowKind::Line;
    Role role = Role::ItemLine;
    int section = 0;
    Sheet::SubRow sub = Sheet::kItemRow;
    std::string caption;
    std::array<std::optional<Money>, 12> months{};
};

// "1,234.56", "(1,234.56)", "-1,234.56" or "-  " (zero) in cents.
std::optional<Money> ParseAmount(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    if (text == "-") return 0;
    bool negative = false;
    if (!text.empty() && text.front() == '(' && text.back() == ')') {
        negative = true;
        text = text.substr(1, text.size() - 2);
    } else if (!text.empty() && text.front() == '-') {
        negative = true;
        text = text.substr(1);
    }
    std::string digits;
    for (const char c : text) {
        if (c == ',') continue;
        if (c == '.') continue;
        if (c < '0' || c > '9') return std::nullopt;
        digits += c;
    }
    if (digits.empty() || text.find('.') != text.size() - 3) return std::nullopt;
    const Money value = std::stoll(digits);
    return negative ? -value : value;
}

// The rows the page drew, with the amounts read back from the texts in their month cells.
std::vector<CheckRow> DrawnRows(const Display::SimplePage& page, const RecordingDeviceContext& dc) {
    std::vector<CheckRow> out;
    for (const auto& drawn : page.Rows()) {
        CheckRow row{drawn.kind, drawn.role, drawn.section, drawn.sub, drawn.caption, {}};
        for (int m = 0; m < 12; ++m) {
            const auto [left, right] = page.MonthColumn(m);
            for (const auto& text : dc.Texts()) {
                if (text.cell.top != drawn.rect.top || text.cell.left != left ||
                    text.cell.right != right)
                    continue;
                row.months[static_cast<size_t>(m)] = ParseAmount(text.text);
                EXPECT_TRUE(row.months[static_cast<size_t>(m)].has_value())
                    << drawn.caption << " " << m << " '" << text.text << "'";
            }
        }
        out.push_back(std::move(row));
    }
    return out;
}

// The rows the sheet shows, with the values of all twelve calendar slots (what the command-line
// tool prints for the Standard and Basic editions).
std::vector<CheckRow> PlannedRows(const Database::CCompany& company, int y, Edition edition,
                                  int taxMode) {
    Sheet::Options options;
    options.edition = edition;
    options.taxMode = taxMode;
    const auto plan = Sheet::BuildPlan(company, y, options);
    const auto values = Sheet::Evaluate(plan);
    std::vector<CheckRow> out;
    for (size_t i = 0; i < plan.rows.size(); ++i) {
        const auto& r = plan.rows[i];
        if (!r.Shown()) continue;
        CheckRow row{r.kind, r.role, r.section, r.sub, r.caption, {}};
        if (r.kind != RowKind::Heading) {
            for (size_t m = 0; m < 12; ++m)
                row.months[m] = values[i].months[Sheet::kExpected][m];
        }
        out.push_back(std::move(row));
    }
    return out;
}

// Whether a section's total adds into the derived lines below it.
int SectionSign(int section) {
    switch (section) {
        case 1:
        case 10:
            return 1;
        default:
            return -1;
    }
}

Money CaptionRow(const Database::CYear& year, int row, size_t m) {
    return year.GetItemAs<Item::CItem>(Item::Total, row).expected[m];
}

// Checks the rows of one year's sheet; returns the number of checks made (so that a test can
// see the checker did its work). The opening and closing bank balances of each month are
// returned for the check across months and years.
struct SheetFacts {
    int checks = 0;
    std::array<std::optional<Money>, 12> bankOpening{};
    std::array<std::optional<Money>, 12> bankClosing{};
};

// With amounts inclusive of tax (tax mode 0) the tax on sales and on expenses is in the rows'
// amounts already: those two rows of a tax are shown but move no cash.
SheetFacts CheckSheet(const std::vector<CheckRow>& rows, const Database::CYear& year,
                      const std::string& where, int taxMode = 1) {
    SheetFacts facts;
    for (size_t m = 0; m < 12; ++m) {
        const bool inYear = year.ContainsMonth(static_cast<int>(m));
        const bool counts = Sheet::Counts(year.display, Sheet::kExpected, static_cast<int>(m));
        Money lines = 0;      // the lines since the section's heading
        Money itemLines = 0;  // the lines since an item's heading
        Money running = 0;    // the flows down to the net cash movement
        Money pendingTax = 0;
        Money blockTotals = 0;
        Money opening = 0;
        Money bankParts = 0;
        bool seenTax = false;
        bool haveRows = false;
        const auto expect = [&](const CheckRow& row, Money want, const char* what) {
            const auto& got = row.months[m];
            if (!got) return;
            ++facts.checks;
            EXPECT_EQ(*got, want) << where << ": " << row.caption << " in slot " << m << " ("
                                  << what << ")";
        };
        for (const auto& row : rows) {
            const auto& value = row.months[m];
            if (value && !inYear) {
                // A slot outside a short year shows nothing.
                EXPECT_EQ(*value, 0) << where << ": " << row.caption << " in slot " << m;
            }
            if (!value && row.kind != RowKind::Heading) continue;
            const Money v = value.value_or(0);
            haveRows = true;
            switch (row.role) {
                case Role::SectionHeading:
                    lines = 0;
                    blockTotals = 0;
                    break;
                case Role::ItemHeading:
                    itemLines = 0;
                    bankParts = 0;
                    opening = 0;
                    break;
                case Role::ItemLine:
                case Role::SubLine:
                    if (row.sub == Sheet::kBankOverdraftLimit) break;
                    if (taxMode == 0 &&
                        (row.sub == Sheet::kTaxOnSales || row.sub == Sheet::kTaxOnExpenses))
                        break;
                    lines += v;
                    itemLines += v;
                    if (row.sub == Sheet::kBankOpening || row.sub == Sheet::kBlockOpening) {
                        opening = v;
                        if (row.sub == Sheet::kBankOpening) facts.bankOpening[m] = v;
                    }
                    if (row.sub == Sheet::kBankAdjustments) bankParts += v;
                    break;
                case Role::SectionTotal:
                    expect(row, lines, "the sum of its lines");
                    running += SectionSign(row.section) * v;
                    break;
                case Role::TaxTotal:
                    expect(row, itemLines, "the sum of the tax's rows");
                    pendingTax += v;
                    seenTax = true;
                    break;
                case Role::JointTaxTotal:
                    expect(row, pendingTax, "the sum of the taxes' totals");
                    running += v;
                    pendingTax = 0;
                    break;
                case Role::DerivedLine:
                    running += pendingTax;
                    pendingTax = 0;
                    expect(row, running, "the running sum above it");
                    break;
                case Role::BankNetMovement:
                    running += pendingTax;
                    pendingTax = 0;
                    expect(row, running, "the running sum above it");
                    if (inYear)
                        expect(row, CaptionRow(year, Item::NetCashMovement, m),
                               "the calculation's net cash movement");
                    bankParts += v;
                    break;
                case Role::BankClosing:
                    expect(row, counts ? opening + bankParts : opening,
                           counts ? "opening + movement + adjustments" : "carried unchanged");
                    if (inYear) {
                        expect(row, CaptionRow(year, Item::BankBalance, m),
                               "the calculation's bank balance");
                        facts.bankClosing[m] = v;
                    }
                    break;
                case Role::BlockTotal:
                    expect(row, counts ? itemLines : opening,
                           counts ? "the sum of the block's rows" : "carried unchanged");
                    blockTotals += v;
                    break;
                case Role::BalanceTotal:
                    expect(row, blockTotals, "the sum of the closing balances");
                    if (inYear)
                        expect(
                            row,
                            CaptionRow(
                                year, row.section == 17 ? Item::TotalInvestments : Item::TotalLoans,
                                m),
                            "the calculation's balance total");
                    break;
                case Role::Note:
                    break;
            }
        }
        (void)seenTax;
        (void)haveRows;
    }
    // Each month's closing bank balance is the next month's opening.
    for (int k = 0; k + 1 < year.months; ++k) {
        const auto m = static_cast<size_t>(year.CalendarMonth(k));
        const auto next = static_cast<size_t>(year.CalendarMonth(k + 1));
        if (!facts.bankClosing[m] || !facts.bankOpening[next]) continue;
        ++facts.checks;
        EXPECT_EQ(*facts.bankClosing[m], *facts.bankOpening[next])
            << where << ": closing of slot " << m << " against the opening of slot " << next;
    }
    return facts;
}

// A page drawn large enough for every row and month.
struct Painted {
    RecordingDeviceContext dc;
    Display::SimplePage page;
    Persistence::DocumentFields fields;

    void Paint(const CPERT& root, Edition edition, int scenario, int company, int year) {
        dc.Clear();
        Display::SimplePage::Input input{
            root, fields, edition, Display::Rect{0, 0, 60000, 90000}, 0,
            0,    100,    false,   Position(scenario, company, year)};
        page.Paint(dc, input);
    }
};

// The sheets checked: the company's, the consolidated company's and the combined scenario's.
struct Where {
    int scenario;
    int company;
    const char* name;
};
constexpr Where kSheets[] = {
    {0, 0, "company"}, {0, -1, "consolidated"}, {-1, 0, "combined"}, {-1, -1, "combined total"}};

// The graph page's series are the sheet's figures: Income is the sheet's Total Income, and the
// net cash movement, the bank balance and the balance totals are the sheet's (and so the
// calculation's).
int CheckGraph(const CPERT& root, const Database::CCompany& company, const std::string& where) {
    const auto data = Display::SimpleGraphSeries(root, company);
    int checks = 0;
    int j = 0;
    for (int y = 0; y < company.GetYearCount(); ++y) {
        const auto& year = company.GetYear(y);
        const auto rows = PlannedRows(company, y, Edition::Standard, root.GetTaxMode(0));
        const auto find = [&](Role role, int section) -> const CheckRow* {
            for (const auto& row : rows) {
                if (row.role == role && (section < 0 || row.section == section)) return &row;
            }
            return nullptr;
        };
        const std::pair<int, const CheckRow*> series[] = {
            {0, find(Role::SectionTotal, 1)},   {12, find(Role::BankNetMovement, -1)},
            {13, find(Role::BankClosing, -1)},  {14, find(Role::BalanceTotal, 17)},
            {15, find(Role::BalanceTotal, 18)},
        };
        for (int k = 0; k < year.months; ++k, ++j) {
            const auto m = static_cast<size_t>(year.CalendarMonth(k));
            for (const auto& [s, row] : series) {
                if (row == nullptr || !row->months[m]) continue;
                ++checks;
                EXPECT_EQ(data.values[static_cast<size_t>(s)].at(static_cast<size_t>(j)),
                          *row->months[m])
                    << where << ": graph series " << s << " (" << row->caption << ") at year " << y
                    << ", slot " << m;
            }
        }
    }
    EXPECT_EQ(data.positions, j) << where;
    return checks;
}

// Checks every year of every sheet in both editions, drawn and planned, and the graph page's
// series; returns the checks made.
int CheckForecast(CPERT& root, const std::string& name) {
    root.SetCents(1);
    root.Calculate();
    int checks = 0;
    Painted painted;
    for (const Edition edition : {Edition::Standard, Edition::Basic}) {
        for (const auto& sheet : kSheets) {
            auto* company = root.FindCompany(0, sheet.scenario, sheet.company);
            if (company == nullptr) continue;
            if (edition == Edition::Standard)
                checks += CheckGraph(root, *company, name + ", " + sheet.name + ", graph");
            std::optional<Money> lastClosing;
            for (int y = 0; y < company->GetYearCount(); ++y) {
                const auto& year = company->GetYear(y);
                const std::string where = name + ", " + sheet.name + ", " +
                                          (edition == Edition::Basic ? "Basic" : "Standard") +
                                          ", year " + std::to_string(y);
                painted.Paint(root, edition, sheet.scenario, sheet.company, y);
                const auto drawn = DrawnRows(painted.page, painted.dc);
                EXPECT_FALSE(drawn.empty()) << where;
                const int mode = root.GetTaxMode(0);
                const auto facts = CheckSheet(drawn, year, where + " (drawn)", mode);
                checks += facts.checks;
                checks += CheckSheet(PlannedRows(*company, y, edition, mode), year,
                                     where + " (values)", mode)
                              .checks;
                // The closing balance of a year is the next year's opening.
                const auto first = static_cast<size_t>(year.CalendarMonth(0));
                if (lastClosing && facts.bankOpening[first]) {
                    ++checks;
                    EXPECT_EQ(*lastClosing, *facts.bankOpening[first]) << where << ": opening";
                }
                lastClosing =
                    facts.bankClosing[static_cast<size_t>(year.CalendarMonth(year.months - 1))];
            }
        }
    }
    return checks;
}

// Every copy of the year (the companies, the consolidated companies, the combined scenario).
void ForEachYear(CPERT& root, int y, const std::function<void(Database::CYear&)>& apply) {
    for (auto* company : root.GetView(0).CollectCompanies()) {
        if (y < company->GetYearCount()) apply(company->GetYear(y));
    }
}

template <class T = Item::CItem>
T& Row(CPERT& root, int type, int position, int company = 0, int year = 0) {
    return root.GetCompany(0, 0, company).GetYear(year).GetItemAs<T>(type, position);
}

std::unique_ptr<CPERT> Standard(Database::Region region = Database::Blank) {
    return Forecast(region, Edition::Standard);
}

}  // namespace

// One small forecast per way the sheets used to disagree with their own rows or with the
// calculation.
TEST(StandardSheetSumsTest, EveryTotalIsTheSumOfTheRowsDrawnAboveIt) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<CPERT>()> make;
    };
    const std::vector<Case> cases = {
        {"an Other Income item is a row of INCOME",
         [] {
             auto root = Standard();
             root->AddItem("Sales", Item::Income);
             root->AddItem("Rent", Item::Expense);
             root->AddItem("Grant", Item::OtherIncome);
             Row(*root, Item::Income, 0).expected.fill(100'000);
             Row(*root, Item::Expense, 0).expected.fill(50'000);
             Row(*root, Item::OtherIncome, 0).expected.fill(20'000);
             Row<Item::CBank>(*root, Item::BankAC, 0).openingExpected = -5'000'000;
             return root;
         }},
        {"interest paid by an investment and the bank's credit interest",
         [] {
             auto root = Standard();
             root->AddItem("Sales", Item::Income);
             root->AddItem("Deposit", Item::Investment);
             root->AddItem("Fees", Item::OtherIncome);
             Row(*root, Item::Income, 0).expected.fill(100'000);
             Row(*root, Item::OtherIncome, 0).expected[3] = 7'777;
             auto& deposit = Row<Item::CLoan>(*root, Item::Investment, 0);
             deposit.openingExpected = 5'000'000;
             deposit.expectedRate.fill(500);
             deposit.expectedPayments.fill(10'000);
             auto& bank = Row<Item::CBank>(*root, Item::BankAC, 0);
             bank.openingExpected = 10'000'000;
             bank.expectedCreditRate.fill(600);
             return root;
         }},
        {"two companies and an Other Income item",
         [] {
             auto root = Standard();
             root->AddItem("Sales", Item::Income);
             root->AddItem("Grant", Item::OtherIncome);
             root->AddCompany("Branch", 1.0, 0);
             for (int k = 0; k < 2; ++k) {
                 Row(*root, Item::Income, 0, k).expected.fill(30'000 + 1'000 * k);
                 Row(*root, Item::OtherIncome, 0, k).expected.fill(2'000 + 300 * k);
             }
             return root;
         }},
        {"a month whose Expected column is switched off",
         [] {
             auto root = Standard();
             root->AddItem("Sales", Item::Income);
             root->AddItem("Rent", Item::Expense);
             root->AddItem("Truck", Item::Loan);
             root->AddItem("Deposit", Item::Investment);
             Row(*root, Item::Income, 0).expected.fill(100'000);
             Row(*root, Item::Expense, 0).expected.fill(40'000);
             auto& truck = Row<Item::CLoan>(*root, Item::Loan, 0);
             truck.openingExpected = 1'000'000;
             truck.expectedRate.fill(900);
             truck.expectedPayments.fill(30'000);
             auto& deposit = Row<Item::CLoan>(*root, Item::Investment, 0);
             deposit.openingExpected = 300'000;
             deposit.expectedRate.fill(400);
             deposit.expectedAdvances[6] = 5'000;
             Row<Item::CBank>(*root, Item::BankAC, 0).openingExpected = 300'000;
             ForEachYear(*root, 0, [](Database::CYear& year) {
                 year.display.includeHiddenColumns = false;
                 year.display.expectedShown[6] = false;  // July
                 year.display.expectedShown[9] = false;  // October
             });
             return root;
         }},
        {"a loan's closing balance in a month that does not count",
         [] {
             auto root = Standard();
             root->AddItem("Van", Item::Loan);
             auto& van = Row<Item::CLoan>(*root, Item::Loan, 0);
             van.openingExpected = 1'000'000;
             van.expectedPayments.fill(10'000);
             Row<Item::CBank>(*root, Item::BankAC, 0).openingExpected = 0;
             ForEachYear(*root, 0, [](Database::CYear& year) {
                 year.display.includeHiddenColumns = false;
                 year.display.expectedShown[6] = false;
             });
             return root;
         }},
        {"a tax payment booked after the end of a short year",
         [] {
             auto root = Standard(Database::NewZealand);
             root->AddTaxSetup("Levy", 2, 3, 3, false);  // quarterly, paid three months later
             root->AddTaxRate(1, "L");
             for (auto* company : root->GetView(0).CollectCompanies())
                 company->GetTaxRate(1, 0)->AddSubRate(1990, 0, 500);
             root->AddYear(2001, 3, 2, 1);  // April and May 2000 only
             root->AddItem("Sales", Item::Income);
             for (int y = 0; y < 2; ++y) {
                 auto& sales = Row(*root, Item::Income, 0, 0, y);
                 for (int m = 0; m < 12; ++m) {
                     if (root->GetCompany(0, 0, 0).GetYear(y).ContainsMonth(m))
                         sales.expected[static_cast<size_t>(m)] = 100'000;
                 }
                 sales.taxSlots = {1, 0};
             }
             return root;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = c.make();
        EXPECT_GT(CheckForecast(*root, c.name), 200);
    }
}

namespace {

// A small deterministic generator.
struct Random {
    std::uint64_t state;
    int Next(int bound) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((state >> 33) % static_cast<std::uint64_t>(bound));
    }
    bool Chance(int percent) { return Next(100) < percent; }
};

// A random forecast: rows of every kind, loans and investments, taxes, hidden rows, months that
// do not count, a second company and a second year.
std::unique_ptr<CPERT> RandomForecast(Random& random) {
    const int region = random.Next(3) == 0 ? Database::Blank : Database::NewZealand;
    auto root = Standard(static_cast<Database::Region>(region));
    if (region != Database::Blank && random.Chance(50)) {
        root->AddTaxSetup("Levy", random.Next(12), 1 + random.Next(3), random.Next(3), false);
        root->AddTaxRate(1, "L");
        for (auto* company : root->GetView(0).CollectCompanies())
            company->GetTaxRate(1, 0)->AddSubRate(1990, 0, 250 + random.Next(1000));
    }
    if (random.Chance(50)) {
        // The next year, from the month after the first one ends.
        const auto& first = root->GetCompany(0, 0, 0).GetYear(0);
        root->AddYear(first.year + 1, first.startMonth,
                      random.Chance(30) ? 1 + random.Next(11) : 12, 1);
    }
    if (random.Chance(50)) root->AddCompany("Branch", 1.0, 0);
    const char* names[] = {"A", "B", "C"};
    for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
        const int count = random.Next(3);
        for (int i = 0; i < count; ++i)
            root->AddItem(std::string(names[i]) + std::to_string(type), type);
    }
    for (int i = random.Next(3); i > 0; --i)
        root->AddItem("Loan" + std::to_string(i), Item::Loan);
    for (int i = random.Next(3); i > 0; --i)
        root->AddItem("Deposit" + std::to_string(i), Item::Investment);
    const int taxSetups = root->GetTaxSetupCount();
    const auto amount = [&] { return random.Chance(25) ? 0 : random.Next(2'000'000) - 300'000; };
    auto& view = root->GetView(0);
    for (int k = 0; k < view.GetScenario(0).GetCompanyCount(); ++k) {
        auto& company = view.GetScenario(0).GetCompany(k);
        for (int y = 0; y < company.GetYearCount(); ++y) {
            auto& year = company.GetYear(y);
            for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
                for (int i = 0; i < year.GetItemCount(type); ++i) {
                    auto& row = year.GetItemAs<Item::CItem>(type, i);
                    for (auto& v : row.expected)
                        v = std::abs(amount());
                    row.taxSlots.assign(static_cast<size_t>(taxSetups), -1);
                    for (size_t e = 0; e < row.taxSlots.size(); ++e) {
                        // GST "S" (the second rate) and the levy's only rate.
                        row.taxSlots[e] = random.Chance(60) ? (e == 0 ? 1 : 0) : -1;
                    }
                    if (random.Chance(10)) row.SetHidden(true);
                }
            }
            for (const int type : {Item::Loan, Item::Investment}) {
                for (int i = 0; i < year.GetItemCount(type); ++i) {
                    auto& loan = year.GetItemAs<Item::CLoan>(type, i);
                    loan.openingExpected = random.Next(3'000'000);
                    loan.expectedRate.fill(random.Next(1500));
                    for (auto& v : loan.expectedPayments)
                        v = random.Chance(50) ? random.Next(60'000) : 0;
                    for (auto& v : loan.expectedAdvances)
                        v = random.Chance(20) ? random.Next(90'000) : 0;
                    for (auto& v : loan.expectedAdjustments)
                        v = random.Chance(10) ? random.Next(20'000) - 10'000 : 0;
                    if (random.Chance(10)) loan.SetHidden(true);
                }
            }
            auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
            bank.openingExpected = random.Next(4'000'000) - 2'000'000;
            bank.expectedCreditRate.fill(random.Next(800));
            bank.expectedOverdraftRate.fill(random.Next(1800));
            bank.expectedExcessRate.fill(random.Next(2500));
            bank.expectedOverdraftLimit.fill(random.Next(1'000'000));
            for (auto& v : bank.expectedAdjustments)
                v = random.Chance(10) ? random.Next(50'000) - 25'000 : 0;
        }
    }
    // Amounts inclusive of tax now and then.
    if (region != Database::Blank && random.Chance(25)) root->SetTaxMode(0);
    // The switches and the bank's flags are the same in every copy of a year.
    const bool hideCredit = random.Chance(20);
    const bool hideOverdraft = random.Chance(20);
    for (int y = 0; y < root->GetCompany(0, 0, 0).GetYearCount(); ++y) {
        std::array<bool, 12> shown{};
        for (auto& s : shown)
            s = !random.Chance(15);
        const bool includeHidden = random.Chance(20);
        ForEachYear(*root, y, [&](Database::CYear& year) {
            year.display.includeHiddenColumns = includeHidden;
            for (size_t m = 0; m < 12; ++m)
                year.display.expectedShown[m] = shown[m];
            auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
            bank.hideCreditInterest = hideCredit;
            bank.hideOverdraftInterest = hideOverdraft;
        });
    }
    return root;
}

}  // namespace

// Over random forecasts: on every sheet the rows add up to every total, the bank's rows are the
// calculation's, and each closing bank balance is the next opening.
TEST(StandardSheetSumsTest, RandomForecastsAddUp) {
    Random random{20270103};
    int checks = 0;
    for (int i = 0; i < 40; ++i) {
        auto root = RandomForecast(random);
        checks += CheckForecast(*root, "forecast " + std::to_string(i));
        if (HasFailure()) break;
    }
    EXPECT_GT(checks, 40 * 400);
}
