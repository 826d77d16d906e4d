#include "host/FatalSignals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>

namespace host {

namespace {

constexpr std::size_t kSlots = 8;
constexpr std::size_t kSignalStackBytes = 64 * 1024;
// Faults end the run whatever was there before: their handler chains to it.
constexpr std::array<int, 5> kFaults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Endings asked from outside are taken only where they would end the run:
// one that is ignored (a background job's interrupt) or has a handler of
// its own is left alone, and the run finishes its files itself.
constexpr std::array<int, 3> kEndings = {SIGINT, SIGTERM, SIGHUP};

enum SlotState : int { kFree, kFilling, kArmed };

struct Slot {
    std::atomic<int> state{kFree};
    char temporary[PATH_MAX];
    char target[PATH_MAX];
};

struct Registry {
    std::array<Slot, kSlots> slots;
    std::once_flag installed;
    std::array<struct sigaction, NSIG> previous{};
};

// Made on first use and never destroyed: a signal may come while static
// objects are being destroyed at exit.
Registry& registry() {
    static Registry* s_registry = new Registry;
    return *s_registry;
}

void onFatalSignal(int signal) {
    Registry& r = registry();
    const int saved = errno;
    for (Slot& slot : r.slots) {
        int armed = kArmed;
        if (slot.state.compare_exchange_strong(armed, kFree))
            (void)std::rename(slot.temporary, slot.target);
    }
    // The signal takes its course with the disposition it had before: it is
    // blocked while this handler runs, so it ends the run as soon as the
    // handler returns (a fault would also come again at its instruction).
    ::sigaction(signal, &r.previous[static_cast<std::size_t>(signal)], nullptr);
    (void)::raise(signal);
    errno = saved;
}

void install(int signal) {
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK;
    ::sigaction(signal, &action, &registry().previous[static_cast<std::size_t>(signal)]);
}

void installHandlers() {
    for (int signal : kFaults)
        install(signal);
    for (int signal : kEndings) {
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
            current.sa_handler == SIG_DFL)
            install(signal);
    }
}

// The calling thread's alternate stack, taken down when the thread ends.
struct SignalStack {
    std::unique_ptr<char[]> bytes;
    ~SignalStack() {
        if (!bytes)
            return;
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        ::sigaltstack(&off, nullptr);
    }
};

} // namespace

int rescueOnFatalSignal(const char* temporary, const char* target) {
    if (std::strlen(temporary) >= PATH_MAX || std::strlen(target) >= PATH_MAX)
        return kNoRescueSlot;
    Registry& r = registry();
    std::call_once(r.installed, installHandlers);
    ensureSignalStack();
    for (std::size_t i = 0; i < kSlots; ++i) {
        Slot& slot = r.slots[i];
        int free = kFree;
        if (!slot.state.compare_exchange_strong(free, kFilling))
            continue;
        std::strcpy(slot.temporary, temporary);
        std::strcpy(slot.target, target);
        slot.state.store(kArmed);
        return static_cast<int>(i);
    }
    return kNoRescueSlot;
}

void forgetRescue(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= kSlots)
        return;
    registry().slots[static_cast<std::size_t>(slot)].state.store(kFree);
}

void ensureSignalStack() {
    thread_local SignalStack t_stack;
    if (t_stack.bytes)
        return;
    stack_t current{};
    if (::sigaltstack(nullptr, &current) == 0 && !(current.ss_flags & SS_DISABLE))
        return; // one of its own (a sanitizer's)
    auto bytes = std::make_unique<char[]>(kSignalStackBytes);
    stack_t stack{};
    stack.ss_sp = bytes.get();
    stack.ss_size = kSignalStackBytes;
    if (::sigaltstack(&stack, nullptr) == 0)
        t_stack.bytes = std::move(bytes);
}

} // namespace host
