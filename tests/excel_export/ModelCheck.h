/*
 * Checks an exported forecast sheet against the calculated model, reading the sheet only through
 * an interface that gives a cell's text or number. Check first maps the columns from the heading
 * rows, then reads the income bases from the sheet where the layout calls for them, and then walks
 * the rows downwards. The walk remembers the section and member it is in, because labels such as
 * Adjustments occur in several blocks and the lookup of expected figures depends on that state.
 * The model's figures are whole cents and are scaled before they are compared with the sheet.
 * Mismatches are added to the caller's statistics and do not stop the walk.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "model/Items.h"
#include "model/PERT.h"

namespace exporttest {

// Read access to one exported sheet, whoever computed its values (this program or a spreadsheet
// program that recalculated the file). Rows and columns are 1-based.
class SheetValues {
  public:
    virtual ~SheetValues() = default;
    // Empty where the cell has no text. The checker passes over empty headings and labels.
    virtual std::string Text(int row, int column) const = 0;
    // No value means that the cell holds no number, which differs from 0: a compared cell without
    // a number is a failure.
    virtual std::optional<double> Number(int row, int column) const = 0;
    // The last row and column are inclusive, as the checker's loops run up to and including them.
    virtual int LastRow() const = 0;
    virtual int LastColumn() const = 0;
};

// Check adds to these figures and never clears them, so one object can gather the results of many
// sheets.
struct CheckStats {
    int cells = 0;  // value cells compared
    int rows = 0;   // rows recognised
    std::vector<std::string> failures;
};

// Compares an exported sheet with the forecast's own figures, independently of the export code:
// it finds columns by their headings and rows by their labels, takes the expected figures from
// the calculated model (caption rows for totals and derived lines, the rows' arrays for items,
// taxes, the bank, investments and loans) and checks every month's Actual, Expected and Variance,
// the totals and the percentages to the cent.
class ModelCheck {
  public:
    // An aggregate's sheet (a consolidated company, the combined scenario) adds up its balances
    // from its own rows: the calculation's aggregated balance rows add up each company's balance
    // as that company's display counts its months, which the aggregate's rows cannot show when a
    // company counts a month the aggregate counts (or the other way round). Its percentages are
    // of its own Total Income row likewise.
    ModelCheck(const Database::CYear& year, bool advanced, bool aggregate = false)
        : year_(year), advanced_(advanced), aggregate_(aggregate) {}

    // The helpers reach the sheet and the statistics through the pointers set here, so both must
    // live until Check returns. Another call replaces them.
    void Check(const SheetValues& sheet, const std::string& where, CheckStats& stats) {
        sheet_ = &sheet;
        where_ = where;
        stats_ = &stats;
        // Without a month column and an expected total there is nothing to compare, so one failure
        // stands in for one on every row.
        if (!FindColumns()) {
            Fail(0, "no value columns found");
            return;
        }
        // The Standard layout's percentages are of its Total Income row, which also holds the
        // interest the Standard sheet counts as income; the Advanced layout's Total Income is the
        // calculation's income base.
        standardBase_.reset();
        // Both bases are cleared so that a sheet without a Total Income row does not use the
        // previous sheet's.
        actualBase_.reset();
        // The layout test sits in the loop condition, so for an Advanced sheet that is no
        // aggregate the loop does not run and both bases stay empty. CheckRow then falls back on
        // the model's income bases.
        for (int r = 1; (!advanced_ || aggregate_) && r <= sheet_->LastRow(); ++r) {
            if (sheet_->Text(r, advanced_ ? 2 : 1) != "Total Income") continue;
            standardBase_ = sheet_->Number(r, total_.expected);
            // A Standard sheet has no actual total column, so its actual base stays empty.
            if (total_.actual != 0) actualBase_ = sheet_->Number(r, total_.actual);
        }
        WalkRows();
    }

  private:
    using Months = Item::Months<Database::Money>;
    // How a row's year total follows from its months. Movements are summed, opening balances take
    // the first month and closing balances the last: openings of 100, 120 and 150 total 100, while
    // payments of 10, 20 and 30 total 60.
    enum class Total { Sum, First, Last };
    // Holds cents for all twelve months, including those the sheet leaves out. The arrays start at
    // zero, so callers can add to them straight away.
    struct Expect {
        Months actual{}, expected{};
        Total total = Total::Sum;
    };
    // The sheet columns of one heading's three kinds. Columns count from 1, so 0 means that the
    // sheet has no such column, and Compare passes over it.
    struct Group {
        int actual = 0, expected = 0, variance = 0;
    };

    // Names the row through label_, so WalkRows has to set that before a row is checked.
    void Fail(int row, const std::string& what) {
        std::ostringstream out;
        out << where_ << " row " << row << " (" << label_ << "): " << what;
        stats_->failures.push_back(out.str());
    }

    // Reads the group from row 7 and, in the Advanced layout, the kind from row 8. If Jan stands
    // over column 4 and row 8 has Actual, Expected and Variance in columns 4 to 6, January gets
    // the columns 4, 5 and 6.
    bool FindColumns() {
        static const char* kNames[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        months_.clear();
        total_ = percent_ = Group{};
        std::string group;
        for (int c = 1; c <= sheet_->LastColumn(); ++c) {
            const std::string top = sheet_->Text(7, c);
            // A group heading stands over its first column only, so it carries on to the right
            // until the next heading appears.
            if (!top.empty()) group = top;
            const std::string kind =
                advanced_ ? sheet_->Text(8, c) : (top.empty() ? "" : "Expected");
            // A column without a kind, before the first heading or under Description holds no
            // figures to compare.
            if (kind.empty() || group.empty() || group == "Description") continue;
            Group* target = nullptr;
            if (group == "Total") {
                target = &total_;
            } else if (group == "Percentage" || group == "%") {
                target = &percent_;
            } else {
                for (int m = 0; m < 12; ++m) {
                    if (group == kNames[m]) {
                        // The columns of one month share an entry, and a month without columns
                        // gets none. This relies on a month's columns standing next to each other.
                        if (months_.empty() || months_.back().first != m)
                            months_.push_back({m, {}});
                        // The pointer is used before the next column is read, so a later push_back
                        // that moves the entries cannot affect it.
                        target = &months_.back().second;
                    }
                }
            }
            if (target == nullptr) continue;
            // Any kind other than Actual or Expected is taken as the variance.
            int& slot = kind == "Actual"     ? target->actual
                        : kind == "Expected" ? target->expected
                                             : target->variance;
            slot = c;
        }
        if (!advanced_) {
            // Standard/Basic: the total and percentage columns hold expected figures only.
            for (int c = 1; c <= sheet_->LastColumn(); ++c) {
                if (sheet_->Text(7, c) == "Total") total_.expected = c;
                if (sheet_->Text(7, c) == "%") percent_.expected = c;
            }
        }
        return !months_.empty() && total_.expected != 0;
    }

    // Whether a kind of the month counts in the year's figures (a column left out does not).
    bool Counts(bool actual, int m) const {
        const auto& d = year_.display;
        // With hidden columns included, every month counts, whether or not it is shown.
        if (d.includeHiddenColumns) return true;
        return actual ? d.actualShown[static_cast<size_t>(m)]
                      : d.expectedShown[static_cast<size_t>(m)];
    }

    // An investment's or a loan's closing balance: a kind that does not count in a month keeps
    // its opening balance there.
    Expect LoanClosing(const Item::CLoan& l) const {
        Expect e;
        // In cents, an opening balance of 100000 with advances of 20000, interest of 500, no
        // adjustments and payments of 10000 closes at 110500. If the month does not count, it
        // stays at 100000. Actual and expected are decided separately, as a month can count for
        // one and not for the other.
        for (int m = 0; m < 12; ++m) {
            e.actual[m] = l.actualBalance[m];
            e.expected[m] = l.expectedBalance[m];
            if (Counts(true, m))
                e.actual[m] += l.actualAdvances[m] + l.actualInterest[m] + l.actualAdjustments[m] -
                               l.actualPayments[m];
            if (Counts(false, m))
                e.expected[m] += l.expectedAdvances[m] + l.expectedInterest[m] +
                                 l.expectedAdjustments[m] - l.expectedPayments[m];
        }
        return e;
    }
    // The bank's closing balance from its block's rows: opening balance, net cash movement and
    // adjustments, of the kinds that count.
    Expect BankFromRows(const Item::CBank& bank) const {
        Expect e;
        // Caption row 14 is the net cash movement, which already brings together the cash-flow
        // sections, so only the bank's own adjustments remain to be added.
        const auto& net = Caption(14);
        for (int m = 0; m < 12; ++m) {
            e.actual[m] = bank.actualBalance[m];
            e.expected[m] = bank.expectedBalance[m];
            if (Counts(true, m)) e.actual[m] += net.actual[m] + bank.actualAdjustments[m];
            if (Counts(false, m)) e.expected[m] += net.expected[m] + bank.expectedAdjustments[m];
        }
        return e;
    }

    // The row is an index into the model's list of totals, the same numbering as in kCaptions
    // below. The reference leads into year_ and is not a copy.
    const Item::CItem& Caption(int row) const {
        return year_.GetItemAs<Item::CItem>(Item::Total, row);
    }
    // The total stays a sum, so callers that want a balance must set First or Last themselves.
    Expect FromCaption(int row) const {
        Expect e;
        e.actual = Caption(row).actual;
        e.expected = Caption(row).expected;
        return e;
    }
    // A sign of -1 is for rows that the sheet shows as deductions: a payment held as 5000 cents is
    // expected as -50.00.
    static Expect Arrays(const Months& actual, const Months& expected, int sign,
                         Total total = Total::Sum) {
        Expect e;
        for (int m = 0; m < 12; ++m) {
            e.actual[m] = actual[m] * sign;
            e.expected[m] = expected[m] * sign;
        }
        e.total = total;
        return e;
    }

    // The expected figures of a labelled row, given the section it stands in.
    std::optional<Expect> ExpectFor(const std::string& label) {
        // Matches whole labels to rows of the model's totals. These come before every other
        // lookup, so a row with one of these labels is always taken as a total. NET CASH MOVEMENT
        // and Net Movement are two labels for the same row.
        static const std::map<std::string, int> kCaptions = {{"Total Income", 0},
                                                             {"Total Direct Costs", 1},
                                                             {"GROSS SURPLUS", 2},
                                                             {"Total Expenses", 3},
                                                             {"NET SURPLUS BEFORE INTEREST", 4},
                                                             {"Total Interest", 5},
                                                             {"NET SURPLUS BEFORE OTHER INCOME", 6},
                                                             {"Total Other Income", 7},
                                                             {"NET SURPLUS", 8},
                                                             {"Total Capital Receipts", 9},
                                                             {"Total Capital Expenses", 10},
                                                             {"Total Capital Payments", 11},
                                                             {"NET CASH MOVEMENT", 14},
                                                             {"Net Movement", 14}};
        if (auto it = kCaptions.find(label); it != kCaptions.end()) {
            Expect e = FromCaption(it->second);
            // The Standard layout counts the investments' interest and the bank's credit interest
            // (Other Income to the calculation) as income, down to the net surplus before
            // interest.
            if (!advanced_ && it->second <= 4 && it->second != 1 && it->second != 3) {
                // Only rows 0, 2 and 4 get this far: total income and the two surpluses that build
                // on it. Rows 1 and 3 are cost totals, which extra income does not change.
                for (int i = 0; i < year_.GetItemCount(Item::Investment); ++i) {
                    const auto& l = year_.GetItemAs<Item::CLoan>(Item::Investment, i);
                    // A hidden investment adds nothing to the income expected here.
                    if (l.IsHidden()) continue;
                    for (int m = 0; m < 12; ++m) {
                        e.actual[m] += l.actualInterestPaid[m];
                        e.expected[m] += l.expectedInterestPaid[m];
                    }
                }
                const auto& bank = year_.GetItemAs<Item::CBank>(Item::BankAC, 0);
                // The flag is part of the loop condition, so a hidden credit interest adds nothing
                // for any month.
                for (int m = 0; m < 12 && !bank.hideCreditInterest; ++m) {
                    e.actual[m] += bank.actualCreditInterest[m];
                    e.expected[m] += bank.expectedCreditInterest[m];
                }
            }
            return e;
        }
        // Only the start of the label is compared, because the words after it can vary.
        if (label.rfind("NET MOVEMENT BEFORE ", 0) == 0) return FromCaption(12);
        if (label == "Total Investments" || label == "Total Loans") {
            const int type = label == "Total Loans" ? Item::Loan : Item::Investment;
            Expect e = FromCaption(type == Item::Loan ? 17 : 16);
            if (aggregate_) {
                // For an aggregate the caption's figures are dropped and the total is built up
                // from zero, out of the closing balances of the members that are not hidden.
                e = Expect{};
                for (int i = 0; i < year_.GetItemCount(type); ++i) {
                    const auto& l = year_.GetItemAs<Item::CLoan>(type, i);
                    if (l.IsHidden()) continue;
                    const Expect block = LoanClosing(l);
                    for (int m = 0; m < 12; ++m) {
                        e.actual[m] += block.actual[m];
                        e.expected[m] += block.expected[m];
                    }
                }
            }
            // These are balances, so the year's figure is that of the last month; adding up the
            // months would count the same money again.
            e.total = Total::Last;
            return e;
        }
        // Tax totals and the tax list total.
        std::string taxes;
        for (int t = 0; t < year_.GetItemCount(Item::Tax); ++t) {
            const auto& tax = year_.GetItemAs<Item::CTaxSum>(Item::Tax, t);
            // Joins the names with slashes as the loop goes, so two taxes A and B give A/B. The
            // string is complete only after the loop, where the combined total is looked up.
            taxes += (t > 0 ? "/" : "") + tax.GetName();
            if (label == "Total " + tax.GetName()) {
                Expect e;
                for (int m = 0; m < 12; ++m) {
                    // Tax on expenses and payments reduce what is owed, while refunds and
                    // adjustments add to it. In cents, 10000 on sales, 4000 on expenses and 5000
                    // paid leave 1000, shown as 10.00.
                    e.actual[m] = tax.actualTaxOnSales[m] - tax.actualTaxOnExpenses[m] -
                                  tax.actualPayments[m] + tax.actualRefunds[m] +
                                  tax.actualAdjustments[m];
                    e.expected[m] = tax.expectedTaxOnSales[m] - tax.expectedTaxOnExpenses[m] -
                                    tax.expectedPayments[m] + tax.expectedRefunds[m] +
                                    tax.expectedAdjustments[m];
                }
                return e;
            }
            // Every tax block uses the same row labels, so the section decides which tax a row
            // belongs to.
            if (section_ == tax.GetName()) {
                if (label == "on Sales")
                    return Arrays(tax.actualTaxOnSales, tax.expectedTaxOnSales, 1);
                if (label == "on Expenses")
                    return Arrays(tax.actualTaxOnExpenses, tax.expectedTaxOnExpenses, -1);
                if (label == "Payments")
                    return Arrays(tax.actualPayments, tax.expectedPayments, -1);
                if (label == "Refunds") return Arrays(tax.actualRefunds, tax.expectedRefunds, 1);
                if (label == "Adjustments")
                    return Arrays(tax.actualAdjustments, tax.expectedAdjustments, 1);
            }
        }
        // With a single tax the joined name is that tax's own name, and its total has already been
        // returned from the loop.
        if (year_.GetItemCount(Item::Tax) > 1 && label == "Total " + taxes) return FromCaption(13);
        // The bank block.
        const auto& bank = year_.GetItemAs<Item::CBank>(Item::BankAC, 0);
        // Opening Balance and Adjustments also occur in the blocks of investments and loans, so
        // these labels belong to the bank only within its section.
        if (section_ == bank.GetName()) {
            if (label == "Opening Balance")
                return Arrays(bank.actualBalance, bank.expectedBalance, 1, Total::First);
            if (label == "Adjustments")
                return Arrays(bank.actualAdjustments, bank.expectedAdjustments, 1);
            if (label == "Closing Balance") {
                // An aggregate's closing balance is worked out again from the rows of the block,
                // as its sheet does. Any other sheet must show the calculation's own closing
                // balance.
                Expect e = aggregate_ ? BankFromRows(bank) : FromCaption(15);
                e.total = Total::Last;
                return e;
            }
            if (label == "O/D Limit")
                return Arrays(bank.actualOverdraftLimit, bank.expectedOverdraftLimit, 1,
                              Total::First);
        }
        // The interest labels carry the bank's name, so they are recognised in whatever section
        // they stand.
        if (label == "O/D Interest " + bank.GetName())
            return Arrays(bank.actualOverdraftInterest, bank.expectedOverdraftInterest, 1);
        if (label == "CR Interest " + bank.GetName())
            return Arrays(bank.actualCreditInterest, bank.expectedCreditInterest, 1);
        // Investments and loans, in their cash-flow rows and in their blocks.
        for (int type : {Item::Investment, Item::Loan}) {
            for (int i = 0; i < year_.GetItemCount(type); ++i) {
                const auto& l = year_.GetItemAs<Item::CLoan>(type, i);
                const std::string& name = l.GetName();
                // Labels that contain the member's name need no section either. The Standard
                // layout shows the interest under the bare name.
                if (label == "Interest " + name || (!advanced_ && label == name))
                    return Arrays(l.actualInterestPaid, l.expectedInterestPaid, 1);
                if (label == "Withdrawals " + name || label == "Principal " + name)
                    return Arrays(l.actualPrincipalPaid, l.expectedPrincipalPaid, 1);
                if (label == "Advance " + name || label == "Deposits " + name)
                    return Arrays(l.actualAdvances, l.expectedAdvances, 1);
                // From here on the labels are bare words shared by all blocks, so they count only
                // for the member whose block the walk is in. The labels with names have to be
                // tested before this line, as they also occur outside the blocks.
                if (member_ != name) continue;
                if (label == "Opening Balance")
                    return Arrays(l.actualBalance, l.expectedBalance, 1, Total::First);
                if (label == "Deposits" || label == "Advances")
                    return Arrays(l.actualAdvances, l.expectedAdvances, 1);
                if (label == "Interest") return Arrays(l.actualInterest, l.expectedInterest, 1);
                // A block deducts payments from its balance and shows them as negative, while the
                // cash-flow rows above show the principal as positive.
                if (label == "Withdrawals" || label == "Payments")
                    return Arrays(l.actualPayments, l.expectedPayments, -1);
                if (label == "Adjustments")
                    return Arrays(l.actualAdjustments, l.expectedAdjustments, 1);
                if (label == "Total " + name || label == "Closing Balance") {
                    Expect e = LoanClosing(l);
                    e.total = Total::Last;
                    return e;
                }
            }
        }
        // Items of the cash-flow sections.
        for (int type = Item::Income; type <= Item::CapitalPayment; ++type) {
            // The outer loop counts through the section types, so their values must stay
            // consecutive from Income to CapitalPayment.
            for (int i = 0; i < year_.GetItemCount(type); ++i) {
                const auto& item = year_.GetItemAs<Item::CItem>(type, i);
                // Costs are expected with the sign they have in the model, the same as income.
                if (!item.IsHidden() && label == item.GetName())
                    return Arrays(item.actual, item.expected, 1);
            }
        }
        // WalkRows reports a label that ends up here as a failure, so a new kind of row in the
        // export needs a lookup in this method.
        return std::nullopt;
    }

    void Compare(int row, int column, double expected, const char* what) {
        // A column the sheet does not have is neither compared nor counted.
        if (column == 0) return;
        const auto value = sheet_->Number(row, column);
        // A cell is counted before its value is looked at, so one without a number is part of the
        // count as well.
        ++stats_->cells;
        if (!value) {
            // Half a cent tells apart figures that are whole cents: against 12.34 a sheet value of
            // 12.344 passes, while 12.35 fails.
            Fail(row, std::string(what) + ": no number in column " + std::to_string(column));
        } else if (std::fabs(*value - expected) > 0.005) {
            std::ostringstream out;
            out << what << " column " << column << ": sheet " << *value << ", forecast "
                << expected;
            Fail(row, out.str());
        }
    }

    // Checks the months first and builds the year's totals from them on the way, so that the total
    // and percentage columns are measured against the model's months and not against the sheet's
    // own cells.
    void CheckRow(int row, const Expect& e) {
        ++stats_->rows;
        double totals[2] = {0, 0};  // actual, expected
        bool seen[2] = {false, false};
        for (const auto& [m, g] : months_) {
            // The model counts in cents and the sheet in whole currency units, so 12345 becomes
            // 123.45.
            const double actual = static_cast<double>(e.actual[m]) * 0.01;
            const double expected = static_cast<double>(e.expected[m]) * 0.01;
            Compare(row, g.actual, actual, "actual");
            Compare(row, g.expected, expected, "expected");
            // A variance is actual minus expected: 120 against an expected 100 gives 20, also for
            // costs.
            Compare(row, g.variance, actual - expected, "variance");
            const int columns[2] = {g.actual, g.expected};
            const double values[2] = {actual, expected};
            for (int k = 0; k < 2; ++k) {
                // A kind without a column in this month stays out of the year's total, and it does
                // not count as the first month for an opening balance.
                if (columns[k] == 0) continue;
                if (e.total == Total::Sum) {
                    // A sum adds every month. Last overwrites the figure each time, so the final
                    // month remains, and First writes only until seen is set. Months of 100, 120
                    // and 150 thus give 370, 150 and 100.
                    totals[k] += values[k];
                } else if (e.total == Total::Last || !seen[k]) {
                    totals[k] = values[k];
                }
                seen[k] = true;
            }
        }
        Compare(row, total_.actual, totals[0], "actual total");
        Compare(row, total_.expected, totals[1], "expected total");
        Compare(row, total_.variance, totals[0] - totals[1], "variance total");
        // Percentages, where the sheet has them, of the income base of the calculation.
        if (percent_.expected == 0 || !sheet_->Number(row, percent_.expected)) return;
        // Takes the model's base in cents and scales it to match the total: a total of 250.00 on a
        // base of 100000 cents is 25 percent.
        auto percent = [&](double total, Database::Money base) {
            const double b = static_cast<double>(base) * 0.01;
            return b != 0 ? total * 100.0 / b : 0.0;  // as the sheet: only a zero base is left out
        };
        // A base read from the sheet is already in currency units and is used as it stands. A base
        // of zero gives 0 percent, which avoids a division by zero.
        const double pa = actualBase_ ? (*actualBase_ != 0 ? totals[0] * 100.0 / *actualBase_ : 0.0)
                                      : percent(totals[0], year_.actualIncomeBase);
        const double pe = standardBase_
                              ? (*standardBase_ != 0 ? totals[1] * 100.0 / *standardBase_ : 0.0)
                              : percent(totals[1], year_.expectedIncomeBase);
        Compare(row, percent_.actual, pa, "actual percentage");
        Compare(row, percent_.expected, pe, "expected percentage");
        Compare(row, percent_.variance, pa - pe, "variance percentage");
    }

    void WalkRows() {
        // The Advanced layout has its labels in the second column, the Standard layout in the
        // first.
        const int labels = advanced_ ? 2 : 1;
        std::vector<std::string> titles = {"INCOME",
                                           "DIRECT COSTS",
                                           "EXPENSES",
                                           "INTEREST",
                                           "OTHER INCOME",
                                           "CAPITAL RECEIPTS",
                                           "CAPITAL EXPENSES",
                                           "CAPITAL PAYMENTS",
                                           "INVESTMENTS",
                                           "LOANS",
                                           "NOTES"};
        // The bank's block and each tax block are headed by the name from the model, so those
        // names join the fixed titles.
        titles.push_back(year_.GetItem(Item::BankAC, 0).GetName());
        std::string taxes;
        for (int t = 0; t < year_.GetItemCount(Item::Tax); ++t) {
            titles.push_back(year_.GetItem(Item::Tax, t).GetName());
            taxes += (t > 0 ? "/" : "") + year_.GetItem(Item::Tax, t).GetName();
        }
        // A combined tax list has a title of its own only when there are several taxes, joined in
        // the same way as in ExpectFor.
        if (year_.GetItemCount(Item::Tax) > 1) titles.push_back(taxes);
        section_.clear();
        member_.clear();
        // The figures start below the headings in rows 7 and 8, one row later in the Advanced
        // layout.
        for (int r = advanced_ ? 10 : 9; r <= sheet_->LastRow(); ++r) {
            const std::string label = sheet_->Text(r, labels);
            if (label.empty()) continue;
            // A title opens a new section and ends any member's block. Its own row holds no
            // figures to check.
            if (std::find(titles.begin(), titles.end(), label) != titles.end()) {
                section_ = label;
                member_.clear();
                continue;
            }
            // In these two sections a member's name on its own opens that member's block.
            // Elsewhere the same bare name can be a row with figures, as for the interest in the
            // Standard layout, so it goes on to ExpectFor.
            if (section_ == "INVESTMENTS" || section_ == "LOANS") {
                const int type = section_ == "LOANS" ? Item::Loan : Item::Investment;
                bool isMember = false;
                for (int i = 0; i < year_.GetItemCount(type); ++i)
                    isMember = isMember || year_.GetItem(type, i).GetName() == label;
                if (isMember) {
                    member_ = label;
                    continue;
                }
            }
            // Notes are free text, which no lookup could match.
            if (section_ == "NOTES") continue;
            // Set before the lookup, so that every failure in this row names the right label.
            label_ = label;
            if (auto e = ExpectFor(label)) {
                CheckRow(r, *e);
            } else {
                Fail(r, "unexpected label '" + label + "'");
            }
        }
    }

    // Held by reference, so the year must outlive the checker.
    const Database::CYear& year_;
    bool advanced_;
    const SheetValues* sheet_ = nullptr;
    std::string where_;
    CheckStats* stats_ = nullptr;
    // A month from 0 to 11 with its columns, in the order of the sheet. CheckRow relies on that
    // order to tell the first month from the last.
    std::vector<std::pair<int, Group>> months_;
    Group total_, percent_;
    // The title and the member last passed on the way down, and the label of the row being
    // checked, which is there only for messages.
    std::string section_, member_, label_;
    bool aggregate_;
    std::optional<double> standardBase_;  // the expected total of the sheet's Total Income row
    std::optional<double> actualBase_;    // its actual total (aggregates)
};

}  // namespace exporttest
