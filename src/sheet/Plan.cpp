#include "sheet/Plan.h"

#include <utility>

#include "model/Company.h"
#include "model/Year.h"
#include "sheet/LineMap.h"

namespace Sheet {
namespace {

using Database::CCompany;
using Database::CYear;
using Database::Edition;
using Item::CBank;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

bool IsCollapsedState(int state) {
    return state == 0 || state == 2;
}

// Builds the rows of one year in sheet order. Sections are planned whole; a section the form
// does not show is planned hidden, so that every front end sees the same rows.
class Planner {
  public:
    Planner(const CCompany& company, const CYear& year, const Options& options)
        : company_(company),
          year_(year),
          options_(options),
          advanced_(options.edition == Edition::Advanced),
          workbook_(options.form == Form::Workbook) {}

    Plan Build();

  private:
    int Add(Row row) {
        row.section = section_;
        rows_.push_back(std::move(row));
        feedsNext_.push_back(false);
        return static_cast<int>(rows_.size()) - 1;
    }
    Row& At(int index) { return rows_[static_cast<size_t>(index)]; }
    int Count(int type) const { return year_.GetItemCount(type); }

    int Heading(std::string caption, int section, int parent, bool hidden) {
        Row row;
        row.kind = RowKind::Heading;
        row.role = Role::SectionHeading;
        row.caption = std::move(caption);
        row.parent = parent;
        row.expand = {Expand::Of::Section, section};
        row.hidden = hidden;
        row.spaceBefore = workbook_;  // the workbook separates its sections by an empty row
        return Add(std::move(row));
    }
    // The heading of a tax item, the bank, an investment or a loan: the item's name.
    int ItemHeading(int type, int item, int parent, Expand expand) {
        Row row;
        row.kind = RowKind::Heading;
        row.role = Role::ItemHeading;
        const auto& it = year_.GetItem(type, item);
        row.caption = it.GetName();
        row.indent = 2;
        row.parent = parent;
        row.type = type;
        row.item = item;
        row.expand = expand;
        row.hidden = it.IsHidden();
        return Add(std::move(row));
    }
    // A line of an item; its caption, arrays and sign come from the item and the sub-row.
    int Line(int parent, int type, int item, SubRow sub) {
        Row row;
        row.kind = RowKind::Line;
        row.role = sub == kItemRow ? Role::ItemLine : Role::SubLine;
        row.parent = parent;
        row.type = type;
        row.item = item;
        row.sub = sub;
        LineSource source;
        row.hidden = !ResolveLine(year_.GetItem(type, item), type, sub, options_.edition,
                                  options_.form, source);
        row.caption = std::move(source.caption);
        if (source.actual != nullptr)
            row.terms = {Term{source.actual, source.expected, source.sign}};
        const bool opening = sub == kBankOpening || sub == kBlockOpening;
        const bool limit = sub == kBankOverdraftLimit;
        row.total = opening ? kFirstMonth : limit ? kNoTotal : kSum;
        // The workbook writes no percentages for the bank and the balance blocks.
        const bool balanceRow = sub >= kBankOpening && sub <= kBlockAdjustments;
        row.percentages = !opening && !limit && !(workbook_ && balanceRow);
        row.connector = Connector::Tee;
        return Add(std::move(row));
    }
    // A total: the sum of the rows that feed it, on every sheet and in the workbook.
    int Total(std::string caption, Role role, int parent, TotalRule rule, bool percentages,
              Connector connector) {
        Row row;
        row.kind = RowKind::Total;
        row.role = role;
        row.caption = std::move(caption);
        row.parent = parent;
        row.total = rule;
        row.percentages = percentages;
        row.connector = connector;
        row.summed = true;
        return Add(std::move(row));
    }
    // The row feeds the next derived line below it (the last derived line: the bank's net
    // movement); linked once every row is placed.
    void FeedsNextDerived(int row, bool add) {
        feedsNext_[static_cast<size_t>(row)] = true;
        At(row).add = add;
    }
    void Feed(const std::vector<int>& sources, int target) {
        for (const int source : sources)
            At(source).target = target;
    }
    std::vector<int> Items(int parent, int type) {
        std::vector<int> lines;
        for (int i = 0; i < Count(type); ++i)
            lines.push_back(Line(parent, type, i, kItemRow));
        return lines;
    }
    std::vector<int> Lines(int parent, int type, SubRow sub) {
        std::vector<int> lines;
        for (int i = 0; i < Count(type); ++i)
            lines.push_back(Line(parent, type, i, sub));
        return lines;
    }

