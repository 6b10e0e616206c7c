#include "ui_driver/editor_scripts.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>

#include "common/row_statuses.h"
#include "foundation/progress.h"
#include "ui_driver/editor_guard.h"
#include "ui_driver/editor_layout.h"

namespace plemora {
namespace {

namespace layout = editor_layout;

ScriptResult Outcome(const ScriptContext& c) {
    return c.stop.stop_requested() ? ScriptResult::Stopped : ScriptResult::Done;
}

ScriptResult ResultOf(Reach reach) {
    switch (reach) {
        case Reach::Ready:
            return ScriptResult::Done;
        case Reach::NoEditor:
            return ScriptResult::NoEditor;
        case Reach::Covered:
            return ScriptResult::Covered;
        case Reach::Paused:
            return ScriptResult::Paused;
        case Reach::Stopped:
            break;
    }
    return ScriptResult::Stopped;
}

// Every script starts with the editor in front; without it nothing may be clicked.
ScriptResult Begin(ScriptContext& c, std::string_view script) {
    WindowId editor;
    const ScriptResult raised = ResultOf(RaiseEditor(c.desktop, c.input, editor));
    if (raised == ScriptResult::Done) Note(c, script);
    return raised;
}

// The hook's word on the input about to go out, into the editor's window as found now.
ScriptResult AskBeforeInput(ScriptContext& c, std::string_view what, std::optional<layout::ClientPoint> at) {
    if (!c.beforeInput) return ScriptResult::Done;
    const WindowId editor = c.desktop.FindEditorWindow();
    if (!editor) return ScriptResult::NoEditor;
    return c.beforeInput({what, editor, at});
}

// A recorded point is where it was only in a window of the size it was recorded in.
ScriptResult PointFor(ScriptContext& c, ClickPointId point, layout::ClientPoint& at) {
    at = EntryOf(point).fallback;
    if (!c.points || !(*c.points)[point]) return ScriptResult::Done;
    const WindowId window = c.desktop.FindEditorWindow();
    if (!window) return ScriptResult::NoEditor;
    const ClickTarget target =
        TargetIn(c.points, point, c.desktop.ClientAreaSize(window), c.desktop.ScriptDpi(window));
    if (target.sizeDiffers) {
        c.sizeDiffers = SizeDiffersStatus(target.now, target.recorded);
        Note(c, "没有点击" + std::string(EntryOf(point).name) + "：" + c.sizeDiffers);
        return ScriptResult::SizeDiffers;
    }
    at = target.at;
    return ScriptResult::Done;
}

// A click into the editor's window found afresh, only when the point shows the editor, then a wait. `justBefore`
// runs right before it, once nothing stands between it and the click.
ScriptResult Click(ScriptContext& c, std::string_view what, ClickPointId point, int seconds,
                   const std::function<void()>& justBefore = {}) {
    layout::ClientPoint at;
    if (const ScriptResult placed = PointFor(c, point, at); placed != ScriptResult::Done) return placed;
    WindowId editor;
    Point screen;
    if (const ScriptResult allowed = AskBeforeInput(c, what, at); allowed != ScriptResult::Done) return allowed;
    // The user may have looked at the question a long while, and changed the editor's window meanwhile.
    if (c.beforeInput) {
        if (const ScriptResult placed = PointFor(c, point, at); placed != ScriptResult::Done) return placed;
    }
    if (justBefore) justBefore();
    const ScriptResult clicked = ResultOf(ClickEditor(c.desktop, c.input, at.x, at.y, editor, screen));
    if (clicked == ScriptResult::Covered)
        Note(c, "点击" + std::string(what) + "：剪映窗口被【" + c.desktop.TitleAtPoint(screen) + "】遮挡");
    if (clicked != ScriptResult::Done) return clicked;
    Note(c, "点击" + std::string(what) + "（" + std::to_string(at.x) + "," + std::to_string(at.y) + "）");
    return Wait(c, seconds) ? ScriptResult::Done : ScriptResult::Stopped;
}

// Ctrl+E into the editor's foreground window; `editor` is the window that had the focus.
ScriptResult PressExportChord(ScriptContext& c, WindowId& editor) {
    if (const ScriptResult allowed = AskBeforeInput(c, "Ctrl+E", std::nullopt); allowed != ScriptResult::Done)
        return allowed;
    const ScriptResult pressed =
        ResultOf(PressEditorChord(c.desktop, c.input, layout::kCtrlKey, layout::kExportKey, editor));
    if (pressed == ScriptResult::Done) Note(c, "按键 Ctrl+E");
    return pressed;
}

constexpr int kWindowPollMillis = 100;
constexpr int kChordAgainMillis = 10'000;  // no export dialog by then: the chord was lost
// The editor's window is still once its pictures, this far apart, have been the same for this long.
constexpr int kPictureMillis = 100;
constexpr int kStillMillis = 500;

std::string Seconds(int64_t milliseconds) {
    return std::to_string(milliseconds / 1000) + "." + std::to_string(milliseconds % 1000 / 100) + " 秒";
}

// Waits, looking at once and then every 100 ms, until `seen` holds of the editor's window: the editor takes
// its own time to open what a click or key asked for. NoEditor once it is gone, `timedOut` after `seconds`.
// `between` runs before each further look, with the time waited; anything but Done from it ends the wait.
template <typename Seen, typename Between>
ScriptResult WaitForWindow(ScriptContext& c, std::string_view what, int seconds, ScriptResult timedOut, Seen seen,
                           Between between) {
    for (int64_t waited = 0;; waited += kWindowPollMillis) {
        const WindowId top = c.desktop.FindEditorWindow();
        if (!top) return ScriptResult::NoEditor;
        if (seen(top)) {
            Note(c, "等待" + std::string(what) + "：" + Seconds(waited));
            return ScriptResult::Done;
        }
        if (waited >= seconds * int64_t{1000}) {
            Note(c, "等待" + std::string(what) + "超时：" + Seconds(waited));
            return timedOut;
        }
        if (const ScriptResult went = between(waited); went != ScriptResult::Done) return went;
        if (!Delay(c.desktop, kWindowPollMillis, 0, c.stop)) return ScriptResult::Stopped;
    }
}

// After a close request: 2 s at the steady pace; else until another window of the editor is its window, looked
// at every 100 ms, 2 s at the most (none at all may be only the moment between the two). False when stopped.
bool AwaitClosing(ScriptContext& c, WindowId window) {
    constexpr int kCloseRoundMillis = 2'000;
    if (c.limits.pace == Pace::Steady) return Delay(c.desktop, kCloseRoundMillis, 0, c.stop);
    for (int waited = 0; waited < kCloseRoundMillis; waited += kWindowPollMillis) {
        if (!Delay(c.desktop, kWindowPollMillis, 0, c.stop)) return false;
        if (const WindowId now = c.desktop.FindEditorWindow(); now && now != window) return true;
    }
    return true;
}

}  // namespace

bool IsDraftList(Desktop& desktop, WindowId editor) {
    const Bounds bounds = desktop.GetWindowBounds(editor);
    const int dpi = desktop.ScriptDpi(editor);
    // A scaled size may be a pixel off the exact product, either way.
    const auto matches = [dpi](int seen, int designed) { return std::abs(seen - ScaleToDpi(designed, dpi)) <= 1; };
    return matches(bounds.Width(), layout::kDraftListWidth) && matches(bounds.Height(), layout::kDraftListHeight);
}

bool IsTimeOut(ScriptResult result) { return !TimeOutStatus(result).empty(); }

std::string_view TimeOutStatus(ScriptResult result) {
    switch (result) {
        case ScriptResult::OpenTimedOut:
            return status::kOpenTimedOut;
        case ScriptResult::RecognitionTimedOut:
            return status::kRecognitionTimedOut;
        case ScriptResult::ExportTimedOut:
            return status::kExportTimedOut;
        case ScriptResult::CloseTimedOut:
            return status::kCloseTimedOut;
        default:
            return {};
    }
}

void SetStatus(ScriptContext& c, std::string_view text, std::string_view progress) {
    if (c.status) {
        c.status(text, progress);
    } else if (progress.empty()) {
        c.view.SetRowStatus(c.list, c.row, text);
    } else {
        ReportProgress(c.view, progress, c.counter, {c.list, c.row, text});
    }
}

void Note(ScriptContext& c, std::string_view text) {
    if (c.note) c.note(text);
}

bool Wait(ScriptContext& c, int seconds) { return Delay(c.desktop, seconds, 1, c.stop); }

bool Settle(ScriptContext& c, int seconds) {
    if (c.limits.pace == Pace::Steady) return Wait(c, seconds);
    if (c.stop.stop_requested()) return false;
    const int64_t start = c.desktop.Milliseconds(), limit = seconds * int64_t{1000};
    WindowId window = 0;
    std::optional<uint64_t> picture;
    int64_t sameSince = 0;
    for (;;) {
        const int64_t waited = c.desktop.Milliseconds() - start;
        if (waited >= limit) {
            Note(c, "画面未静止：等满 " + std::to_string(seconds) + " 秒");
            return true;
        }
        const WindowId top = c.desktop.FindEditorWindow();
        const std::optional<uint64_t> now = top ? c.desktop.ClientPictureDigest(top) : std::nullopt;
        // A picture that cannot be taken is no sign of stillness.
        if (!now || top != window || now != picture) sameSince = waited;
        window = top;
        picture = now;
        if (now && waited - sameSince >= kStillMillis) {
            Note(c, "画面静止：" + Seconds(waited));
            return true;
        }
        // A picture takes its own time: the fixed time stays the bound.
        const int64_t left = limit - (c.desktop.Milliseconds() - start);
        if (left > 0 && !Delay(c.desktop, std::min<int64_t>(kPictureMillis, left), 0, c.stop)) return false;
    }
}

ClickPointId PickSubtitleStyle() {
    std::mt19937 random(std::random_device{}());
    return static_cast<ClickPointId>(static_cast<int>(kFirstStyle) +
                                     std::uniform_int_distribution<int>(0, kStyleCount - 1)(random));
}

ScriptResult OpenFirstDraft(ScriptContext& c) {
    if (const ScriptResult begun = Begin(c, status::kOpening); begun != ScriptResult::Done) return begun;
    if (const ScriptResult clicked = Click(c, "第一个草稿", ClickPointId::FirstDraft, 0); clicked != ScriptResult::Done)
        return clicked;
    // A long template or a slow PC: the editing window takes its time, and the settling time follows it.
    const ScriptResult opened = WaitForWindow(
        c, "编辑窗口", c.limits.openSeconds, ScriptResult::OpenTimedOut,
        [&](WindowId top) { return !IsDraftList(c.desktop, top); }, [](int64_t) { return ScriptResult::Done; });
    if (opened != ScriptResult::Done) return opened;
    if (!Settle(c, 3)) return ScriptResult::Stopped;
    ReportProgress(c.view, "打开草稿箱，开始操作", c.counter);
    return Outcome(c);
}

ScriptResult RecognizeSubtitles(ScriptContext& c) {
    if (const ScriptResult begun = Begin(c, status::kRecognising); begun != ScriptResult::Done) return begun;
    ReportProgress(c.view, "字幕识别开始", c.counter);
    if (!Settle(c, 3)) return ScriptResult::Stopped;
    const WindowId editing = c.desktop.FindEditorWindow();
    if (const ScriptResult clicked = Click(c, "文本", ClickPointId::SubtitleTab, 2); clicked != ScriptResult::Done)
        return clicked;
    const bool speech = c.recognition.speech;
    constexpr ClickPointId kSpeech[] = {ClickPointId::Speech1, ClickPointId::Speech2, ClickPointId::Speech3};
    constexpr ClickPointId kLyrics[] = {ClickPointId::Lyrics1, ClickPointId::Lyrics2, ClickPointId::Lyrics3};
    for (const ClickPointId step : speech ? kSpeech : kLyrics) {
        if (const ScriptResult clicked = Click(c, speech ? "识别字幕" : "识别歌词", step, 1);
            clicked != ScriptResult::Done)
            return clicked;
    }
    if (!Wait(c, 1)) return ScriptResult::Stopped;
    // The editor shows its progress in a window of its own over the editing window and hides it once done
    // (it is destroyed only later): recognition runs while another window than the editing one is on top.
    int waited = 0;
    for (WindowId top = c.desktop.FindEditorWindow(); top && top != editing; top = c.desktop.FindEditorWindow()) {
        if (waited >= c.limits.recognitionSeconds) {
            Note(c, "字幕识别超时：" + std::to_string(waited) + " 秒");
            return ScriptResult::RecognitionTimedOut;
        }
        if (!Wait(c, 1)) return ScriptResult::Stopped;
        ++waited;
        ReportProgress(c.view, "等待字幕识别完成", c.counter);
    }
    Note(c, "等待字幕识别：" + std::to_string(waited) + " 秒");
    ReportProgress(c.view, "字幕识别成功", c.counter);
    if (!Wait(c, 1)) return ScriptResult::Stopped;
    const ClickPointId style = c.recognition.randomStyle ? PickSubtitleStyle() : kDefaultStyle;
    if (const ScriptResult clicked = Click(c, "字幕样式", style, 1);
        clicked != ScriptResult::Done)
        return clicked;
    return Outcome(c);
}

ScriptResult ExportVideo(ScriptContext& c) {
    if (const ScriptResult begun = Begin(c, status::kOpeningExport); begun != ScriptResult::Done) return begun;
    WindowId editing;
    if (const ScriptResult pressed = PressExportChord(c, editing); pressed != ScriptResult::Done) return pressed;
    // The dialog comes up over the editing window; a chord the editor missed is sent once more.
    bool again = false;
    const ScriptResult shown = WaitForWindow(
        c, "导出对话框", c.limits.openSeconds, ScriptResult::ExportTimedOut,
        [&](WindowId top) { return top != editing && !IsDraftList(c.desktop, top); },
        [&](int64_t waited) {
            if (again || waited < kChordAgainMillis) return ScriptResult::Done;
            again = true;
            WindowId ignored;
            return PressExportChord(c, ignored);
        });
    if (shown != ScriptResult::Done) return shown;
    if (!Settle(c, 2)) return ScriptResult::Stopped;
    ReportProgress(c.view, "导出视频", c.counter);
    return Outcome(c);
}

ScriptResult CloseStrayWindows(ScriptContext& c) {
    const int64_t start = c.desktop.Milliseconds();
    for (;;) {
        const int64_t waited = c.desktop.Milliseconds() - start;
        const WindowId editor = c.desktop.FindEditorWindow();
        if (!editor) return ScriptResult::NoEditor;
        if (IsDraftList(c.desktop, editor)) {
            Note(c, "关闭窗口：" + Seconds(waited));
            break;
        }
        if (waited >= c.limits.closeSeconds * int64_t{1000}) {
            Note(c, "关闭窗口超时：" + Seconds(waited));
            return ScriptResult::CloseTimedOut;
        }
        switch (c.input.Send([&] { c.desktop.RequestClose(editor); })) {
            case Sent::Paused:
                return ScriptResult::Paused;
            case Sent::Yes:
                break;
            default:
                return ScriptResult::Stopped;
        }
        if (!AwaitClosing(c, editor)) return ScriptResult::Stopped;
    }
    return Settle(c, 4) ? ScriptResult::Done : ScriptResult::Stopped;
}

bool CloseEditorWindows(Desktop& desktop, int seconds) {
    for (int waited = 0;; waited += 1) {
        const WindowId editor = desktop.FindEditorWindow();
        if (!editor || IsDraftList(desktop, editor)) return true;
        if (waited >= seconds) return false;
        desktop.RequestClose(editor);
        desktop.Sleep(1000, {});
    }
}

ScriptResult StartExport(ScriptContext& c, const std::function<void()>& justBefore) {
    if (const ScriptResult begun = Begin(c, status::kStartingExport); begun != ScriptResult::Done) return begun;
    if (!Settle(c, 3)) return ScriptResult::Stopped;
    return Click(c, "导出", ClickPointId::ExportButton, 3, justBefore);
}

ScriptResult StartExportOnceAllowed(ScriptContext& c, const std::function<bool()>& started,
                                    const std::function<void()>& justBefore) {
    if (const ScriptResult begun = Begin(c, status::kStartingExport); begun != ScriptResult::Done) return begun;
    if (!Settle(c, 2)) return ScriptResult::Stopped;
    // The editor refuses to export until its matting is done: ask again every 2 s until the export begins, seen
    // in the output folder every 0.5 s (once before the next click at the steady pace).
    constexpr int kClickAgainMillis = 2'000;
    const int lookMillis = c.limits.pace == Pace::Steady ? kClickAgainMillis : 500;
    for (int64_t waited = 0;;) {
        if (const ScriptResult clicked = Click(c, "导出", ClickPointId::ExportButton, 0, waited == 0 ? justBefore : nullptr);
            clicked != ScriptResult::Done)
            return clicked;
        bool began = false;
        for (int round = 0; round < kClickAgainMillis && !began; round += lookMillis) {
            if (!Delay(c.desktop, lookMillis, 0, c.stop)) return ScriptResult::Stopped;
            waited += lookMillis;
            began = started();
        }
        if (began) {
            Note(c, "等待抠图：" + Seconds(waited));
            return ScriptResult::Done;
        }
        if (waited >= c.limits.exportSeconds * int64_t{1000}) {
            Note(c, "等待抠图超时：" + Seconds(waited));
            return ScriptResult::ExportTimedOut;
        }
        ReportProgress(c.view, "等待抠图完成", c.counter);
    }
}

}  // namespace plemora
