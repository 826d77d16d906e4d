/*
 * Checks how the media Manager picks a player for a stream. A given content type is compared
 * ignoring ASCII case, over the type's own length, against the supported constants in order;
 * without a type the first bytes decide; otherwise the result is a silent player. The fixture
 * builds one small WAVE, Ogg Vorbis, MIDI and AMR sample. Tests then drive players through their
 * Player, Controllable and control views, check that only bytes a stream really delivered are
 * played, and check the supported type and protocol lists.
 */
#include "platform/media/Manager.h"
#include "classlib/io/ByteArrayInputStream.h"
#include "platform/media/SoundPlayerDSHOW.h"
#include "platform/media/SoundPlayerNULL.h"
#include "platform/media/SoundPlayerOGG.h"
#include "platform/media/SoundPlayerWAVE.h"
#include "tests/platform/media/MediaFixture.h"
#include "tests/support/AmrEncoder.h"
#include "tests/support/VorbisEncoder.h"
#include "tools/datakit/Midi.h"
#include "tools/datakit/Wave.h"

// Its own namespace: this file compiles in one batch with its neighbours.
namespace manager_test {

namespace {

using platform::javax_microedition_media_Manager;
using platform::javax_microedition_media_Player;
using testing_support::viewOf;
using Bytes = std::vector<std::uint8_t>;

const datakit::WaveFormat kMono{1, 8000, 16};

struct ManagerTest : testing_support::MediaTest {
    ManagerTest() {
        // 800 samples of a 440 Hz sine in the kMono format.
        wave = datakit::writeWave(kMono, datakit::sinePcm(kMono, 440, 800));
        // The Vorbis and AMR samples are silent; only their container bytes matter when a player
        // is chosen.
        ogg = testing_support::encodeVorbis(std::vector<std::int16_t>(800, 0), 1, 8000);
        datakit::MidiSong song;
        song.notes = {{0, 240, 60, 100, 0}};
        midi = datakit::writeMidi(song);
        amr = testing_support::encodeAmr(std::vector<std::int16_t>(1600, 0));
    }

    // Copies the bytes into a runtime array wrapped in the class library's memory stream, read
    // from its start.
    lib::java_io_ByteArrayInputStream* streamOf(const Bytes& bytes) {
        rt::ByteArray* array = rt::newByteArray(static_cast<std::int32_t>(bytes.size()));
        std::copy(bytes.begin(), bytes.end(), reinterpret_cast<std::uint8_t*>(array->elements()));
        return rt::make<lib::java_io_ByteArrayInputStream>(array);
    }
    // A null type passes a null string, so the player is chosen from the bytes.
    rt::Object* create(const Bytes& bytes, const char* type) {
        return javax_microedition_media_Manager::createPlayer(
            streamOf(bytes), type ? rt::String::newFromCString(type) : nullptr);
    }
    // Null strings print as (null), which keeps failure output readable.
    static std::string text(rt::String* string) { return string ? string->toUtf8() : "(null)"; }

