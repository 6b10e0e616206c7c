/*
 * Puts up the main window, routes its messages and takes it down again. WM_CREATE arrives inside
 * CreateWindowExW, so OnCreate has already built the controls, the view over them and the batch
 * toggles when Create returns. From then on HandleMessage turns clicks and selections into a
 * Command for Run through lookup tables, and serves the calls workers make to the controls.
 * layoutDpi_ is the scale shared by the layout, the status bar and the dialogs. WM_DESTROY leads
 * to OnClosing, which saves the settings and stops the workers while the controls still exist.
 */
#include "app/win32/main_window_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <chrono>

#include "app/first_tick.h"
#include "app/hotkey.h"
#include "app/settings.h"
#include "app/win32/folder_boxes_win32.h"
#include "app/win32/hotkey_win32.h"
#include "app/win32/timers.h"
#include "app/window_fit.h"
#include "batch/batch_runs.h"
#include "common/paths.h"
#include "common/win32/dyn_calls.h"
#include "common/win32/wide.h"
#include "editor_env/draft_commands.h"
#include "editor_env/editor_paths.h"
#include "foundation/dpi.h"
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
    // OnCommand subtracts kFirstMenuId to get back to the table index, so the ids must stay
    // consecutive: the second entry is 40002 and comes back as index 1.
    for (size_t i = 0; i < std::size(kTutorialMenuItems); ++i) {
        AppendMenuW(tutorials, MF_STRING, kFirstMenuId + i, Wide(kTutorialMenuItems[i].text).c_str());
    }
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tutorials), Wide(kTutorialMenu).c_str());
    return bar;
}

// What a control's notification code means for the command table.
Notification NotificationOf(Control control, int code) {
    // The kind is asked first because notification codes are only unique within a control class:
    // CBN_SELCHANGE is 1, which means something else when a button sends it.
    if (EntryOf(control).kind == ControlKind::ComboBox) {
        return code == CBN_SELCHANGE ? Notification::SelectionChanged : Notification::Other;
    }
    return code == BN_CLICKED ? Notification::Clicked : Notification::Other;  // STN_CLICKED is the same code
}

}  // namespace

std::string MainWindowCaption() {
    return std::string(kProgramTitle) + " v" + std::string(kVersionText) + std::string(kCaptionHint) +
           std::string(kPublisher);
}

std::unique_ptr<MainWindow> MainWindow::Create(HINSTANCE instance, MainWindowOptions options) {
    static const std::wstring className = Wide(kMainWindowClass);
    // Registered once per process, by the first call and with that call's instance. The result is
    // kept, so after a failed registration later calls also return null.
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
    // The object exists before its window because its address travels as the creation parameter,
    // and the messages sent during creation already need it.
    auto window = std::make_unique<MainWindow>(Key{}, std::move(options));
    // The client area holds every control of the table, the status bar at the bottom included.
    const DWORD style = WS_OVERLAPPEDWINDOW & ~(WS_MAXIMIZEBOX | WS_THICKFRAME);
    HMENU menu = CreateMainMenu();
    HWND hwnd =
        CreateWindowExW(0, className.c_str(), L"", style | WS_CLIPCHILDREN, kMainWindowPlace.x, kMainWindowPlace.y,
                        kMainWindowPlace.width, kMainWindowPlace.height, nullptr, menu, instance, window.get());
    if (!hwnd) return nullptr;
    // Shown only now, after OnCreate has sized the window and placed the controls, so the user
    // does not see it being arranged.
    ShowWindow(hwnd, SW_SHOWNORMAL);
    UpdateWindow(hwnd);
    return window;
}

MainWindow::~MainWindow() {
    // Destroying the window here sends WM_DESTROY while the members are still alive, which
    // OnClosing relies on. After an ordinary close the window is already gone and nothing happens.
    if (hwnd_ && IsWindow(hwnd_)) DestroyWindow(hwnd_);
}

std::string MainWindow::SettingsPath() const { return SettingsFile(options_.runFolder); }

std::string MainWindow::ReportFile(std::string_view name) const {
    const std::string folder = BatchLogFolder(options_.runFolder);
    // Made on each request, so a caller can write its report even on the first run or after the
    // folder was deleted.
    CreateDirectoryTree(folder);
    return JoinPath(folder, name);
}

