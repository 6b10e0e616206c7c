// Both batches end to end: the program's window in this process, the simulated editor in its own, real
// folders, the fixed-answer probe, and real mouse and keyboard input between them.
#include <windows.h>

#include <commctrl.h>
#include <objidl.h>
#include <tlhelp32.h>
// GDI+ needs min/max from the Windows headers' era.
#include <algorithm>
namespace Gdiplus {
using std::max;
using std::min;
}  // namespace Gdiplus
#include <gdiplus.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "app/ini_file.h"
#include "app/settings.h"
#include "app/win32/main_window_win32.h"
#include "app/win32/messages.h"
#include "app/win32/calibration_dialog_win32.h"
#include "app/win32/pause_dialog_win32.h"
#include "app/win32/trial_dialog_win32.h"
#include "app/win32/variation_dialog_win32.h"
#include "batch/batch_preflight.h"
#include "batch/batch_runs.h"
#include "batch/morning_page.h"
#include "common/file_search.h"
#include "common/local_time.h"
#include "common/ascii.h"
#include "common/atomic_file.h"
#include "common/png.h"
#include "media/duration_probe.h"
#include "batch/template_keeper.h"
#include "common/file_search.h"
#include "common/path_names.h"
#include "common/gbk.h"
#include "draft_builder.h"
#include "drafts/clip_variation.h"
#include "drafts/template_state.h"
#include "editor_env/editor_paths.h"
#include "mini_media.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::HostPathForWine;
using testing::PumpFor;
using testing::PumpUntil;
using testing::ReadBytes;
using testing::RefreshDraftList;
using testing::TempFolder;
using testing::XServerInput;

// A picture's pixel at a screen point, read back by GDI+; CLR_INVALID when there is none.
COLORREF PixelOf(const std::string& file, POINT screen) {
    static const ULONG_PTR token = [] {
        ULONG_PTR t = 0;
        Gdiplus::GdiplusStartupInput input;
        Gdiplus::GdiplusStartup(&t, &input, nullptr);
        return t;
    }();
    const std::wstring path = Wide(file);
    Gdiplus::Bitmap image(path.c_str());
    Gdiplus::Color colour;
    if (!token || image.GetLastStatus() != Gdiplus::Ok ||
        image.GetPixel(screen.x - GetSystemMetrics(SM_XVIRTUALSCREEN), screen.y - GetSystemMetrics(SM_YVIRTUALSCREEN),
                       &colour) != Gdiplus::Ok)
        return CLR_INVALID;
    return RGB(colour.GetR(), colour.GetG(), colour.GetB());
}

// The colours of the screen inside `area`, as many as a text and its ground give at least.
bool ShowsText(RECT area) {
    const int width = area.right - area.left, height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    std::vector<COLORREF> colours;
    for (int y = 0; y < height; y += 2)
        for (int x = 0; x < width; x += 2) colours.push_back(GetPixel(screen, area.left + x, area.top + y));
    ReleaseDC(nullptr, screen);
    std::sort(colours.begin(), colours.end());
    return std::unique(colours.begin(), colours.end()) - colours.begin() >= 4;
}

// The client area of a window, on the screen.
RECT ClientOnScreen(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
    return client;
}

// The screen inside `area` as a PNG file among the pages' screenshots (build/page-screenshots), once `painted`
// shows its text (a window is painted a moment after it shows). False until then, or when it cannot be written.
bool SaveScreenArea(RECT area, RECT painted, const std::string& name) {
    if (!ShowsText(painted)) return false;
    const int width = area.right - area.left, height = area.bottom - area.top;
    if (width <= 0 || height <= 0) return false;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ before = SelectObject(memory, picture);
    const bool copied = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != 0;
    SelectObject(memory, before);
    GdiFlush();
    std::vector<uint32_t> pixels;
    if (copied && bits) {
        const auto* first = static_cast<const uint32_t*>(bits);
        pixels.assign(first, first + static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    DeleteObject(picture);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (pixels.empty()) return false;
    const std::string folder = HostPathForWine(PLEMORA_PAGE_SCREENSHOTS);
    CreateDirectoryTree(folder);
    return WriteFileAtomically(JoinPath(folder, name), EncodePng(width, height, pixels));
}

// The program's visible windows that lie over one of the editor's, each as "class (rect) over the editor".
std::vector<std::string> WindowsOverTheEditor() {
    struct Look {
        std::vector<std::pair<RECT, std::string>> ours;  // above the window looked at: top-level windows come in Z order
        std::vector<std::string> over;
    } look;
    EnumWindows(
        [](HWND hwnd, LPARAM lp) -> BOOL {
            auto& look = *reinterpret_cast<Look*>(lp);
            if (!IsWindowVisible(hwnd)) return TRUE;
            RECT place{};
            GetWindowRect(hwnd, &place);
            DWORD process = 0;
            GetWindowThreadProcessId(hwnd, &process);
            wchar_t name[64]{}, title[64]{};
            GetClassNameW(hwnd, name, 64);
            GetWindowTextW(hwnd, title, 64);
            if (process == GetCurrentProcessId()) {
                look.ours.emplace_back(place, Narrow(name) + " (" + std::to_string(place.left) + "," +
                                                  std::to_string(place.top) + "," + std::to_string(place.right) +
                                                  "," + std::to_string(place.bottom) + ")");
            } else if (std::wstring_view(name) == L"Qt5152QWindowOwnDCIcon" && std::wstring_view(title) == L"JianyingPro") {
                for (const auto& [mine, what] : look.ours) {
                    RECT both{};
                    if (IntersectRect(&both, &mine, &place)) look.over.push_back(what + " over the editor");
                }
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&look));
    return look.over;
}

// Waits on another thread than the window's, which is busy in a menu's or a dialog's own loop meanwhile.
template <typename Pred>
bool WaitOffTheWindow(Pred pred, std::chrono::seconds bound) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class BatchEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        OverrideRoamingFolder(JoinPath(appData.Path(), "Roaming\\"));
        draftRoot = CurrentEditorPaths().draftRoot;
        ASSERT_TRUE(
            draftgen::WriteDraftFolder(JoinPath(draftRoot, "带货模板"), draftgen::SampleTemplate("D:/模板素材")));
        std::filesystem::copy(ToFsPath(testing::FixturePath("drafts\\plemora")),
                              ToFsPath(JoinPath(draftRoot, "plemora")));
        // The editor opens the draft changed last; until the matting batch rewrites it, that is not this one.
        const auto matting = ToFsPath(JoinPath(JoinPath(draftRoot, "plemora"), "draft_content.json"));
        std::filesystem::last_write_time(matting, std::filesystem::last_write_time(matting) - std::chrono::hours(48));
        CreateDirectoryTree(JoinPath(run.Path(), "bin"));
        std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_FIXED_PROBE)), ToFsPath(ProbeToolPath(run.Path())));
        run.Write("bin\\ffprobe-answer.txt", "[format]\r\nduration=12.500000\r\n");
        StartEditor();
        MainWindowOptions options;
        options.runFolder = run.Path();
        options.endProcessOnClose = false;
        if (!realMessageBoxes)
            options.messageSink = [this](std::string_view text, std::string_view) { messages.emplace_back(text); };
        options.questionSink = [this](std::string_view text) {
            questions.emplace_back(text);
            return answer;
        };
        options.openPage = [this](const std::string& page) { pages.push_back(page); };
        window = MainWindow::Create(GetModuleHandleW(nullptr), std::move(options));
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return window->DraftsChosenAtStart(); }));  // before the test lists them
        // Out of the editor's way: the scripts click wherever the editor's windows are.
        SetWindowPos(window->Handle(), nullptr, 1450, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        Set(Control::编辑框_单视频成品, output.Path());
        Set(Control::编辑框_移动目标, used.Path());
        Click(Control::单选框_移动目标);
    }
    void TearDown() override {
        window.reset();
        StopAllWorkers(std::chrono::seconds(5));
        EndEditor();
        EndEditorsStartedByTheBatch();
    }
    // The editor as the user starts it: a program of its own, without arguments, its options in a file beside it.
    // A restart by the batch starts this same program.
    void StartInstalledEditor(const std::string& options) {
        EndEditor();
        std::filesystem::remove(ToFsPath(log));
        installedEditor = JoinPath(editorHome.Path(), "JianyingPro.exe");
        if (!FileExists(installedEditor))
            std::filesystem::copy_file(ToFsPath(HostPathForWine(PLEMORA_SIM_EDITOR)), ToFsPath(installedEditor));
        std::filesystem::remove(ToFsPath(JoinPath(editorHome.Path(), "sim-editor.started")));
        editorHome.Write("sim-editor.options", "\xEF\xBB\xBF\"" + draftRoot + "\" \"" + output.Path() + "\" \"" + log +
                                                   "\" 9000 \"" + options + "\"\r\n");
        std::wstring command = L"\"" + Wide(installedEditor) + L"\"";
        STARTUPINFOW startup{sizeof startup};
        ASSERT_TRUE(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &editor));
        ASSERT_TRUE(PumpUntil([] { return FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro") != nullptr; }, 20000));
    }
    // Those the test did not start itself, with or without a window.
    void EndEditorsStartedByTheBatch() {
        const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE) return;
        PROCESSENTRY32W entry{sizeof entry};
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            if (_wcsicmp(entry.szExeFile, L"JianyingPro.exe") != 0) continue;
            if (const HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID)) {
                TerminateProcess(process, 0);
                WaitForSingleObject(process, 5000);
                CloseHandle(process);
            }
        }
        CloseHandle(snapshot);
    }
    void SaveBatchSettings(std::initializer_list<std::pair<std::string_view, std::string_view>> values) {
        IniFile settings;
        for (const auto& [key, value] : values) settings.Set(kBatchSection, key, value);
        ASSERT_TRUE(settings.Save(SettingsFile(run.Path())));
    }
    std::string DayFolder() {
        return JoinPath(BatchLogFolder(run.Path()), FormatLocalTime(std::chrono::system_clock::now(), "%Y-%m-%d"));
    }
    // Each row 成功, its product holding its own clip's video.
    void ExpectEveryClipMade(int rows) {
        for (int row = 0; row < rows; ++row) {
            const std::string clip = Cell(kSingleVideoList, row, 1);
            SCOPED_TRACE(clip);
            EXPECT_EQ(Cell(kSingleVideoList, row, 4), "成功") << ReadBytes(log) << DayLog();
            EXPECT_NE(ReadBytes(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")).find("video1=" + clip),
                      std::string::npos);
        }
    }
    void EndEditor() {
        if (!editor.hProcess) return;
        TerminateProcess(editor.hProcess, 0);
        WaitForSingleObject(editor.hProcess, 5000);
        CloseHandle(editor.hProcess);
        CloseHandle(editor.hThread);
        editor = {};
    }
    void RestartEditor(const std::wstring& options) {
        EndEditor();
        std::filesystem::remove(ToFsPath(log));
        StartEditor(options);
    }
    std::string Template(std::string_view draft) {
        return ReadBytes(JoinPath(JoinPath(draftRoot, draft), "draft_content.json"));
    }
    // The editor's log without its pictures' changes ("moving", "still"): what it was sent, and what it did.
    std::string EditorLog() {
        const std::string text = ReadBytes(log);
        std::string kept;
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string_view line(text.data() + at, end + 1 - at);
            if (!line.starts_with("moving ") && !line.starts_with("still ")) kept += line;
        }
        return kept;
    }
    // Plemora's own log of the day: every click it sent, among the rest.
    std::string DayLog() {
        std::string all;
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(BatchLogFolder(run.Path())), ec))
            all += ReadBytes(FromFsPath(entry.path()));
        return all;
    }
    // A failed row's picture of the screen, in the day's folder beside the log.
    std::string FailurePicture(int row, const std::string& clip) {
        return JoinPath(JoinPath(BatchLogFolder(run.Path()), FormatLocalTime(std::chrono::system_clock::now(), "%Y-%m-%d")),
                        "第" + std::to_string(row) + "个-" + FileNameOf(clip) + ".png");
    }
    static int Occurrences(const std::string& text, std::string_view part) {
        int n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
        return n;
    }
    void RunSingleVideoBatchTo(int rows) {
        Click(Control::按钮9);
        ASSERT_TRUE(PumpUntil([&] { return Caption(Control::按钮9) == "开始批量处理"; }, 180000)) << ReadBytes(log);
        ASSERT_EQ(window->View().RowCount(kSingleVideoList), rows) << ReadBytes(log);
    }
    void AnalyseTemplate() {
        ASSERT_TRUE(RefreshDrafts());
        SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(L"带货模板"));
        Click(Control::按钮8);
        ASSERT_TRUE(PumpUntil([&] { return Caption(Control::组合框_待替换素材) == "D:/模板素材/模板片段.mp4"; }));
    }

    void StartEditor(const std::wstring& options = L"") {
        log = JoinPath(run.Path(), "editor.log");
        std::wstring command = L"\"" + Wide(HostPathForWine(PLEMORA_SIM_EDITOR)) + L"\" \"" + Wide(draftRoot) +
                               L"\" \"" + Wide(output.Path()) + L"\" \"" + Wide(log) + L"\" 9000 \"" + options + L"\"";
        STARTUPINFOW startup{sizeof startup};
        ASSERT_TRUE(
            CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &editor));
        ASSERT_TRUE(PumpUntil([] { return FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro") != nullptr; }, 20000));
    }
    void BringEditorForward() {
        HWND list = FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro");
        SetForegroundWindow(list);
        SetWindowPos(list, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        PumpUntil([&] { return GetForegroundWindow() == list; }, 10000);
    }
    void Set(Control control, const std::string& text) { SetWindowTextW(window->Hwnd(control), Wide(text).c_str()); }
    // As the user's click: the program's window comes to the front first.
    void Click(Control control) {
        SetForegroundWindow(window->Handle());
        PumpUntil([&] { return GetForegroundWindow() == window->Handle(); }, 10000);
        SendMessageW(window->Hwnd(control), BM_CLICK, 0, 0);
    }
    bool RefreshDrafts() {
        SetForegroundWindow(window->Handle());
        return RefreshDraftList(window->Hwnd(Control::按钮13), window->Hwnd(Control::组合框_草稿箱));
    }
    std::string Caption(Control control) { return WindowTextOf(window->Hwnd(control)); }
    // Clicks the notification-area icon as the shell tells of it, and chooses the menu's `item` (from 1) with the
    // keyboard; with `screenshot`, the menu is saved under that name first.
    void ChooseFromTrayMenu(int item, const std::string& screenshot = {}) {
        std::atomic<bool> chosen{false};
        std::thread user([&] {
            HWND menu = nullptr;
            if (!WaitOffTheWindow(
                    [&] {
                        menu = FindWindowW(L"#32768", nullptr);
                        return menu && IsWindowVisible(menu);
                    },
                    std::chrono::seconds(30)))
                return;
            if (!screenshot.empty()) {
                // The menu and the corner of the notification area it came from.
                RECT area{};
                GetWindowRect(menu, &area);
                area.left -= 240, area.top -= 120;
                area.right = GetSystemMetrics(SM_CXSCREEN), area.bottom = GetSystemMetrics(SM_CYSCREEN);
                EXPECT_TRUE(WaitOffTheWindow([&] { return SaveScreenArea(area, ClientOnScreen(menu), screenshot); },
                                             std::chrono::seconds(10)));
            }
            for (int k = 0; k < item; ++k) PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
            PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
            chosen = true;
        });
        PostMessageW(window->Handle(), kTrayMessage, 1, WM_RBUTTONUP);
        const bool closed = PumpUntil([&] { return chosen && !IsWindowVisible(FindWindowW(L"#32768", nullptr)); });
        user.join();
        ASSERT_TRUE(chosen && closed);
    }
    std::string Cell(Control list, int row, int column) { return window->View().Cell(list, row, column); }

    TempFolder appData, run, clips, output, used, backgrounds, editorHome;
    std::string draftRoot, log, installedEditor;
    PROCESS_INFORMATION editor{};
    std::unique_ptr<MainWindow> window;
    std::vector<std::string> messages, questions, pages;
    bool answer = true;
    bool realMessageBoxes = false;  // as the user meets them, for a test to answer or leave
};

TEST_F(BatchEndToEnd, SingleVideoThenMattingThenTheHotkeyStops) {
    const std::string first = clips.Write("片段 一.mp4", testing::MiniMp4(12.5)),
                      second = clips.Write("片段😀二.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    SendMessageW(window->Hwnd(Control::选择框_自动识别字幕), BM_SETCHECK, BST_CHECKED, 0);
    const std::string userTemplate = Template("带货模板");
    // As right after pressing the start button: the program's own window in front, over the editor.
    SetWindowPos(window->Handle(), HWND_TOP, 90, 90, 0, 0, SWP_NOSIZE);
    // The user's pointer, somewhere away from the editor: the batch must leave it there.
    const POINT before{1500, 850};
    SetCursorPos(before.x, before.y);
    ASSERT_TRUE(PumpUntil(
        [&] {
            POINT now{};
            return GetCursorPos(&now) && now.x == before.x && now.y == before.y;
        },
        3000));
    const auto started = std::chrono::steady_clock::now();
    Click(Control::按钮9);
    ASSERT_TRUE(PumpUntil([&] { return Caption(Control::按钮9) == "开始批量处理"; }, 180000)) << ReadBytes(log);
    const auto singleSeconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started);
    ASSERT_EQ(window->View().RowCount(kSingleVideoList), 2) << ReadBytes(log);
    for (int row = 0; row < 2; ++row) {
        const std::string clip = Cell(kSingleVideoList, row, 1);
        EXPECT_EQ(Cell(kSingleVideoList, row, 4), "成功") << clip << "\n" << ReadBytes(log);
        // The editor exported the draft rewritten for this clip, and it was filed under the clip's name.
        const std::string product = ReadBytes(JoinPath(output.Path(), FileNameOf(clip) + ".mp4"));
        EXPECT_NE(product.find("video1=" + clip), std::string::npos) << product;
        EXPECT_NE(product.find("duration=10500000"), std::string::npos) << product;
        // The subtitles recognised for this clip, and none the editor saved into the draft for the one before.
        EXPECT_TRUE(product.ends_with(";subtitles=[" + clip + "]")) << product;
        EXPECT_TRUE(FileExists(JoinPath(used.Path(), FileNameOf(clip, true))));
    }
    EXPECT_FALSE(FileExists(first));
    EXPECT_FALSE(FileExists(second));
    EXPECT_EQ(Template("带货模板"), userTemplate);
    // The morning page beside the report, named in the status bar.
    std::vector<std::string> reports;
    ASSERT_EQ(FindFiles(output.Path(), "批量报告-*.csv", reports, {.fullPaths = true}), 1u);
    const std::string page = MorningPagePath(reports[0]);
    EXPECT_NE(ReadBytes(page).find(Cell(kSingleVideoList, 1, 1)), std::string::npos) << page;
    wchar_t pane[1024]{};
    SendMessageW(window->Hwnd(Control::状态条1), SB_GETTEXTW, 2, reinterpret_cast<LPARAM>(pane));
    EXPECT_TRUE(Narrow(pane).ends_with("，报告：" + page)) << Narrow(pane);
    // Every click the program sent reached the editor. After recognition the editor's progress window is hidden
    // but kept, in front of the editing window: Ctrl+E went to the editing window all the same.
    const std::string editorLog = ReadBytes(log), dayLog = DayLog();
    EXPECT_EQ(Occurrences(editorLog, "key ctrl+e in editing\n"), 2) << editorLog;
    EXPECT_EQ(Occurrences(editorLog, "(hidden)"), 0) << editorLog;
    EXPECT_EQ(Occurrences(editorLog, "\nclick "), Occurrences(dayLog, "：点击")) << dayLog << editorLog;
    EXPECT_GE(Occurrences(dayLog, "：点击"), 2 * 6);
    // Once whatever input is still on its way has arrived, the pointer is where the user left it.
    POINT after{};
    EXPECT_TRUE(PumpUntil([&] { return GetCursorPos(&after) && after.x == before.x && after.y == before.y; }))
        << after.x << "," << after.y << " instead of " << before.x << "," << before.y;

    // Matting: two clips, one background picture, an editor that needs 9 s to matte.
    const std::string third = clips.Write("人物 三.mp4", testing::MiniMp4(12.5)),
                      fourth = clips.Write("人物 四.mp4", testing::MiniMp4(12.5));
    const std::string picture = backgrounds.Write("海边.jpg", "j");
    Set(Control::编辑框_抠图素材, clips.Path());
    Set(Control::编辑框_抠图背景, backgrounds.Path());
    Click(Control::按钮11);
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty() && messages.back() == "环境正常，可以进行制作了"; }));
    const std::string mattingTemplate = Template("plemora");
    Click(Control::按钮10);
    ASSERT_TRUE(PumpUntil([&] { return Caption(Control::按钮10) == "开始抠图换背景"; }, 180000)) << ReadBytes(log);
    ASSERT_EQ(window->View().RowCount(kMattingList), 2) << Cell(kMattingList, 0, 4) << "\n"
                                                        << DayLog() << ReadBytes(log);
    for (int row = 0; row < 2; ++row) {
        const std::string clip = Cell(kMattingList, row, 1);
        EXPECT_EQ(Cell(kMattingList, row, 4), "成功") << clip << "\n" << ReadBytes(log);
        const std::string product = ReadBytes(JoinPath(output.Path(), FileNameOf(clip, true)));
        EXPECT_NE(product.find("video1=" + picture + ";video2=" + clip), std::string::npos) << product;
        EXPECT_EQ(Cell(kMattingList, row, 3), "10.5");  // 12.5 s less the 2 s the template trims
    }
    EXPECT_NE(ReadBytes(log).find("refused: matting"), std::string::npos);
    EXPECT_EQ(Template("plemora"), mattingTemplate);

    // Ctrl+Alt+J stops the batch started last at once, and nothing more reaches the editor.
    clips.Write("人物 五.mp4", testing::MiniMp4(12.5));
    Click(Control::按钮10);
    ASSERT_TRUE(PumpUntil(
        [&] { return window->View().RowCount(kMattingList) == 1 && Cell(kMattingList, 0, 4) == "3秒后开始"; }, 30000));
    ASSERT_TRUE(PumpUntil([&] { return EditorLog().ends_with("click list 288,286\n"); }));  // the first click
    testing::PressCtrlAltJ();
    ASSERT_TRUE(PumpUntil([&] { return Caption(Control::按钮10) == "开始抠图换背景"; }));
    // Nothing can be waited for here: the test is that nothing comes, over the time the script would have clicked.
    const std::string logAtStop = EditorLog();
    PumpFor(6000);
    EXPECT_EQ(EditorLog(), logAtStop);
    // The editor still has the rewritten draft open and saves it as its window closes: only then, at the next
    // start, the template goes back.
    EXPECT_NE(Template("plemora"), mattingTemplate);
    PostMessageW(FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro"), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return EditorLog().ends_with("close editing\n"); })) << ReadBytes(log);
    EXPECT_EQ(RestoreAbandonedTemplates(draftRoot), std::vector<std::string>{"plemora"});
    EXPECT_EQ(Template("plemora"), mattingTemplate);
    std::printf("[ timing ] single-video batch of two clips: %lld s\n", static_cast<long long>(singleSeconds.count()));
}

