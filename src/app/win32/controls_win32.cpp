/*
 * Builds the main window's controls from a table, lays them out again at another DPI and shows or
 * hides them by tab page. CreateMainControls walks the table once and looks up each parent in the
 * set it is filling, so a container's entry must come before its children's. ControlSet is then
 * the shared state: later calls find windows in it by Control, and its font and bitmap must
 * outlive the controls that draw with them. The table's places are unscaled and relative to the
 * parent; each layout scales them afresh, so rounding never adds up.
 */
#include "app/win32/controls_win32.h"

#include <commctrl.h>
#include <uxtheme.h>

#include "app/win32/png_win32.h"
#include "common/win32/dyn_calls.h"
#include "common/win32/wide.h"
#include "foundation/dpi.h"
#include "resource_ids.h"

namespace plemora {
namespace {

// The height of a drop-down list's window is that of its open list.
constexpr int kComboListHeight = 300;

DWORD StyleOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
            // Without SS_NOTIFY a static control reports no clicks to its parent.
            return SS_LEFT | SS_NOTIFY;
        case ControlKind::Button:
            return BS_PUSHBUTTON | WS_TABSTOP;
        case ControlKind::CheckBox:
            return BS_AUTOCHECKBOX | BS_MULTILINE | WS_TABSTOP;
        case ControlKind::RadioButton:
            return BS_AUTORADIOBUTTON | WS_TABSTOP;
        case ControlKind::GroupBox:
            return BS_GROUPBOX | WS_CLIPCHILDREN;
        case ControlKind::EditBox:
            return ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;
        case ControlKind::MultiEdit:
            return ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
        case ControlKind::ComboBox:
            return CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
        case ControlKind::ListView:
            return LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP;
        case ControlKind::TabControl:
            return WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_TABSTOP;
        case ControlKind::Picture:
            return SS_BITMAP | SS_CENTERIMAGE;
        case ControlKind::StatusBar:
            // A status bar would otherwise dock itself to the bottom of its parent and choose its
            // own size; these keep it where the table puts it.
            return CCS_NOPARENTALIGN | CCS_NORESIZE;
        case ControlKind::Balloon:
            return 0;
    }
    return 0;
}

bool IsContainer(ControlKind kind) { return kind == ControlKind::TabControl || kind == ControlKind::GroupBox; }

// Tab controls and group boxes are real parents; what their children report belongs to the main window.
LRESULT CALLBACK ForwardToOwner(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, UINT_PTR, DWORD_PTR owner) {
    switch (msg) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            // Sent rather than posted: the WM_CTLCOLOR messages need the owner's brush as their
            // answer, and WM_NOTIFY's lp points at data that lives only during the call.
            return SendMessageW(reinterpret_cast<HWND>(owner), msg, wp, lp);
        case WM_ERASEBKGND: {
            // A group box paints only its frame; as a parent it must also fill what its children leave.
            wchar_t cls[16] = {};
            GetClassNameW(hwnd, cls, 16);
            // Of the two subclassed kinds only the group box has the class "Button"; a tab control
            // erases itself.
            if (lstrcmpiW(cls, L"Button") != 0) return DefSubclassProc(hwnd, msg, wp, lp);
            RECT client;
            GetClientRect(hwnd, &client);
            FillRect(reinterpret_cast<HDC>(wp), &client, PageBrush());
            return 1;
        }
        default:
            return DefSubclassProc(hwnd, msg, wp, lp);
    }
}

HWND CreateBalloon(HWND owner, HINSTANCE instance) {
    HWND tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_BALLOON | TTS_NOPREFIX | TTS_ALWAYSTIP,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr, instance, nullptr);
    if (!tip) return nullptr;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // A tracking tip appears only on TTM_TRACKACTIVATE, at the point last given by
    // TTM_TRACKPOSITION.
    tool.uFlags = TTF_TRACK | TTF_ABSOLUTE;
    tool.hwnd = owner;
    // hwnd and uId together name the tool. Win32MainView uses its window and 1 to update, show and
    // hide the balloon, so both must match there.
    tool.uId = 1;
    tool.lpszText = const_cast<wchar_t*>(L"");
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // A maximum width is also what lets a tip break lines, which ShowBalloon's "\r\n" before a
    // report's path relies on.
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 600);
    SendMessageW(tip, TTM_SETTITLEW, TTI_NONE, reinterpret_cast<LPARAM>(L""));
    return tip;
}

// A radio button starts a new group unless the control made just before it, in the same container, is one.
bool StartsGroup(const ControlEntry* previousSibling, const ControlEntry& entry) {
    // For radio, radio, label in one container the answers are true, false, true: the label's
    // WS_GROUP ends the radio group, within which choosing one button clears the others.
    return entry.kind != ControlKind::RadioButton || !previousSibling ||
           previousSibling->kind != ControlKind::RadioButton;
}

}  // namespace

