#include "game/racepaint/RaceOverlays.h"

#include "classlib/lang/StringBuffer.h"
#include "classlib/lang/System.h"
#include "game/framework/Anchors.h"
#include "game/framework/GameGraphics.h"
#include "game/framework/HudFrames.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/MenuFrames.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Overlay.h"
#include "game/framework/SpriteSlots.h"
#include "game/framework/States.h"
#include "game/framework/TextIds.h"
#include "game/framework/Texts.h"
#include "game/framework/Touch.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "game/race/sim/EventGoals.h"
#include "game/race/sim/HudState.h"
#include "game/race/sim/RaceCamera.h"
#include "game/race/sim/RaceGuide.h"
#include "game/race/sim/RaceTouch.h"
#include "game/race/state/Blink.h"
#include "game/race/state/RaceState.h"
#include "game/race/state/cEntity.h"
#include "game/race/view/RaceView.h"
#include "game/racepaint/Hud.h"
#include "game/racepaint/HudText.h"
#include "game/racepaint/RaceScene.h"
#include "game/racepaint/ResultScreens.h"
#include "game/racepaint/RoadsideView.h"
#include "game/sprite/ASprite.h"
#include "game/sprite/Font.h"
#include "game/sprite/OrvelLibPlayer.h"
#include "game/sprite/Paint.h"
#include "game/ui/MenuPaint.h"
#include "host/Log.h"
#include "platform/lcdui/Font.h"
#include "platform/lcdui/Graphics.h"
#include "platform/lcdui/pixels.h"
#include "runtime/Monitor.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <span>

