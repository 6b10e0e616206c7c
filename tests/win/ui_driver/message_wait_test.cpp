// The wait that serves the thread's messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "ui_driver/message_wait_win32.h"
#include "win_test_util.h"

namespace plemora {
namespace {

// A wait whose kernel objects could not be made, or do not work, still ends at its time and on a stop. It
// runs on a thread of its own so that a wait that never ends fails the test instead of hanging it.
TEST(MessageWait, WithoutItsEventOrTimerItStillEnds) {
    struct Case {
        const char* what;
        WaitObjectMakers makers;
    } cases[] = {
        {"no event", {[]() -> HANDLE { return nullptr; }, SystemWaitObjects().makeTimer}},
        {"no event, no timer", {[]() -> HANDLE { return nullptr; }, []() -> HANDLE { return nullptr; }}},
        {"an event that cannot be waited on",
         {[]() -> HANDLE { return reinterpret_cast<HANDLE>(0x7ff0); }, SystemWaitObjects().makeTimer}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool stopEarly : {false, true}) {
            struct Shared {
                std::stop_source stop;
                std::atomic<int> result{-1};
            };
            auto shared = std::make_shared<Shared>();
            const auto start = std::chrono::steady_clock::now();
            std::thread([shared, makers = c.makers, stopEarly] {
                shared->result =
                    WaitServingMessages(stopEarly ? 60'000 : 300, shared->stop.get_token(), makers) ? 1 : 0;
            }).detach();
            if (stopEarly) {
                Sleep(100);
                shared->stop.request_stop();
            }
            const bool ended = testing::PumpUntil([&] { return shared->result >= 0; }, 40000);
            ASSERT_TRUE(ended) << "the wait never ended";
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_EQ(shared->result, stopEarly ? 0 : 1);
            EXPECT_GE(took, std::chrono::milliseconds(stopEarly ? 100 : 290));
            // Bounds for a loaded machine: far below the minute a missed stop would take.
            EXPECT_LT(took, std::chrono::seconds(stopEarly ? 30 : 10));
        }
    }
}

}  // namespace
}  // namespace plemora
