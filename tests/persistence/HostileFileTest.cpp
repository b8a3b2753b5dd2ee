#include <gtest/gtest.h>

#include <random>

#include "StreamHelpers.h"
#include "sheet/Plan.h"
#include "sheet/Values.h"

using namespace Persistence;
using namespace Database;
using namespace Item;
using test::Bytes;
using test::WriteBase;
using test::WriteRef;

namespace {

// A small but complete file: one company and one year holding every row class, a note, a graph
// and a tax setup with a dated rate.
Bytes SmallFile() {
    CPERT root;
    root.AddView("Default", -1);
    root.AddScenario("Combined", 0, 0);
    root.AddCompany("Consolidated", 1.0, 0);
    root.AddYear(2010, 3, 12, 1);
    root.AddTaxSetup("GST", 3, 2, 1, false);
    root.AddTaxRate(0, "S");
    root.AddSubRate(0, 0, 2010, 9, 1500);
    root.AddItem("Sales", Income);
    root.AddItem("Mortgage", Loan);
    root.AddItem("1", Note);
    root.AttachNote(0, Income, 0);
    root.AddGraph("Cash", -1);
    return SaveDocument({}, root);
}

// A loaded document must save and load again to the same bytes.
void ExpectUsable(const LoadResult& result) {
    if (!result.Ok()) {
        ASSERT_TRUE(result.failure.has_value());
        EXPECT_EQ(result.failure->finalMessage, "Unexpected file format.");
        return;
    }
    const Bytes again = SaveDocument(result.document->fields, *result.document->root);
    const auto reloaded = LoadDocument(again);
    ASSERT_TRUE(reloaded.Ok());
    EXPECT_EQ(SaveDocument(reloaded.document->fields, *reloaded.document->root), again);
}

// What the tools do with a forecast they opened: calculate it, look up every view, scenario,
// company, year and row as `info` and `values` print them (the dates of every month included),
// and build the sheet rows of every year in the three editions. Any failed lookup throws.
void UseAsTheToolsDo(CPERT& root) {
    root.Calculate();
    for (int v = 0; v < root.GetViewCount(); ++v) {
        const CTabView& view = root.GetView(v);
        for (int s = -1; s < view.GetScenarioCount(); ++s) {
            const CScenario& scenario = root.GetScenario(v, s);
            for (int c = -1; c < scenario.GetCompanyCount(); ++c) {
                const CCompany& company = root.GetCompany(v, s, c);
                for (int t = 0; t < company.GetTaxSetupCount(); ++t)
                    (void)company.GetTaxSetup(t).GetName();
                for (int y = 0; y < company.GetYearCount(); ++y) {
                    const CYear& year = company.GetYear(y);
                    for (int k = 0; k < year.months; ++k) {
                        const MonthDate date = company.DateOf(y, k);
                        if (date.month < 0 || date.month > 11) throw ModelError("invalid month");
                    }
                    for (int type = 0; type < kTypeCount; ++type) {
                        for (int p = 0; p < year.GetItemCount(type); ++p)
                            (void)year.GetItem(type, p).GetName();
                    }
                    for (int n = 0; n < year.GetItemCount(Note); ++n)
                        (void)year.GetItemAs<CNote>(Note, n).text;
                    for (auto edition : {Edition::Advanced, Edition::Standard, Edition::Basic}) {
                        for (auto form : {Sheet::Form::Sheet, Sheet::Form::Workbook}) {
                            const Sheet::Plan plan =
                                Sheet::BuildPlan(company, y, {edition, view.taxMode, form});
                            (void)Sheet::Evaluate(plan);
                        }
                    }
                }
            }
        }
    }
}

// A single changed byte may leave records that read cleanly but a tree that is not whole (a view
// without its combined scenario, a scenario without companies, a year short of caption rows):
// such a file is refused, and every file that opens can be used.
TEST(HostileFileTest, EveryChangedByteIsRefusedOrUsable) {
    const Bytes file = SmallFile();
    {
        auto whole = LoadDocument(file);
        ASSERT_TRUE(whole.Ok());
        EXPECT_NO_THROW(UseAsTheToolsDo(*whole.document->root));
    }
    int loaded = 0;
    int refused = 0;
    for (size_t at = 0; at < file.size(); ++at) {
        // The low and the high bit, and the extremes.
        const std::uint8_t byte = file[at];
        for (const std::uint8_t value :
             {static_cast<std::uint8_t>(byte ^ 0x01), static_cast<std::uint8_t>(byte ^ 0x80),
              std::uint8_t{0x00}, std::uint8_t{0xFF}}) {
            if (value == byte) continue;
            Bytes mutated = file;
            mutated[at] = value;
            auto result = LoadDocument(mutated);
            if (!result.Ok()) {
                ++refused;
                ASSERT_EQ(result.failure->finalMessage, "Unexpected file format.");
                continue;
            }
            ++loaded;
            try {
                UseAsTheToolsDo(*result.document->root);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "byte " << at << " set to " << int{value} << ": " << e.what();
            }
        }
    }
    // Most changes land in amounts, flags and names, which any value may hold.
    EXPECT_GT(loaded, refused);
}

TEST(HostileFileTest, TruncationAtEveryByteIsRejected) {
    const Bytes file = SmallFile();
    ASSERT_TRUE(LoadDocument(file).Ok());
    ASSERT_LT(file.size(), 13000u);  // small enough to cut at every byte
    for (size_t size = 0; size < file.size(); ++size) {
        const auto result = LoadDocument(std::span(file.data(), size));
        ASSERT_FALSE(result.Ok()) << "accepted a file cut at byte " << size;
        ASSERT_EQ(result.failure->finalMessage, "Unexpected file format.");
    }
}

TEST(HostileFileTest, ByteFlipsNeverCrash) {
    const Bytes file = SmallFile();
    std::mt19937 rng(20240611);
    int accepted = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes mutated = file;
        const int flips = 1 + static_cast<int>(rng() % 4);
        for (int i = 0; i < flips; ++i) {
            const size_t at = rng() % mutated.size();
            switch (rng() % 3) {
                case 0:
                    mutated[at] ^= static_cast<std::uint8_t>(1u << (rng() % 8));
                    break;
                case 1:
                    mutated[at] = static_cast<std::uint8_t>(rng());
                    break;
                default:
                    // Four 0xFF bytes: huge counts, lengths and tags.
                    for (size_t k = at; k < std::min(mutated.size(), at + 4); ++k)
                        mutated[k] = 0xFF;
                    break;
            }
        }
        const auto result = LoadDocument(mutated);
        if (result.Ok()) ++accepted;
        ExpectUsable(result);
    }
    // Most flips land in amounts and flags, which any value may hold.
    EXPECT_GT(accepted, 0);
}

