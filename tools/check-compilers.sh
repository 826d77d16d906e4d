#!/usr/bin/env bash
# Determinism across compilers: the game built with GCC and with clang must
# run the same replays to the same state and frame hashes, frame for frame,
# and make the same demo set. Not run by the test command (tools/test.sh):
# CI is at its time budget, and a clang build of the game and its tests takes
# as long again as the release build. Run it by hand after a change to
# arithmetic, to an order of evaluation or to a library call that the game's
# or mkdata's results depend on.
#
# Builds build/release (GCC, as the test command builds it) and build/clang
# (clang++, Release) as far as the checks need, then compares:
#   - the demo sets that each build's mkdata writes, file for file;
#   - the hashes of the headless demo (tools/demo/demo.script) and of a
#     steered race of every race row (the golden race's script on the demo
#     set), each build's `vorlax` on a fresh copy of the GCC build's set;
#   - the golden replay: each build's own test against the recorded state
#     hashes (tests/game/race/golden-race.txt, recorded with GCC), and the
#     state and frame hashes of its `vorlax` run (golden-race-hashes.txt in
#     each build's tests folder) against each other;
#   - the recorded pictures in the clang build: the demo's (tests/demo), the
#     front end's golden frames and the tour's frames.
# Prints one line a check and "N passed, N failed" at the end; exit status
# 0 when every check passed. VORLAX_JOBS sets the build's parallel jobs
# (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
    echo "clang++ is not installed (Debian's package clang)"
    exit 1
fi
jobs=${VORLAX_JOBS:-$(nproc)}
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1
gcc_build=build/release
clang_build=build/clang
targets=(vorlax mkdata game_tests demo_tests)

cmake -S . -B "$gcc_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON >/dev/null
cmake -S . -B "$clang_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER=clang \
    -DCMAKE_CXX_COMPILER=clang++ -DBUILD_BENCHMARKS=OFF >/dev/null
for build in "$gcc_build" "$clang_build"; do
    echo "building ${targets[*]} in $build"
    cmake --build "$build" -j "$jobs" --target "${targets[@]}" >"$build/check-compilers-build.log" 2>&1 || {
        tail -n 40 "$build/check-compilers-build.log"
        echo "the build in $build failed (its log: $build/check-compilers-build.log)"
        exit 1
    }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/vorlax-compilers.XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0
failed=0
check() {
    local name=$1
    shift
    if "$@" >"$work/check.log" 2>&1; then
        echo "same: $name"
        passed=$((passed + 1))
    else
        echo "DIFFERENT: $name"
        sed -n '1,12p' "$work/check.log"
        failed=$((failed + 1))
    fi
}

# Two hash files, the first differing line named.
same_hashes() {
    local gcc=$1 clang=$2
    [ -s "$gcc" ] || {
        echo "$gcc is missing or empty"
        return 1
    }
    if ! cmp -s "$gcc" "$clang"; then
        echo "first difference (frame, state hash, frame hash; GCC <, clang >):"
        diff "$gcc" "$clang" | sed -n '1,6p'
        return 1
    fi
}

# The demo set, written by each build's mkdata.
"$gcc_build/tools/mkdata/mkdata" "$work/set-gcc" >/dev/null
"$clang_build/tools/mkdata/mkdata" "$work/set-clang" >/dev/null
check "the demo set made by mkdata" diff -r "$work/set-gcc" "$work/set-clang"

# A fresh copy of the GCC build's demo set (without the record stores of
# earlier runs), as the run command plays it.
fresh_set() {
    rm -rf "$1"
    mkdir -p "$1"
    find "$work/set-gcc" -maxdepth 1 -type f ! -name 'rms_*' -exec cp {} "$1" \;
}
# run_both NAME ARGUMENTS...: each build's vorlax, headless, with ARGUMENTS,
# on its own fresh set; their hash files compared.
run_both() {
    local name=$1 build kind
    shift
    for kind in gcc clang; do
        build=$gcc_build
        [ "$kind" = clang ] && build=$clang_build
        fresh_set "$work/run-$kind"
        "$build/game/vorlax" --headless "$@" --hashes "$work/$name-$kind.txt" --log "$work/$name-$kind.log" \
            "$work/run-$kind" >/dev/null 2>&1 || true
    done
    local frames
    frames=$( (wc -l <"$work/$name-gcc.txt") 2>/dev/null || echo 0)
    check "$name: $frames frames" same_hashes "$work/$name-gcc.txt" "$work/$name-clang.txt"
}

run_both "the demo script" --script tools/demo/demo.script
for row in 0 1 2 3 4 5; do
    run_both "race row $row" --race "$row" --script tests/game/race/golden-race.script
done

# The golden replay in each build: its test holds the state hashes to the
# recording; the frame hashes of its program run are compared here.
for build in "$gcc_build" "$clang_build"; do
    rm -f "$build/tests/golden-race-hashes.txt"
done
check "the golden replay in the GCC build against its recording" \
    "$gcc_build/tests/game_tests" --gtest_filter='GoldenReplay.*'
check "the golden replay in the clang build against the GCC recording" \
    "$clang_build/tests/game_tests" --gtest_filter='GoldenReplay.*'
check "the golden replay's state and frame hashes" \
    same_hashes "$gcc_build/tests/golden-race-hashes.txt" "$clang_build/tests/golden-race-hashes.txt"

# Pictures recorded with GCC, seen in the clang build.
check "the demo's recorded pictures in the clang build" "$clang_build/tests/demo_tests"
check "the golden frames and the tour's frames in the clang build" \
    "$clang_build/tests/game_tests" --gtest_filter='GoldenFrames*:TourFrames*'

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