// While a batch runs its icon is in the notification area, the batch's progress as its tip. Its menu brings the
// window back and stops the batch as the 停止 button does; the icon goes with the batch.
TEST_F(BatchEndToEnd, TheNotificationAreaMenuShowsTheWindowAndStopsTheBatch) {
    for (const char* name : {"片段 1.mp4", "片段 2.mp4"}) clips.Write(name, testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    // The menu alone in its corner, for its picture: no floating balloon beside it.
    SendMessageW(window->Hwnd(Control::选择框_显示进度), BM_SETCHECK, BST_UNCHECKED, 0);
    EXPECT_FALSE(window->Tray().Shown());
    Click(Control::按钮9);
    ASSERT_TRUE(PumpUntil([&] { return window->Tray().Shown(); }));
    EXPECT_TRUE(Narrow(window->Tray().Tip()).starts_with("当前处理第1个，一共有2个")) << Narrow(window->Tray().Tip());
    // The shell took it: the notification area shows.
    EXPECT_TRUE(PumpUntil([] {
        HWND tray = FindWindowW(L"Shell_TrayWnd", nullptr);
        return tray && IsWindowVisible(tray);
    }));
    // The pointer where the icon is clicked, in the notification area's corner.
    SetCursorPos(1560, 890);
    ShowWindow(window->Handle(), SW_MINIMIZE);
    ASSERT_TRUE(PumpUntil([&] { return IsIconic(window->Handle()) != FALSE; }));
    ChooseFromTrayMenu(2);  // 显示 Plemora
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(window->Handle()); }));
    EXPECT_EQ(Caption(Control::按钮9), "停止");
    ChooseFromTrayMenu(1, "tray-menu.png");  // 停止批量处理
    ASSERT_TRUE(PumpUntil([&] { return Caption(Control::按钮9) == "开始批量处理"; }));
    EXPECT_FALSE(window->Tray().Shown());
    // Stopped in the first clip, as by the button: the night's end says so.
    EXPECT_TRUE(PumpUntil([&] {
        return DayLog().find("结束：完成 0 个，失败 0 个，已停止 1 个，未处理 1 个，跳过 0 个") != std::string::npos;
    })) << DayLog();
}

