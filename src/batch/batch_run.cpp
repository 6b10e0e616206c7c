#include "batch/batch_run.h"

#include <algorithm>

#include "batch/batch_morning.h"
#include "batch/batch_plan.h"
#include "batch/clip_disposal.h"
#include "batch/editor_restart.h"
#include "batch/editor_version.h"
#include "batch/export_acceptance.h"
#include "batch/failure_pictures.h"
#include "batch/probe_tool.h"
#include "batch/step_trial.h"
#include "common/error_text.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "common/row_statuses.h"
#include "media/duration_probe.h"

namespace plemora {
namespace {

// Before the first clip the user may still look: the row says so for this long.
constexpr int kCountdownSeconds = 3;
constexpr std::string_view kCountdownStatus = status::kCountdown;

std::string NumberText(const Run& run, int number) {
    return std::to_string(number + 1) + "/" + std::to_string(run.total);
}

void WriteRowHead(Run& run, const Row& row, const std::string& clip);

Row StartRow(Run& run, int i, const std::string& clip) {
    MainView& view = run.env.view;
    // Said with the counter as it stood: the clip's own is set once its row is there.
    ReportProgress(view, ProgressText(i, run.total), &run.counter);
    run.counter.Set(i, run.total);
    const Row row{run, run.rowIndex[static_cast<size_t>(i - 1)], i - 1};
    run.currentRow = row.number;
    run.atStep = true;
    run.product.clear();
    run.outputUs = 0;
    run.earlier.foundUs = 0;
    run.outcome = ClipOutcome::NotMade;
    run.journal.StartRow(row.number);
    WriteRowHead(run, row, clip);
    return row;
}

// A row's number and clip, and with several templates its template: in the report once its clip is reached.
void WriteRowHead(Run& run, const Row& row, const std::string& clip) {
    run.journal.SetCell(row.number, static_cast<int>(BatchColumn::Number), NumberText(run, row.number));
    run.journal.SetCell(row.number, static_cast<int>(BatchColumn::ClipPath), clip);
}

// Every clip has its row in the list from the start; the report has the rows reached as they come, the others
// at the end (a report rewritten from a changed row on would otherwise grow with the square of the clips).
void AddRows(Run& run, const std::vector<std::string>& clips) {
    MainView& view = run.env.view;
    run.rowIndex.assign(clips.size(), -1);
    for (int i = 1; i <= run.total && !run.env.stop.stop_requested(); ++i) {
        const int index = view.AddRow(run.list);
        if (index < 0) break;
        run.rowIndex[static_cast<size_t>(i - 1)] = index;
        run.rowsAdded = i;
        view.SetCell(run.list, index, static_cast<int>(BatchColumn::Number), NumberText(run, i - 1));
        view.SetCell(run.list, index, static_cast<int>(BatchColumn::ClipPath), clips[static_cast<size_t>(i - 1)]);
        if (!run.templates.empty())
            view.SetCell(run.list, index, static_cast<int>(BatchColumn::Template),
                         run.templates[run.templateOf[static_cast<size_t>(i - 1)]].name);
    }
}

// The taskbar button follows the rows that ended; red once one has failed.
void EndRow(Run& run, const Row& row) {
    // The journal's: the list may be another run's by now.
    const std::string status = run.journal.Cell(row.number, static_cast<int>(BatchColumn::Status));
    // Stopped on its way, not failed: the row says at which step.
    if (run.outcome == ClipOutcome::NotMade && run.atStep && run.env.stop.stop_requested()) {
        row.End(ClipOutcome::Stopped);
        if (!status.empty()) run.journal.Remark(row.number, "停止时正在：" + status);
    }
    // A failure the scripts did not picture at its moment is pictured as the row ends; a stop is no failure.
    if (run.outcome == ClipOutcome::NotMade && !run.env.stop.stop_requested())
        TakeFailurePicture(run, &row, status);
    run.journal.EndRow(row.number, run.product, run.outcome);
    if (!run.templates.empty()) run.templates[run.templateOf[static_cast<size_t>(row.number)]].tally.Add(run.outcome);
    run.env.view.SetTaskbarProgress(run.journal.EndedRows(), run.total, run.journal.AnyFailed());
}

// A file moved out of an export's way is told in the day's log and in the report, on the row it belongs to.
void TellMovedAside(Run& run, const std::string& from, const std::string& to, bool late) {
    const int row = late ? run.lateRow : run.currentRow;
    run.journal.Remark(row, (late ? "超时后导出的视频已移到：" : "导出前移开了已有的文件：") + from + " → " + to);
}

// A file set aside after an export started: on the late clip's row when it is that one's, else on this clip's.
void TellSetAside(Run& run, const std::string& from, const std::string& to, bool late, const std::string& why) {
    run.journal.Remark(late ? run.lateRow : run.currentRow,
                       (late ? "超时后导出的视频已移到：" : "不是本视频的成品，已移到：") + from + " → " + to + "（" +
                           why + "）");
}

// A clip whose wait ended with only a file of the wrong length says so, not that its export timed out.
void SayWrongLength(Run& run, const Row& row, ScriptResult result) {
    if (result == ScriptResult::ExportTimedOut && !run.earlier.wrongLength.empty())
        row.Status(std::string(kWrongLengthStatus) + "（" + run.earlier.wrongLength + "）");
}

// The names the exports of this batch's templates take, the clip's own first: any of them found before an export
// starts is an earlier one, whichever template it came from.
std::vector<std::string> ExportNames(const Run& run, const std::string& draftName) {
    std::vector<std::string> names{draftName};
    for (const RunTemplate& t : run.templates)
        if (t.name != draftName) names.push_back(t.name);
    return names;
}

// A clip whose work fails (no memory for a huge draft, a file system error) marks its row and ends the batch.
ClipEnd Guarded(const Row& row, const std::function<ClipEnd()>& work) {
    try {
        return work();
    } catch (...) {
        // Made or skipped before the failure (a clip that could not be moved away) or not: the row failed.
        row.run.outcome = ClipOutcome::NotMade;
        row.Status(std::string(status::kError) + "：" + DescribeError(std::current_exception()));
        return ClipEnd::StopBatch;
    }
}

// A clip made again from its start, as if its earlier try had not been.
void StartAfresh(Run& run, const Row& row) {
    run.product.clear();
    run.outcome = ClipOutcome::NotMade;
    run.atStep = true;
    run.earlier.foundUs = 0;
    run.earlier.wrongLength.clear();
    run.Extras(row.number).foundUs = 0;
}

// The clip's work from its start, once more after each pause the user went on from.
ClipEnd MakeFromStart(Run& run, const Row& row, const std::function<ClipEnd()>& work) {
    for (;;) {
        const ClipEnd end = Guarded(row, work);
        if (end != ClipEnd::AfterPause) return end;
        StartAfresh(run, row);
    }
}

// A clip the editor was restarted for is made once more; a second restart does not make it a third time.
ClipEnd MakeClip(Run& run, const Row& row, const std::string& clip,
                 const std::function<ClipEnd(const Row&, const std::string& clip)>& work) {
    const auto attempt = [&] { return work(row, clip); };
    ClipEnd end = MakeFromStart(run, row, attempt);
    if (end != ClipEnd::Again) return end;
    run.remaking = true;
    StartAfresh(run, row);
    end = MakeFromStart(run, row, attempt);
    run.remaking = false;
    return end == ClipEnd::Again ? ClipEnd::Next : end;
}

// The user's own input paused the batch, and nothing more went to the editor: the user says whether it goes on.
bool GoOnAfterPause(Run& run, const Row& row) {
    BatchEnvironment& env = run.env;
    row.Note(kPausedMessage);
    ReportProgress(env.view, kPausedMessage, &run.counter);
    const bool goOn = env.goOnAfterPause && env.goOnAfterPause() && !env.stop.stop_requested();
    if (goOn) row.Note("继续批量处理");
    run.countedDown = false;
    return goOn;
}

}  // namespace

void Row::Set(int column, std::string_view text) const {
    run.env.view.SetCell(run.list, index, column, text);
    run.journal.SetCell(number, column, text);
}

void Row::SetOutputLength(int64_t micros) const {
    Set(BatchColumn::OutputDuration, FormatSeconds(micros));
    run.Extras(number).expectedUs = micros;
}

void Row::Step(std::string_view text, std::string_view progress) const {
    run.atStep = true;
    if (progress.empty()) return Set(BatchColumn::Status, text);
    run.journal.SetCell(number, static_cast<int>(BatchColumn::Status), text);
    ReportProgress(run.env.view, progress, &run.counter, {run.list, index, text});
}

void Row::Status(std::string_view text) const {
    Set(BatchColumn::Status, text);
    run.atStep = false;
}

void Row::End(ClipOutcome outcome, std::string_view detail) const {
    run.outcome = outcome;
    Status(std::string(OutcomeStatus(outcome)) + std::string(detail));
}

void Row::Note(std::string_view text) const {
    run.journal.Log("第 " + std::to_string(number + 1) + " 个视频：" + std::string(text));
}

void EnsureMoveFolder(BatchEnvironment& env, const UsedClips& used) {
    if (used.action != UsedClipAction::Move || used.folderNamed) return;
    env.view.SetText(Control::编辑框_移动目标, used.moveFolder);
    CreateDirectoryTree(used.moveFolder);
}

ClipPlan PlanClip(Run& run, const Row& row, const std::string& clip) {
    BatchEnvironment& env = run.env;
    ClipPlan plan;
    if (run.productOf) run.product = run.productOf(run.clip.outputFolder, clip);
    if (!run.product.empty() && FileExists(run.product)) {
        run.earlier.products.push_back(FileNameOf(run.product, true));
        row.End(ClipOutcome::Skipped);
        run.journal.Remark(row.number, DisposeUsedClip(run.clip.used, clip));
        plan.end = ClipEnd::Next;
        return plan;
    }
    const ProbeResult probe = MeasureClip(env.runner, env.runFolder, clip, env.stop);
    // Nothing is written once stopped.
    if (env.stop.stop_requested()) {
        plan.end = ClipEnd::StopBatch;
        return plan;
    }
    if (probe.durationUs == 0) {
        row.Status(UnmeasuredStatus(probe.problem));
        if (!run.probeNeedSaid) run.probeNeedSaid = SayProbeNeeded(env.view, env.runFolder, clip, probe.problem);
        plan.end = ClipEnd::Next;
        return plan;
    }
    plan.durationUs = probe.durationUs;
    if (!run.templates.empty()) {
        plan.chosen = &run.templates[run.templateOf[static_cast<size_t>(row.number)]];
        plan.figures = plan.chosen->figures;
    } else {
        plan.figures = env.state.Current();
    }
    if (plan.figures->draftFile.empty()) return plan;  // no template yet: the rewrite says so
    std::string problem;
    plan.source = run.keeper.Source(plan.figures->draftFile, &problem);
    if (plan.source.empty()) {
        row.Status(RewriteProblem(RewriteStatus::LoadFailed, problem));
        plan.end = ClipEnd::Next;
    }
    return plan;
}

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
            return RestartForTrouble(run, row, LostEditor::WindowGone);
        case ScriptResult::Paused:
            // At the step the pause found: a stop now leaves the clip 已停止. Going on, it is made from its start.
            row.Step(kPausedStep);
            return GoOnAfterPause(run, row) ? ClipEnd::AfterPause : ClipEnd::StopBatch;
        case ScriptResult::Covered:
            row.Status(kCoveredStatus);
            run.endMessage =
                "剪映窗口被其他窗口挡住，切换不到前台，批量处理已停止。请关闭或移开挡在剪映前面的窗口"
                "（例如总在最前的窗口），再重新开始。";
            return ClipEnd::StopBatch;
        case ScriptResult::SizeDiffers:
            row.Status(run.sizeDiffers);
            run.endMessage = run.sizeDiffers;
            return ClipEnd::StopBatch;
        default:
            break;
    }
    // A time-out: the clip stays where it is, for another batch.
    row.Status(TimeOutStatus(result));
    if (run.remaking) return StopAfterRestart(run, row);
    if (++run.timeOutsInARow < kTimeOutsToRestart) return ClipEnd::Next;
    return RestartForTrouble(run, row, LostEditor::TimedOut);
}

