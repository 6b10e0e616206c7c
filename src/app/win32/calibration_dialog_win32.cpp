/*
 * Runs a modal dialog that records where the user clicks in the editor and saves each position to
 * the settings file. StartRecording queues the points to take and creates a ClickRecorder; its
 * callbacks leave what they hear in a HeardMailbox, which posts a message to the dialog, and
 * OnHeard then empties the mailbox, stores the point and moves on to the next. A small topmost
 * window names the click wanted and is placed anew at each step. Completion, Esc, a reset and
 * closing the dialog all go through EndRecording.
 */
#include "app/win32/calibration_dialog_win32.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "app/settings.h"
#include "app/win32/controls_win32.h"
#include "app/win32/messages.h"
#include "app/win32/window_base.h"
#include "app/window_fit.h"
#include "common/win32/handles.h"
#include "common/win32/wide.h"
#include "foundation/dpi.h"
#include "foundation/main_view.h"
#include "ui_driver/click_points.h"
#include "ui_driver/click_recorder.h"
#include "ui_driver/desktop.h"

namespace plemora {
namespace {

// These sizes, like the places in kItems, are for 96 DPI and pass through Scale before use.
constexpr int kClientWidth = 540, kClientHeight = 470;
constexpr int kHintWidth = 440, kHintHeight = 64, kHintMargin = 12;
constexpr int kColumnWidths[] = {210, 300};
constexpr std::string_view kColumnTitles[] = {"点击位置", "使用的坐标"};
constexpr std::string_view kNoEditorToRecord = "没有找到剪映窗口：请先打开剪映，停在草稿列表，再录制。";
constexpr std::string_view kNoHooks = "系统不让 Plemora 听到鼠标点击，无法录制。";
constexpr std::string_view kChooseFirst = "请先在列表里选中要重新录制的那一行。";

struct ItemEntry {
    int id;
    const wchar_t* windowClass;
    std::string_view text;
    DWORD style;
    Rect place;  // 96-DPI pixels of the client area
};

// clang-format off
const ItemEntry kItems[] = {
    {kCalibrationText, L"Static",
     "剪映的版本或窗口大小和 2.3.0 不同时，点击可能落在别处。点“全部录制”后，按批量处理的步骤在剪映里亲手做一遍"
     "（打开第一个草稿、点文本菜单、识别字幕、选字幕样式、按 Ctrl+E、点导出），Plemora 记下每一下点在哪里，"
     "点击照常交给剪映。以后批量处理时剪映窗口要保持录制时的大小。",
     SS_LEFT, {12, 10, 516, 72}},
    {kCalibrationList, WC_LISTVIEWW, "",
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, {12, 88, 516, 290}},
    {kCalibrationState, L"Static", "", SS_LEFT, {12, 386, 516, 20}},
    {kCalibrationRecordAll, L"Button", "全部录制", BS_PUSHBUTTON | WS_TABSTOP, {12, 424, 96, 30}},
    {kCalibrationRecordOne, L"Button", "重新录制选中的", BS_PUSHBUTTON | WS_TABSTOP, {116, 424, 128, 30}},
    {kCalibrationDefaults, L"Button", "恢复默认", BS_PUSHBUTTON | WS_TABSTOP, {252, 424, 96, 30}},
    {kCalibrationClose, L"Button", "关闭", BS_PUSHBUTTON | WS_TABSTOP, {440, 424, 88, 30}},
};
// clang-format on

std::vector<WORD> EmptyDialogTemplate(std::string_view title) {
    // The zeroed header declares no controls and no size: OnInit creates the controls from kItems
    // and sizes the window. Windows expects the menu, the class and the zero-terminated title
    // right behind the header, in that order.
    DLGTEMPLATE head{};
    head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    // DLGTEMPLATE is packed to 18 bytes, so the header takes 9 words and the menu entry follows
    // directly as the tenth.
    std::vector<WORD> words(sizeof head / sizeof(WORD));
    std::memcpy(words.data(), &head, sizeof head);
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    for (const wchar_t c : Wide(title)) words.push_back(c);
    words.push_back(0);
    return words;
}

// What the hooks heard, left for the dialog's thread; nothing is posted once the dialog is gone.
class HeardMailbox {
public:
    // Three cases share this struct: Esc has `escape` set, a click in the editor has a point, and
    // a click elsewhere has neither.
    struct Heard {
        bool escape = false;
        std::optional<RecordedPoint> point;
    };
    explicit HeardMailbox(HWND dialog) : dialog_(dialog) {}
    // The lock spans both the test of dialog_ and the post, so Close cannot slip in between.
    // Posting does not wait for the dialog's thread, which may itself be waiting for this mutex in
    // Take.
    void Deliver(Heard heard) {
        std::lock_guard lock(mutex_);
        if (!dialog_) return;
        heard_.push_back(std::move(heard));
        PostMessageW(dialog_, kClickHeardMessage, 0, 0);
    }
    // Hands over everything at once. Two quick deliveries post two messages, and the first may
    // take both entries; the second then finds an empty vector, which OnHeard passes over.
    std::vector<Heard> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(heard_, {});
    }
    void Close() {
        std::lock_guard lock(mutex_);
        dialog_ = nullptr;
    }

private:
    std::mutex mutex_;
    HWND dialog_;
    std::vector<Heard> heard_;
};

// The screen rectangles of the editor's visible windows.
std::vector<RECT> EditorWindowRects() {
    std::vector<RECT> rects;
    // EnumWindows takes a plain function pointer, so the lambda captures nothing and reaches the
    // vector through the LPARAM. Returning TRUE keeps the enumeration going after a match, as the
    // editor may have several windows open.
    EnumWindows(
        [](HWND window, LPARAM lp) -> BOOL {
            wchar_t name[64]{}, title[64]{};
            GetClassNameW(window, name, 64);
            GetWindowTextW(window, title, 64);
            if (IsWindowVisible(window) && Wide(kEditorWindowClass) == name && Wide(kEditorWindowTitle) == title) {
                RECT place{};
                GetWindowRect(window, &place);
                reinterpret_cast<std::vector<RECT>*>(lp)->push_back(place);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&rects));
    return rects;
}

// Of the corners and edges of the work area, the place where the hint covers the least of the editor's windows:
// none of them, and so no target, wherever the screen leaves room; never the point to click, where it is known.
POINT HintPlace(int width, int height, std::optional<POINT> point) {
    // The primary monitor's top left corner is the origin of the screen coordinates, so the point
    // {0, 0} selects it.
    MONITORINFO monitor{sizeof monitor};
    GetMonitorInfoW(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& w = monitor.rcWork;
    // All positions here are top left corners for the hint, so the right and bottom ones already
    // have its width and height taken off.
    const int left = w.left + kHintMargin, right = w.right - width - kHintMargin;
    const int top = w.top + kHintMargin, bottom = w.bottom - height - kHintMargin;
    const int middleX = (w.left + w.right - width) / 2, middleY = (w.top + w.bottom - height) / 2;
    const POINT candidates[] = {{right, bottom}, {left, bottom}, {middleX, bottom}, {right, top},
                                {left, top},     {middleX, top}, {right, middleY},  {left, middleY}};
    const std::vector<RECT> editor = EditorWindowRects();
    POINT best = candidates[0];
    long long least = -1;
    for (const POINT& at : candidates) {
        const RECT hint{at.x, at.y, at.x + width, at.y + height};
        if (point && PtInRect(&hint, *point)) continue;
        // Overlaps are summed per window, so an area under two editor windows counts twice; the
        // sum serves to rank the places.
        long long covered = 0;
        for (const RECT& window : editor) {
            RECT both{};
            if (IntersectRect(&both, &hint, &window))
                covered += static_cast<long long>(both.right - both.left) * (both.bottom - both.top);
        }
        // A negative `least` means no place has been judged yet. The strict comparison keeps the
        // earlier place on a tie, so the order of `candidates` is the order of preference, with
        // the bottom right first.
        if (least < 0 || covered < least) least = covered, best = at;
        if (covered == 0) break;
    }
    return best;
}

void RegisterHintClass() {
    // The static initialiser runs once per process, however many dialogs are opened; registering
    // the same class name again would fail.
    static const bool registered = [] {
        WNDCLASSEXW wc{sizeof wc};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = GetSysColorBrush(COLOR_INFOBK);
        wc.lpszClassName = kCalibrationHintClass;
        return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
}

// The dialog's state during a recording: recorder_ is set while one runs, queue_[at_] is the point
// wanted next, and points_ is the working copy written out after each change. The window procedure
// and hwnd_ come from DialogBase, which needs the friendship to reach the private HandleMessage.
class CalibrationDialog : public DialogBase<CalibrationDialog> {
public:
    explicit CalibrationDialog(const CalibrationDialogInput& input)
        : input_(input), points_(LoadSettings(input.settingsFile).points) {}

    // Blocks until the dialog ends, so the template's buffer and this object both outlive the
    // window that uses them.
    void Run(HWND owner) {
        const std::vector<WORD> dialogTemplate = EmptyDialogTemplate(kCalibrationDialogTitle);
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                owner, Proc, reinterpret_cast<LPARAM>(this));
    }

private:
    friend DialogBase<CalibrationDialog>;

    INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
            case WM_INITDIALOG:
                OnInit();
                // FALSE tells the dialog manager that OnInit has set the focus itself; with TRUE
                // it would move it to the first tab stop.
                return FALSE;
            case WM_COMMAND:
                OnCommand(LOWORD(wp));
                return TRUE;
            case kClickHeardMessage:
                OnHeard();
                return TRUE;
            case WM_DESTROY:
                // The recorder goes first, so that no new clicks are taken in; closing the mailbox
                // then clears its window handle, and a late delivery posts nothing to a window
                // being destroyed.
                EndRecording({});
                if (mailbox_) mailbox_->Close();
                if (hint_) DestroyWindow(hint_);
                hint_ = nullptr;
                return FALSE;
            default:
                return FALSE;
        }
    }

    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    int Scale(int value) const { return ScaleToDpi(value, static_cast<int>(input_.dpi)); }

    void OnInit() {
        // Created here because hwnd_ is known by now, and before the buttons that can start a
        // recording exist.
        mailbox_ = std::make_shared<HeardMailbox>(hwnd_);
        font_ = CreateUiFont(input_.dpi);
        for (const ItemEntry& item : kItems) {
            HWND control = CreateWindowExW(
                0, item.windowClass, Wide(item.text).c_str(), WS_CHILD | WS_VISIBLE | item.style, Scale(item.place.x),
                Scale(item.place.y), Scale(item.place.width), Scale(item.place.height), hwnd_,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), GetModuleHandleW(nullptr), nullptr);
            SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
        }
        HWND list = Item(kCalibrationList);
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        for (int column = 0; column < 2; ++column) {
            std::wstring title = Wide(kColumnTitles[column]);
            LVCOLUMNW lvc{};
            lvc.mask = LVCF_TEXT | LVCF_WIDTH;
            lvc.pszText = title.data();
            lvc.cx = Scale(kColumnWidths[column]);
            SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&lvc));
        }
        // Rows are inserted in table order, while ShowRow uses the numeric value of the id as the
        // row. The two agree only while kClickPointEntries lists the ids in order from 0, so keep
        // that when adding a point.
        for (size_t i = 0; i < kClickPointCount; ++i) {
            std::wstring name = Wide(kClickPointEntries[i].name);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(i);
            item.pszText = name.data();
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            ShowRow(kClickPointEntries[i].id);
        }
        // The constants describe the client area; AdjustWindowRectEx adds the caption and borders.
        // This has to precede PlaceOver, which measures the finished window to centre it.
        RECT frame{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        PlaceOver(GetWindow(hwnd_, GW_OWNER));
        SetState(AnyPointRecorded(points_) ? "有些位置是在这台电脑上录制的" : "现在用的都是 2.3.0 的默认位置");
        SetFocus(Item(kCalibrationRecordAll));
    }

    // Centred over the main window, inside the work area of its monitor: a main window half off the screen leaves
    // the dialog whole.
    void PlaceOver(HWND owner) {
        RECT over{}, own{};
        GetWindowRect(hwnd_, &own);
        // Without an owner the dialog is centred over itself, which leaves it in place unless it
        // sticks out of the work area: from 100 to 640 with width 540, (100 + 640 - 540) / 2 is
        // 100 again.
        if (!owner || !GetWindowRect(owner, &over)) over = own;
        MONITORINFO monitor{sizeof monitor};
        GetMonitorInfoW(MonitorFromRect(&over, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& w = monitor.rcWork;
        const int width = own.right - own.left, height = own.bottom - own.top;
        const Rect placed =
            KeepInside({(over.left + over.right - width) / 2, (over.top + over.bottom - height) / 2, width, height},
                       {w.left, w.top, w.right - w.left, w.bottom - w.top});
        SetWindowPos(hwnd_, nullptr, placed.x, placed.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Fills the second column from points_, so it has to be called after each change to a point.
    void ShowRow(ClickPointId id) {
        std::wstring cell = Wide(DescribePoint(points_, id));
        LVITEMW item{};
        item.iSubItem = 1;
        item.pszText = cell.data();
        SendMessageW(Item(kCalibrationList), LVM_SETITEMTEXTW, static_cast<int>(id), reinterpret_cast<LPARAM>(&item));
    }

    void SetState(std::string_view text) { SetWindowTextW(Item(kCalibrationState), Wide(text).c_str()); }

    void OnCommand(int id) {
        switch (id) {
            case kCalibrationRecordAll: {
                std::vector<ClickPointId> all;
                for (const ClickPointEntry& entry : kClickPointEntries) all.push_back(entry.id);
                return StartRecording(std::move(all));
            }
            case kCalibrationRecordOne: {
                // The list allows a single selection, and the result is -1 when no row is
                // selected.
                const int row = ListView_GetNextItem(Item(kCalibrationList), -1, LVNI_SELECTED);
                if (row < 0 || row >= static_cast<int>(kClickPointCount)) return Tell(kChooseFirst);
                return StartRecording({kClickPointEntries[static_cast<size_t>(row)].id});
            }
            case kCalibrationDefaults:
                // Any recording is ended before the points are reset, so a click still waiting in
                // the mailbox cannot write into the fresh set: OnHeard drops it once recorder_ is
                // gone.
                EndRecording({});
                points_ = {};
                SaveClickPoints(input_.settingsFile, points_);
                for (const ClickPointEntry& entry : kClickPointEntries) ShowRow(entry.id);
                return SetState("已恢复 2.3.0 的默认位置");
            case kCalibrationClose:
                EndDialog(hwnd_, IDCANCEL);
                return;
            default:
                return;
        }
    }

    // Takes over the points to record, in order; the queue must not be empty, since ShowHint reads
    // its first entry. A call during a recording does nothing, and a failure leaves the buttons
    // and the previous state as they were.
    void StartRecording(std::vector<ClickPointId> queue) {
        if (recorder_) return;
        Desktop& desktop = SystemDesktop();
        const WindowId editor = desktop.FindEditorWindow();
        if (!editor) return Tell(kNoEditorToRecord);
        // The callbacks hold the mailbox weakly and do not touch the dialog object, so one that
        // runs after the dialog is gone finds nothing to lock and returns.
        std::weak_ptr<HeardMailbox> mailbox = mailbox_;
        recorder_ = std::make_unique<ClickRecorder>(
            [mailbox](const std::optional<RecordedPoint>& point) {
                if (const auto box = mailbox.lock()) box->Deliver({false, point});
            },
            [mailbox] {
                if (const auto box = mailbox.lock()) box->Deliver({true, std::nullopt});
            });
        if (!recorder_->Listening()) {
            // A set recorder_ means a recording is running; left in place here, it would make
            // every later attempt return at the top.
            recorder_.reset();
            return Tell(kNoHooks);
        }
        mailbox_->Take();  // nothing heard before this recording counts
        queue_ = std::move(queue);
        at_ = 0;
        missed_ = false;
        for (const int id : {kCalibrationRecordAll, kCalibrationRecordOne, kCalibrationDefaults})
            EnableWindow(Item(id), FALSE);
        // The queue and position must be set by now, as the hint's text comes from them. The
        // editor is brought forward last, ready for the user's first click.
        ShowHint();
        desktop.BringToFront(editor);
    }

    // `said` empty: ended without a word (the dialog closing, 恢复默认).
    void EndRecording(std::string_view said) {
        // Makes the call harmless when nothing is being recorded, as on closing the dialog or
        // pressing the reset button.
        if (!recorder_) return;
        recorder_.reset();
        queue_.clear();
        if (hint_) ShowWindow(hint_, SW_HIDE);
        if (!hwnd_) return;
        for (const int id : {kCalibrationRecordAll, kCalibrationRecordOne, kCalibrationDefaults})
            EnableWindow(Item(id), TRUE);
        if (!said.empty()) SetState(said);
    }

    void OnHeard() {
        // Works on a batch already taken out of the mailbox, so clicks that arrive meanwhile wait
        // for their own message.
        for (const HeardMailbox::Heard& heard : mailbox_->Take()) {
            // The rest of a batch is dropped once a recording has ended: clicks made after the
            // last point belong to nothing.
            if (!recorder_ || at_ >= queue_.size()) return;
            if (heard.escape) return EndRecording("录制已取消：已经录下的位置保留");
            if (!heard.point) {
                // at_ stays where it is, so the same point is asked for again, with the reason in
                // the hint.
                missed_ = true;
                ShowHint();
                continue;
            }
            const ClickPointId id = queue_[at_];
            points_[id] = *heard.point;
            // Saved at every click rather than at the end; this is what lets Esc keep the points
            // already taken.
            SaveClickPoints(input_.settingsFile, points_);
            ShowRow(id);
            missed_ = false;
            if (++at_ == queue_.size()) {
                // The message is built before EndRecording runs, so queue_.size() still counts the
                // recorded points although the call clears the queue. A queue of one comes from
                // re-recording a single row, or from a table of one.
                EndRecording(queue_.size() == 1 ? "已重新录制：" + std::string(EntryOf(id).name)
                                                : std::string("录制完成：全部位置已保存"));
                return;
            }
            ShowHint();
        }
    }

    // Which click comes next, in a small window in front of everything that covers none of the editor's windows.
    void ShowHint() {
        const ClickPointEntry& next = EntryOf(queue_[at_]);
        std::string text = "请在剪映里点击：" + std::string(next.name) + "，Esc 取消\r\n";
        text += missed_ ? "刚才那一下不在剪映的窗口里，没有记录，请再点一次"
                        : "第 " + std::to_string(at_ + 1) + " 个，共 " + std::to_string(queue_.size()) + " 个";
        const std::wstring wide = Wide(text);
        const int width = Scale(kHintWidth), height = Scale(kHintHeight);
        // The hint is created on first use and then just hidden and shown again, for all
        // recordings of this dialog. The dialog owns it, and its text uses the dialog's font_.
        if (!hint_) {
            RegisterHintClass();
            hint_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kCalibrationHintClass, L"",
                                    WS_POPUP | WS_BORDER, 0, 0, width, height, hwnd_, nullptr,
                                    GetModuleHandleW(nullptr), nullptr);
            hintText_ = CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE | SS_LEFT, Scale(10), Scale(8),
                                        width - Scale(20), height - Scale(16), hint_, nullptr,
                                        GetModuleHandleW(nullptr), nullptr);
            SendMessageW(hintText_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
        }
        SetWindowTextW(hint_, wide.c_str());
        SetWindowTextW(hintText_, wide.c_str());
        // Worked out anew for each step, since the last click may have opened, moved or closed a
        // window of the editor.
        const POINT at = HintPlace(width, height, PointOnScreen(next.id));
        // SWP_NOACTIVATE shows the hint without taking the focus from the editor, where the next
        // click is expected.
        SetWindowPos(hint_, HWND_TOPMOST, at.x, at.y, width, height, SWP_NOACTIVATE | SWP_SHOWWINDOW);
        SetState("录制中：第 " + std::to_string(at_ + 1) + " 个，共 " + std::to_string(queue_.size()) + " 个");
    }

    // Where the point in use lies in the editor's window in front: the window it belongs to may not be open yet.
    std::optional<POINT> PointOnScreen(ClickPointId id) {
        // Gives nullopt without an editor window, and HintPlace then goes by the covered area
        // alone. The same DPI is passed to find the target and to convert it, so both steps use
        // one scale.
        Desktop& desktop = SystemDesktop();
        const WindowId editor = desktop.FindEditorWindow();
        if (!editor) return std::nullopt;
        const ClickTarget target = TargetIn(&points_, id, desktop.ClientAreaSize(editor), desktop.ScriptDpi(editor));
        const Point screen =
            ClientToScreen(desktop.ClientOrigin(editor), target.at.x, target.at.y, desktop.ScriptDpi(editor));
        return POINT{screen.x, screen.y};
    }

    void Tell(std::string_view text) {
        // A caller that supplies `tell` gets the text instead of the message box, and no box
        // blocks the dialog then.
        if (input_.tell) return input_.tell(text);
        MessageBoxW(hwnd_, Wide(text).c_str(), Wide(kDefaultMessageTitle).c_str(), MB_OK | MB_ICONINFORMATION);
    }

    // Held by reference: the caller's input must outlive the dialog, which the blocking Run
    // ensures.
    const CalibrationDialogInput& input_;
    ClickPoints points_;
    UniqueFont font_;
    std::shared_ptr<HeardMailbox> mailbox_;
    std::unique_ptr<ClickRecorder> recorder_;
    std::vector<ClickPointId> queue_;  // the points this recording takes, in turn
    size_t at_ = 0;                    // the next of them
    bool missed_ = false;              // the last click was outside the editor's windows
    HWND hint_ = nullptr, hintText_ = nullptr;
};

}  // namespace

void RunCalibrationDialog(HWND owner, const CalibrationDialogInput& input) {
    CalibrationDialog dialog(input);
    dialog.Run(owner);
}

}  // namespace plemora
