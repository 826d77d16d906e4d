/*
 * Opens a pack file by name from one of three sources that the configuration picks: a record
 * store, an index resource whose files are read whole and cached in memory, or a plain resource
 * stream. On the index path, the first open reads the index into two name-keyed tables (file
 * number and size) and a cache array indexed by number. Each file's bytes are read once; every
 * open then wraps the cached bytes in a fresh byte stream. Each fault logs one line and answers
 * null, and a failed read leaves nothing stored, so the next open tries again.
 */
#include "game/data/PackSource.h"

#include "classlib/io/ByteArrayInputStream.h"
#include "classlib/io/InputStream.h"
#include "classlib/lang/Integer.h"
#include "game/data/RecordStorage.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Streams.h"
#include "host/Log.h"
#include "platform/io/Class.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

#include <string>

namespace game {

namespace {

rt::String* sourceConstant(std::int32_t number) {
    return rt::getStaticClass().getConstantString(number);
}

// Stands in "(none)" for a null string so the log lines always have text to print.
std::string textOf(rt::String* s) {
    return s ? s->toUtf8() : std::string("(none)");
}

// The index's reader: little-endian u32 values and byte strings from one
// stream, false once anything did not come whole.
class IndexReader {
public:
    explicit IndexReader(lib::java_io_InputStream* in)
        : m_in(in)
        , m_word(rt::newByteArray(4)) {}

    bool ok() const { return m_ok; }
    // The bytes the stream has left, as it tells them.
    std::int64_t left() const {
        // A stream that throws here counts as having 0 bytes left, so every later check against
        // left() fails instead of trusting an unknown size.
        const std::int32_t count = m_in->available();
        if (rt::catchException(rt::ClassId::java_lang_Exception))
            return 0;
        return count;
    }

