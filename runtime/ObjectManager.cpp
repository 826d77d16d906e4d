#include "runtime/ObjectManager.h"

#include "runtime/Array.h"
#include "runtime/Class.h"
#include "runtime/ClassId.h"
#include "runtime/ClassTable.h"
#include "runtime/Exceptions.h"
#include "runtime/Object.h"
#include "runtime/StaticClass.h"
#include "runtime/Verify.h"

#include "host/Log.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>

namespace rt {

const char* rootKindName(RootKind kind) {
    switch (kind) {
    case RootKind::Static:
        return "static field";
    case RootKind::Handle:
        return "handle";
    case RootKind::ThreadObject:
        return "thread object";
    case RootKind::PendingException:
        return "pending exception";
    case RootKind::Stack:
        return "thread stack";
    case RootKind::Registers:
        return "saved registers";
    case RootKind::Newest:
        return "newest object";
    }
    return "?";
}

ObjectManager::ObjectManager(MemoryManager& objectHeap, MemoryManager& bufferHeap, const ClassTable& classes,
                             StaticClass& statics)
    : m_objectHeap(objectHeap)
    , m_bufferHeap(bufferHeap)
    , m_classes(classes)
    , m_statics(statics)
    , m_tick([] { return std::uint32_t{0}; }) {
    m_registry.reserve(512);
    m_reached.resize((objectHeap.stats().heapSize / MemoryManager::kAlignment + 63) / 64);
    m_untraced.resize(m_reached.size());
}

ObjectManager::~ObjectManager() = default;

void ObjectManager::setTickSource(std::function<std::uint32_t()> tick) {
    m_tick = std::move(tick);
    m_lastCollection = m_tick();
}

void ObjectManager::addRootSource(RootSource* source) {
    std::lock_guard guard(m_registryLock);
    m_rootSources.push_back(source);
}

void ObjectManager::removeRootSource(RootSource* source) {
    std::lock_guard guard(m_registryLock);
    std::erase(m_rootSources, source);
}

void ObjectManager::addObject(Object* object, ObjectReferences references) {
    bool elsewhere = !m_objectHeap.contains(object);
    std::lock_guard guard(m_registryLock);
    m_registry.push_back(object);
    m_registeredElsewhere += elsewhere ? 1 : 0;
    if (!elsewhere) {
        auto unit =
            static_cast<std::size_t>(reinterpret_cast<const std::byte*>(object) - m_objectHeap.arena()) /
            MemoryManager::kAlignment;
        std::uint64_t bit = std::uint64_t{1} << (unit % 64);
        std::uint64_t& word = m_untraced[unit / 64];
        word = references == ObjectReferences::None ? word | bit : word & ~bit;
    }
}

std::size_t ObjectManager::objectCount() const {
    std::lock_guard guard(m_registryLock);
    return m_registry.size();
}

void ObjectManager::addHandle(Object** slot) {
    std::lock_guard guard(m_registryLock);
    m_handles.push_back(slot);
}

void ObjectManager::removeHandle(Object** slot) {
    std::lock_guard guard(m_registryLock);
    auto found = std::find(m_handles.rbegin(), m_handles.rend(), slot);
    RT_VERIFY(found != m_handles.rend());
    m_handles.erase(std::next(found).base());
}

// Every used block of the object heap holds a registered object (`allocObject`
// registers before any safepoint can be reached), so the block that contains
// the word is the object.
Object* ObjectManager::objectContaining(const void* word) const {
    void* user = m_objectHeap.blockContaining(word);
    if (!user)
        return nullptr;
    auto* object = static_cast<Object*>(user);
    return object->isFreed() ? nullptr : object;
}

// ---- What a collection has reached -----------------------------------------------

// An object of the object heap counts as reached by its bit in `m_reached`,
// one per alignment unit of the heap, so that neither marking nor the sweep
// need to read a header to know it (the header's mark is set as well). Other
// objects count by their header's mark.
bool ObjectManager::reach(Object* object) {
    if (!m_objectHeap.contains(object)) {
        if (object->isMarked())
            return false;
        object->setMarked();
        return true;
    }
    auto unit = static_cast<std::size_t>(reinterpret_cast<const std::byte*>(object) - m_objectHeap.arena()) /
                MemoryManager::kAlignment;
    std::uint64_t bit = std::uint64_t{1} << (unit % 64);
    std::uint64_t& word = m_reached[unit / 64];
    if (word & bit)
        return false;
    word |= bit;
    return true;
}

bool ObjectManager::isMarkedObject(const Object* object) {
    return object->isMarked();
}

// ---- Marking -----------------------------------------------------------------

// Marks from roots with an explicit, growing stack: no reference chain is too
// deep. An object is recorded as reached when it is pushed, which reads only
// the bitmap; its own bytes are read when it is visited. Between the stack and
// the visit lies a short queue: an object popped from the stack is fetched
// ahead and visited only after the queue's other objects, so that a heap whose
// objects lie in no particular order costs a few overlapping cache misses
// instead of one after another, however long the object waited on the stack.
class ObjectManager::Marker final : public RootVisitor {
public:
    explicit Marker(ObjectManager& manager)
        : m_manager(manager)
        , m_bitmap{reinterpret_cast<std::uintptr_t>(manager.m_objectHeap.arena()),
                   manager.m_objectHeap.stats().heapSize, manager.m_reached.data(), manager.m_untraced.data()}
        , m_stack(manager.m_markStack) {
        if (m_stack.size() < 1024)
            m_stack.resize(1024);
        // The reference fields of every class, looked up once: nothing
        // registers a class's fields while the world is stopped.
        for (int id = 0; id < kClassCount; ++id) {
            const Class* entry = manager.m_classes.getClassById(id);
            std::span<const std::uint32_t> offsets = entry->referenceOffsets();
            std::uint32_t end = 0;
            for (std::uint32_t offset : offsets)
                end = std::max<std::uint32_t>(end, offset + sizeof(Object*));
            // An object array's elements are found through its header.
            if (id == toInt(ClassId::ObjectArray))
                end = sizeof(Array);
            m_layouts[static_cast<std::size_t>(id)] = {offsets.data(),
                                                       static_cast<std::uint32_t>(offsets.size()), end};
        }
    }

