// The sdl host on a real X display (Xvfb in CI): what the window shows is
// read back from the X server, and clicks are made by the X server's test
// extension, so both go through the real window. Without a display the tests
// are skipped.

#include "host/sdl/SdlHost.h"
#include "host/display/QuestionBox.h"
#include "host/display/WindowView.h"
#include "platform/display/openDisplay.h"

#include "tests/sdl/WindowPicture.h"
#include "tests/sdl/XDisplay.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWidth = platform::kLogicalScreenWidth;
constexpr int kHeight = platform::kLogicalScreenHeight;

// Stripes of four colours across, a gradient down: every turn and mirror of
// it looks different.
std::uint16_t patternPixel(int x, int y) {
    static constexpr std::uint16_t kStripes[] = {0xF800, 0x07E0, 0x001F, 0xFFE0};
    return static_cast<std::uint16_t>(kStripes[(x / 60) % 4] ^ (y / 40));
}

// Pumps the window thread's turns until `done` or `seconds` have passed
// (a loaded machine's X server can take seconds to deliver a click).
bool pumpUntil(host::Host& h, std::vector<host::WindowEvent>& events, const std::function<bool()>& done,
               int seconds = 20) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        host::WindowEvent event;
        while (h.window().pollEvent(event))
            events.push_back(event);
        if (done())
            return true;
        h.clock().sleep(10);
    }
    return false;
}

class SdlHostOnDisplay : public testing::TestWithParam<host::WindowTurn> {};

TEST_P(SdlHostOnDisplay, ShowsPresentedFramesAsTurnedAndMapsClicksToScreenPixels) {
    testing_support::XDisplay x;
    if (!x.connected())
        GTEST_SKIP() << "no X display";

    host::SdlOptions options;
    options.turn = GetParam();
    options.instanceLockFolder = testing::TempDir();
    auto h = host::makeSdlHost(options);
    std::string title = "Brivanta - Vorlax Rally test " + std::to_string(::getpid());
    ASSERT_TRUE(h->window().open("BrivantaClass", title).ok());

    std::unique_ptr<platform::DisplayDriver> driver;
    ASSERT_EQ(platform::openDisplay(u"GDI", *h, &h->window(), driver), 1);
    std::uint16_t* surface = driver->surfacePixels();
    for (int y = 0; y < kHeight; ++y) {
        for (int column = 0; column < kWidth; ++column)
            surface[y * kWidth + column] = patternPixel(column, y);
    }
    // The game thread presents; the window thread shows the frame at its next turn.
    auto game = h->threads().create([&] { driver->present(); });
    ASSERT_TRUE(game.ok());
    game.value()->resume();
    game.value()->join();

    host::ScreenSize size = host::windowSizeFor({kWidth, kHeight}, options.turn, 1);
    host::WindowView view{{kWidth, kHeight}, options.turn, size.width, size.height};
    std::vector<host::WindowEvent> events;
    std::optional<unsigned long> window;
    int mismatches = -1;
    bool shown = pumpUntil(*h, events, [&] {
        x.sync();
        window = x.find(title);
        if (!window)
            return false;
        mismatches = testing_support::pictureMismatches(x, *window, view, patternPixel);
        return mismatches == 0;
    });
    ASSERT_TRUE(shown) << "window found: " << window.has_value() << ", pixels that differ: " << mismatches;

    // Other window events (focus, exposure) may follow the release. A click
    // the X server never delivers (seen once in many runs on a loaded
    // machine) is made again after four seconds without its release; a late
    // first click then comes as a second press and release, which must map
    // to the same pixel.
    auto released = [&] {
        return std::ranges::any_of(events, [](const host::WindowEvent& event) {
            return event.type == host::WindowEventType::StylusUp;
        });
    };
    bool clicked = false;
    for (int attempt = 0; attempt < 5 && !clicked; ++attempt) {
        x.click(*window, 100, 30);
        clicked = pumpUntil(*h, events, released, 4);
    }
    ASSERT_TRUE(clicked);
    std::erase_if(events, [](const host::WindowEvent& event) {
        return event.type != host::WindowEventType::StylusDown &&
               event.type != host::WindowEventType::StylusUp &&
               event.type != host::WindowEventType::StylusMove;
    });
    ASSERT_FALSE(events.empty());
    ASSERT_EQ(events.size() % 2, 0u) << "a click is a press and a release, with no move between";
    int expectedX = options.turn == host::WindowTurn::Turned ? kWidth - 1 - 30 : 100;
    int expectedY = options.turn == host::WindowTurn::Turned ? 100 : 30;
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].type,
                  i % 2 == 0 ? host::WindowEventType::StylusDown : host::WindowEventType::StylusUp);
        EXPECT_EQ(events[i].x, expectedX);
        EXPECT_EQ(events[i].y, expectedY);
    }

    // Resized wider or taller than the picture's shape (a window manager
    // maximising it, the player dragging an edge), the window keeps the
    // picture's shape, as large as fits and centred, with black bands beside.
    const host::ScreenSize sizes[] = {{size.width + 300, size.height + 40},
                                      {size.width + 30, size.height + 300}};
    for (const host::ScreenSize resized : sizes) {
        x.resize(*window, resized.width, resized.height);
        const host::WindowView bigger{{kWidth, kHeight}, options.turn, resized.width, resized.height};
        EXPECT_TRUE(pumpUntil(*h, events,
                              [&] {
                                  x.sync();
                                  mismatches =
                                      testing_support::pictureMismatches(x, *window, bigger, patternPixel);
                                  return mismatches == 0;
                              }))
            << resized.width << " x " << resized.height << ": pixels that differ: " << mismatches;
    }
    driver.reset();
}

