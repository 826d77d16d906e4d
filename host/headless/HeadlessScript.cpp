/*
 * Turns the headless host's script text into a `Script` and back, and reads a script file.
 * `parseScript` takes one line at a time: it cuts off a comment, splits the rest into words, and
 * either fills a setting (`answer`, `fault`, `browser-fails`, `seed`, `hash-frames`, `frame`) or
 * reads a time followed by an orientation or a window event, which `parseEvent` decodes. Timed
 * events and orientations are then sorted by time, keeping file order among equal times.
 * `formatScript` writes settings first, then events, orientations and frames, in the forms the
 * parser reads, through `formatEvent`, `keyName` and `powerName`. `loadScript` reads a regular
 * file up to `kMaxScriptBytes` and hands the text to `parseScript`.
 */
#include "host/headless/HeadlessScript.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace host {

namespace {

struct NamedKey {
    std::string_view name;
    std::int32_t key;
};

// One table serves both `parseKey` and `keyName`, so a key's name reads and writes the same way;
// `keyName` takes the first entry whose code matches.
constexpr NamedKey kNamedKeys[] = {
    {"RETURN", vk::Return}, {"ESCAPE", vk::Escape}, {"HOME", vk::Home},        {"LEFT", vk::Left},
    {"UP", vk::Up},         {"RIGHT", vk::Right},   {"DOWN", vk::Down},        {"BACK", vk::Back},
    {"TAB", vk::Tab},       {"SPACE", vk::Space},   {"LWIN", vk::LeftWindows}, {"RWIN", vk::RightWindows},
};

std::string upper(std::string_view text) {
    std::string result(text);
    // The cast to unsigned char keeps `toupper` defined for bytes above 127, which a plain char
    // would pass as negative values.
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

template <class T>
bool parseNumber(std::string_view text, T& value) {
    // Rejects empty text, so callers that strip a prefix (the '#' of a key code, the 'F' of a
    // function key, the '+' of a relative time) fail on a bare prefix.
    if (text.empty())
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12ms" stops at 'm' and fails. For unsigned `T` a leading
    // '-' fails; a leading '+' fails for every `T`.
    return error == std::errc() && end == text.data() + text.size();
}

// Accepts, case-insensitively, a single letter or digit (its ASCII code, so "a" gives 'A'), "#N"
// with N from 0 to 255 ("#65" gives 65), F1 to F12 ("f5" gives F1 + 4), or a name from
// `kNamedKeys`; "F13" fails the function-key range and then matches no name.
bool parseKey(std::string_view word, std::int32_t& key) {
    std::string name = upper(word);
    if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
        key = name[0];
        return true;
    }
    if (name.size() > 1 && name[0] == '#')
        return parseNumber(std::string_view(name).substr(1), key) && key >= 0 && key <= 255;
    if (name.size() > 1 && name[0] == 'F') {
        int number = 0;
        if (parseNumber(std::string_view(name).substr(1), number) && number >= 1 && number <= 12) {
            key = vk::F1 + number - 1;
            return true;
        }
    }
    for (const auto& named : kNamedKeys) {
        if (named.name == name) {
            key = named.key;
            return true;
        }
    }
    return false;
}

bool parsePower(std::string_view word, PowerTransition& power) {
    std::string name = upper(word);
    if (name == "ON")
        power = PowerTransition::On;
    else if (name == "IDLE")
        power = PowerTransition::Idle;
    else if (name == "SUSPEND")
        power = PowerTransition::Suspend;
    else if (name == "UNATTENDED")
        power = PowerTransition::Unattended;
    else
        return false;
    return true;
}

// Reads the event of a timed line from its words after the time; an empty
// string when it is fine, else the reason.
std::string parseEvent(const std::vector<std::string>& words, WindowEvent& event) {
    // Callers guarantee at least two words: `words[0]` is the time (or the placeholder "frame" for
    // frame events) and `words[1]` the event name, so `arguments` cannot wrap.
    const std::string& name = words[1];
    std::size_t arguments = words.size() - 2;
    auto expect = [&](std::size_t count) -> std::string {
        if (arguments == count)
            return {};
        return "'" + name + "' takes " + std::to_string(count) + " argument(s)";
    };

    struct Simple {
        std::string_view name;
        WindowEventType type;
        bool active;
    };
    // Events without arguments; "activate" and "deactivate" share one type and differ only in
    // `active`.
    static constexpr Simple kSimple[] = {
        {"activate", WindowEventType::Activate, true},
        {"deactivate", WindowEventType::Activate, false},
        {"focus-gained", WindowEventType::FocusGained, false},
        {"focus-lost", WindowEventType::FocusLost, false},
        {"settings-changed", WindowEventType::DisplaySettingsChanged, false},
        {"quit", WindowEventType::Quit, false},
    };
    for (const auto& simple : kSimple) {
        if (simple.name == name) {
            event.type = simple.type;
            event.active = simple.active;
            return expect(0);
        }
    }
    if (name == "key-down" || name == "key-up") {
        // The type is set before the argument count is checked; on any returned problem the caller
        // discards `event`.
        event.type = name == "key-down" ? WindowEventType::KeyDown : WindowEventType::KeyUp;
        if (auto problem = expect(1); !problem.empty())
            return problem;
        if (!parseKey(words[2], event.key))
            return "unknown key '" + words[2] + "'";
        return {};
    }
    if (name == "stylus-down" || name == "stylus-move" || name == "stylus-up") {
        event.type = name == "stylus-down"   ? WindowEventType::StylusDown
                     : name == "stylus-move" ? WindowEventType::StylusMove
                                             : WindowEventType::StylusUp;
        if (auto problem = expect(2); !problem.empty())
            return problem;
        // Either coordinate that is not a whole number gives the same message; `parseNumber` takes
        // the type of `event.x` and `event.y`.
        if (!parseNumber(words[2], event.x) || !parseNumber(words[3], event.y))
            return "stylus positions are whole numbers";
        return {};
    }
    if (name == "power") {
        event.type = WindowEventType::Power;
        if (auto problem = expect(1); !problem.empty())
            return problem;
        if (!parsePower(words[2], event.power))
            return "unknown power transition '" + words[2] + "'";
        return {};
    }
    return "unknown event '" + name + "'";
}

// Reads the events of a frame line, the words after its milliseconds split
// at commas; an empty string when they are fine, else the reason.
std::string parseFrameEvents(const std::vector<std::string>& words, std::vector<WindowEvent>& events) {
    // The leading "frame" stands where a timed line has its time, so each gathered event has the
    // same word layout `parseEvent` expects.
    std::vector<std::string> eventWords{"frame"};
    auto finishEvent = [&]() -> std::string {
        // Only the placeholder is left when two commas meet or a comma starts the events, as in
        // "frame 16 ,key-down A".
        if (eventWords.size() < 2)
            return "a frame's events are separated by single commas";
        WindowEvent event;
        if (auto problem = parseEvent(eventWords, event); !problem.empty())
            return problem;
        events.push_back(event);
        eventWords.resize(1);
        return {};
    };
    bool pending = false;
    // Commas may touch words or stand apart. For "frame 16 key-down A,key-up A" the word
    // "A,key-up" adds "A", closes key-down A, then adds "key-up"; the final "A" is closed after
    // the loop.
    for (std::size_t i = 2; i < words.size(); ++i) {
        std::string_view word = words[i];
        while (!word.empty()) {
            std::size_t comma = word.find(',');
            // A comma at position 0 adds no empty word, but still closes the event gathered so
            // far.
            if (comma != 0) {
                eventWords.emplace_back(word.substr(0, comma));
                pending = true;
            }
            if (comma == std::string_view::npos)
                break;
            if (auto problem = finishEvent(); !problem.empty())
                return problem;
            pending = false;
            word.remove_prefix(comma + 1);
        }
    }
    if (pending)
        return finishEvent();
    // Reached after a trailing comma, as in "frame 16 key-down A,": the last event was closed and
    // nothing followed. A frame line with no events ("frame 16") passes with none.
    if (eventWords.size() == 1 && words.size() > 2)
        return "a frame line ends with an event, not a comma";
    return {};
}

// Letters, digits, F1 to F12 and named keys get names; any other code up to 255 is written as
// "#N", which `parseKey` reads back as N.
std::string keyName(std::int32_t key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, static_cast<char>(key));
    if (key >= vk::F1 && key <= vk::F12)
        return "F" + std::to_string(key - vk::F1 + 1);
    for (const auto& named : kNamedKeys) {
        if (named.key == key)
            return std::string(named.name);
    }
    return "#" + std::to_string(key);
}

