#pragma once
// Keys as the player presses them: key codes through the canvas's key
// handlers, each frame's keys latched as the start of a frame latches them,
// on the key maps the menus and the race find (the default maps with the
// menus' digits, which the menus' load maps).

#include "game/framework/Keys.h"
#include "game/frontend/SlidingMenus.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace key_presses {

// The key maps as the menus' load leaves them, and the key state arrays.
inline void installMenuKeyMaps() {
    game::initKeyTables();
    game::mapMenuDigits();
    game::makeKeyStateArrays();
}

// The key code the device sends for game key `gameKey`: one of the key
// maps', or for a game key no map gives, a code mapped to it as a device's
// configuration maps one.
inline std::int32_t keyCodeOf(std::int32_t gameKey) {
    for (std::int32_t code = -20; code <= 127; ++code)
        if (code != 0 && game::getGameKey(code) == gameKey)
            return code;
    const std::int32_t code = 1000 + gameKey;
    game::mapKey(0, code, gameKey);
    return code;
}

// A frame in which game key `released` was let go after going down in the
// frame before (none for -1) while game key `held` (none for -1) has been
// down for some frames; no other key is down.
inline void keyFrame(std::int32_t released, std::int32_t held = -1) {
    game::clearKeys();
    if (held >= 0) {
        game::keyPressed(keyCodeOf(held));
        game::updateKeys();
        game::updateKeys();
    }
    if (released >= 0) {
        game::keyPressed(keyCodeOf(released));
        game::updateKeys();
        game::keyReleased(keyCodeOf(released));
    }
    game::updateKeys();
}

// A frame in which game key `key` went down.
inline void pressFrame(std::int32_t key) {
    game::keyPressed(keyCodeOf(key));
    game::updateKeys();
}

} // namespace key_presses
