/*
 * Condenses all years of one company into a few key figures per year and draws them as a page: a
 * table with a graph of the closing bank balance beneath it. BuildSummary plans and evaluates each
 * year's sheet, picks rows by role and section, and copies their figures into a Summary.
 * DrawSummaryPage builds that Summary anew on each call, fits the font to the width, lays out the
 * columns and hands the rest of the area to DrawBankGraph. Figures are indexed throughout by kind
 * (Actual, Expected, Variance), so both halves depend on the same order. SummaryPositions reduces
 * a list of positions to one per company.
 */
#include "display/Summary.h"

#include <algorithm>
#include <limits>

#include "display/Layout.h"
#include "model/PERT.h"
#include "persistence/DocumentFields.h"
#include "sheet/LastModified.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

namespace Display {

using Database::EntityAddress;

namespace {

// The row of the plan that plays role in section (any section for -1), or -1.
int FindRow(const Sheet::Plan& plan, Sheet::Role role, int section) {
    // The first match in plan order wins. The index is also used for the result of
    // Sheet::Evaluate, which holds its values in the order of the plan's rows.
    for (size_t r = 0; r < plan.rows.size(); ++r) {
        const auto& row = plan.rows[r];
        if (row.role == role && (section < 0 || row.section == section)) return static_cast<int>(r);
    }
    return -1;
}

// Recognises the row by its item type and sub-row instead of a role; -1 when the plan has none.
int FindBankOpening(const Sheet::Plan& plan) {
    for (size_t r = 0; r < plan.rows.size(); ++r) {
        const auto& row = plan.rows[r];
        if (row.type == Item::BankAC && row.sub == Sheet::kBankOpening) return static_cast<int>(r);
    }
    return -1;
}

// Actual figures were entered on a row of the types 0 to 6 (balances carry into later months
// and years without any).
bool AnyActual(const Sheet::Plan& plan) {
    // One nonzero amount decides for the whole year: it then gets three columns instead of one,
    // and its actual balances appear in the graph.
    for (const auto& row : plan.rows) {
        if (row.role != Sheet::Role::ItemLine) continue;
        for (const auto& term : row.terms) {
            if (term.actual == nullptr) continue;
            // An entered zero can't be told from no entry, so a year with nothing but zeros counts
            // as having no Actual figures.
            for (const auto value : *term.actual)
                if (value != 0) return true;
        }
    }
    return false;
}

// Indexed by SummaryLine, so the order here must follow that enumeration. The Tax entry also
// serves as the mark that no year has replaced the caption yet.
const std::array<const char*, kSummaryLineCount> kCaptions = {
    "Total Income",         "Total Direct Costs",  "GROSS SURPLUS",     "Total Expenses",
    "NET SURPLUS",          "Total Tax",           "NET CASH MOVEMENT", "Bank Opening Balance",
    "Bank Closing Balance", "Lowest Bank Balance", "Total Loans",       "Total Investments"};

}  // namespace

// Rows missing from a year's plan leave their figure not shown; they don't stop the other lines or
// years.
Summary BuildSummary(const Database::CPERT& root, Database::Edition edition,
                     const EntityAddress& position) {
    Summary summary;
    for (size_t i = 0; i < kCaptions.size(); ++i)
        summary.captions[i] = kCaptions[i];
    const auto* scenario = root.FindScenario(position.view, position.scenario);
    const auto* company = root.FindCompany(position.view, position.scenario, position.company);
    // The captions are already set at this point, so an unknown position gives a table of captions
    // with no path, no years and no graph.
    if (scenario == nullptr || company == nullptr) return summary;
    summary.path = scenario->GetName() + " > " + company->GetName();
    const bool advanced = edition == Database::Edition::Advanced;
    Sheet::Options options;
    options.edition = edition;
    // The Advanced edition reads the tax mode of the position's own view; other editions use view
    // 0. Brackets and cents below divide the same way, between the year and the root.
    options.taxMode = root.GetTaxMode(advanced ? position.view : 0);
    options.outline = Sheet::Outline::Expanded;
    for (int y = 0; y < company->GetYearCount(); ++y) {
        const auto& year = *company->FindYear(y);
        const Sheet::Plan plan = Sheet::BuildPlan(*company, year, options);
        const auto values = Sheet::Evaluate(plan);
        SummaryYear out;
        out.name = YearName(year);
        out.actuals = AnyActual(plan);
        out.brackets = advanced ? year.display.brackets : root.GetBrackets() != 0;
        out.cents = advanced ? year.display.cents : root.GetCents() != 0;
        // Copies the totals of one plan row into a line of the year. A row of -1 is ignored, so
        // results of FindRow can be passed straight in. The lambda refers to this year's values
        // and out, so it is valid only within this turn of the loop.
        const auto take = [&](SummaryLine line, int row) {
            if (row < 0) return;
            const auto& v = values[static_cast<size_t>(row)];
            auto& figure = out.lines[static_cast<size_t>(line)];
            figure.shown = true;
            for (size_t k = 0; k < 3; ++k)
                figure.value[k] = v.totals[k];
        };
        using Sheet::Role;
        // The role alone is not enough, since several sections have a total or a derived line; the
        // section number picks the right one. For example, the gross surplus is the derived line
        // of section 3 and the net surplus that of section 9.
        take(kSummaryIncome, FindRow(plan, Role::SectionTotal, 1));
        take(kSummaryDirectCosts, FindRow(plan, Role::SectionTotal, 2));
        take(kSummaryGrossSurplus, FindRow(plan, Role::DerivedLine, 3));
        take(kSummaryExpenses, FindRow(plan, Role::SectionTotal, 4));
        take(kSummaryNetSurplus, FindRow(plan, Role::DerivedLine, 9));
        int tax = FindRow(plan, Role::JointTaxTotal, -1);
        // A joint total takes precedence; otherwise the first single tax total is used. With
        // neither, tax stays -1 and the line is blank for this year.
        if (tax < 0) tax = FindRow(plan, Role::TaxTotal, -1);
        take(kSummaryTax, tax);
        // The first year with a tax row names the line for all years: once the caption differs
        // from the default, later years leave it alone. Leading spaces of the sheet's caption are
        // dropped, so "  Tax" becomes "Tax".
        if (tax >= 0 && summary.captions[kSummaryTax] == kCaptions[kSummaryTax]) {
            const std::string& caption = plan.rows[static_cast<size_t>(tax)].caption;
            summary.captions[kSummaryTax] = caption.substr(caption.find_first_not_of(' '));
        }
        take(kSummaryNetCashMovement, FindRow(plan, Role::DerivedLine, 15));
        take(kSummaryLoans, FindRow(plan, Role::BalanceTotal, 18));
        take(kSummaryInvestments, FindRow(plan, Role::BalanceTotal, 17));
        const int closing = FindRow(plan, Role::BankClosing, -1);
        take(kSummaryBankClosing, closing);
        // The opening balance of the year: the opening line's first month.
        if (const int opening = FindBankOpening(plan); opening >= 0) {
            const auto& v = values[static_cast<size_t>(opening)];
            auto& figure = out.lines[kSummaryBankOpening];
            figure.shown = true;
            // Months are stored by calendar month, so the year's first month has to be translated
            // before it can be used as an index. The row's total is not used here, because an
            // opening balance is the figure of one month.
            const auto first = static_cast<size_t>(year.CalendarMonth(0));
            for (size_t k = 0; k < 3; ++k)
                figure.value[k] = v.months[k][first];
        }
        if (closing >= 0) {
            const auto& v = values[static_cast<size_t>(closing)];
            auto& lowest = out.lines[kSummaryBankLowest];
            lowest.shown = true;
            // One minimum each for Actual and Expected, indexed by kind. The largest integer means
            // that no month has counted so far.
            std::array<std::int64_t, 2> low = {std::numeric_limits<std::int64_t>::max(),
                                               std::numeric_limits<std::int64_t>::max()};
            // Runs in fiscal order, so the three lists grow in order of time and keep equal
            // lengths. DrawBankGraph relies on both when it joins the years. Without a closing row
            // they stay empty and the graph skips the year.
            for (int k = 0; k < year.months; ++k) {
                const int m = year.CalendarMonth(k);
                const auto month = static_cast<size_t>(m);
                out.expectedClosing.push_back(v.months[Sheet::kExpected][month]);
                out.actualClosing.push_back(v.months[Sheet::kActual][month]);
                out.monthNames.push_back(MonthHeading(m, year.CalendarYear(k)));
                for (const int kind : {Sheet::kActual, Sheet::kExpected}) {
                    // A month that doesn't count for this kind is left out of the minimum only;
                    // its balance has already been added to the graph's lists above.
                    if (!Sheet::Counts(year.display, kind, m)) continue;
                    auto& best = low[static_cast<size_t>(kind)];
                    const auto value = v.months[static_cast<size_t>(kind)][month];
                    // The strict comparison keeps the earliest month on a tie: 500, -200, -200
                    // names the second month. The last entry of monthNames is the current month,
                    // because it was added earlier in this same turn.
                    if (value < best) {
                        best = value;
                        if (kind == Sheet::kExpected) out.lowestMonth = out.monthNames.back();
                    }
                }
            }
            for (const int kind : {Sheet::kActual, Sheet::kExpected}) {
                const auto value = low[static_cast<size_t>(kind)];
                // If no month counted, the placeholder becomes 0, so it neither shows as a huge
                // amount nor widens the columns.
                lowest.value[static_cast<size_t>(kind)] =
                    value == std::numeric_limits<std::int64_t>::max() ? 0 : value;
            }
            // The two minimums may fall in different months. The page leaves this cell blank, and
            // the zero only takes part in measuring the column width.
            lowest.value[Sheet::kVariance] = 0;
        }
        summary.years.push_back(std::move(out));
    }
    return summary;
}

// Clears everything below the company from each position and keeps the first of equal results, in
// the order given. Three years of one company thus yield a single summary page.
std::vector<EntityAddress> SummaryPositions(const std::vector<EntityAddress>& positions) {
    std::vector<EntityAddress> out;
    for (const auto& p : positions) {
        const EntityAddress key(p.view, p.scenario, p.company, EntityAddress::NoIndex,
                                EntityAddress::NoIndex, EntityAddress::NoIndex);
        if (std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
    }
    return out;
}

namespace {

constexpr Colour kExpectedLine = Rgb(0, 0, 200);
constexpr Colour kActualLine = Rgb(0, 150, 0);
constexpr Colour kGridLine = Rgb(200, 200, 200);

// Converts millimetres to device units, rounded to the nearest: 2.5 mm at 3.78 units per mm is
// 9.45 and gives 9. The minimum of 1 keeps gaps from vanishing on coarse devices.
int Units(double mm, double perMm) {
    return std::max(1, static_cast<int>(mm * perMm + 0.5));
}

// The closing bank balance month by month across the years: expected, and actual where the
// year has Actual figures; a zero line, the extremes on the left and each year's first month
// below.
void DrawBankGraph(DeviceContext& dc, const Rect& area, const Summary& summary, int textHeight,
                   int gap) {
    // Parallel lists with one entry per month over all years; starts holds the index and name of
    // each year's first month. Two years of 12 months start at 0 and 12.
    std::vector<std::int64_t> expected, actual;
    std::vector<bool> hasActual;
    std::vector<std::pair<size_t, std::string>> starts;
    for (const auto& year : summary.years) {
        if (year.monthNames.empty()) continue;
        // Must come before the insertions, while the size is still the index of this year's first
        // month.
        starts.push_back({expected.size(), year.monthNames.front()});
        expected.insert(expected.end(), year.expectedClosing.begin(), year.expectedClosing.end());
        actual.insert(actual.end(), year.actualClosing.begin(), year.actualClosing.end());
        hasActual.insert(hasActual.end(), year.actualClosing.size(), year.actuals);
    }
    // Two months are needed because xOf divides by the count less one. Passing this test also
    // means there is at least one year, which the use of years.front() below requires.
    if (expected.size() < 2 || area.Height() < 4 * textHeight) return;
    // Starting from zero keeps the zero line inside the plot: balances from 300 to 900 give a
    // range of 0 to 900. Months of years without Actual figures don't affect the range.
    std::int64_t low = 0, high = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        low = std::min({low, expected[i], hasActual[i] ? actual[i] : low});
        high = std::max({high, expected[i], hasActual[i] ? actual[i] : high});
    }
    // Happens only when every balance is zero; the range of 0 to 100 avoids a division by zero in
    // yOf.
    if (high == low) high = low + 100;
    // The two labels span all years, so they take the first year's bracket setting, and they omit
    // cents.
    const bool brackets = summary.years.front().brackets;
    const std::string top = Database::FormatAmount(high, brackets, false);
    const std::string bottom = Database::FormatAmount(low, brackets, false);
    const int labels = std::max(dc.TextExtent(top).cx, dc.TextExtent(bottom).cx) + gap;
    dc.Text(Rect{area.left, area.top, area.right, area.top + textHeight},
            Rect{area.left, area.top, area.right, area.top + textHeight},
            "Closing bank balance by month", Align::Left, Colours::kTitle);
    const Rect plot{area.left + labels, area.top + textHeight + gap, area.right,
                    area.bottom - textHeight - gap};
    if (plot.Empty()) return;
    dc.FrameRect(plot, Colours::kBlack);
    // Maps low to the bottom edge and high to the top, as y grows downwards. With a range of -100
    // to 300 and a plot 200 high, zero lies 50 above the bottom.
    const auto yOf = [&](std::int64_t v) {
        const double t = static_cast<double>(v - low) / static_cast<double>(high - low);
        return plot.bottom - static_cast<int>(t * plot.Height());
    };
    // Spreads the months evenly, the first on the left edge and the last on the right. With 24
    // months and a width of 460 the step is 20, so the second year starts 240 from the left.
    const auto xOf = [&](size_t i) {
        return plot.left + static_cast<int>(static_cast<double>(i) * plot.Width() /
                                            static_cast<double>(expected.size() - 1));
    };
    dc.Line(plot.left, yOf(0), plot.right, yOf(0), kGridLine);
    dc.Text(Rect{area.left, plot.top - textHeight / 2, plot.left - gap, plot.top + textHeight},
            area, top, Align::Right, Colours::kBlack);
    dc.Text(
        Rect{area.left, plot.bottom - textHeight, plot.left - gap, plot.bottom + textHeight / 2},
        area, bottom, Align::Right, Colours::kBlack);
    for (const auto& [index, name] : starts) {
        const int x = xOf(index);
        dc.Line(x, plot.top, x, plot.bottom, kGridLine);
        dc.Text(Rect{x, plot.bottom + gap, x + dc.TextExtent(name).cx + gap,
                     plot.bottom + gap + textHeight},
                area, name, Align::Left, Colours::kBlack);
    }
    // Each turn draws the segment that ends at month i. The actual line needs Actual figures at
    // both ends, so it breaks next to a year without them; drawn second, it covers the expected
    // line where they coincide.
    for (size_t i = 1; i < expected.size(); ++i) {
        dc.Line(xOf(i - 1), yOf(expected[i - 1]), xOf(i), yOf(expected[i]), kExpectedLine);
        if (hasActual[i - 1] && hasActual[i])
            dc.Line(xOf(i - 1), yOf(actual[i - 1]), xOf(i), yOf(actual[i]), kActualLine);
    }
}

}  // namespace

// Works down the page with top as the running position. Text is measured in whichever font is
// selected, so the order of SelectFont and the measuring calls matters.
void DrawSummaryPage(DeviceContext& dc, const Rect& area, const Database::CPERT& root,
                     const Persistence::DocumentFields& fields, Database::Edition edition,
                     const EntityAddress& position) {
    const Summary summary = BuildSummary(root, edition, position);
    const double mx = dc.UnitsPerMmX();
    const double my = dc.UnitsPerMmY();
    const int gapX = Units(2.5, mx);
    const int gapY = Units(1, my);
    // The sheet's font; smaller when the years' columns would not fit across the page.
    int size = std::max(10, fields.fontSize);
    // Measures the table, shrinks the font in proportion if it is too wide, then checks once more.
    // A table of 1000 units in an area of 800 takes size 100 to 80. At the lower limit of 50 it
    // may still be wider than the area.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Captions are measured in bold because the derived lines are drawn in bold.
        dc.SelectFont(FontSpec{fields.fontName, size, 700, 0});
        int description = dc.TextExtent("Description").cx;
        for (const auto& caption : summary.captions)
            description = std::max(description, dc.TextExtent(caption).cx);
        dc.SelectFont(FontSpec{fields.fontName, size, 400, 0});
        int value = dc.TextExtent("Expected").cx;
        int columnCount = 0;
        for (const auto& year : summary.years) {
            columnCount += year.actuals ? 3 : 1;
            for (const auto& line : year.lines)
                for (const auto v : line.value)
                    value = std::max(
                        value,
                        dc.TextExtent(Database::FormatAmount(v, year.brackets, year.cents)).cx);
        }
        // Mirrors how x advances when the columns are placed below: half a gap after each column
        // and a full gap after each year. Change the two together.
        const int needed = description + gapX + columnCount * (value + gapX / 2) +
                           static_cast<int>(summary.years.size()) * gapX;
        if (needed <= area.Width() || needed <= 0) break;
        // The product is formed in 64 bits, since size times width could overflow an int on a
        // device of high resolution.
        size = std::max(50, static_cast<int>(static_cast<long long>(size) * area.Width() / needed));
    }
    const FontSpec font{fields.fontName, size, 400, 0};
    const FontSpec bold{fields.fontName, size, 700, 0};
    // Based on the document's font size, not the reduced one, so the title keeps its height when
    // the table shrinks: 100 gives 160.
    const FontSpec title{fields.fontName, std::max(10, fields.fontSize) * 8 / 5, 700, 0};
    dc.SetClip(Rect{});
    dc.FillRect(area, Colours::kWhite);