namespace game {

namespace {

// Pinned layout of the weather strip: four layers down the upper screen.
constexpr std::int32_t kStripLayers[] = {20, 60, 110, 170};
constexpr std::int32_t kGuideShade = static_cast<std::int32_t>(0xBB000000u);
constexpr std::int32_t kLabelShade = static_cast<std::int32_t>(0xBB666666u);
// The guide's explanation: the shaded top of the screen, the box its text
// is laid out in (its top and width), and in the race the band shaded
// behind the guide's line alone (`kGuideLineBottom`).
constexpr std::int32_t kGuidePanelHeight = 200;
constexpr std::int32_t kGuideTextTop = 16;
constexpr std::int32_t kGuideTextWidth = 480;
constexpr std::int32_t kGuideLineBand = 30;
// The step that stops the car.
constexpr std::int32_t kGuideBrakeStep = 2;
// Every step but the last waits for the player and has its line; the last
// lesson's number is the one its line gives (steps count from 0, lessons
// from 1).
static_assert(kGuideStepTextCount == kGuideLastStep);
static_assert(kGuideStepNumberFrame == hudNumberFrame(kGuideJumpStep + 1) &&
              kGuideJumpStep + 1 == kGuideLastStep);

// The row of the left and right buttons.
std::int32_t sideButtonY() {
    return raceScreenHeight() / 2 - raceFrameHeight(kRaceTouchSprite, kLeftButtonPressedFrame) / 2;
}
// The row of the action button; in the guided race above the soft key.
std::int32_t actionButtonY() {
    const std::int32_t h4 = raceFrameHeight(kRaceTouchSprite, kActionButtonFrame);
    if (guidedMode())
        return raceScreenHeight() - raceFrameHeight(kMenuItemSprite, kAnswerFrame) - h4;
    return raceScreenHeight() - h4 - 10;
}

// The brake's hint: a key on the race's brake zone, the middle of the
// bottom edge (as wide and high as a soft key), lit while it blinks.
void paintBrakeHint(bool lit) {
    const std::int32_t w = raceFrameWidth(kMenuItemSprite, kSoftKeyFrameOff);
    const std::int32_t h = raceFrameHeight(kMenuItemSprite, kSoftKeyFrameOff);
    const std::int32_t x = raceScreenWidth() / 2 - w / 2;
    const std::int32_t y = raceScreenHeight() - h;
    paintRaceFrame(kMenuItemSprite, lit ? kSoftKeyFrame : kSoftKeyFrameOff, x, y);
    drawHudString(kLabelFont, kSoftKeyPalette, hudTableText(kGuideBrakeText), x + w / 2, y + h / 2,
                  kAnchorCentre);
}

void renderFinishPlayer() {
    rt::Object* object = hudStateStatics().s_finishPlayer;
    if (object && object->classId() == OrvelLibPlayer::kClassId)
        static_cast<OrvelLibPlayer*>(object)->render();
}

} // namespace

namespace {

// The frame-rate display's decimal point is the text that also joins pack
// names to part numbers.
constexpr std::int32_t kDecimalPoint = rt::constants::kPackPartSeparator;

rt::String* constantString(std::int32_t number) {
    return rt::getStaticClass().getConstantString(number);
}

// A rate in hundredths as whole frames, the decimal point and two digits.
void appendRate(lib::StringBuffer* text, std::int32_t hundredths) {
    text->append(hundredths / 100);
    text->append(constantString(kDecimalPoint));
    // The hundredths keep their leading zero: 25.05, not 25.5.
    if (hundredths % 100 < 10)
        text->append(std::int32_t{0});
    text->append(hundredths % 100);
}

} // namespace

void resetFpsCounter() {
    FpsCounterStatics& overlay = fpsCounterStatics();
    std::int64_t now = lib::java_lang_System::currentTimeMillis();
    overlay.s_fpsLastTick = now;
    overlay.s_fpsStartTick = now;
    overlay.s_fpsFrames = 0;
}

rt::String* paintFpsCounter() {
    FpsCounterStatics& overlay = fpsCounterStatics();
    const std::int64_t now = lib::java_lang_System::currentTimeMillis();
    const std::int64_t frameMs = std::max<std::int64_t>(now - overlay.s_fpsLastTick, 1);
    const auto instant = static_cast<std::int32_t>(100000 / frameMs);
    overlay.s_fpsFrames += 1;
    const std::int64_t totalMs = std::max<std::int64_t>(now - overlay.s_fpsStartTick, 1);
    // The product in 64 bits: in 32 it would wrap after some 21,000 frames.
    const auto average =
        static_cast<std::int32_t>(static_cast<std::int64_t>(overlay.s_fpsFrames) * 100000 / totalMs);
    overlay.s_fpsLastTick = now;

    auto* text = rt::make<lib::StringBuffer>(32);
    text->append(constantString(rt::constants::kFpsLabel));
    appendRate(text, instant);
    text->append(constantString(rt::constants::kFpsAverageLabel));
    appendRate(text, average);
    text->append(constantString(rt::constants::kFpsCarLabel));
    const cEntity* player = playerCar();
    text->append(player ? static_cast<std::int32_t>((std::int64_t{player->m_speed} * 36 / 10) >> 12) : 0);
    rt::String* shown = text->toString();

    platform::javax_microedition_lcdui_Graphics* graphics = loopStatics().s_graphics;
    if (!graphics)
        return shown;
    if (overlay.s_fpsBackground) {
        setColorRGB(0, 0, 0);
        platform::javax_microedition_lcdui_Font* font =
            platform::javax_microedition_lcdui_Font::getDefaultFont();
        fillRect(graphics, 0, 0, screenWidth(), font ? font->getHeight() : 0);
    }
    setColorRGB(255, 255, 255);
    drawString(shown, 0, 0, kAnchorTopLeft);
    return shown;
}

void weatherStaticInit() {
    WeatherStatics& w = weatherStatics();
    if (!w.s_weatherLayerY) {
        constexpr std::int32_t n = static_cast<std::int32_t>(std::size(kStripLayers));
        w.s_weatherLayerY = rt::newIntArray(n);
        for (std::int32_t i = 0; w.s_weatherLayerY && i < n; ++i)
            rt::IntArray::set(w.s_weatherLayerY, i, kStripLayers[i]);
    }
    if (!w.s_weatherParticles)
        initParticleField();
}

void initParticleField() {
    WeatherStatics& w = weatherStatics();
    if (!w.s_weatherParticles)
        w.s_weatherParticles = rt::newIntArray(kWeatherParticles * kParticleInts);
    rt::IntArray* field = w.s_weatherParticles;
    if (!field)
        return;
    for (std::int32_t i = 0; i < kWeatherParticles; ++i) {
        const std::int32_t at = i * kParticleInts;
        const bool flake = (i & 1) != 0;
        rt::IntArray::set(field, at + particle::kX, ((i * 97) % raceScreenWidth()) << 8);
        rt::IntArray::set(field, at + particle::kY, ((i * 53) % raceScreenHeight()) << 8);
        rt::IntArray::set(field, at + particle::kSpeedX, flake ? -20 - (i % 3) * 10 : -60);
        rt::IntArray::set(field, at + particle::kSpeedY, flake ? 60 + (i % 4) * 15 : 420 + (i % 5) * 20);
        rt::IntArray::set(field, at + particle::kKind, flake ? 1 : 0);
    }
}

void paintRaceNotice() {
    WeatherStatics& w = weatherStatics();
    const std::int32_t mode = roadsideView().s_weatherMode;
    w.s_weatherActive = mode == kStripWeather || mode == kParticleWeather ? 1 : 0;
    w.s_weatherLayersOn = mode == kStripWeather ? 1 : 0;
    if (mode == kStripWeather)
        paintWeatherStrip();
    else if (mode == kParticleWeather)
        paintWeatherParticles(loopStatics().s_graphics);
}

namespace {

// The modules the strip's layers may paint from indices, all layers together.
constexpr std::int32_t kMaxStripModules = 32;
// Where a module of the strip went: x, y, width, height and whether it blends.
constexpr std::int32_t kStripPlaceInts = 5;

// Whether the strip kept in the weather statics is made from `modules`,
// each at its place.
bool stripKeptFor(const PlainModule* modules, std::int32_t count) {
    const WeatherStatics& w = weatherStatics();
    if (!w.s_stripSources || !w.s_stripPlaces || !w.s_stripRows || w.s_stripSources->length() != count)
        return false;
    for (std::int32_t k = 0; k < count; ++k) {
        const PlainModule& m = modules[k];
        const std::int32_t place[kStripPlaceInts] = {m.x, m.y, m.width, m.height, m.alpha ? 1 : 0};
        if (rt::ObjectArray::get(w.s_stripSources, k) != m.pixels ||
            !std::ranges::equal(rt::IntArray::span(w.s_stripPlaces, k * kStripPlaceInts, kStripPlaceInts),
                                place))
            return false;
    }
    return true;
}

// The byte indices and colour table of `pixels` (width x height), each
// colour found in the table in the order of its first pixel; false when
// they hold more than 32 colours or the arrays could not be made.
bool indexModule(rt::IntArray* pixels, std::int32_t width, std::int32_t height, rt::ByteArray*& indices,
                 rt::IntArray*& colours) {
    const std::int32_t count = width * height;
    indices = rt::newByteArray(count);
    colours = rt::newIntArray(platform::pixels::kIndexedColours);
    if (!indices || !colours)
        return false;
    const auto entries = rt::IntArray::span(pixels, 0, count);
    const auto table = rt::IntArray::span(colours);
    const auto picks = rt::ByteArray::span(indices);
    std::int32_t used = 0;
    std::int32_t last = -1;
    for (std::int32_t i = 0; i < count; ++i) {
        const std::int32_t colour = entries[static_cast<std::size_t>(i)];
        if (last < 0 || table[static_cast<std::size_t>(last)] != colour) {
            const auto found = std::find(table.begin(), table.begin() + used, colour);
            last = static_cast<std::int32_t>(found - table.begin());
            if (last == used) {
                if (used == platform::pixels::kIndexedColours)
                    return false;
                table[static_cast<std::size_t>(used++)] = colour;
            }
        }
        picks[static_cast<std::size_t>(i)] = static_cast<std::int8_t>(last);
    }
    return true;
}

// The rows of a module, `width` x `height` indices into `colours`, that a
// blend changes: the first that names a colour of alpha above 0 and the
// count from there to the last such row; (0, 0) when none does.
struct ShownRows {
    std::int32_t first = 0;
    std::int32_t count = 0;
};

ShownRows shownRows(rt::ByteArray* indices, rt::IntArray* colours, std::int32_t width, std::int32_t height) {
    const auto picks = rt::ByteArray::span(indices, 0, width * height);
    const auto table = rt::IntArray::span(colours);
    const auto rowShown = [&](std::int32_t row) {
        const auto line =
            picks.subspan(static_cast<std::size_t>(row * width), static_cast<std::size_t>(width));
        return std::ranges::any_of(line, [&](std::int8_t pick) {
            return (static_cast<std::uint32_t>(table[static_cast<std::size_t>(pick & 31)]) >> 24) != 0;
        });
    };
    std::int32_t first = 0;
    while (first < height && !rowShown(first))
        ++first;
    std::int32_t end = height;
    while (end > first && !rowShown(end - 1))
        --end;
    return first < end ? ShownRows{first, end - first} : ShownRows{};
}

// Makes the kept strip from `modules`; a module of the same size and pixels
// as an earlier one (the mist's band repeats across the screen) shares its
// indices. False when a module holds more than 32 colours.
bool keepStrip(const PlainModule* modules, std::int32_t count) {
    WeatherStatics& w = weatherStatics();
    w.s_stripSources = nullptr;
    rt::ObjectArray* sources = rt::newObjectArray(count);
    rt::ObjectArray* indices = rt::newObjectArray(count);
    rt::ObjectArray* colours = rt::newObjectArray(count);
    rt::IntArray* places = rt::newIntArray(count * kStripPlaceInts);
    rt::IntArray* rows = rt::newIntArray(count * 2);
    if (!sources || !indices || !colours || !places || !rows)
        return false;
    for (std::int32_t k = 0; k < count; ++k) {
        const PlainModule& m = modules[k];
        std::int32_t same = 0;
        while (same < k &&
               !(modules[same].width == m.width && modules[same].height == m.height &&
                 std::ranges::equal(rt::IntArray::span(modules[same].pixels, 0, m.width * m.height),
                                    rt::IntArray::span(m.pixels, 0, m.width * m.height))))
            ++same;
        rt::ByteArray* picks = nullptr;
        rt::IntArray* table = nullptr;
        if (same < k) {
            picks = static_cast<rt::ByteArray*>(rt::ObjectArray::get(indices, same));
            table = static_cast<rt::IntArray*>(rt::ObjectArray::get(colours, same));
        } else if (!indexModule(m.pixels, m.width, m.height, picks, table)) {
            return false;
        }
        rt::ObjectArray::set(sources, k, m.pixels);
        rt::ObjectArray::set(indices, k, picks);
        rt::ObjectArray::set(colours, k, table);
        const ShownRows shown = m.alpha ? shownRows(picks, table, m.width, m.height) : ShownRows{0, m.height};
        rt::IntArray::set(rows, 2 * k, shown.first);
        rt::IntArray::set(rows, 2 * k + 1, shown.count);
        const std::int32_t place[kStripPlaceInts] = {m.x, m.y, m.width, m.height, m.alpha ? 1 : 0};
        std::ranges::copy(place, rt::IntArray::span(places, k * kStripPlaceInts, kStripPlaceInts).begin());
    }
    w.s_stripSources = sources;
    w.s_stripIndices = indices;
    w.s_stripColours = colours;
    w.s_stripPlaces = places;
    w.s_stripRows = rows;
    return true;
}

// The strip's layers, frame i at (x[i], y[i]), drawn from the kept indices;
// false, with nothing drawn, where the frames do not paint as plain blends
// of at most 32 colours.
bool paintIndexedStrip(const std::int32_t* x, const std::int32_t* y, std::int32_t layers) {
    ASprite* sprite = raceSprite(kWeatherStripSprite);
    Graphics* g = loopStatics().s_graphics;
    // Without the index blend's own lanes the frames' kept pixels draw faster.
    if (!sprite || !g || !platform::pixels::indexedRowsHaveLanes())
        return false;
    PlainModule modules[kMaxStripModules];
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < layers && i < sprite->getFrameCount(); ++i) {
        const std::int32_t found = plainFrameModules(sprite, g, i, modules + count, kMaxStripModules - count);
        if (found < 0)
            return false;
        for (std::int32_t k = count; k < count + found; ++k) {
            modules[k].x = rt::iadd(x[i], modules[k].x);
            modules[k].y = rt::iadd(y[i], modules[k].y);
        }
        count += found;
    }
    if (!stripKeptFor(modules, count) && !keepStrip(modules, count))
        return false;
    const WeatherStatics& w = weatherStatics();
    for (std::int32_t k = 0; k < count; ++k) {
        const PlainModule& m = modules[k];
        const std::int32_t first = rt::IntArray::get(w.s_stripRows, 2 * k);
        const std::int32_t rows = rt::IntArray::get(w.s_stripRows, 2 * k + 1);
        if (rows > 0)
            g->drawIndexedRGB(static_cast<rt::ByteArray*>(rt::ObjectArray::get(w.s_stripIndices, k)),
                              static_cast<rt::IntArray*>(rt::ObjectArray::get(w.s_stripColours, k)),
                              first * m.width, m.width, m.x, rt::iadd(m.y, first), m.width, rows, m.alpha);
    }
    return true;
}

} // namespace

