#include "batch/batch_runs.h"

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "batch/batch_journal.h"
#include "batch/batch_plan.h"
#include "batch/batch_preflight.h"
#include "batch/clip_disposal.h"
#include "batch/export_collection.h"
#include "batch/file_search.h"
#include "batch/template_keeper.h"
#include "common/error_text.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "drafts/clip_rewrite.h"
#include "drafts/matting_template.h"
#include "drafts/subtitle_commands.h"
#include "drafts/subtitles.h"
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
constexpr std::string_view kCountdownStatus = "3秒后开始";

// One batch's run: what every clip shares.
struct Run {
    BatchEnvironment& env;
    Control list;
    BatchJournal journal;
    TemplateKeeper keeper;
    int total = 0;
    int timeOutsInARow = 0;
    int currentRow = -1;  // the journal's row of the clip under way
    int lateRow = -1;     // the journal's row of the clip whose export timed out last
    EarlierExports earlier{};
};

// A row of the list view, mirrored in the report and the log.
struct Row {
    Run& run;
    int index;   // the view's row
    int number;  // from 0, the journal's row
    void Set(int column, std::string_view text) const {
        run.env.view.SetCell(run.list, index, column, text);
        run.journal.SetCell(number, column, text);
    }
    void Set(BatchColumn column, std::string_view text) const { Set(static_cast<int>(column), text); }
    void Set(SubtitleColumn column, std::string_view text) const { Set(static_cast<int>(column), text); }
    void Status(std::string_view text) const { Set(BatchColumn::Status, text); }
    void Note(std::string_view text) const {
        run.journal.Log("第 " + std::to_string(number + 1) + " 个视频：" + std::string(text));
    }
};

// A move-to folder, so that a used clip never lands in a drive's root.
void EnsureMoveFolder(BatchEnvironment& env) {
    if (!env.view.Text(Control::编辑框_移动目标).empty()) return;
    const std::string folder = JoinPath(env.runFolder, "已使用素材");
    env.view.SetText(Control::编辑框_移动目标, folder);
    CreateDirectoryTree(folder);
}

Row StartRow(Run& run, int i, const std::string& clip) {
    MainView& view = run.env.view;
    ReportProgress(view, ProgressText(i, run.total));
    SetProgressSuffix(i, run.total);
    const Row row{run, view.AddRow(run.list), i - 1};
    run.currentRow = row.number;
    run.journal.StartRow(row.number);
    row.Set(BatchColumn::Number, std::to_string(i) + "/" + std::to_string(run.total));
    row.Set(BatchColumn::ClipPath, clip);
    return row;
}

// The taskbar button follows the rows that ended; red once one has failed.
void EndRow(Run& run, const Row& row, const std::string& product) {
    run.journal.EndRow(row.number, product);
    run.env.view.SetTaskbarProgress(run.journal.EndedRows(), run.total, run.journal.AnyFailed());
}

// What a script's result means for the batch when the editor did not finish: empty when it did.
std::optional<ClipEnd> EditorTrouble(Run& run, const Row& row, ScriptResult result) {
    MainView& view = run.env.view;
    switch (result) {
        case ScriptResult::Done:
            run.timeOutsInARow = 0;
            return std::nullopt;
        case ScriptResult::Stopped:
            return ClipEnd::StopBatch;
        case ScriptResult::NoEditor:
            row.Status(kNoEditorStatus);
            view.ShowMessage("未找到剪映窗口，批量处理已停止。请先打开剪映，再重新开始。");
            return ClipEnd::StopBatch;
        case ScriptResult::Covered:
            row.Status(kCoveredStatus);
            view.ShowMessage(
                "剪映窗口被其他窗口挡住，切换不到前台，批量处理已停止。请关闭或移开挡在剪映前面的窗口"
                "（例如总在最前的窗口），再重新开始。");
            return ClipEnd::StopBatch;
        default:
            break;
    }
    // A time-out: the clip stays where it is, for another batch.
    row.Status(TimeOutStatus(result));
    if (++run.timeOutsInARow < kTimeOutsToStop) return ClipEnd::Next;
    row.Status("连续超时，已停止");
    view.ShowMessage("剪映连续 " + std::to_string(kTimeOutsToStop) +
                     " 个视频没有在限定时间内完成，批量处理已停止。请检查剪映是否还在正常工作。");
    return ClipEnd::StopBatch;
}

