#!/usr/bin/env bash
# The source check (tools/check-sources.py, given as $1, with the repository's
# .clang-tidy, $2) on a small tree whose one batch compiles: a file that
# compiles only after its batch neighbour's include is refused, as is a wrong
# name in it; a header change that breaks a file whose result was kept is
# refused too, not answered from the kept results; the kept results serve
# another clone of the tree, and a source the build does not compile has its
# result kept too.
set -uo pipefail
script=$1
config=$2
# The tree's folder, and the second clone and the cache beside it below, go
# at the end; `tree` names the clone at work, which changes.
root=$(mktemp -d)
trap 'rm -rf "$root" "$root-two" "$root-cache"' EXIT
tree=$root
mkdir -p "$tree/tools" "$tree/game/race" "$tree/build/game/batches"
cp "$script" "$tree/tools/check-sources.py"
cp "$config" "$tree/.clang-tidy"
export CCACHE_DIR=$tree/cache/ccache
plant() {
    printf '%b' "$2" >"$tree/$1"
}

plant game/race/Laps.h '#pragma once\nnamespace game {\nint lapsLeft(int lap);\n} // namespace game\n'
plant game/race/Laps.cpp '#include "game/race/Laps.h"\n\nnamespace game {\nint lapsLeft(int lap) {\n    return 3 - lap;\n}\n} // namespace game\n'
plant game/race/Finish.cpp '#include "game/race/Laps.h"\n\nnamespace game {\nbool finished(int lap) {\n    return lapsLeft(lap) == 0;\n}\n} // namespace game\n'
plant build/game/batches/race_0.cpp '#include "game/race/Laps.cpp"\n#include "game/race/Finish.cpp"\n'
object=game/race_0.o
command="c++ -std=c++20 -I$tree -o $object -c $tree/build/game/batches/race_0.cpp"
printf '[{"directory": "%s", "command": "%s", "file": "%s", "output": "%s"}]\n' "$tree/build" "$command" \
    "$tree/build/game/batches/race_0.cpp" "$object" >"$tree/build/compile_commands.json"
cat >"$tree/build/build.ninja" <<EOF
rule cxx
  command = $command -MD -MF \$out.d
  depfile = \$out.d
  deps = gcc
build $object: cxx $tree/build/game/batches/race_0.cpp
EOF
# check EXPECTED-STATUS [ARGUMENTS...]: builds the batches, runs the check
# with ARGUMENTS after the build folder and jobs; its findings' first lines,
# paths below the tree, are in $findings.
findings=""
check() {
    local out status
    local expected=$1
    shift
    if ! out=$(ninja -C "$tree/build" 2>&1); then
        echo "the batches do not compile:"
        echo "$out"
        exit 1
    fi
    out=$(python3 "$tree/tools/check-sources.py" "$tree/build" 2 "$@" 2>&1)
    status=$?
    last_output=$out
    findings=$(grep -E ': (fatal )?error: ' <<<"$out" | sed "s|$tree/||")
    if [ "$status" -ne "$expected" ]; then
        echo "status $status ($expected expected):"
        echo "$out"
        exit 1
    fi
}


# expect_finding PATTERN WHAT: fails the test, saying WHAT, unless a finding
# of the last check matches PATTERN.
expect_finding() {
    if ! grep -q "$1" <<<"$findings"; then
        echo "$2; findings:"
        echo "$findings"
        exit 1
    fi
}

# expect_summary LINE WHAT: fails the test, saying WHAT, unless the last
# check's summary line (what it ran, what it took from the cache) is LINE.
expect_summary() {
    if ! grep -Fxq "$1" <<<"$last_output"; then
        echo "$2:"
        echo "$last_output"
        exit 1
    fi
}

check 0
# Kept now; the header loses the declaration that Laps.cpp's definition
# gives the batch: Finish.cpp, whose content is the same, compiles no more.
plant game/race/Laps.h '#pragma once\n'
check 1
expect_finding "^game/race/Finish.cpp:5:12: error: use of undeclared identifier 'lapsLeft'" \
    "a changed header: Finish.cpp not refused"

# A file that needs its neighbour's include, and a wrong name in it.
plant game/race/Laps.h '#pragma once\nnamespace game {\nint lapsLeft(int lap);\n} // namespace game\n'
plant game/race/Finish.cpp 'namespace game {\nint Finish_Line = 0;\nbool finished(int lap) {\n    return lapsLeft(lap) == Finish_Line;\n}\n} // namespace game\n'
expected="game/race/Finish.cpp:2:5: error: invalid case style for global variable 'Finish_Line' [readability-identifier-naming,-warnings-as-errors]
game/race/Finish.cpp:4:12: error: use of undeclared identifier 'lapsLeft'"
for run in first kept; do
    check 1
    if [ "$(sort <<<"$findings")" != "$expected" ]; then
        echo "planted faults ($run run): findings:"
        echo "$findings"
        echo "expected:"
        echo "$expected"
        exit 1
    fi
