#include "game/frontend/PreRaceSelection.h"

#include "classlib/lang/StringBuffer.h"
#include "game/data/EventSlots.h"
#include "game/data/Progress.h"
#include "game/data/SaveRecords.h"
#include "game/framework/Anchors.h"
#include "game/framework/FixedPoint.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/Seams.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "game/frontend/Loading.h"
#include "game/frontend/SelectionZones.h"
#include "game/frontend/SlidingMenus.h"
#include "game/frontend/StartupScreens.h"
#include "game/race/data/EventRowLayout.h"
#include "game/race/data/RaceKernel.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/TimeTexts.h"
#include "game/sprite/Drawing.h"
#include "game/sprite/TextLayout.h"
#include "game/ui/MenuInput.h"
#include "game/ui/MenuPaint.h"
#include "game/ui/MenuStatics.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"

#include <algorithm>
#include <cstdlib>

namespace game {

namespace {

using Graphics = platform::javax_microedition_lcdui_Graphics;

// The first of an event row's three target values (a number to reach).
constexpr std::int32_t kFirstTargetField = 1;

// Layout: the wire model in the left half, the texts on bands at the right.
constexpr std::int32_t kBandColour = static_cast<std::int32_t>(0xBB000000u);
constexpr std::int32_t kWireColour = 0xF0D060;
constexpr std::int32_t kLockColour = 0xD02020;
constexpr std::int32_t kWireX = 190;
constexpr std::int32_t kWireY = 220;
constexpr std::int32_t kBandX = 330;
constexpr std::int32_t kBandHeight = 40;
constexpr std::int32_t kAnchorRightMiddle = Graphics::RIGHT | Graphics::VCENTER;
// The running-text font's inks of a lap's number: white on a chosen lap's
// fill, grey in the outline of one not chosen.
constexpr std::int32_t kLapNumberPalette = 0;
constexpr std::int32_t kLapNumberOpenPalette = 2;
// A wire model angle is a u16 of the full circle; the cosine table's full
// circle is 2048.
constexpr std::int32_t kWireAngleShift = 5;
constexpr std::int32_t kQuarter = 512;

// A mode's events are the events of the type with the mode's number.
rt::ObjectArray* modeEvents(GameMode mode) {
    rt::ObjectArray* byType = eventStatics().s_eventsByType;
    const std::int32_t type = gameModeNumber(mode);
    if (!byType || type < 0 || type >= byType->length())
        return nullptr;
    return static_cast<rt::ObjectArray*>(rt::ObjectArray::get(byType, type));
}

GameMode gameMode() {
    return stateStatics().s_gameMode;
}

bool eventUnlocked(std::int32_t index) {
    return index >= 0 && index < 32 && hasProgressFlagB(index);
}

// The event row of event `index` of `mode`, its race row and variant in
// `row` and `variant`; null when the list, the pair, the race row or the
// track leads nowhere.
rt::IntArray* modeEventRow(GameMode mode, std::int32_t index, std::int32_t& row, std::int32_t& variant) {
    rt::ObjectArray* events = modeEvents(mode);
    if (!events || index < 0 || index >= events->length())
        return nullptr;
    auto* pair = static_cast<rt::ByteArray*>(rt::ObjectArray::get(events, index));
    if (!pair || pair->length() < 2)
        return nullptr;
    row = eventPairRow(pair);
    variant = eventPairVariant(pair);
    if (row < 0 || row >= raceRowCount())
        return nullptr;
    const std::int32_t track = raceRowValue(row, 0);
    return track >= 0 && track < kTrackCount ? eventRow(track, variant) : nullptr;
}

// The items' description lines: for the event item, what each event of
// the mode asks of the player (the description of its type; -1 for an
// event that leads nowhere). The lap item has none.
void setEventDescriptions(GameMode mode) {
    const std::int32_t count = modeEventCount(mode);
    rt::IntArray* events = rt::newIntArray(count);
    for (std::int32_t i = 0; i < count; ++i) {
        std::int32_t row = -1;
        std::int32_t variant = 0;
        rt::IntArray* eventRowOfEvent = modeEventRow(mode, i, row, variant);
        rt::IntArray::set(events, i,
                          eventRowOfEvent ? kFirstEventTypeDescriptionText +
                                                rt::IntArray::get(eventRowOfEvent, kEventTypeField)
                                          : -1);
    }
    rt::ObjectArray* items = rt::newObjectArray(1);
    rt::ObjectArray::set(items, 0, events);
    setTextItems(items);
}

void preRaceEnter() {
    const GameMode mode = gameMode();
    resetMenu(mode == GameMode::LapRace ? 2 : 1);
    std::int32_t remembered = rememberedSelection(State::PreRaceSelect);
    if (remembered < 0 || remembered >= modeEventCount(mode))
        remembered = 0;
    setMenuItemValue(0, remembered);
    if (mode == GameMode::LapRace)
        setMenuItemValue(1, kDefaultLapOption);
    menuStatics().s_titleText = getString(kEventChoiceTitleText);
    // The bands say what the event is: no help line runs under them. The
    // band of what the event asks reads the items' description lines.
    setHelpTexts(nullptr);
    setEventDescriptions(mode);
    setSoftKeys(1, 2);
    menuStatics().s_redraw = 1;
    initEventSlots();
    eventSlotStatics().s_currentEvent = 0;
    preRaceStatics().s_eventUsable = writeModeEvent(mode, remembered) ? 1 : 0;
    buildRaceGoalTexts();
    restartBlink();
}

void choose() {
    EventSlotStatics& slots = eventSlotStatics();
    const std::int32_t type = getEventType(slots.s_currentEvent);
    rt::Array::setRef(slots.s_eventTitleText, slots.s_currentEvent,
                      getString(kFirstEventTypeNameText + type));
    rt::Array::setRef(slots.s_eventTypeText, slots.s_currentEvent,
                      getString(kFirstEventTypeDescriptionText + type));
    slots.s_eventSelected = 1;
    startLoading(kLoadRace, firstRaceState(gameMode()));
}

void preRaceUpdate() {
    const GameMode mode = gameMode();
    const std::int32_t event = menuItemValue(0);
    const bool usable = preRaceStatics().s_eventUsable != 0;
    const bool unlocked = usable && eventUnlocked(event);
    const std::int32_t flags = unlocked ? kMenuChooseFlags : kMenuBrowseFlags;
    setSoftKeys(unlocked ? 1 : -1, 2);
    if (!unlocked)
        menuStatics().s_labelScroll = 0;
    const std::int32_t values = touchStatics().s_menuSelection == 0 ? modeEventCount(mode) : kLapOptions;
    buildScreenZones();
    bool chosen = handleMenuInput(values, -1, flags, flags, false);
    if (stateStatics().s_stateChangePending)
        return; // back
    chosen = touchOptionArrows(values) || isChooseKeyPressed() || chosen;
    if (chosen && unlocked && menuItemValue(0) == event) {
        choose();
        return;
    }
    if (menuItemValue(0) != event) {
        preRaceStatics().s_eventUsable = writeModeEvent(mode, menuItemValue(0)) ? 1 : 0;
        menuStatics().s_redraw = 1;
    }
    buildRaceGoalTexts();
    if (advanceBlink())
        menuStatics().s_redraw = 1;
}

void exitScreen() {
    rememberSelection(State::PreRaceSelect, menuItemValue(0));
    if (gameMode() == GameMode::LapRace)
        rt::ShortArray::set(rememberedSelections(), kLapOptionSlot,
                            static_cast<std::int16_t>(menuItemValue(1)));
}

} // namespace

void paintWireModel(std::int32_t track) {
    rt::ObjectArray* models = trackStatics().s_wireModels;
    if (!models || track < 0 || track >= models->length())
        return;
    auto* model = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(models, track));
    if (!model)
        return;
    auto* angles = static_cast<rt::IntArray*>(rt::ObjectArray::get(model, 0));
    auto* radii = static_cast<rt::IntArray*>(rt::ObjectArray::get(model, 1));
    if (!angles || !radii)
        return;
    const std::int32_t n = std::min(angles->length(), radii->length());
    // The model's radii are in the track's own unit: the farthest point
    // takes `kWireReach` pixels, whatever the unit.
    std::int64_t farthest = 1;
    for (std::int32_t i = 0; i < n; ++i)
        farthest = std::max<std::int64_t>(farthest,
                                          std::abs(static_cast<std::int64_t>(rt::IntArray::get(radii, i))));
    Graphics* g = loopStatics().s_graphics;
    if (!g)
        return;
    g->setColor(kWireColour);
    std::int32_t firstX = 0, firstY = 0, lastX = 0, lastY = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t angle = rt::IntArray::get(angles, i) >> kWireAngleShift;
        const auto radius = static_cast<std::int32_t>(rt::IntArray::get(radii, i) *
                                                      static_cast<std::int64_t>(kWireReach) / farthest);
        const std::int32_t x = kWireX + ((radius * cos(angle)) >> 12);
        const std::int32_t y = kWireY - ((radius * cos(angle - kQuarter)) >> 12);
        if (i == 0) {
            firstX = x;
            firstY = y;
        } else {
            drawLine(lastX, lastY, x, y);
        }
        lastX = x;
        lastY = y;
    }
    if (n > 1)
        drawLine(lastX, lastY, firstX, firstY);
}

