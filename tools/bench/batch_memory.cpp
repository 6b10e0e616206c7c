// The single-video batch over many clips with the model editor (virtual clock, no real waits), natively:
// prints the process's resident memory and the time per clip as the rows grow, so that growth beyond the
// rows themselves and work that grows with the batch both show. Ends with one result line for scripts:
//   result name=batch_memory clips=N made=M seconds=S before_mib=A with_rows_mib=B without_rows_mib=C
//          kept_bytes_per_clip=K
// (the resident memory before the batch, after it with the list's rows, after them; K: what stays per clip).
//   batch-memory CLIPS
#include <malloc.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "app/settings.h"
#include "app/batch_request_reader.h"
#include "batch/batch_runs.h"
#include "drafts/template_commands.h"
#include "fake_main_view.h"
#include "mini_media.h"
#include "model_editor.h"
#include "temp_folder.h"

namespace {

using namespace plemora;
using Clock = std::chrono::steady_clock;

class AnyClipRunner : public ProcessRunner {
public:
    ProcessOutput Run(std::string_view, std::stop_token, std::chrono::milliseconds) override {
        return {true, "duration=12.5\r\n"};
    }
};

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("VmRSS:")) return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

// The fakes' records of every balloon, taskbar state and input are the tests', not the program's: not kept.
class QuietView : public testing::FakeMainView {
public:
    void ShowBalloon(std::string_view, std::string_view) override {}
    void SetTaskbarProgress(int, int, bool) override {}
};

class QuietEditor : public testing::ModelEditor {
public:
    using ModelEditor::ModelEditor;
    void PressKeyChord(int first, int second) override {
        ModelEditor::PressKeyChord(first, second);
        log.clear();
    }
};

// What the process holds once freed memory has gone back to the system.
long TrimmedResidentKiB() {
    malloc_trim(0);
    return ResidentKiB();
}

struct Sample {
    int rows;
    long kib;
    double seconds;
};

}  // namespace

int main(int argc, char** argv) {
    const int clipCount = argc > 1 ? std::atoi(argv[1]) : 20000;
    testing::TempFolder drafts, clips, output, run;
    const std::string draftFolder = testing::CopyFixtureDraft(drafts, "带货模板");
    QuietView view;
    TemplateState state;
    view.AddItem(Control::组合框_草稿箱, "带货模板");
    view.SelectItem(Control::组合框_草稿箱, 0);
    AnalyseTemplate(view, state, drafts.Path(), "带货模板");
    view.SelectItem(Control::组合框_待替换素材, 0);
    view.texts[Control::编辑框_单视频素材文件夹] = clips.Path();
    view.texts[Control::编辑框_单视频成品] = output.Path();
    view.checks[Control::单选框_不处理] = true;
    view.checks[Control::选择框_显示进度] = true;
    run.Write("bin/ffprobe.exe", "MZ");
    const std::string clip = testing::MiniMp4(12.5);
    for (int i = 0; i < clipCount; ++i) clips.Write("第" + std::to_string(100000 + i) + "条 素材.mp4", clip);

    QuietEditor editor{JoinPath(draftFolder, "draft_content.json"), "带货模板", output.Path()};
    AnyClipRunner runner;
    BatchEnvironment env{view, editor, runner, state, run.Path(), JoinPath(run.Path(), "cache"), {}, DefaultSettings().limits};
    env.read = WindowRequests(view, state, run.Path());

    const long before = TrimmedResidentKiB();
    std::vector<Sample> samples;
    std::atomic<bool> done{false};
    const auto start = Clock::now();
    std::thread sampler([&] {
        int next = 0;
        while (!done) {
            const int rows = view.RowCount(kSingleVideoList);
            if (rows >= next) {
                samples.push_back({rows, ResidentKiB(), std::chrono::duration<double>(Clock::now() - start).count()});
                next = rows + std::max(1, clipCount / 20);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    RunSingleVideoBatch(env);
    done = true;
    sampler.join();
    samples.push_back(
        {view.RowCount(kSingleVideoList), ResidentKiB(), std::chrono::duration<double>(Clock::now() - start).count()});

    int made = 0;
    for (int row = 0; row < view.RowCount(kSingleVideoList); ++row)
        made += view.Cell(kSingleVideoList, row, 4) == "成功";
    const long withRows = TrimmedResidentKiB();
    view.ClearRows(kSingleVideoList);
    const long after = TrimmedResidentKiB();
    std::printf("clips: %d, rows: %d, made: %d, %.1f s\n", clipCount, made, made, samples.back().seconds);
    std::printf("%8s %12s %14s\n", "rows", "resident MiB", "ms per clip");
    for (size_t i = 1; i < samples.size(); ++i) {
        const Sample &a = samples[i - 1], &b = samples[i];
        if (b.rows == a.rows) continue;
        std::printf("%8d %12.1f %14.2f\n", b.rows, b.kib / 1024.0, (b.seconds - a.seconds) * 1000 / (b.rows - a.rows));
    }
    std::printf(
        "resident before the batch: %.1f MiB; after it, with the list's rows: %.1f MiB; without them: %.1f MiB\n",
        before / 1024.0, withRows / 1024.0, after / 1024.0);
    const double kept = (after - before) * 1024.0 / clipCount;
    std::printf("kept per clip once the rows are gone: %.0f bytes\n", kept);
    std::printf(
        "result name=batch_memory clips=%d made=%d seconds=%.1f before_mib=%.1f with_rows_mib=%.1f "
        "without_rows_mib=%.1f kept_bytes_per_clip=%.0f\n",
        clipCount, made, samples.back().seconds, before / 1024.0, withRows / 1024.0, after / 1024.0, kept);
    return made == clipCount ? 0 : 1;
}
