#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shellapi.h>
#include <shlobj.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <thread>

#include "app/settings.h"
#include "app/win32/main_window_win32.h"
#include "app/win32/template_dialog_win32.h"
#include "batch/batch_preflight.h"
#include "common/gbk.h"
#include "draft_builder.h"
#include "editor_env/editor_paths.h"
#include "foundation/dpi.h"
#include "foundation/progress.h"
#include "media/duration_probe.h"
#include "temp_folder.h"
#include "win_test_util.h"

namespace plemora {
namespace {

using testing::PumpFor;
using testing::PumpUntil;
using testing::ReadBytes;
using testing::RefreshDraftList;
using testing::TempFolder;

RECT PlaceInParent(HWND hwnd) {
    RECT rect;
    GetWindowRect(hwnd, &rect);
    MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::string StatusPane(HWND status, int pane) {
    wchar_t buffer[512] = {};
    SendMessageW(status, SB_GETTEXTW, pane, reinterpret_cast<LPARAM>(buffer));
    return Narrow(buffer);
}

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        OverrideRoamingFolder(JoinPath(appData.Path(), "Roaming\\"));
        PlaceProbeTool();  // so that the first tick finds the component and leaves the log box alone
        window = Open();
        ASSERT_NE(window, nullptr);
    }
    void TearDown() override {
        window.reset();
        StopAllWorkers(std::chrono::seconds(5));
    }

    // The old window goes first: it holds the hotkey.
    void Reopen(BatchRoutine single = {}, BatchRoutine matting = {}) {
        window.reset();
        window = Open(std::move(single), std::move(matting));
        ASSERT_NE(window, nullptr);
    }

    std::unique_ptr<MainWindow> Open(BatchRoutine single = {}, BatchRoutine matting = {}) {
        MainWindowOptions options;
        options.runFolder = run.Path();
        options.endProcessOnClose = false;
        options.messageSink = [this](std::string_view text, std::string_view title) {
            messages.push_back(std::string(title) + "|" + std::string(text));
        };
        options.questionSink = [this](std::string_view text) {
            questions.emplace_back(text);
            return answer;
        };
        options.singleVideoBatch = std::move(single);
        options.mattingBatch = std::move(matting);
        return Started(MainWindow::Create(GetModuleHandleW(nullptr), std::move(options)));
    }
    // A window once its start has listed the drafts: a test's own listing does not cross it.
    static std::unique_ptr<MainWindow> Started(std::unique_ptr<MainWindow> window) {
        if (window) EXPECT_TRUE(PumpUntil([&] { return window->DraftsChosenAtStart(); }));
        return window;
    }

    void Click(Control control) { SendMessageW(window->Hwnd(control), BM_CLICK, 0, 0); }
    bool RefreshDrafts() {
        return RefreshDraftList(window->Hwnd(Control::按钮13), window->Hwnd(Control::组合框_草稿箱));
    }
    std::string TextOf(Control control) { return WindowTextOf(window->Hwnd(control)); }
    // What the balloon tip holds, shown or not.
    std::string BalloonText() {
        wchar_t text[256] = {};
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = window->Handle();
        tool.uId = 1;
        tool.lpszText = text;
        SendMessageW(window->Hwnd(Control::气球提示框1), TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
        return Narrow(text);
    }
    void SelectPage(Control tab, int page) {
        HWND hwnd = window->Hwnd(tab);
        SendMessageW(hwnd, TCM_SETCURSEL, page, 0);
        NMHDR note{hwnd, static_cast<UINT_PTR>(GetDlgCtrlID(hwnd)), static_cast<UINT>(TCN_SELCHANGE)};
        SendMessageW(window->Handle(), WM_NOTIFY, note.idFrom, reinterpret_cast<LPARAM>(&note));
    }
    void PlaceProbeTool() { (void)run.Write("bin/ffprobe.exe", "MZ"); }

    TempFolder run, appData;
    std::vector<std::string> messages, questions;
    bool answer = true;
    std::unique_ptr<MainWindow> window;
};

// Every control of the table in its place and with the UI font, laid out at `dpi`.
void ExpectLaidOutAt(MainWindow& window, UINT dpi) {
    for (const ControlEntry& entry : MainControls()) {
        SCOPED_TRACE(std::string(entry.name));
        HWND hwnd = window.Hwnd(entry.id);
        ASSERT_NE(hwnd, nullptr);
        if (entry.kind == ControlKind::Balloon) continue;
        const RECT place = PlaceInParent(hwnd);
        EXPECT_EQ(place.left, ScaleToDpi(entry.place.x, dpi));
        EXPECT_EQ(place.top, ScaleToDpi(entry.place.y, dpi));
        EXPECT_EQ(place.right - place.left, ScaleToDpi(entry.place.width, dpi));
        if (entry.kind != ControlKind::ComboBox) {
            EXPECT_EQ(place.bottom - place.top, ScaleToDpi(entry.place.height, dpi));
        }
        if (entry.kind == ControlKind::Picture) continue;  // shows a bitmap, takes no font
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0)), sizeof font, &font);
        EXPECT_EQ(font.lfHeight, -MulDiv(9, static_cast<int>(dpi), 72));
    }
}

TEST_F(MainWindowTest, EveryControlOfTheTableIsInItsPlace) {
    for (const ControlEntry& entry : MainControls()) {
        SCOPED_TRACE(std::string(entry.name));
        HWND hwnd = window->Hwnd(entry.id);
        ASSERT_NE(hwnd, nullptr);
        wchar_t cls[64] = {};
        GetClassNameW(hwnd, cls, 64);
        EXPECT_EQ(lstrcmpiW(cls, WindowClassOf(entry.kind)), 0) << Narrow(cls);
        if (entry.kind == ControlKind::Balloon) continue;
        EXPECT_EQ(GetParent(hwnd), entry.container.empty() ? window->Handle() : window->Hwnd(entry.containerId));
        if (entry.kind != ControlKind::ComboBox && entry.kind != ControlKind::StatusBar &&
            entry.kind != ControlKind::ListView && entry.kind != ControlKind::TabControl &&
            entry.kind != ControlKind::Picture) {
            EXPECT_EQ(WindowTextOf(hwnd), entry.text);
        }
        if (entry.kind == ControlKind::CheckBox || entry.kind == ControlKind::RadioButton) {
            EXPECT_EQ(SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED, entry.checked);
        }
    }
    EXPECT_EQ(window->LayoutDpi(), DpiOf(window->Handle()));
    ExpectLaidOutAt(*window, window->LayoutDpi());
}

