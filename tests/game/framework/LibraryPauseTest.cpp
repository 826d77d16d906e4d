// The library's pause and its settings: the stop of the sounds on hiding,
// on or off, with the player cache and the sound thread on or off; and with
// the player cache or the locator setting switched on, a pause that lands
// while the sound thread makes a cached player, or one of a locator, ready
// leaves the sounds alone and returns at once, instead of waiting for that
// player.

#include "game/Game.h"
#include "game/data/SoundChannels.h"
#include "game/data/SoundThread.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLib.h"
#include "game/framework/OrvelLibConfig.h"
#include "host/system/SystemFolders.h"
#include "platform/io/fileio.h"
#include "platform/media/MediaServices.h"
#include "tests/game/data/SoundFixture.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

namespace {

// The headless audio, except that opening a stream waits, on an event of
// the host's threads (so the other threads run meanwhile), until the test
// lets it go.
class HeldAudio final : public host::Audio {
public:
    HeldAudio(host::Audio& inner, host::Threads& threads)
        : m_inner(inner)
        , m_release(threads.createEvent()) {}

    int deviceCount() override { return m_inner.deviceCount(); }
    host::Result<host::AudioCaps> caps(int device) override { return m_inner.caps(device); }
    host::Result<std::unique_ptr<host::AudioStream>> open(int device, const host::PcmFormat& format,
                                                          Completion onDone) override {
        m_entered = true;
        if (!m_released)
            m_release->wait(host::Event::kInfinite);
        return m_inner.open(device, format, std::move(onDone));
    }
    std::uint32_t masterVolume() override { return m_inner.masterVolume(); }
    void setMasterVolume(std::uint32_t volume) override { m_inner.setMasterVolume(volume); }

    bool entered() const { return m_entered; }
    void release() {
        m_released = true;
        m_release->set();
    }

private:
    host::Audio& m_inner;
    std::unique_ptr<host::Event> m_release;
    std::atomic<bool> m_entered{false};
    std::atomic<bool> m_released{false};
};

struct LibraryPauseTest : sound_testing::SoundTest {
    LibraryPauseTest() { game::registerGame(); }
    ~LibraryPauseTest() override {
        audio.release();
        game::stopSoundThread();
        sleep(200);
        game::registerGame();
    }

    HeldAudio audio{host->audio(), host->threads()};
};

TEST_F(LibraryPauseTest, APauseDuringThePrepareOfACachedPlayerLeavesTheSoundsAlone) {
    game::OrvelLibConfig& settings = game::config();
    settings.SOUND_PLAYER_TABLE = 1;
    settings.USE_SOUND_THREAD = 1;
    platform::setMediaServices(
        {&audio, &host->mediaGraphs(), &host->threads(), folder.path().string() + "/"});
    game::initSoundChannels(2);
    game::loadSound(toneWave(0), 0, 0, true);
    game::playOnChannel(0, 0, 1, 100, 0);
    for (int turn = 0; turn < 200 && !audio.entered(); ++turn)
        sleep(10);
    ASSERT_TRUE(audio.entered()) << "the sound thread prepares the cached player";
    ASSERT_EQ(game::soundChannelStatics().s_preparingCachedPlayer, 1);

    // Were the pause to stop the sounds now, it would wait for the layer's
    // monitor, which the prepare holds until the test lets it go: the host
    // would find every thread waiting and stop the program.
    game::OrvelLib::libraryHideNotify(nullptr);
    EXPECT_EQ(game::loopStatics().s_paused, 1);
    EXPECT_EQ(rt::IntArray::get(game::soundChannelStatics().s_commandCounts, 0), 0) << "no stop queued";

    // The prepare ends; the suspended flag keeps the player from starting.
    audio.release();
    for (int turn = 0; turn < 200 && game::soundChannelStatics().s_preparingCachedPlayer; ++turn)
        sleep(10);
    EXPECT_EQ(game::soundChannelStatics().s_preparingCachedPlayer, 0);
    EXPECT_FALSE(game::isSoundSlotPlaying(0));
    EXPECT_EQ(rt::IntArray::get(game::soundChannelStatics().s_channelStates, 0), game::kChannelPrepared);
}

// The same with the locator setting: the pause lands while the sound thread
// makes a player from a sound's locator and makes it ready.
TEST_F(LibraryPauseTest, APauseWhileALocatorPlayerIsMadeLeavesTheSoundsAlone) {
    host::SystemFolders folders{host::FolderOptions{(folder.path() / "program").string(),
                                                    (folder.path() / "files").string(),
                                                    (folder.path() / "temp").string()}};
    platform::setFileFolders(&folders);
    std::filesystem::create_directories(folder.path() / "program");
    const datakit::Bytes wave = datakit::writeWave(datakit::kToneFormat, datakit::tonePcm(1, 1600));
    std::ofstream(folder.path() / "program" / "tone.bar", std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()), static_cast<std::streamsize>(wave.size()));
    game::OrvelLibConfig& settings = game::config();
    settings.SOUND_EXTRA_TABLE = 1;
    settings.USE_SOUND_THREAD = 1;
    platform::setMediaServices(
        {&audio, &host->mediaGraphs(), &host->threads(), folder.path().string() + "/"});
    game::initSoundChannels(2);
    game::setSoundLocator(0, rt::String::newFromCString(
                                 (std::string(host::Folders::kDeviceProgramFolder) + "\\tone.bar").c_str()));
    game::playOnChannel(0, 0, 1, 100, 0);
    for (int turn = 0; turn < 200 && !audio.entered(); ++turn)
        sleep(10);
    ASSERT_TRUE(audio.entered()) << "the sound thread makes the locator's player ready";
    ASSERT_EQ(game::soundChannelStatics().s_makingLocatorPlayer, 1);

