#include "app/win32/splash_win32.h"

#include <ctime>
#include <memory>

#include "app/sayings.h"
#include "app/win32/controls_win32.h"
#include "app/win32/png_win32.h"
#include "app/win32/timers.h"
#include "common/win32/wide.h"
#include "foundation/dpi.h"
#include "resource_ids.h"

namespace plemora {
namespace {

constexpr wchar_t kClassName[] = L"PlemoraSplash";
constexpr int kLoadingId = 1;  // 透明标签1
constexpr int kSayingId = 2;   // 透明标签2
constexpr int kCloseId = 3;    // 透明标签3
constexpr UINT kSayingMillis = 4000;
constexpr int kSplashFontPoints = 11;

struct Splash {
    UniqueBitmap background;
    UniqueFont font;
    HWND saying = nullptr;
    SayingPool pool{SplashSayings(), static_cast<unsigned>(std::time(nullptr))};
};

HWND AddLabel(HWND parent, Splash& splash, int id, const wchar_t* text, int x, int y, int w, int h, UINT dpi) {
    HWND label = CreateWindowExW(0, L"Static", text, WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_LEFT, ScaleToDpi(x, dpi),
                                 ScaleToDpi(y, dpi), ScaleToDpi(w, dpi), ScaleToDpi(h, dpi), parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(splash.font.get()), FALSE);
    return label;
}

void ShowNextSaying(HWND hwnd, Splash& splash) {
    SetWindowTextW(splash.saying, Wide(splash.pool.Next()).c_str());
    // The label is transparent: the picture under it must be painted again.
    RECT area;
    GetWindowRect(splash.saying, &area);
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(hwnd, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void OnCreate(HWND hwnd, Splash& splash) {
    const UINT dpi = DpiOf(hwnd);
    splash.background.reset(LoadPngResource(IDR_SPLASH_PNG));
    splash.font = CreateUiFont(dpi, kSplashFontPoints);
    AddLabel(hwnd, splash, kLoadingId, L"正在加载软件，感谢您的耐心等待……", 72, 16, 448, 48, dpi);
    splash.saying = AddLabel(hwnd, splash, kSayingId, L"别怕美好的一些消失，咱们先来让它存在！", 24, 393, 560, 72, dpi);
    AddLabel(hwnd, splash, kCloseId, L"close", 559, 8, 32, 16, dpi);
    ShowNextSaying(hwnd, splash);
    SetTimer(hwnd, kSayingTimer, kSayingMillis, nullptr);
}

LRESULT CALLBACK SplashProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* splash = reinterpret_cast<Splash*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
        case WM_CREATE: {
            // Owned by the window from here until WM_DESTROY.
            auto owned = std::make_unique<Splash>();
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owned.get()));
            OnCreate(hwnd, *owned.release());
            return 0;
        }
        case WM_TIMER:
            if (splash) ShowNextSaying(hwnd, *splash);
            return 0;
        case WM_COMMAND:
            if (LOWORD(wp) == kCloseId && HIWORD(wp) == STN_CLICKED) DestroyWindow(hwnd);
            return 0;
        case WM_ERASEBKGND:
            if (splash && splash->background) {
                HDC memory = CreateCompatibleDC(reinterpret_cast<HDC>(wp));
                HGDIOBJ old = SelectObject(memory, splash->background.get());
                RECT client;
                GetClientRect(hwnd, &client);
                BITMAP info;
                GetObjectW(splash->background.get(), sizeof info, &info);
                StretchBlt(reinterpret_cast<HDC>(wp), 0, 0, client.right, client.bottom, memory, 0, 0, info.bmWidth,
                           info.bmHeight, SRCCOPY);
                SelectObject(memory, old);
                DeleteDC(memory);
                return 1;
            }
            break;
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wp);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        case WM_DESTROY: {
            KillTimer(hwnd, kSayingTimer);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            const std::unique_ptr<Splash> owned(splash);  // goes with the window
            return 0;
        }
    }
    return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

HWND ShowSplashWindow(HINSTANCE instance) {
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = SplashProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    const UINT dpi = DpiOf(nullptr);
    const int width = ScaleToDpi(600, dpi), height = ScaleToDpi(481, dpi);
    HWND hwnd =
        CreateWindowExW(0, kClassName, kSplashCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                        (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                        width, height, nullptr, nullptr, instance, nullptr);
    if (hwnd) {
        ShowWindow(hwnd, SW_SHOW);
        UpdateWindow(hwnd);
    }
    return hwnd;
}

}  // namespace plemora
