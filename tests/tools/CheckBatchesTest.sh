#!/usr/bin/env bash
# The batch check (tools/check-batches.sh, given as $1) on a small git tree:
# names kept apart pass, and every planted clash between the files a batch
# reads, its sources and the headers they include, is reported on a line of
# its own, with nothing else.
set -uo pipefail
check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
git -C "$tree" init -q
plant() {
    mkdir -p "$tree/$(dirname "$1")"
    printf '%b' "$2" >"$tree/$1"
}

# Private names of their own in each file; a header's shared constant and
# inline function, declared (not defined) again in a source, and a private
# name that only a folder which never reads the header also has.
plant game/ui/Menu.h '#pragma once\nnamespace game {\n\ninline constexpr int kRows = 4;\ninline int rowsShown() {\n    return kRows;\n}\nint menuWidth();\n\n} // namespace game\n'
plant game/ui/Menu.cpp '#include "game/ui/Menu.h"\n\nnamespace game {\n\nnamespace {\n\nint widthOf(int rows) {\n    return rows * 2;\n}\n\n} // namespace\n\nint menuWidth() {\n    return widthOf(kRows);\n}\n\n} // namespace game\n'
plant game/ui/List.cpp '#include "game/ui/Menu.h"\n\nnamespace game {\n\nnamespace {\n\nint listWidth(int rows) {\n    return rows;\n}\n\n} // namespace\n\nint rowsShown();\n\n} // namespace game\n'
plant game/race/Race.cpp 'namespace game {\n\nnamespace {\n\nint widthOf(long rows) {\n    return 1;\n}\n\n} // namespace\n\n} // namespace game\n'
if ! out=$(bash "$check" "$tree" 2>&1); then
    echo "a tree whose batches keep their names apart fails the check:"
    echo "$out"
    exit 1
fi

# A header's private function (reached through a second header) beside a
# source's of the same name with other parameters; a header's constant of
# internal linkage defined again in a source; a header's public function
# beside a source's private one; two sources, as before.
plant game/race/Lanes.h '#pragma once\n#include "game/race/Road.h"\n'
plant game/race/Road.h '#pragma once\nnamespace game {\n\nnamespace {\n\ninline int laneOf(int x) {\n    return x;\n}\n\n} // namespace\n\nconstexpr int kLaneCount = 3;\ninline int roadWidth() {\n    return 5;\n}\n\n} // namespace game\n'
plant game/race/Car.cpp '#include "game/race/Lanes.h"\n'
plant game/race/Steer.cpp 'namespace game {\n\nnamespace {\n\nint laneOf(long x) {\n    return 0;\n}\nconstexpr int kLaneCount = 4;\nint roadWidth() {\n    return 6;\n}\n\n} // namespace\n\n} // namespace game\n'
plant game/race/Grid.cpp 'namespace game {\n\nstatic int gridOf(int x) {\n    return x;\n}\n\n} // namespace game\n'
plant game/race/Start.cpp 'namespace game {\n\nint gridOf(long x) {\n    return 1;\n}\n\n} // namespace game\n'
expected='batch check: game/race: game::gridOf: Grid.cpp Start.cpp: a name private to a file is defined by another file of its folder too
batch check: game/race: game::kLaneCount: Steer.cpp game/race/Road.h: a name private to a file is defined by another file of its folder too
batch check: game/race: game::laneOf: Steer.cpp game/race/Road.h: a name private to a file is defined by another file of its folder too
batch check: game/race: game::roadWidth: Steer.cpp game/race/Road.h: a name private to a file is defined by another file of its folder too'
out=$(bash "$check" "$tree" 2>&1)
status=$?
if [ $status -ne 1 ] || [ "$(sort <<<"$out")" != "$(sort <<<"$expected")" ]; then
    echo "planted clashes: status $status (1 expected), lines:"
    echo "$out"
    echo "expected:"
    echo "$expected"
    exit 1
fi
