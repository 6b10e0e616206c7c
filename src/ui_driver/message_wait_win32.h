// A wait that sleeps in the kernel on a waitable timer while the thread's own messages are served, and
// ends early when its stop token is signalled.
#pragma once
#include <windows.h>

#include <cstdint>
#include <stop_token>

namespace plemora {

// Where the wait's kernel objects come from; tests hand in makers that fail.
struct WaitObjectMakers {
    HANDLE (*makeEvent)();  // manual-reset, unsignalled
    HANDLE (*makeTimer)();  // auto-reset waitable timer
};
const WaitObjectMakers& SystemWaitObjects();

// True when the whole time passed, false when stopped. Without its event or timer the wait still ends at
// its time and still notices a stop (within 50 ms); it never turns into a busy loop or an endless one.
bool WaitServingMessages(int64_t milliseconds, std::stop_token stop,
                         const WaitObjectMakers& makers = SystemWaitObjects());

}  // namespace plemora
