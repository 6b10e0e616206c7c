// Stops at random moments of both batches, against the model editor on its virtual clock: whatever the
// moment, the draft on disk stays whole, nothing reaches the editor or the window after the stop, and the
// batch ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <random>
#include <thread>

#include "app/settings.h"
#include "app/batch_request_reader.h"
#include "batch/batch_runs.h"
#include "drafts/matting_template.h"
#include "drafts/template_analysis.h"
#include "drafts/template_commands.h"
#include "fake_main_view.h"
#include "foundation/run_view.h"
#include "mini_media.h"
#include "model_editor.h"
#include "stand_in_probe.h"
#include "temp_folder.h"

namespace plemora {
namespace {

using namespace std::chrono_literals;
using testing::FakeMainView;
using testing::ModelEditor;
using testing::TempFolder;

constexpr int kStops = 1000;
constexpr std::string_view kDrafts = "JianyingPro/User Data/Projects/com.lveditor.draft";

// One batch of three clips, set up afresh, run on a thread of its own and stopped after `delay`.
struct Outcome {
    // Measured by the batch's own thread at its end, so the 2 ms polling and the join in
    // World::Run do not add to it.
    std::chrono::microseconds took{};
    bool stoppedDuring = false, hung = false, draftWhole = true;
    int inputsAfterStop = 0, writesAfterStop = 0;
};

class World {
public:
    World() { run.Write("bin/ffprobe.exe", "MZ"); }

    Outcome Run(bool matting, std::chrono::microseconds delay) {
        const std::string drafts = user.Folder(kDrafts);
        const std::string name = matting ? "plemora" : "带货模板";
        std::filesystem::remove_all(ToFsPath(JoinPath(drafts, name)));
        std::filesystem::copy(ToFsPath(testing::FixturePath(JoinPath("drafts", name))),
                              ToFsPath(JoinPath(drafts, name)), std::filesystem::copy_options::recursive);
        std::filesystem::permissions(ToFsPath(JoinPath(JoinPath(drafts, name), "draft_content.json")),
                                     std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
        std::filesystem::remove_all(ToFsPath(clips.Path()));
        std::filesystem::remove_all(ToFsPath(output.Path()));
        for (const char* clip : {"a.mp4", "b.mp4", "c.mp4"}) clips.Write(clip, testing::MiniMp4(12.5));
        std::filesystem::create_directories(ToFsPath(output.Path()));
        backgrounds.Write("海边.jpg", "j");

        FakeMainView view;
        view.AddItem(Control::组合框_草稿箱, name);
        view.SelectItem(Control::组合框_草稿箱, 0);
        view.texts[Control::编辑框_单视频素材文件夹] = view.texts[Control::编辑框_抠图素材] = clips.Path();
        view.texts[Control::编辑框_抠图背景] = backgrounds.Path();
        view.texts[Control::编辑框_单视频成品] = output.Path();
        view.checks[Control::选择框_显示进度] = false;
        view.checks[Control::选择框_自动识别字幕] = view.checks[Control::选择框_自动识别字幕1] = true;
        TemplateState state;
        if (matting) {
            AnalyseMattingTemplate(state, JoinPath(drafts, name));
        } else {
            AnalyseTemplate(view, state, drafts, view.Text(Control::组合框_草稿箱));
            view.SelectItem(Control::组合框_待替换素材, 0);
        }
        const std::string draftFile = state.Current()->draftFile;
        ModelEditor editor(draftFile, name, output.Path());
        editor.MattingTakes(3000);
        testing::StandInProbe runner;
        runner.answer = {true, "duration=12.5\r\n"};

        std::stop_source stop;
        std::atomic<bool> done{false};
        std::chrono::microseconds took{};
        const auto start = std::chrono::steady_clock::now();
        std::thread batch([&] {
            RunView window(view, stop.get_token());
            BatchEnvironment env{window,          editor, runner, state, run.Path(), JoinPath(user.Path(), "cache"),
                                 stop.get_token(), DefaultSettings().limits};
            env.read = WindowRequests(window, state, run.Path());
            if (matting) {
                RunMattingBatch(env);
            } else {
                RunSingleVideoBatch(env);
            }
            took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
            done = true;
        });
        Outcome outcome;
        int inputsAtStop = 0, writesAtStop = 0, toldAtStop = 0;
        // Waits for the moment, or for the end of a batch that came first.
        for (const auto until = start + delay; !done && std::chrono::steady_clock::now() < until;) {
            std::this_thread::sleep_for(std::min<std::chrono::microseconds>(
                std::chrono::duration_cast<std::chrono::microseconds>(until - std::chrono::steady_clock::now()), 2ms));
        }
        // As the window's 停止 does it: on the window's thread.
        view.Invoke([&] {
            outcome.stoppedDuring = !done;
            stop.request_stop();
            inputsAtStop = editor.inputs;
            writesAtStop = view.Writes();
            toldAtStop = view.Told();
        });
        for (int i = 0; i < 6000 && !done; ++i) std::this_thread::sleep_for(10ms);
        if (!done) {
            outcome.hung = true;
            std::fprintf(stderr, "a stopped batch did not end within 60 s\n");
            std::abort();  // nothing could end it now
        }
        batch.join();
        outcome.took = took;
        outcome.inputsAfterStop = editor.inputs - inputsAtStop;
        // A stopped batch still tells how its rows and the batch came out; it writes nothing else.
        outcome.writesAfterStop = (view.Writes() - writesAtStop) - (view.Told() - toldAtStop);
        DraftDocument draft;
        outcome.draftWhole = draft.LoadFile(draftFile);
        return outcome;
    }

private:
    TempFolder user, clips, output, run, backgrounds;
};

TEST(StopAnywhere, NothingAfterTheStopAndTheDraftWhole) {
    World world;
    std::mt19937 random(20261213);
    std::map<bool, std::chrono::microseconds> full;
    for (const bool matting : {false, true}) {
        // Unstopped runs set the range of stop moments: the shortest of three, the first one being cold.
        full[matting] = std::chrono::hours(1);
        for (int i = 0; i < 3; ++i) full[matting] = std::min(full[matting], world.Run(matting, 10s).took);
    }
    int during = 0, broken = 0, inputs = 0, writes = 0;
    for (int i = 0; i < kStops; ++i) {
        const bool matting = i % 2 == 1;
        const auto range = full[matting].count() * 11 / 10;
        const std::chrono::microseconds delay(std::uniform_int_distribution<long long>(0, range)(random));
        const Outcome o = world.Run(matting, delay);
        during += o.stoppedDuring;
        broken += !o.draftWhole;
        inputs += o.inputsAfterStop;
        writes += o.writesAfterStop;
        EXPECT_TRUE(o.draftWhole) << "stop " << i << " after " << delay.count() << " us";
        EXPECT_EQ(o.inputsAfterStop, 0) << "stop " << i;
        EXPECT_EQ(o.writesAfterStop, 0) << "stop " << i;
    }
    std::printf(
        "[ stress ] %d stops, %d during a batch (a full run: %lld us single-video, %lld us matting): "
        "%d drafts unreadable, %d inputs and %d window writes after a stop beyond telling the end, 0 hangs\n",
        kStops, during, static_cast<long long>(full[false].count()), static_cast<long long>(full[true].count()), broken,
        inputs, writes);
    EXPECT_GT(during, kStops / 4);  // many stops must land inside a batch, or the test shows nothing
}

}  // namespace
}  // namespace plemora
