// The sound layers in the running game, headless: the start-up sets the
// channels up, the sounds load from a pack of datakit's tones, and what the
// game asks for is heard; and the sound thread beside the game thread.

#include "game/data/SoundChannels.h"
#include "game/data/SoundData.h"
#include "game/data/SoundRequests.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/SoundEngine.h"
#include "game/framework/States.h"
#include "game/framework/Streams.h"
#include "platform/media/Player.h"
#include "runtime/Thread.h"
#include "tests/game/framework/GameFixture.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/SoundPack.h"

#include <algorithm>
#include <array>

namespace {

using framework_testing::StartedGame;
using platform::javax_microedition_media_Player;

constexpr std::uint32_t kToneFrames = 1600; // 0.2 s

// The demo set's sound pack replaced by `count` tones, sound i tone i, in
// parts starting at `partFirstEntries`.
// `sounds` may be edited first: `cutWave` cuts the WAVE of sound `index`
// to `bytes`, inside an entry that holds just those.
void putTonePack(mkdata::ProgramFolder& demo, std::uint32_t count,
                 const std::vector<std::uint16_t>& partFirstEntries = {0},
                 void (*edit)(std::vector<datakit::SoundEntry>&) = nullptr) {
    std::erase_if(demo.archive, [](const datakit::ArchiveEntry& entry) {
        return entry.name.starts_with(mkdata::kSoundPackFile);
    });
    std::vector<datakit::SoundEntry> sounds = datakit::toneSounds(count, kToneFrames);
    if (edit)
        edit(sounds);
    for (datakit::ArchiveEntry& file :
         datakit::packArchiveEntries(mkdata::kSoundPackFile, mkdata::kPackPartSeparatorText,
                                     datakit::writePack(datakit::soundPackEntries(sounds), partFirstEntries)))
        demo.archive.push_back(std::move(file));
}

// A tone pack whose second part, from entry `kFirst` on, is cut short by
// its last byte.
template <std::uint16_t kFirst>
void cutSecondPart(mkdata::ProgramFolder& demo) {
    putTonePack(demo, 24, {0, kFirst});
    for (datakit::ArchiveEntry& entry : demo.archive)
        if (entry.name == std::u16string(mkdata::kSoundPackFile) + u".1")
            entry.bytes.resize(entry.bytes.size() - 1);
}

template <std::size_t kIndex, std::size_t kBytes>
void cutWave(std::vector<datakit::SoundEntry>& sounds) {
    sounds.at(kIndex).wave.resize(kBytes);
}

void useTonePack(mkdata::ProgramFolder& demo) {
    putTonePack(demo, 24);
}

javax_microedition_media_Player* enginePlayer(std::int32_t index) {
    return rt::interfaceOf<javax_microedition_media_Player>(
        rt::ObjectArray::get(game::soundEngineStatics().s_players, index));
}

bool playing(std::int32_t index) {
    return enginePlayer(index)->getState() == platform::kPlayerStarted;
}

std::int32_t loadedPlayers() {
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < 24; ++i)
        count += enginePlayer(i) ? 1 : 0;
    return count;
}

struct SoundGame : ::testing::Test {
    void loadAllSounds() {
        for (std::int32_t batch = 0; batch < game::kSoundBatches; ++batch)
            game::loadSounds(batch);
    }
    // The stream of engine sound `index`: each player opens its stream when
    // it is prefetched, and the loader prefetches them in order.
    host::AudioRecording heard(std::int32_t index) {
        return game.host->headlessAudio().recordings().at(static_cast<std::size_t>(index));
    }

    // Set before the game starts on the demo set it writes.
    bool m_tonePack = (framework_testing::s_editDemoSet = useTonePack, true);
    StartedGame game;
};