    // The sheet's page header: the tax mode, the path, the time of the last change.
    dc.SelectFont(title);
    const int titleHeight = dc.FontHeight();
    const Rect header{area.left, area.top, area.right, area.top + titleHeight};
    dc.SelectFont(font);
    const int textHeight = dc.FontHeight();
    const int rowHeight = textHeight + gapY;
    // Stays as it is when there is no first tax setup. Otherwise mode 1 reads as Exclusive and
    // every other mode as Inclusive.
    std::string tax = "No Tax";
    if (const auto* setup = root.FindTaxSetup(0)) {
        const bool exclusive =
            root.GetTaxMode(edition == Database::Edition::Advanced ? position.view : 0) == 1;
        tax = "Figures are " + setup->GetName() + (exclusive ? " Exclusive" : " Inclusive");
    }
    const std::string modified = Sheet::LastModifiedText(fields.lastModified);
    dc.Text(header, header, tax, Align::Left, Colours::kRed);
    dc.Text(header, header, modified, Align::Right, Colours::kRed);
    // Both widths are taken while the normal font, in which these texts were drawn, is still
    // selected; the title is then placed with regard to them.
    const int taxWidth = dc.TextExtent(tax).cx;
    const int modifiedWidth = modified.empty() ? 0 : dc.TextExtent(modified).cx;
    dc.SelectFont(title);
    const std::string path = summary.path + " > Summary";
    const PlacedTitle placed = PlaceTitle(dc, header, taxWidth, modifiedWidth, path, gapX);
    dc.Text(placed.cell, placed.cell, placed.text, Align::Centre, Colours::kTitle);
    dc.SelectFont(font);

