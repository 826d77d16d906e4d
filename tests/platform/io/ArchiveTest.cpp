/*
 * Tests how resources are served from the archive "data.bar". Each test writes an archive with
 * datakit::writeArchive into the program folder through the fixture's put. It then opens entries
 * through Class.getResourceAsStream and checks the bytes, the name matching, the stream bounds,
 * the buffering and how broken indexes are handled. The first load's answer is kept and a failed
 * load is not tried again, so a test must put its archive before its first lookup. Log lines
 * collected by the fixture count as events; a name that is not found is not one.
 */
#include "tools/datakit/Archive.h"
#include "classlib/io/DataInputStream.h"
#include "platform/io/Class.h"
#include "platform/io/File.h"
#include "platform/io/ResourceArchive.h"
#include "platform/io/ResourceInputStream.h"
#include "platform/lcdui/Image.h"
#include "tests/platform/io/IoFixture.h"
#include "tools/datakit/PngWriter.h"

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace io_testing;
using datakit::archiveEntry;
using datakit::Bytes;

// Fixture whose helpers wrap writing the archive and looking up resources, so each case can
// compare plain byte vectors.
struct ArchiveTest : IoTest {
    using IoTest::IoTest;
    // Writes under data.bar, the archive name the platform reads. The default options give an
    // index whose count and records match the entries.
    void putArchive(const std::vector<datakit::ArchiveEntry>& entries,
                    const datakit::ArchiveOptions& options = {}) {
        put("data.bar", datakit::writeArchive(entries, options));
    }
    // Uses the same lookup the game uses; it answers null when no entry matches the name.
    static lib::java_io_InputStream* resource(const char* name) {
        return platform::Class::getResourceAsStream(text(name));
    }
    // Every byte the resource serves, or none when there is no such resource.
    static std::optional<Bytes> served(const char* name) {
        lib::java_io_InputStream* in = resource(name);
        if (!in)
            return std::nullopt;
        return bytesOf(platform::readAllBytes(in));
    }
};

// A name must match an entry's whole name, ignoring case, after at most one leading slash is
// dropped. A prefix or an extension of the name finds nothing.
TEST_F(ArchiveTest, NamesMatchWholeIgnoringCaseAndOneLeadingSlash) {
    // "IMG/title.png" differs from "Img/Title.PNG" only in case, so it is never reached: the
    // earlier entry wins.
    putArchive({
        archiveEntry("constants.bin", "strings"),
        archiveEntry("Img/Title.PNG", "title"),
        archiveEntry("empty", ""),
        archiveEntry("IMG/title.png", "shadowed"),
        archiveEntry("sound", "pcm"),
    });
    struct Case {
        const char* name;
        const char* content; // null: no such resource
    };
    // "//constants.bin" misses because only one slash is stripped. "" and "/" reduce to an empty
    // name, and no entry has one.
    const Case cases[] = {
        {"/constants.bin", "strings"},
        {"constants.bin", "strings"},
        {"CONSTANTS.BIN", "strings"},
        {"//constants.bin", nullptr},
        {"constants.bi", nullptr},
        {"constants.bin2", nullptr},
        {"/img/title.png", "title"}, // the first of two names equal but for case
        {"empty", ""},
        {"soun", nullptr},
        {"sounds", nullptr},
        {"", nullptr},
        {"/", nullptr},
    };
    for (const Case& c : cases) {
        std::optional<Bytes> bytes = served(c.name);
        if (c.content) {
            ASSERT_TRUE(bytes.has_value()) << c.name;
            EXPECT_EQ(*bytes, asBytes(c.content)) << c.name;
        } else {
            EXPECT_FALSE(bytes.has_value()) << c.name;
        }
    }
    // A lookup that fails answers null without leaving an exception pending.
    EXPECT_FALSE(rt::exceptionPending());
    EXPECT_TRUE(log.lines().empty()) << "a name not found is no event";
}

