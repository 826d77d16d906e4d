/*
 * Tests the File class and its streams against files in the host program folder. Device paths are
 * lower-cased and mapped into that folder, and paths outside it or unmapped are refused. Input
 * streams count from the length measured when they open, output streams and create empty a file,
 * and replaceContents writes a separate temporary before the old file is replaced. Failures come
 * back as null, false or 0 with no exception pending. readAllBytes is checked against a stub
 * stream, and the last test reads while another guest task keeps forcing collections.
 */
#include "platform/io/File.h"
#include "platform/io/FileInputStream.h"
#include "platform/io/FileOutputStream.h"
#include "tests/platform/io/IoFixture.h"
#include "tests/support/GuestTask.h"

#include <atomic>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

using namespace io_testing;
using platform::FileInputStream;
using File = platform::javax_microedition_io_File;

struct FileTest : IoTest {
    // Builds a File from the fixture's device path for name.
    File* file(const std::string& name) { return rt::make<File>(devicePath(name)); }
};

TEST_F(FileTest, PathsAreKeptInSmallLettersAndOnlyTheDevicePartIsMatchedWithoutCase) {
    put("mixed.txt", asBytes("lower"));
    put("Upper.txt", asBytes("upper"));
    // The whole path is given in mixed case; path() keeps it in lower case, and the mapped folder
    // is matched ignoring case.
    File* mixed = rt::make<File>(text("\\PROGRAM FILES\\Brivanta\\Vorlax Rally\\MiXeD.TXT"));
    EXPECT_TRUE(mixed->path()->equalsCString("\\program files\\brivanta\\vorlax rally\\mixed.txt"));
    EXPECT_EQ(bytesOf(mixed->readAll()), asBytes("lower"));
    // The host file is "Upper.txt", but the File asks for "upper.txt", which is not on the host.
    EXPECT_FALSE(file("Upper.txt")->exists()) << "opened as upper.txt, which is not there";

    // Only A to Z change: a Latin-1 capital stays as it is.
    File* accented = file("\xC9t\xC9.BIN");
    // "\xC9t\xC9.BIN" is 7 characters, so length - 7 is its first character, which stays U+00C9.
    EXPECT_EQ(accented->path()->charAt(accented->path()->length() - 7), u'\u00C9');

    // The root paths keep their capitals; only paths given to File are lower-cased.
    EXPECT_TRUE(platform::getProgramFilesPath()->equalsCString("\\Program Files"));
    EXPECT_TRUE(platform::getProgramFolderPath()->equalsCString(kProgramFolder));
}

