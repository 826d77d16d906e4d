/*
 * Tests how the sound content-type table loads. Each test builds an archive holding a two-entry
 * pack and a "types.bin" resource, loads the table with loadContentTypes, then reads names back by
 * index through getSoundFileName. Indices outside the table, including negative ones, answer the
 * default-message constant installed by the fixture. A parameterised table covers edges of the
 * format and truncated tables, checking the returned problem text and the items read whole. The
 * last test checks that loading the table leaves an open pack's reading position alone, and that a
 * later load of a missing file keeps the earlier table.
 */
#include "game/data/SoundData.h"
#include "tests/game/data/DataFixture.h"
#include "tools/datakit/SoundPack.h"

namespace {

using data_testing::cutTo;
using data_testing::DataTest;
using datakit::Bytes;

struct SoundContentTypesTest : DataTest {
    SoundContentTypesTest() {
        // The default message is what out-of-range indices answer, so the expectations compare
        // against "no details".
        testing_support::installConstantStrings({{rt::constants::kDefaultMessage, "no details"},
                                                 {rt::constants::kTextEncoding, "UTF-8"},
                                                 {rt::constants::kPackPartSeparator, "."}});
    }
    // The archive: a two-entry pack "/p.pak" and the resource "types.bin".
    void putData(const Bytes& types) {
        std::vector<datakit::ArchiveEntry> files =
            datakit::packArchiveEntries(u"p.pak", u".",
                                        datakit::writePack({datakit::packEntry(0, Bytes{1, 2, 3}),
                                                            datakit::packEntry(0, Bytes{4, 5, 6, 7})}));
        files.push_back({u"types.bin", types, {}, {}});
        putArchive(files);
    }
    static std::string contentType(std::int32_t index) { return game::getSoundFileName(index)->toUtf8(); }
};

TEST_F(SoundContentTypesTest, ReadsEachNameAndAnswersTheDefaultPastTheEnd) {
    putData(datakit::writeContentTypes({"audio/x-wav", "audio/ogg"}));
    game::loadContentTypes(text("/types.bin"));
    EXPECT_EQ(contentType(0), "audio/x-wav");
    EXPECT_EQ(contentType(1), "audio/ogg");
    // Index 2 is one past this two-item table.
    EXPECT_EQ(contentType(2), "no details") << "the default message";
    EXPECT_EQ(contentType(-1), "no details");
}

// Tables the data kit writes at the edges of the format, and the same cut
// short: a cut table keeps the items read whole before the end and says where
// it ends.
struct ContentTypesCase {
    const char* what;
    Bytes table;
    const char* problem; // empty: read whole
    std::vector<std::string> items;
};

Bytes withTail(Bytes bytes) {
    bytes.insert(bytes.end(), {'x', 'y'});
    return bytes;
}

// The cut cases trim this table: at 5 bytes it ends after item 1 of 3, and at 8 bytes it ends 2
// bytes into "audio/ogg", whose 9 bytes the message counts.
const Bytes kThreeTypes = datakit::writeContentTypes({"wav", "audio/ogg", "mid"});
const std::string kLongestType(255, 'a');

// The last item differs from the rest, so a miscount or a shifted read of the 255 items shows up.
std::vector<std::string> mostTypes() {
    std::vector<std::string> types(255, "t");
    types[254] = "last";
    return types;
}

const ContentTypesCase kContentTypesCases[] = {
    {"no items", datakit::writeContentTypes({}), "", {}},
    {"an empty item", datakit::writeContentTypes({"", "wav"}), "", {"", "wav"}},
    {"the longest item", datakit::writeContentTypes({kLongestType}), "", {kLongestType}},
    {"the most items", datakit::writeContentTypes(mostTypes()), "", mostTypes()},
    {"bytes after the last item", withTail(kThreeTypes), "", {"wav", "audio/ogg", "mid"}},
    {"no count", {}, "the resource is empty", {}},
    {"cut before an item", cutTo(kThreeTypes, 5), "the resource ends after 1 of 3 items", {"wav"}},
    {"cut inside an item",
     cutTo(kThreeTypes, 8),
     "the resource ends inside item 2 of 3, after 2 of its 9 bytes",
     {"wav"}},
};

struct ContentTypesTableTest : SoundContentTypesTest, ::testing::WithParamInterface<ContentTypesCase> {};

TEST_P(ContentTypesTableTest, ReadsWholeOrSaysWhereItIsCut) {
    const ContentTypesCase& c = GetParam();
    putData(c.table);
    EXPECT_EQ(game::loadContentTypes(text("/types.bin")), c.problem);
    // A cut table is reported only by the returned text, never by a pending runtime exception.
    EXPECT_FALSE(rt::exceptionPending());
    for (std::size_t i = 0; i < c.items.size(); ++i)
        EXPECT_EQ(contentType(static_cast<std::int32_t>(i)), c.items[i]) << i;
    // The index just past the expected items must answer the default, so a partly read item is
    // never kept.
    EXPECT_EQ(contentType(static_cast<std::int32_t>(c.items.size())), "no details");
}

INSTANTIATE_TEST_SUITE_P(SoundData, ContentTypesTableTest, ::testing::ValuesIn(kContentTypesCases),
                         io_testing::NameByWhat{});

TEST_F(SoundContentTypesTest, ReadingTheTableLeavesAnOpenPackWhereItStood) {
    putData(datakit::writeContentTypes({"audio/x-wav"}));
    open("/p.pak");
    EXPECT_EQ(testing_support::bytesOf(game::packReadEntry(0)), (Bytes{1, 2, 3}));
    game::loadContentTypes(text("/types.bin"));
    // Entry 1 still follows entry 0 after the table load, so the open pack was not disturbed.
    EXPECT_EQ(testing_support::bytesOf(game::packReadEntry(1)), (Bytes{4, 5, 6, 7}));
    // A missing resource must not replace or clear the table already loaded.
    game::loadContentTypes(text("/missing.bin"));
    EXPECT_EQ(contentType(0), "audio/x-wav") << "read once";
}

} // namespace