    // Roots are only reached here, and marking from them waits for
    // `markFromRoots`: from all of them at once, the objects of one root are
    // fetched while those of others are marked.
    void visitObject(Object* object, RootKind) override { push(object); }

    // Conservative: a word that points inside an object marks it; one that
    // points inside a buffer block pins the block and marks its owner.
    [[gnu::no_sanitize_address, gnu::no_sanitize_thread]] void scanStack(const void* from, const void* to,
                                                                         RootKind) override {
        auto begin = (reinterpret_cast<std::uintptr_t>(from) + alignof(void*) - 1) & ~(alignof(void*) - 1);
        auto end = reinterpret_cast<std::uintptr_t>(to);
        for (std::uintptr_t at = begin; at + sizeof(void*) <= end; at += sizeof(void*)) {
            const void* word = *reinterpret_cast<const void* const*>(at);
            if (m_manager.m_objectHeap.contains(word)) {
                push(m_manager.objectContaining(word));
            } else if (m_manager.m_bufferHeap.contains(word)) {
                if (void* block = m_manager.m_bufferHeap.blockContaining(word)) {
                    m_pinned.push_back(block);
                    if (void** owner = m_manager.m_bufferHeap.ownerOf(block))
                        push(m_manager.objectContaining(owner));
                }
            }
        }
    }

    // Marks everything reachable from the roots reached so far.
    void markFromRoots() { drain(); }

    std::vector<const void*>& pinned() { return m_pinned; }

private:
    struct Layout {
        const std::uint32_t* offsets = nullptr;
        std::uint32_t count = 0;
        std::uint32_t end = 0; // past the last byte marking reads
    };

    // What tells an object of the object heap reached. Copied into locals by
    // the marking loop: its words are written there, and have the type of
    // these fields, which the compiler would otherwise load again after each write.
    struct Bitmap {
        std::uintptr_t arena;
        std::size_t size;
        std::uint64_t* words;
        const std::uint64_t* untraced; // `m_untraced`
    };

    void push(Object* object) {
        makeRoom(1);
        m_top = pushInto(m_bitmap, m_stack.data(), m_top, object);
    }

    // Makes room on the stack for `count` more pushes.
    void makeRoom(std::size_t count) {
        if (m_stack.size() - m_top < count)
            m_stack.resize(std::max(m_stack.size() * 2, m_top + count));
    }

