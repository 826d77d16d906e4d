// The animation player: stepping by elapsed time, passes and loops, held
// frames, the idle player, and painting only while playing; and the
// player's switches this game leaves at their defaults.

#include "game/sprite/OrvelLibPlayer.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/sprite/Paint.h"
#include "tests/game/sprite/PaintFixture.h"

namespace {

using namespace sprite_testing;
using datakit::SpriteModel;
using game::ASprite;
using game::OrvelLibPlayer;

struct Player : PaintTest {
    // Animation 0: two frames of time 2 (80 ms each); animation 1: a frame
    // of time 0, then one of time 2. Frame i is a pixel at x = i.
    ASprite* sprite = nullptr;
    OrvelLibPlayer* player = nullptr;

    Player() {
        SpriteModel model = paletteModel({0, 0xFFFF0000u});
        addFlatModule(model, 1, 1, 1);
        std::uint8_t f0 = addFrame(model, {{.module = 0}});
        std::uint8_t f1 = addFrame(model, {{.module = 0, .x = 1}});
        addAnim(model, {{.frame = f0, .time = 2}, {.frame = f1, .time = 2}});
        addAnim(model, {{.frame = f0, .time = 0}, {.frame = f1, .time = 2}});
        sprite = loadSprite(datakit::writeSprite(model));
        player = rt::make<OrvelLibPlayer>();
        player->initWithSprite(sprite, 10, 10);
    }
    void start(std::int32_t anim, std::int32_t loops) {
        player->m_anim = anim;
        player->m_aframe = 0;
        player->m_time = 0;
        player->m_loops = loops;
        player->m_stopped = 0;
    }
};

TEST_F(Player, StepsFramesByAccumulatedTimeAndStopsAfterItsPasses) {
    struct Step {
        std::int32_t dt;
        std::int32_t aframe, time;
        bool stopped;
    };
    struct Case {
        std::int32_t loops;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {0,
         {{50, 0, 50, false},
          {50, 0, 100, false},
          {50, 1, 70, false},
          {50, 1, 120, false},
          {50, 1, 90, true}}},
        // A second pass, then the stop.
        {1,
         {{50, 0, 50, false},
          {50, 0, 100, false},
          {50, 1, 70, false},
          {50, 1, 120, false},
          {50, 0, 90, false},
          {50, 1, 60, false},
          {50, 1, 110, false},
          {50, 1, 80, true},
          {50, 1, 80, true}}},
        // A large step is added after the stepping; the next update then runs
        // through every pass it covers: 1000 ms is 12 frames of 80 ms, and
        // three further passes end after 8 of them with 360 ms left.
        {3, {{1000, 0, 1000, false}, {10, 1, 370, true}}},
        // Forever: 25 updates never stop it.
        {-2, std::vector<Step>(25, Step{40, -1, -1, false})},
    };
    for (const Case& c : cases) {
        start(0, c.loops);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            player->update(s.dt);
            SCOPED_TRACE(testing::Message() << "loops " << c.loops << " update " << i + 1);
            if (s.aframe >= 0) {
                EXPECT_EQ(player->m_aframe, s.aframe);
                EXPECT_EQ(player->m_time, s.time);
            }
            EXPECT_EQ(player->m_stopped != 0, s.stopped);
            EXPECT_EQ(player->isOver(), s.stopped);
        }
    }
}

TEST_F(Player, FrameOfTimeZeroHoldsThePlayer) {
    start(1, 0);
    for (int i = 0; i < 3; ++i)
        player->update(500);
    EXPECT_EQ(player->m_aframe, 0);
    EXPECT_EQ(player->m_time, 0);
    EXPECT_EQ(player->getFrameDuration(), 0);
}

