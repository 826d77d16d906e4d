// Loading the race data as start-up and a race load do it, each beside a
// baseline in the same run: the plain read of the same pack entries.
//
// - The start-up load (game tables, racers, event tables with the saved
//   records they size, wire models) on the demo set's race data and on a set
//   ten times larger (ten times the racers, records and event variants).
// - `loadTrack` of a 2000-segment track with 8 trigger codes per segment:
//   one loading step, which must fit a 40 ms frame.

#include "game/data/PackReader.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/StartupLoad.h"
#include "game/framework/Streams.h"
#include "game/race/data/RaceTables.h"
#include "game/race/data/RacerData.h"
#include "game/race/data/TrackData.h"
#include "host/system/SystemFolders.h"
#include "platform/Platform.h"
#include "platform/io/fileio.h"
#include "runtime/Runtime.h"
#include "runtime/StaticClass.h"
#include "runtime/constantStrings.h"
#include "tests/support/ConstantStrings.h"
#include "tests/support/DemoSet.h"
#include "tests/support/FreeThreads.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/datakit/Archive.h"
#include "tools/datakit/EventPackWriter.h"
#include "tools/datakit/Files.h"
#include "tools/datakit/GameTablesWriter.h"
#include "tools/datakit/PackWriter.h"
#include "tools/datakit/RacerWriter.h"
#include "tools/datakit/TrackWriter.h"
#include "tools/mkdata/DemoSet.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The platform over a program folder holding `archive`.
struct RaceFolder {
    testing_support::TemporaryFolder root{"vorlax-race-bench"};
    fs::path programFolder = root.path() / "pf" / "Brivanta" / "Vorlax Rally";
    // The folder options name the program folder, its parent "pf" and a "temp" folder, all under
    // the temporary root, so nothing is written outside it.
    host::SystemFolders folders{host::FolderOptions{programFolder.string(), (root.path() / "pf").string(),
                                                    (root.path() / "temp").string()}};
    testing_support::FreeThreads host;
    // The runtime gets 32 << 20 and 64 << 20 (32 MiB and 64 MiB) and runs on the free threads and
    // clock of `host`, which is declared above it so that it is built first.
    rt::Runtime runtime{rt::RuntimeOptions{32 << 20, 64 << 20, &host.threads, &host.clock}};
    // Stays false until the archive file is written; both benchmark bodies check it and skip with
    // an error rather than time a load from a missing archive.
    bool ready = false;

    explicit RaceFolder(const std::vector<datakit::ArchiveEntry>& archive) {
        platform::installPlatform(runtime);
        namespace c = rt::constants;
        // The pack constants are the same paths `readRawEntries` opens, so the baseline and the
        // game's loaders read the same packs; the record-store strings name the stores the saved
        // records live in.
        testing_support::installConstantStrings({{c::kDefaultMessage, ""},
                                                 {c::kPackPartSeparator, "."},
                                                 {c::kRacerPack, "/racers.pak"},
                                                 {c::kGameTablesPack, "/tables.pak"},
                                                 {c::kTrackPack, "/tracks.pak"},
                                                 {c::kEventPack, "/events.pak"},
                                                 {c::kRecordStorePathSeparator, "\\"},
                                                 {c::kRecordStorePrefix, "rms_"},
                                                 {c::kRecordStoreSuffix, ".dat"},
                                                 {c::kRecordStoreRecordInfix, "_"},
                                                 {c::kEventResultsStore, "Results"},
                                                 {c::kEventRecordsStore, "Records"}});
        platform::setFileFolders(&folders);
        fs::create_directories(programFolder);
        fs::create_directories(root.path() / "temp");
        game::OrvelLibConfig::staticInit();
        game::startupStatics().s_objectFlags = rt::newObjectArray(92);
        // The whole archive goes into one file, data.bar, in the program folder; `ready` takes the
        // write's result.
        ready =
            datakit::writeFile((programFolder / "data.bar").string(), datakit::writeArchive(archive)).ok();
    }
};

