/*
 * Wraps one media player built from a copy of the caller's sound bytes, and checks arguments
 * before passing play, stop and resume on to it. The four-argument constructor copies the bytes
 * into a fresh array, puts a ByteArrayInputStream over it and asks
 * javax_microedition_media_Manager::createPlayer for a player with a constant content type. Every
 * later call reaches that player through its Player view and does nothing when there is none. A
 * bad type, loop or volume raises IllegalArgumentException before anything else happens.
 */
#include "platform/media/AudioClip.h"

#include "classlib/io/ByteArrayInputStream.h"
#include "classlib/lang/System.h"
#include "platform/media/Manager.h"
#include "platform/media/Player.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"

namespace platform {

namespace {

// Constant string `index` followed by `value` in decimal.
rt::String* messageWith(std::int32_t index, std::int32_t value) {
    // When the constant string is missing, the message is the number alone; for example, a loop of
    // 300 gives that constant followed by "300".
    rt::String* number = rt::String::valueOf(value);
    rt::String* text = rt::getStaticClass().getConstantString(index);
    return text ? text->concat(number) : number;
}

javax_microedition_media_Player* asPlayer(rt::Object* player) {
    return rt::interfaceOf<javax_microedition_media_Player>(player);
}

} // namespace

com_samsung_util_AudioClip::com_samsung_util_AudioClip(std::int32_t, rt::String*)
    : Object(kClassId) {
}

com_samsung_util_AudioClip::com_samsung_util_AudioClip(std::int32_t type, rt::ByteArray* audioData,
                                                       std::int32_t audioOffset, std::int32_t audioLength)
    : Object(kClassId) {
    // Only types 1, 2 and 3 pass, and the content type asked for is the same constant for each of
    // them. Any other type raises and returns before a player is made.
    if (type != 1 && type != 2 && type != 3) {
        rt::raise(rt::ClassId::java_lang_IllegalArgumentException, messageWith(kBadTypeMessage, type));
        return;
    }
    // The stream reads a fresh array, so the caller's array is not read after the constructor
    // returns.
    rt::ByteArray* copy = rt::newByteArray(audioLength);
    lib::java_lang_System::arraycopy(audioData, audioOffset, copy, 0, audioLength);
    auto* stream = rt::make<lib::java_io_ByteArrayInputStream>(copy);
    rt::String* contentType = rt::getStaticClass().getConstantString(kContentTypes);
    m_player = javax_microedition_media_Manager::createPlayer(stream, contentType);
}

void com_samsung_util_AudioClip::play(std::int32_t loop, std::int32_t volume) {
    if (loop < 0 || loop > 255) {
        rt::raise(rt::ClassId::java_lang_IllegalArgumentException, messageWith(kBadLoopMessage, loop));
        return;
    }
    // The volume is only range-checked here; nothing passes it on to the player.
    if (volume < 0 || volume > 5) {
        rt::raise(rt::ClassId::java_lang_IllegalArgumentException, messageWith(kBadVolumeMessage, volume));
        return;
    }
    javax_microedition_media_Player* player = asPlayer(m_player);
    if (!player)
        return;
    // The loop count is set only above 1, so loops 0 and 1 both just start the player with
    // whatever count it already holds.
    if (loop > 1)
        player->setLoopCount(loop);
    player->start();
}

void com_samsung_util_AudioClip::stop() {
    if (javax_microedition_media_Player* player = asPlayer(m_player))
        player->stop();
}

void com_samsung_util_AudioClip::pause() {
    stop();
}

void com_samsung_util_AudioClip::resume() {
    if (javax_microedition_media_Player* player = asPlayer(m_player))
        player->start();
}

} // namespace platform