std::string_view powerName(PowerTransition power) {
    switch (power) {
    case PowerTransition::On:
        return "on";
    case PowerTransition::Idle:
        return "idle";
    case PowerTransition::Suspend:
        return "suspend";
    case PowerTransition::Unattended:
        return "unattended";
    }
    // Reached only for a value outside the four listed transitions.
    return "on";
}

} // namespace

Result<std::string> formatEvent(const WindowEvent& event) {
    auto stylus = [&](const char* name) {
        return std::string(name) + " " + std::to_string(event.x) + " " + std::to_string(event.y);
    };
    switch (event.type) {
    case WindowEventType::Activate:
        return std::string(event.active ? "activate" : "deactivate");
    case WindowEventType::FocusGained:
        return std::string("focus-gained");
    case WindowEventType::FocusLost:
        return std::string("focus-lost");
    case WindowEventType::KeyDown:
    case WindowEventType::KeyUp:
        // The same range `parseKey` accepts for "#N", so a written key code can be read back.
        if (event.key < 0 || event.key > 255)
            return Error::withMessage("a script carries key codes 0 to 255, not " +
                                      std::to_string(event.key));
        return std::string(event.type == WindowEventType::KeyDown ? "key-down " : "key-up ") +
               keyName(event.key);
    case WindowEventType::StylusDown:
        return stylus("stylus-down");
    case WindowEventType::StylusMove:
        return stylus("stylus-move");
    case WindowEventType::StylusUp:
        return stylus("stylus-up");
    case WindowEventType::DisplaySettingsChanged:
        return std::string("settings-changed");
    case WindowEventType::Power:
        return "power " + std::string(powerName(event.power));
    case WindowEventType::Quit:
        return std::string("quit");
    }
    return Error::withMessage("an event the script cannot carry");
}

