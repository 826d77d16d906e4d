// The fixed-point tables come from the demo set's pack when state 1 loads.

#include "game/data/MathTables.h"
#include "game/framework/FixedPoint.h"
#include "tests/game/data/DataFixture.h"
#include "tests/game/framework/GameFixture.h"
#include "tools/datakit/TypedArrayWriter.h"

namespace {

using data_testing::DataTest;

// Starts the game and runs one frame, then checks that the loaded cosine table matches the demo
// set's table, and that cos reads 4096 at 0, 0 at a quarter circle and -4096 at a half circle.
TEST(MathTables, StateOneLoadsTheCosineTableFromTheDemoSet) {
    framework_testing::StartedGame game;
    ASSERT_TRUE(game.started);
    ASSERT_TRUE(game.frame());
    const game::FixedPointStatics& fixed = game::fixedPointStatics();
    ASSERT_NE(fixed.s_cosTable, nullptr);
    std::span<std::int32_t> cosines = rt::IntArray::span(fixed.s_cosTable);
    EXPECT_EQ(std::vector<std::int32_t>(cosines.begin(), cosines.end()), mkdata::demoCosineTable());
    // The vector comparison above only reports a mismatch, so the length is asserted on its own
    // before cos is called at the circle constants.
    ASSERT_EQ(cosines.size(), 513u);
    // The fixed-point routines answer from the loaded table.
    EXPECT_EQ(game::cos(0), 4096);
    EXPECT_EQ(game::cos(fixed.s_quarterCircle), 0);
    // 4096 times cos 45°, about 2896.3, gives 2896.
    EXPECT_EQ(game::cos(fixed.s_quarterCircle / 2), 2896); // 45 degrees
    EXPECT_EQ(game::cos(fixed.s_halfCircle), -4096);
    ASSERT_NE(fixed.s_mathTableB, nullptr);
    // The demo set's companion entry is present but holds an empty int array.
    EXPECT_EQ(fixed.s_mathTableB->length(), 0);
    EXPECT_EQ(game::streamStatics().s_packStream, nullptr) << "the stream is closed after loading";
}

// Pack entry 0 is a byte array and entry 1 is the int array {7}, so the two calls below swap which
// entry each table is read from.
TEST_F(DataTest, TablesThatAreNoIntArraysOrAbsentStayNull) {
    putPack("m.pak",
            datakit::writePack({datakit::packEntry(0, datakit::writeTypedArray(datakit::byteArray({1}))),
                                datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray({7})))}));
    const game::FixedPointStatics& fixed = game::fixedPointStatics();
    // Reading the cosine table from entry 0 finds a byte array, so it stays null and a line is
    // logged, while entry 1 still fills table B.
    game::loadMathTables(text("m.pak"), 0, 1);
    EXPECT_EQ(fixed.s_cosTable, nullptr);
    EXPECT_TRUE(log.contains("no int array"));
    ASSERT_NE(fixed.s_mathTableB, nullptr);
    // With entry 1 as the cosine table, index 0 reads 7; after passing -1 for the companion, table
    // B is null.
    game::loadMathTables(text("m.pak"), 1, -1);
    EXPECT_EQ(rt::IntArray::get(fixed.s_cosTable, 0), 7);
    EXPECT_EQ(fixed.s_mathTableB, nullptr);
}

// Every case gets its own pack "m<n>.pak", and all of them are gathered into one archive written
// by a single putArchive call before any load.
TEST_F(DataTest, TablesTheFixedPointRoutinesCannotIndexAreNamed) {
    game::initFixedPointConstants();
    const std::int32_t quarter = game::fixedPointStatics().s_quarterCircle;
    // A usable table needs quarter + 1 values; tooShort is one value under that and tooLong nine
    // over.
    const std::vector<std::int32_t> full(static_cast<std::size_t>(quarter + 1), 4096);
    const std::vector<std::int32_t> tooShort(static_cast<std::size_t>(quarter), 4096);
    const std::vector<std::int32_t> tooLong(static_cast<std::size_t>(quarter + 9), 4096);
    struct Case {
        const char* name;
        std::vector<datakit::Bytes> entries;
        std::string problem;
    };
    // An empty problem string means the load accepts the tables. A table longer than needed is
    // accepted, while a short one gets a message naming both counts.
    const Case cases[] = {
        {"sound",
         {datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray(full))),
          datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray({})))},
         ""},
        {"cosines one short",
         {datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray(tooShort))),
          datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray({})))},
         "entry 0 (the cosine table) holds " + std::to_string(quarter) + " values, fewer than " +
             std::to_string(quarter + 1)},
        {"cosines past the quarter circle",
         {datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray(tooLong))),
          datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray({})))},
         ""},
        {"cosines of another type",
         {datakit::packEntry(0, datakit::writeTypedArray(datakit::byteArray({1}))),
          datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray({})))},
         "entry 0 (the cosine table) is no int array or cannot be read"},
        {"companion of another type",
         {datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray(full))),
          datakit::packEntry(0, datakit::writeTypedArray(datakit::byteArray({1})))},
         "entry 1 is no int array or cannot be read"},
        {"companion missing",
         {datakit::packEntry(0, datakit::writeTypedArray(datakit::intArray(full)))},
         "entry 1 is no int array or cannot be read"},
    };
    std::vector<datakit::ArchiveEntry> files;
    for (std::size_t n = 0; n < std::size(cases); ++n)
        for (datakit::ArchiveEntry& file :
             datakit::packArchiveEntries(datakit::widen("m" + std::to_string(n) + ".pak"), u".",
                                         datakit::writePack(cases[n].entries)))
            files.push_back(std::move(file));
    putArchive(files);
    for (std::size_t n = 0; n < std::size(cases); ++n) {
        SCOPED_TRACE(cases[n].name);
        // Every case loads entries 0 and 1, so the pack with a single entry has no companion to
        // read.
        game::loadMathTables(text(("m" + std::to_string(n) + ".pak").c_str()), 0, 1);
        // "cosines past the quarter circle" comes right after a failing case and still expects an
        // empty problem, so each load sets the problem afresh.
        EXPECT_EQ(game::fixedPointTableProblem(), cases[n].problem);
    }
}

} // namespace