    Bytes wave, ogg, midi, amr;
};

enum class Kind { Wave, Ogg, DirectShow, Silent };

// Identifies the player by its concrete class, testing OGG before WAVE. Anything else must be the
// null player, or the expectation fails.
Kind kindOf(rt::Object* player) {
    if (dynamic_cast<platform::SoundPlayerOGG*>(player))
        return Kind::Ogg;
    if (dynamic_cast<platform::SoundPlayerWAVE*>(player))
        return Kind::Wave;
    if (dynamic_cast<platform::SoundPlayerDSHOW*>(player))
        return Kind::DirectShow;
    EXPECT_NE(dynamic_cast<platform::SoundPlayerNULL*>(player), nullptr);
    return Kind::Silent;
}

// MMAPI states: 100 unrealized, 200 realized, 300 prefetched, 400 started, 0 closed. A case
// without contentType expects realize to fail and leave the state at 100.
TEST_F(ManagerTest, TheTypeOrElseTheFirstBytesPickThePlayer) {
    struct Case {
        const char* name;
        const Bytes& bytes;
        const char* type;
        Kind kind;
        const char* contentType; // once realized
    };
    // Six bytes that match no known header.
    Bytes unknown = {'A', 'B', 'C', 'D', 'E', 'F'};
    const Case cases[] = {
        {"RIFF", wave, nullptr, Kind::Wave, "audio/x-wav"},
        {"OggS", ogg, nullptr, Kind::Ogg, "audio/ogg"},
        {"MThd", midi, nullptr, Kind::DirectShow, "audio/midi"},
        {"AMR bytes without a type", amr, nullptr, Kind::Silent, "audio/dummy"},
        {"unknown bytes", unknown, nullptr, Kind::Silent, "audio/dummy"},
        {"a given type wins over the bytes", wave, "audio/ogg", Kind::Ogg, nullptr},
        {"types ignore ASCII case", wave, "AUDIO/X-WAV", Kind::Wave, "audio/x-wav"},
        {"AMR by its type", amr, "audio/amr", Kind::DirectShow, "audio/amr"},
        {"MIDI by its type", midi, "audio/MIDI", Kind::DirectShow, "audio/midi"},
        // A type is compared over its own length, with the constants in order.
        {"an empty type names the first", wave, "", Kind::Wave, "audio/x-wav"},
        {"the start shared by all names the first", wave, "audio/", Kind::Wave, "audio/x-wav"},
        {"the start of a later one", midi, "AUDIO/MI", Kind::DirectShow, "audio/midi"},
        {"a longer type", wave, "audio/x-wave", Kind::Silent, "audio/dummy"},
    };
    for (const Case& c : cases) {
        rt::Object* player = create(c.bytes, c.type);
        ASSERT_NE(player, nullptr) << c.name;
        EXPECT_EQ(kindOf(player), c.kind) << c.name;
        auto* view = viewOf<javax_microedition_media_Player>(player);
        view->realize();
        if (c.contentType)
            EXPECT_EQ(text(view->getContentType()), c.contentType) << c.name;
        else
            EXPECT_EQ(view->getState(), 100) << c.name << ": an Ogg player over WAVE bytes cannot realize";
        view->close();
    }
    // A null stream answers null rather than a silent player.
    EXPECT_EQ(javax_microedition_media_Manager::createPlayer(nullptr, nullptr), nullptr);
    // An empty stream gives the silent player even when the type matches.
    EXPECT_EQ(kindOf(create({}, "audio/x-wav")), Kind::Silent) << "nothing available: silent content";
    EXPECT_FALSE(rt::exceptionPending());
}

// The silent player is a plain Object. It walks the usual state sequence, answers -1, 0 or false,
// and opens no audio stream.
TEST_F(ManagerTest, TheSilentPlayerMovesItsStateAndAnswersNeutrally) {
    rt::Object* silent = create({'?'}, "text/plain");
    EXPECT_EQ(silent->classId(), rt::ClassId::Object);
    auto* player = viewOf<javax_microedition_media_Player>(silent);
    using Step = void (javax_microedition_media_Player::*)();
    struct Case {
        Step step;
        std::int32_t state;
    };
    EXPECT_EQ(player->getState(), 100);
    // From unrealized, each step moves one state: realize to 200, prefetch to 300, start to 400,
    // stop back to 300, deallocate to 200, close to 0.
    for (Case c : {Case{&javax_microedition_media_Player::realize, 200},
                   Case{&javax_microedition_media_Player::prefetch, 300},
                   Case{&javax_microedition_media_Player::start, 400},
                   Case{&javax_microedition_media_Player::stop, 300},
                   Case{&javax_microedition_media_Player::deallocate, 200},
                   Case{&javax_microedition_media_Player::close, 0}}) {
        (player->*c.step)();
        EXPECT_EQ(player->getState(), c.state);
    }
    EXPECT_EQ(player->getDuration(), -1);
    EXPECT_EQ(player->getMediaTime(), -1);
    EXPECT_EQ(player->setMediaTime(5), -1);
    EXPECT_EQ(text(player->getContentType()), "audio/dummy");
    auto* volume = viewOf<platform::javax_microedition_media_control_VolumeControl>(silent);
    EXPECT_EQ(volume->getLevel(), -1);
    EXPECT_EQ(volume->setLevel(40), 0);
    EXPECT_FALSE(volume->isMuted());
    auto* tempo = viewOf<platform::javax_microedition_media_control_TempoControl>(silent);
    EXPECT_EQ(tempo->getMaxRate(), 0);
    EXPECT_EQ(tempo->setRate(100'000), 0);
    EXPECT_EQ(tempo->setTempo(100'000), -1);
    EXPECT_EQ(tempo->getTempo(), -1);
    // The silent player never opened an output stream.
    EXPECT_EQ(streamsOpened(), 0u);
}

// Controls are found by their full name, ignoring case; a partial name such as Volume finds
// nothing.
TEST_F(ManagerTest, ControlsAndViewsByNameAndClassId) {
    rt::Object* wavePlayer = create(wave, nullptr);
    rt::Object* midiPlayer = create(midi, nullptr);
    for (rt::Object* player : {wavePlayer, midiPlayer}) {
        auto* controllable = viewOf<platform::javax_microedition_media_Controllable>(player);
        ASSERT_NE(controllable, nullptr);
        EXPECT_EQ(controllable->getControl(rt::String::newFromCString("VolumeControl")), player);
        EXPECT_EQ(controllable->getControl(rt::String::newFromCString("volumecontrol")), player);
        EXPECT_EQ(controllable->getControl(rt::String::newFromCString("Volume")), nullptr);
        // getControls answers null rather than an array.
        EXPECT_EQ(controllable->getControls(), nullptr);
        EXPECT_NE(viewOf<platform::javax_microedition_media_control_VolumeControl>(player), nullptr);
        // An interface the player does not have gives null.
        EXPECT_EQ(player->getInterface(rt::ClassId::java_lang_Runnable), nullptr);
    }
    auto* waveControls = viewOf<platform::javax_microedition_media_Controllable>(wavePlayer);
    EXPECT_EQ(waveControls->getControl(rt::String::newFromCString("RateControl")), wavePlayer);
    EXPECT_EQ(waveControls->getControl(rt::String::newFromCString("TempoControl")), wavePlayer);
    // A null name answers null and logs NullPointer.
    EXPECT_EQ(waveControls->getControl(nullptr), nullptr);
    EXPECT_TRUE(log.contains("NullPointer"));

    auto* midiControls = viewOf<platform::javax_microedition_media_Controllable>(midiPlayer);
    // The MIDI player has no rate or tempo control, whether asked by name or by view.
    EXPECT_EQ(midiControls->getControl(rt::String::newFromCString("RateControl")), nullptr);
    EXPECT_EQ(static_cast<void*>(midiControls),
              static_cast<void*>(static_cast<platform::javax_microedition_media_Controllable*>(
                  viewOf<javax_microedition_media_Player>(midiPlayer))))
        << "the DirectShow player answers its Player view for Controllable";
    EXPECT_EQ(viewOf<platform::javax_microedition_media_control_RateControl>(midiPlayer), nullptr);
    EXPECT_EQ(viewOf<platform::javax_microedition_media_control_TempoControl>(midiPlayer), nullptr);

    // Rate and tempo through their views, within their limits.
    viewOf<javax_microedition_media_Player>(wavePlayer)->realize();
    auto* tempo = viewOf<platform::javax_microedition_media_control_TempoControl>(wavePlayer);
    auto* rate = viewOf<platform::javax_microedition_media_control_RateControl>(wavePlayer);
    // These numbers pin down how the WAVE player links tempo and rate. A tempo of 125000 answers
    // 100000 and moves the rate to 125000. A rate one above the maximum answers 125000, and the
    // tempo then reads 200000.
    EXPECT_EQ(tempo->setTempo(125'000), 100'000);
    EXPECT_EQ(rate->getRate(), 125'000);
    EXPECT_EQ(rate->setRate(rate->getMaxRate() + 1), 125'000);
    EXPECT_EQ(tempo->getTempo(), 200'000);
}

// A stream that announces more than it has, or fails on its second read.
struct ShortStream final : lib::java_io_InputStream {
    static constexpr rt::ClassId kClassId = rt::ClassId::java_io_InputStream;
    ShortStream(Bytes data, bool failing)
        : java_io_InputStream(kClassId)
        , m_data(std::move(data))
        , m_failing(failing) {}
    using java_io_InputStream::read;
    std::int32_t read() override {
        // The failing variant raises on the second single-byte read, after one byte was given.
        if (m_failing && ++m_reads == 2)
            return rt::raise(rt::ClassId::java_io_IOException);
        // Returns -1 once the data is used up, whatever available() announced.
        return m_at < m_data.size() ? m_data[m_at++] : -1;
    }
    // Announces 1000 bytes more than the stream holds.
    std::int32_t available() override { return static_cast<std::int32_t>(m_data.size()) + 1000; }
    Bytes m_data;
    std::size_t m_at = 0;
    bool m_failing;
    int m_reads = 0;
    RT_NO_REFERENCE_FIELDS(ShortStream, java_io_InputStream)
};

// The player receives only the bytes read before -1, not the size available() announced.
TEST_F(ManagerTest, PlayersGetWhatTheStreamGaveAndAFailingStreamGivesNone) {
    rt::Object* player =
        javax_microedition_media_Manager::createPlayer(rt::make<ShortStream>(wave, false), nullptr);
    auto* view = viewOf<javax_microedition_media_Player>(player);
    view->start();
    sleep(101);
    // After the short sample has played out, the state is back at 300, prefetched.
    EXPECT_EQ(view->getState(), 300);
    // WAVE data follows a 44-byte header, so the PCM heard must be exactly the data part of the
    // file.
    EXPECT_EQ(heard().pcm, Bytes(wave.begin() + 44, wave.end())) << "no bytes made up at the end";

    // The failing stream answers null and leaves its IOException pending.
    EXPECT_EQ(javax_microedition_media_Manager::createPlayer(rt::make<ShortStream>(wave, true), nullptr),
              nullptr);
    EXPECT_NE(rt::catchException(rt::ClassId::java_io_IOException), nullptr);
}

TEST_F(ManagerTest, SupportedTypesAndProtocols) {
    rt::ObjectArray* types = javax_microedition_media_Manager::getSupportedContentTypes(nullptr);
    // Exactly three content types, in a fixed order.
    ASSERT_EQ(types->length(), 3);
    EXPECT_EQ(text(static_cast<rt::String*>(types->elements()[0])), "audio/x-wav");
    EXPECT_EQ(text(static_cast<rt::String*>(types->elements()[1])), "audio/ogg");
    EXPECT_EQ(text(static_cast<rt::String*>(types->elements()[2])), "audio/midi");
    rt::ObjectArray* protocols =
        javax_microedition_media_Manager::getSupportedProtocols(rt::String::newFromCString("x"));
    // For the protocol argument x, the list holds only file.
    ASSERT_EQ(protocols->length(), 1);
    EXPECT_EQ(text(static_cast<rt::String*>(protocols->elements()[0])), "file");
}

} // namespace

} // namespace manager_test