// Common ending of a clip: the scripts ran (or not), the product decides.
ClipEnd AfterScripts(Run& run, const Row& row, ScriptResult result, const std::string& clip,
                     const std::string& product) {
    if (const auto end = EditorTrouble(run, row, result)) return *end;
    if (FileExists(product)) {
        row.Status("成功");
        DisposeUsedClip(run.env.view, clip);
    } else {
        row.Status("失败");
    }
    return ClipEnd::Next;
}

// The countdown, then `steps` in the editor with what the last clip left open closed first. What a time-out
// abandons is closed as after every clip.
template <typename Steps>
ScriptResult InEditor(Run& run, const Row& row, Steps&& steps) {
    BatchEnvironment& env = run.env;
    row.Status(kCountdownStatus);
    ReportProgress(env.view, kCountdownStatus);
    if (!Delay(env.desktop, kCountdownSeconds, 1, env.stop)) return ScriptResult::Stopped;
    InputFence input(env.stop);
    ScriptContext c{env.view,
                    env.desktop,
                    input,
                    env.stop,
                    run.list,
                    row.index,
                    env.limits,
                    [&row](std::string_view text) { row.Status(text); },
                    [&row](std::string_view text) { row.Note(text); }};
    // A window the last clip could not close would take this clip's clicks, and export the draft it holds.
    ScriptResult result = ScriptResult::Done;
    if (const WindowId editor = env.desktop.FindEditorWindow(); editor && !IsDraftList(env.desktop, editor))
        result = CloseStrayWindows(c);
    if (result == ScriptResult::Done) result = steps(c);
    if (result == ScriptResult::RecognitionTimedOut || result == ScriptResult::ExportTimedOut) {
        const ScriptResult closed = CloseStrayWindows(c);
        if (closed == ScriptResult::Stopped || closed == ScriptResult::NoEditor || closed == ScriptResult::Covered)
            return closed;
    }
    return result;
}

ScriptResult DriveEditor(Run& run, const Row& row, Control subtitleBox, bool matting, const std::string& baseName) {
    const ScriptResult result = InEditor(run, row, [&](ScriptContext& c) {
        ScriptResult result = OpenFirstDraft(c);
        if (result == ScriptResult::Done && c.view.IsChecked(subtitleBox)) result = RecognizeSubtitles(c);
        if (result == ScriptResult::Done) result = ExportVideo(c);
        if (result == ScriptResult::Done)
            result = matting ? CollectMattingExport(c, baseName, run.earlier)
                             : CollectExportedVideo(c, baseName, run.earlier);
        return result;
    });
    // The editor may still finish this export later: the file then belongs to this clip, not the next.
    if (result == ScriptResult::ExportTimedOut) {
        run.earlier.lateClip = baseName;
        run.lateRow = row.number;
    }
    return result;
}

// A file moved out of an export's way is told in the day's log and in the report, on the row it belongs to.
void TellMovedAside(Run& run, const std::string& from, const std::string& to, bool late) {
    const int row = late ? run.lateRow : run.currentRow;
    run.journal.Remark(row, (late ? "超时后导出的视频已移到：" : "导出前移开了已有的文件：") + from + " → " + to);
}

