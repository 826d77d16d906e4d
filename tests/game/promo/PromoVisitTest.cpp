// A visit of the promotion screen in the started game, on the headless host:
// state 46 loads behind its bar, steps pages by key, chooses one, and the
// worker thread hands the address to the browser, which ends the game, or
// comes back to the page where the player answered no or the browser could
// not start.
// Also leaving, coming back within a second and pausing during the loading.

#include "game/data/Progress.h"
#include "game/data/SaveRecords.h"
#include "game/framework/Keys.h"
#include "game/framework/LoopStatics.h"
#include "game/framework/OrvelLibConfig.h"
#include "game/framework/Seams.h"
#include "game/framework/States.h"
#include "game/promo/PromoData.h"
#include "game/promo/PromoLoading.h"
#include "game/promo/PromoScreen.h"
#include "platform/lcdui/Command.h"
#include "platform/lcdui/Font.h"
#include "platform/midlet/MIDlet.h"
#include "runtime/Thread.h"
#include "tests/game/framework/GameFixture.h"
#include "tests/support/DrawingLog.h"
#include "tools/datakit/PngWriter.h"
#include "tools/datakit/PromoWriter.h"
#include "tools/mkdata/DemoSet.h"

#include <algorithm>
#include <filesystem>

// Its own namespace: this file compiles in one batch with its neighbours.
namespace promo_visit_test {

namespace {

using datakit::Bytes;

Bytes dot(std::uint32_t argb) {
    return datakit::writePng(1, 1, {argb});
}

datakit::PromoModel visitModel() {
    datakit::PromoModel model;
    model.languages.push_back({"EN", {"DUNE RALLY", "REEF RUN"}, dot(0xFF0000AA)});
    model.pageNames = {"DUNE", "REEF"};
    model.font = datakit::renderPromoFont(mkdata::demoSansBoldFace(),
                                          {32, 'A', 'B', 'D', 'E', 'F', 'L', 'N', 'R', 'U', 'Y'}, 11);
    for (int i = 0; i < 14; ++i)
        model.screenImages.push_back(dot(0xFF00FF00));
    model.pagePictures = {dot(0xFF111111), dot(0xFF222222)};
    model.propertyPicture = dot(0xFF333333);
    model.portalPicture = dot(0xFF444444);
    return model;
}

const std::vector<datakit::Property> kProperties = {
    {"Vorlax-Promo-Base", "https://offers.example/%s?lang=xx"},
    {"Vorlax-Promo-Pages", "REEF=reef"},
    {"Vorlax-Promo-Featured", "https://featured.example/"},
};

struct PromoVisit : ::testing::Test {
    // `answers`: the player's answers to the Internet question, in order.
    explicit PromoVisit(std::vector<bool> answers = {true}) {
        framework_testing::s_editDemoSet = [](mkdata::ProgramFolder& demo) {
            for (datakit::ArchiveEntry& entry : demo.archive) {
                if (entry.name == mkdata::kPromoFile)
                    entry = datakit::archiveEntry("promo.bin", datakit::writePromo(visitModel()));
            }
        };
        framework_testing::s_answers = std::move(answers);
        game = std::make_unique<framework_testing::StartedGame>(kProperties);
    }
    ~PromoVisit() override {
        // The worker ends at its next poll.
        game::promoScreenStatics().s_running.store(0);
        rt::java_lang_Thread::sleep(game::promo::kWorkerPeriod + 100);
    }

    static game::State state() { return game::stateStatics().s_state; }
    static game::PromoState screenState() {
        return static_cast<game::PromoState>(game::promoScreenStatics().s_state.load());
    }

    // Frames until the game is in `target`; false after `most` frames. The
    // promotion is then set up through the hook the menus' load calls.
    bool framesUntilState(game::State target, int most = 200) {
        for (int i = 0; i < most && state() != target; ++i)
            game->frame();
        if (state() != target || !game::seams().promotion.setup)
            return false;
        game::seams().promotion.setup();
        return game::seams().promotion.available();
    }
    // Opens state 46 as the menus do: pushed, then entered (and updated
    // once) in the next frame.
    void openPromotion() {
        game::pushState(game::State::Promotion);
        game->frame();
        game->frame();
    }
    // Frames until the screen browses; the number of its updates, counting
    // `done` updates that already ran.
    int loadingUpdates(int done = 1) {
        int updates = done;
        while (screenState() == game::PromoState::Loading && updates < 100) {
            game->frame();
            ++updates;
        }
        return updates;
    }
    // A digit key pressed and released, a frame each.
    void tap(std::int32_t keyCode) {
        game::keyPressed(keyCode);
        game->frame();
        game::keyReleased(keyCode);
        game->frame();
    }
    // Lets the worker run for `milliseconds` of virtual time while the game
    // keeps its frames coming, serving the window calls it makes meanwhile.
    void letWorkerRun(std::int64_t milliseconds) {
        for (std::int64_t t = 0; t < milliseconds; t += 50) {
            rt::java_lang_Thread::sleep(50);
            game->shell->pumpMessages();
            game->frame();
        }
    }

