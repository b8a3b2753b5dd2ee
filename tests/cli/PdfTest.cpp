#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "CliFixture.h"
#include "display/Summary.h"
#include "document/Document.h"
#include "model/Items.h"
#include "model/NewForecast.h"
#include "model/PERT.h"
#include "model/Settings.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"
#include "sheet/Values.h"

namespace {

namespace fs = std::filesystem;
using clitest::RunCli;

// What a shell command prints.
std::string Output(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

// The text of one page of a PDF, as pdftotext reads it.
std::string PageText(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    return Output("pdftotext -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
}

// The height in points of the first word `word` on a page, from pdftotext's word boxes; 0 when
// it is not there.
double WordHeight(const std::string& pdf, int page, const std::string& word) {
    const std::string p = std::to_string(page);
    const std::string boxes =
        Output("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
    const auto at = boxes.find(">" + word + "</word>");
    if (at == std::string::npos) return 0;
    const auto start = boxes.rfind("<word", at);
    const auto number = [&](const std::string& name) {
        const auto k = boxes.find(name + "=\"", start);
        return k == std::string::npos || k > at ? 0.0
                                                : std::stod(boxes.substr(k + name.size() + 2));
    };
    return number("yMax") - number("yMin");
}

int PageCount(const std::string& pdf) {
    const std::string info = Output("pdfinfo '" + pdf + "'");
    const auto at = info.find("Pages:");
    return at == std::string::npos ? 0 : std::stoi(info.substr(at + 6));
}

// The word boxes of a page, in points from the top left, as pdftotext reads them.
struct WordBox {
    double left, top, right, bottom;
    std::string text;
};
std::vector<WordBox> WordBoxes(const std::string& pdf, int page) {
    const std::string p = std::to_string(page);
    const std::string boxes =
        Output("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf + "' - 2>/dev/null");
    static const std::regex word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
    std::vector<WordBox> out;
    for (auto it = std::sregex_iterator(boxes.begin(), boxes.end(), word);
         it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        out.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), m[5]});
    }
    return out;
}

// The height of the smallest figure (an amount such as "1,234.56" or "(950.00)") on a page; 0
// when it shows none.
double SmallestFigure(const std::vector<WordBox>& words) {
    static const std::regex amount(R"(\(?[0-9][0-9,]*\.[0-9][0-9]\)?)");
    double smallest = 0;
    for (const auto& w : words) {
        if (!std::regex_match(w.text, amount)) continue;
        const double height = w.bottom - w.top;
        if (smallest == 0 || height < smallest) smallest = height;
    }
    return smallest;
}

// Every box of a word on a page, from the top down.
std::vector<WordBox> Rows(const std::vector<WordBox>& words, const std::string& text) {
    std::vector<WordBox> out;
    for (const auto& w : words) {
        if (w.text == text) out.push_back(w);
    }
    std::sort(out.begin(), out.end(),
              [](const WordBox& a, const WordBox& b) { return a.top < b.top; });
    return out;
}

class PdfCommandTest : public clitest::TempFolderTest {
  protected:
    // A shop with two rows and a note (and extraCosts further expense rows "Cost 1"...);
    // marked: the first year when mark is set.
    void Write(bool mark, bool wide = false, int extraCosts = 0) {
        Database::CPERT root;
        Database::NewForecast(root, Database::NewZealand, Database::Edition::Advanced,
                              {2010, 5, 1});
        root.AddItem("Sales, retail", Item::Income);
        root.AddItem("Shop rent", Item::Expense);
        for (int i = 1; i <= extraCosts; ++i)
            root.AddItem("Cost " + std::to_string(i), Item::Expense);
        root.AddItem("Lease", Item::Note);
        root.EditNote(0, "Rent rises in October");
        auto& year = root.GetCompany(0, 0, 0).GetYear(0);
        year.GetItemAs<Item::CItem>(Item::Income, 0).expected[4] = 123456;
        // Figures as wide as a real business's: the Standard sheet is wider than the paper.
        for (size_t m = 0; wide && m < 12; ++m)
            year.GetItemAs<Item::CItem>(Item::Expense, 0).expected[m] = 1234567890;
        if (mark) year.SetPrintFlag(1);
        const auto bytes = Persistence::SaveDocument({}, root);
        std::string error;
        ASSERT_TRUE(Persistence::WriteFileAtomically(Path("shop.cfa"), bytes, error)) << error;
    }
};

TEST_F(PdfCommandTest, PrintsTheMarkedYearAcrossPagesWithTheNotesOnTheFirstBandOnly) {
    Write(true);
    const std::string pdf = Path("shop.pdf");
    const auto r = RunCli({"pdf", Path("shop.cfa"), pdf});
    ASSERT_EQ(r.status, 0) << r.err;
    const int pages = std::stoi(r.out);
    EXPECT_EQ(r.out, std::to_string(pages) + " pages written to " + pdf + "\n");
    const std::string info = Output("pdfinfo '" + pdf + "'");
    const auto at = info.find("Pages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(std::stoi(info.substr(at + 6)), pages);
    // Twelve months of three columns do not fit across one landscape page.
    ASSERT_GE(pages, 2);
    std::vector<std::string> text(static_cast<size_t>(pages) + 1);
    for (int p = 1; p <= pages; ++p)
        text[static_cast<size_t>(p)] = PageText(pdf, p);
    const auto has = [&](int p, const char* t) {
        return text[static_cast<size_t>(p)].find(t) != std::string::npos;
    };
    for (const char* t : {"Description", "INCOME", "Sales, retail", "Apr 10", "May 10", "1,234.56",
                          "Figures are GST Exclusive"})
        EXPECT_TRUE(has(1, t)) << t << " missing from page 1";
    // The first band runs down its pages first; April heads exactly those.
    int firstBand = 0;
    while (firstBand < pages && has(firstBand + 1, "Apr 10"))
        ++firstBand;
    ASSERT_GE(firstBand, 1);
    ASSERT_LT(firstBand, pages);
    bool notesOnFirstBand = false;
    for (int p = 1; p <= pages; ++p) {
        EXPECT_TRUE(has(p, "Description")) << "page " << p;
        EXPECT_EQ(has(p, "Apr 10"), p <= firstBand) << "page " << p;
        const bool notes = has(p, "NOTES") || has(p, "Rent rises in October");
        if (p <= firstBand)
            notesOnFirstBand = notesOnFirstBand || notes;
        else
            EXPECT_FALSE(notes) << "notes on page " << p << " of a later band";
        // A month never shares a page with a month of another band.
        EXPECT_FALSE(has(p, "Apr 10") && has(p, "Mar 11")) << "page " << p;
    }
    EXPECT_TRUE(notesOnFirstBand);
    // The next band starts at the top of the sheet again, with the descriptions.
    EXPECT_TRUE(has(firstBand + 1, "Sales, retail"));
    EXPECT_TRUE(has(firstBand + 1, "INCOME"));
    // The totals and percentages come last.
    EXPECT_FALSE(has(1, "Percentage"));
    EXPECT_TRUE(has(pages, "Percentage") || has(pages - 1, "Percentage"));
    for (const char* month : {"Apr 10", "Aug 10", "Dec 10", "Mar 11"}) {
        bool found = false;
        for (int p = 1; p <= pages; ++p)
            found = found || has(p, month);
        EXPECT_TRUE(found) << month;
    }
}

TEST_F(PdfCommandTest, NothingMarkedWritesNothingAndKeepsTheOldFile) {
    Write(false);
    const std::string pdf = Path("old.pdf");
    std::ofstream(pdf) << "old";
    const auto r = RunCli({"pdf", Path("shop.cfa"), pdf});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "quorvel-cli pdf: nothing to print: no year or graph is marked for printing "
              "(mark years in Print Setup, or use --all)\n");
    std::ifstream in(pdf);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "old");
    // --all prints every shown year without marks.
    const auto all = RunCli({"pdf", Path("shop.cfa"), pdf, "--all"});
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_NE(PageText(pdf, 1).find("Sales, retail"), std::string::npos);
}

// Fitted to the page width, a year's months print N to a page across, the description on each,
// the year's totals with the last months; the page count is the bands across (the shop's rows
// fit one page down).
TEST_F(PdfCommandTest, FitsTheChosenMonthsToThePageWidth) {
    Write(true);
    const std::vector<std::string> months = {"Apr 10", "May 10", "Jun 10", "Jul 10",
                                             "Aug 10", "Sep 10", "Oct 10", "Nov 10",
                                             "Dec 10", "Jan 11", "Feb 11", "Mar 11"};
    for (const int n : {12, 6, 4, 3}) {
        SCOPED_TRACE("months " + std::to_string(n));
        const std::string pdf = Path("fit" + std::to_string(n) + ".pdf");
        const auto r = RunCli({"pdf", Path("shop.cfa"), pdf, "--fit-months", std::to_string(n)});
        ASSERT_EQ(r.status, 0) << r.err;
        // Pages run down each band first; a larger scale can need more pages down.
        const int pages = PageCount(pdf);
        const int across = 12 / n;
        ASSERT_EQ(pages % across, 0) << pages;
        const int down = pages / across;
        for (int p = 1; p <= pages; ++p) {
            const std::string text = PageText(pdf, p);
            const int band = (p - 1) / down;
            EXPECT_NE(text.find("Description"), std::string::npos) << "page " << p;
            for (int m = 0; m < 12; ++m) {
                const bool here = m / n == band;
                EXPECT_EQ(text.find(months[static_cast<size_t>(m)]) != std::string::npos, here)
                    << months[static_cast<size_t>(m)] << " on page " << p;
            }
            EXPECT_EQ(text.find("Percentage") != std::string::npos, band == across - 1)
                << "page " << p;
            if ((p - 1) % down == 0) {
                EXPECT_NE(text.find("Sales, retail"), std::string::npos) << "page " << p;
            }
        }
    }
    // The fewer months a page, the larger the figures.
    EXPECT_GT(WordHeight(Path("fit6.pdf"), 1, "Description"),
              WordHeight(Path("fit12.pdf"), 1, "Description") * 1.5);
}

// Auto takes the most months a page whose text stays at least 7 points high: the next larger
// choice would be smaller than that.
TEST_F(PdfCommandTest, AutoFitTakesTheMostMonthsThatStayReadable) {
    Write(true);
    const auto r = RunCli({"pdf", Path("shop.cfa"), Path("auto.pdf"), "--fit-months", "auto"});
    ASSERT_EQ(r.status, 0) << r.err;
    const int pages = PageCount(Path("auto.pdf"));
    ASSERT_TRUE(pages == 1 || pages == 2 || pages == 3 || pages == 4) << pages;
    const int chosen = 12 / pages;
    ASSERT_EQ(
        RunCli({"pdf", Path("shop.cfa"), Path("same.pdf"), "--fit-months", std::to_string(chosen)})
            .status,
        0);
    EXPECT_EQ(PageText(Path("auto.pdf"), 1), PageText(Path("same.pdf"), 1));
    // The sheet's font is 10 points: the height of its words at the chosen scale against 7
    // points of that font.
    ASSERT_EQ(RunCli({"pdf", Path("shop.cfa"), Path("own.pdf")}).status, 0);
    const double fullHeight = WordHeight(Path("own.pdf"), 1, "Description");
    ASSERT_GT(fullHeight, 0);
    EXPECT_GE(WordHeight(Path("auto.pdf"), 1, "Description"), fullHeight * 0.7 * 0.98);
    if (chosen < 12) {
        const int more = chosen == 3 ? 4 : chosen == 4 ? 6 : 12;
        ASSERT_EQ(RunCli({"pdf", Path("shop.cfa"), Path("more.pdf"), "--fit-months",
                          std::to_string(more)})
                      .status,
                  0);
        EXPECT_LT(WordHeight(Path("more.pdf"), 1, "Description"), fullHeight * 0.7);
    }
    EXPECT_NE(RunCli({"pdf", Path("shop.cfa"), Path("bad.pdf"), "--fit-months", "5"}).status, 0);
    EXPECT_FALSE(fs::exists(Path("bad.pdf")));
}

// A Standard sheet has no pages across: wider than the paper, it shrinks to the page width
// rather than lose its last months off the edge; fitted, it fills the width.
TEST_F(PdfCommandTest, AStandardSheetPrintsEveryMonthOnThePage) {
    Write(true, true);
    for (const bool fit : {false, true}) {
        SCOPED_TRACE(fit ? "fitted" : "own size");
        std::vector<std::string> args = {"pdf", Path("shop.cfa"), Path("std.pdf"), "--edition",
                                         "std"};
        if (fit) args.insert(args.end(), {"--fit-months", "auto"});
        const auto r = RunCli(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::string text = PageText(Path("std.pdf"), 1);
        for (const char* heading : {"Description", "Apr", "Oct", "Nov", "Dec", "Mar", "Total"})
            EXPECT_NE(text.find(heading), std::string::npos) << heading;
    }
}

// The summary of the sample forecast in each edition: every figure is the calculation's (the
// caption rows and the bank's balances, over the months that count), and the page prints them
// as the sheet formats them, one page per scenario and company.
TEST_F(PdfCommandTest, TheSummaryShowsTheCalculationsFiguresForEachScenarioAndCompany) {
    struct Case {
        const char* source;
        const char* file;
        const char* edition;
        Database::Edition kind;
    };
    for (const Case c :
         {Case{"harbour-cafe.json", "s.cfa", "adv", Database::Edition::Advanced},
          Case{"harbour-cafe.json", "s.cfs", "std", Database::Edition::Standard},
          Case{"harbour-cafe-basic.json", "s.cfb", "bas", Database::Edition::Basic}}) {
        SCOPED_TRACE(c.edition);
        const std::string file = Path(c.file);
        ASSERT_EQ(
            RunCli({"build", std::string(QUORVEL_SAMPLE_SOURCE) + "/" + c.source, file}).status, 0);
        Doc::Document document(c.kind, Path("recovery"));
        ASSERT_FALSE(document.Open(file).has_value());
        const Database::CPERT& root = document.Calculated();
        // Every scenario and company of view 0, the aggregates first.
        std::vector<Database::EntityAddress> positions;
        const auto* view = root.FindView(0);
        for (int s = -1; s < view->GetScenarioCount(); ++s)
            for (int co = -1; co < view->FindScenario(s)->GetCompanyCount(); ++co)
                positions.emplace_back(0, s, co, 0, Database::EntityAddress::NoIndex,
                                       Database::EntityAddress::NoIndex);
        ASSERT_EQ(Display::SummaryPositions(positions).size(), positions.size());
        for (const auto& position : positions) {
            const auto summary = Display::BuildSummary(root, c.kind, position);
            const auto* company = root.FindCompany(0, position.scenario, position.company);
            ASSERT_EQ(summary.years.size(), static_cast<size_t>(company->GetYearCount()));
            for (int y = 0; y < company->GetYearCount(); ++y) {
                const auto& year = *company->FindYear(y);
                const auto& got = summary.years[static_cast<size_t>(y)];
                // The calculation's caption row over the counted months (or its last month).
                const auto caption = [&](int row, int kind, bool last) {
                    const auto& item = year.GetItemAs<Item::CItem>(Item::Total, row);
                    const auto& months = kind == Sheet::kActual ? item.actual : item.expected;
                    std::int64_t sum = 0;
                    for (int k = 0; k < year.months; ++k) {
                        const int m = year.CalendarMonth(k);
                        if (last) {
                            if (Sheet::Counts(year.display, kind, m))
                                sum = months[static_cast<size_t>(m)];
                        } else if (Sheet::Counts(year.display, kind, m)) {
                            sum += months[static_cast<size_t>(m)];
                        }
                    }
                    return sum;
                };
                const std::vector<std::pair<Display::SummaryLine, int>> flows = {
                    {Display::kSummaryIncome, Item::TotalIncome},
                    {Display::kSummaryDirectCosts, Item::TotalDirectCosts},
                    {Display::kSummaryGrossSurplus, Item::GrossSurplus},
                    {Display::kSummaryExpenses, Item::TotalExpenses},
                    {Display::kSummaryNetSurplus, Item::NetSurplus},
                    {Display::kSummaryTax, Item::TotalTax},
                    {Display::kSummaryNetCashMovement, Item::NetCashMovement}};
                // A company's figures are the calculation's to the cent; an aggregate's sheet
                // adds up its weighted rows, each rounded on its own, and can differ from the
                // calculation's weighted total by a few cents.
                const bool aggregate = position.scenario < 0 || position.company < 0;
                const std::int64_t slack = aggregate ? 5 : 0;
                const auto near = [&](std::int64_t got_, std::int64_t want) {
                    return got_ >= want - slack && got_ <= want + slack;
                };
                for (const int kind : {Sheet::kActual, Sheet::kExpected}) {
                    const auto k = static_cast<size_t>(kind);
                    for (const auto& [line, row] : flows) {
                        // The Standard and Basic sheets' INCOME holds the interest and Other
                        // Income rows too, so their totals and surpluses above the net cash
                        // movement are their own; the net cash movement is the calculation's.
                        if (c.kind != Database::Edition::Advanced &&
                            line != Display::kSummaryNetCashMovement)
                            continue;
                        EXPECT_TRUE(near(got.lines[line].value[k], caption(row, kind, false)))
                            << summary.captions[line] << " year " << y << " kind " << kind << ": "
                            << got.lines[line].value[k] << " against " << caption(row, kind, false);
                    }
                    EXPECT_TRUE(near(got.lines[Display::kSummaryBankClosing].value[k],
                                     caption(Item::BankBalance, kind, true)));
                    EXPECT_TRUE(near(got.lines[Display::kSummaryLoans].value[k],
                                     caption(Item::TotalLoans, kind, true)));
                    EXPECT_TRUE(near(got.lines[Display::kSummaryInvestments].value[k],
                                     caption(Item::TotalInvestments, kind, true)));
                }
                // The lowest closing balance: the least of the months that count.
                const auto& closing = year.GetItemAs<Item::CItem>(Item::Total, Item::BankBalance);
                std::int64_t least = std::numeric_limits<std::int64_t>::max();
                for (int f = 0; f < year.months; ++f) {
                    const int m = year.CalendarMonth(f);
                    if (Sheet::Counts(year.display, Sheet::kExpected, m))
                        least = std::min(least, closing.expected[static_cast<size_t>(m)]);
                }
                EXPECT_TRUE(
                    near(got.lines[Display::kSummaryBankLowest].value[Sheet::kExpected], least));
                EXPECT_FALSE(got.lowestMonth.empty());
            }
        }
        // The PDF: one page per scenario and company, the consolidated one first, its first
        // year's Total Income as the sheet formats it.
        const std::string pdf = Path(std::string("summary-") + c.edition + ".pdf");
        const auto r = RunCli({"pdf", file, pdf, "--summary", "--all", "--edition", c.edition});
        ASSERT_EQ(r.status, 0) << r.err;
        const auto first = Display::BuildSummary(root, c.kind, positions.front());
        const bool basic = c.kind == Database::Edition::Basic;
        const size_t pages = basic ? 1 : positions.size();
        EXPECT_EQ(PageCount(pdf), static_cast<int>(pages));
        const std::string text = PageText(pdf, 1);
        const auto& y0 = first.years.front();
        // The sheet's format leaves room for a closing bracket after a positive amount.
        std::string income = Database::FormatAmount(
            y0.lines[Display::kSummaryIncome].value[Sheet::kExpected], y0.brackets, y0.cents);
        income.erase(income.find_last_not_of(' ') + 1);
        EXPECT_NE(text.find(income), std::string::npos) << income << " not in " << text;
        for (const char* caption : {"Total Income", "GROSS SURPLUS", "NET CASH MOVEMENT",
                                    "Bank Closing Balance", "Total Loans", "Summary"})
            EXPECT_NE(text.find(caption), std::string::npos) << caption;
    }
}

// Fitted, a printed row is as tall as its text and a small lead; at the sheet's own size it keeps
// the screen's text height and 1 mm.
TEST_F(PdfCommandTest, AFittedSheetsRowsAreAsTallAsTheirText) {
    Write(true, false, 2);
    struct Case {
        std::vector<std::string> fit;
        double leastGap, mostGap;  // between a row's text and the next row's, in word heights
    };
    for (const auto& c : {Case{{}, 0.2, 0.3}, Case{{"--fit-months", "12"}, 0.0, 0.15},
                          Case{{"--fit-months", "3"}, 0.0, 0.15}}) {
        SCOPED_TRACE(c.fit.empty() ? "own size" : c.fit.back());
        std::vector<std::string> args = {"pdf", Path("shop.cfa"), Path("rows.pdf")};
        args.insert(args.end(), c.fit.begin(), c.fit.end());
        ASSERT_EQ(RunCli(args).status, 0);
        const auto costs = Rows(WordBoxes(Path("rows.pdf"), 1), "Cost");
        ASSERT_EQ(costs.size(), 2u);
        const double height = costs[0].bottom - costs[0].top;
        const double pitch = costs[1].top - costs[0].top;
        EXPECT_GE(pitch / height - 1, c.leastGap) << pitch << " pt a row, " << height;
        EXPECT_LE(pitch / height - 1, c.mostGap) << pitch << " pt a row, " << height;
    }
    // At its own size the gap is the screen's 1 mm (2.83 points).
    ASSERT_EQ(RunCli({"pdf", Path("shop.cfa"), Path("own.pdf")}).status, 0);
    const auto costs = Rows(WordBoxes(Path("own.pdf"), 1), "Cost");
    ASSERT_EQ(costs.size(), 2u);
    EXPECT_NEAR(costs[1].top - costs[0].top - (costs[0].bottom - costs[0].top), 72 / 25.4, 0.3);
}

// A fitted sheet that runs onto a second page down is drawn smaller until it fits one, filling
// it, as long as its figures stay at least 7 points high; a sheet that would need smaller ones
// keeps the width's scale and its pages down.
TEST_F(PdfCommandTest, AFittedSheetShrinksToOnePageDownOnlyWhileItsFiguresStayReadable) {
    const auto run = [&](int costs, const std::string& name) {
        Write(true, false, costs);
        const std::string pdf = Path(name);
        EXPECT_EQ(RunCli({"pdf", Path("shop.cfa"), pdf, "--fit-months", "3"}).status, 0);
        return pdf;
    };
    Write(true);
    ASSERT_EQ(RunCli({"pdf", Path("shop.cfa"), Path("own.pdf")}).status, 0);
    const double ownHeight = WordHeight(Path("own.pdf"), 1, "Description");
    ASSERT_GT(ownHeight, 0);
    // A few rows: one page down at the width's scale.
    const std::string few = run(0, "few.pdf");
    ASSERT_EQ(PageCount(few), 4);
    const double widthHeight = WordHeight(few, 1, "Description");
    ASSERT_GE(widthHeight, ownHeight * 0.7 * 1.05) << "the width's scale leaves no room to shrink";
    // Ten more: one page down again, smaller, filled to its foot and readable.
    const std::string more = run(10, "more.pdf");
    EXPECT_EQ(PageCount(more), 4);
    const double shrunk = WordHeight(more, 1, "Description");
    EXPECT_LT(shrunk, widthHeight * 0.97);
    EXPECT_GE(shrunk, ownHeight * 0.7 * 0.98);
    for (int p = 1; p <= 4; ++p) {
        const auto words = WordBoxes(more, p);
        EXPECT_EQ(Rows(words, "Cost").size(), 10u) << "page " << p;
        double lowest = 0;
        for (const auto& w : words)
            lowest = std::max(lowest, w.bottom);
        EXPECT_GT(lowest, 595 * 0.85) << "page " << p << " is not filled";
    }
    // Forty more would need figures below 7 points: the width's scale and pages down stay.
    const std::string many = run(40, "many.pdf");
    EXPECT_GT(PageCount(many), 4);
    EXPECT_NEAR(WordHeight(many, 1, "Description"), widthHeight, widthHeight * 0.01);
}

// The sample forecast printed fitted: the sheet pages of each company-year (by the page header's
// title), their figures' height against the sheet printed at its own size.
class SampleFitTest : public PdfCommandTest {
  protected:
    // The sample for the Advanced edition, with Actual and Variance hidden (as the display
    // options' None does for each: months, total and percentage) when hide is set, and the
    // print outline (1 Collapsed, 2 as the sample stores it: every section expanded).
    std::string WriteSample(bool hide, int outline) {
        const std::string file = Path("sample.cfa");
        EXPECT_EQ(RunCli({"build", std::string(QUORVEL_SAMPLE_SOURCE) + "/harbour-cafe.json", file})
                      .status,
                  0);
        std::vector<std::uint8_t> bytes;
        std::string error;
        EXPECT_TRUE(Persistence::ReadWholeFile(file, bytes, error)) << error;
        auto loaded = Persistence::LoadDocument(bytes);
        EXPECT_TRUE(loaded.Ok());
        if (!loaded.Ok()) return file;
        auto& root = *loaded.document->root;
        root.SetPrintLayout(outline);
        const auto* view = root.FindView(0);
        for (int sc = -1; hide && sc < view->GetScenarioCount(); ++sc) {
            for (int co = -1; co < view->FindScenario(sc)->GetCompanyCount(); ++co) {
                auto& company = root.GetCompany(0, sc, co);
                for (int y = 0; y < company.GetYearCount(); ++y) {
                    auto& d = company.GetYear(y).display;
                    d.actualShown.fill(false);
                    d.varianceShown.fill(false);
                    d.actualTotal = d.varianceTotal = false;
                    d.actualPercentage = d.variancePercentage = false;
                }
            }
        }
        EXPECT_TRUE(Persistence::WriteFileAtomically(
            file, Persistence::SaveDocument(loaded.document->fields, root), error))
            << error;
        return file;
    }

    struct Printed {
        std::map<std::string, std::vector<int>> sheetPages;  // title -> its pages
        double smallestFigure = 0;                           // over every sheet page
    };
    Printed Print(const std::string& file, const std::vector<std::string>& options,
                  const std::string& pdf) {
        std::vector<std::string> args = {"pdf", file, pdf, "--all"};
        args.insert(args.end(), options.begin(), options.end());
        const auto r = RunCli(args);
        EXPECT_EQ(r.status, 0) << r.err;
        Printed printed;
        for (int p = 1, pages = PageCount(pdf); p <= pages; ++p) {
            const std::string text = PageText(pdf, p);
            const std::string title = text.substr(0, text.find('\n'));
            // The graph pages end in the graph's name.
            if (title.ends_with("> 2027") || title.ends_with("> 2028")) {
                printed.sheetPages[title].push_back(p);
                EXPECT_NE(text.find("Description"), std::string::npos) << "page " << p;
                const double figure = SmallestFigure(WordBoxes(pdf, p));
                if (figure > 0 && (printed.smallestFigure == 0 || figure < printed.smallestFigure))
                    printed.smallestFigure = figure;
            }
        }
        return printed;
    }
};

TEST_F(SampleFitTest, PrintsEachCompanyYearOnItsBandsAcrossWithReadableFigures) {
    struct Case {
        const char* name;
        bool hide;
        int outline;
        const char* months;
        int pages;            // the sheet pages of each company-year
        bool readable;        // every figure at least 7 points high
        int firstPageMonths;  // the months across the first page
    };
    for (const Case c : {
             // Twelve months of Expected alone fill the width at about 7 points: collapsed, a
             // company-year is one page; expanded, its ninety-odd rows (blank ones counted) take
             // two (three with the screen's rows).
             Case{"hidden, collapsed, 12", true, 1, "12", 1, true, 12},
             Case{"hidden, expanded, 12", true, 2, "12", 2, true, 12},
             // Six months of all three columns: one page down per band across, but at about 5
             // points: their eighteen columns of the sample's amounts and the totals are wider
             // than the page at 7.
             Case{"shown, collapsed, 6", false, 1, "6", 2, false, 6},
             // Auto takes the most months whose figures stay readable.
             Case{"shown, collapsed, auto", false, 1, "auto", 4, true, 3},
         }) {
        SCOPED_TRACE(c.name);
        const std::string file = WriteSample(c.hide, c.outline);
        // The sheet at its own size: its first page's figures.
        ASSERT_EQ(RunCli({"pdf", file, Path("own.pdf"), "--all"}).status, 0);
        const double ownFigure = SmallestFigure(WordBoxes(Path("own.pdf"), 1));
        const Printed fitted = Print(file, {"--fit-months", c.months}, Path("fit.pdf"));
        // A picture of the first fitted page for a person to look at.
        if (const char* shots = std::getenv("QUORVEL_SHOTS"); shots != nullptr) {
            fs::create_directories(shots);
            std::string name = c.name;
            std::replace_if(
                name.begin(), name.end(), [](unsigned char ch) { return !std::isalnum(ch); }, '-');
            EXPECT_EQ(std::system(("pdftoppm -r 100 -png -f 1 -l 1 -singlefile '" +
                                   Path("fit.pdf") + "' '" + shots + "/fitted-sample-" + name + "'")
                                      .c_str()),
                      0);
        }
        // Three scenarios by three companies by two years.
        ASSERT_EQ(fitted.sheetPages.size(), 18u);
        const std::array<const char*, 12> names = {"Apr", "May", "Jun", "Jul", "Aug", "Sep",
                                                   "Oct", "Nov", "Dec", "Jan", "Feb", "Mar"};
        for (const auto& [title, pages] : fitted.sheetPages) {
            EXPECT_EQ(static_cast<int>(pages.size()), c.pages) << title;
            // The year 2027 runs from April 2026.
            const int start = title.ends_with("2028") ? 27 : 26;
            const std::string first = PageText(Path("fit.pdf"), pages.front());
            for (int m = 0; m < 12; ++m) {
                const std::string heading = std::string(names[static_cast<size_t>(m)]) + " " +
                                            std::to_string(m < 9 ? start : start + 1);
                EXPECT_EQ(first.find(heading) != std::string::npos, m < c.firstPageMonths)
                    << title << ": " << heading;
            }
        }
        ASSERT_GT(ownFigure, 0);
        ASSERT_GT(fitted.smallestFigure, 0);
        // 7 points of the 10-point sheet font, as the fit counts them; and 7 points of box.
        if (c.readable) {
            EXPECT_GE(fitted.smallestFigure, ownFigure * 0.7 * 0.98);
            EXPECT_GE(fitted.smallestFigure, 7.0);
        } else {
            EXPECT_LT(fitted.smallestFigure, ownFigure * 0.7);
        }
    }
}

}  // namespace