// A real click into the editor in the middle of clip 2, from the X server as a hand on the mouse gives it: the batch
// sends nothing more and asks. On 继续 clip 2 is made from its start and every clip ends 成功. All the while no
// window of the program's lies over the editor's.
TEST_F(BatchEndToEnd, ARealClickPausesTheNightAndContinueMakesEveryClip) {
    RestartEditor(L"open-ms=4000");  // the draft opens slowly: the click comes while the batch waits for it
    for (const char* name : {"片段 1.mp4", "片段 2.mp4", "片段 3.mp4"}) clips.Write(name, testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    std::atomic<bool> answered{false};
    std::string logAtQuestion;
    std::thread user([&] {
        if (!WaitOffTheWindow([&] { return Occurrences(ReadBytes(log), "click list 288,286") == 2; },
                              std::chrono::seconds(180)))
            return;
        // Into the draft list, where nothing is to be clicked.
        if (!XServerInput(L"mousemove 800 600 click 1")) return;
        HWND question = nullptr;
        if (!WaitOffTheWindow(
                [&] {
                    question = FindWindowW(L"#32770", Wide(kPauseDialogTitle).c_str());
                    return question && IsWindowVisible(question);
                },
                std::chrono::seconds(120)))
            return;
        logAtQuestion = EditorLog();
        RECT area{};
        GetWindowRect(question, &area);
        InflateRect(&area, 40, 30);
        EXPECT_TRUE(WaitOffTheWindow([&] { return SaveScreenArea(area, ClientOnScreen(question), "pause-dialog.png"); },
                                     std::chrono::seconds(10)));
        SetForegroundWindow(question);
        SendMessageW(GetDlgItem(question, kPauseGoOn), BM_CLICK, 0, 0);
        answered = true;
    });
    std::vector<std::string> over;
    Click(Control::按钮9);
    const bool ended = PumpUntil(
        [&] {
            for (std::string& what : WindowsOverTheEditor()) over.push_back(std::move(what));
            return Caption(Control::按钮9) == "开始批量处理";
        },
        240000);
    user.join();
    const std::string editorLog = EditorLog();
    ASSERT_TRUE(ended && answered) << editorLog;
    ExpectEveryClipMade(3);
    // The user's click, the last thing the editor heard before the question; after 继续 the clip's windows are
    // closed and it is made again.
    const size_t at = editorLog.find("click list ", editorLog.rfind("click list 288,286\n", logAtQuestion.size()) + 1);
    ASSERT_NE(at, std::string::npos) << editorLog;
    const std::string click = editorLog.substr(at, editorLog.find('\n', at) + 1 - at);
    EXPECT_NE(click, "click list 288,286\n");
    EXPECT_TRUE(logAtQuestion.ends_with(click)) << logAtQuestion;
    EXPECT_EQ(editorLog.substr(at + click.size(), 14), "close editing\n") << editorLog;
    EXPECT_EQ(Occurrences(editorLog, "key ctrl+e in editing\n"), 3) << editorLog;
    EXPECT_EQ(Occurrences(editorLog, "click list 288,286\n"), 4) << editorLog;
    const std::string dayLog = DayLog();
    EXPECT_NE(dayLog.find("第 2 个视频：" + std::string(kPausedMessage)), std::string::npos) << dayLog;
    EXPECT_NE(dayLog.find("第 2 个视频：继续批量处理"), std::string::npos) << dayLog;
    EXPECT_TRUE(over.empty()) << over.front();
}

// The step-by-step trial: the first clip only, each click and key asked about first on a picture of the editor,
// with a picture before and after every step. A second trial stopped at its third step sends nothing more and
// leaves the template as the user made it.
TEST_F(BatchEndToEnd, AStepByStepTrialShowsEveryStepAndStopsWhereTheUserSays) {
    for (const char* name : {"片段 1.mp4", "片段 2.mp4"}) clips.Write(name, testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    SendMessageW(window->Hwnd(Control::选择框_自动识别字幕), BM_SETCHECK, BST_CHECKED, 0);
    const std::string userTemplate = Template("带货模板");
    // Answers each question as it comes: 继续 up to `stopAt` (0: never), where it says 停止.
    const auto trial = [&](int stopAt, std::vector<std::string>& labels, std::string& logAtStop) {
        std::atomic<bool> ended{false};
        std::thread user([&] {
            while (!ended) {
                HWND question = nullptr;
                if (!WaitOffTheWindow(
                        [&] {
                            question = FindWindowW(L"#32770", Wide(kTrialDialogTitle).c_str());
                            return ended || (question && IsWindowVisible(question));
                        },
                        std::chrono::seconds(120)) ||
                    ended)
                    return;
                wchar_t label[256]{};
                GetDlgItemTextW(question, kTrialLabelId, label, 256);
                labels.push_back(Narrow(label));
                if (labels.size() == 1 && stopAt == 0) {
                    RECT area{};
                    GetWindowRect(question, &area);
                    InflateRect(&area, 30, 24);
                    EXPECT_TRUE(WaitOffTheWindow(
                        [&] { return SaveScreenArea(area, ClientOnScreen(question), "trial-step.png"); },
                        std::chrono::seconds(10)));
                }
                const bool stop = static_cast<int>(labels.size()) == stopAt;
                if (stop) logAtStop = ReadBytes(log);
                SetForegroundWindow(question);
                SendMessageW(GetDlgItem(question, stop ? kTrialStop : kTrialGoOn), BM_CLICK, 0, 0);
                if (!WaitOffTheWindow([&] { return !IsWindow(question); }, std::chrono::seconds(30))) return;
            }
        });
        messages.clear();
        Click(Control::按钮_单步试运行);
        const bool done = PumpUntil(
            [&] {
                return Caption(Control::按钮9) == "开始批量处理" && !messages.empty() &&
                       messages.back().starts_with("单步试运行");
            },
            240000);
        ended = true;
        user.join();
        ASSERT_TRUE(done) << ReadBytes(log) << DayLog();
    };
    const std::vector<std::string> steps = {
        "第 1 步：点击第一个草稿（288,286）", "第 2 步：点击文本（155,64）",       "第 3 步：点击识别字幕（61,293）",
        "第 4 步：点击识别字幕（159,298）",   "第 5 步：点击识别字幕（193,246）", "第 6 步：点击字幕样式（856,45）",
        "第 7 步：按键 Ctrl+E",               "第 8 步：点击导出（540,406）"};
    const std::string folder = JoinPath(DayFolder(), "试运行");
    {
        std::vector<std::string> labels;
        std::string unused;
        trial(0, labels, unused);
        EXPECT_EQ(labels, steps);
        ASSERT_EQ(window->View().RowCount(kSingleVideoList), 1);
        ExpectEveryClipMade(1);
        EXPECT_EQ(messages.back(),
                  "单步试运行结束，完成了 8 步，第一个视频：成功。\r\n每一步之前和之后的画面保存在：" + folder);
        // Every step's pictures, before and after, each a PNG.
        std::vector<std::string> pictures;
        FindFiles(folder, "*.png", pictures);
        EXPECT_EQ(pictures.size(), 16u);
        const std::string names[] = {"第1步-点击第一个草稿", "第2步-点击文本",      "第3步-点击识别字幕",
                                     "第4步-点击识别字幕",   "第5步-点击识别字幕", "第6步-点击字幕样式",
                                     "第7步-按键 Ctrl+E",    "第8步-点击导出"};
        for (const std::string& name : names)
            for (const char* when : {"-之前.png", "-之后.png"})
                EXPECT_TRUE(ReadBytes(JoinPath(folder, name + when)).starts_with("\x89PNG")) << name << when;
        // The first step's picture has its cross on the draft list's first draft.
        const std::string first = JoinPath(folder, "第1步-点击第一个草稿-之前.png");
        HWND list = FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro");
        RECT frame{};
        GetWindowRect(list, &frame);
        POINT client{0, 0};
        ClientToScreen(list, &client);
        const POINT cross{client.x - frame.left + 288 + 10 + GetSystemMetrics(SM_XVIRTUALSCREEN),
                          client.y - frame.top + 286 + GetSystemMetrics(SM_YVIRTUALSCREEN)};
        EXPECT_EQ(PixelOf(first, cross), RGB(0xE0, 0x10, 0x10));
        const std::string kept = HostPathForWine(PLEMORA_PAGE_SCREENSHOTS);
        CreateDirectoryTree(kept);
        EXPECT_TRUE(WriteFileAtomically(JoinPath(kept, "trial-picture.png"), ReadBytes(first)));
    }
    EXPECT_EQ(Template("带货模板"), userTemplate);
    {
        std::vector<std::string> labels;
        std::string logAtStop;
        trial(3, labels, logAtStop);
        EXPECT_EQ(labels, std::vector<std::string>(steps.begin(), steps.begin() + 3));
        EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "已停止");
        // After the answer the editor heard no click nor key; its windows were asked to close, and the template
        // is back at once.
        const std::string editorLog = ReadBytes(log);
        ASSERT_TRUE(editorLog.starts_with(logAtStop)) << editorLog;
        const std::string after = editorLog.substr(logAtStop.size());
        EXPECT_EQ(after.find("click "), std::string::npos) << after;
        EXPECT_EQ(after.find("key "), std::string::npos) << after;
        EXPECT_TRUE(logAtStop.ends_with("click editing 155,64\n")) << logAtStop;
        EXPECT_EQ(Template("带货模板"), userTemplate);
        EXPECT_TRUE(messages.back().starts_with("单步试运行在第 3 步：点击识别字幕（61,293） 停止，完成了 2 步。"))
            << messages.back();
    }
}

// Two templates in turn: each export holds its own clip in its own template, and both templates are the user's
// again afterwards.
TEST_F(BatchEndToEnd, FourClipsOverTwoTemplatesInTurn) {
    ASSERT_TRUE(
        draftgen::WriteDraftFolder(JoinPath(draftRoot, "第二模板"), draftgen::ShowcaseTemplate("D:/第二素材")));
    for (const char* name : {"片段 1.mp4", "片段 2.mp4", "片段 3.mp4", "片段 4.mp4"})
        clips.Write(name, testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    const std::string first = Template("带货模板"), second = Template("第二模板");
    window->Template().SetChoice({.templates = {{.draft = "带货模板"}, {.draft = "第二模板"}}});
    Click(Control::按钮8);  // 读取数据： reads both
    ASSERT_TRUE(PumpUntil([&] {
        const auto choice = window->Template().Choice();
        return choice->Several() && choice->templates[0].figures && choice->templates[1].figures;
    }));
    RunSingleVideoBatchTo(4);
    for (int row = 0; row < 4; ++row) {
        const std::string clip = Cell(kSingleVideoList, row, 1), own = row % 2 ? "第二模板" : "带货模板";
        EXPECT_EQ(Cell(kSingleVideoList, row, 4), "成功") << clip << "\n" << ReadBytes(log);
        EXPECT_EQ(Cell(kSingleVideoList, row, 5), own);
        // What the export found in its draft, kept after the media of the MP4.
        const std::string product =
            testing::NoteOfMiniMp4(ReadBytes(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")));
        EXPECT_TRUE(product.starts_with("draft=" + own + ";")) << product;
        EXPECT_NE(product.find("video1=" + clip + ";"), std::string::npos) << product;
    }
    EXPECT_EQ(Template("带货模板"), first);
    EXPECT_EQ(Template("第二模板"), second);
    EXPECT_NE(DayLog().find("【第二模板】完成 2 个，失败 0 个，跳过 0 个"), std::string::npos) << DayLog();
}

// Every variation on, music from a folder of real MP3s: each export holds its own clip's draw (what the editor
// found in the draft as it exported), its row names it, and the template comes back byte for byte.
TEST_F(BatchEndToEnd, FourClipsEachALittleDifferent) {
    EndEditor();
    StartEditor(L"varied-fields");
    ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(draftRoot, "样板"), draftgen::ShowcaseTemplate("D:/模板素材")));
    for (int n = 1; n <= 4; ++n) clips.Write("片段 " + std::to_string(n) + ".mp4", testing::MiniMp4(8 + n));
    const std::string media = HostPathForWine(PLEMORA_TEST_MEDIA);
    TempFolder music;
    std::filesystem::copy_file(ToFsPath(JoinPath(media, "summer.mp3")), ToFsPath(JoinPath(music.Path(), "夏日.mp3")));
    std::filesystem::copy_file(ToFsPath(JoinPath(media, "short.mp3")), ToFsPath(JoinPath(music.Path(), "短.mp3")));
    const std::string table = run.Write("文案.csv", Utf8ToGbk("片段 1.mp4,第一条\r\n片段 3,第三条\r\n"));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    ASSERT_TRUE(RefreshDrafts());
    SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(L"样板"));
    Click(Control::按钮8);
    ASSERT_TRUE(PumpUntil([&] { return Caption(Control::组合框_待替换素材) == "D:/模板素材/口播.mp4"; }));
    const std::string before = Template("样板");
    VariationChoices all;
    all.seed = 40;
    all.mirrorPercent = 50;
    all.zoom = HundredthsRange{100, 108};
    all.shift = 3;
    all.volume = HundredthsRange{80, 100};
    all.music = true;
    all.musicFolder = music.Path();
    all.textsFile = table;
    window->Template().SetVariations(all);
    BringEditorForward();
    RunSingleVideoBatchTo(4);
    // A real number as the draft's save writes it.
    const auto real = [](int h) {
        const int m = h < 0 ? -h : h;
        std::string text = (h < 0 ? "-" : "") + std::to_string(m / 100) + ".";
        if (m % 100 == 0) return text + "0";
        text += static_cast<char>('0' + m % 100 / 10);
        if (m % 10) text += static_cast<char>('0' + m % 10);
        return text;
    };
    std::set<std::string> products;
    for (int row = 0; row < 4; ++row) {
        const std::string clip = Cell(kSingleVideoList, row, 1);
        SCOPED_TRACE(clip);
        EXPECT_EQ(Cell(kSingleVideoList, row, 4), "成功") << ReadBytes(log) << DayLog();
        const std::string draw = Cell(kSingleVideoList, row, static_cast<int>(BatchColumn::Variation));
        const std::string product =
            testing::NoteOfMiniMp4(ReadBytes(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")));
        products.insert(product);
        EXPECT_NE(product.find("video1=" + clip + ";"), std::string::npos) << product;
        const ClipDraw d = DrawForClip(all, row + 1);
        ASSERT_TRUE(d.zoom && d.shiftX && d.shiftY && d.volume);
        EXPECT_NE(product.find(std::string("\"horizontal\":") + (d.mirror ? "true" : "false")), std::string::npos)
            << product;
        EXPECT_NE(product.find("\"scale\":{\"x\":" + real(*d.zoom) + ",\"y\":" + real(*d.zoom) + "}"),
                  std::string::npos)
            << product;
        EXPECT_NE(product.find("\"transform\":{\"x\":" + real(*d.shiftX) + ",\"y\":" + real(*d.shiftY) + "}"),
                  std::string::npos)
            << product;
        EXPECT_NE(product.find(";volume=" + real(*d.volume) + ";"), std::string::npos) << product;
        EXPECT_EQ(draw.starts_with("镜像 · "), d.mirror) << draw;
        EXPECT_NE(draw.find("缩放 " + HundredthsText(*d.zoom)), std::string::npos) << draw;
        // The music drawn is the row's, its file in the draft.
        const bool summer = draw.find("音乐 夏日.mp3 从 ") != std::string::npos;
        EXPECT_TRUE(summer || draw.find("音乐 短.mp3 整首（比成品短）") != std::string::npos) << draw;
        EXPECT_NE(product.find(";music=" + JoinPath(music.Path(), summer ? "夏日.mp3" : "短.mp3") + ";"),
                  std::string::npos)
            << product;
        const bool listed = row == 0 || row == 2;
        EXPECT_NE(draw.find(listed ? "文案第 " + std::to_string(row / 2 + 1) + " 行" : std::string(kNoTextLine)),
                  std::string::npos)
            << draw;
        if (listed) {
            EXPECT_NE(product.find(row == 0 ? ";text1=第一条" : ";text1=第三条"), std::string::npos) << product;
        }
    }
    EXPECT_EQ(products.size(), 4u);
    EXPECT_EQ(Template("样板"), before);
    EXPECT_NE(DayLog().find("每个视频不同，种子 40"), std::string::npos);
}

// 每个视频不同… on the page: its choices go into the state and the settings file, the page says which are on.
TEST_F(BatchEndToEnd, TheVariationsDialogKeepsItsChoices) {
    bool played = false, shot = false;
    std::thread user([&] {
        HWND dialog = nullptr;
        if (!WaitOffTheWindow(
                [&] { return (dialog = FindWindowW(L"#32770", L"每个视频不同")) && IsWindowVisible(dialog); },
                std::chrono::seconds(30)))
            return;
        for (const int box : {kVariationDialogMirror, kVariationDialogZoom, kVariationDialogMusic})
            SendMessageW(GetDlgItem(dialog, box), BM_CLICK, 0, 0);
        SetWindowTextW(GetDlgItem(dialog, kVariationDialogMirrorText), L"30");
        SetWindowTextW(GetDlgItem(dialog, kVariationDialogMusicFolder), L"D:\\音乐");
        SetWindowTextW(GetDlgItem(dialog, kVariationDialogSeed), L"2026");
        RECT frame{}, ok{}, texts{};
        GetWindowRect(dialog, &frame);
        GetWindowRect(GetDlgItem(dialog, IDOK), &ok);
        GetWindowRect(GetDlgItem(dialog, kVariationDialogTexts), &texts);
        // Saved once its last items are painted too.
        shot = WaitOffTheWindow(
            [&] {
                return ShowsText(ok) && ShowsText(texts) &&
                       SaveScreenArea(frame, ClientOnScreen(dialog), "variations-dialog.png");
            },
            std::chrono::seconds(10));
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        played = true;
    });
    Click(Control::按钮_每个视频不同);  // the dialog is modal: this returns once it is closed
    PumpUntil([&] { return played; }, 30000);
    user.join();
    ASSERT_TRUE(played);
    EXPECT_TRUE(shot);
    for (const VariationChoices& v : {*window->Template().Variations(), LoadSettings(SettingsFile(run.Path())).variations}) {
        EXPECT_EQ(v.seed, 2026u);
        EXPECT_EQ(v.mirrorPercent, 30);
        ASSERT_TRUE(v.zoom);
        EXPECT_EQ(HundredthsRangeText(*v.zoom), "1.00-1.08");
        EXPECT_TRUE(v.music);
        EXPECT_EQ(v.musicFolder, "D:\\音乐");
        EXPECT_FALSE(v.shift || v.volume);
    }
    EXPECT_EQ(Caption(Control::标签_变化), "变化：镜像 30% · 缩放 1.00-1.08 · 背景音乐");
}

// A set-up that cannot succeed is told in one message box, and no batch starts.
TEST_F(BatchEndToEnd, ABatchThatCannotSucceedDoesNotStart) {
    clips.Write("片段.mp4", testing::MiniMp4(12.5));
    const std::string missing = JoinPath(output.Path(), "不存在");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string message;
    };
    const Case cases[] = {
        {"no material folder, and the chosen draft never read",
         [&] {
             ASSERT_TRUE(RefreshDrafts());
             SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(L"带货模板"));
         },
         BatchSetupMessage({"请先读取模板数据", "请先选择素材文件夹（单视频替换编辑）"})},
        {"never analysed", [&] { Set(Control::编辑框_单视频素材文件夹, clips.Path()); }, "请先读取模板数据"},
        {"no output folder",
         [&] {
             AnalyseTemplate();
             Set(Control::编辑框_单视频成品, "");
         },
         "保存文件夹（全局设置选项）为空：请填写剪映的导出文件夹"},
        {"an output folder that is gone", [&] { Set(Control::编辑框_单视频成品, missing); },
         "保存文件夹（全局设置选项）不存在：" + missing},
        {"another draft chosen after reading the template",
         [&] {
             Set(Control::编辑框_单视频成品, output.Path());
             ASSERT_TRUE(RefreshDrafts());  // a refresh keeps the choice; the user then picks another draft
             ASSERT_EQ(Caption(Control::组合框_草稿箱), "带货模板");
             SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                          reinterpret_cast<LPARAM>(L"plemora"));
         },
         "请先读取模板数据：读取的是草稿【带货模板】，现在要用的是【plemora】。请点击“读取数据：”"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.arrange();
        messages.clear();
        Click(Control::按钮9);
        ASSERT_TRUE(PumpUntil([&] { return !messages.empty() && Caption(Control::按钮9) == "开始批量处理"; }, 10000));
        EXPECT_EQ(messages, std::vector<std::string>{k.message});
        EXPECT_EQ(window->View().RowCount(kSingleVideoList), 0);
    }
    EXPECT_EQ(ReadBytes(log).find("click"), std::string::npos);
}

// A folder of recordings: each fitted into the template, its speech recognised by the editor, and the cues the
// editor saved written out as subtitles; a file the probe cannot read is named and skipped.
TEST_F(BatchEndToEnd, AFolderOfRecordingsBecomesSubtitleFiles) {
    const std::string talk = clips.Write("访谈 一.mp4", testing::MiniMp4(12.5)), song = clips.Write("歌😀.MP3", "2");
    clips.Write("坏.wav", "3");
    clips.Write("说明.txt", "not a medium");
    run.Write("bin\\ffprobe-answer.txt", "unreadable=坏.wav\r\n[format]\r\nduration=12.500000\r\n");
    Set(Control::编辑框7, clips.Path());
    AnalyseTemplate();
    SendMessageW(window->Hwnd(Control::单选框12), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(window->Hwnd(Control::单选框9), BM_SETCHECK, BST_CHECKED, 0);  // srt
    const std::string userTemplate = Template("带货模板");
    Click(Control::按钮21);
    EXPECT_EQ(Caption(Control::按钮21), "停止");
    ASSERT_TRUE(PumpUntil([&] { return Caption(Control::按钮21) == "开始"; }, 180000)) << ReadBytes(log);
    ASSERT_EQ(window->View().RowCount(kSubtitleList), 3) << ReadBytes(log);

    // The draft lasts 10.5 s for a 12.5 s recording: the editor heard a cue every 2.5 s.
    std::string expected;
    for (int k = 1; k <= 5; ++k) {
        const int start = (k - 1) * 2500, end = std::min(k * 2500, 10500);
        char times[64];
        std::snprintf(times, sizeof times, "00:00:%02d,%03d --> 00:00:%02d,%03d", start / 1000, start % 1000,
                      end / 1000, end % 1000);
        expected += std::to_string(k) + "\r\n" + times + "\r\n第" + std::to_string(k) + "句\r\n\r\n";
    }
    for (int row = 0; row < 3; ++row) {
        const std::string name = Cell(kSubtitleList, row, 2), status = Cell(kSubtitleList, row, 4);
        SCOPED_TRACE(name);
        if (name == "坏.wav") {
            EXPECT_TRUE(status.starts_with("时长读取失败")) << status;
            continue;
        }
        EXPECT_EQ(status, "成功（5 条）");
        const std::string file = Cell(kSubtitleList, row, 3);
        EXPECT_EQ(file, (name == "歌😀.MP3" ? song : talk) + ".srt");
        EXPECT_EQ(ReadBytes(file), expected);
    }
    EXPECT_EQ(Template("带货模板"), userTemplate);
    EXPECT_EQ(ReadBytes(log).find("export"), std::string::npos) << ReadBytes(log);
}

// Run only by the test entry that sets the display to 150 % (LogPixels 144) for the whole program.
class ScaledDisplay : public BatchEndToEnd {
protected:
    static int SystemDpi() {
        HDC screen = GetDC(nullptr);
        const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
        ReleaseDC(nullptr, screen);
        return dpi;
    }
};

// Both kinds of editor take the clicks where their interface shows the designed points: one stretched by
// Windows hears them at 96-DPI client points, one that scales itself in pixels.
TEST_F(ScaledDisplay, ClicksHitAnEditorStretchedByWindowsAndOneThatScalesItself) {
    ASSERT_EQ(SystemDpi(), 144);
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    for (const wchar_t* mode : {L"dpi-unaware", L"dpi-aware"}) {
        const bool pixels = std::wstring(mode) == L"dpi-aware";
        SCOPED_TRACE(pixels ? "scales itself" : "stretched");
        const std::string clip = clips.Write("片段.mp4", testing::MiniMp4(12.5));
        std::filesystem::remove(ToFsPath(JoinPath(output.Path(), "片段.mp4")));
        RestartEditor(mode);
        RunSingleVideoBatchTo(1);
        EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "成功") << ReadBytes(log);
        const std::string editorLog = ReadBytes(log);
        const auto clicked = [&](std::string_view kind, int x, int y) {
            const int scale = pixels ? 144 : 96;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    if (editorLog.find("click " + std::string(kind) + " " + std::to_string(x * scale / 96 + dx) + "," +
                                       std::to_string(y * scale / 96 + dy) + "\n") != std::string::npos)
                        return true;
            return false;
        };
        EXPECT_TRUE(clicked("list", 288, 286)) << editorLog;
        EXPECT_TRUE(clicked("export", 540, 406)) << editorLog;
        EXPECT_EQ(Occurrences(editorLog, "\nclick "), 2) << editorLog;
        EXPECT_NE(editorLog.find("exported"), std::string::npos) << editorLog;
    }
}

// Closing the window in the middle of a batch: asked first; once confirmed the batch stops, the editor's
// windows close as after a clip, and the template is the user's again.
TEST_F(BatchEndToEnd, ClosingInTheMiddleOfABatchAsksThenTidiesUp) {
    const std::string clip = clips.Write("片段.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    const std::string userTemplate = Template("带货模板");
    Click(Control::按钮9);
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find("click list 288,286") != std::string::npos; }, 30000));
    // The editing window is open, over the draft list.
    ASSERT_TRUE(PumpUntil(
        [&] {
            RECT r{};
            GetWindowRect(FindWindowW(L"Qt5152QWindowOwnDCIcon", L"JianyingPro"), &r);
            return r.right - r.left != 864;
        },
        10000));

    answer = false;
    SendMessageW(window->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(questions, std::vector<std::string>{"批量处理正在进行，确定退出吗？"});
    EXPECT_TRUE(IsWindow(window->Handle()));
    EXPECT_EQ(Caption(Control::按钮9), "停止");

    answer = true;
    HWND handle = window->Handle();
    SendMessageW(handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(handle));
    EXPECT_NE(ReadBytes(log).find("close editing"), std::string::npos) << ReadBytes(log);
    EXPECT_EQ(Template("带货模板"), userTemplate);
    EXPECT_TRUE(FileExists(clip));
}