LRESULT MainWindow::HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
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
        case kInvokeLaterMessage:
            return Win32MainView::ServeLater(lp);
        case kTrayMessage:
            if (OpensTrayMenu(lp)) OnTrayMenu();
            return 0;
        case kOpenTemplateDialogMessage:
            // Cleared whether or not the list could be filled, or the button would stay dead after
            // one failure. Batches are checked again because one may have started while the worker
            // was listing drafts.
            templateDialogPending_ = false;
            if (wp && !toggles_->AnyRunning()) OpenTemplateDialog();
            return 0;
        case WM_CTLCOLORSTATIC:
            // A null result means the control takes no page background, and the default colours
            // apply.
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
        default:
            // These two messages get their numbers from the system at run time, so they cannot be
            // case labels. They may arrive before OnCreate has made the view, hence the null
            // check.
            if (msg == TaskbarButtonCreatedMessage() && view_) {
                view_->TaskbarButtonCreated();
                return 0;
            }
            if (msg == TaskbarCreatedMessage() && view_) {
                view_->Tray().Restore();
                return 0;
            }
            return DefWindowProcW(hwnd_, msg, wp, lp);
    }
}

// Sizes the window for a monitor and returns the DPI the layout must use, which can differ from
// the monitor's when the fit to the work area demands it. Callers store the result in layoutDpi_
// before laying out. Without a suggested rectangle the window's present position decides the
// monitor.
UINT MainWindow::FitToMonitor(UINT monitorDpi, const RECT* suggested) {
    RECT now{};
    GetWindowRect(hwnd_, &now);
    const RECT& at = suggested ? *suggested : now;
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromRect(&at, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT& w = monitor.rcWork;
    // RECT holds edges, Rect holds a position and a size: a work area from 1920 to 3840 becomes x
    // 1920, width 1920.
    const Rect work{w.left, w.top, w.right - w.left, w.bottom - w.top};
    // The frame, caption and menu bar as the system draws them on this monitor (Windows 10 1607 and later).
    const auto adjustForDpi = Dyn().AdjustWindowRectExForDpi;
    // Starting from an empty client area, the adjusted rectangle is the frame alone: {-8, -51, 8,
    // 8} would mean 16 extra pixels across and 59 down.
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
    // If 700 pixels of client height were wanted and 680 were drawn, the window grows by 20. The
    // larger window may now cross the edge of the work area, so it is moved inside again.
    if (drawn.right != width || drawn.bottom != height) {
        placed.width += width - drawn.right;
        placed.height += height - drawn.bottom;
        placed = KeepInside(placed, work);
        SetWindowPos(hwnd_, nullptr, placed.x, placed.y, placed.width, placed.height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    return static_cast<UINT>(dpi);
}

void MainWindow::SetStatusParts() {
    // The status bar wants right edges, not widths: panes of 200 and 300 give 200 and 500 before
    // scaling. The -1 lets the last pane run to the border.
    const int parts[] = {ScaleToDpi(kStatusPaneWidths[0], layoutDpi_),
                         ScaleToDpi(kStatusPaneWidths[0] + kStatusPaneWidths[1], layoutDpi_), -1};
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
    for (const FolderPickerEntry& picker : kFolderPickers) AcceptDroppedFolders(Hwnd(picker.box));
    SetStatusParts();
    // The label is the window that receives the hotkey message, so it must be subclassed before
    // the hotkey is registered below.
    SetWindowSubclass(Hwnd(Control::标签106), ReceiverProc, 1, reinterpret_cast<DWORD_PTR>(this));

    view_ = std::make_unique<Win32MainView>(hwnd_, controls_, GetCurrentThreadId(), options_.messageSink,
                                            options_.questionSink);
    toggles_ = std::make_unique<BatchToggles>(
        *view_, BatchHooks{[this] { StopStartupTimer(); }, [this] { view_->EndBatchProgress(); }});
    for (const Batch batch : {Batch::SingleVideo, Batch::Matting, Batch::Subtitles})
        toggles_->SetRoutine(batch, BatchRoutineOf(batch));
    // Set after the standard routines, so that a routine given in the options replaces them.
    if (options_.singleVideoBatch) toggles_->SetRoutine(Batch::SingleVideo, options_.singleVideoBatch);
    if (options_.mattingBatch) toggles_->SetRoutine(Batch::Matting, options_.mattingBatch);

    const Settings settings = LoadSettings(SettingsPath());
    ApplyControlStates(*view_, settings);
    // Also catches templates that could not be put back at the last close. It runs before the
    // worker of the next call starts reading them.
    RestoreKeptTemplates(*view_, CurrentEditorPaths().draftRoot);
    ChooseDraftsAtStart(settings);
    template_.SetVariations(settings.variations);
    ShowVariations();
    hotkeyId_ = RegisterHotkey(hwnd_, Hwnd(Control::标签106), kMainHotkeyModifiers, kMainHotkeyKey);
    SetWindowTextW(hwnd_, Wide(MainWindowCaption()).c_str());
    StartVersionNotice();
    SetTimer(hwnd_, kFirstTickTimer, kFirstTickMillis, nullptr);
    SetTimer(hwnd_, kSplashTimer, kSplashCloseMillis, nullptr);
}

// The hotkey acts on whichever page is in front, so the same keys start or stop a different batch
// depending on the selected tab. Other messages go on to the label's own procedure.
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
        // The tooltip finds its tool by window and id together, so both must match those it was
        // added with. FALSE hides it.
        TTTOOLINFOW tool{};
        tool.cbSize = sizeof tool;
        tool.hwnd = hwnd_;
        tool.uId = 1;
        SendMessageW(controls_.balloon, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
    } else if (id == kFirstTickTimer) {
        // Kept for the command that opens the cache folder, which does nothing while this is
        // empty.
        cacheFolder_ = RunFirstTick(*view_, CurrentEditorPaths(),
                                    {[this] { StartProbeToolCheck(); }, [this] { StartVersionNotice(); }});
    }
}

void MainWindow::StopStartupTimer() { KillTimer(hwnd_, kFirstTickTimer); }

void MainWindow::OnTrayMenu() {
    switch (TrackTrayMenu(hwnd_)) {
        case TrayChoice::StopBatch:
            toggles_->StopRunning();
            return;
        case TrayChoice::ShowWindow:
            // Bringing a minimized window to the foreground does not restore it, so that comes
            // first.
            if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
            SetForegroundWindow(hwnd_);
            return;
        case TrayChoice::None:
            return;
    }
}

void MainWindow::OnCommand(int id, int code) {
    // For a control's smaller id the subtraction goes negative and wraps to a huge index. The test
    // of id against kFirstMenuId keeps such ids out of the menu table.
    const size_t menuIndex = static_cast<size_t>(id - kFirstMenuId);
    if (id >= kFirstMenuId && menuIndex < std::size(kTutorialMenuItems))
        return Run(kTutorialMenuItems[menuIndex].command);
    if (Control control; ControlOfId(id, control)) {
        const Command command = CommandOf(control, NotificationOf(control, code));
        // Run receives no control, so it cannot tell which folder box a picker button belongs to.
        if (command == Command::PickFolder) return PickFolderFor(control);
        Run(command);
    }
}

void MainWindow::OnNotify(const NMHDR& header) {
    if (header.code != TCN_SELCHANGE) return;
    for (const TabPageEntry& page : MainTabPages()) {
        if (controls_[page.tab] != header.hwndFrom) continue;
        // The notification comes after the switch, so this is the new page.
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

// Asked by both WM_CLOSE and the close command. Agreeing during a batch also marks the editor's
// windows for closing; with no batch running they are left alone. The toggles are null until
// OnCreate has made them.
bool MainWindow::MayClose() {
    if (!toggles_ || !toggles_->AnyRunning()) return true;
    if (!view_->Confirm("批量处理正在进行，确定退出吗？")) return false;
    closeEditorWindows_ = true;
    return true;
}

void MainWindow::OnClosing() {
    if (closed_) return;
    closed_ = true;
    // Set before anything else, so that neither the saving nor a worker that is unwinding can hold
    // up the close with a message box.
    view_->BeginClosing();
    SaveSettings(*view_, *template_.Choice(), SettingsPath());
    UnregisterHotkey(hwnd_, hotkeyId_);
    hotkeyId_ = 0;
    view_->EndBatchProgress();  // ended at once below, the program could not take its icon away
    // Workers are told to stop and get a moment to unwind; one waiting on this thread is served meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    // A worker blocked in a synchronous call to this thread cannot see its stop request until the
    // call returns. Peeking for sent messages delivers that call; posted messages stay in the
    // queue and msg is not used. After two seconds the close goes on regardless.
    while (!StopAllWorkers(std::chrono::milliseconds(20)) && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    // The batch left the editor in the middle of a clip: its windows close as after every clip.
    // Only then the template goes back: the editing window saves its draft as it closes.
    if (closeEditorWindows_ && CloseEditorWindows(SystemDesktop(), kCloseEditorSeconds))
        RestoreKeptTemplates(*view_, CurrentEditorPaths().draftRoot);
    // Does not return, so whatever must outlast the program has to be done above. Workers still
    // running end here with the process.
    if (options_.endProcessOnClose) ExitProcess(0);
}

}  // namespace plemora