// The demo set's race packs, the racers, records and event variants repeated
// `scale` times.
std::vector<datakit::ArchiveEntry> raceArchive(int scale) {
    mkdata::ProgramFolder demo = testing_support::demoSet();
    std::vector<datakit::ArchiveEntry> archive;
    // Only the entries whose names end in ".pak" are kept, moved out of the local demo set.
    for (datakit::ArchiveEntry& entry : demo.archive)
        if (entry.name.ends_with(u".pak"))
            archive.push_back(std::move(entry));
    // At scale 1 the demo set's own packs are used unchanged.
    if (scale == 1)
        return archive;
    // The racer, game-table and event packs are dropped and rebuilt at scale below; the track pack
    // and any other packs stay as the demo set made them.
    std::erase_if(archive, [](const datakit::ArchiveEntry& entry) {
        return entry.name == mkdata::kRacerPackFile || entry.name == mkdata::kGameTablesPackFile ||
               entry.name == mkdata::kEventPackFile;
    });
    // Wraps each payload as a pack entry (first argument 0), writes them as one pack and splits it
    // into archive parts named after `name` with "." as the separator, which matches the pack-part
    // separator constant.
    auto addPack = [&](std::u16string_view name, const std::vector<datakit::Bytes>& payloads) {
        std::vector<datakit::Bytes> entries;
        for (const datakit::Bytes& payload : payloads)
            entries.push_back(datakit::packEntry(0, payload));
        for (datakit::ArchiveEntry& part :
             datakit::packArchiveEntries(name, u".", datakit::writePack(entries)))
            archive.push_back(std::move(part));
    };
    datakit::GameTables tables;
    std::vector<datakit::Bytes> racers;
    // There are 2 * scale chunks of 7 racers each, so 14 * scale racers, the count the baseline
    // reads; at scale 10 that is 140.
    for (int block = 0; block < 2 * scale; ++block) {
        datakit::RecordChunk chunk;
        for (int i = 0; i < 7; ++i) {
            datakit::TableRecord record;
            // Field 0 holds the index the racer is about to take; at scale 10 the largest is 139,
            // which fits the byte.
            record.fields[0] = static_cast<std::uint8_t>(racers.size());
            chunk.records.push_back(record);
            datakit::RacerDefinition racer;
            // The seven racers of a chunk take sprite sets 43 to 49.
            racer.spriteSet = static_cast<std::uint8_t>(43 + i);
            racer.speed = 210;
            racer.speedSteps = {42, 84, 126, 168, 210};
            racer.timesMs = {1200, 1650, 2100, 2550, 3000};
            racers.push_back(datakit::writeRacer(racer));
        }
        tables.chunks.push_back(chunk);
    }
    // Six race rows; race r has r in its first two fields and -1 in its last.
    for (int race = 0; race < 6; ++race)
        tables.races.push_back(
            {{static_cast<std::int8_t>(race), static_cast<std::int8_t>(race), 0, 0, 0, 0, 0, -1}});
    std::vector<datakit::Bytes> events;
    // One event entry per track, six in all, each with `scale` variants, so the scaled set has
    // scale times the event variants.
    for (int track = 0; track < 6; ++track) {
        datakit::EventEntry entry;
        entry.path.resize(4);
        for (int v = 0; v < scale; ++v) {
            datakit::EventVariant variant;
            // The first field cycles 0 to 6 by variant index (v % 7).
            variant.row = {v % 7, 60000, 70000, 80000, 0, 3, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 6};
            variant.triggers = {0x100, 0x200};
            variant.shorts = {0, 1, 2};
            entry.variants.push_back(variant);
        }
        events.push_back(datakit::writeEventEntry(entry));
    }
    // The tables pack holds a single entry, which is why the baseline reads one entry from it.
    addPack(mkdata::kGameTablesPackFile, {datakit::writeGameTables(tables)});
    addPack(mkdata::kRacerPackFile, racers);
    addPack(mkdata::kEventPackFile, events);
    return archive;
}

// Every entry of the race packs that start-up reads, read plainly.
void readRawEntries(const char* pack, std::int32_t entries) {
    // Entries are read by index from 0 up to `entries` - 1 and the stream is closed after, so each
    // call opens and closes the pack once.
    game::packOpen(rt::String::newFromCString(pack));
    for (std::int32_t i = 0; i < entries; ++i)
        benchmark::DoNotOptimize(game::packReadEntry(i));
    game::closeStream();
}