void paintWeatherStrip() {
    WeatherStatics& w = weatherStatics();
    rt::IntArray* layers = w.s_weatherLayerY;
    if (!w.s_weatherLayersOn || !layers)
        return;
    const std::int32_t n = layers->length();
    const std::int32_t gap = n >= 2 ? rt::IntArray::get(layers, 1) - rt::IntArray::get(layers, 0) : 0;
    if (n >= 2 && gap == 0 && w.s_weatherReported != layers) {
        host::logf(host::LogCategory::Game,
                   "paintWeatherStrip: the first two layers lie at one height; no spread");
        w.s_weatherReported = layers;
    }
    std::int32_t x[kMaxStripModules];
    std::int32_t y[kMaxStripModules];
    std::int32_t shift = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t top = rt::IntArray::get(layers, i);
        if (i > 0 && gap != 0)
            shift += (top - rt::IntArray::get(layers, i - 1)) * w.s_weatherSpread / gap;
        if (i < kMaxStripModules) {
            x[i] = w.s_weatherOffsetX - shift;
            y[i] = top + w.s_weatherOffsetY;
        }
    }
    if (!w.s_stripIndicesOff && n <= kMaxStripModules && paintIndexedStrip(x, y, n))
        return;
    shift = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const std::int32_t top = rt::IntArray::get(layers, i);
        if (i > 0 && gap != 0)
            shift += (top - rt::IntArray::get(layers, i - 1)) * w.s_weatherSpread / gap;
        paintRaceFrame(kWeatherStripSprite, i, w.s_weatherOffsetX - shift, top + w.s_weatherOffsetY);
    }
}

