// `vorlax` started on paths it cannot use: a program folder whose status
// cannot be read, a script that is not a file to read or is too long, and
// output files that fail while they are written. Each ends at once with its
// status and one line on standard error naming the path, and an output
// that fails leaves the file that was there before as it was, with nothing
// beside it.
//
// As root a folder without search permission can still be searched; that
// case runs as the user nobody when the test runs as root. A full disk is
// stood in for by a device that answers every write with "no space" (a
// node like /dev/full made in the test's folder, when the test may make
// one) and, for the files that are renamed into place, by a file-size limit
// of 0 bytes.

#include "tests/support/BuildPaths.h"
#include "tests/support/Command.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string inQuotes(const fs::path& path) {
    return "'" + path.string() + "'";
}

struct Outcome {
    int status = -1;
    std::string errors; // standard error; standard output is dropped
};

// `vorlax ARGUMENTS`, given at most a minute; `limits` runs first in the
// same shell, and `starter` starts the program (as another user).
Outcome startVorlax(const std::string& arguments, const std::string& limits = "",
                    const std::string& starter = "") {
    const testing_support::CommandResult ended = testing_support::runCommand(
        limits + "exec " + starter + "timeout 60 '" + VORLAX_PROGRAM + "' " + arguments + " 2>&1 >/dev/null");
    return {ended.status, ended.output};
}

std::string contentsOf(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

void expectOneLine(const Outcome& ended, int status, const std::string& line) {
    EXPECT_EQ(ended.status, status) << ended.errors;
    EXPECT_TRUE(ended.errors.starts_with(line)) << ended.errors;
    EXPECT_EQ(std::count(ended.errors.begin(), ended.errors.end(), '\n'), 1) << ended.errors;
}

TEST(HostilePathsProgram, AProgramFolderThatCannotBeUsedEndsWithStatus2NamingIt) {
    testing_support::TemporaryFolder root("vorlax-hostile-folder");
    fs::create_symlink("loop", root.path() / "loop");
    std::ofstream(root.path() / "file") << "not a folder";
    fs::create_directories(root.path() / "closed" / "demo");
    fs::permissions(root.path() / "closed", fs::perms::none);
    struct Case {
        const char* what;
        fs::path folder;
        std::string reason; // the start of what follows "no data set in FOLDER: "
        bool asNobody = false;
    };
    std::vector<Case> cases = {
        {"a loop of links", root.path() / "loop",
         "the folder cannot be read: Too many levels of symbolic links"},
        {"a 300-character name", root.path() / std::string(300, 'n'),
         "the folder cannot be read: File name too long"},
        {"a name below a regular file", root.path() / "file" / "demo", "the folder does not exist"},
        {"a regular file", root.path() / "file", "it is not a folder"},
    };
    // Root searches any folder: as root the program runs as nobody for this
    // case, where nobody can run it.
    const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const bool asRoot = ::geteuid() == 0;
    const bool asNobody =
        asRoot && std::system((nobody + "test -x '" + VORLAX_PROGRAM + "' 2>/dev/null").c_str()) == 0;
    if (!asRoot || asNobody)
        cases.push_back({"a folder below one that cannot be searched", root.path() / "closed" / "demo",
                         "the folder cannot be read: Permission denied", asNobody});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectOneLine(
            startVorlax("--headless --frames 1 " + inQuotes(c.folder), "", c.asNobody ? nobody : ""), 2,
            "vorlax: no data set in " + c.folder.string() + ": " + c.reason);
    }
    fs::permissions(root.path() / "closed", fs::perms::owner_all);
}

// Only a folder without data.bar is a missing data set. A folder that cannot
// be searched, and an archive that is a folder, no regular file or cannot be
// read, are each named as what they are, and the folder keeps everything in
// it.
TEST(HostilePathsProgram, AnArchiveThatCannotBeOpenedIsNamedAsWhatItIs) {
    testing_support::TemporaryFolder root("vorlax-hostile-archive");
    fs::permissions(root.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    const mkdata::ProgramFolder demo = testing_support::demoSet();
    const std::string nobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    const bool asRoot = ::geteuid() == 0;
    const bool asNobody =
        asRoot && std::system((nobody + "test -x '" + VORLAX_PROGRAM + "' 2>/dev/null").c_str()) == 0;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage; // done to the folder of a copy of the demo set
        int status;
        std::string line; // the start of the one line; FOLDER stands for the program folder
        bool needsAnotherUser = false;
    };
    const std::string broken = "vorlax: the data set is broken: data.bar: ";
    const Case cases[] = {
        {"no data.bar", [](const fs::path& folder) { fs::remove(folder / "data.bar"); }, 2,
         "vorlax: no data set in FOLDER (data.bar is missing)"},
        {"data.bar a folder",
         [](const fs::path& folder) {
             fs::remove(folder / "data.bar");
             fs::create_directory(folder / "data.bar");
         },
         3, broken + "it is a folder, not the archive file\n"},
        {"data.bar a link to a device",
         [](const fs::path& folder) {
             fs::remove(folder / "data.bar");
             fs::create_symlink("/dev/zero", folder / "data.bar");
         },
         3, broken + "it is not a regular file\n"},
        {"data.bar that cannot be read",
         [](const fs::path& folder) { fs::permissions(folder / "data.bar", fs::perms::none); }, 3,
         broken + "it cannot be read: Permission denied\n", true},
        {"a program folder that cannot be searched",
         [](const fs::path& folder) { fs::permissions(folder, fs::perms::none); }, 2,
         "vorlax: no data set in FOLDER: the folder cannot be read: Permission denied\n", true},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAnotherUser && asRoot && !asNobody)
            continue; // root reads any file, and nobody cannot run the program here
        const fs::path folder = root.path() / ("set-" + std::to_string(number++));
        ASSERT_TRUE(mkdata::writeProgramFolder(demo, folder).ok());
        c.damage(folder);
        const std::set<std::string> before =
            c.needsAnotherUser ? std::set<std::string>{"data.bar"} : namesIn(folder);
        std::string line = c.line;
        if (const std::size_t at = line.find("FOLDER"); at != std::string::npos)
            line.replace(at, 6, (folder / "").string());
        const Outcome ended = startVorlax("--headless --frames 1 " + inQuotes(folder), "",
                                          c.needsAnotherUser && asRoot ? nobody : "");
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add);
        expectOneLine(ended, c.status, line);
        const std::set<std::string> after = namesIn(folder);
        EXPECT_TRUE(std::includes(after.begin(), after.end(), before.begin(), before.end()));
    }
}