// An entry stream stops at its entry's last byte, even though "next" follows in the same file.
TEST_F(ArchiveTest, AnEntryStreamIsBoundedToItsEntry) {
    putArchive({archiveEntry("ten", "0123456789"), archiveEntry("next", "NEXT")});
    rt::ByteArray* b = rt::newByteArray(100);

    lib::java_io_InputStream* in = resource("ten");
    ASSERT_NE(in, nullptr);
    // Entry streams have their own class; a .bar file opened from disk gets the plain InputStream
    // class instead (see BarNamesAreFilesFirst).
    EXPECT_EQ(in->classId(), rt::ClassId::javax_microedition_io_ResourceInputStream);
    EXPECT_EQ(in->available(), 10);
    EXPECT_EQ(in->read(b, 0, 100), 10);
    EXPECT_EQ(bytesOf(b).at(9), '9');
    // At the end, a bulk read returns 0 and leaves an EOFException pending rather than returning
    // -1.
    EXPECT_EQ(in->read(b, 0, 100), 0);
    EXPECT_EQ(takePending(), rt::toInt(rt::ClassId::java_io_EOFException)) << "not -1";
    EXPECT_EQ(in->read(b, 0, 0), 0);
    EXPECT_EQ(takePending(), rt::toInt(rt::ClassId::java_io_EOFException))
        << "nothing left, whatever the length";
    // A single-byte read reports the end as -1.
    EXPECT_EQ(in->read(), -1);
    EXPECT_EQ(in->available(), 0);
    EXPECT_EQ(in->skip(5), 0);

    in = resource("ten");
    EXPECT_EQ(in->read(), '0');
    // A negative skip does not move the stream and answers 0. A file stream answers such a skip
    // with the negative count unchanged.
    EXPECT_EQ(in->skip(-4), 0);
    // One byte has been read, so 9 of the 10 remain. The skip is clamped to 9 and does not run
    // into "next".
    EXPECT_EQ(in->skip(1000), 9) << "up to the entry's end";
    EXPECT_EQ(in->read(), -1);

    // mark and reset go back in the file and in the count of bytes consumed.
    in = resource("ten");
    EXPECT_TRUE(in->markSupported());
    EXPECT_EQ(in->skip(2), 2);
    // The mark is taken at offset 2. Reading 8 bytes and resetting restores both the position and
    // available(), which is 8 again.
    in->mark(0);
    EXPECT_EQ(in->read(b, 0, 100), 8);
    in->reset();
    EXPECT_EQ(in->available(), 8);
    EXPECT_EQ(in->read(b, 0, 100), 8);
    EXPECT_EQ(bytesOf(b).at(0), '2');
    in->close();
}

// The index's offset and size can point outside the file. The stream serves only the bytes the
// file really holds in that range.
TEST_F(ArchiveTest, EntriesReachingPastTheFileServeOnlyTheBytesThere) {
    datakit::ArchiveEntry cut = archiveEntry("cut", "abcdef");
    cut.indexedSize = 1000;
    datakit::ArchiveEntry beyond = archiveEntry("beyond", "");
    beyond.indexedOffset = 5000;
    beyond.indexedSize = 10;
    datakit::ArchiveEntry negative = archiveEntry("negative", "xyz");
    negative.indexedOffset = -2;
    datakit::ArchiveEntry negativeSize = archiveEntry("negativeSize", "xyz");
    negativeSize.indexedSize = -1;
    // "cut" comes last so that its data ends the file. Its indexed size of 1000 then reaches past
    // the end, and only the 6 real bytes are served.
    putArchive({negative, negativeSize, beyond, cut});

    EXPECT_EQ(served("cut"), asBytes("abcdef"));
    lib::java_io_InputStream* in = resource("cut");
    EXPECT_EQ(in->available(), 6);
    auto* data = rt::make<lib::java_io_DataInputStream>(in);
    // readFully asks for 1000 bytes, gets 6 and then raises EOFException.
    data->readFully(rt::newByteArray(1000));
    EXPECT_EQ(takePending(), rt::toInt(rt::ClassId::java_io_EOFException))
        << "the entry ends at its last real byte";

    // An offset past the end, a negative offset and a negative size each still open a stream, but
    // that stream reports 0 available and reads -1 at once.
    for (const char* name : {"beyond", "negative", "negativeSize"}) {
        in = resource(name);
        ASSERT_NE(in, nullptr) << name;
        EXPECT_EQ(in->available(), 0) << name;
        EXPECT_EQ(in->read(), -1) << name;
    }
}