void useStripIndices(bool on) {
    WeatherStatics& w = weatherStatics();
    w.s_stripIndicesOff = on ? 0 : 1;
    w.s_stripSources = nullptr;
    w.s_stripIndices = nullptr;
    w.s_stripColours = nullptr;
    w.s_stripPlaces = nullptr;
    w.s_stripRows = nullptr;
}

namespace {

// A particle's frame as one plain module (`plainFrameModules`), or not.
struct ParticleKind {
    bool plain = false;
    PlainModule module{};
};

ParticleKind particleKind(ASprite* sprite, Graphics* g) {
    ParticleKind kind;
    kind.plain = sprite && sprite->getFrameCount() > kWeatherParticleFrame &&
                 plainFrameModules(sprite, g, kWeatherParticleFrame, &kind.module, 1) == 1;
    return kind;
}

} // namespace

void paintWeatherParticles(platform::javax_microedition_lcdui_Graphics* g) {
    rt::IntArray* field = weatherStatics().s_weatherParticles;
    if (!g || !field)
        return;
    const rt::MonitorScope lock(g);
    const std::int32_t ms = loopStatics().s_frameMs;
    const std::int32_t width = raceScreenWidth() << 8;
    const std::int32_t height = raceScreenHeight() << 8;
    ASprite* drop = raceSprite(kRaindropSprite);
    ASprite* flake = raceSprite(kSnowflakeSprite);
    // A kind whose frame paints as a plain blend of its one module goes
    // straight to drawRGB: the frame's paint took several times the blend of
    // its hundred-odd pixels.
    const ParticleKind kinds[2] = {particleKind(drop, g), particleKind(flake, g)};
    const std::int32_t count = field->length() / kParticleInts;
    // The field's ints, held in place by the span on the stack for the loop.
    const std::span<std::int32_t> ints = rt::IntArray::span(field, 0, count * kParticleInts);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::span<std::int32_t> p = ints.subspan(static_cast<std::size_t>(i * kParticleInts),
                                                       static_cast<std::size_t>(kParticleInts));
        std::int32_t x = p[particle::kX] + p[particle::kSpeedX] * ms * 256 / 1000;
        std::int32_t y = p[particle::kY] + p[particle::kSpeedY] * ms * 256 / 1000;
        x = width > 0 ? ((x % width) + width) % width : 0;
        if (y >= height)
            y = y % height - (16 << 8);
        p[particle::kX] = x;
        p[particle::kY] = y;
        const bool isDrop = p[particle::kKind] == 0;
        ASprite* sprite = isDrop ? drop : flake;
        const ParticleKind& kind = kinds[isDrop ? 0 : 1];
        if (kind.plain) {
            const PlainModule& m = kind.module;
            g->drawRGB(m.pixels, 0, m.width, rt::iadd(x >> 8, m.x), rt::iadd(y >> 8, m.y), m.width, m.height,
                       m.alpha);
        } else if (sprite && sprite->getFrameCount() > 0) {
            paintFrame(sprite, g, kWeatherParticleFrame, x >> 8, y >> 8, 0, 0, 0);
        }
    }
}