INSTANTIATE_TEST_SUITE_P(EachTurn, SdlHostOnDisplay,
                         testing::Values(host::WindowTurn::Turned, host::WindowTurn::AsDevice),
                         [](const testing::TestParamInfo<host::WindowTurn>& info) {
                             return info.param == host::WindowTurn::Turned ? "Turned" : "AsDevice";
                         });

// The Internet question is asked in the game's window, over its picture, and
// no window of its own opens: a click on the drawn "Yes" answers yes, one on
// "No" answers no, and so does Escape, whose release the game does not get
// (it would minimise the window).
TEST(SdlHostQuestion, IsAskedInTheGamesWindowAndAnsweredByItsDrawnButtons) {
    testing_support::XDisplay x;
    if (!x.connected())
        GTEST_SKIP() << "no X display";
    host::SdlOptions options;
    options.instanceLockFolder = testing::TempDir();
    auto h = host::makeSdlHost(options);
    const std::string title = "Brivanta - Vorlax Rally question " + std::to_string(::getpid());
    ASSERT_TRUE(h->window().open("BrivantaClass", title).ok());
    const std::string caption = "Vorlax Rally question";
    const std::string question = "Do you want to connect to the Internet?";
    const host::ScreenSize size = host::windowSizeFor({kWidth, kHeight}, host::WindowTurn::Turned, 1);
    const host::WindowView view{{kWidth, kHeight}, host::WindowTurn::Turned, size.width, size.height};
    const std::vector<std::u16string> buttons = {u"Yes", u"No"};
    const host::QuestionLayout layout = host::layoutQuestion(
        view, h->text(), u"Vorlax Rally question", u"Do you want to connect to the Internet?", buttons);
    // The window's picture with the question: the screen is still black.
    std::vector<std::uint32_t> expected(static_cast<std::size_t>(size.width * size.height), 0);
    host::paintQuestion(layout, h->text(), expected.data(), size.width, size.width, size.height, -1);

    // Button 2 is Escape.
    for (int button = 0; button < 3; ++button) {
        bool shown = false;
        bool boxOfItsOwn = false;
        std::thread player([&] {
            testing_support::XDisplay watcher;
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            std::optional<unsigned long> window;
            while (!shown && std::chrono::steady_clock::now() < deadline) {
                watcher.sync();
                window = watcher.find(title);
                int width = 0;
                int height = 0;
                shown = window && watcher.capture(*window, width, height) == expected;
                boxOfItsOwn = boxOfItsOwn || watcher.find(caption).has_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            // A click where the button is drawn; a question that did not come
            // is answered with Escape so that the test ends.
            if (shown && button < 2) {
                const host::PictureRect& at = layout.buttons[static_cast<std::size_t>(button)];
                watcher.click(*window, at.x + at.width / 2, at.y + at.height / 2);
            } else {
                watcher.click(*window, 5, 5);
                watcher.pressKey(XK_Escape);
            }
            watcher.sync();
        });
        const bool answer = h->dialogs().askYesNo(caption, question);
        player.join();
        std::vector<host::WindowEvent> after;
        pumpUntil(*h, after, [start = std::chrono::steady_clock::now()] {
            return std::chrono::steady_clock::now() - start > std::chrono::milliseconds(300);
        });
        EXPECT_FALSE(std::ranges::any_of(after,
                                         [](const host::WindowEvent& event) {
                                             return event.type == host::WindowEventType::KeyDown ||
                                                    event.type == host::WindowEventType::KeyUp ||
                                                    event.type == host::WindowEventType::StylusDown ||
                                                    event.type == host::WindowEventType::StylusUp;
                                         }))
            << "button " << button << ": the answer reached the game";
        EXPECT_TRUE(shown) << "button " << button << ": the window never showed the question";
        EXPECT_FALSE(boxOfItsOwn) << "the question opened a window of its own";
        EXPECT_EQ(answer, button == 0) << "button " << button;
        EXPECT_TRUE(h->window().isForeground()) << "button " << button;
    }
}

// The window's own focus reports cannot chase each other: a minimise undone
// by bringing the window to the front before the shell took the focus loss
// is withdrawn, so a shell that answers a focus loss by minimising and a
// focus gain by bringing the window to the front (as the phone's did) comes
// to rest.
TEST(SdlHostFocus, AChangeUndoneBeforeItWasTakenIsWithdrawn) {
    testing_support::XDisplay x;
    if (!x.connected())
        GTEST_SKIP() << "no X display";
    host::SdlOptions options;
    options.instanceLockFolder = testing::TempDir();
    auto h = host::makeSdlHost(options);
    ASSERT_TRUE(h->window()
                    .open("BrivantaClass", "Brivanta - Vorlax Rally focus " + std::to_string(::getpid()))
                    .ok());
    host::Window& window = h->window();
    // In front with the focus, as the shell starts, and that report taken.
    window.bringToFront();
    for (host::WindowEvent event; window.pollEvent(event);) {
    }
    window.minimize();
    window.bringToFront();
    int reports = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (std::chrono::steady_clock::now() < until && reports < 1000) {
        host::WindowEvent event;
        while (reports < 1000 && window.pollEvent(event)) {
            if (event.type == host::WindowEventType::FocusLost) {
                ++reports;
                window.minimize();
            } else if (event.type == host::WindowEventType::FocusGained) {
                ++reports;
                window.bringToFront();
            }
        }
        h->clock().sleep(10);
    }
    EXPECT_LT(reports, 10) << "the focus reports did not come to rest";
    EXPECT_TRUE(window.isForeground());
}

} // namespace
