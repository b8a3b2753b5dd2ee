/*
 * Builds the cash-flow sheet of one company year as a flat list of rows, walking the sections from
 * income down to loans. Item lines come from the year's items, while most totals are read from
 * caption rows that a calculation has already filled, so the calculation has to run first. A
 * running count of the sections that have content decides whether the automatic derived lines
 * between them appear. The edition changes captions and leaves out the other-income section unless
 * it is Advanced. RowTotal later reduces a finished row to the figure of its total column.
 */
#include "display/SheetRows.h"

#include <array>

namespace Display {
namespace {

using Item::CBank;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;
using Item::Months;

// Caption rows are the calculated totals of the sheet, kept as items of type Total and picked by
// number. Build reads the section totals from 0, 1, 3, 5, 7, 9, 10, 11 and 13, the bank's net
// movement and closing balance from 14 and 15, and the investment and loan totals from 16 and 17.
const CItem& Caption(const Database::CYear& year, int row) {
    return year.GetItemAs<CItem>(Item::Total, row);
}

Months<Money> Negated(const Months<Money>& values) {
    Months<Money> result{};
    for (int m = 0; m < 12; ++m)
        result[m] = -values[m];
    return result;
}

// Adds whole months' series, each multiplied by its sign. A sign of 0 drops a series without a
// separate branch: {1, a}, {0, b}, {-1, c} with 200, 50 and 100 in a month gives 100. The pointers
// must not be null.
Months<Money> Sum(std::initializer_list<std::pair<int, const Months<Money>*>> parts) {
    Months<Money> result{};
    for (const auto& [sign, values] : parts) {
        for (int m = 0; m < 12; ++m)
            result[m] += sign * (*values)[m];
    }
    return result;
}

// Collects the rows of one year. It keeps references to the company and the year, so both must
// outlive it, and Build is meant for one call per object: the rows and the section count go on
// growing and are not reset.
class Builder {
  public:
    Builder(const Database::CCompany& company, int y, Database::Edition edition, int taxMode)
        : company_(company),
          year_(company.GetYear(y)),
          advanced_(edition == Database::Edition::Advanced),
          basic_(edition == Database::Edition::Basic),
          taxMode_(taxMode) {}

    std::vector<SheetRow> Build();