TEST_F(MainWindowTest, TabsShowOnlyTheirSelectedPage) {
    for (const TabPageEntry& page : MainTabPages()) {
        SCOPED_TRACE(std::string(NameOf(page.tab)) + " " + std::string(page.caption));
        HWND tab = window->Hwnd(page.tab);
        wchar_t caption[128] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = caption;
        item.cchTextMax = 128;
        SendMessageW(tab, TCM_GETITEMW, page.index, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(Narrow(caption), page.caption);
        if (page.tab == Control::高级选择夹4) SelectPage(Control::高级选择夹1, 3);
        SelectPage(page.tab, page.index);
        for (const ControlEntry& entry : MainControls()) {
            if (entry.containerId != page.tab || entry.kind == ControlKind::Balloon) continue;
            // The line of several templates shows only while they are chosen.
            const bool shown = entry.page == page.index && entry.id != Control::标签_多个模板;
            EXPECT_EQ(IsWindowVisible(window->Hwnd(entry.id)) != FALSE, shown) << entry.name;
        }
    }
}

TEST_F(MainWindowTest, CaptionAndStatusBar) {
    EXPECT_EQ(WindowTextOf(window->Handle()),
              "Plemora v5.6    按Ctrl +Alt + J 键可以快速开始或停止   适配剪映2.3.0版本  Plemora工作室");
    HWND status = window->Hwnd(Control::状态条1);
    int edges[3] = {};
    ASSERT_EQ(SendMessageW(status, SB_GETPARTS, 3, reinterpret_cast<LPARAM>(edges)), 3);
    const UINT dpi = window->LayoutDpi();
    EXPECT_EQ(edges[0], ScaleToDpi(222, dpi));
    EXPECT_EQ(edges[1], ScaleToDpi(555, dpi));
    EXPECT_EQ(edges[2], -1);
    // The client area holds the status bar.
    RECT client;
    GetClientRect(window->Handle(), &client);
    EXPECT_GE(client.bottom, ScaleToDpi(691, dpi));
}

TEST_F(MainWindowTest, SettingsOutliveTheWindow) {
    SetWindowTextW(window->Hwnd(Control::编辑框_单视频成品), L"D:\\成品 \"一\"");
    SetWindowTextW(window->Hwnd(Control::编辑框_建议), L"第一行\r\n第二行");
    SetWindowTextW(window->Hwnd(Control::编辑框_显示日志), L"这一次的日志");
    SendMessageW(window->Hwnd(Control::选择框_显示进度), BM_SETCHECK, BST_UNCHECKED, 0);
    SendMessageW(window->Hwnd(Control::选择框_清理缓存), BM_SETCHECK, BST_CHECKED, 0);
    Click(Control::单选框_删除);
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::单选框_不处理), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    DestroyWindow(window->Handle());  // closing by the title bar ends up here too

    const std::string saved = ReadBytes(window->SettingsPath());
    EXPECT_NE(saved.find(Utf8ToGbk("单选框_删除=真")), std::string::npos);
    EXPECT_NE(saved.find(Utf8ToGbk("编辑框_建议=第一行><br><第二行")), std::string::npos);
    EXPECT_EQ(saved.find(Utf8ToGbk("这一次的日志")), std::string::npos);  // the log box speaks of one run

    Reopen();
    EXPECT_EQ(TextOf(Control::编辑框_单视频成品), "D:\\成品 \"一\"");
    EXPECT_EQ(TextOf(Control::编辑框_建议), "第一行\r\n第二行");
    EXPECT_EQ(TextOf(Control::编辑框_显示日志), controls_text::kLogHint);
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::选择框_显示进度), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::选择框_清理缓存), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::单选框_删除), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::单选框_不处理), BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(MainWindowTest, HandMadeGbkFileIsRead) {
    window.reset();  // it saves its own settings when it closes
    run.Write("data/setsoft.ini",
              Utf8ToGbk("[编辑框]\r\n编辑框_抠图素材=E:\\抠图素材\r\n[选择框]\r\n选择框_替换文本=1\r\n"));
    Reopen();
    EXPECT_EQ(TextOf(Control::编辑框_抠图素材), "E:\\抠图素材");
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::选择框_替换文本), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(MainWindowTest, SaveButtonAndCloseButton) {
    Click(Control::按钮7);
    EXPECT_EQ(messages, (std::vector<std::string>{"信息：|设置保存成功"}));
    EXPECT_TRUE(FileExists(window->SettingsPath()));
    std::filesystem::remove(ToFsPath(window->SettingsPath()));
    Click(Control::按钮3);
    EXPECT_FALSE(IsWindow(window->Handle()));
    EXPECT_TRUE(FileExists(window->SettingsPath()));
}

TEST_F(MainWindowTest, RefreshListsTheDraftsOfTheEditor) {
    const std::string draftRoot = CurrentEditorPaths().draftRoot;
    ASSERT_TRUE(draftRoot.starts_with(appData.Path())) << draftRoot;
    (void)appData.Write("Local/JianyingPro/User Data/Projects/com.lveditor.draft/带货模板/draft_meta_info.json", "{}");
    (void)appData.Write("Local/JianyingPro/User Data/Projects/com.lveditor.draft/空的/readme.txt", "");
    // With no item, "读取数据：" lists the drafts first, and leaves the choice to the user.
    Click(Control::按钮8);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_GETCOUNT, 0, 0) == 1; }));
    EXPECT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(TextOf(Control::组合框_草稿箱), "");

    (void)appData.Write("Local/JianyingPro/User Data/Projects/com.lveditor.draft/空的/draft_meta_info.json", "{}");
    ASSERT_TRUE(RefreshDrafts());
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_GETCURSEL, 0, 0), 0);
}

TEST_F(MainWindowTest, FirstTickShowsTheCacheFolder) {
    EXPECT_EQ(TextOf(Control::标签_缓存目录), "标签");
    const std::string expected =
        "缓存目录，点击可打开：" + CurrentEditorPaths().editorDataRoot + "\r\n此目录的所有文件都是可以删除的。";
    EXPECT_TRUE(PumpUntil([&] { return TextOf(Control::标签_缓存目录) == expected; }))
        << TextOf(Control::标签_缓存目录);
}

TEST_F(MainWindowTest, BatchStartedInTheFirstSecondSuppressesTheFirstTick) {
    PlaceProbeTool();
    Reopen([](MainView&, std::stop_token stop) {
        while (!stop.stop_requested()) Sleep(5);
    });
    Click(Control::按钮9);
    EXPECT_EQ(TextOf(Control::按钮9), "停止");
    PumpFor(1500);  // past the first tick's second: it must not come
    EXPECT_EQ(TextOf(Control::标签_缓存目录), "标签");
    Click(Control::按钮9);
    EXPECT_EQ(TextOf(Control::按钮9), "开始批量处理");
}

// A batch reads its templates as it goes: while one runs, 多个模板… says so and opens nothing.
TEST_F(MainWindowTest, NoTemplateChoiceWhileABatchRuns) {
    Reopen([](MainView&, std::stop_token stop) {
        while (!stop.stop_requested()) Sleep(5);
    });
    Click(Control::按钮9);
    ASSERT_EQ(TextOf(Control::按钮9), "停止");
    messages.clear();
    Click(Control::按钮_多个模板);
    EXPECT_EQ(messages, std::vector<std::string>{"信息：|批量处理进行中，请先停止，再设置多个模板"});
    EXPECT_EQ(FindWindowW(L"#32770", L"多个模板"), nullptr);
    Click(Control::按钮9);
    EXPECT_EQ(TextOf(Control::按钮9), "开始批量处理");
}

