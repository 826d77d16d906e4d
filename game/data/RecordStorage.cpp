#include "game/data/RecordStorage.h"

#include "classlib/io/ByteArrayInputStream.h"
#include "classlib/lang/Integer.h"
#include "classlib/lang/Throwable.h"
#include "classlib/util/Vector.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "host/Log.h"
#include "platform/io/fileio.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

constexpr rt::ClassId kStoreFailure = rt::ClassId::javax_microedition_rms_RecordStoreException;

std::string utf8(rt::String* text) {
    return text ? text->toUtf8() : std::string("(null)");
}

// The reason an exception carries, for a log line.
std::string reasonOf(rt::Object* failure) {
    rt::String* text = failure ? failure->toString() : nullptr;
    return text ? text->toUtf8() : std::string("no reason given");
}

// The first id the store lists; 0 when it lists none. The store's one record
// is read and replaced under the id the store gives it, not under id 1: a
// store whose record has another id (deleted and added again) would fail
// every read of id 1 and every write to it, and the progress would never be
// saved again.
std::int32_t firstRecordId(RecordStore* store) {
    lib::java_util_Vector* ids = store->recordIds();
    if (!ids || ids->size() == 0)
        return 0;
    rt::Object* first = ids->elementAt(0);
    if (!first || first->classId() != rt::ClassId::java_lang_Integer)
        return 0;
    return static_cast<lib::java_lang_Integer*>(first)->intValue();
}

// The first save that fails in a run: one line on standard error naming
// the file and why (`file`: "FILE: REASON", or empty when no file write
// failed), and the notice on the screen. Later failures, and any after a
// store was left unwritten, are only logged: the player knows.
void tellSaveFailure(rt::String* name, const std::string& file) {
    if (!tellProgressNotSaved())
        return;
    host::logFailure(host::LogCategory::Game, "vorlax: the progress cannot be saved: " +
                                                  (file.empty() ? "the record store " + utf8(name) : file) +
                                                  "; the game goes on without saving it");
}

// Opens store `name`: with the suite setting (`USE_RECORD_STORE_SUITE`) through the
// vendor and suite names, an existing store only; else in the program
// folder, made when missing and `create` asks for it.
RecordStore* openStore(rt::String* name, bool create) {
    if (config().USE_RECORD_STORE_SUITE) {
        const RecordStorageStatics& storage = recordStorageStatics();
        return RecordStore::openRecordStore(name, storage.s_recordStoreVendor, storage.s_recordStoreSuite);
    }
    return RecordStore::openRecordStore(name, create);
}

// Closes the open store; false when its index could not be written.
bool closeOpenStore() {
    RecordStorageStatics& storage = recordStorageStatics();
    RecordStore* store = storage.s_recordStore;
    storage.s_recordStore = nullptr;
    // A pending exception of another kind belongs to the caller: closing would
    // turn it into a store failure.
    if (!store || rt::exceptionPending())
        return true;
    store->closeRecordStore();
    return rt::catchException(kStoreFailure) == nullptr;
}

} // namespace

bool tellProgressNotSaved() {
    RecordStorageStatics& storage = recordStorageStatics();
    if (storage.s_saveFailureTold)
        return false;
    storage.s_saveFailureTold = 1;
    showSaveFailureNotice();
    return true;
}

void rmsOpen(rt::String* name) {
    recordStorageStatics().s_recordStore = openStore(name, true);
}

void rmsClose() {
    (void)closeOpenStore();
}

rt::ByteArray* rmsReadRecord(rt::String* name) {
    rmsOpen(name);
    rt::ByteArray* record = nullptr;
    RecordStore* store = recordStorageStatics().s_recordStore;
    if (store && !rt::exceptionPending()) {
        std::int32_t id = firstRecordId(store);
        if (id != 0) {
            record = store->getRecord(id);
            // A record the store lists whose file was taken away: the
            // caller writes its values in its place, and the player hears why.
            if (!record && !rt::exceptionPending())
                host::logFailure(host::LogCategory::Game, "vorlax: the saved progress " + utf8(name) +
                                                              " lists record " + std::to_string(id) +
                                                              ", whose file is missing");
        }
    }
    recordStorageStatics().s_readFailure = nullptr;
    if (rt::Object* failure = rt::catchException(kStoreFailure)) {
        rt::String* lead = rt::getStaticClass().getConstantString(rt::constants::kRecordReadFailed);
        host::logf(host::LogCategory::Game, "record store %s: %s%s", utf8(name).c_str(), utf8(lead).c_str(),
                   reasonOf(failure).c_str());
        rt::String* message = static_cast<lib::java_lang_Throwable*>(failure)->getMessage();
        recordStorageStatics().s_readFailure = message ? message : name;
        record = nullptr;
    }
    rmsClose();
    return record;
}

namespace {

rt::String* partName(rt::String* name, std::int32_t index) {
    return name ? name->concat(rt::String::valueOf(index)) : nullptr;
}

// Deletes every record of store `name` when it exists; whether it held one.
// The store keeps a sound index that lists none.
bool emptyStoreIfAny(rt::String* name) {
    RecordStore* store = openStore(name, false);
    if (!store) {
        (void)rt::catchException(kStoreFailure);
        return false;
    }
    lib::java_util_Vector* ids = store->recordIds();
    const bool held = ids && ids->size() > 0;
    for (std::int32_t i = ids ? ids->size() - 1 : -1; i >= 0; --i) {
        rt::Object* id = ids->elementAt(i);
        if (id && id->classId() == rt::ClassId::java_lang_Integer)
            store->deleteRecord(static_cast<lib::java_lang_Integer*>(id)->intValue());
    }
    store->closeRecordStore();
    (void)rt::catchException(kStoreFailure);
    return held;
}

} // namespace