    // A cash-flow section: its heading, the lines rows() adds, its total; present says whether
    // the form shows it (else it is planned hidden). The total feeds the next derived line;
    // its index is returned.
    template <class Rows>
    int Section(int number, const char* title, int state, const char* totalCaption, bool add,
                bool present, Rows&& rows) {
        section_ = number;
        const int heading = Heading(title, state, -1, !present);
        std::vector<int> lines = rows(heading);
        const int total =
            Total(totalCaption, Role::SectionTotal, heading, kSum, true, Connector::End);
        Feed(lines, total);
        At(total).hidden = !present;
        At(total).spaceAfter = !workbook_;
        FeedsNextDerived(total, add);
        if (present) ++nonEmpty_;
        return total;
    }
    // Derived line i (0 gross surplus .. 5 net cash movement). The sheet shows the year's caption
    // by its display option (automatic: shown when the rule holds); the workbook a fixed caption
    // when shown at all. Returns the row, or -1 when the workbook leaves the line out.
    int Derived(int i, int number, bool shown, const std::string& workbookCaption) {
        if (workbook_ && !shown) return -1;
        section_ = number;
        const auto slot = static_cast<size_t>(i);
        Row row;
        row.kind = RowKind::Derived;
        row.role = Role::DerivedLine;
        row.total = kSum;
        row.percentages = true;
        row.summed = true;
        if (workbook_) {
            row.caption = workbookCaption;
            row.spaceBefore = true;
        } else {
            row.caption = year_.captions[slot];
            if (year_.captionAppendTax[slot]) row.caption += allTaxNames_;
            const int option = year_.captionOptions[slot];
            row.hidden = option == 2 || (option == 0 && !shown);
            row.spaceAfter = true;
        }
        const int derived = Add(std::move(row));
        FeedsNextDerived(derived, true);
        return derived;
    }
    void TaxSection();
    void BankBlock();
    void BalanceSections();
    void Notes();
    void LinkDerivedLines();

