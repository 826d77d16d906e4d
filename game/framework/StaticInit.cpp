#include "game/framework/StaticInit.h"

#include "game/framework/FixedPoint.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/SoundEngine.h"
#include "game/framework/TextIds.h"
#include "platform/lcdui/Image.h"
#include "runtime/StaticClass.h"

#include <array>
#include <initializer_list>

namespace game {

namespace {

// The number a target row holds for an item without a target.
constexpr std::int32_t kNoTarget = -1;
// The pause menus' first item goes back to the race: it has no target.
constexpr std::optional<State> kResume = std::nullopt;

rt::IntArray* intArray(std::initializer_list<std::int32_t> values) {
    rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(values.size()));
    rt::Array::fill32(array, values);
    return array;
}

// The game's screen buffer: the configured size, drawn turned by a quarter
// until start-up reads the orientation property.
void initScreenBuffer() {
    LoopStatics& loop = loopStatics();
    const OrvelLibConfig& settings = config();
    loop.s_bufferWidth = settings.s_screenWidth;
    loop.s_bufferHeight = settings.s_screenHeight;
    loop.s_rotated = 1;
    loop.s_touchWidth = settings.s_screenHeight;
    loop.s_touchHeight = settings.s_screenWidth;
    loop.s_screenBuffer = Image::createImage(loop.s_bufferWidth, loop.s_bufferHeight);
    loop.s_bufferGraphics = loop.s_screenBuffer ? loop.s_screenBuffer->getGraphics() : nullptr;
}

} // namespace

void initOffscreenRedirect() {
    LoopStatics& loop = loopStatics();
    loop.s_redirectEnabled = config().s_offscreenRedirect ? 1 : 0;
    loop.s_redirectRequest = 0;
    loop.s_redirectRequestB = 0;
    if (loop.s_redirectEnabled) {
        const std::array<std::int32_t, 2> lengths = {2, 5};
        loop.s_redirectTable = static_cast<rt::ObjectArray*>(rt::newMultiArray("[[I", lengths));
    }
}

namespace {

// The library's own statics: the loop's pacing, no key yet, the fixed-point
// and angle constants, the screen effects' parameter arrays, the off-screen
// redirect's flags.
void initLibraryStatics() {
    LoopStatics& loop = loopStatics();
    loop.s_frameTime = framePeriodMs();
    loop.s_fixedSleep = -1;
    loop.s_backBufferActive = 1;
    initOffscreenRedirect();
    KeyStatics& keys = keyStatics();
    keys.s_lastKeyCode = kNoKeyCode;
    keys.s_downKeyCode = kNoKeyCode;
    initFixedPointConstants();
    initGameGraphics();
}

void initMenuTables() {
    struct Menu {
        std::initializer_list<std::int32_t> texts;
        std::initializer_list<std::optional<State>> targets;
        std::initializer_list<std::int32_t> help;
    };
    using enum State;
    const Menu menus[kMenuTableCount] = {
        // The main menu's promotion item targets the promotion notice (37)
        // where the promotion screen (46) might be expected: the notice is
        // the text screen whose soft key or tap goes on to 46, so the player
        // reads it first and then reaches the same screen. Going straight to
        // 46 would skip the notice, which nothing else leads to.
        {{kPlayItemText, kMoreGamesItemText, kOptionsItemText, kHelpItemText, kAboutItemText, kExitItemText},
         {RaceMenu, PromotionNotice, Options, ReferenceList, TextScreen, ExitQuestion},
         {kPlayLineText, kMoreGamesLineText, kOptionsLineText, kHelpLineText, kAboutLineText, kExitLineText}},
        {{kCoinRushItemText, kSideSwipeItemText, kStopAndGoItemText, kHoldTheLeadItemText},
         {RacerList, RacerList, RacerList, RacerList},
         {kCoinRushLineText, kSideSwipeLineText, kStopAndGoLineText, kHoldTheLeadLineText}},
        // The race menu: the career's cups, then the car and the cup's own
        // screen; a single race and a time trial, each after the car.
        {{kCareerItemText, kSingleRaceItemText, kTimeTrialItemText, kChallengesItemText, kGuidedRaceItemText},
         {BonusMenu, RacerList, RacerList, ModeMenu, StartQuestion},
         {kCareerLineText, kSingleRaceLineText, kTimeTrialLineText, kChallengesLineText,
          kGuidedRaceLineText}},
        {{kFirstCupNameText, kFirstCupNameText + 1, kFirstCupNameText + 2},
         {RacerList, RacerList, RacerList},
         {kFirstCupTracksText, kFirstCupTracksText + 1, kFirstCupTracksText + 2}},
        {{kContinueKeyText, kRestartKeyText, kSoundOptionText, kRaceHelpItemText, kQuitRaceItemText,
          kExitGameText},
         {kResume, RestartQuestion, RaceOptions, RaceHelp, QuitRaceQuestion, ExitQuestion},
         {}},
        {{kContinueKeyText, kSoundOptionText, kRaceHelpItemText, kQuitRaceItemText, kExitGameText},
         {kResume, RaceOptions, RaceHelp, QuitRaceQuestion, ExitQuestion},
         {}},
    };
    for (std::int32_t menu = 0; menu < kMenuTableCount; ++menu) {
        setMenuRow(menu, kMenuTexts, intArray(menus[menu].texts));
        setMenuRow(menu, kMenuTargets, menuTargetRow(menus[menu].targets));
        setMenuRow(menu, kMenuHelp, intArray(menus[menu].help));
    }
}

// `cGame`'s own initialiser: the buffer's Graphics, nothing paused, no
// music to resume, then its constant tables.
void cGameStaticInit() {
    LoopStatics& loop = loopStatics();
    loop.s_gamePaused = 0;
    loop.s_pausedMusic = -1;
    initMenuTables();
}

} // namespace

