#include "ui_driver/editor_scripts.h"

#include <random>

#include "foundation/progress.h"
#include "ui_driver/editor_layout.h"

namespace plemora {
namespace {

namespace layout = editor_layout;

ScriptResult Outcome(const ScriptContext& c) {
    return c.stop.stop_requested() ? ScriptResult::Stopped : ScriptResult::Done;
}

// Every script starts by finding the editor; without it nothing may be clicked.
bool FindEditor(ScriptContext& c, WindowId& window) {
    window = c.desktop.FindEditorWindow();
    return window != 0;
}

bool Click(ScriptContext& c, WindowId window, layout::ClientPoint at, int seconds) {
    return ClickAndWait(c.desktop, c.input, window, at.x, at.y, seconds);
}

}  // namespace

void SetStatus(ScriptContext& c, std::string_view text) { c.view.SetRowStatus(c.list, c.row, text); }

bool Wait(ScriptContext& c, int seconds) { return Delay(c.desktop, seconds, 1, c.stop); }

int PickSubtitleStyle() {
    std::mt19937 random(std::random_device{}());
    return layout::kSubtitleStyleXs[std::uniform_int_distribution<size_t>(
        0, std::size(layout::kSubtitleStyleXs) - 1)(random)];
}

ScriptResult OpenFirstDraft(ScriptContext& c) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    if (!Click(c, editor, layout::kFirstDraft, 3)) return ScriptResult::Stopped;
    ReportProgress(c.view, "打开草稿箱，开始操作");
    return Outcome(c);
}

ScriptResult RecognizeSubtitles(ScriptContext& c) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    ReportProgress(c.view, "字幕识别开始");
    if (!Wait(c, 3) || !Click(c, editor, layout::kSubtitleTab, 2)) return ScriptResult::Stopped;
    const bool speech = c.view.IsChecked(Control::单选框_普通识别);
    for (const layout::ClientPoint& step : speech ? layout::kSpeechRecognition : layout::kLyricsRecognition) {
        if (!Click(c, editor, step, 1)) return ScriptResult::Stopped;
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
    const int x = c.view.IsChecked(Control::选择框_随机字幕样式) ? PickSubtitleStyle() : layout::kDefaultSubtitleStyleX;
    if (!Click(c, editor, {x, layout::kSubtitleStyleY}, 1)) return ScriptResult::Stopped;
    return Outcome(c);
}

ScriptResult ExportVideo(ScriptContext& c) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    // Ctrl+E, to the window with the focus.
    if (!c.input.Send([&] { c.desktop.PressKeyChord(layout::kCtrlKey, layout::kExportKey); }))
        return ScriptResult::Stopped;
    if (!Wait(c, 2)) return ScriptResult::Stopped;
    ReportProgress(c.view, "导出视频");
    return Outcome(c);
}

ScriptResult CloseStrayWindows(ScriptContext& c) {
    for (;;) {
        WindowId editor;
        if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
        const Bounds bounds = c.desktop.GetWindowBounds(editor);
        // The draft list: keep it.
        if (bounds.Width() == layout::kDraftListWidth && bounds.Height() == layout::kDraftListHeight) break;
        if (!c.input.Send([&] { c.desktop.RequestClose(editor); })) return ScriptResult::Stopped;
        if (!Wait(c, 2)) return ScriptResult::Stopped;
    }
    return Wait(c, 4) ? ScriptResult::Done : ScriptResult::Stopped;
}

ScriptResult StartExport(ScriptContext& c) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    if (!Wait(c, 3)) return ScriptResult::Stopped;
    const layout::ClientPoint at = layout::kExportButton;
    if (!ClickAt(c.desktop, c.input, editor, at.x, at.y, 1)) return ScriptResult::Stopped;
    return Wait(c, 3) ? ScriptResult::Done : ScriptResult::Stopped;
}

ScriptResult StartExportOnceAllowed(ScriptContext& c, const std::function<bool()>& started) {
    WindowId editor;
    if (!FindEditor(c, editor)) return ScriptResult::NoEditor;
    const layout::ClientPoint at = layout::kExportButton;
    if (!Wait(c, 2) || !ClickAt(c.desktop, c.input, editor, at.x, at.y, 1)) return ScriptResult::Stopped;
    // The editor refuses to export until its matting is done: ask again every 2 s until the export begins.
    for (;;) {
        if (!Wait(c, 2)) return ScriptResult::Stopped;
        if (started()) return ScriptResult::Done;
        if (!ClickAt(c.desktop, c.input, editor, at.x, at.y, 1)) return ScriptResult::Stopped;
        ReportProgress(c.view, "等待抠图完成");
    }
}

}  // namespace plemora
