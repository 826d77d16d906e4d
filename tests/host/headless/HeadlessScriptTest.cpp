/*
 * Checks the script reader and writer. parseScript turns text into timed events, frame lines,
 * orientations, answers, display faults, a browser refusal code, a seed and a hash flag; every
 * error names the line and the reason. formatScript and formatFrame write a Script back as text,
 * and reading that text gives an equal Script.
 */
#include "host/headless/HeadlessScript.h"

#include <gtest/gtest.h>

namespace {

using host::WindowEvent;
using host::WindowEventType;

// Only the type is set; the other fields keep their defaults, so the equality checks below need
// the parser to leave the same defaults.
WindowEvent event(WindowEventType type) {
    WindowEvent e;
    e.type = type;
    return e;
}

WindowEvent key(WindowEventType type, std::int32_t code) {
    WindowEvent e = event(type);
    e.key = code;
    return e;
}

WindowEvent stylus(WindowEventType type, std::int32_t x, std::int32_t y) {
    WindowEvent e = event(type);
    e.x = x;
    e.y = y;
    return e;
}

TEST(HeadlessScript, ReadsEveryKindOfLine) {
    // f1 and F1 are read as the same key and a as 'A'. '#229' is read as a key number, but '#
    // trailing comment' as a comment; +50 and +0 count from the line before, giving 150 and 150.
    auto parsed = host::parseScript(R"(# a run
0 activate
0   focus-gained       # trailing comment
100 key-down f1
+50 key-up F1
+0 key-down a
160 key-down 7
170 key-down #229
180 key-up RETURN
200 stylus-down 120 -5
210 stylus-move 130 170
220 stylus-up 130 170
300 deactivate
300 focus-lost
400 settings-changed
500 power unattended
600 orientation 1
+100 orientation 0
90 quit
answer yes
answer no
fault no-ddraw-library
browser-fails 2
hash-frames
)");
    ASSERT_TRUE(parsed.ok()) << parsed.error().message;
    const host::Script& script = parsed.value();

    // activate sets active; deactivate gives an Activate event with active left false.
    WindowEvent active = event(WindowEventType::Activate);
    active.active = true;
    WindowEvent power = event(WindowEventType::Power);
    power.power = host::PowerTransition::Unattended;
    // Events are sorted by time, so 90 quit comes before 100; lines with equal times keep their
    // script order.
    std::vector<std::pair<std::uint64_t, WindowEvent>> expected = {
        {0, active},
        {0, event(WindowEventType::FocusGained)},
        {90, event(WindowEventType::Quit)},
        {100, key(WindowEventType::KeyDown, host::vk::F1)},
        {150, key(WindowEventType::KeyUp, host::vk::F1)},
        {150, key(WindowEventType::KeyDown, 'A')},
        {160, key(WindowEventType::KeyDown, '7')},
        {170, key(WindowEventType::KeyDown, host::vk::ProcessKey)},
        {180, key(WindowEventType::KeyUp, host::vk::Return)},
        {200, stylus(WindowEventType::StylusDown, 120, -5)},
        {210, stylus(WindowEventType::StylusMove, 130, 170)},
        {220, stylus(WindowEventType::StylusUp, 130, 170)},
        {300, event(WindowEventType::Activate)},
        {300, event(WindowEventType::FocusLost)},
        {400, event(WindowEventType::DisplaySettingsChanged)},
        {500, power},
    };
    ASSERT_EQ(script.events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(script.events[i].time, expected[i].first) << "event " << i;
        EXPECT_EQ(script.events[i].event, expected[i].second) << "event " << i;
    }
    // Orientation lines are kept apart from the events; +100 counts from 600, giving 700.
    EXPECT_EQ(script.orientations, (std::vector<host::ScriptedOrientation>{{600, 1}, {700, 0}}));
    EXPECT_EQ(script.answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(script.faults, (std::vector<host::DisplayFault>{host::DisplayFault::NoDirectDrawLibrary}));
    EXPECT_EQ(script.browserRefusal, 2);
    EXPECT_TRUE(script.hashFrames);
    // Without those lines hashFrames is false and browserRefusal is 0.
    EXPECT_FALSE(host::parseScript("0 activate\n").value().hashFrames);
    EXPECT_EQ(host::parseScript("0 activate\n").value().browserRefusal, 0) << "the browser starts";
}

TEST(HeadlessScript, NamesTheLineAndTheReasonOfAnError) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Times are 32-bit: 4294967296 is rejected, and 4294967295 plus 1 overflows; browser-fails
    // needs a non-zero number, and orientation accepts only 0, 1, 2 or 4.
    const Case cases[] = {
        {"0 activate\nten key-down A\n", "script line 2: a line starts with a time"},
        {"5 jump\n", "script line 1: unknown event 'jump'"},
        {"5 key-down\n", "script line 1: 'key-down' takes 1 argument(s)"},
        {"5 key-down F13\n", "script line 1: unknown key 'F13'"},
        {"5 key-down #300\n", "script line 1: unknown key '#300'"},
        {"5 stylus-up 1 x\n", "script line 1: stylus positions are whole numbers"},
        {"5 power off\n", "script line 1: unknown power transition 'off'"},
        {"5\n", "script line 1: a time needs an event"},
        {"answer maybe\n", "script line 1: 'answer' takes yes or no"},
        {"fault everything\n", "script line 1: unknown fault 'everything'"},
        {"browser-fails\n", "script line 1: 'browser-fails' takes the system's error number"},
        {"browser-fails 0\n", "script line 1: 'browser-fails' takes the system's error number"},
        {"4294967296 quit\n", "script line 1: a line starts with a time"},
        {"5 quit now\n", "script line 1: 'quit' takes 0 argument(s)"},
        {"5 orientation 3\n", "script line 1: 'orientation' takes 0, 1, 2 or 4"},
        {"5 orientation\n", "script line 1: 'orientation' takes 0, 1, 2 or 4"},
        {"hash-frames all\n", "script line 1: 'hash-frames' takes no argument"},
        {"4294967295 quit\n+1 quit\n", "script line 2: a script's times end at 4294967295 ms"},
        {"seed\n", "script line 1: 'seed' takes a whole number"},
        {"seed 1.5\n", "script line 1: 'seed' takes a whole number"},
        {"frame\n", "script line 1: 'frame' takes its milliseconds"},
        {"frame -40\n", "script line 1: 'frame' takes its milliseconds"},
        {"frame 40 key-down\n", "script line 1: 'key-down' takes 1 argument(s)"},
        {"frame 40 key-down A key-up A\n", "script line 1: 'key-down' takes 1 argument(s)"},
        {"frame 40 key-down A,, key-up A\n",
         "script line 1: a frame's events are separated by single commas"},
        {"frame 40 quit,\n", "script line 1: a frame line ends with an event, not a comma"},
        {"frame 40 , quit\n", "script line 1: a frame's events are separated by single commas"},
    };
    for (const Case& c : cases) {
        auto parsed = host::parseScript(c.text);
        ASSERT_FALSE(parsed.ok()) << c.text;
        // Only the start is compared, so a message may carry more text after its reason.
        EXPECT_TRUE(parsed.error().message.starts_with(c.message)) << parsed.error().message;
    }
    // A script file that cannot be read fails to load.
    EXPECT_FALSE(host::loadScript("/nonexistent/script.txt").ok());
}

} // namespace

