#include "ui_driver/editor_scripts.h"

#include <random>
#include <vector>

#include "app/progress.h"
#include "batch/file_utils.h"
#include "common/paths.h"

namespace plemora {
namespace {

constexpr int kStatusColumn = 4;

void Status(ScriptContext& c, std::string_view text) { c.view.SetCell(c.listView, c.row, kStatusColumn, text); }

ScriptResult Outcome(const ScriptContext& c) { return c.stop.stop_requested() ? ScriptResult::Stopped : ScriptResult::Done; }

// Every script starts by finding the editor; without it nothing may be clicked.
bool FindEditor(ScriptContext& c, WindowId& window) {
    window = c.desktop.FindEditorWindow();
    return window != 0;
}

bool Wait(ScriptContext& c, int seconds) { return Delay(c.desktop, seconds, 1, c.stop); }

bool Click(ScriptContext& c, WindowId window, int x, int y, int seconds) {
    return ClickAndWait(c.desktop, c.input, window, x, y, seconds);
}

// Waits for the editor's export under `draftName` in the output folder, then files it under the clip's name.
ScriptResult WaitForExportAndCollect(ScriptContext& c, std::string_view draftName, std::string_view clipBaseName) {
    std::vector<std::string> found;
    for (;;) {
        FindFiles(c.view.Text("编辑框_单视频成品"), std::string(draftName) + "*.mp4", found, {.fullPaths = true});
        if (!Wait(c, 2)) return ScriptResult::Stopped;
        Status(c, "等待视频生成完成");
        ReportProgress(c.view, "等待视频生成完成：" + std::string(draftName));
        if (!found.empty()) break;
    }
    Status(c, "视频生成完成");
    ReportProgress(c.view, "视频生成完成");
    for (const std::string& path : found) {
        RenameIfValid(path, JoinPath(c.view.Text("编辑框_单视频成品"), std::string(clipBaseName) + ".mp4"));
    }
    Status(c, "处理窗口");
    ReportProgress(c.view, "处理窗口，关闭多余窗口");
    const ScriptResult closed = CloseStrayWindows(c);
    if (closed != ScriptResult::Done) return closed;
    Status(c, "完成");
    return ScriptResult::Done;
}

}  // namespace

int PickSubtitleStyle() {
    static constexpr int kStyles[] = {756, 806, 856, 906, 956, 1006};
    std::mt19937 random(std::random_device{}());
    return kStyles[std::uniform_int_distribution<int>(0, 5)(random)];
}

ScriptResult OpenFirstDraft(ScriptContext& c) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    if (!Click(c, editor, 288, 286, 3)) return ScriptResult::Stopped;
    ReportProgress(c.view, "打开草稿箱，开始操作");
    return Outcome(c);
}

ScriptResult RecognizeSubtitles(ScriptContext& c) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    ReportProgress(c.view, "字幕识别开始");
    if (!Wait(c, 3) || !Click(c, editor, 155, 64, 2)) return ScriptResult::Stopped;
    struct Step {
        int x, y;
    };
    static constexpr Step kSpeech[] = {{61, 293}, {159, 298}, {193, 246}};
    static constexpr Step kSongs[] = {{70, 339}, {405, 298}, {453, 320}};
    for (const Step& step : c.view.IsChecked("单选框_普通识别") ? kSpeech : kSongs) {
        if (!Click(c, editor, step.x, step.y, 1)) return ScriptResult::Stopped;
    }
    editor = c.desktop.FindEditorWindow();
    if (!Wait(c, 1)) return ScriptResult::Stopped;
    // The editing window hides while the editor recognises; no time limit, the user may stop.
    while (editor && c.desktop.IsWindowVisible(editor)) {
        if (!Wait(c, 1)) return ScriptResult::Stopped;
        editor = c.desktop.FindEditorWindow();
        ReportProgress(c.view, "等待字幕识别完成");
    }
    ReportProgress(c.view, "字幕识别成功");
    if (!Wait(c, 1)) return ScriptResult::Stopped;
    if (!editor && !FindEditor(c, editor)) return ScriptResult::NoEditor;
    const int x = c.view.IsChecked("选择框_随机字幕样式") ? PickSubtitleStyle() : 856;
    if (!Click(c, editor, x, 45, 1)) return ScriptResult::Stopped;
    return Outcome(c);
}

ScriptResult ExportVideo(ScriptContext& c) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    // Ctrl+E, to the window with the focus.
    if (!c.input.Send([&] { c.desktop.PressKeyChord(17, 69); })) return ScriptResult::Stopped;
    if (!Wait(c, 2)) return ScriptResult::Stopped;
    ReportProgress(c.view, "导出视频");
    return Outcome(c);
}

ScriptResult CloseStrayWindows(ScriptContext& c) {
    for (;;) {
        WindowId editor;
        if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
        const Bounds bounds = c.desktop.GetWindowBounds(editor);
        if (bounds.Width() == 864 && bounds.Height() == 582) break;  // the draft list: keep it
        if (!c.input.Send([&] { c.desktop.RequestClose(editor); })) return ScriptResult::Stopped;
        if (!Wait(c, 2)) return ScriptResult::Stopped;
    }
    return Wait(c, 4) ? ScriptResult::Done : ScriptResult::Stopped;
}

ScriptResult CollectExportedVideo(ScriptContext& c, std::string_view clipBaseName) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    if (!Wait(c, 3)) return ScriptResult::Stopped;
    if (!ClickAt(c.desktop, c.input, editor, 540, 406, 1)) return ScriptResult::Stopped;  // starts the export
    if (!Wait(c, 3)) return ScriptResult::Stopped;
    return WaitForExportAndCollect(c, c.view.Text("组合框_草稿箱"), clipBaseName);
}

ScriptResult CollectMattingExport(ScriptContext& c, std::string_view clipBaseName) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    std::vector<std::string> files;
    const std::string output = c.view.Text("编辑框_单视频成品");
    const size_t before = FindFiles(output, "*.mp4", files);
    if (!Wait(c, 2)) return ScriptResult::Stopped;
    if (!ClickAt(c.desktop, c.input, editor, 540, 406, 1)) return ScriptResult::Stopped;
    // The editor refuses to export until its matting is done: ask again every 2 s until a file appears.
    for (;;) {
        if (!Wait(c, 2)) return ScriptResult::Stopped;
        if (FindFiles(c.view.Text("编辑框_单视频成品"), "*.mp4", files) != before) break;
        if (!ClickAt(c.desktop, c.input, editor, 540, 406, 1)) return ScriptResult::Stopped;
        ReportProgress(c.view, "等待抠图完成");
    }
    if (!Wait(c, 3)) return ScriptResult::Stopped;
    return WaitForExportAndCollect(c, "plemora", clipBaseName);
}

}  // namespace plemora