// A window of this process that stays on top of the editor's draft list and counts the clicks it receives.
class TopmostCover {
public:
    TopmostCover() {
        static const ATOM registered = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = Proc;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"PlemoraTestCover";
            wc.hbrBackground = CreateSolidBrush(kColour);
            return RegisterClassW(&wc);
        }();
        (void)registered;
        hwnd_ = CreateWindowExW(WS_EX_TOPMOST, L"PlemoraTestCover", L"总在最前", WS_POPUP | WS_VISIBLE, 0, 0, 1100, 800,
                                nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~TopmostCover() { DestroyWindow(hwnd_); }
    static int Clicks() { return clicks_; }
    static constexpr COLORREF kColour = RGB(0x20, 0xC0, 0x60);

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN) ++clicks_;
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
    HWND hwnd_;
    static inline int clicks_ = 0;
};

TEST_F(BatchEndToEnd, AWindowOnTopOfTheEditorStopsTheBatchUnclicked) {
    const std::string clip = clips.Write("片段.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    TopmostCover cover;
    RunSingleVideoBatchTo(1);
    EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "剪映窗口被遮挡，已停止") << ReadBytes(log);
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(TopmostCover::Clicks(), 0);
    EXPECT_EQ(ReadBytes(log).find("click"), std::string::npos) << ReadBytes(log);
    EXPECT_TRUE(FileExists(clip));
    // The picture of the failure shows the window in the way, where it reaches beyond the editor's draft list
    // (under Wine without a window manager the list raised is drawn over it).
    for (const POINT p : {POINT{50, 50}, POINT{1050, 750}})
        EXPECT_EQ(PixelOf(FailurePicture(1, clip), p), TopmostCover::kColour) << FailurePicture(1, clip);
}

TEST_F(BatchEndToEnd, AnExportThatNeverEndsAndAnEditorThatCloses) {
    // Started again without the arguments this test gives it, the editor shows no draft list.
    SaveBatchSettings({{kExportLimitKey, "8"}, {setting::kStartLimit.key, "5"}});
    RestartEditor(L"hang-first-export");
    const std::string first = clips.Write("a.mp4", testing::MiniMp4(12.5)),
                      second = clips.Write("b.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    const std::string userTemplate = Template("带货模板");
    BringEditorForward();
    RunSingleVideoBatchTo(2);
    // The first clip's export hangs: given up after the limit, the editor's windows closed, the next clip made.
    const std::string hung = Cell(kSingleVideoList, 0, 1);
    EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "导出超时") << ReadBytes(log);
    EXPECT_EQ(Cell(kSingleVideoList, 1, 4), "成功") << ReadBytes(log);
    EXPECT_TRUE(FileExists(hung));
    EXPECT_FALSE(FileExists(hung == first ? second : first));
    EXPECT_EQ(Template("带货模板"), userTemplate);
    // The picture of the time-out shows the export dialog as it hung: the left edge of its export button, dark
    // round the button's white.
    RECT frame{0, 0, 600, 500};
    AdjustWindowRectEx(&frame, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, FALSE, 0);
    const POINT button{300 - frame.left + 500, 160 - frame.top + 406};
    const std::string picture = FailurePicture(1, hung);
    bool edge = false;
    for (int dx = -2; dx <= 2; ++dx)
        edge = edge || PixelOf(picture, {button.x + dx, button.y}) == RGB(0, 0, 0);
    EXPECT_TRUE(edge) << picture;
    EXPECT_EQ(PixelOf(picture, {button.x + 40, button.y + 10}), RGB(255, 255, 255)) << picture;

    // The editor ends while it exports: it is started again, and until its draft list is there not one click
    // follows; it does not come back, and the batch stops.
    RestartEditor(L"hang-first-export");
    BringEditorForward();
    const int exportClicks = Occurrences(DayLog(), "：点击导出");
    Click(Control::按钮9);
    ASSERT_TRUE(PumpUntil([&] { return ReadBytes(log).find("export hangs") != std::string::npos; }, 60000))
        << ReadBytes(log);
    // The program notes a click once it has sent it.
    ASSERT_TRUE(PumpUntil([&] { return Occurrences(DayLog(), "：点击导出") > exportClicks; })) << DayLog();
    EndEditor();
    const size_t clicksBefore = DayLog().size();
    ASSERT_TRUE(PumpUntil([&] { return Caption(Control::按钮9) == "开始批量处理"; }, 30000));
    EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "剪映无法重新启动，已停止");
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("剪映窗口不见了"), std::string::npos) << messages.back();
    EXPECT_EQ(DayLog().substr(clicksBefore).find("：点击"), std::string::npos) << DayLog();
    EXPECT_EQ(Template("带货模板"), userTemplate);
}

