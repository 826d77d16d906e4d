#include "game/data/SoundData.h"

#include "classlib/io/InputStream.h"
#include "game/data/PackReader.h"
#include "game/data/PackSource.h"
#include "game/data/SoundChannels.h"
#include "game/framework/MissingData.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/SoundEngine.h"
#include "game/framework/Streams.h"
#include "host/Log.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace game {

namespace {

// The canonical WAVE header: "RIFF", its size, "WAVE", the format chunk and
// the head of the data chunk.
constexpr std::int32_t kCanonicalWaveBytes = 44;

rt::String* constantString(std::int32_t number) {
    return rt::getStaticClass().getConstantString(number);
}

// Reads the table from the current stream into a new Object[count]; stops
// at the end of the stream, saying so in `problem` (a count, a length or an
// item cut by it; a cut item is not kept). A count of 0, an empty item and bytes after the last item
// are the format's.
rt::ObjectArray* readContentTypes(std::string& problem) {
    std::int32_t count = readByte();
    if (count < 0) {
        problem = "the resource is empty";
        return rt::newObjectArray(0);
    }
    rt::ObjectArray* items = rt::newObjectArray(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t length = readByte();
        if (length < 0) {
            problem =
                "the resource ends after " + std::to_string(i) + " of " + std::to_string(count) + " items";
            break;
        }
        rt::ByteArray* bytes = rt::newByteArray(length);
        // The full read of the framework, told apart from a cut item.
        const std::int32_t got = readAvailable(streamStatics().s_packStream, bytes, 0, length);
        (void)rt::catchException(rt::ClassId::java_lang_Exception);
        streamStatics().s_packPosition += length;
        if (rt::exceptionPending())
            break;
        if (got < length) {
            problem = "the resource ends inside item " + std::to_string(i + 1) + " of " +
                      std::to_string(count) + ", after " + std::to_string(got) + " of its " +
                      std::to_string(length) + " bytes";
            break;
        }
        rt::ObjectArray::set(items, i, bytes);
    }
    return items;
}

// What is wrong with a sound whose bytes are a RIFF file (a WAVE) cut
// short: fewer bytes than the canonical header, or than the RIFF chunk says
// it holds. Empty for a whole one and for any other kind of sound. A cut
// WAVE would make a player that plays nothing or a part of the sound.
std::string cutWave(const rt::ByteArray* bytes) {
    const std::int32_t length = bytes->length();
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes->elements());
    if (length < 4 || std::memcmp(data, "RIFF", 4) != 0)
        return {};
    if (length < kCanonicalWaveBytes)
        return "its WAVE is cut short inside its header, " + std::to_string(length) + " bytes";
    const std::uint64_t whole = (std::uint64_t{data[4]} | std::uint64_t{data[5]} << 8 |
                                 std::uint64_t{data[6]} << 16 | std::uint64_t{data[7]} << 24) +
                                8;
    if (whole > static_cast<std::uint64_t>(length))
        return "its WAVE is cut short, " + std::to_string(length) + " of its " + std::to_string(whole) +
               " bytes";
    return {};
}

// True for bytes a player can be made of; a WAVE cut short is logged as not
// loaded under its sound's number.
bool wholeSound(const rt::ByteArray* bytes, std::int32_t sound) {
    const std::string cut = cutWave(bytes);
    if (!cut.empty())
        host::logf(host::LogCategory::Game, "sound %d not loaded: %s", sound, cut.c_str());
    return cut.empty();
}

} // namespace

std::string loadContentTypes(rt::String* name) {
    SoundDataStatics& statics = soundDataStatics();
    if (statics.s_soundContentTypes)
        return {};
    std::string problem;
    StreamStatics& streams = streamStatics();
    lib::java_io_InputStream* packStream = streams.s_packStream;
    std::int32_t packPosition = streams.s_packPosition;
    lib::java_io_InputStream* stream = packOpenFile(name);
    streams.s_packStream = stream;
    if (stream) {
        statics.s_soundContentTypes = readContentTypes(problem);
        if (!rt::exceptionPending()) {
            stream->close();
            (void)rt::catchException(rt::ClassId::java_lang_Exception);
        }
    } else {
        problem = "no such resource";
    }
    streams.s_packStream = packStream;
    streams.s_packPosition = packPosition;
    return problem;
}

