#include "batch/export_collection.h"

#include <algorithm>
#include <vector>

#include "common/file_search.h"
#include "common/path_names.h"
#include "common/paths.h"
#include "foundation/progress.h"

namespace plemora {
namespace {

std::string Pattern(std::string_view draftName) { return std::string(draftName) + "*.mp4"; }

// Waits for the editor's export under `draftName` in the output folder, then files it under the clip's name.
// Only a file that was not there when the export started can be this clip's (`before`: the names there then).
ScriptResult WaitForExportAndCollect(ScriptContext& c, const std::string& outputFolder, std::string_view draftName,
                                     std::string_view clipBaseName, const std::vector<std::string>& before) {
    std::vector<std::string> found;
    for (int waited = 0;; waited += 2) {
        FindFiles(outputFolder, Pattern(draftName), found);
        std::erase_if(found, [&](const std::string& name) {
            return std::find(before.begin(), before.end(), name) != before.end();
        });
        if (!Wait(c, 2)) return ScriptResult::Stopped;
        SetStatus(c, "等待视频生成完成");
        ReportProgress(c.view, "等待视频生成完成：" + std::string(draftName), c.counter);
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
    ReportProgress(c.view, "视频生成完成", c.counter);
    for (const std::string& name : found) {
        RenameIfValid(JoinPath(outputFolder, name), JoinPath(outputFolder, std::string(clipBaseName) + ".mp4"));
    }
    SetStatus(c, "处理窗口");
    ReportProgress(c.view, "处理窗口，关闭多余窗口", c.counter);
    const ScriptResult closed = CloseStrayWindows(c);
    if (closed != ScriptResult::Done) return closed;
    SetStatus(c, "完成");
    return ScriptResult::Done;
}

// "<stem>.mp4" in the folder, or "<stem> (2).mp4" and on: nothing is replaced.
std::string FreePath(const std::string& folder, const std::string& stem) {
    std::string path = JoinPath(folder, stem + ".mp4");
    for (int k = 2; FileExists(path); ++k) path = JoinPath(folder, stem + " (" + std::to_string(k) + ").mp4");
    return path;
}

}  // namespace

std::vector<std::string> MoveEarlierExportsAside(const std::string& folder, std::string_view draftName,
                                                 EarlierExports& earlier) {
    std::vector<std::string> names, stayed;
    FindFiles(folder, Pattern(draftName), names);
    bool lateCame = false;
    for (const std::string& name : names) {
        if (std::find(earlier.products.begin(), earlier.products.end(), name) != earlier.products.end()) {
            stayed.push_back(name);
            continue;
        }
        const bool late = !earlier.lateClip.empty();
        const std::string from = JoinPath(folder, name);
        const std::string to = FreePath(folder, late ? "超时导出-" + earlier.lateClip : "遗留导出-" + FileNameOf(name));
        if (!MoveFileTo(from, to)) {
            stayed.push_back(name);  // still being written, or not ours to move: never taken for a product
            continue;
        }
        lateCame = lateCame || late;
        if (earlier.moved) earlier.moved(from, to, late);
    }
    if (lateCame) earlier.lateClip.clear();
    return stayed;
}

ScriptResult CollectExportedVideo(ScriptContext& c, const std::string& outputFolder,
                                  const std::vector<std::string>& draftNames, std::string_view clipBaseName,
                                  EarlierExports& earlier) {
    const std::string draftName = draftNames.front();
    std::vector<std::string> before;
    const ScriptResult started = StartExport(c, [&] {
        for (auto name = draftNames.rbegin(); name != draftNames.rend(); ++name)
            before = MoveEarlierExportsAside(outputFolder, *name, earlier);
    });
    if (started != ScriptResult::Done) return started;
    const ScriptResult collected = WaitForExportAndCollect(c, outputFolder, draftName, clipBaseName, before);
    earlier.products.push_back(std::string(clipBaseName) + ".mp4");
    return collected;
}

ScriptResult CollectMattingExport(ScriptContext& c, const std::string& outputFolder, std::string_view clipBaseName,
                                  EarlierExports& earlier) {
    std::vector<std::string> files, before;
    size_t count = 0;
    const ScriptResult started = StartExportOnceAllowed(
        c, [&] { return FindFiles(outputFolder, "*.mp4", files) != count; },
        [&] {
            before = MoveEarlierExportsAside(outputFolder, "plemora", earlier);
            count = FindFiles(outputFolder, "*.mp4", files);
        });
    if (started != ScriptResult::Done) return started;
    if (!Wait(c, 3)) return ScriptResult::Stopped;
    const ScriptResult collected = WaitForExportAndCollect(c, outputFolder, "plemora", clipBaseName, before);
    earlier.products.push_back(std::string(clipBaseName) + ".mp4");
    return collected;
}

}  // namespace plemora
