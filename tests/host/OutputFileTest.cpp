#include "host/OutputFile.h"

#include "host/system/SystemThreads.h"
#include "tests/support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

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

// Deep enough to run out of any thread's stack; the depth test keeps the
// compiler from seeing an endless recursion (or a loop) in it.
[[gnu::noinline]] int deeper(int depth) {
    volatile char frame[4096];
    frame[0] = static_cast<char>(depth);
    if (depth == INT_MAX)
        return frame[0];
    return deeper(depth + 1) + frame[0];
}

void overflowOnAHostThread() {
    host::SystemThreads threads;
    auto thread = threads.create([] { (void)deeper(0); });
    if (!thread.ok())
        std::_Exit(0);
    thread.value()->resume();
    thread.value()->join();
}

struct Ending {
    const char* name;
    void (*end)();
};

// A run that a fault or an ending from outside cuts short still leaves its
// streams (the log, a recording, the hashes) under their own names with
// what they held; a file written whole or not at all (a picture) keeps what
// was there before. The endless recursion of a state's paint (the handler
// then has no stack but its own) was such a fault.
TEST(OutputFile, AStreamTakesItsNameWhenASignalEndsTheRun) {
    const Ending endings[] = {
        {"a stack overflow on a host thread", overflowOnAHostThread},
        {"an abort", [] { std::abort(); }},
        {"a termination from outside", [] { (void)std::raise(SIGTERM); }},
    };
    for (const Ending& ending : endings) {
        SCOPED_TRACE(ending.name);
        testing_support::TemporaryFolder folder("vorlax-output-crash");
        const std::string log = (folder.path() / "game.log").string();
        const std::string picture = (folder.path() / "shot.png").string();
        std::ofstream(log) << "the last run\n";
        std::ofstream(picture) << "the last picture";
        EXPECT_EXIT(
            {
                auto stream = host::OutputFile::create(log, host::OnCrash::TakeName);
                auto whole = host::OutputFile::create(picture);
                if (!stream.ok() || !whole.ok() || !stream.value()->write("state 6 -> 7\n") ||
                    !whole.value()->write("half"))
                    std::_Exit(0);
                ending.end();
                std::_Exit(0);
            },
            [](int status) { return WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) != 0); },
            "");
        EXPECT_EQ(bytesOf(log), "state 6 -> 7\n");
        EXPECT_EQ(bytesOf(picture), "the last picture");
    }
}

} // namespace
