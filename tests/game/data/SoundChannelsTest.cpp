/*
 * Exercises the sound channel layer: the per-channel command ring and the rules by which a queued
 * command cancels earlier ones, the switches and sound count that size the channel tables, frame
 * periods, volume scaling, and how commands drive each channel's player. Commands are queued with
 * queueSoundCommand or playOnChannel and take effect only when updateSounds runs, since these
 * tests run without a sound thread. SoundTest supplies loadTones, sleep, heard and streamsOpened,
 * and SoundLocatorTest adds a program folder holding one wave file. Several tests set the config
 * switches they change back before they end.
 */
#include "game/data/SoundChannels.h"
#include "host/system/SystemFolders.h"
#include "platform/io/fileio.h"
#include "platform/media/Player.h"
#include "runtime/ObjectManager.h"
#include "tests/game/data/SoundFixture.h"
#include "tests/game/framework/CollectionSwitches.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace game;
using sound_testing::SoundTest;

// One step of a ring case's script, or one expected record read back as the kind and priority that
// popSoundCommand puts in slots 0 and 2.
struct Queued {
    std::int32_t kind; // -1: pop one record instead
    std::int32_t priority;
};

// A case runs `queued` in order on channel 0. `left` lists every record still in the ring,
// cancelled ones included with kind 0. `dropLogged` says whether the log must mention a full
// queue.
struct RingCase {
    const char* name;
    std::vector<Queued> queued;
    // The records left, head first, as kind/priority.
    std::vector<Queued> left;
    bool dropLogged;
};

// Lets the test framework print a failing case by its name.
void PrintTo(const RingCase& ring, std::ostream* out) {
    *out << ring.name;
}

// Renders records as "kind/priority " each, so both sequences show in full when the comparison
// fails.
std::string describe(const std::vector<Queued>& records) {
    std::string text;
    for (const Queued& record : records)
        text += std::to_string(record.kind) + "/" + std::to_string(record.priority) + " ";
    return text;
}

struct SoundRingTest : SoundTest, ::testing::WithParamInterface<RingCase> {};

// Cancelled records keep their place until popped; kinds other than
// prepare and play carry priority -1.
TEST_P(SoundRingTest, KeepsTheLiveRecordsTheQueueingRulesLeave) {
    const RingCase& ring = GetParam();
    // Tables must exist before queueing, since commands sent before initSoundChannels are ignored
    // (see the test below).
    initSoundChannels(24);
    // Six-slot record that popSoundCommand fills: kind in slot 0, priority in slot 2, and slot 5
    // read as the sign that a record came out.
    rt::IntArray* out = rt::newIntArray(6);
    for (const Queued& command : ring.queued) {
        // A negative kind pops one record mid-script, moving the ring's head so that later pushes
        // wrap round its end.
        if (command.kind < 0)
            popSoundCommand(0, out);
        else
            queueSoundCommand(0, command.kind, 1, command.priority, 100, 1);
    }
    std::vector<Queued> left;
    // Drains channel 0 until slot 5 reads below 1; cancelled records come out here too, with kind
    // 0.
    for (;;) {
        popSoundCommand(0, out);
        if (rt::IntArray::get(out, 5) < 1)
            break;
        left.push_back({rt::IntArray::get(out, 0), rt::IntArray::get(out, 2)});
    }
    EXPECT_EQ(describe(left), describe(ring.left));
    EXPECT_EQ(log.contains("queue full"), ring.dropLogged);
}

// Short aliases keep the case table below narrow.
constexpr std::int32_t kPrepare = kCommandPrepare;
constexpr std::int32_t kFree = kCommandFree;
constexpr std::int32_t kPlay = kCommandPlay;
constexpr std::int32_t kStop = kCommandStop;