namespace {

void paintBand(Graphics* g, std::int32_t y) {
    setFillColor(kBandColour);
    fillRectAlpha(g, kBandX, y, kEventBandWidth, kBandHeight);
}

void paintBand(Graphics* g, std::int32_t y, rt::String* text) {
    paintBand(g, y);
    if (text)
        drawMenuText(kLabelFont, 0, text, kBandX + kEventBandWidth / 2, y + kBandHeight / 2, kAnchorCentre);
}

// The laps' label at the band's left, at the right a square for each of
// the laps a race may have, numbered 1 up: filled for the laps chosen,
// outlined for the rest, so that the row reads as so many laps out of the
// most there can be, the last filled square's number the laps raced.
void paintLapsBand(Graphics* g, std::int32_t y) {
    paintBand(g, y);
    const std::int32_t middle = y + kBandHeight / 2;
    const std::int32_t top = middle - kLapMarkHeight / 2;
    drawMenuText(kLabelFont, 0, getString(kLapsLabelText), kBandX + kEventBandInset, middle,
                 kAnchorLeftCentre);
    const std::int32_t first =
        kBandX + kEventBandWidth - kEventBandInset - kLapMarkWidth - (kLapOptions - 1) * kLapMarkStep;
    const std::int32_t chosen = menuItemValue(1);
    for (std::int32_t lap = 0; lap < kLapOptions; ++lap) {
        const std::int32_t x = first + kLapMarkStep * lap;
        if (lap <= chosen) {
            g->setColor(kLapMarkChosenColour);
            fillRect(g, x, top, kLapMarkWidth, kLapMarkHeight);
        } else {
            g->setColor(kLapMarkOpenColour);
            drawRect(g, x, top, kLapMarkWidth - 1, kLapMarkHeight - 1);
        }
        drawMenuText(kLabelFont, lap <= chosen ? kLapNumberPalette : kLapNumberOpenPalette,
                     rt::String::valueOf(lap + 1), x + kLapMarkWidth / 2, middle, kAnchorCentre);
    }
}

// The goal's label at the band's left, its value (when it has one) at the
// right.
void paintGoalBand(Graphics* g, std::int32_t y) {
    paintBand(g, y);
    rt::ObjectArray* goals = preRaceStatics().s_goalTexts;
    if (!goals)
        return;
    auto* label = static_cast<rt::String*>(rt::ObjectArray::get(goals, 0));
    auto* value = static_cast<rt::String*>(rt::ObjectArray::get(goals, 1));
    const std::int32_t middle = y + kBandHeight / 2;
    if (label)
        drawMenuText(kLabelFont, 0, label, kBandX + kEventBandInset, middle, kAnchorLeftCentre);
    if (value)
        drawMenuText(kLabelFont, 1, value, kBandX + kEventBandWidth - kEventBandInset, middle,
                     kAnchorRightMiddle);
}

rt::String* slotText(rt::ObjectArray* table) {
    const std::int32_t slot = eventSlotStatics().s_currentEvent;
    return table && slot >= 0 && slot < table->length()
               ? static_cast<rt::String*>(rt::ObjectArray::get(table, slot))
               : nullptr;
}

void preRacePaint() {
    Graphics* g = loopStatics().s_graphics;
    if (!mustRepaint() || !g)
        return;
    paintBackgroundPicture();
    paintScreenHeader();
    const EventSlotStatics& slots = eventSlotStatics();
    const bool usable = preRaceStatics().s_eventUsable != 0;
    const bool unlocked = usable && eventUnlocked(menuItemValue(0));
    if (usable)
        paintWireModel(getEventTrack(slots.s_currentEvent));
    paintBand(g, 120, usable ? slotText(slots.s_eventName) : nullptr);
    paintGoalBand(g, 170);
    paintBand(g, 220, usable ? itemLineText(0, menuItemValue(0)) : nullptr);
    if (gameMode() == GameMode::LapRace)
        paintLapsBand(g, 270);
    if (!unlocked) {
        g->setColor(kLockColour);
        fillRect(g, kWireX - 20, kWireY - 20, 40, 40);
        drawMenuText(kLabelFont, 1, getString(kLockedText), kWireX, kWireY + 40, kAnchorCentre);
    }
    paintOptionArrows(menuStatics().s_arrowZones);
    if (unlocked)
        paintChooseKey();
    menuStatics().s_redraw = 0;
}

} // namespace

