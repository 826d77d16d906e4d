#pragma once

// The front-end screens driven frame by frame as the framework's frame step
// drives them, on the touch tests' stand-in sprites and fonts (frame sizes
// from the sprite and frame numbers, every sprite frame and text painted
// recorded), with the screen not turned, so stylus points are game-space
// points.

#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/States.h"
#include "game/framework/Touch.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/Image.h"
#include "tests/game/framework/TouchFixture.h"
#include "tests/game/ui/KeyPresses.h"

#include <string>
#include <vector>

namespace frontend_testing {

struct FrontEndTest : framework_testing::TouchTest {
    FrontEndTest() {
        game::makeKeyStateArrays();
        game::initKeyTables();
        game::loopStatics().s_rotated = 0;
        // The sprites the screens draw and size their zones by.
        for (std::int32_t number : {0, 1, 2, 3, 4, 5, 6, 8})
            standIn(number);
    }

    ~FrontEndTest() override { game::loopStatics().s_graphics = nullptr; }

    // A white 640 x 480 screen that the screens paint on from now on.
    static platform::javax_microedition_lcdui_Image* whiteScreen() {
        platform::javax_microedition_lcdui_Image* image =
            platform::javax_microedition_lcdui_Image::createImage(640, 480);
        platform::javax_microedition_lcdui_Graphics* g = image->getGraphics();
        g->setColor(0xFFFFFF);
        g->fillRect(0, 0, 640, 480);
        game::loopStatics().s_graphics = g;
        return image;
    }

    static game::State state() { return game::stateStatics().s_state; }

    // Opens `state` over the start-up state.
    static void open(game::State state) {
        game::pushState(state);
        game::applyStateChange();
        frame();
    }

    // A stylus press and release at the game-space point (x, y), latched by
    // the next frame.
    static void tap(std::int32_t x, std::int32_t y) {
        game::pointerPressed(x, y);
        game::pointerReleased(x, y);
    }

    // One frame of the framework's frame step lasting `ms`, with the game
    // key `released` pressed and let go before it (-1 none) through the key
    // handlers and latched for the frame; the paint calls of the frame are
    // in `s_paints` afterwards.
    static void frame(std::int32_t released = -1, std::int32_t ms = 40) {
        if (released >= 0) {
            const std::int32_t code = keyCodeOf(released);
            game::keyPressed(code);
            game::keyReleased(code);
        }
        game::updateKeys();
        game::latchPointer();
        game::touchStatics().s_pointX = game::touchStatics().s_pointY = -1;
        game::StateStatics& states = game::stateStatics();
        game::loopStatics().s_frameMs = ms;
        if (states.s_stateEntered) {
            states.s_stateEntered = 0;
            states.s_stateTime = 0;
            states.s_stateFrames = 0;
            game::sendStateMessage(game::kEnter);
        }
        game::sendStateMessage(game::kUpdate);
        framework_testing::s_paints.clear();
        game::sendStateMessage(game::kPaint);
        game::applyStateChange();
        states.s_stateTime += ms;
        states.s_stateFrames += 1;
    }

    static std::int32_t keyCodeOf(std::int32_t gameKey) { return key_presses::keyCodeOf(gameKey); }

    // Makes `item` the highlighted item of the menu in front with the down
    // key, from the item the menu opened on.
    static void walkTo(std::int32_t item) {
        for (int i = 0; i < 16 && game::touchStatics().s_menuSelection != item; ++i)
            frame(game::kDownKey);
        ASSERT_EQ(game::touchStatics().s_menuSelection, item);
    }

    // Chooses item `item` of the sliding menu `menu` in front: walked to
    // with the down key and chosen with the fire key, the menu sliding out
    // until it has carried the choice out.
    static void chooseMenuItem(game::State menu, std::int32_t item) {
        walkTo(item);
        frame(game::kFireKey);
        for (int i = 0; i < 60 && state() == menu; ++i)
            frame();
    }

    // Chooses game mode `mode` (any but the guided race's) as the player
    // does, on the menu tables the game's statics make
    // (`initializeGameStatics`) with the menus' handlers registered: the race
    // menu opened over the current state, walked to the single race, the
    // time trial or the challenges and chosen, and for a challenge the mode
    // menu walked to it and chosen in turn, each menu sliding out to the
    // list of cars. The states the choice pushed are then left for the state
    // the race menu was opened over.
    static void chooseGameMode(game::GameMode mode) {
        const std::int32_t depth = game::stateStatics().s_stateStackDepth;
        const std::int32_t challenge =
            game::gameModeNumber(mode) - game::gameModeNumber(game::GameMode::Collection);
        open(game::State::RaceMenu);
        chooseMenuItem(game::State::RaceMenu, mode == game::GameMode::LapRace     ? 1
                                              : mode == game::GameMode::TimeTrial ? 2
                                                                                  : 3);
        if (challenge >= 0) {
            frame();
            chooseMenuItem(game::State::ModeMenu, challenge);
        }
        EXPECT_EQ(state(), game::State::RacerList);
        EXPECT_EQ(game::stateStatics().s_gameMode, mode);
        leaveFor(depth);
    }

    // Begins the career as the player does, on the same menus: the race
    // menu's first item, which leads to the cups' screen with the
    // championship begun, and the states it pushed left as above.
    static void chooseCareer() {
        const std::int32_t depth = game::stateStatics().s_stateStackDepth;
        open(game::State::RaceMenu);
        chooseMenuItem(game::State::RaceMenu, 0);
        EXPECT_EQ(state(), game::State::BonusMenu);
        EXPECT_EQ(game::stateStatics().s_gameMode, game::GameMode::LapRace);
        leaveFor(depth);
    }

    // Pops the state stack down to `depth` entries.
    static void leaveFor(std::int32_t depth) {
        while (game::stateStatics().s_stateStackDepth > depth)
            game::popState(), (void)game::applyStateChange();
    }

    // How many entries of the state stack hold `state`.
    static int stacked(game::State state) {
        int count = 0;
        for (std::int32_t position = 1; position <= game::stateStatics().s_stateStackDepth; ++position)
            count += game::getStackedState(position) == state ? 1 : 0;
        return count;
    }

    // Whether a paint call of the last frame starts with `call`.
    static bool painted(const std::string& call) {
        for (const std::string& made : framework_testing::s_paints)
            if (made.starts_with(call))
                return true;
        return false;
    }
};

} // namespace frontend_testing
