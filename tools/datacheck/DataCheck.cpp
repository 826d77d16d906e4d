/*
 * Starts the game headlessly on a data folder, runs its start-up and first frame, then runs each
 * group of checks against what the game loaded. A LogCollector set up before anything starts keeps
 * every logged line. After each step, addLogged turns the lines that isProgressLine does not
 * recognise into findings named after that step. If the game never starts, the checks are skipped
 * and only the "starts" finding is returned. shellCleanup runs on both the failure and the success
 * path.
 */
#include "tools/datacheck/DataCheck.h"

#include "game/Game.h"
#include "game/data/PackReader.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Streams.h"
#include "game/framework/cGame.h"
#include "host/Log.h"
#include "host/headless/HeadlessHost.h"
#include "platform/app/ApplicationImpl.h"
#include "platform/shell/Shell.h"
#include "runtime/StaticClass.h"
#include "runtime/String.h"
#include "tools/datacheck/Rules.h"

#include <memory>
#include <mutex>
#include <string_view>

namespace datacheck {

namespace {

// Keeps every line logged while it lives; the checks turn them into findings.
class LogCollector final : public host::LogSink {
public:
    // Installs itself as the log sink and keeps the previous sink, which the destructor puts back.
    LogCollector()
        : m_previous(host::setLogSink(this)) {}
    ~LogCollector() override { host::setLogSink(m_previous); }
    // A copy would put the same previous sink back a second time, so copying is forbidden.
    LogCollector(const LogCollector&) = delete;
    LogCollector& operator=(const LogCollector&) = delete;