ClipEnd AfterScripts(Run& run, const Row& row, ScriptResult result, const std::string& clip) {
    if (run.earlier.foundUs > 0) run.Extras(row.number).foundUs = run.earlier.foundUs;
    // Collected and checked before whatever came after (a stop, a pause, a window that would not close, a lost
    // editor): made. What came still counts for the night, but this clip is not made again.
    if (result != ScriptResult::Done && !run.product.empty() && FileExists(run.product)) {
        if (result == ScriptResult::Paused) {
            row.End(ClipOutcome::Made);
            run.journal.Remark(row.number, DisposeUsedClip(run.clip.used, clip));
            return GoOnAfterPause(run, row) ? ClipEnd::Next : ClipEnd::StopBatch;
        }
        const std::optional<ClipEnd> trouble = EditorTrouble(run, row, result);
        row.End(ClipOutcome::Made);
        run.journal.Remark(row.number, DisposeUsedClip(run.clip.used, clip));
        return !trouble || *trouble == ClipEnd::Again ? ClipEnd::Next : *trouble;
    }
    if (const auto end = EditorTrouble(run, row, result)) {
        if (*end == ClipEnd::Next) SayWrongLength(run, row, result);
        return *end;
    }
    if (FileExists(run.product)) {
        row.End(ClipOutcome::Made);
        run.journal.Remark(row.number, DisposeUsedClip(run.clip.used, clip));
    } else {
        row.End(ClipOutcome::NotMade);
    }
    return ClipEnd::Next;
}

