// The player's progress through the program's start-up: a first run answers
// the sound question and saves it, the files of its stores are damaged as a
// disk, another program or a killed process would, and the next start ends
// with its status and one line on standard error, and leaves every byte the
// player had: in its place, or kept aside beside it.
//
// As root every file can be read and every folder written; the cases of a
// file that cannot be read and of a read-only folder run as the user nobody
// when the test runs as root (and are left out where nobody cannot run the
// program). A full disk is stood in for by a file-size limit of 0 bytes.

#include "game/data/Progress.h"
#include "game/framework/Overlay.h"
#include "runtime/constantStrings.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/Command.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datakit/Files.h"
#include "tools/datakit/RecordStore.h"
#include "tools/datakit/SaveRecords.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <numeric>
#include <string>
#include <sys/file.h>
#include <unistd.h>
#include <vector>

namespace saved_progress_program {

namespace fs = std::filesystem;

using Bytes = datakit::Bytes;

struct Ran {
    int status = -1;
    std::string errors; // standard error; standard output is dropped
};

const std::string kNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";

// The first run: the sound question answered yes, then on to the title.
const char* const kFirstRun = "0 activate\n0 focus-gained\n12001 key-down F1\n12081 key-up F1\n16000 quit\n";

std::string quote(const fs::path& path) {
    return "'" + path.string() + "'";
}

// `vorlax --headless ARGUMENTS FOLDER`; `limits` runs first in the same
// shell, and `asNobody` starts it as the user nobody.
Ran startOn(const fs::path& folder, const std::string& arguments, const std::string& limits = "",
            bool asNobody = false) {
    const testing_support::CommandResult ended = testing_support::runCommand(
        limits + "exec " + (asNobody ? kNobody : std::string()) + "timeout 120 '" + VORLAX_PROGRAM +
        "' --headless " + arguments + " " + quote(folder) + " 2>&1 >/dev/null");
    return {ended.status, ended.output};
}

Bytes bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string constantText(std::int32_t number) {
    for (const datakit::ConstantText& entry : mkdata::demoConstantTexts()) {
        if (entry.number == number)
            return std::string(entry.text.begin(), entry.text.end());
    }
    ADD_FAILURE() << "the demo set has no constant string " << number;
    return "";
}

const datakit::RecordStoreNames& storeNames() {
    static const datakit::RecordStoreNames s_names{constantText(rt::constants::kRecordStorePrefix),
                                                   constantText(rt::constants::kRecordStoreSuffix),
                                                   constantText(rt::constants::kRecordStoreRecordInfix)};
    return s_names;
}

// Every file of the program folder's record stores, and its bytes.
std::map<std::string, Bytes> storeFiles(const fs::path& folder) {
    std::map<std::string, Bytes> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The stores' files begin with the index name's beginning, as every
        // file name is written: in lower case.
        std::string prefix = storeNames().storePrefix;
        std::transform(prefix.begin(), prefix.end(), prefix.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name.starts_with(prefix))
            files[name] = bytesOf(entry.path());
    }
    return files;
}

// The file of record `id` of the store named by constant `constant`, and
// the store's index, in `folder`.
fs::path recordOf(const fs::path& folder, std::int32_t constant, std::int32_t id = 1) {
    return folder / datakit::recordFileName(constantText(constant), id, storeNames());
}
fs::path indexOf(const fs::path& folder, std::int32_t constant) {
    return folder / datakit::recordStoreIndexName(constantText(constant), storeNames());
}

bool nobodyRunsIt() {
    static const bool s_runs =
        std::system((kNobody + "test -x '" + VORLAX_PROGRAM + "' 2>/dev/null").c_str()) == 0;
    return s_runs;
}

// The demo set in a folder that nobody may search and write, after the
// first run: its stores hold the player's answer.
struct SavedProgressProgram : testing::Test {
    void SetUp() override {
        fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        std::ofstream(root.path() / "first.script") << kFirstRun;
    }