// Nothing but Plemora.exe, no ffprobe.exe in bin\: real MP4s made by ffmpeg are measured by the program itself,
// with ffprobe's own figure; an MKV under an .mp4 name says what it needs and where to put it, and the batch
// goes on.
TEST_F(BatchEndToEnd, RealMp4sNeedNoFfprobe) {
    std::filesystem::remove(ToFsPath(ProbeToolPath(run.Path())));
    const std::string media = HostPathForWine(PLEMORA_TEST_MEDIA);
    const std::pair<const char*, const char*> made[] = {
        {"first.mp4", "第一条 😀.mp4"}, {"second.mp4", "第二条.mp4"}, {"matroska.mkv", "第三条.mp4"}};
    std::map<std::string, std::string> sourceOf;
    for (const auto& [file, name] : made) {
        std::filesystem::copy_file(ToFsPath(JoinPath(media, file)), ToFsPath(JoinPath(clips.Path(), name)));
        sourceOf[JoinPath(clips.Path(), name)] = file;
    }
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    BringEditorForward();
    RunSingleVideoBatchTo(3);
    for (int row = 0; row < 3; ++row) {
        const std::string clip = Cell(kSingleVideoList, row, 1), source = sourceOf[clip];
        SCOPED_TRACE(clip);
        if (source == "matroska.mkv") {
            EXPECT_EQ(Cell(kSingleVideoList, row, 4),
                      "时长读取失败：这种格式（Matroska，扩展名却是 .mp4）需要 ffprobe.exe 才能读取时长，请把它放到 " +
                          JoinPath(run.Path(), "bin"));
            EXPECT_TRUE(FileExists(clip));
            continue;
        }
        EXPECT_EQ(Cell(kSingleVideoList, row, 4), "成功") << ReadBytes(log);
        const int64_t ffprobe = ParseProbeDuration(ReadBytes(JoinPath(media, source + ".ffprobe")));
        ASSERT_GT(ffprobe, 0);
        EXPECT_EQ(Cell(kSingleVideoList, row, 2), FormatSeconds(ffprobe));
        const std::string product = ReadBytes(JoinPath(output.Path(), FileNameOf(clip) + ".mp4"));
        EXPECT_NE(product.find("video1=" + clip), std::string::npos) << product;
    }
}

// The editor at its own pace: a draft that opens 7 s after the click, an export dialog 4 s after Ctrl+E.
TEST_F(BatchEndToEnd, ASlowEditorIsWaitedFor) {
    RestartEditor(L"open-ms=7000 dialog-ms=4000");
    const std::string first = clips.Write("a.mp4", testing::MiniMp4(12.5)),
                      second = clips.Write("b.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    BringEditorForward();
    RunSingleVideoBatchTo(2);
    for (int row = 0; row < 2; ++row) {
        const std::string clip = Cell(kSingleVideoList, row, 1);
        EXPECT_EQ(Cell(kSingleVideoList, row, 4), "成功") << ReadBytes(log);
        EXPECT_NE(ReadBytes(JoinPath(output.Path(), FileNameOf(clip) + ".mp4")).find("video1=" + clip),
                  std::string::npos);
    }
    EXPECT_EQ(Occurrences(ReadBytes(log), "key ctrl+e in editing\n"), 2) << ReadBytes(log);
}

// The editor's windows keep changing a while after each state change: no click or chord goes into one before it is
// still, and the export is clicked soon after its dialog stopped moving. One that never stops gets the fixed
// times (2 + 3 s from the dialog to the export click), and so does every window at the steady pace. Only the
// quick pace leaves out the countdown after the first clip.
TEST_F(BatchEndToEnd, NoInputBeforeTheEditorsWindowIsStill) {
    struct Case {
        const char* pace;
        const wchar_t* editor;
        double least, most;  // seconds from the export dialog's coming to the export click
        bool stillFirst;     // every input came into a still window
        int countdowns;
    } cases[] = {
        {"自动", L"settle-ms=300-1200", 0.7, 3.5, true, 1},
        {"自动", L"never-still", 5.0, 7.5, false, 1},
        {"稳妥", L"settle-ms=300-600", 5.0, 7.5, true, 2},
    };
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.pace) + " " + Narrow(k.editor));
        SaveBatchSettings({{setting::kPace.key, k.pace}});
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(output.Path())))
            std::filesystem::remove_all(entry.path());
        std::filesystem::remove_all(ToFsPath(BatchLogFolder(run.Path())));
        clips.Write("a.mp4", testing::MiniMp4(12.5));
        clips.Write("b.mp4", testing::MiniMp4(12.5));
        RestartEditor(k.editor);
        BringEditorForward();
        // The log read as the batch runs: when each export dialog came, and when the export was clicked.
        std::vector<double> dialogToClick;
        std::optional<std::chrono::steady_clock::time_point> dialogAt;
        size_t read = 0;
        Click(Control::按钮9);
        ASSERT_TRUE(PumpUntil(
            [&] {
                const std::string text = ReadBytes(log);
                for (size_t end; (end = text.find('\n', read)) != std::string::npos; read = end + 1) {
                    const std::string line = text.substr(read, end - read);
                    if (line.starts_with("moving export")) dialogAt = std::chrono::steady_clock::now();
                    if (line == "click export 540,406" && dialogAt) {
                        dialogToClick.push_back(
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - *dialogAt).count());
                        dialogAt.reset();
                    }
                }
                return Caption(Control::按钮9) == "开始批量处理";
            },
            180000))
            << ReadBytes(log);
        ASSERT_EQ(window->View().RowCount(kSingleVideoList), 2);
        ExpectEveryClipMade(2);
        ASSERT_EQ(dialogToClick.size(), 2u) << ReadBytes(log);
        for (const double seconds : dialogToClick) {
            EXPECT_GE(seconds, k.least) << ReadBytes(log) << DayLog();
            EXPECT_LE(seconds, k.most) << ReadBytes(log) << DayLog();
        }
        // Each click and chord, and the window it went into: moving from "moving" to "still".
        std::map<std::string, bool> moving;
        std::vector<std::string> early;
        const std::string text = ReadBytes(log);
        for (size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string line = text.substr(at, end - at);
            const auto word = [&](size_t n) {
                size_t from = 0;
                for (size_t i = 0; i < n && from != std::string::npos; ++i) from = line.find(' ', from) + 1;
                return line.substr(from, line.find(' ', from) - from);
            };
            if (line.starts_with("moving ")) moving[word(1)] = true;
            if (line.starts_with("still ") || line.starts_with("close ")) moving[word(1)] = false;
            if ((line.starts_with("click ") && moving[word(1)]) || (line.starts_with("key ctrl+e in ") && moving[word(3)]))
                early.push_back(line);
        }
        if (k.stillFirst) {
            EXPECT_TRUE(early.empty()) << early.front() << "\n" << text;
        } else {
            EXPECT_FALSE(early.empty()) << text;
        }
        EXPECT_EQ(Occurrences(DayLog(), "个视频：3秒后开始\r\n"), k.countdowns) << DayLog();
    }
}

// The first export lands after the batch gave up on it: it is that clip's, moved aside under its name before
// the next export starts, and the next clip gets its own, although the editor takes its time to write it.
TEST_F(BatchEndToEnd, ALateExportIsNeverTheNextClipsProduct) {
    IniFile settings;
    settings.Set(kBatchSection, kExportLimitKey, "8");
    ASSERT_TRUE(settings.Save(SettingsFile(run.Path())));
    RestartEditor(L"late-first-export=14000 export-ms=6000");
    clips.Write("a.mp4", testing::MiniMp4(12.5));
    clips.Write("b.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    BringEditorForward();
    RunSingleVideoBatchTo(2);
    const std::string late = Cell(kSingleVideoList, 0, 1), next = Cell(kSingleVideoList, 1, 1);
    EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "导出超时") << ReadBytes(log);
    EXPECT_EQ(Cell(kSingleVideoList, 1, 4), "成功") << ReadBytes(log);
    const std::string product = ReadBytes(JoinPath(output.Path(), FileNameOf(next) + ".mp4"));
    EXPECT_NE(product.find("video1=" + next), std::string::npos) << product;
    const std::string aside = ReadBytes(JoinPath(output.Path(), "超时导出-" + FileNameOf(late) + ".mp4"));
    EXPECT_NE(aside.find("video1=" + late), std::string::npos) << aside << DayLog();
    EXPECT_TRUE(FileExists(late));
    EXPECT_NE(DayLog().find("超时后导出的视频已移到："), std::string::npos) << DayLog();
}

// What the report, the day's log and the page say once a batch has ended, read while nothing waits on them.
struct EndOfBatch {
    int reportRows = -1;
    std::vector<std::string> statuses;  // the report's, in order
    std::string ended;                  // the day's log's 结束 line
    bool page = false, buttonBack = false;
};

// A batch of 7 clips whose editor cannot be brought back at clip 4: the end is told everywhere while its message
// box still waits for an answer nobody gives.
class BatchEndToEndUnanswered : public BatchEndToEnd {
protected:
    void SetUp() override {
        realMessageBoxes = true;
        BatchEndToEnd::SetUp();
    }
    EndOfBatch ReadEnd() {
        EndOfBatch end;
        std::vector<std::string> reports, pagesFound;
        if (FindFiles(output.Path(), "批量报告-*.csv", reports, {.fullPaths = true}) == 1) {
            std::string text = ReadBytes(reports[0]);
            end.reportRows = -1;  // the header
            for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; at += 2) ++end.reportRows;
            for (size_t line = text.find("\r\n") + 2; line < text.size(); line = text.find("\r\n", line) + 2) {
                std::string fields = text.substr(line, text.find("\r\n", line) - line);
                for (int skip = 0; skip < 4; ++skip) fields.erase(0, fields.find(',') + 1);
                end.statuses.push_back(fields.substr(0, fields.find(',')));
            }
        }
        const std::string log = DayLog();
        if (const size_t at = log.rfind("结束："); at != std::string::npos)
            end.ended = log.substr(at, log.find("\r\n", at) - at);
        end.page = FindFiles(output.Path(), "批量报告-*.html", pagesFound) == 1;
        end.buttonBack = Caption(Control::按钮9) == "开始批量处理";
        return end;
    }
};

