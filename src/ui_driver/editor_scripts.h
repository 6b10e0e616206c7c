// The fixed sequences of clicks, key chords and waits that make the editor open a draft, recognise its
// subtitles, open its export dialog, start the export and close what the run left open. They know the
// editor's window and input only; what the export leaves in a folder is the batch's business.
#pragma once
#include <functional>
#include <stop_token>
#include <string_view>

#include "foundation/main_view.h"
#include "ui_driver/desktop.h"

namespace plemora {

enum class ScriptResult {
    Done,
    Stopped,   // the user stopped the batch; nothing more was sent to the editor
    NoEditor,  // no editor window: nothing was clicked, the batch must stop
};

struct ScriptContext {
    MainView& view;  // progress, the choices of the window, and the row's status
    Desktop& desktop;
    InputFence& input;
    std::stop_token stop;
    Control list;  // 超级列表框_单视频 or 超级列表框抠图
    int row = 0;
};

inline constexpr std::string_view kNoEditorStatus = "未找到剪映窗口，已停止";

void SetStatus(ScriptContext& c, std::string_view text);
// Delay(seconds); false when stopped.
bool Wait(ScriptContext& c, int seconds);

ScriptResult OpenFirstDraft(ScriptContext& c);
ScriptResult RecognizeSubtitles(ScriptContext& c);
ScriptResult ExportVideo(ScriptContext& c);
ScriptResult CloseStrayWindows(ScriptContext& c);
// Waits 3 s, clicks the export dialog's export command, waits 3 s.
ScriptResult StartExport(ScriptContext& c);
// Clicks the export command every 2 s, from 2 s on, until `started` says the export has begun (the editor
// refuses while its matting runs).
ScriptResult StartExportOnceAllowed(ScriptContext& c, const std::function<bool()>& started);

// One of the six style buttons' x, at random.
int PickSubtitleStyle();

}  // namespace plemora