TEST_F(ArchiveTest, AFileShorterThanItsLengthEndsTheReadsOfAnEntry) {
    // The archive shrinks after the entry was opened: reads stop making
    // progress, and readers take that for the end of the data.
    putArchive({archiveEntry("long", std::string(100000, 'x'))});
    lib::java_io_InputStream* in = resource("long");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(in->read(), 'x');
    // The file is cut to 1000 bytes while the stream is open.
    fs::resize_file(inProgramFolder("data.bar"), 1000);
    // available() comes from the indexed size: 100000 minus the 1 byte read is 99999.
    EXPECT_EQ(in->available(), 99999) << "as far as the stream knows";
    // readAllBytes stops at the first read that brings nothing, so the shrink ends the data
    // without raising anything.
    rt::ByteArray* all = platform::readAllBytes(in);
    ASSERT_NE(all, nullptr);
    EXPECT_LT(all->length(), 20000) << "what the file's buffer still held, at most";
    EXPECT_FALSE(rt::exceptionPending());
}

// When data.bar is absent the index is empty: one log line names the path that could not be
// opened, and the first lookup finds nothing.
TEST_F(ArchiveTest, AMissingArchiveIsAnEmptyIndexLoadedOnce) {
    EXPECT_EQ(resource("/constants.bin"), nullptr);
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains("data.bar: cannot open \\program files\\brivanta\\vorlax rally\\data.bar"));
    EXPECT_FALSE(platform::ResourceArchive::loadIndex()) << "the first load's answer";

    // An archive written after the failed load is ignored, because the load is not repeated and no
    // second log line appears.
    putArchive({archiveEntry("constants.bin", "late")});
    EXPECT_EQ(resource("/constants.bin"), nullptr) << "a failed load is not tried again";
    EXPECT_FALSE(platform::ResourceArchive::loadIndex());
    EXPECT_EQ(log.lines().size(), 1u);
}

// One row of the broken-index table. When logged is null, loadIndex is expected to return true.
// secondServed says whether "second" can be opened.
struct BrokenIndex {
    const char* what;
    std::vector<datakit::ArchiveEntry> entries;
    datakit::ArchiveOptions options;
    const char* logged; // null: a whole index, nothing logged
    const char* first;  // what entry "first" serves; null: no such entry
    bool secondServed;
};

struct BrokenIndexTest : ArchiveTest, ::testing::WithParamInterface<BrokenIndex> {};

const std::vector<datakit::ArchiveEntry> kTwoEntries{archiveEntry("first", "1"), archiveEntry("second", "2")};

// The second entry's name is length characters of 'n'. With 0xFFFF it is the longest name the
// index's name-length field holds.
std::vector<datakit::ArchiveEntry> withName(std::size_t length) {
    return {archiveEntry("first", "1"), archiveEntry(std::string(length, 'n'), "2")};
}

// The index of the two entries below: 2 count bytes, then 2 + 5 + 8 bytes for
// "first" and 2 + 6 + 8 for "second"; their data follows at 33 and 34. An
// archive cut inside its index has lost the data too: an entry it still
// names serves nothing. The entries read whole before a fault stay.
const BrokenIndex kBrokenIndexes[] = {
    {"negative count",
     kTwoEntries,
     {.indexedCount = -3, .truncateTo = {}},
     "data.bar: the entry count is -3",
     nullptr,
     false},
    {"count past the records", kTwoEntries, {.indexedCount = 3, .truncateTo = {}}, "entry 3 of 3", "1", true},
    {"cut inside the second record",
     kTwoEntries,
     {.indexedCount = {}, .truncateTo = 20},
     "data.bar: the index is cut at entry 2 of 2",
     "",
     false},
    {"cut inside the first record",
     kTwoEntries,
     {.indexedCount = {}, .truncateTo = 12},
     "data.bar: the index is cut at entry 1 of 2",
     nullptr,
     false},
    {"no count",
     kTwoEntries,
     {.indexedCount = {}, .truncateTo = 1},
     "data.bar: the file ends before its entry count",
     nullptr,
     false},
    {"empty index", kTwoEntries, {.indexedCount = 0, .truncateTo = {}}, nullptr, nullptr, false},
    {"a count far past the records",
     kTwoEntries,
     {.indexedCount = 0x7FFF, .truncateTo = {}},
     "data.bar: the index is cut at entry 3 of 32767",
     "1",
     true},
    {"the longest name", withName(0xFFFF), {}, nullptr, "1", false},
};