// The cases pin the cancel rule: a new record cancels an earlier record of the same kind whose
// priority is equal or higher. For prepares 2, 4 and 3, the 3 cancels the 4 (4 ≥ 3) but not the 2.
// In the last case three plays go in and two are popped, leaving play 3; seven more make eight
// live records, so play 3 is dropped and "queue full" is logged.
INSTANTIATE_TEST_SUITE_P(
    Rules, SoundRingTest,
    ::testing::Values(
        RingCase{
            "LowerPriorityPlayKeepsTheEarlierOne", {{kPlay, 3}, {kPlay, 5}}, {{kPlay, 3}, {kPlay, 5}}, false},
        RingCase{
            "EqualPriorityPlayCancelsTheEarlierOne", {{kPlay, 5}, {kPlay, 5}}, {{0, 5}, {kPlay, 5}}, false},
        RingCase{
            "HigherPriorityPlayCancelsTheEarlierOne", {{kPlay, 7}, {kPlay, 5}}, {{0, 7}, {kPlay, 5}}, false},
        RingCase{"PrepareRanksLikePlay",
                 {{kPrepare, 2}, {kPrepare, 4}, {kPrepare, 3}},
                 {{kPrepare, 2}, {0, 4}, {kPrepare, 3}},
                 false},
        RingCase{"TwoStopsLeaveOne", {{kStop, -1}, {kStop, -1}}, {{0, -1}, {kStop, -1}}, false},
        RingCase{"OnlyTheSameKindIsCancelled",
                 {{kStop, -1}, {kPlay, 1}, {kFree, -1}, {kStop, -1}},
                 {{0, -1}, {kPlay, 1}, {kFree, -1}, {kStop, -1}},
                 false},
        RingCase{
            "AnEighthCommandDropsTheOldest",
            {{kPlay, 1}, {kPlay, 2}, {kPlay, 3}, {kPlay, 4}, {kPlay, 5}, {kPlay, 6}, {kPlay, 7}, {kPlay, 8}},
            {{kPlay, 2}, {kPlay, 3}, {kPlay, 4}, {kPlay, 5}, {kPlay, 6}, {kPlay, 7}, {kPlay, 8}},
            true},
        RingCase{"TheBoundHoldsAcrossTheRingsEnd",
                 {{kPlay, 1},
                  {kPlay, 2},
                  {kPlay, 3},
                  {-1, 0},
                  {-1, 0},
                  {kPlay, 4},
                  {kPlay, 5},
                  {kPlay, 6},
                  {kPlay, 7},
                  {kPlay, 8},
                  {kPlay, 9},
                  {kPlay, 10}},
                 {{kPlay, 4}, {kPlay, 5}, {kPlay, 6}, {kPlay, 7}, {kPlay, 8}, {kPlay, 9}, {kPlay, 10}},
                 true}),
    [](const ::testing::TestParamInfo<RingCase>& info) { return std::string(info.param.name); });

// Play before init, on channel 1 of a one-channel layer, on channel -1, with sound -1 or with
// volume 0: none of them adds to channel 0's command count.
TEST_F(SoundTest, NothingIsQueuedBeforeTheLayerIsReadyOrOnAChannelItLacks) {
    queueSoundCommand(0, kCommandPlay, 1, 1, 100, 1);
    initSoundChannels(24);
    queueSoundCommand(1, kCommandPlay, 1, 1, 100, 1);
    queueSoundCommand(-1, kCommandPlay, 1, 1, 100, 1);
    playOnChannel(0, -1, 1, 100, 1);
    playOnChannel(0, 2, 1, 0, 1);
    EXPECT_EQ(rt::IntArray::get(soundChannelStatics().s_commandCounts, 0), 0);
    EXPECT_EQ(getChannelSound(0), -1);
    EXPECT_EQ(getChannelSound(1), -1);
}