    // A fresh demo set named `name`; with `played`, after the first run.
    fs::path demoSet(const std::string& name, bool played) {
        const fs::path folder = root.path() / name;
        EXPECT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), folder).ok());
        if (played) {
            const Ran first = startOn(folder, "--script " + quote(root.path() / "first.script"));
            EXPECT_EQ(first.status, 0) << first.errors;
            EXPECT_EQ(first.errors, "");
        }
        return folder;
    }

    testing_support::TemporaryFolder root{"vorlax-saved-progress"};
};

// The first run leaves the answer in the unlock record: the sound choice
// (byte 1) is made.
TEST_F(SavedProgressProgram, TheFirstRunSavesTheAnswer) {
    const fs::path demo = demoSet("demo", true);
    const Bytes unlocks = bytesOf(recordOf(demo, rt::constants::kUnlocksStore));
    ASSERT_GT(unlocks.size(), 2u);
    EXPECT_NE(unlocks[1], 0) << "the sound choice made";
    EXPECT_EQ(bytesOf(indexOf(demo, rt::constants::kUnlocksStore)), datakit::writeRecordStoreIndex(1, {1}));
}

// A store file that is there but cannot be read ends the start-up with the
// broken-data status and one line naming it; nothing is written over it.
TEST_F(SavedProgressProgram, AStoreFileThatCannotBeReadEndsStartUpAndIsLeftAsItIs) {
    if (::geteuid() == 0 && !nobodyRunsIt())
        GTEST_SKIP() << "root reads every file, and nobody cannot run the program here";
    const bool asNobody = ::geteuid() == 0;
    struct Case {
        const char* what;
        std::function<fs::path(const SavedProgressProgram&, const fs::path&)> file;
    };
    const Case cases[] = {
        {"the unlock record",
         [](const SavedProgressProgram&, const fs::path& folder) {
             return recordOf(folder, rt::constants::kUnlocksStore);
         }},
        {"the unlock store's index",
         [](const SavedProgressProgram&, const fs::path& folder) {
             return indexOf(folder, rt::constants::kUnlocksStore);
         }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path demo = demoSet("unreadable-" + std::to_string(number++), true);
        const std::map<std::string, Bytes> before = storeFiles(demo);
        const fs::path file = c.file(*this, demo);
        fs::permissions(file, fs::perms::none);
        const Ran ended = startOn(demo, "--frames 30", "", asNobody);
        fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ended.status, 3) << ended.errors;
        EXPECT_EQ(ended.errors, "vorlax: the saved progress cannot be read: " + file.string() +
                                    ": Permission denied; it is left as it is\n");
        EXPECT_EQ(storeFiles(demo), before);
    }
}

// A store whose index lists more ids than the object heap takes (each id
// becomes an object as the store opens on the game thread) ends the start
// with the broken-data status and one line, and no store file is written.
TEST_F(SavedProgressProgram, AStoreTooBigForTheHeapEndsTheRunAndIsLeftAsItIs) {
    const fs::path demo = demoSet("too-big", true);
    std::vector<std::int32_t> ids(2000000);
    std::iota(ids.begin(), ids.end(), 1);
    ASSERT_TRUE(datakit::writeFile(indexOf(demo, rt::constants::kUnlocksStore).string(),
                                   datakit::writeRecordStoreIndex(2000000, ids))
                    .ok());
    const std::map<std::string, Bytes> before = storeFiles(demo);
    // Filling the heap with two million ids takes as many collections under
    // collection stress (minutes): the program runs without it; the heap's
    // running out under stress is the runtime tests' to show.
    const Ran ended =
        startOn(demo, "--script " + quote(root.path() / "first.script"), "unset VORLAX_GC_STRESS; ");
    EXPECT_EQ(ended.status, 3) << ended.errors;
    EXPECT_EQ(ended.errors, "vorlax: the data set is broken: the game filled the object heap (out of store) "
                            "while it ran; the run ends and the saved progress is left as it was\n");
    EXPECT_EQ(storeFiles(demo), before);
}