// Each batch's refusals in the real window: everything to fix in one box, in the order of its page; the button
// has its caption back while the box is up, and the balloon and the status bar stay as they were. Without
// ffprobe.exe a batch is not refused for it: MP4s need nothing more. Without the editor's window nothing
// starts, and the countdown never shows.
TEST_F(MainWindowTest, ARefusalIsOneMessageWithTheCaptionBack) {
    std::filesystem::remove(ToFsPath(JoinPath(run.Path(), "bin\\ffprobe.exe")));
    struct Case {
        Control button;
        std::string_view caption;
        std::vector<std::string_view> problems;
    } cases[] = {
        {Control::按钮9,
         "开始批量处理",
         {"请先在“要操作的草稿箱”里选择模板草稿，再点击“读取数据：”", "请先选择素材文件夹（单视频替换编辑）",
          "保存文件夹（全局设置选项）为空：请填写剪映的导出文件夹", kNoEditorBeforeStart}},
        {Control::按钮10,
         "开始抠图换背景",
         {"请先选择视频素材文件夹（视频抠图换背景）", "请先选择背景图片文件夹（视频抠图换背景）",
          "请先读取模板数据：点击“检测模板”读取抠图模板草稿【plemora】",
          "保存文件夹（全局设置选项）为空：请填写剪映的导出文件夹", kNoEditorBeforeStart}},
        {Control::按钮21,
         "开始",
         {"请先选择视频或音频素材文件夹（剪映字幕提取）", "请先在“要操作的草稿箱”里选择模板草稿，再点击“读取数据：”",
          kNoEditorBeforeStart}},
    };
    std::string captionWhileShown;
    Control pressed = Control::按钮9;
    window.reset();
    window = [&] {
        MainWindowOptions options;
        options.runFolder = run.Path();
        options.endProcessOnClose = false;
        options.messageSink = [&](std::string_view text, std::string_view title) {
            messages.push_back(std::string(title) + "|" + std::string(text));
            captionWhileShown = TextOf(pressed);
        };
        return Started(MainWindow::Create(GetModuleHandleW(nullptr), std::move(options)));
    }();
    ASSERT_NE(window, nullptr);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.caption));
        messages.clear();
        captionWhileShown.clear();
        pressed = k.button;
        SendMessageW(window->Hwnd(Control::状态条1), SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(L"之前的状态"));
        Click(k.button);
        ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
        PumpFor(300);
        std::string expected = "信息：|还不能开始，请先处理以下 " + std::to_string(k.problems.size()) + " 个问题：";
        for (size_t i = 0; i < k.problems.size(); ++i)
            expected += "\r\n" + std::to_string(i + 1) + ". " + std::string(k.problems[i]);
        EXPECT_EQ(messages, std::vector<std::string>{expected});
        EXPECT_EQ(captionWhileShown, k.caption);
        EXPECT_EQ(TextOf(k.button), k.caption);
        EXPECT_FALSE(IsWindowVisible(window->Hwnd(Control::气球提示框1)));
        EXPECT_EQ(StatusPane(window->Hwnd(Control::状态条1), 2), "之前的状态");
        EXPECT_EQ(window->View().RowCount(Control::超级列表框_单视频), 0);
    }
}

// Ctrl+Alt+J stops the batch that runs from any page; else it starts the batch of the page in front.
TEST_F(MainWindowTest, TheHotkeyTogglesTheBatchOfThePageInFront) {
    PlaceProbeTool();
    std::atomic<int> singles{0}, mattings{0};
    const auto counting = [](std::atomic<int>& counter) {
        return [&counter](MainView&, std::stop_token stop) {
            ++counter;
            while (!stop.stop_requested()) Sleep(5);
        };
    };
    Reopen(counting(singles), counting(mattings));
    ASSERT_GE(window->HotkeyId(), 33001) << "Ctrl+Alt+J was refused";
    const auto hotkey = [&](int page) {
        SelectPage(Control::高级选择夹1, page);
        SendMessageW(window->Handle(), WM_HOTKEY, window->HotkeyId(), 0);
    };
    hotkey(0);  // help, nothing runs: nothing happens
    EXPECT_EQ(TextOf(Control::按钮9), "开始批量处理");
    EXPECT_EQ(TextOf(Control::按钮10), "开始抠图换背景");
    hotkey(2);
    EXPECT_EQ(TextOf(Control::按钮10), "停止");
    hotkey(4);  // the tools: stops the batch that runs
    EXPECT_EQ(TextOf(Control::按钮10), "开始抠图换背景");
    hotkey(1);  // not the batch started last: the page's own
    EXPECT_EQ(TextOf(Control::按钮9), "停止");
    EXPECT_EQ(TextOf(Control::按钮10), "开始抠图换背景");
    hotkey(2);  // another batch's page: the batch that runs is stopped, nothing started
    EXPECT_EQ(TextOf(Control::按钮9), "开始批量处理");
    EXPECT_EQ(TextOf(Control::按钮10), "开始抠图换背景");
    EXPECT_TRUE(PumpUntil([&] { return singles == 1 && mattings == 1; }));
    EXPECT_TRUE(messages.empty());
    // An id that is not ours does nothing.
    SendMessageW(window->Handle(), WM_HOTKEY, 1, 0);
    EXPECT_EQ(TextOf(Control::按钮9), "开始批量处理");
}

// Whether a window lies in the work area's bottom-right corner, as a tip pointing at it does.
bool InTheCorner(HWND window) {
    RECT work{}, where{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    GetWindowRect(window, &where);
    return where.right >= work.right - 40 && where.right <= work.right && where.bottom >= work.bottom - 40 &&
           where.bottom <= work.bottom;
}

TEST_F(MainWindowTest, WorkersReportThroughTheWindow) {
    PlaceProbeTool();
    Reopen([](MainView& view, std::stop_token) {
        ProgressCounter counter;
        counter.Set(3, 10);
        ReportProgress(view, ProgressText(3, 10), &counter);
        view.AppendLog("第一条\r\n");
        view.AppendLog("第二条\r\n");
    });
    Click(Control::按钮9);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(Control::按钮9) == "开始批量处理"; }));
    EXPECT_EQ(StatusPane(window->Hwnd(Control::状态条1), 2), "当前处理第3个，一共有10个");
    EXPECT_EQ(TextOf(Control::编辑框_显示日志), "第一条\r\n第二条\r\n");  // the hint gave way

    HWND balloon = window->Hwnd(Control::气球提示框1);
    EXPECT_EQ(BalloonText(), "当前处理第3个，一共有10个：3/10");
    EXPECT_TRUE(IsWindowVisible(balloon));
    // A batch's progress: the tip's pointer sits at the work area's bottom-right corner, off the editor's windows.
    EXPECT_TRUE(InTheCorner(balloon));
    // Once no batch runs: at (5,5).
    ReportProgress(window->View(), "检测成品文件夹完成");
    EXPECT_EQ(BalloonText(), "检测成品文件夹完成");
    RECT where;
    GetWindowRect(balloon, &where);
    EXPECT_LE(where.left, 5 + 40);
    EXPECT_LE(where.top, 5 + 40);
}

