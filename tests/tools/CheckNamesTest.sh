#!/usr/bin/env bash
# The name check (tools/check-names.sh, given as $1) on a small git tree that
# holds the game's catalogues: what it must allow passes, and every planted
# second declaration of a catalogue's value is refused on its own line,
# whatever its form.
set -uo pipefail
check=$1
repo=$(cd "$(dirname "$check")/.." && pwd)
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
git -C "$tree" init -q
plant() {
    mkdir -p "$tree/$(dirname "$1")"
    printf '%b' "$2" >"$tree/$1"
}

# The catalogues, found as the check finds them.
for opener in 'enum class State\b' 'enum class EventType\b' 'enum class CarState\b' 'enum class ImpactFlag\b' \
    'kAnchorTopLeft =' 'enum SpriteSlot\b' 'enum TextId\b' 'enum SoundId\b' 'enum FontSlot\b'; do
    file=$(git -C "$repo" grep -lE "$opener" -- 'game/*.h' | head -1)
    if [ -z "$file" ]; then
        echo "no catalogue opens with $opener"
        exit 1
    fi
    mkdir -p "$tree/$(dirname "$file")"
    cp "$repo/$file" "$tree/$file"
done
mkdir -p "$tree/platform/lcdui"
cp "$repo/platform/lcdui/Graphics.h" "$tree/platform/lcdui/Graphics.h"

# Constants of no catalogue's kind, counts and limits, constants made of a
# catalogue's names and a combination of anchors that no catalogue names.
plant game/frontend/Allowed.cpp 'constexpr std::int32_t kRaceRows = 6;
constexpr std::int32_t kMaxSoundRequests = 8;
constexpr std::int32_t kCommentTextCount = 8;
constexpr std::int32_t kFirstEffectSound = kStrikeMusic + 1;
constexpr std::int32_t kAnchorRightMiddle = Graphics::RIGHT | Graphics::VCENTER;
// constexpr std::int32_t kCarSelect = 14;
'
if ! out=$(bash "$check" "$tree" 2>&1); then
    echo "a tree without second declarations fails the check:"
    echo "$out"
    exit 1
fi

# Each line of Planted.cpp declares a catalogue value again: a state, a car
# state, an anchor, a game mode, a sound, an event type, an impact flag, a
# sprite slot, texts, a font; as constexpr, static const, an enumerator on
# one line or on its own, a #define, a hexadecimal literal, two declarators.
plant game/frontend/Planted.cpp 'constexpr std::int32_t kCarSelect = 14;
constexpr std::int32_t kPauseStateNumber = 33;
constexpr std::int32_t kShieldBit = 1024;
enum { kMenuStateX = 5 };
constexpr std::int32_t kAnchorLeftMiddle = Graphics::LEFT | Graphics::VCENTER;
static const int kGuidedModeNumber = 6;
#define GAME_MENU_MUSIC 5
    kEventTypeStopGo = 4,
inline constexpr std::int32_t kImpactSideHit = 1;
constexpr std::int32_t kTrackEffectSpriteSlot = 0x19;
constexpr std::int32_t kYesAnswerText = 11, kNoAnswerText = 12;
static constexpr std::int32_t kHudLabelFont = 2;
constexpr std::int32_t kCrashSoundId = 11;
'
out=$(bash "$check" "$tree" 2>&1)
status=$?
lines=$(wc -l <"$tree/game/frontend/Planted.cpp")
missing=""
for ((line = 1; line <= lines; ++line)); do
    grep -q "^name check: game/frontend/Planted.cpp:$line:" <<<"$out" || missing+=" $line"
done
# Two declarators on line 11: both are refused.
[ "$(grep -c '^name check: game/frontend/Planted.cpp:11:' <<<"$out")" -eq 2 ] || missing+=" 11 (both)"
stray=$(grep -v '^name check: game/frontend/Planted.cpp:' <<<"$out")
if [ $status -ne 1 ] || [ -n "$missing" ] || [ -n "$stray" ]; then
    echo "planted second declarations: status $status (1 expected), not refused:${missing:- none}, lines:"
    echo "$out"
    exit 1
fi
