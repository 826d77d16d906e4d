// Numbers appended to texts, as the race's head-up display builds its times,
// speeds, places and counts every frame: a buffer of 16 units made, a few
// numbers and units appended, and the text made into a string. Beside it the
// numbers alone appended to a buffer with room, and a number made into a
// string.

#include "classlib/lang/StringBuffer.h"
#include "runtime/Runtime.h"
#include "runtime/String.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <memory>

namespace {

using lib::StringBuffer;

// Values of the lengths the display shows: laps, places, speeds, times in
// hundredths, and a few long ones.
constexpr std::array<std::int32_t, 8> kValues{3, 12, 187, 5, 65432, 7, -40, 2147483647};

// No threads: nothing collects unless an allocation fails, which these never
// do.
const rt::RuntimeOptions kOptions{8 << 20, 8 << 20};
// Those that make objects start a new runtime, untimed, every this many
// iterations, before their garbage fills its heaps.
constexpr std::int64_t kIterationsPerRuntime = 10000;

// Appends `nextValue()` to a buffer with room, emptied before it fills.
template <class NextValue>
void appendToRoomyBuffer(benchmark::State& state, NextValue nextValue) {
    rt::Runtime runtime{kOptions};
    auto* text = rt::make<StringBuffer>(4096);
    for (auto _ : state) {
        if (text->length() > 4000)
            text->setLength(0);
        text->append(nextValue());
    }
    benchmark::DoNotOptimize(text->units());
    state.SetItemsProcessed(state.iterations());
}

// Runs `makeObjects()` in every iteration, in a runtime made again every
// `kIterationsPerRuntime` of them.
template <class MakeObjects>
void inRenewedRuntimes(benchmark::State& state, MakeObjects makeObjects) {
    std::unique_ptr<rt::Runtime> runtime;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        if (iteration++ % kIterationsPerRuntime == 0) {
            state.PauseTiming();
            runtime.reset();
            runtime = std::make_unique<rt::Runtime>(kOptions);
            state.ResumeTiming();
        }
        makeObjects();
    }
    state.SetItemsProcessed(state.iterations());
}

void stringBufferAppendInts(benchmark::State& state) {
    std::size_t next = 0;
    appendToRoomyBuffer(state, [&next] {
        std::int32_t value = kValues[next];
        next = (next + 1) % kValues.size();
        return value;
    });
}

void stringBufferAppendLongs(benchmark::State& state) {
    std::int64_t value = 1;
    appendToRoomyBuffer(state, [&value] {
        value = value * 7 + 3;
        return value;
    });
}

// A split time as the display writes it: minutes, a unit, seconds, a unit,
// hundredths with their leading zero, into a fresh buffer of 16, as a string.
void stringBufferSplitText(benchmark::State& state) {
    std::int32_t hundredths = 0;
    inRenewedRuntimes(state, [&hundredths] {
        auto* text = rt::make<StringBuffer>(16);
        text->append(hundredths / 6000);
        text->append(u':');
        text->append(hundredths / 100 % 60);
        text->append(u'.');
        if (hundredths % 100 < 10)
            text->append(std::int32_t{0});
        text->append(hundredths % 100);
        benchmark::DoNotOptimize(text->toString());
        hundredths = (hundredths + 1237) % 600000;
    });
}

void stringValueOfInt(benchmark::State& state) {
    std::size_t next = 0;
    inRenewedRuntimes(state, [&next] {
        benchmark::DoNotOptimize(rt::String::valueOf(kValues[next]));
        next = (next + 1) % kValues.size();
    });
}

BENCHMARK(stringBufferAppendInts);
BENCHMARK(stringBufferAppendLongs);
BENCHMARK(stringBufferSplitText);
BENCHMARK(stringValueOfInt);

} // namespace
