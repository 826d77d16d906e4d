/*
 * Turns a MIDI song into PCM sound with FluidSynth, which is loaded at run time rather than
 * linked. `fluidApi` opens FluidSynth and OpenMP once per process and binds each function by name
 * into a `FluidApi` table. A `MidiSynth` builds its synthesiser lazily, on the first
 * `hasSoundFont` or `render`, and keeps the first sound font that loads. `render` walks the song's
 * messages in order: it renders audio up to each message's frame, applies the message, and finally
 * renders the tail up to the song's length. Without the library or a sound font it returns silence
 * of the same length; both public calls hold `m_lock`.
 */
#include "host/media/MidiSynth.h"

#include "host/Log.h"
#include "host/SharedLibrary.h"

#include <fluidsynth.h>
#include <omp.h>

#include <algorithm>
#include <filesystem>

namespace host {

namespace {

// The synthesiser is a library of its own, loaded with the first song
// rendered: it brings some forty libraries with it (sound servers, sound
// files, GLib), which a program that links it maps before it starts, and
// most runs render no MIDI until long after their first frame.
#define HOST_FLUID_FUNCTIONS(X)                                                                              \
    X(fluid_set_log_function)                                                                                \
    X(new_fluid_settings)                                                                                    \
    X(delete_fluid_settings)                                                                                 \
    X(fluid_settings_setint)                                                                                 \
    X(fluid_settings_setnum)                                                                                 \
    X(new_fluid_synth)                                                                                       \
    X(delete_fluid_synth)                                                                                    \
    X(fluid_synth_sfload)                                                                                    \
    X(fluid_synth_system_reset)                                                                              \
    X(fluid_synth_write_s16)                                                                                 \
    X(fluid_synth_noteoff)                                                                                   \
    X(fluid_synth_noteon)                                                                                    \
    X(fluid_synth_key_pressure)                                                                              \
    X(fluid_synth_cc)                                                                                        \
    X(fluid_synth_program_change)                                                                            \
    X(fluid_synth_channel_pressure)                                                                          \
    X(fluid_synth_pitch_bend)

// The functions this file calls, under their own names.
struct FluidApi {
// Each member is a pointer of the exact type of the function it is named after, and stays null
// until `loadFluid` binds it.
#define HOST_FLUID_MEMBER(name) decltype(&::name) name = nullptr;
    HOST_FLUID_FUNCTIONS(HOST_FLUID_MEMBER)
#undef HOST_FLUID_MEMBER
    // OpenMP's, from the library the synthesiser itself needs. Named, as the
    // members above, after the C function it holds.
    decltype(&::omp_set_num_threads) omp_set_num_threads = nullptr; // NOLINT(readability-identifier-naming)
};

constexpr const char* kFluidLibrary = "libfluidsynth.so.3";
constexpr const char* kOpenMpLibrary = "libgomp.so.1";

// FluidSynth's own messages: errors into our log, the chatter dropped.
void logFluidError(int, const char* message, void*) {
    // The level and user-data arguments are unused; every message that reaches here is logged as
    // it stands.
    logf(LogCategory::Host, "host: midi synthesiser: %s", message);
}

// Opens both libraries and binds every function, stopping at the first failure. Errors from
// opening a library are passed through unchanged.
Result<FluidApi> loadFluid() {
    auto fluid = SharedLibrary::open(kFluidLibrary);
    if (!fluid)
        return std::move(fluid).error();
    auto openMp = SharedLibrary::open(kOpenMpLibrary);
    if (!openMp)
        return std::move(openMp).error();
    FluidApi api;
    const char* missing = nullptr;
#define HOST_FLUID_BIND(name)                                                                                \
    if (!missing && !fluid.value().bind(api.name, #name))                                                    \
        missing = #name;
    // Once a name fails to bind, `missing` holds it and the later binds are skipped, so the error
    // names exactly one function.
    HOST_FLUID_FUNCTIONS(HOST_FLUID_BIND)
#undef HOST_FLUID_BIND
    if (!missing && !openMp.value().bind(api.omp_set_num_threads, "omp_set_num_threads"))
        missing = "omp_set_num_threads";
    if (missing)
        return Error::withMessage(std::string(kFluidLibrary) + " lacks " + missing);
    // Panic and error messages go to `logFluidError`. Warning, info and debug levels get a null
    // function, which drops them.
    api.fluid_set_log_function(FLUID_PANIC, logFluidError, nullptr);
    api.fluid_set_log_function(FLUID_ERR, logFluidError, nullptr);
    api.fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    api.fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    api.fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    return api;
}

// The synthesiser's functions, loaded once for the process; null when the
// library cannot be loaded (the log says why, once).
const FluidApi* fluidApi() {
    // A function-local static is initialised once, even with concurrent callers. A failure is
    // logged inside the initialiser, so it is logged only once and never retried; later calls just
    // see the stored error.
    static const Result<FluidApi> s_loaded = [] {
        Result<FluidApi> loaded = loadFluid();
        if (!loaded)
            logf(LogCategory::Host, "host: the MIDI synthesiser cannot be loaded (%s); MIDI plays silent",
                 loaded.error().message.c_str());
        return loaded;
    }();
    return s_loaded ? &s_loaded.value() : nullptr;
}

// Frames rendered per call into the synthesiser.
constexpr std::uint64_t kRenderStep = 4096;

// The synthesiser parallelises with OpenMP, whose thread count is a setting
// of each calling thread. Loads and renders are short and run on the caller's
// thread alone: the same result every time, and no threads of the library's
// own in the process.
void keepToThisThread(const FluidApi& api) {
    // This must run on every thread that calls into the synthesiser. `ensureSynth` and `render`
    // call it before their work, because the thread that renders need not be the one that created
    // the synthesiser.
    api.omp_set_num_threads(1);
}

// Multiplies before dividing, so fractions of a second keep their frames, and truncates the
// result: 1,500,000 µs at 22050 Hz gives 33075 frames.
std::uint64_t frameAt(std::uint64_t microseconds, std::uint32_t rate) {
    return microseconds * rate / 1'000'000;
}

} // namespace

// The candidates, in the order in which `ensureSynth` tries them.
std::vector<std::string> defaultSoundFonts() {
    return {"/usr/share/sounds/sf2/default-GM.sf2", "/usr/share/sounds/sf2/TimGM6mb.sf2",
            "/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf3/default-GM.sf3"};
}

// Owns the settings and the synthesiser made from them. The synthesiser is deleted before its
// settings. `api` refers to the process-wide table in `fluidApi`'s static.
struct MidiSynth::Fluid {
    const FluidApi& api;
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;

    explicit Fluid(const FluidApi& functions)
        : api(functions) {}
    ~Fluid() {
        if (synth)
            api.delete_fluid_synth(synth);
        if (settings)
            api.delete_fluid_settings(settings);
    }
};

MidiSynth::MidiSynth(std::vector<std::string> soundFonts)
    : m_soundFonts(std::move(soundFonts)) {
}

MidiSynth::~MidiSynth() = default;

// Takes the lock that `ensureSynth` expects its caller to hold.
bool MidiSynth::hasSoundFont() {
    std::lock_guard guard(m_lock);
    return ensureSynth();
}

// Only the first call does the work. `m_tried` is set before any early return, so a failure is
// never retried. Later calls report whether `m_fluid` was kept. On a failed path, the local
// `fluid` is destroyed, which frees whatever settings or synthesiser it had already made.
bool MidiSynth::ensureSynth() {
    if (m_tried)
        return m_fluid != nullptr;
    m_tried = true;
    const FluidApi* api = fluidApi();
    if (!api)
        return false;
    keepToThisThread(*api);
    auto fluid = std::make_unique<Fluid>(*api);
    fluid->settings = api->new_fluid_settings();
    if (!fluid->settings)
        return false;
    api->fluid_settings_setnum(fluid->settings, "synth.sample-rate", kSampleRate);
    // The thread-safe API is off because every call into the synthesiser already happens under
    // `m_lock`.
    api->fluid_settings_setint(fluid->settings, "synth.threadsafe-api", 0);
    fluid->synth = api->new_fluid_synth(fluid->settings);
    if (!fluid->synth) {
        logf(LogCategory::Host, "host: the MIDI synthesiser cannot start; MIDI plays silent");
        return false;
    }
    // The first path that is a regular file and loads wins. The `error_code` overload makes a
    // missing or unreadable path count as "not a file" instead of throwing.
    for (const std::string& path : m_soundFonts) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error))
            continue;
        if (api->fluid_synth_sfload(fluid->synth, path.c_str(), 1) != FLUID_FAILED) {
            m_fluid = std::move(fluid);
            return true;
        }
    }
    // Lists every path that was tried, or "none" for an empty list.
    std::string looked;
    for (const std::string& path : m_soundFonts)
        looked += (looked.empty() ? "" : ", ") + path;
    logf(LogCategory::Host, "host: no General MIDI sound font (looked for %s); MIDI plays silent",
         looked.empty() ? "none" : looked.c_str());
    return false;
}

