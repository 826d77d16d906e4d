#include "game/frontend/Loading.h"

#include "game/data/EventSlots.h"
#include "game/data/PackReader.h"
#include "game/data/SoundData.h"
#include "game/data/SoundRequests.h"
#include "game/data/TextPacks.h"
#include "game/framework/Anchors.h"
#include "game/framework/CarFrames.h"
#include "game/framework/FontSlots.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/HudFrames.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/MissingData.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/Seams.h"
#include "game/framework/SlotTables.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/States.h"
#include "game/framework/Streams.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "game/frontend/MenuScreens.h"
#include "game/frontend/RaceLoader.h"
#include "game/frontend/SlidingMenus.h"
#include "game/frontend/StartupScreens.h"
#include "game/race/assembly/RaceSetup.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceRelease.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/ImageCaches.h"
#include "game/sprite/SpriteLoading.h"
#include "game/ui/MenuPaint.h"
#include "game/ui/MenuStatics.h"
#include "host/Log.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <span>

namespace game {

namespace {

// Where the loading state goes at once when it is done; any other next
// state (a race) waits for the player.

constexpr std::int32_t kGreyTransform = 4;
// The image table's entry that the menus load.
constexpr std::int32_t kBadgeImage = 5;
constexpr std::int32_t kInterfaceImageCount = 8;
// Soft keys: none, and the label "Continue".
constexpr std::int32_t kNoSoftKey = -1;
constexpr std::int32_t kContinueSoftKey = 0;
// The prompt after a race load: half a period shown, half hidden.
constexpr std::int32_t kPromptHalfPeriodMs = 400;
// The loading screen's own texts, kept from the loading table while a race
// load swaps the tables: the title, the tip and the prompt that waits for
// the player once a race is loaded. Without them (a load of the menus
// alone) the menus' prompt stands in for the last.
constexpr std::int32_t kLoadingTextCount = 3;

// The loading screen's layout: a bar of kBarWidth x kBarHeight in the
// middle of the screen, its frame 2 px wide.
constexpr std::int32_t kBarWidth = 400;
constexpr std::int32_t kBarHeight = 22;
constexpr std::int32_t kBarBorder = 2;
constexpr std::int32_t kBackgroundColour = 0x0B1020;
constexpr std::int32_t kBarFrameColour = 0xB0B8C8;
constexpr std::int32_t kBarTrackColour = 0x1C2438;
constexpr std::int32_t kBarFillColour = 0xFFB020;

ASprite* font(std::int32_t n) {
    rt::Object* object = rt::ObjectArray::get(startupStatics().s_fonts, n);
    return object && object->classId() == ASprite::kClassId ? static_cast<ASprite*>(object) : nullptr;
}

// `loaded`, or null after the pack's entry has been reported missing.
ASprite* needed(ASprite* loaded, std::int32_t pack, std::int32_t entry, const char* what) {
    if (!loaded)
        reportMissingData(constantString(pack), entry, what);
    return loaded;
}

ASprite* neededSprite(ASprite* loaded, std::int32_t entry) {
    return needed(loaded, rt::constants::kSpritePack, entry, "sprite");
}

template <typename Visit>
void forEachRacer(Visit visit) {
    for (std::int32_t id = 0, n = managedRacerCount(); id < n; ++id)
        visit(getRacerSpriteSet(id), getRacerSpriteSet2(id));
}

// The locked palette becomes the grey of the unlocked one: the locked look
// of the pictures, made for the racers' second sprite sets too.
void addGreyPalette(ASprite* s) {
    if (!s || !s->getPalette(kUnlockedPalette))
        return;
    s->setPalette(kLockedPalette,
                  ASprite::transformPaletteCopy(kGreyTransform, s->getPalette(kUnlockedPalette)));
    s->m_paletteCount = std::max(s->m_paletteCount, kLockedPalette + 1);
}

// The same grey written through the sprite's palette variant: the bonus
// pictures' locked look. Their data brings one palette, so the slot the
// variant is written into is made first.
void addGreyVariant(ASprite* s) {
    rt::IntArray* unlocked = s ? s->getPalette(kUnlockedPalette) : nullptr;
    if (!unlocked || !s->m_palettes || s->m_palettes->length() <= kLockedPalette)
        return;
    if (!rt::ObjectArray::get(s->m_palettes, kLockedPalette))
        s->setPalette(kLockedPalette, rt::newIntArray(unlocked->length()));
    s->setPaletteVariant(kGreyTransform, unlocked, kLockedPalette);
    s->m_paletteCount = std::max(s->m_paletteCount, kLockedPalette + 1);
}

void keepLoadingTexts() {
    LoadingStatics& loading = loadingStatics();
    if (!loading.s_loadingTexts)
        loading.s_loadingTexts = rt::newObjectArray(kLoadingTextCount);
    for (std::int32_t text = 0; text < kLoadingTextCount; ++text)
        rt::ObjectArray::set(loading.s_loadingTexts, text, getString(text));
}

} // namespace

rt::String* constantString(std::int32_t n) {
    return rt::getStaticClass().getConstantString(n);
}

ASprite* spriteInSlot(std::int32_t slot) {
    rt::ObjectArray* table = startupStatics().s_sprites;
    if (!table || slot < 0 || slot >= table->length())
        return nullptr;
    rt::Object* object = rt::ObjectArray::get(table, slot);
    return object && object->classId() == ASprite::kClassId ? static_cast<ASprite*>(object) : nullptr;
}

void loadNeededTexts(std::int32_t entry) {
    rt::String* pack = startupStatics().s_textPackName;
    if (!loadTextPack(pack, entry))
        reportMissingData(pack, entry, "text table");
}

std::string packEntryName(std::int32_t pack, std::int32_t entry) {
    rt::String* name = constantString(pack);
    return (name ? name->toUtf8() : std::string("(no pack)")) + " entry " + std::to_string(entry);
}

std::string carSpriteShortfall(std::int32_t slot, const ASprite* s) {
    if (!s || !isRacerSpriteSet(slot))
        return {};
    auto below = [](std::int32_t has, std::int32_t wanted, const char* what, const char* use) {
        return std::to_string(has) + " " + what + "; a car " + use + " " + std::to_string(wanted);
    };
    if (s->getFrameCount() <= kLastSlideFrame)
        return below(s->getFrameCount(), kLastSlideFrame + 1, "frames", "draws");
    if (s->getAnimCount() <= kCarFallAnim)
        return below(s->getAnimCount(), kCarFallAnim + 1, "animations", "plays");
    if (s->m_paletteCount <= kCarBodyPalette)
        return below(s->m_paletteCount, kCarBodyPalette + 1, "palettes", "is drawn in");
    return {};
}

std::int32_t managedRacerCount() {
    return recordCount();
}

void startLoad(bool raceKind) {
    packOpen(constantString(rt::constants::kSpritePack));
    if (ASprite* button = neededSprite(loadSpritePlain(kMenuFrameSprite, 1), kMenuFrameSprite)) {
        buildFrameCacheImages(button, 0, kMenuBarFrame, -1);
        buildFrameCacheImages(button, 0, kNamePlateFrame, -1);
        button->freePixelData();
        rt::ObjectArray::set(startupStatics().s_sprites, kMenuFrameSprite, button);
    }
    rt::ObjectArray::set(startupStatics().s_sprites, kMenuBackgroundSprite,
                         neededSprite(loadSpritePlain(kMenuBackgroundSprite, 1), kMenuBackgroundSprite));
    if (raceKind) {
        unloadSprite(kCupPictureSprite);
        ASprite* cups = neededSprite(loadSpritePlain(kCupPictureSprite, 1), kCupPictureSprite);
        rt::ObjectArray::set(startupStatics().s_sprites, kCupPictureSprite, cups);
        addGreyPalette(cups);
    }
    closeStream();
    if (!font(kPageFont)) {
        packOpen(constantString(rt::constants::kFontPack));
        rt::ObjectArray::set(
            startupStatics().s_fonts, kPageFont,
            needed(loadSprite(kPageFont, 0, 15, 255), rt::constants::kFontPack, kPageFont, "font"));
        loadCharMap(kPageFont, kPageFont + kFontCount);
        closeStream();
    }
    loadNeededTexts(kLoadingTextEntry);
    keepLoadingTexts();
}

namespace {

void markMenuSprites() {
    if (stateStatics().s_loadNextState == State::Title)
        setSlotValue(kTitleBackgroundSprite, 0);
    // The pictures, the race's icons and coins and the badges load without
    // a cache request of their own.
    for (std::int32_t slot : {kTitleLogoSprite, kMenuHeaderSprite})
        setSlotValue(slot, 0);
    if (!spriteInSlot(kReferencePictureSprite))
        setSlotValue(kReferencePictureSprite, 0);
    for (std::int32_t slot : {kMenuSymbolSprite, kMenuItemPlateSprite, kMenuIconSprite})
        setSlotValue(slot, 0);
    for (std::int32_t slot :
         {kCupPictureSprite, kBonusPictureSprite, kRaceIconSprite, kCoinSprite, kRacerBadgeSprite})
        flagSlot(slot);
    forEachRacer([](std::int32_t first, std::int32_t second) {
        setSlotValue(first, 0);
        setSlotValue(second, 0);
    });
    releaseSpriteSlot(kMenuFrameSprite);
    setSlotValue(kMenuFrameSprite, 0);
    loadingStatics().s_loadSubIndex = 0;
    packOpen(constantString(rt::constants::kSpritePack));
}

// One marked slot per frame: unmarked slots on the way count on the bar;
// at a marked slot `work` runs and the step stays for the next frame. Once
// the walk has passed every slot it starts over for the next walking step.
template <typename Work>
void walkMarkedSlots(Work work) {
    LoadingStatics& overlay = loadingStatics();
    rt::BoolArray* marks = startupStatics().s_spriteLoadFlags;
    while (overlay.s_loadSubIndex < kSpriteCount) {
        const std::int32_t slot = overlay.s_loadSubIndex++;
        if (!rt::BoolArray::get(marks, slot)) {
            overlay.s_loadProgress += 1;
            continue;
        }
        work(slot);
        overlay.s_loadStepIndex -= 1;
        return;
    }
    overlay.s_loadSubIndex = 0;
}

void makeGreyPalettes() {
    addGreyPalette(spriteInSlot(kCupPictureSprite));
    addGreyVariant(spriteInSlot(kBonusPictureSprite));
    forEachRacer([](std::int32_t, std::int32_t second) {
        if (second >= 0)
            addGreyPalette(spriteInSlot(second));
    });
    if (spriteInSlot(kMenuBackgroundSprite))
        buildSpriteFrameCache(kMenuBackgroundSprite, kBackgroundFrame);
    if (ASprite* button = spriteInSlot(kMenuFrameSprite)) {
        buildCacheImages(button, 0, 0, -1, -1);
        button->freePixelData();
    }
}

// The menus' text and item fonts with their palettes, each unless loaded.
void loadPalettedFonts() {
    for (std::int32_t n : {kLabelFont, kMenuFont})
        if (!font(n))
            rt::ObjectArray::set(
                startupStatics().s_fonts, n,
                needed(loadSpriteWithPalettes(n, 15, 255, 1, 1), rt::constants::kFontPack, n, "font"));
}

void raceStep(std::int32_t next) {
    loadingStatics().s_raceStepRan = 1;
    loadStep(loadingStatics().s_loadStepIndex, next);
}

void loadingEnter() {
    stopMusic();
    if (ASprite* f = font(kLabelFont))
        updateLineHeight(f);
    setSoftKeys(kNoSoftKey, kNoSoftKey);
    initLoadingBar(stateStatics().s_loadKind);
    LoadingStatics& loading = loadingStatics();
    loading.s_barShown = 0;
    loading.s_promptShown = 1;
    loading.s_raceLoadFailed = 0;
    menuStatics().s_redraw = 1;
}

// After a failed race load the menus are in: the notice waits for a tap or
// a key, with its soft key, and then the main menu follows.
void answerFailureNotice(std::int32_t released, State next) {
    setSoftKeys(kContinueSoftKey, kNoSoftKey);
    if (released != kSelectKey && released != kFireKey && released != kLeftSoftKey && !isPressOnScreen())
        return;
    loadingStatics().s_raceLoadFailed = 0;
    setSoftKeys(kNoSoftKey, kNoSoftKey);
    backToState(next);
}

void loadingUpdate() {
    loadingStep();
    if (rt::exceptionPending() || !loadingStatics().s_loadDone)
        return;
    const State next = stateStatics().s_loadNextState;
    const bool failed = loadingStatics().s_raceLoadFailed != 0;
    // A load that ends on a screen of the menus shows it at once; only a race
    // waits for the player's tap. The challenges' menu is one of them: a
    // challenge left from its after-race menu goes back there, and its
    // load asked the player to tap to start a race that was not coming.
    if (!failed && (next == State::RewardScreen || next == State::Title || next == State::MainMenu ||
                    next == State::RaceMenu || next == State::ModeMenu)) {
        backToState(next);
        return;
    }
    const std::int32_t shownFor = stateStatics().s_stateTime;
    loadingStatics().s_promptShown = static_cast<std::int8_t>((shownFor / kPromptHalfPeriodMs) % 2 == 0);
    const std::int32_t released = getReleasedKey();
    if (failed) {
        answerFailureNotice(released, next);
        return;
    }
    if (released != kSelectKey && released != kFireKey && !isPressOnScreen())
        return;
    if (next == State::TrackFlyover || next == State::RaceCountdown)
        startRace(next);
    backToState(next);
}

void drawLine(platform::javax_microedition_lcdui_Graphics* g, std::int32_t fontNumber, std::int32_t palette,
              rt::String* string, std::int32_t y) {
    ASprite* f = font(fontNumber);
    if (!f || !string)
        return;
    f->setCurrentPalette(palette);
    drawString(f, g, string, nullptr, screenWidth() / 2, y, kAnchorCentre, false);
}

// Loading text `text`, or text `fallback` of the loaded table when none was
// kept.
rt::String* loadingText(std::int32_t text, std::int32_t fallback = -1) {
    rt::ObjectArray* texts = loadingStatics().s_loadingTexts;
    rt::String* kept = texts && text < texts->length()
                           ? static_cast<rt::String*>(rt::ObjectArray::get(texts, text))
                           : nullptr;
    return kept || fallback < 0 ? kept : getString(fallback);
}

void drawText(platform::javax_microedition_lcdui_Graphics* g, std::int32_t fontNumber, std::int32_t palette,
              std::int32_t text, std::int32_t y) {
    drawLine(g, fontNumber, palette, loadingText(text), y);
}

// A kind's steps and the bar's value when it is complete.
std::int32_t kindSteps(std::int32_t kind) {
    return kind == kLoadMenus ? kMenuLoadSteps : kind != 0 ? kRaceLoadSteps : 0;
}

std::int32_t kindBarEnd(std::int32_t kind) {
    return kind == kLoadMenus ? 182 : kind != 0 ? 231 : 0;
}

// The first kind of `style` in `order`; 0 for none.
std::int32_t firstKind(std::int32_t style, std::span<const std::int32_t> order) {
    for (std::int32_t kind : order)
        if (style & kind)
            return kind;
    return 0;
}

// The kinds in the order their steps run, and in the order the bar takes
// its size from them.
constexpr std::array<std::int32_t, 3> kRunOrder = {kLoadRace, kLoadNextRace, kLoadMenus};
constexpr std::array<std::int32_t, 3> kBarOrder = {kLoadRace, kLoadMenus, kLoadNextRace};

std::int32_t runningKind() {
    return firstKind(loadingStatics().s_loadFlags, kRunOrder);
}

// After a failed step: a race load gives way to the menus' load, which goes
// back to the main menu; the menus' load, and a load whose failure ended the
// run, stop there.
void abandonLoad(std::int32_t kind) {
    loadingStatics().s_stepFailed = 0;
    closeStream();
    if (kind == kLoadMenus || runEnding())
        return;
    setLoadingTarget(kLoadMenus, State::MainMenu);
    initLoadingBar(kLoadMenus);
    loadingStatics().s_raceLoadFailed = 1;
}

} // namespace

void failLoadStep(const std::string& resource, const std::string& why) {
    LoadingStatics& loading = loadingStatics();
    if (loading.s_stepFailed)
        return;
    loading.s_stepFailed = 1;
    const std::int32_t kind = runningKind();
    host::logf(host::LogCategory::Game, "load of kind %d abandoned at step %d: %s %s", kind,
               loadingStatics().s_loadStepIndex, resource.c_str(), why.c_str());
    if (kind == kLoadMenus || loading.s_raceFailureEndsRun)
        endRunWithBrokenData(resource, why);
}

// The bar takes the first kind in the order race, menus, next race, while
// the steps run race, next race, menus (`loadingStep`), each kind for its
// own number of steps. Every load of the game asks for one kind
// (`setLoadingTarget`), so the two orders meet only in a load that asks for
// two.
void initLoadingBar(std::int32_t style) {
    LoadingStatics& overlay = loadingStatics();
    overlay.s_loadProgress = 0;
    overlay.s_loadStepIndex = 0;
    overlay.s_loadSubIndex = 0;
    overlay.s_loadDone = 0;
    overlay.s_loadFlags = style;
    const std::int32_t kind = firstKind(style, kBarOrder);
    overlay.s_loadStepTotal = kindSteps(kind);
    overlay.s_loadBarEnd = kindBarEnd(kind);
}

std::int32_t getLoadingProgress() {
    return loadingStatics().s_loadProgress;
}

void startLoading(std::int32_t kind, State nextState) {
    setLoadingTarget(kind, nextState);
    pushState(State::Loading);
}

void loadingStep() {
    LoadingStatics& overlay = loadingStatics();
    if (overlay.s_loadDone)
        return;
    const std::int32_t flags = overlay.s_loadFlags;
    std::int32_t running = 0;
    if (flags & kLoadRace) {
        running = kLoadRace;
        raceStep(0);
    } else if (flags & kLoadNextRace) {
        running = kLoadNextRace;
        raceStep(1);
    } else if (flags & kLoadMenus) {
        running = kLoadMenus;
        loadMenuStep();
    } else {
        // Nothing asked: nothing to wait for.
        overlay.s_loadDone = 1;
        return;
    }
    if (rt::exceptionPending()) {
        // A step that throws would throw again: it is not run twice.
        rt::clearPendingException();
        failLoadStep("loading step " + std::to_string(overlay.s_loadStepIndex), "left an exception pending");
    }
    if (loadingStatics().s_stepFailed) {
        abandonLoad(running);
        return;
    }
    overlay.s_loadStepIndex += 1;
    overlay.s_loadProgress += 1;
    // A kind ends after its own steps, not after the total the bar took:
    // a load of the next race and the menus together takes the menus' 24
    // for its bar, and ended there the race would lose its last 16 steps.
    if (overlay.s_loadStepIndex < kindSteps(running))
        return;
    overlay.s_loadProgress = overlay.s_loadBarEnd;
    overlay.s_loadFlags = flags & ~running;
    if (overlay.s_loadFlags & (kLoadRace | kLoadMenus | kLoadNextRace)) {
        overlay.s_loadStepIndex = 0;
        overlay.s_loadStepTotal = kindSteps(firstKind(overlay.s_loadFlags, kRunOrder));
    } else {
        overlay.s_loadDone = 1;
    }
}

namespace {

// The race's remains go, the menus' digit keys are mapped, and the loading
// screen's sprites and texts come in.
void beginMenusLoad() {
    prepareRace(true);
    if (rt::exceptionPending())
        return;
    mapMenuDigits();
    startLoad(false);
}

void loadMenuTextsAndRaceData() {
    loadNeededTexts(kMenuTextEntry);
    loadStartupRaceData();
}

void loadBadgeImage() {
    StartupStatics& startup = startupStatics();
    if (!startup.s_raceImages)
        startup.s_raceImages = rt::newObjectArray(kInterfaceImageCount);
    packOpen(constantString(rt::constants::kRaceImagePack));
    rt::ObjectArray::set(startup.s_raceImages, kBadgeImage, loadImageFromPack(kBadgeImage));
    closeStream();
}

void loadMarkedMenuSprite() {
    walkMarkedSlots([](std::int32_t slot) {
        const ASprite* loaded = neededSprite(loadSpriteToTable(slot, 0), slot);
        if (const std::string lack = carSpriteShortfall(slot, loaded); !lack.empty())
            failLoadStep(packEntryName(rt::constants::kSpritePack, slot), lack);
    });
}

void cacheRacerBadges() {
    if (ASprite* badge = spriteInSlot(kRacerBadgeSprite))
        for (std::int32_t f = kFirstRacerBadgeFrame; f < kDriverBadgeFrames; ++f)
            buildFrameCacheImages(badge, 0, f, -1);
    closeStream();
}

void cacheMarkedMenuSprite() {
    walkMarkedSlots([](std::int32_t slot) {
        // A slot whose load failed was reported in its step.
        if (spriteInSlot(slot))
            buildSpriteCache(slot);
        rt::BoolArray::set(startupStatics().s_spriteLoadFlags, slot, 0);
    });
}

void unloadRacerFirstSets() {
    forEachRacer([](std::int32_t first, std::int32_t) {
        if (first >= 0)
            unloadSprite(first);
    });
}

void openFontPack() {
    packOpen(constantString(rt::constants::kFontPack));
}

void loadCharacterWidths() {
    loadCharMap(kLabelFont, kLabelFont + kFontCount);
    loadCharMap(kMenuFont, kMenuFont + kFontCount);
}

void openSoundPack() {
    packOpen(constantString(rt::constants::kSoundPack));
}

// Sound batch `kBatch`, a step each.
template <std::int32_t kBatch>
void loadSoundBatch() {
    if (const std::int32_t entry = loadSounds(kBatch); entry >= 0)
        failLoadStep(packEntryName(rt::constants::kSoundPack, entry), "the sound cannot be read");
}

void setupPromotion() {
    seams().promotion.setup();
}

// The menus' load in the order it runs, one row per step number: the bar
// counts a row a frame, and the walking rows once more for each sprite
// slot they pass.
constexpr MenuLoadStep kMenuLoadTable[] = {
    {0, "race released; digit keys; loading screen", beginMenusLoad},
    {1, "menu texts and race data", loadMenuTextsAndRaceData},
    {2, "badge image", loadBadgeImage},
    {3, "menu sprites marked", markMenuSprites},
    {4, "menu sprites, one a frame", loadMarkedMenuSprite},
    {5, "racer badges", cacheRacerBadges},
    {6, "menu sprite caches, one a frame", cacheMarkedMenuSprite},
    {7, "grey palettes", makeGreyPalettes},
    {8, "racers' first sets unloaded", unloadRacerFirstSets},
    // Step 9 does nothing: it keeps the bar's count and the later steps'
    // numbers.
    {9, "nothing", nullptr},
    {10, "font pack", openFontPack},
    {11, "menu fonts", loadPalettedFonts},
    {12, "character widths", loadCharacterWidths},
    {13, "font pack closed", closeStream},
    {14, "sound pack", openSoundPack},
    {15, "sounds 0", loadSoundBatch<0>},
    {16, "sounds 1", loadSoundBatch<1>},
    {17, "sounds 2", loadSoundBatch<2>},
    {18, "sounds 3", loadSoundBatch<3>},
    {19, "sounds 4", loadSoundBatch<4>},
    {20, "sounds 5", loadSoundBatch<5>},
    {21, "sounds 6", loadSoundBatch<6>},
    {22, "sound pack closed", closeStream},
    {23, "promotion", setupPromotion},
};

constexpr bool menuTableInOrder() {
    for (std::size_t i = 0; i < std::size(kMenuLoadTable); ++i)
        if (kMenuLoadTable[i].step != static_cast<std::int32_t>(i))
            return false;
    return true;
}
static_assert(menuTableInOrder(), "a menus' load step's number is its row");
static_assert(std::size(kMenuLoadTable) == kMenuLoadSteps, "the bar counts every step of the table");

} // namespace

std::span<const MenuLoadStep> menuLoadSteps() {
    return kMenuLoadTable;
}

void loadMenuStep() {
    LoadingStatics& loading = loadingStatics();
    loading.s_raceStepRan = 0;
    const std::int32_t step = loading.s_loadStepIndex;
    if (step < 0 || step >= static_cast<std::int32_t>(std::size(kMenuLoadTable)))
        return;
    if (const auto run = kMenuLoadTable[step].run)
        run();
}

void paintLoadingScreen(platform::javax_microedition_lcdui_Graphics* g) {
    if (!g)
        return;
    const LoadingStatics& loaded = loadingStatics();
    if (loaded.s_raceLoadFailed && loaded.s_loadDone) {
        paintNotice(kRaceLoadFailedText, loaded.s_promptShown != 0);
        return;
    }
    const std::int32_t width = screenWidth();
    const std::int32_t height = screenHeight();
    g->setColor(kBackgroundColour);
    fillRect(g, 0, 0, width, height);
    const std::int32_t barX = (width - kBarWidth) / 2;
    const std::int32_t barY = height / 2;
    g->setColor(kBarFrameColour);
    fillRect(g, barX, barY, kBarWidth, kBarHeight);
    const std::int32_t innerWidth = kBarWidth - 2 * kBarBorder;
    g->setColor(kBarTrackColour);
    fillRect(g, barX + kBarBorder, barY + kBarBorder, innerWidth, kBarHeight - 2 * kBarBorder);
    // The bar follows the progress but never goes back and never past full.
    const LoadingStatics& overlay = loadingStatics();
    const std::int32_t end = overlay.s_loadBarEnd;
    const std::int32_t progress = std::clamp(overlay.s_loadProgress, 0, std::max(end, 0));
    const std::int32_t filled =
        end > 0 ? static_cast<std::int32_t>(static_cast<std::int64_t>(innerWidth) * progress / end) : 0;
    LoadingStatics& loading = loadingStatics();
    loading.s_barShown = std::max(loading.s_barShown, filled);
    g->setColor(kBarFillColour);
    fillRect(g, barX + kBarBorder, barY + kBarBorder, loading.s_barShown, kBarHeight - 2 * kBarBorder);
    drawText(g, kMenuFont, 1, kLoadingTitleText, barY - 40);
    const bool race = (stateStatics().s_loadKind & (kLoadRace | kLoadNextRace)) != 0;
    if (race)
        drawLine(g, kMenuFont, 0, getEventTitleText(eventSlotStatics().s_currentEvent), barY - 90);
    if (!overlay.s_loadDone)
        drawText(g, kLabelFont, 0, kLoadingTipText, barY + kBarHeight + 30);
    else if (loading.s_promptShown)
        drawLine(g, kLabelFont, 0, loadingText(kLoadingPromptText, kPromptText), barY + kBarHeight + 30);
}

void stateLoading(std::int32_t message) {
    switch (message) {
    case kEnter:
        loadingEnter();
        break;
    case kUpdate:
        loadingUpdate();
        break;
    case kPaint:
        paintLoadingScreen(loopStatics().s_graphics);
        menuStatics().s_redraw = 0;
        break;
    case kExit:
        stateStatics().s_loadKind = 0;
        // The first two items' values start from 0 on the next screen.
        if (touchStatics().s_menuValues) {
            setMenuItemValue(0, 0);
            setMenuItemValue(1, 0);
        }
        collectAfterUnload();
        break;
    default:
        break;
    }
}

void registerLoadingState() {
    setStateHandler(State::Loading, stateLoading);
}

} // namespace game
