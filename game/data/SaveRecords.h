#pragma once

// The saved progress: three records, each the single record of a record
// store named by a constant string (RecordStorage.h). All multi-byte values
// are signed 32-bit little-endian.
//
// Record A (`SaveRecordA`, C135): n = the lengths of `s_eventRefs4` and
// `s_eventRefs5` together; 1 + 4n bytes: n's low 8 bits, then the ints of
// the two arrays in that order.
//
// Record B (`SaveRecordB`, C136): m = the length of `s_eventBestTimes`;
// 1 + 4m bytes: m's low 8 bits, then its ints.
//
// Unlocks (C137): the layout of UnlockRecordLayout.h, t triplet items in
// 4t + 54 bytes. A record in the older layout (4t + 52 bytes) is still read,
// its reward grid from the bits that survive (0 to 7 from byte 16, 16 to 23
// from byte 18), and written back in the current one.
//
// A record is taken only when its length is exactly the layout's and its
// first byte holds the low 8 bits of its count or length. A missing record
// (the first start) is replaced by the current values (for the unlocks, the
// defaults). A record that does not fit (cut, lengthened, zeroed) is first
// moved aside, its file renamed FILE.kept-N beside it, with one line on
// standard error naming the new file; only then are the current values
// written in its place, so nothing the player had is lost. A record whole
// in a layout of its own (its first byte its own count or length: another
// data set's number of events, another build's) is kept aside the same way
// with the line in the log only: nothing is damaged. A record that
// cannot be moved aside is left as it is, and its store is not written for
// the rest of the run (`s_storesLeft`), so no later save (after a race, an
// option change, a reward) writes over what the player had; the other
// stores are saved as always. One line on standard error names the file,
// and the player is told on the screen, as for a failed save, that the
// progress is not being saved.
//
// An unlock record of the right length is read field by field as the game
// can use it: bits the game never sets are dropped from the masks, the grids
// and the triplet items, a sound choice outside the three counts as none
// made, and the promotion and vibration bytes are read as always (1 or
// more; exactly 1). The sound fields keep their values, and one line on
// standard error names the fields that held values the game never writes;
// the record's file keeps its bytes until the next save.
//
// A store or record that is there but cannot be read (no read permission)
// is never taken for a missing one: the run ends with the broken-data status
// and one line naming the file and why, and nothing is written from then on
// (`s_writesStopped`), so the progress that could not be read stays as it
// is. The player can mend the file's permissions and start again; a run
// that went on would show the defaults and lose every change at its end.
//
// A write that fails is logged by the storage, and the values in memory
// stay; the first in a run is also told to the player (RecordStorage.h).

#include "game/data/UnlockRecordLayout.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"

#include <cstdint>

namespace game {

struct SaveRecordStatics {
    // The arrays of the event records, made from the event tables
    // (`buildProgressTables`): the reference value of each stop-and-go event
    // and the reference points of each points event (record A), and the
    // three best times of each distance event (record B). A record whose
    // array is null is neither read nor written.
    rt::IntArray* s_eventRefs4 = nullptr;
    rt::IntArray* s_eventRefs5 = nullptr;
    rt::IntArray* s_eventBestTimes = nullptr;
    // The unlock record's grid B and vibration positions and its length, set
    // once the triplet items exist.
    std::int32_t s_recordCGridPos = 0;
    std::int32_t s_recordCFlagPos = 0;
    std::int32_t s_recordCLength = 0;
    // The stores whose record does not fit and could not be moved aside, a
    // bit each (1 record A's, 2 record B's, 4 the unlocks'): none of them is
    // written again in the run.
    std::int32_t s_storesLeft = 0;

    RT_REFERENCE_FIELDS(SaveRecordStatics, rt::NoReferenceBase, s_eventRefs4, s_eventRefs5, s_eventBestTimes)
};

inline SaveRecordStatics& saveRecordStatics() {
    return rt::statics<SaveRecordStatics>();
}

// Sets the unlock record's positions from the number of triplet items.
void initUnlockRecordLayout();

// Each writer answers false when the store did not take the record or was
// left unwritten (`s_storesLeft`), true otherwise (also when there is
// nothing to write).
bool saveRecordA();
bool saveRecordB();
bool saveProgress();

// Read their record into the arrays when the arrays exist; a missing or
// mismatching record is replaced by the arrays' current values.
void loadRecordA();
void loadRecordB();
// 1 when the unlock record was read (an older one is also rewritten); 0 when
// the defaults were set (and written in its place, unless a record that
// does not fit could not be moved aside, which leaves the store unwritten,
// or the store could not be read).
std::int32_t loadRecordC();

} // namespace game
