// Plemora.exe as a user starts it: splash, main window, closing.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "app/sayings.h"
#include "app/win32/controls_win32.h"
#include "app/win32/main_window_win32.h"
#include "app/win32/splash_win32.h"
#include "common/gbk.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::HostPathForWine;
using testing::PumpUntil;
using testing::ReadBytes;
using testing::TempFolder;

struct FoundButton {
    std::wstring text;
    HWND hwnd = nullptr;
};

BOOL CALLBACK FindButtonByText(HWND hwnd, LPARAM lp) {
    auto* wanted = reinterpret_cast<FoundButton*>(lp);
    wchar_t text[64] = {};
    GetWindowTextW(hwnd, text, 64);
    if (wanted->text == text) {
        wanted->hwnd = hwnd;
        return FALSE;
    }
    return TRUE;
}

class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder name with Chinese, an emoji and a space: the program must find its settings beside itself.
        folder = run.Folder("程序 🎬");
        exe = JoinPath(folder, "Plemora.exe");
        std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_EXE)), ToFsPath(exe));
    }
    void TearDown() override {
        if (process.hProcess) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 5000);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }

    HWND Start() {
        STARTUPINFOW startup{sizeof startup};
        std::wstring command = L"\"" + Wide(exe) + L"\"";
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process)) {
            return nullptr;
        }
        HWND main = nullptr;
        PumpUntil(
            [&] {
                main = FindWindowW(L"PlemoraMainWindow", Wide(MainWindowCaption()).c_str());
                if (!splashSeen) splashSeen = FindWindowW(nullptr, kSplashCaption) != nullptr;
                return main != nullptr;
            },
            20000);
        return main;
    }

    bool Ended() { return WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0; }
    std::string Settings() { return ReadBytes(JoinPath(JoinPath(folder, "data"), "setsoft.ini")); }

    TempFolder run;
    std::string folder, exe;
    PROCESS_INFORMATION process{};
    bool splashSeen = false;
};

TEST_F(AppTest, SplashComesFirstAndClosesShortlyAfterTheMainWindow) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(splashSeen);
    EXPECT_TRUE(PumpUntil([] { return FindWindowW(nullptr, kSplashCaption) == nullptr; }, 3000));
    EXPECT_TRUE(IsWindowVisible(main));
    PostMessageW(main, WM_CLOSE, 0, 0);  // the title bar's close
    ASSERT_TRUE(Ended());
    EXPECT_NE(Settings().find(Utf8ToGbk("[编辑框]")), std::string::npos);
    EXPECT_NE(Settings().find(Utf8ToGbk("单选框_不处理=真")), std::string::npos);
}

TEST_F(AppTest, CloseButtonSavesAndEndsTheProgram) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    FoundButton close{L"关闭"};
    EnumChildWindows(main, FindButtonByText, reinterpret_cast<LPARAM>(&close));
    ASSERT_NE(close.hwnd, nullptr);
    PostMessageW(close.hwnd, BM_CLICK, 0, 0);
    ASSERT_TRUE(Ended());
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_NE(Settings().find(Utf8ToGbk("选择框_显示进度=真")), std::string::npos);
}

TEST_F(AppTest, RealCtrlAltJReachesTheBatchToggle) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(PumpUntil([] { return FindWindowW(nullptr, kSplashCaption) == nullptr; }, 3000));
    SetForegroundWindow(main);
    PumpUntil([&] { return GetForegroundWindow() == main; }, 2000);
    // No bin\ffprobe.exe beside the program: the matting batch's start half asks for the component.
    testing::PressCtrlAltJ();
    HWND box = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (box = FindWindowW(nullptr, L"信息：")) != nullptr; }, 5000));
    if (box) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        EXPECT_EQ(owner, process.dwProcessId);
    }
}

TEST(Splash, ShowsASayingAtOnceAndTheCloseLabelDestroysIt) {
    HWND splash = ShowSplashWindow(GetModuleHandleW(nullptr));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(WindowTextOf(splash), "正在帮您加载，请稍后");
    RECT frame;
    GetWindowRect(splash, &frame);
    EXPECT_EQ(frame.right - frame.left, ScaleForDpi(600, DpiOf(splash)));
    EXPECT_EQ(frame.bottom - frame.top, ScaleForDpi(481, DpiOf(splash)));

    HWND saying = GetDlgItem(splash, 2);
    const std::string shown = WindowTextOf(saying);
    bool isSaying = false;
    for (std::string_view s : SplashSayings()) isSaying |= s == shown;
    EXPECT_TRUE(isSaying) << shown;
    EXPECT_EQ(WindowTextOf(GetDlgItem(splash, 1)), "正在加载软件，感谢您的耐心等待……");

    HWND close = GetDlgItem(splash, 3);
    EXPECT_EQ(WindowTextOf(close), "close");
    SendMessageW(splash, WM_COMMAND, MAKEWPARAM(3, STN_CLICKED), reinterpret_cast<LPARAM>(close));
    EXPECT_FALSE(IsWindow(splash));
}

}  // namespace
}  // namespace plemora