    // The columns: the captions, then for each year Expected, and Actual and Variance where
    // the year has Actual figures.
    dc.SelectFont(bold);
    // Measured again, because the loop above may have changed the size after its last measurement.
    int descriptionWidth = dc.TextExtent("Description").cx;
    for (const auto& caption : summary.captions)
        descriptionWidth = std::max(descriptionWidth, dc.TextExtent(caption).cx);
    dc.SelectFont(font);
    // One drawn column. year indexes summary.years; kind indexes the figures, the heading texts
    // and the heading colours.
    struct Column {
        size_t year;
        int kind;
        int left, right;
    };
    std::vector<Column> columns;
    // Headings set the least width. The sample month stands for the names printed under the lowest
    // balance, which share these columns.
    int valueWidth = std::max(
        {dc.TextExtent("Expected").cx, dc.TextExtent("Variance").cx, dc.TextExtent("Oct 27").cx});
    for (const auto& year : summary.years) {
        for (const auto& line : year.lines) {
            for (const auto value : line.value)
                valueWidth = std::max(
                    valueWidth,
                    dc.TextExtent(Database::FormatAmount(value, year.brackets, year.cents)).cx);
        }
    }
    int x = area.left + descriptionWidth + gapX;
    for (size_t y = 0; y < summary.years.size(); ++y) {
        const bool actuals = summary.years[y].actuals;
        // Expected comes first on the page, although Actual has the lower index. If only the first
        // of two years has Actual figures, the columns are Expected, Actual, Variance, Expected.
        for (const int kind : {Sheet::kExpected, Sheet::kActual, Sheet::kVariance}) {
            if (kind != Sheet::kExpected && !actuals) continue;
            columns.push_back({y, kind, x, x + valueWidth});
            x += valueWidth + gapX / 2;
        }
        x += gapX;
    }

