#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "document/DisplayOptions.h"
#include "document/Document.h"
#include "model/Items.h"
#include "model/PERT.h"

namespace {

using namespace Doc;
using Database::CYear;
using Database::Edition;
using Database::EntityAddress;
// Fills the address parts that are left out, so an address such as position_ stops at its year and
// names no item.
constexpr int kNo = EntityAddress::NoIndex;

// A new Advanced forecast (New Zealand: the year runs from April) with a second company, a
// second year, a second view and an Income row of 100.00 in May.
class DisplayOptionsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/quorvel-display-options-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = std::string(pattern) + "/";
        doc_ = std::make_unique<Document>(Edition::Advanced, folder_);
        ASSERT_EQ(doc_->NewDocument(0), 0);
        auto& root = doc_->Root();
        ASSERT_EQ(root.AddCompany("Second", 1.0, 0), 0);
        // Months count from 0, so start month 3 is April; the new year follows the first one and
        // lasts 12 months.
        ASSERT_EQ(root.AddYear(Year(0, 0).year + 1, 3, 12, 0), 0);
        ASSERT_EQ(root.AddItem("Sales", Item::Income), 0);
        // Without a rate the tax conversion tests would have nothing to convert, and the amount
        // would stay at 10000 in both modes.
        ASSERT_EQ(root.EditItem(Item::Income, 0, "", 0, 1, -1), 0);  // a rate of the first tax
        ASSERT_EQ(root.AddView("Other", 0), 0);
        // The amount is written straight into the item, so each view's copy needs its own write.
        // Index 4 is May, and 10000 is 100.00 in hundredths.
        for (int v = 0; v < 2; ++v) {
            auto& sales =
                root.GetCompany(v, 0, 0).GetYear(0).GetItemAs<Item::CItem>(Item::Income, 0);
            sales.expected[4] = 10000;
        }
        // Clears the flag after the setup edits, so that a later IsModified() reports a change
        // made by the test itself.
        doc_->SetModifiedFlag(false);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // The argument order differs from GetCompany, which takes view, scenario, company. The
    // defaults reach the same view and scenario as position_.
    CYear& Year(int company, int year, int view = 0, int scenario = 0) {
        return doc_->Root().GetCompany(view, scenario, company).GetYear(year);
    }
    // Every year of every company, scenario and view.
    std::vector<CYear*> AllYears() { return ScopeYears(doc_->Root(), {0, 0, 0, 0}); }

    std::string folder_;
    std::unique_ptr<Document> doc_;
    // The sheet on view 0, scenario 0, company 0, year 0.
    const EntityAddress position_{0, 0, 0, 0, kNo, kNo};
};

TEST_F(DisplayOptionsTest, TheBoxesListAllThenEveryEntityAndStartOnThePosition) {
    doc_->Root().SetCompanyHidden(1, true);
    AdvancedDisplayOptions options(*doc_, position_);
    ASSERT_TRUE(options.Load());
    EXPECT_EQ(options.Entries(ScopeBox::View).size(), 3u);
    EXPECT_EQ(options.Entries(ScopeBox::View)[0], "(All)");
    const auto companies = options.Entries(ScopeBox::Company);
    ASSERT_EQ(companies.size(), 4u);    // (All), the consolidated company, two companies
    EXPECT_EQ(companies[3], "Second");  // hidden ones are listed too
    // Years without a name are listed by their number, as every other dialog lists them.
    const int first = Year(0, 0).year;
    EXPECT_EQ(
        options.Entries(ScopeBox::Year),
        (std::vector<std::string>{"(All)", std::to_string(first), std::to_string(first + 1)}));
    Year(0, 1).SetName("Budget");
    EXPECT_EQ(options.Entries(ScopeBox::Year)[2], "Budget");
    EXPECT_EQ(options.Scope(), (DisplayScope{1, 2, 2, 1}));
    // The walk of "(All)" reaches every year of every copy: 2 views x (combined + 1 scenario)
    // x (consolidated + 2 companies) x 2 years.
    EXPECT_EQ(AllYears().size(), 24u);
}