void paintFinishOverlay() {
    const HudStateStatics& s = hudStateStatics();
    const cEntity* player = playerCar();
    const std::int32_t place = player ? player->m_racePosition : 0;
    if (s.s_finishShown && isBlinkOn())
        drawHudString(kLabelFont, 0, getString(kContinueText), raceScreenWidth() / 2, raceScreenHeight() - 14,
                      kAnchorCentre);
    const EventType type = currentEventType();
    if (type == EventType::Laps || type == EventType::Points) {
        renderFinishPlayer();
        if (s.s_finishShown)
            paintRaceFrame(kPlaceSprite, kFirstPlaceBannerFrame + place, s.s_finishX, s.s_finishY);
    } else if (type >= EventType::Distance && type <= EventType::OpenDistance && s.s_finishAnimShown) {
        renderFinishPlayer();
        if (raceStatics().s_raceResult == 0)
            paintRaceFrame(kPlaceSprite, kPlaceMarkFrame, s.s_finishX, s.s_finishY);
        else if (s.s_finishShown)
            paintRaceFrame(kPlaceSprite, kFirstMedalFrame + place, s.s_finishX, s.s_finishY);
    }
}

void paintGuideOverlay() {
    const EventGoalStatics& goals = eventGoalStatics();
    const std::int32_t step = goals.s_guideStep;
    Graphics* g = loopStatics().s_graphics;
    if (step >= kGuideSteps || !g)
        return;
    const std::int32_t width = raceScreenWidth();
    setFillColor(kGuideShade);
    const State state = stateStatics().s_state;
    if (state == State::RaceCountdown) {
        // The explanation shades the top of the screen until it is tapped
        // away; its text keeps left of the pause button.
        if (goals.s_guideTimer < 0) {
            fillRectAlpha(g, 0, 0, width, kGuidePanelHeight);
            const std::int32_t left =
                (width - spriteFrameWidth(kMenuItemSprite, kPauseFrameOff) - kGuideTextWidth) / 2;
            drawTextBlock(kLabelFont, 0, getString(kGuideText), kGuideTextWidth, 0,
                          left + kGuideTextWidth / 2, kGuideTextTop, kAnchorTopCentre);
            drawHudString(kLabelFont, 0, getString(kContinueText), width / 2, kGuideLineBottom,
                          kAnchorBottomCentre);
        }
        return;
    }
    if (state != State::Race)
        return;
    // In the race only the guide's line is shaded, so the road ahead stays
    // clear. The line says what the step waits for, then praises it done:
    // a step the player meets without words (the item box, the guide car to
    // fire at and aim back at, the coins, the ten-coin in the air) is a
    // step the player cannot know how to do.
    const cEntity* player = playerCar();
    const std::int32_t since = player ? player->m_collected - raceGuideStatics().s_guideCollectedBase : 0;
    fillRectAlpha(g, 0, kGuidePanelHeight - kGuideLineBand, width, kGuideLineBand);
    if (goals.s_guideTimer > 0)
        drawHudString(kLabelFont, 0, getString(kGuideRunningText), width / 2, kGuideLineBottom,
                      kAnchorBottomCentre);
    // The step's line is centred in the band left of the collecting step's
    // count.
    std::int32_t lineRight = width;
    // Each hint blinks over the control it teaches, where the race draws it.
    const bool blink = isBlinkOn() && !isPointerInRectArray(touchStatics().s_pauseZone);
    const std::int32_t w1 = raceFrameWidth(kRaceTouchSprite, kLeftButtonPressedFrame);
    switch (step) {
    case 0:
        paintRaceFrame(kRaceTouchSprite, blink ? kLeftButtonPressedFrame : kLeftButtonFrame, w1 / 4,
                       sideButtonY());
        break;
    case 1:
        paintRaceFrame(kRaceTouchSprite, blink ? kRightButtonPressedFrame : kRightButtonFrame,
                       width - w1 / 4 - w1, sideButtonY());
        break;
    case kGuideBrakeStep:
        paintBrakeHint(blink);
        break;
    case 3:
        paintRaceFrame(kRaceTouchSprite, blink ? kActionButtonPressedFrame : kActionButtonFrame, 15,
                       actionButtonY());
        break;
    case kGuideCollectStep: {
        paintHudCollectedGauge();
        if (since < kGuideCollectTarget) {
            lib::StringBuffer* text = clearedHudBuffer();
            text->append(constantText(rt::constants::kGuideCollectedLabel));
            text->append(since);
            takeHudBuffer();
            // Centred at 600 as long as it fits there: a longer label moves
            // left, to end a few pixels short of the screen's edge, so that
            // the edge does not cut the count.
            constexpr std::int32_t kEdgeGap = 8;
            const std::int32_t half = hudBufferWidth(kLabelFont) / 2 + kEdgeGap;
            const std::int32_t x = 600 + half > width ? width - half : 600;
            drawHudBuffer(kLabelFont, 0, x, kGuideLineBottom, kAnchorBottomCentre);
            lineRight = x - half;
        }
        break;
    }
    case kGuideJumpStep:
        // The last lesson's number, which its line names.
        paintRaceFrame(kHudNumberSprite, kGuideStepNumberFrame, 50, 95);
        break;
    default:
        break;
    }
    if (goals.s_guideTimer == 0 && step < kGuideStepTextCount)
        drawHudString(kLabelFont, 0, hudTableText(kFirstGuideStepText + step), lineRight / 2,
                      kGuideLineBottom, kAnchorBottomCentre);
}