void buildRaceGoalTexts() {
    PreRaceStatics& s = preRaceStatics();
    if (!s.s_goalTexts)
        s.s_goalTexts = rt::newObjectArray(2);
    const GameMode mode = gameMode();
    const std::int32_t target = currentEventField(kFirstTargetField, 0);
    rt::String* goal = nullptr;
    rt::String* value = nullptr;
    if (mode == GameMode::TimeTrial || mode == GameMode::StopAndGo) {
        // The time the race measures its clock against: the event's best
        // time (the first of its three) or its stop-and-go limit, as the
        // records hold them now, in seconds.
        const SaveRecordStatics& records = saveRecordStatics();
        const std::int32_t event = menuItemValue(0);
        const std::int32_t time = mode == GameMode::TimeTrial ? intAt(records.s_eventBestTimes, 3 * event)
                                                              : intAt(records.s_eventRefs4, event);
        goal = getString(kTargetTimeText);
        value = formatTime(time, true, true, false)->toString();
    } else if (mode == GameMode::Points) {
        goal = getString(kPointsGoalText);
        rt::String* separator = getString(kThousandsSeparatorText);
        value =
            formatNumber(target, separator && separator->length() > 0 ? separator->charAt(0) : u'\0', false)
                ->toString();
    } else {
        goal = getString(kFirstEventTypeNameText + eventTypeNumber(currentEventType()));
        value = rt::getStaticClass().getConstantString(rt::constants::kDefaultMessage);
    }
    rt::Array::setRef(s.s_goalTexts, 0, goal);
    rt::Array::setRef(s.s_goalTexts, 1, value);
}

