#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/Base.h"
#include "model/Money.h"

namespace Database {
class CCompany;
class CYear;
}  // namespace Database

namespace Item {

using Database::Money;
using Database::Rate;

template <class T>
using Months = std::array<T, 12>;  // indexed by calendar month, 0 = January

// Item type codes: the index of a row's list in its year. Values reach the data file.
enum ItemType : int {
    Income = 0,
    DirectCost = 1,
    Expense = 2,
    OtherIncome = 3,
    CapitalReceipt = 4,
    CapitalExpense = 5,
    CapitalPayment = 6,
    Tax = 7,
    BankAC = 8,
    Investment = 9,
    Loan = 10,
    Total = 11,  // the 18 caption rows of a year
    Note = 12,
};
inline constexpr int kTypeCount = 13;

// The caption rows (type 11) of a year by position: the category totals and the derived lines
// that the calculation writes. Positions reach the data file.
enum CaptionRow : int {
    TotalIncome = 0,
    TotalDirectCosts = 1,
    GrossSurplus = 2,
    TotalExpenses = 3,
    NetSurplusBeforeInterest = 4,
    TotalInterest = 5,
    NetSurplusBeforeOtherIncome = 6,
    TotalOtherIncome = 7,
    NetSurplus = 8,
    TotalCapitalReceipts = 9,
    TotalCapitalExpenses = 10,
    TotalCapitalPayments = 11,
    NetMovementBeforeTax = 12,
    TotalTax = 13,
    NetCashMovement = 14,
    BankBalance = 15,  // the closing bank balance; named after the bank row
    TotalInvestments = 16,
    TotalLoans = 17,
};
inline constexpr int kCaptionRowCount = 18;
// The caption row of each derived line (gross surplus to net cash movement), by its index 0..5.
inline constexpr std::array<CaptionRow, 6> kDerivedCaptionRows = {
    GrossSurplus, NetSurplusBeforeInterest, NetSurplusBeforeOtherIncome,
    NetSurplus,   NetMovementBeforeTax,     NetCashMovement};

// "Income", "Direct Cost", ... "Note"; empty for a code outside 0..12.
const char* TypeName(int type);
// +1 for receipts and investments, -1 for payments and loans, 0 for tax and bank rows.
int TypeSign(int type);
// The caption row (type 11) that heads the section of a type 0..10, or -1.
int SectionCaptionRow(int type);
// Receipt types (Income, Other Income, Capital Receipt).
bool IsReceiptType(int type);
// Payment types (Direct Cost, Expense, Capital Expense, Capital Payment).
bool IsPaymentType(int type);

// Names of the caption rows of a new year, in order.
extern const std::array<const char*, kCaptionRowCount> kCaptionRowNames;

// The concrete class of a row, for cheap typed access on hot paths.
enum class ItemClass { Base, Item, TaxSum, Bank, Loan, Note };

// Base of every row. The virtual operations do nothing and return 0 or false unless a row class
// implements them.
class CBaseItem : public Database::CBase {
  public:
    explicit CBaseItem(ItemClass itemClass = ItemClass::Base) : itemClass_(itemClass) {}
    const char* ClassName() const override { return "CBaseItem"; }
    ItemClass GetItemClass() const { return itemClass_; }

    // Number of note entries of the year that point at this row.
    std::int32_t noteCount = 0;

    // Copies the source's values of srcMonth into month; 1 when the source is of another class.
    virtual int CopyMonth(int month, const CBaseItem& source, int srcMonth);
    // Row copy: copy mode 0 structure only, 1 expected to expected, 2 actual to expected.
    // 1 when the source is of another class.
    virtual int CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName);
    virtual void ClearMonth(int month);
    virtual void ClearMonthPart(int month, bool actual);
    virtual void ResetCalculated(bool firstYear, bool clearInputs);
    virtual Money AddExpectedTo(Months<Money>& totals) const;
    virtual Money SumActual() const;
    // Consolidation of a source row into this one; see the consolidation step. The factors are
    // exact; each contribution is truncated toward zero and added with a checked sum
    // (FiguresTooLarge).
    virtual int AddScaled(const CBaseItem& source, const Database::Ratio& a,
                          const Database::Ratio& b, int mode);
    // Multiplies every money array by factor, keeping the nearest cent (halves going up); 0.1
    // (tenths back to cents) is exact. FiguresTooLarge for a result beyond kLargestFigure.
    virtual void Scale(double factor);
    // Converts the stored amounts between tax-exclusive and tax-inclusive, exactly: trunc(x / s)
    // or trunc(x x s). 1 (the row unchanged) when a converted amount would leave
    // +-kLargestFigure or the multiplier is not above 0.
    virtual int ConvertTaxMode(bool toExclusive, const Database::CCompany& company,
                               const Database::CYear& year);
    // The row's tax slots (one per tax setup): Failed for a slot that does not exist; rows
    // without slots succeed and do nothing.
    virtual Database::Status MoveTaxSlot(int from, int after);
    virtual Database::Status AppendTaxSlot();
    virtual Database::Status RemoveTaxSlot(int index);
    virtual Database::Status ClearTaxRate(int setup, int rate);
    virtual Database::Status SetTaxRate(int setup, int rate);
    // The expand flag of loans and tax items; -1 for rows that have none.
    virtual int GetExpandState() const;