// Walking through the layout above: the first record spans bytes 2 to 17 and the second spans 17
// to 33. A cut at 20 therefore keeps "first" indexed, but its data at 33 is gone, so it serves
// empty bytes rather than nothing. A cut at 12 loses "first" as well. With a count of 3 or 32767,
// a third record would start at 33, where only 2 data bytes remain, so the two whole entries are
// still served.
TEST_P(BrokenIndexTest, KeepsTheEntriesReadWholeAndSaysWhatIsWrong) {
    const BrokenIndex& c = GetParam();
    putArchive(c.entries, c.options);
    // loadIndex returns true only for an index read whole.
    EXPECT_EQ(platform::ResourceArchive::loadIndex(), c.logged == nullptr);
    std::optional<Bytes> first = served("first");
    ASSERT_EQ(first.has_value(), c.first != nullptr);
    if (first) {
        EXPECT_EQ(*first, asBytes(c.first));
    }
    EXPECT_EQ(served("second").has_value(), c.secondServed);
    if (c.logged) {
        // Each broken index produces exactly one log line, which contains the expected message.
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_NE(log.lines()[0].find(c.logged), std::string::npos) << log.lines()[0];
    } else {
        EXPECT_TRUE(log.lines().empty());
    }
    EXPECT_FALSE(rt::exceptionPending());
}

INSTANTIATE_TEST_SUITE_P(Archive, BrokenIndexTest, ::testing::ValuesIn(kBrokenIndexes), NameByWhat{});

using ArchiveWithGameHeapsTest = WithGameHeaps<ArchiveTest>;

// The largest count and the longest name the index's fields hold, whose
// names take more than a test's small heaps.
TEST_F(ArchiveWithGameHeapsTest, TheMostEntriesAndTheLongestNameAreServed) {
    // 0x7FFE numbered entries plus the long name make 0x7FFF entries, the largest count the test
    // gives the index.
    std::vector<datakit::ArchiveEntry> entries;
    for (std::int32_t i = 0; i < 0x7FFE; ++i)
        entries.push_back(archiveEntry("e" + std::to_string(i), std::to_string(i)));
    const std::string longest(0xFFFF, 'n');
    entries.push_back(archiveEntry(longest, "long"));
    putArchive(entries);
    EXPECT_TRUE(platform::ResourceArchive::loadIndex());
    for (const char* name : {"e0", "e16383", "e32765"})
        EXPECT_EQ(served(name), asBytes(name + 1)) << name;
    EXPECT_EQ(served(longest.c_str()), asBytes("long"));
    // A leading slash is stripped from the longest name as from any other.
    EXPECT_EQ(served(("/" + longest).c_str()), asBytes("long"));
    // The loop stopped at e32765, so e32766 names nothing.
    EXPECT_EQ(served("e32766"), std::nullopt);
    EXPECT_TRUE(log.lines().empty());
}

