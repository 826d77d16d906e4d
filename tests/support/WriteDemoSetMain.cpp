// write_demo_set FILE: makes the demo set and writes it to FILE for the
// tests of this build to read (tests/support/DemoSet.h), with the painted
// sprites its sprite pack is written from. Those are painted again beside
// the set's making, on a thread of their own: the set's making paints them
// too, and this program's time is the wait of every test that reads the
// set.

#include "tests/support/DemoSet.h"
#include "tools/mkdata/DemoSet.h"

#include <cstdio>
#include <future>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write_demo_set FILE\n", stderr);
        return 2;
    }
    std::future<std::vector<std::optional<datakit::PaintedSprite>>> sprites =
        std::async(std::launch::async, mkdata::demoSprites);
    testing_support::DemoSetFile set{mkdata::makeDemoSet(), {}};
    set.sprites = sprites.get();
    if (!testing_support::writeDemoSetFile(set, argv[1])) {
        std::fprintf(stderr, "write_demo_set: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
