// The desktop port's processes and screen on the real system: a program started, watched and ended, and a
// picture of the screen with a window of one colour in front.
#include <windows.h>

#include <objidl.h>
// GDI+ needs min/max from the Windows headers' era.
#include <algorithm>
#include <memory>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "common/ascii.h"
#include "common/paths.h"
#include "ui_driver/desktop.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::HostPathForWine;
using testing::PumpUntil;
using testing::TempFolder;

constexpr COLORREF kSolidColour = RGB(30, 160, 90);  // solid-window's

std::string SolidWindowPath() { return HostPathForWine(PLEMORA_SOLID_WINDOW); }

// solid-window started through the port; ended through it however the test ends.
class SolidWindow {
public:
    SolidWindow() {
        std::string error;
        process = SystemDesktop().StartProgram(SolidWindowPath(), &error);
        EXPECT_NE(process, 0u) << error;
        PumpUntil([&] {
            window = FindWindowW(L"PlemoraSolidWindow", nullptr);
            return window && IsWindowVisible(window) && SystemDesktop().ProcessOf(Id()) == process;
        });
    }
    ~SolidWindow() {
        if (process) SystemDesktop().EndProcess(process, SolidWindowPath(), nullptr);
    }
    WindowId Id() const { return reinterpret_cast<WindowId>(window); }

    ProcessId process = 0;
    HWND window = nullptr;
};

std::string WithoutTrailingSlash(std::string path) {
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    return path;
}

TEST(SystemDesktop, AStartedProgramRunsInItsFolderAndIsEndedOnlyByItsPath) {
    Desktop& desktop = SystemDesktop();
    const std::string path = SolidWindowPath();
    SolidWindow solid;
    ASSERT_NE(solid.window, nullptr);
    EXPECT_TRUE(EqualsIgnoringAsciiCase(desktop.ProcessImagePath(solid.process), path))
        << desktop.ProcessImagePath(solid.process) << " for " << path;
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    EXPECT_TRUE(EqualsIgnoringAsciiCase(WithoutTrailingSlash(WindowTextOf(solid.window)), folder))
        << WindowTextOf(solid.window);
    EXPECT_TRUE(desktop.IsAnswering(solid.Id(), 5000));

    for (const std::string& other :
         {std::string("C:\\windows\\system32\\notepad.exe"), path + ".old", folder, std::string()}) {
        SCOPED_TRACE(other);
        std::string error;
        EXPECT_EQ(desktop.EndProcess(solid.process, other, &error), Ending::OtherProgram);
        EXPECT_NE(error, "");
        EXPECT_TRUE(IsWindow(solid.window));
        EXPECT_FALSE(desktop.ProcessImagePath(solid.process).empty());
    }

    std::string capitals = path;
    for (char& c : capitals) c = AsciiUpper(c);
    std::string error;
    EXPECT_EQ(desktop.EndProcess(solid.process, capitals, &error), Ending::Ended) << error;
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(solid.window); }, 10000)) << "its window stays";
    EXPECT_EQ(desktop.ProcessImagePath(solid.process), "");
    EXPECT_EQ(desktop.EndProcess(solid.process, path, nullptr), Ending::Gone);
    EXPECT_FALSE(desktop.IsAnswering(solid.Id(), 1000));
}

