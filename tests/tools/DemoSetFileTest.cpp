// The test run's demo set file (tests/support/DemoSet.h): the painted sprites
// it carries are those the set's sprite pack was written from, it reads back
// as it was written, and a file cut short or damaged reads as none, so that
// a test makes the set itself rather than take a part of it.

#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace demo_set_file_test {

namespace {

namespace fs = std::filesystem;

// The run's file, as every test process reads it.
const testing_support::DemoSetFile& runFile() {
    static const testing_support::DemoSetFile s_file = [] {
        const char* file = std::getenv("VORLAX_TEST_DEMO_SET");
        std::optional<testing_support::DemoSetFile> read =
            file ? testing_support::readDemoSetFile(file) : std::nullopt;
        return read ? std::move(*read) : testing_support::DemoSetFile{};
    }();
    return s_file;
}

TEST(DemoSetFile, ItsSpritesWriteTheSetsSpritePack) {
    const testing_support::DemoSetFile& file = runFile();
    if (file.folder.archive.empty())
        GTEST_SKIP() << "no demo set file in this run (VORLAX_TEST_DEMO_SET)";
    std::vector<datakit::ArchiveEntry> pack;
    for (const datakit::ArchiveEntry& entry : file.folder.archive)
        if (entry.name.starts_with(mkdata::kSpritePackFile))
            pack.push_back(entry);
    const std::vector<datakit::ArchiveEntry> written = mkdata::spritePackArchive(file.sprites);
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(pack.size(), written.size());
    for (std::size_t part = 0; part < pack.size(); ++part) {
        EXPECT_TRUE(pack[part].name == written[part].name) << "part " << part;
        EXPECT_TRUE(pack[part].bytes == written[part].bytes) << "part " << part;
    }
    EXPECT_EQ(testing_support::demoSprites(), file.sprites) << "what the tests take";
}

TEST(DemoSetFile, ReadsBackAsWrittenAndACutOrDamagedFileReadsAsNone) {
    const testing_support::DemoSetFile& file = runFile();
    if (file.folder.archive.empty())
        GTEST_SKIP() << "no demo set file in this run (VORLAX_TEST_DEMO_SET)";
    testing_support::TemporaryFolder root("vorlax-demo-set-file");
    const fs::path path = root.path() / "set.bin";
    ASSERT_TRUE(testing_support::writeDemoSetFile(file, path));
    const std::optional<testing_support::DemoSetFile> read = testing_support::readDemoSetFile(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sprites, file.sprites);
    ASSERT_EQ(read->folder.archive.size(), file.folder.archive.size());
    EXPECT_TRUE(std::equal(read->folder.archive.begin(), read->folder.archive.end(),
                           file.folder.archive.begin(),
                           [](const datakit::ArchiveEntry& a, const datakit::ArchiveEntry& b) {
                               return a.name == b.name && a.bytes == b.bytes;
                           }));
    EXPECT_EQ(read->folder.files, file.folder.files);
    EXPECT_EQ(read->folder.recordStorePrefix, file.folder.recordStorePrefix);
    EXPECT_EQ(read->folder.recordStoreSuffix, file.folder.recordStoreSuffix);

    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string hugeCount = bytes;
    // The archive's entry count, after the tag's line, as large as a count goes.
    const std::size_t counts = bytes.find('\n') + 1;
    std::fill_n(hugeCount.begin() + static_cast<std::ptrdiff_t>(counts), 4, '\xFF');
    const Case cases[] = {
        {"cut in the archive", bytes.substr(0, bytes.size() / 3)},
        {"cut in the sprites", bytes.substr(0, bytes.size() - 9)},
        {"one byte more", bytes + '\0'},
        {"an entry count past the file's end", hugeCount},
        {"another tag", "vorlax demo set 1\n" + bytes.substr(counts)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
        EXPECT_FALSE(testing_support::readDemoSetFile(path));
    }
}

} // namespace

} // namespace demo_set_file_test
