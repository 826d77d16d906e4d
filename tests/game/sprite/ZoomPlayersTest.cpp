// The zoomed animation players: their loop rules, their paint around the
// painter statics, and the pool of 40 with its effect records and paint
// requests.

#include "game/sprite/ZoomPlayers.h"
#include "tests/game/sprite/ZoomFixture.h"

#include <functional>
#include <tuple>

namespace {

using namespace sprite_testing;
using game::ZoomedAnimPlayer;
using game::zoomPoolStatics;

// Each call makes a separate player through the runtime's class-id factory, so no case inherits
// another case's time, loop count or flags.
ZoomedAnimPlayer* newPlayer() {
    return rt::makeAs<ZoomedAnimPlayer>(rt::ClassId::ZoomedAnimPlayer);
}

TEST_F(ZoomTest, PlayersLoopTheirCountAndStopAfterTheLast) {
    struct Case {
        const char* what;
        std::int32_t loops;
        std::vector<std::int32_t> steps; // dt of each update
        std::int32_t time, loopsLeft;
        bool stopped;
    };
    // Traced against a duration of 1000 with loops 2: 700 leaves time 700; +400 gives 1100, past
    // the duration, so time wraps to 100 and loopsLeft drops to 1; +800 gives 900; +300 gives 1200
    // on the last loop, so the player stops with time 0 and loopsLeft stays 1. A time equal to the
    // duration has not passed it, and a loop count below -1 never wraps or stops.
    const Case cases[] = {
        {"loops 0 plays once", 0, {600, 500}, 0, 1, true},
        {"at the duration it has not passed it", 1, {1000}, 1000, 1, false},
        {"a finite player stops on its last loop with time 0", 2, {700, 400, 800, 300}, 0, 1, true},
        {"an endless player wraps by one duration", -1, {700, 400, 950}, 50, -1, false},
        {"one update subtracts one duration only", -1, {2500}, 1500, -1, false},
        {"and the next subtracts again", -1, {2500, 0}, 500, -1, false},
        {"loop counts below -1 never end or wrap", -3, {2500}, 2500, -3, false},
    };
    for (const Case& c : cases) {
        ZoomedAnimPlayer* player = newPlayer();
        // Only the 1000 duration and the loop count drive update here. Nothing is drawn, so sprite
        // 7 and animation 2 need no loaded sprite.
        player->start(7, 2, 1000, c.loops);
        for (std::int32_t dt : c.steps)
            player->update(dt);
        EXPECT_EQ(player->m_time, c.time) << c.what;
        EXPECT_EQ(player->m_loopsLeft, c.loopsLeft) << c.what;
        EXPECT_EQ(player->m_stopped != 0, c.stopped) << c.what;
        // Stopping does not release the player. It stays in use until the pool's update frees it.
        EXPECT_TRUE(player->m_inUse) << c.what;
    }
    ZoomedAnimPlayer* player = newPlayer();
    player->start(7, 2, 1000, 3);
    // After these two updates the time is non-zero (500, then 1000). The 0 checked after the later
    // update therefore comes from stop, and update leaves a stopped player's time alone.
    player->update(1500);
    player->update(1500);
    player->stop();
    player->update(400);
    EXPECT_EQ(player->m_time, 0) << "a stopped player does not count";
    // restart refills loopsLeft from the loop count given to start (3) and clears the stopped
    // flag.
    player->restart();
    EXPECT_EQ(player->m_loopsLeft, 3);
    EXPECT_FALSE(player->m_stopped);
}

TEST_F(ZoomTest, PlayerPaintsWithItsPaletteAndAlphaThenResetsThePainterStatics) {
    datakit::SpriteModel model = patternModel();
    addAnim(model, {{.frame = 0, .time = 1}});
    inTable(6, loadSprite(datakit::writeSprite(model)));
    // Sprite 6's animation 0 is cached in the zoomed form before any player paints it, with the
    // stepped flag as the statics currently hold it.
    game::cacheZoomedAnim(6, 0, nullptr, -1, false, game::zoomStatics().s_zoomStepped != 0);
    game::ZoomStatics& z = game::zoomStatics();

    ZoomedAnimPlayer* player = newPlayer();
    player->start(6, 0, 1000, -1);
    player->m_palette = 1;
    player->m_alpha = 300;
    // While it draws, the player hands its own palette and alpha to the zoom painter. Afterwards
    // the statics are expected back at palette 0, alpha -1 and alpha palette 0, the same values
    // that clearZoomPainter leaves in the last test.
    player->paint5(50, 50, 4096, 0);
    EXPECT_EQ(screen.at(44, 46), on565(0xFF00FFFFu)) << "module 0's first pixel in palette 1";
    EXPECT_EQ(z.s_zoomPalette, 0);
    EXPECT_EQ(z.s_zoomAlpha, -1);
    EXPECT_EQ(z.s_zoomAlphaPalette, 0);

    // A stopped player draws nothing and leaves the statics alone.
    clear();
    // Non-default values, so the checks below can tell that a stopped player's paint neither draws
    // nor resets the painter statics.
    z.s_zoomPalette = 2;
    z.s_zoomAlpha = 77;
    player->stop();
    player->paint5(50, 50, 4096, 0);
    EXPECT_EQ(drawnBounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(z.s_zoomPalette, 2);
    EXPECT_EQ(z.s_zoomAlpha, 77);
}

TEST_F(ZoomTest, PoolFreesFinishedPlayersAndCutsTheirRecordsOut) {
    game::initZoomAnimPool();
    game::ZoomPoolStatics& p = zoomPoolStatics();
    // 160 paint requests for 40 slots gives four ints per slot. The fourth int of slot s sits at s
    // * 4 + 3, and the checks below read that int.
    ASSERT_EQ(p.s_zoomAnimPool->length(), 40);
    ASSERT_EQ(p.s_effectPaintRequests->length(), 160);
    // A record list of 16 ints holding 0 to 15, so the ints that survive the cut show which blocks
    // were removed.
    p.s_poolRecordList = rt::newIntArray(16);
    for (std::int32_t i = 0; i < 16; ++i)
        rt::IntArray::set(p.s_poolRecordList, i, i);
    // Three effects with records at 8, 0 and 12; the first two finish.
    const std::int32_t offsets[3] = {8, 0, 12};
    std::int32_t slots[3] = {};
    for (std::int32_t e = 0; e < 3; ++e) {
        slots[e] = game::findFreeZoomAnim();
        auto* player = static_cast<ZoomedAnimPlayer*>(rt::ObjectArray::get(p.s_zoomAnimPool, slots[e]));
        // Duration 100 with one loop for the first two players, endless for the third. The update
        // of 150 below passes the duration on the last loop, so only the first two stop.
        player->start(1, 0, 100, e < 2 ? 1 : -1);
        player->m_recordOffset = offsets[e];
    }
    EXPECT_EQ((std::vector<std::int32_t>{slots[0], slots[1], slots[2]}),
              (std::vector<std::int32_t>{0, 1, 2}));
    game::updateZoomAnimPool(150); // the finite two stop
    // The list still has 16 ints: a player that stopped during an update is freed, and its record
    // cut, only on the following update.
    EXPECT_EQ(p.s_poolRecordList->length(), 16) << "stopped players are freed on the next update";
    game::updateZoomAnimPool(10);
    // The blocks at 0 and 8 are cut, four ints each, leaving 4 to 7 and 12 to 15.
    EXPECT_EQ(ints(p.s_poolRecordList, 8), (std::vector<std::int32_t>{4, 5, 6, 7, 12, 13, 14, 15}));
    auto* third = static_cast<ZoomedAnimPlayer*>(rt::ObjectArray::get(p.s_zoomAnimPool, 2));
    // The third player's offset moves from 12 to 4, because the 8 ints cut both lay before it.
    EXPECT_EQ(third->m_recordOffset, 4);
    // Slot 0, freed by the cut, is handed out again.
    EXPECT_EQ(game::findFreeZoomAnim(), 0);

    // A full pool hands out slot 0; a new set-up frees every slot.
    for (std::int32_t i = 0; i < 40; ++i)
        static_cast<ZoomedAnimPlayer*>(rt::ObjectArray::get(p.s_zoomAnimPool, i))->start(1, 0, 100, 1);
    // With all 40 slots playing there is no free slot, yet slot 0 is still returned.
    EXPECT_EQ(game::findFreeZoomAnim(), 0);
    // A request in slot 39 puts a value into int 159, the last of the 160, so the check after the
    // new set-up shows the whole request array was cleared.
    game::setAnimPoolSlot(39, 1, 2, 3, true);
    rt::ObjectArray* pool = p.s_zoomAnimPool;
    game::initZoomAnimPool();
    // A second set-up keeps the same pool array and resets its players in place. That is why the
    // earlier pointer `third` still sees the reset.
    EXPECT_EQ(p.s_zoomAnimPool, pool);
    EXPECT_EQ(third->m_stopped, 1);
    EXPECT_EQ(third->m_inUse, 0);
    EXPECT_EQ(rt::IntArray::get(p.s_effectPaintRequests, 39 * 4 + 3), 0);
}

TEST_F(ZoomTest, PoolPaintsOnlyRequestedPlayingSlotsAndClearsEveryRequest) {
    datakit::SpriteModel model = patternModel();
    addAnim(model, {{.frame = 0, .time = 1}});
    inTable(8, loadSprite(datakit::writeSprite(model)));
    game::cacheZoomedAnim(8, 0, nullptr, -1, false, game::zoomStatics().s_zoomStepped != 0);
    game::createAnimPlayers();
    game::ZoomPoolStatics& p = zoomPoolStatics();
    ASSERT_NE(p.s_fxPlayerF, nullptr);
    // Of the effect players that createAnimPlayers builds, A paints from the pre-zoomed cache and
    // D does not.
    EXPECT_TRUE(p.s_fxPlayerA->isPreZoomed());
    EXPECT_FALSE(p.s_fxPlayerD->isPreZoomed());
    ASSERT_NE(p.s_fxTable, nullptr);

    auto* playing = static_cast<ZoomedAnimPlayer*>(rt::ObjectArray::get(p.s_zoomAnimPool, 3));
    auto* stopped = static_cast<ZoomedAnimPlayer*>(rt::ObjectArray::get(p.s_zoomAnimPool, 4));
    playing->start(8, 0, 1000, -1);
    stopped->start(8, 0, 1000, -1);
    stopped->stop();
    // Slots 3 and 4 are both requested, but slot 4's player is stopped. Only slot 3 at (40, 40)
    // should reach the screen, giving the bounds checked below.
    game::setAnimPoolSlot(3, 40, 40, 4096, true);
    game::setAnimPoolSlot(4, 100, 80, 4096, true);
    game::paintAnimPool();
    EXPECT_EQ(drawnBounds(), (std::vector<std::int32_t>{33, 36, 47, 49})) << "slot 3 only";
    // Int 4 * 4 + 3 = 19 is slot 4's request. It is cleared even though that slot drew nothing.
    EXPECT_EQ(rt::IntArray::get(p.s_effectPaintRequests, 4 * 4 + 3), 0)
        << "the stopped slot's request is cleared";
    // Not requested again: not drawn, though it still plays.
    clear();
    // Painting clears every request, so a second paint draws nothing unless a slot is requested
    // again.
    game::paintAnimPool();
    EXPECT_EQ(drawnBounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

} // namespace

namespace {

// The operations the game does not call: a player set up without being
// taken, cleared, given a palette, asked whether it plays and is taken; and
// the painter set-ups of both caches.
TEST_F(ZoomTest, SetUpsOutsideTheRaceSetWhatTheyName) {
    ZoomedAnimPlayer* player = newPlayer();
    player->m_alpha = 90;
    player->m_palette = 3;
    // init overwrites the palette and alpha set just before. Loop count 0 becomes 1, alpha goes to
    // -1 and record offset to -1, and the player is left neither stopped nor in use.
    player->init(4, 2, 500, 0, true);
    EXPECT_EQ(std::make_tuple(player->m_sprite, player->m_animation, player->m_duration, player->m_loops,
                              player->m_loopsLeft, player->m_time),
              std::make_tuple(4, 2, 500, 1, 1, 0));
    EXPECT_EQ(std::make_tuple(player->isStopped(), player->isInUse(), player->m_bank, player->m_palette,
                              player->m_alpha, player->m_recordOffset),
              std::make_tuple(false, false, std::int8_t{1}, 0, -1, -1));
    player->setPalette(2);
    EXPECT_EQ(player->m_palette, 2);
    player->start(4, 2, 500, 1);
    EXPECT_TRUE(player->isInUse());
    player->stop();
    EXPECT_TRUE(player->isStopped());
    // clear zeroes sprite, animation, alpha and record offset, unlike init's -1s.
    player->clear();
    EXPECT_EQ(std::make_tuple(player->m_sprite, player->m_animation, player->m_alpha, player->m_recordOffset,
                              player->isStopped(), player->isInUse()),
              std::make_tuple(0, 0, 0, 0, false, false));

    game::ZoomStatics& z = game::zoomStatics();
    struct Case {
        const char* call;
        std::function<void()> set;
        std::int32_t palette;
        std::int8_t alphaPalette;
        std::int32_t alpha;
        bool preZoomed;
    };
    // Alpha is clamped into 0 to 255 (300 becomes 255, -7 becomes 0), except that -1 is kept as
    // "no alpha". The boolean becomes the alpha palette flag. Each palette-only call changes the
    // palette and keeps the alpha from the call before.
    const Case cases[] = {
        {"all three", [] { game::setZoomPainter(2, true, 300); }, 2, 1, 255, false},
        {"the palette alone", [] { game::setZoomPainterPalette(5); }, 5, 1, 255, false},
        {"a negative alpha", [] { game::setZoomPainter(1, false, -7); }, 1, 0, 0, false},
        {"no alpha", [] { game::setZoomPainter(1, true, -1); }, 1, 1, -1, false},
        {"back to none", [] { game::clearZoomPainter(); }, 0, 0, -1, false},
        {"pre-zoomed, all three", [] { game::setPreZoomPainter(3, true, 128); }, 3, 1, 128, true},
        {"pre-zoomed, the palette alone", [] { game::setPreZoomPainterPalette(4); }, 4, 1, 128, true},
        {"pre-zoomed, back to none", [] { game::clearPreZoomPainter(); }, 0, 0, -1, true},
    };
    for (const Case& c : cases) {
        c.set();
        if (c.preZoomed) {
            EXPECT_EQ(std::make_tuple(z.s_preZoomPalette, z.s_preZoomAlphaPalette, z.s_preZoomAlpha),
                      std::make_tuple(c.palette, c.alphaPalette, c.alpha))
                << c.call;
            // The zoomed palette is 0 here because the "back to none" case cleared it before the
            // pre-zoomed cases run.
            EXPECT_EQ(z.s_zoomPalette, 0) << c.call << ": the zoomed painter is left alone";
        } else {
            EXPECT_EQ(std::make_tuple(z.s_zoomPalette, z.s_zoomAlphaPalette, z.s_zoomAlpha),
                      std::make_tuple(c.palette, c.alphaPalette, c.alpha))
                << c.call;
        }
    }
    game::makeZoomSpare();
    game::makePreZoomSpare();
    ASSERT_NE(z.s_zoomSpare, nullptr);
    ASSERT_NE(z.s_preZoomSpare, nullptr);
    // Both spare arrays are expected to have length 8.
    EXPECT_EQ(z.s_zoomSpare->length(), 8);
    EXPECT_EQ(z.s_preZoomSpare->length(), 8);
}

} // namespace
