/*
 * Runs two menu screens: a grid of racers to choose from and a paged reference list. Each state
 * handler sends enter, update, paint and exit messages to that screen's functions. Update reads
 * and moves `touchStatics().s_menuSelection`, loads the highlighted car's sprite when first needed
 * and sets `menuStatics().s_redraw`. Paint draws only when `mustRepaint()` allows and then clears
 * that flag. The racer gauges scale each racer's measure between the least and most of the whole
 * list, and the reference page finds its title text, body text and picture from the selection
 * alone.
 */
#include "game/frontend/ListScreens.h"

#include "game/data/PackReader.h"
#include "game/data/Progress.h"
#include "game/framework/Anchors.h"
#include "game/framework/CarFrames.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/GameRandom.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/MissingData.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/Seams.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/Streams.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "game/frontend/Loading.h"
#include "game/frontend/SelectionZones.h"
#include "game/frontend/SlidingMenus.h"
#include "game/race/assembly/RaceSetup.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/sim/RaceResults.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Paint.h"
#include "game/sprite/SpriteLoading.h"
#include "game/sprite/SpriteStatics.h"
#include "game/ui/MenuInput.h"
#include "game/ui/MenuPaint.h"
#include "game/ui/MenuStatics.h"
#include "platform/lcdui/Graphics.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <climits>
#include <iterator>

