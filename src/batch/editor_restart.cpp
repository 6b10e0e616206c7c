#include "batch/editor_restart.h"

#include <chrono>

#include "batch/failure_pictures.h"
#include "common/ascii.h"

namespace plemora {
namespace {

constexpr std::string_view kRestartingProgress = "正在重新启动剪映";

// The id of an ended process is given to another one in time: only the same program is the editor.
bool StillRuns(Desktop& desktop, const KnownEditor& editor) {
    return editor.process && !editor.program.empty() &&
           EqualsIgnoringAsciiCase(desktop.ProcessImagePath(editor.process), editor.program);
}

// The night ends at this row, said on the row and to the user.
bool Stop(Run& run, const Row& row, std::string_view status, const std::string& message) {
    row.Status(status);
    run.journal.Log(std::string(status) + "：" + message);
    run.endMessage = message;
    return false;
}

// False when the night ends: the editor is not back, or the user stopped meanwhile.
// `trouble`: for what went wrong, not the restart every so many clips, which takes no picture of its own.
bool Restart(Run& run, const Row& row, const std::string& reason, bool trouble) {
    ReportProgress(run.env.view, kRestartingProgress, &run.counter);
    const std::string count = std::to_string(run.restarts.size() + 1);
    // The screen as the restart found it: what the editor showed when it was given up.
    const std::string picture = trouble ? TakeFailurePicture(run, nullptr, "重新启动剪映-第" + count + "次") : "";
    bool stopped = false;
    if (const std::optional<std::string> problem = RestartEditor(run.env, &stopped)) {
        if (stopped) return false;
        return Stop(run, row, kRestartFailedStatus,
                    "剪映需要重新启动（" + reason + "），但" + *problem +
                        "，批量处理已停止。请手动打开剪映的草稿列表，再重新开始；没做完的素材都还在原处。");
    }
    run.restarts.push_back({std::chrono::system_clock::now(), reason, picture});
    // The ended editor lands no export it gave up on: a file of the draft's name from now on is a new one's.
    run.earlier.lateClip.clear();
    run.lateRow = -1;
    run.timeOutsInARow = 0;
    run.clipsSinceRestart = 0;
    const std::string line = "剪映已重新启动（第 " + count + " 次）：" + reason;
    run.journal.Log(line);
    run.journal.Remark(row.number, line);
    return true;
}

}  // namespace

void NoteEditor(BatchEnvironment& env) {
    const ProcessId process = env.desktop.ProcessOf(env.desktop.FindEditorWindow());
    env.editor = {process, process ? env.desktop.ProcessImagePath(process) : std::string()};
}

std::optional<std::string> RestartEditor(BatchEnvironment& env, bool* stopped) {
    Desktop& desktop = env.desktop;
    const KnownEditor old = env.editor;
    const std::string program = env.restart.program.empty() ? old.program : env.restart.program;
    if (program.empty()) return "不知道剪映的程序在哪里（可在设置文件的 [批量] 剪映程序 里填写）";
    const auto stop = [&] {
        *stopped = true;
        return std::string();
    };
    // Asked first: an editor that closes by itself keeps what it holds. Ended only when it will not.
    for (int waited = 0; StillRuns(desktop, old); ++waited) {
        if (waited >= env.restart.closeSeconds) {
            std::string error;
            if (desktop.EndProcess(old.process, old.program, &error) == Ending::Failed)
                return "没有响应的剪映无法结束（" + error + "）";
            break;
        }
        if (const WindowId window = desktop.FindEditorWindow(); window && desktop.ProcessOf(window) == old.process)
            desktop.RequestClose(window);
        if (!desktop.Sleep(1000, env.stop)) return stop();
    }
    std::string error;
    if (!desktop.StartProgram(program, &error)) return "剪映无法启动：" + program + "（" + error + "）";
    for (int waited = 0;; ++waited) {
        if (const WindowId window = desktop.FindEditorWindow()) {
            if (IsDraftList(desktop, window)) {
                const ProcessId process = desktop.ProcessOf(window);
                env.editor = {process, desktop.ProcessImagePath(process)};
                return std::nullopt;
            }
            // A notice before the draft list would take the next clip's clicks.
            desktop.RequestClose(window);
        }
        if (waited >= env.restart.startSeconds)
            return "重新启动的剪映在 " + std::to_string(env.restart.startSeconds) + " 秒内没有出现草稿列表";
        if (!desktop.Sleep(1000, env.stop)) return stop();
    }
}

ClipEnd RestartForTrouble(Run& run, const Row& row, LostEditor why) {
    const std::string reason = why == LostEditor::WindowGone
                                   ? std::string("剪映窗口不见了")
                                   : "连续 " + std::to_string(kTimeOutsToRestart) + " 个视频超时";
    if (run.troubleRestarts >= kMostRestarts) {
        Stop(run, row, kTooManyRestartsStatus,
             "剪映已经重新启动了 " + std::to_string(kMostRestarts) + " 次，又" + reason +
                 "，批量处理已停止。请检查剪映和电脑是否还在正常工作；没做完的素材都还在原处。");
        return ClipEnd::StopBatch;
    }
    if (!Restart(run, row, reason, true)) return ClipEnd::StopBatch;
    ++run.troubleRestarts;
    if (!run.remaking) return ClipEnd::Again;
    row.Status(kFailedAfterRestartStatus);
    return ClipEnd::Next;
}

ClipEnd StopAfterRestart(Run& run, const Row& row) {
    Stop(run, row, kTimedOutAfterRestartStatus,
         "剪映重新启动后，这个视频仍然没有在限定时间内完成，批量处理已停止。请检查剪映是否还在正常工作。");
    return ClipEnd::StopBatch;
}

bool RestartWhenDue(Run& run, const Row& row) {
    const int every = run.env.restart.everyClips;
    if (every <= 0 || run.clipsSinceRestart < every) return true;
    return Restart(run, row, "每隔 " + std::to_string(every) + " 个视频重启", false);
}

}  // namespace plemora