done

# A test batch: its second file reads GoogleTest's headers precompiled only
# where its own includes reach them, so one that uses GoogleTest without
# including it, while its neighbour does, is still refused; one that reaches
# it through a header of the checkout passes.
plant game/race/Finish.cpp '#include "game/race/Laps.h"\n\nnamespace game {\nbool finished(int lap) {\n    return lapsLeft(lap) == 0;\n}\n} // namespace game\n'
mkdir -p "$tree/tests/race" "$tree/build/tests/batches"
plant tests/race/LapsTest.cpp '#include "game/race/Laps.h"\n\n#include <gtest/gtest.h>\n\nTEST(Laps, ThreeAtTheStart) {\n    EXPECT_EQ(game::lapsLeft(0), 3);\n}\n'
plant tests/race/FinishTest.cpp '#include "game/race/Laps.h"\n\nTEST(Finish, NoneAfterTheLast) {\n    EXPECT_EQ(game::lapsLeft(3), 0);\n}\n'
plant build/tests/batches/race_tests_0.cpp '#include "tests/race/LapsTest.cpp"\n#include "tests/race/FinishTest.cpp"\n'
tests_object=tests/race_tests_0.o
tests_command="c++ -std=c++20 -I$tree -o $tests_object -c $tree/build/tests/batches/race_tests_0.cpp"
printf '[{"directory": "%s", "command": "%s", "file": "%s", "output": "%s"}, {"directory": "%s", "command": "%s", "file": "%s", "output": "%s"}]\n' \
    "$tree/build" "$command" "$tree/build/game/batches/race_0.cpp" "$object" \
    "$tree/build" "$tests_command" "$tree/build/tests/batches/race_tests_0.cpp" "$tests_object" \
    >"$tree/build/compile_commands.json"
cat >>"$tree/build/build.ninja" <<EOF
rule cxx_tests
  command = $tests_command -MD -MF \$out.d
  depfile = \$out.d
  deps = gcc
build $tests_object: cxx_tests $tree/build/tests/batches/race_tests_0.cpp
EOF
check 1 '(game|tests)/' 'game/'
expect_finding "^tests/race/FinishTest.cpp:3:" "a test without GoogleTest's include not refused"
plant tests/race/Fixture.h '#pragma once\n#include <gtest/gtest.h>\n'
plant tests/race/FinishTest.cpp '#include "game/race/Laps.h"\n#include "tests/race/Fixture.h"\n\nTEST(Finish, NoneAfterTheLast) {\n    EXPECT_EQ(game::lapsLeft(3), 0);\n}\n'
check 0 '(game|tests)/' 'game/'

# Another clone of the tree takes every result the first kept, also when the
# compiler cache is beside the first clone in a folder whose name begins with
# the clone's (/x/tree-cache beside /x/tree): the test batch's parse reads
# GoogleTest's header from there, and that path stays as it is.
first=$tree
export CCACHE_DIR=$first-cache/ccache
check 0 '(game|tests)/' 'game/'
second=$first-two
cp -a "$first" "$second"
rm -f "$second"/build/.ninja_*
find "$second/build" -name '*.o' -delete
sed -i "s|$first/|$second/|g; s|-I$first |-I$second |g" "$second/build/build.ninja" "$second/build/compile_commands.json"
tree=$second
check 0 '(game|tests)/' 'game/'
expect_summary 'alone: 2 files parsed by themselves; clang-tidy: 1 compiler runs; 3 results from the cache' \
    "another clone: not every result taken from the cache"

# A source the build does not compile (a program that another build makes)
# has no record in the build's log: it is checked, and its result kept by
# what the preprocessor lists it reads, so a change to its own header is
# seen, not answered from the kept result.
plant game/race/Pits.h '#pragma once\nnamespace game {\nint pitLap();\n} // namespace game\n'
plant game/race/Pits.cpp '#include "game/race/Pits.h"\n\nnamespace game {\nint pitLap() {\n    return 2;\n}\n} // namespace game\n'
pits_command="c++ -std=c++20 -I$tree -o game/Pits.o -c $tree/game/race/Pits.cpp"
sed -i "s|}]\$|}, {\"directory\": \"$tree/build\", \"command\": \"$pits_command\", \"file\": \"$tree/game/race/Pits.cpp\", \"output\": \"game/Pits.o\"}]|" \
    "$tree/build/compile_commands.json"
check 0 'game/' 'game/'
check 0 'game/' 'game/'
expect_summary 'alone: 1 files parsed by themselves; clang-tidy: 2 compiler runs; 3 results from the cache' \
    "a source the build does not compile: its result not kept"
plant game/race/Pits.h '#pragma once\nnamespace game {\nint pitLap();\ninline int Pit_Lane = 1;\n} // namespace game\n'
check 1 'game/' 'game/'
expect_finding "^game/race/Pits.h:4:12: error: invalid case style for global variable 'Pit_Lane'" \
    "a source the build does not compile: its changed header not seen"
