#pragma once

// `StaticClass`: the static fields of every class, and which of them hold
// references (the collector's static roots).
//
// Each class or subsystem keeps its statics in one plain struct of typed
// members that declares its reference fields once, the way classes do:
//
//     struct VectorStatics {
//         Object* m_empty = nullptr;
//         std::int32_t m_created = 0;
//         RT_REFERENCE_FIELDS(VectorStatics, rt::NoReferenceBase, m_empty)
//     };
//     getStaticClass().statics<VectorStatics>().m_created++;
//
// The first `statics<T>()` makes the block (members at their initialisers) and
// registers its reference fields; every later call answers the same block. The
// runtime knows no game or library statics type: each layer brings its own.
// Blocks live until the runtime ends (or `clearStatics()` at application close).

#include "runtime/Forward.h"
#include "runtime/ReferenceFields.h"
#include "runtime/Verify.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <new>
#include <span>
#include <typeinfo>

namespace rt {

class StaticClass {
public:
    static constexpr std::size_t kMaxStaticsBlocks = 128;

    StaticClass() = default;
    ~StaticClass();
    StaticClass(const StaticClass&) = delete;
    StaticClass& operator=(const StaticClass&) = delete;

    // The block of `T`. Once made, the answer is two loads and a test: the
    // type's slot (`kNoSlot`, whose entry stays empty, until it has one) and
    // the slot's block; the first call of a type and of a runtime takes the
    // out-of-line way, which numbers the type and makes the block.
    template <class T>
    T& statics() {
        const std::size_t slot = s_slotOf<T>.load(std::memory_order_relaxed);
        if (void* block = m_blockPointers[slot].load(std::memory_order_acquire)) [[likely]]
            return *static_cast<T*>(block);
        return makeStatics<T>();
    }

    // Makes `strings` (an array of `String`s, or null) the constant strings;
    // each string becomes uncollectable.
    void setConstantStrings(ObjectArray* strings);
    ObjectArray* constantStrings() const { return m_constantStrings; }
    // Constant string `index`; null, after reporting, when there are no
    // constant strings or no such index.
    String* getConstantString(std::int32_t index) const;

    // Calls `visit(Object** slot)` for every static reference field of every
    // block, and for the constant strings.
    template <class Visit>
    void forEachStaticReference(Visit&& visit) const {
        visit(reinterpret_cast<Object**>(const_cast<ObjectArray**>(&m_constantStrings)));
        for (std::size_t slot = 0; slot < kMaxStaticsBlocks; ++slot) {
            auto* base = static_cast<std::byte*>(m_blockPointers[slot].load(std::memory_order_acquire));
            if (!base)
                continue;
            const BlockType& type = m_blockTypes[slot];
            for (std::uint32_t i = 0; i < type.references.count; ++i)
                visit(reinterpret_cast<Object**>(base + type.references.offsets[i]));
        }
    }

    // Calls `visit(const std::byte* block, std::size_t size, std::span<const
    // std::uint32_t> referenceOffsets, const char* typeName)` for every block
    // (the collector's check for unlisted references).
    template <class Visit>
    void forEachBlock(Visit&& visit) const {
        for (std::size_t slot = 0; slot < kMaxStaticsBlocks; ++slot) {
            const BlockType& type = m_blockTypes[slot];
            if (auto* base =
                    static_cast<const std::byte*>(m_blockPointers[slot].load(std::memory_order_acquire)))
                visit(base, type.size,
                      std::span<const std::uint32_t>(type.references.offsets, type.references.count),
                      type.name);
        }
    }

    // Destroys every statics block (application close, before the final collection).
    void clearStatics();

private:
    // What the runtime knows of a statics type.
    struct BlockType {
        void* (*make)() = nullptr;
        void (*destroy)(void*) = nullptr;
        ReferenceFieldTable references;
        std::size_t size = 0;
        const char* name = ""; // the type's mangled name, for reports
    };

    // A block starts from zeroed memory, padding included: the race-state
    // hash reads a block's plain bytes, and a padding byte left as the
    // allocator found it would differ from one run to the next.
    template <class T>
    static void* makeBlock() {
        void* memory = ::operator new (sizeof(T), std::align_val_t{alignof(T)});
        std::memset(memory, 0, sizeof(T));
        return ::new (memory) T();
    }
    template <class T>
    static void destroyBlock(void* block) {
        static_cast<T*>(block)->~T();
        ::operator delete (block, std::align_val_t{alignof(T)});
    }
    // Each type's slot, given on its first `statics<T>()` in any runtime and
    // kept for the process; `kNoSlot` (the spare last entry of
    // `m_blockPointers`, never filled) before. Constant-initialised, so reading it needs no
    // guard.
    static constexpr std::size_t kNoSlot = kMaxStaticsBlocks;
    template <class T>
    static inline std::atomic<std::size_t> s_slotOf{kNoSlot};
    // Gives `slot` the next free number unless another thread did first;
    // answers the slot's number.
    static std::size_t assignSlot(std::atomic<std::size_t>& slot);

    template <class T>
    [[gnu::noinline, gnu::cold]] T& makeStatics() {
        // The stand-in that lookups see while no runtime runs makes no block.
        if (isNoRuntimeStandIn())
            return getStaticClassChecked().statics<T>();
        std::size_t slot = s_slotOf<T>.load(std::memory_order_acquire);
        if (slot == kNoSlot)
            slot = assignSlot(s_slotOf<T>);
        return *static_cast<T*>(
            createBlock(slot, BlockType{&makeBlock<T>, &destroyBlock<T>, ReferenceFieldsOf<T>::kTable,
                                        sizeof(T), typeid(T).name()}));
    }

    void* createBlock(std::size_t slot, const BlockType& type);
    bool isNoRuntimeStandIn() const;
    static StaticClass& getStaticClassChecked();

    std::mutex m_createLock;
    // The block of each slot (null until made), and the spare `kNoSlot`
    // entry, always null; apart from the types, so that a lookup indexes
    // plain pointers.
    std::array<std::atomic<void*>, kMaxStaticsBlocks + 1> m_blockPointers{};
    std::array<BlockType, kMaxStaticsBlocks> m_blockTypes{};
    ObjectArray* m_constantStrings = nullptr;
};

namespace detail {
// The running runtime's statics, or null while no runtime runs: set and
// cleared by the runtime with its own registration, so that every statics
// access (the game makes thousands a frame) is one load, not two calls.
extern std::atomic<StaticClass*> g_runningStatics;
// The same, but never null: while no runtime runs, a stand-in that holds no
// block and whose every lookup reports it, so that `statics<T>()` below
// needs no test of its own.
extern std::atomic<StaticClass*> g_lookupStatics;
// Sets both (null: no runtime runs).
void setRunningStatics(StaticClass* statics);
// The checked way, for when no runtime runs: reports it.
StaticClass& getStaticClassChecked();
} // namespace detail

// The running runtime's statics.
inline StaticClass& getStaticClass() {
    if (StaticClass* statics = detail::g_runningStatics.load(std::memory_order_acquire)) [[likely]]
        return *statics;
    return detail::getStaticClassChecked();
}

// The running runtime's block of `T`: `getStaticClass().statics<T>()` in
// three loads and one test, the way every statics accessor reads its block.
template <class T>
inline T& statics() {
    return detail::g_lookupStatics.load(std::memory_order_acquire)->statics<T>();
}

} // namespace rt