PcmSound MidiSynth::render(const MidiSong& song) {
    std::lock_guard guard(m_lock);
    PcmSound sound;
    if (!ensureSynth()) {
        // Silence is mono 16-bit, so 2 bytes per frame: 1,000,000 µs at 8000 Hz would give 16000
        // zero bytes.
        sound.format = PcmFormat{1, kSilentSampleRate, 16};
        sound.pcm.assign(frameAt(song.durationMicroseconds, kSilentSampleRate) * 2, 0);
        return sound;
    }
    sound.format = PcmFormat{2, kSampleRate, 16};
    std::uint64_t total = frameAt(song.durationMicroseconds, kSampleRate);
    // Stereo 16-bit takes 4 bytes per frame. `samples` views the buffer as interleaved left/right
    // pairs.
    sound.pcm.assign(total * 4, 0);
    auto* samples = reinterpret_cast<std::int16_t*>(sound.pcm.data());
    const FluidApi& api = m_fluid->api;
    keepToThisThread(api);
    fluid_synth_t* synth = m_fluid->synth;
    // Clears notes and controllers left over from the previous song, so each render starts from
    // the same state.
    api.fluid_synth_system_reset(synth);

    std::uint64_t rendered = 0;
    // Renders from `rendered` up to `frame`, capped at `total`, in blocks of at most `kRenderStep`
    // frames. Left samples go to even indices and right samples to odd ones, each with a stride of
    // 2. A frame at or before `rendered` renders nothing.
    auto renderTo = [&](std::uint64_t frame) {
        frame = std::min(frame, total);
        while (rendered < frame) {
            int step = static_cast<int>(std::min(kRenderStep, frame - rendered));
            api.fluid_synth_write_s16(synth, step, samples, static_cast<int>(rendered * 2), 2, samples,
                                      static_cast<int>(rendered * 2 + 1), 2);
            rendered += static_cast<std::uint64_t>(step);
        }
    };
    // `fluid_synth_write_s16` takes int offsets; ten minutes of stereo fits easily.
    for (const MidiMessage& message : song.messages) {
        // A message that is due at or before the audio rendered so far is applied at the current
        // point. A message past `total` is still applied but adds no audio.
        renderTo(frameAt(message.microseconds, kSampleRate));
        int channel = message.status & 0x0F;
        switch (message.status & 0xF0) {
        case 0x80:
            api.fluid_synth_noteoff(synth, channel, message.data1);
            break;
        case 0x90:
            // A note-on with velocity 0 counts as a note-off.
            if (message.data2 == 0)
                api.fluid_synth_noteoff(synth, channel, message.data1);
            else
                api.fluid_synth_noteon(synth, channel, message.data1, message.data2);
            break;
        case 0xA0:
            api.fluid_synth_key_pressure(synth, channel, message.data1, message.data2);
            break;
        case 0xB0:
            api.fluid_synth_cc(synth, channel, message.data1, message.data2);
            break;
        case 0xC0:
            api.fluid_synth_program_change(synth, channel, message.data1);
            break;
        case 0xD0:
            api.fluid_synth_channel_pressure(synth, channel, message.data1);
            break;
        case 0xE0:
            // Joins the two 7-bit bytes into the 14-bit bend, with `data2` as the high part:
            // `data1` 0 and `data2` 0x40 give 8192, the centre. Status values not listed, such as
            // 0xF0, are ignored.
            api.fluid_synth_pitch_bend(synth, channel, message.data2 << 7 | message.data1);
            break;
        }
    }
    // Renders what follows the last message, so notes ring on to the song's full duration.
    renderTo(total);
    return sound;
}

} // namespace host
