/*
 * Checks java_util_Random against fixed first draws and against Model, a separate computation of
 * the same 48-bit linear congruential generator. Model keeps the state as a 32-bit low part and a
 * 16-bit high part. The tests step the generator and Model side by side, one method at a time, so
 * the first draw that differs is reported. Further tests cover draws shared by two host threads,
 * the float divisor, refused bounds, and the shared generator that seedSharedRandom makes.
 */
#include "classlib/util/Random.h"
#include "tests/classlib/LangUtilFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <iterator>
#include <thread>
#include <vector>

namespace {

using lib::java_util_Random;

// An independent model of the generator: the state as a 32-bit low part and
// a 16-bit high part, stepped with 32-bit products, as the generator is
// described rather than as it is written.
struct Model {
    std::uint32_t low = 0;
    std::uint32_t high = 0;

    // The seed is XORed with the multiplier 0x5DEECE66D and split at bit 32; for seed 0 that gives
    // low 0xDEECE66D and high 5, which is the state 0x5DEECE66D checked below.
    explicit Model(std::uint64_t seed)
        : low(static_cast<std::uint32_t>(seed) ^ 0xDEECE66Du)
        , high((static_cast<std::uint32_t>(seed >> 32) ^ 5u) & 0xFFFFu) {}

    std::int32_t next(int bits) {
        // Take the state as H*2^32+L and the multiplier as 5*2^32+0xDEECE66D. The product modulo
        // 2^48 is then L*0xDEECE66D plus the cross terms L*5+H*0xDEECE66D shifted up by 32. H*5
        // lands at 2^64 and drops out. The cross terms need only their low 16 bits, so their
        // 32-bit wraparound does no harm.
        std::uint64_t product = std::uint64_t{low} * 0xDEECE66Du;
        std::uint32_t middle = low * 5u + high * 0xDEECE66Du;
        product += std::uint64_t{middle} << 32;
        product += 11;
        low = static_cast<std::uint32_t>(product);
        high = static_cast<std::uint32_t>(product >> 32) & 0xFFFFu;
        std::uint64_t state = (std::uint64_t{high} << 32) | low;
        // Returns the top `bits` of the 48 bits. For 32 bits the cast makes the result signed; for
        // fewer it is never negative, and for 31 it is state >> 17.
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(state >> (48 - bits)));
    }
    std::int32_t nextInt(std::int32_t n) {
        // For n a power of two, the top bits are scaled: n 16 gives next(31) >> 27, and n 1 always
        // gives 0.
        if ((n & (n - 1)) == 0)
            return static_cast<std::int32_t>((static_cast<std::int64_t>(n) * next(31)) >> 31);
        for (;;) {
            std::int64_t bits = next(31);
            // A value from the last, partial block is drawn again. With n 0x7FFFFFFF, a draw of
            // 0x7FFFFFFF leaves value 0 and a block ending at 2^32-3, so it is refused; the sums
            // are 64-bit and cannot overflow.
            std::int64_t value = bits % n;
            // The block of n values starting at bits - value must end below 2^31.
            if (bits - value + (n - 1) < (std::int64_t{1} << 31))
                return static_cast<std::int32_t>(value);
        }
    }
    std::int64_t nextLong() {
        std::int64_t high32 = next(32);
        std::int64_t low32 = next(32);
        // The low draw is signed and sign-extends, so a negative one takes 2^32 off: high 1 and
        // low -1 give 0xFFFFFFFF.
        return static_cast<std::int64_t>((static_cast<std::uint64_t>(high32) << 32) +
                                         static_cast<std::uint64_t>(low32));
    }
};

struct RandomTest : testing_support::LangUtilTest {};

TEST_F(RandomTest, SeedZeroGivesThePublishedFirstDraws) {
    auto* random = rt::make<java_util_Random>(0);
    EXPECT_EQ(random->state(), 0x5DEECE66D);
    EXPECT_EQ(random->nextInt(10), 0);
    EXPECT_EQ(rt::make<java_util_Random>(0)->nextInt(16), 11);
    EXPECT_EQ(rt::make<java_util_Random>(0)->nextInt(), -1155484576);
    EXPECT_EQ(rt::make<java_util_Random>(42)->nextInt(), -1170105035);
    // setSeed keeps only the low 48 bits of seed XOR multiplier.
    random->setSeed(-1);
    EXPECT_EQ(random->state(), (~std::int64_t{0x5DEECE66D}) & java_util_Random::kMask);
}