TEST(SystemDesktop, AHungWindowIsSeenNotAnsweringWithinTheBound) {
    Desktop& desktop = SystemDesktop();
    SolidWindow solid;
    ASSERT_NE(solid.window, nullptr);
    ASSERT_TRUE(desktop.IsAnswering(solid.Id(), 5000));
    // Sent, not posted: sent messages go first, so a posted one would come after the question.
    SendNotifyMessageW(solid.window, WM_APP, 0, 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(desktop.IsAnswering(solid.Id(), 500));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    std::string error;
    EXPECT_EQ(desktop.EndProcess(solid.process, SolidWindowPath(), &error), Ending::Ended) << error;
}

TEST(SystemDesktop, WhatIsNotThereIsSaidSo) {
    Desktop& desktop = SystemDesktop();
    TempFolder folder;
    std::string error;
    EXPECT_EQ(desktop.StartProgram(JoinPath(folder.Path(), "没有的程序.exe"), &error), 0u);
    EXPECT_NE(error, "");
    EXPECT_EQ(desktop.ProcessImagePath(0), "");
    EXPECT_EQ(desktop.EndProcess(0, SolidWindowPath(), nullptr), Ending::Gone);
    // This program is no stranger to the port.
    EXPECT_TRUE(EqualsIgnoringAsciiCase(desktop.ProcessImagePath(GetCurrentProcessId()), ProgramPath()));
    error.clear();
    EXPECT_FALSE(desktop.SaveScreenPicture(JoinPath(JoinPath(folder.Path(), "没有的文件夹"), "屏幕.png"), &error));
    EXPECT_NE(error, "");
}

// The picture's pixel at a screen point, read back by GDI+.
struct Picture {
    int width = 0, height = 0;
    COLORREF centre = CLR_INVALID;
};

Picture ReadPicture(const std::string& file, POINT screen) {
    static const ULONG_PTR token = [] {
        ULONG_PTR t = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    Picture picture;
    const std::wstring path = Wide(file);
    Gdiplus::Bitmap image(path.c_str());
    if (!token || image.GetLastStatus() != Gdiplus::Ok) return picture;
    picture.width = static_cast<int>(image.GetWidth());
    picture.height = static_cast<int>(image.GetHeight());
    Gdiplus::Color colour;
    if (image.GetPixel(screen.x - GetSystemMetrics(SM_XVIRTUALSCREEN), screen.y - GetSystemMetrics(SM_YVIRTUALSCREEN),
                       &colour) == Gdiplus::Ok)
        picture.centre = RGB(colour.GetR(), colour.GetG(), colour.GetB());
    return picture;
}

TEST(SystemDesktop, AScreenPictureHoldsTheWindowInFront) {
    SolidWindow solid;
    ASSERT_NE(solid.window, nullptr);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(solid.window, &r));
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    TempFolder folder;
    const std::string file = JoinPath(folder.Path(), "屏幕.png");
    Picture picture;
    // The window paints a moment after it shows.
    const bool seen = PumpUntil(
        [&] {
            std::string error;
            EXPECT_TRUE(SystemDesktop().SaveScreenPicture(file, &error)) << error;
            picture = ReadPicture(file, centre);
            return picture.centre == kSolidColour;
        },
        10000);
    EXPECT_TRUE(seen) << std::hex << picture.centre;
    EXPECT_EQ(picture.width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(picture.height, GetSystemMetrics(SM_CYVIRTUALSCREEN));
}

// The digest of a window's client area: the same while it shows the same, another once it is painted otherwise,
// none while it is hidden or minimised.
TEST(SystemDesktop, AClientPictureDigestChangesOnlyWithThePicture) {
    static COLORREF colour = RGB(200, 40, 40);
    WNDCLASSW wc{};
    wc.lpfnWndProc = [](HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        if (msg != WM_PAINT) return DefWindowProcW(hwnd, msg, wp, lp);
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(hwnd, &paint);
        RECT client{};
        GetClientRect(hwnd, &client);
        HBRUSH brush = CreateSolidBrush(colour);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &paint);
        return 0;
    };
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PlemoraDigestWindow";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, wc.lpszClassName, L"画面", WS_OVERLAPPEDWINDOW, 200, 150, 320, 240,
                                  nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    const std::unique_ptr<HWND__, decltype(&DestroyWindow)> destroy(window, &DestroyWindow);
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    const WindowId id = reinterpret_cast<WindowId>(window);
    std::optional<uint64_t> before;
    // Painted a moment after it shows: the same twice in a row, 100 ms apart, once it is.
    ASSERT_TRUE(PumpUntil(
        [&] {
            const std::optional<uint64_t> first = SystemDesktop().ClientPictureDigest(id);
            testing::PumpFor(100);
            before = SystemDesktop().ClientPictureDigest(id);
            return first && first == before;
        },
        10000));
    colour = RGB(40, 40, 200);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
    std::optional<uint64_t> after;
    EXPECT_TRUE(PumpUntil(
        [&] {
            after = SystemDesktop().ClientPictureDigest(id);
            return after && after != before;
        },
        10000));
    ShowWindow(window, SW_MINIMIZE);
    EXPECT_TRUE(PumpUntil([&] { return !SystemDesktop().ClientPictureDigest(id); }, 10000));
    ShowWindow(window, SW_HIDE);
    EXPECT_FALSE(SystemDesktop().ClientPictureDigest(id).has_value());
    EXPECT_FALSE(SystemDesktop().ClientPictureDigest(0).has_value());
}

// Run only by the test entry that sets the display to 150 %. The batch's thread sees every window at 96 DPI; its
// pictures still hold every pixel of the screen, where each pixel is.
TEST(ScaledDisplayPicture, AThreadThatSeesWindowsAtDesignDpiStillTakesEveryPixel) {
    HDC screen = GetDC(nullptr);
    ASSERT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 144);
    ReleaseDC(nullptr, screen);
    SolidWindow solid;
    ASSERT_NE(solid.window, nullptr);
    RECT r{};
    ASSERT_TRUE(GetWindowRect(solid.window, &r));
    const POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    TempFolder folder;
    const std::string file = JoinPath(folder.Path(), "屏幕.png");
    bool designDpi = false, saved = false;
    std::string error;
    testing::PumpFor(500);  // for the window to paint
    std::thread([&] {
        designDpi = SeeWindowsAtDesignDpi();
        saved = SystemDesktop().SaveScreenPicture(file, &error);
    }).join();
    ASSERT_TRUE(designDpi);
    ASSERT_TRUE(saved) << error;
    const Picture picture = ReadPicture(file, centre);
    EXPECT_EQ(picture.width, GetSystemMetrics(SM_CXVIRTUALSCREEN));
    EXPECT_EQ(picture.height, GetSystemMetrics(SM_CYVIRTUALSCREEN));
    EXPECT_EQ(picture.centre, kSolidColour) << std::hex << picture.centre;
}

}  // namespace
}  // namespace plemora
