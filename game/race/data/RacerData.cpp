/*
 * Reads the racer pack into the racer statics and answers lookups on it. loadRacerDefinitions
 * first makes every row's int array and its pair of lists. It then opens the pack and hands each
 * entry to readRacerDefinition, which converts speeds, times and handling values as it stores them
 * and reports a fault. Only the first fault is kept, for racerDataProblem. Lookups go from racer
 * id to definition row through short 0 of the id's record, and answer null or -1 where a row or
 * field is missing.
 */
#include "game/race/data/RacerData.h"

#include "game/data/PackReader.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/Streams.h"
#include "game/framework/Texts.h"
#include "game/race/data/EntryReader.h"
#include "game/race/data/RaceTables.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

namespace game {

namespace {

// Formed in 64 bits: in 32, a speed from `kFirstOverflowingSpeed` up (the
// field holds up to 65535) would wrap into a negative speed step.
std::int32_t speedToUnits(std::int32_t speed, std::int32_t row) {
    // The speed is logged but still converted. For example, 100 gives 100 x 4096 x 10 / 36 = 11377
    // with the fraction dropped, and 65535 gives 74564266, which fits in 32 bits.
    if (speed >= kFirstOverflowingSpeed)
        host::logf(host::LogCategory::Game, "%s: racer %d has a speed of %d, over %d", kRacerPackName, row,
                   speed, kFirstOverflowingSpeed - 1);
    return static_cast<std::int32_t>(static_cast<std::int64_t>(speed) * 4096 * 10 / 36);
}

// A list of `count` values read by `read` behind a leading 0.
template <class Read>
rt::IntArray* readList(EntryReader& reader, std::int32_t count, Read read) {
    // Slot 0 is never written, because values go to 1..count, so a count of 0 yields a one-int
    // list.
    rt::IntArray* list = rt::newIntArray(count + 1);
    for (std::int32_t i = 1; i <= count; ++i)
        rt::IntArray::set(list, i, read(reader.u16()));
    return list;
}

// The log and racerDataProblem both use this text; None, and any value cast in from outside the
// enum, give an empty text.
const char* faultText(RacerFault fault) {
    switch (fault) {
    case RacerFault::None:
        return "";
    case RacerFault::NoEntry:
        return "has no entry in the racer pack";
    case RacerFault::Cut:
        return "has a cut entry";
    case RacerFault::NotACar:
        return "names a sprite set outside the sprite table";
    }
    return "";
}

// The fields of a racer definition read by racer id.
constexpr std::int32_t kSpriteSetField = 1;
constexpr std::int32_t kSecondSpriteSetField = 3;
constexpr std::int32_t kNameTextField = 5;

// Answers -1 when the id has no definition row or the definition is shorter than the field index.
std::int32_t racerDefinitionField(std::int32_t id, std::int32_t field) {
    const rt::IntArray* definition = racerDefinitionOf(id);
    return definition && field < definition->length() ? rt::IntArray::get(definition, field) : -1;
}

} // namespace

// Only the five listed car slots have a kind; every other sprite set gives 0.
std::int32_t driverKindOf(std::int32_t spriteSet) {
    switch (spriteSet) {
    case kCarSprite0:
        return 1;
    case kCarSprite2:
        return 5;
    case kCarSprite4:
        return 2;
    case kCarSprite6:
        return 4;
    case kCarSprite8:
        return 3;
    default:
        return 0;
    }
}

// Fields are stored in entry order except the speed, which follows fields 5 and 6 in the entry but
// lands in field 0. A cut found at a list count returns at once and keeps the fields read so far.
// The fixed run after the times is checked once by reader.ok(). Field 9 is u8 x 2048 / 360, so 90
// gives 512.
RacerFault readRacerDefinition(EntryReader& reader, std::int32_t row) {
    rt::IntArray* definition = racerDefinitionAt(row);
    auto set = [&](std::int32_t index, std::int32_t value) { rt::IntArray::set(definition, index, value); };
    set(1, reader.u8());
    set(2, reader.u8());
    set(3, reader.u8());
    set(4, reader.u8());
    set(5, reader.u16());
    set(6, reader.u16());
    set(0, speedToUnits(reader.u16(), row));
    auto* lists = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(racerStatics().s_racerLists, row));
    std::int32_t steps = reader.u8();
    // fits checks that `steps` items of 2 bytes remain before any is read, so a count larger than
    // the rest of the entry stops here as Cut.
    if (!reader.fits(steps, 2, "speed steps"))
        return RacerFault::Cut;
    rt::ObjectArray::set(lists, 0,
                         readList(reader, steps, [&](std::int32_t v) { return speedToUnits(v, row); }));
    std::int32_t times = reader.u8();
    if (!reader.fits(times, 2, "times"))
        return RacerFault::Cut;
    // Times in ms become 4096 units per second: 5000 gives 20480 and 250 gives 1024.
    rt::ObjectArray::set(lists, 1, readList(reader, times, [](std::int32_t t) { return (t * 4096) / 1000; }));
    set(7, reader.u16() * 4096);
    set(8, reader.u16() * 16);
    set(9, reader.u8() * 2048 / 360);
    set(10, reader.u16());
    set(11, reader.u8());
    for (std::int32_t i = 12; i <= 22; ++i)
        set(i, reader.u8());
    set(23, reader.u8() * 10);
    if (!reader.ok())
        return RacerFault::Cut;
    // Both sets are drawn as cars, the race's car and the menus' second set,
    // from the sprite table: any slot of it may hold a car (a set outside
    // the cars' slots has driver kind 0). Whether the sprite there has a
    // car's frames is seen when it loads (`isRacerSpriteSet`).
    for (std::int32_t field : {1, 3}) {
        // This check runs only after a whole read, so a cut entry is reported as Cut, never as
        // NotACar.
        const std::int32_t set = rt::IntArray::get(definition, field);
        if (set < 0 || set >= kSpriteCount)
            return RacerFault::NotACar;
    }
    return RacerFault::None;
}

