// Plemora.exe as a user starts it: splash, main window, closing.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "app/ini_file.h"
#include "app/sayings.h"
#include "app/settings.h"
#include "app/win32/controls_win32.h"
#include "app/win32/main_window_win32.h"
#include "app/win32/splash_win32.h"
#include "media/duration_probe.h"
#include "common/gbk.h"
#include "draft_builder.h"
#include "editor_env/editor_paths.h"
#include "foundation/dpi.h"
#include "mini_media.h"
#include "plemora_version.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::HostPathForWine;
using testing::PumpUntil;
using testing::ReadBytes;
using testing::RefreshDraftList;
using testing::TempFolder;

// Carries the wanted caption into the enumeration and the window found back out; hwnd stays null
// when nothing matches.
struct FoundButton {
    std::wstring text;
    HWND hwnd = nullptr;
};

// Returning FALSE stops EnumChildWindows at the first match, and TRUE moves on to the next child.
// The buffer holds 63 characters and the terminator, so a longer caption would be cut and could
// not match.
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

// Runs a private copy of the program in a folder of its own, so settings written by one test never
// reach another. The process handles belong to the fixture: Start fills them and TearDown closes
// them.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder name with Chinese, an emoji and a space: the program must find its settings beside itself.
        folder = run.Folder("程序 🎬");
        exe = JoinPath(folder, "Plemora.exe");
        std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_EXE)), ToFsPath(exe));
    }
    void TearDown() override {
        // The handle is null if nothing was started or if a test closed it and cleared process.
        // Terminating a program that has already ended does no harm, and the wait matters because
        // Windows will not delete the exe of a running process.
        if (process.hProcess) {
            TerminateProcess(process.hProcess, 1);
            WaitForSingleObject(process.hProcess, 5000);
            CloseHandle(process.hProcess);
            CloseHandle(process.hThread);
        }
    }

    // Returns the main window, or null if the process could not be created or showed no window
    // within 20 seconds. A test may call it again once the earlier process is over and its handles
    // are closed.
    HWND Start() {
        STARTUPINFOW startup{sizeof startup};
        // The quotes keep the space in the folder's name from splitting the path. CreateProcessW
        // may write into its command line, so it needs a buffer that can be changed.
        std::wstring command = L"\"" + Wide(exe) + L"\"";
        if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &process)) {
            return nullptr;
        }
        HWND main = nullptr;
        PumpUntil(
            [&] {
                main = FindWindowW(Wide(kMainWindowClass).c_str(), Wide(MainWindowCaption()).c_str());
                // Looked for on each pass and remembered, since the splash may be gone by the time
                // a test asks.
                if (!splashSeen) splashSeen = FindWindowW(nullptr, kSplashCaption) != nullptr;
                return main != nullptr;
            },
            20000);
        return main;
    }

    // Waits up to 10 seconds for the program to end by itself. Tests read Settings only after
    // this, when the file has been written.
    bool Ended() { return WaitForSingleObject(process.hProcess, 10000) == WAIT_OBJECT_0; }
    // Gives the raw bytes of the file, which is in GBK; what is searched for has to go through
    // Utf8ToGbk first.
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
    EXPECT_TRUE(PumpUntil([] { return FindWindowW(nullptr, kSplashCaption) == nullptr; }));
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
    // Posted and not sent, so the test does not sit inside a click whose handler closes the
    // program.
    PostMessageW(close.hwnd, BM_CLICK, 0, 0);
    ASSERT_TRUE(Ended());
    // Starts as 1 so that a failed query cannot look like a clean exit.
    DWORD code = 1;
    GetExitCodeProcess(process.hProcess, &code);
    EXPECT_EQ(code, 0u);
    EXPECT_NE(Settings().find(Utf8ToGbk("选择框_显示进度=真")), std::string::npos);
}

