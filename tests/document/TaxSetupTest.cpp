// The Tax Setup dialog's working state and the edits that write it back, the Tax Rate dialog's
// lines and box checks, and the forecast's tax payments after a period change.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ItemForecast.h"
#include "document/TaxSetup.h"
#include "model/Items.h"
#include "model/Tax.h"

namespace {

using namespace Doc;
using Database::CCompany;
using Database::CPERT;
using Database::Edition;

constexpr int kApril = 3;

// Every copy of a company: each view, each scenario (the combined one too); -1 the consolidated.
std::vector<CCompany*> CopiesOf(CPERT& root, int company) {
    std::vector<CCompany*> copies;
    for (const auto& view : root.views) {
        for (const auto& scenario : view->scenarios) {
            if (auto* found = scenario->FindCompany(company)) copies.push_back(found);
        }
    }
    return copies;
}

std::vector<std::string> CodesOf(const CCompany& company, int setup) {
    std::vector<std::string> codes;
    for (const auto& rate : company.GetTaxSetup(setup).rates)
        codes.push_back(rate->code);
    return codes;
}

// The period fields of a company's first tax type in every copy of the company.
void SetPeriods(CPERT& root, int company, int end, int length, int delay) {
    for (CCompany* copy : CopiesOf(root, company)) {
        auto& setup = copy->GetTaxSetup(0);
        setup.periodEndMonth = end;
        setup.periodLength = length;
        setup.paymentDelay = delay;
    }
}

// Every copy of a row chooses the rate of the first tax type.
void ChooseRate(CPERT& root, int type, int item, int rate) {
    for (CCompany* company : root.CollectCompanies()) {
        for (const auto& year : company->years)
            year->GetItemAs<Item::CItem>(type, item).SetTaxRate(0, rate);
    }
}

class TaxSetupTest : public ::testing::Test {
  protected:
    std::unique_ptr<Document> Make(Edition edition = Edition::Advanced) {
        auto document = test::MakeItemDocument(clock_, edition);
        EXPECT_NE(document, nullptr);
        return document;
    }
    test::ItemClock clock_;
};

// ---- the dialog's fields ----

TEST_F(TaxSetupTest, OpensOnTheFirstTaxTypeForAllCompanies) {
    auto doc = Make();
    TaxSetupState state(*doc);
    EXPECT_EQ(state.TaxTypes(), std::vector<std::string>{"GST"});
    EXPECT_EQ(state.Selected(), 0);
    EXPECT_EQ(state.CompanyChoices(),
              (std::vector<std::string>{"All Companies", "Company 1", "Company 2"}));
    EXPECT_EQ(state.CompanyChoice(), 0);
    EXPECT_EQ(state.Name(), "GST");
    // New Zealand: periods of two months starting in April (period end month value 3), paid one
    // month after.
    EXPECT_EQ(state.PeriodStart(), 3);
    EXPECT_EQ(state.PeriodLengthChoice(), 1);
    EXPECT_EQ(state.PaymentDelay(), 1);
    ASSERT_EQ(state.Codes().size(), 4u);
    EXPECT_EQ(state.Codes()[1].code, "S");
    EXPECT_EQ(state.Codes()[1].origin, 1);
    EXPECT_EQ(state.Codes()[1].rates.back(), (DatedRate{2010, 9, 1500}));
    EXPECT_FALSE(state.Modified());
    EXPECT_EQ(PeriodStartChoices()[3], "April");
    EXPECT_EQ(PeriodLengthChoices(), (std::vector<std::string>{"1", "2", "3", "4", "6", "12"}));
    EXPECT_EQ(PaymentDelayChoices().front(), "0");
    EXPECT_EQ(PaymentDelayChoices().back(), "12");
}

struct BlankCase {
    const char* what;
    int end, length, delay;  // company 2's values (company 1: 3, 2, 1)
    std::optional<int> start, lengthChoice, delayShown;
};

// With "All Companies" each field that differs in another company shows blank; a chosen company
// shows its own values; a stored length that is no choice shows blank.
TEST_F(TaxSetupTest, AllCompaniesShowsBlankWhereCompaniesDiffer) {
    const BlankCase cases[] = {
        {"same", 3, 2, 1, 3, 1, 1},
        {"start", 5, 2, 1, std::nullopt, 1, 1},
        {"length", 3, 3, 1, 3, std::nullopt, 1},
        {"delay", 3, 2, 4, 3, 1, std::nullopt},
        {"all", 0, 6, 0, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const BlankCase& c : cases) {
        auto doc = Make();
        SetPeriods(doc->Root(), 1, c.end, c.length, c.delay);
        TaxSetupState state(*doc);
        EXPECT_EQ(state.PeriodStart(), c.start) << c.what;
        EXPECT_EQ(state.PeriodLengthChoice(), c.lengthChoice) << c.what;
        EXPECT_EQ(state.PaymentDelay(), c.delayShown) << c.what;
        state.ChooseCompany(2);
        EXPECT_EQ(state.PeriodStart(), c.end) << c.what;
        EXPECT_EQ(state.PeriodLengthChoice(), PeriodLengthChoiceOf(c.length)) << c.what;
        EXPECT_EQ(state.PaymentDelay(), c.delay) << c.what;
    }
    auto doc = Make();
    SetPeriods(doc->Root(), 0, 3, 5, 1);
    SetPeriods(doc->Root(), 1, 3, 5, 1);
    TaxSetupState state(*doc);
    EXPECT_EQ(state.PeriodLengthChoice(), std::nullopt);
    state.ChooseCompany(1);
    EXPECT_EQ(state.PeriodLengthChoice(), std::nullopt);
    // Saved blank, the length stays as stored.
    state.SetName("GST");
    EXPECT_TRUE(state.Save().ok);
    EXPECT_EQ(doc->Root().GetCompany(0, 0, 0).GetTaxSetup(0).periodLength, 5);
}

// ---- apply ----

// Saving with "All Companies" over two companies with different lengths: the name, the compound
// flag and every shown field reach every copy of every company; the blank length keeps each
// company's own.
TEST_F(TaxSetupTest, SaveOverCompaniesWithDifferentPeriodsKeepsTheBlankField) {
    auto doc = Make();
    CPERT& root = doc->Root();
    SetPeriods(root, 1, 3, 3, 1);
    TaxSetupState state(*doc);
    ASSERT_EQ(state.PeriodLengthChoice(), std::nullopt);
    state.SetName("  VAT ");
    state.SetCompound(true);
    state.SetPeriodStart(6);
    state.SetPaymentDelay(2);
    EXPECT_TRUE(state.Modified());
    const EditResult result = state.Save();
    EXPECT_TRUE(result.ok);
    EXPECT_TRUE(result.changed);
    EXPECT_FALSE(state.Modified());
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(state.Changed());
    EXPECT_EQ(state.TaxTypes(), std::vector<std::string>{"VAT"});
    for (const int company : {-1, 0, 1}) {
        for (CCompany* copy : CopiesOf(root, company)) {
            const auto& setup = copy->GetTaxSetup(0);
            EXPECT_EQ(setup.GetName(), "VAT");
            EXPECT_TRUE(setup.compound);
            EXPECT_EQ(setup.periodEndMonth, 6);
            EXPECT_EQ(setup.paymentDelay, 2);
            EXPECT_EQ(setup.periodLength, company == 1 ? 3 : 2) << company;
            // The twin tax row of every year carries the name.
            for (const auto& year : copy->years)
                EXPECT_EQ(year->GetItem(Item::Tax, 0).GetName(), "VAT");
        }
    }
}

// Saving with one company chosen sets its periods in every view and scenario and leaves the
// others' (the consolidated company's too); the name still goes everywhere.
TEST_F(TaxSetupTest, SaveForOneCompanySetsOnlyItsPeriods) {
    auto doc = Make(Edition::Standard);
    CPERT& root = doc->Root();
    TaxSetupState state(*doc);
    state.ChooseCompany(2);
    state.SetPeriodLengthChoice(5);  // 12 months
    state.SetName("");
    ASSERT_TRUE(state.Save().ok);
    for (const int company : {-1, 0, 1}) {
        for (CCompany* copy : CopiesOf(root, company)) {
            EXPECT_EQ(copy->GetTaxSetup(0).periodLength, company == 1 ? 12 : 2) << company;
            EXPECT_EQ(copy->GetTaxSetup(0).GetName(), " ");
        }
    }
    // The dialog stays on the company, now showing a blank "All Companies" length.
    EXPECT_EQ(state.PeriodLengthChoice(), 5);
    state.ChooseCompany(0);
    EXPECT_EQ(state.PeriodLengthChoice(), std::nullopt);
}

// A code replaced while another is removed and a third added: every company ends with the same
// codes, and the rows' choices follow the codes they named.
TEST_F(TaxSetupTest, CodesAreReplacedAppendedAndRemovedInEveryCompany) {
    auto doc = Make();
    CPERT& root = doc->Root();
    // Codes E, S, N, Z. Sales chose E, Fees S, Wages N, Rent Z.
    ChooseRate(root, Item::Income, 0, 0);
    ChooseRate(root, Item::Income, 1, 1);
    ChooseRate(root, Item::Expense, 0, 2);
    ChooseRate(root, Item::Expense, 1, 3);
    TaxSetupState state(*doc);
    TaxCode renamed = state.Codes()[2];
    renamed.code = "N2";
    renamed.rates = {{2000, 0, 500}, {2020, 6, 750}};
    state.ReplaceCode(2, renamed);
    state.RemoveCode(0);  // E
    TaxCode added;
    added.code = "X";
    added.rates = {{1999, 3, 1000}};
    added.origin = 1;  // a new code names no code it came from
    state.AddCode(added);
    ASSERT_EQ(state.Codes().size(), 4u);
    // Nothing reaches the forecast before Save.
    EXPECT_EQ(CodesOf(root.GetCompany(0, 0, 0), 0), (std::vector<std::string>{"E", "S", "N", "Z"}));
    ASSERT_TRUE(state.Save().ok);
    for (CCompany* company : root.CollectCompanies()) {
        EXPECT_EQ(CodesOf(*company, 0), (std::vector<std::string>{"S", "N2", "Z", "X"}));
        const auto* n2 = company->GetTaxRate(0, 1);
        ASSERT_NE(n2, nullptr);
        ASSERT_EQ(n2->subRates.Count(), 2);
        EXPECT_EQ(n2->GetRate(2021, 0), 750);
        EXPECT_EQ(company->GetTaxRate(0, 3)->GetRate(2000, 0), 1000);
        for (const auto& year : company->years) {
            EXPECT_EQ(year->GetItemAs<Item::CItem>(Item::Income, 0).taxSlots[0], -1);
            EXPECT_EQ(year->GetItemAs<Item::CItem>(Item::Income, 1).taxSlots[0], 0);
            EXPECT_EQ(year->GetItemAs<Item::CItem>(Item::Expense, 0).taxSlots[0], 1);
            EXPECT_EQ(year->GetItemAs<Item::CItem>(Item::Expense, 1).taxSlots[0], 2);
        }
    }
    // The reloaded list remembers the new positions.
    ASSERT_EQ(state.Codes().size(), 4u);
    EXPECT_EQ(state.Codes()[3].origin, 3);
}

// Removing two codes at once removes exactly those.
TEST_F(TaxSetupTest, RemovingSeveralCodesRemovesTheOnesNamed) {
    auto doc = Make();
    TaxSetupState state(*doc);
    state.RemoveCode(3);  // Z
    state.RemoveCode(1);  // S
    ASSERT_TRUE(state.Save().ok);
    for (CCompany* company : doc->Root().CollectCompanies())
        EXPECT_EQ(CodesOf(*company, 0), (std::vector<std::string>{"E", "N"}));
}

TEST_F(TaxSetupTest, RevertSelectionAndCompanyDiscardPendingChanges) {
    auto doc = Make();
    TaxSetupState state(*doc);
    state.SetName("Other");
    state.RemoveCode(0);
    state.Revert();
    EXPECT_FALSE(state.Modified());
    EXPECT_EQ(state.Name(), "GST");
    EXPECT_EQ(state.Codes().size(), 4u);
    state.SetPaymentDelay(5);
    state.ChooseCompany(1);
    EXPECT_EQ(state.PaymentDelay(), 1);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(state.Changed());
    // Nothing selected: Save does nothing.
    state.Select(-1);
    EXPECT_FALSE(state.HasSelection());
    state.SetName("X");
    const EditResult nothing = state.Save();
    EXPECT_FALSE(nothing.changed);
    EXPECT_EQ(doc->Root().GetTaxSetup(0).GetName(), "GST");
}

// ---- add, remove and move ----

TEST_F(TaxSetupTest, BasicAndStandardHoldOneTaxTypeAdvancedMany) {
    for (const Edition edition : {Edition::Basic, Edition::Standard, Edition::Advanced}) {
        auto doc = Make(edition);
        TaxSetupState state(*doc);
        const bool advanced = edition == Edition::Advanced;
        EXPECT_EQ(state.CanAdd(), advanced);
        EXPECT_EQ(state.ShowsCompound(), advanced);
        EXPECT_EQ(state.ShowsCompany(), edition != Edition::Basic);
        EXPECT_EQ(state.AddTaxType().ok, advanced);
        EXPECT_EQ(state.TaxTypes().size(), advanced ? 2u : 1u);
        while (!state.TaxTypes().empty()) {
            state.Select(0);
            ASSERT_TRUE(state.RemoveTaxType().ok);
        }
        EXPECT_FALSE(state.HasSelection());
        EXPECT_TRUE(state.CanAdd());
        ASSERT_TRUE(state.AddTaxType().ok);
        EXPECT_EQ(state.CanAdd(), advanced);
    }
}

TEST_F(TaxSetupTest, AddedTaxTypeJoinsEveryCompanyAndIsSelected) {
    auto doc = Make();
    CPERT& root = doc->Root();
    TaxSetupState state(*doc);
    ASSERT_TRUE(state.AddTaxType().ok);
    EXPECT_EQ(state.TaxTypes(), (std::vector<std::string>{"GST", "TAX"}));
    EXPECT_EQ(state.Selected(), 1);
    EXPECT_EQ(state.Name(), "TAX");
    EXPECT_EQ(state.PeriodStart(), 0);
    EXPECT_EQ(state.PeriodLengthChoice(), 0);
    EXPECT_EQ(state.PaymentDelay(), 1);
    EXPECT_FALSE(state.Compound());
    EXPECT_TRUE(state.Codes().empty());
    EXPECT_TRUE(doc->IsModified());
    for (CCompany* company : root.CollectCompanies()) {
        ASSERT_EQ(company->GetTaxSetupCount(), 2);
        for (const auto& year : company->years) {
            EXPECT_EQ(year->GetItem(Item::Tax, 1).GetName(), "TAX");
            EXPECT_EQ(year->GetItemAs<Item::CItem>(Item::Income, 0).taxSlots.size(), 2u);
        }
    }
}

TEST_F(TaxSetupTest, MoveUpAndDownFollowTheSelectionInEveryCompany) {
    auto doc = Make();
    CPERT& root = doc->Root();
    TaxSetupState state(*doc);
    ASSERT_TRUE(state.AddTaxType().ok);
    state.SetName("PST");
    ASSERT_TRUE(state.Save().ok);
    ASSERT_TRUE(state.AddTaxType().ok);  // selected: 2
    EXPECT_FALSE(state.CanMoveDown());
    ASSERT_TRUE(state.MoveUp().ok);
    EXPECT_EQ(state.TaxTypes(), (std::vector<std::string>{"GST", "TAX", "PST"}));
    EXPECT_EQ(state.Selected(), 1);
    ASSERT_TRUE(state.MoveUp().ok);
    EXPECT_EQ(state.TaxTypes(), (std::vector<std::string>{"TAX", "GST", "PST"}));
    EXPECT_EQ(state.Selected(), 0);
    EXPECT_FALSE(state.CanMoveUp());
    EXPECT_FALSE(state.MoveUp().ok);
    ASSERT_TRUE(state.MoveDown().ok);
    EXPECT_EQ(state.TaxTypes(), (std::vector<std::string>{"GST", "TAX", "PST"}));
    EXPECT_EQ(state.Selected(), 1);
    for (CCompany* company : root.CollectCompanies()) {
        for (const auto& year : company->years) {
            EXPECT_EQ(year->GetItem(Item::Tax, 0).GetName(), "GST");
            EXPECT_EQ(year->GetItem(Item::Tax, 2).GetName(), "PST");
        }
    }
}

TEST_F(TaxSetupTest, RemoveAsksItsQuestionWithoutCaption) {
    const RemoveTaxType edit(0);
    EXPECT_EQ(edit.Question(), "Are You Sure You Wish To Remove The Selected Tax Type?");
    EXPECT_EQ(edit.QuestionCaption(), "");
    auto doc = Make();
    const EditResult missing = doc->Apply(RemoveTaxType(4));
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(doc->IsModified());
}

// ---- the forecast follows ----

// Rent (100.00 in April, code "S" at 15%) is refunded in the month after the end of its tax
// period: the period change moves the refund.
TEST_F(TaxSetupTest, TaxRefundMovesWithThePeriod) {
    struct Case {
        int lengthChoice;
        int startMonth;
        int refundMonth;  // calendar month
    };
    const Case cases[] = {
        {1, 3, 5},  // two months from April: April-May, refunded in June
        {0, 3, 4},  // monthly: refunded in May
        {2, 3, 6},  // quarters from April: April-June, refunded in July
        {2, 1, 4},  // quarters from February: February-April, refunded in May
    };
    for (const Case& c : cases) {
        auto doc = Make();
        ChooseRate(doc->Root(), Item::Expense, 1, 1);
        TaxSetupState state(*doc);
        state.SetPeriodLengthChoice(c.lengthChoice);
        state.SetPeriodStart(c.startMonth);
        ASSERT_TRUE(state.Save().ok);
        const auto& root = doc->Calculated();
        const auto& year = root.GetCompany(0, 0, 0).GetYear(0);
        const auto& tax = year.GetItemAs<Item::CTaxSum>(Item::Tax, 0);
        EXPECT_EQ(tax.expectedTaxOnExpenses[kApril], 1500) << c.lengthChoice;
        std::vector<int> refunded;
        for (int month = 0; month < 12; ++month) {
            if (tax.expectedRefunds[month] != 0 || tax.expectedPayments[month] != 0)
                refunded.push_back(month);
        }
        EXPECT_EQ(refunded, std::vector<int>{c.refundMonth})
            << c.lengthChoice << " " << c.startMonth;
    }
}

// ---- the Tax Rate dialog ----

TEST(TaxRateFormTest, LinesAreKeptInDateOrder) {
    TaxRateForm form;
    EXPECT_EQ(form.Add(6, "2010", "12.5"), "");
    EXPECT_EQ(form.Add(0, "2000", "8.7"), "");
    EXPECT_EQ(form.Add(6, "2010", "15"), "");  // the same month: behind the first
    EXPECT_EQ(form.Lines(),
              (std::vector<DatedRate>{{2000, 0, 870}, {2010, 6, 1250}, {2010, 6, 1500}}));
    EXPECT_EQ(TaxRateForm::LineTexts(form.Lines()[1]),
              (std::vector<std::string>{"Jul", "2010", "12.50"}));
    form.Remove({2, 0});
    EXPECT_EQ(form.Lines(), (std::vector<DatedRate>{{2010, 6, 1250}}));
    EXPECT_EQ(form.Finish("GST"), "");
    EXPECT_EQ(form.Code().code, "GST");
    Database::CTaxRate rate;
    FillTaxRate(form.Code(), rate);
    EXPECT_EQ(rate.GetRate(2010, 6), 1250);
    EXPECT_EQ(rate.GetRate(2010, 5), 0);
}

TEST(TaxRateFormTest, BoxesAreCheckedAsTheFrameworkDoes) {
    struct Case {
        const char* year;
        const char* rate;
        const char* message;
    };
    const Case cases[] = {
        {"1950", "0", ""},
        {"3000", "99.99", ""},
        {"1949", "5", "Enter a number between 1950 and 3000."},
        {"3001", "5", "Enter a number between 1950 and 3000."},
        {"20x0", "5", "Enter a number."},
        {"", "5", "Enter a number."},
        {"2000.5", "5", "Enter a number."},
        {"2000", "100", "Enter a number between 0 and 99.99."},
        {"2000", "-0.01", "Enter a number between 0 and 99.99."},
        {"2000", "abc", "Enter a number."},
    };
    for (const Case& c : cases) {
        TaxRateForm form;
        EXPECT_EQ(form.Add(0, c.year, c.rate), c.message) << c.year << " " << c.rate;
        EXPECT_EQ(form.Lines().size(), std::string(c.message).empty() ? 1u : 0u);
    }
    TaxRateForm form(TaxCode{"S", {{2000, 0, 100}}, 1});
    EXPECT_EQ(form.Finish("ABCD"), "Enter no more than 3 characters.");
    EXPECT_EQ(form.Code().code, "S");
    EXPECT_EQ(TaxRateForm::CheckCode("G&P"), "");
    EXPECT_EQ(TaxRateForm::CheckCode("\xc3\xa9\xc3\xa9\xc3\xa9"), "");  // three characters
}

}  // namespace
