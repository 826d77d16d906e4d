/*
 * Implements the race's wrapping integer helpers. Every add, subtract, multiply or shift that may
 * overflow goes through uint32_t (u, s), so the result wraps as a Java int would and C++ signed
 * overflow never happens; the 64-bit forms widen before the operation. Draws go to the framework's
 * random generator. The array helpers build new runtime arrays and leave the old ones alone,
 * except insertDescending, which works in place.
 */
#include "game/race/data/RaceKernel.h"

#include "game/framework/GameRandom.h"

#include <cassert>
#include <climits>
#include <thread>

namespace game {

namespace {

std::uint32_t u(std::int32_t v) {
    return static_cast<std::uint32_t>(v);
}
std::int32_t s(std::uint32_t v) {
    return static_cast<std::int32_t>(v);
}

#ifndef NDEBUG
// The thread of the first draw; every later draw must come from it. A host
// value, not a guest reference.
std::thread::id g_drawThread;
#endif

} // namespace

std::int32_t mulWrap(std::int32_t a, std::int32_t b) {
    return s(u(a) * u(b));
}

std::int32_t fixMul32(std::int32_t a, std::int32_t b) {
    // The +2048 rounds to the nearest unit before the arithmetic shift. 0.5 * 0.5: 2048 * 2048 =
    // 4194304, plus 2048, shifted by 12, gives 1024 (0.25).
    return s(u(a) * u(b) + 2048u) >> 12;
}

std::int32_t fixMul64(std::int32_t a, std::int32_t b) {
    // 100000 * 100000 would wrap in 32 bits; here (10000000000 + 2048) >> 12 gives 2441406.
    return s(static_cast<std::uint32_t>((std::int64_t{a} * b + 2048) >> 12));
}

std::int32_t divOrZero(std::int32_t a, std::int32_t b) {
    if (b == 0)
        return 0;
    // The negation is done in unsigned, so INT_MIN / -1 gives INT_MIN instead of trapping as a
    // signed division would.
    if (b == -1)
        return s(0u - u(a));
    return a / b;
}

std::int32_t trackDistance(std::int32_t lapA, std::int32_t segA, std::int32_t posA, std::int32_t lapB,
                           std::int32_t segB, std::int32_t posB, std::int32_t segmentCount) {
    // With laps 2 and 1, segments 1 and 30, and 32 segments: (1 * 32) - 30 + 1 = 3 segments, so
    // with posA 100 and posB 900 the result is 3072 - 900 + 100 = 2272.
    const std::uint32_t segments = (u(lapA) - u(lapB)) * u(segmentCount) - u(segB) + u(segA);
    return s((segments << kSegmentShift) - u(posB) + u(posA));
}

std::int32_t ringDistance(std::int32_t segA, std::int32_t posA, std::int32_t segB, std::int32_t posB,
                          std::int32_t segmentCount) {
    std::int32_t d = s(u(segA) - u(segB));
    const std::int32_t half = segmentCount / 2;
    // With 32 segments, segA 1 and segB 30 give d = -29, which is below -16 and becomes 3; the
    // result is then 3072 plus posA minus posB.
    if (d > half)
        d = s(u(d) - u(segmentCount));
    else if (d < -half)
        d = s(u(d) + u(segmentCount));
    return s((u(d) << kSegmentShift) - u(posB) + u(posA));
}

std::int32_t kmhToSpeed(std::int32_t kmh) {
    // 36 km/h gives (36 << 12) * 10 / 36 = 40960, that is 10.0 units per second.
    return s((u(kmh) << 12) * 10u) / 36;
}

std::int32_t lerpClamped(std::int32_t a, std::int32_t b, std::int32_t t) {
    t = t < 0 ? 0 : (t > kRaceOne ? kRaceOne : t);
    // With a = 100, b = 200 and t = 2048: (100 * 2048 + 2048) >> 12 = 50, so the result is 150.
    std::int64_t step = (std::int64_t{s(u(b) - u(a))} * t + 2048) >> 12;
    return s(u(a) + static_cast<std::uint32_t>(step));
}

std::int32_t frameMsToTime(std::int32_t ms) {
    ms = ms < 0 ? 0 : (ms > 1000 ? 1000 : ms);
    // A 16 ms frame gives 65536 / 1000 = 65. The clamp keeps ms << 12 below 2^31.
    return (ms << 12) / 1000;
}

std::int32_t msToTime(std::int32_t ms) {
    return s(static_cast<std::uint32_t>((std::int64_t{ms} << 12) / 1000));
}

std::int32_t timeToMs(std::int32_t time) {
    // 4096 (one second) gives 1000, and 2048 gives 500.
    return static_cast<std::int32_t>(std::int64_t{time} * 1000 >> 12);
}

std::uint32_t unsignedMagnitude(std::int32_t v) {
    return v < 0 ? 0u - u(v) : u(v);
}

std::int32_t magnitudeMod(std::int32_t draw, std::int32_t k) {
    return k < 1 ? 0 : randomInRange(draw, 0, k);
}

std::int32_t raceRandom(std::int32_t k) {
#ifndef NDEBUG
    // The first draw fixes the thread that later draws are checked against.
    if (g_drawThread == std::thread::id())
        g_drawThread = std::this_thread::get_id();
    assert(g_drawThread == std::this_thread::get_id() && "race draws belong to the game thread");
#endif
    return k < 1 ? 0 : getRandom(0, k);
}

rt::IntArray* growIntArray(rt::IntArray* a, std::int32_t n) {
    std::int32_t oldLength = rt::lengthOf(a);
    std::int64_t wanted = std::int64_t{oldLength} + n;
    // The length is clamped to 0..INT32_MAX. Length 3 with n = 2 gives 5 elements, the last two
    // -1; a negative n cuts the copy short.
    auto length = static_cast<std::int32_t>(wanted < 0 ? 0 : (wanted > INT32_MAX ? INT32_MAX : wanted));
    rt::IntArray* grown = rt::newIntArray(length);
    for (std::int32_t i = 0; i < length; ++i)
        rt::IntArray::set(grown, i, i < oldLength ? rt::IntArray::get(a, i) : -1);
    return grown;
}

rt::IntArray* removeIntRange(rt::IntArray* a, std::int32_t from, std::int32_t count) {
    if (!a || from < 0 || from >= a->length() || count < 0 || count > a->length() - from)
        return nullptr;
    rt::IntArray* kept = rt::newIntArray(a->length() - count);
    for (std::int32_t i = 0, j = 0; i < a->length(); ++i)
        if (i < from || i >= from + count)
            rt::IntArray::set(kept, j++, rt::IntArray::get(a, i));
    return kept;
}

void insertDescending(rt::IntArray* a, std::int32_t v) {
    if (!a)
        return;
    std::int32_t at = 0;
    // The scan passes equal values, so v goes after them. [9, 7, 3] with 5 gives [9, 7, 5]; with 8
    // it gives [9, 8, 7]; with 2 the array stays as it is.
    while (at < a->length() && rt::IntArray::get(a, at) >= v)
        ++at;
    if (at == a->length())
        return;
    for (std::int32_t i = a->length() - 1; i > at; --i)
        rt::IntArray::set(a, i, rt::IntArray::get(a, i - 1));
    rt::IntArray::set(a, at, v);
}

} // namespace game