TEST_F(BatchEndToEndUnanswered, AStoppedNightEndsWhileItsMessageWaits) {
    SaveBatchSettings({{setting::kStartLimit.key, "5"}});
    StartInstalledEditor("crash-at-export=4 no-list-after-restart");
    for (int n = 1; n <= 7; ++n) clips.Write(std::to_string(n) + ".mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    BringEditorForward();
    // Another thread watches for the box and reads the end while nobody answers; it answers after that.
    std::atomic<bool> boxSeen{false}, watching{true};
    EndOfBatch end;
    std::thread watcher([&] {
        HWND box = nullptr;
        for (int waited = 0; watching && !box && waited < 600'000; waited += 200) {
            Sleep(200);
            box = FindWindowW(L"#32770", Wide(std::string(kDefaultMessageTitle)).c_str());
        }
        if (!box) return;
        boxSeen = true;
        const auto seen = std::chrono::steady_clock::now();
        do {
            end = ReadEnd();
            if (end.reportRows == 7 && !end.ended.empty() && end.page && end.buttonBack) break;
            Sleep(200);
        } while (std::chrono::steady_clock::now() - seen < std::chrono::seconds(10));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Click(Control::按钮9);
    const bool back = PumpUntil([&] { return Caption(Control::按钮9) == "开始批量处理" && boxSeen; }, 600000);
    PumpUntil([&] { return !FindWindowW(L"#32770", Wide(std::string(kDefaultMessageTitle)).c_str()); }, 20000);
    watching = false;
    watcher.join();
    ASSERT_TRUE(back) << DayLog();
    ASSERT_TRUE(boxSeen);
    EXPECT_EQ(end.reportRows, 7) << DayLog();
    EXPECT_TRUE(end.page);
    EXPECT_TRUE(end.buttonBack);
    EXPECT_EQ(end.ended, "结束：完成 3 个，失败 1 个，未处理 3 个，跳过 0 个") << DayLog();
    const std::vector<std::string> statuses{"成功", "成功", "成功", "剪映无法重新启动，已停止", "未处理（批量已停止）",
                                            "未处理（批量已停止）", "未处理（批量已停止）"};
    EXPECT_EQ(end.statuses, statuses);
    for (int row = 0; row < 7; ++row) EXPECT_EQ(Cell(kSingleVideoList, row, 4), statuses[static_cast<size_t>(row)]);
}

// Ctrl+Alt+J in the middle of clip 2's export: clip 1 made, clip 2 stopped at its step, 3 and 4 never reached,
// each counted as it ended.
TEST_F(BatchEndToEnd, AStopLeavesEveryRowSayingWhatHappened) {
    for (int n = 1; n <= 4; ++n) clips.Write(std::to_string(n) + ".mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    BringEditorForward();
    Click(Control::按钮9);
    ASSERT_TRUE(PumpUntil([&] { return Occurrences(ReadBytes(log), "click export 540,406") == 2; }, 180000))
        << ReadBytes(log);
    testing::PressCtrlAltJ();
    // The caption comes back at the stop; the batch ends a moment later.
    ASSERT_TRUE(PumpUntil([&] { return DayLog().find("批量处理 结束：") != std::string::npos; }, 60000)) << DayLog();
    PumpUntil([&] { return Cell(kSingleVideoList, 3, 4) == "未处理（批量已停止）"; }, 10000);
    const std::vector<std::string> statuses{"成功", "已停止", "未处理（批量已停止）", "未处理（批量已停止）"};
    ASSERT_EQ(window->View().RowCount(kSingleVideoList), 4);
    for (int row = 0; row < 4; ++row) EXPECT_EQ(Cell(kSingleVideoList, row, 4), statuses[static_cast<size_t>(row)]);
    EXPECT_NE(DayLog().find("第 2 个视频：停止时正在："), std::string::npos) << DayLog();
    EXPECT_NE(DayLog().find("结束：完成 1 个，失败 0 个，已停止 1 个，未处理 2 个，跳过 0 个"), std::string::npos)
        << DayLog();
}

// The first export lands while the next clip's own is under way (1.5 s after its click, as the editor did for a
// user): of another length, or begun before that export started. Either way it is the late clip's, moved aside
// under its name with the figures, and the next clip waits for its own.
TEST_F(BatchEndToEnd, ALateExportDuringTheNextExportIsSetAside) {
    SaveBatchSettings({{kExportLimitKey, "10"}});
    const std::pair<const wchar_t*, const char*> cases[] = {
        {L"late-first-export-at-next=1500 late-first-export-length-ms=5000 export-ms=6000", "实际 5.00 秒"},
        {L"late-first-export-at-next=1500 late-first-export-made-at-open export-ms=6000", "创建早于本次导出开始"},
    };
    for (const auto& [options, why] : cases) {
        SCOPED_TRACE(why);
        for (const TempFolder* folder : {&clips, &output})
            for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(folder->Path())))
                std::filesystem::remove_all(entry.path());
        RestartEditor(options);
        clips.Write("a.mp4", testing::MiniMp4(12.5));
        clips.Write("b.mp4", testing::MiniMp4(12.5));
        Set(Control::编辑框_单视频素材文件夹, clips.Path());
        AnalyseTemplate();
        BringEditorForward();
        const size_t logBefore = DayLog().size();
        RunSingleVideoBatchTo(2);
        const std::string late = Cell(kSingleVideoList, 0, 1), next = Cell(kSingleVideoList, 1, 1);
        EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "导出超时") << ReadBytes(log);
        EXPECT_EQ(Cell(kSingleVideoList, 1, 4), "成功") << ReadBytes(log);
        // It landed during the next export, before that export's own file was there.
        const std::string editorLog = ReadBytes(log);
        const size_t secondClick = editorLog.find("click export 540,406", editorLog.find("click export 540,406") + 1);
        ASSERT_NE(secondClick, std::string::npos) << editorLog;
        const size_t landed = editorLog.find("exported 带货模板", secondClick);
        ASSERT_NE(landed, std::string::npos) << editorLog;
        EXPECT_NE(editorLog.find("exported 带货模板", landed + 1), std::string::npos) << editorLog;
        const std::string product = ReadBytes(JoinPath(output.Path(), FileNameOf(next) + ".mp4"));
        EXPECT_NE(product.find("video1=" + next), std::string::npos) << product;
        EXPECT_EQ(product.find("video1=" + late), std::string::npos);
        const std::string aside = ReadBytes(JoinPath(output.Path(), "超时导出-" + FileNameOf(late) + ".mp4"));
        EXPECT_NE(aside.find("video1=" + late), std::string::npos) << aside << DayLog();
        // Found during the next clip's wait: the figures say why it is not that clip's.
        const std::string logged = DayLog().substr(logBefore);
        EXPECT_NE(logged.find(why), std::string::npos) << logged;
        std::vector<std::string> left;
        EXPECT_EQ(FindFiles(output.Path(), "带货模板*.mp4", left), 0u);
    }
}

// The editor crashes in the middle of clip 3 of 6: started again from its program, clip 3 made once more, and
// the night goes on to its end.
TEST_F(BatchEndToEnd, AnEditorThatCrashesIsStartedAgainAndEveryClipMade) {
    SaveBatchSettings({{setting::kQuitLimit.key, "5"}, {setting::kStartLimit.key, "60"}});
    StartInstalledEditor("crash-at-export=3");
    for (const char* name : {"1.mp4", "2.mp4", "3.mp4", "4.mp4", "5.mp4", "6.mp4"})
        clips.Write(name, testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    const std::string userTemplate = Template("带货模板");
    BringEditorForward();
    RunSingleVideoBatchTo(6);
    ExpectEveryClipMade(6);
    EXPECT_EQ(Occurrences(ReadBytes(log), "export crashes"), 1) << ReadBytes(log);
    // In the day's log, and in the remark of the clip made again.
    EXPECT_EQ(Occurrences(DayLog(), "剪映已重新启动（第 1 次）：剪映窗口不见了"), 2) << DayLog();
    EXPECT_EQ(Occurrences(DayLog(), "第 3 个视频：剪映已重新启动（第 1 次）"), 1) << DayLog();
    EXPECT_EQ(DayLog().find("第 2 次"), std::string::npos) << DayLog();
    EXPECT_TRUE(FileExists(JoinPath(DayFolder(), "重新启动剪映-第1次.png")));
    std::vector<std::string> reports;
    ASSERT_EQ(FindFiles(output.Path(), "批量报告-*.csv", reports, {.fullPaths = true}), 1u);
    EXPECT_NE(ReadBytes(reports[0]).find("剪映已重新启动（第 1 次）：剪映窗口不见了"), std::string::npos)
        << ReadBytes(reports[0]);
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Template("带货模板"), userTemplate);
}

// The editor stops answering in the middle of an export: two clips time out, it is ended (asked to close, it
// cannot) and started again, and the clip made once more.
TEST_F(BatchEndToEnd, AnEditorThatStopsAnsweringIsEndedAndStartedAgain) {
    SaveBatchSettings({{kExportLimitKey, "8"}, {kCloseLimitKey, "4"}, {setting::kQuitLimit.key, "4"},
                       {setting::kStartLimit.key, "60"}});
    StartInstalledEditor("hang-at-export=2");
    const DWORD hung = editor.dwProcessId;
    for (const char* name : {"1.mp4", "2.mp4", "3.mp4", "4.mp4"}) clips.Write(name, testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    const std::string userTemplate = Template("带货模板");
    BringEditorForward();
    RunSingleVideoBatchTo(4);
    EXPECT_EQ(WaitForSingleObject(editor.hProcess, 0), WAIT_OBJECT_0) << "the hung editor " << hung;
    EXPECT_EQ(Cell(kSingleVideoList, 1, 4), "导出超时") << DayLog();
    for (const int row : {0, 2, 3}) EXPECT_EQ(Cell(kSingleVideoList, row, 4), "成功") << row << DayLog();
    EXPECT_EQ(Occurrences(DayLog(), "第 3 个视频：剪映已重新启动（第 1 次）：连续 2 个视频超时"), 1) << DayLog();
    EXPECT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(Template("带货模板"), userTemplate);
}

// Started again, the editor never shows its draft list: the night stops after the bounded wait, and says so.
TEST_F(BatchEndToEnd, AnEditorThatDoesNotComeBackStopsTheNight) {
    SaveBatchSettings({{setting::kQuitLimit.key, "5"}, {setting::kStartLimit.key, "10"}});
    StartInstalledEditor("crash-at-export=1 no-list-after-restart");
    for (const char* name : {"1.mp4", "2.mp4"}) clips.Write(name, testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    const std::string userTemplate = Template("带货模板");
    BringEditorForward();
    RunSingleVideoBatchTo(2);
    EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "剪映无法重新启动，已停止") << DayLog();
    EXPECT_EQ(Cell(kSingleVideoList, 1, 4), "未处理（批量已停止）") << DayLog();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("重新启动的剪映在 10 秒内没有出现草稿列表"), std::string::npos) << messages[0];
    EXPECT_NE(ReadBytes(log).find("ready, no list"), std::string::npos) << ReadBytes(log);
    EXPECT_EQ(Template("带货模板"), userTemplate);
}

// Every 2 clips the editor is closed and started again between clips, and every clip is made.
TEST_F(BatchEndToEnd, APreventiveRestartEveryTwoClips) {
    SaveBatchSettings({{setting::kRestartEvery.key, "2"}, {setting::kStartLimit.key, "60"}});
    StartInstalledEditor("");
    for (const char* name : {"1.mp4", "2.mp4", "3.mp4", "4.mp4", "5.mp4"}) clips.Write(name, testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    BringEditorForward();
    RunSingleVideoBatchTo(5);
    ExpectEveryClipMade(5);
    EXPECT_EQ(Occurrences(DayLog(), "第 3 个视频：剪映已重新启动（第 1 次）：每隔 2 个视频重启"), 1) << DayLog();
    EXPECT_EQ(Occurrences(DayLog(), "第 5 个视频：剪映已重新启动（第 2 次）：每隔 2 个视频重启"), 1) << DayLog();
    EXPECT_EQ(DayLog().find("第 3 次"), std::string::npos) << DayLog();
    // Asked to close, it quit by itself each time: none was ended.
    EXPECT_EQ(Occurrences(ReadBytes(log), "quit\n"), 2) << ReadBytes(log);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The save folder made read-only in the middle of a batch, the report in it too: the report is whole in data\报告
// beside the program, with its morning page, and the end names it. While the folder takes no file, neither a batch
// nor 预演 starts, and both say which box, which folder and why.
TEST_F(BatchEndToEnd, AReportTheSaveFolderNoLongerTakesIsWholeInTheDataFolder) {
    IniFile settings;
    settings.Set(kBatchSection, kExportLimitKey, "8");
    ASSERT_TRUE(settings.Save(SettingsFile(run.Path())));
    clips.Write("a.mp4", testing::MiniMp4(12.5));
    clips.Write("b.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    BringEditorForward();
    Click(Control::按钮9);
    // The first clip made, and its row in the report.
    std::string own;
    ASSERT_TRUE(PumpUntil(
        [&] {
            std::vector<std::string> found;
            if (FindFiles(output.Path(), "批量报告-*.csv", found, {.fullPaths = true}) != 1) return false;
            own = found[0];
            return Occurrences(ReadBytes(own), ",成功,") == 1;
        },
        120000))
        << ReadBytes(log);
    testing::ReadOnlyFolder readOnly(output.Path());
    ASSERT_TRUE(readOnly.Made());
    if (!readOnly.Holds())
        GTEST_SKIP() << "this session writes past the modes: run it with own_session.sh --keep-modes";
    ASSERT_TRUE(PumpUntil([&] { return Caption(Control::按钮9) == "开始批量处理"; }, 180000)) << ReadBytes(log);
    ASSERT_EQ(window->View().RowCount(kSingleVideoList), 2);

    std::vector<std::string> spare;
    ASSERT_EQ(FindFiles(BatchReportFolder(run.Path()), "批量报告-*.csv", spare, {.fullPaths = true}), 1u) << DayLog();
    EXPECT_EQ(FileNameOf(spare[0], true), FileNameOf(own, true));
    const std::string report = ReadBytes(spare[0]);
    for (int row = 0; row < 2; ++row) {
        const std::string line = std::to_string(row + 1) + "/2," + Cell(kSingleVideoList, row, 1) + ",";
        const size_t at = report.find("\r\n" + line);
        ASSERT_NE(at, std::string::npos) << line << "\n" << report;
        const std::string fields = report.substr(at + 2, report.find("\r\n", at + 2) - at - 2);
        EXPECT_NE(fields.find("," + Cell(kSingleVideoList, row, 4) + ","), std::string::npos) << fields;
    }
    // The save folder's own report as it was made read-only: the first clip's row, not how the second ended.
    EXPECT_EQ(Occurrences(ReadBytes(own), ",成功,"), 1);
    EXPECT_EQ(ReadBytes(own).find("," + Cell(kSingleVideoList, 1, 4) + ","), std::string::npos) << ReadBytes(own);
    const std::string page = MorningPagePath(spare[0]);
    EXPECT_NE(ReadBytes(page).find(Cell(kSingleVideoList, 1, 1)), std::string::npos) << page;
    const std::string notice = "报告文件无法写入保存文件夹（没有写入权限），已保存到：" + spare[0];
    wchar_t pane[2048]{};
    SendMessageW(window->Hwnd(Control::状态条1), SB_GETTEXTW, 2, reinterpret_cast<LPARAM>(pane));
    EXPECT_NE(Narrow(pane).find("，报告：" + page), std::string::npos) << Narrow(pane);
    EXPECT_TRUE(Narrow(pane).ends_with("。" + notice)) << Narrow(pane);
    wchar_t tip[2048]{};
    TTTOOLINFOW tool{sizeof tool};
    tool.hwnd = window->Handle();
    tool.uId = 1;
    tool.lpszText = tip;
    SendMessageW(window->Hwnd(Control::气球提示框1), TTM_GETTEXTW, std::size(tip), reinterpret_cast<LPARAM>(&tool));
    EXPECT_NE(Narrow(tip).find("\r\n" + notice + "\r\n报告：" + page), std::string::npos) << Narrow(tip);
    EXPECT_NE(DayLog().find("报告文件无法写入：" + own + "（没有写入权限），改为保存到：" + spare[0]),
              std::string::npos)
        << DayLog();

    const std::string refused = "保存文件夹（全局设置选项）无法写入：" + output.Path() + "（没有写入权限）";
    messages.clear();
    Click(Control::按钮9);
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty() && Caption(Control::按钮9) == "开始批量处理"; }, 10000));
    EXPECT_EQ(messages, std::vector<std::string>{refused});
    EXPECT_EQ(window->View().RowCount(kSingleVideoList), 2);
    messages.clear();
    Click(Control::按钮_预演);
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }, 10000));
    EXPECT_EQ(messages, std::vector<std::string>{"预演的结果页保存在保存文件夹里，请先处理：\r\n" + refused});
    EXPECT_TRUE(pages.empty());
}

