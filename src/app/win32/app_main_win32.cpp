// Program entry: the splash window, then the main window, then the message loop.
#include <windows.h>

#include <commctrl.h>

#include "app/win32/main_window_win32.h"
#include "app/win32/splash_win32.h"
#include "common/win32/wide.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using namespace plemora;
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
