#include <windows.h>

#include "common/win32/dyn_calls.h"
#include "common/win32/wide.h"
#include "ui_driver/desktop.h"
#include "ui_driver/message_wait_win32.h"

namespace plemora {
namespace {

// How often, and how far apart, a pointer move is checked before the next input: 300 ms at the most.
constexpr int kPointerChecks = 12;
constexpr DWORD kPointerCheckMillis = 25;

HWND H(WindowId id) { return reinterpret_cast<HWND>(id); }

bool ThreadIsDpiUnaware() {
    const auto context = Dyn().GetThreadDpiAwarenessContext;
    const auto awareness = Dyn().GetAwarenessFromDpiAwarenessContext;
    return context && awareness && awareness(context()) == DPI_AWARENESS_UNAWARE;
}

int SystemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi;
}

class Win32Desktop final : public Desktop {
public:
    WindowId FindEditorWindow() override {
        static const std::wstring cls = Wide(kEditorWindowClass), title = Wide(kEditorWindowTitle);
        // In Z order, hidden windows included: the first visible one is the editor's window.
        HWND window = nullptr;
        while ((window = FindWindowExW(nullptr, window, cls.c_str(), title.c_str())) != nullptr) {
            if (::IsWindowVisible(window)) return reinterpret_cast<WindowId>(window);
        }
        return 0;
    }
    Bounds GetWindowBounds(WindowId window) override {
        RECT r{};
        if (window) GetWindowRect(H(window), &r);
        return {r.left, r.top, r.right, r.bottom};
    }
    Point ClientOrigin(WindowId window) override {
        POINT p{0, 0};
        if (window) ClientToScreen(H(window), &p);
        return {p.x, p.y};
    }
    Point GetCursorPoint() override {
        POINT p{};
        GetCursorPos(&p);
        return {p.x, p.y};
    }
    // Under Wine the X server moves the pointer after the call returns, and a late motion of an earlier
    // move can undo it (seen on a loaded machine). So the pointer must be seen in place twice, a moment
    // apart, before the next input: clicks land where meant, and the user's pointer really comes back.
    void SetCursorPoint(Point p) override {
        SetCursorPos(p.x, p.y);
        int seen = 0;
        for (int attempt = 0; attempt < kPointerChecks && seen < 2; ++attempt) {
            ::Sleep(kPointerCheckMillis);
            POINT now{};
            if (GetCursorPos(&now) && now.x == p.x && now.y == p.y) {
                ++seen;
            } else {
                seen = 0;
                SetCursorPos(p.x, p.y);
            }
        }
    }
    void MouseClick(int kind) override {
        const DWORD flags =
            kind == 2 ? (MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP) : (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
        mouse_event(flags, 0, 0, 0, 0);
    }
    void PressKeyChord(int first, int second) override {
        keybd_event(static_cast<BYTE>(first), 0, 0, 0);
        keybd_event(static_cast<BYTE>(second), 0, 0, 0);
        keybd_event(static_cast<BYTE>(first), 0, KEYEVENTF_KEYUP, 0);
        keybd_event(static_cast<BYTE>(second), 0, KEYEVENTF_KEYUP, 0);
    }
    void RequestClose(WindowId window) override { PostMessageW(H(window), WM_CLOSE, 0, 0); }
    bool IsWindowVisible(WindowId window) override { return window && ::IsWindowVisible(H(window)); }
    ProcessId ProcessOf(WindowId window) override {
        DWORD process = 0;
        if (window) GetWindowThreadProcessId(H(window), &process);
        return process;
    }
    ProcessId ProcessAtPoint(Point screen) override {
        HWND under = WindowFromPoint(POINT{screen.x, screen.y});
        if (!under) return 0;
        HWND root = GetAncestor(under, GA_ROOT);
        return ProcessOf(reinterpret_cast<WindowId>(root ? root : under));
    }
    std::string TitleAtPoint(Point screen) override {
        HWND under = WindowFromPoint(POINT{screen.x, screen.y});
        HWND root = under ? GetAncestor(under, GA_ROOT) : nullptr;
        wchar_t title[256] = {};
        if (root || under) GetWindowTextW(root ? root : under, title, static_cast<int>(std::size(title)));
        return Narrow(title);
    }
    WindowId ForegroundWindow() override { return reinterpret_cast<WindowId>(GetForegroundWindow()); }
    bool BringToFront(WindowId window) override {
        HWND target = H(window);
        if (!target) return false;
        // Asynchronous: a hung editor must not hold the batch (and its stop) here.
        if (IsIconic(target)) ShowWindowAsync(target, SW_RESTORE);
        if (GetForegroundWindow() == target) return true;
        // Allowed while this program is in front (the batch was started from its window or hotkey). Once
        // the editor is, the system may refuse: joined to the foreground window's input, the call is allowed.
        if (!SetForegroundWindow(target) || GetForegroundWindow() != target) {
            const DWORD ours = GetCurrentThreadId();
            const DWORD theirs = GetWindowThreadProcessId(GetForegroundWindow(), nullptr);
            const bool joined = theirs && theirs != ours && AttachThreadInput(ours, theirs, TRUE);
            SetWindowPos(target, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_ASYNCWINDOWPOS);
            SetForegroundWindow(target);
            if (joined) AttachThreadInput(ours, theirs, FALSE);
        }
        return GetForegroundWindow() == target;
    }

    bool Sleep(int64_t milliseconds, std::stop_token stop) override { return WaitServingMessages(milliseconds, stop); }
    int ScriptDpi(WindowId) override { return ScriptDpiFor(ThreadIsDpiUnaware(), SystemDpi()); }
};

}  // namespace

bool SeeWindowsAtDesignDpi() {
    const auto set = Dyn().SetThreadDpiAwarenessContext;
    return set && set(DPI_AWARENESS_CONTEXT_UNAWARE) != nullptr;
}

Desktop& SystemDesktop() {
    static Win32Desktop desktop;
    return desktop;
}

}  // namespace plemora
