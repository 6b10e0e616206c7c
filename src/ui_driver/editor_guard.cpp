#include "ui_driver/editor_guard.h"

#include <optional>

namespace plemora {
namespace {

// Why no input may go out now; none while it may.
std::optional<Reach> Held(InputFence& input) {
    switch (input.Allowed()) {
        case Sent::Stopped:
            return Reach::Stopped;
        case Sent::Paused:
            return Reach::Paused;
        default:
            return std::nullopt;
    }
}

// Tries `send` into the editor found afresh; while the editor's process refuses it (covered, not in front), the
// editor is raised again and `send` tried again, for about 2 s.
template <typename Send>
Reach RaiseUntilSent(Desktop& desktop, InputFence& input, WindowId& editor, Send send) {
    const std::stop_token& stop = input.Stop();
    for (int attempt = 0;; ++attempt) {
        if (const auto held = Held(input)) return *held;
        editor = desktop.FindEditorWindow();
        if (!editor) return Reach::NoEditor;
        switch (send(editor)) {
            case Sent::Yes:
                return Reach::Ready;
            case Sent::Stopped:
                return Reach::Stopped;
            case Sent::Paused:
                return Reach::Paused;
            case Sent::Refused:
                break;
        }
        if (attempt == kCoverChecks) return Reach::Covered;
        if (const auto held = Held(input)) return *held;
        desktop.BringToFront(editor);
        if (!Delay(desktop, kCoverCheckMillis, 0, stop)) return Reach::Stopped;
    }
}

}  // namespace

Reach RaiseEditor(Desktop& desktop, InputFence& input, WindowId& editor) {
    if (const auto held = Held(input)) return *held;
    editor = desktop.FindEditorWindow();
    if (!editor) return Reach::NoEditor;
    desktop.BringToFront(editor);
    return Reach::Ready;
}

Reach ClickEditor(Desktop& desktop, InputFence& input, int x, int y, WindowId& editor, Point& screen) {
    return RaiseUntilSent(desktop, input, editor, [&](WindowId window) {
        screen = ClientToScreen(desktop.ClientOrigin(window), x, y, desktop.ScriptDpi(window));
        const ProcessId owner = desktop.ProcessOf(window);
        const Point before = desktop.GetCursorPoint();
        input.MovePointer([&] { desktop.SetCursorPoint(screen); });
        // Checked with the pointer in place: moving it takes a while, and a window may come up meanwhile.
        const Sent sent = input.SendIf(
            [&] {
                return owner != 0 && desktop.FindEditorWindow() == window && desktop.ProcessAtPoint(screen) == owner;
            },
            [&] { desktop.MouseClick(1); });
        // A pointer the user has taken meanwhile is theirs.
        if (sent != Sent::Paused || desktop.GetCursorPoint() == screen)
            input.MovePointer([&] { desktop.SetCursorPoint(before); });
        return sent;
    });
}

Reach PressEditorChord(Desktop& desktop, InputFence& input, int first, int second, WindowId& editor) {
    return RaiseUntilSent(desktop, input, editor, [&](WindowId window) {
        const ProcessId owner = desktop.ProcessOf(window);
        return input.SendIf(
            [&] {
                const WindowId focus = desktop.ForegroundWindow();
                return owner != 0 && focus && desktop.IsWindowVisible(focus) && desktop.ProcessOf(focus) == owner;
            },
            [&] { desktop.PressKeyChord(first, second); });
    });
}

}  // namespace plemora