TEST(HostileFileTest, HugeCountsAreRejectedAtEveryCountPosition) {
    const Bytes file = SmallFile();
    // Try a huge escaped count at every position: wherever it lands on a count it must be
    // rejected without a large allocation; elsewhere any outcome is fine.
    const std::uint8_t huge[] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F};
    for (size_t at = 0; at + sizeof huge <= file.size(); at += 3) {
        Bytes mutated = file;
        std::copy(std::begin(huge), std::end(huge), mutated.begin() + static_cast<long>(at));
        ExpectUsable(LoadDocument(mutated));
    }
}

// A file around a company whose year list holds what the caller writes.
Bytes FileWithYearList(void (*writeYears)(ArchiveWriter&)) {
    ArchiveWriter out;
    out.WriteString(kFileHeader);
    WriteDocumentFields(out, {});
    WriteBase(out, " ");
    out.WriteVersion(1.4);
    for (int i = 0; i < 3; ++i)
        out.WriteInt(1);
    out.WriteCount(1);
    WriteRef(out, ClassId::TabView);
    WriteBase(out, "Default");
    out.WriteVersion(1.0);
    out.WriteCount(1);
    WriteRef(out, ClassId::Scenario);
    WriteBase(out, "Combined");
    out.WriteVersion(1.0);
    out.WriteInt(0);
    out.WriteCount(1);
    WriteRef(out, ClassId::Company);
    WriteBase(out, "Consolidated");
    out.WriteVersion(1.0);
    out.WriteDouble(1.0);
    out.WriteCount(0);  // tax setups
    writeYears(out);
    out.WriteString("");
    out.WriteString("QuickBooks");
    out.WriteBool(false);
    RecordWriter(out).Write(CMatchingList{});
    for (int i = 0; i < 5; ++i)
        out.WriteInt(0);
    return out.TakeBytes();
}

