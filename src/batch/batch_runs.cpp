#include "batch/batch_runs.h"

#include <optional>
#include <random>
#include <vector>

#include "batch/clip_disposal.h"
#include "batch/export_collection.h"
#include "batch/file_search.h"
#include "common/error_text.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/clip_rewrite.h"
#include "drafts/matting_template.h"
#include "drafts/template_analysis.h"
#include "drafts/template_commands.h"
#include "editor_env/housekeeping.h"
#include "foundation/progress.h"
#include "ui_driver/editor_scripts.h"

namespace plemora {
namespace {

enum class ClipEnd { Next, StopBatch };

// Before each clip the user may still look: the row says so for this long.
constexpr int kCountdownSeconds = 3;

struct Row {
    MainView& view;
    Control list;
    int index;
    void Set(BatchColumn column, std::string_view text) const { view.SetCell(list, index, column, text); }
    void Status(std::string_view text) const { view.SetRowStatus(list, index, text); }
};

// A move-to folder, so that a used clip never lands in a drive's root.
void EnsureMoveFolder(BatchEnvironment& env) {
    if (!env.view.Text(Control::编辑框_移动目标).empty()) return;
    const std::string folder = JoinPath(env.runFolder, "已使用素材");
    env.view.SetText(Control::编辑框_移动目标, folder);
    CreateDirectoryTree(folder);
}

Row StartRow(BatchEnvironment& env, Control list, int i, int n, const std::string& clip) {
    ReportProgress(env.view, ProgressText(i, n));
    SetProgressSuffix(i, n);
    const Row row{env.view, list, env.view.AddRow(list)};
    row.Set(BatchColumn::Number, std::to_string(i) + "/" + std::to_string(n));
    row.Set(BatchColumn::ClipPath, clip);
    return row;
}

// Common ending of a clip: the scripts ran (or not), the product decides.
ClipEnd AfterScripts(BatchEnvironment& env, const Row& row, ScriptResult result, const std::string& clip,
                     const std::string& product) {
    if (result == ScriptResult::Stopped) return ClipEnd::StopBatch;
    if (result == ScriptResult::NoEditor) {
        row.Status(kNoEditorStatus);
        env.view.ShowMessage("未找到剪映窗口，批量处理已停止。请先打开剪映，把它切换到前台，再重新开始。");
        return ClipEnd::StopBatch;
    }
    if (FileExists(product)) {
        row.Status("成功");
        DisposeUsedClip(env.view, clip);
    } else {
        row.Status("失败");
    }
    return ClipEnd::Next;
}

ScriptResult DriveEditor(BatchEnvironment& env, const Row& row, Control subtitleBox, bool matting,
                         const std::string& baseName) {
    row.Status("3秒后开始，请把剪映切换到前台");
    ReportProgress(env.view, "3秒后开始，请把剪映切换到前台");
    if (!Delay(env.desktop, kCountdownSeconds, 1, env.stop)) return ScriptResult::Stopped;
    InputFence input(env.stop);
    ScriptContext c{env.view, env.desktop, input, env.stop, row.list, row.index};
    ScriptResult result = OpenFirstDraft(c);
    if (result == ScriptResult::Done && env.view.IsChecked(subtitleBox)) result = RecognizeSubtitles(c);
    if (result == ScriptResult::Done) result = ExportVideo(c);
    if (result == ScriptResult::Done)
        result = matting ? CollectMattingExport(c, baseName) : CollectExportedVideo(c, baseName);
    return result;
}

// A clip whose product exists is skipped (and disposed of); the others are measured. Empty when the
// batch was stopped; 0 when this clip is done with. Nothing is written once stopped.
std::optional<int64_t> SkipOrMeasure(BatchEnvironment& env, const Row& row, const std::string& clip,
                                     const std::string& product) {
    if (FileExists(product)) {
        row.Status("已有成品，跳过");
        DisposeUsedClip(env.view, clip);
        return 0;
    }
    const ProbeResult probe = ProbeClip(env.runner, env.runFolder, clip, env.stop);
    if (env.stop.stop_requested()) return std::nullopt;
    if (probe.durationUs == 0) row.Status(probe.problem.empty() ? "时长读取失败" : "时长读取失败：" + probe.problem);
    return probe.durationUs;
}

// "草稿保存失败" and what the system said.
std::string RewriteProblem(RewriteStatus status, const std::string& problem) {
    const std::string_view described = DescribeRewriteStatus(status);
    return problem.empty() ? std::string(described) : std::string(described) + "：" + problem;
}

// A clip whose work fails (no memory for a huge draft, a file system error) marks its row and ends the batch.
template <typename Work>
ClipEnd Guarded(const Row& row, Work&& work) {
    try {
        return work();
    } catch (...) {
        row.Status("出错：" + DescribeError(std::current_exception()));
        return ClipEnd::StopBatch;
    }
}

ClipEnd SingleVideoClip(BatchEnvironment& env, DraftDocument& draft, const Row& row, const std::string& clip) {
    const ClipInput base{clip, FileNameOf(clip, true), FileNameOf(clip), 0};
    const std::string product = JoinPath(env.view.OutputFolder(), base.baseName + ".mp4");
    const auto duration = SkipOrMeasure(env, row, clip, product);
    if (!duration) return ClipEnd::StopBatch;
    if (*duration == 0) return ClipEnd::Next;
    ClipInput input = base;
    input.durationUs = *duration;
    // What the window says is read first: nothing is held while the window is asked.
    const int segment = env.view.SelectedIndex(Control::组合框_待替换素材) + 1;
    const bool replaceText = env.view.IsChecked(Control::选择框_替换文本);
    const auto figures = env.state.Current();
    std::string problem;
    const RewriteStatus rewritten = RewriteForClip(draft, *figures, segment, replaceText, input, &problem);
    if (rewritten != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten, problem));
        return ClipEnd::Next;
    }
    const int64_t trim = figures->trimDifference;
    row.Set(BatchColumn::Duration, FormatSeconds(*duration));
    row.Set(BatchColumn::OutputDuration, FormatSeconds(*duration - trim > 0 ? *duration - trim : *duration));
    return AfterScripts(env, row, DriveEditor(env, row, Control::选择框_自动识别字幕, false, base.baseName), clip,
                        product);
}

