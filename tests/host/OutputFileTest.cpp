#include "host/OutputFile.h"

#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Two writers of one name at once (two runs given the same --log) each have
// a file of their own: the name ends holding the one finished last, whole,
// never the two mixed or one cut by the other. A writer given up leaves the
// file before it, and nothing beside it.
TEST(OutputFile, WritersOfOneNameNeverShareAFileAndOneGivenUpLeavesNothing) {
    testing_support::TemporaryFolder folder("vorlax-output");
    const std::string path = (folder.path() / "game.log").string();
    std::ofstream(path) << "earlier\n";
    auto first = host::OutputFile::create(path);
    auto second = host::OutputFile::create(path);
    ASSERT_TRUE(first.ok() && second.ok());
    ASSERT_TRUE(first.value()->write(std::string(5000, 'a')));
    ASSERT_TRUE(second.value()->write("short\n"));
    ASSERT_TRUE(first.value()->write("end\n"));
    EXPECT_EQ(bytesOf(path), "earlier\n") << "nothing takes the name before it is finished";
    ASSERT_TRUE(second.value()->finish().ok());
    EXPECT_EQ(bytesOf(path), "short\n");
    ASSERT_TRUE(first.value()->finish().ok());
    EXPECT_EQ(bytesOf(path), std::string(5000, 'a') + "end\n");

    {
        auto abandoned = host::OutputFile::create(path);
        ASSERT_TRUE(abandoned.ok());
        abandoned.value()->write("lost\n");
    }
    EXPECT_EQ(bytesOf(path), std::string(5000, 'a') + "end\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

} // namespace