// A long report reaches the log box in pieces from a worker: whole, not a character broken (a line longer
// than a piece included), and shown from its first line.
TEST_F(MainWindowTest, ALongLogArrivesWholeAndShowsItsStart) {
    std::string report;
    for (int i = 1; i <= 120; ++i)
        report += "第" + std::to_string(i) + "段：<font path=\"C:/Program Files/字体.otf\">第" + std::to_string(i) +
                  "句字幕：今天也要好好创作😀</font>\r\n";
    for (int i = 0; i < 300; ++i) report += "长😀";
    report += "\r\n最后一行";
    Reopen([&report](MainView& view, std::stop_token) { view.ReplaceLog(report); });
    Click(Control::按钮9);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(Control::按钮9) == "开始批量处理"; }));
    EXPECT_EQ(TextOf(Control::编辑框_显示日志), report);
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::编辑框_显示日志), EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

// The balloon while a batch reports: a new text while it shows is laid out in place in the work area's corner
// beside the notification area, the main window's timer hides it, and the next progress brings it back.
TEST_F(MainWindowTest, TheBalloonFollowsTheProgress) {
    MainView& view = window->View();
    HWND balloon = window->Hwnd(Control::气球提示框1);
    const auto shown = [&] { return IsWindowVisible(balloon) ? BalloonText() : std::string("(hidden)"); };
    const auto width = [&] {
        RECT where;
        GetWindowRect(balloon, &where);
        EXPECT_TRUE(InTheCorner(balloon));
        return where.right - where.left;
    };
    ProgressCounter counter;
    counter.Set(1, 2);
    ReportProgress(view, "打开草稿", &counter);
    EXPECT_EQ(shown(), "打开草稿：1/2");
    const int narrow = width();
    ReportProgress(view, "等待视频生成完成：一个名字很长很长很长很长的草稿", &counter);
    EXPECT_EQ(shown(), "等待视频生成完成：一个名字很长很长很长很长的草稿：1/2");
    EXPECT_GT(width(), narrow);
    ReportProgress(view, "等待视频生成完成：一个名字很长很长很长很长的草稿", &counter);
    SendMessageW(window->Handle(), WM_TIMER, kBalloonTimer, 0);
    EXPECT_EQ(shown(), "(hidden)");
    ReportProgress(view, "打开草稿", &counter);
    EXPECT_EQ(shown(), "打开草稿：1/2");
    EXPECT_LT(width(), narrow + 5);
}

// A worker's message that arrives while the window closes must not open a box that holds the closing up.
TEST_F(MainWindowTest, ClosingDoesNotWaitForAMessageBox) {
    window.reset();
    MainWindowOptions options;
    options.runFolder = run.Path();
    options.endProcessOnClose = false;  // real message boxes: no sink
    window = Started(MainWindow::Create(GetModuleHandleW(nullptr), std::move(options)));
    ASSERT_NE(window, nullptr);
    MainView& view = window->View();
    StartWorker([&view](std::stop_token stop) {
        while (!stop.stop_requested()) Sleep(5);
        view.ShowMessage("已停止");  // told to stop by the closing window, it still has something to say
    });
    std::atomic<bool> done{false}, boxSeen{false};
    std::thread answerer([&] {
        while (!done) {
            if (HWND box = FindWindowW(nullptr, L"信息：")) {
                boxSeen = true;
                PostMessageW(box, WM_CLOSE, 0, 0);
            }
            Sleep(20);
        }
    });
    const auto start = std::chrono::steady_clock::now();
    DestroyWindow(window->Handle());
    const auto took = std::chrono::steady_clock::now() - start;
    done = true;
    answerer.join();
    EXPECT_FALSE(boxSeen);
    EXPECT_LT(took, std::chrono::seconds(10));  // the workers' 2 s, not a box that waits for the user
}

TEST_F(MainWindowTest, DownloadButtonReplacesTheLog) {
    Click(Control::按钮14);
    const std::string log = TextOf(Control::编辑框_显示日志);
    EXPECT_TRUE(log.starts_with("2.3.0版本剪映下载地址：")) << log;
    EXPECT_TRUE(log.ends_with("/jianying/soft/jianying2.3.0.rar")) << log;
    Click(Control::按钮14);
    EXPECT_EQ(TextOf(Control::编辑框_显示日志), log);
}

// The editor's draft folder of the test's application-data folder.
std::string DraftRootOf(const TempFolder& appData) {
    return JoinPath(appData.Path(), "Local\\JianyingPro\\User Data\\Projects\\com.lveditor.draft");
}

// 读取数据 as a newcomer meets it: an empty draft box is said with its place; with drafts but none chosen it asks;
// a chosen draft is read, its summary first.
TEST_F(MainWindowTest, ReadDataAnalysesTheChosenDraft) {
    CreateDirectoryTree(DraftRootOf(appData));
    Click(Control::按钮8);
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, std::vector<std::string>{"信息：|剪映草稿箱里没有草稿（" + DraftRootOf(appData) +
                                                 "），请先在剪映里做一个模板"});
    ASSERT_TRUE(
        draftgen::WriteDraftFolder(JoinPath(DraftRootOf(appData), "带货 模板😀"), draftgen::SampleTemplate("D:/素材")));
    (void)appData.Write("Local\\JianyingPro\\User Data\\Projects\\com.lveditor.draft\\plemora\\draft_meta_info.json",
                        "{}");
    messages.clear();
    Click(Control::按钮8);  // the list is filled, and nothing chosen for the user
    ASSERT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, std::vector<std::string>{"信息：|请先在“要操作的草稿箱”里选择模板草稿，再点击“读取数据：”"});
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_GETCOUNT, 0, 0), 2);
    EXPECT_EQ(TextOf(Control::组合框_草稿箱), "");
    EXPECT_TRUE(window->Template().Current()->draftFile.empty());

    SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(L"带货 模板😀"));
    Click(Control::按钮8);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(Control::组合框_待替换素材) == "D:/素材/模板片段.mp4"; }));
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::组合框_待替换素材), CB_GETCOUNT, 0, 0), 1);
    const std::string log = TextOf(Control::编辑框_显示日志);
    EXPECT_TRUE(
        log.starts_with("当前模板使用的剪映版本：2.3.0\r\n视频输出长度：10 秒（10000000 微秒）\r\n共有3条轨道\r\n"))
        << log;
    EXPECT_NE(log.find("\r\n共有1段文字\r\n  第1段：标题\r\n"), std::string::npos) << log;
    EXPECT_EQ(window->Template().Current()->trimDifference, 2'000'000);
    EXPECT_TRUE(window->Template().Current()->draftFile.ends_with("带货 模板😀\\draft_content.json"));
    // Choosing the material tells what the batch will do.
    SetWindowTextW(window->Hwnd(Control::编辑框_单视频素材文件夹), L"E:\\素材");
    HWND combo = window->Hwnd(Control::组合框_待替换素材);
    SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(TextOf(Control::编辑框_显示日志),
              "您选择替换的资源是：\r\nD:/素材/"
              "模板片段.mp4\r\n\r\n软件将会使用目录：【E:\\素材】中的所有.mp4文件替换此资源，并批量生成视频");
}