    // Reaches `object` and pushes it onto `stack`, whose first `top` entries
    // are taken and which has room for one more, unless it is null, already
    // reached or, in the object heap, holds no references (it is then reached
    // and done with); answers the new top. For an object of the object heap,
    // the usual case, the bits decide only whether the slot written counts:
    // the outcome is as good as random in a shuffled heap, and a branch on it
    // would be mispredicted about every other time. (Null references, half
    // of a race's, take the branch: the branch-free way, through a spare
    // unit, costs more in instructions than it spares in mispredictions, and
    // puts a store and a load of one word on every null's way.)
    std::size_t pushInto(const Bitmap& bitmap, Object** stack, std::size_t top, Object* object) const {
        std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(object) - bitmap.arena;
        if (offset >= bitmap.size) [[unlikely]] {
            if (object && m_manager.reach(object))
                stack[top++] = object;
            return top;
        }
        std::size_t unit = offset / MemoryManager::kAlignment;
        std::uint64_t bit = std::uint64_t{1} << (unit % 64);
        std::uint64_t& word = bitmap.words[unit / 64];
        std::uint64_t before = word;
        word = before | bit;
        stack[top] = object;
        return top + (((before | bitmap.untraced[unit / 64]) & bit) == 0 ? 1 : 0);
    }

    // Pushes `elements`, the elements of an object array.
    void pushElements(std::span<Object* const> elements) {
        makeRoom(elements.size());
        const Bitmap bitmap = m_bitmap;
        Object** stack = m_stack.data();
        std::size_t top = m_top;
        for (Object* element : elements)
            top = pushInto(bitmap, stack, top, element);
        m_top = top;
    }

    // Pushes the elements of the array waiting longest, and forgets it.
    [[gnu::noinline]] void pushOldestArray() {
        std::span<Object* const> elements = m_arrays[m_arraysFirst];
        m_arraysFirst = (m_arraysFirst + 1) % kArraysAhead;
        --m_arraysCount;
        pushElements(elements);
    }

    // Marks everything reachable from the objects on the stack, in three
    // steps, each fetching ahead what the next reads. An object popped from
    // the stack waits in the first queue while its header is fetched. Its
    // header read, an object whose references run past the header's cache
    // line (an object array's elements pointer may) waits in the second
    // while those lines are fetched. An object array's elements lie in a
    // buffer block of their own: they are fetched while the array waits
    // in the third, and pushed once a few more arrays wait, or nothing
    // else does.
    void drain() {
        Object** stack = m_stack.data();
        std::size_t room = m_stack.size();
        std::size_t top = m_top;
        std::size_t first = m_aheadFirst;
        std::size_t count = m_aheadCount;
        for (;;) {
            for (; count < kAhead && top != 0; ++count) {
                Object* object = stack[--top];
                __builtin_prefetch(object);
                m_ahead[(first + count) % kAhead] = object;
            }
            Object* object;
            if (count != 0) {
                object = m_ahead[first];
                first = (first + 1) % kAhead;
                --count;
                // Reached objects keep their header mark; storing it only when it
                // is missing spares dirtying a line that is only read.
                if (!object->isMarked())
                    object->setMarked();
                std::uint16_t id = object->rawClassId();
                if (!isValidClassId(id))
                    continue;
                const auto address = reinterpret_cast<std::uintptr_t>(object);
                const std::uintptr_t end = address + m_layouts[id].end;
                const std::uintptr_t next = (address | (kLine - 1)) + 1;
                if (end > next) {
                    for (std::uintptr_t line = next; line < end; line += kLine)
                        __builtin_prefetch(reinterpret_cast<const void*>(line));
                    if (m_laterCount == kLater) {
                        Object* oldest = m_later[m_laterFirst];
                        m_laterFirst = (m_laterFirst + 1) % kLater;
                        --m_laterCount;
                        top = visit(oldest, stack, room, top);
                    }
                    m_later[(m_laterFirst + m_laterCount) % kLater] = object;
                    ++m_laterCount;
                    continue;
                }
            } else if (m_laterCount != 0) {
                object = m_later[m_laterFirst];
                m_laterFirst = (m_laterFirst + 1) % kLater;
                --m_laterCount;
            } else if (m_arraysCount != 0) {
                m_top = top;
                pushOldestArray();
                stack = m_stack.data();
                room = m_stack.size();
                top = m_top;
                continue;
            } else {
                break;
            }
            top = visit(object, stack, room, top);
        }
        m_top = top;
        m_aheadFirst = first;
        m_aheadCount = count;
    }