TEST_F(DisplayOptionsTest, MixedSwitchesShowIndeterminateAndAClickSetsThemInEveryYearOfTheScope) {
    Year(0, 1).display.brackets = false;
    AdvancedDisplayOptions options(*doc_, position_);
    ASSERT_TRUE(options.Load());
    EXPECT_EQ(options.Values().brackets, kOn);  // one year alone
    options.Choose(ScopeBox::Year, 0);          // (All) years
    EXPECT_EQ(options.Values().brackets, kMixed);
    EXPECT_EQ(options.Values().cents, kOn);
    // A click on a mixed switch turns it on, so the year that was off joins the one that was on.
    options.ClickBrackets();
    EXPECT_TRUE(Year(0, 0).display.brackets);
    EXPECT_TRUE(Year(0, 1).display.brackets);
    EXPECT_TRUE(doc_->IsModified());
    // A mixed value that is not touched is left alone by the next apply.
    Year(1, 1).display.cents = false;
    // Changed behind the loaded options; the company choice below reloads them and picks up both
    // differences.
    Year(0, 1).display.actualShown[4] = false;
    // The year box still stands on "(All)", so the scope is now every year of every company,
    // within view 0 and scenario 0.
    options.Choose(ScopeBox::Company, 0);
    EXPECT_EQ(options.Values().cents, kMixed);
    options.ClickBrackets();  // brackets off everywhere; the mixed ones kept
    EXPECT_FALSE(Year(1, 0).display.brackets);
    EXPECT_FALSE(Year(1, 1).display.cents);
    EXPECT_TRUE(Year(1, 0).display.cents);
    EXPECT_FALSE(Year(0, 1).display.actualShown[4]);
    EXPECT_TRUE(Year(0, 0).display.actualShown[4]);
    // Other scenarios and views are outside the scope.
    EXPECT_TRUE(Year(0, 0, 1).display.brackets);
}

TEST_F(DisplayOptionsTest, AShortFirstYearStartsTheGridAfterItAndEnablesOnlyItsMonths) {
    auto& root = doc_->Root();
    // Takes out the second year everywhere, which leaves the first year as the last one, the year
    // that SetLastYearMonths shortens.
    for (auto* company : root.CollectCompanies())
        company->years.Take(1);
    ASSERT_EQ(root.SetLastYearMonths(6), 0);  // April to September
    AdvancedDisplayOptions options(*doc_, position_);
    ASSERT_TRUE(options.Load());
    const auto names = options.MonthNames();
    // The rows start in the month after the year's last, September. Row j is calendar month (9 +
    // j) % 12: row 6 gives 15 % 12 = 3, April.
    EXPECT_EQ(names[0], "October");
    EXPECT_EQ(names[6], "April");
    EXPECT_EQ(names[11], "September");
    // Rows 0 to 5 are October to March, which the six-month year doesn't cover; rows 6 to 11 are
    // its own months. The kinds are 0 actual, 1 expected and 2 variance.
    for (int j = 0; j < 12; ++j) {
        for (int kind = 0; kind < 3; ++kind)
            EXPECT_EQ(options.MonthEnabled(kind, j), j >= 6) << j;
    }
    // Select All of a kind: disabled rows stay as they are; Totals and Percentages always on.
    Year(0, 0).display.expectedTotal = false;
    Year(0, 0).display.expectedPercentage = false;
    Year(0, 0).display.expectedShown[5] = false;
    // The three switches above were set directly in the year, so the values must be read again.
    ASSERT_TRUE(options.Load());
    // Row 8 is month (9 + 8) % 12 = 5, the expectedShown[5] switched off above.
    EXPECT_EQ(options.Values().months[1][8], kOff);  // June
    options.SelectAll(1, true);
    EXPECT_EQ(options.Values().months[1][0], kUnseen);
    EXPECT_EQ(options.Values().months[1][8], kOn);
    EXPECT_TRUE(Year(0, 0).display.expectedShown[5]);
    EXPECT_TRUE(Year(0, 0).display.expectedTotal);
    EXPECT_TRUE(Year(0, 0).display.expectedPercentage);
    Year(0, 0).display.varianceShown[0] = true;  // a month outside the year
    options.SelectAll(2, false);
    // Calendar months 3 to 8 are April to September, the whole of the short year.
    for (int m = 3; m < 9; ++m)
        EXPECT_FALSE(Year(0, 0).display.varianceShown[static_cast<size_t>(m)]) << m;
    // The months outside the year keep their switches.
    EXPECT_TRUE(Year(0, 0).display.varianceShown[0]);
    EXPECT_FALSE(Year(0, 0).display.varianceTotal);
    // A month box that no year covers cannot be clicked.
    options.ClickMonth(0, 0);
    EXPECT_EQ(options.Values().months[0][0], kUnseen);
    // Row 7 is month (9 + 7) % 12 = 4, and the click turns its switch from on to off.
    options.ClickMonth(0, 7);  // May
    EXPECT_FALSE(Year(0, 0).display.actualShown[4]);
}

