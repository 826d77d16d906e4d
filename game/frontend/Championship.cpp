#include "game/frontend/Championship.h"

#include "game/data/EventSlots.h"
#include "game/data/Progress.h"
#include "game/data/SaveRecords.h"
#include "game/data/SoundRequests.h"
#include "game/framework/Anchors.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/HudFrames.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/Seams.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "game/frontend/Loading.h"
#include "game/frontend/PreRaceSelection.h"
#include "game/frontend/SelectionZones.h"
#include "game/frontend/SlidingMenus.h"
#include "game/frontend/StartupScreens.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceRelease.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/RaceState.h"
#include "game/race/view/RaceView.h"
#include "game/sprite/TextLayout.h"
#include "game/ui/MenuInput.h"
#include "game/ui/MenuPaint.h"
#include "game/ui/MenuStatics.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/StaticClass.h"

#include <bit>

namespace game {

namespace {

using Graphics = platform::javax_microedition_lcdui_Graphics;

// The prompt under an available cup, blinking while the cup is new.
constexpr std::int32_t kCupPromptRise = 60;
// The row of grids A and B that holds the cups.
constexpr std::int32_t kCupGridRow = 0;

// Layout, our design: the cup's picture in the middle of the screen, a
// dark cover over it while the cup is locked, a badge per race below.
constexpr std::int32_t kLockCover = static_cast<std::int32_t>(0x90000000u);
constexpr std::int32_t kPanelColour = static_cast<std::int32_t>(0xAA000000u);
constexpr std::int32_t kNameRise = 30;
constexpr std::int32_t kLineStep = 26;

// Frame `frame` of sprite `slot`, or of its frames taken round when it has
// fewer; nothing without frames.
void paintFrameRound(std::int32_t slot, std::int32_t frame, std::int32_t x, std::int32_t y) {
    const std::int32_t frames = spriteFrameCount(slot);
    if (frames > 0 && frame >= 0)
        paintSpriteFrame(slot, frame % frames, x, y);
}

// The cup the screen shows: its first menu item.
std::int32_t shownCup() {
    return menuItemValue(0);
}

bool cupAvailable(std::int32_t cup) {
    return cup >= 0 && cup < kCupCount && hasGridFlagA(cup, kCupGridRow);
}

void cupEnter() {
    resetMenu(1);
    std::int32_t remembered = rememberedSelection(State::CupSelect);
    if (remembered < 0 || remembered >= kCupCount)
        remembered = 0;
    setMenuItemValue(0, remembered);
    menuStatics().s_titleText = getString(kChampionshipText);
    setHelpTexts(nullptr);
    // The entries' description lines: the tracks each cup runs.
    rt::IntArray* tracks = rt::newIntArray(kCupCount);
    for (std::int32_t cup = 0; cup < kCupCount; ++cup)
        rt::IntArray::set(tracks, cup, kFirstCupTracksText + cup);
    rt::ObjectArray* items = rt::newObjectArray(1);
    rt::ObjectArray::set(items, 0, tracks);
    setTextItems(items);
    setSoftKeys(1, 2);
    menuStatics().s_redraw = 1;
    restartBlink();
}

void chooseCup(std::int32_t cup) {
    ChampionshipStatics& s = championshipStatics();
    s.s_cup = cup;
    // Back to the menu the cup was reached from; the race menu before any
    // menu was left.
    const State menu = menuStatics().s_lastMenuState;
    s.s_rewardReturnState = menu != State{} ? menu : State::RaceMenu;
    clearGridFlagB(cup, kCupGridRow);
    resetChampionship();
    // The chosen entry is the race row of the cup's first race.
    setupEventSlots(cup, raceResultsStatics().s_championship != 0);
    startLoading(kLoadRace, firstRaceState(stateStatics().s_gameMode));
}

void cupUpdate() {
    const std::int32_t cup = shownCup();
    const bool available = cupAvailable(cup);
    const std::int32_t flags = available ? kMenuChooseFlags : kMenuBrowseFlags;
    setSoftKeys(available ? 1 : -1, 2);
    buildScreenZones();
    bool chosen = handleMenuInput(kCupCount, -1, flags, flags, false);
    if (stateStatics().s_stateChangePending)
        return; // back
    chosen = touchOptionArrows(kCupCount) || isChooseKeyPressed() || chosen;
    if (chosen && available && shownCup() == cup) {
        chooseCup(cup);
        return;
    }
    if (shownCup() != cup || advanceBlink())
        menuStatics().s_redraw = 1;
}

void cupPaint() {
    Graphics* g = loopStatics().s_graphics;
    if (!mustRepaint() || !g)
        return;
    const std::int32_t w = screenWidth();
    const std::int32_t h = screenHeight();
    paintBackgroundPicture();
    paintScreenHeader();
    const std::int32_t cup = shownCup();
    const std::int32_t pictureW = spriteFrameWidth(kCupPictureSprite, kFirstPictureFrame);
    const std::int32_t pictureH = spriteFrameHeight(kCupPictureSprite, kFirstPictureFrame);
    const std::int32_t x = (w - pictureW) / 2;
    const std::int32_t y = h / 2 - pictureH;
    setClip(g, 0, 0, w, h);
    paintFrameRound(kCupPictureSprite, cup, x, y);
    if (!cupAvailable(cup)) {
        setFillColor(kLockCover);
        fillRectAlpha(g, x, y, pictureW, pictureH);
    }
    const std::int32_t badgeW = spriteFrameWidth(kRacerBadgeSprite, kFirstRacerBadgeFrame);
    for (std::int32_t race = 0; race < kCupRaces; ++race)
        paintFrameRound(kRacerBadgeSprite, kCupRaceRows[cup][race],
                        w / 2 + (race - 1) * (badgeW + 8) - badgeW / 2, y + pictureH + 12);
    // The cup's name above it; under its races' badges the tracks, the goal
    // and what to do.
    drawMenuText(kLabelFont, 0, getString(kFirstCupNameText + cup), w / 2, y - kNameRise, kAnchorTopCentre);
    const std::int32_t below =
        y + pictureH + 12 + spriteFrameHeight(kRacerBadgeSprite, kFirstRacerBadgeFrame);
    drawMenuText(kLabelFont, 1, itemLineText(0, cup), w / 2, below + 8, kAnchorTopCentre);
    drawMenuText(kLabelFont, 1, getString(kCupGoalText), w / 2, below + 8 + kLineStep, kAnchorTopCentre);
    const bool available = cupAvailable(cup);
    drawMenuText(kLabelFont, 0, getString(available ? kCupInstructionText : kCupLockedText), w / 2,
                 below + 8 + 2 * kLineStep, kAnchorTopCentre);
    // A new cup calls for the player with the prompt blinking.
    if (available && (!hasGridFlagB(cup, kCupGridRow) || startupScreenStatics().s_blinkVisible))
        drawMenuText(kLabelFont, 0, getString(kPromptText), w / 2, h - kCupPromptRise, kAnchorTopCentre);
    paintOptionArrows(menuStatics().s_arrowZones);
    if (available)
        paintChooseKey();
    menuStatics().s_redraw = 0;
}

const CupReward& rewardOf(std::int32_t standing) {
    return kCupRewards[standing >= 0 && standing < kCupRewardRows ? standing : kCupRewardRows];
}

void rewardEnter() {
    ChampionshipStatics& s = championshipStatics();
    const std::int32_t standing = raceResultsStatics().s_cupPlayerStanding;
    const CupReward& reward = rewardOf(standing);
    ProgressStatics& progress = progressStatics();
    const std::int32_t racersBefore = progress.s_progressMaskA;
    const std::int32_t eventsBefore = progress.s_progressMaskB;
    const std::int32_t cupsBefore = progress.s_gridFlagsA;
    if (reward.gridRow >= 0) {
        // A triplet item per track: the standing's tier is marked on each
        // track the cup ran, so that a tier is complete once cups of that
        // standing have covered every track.
        for (std::int32_t race = 0; race < kCupRaces; ++race) {
            const std::int32_t track = cupRaceRow(race);
            if (track >= 0 && track < kTripletItems)
                setTripletFlag(track, reward.tier, 0);
        }
        grantReward(s.s_cup, reward.gridRow);
    }
    const auto newRacers = static_cast<std::uint32_t>(progress.s_progressMaskA & ~racersBefore);
    s.s_rewardRacer = newRacers != 0 ? std::countr_zero(newRacers) : -1;
    s.s_rewardOpened =
        progress.s_progressMaskB != eventsBefore || progress.s_gridFlagsA != cupsBefore ? 1 : 0;
    (void)saveProgress();
    requestSound(reward.sound);
    menuStatics().s_titleText = getString(kChampionshipText);
    setSoftKeys(-1, -1);
    menuStatics().s_redraw = 1;
    restartBlink();
}

void rewardUpdate() {
    if (advanceBlink())
        menuStatics().s_redraw = 1;
    const std::int32_t key = getReleasedKey();
    if (key != kSelectKey && key != kFireKey && key != kLeftSoftKey && !isPressOnScreen())
        return;
    raceResultsStatics().s_championship = 0;
    backToState(championshipStatics().s_rewardReturnState);
}

// The reward panel: the menu background, the screen header, the standing's
// picture over a translucent panel and the reward's texts, broken to lines of
// `kRewardLineWidth` and top-centred.
void paintRewardPanel(Graphics* g) {
    const std::int32_t w = screenWidth();
    const std::int32_t h = screenHeight();
    paintBackgroundPicture();
    paintScreenHeader();
    setFillColor(kPanelColour);
    fillRectAlpha(g, (w - kRewardLineWidth) / 2 - 10, 90, kRewardLineWidth + 20, h - 180);
    const std::int32_t standing = raceResultsStatics().s_cupPlayerStanding;
    paintFrameRound(kRacerBadgeSprite, standing,
                    w / 2 - spriteFrameWidth(kRacerBadgeSprite, kFirstRacerBadgeFrame) / 2, 100);
    drawTextBlock(kLabelFont, 1, getString(kRewardHeadText), kRewardLineWidth, 0, w / 2, 160,
                  kAnchorTopCentre);
    drawTextBlock(kLabelFont, 0, rewardText(), kRewardLineWidth, 0, w / 2, 200, kAnchorTopCentre);
}

void rewardPaint() {
    Graphics* g = loopStatics().s_graphics;
    if (!mustRepaint() || !g)
        return;
    paintRewardPanel(g);
    if (startupScreenStatics().s_blinkVisible)
        drawMenuText(kLabelFont, 0, getString(kPromptText), screenWidth() / 2, screenHeight() - 60,
                     kAnchorTopCentre);
    menuStatics().s_redraw = 0;
}

} // namespace

rt::String* rewardText() {
    const ChampionshipStatics& s = championshipStatics();
    rt::String* text = getString(kFirstRewardText + rewardOf(raceResultsStatics().s_cupPlayerStanding).text);
    // Null parts (a text the set lacks) are left out.
    const auto join = [&text](rt::String* part) {
        if (part)
            text = text ? text->concat(part) : part;
    };
    const auto space = [&text] { return text ? rt::String::newFromCString(" ") : nullptr; };
    if (s.s_rewardRacer >= 0) {
        join(space());
        join(getString(kNewCarText));
        join(getString(getRacerNameText(s.s_rewardRacer)));
        join(getString(kNewCarTailText));
    }
    if (s.s_rewardOpened != 0) {
        join(space());
        join(getString(kNewlyOpenText));
    }
    return text;
}

std::int32_t cupRaceRow(std::int32_t race) {
    const std::int32_t cup = championshipStatics().s_cup;
    if (cup < 0 || cup >= kCupCount || race < 0 || race >= kCupRaces)
        return -1;
    return kCupRaceRows[cup][race];
}

bool setupCupRace(std::int32_t race) {
    const std::int32_t row = cupRaceRow(race);
    if (row < 0)
        return false;
    setupEventSlots(row, true);
    return true;
}

void setupNextRaceEvent() {
    if (raceResultsStatics().s_championship) {
        (void)setupCupRace(raceResultsStatics().s_cupRace);
        return;
    }
    // The menu names the next event by its place in the mode's list, the
    // place whose unlock bit it tested.
    std::int32_t& next = raceMenuStatics().s_nextTrack;
    if (next >= 0)
        (void)writeModeEvent(stateStatics().s_gameMode, next);
    next = -1;
}

void stateMenu16(std::int32_t message) {
    switch (message) {
    case kEnter:
        cupEnter();
        break;
    case kUpdate:
        cupUpdate();
        break;
    case kPaint:
        cupPaint();
        break;
    case kExit:
        rememberSelection(State::CupSelect, shownCup());
        break;
    default:
        break;
    }
}

void stateMenu38(std::int32_t message) {
    switch (message) {
    case kEnter:
        rewardEnter();
        break;
    case kUpdate:
        rewardUpdate();
        break;
    case kPaint:
        rewardPaint();
        break;
    default:
        break;
    }
}

void registerChampionshipScreens() {
    setStateHandler(State::CupSelect, stateMenu16);
    setStateHandler(State::RewardScreen, stateMenu38);
}

} // namespace game
