#include "host/WordWait.h"

#include "host/Verify.h"

#include <cerrno>

#include <linux/futex.h>
#include <linux/membarrier.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace host {

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
              std::atomic<std::uint32_t>::is_always_lock_free);

namespace {

// Keeps errno as the caller had it across one system call.
class KeptErrno {
public:
    KeptErrno()
        : m_saved(errno) {}
    ~KeptErrno() { errno = m_saved; }
    KeptErrno(const KeptErrno&) = delete;
    KeptErrno& operator=(const KeptErrno&) = delete;

private:
    int m_saved;
};

std::uint32_t* wordAddress(std::atomic<std::uint32_t>& word) {
    return reinterpret_cast<std::uint32_t*>(&word);
}

} // namespace

bool registerProcessBarrier() {
    const KeptErrno kept;
    return syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
}

// Registered, the barrier cannot fail; if it did, a lock given back by a plain
// store could leave a waiter asleep for good.
void processBarrier() {
    const KeptErrno kept;
    const long result = syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
    HOST_VERIFY(result == 0);
}

void sleepOnWord(std::atomic<std::uint32_t>& word, std::uint32_t expected) {
    const KeptErrno kept;
    syscall(SYS_futex, wordAddress(word), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void wakeOneOnWord(std::atomic<std::uint32_t>& word) {
    const KeptErrno kept;
    syscall(SYS_futex, wordAddress(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

} // namespace host
