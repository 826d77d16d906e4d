#include "game/race/assembly/RaceHash.h"

#include "classlib/util/Random.h"
#include "game/data/EventSlots.h"
#include "game/data/SaveRecords.h"
#include "game/framework/States.h"
#include "game/race/assembly/RaceSetup.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/ComputerDriver.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/Impacts.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RaceObjects.h"
#include "game/race/sim/RacePhase.h"
#include "game/race/sim/RaceRelease.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/sim/StartSequence.h"
#include "game/race/sim/TrackTriggers.h"
#include "game/race/state/Blink.h"
#include "game/race/state/DrivingTuning.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/ScreenShake.h"
#include "game/race/state/TimeTexts.h"
#include "game/race/state/TrackGeometry.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/CarViewPass.h"
#include "game/race/view/RaceView.h"
#include "game/race/view/RoadProjection.h"
#include "game/race/view/ViewPass.h"
#include "runtime/Array.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <iterator>
#include <memory>
#include <new>
#include <span>
#include <typeinfo>
#include <utility>
#include <vector>

namespace game {

namespace {

// The objects a hash has met, each numbered in the order met: an open table
// keyed by address. A race hashes its state every frame, over a thousand
// objects and more, and a map's node for each cost more than the hashing
// itself; the table stays with the thread from one hash to the next, emptied.
class SeenObjects {
public:
    // `o`'s number, and whether the hash meets it now for the first time.
    std::pair<std::uint64_t, bool> meet(const rt::Object* o) {
        if (2 * (m_count + 1) > m_slots.size())
            grow();
        for (std::size_t i = slotOf(o);; i = (i + 1) & (m_slots.size() - 1)) {
            Slot& slot = m_slots[i];
            if (slot.object == o)
                return {slot.number, false};
            if (!slot.object) {
                slot = {o, m_count};
                return {m_count++, true};
            }
        }
    }
    void clear() {
        if (m_count > 0)
            std::fill(m_slots.begin(), m_slots.end(), Slot{});
        m_count = 0;
    }

private:
    struct Slot {
        const rt::Object* object = nullptr;
        std::uint64_t number = 0;
    };
    // The address's bits mixed (Fibonacci hashing), its top bits the slot.
    std::size_t slotOf(const rt::Object* o) const {
        return static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(o) * 0x9E3779B97F4A7C15ull) >>
                                        m_shift);
    }
    void grow() {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<std::size_t>(1024, 2 * old.size()), Slot{});
        m_shift = 64 - std::countr_zero(m_slots.size());
        for (const Slot& slot : old) {
            if (!slot.object)
                continue;
            std::size_t i = slotOf(slot.object);
            while (m_slots[i].object)
                i = (i + 1) & (m_slots.size() - 1);
            m_slots[i] = slot;
        }
    }

    std::vector<Slot> m_slots;
    int m_shift = 64;
    std::uint64_t m_count = 0;
};

thread_local SeenObjects t_seen;

// FNV-1a over bytes, 64 bits. The objects it meets are numbered in the
// thread's table, which it leaves empty: of the hashers alive at once on a
// thread, only one may meet objects.
class Hasher {
public:
    Hasher() = default;
    ~Hasher() { m_seen.clear(); }
    Hasher(const Hasher&) = delete;
    Hasher& operator=(const Hasher&) = delete;

    // The bytes are read eight at a time and taken in their order: one
    // read of memory a word (a byte's read each cost as much again under
    // the address sanitizer, which checks every read).
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        std::size_t i = 0;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t word;
            std::memcpy(&word, p + i, 8);
            for (int b = 0; b < 8; ++b) {
                if constexpr (std::endian::native == std::endian::little) {
                    byte(static_cast<unsigned char>(word));
                    word >>= 8;
                } else {
                    byte(static_cast<unsigned char>(word >> 56));
                    word <<= 8;
                }
            }
        }
        for (; i < size; ++i)
            byte(p[i]);
    }
    void value(std::uint64_t v) { bytes(&v, sizeof v); }

    // The plain bytes of [base + from, base + size), each listed reference
    // followed instead of read.
    void fields(const void* base, std::size_t from, std::size_t size, const rt::ReferenceFieldTable& table) {
        std::span<const std::uint32_t> refs(table.offsets, table.count);
        std::vector<std::uint32_t> sorted;
        if (!std::is_sorted(refs.begin(), refs.end())) {
            sorted.assign(refs.begin(), refs.end());
            std::sort(sorted.begin(), sorted.end());
            refs = sorted;
        }
        const auto* p = static_cast<const std::byte*>(base);
        std::size_t at = from;
        for (std::uint32_t offset : refs) {
            if (offset < from)
                continue;
            bytes(p + at, offset - at);
            const rt::Object* target = nullptr;
            std::memcpy(&target, p + offset, sizeof target);
            object(target);
            at = offset + sizeof(rt::Object*);
        }
        if (at < size)
            bytes(p + at, size - at);
    }

    template <class T>
    void block(const T& statics) {
        fields(&statics, 0, sizeof(T), rt::ReferenceFieldsOf<T>::kTable);
    }

    void object(const rt::Object* o) {
        if (!o) {
            value(0);
            return;
        }
        auto [number, first] = m_seen.meet(o);
        if (!first) {
            value(1);
            value(number);
            return;
        }
        value(2);
        value(o->rawClassId());
        if (rt::Array::isArrayClass(o->rawClassId())) {
            const auto* array = static_cast<const rt::Array*>(o);
            value(static_cast<std::uint32_t>(array->length()));
            if (array->length() < 1)
                return;
            if (o->classId() == rt::ClassId::ObjectArray) {
                for (const rt::Object* element : rt::Array::objectElementsAt(o))
                    object(element);
                return;
            }
            bytes(array->data(), static_cast<std::size_t>(array->length()) * array->elementSize());
            return;
        }
        if (o->classId() == rt::ClassId::String) {
            std::u16string_view units = static_cast<const rt::String*>(o)->view();
            bytes(units.data(), units.size() * sizeof(char16_t));
            return;
        }
        if (o->classId() == cEntity::kClassId)
            fields(o, offsetof(cEntity, m_racerIndex), sizeof(cEntity),
                   rt::ReferenceFieldsOf<cEntity>::kTable);
    }

    std::uint64_t result() const { return m_hash; }