    const CCompany& company_;
    const CYear& year_;
    Options options_;
    bool advanced_;
    bool workbook_;
    std::vector<Row> rows_;
    std::vector<bool> feedsNext_;
    int section_ = 0;
    int nonEmpty_ = 0;  // sections with rows so far (the automatic derived lines count them)
    const CBank* bank_ = nullptr;
    std::vector<int> taxes_;     // the tax items shown (a hidden tax item books nothing)
    std::string allTaxNames_;    // every tax item's name, joined
    std::string shownTaxNames_;  // the shown tax items' names, joined
};

Plan Planner::Build() {
    bank_ = Item::As<CBank>(year_.Items(Item::BankAC).Find(0));
    std::vector<std::string> all;
    std::vector<std::string> shown;
    for (int t = 0; t < Count(Item::Tax); ++t) {
        const auto& tax = year_.GetItem(Item::Tax, t);
        all.push_back(tax.GetName());
        if (tax.IsHidden() || Item::As<CTaxSum>(&tax) == nullptr) continue;
        taxes_.push_back(t);
        shown.push_back(tax.GetName());
    }
    allTaxNames_ = Join(all);
    shownTaxNames_ = Join(shown);
    const bool hasBank = bank_ != nullptr;
    const int loans = Count(Item::Loan);
    const int investments = Count(Item::Investment);
    const bool receipts = Count(Item::CapitalReceipt) > 0 || loans > 0 || investments > 0;
    const bool capitalExpenses = Count(Item::CapitalExpense) > 0;
    const bool payments = Count(Item::CapitalPayment) > 0 || loans > 0 || investments > 0;
    const bool capital = receipts || capitalExpenses || payments;
    const std::string netMovement = advanced_ && !allTaxNames_.empty()
                                        ? "NET MOVEMENT BEFORE " + allTaxNames_
                                        : "NET MOVEMENT BEFORE TAX";

    // The Standard and Basic layouts have no OTHER INCOME: what the calculation books there is
    // income, in rows after the Income rows: each investment's interest ("Interest " + name on
    // the sheet, the investment's bare name in the workbook), the bank's credit interest ("CR
    // Interest") and then each Other Income item under its name, so that the section, the lines
    // below it and the bank's net movement add up to the calculation's net cash movement.
    const bool investmentIncome = !advanced_;
    const bool creditInterest = investmentIncome && hasBank && !bank_->hideCreditInterest;
    const bool otherIncomeRows = investmentIncome && Count(Item::OtherIncome) > 0;
    Section(1, "INCOME", Item::Income, "Total Income", true,
            Count(Item::Income) > 0 || (investmentIncome && investments > 0) || creditInterest ||
                otherIncomeRows,
            [&](int heading) {
                auto lines = Items(heading, Item::Income);
                if (investmentIncome) {
                    for (const int line : Lines(heading, Item::Investment, kLoanInterest)) {
                        if (workbook_) {
                            At(line).caption =
                                year_.GetItem(Item::Investment, At(line).item).GetName();
                        }
                        lines.push_back(line);
                    }
                }
                if (creditInterest)
                    lines.push_back(Line(heading, Item::BankAC, 0, kBankCreditInterest));
                if (otherIncomeRows) {
                    for (const int line : Items(heading, Item::OtherIncome))
                        lines.push_back(line);
                }
                return lines;
            });
    Section(2, "DIRECT COSTS", Item::DirectCost, "Total Direct Costs", false,
            Count(Item::DirectCost) > 0,
            [&](int heading) { return Items(heading, Item::DirectCost); });
    const bool expenses = Count(Item::Expense) > 0;
    Derived(0, 3, workbook_ ? Count(Item::DirectCost) > 0 : nonEmpty_ >= 2 && expenses,
            "GROSS SURPLUS");
    Section(4, "EXPENSES", Item::Expense, "Total Expenses", false, expenses,
            [&](int heading) { return Items(heading, Item::Expense); });
    const bool interest = hasBank || loans > 0;
    Derived(1, 5, workbook_ ? expenses : nonEmpty_ >= 2 && interest, "NET SURPLUS BEFORE INTEREST");
    // The workbook always has INTEREST (and, in the Advanced layout, OTHER INCOME).
    Section(6, "INTEREST", Database::kFurtherSection, "Total Interest", false,
            workbook_ || interest, [&](int heading) {
                std::vector<int> lines;
                if (hasBank)
                    lines.push_back(Line(heading, Item::BankAC, 0, kBankOverdraftInterest));
                for (const int line : Lines(heading, Item::Loan, kLoanInterest))
                    lines.push_back(line);
                return lines;
            });
    if (advanced_) {
        const bool otherIncome = Count(Item::OtherIncome) > 0 || investments > 0 || hasBank;
        Derived(2, 7, workbook_ || (nonEmpty_ >= 2 && otherIncome),
                "NET SURPLUS BEFORE OTHER INCOME");
        Section(8, "OTHER INCOME", Item::OtherIncome, "Total Other Income", true,
                workbook_ || otherIncome, [&](int heading) {
                    auto lines = Items(heading, Item::OtherIncome);
                    if (hasBank)
                        lines.push_back(Line(heading, Item::BankAC, 0, kBankCreditInterest));
                    for (const int line : Lines(heading, Item::Investment, kLoanInterest))
                        lines.push_back(line);
                    return lines;
                });
    }
    // The workbook's Advanced layout ends with the net movement here when nothing follows.
    if (workbook_ && advanced_ && !capital) {
        Derived(4, 9, true, netMovement);
    } else {
        Derived(3, 9, workbook_ || (nonEmpty_ >= 1 && capital), "NET SURPLUS");
    }
    // Capital rows of loans and investments: the sheet lists the loans first, the workbook the
    // investments.
    const auto capitalRows = [&](int heading, int type, SubRow loanSub, SubRow investmentSub) {
        auto lines = Items(heading, type);
        const auto loanLines = [&] {
            for (const int line : Lines(heading, Item::Loan, loanSub))
                lines.push_back(line);
        };
        const auto investmentLines = [&] {
            for (const int line : Lines(heading, Item::Investment, investmentSub))
                lines.push_back(line);
        };
        if (workbook_) {
            investmentLines();
            loanLines();
        } else {
            loanLines();
            investmentLines();
        }
        return lines;
    };
    Section(10, "CAPITAL RECEIPTS", Item::CapitalReceipt, "Total Capital Receipts", true, receipts,
            [&](int heading) {
                return capitalRows(heading, Item::CapitalReceipt, kLoanAdvances, kLoanPrincipal);
            });
    Section(11, "CAPITAL EXPENSES", Item::CapitalExpense, "Total Capital Expenses", false,
            capitalExpenses, [&](int heading) { return Items(heading, Item::CapitalExpense); });
    Section(12, "CAPITAL PAYMENTS", Item::CapitalPayment, "Total Capital Payments", false, payments,
            [&](int heading) {
                return capitalRows(heading, Item::CapitalPayment, kLoanPrincipal, kLoanAdvances);
            });
    Derived(4, 13, workbook_ ? capital : nonEmpty_ >= 1 && !taxes_.empty(), netMovement);
    TaxSection();
    Derived(5, 15, workbook_ ? !taxes_.empty() : nonEmpty_ >= 2 && hasBank, "NET CASH MOVEMENT");
    BankBlock();
    BalanceSections();
    if (advanced_) Notes();
    LinkDerivedLines();

    Plan plan;
    plan.options = options_;
    plan.company = &company_;
    plan.year = &year_;
    plan.rows = std::move(rows_);
    ApplyCollapse(plan, options_.outline);
    return plan;
}

// The tax section: a heading with the joined names (shown with two taxes or more), under it one
// heading per tax item with its five rows and its total; several taxes end with a joint total.
void Planner::TaxSection() {
    section_ = 14;
    if (taxes_.empty()) return;
    const bool several = taxes_.size() >= 2;
    const std::string names = workbook_ ? allTaxNames_ : shownTaxNames_;
    const int outer = Heading(names, Item::Tax, -1, !several);
    At(outer).spaceBefore = workbook_ && several;
    // On sales and on expenses move cash only while amounts are held exclusive of tax.
    const bool exclusive = options_.taxMode == 1;
    std::vector<int> taxTotals;
    for (const int t : taxes_) {
        const auto& tax = year_.GetItemAs<CTaxSum>(Item::Tax, t);
        const int heading = ItemHeading(Item::Tax, t, outer, {Expand::Of::Item, -1});
        At(heading).spaceBefore = workbook_ && !several;
        std::vector<int> lines;
        for (const SubRow sub :
             {kTaxOnSales, kTaxOnExpenses, kTaxPayments, kTaxRefunds, kTaxAdjustments}) {
            const int line = Line(heading, Item::Tax, t, sub);
            if (exclusive || (sub != kTaxOnSales && sub != kTaxOnExpenses)) lines.push_back(line);
        }
        const int total =
            Total((several && !workbook_ ? "  Total " : "Total ") + tax.GetName(), Role::TaxTotal,
                  heading, kSum, true, several ? Connector::Tee : Connector::End);
        Feed(lines, total);
        At(total).positiveIsGood = false;  // tax is a cost
        At(total).spaceAfter = !workbook_;
        if (several) {
            taxTotals.push_back(total);
        } else {
            FeedsNextDerived(total, true);
        }
    }
    if (several) {
        const int joint =
            Total("Total " + names, Role::JointTaxTotal, outer, kSum, true, Connector::End);
        Feed(taxTotals, joint);
        At(joint).positiveIsGood = false;
        At(joint).spaceAfter = !workbook_;
        FeedsNextDerived(joint, true);
    }
    ++nonEmpty_;
}

// The bank: opening balance, net movement, adjustments and closing balance under the bank's
// heading; the overdraft limit after them, outside the group, so that it stays with the
// closing balance when the bank is collapsed.
void Planner::BankBlock() {
    section_ = 16;
    if (bank_ == nullptr) return;
    const int heading = ItemHeading(Item::BankAC, 0, -1, {Expand::Of::Section, Item::BankAC});
    At(heading).spaceBefore = workbook_;
    const int opening = Line(heading, Item::BankAC, 0, kBankOpening);
    Row net;
    net.kind = RowKind::Total;
    net.role = Role::BankNetMovement;
    net.caption = "Net Movement";
    net.parent = heading;
    net.type = Item::BankAC;
    net.item = 0;
    net.highlighted = true;
    net.connector = Connector::Stub;
    net.summed = true;
    const int movement = Add(std::move(net));
    const int adjustments = Line(heading, Item::BankAC, 0, kBankAdjustments);
    const int closing = Total(!workbook_ && !advanced_ ? "Closing Bank Balance" : "Closing Balance",
                              Role::BankClosing, heading, kLastMonth, false, Connector::End);
    Feed({opening, movement, adjustments}, closing);
    const int limit = Line(-1, Item::BankAC, 0, kBankOverdraftLimit);
    At(limit).spaceBefore = true;
    ++nonEmpty_;
}

// INVESTMENTS and LOANS: per item a block under the item's heading (opening balance, advances,
// interest, payments, adjustments and the closing balance), then the section's total.
void Planner::BalanceSections() {
    for (const int type : {Item::Investment, Item::Loan}) {
        const bool investment = type == Item::Investment;
        section_ = investment ? 17 : 18;
        const bool present = Count(type) > 0;
        const int heading = Heading(investment ? "INVESTMENTS" : "LOANS", type, -1, !present);
        std::vector<int> blockTotals;
        for (int i = 0; i < Count(type); ++i) {
            const auto& loan = year_.GetItemAs<CLoan>(type, i);
            const int block = ItemHeading(type, i, heading, {Expand::Of::Item, -1});
            std::vector<int> lines;
            for (const SubRow sub :
                 {kBlockOpening, kBlockAdvances, kBlockInterest, kBlockPayments, kBlockAdjustments})
                lines.push_back(Line(block, type, i, sub));
            std::string caption;
            if (advanced_) {
                caption = (workbook_ ? "Total " : "  Total ") + loan.GetName();
            } else {
                caption = workbook_ ? "Closing Balance" : "   Closing Balance";
            }
            const int total =
                Total(caption, Role::BlockTotal, block, kLastMonth, false, Connector::Tee);
            Feed(lines, total);
            At(total).type = type;
            At(total).item = i;
            At(total).hidden = loan.IsHidden();
            At(total).spaceAfter = true;
            blockTotals.push_back(total);
        }
        const int total = Total(investment ? "Total Investments" : "Total Loans",
                                Role::BalanceTotal, heading, kLastMonth, false, Connector::End);
        Feed(blockTotals, total);
        At(total).hidden = !present;
        At(total).spaceAfter = !workbook_;
    }
}

// NOTES (Advanced): one row per note.
void Planner::Notes() {
    section_ = 19;
    const int heading = Heading("NOTES", Item::Note, -1, Count(Item::Note) == 0);
    for (int i = 0; i < Count(Item::Note); ++i) {
        const auto& note = year_.GetItemAs<Item::CNote>(Item::Note, i);
        Row row;
        row.kind = RowKind::Note;
        row.role = Role::Note;
        row.caption = workbook_ ? note.text : NoteText(note);
        row.parent = heading;
        row.type = Item::Note;
        row.item = i;
        row.connector = Connector::Tee;
        row.hidden = note.IsHidden();
        Add(std::move(row));
    }
}

// Section totals and derived lines feed the next derived line below them; the last derived line
// feeds the bank's net movement.
void Planner::LinkDerivedLines() {
    int next = -1;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].role == Role::BankNetMovement) next = static_cast<int>(i);
    }
    for (size_t i = rows_.size(); i-- > 0;) {
        if (feedsNext_[i]) rows_[i].target = next;
        if (rows_[i].role == Role::DerivedLine) next = static_cast<int>(i);
    }
}

}  // namespace

