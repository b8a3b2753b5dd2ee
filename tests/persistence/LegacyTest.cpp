/*
 * Writes records and whole documents by hand in earlier layouts, loads them with the current
 * reader and checks both the stored values and the fallbacks for fields a layout lacks. The record
 * tests put fields into an ArchiveWriter in stored order and pass it to ReadBack, which also shows
 * that the reader used exactly those bytes. The root tests turn a model view into an old
 * single-view file through LegacyFile and load it with ReadDocument or LoadDocument. Fields carry
 * no tags, so a write moved out of order or a changed version condition shifts all that follows.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "StreamHelpers.h"
#include "model/Shape.h"

using namespace Persistence;
using namespace Database;
using namespace Item;
using test::WriteBase;
using test::WriteBaseItem;
using test::WriteRef;

namespace {

// Goes behind the record under test. A reader that stops early takes record bytes for this value,
// and one that runs on swallows part of it, so both errors show.
constexpr std::int32_t kSentinel = 0x5EAD5EAD;

// Reads one record from what the writer produced and checks that exactly its bytes were used.
template <class T>
void ReadBack(ArchiveWriter& out, T& object) {
    // The marker goes into the caller's own writer, so a writer that was read back once holds it
    // from then on.
    out.WriteInt(kSentinel);
    ArchiveReader in(out.Bytes());
    RecordReader reader(in);
    reader.Read(object);
    // A fatal assertion leaves only this helper; the calling test goes on and checks whatever was
    // read.
    ASSERT_EQ(in.ReadInt(), kSentinel);
    ASSERT_EQ(in.Remaining(), 0u);
}

// A 1.0 tax rate stores a code and one double. The 12.5 becomes a single sub-rate of 1250
// hundredths dated 1950, month 0, and GetRate(2024, 5) finds it because no later sub-rate exists.
TEST(LegacyRecordTest, TaxRateOfVersionOneBecomesOneSubRateFrom1950) {
    ArchiveWriter out;
    WriteBase(out, " ");
    out.WriteVersion(1.0);
    out.WriteString("S");
    out.WriteDouble(12.5);
    CTaxRate rate;
    ReadBack(out, rate);
    EXPECT_EQ(rate.code, "S");
    ASSERT_EQ(rate.subRates.Count(), 1);
    EXPECT_EQ(rate.subRates.At(0).effectiveYear, 1950);
    EXPECT_EQ(rate.subRates.At(0).effectiveMonth, 0);
    EXPECT_EQ(rate.subRates.At(0).rate, 1250);
    EXPECT_EQ(rate.GetRate(2024, 5), 1250);
}

// At 1.0 a single int ahead of the months holds the mode of the whole row, and the reader spreads
// it over all twelve slots. A non-zero value counts as 1, so 7 gives 1 in each month.
TEST(LegacyRecordTest, ItemBeforeVersion1_1HasOneModeForTheRow) {
    for (std::int32_t legacyMode : {0, 1, 7}) {
        ArchiveWriter out;
        WriteBaseItem(out, "Rent", 0, 1.0);  // no note count before 1.1
        out.WriteVersion(1.0);
        out.WriteInt(-1);  // sign
        out.WriteInt(legacyMode);
        // Expected, actual and percent alternate month by month. Month 3 holds 1003, 2003 and 153,
        // so a swapped field or a shifted month fails the checks below.
        for (int m = 0; m < 12; ++m) {
            out.WriteMoney(1000 + m);
            out.WriteMoney(2000 + m);
            out.WriteRate(150 + m);
        }
        out.WriteIntList({1, -1});
        CItem item;
        // A preset other than zero tells a count the reader leaves alone from one it resets.
        item.noteCount = 4;
        ReadBack(out, item);
        EXPECT_EQ(item.GetName(), "Rent");
        EXPECT_EQ(item.sign, -1);
        EXPECT_EQ(item.noteCount, 4);  // not stored, left alone
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(item.expected[m], 1000 + m);
            EXPECT_EQ(item.actual[m], 2000 + m);
            EXPECT_EQ(item.percent[m], 150 + m);
            EXPECT_EQ(item.mode[m], legacyMode != 0 ? 1 : 0);
        }
        EXPECT_EQ(item.taxSlots, (std::vector<std::int32_t>{1, -1}));
    }
}

TEST(LegacyRecordTest, TaxSumFieldsByVersion) {
    // The conditions below use the same literals as this list, so comparing the doubles with >= is
    // exact.
    for (double version : {1.0, 1.1, 1.2}) {
        ArchiveWriter out;
        WriteBaseItem(out, "GST", 2);
        out.WriteVersion(version);
        for (int m = 0; m < 12; ++m) {
            out.WriteMoney(100 + m);
            out.WriteMoney(-200 - m);
            // The 1.1 flag belongs to the month and follows its two amounts, whereas the 1.2 int
            // comes once, behind all twelve months.
            if (version >= 1.1) out.WriteBool(m % 2 == 1);
        }
        // Zero is written because older records yield 1; a reader that ignored the stored int
        // would fail at 1.2.
        if (version >= 1.2) out.WriteInt(0);
        CTaxSum tax;
        ReadBack(out, tax);
        EXPECT_EQ(tax.noteCount, 2);
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(tax.actualAdjustments[m], 100 + m);
            EXPECT_EQ(tax.expectedAdjustments[m], -200 - m);
            EXPECT_EQ(tax.useActualTax[m], version >= 1.1 && m % 2 == 1);
        }
        EXPECT_EQ(tax.expanded, version >= 1.2 ? 0 : 1) << version;
    }
}

TEST(LegacyRecordTest, LoanFieldsByVersion) {
    for (double version : {1.0, 1.1, 1.2, 1.3}) {
        ArchiveWriter out;
        WriteBaseItem(out, "Mortgage");
        out.WriteVersion(version);
        out.WriteInt(1);
        // A loan stores openingExpected ahead of openingActual; the bank record has the two the
        // other way round.
        out.WriteMoney(5000);
        out.WriteMoney(6000);
        for (int m = 0; m < 12; ++m) {
            out.WriteMoney(100 + m);
            out.WriteRate(200 + m);
            out.WriteMoney(300 + m);
            out.WriteMoney(400 + m);
            out.WriteMoney(500 + m);
            out.WriteMoney(600 + m);
            if (version >= 1.1) {
                out.WriteMoney(700 + m);
                out.WriteMoney(800 + m);
            }
            // One true month out of twelve shows that the flag lands in the right slot, which a
            // flag set everywhere would not.
            if (version >= 1.2) out.WriteBool(m == 3);
        }
        if (version >= 1.3) out.WriteInt(0);
        CLoan loan;
        ReadBack(out, loan);
        EXPECT_EQ(loan.sign, 1);
        EXPECT_EQ(loan.openingExpected, 5000);
        EXPECT_EQ(loan.openingActual, 6000);
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(loan.expectedAdvances[m], 100 + m);
            EXPECT_EQ(loan.expectedRate[m], 200 + m);
            EXPECT_EQ(loan.expectedPayments[m], 300 + m);
            EXPECT_EQ(loan.actualAdvances[m], 400 + m);
            EXPECT_EQ(loan.actualInterest[m], 500 + m);
            EXPECT_EQ(loan.actualPayments[m], 600 + m);
            EXPECT_EQ(loan.expectedAdjustments[m], version >= 1.1 ? 700 + m : 0);
            EXPECT_EQ(loan.actualAdjustments[m], version >= 1.1 ? 800 + m : 0);
            EXPECT_EQ(loan.useActualBalance[m], version >= 1.2 && m == 3);
        }
        EXPECT_EQ(loan.expanded, version >= 1.3 ? 0 : 1);
    }
}

TEST(LegacyRecordTest, BankFieldsByVersion) {
    for (double version : {1.0, 1.1, 1.2}) {
        ArchiveWriter out;
        WriteBaseItem(out, "Bank A/C");
        out.WriteVersion(version);
        out.WriteBool(true);
        out.WriteBool(false);
        out.WriteBool(true);
        out.WriteMoney(-700);
        out.WriteMoney(900);
        for (int m = 0; m < 12; ++m) {
            // Fields 0 to 6 take the thousands 1 to 7: field 4 in month 3 is 1000 * 5 + 3 = 5003
            // and must arrive in expectedOverdraftRate[3]. The thousands name the column, the rest
            // the month.
            for (int field = 0; field < 7; ++field)
                out.WriteMoney(1000 * (field + 1) + m);
            if (version >= 1.1) {
                out.WriteMoney(8000 + m);
                out.WriteMoney(9000 + m);
            }
            // At 1.2 the flag of month 11 is the final byte of the record, directly ahead of the
            // sentinel.
            if (version >= 1.2) out.WriteBool(m == 11);
        }
        CBank bank;
        ReadBack(out, bank);
        EXPECT_TRUE(bank.hideCreditInterest);
        EXPECT_FALSE(bank.hideOverdraftInterest);
        EXPECT_TRUE(bank.hideOverdraftLimit);
        EXPECT_EQ(bank.openingActual, -700);
        EXPECT_EQ(bank.openingExpected, 900);
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(bank.actualAdjustments[m], 1000 + m);
            EXPECT_EQ(bank.actualOverdraftLimit[m], 2000 + m);
            EXPECT_EQ(bank.expectedAdjustments[m], 3000 + m);
            EXPECT_EQ(bank.expectedOverdraftLimit[m], 4000 + m);
            // The rates were written through WriteMoney above. Money and rates are both stored as
            // hundredths turned into a double, so 5003 is stored as 50.03 and reads back as 5003.
            EXPECT_EQ(bank.expectedOverdraftRate[m], 5000 + m);
            EXPECT_EQ(bank.expectedExcessRate[m], 6000 + m);
            EXPECT_EQ(bank.expectedCreditRate[m], 7000 + m);
            EXPECT_EQ(bank.actualCreditInterest[m], version >= 1.1 ? 8000 + m : 0);
            EXPECT_EQ(bank.actualOverdraftInterest[m], version >= 1.1 ? 9000 + m : 0);
            EXPECT_EQ(bank.useActualBalance[m], version >= 1.2 && m == 11);
        }
    }
}

// At 1.0 the name follows the version directly and no base record exists, so the hidden state and
// the print flag are those of a new object.
TEST(LegacyRecordTest, GraphSettingsOfVersionOneCarryOnlyAName) {
    ArchiveWriter out;
    out.WriteVersion(1.0);
    out.WriteString("Cash");
    for (int line = 0; line < 18; ++line) {
        for (int m = 0; m < 12; ++m) {
            out.WriteBool(line != 4 || m != 7);  // actual
            out.WriteBool(true);                 // expected
            out.WriteBool(m != 0);               // variance
        }
        for (int s = 0; s < 3; ++s) {
            out.WriteBool(line == 2 && s == 1);
            out.WriteInt(line * 16 + s);
        }
    }
    CGraphSettings graph;
    ReadBack(out, graph);
    EXPECT_EQ(graph.GetName(), "Cash");
    EXPECT_FALSE(graph.IsHidden());
    EXPECT_EQ(graph.GetPrintFlag(), 0);
    EXPECT_FALSE(graph.monthFlags[0][4][7]);
    EXPECT_TRUE(graph.monthFlags[0][4][6]);
    EXPECT_FALSE(graph.monthFlags[2][9][0]);
    EXPECT_TRUE(graph.monthFlags[1][9][0]);
    EXPECT_TRUE(graph.seriesVisible[1][2]);
    EXPECT_FALSE(graph.seriesVisible[0][2]);
    EXPECT_EQ(graph.seriesColour[2][17], 17 * 16 + 2);

    // From 1.1 the base record follows the version.
    ArchiveWriter current;
    // Data taken from the old layout has to survive being saved in the current one and read again.
    RecordWriter(current).Write(graph);
    CGraphSettings again;
    ReadBack(current, again);
    EXPECT_EQ(again.GetName(), "Cash");
    EXPECT_EQ(again.monthFlags, graph.monthFlags);
}

// A year record at a chosen version: Expense rows 0 and 1 (row 0 with a stored note count of 1),
// no bank or caption rows, and from 1.1 two notes named "x" and "y".
void WriteYear(ArchiveWriter& out, double version) {
    WriteBase(out, "2005");
    out.WriteVersion(version);
    out.WriteInt(2005);
    out.WriteInt(6);
    out.WriteInt(12);
    CDisplaySettings display;
    display.brackets = false;
    RecordWriter(out).Write(display);
    out.WriteCount(0);  // graphs
    // The Note list is the last of the thirteen, so the loop for 1.0 ends before it and writes no
    // notes.
    const int lists = version >= 1.1 ? 13 : 12;
    for (int type = 0; type < lists; ++type) {
        if (type == Expense) {
            out.WriteCount(2);
            for (int row = 0; row < 2; ++row) {
                CItem item(-1);
                item.SetName(row == 0 ? "Rent" : "Power");
                item.noteCount = row == 0 ? 1 : 0;
                // Each list element is a reference followed by its record. Class numbering carries
                // on across calls on one writer, so the short-lived RecordWriter objects do not
                // disturb it.
                WriteRef(out, ClassId::Item);
                RecordWriter(out).Write(item);
            }
        } else if (type == Note) {
            out.WriteCount(2);
            CNote first, second;
            first.SetName("x");
            first.entries = {{Expense, 0}, {Expense, 1}};
            second.SetName("y");
            // Only the first entry names an existing row. Row 9, type 99 and the pair of -1 show
            // that entries without a target are passed over when notes are counted.
            second.entries = {{Expense, 0}, {Expense, 9}, {99, 0}, {-1, -1}};
            for (const CNote* note : {&first, &second}) {
                WriteRef(out, ClassId::Note);
                RecordWriter(out).Write(*note);
            }
        } else {
            out.WriteCount(0);
        }
    }
    if (version >= 1.2) {
        // Zeros differ from the 1 that older years give sectionExpanded, so stored values can be
        // told from fallbacks.
        for (int i = 0; i < 14; ++i)
            out.WriteInt(0);
    }
    if (version >= 1.4) {
        for (int i = 0; i < 6; ++i) {
            out.WriteString("CAPTION " + std::to_string(i));
            out.WriteInt(2);
            out.WriteBool(true);
        }
    }
}

// Steps through the versions at which a year gained notes, section states and captions. Between
// 1.2 and 1.3 the written fields and the expectations are the same.
TEST(LegacyRecordTest, YearFieldsByVersion) {
    for (double version : {1.0, 1.1, 1.2, 1.3, 1.4}) {
        // Adds the version to each failure message, including those raised inside ReadBack, which
        // does not know it.
        SCOPED_TRACE(version);
        ArchiveWriter out;
        WriteYear(out, version);
        CYear year;
        ReadBack(out, year);
        EXPECT_EQ(year.year, 2005);
        EXPECT_EQ(year.startMonth, 6);
        EXPECT_FALSE(year.display.brackets);
        // The lists replace what a new year holds.
        EXPECT_EQ(year.GetItemCount(BankAC), 0);
        EXPECT_EQ(year.GetItemCount(Total), 0);
        ASSERT_EQ(year.GetItemCount(Expense), 2);
        const auto& rent = year.GetItem(Expense, 0);
        const auto& power = year.GetItem(Expense, 1);
        // Without a note list the stored count of row 0 stands as it is.
        if (version < 1.1) {
            EXPECT_EQ(year.GetItemCount(Note), 0);
            EXPECT_EQ(rent.noteCount, 1);
        } else if (version < 1.2) {
            // Notes are numbered by position and every entry counts on its row.
            EXPECT_EQ(year.GetItem(Note, 0).GetName(), "1");
            EXPECT_EQ(year.GetItem(Note, 1).GetName(), "2");
            // Row 0 stored 1 and is named once in each note, which gives 3. Row 1 stored 0 and is
            // named by the first note alone, which gives 1.
            EXPECT_EQ(rent.noteCount, 1 + 2);
            EXPECT_EQ(power.noteCount, 1);
        } else {
            // From 1.2 on, names and counts are taken as stored; adding the entries again would
            // raise rent to 3.
            EXPECT_EQ(year.GetItem(Note, 0).GetName(), "x");
            EXPECT_EQ(rent.noteCount, 1);
            EXPECT_EQ(power.noteCount, 0);
        }
        EXPECT_EQ(year.sectionExpanded[0], version >= 1.2 ? 0 : 1);
        if (version >= 1.4) {
            EXPECT_EQ(year.captions[5], "CAPTION 5");
            EXPECT_EQ(year.captionOptions[0], 2);
            EXPECT_TRUE(year.captionAppendTax[0]);
        } else {
            // Older years get built-in captions. The fifth ends in a space and has
            // captionAppendTax set, unlike the first.
            EXPECT_EQ(year.captions[0], "GROSS SURPLUS");
            EXPECT_EQ(year.captions[4], "NET MOVEMENT BEFORE ");
            EXPECT_EQ(year.captionOptions[0], 0);
            EXPECT_FALSE(year.captionAppendTax[0]);
            EXPECT_TRUE(year.captionAppendTax[4]);
        }
    }
}

TEST(LegacyRecordTest, RetiredTaxRecordsAreReadAndLeftOut) {
    ArchiveWriter out;
    WriteBase(out, "Shop");
    out.WriteVersion(1.0);
    out.WriteDouble(1.0);
    // The count covers retired records too: three references are read and one setup remains.
    out.WriteCount(3);
    // Ten fixed fields follow the reference directly, with no base record or version. The reader
    // must consume all 56 bytes, six ints and four doubles, to reach the next reference.
    const auto writeTax = [&] {
        WriteRef(out, ClassId::Tax);
        for (int i = 0; i < 3; ++i)
            out.WriteInt(i);
        out.WriteMoney(125);
        out.WriteMoney(-5);
        for (int i = 0; i < 3; ++i)
            out.WriteInt(7);
        out.WriteMoney(1);
        out.WriteMoney(2);
    };
    writeTax();
    // The setup to keep stands between two retired records, so the reader has to find its place
    // both after dropping a record and after keeping one.
    CTaxSetup gst("GST");
    WriteRef(out, ClassId::TaxSetup);
    RecordWriter(out).Write(gst);
    writeTax();         // second object of the class: a class index tag
    out.WriteCount(0);  // years
    out.WriteString("");
    out.WriteString("MYOB");
    out.WriteBool(false);
    RecordWriter(out).Write(CMatchingList{});
    CCompany company;
    ReadBack(out, company);
    ASSERT_EQ(company.GetTaxSetupCount(), 1);
    EXPECT_EQ(company.GetTaxSetup(0).GetName(), "GST");
    EXPECT_EQ(company.importFormat, "MYOB");
}

// The scenario list of an old single-view file; each scenario is a copy of the given view's.
test::Bytes LegacyFile(double rootVersion, const CTabView& view, std::int32_t taxMode) {
    ArchiveWriter out;
    out.WriteString(kFileHeader);
    WriteDocumentFields(out, {});
    WriteBase(out, " ");
    out.WriteVersion(rootVersion);
    out.WriteInt(taxMode);
    out.WriteInt(0);  // brackets
    out.WriteInt(1);  // cents
    out.WriteInt(0);  // percentage column
    // The scenarios hang directly under the root. No view record is written, so the reader has to
    // supply the view itself.
    out.WriteCount(static_cast<std::uint32_t>(view.scenarios.Count()));
    for (const auto& scenario : view.scenarios) {
        WriteRef(out, ClassId::Scenario);
        // Scenarios use the current layout; only the root around them is old.
        RecordWriter(out).Write(*scenario);
    }
    // A 1.0 file ends with its scenarios. From 1.1 four margins follow, of which the first is read
    // as the left one and the last as the bottom one.
    if (rootVersion >= 1.1) {
        for (std::int32_t margin : {10, 20, 30, 40})
            out.WriteInt(margin);
    }
    return out.TakeBytes();
}

// Loading copies the rows and actual amounts of user scenario 0 to the combined scenario, index
// -1, and to scenario 1, but not its expected amounts. The Sales row traces this: 500 must travel,
// 700 must not.
TEST(LegacyRootTest, OneViewWhoseScenariosTakeTheFirstScenariosStructure) {
    auto root = test::NewForecastOf();
    root->AddScenario("Scenario 2", 1, 1);
    CTabView& view = root->GetView(0);
    // Only the first scenario's company has a Sales row.
    CCompany& first = view.GetScenario(0).GetCompany(0);
    first.AddItem("Sales", Income);
    first.GetYear(0).GetItemAs<CItem>(Income, 0).actual[4] = 500;
    first.GetYear(0).GetItemAs<CItem>(Income, 0).expected[4] = 700;
    // An amount of the second scenario's own, to show that the copy brings in the missing row
    // without touching what is expected there.
    view.GetScenario(1)
        .GetCompany(0)
        .GetYear(0)
        .GetItemAs<CBank>(BankAC, 0)
        .expectedAdjustments[4] = 42;

    const test::Bytes file = LegacyFile(1.2, view, 0);
    ArchiveReader in(file);
    DocumentFields fields;
    CPERT back;
    // Reading straight into a CPERT lets the test look at the leftover bytes and the tree before
    // LoadDocument judges the same file.
    ReadDocument(in, fields, back);
    EXPECT_EQ(in.Remaining(), 0u);
    // The copies leave a whole tree, which the load accepts.
    const auto problem = CheckShape(back);
    EXPECT_FALSE(problem.has_value()) << problem->Describe();
    EXPECT_TRUE(LoadDocument(file).Ok());

    ASSERT_EQ(back.GetViewCount(), 1);
    const CTabView& legacy = back.GetView(0);
    EXPECT_EQ(legacy.GetName(), "Default");
    EXPECT_TRUE(legacy.IsHidden());
    EXPECT_EQ(legacy.taxMode, 0);
    EXPECT_EQ(back.GetBrackets(), 0);
    EXPECT_EQ(back.GetLeftMargin(), 10);
    EXPECT_EQ(back.GetBottomMargin(), 40);
    // Root 1.2 stores no print layout, so 2 is the fallback.
    EXPECT_EQ(back.GetPrintLayout(), 2);
    ASSERT_EQ(legacy.GetScenarioCount(), 2);

    // The consolidated company of scenario 0: the structure, no actual amounts.
    const CYear& consolidated = legacy.GetScenario(0).GetCompany(-1).GetYear(0);
    ASSERT_EQ(consolidated.GetItemCount(Income), 1);
    EXPECT_EQ(consolidated.GetItemAs<CItem>(Income, 0).actual[4], 0);
    // The combined scenario and the second scenario: structure and actual amounts.
    for (int s : {-1, 1}) {
        const CYear& year = legacy.GetScenario(s).GetCompany(0).GetYear(0);
        ASSERT_EQ(year.GetItemCount(Income), 1) << s;
        EXPECT_EQ(year.GetItemAs<CItem>(Income, 0).actual[4], 500) << s;
        EXPECT_EQ(year.GetItemAs<CItem>(Income, 0).expected[4], 0) << s;
    }
    // The second scenario keeps its own expected amounts.
    EXPECT_EQ(legacy.GetScenario(1)
                  .GetCompany(0)
                  .GetYear(0)
                  .GetItemAs<CBank>(BankAC, 0)
                  .expectedAdjustments[4],
              42);
}

TEST(LegacyRootTest, MarginsFrom1_1AndPrintLayoutFrom1_4) {
    auto root = test::NewForecastOf();
    const CTabView& view = root->GetView(0);
    {
        const auto loaded = LoadDocument(LegacyFile(1.0, view, 1));
        ASSERT_TRUE(loaded.Ok()) << loaded.failure->reason;
        EXPECT_EQ(loaded.document->root->GetLeftMargin(), 0);
        EXPECT_EQ(loaded.document->root->GetPrintLayout(), 2);
    }
    // Root 1.3: the current layout without the print layout.
    root->SetPrintLayout(0);
    root->SetPageMargins(5, 6, 7, 8);
    ArchiveWriter out;
    RecordWriter(out).WriteRoot(*root);
    auto bytes = out.TakeBytes();
    // The print layout is the last int of the root record; cutting its four bytes leaves the 1.3
    // form.
    bytes.resize(bytes.size() - 4);
    const double v13 = 1.3;
    // The offset, 19 in sum, has to hit the root's version behind the base record. It holds only
    // while the name keeps its present length, and memcpy relies on a host that stores doubles
    // little-endian, as the archive does.
    std::memcpy(bytes.data() + 8 + 6 + 1 + 4, &v13, 8);
    ArchiveReader in(bytes);
    CPERT back;
    // WriteRoot and ReadRoot handle the root record alone, without the file header and document
    // fields that LegacyFile puts in front.
    RecordReader(in).ReadRoot(back);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(back.GetRightMargin(), 7);
    EXPECT_EQ(back.GetPrintLayout(), 2);
    EXPECT_EQ(back.GetView(0).GetScenarioCount(), 1);
}

// A scenario holding only its consolidated company.
std::unique_ptr<CScenario> ScenarioWithoutUserCompanies() {
    auto scenario = std::make_unique<CScenario>();
    // The first company in the list is the consolidated one, which GetCompany reaches as -1, so a
    // single entry means no user company.
    scenario->companies.Append(std::make_unique<CCompany>());
    return scenario;
}

TEST(LegacyRootTest, CopiesEndQuietlyOnAModelError) {
    // The first scenario holds no user company: the copies stop, the file still opens.
    CTabView view;
    // The first scenario in the list is the combined one, so two entries make one user scenario,
    // hence the count of 1 below.
    view.scenarios.Append(ScenarioWithoutUserCompanies());
    view.scenarios.Append(ScenarioWithoutUserCompanies());
    const auto loaded = LoadDocument(LegacyFile(1.2, view, 1));
    ASSERT_TRUE(loaded.Ok()) << loaded.failure->reason;
    EXPECT_EQ(loaded.document->root->GetView(0).GetScenarioCount(), 1);

    // No user scenario: nothing to copy.
    CTabView lonely;
    lonely.scenarios.Append(ScenarioWithoutUserCompanies());
    EXPECT_TRUE(LoadDocument(LegacyFile(1.2, lonely, 1)).Ok());

    // Scenarios without even their consolidated company leave a tree the program cannot walk.
    CTabView hollow;
    hollow.scenarios.Append(std::make_unique<CScenario>());
    hollow.scenarios.Append(std::make_unique<CScenario>());
    const auto rejected = LoadDocument(LegacyFile(1.2, hollow, 1));
    // The bytes themselves can be read; it is the resulting tree that is refused. Such a failure
    // carries the general finalMessage and leaves message empty.
    ASSERT_FALSE(rejected.Ok());
    EXPECT_EQ(rejected.failure->finalMessage, "Unexpected file format.");
    EXPECT_FALSE(rejected.failure->message.has_value());
}

}  // namespace
