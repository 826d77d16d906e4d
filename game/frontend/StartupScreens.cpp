/*
 * Runs the front end's first screens and its two yes/no questions as state handlers, each
 * dispatching the framework's enter, update, paint and exit messages. The splash loads the front
 * end's sprites, texts and fonts only after its first paint, so a picture is showing while they
 * load. The optional sound question and the direct path both end in `startMenuLoad`, which loads
 * the menus and then enters the title. The title pushes the main menu. The question states share
 * their set-up, refresh and paint helpers, and every screen shares `menuStatics().s_redraw`:
 * updates set it, and paints skip unless it or `mustRepaint()` asks, then clear it.
 */
#include "game/frontend/StartupScreens.h"

#include "game/data/PackReader.h"
#include "game/data/Progress.h"
#include "game/data/SaveRecords.h"
#include "game/data/SoundRequests.h"
#include "game/data/TextPacks.h"
#include "game/framework/Anchors.h"
#include "game/framework/FontSlots.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/MissingData.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/Seams.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/Streams.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "game/frontend/Loading.h"
#include "game/frontend/SlidingMenus.h"
#include "game/race/data/RaceTables.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/state/Blink.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/ImageCaches.h"
#include "game/sprite/SpriteLoading.h"
#include "game/sprite/TextLayout.h"
#include "game/ui/ListZones.h"
#include "game/ui/MenuInput.h"
#include "game/ui/MenuPaint.h"
#include "game/ui/MenuStatics.h"
#include "host/Log.h"
#include "platform/midlet/MIDlet.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