TEST_F(SoundGame, TheStartUpSetsTheChannelsUpAndTheSoundsLoadInSevenBatches) {
    ASSERT_TRUE(game.started);
    game.frame();
    const game::SoundChannelStatics& channels = game::soundChannelStatics();
    EXPECT_EQ(channels.s_soundReady, 1);
    ASSERT_NE(channels.s_soundThread, nullptr);
    EXPECT_TRUE(channels.s_soundThread->isAlive());
    EXPECT_NE(channels.s_soundRunner, nullptr) << "the thread's runnable is kept";
    EXPECT_EQ(game::getSoundFileName(0)->toUtf8(), "audio/x-wav");
    EXPECT_TRUE(game.log.contains("sound: 3 content types, 1 channels for 24 sounds"));

    for (std::int32_t batch = 0; batch < game::kSoundBatches; ++batch) {
        game::loadSounds(batch);
        ASSERT_FALSE(rt::exceptionPending()) << batch;
        EXPECT_EQ(loadedPlayers(), batch == 6 ? 24 : 3 * (batch + 1)) << batch;
        EXPECT_EQ(game::soundDataStatics().s_allSoundsLoaded, batch == 6 ? 1 : 0) << batch;
    }
    std::int8_t types[24];
    for (std::int32_t i = 0; i < 24; ++i)
        types[i] = rt::ByteArray::get(game::soundEngineStatics().s_soundTypes, i);
    EXPECT_EQ(types[4], 0);
    EXPECT_EQ(types[5], 1);
    game::loadSounds(0);
    std::vector<std::string> lines = game.log.lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) {
                                return line.find("all sounds loaded") != std::string::npos;
                            }),
              1)
        << "once all are loaded a further batch returns at once";
}

// Sound packs whole and damaged, loaded batch by batch: a batch answers -1
// or the first of its entries that did not load (a WAVE cut short inside
// its whole entry among them, logged, no player made of it), the sounds
// before that entry are in the engine, and after every batch the pack's
// stream is closed and nothing is pending.
struct SoundPackCase {
    const char* what;
    void (*edit)(mkdata::ProgramFolder&);
    std::array<std::int32_t, game::kSoundBatches> answers;
    std::int32_t loaded;
    const char* logged;
};

const SoundPackCase kSoundPackCases[] = {
    {"the whole pack", useTonePack, {-1, -1, -1, -1, -1, -1, -1}, 24, nullptr},
    {"a pack of 20 sounds",
     [](mkdata::ProgramFolder& demo) { putTonePack(demo, 20); },
     {-1, -1, -1, -1, -1, -1, 20},
     20,
     nullptr},
    {"the second part cut short", cutSecondPart<13>, {-1, -1, -1, -1, 13, 15, 18}, 13, nullptr},
    {"a WAVE cut inside its header",
     [](mkdata::ProgramFolder& demo) { putTonePack(demo, 24, {0}, cutWave<2, 30>); },
     {2, -1, -1, -1, -1, -1, -1},
     23,
     "sound 2 not loaded: its WAVE is cut short inside its header, 30 bytes"},
    {"a WAVE cut inside its samples",
     [](mkdata::ProgramFolder& demo) { putTonePack(demo, 24, {0}, cutWave<4, 1000>); },
     {-1, 4, -1, -1, -1, -1, -1},
     22,
     "sound 4 not loaded: its WAVE is cut short, 1000 of its 3244 bytes"},
    {"no sound pack",
     [](mkdata::ProgramFolder& demo) {
         std::erase_if(demo.archive, [](const datakit::ArchiveEntry& entry) {
             return entry.name.starts_with(mkdata::kSoundPackFile);
         });
     },
     {0, 3, 6, 9, 12, 15, 18},
     0,
     nullptr},
};

TEST(SoundPack, EachBatchAnswersTheFirstSoundThatDidNotLoadAndClosesThePack) {
    for (const SoundPackCase& c : kSoundPackCases) {
        SCOPED_TRACE(c.what);
        framework_testing::s_editDemoSet = c.edit;
        StartedGame game;
        ASSERT_TRUE(game.started);
        game.frame();
        for (std::int32_t batch = 0; batch < game::kSoundBatches; ++batch) {
            EXPECT_EQ(game::loadSounds(batch), c.answers[static_cast<std::size_t>(batch)]) << batch;
            EXPECT_EQ(game::streamStatics().s_packStream, nullptr) << batch;
            EXPECT_FALSE(rt::exceptionPending()) << batch;
        }
        EXPECT_EQ(loadedPlayers(), c.loaded);
        EXPECT_EQ(game::soundDataStatics().s_allSoundsLoaded, c.answers.back() < 0 ? 1 : 0)
            << "the last batch loaded";
        if (c.logged) {
            EXPECT_TRUE(game.log.contains(c.logged));
        }
    }
}