// 预演 of both pages with the editor running: it receives no input, and the template, the clips and the output
// folder are as they were but for the page.
TEST_F(BatchEndToEnd, ADryRunSendsTheEditorNothingAndWritesOnlyItsPage) {
    const std::string a = clips.Write("a.mp4", testing::MiniMp4(12.5)),
                      b = clips.Write("b 二.mp4", testing::MiniMp4(3));
    backgrounds.Write("海.jpg", "j");
    backgrounds.Write("山.png", "p");
    output.Write("旧成品.mp4", "made before");
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    Set(Control::编辑框_抠图素材, clips.Path());
    Set(Control::编辑框_抠图背景, backgrounds.Path());
    AnalyseTemplate();
    BringEditorForward();
    const std::string single = Template("带货模板"), matting = Template("plemora"), clipA = ReadBytes(a);
    const auto listing = [](const std::string& folder) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(ToFsPath(folder)))
            names.push_back(FromFsPath(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> clipsBefore = listing(clips.Path());
    const auto dryRun = [&](Control button) {
        const size_t before = pages.size();
        Click(button);
        EXPECT_TRUE(PumpUntil([&] { return pages.size() > before && IsWindowEnabled(window->Hwnd(button)); }));
        return pages.size() > before ? ReadBytes(pages.back()) : std::string();
    };
    const std::string page = dryRun(Control::按钮_预演);
    for (const char* piece : {"<b id=\"n-all\">2</b>", "<b id=\"n-made\">2</b>", ">a.mp4</span>", ">b 二.mp4</span>"})
        EXPECT_NE(page.find(piece), std::string::npos) << piece;

    Click(Control::按钮11);  // 检测模板
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, std::vector<std::string>{"环境正常，可以进行制作了"});
    messages.clear();
    const std::string mattingPage = dryRun(Control::按钮_预演抠图);
    EXPECT_NE(mattingPage.find("预演：抠图换背景"), std::string::npos);
    EXPECT_NE(mattingPage.find(" · 背景："), std::string::npos);

    const std::string editorLog = ReadBytes(log);
    for (const char* input : {"click", "key", "close"})
        EXPECT_EQ(editorLog.find(input), std::string::npos) << editorLog;
    EXPECT_EQ(Template("带货模板"), single);
    EXPECT_EQ(Template("plemora"), matting);
    EXPECT_EQ(listing(clips.Path()), clipsBefore);
    EXPECT_EQ(ReadBytes(a), clipA);
    ASSERT_EQ(pages.size(), 2u);
    std::vector<std::string> expected{"旧成品.mp4", FileNameOf(pages[0], true), FileNameOf(pages[1], true)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listing(output.Path()), expected);
    EXPECT_NE(WindowTextOf(window->Hwnd(Control::编辑框_显示日志)).find("结果页：" + pages[1]), std::string::npos);
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// A window that takes this long to answer is held by something it waits for, not by a busy machine: the
// benchmark of the window's answers judges the milliseconds.
constexpr std::chrono::milliseconds kFrozen{2000};

// Answers WM_NULL from another thread every 20 ms and keeps the longest wait. A window that stays silent for
// long has deadlocked: the process then ends, since nothing could unblock it.
class AnswerWatch {
public:
    AnswerWatch(HWND window, std::function<void()> onDeadlock)
        : window_(window), onDeadlock_(std::move(onDeadlock)), thread_([this] { Watch(); }) {}
    ~AnswerWatch() {
        done_ = true;
        thread_.join();
    }
    std::chrono::milliseconds Longest() const { return std::chrono::milliseconds(longest_.load()); }

private:
    void Watch() {
        while (!done_) {
            const auto start = std::chrono::steady_clock::now();
            DWORD_PTR ignored;
            SendMessageTimeoutW(window_, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &ignored);
            const auto took = std::chrono::steady_clock::now() - start;
            const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(took).count();
            if (ms > longest_) longest_ = ms;
            if (took >= std::chrono::seconds(30) && !done_) {
                std::fprintf(stderr, "the window has not answered for 30 s: deadlocked\n");
                std::fflush(stderr);
                onDeadlock_();
                TerminateProcess(GetCurrentProcess(), 3);
            }
            Sleep(20);
        }
    }
    HWND window_;
    std::function<void()> onDeadlock_;
    std::atomic<bool> done_{false};
    std::atomic<long long> longest_{0};
    std::thread thread_;
};

TEST_F(BatchEndToEnd, WindowKeepsAnsweringWhileTheUserChoosesAndChecksDuringABatch) {
    // A template big enough that reading and saving it takes a while, and no matting template: 检测模板
    // then says so and leaves the single-video template in place for the batch.
    std::filesystem::remove_all(ToFsPath(JoinPath(draftRoot, "plemora")));
    draftgen::Draft big = draftgen::SampleTemplate("D:/模板素材");
    draftgen::Track stickers{"sticker", {}};
    for (int i = 0; i < 6000; ++i) stickers.segments.push_back({"STICKER", 0, 1'000'000, i * 1'000LL, 1'000});
    big.tracks.push_back(stickers);
    ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(draftRoot, "带货模板"), big));
    clips.Write("片段.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    ASSERT_TRUE(RefreshDrafts());
    Click(Control::按钮8);
    ASSERT_TRUE(PumpUntil([&] { return Caption(Control::组合框_待替换素材) == "D:/模板素材/模板片段.mp4"; }, 30000));
    BringEditorForward();

    HWND materials = window->Hwnd(Control::组合框_待替换素材);
    const WPARAM chosen = MAKEWPARAM(GetDlgCtrlID(materials), CBN_SELCHANGE);
    AnswerWatch watch(window->Handle(), [this] { TerminateProcess(editor.hProcess, 0); });
    Click(Control::按钮9);
    int presses = 0;
    ASSERT_TRUE(PumpUntil(
        [&] {
            SendMessageW(window->Handle(), WM_COMMAND, chosen, reinterpret_cast<LPARAM>(materials));
            // Pressed without taking the foreground from the editor, which the batch needs for its keys.
            SendMessageW(window->Hwnd(Control::按钮11), BM_CLICK, 0, 0);
            ++presses;
            return Caption(Control::按钮9) == "开始批量处理";
        },
        180000))
        << ReadBytes(log);
    EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "成功") << ReadBytes(log);
    EXPECT_GT(presses, 100);
    EXPECT_LT(watch.Longest(), kFrozen);
}

// 读取数据 on a draft of 12 MB, whose report runs to a million characters: the window keeps answering, the
// log box shows the report's head, and the whole report is in its file.
TEST_F(BatchEndToEnd, ReadingABigTemplateLeavesTheWindowAnswering) {
    ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(draftRoot, "大模板"), draftgen::LargeDraft(12u << 20, 7)));
    ASSERT_TRUE(RefreshDrafts());
    SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(L"大模板"));
    HWND materials = window->Hwnd(Control::组合框_待替换素材);
    {
        AnswerWatch watch(window->Handle(), [this] { TerminateProcess(editor.hProcess, 0); });
        Click(Control::按钮8);
        ASSERT_TRUE(PumpUntil([&] { return SendMessageW(materials, CB_GETCURSEL, 0, 0) == 0; }, 60000));
        std::printf("[ timing ] longest answer while reading a 12 MB template: %lld ms\n",
                    static_cast<long long>(watch.Longest().count()));
        EXPECT_LT(watch.Longest(), kFrozen);
    }
    const std::string shown = Caption(Control::编辑框_显示日志);
    const std::string file = JoinPath(BatchLogFolder(run.Path()), "模板分析.txt");
    EXPECT_NE(shown.find("；完整报告已保存到：" + file + "）"), std::string::npos) << shown.substr(0, 200);
    // The report's head as the file has it, up to the note.
    const size_t note = shown.find("\r\n……（报告共 ");
    ASSERT_NE(note, std::string::npos) << shown.substr(0, 300);
    EXPECT_TRUE(shown.starts_with("当前模板使用的剪映版本：")) << shown.substr(0, 300);
    EXPECT_TRUE(ReadBytes(file).starts_with("\xEF\xBB\xBF" + shown.substr(0, note))) << shown.substr(0, 300);
}

// The editor's program as the user installed it, of the version `program` carries.
class EditorVersions : public BatchEndToEnd {
protected:
    // `program` as JianyingPro.exe in `home`, its options beside it as the installed editor has them.
    void Install(const TempFolder& home, const char* program, const std::string& options) {
        const std::string exe = JoinPath(home.Path(), "JianyingPro.exe");
        std::filesystem::copy_file(ToFsPath(HostPathForWine(program)), ToFsPath(exe),
                                   std::filesystem::copy_options::overwrite_existing);
        home.Write("sim-editor.options", "\xEF\xBB\xBF\"" + draftRoot + "\" \"" + output.Path() + "\" \"" + log +
                                             "\" 9000 \"" + options + "\"\r\n");
    }
    std::string MorningPage() {
        std::vector<std::string> reports;
        FindFiles(output.Path(), "批量报告-*.html", reports, {.fullPaths = true});
        std::sort(reports.begin(), reports.end());
        return reports.empty() ? std::string() : ReadBytes(reports.back());
    }
    // The day's log names the version and the program it was read from.
    bool VersionLogged(const std::string& version, const std::string& program) {
        const std::string day = DayLog(), start = "剪映版本 " + version + "：";
        for (size_t at = day.find(start); at != std::string::npos; at = day.find(start, at + 1)) {
            const std::string line = day.substr(at, day.find("\r\n", at) - at);
            if (EqualsIgnoringAsciiCase(FileNameOf(line, true), program)) return true;
        }
        return false;
    }
    TempFolder otherHome;
};

