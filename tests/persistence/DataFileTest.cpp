/*
 * Checks the bytes of a saved forecast and the way back from them. SaveDocument writes a header
 * string, the document fields and then the record of the root, and LoadDocument turns such bytes
 * into either a document or a failure with its messages. The layout tests compare against bytes
 * put together by hand, while the round trip tests save, load and save again and expect identical
 * bytes. Tests of refused input write the parts themselves with ArchiveWriter and RecordWriter, so
 * that they can choose a header or version freely. Each test builds its own forecast, so the tests
 * share no state and need no order.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "StreamHelpers.h"

using namespace Persistence;
using namespace Database;
using namespace Item;
using test::Bytes;
using test::Concat;
using test::MakeBytes;
using test::Utf16Le;

namespace {

// A header string followed by the fields and root of a small forecast.
Bytes FileWithHeader(const std::string& header) {
    auto root = test::NewForecastOf();
    ArchiveWriter out;
    // The header goes in unchecked, so a caller can pass a wrong or empty one. The parts must
    // follow in this order, header, fields, root, because the accepted headers of the version test
    // are read back through LoadDocument.
    out.WriteString(header);
    WriteDocumentFields(out, DocumentFields{});
    RecordWriter(out).WriteRoot(*root);
    return out.TakeBytes();
}

TEST(DataFileTest, FilesBeginWithTheHeaderString) {
    auto root = test::NewForecastOf();
    const Bytes file = SaveDocument({}, *root);
    // A string is stored as the bytes FF FE FF, a length byte and UTF-16 text, low byte first. The
    // length counts characters and not bytes: 0x12 is 18, and 36 bytes of text follow.
    const Bytes header =
        Concat(MakeBytes({0xFF, 0xFE, 0xFF, 0x12}), Utf16Le(u"Zeridodo file v2.0"));
    // Guards the slice below, which would run past the end if the file were shorter than the
    // header.
    ASSERT_GT(file.size(), header.size());
    EXPECT_EQ(Bytes(file.begin(), file.begin() + static_cast<long>(header.size())), header);

    const Bytes copy = SaveRecoveryCopy("/home/ann/Shop.cfa", {}, *root);
    const Bytes marker =
        Concat(MakeBytes({0xFF, 0xFE, 0xFF, 0x1B}), Utf16Le(u"Zeridodo auto recovery file"));
    const Bytes path = Concat(MakeBytes({0xFF, 0xFE, 0xFF, 18}), Utf16Le(u"/home/ann/Shop.cfa"));
    // A recovery copy is the ordinary file with two strings in front, the marker and the path of
    // the document. The file part stays the same to the byte, which is what lets a loader skip the
    // prefix and go on as usual.
    EXPECT_EQ(copy, Concat(Concat(marker, path), file));
    // The marker has 27 characters (0x1B) of two bytes each, which gives 54 after the 4 bytes of
    // prefix.
    EXPECT_EQ(marker.size(), 4u + 54u);
}

// Pins the defaults as well as the layout, since a new document is written with them and a changed
// default would change the saved bytes.
TEST(DataFileTest, DocumentFieldsBytesAndDefaults) {
    DocumentFields fields;
    EXPECT_EQ(fields.fontName, "Times New Roman");
    EXPECT_EQ(fields.fontSize, 100);
    EXPECT_EQ(fields.zoom, 100);
    EXPECT_EQ(fields.lastModified, -1);
    EXPECT_EQ(fields.series[0].colour, 0x00FF00);
    EXPECT_EQ(fields.series[15].colour, 0xFF00FF);
    EXPECT_EQ(fields.offsetYear, 0);

    fields.fontName = "Arial";
    fields.fontSize = 85;
    fields.zoom = 150;
    fields.lastModified = 1'273'881'600;
    fields.series[3] = {true, 0x123456};
    fields.offsetYear = 1;
    ArchiveWriter out;
    WriteDocumentFields(out, fields);
    Bytes expected = Concat(MakeBytes({0xFF, 0xFE, 0xFF, 5}), Utf16Le(u"Arial"));
    expected = Concat(expected, MakeBytes({85, 0, 0, 0, 150, 0, 0, 0}));
    // The time is the middle group of four bytes: 1273881600 is 0x4BEDE400, stored low byte first
    // as 00 E4 ED 4B.
    expected = Concat(expected, MakeBytes({0x0A, 0, 0, 0x80, 0x00, 0xE4, 0xED, 0x4B, 0, 0, 0, 0}));
    // The first series entry: flag, then the colour 0x00FF00 as a long.
    expected = Concat(expected, MakeBytes({0, 0x00, 0xFF, 0x00, 0x00}));
    // The parts are 14 bytes of font name (4 + 5 * 2), 8 for size and zoom, 12 for the time, 16
    // series of 5 bytes and 4 for the year offset, 118 in all. The size is asserted first because
    // the slice and the index below rely on it.
    ASSERT_EQ(out.Bytes().size(), 14u + 8u + 12u + 16u * 5u + 4u);
    EXPECT_EQ(Bytes(out.Bytes().begin(), out.Bytes().begin() + static_cast<long>(expected.size())),
              expected);
    // Series 3 starts at 34 + 3 * 5 = 49, and its first byte is the flag.
    EXPECT_EQ(out.Bytes()[14 + 8 + 12 + 3 * 5], 1);  // series 3 shown

    ArchiveReader in(out.Bytes());
    EXPECT_EQ(ReadDocumentFields(in), fields);
    // Nothing may be left over: a reader that stopped early would hand the root reader a wrong
    // starting point in a real file.
    EXPECT_EQ(in.Remaining(), 0u);
}

TEST(DataFileTest, RecoveryPrefixIsOptional) {
    auto root = test::NewForecastOf();
    DocumentFields fields;
    fields.zoom = 75;

    const auto plain = LoadDocument(SaveDocument(fields, *root));
    ASSERT_TRUE(plain.Ok());
    // A plain file gives no path at all. That differs from a recovery copy of a document that was
    // never saved, which gives an empty path, so callers must test has_value and not just for an
    // empty string.
    EXPECT_FALSE(plain.document->recoveredPath.has_value());
    EXPECT_EQ(plain.document->fields.zoom, 75);

    const auto saved = LoadDocument(SaveRecoveryCopy("C:\\Data\\Shop.cfa", fields, *root));
    ASSERT_TRUE(saved.Ok());
    EXPECT_EQ(saved.document->recoveredPath, "C:\\Data\\Shop.cfa");

    const auto never = LoadDocument(SaveRecoveryCopy("", fields, *root));
    ASSERT_TRUE(never.Ok());
    // The optional holds a value here, the empty string. If it held none, this comparison would
    // fail.
    EXPECT_EQ(never.document->recoveredPath, "");
    EXPECT_EQ(never.document->fields.zoom, 75);
}

TEST(DataFileTest, ARecoveryCopyMadeFromAStateWithAnotherTimeIsTheCopyWrittenWhole) {
    auto root = test::NewForecastOf();
    DocumentFields fields;
    fields.fontName = "Times New Roman";
    fields.fontSize = 120;
    fields.zoom = 130;
    fields.lastModified = 1765432100;
    DocumentFields state = fields;
    // The state differs from the wanted document in its time alone. RecoveryCopyOf must therefore
    // put the given time into the bytes, as the result is compared with a copy written from fields
    // that hold the real time.
    state.lastModified = -1;
    const Bytes stateBytes = SaveDocument(state, *root);
    for (const std::string path : {"", "/home/ann/Shop.cfa"}) {
        EXPECT_TRUE(RecoveryCopyOf(path, fields, stateBytes, fields.lastModified) ==
                    SaveRecoveryCopy(path, fields, *root))
            << path;
    }
    // Bytes written for other fields (another font) are not taken for this document's.
    DocumentFields other = fields;
    other.fontName = "Arial";
    // An empty result means the bytes could not be used, so a caller has to check for it before
    // writing anything to disk.
    EXPECT_TRUE(RecoveryCopyOf("", other, stateBytes, 0).empty());
    // Twenty bytes end inside the header string, which takes 40 (4 + 18 * 2), so there are no
    // document fields to compare with.
    EXPECT_TRUE(
        RecoveryCopyOf("", fields, Bytes(stateBytes.begin(), stateBytes.begin() + 20), 0).empty());
}

// The number after the "v" is compared by value: "v10" is too new although it sorts before "v2" as
// text. Text after the number is ignored, and a missing number counts as too old. Headers without
// the exact, case-sensitive start are refused without a version message.
TEST(DataFileTest, HeaderVersionDecidesAcceptance) {
    struct Case {
        std::string header;
        bool ok;
        std::optional<std::string_view> message;
    } cases[] = {
        {"Zeridodo file v2.0", true, std::nullopt},
        {"Zeridodo file v2", true, std::nullopt},
        {"Zeridodo file v2.0 beta", true, std::nullopt},
        {"Zeridodo file v1.9", false, kFormatTooOldMessage},
        {"Zeridodo file v", false, kFormatTooOldMessage},
        {"Zeridodo file v2.1", false, kFormatTooNewMessage},
        {"Zeridodo file v10", false, kFormatTooNewMessage},
        {"Zeridodo file", false, std::nullopt},
        {"zeridodo file v2.0", false, std::nullopt},
        {"Quorvel data", false, std::nullopt},
        {"", false, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto result = LoadDocument(FileWithHeader(c.header));
        EXPECT_EQ(result.Ok(), c.ok) << c.header;
        // An accepted file has no failure to look into, so the checks below apply to refused
        // headers only.
        if (c.ok) continue;
        ASSERT_TRUE(result.failure.has_value()) << c.header;
        EXPECT_EQ(result.failure->finalMessage, "Unexpected file format.");
        if (c.message) {
            EXPECT_EQ(result.failure->message, std::string(*c.message)) << c.header;
            EXPECT_EQ(result.failure->title, "File Format Not Supported");
        } else {
            // A file that is not recognised at all carries just the final message, while a wrong
            // version adds a message and a title of its own.
            EXPECT_FALSE(result.failure->message.has_value()) << c.header;
        }
    }
    EXPECT_EQ(std::string(kFormatTooOldMessage),
              "This file format is not longer supported. Load and save your data file in V1.3.0.0 "
              "to V1.3.8.5 of Quorvel Standard to update the file format.");
}

TEST(DataFileTest, ARecordNewerThanItsClassIsNotSupported) {
    // The root written at version 1.5.
    auto root = test::NewForecastOf();
    ArchiveWriter out;
    out.WriteString(kFileHeader);
    WriteDocumentFields(out, {});
    test::WriteBase(out, " ");
    // The archive ends right after this version. The expected message therefore also shows that
    // the version is checked before the rest of the record is read.
    out.WriteVersion(1.5);
    const auto result = LoadDocument(out.Bytes());
    ASSERT_FALSE(result.Ok());
    EXPECT_EQ(result.failure->message,
              "This file format is not supported. Please update to the lastest version.");
    EXPECT_EQ(result.failure->title, "File Format Not Supported");
    EXPECT_EQ(result.failure->finalMessage, "Unexpected file format.");
}

// Every record checks its own version, and no other.
TEST(DataFileTest, EachRecordRejectsOnlyVersionsAboveItsOwn) {
    // The entries of the table are lambdas without captures, which convert to plain function
    // pointers. Each write function produces one record whose version is v, and its read function
    // reads just that record.
    struct Case {
        const char* what;
        void (*write)(ArchiveWriter&, double);
        void (*read)(RecordReader&);
        double current;
    } cases[] = {
        {"CBase", [](ArchiveWriter& o, double v) { test::WriteBase(o, "x", false, 0, v); },
         [](RecordReader& r) {
             // The object only provides a base to read into. The cast limits the read to the base
             // record, which is all that was written.
             CTaxSubRate s;
             r.Read(static_cast<CBase&>(s));
         },
         1.1},
        {"CDisplaySettings",
         [](ArchiveWriter& o, double v) {
             CDisplaySettings d;
             ArchiveWriter body;
             RecordWriter(body).Write(d);
             o.WriteVersion(v);
             // The record is first written normally to a side archive. Its leading 8 bytes, a
             // version, are then left out and v takes their place, so the rest stays valid
             // whatever the fields are.
             o.WriteRaw(body.Bytes().data() + 8, body.Bytes().size() - 8);
         },
         [](RecordReader& r) {
             CDisplaySettings d;
             r.Read(d);
         },
         1.0},
        {"CTaxSubRate",
         [](ArchiveWriter& o, double v) {
             // The base part keeps its usual version, so a refusal can only come from the version
             // of the record itself.
             test::WriteBase(o, "r");
             o.WriteVersion(v);
             o.WriteInt(2000);
             o.WriteInt(1);
             o.WriteRate(1500);
         },
         [](RecordReader& r) {
             CTaxSubRate s;
             r.Read(s);
         },
         1.0},
        {"CNoteItem",
         [](ArchiveWriter& o, double v) {
             o.WriteVersion(v);
             o.WriteInt(2);
             o.WriteInt(0);
         },
         [](RecordReader& r) {
             CNoteItem e;
             r.Read(e);
         },
         1.0},
        {"CGraphSettings",
         [](ArchiveWriter& o, double v) {
             CGraphSettings g;
             ArchiveWriter body;
             RecordWriter(body).Write(g);
             o.WriteVersion(v);
             o.WriteRaw(body.Bytes().data() + 8, body.Bytes().size() - 8);
         },
         [](RecordReader& r) {
             CGraphSettings g;
             r.Read(g);
         },
         1.1},
    };
    for (const auto& c : cases) {
        // The step of 0.1 shows that records do not share a limit: 1.1 is current for CBase but
        // must be refused for CTaxSubRate, whose own version is 1.0.
        for (double v : {c.current, c.current + 0.1, 9.0}) {
            ArchiveWriter out;
            c.write(out, v);
            ArchiveReader in(out.Bytes());
            RecordReader reader(in);
            // The exact comparison of doubles is sound here, because the first value of the list
            // is a copy of current and not a computed one.
            if (v == c.current) {
                EXPECT_NO_THROW(c.read(reader)) << c.what;
                EXPECT_EQ(in.Remaining(), 0u) << c.what;
            } else {
                try {
                    c.read(reader);
                    // Reached only when the read did not throw. It records the failure and lets
                    // the remaining versions and records still be tried.
                    ADD_FAILURE() << c.what << " accepted version " << v;
                } catch (const ModelError& e) {
                    EXPECT_STREQ(e.what(), "not supported") << c.what;
                }
            }
        }
    }
}

// Writes a tree, reads it, and writes it again.
void ExpectStableRoundTrip(const CPERT& root, const DocumentFields& fields) {
    const Bytes first = SaveDocument(fields, root);
    const auto loaded = LoadDocument(first);
    // The assertion leaves only this helper, and the calling test goes on. The reason is read only
    // when the assertion fails, so a missing failure does no harm on success.
    ASSERT_TRUE(loaded.Ok()) << loaded.failure->reason;
    EXPECT_EQ(loaded.document->fields, fields);
    EXPECT_EQ(SaveDocument(loaded.document->fields, *loaded.document->root), first);
}

TEST(RoundTripTest, NewForecastsOfEveryRegionAndEdition) {
    // The bound is inclusive, so Blank itself is tested as well.
    for (int region = 0; region <= Blank; ++region) {
        for (auto edition : {Edition::Basic, Edition::Standard, Edition::Advanced}) {
            auto root = test::NewForecastOf(region, edition);
            ExpectStableRoundTrip(*root, {});
        }
    }
}

TEST(RoundTripTest, EveryClassAndFieldSurvives) {
    auto root = test::RichForecast();
    DocumentFields fields;
    // The dash takes three bytes in UTF-8 but one unit in UTF-16, so the name survives only if
    // text is converted in both directions.
    fields.fontName = "DejaVu Sans \xE2\x80\x94 Book";
    fields.lastModified = 1'600'000'000;
    fields.series[7] = {true, 0x00ABCDEF};
    ExpectStableRoundTrip(*root, fields);

    const auto loaded = LoadDocument(SaveDocument(fields, *root));
    ASSERT_TRUE(loaded.Ok());
    const CPERT& back = *loaded.document->root;
    // Asserted rather than expected, because the next line reaches for the second view. The other
    // size checks before an indexed access serve the same purpose.
    ASSERT_EQ(back.GetViewCount(), 2);
    EXPECT_EQ(back.GetView(1).GetName(), "Board");
    EXPECT_EQ(back.GetPrintLayout(), root->GetPrintLayout());
    EXPECT_EQ(back.GetLeftMargin(), root->GetLeftMargin());
    EXPECT_EQ(back.GetBottomMargin(), 250);
    const auto& before = root->GetCompany(0, 0, 1);
    const auto& after = back.GetCompany(0, 0, 1);
    // The emoji lies beyond the 16-bit range and needs a pair of UTF-16 units, which must be
    // joined again into the same four UTF-8 bytes.
    EXPECT_EQ(after.GetName(), "Second \xF0\x9F\x98\x80 Co");
    EXPECT_EQ(after.weight, before.weight);
    EXPECT_EQ(after.importFormat, "Xero");
    ASSERT_EQ(after.matchingList.matchings.size(), 2u);
    EXPECT_EQ(after.matchingList.matchings[1].ledgerAccount, "Caf\xC3\xA9 costs");
    EXPECT_EQ(after.matchingList.matchings[1].subRow, 1);
    ASSERT_EQ(after.GetTaxSetupCount(), 2);
    EXPECT_EQ(after.GetTaxSetup(1).GetName(), "PST");
    EXPECT_EQ(after.GetTaxRate(1, 0)->code, "PST");
    EXPECT_EQ(after.GetTaxRate(1, 0)->GetRate(2010, 0), 700);
    ASSERT_EQ(after.GetYearCount(), 2);
    const CYear& y0 = before.GetYear(1);
    const CYear& y1 = after.GetYear(1);
    EXPECT_EQ(y1.year, 2012);
    EXPECT_EQ(y1.sectionExpanded, y0.sectionExpanded);
    EXPECT_EQ(y1.captionOptions, y0.captionOptions);
    EXPECT_EQ(y1.display.actualShown, y0.display.actualShown);
    const auto& sales0 = y0.GetItemAs<CItem>(Income, 0);
    const auto& sales1 = y1.GetItemAs<CItem>(Income, 0);
    EXPECT_EQ(sales1.expected, sales0.expected);
    EXPECT_EQ(sales1.actual, sales0.actual);
    EXPECT_EQ(sales1.percent, sales0.percent);
    EXPECT_EQ(sales1.mode, sales0.mode);
    EXPECT_EQ(sales1.taxSlots.size(), 2u);
    const auto& bank0 = y0.GetItemAs<CBank>(BankAC, 0);
    const auto& bank1 = y1.GetItemAs<CBank>(BankAC, 0);
    EXPECT_EQ(bank1.expectedCreditRate, bank0.expectedCreditRate);
    EXPECT_EQ(bank1.actualOverdraftInterest, bank0.actualOverdraftInterest);
    EXPECT_EQ(bank1.useActualBalance, bank0.useActualBalance);
    EXPECT_EQ(bank1.openingExpected, bank0.openingExpected);
    const auto& loan0 = y0.GetItemAs<CLoan>(Loan, 0);
    const auto& loan1 = y1.GetItemAs<CLoan>(Loan, 0);
    // Loans and investments share the class CLoan and differ in sign, -1 here and 1 for the
    // investment below, so the sign has to be right after loading in both sections.
    EXPECT_EQ(loan1.sign, -1);
    EXPECT_EQ(loan1.expectedRate, loan0.expectedRate);
    EXPECT_EQ(loan1.actualAdjustments, loan0.actualAdjustments);
    EXPECT_EQ(loan1.expanded, loan0.expanded);
    EXPECT_EQ(y1.GetItemAs<CLoan>(Investment, 0).sign, 1);
    const auto& tax1 = y1.GetItemAs<CTaxSum>(Tax, 1);
    EXPECT_EQ(tax1.expectedAdjustments, y0.GetItemAs<CTaxSum>(Tax, 1).expectedAdjustments);
    EXPECT_EQ(tax1.useActualTax, y0.GetItemAs<CTaxSum>(Tax, 1).useActualTax);
    const auto& note = y1.GetItemAs<CNote>(Note, 0);
    EXPECT_EQ(note.text, "Rent rises in July \xE2\x82\xAC");
    EXPECT_EQ(note.entries, (std::vector<CNoteItem>{{Expense, 1}, {Income, 0}}));
    const auto& graph = y1.GetGraph(0);
    EXPECT_EQ(graph.GetName(), "Cash \xC3\xA9t\xC3\xA9");
    EXPECT_EQ(graph.monthFlags, y0.GetGraph(0).monthFlags);
    EXPECT_EQ(graph.seriesColour, y0.GetGraph(0).seriesColour);
    EXPECT_EQ(graph.IsHidden(), y0.GetGraph(0).IsHidden());
}

TEST(RoundTripTest, WriterInterfacesGiveTheSameBytes) {
    // Big enough for the stream writer to pass several blocks on.
    auto root = test::LargeForecast(3u << 20);
    const Bytes bytes = SaveDocument({}, *root);
    // Makes sure the forecast really is large, over 2 MiB. With a small one the stream comparison
    // could pass without more than one block being written.
    ASSERT_GT(bytes.size(), 2u << 20);
    std::ostringstream stream;
    ASSERT_TRUE(SaveDocument({}, *root, stream));
    const std::string s = stream.str();
    EXPECT_TRUE(Bytes(s.begin(), s.end()) == bytes);

    std::ostringstream copy;
    ASSERT_TRUE(SaveRecoveryCopy("/tmp/a.cfa", {}, *root, copy));
    const std::string c = copy.str();
    EXPECT_TRUE(Bytes(c.begin(), c.end()) == SaveRecoveryCopy("/tmp/a.cfa", {}, *root));

    // A failing stream is reported.
    std::ostringstream broken;
    // The stream is bad before the first write, so a false result shows that the writer looks at
    // the state of the stream.
    broken.setstate(std::ios::badbit);
    EXPECT_FALSE(SaveDocument({}, *root, broken));

    // The document's save streams the same bytes into the file, block by block, and puts it in
    // place of the old one; a folder that does not exist fails with a reason and leaves nothing.
    const auto folder =
        std::filesystem::temp_directory_path() / ("quorvel-save-" + std::to_string(::getpid()));
    // The process id in the folder name keeps test processes that run at the same time out of each
    // other's files.
    std::filesystem::create_directories(folder);
    const auto path = (folder / "large.cfa").string();
    { std::ofstream(path) << "old"; }
    std::string error;
    ASSERT_EQ(SaveDocumentFile(path, {}, *root, error), WriteStatus::Written) << error;
    std::ifstream in(path, std::ios::binary);
    const Bytes saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(saved == bytes);
    EXPECT_EQ(SaveDocumentFile((folder / "missing" / "x.cfa").string(), {}, *root, error),
              WriteStatus::Failed);
    EXPECT_FALSE(error.empty());
    // The single entry is large.cfa. A leftover temporary file, or a "missing" folder created on
    // the way, would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    std::filesystem::remove_all(folder);
}

// The name of a class is written only with its first object. Later objects refer back to it by a
// tag of 0x8000 plus the class index, and objects and classes are numbered in one common sequence,
// so adding an object earlier in the file shifts the later indexes.
TEST(RoundTripTest, SecondObjectOfAClassCarriesItsClassIndex) {
    // A root with one view holding one empty scenario, then a second scenario.
    CPERT root;
    root.views.Append(std::make_unique<CTabView>());
    root.views.At(0).scenarios.Append(std::make_unique<CScenario>());
    root.views.At(0).scenarios.Append(std::make_unique<CScenario>());
    const Bytes file = SaveDocument({}, root);
    // CTabView is class 1 (object 2), CScenario class 3 (object 4); the second scenario is tagged
    // 0x8003 right after the first scenario's record.
    const Bytes scenarioClass =
        MakeBytes({0xFF, 0xFF, 1, 0, 9, 0, 'C', 'S', 'c', 'e', 'n', 'a', 'r', 'i', 'o'});
    // The search stops at the first match, which is the first scenario, since the second one does
    // not repeat the class name.
    const auto at =
        std::search(file.begin(), file.end(), scenarioClass.begin(), scenarioClass.end());
    ASSERT_NE(at, file.end());
    // Scenario record: base (8 + 6 + 1 + 4), version 8, weight 4, empty company list 2.
    const auto tag = at + static_cast<long>(scenarioClass.size()) + 19 + 8 + 4 + 2;
    // The tag is stored low byte first, so 0x8003 appears as 03 and then 80. It lies 48 bytes
    // after the start of the match: 15 for the class entry and 33 for the first scenario's record.
    EXPECT_EQ(*tag, 0x03);
    EXPECT_EQ(*(tag + 1), 0x80);
}

TEST(RoundTripTest, AmountsWrittenAsDecimalsReadAsCents) {
    auto root = test::NewForecastOf();
    root->AddItem("Sales", Income);
    for (auto* company : root->CollectCompanies()) {
        for (const auto& year : company->years) {
            auto& sales = year->GetItemAs<CItem>(Income, 0);
            sales.expected.fill(1234);
            // 29 is chosen for its rounding: 0.29 * 100 comes out just below 29 as a double, so a
            // reader that cut off the fraction would give 28.
            sales.actual.fill(29);
        }
    }
    const auto loaded = LoadDocument(SaveDocument({}, *root));
    ASSERT_TRUE(loaded.Ok());
    for (auto* company : loaded.document->root->CollectCompanies()) {
        const auto& sales = company->GetYear(0).GetItemAs<CItem>(Income, 0);
        for (int m = 0; m < 12; ++m) {
            EXPECT_EQ(sales.expected[m], 1234);
            EXPECT_EQ(sales.actual[m], 29);
        }
    }
}

TEST(TaxModeTest, ReaderGivesModeOneAndTheLoadRestoresTheRecordedMode) {
    auto root = test::NewForecastOf();
    root->AddItem("Sales", Income);
    root->AddView("Second", 0);
    // Amounts entered inclusive of tax, as the tax mode switch leaves them.
    for (const auto& view : root->views)
        view->taxMode = 0;
    for (auto* company : root->CollectCompanies()) {
        for (const auto& year : company->years) {
            // The file carries the mode through this flag of the years, so view and years must
            // agree before saving. Setting only the view's mode would not bring mode 0 back.
            year->display.taxExclusive = false;
            year->GetItemAs<CItem>(Income, 0).expected[4] = 112500;
        }
    }
    const Bytes file = SaveDocument({}, *root);

    // The reader alone leaves every view in mode 1.
    ArchiveReader in(file);
    DocumentFields fields;
    CPERT raw;
    // ReadDocument is called directly to see the tree before LoadDocument has set the modes. Code
    // that uses the reader alone has to set them itself.
    ReadDocument(in, fields, raw);
    for (const auto& view : raw.views)
        EXPECT_EQ(view->taxMode, 1);

    const auto loaded = LoadDocument(file);
    ASSERT_TRUE(loaded.Ok());
    const CPERT& back = *loaded.document->root;
    EXPECT_EQ(back.GetTaxMode(0), 0);
    EXPECT_EQ(back.GetTaxMode(1), 0);
    // Restoring the mode must not convert amounts. At a rate of 12.5%, for example, taking the tax
    // out would turn 112500 into 100000.
    EXPECT_EQ(back.GetCompany(1, 0, 0).GetYear(0).GetItemAs<CItem>(Income, 0).expected[4], 112500);
    EXPECT_EQ(SaveDocument({}, back), file);

    // An exclusive forecast stays exclusive.
    auto exclusive = test::NewForecastOf();
    const auto plain = LoadDocument(SaveDocument({}, *exclusive));
    ASSERT_TRUE(plain.Ok());
    // Guards the opposite case: a load that always set mode 0 would pass the checks above but fail
    // here.
    EXPECT_EQ(plain.document->root->GetTaxMode(0), 1);
}

TEST(TaxModeTest, TheFirstYearOfAViewDecidesAndTheOtherYearsFollow) {
    auto root = test::NewForecastOf();
    root->AddYear(2012, 3, 12, 1);
    // Consolidated company's first year says inclusive, a later year says exclusive.
    for (auto* company : root->CollectCompanies()) {
        company->GetYear(0).display.taxExclusive = false;
        // The two years contradict each other on purpose, so the result shows which one counts.
        // The load then also changes the flag of the later year, as the loop below checks.
        company->GetYear(1).display.taxExclusive = true;
    }
    const auto loaded = LoadDocument(SaveDocument({}, *root));
    ASSERT_TRUE(loaded.Ok());
    EXPECT_EQ(loaded.document->root->GetTaxMode(0), 0);
    for (auto* company : loaded.document->root->CollectCompanies()) {
        for (const auto& year : company->years)
            EXPECT_FALSE(year->display.taxExclusive);
    }

    // A view without years keeps mode 1.
    CPERT empty;
    empty.AddView("Empty", -1);
    empty.AddScenario("Combined", 0, 0);
    empty.AddCompany("Consolidated", 1.0, 0);
    // There is no year to take the mode from, so the load must cope with an empty list of years
    // and leave the mode as the reader set it.
    const auto none = LoadDocument(SaveDocument({}, empty));
    ASSERT_TRUE(none.Ok());
    EXPECT_EQ(none.document->root->GetTaxMode(0), 1);
}

}  // namespace