// With the sounds going to the channel layer a batch is the one entry of its
// number: it answers -1 or that entry when it did not load, which a WAVE cut
// short inside its whole entry does not, as one that cannot be read does
// not; the pack's stream is closed after every batch.
TEST(SoundPack, ToTheChannelsABatchLoadsItsEntryUnlessItsWaveIsCutShortAndClosesThePack) {
    struct Case {
        const char* what;
        void (*edit)(mkdata::ProgramFolder&);
        std::array<std::int32_t, game::kSoundBatches> answers;
        const char* logged;
    };
    const Case cases[] = {
        {"the whole pack", useTonePack, {-1, -1, -1, -1, -1, -1, -1}, nullptr},
        {"a WAVE cut inside its header",
         [](mkdata::ProgramFolder& demo) { putTonePack(demo, 24, {0}, cutWave<2, 30>); },
         {-1, -1, 2, -1, -1, -1, -1},
         "sound 2 not loaded: its WAVE is cut short inside its header, 30 bytes"},
        {"a WAVE cut inside its samples",
         [](mkdata::ProgramFolder& demo) { putTonePack(demo, 24, {0}, cutWave<4, 1000>); },
         {-1, -1, -1, -1, 4, -1, -1},
         "sound 4 not loaded: its WAVE is cut short, 1000 of its 3244 bytes"},
        {"the second part cut short", cutSecondPart<5>, {-1, -1, -1, -1, -1, 5, 6}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        framework_testing::s_editDemoSet = c.edit;
        StartedGame game;
        ASSERT_TRUE(game.started);
        game::config().s_soundsToChannels = 1;
        game.frame();
        const game::SoundChannelStatics& channels = game::soundChannelStatics();
        for (std::int32_t batch = 0; batch < game::kSoundBatches; ++batch) {
            const std::int32_t answer = c.answers[static_cast<std::size_t>(batch)];
            EXPECT_EQ(game::loadSounds(batch), answer) << batch;
            EXPECT_EQ(game::streamStatics().s_packStream, nullptr) << batch;
            EXPECT_FALSE(rt::exceptionPending()) << batch;
            EXPECT_EQ(rt::ObjectArray::get(channels.s_soundData, batch) != nullptr, answer < 0) << batch;
        }
        if (c.logged) {
            EXPECT_TRUE(game.log.contains(c.logged));
        }
        game::config().s_soundsToChannels = 0;
    }
}

TEST_F(SoundGame, RequestedSoundsAreHeardAndHideAndShowRestartTheMusic) {
    ASSERT_TRUE(game.started);
    game.frame();
    loadAllSounds();
    game::setSoundOption(true);
    game::playSound(0, 2, 1, 0);
    game::playSound(0, 12, 0, 0);
    EXPECT_FALSE(playing(2)) << "requests wait for the frame's sound service";
    game.frame();
    EXPECT_TRUE(playing(2));
    EXPECT_TRUE(playing(12));
    rt::java_lang_Thread::sleep(250);
    EXPECT_EQ(heard(2).pcm, datakit::tonePcm(2, kToneFrames));
    EXPECT_EQ(heard(12).pcm, datakit::tonePcm(12, kToneFrames));
    for (std::int32_t other : {0, 1, 3, 11, 13, 23})
        EXPECT_EQ(heard(other).bytesPlayed, 0u) << other;

    game::playSound(0, 12, 0, 0);
    game.frame();
    game::stopMusicChannel(0);
    EXPECT_FALSE(playing(12)) << "the stop reaches every engine sound";

    game::playSound(0, 2, 1, 0);
    game.frame();
    ASSERT_TRUE(playing(2));
    EXPECT_TRUE(game.application().pauseAndHide());
    EXPECT_FALSE(playing(2));
    EXPECT_EQ(game::loopStatics().s_pausedMusic, 2);
    EXPECT_EQ(game::soundChannelStatics().s_soundSuspended, 1);
    std::uint64_t beforeShow = heard(2).bytesPlayed;
    EXPECT_TRUE(game.application().startAndShow());
    EXPECT_EQ(game::soundChannelStatics().s_soundSuspended, 0);
    EXPECT_TRUE(playing(2)) << "the music is asked for again and the resume's frame starts it";
    rt::java_lang_Thread::sleep(250);
    EXPECT_GT(heard(2).bytesPlayed, beforeShow);

    // Music that has ended is not active: the pause keeps none, and the
    // resume starts nothing again.
    ASSERT_FALSE(playing(2)) << "played out";
    EXPECT_EQ(game::playingMusic(), 2) << "still the engine's current sound";
    EXPECT_TRUE(game.application().pauseAndHide());
    EXPECT_EQ(game::loopStatics().s_pausedMusic, -1);
    const std::uint64_t ended = heard(2).bytesPlayed;
    EXPECT_TRUE(game.application().startAndShow());
    game.frame();
    EXPECT_FALSE(playing(2));
    EXPECT_EQ(heard(2).bytesPlayed, ended);
}

// With the sounds going to the channel layer, each batch is the one entry
// of its number, kept with its header byte as its content type, and the
// game's requests play on the channels through a player of that type.
TEST_F(SoundGame, WithTheSoundsGoingToTheChannelsABatchIsOneSoundPlayedByItsContentType) {
    ASSERT_TRUE(game.started);
    game::config().s_soundsToChannels = 1;
    game.frame();
    const game::SoundChannelStatics& channels = game::soundChannelStatics();
    EXPECT_EQ(channels.s_channelMode, 1);
    loadAllSounds();
    EXPECT_EQ(game::soundDataStatics().s_soundEngine, nullptr) << "no engine is made";
    for (std::int32_t sound = 0; sound < game::kSoundCount; ++sound) {
        SCOPED_TRACE(sound);
        EXPECT_EQ(rt::ObjectArray::get(channels.s_soundData, sound) != nullptr, sound < game::kSoundBatches);
        EXPECT_EQ(rt::IntArray::get(channels.s_soundTypes, sound), 0) << "the tone pack's header byte";
    }
    EXPECT_EQ(game::getSoundFileName(0)->toUtf8(), "audio/x-wav");

    game::setSoundOption(true);
    game::playSound(0, 2, 0, 0);
    for (int wait = 0; wait < 100 && !game::isSoundSlotPlaying(0); ++wait)
        rt::java_lang_Thread::sleep(10);
    EXPECT_TRUE(game::isSoundSlotPlaying(0));
    EXPECT_EQ(game::playingMusic(), 2);
    rt::java_lang_Thread::sleep(250);
    ASSERT_EQ(game.host->headlessAudio().recordings().size(), 1u);
    EXPECT_EQ(heard(0).pcm, datakit::tonePcm(2, kToneFrames));

    game::playSound(0, 12, 0, 0);
    game.frame();
    EXPECT_EQ(game.host->headlessAudio().recordings().size(), 1u) << "sound 12 was never loaded";
    game::setSoundOption(false);
    game::config().s_soundsToChannels = 0;
}

} // namespace

