#pragma once

// Record storage: the game keeps each logical record as the single record of
// a record store of its own, named by the record's name. These operations
// open, read, write and empty such stores through the platform's
// `javax_microedition_rms_RecordStore`.
//
// A store the game wrote holds record 1; one written by other means may hold
// its record under another id, so readers take the first id the store lists
// and writers replace that record when there is one.
//
// With `RMS_PART_SIZE` above 0 (off in this game) one logical record is
// spread over stores named by its name and 0, 1, ...: each holds at most
// that many bytes, and the record is the parts joined in index order up to
// the first store without a record. A write empties the stores past its
// last part that a longer earlier record left holding parts, which would
// otherwise be read as its continuation. A record whose parts pass
// `kLargestSplitRecord` bytes reads as none (one log line).
//
// With `USE_RECORD_STORE_SUITE` set (off in this game) every store is opened through
// the vendor and suite names `s_recordStoreVendor` and `s_recordStoreSuite`
// (the program folder when either is null or empty), and only a store that
// exists opens: a record of a store that is not there reads as none (with
// the read's log line) and writing it fails, as a store layer failure does.
//
// Game thread only; one store is open at a time (`s_recordStore`).

#include "platform/io/RecordStore.h"
#include "runtime/Array.h"
#include "runtime/ReferenceFields.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"

#include <cstdint>
#include <string>

namespace lib {
class java_io_InputStream;
}

namespace game {

inline constexpr std::int32_t kLargestSplitRecord = 1 << 20;

using RecordStore = platform::javax_microedition_rms_RecordStore;

struct RecordStorageStatics {
    // The store `rmsOpen` opened; null when none is open.
    RecordStore* s_recordStore = nullptr;
    // The bytes behind the last stream `rmsOpenInputStream` made; null when
    // it found no record.
    rt::ByteArray* s_recordStreamData = nullptr;
    // The vendor and suite names stores are opened with under `USE_RECORD_STORE_SUITE`.
    rt::String* s_recordStoreVendor = nullptr;
    rt::String* s_recordStoreSuite = nullptr;
    // What the last `rmsReadRecord` could not read ("FILE: REASON"): a store
    // or a record that is there but cannot be read; null after a read that
    // read, or found nothing.
    rt::String* s_readFailure = nullptr;
    // While set, `rmsWrite` writes nothing: progress that could not be read
    // is never written over.
    std::int32_t s_writesStopped = 0;
    // 1 once the player was told that the progress is not being saved: a
    // save failed, or a store is left unwritten (SaveRecords.h).
    std::int32_t s_saveFailureTold = 0;

    RT_REFERENCE_FIELDS(RecordStorageStatics, rt::NoReferenceBase, s_recordStore, s_recordStreamData,
                        s_recordStoreVendor, s_recordStoreSuite, s_readFailure)
};

inline RecordStorageStatics& recordStorageStatics() {
    return rt::statics<RecordStorageStatics>();
}

// Opens store `name`, made when missing (not under `USE_RECORD_STORE_SUITE`), into
// `s_recordStore`. The store
// layer's exception is left pending for the caller (and the field null).
void rmsOpen(rt::String* name);
// Closes the open store (its index is written) and forgets it; a
// `RecordStoreException` of the close is caught. Nothing when none is open.
void rmsClose();
// The record of store `name` (made when missing); null when the store holds
// none or it cannot be read (one log line: C112 and the reason).
[[nodiscard]] rt::ByteArray* rmsReadRecord(rt::String* name);
// The logical record `name`; null when there is none.
[[nodiscard]] rt::ByteArray* rmsRead(rt::String* name);
// Makes `length` bytes of `data` from `offset` the record of store `name`:
// replaces the store's record, or adds it to an empty store. False, with one
// log line and nothing pending, when the store layer fails; the store then
// keeps what it held. The first failure of a run is also one line on
// standard error naming the file and why, and the player is told on the
// screen that the progress could not be saved (`tellProgressNotSaved`),
// unless the player was told already; the game goes on. With
// `s_writesStopped` nothing is written (false).
bool rmsWrite(rt::String* name, rt::ByteArray* data, std::int32_t offset, std::int32_t length);
// Shows the player that the progress is not being saved
// (`showSaveFailureNotice`) unless the run already did: a save that failed
// and a store left unwritten share the one notice. Whether it was shown now.
bool tellProgressNotSaved();
// What `rmsKeepRecordAside` did with the file of a store's record.
struct RecordAside {
    // The record's Linux path; empty when the store holds no record.
    std::string file;
    // Its new Linux path; empty when it could not be moved.
    std::string aside;
};
// Moves the file of store `name`'s record out of its name (`keepFileAside`)
// so that a record that does not fit the game's layout is not lost when
// the game writes its own in its place.
RecordAside rmsKeepRecordAside(rt::String* name);
// Writes the logical record `name`: all of `data`.
bool rmsWriteSplit(rt::String* name, rt::ByteArray* data);
// A stream over the logical record `name`, whose bytes `s_recordStreamData`
// keeps; null when there is none.
[[nodiscard]] lib::java_io_InputStream* rmsOpenInputStream(rt::String* name);
// Deletes the store's records from the last id it lists down to the first,
// then empties its index file.
void rmsClearStore(RecordStore* store);
// Empties store `name` when it exists; nothing otherwise (the store is not made).
void rmsDeleteStore(rt::String* name);

} // namespace game
