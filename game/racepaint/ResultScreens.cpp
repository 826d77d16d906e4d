#include "game/racepaint/ResultScreens.h"

#include "classlib/lang/StringBuffer.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/HudFrames.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/RaceFrame.h"
#include "game/race/sim/RaceResults.h"
#include "game/race/state/Blink.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/TimeTexts.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RaceView.h"
#include "game/racepaint/Hud.h"
#include "game/racepaint/HudText.h"
#include "game/racepaint/RaceOverlays.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Paint.h"
#include "runtime/StaticClass.h"

namespace game {

namespace {

constexpr std::int32_t kBandLight = static_cast<std::int32_t>(0x80FFFFFFu);
constexpr std::int32_t kBandDark = static_cast<std::int32_t>(0x99111111u);
constexpr std::int32_t kBehindShade = static_cast<std::int32_t>(0x80000000u);
// The lap race's table: an opaque panel (cheap, and readable over any
// track) with a title band, a band per row, and the blinking prompt at its
// foot; rows slide in inside it.
constexpr std::int32_t kTableLeft = 60;
constexpr std::int32_t kTableWidth = 520;
constexpr std::int32_t kTableTop = 30;
constexpr std::int32_t kTitleHeight = 44;
constexpr std::int32_t kRowPitch = 46;
constexpr std::int32_t kRowHeight = 42;
constexpr std::int32_t kFootHeight = 40;
constexpr std::int32_t kPanelRim = 0xE8B030;
constexpr std::int32_t kPanelBody = 0x0E1830;
constexpr std::int32_t kTitleBand = 0x24448A;
constexpr std::int32_t kRowBands[2] = {0x1A2A4C, 0x22365E};
constexpr std::int32_t kPlayerBand = 0x9A6210;
// Columns from a row's left (the badge's and the times' in the header): the
// right edge of the place and of the championship's points shown and held.
constexpr std::int32_t kPlaceColumn = 40;
constexpr std::int32_t kShownPointsColumn = 420;
constexpr std::int32_t kPointsColumn = 495;
// The palettes of the table's fonts: white and amber ink.
constexpr std::int32_t kWhiteInk = 0;
constexpr std::int32_t kAmberInk = 1;

void fillShade(std::int32_t argb, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    if (Graphics* g = loopStatics().s_graphics) {
        setFillColor(argb);
        fillRectAlpha(g, x, y, w, h);
    }
}

void paintBlinkingText() {
    if (isBlinkOn())
        drawHudString(kLabelFont, 0, getString(kContinueText), raceScreenWidth() / 2, raceScreenHeight() - 14,
                      kAnchorCentre);
}

// Takes a value of the panel: a time, or a score.
void takeValue(bool score, std::int32_t value) {
    if (score)
        takeNumber(value, hudPaintStatics().s_numberSeparatorDigits != 0);
    else
        takeTime(value, false);
}

// Stop-and-go's line of penalties, under the panel's two values.
constexpr std::int32_t kPenaltyLineY = 150;

// Stop-and-go's penalties under the two times: their count and, in
// brackets, the time they added to the race's time above, so that the time
// the panel gives says what it holds.
void paintPenaltyLine(std::int32_t labelX, std::int32_t valueX, std::int32_t y) {
    drawHudString(kLabelFont, 0, getString(kPenaltiesText), labelX, y, kAnchorTopLeft);
    lib::StringBuffer* text = formatTime(penaltyTime(), true, true, true);
    text->insert(0, u'(');
    text->insert(0, u' ');
    // The count's digits, last first, without a string of its own.
    for (std::int32_t n = eventGoalStatics().s_stopGoPenalties;; n /= 10) {
        text->insert(0, static_cast<char16_t>(u'0' + (n < 0 ? 0 : n % 10)));
        if (n < 10)
            break;
    }
    text->append(u')');
    takeHudBuffer();
    drawHudBuffer(kPageFont, 3, valueX, y + 2, kAnchorTopLeft);
}

// The panel of the time trial, stop-and-go and points with its two values
// (times, or scores).
void paintPanel(bool scorePanel, std::int32_t first, std::int32_t second) {
    ASprite* boxes = raceSprite(kQuestionBoxSprite);
    Graphics* g = loopStatics().s_graphics;
    if (!boxes || !g || kResultsPanelFrame >= boxes->getFrameCount())
        return;
    rt::IntArray* box = raceFrameBox(boxes, kResultsPanelFrame, kAnswerPoint);
    if (!box)
        return;
    // The panel's place is its top left corner; the frame is drawn from its
    // own origin (the question boxes' frames are drawn from their centre),
    // so the frame and its box are moved by the frame's extent from it.
    const std::int32_t left = getFrameLeft(boxes, kResultsPanelFrame);
    const std::int32_t top = getFrameTop(boxes, kResultsPanelFrame);
    const std::int32_t bx = rt::IntArray::get(box, 0) - left;
    const std::int32_t by = rt::IntArray::get(box, 1) - top;
    const std::int32_t bw = rt::IntArray::get(box, 2);
    const std::int32_t bh = rt::IntArray::get(box, 3);
    const std::int32_t x = (raceScreenWidth() - raceFrameWidth(kQuestionBoxSprite, kResultsPanelFrame)) / 2;
    const std::int32_t y = (raceScreenHeight() - bh) / 2;
    // The odd band of the two 70-pixel bands, lightened then darkened.
    fillShade(kBandLight, x + bx, y + by + 70, bw, 70);
    fillShade(kBandDark, x + bx, y + by + 70, bw, 70);
    paintRaceFrame(kQuestionBoxSprite, kResultsPanelFrame, x - left, y - top);
    rt::String* title = getString(kResultsTitleText);
    if (scorePanel)
        drawHudString(kMenuFont, 1, title, raceScreenWidth() / 2, y + 4, kAnchorTopCentre);
    else
        drawHudString(kMenuFont, 1, title, (raceScreenWidth() - hudStringWidth(kMenuFont, title)) / 2, y + 4,
                      kAnchorTopLeft);
    const cEntity* player = playerCar();
    if (player) {
        const std::int32_t badge = racerBadgeFrame(player);
        const std::int32_t iconW = raceFrameWidth(kRacerBadgeSprite, badge);
        const std::int32_t iconH = raceFrameHeight(kRacerBadgeSprite, badge);
        paintRaceFrame(kRacerBadgeSprite, badge, x + 4, y + 30 - iconH / 2 + 47);
        drawHudString(kMenuFont, kWhiteInk, player->m_name, x + 4 + iconW + kResultsNameGap, y + 30 + 47,
                      kAnchorLeftCentre);
    }
    const std::int32_t valueX = x + (scorePanel ? 120 : 150) + resultScreenStatics().s_resultValueOffset;
    takeValue(scorePanel, first);
    drawHudBuffer(kPageFont, 3, valueX, y + 50, kAnchorTopLeft);
    // The player's own value has its label on its row at the panel's left,
    // as the best has: unlabelled, it floated over the name while the one
    // label of the panel named the value to beat, and the points panel
    // called that one "Score", which read as the player's. So the score
    // label names the player's score, and the value to beat is the best on
    // both panels.
    drawHudString(kLabelFont, 0, getString(scorePanel ? kScoreText : kClockText), x + 4, y + 48,
                  kAnchorTopLeft);
    drawHudString(kLabelFont, 0, getString(kBestTimeText), x + 4, y + (scorePanel ? 126 : 122),
                  kAnchorTopLeft);
    takeValue(scorePanel, second);
    drawHudBuffer(kPageFont, 3, valueX, y + 124, kAnchorTopLeft);
    if (stateStatics().s_gameMode == GameMode::StopAndGo)
        paintPenaltyLine(x + 4, valueX, y + kPenaltyLineY);
    paintBlinkingText();
}

} // namespace

void paintResults() {
    switch (stateStatics().s_gameMode) {
    case GameMode::LapRace:
        paintResultsMode0();
        break;
    case GameMode::TimeTrial:
    case GameMode::StopAndGo:
        paintResultsMode1(resultsTime());
        break;
    case GameMode::Points:
        paintResultsMode5();
        break;
    default:
        break;
    }
}

void paintResultsMode0() {
    const RaceResultsStatics& s = raceResultsStatics();
    Graphics* g = loopStatics().s_graphics;
    if (!g)
        return;
    const cEntity* player = playerCar();
    const bool cup = isChampionship();
    const std::int32_t rows = s.s_resultsRows;
    const std::int32_t rowsTop = kTableTop + kTitleHeight + 6;
    const std::int32_t height = kTitleHeight + 6 + rows * kRowPitch + kFootHeight;
    fillRaceRect(kPanelRim, kTableLeft - 3, kTableTop - 3, kTableWidth + 6, height + 6);
    fillRaceRect(kPanelBody, kTableLeft, kTableTop, kTableWidth, height);
    fillRaceRect(kTitleBand, kTableLeft, kTableTop, kTableWidth, kTitleHeight);
    rt::String* title = getString(kResultsTitleText);
    (void)hudStringWidth(kMenuFont, title);
    const std::int32_t lineHeight = hudTextHeight();
    drawHudString(kMenuFont, kAmberInk, title, raceScreenWidth() / 2,
                  kTableTop + (kTitleHeight - lineHeight) / 2, kAnchorTopCentre);
    // The whole table slides in the championship's sub-phases 1 and 2; the
    // rows stay inside the panel.
    const bool tableSlides = s.s_resultsPhase == 1 || s.s_resultsPhase == 2;
    const std::int32_t slide = s.s_resultsSlide < kResultsSlideFull ? s.s_resultsSlide : kResultsSlideFull;
    setClip(g, kTableLeft, kTableTop, kTableWidth, height);
    for (std::int32_t i = 0; i < s.s_resultsRow && i < rows; ++i) {
        const cEntity* car = racerAt(i);
        if (!car)
            continue;
        const bool sliding = tableSlides || (s.s_resultsPhase == 0 && i == s.s_resultsRow - 1);
        const std::int32_t x = kTableLeft + (sliding ? (kResultsSlideFull - slide) * 4 : 0);
        const std::int32_t y = rowsTop + kRowPitch * i;
        const bool mine = car == player;
        fillRaceRect(mine ? kPlayerBand : kRowBands[i & 1], x + 6, y, kTableWidth - 12, kRowHeight);
        const std::int32_t textY = y + (kRowHeight - lineHeight) / 2;
        lib::StringBuffer* place = clearedHudBuffer();
        place->append(i + 1);
        takeHudBuffer();
        drawHudBuffer(kMenuFont, mine ? kWhiteInk : kAmberInk, x + kPlaceColumn, textY, kAnchorTopRight);
        const std::int32_t badge = racerBadgeFrame(car);
        const std::int32_t badgeWidth = raceFrameWidth(kRacerBadgeSprite, badge);
        paintRaceFrame(kRacerBadgeSprite, badge, x + kBadgeColumn,
                       y + (kRowHeight - raceFrameHeight(kRacerBadgeSprite, badge)) / 2);
        drawHudString(kMenuFont, kWhiteInk, car->m_name,
                      x + kBadgeColumn + (badgeWidth > 0 ? badgeWidth + kResultsNameGap : 0), textY,
                      kAnchorTopLeft);
        takeTime(intAt(raceFrameStatics().s_racerTimes, car->m_racerIndex), false);
        drawHudBuffer(kMenuFont, mine ? kWhiteInk : kAmberInk, x + (cup ? kCupTimeColumn : kTimeColumn),
                      textY, kAnchorTopRight);
        if (cup) {
            takeNumber(intAt(s.s_cupShownPoints, cupSeat(car)), true);
            drawHudBuffer(kMenuFont, kWhiteInk, x + kShownPointsColumn, textY, kAnchorTopRight);
            takeNumber(intAt(s.s_cupPoints, cupSeat(car)), true);
            drawHudBuffer(kMenuFont, kAmberInk, x + kPointsColumn, textY, kAnchorTopRight);
        }
    }
    setClip(g, 0, 0, raceScreenWidth(), raceScreenHeight());
    if (s.s_resultsReady && isBlinkOn())
        drawHudString(kLabelFont, kWhiteInk, getString(kContinueText), raceScreenWidth() / 2,
                      kTableTop + height - kFootHeight / 2, kAnchorCentre);
}

void paintResultsMode1(std::int32_t time) {
    paintPanel(false, time, eventGoalStatics().s_eventBestTime);
}

void paintResultsMode5() {
    const cEntity* player = playerCar();
    if (player && player->m_racePosition != 0) {
        fillShade(kBehindShade, 0, 0, raceScreenWidth(), raceScreenHeight());
        const ResultScreenStatics& r = resultScreenStatics();
        paintRaceFrame(kPlaceSprite, kPlaceMarkFrame, r.s_placeMarkX, r.s_placeMarkY);
    }
    const EventGoalStatics& g = eventGoalStatics();
    paintPanel(true, g.s_points, g.s_pointsReference);
}

} // namespace game