// A name ending in ".bar" is first tried as a device file, then as an archive entry.
TEST_F(ArchiveTest, BarNamesAreFilesFirst) {
    put("extra.bar", asBytes("the whole file"));
    putArchive({archiveEntry("pack.bar", "packed"), archiveEntry("extra.bar", "archived")});
    // The folder part and "EXTRA" differ from the host file only in case, yet the file is found,
    // because the ".bar" suffix is spelled exactly.
    std::string device = std::string(kProgramFolder) + "\\EXTRA.bar";
    lib::java_io_InputStream* file = resource(device.c_str());
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->classId(), rt::ClassId::java_io_InputStream) << "a file stream, not an entry";
    EXPECT_EQ(bytesOf(platform::readAllBytes(file)), asBytes("the whole file"));

    // No file "pack.bar" exists, so the lookup falls back to the archive.
    EXPECT_EQ(served("pack.bar"), asBytes("packed")) << "no such file: the archive's entry";
    // "/extra.bar" is not a device path, so the archive's entry is served even though a file of
    // that name exists.
    EXPECT_EQ(served("/extra.bar"), asBytes("archived")) << "a name that is no device path";
    // ".BAR" fails the suffix test, so the name goes to the archive, which holds no entry with a
    // full device path.
    EXPECT_EQ(served((std::string(kProgramFolder) + "\\extra.BAR").c_str()), std::nullopt)
        << "\".BAR\" is not \".bar\"";
}

