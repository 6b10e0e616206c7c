/*
 * Puts up a captioned window with a picture behind three transparent labels and changes one of
 * them, a saying, every four seconds. Show hands the new object to CreateWindowExW; once WM_CREATE
 * has arrived the window owns it and deletes it after its last message. OnCreate makes the
 * picture, font and labels, and from then on the timer and clicks on the close label drive it
 * through HandleMessage. The thread that shows it has to pump messages, or the saying stands still
 * and clicks go unanswered.
 */
#include "app/win32/splash_win32.h"

#include <ctime>
#include <memory>

#include "app/sayings.h"
#include "app/win32/controls_win32.h"
#include "app/win32/png_win32.h"
#include "app/win32/timers.h"
#include "app/win32/window_base.h"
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

// Owned by its window from WM_CREATE on: it goes after the window's last message.
class Splash : public WindowBase<Splash> {
public:
    static HWND Show(HINSTANCE instance);

private:
    friend WindowBase<Splash>;
    LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp);
    void OnFinalMessage() {
        // Without the test, a window that failed before WM_CREATE would delete the object here,
        // and the unique_ptr in Show would delete it again.
        if (created_) delete this;
    }
    void OnCreate();
    HWND AddLabel(int id, const wchar_t* text, int x, int y, int w, int h, UINT dpi);
    void ShowNextSaying();

    UniqueBitmap background_;
    UniqueFont font_;
    HWND saying_ = nullptr;
    SayingPool pool_{SplashSayings(), static_cast<unsigned>(std::time(nullptr))};
    bool created_ = false;  // WM_CREATE came: the window owns it
};

HWND Splash::AddLabel(int id, const wchar_t* text, int x, int y, int w, int h, UINT dpi) {
    // SS_NOTIFY makes a static control report clicks as STN_CLICKED, which the close label depends
    // on. Positions are scaled from 96 DPI: x = 72 becomes 108 at 144 DPI.
    HWND label = CreateWindowExW(0, L"Static", text, WS_CHILD | WS_VISIBLE | SS_NOTIFY | SS_LEFT, ScaleToDpi(x, dpi),
                                 ScaleToDpi(y, dpi), ScaleToDpi(w, dpi), ScaleToDpi(h, dpi), hwnd_,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    return label;
}

void Splash::ShowNextSaying() {
    SetWindowTextW(saying_, Wide(pool_.Next()).c_str());
    // The label is transparent: the picture under it must be painted again.
    RECT area;
    // The label's screen rectangle is turned into client coordinates as two points, its corners,
    // because RedrawWindow expects those of hwnd_.
    GetWindowRect(saying_, &area);
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&area), 2);
    RedrawWindow(hwnd_, &area, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Splash::OnCreate() {
    created_ = true;
    const UINT dpi = DpiOf(hwnd_);
    background_.reset(LoadPngResource(IDR_SPLASH_PNG));
    // The font has to exist before the first AddLabel, which hands it to the label without keeping
    // a reference.
    font_ = CreateUiFont(dpi, kSplashFontPoints);
    AddLabel(kLoadingId, L"正在加载软件，感谢您的耐心等待……", 72, 16, 448, 48, dpi);
    saying_ = AddLabel(kSayingId, L"别怕美好的一些消失，咱们先来让它存在！", 24, 393, 560, 72, dpi);
    AddLabel(kCloseId, L"close", 559, 8, 32, 16, dpi);
    // Replaces the label's starting text at once, so the first saying does not wait for the timer.
    ShowNextSaying();
    SetTimer(hwnd_, kSayingTimer, kSayingMillis, nullptr);
}

LRESULT Splash::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_TIMER:
            ShowNextSaying();
            return 0;
        case WM_COMMAND:
            // Destroying the window ends this object's life too, so no member is touched after the
            // call.
            if (LOWORD(wp) == kCloseId && HIWORD(wp) == STN_CLICKED) DestroyWindow(hwnd_);
            return 0;
        case WM_ERASEBKGND:
            // The whole picture is stretched over the client area, whatever the DPI made of it.
            // With no picture, the default handling fills the area with the class brush instead.
            if (background_) {
                HDC memory = CreateCompatibleDC(reinterpret_cast<HDC>(wp));
                HGDIOBJ old = SelectObject(memory, background_.get());
                RECT client;
                GetClientRect(hwnd_, &client);
                BITMAP info;
                GetObjectW(background_.get(), sizeof info, &info);
                StretchBlt(reinterpret_cast<HDC>(wp), 0, 0, client.right, client.bottom, memory, 0, 0, info.bmWidth,
                           info.bmHeight, SRCCOPY);
                // A bitmap still selected into a device context cannot be deleted, so the old one
                // goes back before the context is dropped.
                SelectObject(memory, old);
                DeleteDC(memory);
                return 1;
            }
            break;
        // The hollow brush keeps a label from painting its own background, so the picture shows
        // through behind white text.
        case WM_CTLCOLORSTATIC: {
            HDC dc = reinterpret_cast<HDC>(wp);
            SetBkMode(dc, TRANSPARENT);
            SetTextColor(dc, RGB(255, 255, 255));
            return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
        }
        case WM_DESTROY:
            KillTimer(hwnd_, kSayingTimer);
            return 0;
    }
    return DefWindowProcW(hwnd_, msg, wp, lp);
}

HWND Splash::Show(HINSTANCE instance) {
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kClassName;
    RegisterClassExW(&wc);
    const UINT dpi = DpiOf(nullptr);
    // The size is that of the whole window, caption included. On a 1920 pixel wide screen at 96
    // DPI the left edge lands at (1920 - 600) / 2 = 660.
    const int width = ScaleToDpi(600, dpi), height = ScaleToDpi(481, dpi);
    auto splash = std::make_unique<Splash>();
    HWND hwnd =
        CreateWindowExW(0, kClassName, kSplashCaption, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU,
                        (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                        width, height, nullptr, nullptr, instance, splash.get());
    if (!hwnd) return nullptr;
    splash.release();  // the window's now
    ShowWindow(hwnd, SW_SHOW);
    // Paints now instead of when the caller next gets round to its message loop.
    UpdateWindow(hwnd);
    return hwnd;
}

}  // namespace

HWND ShowSplashWindow(HINSTANCE instance) { return Splash::Show(instance); }

}  // namespace plemora