UniqueFont CreateUiFont(UINT dpi, int points) {
    LOGFONTW font{};
    // Negative asks for the height of the characters, not of the line cell: 9 points give -12 at
    // 96 DPI and -18 at 144.
    font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = CLEARTYPE_QUALITY;
    wcscpy(font.lfFaceName, L"Microsoft YaHei UI");
    return UniqueFont(CreateFontIndirectW(&font));
}

// On false `control` is left as it was, so the result must be tested first.
bool ControlOfId(int id, Control& control) {
    if (id < kFirstControlId || id >= kFirstControlId + static_cast<int>(kControlTable.size())) return false;
    control = static_cast<Control>(id - kFirstControlId);
    return true;
}

// The brush belongs to the system and must not be deleted.
HBRUSH PageBrush() {
    // Themed tab pages are drawn white; classic ones in the dialog colour.
    return GetSysColorBrush(IsAppThemed() ? COLOR_WINDOW : COLOR_BTNFACE);
}

LRESULT PaintOnPage(HWND control, HDC dc) {
    wchar_t cls[32] = {};
    GetClassNameW(GetParent(control), cls, 32);
    if (lstrcmpiW(cls, WC_TABCONTROLW) != 0 && lstrcmpiW(cls, L"Button") != 0) return 0;
    // Otherwise the text would paint its own background colour over the page's.
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(PageBrush());
}

UINT DpiOf(HWND hwnd) {
    const auto getDpi = Dyn().GetDpiForWindow;
    // The pointer is null where Windows lacks GetDpiForWindow, and the call gives 0 for an invalid
    // window; both fall back to the screen's DPI.
    const UINT dpi = getDpi ? getDpi(hwnd) : 0;
    if (dpi) return dpi;
    HDC screen = GetDC(nullptr);
    const int fallback = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return fallback > 0 ? static_cast<UINT>(fallback) : 96;
}

// Several kinds share a class and differ only by StyleOf, so a group box is a "Button" too, which
// PaintOnPage and ForwardToOwner rely on.
const wchar_t* WindowClassOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label:
        case ControlKind::Picture:
            return L"Static";
        case ControlKind::Button:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::GroupBox:
            return L"Button";
        case ControlKind::EditBox:
        case ControlKind::MultiEdit:
            return L"Edit";
        case ControlKind::ComboBox:
            return L"ComboBox";
        case ControlKind::ListView:
            return WC_LISTVIEWW;
        case ControlKind::TabControl:
            return WC_TABCONTROLW;
        case ControlKind::StatusBar:
            return STATUSCLASSNAMEW;
        case ControlKind::Balloon:
            return TOOLTIPS_CLASSW;
    }
    return L"Static";
}

namespace {

// A drop-down list's window height is its open list's height.
int WindowHeightOf(const ControlEntry& entry) {
    return entry.kind == ControlKind::ComboBox ? kComboListHeight : entry.place.height;
}

}  // namespace