void paintTouchControls() {
    const std::int32_t w = raceFrameWidth(kRaceTouchSprite, kLeftButtonPressedFrame);
    const std::int32_t y = sideButtonY();
    paintRaceFrame(kRaceTouchSprite, isPointerOnRaceLeftHalf() ? kLeftButtonPressedFrame : kLeftButtonFrame,
                   w / 4, y);
    paintRaceFrame(kRaceTouchSprite,
                   isPointerOnRaceRightHalf() ? kRightButtonPressedFrame : kRightButtonFrame,
                   raceScreenWidth() - w / 4 - w, y);
    paintRaceFrame(kRaceTouchSprite, isPointerOnRaceButton() ? kActionButtonPressedFrame : kActionButtonFrame,
                   15, actionButtonY());
    if (currentEventType() == EventType::StopAndGo)
        paintBrakeHint(isPointerOnBottomButtonInRace());
}

void paintRace() {
    const bool finished = raceFinished();
    paintRaceScene();
    if (!finished)
        paintTouchControls();
    paintRaceNotice();
    if (!finished) {
        paintHud();
        if (guidedMode())
            paintGuideOverlay();
    } else {
        paintFinishOverlay();
    }
    if (fpsCounterStatics().s_fpsShown)
        (void)paintFpsCounter();
}

