#include "platform/io/RecordStore.h"

#include "classlib/io/ByteArrayOutputStream.h"
#include "classlib/io/DataInputStream.h"
#include "classlib/io/DataOutputStream.h"
#include "classlib/lang/Integer.h"
#include "classlib/lang/StringBuffer.h"
#include "classlib/lang/Throwable.h"
#include "classlib/util/Vector.h"
#include "host/Log.h"
#include "platform/io/File.h"
#include "platform/io/FileInputStream.h"
#include "platform/io/RecordEnumeration.h"
#include "platform/io/fileio.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace platform {

namespace {

using RecordStore = javax_microedition_rms_RecordStore;

// The most ids an index of `size` bytes holds after its head.
std::int32_t idsHeldBy(std::int64_t size) {
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>((size - RecordStore::kIndexHeadBytes) / 4, 0, INT32_MAX));
}

rt::String* constant(std::int32_t index) {
    return rt::getStaticClass().getConstantString(index);
}

bool isEmpty(rt::String* text) {
    return !text || text->length() == 0;
}

// The id held at `index` of `ids` (an Integer); 0 for anything else.
std::int32_t idAt(lib::java_util_Vector* ids, std::int32_t index) {
    rt::Object* element = ids->elementAt(index);
    if (!element || element->classId() != rt::ClassId::java_lang_Integer)
        return 0;
    return static_cast<lib::java_lang_Integer*>(element)->intValue();
}

// `format` filled in, as a log line's part.
template <typename... Values>
std::string formatText(const char* format, Values... values) {
    char text[160];
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

rt::Neutral raiseInvalidId(std::int32_t id) {
    return rt::raise(rt::ClassId::javax_microedition_rms_InvalidRecordIDException, rt::String::valueOf(id));
}

} // namespace

RecordStore::javax_microedition_rms_RecordStore(rt::String* path)
    : Object(kClassId)
    , m_path(path)
    , m_open(1) {
    m_recordIds = rt::make<lib::java_util_Vector>(10, 0);
}

RecordStore* RecordStore::openRecordStore(rt::String* name, bool createIfNecessary) {
    return openRecordStore(name, createIfNecessary, 0, true);
}

RecordStore* RecordStore::openRecordStore(rt::String* name, bool createIfNecessary, std::int32_t, bool) {
    return open(name, constant(kVendorText), constant(kVendorText), createIfNecessary);
}

RecordStore* RecordStore::openRecordStore(rt::String* name, rt::String* vendorName, rt::String* suiteName) {
    return open(name, vendorName, suiteName, false);
}

RecordStore* RecordStore::open(rt::String* name, rt::String* vendorName, rt::String* suiteName,
                               bool createIfNecessary) {
    auto* path = rt::make<lib::StringBuffer>();
    if (isEmpty(vendorName) || isEmpty(suiteName)) {
        path->append(getProgramFolderPath())->append(constant(kSeparatorText));
    } else {
        path->append(getProgramFilesPath())->append(constant(kSeparatorText))->append(vendorName);
        path->append(constant(kSeparatorText))->append(suiteName)->append(constant(kSeparatorText));
    }
    path->append(constant(kStorePrefixText))->append(name)->append(constant(kFileSuffixText));
    rt::String* text = path->toString();
    for (char16_t c : {u'/', u':', u'*', u'?', u'<', u'>', u'|'})
        text = text->replace(c, u'_');

    bool exists = rt::make<javax_microedition_io_File>(text)->exists();
    if (!exists && !createIfNecessary)
        return rt::raise(rt::ClassId::javax_microedition_rms_RecordStoreNotFoundException, text);
    auto* store = rt::make<RecordStore>(text);
    store->removeLeftovers();
    // A new store's index file is first written by the first change; record
    // files already there (an index lost) are its records, never written over.
    if (!exists) {
        if (store->recordFileExists(1))
            store->rebuildFromRecordFiles({}, "is missing");
        return store;
    }
    if (rt::String* refused = store->readIndex())
        return rt::raise(rt::ClassId::javax_microedition_rms_RecordStoreException, refused);
    return store;
}

std::string RecordStore::hostPath(rt::String* path) {
    return hostPathOf(rt::make<javax_microedition_io_File>(path)->path()).value_or(std::string());
}

