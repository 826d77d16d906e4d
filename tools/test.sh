#!/usr/bin/env bash
# Builds every configuration and runs every check, after installing what is
# missing. Each configuration compiles only what it runs:
#   release   Release (the game at -O3, the tests' own code at -Og): the
#             program, the suites whose outcome is this build's own (the
#             golden frames and replay, the screen tour, the demo's run, the
#             data writer, the pacing, the race release's heap figures), and
#             a short pass of each benchmark
#   sanitize  AddressSanitizer + UndefinedBehaviorSanitizer: every test, the
#             corpus replays among them, and in the same run the runtime,
#             class-library, platform and game tests under collection stress
#             (the gc-stress/ tests: VORLAX_GC_STRESS=1, a collection before
#             every allocation, the game's =paths, a collection on each
#             allocating path; each followed by the check for unlisted
#             references); a game suite with a stress copy runs as that copy
#   tsan      ThreadSanitizer: the threading tests alone (built while the
#             release tests run)
# and, on the release build's sources, the checks: every file that its batch
# compiles after others parsed alone (a missing include shows), the naming
# rules (clang-tidy on each batch of the program's layers and data writers)
# and the layer, name and batch checks.
# Each stage prints its name when it starts and its wall and CPU seconds (user
# + system, every process it ran) when it ends; the last lines sum them up. CPU
# seconds over a machine's cores estimate its wall time for the parallel
# parts. A few stages run beside the ones after them (their output shows when
# the run waits for them); the total's wall time is the run's, start to end.
# VORLAX_JOBS sets the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/deps.sh
ensure_packages

jobs=${VORLAX_JOBS:-$(nproc)}
# A full run's build folders take about 3 GB (the sanitizer build 2.2 of
# it), its compiler cache and kept check results about 150 MB more. A disk
# that fills part way fails the run with the linker's bus error or an
# archiver's write error, far from the cause: say it first.
disk_free_mb=$(df -Pm . | awk 'NR == 2 { print $4 }')
if [ -n "$disk_free_mb" ] && [ "$disk_free_mb" -lt 4096 ]; then
    echo "=== warning: ${disk_free_mb} MB free on the disk of $PWD; a run from nothing needs about 4,000 MB" >&2
fi
# ccache keeps its own cache (~/.cache/ccache), which survives fresh clones on
# this machine; paths are taken relative to the checkout so clones share it.
# Its depend mode takes the headers a compile read from the compiler's own
# list of them (-MD) instead of running the preprocessor first to find them:
# a compile the cache misses then costs what it costs without ccache, where
# the preprocessor's run had added half a second to each (about 300 CPU-s to
# a cold run). A hit is found as before.
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1 CCACHE_DEPEND=1

stage_times=()
current_stage=""
total_cpu=0
run_start=$EPOCHREALTIME
# Each stage runs in a subshell that counts the CPU seconds of what it ran
# into a file of its own here: stages may run side by side, and a stage's
# figure is then its own, not also another's that ended meanwhile.
stage_dir=$(mktemp -d)
declare -A apart_pids=()
# The summary, also when a stage fails (set -e ends the script there); the
# stages still running beside it are stopped.
print_stage_times() {
    local status=$? name
    for name in "${!apart_pids[@]}"; do
        kill_tree "${apart_pids[$name]}"
    done
    echo "=== stage times"
    printf '%s\n' "${stage_times[@]}"
    local wall
    wall=$(awk -v a="$run_start" -v b="$EPOCHREALTIME" 'BEGIN { printf "%.0f", b - a }')
    printf '%-26s %5s s %6s s CPU (wall: start to end, stages side by side counted once)\n' total "$wall" "$total_cpu"
    if [ "$status" -ne 0 ] && [ -n "$current_stage" ]; then
        echo "=== failed: $current_stage"
    fi
    rm -rf "$stage_dir"
}
trap print_stage_times EXIT
kill_tree() {
    local child
    for child in $(pgrep -P "$1" || true); do
        kill_tree "$child"
    done
    kill "$1" 2>/dev/null || true
}
# Sets children_cpu to the CPU seconds (user + system) of this shell's
# finished child processes, with their own children: what the machine worked,
# whatever its cores. `times` runs in the shell itself (a command substitution
# would count only the subshell's own children).
children_cpu=0
read_children_cpu() {
    local file
    file=$(mktemp)
    times >"$file"
    children_cpu=$(awk 'NR == 2 {
        n = 0
        for (i = 1; i <= 2; i++) { split($i, t, "m"); sub("s", "", t[2]); n += t[1] * 60 + t[2] }
        printf "%.0f", n
    }' "$file")
    rm -f "$file"
}
# timed FILE COMMAND...: in a subshell of its own, runs COMMAND and, however
# it ends (set -e too), writes its wall and CPU seconds into FILE.
timed() {
    timed_file=$1
    shift
    timed_start=$EPOCHREALTIME
    read_children_cpu
    timed_cpu=$children_cpu
    trap 'read_children_cpu
          awk -v a="$timed_start" -v b="$EPOCHREALTIME" -v c="$((children_cpu - timed_cpu))" \
              "BEGIN { printf \"%.0f %d\\n\", b - a, c }" >"$timed_file"' EXIT
    "$@"
}
# Adds stage NAME's figures to the summary.
record_stage() {
    local name=$1 seconds=0 cpu=0
    [ -f "$stage_dir/$name.time" ] && read -r seconds cpu <"$stage_dir/$name.time"
    echo "=== $name: $seconds s, $cpu s CPU"
    stage_times+=("$(printf '%-26s %5s s %6s s CPU' "$name" "$seconds" "$cpu")")
    total_cpu=$((total_cpu + cpu))
}
# stage NAME COMMAND...: runs COMMAND as one timed stage: wall and CPU seconds.
stage() {
    local name=$1
    shift
    echo "=== $name"
    current_stage=$name
    (timed "$stage_dir/$name.time" "$@")
    record_stage "$name"
    current_stage=""
}
# stage_apart NAME COMMAND...: starts COMMAND as a stage that runs beside the
# stages after it, its output kept until `join_stage NAME` waits for it,
# shows the output and fails the run if it failed. A stage goes apart where
# it would otherwise leave cores idle: warm, the tests of one build wait on
# their longest few while the next build or test run could take the rest.
stage_apart() {
    local name=$1
    shift
    echo "=== $name (beside the stages that follow)"
    (timed "$stage_dir/$name.time" "$@") >"$stage_dir/$name.log" 2>&1 &
    apart_pids[$name]=$!
}
join_stage() {
    local name=$1 status=0
    wait "${apart_pids[$name]}" || status=$?
    unset "apart_pids[$name]"
    echo "=== $name: its output"
    cat "$stage_dir/$name.log"
    if [ "$status" -ne 0 ]; then
        current_stage=$name
        record_stage "$name"
        return "$status"
    fi
    record_stage "$name"
}