    // Pushes the references of `object`, whose lines have been fetched,
    // onto `stack` (`room` entries, the first `top` taken, both updated when
    // it grows); an object array's elements are fetched and left to wait.
    [[gnu::always_inline]] std::size_t visit(Object* object, Object**& stack, std::size_t& room,
                                             std::size_t top) {
        std::uint16_t id = object->rawClassId();
        const Layout& layout = m_layouts[id];
        if (room - top < layout.count) {
            m_top = top;
            makeRoom(layout.count);
            stack = m_stack.data();
            room = m_stack.size();
        }
        const Bitmap bitmap = m_bitmap;
        auto* base = reinterpret_cast<std::byte*>(object);
        for (std::uint32_t i = 0; i < layout.count; ++i)
            top = pushInto(bitmap, stack, top, *reinterpret_cast<Object**>(base + layout.offsets[i]));
        // An array under construction may have its length before its
        // elements: the collection can come from the elements' own allocation.
        if (id == static_cast<std::uint16_t>(ClassId::ObjectArray)) [[unlikely]] {
            std::span<Object* const> elements = Array::objectElementsAt(object);
            if (elements.empty())
                return top;
            auto* bytes = reinterpret_cast<const char*>(elements.data());
            for (std::size_t at = 0; at < std::min(elements.size_bytes(), kArrayBytesAhead); at += kLine)
                __builtin_prefetch(bytes + at);
            if (m_arraysCount == kArraysAhead) {
                m_top = top;
                pushOldestArray();
                stack = m_stack.data();
                room = m_stack.size();
                top = m_top;
            }
            m_arrays[(m_arraysFirst + m_arraysCount) % kArraysAhead] = elements;
            ++m_arraysCount;
        }
        return top;
    }

