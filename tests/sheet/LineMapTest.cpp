/*
 * Checks the table that ties each line of the sheet to its captions, its sign and the members of a
 * row that it shows, stores and is hidden by. Rows holds one row of each kind and maps the
 * addresses of their members to names; Cases lists by hand what each line should reach. The tests
 * look a line up with FindLine or ResolveLine, turn the pointers it yields into names and compare
 * these with the case. Cases and table are also compared with each other, so a line added to the
 * table needs a case here.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/Items.h"
#include "sheet/LineMap.h"
#include "sheet/Plan.h"

using Database::Edition;
using Item::CBank;
using Item::CBaseItem;
using Item::CItem;
using Item::CLoan;
using Item::CTaxSum;
using namespace Sheet;

namespace {

// A row of each kind, with every array and figure of its class named, so that a test reads
// which member a line reaches (and not only that it reaches one).
struct Rows {
    CItem item;
    CTaxSum tax;
    CBank bank;
    // Investments and loans share the class CLoan and differ here by the constructor argument. A
    // comparison by class therefore treats them as one kind, although their captions differ, such
    // as Deposits against Advances.
    CLoan investment{1};
    CLoan loan{-1};
    // Keyed by address, so the map describes this object alone: a copied Rows would keep the
    // addresses of the one it was copied from. A member added to a row class must be named in the
    // constructor, or a line that reaches it is reported as "?".
    std::map<const void*, std::string> names;

    Rows() {
        // The captions are built from these names, so the texts in Cases must change along with
        // them.
        item.SetName("Rent");
        tax.SetName("GST");
        bank.SetName("Bank A/C");
        investment.SetName("Term deposit");
        loan.SetName("Fit-out loan");
        Name(item.expected, "expected");
        Name(item.actual, "actual");
        Name(item.percent, "percent");
        Name(tax.expectedTaxOnSales, "expectedTaxOnSales");
        Name(tax.actualTaxOnSales, "actualTaxOnSales");
        Name(tax.expectedTaxOnExpenses, "expectedTaxOnExpenses");
        Name(tax.actualTaxOnExpenses, "actualTaxOnExpenses");
        Name(tax.expectedPayments, "expectedPayments");
        Name(tax.actualPayments, "actualPayments");
        Name(tax.expectedRefunds, "expectedRefunds");
        Name(tax.actualRefunds, "actualRefunds");
        Name(tax.expectedAdjustments, "expectedAdjustments");
        Name(tax.actualAdjustments, "actualAdjustments");
        Name(bank.hideCreditInterest, "hideCreditInterest");
        Name(bank.hideOverdraftInterest, "hideOverdraftInterest");
        Name(bank.hideOverdraftLimit, "hideOverdraftLimit");
        Name(bank.openingActual, "openingActual");
        Name(bank.openingExpected, "openingExpected");
        Name(bank.expectedAdjustments, "expectedAdjustments");
        Name(bank.expectedOverdraftLimit, "expectedOverdraftLimit");
        Name(bank.expectedOverdraftRate, "expectedOverdraftRate");
        Name(bank.expectedExcessRate, "expectedExcessRate");
        Name(bank.expectedCreditRate, "expectedCreditRate");
        Name(bank.actualCreditInterest, "actualCreditInterest");
        Name(bank.actualOverdraftInterest, "actualOverdraftInterest");
        Name(bank.actualAdjustments, "actualAdjustments");
        Name(bank.actualOverdraftLimit, "actualOverdraftLimit");
        Name(bank.expectedBalance, "expectedBalance");
        Name(bank.actualBalance, "actualBalance");
        Name(bank.expectedCreditInterest, "expectedCreditInterest");
        Name(bank.expectedOverdraftInterest, "expectedOverdraftInterest");
        // Both rows use the same member names, which lets their cases read alike. The addresses
        // differ, so neither row overwrites the entries of the other.
        for (CLoan* row : {&investment, &loan}) {
            Name(row->openingExpected, "openingExpected");
            Name(row->openingActual, "openingActual");
            Name(row->expectedAdvances, "expectedAdvances");
            Name(row->expectedRate, "expectedRate");
            Name(row->expectedPayments, "expectedPayments");
            Name(row->expectedAdjustments, "expectedAdjustments");
            Name(row->actualAdvances, "actualAdvances");
            Name(row->actualInterest, "actualInterest");
            Name(row->actualPayments, "actualPayments");
            Name(row->actualAdjustments, "actualAdjustments");
            Name(row->expectedBalance, "expectedBalance");
            Name(row->expectedInterest, "expectedInterest");
            Name(row->expectedInterestPaid, "expectedInterestPaid");
            Name(row->expectedPrincipalPaid, "expectedPrincipalPaid");
            Name(row->actualBalance, "actualBalance");
            Name(row->actualInterestPaid, "actualInterestPaid");
            Name(row->actualPrincipalPaid, "actualPrincipalPaid");
        }
    }
    // A template, because the members differ in type: the address of each is stored as a plain
    // pointer, whatever it points to. Naming one address twice would keep the later name.
    template <class T>
    void Name(const T& member, std::string name) {
        names[&member] = std::move(name);
    }
    // The member's name; "" for none, "?" for an address inside no named member of the row.
    std::string Of(const void* at) const {
        // No case expects "?", so a line that reaches a member without a name fails its comparison
        // instead of passing for one that reaches nothing.
        if (at == nullptr) return "";
        const auto found = names.find(at);
        return found != names.end() ? found->second : "?";
    }
    // Returns a reference into this object, so a flag set through it stays set until it is
    // cleared. Types without a branch of their own, Expense among them, share the ordinary row.
    CBaseItem& OfType(int type) {
        switch (type) {
            case Item::Tax:
                return tax;
            case Item::BankAC:
                return bank;
            case Item::Investment:
                return investment;
            case Item::Loan:
                return loan;
            default:
                return item;
        }
    }
};

// One line of one kind of row: its captions on the Advanced, Standard and Basic sheets and in
// the workbook, its name for a user, and the members it shows, stores and hides by ("" none).
struct Case {
    // Type and sub-row together pick the line. The sub-row alone is not enough, since investments
    // and loans use the same numbers.
    int type;
    int sub;
    // An empty caption here also tells the tests that the line is on no sheet. Such lines, the
    // rates, exist only for the member they store.
    const char* advanced;
    const char* standard;
    const char* basic;
    const char* workbook;
    const char* userName;
    // These are the members whose figures the line displays. They can differ from the stored ones:
    // a bank's overdraft interest shows an expected figure but stores only the actual one.
    const char* shownActual;
    const char* shownExpected;
    // Either 1 or -1. The lines with -1 are tax on expenses, tax payments and the payments in the
    // block of a loan or investment.
    int sign;
    // Empty where the line has no member of its own to store to, as with a loan's principal, which
    // is shown only.
    const char* storedActual;
    const char* storedExpected;
    // Opening lines show the balance arrays and have no stored members; their values are held by
    // this separate pair. The two halves are set together or not at all.
    const char* opening;  // "openingActual|openingExpected" or ""
    // Only three bank lines have a flag of their own: overdraft interest, credit interest and the
    // overdraft limit. The others can be hidden only with their whole row.
    const char* hide;
    // True for the ordinary row's single line and left at false by the rest.
    bool modes = false;
};

// The caption columns differ in small ways that have to match exactly. Block lines are indented by
// two spaces on the Advanced sheet, by three on Standard and Basic, and not at all in the
// workbook. Basic has the singular in places, such as "Advance" and "Adjustment", and the bank's
// interest lines carry the bank's name only on Advanced and in the workbook.
std::vector<Case> Cases() {
    const int bank = Item::BankAC;
    // An investment's block says Deposits and Withdrawals on the Advanced sheet and in the
    // workbook, but Advances and Payments, as for a loan, on the other two sheets. Its lines
    // outside the block keep the investment wording in all editions.
    const int inv = Item::Investment;
    // A loan has two interest lines with the same user name, "Fit-out loan Interest". The one
    // outside the block shows the interest paid, the one inside it the interest itself, and only
    // the latter stores an actual figure.
    const int loan = Item::Loan;
    const int tax = Item::Tax;
    // Stands for the ordinary rows, which have one line, captioned with the row's name alone.
    const int expense = Item::Expense;
    // clang-format off
    return {
        {expense, kItemRow, "Rent", "Rent", "Rent", "Rent", "Rent",
         "actual", "expected", 1, "actual", "expected", "", "", true},

        {bank, kBankOverdraftInterest, "O/D Interest Bank A/C", "O/D Interest", "O/D Interest",
         "O/D Interest Bank A/C", "Bank A/C O/D Interest",
         "actualOverdraftInterest", "expectedOverdraftInterest", 1,
         "actualOverdraftInterest", "", "", "hideOverdraftInterest"},
        {bank, kBankCreditInterest, "CR Interest Bank A/C", "CR Interest", "CR Interest",
         "CR Interest Bank A/C", "Bank A/C CR Interest",
         "actualCreditInterest", "expectedCreditInterest", 1,
         "actualCreditInterest", "", "", "hideCreditInterest"},
        {bank, kBankOpening, "Opening Balance", "Opening Balance", "Opening Balance",
         "Opening Balance", "Bank A/C Opening Balance",
         "actualBalance", "expectedBalance", 1, "", "", "openingActual|openingExpected", ""},
        {bank, kBankAdjustments, "Adjustments", "Adjustments", "Adjustment", "Adjustments",
         "Bank A/C Adjustments", "actualAdjustments", "expectedAdjustments", 1,
         "actualAdjustments", "expectedAdjustments", "", ""},
        {bank, kBankOverdraftLimit, "O/D Limit", "O/D Limit", "O/D Limit", "O/D Limit",
         "Bank A/C O/D Limit", "actualOverdraftLimit", "expectedOverdraftLimit", 1,
         "actualOverdraftLimit", "expectedOverdraftLimit", "", "hideOverdraftLimit"},
        {bank, kBankCreditRate, "", "", "", "", "Bank A/C", "", "", 1,
         "", "expectedCreditRate", "", ""},
        {bank, kBankOverdraftRate, "", "", "", "", "Bank A/C", "", "", 1,
         "", "expectedOverdraftRate", "", ""},
        {bank, kBankExcessRate, "", "", "", "", "Bank A/C", "", "", 1,
         "", "expectedExcessRate", "", ""},

        {loan, kLoanInterest, "Interest Fit-out loan", "Interest Fit-out loan",
         "Interest Fit-out loan", "Interest Fit-out loan", "Fit-out loan Interest",
         "actualInterestPaid", "expectedInterestPaid", 1, "", "", "", ""},
        {loan, kLoanAdvances, "Advance Fit-out loan", "Advance Fit-out loan",
         "Advance Fit-out loan", "Advance Fit-out loan", "Fit-out loan Advances",
         "actualAdvances", "expectedAdvances", 1, "actualAdvances", "expectedAdvances", "", ""},
        {loan, kLoanPrincipal, "Principal Fit-out loan", "Principal Fit-out loan",
         "Principal Fit-out loan", "Principal Fit-out loan", "Fit-out loan Principal",
         "actualPrincipalPaid", "expectedPrincipalPaid", 1, "", "", "", ""},
        {loan, kBlockOpening, "  Opening Balance", "   Opening Balance", "   Opening Balance",
         "Opening Balance", "Fit-out loan Opening Balance",
         "actualBalance", "expectedBalance", 1, "", "", "openingActual|openingExpected", ""},
        {loan, kBlockAdvances, "  Advances", "   Advances", "   Advance", "Advances",
         "Fit-out loan Advances", "actualAdvances", "expectedAdvances", 1,
         "actualAdvances", "expectedAdvances", "", ""},
        {loan, kBlockInterest, "  Interest", "   Interest", "   Interest", "Interest",
         "Fit-out loan Interest", "actualInterest", "expectedInterest", 1,
         "actualInterest", "", "", ""},
        {loan, kBlockPayments, "  Payments", "   Payments", "   Payments", "Payments",
         "Fit-out loan Payments", "actualPayments", "expectedPayments", -1,
         "actualPayments", "expectedPayments", "", ""},
        {loan, kBlockAdjustments, "  Adjustments", "   Adjustments", "   Adjustments",
         "Adjustments", "Fit-out loan Adjustments", "actualAdjustments", "expectedAdjustments",
         1, "actualAdjustments", "expectedAdjustments", "", ""},
        {loan, kBlockRate, "", "", "", "", "Fit-out loan", "", "", 1, "", "expectedRate", "", ""},

        {inv, kLoanInterest, "Interest Term deposit", "Interest Term deposit",
         "Interest Term deposit", "Interest Term deposit", "Term deposit Interest",
         "actualInterestPaid", "expectedInterestPaid", 1, "", "", "", ""},
        {inv, kLoanAdvances, "Deposits Term deposit", "Deposits Term deposit",
         "Deposits Term deposit", "Deposits Term deposit", "Term deposit Deposits",
         "actualAdvances", "expectedAdvances", 1, "actualAdvances", "expectedAdvances", "", ""},
        {inv, kLoanPrincipal, "Withdrawals Term deposit", "Withdrawals Term deposit",
         "Withdrawals Term deposit", "Withdrawals Term deposit", "Term deposit Withdrawals",
         "actualPrincipalPaid", "expectedPrincipalPaid", 1, "", "", "", ""},
        {inv, kBlockOpening, "  Opening Balance", "   Opening Balance", "   Opening Balance",
         "Opening Balance", "Term deposit Opening Balance",
         "actualBalance", "expectedBalance", 1, "", "", "openingActual|openingExpected", ""},
        {inv, kBlockAdvances, "  Deposits", "   Advances", "   Advance", "Deposits",
         "Term deposit Deposits", "actualAdvances", "expectedAdvances", 1,
         "actualAdvances", "expectedAdvances", "", ""},
        {inv, kBlockInterest, "  Interest", "   Interest", "   Interest", "Interest",
         "Term deposit Interest", "actualInterest", "expectedInterest", 1,
         "actualInterest", "", "", ""},
        {inv, kBlockPayments, "  Withdrawals", "   Payments", "   Payments", "Withdrawals",
         "Term deposit Withdrawals", "actualPayments", "expectedPayments", -1,
         "actualPayments", "expectedPayments", "", ""},
        {inv, kBlockAdjustments, "  Adjustments", "   Adjustments", "   Adjustments",
         "Adjustments", "Term deposit Adjustments", "actualAdjustments", "expectedAdjustments",
         1, "actualAdjustments", "expectedAdjustments", "", ""},
        {inv, kBlockRate, "", "", "", "", "Term deposit", "", "", 1, "", "expectedRate", "", ""},

        {tax, kTaxOnSales, "on Sales", "on Sales", "on Sales", "on Sales", "GST on Sales",
         "actualTaxOnSales", "expectedTaxOnSales", 1, "", "", "", ""},
        {tax, kTaxOnExpenses, "on Expenses", "on Expenses", "on Expense", "on Expenses",
         "GST on Expenses", "actualTaxOnExpenses", "expectedTaxOnExpenses", -1, "", "", "", ""},
        {tax, kTaxPayments, "Payments", "Payments", "Payments", "Payments", "GST Payments",
         "actualPayments", "expectedPayments", -1, "", "", "", ""},
        {tax, kTaxRefunds, "Refunds", "Refunds", "Refunds", "Refunds", "GST Refunds",
         "actualRefunds", "expectedRefunds", 1, "", "", "", ""},
        {tax, kTaxAdjustments, "Adjustments", "Adjustments", "Adjustments", "Adjustments",
         "GST Adjustments", "actualAdjustments", "expectedAdjustments", 1,
         "actualAdjustments", "expectedAdjustments", "", ""},
    };
    // clang-format on
}

// Names the type as well as the number, because the same sub-row number occurs under both loans
// and investments.
std::string CaseName(const Case& c) {
    return std::string(Item::TypeName(c.type)) + " sub-row " + std::to_string(c.sub);
}

TEST(LineMapTest, EachLineReachesItsOwnArraysCaptionsAndFlags) {
    Rows rows;
    for (const Case& c : Cases()) {
        // Adds the case to each failure message inside the loop; without it a failed comparison
        // would not say which line it concerns.
        SCOPED_TRACE(CaseName(c));
        CBaseItem& row = rows.OfType(c.type);
        const LineSpec* line = FindLine(row, c.type, c.sub);
        // Must be an assertion that stops the test, as the line is dereferenced right below.
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->OnSheet(), *c.advanced != '\0');
        const std::string name = row.GetName();
        EXPECT_EQ(CaptionOf(*line, name, Edition::Advanced, Form::Sheet), c.advanced);
        EXPECT_EQ(CaptionOf(*line, name, Edition::Standard, Form::Sheet), c.standard);
        EXPECT_EQ(CaptionOf(*line, name, Edition::Basic, Form::Sheet), c.basic);
        // The workbook writes the same captions whatever the edition.
        for (const Edition edition : {Edition::Advanced, Edition::Standard, Edition::Basic})
            EXPECT_EQ(CaptionOf(*line, name, edition, Form::Workbook), c.workbook);
        // The name for a user puts the row first, "Bank A/C O/D Limit", where a caption puts the
        // line first or leaves the row out. A line without captions still has one: the row's name
        // alone.
        EXPECT_EQ(LineNameOf(*line, name), c.userName);
        // In gives the address of the member within this particular row, or null when the line has
        // none; Of turns that into the name written in the case.
        EXPECT_EQ(rows.Of(line->shownActual.In(row)), c.shownActual);
        EXPECT_EQ(rows.Of(line->shownExpected.In(row)), c.shownExpected);
        EXPECT_EQ(line->sign, c.sign);
        EXPECT_EQ(rows.Of(line->storedActual.In(row)), c.storedActual);
        EXPECT_EQ(rows.Of(line->storedExpected.In(row)), c.storedExpected);
        const std::string opening =
            rows.Of(line->openingActual.In(row)) + "|" + rows.Of(line->openingExpected.In(row));
        // A line without opening members gives two empty names around the bar, so an empty entry
        // in the case has to be compared as "|".
        EXPECT_EQ(opening, *c.opening != '\0' ? c.opening : "|");
        EXPECT_EQ(line->IsOpening(), *c.opening != '\0');
        EXPECT_EQ(rows.Of(line->hide.In(row)), c.hide);
        EXPECT_EQ(line->modes, c.modes);
    }
}

TEST(LineMapTest, EveryEntryOfTheTableHasACaseAndNoLineIsListedTwice) {
    // Keyed by owner rather than by type, because that is how the table lists its lines. Loans and
    // investments need separate owners for this to work, as they repeat the same sub-rows.
    std::set<std::pair<LineOwner, int>> cased;
    Rows rows;
    for (const Case& c : Cases()) {
        const auto owner = LineOwnerOf(rows.OfType(c.type), c.type);
        // Stops the test before the empty optional would be dereferenced in the next line.
        ASSERT_TRUE(owner.has_value());
        EXPECT_TRUE(cased.insert({*owner, c.sub}).second) << CaseName(c);
    }
    std::set<std::pair<LineOwner, int>> listed;
    for (const LineSpec& line : LineTable()) {
        const std::pair key{line.owner, line.sub};
        // insert reports false in its second part when the pair was already there, which is how a
        // duplicate in the table shows up.
        EXPECT_TRUE(listed.insert(key).second) << "listed twice: sub-row " << line.sub;
        EXPECT_TRUE(cased.contains(key)) << "no case for sub-row " << line.sub;
    }
    // Closes the remaining gap: the loop finds table lines without a case, while this also finds a
    // case whose line is no longer in the table.
    EXPECT_EQ(listed, cased);
}

// A field reaches its member on a row of its class only: a line asked of a row of another kind
// finds nothing, and a field of the table reached on the wrong class gives nullptr.
TEST(LineMapTest, ARowOfAnotherKindHasNoneOfTheLines) {
    Rows rows;
    Item::CNote note;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(CaseName(c));
        // A note has no lines at all, so the lookup must fail for each sub-row number used by the
        // other kinds.
        EXPECT_EQ(FindLine(note, Item::Note, c.sub), nullptr);
        const LineSpec* line = FindLine(rows.OfType(c.type), c.type, c.sub);
        ASSERT_NE(line, nullptr);
        // Investment is left out because it has the class of Loan, so trying it would reach no
        // further class.
        for (const int other : {Item::Expense, Item::Tax, Item::BankAC, Item::Loan}) {
            CBaseItem& row = rows.OfType(other);
            // Within one class the fields do reach their members, so null can be expected only
            // across classes. This skips, for instance, the loan row when the case is an
            // investment line.
            if (row.GetItemClass() == rows.OfType(c.type).GetItemClass()) continue;
            // The field has to check the class of the row first; reading at the same place in an
            // unrelated class would yield an address that belongs to something else.
            EXPECT_EQ(line->shownActual.In(row), nullptr);
            EXPECT_EQ(line->storedExpected.In(row), nullptr);
            EXPECT_EQ(line->openingActual.In(row), nullptr);
            EXPECT_EQ(line->hide.In(row), nullptr);
        }
    }
    // An ordinary row has no sub-rows; the bank no block rows; a loan no bank lines.
    EXPECT_EQ(FindLine(rows.item, Item::Expense, kBankOpening), nullptr);
    EXPECT_EQ(FindLine(rows.bank, Item::BankAC, kBlockOpening), nullptr);
    EXPECT_EQ(FindLine(rows.loan, Item::Loan, kBankOverdraftLimit), nullptr);
    EXPECT_EQ(FindLine(rows.tax, Item::Tax, kItemRow), nullptr);
    // Compares pointers, so FindOpening must return the very entry that FindLine finds and not an
    // equal copy.
    EXPECT_EQ(FindOpening(rows.bank, Item::BankAC),
              FindLine(rows.bank, Item::BankAC, kBankOpening));
    EXPECT_EQ(FindOpening(rows.loan, Item::Loan), FindLine(rows.loan, Item::Loan, kBlockOpening));
    // Ordinary and tax rows carry no balance forward, so null is the regular answer and callers
    // have to expect it.
    EXPECT_EQ(FindOpening(rows.item, Item::Expense), nullptr);
    EXPECT_EQ(FindOpening(rows.tax, Item::Tax), nullptr);
}

// The sheet resolves its lines through the table: the caption, the arrays and the sign, and a
// line left out when the row or the line's own flag hides it, or when no sheet line shows it.
TEST(LineMapTest, ResolveLineShowsTheTablesLineAndHonoursBothHideFlags) {
    Rows rows;
    for (const Case& c : Cases()) {
        SCOPED_TRACE(CaseName(c));
        CBaseItem& row = rows.OfType(c.type);
        // Fresh for each case, so that a field ResolveLine failed to fill cannot keep the value of
        // the line before.
        LineSource source;
        const bool shown = ResolveLine(row, c.type, static_cast<SubRow>(c.sub), Edition::Standard,
                                       Form::Sheet, source);
        EXPECT_EQ(shown, *c.advanced != '\0');
        // Caption and arrays are compared even when the line is not shown. For the rates that
        // means an empty caption and two null arrays.
        EXPECT_EQ(source.caption, c.standard);
        EXPECT_EQ(rows.Of(source.actual), c.shownActual);
        EXPECT_EQ(rows.Of(source.expected), c.shownExpected);
        EXPECT_EQ(source.sign, *c.advanced != '\0' ? c.sign : 1);
        // A line on no sheet is refused whatever the flags say, so hiding it would prove nothing.
        if (!shown) continue;
        row.SetHidden(true);
        // Asks for Advanced after the Standard call above, so the caption checked next can only
        // come from this call, although it returns false.
        EXPECT_FALSE(ResolveLine(row, c.type, static_cast<SubRow>(c.sub), Edition::Advanced,
                                 Form::Sheet, source));
        // A hidden line keeps its caption and arrays: the sheet's elements still read them.
        EXPECT_EQ(source.caption, c.advanced);
        EXPECT_EQ(rows.Of(source.actual), c.shownActual);
        // The rows are shared by all cases, so a flag left set would hide the lines of the same
        // row in later ones.
        row.SetHidden(false);
        if (*c.hide != '\0') {
            // The flag is reached through the table's own pointer, which also shows that
            // ResolveLine obeys the member the table names.
            const LineSpec* line = FindLine(row, c.type, c.sub);
            *line->hide.In(row) = true;
            EXPECT_FALSE(ResolveLine(row, c.type, static_cast<SubRow>(c.sub), Edition::Advanced,
                                     Form::Sheet, source));
            *line->hide.In(row) = false;
        }
        // With both flags cleared the line must come back, so the refusals above were due to the
        // flags and left no trace in the row.
        EXPECT_TRUE(ResolveLine(row, c.type, static_cast<SubRow>(c.sub), Edition::Advanced,
                                Form::Sheet, source));
    }
}

}  // namespace