// The unlock record as the game writes its defaults at a start that found
// none it could take (the one-byte fields as they were before: none read).
Bytes defaultUnlocks() {
    datakit::SaveRecordC defaults;
    defaults.triplets.assign(game::kTripletItems, 0);
    return datakit::writeSaveRecordC(defaults);
}

// Damage the start-up mends without losing a byte the player had: each case
// the status, the one line on standard error, and every store file after.
TEST_F(SavedProgressProgram, DamagedProgressIsMendedWithOneLineAndNothingLost) {
    const std::string unlocks = constantText(rt::constants::kUnlocksStore);
    struct Case {
        const char* what;
        // Damages the unlock record's bytes; nothing when null.
        std::function<void(Bytes&)> damage;
        // Damages the folder's stores otherwise; nothing when null.
        std::function<void(const SavedProgressProgram&, const fs::path&)> damageFolder;
        // The line, RECORD and INDEX standing for the unlock store's files.
        std::string line;
        // Whether the player's record is read as it was (else the defaults
        // take its place and it is kept aside, damaged as it was).
        bool read;
    };
    auto cut = [](Bytes& bytes) { bytes.resize(bytes.size() - 5); };
    auto lengthened = [](Bytes& bytes) { bytes.push_back(0); };
    auto zeroed = [](Bytes& bytes) { std::fill(bytes.begin(), bytes.end(), 0); };
    auto unknownValues = [](Bytes& bytes) {
        bytes[2] |= 0x40;  // mask A bit 6
        bytes[20] = 7;     // the promotion byte
        bytes[52] |= 0x40; // bit 30 of the first triplet item
    };
    const std::string lead = "vorlax: the saved progress " + unlocks;
    const std::string kept = ": kept aside as RECORD.kept-1; the defaults are written\n";
    const Case cases[] = {
        {"a record cut", cut, nullptr, lead + " is 73 bytes long, not the 78 it takes" + kept, false},
        {"a record lengthened", lengthened, nullptr, lead + " is 79 bytes long, not the 78 it takes" + kept,
         false},
        {"a record zeroed", zeroed, nullptr,
         lead + " is of the right length, but its first byte is 0, not 78" + kept, false},
        {"an unlock record holding values this build never writes", unknownValues, nullptr,
         lead + " holds values this game never writes (mask A, the promotion byte, a triplet item); they are "
                "read as the game can use them, the rest as saved\n",
         true},
        {"one flipped bit in the id the index lists (1 -> 3)", nullptr,
         [](const SavedProgressProgram&, const fs::path& folder) {
             const fs::path index = indexOf(folder, rt::constants::kUnlocksStore);
             EXPECT_TRUE(datakit::writeFile(index.string(), datakit::writeRecordStoreIndex(1, {3})).ok());
         },
         "vorlax: record store INDEX: the index lists id 3, which has no record file; rebuilt from the "
         "record "
         "files present: 1 records, last id 1\n",
         true},
        {"temporary files a killed save left", nullptr,
         [](const SavedProgressProgram&, const fs::path& folder) {
             const std::string record = recordOf(folder, rt::constants::kUnlocksStore).string();
             // A process id that no process has now: one that has ended.
             const testing_support::CommandResult ended = testing_support::runCommand("sh -c 'echo $$'");
             const std::string gone = ended.output.substr(0, ended.output.find('\n'));
             std::ofstream(record + ".new") << "half";
             std::ofstream(record + ".new." + gone + ".0") << "half";
             std::ofstream(indexOf(folder, rt::constants::kUnlocksStore).string() + ".new." + gone + ".1")
                 << "half";
         },
         "", true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path demo = demoSet("damaged-" + std::to_string(number++), true);
        const fs::path record = recordOf(demo, rt::constants::kUnlocksStore);
        std::map<std::string, Bytes> expected = storeFiles(demo);
        Bytes damaged = expected[record.filename().string()];
        if (c.damage) {
            c.damage(damaged);
            ASSERT_TRUE(datakit::writeFile(record.string(), damaged).ok());
        }
        if (c.damageFolder)
            c.damageFolder(*this, demo);
        const Ran ended = startOn(demo, "--frames 30");
        EXPECT_EQ(ended.status, 0) << ended.errors;
        std::string line = c.line;
        for (const auto& [name, path] : {std::pair<std::string, fs::path>{"RECORD", record},
                                         {"INDEX", indexOf(demo, rt::constants::kUnlocksStore)}}) {
            if (const std::size_t at = line.find(name); at != std::string::npos)
                line.replace(at, name.size(), path.string());
        }
        EXPECT_EQ(ended.errors, line);
        if (c.read) {
            // Read as it was, and not written over before the game saves.
            expected[record.filename().string()] = damaged;
        } else {
            expected[record.filename().string() + ".kept-1"] = damaged;
            expected[record.filename().string()] = defaultUnlocks();
        }
        EXPECT_EQ(storeFiles(demo), expected);
    }

    SCOPED_TRACE("a record file deleted: nothing was there to keep, and the defaults take its place");
    const fs::path demo = demoSet("deleted", true);
    std::map<std::string, Bytes> expected = storeFiles(demo);
    const fs::path record = recordOf(demo, rt::constants::kUnlocksStore);
    fs::remove(record);
    const Ran ended = startOn(demo, "--frames 30");
    EXPECT_EQ(ended.status, 0) << ended.errors;
    EXPECT_EQ(ended.errors, lead + " lists record 1, whose file is missing\n");
    expected[record.filename().string()] = defaultUnlocks();
    EXPECT_EQ(storeFiles(demo), expected);
}

// A picture the program wrote, as RGB rows; empty when it cannot be read.
struct Picture {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb;
};

Picture pictureOf(const fs::path& png) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    Picture picture{image.width, image.height, std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
    if (!png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr))
        return {};
    return picture;
}

