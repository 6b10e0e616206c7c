#include "app/win32/main_window_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <chrono>

#include "app/first_tick.h"
#include "app/hotkey.h"
#include "app/links.h"
#include "app/service_settings.h"
#include "app/settings.h"
#include "app/win32/folder_boxes_win32.h"
#include "app/win32/hotkey_win32.h"
#include "app/win32/timers.h"
#include "app/window_fit.h"
#include "batch/batch_runs.h"
#include "batch/duration_probe.h"
#include "batch/preview_runs.h"
#include "batch/probe_tool.h"
#include "common/paths.h"
#include "common/win32/wide.h"
#include "drafts/matting_commands.h"
#include "drafts/matting_template.h"
#include "drafts/subtitle_commands.h"
#include "drafts/subtitles.h"
#include "drafts/template_analysis.h"
#include "drafts/template_commands.h"
#include "editor_env/draft_commands.h"
#include "editor_env/draft_list.h"
#include "editor_env/editor_paths.h"
#include "editor_env/housekeeping.h"
#include "foundation/dpi.h"
#include "net/feedback_win32.h"
#include "net/load_url.h"
#include "net/version_notice.h"
#include "ui_driver/editor_scripts.h"

namespace plemora {
namespace {

constexpr UINT kFirstTickMillis = 1000;
constexpr UINT kSplashCloseMillis = 200;
constexpr int kFirstMenuId = 40001;  // the menu entries, in the order of kTutorialMenuItems
constexpr std::string_view kCaptionHint = "    按Ctrl +Alt + J 键可以快速开始或停止   适配剪映2.3.0版本  ";
constexpr std::string_view kPublisher = "Plemora工作室";

HMENU CreateMainMenu() {
    HMENU bar = CreateMenu();
    HMENU tutorials = CreatePopupMenu();
    for (size_t i = 0; i < std::size(kTutorialMenuItems); ++i) {
        AppendMenuW(tutorials, MF_STRING, kFirstMenuId + i, Wide(kTutorialMenuItems[i].text).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tutorials), Wide(kTutorialMenu).c_str());
    return bar;
}

// What a control's notification code means for the command table.
Notification NotificationOf(Control control, int code) {
    if (SpecOf(control).kind == ControlKind::ComboBox) {
        return code == CBN_SELCHANGE ? Notification::SelectionChanged : Notification::Other;
    }
    return code == BN_CLICKED ? Notification::Clicked : Notification::Other;  // STN_CLICKED is the same code
}

void OpenWithShell(const std::string& target) {
    // A folder or page that cannot be opened is not worth a message.
    ShellExecuteW(nullptr, L"open", Wide(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace

std::string MainWindowCaption() {
    return std::string(kProgramTitle) + " v" + std::string(kVersionText) + std::string(kCaptionHint) +
           std::string(kPublisher);
}

std::unique_ptr<MainWindow> MainWindow::Create(HINSTANCE instance, MainWindowOptions options) {
    static const std::wstring className = Wide(kMainWindowClass);
    static const ATOM registered = [instance] {
        WNDCLASSEXW wc{sizeof wc};
        wc.lpfnWndProc = Proc;
        wc.hInstance = instance;
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = className.c_str();
        return RegisterClassExW(&wc);
    }();
    if (!registered) return nullptr;
    auto window = std::make_unique<MainWindow>(Key{}, std::move(options));
    // The client area holds every control of the table, the status bar at the bottom included.
    const DWORD style = WS_OVERLAPPEDWINDOW & ~(WS_MAXIMIZEBOX | WS_THICKFRAME);
    HMENU menu = CreateMainMenu();
    HWND hwnd =
        CreateWindowExW(0, className.c_str(), L"", style | WS_CLIPCHILDREN, kMainWindowPlace.x, kMainWindowPlace.y,
                        kMainWindowPlace.width, kMainWindowPlace.height, nullptr, menu, instance, window.get());
    if (!hwnd) return nullptr;
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return window;
}

MainWindow::~MainWindow() {
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

std::string MainWindow::SettingsPath() const { return SettingsFile(options_.runFolder); }

std::string MainWindow::ReportFile(std::string_view name) const {
    const std::string folder = BatchLogFolder(options_.runFolder);
    CreateDirectoryTree(folder);
    return JoinPath(folder, name);
}

LRESULT CALLBACK MainWindow::Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams);
        self->hwnd_ = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return self ? self->Handle(msg, wp, lp) : DefWindowProcW(hwnd, msg, wp, lp);
}

LRESULT MainWindow::Handle(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
        case WM_CREATE:
            OnCreate();
            return 0;
        case WM_COMMAND:
            OnCommand(LOWORD(wp), HIWORD(wp));
            return 0;
        case WM_NOTIFY:
            OnNotify(*reinterpret_cast<const NMHDR*>(lp));
            return 0;
        case WM_TIMER:
            OnTimer(wp);
            return 0;
        case kInvokeMessage:
            return Win32MainView::Serve(lp);
        case WM_CTLCOLORSTATIC:
            if (const LRESULT brush = PaintOnPage(reinterpret_cast<HWND>(lp), reinterpret_cast<HDC>(wp))) return brush;
            return DefWindowProcW(hwnd_, msg, wp, lp);
        case WM_DPICHANGED:
            OnDpiChanged(HIWORD(wp), *reinterpret_cast<const RECT*>(lp));
            return 0;
        case WM_CLOSE:
            if (MayClose()) DestroyWindow(hwnd_);
            return 0;
        case WM_DESTROY:
            OnClosing();
            return 0;
        case WM_NCDESTROY: {
            HWND hwnd = hwnd_;
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            hwnd_ = nullptr;
            return DefWindowProcW(hwnd, msg, wp, lp);
        }
        default:
            if (msg == TaskbarButtonCreatedMessage() && view_) {
                view_->TaskbarButtonCreated();
                return 0;
            }
            return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

UINT MainWindow::FitToMonitor(UINT monitorDpi, const RECT* suggested) {
    RECT now{};
    GetWindowRect(hwnd_, &now);
    const RECT& at = suggested ? *suggested : now;
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& w = monitor.rcWork;
    const Rect work{w.left, w.top, w.right - w.left, w.bottom - w.top};
    // The frame, caption and menu bar as the system draws them on this monitor (Windows 10 1607 and later).
    using AdjustForDpiFn = BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpiFn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    RECT frame{0, 0, 0, 0};
    const DWORD style = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE));
    if (!adjustForDpi || !adjustForDpi(&frame, style, TRUE, exStyle, monitorDpi))
        AdjustWindowRectEx(&frame, style, TRUE, exStyle);
    const Rect frameSize{0, 0, frame.right - frame.left, frame.bottom - frame.top};
    const int dpi = FittingDpi(static_cast<int>(monitorDpi), work, frameSize);
    const Rect client = ClientSizeAt(dpi);
    const int width = client.width, height = client.height;
    Rect placed = KeepInside({at.left, at.top, width + frameSize.width, height + frameSize.height}, work);
    SetWindowPos(hwnd_, nullptr, placed.x, placed.y, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
    // The frame as drawn may differ from the estimate (a menu bar's rounding): the client area decides.
    RECT drawn{};
    GetClientRect(hwnd_, &drawn);
    if (drawn.right != width || drawn.bottom != height) {
        placed.width += width - drawn.right;
        placed.height += height - drawn.bottom;
        placed = KeepInside(placed, work);
        SetWindowPos(hwnd_, nullptr, placed.x, placed.y, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return static_cast<UINT>(dpi);
}

void MainWindow::SetStatusParts() {
    const int parts[] = {ScaleForDpi(kStatusPaneWidths[0], layoutDpi_),
                         ScaleForDpi(kStatusPaneWidths[0] + kStatusPaneWidths[1], layoutDpi_), -1};
    SendMessageW(Hwnd(Control::状态条1), SB_SETPARTS, 3, reinterpret_cast<LPARAM>(parts));
}

// Moved to a monitor of another scale: the frame follows the system, the layout and its font follow the fit.
void MainWindow::OnDpiChanged(UINT monitorDpi, const RECT& suggested) {
    layoutDpi_ = FitToMonitor(monitorDpi, &suggested);
    LayoutMainControls(controls_, layoutDpi_);
    SetStatusParts();
    RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void MainWindow::OnCreate() {
    layoutDpi_ = FitToMonitor(DpiOf(hwnd_), nullptr);
    controls_ = CreateMainControls(hwnd_, GetModuleHandleW(nullptr), layoutDpi_);
    for (const FolderPickerSpec& picker : kFolderPickers) AcceptDroppedFolders(Hwnd(picker.box));
    SetStatusParts();
    SetWindowSubclass(Hwnd(Control::标签106), ReceiverProc, 1, reinterpret_cast<DWORD_PTR>(this));

    view_ = std::make_unique<Win32MainView>(hwnd_, controls_, GetCurrentThreadId(), options_.messageSink,
                                            options_.questionSink);
    toggles_ = std::make_unique<BatchToggles>(*view_, BatchHooks{[this] { StopStartupTimer(); }});
    for (const Batch batch : {Batch::SingleVideo, Batch::Matting, Batch::Subtitles})
        toggles_->SetRoutine(batch, BatchRoutineOf(batch));
    if (options_.singleVideoBatch) toggles_->SetRoutine(Batch::SingleVideo, options_.singleVideoBatch);
    if (options_.mattingBatch) toggles_->SetRoutine(Batch::Matting, options_.mattingBatch);

    LoadStartupControlStates(*view_, SettingsPath());
    RestoreKeptTemplates(*view_, CurrentEditorPaths().draftRoot);
    ChooseDraftsAtStart();
    hotkeyId_ = RegisterHotkey(hwnd_, Hwnd(Control::标签106), kMainHotkeyModifiers, kMainHotkeyKey);
    SetWindowTextW(hwnd_, Wide(MainWindowCaption()).c_str());
    StartVersionNotice();
    SetTimer(hwnd_, kFirstTickTimer, kFirstTickMillis, nullptr);
    SetTimer(hwnd_, kSplashTimer, kSplashCloseMillis, nullptr);
}

LRESULT CALLBACK MainWindow::ReceiverProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    if (msg == kHotkeyMessage) {
        auto* window = reinterpret_cast<MainWindow*>(self);
        const int page = static_cast<int>(SendMessageW(window->Hwnd(Control::高级选择夹1), TCM_GETCURSEL, 0, 0));
        window->toggles_->ToggleOnPage(page);
        return 0;
    }
    return DefSubclassProc(hwnd, msg, wp, lp);
}

void MainWindow::OnTimer(UINT_PTR id) {
    KillTimer(hwnd_, id);  // every timer of this window fires once
    if (id == kSplashTimer) {
        if (options_.splash) PostMessageW(options_.splash, WM_CLOSE, 0, 0);
    } else if (id == kBalloonTimer) {
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = hwnd_;
        tool.uId = 1;
        SendMessageW(controls_.balloon, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    } else if (id == kFirstTickTimer) {
        cacheFolder_ = RunFirstTick(*view_, CurrentEditorPaths(),
                                    {[this] { StartProbeToolCheck(); }, [this] { StartVersionNotice(); }});
    }
}

EditorPaths MainWindow::EditorFolders() {
    EditorPaths paths = CurrentEditorPaths();
    ReportEditorPathProblem(*view_, paths);
    return paths;
}

// The draft lists are filled as the window opens, and the template of the last close chosen and read again.
// After the kept templates went back: it is their own content that is read.
void MainWindow::ChooseDraftsAtStart() {
    const std::string draftRoot = CurrentEditorPaths().draftRoot;
    const KeptTemplate kept = LoadKeptTemplate(SettingsPath());
    const std::string report = ReportFile("模板分析.txt");
    StartWorker([this, draftRoot, kept, report](std::stop_token) {
        ChooseKeptTemplate(*view_, template_, draftRoot, kept, report);
        ListSubtitleDrafts(*view_, draftRoot);
        draftsChosen_ = true;
    });
}

void MainWindow::StopStartupTimer() { KillTimer(hwnd_, kFirstTickTimer); }

void MainWindow::StartProbeToolCheck(bool clicked) {
    const ComponentSource source = LoadComponentSource(SettingsPath());
    StartWorker([this, source, clicked](std::stop_token) {
        EnsureProbeTool(*view_, options_.runFolder, source,
                        options_.downloader ? *options_.downloader : SystemDownloader(), clicked);
    });
}

RefusingRoutine MainWindow::BatchRoutineOf(Batch batch) {
    return [this, batch](MainView& view, std::stop_token stop, const std::function<void()>& refused) {
        // The scripts' points are those of a 96-DPI display: on a scaled one the system maps them.
        SeeWindowsAtDesignDpi();
        BatchEnvironment env{view,
                             SystemDesktop(),
                             SystemProcessRunner(),
                             template_,
                             options_.runFolder,
                             CurrentEditorPaths().mattingCacheRoot,
                             stop,
                             LoadWaitLimits(SettingsPath()),
                             LoadComponentSource(SettingsPath()),
                             [this] { StartProbeToolCheck(); }};
        env.backgroundSeed = LoadBackgroundSeed(SettingsPath());
        env.refused = refused;
        if (batch == Batch::Matting) {
            RunMattingBatch(env);
        } else if (batch == Batch::Subtitles) {
            RunSubtitleBatch(env);
        } else {
            RunSingleVideoBatch(env);
        }
    };
}

void MainWindow::StartPreview(bool matting) {
    const Control button = matting ? Control::按钮_预演抠图 : Control::按钮_预演;
    const std::optional<uint32_t> seed = LoadBackgroundSeed(SettingsPath());
    const ComponentSource component = LoadComponentSource(SettingsPath());
    view_->SetEnabled(button, false);
    const WorkerHandle worker = StartWorker([this, matting, button, seed, component](std::stop_token stop) {
        // The button comes back however the run ends.
        struct Enable {
            MainView& view;
            Control button;
            ~Enable() { view.SetEnabled(button, true); }
        } enable{*view_, button};
        BatchEnvironment env{*view_, SystemDesktop(), SystemProcessRunner(), template_, options_.runFolder, {}, stop};
        env.component = component;
        env.backgroundSeed = seed;
        const OpenPage open = [this](const std::string& page) {
            if (options_.openPage) return options_.openPage(page);
            view_->Invoke([&page] { OpenWithShell(page); });
        };
        if (matting) {
            RunMattingPreview(env, open);
        } else {
            RunSingleVideoPreview(env, open);
        }
    });
    if (!worker) view_->SetEnabled(button, true);
}

void MainWindow::StartVersionNotice() {
    const std::string host = LoadUpdateHost(SettingsPath());
    StartWorker([this, host](std::stop_token stop) { ShowVersionNotice(*view_, host, LoadJsonUrl, stop); });
}

void MainWindow::StartFeedback() {
    const FeedbackService service = LoadFeedbackService(SettingsPath());
    StartWorker([this, service](std::stop_token) {
        SubmitFeedback(*view_, service, options_.feedbackSender ? *options_.feedbackSender : SystemFeedbackSender(),
                       ProgramPath(), SystemName());
    });
}

void MainWindow::OnCommand(int id, int code) {
    const size_t menuIndex = static_cast<size_t>(id - kFirstMenuId);
    if (id >= kFirstMenuId && menuIndex < std::size(kTutorialMenuItems))
        return Run(kTutorialMenuItems[menuIndex].command);
    if (Control control; ControlOfId(id, control)) {
        const Command command = CommandOf(control, NotificationOf(control, code));
        if (command == Command::PickFolder) return PickFolderFor(control);
        Run(command);
    }
}

void MainWindow::PickFolderFor(Control button) {
    for (const FolderPickerSpec& picker : kFolderPickers) {
        if (picker.button != button) continue;
        HWND box = Hwnd(picker.box);
        if (const auto chosen = PickFolder(hwnd_, WindowTextOf(box))) SetWindowTextW(box, Wide(*chosen).c_str());
    }
}

void MainWindow::Run(Command command) {
    switch (command) {
        case Command::None:
        case Command::PickFolder:  // needs its button: see OnCommand
            return;
        case Command::RefreshDrafts: {
            // A draft box of thousands of drafts is read on a worker; the window fills its list in one go.
            const std::string draftRoot = EditorFolders().draftRoot;
            StartWorker([this, draftRoot](std::stop_token) { ListDrafts(*view_, draftRoot); });
            return;
        }
        case Command::AnalyseTemplate: {
            const std::string draftRoot = EditorFolders().draftRoot;
            StartWorker([this, draftRoot](std::stop_token) {
                ReadTemplateData(*view_, template_, draftRoot, ReportFile("模板分析.txt"));
            });
            return;
        }
        case Command::ChooseMaterial:
            return ShowMaterialChoice(*view_, template_);
        case Command::ToggleSingleVideoBatch:
            return toggles_->Toggle(Batch::SingleVideo);
        case Command::ToggleMattingBatch:
            return toggles_->Toggle(Batch::Matting);
        case Command::PreviewSingleVideo:
            return StartPreview(false);
        case Command::PreviewMatting:
            return StartPreview(true);
        case Command::ToggleSubtitleBatch:
            return toggles_->Toggle(Batch::Subtitles);
        case Command::CheckMattingTemplate:
            // Reading the template is file work: never on this thread.
            StartWorker([this](std::stop_token) {
                CheckAndTidyMattingTemplate(*view_, template_, CurrentEditorPaths().draftRoot,
                                            ReportFile("抠图模板分析.txt"));
            });
            return;
        case Command::ExtractSubtitles:
            StartWorker([this](std::stop_token) { ExtractAllSubtitles(*view_, CurrentEditorPaths().draftRoot); });
            return;
        case Command::ClearDraftBox: {
            const std::string draftRoot = EditorFolders().draftRoot;
            StartWorker([this, draftRoot](std::stop_token) { ClearDraftBox(*view_, draftRoot); });
            return;
        }
        case Command::CleanCache: {
            const std::string cache = EditorFolders().mattingCacheRoot;
            StartWorker([this, cache](std::stop_token) { CleanMattingCacheByHand(*view_, cache); });
            return;
        }
        case Command::SaveSettings:
            SaveAllControlStates(*view_, SettingsPath());
            return view_->ShowMessage("设置保存成功");
        case Command::Close:
            if (MayClose()) DestroyWindow(hwnd_);
            return;
        case Command::DownloadComponent:
            return StartProbeToolCheck(true);
        case Command::ShowEditorDownload:
            return view_->ReplaceLog("2.3.0版本剪映下载地址：" + EditorDownloadAddress());
        case Command::OpenCacheFolder:
            if (!cacheFolder_.empty()) OpenWithShell(cacheFolder_);
            return;
        case Command::SubmitFeedback:
            return StartFeedback();
        case Command::OpenVideoTutorial:
            return OpenWithShell(VideoTutorialAddress());
        case Command::OpenTextTutorial:
            return OpenWithShell(TextTutorialTarget(options_.runFolder));
    }
}

void MainWindow::OnNotify(const NMHDR& header) {
    if (header.code != TCN_SELCHANGE) return;
    for (const TabPageSpec& page : MainTabPages()) {
        if (controls_[page.tab] != header.hwndFrom) continue;
        const int shown = static_cast<int>(SendMessageW(header.hwndFrom, TCM_GETCURSEL, 0, 0));
        ShowTabPage(controls_, page.tab, shown);
        // The subtitle page lists the drafts as they are now: one made meanwhile is there to choose.
        if (page.tab == Control::高级选择夹1 && BatchOfPage(shown) == Batch::Subtitles) {
            const std::string draftRoot = CurrentEditorPaths().draftRoot;
            StartWorker([this, draftRoot](std::stop_token) { ListSubtitleDrafts(*view_, draftRoot); });
        }
        return;
    }
}

bool MainWindow::MayClose() {
    if (!toggles_ || !toggles_->AnyRunning()) return true;
    if (!view_->Confirm("批量处理正在进行，确定退出吗？")) return false;
    closeEditorWindows_ = true;
    return true;
}

void MainWindow::OnClosing() {
    if (closed_) return;
    closed_ = true;
    view_->BeginClosing();
    SaveAllControlStates(*view_, SettingsPath());
    UnregisterHotkey(hwnd_, hotkeyId_);
    hotkeyId_ = 0;
    // Workers are told to stop and get a moment to unwind; one waiting on this thread is served meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (!StopAllWorkers(std::chrono::milliseconds(20)) && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // The batch left the editor in the middle of a clip: its windows close as after every clip.
    // Only then the template goes back: the editing window saves its draft as it closes.
    if (closeEditorWindows_ && CloseEditorWindows(SystemDesktop(), kCloseEditorSeconds))
        RestoreKeptTemplates(*view_, CurrentEditorPaths().draftRoot);
    if (options_.endProcessOnClose) ExitProcess(0);
}

}  // namespace plemora
