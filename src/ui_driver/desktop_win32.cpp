#include <windows.h>

#include <chrono>
#include <mutex>

#include "common/win32/wide.h"
#include "ui_driver/desktop.h"

namespace plemora {
namespace {

HWND H(WindowId id) { return reinterpret_cast<HWND>(id); }

void DispatchPending() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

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
        for (int attempt = 0; attempt < 12 && seen < 2; ++attempt) {
            ::Sleep(25);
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
        const DWORD flags = kind == 2 ? (MOUSEEVENTF_RIGHTDOWN | MOUSEEVENTF_RIGHTUP) : (MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_LEFTUP);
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

    // A waitable timer armed once; the thread sleeps in the kernel, wakes for its own messages and for a stop.
    bool Sleep(int64_t milliseconds, std::stop_token stop) override {
        HANDLE stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::stop_callback onStop(stop, [stopEvent] { SetEvent(stopEvent); });
        HANDLE timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
        LARGE_INTEGER due;
        due.QuadPart = -milliseconds * 10'000;
        const bool armed = timer && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        bool completed = false;
        for (;;) {
            HANDLE handles[2] = {stopEvent, timer};
            // Without a timer the deadline itself bounds each wait: still no spinning.
            DWORD timeout = INFINITE;
            if (!armed) {
                const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
                if (left.count() <= 0) {
                    completed = true;
                    break;
                }
                timeout = static_cast<DWORD>(left.count());
            }
            const DWORD result = MsgWaitForMultipleObjects(armed ? 2 : 1, handles, FALSE, timeout, 0xFF);
            if (result == WAIT_OBJECT_0) break;  // stopped
            if (result == WAIT_OBJECT_0 + 1 && armed) {
                completed = true;
                break;
            }
            if (result == WAIT_TIMEOUT) continue;
            if (result == WAIT_FAILED) {
                ::Sleep(10);
                continue;
            }
            DispatchPending();
        }
        if (timer) CloseHandle(timer);
        CloseHandle(stopEvent);
        return completed && !stop.stop_requested();
    }
};

}  // namespace

Desktop& SystemDesktop() {
    static Win32Desktop desktop;
    return desktop;
}

}  // namespace plemora