// The channel layer's switches this game leaves at one: without the layer
// no table is made and nothing is accepted; with three channels every
// channel table and the command queue are three times as long.
TEST_F(SoundTest, TheChannelSwitchesDecideWhetherAndHowManyChannelsAreMade) {
    struct Case {
        std::int8_t layer;
        std::int32_t channels;
    };
    // The switches go back to 1 right after init, so the checks below see only the tables that
    // init built.
    for (const Case c : {Case{0, 1}, Case{1, 3}}) {
        SCOPED_TRACE(testing::Message() << "layer " << int{c.layer} << " channels " << c.channels);
        config().USE_SOUND_CHANNELS = c.layer;
        config().SOUND_CHANNEL_COUNT = c.channels;
        initSoundChannels(24);
        config().USE_SOUND_CHANNELS = 1;
        config().SOUND_CHANNEL_COUNT = 1;
        const SoundChannelStatics& statics = soundChannelStatics();
        if (!c.layer) {
            EXPECT_EQ(statics.s_channelSounds, nullptr);
            EXPECT_EQ(statics.s_soundData, nullptr);
            EXPECT_EQ(statics.s_soundReady, 0);
            playOnChannel(0, 2, 1, 100, 1);
            EXPECT_EQ(getChannelSound(0), -1);
            continue;
        }
        EXPECT_EQ(statics.s_channelCount, 3);
        // Each channel gets a 35-slot command area, the length the one-channel test below finds.
        EXPECT_EQ(statics.s_soundCommands->length(), 3 * 35);
        EXPECT_EQ(statics.s_commandHeads->length(), 3);
        EXPECT_EQ(rt::IntArray::get(statics.s_channelSounds, 2), -1);
        EXPECT_EQ(statics.s_channelSounds->length(), 3);
        queueSoundCommand(2, kCommandPlay, 1, 1, 100, 1);
        EXPECT_EQ(rt::IntArray::get(statics.s_commandCounts, 2), 1) << "the third channel takes commands";
    }
}

TEST_F(SoundTest, TheTablesMatchTheChannelCountAndSoundCount) {
    initSoundChannels(24);
    const SoundChannelStatics& statics = soundChannelStatics();
    // One channel and 24 sounds: one 35-slot command area, one channel entry starting at -1 (no
    // sound), and 24 sound data slots.
    EXPECT_EQ(statics.s_soundCommands->length(), 35);
    EXPECT_EQ(rt::IntArray::get(statics.s_channelSounds, 0), -1);
    EXPECT_EQ(statics.s_channelSounds->length(), 1);
    EXPECT_EQ(statics.s_soundData->length(), 24);
    EXPECT_EQ(statics.s_soundMasterVolume, 100);
    EXPECT_EQ(statics.s_soundThread, nullptr) << "unthreaded: no sound thread";
    EXPECT_EQ(statics.s_soundRunner, nullptr);
    EXPECT_EQ(statics.s_soundExtra, nullptr) << "no extra table with the locator setting off";
}

// The sound thread sleeps by the layer's own rate, whatever the frames' rate.
TEST_F(SoundTest, TheSoundThreadsPeriodFollowsTheLayersOwnRate) {
    struct Row {
        std::int32_t framesPerSecond;
        std::int32_t soundFramesPerSecond;
        std::int32_t framePeriod;
        std::int32_t soundPeriod;
    };
    // The rows fit 1000 divided by the rate, truncated: 1000/30 gives 33. A sound rate of zero
    // gives 1000 ms instead of a division by zero.
    for (const Row& row : {Row{25, 25, 40, 40}, Row{25, 50, 40, 20}, Row{30, 0, 33, 1000}}) {
        game::config().s_framesPerSecond = row.framesPerSecond;
        game::config().s_soundFramesPerSecond = row.soundFramesPerSecond;
        EXPECT_EQ(game::framePeriodMs(), row.framePeriod) << row.soundFramesPerSecond;
        EXPECT_EQ(game::soundFramePeriodMs(), row.soundPeriod) << row.soundFramesPerSecond;
    }
    // Restores the config statics that the loop overwrote.
    game::OrvelLibConfig::staticInit();
}

TEST_F(SoundTest, ChannelLevelsScaleByTheMasterVolumeAndTruncate) {
    struct Row {
        std::int32_t volume, master, level;
    };
    // The rows fit volume times master divided by 100, truncated: 50 × 33 = 1650 gives 16, and 99
    // × 99 = 9801 gives 98.
    for (Row row : {Row{100, 100, 100}, Row{50, 100, 50}, Row{50, 33, 16}, Row{0, 100, 0}, Row{100, 0, 0},
                    Row{99, 99, 98}})
        EXPECT_EQ(channelLevel(row.volume, row.master), row.level) << row.volume << " x " << row.master;
}