ScriptResult InEditor(Run& run, const Row& row, const std::function<ScriptResult(ScriptContext&)>& steps) {
    BatchEnvironment& env = run.env;
    if (!RestartWhenDue(run, row)) return ScriptResult::Stopped;
    ++run.clipsSinceRestart;
    // Plemora brings the editor to the front itself: the user is given the countdown to look away only before the
    // first clip, and again after going on from a pause (their hand is still on the mouse). At the steady pace,
    // before every clip.
    const bool countingDown = env.limits.pace == Pace::Steady || !run.countedDown;
    if (countingDown) {
        row.Step(kCountdownStatus, kCountdownStatus);
        if (!Delay(env.desktop, kCountdownSeconds, 1, env.stop)) return ScriptResult::Stopped;
        run.countedDown = true;
    } else {
        row.Step(status::kOpening, status::kOpening);
    }
    // An update, or a restart into another version, may have moved what the clicks aim at.
    if (!EditorVersionHolds(run, row)) return ScriptResult::Stopped;
    // The user's input counts from the countdown's end: they could still look until then. Without one, what they
    // did since the last clip's input still pauses this clip.
    InputFence input(env.stop, env.userInput, !countingDown);
    ScriptContext c{env.view,
                    env.desktop,
                    input,
                    env.stop,
                    run.list,
                    row.index,
                    env.limits,
                    [&row](std::string_view text, std::string_view progress) { row.Step(text, progress); },
                    [&row](std::string_view text) { row.Note(text); },
                    &run.counter,
                    run.clip.recognition};
    if (env.trial) c.beforeInput = [&run](const InputStep& step) { return BeforeTrialStep(run, step); };
    c.points = &env.points;
    // A window the last clip could not close would take this clip's clicks, and export the draft it holds.
    ScriptResult result = ScriptResult::Done;
    if (const WindowId editor = env.desktop.FindEditorWindow(); editor && !IsDraftList(env.desktop, editor))
        result = CloseStrayWindows(c);
    if (result == ScriptResult::Done) result = steps(c);
    if (env.trial) AfterTrialSteps(run);
    if (result == ScriptResult::SizeDiffers) run.sizeDiffers = c.sizeDiffers;
    // The screen as the editor left it, before its windows are closed or a message box covers it.
    if (result == ScriptResult::NoEditor || result == ScriptResult::Covered || IsTimeOut(result))
        TakeFailurePicture(run, &row,
                           result == ScriptResult::NoEditor  ? kNoEditorStatus
                           : result == ScriptResult::Covered ? kCoveredStatus
                                                             : TimeOutStatus(result));
    if (result == ScriptResult::SizeDiffers) TakeFailurePicture(run, &row, run.sizeDiffers);
    if (result == ScriptResult::RecognitionTimedOut || result == ScriptResult::ExportTimedOut) {
        const ScriptResult closed = CloseStrayWindows(c);
        if (closed == ScriptResult::Stopped || closed == ScriptResult::NoEditor || closed == ScriptResult::Covered)
            return closed;
    }
    return result;
}

