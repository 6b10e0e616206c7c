// Program entry: one copy per user session, the splash window, then the main window, then the message loop.
#include <windows.h>

#include <commctrl.h>

#include "app/win32/main_window_win32.h"
#include "app/win32/splash_win32.h"
#include "common/win32/handles.h"
#include "common/win32/wide.h"

namespace {

// In the session's namespace: another user on the same PC runs a copy of their own.
constexpr wchar_t kOneCopyMutex[] = L"Local\\Plemora.OneCopy";
constexpr int kFirstCopyWaitMillis = 10'000;  // the first copy may still be starting

// Two copies would put each other's kept template back in the middle of a batch, and click into one editor:
// a second start brings the first copy's window to the front instead.
void ShowFirstCopy() {
    const std::wstring windowClass = plemora::Wide(plemora::kMainWindowClass);
    for (int waited = 0; waited < kFirstCopyWaitMillis; waited += 100) {
        if (HWND first = FindWindowW(windowClass.c_str(), nullptr)) {
            if (IsIconic(first)) ShowWindowAsync(first, SW_RESTORE);
            SetForegroundWindow(first);
            return;
        }
        Sleep(100);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace plemora;
    const UniqueHandle oneCopy(CreateMutexW(nullptr, FALSE, kOneCopyMutex));
    if (oneCopy && GetLastError() == ERROR_ALREADY_EXISTS) {
        ShowFirstCopy();
        return 0;
    }
    // For the window's thread, the whole run: the folder pickers and the taskbar button are COM objects.
    const ComApartment com;
    INITCOMMONCONTROLSEX init{sizeof init,
                              ICC_WIN95_CLASSES | ICC_TAB_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&init);

    MainWindowOptions options;
    options.runFolder = ProgramFolder();
    options.splash = ShowSplashWindow(instance);
    auto window = MainWindow::Create(instance, std::move(options));
    if (!window) return 1;

    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window->Handle(), &msg)) continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
