/*
 * Exercises java_lang_Throwable and the runtime's exception state. It checks how the constructors
 * set messages, how catchException matches the class chain and leaves an unmatched exception
 * pending, and how raise records the trace pushed with pushTrace and popTrace. It also checks that
 * copyThrowable carries class, message, trace and collectability, that the collector keeps a
 * throwable's message and trace through its fields, and which classes newInstanceById makes. The
 * fixture's raised() raises by class id and returns the pending exception, which the caller must
 * clear.
 */
#include "classlib/lang/Throwable.h"
#include "runtime/Class.h"
#include "runtime/ObjectManager.h"
#include "tests/classlib/ClassLibraryFixture.h"

#include <gtest/gtest.h>

namespace {

using lib::java_lang_Throwable;
using rt::ClassId;

struct ThrowableTest : testing_support::ClassLibraryTest {
    // Raises `id` by class id and takes it back as the pending exception.
    static java_lang_Throwable* raised(ClassId id) {
        rt::raise(id);
        auto* thrown = static_cast<java_lang_Throwable*>(rt::getPendingException());
        // EXPECT_NE only records a failure and still returns, so callers check for null with
        // ASSERT before using the result.
        EXPECT_NE(thrown, nullptr);
        return thrown;
    }
};

TEST_F(ThrowableTest, ConstructorsSetTheMessage) {
    java_lang_Throwable* plain = lib::newThrowable(ClassId::java_lang_NullPointerException);
    // Without a message argument, the message is constant string 14 of the static class, and
    // toString returns that same String object.
    rt::String* defaultMessage = rt::getStaticClass().getConstantString(14);
    EXPECT_EQ(plain->getMessage(), defaultMessage);
    EXPECT_EQ(plain->toString(), plain->getMessage());
    EXPECT_EQ(plain->stackTrace(), nullptr);

    EXPECT_EQ(lib::newThrowable(ClassId::java_lang_IllegalArgumentException, nullptr)->getMessage(), nullptr);
    rt::String* text = rt::String::newFromCString("bad size");
    EXPECT_EQ(lib::newThrowable(ClassId::java_lang_IllegalStateException, text)->toString(), text);

    // The message is the array-index prefix followed by the bad index in decimal.
    java_lang_Throwable* index = lib::newArrayIndexOutOfBoundsException(-1);
    EXPECT_EQ(index->classId(), ClassId::java_lang_ArrayIndexOutOfBoundsException);
    EXPECT_EQ(index->getMessage()->toUtf8(), std::string(testing_support::kArrayIndexText) + "-1");
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(ThrowableTest, CatchesMatchTheClassChain) {
    struct Case {
        ClassId thrown;
        ClassId catchAs;
        bool caught;
    };
    // A catch matches when the thrown class is the catch class or descends from it: an
    // EOFException is an IOException, but a RecordStoreException is not, and an Error is a
    // Throwable but not an Exception.
    const Case cases[] = {
        {ClassId::java_lang_NumberFormatException, ClassId::java_lang_RuntimeException, true},
        {ClassId::java_io_EOFException, ClassId::java_io_IOException, true},
        {ClassId::javax_microedition_rms_RecordStoreException, ClassId::java_io_IOException, false},
        {ClassId::javax_microedition_io_ConnectionNotFoundException, ClassId::java_io_IOException, true},
        {ClassId::java_io_UTFDataFormatException, ClassId::java_lang_Exception, true},
        {ClassId::javax_microedition_rms_InvalidRecordIDException,
         ClassId::javax_microedition_rms_RecordStoreException, true},
        {ClassId::java_util_EmptyStackException, ClassId::java_lang_IllegalStateException, false},
        {ClassId::java_lang_Error, ClassId::java_lang_Exception, false},
        {ClassId::java_lang_Error, ClassId::java_lang_Throwable, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rt::kClassNames[rt::toInt(c.thrown)]);
        java_lang_Throwable* thrown = raised(c.thrown);
        ASSERT_NE(thrown, nullptr);
        EXPECT_EQ(thrown->classId(), c.thrown);
        EXPECT_EQ(thrown->getMessage()->toUtf8(), testing_support::kDefaultMessageText);
        // On a match catchException returns the thrown object and nothing stays pending; on a miss
        // it returns null and the exception stays pending.
        EXPECT_EQ(rt::catchException(c.catchAs), c.caught ? thrown : nullptr);
        EXPECT_EQ(rt::exceptionPending(), !c.caught);
        // Clearing the exception before the next case stops a pending miss from leaking into it.
        rt::clearPendingException();
    }
}

TEST_F(ThrowableTest, AThrowRecordsTheTraceAndKeepsAGivenMessage) {
    rt::pushTrace("RecordStore::openRecordStore()");
    rt::raise(ClassId::javax_microedition_rms_RecordStoreNotFoundException, "scores");
    rt::popTrace();
    auto* thrown = static_cast<java_lang_Throwable*>(rt::getPendingException());
    ASSERT_NE(thrown, nullptr);
    EXPECT_EQ(thrown->getMessage()->toUtf8(), "scores");
    ASSERT_NE(thrown->stackTrace(), nullptr);
    // The trace is taken when raise runs: a "stacktrace:" line, then one line for each pushed
    // frame.
    EXPECT_EQ(thrown->stackTrace()->toUtf8(), "stacktrace:\nRecordStore::openRecordStore()\n");
    rt::clearPendingException();

    // Printing a trace, thrown or not, goes to the discarding console and
    // leaves nothing pending and nothing in the log.
    thrown->printStackTrace();
    lib::newThrowable(ClassId::java_lang_Exception)->printStackTrace();
    EXPECT_FALSE(rt::exceptionPending());
    EXPECT_TRUE(log.lines().empty());

    // A class outside the tree cannot be raised; an object outside it can be
    // thrown, and has no trace field to fill.
    rt::raise(ClassId::java_util_Vector);
    EXPECT_FALSE(rt::exceptionPending());
    EXPECT_TRUE(log.contains("cannot throw java_util_Vector"));
    rt::Object* odd = rt::make<rt::Object>();
    rt::raise(odd);
    EXPECT_EQ(rt::getPendingException(), odd);
}

// A copy carries the original's class, message and trace, is caught where
// the original would be, and is a throwable of its own.
TEST_F(ThrowableTest, ACopyTakesOverClassMessageAndTrace) {
    const ClassId classes[] = {ClassId::java_lang_NullPointerException, ClassId::java_io_EOFException,
                               ClassId::java_lang_Error};
    for (ClassId id : classes) {
        SCOPED_TRACE(rt::kClassNames[rt::toInt(id)]);
        rt::pushTrace("Ovix::run()");
        java_lang_Throwable* original = raised(id);
        rt::popTrace();
        rt::clearPendingException();
        ASSERT_NE(original, nullptr);

        java_lang_Throwable* copy = lib::copyThrowable(original);
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, original);
        EXPECT_FALSE(rt::exceptionPending());
        EXPECT_EQ(copy->classId(), id);
        EXPECT_EQ(copy->getMessage(), original->getMessage());
        // The copy shares the original's trace String; it does not get a new one.
        EXPECT_EQ(copy->stackTrace(), original->stackTrace());
        EXPECT_EQ(copy->stackTrace()->toUtf8(), "stacktrace:\nOvix::run()\n");
        EXPECT_TRUE(copy->isCollectable());
        rt::raise(copy);
        EXPECT_EQ(rt::catchException(ClassId::java_lang_Throwable), copy);
    }

    java_lang_Throwable* unthrown = lib::newThrowable(ClassId::java_lang_IllegalStateException, nullptr);
    // Marking the original as not collectable must carry over to the copy.
    unthrown->setCollectable(false);
    java_lang_Throwable* copy = lib::copyThrowable(unthrown);
    EXPECT_EQ(copy->getMessage(), nullptr);
    EXPECT_EQ(copy->stackTrace(), nullptr);
    EXPECT_FALSE(copy->isCollectable());
    EXPECT_TRUE(log.lines().empty());

    // A null argument logs a NullPointer report and gives null back.
    EXPECT_EQ(lib::copyThrowable(nullptr), nullptr);
    EXPECT_TRUE(log.contains("NullPointer"));
}

TEST(ThrowableCollection, TheCollectorFollowsMessageAndTrace) {
    // Without threads no stack is scanned: only the handle keeps the throwable,
    // and only its declared fields keep its message and trace.
    rt::Runtime runtime{rt::RuntimeOptions{1 << 16, 1 << 16}};
    lib::installClassLibrary(runtime);
    rt::Handle<java_lang_Throwable> kept(runtime.getObjectManager());
    rt::pushTrace("Game::run()");
    rt::raise(ClassId::java_lang_IllegalStateException, "kept");
    rt::popTrace();
    kept.set(static_cast<java_lang_Throwable*>(rt::getPendingException()));
    rt::clearPendingException();
    rt::make<rt::Object>(); // the newest object, which this collection keeps as well
    runtime.getObjectManager().gc(rt::ObjectManager::kAllocationFailure);
    ASSERT_FALSE(kept->isFreed());
    // The message and the trace survive only because the kept throwable's fields point at them.
    ASSERT_FALSE(kept->getMessage()->isFreed());
    ASSERT_FALSE(kept->stackTrace()->isFreed());
    EXPECT_EQ(kept->getMessage()->toUtf8(), "kept");
    EXPECT_EQ(kept->stackTrace()->toUtf8(), "stacktrace:\nGame::run()\n");
}

TEST_F(ThrowableTest, NewInstanceByIdMakesExceptionsWithoutAMessage) {
    for (ClassId id : {ClassId::java_io_EOFException, ClassId::java_lang_ArrayIndexOutOfBoundsException,
                       ClassId::javax_microedition_rms_RecordStoreFullException}) {
        // Made this way, these exceptions have no message, so toString returns null.
        rt::Object* made = rt::java_lang_Class::newInstanceById(rt::toInt(id));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->classId(), id);
        EXPECT_EQ(made->toString(), nullptr);
    }
    // Exception classes the profile never makes this way.
    EXPECT_EQ(rt::java_lang_Class::newInstanceById(rt::toInt(ClassId::java_lang_ArithmeticException)),
              nullptr);
    EXPECT_EQ(rt::java_lang_Class::newInstanceById(rt::toInt(ClassId::java_lang_Throwable)), nullptr);
}

} // namespace
