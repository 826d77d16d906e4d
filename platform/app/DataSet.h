#pragma once

// The first step of every start-up: finding the data set, reading the
// archive's index and loading its constant strings, answered as a start-up
// result. A program folder without "data.bar" has no data set, nor has one
// that cannot be searched (the answer names the folder and, for the second,
// why); an archive that is a folder or no regular file, that cannot be read,
// whose index is broken or whose constant strings cannot be loaded is a
// broken one (the answer names the file and what is wrong). Any "app.jad" is
// read: the format has no bounds to break.

#include "platform/app/StartupHooks.h"

namespace platform {

// Runs on the first thread once the runtime and its files stand.
StartupResult loadDataSet();

} // namespace platform