// Closed and opened again, the window lists the drafts at once, chooses the draft and the material of the last
// close again and reads the template; the log box does not bring back the old run's words.
TEST_F(MainWindowTest, TheChosenDraftAndMaterialComeBackAfterARestart) {
    CreateDirectoryTree(DraftRootOf(appData));
    draftgen::Draft sample = draftgen::SampleTemplate("D:/素材");
    sample.videos.push_back({"A1B2C3D4-0009-4000-8000-000000000009", "D:/素材/第二段.mp4", "第二段.mp4", 3'000'000});
    sample.tracks[0].segments.push_back({sample.videos.back().id, 0, 3'000'000, 10'000'000, 3'000'000});
    sample.duration = 13'000'000;
    ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(DraftRootOf(appData), "带货 模板😀"), sample));
    ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(DraftRootOf(appData), "别的"), draftgen::SampleTemplate("D:/x")));
    ASSERT_TRUE(RefreshDrafts());
    SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_SELECTSTRING, static_cast<WPARAM>(-1),
                 reinterpret_cast<LPARAM>(L"带货 模板😀"));
    Click(Control::按钮8);
    ASSERT_TRUE(PumpUntil([&] { return TextOf(Control::组合框_待替换素材) == "D:/素材/模板片段.mp4"; }));
    HWND combo = window->Hwnd(Control::组合框_待替换素材);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    SendMessageW(window->Handle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));

    Reopen();
    EXPECT_TRUE(PumpUntil([&] { return TextOf(Control::组合框_待替换素材) == "D:/素材/第二段.mp4"; }))
        << TextOf(Control::组合框_待替换素材);
    EXPECT_EQ(TextOf(Control::组合框_草稿箱), "带货 模板😀");
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_GETCOUNT, 0, 0), 2);
    EXPECT_TRUE(window->Template().Current()->draftFile.ends_with("带货 模板😀\\draft_content.json"));
    EXPECT_EQ(window->Template().SelectedExtension(), ".mp4");
    EXPECT_EQ(TextOf(Control::编辑框_显示日志),
              "已选中上次使用的模板草稿【带货 模板😀】，待替换素材：D:/素材/第二段.mp4\r\n");
}

// Polls `done` without pumping: for a thread that owns no window.
template <typename Done>
bool WaitWithout(Done done, int millis) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        Sleep(20);
    }
    return true;
}

// The dialog is modal: the window's thread runs its loop, so the user is played from another thread. `play`
// acts on the open dialog and says whether it did all it meant to. The dialog ends whatever happens (by 取消
// when `play` left it open), so the window's thread goes on.
bool PlayTemplateDialog(const std::function<bool(HWND dialog)>& play) {
    HWND dialog = nullptr;
    const auto open = [&] { return (dialog = FindWindowW(L"#32770", L"多个模板")) && IsWindowVisible(dialog); };
    if (!WaitWithout(open, 20000)) {
        // A dialog that comes later still holds the window's thread in its loop: it is ended when it comes.
        if (WaitWithout(open, 60000)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        return false;
    }
    const bool played = play(dialog);
    if (!WaitWithout([&] { return !IsWindow(dialog); }, 5000)) PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    return played;
}

// The text of the drop-down list of materials once the selected row's materials were read.
std::string MaterialsOnceRead(HWND dialog) {
    HWND materials = GetDlgItem(dialog, kTemplateDialogMaterials);
    WaitWithout(
        [&] {
            const std::string text = WindowTextOf(materials);
            return !text.empty() && text != "读取中…";
        },
        10000);
    return WindowTextOf(materials);
}

std::vector<std::string> ComboItems(HWND combo) {
    std::vector<std::string> items;
    const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[512] = {};
        SendMessageW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
        items.push_back(Narrow(text));
    }
    return items;
}

// 多个模板… with two drafts in the box: both checked, 随机 with a seed, 确定. The choice is the state's and the
// settings file's, every template is read with a line in the log box, and a restart reads them again.
TEST_F(MainWindowTest, SeveralTemplatesAreChosenInTheirDialog) {
    CreateDirectoryTree(DraftRootOf(appData));
    ASSERT_TRUE(
        draftgen::WriteDraftFolder(JoinPath(DraftRootOf(appData), "带货 模板😀"), draftgen::SampleTemplate("D:/素材")));
    ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(DraftRootOf(appData), "别的"), draftgen::SampleTemplate("D:/x")));
    int rows = 0;
    std::string material;
    bool pressedOk = false;
    std::thread user([&] {
        pressedOk = PlayTemplateDialog([&](HWND dialog) {
            HWND list = GetDlgItem(dialog, kTemplateDialogList);
            WaitWithout([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2; }, 10000);
            rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
            material = MaterialsOnceRead(dialog);
            for (int row = 0; row < rows; ++row) ListView_SetCheckState(list, row, TRUE);
            SendMessageW(GetDlgItem(dialog, kTemplateDialogRandom), BM_CLICK, 0, 0);
            SetWindowTextW(GetDlgItem(dialog, kTemplateDialogSeed), L"123456");
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            return true;
        });
    });
    Click(Control::按钮_多个模板);  // the draft list is empty: it is filled first, then the dialog opens
    const bool chosen = PumpUntil([&] { return window->Template().Choice()->Several(); }, 25000);
    user.join();
    EXPECT_EQ(rows, 2);
    EXPECT_TRUE(material.ends_with("/模板片段.mp4")) << material;
    ASSERT_TRUE(pressedOk);
    ASSERT_TRUE(chosen);

    const std::vector<std::string> drafts = ComboItems(window->Hwnd(Control::组合框_草稿箱));
    ASSERT_EQ(drafts.size(), 2u);
    // The page names them where it shows its template, in the draft box's place, and keeps to that on its tab.
    const auto expectPage = [&] {
        HWND line = window->Hwnd(Control::标签_多个模板), box = window->Hwnd(Control::组合框_草稿箱);
        SelectPage(Control::高级选择夹1, 2);
        EXPECT_FALSE(IsWindowVisible(line));
        SelectPage(Control::高级选择夹1, 1);
        EXPECT_EQ(TextOf(Control::标签_多个模板), "已选 2 个模板：" + drafts[0] + "、" + drafts[1]);
        EXPECT_TRUE(IsWindowVisible(line));
        EXPECT_FALSE(IsWindowVisible(box));
    };
    expectPage();
    const auto expectChoice = [&](const TemplateChoice& choice) {
        ASSERT_EQ(choice.templates.size(), 2u);
        EXPECT_EQ(choice.templates[0].draft, drafts[0]);
        EXPECT_EQ(choice.templates[1].draft, drafts[1]);
        EXPECT_EQ(choice.order, TemplateOrder::Random);
        EXPECT_EQ(choice.seed, 123456u);
    };
    expectChoice(*window->Template().Choice());
    expectChoice(LoadSettings(window->SettingsPath()).templates);
    // Each template is read on a worker: its figures and a line of the log box.
    const auto analysed = [&] {
        const auto choice = window->Template().Choice();
        return choice->templates.size() == 2 && choice->templates[0].figures && choice->templates[1].figures;
    };
    ASSERT_TRUE(PumpUntil(analysed));
    const auto expectLog = [&] {
        const std::string log = TextOf(Control::编辑框_显示日志);
        EXPECT_TRUE(log.starts_with("读取 2 个模板（随机）：\r\n")) << log;
        EXPECT_NE(log.find("【带货 模板😀】时长 10 秒，待替换素材：D:/素材/模板片段.mp4\r\n"), std::string::npos) << log;
        EXPECT_NE(log.find("【别的】时长 10 秒，待替换素材：D:/x/模板片段.mp4\r\n"), std::string::npos) << log;
    };
    expectLog();

    Reopen();
    EXPECT_TRUE(PumpUntil(analysed));
    expectChoice(*window->Template().Choice());
    expectLog();
    expectPage();

    // One template ticked: the draft box is back in its place.
    std::thread back([&] {
        pressedOk = PlayTemplateDialog([&](HWND dialog) {
            HWND list = GetDlgItem(dialog, kTemplateDialogList);
            ListView_SetCheckState(list, 0, FALSE);
            PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
            return WaitWithout([&] { return !IsWindow(dialog); }, 5000);
        });
    });
    Click(Control::按钮_多个模板);
    back.join();
    EXPECT_TRUE(pressedOk);
    EXPECT_TRUE(window->Template().Choice()->templates.empty());
    EXPECT_FALSE(IsWindowVisible(window->Hwnd(Control::标签_多个模板)));
    EXPECT_TRUE(IsWindowVisible(window->Hwnd(Control::组合框_草稿箱)));
}