// The helpers below read channel 0 only: its player object, its state, and the level of that same
// object's volume control.
platform::javax_microedition_media_Player* channelPlayer() {
    return rt::interfaceOf<platform::javax_microedition_media_Player>(
        rt::ObjectArray::get(soundChannelStatics().s_channelPlayers, 0));
}

std::int32_t channelState() {
    return rt::IntArray::get(soundChannelStatics().s_channelStates, 0);
}

std::int32_t volumeLevel() {
    rt::Object* player = rt::ObjectArray::get(soundChannelStatics().s_channelPlayers, 0);
    return rt::interfaceOf<platform::javax_microedition_media_control_VolumeControl>(player)->getLevel();
}

TEST_F(SoundTest, PlayStopPauseAndResumeDriveTheChannelsPlayer) {
    // A channel only holds a player once updateSounds has processed the queued play.
    loadTones(4);
    playOnChannel(0, 2, 1, 50, 3);
    updateSounds();
    ASSERT_NE(channelPlayer(), nullptr);
    EXPECT_EQ(channelState(), kChannelPlaying);
    EXPECT_EQ(getChannelSound(0), 2);
    EXPECT_TRUE(isSoundSlotPlaying(0));
    EXPECT_EQ(volumeLevel(), 50);
    // The new master volume is applied at once: 50 × 33 / 100 truncates to 16, as channelLevel
    // does.
    setChannelMasterVolume(33);
    EXPECT_EQ(volumeLevel(), 16) << "the master volume is applied to the playing channel";

    queueSoundCommand(0, kCommandPause, -1, -1, -1, -1);
    updateSounds();
    EXPECT_EQ(channelState(), kChannelPaused);
    EXPECT_EQ(channelPlayer()->getState(), platform::kPlayerPrefetched);
    queueSoundCommand(0, kCommandResume, -1, -1, -1, -1);
    updateSounds();
    EXPECT_EQ(channelState(), kChannelPlaying);
    // After 250 ms the tone has ended, and the heard PCM is tone 2 exactly once, so the pause and
    // resume neither restarted nor repeated it.
    sleep(250);
    EXPECT_EQ(heard().pcm, datakit::tonePcm(2, sound_testing::kToneFrames))
        << "tone 2, once, paused and resumed";

    // The play and the stop are both queued before one update, which leaves the channel free with
    // no player and no sound.
    playOnChannel(0, 3, 1, 100, 3);
    stopSoundChannel(0);
    updateSounds();
    EXPECT_EQ(channelState(), kChannelFree) << "a stop also frees the channel";
    EXPECT_EQ(channelPlayer(), nullptr);
    EXPECT_EQ(getChannelSound(0), -1);
}

// A stop or a free of a channel that holds no player leaves it free and
// silent; freeing a player asks for the collection after unloads, whatever
// the collection after loads says.
TEST_F(SoundTest, AChannelsPlayerGoesWithTheCollectionAfterUnloadsAndNoPlayerIsNeitherStoppedNorPlaying) {
    // Counts collector runs so the test can see whether freeing a player asked for a collection.
    collection_testing::CollectionCount collections;
    loadTones(2);
    // The collections `command` asks for on channel 0, the collector's
    // interval passed before it.
    auto collectionsOf = [&](std::int32_t command) {
        // Waits out the collector's minimum interval first, so a count of 0 means nothing was
        // asked for rather than a throttled request.
        sleep(rt::ObjectManager::kMinimumInterval);
        const int before = collections.runs();
        queueSoundCommand(0, command, -1, -1, -1, -1);
        updateSounds();
        return collections.runs() - before;
    };
    // Runs once per combination of the collection switches; stop and free on an empty channel must
    // never trigger a collection.
    for (const auto& c : collection_testing::kCollectionSwitches) {
        SCOPED_TRACE(c.name());
        c.apply();
        for (std::int32_t command : {kCommandStop, kCommandFree}) {
            EXPECT_EQ(collectionsOf(command), 0) << command;
            EXPECT_EQ(channelState(), kChannelFree) << command;
            EXPECT_FALSE(isSoundSlotPlaying(0)) << command;
        }
        playOnChannel(0, 1, 1, 100, 3);
        updateSounds();
        ASSERT_NE(channelPlayer(), nullptr);
        // Freeing a real player triggers exactly one collection only when the after-unloads switch
        // is on.
        EXPECT_EQ(collectionsOf(kCommandFree), c.afterUnload ? 1 : 0);
        EXPECT_EQ(channelPlayer(), nullptr);
        EXPECT_EQ(channelState(), kChannelFree);
    }
}

