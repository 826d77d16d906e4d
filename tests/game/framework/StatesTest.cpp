// The state stack and the change of state at the end of a frame.

#include "game/framework/States.h"
#include "game/framework/LoopStatics.h"
#include "runtime/Array.h"
#include "tests/game/framework/FrameworkFixture.h"

#include <vector>

namespace {

using framework_testing::FrameworkTest;
using framework_testing::recordMessage;
using framework_testing::s_messages;

using game::State;

struct StatesTest : FrameworkTest {
    // Every test starts from the freshly initialised machine: start-up state current, at the
    // bottom of the stack, and requested.
    StatesTest() { game::initStateMachine(); }

    // Pushes `states` over the start-up state that init leaves at the bottom.
    static void stack(std::initializer_list<State> states) {
        for (State state : states)
            game::pushState(state);
    }
    static std::vector<State> entries() {
        std::vector<State> out;
        // Entries are numbered from 1 (the bottom) up to the depth.
        for (std::int32_t i = 1; i <= game::stateStatics().s_stateStackDepth; ++i)
            out.push_back(game::getStackedState(i));
        return out;
    }
};

TEST_F(StatesTest, InitLeavesStateOneCurrentAtTheBottomAndRequested) {
    const game::StateStatics& states = game::stateStatics();
    // The previous state reads as Quit, and a change to StartupLoad is still pending even though
    // it is already current.
    EXPECT_EQ(states.s_state, game::State::StartupLoad);
    EXPECT_EQ(states.s_prevState, game::State::Quit);
    EXPECT_EQ(states.s_stateEntered, 1);
    EXPECT_EQ(states.s_stateChangePending, 1);
    EXPECT_EQ(states.s_nextState, game::State::StartupLoad);
    EXPECT_EQ(entries(), (std::vector<State>{State::StartupLoad}));
}

TEST_F(StatesTest, APushBeyondThirtyTwoIsDroppedWithItsRequest) {
    // Numbers 2 .. 32, states with a handler or not.
    for (std::int32_t number = 2; number <= 32; ++number)
        game::pushState(game::stateFromNumber(number));
    game::StateStatics& states = game::stateStatics();
    ASSERT_EQ(states.s_stateStackDepth, 32);
    EXPECT_EQ(states.s_nextState, game::State::TextScreen);
    // The 33rd push is dropped, and so is its request: the depth and the requested state both stay
    // as they were.
    game::pushState(game::State::TrackFlyover);
    EXPECT_EQ(states.s_stateStackDepth, 32);
    EXPECT_EQ(states.s_nextState, game::State::TextScreen);
    EXPECT_EQ(game::getStackedState(32), game::State::TextScreen);
    // Positions outside 1 to 32, above the top or at 0, give a default-made State.
    EXPECT_EQ(game::getStackedState(33), State{});
    EXPECT_EQ(game::getStackedState(0), State{});
}

TEST_F(StatesTest, BackToStateUnwindsToTheHighestEntryBelowTheTopOrPushes) {
    struct Case {
        const char* name;
        std::initializer_list<State> pushed; // over the start-up state at the bottom
        State target;
        std::vector<State> after;
    };
    constexpr State kBottom = State::StartupLoad;
    // The search starts below the top and takes the highest match, cutting the stack back to it. A
    // match only on top, or none at all, pushes the target instead. Either way the target is
    // requested.
    const Case cases[] = {
        {"found once",
         {State::Title, State::MainMenu, State::RaceMenu},
         State::MainMenu,
         {kBottom, State::Title, State::MainMenu}},
        {"found twice: the higher",
         {State::MainMenu, State::RaceMenu, State::MainMenu, State::BonusMenu},
         State::MainMenu,
         {kBottom, State::MainMenu, State::RaceMenu, State::MainMenu}},
        {"the bottom", {State::Title, State::MainMenu}, kBottom, {kBottom}},
        {"only on top: pushed again",
         {State::Title, State::MainMenu},
         State::MainMenu,
         {kBottom, State::Title, State::MainMenu, State::MainMenu}},
        {"not found: pushed",
         {State::Title, State::MainMenu},
         State::TrackFlyover,
         {kBottom, State::Title, State::MainMenu, State::TrackFlyover}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Re-initialised so each case stacks over the lone start-up state.
        game::initStateMachine();
        stack(c.pushed);
        game::backToState(c.target);
        EXPECT_EQ(entries(), c.after);
        EXPECT_EQ(game::stateStatics().s_nextState, c.target);
        EXPECT_EQ(game::stateStatics().s_stateChangePending, 1);
    }
}

TEST_F(StatesTest, PopAtDepthOneEmptiesTheStackWithoutARequestAndLogsOnce) {
    // Takes the pending start-up request, so the pop starts from a current state with nothing
    // pending.
    game::applyStateChange(); // state 1 current, nothing pending
    ASSERT_EQ(game::stateStatics().s_stateChangePending, 0);
    log.clear();
    game::popState();
    const game::StateStatics& states = game::stateStatics();
    EXPECT_EQ(states.s_stateStackDepth, 0);
    EXPECT_EQ(states.s_stateChangePending, 0);
    // The pop leaves no pending request and Quit as the next state; the current state is not
    // changed.
    EXPECT_EQ(states.s_nextState, game::State::Quit);
    EXPECT_EQ(states.s_state, game::State::StartupLoad);
    EXPECT_EQ(log.lines().size(), 1u);
    // A second pop at depth 0 changes nothing and adds no log line.
    game::popState(); // at depth 0: nothing at all
    EXPECT_EQ(states.s_stateStackDepth, 0);
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST_F(StatesTest, AChangeTakesEffectAfterTheOldStateExitsAndOnlyTheLastRequestCounts) {
    game::setStateHandler(game::State::StartupLoad, recordMessage<game::State::StartupLoad>);
    game::setStateHandler(game::State::Splash, recordMessage<game::State::Splash>);
    game::applyStateChange();
    s_messages.clear();
    // Two pushes in one frame: only the later request, Splash, is applied, but both stay on the
    // stack.
    game::pushState(game::State::SoundQuestion);
    game::pushState(game::State::Splash);
    // Sending a message does not switch states; the change waits for `applyStateChange`.
    game::sendStateMessage(game::kUpdate);
    EXPECT_EQ(game::stateStatics().s_state, game::State::StartupLoad);
    ASSERT_TRUE(game::applyStateChange());
    const game::StateStatics& states = game::stateStatics();
    // The expected list holds exactly two messages, both from the start-up state's handler; the
    // Splash handler recorded nothing here.
    EXPECT_EQ(s_messages, (std::vector<std::string>{"1:1", "1:3"}));
    EXPECT_EQ(states.s_state, game::State::Splash);
    EXPECT_EQ(states.s_prevState, game::State::StartupLoad);
    EXPECT_EQ(states.s_stateEntered, 1);
    // Applying the change takes the request, so the next state reads Quit again.
    EXPECT_EQ(states.s_nextState, game::State::Quit);
    EXPECT_EQ(entries(), (std::vector<State>{State::StartupLoad, State::SoundQuestion, State::Splash}));
}

TEST_F(StatesTest, MessagesToStatesWithoutHandlersOnlyCountAndQuitStopsTheLoopOnUpdate) {
    game::StateStatics& states = game::stateStatics();
    // Numbers without a handler, and one outside the states.
    for (std::int32_t number : {0, 11, 44, 99}) {
        const State state = game::stateFromNumber(number);
        states.s_state = state;
        std::int32_t before = states.s_stateMessageCount;
        game::sendStateMessage(game::kUpdate);
        // A state without a handler still adds one to the message count.
        EXPECT_EQ(states.s_stateMessageCount, before + 1) << state;
    }
    states.s_state = game::State::Quit;
    // For Quit, a paint leaves the run state at 0; only an update sets it to -1.
    game::sendStateMessage(game::kPaint);
    EXPECT_EQ(game::loopStatics().s_runState, 0);
    game::sendStateMessage(game::kUpdate);
    EXPECT_EQ(game::loopStatics().s_runState, -1);
}

} // namespace
