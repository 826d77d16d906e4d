// Where pack files come from: the resource archive, and, with their
// settings on, record stores and one index of packs served from memory.
// Each source is read through the pack reader as the loaders read it.

#include "game/data/PackSource.h"
#include "classlib/io/InputStream.h"
#include "game/data/RecordStorage.h"
#include "host/stressSwitches.h"
#include "runtime/OutOfStore.h"
#include "tests/game/data/DataFixture.h"

#include <string>
#include <vector>

namespace {

using namespace data_testing;
using datakit::Bytes;

enum class Source { Archive, RecordStore, Index };

struct SourceCase {
    const char* what;
    Source source;
    const char* index; // the index resource's name
    const char* file;
    // What the stream holds: the part file of that name of the archive
    // ("p.pak", "p.pak.1", "short.pak"), the store's record ("store"), or
    // nothing ("").
    const char* holds;
    const char* logged = nullptr; // a part of the one log line, when one
    bool fillsHeap = false;       // the index takes more than the object heap
};

struct PackSourceTest : DataTest, testing::WithParamInterface<SourceCase> {
    // Pack p.pak of five entries over two parts, the same pack as store
    // q.pak's record, an index of the archive's files and a cut one.
    std::vector<Bytes> entries = {datakit::packEntry(1, Bytes{10, 11}), datakit::packEntry(2, Bytes{20}),
                                  datakit::packEntry(3, Bytes{30, 31, 32}), datakit::packEntry(4, Bytes{}),
                                  datakit::packEntry(5, Bytes{50, 51})};
    std::vector<Bytes> parts = datakit::writePack(entries, {0, 3});

    // On the game's heaps: an index of the most files takes more than a
    // test's small ones.
    PackSourceTest()
        : DataTest(rt::RuntimeOptions{}.objectHeapSize, rt::RuntimeOptions{}.bufferHeapSize) {
        testing_support::installConstantStrings({{rt::constants::kDefaultMessage, ""},
                                                 {rt::constants::kPackPartSeparator, "."},
                                                 {rt::constants::kResourcePrefix, "/"},
                                                 {rt::constants::kTextEncoding, "UTF-8"},
                                                 {rt::constants::kPackIndexResource, GetParam().index},
                                                 {rt::constants::kPackIndexFailed, "no index "},
                                                 {rt::constants::kPackFileFailed, "no pack file "},
                                                 {rt::constants::kRecordStorePathSeparator, "\\"},
                                                 {rt::constants::kRecordStorePrefix, "rms_"},
                                                 {rt::constants::kRecordStoreSuffix, ".dat"},
                                                 {rt::constants::kRecordStoreRecordInfix, "_"}});
        std::vector<datakit::ArchiveEntry> files = datakit::packArchiveEntries(u"p.pak", u".", parts);
        const Bytes index = datakit::writePackIndex({{"p.pak", static_cast<std::uint32_t>(parts[0].size())},
                                                     {"p.pak.1", static_cast<std::uint32_t>(parts[1].size())},
                                                     {"short.pak", 100}});
        files.push_back({u"packs.idx", index, {}, {}});
        files.push_back({u"cut.idx", Bytes(index.begin(), index.begin() + 12), {}, {}});
        // The index's fields at sizes the format allows: thousands of files
        // (past 4,096, once the most), a name of thousands of bytes, bytes
        // after the last file; none; a size no array holds; and more files
        // than the object heap takes.
        std::vector<datakit::PackIndexEntry> many;
        for (int i = 0; i < 5000; ++i)
            many.push_back({"f" + std::to_string(i), 1});
        many.push_back({std::string(3000, 'n'), 1});
        many.push_back({"p.pak", static_cast<std::uint32_t>(parts[0].size())});
        Bytes wide = datakit::writePackIndex(many);
        wide.insert(wide.end(), 5, 0xEE);
        files.push_back({u"wide.idx", wide, {}, {}});
        for (int i = 5000; i < 200000; ++i)
            many.push_back({"f" + std::to_string(i), 1});
        files.push_back({u"more.idx", datakit::writePackIndex(many), {}, {}});
        files.push_back({u"empty.idx", datakit::writePackIndex({}), {}, {}});
        files.push_back({u"huge.idx", datakit::writePackIndex({{"p.pak", 0x80000000u}}), {}, {}});
        files.push_back({u"short.pak", Bytes(40, 7), {}, {}});
        putArchive(files);
        EXPECT_TRUE(game::rmsWrite(text("q.pak"), byteArray(parts[0]), 0,
                                   static_cast<std::int32_t>(parts[0].size())));
        EXPECT_TRUE(game::rmsWrite(text("q.pak.1"), byteArray(parts[1]), 0,
                                   static_cast<std::int32_t>(parts[1].size())));
        game::config().USE_RMS_PACKS = GetParam().source == Source::RecordStore ? 1 : 0;
        game::config().USE_PACK_INDEX = GetParam().source == Source::Index ? 1 : 0;
        log.clear();
    }
    ~PackSourceTest() override { game::OrvelLibConfig::staticInit(); }

