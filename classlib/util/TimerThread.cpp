/*
 * Runs a Timer's tasks on one thread: each pass takes the queue's monitor, waits while the queue
 * is empty, drops a cancelled earliest task, and reschedules or removes a due one before running
 * it with no monitor held. The idle timeout lives in the runtime's statics and is copied into each
 * thread when it is made.
 */
#include "classlib/util/TimerThread.h"

#include "classlib/lang/System.h"
#include "classlib/util/Date.h"
#include "classlib/util/TaskQueue.h"
#include "classlib/util/TimerTask.h"
#include "runtime/Exceptions.h"
#include "runtime/Monitor.h"
#include "runtime/StaticClass.h"

#include <atomic>

namespace lib {

namespace {

struct TimerStatics {
    std::atomic<std::int64_t> m_idleTimeout{java_util_TimerThread::kIdleTimeout};
    RT_NO_REFERENCE_FIELDS(TimerStatics, rt::NoReferenceBase)
};

std::atomic<std::int64_t>& idleTimeout() {
    return rt::getStaticClass().statics<TimerStatics>().m_idleTimeout;
}

} // namespace

// The timeout is copied here, so `setIdleTimeout` affects only threads made afterwards.
java_util_TimerThread::java_util_TimerThread(java_util_TaskQueue* queue)
    : java_lang_Thread(nullptr, kClassId)
    , m_queue(queue)
    , m_idleTimeout(idleTimeout().load(std::memory_order_relaxed)) {
}

java_util_TimerThread::java_util_TimerThread(NewInstance)
    : java_lang_Thread(nullptr, kClassId)
    , m_newTasksMayBeScheduled(false) {
}

void java_util_TimerThread::setIdleTimeout(std::int64_t milliseconds) {
    // A value of 0 or below stores 30000.
    idleTimeout().store(milliseconds > 0 ? milliseconds : kIdleTimeout, std::memory_order_relaxed);
}

void java_util_TimerThread::run() {
    if (m_queue)
        mainLoop();
}

void java_util_TimerThread::mainLoop() {
    for (;;) {
        java_util_TimerTask* task = nullptr;
        bool fired = false;
        {
            rt::MonitorScope queueLock(m_queue);
            if (m_queue->isEmpty() && m_newTasksMayBeScheduled)
                Object::wait(m_queue, m_idleTimeout);
            // Checked again after the wait, since a notify or the timeout both end it. `m_ended`
            // is set under the monitor so the Timer knows to start a new thread.
            if (m_queue->isEmpty()) {
                m_ended = true;
                return;
            }
            task = m_queue->getMin();
            std::int64_t now = 0;
            std::int64_t executionTime = 0;
            {
                rt::MonitorScope taskLock(task->m_lock);
                if (task->m_state == java_util_TimerTask::State::Cancelled) {
                    // Cancelled tasks leave the queue only here, when they reach its front.
                    m_queue->removeMin();
                    continue;
                }
                now = java_lang_System::currentTimeMillis();
                executionTime = task->m_nextExecutionTime;
                // With executionTime 1000 and now 1005, the difference is -5, so the task fires.
                fired = executionTime - now <= 0;
                if (fired) {
                    if (task->m_period == 0) {
                        m_queue->removeMin();
                        task->m_state = java_util_TimerTask::State::Executed;
                    } else {
                        // A negative period means fixed delay: period -200 at now 1005 gives 1205.
                        // A positive period means fixed rate from the planned time: 200 gives
                        // 1200.
                        m_queue->rescheduleMin(task->m_period < 0
                                                   ? saturatingTimeSum(now, -task->m_period)
                                                   : saturatingTimeSum(executionTime, task->m_period));
                    }
                }
            }
            // A schedule or cancel that notifies the queue ends this wait early, and the loop
            // re-reads the front task.
            if (!fired)
                Object::wait(m_queue, executionTime - now);
        }
        if (fired) {
            // Runs after both monitors are released, so the task's own code can lock the queue or
            // the task.
            task->run();
            if (rt::exceptionPending())
                rt::reportUncaughtException();
        }
    }
}

} // namespace lib
