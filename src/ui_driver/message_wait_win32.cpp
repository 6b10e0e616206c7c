#include "ui_driver/message_wait_win32.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

#include "common/win32/handles.h"

namespace plemora {
namespace {

using Clock = std::chrono::steady_clock;

// Key, mouse, posted and sent messages, timers, paint and hotkeys: everything the thread's windows need.
constexpr DWORD kWakeMask =
    QS_KEY | QS_MOUSEMOVE | QS_MOUSEBUTTON | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_SENDMESSAGE | QS_HOTKEY;
// How late a timer may fire before the deadline alone ends the wait.
constexpr int64_t kTimerGraceMs = 50;
// How often a stop is looked for when there is no event for it to signal.
constexpr DWORD kStopPollMs = 50;

void DispatchPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int64_t MillisecondsLeft(Clock::time_point deadline) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
}

}  // namespace

const WaitObjectMakers& SystemWaitObjects() {
    static const WaitObjectMakers makers{[] { return CreateEventW(nullptr, TRUE, FALSE, nullptr); },
                                         [] { return CreateWaitableTimerW(nullptr, FALSE, nullptr); }};
    return makers;
}

bool WaitServingMessages(int64_t milliseconds, std::stop_token stop, const WaitObjectMakers& makers) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    const UniqueHandle stopEvent(makers.makeEvent());
    const UniqueHandle timer(makers.makeTimer());
    // Declared after the event it signals, so it is unregistered before the event is closed.
    std::optional<std::stop_callback<std::function<void()>>> onStop;
    if (stopEvent) onStop.emplace(stop, std::function<void()>([h = stopEvent.get()] { SetEvent(h); }));
    LARGE_INTEGER due;
    due.QuadPart = -milliseconds * 10'000;  // relative, in 100 ns steps
    bool armed = timer && SetWaitableTimer(timer.get(), &due, 0, nullptr, nullptr, FALSE);
    bool useEvent = static_cast<bool>(stopEvent);

    for (;;) {
        if (stop.stop_requested()) return false;
        const int64_t left = MillisecondsLeft(deadline);
        if (left <= 0 && !armed) return true;
        HANDLE handles[2];
        DWORD count = 0;
        if (useEvent) handles[count++] = stopEvent.get();
        if (armed) handles[count++] = timer.get();
        // The deadline bounds every wait, so a timer that never fires cannot hold it for ever.
        int64_t timeout = std::max<int64_t>(left, 0) + (armed ? kTimerGraceMs : 0);
        if (!useEvent) timeout = std::min<int64_t>(timeout, kStopPollMs);
        timeout = std::min<int64_t>(timeout, INFINITE - 1);
        const DWORD result = MsgWaitForMultipleObjects(count, handles, FALSE, static_cast<DWORD>(timeout), kWakeMask);
        if (result == WAIT_OBJECT_0 + count) {
            DispatchPending();
        } else if (result == WAIT_TIMEOUT) {
            if (armed && left <= 0) return true;
        } else if (result == WAIT_FAILED) {
            // A handle that cannot be waited on: from now on the deadline and the stop token alone decide.
            armed = useEvent = false;
        } else if (armed && handles[result - WAIT_OBJECT_0] == timer.get()) {
            return !stop.stop_requested();
        }
    }
}

}  // namespace plemora
