#include "ui_driver/editor_guard.h"

namespace plemora {
namespace {

// Runs `check` after raising the editor, again and again for about 2 s while it fails.
template <typename Check>
Reach RaiseUntil(Desktop& desktop, std::stop_token stop, WindowId& editor, Check check) {
    for (int attempt = 0;; ++attempt) {
        if (stop.stop_requested()) return Reach::Stopped;
        editor = desktop.FindEditorWindow();
        if (!editor) return Reach::NoEditor;
        if (check(editor)) return Reach::Ready;
        if (attempt == kCoverChecks) return Reach::Covered;
        desktop.BringToFront(editor);
        if (!Delay(desktop, kCoverCheckMillis, 0, stop)) return Reach::Stopped;
    }
}

}  // namespace

Reach RaiseEditor(Desktop& desktop, std::stop_token stop, WindowId& editor) {
    if (stop.stop_requested()) return Reach::Stopped;
    editor = desktop.FindEditorWindow();
    if (!editor) return Reach::NoEditor;
    desktop.BringToFront(editor);
    return Reach::Ready;
}

Reach ReachClientPoint(Desktop& desktop, std::stop_token stop, int x, int y, WindowId& editor, Point& screen) {
    return RaiseUntil(desktop, stop, editor, [&](WindowId window) {
        screen = ClientToScreen(desktop.ClientOrigin(window), x, y, desktop.ScriptDpi(window));
        const ProcessId owner = desktop.ProcessOf(window);
        return owner != 0 && desktop.ProcessAtPoint(screen) == owner;
    });
}

Reach ReachForeground(Desktop& desktop, std::stop_token stop, WindowId& editor) {
    return RaiseUntil(desktop, stop, editor, [&](WindowId window) {
        const ProcessId owner = desktop.ProcessOf(window);
        return owner != 0 && desktop.ForegroundProcess() == owner;
    });
}

}  // namespace plemora