// A clip whose product exists is skipped (and disposed of); the others are measured. Empty when the
// batch was stopped; 0 when this clip is done with. Nothing is written once stopped.
std::optional<int64_t> SkipOrMeasure(Run& run, const Row& row, const std::string& clip, const std::string& product) {
    BatchEnvironment& env = run.env;
    if (FileExists(product)) {
        run.earlier.products.push_back(FileNameOf(product, true));
        row.Status(kProductExistsStatus);
        DisposeUsedClip(env.view, clip);
        return 0;
    }
    const ProbeResult probe = MeasureClip(env.runner, env.runFolder, clip, env.stop);
    if (env.stop.stop_requested()) return std::nullopt;
    if (probe.durationUs == 0) row.Status(UnmeasuredStatus(probe.problem));
    return probe.durationUs;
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

// The kept template to rewrite from; empty, with the row marked, when no copy could be made.
std::string TemplateSource(Run& run, const Row& row, const TemplateFigures& figures) {
    if (figures.draftFile.empty()) return {};  // no template yet: the rewrite says so
    std::string problem;
    std::string source = run.keeper.Source(figures.draftFile, &problem);
    if (source.empty()) row.Status(RewriteProblem(RewriteStatus::LoadFailed, problem));
    return source;
}

ClipEnd SingleVideoClip(Run& run, DraftDocument& draft, const Row& row, const std::string& clip) {
    BatchEnvironment& env = run.env;
    const ClipInput base{clip, FileNameOf(clip, true), FileNameOf(clip), 0};
    const std::string product = SingleVideoProduct(env.view.OutputFolder(), clip);
    const auto duration = SkipOrMeasure(run, row, clip, product);
    if (!duration) return ClipEnd::StopBatch;
    if (*duration == 0) return ClipEnd::Next;
    ClipInput input = base;
    input.durationUs = *duration;
    // What the window says is read first: nothing is held while the window is asked.
    const int segment = env.view.SelectedIndex(Control::组合框_待替换素材) + 1;
    const bool replaceText = env.view.IsChecked(Control::选择框_替换文本);
    const auto figures = env.state.Current();
    const std::string source = TemplateSource(run, row, *figures);
    if (source.empty() && !figures->draftFile.empty()) return ClipEnd::Next;
    std::string problem;
    const RewriteStatus rewritten = RewriteForClip(draft, *figures, segment, replaceText, input, &problem, source);
    if (rewritten != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten, problem));
        return ClipEnd::Next;
    }
    row.Set(BatchColumn::Duration, FormatSeconds(*duration));
    row.Set(BatchColumn::OutputDuration, FormatSeconds(DraftLength(draft)));
    return AfterScripts(run, row, DriveEditor(run, row, Control::选择框_自动识别字幕, false, base.baseName), clip,
                        product);
}

ClipEnd MattingClip(Run& run, DraftDocument& draft, const Row& row, const std::string& clip,
                    const std::string& background) {
    BatchEnvironment& env = run.env;
    const std::string name = FileNameOf(clip, true), baseName = FileNameOf(clip);
    const std::string product = MattingProduct(env.view.OutputFolder(), clip);
    const auto duration = SkipOrMeasure(run, row, clip, product);
    if (!duration) return ClipEnd::StopBatch;
    if (*duration == 0) return ClipEnd::Next;
    row.Set(BatchColumn::Duration, FormatSeconds(*duration));
    const auto figures = env.state.Current();
    const std::string source = TemplateSource(run, row, *figures);
    if (source.empty() && !figures->draftFile.empty()) return ClipEnd::Next;
    const MattingResult rewritten = RewriteForMatting(draft, *figures, {clip, name, baseName, *duration}, background,
                                                      FileNameOf(background, true), source);
    if (rewritten.status != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten.status, rewritten.problem));
        return ClipEnd::Next;
    }
    row.Set(BatchColumn::OutputDuration, FormatSeconds(rewritten.outputUs));
    const ClipEnd end =
        AfterScripts(run, row, DriveEditor(run, row, Control::选择框_自动识别字幕1, true, baseName), clip, product);
    if (end == ClipEnd::Next && env.view.IsChecked(Control::选择框_清理缓存))
        CleanMattingCache(env.view, env.mattingCacheRoot);
    return end;
}

