// More Games as a player meets it: the real program on the demo set, from
// the main menu into the promotion screen, every page reached by tapping the
// right page arrow where the frame drew it, and out by the drawn back key; a
// page's link chosen and the Internet question answered each way a player
// may, played by the program and by `vorlax` from a script.

#include "game/promo/PromoScreenStatics.h"
#include "game/promo/PromoStatics.h"
#include "host/headless/HeadlessScript.h"
#include "tests/support/BuildPaths.h"
#include "tests/support/DemoSet.h"
#include "tests/support/TemporaryFolder.h"
#include "tools/mkdata/DemoSet.h"
#include "tools/tour/Tour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

using game::State;
using namespace tour::steps;

// The promotion screen's own images: the right page arrow (lit, unlit) and
// the back key's frame (unpressed, pressed).
constexpr std::int32_t kRightArrowImages[] = {6, 7};
constexpr std::int32_t kBackKeyImages[] = {12, 13};

std::function<bool(const tour::Frame&, tour::Player&, std::string&)>
tapImage(std::span<const std::int32_t> images, const char* name) {
    return tapPromoImage(std::vector<std::int32_t>(images.begin(), images.end()), name);
}

bool browsing(const tour::Frame& frame) {
    return frame.state == State::Promotion && frame.stateTime > 1500 &&
           game::promoScreenStatics().s_state.load() == static_cast<std::int32_t>(game::PromoState::Browsing);
}

TEST(PromoProgram, EveryPageIsReachedByTheDrawnArrowAndTheDrawnBackKeyLeaves) {
    testing_support::TemporaryFolder root("vorlax-promo-program");
    const std::filesystem::path demo = root.path() / "demo";
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), demo).ok());
    std::vector<std::int32_t> pages;
    std::int32_t available = -1;
    std::vector<tour::Step> steps = {
        step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
        step("the title", inState(State::Title), tapAt(320, 240)),
        step("the main menu", showing(State::MainMenu, u"More Games", 900), tapText(u"More Games")),
        step("the notice", inState(State::PromotionNotice), tapAt(320, 240)),
    };
    // One step per page and one more, which finds the first page again.
    const std::size_t kMostPages = 12;
    for (std::size_t i = 0; i <= kMostPages; ++i)
        steps.push_back(step("a page and its right arrow", browsing,
                             [&](const tour::Frame& frame, tour::Player& player, std::string& problem) {
                                 available = game::promoStatics().s_availablePageCount;
                                 pages.push_back(game::promoScreenStatics().s_page);
                                 if (pages.size() > static_cast<std::size_t>(available))
                                     return true;
                                 return tapImage(kRightArrowImages, "right page arrow")(frame, player,
                                                                                        problem);
                             }));
    steps.push_back(step("the first page again", browsing, tapImage(kBackKeyImages, "back key")));
    steps.push_back(step("the main menu again", inState(State::MainMenu), nothing()));
    const tour::TourResult result = tour::runTour(demo, steps);
    EXPECT_TRUE(result.finished) << result.problem;
    ASSERT_GE(available, 2);
    ASSERT_GT(pages.size(), static_cast<std::size_t>(available));
    // Each tap showed a page not seen yet, until the arrow came round to the
    // first.
    const std::vector<std::int32_t> round(pages.begin(), pages.begin() + available);
    EXPECT_EQ(std::set<std::int32_t>(round.begin(), round.end()).size(), round.size());
    EXPECT_EQ(pages[static_cast<std::size_t>(available)], pages.front());
}

// The steps from the start to the first page of More Games.
std::vector<tour::Step> toMoreGames() {
    return {
        step("the sound question", inState(State::SoundQuestion), press(tour::SoftKey::Left)),
        step("the title", inState(State::Title), tapAt(320, 240)),
        step("the main menu", showing(State::MainMenu, u"More Games", 900), tapText(u"More Games")),
        step("the notice", inState(State::PromotionNotice), tapAt(320, 240)),
    };
}

// The walk written as the script `vorlax --headless --script` plays: each
// input 1 ms after the present it followed, as the run command's demo is
// written, with `answers` for the questions.
std::string scriptOf(const tour::TourResult& walk, const std::string& answers) {
    std::string text = "seed 1\n" + answers + "0 activate\n0 focus-gained\n";
    for (const tour::GivenInput& input : walk.inputs) {
        auto event = host::formatEvent(input.event);
        if (event)
            text += std::to_string(input.time + 1) + ' ' + event.value() + '\n';
    }
    return text;
}

// The notice across the top of the screen that the browser could not start.
bool browserNoticeShown(const tour::Frame& frame) {
    return std::ranges::any_of(frame.frameDraws, [](const game::DrawRecord& r) {
        return r.call == game::DrawCall::DrawString && r.text == u"The browser could not be started." &&
               r.args[1] < 24;
    });
}