TEST_F(SoundTest, AnEndedSoundLeavesThePlayingStateAtTheNextUpdate) {
    loadTones(2);
    playOnChannel(0, 1, 1, 100, 3);
    updateSounds();
    // The tone is over after 300 ms. isSoundSlotPlaying sees that at once, but the channel state
    // changes only at the next update.
    sleep(300);
    EXPECT_FALSE(isSoundSlotPlaying(0));
    EXPECT_EQ(channelState(), kChannelPlaying) << "nothing looks before an update";
    // That update finds the ended sound and prepares it again, so the pause has nothing to pause.
    queueSoundCommand(0, kCommandPause, -1, -1, -1, -1);
    updateSounds();
    EXPECT_EQ(channelState(), kChannelPrepared)
        << "the ended sound is prepared again, so pause has nothing to do";
}

TEST_F(SoundTest, APrepareOfTheHeldSoundKeepsItsPlayerAndAnotherSoundReplacesIt) {
    loadTones(2);
    playOnChannel(0, 1, 1, 100, 3);
    updateSounds();
    platform::javax_microedition_media_Player* player = channelPlayer();
    // Preparing the sound the channel already holds keeps the same player and its playing state.
    queueSoundCommand(0, kCommandPrepare, 1, 1, -1, -1);
    updateSounds();
    EXPECT_EQ(channelPlayer(), player);
    EXPECT_EQ(channelState(), kChannelPlaying);
    // Preparing a different sound closes the old player and puts a new, prepared player in its
    // place.
    queueSoundCommand(0, kCommandPrepare, 0, 1, -1, -1);
    updateSounds();
    EXPECT_NE(channelPlayer(), player);
    EXPECT_EQ(player->getState(), platform::kPlayerClosed) << "the freed player is closed";
    EXPECT_EQ(channelState(), kChannelPrepared);
    EXPECT_EQ(getChannelSound(0), 0);
}

TEST_F(SoundTest, WhileSuspendedNoPlayerStarts) {
    loadTones(2);
    // While suspended, a queued play creates no player; once resumed, the same play starts.
    setSoundSuspended(true);
    playOnChannel(0, 1, 1, 100, 3);
    updateSounds();
    EXPECT_EQ(channelPlayer(), nullptr);
    setSoundSuspended(false);
    playOnChannel(0, 1, 1, 100, 3);
    updateSounds();
    EXPECT_TRUE(isSoundSlotPlaying(0));
    stopAllSoundsIfEnabled();
    EXPECT_EQ(channelPlayer(), nullptr) << "unthreaded, the stop of every sound runs at once";
}

TEST_F(SoundTest, InTimedModeLoopZeroPlaysUntilStoppedAndACountedLoopEndsOnTime) {
    // Timed mode ends a counted loop by the duration table: sound 1 is given 200 ms, so two loops
    // last 400 ms and are still playing at 399 ms but not at 401 ms. A loop count of 0 keeps
    // playing after 5000 ms.
    config().SOUND_TIMED_MODE = 1;
    loadTones(2);
    rt::IntArray::set(soundChannelStatics().s_soundDurations, 1, 200);
    playOnChannel(0, 1, 2, 100, 3);
    updateSounds();
    sleep(399);
    EXPECT_TRUE(isSoundSlotPlaying(0));
    sleep(2);
    EXPECT_FALSE(isSoundSlotPlaying(0)) << "two loops of 200 ms are over";
    playOnChannel(0, 0, 0, 100, 3);
    updateSounds();
    sleep(5000);
    EXPECT_TRUE(isSoundSlotPlaying(0));
}