Result<std::string> formatFrame(const ScriptedFrame& frame) {
    std::string line = "frame " + std::to_string(frame.milliseconds);
    // Events are joined by ", " after the milliseconds, which `parseFrameEvents` splits again:
    // "frame 16 key-down A, key-up A".
    const char* separator = " ";
    for (const WindowEvent& event : frame.events) {
        line += separator + HOST_TRY(formatEvent(event));
        separator = ", ";
    }
    return line;
}

Result<std::string> formatScript(const Script& script) {
    std::string text;
    for (bool answer : script.answers)
        text += answer ? "answer yes\n" : "answer no\n";
    for (DisplayFault fault : script.faults)
        text += "fault " + std::string(displayFaultName(fault)) + "\n";
    // A refusal of 0 is left out; the parser rejects 0, so 0 here means no refusal.
    if (script.browserRefusal != 0)
        text += "browser-fails " + std::to_string(script.browserRefusal) + "\n";
    if (script.hashFrames)
        text += "hash-frames\n";
    if (script.seed)
        text += "seed " + std::to_string(*script.seed) + "\n";
    // Times above 32 bits are refused on writing for the same reason the parser refuses them: the
    // tick has 32 bits.
    auto timeText = [](std::uint64_t time) -> Result<std::string> {
        if (time > 0xFFFFFFFFu)
            return Error::withMessage("a script's times end at 4294967295 ms");
        return std::to_string(time);
    };
    for (const ScriptedEvent& scripted : script.events)
        text += HOST_TRY(timeText(scripted.time)) + " " + HOST_TRY(formatEvent(scripted.event)) + "\n";
    for (const ScriptedOrientation& orientation : script.orientations)
        text += HOST_TRY(timeText(orientation.time)) + " orientation " +
                std::to_string(orientation.orientation) + "\n";
    for (const ScriptedFrame& frame : script.frames)
        text += HOST_TRY(formatFrame(frame)) + "\n";
    return text;
}