// Twelve templates of long names: the line names those it holds, says the rest with "等", and fits the draft
// box's width in the window's own font.
TEST_F(MainWindowTest, ALongChoiceOfTemplatesFitsItsLine) {
    TemplateChoice many;
    for (int i = 1; i <= 12; ++i) many.templates.push_back({.draft = "春季新品带货模板第" + std::to_string(i) + "版"});
    window.reset();  // closing saves the window's own choice
    SaveTemplateChoice(SettingsFile(run.Path()), many);
    window = Open();
    ASSERT_NE(window, nullptr);
    SelectPage(Control::高级选择夹1, 1);
    HWND line = window->Hwnd(Control::标签_多个模板);
    EXPECT_TRUE(IsWindowVisible(line));
    const std::string text = WindowTextOf(line);
    EXPECT_EQ(text, "已选 12 个模板：春季新品带货模板第1版、春季新品带货模板第2版 等");
    HDC dc = GetDC(line);
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(line, WM_GETFONT, 0, 0)));
    const std::wstring wide = Wide(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    SelectObject(dc, before);
    ReleaseDC(line, dc);
    RECT client{};
    GetClientRect(line, &client);
    EXPECT_LE(size.cx, client.right) << text;
}

// The dialog starts from the state's choice. A seed that is not one is refused and the dialog stays; Esc
// leaves the choice as it was; one draft left checked and Enter take the page back to that one template.
TEST_F(MainWindowTest, TheTemplateDialogRefusesABadSeedAndAnswersTheKeyboard) {
    CreateDirectoryTree(DraftRootOf(appData));
    ASSERT_TRUE(
        draftgen::WriteDraftFolder(JoinPath(DraftRootOf(appData), "带货 模板😀"), draftgen::SampleTemplate("D:/素材")));
    ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(DraftRootOf(appData), "别的"), draftgen::SampleTemplate("D:/x")));
    ASSERT_TRUE(RefreshDrafts());
    const std::vector<std::string> drafts = ComboItems(window->Hwnd(Control::组合框_草稿箱));
    ASSERT_EQ(drafts.size(), 2u);
    TemplateChoice several;
    several.templates = {{.draft = drafts[0]}, {.draft = drafts[1]}};
    several.seed = 5;
    window->Template().SetChoice(several);

    bool checkedBoth = false, stayedOpen = false, played = false;
    std::thread user([&] {
        played = PlayTemplateDialog([&](HWND dialog) {
            HWND list = GetDlgItem(dialog, kTemplateDialogList);
            checkedBoth = ListView_GetCheckState(list, 0) && ListView_GetCheckState(list, 1) &&
                          IsDlgButtonChecked(dialog, kTemplateDialogTurns) == BST_CHECKED &&
                          WindowTextOf(GetDlgItem(dialog, kTemplateDialogSeed)) == "5";
            SetWindowTextW(GetDlgItem(dialog, kTemplateDialogSeed), L"12ab");
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
            stayedOpen = IsWindow(dialog) && IsWindowVisible(dialog);
            PostMessageW(list, WM_KEYDOWN, VK_ESCAPE, 0);
            return WaitWithout([&] { return !IsWindow(dialog); }, 5000);
        });
    });
    Click(Control::按钮_多个模板);  // modal: back once the dialog closed
    user.join();
    EXPECT_TRUE(checkedBoth);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(played);
    EXPECT_EQ(messages, std::vector<std::string>{"信息：|随机种子须是 0 到 4294967295 之间的整数"});
    EXPECT_EQ(window->Template().Choice()->templates.size(), 2u);
    EXPECT_EQ(window->Template().Choice()->seed, 5u);

    std::thread second([&] {
        played = PlayTemplateDialog([&](HWND dialog) {
            HWND list = GetDlgItem(dialog, kTemplateDialogList);
            ListView_SetCheckState(list, 0, FALSE);
            PostMessageW(list, WM_KEYDOWN, VK_RETURN, 0);
            return WaitWithout([&] { return !IsWindow(dialog); }, 5000);
        });
    });
    Click(Control::按钮_多个模板);
    second.join();
    EXPECT_TRUE(played);
    EXPECT_TRUE(window->Template().Choice()->templates.empty());
    EXPECT_TRUE(LoadSettings(window->SettingsPath()).templates.templates.empty());
    EXPECT_TRUE(PumpUntil([&] { return !TextOf(Control::组合框_待替换素材).empty(); }));
    EXPECT_EQ(TextOf(Control::组合框_草稿箱), drafts[1]);
    EXPECT_TRUE(window->Template().Current()->draftFile.ends_with(drafts[1] + "\\draft_content.json"));
}

TEST_F(MainWindowTest, CheckTemplateWithAndWithoutPlemora) {
    Click(Control::按钮11);
    EXPECT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, (std::vector<std::string>{"信息：|环境异常，请按照教程新建草稿plemora"}));
    CreateDirectoryTree(DraftRootOf(appData));
    std::filesystem::copy(ToFsPath(testing::FixturePath("drafts\\plemora")),
                          ToFsPath(JoinPath(DraftRootOf(appData), "plemora")));
    messages.clear();
    Click(Control::按钮11);
    EXPECT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, (std::vector<std::string>{"信息：|环境正常，可以进行制作了"}));
    EXPECT_TRUE(TextOf(Control::编辑框_显示日志).ends_with("差值：2 秒（2000000 微秒）\r\n"));
}