// Recordings whose speech the editor turns into subtitles.
constexpr std::string_view kMediaPatterns = "*.mp4|*.mov|*.mkv|*.avi|*.mp3|*.wav|*.m4a|*.aac|*.flac";

// "<media>.srt", or "<media> (2).srt" and on when that exists: a file made before is never replaced.
std::string FreeSubtitlePath(const std::string& media, std::string_view extension) {
    std::string path = media + std::string(extension);
    for (int k = 2; FileExists(path); ++k) path = media + " (" + std::to_string(k) + ")" + std::string(extension);
    return path;
}

// The cues of `after` that `before` did not hold: what the editor recognised, not the template's own texts.
std::vector<SubtitleCue> AddedCues(const std::vector<SubtitleCue>& before, const std::vector<SubtitleCue>& after) {
    std::vector<bool> matched(before.size());
    std::vector<SubtitleCue> added;
    for (const SubtitleCue& cue : after) {
        size_t i = 0;
        while (i < before.size() && (matched[i] || before[i].startUs != cue.startUs || before[i].endUs != cue.endUs ||
                                     before[i].text != cue.text))
            ++i;
        if (i < before.size()) {
            matched[i] = true;
        } else {
            added.push_back(cue);
        }
    }
    return added;
}

ScriptResult RecognizeInEditor(Run& run, const Row& row) {
    return InEditor(run, row, [](ScriptContext& c) {
        ScriptResult result = OpenFirstDraft(c);
        if (result == ScriptResult::Done) result = RecognizeSubtitles(c);
        // Closing the editing window is what makes the editor save the draft with what it recognised.
        if (result == ScriptResult::Done) result = CloseStrayWindows(c);
        return result;
    });
}

// One recording: the template fitted to it, its speech recognised in the editor, the new texts written out.
// `written` receives the subtitle file's path.
ClipEnd SubtitleClip(Run& run, DraftDocument& draft, const Row& row, const std::string& media, SubtitleFormat format,
                     std::string& written) {
    BatchEnvironment& env = run.env;
    row.Set(SubtitleColumn::VideoName, FileNameOf(media, true));
    const auto duration = SkipOrMeasure(run, row, media, {});
    if (!duration) return ClipEnd::StopBatch;
    if (*duration == 0) return ClipEnd::Next;
    const int segment = env.view.SelectedIndex(Control::组合框_待替换素材) + 1;
    const auto figures = env.state.Current();
    const std::string source = TemplateSource(run, row, *figures);
    if (source.empty() && !figures->draftFile.empty()) return ClipEnd::Next;
    std::string problem;
    const ClipInput input{media, FileNameOf(media, true), FileNameOf(media), *duration};
    const RewriteStatus rewritten = RewriteForClip(draft, *figures, segment, false, input, &problem, source);
    if (rewritten != RewriteStatus::Done) {
        row.Status(RewriteProblem(rewritten, problem));
        return ClipEnd::Next;
    }
    const SubtitleDraft before = ReadSubtitleDraft(draft);
    draft.Clear();
    const std::string draftFolder = FromFsPath(ToFsPath(figures->draftFile).parent_path());
    if (const auto end = EditorTrouble(run, row, RecognizeInEditor(run, row))) return *end;
    SubtitleDraft heard = ReadSubtitleDraft(draftFolder);
    heard.cues = AddedCues(before.cues, heard.cues);
    // The plain text of what was heard, not the template's texts with their markup.
    heard.rawTexts.clear();
    for (const SubtitleCue& cue : heard.cues) heard.rawTexts.push_back(cue.text);
    if (heard.cues.empty()) {
        row.Status("未识别到字幕");
        return ClipEnd::Next;
    }
    const std::string path = FreeSubtitlePath(media, SubtitleExtension(format));
    if (std::string error; !WriteSubtitleFile(path, heard, format, &error)) {
        row.Status("字幕文件写入失败：" + path + (error.empty() ? "" : "（" + error + "）"));
        return ClipEnd::Next;
    }
    written = path;
    row.Set(SubtitleColumn::SubtitleFile, path);
    row.Status("成功（" + std::to_string(heard.cues.size()) + " 条）");
    return ClipEnd::Next;
}

