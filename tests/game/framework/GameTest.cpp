// The game started on the demo data set: state 1's load and the change to
// state 2, the screen buffer on the screen (turned, or upright by the
// orientation property), throwables inside a frame, keys through the
// canvas, pause and resume, and the whole game on its thread.

#include "game/data/SoundData.h"
#include "game/framework/FixedPoint.h"
#include "game/framework/FontSlots.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/GameRandom.h"
#include "game/framework/Keys.h"
#include "game/framework/OrvelLib.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/SoundEngine.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/StaticInit.h"
#include "game/framework/Touch.h"
#include "game/frontend/StartupScreens.h"
#include "game/sprite/ZoomCache.h"
#include "platform/lcdui/Graphics.h"
#include "platform/midlet/MIDlet.h"
#include "runtime/Exceptions.h"
#include "runtime/ObjectManager.h"
#include "runtime/Thread.h"
#include "tests/game/framework/CollectionSwitches.h"
#include "tests/game/framework/FrameworkFixture.h"
#include "tests/game/framework/GameFixture.h"

#include <climits>

namespace {

using framework_testing::pixels;
using framework_testing::recordMessage;
using framework_testing::s_messages;
using framework_testing::StartedGame;

// Whether the last paint message ran with the paint's Graphics recorded.
bool s_screenGraphicsInPaint = false;

// Paints a picture into the screen buffer without symmetry, so that a
// turned or shifted copy cannot pass for it.
void paintPicture(std::int32_t message) {
    // Recorded in s_messages as "2:" followed by the message, as the expectations below show; only
    // the paint message goes on to draw.
    recordMessage<game::State::Splash>(message);
    if (message != game::kPaint)
        return;
    // Noted during the paint itself; the first test checks that s_screenGraphics is null again
    // outside it.
    s_screenGraphicsInPaint = game::loopStatics().s_screenGraphics != nullptr;
    platform::javax_microedition_lcdui_Graphics* g = game::loopStatics().s_graphics;
    // The blue block ends at (639, 479) and the green one starts at (0, 0), the two points the
    // turned-screen test reads back.
    g->setColor(0xFF0000);
    g->fillRect(0, 0, 640, 480);
    g->setColor(0x00FF00);
    g->fillRect(0, 0, 100, 50);
    g->setColor(0x0000FF);
    g->fillRect(600, 400, 40, 80);
    g->setColor(0xFFFF00);
    g->fillRect(123, 77, 200, 31);
}

void recordStateOne(std::int32_t message) {
    // Records, then runs the start-up loader, so state 1 still makes its tables and hands over to
    // state 2.
    recordMessage<game::State::StartupLoad>(message);
    game::loadStartupData(message);
}

void registerPicture() {
    // Replaces the handlers of states 1 and 2; the fixture installs this function as s_register.
    game::setStateHandler(game::State::StartupLoad, recordStateOne);
    game::setStateHandler(game::State::Splash, paintPicture);
}

struct GameTest : ::testing::Test {
    GameTest() {
        // Clears the record and restores this file's registration, since several tests replace
        // s_register with their own.
        s_messages.clear();
        framework_testing::s_register = registerPicture;
    }
};

TEST_F(GameTest, StateOneLoadsAndHandsOverToStateTwoInTheNextFrame) {
    StartedGame game;
    ASSERT_TRUE(game.started);
    ASSERT_NE(game.canvas(), nullptr);
    EXPECT_EQ(game.application().currentDisplayable(), game.canvas());
    ASSERT_TRUE(game.frame());
    // The first frame runs state 1 through messages 0 to 3 and switches to state 2.
    EXPECT_EQ(s_messages, (std::vector<std::string>{"1:0", "1:1", "1:2", "1:3"}));
    EXPECT_EQ(game::loopStatics().s_fpsTimes100, 0) << "no frame was counted before the first";
    EXPECT_EQ(game::stateStatics().s_state, game::State::Splash);
    ASSERT_TRUE(game.frame());
    ASSERT_TRUE(game.frame());
    // State 2 gets 0, then 1 and 2 in its first frame, and 1 and 2 again in the next: one pair per
    // frame.
    EXPECT_EQ(s_messages,
              (std::vector<std::string>{"1:0", "1:1", "1:2", "1:3", "2:0", "2:1", "2:2", "2:1", "2:2"}));
    // The stack holds state 1 at depth 1 under state 2 at depth 2.
    EXPECT_EQ(game::getStackedState(1), game::State::StartupLoad);
    EXPECT_EQ(game::getStackedState(2), game::State::Splash);
    EXPECT_EQ(game::loopStatics().s_canvas, game.canvas());
    EXPECT_TRUE(s_screenGraphicsInPaint);
    EXPECT_EQ(game::loopStatics().s_screenGraphics, nullptr) << "outside a paint";
    // Counts the two frames spent in state 2.
    EXPECT_EQ(game::stateStatics().s_stateFrames, 2);

    // State 1 made every table it is said to make, at its length.
    const game::StartupStatics& startup = game::startupStatics();
    // Each table paired with the length it must have.
    const std::pair<const rt::Array*, std::int32_t> tables[] = {
        {startup.s_sprites, game::kSpriteCount},
        {startup.s_spriteLoadFlags, game::kSpriteCount},
        {startup.s_spriteCacheSpecs, game::kSpriteCount},
        {startup.s_flags368, 368},
        {startup.s_flags24, 24},
        {startup.s_objects22, 22},
        {startup.s_fonts, game::kFontTableLength},
        {startup.s_objectFlags, 92}};
    for (auto [table, length] : tables) {
        ASSERT_NE(table, nullptr) << length;
        EXPECT_EQ(table->length(), length);
    }
    EXPECT_EQ(game::zoomStatics().s_zoomCacheLastKey, -1);
    EXPECT_NE(game::zoomStatics().s_preZoomCache, nullptr);
    ASSERT_NE(startup.s_textPackName, nullptr);
    EXPECT_EQ(startup.s_textPackName->toUtf8(), "/texts.pak");
    EXPECT_EQ(startup.s_textEncoding->toUtf8(), "UTF-8");
    // One paint for each of the three frames.
    EXPECT_EQ(game::loopStatics().s_paintCount, 3);

    // The static initialisation derived the fixed-point constants and made
    // the tables that need no data.
    EXPECT_EQ(game::fixedPointStatics().s_one, 4096);
    // 4096 stands for one, and a full circle has 2048 steps.
    EXPECT_EQ(game::fixedPointStatics().s_fullCircle, 2048);
    EXPECT_EQ(game::clipSegmentToRect(5, 0, 5, 9, 0, 0, 10, 10), game::kClipSegment);
    ASSERT_NE(game::renderParams(11), nullptr);
    ASSERT_NE(game::soundEngineStatics().s_lastError, nullptr) << "the sound engine's default message";
}

TEST_F(GameTest, TheScreenShowsTheBufferTurnedAQuarterClockwise) {
    StartedGame game;
    ASSERT_TRUE(game.started);
    // Turned: the touch width and height are the buffer's 640 x 480 swapped.
    EXPECT_EQ(game::loopStatics().s_rotated, 1);
    EXPECT_EQ(game::loopStatics().s_touchWidth, 480);
    EXPECT_EQ(game::loopStatics().s_touchHeight, 640);
    game.frame();
    game.frame();
    std::vector<std::int32_t> buffer = pixels(game::loopStatics().s_screenBuffer);
    std::vector<std::int32_t> screen = pixels(game.application().screenImage());
    ASSERT_EQ(screen.size(), 480u * 640u);
    std::vector<std::int32_t> turned(screen.size());
    // Screen pixel (x, y) shows buffer pixel (y, 479 - x): screen column x reads buffer row 479 -
    // x, so the buffer's bottom row becomes the screen's left column.
    for (std::int32_t y = 0; y < 640; ++y) {
        for (std::int32_t x = 0; x < 480; ++x)
            turned[static_cast<std::size_t>(y * 480 + x)] =
                buffer[static_cast<std::size_t>((479 - x) * 640 + y)];
    }
    EXPECT_TRUE(screen == turned);
    EXPECT_EQ(static_cast<std::uint32_t>(screen[600 * 480]), 0xFF0000FFu); // buffer (600, 479): blue
    EXPECT_EQ(static_cast<std::uint32_t>(screen[479]), 0xFF00FF00u);       // buffer (0, 0): green
}

// The screen as the buffer turned a quarter clockwise shows it.
std::vector<std::int32_t> turnedBuffer() {
    std::vector<std::int32_t> buffer = pixels(game::loopStatics().s_screenBuffer);
    std::vector<std::int32_t> turned(480u * 640u);
    for (std::int32_t y = 0; y < 640; ++y)
        for (std::int32_t x = 0; x < 480; ++x)
            turned[static_cast<std::size_t>(y * 480 + x)] =
                buffer[static_cast<std::size_t>((479 - x) * 640 + y)];
    return turned;
}

// With the back buffer (square, so that the turned picture fits) and the
// screen filter switched on, the frame reaches the screen through the filter:
// unchanged, then grey once the grey effect's flag is set.
TEST_F(GameTest, TheScreenFilterCopiesTheBackBufferAndGreysItWithTheGreyEffect) {
    // Set before the game starts, through the fixture's configure hook.
    framework_testing::s_configure = [] {
        game::OrvelLibConfig& settings = game::config();
        settings.s_useBackBuffer = 1;
        settings.s_squareBackBuffer = 1;
        settings.s_screenFilter = 1;
    };
    StartedGame game;
    ASSERT_TRUE(game.started);
    ASSERT_NE(game::loopStatics().s_backBuffer, nullptr);
    // The square back buffer is 640 wide, the buffer's larger side.
    EXPECT_EQ(game::loopStatics().s_backBuffer->getWidth(), 640);
    game.frame();
    game.frame();
    // Without the grey effect, the filter passes the frame on as the plain turned buffer.
    EXPECT_TRUE(pixels(game.application().screenImage()) == turnedBuffer());

    game::setRenderFlag(game::kGreyEffect, false);
    game.frame();
    std::vector<std::int32_t> screen = pixels(game.application().screenImage());
    ASSERT_EQ(screen.size(), 480u * 640u);
    bool grey = true;
    for (std::int32_t pixel : screen) {
        const auto p = static_cast<std::uint32_t>(pixel);
        // Compares the top five bits of red (bits 19 to 23) with those of blue (bits 3 to 7).
        grey = grey && ((p >> 19) & 31) == ((p >> 3) & 31);
    }
    EXPECT_TRUE(grey) << "red and blue agree in every pixel";
    // Grey taken from red turns the green corner, whose red is 0, black.
    EXPECT_EQ(static_cast<std::uint32_t>(screen[479]), 0xFF000000u) << "the green corner has no red";
}

// The debug number, off in this game: with the debug toggle switched on,
// each press of '0' (game key 6) turns the black strip at (140, 0) over the
// screen on or off; without the toggle the key does nothing of the kind.
std::int8_t s_debugToggle = 0; // the toggle the configuration step sets

TEST_F(GameTest, TheDebugToggleTurnsTheDebugNumberOnAndOffWithKeySix) {
    struct Case {
        std::int8_t toggle;
        std::vector<std::int8_t> shownAfterEachPress;
    };
    const Case cases[] = {
        {1, {1, 0, 1}},
        {0, {0, 0}},
    };
    for (const Case& c : cases) {
        const std::int8_t toggle = c.toggle;
        s_debugToggle = toggle;
        // The lambda captures nothing, so the case's toggle reaches it through the global.
        framework_testing::s_configure = [] { game::config().s_debugToggle = s_debugToggle; };
        StartedGame game;
        ASSERT_TRUE(game.started);
        game.frame();
        game.frame();
        // Each press and each release get a frame of their own, so the game sees one press per
        // round.
        for (std::size_t i = 0; i < c.shownAfterEachPress.size(); ++i) {
            game.application().keyPressed('0');
            game.frame();
            game.application().keyReleased('0');
            game.frame();
            const bool shown = c.shownAfterEachPress[i] != 0;
            // With the toggle, the number flips 1, 0, 1; without it, it stays 0.
            EXPECT_EQ(game::loopStatics().s_debugNumber, c.shownAfterEachPress[i]) << int{toggle} << " " << i;
            std::vector<std::int32_t> screen = pixels(game.application().screenImage());
            ASSERT_EQ(screen.size(), 480u * 640u);
            // Without the strip, row 0 shows the buffer's red (x 140 reads buffer (0, 339)), so
            // black at these points means the strip is drawn.
            for (std::int32_t x : {140, 239}) {
                const auto corner = static_cast<std::uint32_t>(screen[static_cast<std::size_t>(x)]);
                EXPECT_EQ(corner == 0xFF000000u, shown)
                    << "toggle " << int{toggle} << ", press " << i << ", x " << x;
            }
        }
    }
}

// With the off-screen redirect switched on, a requested frame is drawn into
// the redirect image and from there to the screen; the suppress word holds
// one such drawing back. Nothing in this game requests a redirect, so the
// test does.
TEST_F(GameTest, ARedirectedFrameReachesTheScreenThroughTheRedirectImage) {
    // initOffscreenRedirect runs after the switches are set, in the same configure step.
    framework_testing::s_configure = [] {
        game::OrvelLibConfig& settings = game::config();
        settings.s_offscreenRedirect = 1;
        settings.s_redirectBlit = 1;
        settings.s_redirectSuppress = 1;
        game::initOffscreenRedirect();
    };
    StartedGame game;
    ASSERT_TRUE(game.started);
    game::LoopStatics& loop = game::loopStatics();
    game.frame();
    game.frame();
    EXPECT_EQ(loop.s_redirectImage, nullptr) << "not requested: drawn straight to the screen";
    EXPECT_TRUE(pixels(game.application().screenImage()) == turnedBuffer());

    // Blackens the screen, so that afterwards its pixels tell whether this frame reached it.
    auto blank = [&] {
        platform::javax_microedition_lcdui_Graphics* g = game.application().screenImage()->getGraphics();
        g->setColor(0);
        g->fillRect(0, 0, 480, 640);
    };
    blank();
    // Asks for one redirected frame; the frame clears the request.
    loop.s_redirectRequest = 1;
    game.frame();
    ASSERT_NE(loop.s_redirectImage, nullptr);
    EXPECT_EQ(loop.s_redirectRequest, 0) << "the request is done";
    EXPECT_TRUE(pixels(loop.s_redirectImage) == turnedBuffer());
    EXPECT_TRUE(pixels(game.application().screenImage()) == turnedBuffer());

    blank();
    loop.s_redirectRequest = 1;
    // The suppress word is entry 4 of the int array at index 1 of the redirect table.
    auto* suppress = static_cast<rt::IntArray*>(rt::ObjectArray::get(loop.s_redirectTable, 1));
    rt::IntArray::set(suppress, 4, 1);
    game.frame();
    EXPECT_EQ(rt::IntArray::get(suppress, 4), 0) << "the suppress word is read once";
    EXPECT_EQ(loop.s_redirectRequest, 0);
    EXPECT_TRUE(pixels(loop.s_redirectImage) == turnedBuffer()) << "the frame went to the redirect image";
    // Screen pixel 479 shows the buffer's green origin when drawn; black means the blit to the
    // screen was held back.
    EXPECT_EQ(static_cast<std::uint32_t>(pixels(game.application().screenImage())[479]), 0xFF000000u)
        << "and not to the screen";
}

TEST_F(GameTest, TheUprightOrientationValueDrawsTheBufferUnturned) {
    // The orientation property, read at start-up, asks for the upright screen.
    StartedGame game({{"MIDlet-Name", "Vorlax Rally"}, {"Vorlax-Orientation", "upright"}});
    ASSERT_TRUE(game.started);
    // Unturned: the touch size is the buffer's own 640 x 480.
    EXPECT_EQ(game::loopStatics().s_rotated, 0);
    EXPECT_EQ(game::loopStatics().s_touchWidth, 640);
    EXPECT_EQ(game::loopStatics().s_touchHeight, 480);
    EXPECT_EQ(game::loopStatics().s_orientationValue->toUtf8(), "upright");
    game.frame();
    game.frame();
    std::vector<std::int32_t> buffer = pixels(game::loopStatics().s_screenBuffer);
    std::vector<std::int32_t> screen = pixels(game.application().screenImage());
    bool same = true;
    // The screen image is 480 wide, so only the buffer's left 480 columns of its 480 rows are
    // compared, each at its own position.
    for (std::int32_t y = 0; y < 480; ++y) {
        for (std::int32_t x = 0; x < 480; ++x)
            same = same && screen[static_cast<std::size_t>(y * 480 + x)] ==
                               buffer[static_cast<std::size_t>(y * 640 + x)];
    }
    EXPECT_TRUE(same);
}

// destroyApp ends the loop; its clean-up drops the key arrays and lets go
// of the MIDlet (which ends the platform's run loop) unless the
// configuration keeps the MIDlet.
TEST_F(GameTest, TheLoopsEndLetsGoOfTheMidletUnlessTheConfigurationKeepsIt) {
    // Runs first without, then with, the configuration keeping the MIDlet.
    for (bool keep : {false, true}) {
        if (keep)
            framework_testing::s_configure = [] { game::config().s_keepMidletOnExit = 1; };
        StartedGame game;
        ASSERT_TRUE(game.started);
        ASSERT_TRUE(game.frame());
        ASSERT_TRUE(game.impl().isRunning());
        ASSERT_NE(game::soundDataStatics().s_soundContentTypes, nullptr) << "read by state 1";
        game::loopStatics().s_midlet->destroyApp(true);
        EXPECT_FALSE(game.frame()) << "no frame once the run state is -1";
        // Running the canvas once more performs the loop's clean-up checked below.
        game.canvas()->run();
        // The platform keeps running only when the MIDlet was kept.
        EXPECT_EQ(game.impl().isRunning(), keep) << "keep " << keep;
        EXPECT_EQ(game::keyStatics().s_keyState, nullptr);
        EXPECT_EQ(game::keyStatics().s_pendingKeyState, nullptr);
        EXPECT_EQ(game::soundDataStatics().s_soundContentTypes, nullptr) << "the start-up pack's bytes";
    }
}

// Global so that the captureless configure lambda can reach the current case.
collection_testing::CollectionSwitches s_loopEndSwitches;

// The loop's end asks for the collection after unloads, whatever the
// collection after loads says.
TEST_F(GameTest, TheLoopsEndCollectsAfterUnloadsOnly) {
    for (const auto& c : collection_testing::kCollectionSwitches) {
        SCOPED_TRACE(c.name());
        s_loopEndSwitches = c;
        framework_testing::s_configure = [] { s_loopEndSwitches.apply(); };
        StartedGame game;
        ASSERT_TRUE(game.started);
        ASSERT_TRUE(game.frame());
        game::loopStatics().s_midlet->destroyApp(true);
        EXPECT_FALSE(game.frame());
        // Counts collections from here on, so only the loop's end is counted.
        collection_testing::CollectionCount collections;
        rt::java_lang_Thread::sleep(rt::ObjectManager::kMinimumInterval);
        game.canvas()->run();
        // One collection exactly when the switch for collecting after unloads is on.
        EXPECT_EQ(collections.runs(), c.afterUnload ? 1 : 0);
    }
}

TEST_F(GameTest, TheFrameClipsThroughTheGameWrapperSoTheVirtualScreenKeepsIt) {
    StartedGame game;
    ASSERT_TRUE(game.started);
    game::config().USE_VIRTUAL_SCREEN = 1;
    game::GraphicsStatics& graphics = game::graphicsStatics();
    graphics.s_virtualScreenActive = 1;
    ASSERT_TRUE(game.frame());
    // The frame's clip reaches the wrapper, which stores the whole 640 x 480 buffer as the virtual
    // clip.
    EXPECT_EQ((std::vector<std::int32_t>{graphics.s_virtualClipX, graphics.s_virtualClipY,
                                         graphics.s_virtualClipWidth, graphics.s_virtualClipHeight}),
              (std::vector<std::int32_t>{0, 0, 640, 480}));
}

// Global so that the captureless handler sees the class of the current case.
rt::ClassId s_throwClass = rt::ClassId::java_lang_Error;

// Raises only on the update message; other messages do nothing, so state 2 draws nothing.
void throwInUpdate(std::int32_t message) {
    if (message == game::kUpdate)
        (void)rt::raise(s_throwClass);
}

TEST_F(GameTest, AThrowableInAFrameSkipsItsRestAndNeverLeavesThePaintHeld) {
    struct Case {
        const char* name;
        rt::ClassId thrown;
    };
    for (Case c : {Case{"an Exception", rt::ClassId::java_lang_RuntimeException},
                   Case{"an Error", rt::ClassId::java_lang_Error}}) {
        SCOPED_TRACE(c.name);
        s_throwClass = c.thrown;
        framework_testing::s_register = [] { game::setStateHandler(game::State::Splash, throwInUpdate); };
        StartedGame game;
        ASSERT_TRUE(game.started);
        game.frame(); // state 1, then 2
        std::int32_t frames = game::loopStatics().s_paintCount;
        // The screen as it stood after the hand-over frame.
        std::vector<std::int32_t> before = pixels(game.application().screenImage());
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(game.frame());
        // After three thrown frames, paint is not left held, the paint count still rises by one
        // per frame, the run state stays 0 and no exception stays pending.
        EXPECT_EQ(game::loopStatics().s_inPaint, 0);
        EXPECT_EQ(game::loopStatics().s_paintCount, frames + 3);
        EXPECT_EQ(game::loopStatics().s_runState, 0);
        EXPECT_FALSE(rt::exceptionPending());
        EXPECT_TRUE(pixels(game.application().screenImage()) == before) << "the blit is skipped";
    }
}

TEST_F(GameTest, KeysReachTheCanvasAndPauseAndResumeReachTheState) {
    framework_testing::s_register = [] {
        // Only records, so state 2 draws nothing here.
        game::setStateHandler(game::State::Splash, recordMessage<game::State::Splash>);
    };
    StartedGame game;
    ASSERT_TRUE(game.started);
    game.frame();
    game.frame();
    EXPECT_EQ(game::keyStatics().s_lastKeyCode, game::kNoKeyCode);
    // The game maps -6 to key 18 and '5' to key 5.
    game.application().keyPressed(-6);
    game.application().keyPressed('5');
    const std::int64_t latchSees = game::loopStatics().s_paintTime; // the latch runs before the frame's time
    game.frame();
    EXPECT_TRUE(game::isKeyPressed(18));
    EXPECT_TRUE(game::isKeyPressed(5));
    EXPECT_EQ(game::keyStatics().s_lastKeyCode, '5');
    EXPECT_EQ(game::keyStatics().s_lastPressedKey, 18);
    EXPECT_EQ(game::keyStatics().s_keyPressTime, latchSees);
    s_messages.clear();
    // While paused, the frame step refuses to run.
    EXPECT_TRUE(game.application().pauseAndHide());
    EXPECT_EQ(game::loopStatics().s_paused, 1);
    EXPECT_FALSE(game.frame());
    EXPECT_TRUE(game.application().startAndShow());
    EXPECT_EQ(game::loopStatics().s_paused, 0);
    // The resume repaints at once: one frame of update and paint.
    EXPECT_EQ(s_messages, (std::vector<std::string>{"2:5", "2:4", "2:1", "2:2"}));
    EXPECT_FALSE(game::isKeyHeld(5)) << "a resume clears the keys";
}

TEST_F(GameTest, TheLibrarySetUpRebuildsTheKeysAndClocksAndTheStatesOnlyInItsFullForm) {
    struct Case {
        game::OrvelLib::SetUp setUp;
        game::State state;
        std::int32_t depth;
    };
    const Case cases[] = {
        {game::OrvelLib::SetUp::WithStates, game::State::StartupLoad, 1},
        {game::OrvelLib::SetUp::WithoutStates, game::State::Splash, 2},
    };
    for (const Case& c : cases) {
        StartedGame game;
        ASSERT_TRUE(game.started);
        ASSERT_TRUE(game.frame());
        ASSERT_TRUE(game.frame());
        ASSERT_EQ(game::stateStatics().s_state, game::State::Splash);
        // Maps '0' to game key 9, so that a rebuild of the keys shows as a return to 6.
        game::mapKey(0, '0', 9);
        ASSERT_EQ(game::getGameKey('0'), 9);

        game::LoopStatics& loop = game::loopStatics();
        // Calls init again on the running game's canvas, MIDlet and display.
        game::OrvelLib::init(game.canvas(), loop.s_midlet, loop.s_display, c.setUp);
        const bool full = c.setUp == game::OrvelLib::SetUp::WithStates;
        // Both forms rebuild the keys, bringing '0' back to key 6.
        EXPECT_EQ(game::getGameKey('0'), 6) << "full " << full;
        // Both forms leave the run state at -1, the paint held, and the canvas tick on the frame
        // clock.
        EXPECT_EQ(loop.s_runState, -1);
        EXPECT_EQ(loop.s_inPaint, 1);
        EXPECT_EQ(game.canvas()->m_lastTick, loop.s_frameClock);
        // Only the full form goes back to state 1 at depth 1 with a change pending; the other
        // keeps state 2 at depth 2.
        EXPECT_EQ(game::stateStatics().s_state, c.state) << "full " << full;
        EXPECT_EQ(game::stateStatics().s_stateStackDepth, c.depth) << "full " << full;
        EXPECT_EQ(game::stateStatics().s_stateChangePending, full ? 1 : 0) << "full " << full;
    }
}

TEST(GameRandom, DrawsStayInRangeEvenForTheLowestInt) {
    struct Case {
        std::int32_t draw, low, high, expected;
    };
    // The results fit low + |draw % (high - low)|: INT_MIN % 10 is -8, giving 8, and -5 + 8 is 3;
    // INT_MAX % 2 is 1, giving 2; equal bounds give low; over the full int range the width 2^32 -
    // 1 does not wrap, so -1 gives INT_MIN + 1.
    const Case cases[] = {
        {7, 0, 10, 7},
        {-7, 0, 10, 7},
        {INT_MIN, 0, 10, 8},
        {INT_MIN, -5, 5, 3},
        {INT_MAX, 1, 3, 2},
        {3, 5, 5, 5},
        {-1, INT_MIN, INT_MAX, INT_MIN + 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(game::randomInRange(c.draw, c.low, c.high), c.expected) << c.draw << " " << c.low;
}

TEST(GameLayout, DesignValuesScaleAndConvertWithTruncation) {
    rt::Runtime runtime{rt::RuntimeOptions{1 << 20, 1 << 22}};
    game::OrvelLibConfig::staticInit();
    // Y values are multiplied by 1.5 and cut towards zero: 35 gives 52.5, cut to 52, and -161
    // gives -241.5, cut to -241.
    EXPECT_EQ(game::layoutY(120), 180);
    EXPECT_EQ(game::layoutY(230), 345);
    EXPECT_EQ(game::layoutY(35), 52);
    EXPECT_EQ(game::layoutY(-161), -241);
    // Tuning values are multiplied by 4096 / 1000, so 600 gives 2457.6, cut to 2457; degrees
    // become 2048ths of a circle, so 36 gives 204.8, cut to 204.
    EXPECT_EQ(game::tuning(600), 2457);
    EXPECT_EQ(game::tuning(2000), 8192);
    EXPECT_EQ(game::tuning(500), 2048);
    EXPECT_EQ(game::degrees(36), 204);
}

// The whole game on its thread: state 2 records when each of its frames
// was painted; the clock is the headless host's virtual one.
std::vector<std::int64_t> s_paintTimes;
int s_softKeyPresses = 0;

std::int32_t s_lastFpsTimes100 = 0;

// Records, on each update, the frame's paint time, the frames per second so far, and whether key
// 18 was pressed.
void recordPaintTime(std::int32_t message) {
    if (message != game::kUpdate)
        return;
    s_paintTimes.push_back(game::loopStatics().s_paintTime);
    s_lastFpsTimes100 = game::loopStatics().s_fpsTimes100;
    s_softKeyPresses += game::isKeyPressed(18) ? 1 : 0;
}

TEST_F(GameTest, TheGameThreadPaintsEveryFortyMillisecondsSeesF1AsKey18AndEndsOnQuit) {
    testing_support::LogCapture log;
    testing_support::TemporaryFolder folder("vorlax-whole-game");
    framework_testing::writeDemoSet(folder.path());
    s_paintTimes.clear();
    s_softKeyPresses = 0;
    framework_testing::s_register = [] { game::setStateHandler(game::State::Splash, recordPaintTime); };
    // F1 is held for 100 ms from 300, and the quit comes at 1000.
    int status = framework_testing::runWholeGame(
        folder.path(), "0 activate\n0 focus-gained\n300 key-down F1\n+100 key-up F1\n1000 quit\n");
    EXPECT_EQ(status, 0);
    ASSERT_GE(s_paintTimes.size(), 10u);
    // Each update comes exactly 40 ms after the one before it on the virtual clock.
    for (std::size_t i = 1; i < s_paintTimes.size(); ++i)
        EXPECT_EQ(s_paintTimes[i] - s_paintTimes[i - 1], 40) << i;
    // 25 frames a second, a little under while the first frames' time counts.
    EXPECT_GE(s_lastFpsTimes100, 2300);
    EXPECT_LE(s_lastFpsTimes100, 2500);
    // The one F1 press is seen as key 18 in exactly one update.
    EXPECT_EQ(s_softKeyPresses, 1);
    EXPECT_TRUE(log.contains("state 1 -> 2"));
}

// The loop's pacing switches, set as a configuration would set them: a
// fixed sleep per turn in place of the frame period, and the long-gap check,
// which pauses and resumes the game when paints come further apart than its
// gap (every paint, with a gap shorter than the frame period).
int s_pauses = 0;
int s_resumes = 0;

// Records paint times as recordPaintTime does, and counts each pause and each resume message.
void recordPacing(std::int32_t message) {
    recordPaintTime(message);
    s_pauses += message == game::kPause ? 1 : 0;
    s_resumes += message == game::kResume ? 1 : 0;
}

TEST_F(GameTest, TheLoopPacesByAFixedSleepOrPausesOnALongGapWhenConfiguredSo) {
    struct Case {
        const char* name;
        void (*configure)();
        std::int64_t spacing;
        bool pausesEveryFrame;
    };
    // The long gap of 30 ms is below the 40 ms frame period, so every gap between paints counts as
    // long.
    const Case cases[] = {
        {"the frame period", nullptr, 40, false},
        {"a fixed sleep of 100 ms",
         [] {
             game::config().s_fixedSleepMode = 1;
             game::loopStatics().s_fixedSleep = 100;
         },
         100, false},
        {"a long gap of 30 ms",
         [] {
             game::config().s_longGapPause = 1;
             game::config().s_longGapMs = 30;
         },
         40, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::LogCapture log;
        testing_support::TemporaryFolder folder("vorlax-pacing");
        framework_testing::writeDemoSet(folder.path());
        s_paintTimes.clear();
        s_pauses = s_resumes = 0;
        // Set for each case and cleared after the run, so that later tests start without it.
        framework_testing::s_configure = c.configure;
        framework_testing::s_register = [] { game::setStateHandler(game::State::Splash, recordPacing); };
        int status =
            framework_testing::runWholeGame(folder.path(), "0 activate\n0 focus-gained\n1000 quit\n");
        framework_testing::s_configure = nullptr;
        EXPECT_EQ(status, 0);
        ASSERT_GE(s_paintTimes.size(), 5u);
        // The first gap is left out; the spacing is checked from the second gap on.
        for (std::size_t i = 2; i < s_paintTimes.size(); ++i)
            EXPECT_EQ(s_paintTimes[i] - s_paintTimes[i - 1], c.spacing) << i;
        if (c.pausesEveryFrame) {
            // At least one pause for each gap between paints, each matched by a resume.
            EXPECT_GE(s_pauses, static_cast<int>(s_paintTimes.size()) - 1);
            EXPECT_EQ(s_resumes, s_pauses);
        } else {
            EXPECT_EQ(s_pauses, 0);
        }
    }
}

// A stylus press from the script goes through the shell and the canvas on
// the window thread and the latch of the game thread's frame step; state 2
// records every latched press its updates see.
std::vector<std::string> s_latchedPresses;

// A latched x of -1 means no press in this frame.
void recordLatchedPress(std::int32_t message) {
    const game::TouchStatics& touch = game::touchStatics();
    if (message == game::kUpdate && touch.s_latchedPressX != -1)
        s_latchedPresses.push_back(std::to_string(touch.s_latchedPressX) + "," +
                                   std::to_string(touch.s_latchedPressY));
}

TEST_F(GameTest, AScriptedStylusPressIsSeenTurnedInExactlyOneFrame) {
    testing_support::LogCapture log;
    testing_support::TemporaryFolder folder("vorlax-stylus");
    framework_testing::writeDemoSet(folder.path());
    s_latchedPresses.clear();
    framework_testing::s_register = [] { game::setStateHandler(game::State::Splash, recordLatchedPress); };
    // Press and release at screen point (10, 20), 100 ms apart.
    int status = framework_testing::runWholeGame(
        folder.path(),
        "0 activate\n0 focus-gained\n300 stylus-down 10 20\n+100 stylus-up 10 20\n1000 quit\n");
    EXPECT_EQ(status, 0);
    // One update sees the press, turned into buffer space: x 20 is the screen's y, and y 470 is
    // 480 - 10.
    EXPECT_EQ(s_latchedPresses, (std::vector<std::string>{"20,470"}));
}

} // namespace
