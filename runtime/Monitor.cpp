#include "runtime/Monitor.h"

#include "runtime/Object.h"
#include "runtime/Runtime.h"
#include "runtime/ThreadTable.h"
#include "runtime/Verify.h"
#include "runtime/checks.h"

#include <array>
#include <atomic>
#include <deque>
#include <list>
#include <mutex>

namespace rt {

// A thread waiting for a monitor, on its own stack.
struct MonitorWaiter {
    enum class State : std::uint8_t {
        Waiting,  // in `wait`, not yet notified
        Entering, // queued to own the monitor
        Owner,    // handed the monitor
    };
    ThreadRecord* thread;
    State state;
    std::int32_t count; // the levels it will hold once it owns the monitor
};

// The owner and whether anyone queues for the monitor share one word, so
// that an uncontended enter and exit are one compare-and-swap each and take
// no guard: the owning thread's record, with `kQueued` set while a thread
// may be in `entering`. The bit is set under the guard by whoever queues a
// thread, and only the owner's hand-off clears it, so an exit that finds it
// set takes the guard and hands the monitor on instead of freeing it.
struct Monitor {
    static constexpr std::uintptr_t kQueued = 1;

    std::mutex guard; // held only for short sections, never across a host call
    std::atomic<std::uintptr_t> state{0};
    std::int32_t count = 0; // read and written by the owner only
    std::deque<MonitorWaiter*> entering;
    std::list<MonitorWaiter*> waiting;
    std::uint32_t nextFree = 0; // pool link while unused

    static std::uintptr_t word(ThreadRecord* thread) { return reinterpret_cast<std::uintptr_t>(thread); }
    ThreadRecord* owner() const {
        return reinterpret_cast<ThreadRecord*>(state.load(std::memory_order_relaxed) & ~kQueued);
    }

    // Lists `waiter` among the threads waiting to be notified, after those
    // listed before it; the caller holds the guard. No limit on their number.
    void addWaiter(MonitorWaiter& waiter) { waiting.push_back(&waiter); }

    // The monitor for `me` at once when it is free; otherwise marks it
    // queued, without queuing anyone: the caller queues under the guard it holds.
    bool takeOrMarkQueued(ThreadRecord* me) {
        std::uintptr_t now = state.load(std::memory_order_relaxed);
        for (;;) {
            if (now == 0) {
                if (state.compare_exchange_weak(now, word(me), std::memory_order_acquire,
                                                std::memory_order_relaxed))
                    return true;
            } else if ((now & kQueued) != 0 ||
                       state.compare_exchange_weak(now, now | kQueued, std::memory_order_relaxed,
                                                   std::memory_order_relaxed)) {
                return false;
            }
        }
    }

    // Gives the monitor to the first thread that wants it, or frees it; the
    // caller owns it and holds the guard. Answers the thread to wake, which
    // the caller wakes after unlocking.
    ThreadRecord* handOff() {
        if (entering.empty()) {
            count = 0;
            state.store(0, std::memory_order_release);
            return nullptr;
        }
        MonitorWaiter* next = entering.front();
        entering.pop_front();
        next->state = MonitorWaiter::State::Owner;
        count = next->count;
        state.store(word(next->thread) | (entering.empty() ? 0 : kQueued), std::memory_order_release);
        return next->thread;
    }
};

// ---- The pool --------------------------------------------------------------------

struct MonitorPool::Impl {
    static constexpr std::uint32_t kChunkSize = 256;
    static constexpr std::uint32_t kMaxChunks = 16384;

    Monitor& at(std::uint32_t number) {
        return chunks[(number - 1) / kChunkSize].load(std::memory_order_acquire)[(number - 1) % kChunkSize];
    }