Result<Script> parseScript(std::string_view text) {
    Script script;
    std::uint64_t previousTime = 0;
    std::istringstream lines{std::string(text)};
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        // Example: in "100 key-down #65 # press A" the first '#' starts a word but a digit follows
        // it, so it stays; the second is followed by a space and cuts the line there. A '#' inside
        // a word, as in "a#b", is kept.
        if (auto hash = line.find('#'); hash != std::string::npos) {
            // '#' also starts a raw key code ("#65"); a comment is a '#' at the
            // start of the line or after white space that is not followed by
            // a digit.
            std::size_t at = hash;
            while (at != std::string::npos) {
                bool startsWord = at == 0 || std::isspace(static_cast<unsigned char>(line[at - 1]));
                bool isCode = at + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[at + 1]));
                if (startsWord && !isCode) {
                    line.erase(at);
                    break;
                }
                at = line.find('#', at + 1);
            }
        }
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;)
            words.push_back(word);
        // Blank lines and lines left empty by a comment are skipped, yet still counted in `number`
        // so messages point at the right line.
        if (words.empty())
            continue;
        auto fail = [&](const std::string& reason) {
            return Error::withMessage("script line " + std::to_string(number) + ": " + reason);
        };

        if (words[0] == "answer") {
            if (words.size() != 2 || (words[1] != "yes" && words[1] != "no"))
                return fail("'answer' takes yes or no");
            script.answers.push_back(words[1] == "yes");
            continue;
        }
        if (words[0] == "fault") {
            if (words.size() != 2)
                return fail("'fault' takes a fault name");
            auto fault = displayFaultByName(words[1]);
            if (!fault)
                return fail("unknown fault '" + words[1] + "'");
            script.faults.push_back(*fault);
            continue;
        }

        if (words[0] == "browser-fails") {
            std::int32_t code = 0;
            // The code must be a nonzero 32-bit signed number; a later line overrides an earlier
            // one.
            if (words.size() != 2 || !parseNumber(words[1], code) || code == 0)
                return fail("'browser-fails' takes the system's error number (not 0)");
            script.browserRefusal = code;
            continue;
        }

        if (words[0] == "seed") {
            std::int64_t seed = 0;
            if (words.size() != 2 || !parseNumber(words[1], seed))
                return fail("'seed' takes a whole number");
            script.seed = seed;
            continue;
        }
        if (words[0] == "frame") {
            ScriptedFrame frame;
            // The frame's milliseconds are read by `parseNumber` into the type of
            // `frame.milliseconds`; frame lines do not change `previousTime`.
            if (words.size() < 2 || !parseNumber(words[1], frame.milliseconds))
                return fail("'frame' takes its milliseconds, then its events separated by commas");
            if (auto problem = parseFrameEvents(words, frame.events); !problem.empty())
                return fail(problem);
            script.frames.push_back(std::move(frame));
            continue;
        }

        if (words[0] == "hash-frames") {
            if (words.size() != 1)
                return fail("'hash-frames' takes no argument");
            script.hashFrames = true;
            continue;
        }

        std::string_view timeText = words[0];
        // A '+' time counts from the previous timed line (event or orientation): after "100
        // key-down A", "+50 key-up A" lands at 150. The first relative time counts from 0.
        bool relative = timeText.starts_with('+');
        if (relative)
            timeText.remove_prefix(1);
        std::uint64_t time = 0;
        // Checked before adding as well as after, so the sum stays far below 64-bit overflow: both
        // parts are at most 4294967295.
        if (!parseNumber(timeText, time) || time > 0xFFFFFFFFu)
            return fail("a line starts with a time in milliseconds, 'answer', 'fault', 'browser-fails', "
                        "'hash-frames', 'seed' or 'frame'");
        if (relative)
            time += previousTime;
        // The tick is 32 bits: a later time would never come.
        if (time > 0xFFFFFFFFu)
            return fail("a script's times end at 4294967295 ms");
        if (words.size() < 2)
            return fail("a time needs an event");
        if (words[1] == "orientation") {
            std::int32_t orientation = 0;
            // Only the four values 0, 1, 2 and 4 are accepted.
            if (words.size() != 3 || !parseNumber(words[2], orientation) ||
                (orientation != 0 && orientation != 1 && orientation != 2 && orientation != 4))
                return fail("'orientation' takes 0, 1, 2 or 4");
            script.orientations.push_back({time, orientation});
            previousTime = time;
            continue;
        }
        ScriptedEvent scripted;
        scripted.time = time;
        if (auto problem = parseEvent(words, scripted.event); !problem.empty())
            return fail(problem);
        script.events.push_back(scripted);
        previousTime = time;
    }
    // Absolute times may go back, so events are sorted; the sort is stable so lines with the same
    // time keep their file order.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
    std::stable_sort(
        script.orientations.begin(), script.orientations.end(),
        [](const ScriptedOrientation& a, const ScriptedOrientation& b) { return a.time < b.time; });
    return script;
}

Result<Script> loadScript(const std::string& path) {
    auto refused = [&](const std::string& why) {
        return Error::withMessage("cannot read the script " + path + ": " + why);
    };
    // O_NONBLOCK keeps the open from waiting on a FIFO with no writer; the `fstat` check then
    // refuses anything that is not a regular file. O_CLOEXEC keeps the descriptor out of child
    // processes.
    int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return refused(std::strerror(errno));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) {
        // errno is saved before `close`, which may overwrite it.
        int code = errno;
        ::close(descriptor);
        return refused(std::strerror(code));
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return refused(S_ISDIR(status.st_mode) ? "it is a folder" : "it is not a regular file");
    }
    // Read in pieces up to the limit and a byte past it: a file that grows
    // while it is read is held to the limit all the same.
    std::string text;
    char chunk[65536];
    for (;;) {
        ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        // A read cut short by a signal is retried rather than reported.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            int code = errno;
            ::close(descriptor);
            return refused(std::strerror(code));
        }
        if (got == 0)
            break;
        text.append(chunk, static_cast<std::size_t>(got));
        // The check follows each append, so at most one chunk past the limit is held before the
        // read is refused; a file of exactly `kMaxScriptBytes` is accepted.
        if (text.size() > kMaxScriptBytes) {
            ::close(descriptor);
            return refused("it is longer than " + std::to_string(kMaxScriptBytes >> 20) + " MB");
        }
    }
    ::close(descriptor);
    return parseScript(text);
}

} // namespace host