# configure NAME CMAKE-OPTIONS...: the build folder build/NAME (the sanitizer
# builds optimise as RelWithDebInfo does, -O2; options may override it).
configure() {
    local name=$1
    shift
    cmake -S . -B "build/$name" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}

# The SDL back-end's tests need an X display: give them a virtual one when
# there is none (they skip themselves without any).
with_display=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
    with_display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
run_tests() {
    local name=$1
    shift
    "${with_display[@]}" ctest --timeout 600 --test-dir "build/$name" --output-on-failure -j "$jobs" "$@"
}

# The benchmarks must keep running; a short pass proves it.
run_benchmarks() {
    # They read the demo set as the tests do (tests/support/DemoSet.h): made
    # once, not in every benchmark's set-up.
    local set=$PWD/build/release/tests/demo-set.bin
    [ -f "$set" ] || build/release/tests/support/write_demo_set "$set"
    # Side by side, each in a process of its own; a failing one shows its
    # output and fails the stage.
    local bench status=0 pids=() names=() i
    local logs=build/release/bench/logs
    mkdir -p "$logs"
    for bench in build/release/bench/bench_*; do
        [ -f "$bench" ] && [ -x "$bench" ] || continue
        VORLAX_TEST_DEMO_SET=$set "$bench" --benchmark_min_time=0.01 >"$logs/${bench##*/}.log" 2>&1 &
        pids+=($!)
        names+=("${bench##*/}")
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            echo "benchmark ${names[$i]} failed:"
            cat "$logs/${names[$i]}.log"
            status=1
        fi
    done
    return "$status"
}

# The folders whose sources are checked by tools/check-sources.py: every
# source compiles alone, the tests' and the harnesses' too; the naming rules
# hold for the layers of the program and the data writers beside them. The
# tests, benchmarks and fuzz harnesses are held to no naming rule: their
# names are test and case names, read by nothing but GoogleTest and their
# reader, and checking them cost as much as checking the program.
checked_folders='host|runtime|classlib|platform|game|tools|tests|bench|fuzz'
named_folders='host|runtime|classlib|platform|game|tools'
# The layer, name and batch checks, and tools/check-sources.py on the release
# build's compiler runs, their results kept by content: side by side (the
# first three read the tree with a process per step and wait on them more
# than they compute: in a warm run they took as long as the parses that
# remained), each one's output shown in turn, the stage failing when any of
# them fails.
run_checks() {
    local out status=0 i
    out=$(mktemp -d)
    local -a pids=()
    bash tools/check-layers.sh >"$out/0" 2>&1 &
    pids+=($!)
    bash tools/check-names.sh >"$out/1" 2>&1 &
    pids+=($!)
    bash tools/check-batches.sh >"$out/2" 2>&1 &
    pids+=($!)
    python3 tools/check-sources.py build/release "$jobs" "($checked_folders)/" "($named_folders)/" >"$out/3" 2>&1 &
    pids+=($!)
    for i in "${!pids[@]}"; do
        wait "${pids[$i]}" || status=1
        cat "$out/$i"
    done
    rm -rf "$out"
    return "$status"
}

