/*
 * Tests the runtime's exception path. `rt::raise` leaves an exception pending on the calling
 * thread, built from a class registered by `installTestThrowables` and carrying its message and
 * the current trace text. `checkException` and `dispatchCatch`, or `catchException` by class id,
 * then take it off the thread. The tests also check that a pending exception is a collector root,
 * that each thread has its own pending slot, and that a thread body's leftover exception is logged
 * and cleared. The last tests cover `ThreadState` trace limits and the per-kind rate limit and
 * tally of runtime error reports.
 */
#include "runtime/Exceptions.h"
#include "runtime/String.h"
#include "runtime/ThreadState.h"
#include "runtime/checks.h"
#include "tests/support/FreeThreads.h"
#include "tests/support/GuestTask.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RuntimeFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

using rt::ClassId;
using testing_support::TestThrowable;

// Shorthand for the int32 class ids that `CatchRow` entries hold.
constexpr std::int32_t id(ClassId classId) {
    return rt::toInt(classId);
}

// `log` is declared before `runtime`, so it is constructed first and destroyed last; the throwable
// classes are installed only once both exist.
struct ExceptionTest : ::testing::Test {
    ExceptionTest() { testing_support::installTestThrowables(runtime); }
    testing_support::LogCapture log;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};
};

TEST_F(ExceptionTest, CatchTablesMatchSiteRangeAndClass) {
    // Each row is {class id, first site, end site}; the end site is excluded, as the "end site"
    // case shows with site 5 giving -1, and a row whose class id is 0 ends the table.
    const rt::CatchRow exceptionRow[] = {{id(ClassId::java_lang_Exception), 0, 5}, {0, 0, 0}};
    // A NullPointerException is not an IllegalArgumentException, so row 0 fails and the Throwable
    // row (row 1) matches site 9.
    const rt::CatchRow secondRow[] = {{id(ClassId::java_lang_IllegalArgumentException), 0, 10},
                                      {id(ClassId::java_lang_Throwable), 0, 10},
                                      {0, 0, 0}};
    // The first row's class id is 0, so the table ends before the Exception row, which would
    // otherwise match.
    const rt::CatchRow endsAtOnce[] = {{0, 0, 100}, {id(ClassId::java_lang_Exception), 0, 100}};

    struct Case {
        const char* name;
        const rt::CatchRow* table;
        std::int32_t site;
        std::int32_t row;
    };
    const Case cases[] = {
        {"inside the row", exceptionRow, 3, 0},
        {"first site", exceptionRow, 0, 0},
        {"end site", exceptionRow, 5, -1},
        {"a later row", secondRow, 9, 1},
        {"a table that ends at once", endsAtOnce, 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh exception, because the previous one was either matched or
        // cleared below.
        rt::raise(ClassId::java_lang_NullPointerException);
        rt::Object* thrown = rt::getPendingException();
        ASSERT_NE(thrown, nullptr);
        // Answers 1 while something is pending; `dispatchCatch` takes no site of its own and
        // matches against the site given here.
        EXPECT_EQ(rt::checkException(c.site), 1);
        EXPECT_EQ(rt::dispatchCatch(c.table), c.row);
        // A matched row takes the exception off the thread, and no match leaves the same object
        // pending.
        EXPECT_EQ(rt::getPendingException(), c.row >= 0 ? nullptr : thrown);
        rt::clearPendingException();
    }
    // With nothing pending, `checkException` answers 0 and `dispatchCatch` finds no row.
    EXPECT_EQ(rt::checkException(1), 0);
    EXPECT_EQ(rt::dispatchCatch(exceptionRow), -1);
}

TEST_F(ExceptionTest, AThrowCarriesItsMessageAndTheStackTrace) {
    // The trace is captured at the raise, so the pop after it does not change the recorded text.
    rt::pushTrace("ObjectManager::gc()");
    rt::raise(ClassId::java_io_EOFException, "end of stream");
    rt::popTrace();
    auto* thrown = static_cast<TestThrowable*>(rt::getPendingException());
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->classId(), ClassId::java_io_EOFException);
    EXPECT_EQ(thrown->m_message->toUtf8(), "end of stream");
    ASSERT_NE(thrown->m_stackTrace, nullptr);
    // The text is "stacktrace:\n" followed by one name per line.
    EXPECT_EQ(thrown->m_stackTrace->toUtf8(), "stacktrace:\nObjectManager::gc()\n");

    // Caught by an ancestor's id, not by an unrelated one.
    EXPECT_EQ(rt::catchException(ClassId::java_lang_RuntimeException), nullptr);
    // The EOFException is caught through its ancestor's id, while the unrelated RuntimeException
    // id above answered null and left it pending.
    EXPECT_EQ(rt::catchException(ClassId::java_io_IOException), thrown);
    EXPECT_FALSE(rt::exceptionPending());
}