// A page's link chosen twice and the Internet question answered as a player
// may, played by the program from its start: yes while the browser cannot
// start, and the player is told across the top of the screen and the game
// stays on the page, which answers again; no, and the game stays on the
// page, where the drawn back key leaves for the main menu. The same input
// played by `vorlax` from a script gives, with those answers or with no
// twice, the main menu again and nothing given to the browser; answered
// yes with a browser that starts, the browser gets the page's address and
// the game ends there, on the promotion screen, the run ending normally.
TEST(PromoProgram, EachAnswerToTheInternetQuestionLeadsWhereItShould) {
    testing_support::TemporaryFolder root("vorlax-promo-link");
    const std::filesystem::path demo = root.path() / "demo";
    ASSERT_TRUE(mkdata::writeProgramFolder(testing_support::demoSet(), demo).ok());
    bool chosen = false;
    bool told = false;
    // The page again once the link was chosen and the question answered.
    auto backOnThePage = [&chosen](const tour::Frame& frame) {
        chosen = chosen || game::promoScreenStatics().s_state.load() ==
                               static_cast<std::int32_t>(game::PromoState::Choosing);
        return chosen && browsing(frame);
    };
    auto chooseTheLink = [&chosen](const tour::Frame& frame, tour::Player& player, std::string& problem) {
        chosen = false;
        return tapText(u"GET IT")(frame, player, problem);
    };
    std::vector<tour::Step> steps = toMoreGames();
    steps.push_back(step("the first page's link", showing(State::Promotion, u"GET IT", 1500), chooseTheLink));
    steps.push_back(step(
        "the page told that the browser could not start",
        [&](const tour::Frame& frame) {
            told = told || browserNoticeShown(frame);
            return backOnThePage(frame) && told;
        },
        chooseTheLink));
    steps.push_back(
        step("the page after the second answer", backOnThePage, tapImage(kBackKeyImages, "back key")));
    steps.push_back(step("the main menu again", inState(State::MainMenu), nothing()));
    const std::string refusedThenNo = "browser-fails 2\nanswer yes\nanswer no\n";
    const tour::TourResult walk =
        tour::runTour(demo, steps, 1, tour::TourPlayer::FirstTime, -1, refusedThenNo);
    ASSERT_TRUE(walk.finished) << walk.problem;
    EXPECT_TRUE(told);

    struct Case {
        std::string hostLines;
        std::vector<std::string> answers;
        bool opened;  // the browser got the page's address
        int failures; // the game's lines that the browser could not start
        State last;   // the state the run ended in
    };
    const Case cases[] = {
        {refusedThenNo, {"yes", "no"}, false, 1, State::MainMenu},
        {"answer no\nanswer no\n", {"no", "no"}, false, 0, State::MainMenu},
        {"answer yes\n", {"yes"}, true, 0, State::Promotion},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hostLines);
        const std::filesystem::path script = root.path() / "link.script";
        const std::filesystem::path log = root.path() / "link.log";
        std::ofstream(script) << scriptOf(walk, c.hostLines);
        const std::string command = std::string("'") + VORLAX_PROGRAM + "' --headless --script '" +
                                    script.string() + "' --log '" + log.string() + "' '" + demo.string() +
                                    "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);

        std::ifstream lines(log);
        std::vector<std::string> answers;
        std::vector<std::string> opened;
        std::vector<State> states;
        int failures = 0;
        for (std::string line; std::getline(lines, line);) {
            if (line.starts_with("host: asked "))
                answers.push_back(line.substr(line.rfind(' ') + 1));
            if (line.starts_with("host: the browser is given "))
                opened.push_back(line.substr(line.rfind(' ') + 1));
            failures += line.find("the browser could not be started") != std::string::npos;
            const std::size_t arrow = line.find(" -> ");
            if (line.starts_with("state ") && arrow != std::string::npos)
                states.push_back(game::stateFromNumber(std::stoi(line.substr(arrow + 4))));
        }
        EXPECT_EQ(answers, c.answers);
        ASSERT_EQ(opened.size(), c.opened ? 1u : 0u);
        if (c.opened) {
            EXPECT_TRUE(opened[0].starts_with("https://offers.vorlax.example/dune-rally")) << opened[0];
        }
        EXPECT_EQ(failures, c.failures);
        ASSERT_FALSE(states.empty());
        EXPECT_EQ(states.back(), c.last);
        EXPECT_EQ(std::count(states.begin(), states.end(), State::Promotion), 1) << "one visit";
    }
}

} // namespace
