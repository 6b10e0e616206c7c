// A program to start, watch and end in the tests of the desktop port: a borderless window of one colour
// that stays on top, titled with the program's working directory. WM_APP hangs it for good.
//   solid-window.exe
#include <windows.h>

#include <string>

namespace {

constexpr wchar_t kClass[] = L"PlemoraSolidWindow";
constexpr COLORREF kColour = RGB(30, 160, 90);

LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_APP:
            for (;;) Sleep(1000);
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int wmain() {
    WNDCLASSW wc{};
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = kClass;
    wc.hbrBackground = CreateSolidBrush(kColour);
    RegisterClassW(&wc);
    std::wstring folder(MAX_PATH * 4, L'\0');
    folder.resize(GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data()));
    HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, kClass, folder.c_str(), WS_POPUP | WS_VISIBLE, 200, 150, 320, 240,
                                nullptr, nullptr, wc.hInstance, nullptr);
    if (!hwnd) return 1;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