TEST(HostileFileTest, StructuralFaultsAreRejected) {
    struct Case {
        const char* what;
        void (*writeYears)(ArchiveWriter&);
        bool ok;
        const char* reason = nullptr;  // how the failure begins, where it matters
    } cases[] = {
        {"a proper year",
         [](ArchiveWriter& o) {
             o.WriteCount(1);
             WriteRef(o, ClassId::Year);
             RecordWriter(o).Write(CYear{});
         },
         true},
        {"a bank where a year belongs",
         [](ArchiveWriter& o) {
             o.WriteCount(1);
             WriteRef(o, ClassId::Bank);
             RecordWriter(o).Write(CBank{});
         },
         false},
        {"a second reference to the year",
         [](ArchiveWriter& o) {
             o.WriteCount(2);
             WriteRef(o, ClassId::Year);
             RecordWriter(o).Write(CYear{});
             o.WriteWord(0x0008);  // object index of that year
         },
         false},
        {"a null element",
         [](ArchiveWriter& o) {
             o.WriteCount(1);
             o.WriteWord(0);
         },
         false},
        {"a loan row in the bank list",
         [](ArchiveWriter& o) {
             CYear year;
             year.Items(BankAC).Clear();
             year.Items(BankAC).Append(CreateItem(Loan));
             o.WriteCount(1);
             WriteRef(o, ClassId::Year);
             RecordWriter(o).Write(year);
         },
         false},
        {"a year of 13 months",
         [](ArchiveWriter& o) {
             CYear year;
             year.months = 13;
             o.WriteCount(1);
             WriteRef(o, ClassId::Year);
             RecordWriter(o).Write(year);
         },
         false},
        {"a year starting in month -1",
         [](ArchiveWriter& o) {
             CYear year;
             year.startMonth = -1;
             o.WriteCount(1);
             WriteRef(o, ClassId::Year);
             RecordWriter(o).Write(year);
         },
         false},
        {"a year cut to two caption rows",
         [](ArchiveWriter& o) {
             CYear year;
             while (year.GetItemCount(Total) > 2)
                 year.Items(Total).Remove(2);
             o.WriteCount(1);
             WriteRef(o, ClassId::Year);
             RecordWriter(o).Write(year);
         },
         false, "damaged structure: view 0, scenario 0, company 0, year 0, rows of type 11"},
        {"a year without its bank row",
         [](ArchiveWriter& o) {
             CYear year;
             year.Items(BankAC).Clear();
             o.WriteCount(1);
             WriteRef(o, ClassId::Year);
             RecordWriter(o).Write(year);
         },
         true},  // a year may have no bank row: the bank line then stays at 0
        {"two years, the second without a row the first has",
         [](ArchiveWriter& o) {
             CYear first;
             first.AddItem("Sales", Income);
             o.WriteCount(2);
             WriteRef(o, ClassId::Year);
             RecordWriter(o).Write(first);
             o.WriteWord(0x8000 | 7);  // the year class (index 7, after view, scenario, company)
             RecordWriter(o).Write(CYear{});
         },
         false, "damaged structure: view 0, scenario 0, company 0, year 1, rows of type 0"},
        {"a count of 4 billion years", [](ArchiveWriter& o) { o.WriteCount(0xFFFFFFF0u); }, false},
        {"a 64-bit string length in a year name",
         [](ArchiveWriter& o) {
             o.WriteCount(1);
             WriteRef(o, ClassId::Year);
             o.WriteVersion(1.1);
             o.WriteByte(0xFF);
             o.WriteWord(0xFFFF);
             o.WriteDword(0xFFFFFFFF);
             o.WriteInt64(0x7FFFFFFFFFFFFFFF);
         },
         false},
    };
    for (const auto& c : cases) {
        const auto result = LoadDocument(FileWithYearList(c.writeYears));
        EXPECT_EQ(result.Ok(), c.ok)
            << c.what << (result.failure ? " " + result.failure->reason : "");
        if (!c.ok && result.failure) {
            EXPECT_FALSE(result.failure->message.has_value()) << c.what;
            if (c.reason != nullptr) {
                EXPECT_EQ(result.failure->reason.rfind(c.reason, 0), 0u) << result.failure->reason;
            }
        }
    }
}

