// Forecasts holding the states the program handles where it meets them (a slot naming a missing
// rate, no bank row, a matching or a note entry pointing nowhere): they load, are written back
// byte for byte, calculate to the figures worked out below, give the sheet rows of every edition,
// export and take an import.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../model/DefinedStates.h"
#include "document/CellEdits.h"
#include "document/NoteEdits.h"
#include "excel_export/ExcelExport.h"
#include "excel_export/Workbook.h"
#include "import/matching/Importer.h"
#include "persistence/DataFile.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

namespace {

using Database::CPERT;
using test::DefinedStateCases;
using test::kJune;
using test::kMay;

Database::CCompany& CompanyOf(CPERT& root, int scenario, int company) {
    return root.GetCompany(0, scenario, company);
}

// What the loaded tree holds of each state, so that the load is seen to keep it.
void ExpectStatesKept(CPERT& root, unsigned states, const char* name) {
    for (auto* company : root.CollectCompanies()) {
        const auto& year = company->GetYear(0);
        EXPECT_EQ(year.GetItemCount(Item::BankAC), (states & test::kNoBankRow) != 0 ? 0 : 1)
            << name;
        EXPECT_EQ(year.GetItemAs<Item::CItem>(Item::Income, 1).taxSlots[0],
                  (states & test::kMissingRate) != 0 ? test::kMissingSlot : 1)
            << name;
        EXPECT_EQ(company->matchingList.matchings.size(),
                  (states & test::kDanglingMatching) != 0 ? 4u : 2u)
            << name;
        EXPECT_EQ(year.GetItemAs<Item::CNote>(Item::Note, 0).entries.size(),
                  (states & test::kDanglingNote) != 0 ? 3u : 1u)
            << name;
    }
}

TEST(DefinedStatesTest, EachLoadsAndIsWrittenBackAsItWasRead) {
    for (const auto& c : DefinedStateCases()) {
        auto root = test::MakeDefinedStateForecast(c.states);
        const auto bytes = Persistence::SaveDocument({}, *root);
        auto loaded = Persistence::LoadDocument(bytes);
        ASSERT_TRUE(loaded.Ok()) << c.name << ": " << loaded.failure->reason;
        EXPECT_EQ(Persistence::SaveDocument(loaded.document->fields, *loaded.document->root), bytes)
            << c.name;
        ExpectStatesKept(*loaded.document->root, c.states, c.name);
        // The calculation reads the states and changes none of them.
        loaded.document->root->Calculate();
        ExpectStatesKept(*loaded.document->root, c.states, c.name);
        // As a recovery copy too.
        EXPECT_TRUE(Persistence::LoadDocument(Persistence::SaveRecoveryCopy("", {}, *root)).Ok())
            << c.name;
    }
}

// The figures of May and June, worked out by hand. GST "S" is 12.5% in May 2010, charged on the
// exclusive amounts: Sales 1,000.00 pays 125.00; Consulting 400.00 pays 50.00, or nothing when
// its slot names a rate GST does not have. The GST of May is paid in June. The bank has no
// opening balance and no interest, so it closes May at 1,400.00 + the GST and every later month
// at 1,400.00; without a bank row the bank line stays 0.
TEST(DefinedStatesTest, CalculateToTheHandWorkedFigures) {
    for (const auto& c : DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        auto root = test::MakeDefinedStateForecast(c.states);
        root->Calculate();
        const bool missingRate = (c.states & test::kMissingRate) != 0;
        const bool bank = (c.states & test::kNoBankRow) == 0;
        const Database::Money gst = missingRate ? 12500 : 17500;
        // The user's company, the consolidated company and the combined scenario agree.
        for (auto [scenario, company] : {std::pair{0, 0}, std::pair{0, -1}, std::pair{-1, -1}}) {
            SCOPED_TRACE(std::to_string(scenario) + "," + std::to_string(company));
            const auto& year = CompanyOf(*root, scenario, company).GetYear(0);
            auto caption = [&](int row) -> const Item::CItem& {
                return year.GetItemAs<Item::CItem>(Item::Total, row);
            };
            const auto& tax = year.GetItemAs<Item::CTaxSum>(Item::Tax, 0);
            for (bool actual : {false, true}) {
                auto of = [&](const Item::CItem& row, int month) {
                    return actual ? row.actual[static_cast<size_t>(month)]
                                  : row.expected[static_cast<size_t>(month)];
                };
                EXPECT_EQ(of(caption(Item::TotalIncome), kMay), 140000);
                EXPECT_EQ((actual ? tax.actualTaxOnSales : tax.expectedTaxOnSales)[kMay], gst);
                EXPECT_EQ((actual ? tax.actualPayments : tax.expectedPayments)[kJune], gst);
                EXPECT_EQ(of(caption(Item::NetMovementBeforeTax), kMay), 140000);
                EXPECT_EQ(of(caption(13), kMay), gst);
                EXPECT_EQ(of(caption(13), kJune), -gst);
                EXPECT_EQ(of(caption(Item::NetCashMovement), kMay), 140000 + gst);
                EXPECT_EQ(of(caption(Item::NetCashMovement), kJune), -gst);
                EXPECT_EQ(of(caption(Item::BankBalance), kMay), bank ? 140000 + gst : 0);
                EXPECT_EQ(of(caption(Item::BankBalance), kJune), bank ? 140000 : 0);
                EXPECT_EQ(of(caption(Item::BankBalance), 2), bank ? 140000 : 0);  // March 2011
            }
        }
    }
}

// The sheet rows of the three editions (sheet and workbook forms): the bank block goes with the
// bank row, and the totals still follow the calculation.
TEST(DefinedStatesTest, SheetRowsOfEveryEdition) {
    for (const auto& c : DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        auto root = test::MakeDefinedStateForecast(c.states);
        root->Calculate();
        const bool bank = (c.states & test::kNoBankRow) == 0;
        for (auto edition :
             {Database::Edition::Advanced, Database::Edition::Standard, Database::Edition::Basic}) {
            for (auto form : {Sheet::Form::Sheet, Sheet::Form::Workbook}) {
                const auto& company = CompanyOf(*root, 0, 0);
                const auto plan = Sheet::BuildPlan(company, 0, {edition, 1, form});
                const auto values = Sheet::Evaluate(plan);
                ASSERT_EQ(values.size(), plan.rows.size());
                bool closing = false;
                bool income = false;
                for (size_t r = 0; r < plan.rows.size(); ++r) {
                    const auto& row = plan.rows[r];
                    if (row.role == Sheet::Role::BankClosing) {
                        closing = true;
                        EXPECT_EQ(values[r].months[Sheet::kExpected][kJune], 140000);
                    }
                    if (row.IsTotal() && row.caption == "Total Income") {
                        income = true;
                        EXPECT_EQ(values[r].months[Sheet::kExpected][kMay], 140000);
                    }
                }
                EXPECT_EQ(closing, bank) << static_cast<int>(edition);
                EXPECT_TRUE(income);
            }
        }
    }
}

// The workbook: Consulting's tax cell shows no code when its slot names a missing rate; Sales
// shows "S". The bank's closing row goes with the bank row.
TEST(DefinedStatesTest, TheWorkbookShowsNoCodeForAMissingRate) {
    for (const auto& c : DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        auto root = test::MakeDefinedStateForecast(c.states);
        root->Calculate();
        for (bool advanced : {true, false}) {
            Database::CExcelThreadData data;
            data.m_pPERT = root.get();
            data.m_bAdvanced = advanced;
            data.m_nView = 0;
            ExcelExport::Workbook workbook;
            const auto result = ExcelExport::BuildWorkbook(data, workbook);
            ASSERT_TRUE(result.ok) << result.error;
            ASSERT_GT(workbook.SheetCount(), 0);
            bool checked = false;
            for (int s = 0; s < workbook.SheetCount(); ++s) {
                const auto& sheet = workbook.Sheet(s);
                int sales = 0, consulting = 0, closing = 0;
                for (int r = 1; r <= sheet.LastRow(); ++r) {
                    for (int col = 1; col <= 3; ++col) {
                        const auto text = sheet.Cell(r, col).text;
                        if (text == "Sales" && sales == 0) sales = r;
                        if (text == "Consulting" && consulting == 0) consulting = r;
                        if (text == "Closing Balance" || text == "Closing Bank Balance")
                            closing = r;
                    }
                }
                if (sales == 0 || consulting == 0) continue;
                checked = true;
                // The tax code column: the one that holds "S" on the Sales row.
                int taxColumn = 0;
                for (int col = 1; col <= sheet.LastColumn(); ++col) {
                    if (sheet.Cell(sales, col).text == "S") taxColumn = col;
                }
                ASSERT_GT(taxColumn, 0) << sheet.Name();
                EXPECT_EQ(sheet.Cell(consulting, taxColumn).text,
                          (c.states & test::kMissingRate) != 0 ? "" : "S")
                    << sheet.Name();
                EXPECT_EQ(closing != 0, (c.states & test::kNoBankRow) == 0) << sheet.Name();
                // The live formulas give May's net cash movement (1,400.00 + the GST), and no
                // formula of the sheet refers to nothing (a month without income may divide by 0).
                const double cash = (c.states & test::kMissingRate) != 0 ? 1525.0 : 1575.0;
                int movement = 0;
                for (int r = 1; r <= sheet.LastRow() && movement == 0; ++r) {
                    for (int col = 1; col <= 3; ++col) {
                        if (sheet.Cell(r, col).text == "NET CASH MOVEMENT") movement = r;
                    }
                }
                ASSERT_GT(movement, 0) << sheet.Name();
                bool found = false;
                for (int col = 1; col <= sheet.LastColumn(); ++col) {
                    const auto value = sheet.ValueAt(movement, col);
                    if (value.Ok() && value.number == cash) found = true;
                }
                EXPECT_TRUE(found) << sheet.Name();
                for (int r = 1; r <= sheet.LastRow(); ++r) {
                    for (int col = 1; col <= sheet.LastColumn(); ++col) {
                        if (sheet.Cell(r, col).kind != ExcelExport::CellView::Kind::Formula)
                            continue;
                        const auto value = sheet.ValueAt(r, col);
                        EXPECT_TRUE(value.Ok() || value.error == ExcelExport::Value::Error::Div0)
                            << sheet.Name() << " " << r << "," << col << " "
                            << sheet.Cell(r, col).text;
                    }
                }
            }
            EXPECT_TRUE(checked);
        }
    }
}

// An import of May: "4000" (Sales) brings 2,000.00; "6100" and "1000" are matched to rows that do
// not exist and bring nothing. Without a bank row the bank step is left out; with one, the bank's
// adjustments take back the imported movement (no Net Movement ledger: the bank does not move).
TEST(DefinedStatesTest, AnImportAddsNothingThroughAMatchingToNoRow) {
    for (const auto& c : DefinedStateCases()) {
        for (auto edition : {Database::Edition::Advanced, Database::Edition::Standard}) {
            SCOPED_TRACE(std::string(c.name) +
                         (edition == Database::Edition::Advanced ? " adv" : " std"));
            auto root = test::MakeDefinedStateForecast(c.states);
            root->Calculate();
            Import::ImportSession session(*root, 0, 0, edition);
            session.SelectPackage("Generic");
            // Amounts in ten-thousandths: -2,000.00, 300.00 and 50.00.
            session.ledgers = {{"4000", BaseStruct::Currency(-20000000), 0},
                               {"6100", BaseStruct::Currency(3000000), 1},
                               {"1000", BaseStruct::Currency(500000), 2}};
            session.ledgersLoaded = true;
            session.Refresh();
            const bool bank = (c.states & test::kNoBankRow) == 0;
            // No forecast row stands for a bank that is not there.
            const bool bankRows = std::any_of(session.rows.begin(), session.rows.end(),
                                              [](const auto& r) { return r.type == Item::BankAC; });
            EXPECT_EQ(bankRows, bank);
            for (const auto& matching : session.matchings) {
                const bool dangling = matching.type == Item::Expense ||
                                      (matching.type == Item::BankAC && matching.subRow == 4);
                EXPECT_EQ(session.MatchingIcon(matching), dangling ? 6 : 3);
            }
            session.WriteFigures(
                1, [&] { root->Calculate(); }, [](const std::string&) {});
            root->Calculate();
            const bool advanced = edition == Database::Edition::Advanced;
            const auto& year = CompanyOf(*root, 0, 0).GetYear(0);
            const auto& sales = year.GetItemAs<Item::CItem>(Item::Income, 0);
            const auto& consulting = year.GetItemAs<Item::CItem>(Item::Income, 1);
            EXPECT_EQ((advanced ? sales.actual : sales.expected)[kMay], 200000);
            EXPECT_EQ((advanced ? consulting.actual : consulting.expected)[kMay], 0);
            if (bank) {
                const auto& b = year.GetItemAs<Item::CBank>(Item::BankAC, 0);
                EXPECT_EQ((advanced ? b.actualAdjustments : b.expectedAdjustments)[kMay], -200000);
            }
            // The GST of the imported Sales (250.00) is taken back by the tax adjustments, so the
            // month's cash moves by the imported 2,000.00 and the bank (when there is one) by 0.
            auto of = [&](int row) {
                const auto& caption = year.GetItemAs<Item::CItem>(Item::Total, row);
                return (advanced ? caption.actual : caption.expected)[kMay];
            };
            EXPECT_EQ(of(Item::NetCashMovement), 200000);
            EXPECT_EQ(of(Item::BankBalance), 0);
            // Still written back as loaded, after the import.
            const auto bytes = Persistence::SaveDocument({}, *root);
            auto loaded = Persistence::LoadDocument(bytes);
            ASSERT_TRUE(loaded.Ok());
            EXPECT_EQ(Persistence::SaveDocument({}, *loaded.document->root), bytes);
        }
    }
}

// The sheet's in-place tax code box over Consulting: "Blank" is preselected when its slot names a
// rate GST does not have, "S" otherwise; Sales always shows "S".
TEST(DefinedStatesTest, TheTaxCodeBoxPreselectsBlankForAMissingRate) {
    for (const auto& c : DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        auto root = test::MakeDefinedStateForecast(c.states);
        for (int item : {0, 1}) {
            const auto choices = Doc::TaxCodeChoicesOf(
                *root, Database::EntityAddress(0, 0, 0, 0, Item::Income, item), 0);
            ASSERT_TRUE(choices.editable);
            ASSERT_EQ(choices.entries.size(), 5u);  // "Blank", "E", "S", "N", "Z"
            const bool missing = item == 1 && (c.states & test::kMissingRate) != 0;
            EXPECT_EQ(choices.entries[static_cast<size_t>(choices.selected)],
                      missing ? "Blank" : "S");
        }
    }
}

// The note dialog over note 1 lists the one link whose row exists (Sales); the entries pointing
// at a missing Expense row and at type 99 are left out.
TEST(DefinedStatesTest, TheNoteDialogListsOnlyTheLinksWhoseRowsExist) {
    for (const auto& c : DefinedStateCases()) {
        SCOPED_TRACE(c.name);
        auto root = test::MakeDefinedStateForecast(c.states);
        const Doc::NoteForm form(*root, Database::EntityAddress(0, 0, 0, 0, -10, -10), 0);
        ASSERT_FALSE(form.IsNew());
        ASSERT_EQ(form.Links().size(), 1u);
        EXPECT_EQ(form.Links()[0].type, Item::Income);
        EXPECT_EQ(form.Links()[0].position, 0);
        EXPECT_EQ(form.LinkName(form.Links()[0]), "Sales");
    }
}

}  // namespace
