/*
 * Keeps one pending exception per thread in `ThreadState`, with the operations translated code
 * uses on it: raising it, testing it after a call, matching it to a catch and reporting it when a
 * thread body ends. Raising records the stack-trace text through a runtime hook before the
 * exception becomes pending. `checkException` stores the call site that saw the exception, and
 * `dispatchCatch` later matches that site against each row's range. Exceptions are built through
 * the `newThrowable` hook, so with no hook registered a raise only logs.
 */
#include "runtime/Exceptions.h"

#include "runtime/Class.h"
#include "runtime/OutOfStore.h"
#include "runtime/Runtime.h"
#include "runtime/String.h"
#include "runtime/ThreadState.h"
#include "runtime/checks.h"

namespace rt {

void setPendingException(Object* exception) {
    // A null exception is reported and replaced by a new `NullPointerException`, which comes back
    // through here as a non-null object, or is only logged when no hook builds it.
    if (!exception) {
        reportNullPointer();
        raise(ClassId::java_lang_NullPointerException);
        return;
    }
    if (auto setStackTrace = Runtime::current().throwableHooks().setStackTrace)
        setStackTrace(exception, getStackTrace());
    ThreadState::current().setPendingException(exception);
}

Object* getPendingException() {
    return ThreadState::current().pendingException();
}

void clearPendingException() {
    ThreadState::current().setPendingException(nullptr);
}

std::int32_t checkException(std::int32_t site) {
    ThreadState& state = ThreadState::current();
    if (!state.pendingException())
        return 0;
    // `dispatchCatch` matches rows against this recorded site, so it must follow the
    // `checkException` of the call that raised.
    state.setLastCallSite(site);
    return 1;
}

std::int32_t dispatchCatch(const CatchRow* table) {
    ThreadState& state = ThreadState::current();
    Object* exception = state.pendingException();
    if (!exception || !table)
        return -1;
    std::int32_t site = state.lastCallSite();
    // The table ends at a row whose class id is 0, and the first matching row wins. Site 7 matches
    // a row with sites 5 to 8 (end excluded) but not one that starts at 8. The exception is
    // cleared before the row is returned.
    for (std::int32_t row = 0; table[row].classId != 0; ++row) {
        const CatchRow& entry = table[row];
        if (site >= entry.firstSite && site < entry.endSite && instanceOf(exception, entry.classId)) {
            state.setPendingException(nullptr);
            return row;
        }
    }
    return -1;
}

Object* catchException(ClassId id) {
    ThreadState& state = ThreadState::current();
    Object* exception = state.pendingException();
    if (!exception || !instanceOf(exception, id))
        return nullptr;
    state.setPendingException(nullptr);
    return exception;
}

Neutral raise(ClassId id, String* message) {
    const ThrowableHooks& hooks = Runtime::current().throwableHooks();
    Object* exception = hooks.newThrowable ? hooks.newThrowable(id, message) : nullptr;
    if (!exception) {
        logPrintf("cannot throw %s: no exception class is registered for it",
                  isValidClassId(toInt(id)) ? kClassNames[toInt(id)] : "?");
        return {};
    }
    setPendingException(exception);
    return {};
}

Neutral raise(ClassId id, const char* message) {
    return raise(id, message ? String::newFromCString(message) : nullptr);
}

Neutral raise(Object* exception) {
    setPendingException(exception);
    return {};
}

String* getStackTrace() {
    return String::newFromCString(ThreadState::current().traceText().c_str());
}

void pushTrace(const char* name) {
    ThreadState::current().pushTrace(name);
}

void popTrace() {
    ThreadState::current().popTrace();
}

void runThreadBody(java_lang_Runnable& runnable) {
    try {
        // `OutOfStore` is a C++ exception, unlike guest exceptions, which are pending values. Any
        // other C++ exception leaves this function uncaught.
        runnable.run();
    } catch (const OutOfStore&) {
        // Whatever the thread was building is unreachable once its stack is
        // gone; an exception it had pending goes with it.
        clearPendingException();
        logPrintf("uncaught out of store: the object heap is full; the thread ends");
        Runtime::current().noteOutOfStore();
        return;
    }
    // A guest exception still pending when `run` returns was never caught, and is reported and
    // cleared.
    reportUncaughtException();
}

void reportUncaughtException() {
    Object* exception = getPendingException();
    if (!exception)
        return;
    // The exception stays pending while its text is made, so that a collection
    // meanwhile keeps it.
    const Class* entry = Object::getClass(exception);
    String* message = exception->toString();
    logPrintf("uncaught exception %s: %s", entry ? entry->name() : "?",
              message ? message->toUtf8().c_str() : "null");
    clearPendingException();
}

} // namespace rt
