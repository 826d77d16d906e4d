#include "game/race/assembly/RaceSetup.h"

#include "game/data/EventSlots.h"
#include "game/framework/States.h"
#include "game/framework/Texts.h"
#include "game/race/data/EventRowLayout.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RaceSeams.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/ComputerDriver.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceEntity.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RaceView.h"
#include "game/race/view/RoadProjection.h"
#include "game/race/view/ViewPass.h"
#include "game/sprite/TextLayout.h"
#include "game/sprite/ZoomPlayers.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"

#include <algorithm>
#include <iterator>

namespace game {

namespace {

// Field 7 of a race row: the record value an opponent must carry (short 8
// of its record); this value or more lets every record of the block in.
constexpr std::int32_t kOpponentFilterField = 7;
constexpr std::int32_t kRecordFilterShort = 8;
constexpr std::int32_t kAnyOpponent = 65535;
// The field of a racer definition read by racer id.
constexpr std::int32_t kSecondValueField = 2;

// The definition of racer `id`; null when it has none.
struct Block {
    std::int32_t first = 0;
    std::int32_t count = 0;
    const rt::ShortArray* records = nullptr;
};

std::int32_t blockCount() {
    const rt::ShortArray* sizes = raceTableStatics().s_recordChunkSizes;
    return sizes ? sizes->length() - 1 : 0;
}

Block blockAt(std::int32_t block) {
    const RaceTableStatics& t = raceTableStatics();
    Block b;
    if (block < 0 || block >= blockCount())
        return b;
    for (std::int32_t i = 0; i < block; ++i)
        b.first += rt::ShortArray::get(t.s_recordChunkSizes, i);
    b.count = rt::ShortArray::get(t.s_recordChunkSizes, block);
    if (t.s_recordChunks && block < t.s_recordChunks->length())
        b.records = static_cast<const rt::ShortArray*>(rt::ObjectArray::get(t.s_recordChunks, block));
    return b;
}

// The record value race row `row` lets in.
std::int32_t opponentFilterOf(std::int32_t row) {
    if (row < 0 || row >= raceRowCount())
        return kAnyOpponent;
    return raceRowValue(row, kOpponentFilterField) & 0xFFFF;
}

// The record value the current event's race row lets in.
std::int32_t opponentFilter() {
    const EventSlotStatics& slots = eventSlotStatics();
    if (!slots.s_eventTheme || slots.s_currentEvent < 0 ||
        slots.s_currentEvent >= slots.s_eventTheme->length())
        return kAnyOpponent;
    // A race row is one of up to 255: its byte is unsigned.
    return opponentFilterOf(rt::ByteArray::get(slots.s_eventTheme, slots.s_currentEvent) & 0xFF);
}

bool inRace(std::int32_t id) {
    const rt::IntArray* ids = raceSetupStatics().s_opponentIds;
    for (std::int32_t i = 0; ids && i < ids->length(); ++i)
        if (rt::IntArray::get(ids, i) == id)
            return true;
    return false;
}

void addOpponent(std::int32_t id) {
    RaceSetupStatics& s = raceSetupStatics();
    if (s.s_opponentIds && s.s_opponentCount >= 0 && s.s_opponentCount < s.s_opponentIds->length())
        rt::IntArray::set(s.s_opponentIds, s.s_opponentCount, id);
    s.s_opponentCount += 1;
}

std::int32_t eventLaps() {
    std::int32_t laps = currentEventField(kEventLapsField, 1);
    if (currentEventType() == EventType::Laps && !isChampionship()) {
        std::int32_t option = raceSeams().lapOption();
        if (option >= 0)
            laps = option + 1;
    }
    // An event of no laps would have no lap to time.
    return laps < 1 ? 1 : laps;
}

// The track's reference lap time, which the loader keeps in seconds x 4096.
std::int32_t referenceLapTime() {
    const rt::IntArray* times = trackStatics().s_targetTimes;
    return times && times->length() > 0 ? rt::IntArray::get(times, 0) : INT32_MAX;
}

} // namespace

void resetSegmentState() {
    TrackStatics& t = trackStatics();
    clearTakenPickups();
    for (std::int32_t& v : rt::IntArray::span(t.s_segmentState))
        v = 0;
    rt::ObjectArray* pool = raceStatics().s_raceObjects;
    for (std::int32_t i = 0; pool && i < pool->length(); ++i)
        if (auto* object = static_cast<cEntity*>(rt::ObjectArray::get(pool, i)))
            object->m_active = 0;
}

void releaseRaceBuffers() {
    roadSliceStatics() = RoadSliceStatics{};
    raceSetupStatics().s_sliceExtra = nullptr;
    ViewPassStatics& v = viewPassStatics();
    std::fill(std::begin(v.s_sliceEntityCount), std::end(v.s_sliceEntityCount), std::int16_t{0});
    for (std::int32_t i = 0; v.s_sliceEntities && i < v.s_sliceEntities->length(); ++i)
        rt::ObjectArray::set(v.s_sliceEntities, i, nullptr);
}

void allocRaceBuffers() {
    releaseRaceBuffers();
    raceSetupStatics().s_sliceExtra = rt::newIntArray(kSliceExtraInts);
}

std::int32_t getRacerBlock(std::int32_t id) {
    const rt::ShortArray* sizes = raceTableStatics().s_recordChunkSizes;
    if (id < 0 || !sizes)
        return -1;
    for (std::int32_t block = 0; block < blockCount(); ++block) {
        std::int32_t size = rt::ShortArray::get(sizes, block);
        if (id < size)
            return block;
        id -= size;
    }
    return -1;
}

namespace {

std::int32_t pickFilteredOpponent(std::int32_t block, std::int32_t filter) {
    const Block b = blockAt(block);
    if (b.count <= 0)
        return -1;
    rt::IntArray* list = rt::newIntArray(b.count);
    std::int32_t n = 0;
    for (std::int32_t i = 0; i < b.count; ++i) {
        std::int32_t at = kRecordShorts * i + kRecordFilterShort;
        if (filter >= kAnyOpponent || (b.records && at < b.records->length() &&
                                       (rt::ShortArray::get(b.records, at) & 0xFFFF) == filter))
            rt::IntArray::set(list, n++, i);
    }
    // The draw covers the matching records only: an unfilled entry of the
    // list would field the block's first record, whatever it carries. With
    // none matching the caller takes the block's free racers in order.
    if (n == 0)
        return -1;
    const std::int32_t span = n < kOpponentDrawSpan ? n : kOpponentDrawSpan;
    const std::int32_t id = b.first + rt::IntArray::get(list, raceRandom(span));
    if (inRace(id))
        return -1;
    addOpponent(id);
    return id;
}

std::int32_t drawFilteredOpponent(std::int32_t block, std::int32_t filter) {
    for (std::int32_t draw = 0; draw < kOpponentDraws; ++draw)
        if (std::int32_t id = pickFilteredOpponent(block, filter); id >= 0)
            return id;
    const Block b = blockAt(block);
    for (std::int32_t id = b.first; id < b.first + b.count; ++id) {
        if (!inRace(id)) {
            addOpponent(id);
            return id;
        }
    }
    const std::int32_t reused = b.count > 0 ? b.first : racerStatics().s_playerRacerId;
    host::logf(host::LogCategory::Game,
               "racer block %d has no racer left for the race: racer %d drives twice", block, reused);
    return reused;
}

std::int32_t heldRacerCount(std::int32_t n) {
    return n < 1 ? 1 : (n > kMaxRacers ? kMaxRacers : n);
}

// The opponent list holding the player's racer alone.
void clearOpponents() {
    RaceSetupStatics& s = raceSetupStatics();
    s.s_opponentIds = rt::newIntArray(kOpponentSlots);
    for (std::int32_t& id : rt::IntArray::span(s.s_opponentIds))
        id = -1;
    rt::IntArray::set(s.s_opponentIds, 0, racerStatics().s_playerRacerId);
    s.s_opponentCount = 1;
}

// The racer of the championship's field for computer car `slot`, added to
// the race's opponents; -1 when the field has none for it (a race of more
// cars than the field, or a racer of another block or in the race already),
// and the car is drawn.
std::int32_t fieldRacer(std::int32_t slot, std::int32_t block) {
    const rt::IntArray* field = raceResultsStatics().s_cupField;
    if (!field || slot >= field->length())
        return -1;
    const std::int32_t id = rt::IntArray::get(field, slot);
    if (getRacerBlock(id) != block || inRace(id))
        return -1;
    addOpponent(id);
    return id;
}

// The championship's field after a race: its racers by computer car, the
// race's own where it had one, the field's past them.
void keepField() {
    RaceResultsStatics& cup = raceResultsStatics();
    const std::int32_t cars = racerCount() - 1;
    const std::int32_t kept = rt::lengthOf(cup.s_cupField);
    rt::IntArray* field = rt::newIntArray(cars > kept ? cars : kept);
    for (std::int32_t slot = 0; field && slot < field->length(); ++slot) {
        const cEntity* car = slot < cars ? racerAt(slot) : nullptr;
        rt::IntArray::set(field, slot, car ? car->m_carType : intAt(cup.s_cupField, slot));
    }
    cup.s_cupField = field;
}

} // namespace

std::int32_t pickOpponent(std::int32_t block) {
    return pickFilteredOpponent(block, opponentFilter());
}

std::int32_t drawOpponent(std::int32_t block) {
    return drawFilteredOpponent(block, opponentFilter());
}

rt::IntArray* drawField(std::int32_t raceRow) {
    const std::int32_t variant = gameModeNumber(GameMode::LapRace);
    const rt::IntArray* row = eventRow(raceRow, variant);
    const std::int32_t cars =
        heldRacerCount(row && kEventRacersField < row->length() ? rt::IntArray::get(row, kEventRacersField)
                                                                : 1) -
        1;
    rt::IntArray* field = rt::newIntArray(cars);
    clearOpponents();
    const std::int32_t block = getRacerBlock(racerStatics().s_playerRacerId);
    const std::int32_t filter = opponentFilterOf(raceRow);
    for (std::int32_t slot = 0; field && slot < cars; ++slot)
        rt::IntArray::set(field, slot, drawFilteredOpponent(block, filter));
    return field;
}

std::int32_t eventRacerCount() {
    if (guidedMode())
        return kGuidedRacers;
    return heldRacerCount(currentEventField(kEventRacersField, 1));
}

void createRacers() {
    const std::int32_t n = eventRacerCount();
    RaceStatics& race = raceStatics();
    race.s_racers = rt::newObjectArray(n);
    for (std::int32_t i = 0; i < n - 1; ++i) {
        cEntity* car = cEntity::cEntityWithType(-1);
        car->m_collected = 0;
        car->m_itemUses = 0;
        car->m_insideLine = 0;
        rt::ObjectArray::set(race.s_racers, i, car);
    }
}

void setupRacers() {
    clearOpponents();
    const std::int32_t block = getRacerBlock(racerStatics().s_playerRacerId);
    // A championship races one field: each race draws its rivals from the
    // racers its own race row lets in, so a later race of a cup fielded
    // others, and a racer who had points left the standings and the
    // results for one who had none. The cup's races take the racers its
    // field holds, and its first race keeps what it draws.
    const bool championship = isChampionship();
    for (std::int32_t i = 0; i < racerCount() - 1; ++i) {
        cEntity* car = racerAt(i);
        if (!car)
            continue;
        car->m_racerIndex = i;
        std::int32_t id = championship ? fieldRacer(i, block) : -1;
        if (id < 0)
            id = drawOpponent(block);
        car->m_carType = id;
        if (const rt::IntArray* definition = racerDefinitionOf(id)) {
            car->m_spriteSet = getRacerSpriteSet(id);
            car->m_defField2 = rt::IntArray::get(definition, kSecondValueField);
            car->m_name = getString(getRacerNameText(id));
        }
        car->m_driverKind = driverKindOf(car->m_spriteSet);
        setupAiDriver(car, i);
        if (guidedMode())
            car->m_active = 0;
    }
    if (championship)
        keepField();
}

void hudLayoutOf(EventType eventType, std::int32_t& kind, std::int32_t& flags) {
    struct Layout {
        std::int32_t kind, flags;
    };
    // By event type, in the types' order.
    static constexpr Layout kLayouts[] = {
        {0, 0x19002F},  {4, 0x190826}, {1, 0x100226}, {5, 0x191086}, {9, 0x1A0020},
        {10, 0x1D002F}, {0, 0x19002F}, {3, 0x110446}, {2, 0x110146}, {6, 0x12046},
        {7, 0x4000},    {8, 0x118006}, {11, 0x1002F},
    };
    const std::int32_t type = eventTypeNumber(eventType);
    const Layout layout =
        type >= 0 && type < static_cast<std::int32_t>(std::size(kLayouts)) ? kLayouts[type] : Layout{0, 0};
    kind = layout.kind;
    flags = layout.flags;
}

void setupRace() {
    RaceStatics& race = raceStatics();
    resetSegmentState();
    // The scene paints the pool of zoomed animation players every frame:
    // made on the first race, emptied for each further one.
    initZoomAnimPool();
    race.s_laps = eventLaps();
    race.s_raceSetUp = 1;
    race.s_startPhase = 0;
    RaceStateStatics& outro = raceStateStatics();
    outro.s_outroTime = 0;
    hudStateStatics().s_finishPlayer = nullptr;
    resetRaceRun();
    // The race reset starts the best lap afresh; a new race measures it
    // against the track's reference time instead.
    raceFrameStatics().s_bestLapTime = referenceLapTime();
    // One view pass before the first update, so that the road slices and
    // the cars' screen places exist when the first state reads them.
    runRaceViewPass();
    // The head-up display of the event type, its intro started afresh.
    std::int32_t hudKind = 0;
    std::int32_t hudElements = 0;
    hudLayoutOf(currentEventType(), hudKind, hudElements);
    initHud(hudKind, hudElements);
    rankRacers();
    CameraStatics& camera = cameraStatics();
    camera.s_tourState = 0;
    camera.s_tourTimer = 0;
    camera.s_tourRacer = 1;
    race.s_totalSegments = trackStatics().s_segmentCount * race.s_laps;
}

void ensureRaceSetUp() {
    if (!raceStatics().s_raceSetUp)
        setupRace();
}

} // namespace game
