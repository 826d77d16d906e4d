/*
 * Seeds and steps the 48-bit generator state with atomic operations, and builds the integer, long
 * and float draws from `next`. The shared generator is kept in the `RandomStatics` record of the
 * static class, which the first `seedSharedRandom` fills.
 */
#include "classlib/util/Random.h"

#include "classlib/lang/System.h"
#include "runtime/Exceptions.h"
#include "runtime/StaticClass.h"
#include "runtime/javamath.h"

namespace lib {

namespace {

struct RandomStatics {
    java_util_Random* m_shared = nullptr;
    RT_REFERENCE_FIELDS(RandomStatics, rt::NoReferenceBase, m_shared)
};

} // namespace

// A new object is seen by no other thread yet: its constructors seed it without the monitor.
java_util_Random::java_util_Random()
    : Object(kClassId)
    , m_seed(scramble(java_lang_System::currentTimeMillis())) {
}

java_util_Random::java_util_Random(std::int64_t seed)
    : Object(kClassId)
    , m_seed(scramble(seed)) {
}

void java_util_Random::setSeed(std::int64_t seed) {
    m_seed.store(scramble(seed), std::memory_order_relaxed);
}

// A 32-bit draw shifts the 48-bit state right by 16 and keeps its top 32 bits, so it may be
// negative; next(31) shifts by 17 and is never negative.
std::int32_t java_util_Random::next(std::int32_t bits) {
    std::int64_t seed = m_seed.load(std::memory_order_relaxed);
    std::int64_t stepped;
    // A failed exchange (another thread stepped first) reloads `seed` and
    // steps from there.
    do {
        stepped = rt::ladd(rt::lmul(seed, kMultiplier), kAddend) & kMask;
    } while (!m_seed.compare_exchange_weak(seed, stepped, std::memory_order_relaxed));
    return static_cast<std::int32_t>(rt::lushr(stepped, 48 - bits));
}

std::int32_t java_util_Random::nextInt() {
    return next(32);
}

std::int32_t java_util_Random::nextInt(std::int32_t n) {
    if (n <= 0)
        return rt::raise(rt::ClassId::java_lang_IllegalArgumentException,
                         rt::getStaticClass().getConstantString(kBadBoundText));
    if ((n & -n) == n)
        return static_cast<std::int32_t>((std::int64_t{n} * next(31)) >> 31);
    std::int32_t bits;
    std::int32_t value;
    do {
        bits = next(31);
        value = bits % n;
    } while (rt::iadd(rt::isub(bits, value), n - 1) < 0);
    return value;
}

std::int64_t java_util_Random::nextLong() {
    // The low half is the signed next(32), so a negative one subtracts: a high word h and a low
    // half of -1 give (h << 32) - 1.
    std::int64_t high = rt::lshl(next(32), 32);
    return rt::ladd(high, next(32));
}

float java_util_Random::nextFloat() {
    return static_cast<float>(next(24)) / kFloatDivisor;
}

void java_util_Random::seedSharedRandom(std::int64_t seed) {
    RandomStatics& statics = rt::getStaticClass().statics<RandomStatics>();
    if (!statics.m_shared)
        statics.m_shared = rt::make<java_util_Random>(0);
    statics.m_shared->setSeed(seed);
}

java_util_Random* java_util_Random::shared() {
    return rt::getStaticClass().statics<RandomStatics>().m_shared;
}

} // namespace lib