    static constexpr std::size_t kAhead = 16;
    ObjectManager& m_manager;
    Bitmap m_bitmap;
    std::array<Layout, kClassCount> m_layouts;
    // The first `m_top` are the objects reached and not yet visited; the
    // rest is left from earlier collections.
    std::vector<Object*>& m_stack;
    std::size_t m_top = 0;
    std::array<Object*, kAhead> m_ahead{};
    std::size_t m_aheadFirst = 0;
    std::size_t m_aheadCount = 0;
    // Objects whose header has been read, waiting for their other lines:
    // `m_laterCount` from `m_laterFirst` on, round.
    static constexpr std::size_t kLine = 64;
    static constexpr std::size_t kLater = 8;
    std::array<Object*, kLater> m_later{};
    std::size_t m_laterFirst = 0;
    std::size_t m_laterCount = 0;
    // Object arrays visited whose elements are being fetched: `m_arraysCount`
    // from `m_arraysFirst` on, round.
    static constexpr std::size_t kArraysAhead = 4;
    static constexpr std::size_t kArrayBytesAhead = 256;
    std::array<std::span<Object* const>, kArraysAhead> m_arrays{};
    std::size_t m_arraysFirst = 0;
    std::size_t m_arraysCount = 0;
    std::vector<const void*> m_pinned;
};

// ---- Collection ----------------------------------------------------------------

CollectionStats ObjectManager::gc(std::uint32_t flags) {
    if (flags == kOrdinary && m_tick() - m_lastCollection < kMinimumInterval)
        return {};
    return collect(flags, nullptr, 0);
}

CollectionStats ObjectManager::gcAndCompact(MemoryManager& heap, std::size_t need) {
    return collect(kAllocationFailure, heap.isMovable() ? &heap : nullptr, need);
}

void ObjectManager::onAllocationFailure(MemoryManager& heap, std::size_t need) {
    (void)gcAndCompact(heap, need);
}

CollectionStats ObjectManager::collect(std::uint32_t flags, MemoryManager* compactHeap,
                                       std::size_t compactNeed) {
    // The collection stands on the collecting thread's trace stack while it
    // runs, so that a check a destructor reports, or an exception thrown
    // meanwhile, says that it happened inside the collector.
    struct CollectorTrace {
        CollectorTrace() { pushTrace(kTraceName); }
        ~CollectorTrace() { popTrace(); }
    } trace;
    std::uint32_t start = m_tick();
    m_lastCollection = start;
    // Another thread may be collecting: wait for it as a stopped thread would.
    std::unique_lock collection(m_collectionLock, std::defer_lock);
    if (!collection.try_lock()) {
        if (m_worldStopper)
            m_worldStopper->enterSafeRegion();
        collection.lock();
        if (m_worldStopper)
            m_worldStopper->leaveSafeRegion();
    }
    if (m_worldStopper)
        m_worldStopper->suspendAllThreads();

    CollectionStats stats;
    stats.ran = true;
    m_collections.fetch_add(1, std::memory_order_relaxed);
    if (flags == kAllocationFailure)
        m_failureCollections.fetch_add(1, std::memory_order_relaxed);
    // Objects of the object heap are told reached by `m_reached`, not by
    // their marks (which stay set from their birth or the last collection).
    // It is all zero here: made so, and cleared by the sweep of the last
    // collection where it was written, while its words were at hand.
    if (m_registeredElsewhere != 0) {
        for (Object* object : m_registry) {
            if (!m_objectHeap.contains(object))
                object->clearMark();
        }
    }

    Marker marker(*this);
    if ((flags & kNoRoots) == 0) {
        m_statics.forEachStaticReference([&](Object** slot) { marker.visitObject(*slot, RootKind::Static); });
        for (Object** slot : m_handles)
            marker.visitObject(*slot, RootKind::Handle);
        for (RootSource* source : m_rootSources)
            source->visitRoots(marker);
        if ((flags & kMarkNewest) == kMarkNewest && !m_registry.empty())
            marker.visitObject(m_registry.back(), RootKind::Newest);
        marker.markFromRoots();
        if (m_unlistedCheck != UnlistedReferenceCheck::Off)
            checkUnlistedReferences();
    } else {
        for (Object* object : m_registry)
            object->setCollectable(true);
    }

    sweep(stats);

    if (compactHeap) {
        struct Unpinned final : BlockMovePolicy {
            std::vector<const void*>* pinned;
            bool mayMove(const void* user, std::size_t) const override {
                return !std::binary_search(pinned->begin(), pinned->end(), user);
            }
        } policy;
        auto& pinned = marker.pinned();
        std::sort(pinned.begin(), pinned.end());
        pinned.erase(std::unique(pinned.begin(), pinned.end()), pinned.end());
        policy.pinned = &pinned;
        stats.pinnedBuffers = pinned.size();
        std::size_t movedBefore = compactHeap->stats().movedBlocks;
        (void)compactHeap->compact(compactNeed, policy);
        stats.movedBuffers = compactHeap->stats().movedBlocks - movedBefore;
    }

    m_lastCollection = m_tick();
    stats.pauseMilliseconds = m_lastCollection.load() - start;
    if (m_worldStopper)
        m_worldStopper->resumeAllThreads();
    return stats;
}

// From the registry's end down: a dead object's entry takes the last entry,
// so entries not yet visited never move. The object heap's dead blocks are
// handed to the heap at the end, all at once, to be freed later
// (`MemoryManager::freeLaterAllBut`): every used block of that heap holds a
// registered object, so the bitmap of what was reached, with the objects that
// are not collectable added, tells the heap which blocks are dead without a
// list of them, and the allocations after the collection merge them, not the
// pause. A dead object's bytes stay where a later destructor may still look.
//
// The entries not reached are listed first, from the bitmap alone, so that
// the headers of those a few places on can be fetched ahead while one is
// destroyed: they lie about the heap in no order a prefetcher could guess.
// Entries not yet visited never move, so the listed places still hold the
// same objects when their turn comes.
void ObjectManager::sweep(CollectionStats& stats) {
    // Whether an entry was reached is as good as random here: the place is
    // written either way and counted only when it was not.
    // The heap's bounds and the bitmap stay in locals, which the writes of
    // the list (of their type) would otherwise make the compiler load again.
    // The list only grows: shrinking it to the count would have the next
    // collection clear the places again.
    if (m_unreached.size() < m_registry.size())
        m_unreached.resize(m_registry.size());
    const auto arena = reinterpret_cast<std::uintptr_t>(m_objectHeap.arena());
    const std::size_t heapSize = m_objectHeap.stats().heapSize;
    std::uint64_t* reached = m_reached.data();
    Object* const* registry = m_registry.data();
    std::size_t* list = m_unreached.data();
    std::size_t unreached = 0;
    for (std::size_t i = m_registry.size(); i-- > 0;) {
        std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(registry[i]) - arena;
        bool isReached;
        if (offset < heapSize) [[likely]] {
            std::size_t unit = offset / MemoryManager::kAlignment;
            isReached = (reached[unit / 64] >> (unit % 64)) & 1;
        } else {
            isReached = isMarkedObject(registry[i]);
        }
        list[unreached] = i;
        unreached += isReached ? 0 : 1;
    }
    constexpr std::size_t kAhead = 8;
    std::size_t deadInHeap = 0;
    for (std::size_t k = 0; k < unreached; ++k) {
        if (k + kAhead < unreached)
            __builtin_prefetch(m_registry[m_unreached[k + kAhead]], 1);
        std::size_t i = m_unreached[k];
        Object* object = m_registry[i];
        std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(object) - arena;
        if (!object->isCollectable()) {
            // It stays, and so does its block.
            if (offset < heapSize) {
                std::size_t unit = offset / MemoryManager::kAlignment;
                reached[unit / 64] |= std::uint64_t{1} << (unit % 64);
            }
            continue;
        }
        m_registry[i] = m_registry.back();
        m_registry.pop_back();
        // Memory whose constructor never ran (it failed, or nobody called it)
        // has no table of virtual operations: there is no destructor to run.
        if (*reinterpret_cast<void* const*>(object) != nullptr)
            object->~Object();
        object->markFreed();
        if (offset < heapSize) {
            ++deadInHeap;
        } else {
            --m_registeredElsewhere;
            if (!m_bufferHeap.Free(object))
                std::free(object);
        }
        ++stats.freed;
    }
    // A bit reached is an object's, a unit after the start of its used
    // block, which the heap clears as it reads it.
    std::size_t pending = m_objectHeap.freeLaterAllButClearing(m_reached);
    RT_VERIFY_MSG(pending == deadInHeap, "a used block of the object heap holds no registered object");
    stats.live = m_registry.size();
}

// ---- Verification ----------------------------------------------------------

// Only survivors are read: a dead object's unlisted words cannot dangle after
// the sweep, since nothing reaches them. Targets are every registered object,
// reached or not; an unreached one is the case that matters, since the sweep is
// about to free it under a live reference.
void ObjectManager::checkUnlistedReferences() {
    // Each class's entry and words, looked up once a check.
    struct Kept {
        const Class* entry = nullptr;
        const std::vector<std::uint32_t>* unlisted = nullptr;
    };
    std::array<Kept, kClassCount> kept{};
    // The registry lies in no particular order of addresses: each object's
    // header is fetched this many objects ahead, so that the cache misses of
    // a large heap overlap instead of coming one after another.
    constexpr std::size_t kFetchAhead = 16;
    const std::size_t count = m_registry.size();
    for (std::size_t i = 0; i < std::min(count, kFetchAhead); ++i)
        __builtin_prefetch(m_registry[i]);
    for (std::size_t at = 0; at < count; ++at) {
        if (at + kFetchAhead < count)
            __builtin_prefetch(m_registry[at + kFetchAhead]);
        Object* object = m_registry[at];
        if (!wasReached(object) && object->isCollectable())
            continue;
        std::uint32_t id = object->rawClassId();
        if (id >= kept.size())
            continue;
        Kept& known = kept[id];
        if (!known.unlisted) {
            known.entry = m_classes.getClassById(id);
            if (!known.entry)
                continue;
            known.unlisted = &unlistedWordsOf(*known.entry);
        }
        if (known.unlisted->empty())
            continue;
        const Class* entry = known.entry;
        // Only the type's own bytes: a block's tail past them may hold a freed object's words.
        std::size_t words =
            std::min<std::size_t>(entry->objectSize(), m_objectHeap.userSizeWhileStopped(object)) /
            sizeof(void*);
        const auto* base = reinterpret_cast<const std::byte*>(object);
        for (std::uint32_t i : *known.unlisted) {
            if (i >= words)
                break;
            const void* word;
            std::memcpy(&word, base + std::size_t{i} * sizeof(void*), sizeof(void*));
            if (m_objectHeap.contains(word) && objectContaining(word) == word)
                reportUnlisted(word, std::size_t{i} * sizeof(void*), entry, nullptr);
        }
    }
    m_statics.forEachBlock(
        [&](const std::byte* block, std::size_t size, std::span<const std::uint32_t> listed,
            const char* typeName) { checkUnlistedWords(block, size, listed, nullptr, typeName); });
}

static void reportUnlistedStatics(const char* mangledName, std::size_t offset, const char* targetName) {
    int status = 0;
    char* name = abi::__cxa_demangle(mangledName, nullptr, nullptr, &status);
    host::logf(host::LogCategory::Runtime,
               "unlisted reference: statics block %s, offset %zu, holds an object of class %s",
               name ? name : mangledName, offset, targetName);
    std::free(name);
}

// The words of a class's objects that its reference list does not name, the
// header's two aside, rising: made once a class, since the check reads every
// surviving object at every collection (under collection stress, once an
// allocation). Found again by the list it was made from, which a class
// registers once.
const std::vector<std::uint32_t>& ObjectManager::unlistedWordsOf(const Class& entry) {
    constexpr std::size_t kWord = sizeof(void*);
    // Sized once for every class: the check keeps pointers to the lists.
    if (m_unlistedWords.size() < kClassCount)
        m_unlistedWords.resize(kClassCount);
    UnlistedWords& kept = m_unlistedWords[entry.id()];
    std::span<const std::uint32_t> listed = entry.referenceOffsets();
    if (kept.made && kept.listed == listed.data() && kept.objectSize == entry.objectSize())
        return kept.words;
    kept = UnlistedWords{true, listed.data(), entry.objectSize(), {}};
    std::vector<bool> isListed(kept.objectSize / kWord, false);
    for (std::uint32_t offset : listed) {
        if (offset % kWord == 0 && offset / kWord < isListed.size())
            isListed[offset / kWord] = true;
    }
    for (std::size_t i = 2; i < isListed.size(); ++i) {
        if (!isListed[i])
            kept.words.push_back(static_cast<std::uint32_t>(i));
    }
    return kept.words;
}

void ObjectManager::reportUnlisted(const void* word, std::size_t offset, const Class* entry,
                                   const char* staticsName) {
    const Class* target = m_classes.getClassById(static_cast<const Object*>(word)->rawClassId());
    ++m_unlistedReports;
    const char* targetName = target ? target->name() : "?";
    if (entry)
        host::logf(host::LogCategory::Runtime,
                   "unlisted reference: class %s (id %u), offset %zu, holds an object of class %s",
                   entry->name(), entry->id(), offset, targetName);
    else
        reportUnlistedStatics(staticsName, offset, targetName);
    RT_VERIFY_MSG(m_unlistedCheck != UnlistedReferenceCheck::Abort,
                  "a reference field is missing from its class's or statics block's list");
}

void ObjectManager::checkUnlistedWords(const std::byte* base, std::size_t size,
                                       std::span<const std::uint32_t> listed, const Class* entry,
                                       const char* staticsName) {
    constexpr std::size_t kWord = sizeof(void*);
    std::size_t words = size / kWord;
    // The scratch stays all zeros between calls: only the listed words are
    // set, and cleared again on the way out, which spares clearing a whole
    // object's worth for every object checked.
    if (m_listedWords.size() < words)
        m_listedWords.resize(words, 0);
    const auto markListed = [&](std::uint8_t value) {
        for (std::uint32_t offset : listed) {
            if (offset % kWord == 0 && offset / kWord < words)
                m_listedWords[offset / kWord] = value;
        }
    };
    markListed(1);
    // An object's first two words are its header; a statics block has none.
    std::size_t first = entry ? 2 : 0;
    for (std::size_t i = first; i < words; ++i) {
        if (m_listedWords[i])
            continue;
        const void* word;
        std::memcpy(&word, base + i * kWord, kWord);
        if (m_objectHeap.contains(word) && objectContaining(word) == word)
            reportUnlisted(word, i * kWord, entry, staticsName);
    }
    markListed(0);
}

std::string ObjectManager::verifyHeap() const {
    std::lock_guard guard(m_registryLock);
    for (Object* object : m_registry) {
        if (object->isFreed())
            return "a freed object is still registered";
        if (!isValidClassId(object->rawClassId()))
            return "a registered object has a bad class id";
        if (objectContaining(object) != object)
            return "a registered object is not an object-heap block";
        if (!object->isMarked())
            return "a live object lost its mark";
        auto* base = reinterpret_cast<std::byte*>(object);
        for (std::uint32_t offset : m_classes.getClassById(object->rawClassId())->referenceOffsets()) {
            Object* target = *reinterpret_cast<Object**>(base + offset);
            if (target && objectContaining(target) != target)
                return "a reference field points at something that is not a live object";
        }
    }
    if (std::any_of(m_reached.begin(), m_reached.end(), [](std::uint64_t word) { return word != 0; }))
        return "a bit of what a collection reached outlived it";
    return m_objectHeap.verify();
}

} // namespace rt