// The views zoom the sheet font and every unit of the page by the document's zoom: a zoom they
// do not draw at, or a font size that no longer fits when zoomed, refuses the file.
TEST(HostileFileTest, DocumentFieldsTheViewsCannotDrawAreRejected) {
    CPERT root;
    root.AddView("Default", -1);
    root.AddScenario("Combined", 0, 0);
    root.AddCompany("Consolidated", 1.0, 0);
    const struct {
        std::int32_t zoom;
        std::int32_t fontSize;
        bool ok;
    } cases[] = {{100, 100, true},        {50, 100, true},       {150, 100, true},
                 {10, 100, true},         {400, 100, true},      {9, 100, false},
                 {401, 100, false},       {0, 100, false},       {-100, 100, false},
                 {100, 5368709, true},    {100, 5368710, false}, {100, -7, true},
                 {100, 0x7FFFFFFF, false}};
    for (const auto& c : cases) {
        DocumentFields fields;
        fields.zoom = c.zoom;
        fields.fontSize = c.fontSize;
        const auto result = LoadDocument(SaveDocument(fields, root));
        EXPECT_EQ(result.Ok(), c.ok) << c.zoom << " " << c.fontSize;
        if (!c.ok && result.failure) {
            EXPECT_EQ(result.failure->finalMessage, "Unexpected file format.");
            EXPECT_FALSE(result.failure->message.has_value());
        }
    }
}

TEST(HostileFileTest, OversizedLegacyCopiesAreRefused) {
    // An old single-view file whose first scenario is large and is followed by thousands of empty
    // scenarios, each of which would receive a full copy.
    auto root = test::NewForecastOf();
    for (int i = 0; i < 60; ++i)
        root->AddItem("Tax " + std::to_string(i), Tax);
    for (int i = 0; i < 600; ++i)
        root->AddItem("Row " + std::to_string(i), Expense);
    const CTabView& view = root->GetView(0);
    ArchiveWriter out;
    out.WriteString(kFileHeader);
    WriteDocumentFields(out, {});
    WriteBase(out, " ");
    out.WriteVersion(1.2);
    for (int i = 0; i < 4; ++i)
        out.WriteInt(1);
    const int empties = 20000;
    out.WriteCount(static_cast<std::uint32_t>(2 + empties));
    WriteRef(out, ClassId::Scenario);
    RecordWriter(out).Write(view.GetScenario(-1));
    WriteRef(out, ClassId::Scenario);
    RecordWriter(out).Write(view.GetScenario(0));
    for (int i = 0; i < empties; ++i) {
        WriteRef(out, ClassId::Scenario);
        RecordWriter(out).Write(CScenario{});
    }
    for (int i = 0; i < 4; ++i)
        out.WriteInt(0);
    const auto result = LoadDocument(out.Bytes());
    ASSERT_FALSE(result.Ok());
    EXPECT_FALSE(result.failure->message.has_value());
    EXPECT_EQ(result.failure->reason, "legacy scenario copies too large");
}

TEST(HostileFileTest, AFailedLoadReturnsNoDocument) {
    Bytes file = SmallFile();
    file.resize(file.size() / 2);
    const auto result = LoadDocument(file);
    EXPECT_FALSE(result.Ok());
    EXPECT_FALSE(result.document.has_value());
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_FALSE(result.failure->reason.empty());
}

}  // namespace