  private:
    // Appends exactly one row, stamped with the current section, so section_ has to be set before
    // the first row of a section is added. Callers that need a further field set it on
    // rows_.back() straight afterwards.
    void Add(RowKind kind, std::string caption, const Months<Money>& expected,
             const Months<Money>& actual, TotalRule total = TotalRule::Sum,
             bool percentages = true) {
        SheetRow row;
        row.kind = kind;
        row.caption = std::move(caption);
        row.section = section_;
        row.expected = expected;
        row.actual = actual;
        row.total = total;
        row.percentages = percentages && kind != RowKind::Heading;
        rows_.push_back(std::move(row));
    }
    void Heading(const std::string& caption) {
        Add(RowKind::Heading, caption, {}, {}, TotalRule::None, false);
    }
    void Blank() { Add(RowKind::Blank, "", {}, {}, TotalRule::None, false); }
    // The total is taken from the caption row, not added up from the lines above it, so a change
    // to which lines are listed does not change the figure.
    void CaptionTotal(const std::string& caption, int row) {
        const auto& c = Caption(year_, row);
        Add(RowKind::Total, caption, c.expected, c.actual);
        Blank();
    }
    // Lists the items of a type in stored order; hidden ones and rows that are not a CItem are
    // passed over.
    void Items(int type) {
        for (const auto& row : year_.Items(type)) {
            const auto* item = Item::As<CItem>(row.get());
            if (item == nullptr || item->IsHidden()) continue;
            Add(RowKind::Line, item->GetName(), item->expected, item->actual);
            // Must directly follow the Add, while the last row is still this item's.
            rows_.back().taxCodes = TaxCodes(*item);
        }
    }
    // Slot e holds the item's choice among the rates of tax e. A slot without a matching rate adds
    // neither a code nor a separator, so codes A and B around an empty slot give "A/B".
    std::string TaxCodes(const CItem& item) const {
        std::string codes;
        for (size_t e = 0; e < item.taxSlots.size(); ++e) {
            const auto* rate = company_.GetTaxRate(static_cast<int>(e), item.taxSlots[e]);
            if (rate == nullptr) continue;
            codes += (codes.empty() ? "" : "/") + rate->code;
        }
        return codes;
    }
    // Investments and loans share the CLoan type, so the type number alone tells them apart here.
    template <class F>
    void EachLoan(int type, F&& f) {
        for (const auto& row : year_.Items(type)) {
            if (const auto* loan = Item::As<CLoan>(row.get()); loan && !loan->IsHidden()) f(*loan);
        }
    }
    // The sheet shows one bank account at most. A null result makes Build leave out the overdraft
    // and credit interest lines and the whole bank section.
    const CBank* Bank() const { return Item::As<CBank>(year_.Items(Item::BankAC).Find(0)); }
    std::string DerivedCaption(int i) const {
        std::string text = year_.captions[static_cast<size_t>(i)];
        if (year_.captionAppendTax[static_cast<size_t>(i)]) text += TaxNames();
        return text;
    }
    std::string TaxNames() const {
        std::string names;
        for (const auto& tax : year_.Items(Item::Tax)) {
            names += (names.empty() ? "" : "/") + tax->GetName();
        }
        return names;
    }
    // Derived line i into caption row 2i+2 (i < 4) or 2i+4, shown by its option and the rule
    // for automatic lines.
    void Derived(int i, bool automaticShows) {
        const int option = year_.captionOptions[static_cast<size_t>(i)];
        // Option 2 hides the line whatever the figures, 0 leaves it to the automatic rule, and
        // other values show it even when the sections around it are empty.
        if (option == 2 || (option == 0 && !automaticShows)) return;
        // The two formulas skip the numbers that section totals occupy: i = 3 reads row 8, while i
        // = 4 reads row 12, past the capital totals in 9 to 11.
        const auto& c = Caption(year_, i < 4 ? 2 * i + 2 : 2 * i + 4);
        Add(RowKind::Derived, DerivedCaption(i), c.expected, c.actual);
        Blank();
    }
    int Count(int type) const { return year_.GetItemCount(type); }
    // Starts a section and counts it when it has content. Derived lines set section_ directly
    // instead, because they must not count as content for the lines further down.
    void Section(int number, bool shown) {
        section_ = number;
        if (shown) ++nonEmptyAbove_;
    }

