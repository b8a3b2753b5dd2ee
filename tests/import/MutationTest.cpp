/*
 * Feeds the import parsers damaged, misdirected and oversized input and checks that a parse ends
 * in a result or a refusal. Valid fixtures supply the raw material: one test cuts them at each
 * length, another alters random bytes and also hands the intact files to each package, and a third
 * builds huge inputs in memory. The first two send their bytes through ParseAndCheck, which holds
 * the conditions for an acceptable result, so a new condition placed there covers both. The third
 * applies its own limits.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "import/parsers/Parsers.h"

namespace {

using namespace QuorvelImportLib;
using Import = QuorvelImportLib::Import;

struct Fixture {
    const char* file;
    int package;
};

// An entry has to be accepted unmodified by its own package; the truncation test asserts this
// before it cuts anything.
const std::vector<Fixture> kFixtures = {
    {"accredo/movements.txt", Accredo},
    {"qb/detail-by-account.txt", QuickBooksReckon},
    {"qb/debit-credit.txt", QuickBooksReckon},
    {"banklink/coding-by-account.csv", BankLink},
    {"generic/ledger-amount.csv", Generic},
    {"generic/ledger-code-amount.csv", Generic},
    {"generic/debit-credit.csv", Generic},
    {"moneyworks/trial-balance.txt", MoneyWorks},
    {"reckon/profit-and-loss.csv", ReckonOnlineCashbook},
    {"myob/general-ledger.rtf", MYOBAccountantsOffice},
    {"xero/cash-summary.xml", Xero},
};

std::string ReadFixture(const char* name) {
    // A file that cannot be opened yields an empty string rather than an error, so a caller that
    // depends on content has to check for it.
    std::ifstream in(std::string(QUORVEL_IMPORT_DATA) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Parses and checks what an accepted result must satisfy: no name longer than the input, and the
// amounts within range; a rejection is a normal outcome. Parsing is deterministic.
void ParseAndCheck(const std::string& bytes, int package, const std::string& what) {
    const auto first = Import::Parse(bytes, package);
    const auto again = Import::Parse(bytes, package);
    // An ASSERT leaves only this helper. The calling loop goes on, so one run can report several
    // failing inputs, told apart by the text in what.
    ASSERT_EQ(first.has_value(), again.has_value()) << what;
    if (!first) return;
    ASSERT_EQ(first->size(), again->size()) << what;
    for (size_t i = 0; i < first->size(); ++i) {
        const Ledger& ledger = (*first)[i];
        ASSERT_LE(static_cast<size_t>(ledger.name.Length()), bytes.size() + 16) << what;
        // INT64_MIN is excluded because its negation does not fit in 64 bits.
        ASSERT_GT(ledger.amount.Get(), INT64_MIN) << what;
        ASSERT_EQ(ledger.name, (*again)[i].name) << what;
        ASSERT_EQ(ledger.amount, (*again)[i].amount) << what;
    }
}

TEST(MutationTest, TruncatedFixturesParseOrAreRefused) {
    for (const Fixture& f : kFixtures) {
        const std::string bytes = ReadFixture(f.file);
        ASSERT_FALSE(bytes.empty()) << f.file;
        // Without this check a fixture that is refused when whole would still pass, since refusals
        // of its cuts count as normal.
        ASSERT_TRUE(Import::Parse(bytes, f.package).has_value()) << f.file;
        for (size_t n = 0; n < bytes.size(); ++n)
            ParseAndCheck(bytes.substr(0, n), f.package,
                          std::string(f.file) + " cut at " + std::to_string(n));
    }
}

TEST(MutationTest, ByteFlipsFromAFixedSeedParseOrAreRefused) {
    // Bytes that mean something to one of the formats, and any byte at all.
    const std::string special = "\t,\"\r\n <>/?=\\{}()-$.:&'";
    // The generator's sequence is fixed by the standard, and plain remainders are used instead of
    // library distributions, whose results may differ between implementations. The one sequence
    // runs through all fixtures, so inserting a fixture or an extra draw changes the mutants that
    // follow.
    std::mt19937 random(20240331u);
    int accepted = 0, refused = 0;
    for (const Fixture& f : kFixtures) {
        const std::string original = ReadFixture(f.file);
        for (int round = 0; round < 400; ++round) {
            std::string bytes = original;
            const int flips = 1 + static_cast<int>(random() % 8);
            for (int i = 0; i < flips; ++i) {
                const size_t at = random() % bytes.size();
                switch (random() % 4) {
                    case 0:
                        bytes[at] = static_cast<char>(random() % 256);
                        break;
                    case 1:
                        bytes[at] = special[random() % special.size()];
                        break;
                    case 2:
                        bytes.insert(at, 1, special[random() % special.size()]);
                        break;
                    default:
                        // The count is clamped at the end of the string: with three bytes left, a
                        // draw of 16 removes three.
                        bytes.erase(at, 1 + random() % 16);
                        break;
                }
                // An erase can remove the last byte, and the next flip takes a remainder by the
                // size, which must not be zero.
                if (bytes.empty()) bytes = "x";
            }
            ParseAndCheck(bytes, f.package,
                          std::string(f.file) + " mutant " + std::to_string(round));
            (Import::Parse(bytes, f.package) ? accepted : refused)++;
        }
        // Every fixture read by every other package: a result or a refusal, nothing else.
        for (int package = 0; package < kPackageCount; ++package)
            ParseAndCheck(original, package, std::string(f.file) + " as " + PackageName(package));
    }
    // Both outcomes occur, so the mutants reach past the first check of the parsers.
    EXPECT_GT(accepted, 100);
    // The 11 fixtures with 400 rounds each give 4400 mutants, so both thresholds ask for only a
    // small share.
    EXPECT_GT(refused, 100);
}

TEST(MutationTest, HugeLinesAndDeepNestingAreHandled) {
    const std::string bigLine(8 * 1024 * 1024, 'a');
    const std::string commas(4 * 1024 * 1024, ',');
    const std::string tabs(4 * 1024 * 1024, '\t');
    std::string deepXml;
    for (int i = 0; i < 200'000; ++i)
        deepXml += "<Workbook>";
    // The header line is valid, and as no Total line follows, each account line opens a block
    // inside the one before.
    std::string deepBlocks = "Account\tAmount\n";
    for (int i = 0; i < 100'000; ++i)
        deepBlocks += "Account " + std::to_string(i) + "\n";
    for (int package = 0; package < kPackageCount; ++package) {
        // Pointers keep the loop from copying several megabytes for each package.
        for (const std::string* input :
             std::vector<const std::string*>{&bigLine, &commas, &tabs, &deepXml, &deepBlocks}) {
            const auto result = Import::Parse(*input, package);
            if (result) {
                EXPECT_LE(result->size(), 1u) << PackageName(package);
            }
        }
    }
    EXPECT_FALSE(Import::Parse(deepXml, Xero).has_value());
    EXPECT_FALSE(Import::Parse(deepBlocks, QuickBooksReckon).has_value());
    EXPECT_FALSE(Import::Parse(commas, Generic).has_value());
}

}  // namespace