rt::String* RecordStore::unreadable(rt::String* path, const std::string& reason) {
    std::string file = hostPath(path);
    return rt::String::newFromCString((file + ": " + reason).c_str());
}

void RecordStore::removeLeftovers() {
    const std::string index = hostPath(m_path);
    const std::size_t slash = index.rfind('/');
    if (slash == std::string::npos)
        return;
    std::string suffix;
    if (rt::String* text = constant(kFileSuffixText)) {
        for (char16_t unit : text->toLowerCase()->view())
            suffix.push_back(static_cast<char>(unit & 0xFF));
    }
    for (const std::string& removed :
         removeLeftoverTemporaries(index.substr(0, slash), index.substr(slash + 1), suffix))
        host::logf(host::LogCategory::Platform,
                   "record store %s: removed %s, left by a save that did not end", index.c_str(),
                   removed.c_str());
}

rt::String* RecordStore::readIndex() {
    auto* indexFile = rt::make<javax_microedition_io_File>(m_path);
    FileInputStream* file = indexFile->openInputStream();
    if (!file) {
        // An index that is there but cannot be read is not an empty store:
        // opening it as one would give its records' ids out again.
        const std::string reason = openProblem(indexFile->path());
        if (reason.empty() || !indexFile->exists())
            return nullptr;
        host::logf(host::LogCategory::Platform,
                   "record store %s: the index cannot be read (%s); the store is "
                   "not opened",
                   hostPath(m_path).c_str(), reason.c_str());
        return unreadable(m_path, reason);
    }
    const std::int64_t size = file->fileSize();
    auto* in = rt::make<lib::java_io_DataInputStream>(file);
    if (size < kIndexHeadBytes) {
        in->close();
        rebuildFromRecordFiles(
            {}, formatText("is %lld bytes long, shorter than its head", static_cast<long long>(size)));
        return nullptr;
    }
    std::int32_t last = in->readInt();
    std::int32_t count = rt::exceptionPending() ? 0 : in->readInt();
    if (rt::catchException(rt::ClassId::java_lang_Exception)) {
        in->close();
        rebuildFromRecordFiles({}, "cannot be read");
        return nullptr;
    }
    const std::int64_t expected = kIndexHeadBytes + 4 * static_cast<std::int64_t>(count);
    if (count < 0 || size != expected) {
        // The ids the file holds after its head are the ones the index may
        // still name; the record files decide which of them are records.
        std::vector<std::int32_t> named = readIdsWithFiles(in, idsHeldBy(size));
        in->close();
        rebuildFromRecordFiles(named, count < 0
                                          ? formatText("lists %d ids", count)
                                          : formatText("is %lld bytes long, not the %lld its %d ids take",
                                                       static_cast<long long>(size),
                                                       static_cast<long long>(expected), count));
        return nullptr;
    }
    // Each id becomes its object as it is read: an index of more ids than
    // the object heap takes runs out of store after as many ids as the heap
    // holds, never after reading them all into the process's memory.
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t id = in->readInt();
        if (rt::catchException(rt::ClassId::java_lang_Exception))
            break;
        m_recordIds->addElement(rt::make<lib::java_lang_Integer>(id));
        ids.push_back(id);
    }
    in->close();
    // An id the index lists without a record file, beside a record file it
    // does not list, is a damaged id (a flipped bit): taken as it is, the
    // record would read as missing and the next one be written under that
    // id beside the record still whole under its own. The store is rebuilt
    // from the record files instead.
    if (std::optional<std::int32_t> damaged = idWithoutFile(ids)) {
        m_recordIds->removeAllElements();
        m_lastRecordId = last;
        rebuildFromRecordFiles(ids, formatText("lists id %d, which has no record file", *damaged));
        return nullptr;
    }
    m_lastRecordId = last;
    std::int32_t highest = m_lastRecordId;
    for (std::int32_t id : ids)
        highest = std::max(highest, id);
    // An index whose last id is below an id it holds would hand that id out
    // again, and its new record would overwrite the old one's file.
    m_lastRecordId = highest;
    return nullptr;
}