namespace game {

namespace {

using rt::constants::kSpritePack;
// Painted in this order, so the logo lands over the background.
constexpr std::int32_t kTitleSprites[] = {kTitleBackgroundSprite, kTitleLogoSprite};
// A font's character map follows the fonts in the font pack.
constexpr std::int32_t kCharMapEntry = kFontCount;

// The splash's timetable, in ms of the state's time.
constexpr std::int32_t kSecondPictureAfter = 3000;
constexpr std::int32_t kTextsFrom = 6000;
constexpr std::int32_t kSecondTextFrom = 9000;
constexpr std::int32_t kSplashEnds = 11000;

constexpr std::int32_t kSplashLineHeight = 25;
constexpr std::int32_t kTextMargin = 20;

// Prompts blink half a second on, half off (fixed-point seconds).
constexpr std::int32_t kBlinkPeriod = 2048;

void playSound(std::int32_t sound) {
    requestSound(sound);
}

// Whatever the sound answer, the menus load next and the title state follows the load.
void startMenuLoad() {
    startLoading(kLoadMenus, State::Title);
}

// Built on first use and shared by all questions. Index 0 is no and index 1 is yes, so an answer
// of 1 means yes everywhere: sound on, reset confirmed, first race started.
rt::IntArray* yesNoTexts() {
    StartupScreenStatics& statics = startupScreenStatics();
    if (!statics.s_yesNoTexts) {
        statics.s_yesNoTexts = rt::newIntArray(2);
        rt::IntArray::set(statics.s_yesNoTexts, 0, kNoText);
        rt::IntArray::set(statics.s_yesNoTexts, 1, kYesText);
    }
    return statics.s_yesNoTexts;
}

// Opens the pack named by constant string `packConstant`; false when the
// data set does not name it or it cannot be opened (the pack reader has said
// why, once: no entry of it is asked for).
bool openNamedPack(std::int32_t packConstant) {
    // A null name is logged and the pack is never opened, so there is no stream to close.
    rt::String* name = constantString(packConstant);
    if (!name) {
        host::logf(host::LogCategory::Game, "no pack named by constant string %d", packConstant);
        return false;
    }
    packOpen(name);
    // A non-zero header flag means the pack opened; otherwise the stream is closed here, so
    // callers need not close it on failure.
    if (packStatics().s_packHeaderRead != 0)
        return true;
    closeStream();
    return false;
}

// A resource of the front end that cannot be loaded: named once, and during
// start-up the end of the run as a broken data set.
void reportMissing(std::int32_t packConstant, std::int32_t entry, const char* what) {
    reportMissingData(constantString(packConstant), entry, what);
}

// Loads the sprites stored at entries `slots` of the sprite pack into the
// same slots of the sprite table. A pack that cannot be opened is reported
// at the first slot and nothing is loaded.
void loadFrontEndSprites(std::initializer_list<std::int32_t> slots) {
    if (!openNamedPack(kSpritePack)) {
        // Nothing was loaded, so only the first slot is named for the whole pack.
        reportMissing(kSpritePack, *slots.begin(), "sprite");
        return;
    }
    // A slot that fails is reported, and the remaining slots still load.
    for (std::int32_t slot : slots)
        if (!loadSpriteToTable(slot, 0))
            reportMissing(kSpritePack, slot, "sprite");
    closeStream();
}

// The font table's fonts, each with its character map, unless font 0 is
// loaded.
void loadFontTable() {
    rt::ObjectArray* fonts = startupStatics().s_fonts;
    // The table is taken as loaded when font 0 is present. Without a table, nothing happens.
    if (!fonts || rt::ObjectArray::get(fonts, 0))
        return;
    if (!openNamedPack(rt::constants::kFontPack)) {
        reportMissing(rt::constants::kFontPack, 0, "font");
        return;
    }
    // Each font's character map sits at `kCharMapEntry + font`, so font 1 reads its map from entry
    // `kFontCount + 1`.
    for (std::int32_t font = 0; font < kFontCount; ++font) {
        ASprite* sprite = loadSpritePlain(font, 0);
        // A missing font leaves its slot null and skips its character map.
        if (!sprite) {
            reportMissing(rt::constants::kFontPack, font, "font");
            continue;
        }
        rt::Array::setRef(fonts, font, sprite);
        loadCharMap(font, kCharMapEntry + font);
    }
    closeStream();
}

// The question-box fields of a two-answer question titled `title`.
void setUpQuestion(std::int32_t title) {
    MenuStatics& menu = menuStatics();
    // Opens on answer 0 (no), with no second text, and two answers to paint.
    menu.s_questionAnswer = 0;
    menu.s_questionAnswerCount = 2;
    menu.s_questionTitleText = title;
    menu.s_questionSecondText = -1;
    menu.s_questionAnswerTexts = yesNoTexts();
    menu.s_questionPaintCount = 2;
    menu.s_redraw = 1;
    touchStatics().s_touchUsed = 0;
}

// The sound question's answer highlighted first, whatever was chosen
// before: no (answer 1 switches the sound on).
constexpr std::int8_t kFirstSoundAnswer = 0;

// The left soft key's zone was tapped this frame.
bool leftSoftKeyTapped() {
    buildSoftKeyZones();
    rt::ObjectArray* zones = touchStatics().s_softKeyZones;
    return zones && isPressInRectArray(static_cast<rt::IntArray*>(rt::ObjectArray::get(zones, 0)));
}

void splashPaint() {
    std::int32_t time = stateStatics().s_stateTime;
    // Up to 3 s it paints only when asked. After that it repaints every frame, because the picture
    // and then the texts change with time.
    if (!mustRepaint() && time <= kSecondPictureAfter)
        return;
    // Worked example: at 2000 ms it shows white with the studio logo; at 4000 ms, the splash
    // picture; at 7000 ms, black with the first text; at 10000 ms, the second text.
    if (time < kTextsFrom) {
        fillScreen(0xFFFFFF);
        paintSpriteFrame(kSplashSprite, time > kSecondPictureAfter ? kSplashPictureFrame : kStudioLogoFrame,
                         screenWidth() / 2, screenHeight() / 2);
    } else {
        fillScreen(0x000000);
        drawTextBlock(kLabelFont, 1, getString(time < kSecondTextFrom ? kSplashFirstText : kSplashSecondText),
                      screenWidth() - kTextMargin, kSplashLineHeight, screenWidth() / 2, screenHeight() / 2,
                      kAnchorCentre);
    }
    menuStatics().s_redraw = 0;
}

void splashUpdate() {
    StartupStatics& startup = startupStatics();
    // Loading waits until the first paint has cleared the redraw flag, so the blocking load
    // happens with the splash on screen; it runs once.
    if (menuStatics().s_redraw == 0 && startup.s_startupLoaded == 0) {
        loadFrontEndResources();
        startup.s_startupLoaded = 1;
    }
    // The splash holds for more than 11 s of state time, and longer if loading has not finished.
    if (stateStatics().s_stateTime <= kSplashEnds || startup.s_startupLoaded == 0)
        return;
    if (startup.s_askSound == 0) {
        // Unasked, the game starts with the sound on.
        startupScreenStatics().s_soundAnswer = 1;
        setSoundOption(true);
        startMenuLoad();
    } else {
        pushState(State::SoundQuestion);
    }
}

void soundPromptEnter() {
    // The menu background is loaded and its frame cached only when it is missing, so returning
    // here does not reload it.
    updateLineHeight(loadedFont(kLabelFont));
    loadNeededTexts(kMenuTextEntry);
    setUpQuestion(kSoundQuestionText);
    setSoftKeys(1, -1);
    if (!spriteAt(kMenuBackgroundSprite)) {
        loadFrontEndSprites({kMenuBackgroundSprite});
        buildSpriteFrameCache(kMenuBackgroundSprite, kBackgroundFrame);
    }
    startupScreenStatics().s_soundAnswer = kFirstSoundAnswer;
}

void soundPromptUpdate() {
    StartupScreenStatics& statics = startupScreenStatics();
    MenuStatics& menu = menuStatics();
    // A tap that settled the question has sent the game on: the keys of
    // the same frame must not send it a second time.
    if (touchSoundPrompt())
        return;
    // The key is read only when no tap settled the question.
    std::int32_t key = getReleasedKey();
    // A full repaint (after a pause, for example) puts the highlight back on no.
    if (menu.s_fullRepaint != 0)
        statics.s_soundAnswer = kFirstSoundAnswer;
    if (key == kUpKey || key == kDownKey) {
        // With two answers, up and down both toggle between 0 and 1.
        statics.s_soundAnswer = statics.s_soundAnswer != 0 ? 0 : 1;
        menu.s_redraw = 1;
    } else if (key == kLeftSoftKey || key == kFireKey || key == kSelectKey || leftSoftKeyTapped()) {
        setSoundOption(statics.s_soundAnswer != 0);
        playSound(kChooseSound);
        startMenuLoad();
    }
    // Copied to the question box's field, which the question paint reads.
    menu.s_questionAnswer = statics.s_soundAnswer;
}

void titleEnter() {
    // The prompt starts visible on each entry, including a return from the main menu. Progress is
    // saved each time and the result is ignored.
    restartBlink();
    menuStatics().s_redraw = 1;
    setSoftKeys(-1, -1);
    playSound(kMenuMusic);
    (void)saveProgress();
}

void titleUpdate() {
    // Only a change of prompt visibility forces a repaint.
    if (advanceBlink())
        menuStatics().s_redraw = 1;
    std::int32_t key = getReleasedKey();
    // Fire, select or any press on the screen opens the main menu.
    if (key == kFireKey || key == kSelectKey || isPressOnScreen())
        pushState(State::MainMenu);
}

void titlePaint() {
    if (menuStatics().s_redraw == 0)
        return;
    // Both title sprites use the same frame at the top-left corner.
    for (std::int32_t sprite : kTitleSprites)
        paintSpriteFrame(sprite, kTitlePictureFrame, 0, 0);
    if (startupScreenStatics().s_blinkVisible != 0)
        drawTextBlock(kMenuFont, 2, getString(kPromptText), screenWidth(), 0, screenWidth() / 2,
                      screenHeight() - 36, kAnchorTopCentre);
    menuStatics().s_redraw = 0;
}

// The reset and the first-time questions share everything but their title,
// their choice and a part of their picture.
void questionEnter(std::int32_t title) {
    setUpQuestion(title);
    setSoftKeys(1, 2);
    // The yes/no zones become list 2, so taps work on the answers.
    setList(2, buildListZones(yesNoTexts()));
}

void questionRefresh() {
    MenuStatics& menu = menuStatics();
    menu.s_redraw = 1;
    // A refresh also drops the answer back to no.
    menu.s_questionAnswer = 0;
}

void questionPaint(bool withHeader) {
    if (!mustRepaint())
        return;
    std::int32_t w = screenWidth();
    std::int32_t h = screenHeight();
    paintBackgroundPicture();
    if (withHeader) {
        paintScreenHeader();
        drawMenuText(kLabelFont, 1, getString(kResetHeaderText), w / 2, 90, kAnchorCentre);
    }
    paintSpriteFrame(kMenuFrameSprite, kMenuBarFrame, w / 2, h - kMenuBarHeight);
    paintQuestionBox(menuStatics().s_questionAnswer, w / 2, h / 2);
    menuStatics().s_redraw = 0;
}

// The messages every question state handles alike; answers whether it was one.
bool questionMessage(std::int32_t message) {
    switch (message) {
    // Resume and pause only force a redraw with the answer on no, and they consume the message.
    case kResume:
    case kPause:
        questionRefresh();
        return true;
    case kUpdate:
        // After a full repaint, update refreshes the same way and clears the flag, but it returns
        // false so the state's own update still reads input in that frame.
        if (menuStatics().s_fullRepaint != 0) {
            questionRefresh();
            menuStatics().s_fullRepaint = 0;
        }
        return false;
    default:
        return false;
    }
}

} // namespace

bool readAppPropertyFlag() {
    bool ask = true;
    if (platform::javax_microedition_midlet_MIDlet* midlet = loopStatics().s_midlet) {
        // The property is read by name through constant string `kSoundQuestionProperty`.
        rt::String* value = midlet->getAppProperty(constantString(rt::constants::kSoundQuestionProperty));
        rt::String* skip = constantString(rt::constants::kZeroDigit);
        // A missing property or constant leaves `ask` true, so the question is asked.
        if (value && skip && value->trim()->compareTo(skip) == 0)
            ask = false;
    }
    startupStatics().s_askSound = ask ? 1 : 0;
    return ask;
}

void restartBlink() {
    startBlink(kBlinkPeriod);
    // The visible flag follows the blink timer's state right after the restart.
    startupScreenStatics().s_blinkVisible = isBlinkOn() ? 1 : 0;
}

bool advanceBlink() {
    (void)advanceBlinkTimer((loopStatics().s_frameMs << 12) / 1000);
    std::int8_t visible = isBlinkOn() ? 1 : 0;
    StartupScreenStatics& statics = startupScreenStatics();
    // Unchanged visibility reports false, so the title does not repaint every frame.
    if (visible == statics.s_blinkVisible)
        return false;
    statics.s_blinkVisible = visible;
    return true;
}

void loadFrontEndResources() {
    // The whole sprite set reloads when the header, question box or highlight is missing; item and
    // arrow sprites are not checked on their own.
    if (!spriteAt(kMenuHeaderSprite) || !spriteAt(kQuestionBoxSprite) || !spriteAt(kMenuHighlightSprite))
        loadFrontEndSprites(
            {kMenuHeaderSprite, kQuestionBoxSprite, kMenuItemSprite, kMenuHighlightSprite, kMenuArrowSprite});
    // A text table that fails to load is reported under the text pack's name.
    if (!loadFrontEndTexts())
        reportMissingData(startupStatics().s_textPackName, 0, "text table");
    loadFontTable();
}

bool touchSoundPrompt() {
    StartupScreenStatics& statics = startupScreenStatics();
    // Zones are built once, on the first call, and reused afterwards.
    if (!statics.s_soundZones)
        statics.s_soundZones = buildListZones(yesNoTexts());
    for (std::int32_t i = 0; i < statics.s_soundZones->length(); ++i) {
        auto* zone = static_cast<rt::IntArray*>(rt::ObjectArray::get(statics.s_soundZones, i));
        // Hovering moves the highlight, and requests a redraw only when the highlighted answer
        // actually changes.
        if (isPointerInRectArray(zone) && statics.s_soundAnswer != i) {
            statics.s_soundAnswer = static_cast<std::int8_t>(i);
            menuStatics().s_redraw = 1;
        }
        // A press settles the question at once: index 1 (yes) switches sound on, and index 0
        // switches it off.
        if (isPressInRectArray(zone)) {
            statics.s_soundAnswer = static_cast<std::int8_t>(i);
            setSoundOption(i != 0);
            startMenuLoad();
            return true;
        }
    }
    return false;
}

void stateSplash(std::int32_t message) {
    switch (message) {
    case kEnter:
        loadFrontEndSprites({kSplashSprite});
        // Decides now whether the sound question follows the splash.
        startupStatics().s_askSound = readAppPropertyFlag() ? 1 : 0;
        menuStatics().s_redraw = 1;
        // Clearing this makes the splash's update load the resources again after its first paint.
        startupStatics().s_startupLoaded = 0;
        setSoftKeys(-1, -1);
        break;
    case kUpdate:
        splashUpdate();
        break;
    case kPaint:
        splashPaint();
        break;
    case kExit:
        // The splash sprite is freed on exit because no later screen paints it.
        unloadSprite(kSplashSprite);
        break;
    default:
        break;
    }
}

void stateSoundPrompt(std::int32_t message) {
    switch (message) {
    case kEnter:
        soundPromptEnter();
        break;
    case kUpdate:
        soundPromptUpdate();
        break;
    case kPaint:
        // Paints only on request, then clears the flag like the other screens.
        if (!mustRepaint())
            break;
        paintBackgroundPicture();
        paintQuestionBox(startupScreenStatics().s_soundAnswer, screenWidth() / 2, screenHeight() / 2);
        menuStatics().s_redraw = 0;
        break;
    default:
        break;
    }
}

void stateTitle(std::int32_t message) {
    switch (message) {
    case kEnter:
        titleEnter();
        break;
    case kUpdate:
        titleUpdate();
        break;
    case kPaint:
        titlePaint();
        break;
    default:
        break;
    }
}

void stateConfirm(std::int32_t message) {
    if (questionMessage(message))
        return;
    switch (message) {
    case kEnter:
        questionEnter(kAreYouSureText);
        menuStatics().s_titleText = getString(kOptionsTitleText);
        break;
    case kUpdate:
        // Nothing more happens in this frame until the question input reports a choice.
        if (!handleQuestionInput(kMenuChooseFlags, kMenuChooseFlags))
            break;
        if (menuStatics().s_questionAnswer == 1) {
            // The event records go back to their rows' targets with the
            // unlocks, before both are written.
            resetUnlocks();
            buildProgressTables();
            (void)saveRecordB();
            (void)saveRecordA();
            (void)saveProgress();
        }
        // The question closes whichever answer was chosen.
        popState();
        break;
    case kPaint:
        questionPaint(true);
        break;
    default:
        break;
    }
}

void stateStartQuestion(std::int32_t message) {
    if (questionMessage(message))
        return;
    switch (message) {
    case kEnter:
        questionEnter(kFirstRaceQuestionText);
        break;
    case kUpdate:
        if (!handleQuestionInput(kMenuChooseFlags, kMenuChooseFlags))
            break;
        // Pops first, then sets the answered bit and saves, so the question is not asked again.
        // Yes sets up the mode-6 event and loads the race into its countdown; no returns to the
        // race menu.
        popState();
        setProgressFlagC(kStartQuestionAnsweredBit);
        (void)saveProgress();
        if (menuStatics().s_questionAnswer == 1) {
            setupMode6Event();
            startLoading(kLoadRace, State::RaceCountdown);
        } else {
            backToState(State::RaceMenu);
        }
        break;
    case kPaint:
        questionPaint(false);
        break;
    default:
        break;
    }
}

void registerStartupScreens() {
    // Handlers must be registered here before any of these states is entered.
    setStateHandler(State::Splash, stateSplash);
    setStateHandler(State::SoundQuestion, stateSoundPrompt);
    setStateHandler(State::Title, stateTitle);
    setStateHandler(State::ResetQuestion, stateConfirm);
    setStateHandler(State::StartQuestion, stateStartQuestion);
}

} // namespace game
