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
// do. The two that make objects start a new runtime, untimed, every
// `kObjectsPerRuntime` iterations, before their garbage fills its heaps.
constexpr std::int64_t kObjectsPerRuntime = 10000;
const rt::RuntimeOptions kOptions{8 << 20, 8 << 20};

// A runtime, made again when `iteration` reaches the next round.
void renewEvery(benchmark::State& state, std::unique_ptr<rt::Runtime>& runtime, std::int64_t iteration) {
    if (iteration % kObjectsPerRuntime != 0)
        return;
    state.PauseTiming();
    runtime.reset();
    runtime = std::make_unique<rt::Runtime>(kOptions);
    state.ResumeTiming();
}

void stringBufferAppendInts(benchmark::State& state) {
    rt::Runtime runtime{kOptions};
    auto* text = rt::make<StringBuffer>(4096);
    std::size_t next = 0;
    for (auto _ : state) {
        if (text->length() > 4000)
            text->setLength(0);
        text->append(kValues[next]);
        next = (next + 1) % kValues.size();
    }
    benchmark::DoNotOptimize(text->units());
    state.SetItemsProcessed(state.iterations());
}

void stringBufferAppendLongs(benchmark::State& state) {
    rt::Runtime runtime{kOptions};
    auto* text = rt::make<StringBuffer>(4096);
    std::int64_t value = 1;
    for (auto _ : state) {
        if (text->length() > 4000)
            text->setLength(0);
        text->append(value);
        value = value * 7 + 3;
    }
    benchmark::DoNotOptimize(text->units());
    state.SetItemsProcessed(state.iterations());
}

// A split time as the display writes it: minutes, a unit, seconds, a unit,
// hundredths with their leading zero, into a fresh buffer of 16, as a string.
void stringBufferSplitText(benchmark::State& state) {
    auto runtime = std::make_unique<rt::Runtime>(kOptions);
    std::int32_t hundredths = 0;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        renewEvery(state, runtime, ++iteration);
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
    }
    state.SetItemsProcessed(state.iterations());
}

void stringValueOfInt(benchmark::State& state) {
    auto runtime = std::make_unique<rt::Runtime>(kOptions);
    std::size_t next = 0;
    std::int64_t iteration = 0;
    for (auto _ : state) {
        renewEvery(state, runtime, ++iteration);
        benchmark::DoNotOptimize(rt::String::valueOf(kValues[next]));
        next = (next + 1) % kValues.size();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(stringBufferAppendInts);
BENCHMARK(stringBufferAppendLongs);
BENCHMARK(stringBufferSplitText);
BENCHMARK(stringValueOfInt);

} // namespace
