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
#include "game/race/assembly/RaceSetup.h"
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

#include <algorithm>
#include <bit>
#include <vector>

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
// The field under the cup's picture: the player's helmet, a wider gap, then
// the rivals' helmets.
constexpr std::int32_t kHelmetGap = 8;
constexpr std::int32_t kPlayerHelmetGap = 24;
// The final standings on the reward screen: two columns of rows, each row a
// place, a helmet, a name and the points.
constexpr std::int32_t kStandingsColumns = 2;
constexpr std::int32_t kStandingsTop = 250;
constexpr std::int32_t kStandingsBottom = 388;
constexpr std::int32_t kStandingsRowPitch = 46;
constexpr std::int32_t kStandingsColumnGap = 20;
constexpr std::int32_t kStandingsPlaceWidth = 28;
constexpr std::int32_t kStandingsPlayerBand = static_cast<std::int32_t>(0x80C08020u);
constexpr std::int32_t kPointsAnchor = Graphics::RIGHT | Graphics::VCENTER;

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

// The field of the cup shown, drawn for it when it is first shown (none for
// a locked cup), so that the screen shows the rivals the cup then races.
void drawShownField() {
    ChampionshipStatics& s = championshipStatics();
    const std::int32_t cup = shownCup();
    if (cup == s.s_fieldCup)
        return;
    s.s_fieldCup = cup;
    s.s_shownField = cupAvailable(cup) ? drawField(kCupRaceRows[cup][0]) : nullptr;
}

// A racer's helmet, its top left at (x, y).
void paintHelmet(std::int32_t racer, std::int32_t x, std::int32_t y) {
    if (racer >= 0 && racer < spriteFrameCount(kRacerBadgeSprite))
        paintSpriteFrame(kRacerBadgeSprite, racer, x, y);
}

// The player's helmet and the cup's field in a row centred on the screen,
// their tops at `y`.
void paintShownField(std::int32_t y) {
    const rt::IntArray* field = championshipStatics().s_shownField;
    if (!field)
        return;
    const std::int32_t helmetW = spriteFrameWidth(kRacerBadgeSprite, kFirstRacerBadgeFrame);
    const std::int32_t rivals = field->length();
    const std::int32_t width = helmetW + kPlayerHelmetGap + rivals * helmetW + (rivals - 1) * kHelmetGap;
    std::int32_t x = (screenWidth() - width) / 2;
    paintHelmet(racerStatics().s_playerRacerId, x, y);
    x += helmetW + kPlayerHelmetGap;
    for (std::int32_t rival = 0; rival < rivals; ++rival, x += helmetW + kHelmetGap)
        paintHelmet(rt::IntArray::get(field, rival), x, y);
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
    championshipStatics().s_fieldCup = -1;
    drawShownField();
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
    // The cup races the field its screen showed.
    raceResultsStatics().s_cupField = s.s_shownField;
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
    drawShownField();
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
    paintShownField(y + pictureH + 12);
    // The cup's name above it; under its field the tracks, the goal and
    // what to do.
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

// The racers the final standings list, in their order: every racer with
// points, and the player.
std::vector<std::int32_t> finalStandings() {
    const RaceResultsStatics& cup = raceResultsStatics();
    std::vector<std::int32_t> racers;
    for (std::int32_t i = 0; i < rt::lengthOf(cup.s_cupStandings); ++i) {
        const std::int32_t racer = rt::IntArray::get(cup.s_cupStandings, i);
        if (intAt(cup.s_cupPoints, racer) > 0 || racer == racerStatics().s_playerRacerId)
            racers.push_back(racer);
    }
    return racers;
}

// The final standings under the reward's texts, down the columns: each
// racer's place, helmet, name and points, the player's row marked.
void paintFinalStandings(Graphics* g) {
    const std::vector<std::int32_t> racers = finalStandings();
    const auto count = static_cast<std::int32_t>(racers.size());
    if (count == 0)
        return;
    const std::int32_t rows = (count + kStandingsColumns - 1) / kStandingsColumns;
    const std::int32_t pitch = std::min(kStandingsRowPitch, (kStandingsBottom - kStandingsTop) / rows);
    const std::int32_t columnW = (kRewardLineWidth - kStandingsColumnGap) / kStandingsColumns;
    const std::int32_t left = (screenWidth() - kRewardLineWidth) / 2;
    const std::int32_t helmetW = spriteFrameWidth(kRacerBadgeSprite, kFirstRacerBadgeFrame);
    const std::int32_t helmetH = spriteFrameHeight(kRacerBadgeSprite, kFirstRacerBadgeFrame);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t racer = racers[static_cast<std::size_t>(i)];
        const std::int32_t x = left + (i / rows) * (columnW + kStandingsColumnGap);
        const std::int32_t y = kStandingsTop + (i % rows) * pitch;
        const std::int32_t middle = y + pitch / 2;
        const bool player = racer == racerStatics().s_playerRacerId;
        if (player) {
            setFillColor(kStandingsPlayerBand);
            fillRectAlpha(g, x, y + 1, columnW, pitch - 2);
        }
        const std::int32_t ink = player ? 0 : 1;
        drawMenuText(kLabelFont, ink, rt::String::valueOf(i + 1), x + kStandingsPlaceWidth, middle,
                     kPointsAnchor);
        paintHelmet(racer, x + kStandingsPlaceWidth + 8, middle - helmetH / 2);
        drawMenuText(kLabelFont, ink, getString(getRacerNameText(racer)),
                     x + kStandingsPlaceWidth + 16 + helmetW, middle, kAnchorLeftCentre);
        drawMenuText(kLabelFont, ink, rt::String::valueOf(intAt(raceResultsStatics().s_cupPoints, racer)),
                     x + columnW - 8, middle, kPointsAnchor);
    }
}

// The reward panel: the menu background, the screen header, the player's
// helmet over a translucent panel, the reward's texts, broken to lines of
// `kRewardLineWidth` and top-centred, and the final standings.
void paintRewardPanel(Graphics* g) {
    const std::int32_t w = screenWidth();
    const std::int32_t h = screenHeight();
    paintBackgroundPicture();
    paintScreenHeader();
    setFillColor(kPanelColour);
    fillRectAlpha(g, (w - kRewardLineWidth) / 2 - 10, 90, kRewardLineWidth + 20, h - 180);
    // The player's own helmet: the standing's number as a helmet frame
    // showed another racer's.
    paintHelmet(racerStatics().s_playerRacerId,
                w / 2 - spriteFrameWidth(kRacerBadgeSprite, kFirstRacerBadgeFrame) / 2, 100);
    drawTextBlock(kLabelFont, 1, getString(kRewardHeadText), kRewardLineWidth, 0, w / 2, 160,
                  kAnchorTopCentre);
    drawTextBlock(kLabelFont, 0, rewardText(), kRewardLineWidth, 0, w / 2, 200, kAnchorTopCentre);
    paintFinalStandings(g);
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

bool cupAvailable(std::int32_t cup) {
    return cup >= 0 && cup < kCupCount && hasGridFlagA(cup, kCupGridRow);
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
