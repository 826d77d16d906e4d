/*
 * Serves every throwable class with a single C++ class, whose class id says which exception an
 * object is. `installThrowables` connects it to the runtime in two ways: hooks that let a raise by
 * class id make the object and let a throw store its trace text, and one factory per instantiable
 * throwable class, generated at compile time, for `newInstanceById`. The free functions make
 * throwables through the () and (String) constructors, build the array-index message, and copy an
 * existing throwable.
 */
#include "classlib/lang/Throwable.h"

#include "classlib/io/PrintStream.h"
#include "classlib/lang/StringBuffer.h"
#include "runtime/Class.h"
#include "runtime/ClassTable.h"
#include "runtime/Exceptions.h"
#include "runtime/Runtime.h"
#include "runtime/StaticClass.h"
#include "runtime/Verify.h"
#include "runtime/checks.h"

#include <cstddef>
#include <utility>

namespace lib {

namespace {

// What `newInstanceById` makes of an exception class: both fields null.
template <std::uint16_t Id>
rt::Object* makeBlankThrowable() {
    // The (String) constructor with a null message leaves both fields null, unlike the ()
    // constructor, which sets the default message.
    return rt::makeAs<java_lang_Throwable>(static_cast<rt::ClassId>(Id), nullptr);
}

template <std::size_t... I>
void registerThrowableFactories(rt::ClassTable& classes, std::index_sequence<I...>) {
    // The fold expression below instantiates `makeBlankThrowable` once for each instantiable id,
    // because the id has to be a compile-time template argument.
    constexpr auto& ids = rt::kInstantiableClassIds;
    auto registerOne = [&classes](std::uint16_t id, rt::Class::Factory factory) {
        // Factories are made for every instantiable id, but only the throwable ones are
        // registered.
        if (isThrowableClass(static_cast<rt::ClassId>(id)))
            classes.setFactory(static_cast<rt::ClassId>(id), factory);
    };
    (registerOne(ids[I], &makeBlankThrowable<ids[I]>), ...);
}

rt::Object* newThrowableHook(rt::ClassId id, rt::String* message) {
    // A null return means the id is not a throwable class and no object is made.
    if (!isThrowableClass(id))
        return nullptr;
    // A null message selects the () constructor, so the throwable gets the default message rather
    // than a null one.
    return message ? newThrowable(id, message) : newThrowable(id);
}

void setStackTraceHook(rt::Object* throwable, rt::String* trace) {
    // Anything can be thrown; only a throwable has a field for the trace.
    if (rt::instanceOf(throwable, rt::ClassId::java_lang_Throwable))
        static_cast<java_lang_Throwable*>(throwable)->setStackTrace(trace);
}

} // namespace

bool isThrowableClass(rt::ClassId id) {
    return rt::isSubclassOf(rt::toInt(id), rt::toInt(rt::ClassId::java_lang_Throwable));
}

java_lang_Throwable::java_lang_Throwable(rt::ClassId id)
    : Object(id) {
    // The check runs in every constructor, so a non-throwable id cannot become a throwable.
    RT_VERIFY_MSG(isThrowableClass(id), "a throwable needs a class of the exception tree");
    m_message = rt::getStaticClass().getConstantString(kDefaultMessage);
}

java_lang_Throwable::java_lang_Throwable(rt::ClassId id, rt::String* message)
    : Object(id)
    , m_message(message) {
    RT_VERIFY_MSG(isThrowableClass(id), "a throwable needs a class of the exception tree");
}

void java_lang_Throwable::printStackTrace() {
    // The pending state is saved first, so an exception that was already pending survives, while
    // one raised by `println` is cleared.
    bool wasPending = rt::exceptionPending();
    ensureSystemStream()->println(m_stackTrace);
    if (!wasPending && rt::exceptionPending())
        rt::clearPendingException();
}

java_lang_Throwable* newThrowable(rt::ClassId id) {
    return rt::makeAs<java_lang_Throwable>(id);
}

java_lang_Throwable* newThrowable(rt::ClassId id, rt::String* message) {
    return rt::makeAs<java_lang_Throwable>(id, message);
}

java_lang_Throwable* newArrayIndexOutOfBoundsException(std::int32_t index) {
    // The index is written straight into the buffer after the constant text. Example: index -1
    // gives that text followed by "-1".
    auto* text = rt::make<StringBuffer>(16);
    text->append(rt::getStaticClass().getConstantString(java_lang_Throwable::kArrayIndexMessage));
    text->append(index);
    return newThrowable(rt::ClassId::java_lang_ArrayIndexOutOfBoundsException, text->toString());
}

java_lang_Throwable* copyThrowable(java_lang_Throwable* original) {
    if (!original) {
        rt::reportNullPointer();
        return nullptr;
    }
    // The copy shares the original's message and trace strings instead of duplicating them.
    java_lang_Throwable* copy = newThrowable(original->classId(), original->getMessage());
    copy->setStackTrace(original->stackTrace());
    copy->setCollectable(original->isCollectable());
    return copy;
}

void installThrowables(rt::Runtime& runtime) {
    rt::ThrowableHooks hooks;
    hooks.newThrowable = &newThrowableHook;
    hooks.setStackTrace = &setStackTraceHook;
    runtime.setThrowableHooks(hooks);
    // The index sequence covers every entry of `kInstantiableClassIds`.
    registerThrowableFactories(runtime.classTable(),
                               std::make_index_sequence<rt::kInstantiableClassIds.size()>());
}

} // namespace lib
