// Reads the input as entry 0 of the game tables pack. The chunk sizes end
// with their total, and every record the total counts is found.

#include "fuzz/RaceDataHarness.h"
#include "game/race/data/RaceTables.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzzing::runRaceReader(data, size, [](game::EntryReader& reader) {
        game::readGameTables(reader);
        const game::RaceTableStatics& s = game::raceTableStatics();
        if (reader.ok() && s.s_recordChunkSizes) {
            std::int32_t chunks = s.s_recordChunks->length();
            std::int32_t total = 0;
            for (std::int32_t i = 0; i < chunks; ++i)
                total += rt::ShortArray::get(s.s_recordChunkSizes, i);
            fuzzing::check(game::recordCount() == total);
            if (total > 0)
                fuzzing::check(game::getRecordShort(total - 1, 0) >= 0);
            fuzzing::check(game::getRecordShort(total, 0) == -1);
        }
    });
}
