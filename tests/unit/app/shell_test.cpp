#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#include "app/batch_toggle.h"
#include "app/first_tick.h"
#include "app/hotkey.h"
#include "app/links.h"
#include "app/sayings.h"
#include "batch/probe_tool.h"
#include "fake_main_view.h"
#include "foundation/progress.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using namespace std::chrono_literals;
using testing::FakeMainView;

// Long enough for a worker to start and end on a loaded machine under the sanitizers.
template <typename Pred>
bool WaitFor(Pred pred) {
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (!pred() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
    return pred();
}

TEST(Sayings, EachShownOnceBeforeAnyRepeats) {
    SayingPool pool(SplashSayings(), 7);
    std::set<std::string> shown;
    for (int i = 0; i < 24; ++i) shown.insert(pool.Next());
    EXPECT_EQ(shown.size(), 24u);
    EXPECT_EQ(pool.Remaining(), 0u);
    EXPECT_TRUE(shown.count(pool.Next()));  // the 25th draws from the full list again
    EXPECT_EQ(pool.Remaining(), 23u);
}

TEST(Hotkey, ProgramModifierBitsMapToTheSystems) {
    constexpr unsigned kAlt = 1, kCtrl = 2, kShift = 4;
    const std::pair<unsigned, unsigned> cases[] = {
        {1, kCtrl}, {2, kShift}, {3, kCtrl | kShift}, {4, kAlt}, {5, kCtrl | kAlt}, {6, kShift | kAlt}, {0, 0}};
    for (const auto& [program, system] : cases) EXPECT_EQ(SystemModifiers(program), system) << program;
    HotkeyIds ids;
    EXPECT_FALSE(ids.IsIssued(kFirstHotkeyId));
    EXPECT_EQ(ids.Issue(), 33001);
    EXPECT_EQ(ids.Issue(), 33002);
    EXPECT_TRUE(ids.IsIssued(33002));
    EXPECT_FALSE(ids.IsIssued(33003));
}

struct ToggleFixture : ::testing::Test {
    FakeMainView view;
    int timerStops = 0;
    std::atomic<int> runs{0}, unwound{0};
    BatchToggles toggles{view, {[this] { ++timerStops; }}};

    // A batch that runs until it is stopped.
    BatchRoutine UntilStopped() {
        return [this](MainView&, std::stop_token stop) {
            ++runs;
            while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
            ++unwound;
        };
    }
    // As the window's thread does: a worker's writes wait while a press is handled.
    void Press(Batch batch) {
        view.Invoke([&] { toggles.Toggle(batch); });
    }
    void PressHotkey(int page) {
        view.Invoke([&] { toggles.ToggleOnPage(page); });
    }
    void SetUp() override {
        toggles.SetRoutine(Batch::SingleVideo, UntilStopped());
        toggles.SetRoutine(Batch::Matting, UntilStopped());
    }
    void TearDown() override { StopAllWorkers(5s); }
};

TEST_F(ToggleFixture, StartThenStopReturnsTheCaptionAtOnce) {
    Press(Batch::SingleVideo);
    EXPECT_EQ(view.Text(Control::按钮9), "停止");
    EXPECT_EQ(timerStops, 1);
    ASSERT_TRUE(WaitFor([&] { return runs == 1; }));

    Press(Batch::SingleVideo);
    EXPECT_EQ(view.Text(Control::按钮9), "开始批量处理");
    EXPECT_TRUE(WaitFor([&] { return unwound == 1; }));
    EXPECT_TRUE(WaitFor([&] { return !IsWorkerRunning(toggles.Worker(Batch::SingleVideo)); }));
    EXPECT_EQ(view.Text(Control::按钮9), "开始批量处理");
}

// The trial starts the page's batch with its own routine, once: the button shows it runs and stops it, a second
// press of the trial while it runs starts nothing, and the button's next start is the batch's own again.
TEST_F(ToggleFixture, ATrialRunsItsOwnRoutineOnceOnTheBatchsButton) {
    std::atomic<int> trials{0};
    const RefusingRoutine trial = [&](MainView&, std::stop_token stop, const std::function<void()>&) {
        ++trials;
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    };
    view.Invoke([&] { toggles.StartInstead(Batch::SingleVideo, trial); });
    EXPECT_EQ(view.Text(Control::按钮9), "停止");
    ASSERT_TRUE(WaitFor([&] { return trials == 1; }));
    view.Invoke([&] { toggles.StartInstead(Batch::SingleVideo, trial); });
    view.Invoke([&] { toggles.StartInstead(Batch::Matting, trial); });
    EXPECT_EQ(view.Text(Control::按钮10), "开始抠图换背景");  // one editor: the other page's trial waits
    EXPECT_EQ(view.messages.size(), 1u);
    Press(Batch::SingleVideo);
    EXPECT_EQ(view.Text(Control::按钮9), "开始批量处理");
    ASSERT_TRUE(WaitFor([&] { return !IsWorkerRunning(toggles.Worker(Batch::SingleVideo)); }));
    Press(Batch::SingleVideo);
    ASSERT_TRUE(WaitFor([&] { return runs == 1; }));
    EXPECT_EQ(trials, 1);
    Press(Batch::SingleVideo);
}

// The hotkey stops the batch that runs from any page, and otherwise starts the batch of the page in front; on
// the help and the tools it starts nothing.
TEST_F(ToggleFixture, TheHotkeyTogglesTheBatchOfThePageInFront) {
    toggles.SetRoutine(Batch::Subtitles, UntilStopped());
    const auto on = [&](Batch batch) { return view.Text(ButtonOf(batch).button) == kStopCaption; };
    struct Step {
        int page;
        bool single, matting, subtitles;  // which buttons say 停止 after the key
    } steps[] = {
        {0, false, false, false},  // help, nothing runs: nothing happens
        {4, false, false, false},  // tools, the same
        {1, true, false, false},   // the single-video page starts its batch
        {4, false, false, false},  // the tools page stops the one that runs
        {3, false, false, true},   // the subtitle page starts its batch, not the one started before
        {1, false, false, false},  // another batch's page stops the one that runs
        {2, false, true, false},  {2, false, false, false}, {0, false, false, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE("page " + std::to_string(step.page));
        PressHotkey(step.page);
        EXPECT_EQ(on(Batch::SingleVideo), step.single);
        EXPECT_EQ(on(Batch::Matting), step.matting);
        EXPECT_EQ(on(Batch::Subtitles), step.subtitles);
    }
    EXPECT_TRUE(view.messages.empty());
}

// A refused batch gives its caption back before its message; a run started while that message is up keeps the
// button when the refused one ends.
TEST_F(ToggleFixture, ARefusedRunLeavesTheButtonToTheRunAfterIt) {
    // Shared with the workers, which may still be starting when the test ends.
    struct Shared {
        std::atomic<bool> boxUp{false}, boxClosed{false};
        std::atomic<int> calls{0};
    };
    const auto shared = std::make_shared<Shared>();
    toggles.SetRoutine(Batch::SingleVideo, [shared](MainView&, std::stop_token stop, const std::function<void()>& refused) {
        if (++shared->calls == 1) {
            refused();
            shared->boxUp = true;
            while (!shared->boxClosed) std::this_thread::sleep_for(1ms);
            return;
        }
        while (!stop.stop_requested()) std::this_thread::sleep_for(1ms);
    });
    Press(Batch::SingleVideo);
    const WorkerHandle refused = toggles.Worker(Batch::SingleVideo);
    ASSERT_TRUE(WaitFor([&] { return shared->boxUp.load(); }));
    EXPECT_EQ(view.Text(Control::按钮9), "开始批量处理");
    Press(Batch::SingleVideo);
    EXPECT_EQ(view.Text(Control::按钮9), "停止");
    ASSERT_TRUE(WaitFor([&] { return shared->calls == 2; }));
    shared->boxClosed = true;
    ASSERT_TRUE(WaitFor([&] { return !IsWorkerRunning(refused); }));
    EXPECT_EQ(view.Text(Control::按钮9), "停止");
    EXPECT_TRUE(IsWorkerRunning(toggles.Worker(Batch::SingleVideo)));
    Press(Batch::SingleVideo);
    EXPECT_EQ(view.Text(Control::按钮9), "开始批量处理");
}

// One editor, one batch: a second start is refused while another batch is on, and allowed once it is stopped.
TEST_F(ToggleFixture, OneBatchAtATime) {
    toggles.SetRoutine(Batch::Subtitles, UntilStopped());
    Press(Batch::SingleVideo);
    for (const Batch other : {Batch::Matting, Batch::Subtitles}) {
        Press(other);
        EXPECT_EQ(view.Text(ButtonOf(other).button), ButtonOf(other).startCaption);
    }
    EXPECT_EQ(view.messages.size(), 2u);
    Press(Batch::SingleVideo);  // stopped: the others may start, even before it has unwound
    Press(Batch::Subtitles);
    EXPECT_EQ(view.Text(Control::按钮21), "停止");
}

TEST_F(ToggleFixture, BatchEndingByItselfGetsItsCaptionBack) {
    toggles.SetRoutine(Batch::SingleVideo, [this](MainView&, std::stop_token) { ++runs; });
    Press(Batch::SingleVideo);
    EXPECT_TRUE(WaitFor([&] { return view.Text(Control::按钮9) == "开始批量处理"; }));
    EXPECT_EQ(runs, 1);
}

TEST_F(ToggleFixture, StoppedWorkerDoesNotResetACaptionOfTheNextRun) {
    std::atomic<bool> release{false};
    toggles.SetRoutine(Batch::SingleVideo, [&](MainView&, std::stop_token) {
        ++runs;
        while (!release) std::this_thread::sleep_for(1ms);  // slow to notice the stop
    });
    Press(Batch::SingleVideo);
    ASSERT_TRUE(WaitFor([&] { return runs == 1; }));
    const WorkerHandle first = toggles.Worker(Batch::SingleVideo);
    Press(Batch::SingleVideo);
    toggles.SetRoutine(Batch::SingleVideo, UntilStopped());
    Press(Batch::SingleVideo);
    release = true;
    ASSERT_TRUE(WaitFor([&] { return !IsWorkerRunning(first); }));
    EXPECT_EQ(view.Text(Control::按钮9), "停止");
}

TEST_F(ToggleFixture, AFailingBatchGivesItsCaptionBackAndSaysWhy) {
    toggles.SetRoutine(Batch::Matting,
                       [](MainView&, std::stop_token) -> void { throw std::runtime_error("磁盘已满"); });
    Press(Batch::Matting);
    EXPECT_TRUE(WaitFor([&] { return view.Text(Control::按钮10) == "开始抠图换背景"; }));
    EXPECT_TRUE(WaitFor([&] { return !IsWorkerRunning(toggles.Worker(Batch::Matting)); }));
    EXPECT_EQ(view.status, "出错：磁盘已满");
}

// What a stopped run writes late is dropped, also when a new run has started meanwhile: its list is its own.
TEST_F(ToggleFixture, AStoppedRunWritesNothingMore) {
    std::atomic<bool> release{false}, late{false};
    toggles.SetRoutine(Batch::SingleVideo, [&](MainView& v, std::stop_token stop) {
        v.ClearRows(Control::超级列表框_单视频);
        ++runs;
        if (runs > 1) return;
        while (!stop.stop_requested() || !release) std::this_thread::sleep_for(1ms);
        // The first run, told to stop in the middle of a clip, still finishes what it was doing.
        const int row = v.AddRow(Control::超级列表框_单视频);
        v.SetCell(Control::超级列表框_单视频, row, 4, "成功");
        ReportProgress(v, "当前处理第2个，一共有2个");
        v.ShowMessage("未找到剪映窗口");
        late = true;
    });
    Press(Batch::SingleVideo);
    ASSERT_TRUE(WaitFor([&] { return runs == 1; }));
    Press(Batch::SingleVideo);  // stop
    Press(Batch::SingleVideo);  // and start again at once
    ASSERT_TRUE(WaitFor([&] { return runs == 2 && !IsWorkerRunning(toggles.Worker(Batch::SingleVideo)); }));
    const int writesBefore = view.writes;
    release = true;
    ASSERT_TRUE(WaitFor([&] { return late.load(); }));
    EXPECT_EQ(view.writes, writesBefore);
    EXPECT_EQ(view.RowCount(Control::超级列表框_单视频), 0);
    EXPECT_TRUE(view.messages.empty());
}

// The notification-area menu's 停止批量处理 stops whichever batch runs as its button does; what shows that a batch
// runs is told to go once none does, whether it was stopped or ended by itself.
TEST_F(ToggleFixture, StopRunningStopsWhicheverBatchRunsAndNoneRunningFollows) {
    std::atomic<int> noneRunning{0};
    BatchToggles withHook{view, {{}, [&] { ++noneRunning; }}};
    withHook.SetRoutine(Batch::Matting, UntilStopped());
    withHook.SetRoutine(Batch::SingleVideo, [](MainView&, std::stop_token) {});
    bool stopped = true;
    view.Invoke([&] { stopped = withHook.StopRunning(); });
    EXPECT_FALSE(stopped);
    view.Invoke([&] { withHook.Toggle(Batch::Matting); });
    ASSERT_TRUE(WaitFor([&] { return runs == 1; }));
    EXPECT_EQ(view.Text(Control::按钮10), "停止");
    EXPECT_EQ(noneRunning, 0);
    view.Invoke([&] { stopped = withHook.StopRunning(); });
    EXPECT_TRUE(stopped);
    EXPECT_EQ(view.Text(Control::按钮10), "开始抠图换背景");
    EXPECT_EQ(noneRunning, 1);
    EXPECT_TRUE(WaitFor([&] { return unwound == 1; }));
    view.Invoke([&] { withHook.Toggle(Batch::SingleVideo); });
    EXPECT_TRUE(WaitFor([&] { return noneRunning == 2; }));
    EXPECT_EQ(view.Text(Control::按钮9), "开始批量处理");
    // The workers use the toggles to their end.
    EXPECT_TRUE(WaitFor([&] {
        return !IsWorkerRunning(withHook.Worker(Batch::SingleVideo)) && !IsWorkerRunning(withHook.Worker(Batch::Matting));
    }));
}

// 图文教程 opens the guide that came with the program; a program copied without it opens the site's page.
TEST(Links, TheTextTutorialIsTheGuideBesideTheProgram) {
    testing::TempFolder program;
    EXPECT_EQ(TextTutorialTarget(program.Path()), TextTutorialAddress());
    const std::string guide = program.Write("使用说明.html", "<html></html>");
    EXPECT_EQ(TextTutorialTarget(program.Path()), guide);
}

TEST(FirstTick, StartsTheChecksThenShowsTheCacheFolder) {
    FakeMainView view;
    std::vector<std::string> steps;
    EditorPaths editor;
    editor.editorDataRoot = "C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data";
    const std::string tag =
        RunFirstTick(view, editor, {[&] { steps.push_back("component"); }, [&] { steps.push_back("version"); }});
    EXPECT_EQ(steps, (std::vector<std::string>{"component", "version"}));
    EXPECT_EQ(tag, editor.editorDataRoot);
    EXPECT_EQ(view.texts[Control::标签_缓存目录],
              "缓存目录，点击可打开：C:\\Users\\a\\AppData\\Local\\JianyingPro\\User "
              "Data\r\n此目录的所有文件都是可以删除的。");
    EXPECT_EQ(view.texts[Control::编辑框_显示日志], controls_text::kLogHint);  // nothing to say
    const std::string log = "上次批量处理没有正常结束\r\n";
    view.texts[Control::编辑框_显示日志] = log;

    // Folders that cannot be known: the log box says why, after what it held.
    const EditorPaths unknown = DeriveEditorPaths("D:\\漫游\\", "C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data");
    EXPECT_TRUE(RunFirstTick(view, unknown, {}).empty());
    EXPECT_EQ(view.texts[Control::编辑框_显示日志], log + unknown.problem + "\r\n");
}

// A fresh PC: the first tick's component check says nothing in the log box about ffprobe.exe, which MP4s never
// need, unless a download was configured and failed.
TEST(FirstTick, TheLogBoxHearsOfTheComponentOnlyWhenItsDownloadFails) {
    class Net : public Downloader {
    public:
        bool Download(std::string_view, std::string_view target) override {
            if (serve) std::ofstream(ToFsPath(target), std::ios::binary) << "MZ";
            return serve;
        }
        std::string Sha256OfFile(std::string_view path) override { return FileExists(path) ? "aa" : ""; }
        bool serve = false;
    };
    struct Case {
        const char* name;
        ComponentSource source;
        bool serve, placed;
        std::string caption;
        bool said;
    } cases[] = {
        {"nothing configured", {}, false, false, "可选组件", false},
        {"an address without a digest", {"component.example/ffprobe.exe", ""}, true, false, "可选组件", false},
        {"already there", {}, false, true, "组件正常", false},
        {"downloaded", {"component.example/ffprobe.exe", "AA"}, true, false, "组件正常", false},
        {"a download that fails", {"component.example/ffprobe.exe", "AA"}, false, false, "下载失败", true},
        {"a download that is not the tool", {"component.example/ffprobe.exe", "bb"}, true, false, "校验失败", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempFolder run;
        if (c.placed) run.Write("bin/ffprobe.exe", "MZ");
        FakeMainView view;
        Net net;
        net.serve = c.serve;
        EditorPaths editor;
        editor.editorDataRoot = "C:\\Users\\a\\AppData\\Local\\JianyingPro\\User Data";
        RunFirstTick(view, editor, {[&] { EnsureProbeTool(view, run.Path(), c.source, net, LogBoxAdvice(view)); }, {}});
        EXPECT_EQ(view.texts[Control::按钮12], c.caption);
        const std::string log = view.texts[Control::编辑框_显示日志];
        if (c.said) {
            EXPECT_TRUE(log.starts_with("无法自动获取组件 ffprobe.exe：")) << log;
            EXPECT_NE(log.find(JoinPath(run.Path(), "bin")), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, controls_text::kLogHint);
        }
        EXPECT_TRUE(view.messages.empty());
    }
}

}  // namespace
}  // namespace plemora