TEST_F(RandomTest, ThousandDrawsOfEachMethodMatchTheModel) {
    for (std::int64_t seed : {std::int64_t{0}, std::int64_t{12345}, std::int64_t{-987654321987}}) {
        SCOPED_TRACE(seed);
        auto* random = rt::make<java_util_Random>(seed);
        Model model(static_cast<std::uint64_t>(seed));
        for (int i = 0; i < 1000; ++i) {
            // bits runs from 1 to 32 in turn, so each width is checked about 31 times per seed.
            int bits = 1 + i % 32;
            ASSERT_EQ(random->next(bits), model.next(bits)) << "next(" << bits << ") draw " << i;
        }
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(random->nextInt(), model.next(32)) << "nextInt draw " << i;
        // Powers of two, small bounds, and bounds whose last block is most of 2^31 (many rejections).
        const std::int32_t bounds[] = {1, 2, 16, 1 << 30, 3, 10, 1000, 0x40000001, 0x7FFFFFFF, 0x55555556};
        for (int i = 0; i < 1000; ++i) {
            std::int32_t n = bounds[i % std::size(bounds)];
            ASSERT_EQ(random->nextInt(n), model.nextInt(n)) << "nextInt(" << n << ") draw " << i;
        }
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(random->nextLong(), model.nextLong()) << "nextLong draw " << i;
        // 16777220.0f is exactly 2^24+4 as a float, the value that kFloatDivisor holds as the bits
        // 0x4B800002.
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(random->nextFloat(), static_cast<float>(model.next(24)) / 16777220.0f)
                << "nextFloat draw " << i;
        EXPECT_FALSE(rt::exceptionPending());
    }
}

// Two threads drawing at once share out the one sequence: every step of it
// is drawn exactly once, none lost, none taken twice.
TEST_F(RandomTest, DrawsFromTwoThreadsShareOutTheOneSequence) {
    constexpr int kDraws = 20000;
    auto* random = rt::make<java_util_Random>(4242);
    std::vector<std::int32_t> drawn[2];
    std::thread threads[2];
    for (int t = 0; t < 2; ++t) {
        // These are plain std::threads, not guest tasks; each writes only to its own vector, so
        // the generator is the only thing shared.
        threads[t] = std::thread([random, &out = drawn[t]] {
            out.reserve(kDraws);
            for (int i = 0; i < kDraws; ++i)
                out.push_back(random->nextInt());
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    Model model(4242);
    std::vector<std::int32_t> expected;
    for (int i = 0; i < 2 * kDraws; ++i)
        expected.push_back(model.next(32));
    std::vector<std::int32_t> all = drawn[0];
    all.insert(all.end(), drawn[1].begin(), drawn[1].end());
    // Only the sorted multisets can be compared, since the interleaving decides which thread gets
    // which draw. The draw after the joins then shows that the state moved exactly 40000 steps.
    std::sort(all.begin(), all.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(all, expected);
    EXPECT_EQ(random->nextInt(), model.next(32));
}

TEST_F(RandomTest, NextFloatDividesBySixteenMillionTwoHundredTwenty) {
    EXPECT_EQ(std::bit_cast<std::uint32_t>(java_util_Random::kFloatDivisor), 0x4B800002u);
    EXPECT_LT(16777215.0f / java_util_Random::kFloatDivisor, 1.0f);
    auto* random = rt::make<java_util_Random>(7);
    for (int i = 0; i < 1000; ++i) {
        float value = random->nextFloat();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
    }
}

TEST_F(RandomTest, ABoundBelowOneIsRefusedWithoutAStep) {
    auto* random = rt::make<java_util_Random>(99);
    std::int64_t before = random->state();
    // INT32_MIN has a single bit set, like a power of two, yet it must be refused as well.
    for (std::int32_t n : {0, -5, INT32_MIN}) {
        EXPECT_EQ(random->nextInt(n), 0);
        EXPECT_EQ(pendingMessage(), testing_support::kBadBoundText);
        EXPECT_EQ(takePending(), rt::ClassId::java_lang_IllegalArgumentException);
        EXPECT_EQ(random->state(), before);
    }
}

TEST_F(RandomTest, TheSharedGeneratorIsMadeOnceAndReseeded) {
    // No generator is shared until seedSharedRandom runs.
    EXPECT_EQ(java_util_Random::shared(), nullptr);
    java_util_Random::seedSharedRandom(777);
    java_util_Random* shared = java_util_Random::shared();
    ASSERT_NE(shared, nullptr);
    std::int32_t first[3] = {shared->nextInt(), shared->nextInt(), shared->nextInt()};
    // Reseeding with 777 keeps the same object and replays the same three draws.
    java_util_Random::seedSharedRandom(777);
    EXPECT_EQ(java_util_Random::shared(), shared);
    for (std::int32_t expected : first)
        EXPECT_EQ(shared->nextInt(), expected);
    // The static is a root.
    runtime.getObjectManager().gc(rt::ObjectManager::kAllocationFailure & ~rt::ObjectManager::kMarkNewest);
    EXPECT_FALSE(shared->isFreed());
}

} // namespace
