#pragma once

#include "host/Clock.h"
#include "host/Device.h"
#include "host/headless/HeadlessScript.h"

#include <atomic>
#include <vector>

namespace host {

// A device whose language and memory are what it was told, so that runs do
// not depend on the machine. Its display shows orientation 0 except while the
// script holds it turned: from each scripted time on it shows the scripted
// orientation, and asking for any other fails.
class HeadlessDevice final : public Device {
public:
    HeadlessDevice(LanguageId language, MemoryStatus memory, Clock* clock = nullptr,
                   std::vector<ScriptedOrientation> orientations = {})
        : m_language(language)
        , m_memory(memory)
        , m_clock(clock)
        , m_orientations(std::move(orientations)) {}

    LanguageId uiLanguage() override { return m_language.load(); }
    void setUiLanguage(LanguageId language) override { m_language = language; }
    MemoryStatus memoryStatus() override { return m_memory; }
    std::int32_t getDisplayOrientation() override {
        std::int32_t shown = kOrientation0;
        std::uint64_t now = m_clock ? m_clock->tickCount() : 0;
        for (const ScriptedOrientation& scripted : m_orientations) {
            if (scripted.time > now)
                break;
            shown = scripted.orientation;
        }
        return shown;
    }
    bool setDisplayOrientation(std::int32_t orientation) override {
        return orientation == getDisplayOrientation();
    }
    bool isPocketPC() override { return false; }
    bool vibrate(std::int32_t ms) override {
        m_vibrations.fetch_add(1);
        m_lastVibration = ms;
        return false;
    }

    // The vibrations asked for so far, and the length of the last.
    int vibrationRequests() const { return m_vibrations.load(); }
    std::int32_t lastVibrationMs() const { return m_lastVibration.load(); }

private:
    std::atomic<int> m_vibrations{0};
    std::atomic<std::int32_t> m_lastVibration{0};
    std::atomic<LanguageId> m_language;
    MemoryStatus m_memory;
    Clock* m_clock;
    std::vector<ScriptedOrientation> m_orientations;
};

} // namespace host