// With the locator setting a sound whose locator names a resource that is
// there plays from it, preloaded or made at the prepare, in place of its
// bytes; a sound without one, or whose resource is missing, plays from its
// bytes, and without the setting locators are not kept.
struct SoundLocatorTest : SoundTest {
    // The base members are ready before this body runs; it points the platform at these folders
    // and writes tone 3 as tone3.bar. tone9.bar is never written, which gives the missing-resource
    // cases.
    SoundLocatorTest() {
        platform::setFileFolders(&folders);
        std::filesystem::create_directories(folder.path() / "program");
        std::ofstream(folder.path() / "program" / "tone3.bar", std::ios::binary)
            .write(reinterpret_cast<const char*>(wave3.data()), static_cast<std::streamsize>(wave3.size()));
    }

    // Tone 3 as a wave file, so a sound played from the locator can be told apart from tone 0's
    // bytes.
    const datakit::Bytes wave3 = datakit::writeWave(datakit::kToneFormat, datakit::tonePcm(3, kToneFrames));
    // Program, files and temp folders, all under the test's own folder.
    host::SystemFolders folders{host::FolderOptions{(folder.path() / "program").string(),
                                                    (folder.path() / "files").string(),
                                                    (folder.path() / "temp").string()}};
    static constexpr std::uint32_t kToneFrames = sound_testing::kToneFrames;
};

TEST_F(SoundLocatorTest, ASoundWithALocatorPlaysFromTheResourceItNames) {
    struct Case {
        const char* what;
        bool setting;
        bool preload;
        const char* locator; // null: none
        bool bytes;
        std::int32_t tone; // the tone heard; -1: nothing plays
    } cases[] = {
        {"setting off", false, false, "tone3.bar", true, 0},
        {"no locator", true, false, nullptr, true, 0},
        {"resource missing", true, false, "tone9.bar", true, 0},
        {"locator first", true, false, "tone3.bar", true, 3},
        {"locator alone", true, false, "tone3.bar", false, 3},
        {"preloaded from the locator", true, true, "tone3.bar", true, 3},
        {"neither", true, false, "tone9.bar", false, -1},
    };
    // Locators name resources by the device program folder, a backslash, then the file name.
    const std::string program = std::string(host::Folders::kDeviceProgramFolder) + "\\";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        config().SOUND_EXTRA_TABLE = c.setting ? 1 : 0;
        config().SOUND_PLAYER_TABLE = c.preload ? 1 : 0;
        // Rebuilt for each case so the tables follow that case's switches; one sound, number 0.
        initSoundChannels(1);
        if (c.locator)
            setSoundLocator(0, rt::String::newFromCString((program + c.locator).c_str()));
        // Without bytes, the sound can play only through its locator; with neither, nothing plays
        // and no exception may be pending.
        loadSound(c.bytes ? toneWave(0) : nullptr, 0, 0, c.preload);
        // Counting streams before the play lets heard(opened) pick this case's stream, and the
        // later check confirms exactly one new stream was opened.
        const std::size_t opened = streamsOpened();
        playOnChannel(0, 0, 1, 100, 3);
        updateSounds();
        EXPECT_FALSE(rt::exceptionPending());
        EXPECT_EQ(isSoundSlotPlaying(0), c.tone >= 0);
        if (c.tone < 0)
            continue;
        sleep(250);
        ASSERT_EQ(streamsOpened(), opened + 1);
        EXPECT_EQ(heard(opened).pcm, datakit::tonePcm(static_cast<std::uint32_t>(c.tone), kToneFrames));
        stopAllSounds();
    }
    // Puts both switches back off for the tests that follow.
    config().SOUND_EXTRA_TABLE = 0;
    config().SOUND_PLAYER_TABLE = 0;
}

} // namespace
