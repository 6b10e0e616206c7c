// For scripts that drive Plemora under Wine: wait for a top-level window, or ask it to close.
//   window_probe wait CLASS TIMEOUT_MS   exit 0 once a visible window of CLASS exists
//   window_probe close CLASS             post WM_CLOSE to it
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: window_probe wait CLASS TIMEOUT_MS | close CLASS\n");
        return 2;
    }
    const wchar_t* cls = argv[2];
    if (std::wcscmp(argv[1], L"close") == 0) {
        HWND hwnd = FindWindowW(cls, nullptr);
        return hwnd && PostMessageW(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    const DWORD timeout = argc > 3 ? static_cast<DWORD>(_wtoi(argv[3])) : 30000;
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < timeout) {
        HWND hwnd = FindWindowW(cls, nullptr);
        if (hwnd && IsWindowVisible(hwnd)) return 0;
        Sleep(50);
    }
    return 1;
}
