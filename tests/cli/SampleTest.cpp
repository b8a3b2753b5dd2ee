// The sample forecast shipped with the program: its JSON builds into a data file of each edition,
// holds what the guide promises (two years, scenarios and companies, loans, an investment, GST,
// notes, a graph) and calculates to the figures it was written for.
#include <nlohmann/json.hpp>
#include <string>

#include "CliFixture.h"

namespace {

using clitest::RunCli;
using Json = nlohmann::json;

struct SampleCase {
    const char* source;
    const char* output;
    const char* edition;
    size_t scenarios;  // user scenarios
    size_t companies;  // user companies
};

class SampleTest : public clitest::TempFolderTest,
                   public ::testing::WithParamInterface<SampleCase> {};

// The value of one line of `values` output ("type,item,name,field,m1,...") for a month column.
std::string Cell(const std::string& csv, const std::string& prefix, size_t month) {
    size_t at = csv.find("\n" + prefix);
    if (at == std::string::npos) return "missing";
    const std::string line = csv.substr(at + 1, csv.find('\n', at + 1) - at - 1);
    size_t pos = 0;
    for (size_t commas = 0; commas < 4 + month; ++commas) {
        pos = line.find(',', pos);
        if (pos == std::string::npos) return "missing";
        ++pos;
    }
    return line.substr(pos, line.find(',', pos) - pos);
}

TEST_P(SampleTest, BuildsAndCalculates) {
    const SampleCase& c = GetParam();
    const std::string file = Path(c.output);
    const auto built = RunCli({"build", std::string(QUORVEL_SAMPLE_SOURCE) + "/" + c.source, file});
    ASSERT_EQ(built.status, 0) << built.err;

    const auto dumped = RunCli({"dump", file});
    ASSERT_EQ(dumped.status, 0) << dumped.err;
    const Json json = Json::parse(dumped.out);
    const Json& scenarios = json["views"][0]["scenarios"];
    ASSERT_EQ(scenarios.size(), c.scenarios + 1);
    const Json& companies = scenarios[1]["companies"];
    ASSERT_EQ(companies.size(), c.companies + 1);
    const Json& years = companies[1]["years"];
    ASSERT_EQ(years.size(), 2u);
    for (const Json& year : years) {
        EXPECT_EQ(year["rows"]["note"].size(), 2u);
        EXPECT_EQ(year["rows"]["loan"].size(), 1u);
        EXPECT_EQ(year["rows"]["investment"].size(), 1u);
        ASSERT_EQ(year["graphs"].size(), 1u);
        EXPECT_EQ(year["graphs"][0]["name"], "Bank and surplus");
    }
    EXPECT_EQ(companies[1]["tax_setups"][0]["name"], "GST");

    // The first company's first year in the first scenario: April's sales, GST at 15 % on them,
    // and a bank balance that the calculation carried (opening 15,000 plus the month's movement).
    const auto values = RunCli({"values", file, "--scenario", "0", "--company", "0"});
    ASSERT_EQ(values.status, 0) << values.err;
    EXPECT_EQ(Cell(values.out, "11,0,Income,expected", 0), "4400000");
    EXPECT_EQ(Cell(values.out, "7,0,GST,sales_expected", 0), "660000");
    EXPECT_EQ(Cell(values.out, "10,0,Bank loan,advances_expected", 1), "4000000");
    const std::string bank = Cell(values.out, "11,15,Bank A/C,expected", 0);
    ASSERT_NE(bank, "missing");
    EXPECT_GT(std::stoll(bank), 1500000);

    // The sheet of every year of the edition shows without an error.
    for (const char* year : {"0", "1"}) {
        const auto shown = RunCli({"show", file, "--year", year, "--edition", c.edition});
        EXPECT_EQ(shown.status, 0) << shown.err;
        EXPECT_NE(shown.out.find("Café sales"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Editions, SampleTest,
    ::testing::Values(SampleCase{"harbour-cafe.json", "sample.cfa", "adv", 2, 2},
                      SampleCase{"harbour-cafe.json", "sample.cfs", "std", 2, 2},
                      SampleCase{"harbour-cafe-basic.json", "sample.cfb", "bas", 1, 1}),
    [](const auto& param) { return std::string(param.param.edition); });

}  // namespace