TEST_F(ArchiveTest, ReadsOfEveryLengthServeTheEntrysBytesInOrder) {
    // Reads, skips and a mark across the stream's buffer, whose first fill is
    // small and whose later ones are large, between two other entries.
    std::string bytes(20000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    putArchive(
        {archiveEntry("before", "BEFORE"), archiveEntry("long", bytes), archiveEntry("after", "AFTER")});
    lib::java_io_InputStream* in = resource("long");
    ASSERT_NE(in, nullptr);
    rt::ByteArray* b = rt::newByteArray(9000);
    std::size_t at = 0;
    // Reads up to length bytes into b and expects min(length, bytes left) of them. It checks them
    // against the expected slice and advances at.
    auto expectRead = [&](std::int32_t length) {
        const std::int32_t got = in->read(b, 0, length);
        ASSERT_EQ(got, std::min<std::int32_t>(length, static_cast<std::int32_t>(bytes.size() - at)))
            << "at " << at;
        Bytes read = bytesOf(b);
        EXPECT_EQ(std::string(read.begin(), read.begin() + got),
                  bytes.substr(at, static_cast<std::size_t>(got)))
            << "at " << at;
        at += static_cast<std::size_t>(got);
    };
    EXPECT_EQ(in->read(), static_cast<std::uint8_t>(bytes[0]));
    at = 1;
    // The lengths lie around 64 and 4096, and a single-byte read follows each one. After the loop,
    // at is 1 + 12480 + 7 = 12488.
    for (std::int32_t length : {1, 62, 64, 65, 4095, 4096, 4097}) {
        expectRead(length);
        EXPECT_EQ(in->read(), static_cast<std::uint8_t>(bytes[at])) << "at " << at;
        ++at;
    }
    in->mark(0);
    const std::size_t marked = at;
    // The skip moves from 12488 to 15488. The 9000-byte read that follows gets only the 4512 bytes
    // left.
    EXPECT_EQ(in->skip(3000), 3000);
    at += 3000;
    expectRead(9000);
    // After the reset, 100 bytes are read from 12488. The next 9000-byte request gets the
    // remaining 7412 and ends exactly at 20000.
    in->reset();
    at = marked;
    expectRead(100);
    expectRead(9000);
    EXPECT_EQ(in->available(), 0);
    // Reading "long" to its end did not spill into the following entry or change it.
    EXPECT_EQ(served("after"), asBytes("AFTER"));
    EXPECT_FALSE(rt::exceptionPending());
}

TEST_F(ArchiveTest, AFirstReadOfAnyLengthServesTheEntrysBytesAndLeavesTheRest) {
    // A stream's first read, before any fill, of lengths about the first
    // fill's and the buffer's; then a byte and the rest, read after it.
    std::string bytes(5000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 11 + i / 253);
    putArchive({archiveEntry("long", bytes), archiveEntry("after", "AFTER")});
    for (std::int32_t length : {1, 63, 64, 65, 4095, 4096, 4097}) {
        lib::java_io_InputStream* in = resource("long");
        ASSERT_NE(in, nullptr);
        // The array is exactly length bytes, so the read must fill it completely on a fresh
        // stream.
        rt::ByteArray* b = rt::newByteArray(length);
        ASSERT_EQ(in->read(b, 0, length), length) << length;
        const Bytes head = bytesOf(b);
        EXPECT_EQ(std::string(head.begin(), head.end()), bytes.substr(0, static_cast<std::size_t>(length)))
            << length;
        EXPECT_EQ(in->read(), static_cast<std::uint8_t>(bytes[static_cast<std::size_t>(length)])) << length;
        // Whatever follows the first read and the single byte: for 4097 that is 5000 - 4097 - 1 =
        // 902 bytes.
        const std::int32_t rest = static_cast<std::int32_t>(bytes.size()) - length - 1;
        rt::ByteArray* tail = rt::newByteArray(rest);
        ASSERT_EQ(in->read(tail, 0, rest), rest) << length;
        const Bytes after = bytesOf(tail);
        EXPECT_EQ(std::string(after.begin(), after.end()), bytes.substr(static_cast<std::size_t>(length) + 1))
            << length;
        EXPECT_EQ(in->available(), 0) << length;
        in->close();
    }
    EXPECT_EQ(served("after"), asBytes("AFTER"));
    EXPECT_FALSE(rt::exceptionPending());
}

// Each stream has its own position, even two streams on the same entry.
TEST_F(ArchiveTest, EntryStreamsReadApartAndClosingOneLeavesTheOthers) {
    putArchive({archiveEntry("a", "AAAA"), archiveEntry("b", "BBBB")});
    lib::java_io_InputStream* a = resource("a");
    lib::java_io_InputStream* b = resource("b");
    lib::java_io_InputStream* a2 = resource("a");
    EXPECT_EQ(a->read(), 'A');
    EXPECT_EQ(b->read(), 'B');
    EXPECT_EQ(a->read(), 'A');
    // a2 is untouched by the two reads on a and still has all 4 bytes.
    EXPECT_EQ(a2->available(), 4);
    a->close();
    // Closing a does not stop a2 from reading.
    EXPECT_EQ(a2->read(), 'A');
}

// An image by resource name is decoded from the archive's entry, found as
// every resource is; a name the archive lacks gives no image.
TEST_F(ArchiveTest, AnImageByResourceNameIsDecodedFromItsEntry) {
    const std::vector<std::uint32_t> pixels{0xFFFF0000, 0x8000FF00, 0xFF0000FF,
                                            0x00000000, 0xFFFFFFFF, 0xF0123456};
    putArchive({archiveEntry("constants.bin", "strings"),
                archiveEntry("img/car.png", datakit::writePng(3, 2, pixels))});
    using Image = platform::javax_microedition_lcdui_Image;
    for (const char* name : {"/img/car.png", "img/car.png", "/IMG/Car.PNG"}) {
        Image* image = Image::createImage(text(name));
        ASSERT_NE(image, nullptr) << name;
        EXPECT_EQ(image->getWidth(), 3) << name;
        EXPECT_EQ(image->getHeight(), 2) << name;
        // PNG pixels are stored at four bits a channel.
        EXPECT_EQ(image->pixelType(), Image::kArgb4444) << name;
        rt::IntArray* argb = rt::newIntArray(6);
        image->getRGB(argb, 0, 3, 0, 0, 3, 2);
        // Four bits a channel, each widened again by 17.
        const std::vector<std::int32_t> expected{
            static_cast<std::int32_t>(0xFFFF0000), static_cast<std::int32_t>(0x8800FF00),
            static_cast<std::int32_t>(0xFF0000FF), 0,
            static_cast<std::int32_t>(0xFFFFFFFF), static_cast<std::int32_t>(0xFF113355)};
        // For example, 0xF0123456 keeps F, 1, 3 and 5, which come back as 0xFF113355, and 0x80
        // alpha becomes 0x88. Fully transparent black stays 0.
        EXPECT_EQ(std::vector<std::int32_t>(argb->elements(), argb->elements() + 6), expected) << name;
    }
    EXPECT_TRUE(log.lines().empty());
    // A missing image gives null and logs a NullPointer line, but leaves no exception pending.
    EXPECT_EQ(Image::createImage(text("img/none.png")), nullptr);
    EXPECT_TRUE(log.contains("NullPointer"));
    EXPECT_FALSE(rt::exceptionPending());
}

} // namespace