TEST_F(AppTest, RealCtrlAltJReachesTheBatchToggle) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    // The splash has to be gone first, so that it cannot hold the foreground when the keys are
    // pressed. They are real input and go wherever the system sends them.
    ASSERT_TRUE(PumpUntil([] { return FindWindowW(nullptr, kSplashCaption) == nullptr; }));
    SetForegroundWindow(main);
    PumpUntil([&] { return GetForegroundWindow() == main; }, 10000);
    // The key starts the batch of the page in front: the matting page, whose start half, with nothing filled
    // in, answers with its message box. (The tab's selection is what the key reads.)
    HWND tabs = GetDlgItem(main, kFirstControlId + static_cast<int>(Control::高级选择夹1));
    ASSERT_NE(tabs, nullptr);
    // TCM_SETCURSEL changes the selection without notifying the parent window. It carries only an
    // index, so it works across processes.
    SendMessageW(tabs, TCM_SETCURSEL, 2, 0);
    testing::PressCtrlAltJ();
    HWND box = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (box = FindWindowW(nullptr, L"信息：")) != nullptr; }));
    // FindWindowW searches the top-level windows of every process, so the box's owner is checked
    // as well as its caption.
    if (box) {
        DWORD owner = 0;
        GetWindowThreadProcessId(box, &owner);
        EXPECT_EQ(owner, process.dwProcessId);
    }
}

// One copy per session: a second start, from wherever, brings the first copy's window back to the front and
// ends; the first copy runs on.
TEST_F(AppTest, ASecondStartShowsTheFirstCopyAndEnds) {
    HWND main = Start();
    ASSERT_NE(main, nullptr);
    // Minimized first, so that coming back to the front is a change the test can see.
    ShowWindow(main, SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(main) != FALSE; }));
    // A copy in another folder shows that the path of the exe plays no part in recognising a
    // running copy.
    const std::string other = JoinPath(run.Folder("另一个副本"), "Plemora.exe");
    std::filesystem::copy_file(ToFsPath(exe), ToFsPath(other));
    STARTUPINFOW startup{sizeof startup};
    PROCESS_INFORMATION second{};
    std::wstring command = L"\"" + Wide(other) + L"\"";
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &second));
    const bool ended = WaitForSingleObject(second.hProcess, 30000) == WAIT_OBJECT_0;
    // Keeps a failed run from leaving a second copy behind to disturb the tests that follow.
    if (!ended) TerminateProcess(second.hProcess, 1);
    EXPECT_TRUE(ended) << "the second copy kept running";
    DWORD code = 1;
    GetExitCodeProcess(second.hProcess, &code);
    CloseHandle(second.hProcess);
    CloseHandle(second.hThread);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(main) && GetForegroundWindow() == main; }));
    // A wait of zero only asks for the state: WAIT_TIMEOUT means the first copy is still running.
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 0), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_FALSE(FileExists(JoinPath(JoinPath(run.Path(), "另一个副本"), "data")));  // it never came to set up
}

HWND ControlIn(HWND main, Control control) { return FindControlIn(main, control); }

// The text a control of another process shows: GetWindowText would give its creation caption.
std::string TextIn(HWND main, Control control) {
    HWND hwnd = ControlIn(main, control);
    // One more than the text's length leaves room for the terminator that WM_GETTEXT writes. The
    // message returns the count without it, and the resize then cuts the string to that count.
    std::wstring text(static_cast<size_t>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0)) + 1, L'\0');
    text.resize(static_cast<size_t>(
        SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(text.size()), reinterpret_cast<LPARAM>(text.data()))));
    return Narrow(text);
}

