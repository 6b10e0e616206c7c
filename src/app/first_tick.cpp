/*
 * Starts the two optional steps first, then fills the log and the cache label; a step left empty
 * is skipped. The folder shown and the folder returned are the same string, so the label opens
 * what it names. RestoreKeptTemplates is separate and RunFirstTick does not call it.
 */
#include "app/first_tick.h"

#include "batch/template_keeper.h"

namespace plemora {

void ReportEditorPathProblem(MainView& view, const EditorPaths& editor) {
    if (!editor.problem.empty()) view.AppendLog(editor.problem + "\r\n");
}

std::string RunFirstTick(MainView& view, const EditorPaths& editor, const FirstTickSteps& steps) {
    if (steps.startProbeCheck) steps.startProbeCheck();
    if (steps.startVersionNotice) steps.startVersionNotice();
    ReportEditorPathProblem(view, editor);
    view.SetText(Control::标签_缓存目录,
                 "缓存目录，点击可打开：" + editor.editorDataRoot + "\r\n此目录的所有文件都是可以删除的。");
    return editor.editorDataRoot;
}

void RestoreKeptTemplates(MainView& view, std::string_view draftRoot) {
    // The range expression runs once, before the first log line, so the log tells of drafts
    // already restored.
    for (const std::string& draft : RestoreAbandonedTemplates(draftRoot))
        view.AppendLog("上次批量处理没有正常结束，已把模板草稿【" + draft + "】还原成处理前的样子\r\n");
}

}  // namespace plemora