// Each would have been read for ever, or into all the memory there is.
TEST(HostilePathsProgram, AScriptThatIsNoFileToReadOrTooLongEndsWithStatus64NamingIt) {
    testing_support::TemporaryFolder root("vorlax-hostile-script");
    const fs::path demo = root.path() / "demo";
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), demo).ok());
    fs::create_directories(root.path() / "folder");
    ASSERT_EQ(::mkfifo((root.path() / "pipe").c_str(), 0600), 0);
    std::ofstream(root.path() / "long") << "0 activate\n";
    fs::resize_file(root.path() / "long", (std::uintmax_t{64} << 20) + 1);
    struct Case {
        fs::path script;
        const char* reason;
    };
    const Case cases[] = {
        {root.path() / "folder", "it is a folder"},
        {"/dev/zero", "it is not a regular file"},
        {root.path() / "pipe", "it is not a regular file"},
        {root.path() / "long", "it is longer than 64 MB"},
        {root.path() / "missing", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        expectOneLine(startVorlax("--headless --script " + inQuotes(c.script) + " " + inQuotes(demo)), 64,
                      "vorlax: cannot read the script " + c.script.string() + ": " + c.reason + "\n");
    }
}

// Every output the run writes, on a target that fails while it is written
// and on one that cannot be made at all: one line naming the output and the
// file, status 1, and the folder as it was before the run. A target that
// takes the run's output is replaced through its link, which stays.
TEST(HostilePathsProgram, AnOutputThatCannotBeWrittenToItsEndKeepsWhatWasThereAndSaysSo) {
    testing_support::TemporaryFolder root("vorlax-hostile-output");
    const fs::path demo = root.path() / "demo";
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), demo).ok());
    // A first run saves the progress: the runs below have none of their own
    // to save, and a full disk fails only the output they are asked for.
    ASSERT_EQ(startVorlax("--headless --frames 40 " + inQuotes(demo)).status, 0);
    const fs::path out = root.path() / "out";
    fs::create_directories(out / "folder");
    std::ofstream(out / "file") << "a file";
    const fs::path device = out / "full";
    // /dev/full's numbers; only a user who may make devices can make one.
    const bool hasDevice = ::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 7)) == 0;
    const std::string before = "the file of an earlier run\n";
    std::ofstream(out / "earlier") << before;
    fs::create_symlink("earlier", out / "link");
    const std::set<std::string> names = namesIn(out);

    struct Output {
        const char* option;
        const char* said; // what the line calls it
    };
    const Output outputs[] = {
        {"--log", "the log to"},
        {"--record", "the recording"},
        {"--hashes", "the hashes"},
        {"--screenshot", "the screenshot"},
    };
    struct Target {
        const char* what;
        fs::path path;
        std::string limits;
        const char* reason; // at the end of the line
        bool device;
    };
    const Target targets[] = {
        {"a full disk", out / "link", "ulimit -f 0; trap '' XFSZ; ", "File too large\n", false},
        {"a device with no space", device, "", "No space left on device\n", true},
        {"a folder", out / "folder", "", "Is a directory\n", false},
        {"a name below a regular file", out / "file" / "x", "", "Not a directory\n", false},
    };
    for (const Output& output : outputs) {
        for (const Target& target : targets) {
            SCOPED_TRACE(std::string(output.option) + " on " + target.what);
            if (target.device && !hasDevice)
                continue;
            const Outcome ended = startVorlax(std::string("--headless --frames 40 ") + output.option + " " +
                                                  inQuotes(target.path) + " " + inQuotes(demo),
                                              target.limits);
            EXPECT_EQ(ended.status, 1) << ended.errors;
            const std::string start =
                std::string("vorlax: cannot write ") + output.said + " " + target.path.string() + ": ";
            EXPECT_TRUE(ended.errors.starts_with(start)) << ended.errors;
            EXPECT_TRUE(ended.errors.ends_with(target.reason)) << ended.errors;
            EXPECT_EQ(std::count(ended.errors.begin(), ended.errors.end(), '\n'), 1) << ended.errors;
            EXPECT_EQ(namesIn(out), names);
            EXPECT_EQ(contentsOf(out / "earlier"), before);
            EXPECT_TRUE(fs::is_character_file(device) || !hasDevice);
        }
        SCOPED_TRACE(std::string(output.option) + " on a file that can be written");
        const Outcome ended = startVorlax(std::string("--headless --frames 40 ") + output.option + " " +
                                          inQuotes(out / "link") + " " + inQuotes(demo));
        EXPECT_EQ(ended.status, 0) << ended.errors;
        EXPECT_EQ(ended.errors, "");
        EXPECT_EQ(namesIn(out), names);
        EXPECT_TRUE(fs::is_symlink(out / "link"));
        EXPECT_NE(contentsOf(out / "earlier"), before);
        EXPECT_GT(fs::file_size(out / "earlier"), 0u);
        std::ofstream(out / "earlier", std::ios::trunc) << before;
    }
}

} // namespace