// Every clip in turn until one ends the batch; then the template goes back, and the desktop hears the end.
// `productPath`: where a clip's product is, once its work is done.
template <typename Name, typename Clip>
void RunClips(Run& run, const std::vector<std::string>& clips, Name&& productPath, Clip&& work) {
    MainView& view = run.env.view;
    run.earlier.moved = [&run](const std::string& from, const std::string& to, bool late) {
        TellMovedAside(run, from, to, late);
    };
    for (int i = 1; i <= run.total && !run.env.stop.stop_requested(); ++i) {
        const std::string& clip = clips[static_cast<size_t>(i - 1)];
        const Row row = StartRow(run, i, clip);
        const ClipEnd end = Guarded(row, [&] { return work(row, clip); });
        EndRow(run, row, productPath(clip));
        if (end == ClipEnd::StopBatch) break;
    }
    // An editing window still open (a stop, a cover, a close that timed out) saves its draft over the template
    // when it closes: the template goes back at the next batch or start instead.
    const WindowId editor = run.env.desktop.FindEditorWindow();
    if (editor && !IsDraftList(run.env.desktop, editor)) {
        run.keeper.Release();
        run.journal.Log("剪映还打开着草稿：模板草稿在下次开始批量处理或下次启动时还原");
    } else if (std::string problem; !run.keeper.Restore(&problem)) {
        view.AppendLog("模板草稿未能还原（下次启动时再试）：" + problem + "\r\n");
    }
    if (const std::string beside = run.journal.Finish(); !beside.empty())
        ReportProgress(view, "报告文件被其他程序占用，已另存为：" + beside);
    const BatchTally tally = run.journal.Tally();
    const std::string counts = "完成 " + std::to_string(tally.done) + " 个，失败 " + std::to_string(tally.failed) +
                               " 个，跳过 " + std::to_string(tally.skipped) + " 个";
    run.journal.Log("结束：" + counts);
    // A stopped run may unwind after a new one has started: the counter is the new one's then.
    if (!run.env.stop.stop_requested()) ClearProgressSuffix();
    // Not the last clip's countdown: what the batch came to.
    view.SetStatusText("批量处理结束：" + counts);
    view.SetTaskbarProgress(0, 0, false);
    if (run.total == 0) return;
    view.FlashTaskbarButton();
    view.ShowBalloon(counts);
}

// The setup's checks, and whether the editor is there; false, with everything to fix in one message, when the
// batch cannot start. A refusal is no progress: the balloon and the status bar stay as they were.
bool Preflight(BatchEnvironment& env, BatchSetup setup) {
    ClearProgressSuffix();
    // Without the editor the countdown would only end in a stop.
    setup.editorFound = static_cast<bool>(env.desktop.FindEditorWindow());
    const std::vector<std::string> problems = BatchSetupProblems(setup);
    if (problems.empty()) {
        ReportProgress(env.view, "开始制作");
        return true;
    }
    if (env.refused) env.refused();
    env.view.ShowMessage(BatchSetupMessage(problems));
    const bool probeMissing = std::find(problems.begin(), problems.end(), setup.missingProbe) != problems.end();
    if (probeMissing && CanDownload(env.component) && env.fetchProbeTool) env.fetchProbeTool();
    return false;
}

}  // namespace