// Killed in the middle of a batch, the program finds the template it had kept and puts it back as it starts.
TEST_F(AppTest, KilledInABatchTheTemplateIsBackAtTheNextStart) {
    OverrideRoamingFolder("");  // the editor's real folders, as the program's own process sees them
    const std::string draft = JoinPath(CurrentEditorPaths().draftRoot, "杀进程测试模板");
    const std::string content = JoinPath(draft, "draft_content.json");
    // The draft lies in the editor's real folder and not in a temporary one, so remains of an
    // interrupted run may still be there.
    std::filesystem::remove_all(ToFsPath(draft));
    ASSERT_TRUE(draftgen::WriteDraftFolder(draft, draftgen::SampleTemplate("D:/模板素材")));
    const std::string userTemplate = ReadBytes(content);
    // A failed ASSERT returns from the test at once; the destructor removes the draft on that path
    // too.
    struct Cleanup {
        std::string folder;
        ~Cleanup() { std::filesystem::remove_all(ToFsPath(folder)); }
    } cleanup{draft};

    TempFolder clips, output;
    clips.Write("片段.mp4", testing::MiniMp4(12.5));
    CreateDirectoryTree(JoinPath(folder, "bin"));
    std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_FIXED_PROBE)), ToFsPath(ProbeToolPath(folder)));
    // The same folder as in SetUp, reached through run. The duration given agrees with the 12.5
    // seconds of the clip written above.
    run.Write("程序 🎬\\bin\\ffprobe-answer.txt", "[format]\r\nduration=12.500000\r\n");
    // Saved before the program first starts, so that it comes up with both folders already filled
    // in.
    IniFile settings;
    settings.Set(kEditBoxSection, NameOf(Control::编辑框_单视频素材文件夹), clips.Path());
    settings.Set(kEditBoxSection, NameOf(Control::编辑框_单视频成品), output.Path());
    ASSERT_TRUE(settings.Save(SettingsFile(folder)));

    const std::string log = JoinPath(folder, "editor.log");
    PROCESS_INFORMATION editor{};
    std::wstring command = L"\"" + Wide(HostPathForWine(PLEMORA_SIM_EDITOR)) + L"\" \"" +
                           Wide(CurrentEditorPaths().draftRoot) + L"\" \"" + Wide(output.Path()) + L"\" \"" +
                           Wide(log) + L"\"";
    STARTUPINFOW startup{sizeof startup};
    ASSERT_TRUE(
        CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &editor));
    // Locals are destroyed in reverse order, so the simulated editor is ended before the output
    // folder and the draft it works in are removed.
    struct EditorEnd {
        PROCESS_INFORMATION& p;
        ~EditorEnd() {
            TerminateProcess(p.hProcess, 0);
            WaitForSingleObject(p.hProcess, 5000);
            CloseHandle(p.hProcess);
            CloseHandle(p.hThread);
        }
    } editorEnd{editor};
    // The batch needs an editor window to work with, so the program is started only once this one
    // can be found.
    ASSERT_TRUE(PumpUntil([] { return FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro") != nullptr; }, 20000));

    HWND main = Start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(RefreshDraftList(ControlIn(main, Control::按钮13), ControlIn(main, Control::组合框_草稿箱)));
    const std::wstring draftName = L"杀进程测试模板";
    // The -1 makes the search cover the whole list from its first entry. Selecting this way sends
    // the parent no change notice; the click on 按钮8 below is what loads the draft.
    ASSERT_NE(SendMessageW(ControlIn(main, Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(draftName.c_str())),
              CB_ERR);
    SendMessageW(ControlIn(main, Control::按钮8), BM_CLICK, 0, 0);
    // The load is finished once the template's own clip is listed; starting the batch earlier
    // would run it without its material. On failure the program's log is printed.
    ASSERT_TRUE(
        PumpUntil([&] { return TextIn(main, Control::组合框_待替换素材) == "D:/模板素材/模板片段.mp4"; }, 20000))
        << TextIn(main, Control::编辑框_显示日志);
    SendMessageW(ControlIn(main, Control::按钮9), BM_CLICK, 0, 0);
    // The first click comes after the draft was rewritten for the clip.
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find("click list 288,286") != std::string::npos; }, 30000))
        << ReadBytes(log);
    // TerminateProcess gives the program no chance to run its own clean-up, so the draft stays as
    // the batch left it.
    TerminateProcess(process.hProcess, 9);
    WaitForSingleObject(process.hProcess, 5000);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    // Cleared because the handles are closed: if the next Start failed, TearDown would otherwise
    // use them again.
    process = {};
    // Without a changed draft at this point, the comparison after the restart would prove nothing.
    ASSERT_NE(ReadBytes(content), userTemplate);

    main = Start();
    ASSERT_NE(main, nullptr);
    // Compared without waiting: the template has to be back by the time the main window can be
    // found. Only the log line below is given time to appear.
    EXPECT_EQ(ReadBytes(content), userTemplate);
    EXPECT_FALSE(FileExists(content + ".plemora-template"));
    EXPECT_TRUE(PumpUntil(
        [&] { return TextIn(main, Control::编辑框_显示日志).find("【杀进程测试模板】还原") != std::string::npos; },
        5000))
        << TextIn(main, Control::编辑框_显示日志);
}