ScriptResult DriveEditor(Run& run, const Row& row, bool matting, const std::string& baseName,
                         const std::string& draftName) {
    const ScriptResult result = InEditor(run, row, [&](ScriptContext& c) {
        run.openedDraft = run.writtenDraft;
        const std::string& output = run.clip.outputFolder;
        ScriptResult result = OpenFirstDraft(c);
        if (result == ScriptResult::Done && run.clip.recognise) result = RecognizeSubtitles(c);
        if (result == ScriptResult::Done) result = ExportVideo(c);
        const ExpectedExport expected{run.outputUs, run.env.exportToleranceUs};
        if (result == ScriptResult::Done)
            result = matting ? CollectMattingExport(c, output, baseName, expected, run.earlier)
                             : CollectExportedVideo(c, output, ExportNames(run, draftName), baseName, expected,
                                                    run.earlier);
        return result;
    });
    // The editor may still finish this export later: the file then belongs to this clip, not the next.
    if (result == ScriptResult::ExportTimedOut) {
        run.earlier.lateClip = baseName;
        run.lateRow = row.number;
    }
    return result;
}

void RunClips(Run& run, const std::vector<std::string>& clips,
              const std::function<ClipEnd(const Row&, const std::string& clip)>& work) {
    MainView& view = run.env.view;
    const auto started = run.journal.Now();
    bool stopped = false;
    run.earlier.moved = [&run](const std::string& from, const std::string& to, bool late) {
        TellMovedAside(run, from, to, late);
    };
    run.earlier.setAside = [&run](const std::string& from, const std::string& to, bool late, const std::string& why) {
        TellSetAside(run, from, to, late, why);
    };
    run.journal.Log(std::string("节奏：") +
                    std::string(run.env.limits.pace == Pace::Steady ? kSteadyPaceName : kAutoPaceName));
    AddRows(run, clips);
    TellEditorVersion(run);
    int reached = 0;
    for (int i = 1; i <= run.rowsAdded && !run.env.stop.stop_requested(); ++i) {
        reached = i;
        const std::string& clip = clips[static_cast<size_t>(i - 1)];
        const Row row = StartRow(run, i, clip);
        const ClipEnd end = MakeClip(run, row, clip, work);
        EndRow(run, row);
        if (end == ClipEnd::StopBatch) {
            stopped = true;
            break;
        }
    }
    stopped = stopped || run.env.stop.stop_requested();
    for (int i = reached + 1; i <= run.rowsAdded; ++i) {
        const Row row{run, run.rowIndex[static_cast<size_t>(i - 1)], i - 1};
        WriteRowHead(run, row, clips[static_cast<size_t>(i - 1)]);
        if (!run.templates.empty())
            run.journal.SetCell(row.number, static_cast<int>(BatchColumn::Template),
                                run.templates[run.templateOf[static_cast<size_t>(i - 1)]].name);
        row.End(ClipOutcome::NotReached);
        run.journal.EndRow(row.number, {}, ClipOutcome::NotReached);
        if (!run.templates.empty())
            run.templates[run.templateOf[static_cast<size_t>(row.number)]].tally.Add(ClipOutcome::NotReached);
    }
    // An editing window still open (a stop, a cover, a close that timed out) saves its draft over the template
    // when it closes: the template goes back at the next batch or start instead.
    const WindowId editor = run.env.desktop.FindEditorWindow();
    if (editor && !IsDraftList(run.env.desktop, editor)) {
        // It holds the draft it was asked to open last; another template of several is not open and goes back now.
        std::string problem;
        const bool back = run.templates.empty() || run.openedDraft.empty()
                              ? (run.keeper.Release(), true)
                              : run.keeper.ReleaseOnly(run.openedDraft, &problem);
        if (!back) view.AppendLog("模板草稿未能还原（下次启动时再试）：" + problem + "\r\n");
        run.journal.Log("剪映还打开着草稿：模板草稿在下次开始批量处理或下次启动时还原");
    } else if (std::string problem; !run.keeper.Restore(&problem)) {
        view.AppendLog("模板草稿未能还原（下次启动时再试）：" + problem + "\r\n");
    }
    const std::string beside = run.journal.Finish();
    // A report not where it belongs is told wherever the end is.
    const std::string notice = run.journal.Notice();
    std::string page;
    if (run.morningPage && run.total > 0)
        page = WriteRunMorningPage(
            run, RunMorningReport(run, clips, beside.empty() ? run.journal.ReportPath() : beside, started, stopped));
    const std::string counts = CountsText(run.journal.Tally());
    // The balloon gives each template a line; the log keeps to one.
    std::string byTemplate, logged;
    for (const RunTemplate& t : run.templates) {
        byTemplate += "\r\n【" + t.name + "】" + CountsText(t.tally);
        logged += "；【" + t.name + "】" + CountsText(t.tally);
    }
    run.journal.Log("结束：" + counts + logged);
    // Not the last clip's countdown: what the batch came to.
    view.SetStatusText("批量处理结束：" + counts + (page.empty() ? "" : "，报告：" + page) +
                       (notice.empty() ? "" : "。" + notice));
    view.SetTaskbarProgress(0, 0, false);
    if (run.total > 0) {
        view.FlashTaskbarButton();
        view.ShowBalloon(counts + byTemplate + (notice.empty() ? "" : "\r\n" + notice), page);
    }
    // Only once the end is told everywhere: nobody may be there to answer it.
    if (!run.endMessage.empty()) view.ShowMessage(run.endMessage);
}

bool Preflight(BatchEnvironment& env, BatchSetup setup) {
    // Without the editor the countdown would only end in a stop.
    setup.editorFound = static_cast<bool>(env.desktop.FindEditorWindow());
    if (setup.editorFound) NoteEditor(env);
    const std::vector<std::string> problems = BatchSetupProblems(setup);
    if (problems.empty()) {
        // Asked only of a batch that could start otherwise.
        if (!AcceptEditorVersion(env)) {
            if (env.refused) env.refused();
            return false;
        }
        ReportProgress(env.view, "开始制作");
        return true;
    }
    if (env.refused) env.refused();
    env.view.ShowMessage(BatchSetupMessage(problems));
    const bool probeMissing = std::find(problems.begin(), problems.end(), setup.missingProbe) != problems.end();
    if (probeMissing && CanDownload(env.component) && env.fetchProbeTool) env.fetchProbeTool();
    return false;
}

std::string BatchLogFolder(std::string_view runFolder) { return JoinPath(JoinPath(runFolder, "data"), "日志"); }

}  // namespace plemora