void paintRacePicture() {
    switch (pictureState()) {
    case State::TrackFlyover:
        paintRaceScene();
        paintFlyoverText();
        break;
    case State::RacerIntro: {
        paintRaceScene();
        paintRacerIntroText();
        const CameraStatics& camera = cameraStatics();
        paintRacerIntroLabels(camera.s_tourState == kTourDwelling, camera.s_tourRacer);
        break;
    }
    case State::RaceCountdown:
        paintRaceStart();
        if (guidedMode())
            paintGuideOverlay();
        // The frame-rate counter of the countdown's frames, over the picture.
        if (fpsCounterStatics().s_fpsShown)
            (void)paintFpsCounter();
        break;
    case State::Race:
        paintRace();
        break;
    case State::RaceResults:
        // Under a menu the finished race; its own state adds the results.
        paintRaceScene();
        if (stateStatics().s_state == State::RaceResults)
            paintResults();
        break;
    default:
        paintRaceScene();
        break;
    }
}

void paintFlyoverText() {
    if (isBlinkOn())
        drawHudString(kLabelFont, 0, getString(kContinueText), raceScreenWidth() / 2,
                      raceScreenHeight() - raceScreenHeight() / 8, kAnchorTopCentre);
}

void paintRacerIntroText() {
    if (isBlinkOn())
        drawHudString(kLabelFont, 0, getString(kContinueText), raceScreenWidth() / 2, raceScreenHeight() - 45,
                      kAnchorTopCentre);
}