namespace game {

namespace {

using Graphics = platform::javax_microedition_lcdui_Graphics;

// Number of one-pixel outline rings drawn round each cell; with 2, rectangles are drawn one and
// two pixels outside the cell.
constexpr std::int32_t kBorder = 2;
// Whole-screen fills passed to `fillRectAlpha`: one behind the racer grid, one behind the
// reference text.
constexpr std::int32_t kGridLayer = static_cast<std::int32_t>(0xCC000000u);
constexpr std::int32_t kReferenceLayer = static_cast<std::int32_t>(0xAA000000u);
// A racer definition's fields the gauges read: its top speed and its turn
// (its sprite set and name through the race's getters).
constexpr std::int32_t kSpeedField = 0;
constexpr std::int32_t kTurnField = 9;
// A racer's lists: its gears' times are the second.
constexpr std::int32_t kTimesList = 1;
// The gauges' range, in percent.
constexpr std::int32_t kLeastGauge = 20;
// Given to every entry when the least and most measures are equal (span 0), which also avoids
// dividing by zero.
constexpr std::int32_t kAlikeGauge = 60;
// The detail column right of the grid: the name plate's centre, the
// gauges' labels' right edge and their first row, the locked note's centre.
constexpr std::int32_t kNameY = 100;
constexpr std::int32_t kGaugesY = 318;
constexpr std::int32_t kLockedNoteY = 388;

// Frame `frame` of sprite `slot` when the sprite has it.
void paintFrameIfPresent(std::int32_t slot, std::int32_t frame, std::int32_t x, std::int32_t y) {
    // Skips negative frames, such as -1 from `referencePictureFrame`, and frames the sprite lacks.
    if (frame >= 0 && frame < spriteFrameCount(slot))
        paintSpriteFrame(slot, frame, x, y);
}

bool racerUnlocked(std::int32_t entry) {
    // Only entries 0 to 31 can read as unlocked; any other entry is always locked.
    return entry >= 0 && entry < 32 && hasProgressFlagA(entry);
}

rt::IntArray* racerDefinition(std::int32_t entry) {
    rt::ObjectArray* definitions = racerStatics().s_racerDefinitions;
    // Column 0 of the entry's record chooses the definition row. A missing table or an
    // out-of-range row gives null, which callers treat as a zero measure or as no detail column.
    const std::int32_t row = getRecordShort(entry, 0);
    if (!definitions || row < 0 || row >= definitions->length())
        return nullptr;
    return static_cast<rt::IntArray*>(rt::ObjectArray::get(definitions, row));
}

// The sum of the racer's gears' times: how long it takes to its top speed.
std::int32_t gearTimes(std::int32_t entry) {
    rt::ObjectArray* lists = racerStatics().s_racerLists;
    const std::int32_t row = getRecordShort(entry, 0);
    // A missing table, an out-of-range row or a racer without a times list gives 0.
    if (!lists || row < 0 || row >= lists->length())
        return 0;
    auto* racer = static_cast<rt::ObjectArray*>(rt::ObjectArray::get(lists, row));
    auto* times = racer && racer->length() > kTimesList
                      ? static_cast<rt::IntArray*>(rt::ObjectArray::get(racer, kTimesList))
                      : nullptr;
    std::int32_t sum = 0;
    for (std::int32_t i = 0; times && i < times->length(); ++i)
        sum = rt::iadd(sum, rt::IntArray::get(times, i));
    return sum;
}

// What gauge `gauge` of `entry` measures, the more the better.
std::int32_t gaugeMeasure(std::int32_t entry, std::int32_t gauge) {
    rt::IntArray* definition = racerDefinition(entry);
    if (!definition)
        return 0;
    switch (gauge) {
    case 0:
        return rt::IntArray::get(definition, kSpeedField);
    case 1:
        // Negated so that all three gauges rank higher for larger values: gear times summing 300
        // and 250 give -300 and -250, so the quicker racer scores more.
        return rt::isub(0, gearTimes(entry));
    default:
        // Gauge 2, and any other index, reads the turn field.
        return rt::IntArray::get(definition, kTurnField);
    }
}

// The car of `entry`, loaded from the sprite pack when the list first shows
// it (the menus' load frees the race cars; a race's load frees them again).
void ensureRacerCar(std::int32_t entry) {
    const std::int32_t slot = racerCarSprite(entry);
    // Returns at once for no sprite set (-1), a slot outside the table or a sprite already loaded,
    // so calling this every frame costs one lookup after the first load.
    if (slot < 0 || slot >= kSpriteCount || spriteAt(slot))
        return;
    rt::String* pack = rt::getStaticClass().getConstantString(rt::constants::kSpritePack);
    packOpen(pack);
    if (!loadSpriteToTable(slot, 0))
        reportMissingData(pack, slot, "sprite");
    // The stream is closed whether or not the load succeeded.
    closeStream();
}

void racerListEnter() {
    resetMenu(racerListCount());
    std::int32_t& selection = touchStatics().s_menuSelection;
    const std::int32_t remembered = rememberedSelection(State::RacerList);
    // The remembered selection is used only while it is still inside the list; otherwise the first
    // entry is highlighted.
    selection = remembered >= 0 && remembered < racerListCount() ? remembered : 0;
    menuStatics().s_titleText = getString(kCarChoiceTitleText);
    // The help line names the highlighted racer.
    rt::IntArray* names = rt::newIntArray(racerListCount());
    for (std::int32_t entry = 0; entry < names->length(); ++entry)
        rt::IntArray::set(names, entry, getRacerNameText(entry));
    setHelpTexts(names);
    setSoftKeys(1, 2);
    menuStatics().s_redraw = 1;
}

void chooseRacer(std::int32_t entry) {
    // The chosen entry becomes both the racer id and the racer index.
    racerStatics().s_playerRacerId = racerStatics().s_playerRacerIndex = entry;
    // The comment's draw, whose text nothing shows, still moves the shared
    // Random.
    (void)getRandom(0, kCommentTextCount);
    // A championship goes to cup selection; any other mode goes to the pre-race selection.
    pushState(raceResultsStatics().s_championship ? State::CupSelect : State::PreRaceSelect);
}

void racerListUpdate() {
    const std::int32_t before = touchStatics().s_menuSelection;
    // The current car is loaded before the touch test so that `touchListScreen` can test a tap
    // against that car's sprite.
    ensureRacerCar(before);
    const bool tapped = touchListScreen(racerCarSprite(before));
    const bool unlocked = racerUnlocked(touchStatics().s_menuSelection);
    // A locked racer gets no left soft key, which is what `listChooseKeyShown` checks.
    setSoftKeys(unlocked ? 1 : -1, 2);
    const std::int32_t flags = unlocked ? kMenuChooseFlags : kMenuBrowseFlags;
    const bool chosen = handleMenuInput(1, -1, flags, flags, true);
    if (stateStatics().s_stateChangePending)
        return; // back
    // Lock is tested again on the selection after input, since the tap or keys may have moved it.
    if ((tapped || chosen) && racerUnlocked(touchStatics().s_menuSelection)) {
        chooseRacer(touchStatics().s_menuSelection);
        return;
    }
    // A new highlight loads its car and asks for a repaint; an unchanged one costs nothing.
    if (touchStatics().s_menuSelection != before) {
        ensureRacerCar(touchStatics().s_menuSelection);
        menuStatics().s_redraw = 1;
    }
}

void paintRacerCell(Graphics* g, std::int32_t entry, bool highlighted) {
    // Column is entry mod 3 and row is entry / 3: entry 4 sits at column 1, row 1, so x = 45 + 106
    // = 151 and y = 88 + 88 = 176.
    const std::int32_t x = kRacerCellX + kRacerCellStepX * (entry % kRacerGridColumns);
    const std::int32_t y = kRacerCellY + kRacerCellStepY * (entry / kRacerGridColumns);
    g->setColor(0);
    for (std::int32_t i = 1; i <= kBorder; ++i)
        g->drawRect(x - i, y - i, kRacerCellSize + 2 * i - 1, kRacerCellSize + 2 * i - 1);
    g->setColor(highlighted ? kHighlightCellColour : kCellColour);
    fillRect(g, x, y, kRacerCellSize, kRacerCellSize);
    // The badge is drawn only when the badge sprite has a frame for this entry, centred by its own
    // frame size.
    if (entry < spriteFrameCount(kRacerBadgeSprite))
        paintSpriteFrame(kRacerBadgeSprite, entry,
                         x + (kRacerCellSize - spriteFrameWidth(kRacerBadgeSprite, entry)) / 2,
                         y + (kRacerCellSize - spriteFrameHeight(kRacerBadgeSprite, entry)) / 2);
    // The lock cover is drawn after the badge so that it lies over it.
    if (!racerUnlocked(entry)) {
        setFillColor(kLockedCellCover);
        fillRectAlpha(g, x, y, kRacerCellSize, kRacerCellSize);
    }
}

// The highlighted car with its bottom left corner at the confirm corner. A
// locked one has no cover of its own (one the size of its frame stands as a
// dark box round the car): the note under it says it is locked.
void paintRacerCar(std::int32_t entry) {
    const std::int32_t car = racerCarSprite(entry);
    auto* sprite = static_cast<ASprite*>(spriteAt(car));
    // The class check guards the cast; a car not yet loaded is simply not drawn.
    if (!sprite || sprite->classId() != ASprite::kClassId)
        return;
    rt::IntArray* box = spriteStatics().s_rect;
    getFrameRect(sprite, box, kFullLeftCarFrame, 0, 0, 0);
    const std::int32_t left = rt::IntArray::get(box, 0);
    const std::int32_t bottom = rt::IntArray::get(box, 3);
    sprite->setCurrentPalette(kCarBodyPalette);
    // Subtracting the frame's left and bottom puts its bounding box's bottom-left corner at the
    // confirm corner, whatever the frame's origin: left -40 and bottom 10 draw at 440, 290.
    paintSpriteFrame(car, kFullLeftCarFrame, kRacerCarX - left, kRacerCarBottom - bottom);
}

// The choose key is shown, with the left soft key's label, while the
// highlighted racer can be chosen (the update gives the key no label
// otherwise).
bool listChooseKeyShown() {
    // All three must hold: the soft key has a label, the key rectangle has width, and the
    // highlighted racer is unlocked.
    return getSoftKeyLabel(touchStatics().s_leftSoftKey) && listChooseKeyRect()[2] > 0 &&
           racerUnlocked(touchStatics().s_menuSelection);
}

void paintListChooseKey() {
    if (!listChooseKeyShown())
        return;
    const auto [x, y, w, h] = listChooseKeyRect();
    paintSpriteFrame(kMenuItemSprite, kSoftKeyFrameOff, x, y);
    drawMenuText(kLabelFont, kSoftKeyPalette, getSoftKeyLabel(touchStatics().s_leftSoftKey), x + w / 2,
                 y + h / 2, kAnchorCentre);
}

void paintRacerGrid(Graphics* g) {
    const std::int32_t count = racerListCount();
    const std::int32_t selection = touchStatics().s_menuSelection;
    const std::int32_t w = screenWidth();
    const std::int32_t h = screenHeight();
    setFillColor(kGridLayer);
    // The whole screen is covered before the cells so that they stand out from the background
    // picture.
    fillRectAlpha(g, 0, 0, w, h);
    for (std::int32_t entry = 0; entry < count; ++entry)
        paintRacerCell(g, entry, entry == selection);
    rt::IntArray* definition = racerDefinition(selection);
    // Without a definition for the selection only the grid is drawn: no name, car, gauges or lock
    // note.
    if (!definition)
        return;
    paintSpriteFrame(kMenuFrameSprite, kNamePlateFrame, kDetailX, kNameY);
    drawMenuText(kLabelFont, 0, getString(getRacerNameText(selection)), kDetailX, kNameY, kAnchorCentre);
    paintRacerCar(selection);
    rt::IntArray* labels = rt::newIntArray(3);
    rt::IntArray* values = rt::newIntArray(3);
    const std::array<std::int32_t, 3> gauges = racerGaugeValues(selection);
    for (std::int32_t i = 0; i < 3; ++i) {
        // Gauge label texts are consecutive ids starting at `kFirstGaugeLabelText`.
        rt::IntArray::set(labels, i, kFirstGaugeLabelText + i);
        rt::IntArray::set(values, i, gauges[static_cast<std::size_t>(i)]);
    }
    paintGaugePanel(kGaugeLabelsX, kGaugesY, labels, values);
    if (!racerUnlocked(selection))
        drawMenuText(kLabelFont, 1, getString(kLockedRacerText), kDetailX, kLockedNoteY, kAnchorCentre);
}

void racerListPaint() {
    Graphics* g = loopStatics().s_graphics;
    // Nothing is drawn unless a repaint is due and a graphics context exists; `s_redraw` is
    // cleared only after a full paint.
    if (!mustRepaint() || !g)
        return;
    paintBackgroundPicture();
    paintRacerGrid(g);
    paintScreenHeader();
    // The racer's name runs in the bar between the choose key and Back.
    const auto key = listChooseKeyRect();
    paintHelpLine(listChooseKeyShown() ? key[0] + key[2] : 0);
    paintListChooseKey();
    menuStatics().s_redraw = 0;
}

void referenceEnter() {
    resetMenu(kReferenceEntryCount);
    menuStatics().s_titleText = getString(kHelpItemText);
    setHelpTexts(nullptr);
    setSoftKeys(-1, 2);
    menuStatics().s_redraw = 1;
}

void referenceUpdate() {
    const std::int32_t before = touchStatics().s_menuSelection;
    // The menu input's touch test takes the stylus on these arrows
    // (`touchOptionArrows`), which step the selection on this screen.
    buildScreenZones();
    (void)handleMenuInput(1, -1, kMenuBrowseFlags, kMenuBrowseFlags, true);
    if (touchStatics().s_menuSelection != before) {
        ensureRacerCar(touchStatics().s_menuSelection);
        menuStatics().s_redraw = 1;
    }
}

void referencePaint() {
    Graphics* g = loopStatics().s_graphics;
    if (!mustRepaint() || !g)
        return;
    const std::int32_t w = screenWidth();
    const std::int32_t h = screenHeight();
    paintSpriteFrame(kMenuBackgroundSprite, kBackgroundFrame, 0, 0);
    setFillColor(kReferenceLayer);
    fillRectAlpha(g, 0, 0, w, h);
    paintScreenHeader();
    // Clamped so that an out-of-range selection still shows a valid page.
    const std::int32_t entry = std::clamp(touchStatics().s_menuSelection, 0, kReferenceEntryCount - 1);
    // Titles and bodies alternate in pairs: entry 0 gives title 104 and body 105, and entry 4
    // gives title 112 and body 113, the first body with a picture.
    const std::int32_t title = (entry + kReferenceTitleBase) * 2;
    const std::int32_t body = title + 1;
    // The clip keeps the title and body inside their band; it is reset to the full screen before
    // the arrows and help line.
    setClip(g, 0, kReferenceClipY, w, kReferenceClipHeight);
    drawMenuText(kLabelFont, 1, getString(title), w / 2, kReferenceClipY, kAnchorTopCentre);
    std::int32_t textX = 60;
    const std::int32_t picture = referencePictureFrame(body);
    if (picture >= 0) {
        paintFrameIfPresent(kReferencePictureSprite, picture, textX, kReferenceClipY + 40);
        textX += spriteFrameWidth(kReferencePictureSprite, picture) + 20;
    }
    // With a picture the text starts 20 pixels right of it; the width keeps a 60-pixel margin on
    // the right as well as the left.
    drawTextBlock(kLabelFont, 0, getString(body), w - textX - 60, 0, textX, kReferenceClipY + 40,
                  kAnchorTopLeft);
    setClip(g, 0, 0, w, h);
    // The menu touch drops the zones after its test; the arrows stay.
    paintOptionArrows(buildScreenZones());
    paintHelpLine();
    menuStatics().s_redraw = 0;
}

} // namespace

std::int32_t racerListCount() {
    rt::ShortArray* counts = raceTableStatics().s_recordChunkSizes;
    if (!counts || counts->length() == 0)
        return 0;
    // The first value of the chunk-size table, clamped between 0 and the menu's item capacity.
    return std::clamp<std::int32_t>(rt::ShortArray::get(counts, 0), 0, kMenuItemCapacity);
}

std::int32_t racerCarSprite(std::int32_t entry) {
    return getRacerSpriteSet(entry);
}

std::array<std::int32_t, 3> racerGaugeValues(std::int32_t entry) {
    std::array<std::int32_t, 3> values{};
    const std::int32_t count = racerListCount();
    for (std::int32_t gauge = 0; gauge < 3; ++gauge) {
        std::int32_t least = INT32_MAX;
        std::int32_t most = INT32_MIN;
        // Each gauge scans every entry for its least and most measure; with no entries, least
        // stays above most and the gauge falls to 60.
        for (std::int32_t other = 0; other < count; ++other) {
            least = std::min(least, gaugeMeasure(other, gauge));
            most = std::max(most, gaugeMeasure(other, gauge));
        }
        // Computed in 64 bits so that subtracting extreme measures cannot overflow.
        const std::int64_t span = static_cast<std::int64_t>(most) - least;
        // The least measure maps to 20 and the most to 100: speeds 100, 150 and 200 give the
        // middle racer 20 + 80 * 50 / 100 = 60.
        values[static_cast<std::size_t>(gauge)] =
            span <= 0
                ? kAlikeGauge
                : kLeastGauge + static_cast<std::int32_t>(
                                    (100 - kLeastGauge) *
                                    (static_cast<std::int64_t>(gaugeMeasure(entry, gauge)) - least) / span);
    }
    return values;
}

std::int32_t referencePictureFrame(std::int32_t body) {
    const std::int32_t step = body - kFirstPicturedBody;
    // Only odd-step bodies 113, 115, ... 129 qualify: body 117 gives step 4, index 2 and frame 6,
    // while body 114 or 131 gives -1.
    if (step < 0 || step % 2 != 0 || step / 2 >= static_cast<std::int32_t>(std::size(kPicturedBodyFrames)))
        return -1;
    return kPicturedBodyFrames[step / 2];
}

void stateMenu14(std::int32_t message) {
    switch (message) {
    case kEnter:
        racerListEnter();
        break;
    case kUpdate:
        racerListUpdate();
        break;
    case kPaint:
        racerListPaint();
        break;
    case kExit:
        // On leaving, the selection is stored so that the next enter can highlight the same racer.
        rememberSelection(State::RacerList, touchStatics().s_menuSelection);
        break;
    default:
        break;
    }
}

void stateMenu31(std::int32_t message) {
    switch (message) {
    case kEnter:
        referenceEnter();
        break;
    case kUpdate:
        referenceUpdate();
        break;
    case kPaint:
        referencePaint();
        break;
    // The reference list ignores exit and any other message, so its selection is not remembered.
    default:
        break;
    }
}

void registerListScreens() {
    setStateHandler(State::RacerList, stateMenu14);
    setStateHandler(State::ReferenceList, stateMenu31);
}

} // namespace game
