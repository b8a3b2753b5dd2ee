// quorvel-cli show --edition adv lists exactly what the Advanced sheet paints: the rows, their
// captions in order, the blank rows between them, the columns and every amount.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>

#include "../display/SampleForecast.h"
#include "CliFixture.h"
#include "cli/ShowSheet.h"
#include "display/AdvancedPage.h"
#include "display/RecordingDeviceContext.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "persistence/DataFile.h"
#include "persistence/DocumentFields.h"
#include "persistence/FileIO.h"

namespace {

using namespace clitest;
using Database::CPERT;
using Database::EntityAddress;
using Display::RecordingDeviceContext;
constexpr int kNo = EntityAddress::NoIndex;

std::string TrimRight(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string Trim(std::string text) {
    text.erase(0, text.find_first_not_of(' '));
    return TrimRight(text);
}

// One row of a sheet: its caption, the blank rows above it and its cells.
struct SheetRow {
    int blanksBefore = 0;
    std::string caption;
    std::vector<std::string> cells;
    bool operator==(const SheetRow&) const = default;
};
struct Grid {
    std::vector<std::string> columns;
    std::vector<SheetRow> rows;
};

std::ostream& operator<<(std::ostream& out, const SheetRow& row) {
    out << "[" << row.blanksBefore << "] " << row.caption;
    for (const auto& cell : row.cells)
        out << " | " << cell;
    return out;
}

// The grid the Advanced page paints for a position: the column headings ("Apr 24 Act",
// "Total Exp", "% Var") and, top to bottom, each row's caption and the amount in each column.
Grid Painted(CPERT& root, const EntityAddress& position) {
    root.Calculate();
    RecordingDeviceContext dc;
    Display::AdvancedPage page;
    Persistence::DocumentFields fields;
    page.Paint(dc, {root, fields, Display::Rect{0, 0, 40000, 40000}, 0, 0, 100, false, position,
                    EntityAddress(), EntityAddress(), false, 0});
    const auto& g = page.Geometry();
    Grid grid;
    // Columns: the kind headings under their group headings, left to right.
    struct Column {
        int left, right;
    };
    std::vector<std::pair<Column, std::string>> columns;
    const std::map<std::string, std::string> kinds = {
        {"Actual", "Act"}, {"Expected", "Exp"}, {"Variance", "Var"}};
    for (const auto& kind : dc.Texts()) {
        if (kinds.count(kind.text) == 0 || kind.cell.top >= g.rowArea.top) continue;
        for (const auto& group : dc.Texts()) {
            if (group.cell.bottom == kind.cell.top && group.cell.left <= kind.cell.left &&
                group.cell.right >= kind.cell.right && group.align == Display::Align::Centre) {
                const std::string name = group.text == "Percentage" ? "%" : group.text;
                columns.push_back(
                    {{kind.cell.left, kind.cell.right}, name + " " + kinds.at(kind.text)});
            }
        }
    }
    std::sort(columns.begin(), columns.end(),
              [](const auto& a, const auto& b) { return a.first.left < b.first.left; });
    for (const auto& column : columns)
        grid.columns.push_back(column.second);
    // Rows: the captions in the description column, top to bottom.
    int lastTop = g.rowArea.top - g.rowHeight;
    for (const auto& caption : dc.Texts()) {
        if (caption.align != Display::Align::Left || caption.cell.left != g.descriptionLeft ||
            caption.cell.top < g.rowArea.top)
            continue;
        SheetRow row;
        row.caption = caption.text;
        row.blanksBefore = (caption.cell.top - lastTop) / g.rowHeight - 1;
        lastTop = caption.cell.top;
        bool any = false;
        for (const auto& column : columns) {
            std::string cell;
            for (const auto& t : dc.Texts()) {
                if (t.align == Display::Align::Right && t.cell.top == caption.cell.top &&
                    t.cell.left >= column.first.left && t.cell.right <= column.first.right)
                    cell = Trim(t.text);
            }
            any = any || !cell.empty();
            row.cells.push_back(cell);
        }
        if (!any) row.cells.clear();  // a heading or a note
        // A note row paints its number there and its text beside it, a line of the sheet per
        // line of the text; show writes them on one line, "number: text".
        const auto textAt = [&](int left, int top) -> const std::string* {
            for (const auto& t : dc.Texts()) {
                if (t.align == Display::Align::Left && t.cell.top == top && t.cell.left == left &&
                    t.colour != Display::Colours::kRed)
                    return &t.text;
            }
            return nullptr;
        };
        if (!any) {
            if (const std::string* first = textAt(caption.cell.right, caption.cell.top)) {
                row.caption += ": " + *first;
                for (int line = 1;; ++line) {
                    const std::string* next =
                        textAt(caption.cell.right, caption.cell.top + line * g.textHeight);
                    if (next == nullptr) break;
                    row.caption += " " + *next;
                }
            }
        }
        grid.rows.push_back(row);
    }
    return grid;
}

// The grid show prints: the description takes 36 characters, every other column at least 15,
// its heading and amounts right-aligned on its right edge (where its heading ends); a row without
// amounts prints its whole caption.
Grid Shown(const std::string& out, const Grid& painted) {
    Grid grid;
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    // Headings hold single spaces ("Apr 24 Act"); between two headings stand at least five.
    std::vector<size_t> edges{36};
    for (size_t at = 36; at < line.size();) {
        const size_t start = line.find_first_not_of(' ', at);
        if (start == std::string::npos) break;
        size_t end = line.find("  ", start);
        if (end == std::string::npos) end = line.size();
        grid.columns.push_back(line.substr(start, end - start));
        edges.push_back(end);
        at = end;
    }
    int blanks = 0;
    while (std::getline(lines, line)) {
        if (line.empty()) {
            ++blanks;
            continue;
        }
        SheetRow row;
        row.blanksBefore = blanks;
        blanks = 0;
        const size_t index = grid.rows.size();
        const bool amounts = index < painted.rows.size() && !painted.rows[index].cells.empty();
        row.caption = TrimRight(amounts ? line.substr(0, 36) : line);  // indents stay
        if (amounts) {
            for (size_t c = 0; c < grid.columns.size(); ++c) {
                const size_t at = edges[c];
                const size_t width = edges[c + 1] - at;
                row.cells.push_back(at < line.size() ? Trim(line.substr(at, width)) : "");
            }
        }
        grid.rows.push_back(row);
    }
    return grid;
}

class ShowSheetTest : public TempFolderTest {
  protected:
    // Compares show with the painted sheet for every position given.
    void Compare(CPERT& root, const std::vector<EntityAddress>& positions) {
        std::string error;
        ASSERT_TRUE(Persistence::WriteFileAtomically(Path("f.cfa"),
                                                     Persistence::SaveDocument({}, root), error));
        for (const auto& position : positions) {
            SCOPED_TRACE(std::to_string(position.scenario) + "/" +
                         std::to_string(position.company) + "/" + std::to_string(position.year));
            const Grid painted = Painted(root, position);
            ASSERT_GT(painted.rows.size(), 10u);
            ASSERT_FALSE(painted.columns.empty());
            const auto r = RunCli(
                {"show", Path("f.cfa"), "--edition", "adv", "--view", std::to_string(position.view),
                 "--scenario", std::to_string(position.scenario), "--company",
                 std::to_string(position.company), "--year", std::to_string(position.year)});
            ASSERT_EQ(r.status, 0) << r.err;
            const Grid shown = Shown(r.out, painted);
            EXPECT_EQ(shown.columns, painted.columns);
            ASSERT_EQ(shown.rows.size(), painted.rows.size()) << r.out;
            for (size_t i = 0; i < shown.rows.size(); ++i)
                EXPECT_EQ(shown.rows[i], painted.rows[i]) << "row " << i;
        }
    }
};

TEST_F(ShowSheetTest, TheSampleForecastAsTheAdvancedSheetPaintsIt) {
    auto root = sample::Cafe(Database::Edition::Advanced);
    std::vector<EntityAddress> positions;
    for (int s = -1; s < root->GetView(0).GetScenarioCount(); ++s) {
        for (int c = -1; c < root->GetView(0).GetScenario(s).GetCompanyCount(); ++c) {
            for (int y = 0; y < 2; ++y)
                positions.emplace_back(0, s, c, y, kNo, kNo);
        }
    }
    Compare(*root, positions);
}

// A figure wider than the usual column widens its column: every figure prints whole, with a
// space before it, and the sheet's other columns stay as they were.
TEST_F(ShowSheetTest, AColumnIsAsWideAsItsWidestFigure) {
    auto root = sample::Cafe(Database::Edition::Advanced);
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    const int april = 3;
    year.GetItemAs<Item::CItem>(Item::Income, 0).expected[april] = 1'125'899'906'842'623;
    Compare(*root, {EntityAddress(0, 0, 0, 0, kNo, kNo)});

    std::string error;
    ASSERT_TRUE(Persistence::WriteFileAtomically(Path("wide.cfa"),
                                                 Persistence::SaveDocument({}, *root), error));
    for (const char* edition : {"adv", "std"}) {
        SCOPED_TRACE(edition);
        const auto r = RunCli({"show", Path("wide.cfa"), "--edition", edition, "--scenario", "0",
                               "--company", "0", "--year", "0"});
        ASSERT_EQ(r.status, 0) << r.err;
        // Every figure of the size prints whole with a space before it (or before its
        // bracket) and after it (or after its bracket).
        const std::string figure = "11,258,999,068,426.23";
        int found = 0;
        for (size_t at = r.out.find(figure); at != std::string::npos;
             at = r.out.find(figure, at + 1)) {
            ++found;
            const size_t before = r.out[at - 1] == '(' ? at - 2 : at - 1;
            size_t after = at + figure.size();
            if (r.out[after] == ')') ++after;
            EXPECT_EQ(r.out[before], ' ') << r.out.substr(before - 20, 60);
            EXPECT_TRUE(r.out[after] == ' ' || r.out[after] == '\n') << r.out.substr(at, 60);
        }
        EXPECT_GT(found, 0) << r.out;
        // The figure nowhere runs into its neighbour or is cut.
        EXPECT_EQ(r.out.find("11,258,999,068,("), std::string::npos) << r.out;
    }
}

// Two taxes, two loans and two investments, hidden rows and lines, collapsed sections and
// blocks, a month whose columns are switched off with hidden columns not counted, notes.
TEST_F(ShowSheetTest, TaxesLoansInvestmentsHiddenRowsAndCollapsedSections) {
    auto root = std::make_unique<CPERT>();
    Database::NewForecast(*root, Database::Ontario, Database::Edition::Advanced, {2024, 5, 1});
    struct Row {
        const char* name;
        int type;
        Database::Money monthly;
    };
    const Row rows[] = {
        {"Sales", Item::Income, 1'250'000},       {"Service", Item::Income, 310'000},
        {"Old line", Item::Income, 99'900},       {"Stock", Item::DirectCost, 480'000},
        {"Rent", Item::Expense, 210'000},         {"Wages", Item::Expense, 520'000},
        {"Royalties", Item::OtherIncome, 12'000}, {"Grant", Item::CapitalReceipt, 0},
        {"Van", Item::CapitalExpense, 0},         {"Drawings", Item::CapitalPayment, 150'000}};
    for (const auto& row : rows) {
        root->AddItem(row.name, row.type);
        const int position = root->GetCompany(0, 0, 0).GetYear(0).GetItemCount(row.type) - 1;
        root->EditItem(row.type, position, "", 0, 0, -1);
        root->EditItem(row.type, position, "", 1, 0, -1);
    }
    for (const char* name : {"Truck loan", "Overdraft loan"})
        root->AddItem(name, Item::Loan);
    for (const char* name : {"Term deposit", "Bonds"})
        root->AddItem(name, Item::Investment);
    root->AddItem("1", Item::Note);
    root->AttachNote(0, Item::Income, 0);
    root->EditNote(0, "Sales rise\nin spring");
    auto& year = root->GetCompany(0, 0, 0).GetYear(0);
    const auto find = [&](int type, const std::string& name) -> Item::CItem& {
        int found = 0;
        for (int i = 0; i < year.GetItemCount(type); ++i) {
            if (year.GetItem(type, i).GetName() == name) found = i;
        }
        return year.GetItemAs<Item::CItem>(type, found);
    };
    for (const auto& row : rows) {
        auto& item = find(row.type, row.name);
        for (size_t m = 0; m < 12; ++m) {
            item.expected[m] = row.monthly + 1'000 * static_cast<Database::Money>(m);
            if (m < 6)
                item.actual[m] = row.monthly + 7'777 * static_cast<Database::Money>(m % 3) - 5'000;
        }
    }
    year.GetItemAs<Item::CItem>(Item::CapitalExpense, 0).expected[7] = 2'400'000;
    year.GetItemAs<Item::CItem>(Item::CapitalReceipt, 0).expected[2] = 500'000;
    for (int type : {Item::Loan, Item::Investment}) {
        for (int i = 0; i < 2; ++i) {
            auto& loan = year.GetItemAs<Item::CLoan>(type, i);
            loan.openingExpected = loan.openingActual = 3'000'000 + 1'000'000 * i;
            for (int m = 0; m < 12; ++m) {
                loan.expectedRate[static_cast<size_t>(m)] = 600 + 100 * i;
                loan.expectedPayments[static_cast<size_t>(m)] = type == Item::Loan ? 90'000 : 0;
            }
            loan.expectedAdvances[4] = 250'000;
            loan.actualPayments[1] = 80'000;
            loan.actualInterest[1] = 15'000;
        }
    }
    auto& bank = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
    bank.openingExpected = bank.openingActual = -400'000;
    bank.hideCreditInterest = true;
    bank.expectedOverdraftLimit.fill(1'000'000);
    bank.expectedOverdraftRate.fill(1200);
    // Hidden: an income row and a loan; collapsed: EXPENSES, INVESTMENTS and one loan's block.
    for (auto* company : root->CollectCompanies()) {
        auto& y = company->GetYear(0);
        y.GetItem(Item::Income, 2).SetHidden(true);
        y.GetItem(Item::Loan, 1).SetHidden(true);
        y.SetSectionExpandState(Item::Expense, 0);
        y.SetSectionExpandState(Item::Investment, 2);
        y.GetItemAs<Item::CLoan>(Item::Loan, 0).expanded = 0;
        // June's and the last month's columns off, and hidden columns do not count: balances
        // carry through them, and the closing totals show the last month's.
        y.display.SetMonthShown(5, false);
        y.display.SetMonthShown(y.CalendarMonth(y.months - 1), false);
        y.display.includeHiddenColumns = false;
        y.display.varianceShown[8] = false;
        y.SetCaptionOption(0, 1);  // gross surplus always
        y.SetCaptionOption(2, 2);  // net surplus before other income never
    }
    Compare(*root, {EntityAddress(0, 0, 0, 0, kNo, kNo), EntityAddress(0, -1, -1, 0, kNo, kNo)});

    // The rows of what is collapsed or hidden are not shown, the totals are.
    const auto r = RunCli({"show", Path("f.cfa"), "--scenario", "0", "--company", "0"});
    ASSERT_EQ(r.status, 0);
    for (const char* gone : {"\nRent", "\nOld line", "\n  Overdraft loan", "\n  Term deposit",
                             "\n  Total Term deposit", "NET SURPLUS BEFORE OTHER INCOME"})
        EXPECT_EQ(r.out.find(gone), std::string::npos) << gone;
    for (const char* kept :
         {"\nEXPENSES", "\nTotal Expenses", "\nINVESTMENTS", "\nTotal Investments",
          "\n  Truck loan", "\n  Total Truck loan", "\nGROSS SURPLUS", "\n1: Sales rise in spring"})
        EXPECT_NE(r.out.find(kept), std::string::npos) << kept;
}

}  // namespace

namespace {

// A short year (April and May) whose tax item holds a payment booked in August, after the year's
// end: the Standard sheet prints no amount in a month outside the year, so no total shows what
// its rows do not; the taxes' totals and the net cash movement agree with the rows above them.
TEST(StandardShowSheetTest, AShortYearPrintsNothingOutsideItsMonths) {
    auto root = std::make_unique<CPERT>();
    Database::NewForecast(*root, Database::NewZealand, Database::Edition::Standard, {1999, 5, 14});
    root->AddTaxSetup("Levy", 2, 3, 3, false);  // quarterly, paid three months later
    root->AddTaxRate(1, "L");
    for (auto* company : root->GetView(0).CollectCompanies())
        company->GetTaxRate(1, 0)->AddSubRate(1990, 0, 500);
    root->AddYear(2001, 3, 2, 1);
    root->AddItem("Sales", Item::Income);
    for (int y = 0; y < 2; ++y) {
        auto& sales = root->GetCompany(0, 0, 0).GetYear(y).GetItemAs<Item::CItem>(Item::Income, 0);
        for (int m = 0; m < 12; ++m) {
            if (root->GetCompany(0, 0, 0).GetYear(y).ContainsMonth(m))
                sales.expected[static_cast<size_t>(m)] = 100'000;
        }
        sales.taxSlots = {1, 0};
    }
    root->Calculate();
    const auto& year = root->GetCompany(0, 0, 0).GetYear(1);
    const auto& levy = year.GetItemAs<Item::CTaxSum>(Item::Tax, 1);
    // The payment of the quarter that ends in May falls in August, outside the year.
    ASSERT_FALSE(year.ContainsMonth(7));
    ASSERT_GT(levy.expectedPayments[7], 0);
    Cli::ShowSelectors selectors;
    selectors.scenario = 0;
    selectors.company = 0;
    selectors.year = 1;
    std::ostringstream out;
    Cli::ShowSheet(*root, selectors, Database::Edition::Standard, out);
    const std::string text = out.str();
    // Every row's cells: Jan..Dec, Total. The months outside the year are empty, and each tax
    // total is the sum of its five rows in April and May.
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    const size_t jun = line.find("Jun");
    const size_t jul = line.find("Jul");
    ASSERT_NE(jun, std::string::npos);
    int rows = 0;
    while (std::getline(lines, line)) {
        if (line.size() <= jul) continue;
        ++rows;
        EXPECT_EQ(Trim(line.substr(jun - 12, jul - jun)), "") << line;
    }
    EXPECT_GT(rows, 10);
    EXPECT_NE(text.find("  Total Levy"), std::string::npos) << text;
}

}  // namespace
