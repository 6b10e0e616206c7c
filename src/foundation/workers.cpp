/*
 * Runs each routine on a detached thread and tracks it by a WorkerState, which the thread and the
 * caller's handle share while gWorkers refers to it weakly. An ending thread clears its running
 * flag, leaves the list and signals gEnded, on which StopAllWorkers waits. gMutex guards the list.
 */
#include "foundation/workers.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace plemora {

class WorkerState {
public:
    std::stop_source stop;
    std::atomic<bool> running{true};
};

namespace {

std::mutex gMutex;
std::condition_variable gEnded;
std::vector<std::weak_ptr<WorkerState>> gWorkers;

void Forget(const WorkerState* state) {
    std::lock_guard lock(gMutex);
    std::erase_if(gWorkers, [state](const std::weak_ptr<WorkerState>& w) {
        const auto alive = w.lock();
        return !alive || alive.get() == state;
    });
}

}  // namespace

WorkerHandle StartWorker(WorkerRoutine routine) {
    auto state = std::make_shared<WorkerState>();
    {
        // Listed before the thread exists: added later, the entry could miss the Forget of a
        // routine that ends at once.
        std::lock_guard lock(gMutex);
        gWorkers.push_back(state);
    }
    try {
        std::thread([state, routine = std::move(routine)] {
            try {
                routine(state->stop.get_token());
            } catch (...) {
                // A worker's failure must not take the program down; its rows already say what happened.
            }
            state->running = false;
            Forget(state.get());
            gEnded.notify_all();
        }).detach();
    } catch (...) {
        state->running = false;
        Forget(state.get());
        return nullptr;
    }
    return state;
}

bool StopWorker(const WorkerHandle& worker) {
    if (!worker || !worker->running) return false;
    worker->stop.request_stop();
    return true;
}

bool IsWorkerRunning(const WorkerHandle& worker) { return worker && worker->running; }

bool WaitFor(std::stop_token stop, std::chrono::milliseconds duration) {
    std::mutex mutex;
    std::condition_variable_any woken;
    std::unique_lock lock(mutex);
    // The predicate is constantly false, so only the timeout or a stop ends the wait, and the
    // token tells which.
    return !woken.wait_for(lock, stop, duration, [] { return false; }) && !stop.stop_requested();
}

bool StopAllWorkers(std::chrono::milliseconds limit) {
    std::unique_lock lock(gMutex);
    for (const auto& weak : gWorkers) {
        if (const auto worker = weak.lock()) worker->stop.request_stop();
    }
    // The wait releases gMutex, which ending workers need in Forget to empty the list.
    return gEnded.wait_for(lock, limit, [] { return gWorkers.empty(); });
}

}  // namespace plemora
