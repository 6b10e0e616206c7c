// The fixed sequences of clicks, key chords and waits that make the editor open a draft, recognise its
// subtitles, open its export dialog, start the export and close what the run left open. They know the
// editor's window and input only; what the export leaves in a folder is the batch's business. Every click
// lands in the editor or nowhere, and every wait for the editor has a limit.
#pragma once
#include <functional>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "common/row_statuses.h"
#include "foundation/main_view.h"
#include "foundation/progress.h"
#include "ui_driver/click_points.h"
#include "ui_driver/desktop.h"
#include "ui_driver/editor_layout.h"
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

// How the waits that follow a seen state end ([批量] 节奏). Auto: once the editor's window has looked the same
// for 0.5 s, and never later than the fixed time; the output folder looked at every 0.5 s; the countdown only
// before the first clip. Steady: the fixed times whole, as on a PC where the quicker pace misses.
enum class Pace { Auto, Steady };
inline constexpr std::string_view kAutoPaceName = "自动";
inline constexpr std::string_view kSteadyPaceName = "稳妥";

// Seconds of waiting the editor is given for each slow step. The settings give them, their defaults too.
struct WaitLimits {
    int recognitionSeconds;
    int exportSeconds;  // the matting export's start included
    int closeSeconds;
    int openSeconds;  // for the editing window after the draft's click, and the export dialog after Ctrl+E
    Pace pace = Pace::Auto;
};

// How the editor is asked to recognise subtitles.
struct RecognitionOptions {
    bool speech = true;        // 普通识别; else the lyrics of a song (歌词识别)
    bool randomStyle = false;  // a style button drawn at random; else the default style
};

// One click or key chord, right before it is sent: what it is, the editor's window it goes to, and for a click
// its 96-DPI client point (none for the key chord).
struct InputStep {
    std::string_view name;
    WindowId window;
    std::optional<editor_layout::ClientPoint> at;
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
    // When set, asked before every click and key chord: Done sends it, anything else ends the script with it.
    std::function<ScriptResult(const InputStep&)> beforeInput{};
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
// The settling time after a seen state: `seconds` whole at the steady pace; else until the editor's window has
// looked the same for 0.5 s (its client area pictured every 100 ms), `seconds` at the most. False when stopped.
bool Settle(ScriptContext& c, int seconds);

ScriptResult OpenFirstDraft(ScriptContext& c);
ScriptResult RecognizeSubtitles(ScriptContext& c);
ScriptResult ExportVideo(ScriptContext& c);
// Closes the editor's windows down to its draft list, for at most limits.closeSeconds, then settles 4 s.
ScriptResult CloseStrayWindows(ScriptContext& c);
// The same outside a batch (the program closing in the middle of one): true once only the draft list, or no
// editor, is left; false after `seconds`.
bool CloseEditorWindows(Desktop& desktop, int seconds);
// Settles 3 s, clicks the export dialog's export command, waits 3 s. `justBefore` runs right before the click.
ScriptResult StartExport(ScriptContext& c, const std::function<void()>& justBefore = {});
// Clicks the export command every 2 s, after a settling of 2 s, until `started` says the export has begun (the
// editor refuses while its matting runs; asked every 0.5 s, at the steady pace before each click), for at most
// limits.exportSeconds. `justBefore` runs right before the first.
ScriptResult StartExportOnceAllowed(ScriptContext& c, const std::function<bool()>& started,
                                    const std::function<void()>& justBefore = {});

// One of the six style buttons, at random.
ClickPointId PickSubtitleStyle();

}  // namespace plemora