std::string Plan::Text(const Row& row) const {
    if (options.form == Form::Sheet && Advanced() && row.role == Role::ItemHeading)
        return ItemHeadingText(*year, row.type, row.item);
    return row.caption;
}

Plan BuildPlan(const Database::CCompany& company, int y, const Options& options) {
    return Planner(company, company.GetYear(y), options).Build();
}

Plan BuildPlan(const Database::CCompany& company, const Database::CYear& year,
               const Options& options) {
    return Planner(company, year, options).Build();
}

void ApplyCollapse(Plan& plan, Outline outline) {
    auto& rows = plan.rows;
    for (auto& row : rows)
        row.collapsed = false;
    if (!plan.Advanced()) return;
    std::vector<std::vector<int>> children(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].parent >= 0)
            children[static_cast<size_t>(rows[i].parent)].push_back(static_cast<int>(i));
    }
    const auto own = [&](int heading) {
        const Row& row = rows[static_cast<size_t>(heading)];
        if (row.hidden) return false;
        return outline == Outline::Collapsed ||
               (outline == Outline::Stored && IsCollapsedState(ExpandState(*plan.year, row)));
    };
    // mode 0: the heading is open; 1: collapsed, its closing total stays; 2: inside a collapsed
    // heading, everything goes.
    const auto visit = [&](const auto& self, int heading, int mode) -> void {
        const auto& kids = children[static_cast<size_t>(heading)];
        for (const int child : kids) {
            Row& row = rows[static_cast<size_t>(child)];
            if (mode == 2) {
                row.collapsed = true;
            } else if (mode == 1) {
                row.collapsed = !(child == kids.back() && row.IsTotal());
            }
            if (!children[static_cast<size_t>(child)].empty())
                self(self, child, mode != 0 ? 2 : own(child) ? 1 : 0);
        }
    };
    // The workbook hides the rows of a single tax under the year's collapsed tax section too,
    // although no heading of that section is written: the tax's heading and rows go, its total
    // stays and closes the section.
    const auto singleTax = [&](size_t heading) {
        const Row& row = rows[heading];
        if (plan.options.form != Form::Workbook || !row.hidden ||
            row.role != Role::SectionHeading || row.expand.of != Expand::Of::Section ||
            row.expand.section != Item::Tax)
            return false;
        if (outline == Outline::Expanded) return false;
        return outline == Outline::Collapsed ||
               IsCollapsedState(plan.year->GetSectionExpandState(Item::Tax));
    };
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].parent >= 0 || children[i].empty()) continue;
        if (singleTax(i)) {
            for (const int tax : children[i]) {
                rows[static_cast<size_t>(tax)].collapsed = true;
                visit(visit, tax, 1);
            }
            continue;
        }
        visit(visit, static_cast<int>(i), own(static_cast<int>(i)) ? 1 : 0);
    }
}