namespace {

// State 2 of the whole run below: on entering, the sounds load; each update
// asks for a sound through the engine and queues commands for the channel
// layer, whose sound thread carries them out meanwhile.
std::int32_t s_soundUpdates = 0;

void playEveryFrame(std::int32_t message) {
    if (message == game::kEnter) {
        game::setSoundOption(true);
        for (std::int32_t batch = 0; batch < game::kSoundBatches; ++batch)
            game::loadSounds(batch);
        return;
    }
    if (message != game::kUpdate)
        return;
    std::int32_t turn = s_soundUpdates++;
    game::playSound(0, turn % 24, 0, 0);
    game::playOnChannel(0, turn % 5, 1, 80, 3);
    if (turn % 3 == 0)
        game::stopSoundChannel(0);
    (void)game::isSoundSlotPlaying(0);
}

TEST(SoundThread, RunsBesideTheGameThroughHidingAndShowingUntilTheGameEnds) {
    testing_support::LogCapture log;
    testing_support::TemporaryFolder folder("vorlax-sound-thread");
    framework_testing::writeDemoSet(folder.path());
    s_soundUpdates = 0;
    framework_testing::s_register = [] { game::setStateHandler(game::State::Splash, playEveryFrame); };
    int status = framework_testing::runWholeGame(
        folder.path(), "0 activate\n0 focus-gained\n400 focus-lost\n+200 focus-gained\n1200 quit\n");
    EXPECT_EQ(status, 0);
    EXPECT_GT(s_soundUpdates, 10);
    EXPECT_TRUE(log.contains("sound: 3 content types, 1 channels for 24 sounds"));
    EXPECT_TRUE(log.contains("all sounds loaded"));
    EXPECT_FALSE(log.contains("did not end")) << "the sound thread ends with the game";
}

} // namespace