// Both programs carry the version of the build and a manifest, as Windows shows them in a file's properties.
TEST(Versions, BothProgramsCarryTheVersionAndAManifest) {
    for (const char* exe : {PLEMORA_EXE, PLEMORA_DRAFT_EXE}) {
        SCOPED_TRACE(exe);
        const std::wstring path = Wide(HostPathForWine(exe));
        DWORD ignored = 0;
        // The size is 0 when a file has no version resource, which leaves the vector empty and
        // fails the next check.
        std::vector<char> info(GetFileVersionInfoSizeW(path.c_str(), &ignored));
        ASSERT_FALSE(info.empty());
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
        wchar_t* version = nullptr;
        UINT length = 0;
        // The block is named by language 0804 and code page 04b0, and has to match the one in the
        // resource exactly. The pointer returned leads into info, so it is not freed and info must
        // outlive it.
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\StringFileInfo\\080404b0\\FileVersion",
                                   reinterpret_cast<void**>(&version), &length));
        // The length counts the terminating zero, which is dropped here; the test for 0 keeps the
        // subtraction from wrapping round.
        EXPECT_EQ(Narrow(std::wstring(version, length ? length - 1 : 0)), PLEMORA_VERSION_TEXT);
        // Loaded as data only: the resources can be read, but no code of the program runs.
        HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
        ASSERT_NE(module, nullptr);
        EXPECT_NE(FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)), nullptr);  // RT_MANIFEST
        FreeLibrary(module);
    }
}

TEST(Splash, ShowsASayingAtOnceAndTheCloseLabelDestroysIt) {
    // Made in the test's own process, so its controls can be read and messaged directly.
    HWND splash = ShowSplashWindow(GetModuleHandleW(nullptr));
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(WindowTextOf(splash), "正在帮您加载，请稍后");
    RECT frame;
    GetWindowRect(splash, &frame);
    // The size is given at 96 DPI and grows with the display: at 144 DPI the 600 becomes 900.
    EXPECT_EQ(frame.right - frame.left, ScaleToDpi(600, DpiOf(splash)));
    EXPECT_EQ(frame.bottom - frame.top, ScaleToDpi(481, DpiOf(splash)));

    HWND saying = GetDlgItem(splash, 2);
    const std::string shown = WindowTextOf(saying);
    bool isSaying = false;
    // Which saying is shown is not fixed, so any one from the list will do.
    for (std::string_view s : SplashSayings()) isSaying |= s == shown;
    EXPECT_TRUE(isSaying) << shown;
    EXPECT_EQ(WindowTextOf(GetDlgItem(splash, 1)), "正在加载软件，感谢您的耐心等待……");

    HWND close = GetDlgItem(splash, 3);
    EXPECT_EQ(WindowTextOf(close), "close");
    // Imitates the notice a static control sends its parent when clicked. SendMessageW returns
    // only after it has been handled, so the window must already be gone on the next line.
    SendMessageW(splash, WM_COMMAND, MAKEWPARAM(3, STN_CLICKED), reinterpret_cast<LPARAM>(close));
    EXPECT_FALSE(IsWindow(splash));
}

}  // namespace
}  // namespace plemora
