/*
 * Checks what progress reports leave in the fake window, and that worker threads end when told to.
 * The status text changes with each report, while a balloon is added only if its check box is on,
 * with the counter's current value at the end.
 */
#include "foundation/progress.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "fake_main_view.h"
#include "foundation/workers.h"

namespace plemora {
namespace {

using namespace std::chrono_literals;
using testing::FakeMainView;

TEST(Progress, BalloonOnlyWhenCheckedAndWithTheLastCounter) {
    FakeMainView view;
    ProgressCounter counter;
    counter.Set(3, 10);
    ReportProgress(view, ProgressText(3, 10), &counter);
    EXPECT_EQ(view.status, "当前处理第3个，一共有10个");
    ASSERT_EQ(view.balloons.size(), 1u);
    EXPECT_EQ(view.balloons[0], "当前处理第3个，一共有10个：3/10");

    view.checks[Control::选择框_显示进度] = false;
    ReportProgress(view, "开始制作", &counter);
    EXPECT_EQ(view.status, "开始制作");
    // Still the one balloon from before, although the status text has changed.
    EXPECT_EQ(view.balloons.size(), 1u);

    view.checks[Control::选择框_显示进度] = true;
    counter.Set(10, 10);
    ReportProgress(view, "开始制作", &counter);
    EXPECT_EQ(view.balloons.back(), "开始制作：10/10");
}

TEST(Workers, StopAllWaitsForWorkersToUnwind) {
    std::atomic<int> ended{0};
    for (int i = 0; i < 3; ++i) {
        StartWorker([&](std::stop_token stop) {
            while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
            ++ended;
        });
    }
    // The workers hold a reference to the local `ended`, so they must all have finished before
    // this test returns.
    EXPECT_TRUE(StopAllWorkers(30s));
    EXPECT_EQ(ended, 3);
    EXPECT_FALSE(StopWorker(nullptr));
}

}  // namespace
}  // namespace plemora