TEST_F(ExceptionTest, AThrowHelperAnswersANeutralValue) {
    auto divide = [](std::int32_t a, std::int32_t b) -> std::int32_t {
        // `raise` answers a value that converts to both 0 and null, so a helper can return it
        // directly from either return type.
        if (b == 0)
            return rt::raise(ClassId::java_lang_ArithmeticException);
        return a / b;
    };
    auto find = []() -> rt::Object* { return rt::raise(ClassId::java_util_NoSuchElementException); };
    EXPECT_EQ(divide(6, 0), 0);
    EXPECT_NE(rt::catchException(ClassId::java_lang_ArithmeticException), nullptr);
    EXPECT_EQ(find(), nullptr);
    // The ArithmeticException was caught above; this one comes from `find` and is still pending.
    EXPECT_TRUE(rt::exceptionPending());
    rt::clearPendingException();

    // A throw of null becomes a NullPointerException.
    rt::raise(static_cast<rt::Object*>(nullptr));
    EXPECT_TRUE(log.contains("NullPointer"));
    EXPECT_NE(rt::catchException(ClassId::java_lang_NullPointerException), nullptr);
}

TEST_F(ExceptionTest, APendingExceptionIsARoot) {
    rt::raise(ClassId::java_lang_IllegalStateException, "kept");
    auto* thrown = static_cast<TestThrowable*>(rt::getPendingException());
    rt::make<rt::Object>(); // the newest object, which a failed allocation also keeps
    auto& collector = runtime.getObjectManager();
    // The thrown object, its message and its trace string all survive only through the pending
    // slot.
    collector.gc(rt::ObjectManager::kAllocationFailure);
    ASSERT_FALSE(thrown->isFreed());
    EXPECT_EQ(thrown->m_message->toUtf8(), "kept");
    EXPECT_FALSE(thrown->m_stackTrace->isFreed());

    // Once caught, it goes with its message, its trace and the older plain object.
    rt::clearPendingException();
    // A newer object makes the first plain object no longer the newest, so this collection may
    // free it.
    rt::make<rt::Object>();
    EXPECT_EQ(collector.gc(rt::ObjectManager::kAllocationFailure).freed, 4u);
}

// No throwable classes are installed here, so `raise` has nothing to build and can only log.
TEST(ExceptionHooks, WithoutExceptionClassesARaiseIsLoggedAndNothingIsPending) {
    testing_support::LogCapture log;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};
    rt::raise(ClassId::java_lang_ArithmeticException);
    EXPECT_FALSE(rt::exceptionPending());
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{
                  "cannot throw java_lang_ArithmeticException: no exception class is registered for it"}));
}

TEST_F(ExceptionTest, PendingExceptionsBelongToTheirThread) {
    rt::raise(ClassId::java_lang_IllegalStateException);
    rt::Object* mine = rt::getPendingException();
    ASSERT_NE(mine, nullptr);
    // Only this thread's state is registered at first.
    EXPECT_EQ(runtime.threadStates().size(), 1u);

    std::promise<void> raised;
    std::promise<void> release;
    rt::Object* theirs = nullptr;
    // The new thread starts with an empty slot of its own, and its raise leaves the main thread's
    // `mine` untouched.
    std::thread other([&] {
        EXPECT_FALSE(rt::exceptionPending());
        EXPECT_EQ(rt::checkException(1), 0);
        rt::raise(ClassId::java_io_IOException);
        theirs = rt::getPendingException();
        raised.set_value();
        // Waiting here keeps this thread's state registered while the main thread visits every
        // pending slot.
        release.get_future().wait();
        EXPECT_EQ(rt::getPendingException(), theirs);
    });
    raised.get_future().wait();
    EXPECT_EQ(rt::getPendingException(), mine);

    // The collector reaches both pending slots, and may rewrite them.
    std::vector<rt::Object*> visited;
    // The callback gets each slot by reference, one per registered thread, which makes two here.
    runtime.threadStates().forEachPendingException([&](rt::Object*& slot) { visited.push_back(slot); });
    EXPECT_EQ(visited.size(), 2u);
    EXPECT_NE(std::find(visited.begin(), visited.end(), mine), visited.end());
    EXPECT_NE(std::find(visited.begin(), visited.end(), theirs), visited.end());

    release.set_value();
    other.join();
    // Joining the thread removes its state, leaving only the main thread's, which still holds
    // `mine`.
    EXPECT_EQ(runtime.threadStates().size(), 1u);
    EXPECT_EQ(rt::getPendingException(), mine);
    rt::clearPendingException();
}