TEST_F(Player, IdlePlayerAnswersOverAndPaintsNothing) {
    EXPECT_EQ(player->m_loops, -2);
    EXPECT_TRUE(player->isOver());
    EXPECT_EQ(player->getAFrameCount(), -1);
    EXPECT_EQ(player->getFrameDuration(), 0);
    player->update(1000);
    EXPECT_EQ(player->m_time, 0);
    player->render();
    EXPECT_EQ(screen.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
    player->reset();
    EXPECT_EQ(player->m_sprite, nullptr);
    EXPECT_TRUE(player->m_stopped);
    // The player answers as a thread does: itself as Runnable, nothing else.
    EXPECT_EQ(rt::interfaceOf<rt::java_lang_Runnable>(player), static_cast<rt::java_lang_Runnable*>(player));
    EXPECT_EQ(player->getInterface(rt::ClassId::ASprite), nullptr);
}

TEST_F(Player, RendersTheCurrentFrameOnlyWhilePlaying) {
    start(0, 0);
    EXPECT_EQ(player->getAFrameCount(), 2);
    EXPECT_EQ(player->getFrameDuration(), 80);
    player->update(80);
    player->update(0); // steps to frame 1
    player->render();
    EXPECT_EQ(screen.bounds(), (std::vector<std::int32_t>{11, 10, 12, 11}));
    player->m_stopped = 1;
    Canvas after(32, 32);
    game::loopStatics().s_graphics = after.graphics;
    player->render();
    EXPECT_EQ(after.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

// Sets a switch of the configuration for one scope and restores it.
struct PlayerSwitch {
    std::int8_t& setting;
    std::int8_t was;
    PlayerSwitch(std::int8_t& s, std::int8_t value)
        : setting(s)
        , was(s) {
        setting = value;
    }
    ~PlayerSwitch() { setting = was; }
};

TEST_F(Player, SwitchesChangeHowFramesAreStepped) {
    struct Step {
        std::int32_t dt;
        std::int32_t aframe, time;
        bool stopped;
    };
    struct Case {
        const char* name;
        std::int8_t game::OrvelLibConfig::*setting;
        std::int8_t value;
        std::int32_t anim, loops;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        // Without the hold the frame of time 0 is left on the next update,
        // which then adds its time on the frame after it.
        {"no hold",
         &game::OrvelLibConfig::HOLD_ZERO_TIME_FRAMES,
         0,
         1,
         0,
         {{500, 1, 500, false}, {0, 1, 420, true}}},
        // Forever, the frame of time 0 is passed once a pass: never a loop
        // that does not end.
        {"no hold, forever",
         &game::OrvelLibConfig::HOLD_ZERO_TIME_FRAMES,
         0,
         1,
         -2,
         {{100, 1, 100, false}, {0, 0, 20, false}, {0, 1, 20, false}}},
        // One step an update, however much time has gathered.
        {"one step",
         &game::OrvelLibConfig::ONE_STEP_PER_UPDATE,
         1,
         0,
         0,
         {{1000, 0, 1000, false}, {0, 1, 920, false}, {0, 1, 840, true}, {0, 1, 840, true}}},
        {"one step, looping",
         &game::OrvelLibConfig::ONE_STEP_PER_UPDATE,
         1,
         0,
         1,
         {{1000, 0, 1000, false}, {0, 1, 920, false}, {0, 0, 840, false}, {50, 1, 810, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PlayerSwitch on(game::config().*c.setting, c.value);
        start(c.anim, c.loops);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            player->update(s.dt);
            SCOPED_TRACE(testing::Message() << "update " << i + 1);
            EXPECT_EQ(player->m_aframe, s.aframe);
            EXPECT_EQ(player->m_time, s.time);
            EXPECT_EQ(player->m_stopped != 0, s.stopped);
        }
    }
    EXPECT_EQ(game::config().HOLD_ZERO_TIME_FRAMES, 1);
    EXPECT_EQ(game::config().ONE_STEP_PER_UPDATE, 0);
}

TEST_F(Player, StoppedPlayerPaintsItsLastFrameWithTheSwitchOn) {
    const PlayerSwitch on(game::config().PAINT_WHEN_STOPPED, 1);
    start(0, 0);
    for (int i = 0; i < 3; ++i)
        player->update(80);
    ASSERT_TRUE(player->m_stopped);
    player->render();
    EXPECT_EQ(screen.bounds(), (std::vector<std::int32_t>{11, 10, 12, 11}));
    // An idle player still paints nothing.
    player->reset();
    Canvas idle(32, 32);
    game::loopStatics().s_graphics = idle.graphics;
    player->render();
    EXPECT_EQ(idle.bounds(), (std::vector<std::int32_t>{0, 0, 0, 0}));
}

} // namespace