void startupLoad(benchmark::State& state, bool baseline) {
    const int scale = static_cast<int>(state.range(0));
    // The archive is built and written before the timed loop, so only the reads or loads are
    // measured.
    RaceFolder folder(raceArchive(scale));
    if (!folder.ready) {
        state.SkipWithError("the archive could not be written");
        return;
    }
    for (auto _ : state) {
        if (baseline) {
            // Entry counts: 1 game-table entry, 14 * scale racers, 6 events and 6 tracks.
            readRawEntries("/tables.pak", 1);
            readRawEntries("/racers.pak", 14 * scale);
            readRawEntries("/events.pak", 6);
            readRawEntries("/tracks.pak", 6);
        } else {
            // Clearing the racer definitions makes every iteration start from null definitions
            // instead of those the last iteration left.
            game::racerStatics().s_racerDefinitions = nullptr;
            game::loadStartupRaceData();
        }
    }
}

void BM_StartupRaceTables(benchmark::State& state) {
    startupLoad(state, false);
}
void BM_StartupRaceTablesBaseline(benchmark::State& state) {
    startupLoad(state, true);
}
// Scale 1 is the demo set and 10 is the tenfold set, in milliseconds.
BENCHMARK(BM_StartupRaceTables)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartupRaceTablesBaseline)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// A 2000-segment track with every table filled.
std::vector<datakit::ArchiveEntry> bigTrackArchive() {
    datakit::TrackEntry track;
    track.laneByte = 0x30;
    track.roadHalfWidth = 900;
    track.triggersPerSegment = 8;
    for (int i = 0; i < 2000; ++i) {
        datakit::TrackSegment segment;
        // Curve 3 on the first 20 segments of every 50, straight on the other 30.
        segment.curve = static_cast<std::int8_t>(i % 50 < 20 ? 3 : 0);
        // Slope runs -2 to 2 and changes every 40 segments, for example i = 85 gives 2 % 5 - 2 = 0
        // and i = 160 gives 4 - 2 = 2.
        segment.slope = static_cast<std::int8_t>((i / 40) % 5 - 2);
        // Each segment's 8 trigger codes all hold its own index, at most 1999, which fits an
        // int16.
        segment.triggers.assign(8, static_cast<std::int16_t>(i));
        track.segments.push_back(segment);
    }
    track.hasDecor = true;
    // Twenty objects, all given the same value.
    track.objects.resize(20, {{0, 40}, {{0, {1, 2, 3}}, {1, {1, 2, 3, 4, 5, 6, 7}}}});
    track.sideProfiles.resize(4);
    track.cameraPaths.assign(3, std::vector<std::int16_t>(40));
    std::vector<datakit::Bytes> parts =
        datakit::writePack({datakit::packEntry(0, datakit::writeTrack(track))});
    // The pack has the one track as entry 0, which is the entry the baseline reads and the one
    // `loadTrack(0)` loads.
    return datakit::packArchiveEntries(u"tracks.pak", u".", parts);
}

void trackLoad(benchmark::State& state, bool baseline) {
    RaceFolder folder(bigTrackArchive());
    if (!folder.ready) {
        state.SkipWithError("the archive could not be written");
        return;
    }
    for (auto _ : state) {
        if (baseline) {
            readRawEntries("/tracks.pak", 1);
        } else {
            // A load that leaves the track-loaded flag unset skips the benchmark with an error
            // instead of timing a failed load.
            game::loadTrack(0);
            if (!game::trackStatics().s_trackLoaded)
                state.SkipWithError("the track did not load");
        }
    }
}

void BM_LoadTrack2000(benchmark::State& state) {
    trackLoad(state, false);
}
void BM_LoadTrack2000Baseline(benchmark::State& state) {
    trackLoad(state, true);
}
// There is no argument; a single 2000-segment track, timed in milliseconds against the 40 ms
// frame.
BENCHMARK(BM_LoadTrack2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadTrack2000Baseline)->Unit(benchmark::kMillisecond);

} // namespace
