// `vorlax --race ROW` on variants of the demo set that its formats allow:
// each loads and plays its race as the demo set does, with nothing on
// standard error, no runtime check reported and no line in the log beyond
// the game's progress.

#include "game/framework/States.h"
#include "tests/support/AllowedDataSets.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Command.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datacheck/DataCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class AllowedDataProgram : public testing::TestWithParam<testing_support::AllowedDataSet> {};

// The race loads behind the loading screen and waits for a tap at 2 s; 900
// frames then run the flyover, the intro, the countdown and the race's first
// seconds.
TEST_P(AllowedDataProgram, LoadsAndPlaysItsRace) {
    const testing_support::AllowedDataSet& set = GetParam();
    testing_support::TemporaryFolder root("vorlax-allowed-data");
    mkdata::ProgramFolder folder = testing_support::demoSet();
    set.edit(folder);
    ASSERT_TRUE(mkdata::writeProgramFolder(folder, root.path() / "set").ok());
    const fs::path script = root.path() / "prompt.txt";
    std::ofstream(script) << "0 activate\n0 focus-gained\n2000 stylus-down 240 320\n+40 stylus-up 240 320\n";
    const fs::path out = root.path() / "out.txt";
    const fs::path err = root.path() / "err.txt";
    const testing_support::CommandResult ran = testing_support::runCommand(
        std::string("'") + VORLAX_PROGRAM + "' --headless --race " + std::to_string(set.row) +
        " --frames 900 --script '" + script.string() + "' '" + (root.path() / "set").string() + "' >'" +
        out.string() + "' 2>'" + err.string() + "'");
    const std::string log = contentOf(out);
    EXPECT_EQ(ran.status, 0) << contentOf(err) << log.substr(0, 4000);
    EXPECT_EQ(contentOf(err), "");
    std::istringstream lines(log);
    bool raced = false;
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(datacheck::isProgressLine(line)) << line;
        raced |= line == "state " + std::to_string(static_cast<int>(game::State::RaceCountdown)) + " -> " +
                             std::to_string(static_cast<int>(game::State::Race));
    }
    EXPECT_TRUE(raced) << log.substr(0, 4000);
}

INSTANTIATE_TEST_SUITE_P(Variants, AllowedDataProgram, testing::ValuesIn(testing_support::allowedDataSets()),
                         [](const testing::TestParamInfo<testing_support::AllowedDataSet>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

} // namespace