rt::ByteArray* rmsRead(rt::String* name) {
    const std::int32_t partSize = config().RMS_PART_SIZE;
    if (partSize <= 0)
        return rmsReadRecord(name);
    // The parts in index order, up to the first store without a record. A
    // part that is there but cannot be read makes the whole record one that
    // cannot be read (its failure stays in `s_readFailure`), never a shorter
    // record, which its reader would write over.
    const auto unreadable = [] { return recordStorageStatics().s_readFailure != nullptr; };
    std::int64_t total = 0;
    std::int32_t parts = 0;
    for (rt::ByteArray* part; (part = rmsReadRecord(partName(name, parts))) != nullptr; ++parts) {
        total += part->length();
        if (total > kLargestSplitRecord) {
            host::logf(host::LogCategory::Game, "record store %s: the parts pass %d bytes; none is read",
                       utf8(name).c_str(), kLargestSplitRecord);
            return nullptr;
        }
    }
    if (total == 0 || unreadable())
        return nullptr;
    rt::ByteArray* whole = rt::newByteArray(static_cast<std::int32_t>(total));
    std::int32_t at = 0;
    for (std::int32_t i = 0; i < parts; ++i) {
        rt::ByteArray* part = rmsReadRecord(partName(name, i));
        if (unreadable())
            return nullptr;
        const std::int32_t length = part ? std::min(part->length(), whole->length() - at) : 0;
        rt::Array::copy(part, 0, whole, at, length);
        at += length;
    }
    return whole;
}

bool rmsWrite(rt::String* name, rt::ByteArray* data, std::int32_t offset, std::int32_t length) {
    if (recordStorageStatics().s_writesStopped)
        return false;
    platform::lastReplaceFailure().clear();
    rmsOpen(name);
    RecordStore* store = recordStorageStatics().s_recordStore;
    if (store && !rt::exceptionPending()) {
        std::int32_t id = firstRecordId(store);
        if (id != 0)
            store->setRecord(id, data, offset, length);
        else
            (void)store->addRecord(data, offset, length);
    }
    // The first file that could not be written is the one to name.
    const std::string failedFile = platform::lastReplaceFailure();
    rt::Object* failure = rt::catchException(kStoreFailure);
    bool closed = closeOpenStore();
    if (!failure && closed && !rt::exceptionPending())
        return true;
    host::logf(host::LogCategory::Game, "record store %s: the record of %d bytes was not written (%s)",
               utf8(name).c_str(), length, failure ? reasonOf(failure).c_str() : "the store did not close");
    tellSaveFailure(name, failedFile.empty() ? platform::lastReplaceFailure() : failedFile);
    return false;
}

RecordAside rmsKeepRecordAside(rt::String* name) {
    RecordStore* store = openStore(name, false);
    RecordAside kept;
    if (store && !rt::exceptionPending()) {
        if (std::int32_t id = firstRecordId(store); id != 0) {
            kept.file = store->recordFile(id);
            kept.aside = store->keepRecordAside(id);
        }
    }
    (void)rt::catchException(kStoreFailure);
    return kept;
}

bool rmsWriteSplit(rt::String* name, rt::ByteArray* data) {
    const std::int32_t length = rt::lengthOf(data);
    const std::int32_t partSize = config().RMS_PART_SIZE;
    if (partSize <= 0)
        return rmsWrite(name, data, 0, length);
    bool written = true;
    std::int32_t index = 0;
    for (std::int32_t offset = 0; offset < length; offset += partSize, ++index)
        written =
            rmsWrite(partName(name, index), data, offset, std::min(partSize, length - offset)) && written;
    // The parts a longer record left behind would be read as this one's
    // continuation: they are emptied.
    while (emptyStoreIfAny(partName(name, index)))
        ++index;
    return written;
}

lib::java_io_InputStream* rmsOpenInputStream(rt::String* name) {
    RecordStorageStatics& storage = recordStorageStatics();
    storage.s_recordStreamData = nullptr;
    rt::ByteArray* record = rmsRead(name);
    storage.s_recordStreamData = record;
    if (!record)
        return nullptr;
    return rt::make<lib::java_io_ByteArrayInputStream>(record, 0, record->length());
}

void rmsClearStore(RecordStore* store) {
    if (!store)
        return;
    lib::java_util_Vector* ids = store->recordIds();
    for (std::int32_t i = ids ? ids->size() - 1 : -1; i >= 0; --i) {
        rt::Object* id = ids->elementAt(i);
        if (id && id->classId() == rt::ClassId::java_lang_Integer)
            store->deleteRecord(static_cast<lib::java_lang_Integer*>(id)->intValue());
    }
    RecordStore::clearFile(store->path());
}

void rmsDeleteStore(rt::String* name) {
    RecordStore* store = openStore(name, false);
    if (!store) {
        (void)rt::catchException(kStoreFailure);
        return;
    }
    rmsClearStore(store);
}

} // namespace game