    int top = header.bottom + rowHeight;
    // Year names over their columns, the kinds below.
    for (size_t y = 0; y < summary.years.size(); ++y) {
        // Starts inside out and is narrowed to the year's own columns. Each year has at least its
        // Expected column, so the span is always set.
        int left = area.right, right = area.left;
        for (const auto& c : columns) {
            if (c.year != y) continue;
            left = std::min(left, c.left);
            right = std::max(right, c.right);
        }
        const Rect cell{left, top, right, top + textHeight};
        dc.SelectFont(bold);
        dc.Text(cell, area, summary.years[y].name, Align::Centre, Colours::kTitle);
        dc.SelectFont(font);
    }
    top += rowHeight;
    dc.Text(Rect{area.left, top, area.left + descriptionWidth, top + textHeight}, area,
            "Description", Align::Left, Colours::kTitle);
    // In the order of the kind values, not in the order of the columns on the page.
    static constexpr const char* kKinds[] = {"Actual", "Expected", "Variance"};
    for (const auto& c : columns) {
        const Rect cell{c.left, top, c.right, top + textHeight};
        dc.FillRect(cell, Colours::kKind[static_cast<size_t>(c.kind)]);
        dc.Text(cell, area, kKinds[c.kind], Align::Right, Colours::kTitle);
    }
    top += rowHeight;
    const int tableRight = columns.empty() ? area.left + descriptionWidth : columns.back().right;
    dc.Line(area.left, top - gapY / 2, tableRight, top - gapY / 2, Colours::kBlack);
    for (int line = 0; line < kSummaryLineCount; ++line) {
        // A blank row before the bank's lines and before the balances.
        if (line == kSummaryBankOpening || line == kSummaryLoans) top += rowHeight / 2;
        const bool derived = line == kSummaryGrossSurplus || line == kSummaryNetSurplus ||
                             line == kSummaryNetCashMovement;
        dc.SelectFont(derived ? bold : font);
        dc.Text(Rect{area.left, top, area.left + descriptionWidth, top + textHeight}, area,
                summary.captions[static_cast<size_t>(line)], Align::Left, Colours::kBlack);
        for (const auto& c : columns) {
            const auto& year = summary.years[c.year];
            const auto& figure = year.lines[static_cast<size_t>(line)];
            const Rect cell{c.left, top, c.right, top + textHeight};
            std::string text;
            // The lowest balance has no variance, so that cell stays empty even when the line is
            // shown.
            if (line == kSummaryBankLowest) {
                if (figure.shown && c.kind != Sheet::kVariance)
                    text = Database::FormatAmount(figure.value[static_cast<size_t>(c.kind)],
                                                  year.brackets, year.cents);
            } else if (figure.shown) {
                text = Database::FormatAmount(figure.value[static_cast<size_t>(c.kind)],
                                              year.brackets, year.cents);
            }
            const auto amount = figure.value[static_cast<size_t>(c.kind)];
            // Negative amounts are red except on the lowest balance line, which is black whatever
            // its sign.
            const Colour colour =
                amount < 0 && line != kSummaryBankLowest ? Colours::kRed : Colours::kBlack;
            dc.Text(cell, area, text, Align::Right, colour);
        }
        top += rowHeight;
        if (line == kSummaryBankLowest) {
            // The month of the expected lowest balance, under it.
            dc.Text(Rect{area.left, top, area.left + descriptionWidth, top + textHeight}, area,
                    "  in", Align::Left, Colours::kBlack);
            for (const auto& c : columns) {
                // Only the month of the expected minimum is recorded, so Actual and Variance
                // columns have nothing here. The text is empty when no month counted.
                if (c.kind != Sheet::kExpected) continue;
                dc.Text(Rect{c.left, top, c.right, top + textHeight}, area,
                        summary.years[c.year].lowestMonth, Align::Right, Colours::kBlack);
            }
            top += rowHeight;
        }
    }
    dc.SelectFont(font);
    dc.Line(area.left, top, tableRight, top, Colours::kBlack);
    // The graph gets whatever height remains, and draws nothing if that is less than four lines of
    // text.
    top += 2 * rowHeight;
    DrawBankGraph(dc, Rect{area.left, top, area.right, area.bottom}, summary, textHeight, gapY);
}

}  // namespace Display
