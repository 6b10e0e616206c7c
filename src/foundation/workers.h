// Worker threads. Stopping is cooperative: a stopped worker is told so through its stop token and
// unwinds by itself, so it never dies holding a lock or half-way through writing a file.
#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>

namespace plemora {

class WorkerState;
using WorkerHandle = std::shared_ptr<WorkerState>;
using WorkerRoutine = std::function<void(std::stop_token)>;

// Starts at once; an empty handle when the thread could not be made.
WorkerHandle StartWorker(WorkerRoutine routine);

// Asks the worker to stop. True when it was still running.
bool StopWorker(const WorkerHandle& worker);
bool IsWorkerRunning(const WorkerHandle& worker);

// Sleeps for `duration` unless `stop` is signalled first. True when the whole time passed.
bool WaitFor(std::stop_token stop, std::chrono::milliseconds duration);

// At exit: ask every worker to stop and give them `limit` to unwind. True when all ended.
bool StopAllWorkers(std::chrono::milliseconds limit);

}  // namespace plemora