    std::unique_ptr<framework_testing::StartedGame> game;
};

// The player answers the Internet question no, then yes while the browser
// cannot start, then yes.
struct PromoVisitAnswers : PromoVisit {
    PromoVisitAnswers()
        : PromoVisit({false, true, true}) {}
};

// A page's link chosen three times, each answered as a player may: no, and
// the game stays on the page, which answers again; yes with a browser that
// cannot start, and the player is told across the top of the screen and
// the game stays on the page; yes, and the browser gets the address, once,
// and the application ends.
TEST_F(PromoVisitAnswers, ChoosingHandsTheAddressOverAndEachAnswerLeadsWhereItShould) {
    ASSERT_TRUE(game->started);
    ASSERT_TRUE(framesUntilState(game::State::Splash));
    game::progressStatics().s_promotionPending = 1;
    openPromotion();
    ASSERT_EQ(state(), game::State::Promotion);
    EXPECT_EQ(game::progressStatics().s_promotionPending, 0);
    // The visit takes the system's small plain font.
    platform::javax_microedition_lcdui_Font* font = game::promoScreenStatics().s_font;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->getFace(), 0);
    EXPECT_EQ(font->getStyle(), 0);
    EXPECT_EQ(font->getSize(), 8);
    // Pages 1 (regular) and 2 (property) are available: 6 pages, loading steps -1 to 9.
    EXPECT_EQ(loadingUpdates(), 6 + 4 + 2);
    EXPECT_EQ(game::promoScreenStatics().s_page, 1);
    tap('6');
    EXPECT_EQ(game::promoScreenStatics().s_page, 2);
    tap('6');
    EXPECT_EQ(game::promoScreenStatics().s_page, 1);

