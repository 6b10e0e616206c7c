// The fixed sequences of clicks, key chords and waits that make the editor open a draft, recognise its
// subtitles, open its export dialog, start the export and close what the run left open. They know the
// editor's window and input only; what the export leaves in a folder is the batch's business. Every click
// lands in the editor or nowhere, and every wait for the editor has a limit.
#pragma once
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "common/row_statuses.h"
#include "foundation/main_view.h"
#include "foundation/progress.h"
#include "ui_driver/click_points.h"
#include "ui_driver/desktop.h"
#include "ui_driver/input_fence.h"

namespace plemora {

enum class ScriptResult {
    Done,
    Stopped,       // the user stopped the batch; nothing more was sent to the editor
    NoEditor,      // no editor window: nothing was clicked, the batch must stop
    Covered,       // another window stayed over the editor: nothing was clicked into it, the batch must stop
    Paused,        // the user's own input came: nothing more was sent to the editor
    OpenTimedOut,  // the draft did not open
    RecognitionTimedOut,
    ExportTimedOut,
    CloseTimedOut,
    SizeDiffers,   // a recorded point's window has another size than at recording: not clicked, the batch must stop
};

// Seconds of waiting the editor is given for each slow step. The settings give them, their defaults too.
struct WaitLimits {
    int recognitionSeconds;
    int exportSeconds;  // the matting export's start included
    int closeSeconds;
    int openSeconds;  // for the editing window after the draft's click, and the export dialog after Ctrl+E
};

// How the editor is asked to recognise subtitles.
struct RecognitionOptions {
    bool speech = true;        // 普通识别; else the lyrics of a song (歌词识别)
    bool randomStyle = false;  // a style button drawn at random; else the default style
};

struct ScriptContext {
    MainView& view;  // progress and the row's status
    Desktop& desktop;
    InputFence& input;
    std::stop_token stop;
    Control list;  // 超级列表框_单视频 or 超级列表框抠图
    int row = 0;
    WaitLimits limits{};
    // When set, the row's status goes here instead of straight to the window, with the status bar's text when
    // that changes with it (else empty).
    std::function<void(std::string_view status, std::string_view progress)> status{};
    // When set, hears every click, key chord and finished wait.
    std::function<void(std::string_view)> note{};
    // The run's clip counter, for the balloons.
    const ProgressCounter* counter = nullptr;
    RecognitionOptions recognition{};
    // The points recorded on this PC; null: the 2.3.0 points.
    const ClickPoints* points = nullptr;
    // After SizeDiffers: the row's status, both sizes in it.
    std::string sizeDiffers{};
};

inline constexpr std::string_view kNoEditorStatus = status::kNoEditor;
inline constexpr std::string_view kCoveredStatus = status::kCovered;

bool IsTimeOut(ScriptResult result);
// The draft list stays open between clips; every other window of the editor is closed after each.
bool IsDraftList(Desktop& desktop, WindowId editor);
// "打开草稿超时", "字幕识别超时", "导出超时" or "关闭窗口超时"; empty for the other results.
std::string_view TimeOutStatus(ScriptResult result);

// The row's status; with `progress`, the status bar's at the same moment.
void SetStatus(ScriptContext& c, std::string_view text, std::string_view progress = {});
void Note(ScriptContext& c, std::string_view text);
// Delay(seconds); false when stopped.
bool Wait(ScriptContext& c, int seconds);

ScriptResult OpenFirstDraft(ScriptContext& c);
ScriptResult RecognizeSubtitles(ScriptContext& c);
ScriptResult ExportVideo(ScriptContext& c);
// Closes the editor's windows down to its draft list, for at most limits.closeSeconds.
ScriptResult CloseStrayWindows(ScriptContext& c);
// The same outside a batch (the program closing in the middle of one): true once only the draft list, or no
// editor, is left; false after `seconds`.
bool CloseEditorWindows(Desktop& desktop, int seconds);
// Waits 3 s, clicks the export dialog's export command, waits 3 s. `justBefore` runs right before the click.
ScriptResult StartExport(ScriptContext& c, const std::function<void()>& justBefore = {});
// Clicks the export command every 2 s, from 2 s on, until `started` says the export has begun (the editor
// refuses while its matting runs), for at most limits.exportSeconds. `justBefore` runs right before the first.
ScriptResult StartExportOnceAllowed(ScriptContext& c, const std::function<bool()>& started,
                                    const std::function<void()>& justBefore = {});

// One of the six style buttons, at random.
ClickPointId PickSubtitleStyle();

}  // namespace plemora