// The rows across the top of the landscape picture where the notice is painted.
constexpr std::uint32_t kNoticeRows = 24;

// The top band of the picture `png` as a player sees it: how many of its
// pixels are black and how many white.
std::pair<int, int> noticeBand(const Picture& picture) {
    int black = 0;
    int white = 0;
    for (std::uint32_t y = 0; y < kNoticeRows && y < picture.height; ++y) {
        for (std::uint32_t x = 0; x < picture.width; ++x) {
            const std::uint8_t* pixel = &picture.rgb[(y * picture.width + x) * 3];
            black += pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 0;
            white += pixel[0] > 0xF0 && pixel[1] > 0xF0 && pixel[2] > 0xF0;
        }
    }
    return {black, white};
}

// A save that fails (the first start in a read-only folder, or on a full
// disk) is told once: one line on standard error naming the file and why,
// and the notice across the top of the screen; the game goes on to the end
// of its script, and no file is left half-written.
TEST_F(SavedProgressProgram, ASaveThatFailsIsToldOnceAndTheGameGoesOn) {
    struct Case {
        const char* what;
        std::string limits;
        bool readOnly;
        const char* reason;
    };
    const Case cases[] = {
        {"a full disk", "ulimit -f 0; trap '' XFSZ; ", false, "File too large"},
        {"a read-only folder", "", true, "Permission denied"},
    };
    const fs::path script = root.path() / "first.script";
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool asNobody = c.readOnly && ::geteuid() == 0;
        if (asNobody && !nobodyRunsIt())
            continue; // root writes into any folder, and nobody cannot run the program here
        const fs::path demo = demoSet("failing-" + std::to_string(number++), false);
        if (c.readOnly)
            fs::permissions(demo, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                            fs::perm_options::remove);
        // A full disk takes the screenshot too: only the read-only folder's run shows the screen.
        const fs::path shots = root.path() / "shots";
        fs::create_directories(shots);
        fs::permissions(shots, fs::perms::all);
        const fs::path shot = shots / ("shot-" + std::to_string(number) + ".png");
        const std::string screenshot = c.readOnly ? " --screenshot " + quote(shot) : "";
        const Ran ended =
            startOn(demo, "--frames 40 --script " + quote(script) + screenshot, c.limits, asNobody);
        fs::permissions(demo, fs::perms::owner_write, fs::perm_options::add);
        EXPECT_EQ(ended.status, 0) << ended.errors;
        EXPECT_EQ(ended.errors, "vorlax: the progress cannot be saved: " +
                                    recordOf(demo, rt::constants::kUnlocksStore).string() + ": " + c.reason +
                                    "; the game goes on without saving it\n")
            << "one line, for the first of the saves the run makes";
        EXPECT_TRUE(storeFiles(demo).empty()) << "nothing written, nothing half-written";
        if (c.readOnly) {
            const auto [black, white] = noticeBand(pictureOf(shot));
            EXPECT_GT(black, 0) << "the notice's band";
            EXPECT_GT(white, 0) << "the notice's text";
        }
    }
}