    struct Case {
        const char* answer;
        int browserRefusal; // 0: the browser starts
        bool opened;        // the browser got the address
        bool told;          // the notice across the top of the screen
        bool running;       // the application goes on
    };
    const Case cases[] = {
        {"no", 0, false, false, true},
        {"yes, the browser cannot start", 2, false, true, true},
        {"yes", 0, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        game->host->headlessBrowser().refuseWith(c.browserRefusal);
        const std::size_t openedBefore = game->host->headlessBrowser().opened().size();
        testing_support::DrawingLog drawn;
        tap('5');
        EXPECT_EQ(screenState(), game::PromoState::Choosing);
        // More updates while choosing store nothing more.
        game->frame();
        game->frame();
        letWorkerRun(3 * game::promo::kWorkerPeriod);
        EXPECT_EQ(game->host->headlessBrowser().opened().size() - openedBefore, c.opened ? 1u : 0u);
        EXPECT_EQ(game::promoScreenStatics().s_openAddress, nullptr) << "taken as it was handed over";
        EXPECT_EQ(screenState(), game::PromoState::Browsing);
        const bool told = std::ranges::any_of(drawn.outer(game::DrawCall::DrawString), [](const auto& r) {
            return r.text == u"The browser could not be started." && r.args[1] < 24;
        });
        EXPECT_EQ(told, c.told);
        EXPECT_EQ(game->impl().isRunning(), c.running);
        if (!c.running)
            continue;
        // The game goes on, on the page it was on, which answers again; the
        // address is not handed over a second time.
        EXPECT_EQ(game::promoScreenStatics().s_page, 1);
        tap('6');
        EXPECT_EQ(game::promoScreenStatics().s_page, 2);
        letWorkerRun(2 * game::promo::kWorkerPeriod);
        EXPECT_EQ(game->host->headlessBrowser().opened().size(), openedBefore);
        tap('6');
        EXPECT_EQ(game::promoScreenStatics().s_page, 1);
    }
    EXPECT_EQ(game->host->headlessBrowser().opened(),
              std::vector<std::string>{"https://offers.example/reef?lang=EN&page=01"});
    // The visit is recorded in a store of its own; the menu's badge is saved off.
    bool recorded = false;
    for (const auto& entry : std::filesystem::directory_iterator(game->folder.path()))
        recorded = recorded || entry.path().filename() == "rms_vorlaxpromoseen.dat";
    EXPECT_TRUE(recorded);
    game::progressStatics().s_promotionPending = 1;
    EXPECT_EQ(game::loadRecordC(), 1);
    EXPECT_EQ(game::progressStatics().s_promotionPending, 0);
}

TEST_F(PromoVisit, BackLeavesOnTheSecondUpdateAndTheWorkerEnds) {
    ASSERT_TRUE(game->started);
    ASSERT_TRUE(framesUntilState(game::State::Splash));
    openPromotion();
    loadingUpdates();
    game::promo::update(game::kPromoBack);
    EXPECT_EQ(screenState(), game::PromoState::Leaving);
    EXPECT_EQ(game::promo::update(0), 1);
    rt::java_lang_Thread* worker = game::promoScreenStatics().s_worker;
    ASSERT_NE(worker, nullptr);
    rt::java_lang_Thread::sleep(game::promo::kWorkerPeriod);
    EXPECT_FALSE(worker->isAlive());
    EXPECT_EQ(game::promoScreenStatics().s_worker, nullptr);
}

TEST_F(PromoVisit, OutAndInWithinASecondKeepsOneWorker) {
    ASSERT_TRUE(game->started);
    ASSERT_TRUE(framesUntilState(game::State::Splash));
    std::int32_t threadsBefore = rt::java_lang_Thread::activeCount();
    // Each visit's worker has polled once before the screen is left, and the
    // next visit comes before that worker polls again.
    for (int visit = 0; visit < 5; ++visit) {
        openPromotion();
        rt::java_lang_Thread::sleep(20);
        loadingUpdates();
        game::promo::update(game::kPromoBack);
        EXPECT_EQ(game::promo::update(0), 1);
        game->frame();
        rt::java_lang_Thread::sleep(20);
    }
    EXPECT_LE(rt::java_lang_Thread::activeCount(), threadsBefore + 1);
    openPromotion();
    rt::java_lang_Thread::sleep(20);
    loadingUpdates();
    tap('5');
    game->frame();
    letWorkerRun(3 * game::promo::kWorkerPeriod);
    EXPECT_EQ(game->host->headlessBrowser().opened().size(), 1u);
}

// The screen set up with soft-key commands (the game's own set-up uses
// none): its soft keys are the commands, handed to its listener; the back
// command leaves for the main menu, a command that is not the screen's does
// nothing, and the select command chooses the page.
TEST_F(PromoVisit, SetUpWithCommandsTheSoftKeysAreTheScreensCommands) {
    ASSERT_TRUE(game->started);
    for (int i = 0; i < 200 && state() != game::State::Splash; ++i)
        game->frame();
    game::LoopStatics& loop = game::loopStatics();
    game::promo::setup(loop.s_midlet, loop.s_midlet, 640, 480, true);
    ASSERT_TRUE(game::seams().promotion.available());
    game::PromoStatics& promo = game::promoStatics();
    game::PromoScreenStatics& screen = game::promoScreenStatics();
    ASSERT_NE(promo.s_commandListener, nullptr);
    const game::OrvelLibConfig& keys = game::config();
    const std::int32_t backKey = keys.s_softKeysNotSwapped ? keys.s_keyCodeRightSoft : keys.s_keyCodeLeftSoft;

    game::pushState(game::State::MainMenu);
    game->frame();
    openPromotion();
    loadingUpdates();
    ASSERT_NE(screen.s_backCommand, nullptr);
    tap(backKey);
    game->frame();
    EXPECT_EQ(state(), game::State::MainMenu);
    EXPECT_EQ(screen.s_backCommand, nullptr) << "the commands go with the screen";

    openPromotion();
    loadingUpdates();
    auto* listener =
        rt::interfaceOf<platform::javax_microedition_lcdui_CommandListener>(promo.s_commandListener);
    ASSERT_NE(listener, nullptr);
    const std::int32_t page = screen.s_page;
    listener->commandAction(
        rt::make<platform::javax_microedition_lcdui_Command>(rt::String::newFromCString("Other"), 4, 1),
        nullptr);
    EXPECT_EQ(screenState(), game::PromoState::Browsing);
    EXPECT_EQ(screen.s_page, page);
    listener->commandAction(screen.s_selectCommand, nullptr);
    EXPECT_EQ(screenState(), game::PromoState::Choosing);
    // The switch as the game ships it: commands are not the screen's.
    promo.s_useCommands = 0;
}

TEST_F(PromoVisit, APauseDuringLoadingRestartsIt) {
    ASSERT_TRUE(game->started);
    ASSERT_TRUE(framesUntilState(game::State::Splash));
    openPromotion();
    game->frame();
    game->frame();
    EXPECT_GT(game::promoScreenStatics().s_loadStep, 0);
    game::promo::setPaused(true);
    EXPECT_EQ(screenState(), game::PromoState::Paused);
    game::promo::update(0);
    EXPECT_EQ(screenState(), game::PromoState::Paused);
    game::promo::setPaused(false);
    EXPECT_EQ(screenState(), game::PromoState::Loading);
    EXPECT_EQ(game::promoScreenStatics().s_loadStep, -1);
    EXPECT_EQ(loadingUpdates(0), 6 + 4 + 2);
}

} // namespace

} // namespace promo_visit_test
