/*
 * Turns platform key codes into game keys through two hashtables and keeps each game key's state
 * for the game loop. keyPressed and keyReleased write only pending state, using atomic operations.
 * updateKeys latches that state once per frame into what isKeyHeld, isKeyPressed and isKeyReleased
 * read. The configuration picks the store: masks of pressed, released and held bits, or per-key
 * byte counters where a positive value counts frames held and a negative one marks a release.
 */
#include "game/framework/Keys.h"

#include "classlib/lang/Integer.h"
#include "classlib/util/Hashtable.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "runtime/Object.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"

#include <atomic>

namespace game {

namespace {

// Chooses the store: the per-key counter arrays when set, else the bit masks.
bool arrayMode() {
    return config().s_keyStateArrays != 0;
}

// Bit `gameKey` of a mask; no bit for a key outside 0..31.
std::int32_t keyBit(std::int32_t gameKey) {
    // A shift of 32 or more is undefined, so out-of-range keys get no bit and their events are
    // ignored.
    if (gameKey < 0 || gameKey >= 32)
        return 0;
    return static_cast<std::int32_t>(1u << gameKey);
}

// Entry `gameKey` of a counter array for an atomic update; null, after the
// report of a missing array or a bad index, when there is none.
std::int8_t* counter(rt::ByteArray* array, std::int32_t gameKey) {
    std::span<std::int8_t> entry = rt::ByteArray::span(array, gameKey, 1);
    return entry.empty() ? nullptr : entry.data();
}

void put(lib::java_util_Hashtable* map, std::int32_t keyCode, std::int32_t gameKey) {
    (void)map->put(rt::make<lib::java_lang_Integer>(keyCode), rt::make<lib::java_lang_Integer>(gameKey));
}

// The int value of the entry for `keyCode`, or false when `map` has none.
bool lookUp(lib::java_util_Hashtable* map, std::int32_t keyCode, std::int32_t& gameKey) {
    if (!map)
        return false;
    rt::Object* value = map->get(rt::make<lib::java_lang_Integer>(keyCode));
    if (!value || !rt::instanceOf(value, rt::ClassId::java_lang_Integer))
        return false;
    gameKey = static_cast<lib::java_lang_Integer*>(value)->intValue();
    return true;
}

// Scans from the highest game key down, so when several keys pass, the highest index wins. Returns
// -1 when none passes.
std::int32_t highestKey(bool (*test)(std::int32_t)) {
    for (std::int32_t k = kGameKeyCount - 1; k >= 0; --k) {
        if (test(k))
            return k;
    }
    return -1;
}

std::int8_t latchedCounter(std::int32_t gameKey) {
    return rt::ByteArray::get(keyStatics().s_keyState, gameKey);
}

} // namespace

void createKeyMaps() {
    KeyStatics& keys = keyStatics();
    keys.s_keyMap2 = rt::make<lib::java_util_Hashtable>();
    keys.s_keyMap = rt::make<lib::java_util_Hashtable>();
}

// Character codes, the soft keys and the extra keys go to s_keyMap. The configured direction and
// fire codes go to s_keyMap2, which getGameKey consults second.
void initKeyTables() {
    createKeyMaps();
    const OrvelLibConfig& settings = config();
    lib::java_util_Hashtable* map = keyStatics().s_keyMap;
    static constexpr std::int32_t kCharacterKeys[][2] = {{'0', 6}, {'1', 7},  {'2', 1},  {'3', 9},
                                                         {'4', 3}, {'5', 5},  {'6', 4},  {'7', 13},
                                                         {'8', 2}, {'9', 15}, {'#', 17}, {'*', 16}};
    for (const auto& [code, gameKey] : kCharacterKeys)
        put(map, code, gameKey);
    // Soft keys 18 and 19 follow left/right order unless swapped; a swapped setup sends the left
    // soft code to 19.
    bool inOrder = settings.s_softKeysNotSwapped != 0;
    put(map, settings.s_keyCodeLeftSoft, inOrder ? 18 : 19);
    put(map, settings.s_keyCodeRightSoft, inOrder ? 19 : 18);
    if (settings.s_extraKeys) {
        put(map, settings.s_extraKeyCode1, 22);
        put(map, settings.s_extraKeyCode2, 23);
    }
    lib::java_util_Hashtable* directions = keyStatics().s_keyMap2;
    put(directions, settings.s_keyCodeFire, 5);
    put(directions, settings.s_keyCodeUp, 1);
    put(directions, settings.s_keyCodeDown, 2);
    put(directions, settings.s_keyCodeLeft, 3);
    put(directions, settings.s_keyCodeRight, 4);
}

// A which of 0 edits s_keyMap and any other value edits s_keyMap2. An earlier entry for keyCode is
// removed first, so each table maps a code to one game key.
void mapKey(std::int32_t which, std::int32_t keyCode, std::int32_t gameKey) {
    KeyStatics& keys = keyStatics();
    lib::java_util_Hashtable* map = which != 0 ? keys.s_keyMap2 : keys.s_keyMap;
    if (!map) {
        rt::reportNullPointer();
        return;
    }
    (void)map->remove(rt::make<lib::java_lang_Integer>(keyCode));
    put(map, keyCode, gameKey);
}

std::int32_t getGameKey(std::int32_t keyCode) {
    if (config().s_negateKeyCodes && keyCode < 0)
        keyCode = -keyCode;
    KeyStatics& keys = keyStatics();
    // While s_keyMap is missing, every code maps to 0, even if s_keyMap2 exists.
    if (!keys.s_keyMap)
        return 0;
    std::int32_t gameKey = 0;
    // s_keyMap wins for a code in both tables. An unmapped code yields 0, so its events fall on
    // game key 0.
    if (lookUp(keys.s_keyMap, keyCode, gameKey) || lookUp(keys.s_keyMap2, keyCode, gameKey))
        return gameKey;
    return 0;
}

void makeKeyStateArrays() {
    KeyStatics& keys = keyStatics();
    keys.s_keyState = rt::newByteArray(kGameKeyCount);
    keys.s_pendingKeyState = rt::newByteArray(kGameKeyCount);
}

void dropKeyStateArrays() {
    KeyStatics& keys = keyStatics();
    keys.s_keyState = nullptr;
    keys.s_pendingKeyState = nullptr;
}

void keyPressed(std::int32_t keyCode) {
    KeyStatics& keys = keyStatics();
    // In single-key mode, pressing a different key first releases the one held, so at most one
    // code counts as down.
    if (config().s_singleKeyDown) {
        std::int32_t down = keys.s_downKeyCode;
        if (down != keyCode && down != kNoKeyCode)
            keyReleased(down);
        keys.s_downKeyCode = keyCode;
    }
    if (!arrayMode()) {
        // The pressed and released bits collect events until the next update takes them. The held
        // bit follows each press and release directly.
        std::int32_t bit = keyBit(getGameKey(keyCode));
        keys.s_pendingPressed.fetch_or(bit);
        keys.s_pendingHeld.fetch_or(bit);
        return;
    }
    keys.s_lastKeyCode = keyCode;
    std::int8_t* entry = counter(keys.s_pendingKeyState, getGameKey(keyCode));
    if (!entry)
        return;
    std::atomic_ref<std::int8_t> pending(*entry);
    std::int8_t value = pending.load();
    // A second press of a held key does not restart its count; a press
    // after a release not yet latched starts a new one.
    while (value <= 0 && !pending.compare_exchange_weak(value, 1)) {
    }
}

void keyReleased(std::int32_t keyCode) {
    KeyStatics& keys = keyStatics();
    if (config().s_singleKeyDown && keyCode == keys.s_downKeyCode)
        keys.s_downKeyCode = kNoKeyCode;
    if (!arrayMode()) {
        std::int32_t bit = keyBit(getGameKey(keyCode));
        keys.s_pendingReleased.fetch_or(bit);
        keys.s_pendingHeld.fetch_and(~bit);
        return;
    }
    std::int8_t* entry = counter(keys.s_pendingKeyState, getGameKey(keyCode));
    if (!entry)
        return;
    std::atomic_ref<std::int8_t> pending(*entry);
    std::int8_t value = pending.load();
    // A held count n becomes -n, which marks the release. A key at 0, or already released, is left
    // unchanged. For example, a counter at 3 becomes -3.
    while (value >= 1 && !pending.compare_exchange_weak(value, static_cast<std::int8_t>(-value))) {
    }
}

void updateKeys() {
    KeyStatics& keys = keyStatics();
    const LoopStatics& loop = loopStatics();
    if (arrayMode()) {
        // -1 means no key. The loop raises each value to the highest active index.
        keys.s_lastHeldKey = -1;
        keys.s_lastPressedKey = -1;
        std::span<std::int8_t> latched = rt::ByteArray::span(keys.s_keyState, 0, kGameKeyCount);
        std::span<std::int8_t> pendingKeys = rt::ByteArray::span(keys.s_pendingKeyState, 0, kGameKeyCount);
        if (!latched.empty() && !pendingKeys.empty()) {
            // The latched array gets the pending value, and pending advances: a negative value
            // goes to 0 and a positive one grows by one up to kHeldCountLimit. Keys from
            // kFirstOneShotKey on turn negative instead, so they read as released on the next
            // frame. For example, a one-shot press latches 1 and leaves -2, then latches -2 and
            // leaves 0.
            for (std::int32_t k = 0; k < kGameKeyCount; ++k) {
                std::atomic_ref<std::int8_t> pending(pendingKeys[static_cast<std::size_t>(k)]);
                std::int8_t value = pending.load();
                std::int8_t next = 0;
                // The value latched is the one the update is computed from: a
                // key event in between makes the exchange fail and the
                // computation start again from what it left.
                do {
                    next = value;
                    if (value < 0)
                        next = 0;
                    else if (value > 0 && value < kHeldCountLimit)
                        next = static_cast<std::int8_t>(k >= kFirstOneShotKey ? -(value + 1) : value + 1);
                } while (next != value && !pending.compare_exchange_weak(value, next));
                latched[static_cast<std::size_t>(k)] = value;
                if (value == 0)
                    continue;
                keys.s_lastHeldKey = k;
                // Only the first frame of a press stamps the press time.
                if (value == 1) {
                    keys.s_lastPressedKey = k;
                    keys.s_keyPressTime = loop.s_paintTime;
                }
            }
        }
    } else {
        // The edge bits are taken and zeroed atomically. Held is copied because it is a running
        // state, and the press time is stamped every frame in this mode.
        keys.s_keysPressed = keys.s_pendingPressed.exchange(0);
        keys.s_keysReleased = keys.s_pendingReleased.exchange(0);
        keys.s_keysHeld = keys.s_pendingHeld;
        keys.s_keyPressTime = loop.s_paintTime;
    }
    // While a key lock lasts, all input is discarded each frame. It counts down by frame time only
    // with frame timing and when it is not kKeyLockForever; otherwise this code never lowers it.
    if (keys.s_keyLockMs > 0) {
        if (config().s_frameTiming && keys.s_keyLockMs != kKeyLockForever)
            keys.s_keyLockMs -= loop.s_frameMs;
        clearKeys();
    }
}

void clearKeys() {
    KeyStatics& keys = keyStatics();
    if (!arrayMode()) {
        keys.s_keysPressed = keys.s_keysReleased = keys.s_keysHeld = 0;
        keys.s_pendingPressed = keys.s_pendingReleased = keys.s_pendingHeld = 0;
        return;
    }
    if (!keys.s_keyState || !keys.s_pendingKeyState)
        return;
    for (std::int8_t& entry : rt::ByteArray::span(keys.s_keyState))
        entry = 0;
    for (std::int8_t& entry : rt::ByteArray::span(keys.s_pendingKeyState))
        std::atomic_ref<std::int8_t>(entry).store(0);
}

bool isKeyHeld(std::int32_t gameKey) {
    if (!arrayMode())
        return (keyStatics().s_keysHeld & keyBit(gameKey)) != 0;
    // Positive counts include the press frame, so a just-pressed key also reads as held.
    return latchedCounter(gameKey) > 0;
}

bool isKeyPressed(std::int32_t gameKey) {
    if (!arrayMode())
        return (keyStatics().s_keysPressed & keyBit(gameKey)) != 0;
    return latchedCounter(gameKey) == 1;
}

bool isKeyReleased(std::int32_t gameKey) {
    if (!arrayMode())
        return (keyStatics().s_keysReleased & keyBit(gameKey)) != 0;
    return latchedCounter(gameKey) < 0;
}

// The highest-numbered game key pressed this frame, or -1 when there is none.
std::int32_t getPressedKey() {
    return highestKey(isKeyPressed);
}

std::int32_t getReleasedKey() {
    return highestKey(isKeyReleased);
}

} // namespace game