# The release tests leave cores idle while their longest tests finish: the
# ThreadSanitizer build (a small one: the threading tests and what they link)
# compiles beside them, at a lower priority, its output kept in a log that is
# shown when it fails.
release_tests_and_tsan_build() {
    local log=build/tsan/build.log status=0
    nice -n 10 cmake --build build/tsan -j "$jobs" >"$log" 2>&1 &
    local build=$!
    run_tests release -R "$release_suites" || status=1
    if ! wait "$build"; then
        echo "=== the tsan build failed ($log):"
        tail -n 60 "$log"
        status=1
    fi
    return "$status"
}

# Every suite runs in the sanitizer build, which makes every check the release
# build would and its own; the release build runs the suites whose outcome is
# the build's own: the pictures and hashes the shipped code must give (the
# golden frames and replay, the screen tour), the demo run and the data
# writer, the pacing that only optimised code keeps, and the heap figures
# that a sanitizer's allocator changes. What this gives up: a fault that only
# the -O3 code of a suite outside these shows and no sanitizer sees (the
# whole game runs at -O3 in the tour, the demo and the golden replay).
# Those of the game compile into a program of their own (game_shipped_tests,
# its suites listed as shipped/<suite>), which spares the release build the
# rest of the game's suites.
shipped_suites='GoldenFrames.*:GoldenReplay.*:TourFrames.*:DemoPacing.*:RaceRelease.*'
release_suites='^(demo/Demo|tools/Mkdata|shipped/.*)$'
# The fuzz harnesses' corpora replay under the sanitizers alone.
configure release -DCMAKE_BUILD_TYPE=Release -DBUILD_BENCHMARKS=ON -DVORLAX_CORPUS_REPLAYS=OFF \
    "-DVORLAX_SHIPPED_SUITES=$shipped_suites"
configure tsan -DENABLE_TSAN=ON -DBUILD_BENCHMARKS=OFF
# The release build makes what its tests and the benchmarks run (the other
# test programs compile in the sanitizer build).
release_build() {
    local targets
    mapfile -t targets < <(ninja -C build/release -t targets all | sed -n 's/^\(bench_[A-Za-z0-9_]*\): phony$/\1/p')
    cmake --build build/release -j "$jobs" --target vorlax game_shipped_tests tools_tests demo_tests write_demo_set \
        "${targets[@]}"
}
configure sanitize -DENABLE_ASAN=ON -DENABLE_UBSAN=ON -DBUILD_BENCHMARKS=OFF -DVORLAX_GC_STRESS_TESTS=ON \
    -DVORLAX_WHOLE_GAME_COST=0
stage "release build" release_build
stage checks run_checks
stage "release tests+tsan build" release_tests_and_tsan_build
# The benchmarks and the ThreadSanitizer tests, each a minute or more of CPU
# whose longest parts leave cores idle, run beside the sanitizer build and
# tests, and are waited for after the tests (waited for before them, the
# benchmarks' short pass had held a warm run's tests back a quarter of a
# minute, the build taking seconds). (The checks ran beside the sanitizer
# tests once: sharing the machine's caches and memory, the checks then cost
# half again their CPU seconds, and the sanitizer tests a sixth more. The
# whole release side ran beside the sanitizer build and tests once, one stage
# after another: warm it saved a quarter of a minute, but cold, two builds of
# as many jobs as cores each on one machine took a fifth more CPU seconds,
# past the run's budget.)
stage_apart "benchmarks" run_benchmarks
stage_apart "tsan tests" env TSAN_OPTIONS=halt_on_error=1 ctest --timeout 600 --test-dir build/tsan --output-on-failure -j "$jobs"
stage "sanitize build" cmake --build build/sanitize -j "$jobs"
# CTest starts the tests it has timed before longest first (those whose
# COST is 0, as the sanitizer build sets it for the whole-game tests); a
# fresh build folder has no times of its own, and the COST that the
# whole-game tests shared let the longest of them (the data mutants, the
# race load's corpus) start among the last and run on alone at the end, a
# minute and more. The times of an earlier run (tools/test-times/, CTest's
# own file) stand in until the folder has its own; a test not in it starts
# last.
seed_test_times() {
    local times=build/$1/Testing/Temporary/CTestCostData.txt
    [ -f "$times" ] && return
    mkdir -p "${times%/*}"
    cp "tools/test-times/$1.txt" "$times"
}
# The demo's run and the demo set's writer run under the sanitizers in no
# other form than in the release tests (the game's and the data writers' code
# they reach is the sanitizer suites' too), and cost the longest of them:
# their release copies stay.
# The address sanitizer records the calls that led to each allocation and
# release, for its reports: ten of them (of its thirty by default) name the
# code at fault and spare a sixth of the time that allocating suites and the
# programs they start spend on them. Nothing it detects changes.
sanitize_tests() {
    local ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}malloc_context_size=10"
    export ASAN_OPTIONS
    seed_test_times sanitize
    run_tests sanitize -E '^(demo/Demo|tools/Mkdata)$'
}
stage "sanitize+gc stress" sanitize_tests
join_stage "benchmarks"
join_stage "tsan tests"