  protected:
    void CopyNameAndHidden(const CBaseItem& source);

  private:
    ItemClass itemClass_;
};

// The row as its concrete class T, or nullptr when it is of another class.
template <class T>
T* As(CBaseItem* row) {
    return row != nullptr && row->GetItemClass() == T::kClass ? static_cast<T*>(row) : nullptr;
}
template <class T>
const T* As(const CBaseItem* row) {
    return row != nullptr && row->GetItemClass() == T::kClass ? static_cast<const T*>(row)
                                                              : nullptr;
}

// Rows of types 0..6 and the caption rows of type 11.
class CItem final : public CBaseItem {
  public:
    explicit CItem(int sign_ = 1) : CBaseItem(kClass), sign(sign_) {}
    static constexpr ItemClass kClass = ItemClass::Item;
    const char* ClassName() const override { return "CItem"; }

    std::int32_t sign;
    Months<Money> expected{};
    Months<Money> actual{};
    Months<Rate> percent{};
    // 0 amount entered; 1 % of the expected total income of the month; 2 % of this row's expected
    // amount of the month a year before; 3 % of this row's actual amount a year before.
    Months<std::int32_t> mode{};
    // One slot per tax item of the year: position of the chosen rate in the setup, or -1.
    std::vector<std::int32_t> taxSlots;

    int CopyMonth(int month, const CBaseItem& source, int srcMonth) override;
    int CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName) override;
    void ClearMonth(int month) override;
    void ClearMonthPart(int month, bool actual) override;
    void ResetCalculated(bool firstYear, bool clearInputs) override;
    Money AddExpectedTo(Months<Money>& totals) const override;
    Money SumActual() const override;
    int AddScaled(const CBaseItem& source, const Database::Ratio& a, const Database::Ratio& b,
                  int mode) override;
    void Scale(double factor) override;
    int ConvertTaxMode(bool toExclusive, const Database::CCompany& company,
                       const Database::CYear& year) override;
    // The amounts ConvertTaxMode would store; false when it would refuse.
    bool TaxModeConverted(bool toExclusive, const Database::CCompany& company,
                          const Database::CYear& year, Months<Money>& newExpected,
                          Months<Money>& newActual) const;
    Database::Status MoveTaxSlot(int from, int after) override;
    Database::Status AppendTaxSlot() override;
    Database::Status RemoveTaxSlot(int index) override;
    Database::Status ClearTaxRate(int setup, int rate) override;
    Database::Status SetTaxRate(int setup, int rate) override;
};

// Tax summary row (type 7): one per tax setup of the company, same position and name.
class CTaxSum final : public CBaseItem {
  public:
    CTaxSum() : CBaseItem(kClass) {}
    static constexpr ItemClass kClass = ItemClass::TaxSum;
    const char* ClassName() const override { return "CTaxSum"; }

    Months<Money> expectedTaxOnSales{}, actualTaxOnSales{};
    Months<Money> expectedTaxOnExpenses{}, actualTaxOnExpenses{};
    Months<Money> expectedPayments{}, actualPayments{};
    Months<Money> expectedRefunds{}, actualRefunds{};
    Months<Money> expectedAdjustments{}, actualAdjustments{};  // inputs
    Months<bool> useActualTax{};
    std::int32_t expanded = 1;