    const Database::CCompany& company_;
    const Database::CYear& year_;
    bool advanced_;
    bool basic_;
    int taxMode_;
    int section_ = 0;
    int nonEmptyAbove_ = 0;
    std::vector<SheetRow> rows_;
};

std::vector<SheetRow> Builder::Build() {
    const CBank* bank = Bank();
    const int loans = Count(Item::Loan);
    const int investments = Count(Item::Investment);
    const bool hasBank = bank != nullptr;
    const std::string bankName = hasBank ? bank->GetName() : "";

    const bool income = Count(Item::Income) > 0;
    Section(1, income);
    if (income) {
        Heading("INCOME");
        Items(Item::Income);
        CaptionTotal("Total Income", 0);
    }
    const bool direct = Count(Item::DirectCost) > 0;
    Section(2, direct);
    if (direct) {
        Heading("DIRECT COSTS");
        Items(Item::DirectCost);
        CaptionTotal("Total Direct Costs", 1);
    }
    const bool expenses = Count(Item::Expense) > 0;
    section_ = 3;
    // Runs before Section(4), so the count covers income and direct costs alone: with just one of
    // them the gross line would repeat that section's total, and the automatic rule drops it.
    Derived(0, nonEmptyAbove_ >= 2 && expenses);
    Section(4, expenses);
    if (expenses) {
        Heading("EXPENSES");
        Items(Item::Expense);
        CaptionTotal("Total Expenses", 3);
    }
    // A bank is enough to open the interest section, even with no loans, since overdraft interest
    // belongs here.
    const bool interest = hasBank || loans > 0;
    section_ = 5;
    Derived(1, nonEmptyAbove_ >= 2 && interest);
    Section(6, interest);
    if (interest) {
        Heading("INTEREST");
        if (hasBank && !bank->hideOverdraftInterest) {
            Add(RowKind::Line, (advanced_ ? "O/D Interest " + bankName : "O/D Interest"),
                bank->expectedOverdraftInterest, bank->actualOverdraftInterest);
        }
        EachLoan(Item::Loan, [&](const CLoan& l) {
            Add(RowKind::Line, "Interest " + l.GetName(), l.expectedInterestPaid,
                l.actualInterestPaid);
        });
        CaptionTotal("Total Interest", 5);
    }
    const bool otherIncome =
        advanced_ && (Count(Item::OtherIncome) > 0 || investments > 0 || hasBank);
    // In the other editions this block is skipped whole, so section numbers 7 and 8 go unused and
    // nothing is added to the count for them.
    if (advanced_) {
        section_ = 7;
        Derived(2, nonEmptyAbove_ >= 2 && otherIncome);
        Section(8, otherIncome);
        if (otherIncome) {
            Heading("OTHER INCOME");
            Items(Item::OtherIncome);
            if (hasBank && !bank->hideCreditInterest) {
                Add(RowKind::Line, "CR Interest " + bankName, bank->expectedCreditInterest,
                    bank->actualCreditInterest);
            }
            EachLoan(Item::Investment, [&](const CLoan& l) {
                Add(RowKind::Line, "Interest " + l.GetName(), l.expectedInterestPaid,
                    l.actualInterestPaid);
            });
            CaptionTotal("Total Other Income", 7);
        }
    }
    // Loans and investments feed both capital sections: a loan's advance is a receipt and its
    // principal a payment, while an investment's withdrawal is a receipt and its deposit a
    // payment. Either kind therefore opens both sections without any capital item of its own.
    const bool receipts = Count(Item::CapitalReceipt) > 0 || loans > 0 || investments > 0;
    const bool capitalExpenses = Count(Item::CapitalExpense) > 0;
    const bool payments = Count(Item::CapitalPayment) > 0 || loans > 0 || investments > 0;
    section_ = 9;
    Derived(3, nonEmptyAbove_ >= 1 && (receipts || capitalExpenses || payments));
    Section(10, receipts);
    if (receipts) {
        Heading("CAPITAL RECEIPTS");
        Items(Item::CapitalReceipt);
        EachLoan(Item::Loan, [&](const CLoan& l) {
            Add(RowKind::Line, "Advance " + l.GetName(), l.expectedAdvances, l.actualAdvances);
        });
        EachLoan(Item::Investment, [&](const CLoan& l) {
            Add(RowKind::Line, "Withdrawals " + l.GetName(), l.expectedPrincipalPaid,
                l.actualPrincipalPaid);
        });
        CaptionTotal("Total Capital Receipts", 9);
    }
    Section(11, capitalExpenses);
    if (capitalExpenses) {
        Heading("CAPITAL EXPENSES");
        Items(Item::CapitalExpense);
        CaptionTotal("Total Capital Expenses", 10);
    }
    Section(12, payments);
    if (payments) {
        Heading("CAPITAL PAYMENTS");
        Items(Item::CapitalPayment);
        EachLoan(Item::Loan, [&](const CLoan& l) {
            Add(RowKind::Line, "Principal " + l.GetName(), l.expectedPrincipalPaid,
                l.actualPrincipalPaid);
        });
        EachLoan(Item::Investment, [&](const CLoan& l) {
            Add(RowKind::Line, "Deposits " + l.GetName(), l.expectedAdvances, l.actualAdvances);
        });
        CaptionTotal("Total Capital Payments", 11);
    }
    // The visible taxes are gathered first, because the derived line, the section and the grand
    // total depend on how many there are.
    std::vector<const CTaxSum*> taxes;
    for (const auto& row : year_.Items(Item::Tax)) {
        if (const auto* tax = Item::As<CTaxSum>(row.get()); tax && !tax->IsHidden()) {
            taxes.push_back(tax);
        }
    }
    section_ = 13;
    Derived(4, nonEmptyAbove_ >= 1 && !taxes.empty());
    Section(14, !taxes.empty());
    if (!taxes.empty()) {
        const bool several = taxes.size() >= 2;
        if (several) Heading(TaxNames());
        for (const auto* tax : taxes) {
            Heading(tax->GetName());
            Add(RowKind::Line, "on Sales", tax->expectedTaxOnSales, tax->actualTaxOnSales);
            // Tax on expenses and payments are shown as deductions, so their stored positive
            // amounts are turned negative for display only; the total below works from the stored
            // ones.
            Add(RowKind::Line, basic_ ? "on Expense" : "on Expenses",
                Negated(tax->expectedTaxOnExpenses), Negated(tax->actualTaxOnExpenses));
            Add(RowKind::Line, "Payments", Negated(tax->expectedPayments),
                Negated(tax->actualPayments));
            Add(RowKind::Line, "Refunds", tax->expectedRefunds, tax->actualRefunds);
            Add(RowKind::Line, "Adjustments", tax->expectedAdjustments, tax->actualAdjustments);
            // The tax's cash effect as the calculation books it.
            const int collected = taxMode_ == 1 ? 1 : 0;
            Add(RowKind::Total, (several ? "  Total " : "Total ") + tax->GetName(),
                Sum({{collected, &tax->expectedTaxOnSales},
                     {-collected, &tax->expectedTaxOnExpenses},
                     {-1, &tax->expectedPayments},
                     {1, &tax->expectedRefunds},
                     {1, &tax->expectedAdjustments}}),
                Sum({{collected, &tax->actualTaxOnSales},
                     {-collected, &tax->actualTaxOnExpenses},
                     {-1, &tax->actualPayments},
                     {1, &tax->actualRefunds},
                     {1, &tax->actualAdjustments}}));
            Blank();
        }
        // A grand total is needed only with two or more visible taxes; for one it would repeat the
        // total just added.
        if (several) CaptionTotal("Total " + TaxNames(), 13);
    }
    section_ = 15;
    Derived(5, nonEmptyAbove_ >= 2 && hasBank);
    Section(16, hasBank);
    if (hasBank) {
        Heading(bankName);
        // Balances are states, not flows, so adding the months would mean nothing: the opening row
        // totals to its first month and the closing row to its last.
        Add(RowKind::Line, "Opening Balance", bank->expectedBalance, bank->actualBalance,
            TotalRule::FirstMonth, false);
        const auto& net = Caption(year_, 14);
        Add(RowKind::Total, "Net Movement", net.expected, net.actual, TotalRule::Sum, false);
        // Marks the net movement row just added, so no other Add may come in between.
        rows_.back().highlighted = true;
        Add(RowKind::Line, basic_ ? "Adjustment" : "Adjustments", bank->expectedAdjustments,
            bank->actualAdjustments);
        const auto& closing = Caption(year_, 15);
        Add(RowKind::Total, advanced_ ? "Closing Balance" : "Closing Bank Balance",
            closing.expected, closing.actual, TotalRule::LastMonth, false);
        Blank();
        // A limit has no meaningful total, hence None, which leaves its total column empty.
        Add(RowKind::Line, "O/D Limit", bank->expectedOverdraftLimit, bank->actualOverdraftLimit,
            TotalRule::None, false);
        Blank();
    }
    // Both kinds go through the same block, investments first as section 17 and loans as 18; only
    // captions and the total's caption row differ.
    for (const int type : {Item::Investment, Item::Loan}) {
        const bool isInvestment = type == Item::Investment;
        const bool any = Count(type) > 0;
        Section(isInvestment ? 17 : 18, any);
        if (!any) continue;
        Heading(isInvestment ? "INVESTMENTS" : "LOANS");
        const std::string indent = advanced_ ? "  " : "   ";
        EachLoan(type, [&](const CLoan& l) {
            Heading(l.GetName());
            Add(RowKind::Line, indent + "Opening Balance", l.expectedBalance, l.actualBalance,
                TotalRule::FirstMonth, false);
            Add(RowKind::Line,
                indent + (!advanced_ ? (basic_ ? "Advance" : "Advances")
                                     : (isInvestment ? "Deposits" : "Advances")),
                l.expectedAdvances, l.actualAdvances);
            Add(RowKind::Line, indent + "Interest", l.expectedInterest, l.actualInterest);
            Add(RowKind::Line, indent + (advanced_ && isInvestment ? "Withdrawals" : "Payments"),
                Negated(l.expectedPayments), Negated(l.actualPayments));
            Add(RowKind::Line, indent + "Adjustments", l.expectedAdjustments, l.actualAdjustments);
            Months<Money> closingExpected{};
            Months<Money> closingActual{};
            // No caption row holds the closing balance of a single loan, so it is worked out month
            // by month: 1000 opening + 200 advanced + 10 interest + 0 adjustments - 50 paid =
            // 1160.
            for (int m = 0; m < 12; ++m) {
                closingExpected[m] = l.expectedBalance[m] + l.expectedAdvances[m] +
                                     l.expectedInterest[m] + l.expectedAdjustments[m] -
                                     l.expectedPayments[m];
                closingActual[m] = l.actualBalance[m] + l.actualAdvances[m] + l.actualInterest[m] +
                                   l.actualAdjustments[m] - l.actualPayments[m];
            }
            Add(RowKind::Total, advanced_ ? "  Total " + l.GetName() : indent + "Closing Balance",
                closingExpected, closingActual, TotalRule::LastMonth, false);
            Blank();
        });
        const auto& total = Caption(year_, isInvestment ? 16 : 17);
        Add(RowKind::Total, isInvestment ? "Total Investments" : "Total Loans", total.expected,
            total.actual, TotalRule::LastMonth, false);
        Blank();
    }
    return rows_;
}

}  // namespace

std::vector<SheetRow> BuildSheetRows(const Database::CCompany& company, int y,
                                     Database::Edition edition, int taxMode) {
    return Builder(company, y, edition, taxMode).Build();
}

// Values are stored by calendar month, so the position within the year is first turned into a
// calendar month. A row without a total gives no value, which differs from a sum of 0.
std::optional<Money> RowTotal(const SheetRow& row, const Database::CYear& year, bool actual) {
    const auto& values = actual ? row.actual : row.expected;
    switch (row.total) {
        case TotalRule::None:
            return std::nullopt;
        case TotalRule::FirstMonth:
            return values[static_cast<size_t>(year.CalendarMonth(0))];
        case TotalRule::LastMonth:
            return values[static_cast<size_t>(year.CalendarMonth(year.months - 1))];
        case TotalRule::Sum:
            break;
    }
    Money sum = 0;
    // Stops at the year's own number of months, so a short year does not pick up values from
    // months outside it.
    for (int k = 0; k < year.months; ++k) {
        const int m = year.CalendarMonth(k);
        // A month hidden for this kind is left out of the sum unless the year includes hidden
        // columns. Expected and actual have separate flags, so the two totals of a row can cover
        // different months. The first and last month rules above ignore these flags.
        const bool counts = year.display.includeHiddenColumns ||
                            (actual ? year.display.actualShown[m] : year.display.expectedShown[m]);
        if (counts) sum += values[static_cast<size_t>(m)];
    }
    return sum;
}

}  // namespace Display
