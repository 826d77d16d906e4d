/*
 * Exercises the headless host. A parsed script feeds timed events and per-frame events to the
 * window, and they are released as the virtual clock is slept or as frames are presented. The
 * screen counts, hashes and writes frames and can hand each one to an after-present callback whose
 * events are queued ahead of the script's. Dialogs, browser, device and instance lock answer from
 * script lines and record what they were asked. The last test runs a two-thread program three
 * times to show that the frame hashes depend only on the script.
 */
#include "host/headless/HeadlessHost.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The parsed script is moved into the options; quitAfterFrames is copied through as given.
std::unique_ptr<host::HeadlessHost> hostWithScript(const char* text, std::uint32_t quitAfterFrames = 0) {
    host::HeadlessOptions options;
    auto script = host::parseScript(text);
    EXPECT_TRUE(script.ok());
    options.script = std::move(script).value();
    options.quitAfterFrames = quitAfterFrames;
    return host::makeHeadlessHost(std::move(options));
}

// Polls until the window has nothing more, so the result is every event due at the current time,
// in delivery order; only the types are kept.
std::vector<host::WindowEventType> drain(host::Window& window) {
    std::vector<host::WindowEventType> types;
    host::WindowEvent event;
    while (window.pollEvent(event))
        types.push_back(event.type);
    return types;
}

TEST(HeadlessWindow, EventsArriveOnceTheirTimeHasComeAndFocusFollowsThem) {
    // Both lines at 100 ms fall due together and arrive in script order; focus-gained at 250 comes
    // only after the window has been minimised.
    auto h = hostWithScript("0 focus-gained\n100 focus-lost\n100 key-down A\n250 focus-gained\n");
    host::Window& window = h->window();
    // Events are not released before open, even those at time 0.
    EXPECT_TRUE(drain(window).empty()) << "nothing arrives before the window is open";
    EXPECT_FALSE(window.isForeground());
    ASSERT_TRUE(window.open("BrivantaClass", "Brivanta - Vorlax Rally").ok());
    // Opening an already open window fails.
    EXPECT_FALSE(window.open("BrivantaClass", "again").ok());

    using T = host::WindowEventType;
    EXPECT_EQ(drain(window), (std::vector<T>{T::FocusGained}));
    EXPECT_TRUE(window.isForeground());
    // Virtual time is 99 here, one short of the lines at 100.
    h->clock().sleep(99);
    EXPECT_TRUE(drain(window).empty());
    h->clock().sleep(1);
    EXPECT_EQ(drain(window), (std::vector<T>{T::FocusLost, T::KeyDown}));
    EXPECT_FALSE(window.isForeground());
    // bringToFront and minimize change the foreground directly, with no scripted event; the
    // focus-gained at 250 (reached at 300 ms) makes it foreground again.
    window.bringToFront();
    EXPECT_TRUE(window.isForeground());
    window.minimize();
    EXPECT_FALSE(window.isForeground());
    h->clock().sleep(200);
    EXPECT_EQ(drain(window), (std::vector<T>{T::FocusGained}));
    EXPECT_TRUE(window.isForeground());
}