// A runnable whose `run` raises and records whether the exception is still pending when `run`
// returns.
struct Thrower final : rt::Object, rt::java_lang_Runnable {
    Thrower()
        : Object(ClassId::cGame) {}
    void run() override {
        rt::raise(ClassId::java_lang_NullPointerException, "no canvas");
        stillPendingAfterRun = rt::exceptionPending();
    }
    bool stillPendingAfterRun = false;
    RT_NO_REFERENCE_FIELDS(Thrower, Object)
};

TEST_F(ExceptionTest, AnExceptionUncaughtAtTheEndOfARunIsLoggedAndCleared) {
    Thrower* thrower = rt::make<Thrower>();
    bool pendingAfterwards = true;
    std::thread thread([&] {
        // `runThreadBody` calls `run`, then logs the exception left pending and clears it, as the
        // three checks below show.
        rt::runThreadBody(*thrower);
        pendingAfterwards = rt::exceptionPending();
    });
    thread.join();
    EXPECT_TRUE(thrower->stillPendingAfterRun);
    EXPECT_FALSE(pendingAfterwards);
    EXPECT_TRUE(log.contains("uncaught exception java_lang_NullPointerException: no canvas"));
}

TEST(ExceptionThreads, ARuntimeThreadReportsWhatItsRunLeftPending) {
    testing_support::LogCapture log;
    testing_support::FreeThreads host;
    rt::Runtime runtime{rt::RuntimeOptions{1 << 20, 1 << 20, &host.threads, &host.clock}};
    testing_support::installTestThrowables(runtime);
    auto* task = testing_support::startGuestTask(
        [] { rt::raise(ClassId::java_lang_IllegalStateException, "closed player"); });
    testing_support::awaitAsGuest([&] { return !task->isAlive(); });
    EXPECT_TRUE(log.contains("uncaught exception java_lang_IllegalStateException: closed player"));
    // The guest task's exception stayed on its own thread, so nothing is pending on the test
    // thread.
    EXPECT_FALSE(rt::exceptionPending());
}

TEST(ThreadStateLifetime, TheWordsEndWithTheirRuntime) {
    {
        rt::Runtime first{rt::RuntimeOptions{1 << 16, 1 << 16}};
        testing_support::installTestThrowables(first);
        // The first runtime ends while an exception is pending and the trace is one deep.
        rt::raise(ClassId::java_lang_Exception);
        rt::pushTrace("left over");
        ASSERT_TRUE(rt::exceptionPending());
    }
    rt::Runtime second{rt::RuntimeOptions{1 << 16, 1 << 16}};
    EXPECT_FALSE(rt::exceptionPending());
    // The same thread starts the second runtime with no pending exception and an empty trace.
    EXPECT_EQ(rt::ThreadState::current().traceDepth(), 0);
    EXPECT_EQ(second.threadStates().size(), 1u);
}

TEST(ThreadStateTrace, DepthAndTextAreBounded) {
    rt::ThreadState state;
    for (int i = 0; i < 300; ++i)
        state.pushTrace(i % 2 ? "java_util_Hashtable::rehash()" : "java_util_Vector::addElement()");
    // The depth counts every push, while only 256 names are stored and the text is cut to the
    // capacity less one.
    EXPECT_EQ(state.traceDepth(), 300);
    EXPECT_EQ(state.traceNames().size(), 256u);
    std::string text = state.traceText();
    EXPECT_EQ(text.size(), rt::ThreadState::kTraceTextCapacity - 1);
    // The most recent stored name comes first.
    EXPECT_EQ(text.rfind("stacktrace:\njava_util_Hashtable::rehash()\njava_util_Vector::addElement()\n", 0),
              0u);
    // One pop more than was pushed: the depth stays at 0 rather than going below it.
    for (int i = 0; i < 301; ++i)
        state.popTrace();
    EXPECT_EQ(state.traceDepth(), 0);
    EXPECT_EQ(state.traceText(), "stacktrace:\n");
}

