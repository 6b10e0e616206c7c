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

// A clip's step shows on its row and in the status bar at the same moment: in one trip to the window's thread.
TEST(Progress, ARowsStatusChangesWithTheStatusBar) {
    FakeMainView view;
    const int row = view.AddRow(Control::超级列表框_单视频);
    ProgressCounter counter;
    counter.Set(1, 2);
    ReportProgress(view, "等待视频生成完成：带货模板", &counter, {Control::超级列表框_单视频, row, "等待视频生成完成"});
    EXPECT_EQ(view.Cell(Control::超级列表框_单视频, row, BatchColumn::Status), "等待视频生成完成");
    EXPECT_EQ(view.status, "等待视频生成完成：带货模板");
    EXPECT_EQ(view.balloons, std::vector<std::string>{"等待视频生成完成：带货模板：1/2"});
    ASSERT_EQ(view.changes.size(), 2u);
    EXPECT_EQ(view.changes[0].what, "row 0: 等待视频生成完成");
    EXPECT_EQ(view.changes[1].what, "status bar: 等待视频生成完成：带货模板");
    EXPECT_EQ(view.changes[0].trip, view.changes[1].trip);
}

// A batch's progress, for the notification-area icon: the counter's item of its count, with what is under way.
TEST(Progress, TheBatchsProgressGoesWithItsCounter) {
    FakeMainView view;
    view.checks[Control::选择框_显示进度] = false;
    ProgressCounter counter;
    ReportProgress(view, "开始制作", &counter);  // before the first clip: no progress yet
    ReportProgress(view, "检测成品文件夹完成");
    EXPECT_TRUE(view.batchProgress.empty());
    counter.Set(2, 7);
    ReportProgress(view, "3秒后开始", &counter);
    ReportProgress(view, ProgressText(2, 7), &counter);
    ReportProgress(view, "读取模板数据完成");  // another command's meanwhile
    EXPECT_EQ(view.batchProgress,
              (std::vector<std::string>{"当前处理第2个，一共有7个\n3秒后开始", "当前处理第2个，一共有7个"}));
    EXPECT_EQ(view.status, "读取模板数据完成");
    counter.Clear();
    ReportProgress(view, "开始制作", &counter);
    EXPECT_EQ(view.batchProgress.size(), 2u);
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