namespace {

TEST(HeadlessScript, FormattedScriptsReadBackEqual) {
    host::Script script;
    script.answers = {true, false};
    script.faults = {host::DisplayFault::NoDirectDrawLibrary};
    script.browserRefusal = 5;
    script.hashFrames = true;
    // -9007199254740993 is -(2^53 + 1), which a double cannot hold exactly, so reading it back
    // equal shows the seed is not rounded through a double.
    script.seed = -9007199254740993;
    // 4294967295 is the largest time a script can hold, so it must survive the round trip.
    script.events = {{0, event(WindowEventType::FocusGained)}, {4294967295u, event(WindowEventType::Quit)}};
    script.orientations = {{600, 1}, {700, 0}};
    WindowEvent power = event(WindowEventType::Power);
    power.power = host::PowerTransition::Idle;
    // An Activate with active false, which is written as deactivate.
    WindowEvent inactive = event(WindowEventType::Activate);
    script.frames = {
        {0, {}},
        {40,
         {key(WindowEventType::KeyDown, 'a'), key(WindowEventType::KeyUp, host::vk::F12),
          key(WindowEventType::KeyDown, host::vk::Left), key(WindowEventType::KeyDown, '#'),
          stylus(WindowEventType::StylusDown, -3, 640), stylus(WindowEventType::StylusMove, 0, 0),
          stylus(WindowEventType::StylusUp, 479, 1)}},
        {4294967295u,
         {power, inactive, event(WindowEventType::DisplaySettingsChanged), event(WindowEventType::Quit)}},
    };
    auto text = host::formatScript(script);
    ASSERT_TRUE(text.ok()) << text.error().message;
    auto parsed = host::parseScript(text.value());
    ASSERT_TRUE(parsed.ok()) << parsed.error().message << "\n" << text.value();
    const host::Script& back = parsed.value();
    EXPECT_EQ(back.answers, script.answers);
    EXPECT_EQ(back.faults, script.faults);
    EXPECT_EQ(back.browserRefusal, script.browserRefusal);
    EXPECT_EQ(back.hashFrames, script.hashFrames);
    EXPECT_EQ(back.seed, script.seed);
    ASSERT_EQ(back.events.size(), script.events.size());
    for (std::size_t i = 0; i < script.events.size(); ++i) {
        EXPECT_EQ(back.events[i].time, script.events[i].time);
        EXPECT_EQ(back.events[i].event, script.events[i].event);
    }
    EXPECT_EQ(back.orientations, script.orientations);
    EXPECT_EQ(back.frames, script.frames) << text.value();

    // A key code with no key name of its own is written as #number (97 for 'a', 35 for '#'); named
    // keys are written in capitals.
    EXPECT_EQ(host::formatFrame(script.frames[1]).value(),
              "frame 40 key-down #97, key-up F12, key-down LEFT, key-down #35, stylus-down -3 640, "
              "stylus-move 0 0, "
              "stylus-up 479 1");
    // A key code of 256 cannot be written.
    EXPECT_FALSE(host::formatFrame({0, {key(WindowEventType::KeyDown, 256)}}).ok());
    host::Script late;
    // 4294967296 is past the 32-bit range the reader accepts, so formatting refuses it.
    late.events = {{4294967296u, event(WindowEventType::Quit)}};
    EXPECT_FALSE(host::formatScript(late).ok());
}

} // namespace