TEST(HeadlessFrames, EachFrameSeesItsLinesTimeAndTakesItsLinesEvents) {
    // Each frame line gives a frame's length in ms and the events delivered when that frame
    // starts; the tick is the running sum: 10, then 10 + 20 = 30, then 30 + 30 = 60.
    auto h = hostWithScript(
        "seed -7\n0 activate\nframe 10\nframe 20 key-down A, stylus-down 3 4\nframe 30 quit\n");
    host::Window& window = h->window();
    ASSERT_TRUE(window.open("BrivantaClass", "Vorlax Rally").ok());
    // The seed line sets randomSeed, here negative.
    EXPECT_EQ(h->clock().randomSeed(), -7);

    using T = host::WindowEventType;
    EXPECT_EQ(h->clock().tickCount(), 10u);
    // Only the timed activate at 0 arrives; the key-down and stylus-down on the second frame line
    // wait for the first present.
    EXPECT_EQ(drain(window), (std::vector<T>{T::Activate})) << "frame 1's events wait for frame 0";
    h->clock().sleep(500);
    EXPECT_EQ(h->clock().tickCount(), 10u) << "the virtual time does not move the frame clock";
    h->screen().present();
    EXPECT_EQ(h->clock().tickCount(), 30u);
    EXPECT_EQ(drain(window), (std::vector<T>{T::KeyDown, T::StylusDown}));
    h->screen().present();
    EXPECT_EQ(h->clock().tickCount(), 60u);
    EXPECT_EQ(drain(window), (std::vector<T>{T::Quit}));
    h->screen().present();
    EXPECT_EQ(h->clock().tickCount(), 90u) << "past the last line, frames keep its milliseconds";

    // No frame for longer than the stall limit: the tick follows the virtual time again.
    h->clock().sleep(static_cast<std::uint32_t>(host::HeadlessFrames::kStallMs) + 250);
    // The expected 340 is the last frame tick 90 plus the 250 ms slept past the stall limit.
    EXPECT_EQ(h->clock().tickCount(), 340u);
    h->screen().present();
    // The next present adds the last frame's 30 ms to 340 rather than stepping back onto the frame
    // schedule.
    EXPECT_EQ(h->clock().tickCount(), 370u) << "the tick never goes back";

    h.reset();
    // With no frame lines the tick follows the virtual clock directly, and with no seed line the
    // seed equals the tick at that moment, here 25.
    auto plain = hostWithScript("0 activate\n");
    plain->clock().sleep(25);
    EXPECT_EQ(plain->clock().tickCount(), 25u);
    EXPECT_EQ(plain->clock().randomSeed(), 25) << "without a seed the tick seeds";
}

