/*
 * Sets up each object's header, gives the default virtual operations, and answers class queries.
 * The constructor runs `initHeader`, and the destructor gives back a monitor only when the header
 * holds a monitor number. `classIdAt` and `instanceOf` read the class id without going through a
 * virtual call.
 */
#include "runtime/Object.h"

#include "runtime/Class.h"
#include "runtime/Monitor.h"
#include "runtime/Runtime.h"
#include "runtime/String.h"
#include "runtime/checks.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace rt {

Object::Object(ClassId classId) {
    initHeader(classId);
}

void Object::initHeader(ClassId classId) {
    m_classId = static_cast<std::uint16_t>(classId);
    m_collectable = classId == ClassId::java_lang_Thread ? 0 : 1;
    // Marked from the start, so an object built during a collection survives that sweep.
    m_mark = kMarked;
}

Object::~Object() {
    // Nonzero only after `findMonitor` numbered one; `releaseMonitor` does nothing without a
    // current runtime.
    if (m_monitor)
        releaseMonitor(this);
}

bool Object::equals(Object* other) {
    return other == this;
}

Object* Object::clone() {
    reportRuntimeError("clone");
    return nullptr;
}

String* Object::toString() {
    char text[64];
    std::snprintf(text, sizeof text, "Object_id=%d @0x%llx", static_cast<int>(m_classId),
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(this)));
    return String::newFromCString(text);
}

std::int32_t Object::hashCode() {
    // Keeps only the address's low 32 bits, so on a 64-bit host two objects can share a hash.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(this)));
}

void* Object::getInterface(ClassId) {
    return nullptr;
}

std::uint16_t Object::classIdAt(const void* memory) {
    std::uint16_t id;
    // Copying the bytes at the field's offset works on freed memory, where a member call would
    // not.
    std::memcpy(&id, static_cast<const std::byte*>(memory) + offsetof(Object, m_classId), sizeof id);
    return id;
}

const Class* Object::getClass(const Object* object) {
    if (!object)
        return nullptr;
    return Runtime::current().classTable().getClassById(object->rawClassId());
}

bool instanceOf(const Object* object, ClassId classId) {
    if (!object)
        return false;
    // `getInterface` is not const in the classes' own code; asking it changes nothing.
    if (const_cast<Object*>(object)->getInterface(classId))
        return true;
    return isSubclassOf(object->rawClassId(), static_cast<std::uint32_t>(classId));
}

bool instanceOf(const Object* object, std::int32_t classId) {
    // Out-of-range ids answer false before the cast to `ClassId`.
    if (!object || !isValidClassId(classId))
        return false;
    return instanceOf(object, static_cast<ClassId>(classId));
}

} // namespace rt
