// Golden cases of the command-line tool: each file in cases/ runs commands and compares the last
// one's exit status, standard output and standard error with what the file expects.
//
//   # what the case shows
//   run: build $CASES/inputs/shop.json $TMP/shop.cfa     (earlier runs prepare; each must succeed)
//   run: info $TMP/shop.cfa                              (the run that is compared)
//   status: 0
//   stdout:
//   ...the expected output, line by line...
//   stderr:
//   ...the expected errors...
//
// Arguments are split at spaces; "double quotes" keep spaces. $TMP is a private empty folder and
// $CASES the cases folder; the temporary folder's path in the output reads $TMP, the cases
// folder's $CASES. "Now" is
// 2025-12-06 05:46:40 UTC and "today" 2026-12-14. QUORVEL_UPDATE_GOLDEN=1 rewrites the expected
// parts of every case from what the tool does (review the difference before committing it).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "../document/FixedClock.h"
#include "CliFixture.h"
#include "cli/Cli.h"
#include "document/Clock.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    std::vector<std::string> comments;
    std::vector<std::string> runs;
    int status = 0;
    std::string out;
    std::string err;
};

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

Case Parse(const std::string& text) {
    Case c;
    std::istringstream lines(text);
    std::string line;
    std::string* block = nullptr;
    while (std::getline(lines, line)) {
        if (block == &c.err || (block == &c.out && line != "stderr:")) {
            *block += line + "\n";
        } else if (line == "stdout:") {
            block = &c.out;
        } else if (line == "stderr:") {
            block = &c.err;
        } else if (line.rfind("run: ", 0) == 0) {
            c.runs.push_back(line.substr(5));
        } else if (line.rfind("status: ", 0) == 0) {
            c.status = std::atoi(line.c_str() + 8);
        } else if (line.rfind('#', 0) == 0) {
            c.comments.push_back(line);
        }
    }
    return c;
}

std::string Format(const Case& c) {
    std::string text;
    for (const auto& comment : c.comments)
        text += comment + "\n";
    for (const auto& run : c.runs)
        text += "run: " + run + "\n";
    text += "status: " + std::to_string(c.status) + "\nstdout:\n" + c.out + "stderr:\n" + c.err;
    return text;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::vector<std::string> SplitArguments(const std::string& line, const std::string& tmp) {
    std::vector<std::string> args;
    std::string current;
    bool quoted = false;
    bool any = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (ch == ' ' && !quoted) {
            if (any) args.push_back(current);
            current.clear();
            any = false;
        } else {
            current += ch;
            any = true;
        }
    }
    if (any) args.push_back(current);
    for (auto& arg : args) {
        arg = ReplaceAll(arg, "$TMP", tmp);
        arg = ReplaceAll(arg, "$CASES", QUORVEL_CLI_CASES);
    }
    return args;
}

std::vector<std::string> CaseNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(QUORVEL_CLI_CASES)) {
        if (entry.path().extension() == ".test") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class GoldenTest : public clitest::TempFolderTest,
                   public ::testing::WithParamInterface<std::string> {};

TEST_P(GoldenTest, RunsAsTheCaseExpects) {
    const fs::path file = fs::path(QUORVEL_CLI_CASES) / (GetParam() + ".test");
    const Case expected = Parse(ReadText(file));
    ASSERT_FALSE(expected.runs.empty()) << file << " has no run: line";
    const test::FixedClock clock{{2026, 12, 14}, 1'765'000'000};
    const std::string tmp = dir.string();
    Case actual = expected;
    for (size_t i = 0; i < expected.runs.size(); ++i) {
        std::ostringstream out;
        std::ostringstream err;
        const int status = Cli::Run(SplitArguments(expected.runs[i], tmp), out, err, &clock);
        if (i + 1 < expected.runs.size()) {
            ASSERT_EQ(status, 0) << "preparing run: " << expected.runs[i] << "\n" << err.str();
            continue;
        }
        actual.status = status;
        actual.out = ReplaceAll(ReplaceAll(out.str(), tmp, "$TMP"), QUORVEL_CLI_CASES, "$CASES");
        actual.err = ReplaceAll(ReplaceAll(err.str(), tmp, "$TMP"), QUORVEL_CLI_CASES, "$CASES");
    }
    if (std::getenv("QUORVEL_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(file, std::ios::binary) << Format(actual);
        return;
    }
    EXPECT_EQ(actual.status, expected.status);
    EXPECT_EQ(actual.out, expected.out);
    EXPECT_EQ(actual.err, expected.err);
}

INSTANTIATE_TEST_SUITE_P(Cases, GoldenTest, ::testing::ValuesIn(CaseNames()), [](const auto& test) {
    std::string name = test.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

}  // namespace