TEST(RuntimeErrorReport, EachCheckLogsItsLineThenTheTrace) {
    testing_support::LogCapture log;
    // With an empty trace, the trace line is just the header.
    rt::printStackTrace();
    rt::pushTrace("cGame::paint()");
    rt::reportNullPointer();
    // The line names the index kind, then the index and length given.
    rt::reportIndexOutOfBounds(rt::IndexKind::String, 7, 3);
    rt::popTrace();
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "stacktrace:", "NullPointer", "stacktrace:\ncGame::paint()",
                               "StringIndexOutOfBounds index=7 length=3", "stacktrace:\ncGame::paint()"}));
    log.clear();
    // A logged line is cut to 1024 characters.
    std::string longText(3000, 'x');
    rt::logPrintf("%s", longText.c_str());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].size(), 1024u);
}

// A report repeated every frame must not flood the log: the first few of a
// kind are logged, the rest counted; the tally keeps the first report and
// its trace for the program's exit and for harnesses.
TEST(RuntimeErrorReport, TheLogHoldsTheFirstFewOfEachKindAndEveryReportIsCounted) {
    testing_support::LogCapture log;
    rt::pushTrace("cGame::paint()");
    const int repeats = 1000;
    for (int i = 0; i < repeats; ++i) {
        // The index changes on every call, but the kind stays the same, so only the first few of
        // these are logged.
        rt::reportIndexOutOfBounds(rt::IndexKind::Array, i, 4);
        rt::reportNullPointer();
    }
    // A new kind, reported once, logs its own line.
    rt::reportRuntimeError("drawRegion x_src");
    rt::popTrace();
    const std::vector<std::string> lines = log.lines();
    auto count = [&](std::string_view start) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& l) { return l.starts_with(start); });
    };
    const auto logged = static_cast<std::ptrdiff_t>(rt::kReportsLoggedPerKind);
    EXPECT_EQ(count("ArrayIndexOutOfBounds index="), logged);
    EXPECT_EQ(count("NullPointer"), logged);
    EXPECT_EQ(count("drawRegion x_src"), 1);
    // Passing the limit is noted once per kind, whatever the number of reports after it.
    EXPECT_EQ(count("runtime check ArrayIndexOutOfBounds: further reports of this kind are counted"), 1);
    // The logged index reports are the first ones.
    EXPECT_EQ(lines[0], "ArrayIndexOutOfBounds index=0 length=4");

    const rt::RuntimeReports reports = rt::runtimeReports();
    // 1000 index reports plus 1000 null reports plus one runtime error gives 2001.
    EXPECT_EQ(reports.count, 2u * repeats + 1);
    EXPECT_EQ(reports.first, "ArrayIndexOutOfBounds index=0 length=4");
    EXPECT_EQ(reports.firstTrace, "stacktrace:\ncGame::paint()\n");
    // Kinds are listed in the order of their first report; the third is "drawRegion x_src",
    // counted once.
    ASSERT_EQ(reports.kinds.size(), 3u);
    EXPECT_EQ(reports.kinds[0].kind, "ArrayIndexOutOfBounds");
    EXPECT_EQ(reports.kinds[0].count, static_cast<std::uint64_t>(repeats));
    EXPECT_EQ(reports.kinds[1].kind, "NullPointer");
    EXPECT_EQ(reports.kinds[2].count, 1u);

    rt::logRuntimeReportCounts();
    EXPECT_TRUE(log.contains("runtime check NullPointer: 1000 reports, the first 5 logged"));
    // Reset empties the tally, including the first report's text.
    rt::resetRuntimeReports();
    EXPECT_EQ(rt::runtimeReports().count, 0u);
    EXPECT_EQ(rt::runtimeReports().first, "");
}

} // namespace
