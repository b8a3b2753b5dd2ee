/*
 * Builds and draws the one fixed graph page of a company: sixteen monthly series, a legend and a
 * plot. SimpleGraphSeries reads the calculated years into parallel lists with one entry per month
 * position, SimpleGraphScale finds the range of the shown ones, and DrawSimpleGraph lays out and
 * paints the page. The series number is the shared key: it indexes the names, the values, the
 * document's colours and shown flags, and the legend rows. A series with an empty name is left out
 * of the legend, the scale and the plot.
 */
#include "display/SimpleGraph.h"

#include <algorithm>

#include "display/Layout.h"
#include "model/Company.h"
#include "model/Items.h"
#include "model/PERT.h"
#include "model/Settings.h"
#include "model/Tax.h"
#include "model/Year.h"
#include "persistence/DocumentFields.h"
#include "sheet/Values.h"

namespace Display {

namespace {

// The order here fixes the series numbers, and the calculation below fills v by the same numbers.
// The two blanks, 10 and 11, get names only when the company has a tax setup.
constexpr std::array<const char*, kSimpleSeriesCount> kFixedNames = {"Income",
                                                                     "Direct Costs",
                                                                     "Gross Surplus",
                                                                     "Expenses",
                                                                     "Net Surplus Before Interest",
                                                                     "Interest",
                                                                     "Net Surplus",
                                                                     "Capital Receipts",
                                                                     "Capital Expenses",
                                                                     "Capital Payments",
                                                                     "",
                                                                     "",
                                                                     "Net Cash Movement",
                                                                     "Bank A/C",
                                                                     "Total Investments",
                                                                     "Total Loans"};

constexpr Colour kChosenBackground = Rgb(205, 205, 205);

// The sum of the expected amounts of the shown rows of a type at a calendar month.
GraphMoney SumRows(const Database::CYear& year, int type, size_t month) {
    GraphMoney sum = 0;
    for (int i = 0; i < year.GetItemCount(type); ++i) {
        // The month is a calendar index, not a position on the graph. Hidden rows add nothing, so
        // hiding a row changes the totals derived from it as well.
        const auto* row = year.FindItemAs<Item::CItem>(type, i);
        if (row != nullptr && !row->IsHidden()) sum += row->expected[month];
    }
    return sum;
}

// Calls f for every shown investment (type 9) or loan (type 10).
template <class F>
void ForShown(const Database::CYear& year, int type, F&& f) {
    // Both item types are read as Item::CLoan, which lets one helper serve investments and loans.
    for (int i = 0; i < year.GetItemCount(type); ++i) {
        const auto* loan = year.FindItemAs<Item::CLoan>(type, i);
        if (loan != nullptr && !loan->IsHidden()) f(*loan);
    }
}

Colour SeriesColour(const Persistence::DocumentFields& fields, int series) {
    // Keeps the low 24 bits, the three colour channels, and drops whatever the stored value has in
    // its top byte.
    return static_cast<Colour>(fields.series[static_cast<size_t>(series)].colour) & 0x00FFFFFFu;
}

bool SeriesShown(const Persistence::DocumentFields& fields, int series) {
    return fields.series[static_cast<size_t>(series)].shown;
}

}  // namespace

// Looks through the rows as DrawSimpleGraph laid them out, and gives the series number or -1
// outside them.
int SimpleGraphLayout::RowAt(int x, int y) const {
    for (int i = 0; i < kSimpleSeriesCount; ++i) {
        if (rows[static_cast<size_t>(i)].Contains(x, y)) return i;
    }
    return -1;
}

SimpleGraphData SimpleGraphSeries(const Database::CPERT& root, const Database::CCompany& company) {
    SimpleGraphData data;
    for (int i = 0; i < kSimpleSeriesCount; ++i)
        data.names[static_cast<size_t>(i)] = kFixedNames[static_cast<size_t>(i)];
    // Only the first tax setup lends its name, though the tax series below adds up every shown tax
    // row.
    if (company.GetTaxSetupCount() > 0) {
        const std::string& tax = company.taxSetups.At(0).Name();
        data.names[10] = "Net Movement Before " + tax;
        data.names[11] = tax;
    }
    const Database::CYear* first = company.FindYear(0);
    // Without a first year only the names are filled in.
    if (first == nullptr) return data;
    data.firstYear = first->year;
    data.startMonth = first->startMonth;
    const bool taxOnSales = root.GetTaxMode(0) == 1;
    // Runs on across the years and is never reset, so it is the position on the whole graph.
    int j = 0;
    for (int y = 0; y < company.GetYearCount(); ++y) {
        const Database::CYear* year = company.FindYear(y);
        if (year == nullptr) continue;
        for (int k = 0; k < year->months; ++k, ++j) {
            // Turns the position into a calendar month: with start month 3, position 10 is (3 +
            // 10) % 12 = 1. Only the first year's start month is used, so each later year is taken
            // to carry on where the one before it ended.
            const auto b = static_cast<size_t>((data.startMonth + j) % 12);
            std::array<GraphMoney, kSimpleSeriesCount> v{};
            // A balance moves only in a month that counts; it is carried through the others.
            const bool counts = Sheet::Counts(year->display, Sheet::kExpected, static_cast<int>(b));
            // An opening 1000 with advances 200, interest 10, no adjustments and payments 150
            // closes at 1060. In a month that does not count it stays at 1000.
            const auto closing = [&](const Item::CLoan& loan) {
                return loan.expectedBalance[b] +
                       (counts ? loan.expectedAdvances[b] + loan.expectedInterest[b] +
                                     loan.expectedAdjustments[b] - loan.expectedPayments[b]
                               : 0);
            };
            // These assignments come before the investment, loan and bank steps, which add to the
            // same entries; run later, they would overwrite those amounts.
            v[0] = SumRows(*year, Item::Income, b) + SumRows(*year, Item::OtherIncome, b);
            v[1] = SumRows(*year, Item::DirectCost, b);
            v[3] = SumRows(*year, Item::Expense, b);
            v[8] = SumRows(*year, Item::CapitalExpense, b);
            v[7] = SumRows(*year, Item::CapitalReceipt, b);
            v[9] = SumRows(*year, Item::CapitalPayment, b);
            // Interest from an investment is income, and its closing balance goes into the total
            // of investments.
            ForShown(*year, Item::Investment, [&](const Item::CLoan& investment) {
                v[0] += investment.expectedInterestPaid[b];
                v[7] += investment.expectedPrincipalPaid[b];  // withdrawals
                v[9] += investment.expectedAdvances[b];       // deposits
                v[14] += closing(investment);
            });
            // Loans run the other way round: the interest is a cost, money advanced is a capital
            // receipt and principal repaid is a capital payment.
            ForShown(*year, Item::Loan, [&](const Item::CLoan& loan) {
                v[5] += loan.expectedInterestPaid[b];
                v[7] += loan.expectedAdvances[b];
                v[9] += loan.expectedPrincipalPaid[b];
                v[15] += closing(loan);
            });
            // The bank: the first bank row, as in the calculation.
            GraphMoney bank = 0;
            // All three stay at 0 when the year has no bank row, and the bank line then shows only
            // the month's own movement.
            GraphMoney bankMoves = 0;
            GraphMoney limit = 0;
            if (const auto* row = year->FindItemAs<Item::CBank>(Item::BankAC, 0)) {
                // A negative limit is treated as none, so the stored limits are never below 0.
                limit = std::max<GraphMoney>(0, row->expectedOverdraftLimit[b]);
                // Hidden interest is left out of every figure derived from it below, down to the
                // bank balance.
                if (!row->hideOverdraftInterest) v[5] += row->expectedOverdraftInterest[b];
                if (!row->hideCreditInterest) v[0] += row->expectedCreditInterest[b];
                bank = row->expectedBalance[b];
                bankMoves = row->expectedAdjustments[b];
            }
            // Each line builds on the one before, so the order matters. Income 500, direct costs
            // 200, expenses 150 and interest 10 give 300, 150 and 140; capital receipts 100,
            // expenses 40 and payments 50 then give 150 for series 10.
            v[2] = v[0] - v[1];
            v[4] = v[2] - v[3];
            v[6] = v[4] - v[5];
            v[10] = v[6] + v[7] - v[8] - v[9];
            for (int t = 0; t < year->GetItemCount(Item::Tax); ++t) {
                const auto* tax = year->FindItemAs<Item::CTaxSum>(Item::Tax, t);
                if (tax == nullptr || tax->IsHidden()) continue;
                // Tax on sales comes in and tax on expenses goes out, but only in tax mode 1. In
                // that mode, 100 on sales, 40 on expenses and a payment of 30 leave 30.
                if (taxOnSales) v[11] += tax->expectedTaxOnSales[b] - tax->expectedTaxOnExpenses[b];
                v[11] += -tax->expectedPayments[b] + tax->expectedRefunds[b] +
                         tax->expectedAdjustments[b];
            }
            v[12] = v[10] + v[11];
            // The opening balance plus adjustments and net movement. In a month that does not
            // count the balance stands still, although the other series still record that month's
            // amounts.
            v[13] = bank + (counts ? bankMoves + v[12] : 0);
            // Every series gets exactly one value per position, and the limit list gets one too,
            // so the same index means the same month in all of them.
            for (size_t s = 0; s < v.size(); ++s)
                data.values[s].push_back(v[s]);
            data.overdraftLimit.push_back(limit);
        }
    }
    data.positions = j;
    return data;
}

GraphScale SimpleGraphScale(const SimpleGraphData& data,
                            const Persistence::DocumentFields& fields) {
    // Both ends start at 0, so the zero line is always in range: values from 200 to 900 give a
    // range of 0 to 900.
    GraphMoney maximum = 0;
    GraphMoney minimum = 0;
    for (int s = 0; s < kSimpleSeriesCount; ++s) {
        if (!SeriesShown(fields, s) || data.names[static_cast<size_t>(s)].empty()) continue;
        for (const GraphMoney value : data.values[static_cast<size_t>(s)]) {
            maximum = std::max(maximum, value);
            minimum = std::min(minimum, value);
        }
        // The overdraft limit drawn under the bank's line.
        if (s == kSimpleBankSeries) {
            // Limits are stored as positive amounts and drawn below zero, so a limit of 5000 pulls
            // the minimum down to -5000.
            for (const GraphMoney limit : data.overdraftLimit)
                minimum = std::min(minimum, -limit);
        }
    }
    return ScaleGraph(maximum, minimum);
}

SimpleGraphLayout DrawSimpleGraph(DeviceContext& dc, const Rect& area, const Database::CPERT& root,
                                  const Persistence::DocumentFields& fields,
                                  const SimpleGraphData& data, const SimpleGraphView& view) {
    SimpleGraphLayout out;
    // Measured in the font the caller has selected, and the row height and swatch size follow from
    // it.
    const int textHeight = dc.FontHeight();
    const int gap = std::max(1, view.unit1.cy / 2);
    const int rowHeight = textHeight + gap;
    const int swatchWidth = textHeight;
    const int inner = view.unit1.cx;
    // The legend's width: the widest name that may show.
    int nameWidth = 0;
    // Leaves out the same names as the drawing loop below. If the two tests differed, a drawn name
    // could be wider than its column.
    for (int s = 0; s < kSimpleSeriesCount; ++s) {
        const auto& name = data.names[static_cast<size_t>(s)];
        if (name.empty() || (view.printing && !SeriesShown(fields, s))) continue;
        nameWidth = std::max(nameWidth, dc.TextExtent(name).cx);
    }
    const int legendLeft = area.left + inner;
    const int legendWidth = swatchWidth + inner + nameWidth + inner;
    int top = area.top + inner;
    for (int s = 0; s < kSimpleSeriesCount; ++s) {
        const auto i = static_cast<size_t>(s);
        const bool shown = SeriesShown(fields, s);
        // Without a tax setup the tax rows take no room; on paper only the shown series.
        if (data.names[i].empty() || (view.printing && !shown)) continue;
        const Rect row{legendLeft, top, legendLeft + legendWidth, top + rowHeight};
        out.rows[i] = row;
        out.swatches[i] =
            Rect{row.left + gap, row.top + gap, row.left + swatchWidth, row.bottom - gap};
        // The highlight for the chosen series is for the screen only; on paper no row background
        // is filled.
        const bool chosen = !view.printing && s == view.chosenSeries;
        if (!view.printing) dc.FillRect(row, chosen ? kChosenBackground : Colours::kWhite);
        dc.FillRect(out.swatches[i], SeriesColour(fields, s));
        // The name is clipped to the whole area rather than to its row.
        const Rect name{out.swatches[i].right + inner, row.top, row.right, row.bottom};
        dc.Text(name, area, data.names[i], Align::Left, shown ? Colours::kRed : Colours::kGreyText);
        top += rowHeight;
    }
    out.legend = Rect{legendLeft, area.top + inner, legendLeft + legendWidth, top};
    if (!view.printing) {
        // The colour bar, as wide as the legend (cut to a multiple of 6) and half as tall (cut to
        // an even height); the preview swatch, two rows tall; the place of the check box.
        const int barWidth = legendWidth / 6 * 6;
        // A legend 200 wide gives a bar 198 wide; half of that is 99, cut to 98.
        const int barHeight = barWidth / 2 / 2 * 2;
        top += inner;
        out.colourBar = Rect{legendLeft, top, legendLeft + barWidth, top + barHeight};
        if (barWidth > 0 && barHeight > 0)
            dc.Image(out.colourBar, barWidth, barHeight, ColourBarPixels(barWidth, barHeight));
        top = out.colourBar.bottom + inner;
        out.previewSwatch = Rect{legendLeft, top, legendLeft + legendWidth, top + 2 * rowHeight};
        // A preview colour passed in wins over the chosen series' own colour, and white stands for
        // neither. The range check keeps a choice of no series from indexing the document's
        // series.
        Colour preview = Colours::kWhite;
        if (view.preview) {
            preview = *view.preview;
        } else if (view.chosenSeries >= 0 && view.chosenSeries < kSimpleSeriesCount) {
            preview = SeriesColour(fields, view.chosenSeries);
        }
        dc.FillRect(out.previewSwatch, preview);
        dc.FrameRect(out.previewSwatch, Colours::kBlack);
        top = out.previewSwatch.bottom + inner;
        // Only the place is worked out here; the check box itself is not drawn.
        out.offsetBox =
            Rect{legendLeft, top, legendLeft + view.offsetBox.cx, top + view.offsetBox.cy};
    }
    // Takes what the legend leaves on the right. In a narrow area nothing may be left, and the
    // function then returns with the legend laid out but no plot.
    out.plotArea = Rect{legendLeft + legendWidth + view.unit25.cx, area.top + inner,
                        area.right - inner, area.bottom - inner};
    bool anyShown = false;
    for (int s = 0; s < kSimpleSeriesCount; ++s)
        anyShown =
            anyShown || (SeriesShown(fields, s) && !data.names[static_cast<size_t>(s)].empty());
    if (out.plotArea.Empty()) return out;
    if (!anyShown) {
        // On the screen the empty plot says how to fill it.
        if (!view.printing) {
            dc.Text(out.plotArea, out.plotArea, kSimpleGraphHint, Align::Centre,
                    Colours::kGreyText);
        }
        return out;
    }
    // The plot: the month axis from the first year's start month over every position.
    PlotSpec& spec = out.spec;
    spec.scale = SimpleGraphScale(data, fields);
    spec.lowMonth = data.startMonth;
    // Month numbers run on past the year's end: start month 3 with 24 positions spans 3 to 26.
    spec.highMonth = data.startMonth + std::max(0, data.positions - 1);
    // A single month would give an axis of no length, so it is widened by one.
    if (spec.highMonth <= spec.lowMonth) spec.highMonth = spec.lowMonth + 1;
    // For a first year of 2024 the base is 2024 with the offset option set and 2023 without it.
    spec.baseYear = fields.offsetYear != 0 ? data.firstYear : data.firstYear - 1;
    const bool brackets = root.GetBrackets() != 0;
    const bool cents = root.GetCents() != 0;
    // The two flags are captured by value because the spec is returned to the caller and the
    // function outlives these locals.
    spec.format = [brackets, cents](GraphMoney amount) {
        return Database::FormatAmount(amount, brackets, cents);
    };
    spec.marker = Size{view.unit1.cx + 1, view.unit1.cy + 1};
    spec.unit = view.unit1;
    // The axes are drawn first because the pen needs their placement to turn months and amounts
    // into points.
    out.placement = DrawPlotAxes(dc, out.plotArea, spec);
    GraphPen pen(dc, spec, out.placement);
    for (int s = 0; s < kSimpleSeriesCount; ++s) {
        if (!SeriesShown(fields, s) || data.names[static_cast<size_t>(s)].empty()) continue;
        pen.SetColour(SeriesColour(fields, s));
        // Without the break the line would run from the last point of one series to the first
        // point of the next.
        pen.Break();
        const auto& values = data.values[static_cast<size_t>(s)];
        for (size_t j = 0; j < values.size(); ++j)
            pen.Point(spec.lowMonth + static_cast<int>(j), values[j]);
    }
    // The overdraft limit, dashed in the bank's colour, where one is set.
    if (SeriesShown(fields, kSimpleBankSeries)) {
        // Drawn after all the series, because the pen is not set back to solid afterwards.
        pen.SetColour(SeriesColour(fields, kSimpleBankSeries));
        pen.SetDashed(std::max(2, 2 * view.unit1.cx));
        pen.Break();
        for (size_t j = 0; j < data.overdraftLimit.size(); ++j) {
            // A month without a limit interrupts the line: limits of 500, 500, 0, 500 draw a
            // stretch at -500, a gap, and then a new start.
            if (data.overdraftLimit[j] <= 0) {
                pen.Break();
                continue;
            }
            pen.Point(spec.lowMonth + static_cast<int>(j), -data.overdraftLimit[j]);
        }
    }
    // Set only here, so the early returns above do not report a plot.
    out.plotted = true;
    return out;
}

}  // namespace Display