namespace {

// The static that holds row `row` of menu `menu`; null for a row the menu
// does not have.
rt::IntArray** menuRowStatic(std::int32_t menu, std::int32_t row) {
    using Row = rt::IntArray* GameTables::*;
    static constexpr Row kRows[kMenuTableCount][kMenuRowCount] = {
        {&GameTables::s_mainMenuTexts, &GameTables::s_mainMenuTargets, &GameTables::s_mainMenuHelp},
        {&GameTables::s_modeMenuTexts, &GameTables::s_modeMenuTargets, &GameTables::s_modeMenuHelp},
        {&GameTables::s_raceMenuTexts, &GameTables::s_raceMenuTargets, &GameTables::s_raceMenuHelp},
        {&GameTables::s_bonusMenuTexts, &GameTables::s_bonusMenuTargets, &GameTables::s_bonusMenuHelp},
        {&GameTables::s_pauseMenuTexts, &GameTables::s_pauseMenuTargets, nullptr},
        {&GameTables::s_shortPauseMenuTexts, &GameTables::s_shortPauseMenuTargets, nullptr},
    };
    if (menu < 0 || menu >= kMenuTableCount || row < 0 || row >= kMenuRowCount || !kRows[menu][row])
        return nullptr;
    return &(gameTables().*kRows[menu][row]);
}

} // namespace

rt::IntArray* menuRow(std::int32_t menu, std::int32_t row) {
    rt::IntArray** slot = menuRowStatic(menu, row);
    return slot ? *slot : nullptr;
}

void setMenuRow(std::int32_t menu, std::int32_t row, rt::IntArray* values) {
    if (rt::IntArray** slot = menuRowStatic(menu, row))
        *slot = values;
}

std::optional<State> menuTarget(std::int32_t menu, std::int32_t item) {
    rt::IntArray* targets = menuRow(menu, kMenuTargets);
    if (!targets || item < 0 || item >= targets->length())
        return std::nullopt;
    const std::int32_t target = rt::IntArray::get(targets, item);
    if (target < 0)
        return std::nullopt;
    return stateFromNumber(target);
}

rt::IntArray* menuTargetRow(std::initializer_list<std::optional<State>> targets) {
    rt::IntArray* array = rt::newIntArray(static_cast<std::int32_t>(targets.size()));
    std::int32_t item = 0;
    for (const std::optional<State>& target : targets)
        rt::IntArray::set(array, item++, target ? stateNumber(*target) : kNoTarget);
    return array;
}

std::int32_t layoutY(std::int32_t design) {
    return screenHeight() * design / 320;
}

std::int32_t tuning(std::int32_t thousandths) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(thousandths)
                                     << (config().s_fixedPointShift & 31)) /
           1000;
}

std::int32_t degrees(std::int32_t value) {
    return value * static_cast<std::int32_t>(1u << (config().s_angleShift & 31)) / 360;
}

void initializeGameStatics() {
    OrvelLibConfig::staticInit();
    initScreenBuffer();
    initLibraryStatics();
    cGameStaticInit();
    loopStatics().s_gameInstance = nullptr;
    SoundEngine::staticInit();
    seams().loading.staticInit();
}

} // namespace game