TEST_F(MainWindowTest, ExtractSubtitlesFillsTheListAndWritesTheFile) {
    HWND list = window->Hwnd(Control::超级列表框3);
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 0);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0), 5);
    CreateDirectoryTree(DraftRootOf(appData));
    TempFolder clips;
    draftgen::Draft draft = draftgen::SampleTemplate(clips.Path());
    draft.texts.push_back({"T2", "第二句"});
    ASSERT_TRUE(draftgen::WriteDraftFolder(JoinPath(DraftRootOf(appData), "字幕"), draft));
    SelectPage(Control::高级选择夹1, 3);  // the page lists the drafts as they are now, the newest chosen
    ASSERT_TRUE(PumpUntil([&] { return TextOf(Control::组合框_字幕草稿) == "字幕"; }));
    Click(Control::按钮4);
    EXPECT_TRUE(PumpUntil([&] {
        return window->View().RowCount(Control::超级列表框3) == 1 &&
               !window->View().Cell(Control::超级列表框3, 0, 4).empty();
    }));
    const std::string video = JoinPath(clips.Path(), "模板片段.mp4");
    // The sample draft joins its folder and name with "/": the text file goes beside that path.
    const std::string textFile = clips.Path() + "/模板片段.mp4.txt";
    EXPECT_EQ(window->View().Cell(Control::超级列表框3, 0, 0), "1");
    EXPECT_EQ(window->View().Cell(Control::超级列表框3, 0, 2), "模板片段.mp4");
    EXPECT_EQ(window->View().Cell(Control::超级列表框3, 0, 3), textFile);
    EXPECT_EQ(ReadBytes(textFile), "\xEF\xBB\xBF" + draftgen::TextMarkup("标题") + "\r\n第二句");
}

TEST_F(MainWindowTest, HousekeepingButtons) {
    const std::string drafts = DraftRootOf(appData);
    (void)appData.Write("Local\\JianyingPro\\User Data\\Projects\\com.lveditor.draft\\草稿\\draft_content.json", "{}");
    const std::string loose =
        appData.Write("Local\\JianyingPro\\User Data\\Projects\\com.lveditor.draft\\loose.txt", "x");
    (void)appData.Write("Local\\JianyingPro\\User Data\\Cache\\matting\\job\\f.png", "x");
    (void)appData.Write("Local\\JianyingPro\\User Data\\Projects\\com.lveditor.draft\\草稿\\draft_meta_info.json",
                        "{}");
    ASSERT_TRUE(RefreshDrafts());
    ASSERT_EQ(SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_GETCOUNT, 0, 0), 1);
    // Cancelled: every draft stays.
    answer = false;
    Click(Control::按钮2);
    ASSERT_TRUE(PumpUntil([&] { return !questions.empty(); }));
    EXPECT_EQ(questions.back(), "将删除剪映草稿箱中的全部 1 个草稿，无法恢复。确定吗？");
    PumpFor(300);
    EXPECT_TRUE(IsDirectory(JoinPath(drafts, "草稿")));
    EXPECT_TRUE(messages.empty());

    answer = true;
    Click(Control::按钮2);
    EXPECT_TRUE(PumpUntil([&] { return !messages.empty(); }));
    EXPECT_EQ(messages, (std::vector<std::string>{"信息：|清除完毕，请打开剪映"}));
    EXPECT_EQ(TextOf(Control::按钮2), "清空草稿箱");
    EXPECT_TRUE(IsWindowEnabled(window->Hwnd(Control::按钮2)));
    EXPECT_FALSE(IsDirectory(JoinPath(drafts, "草稿")));
    EXPECT_TRUE(FileExists(loose));
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_GETCOUNT, 0, 0), 0);

    Click(Control::按钮15);
    EXPECT_TRUE(PumpUntil([&] { return TextOf(Control::按钮15) == "清理完成"; }));
    EXPECT_EQ(questions.back(), "将删除抠图缓存中的全部 1 个文件夹，无法恢复。确定吗？");
    EXPECT_FALSE(IsDirectory(JoinPath(CurrentEditorPaths().mattingCacheRoot, "job")));
}

// The first tick checks the component too: the button is tried only after it, both ways.
TEST_F(MainWindowTest, ComponentButtonReportsThePlacedTool) {
    ASSERT_TRUE(PumpUntil([&] { return TextOf(Control::标签_缓存目录) != "标签"; }));  // the first tick is past
    std::filesystem::remove(ToFsPath(JoinPath(run.Path(), "bin\\ffprobe.exe")));
    const std::string tool = JoinPath(JoinPath(run.Path(), "bin"), "ffprobe.exe");
    for (int click = 1; click <= 2; ++click) {  // the second click changes nothing, and still answers
        Click(Control::按钮12);
        ASSERT_TRUE(PumpUntil([&] { return messages.size() == static_cast<size_t>(click); }));
        EXPECT_EQ(TextOf(Control::按钮12), "可选组件");
        EXPECT_TRUE(messages.back().starts_with("信息：|仍然没有找到 ffprobe.exe：" + tool)) << messages.back();
        EXPECT_NE(messages.back().find("点击设置页的“可选组件”按钮检查。"), std::string::npos);
    }
    PlaceProbeTool();
    Click(Control::按钮12);
    ASSERT_TRUE(PumpUntil([&] { return messages.size() == 3; }));
    EXPECT_EQ(messages.back(), "信息：|已找到 ffprobe.exe：" + tool);
    EXPECT_EQ(TextOf(Control::按钮12), "组件正常");
}

// A fresh PC has no ffprobe.exe and no download configured: neither the start nor a click on the component button
// writes about it in the log box (the click's message box answers); only a clip that needs it will.
TEST_F(MainWindowTest, AFreshStartSaysNothingOfTheComponentInTheLogBox) {
    window.reset();
    std::filesystem::remove(ToFsPath(ProbeToolPath(run.Path())));
    Reopen();
    ASSERT_TRUE(PumpUntil([&] { return TextOf(Control::按钮12) == "可选组件"; }));  // the start's check is done
    EXPECT_EQ(TextOf(Control::编辑框_显示日志), controls_text::kLogHint);
    Click(Control::按钮12);
    ASSERT_TRUE(PumpUntil([&] { return messages.size() == 1; }));
    EXPECT_TRUE(messages[0].starts_with("信息：|仍然没有找到 ffprobe.exe：")) << messages[0];
    EXPECT_EQ(TextOf(Control::编辑框_显示日志), controls_text::kLogHint);
}

// The help page's words, where the program writes among them, fit its label at the window's font.
TEST_F(MainWindowTest, TheHelpPageFitsItsLabel) {
    HWND label = window->Hwnd(Control::标签7);
    RECT box;
    GetClientRect(label, &box);
    HDC dc = GetDC(label);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
    const std::wstring text = Wide(controls_text::kHelp);
    RECT needed{0, 0, box.right, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &needed, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    EXPECT_EQ(TextOf(Control::标签7), controls_text::kHelp);
    EXPECT_LE(needed.right, box.right);
    EXPECT_LE(needed.bottom, box.bottom);
}

// The user's roaming folder pointed elsewhere, as a redirected or an old-style profile has it, through the
// registry's user shell folders: the program must neither list nor delete anything there.
class RedirectedAppData : public MainWindowTest {
protected:
    static constexpr wchar_t kShellFolders[] =
        L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    void SetUp() override {
        roaming = appData.Folder("Application Data");
        HKEY key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_QUERY_VALUE | KEY_SET_VALUE, &key),
                  ERROR_SUCCESS);
        DWORD size = sizeof saved;
        hadValue = RegQueryValueExW(key, L"AppData", nullptr, &savedType, reinterpret_cast<BYTE*>(saved), &size) ==
                   ERROR_SUCCESS;
        const std::wstring value = Wide(roaming);
        RegSetValueExW(key, L"AppData", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
        MainWindowTest::SetUp();
        OverrideRoamingFolder("");  // the shell's own answer
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kShellFolders, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            if (hadValue) {
                RegSetValueExW(key, L"AppData", 0, savedType, reinterpret_cast<const BYTE*>(saved),
                               static_cast<DWORD>((wcslen(saved) + 1) * sizeof(wchar_t)));
            } else {
                RegDeleteValueW(key, L"AppData");
            }
            RegCloseKey(key);
        }
    }
    std::string roaming;
    wchar_t saved[MAX_PATH] = {};
    DWORD savedType = REG_EXPAND_SZ;
    bool hadValue = false;
};