ClipEnd MattingClip(BatchEnvironment& env, DraftDocument& draft, const Row& row, const std::string& clip,
                    const std::vector<std::string>& backgrounds) {
    const std::string name = FileNameOf(clip, true), baseName = FileNameOf(clip);
    const std::string product = JoinPath(env.view.OutputFolder(), name);
    const auto duration = SkipOrMeasure(env, row, clip, product);
    if (!duration) return ClipEnd::StopBatch;
    if (*duration == 0) return ClipEnd::Next;
    row.Set(BatchColumn::Duration, FormatSeconds(*duration));
    std::mt19937 random(std::random_device{}());
    const std::string& background =
        backgrounds[std::uniform_int_distribution<size_t>(0, backgrounds.size() - 1)(random)];
    const MattingResult rewritten = RewriteForMatting(draft, *env.state.Current(), {clip, name, baseName, *duration},
                                                      background, FileNameOf(background, true));
    if (rewritten.status != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten.status, rewritten.problem));
        return ClipEnd::Next;
    }
    row.Set(BatchColumn::OutputDuration, FormatSeconds(rewritten.outputUs));
    const ClipEnd end =
        AfterScripts(env, row, DriveEditor(env, row, Control::选择框_自动识别字幕1, true, baseName), clip, product);
    if (end == ClipEnd::Next && env.view.IsChecked(Control::选择框_清理缓存))
        CleanMattingCache(env.view, env.mattingCacheRoot);
    return end;
}

}  // namespace

void PrepareOutputFolders(BatchEnvironment& env) {
    ShowMaterialChoice(env.view, env.state);
    const std::string output = env.view.OutputFolder();
    std::vector<std::string> leftovers;
    FindFiles(output, env.view.Text(Control::组合框_草稿箱) + "*.mp4", leftovers);
    for (const std::string& name : leftovers) RenameIfValid(JoinPath(output, name), JoinPath(output, "成品" + name));
    ReportProgress(env.view, "检测成品文件夹完成");
    EnsureMoveFolder(env);
}

void RunSingleVideoBatch(BatchEnvironment& env) {
    DraftDocument draft;
    PrepareOutputFolders(env);
    env.view.ClearRows(kSingleVideoList);
    const std::string extension = env.state.SelectedExtension();
    std::vector<std::string> clips;
    const int n = static_cast<int>(
        FindFiles(env.view.Text(Control::编辑框_单视频素材文件夹), "*" + extension, clips, {.fullPaths = true}));
    ReportProgress(env.view, "枚举素材，当前未处理" + std::to_string(n));
    for (int i = 1; i <= n && !env.stop.stop_requested(); ++i) {
        const std::string& clip = clips[static_cast<size_t>(i - 1)];
        const Row row = StartRow(env, kSingleVideoList, i, n, clip);
        if (Guarded(row, [&] { return SingleVideoClip(env, draft, row, clip); }) == ClipEnd::StopBatch) return;
    }
}

void RunMattingBatch(BatchEnvironment& env) {
    DraftDocument draft;
    env.view.ClearRows(kMattingList);
    std::vector<std::string> clips, backgrounds;
    const int n =
        static_cast<int>(FindFiles(env.view.Text(Control::编辑框_抠图素材), "*.mp4", clips, {.fullPaths = true}));
    ReportProgress(env.view, "枚举素材，当前未处理" + std::to_string(n));
    FindFiles(env.view.Text(Control::编辑框_抠图背景), "*.*g", backgrounds, {.fullPaths = true});
    ReportProgress(env.view, "枚举素材，当前未处理" + std::to_string(n));
    if (clips.empty() || backgrounds.empty()) {
        env.view.ShowMessage("视频或背景图片不足，目前视频仅支持mp4格式，图片仅支持jpg格式");
        return;
    }
    EnsureMoveFolder(env);
    for (int i = 1; i <= n && !env.stop.stop_requested(); ++i) {
        const std::string& clip = clips[static_cast<size_t>(i - 1)];
        const Row row = StartRow(env, kMattingList, i, n, clip);
        if (Guarded(row, [&] { return MattingClip(env, draft, row, clip, backgrounds); }) == ClipEnd::StopBatch) return;
    }
}

}  // namespace plemora
