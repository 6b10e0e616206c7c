#include "app/win32/main_view_win32.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <memory>

#include "app/win32/messages.h"
#include "common/win32/wide.h"

namespace plemora {

namespace {

constexpr UINT kBalloonMillis = 4000;
// Under Wine the log box lays out each line it is given at about a millisecond a line of Chinese and emoji:
// a longer text goes in pieces of whole lines, each its own trip to the window, which answers in between.
constexpr size_t kLogPieceBytes = 1'000;

// Where the piece of `text` from `from` ends: after its last whole line, else at a character's start.
size_t LogPieceEnd(std::string_view text, size_t from) {
    size_t end = from + kLogPieceBytes;
    if (end >= text.size()) return text.size();
    if (const size_t line = text.rfind("\r\n", end - 2); line != std::string_view::npos && line >= from)
        return line + 2;
    while (end > from + 1 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return end;
}

std::wstring CellText(HWND list, int row, int column) {
    std::wstring buffer(4096, L'\0');
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = buffer.data();
    item.cchTextMax = static_cast<int>(buffer.size());
    const auto length = SendMessageW(list, LVM_GETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    buffer.resize(static_cast<size_t>(std::max<LRESULT>(length, 0)));
    return buffer;
}

// Where the balloon points. At the screen's top left it would lie over the editor's windows, and the batch clicks
// nowhere another window covers: while a batch runs it points at the bottom-right corner, beside the notification
// area, the tip keeping itself inside the screen.
POINT BalloonPoint(bool batchRuns) {
    if (!batchRuns) return {5, 5};
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return {work.right - 5, work.bottom - 5};
}

}  // namespace

Win32MainView::Win32MainView(HWND window, const ControlSet& controls, DWORD uiThread, MessageSink sink,
                             QuestionSink questions)
    : window_(window),
      controls_(controls),
      uiThread_(uiThread),
      sink_(std::move(sink)),
      questions_(std::move(questions)),
      tray_(window) {
    // Run as administrator the window would not hear it from Explorer, which runs with less.
    ChangeWindowMessageFilterEx(window_, TaskbarButtonCreatedMessage(), MSGFLT_ALLOW, nullptr);
    ChangeWindowMessageFilterEx(window_, TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
    if (controls_.balloon) SetWindowSubclass(controls_.balloon, BalloonProc, 1, reinterpret_cast<DWORD_PTR>(this));
}

Win32MainView::~Win32MainView() {
    if (controls_.balloon) RemoveWindowSubclass(controls_.balloon, BalloonProc, 1);
}

// A balloon that names a file opens it when clicked. The press is kept from the tip, which would hide at it and
// never see the release.
LRESULT CALLBACK Win32MainView::BalloonProc(HWND tip, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR self) {
    auto& view = *reinterpret_cast<Win32MainView*>(self);
    if ((msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP) && !view.balloonOpens_.empty()) {
        if (msg == WM_LBUTTONUP) {
            const std::wstring target = std::move(view.balloonOpens_);
            view.balloonOpens_.clear();
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = view.window_;
            tool.uId = 1;
            SendMessageW(tip, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
            ShellExecuteW(nullptr, L"open", target.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
        }
        return 0;
    }
    return DefSubclassProc(tip, msg, wp, lp);
}

UINT TaskbarButtonCreatedMessage() {
    static const UINT message = RegisterWindowMessageW(L"TaskbarButtonCreated");
    return message;
}

void Win32MainView::OnUi(const std::function<void()>& work) {
    if (GetCurrentThreadId() == uiThread_) {
        work();
    } else {
        // Fails harmlessly once the window is gone.
        SendMessageW(window_, kInvokeMessage, 0, reinterpret_cast<LPARAM>(&work));
    }
}

LRESULT Win32MainView::Serve(LPARAM lp) {
    (*reinterpret_cast<const std::function<void()>*>(lp))();
    return 0;
}

LRESULT Win32MainView::ServeLater(LPARAM lp) {
    const std::unique_ptr<std::function<void()>> work(reinterpret_cast<std::function<void()>*>(lp));
    (*work)();
    return 0;
}

std::string Win32MainView::Text(Control control) {
    std::string text;
    OnUi([&] { text = WindowTextOf(Find(control)); });
    return text;
}

void Win32MainView::SetText(Control control, std::string_view text) {
    if (control == Control::编辑框_显示日志 && text.size() > kLogPieceBytes) return SetLogInPieces(text);
    OnUi([&] { SetWindowTextW(Find(control), Wide(text).c_str()); });
}

void Win32MainView::SetLogInPieces(std::string_view text) {
    HWND log = Find(Control::编辑框_显示日志);
    size_t end = LogPieceEnd(text, 0);
    OnUi([&] { SetWindowTextW(log, Wide(text.substr(0, end)).c_str()); });
    while (end < text.size()) {
        const size_t from = end;
        end = LogPieceEnd(text, from);
        OnUi([&] {
            const int length = GetWindowTextLengthW(log);
            SendMessageW(log, EM_SETSEL, length, length);
            SendMessageW(log, EM_REPLACESEL, FALSE,
                         reinterpret_cast<LPARAM>(Wide(text.substr(from, end - from)).c_str()));
        });
    }
    // Read from its start, as one setting of the whole text would show it.
    OnUi([&] {
        SendMessageW(log, EM_SETSEL, 0, 0);
        SendMessageW(log, EM_SCROLLCARET, 0, 0);
    });
}

bool Win32MainView::IsChecked(Control control) {
    bool checked = false;
    OnUi([&] { checked = SendMessageW(Find(control), BM_GETCHECK, 0, 0) == BST_CHECKED; });
    return checked;
}

void Win32MainView::SetChecked(Control control, bool checked) {
    OnUi([&] { SendMessageW(Find(control), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0); });
}

void Win32MainView::SetEnabled(Control control, bool enabled) {
    OnUi([&] { EnableWindow(Find(control), enabled); });
}

void Win32MainView::ClearItems(Control control) {
    OnUi([&] { SendMessageW(Find(control), CB_RESETCONTENT, 0, 0); });
}

void Win32MainView::AddItem(Control control, std::string_view text) {
    OnUi([&] { SendMessageW(Find(control), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str())); });
}

int Win32MainView::ItemCount(Control control) {
    int count = 0;
    OnUi([&] { count = static_cast<int>(SendMessageW(Find(control), CB_GETCOUNT, 0, 0)); });
    return count < 0 ? 0 : count;
}

void Win32MainView::SelectItem(Control control, int index) {
    OnUi([&] { SendMessageW(Find(control), CB_SETCURSEL, index, 0); });
}

int Win32MainView::SelectedIndex(Control control) {
    int index = -1;
    OnUi([&] { index = static_cast<int>(SendMessageW(Find(control), CB_GETCURSEL, 0, 0)); });
    return index;
}

int Win32MainView::AddRow(Control control) {
    int row = -1;
    OnUi([&] {
        HWND list = Find(control);
        LVITEMW item{};
        item.mask = LVIF_TEXT;
        item.iItem = ListView_GetItemCount(list);
        item.pszText = const_cast<wchar_t*>(L"");
        row = ListView_InsertItem(list, &item);
    });
    return row;
}

void Win32MainView::SetCell(Control control, int row, int column, std::string_view text) {
    OnUi([&] {
        HWND list = Find(control);
        std::wstring wide = Wide(text);
        // A batch sets the same status every few seconds while it waits; an unchanged cell is not redrawn.
        if (CellText(list, row, column) == wide) return;
        ListView_SetItemText(list, row, column, wide.data());
    });
}

std::string Win32MainView::Cell(Control control, int row, int column) {
    std::string text;
    OnUi([&] { text = Narrow(CellText(Find(control), row, column)); });
    return text;
}

int Win32MainView::RowCount(Control control) {
    int count = 0;
    OnUi([&] { count = ListView_GetItemCount(Find(control)); });
    return count;
}

void Win32MainView::ClearRows(Control control) {
    OnUi([&] { ListView_DeleteAllItems(Find(control)); });
}

void Win32MainView::SetStatusText(std::string_view text) {
    OnUi([&] {
        HWND bar = Find(Control::状态条1);
        const std::wstring wide = Wide(text);
        std::wstring shown(LOWORD(SendMessageW(bar, SB_GETTEXTLENGTHW, 2, 0)), L'\0');
        SendMessageW(bar, SB_GETTEXTW, 2, reinterpret_cast<LPARAM>(shown.data()));
        if (shown != wide) SendMessageW(bar, SB_SETTEXTW, 2, reinterpret_cast<LPARAM>(wide.c_str()));
    });
}

void Win32MainView::ShowBalloon(std::string_view text, std::string_view openOnClick) {
    OnUi([&] {
        HWND tip = controls_.balloon;
        if (!tip) return;
        std::wstring wide = Wide(text);
        balloonOpens_ = Wide(openOnClick);
        if (!openOnClick.empty()) wide += L"\r\n报告：" + balloonOpens_;
        // Each placing of the tip shapes a window, and each showing maps one: a progress repeated while it
        // shows only restarts its time, and a new text is set and placed once.
        const bool showing = IsWindowVisible(tip);
        if (!showing || wide != balloonText_) {
            balloonText_ = wide;
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.hwnd = window_;
            tool.uId = 1;
            tool.lpszText = wide.data();
            SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
            const POINT at = BalloonPoint(batchRuns_);
            SendMessageW(tip, TTM_TRACKPOSITION, 0, MAKELPARAM(at.x, at.y));
            if (!showing) SendMessageW(tip, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
        }
        // A tracking tip stays until told; the main window hides it a few seconds after the last progress.
        SetTimer(window_, kBalloonTimer, kBalloonMillis, nullptr);
    });
}

void Win32MainView::SetBatchProgress(std::string_view text) {
    OnUi([&] {
        batchRuns_ = true;
        tray_.Show(text);
    });
}

void Win32MainView::EndBatchProgress() {
    batchRuns_ = false;
    tray_.Remove();
}

void Win32MainView::TaskbarButtonCreated() {
    ComPtr<ITaskbarList3> taskbar;
    if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                                taskbar.put_void())) ||
        FAILED(taskbar->HrInit())) {
        taskbar.reset();
    }
    taskbar_ = std::move(taskbar);
}

void Win32MainView::SetTaskbarProgress(int done, int total, bool failed) {
    OnUi([&] {
        ITaskbarList3* taskbar = taskbar_.get();
        if (!taskbar) return;
        if (total <= 0) {
            taskbar->SetProgressState(window_, TBPF_NOPROGRESS);
            return;
        }
        // The value first: it turns a button without progress to the normal state.
        taskbar->SetProgressValue(window_, static_cast<ULONGLONG>(done), static_cast<ULONGLONG>(total));
        taskbar->SetProgressState(window_, failed ? TBPF_ERROR : TBPF_NORMAL);
    });
}

void Win32MainView::FlashTaskbarButton() {
    OnUi([&] {
        FLASHWINFO flash{sizeof flash, window_, FLASHW_TRAY | FLASHW_TIMERNOFG, 0, 0};
        FlashWindowEx(&flash);
    });
}

void Win32MainView::AppendLog(std::string_view text) {
    OnUi([&] {
        HWND log = Find(Control::编辑框_显示日志);
        // The hint says where things will be told: the first thing told takes its place.
        static const std::wstring hint = Wide(controls_text::kLogHint);
        if (GetWindowTextLengthW(log) == static_cast<int>(hint.size()) && WindowTextOf(log) == controls_text::kLogHint)
            SetWindowTextW(log, L"");
        const int end = GetWindowTextLengthW(log);
        SendMessageW(log, EM_SETSEL, end, end);
        SendMessageW(log, EM_SCROLLCARET, 0, 0);
        SendMessageW(log, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Wide(text).c_str()));
    });
}

void Win32MainView::ShowMessage(std::string_view text, std::string_view title) {
    auto show = [this, text = std::string(text), title = std::string(title)] {
        // A modal box during closing would hold the program open until someone answers it.
        if (closing_) return;
        if (sink_) {
            sink_(text, title);
        } else {
            MessageBoxW(window_, Wide(text).c_str(), Wide(title).c_str(), MB_OK);
        }
    };
    if (GetCurrentThreadId() == uiThread_) return show();
    // A worker never waits for the user to answer: a night's batch that ends with a message ends all the same.
    // Sent, not posted, so it keeps its place among the worker's other calls.
    auto work = std::make_unique<std::function<void()>>(std::move(show));
    if (SendNotifyMessageW(window_, kInvokeLaterMessage, 0, reinterpret_cast<LPARAM>(work.get()))) work.release();
}

bool Win32MainView::Confirm(std::string_view text) {
    bool yes = false;
    OnUi([&] {
        if (closing_) return;
        if (questions_) {
            yes = questions_(text);
        } else {
            yes = MessageBoxW(window_, Wide(text).c_str(), Wide(kDefaultMessageTitle).c_str(),
                              MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
        }
    });
    return yes;
}

}  // namespace plemora