// The presented frames' hashes of a `--hashes` file, in frame order.
std::vector<std::string> frameHashes(const fs::path& hashes) {
    std::vector<std::string> frames;
    std::ifstream in(hashes);
    for (std::string number, state, frame; in >> number >> state >> frame;)
        frames.push_back(frame);
    return frames;
}

// A store whose record does not fit and cannot be moved aside (every name
// the move could take beside it, FILE.kept-1 to FILE.kept-999, is taken)
// is left as it is for the whole run: the demo's race and the saves around
// it (the sound answer, each title, the first-race question) write every
// other store as on a fresh set, and never that one. One line on standard
// error names its file, and the notice that the progress cannot be saved
// shows once, from the start, over screens that are otherwise the fresh
// set's.
TEST_F(SavedProgressProgram, AStoreWhoseRecordCannotBeMovedAsideIsNotWrittenInTheRun) {
    struct Played {
        Ran ran;
        std::map<std::string, Bytes> files;
        std::vector<std::string> frames;
        Picture first;
    };
    auto play = [](const fs::path& folder) {
        const fs::path hashes = folder.string() + ".hashes";
        const fs::path shots = folder.string() + "-shots";
        const fs::path demoScript = fs::path(VORLAX_SOURCE_DIR) / "tools" / "demo" / "demo.script";
        Played played{startOn(folder, "--script " + quote(demoScript) + " --hashes " + quote(hashes) +
                                          " --shots " + quote(shots)),
                      storeFiles(folder), frameHashes(hashes), pictureOf(shots / "shot-0000000.png")};
        return played;
    };
    const Played fresh = play(demoSet("fresh", false));
    ASSERT_EQ(fresh.ran.status, 0) << fresh.ran.errors;
    ASSERT_EQ(fresh.ran.errors, "");
    ASSERT_FALSE(fresh.frames.empty());

    // What the player had in each store, in a form the game cannot take:
    // the unlocks cut short, the event results of a data set with fewer
    // events, the best times cut short.
    datakit::SaveRecordC unlocks;
    unlocks.savedByteA = static_cast<std::int8_t>(game::SoundChoice::On);
    unlocks.maskC = 0x0B;
    unlocks.triplets.assign(game::kTripletItems, 1);
    Bytes cutUnlocks = datakit::writeSaveRecordC(unlocks);
    cutUnlocks.resize(cutUnlocks.size() - 5);
    Bytes cutBestTimes = datakit::writeSaveRecordB({{30000, 31000, 32000, 40000, 41000, 42000}});
    cutBestTimes.resize(cutBestTimes.size() - 2);
    struct Case {
        std::int32_t store;
        Bytes record;
    };
    const Case cases[] = {
        {rt::constants::kUnlocksStore, cutUnlocks},
        {rt::constants::kEventResultsStore, datakit::writeSaveRecordA({{5000, 6000}, {120}})},
        {rt::constants::kEventRecordsStore, cutBestTimes},
    };
    for (const Case& c : cases) {
        const std::string name = constantText(c.store);
        SCOPED_TRACE(name);
        const fs::path demo = demoSet("left-" + name, false);
        const fs::path record = recordOf(demo, c.store);
        ASSERT_TRUE(
            datakit::writeFile(indexOf(demo, c.store).string(), datakit::writeRecordStoreIndex(1, {1})).ok());
        ASSERT_TRUE(datakit::writeFile(record.string(), c.record).ok());
        for (int number = 1; number <= 999; ++number)
            std::ofstream(record.string() + ".kept-" + std::to_string(number));
        const std::map<std::string, Bytes> prepared = storeFiles(demo);

        const Played left = play(demo);
        EXPECT_EQ(left.ran.status, 0) << left.ran.errors;
        EXPECT_EQ(left.ran.errors,
                  "vorlax: the saved progress " + name + " is " + std::to_string(c.record.size()) +
                      " bytes long, not the " +
                      std::to_string(fresh.files.at(record.filename().string()).size()) +
                      " it takes, and its file " + record.string() +
                      " cannot be moved aside; it is left as it is, and the game goes on without saving " +
                      name + "\n");
        // The left store's files as they were; every other store's as the
        // fresh set's run wrote them.
        std::map<std::string, Bytes> expected = fresh.files;
        for (auto& [file, bytes] : expected) {
            if (prepared.contains(file))
                bytes = prepared.at(file);
        }
        expected.insert(prepared.begin(), prepared.end());
        EXPECT_EQ(left.files, expected);

        // The notice's frames, the first ones, are the only ones that differ.
        std::vector<std::size_t> differing;
        for (std::size_t frame = 0; frame < left.frames.size() && frame < fresh.frames.size(); ++frame) {
            if (left.frames[frame] != fresh.frames[frame])
                differing.push_back(frame);
        }
        std::vector<std::size_t> noticeFrames(game::kNoticeFrames);
        std::iota(noticeFrames.begin(), noticeFrames.end(), 0);
        EXPECT_EQ(left.frames.size(), fresh.frames.size());
        EXPECT_EQ(differing, noticeFrames);
        // The first frame is the fresh set's with the notice's text across
        // its top.
        ASSERT_EQ(left.first.rgb.size(), fresh.first.rgb.size());
        ASSERT_FALSE(left.first.rgb.empty());
        const std::size_t bandBytes = std::size_t{kNoticeRows + 8} * left.first.width * 3;
        EXPECT_TRUE(std::equal(left.first.rgb.begin() + bandBytes, left.first.rgb.end(),
                               fresh.first.rgb.begin() + bandBytes))
            << "nothing but the top band differs";
        EXPECT_GT(noticeBand(left.first).second, noticeBand(fresh.first).second + 100) << "the notice's text";
    }
}

