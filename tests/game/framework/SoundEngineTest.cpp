/*
 * Checks the sound engine's player starts, stops, request queue, sound checks, player reload and
 * static set-up. Players are started and stopped directly to build each situation, and a start is
 * counted as one audio buffer written by the headless device. The fixture loads 24 distinct tones,
 * the first five with type 0 and the rest with type 1, and holds the engine through a
 * collector-visible handle. Tests set `m_currentSound` directly and read it back after each call.
 * `startPlayer` cases are table rows, each naming the expected start and current sound.
 */
#include "game/framework/SoundEngine.h"
#include "platform/media/Player.h"
#include "runtime/ObjectManager.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"
#include "tests/game/data/SoundFixture.h"

namespace {

using game::SoundEngine;
using platform::javax_microedition_media_Player;

struct SoundEngineTest : sound_testing::SoundTest {
    SoundEngineTest() {
        // The engine is made and initialised for 24 sounds before the statics' data and player
        // arrays are replaced with fresh 24-slot ones, which `setSound` then fills.
        engine.set(rt::make<SoundEngine>());
        engine->init(24, false);
        game::SoundEngineStatics& statics = game::soundEngineStatics();
        statics.s_soundData = rt::newObjectArray(24);
        statics.s_players = rt::newObjectArray(24);
        for (std::int32_t i = 0; i < 24; ++i)
            engine->setSound(i, toneWave(static_cast<std::uint32_t>(i)), i < 5 ? 0 : 1, true);
    }
    static javax_microedition_media_Player* player(std::int32_t index) {
        // The players array holds plain objects; `interfaceOf` views one as a Player.
        return rt::interfaceOf<javax_microedition_media_Player>(
            rt::ObjectArray::get(game::soundEngineStatics().s_players, index));
    }
    static bool playing(std::int32_t index) { return player(index)->getState() == platform::kPlayerStarted; }
    // Buffers handed to the audio device by every player so far: one per start.
    std::uint32_t starts() {
        // Totals the write counts of every recording, so a difference taken around one call is the
        // number of starts it caused.
        std::uint32_t writes = 0;
        for (const host::AudioRecording& recording : host->headlessAudio().recordings())
            writes += recording.writes;
        return writes;
    }

