/*
 * Draws integers in [low, high) from the shared java.util.Random, seeding it with the current time
 * when no shared generator exists yet. Equal bounds return high without drawing.
 */
#include "game/framework/GameRandom.h"

#include "classlib/lang/System.h"
#include "classlib/util/Random.h"

namespace game {

std::int32_t randomInRange(std::int32_t draw, std::int32_t low, std::int32_t high) {
    // Unsigned negation keeps INT_MIN's magnitude. For example, draw -7, low 2 and high 5 give 7 %
    // 3 = 1, so the result is 3.
    auto magnitude = draw < 0 ? 0u - static_cast<std::uint32_t>(draw) : static_cast<std::uint32_t>(draw);
    auto width = static_cast<std::uint32_t>(high) - static_cast<std::uint32_t>(low);
    if (width == 0)
        return high;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low) + magnitude % width);
}

std::int32_t getRandom(std::int32_t low, std::int32_t high) {
    if (low == high)
        return high;
    lib::java_util_Random* random = lib::java_util_Random::shared();
    if (!random) {
        lib::java_util_Random::seedSharedRandom(lib::java_lang_System::currentTimeMillis());
        random = lib::java_util_Random::shared();
    }
    return randomInRange(random->next(32), low, high);
}

} // namespace game
