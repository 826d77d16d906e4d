// The demo set with a cosine table longer than a quarter circle + 1: the
// fixed-point routines read only the first quarter + 1 values, so the set
// loads and a race plays on it exactly as on the demo set.

#include "tests/support/BuildPaths.h"
#include "tests/support/Command.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/TypedArrayWriter.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Runs race 0 on `set` for 1200 frames (the race's first seconds) with the
// prompt tapped, its last frame written to `name`.png; its status and what
// it wrote on standard output, but for the line that counts the cosines.
testing_support::CommandResult runRace(const mkdata::ProgramFolder& set, const fs::path& root,
                                       const char* name) {
    const fs::path folder = root / name;
    EXPECT_TRUE(mkdata::writeProgramFolder(set, folder).ok());
    const fs::path script = root / "prompt.txt";
    std::ofstream(script) << "0 activate\n0 focus-gained\n2000 stylus-down 240 320\n+40 stylus-up 240 320\n";
    testing_support::CommandResult result = testing_support::runCommand(
        std::string("'") + VORLAX_PROGRAM + "' --headless --race 0 --frames 1200 --screenshot '" +
        (root / name).string() + ".png' --script '" + script.string() + "' '" + folder.string() + "' 2>&1");
    std::string kept;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("fixed-point tables from", 0) != 0)
            kept += line + "\n";
    result.output = kept;
    return result;
}

std::string pictureBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(CosineTableProgram, ATableLongerThanAQuarterCircleLoadsAndPlaysAsTheDemoSet) {
    testing_support::TemporaryFolder root("vorlax-long-cosines");
    mkdata::ProgramFolder set = testing_support::demoSet();
    std::erase_if(set.archive, [](const datakit::ArchiveEntry& e) {
        return e.name.rfind(mkdata::kFixedPointPackFile, 0) == 0;
    });
    // The quarter wave and 64 values beyond it, on into the second quadrant.
    std::vector<std::int32_t> cosines = mkdata::demoCosineTable();
    for (std::int32_t i = 1; i <= 64; ++i)
        cosines.push_back(-cosines[static_cast<std::size_t>(i)]);
    std::vector<datakit::Bytes> entries = {
        datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray(cosines))),
        datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray({}))),
    };
    for (datakit::ArchiveEntry& file : datakit::packArchiveEntries(
             mkdata::kFixedPointPackFile, mkdata::kPackPartSeparatorText, datakit::writePack(entries)))
        set.archive.push_back(std::move(file));

    const testing_support::CommandResult longer = runRace(set, root.path(), "long");
    const testing_support::CommandResult demo = runRace(testing_support::demoSet(), root.path(), "demo");
    EXPECT_EQ(longer.status, 0) << longer.output;
    EXPECT_EQ(demo.status, 0) << demo.output;
    EXPECT_EQ(longer.output, demo.output);
    EXPECT_NE(demo.output.find("state 41 -> 42"), std::string::npos) << "the race runs";
    const std::string picture = pictureBytes(root.path() / "long.png");
    EXPECT_FALSE(picture.empty());
    EXPECT_TRUE(picture == pictureBytes(root.path() / "demo.png")) << "the same race, frame for frame";
}

} // namespace
