#include "app/first_tick.h"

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

}  // namespace plemora
