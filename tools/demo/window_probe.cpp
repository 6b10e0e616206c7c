// For scripts that drive Plemora under Wine: wait for a top-level window, or ask it to close.
//   window-probe wait CLASS TIMEOUT_MS   exit 0 once a visible window of CLASS exists
//   window-probe close CLASS             post WM_CLOSE to it
//   window-probe rect CLASS              print its frame on the screen: "WIDTHxHEIGHT+LEFT+TOP"
#include <windows.h>

#include <cstdio>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        std::fwprintf(stderr, L"usage: window-probe wait CLASS TIMEOUT_MS | close CLASS | rect CLASS\n");
        return 2;
    }
    const wchar_t* cls = argv[2];
    if (std::wcscmp(argv[1], L"close") == 0) {
        HWND hwnd = FindWindowW(cls, nullptr);
        return hwnd && PostMessageW(hwnd, WM_CLOSE, 0, 0) ? 0 : 1;
    }
    if (std::wcscmp(argv[1], L"rect") == 0) {
        HWND hwnd = FindWindowW(cls, nullptr);
        RECT r{};
        if (!hwnd || !GetWindowRect(hwnd, &r)) return 1;
        std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
        return 0;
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
