/*
 * Loads one text table from a pack entry. The slot or every text is dropped first, then the pack
 * is opened and the entry sought. The table is read straight from the pack stream or from the
 * entry's unpacked bytes. Last, the stream is closed and the outcome logged.
 */
#include "game/data/TextPacks.h"

#include "classlib/io/ByteArrayInputStream.h"
#include "game/data/PackReader.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/Streams.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "host/Log.h"

#include <string>

namespace game {

namespace {

// The entry's table from the stream standing at its payload, or from the
// unpacked bytes of a packed entry.
bool readEntry(std::int32_t entry, std::int32_t length) {
    // An unpacked entry is read from the shared pack stream, which seeking left at its payload,
    // bounded by the sought length.
    if (!packStatics().s_packEntryPacked)
        return readTextPack(streamStatics().s_packStream, entry, length);
    rt::ByteArray* bytes = packReadEntry(entry);
    if (!bytes)
        return false;
    return readTextPack(rt::make<lib::java_io_ByteArrayInputStream>(bytes), entry, bytes->length());
}

} // namespace

bool loadTextPack(rt::String* packName, std::int32_t entry) {
    if (config().TEXT_MULTI_PACK)
        unloadTextPack(entry);
    else
        unloadAllTexts();
    packOpen(packName);
    const std::int32_t length = packSeek(entry);
    // A negative length from the seek means no entry, and short-circuiting skips the read.
    const bool loaded = length >= 0 && readEntry(entry, length);
    // The stream is closed whether or not the read succeeded.
    closeStream();
    const std::string name = packName ? packName->toUtf8() : std::string("(none)");
    if (loaded)
        host::logf(host::LogCategory::Game, "text pack %s: entry %d loaded", name.c_str(), entry);
    else
        host::logf(host::LogCategory::Game, "text pack %s: entry %d not loaded", name.c_str(), entry);
    return loaded;
}

bool loadFrontEndTexts() {
    const bool loaded = loadTextPack(startupStatics().s_textPackName, kFrontEndTextEntry);
    // Labels are built even after a failed load.
    buildSoftKeyLabels();
    return loaded;
}

} // namespace game