TEST(HeadlessScreen, CountsHashesAndWritesFramesAndQuitsAfterTheLastOne) {
    // The process id in the folder name keeps concurrent runs from sharing files.
    auto folder = std::filesystem::temp_directory_path() / ("vorlax-frames-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    host::HeadlessOptions options;
    options.frameFolder = folder.string();
    options.hashFrames = true;
    // With quitAfterFrames 2, the second present queues a Quit, which drain shows below.
    options.quitAfterFrames = 2;
    options.screenSize = {4, 2};
    auto h = host::makeHeadlessHost(std::move(options));
    ASSERT_TRUE(h->window().open("c", "t").ok());
    auto& screen = h->headlessScreen();
    // Before any present there is no last frame, so writing it fails.
    EXPECT_FALSE(screen.writeLastFrame((folder / "none.png").string()).ok());

    std::span<std::uint16_t> pixels = screen.pixels();
    // A 4 by 2 screen has 8 pixels, row by row, written in place through this span.
    ASSERT_EQ(pixels.size(), 8u);
    pixels[0] = 0xF800;
    screen.present();
    EXPECT_TRUE(drain(h->window()).empty());
    pixels[7] = 0x001F;
    screen.present();
    EXPECT_EQ(drain(h->window()), (std::vector<host::WindowEventType>{host::WindowEventType::Quit}));

    // Pixel 0 from the first frame is still set: the screen's memory is not cleared between
    // presents.
    std::vector<std::uint16_t> second = {0xF800, 0, 0, 0, 0, 0, 0, 0x001F};
    EXPECT_EQ(screen.frameCount(), 2u);
    EXPECT_EQ(screen.lastFrame(), second);
    EXPECT_EQ(screen.frameHashes().back(), host::hashFrame(second));
    // The two frames differ only in pixel 7, which is enough to change the hash.
    EXPECT_NE(screen.frameHashes().front(), screen.frameHashes().back());

    // A PNG file of the screen's size: the signature, then the header chunk.
    std::ifstream file(folder / "frame-000002.png", std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                     std::istreambuf_iterator<char>());
    ASSERT_GT(bytes.size(), 24u);
    // After the 8-byte PNG signature comes the IHDR length (bytes 8 to 11) and type (12 to 15);
    // width and height follow as big-endian 32-bit values, so bytes 19 and 23 are their low bytes,
    // 4 and 2.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 8),
              (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(bytes[19], 4);
    EXPECT_EQ(bytes[23], 2);
    EXPECT_TRUE(std::filesystem::exists(folder / "frame-000001.png"));
    // Once a frame exists, writeLastFrame succeeds to any path.
    EXPECT_TRUE(screen.writeLastFrame((folder / "last.png").string()).ok());
    std::filesystem::remove_all(folder);
}

// A driver that answers after each present: its events arrive at the next
// poll, before a scripted event already due, and it sees each frame once.
TEST(HeadlessHost, EventsAnsweredAfterAPresentArriveBeforeScriptedOnes) {
    host::HeadlessOptions options;
    auto script = host::parseScript("0 key-down A\n");
    ASSERT_TRUE(script.ok());
    options.script = std::move(script).value();
    options.screenSize = {2, 2};
    int presents = 0;
    std::vector<std::uint16_t> seen;
    // The callback receives the presented pixels and a 64-bit value not used here; the events it
    // returns are queued. tap.x counts presents so the order of arrival can be checked.
    options.afterPresent = [&presents, &seen](std::span<const std::uint16_t> frame, std::uint64_t) {
        seen.assign(frame.begin(), frame.end());
        host::WindowEvent tap;
        tap.type = host::WindowEventType::StylusDown;
        tap.x = ++presents;
        return std::vector<host::WindowEvent>{tap};
    };
    auto h = host::makeHeadlessHost(std::move(options));
    ASSERT_TRUE(h->window().open("c", "t").ok());
    // The first present shows an all-zero frame; the callback queues the tap with x 1.
    h->screen().present();
    h->screen().pixels()[3] = 0xF800;
    h->screen().present();
    // assign replaces what was seen before, so only the second frame remains.
    EXPECT_EQ(seen, (std::vector<std::uint16_t>{0, 0, 0, 0xF800})) << "the driver sees the frame presented";
    using T = host::WindowEventType;
    host::WindowEvent event;
    std::vector<std::pair<T, int>> arrived;
    while (h->window().pollEvent(event))
        arrived.emplace_back(event.type, event.x);
    // Both answered taps come before the scripted key-down at time 0, even though that line was
    // due since the window opened.
    EXPECT_EQ(arrived,
              (std::vector<std::pair<T, int>>{{T::StylusDown, 1}, {T::StylusDown, 2}, {T::KeyDown, 0}}));
}

TEST(HeadlessScreen, WritesAShotOfTheFirstFrameAndOfTheFirstFrameInEachPeriodOfVirtualTime) {
    auto folder = std::filesystem::temp_directory_path() / ("vorlax-shots-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    host::HeadlessOptions options;
    options.shotFolder = folder.string();
    options.shotPeriod = 5000;
    options.screenSize = {4, 2};
    auto h = host::makeHeadlessHost(std::move(options));
    auto& screen = h->headlessScreen();
    // (virtual ms slept before the frame) for each presented frame: shots at
    // 0 ms, 5.5 s (the period of 5 s) and 17.5 s (named after 15 s, the
    // last period it passed; one shot however many periods went by).
    for (std::uint32_t sleep : {0u, 3000u, 2500u, 100u, 12000u, 1000u}) {
        h->clock().sleep(sleep);
        screen.present();
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    // Names carry the period start in seven zero-padded digits, so sorting them gives time order.
    EXPECT_EQ(names, (std::vector<std::string>{"shot-0000000.png", "shot-0005000.png", "shot-0015000.png"}));
    std::filesystem::remove_all(folder);
}

TEST(HeadlessScreen, HashesFramesOnlyWhenTheRunAsksForThem) {
    // Without asking, frames are counted and the last one kept, but not hashed.
    for (const char* script : {"", "hash-frames\n"}) {
        // Tags each failure with the script text, since both runs share the same checks.
        SCOPED_TRACE(script);
        auto h = hostWithScript(script);
        auto& screen = h->headlessScreen();
        std::span<std::uint16_t> pixels = screen.pixels();
        pixels[0] = 0x1234;
        screen.present();
        pixels[0] = 0x5678;
        screen.present();
        EXPECT_EQ(screen.frameCount(), 2u);
        EXPECT_EQ(screen.lastFrame()[0], 0x5678);
        // *script is non-zero only for the script with hash-frames, which expects one hash per
        // present.
        EXPECT_EQ(screen.frameHashes().size(), *script ? 2u : 0u);
    }
}

TEST(HeadlessScreen, AFrameHashIsXxh3OfTheLittleEndianPixelBytes) {
    // The same bytes on every machine: each pixel low byte first.
    const std::uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x1F, 0xF8};
    const std::uint16_t pixels[] = {0x0201, 0x0403, 0xF81F};
    EXPECT_EQ(host::hashFrame(pixels), XXH3_64bits(bytes, sizeof bytes));
    std::vector<std::uint16_t> frame(480 * 640, 0xF81F);
    // Hashing a copy gives the same value: the hash depends only on the pixel values.
    EXPECT_EQ(host::hashFrame(frame), host::hashFrame(std::vector<std::uint16_t>(frame)));
    // Changing just the lowest bit of the last pixel changes the hash.
    frame[480 * 640 - 1] = 0xF81E;
    EXPECT_NE(host::hashFrame(frame), host::hashFrame(std::vector<std::uint16_t>(480 * 640, 0xF81F)));
}

TEST(HeadlessHost, QuestionsBrowserAndDeviceAnswerAsToldAndAreRecorded) {
    auto h = hostWithScript("answer yes\n");
    // The scripted yes answers the first question; each answer line is used once.
    EXPECT_TRUE(h->dialogs().askYesNo("Vorlax Rally", "Do you want to connect to the Internet?"));
    EXPECT_FALSE(h->dialogs().askYesNo("Vorlax Rally", "again?")) << "without a scripted answer: no";
    // Every question is recorded with its text and the answer given.
    auto asked = h->headlessDialogs().asked();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text, "Do you want to connect to the Internet?");
    EXPECT_TRUE(asked[0].answer);

    EXPECT_TRUE(h->browser().open("http://example.invalid/").ok());
    EXPECT_EQ(h->headlessBrowser().opened(), (std::vector<std::string>{"http://example.invalid/"}));

    host::Device& device = h->device();
    EXPECT_EQ(device.uiLanguage(), host::kEnglishUs);
    device.setUiLanguage(host::makeLanguageId(7));
    // The low ten bits of the language id hold the 7 given to makeLanguageId.
    EXPECT_EQ(device.uiLanguage() & 0x3FF, 7);
    // 64u << 20 is 67108864 bytes.
    EXPECT_EQ(device.memoryStatus().totalPhysical, 64u << 20);
    EXPECT_EQ(device.getDisplayOrientation(), host::kOrientation0);
    // Only the orientation the display already has can be set.
    EXPECT_TRUE(device.setDisplayOrientation(host::kOrientation0));
    EXPECT_FALSE(device.setDisplayOrientation(host::kOrientation90));
    EXPECT_FALSE(device.isPocketPC());
    // No other instance holds the lock, so this one is the only one.
    EXPECT_EQ(h->instanceLock().acquire("BrivantaClass", "Brivanta - Vorlax Rally").value(),
              host::InstanceState::Only);
}

// The script's browser that cannot start refuses every address with its
// error number and records none.
TEST(HeadlessHost, AScriptedBrowserThatCannotStartRefusesEveryAddress) {
    // The number after browser-fails is the error code every open returns.
    auto h = hostWithScript("browser-fails 2\n");
    auto refused = h->browser().open("http://example.invalid/");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().code, 2);
    EXPECT_TRUE(h->headlessBrowser().opened().empty());
}

TEST(HeadlessDevice, AScriptHoldsTheDisplayTurnedForAWhile) {
    // Script value 4 turns the display from 100 ms to 200 ms; the device reports it as
    // kOrientation270.
    auto h = hostWithScript("100 orientation 4\n200 orientation 0\n");
    host::Device& device = h->device();
    EXPECT_EQ(device.getDisplayOrientation(), host::kOrientation0);
    h->clock().sleep(100);
    EXPECT_EQ(device.getDisplayOrientation(), host::kOrientation270);
    // While held, only the held orientation can be set.
    EXPECT_FALSE(device.setDisplayOrientation(host::kOrientation0)) << "held turned, it cannot be set back";
    EXPECT_TRUE(device.setDisplayOrientation(host::kOrientation270));
    h->clock().sleep(100);
    // At 200 ms the display returns to 0 and can be set to it again.
    EXPECT_EQ(device.getDisplayOrientation(), host::kOrientation0);
    EXPECT_TRUE(device.setDisplayOrientation(host::kOrientation0));
}

// A small program in the shape of the real one: the window thread pumps
// events every 5 ms; a game thread paints from the latest stylus position and
// the time, presents and sleeps 40 ms, until a quit arrives. Its frames
// depend only on the script.
std::vector<std::uint64_t> runProgram(const char* script) {
    // hash-frames is prepended so frameHashes is filled, and quitAfterFrames 30 ends the run after
    // 30 presents, giving the 30 hashes checked below.
    auto h = hostWithScript((std::string("hash-frames\n") + script).c_str(), 30);
    EXPECT_TRUE(h->window().open("BrivantaClass", "Brivanta - Vorlax Rally").ok());
    // The mutex guards the stylus position and the running flag, which both threads touch.
    auto lock = h->threads().createMutex();
    int stylusX = 0;
    int stylusY = 0;
    bool running = true;

    // The game thread copies the shared state under the lock and then paints and presents without
    // holding it, so the window thread is never kept waiting on a frame.
    auto game = h->threads().create([&] {
        for (;;) {
            lock->lock();
            bool go = running;
            int x = stylusX;
            int y = stylusY;
            lock->unlock();
            if (!go)
                break;
            std::span<std::uint16_t> pixels = h->screen().pixels();
            std::uint32_t now = h->clock().tickCount();
            // Every 97th pixel is written; the value mixes the tick, the stylus position and the
            // index, so both time and input change the hash.
            for (std::size_t i = 0; i < pixels.size(); i += 97)
                pixels[i] = static_cast<std::uint16_t>(now + x * 3 + y * 5 + i);
            h->screen().present();
            h->clock().sleep(40);
        }
    });
    EXPECT_TRUE(game.ok());
    // The window loop below only starts polling after resume has been called.
    game.value()->resume();

    for (bool quit = false; !quit;) {
        host::WindowEvent event;
        while (h->window().pollEvent(event)) {
            lock->lock();
            // Clearing running under the lock makes the game thread leave at its next check, so
            // the join below returns.
            if (event.type == host::WindowEventType::Quit) {
                running = false;
                quit = true;
            } else if (event.type == host::WindowEventType::StylusDown ||
                       event.type == host::WindowEventType::StylusMove) {
                stylusX = event.x;
                stylusY = event.y;
            }
            lock->unlock();
        }
        // The pump sleeps 5 ms of virtual time between rounds, which moves the clock the scripted
        // events wait on.
        h->clock().sleep(5);
    }
    // Joining first means no present can run while the hashes are read.
    game.value()->join();
    return h->headlessScreen().frameHashes();
}

TEST(HeadlessHost, TheSameScriptGivesTheSameFrames) {
    // A +N time is relative to the line before: the move comes at 133 ms and the last at 333 ms.
    const char* script = "100 stylus-down 10 20\n+33 stylus-move 40 50\n+200 stylus-move 7 9\n";
    std::vector<std::uint64_t> first = runProgram(script);
    EXPECT_EQ(first.size(), 30u);
    EXPECT_EQ(runProgram(script), first);
    // Changing one stylus coordinate by one changes the frames.
    EXPECT_NE(runProgram("100 stylus-down 10 21\n"), first);
}

} // namespace
