/*
 * Gives the command-line tests a way to run the tool inside the test process, with its exit status
 * and both output streams captured, and a folder of their own to work in.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Cli.h"

namespace clitest {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
    std::string err;
};

// Runs the tool in-process with its arguments.
inline Result RunCli(const std::vector<std::string>& args) {
    std::ostringstream out;
    std::ostringstream err;
    const int status = Cli::Run(args, out, err);
    return {status, out.str(), err.str()};
}

// A test with a private, empty temporary folder that is removed afterwards.
class TempFolderTest : public ::testing::Test {
  protected:
    // Suite and test name keep tests apart from one another. Removing the folder first clears what
    // an aborted run left behind, since TearDown would not have run.
    void SetUp() override {
        const auto* unit = ::testing::UnitTest::GetInstance();
        dir =
            fs::temp_directory_path() / ("quorvel-cli-test-" + std::to_string(unit->random_seed()) +
                                         "-" + unit->current_test_info()->test_suite_name() + "-" +
                                         unit->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string Path(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
};

}  // namespace clitest