std::optional<std::int32_t> RecordStore::idWithoutFile(const std::vector<std::int32_t>& ids) {
    const std::optional<std::set<std::int32_t>> onDisk = recordFilesPresent();
    if (!onDisk)
        return std::nullopt;
    const std::set<std::int32_t> listed(ids.begin(), ids.end());
    std::optional<std::int32_t> missing;
    for (std::int32_t id : listed) {
        if (!onDisk->contains(id)) {
            missing = id;
            break;
        }
    }
    if (!missing)
        return std::nullopt;
    for (std::int32_t id : *onDisk) {
        // An unlisted file with bytes: a record the index may have lost.
        if (!listed.contains(id) && rt::make<javax_microedition_io_File>(recordPath(id))->length() > 0)
            return missing;
    }
    return std::nullopt;
}

std::vector<std::int32_t> RecordStore::readIdsWithFiles(lib::java_io_DataInputStream* in, std::int32_t most) {
    const std::optional<std::set<std::int32_t>> onDisk = recordFilesPresent();
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < most; ++i) {
        const std::int32_t id = in->readInt();
        if (rt::catchException(rt::ClassId::java_lang_Exception))
            break;
        if (id > 0 && (onDisk ? onDisk->contains(id) : recordFileExists(id)))
            ids.push_back(id);
    }
    return ids;
}

void RecordStore::rebuildFromRecordFiles(const std::vector<std::int32_t>& namedIds,
                                         const std::string& damage) {
    // Candidates: the ids the damaged index still holds, and ids 1, 2, ...
    // for as long as their files are there (every id given leaves a file,
    // emptied when its record is deleted).
    std::set<std::int32_t> candidates;
    for (std::int32_t id : namedIds) {
        if (id > 0)
            candidates.insert(id);
    }
    const std::optional<std::set<std::int32_t>> onDisk = recordFilesPresent();
    auto present = [&](std::int32_t id) { return onDisk ? onDisk->contains(id) : recordFileExists(id); };
    for (std::int64_t id = 1; id <= INT32_MAX && present(static_cast<std::int32_t>(id)); ++id)
        candidates.insert(static_cast<std::int32_t>(id));

    std::int32_t records = 0;
    for (std::int32_t id : candidates) {
        if (!present(id))
            continue;
        m_lastRecordId = std::max(m_lastRecordId, id);
        if (rt::make<javax_microedition_io_File>(recordPath(id))->length() == 0)
            continue;
        m_recordIds->addElement(rt::make<lib::java_lang_Integer>(id));
        ++records;
    }
    // The player's progress was at stake: the line goes to the terminal too.
    host::logFailuref(host::LogCategory::Platform,
                      "vorlax: record store %s: the index %s; rebuilt from the record files present: %d "
                      "records, last id %d",
                      hostPath(m_path).c_str(), damage.c_str(), records, m_lastRecordId);
}

bool RecordStore::recordFileExists(std::int32_t id) {
    return rt::make<javax_microedition_io_File>(recordPath(id))->exists();
}