    std::array<std::atomic<Monitor*>, kMaxChunks> chunks{};
    std::mutex lock;
    std::uint32_t chunkCount = 0;
    std::uint32_t freeHead = 0;
    std::size_t inUse = 0;
};

MonitorPool::MonitorPool()
    : m_impl(std::make_unique<Impl>()) {
}

MonitorPool::~MonitorPool() {
    for (std::uint32_t i = 0; i < m_impl->chunkCount; ++i)
        delete[] m_impl->chunks[i].load();
}

Monitor* MonitorPool::findMonitor(Object* object, bool create) {
    std::atomic_ref<std::uint32_t> number(object->m_monitor);
    if (std::uint32_t n = number.load(std::memory_order_acquire))
        return &m_impl->at(n);
    if (!create)
        return nullptr;
    std::lock_guard guard(m_impl->lock);
    if (std::uint32_t n = number.load(std::memory_order_acquire))
        return &m_impl->at(n);
    if (!m_impl->freeHead) {
        RT_VERIFY_MSG(m_impl->chunkCount < Impl::kMaxChunks, "monitor pool exhausted");
        auto* chunk = new Monitor[Impl::kChunkSize];
        std::uint32_t first = m_impl->chunkCount * Impl::kChunkSize + 1;
        for (std::uint32_t i = 0; i < Impl::kChunkSize; ++i)
            chunk[i].nextFree = i + 1 < Impl::kChunkSize ? first + i + 1 : 0;
        m_impl->chunks[m_impl->chunkCount++].store(chunk, std::memory_order_release);
        m_impl->freeHead = first;
    }
    std::uint32_t n = m_impl->freeHead;
    Monitor& monitor = m_impl->at(n);
    m_impl->freeHead = monitor.nextFree;
    monitor.nextFree = 0;
    ++m_impl->inUse;
    number.store(n, std::memory_order_release);
    return &monitor;
}

// Only for an object nobody can reach any more: no thread owns or waits on it.
void MonitorPool::release(Object* object) {
    std::lock_guard guard(m_impl->lock);
    std::uint32_t n = object->m_monitor;
    if (!n)
        return;
    Monitor& monitor = m_impl->at(n);
    RT_VERIFY_MSG(monitor.state.load(std::memory_order_relaxed) == 0 && monitor.entering.empty() &&
                      monitor.waiting.empty(),
                  "a monitor in use belongs to an unreachable object");
    monitor.nextFree = m_impl->freeHead;
    m_impl->freeHead = n;
    --m_impl->inUse;
    object->m_monitor = 0;
}

std::size_t MonitorPool::inUse() const {
    std::lock_guard guard(m_impl->lock);
    return m_impl->inUse;
}

// ---- Entering, leaving, waiting --------------------------------------------------

namespace {

// Threads the runtime does not know still get an identity, so that an
// uncontended synchronized block works anywhere; they must never block.
thread_local ThreadRecord t_unattached;
static_assert(alignof(ThreadRecord) > Monitor::kQueued, "a record's address leaves the queued mark free");

ThreadRecord* self() {
    ThreadRecord* record = ThreadTable::currentRecord();
    return record ? record : &t_unattached;
}

MonitorPool& pool() {
    return Runtime::current().monitors();
}

// Blocks until `waiter` owns the monitor or `deadline` (clock ticks) passes;
// answers whether it owns it. Runs inside a safe region.
bool waitForHandOff(Monitor& monitor, MonitorWaiter& waiter, host::Clock& clock, bool timed,
                    std::uint32_t deadline) {
    RT_VERIFY_MSG(waiter.thread->monitorWake, "a thread the runtime does not know cannot block on a monitor");
    for (;;) {
        std::uint32_t timeout = host::Event::kInfinite;
        if (timed) {
            auto remaining = static_cast<std::int32_t>(deadline - clock.tickCount());
            timeout = remaining > 0 ? static_cast<std::uint32_t>(remaining) : 0;
        }
        if (!timed || timeout > 0)
            waiter.thread->monitorWake->wait(timeout);
        std::lock_guard guard(monitor.guard);
        if (waiter.state == MonitorWaiter::State::Owner)
            return true;
        if (timed && static_cast<std::int32_t>(deadline - clock.tickCount()) <= 0)
            return false;
    }
}

host::Clock& clock() {
    ThreadTable* threads = Runtime::current().threadTable();
    RT_VERIFY_MSG(threads, "blocking on a monitor needs a runtime with threads");
    return threads->clock();
}

// The monitor of `object` when the calling thread owns it; otherwise logs
// why not and answers null. Only its owner changes who owns a monitor, so
// the answer holds until the caller leaves it.
Monitor* ownedMonitor(Object* object, const char* operation) {
    if (!object) {
        reportRuntimeError("NullPointer");
        return nullptr;
    }
    Monitor* monitor = pool().findMonitor(object, false);
    if (monitor && monitor->owner() == self())
        return monitor;
    reportRuntimeError("%s: the monitor is not held", operation);
    return nullptr;
}

// One level of `monitor`, which this thread owns, given up; the last frees
// it or hands it on.
void leaveOwned(Monitor* monitor) {
    if (--monitor->count > 0)
        return;
    // The uncontended exit: nobody queued, the monitor is free again.
    std::uintptr_t mine = monitor->state.load(std::memory_order_relaxed);
    if ((mine & Monitor::kQueued) == 0 &&
        monitor->state.compare_exchange_strong(mine, 0, std::memory_order_release, std::memory_order_relaxed))
        return;
    ThreadRecord* wake = nullptr;
    {
        std::lock_guard guard(monitor->guard);
        wake = monitor->handOff();
    }
    if (wake)
        wake->monitorWake->set();
}

} // namespace

Monitor* enterMonitor(Object* object) {
    if (!object) {
        reportRuntimeError("NullPointer");
        return nullptr;
    }
    Monitor& monitor = *pool().findMonitor(object, true);
    ThreadRecord* me = self();
    // The uncontended enter: a free monitor taken, or one this thread holds entered again.
    std::uintptr_t now = 0;
    if (monitor.state.compare_exchange_strong(now, Monitor::word(me), std::memory_order_acquire,
                                              std::memory_order_relaxed)) {
        monitor.count = 1;
        return &monitor;
    }
    if ((now & ~Monitor::kQueued) == Monitor::word(me)) {
        ++monitor.count;
        return &monitor;
    }
    MonitorWaiter waiter{me, MonitorWaiter::State::Entering, 1};
    {
        std::lock_guard guard(monitor.guard);
        if (monitor.takeOrMarkQueued(me)) {
            monitor.count = 1;
            return &monitor;
        }
        monitor.entering.push_back(&waiter);
    }
    host::Clock& ticks = clock();
    SafeRegion blocking;
    waitForHandOff(monitor, waiter, ticks, false, 0);
    return &monitor;
}

void monitorEnter(Object* object) {
    (void)enterMonitor(object);
}

void exitMonitor(Monitor* monitor) {
    if (!monitor) {
        reportRuntimeError("NullPointer");
        return;
    }
    if (monitor->owner() != self()) {
        reportRuntimeError("%s: the monitor is not held", "monitorExit");
        return;
    }
    leaveOwned(monitor);
}

void monitorExit(Object* object) {
    if (Monitor* monitor = ownedMonitor(object, "monitorExit"))
        leaveOwned(monitor);
}

void Object::wait(Object* object, std::int64_t milliseconds) {
    ThreadRecord* me = self();
    MonitorWaiter waiter{me, MonitorWaiter::State::Waiting, 0};
    ThreadRecord* wake = nullptr;
    Monitor* monitor;
    {
        monitor = ownedMonitor(object, "Object::wait");
        if (!monitor)
            return;
        std::lock_guard guard(monitor->guard);
        waiter.count = monitor->count;
        monitor->addWaiter(waiter);
        wake = monitor->handOff();
    }
    if (wake)
        wake->monitorWake->set();

    host::Clock& ticks = clock();
    bool timed = milliseconds > 0;
    std::uint32_t deadline =
        ticks.tickCount() + static_cast<std::uint32_t>(std::min<std::int64_t>(milliseconds, 0x7FFFFFFF));
    SafeRegion blocking;
    if (waitForHandOff(*monitor, waiter, ticks, timed, deadline))
        return;
    // The timeout came first: stop waiting and queue for the monitor like any entrant.
    {
        std::lock_guard guard(monitor->guard);
        if (waiter.state == MonitorWaiter::State::Owner)
            return;
        if (waiter.state == MonitorWaiter::State::Waiting) {
            monitor->waiting.remove(&waiter);
            if (monitor->takeOrMarkQueued(me)) {
                monitor->count = waiter.count;
                waiter.state = MonitorWaiter::State::Owner;
                return;
            }
            waiter.state = MonitorWaiter::State::Entering;
            monitor->entering.push_back(&waiter);
        }
    }
    waitForHandOff(*monitor, waiter, ticks, false, 0);
}

void Object::notify(Object* object, std::int32_t count) {
    Monitor* monitor = ownedMonitor(object, "Object::notify");
    if (!monitor)
        return;
    std::lock_guard guard(monitor->guard);
    // The notified move to the entrants' queue: they run once the notifier
    // leaves, which its exit sees by the queued mark.
    if (count != 0 && !monitor->waiting.empty())
        monitor->state.fetch_or(Monitor::kQueued, std::memory_order_relaxed);
    while (count != 0 && !monitor->waiting.empty()) {
        MonitorWaiter* waiter = monitor->waiting.front();
        monitor->waiting.pop_front();
        waiter->state = MonitorWaiter::State::Entering;
        monitor->entering.push_back(waiter);
        if (count > 0)
            --count;
    }
}

void Object::notifyAll(Object* object) {
    notify(object, -1);
}

void releaseMonitor(Object* object) {
    if (Runtime* runtime = Runtime::currentOrNull())
        runtime->monitors().release(object);
}

std::size_t monitorsInUse() {
    return pool().inUse();
}

} // namespace rt