    // The lock keeps write and take from touching m_lines at the same time.
    void write(host::LogCategory, std::string_view line) override {
        std::lock_guard lock(m_lock);
        m_lines.emplace_back(line);
    }
    std::vector<std::string> take() {
        std::lock_guard lock(m_lock);
        // Hands back the lines and leaves the list empty, so each line is reported under exactly
        // one step.
        return std::exchange(m_lines, {});
    }

private:
    host::LogSink* m_previous;
    std::mutex m_lock;
    std::vector<std::string> m_lines;
};

// The lines that tell how a sound start goes, as a start, an end and what
// stands between them (with the words "not" and "fault" nowhere); any other
// line is a loader or a runtime check saying what it skipped or replaced. A
// new progress line of the start-up joins this list.
struct ProgressLine {
    // When exact is set, the line must equal start. Otherwise it must begin with start and end
    // with end, and middle must occur in the text between them. An empty middle matches any text.
    std::string_view start, end;
    bool exact = false;
    std::string_view middle = "";
};
// For example, "sounds 3 to 5" matches {"sounds ", "", false, " to "} because " to " lies in "3 to
// 5". The first entry, with an empty start and exact set, matches only an empty line.
constexpr ProgressLine kProgressLines[] = {
    {"", "", true},
    {"m_screenGraphics", "", true},
    {"InitInstance: SHFullscreen returned 1.", "", true},
    {"all sounds loaded", "", true},
    {"ApplicationImpl::openDisplay(GDI): ", ""},
    {"new ", ""},
    {"Application::", ""},
    {"state ", ""},
    {"fixed-point tables from ", " beside them"},
    {"sound: ", " sounds"},
    {"sounds ", "", false, " to "},
    {"sound engine: all ", " sounds stopped"},
    {"text pack ", " loaded"},
    {"race over: place ", "", false, ", time "},
};

} // namespace

bool isProgressLine(std::string_view line) {
    // Checked before the table, so a line with "not " or "fault" is never treated as progress,
    // even when its start and end match.
    if (line.find("not ") != std::string_view::npos || line.find("fault") != std::string_view::npos)
        return false;
    for (const ProgressLine& progress : kProgressLines) {
        // The size test keeps start and end from overlapping. "sound: sounds" begins with "sound:
        // " and ends with " sounds", but its 13 characters are fewer than 7 + 7, so it is
        // rejected.
        if (progress.exact ? line == progress.start
                           : line.starts_with(progress.start) && line.ends_with(progress.end) &&
                                 line.size() >= progress.start.size() + progress.end.size() &&
                                 line.substr(progress.start.size(),
                                             line.size() - progress.start.size() - progress.end.size())
                                         .find(progress.middle) != std::string_view::npos)
            return true;
    }
    return false;
}

namespace {

// Leading newlines and carriage returns are stripped first, so "\nall sounds loaded" still equals
// its exact entry. Every other line becomes a "loads-without-fault" finding with the step as its
// resource.
void addLogged(Findings& findings, LogCollector& log, const std::string& step) {
    for (std::string& line : log.take()) {
        while (!line.empty() && (line.front() == '\n' || line.front() == '\r'))
            line.erase(0, 1);
        if (!isProgressLine(line))
            addFinding(findings, step, "loads-without-fault", std::move(line));
    }
}

// The game's own initializeStatics is captured by value before being replaced, so the wrapper runs
// it first and then sets the flag.
platform::StartupHooks ownLoopHooks() {
    platform::StartupHooks hooks = game::startupHooks();
    auto statics = hooks.initializeStatics;
    hooks.initializeStatics = [statics] {
        platform::StartupResult result = statics();
        // The checks drive the frames themselves, on this thread.
        game::config().s_ownLoop = 1;
        return result;
    };
    return hooks;
}

} // namespace

// Closes any open stream and clears the pack name, then opens the pack whose name is constant
// string `number`.
void openPack(std::int32_t number) {
    game::closeStream();
    game::packStatics().s_packName = nullptr;
    game::packOpen(rt::getStaticClass().getConstantString(number));
}

// `text` must not be null. Characters from 0x80 up become '?', so u"é1" gives "?1".
std::string printable(const rt::String* text) {
    std::string out;
    for (char16_t c : text->view())
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// Gives "resource: rule: detail".
std::string describe(const Finding& finding) {
    return finding.resource + ": " + finding.rule + ": " + finding.detail;
}

std::vector<Finding> checkDataSet(const std::filesystem::path& folder) {
    Findings findings;
    // Declared before the host and shell, so it already catches the start-up lines. It is also
    // destroyed after them.
    LogCollector log;
    host::HeadlessOptions options;
    options.folders.programFolder = folder.string();
    std::unique_ptr<host::HeadlessHost> host = host::makeHeadlessHost(std::move(options));
    platform::Shell shell(*host, ownLoopHooks());
    platform::ApplicationImpl& impl = shell.applicationImpl();
    // Each step runs only if the one before it succeeded: display only after the window opens,
    // init only after the display.
    bool started = host->window().open(platform::kWindowClass, platform::kWindowTitle).ok() &&
                   impl.openDisplay(u"GDI") && impl.init().ok();
    // Collected before the start check, so the lines explaining a failed start are reported too.
    addLogged(findings, log, "start-up");
    game::cGame* game = started ? game::loopStatics().s_gameInstance : nullptr;
    if (!game) {
        addFinding(findings, folder.string(), "starts", "the game did not start on the set");
        shell.shellCleanup();
        return findings;
    }
    impl.setActive(true);
    // Frame 1 runs the start-up load (state 1): packs, tables, race data.
    if (!game->runFrame())
        addFinding(findings, "start-up", "starts", "the start-up load ended the game");
    // Lines logged while the first frame loads are reported under "start-up load".
    addLogged(findings, log, "start-up load");

    struct Group {
        const char* name;
        void (*check)(Findings&);
    };
    constexpr Group kGroups[] = {
        {"constant strings and packs", checkConstantsAndPacks},
        {"sprites and fonts", checkSprites},
        {"texts", checkTexts},
        {"race data", checkRaceData},
        {"sounds", checkSounds},
        {"promotion", checkPromotion},
    };
    // The log is taken after each group, so its lines are charged to that group's name.
    for (const Group& group : kGroups) {
        group.check(findings);
        addLogged(findings, log, group.name);
    }
    shell.shellCleanup();
    return findings;
}

} // namespace datacheck