    game::OrvelLib::libraryHideNotify(nullptr);
    EXPECT_EQ(game::loopStatics().s_paused, 1);
    EXPECT_EQ(rt::IntArray::get(game::soundChannelStatics().s_commandCounts, 0), 0) << "no stop queued";

    audio.release();
    for (int turn = 0; turn < 200 && game::soundChannelStatics().s_makingLocatorPlayer; ++turn)
        sleep(10);
    EXPECT_EQ(game::soundChannelStatics().s_makingLocatorPlayer, 0);
    EXPECT_FALSE(game::isSoundSlotPlaying(0));
    EXPECT_EQ(rt::IntArray::get(game::soundChannelStatics().s_channelStates, 0), game::kChannelPrepared);
}

} // namespace

namespace {

// The pause's settings, each case on a sound that plays on until stopped:
// with the stop on hiding off it plays on through the pause (the suspended
// flag only keeps new sounds from starting); on, it stops before the pause
// returns, with the player cache on or off while no cached player is being
// made ready, and with the sound thread too, the pause then running the
// update itself.
struct PauseSettings {
    const char* what;
    std::int8_t stopSoundsOnHide;
    std::int8_t cachePlayers;
    std::int8_t soundThread;
    bool playsOn;
};

struct LibraryPauseSettingsTest : LibraryPauseTest, ::testing::WithParamInterface<PauseSettings> {};

TEST_P(LibraryPauseSettingsTest, ThePauseStopsTheSoundsAsItsSettingsSay) {
    const PauseSettings& c = GetParam();
    SCOPED_TRACE(c.what);
    game::OrvelLibConfig& settings = game::config();
    settings.s_stopSoundsOnHide = c.stopSoundsOnHide;
    settings.SOUND_PLAYER_TABLE = c.cachePlayers;
    settings.USE_SOUND_THREAD = c.soundThread;
    game::initSoundChannels(2);
    game::loadSound(toneWave(0), 0, 0, true);
    EXPECT_EQ(rt::ObjectArray::get(game::soundChannelStatics().s_soundPlayers, 0) != nullptr,
              c.cachePlayers != 0);
    game::playOnChannel(0, 0, 0, 100, 0);
    game::updateSoundsNow();
    for (int turn = 0; turn < 200 && !game::isSoundSlotPlaying(0); ++turn)
        sleep(10);
    ASSERT_TRUE(game::isSoundSlotPlaying(0));

    game::OrvelLib::libraryHideNotify(nullptr);
    EXPECT_EQ(game::loopStatics().s_paused, 1);
    EXPECT_EQ(game::soundChannelStatics().s_soundSuspended, 1);
    EXPECT_EQ(game::isSoundSlotPlaying(0), c.playsOn);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, LibraryPauseSettingsTest,
    ::testing::Values(PauseSettings{"stop on hiding off", 0, 0, 0, true},
                      PauseSettings{"stop on hiding off, player cache on", 0, 1, 0, true},
                      PauseSettings{"stop on hiding", 1, 0, 0, false},
                      PauseSettings{"stop on hiding, player cache on", 1, 1, 0, false},
                      PauseSettings{"stop on hiding, sound thread", 1, 0, 1, false},
                      PauseSettings{"stop on hiding, player cache on, sound thread", 1, 1, 1, false}));

} // namespace
