#include "game/data/SaveRecords.h"

#include "game/data/Progress.h"
#include "game/data/RecordStorage.h"
#include "game/framework/FixedPoint.h"
#include "game/framework/MissingData.h"
#include "host/Log.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

#include <string>

namespace game {

namespace {

rt::String* storeName(std::int32_t constant) {
    return rt::getStaticClass().getConstantString(constant);
}

std::int32_t getByte(rt::ByteArray* record, std::int32_t at) {
    return rt::ByteArray::get(record, at);
}

void putByte(rt::ByteArray* record, std::int32_t at, std::int32_t value) {
    rt::ByteArray::set(record, at, static_cast<std::int8_t>(value));
}

// Whether `record` is `length` bytes long and begins with its count's or
// length's low 8 bits. The byte is compared by its low 8 bits, not as a
// signed byte against the whole count: a count or length of 128 or more
// would then never match, and every start would write the defaults over the
// player's record.
bool fits(rt::ByteArray* record, std::int32_t length, std::int32_t check) {
    return record && length >= 1 && record->length() == length &&
           static_cast<std::uint8_t>(rt::ByteArray::get(record, 0)) == static_cast<std::uint8_t>(check);
}

void putInts(rt::ByteArray* record, std::int32_t at, rt::IntArray* values) {
    if (!values)
        return;
    for (std::int32_t value : rt::IntArray::span(values)) {
        putIntLE(record, at, value);
        at += 4;
    }
}

void getInts(rt::ByteArray* record, std::int32_t at, rt::IntArray* values) {
    if (!values)
        return;
    for (std::int32_t& value : rt::IntArray::span(values)) {
        value = getIntLE(record, at);
        at += 4;
    }
}

// A count record: the count's low 8 bits, then the ints of each array.
rt::ByteArray* countRecord(rt::IntArray* first, rt::IntArray* second) {
    std::int32_t count = rt::lengthOf(first) + rt::lengthOf(second);
    rt::ByteArray* record = rt::newByteArray(1 + 4 * count);
    putByte(record, 0, count);
    putInts(record, 1, first);
    putInts(record, 1 + 4 * rt::lengthOf(first), second);
    return record;
}

// What a reader found in its store.
enum class Found {
    Read,       // the record fits and was taken
    Missing,    // no record: the current values are written
    KeptAside,  // a record that does not fit, moved aside: the current values are written
    Unreadable, // the store or its record cannot be read: nothing is written, the run ends
    Left,       // a record that does not fit and could not be moved aside: nothing is written
};

std::string utf8Of(rt::String* text) {
    return text ? text->toUtf8() : std::string("(none)");
}

// A store that is there but could not be read ends the run before anything
// is written over it; whether it could not.
bool readFailed() {
    RecordStorageStatics& storage = recordStorageStatics();
    if (!storage.s_readFailure)
        return false;
    storage.s_writesStopped = 1;
    endRunWithUnreadableProgress(utf8Of(storage.s_readFailure));
    return true;
}

// Whether `record` is whole in a layout of its own: its first byte the low
// 8 bits of its length (the unlocks) or of its count of ints (the count
// records). Such a record comes from another data set or build (a data
// update that changed the number of events), not from damage.
bool wholeOfItsOwn(rt::ByteArray* record, bool counted) {
    const std::int32_t length = record->length();
    if (length < 1)
        return false;
    const auto first = static_cast<std::uint8_t>(getByte(record, 0));
    if (!counted)
        return first == static_cast<std::uint8_t>(length);
    return (length - 1) % 4 == 0 && first == static_cast<std::uint8_t>((length - 1) / 4);
}

// The bit of `s_storesLeft` that stands for the store named by constant
// string `constant`.
std::int32_t storeLeftBit(std::int32_t constant) {
    switch (constant) {
    case rt::constants::kEventResultsStore:
        return 1;
    case rt::constants::kEventRecordsStore:
        return 2;
    case rt::constants::kUnlocksStore:
        return 4;
    default:
        return 0;
    }
}

// Whether the store named by constant string `constant` is left unwritten.
bool storeLeft(std::int32_t constant) {
    return (saveRecordStatics().s_storesLeft & storeLeftBit(constant)) != 0;
}

// A record of store `constant` that does not fit the layout (`length` bytes
// beginning with `check`'s low 8 bits): moved aside, with one line saying
// where, so that the values written in its place lose nothing the player had.
// The line goes to standard error when the record is damaged, to the log
// when it is whole in a layout of its own (`counted`: a count record). One
// that cannot be moved aside leaves its store unwritten for the rest of the
// run, with one line on standard error naming its file, and the player is
// told that the progress is not being saved.
Found keepAside(std::int32_t constant, rt::ByteArray* record, std::int32_t length, std::int32_t check,
                bool counted) {
    rt::String* name = storeName(constant);
    const std::string why = record->length() != length
                                ? std::to_string(record->length()) + " bytes long, not the " +
                                      std::to_string(length) + " it takes"
                                : "of the right length, but its first byte is " +
                                      std::to_string(static_cast<std::uint8_t>(getByte(record, 0))) +
                                      ", not " + std::to_string(static_cast<std::uint8_t>(check));
    const RecordAside kept = rmsKeepRecordAside(name);
    if (kept.aside.empty()) {
        saveRecordStatics().s_storesLeft |= storeLeftBit(constant);
        host::logFailure(host::LogCategory::Game,
                         "vorlax: the saved progress " + utf8Of(name) + " is " + why + ", and its file " +
                             (kept.file.empty() ? std::string("(none)") : kept.file) +
                             " cannot be moved aside; it is left as it is, and the game goes on without "
                             "saving " +
                             utf8Of(name));
        (void)tellProgressNotSaved();
        return Found::Left;
    }
    const std::string line = "the saved progress " + utf8Of(name) + " is " + why + ": kept aside as " +
                             kept.aside + "; the defaults are written";
    if (wholeOfItsOwn(record, counted))
        host::logLine(host::LogCategory::Game, line);
    else
        host::logFailure(host::LogCategory::Game, "vorlax: " + line);
    return Found::KeptAside;
}

// Fills the arrays from the count record of store `constant` when it fits
// them. The event tables are made again at each load; a store left
// unwritten is not read again (nor its line repeated): it holds what it did.
Found readCountRecord(std::int32_t constant, rt::IntArray* first, rt::IntArray* second) {
    if (storeLeft(constant))
        return Found::Left;
    std::int32_t count = rt::lengthOf(first) + rt::lengthOf(second);
    rt::ByteArray* record = rmsRead(storeName(constant));
    if (readFailed())
        return Found::Unreadable;
    if (!record)
        return Found::Missing;
    if (!fits(record, 1 + 4 * count, count))
        return keepAside(constant, record, 1 + 4 * count, count, true);
    getInts(record, 1, first);
    getInts(record, 1 + 4 * rt::lengthOf(first), second);
    return Found::Read;
}

// Whether a reader that found `found` writes the current values.
bool writesDefaults(Found found) {
    return found == Found::Missing || found == Found::KeptAside;
}

// The unlock fields as a record holds them.
struct StoredUnlocks {
    std::int32_t savedByteA;
    std::int32_t maskA;
    std::int32_t maskB;
    std::int32_t maskC;
    std::int32_t savedByteB;
    std::int32_t savedByteC;
    std::int32_t rewardGrid;
    std::int32_t promotion;
    std::int32_t gridA;
    std::int32_t gridB;
    std::int32_t vibration;
};

StoredUnlocks decodeUnlocks(rt::ByteArray* record, const unlock_record::Positions& at, bool older) {
    using namespace unlock_record;
    StoredUnlocks stored{};
    stored.savedByteA = getByte(record, kSavedByteA);
    stored.maskA = getIntLE(record, kMaskA);
    stored.maskB = getIntLE(record, kMaskB);
    stored.maskC = getIntLE(record, kMaskC);
    stored.savedByteB = getByte(record, kSavedByteB);
    stored.savedByteC = getByte(record, kSavedByteC);
    if (older) {
        // Only bytes 0 and 2 of the reward grid outlived the fields written over it.
        std::int32_t low = getByte(record, kRewardGrid) & 0xFF;
        std::int32_t third = getByte(record, kRewardGrid + 2) & 0xFF;
        stored.rewardGrid = low | third << 16;
    } else {
        stored.rewardGrid = getIntLE(record, kRewardGrid);
    }
    stored.promotion = getByte(record, at.promotion);
    stored.gridA = getIntLE(record, at.gridA);
    stored.gridB = getIntLE(record, at.gridB);
    stored.vibration = getByte(record, at.vibration);
    return stored;
}

// Keeps of `mask` the bits in `bits`, adding `field` to `changed` when that
// drops any.
std::int32_t keepBits(std::int32_t mask, std::uint32_t bits, const char* field, std::string& changed) {
    const std::uint32_t kept = static_cast<std::uint32_t>(mask) & bits;
    if (kept != static_cast<std::uint32_t>(mask))
        changed += std::string(changed.empty() ? "" : ", ") + field;
    return static_cast<std::int32_t>(kept);
}

// Reads each field of a stored unlock record as the game can use it: the
// bits the game never sets are dropped from the masks, the grids and the
// triplet items, a sound choice outside the three is taken as none made (the
// start-up asks again), and the promotion and vibration bytes are read as
// their readers always read them (promotion: 1 or more; vibration: exactly
// 1). The fields that were sound keep their values. Answers the fields that
// held values the game never writes, joined; empty when none did. The six
// progress values and saved bytes B and C are read by nothing and kept.
std::string soundUnlocks(StoredUnlocks& stored, rt::IntArray* triplets) {
    std::string changed;
    if (stored.savedByteA < static_cast<std::int32_t>(SoundChoice::None) ||
        stored.savedByteA > static_cast<std::int32_t>(SoundChoice::On)) {
        stored.savedByteA = static_cast<std::int32_t>(SoundChoice::None);
        changed += "the sound choice";
    }
    stored.maskA = keepBits(stored.maskA, kMaskABits, "mask A", changed);
    stored.maskB = keepBits(stored.maskB, kMaskBBits, "mask B", changed);
    stored.maskC = keepBits(stored.maskC, kMaskCBits, "mask C", changed);
    stored.rewardGrid = keepBits(stored.rewardGrid, kGridBits, "the reward grid", changed);
    if (stored.promotion != 0 && stored.promotion != 1) {
        stored.promotion = stored.promotion >= 1 ? 1 : 0;
        changed += std::string(changed.empty() ? "" : ", ") + "the promotion byte";
    }
    stored.gridA = keepBits(stored.gridA, kGridBits, "grid A", changed);
    stored.gridB = keepBits(stored.gridB, kGridBits, "grid B", changed);
    if (stored.vibration != 0 && stored.vibration != 1) {
        stored.vibration = 0;
        changed += std::string(changed.empty() ? "" : ", ") + "the vibration byte";
    }
    if (triplets) {
        std::string items;
        for (std::int32_t& flags : rt::IntArray::span(triplets))
            flags = keepBits(flags, kTripletBits, "a triplet item", items);
        if (!items.empty())
            changed += std::string(changed.empty() ? "" : ", ") + "a triplet item";
    }
    return changed;
}

void applyUnlocks(const StoredUnlocks& stored, rt::ByteArray* record, const unlock_record::Positions& at,
                  rt::IntArray* triplets) {
    ProgressStatics& progress = progressStatics();
    progress.s_savedByteA = stored.savedByteA;
    progress.s_progressMaskA = stored.maskA;
    progress.s_progressMaskB = stored.maskB;
    progress.s_progressMaskC = stored.maskC;
    progress.s_savedByteB = stored.savedByteB;
    progress.s_savedByteC = stored.savedByteC;
    progress.s_rewardGrid = stored.rewardGrid;
    progress.s_promotionPending = stored.promotion >= 1 ? 1 : 0;
    progress.s_gridFlagsA = stored.gridA;
    getInts(record, at.progressValues, progress.s_progressValues);
    rt::Array::copy(triplets, 0, progress.s_tripletFlags, 0, rt::lengthOf(triplets));
    progress.s_gridFlagsB = stored.gridB;
    progress.s_vibrationOn = stored.vibration == 1 ? 1 : 0;
}

// Takes a stored unlock record in the layout `at`, each field as the game
// can use it (`soundUnlocks`), with one line naming the fields that held
// values the game never writes. The record's file keeps its bytes until the
// next save.
void takeUnlocks(rt::ByteArray* record, const unlock_record::Positions& at, bool older) {
    StoredUnlocks stored = decodeUnlocks(record, at, older);
    rt::IntArray* triplets = rt::newIntArray(rt::lengthOf(progressStatics().s_tripletFlags));
    getInts(record, at.triplets, triplets);
    if (const std::string changed = soundUnlocks(stored, triplets); !changed.empty())
        host::logFailure(host::LogCategory::Game,
                         "vorlax: the saved progress " + utf8Of(storeName(rt::constants::kUnlocksStore)) +
                             " holds values this game never writes (" + changed +
                             "); they are read as the game can use them, the rest as saved");
    applyUnlocks(stored, record, at, triplets);
}

} // namespace

void initUnlockRecordLayout() {
    std::int32_t items = rt::lengthOf(progressStatics().s_tripletFlags);
    unlock_record::Positions at = unlock_record::positions(items);
    SaveRecordStatics& records = saveRecordStatics();
    records.s_recordCGridPos = at.gridB;
    records.s_recordCFlagPos = at.vibration;
    records.s_recordCLength = unlock_record::length(items);
}

bool saveRecordA() {
    SaveRecordStatics& records = saveRecordStatics();
    if (!records.s_eventRefs4)
        return true;
    if (storeLeft(rt::constants::kEventResultsStore))
        return false;
    return rmsWriteSplit(storeName(rt::constants::kEventResultsStore),
                         countRecord(records.s_eventRefs4, records.s_eventRefs5));
}

bool saveRecordB() {
    SaveRecordStatics& records = saveRecordStatics();
    if (!records.s_eventBestTimes)
        return true;
    if (storeLeft(rt::constants::kEventRecordsStore))
        return false;
    return rmsWriteSplit(storeName(rt::constants::kEventRecordsStore),
                         countRecord(records.s_eventBestTimes, nullptr));
}

void loadRecordA() {
    SaveRecordStatics& records = saveRecordStatics();
    if (records.s_eventRefs4 && writesDefaults(readCountRecord(rt::constants::kEventResultsStore,
                                                               records.s_eventRefs4, records.s_eventRefs5)))
        (void)saveRecordA();
}

void loadRecordB() {
    SaveRecordStatics& records = saveRecordStatics();
    if (records.s_eventBestTimes &&
        writesDefaults(readCountRecord(rt::constants::kEventRecordsStore, records.s_eventBestTimes, nullptr)))
        (void)saveRecordB();
}

bool saveProgress() {
    using namespace unlock_record;
    const SaveRecordStatics& records = saveRecordStatics();
    if (storeLeft(rt::constants::kUnlocksStore))
        return false;
    ProgressStatics& progress = progressStatics();
    rt::ByteArray* record = rt::newByteArray(records.s_recordCLength);
    if (!record || record->length() < length(0))
        return false;
    unlock_record::Positions at = unlock_record::positions(rt::lengthOf(progress.s_tripletFlags));
    putByte(record, kLength, records.s_recordCLength);
    putByte(record, kSavedByteA, progress.s_savedByteA);
    putIntLE(record, kMaskA, progress.s_progressMaskA);
    putIntLE(record, kMaskB, progress.s_progressMaskB);
    putIntLE(record, kMaskC, progress.s_progressMaskC);
    putByte(record, kSavedByteB, progress.s_savedByteB);
    putByte(record, kSavedByteC, progress.s_savedByteC);
    putIntLE(record, kRewardGrid, progress.s_rewardGrid);
    putByte(record, at.promotion, progress.s_promotionPending ? 1 : 0);
    putIntLE(record, at.gridA, progress.s_gridFlagsA);
    putInts(record, at.progressValues, progress.s_progressValues);
    putInts(record, at.triplets, progress.s_tripletFlags);
    putIntLE(record, records.s_recordCGridPos, progress.s_gridFlagsB);
    putByte(record, records.s_recordCFlagPos, progress.s_vibrationOn ? 1 : 0);
    return rmsWriteSplit(storeName(rt::constants::kUnlocksStore), record);
}

std::int32_t loadRecordC() {
    std::int32_t items = rt::lengthOf(progressStatics().s_tripletFlags);
    rt::ByteArray* record = rmsRead(storeName(rt::constants::kUnlocksStore));
    if (readFailed()) {
        // The defaults hold in memory for what is left of the run; nothing is written.
        resetUnlocks();
        return 0;
    }
    std::int32_t length = saveRecordStatics().s_recordCLength;
    if (fits(record, length, length)) {
        takeUnlocks(record, unlock_record::positions(items), false);
        return 1;
    }
    if (std::int32_t older = unlock_record::olderLength(items); fits(record, older, older)) {
        takeUnlocks(record, unlock_record::olderPositions(items), true);
        (void)saveProgress();
        return 1;
    }
    resetUnlocks();
    if (!record || keepAside(rt::constants::kUnlocksStore, record, length, length, false) == Found::KeptAside)
        (void)saveProgress();
    return 0;
}

} // namespace game