void paintRacerIntroLabels(bool dwelling, std::int32_t racerIndex) {
    if (!dwelling)
        return;
    paintRacerLabel(racerAt(racerIndex - 1));
    paintRacerLabel(racerAt(racerIndex));
}

void paintRacerLabel(const cEntity* car) {
    Graphics* g = loopStatics().s_graphics;
    ASprite* labels = raceSprite(kStartSprite);
    if (!car || !g || !labels || kNameTagFrame >= labels->getFrameCount())
        return;
    const std::int32_t x = car->m_screenX;
    const std::int32_t y = car->m_screenY - ((50 * car->m_screenScale + 2048) >> 12);
    // The text box, the shade and the name's black bar; a name wider than
    // the text box widens all three.
    rt::IntArray* box = raceFrameBox(labels, kNameTagFrame, kNameTagTextBox);
    if (!box)
        return;
    const std::int32_t textX = rt::IntArray::get(box, 0);
    const std::int32_t textY = rt::IntArray::get(box, 1);
    const std::int32_t textW = rt::IntArray::get(box, 2);
    const std::int32_t nameW = hudStringWidth(kLabelFont, car->m_name);
    const std::int32_t extra = nameW > textW ? nameW - textW : 0;
    box = raceFrameBox(labels, kNameTagFrame, kNameTagShadeBox);
    const std::int32_t right = rt::IntArray::get(box, 0) + rt::IntArray::get(box, 2) + extra + x;
    const std::int32_t shift = right > raceScreenWidth() ? right - raceScreenWidth() : 0;
    setFillColor(kLabelShade);
    fillRectAlpha(g, rt::IntArray::get(box, 0) + x - shift, rt::IntArray::get(box, 1) + y,
                  rt::IntArray::get(box, 2) + extra, rt::IntArray::get(box, 3));
    box = raceFrameBox(labels, kNameTagFrame, kNameTagRuleBox);
    g->setColor(0);
    fillRect(g, rt::IntArray::get(box, 0) + x - shift, rt::IntArray::get(box, 1) + y,
             rt::IntArray::get(box, 2) + extra, rt::IntArray::get(box, 3));
    paintFrame(labels, g, kNameTagFrame, x, y, 0, 0, 0);
    drawHudString(kLabelFont, 0, car->m_name, (textW + extra) / 2 - shift + textX + x, textY + y,
                  kAnchorTopCentre);
}

} // namespace game
