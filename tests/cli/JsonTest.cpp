/*
 * Checks that a forecast file and its JSON text carry the same data, and that JSON the program
 * cannot use is refused with the place and the problem. Builder functions make forecasts in memory
 * and FillYear loads their years with recognisable values. The round trip then runs either through
 * the tool's `dump` and `build` commands on files in the test's folder, or directly through
 * Cli::ForecastToJson and Cli::ForecastFromJson. Success is judged on the bytes the file writer
 * produces, so a field that the JSON drops or alters shows as a difference. The refusal tests
 * change one thing in a good forecast's JSON and compare the exact error text, so rewording a
 * message means editing them too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "CliFixture.h"
#include "cli/Cli.h"
#include "cli/Json.h"
#include "model/Items.h"
#include "model/NewForecast.h"
#include "persistence/DataFile.h"
#include "persistence/FileIO.h"

namespace {

namespace fs = std::filesystem;
using clitest::Result;
using clitest::RunCli;
using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

// Reads in binary, so the comparison is of the exact bytes. A file that cannot be opened reads as
// empty, so two missing files would compare equal; check the command's status beside it.
Bytes ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the text is on disk before
// the next command reads it.
void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Distinct, non-zero values in every stored field of the rows, graphs and settings of a year,
// so that a field lost on the way shows as a changed byte.
void FillYear(Database::CYear& year, std::int64_t seed) {
    // Each field passes its own base. The bases lie 20 apart and a year has 12 months, so two
    // fields' ranges do not meet, and the highest base used here, 22, stays below the next seed's
    // thousand. Every third month is negative to exercise the sign: seed 1, base 2 gives -1044 in
    // month 3 and 1045 in month 4.
    auto amounts = [&](auto& months, std::int64_t base) {
        for (size_t m = 0; m < months.size(); ++m)
            months[m] = (seed * 1000 + base * 20 + static_cast<std::int64_t>(m) + 1) *
                        (m % 3 == 0 ? -1 : 1);
    };
    // Sets every third month. With seed 1 and phase 0 those are months 2, 5, 8 and 11; another
    // phase shifts the pattern, so swapped flag fields differ.
    auto flags = [&](auto& months, size_t phase) {
        for (size_t m = 0; m < months.size(); ++m)
            months[m] = (m + phase + static_cast<size_t>(seed)) % 3 == 0;
    };
    // Counts rows across all types, so the print flag alternates through the whole year: the first
    // row gets 1, the second 0.
    int position = 0;
    for (int type = 0; type < Item::kTypeCount; ++type) {
        for (const auto& row : year.Items(type)) {
            ++position;
            row->SetPrintFlag(position % 2);
            // The class of the row decides which fields exist. A row of none of the four classes
            // below gets only its print flag.
            if (auto* item = Item::As<Item::CItem>(row.get())) {
                amounts(item->expected, 1);
                amounts(item->actual, 2);
                amounts(item->percent, 3);
                // Runs 1, 2, 3, 0 and round again, so neighbouring months never share a mode.
                for (size_t m = 0; m < 12; ++m)
                    item->mode[m] = static_cast<std::int32_t>((m + 1) % 4);
                // A row keeps one slot per tax setup; a caption row gets a slot of its own.
                if (item->taxSlots.empty()) item->taxSlots.push_back(-1);
                // The slot stays within 0 to 2: seed 5 gives 2.
                for (auto& slot : item->taxSlots)
                    slot = static_cast<std::int32_t>(seed % 3);
            } else if (auto* tax = Item::As<Item::CTaxSum>(row.get())) {
                amounts(tax->expectedAdjustments, 4);
                amounts(tax->actualAdjustments, 5);
                flags(tax->useActualTax, 0);
                tax->expanded = 0;
            } else if (auto* bank = Item::As<Item::CBank>(row.get())) {
                bank->hideCreditInterest = true;
                bank->hideOverdraftLimit = true;
                // The two openings use different factors so that a swap shows: seed 1 gives 10 for
                // actual and 16 for expected.
                bank->openingActual = seed * 7 + 3;
                bank->openingExpected = seed * 11 + 5;
                amounts(bank->expectedAdjustments, 6);
                amounts(bank->expectedOverdraftLimit, 7);
                amounts(bank->expectedOverdraftRate, 8);
                amounts(bank->expectedExcessRate, 9);
                amounts(bank->expectedCreditRate, 10);
                amounts(bank->actualAdjustments, 11);
                amounts(bank->actualOverdraftLimit, 12);
                amounts(bank->actualCreditInterest, 13);
                amounts(bank->actualOverdraftInterest, 14);
                flags(bank->useActualBalance, 1);
            } else if (auto* loan = Item::As<Item::CLoan>(row.get())) {
                loan->openingExpected = seed * 13 + 1;
                loan->openingActual = seed * 17 + 2;
                amounts(loan->expectedAdvances, 15);
                amounts(loan->expectedRate, 16);
                amounts(loan->expectedPayments, 17);
                amounts(loan->expectedAdjustments, 18);
                amounts(loan->actualAdvances, 19);
                amounts(loan->actualInterest, 20);
                amounts(loan->actualPayments, 21);
                amounts(loan->actualAdjustments, 22);
                flags(loan->useActualBalance, 2);
                loan->expanded = 0;
            }
        }
    }
    year.SetPrintFlag(1);
    year.display.brackets = false;
    year.display.variancePercentage = false;
    year.display.extraColumn2 = true;
    year.display.includeHiddenColumns = false;
    flags(year.display.actualShown, 0);
    flags(year.display.varianceShown, 1);
    // One section is collapsed, a different one for neighbouring seeds: seed 5 takes section 5,
    // seed 15 section 1.
    year.sectionExpanded[static_cast<size_t>(seed % 14)] = 0;
    for (const auto& graph : year.graphs) {
        graph->SetPrintFlag(1);
        for (size_t s = 0; s < 3; ++s) {
            for (size_t line = 0; line < Item::kCaptionRowCount; ++line) {
                // Series and line both shift the pattern, so flags stored under the wrong line or
                // series are likely to change the bytes.
                flags(graph->monthFlags[s][line], s + line);
                graph->seriesVisible[s][line] = (s + line) % 2 == 0;
                graph->seriesColour[s][line] = static_cast<std::int32_t>(0x10203 * (line + 1) + s);
            }
        }
    }
}

// A forecast with two views (one of them tax-inclusive), scenarios, companies and years, rows of
// every class, notes, graphs, matchings, hidden entities and non-default settings everywhere.
Cli::JsonForecast RichForecast() {
    // The root is edited first and the years are filled last, because FillYear can only reach
    // rows, graphs and years that already exist. The round trip test reads many of these values
    // back by position, so changing the order of the additions moves what it looks for.
    Cli::JsonForecast f;
    f.root = std::make_unique<Database::CPERT>();
    auto& root = *f.root;
    Database::NewForecast(root, Database::UnitedKingdom, Database::Edition::Advanced, {2024, 5, 1});
    root.AddView("Plans", 0);
    root.AddScenario("Bad year", 40, 1);
    root.AddCompany("Branch \"Ōtaki\" café", 0.37, 1);
    root.AddYear(2026, 3, 9, 1);
    // Bank rows are left out of this loop because one is added by its own name just after it.
    for (int type = 0; type <= Item::Loan; ++type) {
        if (type == Item::Tax || type == Item::BankAC) continue;
        root.AddItem(std::string(Item::TypeName(type)) + " row", type);
    }
    root.AddItem("Second bank", Item::BankAC);
    root.AddItem("1", Item::Note);
    root.AddItem("2", Item::Note);
    // The order of the two calls matters: the spot checks expect the loan as the note's second
    // entry.
    root.AttachNote(0, Item::Income, 0);
    root.AttachNote(0, Item::Loan, 0);
    root.EditNote(0, "Rent goes up\nin May");
    root.AddGraph("Cash", -1);
    root.AddGraph("Loans", 0);
    root.SetGraphHidden(1, true);
    root.SetCaption(1, "Net after tax");
    root.SetCaptionOption(2, 2);
    root.SetCaptionAppendTax(3, true);
    root.AddTaxRate(0, "X");
    // The rate was just added at the end, so its index is the count less one. Its code and the
    // 1750 are read back from the last rate in the JSON.
    root.AddSubRate(0, root.GetTaxRateCount(0) - 1, 2025, 6, 1750);
    root.SetYearHidden(1, true);
    root.SetCompanyHidden(0, true);
    root.SetScenarioHidden(1, true);
    root.SetViewHidden(0, true);
    root.SetBrackets(0);
    root.SetCents(0);
    root.SetPercentageColumn(0);
    root.SetPageMargins(10, 20, 30, 40);
    root.SetPrintLayout(3);
    root.SetName("Forecast root");
    // Goes up by one for each year in the forecast, so no two years hold the same amounts and a
    // year stored in another's place changes the file.
    std::int64_t seed = 1;
    for (const auto& view : root.views) {
        for (const auto& scenario : view->scenarios) {
            for (const auto& company : scenario->companies) {
                company->importFile = "/home/ann/ledger.csv";
                company->importFormat = "Xero";
                company->importFlag = true;
                company->matchingList.matchings.push_back({"Sales", "Income row", 0, 0, 0});
                // An empty row name with a target that is still set: type 10, position 0, sub-row
                // 2. The spot checks expect these in the same order under their JSON names.
                company->matchingList.matchings.push_back({"Loan 12", "", 10, 0, 2});
                company->taxSetups.At(0).compound = true;
                for (const auto& year : company->years)
                    FillYear(*year, seed++);
            }
        }
    }
    // Hides the row in this single year, so the flag has to be kept per row and per year, not per
    // forecast.
    root.GetView(1)
        .GetScenario(0)
        .GetCompany(0)
        .GetYear(0)
        .Items(Item::Expense)
        .At(0)
        .SetHidden(true);
    // View 1 holds its amounts inclusive of tax.
    root.GetView(1).taxMode = 0;
    // Each year's switch must agree with the tax mode of its view. The JSON reader refuses a year
    // that differs, so setting taxMode alone would make the round trip fail.
    for (const auto& scenario : root.GetView(1).scenarios) {
        for (const auto& company : scenario->companies) {
            for (const auto& year : company->years)
                year->display.taxExclusive = false;
        }
    }
    f.fields.fontName = "Liberation Serif";
    f.fields.fontSize = 120;
    f.fields.zoom = 150;
    f.fields.lastModified = 1767225600;
    f.fields.series[3] = {true, 0x123456};
    f.fields.offsetYear = 1;
    return f;
}

// A lighter forecast for the error cases: two views (the second tax-inclusive), a user scenario
// and company, rows of the main classes, two notes and a graph.
Cli::JsonForecast SmallForecast() {
    // The error cases name places inside this forecast by index, and some messages quote its
    // counts, such as one income row and four tax rates. Adding to it or reordering it changes the
    // expected texts.
    Cli::JsonForecast f;
    f.root = std::make_unique<Database::CPERT>();
    auto& root = *f.root;
    Database::NewForecast(root, Database::NewZealand, Database::Edition::Advanced, {2024, 5, 1});
    root.AddView("Plans", 0);
    // Note appears twice because one case needs a second note row, rows.note[1].
    for (int type : {Item::Income, Item::Loan, Item::Note, Item::Note})
        root.AddItem(std::string(Item::TypeName(type)), type);
    root.AddGraph("Cash", -1);
    root.GetView(1).taxMode = 0;
    for (const auto& scenario : root.GetView(1).scenarios) {
        // Year 0 is enough, as no further year is added to this forecast.
        for (const auto& company : scenario->companies)
            company->GetYear(0).display.taxExclusive = false;
    }
    // The duplicate key case searches the JSON text for this very number.
    f.fields.zoom = 150;
    return f;
}

// The helper uses fixed names, dump.json and built.cfa, so each call in a loop replaces the files
// of the call before.
class JsonTest : public clitest::TempFolderTest {
  protected:
    // dump FILE, build the dump into a second file; the second file must equal the first, and
    // its dump the first dump. Returns the dump.
    std::string ExpectRoundTrip(const std::string& file) {
        const auto dump = RunCli({"dump", file});
        // These checks are EXPECT because the fatal ASSERT macros work only in functions that
        // return void. A caller therefore gets the output even after a failure, and parsing it as
        // JSON may then throw.
        EXPECT_EQ(dump.status, 0) << dump.err;
        WriteText(Path("dump.json"), dump.out);
        const auto build = RunCli({"build", Path("dump.json"), Path("built.cfa")});
        EXPECT_EQ(build.status, 0) << build.err;
        // The real proof: `build` must give back the original bytes, not merely an equivalent
        // forecast.
        EXPECT_EQ(ReadBytes(Path("built.cfa")), ReadBytes(file)) << file;
        EXPECT_EQ(RunCli({"dump", Path("built.cfa")}).out, dump.out);
        return dump.out;
    }
};

// Ten regions in three editions make thirty files, each written over the last at the same path.
TEST_F(JsonTest, NewForecastsOfEveryRegionAndEditionRoundTripByteForByte) {
    for (int region = 0; region <= 9; ++region) {
        for (const char* edition : {"adv", "std", "bas"}) {
            SCOPED_TRACE(std::to_string(region) + " " + edition);
            const auto file = Path("new.cfa");
            // The date is passed in so that the forecast does not start from the day on which the
            // test happens to run.
            ASSERT_EQ(RunCli({"new", "--region", std::to_string(region), "--edition", edition,
                              "--date", "2026-12-14", file})
                          .status,
                      0);
            const auto json = Json::parse(ExpectRoundTrip(file));
            EXPECT_EQ(json["views"][0]["name"], "Default");
        }
    }
}

TEST_F(JsonTest, RichForecastRoundTripsByteForByte) {
    const auto forecast = RichForecast();
    std::string error;
    // Written straight from the model, so what `build` produces is compared with the file writer's
    // own output.
    ASSERT_TRUE(Persistence::WriteFileAtomically(
        Path("rich.cfa"), Persistence::SaveDocument(forecast.fields, *forecast.root), error));
    auto json = Json::parse(ExpectRoundTrip(Path("rich.cfa")));

    // Spot checks that the values are the model's, in the documented units and places.
    EXPECT_EQ(json["document"]["last_modified"], 1767225600);
    // The objects of ordered_json compare with their keys in order, so checks like this one also
    // fix the order in which keys are written.
    EXPECT_EQ(json["document"]["graph_series"][3], Json({{"shown", true}, {"colour", 0x123456}}));
    EXPECT_EQ(json["views"][0]["tax_mode"], 1);
    EXPECT_EQ(json["views"][1]["tax_mode"], 0);
    EXPECT_EQ(json["views"][0]["hidden"], true);
    EXPECT_EQ(json["page_margins"],
              Json({{"left", 10}, {"top", 20}, {"right", 30}, {"bottom", 40}}));
    // The JSON lists count the combined scenario and the consolidated company at index 0. Company
    // 2 is therefore the added branch, after the consolidated one and the one a new forecast
    // starts with.
    auto& company = json["views"][1]["scenarios"][1]["companies"][2];
    EXPECT_EQ(company["name"], "Branch \"Ōtaki\" café");
    EXPECT_EQ(company["weight"], 0.37);
    EXPECT_EQ(company["matchings"][1], Json({{"ledger_account", "Loan 12"},
                                             {"row_name", ""},
                                             {"type", 10},
                                             {"row_position", 0},
                                             {"sub_row", 2}}));
    // Year 1 is the one added with nine months and then hidden.
    auto& year = company["years"][1];
    EXPECT_EQ(year["hidden"], true);
    EXPECT_EQ(year["months"], 9);
    // Agrees with tax_mode 0 of this view, checked above.
    EXPECT_EQ(year["display"]["tax_exclusive"], false);
    EXPECT_EQ(year["rows"]["note"][0]["text"], "Rent goes up\nin May");
    EXPECT_EQ(year["rows"]["note"][0]["entries"][1], Json({{"type", 10}, {"position", 0}}));
    EXPECT_EQ(year["rows"]["loan"][0]["note_count"], 1);
    EXPECT_EQ(year["graphs"][1]["hidden"], true);
    EXPECT_EQ(year["derived_captions"][1]["text"], "Net after tax");
    // The added rate is the last in the setup.
    auto& rate = company["tax_setups"][0]["rates"].back();
    EXPECT_EQ(rate["code"], "X");
    EXPECT_EQ(rate["sub_rates"][0]["rate"], 1750);  // 17.5% in hundredths
    EXPECT_EQ(rate["sub_rates"][0]["effective_month"], 6);
}

// Every stored field, whatever the model calls it: each single-bit change of the data file that
// still opens must come back through dump and build as the very same file.
TEST_F(JsonTest, EveryStoredFieldSurvivesDumpAndBuild) {
    Cli::JsonForecast f;
    f.root = std::make_unique<Database::CPERT>();
    auto& root = *f.root;
    Database::NewForecast(root, Database::Australia, Database::Edition::Advanced, {2024, 5, 1});
    // Held by reference, like the note and company below. These stay usable through the removals
    // further down, which leave the first scenario and company in place.
    auto& year = root.GetCompany(0, -1, -1).GetYear(0);  // the file's first company
    for (int type : {Item::Income, Item::Loan, Item::Investment, Item::Note})
        year.AddItem(" ", type);
    year.AddGraph("G", -1);
    auto& note = year.GetItemAs<Item::CNote>(Item::Note, 0);
    note.text = "n";
    note.entries.push_back({0, 0});
    auto& company = root.GetCompany(0, -1, -1);
    company.matchingList.matchings.push_back({"A", "B", Item::Investment, 0, 3});
    // Comes after the rows and the graph are added, or they would keep their starting values and a
    // lost field could go unnoticed.
    FillYear(year, 5);
    auto& view = root.GetView(0);
    // The rows above were added to one year only. Other companies would lack them, and the JSON
    // reader refuses companies whose row counts differ. Removing index 1 until one entry is left
    // keeps the first.
    while (view.scenarios.Count() > 1)
        view.scenarios.Remove(1);
    while (view.scenarios.At(0).companies.Count() > 1)
        view.scenarios.At(0).companies.Remove(1);
    f.fields.lastModified = 1700000000;
    const Bytes original = Persistence::SaveDocument(f.fields, root);

    // Every byte in the ordinary build; a sample under the sanitizers, where each step is slow
    // and what counts is the memory checking.
#if defined(__SANITIZE_ADDRESS__)
    constexpr size_t kStep = 13;
#else
    constexpr size_t kStep = 1;
#endif
    int checked = 0;
    for (size_t i = 0; i < original.size(); i += kStep) {
        // Clears a set byte (a true flag, the sign and exponent of an amount, a character) or
        // sets a clear one.
        Bytes changed = original;
        // The whole byte is replaced: 0x41 becomes 0, and 0 becomes 0x80.
        changed[i] = changed[i] != 0 ? 0 : 0x80;
        auto loaded = Persistence::LoadDocument(changed);
        // A change that the file reader refuses leaves no forecast to compare.
        if (!loaded.Ok()) continue;
        // The changed bytes need not be what the writer would produce for the forecast they load
        // as. Saving the loaded forecast again gives the form that the rebuilt one can be held to.
        const Bytes canonical =
            Persistence::SaveDocument(loaded.document->fields, *loaded.document->root);
        // The change made no difference to the saved forecast, so it proves nothing and is not
        // counted.
        if (canonical == original) continue;
        Cli::JsonForecast rebuilt;
        std::string error;
        const std::string json =
            Cli::ForecastToJson(loaded.document->fields, *loaded.document->root);
        if (!Cli::ForecastFromJson(json, rebuilt, error)) {
            // Only a value outside the documented ranges may be refused, and the tax mode of a
            // view without years that a legacy root gives (the file cannot hold it).
            EXPECT_TRUE(error.find("out of range") != std::string::npos ||
                        error.find("a view without years has tax mode 1") != std::string::npos)
                << "byte " << i << ": " << error;
            continue;
        }
        // Stops at the first byte that fails, since one lost field would otherwise report again
        // for each of its bytes.
        ASSERT_EQ(Persistence::SaveDocument(rebuilt.fields, *rebuilt.root), canonical)
            << "byte " << i;
        ++checked;
    }
    // Many bytes of a file made of values open and change the forecast when changed.
    EXPECT_GT(checked, static_cast<int>(original.size() / kStep) / 3);
}

TEST_F(JsonTest, AmountsAtTheLimitsOfTheFileRoundTripAndBeyondAreRefused) {
    auto f = SmallForecast();
    std::string error;
    const std::string base = Cli::ForecastToJson(f.fields, *f.root);
    // The largest magnitude accepted is 2 to the power 50 less one, 1125899906842623, with either
    // sign.
    for (std::int64_t amount : {(std::int64_t{1} << 50) - 1, -((std::int64_t{1} << 50) - 1)}) {
        // Scenario 1, company 1 in the JSON is GetCompany(0, 0, 0) in the model, whose indexes
        // start after the combined scenario and the consolidated company.
        auto json = Json::parse(base);
        json["views"][0]["scenarios"][1]["companies"][1]["years"][0]["rows"]["income"][0]["actual"]
            [4] = amount;
        Cli::JsonForecast built;
        ASSERT_TRUE(Cli::ForecastFromJson(json.dump(), built, error)) << error;
        // Goes on through the file format as well, so the limit is shown to hold for the saved
        // bytes and not just for the JSON reader.
        auto loaded =
            Persistence::LoadDocument(Persistence::SaveDocument(built.fields, *built.root));
        ASSERT_TRUE(loaded.Ok());
        EXPECT_EQ(loaded.document->root->GetCompany(0, 0, 0)
                      .GetYear(0)
                      .GetItemAs<Item::CItem>(Item::Income, 0)
                      .actual[4],
                  amount);
    }
    auto json = Json::parse(base);
    // One more than the largest accepted amount.
    json["views"][0]["scenarios"][1]["companies"][1]["years"][0]["rows"]["income"][0]["actual"][4] =
        std::int64_t{1} << 50;
    Cli::JsonForecast built;
    EXPECT_FALSE(Cli::ForecastFromJson(json.dump(), built, error));
    EXPECT_EQ(error,
              "views[0].scenarios[1].companies[1].years[0].rows.income[0].actual[4]: out of "
              "range: 1125899906842624 is not from -1125899906842623 to 1125899906842623");
}

TEST_F(JsonTest, RejectsJsonThatIsNotAForecastNamingThePlace) {
    const auto f = SmallForecast();
    const std::string base = Cli::ForecastToJson(f.fields, *f.root);
    // Must name the same year that the lambda below returns, because the expected messages are
    // built from it.
    const std::string year = "views[0].scenarios[1].companies[0].years[0]";
    auto at = [](Json& json) -> Json& {
        return json["views"][0]["scenarios"][1]["companies"][0]["years"][0];
    };
    // The text is a function so that each case builds its input when it runs. The message is what
    // the tool prints after the file's path.
    struct Case {
        const char* what;
        std::function<std::string()> text;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"truncated", [&] { return base.substr(0, 60); },
         "line 4, column 10: syntax error while parsing object key - invalid string: missing "
         "closing quote; last read: '\"documen'; expected string literal"},
        {"trailing comma", [] { return "{\n  \"format\": 1,\n}"; },
         "line 3, column 1: syntax error while parsing object key - unexpected '}'; expected "
         "string literal"},
        {"top level", [] { return "[]"; }, "top level: expected an object"},
        {"format",
         [&] {
             auto j = Json::parse(base);
             j["format"] = "other";
             return j.dump();
         },
         "format: expected \"quorvel-forecast\""},
        {"version",
         [&] {
             auto j = Json::parse(base);
             j["version"] = 2;
             return j.dump();
         },
         "version: unsupported version 2 (this program reads 1)"},
        {"eleven months",
         [&] {
             auto j = Json::parse(base);
             // Drops the first month and leaves eleven.
             at(j)["rows"]["income"][0]["expected"].erase(0);
             return j.dump();
         },
         year + ".rows.income[0].expected: expected 12 integers"},
        {"fraction",
         [&] {
             auto j = Json::parse(base);
             at(j)["rows"]["loan"][0]["expected_rate"][2] = 12.5;
             return j.dump();
         },
         year + ".rows.loan[0].expected_rate[2]: expected an integer from -1125899906842623 to "
                "1125899906842623"},
        {"start month 14",
         [&] {
             auto j = Json::parse(base);
             at(j)["start_month"] = 14;
             return j.dump();
         },
         year + ".start_month: out of range: 14 is not from 0 to 11"},
        {"missing key",
         [&] {
             auto j = Json::parse(base);
             j["views"][1]["scenarios"][0].erase("weight");
             return j.dump();
         },
         "views[1].scenarios[0].weight: missing"},
        {"unknown key",
         [&] {
             auto j = Json::parse(base);
             at(j)["display"]["colour"] = true;
             return j.dump();
         },
         year + ".display.colour: unknown key"},
        {"duplicate key",
         [&] {
             std::string text = base;
             // Done on the text because a parsed object cannot hold one key twice. The 11 is the
             // length of the text being replaced, including the space that the forecast's own JSON
             // has after the colon.
             text.replace(text.find("\"zoom\": 150"), 11, "\"zoom\": 150, \"zoom\": 90");
             return text;
         },
         "document.zoom: duplicate key"},
        {"wrong type",
         [&] {
             auto j = Json::parse(base);
             at(j)["rows"]["note"][1]["hidden"] = 0;
             return j.dump();
         },
         year + ".rows.note[1].hidden: expected true or false"},
        {"beyond 32 bits",
         [&] {
             auto j = Json::parse(base);
             // 2 to the power 32, which would turn into 0 if it were cut to 32 bits instead of
             // being refused.
             at(j)["graphs"][0]["series"]["variance"][17]["colour"] = 4294967296;
             return j.dump();
         },
         year + ".graphs[0].series.variance[17].colour: out of range: 4294967296 is not from "
                "-2147483648 to 2147483647"},
        {"not a list",
         [&] {
             auto j = Json::parse(base);
             j["views"][0]["scenarios"] = Json::object();
             return j.dump();
         },
         "views[0].scenarios: expected an array"},
        {"number overflow in an array",
         [&] {
             auto j = Json::parse(base);
             // A double cannot hold 1e400, so the parsed JSON cannot carry it. A marker string
             // goes in first and its five characters, quotes included, are swapped for the number
             // in the text.
             at(j)["rows"]["income"][0]["actual"][3] = "BIG";
             std::string text = j.dump();
             return text.replace(text.find("\"BIG\""), 5, "1e400");
         },
         year + ".rows.income[0].actual[3]: number overflow parsing '1e400'"},
        {"number overflow",
         [&] {
             auto j = Json::parse(base);
             // The same marker for an object's field instead of an array element, as the reported
             // place is worked out differently: a key here, an index there.
             j["views"][0]["scenarios"][1]["companies"][1]["weight"] = "BIG";
             std::string text = j.dump();
             return text.replace(text.find("\"BIG\""), 5, "-1e400");
         },
         "views[0].scenarios[1].companies[1].weight: number overflow parsing '-1e400'"},
        {"view tax mode",
         [&] {
             auto j = Json::parse(base);
             // The years of view 1 stay tax-inclusive, so the mode of 1 contradicts them.
             j["views"][1]["tax_mode"] = 1;
             return j.dump();
         },
         "views[1].tax_mode: does not match the tax_exclusive switch of the view's first year"},
        {"year tax switch",
         [&] {
             auto j = Json::parse(base);
             // This year is in scenario 1, so it is not the first year of the view. The view's own
             // check still passes and the message names the year.
             at(j)["display"]["tax_exclusive"] = false;
             return j.dump();
         },
         year + ".display.tax_exclusive: differs from the tax mode of the view"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(Path("in.json"), c.text());
        // A file already at the output path shows whether a refused build leaves it alone.
        WriteText(Path("out.cfa"), "old");
        const auto r = RunCli({"build", Path("in.json"), Path("out.cfa")});
        EXPECT_EQ(r.status, Cli::RejectedInput);
        EXPECT_EQ(r.err, "quorvel-cli build: " + Path("in.json") + ": " + c.message + "\n");
        EXPECT_EQ(ReadBytes(Path("out.cfa")), Bytes({'o', 'l', 'd'}));
    }
}

// JSON whose records are all well formed but whose tree the program could not walk: each is
// refused with the place and the problem, as the data file reader refuses such a file.
TEST_F(JsonTest, RejectsForecastsWhoseShapeIsBroken) {
    const auto f = SmallForecast();
    const Json base = Json::parse(Cli::ForecastToJson(f.fields, *f.root));
    const std::string company = "views[0].scenarios[1].companies[0]";
    // Returns the company here, not its year as in the test above.
    auto at = [](Json& json) -> Json& { return json["views"][0]["scenarios"][1]["companies"][0]; };
    struct Case {
        const char* what;
        std::function<void(Json&)> change;
        std::string message;
    };
    // Most of these shorten one list while its counterparts keep their length, and the message
    // gives both counts. For the rates, erase(3) takes the last of four and leaves 3 against 4.
    const std::vector<Case> cases = {
        {"no view", [](Json& j) { j["views"] = Json::array(); }, "views: no view"},
        {"no scenario", [](Json& j) { j["views"][0]["scenarios"] = Json::array(); },
         "views[0]: no combined scenario (a view's first scenario)"},
        {"no company", [](Json& j) { j["views"][0]["scenarios"][1]["companies"] = Json::array(); },
         "views[0].scenarios[1]: no consolidated company (a scenario's first company)"},
        {"a scenario fewer", [](Json& j) { j["views"][1]["scenarios"].erase(1); },
         "views[1]: 1 scenario where view 0 has 2"},
        {"a company fewer", [](Json& j) { j["views"][1]["scenarios"][0]["companies"].erase(1); },
         "views[1].scenarios[0]: 1 company where the first scenario has 2"},
        {"no year", [&](Json& j) { at(j)["years"] = Json::array(); },
         company + ": 0 years where the first company has 1"},
        {"two caption rows",
         [](Json& j) {
             // Every company is cut alike, so the years still agree with each other and what is
             // reported is the fixed number of caption rows.
             for (auto& view : j["views"]) {
                 for (auto& scenario : view["scenarios"]) {
                     for (auto& c : scenario["companies"]) {
                         auto& total = c["years"][0]["rows"]["total"];
                         total.erase(total.begin() + 2, total.end());
                     }
                 }
             }
         },
         "views[0].scenarios[0].companies[0].years[0].rows.total: 2 caption rows, a year has 18"},
        {"a row fewer", [&](Json& j) { at(j)["years"][0]["rows"]["income"] = Json::array(); },
         company + ".years[0].rows.income: 0 rows where the first year has 1"},
        {"a rate fewer", [&](Json& j) { at(j)["tax_setups"][0]["rates"].erase(3); },
         company + ".tax_setups[0]: 3 rates where the first company's setup has 4"},
        {"year number", [&](Json& j) { at(j)["years"][0]["year"] = 0; },
         company + ".years[0]: year number 0 outside 1 to 9999"},
        {"zoom", [](Json& j) { j["document"]["zoom"] = 4000; }, "document: zoom 4000 out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that one change does not carry into the next.
        Json json = base;
        c.change(json);
        Cli::JsonForecast built;
        std::string error;
        EXPECT_FALSE(Cli::ForecastFromJson(json.dump(), built, error));
        EXPECT_EQ(error, c.message);
    }
    // An ignored matching has no target.
    Json ignored = base;
    // Type and position are both -1, which the reader accepts although they point at no row. The
    // outer braces make a list holding one object.
    at(ignored)["matchings"] = {{{"ledger_account", "4000"},
                                 {"row_name", ""},
                                 {"type", -1},
                                 {"row_position", -1},
                                 {"sub_row", 0}}};
    Cli::JsonForecast built;
    std::string error;
    EXPECT_TRUE(Cli::ForecastFromJson(ignored.dump(), built, error)) << error;

    // The tool refuses such JSON as it refuses a damaged file, and writes nothing.
    Json empty = base;
    empty["views"][0]["scenarios"][1]["companies"] = Json::array();
    WriteText(Path("in.json"), empty.dump());
    const auto r = RunCli({"build", Path("in.json"), Path("out.cfa")});
    EXPECT_EQ(r.status, Cli::RejectedInput);
    EXPECT_EQ(r.err, "quorvel-cli build: " + Path("in.json") +
                         ": views[0].scenarios[1]: no consolidated company (a scenario's first "
                         "company)\n");
    // Nothing was at this path before, so a refusal must not create the file either.
    EXPECT_FALSE(fs::exists(Path("out.cfa")));
}

// Three kinds of failure have their own status: wrong arguments, a file that cannot be read or
// written, and a file that opens but holds no forecast.
TEST_F(JsonTest, UsageAndFileErrors) {
    EXPECT_EQ(RunCli({"build", Path("only.json")}).status, Cli::UsageError);
    EXPECT_EQ(RunCli({"dump"}).status, Cli::UsageError);
    EXPECT_EQ(RunCli({"dump", Path("missing.cfa")}).status, Cli::IoFailure);
    EXPECT_EQ(RunCli({"build", Path("missing.json"), Path("out.cfa")}).status, Cli::IoFailure);
    // The missing input must be noticed before any output is made.
    EXPECT_FALSE(fs::exists(Path("out.cfa")));
    WriteText(Path("text.cfa"), "not a forecast");
    EXPECT_EQ(RunCli({"dump", Path("text.cfa")}).status, Cli::RejectedInput);
    // A folder that does not exist cannot take the output.
    ASSERT_EQ(RunCli({"new", Path("a.cfa")}).status, 0);
    // The JSON is a good dump, so the missing folder is the one thing left that can fail.
    WriteText(Path("a.json"), RunCli({"dump", Path("a.cfa")}).out);
    EXPECT_EQ(RunCli({"build", Path("a.json"), Path("no/such/dir/b.cfa")}).status, Cli::IoFailure);

    // Compares fragments instead of the whole text, so other commands can be added to the help
    // without changing this test.
    const auto help = RunCli({"--help"}).out;
    EXPECT_NE(help.find("  dump FILE"), std::string::npos);
    EXPECT_NE(help.find("  build IN.json OUT"), std::string::npos);
    EXPECT_NE(RunCli({"build", "--help"}).out.find("Usage: quorvel-cli build IN.json OUT"),
              std::string::npos);
    EXPECT_NE(RunCli({"dump", "--help"}).out.find("Usage: quorvel-cli dump FILE"),
              std::string::npos);
}

}  // namespace