    int CopyMonth(int month, const CBaseItem& source, int srcMonth) override;
    int CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName) override;
    void ClearMonth(int month) override;
    void ClearMonthPart(int month, bool actual) override;
    void ResetCalculated(bool firstYear, bool clearInputs) override;
    int AddScaled(const CBaseItem& source, const Database::Ratio& a, const Database::Ratio& b,
                  int mode) override;
    void Scale(double factor) override;
    int GetExpandState() const override { return expanded; }
};

// The bank account row (type 8); only the first bank row of a year is calculated.
class CBank final : public CBaseItem {
  public:
    CBank() : CBaseItem(kClass) {}
    static constexpr ItemClass kClass = ItemClass::Bank;
    const char* ClassName() const override { return "CBank"; }

    bool hideCreditInterest = false;
    bool hideOverdraftInterest = false;
    bool hideOverdraftLimit = false;
    Money openingActual = 0;
    Money openingExpected = 0;
    Months<Money> expectedAdjustments{};
    Months<Money> expectedOverdraftLimit{};
    Months<Rate> expectedOverdraftRate{};
    Months<Rate> expectedExcessRate{};
    Months<Rate> expectedCreditRate{};
    Months<Money> actualCreditInterest{};
    Months<Money> actualOverdraftInterest{};
    Months<Money> actualAdjustments{};
    Months<Money> actualOverdraftLimit{};
    Months<bool> useActualBalance{};
    // Computed: opening balance of each month, and the expected interest.
    Months<Money> expectedBalance{}, actualBalance{};
    Months<Money> expectedCreditInterest{}, expectedOverdraftInterest{};

    int CopyMonth(int month, const CBaseItem& source, int srcMonth) override;
    int CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName) override;
    void ClearMonth(int month) override;
    void ClearMonthPart(int month, bool actual) override;
    void ResetCalculated(bool firstYear, bool clearInputs) override;
    int AddScaled(const CBaseItem& source, const Database::Ratio& a, const Database::Ratio& b,
                  int mode) override;
    void Scale(double factor) override;
};

// Investments (type 9, sign +1) and loans (type 10, sign -1).
class CLoan final : public CBaseItem {
  public:
    explicit CLoan(int sign_ = -1) : CBaseItem(kClass), sign(sign_) {}
    static constexpr ItemClass kClass = ItemClass::Loan;
    const char* ClassName() const override { return "CLoan"; }

    std::int32_t sign;
    Money openingExpected = 0;
    Money openingActual = 0;
    Months<Money> expectedAdvances{};
    Months<Rate> expectedRate{};
    Months<Money> expectedPayments{};
    Months<Money> expectedAdjustments{};
    Months<Money> actualAdvances{};
    Months<Money> actualInterest{};
    Months<Money> actualPayments{};
    Months<Money> actualAdjustments{};
    Months<bool> useActualBalance{};
    std::int32_t expanded = 1;
    // Computed.
    Months<Money> expectedBalance{}, expectedInterest{}, expectedInterestPaid{},
        expectedPrincipalPaid{};
    Months<Money> actualBalance{}, actualInterestPaid{}, actualPrincipalPaid{};

    int CopyMonth(int month, const CBaseItem& source, int srcMonth) override;
    int CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName) override;
    void ClearMonth(int month) override;
    void ClearMonthPart(int month, bool actual) override;
    void ResetCalculated(bool firstYear, bool clearInputs) override;
    int AddScaled(const CBaseItem& source, const Database::Ratio& a, const Database::Ratio& b,
                  int mode) override;
    void Scale(double factor) override;
    int GetExpandState() const override { return expanded; }
};

// One row a note is attached to.
struct CNoteItem {
    std::int32_t type = -1;
    std::int32_t position = -1;
    bool operator==(const CNoteItem&) const = default;
};

// A free-text note of a year (type 12). Its name is its number ("%d" of position + 1).
class CNote final : public CBaseItem {
  public:
    CNote() : CBaseItem(kClass) {}
    static constexpr ItemClass kClass = ItemClass::Note;
    const char* ClassName() const override { return "CNote"; }

    std::string text;
    std::vector<CNoteItem> entries;

    // Copies name, hidden flag, text and entries; the year recounts the rows' note counts.
    int CopyFrom(const CBaseItem& source, int copyMode, bool copyActual, bool copyName) override;
};

// Creates the row class of a type 0..12 with its sign; nullptr for any other type.
std::unique_ptr<CBaseItem> CreateItem(int type);

}  // namespace Item
