#include "runtime/StaticClass.h"

#include "runtime/Array.h"
#include "runtime/Runtime.h"
#include "runtime/String.h"
#include "runtime/checks.h"

namespace rt {

std::size_t StaticClass::assignSlot(std::atomic<std::size_t>& slot) {
    static std::mutex s_assignLock;
    static std::size_t s_next = 0;
    std::lock_guard guard(s_assignLock);
    // Rechecked under the lock, so two threads racing on a type's first use answer the same number
    // and the counter advances once; numbers are never given back.
    std::size_t assigned = slot.load(std::memory_order_relaxed);
    if (assigned != kNoSlot)
        return assigned;
    assigned = s_next++;
    RT_VERIFY_MSG(assigned < kMaxStaticsBlocks, "too many statics types: raise kMaxStaticsBlocks");
    slot.store(assigned, std::memory_order_release);
    return assigned;
}

StaticClass::~StaticClass() {
    clearStatics();
}

void* StaticClass::createBlock(std::size_t slot, const BlockType& type) {
    RT_VERIFY(slot < kMaxStaticsBlocks);
    std::lock_guard guard(m_createLock);
    // Another thread may have made the block between the caller's unlocked load and this lock;
    // that block is then answered and `type.make` is not called.
    if (void* block = m_blockPointers[slot].load(std::memory_order_acquire))
        return block;
    void* block = type.make();
    // The type is stored before the pointer is published with release, so a visitor that acquires
    // a non-null pointer also sees the type's reference offsets and size.
    m_blockTypes[slot] = type;
    m_blockPointers[slot].store(block, std::memory_order_release);
    return block;
}

void StaticClass::setConstantStrings(ObjectArray* strings) {
    if (strings) {
        for (std::int32_t i = 0; i < strings->length(); ++i) {
            // Null elements are skipped; every present string is kept out of collection.
            if (Object* text = strings->elements()[i])
                text->setCollectable(false);
        }
    }
    m_constantStrings = strings;
}

String* StaticClass::getConstantString(std::int32_t index) const {
    if (!m_constantStrings) {
        reportNullPointer();
        return nullptr;
    }
    if (index < 0 || index >= m_constantStrings->length()) {
        reportIndexOutOfBounds(IndexKind::Array, index, m_constantStrings->length());
        return nullptr;
    }
    return static_cast<String*>(m_constantStrings->elements()[index]);
}

void StaticClass::clearStatics() {
    m_constantStrings = nullptr;
    std::lock_guard guard(m_createLock);
    for (std::size_t slot = 0; slot < kMaxStaticsBlocks; ++slot) {
        // Each pointer is nulled before its block is destroyed, so a later `statics<T>()` finds
        // null and makes a fresh block instead of reaching freed memory.
        if (void* block = m_blockPointers[slot].exchange(nullptr, std::memory_order_acq_rel))
            m_blockTypes[slot].destroy(block);
    }
}

namespace {
// What lookups see while no runtime runs.
StaticClass g_noRuntimeStatics;
} // namespace

bool StaticClass::isNoRuntimeStandIn() const {
    return this == &g_noRuntimeStatics;
}

StaticClass& StaticClass::getStaticClassChecked() {
    return detail::getStaticClassChecked();
}

namespace detail {

std::atomic<StaticClass*> g_runningStatics{nullptr};
std::atomic<StaticClass*> g_lookupStatics{&g_noRuntimeStatics};

void setRunningStatics(StaticClass* statics) {
    g_runningStatics.store(statics, std::memory_order_release);
    g_lookupStatics.store(statics ? statics : &g_noRuntimeStatics, std::memory_order_release);
}

StaticClass& getStaticClassChecked() {
    return Runtime::current().staticClass();
}

} // namespace detail

} // namespace rt