bool ResolveLine(const Item::CBaseItem& item, int type, SubRow sub, Database::Edition edition,
                 Form form, LineSource& source) {
    source = LineSource{};
    const LineSpec* line = FindLine(item, type, sub);
    if (line == nullptr || !line->OnSheet()) return false;
    source.caption = CaptionOf(*line, item.GetName(), edition, form);
    source.actual = line->shownActual.In(item);
    source.expected = line->shownExpected.In(item);
    source.sign = line->sign;
    return !item.IsHidden() && !LineHidden(*line, item);
}

std::string ItemHeadingText(const Database::CYear& year, int type, int item) {
    const auto& row = year.GetItem(type, item);
    const bool bare = type == Item::Tax && year.GetItemCount(Item::Tax) < 2;
    return (bare ? "" : "  ") + row.GetName();
}

std::string NoteText(const Item::CNote& note) {
    std::string text = note.text;
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\t') c = ' ';
    }
    const std::string& name = note.GetName();
    if (name.find_first_not_of(' ') != std::string::npos) text = name + ": " + text;
    return text;
}

std::string TaxCodes(const Database::CCompany& company, const Item::CItem& item) {
    std::string codes;
    for (size_t e = 0; e < item.taxSlots.size(); ++e) {
        const auto* rate = company.GetTaxRate(static_cast<int>(e), item.taxSlots[e]);
        if (rate == nullptr) continue;
        codes += (codes.empty() ? "" : "/") + rate->code;
    }
    return codes;
}

int ExpandState(const Database::CYear& year, const Row& heading) {
    switch (heading.expand.of) {
        case Expand::Of::Section:
            return year.GetSectionExpandState(heading.expand.section);
        case Expand::Of::Item:
            return year.GetExpandState(heading.type, heading.item);
        case Expand::Of::None:
            break;
    }
    return -1;
}

std::int32_t* ExpandStatePointer(Database::CYear& year, const Row& heading) {
    switch (heading.expand.of) {
        case Expand::Of::Section: {
            const int section = heading.expand.section;
            if (section == Database::kFurtherSection) return &year.sectionExpanded[13];
            if (section < 0 || section > Item::Note) return nullptr;
            return &year.sectionExpanded[static_cast<size_t>(section)];
        }
        case Expand::Of::Item: {
            auto* row = year.Items(heading.type).Find(heading.item);
            if (auto* tax = Item::As<CTaxSum>(row)) return &tax->expanded;
            if (auto* loan = Item::As<CLoan>(row)) return &loan->expanded;
            return nullptr;
        }
        case Expand::Of::None:
            break;
    }
    return nullptr;
}

}  // namespace Sheet