TEST_F(DisplayOptionsTest, ClickingTheChosenTaxChoiceSwitchesToTheOtherAndConvertsEveryView) {
    AdvancedDisplayOptions options(*doc_, position_);
    ASSERT_TRUE(options.Load());
    EXPECT_EQ(options.Values().exclusive, kOn);
    EXPECT_EQ(options.Values().inclusive, kOff);
    // Reads the stored amount afresh on each call, so the same lambda serves before and after a
    // conversion.
    const auto sales = [&](int view) {
        return Year(0, 0, view).GetItemAs<Item::CItem>(Item::Income, 0).expected[4];
    };
    options.ClickInclusive();
    // Mode 0 is inclusive and 1 exclusive. The scope names only view 0, yet view 1 must follow, as
    // must the other company's years.
    EXPECT_EQ(doc_->Root().GetTaxMode(0), 0);
    EXPECT_EQ(doc_->Root().GetTaxMode(1), 0);
    EXPECT_FALSE(Year(1, 1, 1).display.taxExclusive);
    const auto inclusive = sales(0);
    EXPECT_NE(inclusive, 10000);
    EXPECT_EQ(sales(1), inclusive);
    options.ClickInclusive();  // already chosen: back to exclusive
    EXPECT_EQ(options.Values().exclusive, kOn);
    EXPECT_EQ(options.Values().inclusive, kOff);
    EXPECT_EQ(doc_->Root().GetTaxMode(0), 1);
    EXPECT_EQ(doc_->Root().GetTaxMode(1), 1);
    // The way back has to restore the exact amount, with no rounding left over from the two
    // conversions.
    EXPECT_EQ(sales(0), 10000);
    EXPECT_EQ(sales(1), 10000);
    // A mixed pair: both 2, and the apply leaves the tax mode alone.
    Year(0, 1).display.taxExclusive = false;
    options.Choose(ScopeBox::Year, 0);
    EXPECT_EQ(options.Values().exclusive, kMixed);
    EXPECT_EQ(options.Values().inclusive, kMixed);
    // Any click applies the whole set of values, so this shows that a mixed tax pair is passed
    // over rather than written as a mode.
    options.ClickCents();
    EXPECT_EQ(doc_->Root().GetTaxMode(0), 1);
    // Choosing exclusive converts only views in the other mode: none here.
    options.ClickExclusive();
    EXPECT_EQ(options.Values().exclusive, kOn);
    EXPECT_EQ(sales(0), 10000);
}

TEST_F(DisplayOptionsTest, ACaptionRewritesTheCaptionRowsOfEveryYearAndItsResetBringsTheDefault) {
    AdvancedDisplayOptions options(*doc_, position_);
    ASSERT_TRUE(options.Load());
    EXPECT_EQ(options.Values().captions[0], "GROSS SURPLUS");
    // The caption text also lives in the name of a Total row; kDerivedCaptionRows gives the row
    // for a caption, so both places can be compared.
    const auto captionRow = [&](int company, int year, int view) {
        return Year(company, year, view)
            .GetItem(Item::Total, static_cast<int>(Item::kDerivedCaptionRows[0]))
            .GetName();
    };
    options.SetCaption(0, "G");
    options.SetCaption(0, "GR");
    // The scope is still the single year of position_, but captions go to all 24 years, whatever
    // the boxes say.
    for (CYear* year : AllYears())
        EXPECT_EQ(year->captions[0], "GR");
    EXPECT_EQ(captionRow(1, 1, 1), "GR");
    options.SetCaptionOption(0, 2);
    options.SetAppend(0, true);
    EXPECT_EQ(Year(1, 1, 1).captionOptions[0], 2);
    EXPECT_TRUE(Year(1, 1, 1).captionAppendTax[0]);
    options.SetAppend(0, false);
    options.ResetCaption(0);
    EXPECT_EQ(options.Values().captions[0], "GROSS SURPLUS");
    EXPECT_EQ(captionRow(1, 1, 1), "GROSS SURPLUS");
    EXPECT_EQ(captionRow(0, 0, 0), "GROSS SURPLUS");
    // The space at the end belongs to the default, and the comparison is exact.
    EXPECT_EQ(DefaultDerivedCaption(4), "NET MOVEMENT BEFORE ");
}

TEST_F(DisplayOptionsTest, ChoosingABoxMovesTheSheetAndReloadsFromTheNewScope) {
    Year(1, 0).display.brackets = false;
    AdvancedDisplayOptions options(*doc_, position_);
    ASSERT_TRUE(options.Load());
    // Entry 3 less 2 is company index 1.
    const EntityAddress to = options.Choose(ScopeBox::Company, 3);  // "Second"
    EXPECT_EQ(to, EntityAddress(0, 0, 1, 0, kNo, kNo));
    EXPECT_EQ(options.Values().brackets, kOff);
    // "(All)" in the View box keeps the sheet on its view (and on the chosen company).
    EXPECT_EQ(options.Choose(ScopeBox::View, 0), EntityAddress(0, 0, 1, 0, kNo, kNo));
    // Entry 1 is the combined scenario, index -1. The view box still says "(All)", and the address
    // keeps view 0.
    EXPECT_EQ(options.Choose(ScopeBox::Scenario, 1), EntityAddress(0, -1, 1, 0, kNo, kNo));
}

