// The time and number texts as the head-up display shows them.

#include "game/race/state/TimeTexts.h"
#include "classlib/lang/StringBuffer.h"
#include "tests/game/race/RaceDataFixture.h"

namespace {

using race_testing::RaceDataTest;

// Converts the formatted buffer to UTF-8 so it compares directly with the literals.
std::string shownText(lib::StringBuffer* buffer) {
    return buffer->toString()->toUtf8();
}

TEST_F(RaceDataTest, TimesAndNumbersReadAsTheHudShowsThem) {
    struct Time {
        std::int32_t t;
        bool minutes, fraction, sign;
        const char* out;
    };
    // Times are in 1/4096 s: 65 * 4096 + 2048 is 65.5 s, shown as 1:05.500, and 410/4096 rounds to
    // .100. The sign flag prints '-' even on zero. INT_MIN reads as 2^31 / 4096 = 524288 s, which
    // is 8738 min 8 s.
    const Time times[] = {
        {65 * 4096 + 2048, false, true, false, "1:05.500"},
        {5 * 4096, false, false, false, "05"},
        {5 * 4096, true, false, false, "0:05"},
        {-(3 * 4096 + 410), false, true, true, "-03.100"},
        {0, false, false, true, "-00"},
        {4096 * 600, false, false, true, "+10:00"},
        {INT_MIN, false, false, false, "8738:08"}, // 2^19 s, not a negative time
    };
    for (const Time& r : times)
        EXPECT_EQ(shownText(game::formatTime(r.t, r.minutes, r.fraction, r.sign)), r.out);
    // With s_timeFractionColon set, a colon comes before the fraction: 4096 + 41 is about 1.010 s,
    // shown as 01:010.
    game::timeTextStatics().s_timeFractionColon = 1;
    EXPECT_EQ(shownText(game::formatTime(4096 + 41, false, true, false)), "01:010");

    struct Number {
        std::int32_t value;
        bool keepFour;
        const char* out;
    };
    // keepFour leaves a four-digit number without a separator but not a five-digit one, and
    // INT_MIN prints its full magnitude.
    const Number numbers[] = {
        {1234, true, "1234"},
        {1234, false, "1,234"},
        {12345, true, "12,345"},
        {123456, false, "123,456"},
        {7, false, "7"},
        {0, false, "0"},
        {-1234567, false, "-1,234,567"},
        {INT_MIN, false, "-2,147,483,648"},
    };
    for (const Number& r : numbers)
        EXPECT_EQ(shownText(game::formatNumber(r.value, u',', r.keepFour)), r.out);
}

} // namespace