// 2.3.0 asks nothing. A 3.x editor is asked about once, before anything goes to it: declined, the batch does not
// start; gone on with, it makes every clip. Its version is in the day's log and on the morning page.
TEST_F(EditorVersions, OnlyAnEditorOtherThan23IsWarnedOf) {
    clips.Write("1.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    BringEditorForward();
    RunSingleVideoBatchTo(1);
    ExpectEveryClipMade(1);
    EXPECT_TRUE(questions.empty()) << questions.front();
    EXPECT_TRUE(VersionLogged("2.3.0.0", "sim-editor.exe")) << DayLog();
    EXPECT_NE(MorningPage().find("<span id=\"editor-version\">2.3.0</span>"), std::string::npos) << MorningPage();

    Install(editorHome, PLEMORA_SIM_EDITOR_3, "");
    StartInstalledEditor("");
    for (const char* name : {"3.mp4", "4.mp4"}) clips.Write(name, testing::MiniMp4(12.5));
    const std::string question =
        "剪映版本是 3.6.0，Plemora 的默认点击位置按 2.3.0 设计：建议先在“校准点击位置”里录制一次。\r\n\r\n"
        "仍然开始批量处理吗？";
    answer = false;
    BringEditorForward();
    Click(Control::按钮9);
    ASSERT_TRUE(PumpUntil([&] { return !questions.empty() && Caption(Control::按钮9) == "开始批量处理"; }, 60000));
    EXPECT_EQ(questions, std::vector<std::string>{question});
    EXPECT_EQ(ReadBytes(log).find("click "), std::string::npos) << ReadBytes(log);
    EXPECT_TRUE(FileExists(JoinPath(clips.Path(), "3.mp4")));

    answer = true;
    BringEditorForward();
    RunSingleVideoBatchTo(2);
    ExpectEveryClipMade(2);
    EXPECT_EQ(questions, (std::vector<std::string>{question, question}));
    EXPECT_TRUE(VersionLogged("3.6.0.0", "JianyingPro.exe")) << DayLog();
    EXPECT_NE(MorningPage().find("<span id=\"editor-version\">3.6.0</span>"), std::string::npos) << MorningPage();
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// The 2.3.0 editor crashes in clip 2; the restart starts 剪映程序, a 3.6.0 editor: the batch stops before that
// editor gets a single click, and says which version replaced which.
TEST_F(EditorVersions, ARestartIntoAnotherVersionStopsBeforeTheNextClick) {
    Install(otherHome, PLEMORA_SIM_EDITOR_3, "");
    const std::string other = JoinPath(otherHome.Path(), "JianyingPro.exe");
    SaveBatchSettings(
        {{setting::kEditorProgram.key, other}, {setting::kQuitLimit.key, "5"}, {setting::kStartLimit.key, "60"}});
    StartInstalledEditor("crash-at-export=2");
    for (const char* name : {"1.mp4", "2.mp4", "3.mp4"}) clips.Write(name, testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    const std::string userTemplate = Template("带货模板");
    BringEditorForward();
    RunSingleVideoBatchTo(3);
    EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "成功") << DayLog();
    EXPECT_EQ(Cell(kSingleVideoList, 1, 4), "剪映版本已改变，已停止：2.3.0 → 3.6.0") << DayLog();
    EXPECT_EQ(Cell(kSingleVideoList, 2, 4), "未处理（批量已停止）") << DayLog();
    const std::string editorLog = ReadBytes(log);
    EXPECT_EQ(Occurrences(editorLog, "export crashes"), 1) << editorLog;
    // The 3.6.0 editor came up, and nothing was sent to it.
    const size_t restarted = editorLog.rfind("ready\n");
    ASSERT_NE(restarted, std::string::npos) << editorLog;
    EXPECT_GT(restarted, editorLog.find("export crashes")) << editorLog;
    EXPECT_EQ(editorLog.find("click ", restarted), std::string::npos) << editorLog;
    EXPECT_NE(DayLog().find("剪映已重新启动（第 1 次）"), std::string::npos) << DayLog();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("剪映的版本从 2.3.0 变成了 3.6.0"), std::string::npos) << messages[0];
    EXPECT_NE(MorningPage().find("<span id=\"editor-version\">2.3.0 → 3.6.0</span>"), std::string::npos)
        << MorningPage();
    EXPECT_EQ(Template("带货模板"), userTemplate);
}

// The recorded click points. The simulated editor's targets lie 40,30 further than 2.3.0's, its editing window has
// another size, and a user records every point by doing a clip's steps by hand.
class ClickPointsEndToEnd : public BatchEndToEnd {
protected:
    static constexpr int kDx = 40, kDy = 30;
    static constexpr wchar_t kMoved[] = L"moved-targets=40,30 editing-size=1200,700";

    // The editor's windows, hidden ones too, in Z order; the first visible one is the one in front.
    static std::vector<HWND> EditorWindows() {
        std::vector<HWND> all;
        for (HWND w = nullptr; (w = FindWindowExW(nullptr, w, L"Qt5152QWindowOwnDCIcon", L"JianyingPro"));)
            all.push_back(w);
        return all;
    }
    static HWND EditorInFront() {
        for (HWND w : EditorWindows())
            if (IsWindowVisible(w)) return w;
        return nullptr;
    }
    static ClientSize ClientSizeOf(HWND window) {
        RECT client{};
        GetClientRect(window, &client);
        return {client.right, client.bottom};
    }
    static std::string HintText() {
        HWND hint = FindWindowW(kCalibrationHintClass, nullptr);
        return hint && IsWindowVisible(hint) ? WindowTextOf(hint) : std::string();
    }
    // Whether a copy of the screen shows text in each area: a window raised a moment ago is in the copy only once
    // the display has drawn it again.
    static bool CopyShowsText(std::initializer_list<RECT> areas) {
        for (const RECT& area : areas) {
            const int width = area.right - area.left, height = area.bottom - area.top;
            if (width <= 0 || height <= 0) return false;
            HDC screen = GetDC(nullptr);
            HDC memory = CreateCompatibleDC(screen);
            BITMAPINFO info{};
            info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32, BI_RGB};
            void* bits = nullptr;
            HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
            const HGDIOBJ before = SelectObject(memory, picture);
            const bool copied = BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY) != 0;
            SelectObject(memory, before);
            GdiFlush();
            std::set<uint32_t> colours;
            if (copied && bits) {
                const auto* first = static_cast<const uint32_t*>(bits);
                for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); i += 3)
                    colours.insert(first[i] & 0xFFFFFF);
            }
            DeleteObject(picture);
            DeleteDC(memory);
            ReleaseDC(nullptr, screen);
            if (colours.size() < 4) return false;
        }
        return true;
    }
    static bool HintAsks(const ClickPointEntry& entry) {
        return WaitOffTheWindow(
            [&] { return HintText().starts_with("请在剪映里点击：" + std::string(entry.name) + "，Esc 取消\r\n"); },
            std::chrono::seconds(60));
    }
    // A real click at a client point of the window, from the X server as a hand gives it.
    static bool ClickInto(HWND window, int x, int y) {
        POINT at{x, y};
        ClientToScreen(window, &at);
        return XServerInput(L"mousemove " + std::to_wstring(at.x) + L" " + std::to_wstring(at.y) + L" click 1");
    }
    // Waits until the editor has shown a window it did not have before and hidden it again (its recognition).
    static bool RecognitionCameAndWent(size_t windowsBefore, HWND editing) {
        return WaitOffTheWindow([&] { return EditorWindows().size() > windowsBefore && EditorInFront() == editing; },
                                std::chrono::seconds(60));
    }
    void RunTwoClipsWithRecognition() {
        for (const char* name : {"片段 1.mp4", "片段 2.mp4"}) clips.Write(name, testing::MiniMp4(12.5));
        Set(Control::编辑框_单视频素材文件夹, clips.Path());
        AnalyseTemplate();
        SendMessageW(window->Hwnd(Control::选择框_自动识别字幕), BM_SETCHECK, BST_CHECKED, 0);
        RunSingleVideoBatchTo(2);
    }
};

// Without recorded points the batch clicks 2.3.0's draft, where the moved editor has none: no clip is made.
TEST_F(ClickPointsEndToEnd, MovedTargetsWithoutRecordedPointsMakeNoClip) {
    RestartEditor(kMoved);
    SaveBatchSettings({{kOpenLimitKey, "3"}});
    clips.Write("片段 1.mp4", testing::MiniMp4(12.5));
    Set(Control::编辑框_单视频素材文件夹, clips.Path());
    AnalyseTemplate();
    RunSingleVideoBatchTo(1);
    const std::string editorLog = ReadBytes(log);
    EXPECT_EQ(Cell(kSingleVideoList, 0, 4), "打开草稿超时") << editorLog;
    EXPECT_FALSE(FileExists(JoinPath(output.Path(), "片段 1.mp4")));
    EXPECT_NE(editorLog.find("click list 288,286\n"), std::string::npos) << editorLog;
    EXPECT_EQ(editorLog.find("target "), std::string::npos) << editorLog;
}

// A recording played through real input: a click beside the editor is not recorded and the hint says so; every
// point is then recorded where the moved editor has it, with its window's size. A batch clicks each on its target
// and makes every clip.
TEST_F(ClickPointsEndToEnd, ARecordingByHandFitsTheBatchToTheEditor) {
    RestartEditor(kMoved);
    std::atomic<bool> recorded{false};
    std::string failed;
    ClientSize listSize, editingSize, exportSize;
    std::thread user([&] {
        const auto fail = [&](std::string what) { failed = std::move(what) + "; hint: " + HintText(); };
        HWND dialog = nullptr;
        if (!WaitOffTheWindow(
                [&] {
                    dialog = FindWindowW(L"#32770", Wide(kCalibrationDialogTitle).c_str());
                    return dialog && IsWindowVisible(dialog);
                },
                std::chrono::seconds(30)))
            return fail("no dialog");
        // The dialog's rows and buttons, as the user finds them.
        EXPECT_EQ(ListView_GetItemCount(GetDlgItem(dialog, kCalibrationList)), static_cast<int>(kClickPointCount));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCalibrationRecordAll, BN_CLICKED), 0);
        const ClickPointEntry& first = EntryOf(ClickPointId::FirstDraft);
        if (!HintAsks(first)) return fail("no hint");
        HWND list = EditorInFront();
        listSize = ClientSizeOf(list);
        // Beside every window of the editor's.
        if (!XServerInput(L"mousemove 1400 600 click 1") ||
            !WaitOffTheWindow([] { return HintText().find("没有记录") != std::string::npos; }, std::chrono::seconds(30)))
            return fail("a click beside the editor was not told");
        if (!ClickInto(list, 288 + kDx, 286 + kDy) || !HintAsks(EntryOf(ClickPointId::SubtitleTab)))
            return fail("first draft");
        HWND editing = nullptr;
        if (!WaitOffTheWindow(
                [&] {
                    editing = EditorInFront();
                    return editing && editing != list;
                },
                std::chrono::seconds(30)))
            return fail("no editing window");
        editingSize = ClientSizeOf(editing);
        if (!ClickInto(editing, 155 + kDx, 64 + kDy)) return fail("text tab");
        // Each kind of recognition: three clicks, then the editor's progress comes and goes.
        for (const auto& [kind, steps] :
             {std::pair{ClickPointId::Speech1, editor_layout::kSpeechRecognition},
              std::pair{ClickPointId::Lyrics1, editor_layout::kLyricsRecognition}}) {
            size_t windows = 0;
            for (int i = 0; i < 3; ++i) {
                if (!HintAsks(EntryOf(static_cast<ClickPointId>(static_cast<int>(kind) + i)))) return fail("recognition");
                windows = EditorWindows().size();
                if (!ClickInto(editing, steps[i].x, steps[i].y)) return fail("recognition click");
            }
            if (!RecognitionCameAndWent(windows, editing)) return fail("no recognition");
        }
        for (int i = 0; i < kStyleCount; ++i) {
            if (!HintAsks(EntryOf(static_cast<ClickPointId>(static_cast<int>(kFirstStyle) + i))) ||
                !ClickInto(editing, editor_layout::kSubtitleStyleXs[i] + kDx, editor_layout::kSubtitleStyleY + kDy))
                return fail("style");
        }
        if (!HintAsks(EntryOf(ClickPointId::ExportButton)) || !XServerInput(L"key ctrl+e")) return fail("export");
        HWND exportDialog = nullptr;
        if (!WaitOffTheWindow(
                [&] {
                    exportDialog = EditorInFront();
                    return exportDialog && exportDialog != editing && exportDialog != list;
                },
                std::chrono::seconds(30)))
            return fail("no export dialog");
        exportSize = ClientSizeOf(exportDialog);
        if (!ClickInto(exportDialog, 540 + kDx, 406 + kDy)) return fail("export click");
        if (!WaitOffTheWindow([&] { return WindowTextOf(GetDlgItem(dialog, kCalibrationState)) == "录制完成：全部位置已保存"; },
                              std::chrono::seconds(30)))
            return fail("not done");
        EXPECT_EQ(HintText(), "");
        // One point again, alone: the hint asks for it only.
        HWND rows = GetDlgItem(dialog, kCalibrationList);
        LVITEMW select{};
        select.stateMask = select.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(rows, LVM_SETITEMSTATE, static_cast<WPARAM>(ClickPointId::ExportButton),
                     reinterpret_cast<LPARAM>(&select));
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCalibrationRecordOne, BN_CLICKED), 0);
        if (!HintAsks(EntryOf(ClickPointId::ExportButton))) return fail("no hint for the export button again");
        // The dialog with every point recorded and its hint, for the guide; it lies beside the export dialog, which
        // the click below brings to the front again.
        HWND hint = FindWindowW(kCalibrationHintClass, nullptr);
        SetForegroundWindow(dialog);
        SetWindowPos(dialog, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RECT area{}, hintPlace{};
        GetWindowRect(dialog, &area);
        GetWindowRect(hint, &hintPlace);
        UnionRect(&area, &area, &hintPlace);
        InflateRect(&area, 16, 16);
        // Wine copies nothing of a part of the screen that reaches past its edge.
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        IntersectRect(&area, &area, &screen);
        EXPECT_TRUE(WaitOffTheWindow(
            [&] {
                return GetForegroundWindow() == dialog &&
                       CopyShowsText({ClientOnScreen(hint), ClientOnScreen(dialog)}) &&
                       SaveScreenArea(area, ClientOnScreen(hint), "calibration-dialog.png");
            },
            std::chrono::seconds(10)));
        if (!ClickInto(exportDialog, 540 + kDx, 406 + kDy) ||
            !WaitOffTheWindow(
                [&] {
                    return WindowTextOf(GetDlgItem(dialog, kCalibrationState)) ==
                           "已重新录制：" + std::string(EntryOf(ClickPointId::ExportButton).name);
                },
                std::chrono::seconds(30)))
            return fail("the export button again");
        recorded = true;
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(kCalibrationClose, BN_CLICKED), 0);
    });
    Click(Control::按钮_校准点击位置);  // returns once the dialog has closed
    user.join();
    ASSERT_TRUE(recorded) << failed << "\n" << ReadBytes(log);
    const ClickPoints points = LoadSettings(SettingsFile(run.Path())).points;
    const std::pair<ClickPointId, RecordedPoint> expected[] = {
        {ClickPointId::FirstDraft, {288 + kDx, 286 + kDy, listSize}},
        {ClickPointId::SubtitleTab, {155 + kDx, 64 + kDy, editingSize}},
        {ClickPointId::Lyrics2, {405, 298, editingSize}},
        {ClickPointId::Style6, {1006 + kDx, 45 + kDy, editingSize}},
        {ClickPointId::ExportButton, {540 + kDx, 406 + kDy, exportSize}},
    };
    for (const ClickPointEntry& entry : kClickPointEntries) EXPECT_TRUE(points[entry.id]) << entry.key;
    for (const auto& [id, point] : expected) EXPECT_EQ(points[id], point) << EntryOf(id).key;

    RestartEditor(kMoved);  // its log from here on: the batch's clicks only
    RunTwoClipsWithRecognition();
    ExpectEveryClipMade(2);
    const std::string editorLog = ReadBytes(log);
    for (const char* target : {"target first-draft\n", "target text-tab\n", "target style-3\n", "target export\n"})
        EXPECT_EQ(Occurrences(editorLog, target), 2) << target << editorLog;
}

// A recorded point's window of another size than at recording: nothing is clicked, the row and the message say
// both sizes, and the batch stops.
TEST_F(ClickPointsEndToEnd, AWindowOfAnotherSizeStopsTheBatchBeforeAnyClick) {
    RestartEditor(kMoved);
    IniFile settings;
    settings.Set(kPointsSection, EntryOf(ClickPointId::FirstDraft).key, "328,316,1000,600");
    ASSERT_TRUE(settings.Save(SettingsFile(run.Path())));
    RunTwoClipsWithRecognition();
    const ClientSize list = ClientSizeOf(EditorInFront());
    const std::string said = "剪映窗口大小 " + std::to_string(list.width) + "×" + std::to_string(list.height) +
                             " 与校准时 1000×600 不同：请恢复窗口大小或重新校准";
    EXPECT_EQ(Cell(kSingleVideoList, 0, 4), said);
    EXPECT_EQ(Cell(kSingleVideoList, 1, 4), "未处理（批量已停止）");
    EXPECT_NE(std::find(messages.begin(), messages.end(), said), messages.end());
    EXPECT_EQ(ReadBytes(log).find("click "), std::string::npos) << ReadBytes(log);
}

}  // namespace
}  // namespace plemora