TEST_F(DisplayOptionsTest, AScopeThatReachesNoYearChangesNoSwitchAndKeepsTheCaptions) {
    AdvancedDisplayOptions options(*doc_, position_);
    ASSERT_TRUE(options.Load());
    options.Choose(ScopeBox::Year, 9);  // names no year
    // Merging starts from kUnseen, and with no year to merge the value never leaves it. A click
    // keeps kUnseen too, so nothing is written.
    EXPECT_EQ(options.Values().brackets, kUnseen);
    EXPECT_FALSE(options.MonthEnabled(0, 0));
    options.ClickBrackets();
    options.SelectAll(0, false);
    EXPECT_TRUE(Year(0, 0).display.brackets);
    EXPECT_TRUE(Year(0, 0).display.actualShown[4]);
    EXPECT_TRUE(Year(0, 0).display.actualTotal);
    EXPECT_EQ(Year(0, 0).captions[0], "GROSS SURPLUS");
}

TEST_F(DisplayOptionsTest, AForecastWithoutAFirstYearCannotOpenTheOptions) {
    for (auto* company : doc_->Root().CollectCompanies()) {
        // Taking index 0 shifts the later years down, so the loop repeats until the count is 0.
        while (company->GetYearCount() > 0)
            company->years.Take(0);
    }
    AdvancedDisplayOptions options(*doc_, position_);
    EXPECT_FALSE(options.Load());
}

TEST_F(DisplayOptionsTest, TheSimpleOptionsWriteTheFlagsAndTheTaxModeOnOk) {
    auto& root = doc_->Root();
    // From copies the current settings into a plain value; changing its fields has no effect on
    // the forecast until Apply runs the edit.
    auto options = SimpleDisplayOptions::From(root);
    // The choice is an index into TaxChoices and matches the tax mode: 0 inclusive, 1 exclusive.
    EXPECT_EQ(options.taxChoice, 1);
    EXPECT_TRUE(options.brackets && options.cents && options.percentageColumn);
    const auto choices = SimpleDisplayOptions::TaxChoices(root);
    EXPECT_EQ(choices[0], root.GetTaxSetup(0).GetName() + " Inclusive");
    EXPECT_EQ(choices[1], root.GetTaxSetup(0).GetName() + " Exclusive");
    options.taxChoice = 0;
    options.cents = false;
    options.percentageColumn = false;
    const auto result = doc_->Apply(SetSimpleDisplayOptions(options));
    EXPECT_TRUE(result.changed);
    EXPECT_TRUE(doc_->IsModified());
    EXPECT_EQ(root.GetTaxMode(0), 0);
    EXPECT_EQ(root.GetTaxMode(1), 0);
    EXPECT_EQ(root.GetCents(), 0);
    EXPECT_EQ(root.GetBrackets(), 1);
    EXPECT_EQ(root.GetPercentageColumn(), 0);
    // The stored amount has been converted, so the tax choice is more than a display flag.
    EXPECT_NE(Year(0, 0).GetItemAs<Item::CItem>(Item::Income, 0).expected[4], 10000);
}

TEST(DisplaySwitchTest, MergingAndClickingFollowTheThreeStates) {
    struct Case {
        std::int32_t field;
        bool value;
        std::int32_t merged;
    };
    // The first value replaces kUnseen, an equal value changes nothing, and a different one gives
    // kMixed, which no later value undoes. Years on, off, on therefore go kUnseen, kOn, kMixed,
    // kMixed.
    for (const Case c :
         {Case{kUnseen, true, kOn}, Case{kUnseen, false, kOff}, Case{kOn, true, kOn},
          Case{kOn, false, kMixed}, Case{kOff, true, kMixed}, Case{kMixed, false, kMixed}}) {
        std::int32_t f = c.field;
        MergeSwitch(f, c.value);
        EXPECT_EQ(f, c.merged) << c.field << " " << c.value;
    }
    // Mixed goes to on, never back to mixed, and kUnseen stays because there is no year to switch.
    for (const auto& [from, to] : std::vector<std::pair<std::int32_t, std::int32_t>>{
             {kOff, kOn}, {kOn, kOff}, {kMixed, kOn}, {kUnseen, kUnseen}}) {
        std::int32_t f = from;
        ClickSwitch(f);
        EXPECT_EQ(f, to) << from;
    }
}

}  // namespace