private:
    void byte(unsigned char b) {
        m_hash ^= b;
        m_hash *= 1099511628211ull;
    }

    std::uint64_t m_hash = 14695981039346656037ull;
    SeenObjects& m_seen = t_seen;
};

// `T`'s name without its namespace.
template <class T>
std::string typeName() {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> name(
        abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status), &std::free);
    std::string full = status == 0 && name ? name.get() : typeid(T).name();
    std::size_t colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

// Every block the hash covers, in its order.
template <class... Blocks>
struct BlockList {
    // Calls `visit(T&)` for each block.
    template <class Visit>
    static void forEach(Visit&& visit) {
        (visit(rt::statics<Blocks>()), ...);
    }
    static std::vector<std::string> names() { return {typeName<Blocks>()...}; }
    // Calls `visit(name, T&)` for each block.
    template <class Visit>
    static void forEachNamed(Visit&& visit) {
        (visit(typeName<Blocks>(), rt::statics<Blocks>()), ...);
    }
};
using RaceBlocks =
    BlockList<RaceStatics, RaceFrameStatics, RaceEntityStatics, ShakeStatics, BlinkStatics, TimeTextStatics,
              EventGoalStatics, TrackStatics, RacerStatics, RaceTableStatics, EventStatics, EventSlotStatics,
              SaveRecordStatics, RacePhaseStatics, ImpactStatics, TriggerStatics, RaceObjectStatics,
              DrivingStatics, DriverStatics, TrackGeometryStatics, ViewPassStatics, RoadSliceStatics,
              CameraStatics, RaceSetupStatics, RaceStateStatics, HudStateStatics, RaceGuideStatics,
              RaceMenuStatics, RaceResourceStatics, RaceResultsStatics, RaceTouchStatics,
              StartSequenceStatics>;

// The class initialisers of the race's blocks that hold tables or pinned
// values from the start, in the order they run: the driving tables, the
// camera's defaults, the view pass's slice bins, the computer drivers'
// tuning table and the championship's tables.
constexpr void (*kRaceInitialisers[])() = {initDrivingTables, cameraStaticInit, viewPassStaticInit,
                                           initDriverTables, raceResultsStaticInit};

// The race layer's statics blocks that stay out of the hash: what only the
// painters keep (their images) is not state of the race, and neither is
// the trigger codes' summary, made from the codes the hash covers.
constexpr const char* kLeftOut[] = {"RaceImageStatics", "TriggerSummaryStatics"};

} // namespace

std::uint64_t raceStateHash() {
    Hasher h;
    RaceBlocks::forEach([&](const auto& block) { h.block(block); });
    h.value(static_cast<std::uint32_t>(gameModeNumber(stateStatics().s_gameMode)));
    const lib::java_util_Random* random = lib::java_util_Random::shared();
    h.value(random ? static_cast<std::uint64_t>(random->state()) : ~0ull);
    return h.result();
}

std::vector<RaceBlockHash> raceStateBlockHashes() {
    std::vector<RaceBlockHash> parts;
    RaceBlocks::forEachNamed([&](std::string name, const auto& block) {
        Hasher h;
        h.block(block);
        parts.push_back({std::move(name), h.result()});
    });
    Hasher mode;
    mode.value(static_cast<std::uint32_t>(gameModeNumber(stateStatics().s_gameMode)));
    parts.push_back({"gameMode", mode.result()});
    Hasher random;
    const lib::java_util_Random* shared = lib::java_util_Random::shared();
    random.value(shared ? static_cast<std::uint64_t>(shared->state()) : ~0ull);
    parts.push_back({"random", random.result()});
    return parts;
}

void resetRaceStatics() {
    RaceBlocks::forEach([](auto& block) {
        using T = std::remove_reference_t<decltype(block)>;
        block.~T();
        std::memset(static_cast<void*>(&block), 0, sizeof(T));
        ::new (static_cast<void*>(&block)) T();
    });
    raceStaticInit();
}

void raceStaticInit() {
    for (const auto initialise : kRaceInitialisers)
        initialise();
}

std::vector<std::string> raceHashedStatics() {
    return RaceBlocks::names();
}

std::vector<std::string> raceStaticsLeftOut() {
    return {std::begin(kLeftOut), std::end(kLeftOut)};
}

} // namespace game
