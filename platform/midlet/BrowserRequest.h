#pragma once

#include <cstdint>

namespace platform {

// What came of a web address handed to the browser
// (`javax_microedition_midlet_MIDlet::requestBrowser`).
enum class BrowserRequest : std::uint8_t {
    // The player answered no to the Internet question (or it could not be
    // asked: the program is ending); nothing was started.
    Declined,
    // The player answered yes and the browser was started with the address.
    Started,
    // The player answered yes and the browser could not be started.
    Failed,
};

} // namespace platform
