/*
 * Records a run for replay and hashes its frames, each output optional. The recording gets a seed
 * line, then one line for each presented frame carrying the window events since the previous
 * present and the milliseconds between the two. The hashes file gets one line for each painted
 * frame, with its number, a state hash and the pixel hash. `open` hooks `presented` to the
 * screen's present observer, `event` takes window events, and `painted` follows each paint with
 * the frame `lastPresented` answered. `m_lock` guards the pending events and the frame data shared
 * by these threads.
 */
#include "platform/app/ReplayLog.h"

#include "host/Log.h"
#include "host/headless/HeadlessScreen.h"

#include <cinttypes>
#include <cstdio>

namespace platform {

namespace {

// The event as a script carries it: only the fields its kind uses.
host::WindowEvent scriptable(const host::WindowEvent& event) {
    // Only the fields the type uses are copied; the rest stay default, so equal events format
    // alike.
    host::WindowEvent kept;
    kept.type = event.type;
    switch (event.type) {
    case host::WindowEventType::Activate:
        kept.active = event.active;
        break;
    case host::WindowEventType::KeyDown:
    case host::WindowEventType::KeyUp:
        kept.key = event.key;
        break;
    case host::WindowEventType::StylusDown:
    case host::WindowEventType::StylusMove:
    case host::WindowEventType::StylusUp:
        kept.x = event.x;
        kept.y = event.y;
        break;
    case host::WindowEventType::Power:
        kept.power = event.power;
        break;
    default:
        break;
    }
    return kept;
}

} // namespace

ReplayLog::ReplayLog(const Options& options, host::Clock& clock, host::Screen& screen)
    : m_options(options)
    , m_clock(clock)
    , m_screen(screen) {
}

host::Result<std::unique_ptr<ReplayLog>> ReplayLog::open(const Options& options, host::Clock& clock,
                                                         host::Screen& screen) {
    std::unique_ptr<ReplayLog> log(new ReplayLog(options, clock, screen));
    if (!options.recordPath.empty()) {
        auto file = host::OutputFile::create(options.recordPath, host::OnCrash::TakeName);
        if (!file)
            return host::Error::withMessage("cannot write the recording " + options.recordPath + ": " +
                                            file.error().message);
        log->m_record = std::move(file).value();
        // The seed is fixed before it is written, so the recording names the seed the run really
        // uses; an already fixed seed is kept.
        if (!clock.isRandomSeedFixed())
            clock.fixRandomSeed(clock.tickCount());
        writeLine(log->m_record.get(), "seed " + std::to_string(clock.randomSeed()));
    }
    if (!options.hashesPath.empty()) {
        auto file = host::OutputFile::create(options.hashesPath, host::OnCrash::TakeName);
        if (!file)
            return host::Error::withMessage("cannot write the hashes " + options.hashesPath + ": " +
                                            file.error().message);
        log->m_hashes = std::move(file).value();
    }
    // The observer holds a raw pointer to the log; `finish` removes it, so later presents never
    // reach a finished or freed log.
    screen.setPresentObserver(
        [watcher = log.get()](std::span<const std::uint16_t> pixels) { watcher->presented(pixels); });
    return log;
}

std::vector<std::string> ReplayLog::finish() {
    // A second call answers no problems, so the destructor's call after an explicit `finish` does
    // nothing.
    if (m_finished)
        return {};
    m_finished = true;
    m_screen.setPresentObserver(nullptr);
    std::lock_guard guard(m_lock);
    if (m_record) {
        // A run that ended by a frame limit has no quit of its own; the
        // replay ends at the same frame all the same.
        host::WindowEvent quit;
        quit.type = host::WindowEventType::Quit;
        // A quit is added only when none was recorded, so the recording ends with exactly one.
        if (!m_quitRecorded)
            m_pending.events.push_back(quit);
        if (!m_pending.events.empty()) {
            // Events after the last present are written with the time since it, e.g. last present
            // at tick 1000 and finish at 1040 gives 40.
            m_pending.milliseconds = m_clock.tickCount() - m_lastPresentTick;
            if (auto line = host::formatFrame(m_pending); line)
                writeLine(m_record.get(), line.value());
        }
    }
    std::vector<std::string> problems;
    auto put = [&](std::unique_ptr<host::OutputFile>& file, const char* what) {
        if (!file)
            return;
        // A failure is collected as a message instead of stopping, so the hashes file is still
        // finished when the recording fails.
        if (auto finished = file->finish(); !finished)
            problems.push_back(std::string("cannot write the ") + what + " " + file->path() + ": " +
                               finished.error().message);
    };
    put(m_record, "recording");
    put(m_hashes, "hashes");
    return problems;
}

ReplayLog::~ReplayLog() {
    (void)finish();
}

void ReplayLog::writeLine(host::OutputFile* file, const std::string& line) {
    if (file->write(line))
        file->write("\n");
}

void ReplayLog::event(const host::WindowEvent& event) {
    if (!m_record)
        return;
    host::WindowEvent kept = scriptable(event);
    // Events that `formatEvent` rejects are dropped before they reach the pending frame.
    if (!host::formatEvent(kept))
        return; // a key code no script carries cannot be replayed either
    std::lock_guard guard(m_lock);
    m_pending.events.push_back(kept);
    if (kept.type == host::WindowEventType::Quit)
        m_quitRecorded = true;
}

void ReplayLog::presented(std::span<const std::uint16_t> pixels) {
    std::lock_guard guard(m_lock);
    if (m_record) {
        std::uint32_t tick = m_clock.tickCount();
        // Unsigned subtraction gives the right difference even when the tick count wraps between
        // two presents.
        m_pending.milliseconds = tick - m_lastPresentTick;
        m_lastPresentTick = tick;
        if (auto line = host::formatFrame(m_pending); line)
            writeLine(m_record.get(), line.value());
        // Pending is cleared so each frame line carries only the events since the previous
        // present.
        m_pending = {};
    }
    // The pixel hash is computed only when a hashes file is written; otherwise it is 0.
    m_lastPresented = {m_frames++, m_hashes ? host::hashFrame(pixels) : 0};
}

ReplayLog::Frame ReplayLog::lastPresented() {
    std::lock_guard guard(m_lock);
    return m_lastPresented;
}

void ReplayLog::painted(const Frame& frame) {
    if (!m_hashes)
        return;
    // The state hash is taken before locking, so the state callback runs outside the lock.
    std::uint64_t state = m_options.stateHash ? m_options.stateHash() : 0;
    std::lock_guard guard(m_lock);
    char line[64];
    // For frame 7, state 0 and hash 0x1f the line is "7 0000000000000000 000000000000001f".
    std::snprintf(line, sizeof line, "%" PRIu32 " %016" PRIx64 " %016" PRIx64, frame.number, state,
                  frame.hash);
    writeLine(m_hashes.get(), line);
}

} // namespace platform