TEST_F(FileTest, AnInputStreamCountsFromTheLengthItMeasuredAtTheStart) {
    put("ten.bin", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    FileInputStream* in = file("ten.bin")->openInputStream();
    ASSERT_NE(in, nullptr);
    rt::ByteArray* b = rt::newByteArray(8);
    EXPECT_EQ(in->available(), 10);
    EXPECT_EQ(in->read(b, 0, 4), 4);
    EXPECT_EQ(bytesOf(b), (datakit::Bytes{0, 1, 2, 3, 0, 0, 0, 0}));
    EXPECT_EQ(in->available(), 6);

    in->mark(0);
    EXPECT_EQ(in->read(b, 4, 4), 4);
    in->reset();
    // The mark was taken after 4 bytes, so the reset makes the next byte read 4.
    EXPECT_EQ(in->read(), 4) << "reset goes back to the mark";

    EXPECT_EQ(in->skip(0), 0);
    EXPECT_EQ(in->skip(-3), -3) << "answered unchanged, without moving";
    EXPECT_EQ(in->available(), 5);
    // The skip answers 100 though only 5 bytes remain, and available() goes to 5 - 100 = -95.
    EXPECT_EQ(in->skip(100), 100);
    EXPECT_LT(in->available(), 0);
    EXPECT_EQ(in->read(b, 0, 4), 0) << "the end of a file reads as 0, never -1";
    EXPECT_EQ(in->read(), -1);

    log.clear();
    // Offset 6 plus length 4 passes the end of the 8-byte array. The read returns 0 and logs the
    // bounds error without leaving it pending.
    EXPECT_EQ(in->read(b, 6, 4), 0);
    EXPECT_TRUE(log.contains("ArrayIndexOutOfBounds")) << "a range outside the array is refused";
    EXPECT_EQ(in->read(b, 0, 0), 0);

    in->close();
    // A second close is accepted, and a read after close gives -1.
    in->close();
    EXPECT_EQ(in->read(), -1);
    EXPECT_FALSE(rt::exceptionPending()) << "no file operation raises";
}

TEST_F(FileTest, CreateAndOpenOutputStreamEmptyAnExistingFile) {
    put("fifty.bin", datakit::Bytes(50, 7));
    File* fifty = file("fifty.bin");
    EXPECT_EQ(fifty->length(), 50);
    // create on an existing file empties it.
    EXPECT_TRUE(fifty->create());
    EXPECT_EQ(fifty->length(), 0);
    EXPECT_TRUE(fifty->exists());

    put("old.bin", asBytes("old content"));
    platform::FileOutputStream* out = file("old.bin")->openOutputStream();
    ASSERT_NE(out, nullptr);
    EXPECT_TRUE(fileContent("old.bin").empty()) << "truncated before anything is written";
    // Only the low byte of 0x141 is written, 0x41, which is 'A'. Then offset 1 and length 2 of
    // "xyz" add "yz".
    out->write(0x141);
    out->write(byteArray(asBytes("xyz")), 1, 2);
    out->write(byteArray(asBytes("!")));
    out->close();
    out->close();
    EXPECT_EQ(fileContent("old.bin"), asBytes("Ayz!"));

    File* fresh = file("New.bin");
    EXPECT_FALSE(fresh->exists());
    EXPECT_TRUE(fresh->create());
    // The file is created as "new.bin", in lower case.
    EXPECT_TRUE(fs::exists(inProgramFolder("new.bin")));
}

TEST_F(FileTest, WhatCannotBeOpenedFailsQuietly) {
    const char* paths[] = {
        "\\Program Files\\Brivanta\\Vorlax Rally\\missing.bin", // no such file
        "\\Program Files\\Brivanta\\Vorlax Rally\\no folder\\a.bin",
        "\\Windows\\a.bin",                                   // a folder the host does not map
        "\\Program Files\\Brivanta\\Vorlax Rally\\..\\x.bin", // leaves its folder
        "relative.bin",
    };
    for (const char* path : paths) {
        File* nothing = rt::make<File>(text(path));
        EXPECT_FALSE(nothing->exists()) << path;
        EXPECT_EQ(nothing->length(), 0) << path;
        EXPECT_EQ(nothing->openInputStream(), nullptr) << path;
        EXPECT_EQ(nothing->readAll(), nullptr) << path;
        // The missing file can still be created in its folder, so the output checks are skipped
        // for it.
        if (std::string(path) != paths[0]) {
            EXPECT_EQ(nothing->openOutputStream(), nullptr) << path;
            EXPECT_FALSE(nothing->create()) << path;
        }
    }
    // The ".." path created nothing in the parent folder.
    EXPECT_FALSE(fs::exists(programFolder().parent_path() / "x.bin"));
    EXPECT_FALSE(rt::exceptionPending());
}

TEST_F(FileTest, ReadAllGivesEveryByteAndListIsAlwaysEmpty) {
    datakit::Bytes big(5000);
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<std::uint8_t>(i * 7);
    put("big.bin", big);
    put("empty.bin", {});
    EXPECT_EQ(bytesOf(file("big.bin")->readAll()), big);
    rt::ByteArray* empty = file("empty.bin")->readAll();
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->length(), 0);

    // list answers an empty array for this folder and filter.
    rt::ObjectArray* names = rt::make<File>(text(kProgramFolder))->list(text("rms"), text(".dat"));
    ASSERT_NE(names, nullptr);
    EXPECT_EQ(names->length(), 0);
}

// A stream that says bytes remain but never brings one.
struct StalledStream final : lib::java_io_InputStream {
    static constexpr rt::ClassId kClassId = rt::ClassId::java_io_InputStream;
    StalledStream()
        : java_io_InputStream(kClassId) {}
    using java_io_InputStream::read;
    // The first bulk read reports 3 bytes; every later one reports 0.
    std::int32_t read(rt::ByteArray*, std::int32_t, std::int32_t) override { return m_reads++ == 0 ? 3 : 0; }
    std::int32_t read() override { return -1; }
    // Always claims 100 bytes remain, so the only end signal is a read that brings nothing.
    std::int32_t available() override { return 100; }
    int m_reads = 0;
    RT_NO_REFERENCE_FIELDS(StalledStream, java_io_InputStream)
};

TEST_F(FileTest, ReadAllBytesEndsAtAReadThatBringsNothing) {
    auto* stalled = rt::make<StalledStream>();
    rt::ByteArray* bytes = platform::readAllBytes(stalled);
    ASSERT_NE(bytes, nullptr);
    // The 3 bytes of the first read are kept, and the second read, which brings 0, ends the loop:
    // 2 reads in all.
    EXPECT_EQ(bytes->length(), 3);
    EXPECT_EQ(stalled->m_reads, 2);
    EXPECT_EQ(platform::readAllBytes(nullptr), nullptr);
}

