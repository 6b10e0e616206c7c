#include "app/win32/tray_icon_win32.h"

#include <shellapi.h>

#include <algorithm>
#include <iterator>

#include "app/win32/messages.h"
#include "common/win32/wide.h"

namespace plemora {
namespace {

constexpr UINT kIconId = 1;

// Cut to what the field holds, not inside a character of two code units.
template <size_t N>
void CopyField(wchar_t (&field)[N], std::wstring_view text) {
    size_t length = std::min(text.size(), N - 1);
    if (length < text.size() && length > 0 && IS_HIGH_SURROGATE(text[length - 1])) --length;
    std::copy_n(text.data(), length, field);
    field[length] = L'\0';
}

}  // namespace

bool TrayIcon::Notify(DWORD message, bool balloon) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = kTrayMessage;
    data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    CopyField(data.szTip, tip_);
    if (balloon) {
        data.uFlags |= NIF_INFO;
        CopyField(data.szInfoTitle, Wide(kTrayBalloonTitle));
        CopyField(data.szInfo, Wide(kTrayBalloon));
        data.dwInfoFlags = NIIF_INFO;
    }
    return Shell_NotifyIconW(message, &data) != FALSE;
}

void TrayIcon::Show(std::string_view tip) {
    std::wstring wide = Wide(tip);
    if (shown_ && wide == tip_) return;
    tip_ = std::move(wide);
    if (shown_) {
        Notify(NIM_MODIFY, false);
        return;
    }
    shown_ = Notify(NIM_ADD, true);
}

void TrayIcon::Remove() {
    if (!shown_) return;
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = window_;
    data.uID = kIconId;
    Shell_NotifyIconW(NIM_DELETE, &data);
    shown_ = false;
}

void TrayIcon::Restore() {
    if (shown_) Notify(NIM_ADD, false);
}

UINT TaskbarCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

bool OpensTrayMenu(LPARAM mouseMessage) {
    const UINT message = LOWORD(mouseMessage);
    return message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_CONTEXTMENU;
}

TrayChoice TrackTrayMenu(HWND window) {
    HMENU menu = CreatePopupMenu();
    if (!menu) return TrayChoice::None;
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(TrayChoice::StopBatch), Wide(kTrayStopItem).c_str());
    AppendMenuW(menu, MF_STRING, static_cast<UINT_PTR>(TrayChoice::ShowWindow), Wide(kTrayShowItem).c_str());
    POINT at{};
    GetCursorPos(&at);
    // Without the window in front the menu would not close when the user clicks elsewhere.
    SetForegroundWindow(window);
    const auto chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON | TPM_BOTTOMALIGN | TPM_RIGHTALIGN, at.x, at.y, 0,
        window, nullptr));
    PostMessageW(window, WM_NULL, 0, 0);
    DestroyMenu(menu);
    switch (chosen) {
        case static_cast<UINT>(TrayChoice::StopBatch):
            return TrayChoice::StopBatch;
        case static_cast<UINT>(TrayChoice::ShowWindow):
            return TrayChoice::ShowWindow;
        default:
            return TrayChoice::None;
    }
}

}  // namespace plemora