std::int32_t modeEventCount(GameMode mode) {
    rt::ObjectArray* events = modeEvents(mode);
    return rt::lengthOf(events);
}

bool writeModeEvent(GameMode mode, std::int32_t index) {
    std::int32_t row = -1;
    std::int32_t variant = 0;
    rt::IntArray* eventRowOfTrack = modeEventRow(mode, index, row, variant);
    if (!eventRowOfTrack)
        return false;
    const std::int32_t track = raceRowValue(row, 0);
    auto* names = static_cast<rt::IntArray*>(eventStatics().s_pathField0 &&
                                                     track < eventStatics().s_pathField0->length()
                                                 ? rt::ObjectArray::get(eventStatics().s_pathField0, track)
                                                 : nullptr);
    const std::int32_t nameIndex = rt::IntArray::get(eventRowOfTrack, kEventNameField);
    if (!names || nameIndex < 0 || nameIndex >= names->length())
        return false;
    EventSlotStatics& slots = eventSlotStatics();
    const std::int32_t slot = slots.s_currentEvent;
    // The first byte of a mode's event is a race row, as the event pack's
    // loader lists them (row and variant), and the row names its track in
    // its first field: the slot's theme is the row and its track that
    // field. Taking the byte for the track as well would agree only where
    // a row's number is its track's, and would start another track's race.
    rt::ByteArray::set(slots.s_eventTheme, slot, static_cast<std::int8_t>(row));
    rt::ByteArray::set(slots.s_eventTrack, slot, static_cast<std::int8_t>(track));
    rt::ByteArray::set(slots.s_eventVariant, slot, static_cast<std::int8_t>(variant));
    rt::ByteArray::set(slots.s_eventIcon, slot,
                       static_cast<std::int8_t>(raceRowValue(row, kRaceRowIconField)));
    rt::ByteArray::set(slots.s_eventIcon2, slot,
                       static_cast<std::int8_t>(raceRowValue(row, kRaceRowIcon2Field)));
    // The loader lists a row under the mode of its type, so this is the
    // mode's type.
    rt::ByteArray::set(slots.s_eventType, slot,
                       static_cast<std::int8_t>(rt::IntArray::get(eventRowOfTrack, kEventTypeField)));
    rt::Array::setRef(slots.s_eventName, slot, getString(rt::IntArray::get(names, nameIndex)));
    return true;
}

