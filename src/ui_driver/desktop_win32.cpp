#include <windows.h>

#include "common/win32/wide.h"
#include "ui_driver/desktop.h"
#include "ui_driver/message_wait_win32.h"

namespace plemora {
namespace {

// How often, and how far apart, a pointer move is checked before the next input: 300 ms at the most.
constexpr int kPointerChecks = 12;
constexpr DWORD kPointerCheckMillis = 25;

HWND H(WindowId id) { return reinterpret_cast<HWND>(id); }

class Win32Desktop final : public Desktop {
public:
    WindowId FindEditorWindow() override {
        static const std::wstring cls = Wide(kEditorWindowClass), title = Wide(kEditorWindowTitle);
        return reinterpret_cast<WindowId>(FindWindowExW(nullptr, nullptr, cls.c_str(), title.c_str()));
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

    bool Sleep(int64_t milliseconds, std::stop_token stop) override { return WaitServingMessages(milliseconds, stop); }
};

}  // namespace

Desktop& SystemDesktop() {
    static Win32Desktop desktop;
    return desktop;
}

}  // namespace plemora
