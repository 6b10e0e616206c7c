// Helpers for tests that drive real windows under Wine.
#pragma once
#include <windows.h>

#include <chrono>
#include <string>
#include <utility>

#include "common/win32/wide.h"
#include "temp_folder.h"

namespace plemora::testing {

// Runs this thread's messages for the given time.
inline void PumpFor(int millis) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (std::chrono::steady_clock::now() < end) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// The bound covers a loaded machine: a condition that holds returns at once.
template <typename Pred>
bool PumpUntil(Pred pred, int millis = 30000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        PumpFor(10);
    }
    return true;
}

// Presses 刷新 and waits for the draft list to be refilled, which happens on a worker: a marker entry put
// in first is gone once it has been. Works for a window of this thread or of another process.
inline bool RefreshDraftList(HWND refreshButton, HWND draftBox, int millis = 10000) {
    const wchar_t* marker = L"（刷新前）";
    SendMessageW(draftBox, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(marker));
    SendMessageW(refreshButton, BM_CLICK, 0, 0);
    return PumpUntil(
        [&] {
            return SendMessageW(draftBox, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                reinterpret_cast<LPARAM>(marker)) == CB_ERR;
        },
        millis);
}

// Input from the X server itself, as a user's hand gives it (xdotool's, through XTEST): what the low-level hooks hear
// of it carries no injected flag. Wine starts the Linux program; its end cannot be waited for, only its effect.
inline bool XServerInput(const std::wstring& arguments) {
    std::wstring command = L"Z:\\usr\\bin\\xdotool " + arguments;
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return false;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

// Presses Ctrl+Alt+J on the real keyboard: the hotkey as a user gives it.
inline void PressCtrlAltJ() {
    for (const auto& [key, flags] : {std::pair<BYTE, DWORD>{VK_CONTROL, 0},
                                     {VK_MENU, 0},
                                     {'J', 0},
                                     {'J', KEYEVENTF_KEYUP},
                                     {VK_MENU, KEYEVENTF_KEYUP},
                                     {VK_CONTROL, KEYEVENTF_KEYUP}}) {
        keybd_event(key, 0, flags, 0);
    }
}

}  // namespace plemora::testing