void PrepareOutputFolders(BatchEnvironment& env) {
    ShowMaterialChoice(env.view, env.state);
    const std::string output = env.view.OutputFolder();
    std::vector<std::string> leftovers;
    FindFiles(output, LeftoverExportPattern(env.view.Text(Control::组合框_草稿箱)), leftovers);
    for (const std::string& name : leftovers) RenameIfValid(JoinPath(output, name), JoinPath(output, "成品" + name));
    ReportProgress(env.view, "检测成品文件夹完成");
    EnsureMoveFolder(env);
}

std::string BatchLogFolder(std::string_view runFolder) { return JoinPath(JoinPath(runFolder, "data"), "日志"); }

void RunSingleVideoBatch(BatchEnvironment& env) {
    DraftDocument draft;
    MainView& view = env.view;
    const BatchFolders folders = FindSingleVideoClips(view);
    const std::vector<std::string>& clips = folders.clips;
    const int n = static_cast<int>(clips.size());
    if (!Preflight(env, SingleVideoSetup(env, folders))) return;
    PrepareOutputFolders(env);
    view.ClearRows(kSingleVideoList);
    ReportProgress(view, "枚举素材，当前未处理" + std::to_string(n));
    Run run{env,
            kSingleVideoList,
            {kSingleVideoList, view.OutputFolder(), BatchLogFolder(env.runFolder), "批量处理"},
            {},
            n};
    RunClips(
        run, clips, [&](const std::string& clip) { return SingleVideoProduct(view.OutputFolder(), clip); },
        [&](const Row& row, const std::string& clip) { return SingleVideoClip(run, draft, row, clip); });
}

void RunSubtitleBatch(BatchEnvironment& env) {
    DraftDocument draft;
    MainView& view = env.view;
    const std::string folder = view.Text(Control::编辑框7);
    const SubtitleFormat format = SelectedSubtitleFormat(view);
    std::vector<std::string> media;
    const int n = static_cast<int>(FindFiles(folder, kMediaPatterns, media, {.fullPaths = true, .sort = true}));
    if (!Preflight(env, SubtitleSetup(env, folder, media))) return;
    ReportProgress(view, "枚举素材，当前未处理" + std::to_string(n));
    // The list also holds the rows of 提取所有字幕: a batch adds its own after them.
    Run run{env, kSubtitleList, {kSubtitleList, folder, BatchLogFolder(env.runFolder), "识别字幕"}, {}, n};
    std::string written;
    RunClips(
        run, media, [&](const std::string&) { return std::exchange(written, {}); },
        [&](const Row& row, const std::string& clip) { return SubtitleClip(run, draft, row, clip, format, written); });
}

void RunMattingBatch(BatchEnvironment& env) {
    DraftDocument draft;
    MainView& view = env.view;
    const BatchFolders folders = FindMattingClips(view);
    const std::vector<std::string>&clips = folders.clips, &backgrounds = folders.backgrounds;
    const int n = static_cast<int>(clips.size());
    if (!Preflight(env, MattingSetup(env, folders))) return;
    view.ClearRows(kMattingList);
    ReportProgress(view, "枚举素材，当前未处理" + std::to_string(n));
    EnsureMoveFolder(env);
    Run run{env, kMattingList, {kMattingList, view.OutputFolder(), BatchLogFolder(env.runFolder), "抠图换背景"}, {}, n};
    // With the seed of the settings the pictures are those its dry run showed.
    const uint32_t seed = env.backgroundSeed ? *env.backgroundSeed : FreshSeed();
    run.journal.Log("背景图片的随机种子：" + std::to_string(seed));
    const std::vector<size_t> drawn = DrawBackgrounds(seed, clips.size(), backgrounds.size());
    RunClips(
        run, clips, [&](const std::string& clip) { return MattingProduct(view.OutputFolder(), clip); },
        [&](const Row& row, const std::string& clip) {
            return MattingClip(run, draft, row, clip, backgrounds[drawn[static_cast<size_t>(row.number)]]);
        });
}

}  // namespace plemora