rt::String* getSoundFileName(std::int32_t index) {
    rt::ObjectArray* types = soundDataStatics().s_soundContentTypes;
    rt::Object* item =
        types && index >= 0 && index < types->length() ? rt::ObjectArray::get(types, index) : nullptr;
    if (!item)
        return constantString(rt::constants::kDefaultMessage);
    return rt::make<rt::String>(static_cast<rt::ByteArray*>(item),
                                constantString(rt::constants::kTextEncoding));
}

void dropContentTypes() {
    soundDataStatics().s_soundContentTypes = nullptr;
}

void loadStartupPack() {
    rt::String* name = constantString(rt::constants::kSoundContentTypesResource);
    const bool toChannels = config().s_soundsToChannels != 0;
    // Only sounds handed to the channel layer take their player's content
    // type from the table: otherwise a table that is missing or cut is
    // never read past what it holds, and nothing is said.
    if (std::string problem = loadContentTypes(name); !problem.empty() && toChannels) {
        endRunWithBrokenData(name ? name->toUtf8() : std::string("(no resource)"), problem);
        return;
    }
    // The game's sound requests go to the layer its sounds are loaded into.
    if (toChannels)
        soundChannelStatics().s_channelMode = 1;
    if (!rt::exceptionPending())
        initSoundChannels(kSoundCount);
    if (!rt::exceptionPending())
        setChannelMasterVolume(100);
    if (!rt::exceptionPending()) {
        rt::ObjectArray* types = soundDataStatics().s_soundContentTypes;
        host::logf(host::LogCategory::Game, "sound: %d content types, %d channels for %d sounds",
                   rt::lengthOf(types), soundChannelStatics().s_channelCount, kSoundCount);
    }
    (void)rt::catchException(rt::ClassId::java_lang_Exception);
}

std::int32_t loadSounds(std::int32_t batch) {
    SoundDataStatics& statics = soundDataStatics();
    if (config().s_soundsToChannels)
        return packLoadSound(constantString(rt::constants::kSoundPack), batch, true) ? -1 : batch;
    SoundEngineStatics& engineStatics = soundEngineStatics();
    if (!statics.s_soundEngine) {
        auto* engine = rt::make<SoundEngine>();
        statics.s_soundEngine = engine;
        engine->init(kSoundCount, false);
    }
    if (!engineStatics.s_soundData)
        engineStatics.s_soundData = rt::newObjectArray(kSoundCount);
    if (!engineStatics.s_players)
        engineStatics.s_players = rt::newObjectArray(kSoundCount);
    if (statics.s_allSoundsLoaded)
        return -1;
    std::int32_t first = 3 * batch;
    std::int32_t last = batch == kSoundBatches - 1 ? kSoundCount - 1 : first + 2;
    packOpen(constantString(rt::constants::kSoundPack));
    host::logf(host::LogCategory::Game, "sounds %d to %d", first, last);
    for (std::int32_t entry = first; entry <= last; ++entry) {
        rt::ByteArray* bytes = packReadEntry(entry);
        const bool whole = bytes && wholeSound(bytes, entry);
        if (whole)
            statics.s_soundEngine->setSound(entry, bytes, entry < kFirstEffectSound ? 0 : 1, true);
        // An entry that cannot be read, a WAVE cut short (its player would
        // play nothing or a part) and one the engine refuses (its exception
        // left pending) all end the batch there: the answer is the report,
        // so the refusal goes with the stream.
        if (!whole || rt::exceptionPending()) {
            (void)rt::catchException(rt::ClassId::java_lang_Exception);
            closeStream();
            return entry;
        }
    }
    closeStream();
    if (last + 1 == kSoundCount) {
        statics.s_allSoundsLoaded = 1;
        host::logf(host::LogCategory::Game, "all sounds loaded");
    }
    return -1;
}

bool packLoadSound(rt::String* packName, std::int32_t entry, bool createNow) {
    const SoundChannelStatics& channels = soundChannelStatics();
    if (!config().USE_SOUND_CHANNELS || !channels.s_soundReady || entry < 0)
        return true;
    packOpen(packName);
    rt::ByteArray* bytes = packReadEntry(entry);
    const std::int32_t type = packStatics().s_packEntryHeader;
    closeStream();
    if (!bytes || !wholeSound(bytes, entry))
        return false;
    loadSound(bytes, type, entry, createNow);
    return true;
}

} // namespace game
