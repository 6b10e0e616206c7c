// The fixed sequences of clicks, key chords and waits that make the editor open, subtitle and export a
// draft, and the collection of the exported file.
#pragma once
#include <stop_token>
#include <string>
#include <string_view>

#include "app/main_view.h"
#include "ui_driver/desktop.h"

namespace plemora {

enum class ScriptResult {
    Done,
    Stopped,   // the user stopped the batch; nothing more was sent to the editor
    NoEditor,  // no editor window: nothing was clicked, the batch must stop
};

struct ScriptContext {
    MainView& view;
    Desktop& desktop;
    InputFence& input;
    std::stop_token stop;
    std::string_view listView;  // 超级列表框_单视频 or 超级列表框抠图
    int row = 0;
};

inline constexpr std::string_view kNoEditorStatus = "未找到剪映窗口，已停止";

ScriptResult OpenFirstDraft(ScriptContext& c);
ScriptResult RecognizeSubtitles(ScriptContext& c);
ScriptResult ExportVideo(ScriptContext& c);
ScriptResult CloseStrayWindows(ScriptContext& c);
ScriptResult CollectExportedVideo(ScriptContext& c, std::string_view clipBaseName);
ScriptResult CollectMattingExport(ScriptContext& c, std::string_view clipBaseName);

// One of the six style buttons' x, at random.
int PickSubtitleStyle();

}  // namespace plemora