    Bytes expected(const std::string& holds) const {
        if (holds == "p.pak")
            return parts[0];
        if (holds == "p.pak.1")
            return parts[1];
        return {};
    }
    static Bytes drain(lib::java_io_InputStream* in) {
        Bytes out;
        for (std::int32_t b = in->read(); b >= 0; b = in->read())
            out.push_back(static_cast<std::uint8_t>(b));
        return out;
    }
};

TEST_P(PackSourceTest, AFileComesFromTheSourceItsSettingsChoose) {
    const SourceCase& c = GetParam();
    if (c.fillsHeap) {
        // Filling the heap object by object takes a collection an object
        // where one comes before every allocation (many minutes); the game's
        // stress copies collect on each path's first rounds.
        if (host::collectionStress() == host::CollectionStress::EveryAllocation)
            GTEST_SKIP() << "fills the heap";
        // Nothing of the index is kept: the next open reads it again.
        EXPECT_THROW((void)game::packOpenFile(text(c.file)), rt::OutOfStore);
        EXPECT_EQ(game::packSourceStatics().s_packIndexNumbers, nullptr);
        EXPECT_EQ(game::packSourceStatics().s_packIndexCache, nullptr);
        return;
    }
    lib::java_io_InputStream* in = game::packOpenFile(text(c.file));
    const std::string holds = c.holds;
    if (holds.empty()) {
        EXPECT_EQ(in, nullptr);
    } else {
        ASSERT_NE(in, nullptr);
        EXPECT_EQ(drain(in), holds == "store" ? parts[0] : expected(holds));
    }
    if (c.logged) {
        ASSERT_EQ(log.lines().size(), 1u) << testing::PrintToString(log.lines());
        EXPECT_TRUE(log.contains(c.logged)) << log.lines().front();
    } else {
        EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    }
}

const SourceCase kSources[] = {
    {"the archive", Source::Archive, "/packs.idx", "/p.pak", "p.pak"},
    {"the archive's second part", Source::Archive, "/packs.idx", "/p.pak.1", "p.pak.1"},
    {"the archive without the file", Source::Archive, "/packs.idx", "/none.pak", ""},
    {"the archive, for a store's name", Source::Archive, "/packs.idx", "q.pak", ""},
    {"a store", Source::RecordStore, "/packs.idx", "q.pak", "store"},
    {"the archive beside the stores", Source::RecordStore, "/packs.idx", "/p.pak", "p.pak"},
    {"a store that holds no record", Source::RecordStore, "/packs.idx", "none.pak", ""},
    {"the index", Source::Index, "/packs.idx", "/p.pak", "p.pak"},
    {"the index's second part", Source::Index, "/packs.idx", "/p.pak.1", "p.pak.1"},
    {"a file the index does not list", Source::Index, "/packs.idx", "/none.pak", "",
     "no pack file /none.pak: the index does not list it"},
    {"a file shorter than the index says", Source::Index, "/packs.idx", "/short.pak", "",
     "no pack file /short.pak: the resource holds less than the index's size"},
    {"a cut index", Source::Index, "/cut.idx", "/p.pak", "",
     "no index /cut.idx: it lists 3 files in 8 bytes"},
    {"an index of many files and a long name", Source::Index, "/wide.idx", "/p.pak", "p.pak"},
    {"an index of no files", Source::Index, "/empty.idx", "/p.pak", "",
     "no pack file /p.pak: the index does not list it"},
    {"a size past any array", Source::Index, "/huge.idx", "/p.pak", "",
     "no index /huge.idx: file 0 is listed with 2147483648 bytes"},
    {"more files than the heap takes", Source::Index, "/more.idx", "/p.pak", "", nullptr, true},
    {"no index", Source::Index, "/none.idx", "/p.pak", "", "no index /none.idx: no such resource"},
};

INSTANTIATE_TEST_SUITE_P(Files, PackSourceTest, testing::ValuesIn(kSources), io_testing::NameByWhat{});

// Through the pack reader, each source serves every entry of both parts, in
// any order; the index reads each file once.
struct PackSourceReadTest : PackSourceTest {};

TEST_P(PackSourceReadTest, ThePackReaderReadsEveryEntryFromIt) {
    const SourceCase& c = GetParam();
    for (int round = 0; round < 2; ++round) {
        game::packStatics().s_packName = nullptr;
        game::packOpen(text(c.file));
        for (std::int32_t entry : {4, 0, 2, 3, 1}) {
            SCOPED_TRACE(entry);
            const Bytes& stored = entries[static_cast<std::size_t>(entry)];
            EXPECT_EQ(bytesOf(game::packReadEntry(entry)), Bytes(stored.begin() + 1, stored.end()));
            EXPECT_EQ(game::packStatics().s_packEntryHeader, stored[0]);
        }
        game::closeStream();
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    if (c.source == Source::Index) {
        EXPECT_EQ(game::packSourceStatics().s_packIndexCache->length(), 3);
    }
}

const SourceCase kReadSources[] = {
    {"the archive", Source::Archive, "/packs.idx", "/p.pak", "p.pak"},
    {"a store", Source::RecordStore, "/packs.idx", "q.pak", "store"},
    {"the index", Source::Index, "/packs.idx", "/p.pak", "p.pak"},
};

INSTANTIATE_TEST_SUITE_P(Packs, PackSourceReadTest, testing::ValuesIn(kReadSources),
                         io_testing::NameByWhat{});

} // namespace
