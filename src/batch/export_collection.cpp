#include "batch/export_collection.h"

#include <vector>

#include "batch/file_search.h"
#include "common/paths.h"
#include "foundation/progress.h"

namespace plemora {
namespace {

// Waits for the editor's export under `draftName` in the output folder, then files it under the clip's name.
ScriptResult WaitForExportAndCollect(ScriptContext& c, std::string_view draftName, std::string_view clipBaseName) {
    std::vector<std::string> found;
    // Read once: the export is looked for and filed in the same folder, without asking the window each time.
    const std::string outputFolder = c.view.OutputFolder();
    for (int waited = 0;; waited += 2) {
        FindFiles(outputFolder, std::string(draftName) + "*.mp4", found, {.fullPaths = true});
        if (!Wait(c, 2)) return ScriptResult::Stopped;
        SetStatus(c, "等待视频生成完成");
        ReportProgress(c.view, "等待视频生成完成：" + std::string(draftName));
        if (!found.empty()) {
            Note(c, "等待导出：" + std::to_string(waited + 2) + " 秒");
            break;
        }
        // An editor closed meanwhile exports nothing more.
        if (!c.desktop.FindEditorWindow()) return ScriptResult::NoEditor;
        if (waited + 2 >= c.limits.exportSeconds) {
            Note(c, "导出超时：" + std::to_string(waited + 2) + " 秒");
            return ScriptResult::ExportTimedOut;
        }
    }
    SetStatus(c, "视频生成完成");
    ReportProgress(c.view, "视频生成完成");
    for (const std::string& path : found) {
        RenameIfValid(path, JoinPath(outputFolder, std::string(clipBaseName) + ".mp4"));
    }
    SetStatus(c, "处理窗口");
    ReportProgress(c.view, "处理窗口，关闭多余窗口");
    const ScriptResult closed = CloseStrayWindows(c);
    if (closed != ScriptResult::Done) return closed;
    SetStatus(c, "完成");
    return ScriptResult::Done;
}

}  // namespace

ScriptResult CollectExportedVideo(ScriptContext& c, std::string_view clipBaseName) {
    const ScriptResult started = StartExport(c);
    if (started != ScriptResult::Done) return started;
    return WaitForExportAndCollect(c, c.view.Text(Control::组合框_草稿箱), clipBaseName);
}

ScriptResult CollectMattingExport(ScriptContext& c, std::string_view clipBaseName) {
    std::vector<std::string> files;
    const size_t before = FindFiles(c.view.OutputFolder(), "*.mp4", files);
    const ScriptResult started =
        StartExportOnceAllowed(c, [&] { return FindFiles(c.view.OutputFolder(), "*.mp4", files) != before; });
    if (started != ScriptResult::Done) return started;
    if (!Wait(c, 3)) return ScriptResult::Stopped;
    return WaitForExportAndCollect(c, "plemora", clipBaseName);
}

}  // namespace plemora