// A second headless run on a program folder one holds does not start: its
// saves would cross the first one's. The first one holds the lock file in
// the program folder as long as it runs (here, the test holds it as a run
// would).
TEST_F(SavedProgressProgram, ASecondRunOnOneFolderIsRefused) {
    const fs::path demo = demoSet("held", true);
    const std::map<std::string, Bytes> before = storeFiles(demo);
    const fs::path lock = demo / "BrivantaClass-Brivanta - Vorlax Rally.lock";
    const int held = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    // The first instance's log, which the refused run leaves as it is.
    const fs::path log = demo / "first-run.log";
    std::ofstream(log) << "the first run's log\n";
    const Ran second = startOn(demo, "--frames 30 --log " + quote(log));
    ::close(held);
    const std::string_view firstLog = "the first run's log\n";
    EXPECT_EQ(bytesOf(log), Bytes(firstLog.begin(), firstLog.end()));
    EXPECT_EQ(second.status, 1) << second.errors;
    EXPECT_EQ(second.errors, "vorlax: another instance of Vorlax Rally runs on the program folder " +
                                 (demo / "").string() + "\n");
    EXPECT_EQ(storeFiles(demo), before);
    const Ran after = startOn(demo, "--frames 30");
    EXPECT_EQ(after.status, 0) << after.errors;
}

} // namespace saved_progress_program
