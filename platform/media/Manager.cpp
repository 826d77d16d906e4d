/*
 * Chooses and builds a player for a sound held in a stream. createPlayer reads the stream into a
 * byte vector, and kindOf picks a Kind, either from the content type or, when no type is given,
 * from the first four bytes. Each Kind maps to one player class made from those bytes; Silent, and
 * a stream that announces nothing, give SoundPlayerNULL.
 */
#include "platform/media/Manager.h"

#include "classlib/io/InputStream.h"
#include "platform/media/SoundPlayerDSHOW.h"
#include "platform/media/SoundPlayerNULL.h"
#include "platform/media/SoundPlayerOGG.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "runtime/Exceptions.h"
#include "runtime/charsets.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace platform {

namespace {

enum class Kind { Wave, Ogg, Midi, Amr, Silent };

// Whether `type` names `constant`: ASCII letters folded, compared over the
// type's own length, so a type that is the beginning of a constant (an empty
// one, "audio/") names it; a constant that ends first does not.
bool typeNames(const rt::String& type, std::string_view constant) {
    // A type longer than the constant can never match. For example, "audio/oggx" (10 units) fails
    // against "audio/ogg" (9) and gives Silent.
    const std::size_t length = static_cast<std::size_t>(type.length());
    if (length > constant.size())
        return false;
    for (std::size_t i = 0; i < length; ++i) {
        // The constant's char is widened through unsigned char, so a byte above 127 is not
        // compared as a negative value.
        if (rt::asciiLower(type.units()[i]) != rt::asciiLower(static_cast<unsigned char>(constant[i])))
            return false;
    }
    return true;
}

Kind kindOf(rt::String* type, const std::vector<std::uint8_t>& bytes) {
    // A given type decides on its own and the bytes are never looked at. OGG-named data that
    // starts with "RIFF" still gets an OGG player.
    if (type) {
        // In this order: an empty type or "audio/" is a WAVE.
        if (typeNames(*type, "audio/x-wav"))
            return Kind::Wave;
        if (typeNames(*type, "audio/ogg"))
            return Kind::Ogg;
        if (typeNames(*type, "audio/midi"))
            return Kind::Midi;
        if (typeNames(*type, "audio/amr"))
            return Kind::Amr;
        return Kind::Silent;
    }
    // Fewer than four bytes never match, so a very short sound without a type is Silent.
    auto startsWith = [&](const char* magic) {
        return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0;
    };
    if (startsWith("RIFF"))
        return Kind::Wave;
    if (startsWith("OggS"))
        return Kind::Ogg;
    if (startsWith("MThd"))
        return Kind::Midi;
    return Kind::Silent;
}

rt::Object* directShowPlayer(const std::vector<std::uint8_t>& bytes, const char* type) {
    SoundPlayerDSHOW* player = rt::make<SoundPlayerDSHOW>(bytes, type);
    // A player whose graph cannot be built is returned all the same.
    player->buildGraph();
    return player;
}

rt::ObjectArray* stringArray(std::initializer_list<const char*> texts) {
    rt::ObjectArray* array = rt::newObjectArray(static_cast<std::int32_t>(texts.size()));
    std::int32_t index = 0;
    for (const char* text : texts) {
        rt::String* string = rt::String::newFromCString(text);
        rt::Array::setRef(array, index++, string);
    }
    return array;
}

} // namespace

rt::Object* javax_microedition_media_Manager::createPlayer(lib::java_io_InputStream* stream,
                                                           rt::String* type) {
    if (!stream)
        return nullptr;
    std::int32_t announced = stream->available();
    if (rt::exceptionPending())
        return nullptr;
    // Zero or a negative count gives the silent player without reading anything.
    if (announced <= 0)
        return rt::make<SoundPlayerNULL>();

    rt::ByteArray* buffer = rt::newByteArray(announced);
    std::int32_t got = 0;
    // A read of zero or less ends the loop early, and only the bytes already read are kept. For
    // example, 1000 announced, then reads of 600 and 0, keeps 600 bytes.
    while (got < announced) {
        std::int32_t read = stream->read(buffer, got, announced - got);
        if (rt::exceptionPending())
            return nullptr;
        if (read <= 0)
            break;
        got += read;
    }
    auto* first = reinterpret_cast<const std::uint8_t*>(buffer->elements());
    // The players get this vector, not the runtime array.
    std::vector<std::uint8_t> bytes(first, first + got);

    switch (kindOf(type, bytes)) {
    case Kind::Wave:
        return rt::make<SoundPlayerWAVE>(bytes);
    case Kind::Ogg:
        return rt::make<SoundPlayerOGG>(bytes);
    case Kind::Midi:
        return directShowPlayer(bytes, "audio/midi");
    case Kind::Amr:
        return directShowPlayer(bytes, "audio/amr");
    case Kind::Silent:
        break;
    }
    return rt::make<SoundPlayerNULL>();
}

// createPlayer also accepts "audio/amr", but that type is not in this list.
rt::ObjectArray* javax_microedition_media_Manager::getSupportedContentTypes(rt::String*) {
    return stringArray({"audio/x-wav", "audio/ogg", "audio/midi"});
}

rt::ObjectArray* javax_microedition_media_Manager::getSupportedProtocols(rt::String*) {
    return stringArray({"file"});
}

} // namespace platform