std::optional<std::set<std::int32_t>> RecordStore::recordFilesPresent() {
    // The Linux name of record 1's file is <head>1<suffix>; every record's is
    // <head><id><suffix>, the id in decimal without leading zeros. A file's
    // path is its name in lower case.
    std::string suffix;
    if (rt::String* text = constant(kFileSuffixText)) {
        for (char16_t unit : text->toLowerCase()->view())
            suffix.push_back(static_cast<char>(unit & 0xFF));
    }
    const std::optional<std::string> first =
        hostPathOf(rt::make<javax_microedition_io_File>(recordPath(1))->path());
    const std::size_t slash = first ? first->rfind('/') : std::string::npos;
    const std::string tail = "1" + suffix;
    if (slash == std::string::npos || suffix.find_first_of("/\\") != std::string::npos ||
        first->size() < slash + 1 + tail.size() ||
        first->compare(first->size() - tail.size(), tail.size(), tail) != 0)
        return std::nullopt;
    const std::string head = first->substr(slash + 1, first->size() - tail.size() - slash - 1);
    std::set<std::int32_t> present;
    for (const std::string& name : namesInFolder(first->substr(0, slash))) {
        if (name.size() <= head.size() + suffix.size() || name.compare(0, head.size(), head) != 0 ||
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string digits = name.substr(head.size(), name.size() - head.size() - suffix.size());
        if (digits.size() > 10 || digits[0] < '1' || digits[0] > '9' ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const long long id = std::stoll(digits);
        if (id <= INT32_MAX)
            present.insert(static_cast<std::int32_t>(id));
    }
    return present;
}

rt::ObjectArray* RecordStore::listRecordStores() {
    rt::String* prefix = constant(kStorePrefixText);
    rt::String* suffix = constant(kFileSuffixText);
    rt::ObjectArray* names =
        rt::make<javax_microedition_io_File>(getProgramFolderPath())->list(prefix, suffix);
    std::int32_t cut = rt::lengthOf(prefix);
    std::int32_t tail = rt::lengthOf(suffix);
    for (std::int32_t i = 0; i < names->length(); ++i) {
        auto* file = static_cast<rt::String*>(rt::Array::getRef(names, i));
        if (file && file->length() >= cut + tail)
            rt::Array::setRef(names, i, file->substring(cut, file->length() - tail));
    }
    return names;
}

void RecordStore::closeRecordStore() {
    writeToFile();
}

rt::String* RecordStore::recordPath(std::int32_t id) {
    auto* path = rt::make<lib::StringBuffer>(m_path);
    path->append(constant(kRecordInfixText))->append(id)->append(constant(kFileSuffixText));
    return path->toString();
}

bool RecordStore::writeRecordFile(std::int32_t id, rt::ByteArray* data, std::int32_t offset,
                                  std::int32_t numBytes) {
    if (rt::make<javax_microedition_io_File>(recordPath(id))->replaceContents(data, offset, numBytes))
        return true;
    // Reporting success here would let the caller believe its bytes are kept
    // while the old file still holds the old ones.
    rt::raise(rt::ClassId::javax_microedition_rms_RecordStoreException, constant(kWriteFailedText));
    return false;
}

void RecordStore::writeToFile() {
    if (!checkOpen())
        return;
    auto* bytes = rt::make<lib::java_io_ByteArrayOutputStream>();
    auto* out = rt::make<lib::java_io_DataOutputStream>(bytes);
    std::int32_t count = m_recordIds->size();
    out->writeInt(m_lastRecordId);
    out->writeInt(count);
    for (std::int32_t i = 0; i < count; ++i)
        out->writeInt(idAt(m_recordIds, i));
    rt::ByteArray* index = bytes->toByteArray();
    if (rt::exceptionPending() ||
        !rt::make<javax_microedition_io_File>(m_path)->replaceContents(index, 0, index->length())) {
        rt::clearPendingException();
        rt::raise(rt::ClassId::javax_microedition_rms_RecordStoreException, constant(kWriteFailedText));
    }
}

void RecordStore::clearFile(rt::String* path) {
    (void)rt::make<javax_microedition_io_File>(path)->create();
}

bool RecordStore::checkOpen() {
    // Every store an open makes is open and has its id list; only the zero
    // state is neither.
    if (m_open && m_recordIds)
        return true;
    rt::raise(rt::ClassId::javax_microedition_rms_RecordStoreNotOpenException);
    return false;
}

bool RecordStore::checkId(std::int32_t id) {
    if (!checkOpen())
        return false;
    std::int32_t count = m_recordIds->size();
    for (std::int32_t i = 0; i < count; ++i) {
        if (idAt(m_recordIds, i) == id)
            return true;
    }
    raiseInvalidId(id);
    return false;
}

std::int32_t RecordStore::addRecord(rt::ByteArray* data, std::int32_t offset, std::int32_t numBytes) {
    if (!checkOpen())
        return 0;
    // Ids are never given twice: after the largest int there is none left.
    if (getSizeAvailable() < numBytes || m_lastRecordId == INT32_MAX)
        return rt::raise(rt::ClassId::javax_microedition_rms_RecordStoreFullException, constant(kFullText));
    // The id is listed only once its file holds the bytes.
    std::int32_t id = m_lastRecordId + 1;
    if (!writeRecordFile(id, data, offset, numBytes))
        return 0;
    m_lastRecordId = id;
    m_recordIds->addElement(rt::make<lib::java_lang_Integer>(id));
    writeToFile();
    if (rt::exceptionPending())
        return 0;
    return id;
}

void RecordStore::setRecord(std::int32_t id, rt::ByteArray* data, std::int32_t offset,
                            std::int32_t numBytes) {
    if (!checkId(id))
        return;
    std::int32_t old = getRecordSize(id);
    if (static_cast<std::int64_t>(getSizeAvailable()) < static_cast<std::int64_t>(numBytes) - old) {
        rt::raise(rt::ClassId::javax_microedition_rms_RecordStoreFullException, constant(kFullText));
        return;
    }
    if (writeRecordFile(id, data, offset, numBytes))
        writeToFile();
}

void RecordStore::deleteRecord(std::int32_t id) {
    if (!checkOpen())
        return;
    for (std::int32_t i = m_recordIds->size() - 1; i >= 0; --i) {
        if (idAt(m_recordIds, i) != id)
            continue;
        m_recordIds->removeElementAt(i);
        // The index lets the record go before its file is emptied: a process
        // dying between the two leaves a file no index lists, never a listed
        // record without its bytes. While the index on disk still lists the
        // record, its file keeps them.
        writeToFile();
        if (!rt::catchException(rt::ClassId::java_lang_Exception))
            clearFile(recordPath(id));
        return;
    }
}

std::string RecordStore::keepRecordAside(std::int32_t id) {
    if (!checkId(id))
        return {};
    return keepFileAside(rt::make<javax_microedition_io_File>(recordPath(id))->path())
        .value_or(std::string());
}

std::string RecordStore::recordFile(std::int32_t id) {
    return hostPath(recordPath(id));
}

rt::ByteArray* RecordStore::getRecord(std::int32_t id) {
    if (!checkId(id))
        return nullptr;
    auto* file = rt::make<javax_microedition_io_File>(recordPath(id));
    if (rt::ByteArray* bytes = file->readAll())
        return bytes;
    // A record whose file is there but cannot be read is not a missing one:
    // its caller would write new bytes over it.
    const std::string reason = openProblem(file->path());
    if (!reason.empty() && file->exists())
        return rt::raise(rt::ClassId::javax_microedition_rms_RecordStoreException,
                         unreadable(file->path(), reason));
    return nullptr;
}

std::int32_t RecordStore::getRecord(std::int32_t id, rt::ByteArray* buffer, std::int32_t offset) {
    if (!checkId(id))
        return 0;
    FileInputStream* file = rt::make<javax_microedition_io_File>(recordPath(id))->openInputStream();
    if (!file)
        return 0;
    std::int32_t size = file->fileSize();
    if (!buffer || buffer->isFreed()) {
        file->close();
        rt::reportNullPointer();
        return 0;
    }
    if (offset < 0 || offset > buffer->length() || buffer->length() - offset < size) {
        file->close();
        return rt::raise(lib::newArrayIndexOutOfBoundsException(offset < 0 ? offset : buffer->length()));
    }
    auto* in = rt::make<lib::java_io_DataInputStream>(file);
    in->readFully(buffer, offset, size);
    in->close();
    if (rt::catchException(rt::ClassId::java_lang_Exception))
        return 0;
    return size;
}

std::int32_t RecordStore::getRecordSize(std::int32_t id) {
    if (!checkId(id))
        return 0;
    return rt::make<javax_microedition_io_File>(recordPath(id))->length();
}

std::int32_t RecordStore::getSize() {
    if (!checkOpen())
        return 0;
    std::int32_t total = 0;
    for (std::int32_t i = 0; i < m_recordIds->size(); ++i) {
        total += getRecordSize(idAt(m_recordIds, i));
        if (!rt::catchException(rt::ClassId::javax_microedition_rms_InvalidRecordIDException))
            (void)rt::catchException(rt::ClassId::javax_microedition_rms_RecordStoreException);
    }
    return total;
}

javax_microedition_rms_RecordEnumerationImpl* RecordStore::enumerateRecords() {
    if (!checkOpen())
        return nullptr;
    auto* records = rt::make<javax_microedition_rms_RecordEnumerationImpl>(this);
    records->reset();
    return records;
}

} // namespace platform