    // Held by a handle: the fixture lives on the C++ heap, where the collector
    // does not look for references.
    rt::Handle<SoundEngine> engine{runtime->getObjectManager()};
};

struct StartCase {
    const char* name;
    std::int32_t current;
    // -1 means nothing is started before the call; otherwise that index's player is started
    // directly.
    std::int32_t playingBefore; // -1 none
    bool stoppedAfterPlaying;   // the index played once and was stopped
    std::int32_t index;
    bool starts;
    // The `m_currentSound` expected after the call.
    std::int32_t currentAfter;
};

// Lets gtest print a row by its name instead of its raw bytes.
void PrintTo(const StartCase& row, std::ostream* out) {
    *out << row.name;
}

struct SoundEngineStartTest : SoundEngineTest, ::testing::WithParamInterface<StartCase> {};

TEST_P(SoundEngineStartTest, StartsOnlyWhatItShould) {
    const StartCase& row = GetParam();
    if (row.playingBefore >= 0)
        player(row.playingBefore)->start();
    // The row's index is played once and stopped, so its player has been used but is idle when the
    // engine is asked.
    if (row.stoppedAfterPlaying) {
        player(row.index)->start();
        player(row.index)->stop();
    }
    engine->m_currentSound = row.current;
    std::uint32_t before = starts();
    engine->startPlayer(row.index, 1);
    // Exactly one buffer written means the call started its player; none means it left it alone.
    EXPECT_EQ(starts() - before, row.starts ? 1u : 0u);
    EXPECT_EQ(engine->m_currentSound, row.currentAfter);
    if (row.playingBefore >= 0 && row.playingBefore != row.index) {
        EXPECT_TRUE(playing(row.playingBefore)) << "another sound is never stopped";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, SoundEngineStartTest,
    ::testing::Values(StartCase{"CurrentAndPlayingMusicIsLeftAlone", 3, 3, false, 3, false, 3},
                      StartCase{"CurrentButStoppedMusicStarts", 3, -1, true, 3, true, 3},
                      StartCase{"OtherMusicRestartsAndBecomesCurrent", 5, 3, false, 3, true, 3},
                      StartCase{"MusicNotPlayingStartsBesideTheCurrent", 5, 5, false, 3, true, 3},
                      StartCase{"APlayingEffectIsNotRestarted", -1, 9, false, 9, false, -1},
                      StartCase{"AnIdleEffectStarts", 3, 3, false, 9, true, 9},
                      StartCase{"AnIndexOutOfRangeDoesNothing", 3, -1, false, 24, false, 3},
                      StartCase{"ANegativeIndexDoesNothing", 3, -1, false, -1, false, 3}),
    [](const ::testing::TestParamInfo<StartCase>& info) { return std::string(info.param.name); });

TEST_F(SoundEngineTest, StopKeepsTheCurrentSoundOnlyForAnIndexOutOfRange) {
    player(4)->start();
    engine->m_currentSound = 4;
    // 24 is one past the last index: the current sound and sound 4 are both untouched.
    engine->stopPlayer(24);
    EXPECT_EQ(engine->m_currentSound, 4);
    EXPECT_TRUE(playing(4));
    // Index 7 is idle, yet stopping it sets current to -1, and sound 4 keeps playing.
    engine->stopPlayer(7);
    EXPECT_EQ(engine->m_currentSound, -1) << "an idle index clears it too";
    EXPECT_TRUE(playing(4));
    player(12)->start();
    engine->stopAll();
    EXPECT_FALSE(engine->isAnyPlaying());
}

TEST_F(SoundEngineTest, TheQueueTakesEightRequestsAndDropsTheNinth) {
    // Nine requests, ids 8 to 16: the count stops at 8 and the ninth (16) is dropped. Processing
    // empties the queue with 8 starts, and the last one processed, 15, is current.
    for (std::int32_t id = 8; id <= 16; ++id)
        engine->queueRequest(id, false, true);
    EXPECT_EQ(engine->m_requestCount, 8);
    engine->processQueueUnthreaded();
    EXPECT_EQ(engine->m_requestCount, 0);
    EXPECT_EQ(starts(), 8u);
    EXPECT_TRUE(playing(15));
    EXPECT_FALSE(playing(16));
    EXPECT_EQ(engine->m_currentSound, 15);
}

TEST_F(SoundEngineTest, ASoundWithoutBytesOrOfAnotherTypeIsRefused) {
    struct Row {
        bool data;
        std::int32_t type;
    };
    // Refused here: no data with type 0, and data with type 2 or -1. Each call must raise
    // IllegalArgumentException.
    for (Row row : {Row{false, 0}, Row{true, 2}, Row{true, -1}}) {
        engine->setSound(0, row.data ? toneWave(5) : nullptr, row.type, true);
        EXPECT_NE(rt::catchException(rt::ClassId::java_lang_IllegalArgumentException), nullptr) << row.type;
    }
    // The refused calls left sound 0's type byte and its first tone as loaded; the sound still
    // plays tone 0.
    EXPECT_EQ(rt::ByteArray::get(game::soundEngineStatics().s_soundTypes, 0), 0);
    engine->startPlayer(0, 1);
    // Waits before `heard(0)` is read, so the recording holds the played tone.
    sleep(250);
    EXPECT_EQ(heard(0).pcm, datakit::tonePcm(0, sound_testing::kToneFrames))
        << "sound 0 still the first tone";
}

} // namespace

TEST_F(SoundEngineTest, ReloadingMakesEveryPlayerAgainStoppedAndForgetsTheCurrentSound) {
    player(3)->start();
    player(12)->start();
    engine->m_currentSound = 3;
    // The old players, held where the collector sees them.
    rt::Handle<rt::ObjectArray> before{runtime->getObjectManager(), rt::newObjectArray(24)};
    // Each old player is copied into the handle-held array so it can still be checked after the
    // reload replaces it.
    for (std::int32_t i = 0; i < 24; ++i)
        rt::ObjectArray::set(before.get(), i, rt::ObjectArray::get(game::soundEngineStatics().s_players, i));
    engine->reloadPlayers();
    ASSERT_FALSE(rt::exceptionPending());
    for (std::int32_t i = 0; i < 24; ++i) {
        auto* old = rt::interfaceOf<javax_microedition_media_Player>(rt::ObjectArray::get(before.get(), i));
        // Every slot gets a new player; the old one is closed, and the new one is not playing,
        // even for 3 and 12, which were.
        EXPECT_NE(player(i), old) << i;
        EXPECT_EQ(old->getState(), platform::kPlayerClosed) << i;
        EXPECT_FALSE(playing(i)) << i;
    }
    EXPECT_EQ(engine->m_currentSound, -1);
    // After the reload, current is -1 and a fresh player still starts.
    engine->startPlayer(5, 1);
    EXPECT_TRUE(playing(5)) << "a reloaded player plays";
}

TEST_F(SoundEngineTest, TheStaticSetUpSleepsOneFrameDropsTheSoundDataAndTakesTheDefaultMessage) {
    game::SoundEngineStatics& statics = game::soundEngineStatics();
    struct Row {
        std::int32_t framesPerSecond;
        std::int32_t sleep;
    };
    // The sleep is 1000 / frames per second with integer division, and zero frames give 1000: 25
    // gives 40, 30 gives 33.
    for (Row row : {Row{25, 40}, Row{30, 33}, Row{0, 1000}}) {
        game::config().s_framesPerSecond = row.framesPerSecond;
        // Set to -1 and a non-null array first, so each row shows `staticInit` writing the period
        // and dropping the data itself.
        statics.s_sleepPeriod = -1;
        statics.s_soundData = rt::newObjectArray(2);
        SoundEngine::staticInit();
        EXPECT_EQ(statics.s_sleepPeriod, row.sleep) << row.framesPerSecond;
        EXPECT_EQ(statics.s_soundData, nullptr);
        ASSERT_NE(statics.s_lastError, nullptr);
        EXPECT_EQ(statics.s_lastError->toUtf8(),
                  rt::getStaticClass().getConstantString(rt::constants::kDefaultMessage)->toUtf8());
    }
    // The frame rate lives in the shared config and is put back to 25 for later tests.
    game::config().s_framesPerSecond = 25;
}