bool isRacerSpriteSet(std::int32_t slot) {
    if (slot >= kCarSprite0 && slot <= kCarSprite9)
        return true;
    // Before the definitions are loaded this table is null, so only the car slot range counts.
    const rt::ObjectArray* definitions = racerStatics().s_racerDefinitions;
    for (std::int32_t row = 0; definitions && row < definitions->length(); ++row) {
        const auto* definition = static_cast<const rt::IntArray*>(rt::ObjectArray::get(definitions, row));
        for (std::int32_t field : {1, 3})
            if (definition && field < definition->length() && rt::IntArray::get(definition, field) == slot)
                return true;
    }
    return false;
}

void loadRacerDefinitions() {
    RacerStatics& s = racerStatics();
    // Runs once: a later call returns here and leaves the rows and any recorded fault as they are.
    if (s.s_racerDefinitions)
        return;
    const std::int32_t count = recordCount();
    // Every row and list pair exists before the pack is opened, so readRacerDefinition can write
    // any row and rows without an entry still have arrays.
    s.s_racerDefinitions = rt::newObjectArray(count);
    s.s_racerLists = rt::newObjectArray(count);
    for (std::int32_t r = 0; r < count; ++r) {
        rt::ObjectArray::set(s.s_racerDefinitions, r, rt::newIntArray(kRacerDefinitionInts));
        rt::ObjectArray::set(s.s_racerLists, r, rt::newObjectArray(2));
    }
    packOpen(rt::getStaticClass().getConstantString(rt::constants::kRacerPack));
    for (std::int32_t r = 0; r < count; ++r) {
        RacerFault fault = RacerFault::NoEntry;
        if (r < packStatics().s_packEntryCount) {
            EntryReader reader = EntryReader::ofEntry(r, kRacerPackName);
            fault = readRacerDefinition(reader, r);
        }
        // Only the first faulty row is logged and kept; later faults are not reported.
        if (fault != RacerFault::None && s.s_brokenRacer < 0) {
            s.s_brokenRacer = r;
            s.s_racerFault = static_cast<std::int32_t>(fault);
            host::logf(host::LogCategory::Game, "%s: racer %d %s", kRacerPackName, r, faultText(fault));
        }
    }
    closeStream();
}

std::string racerDataProblem() {
    const RacerStatics& s = racerStatics();
    if (s.s_brokenRacer < 0)
        return {};
    // For example, a cut row 4 gives "racer 4 has a cut entry".
    return "racer " + std::to_string(s.s_brokenRacer) + " " +
           faultText(static_cast<RacerFault>(s.s_racerFault));
}

rt::IntArray* racerDefinitionAt(std::int32_t row) {
    rt::ObjectArray* definitions = racerStatics().s_racerDefinitions;
    if (!definitions || row < 0 || row >= definitions->length())
        return nullptr;
    return static_cast<rt::IntArray*>(rt::ObjectArray::get(definitions, row));
}

rt::IntArray* racerListAt(std::int32_t row, std::int32_t list) {
    auto* lists = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(racerStatics().s_racerLists, row));
    return static_cast<rt::IntArray*>(rt::ObjectArray::get(lists, list));
}

const rt::IntArray* racerDefinitionOf(std::int32_t id) {
    // Short 0 of the record is the definition row; racerDefinitionAt turns a missing table or an
    // out-of-range row into null.
    return racerDefinitionAt(getRecordShort(id, 0));
}

std::int32_t getRacerSpriteSet(std::int32_t id) {
    return racerDefinitionField(id, kSpriteSetField);
}

std::int32_t getRacerSpriteSet2(std::int32_t id) {
    return racerDefinitionField(id, kSecondSpriteSetField);
}

std::int32_t getRacerNameText(std::int32_t id) {
    return racerDefinitionField(id, kNameTextField);
}

} // namespace game
