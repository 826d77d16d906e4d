#pragma once

// The demo set as mkdata makes it, for tests and benchmarks. Making it takes
// seconds (minutes under the sanitizers) and most whole-game tests need it,
// each in a process of its own: a test run makes it once, into the file that
// VORLAX_TEST_DEMO_SET names (`write_demo_set`, the tests' shared set-up),
// and every test reads it from there, with the painted sprites its sprite
// pack was written from. Without that file, or when it cannot be read, the
// set and the sprites are made in the process.

#include "tools/datakit/PaintedSprite.h"
#include "tools/mkdata/ProgramFolder.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace testing_support {

// The demo set, made or read once per process.
const mkdata::ProgramFolder& demoSet();

// The demo's painted sprites (mkdata's `demoSprites`), read or painted once
// per process: painting them takes seconds, under the sanitizers most of a
// test.
const std::vector<std::optional<datakit::PaintedSprite>>& demoSprites();

// A copy of `folder` whose bytes move by memcpy: a byte vector's copy moves
// them one at a time under the address sanitizer (its memmove), and a
// program folder holds megabytes.
mkdata::ProgramFolder copyOf(const mkdata::ProgramFolder& folder);

// What the file holds: the set and its sprites.
struct DemoSetFile {
    mkdata::ProgramFolder folder;
    std::vector<std::optional<datakit::PaintedSprite>> sprites;
};

// Writes `set` to `file` whole, in the form `demoSet` reads; reads it back
// (none when the file cannot be read or is not whole).
bool writeDemoSetFile(const DemoSetFile& set, const std::filesystem::path& file);
std::optional<DemoSetFile> readDemoSetFile(const std::filesystem::path& file);

} // namespace testing_support
