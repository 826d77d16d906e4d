#!/usr/bin/env bash
# The naming rules (the repository's .clang-tidy, given as $1) on a planted
# file: each name that follows the project's conventions passes, and each
# planted wrong name is reported, with nothing else.
set -uo pipefail
config=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cat >"$tree/Names.cpp" <<'EOF'
#include <cstdint>

#define RT_PLANTED_OK 1
#define rtPlantedWrong 2

namespace game {

// Followed.
constexpr std::int32_t kRows = 4;
enum class Mode : std::int32_t { LapRace, Guided };
enum { kMenuState = 5 };
struct RaceStatics {
    std::int32_t s_laps = 0;
};
struct Zone {
    std::int32_t width = 0;
};
class cEntity {
public:
    std::int32_t m_lap = 0;
    static std::int32_t s_count;
    static constexpr std::int32_t kLimit = 3;
    std::int32_t lap() const { return m_lap + m_spare; }

private:
    std::int32_t m_spare = 0;
};
class java_lang_Planted {};
std::int32_t s_total = 0;
thread_local std::int32_t t_depth = 0;
std::int32_t paint5(std::int32_t step) {
    static std::int32_t s_calls = 0;
    constexpr std::int32_t kStep = 2;
    const std::int32_t count = step * kStep;
    return count + s_calls++ + kRows + s_total + t_depth;
}

// Planted.
constexpr std::int32_t maxRows = 4;
enum class Wrong : std::int32_t { lap_race };
class race_table {
public:
    std::int32_t Lap = 0;

private:
    std::int32_t spare = 0;
};
std::int32_t total = 0;
std::int32_t Paint_Road(std::int32_t Step) {
    static std::int32_t calls = 0;
    std::int32_t Count = Step;
    return Count + calls++ + maxRows + total;
}

} // namespace game
EOF
out=$(clang-tidy --config-file="$config" --quiet "$tree/Names.cpp" -- -std=c++20 2>/dev/null)
got=$(grep -o "error: invalid case style for [a-z ]* '[A-Za-z_]*'" <<<"$out" | sed "s/.*'\(.*\)'/\1/" | sort)
expected=$(printf '%s\n' Count Lap Paint_Road Step calls lap_race maxRows race_table rtPlantedWrong spare total | sort)
if [ "$got" != "$expected" ]; then
    echo "reported names:"
    echo "$got"
    echo "expected:"
    echo "$expected"
    echo "clang-tidy said:"
    echo "$out"
    exit 1
fi