    // Builds the value from byte 3 down to byte 0, shifting each time, so the stream's first byte
    // lands lowest: bytes 01 00 00 00 give 1. A short read answers 0 with ok() false.
    std::int32_t u32() {
        if (!bytes(m_word, 4))
            return 0;
        std::int32_t value = 0;
        for (std::int32_t i = 3; i >= 0; --i)
            value = (value << 8) | (rt::ByteArray::get(m_word, i) & 0xFF);
        return value;
    }
    bool bytes(rt::ByteArray* into, std::int32_t length) {
        // Once m_ok is false the read is skipped, so one failure sticks for the rest of the
        // reader's life.
        if (m_ok && readAvailable(m_in, into, 0, length) != length)
            m_ok = false;
        if (rt::catchException(rt::ClassId::java_lang_Exception))
            m_ok = false;
        return m_ok;
    }

private:
    lib::java_io_InputStream* m_in;
    rt::ByteArray* m_word;
    bool m_ok = true;
};

void closeQuietly(lib::java_io_InputStream* in) {
    if (!in)
        return;
    in->close();
    (void)rt::catchException(rt::ClassId::java_lang_Exception);
}

// Reads the index into the statics; false, with one log line, when it
// cannot be read whole.
bool readPackIndex() {
    rt::String* indexName = sourceConstant(rt::constants::kPackIndexResource);
    rt::String* prefix = sourceConstant(rt::constants::kResourcePrefix);
    lib::java_io_InputStream* in = indexName ? platform::Class::getResourceAsStream(indexName) : nullptr;
    auto fail = [&](const std::string& why) {
        closeQuietly(in);
        host::logf(host::LogCategory::Game, "%s%s: %s",
                   textOf(sourceConstant(rt::constants::kPackIndexFailed)).c_str(), textOf(indexName).c_str(),
                   why.c_str());
        return false;
    };
    if (!in)
        return fail("no such resource");
    IndexReader reader(in);
    // Read as unsigned so a count with the top bit set is not negative. The check below then
    // compares it with the bytes left: 10 files need at least 80 bytes.
    const auto listed = static_cast<std::uint32_t>(reader.u32());
    if (!reader.ok())
        return fail("no count");
    // Each file takes its name length and its size at least. An index of
    // more files than the object heap takes ends the run as out of store.
    if (const std::int64_t left = reader.left(); listed > left / 8)
        return fail("it lists " + std::to_string(listed) + " files in " + std::to_string(left) + " bytes");
    // Fits in int32, because left comes from an int32 count and listed is at most a eighth of it.
    const auto count = static_cast<std::int32_t>(listed);
    auto* numbers = rt::make<lib::java_util_Hashtable>();
    auto* sizes = rt::make<lib::java_util_Hashtable>();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t length = reader.u32();
        // The name length is checked against the bytes left before any array is made for it.
        if (!reader.ok() || length < 0 || length > reader.left())
            return fail("file " + std::to_string(i) + " is cut");
        rt::ByteArray* name = rt::newByteArray(length);
        // The result is not tested here, because a short read leaves the reader failed and the
        // ok() check after the size read catches it.
        reader.bytes(name, length);
        const std::int32_t size = reader.u32();
        if (!reader.ok())
            return fail("file " + std::to_string(i) + " is cut");
        // A negative size means the u32 had its top bit set. It is logged as unsigned so the
        // figure shows the value as stored.
        if (size < 0)
            return fail("file " + std::to_string(i) + " is listed with " +
                        std::to_string(static_cast<std::uint32_t>(size)) +
                        " bytes, more than an array holds");
        // The key is the prefix plus the name decoded with the text-encoding constant, the same
        // form packOpenFile is given for archive names.
        rt::String* key =
            prefix ? prefix->concat(rt::make<rt::String>(name, sourceConstant(rt::constants::kTextEncoding)))
                   : rt::make<rt::String>(name, sourceConstant(rt::constants::kTextEncoding));
        (void)numbers->put(key, rt::make<lib::java_lang_Integer>(i));
        (void)sizes->put(key, rt::make<lib::java_lang_Integer>(size));
    }
    // The statics are set only after the whole index has been read, so any earlier failure leaves
    // them null and the next open reads the index again.
    closeQuietly(in);
    PackSourceStatics& statics = packSourceStatics();
    statics.s_packIndexNumbers = numbers;
    statics.s_packIndexSizes = sizes;
    statics.s_packIndexCache = rt::newObjectArray(count);
    return true;
}

// Answers -1 for a missing key or a value that is not an Integer, which the range check in
// openIndexedFile rejects.
std::int32_t intValue(rt::Object* boxed) {
    return boxed && boxed->classId() == rt::ClassId::java_lang_Integer
               ? static_cast<lib::java_lang_Integer*>(boxed)->intValue()
               : -1;
}

// The file `name` of the index, read whole on its first use.
lib::java_io_InputStream* openIndexedFile(rt::String* name) {
    PackSourceStatics& statics = packSourceStatics();
    // The index is read on the first open only, or again while an earlier read failed.
    if (!statics.s_packIndexNumbers && !readPackIndex())
        return nullptr;
    const std::int32_t number = intValue(statics.s_packIndexNumbers->get(name));
    const std::int32_t size = intValue(statics.s_packIndexSizes->get(name));
    auto fail = [&](const char* why) -> lib::java_io_InputStream* {
        host::logf(host::LogCategory::Game, "%s%s: %s",
                   textOf(sourceConstant(rt::constants::kPackFileFailed)).c_str(), textOf(name).c_str(), why);
        return nullptr;
    };
    // The number is also held to the cache's length before it is used as an index.
    if (number < 0 || number >= statics.s_packIndexCache->length() || size < 0)
        return fail("the index does not list it");
    auto* bytes = static_cast<rt::ByteArray*>(rt::ObjectArray::get(statics.s_packIndexCache, number));
    // A null slot means the file has not been read yet.
    if (!bytes) {
        lib::java_io_InputStream* in = platform::Class::getResourceAsStream(name);
        if (!in)
            return fail("no such resource");
        IndexReader reader(in);
        // The size is held to the resource before an array is made for it.
        if (reader.left() < size) {
            closeQuietly(in);
            return fail("the resource holds less than the index's size");
        }
        rt::ByteArray* read = rt::newByteArray(size);
        reader.bytes(read, size);
        closeQuietly(in);
        if (!reader.ok())
            return fail("the resource holds less than the index's size");
        bytes = read;
        // The bytes are cached only after a whole read, so a failed read is tried again on the
        // next open.
        rt::ObjectArray::set(statics.s_packIndexCache, number, bytes);
    }
    // Every open gets its own stream at position 0 over the one shared byte array.
    return rt::make<lib::java_io_ByteArrayInputStream>(bytes);
}

} // namespace

lib::java_io_InputStream* packOpenFile(rt::String* name) {
    if (!name)
        return nullptr;
    const OrvelLibConfig& settings = config();
    rt::String* prefix = sourceConstant(rt::constants::kResourcePrefix);
    // Only names without the archive prefix go to the record store. With no prefix constant, every
    // name goes there.
    if (settings.USE_RMS_PACKS && !(prefix && name->startsWith(prefix)))
        return rmsOpenInputStream(name);
    // Only a value of exactly 1 selects the index; any other value falls through to the plain
    // resource.
    if (settings.USE_PACK_INDEX == 1)
        return openIndexedFile(name);
    return platform::Class::getResourceAsStream(name);
}

} // namespace game