TEST_F(RedirectedAppData, NothingOutsideTheEditorsFoldersIsTouched) {
    EXPECT_TRUE(CurrentEditorPaths().draftRoot.empty()) << CurrentEditorPaths().draftRoot;
    const std::string settings = appData.Write("Application Data\\Tencent\\QQ\\config.ini", "keep");
    const std::string draftLike = appData.Write("Application Data\\带货模板\\draft_meta_info.json", "{}");
    ASSERT_TRUE(RefreshDrafts());
    EXPECT_EQ(SendMessageW(window->Hwnd(Control::组合框_草稿箱), CB_GETCOUNT, 0, 0), 0);
    Click(Control::按钮2);
    Click(Control::按钮15);
    EXPECT_TRUE(
        PumpUntil([&] { return TextOf(Control::按钮15) == "清理完成" && TextOf(Control::按钮2) == "清空草稿箱"; }));
    EXPECT_EQ(ReadBytes(settings), "keep");
    EXPECT_TRUE(FileExists(draftLike));
    // The log box says which folder was expected and that nothing is deleted.
    const std::string log = TextOf(Control::编辑框_显示日志);
    EXPECT_NE(log.find(roaming), std::string::npos) << log;
    EXPECT_NE(log.find("JianyingPro\\User Data"), std::string::npos) << log;
}

// A drop of one item, as Explorer hands it over.
HDROP DropOf(const std::string& path) {
    const std::wstring wide = Wide(path);
    const size_t bytes = sizeof(DROPFILES) + (wide.size() + 2) * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GHND, bytes);
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), wide.c_str(), wide.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST_F(MainWindowTest, FolderBoxesTakeADroppedFolderOrTheFolderOfAFile) {
    TempFolder dropped;
    const std::string folder = dropped.Folder("素材 😀"), file = dropped.Write("素材 😀\\片段 一.mp4", "x");
    for (const FolderPickerEntry& picker : kFolderPickers) {
        SCOPED_TRACE(std::string(NameOf(picker.box)));
        HWND box = window->Hwnd(picker.box);
        EXPECT_NE(GetWindowLongW(box, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
        SendMessageW(box, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(folder)), 0);
        EXPECT_EQ(WindowTextOf(box), folder);
        SetWindowTextW(box, L"");
        SendMessageW(box, WM_DROPFILES, reinterpret_cast<WPARAM>(DropOf(file)), 0);
        EXPECT_EQ(WindowTextOf(box), folder);
    }
}

// The "…" opens the system's folder picker at the box's folder; what is chosen there goes into the box, and
// a cancel leaves it as it was.
TEST_F(MainWindowTest, FolderPickerStartsAtTheBoxAndFillsIt) {
    TempFolder root;
    const std::string start = root.Folder("开始"), chosen = root.Folder("选中 的");
    HWND box = window->Hwnd(Control::编辑框7);
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        SetWindowTextW(box, Wide(start).c_str());
        std::atomic<bool> answered{false};
        std::string seen;
        std::thread user([&] {
            // The picker's window, owned by the program's, as it comes up; then the user's answer.
            HWND dialog = nullptr;
            HWND name = nullptr;
            for (int i = 0; i < 600 && !name; ++i, Sleep(50)) {
                HWND candidate = FindWindowW(L"#32770", nullptr);
                if (candidate && GetWindow(candidate, GW_OWNER) == window->Handle()) dialog = candidate;
                // The file name box of the item dialog: the picker is ready for an answer once it is there.
                if (dialog) name = GetDlgItem(dialog, 0x47c);
                if (dialog && !name) name = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
            }
            if (!name) return;
            EnumChildWindows(
                dialog,
                [](HWND child, LPARAM out) {
                    wchar_t cls[64] = {};
                    GetClassNameW(child, cls, 64);
                    *reinterpret_cast<std::string*>(out) +=
                        Narrow(cls) + "#" + std::to_string(GetDlgCtrlID(child)) + "=" + WindowTextOf(child) + "\n";
                    return TRUE;
                },
                reinterpret_cast<LPARAM>(&seen));
            if (choose) {
                // A name relative to where the picker opened: only right when it opened at the box's folder.
                SetWindowTextW(name, L"..\\选中 的");
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            } else {
                PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
            }
            answered = true;
        });
        SendMessageW(window->Hwnd(Control::按钮_选择字幕素材), BM_CLICK, 0, 0);
        user.join();
        ASSERT_TRUE(answered) << "no picker came up";
        EXPECT_EQ(WindowTextOf(box), choose ? chosen : start) << seen;
    }
}

// Run only by the test entry that sets the display to 150 % (LogPixels 144).
class ScaledDisplayWindow : public MainWindowTest {};

// 150 % on the test's 1600 x 900 desktop: the window of 2032 pixels would not fit, so the largest scale that
// does is taken, layout and font together; a move to a 100 % monitor lays it out at 96 DPI, and back.
TEST_F(ScaledDisplayWindow, FitsTheWorkAreaAndFollowsTheMonitorsScale) {
    ASSERT_EQ(DpiOf(window->Handle()), 144u);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const auto expectInside = [&] {
        RECT frame{};
        GetWindowRect(window->Handle(), &frame);
        EXPECT_GE(frame.left, work.left);
        EXPECT_GE(frame.top, work.top);
        EXPECT_LE(frame.right, work.right);
        EXPECT_LE(frame.bottom, work.bottom);
        // The last row of the window is whole: the status bar and the buttons above it.
        RECT client{}, status{};
        GetClientRect(window->Handle(), &client);
        GetWindowRect(window->Hwnd(Control::状态条1), &status);
        MapWindowPoints(nullptr, window->Handle(), reinterpret_cast<POINT*>(&status), 2);
        EXPECT_LE(status.bottom, client.bottom);
    };
    const UINT fitted = window->LayoutDpi();
    EXPECT_LT(fitted, 144u);
    EXPECT_GT(fitted, 96u);
    expectInside();
    ExpectLaidOutAt(*window, fitted);

    RECT suggested{40, 30, 40 + 1355, 30 + 743};
    SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window->LayoutDpi(), 96u);
    ExpectLaidOutAt(*window, 96);
    expectInside();

    suggested = {900, 500, 900 + 2032, 500 + 1102};  // as the system suggests it: off the desktop
    SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window->LayoutDpi(), fitted);
    ExpectLaidOutAt(*window, fitted);
    expectInside();
}

}  // namespace
}  // namespace plemora