TEST_F(FileTest, ReplacingContentsLeavesTheOldFileUntilTheNewOneIsWhole) {
    put("store.dat", asBytes("old"));
    File* store = file("store.dat");
    // Offset 6 and length 3 of "brand new" write "new".
    EXPECT_TRUE(store->replaceContents(byteArray(asBytes("brand new")), 6, 3));
    EXPECT_EQ(fileContent("store.dat"), asBytes("new"));
    // A null array with length 5 leaves the file empty.
    EXPECT_TRUE(store->replaceContents(nullptr, 0, 5));
    EXPECT_TRUE(fileContent("store.dat").empty());

    // The same bytes again leave the file as it is (no new file, no wait for
    // the disk); other bytes of the same length replace it.
    put("same.dat", asBytes("same"));
    // Reads the file's inode number, or 0 if stat fails, to tell whether the file was replaced or
    // left in place.
    const auto inode = [&] {
        struct stat status {};
        return ::stat(inProgramFolder("same.dat").c_str(), &status) == 0 ? status.st_ino : 0;
    };
    const auto before = inode();
    EXPECT_TRUE(file("same.dat")->replaceContents(byteArray(asBytes("the same")), 4, 4));
    // "same", taken from offset 4 of "the same", equals the content, so the file keeps its inode.
    EXPECT_EQ(inode(), before);
    EXPECT_TRUE(file("same.dat")->replaceContents(byteArray(asBytes("sane")), 0, 4));
    EXPECT_EQ(fileContent("same.dat"), asBytes("sane"));
    // Different bytes of the same length produce a new file, so the inode changes.
    EXPECT_NE(inode(), before);

    // A disk that takes no byte (a file-size limit of 0): the old content
    // stays, and the temporary file goes.
    put("kept.dat", asBytes("kept"));
    ::rlimit limit{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    ::rlimit none = limit;
    none.rlim_cur = 0;
    // With SIGXFSZ ignored, going over the size limit makes the write fail instead of ending the
    // process.
    void (*previous)(int) = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &none), 0);
    const bool replaced = file("kept.dat")->replaceContents(byteArray(asBytes("lost")), 0, 4);
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(replaced);
    EXPECT_EQ(fileContent("kept.dat"), asBytes("kept"));

    // Counts files whose names contain ".new"; none may be left after the failed replace.
    std::size_t leftovers = 0;
    for (const auto& entry : fs::directory_iterator(programFolder()))
        leftovers += entry.path().filename().string().find(".new") != std::string::npos;
    EXPECT_EQ(leftovers, 0u);

    // Each writer has a temporary of its own: a file left at another
    // writer's name (the bare .new of older builds) is not in the way.
    put("shared.dat", asBytes("old"));
    put("shared.dat.new", asBytes("another writer's"));
    // The replacement succeeds next to a file named "shared.dat.new" and leaves that file's
    // content as it was.
    EXPECT_TRUE(file("shared.dat")->replaceContents(byteArray(asBytes("new")), 0, 3));
    EXPECT_EQ(fileContent("shared.dat"), asBytes("new"));
    EXPECT_EQ(fileContent("shared.dat.new"), asBytes("another writer's"));
}

// A file read blocks inside a safe region, where collections run meanwhile
// (and may compact the buffer heap): the bytes still land whole.
TEST_F(FileTest, ReadsStayWholeWhileAnotherThreadKeepsCollecting) {
    datakit::Bytes content(200 * 1024);
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<std::uint8_t>(i * 31 + i / 256);
    put("moving.bin", content);
    std::atomic<bool> stop{false};
    // The guest task allocates 16 arrays of 48 KiB per pass and drops them, so buffer allocations
    // fail and set off collections while the main task reads.
    testing_support::GuestTask* churn = testing_support::startGuestTask([&] {
        while (!stop.load()) {
            // Garbage that fills the small buffer heap: its allocations fail,
            // collect and compact.
            for (int i = 0; i < 16; ++i)
                (void)rt::newByteArray(48 * 1024);
            // Yields to the reading task between passes.
            rt::java_lang_Thread::sleep(0);
        }
    });
    for (int round = 0; round < 20; ++round) {
        FileInputStream* in = file("moving.bin")->openInputStream();
        rt::ByteArray* b = rt::newByteArray(static_cast<std::int32_t>(content.size()));
        // One read of the whole 200 KiB file must fill the array while collections may be moving
        // buffers.
        EXPECT_EQ(in->read(b, 0, b->length()), b->length());
        in->close();
        ASSERT_EQ(bytesOf(b), content) << "round " << round;
    }
    stop = true;
    // Waits until the churning task has ended, so it does not outlive the test.
    testing_support::awaitAsGuest([&] { return !churn->isAlive(); });
}

} // namespace
