/*
 * Runs timed sprite animations that loop a set number of times and paints them scaled, and keeps a
 * fixed-size pool of them for short effects. Each pool slot pairs a player with a four-int paint
 * request, and a player may also carry the offset of a four-int record in the shared record list.
 * Each frame, updateZoomAnimPool advances playing players and frees stopped ones, cutting their
 * records out of the list. setAnimPoolSlot fills a slot's request, and paintAnimPool then paints
 * it once and clears it. The painter statics hold one player's palette and alpha only for the
 * length of its paint call.
 */
#include "game/sprite/ZoomPlayers.h"

#include "game/framework/HudFrames.h"
#include "game/framework/RaceSceneFrames.h"
#include "game/framework/SpriteSlots.h"
#include "game/sprite/Scaler.h"
#include "game/sprite/ZoomCache.h"
#include "runtime/Runtime.h"
#include "runtime/StaticClass.h"
#include "runtime/checks.h"
#include "runtime/javamath.h"

#include <algorithm>
#include <array>

namespace game {

namespace {

using rt::IntArray;
using rt::ObjectArray;

// Size of both a paint request and a pool record, so every offset into either array steps by 4.
constexpr std::int32_t kRecordInts = 4;

// Every player made here starts stopped, not in use and with record offset -1, so the pool treats
// it as free until it is started.
ZoomedAnimPlayer* makePlayer(rt::ClassId id) {
    ZoomedAnimPlayer* player = rt::makeAs<ZoomedAnimPlayer>(id);
    player->reset(false);
    return player;
}

// Gives null for an empty slot or an object of another class, so callers can skip it. Both class
// ids are accepted because one C++ class serves both.
ZoomedAnimPlayer* poolPlayer(std::int32_t slot) {
    rt::Object* object = ObjectArray::get(zoomPoolStatics().s_zoomAnimPool, slot);
    if (object && (object->classId() == rt::ClassId::ZoomedAnimPlayer ||
                   object->classId() == rt::ClassId::PreZoomedAnimPlayer))
        return static_cast<ZoomedAnimPlayer*>(object);
    return nullptr;
}

// `list` without its four ints at `offset` (a new array); `list` itself
// when they do not lie inside it.
IntArray* withoutRecord(IntArray* list, std::int32_t offset) {
    const std::int32_t length = rt::lengthOf(list);
    // With length 12, offset 8 passes (8 <= 8) and offset 9 does not. The "no record" value -1
    // also leaves the list unchanged.
    if (offset < 0 || offset > length - kRecordInts)
        return list;
    IntArray* shorter = rt::newIntArray(length - kRecordInts);
    const auto from = IntArray::span(list);
    const auto to = IntArray::span(shorter);
    // With length 12 and offset 4, ints 0..3 stay in place and ints 8..11 move to 4..7, giving 8
    // ints.
    std::copy(from.begin(), from.begin() + offset, to.begin());
    std::copy(from.begin() + offset + kRecordInts, from.end(), to.begin() + offset);
    return shorter;
}

} // namespace

ZoomedAnimPlayer::ZoomedAnimPlayer(rt::ClassId id)
    : Object(id) {
}

void ZoomedAnimPlayer::start(std::int32_t sprite, std::int32_t animation, std::int32_t duration,
                             std::int32_t loops) {
    start(sprite, animation, 0, duration, loops);
}

void ZoomedAnimPlayer::start(std::int32_t sprite, std::int32_t animation, std::int32_t flags,
                             std::int32_t duration, std::int32_t loops) {
    m_sprite = sprite;
    m_animation = animation;
    m_flags = flags;
    m_duration = duration;
    // A loop count of 0 plays once. -1 is kept, and update treats it as endless.
    m_loops = loops == 0 ? 1 : loops;
    m_loopsLeft = m_loops;
    m_time = 0;
    m_stopped = 0;
    m_inUse = 1;
    // A fresh start carries no record, so updateZoomAnimPool cuts nothing for this player unless
    // an offset of 0 or more is set later.
    m_recordOffset = -1;
}

void ZoomedAnimPlayer::update(std::int32_t dt) {
    if (m_stopped)
        return;
    m_time = rt::iadd(m_time, dt);
    // Reaching the duration exactly still shows the last frame. With duration 1000, time 1000
    // stays and 1001 wraps.
    if (m_time <= m_duration)
        return;
    // Only one duration is taken off per call. With loops 3, duration 1000 and dt 1200 from 0,
    // time becomes 200 and loopsLeft 2. A loopsLeft of 0 matches no branch, so time keeps growing.
    if (m_loopsLeft > 1) {
        m_time = rt::isub(m_time, m_duration);
        --m_loopsLeft;
    } else if (m_loopsLeft == 1) {
        stop();
    } else if (m_loopsLeft == -1) {
        m_time = rt::isub(m_time, m_duration);
    }
}

void ZoomedAnimPlayer::paint(std::int32_t x, std::int32_t y, std::int32_t scale, std::int32_t flags,
                             bool fade, std::int32_t alpha) {
    if (m_stopped)
        return;
    ZoomStatics& z = zoomStatics();
    // An alpha of 300 paints at 255 and -5 at 0. -1 stays -1, meaning no alpha.
    const std::int32_t clamped = m_alpha == -1 ? -1 : std::clamp(m_alpha, 0, 255);
    // The caller's flags are combined with the player's by exclusive or, so a caller mirror bit 1
    // on a player with flags 1 cancels the mirroring. Only the zoomed path also passes the
    // caller's alpha on.
    if (isPreZoomed()) {
        // The player's palette settings are set just for this call and put back to palette 0, no
        // alpha palette and alpha -1. Later paints by other callers therefore do not inherit them.
        z.s_preZoomAlphaPalette = m_alphaPalette;
        z.s_preZoomPalette = m_palette;
        z.s_preZoomAlpha = clamped;
        (void)paintPreZoomedAnim(m_sprite, m_animation, scale, x, y, flags ^ m_flags, m_time, m_duration,
                                 m_bank != 0, fade);
        z.s_preZoomPalette = 0;
        z.s_preZoomAlphaPalette = 0;
        z.s_preZoomAlpha = -1;
        return;
    }
    z.s_zoomAlphaPalette = m_alphaPalette;
    z.s_zoomPalette = m_palette;
    z.s_zoomAlpha = clamped;
    (void)paintZoomedAnim(m_sprite, m_animation, scale, x, y, flags ^ m_flags, m_time, m_duration,
                          m_bank != 0, fade, alpha);
    z.s_zoomPalette = 0;
    z.s_zoomAlphaPalette = 0;
    z.s_zoomAlpha = -1;
}

void ZoomedAnimPlayer::stop() {
    m_stopped = 1;
    // In the pool, a stopped player that is still in use is freed by the next updateZoomAnimPool.
    m_time = 0;
}

// Sprite, animation, flags, palette and whether the player is taken are all kept; only the play
// state rewinds.
void ZoomedAnimPlayer::restart() {
    m_stopped = 0;
    m_loopsLeft = m_loops;
    m_time = 0;
}

void ZoomedAnimPlayer::reset(bool bank) {
    m_stopped = 1;
    // -1 marks no sprite, no animation, no alpha and no record.
    m_sprite = m_animation = m_alpha = m_recordOffset = -1;
    m_flags = 0;
    m_palette = 0;
    m_alphaPalette = 0;
    m_time = m_duration = m_loops = m_loopsLeft = 0;
    m_inUse = 0;
    m_bank = bank ? 1 : 0;
}

void ZoomedAnimPlayer::init(std::int32_t sprite, std::int32_t animation, std::int32_t duration,
                            std::int32_t loops, bool bank) {
    // start marks the player taken, so that mark is undone here. m_alphaPalette keeps whatever
    // value it had.
    start(sprite, animation, 0, duration, loops);
    m_inUse = 0;
    m_palette = 0;
    m_alpha = -1;
    m_bank = bank ? 1 : 0;
}

// Unlike reset, this leaves the player not stopped, with record offset 0. Its alpha is also 0
// rather than the -1 that means no alpha, so a paint would use alpha 0.
void ZoomedAnimPlayer::clear() {
    m_sprite = m_animation = m_flags = 0;
    m_bank = 0;
    m_palette = 0;
    m_alphaPalette = 0;
    m_alpha = m_time = m_duration = m_loops = m_loopsLeft = 0;
    m_stopped = m_inUse = 0;
    m_recordOffset = 0;
}

namespace {

// Uses the same rule as paint, so both painter set-ups store alpha as paint would.
std::int32_t clampedPainterAlpha(std::int32_t alpha) {
    return alpha == -1 ? -1 : std::clamp(alpha, 0, 255);
}

} // namespace

void clearZoomPainter() {
    setZoomPainter(0, false, -1);
}

void setZoomPainterPalette(std::int32_t palette) {
    zoomStatics().s_zoomPalette = palette;
}

void setZoomPainter(std::int32_t palette, bool alphaPalette, std::int32_t alpha) {
    ZoomStatics& z = zoomStatics();
    z.s_zoomPalette = palette;
    z.s_zoomAlphaPalette = alphaPalette ? 1 : 0;
    z.s_zoomAlpha = clampedPainterAlpha(alpha);
}

// Each call makes a new int[8], replacing any earlier one.
void makeZoomSpare() {
    zoomStatics().s_zoomSpare = rt::newIntArray(8);
}

void clearPreZoomPainter() {
    setPreZoomPainter(0, false, -1);
}

void setPreZoomPainterPalette(std::int32_t palette) {
    zoomStatics().s_preZoomPalette = palette;
}

void setPreZoomPainter(std::int32_t palette, bool alphaPalette, std::int32_t alpha) {
    ZoomStatics& z = zoomStatics();
    z.s_preZoomPalette = palette;
    z.s_preZoomAlphaPalette = alphaPalette ? 1 : 0;
    z.s_preZoomAlpha = clampedPainterAlpha(alpha);
}

void makePreZoomSpare() {
    zoomStatics().s_preZoomSpare = rt::newIntArray(8);
}

// A, C, D and F loop endlessly, while B and E play once. The pool is set up only after all six
// players exist.
void createAnimPlayers() {
    ZoomPoolStatics& p = zoomPoolStatics();
    constexpr rt::ClassId kZoomed = rt::ClassId::ZoomedAnimPlayer;
    constexpr rt::ClassId kPreZoomed = rt::ClassId::PreZoomedAnimPlayer;
    // Each player is kept in its static before the next is made.
    p.s_fxPlayerA = makePlayer(kPreZoomed);
    p.s_fxPlayerA->start(kItemBoxSprite, kItemBoxAnim, 2000, -1);
    p.s_fxPlayerB = makePlayer(kZoomed);
    p.s_fxPlayerB->start(kTrackEffectSprite, kTrackEffectAnim, 2000, 1);
    p.s_fxPlayerC = makePlayer(kPreZoomed);
    p.s_fxPlayerC->start(kCoinSprite, kRoadCoinAnim, 1000, -1);
    p.s_fxPlayerE = makePlayer(kZoomed);
    p.s_fxPlayerE->start(kCoinSprite, kSpareCoinAnim, 1000, 1);
    p.s_fxPlayerD = makePlayer(kZoomed);
    p.s_fxPlayerD->start(kCoinSprite, kRoadCoinStackAnim, 1000, -1);
    p.s_fxPlayerF = makePlayer(kPreZoomed);
    p.s_fxPlayerF->start(kHeldItemSprite, kHeldItemAnim, 1000, -1);
    initZoomAnimPool();
    const std::int32_t lengths[2] = {5, 4};
    p.s_fxTable = static_cast<ObjectArray*>(rt::newMultiArray("[[I", lengths));
}

void initZoomAnimPool() {
    ZoomPoolStatics& p = zoomPoolStatics();
    // A null pool marks the first call. Later calls keep the same player objects and leave
    // s_poolRecordList untouched.
    if (!p.s_zoomAnimPool) {
        p.s_zoomAnimPool = rt::newObjectArray(kZoomAnimPoolSize);
        for (std::int32_t i = 0; i < kZoomAnimPoolSize; ++i)
            ObjectArray::set(p.s_zoomAnimPool, i, makePlayer(rt::ClassId::ZoomedAnimPlayer));
        p.s_effectPaintRequests = rt::newIntArray(kZoomAnimPoolSize * kRecordInts);
        return;
    }
    for (std::int32_t i = 0; i < kZoomAnimPoolSize; ++i) {
        if (ZoomedAnimPlayer* player = poolPlayer(i)) {
            player->stop();
            player->release();
        }
    }
    // Zeroing also clears every paint flag, so nothing is painted until it is requested again.
    std::ranges::fill(IntArray::span(p.s_effectPaintRequests), 0);
}

void updateZoomAnimPool(std::int32_t dt) {
    // Offsets of the records to drop; at most one per slot.
    std::array<std::int32_t, kZoomAnimPoolSize> dropped{};
    std::size_t count = 0;
    for (std::int32_t i = 0; i < kZoomAnimPoolSize; ++i) {
        ZoomedAnimPlayer* player = poolPlayer(i);
        // Free slots are skipped. A player in use that is already stopped is freed in this same
        // pass.
        if (!player || !player->m_inUse)
            continue;
        if (!player->m_stopped) {
            // A player that stops during this update stays in use until the next call.
            player->update(dt);
            continue;
        }
        // A player without a record (-1) is freed without touching the list.
        if (player->m_recordOffset >= 0)
            dropped[count++] = player->m_recordOffset;
        player->release();
    }
    // Largest first, so that each cut leaves the smaller offsets in place.
    std::sort(dropped.begin(), dropped.begin() + static_cast<std::ptrdiff_t>(count), std::greater<>());
    ZoomPoolStatics& p = zoomPoolStatics();
    for (std::size_t d = 0; d < count; ++d) {
        const std::int32_t offset = dropped[d];
        // With records at 0, 4 and 8 and players at 4 and 8 dropped, the order is 8 then 4. The
        // list goes from 12 ints to 8, then to 4, and the player at 0 keeps its offset.
        p.s_poolRecordList = withoutRecord(p.s_poolRecordList, offset);
        for (std::int32_t i = 0; i < kZoomAnimPoolSize; ++i)
            if (ZoomedAnimPlayer* player = poolPlayer(i); player && player->m_recordOffset > offset)
                player->m_recordOffset -= kRecordInts;
    }
}

std::int32_t findFreeZoomAnim() {
    for (std::int32_t i = 0; i < kZoomAnimPoolSize; ++i)
        if (ZoomedAnimPlayer* player = poolPlayer(i); player && !player->m_inUse)
            return i;
    return 0;
}

void setAnimPoolSlot(std::int32_t slot, std::int32_t x, std::int32_t y, std::int32_t scale, bool paint) {
    IntArray* requests = zoomPoolStatics().s_effectPaintRequests;
    // Slot 3 writes ints 12..15. The request stays until paintAnimPool clears its flag.
    const std::int32_t values[kRecordInts] = {x, y, scale, paint ? 1 : 0};
    for (std::int32_t i = 0; i < kRecordInts; ++i)
        IntArray::set(requests, slot * kRecordInts + i, values[i]);
}

void paintAnimPool() {
    IntArray* requests = zoomPoolStatics().s_effectPaintRequests;
    for (std::int32_t i = 0; i < kZoomAnimPoolSize; ++i) {
        ZoomedAnimPlayer* player = poolPlayer(i);
        if (!player)
            continue;
        const std::int32_t at = i * kRecordInts;
        // Only a flag of exactly 1 paints. paint5 uses caller flags 0, so only the player's own
        // flags apply, at alpha 255 with no fade.
        if (!player->m_stopped && IntArray::get(requests, at + 3) == 1)
            player->paint5(IntArray::get(requests, at), IntArray::get(requests, at + 1),
                           IntArray::get(requests, at + 2), 0);
        // The flag is cleared whether or not the slot was painted, so a request lasts one frame
        // and must be set again each frame.
        IntArray::set(requests, at + 3, 0);
    }
}

} // namespace game