std::array<std::int32_t, 4> chooseKeyRect() {
    rt::ObjectArray* zones = menuStatics().s_arrowZones;
    auto* leftArrow =
        zones && zones->length() > 0 ? static_cast<rt::IntArray*>(rt::ObjectArray::get(zones, 0)) : nullptr;
    if (!leftArrow)
        return {};
    const std::int32_t w = spriteFrameWidth(kMenuItemSprite, kSoftKeyFrameOff);
    const std::int32_t h = spriteFrameHeight(kMenuItemSprite, kSoftKeyFrameOff);
    return {rt::IntArray::get(leftArrow, 0) + rt::IntArray::get(leftArrow, 2), screenHeight() - h, w, h};
}

bool isChooseKeyPressed() {
    const auto [x, y, w, h] = chooseKeyRect();
    return w > 0 && isPressInRect(x, y, w, h);
}

void paintChooseKey() {
    rt::String* label = getSoftKeyLabel(touchStatics().s_leftSoftKey);
    const auto [x, y, w, h] = chooseKeyRect();
    if (!label || w <= 0)
        return;
    paintSpriteFrame(kMenuItemSprite, kSoftKeyFrameOff, x, y);
    drawMenuText(kLabelFont, kSoftKeyPalette, label, x + w / 2, y + h / 2, kAnchorCentre);
}

void statePreRaceSelect(std::int32_t message) {
    switch (message) {
    case kEnter:
        preRaceEnter();
        break;
    case kUpdate:
        preRaceUpdate();
        break;
    case kPaint:
        preRacePaint();
        break;
    case kExit:
        exitScreen();
        break;
    default:
        break;
    }
}

void registerPreRaceSelection() {
    setStateHandler(State::PreRaceSelect, statePreRaceSelect);
}

} // namespace game