// A window that cannot be created leaves null in its slot and the rest go on, so users of the set
// must expect null.
ControlSet CreateMainControls(HWND owner, HINSTANCE instance, UINT dpi) {
    ControlSet set;
    set.font = CreateUiFont(dpi);
    std::array<const ControlEntry*, kControlTable.size() + 1> lastChild{};  // per container, for radio groups
    for (const ControlEntry& entry : MainControls()) {
        if (entry.kind == ControlKind::Balloon) {
            set.balloon = CreateBalloon(owner, instance);
            set.windows[static_cast<size_t>(entry.id)] = set.balloon;
            continue;
        }
        HWND parent = entry.containerId == Control::主窗口 ? owner : set[entry.containerId];
        // A reference, so storing &entry below updates the container's slot; StartsGroup has to
        // see the old value first.
        const ControlEntry*& previous = lastChild[static_cast<size_t>(entry.containerId)];
        DWORD style = WS_CHILD | StyleOf(entry.kind);
        // It shows draft names: an "&" in one is no mnemonic, and a name too long for the line ends in "…".
        if (entry.id == Control::标签_多个模板) style |= SS_NOPREFIX | SS_ENDELLIPSIS | SS_CENTERIMAGE;
        if (StartsGroup(previous, entry)) style |= WS_GROUP;
        previous = &entry;
        // Pages other than the first start hidden; a control's parent hides it with the parent.
        if (entry.page <= 0) style |= WS_VISIBLE;
        // Lets Tab-key navigation in a dialog descend into the container's children.
        const DWORD exStyle = IsContainer(entry.kind) ? WS_EX_CONTROLPARENT : 0;
        const int height = WindowHeightOf(entry);
        const int id = kFirstControlId + static_cast<int>(entry.id);
        HWND hwnd = CreateWindowExW(exStyle, WindowClassOf(entry.kind), Wide(entry.text).c_str(), style,
                                    ScaleToDpi(entry.place.x, dpi), ScaleToDpi(entry.place.y, dpi),
                                    ScaleToDpi(entry.place.width, dpi), ScaleToDpi(height, dpi), parent,
                                    reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
        if (!hwnd) continue;
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(set.font.get()), FALSE);
        if (IsContainer(entry.kind)) SetWindowSubclass(hwnd, ForwardToOwner, 1, reinterpret_cast<DWORD_PTR>(owner));
        if (entry.checked) SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        if (entry.kind == ControlKind::ListView) {
            ListView_SetExtendedListViewStyle(hwnd, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
        }
        if (entry.kind == ControlKind::Picture) {
            // The set keeps one bitmap, which the control only borrows; a second Picture entry
            // would free the first one's.
            set.picture.reset(LoadPngResource(IDR_MATTING_PNG));
            if (set.picture)
                SendMessageW(hwnd, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(set.picture.get()));
        }
        set.windows[static_cast<size_t>(entry.id)] = hwnd;
    }
    for (const CueBannerEntry& cue : kCueBanners)
        SendMessageW(set[cue.box], EM_SETCUEBANNER, FALSE, reinterpret_cast<LPARAM>(Wide(cue.text).c_str()));
    // The next column index of each list: columns for lists A, B, A get 0, 0, 1.
    std::array<int, kControlTable.size()> columnCount{};
    for (const ListColumnEntry& column : MainListColumns()) {
        std::wstring title = Wide(column.title);
        LVCOLUMNW lvc{};
        lvc.mask = LVCF_TEXT | LVCF_WIDTH;
        lvc.pszText = title.data();
        lvc.cx = ScaleToDpi(column.width, dpi);
        SendMessageW(set[column.list], LVM_INSERTCOLUMNW, columnCount[static_cast<size_t>(column.list)]++,
                     reinterpret_cast<LPARAM>(&lvc));
    }
    for (const TabPageEntry& page : MainTabPages()) {
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        std::wstring caption = Wide(page.caption);
        item.pszText = caption.data();
        // ShowOnPage compares the selected tab's position with an entry's page, so the two
        // numberings must agree.
        SendMessageW(set[page.tab], TCM_INSERTITEMW, page.index, reinterpret_cast<LPARAM>(&item));
    }
    return set;
}

void LayoutMainControls(ControlSet& set, UINT dpi) {
    UniqueFont font = CreateUiFont(dpi);
    for (const ControlEntry& entry : MainControls()) {
        HWND hwnd = set[entry.id];
        if (!hwnd || entry.kind == ControlKind::Balloon) continue;
        SetWindowPos(hwnd, nullptr, ScaleToDpi(entry.place.x, dpi), ScaleToDpi(entry.place.y, dpi),
                     ScaleToDpi(entry.place.width, dpi), ScaleToDpi(WindowHeightOf(entry), dpi),
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    }
    // Counted in the same walk as at creation, so each column meets its own width again.
    std::array<int, kControlTable.size()> columnCount{};
    for (const ListColumnEntry& column : MainListColumns()) {
        SendMessageW(set[column.list], LVM_SETCOLUMNWIDTH, columnCount[static_cast<size_t>(column.list)]++,
                     ScaleToDpi(column.width, dpi));
    }
    // The controls let go of the old font above; only now may it go.
    set.font = std::move(font);
}

void ShowTabPage(const ControlSet& controls, Control tab, int page) {
    for (const ControlEntry& entry : MainControls()) {
        // Only direct children are touched: what sits in a group box on the page hides and shows
        // with it.
        if (entry.containerId != tab || entry.kind == ControlKind::Balloon) continue;
        const bool shown = entry.page == page && !controls.hidden[static_cast<size_t>(entry.id)];
        if (HWND hwnd = controls[entry.id]) ShowWindow(hwnd, shown ? SW_SHOW : SW_HIDE);
    }
}

void ShowOnPage(ControlSet& controls, Control control, bool shown) {
    // Recorded even when another page is open: with page 0 selected, showing a control of page 2
    // changes only this flag, and ShowTabPage shows it later. The container must be a tab control,
    // as it is asked for its selection.
    controls.hidden[static_cast<size_t>(control)] = !shown;
    const ControlEntry& entry = EntryOf(control);
    const bool pageShown =
        SendMessageW(controls[entry.containerId], TCM_GETCURSEL, 0, 0) == static_cast<LRESULT>(entry.page);
    if (HWND hwnd = controls[control]) ShowWindow(hwnd, shown && pageShown ? SW_SHOW : SW_HIDE);
}

}  // namespace plemora
