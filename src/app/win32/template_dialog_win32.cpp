/*
 * Lets the user tick several drafts, pick the material to replace in each, and set the order and
 * seed, in a modal dialog that returns the choice or nothing when cancelled. TemplatePicker holds
 * the rows, and list row i is its row i throughout. Selecting a row shows its materials; unknown
 * ones are read by a worker after a short rest, left in the mailbox, and fetched on the dialog's
 * thread when a posted message arrives. Ticks, order and seed stay in the controls until Accept
 * copies them into the picker, while a material choice goes there immediately.
 */
#include "app/win32/template_dialog_win32.h"

#include <commctrl.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <utility>

#include "app/win32/controls_win32.h"
#include "app/win32/messages.h"
#include "app/win32/window_base.h"
#include "app/window_fit.h"
#include "common/win32/handles.h"
#include "common/win32/wide.h"
#include "drafts/template_commands.h"
#include "foundation/dpi.h"
#include "foundation/main_view.h"
#include "foundation/workers.h"

namespace plemora {
namespace {

// A row's draft is read once the selection rests there this long: a key held down through a long list reads
// only the row it stops on.
constexpr UINT_PTR kReadTimer = 1;
constexpr UINT kReadAfterMs = 150;
// Both leave a margin of 12 after the outermost items: the list ends at 12 + 436 = 448 of 460, the
// buttons at 352 + 28 = 380 of 392.
constexpr int kClientWidth = 460, kClientHeight = 392;
constexpr int kComboListHeight = 300;  // a drop-down list's window is as high as its open list
// Together 415 of the list's 436, which leaves room for the border and a vertical scroll bar.
constexpr int kColumnWidths[] = {170, 245};
constexpr std::string_view kColumnTitles[] = {"草稿", "待替换素材"};
constexpr std::string_view kReading = "读取中…";
constexpr std::string_view kUnreadable = "（读不到这个草稿的素材）";
// Stands in the second column while a row has no material chosen and no read is under way.
constexpr std::string_view kFirstSegment = "（主轨道第一段）";

struct ItemEntry {
    int id;
    const wchar_t* windowClass;
    std::string_view text;
    DWORD style;
    Rect place;  // 96-DPI pixels of the client area
};

// In the keyboard's order. A group starts at each WS_GROUP: the arrows move between 轮流 and 随机 only.
// clang-format off
const ItemEntry kItems[] = {
    {kTemplateDialogText, L"Static", "勾选两个以上的草稿，批量处理时每个视频轮流或随机使用其中一个模板", SS_LEFT,
     {12, 10, 436, 36}},
    {kTemplateDialogList, WC_LISTVIEWW, "",
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP | WS_GROUP, {12, 48, 436, 180}},
    {kTemplateDialogMaterialLabel, L"Static", "选中行的待替换素材：", SS_LEFT | WS_GROUP, {12, 241, 150, 20}},
    {kTemplateDialogMaterials, L"ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, {162, 238, 286, 24}},
    {kTemplateDialogOrderLabel, L"Static", "使用顺序：", SS_LEFT, {12, 277, 76, 20}},
    {kTemplateDialogTurns, L"Button", "轮流", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, {88, 275, 64, 22}},
    {kTemplateDialogRandom, L"Button", "随机", BS_AUTORADIOBUTTON, {160, 275, 64, 22}},
    {kTemplateDialogSeedLabel, L"Static", "随机种子：", SS_LEFT | WS_GROUP, {12, 311, 76, 20}},
    {kTemplateDialogSeed, L"Edit", "", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, {88, 308, 140, 24}},
    {kTemplateDialogNewSeed, L"Button", "换一个", BS_PUSHBUTTON | WS_TABSTOP, {236, 307, 72, 26}},
    {kTemplateDialogOk, L"Button", "确定", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, {282, 352, 80, 28}},
    {kTemplateDialogCancel, L"Button", "取消", BS_PUSHBUTTON | WS_TABSTOP, {368, 352, 80, 28}},
};
// clang-format on

// A dialog template of no items: the items are made from kItems, at the DPI of the moment.
std::vector<WORD> EmptyDialogTemplate(std::string_view title) {
    // The position and size stay zero because Layout and PlaceOver set them. Without DS_SETFONT
    // the template carries no font data after the title.
    DLGTEMPLATE head{};
    head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    std::vector<WORD> words(sizeof head / sizeof(WORD));
    std::memcpy(words.data(), &head, sizeof head);
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    // The title is stored inline as UTF-16 and ended by the zero pushed after the loop.
    for (const wchar_t c : Wide(title)) words.push_back(c);
    words.push_back(0);
    return words;
}

// Where the workers leave the materials they read. The dialog may have closed by then, and its handle gone to
// another window: once closed, nothing is posted.
class MaterialMailbox {
public:
    using Read = std::pair<std::string, std::vector<std::string>>;
    explicit MaterialMailbox(HWND dialog) : dialog_(dialog) {}
    // The lock covers both the test and the post, so Close cannot come between them and leave a
    // message going to a dead handle. The entry is stored before the message is posted, so whoever
    // handles the message finds it.
    void Deliver(std::string draft, std::vector<std::string> materials) {
        std::lock_guard lock(mutex_);
        if (!dialog_) return;
        read_.emplace_back(std::move(draft), std::move(materials));
        PostMessageW(dialog_, kMaterialsReadMessage, 0, 0);
    }
    // Empties the box in one go. When two deliveries arrive before the first message is handled,
    // that message takes both and the second finds nothing, which does no harm.
    std::vector<Read> Take() {
        std::lock_guard lock(mutex_);
        return std::exchange(read_, {});
    }
    // Runs while the window is being destroyed, its handle still its own. Workers still reading
    // keep the mailbox alive through their shared_ptr, and what they deliver later is dropped.
    void Close() {
        std::lock_guard lock(mutex_);
        dialog_ = nullptr;
        read_.clear();
    }

private:
    std::mutex mutex_;
    HWND dialog_;
    std::vector<Read> read_;
};

class TemplateDialog : public DialogBase<TemplateDialog> {
public:
    explicit TemplateDialog(const TemplateDialogInput& input)
        : input_(input), picker_(input.drafts, input.current, input.page) {}

    // Blocks until the dialog closes. The result is set by Accept alone, so cancelling, or a
    // dialog that could not be made, returns nullopt.
    std::optional<TemplateChoice> Run(HWND owner) {
        const std::vector<WORD> dialogTemplate = EmptyDialogTemplate(kTemplateDialogTitle);
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                owner, Proc, reinterpret_cast<LPARAM>(this));
        return result_;
    }

private:
    friend DialogBase<TemplateDialog>;

    INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
            case WM_INITDIALOG:
                OnInit();
                return FALSE;  // the focus is set
            case WM_COMMAND:
                OnCommand(LOWORD(wp), HIWORD(wp));
                return TRUE;
            case WM_NOTIFY:
                OnNotify(*reinterpret_cast<const NMHDR*>(lp));
                return FALSE;  // nothing to answer: the list's default goes
            case WM_TIMER:
                if (wp != kReadTimer) return FALSE;
                // A window timer repeats until killed, and one read per rest is wanted.
                KillTimer(hwnd_, kReadTimer);
                // The materials may have become known since the timer was set, or the selection
                // may have moved to a row that already has them; then there is nothing to read.
                if (shownRow_ >= 0 && !picker_.Rows()[static_cast<size_t>(shownRow_)].materials)
                    ReadMaterials(shownRow_);
                return TRUE;
            case kMaterialsReadMessage:
                OnMaterialsRead();
                return TRUE;
            case WM_DPICHANGED: {
                const RECT& suggested = *reinterpret_cast<const RECT*>(lp);
                // Layout works out the size from the items at the new DPI, so just the position is
                // taken from the suggested rectangle.
                Layout(HIWORD(wp));
                SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                return TRUE;
            }
            case WM_DESTROY:
                // The mailbox is missing when the dialog goes before OnInit has run.
                if (mailbox_) mailbox_->Close();
                return FALSE;
            default:
                return FALSE;
        }
    }

    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    int Scale(int value) const { return ScaleToDpi(value, dpi_); }

    void OnInit() {
        // Made here and not in the constructor because it needs the dialog's handle.
        mailbox_ = std::make_shared<MaterialMailbox>(hwnd_);
        // Creation order is the Tab order. The items start with no size; Layout gives them their
        // places.
        for (const ItemEntry& item : kItems) {
            CreateWindowExW(0, item.windowClass, Wide(item.text).c_str(), WS_CHILD | WS_VISIBLE | item.style, 0, 0, 0,
                            0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), GetModuleHandleW(nullptr),
                            nullptr);
        }
        HWND list = Item(kTemplateDialogList);
        // Check boxes before the rows: each row then has one.
        SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                     LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_DOUBLEBUFFER);
        for (int column = 0; column < 2; ++column) {
            std::wstring title = Wide(kColumnTitles[column]);
            LVCOLUMNW lvc{};
            lvc.mask = LVCF_TEXT | LVCF_WIDTH;
            lvc.pszText = title.data();
            lvc.cx = kColumnWidths[column];
            SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&lvc));
        }
        // Comes after the columns, whose widths it sets, and before PlaceOver, which centres the
        // dialog by the size it gets here.
        Layout(input_.dpi);
        PlaceOver(GetWindow(hwnd_, GW_OWNER));
        FillList();
        CheckRadioButton(hwnd_, kTemplateDialogTurns, kTemplateDialogRandom,
                         picker_.order == TemplateOrder::Random ? kTemplateDialogRandom : kTemplateDialogTurns);
        SetDlgItemTextW(hwnd_, kTemplateDialogSeed, Wide(std::to_string(picker_.seed)).c_str());
        SetFocus(list);
    }

    // Every item placed at `dpi`, with the font made for it, and the dialog sized to hold them.
    void Layout(UINT dpi) {
        // Set first, because Scale reads it for the measurements below.
        dpi_ = dpi;
        // Kept in a local until the items have been given it: assigning to font_ straight away
        // would delete the font they still use.
        UniqueFont font = CreateUiFont(dpi);
        for (const ItemEntry& item : kItems) {
            // For the drop-down list the height given is that of the open list, 300, and not the
            // 24 of its table entry.
            const bool combo = item.id == kTemplateDialogMaterials;
            SetWindowPos(Item(item.id), nullptr, Scale(item.place.x), Scale(item.place.y), Scale(item.place.width),
                         Scale(combo ? kComboListHeight : item.place.height), SWP_NOZORDER | SWP_NOACTIVATE);
            SendMessageW(Item(item.id), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        }
        for (int column = 0; column < 2; ++column)
            SendMessageW(Item(kTemplateDialogList), LVM_SETCOLUMNWIDTH, column, Scale(kColumnWidths[column]));
        font_ = std::move(font);  // the items let go of the old one above
        // The frame is added to the wanted client area, for example 690 by 588 at 144 DPI.
        RECT frame{0, 0, Scale(kClientWidth), Scale(kClientHeight)};
        AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_STYLE)), FALSE,
                           static_cast<DWORD>(GetWindowLongW(hwnd_, GWL_EXSTYLE)));
        SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame as drawn decides, as for the main window.
        RECT client{}, window{};
        GetClientRect(hwnd_, &client);
        GetWindowRect(hwnd_, &window);
        // AdjustWindowRectEx is not told the DPI, so its frame can differ from the drawn one. The
        // difference is added to the window: a client area 684 wide where 690 is wanted makes the
        // window 6 wider.
        const int width = window.right - window.left + Scale(kClientWidth) - client.right;
        const int height = window.bottom - window.top + Scale(kClientHeight) - client.bottom;
        SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Centred over the main window, inside the work area of its monitor.
    void PlaceOver(HWND owner) {
        RECT over{}, own{};
        GetWindowRect(hwnd_, &own);
        // With no owner to measure, the dialog is centred over itself, so it stays put unless it
        // sticks out of the work area.
        if (!owner || !GetWindowRect(owner, &over)) over = own;
        MONITORINFO monitor{sizeof monitor};
        GetMonitorInfoW(MonitorFromRect(&over, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& w = monitor.rcWork;
        const int width = own.right - own.left, height = own.bottom - own.top;
        // Adding the two edges and taking off the width before halving centres it: an owner from
        // 100 to 1300 and a width of 466 give x = (1400 - 466) / 2 = 467.
        const Rect placed =
            KeepInside({(over.left + over.right - width) / 2, (over.top + over.bottom - height) / 2, width, height},
                       {w.left, w.top, w.right - w.left, w.bottom - w.top});
        SetWindowPos(hwnd_, nullptr, placed.x, placed.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }

    void FillList() {
        HWND list = Item(kTemplateDialogList);
        const std::vector<PickerRow>& rows = picker_.Rows();
        int first = -1;
        for (size_t i = 0; i < rows.size(); ++i) {
            std::wstring draft = Wide(rows[i].draft);
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            // The list has no sort style, so a row stays at the index given here. The other
            // methods use that index directly in picker_.Rows().
            item.iItem = static_cast<int>(i);
            item.pszText = draft.data();
            SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            // Raises LVN_ITEMCHANGED as well, which OnNotify passes over because the row does not
            // become selected.
            ListView_SetCheckState(list, static_cast<int>(i), rows[i].checked);
            ShowMaterialCell(static_cast<int>(i));
            if (first < 0 && rows[i].checked) first = static_cast<int>(i);
        }
        // With no rows the drop-down list is emptied and disabled.
        if (rows.empty()) return ShowMaterials(-1);
        // The first checked row is selected: its materials are read at once.
        if (first < 0) first = 0;
        ListView_SetItemState(list, first, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        ListView_EnsureVisible(list, first, FALSE);
        // The selection above normally reaches ShowMaterials through OnNotify before the call
        // returns. This covers the case where it did not.
        if (shownRow_ != first) ShowMaterials(first);
    }

    void ShowMaterialCell(int row) {
        const PickerRow& r = picker_.Rows()[static_cast<size_t>(row)];
        std::string_view text = kFirstSegment;
        // The order of the tests matters. A draft read without result says so even if a material
        // was kept for it, and a kept material stays visible while its draft is being read.
        if (r.materials && r.materials->empty()) {
            text = kUnreadable;
        } else if (!r.material.empty()) {
            text = r.material;
        } else if (reading_.contains(r.draft)) {
            text = kReading;
        }
        std::wstring cell = Wide(text);
        LVITEMW item{};
        item.iSubItem = 1;
        item.pszText = cell.data();
        SendMessageW(Item(kTemplateDialogList), LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    }

    // The drop-down list shows the materials of `row`; they are read first when they are not known.
    void ShowMaterials(int row) {
        // Set before anything else, since the timer and OnMaterialsRead act on the row stored
        // here.
        shownRow_ = row;
        HWND box = Item(kTemplateDialogMaterials);
        SendMessageW(box, CB_RESETCONTENT, 0, 0);
        // Shows one line that cannot be changed, for a list that is not there yet or came back
        // empty.
        const auto only = [&](std::string_view text) {
            SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
            SendMessageW(box, CB_SETCURSEL, 0, 0);
            EnableWindow(box, FALSE);
        };
        if (row < 0 || static_cast<size_t>(row) >= picker_.Rows().size()) {
            EnableWindow(box, FALSE);
            return;
        }
        const PickerRow& r = picker_.Rows()[static_cast<size_t>(row)];
        // No value means not read yet, while an empty list means the read gave nothing. Mixing
        // them up would start the read of an unreadable draft again and again.
        if (!r.materials) {
            only(kReading);
            // Setting a timer that is already running restarts it. Rows passed 30 ms apart keep
            // pushing the read back until the selection has rested for 150 ms.
            SetTimer(hwnd_, kReadTimer, kReadAfterMs, nullptr);
            return;
        }
        if (r.materials->empty()) return only(kUnreadable);
        for (const std::string& material : *r.materials)
            SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(material).c_str()));
        // The box does not sort, so its indexes are those of the materials vector. An index of -1
        // leaves it with nothing selected.
        SendMessageW(box, CB_SETCURSEL, r.materialIndex, 0);
        EnableWindow(box, TRUE);
    }

    // The draft is read on a worker; the dialog never waits for it.
    void ReadMaterials(int row) {
        const std::string draft = picker_.Rows()[static_cast<size_t>(row)].draft;
        // A draft already being read gets no second worker, for instance when the user leaves its
        // row and comes back.
        if (!reading_.insert(draft).second) return;
        // Follows the insert into reading_, which is what lets the cell show that a read is under
        // way.
        ShowMaterialCell(row);
        const WorkerHandle worker =
            StartWorker([mailbox = mailbox_, draftRoot = input_.draftRoot, draft](std::stop_token) {
                mailbox->Deliver(draft, DraftMaterials(draftRoot, draft));
            });
        // A worker that could not start is treated as a read without result, by the same route:
        // the draft leaves reading_ and its row shows as unreadable.
        if (!worker) mailbox_->Deliver(draft, {});
    }

    void OnMaterialsRead() {
        for (auto& [draft, materials] : mailbox_->Take()) {
            // Taken out before the cells are drawn; otherwise a row without a chosen material
            // would go on saying that it is being read.
            reading_.erase(draft);
            picker_.SetMaterials(draft, std::move(materials));
            for (size_t i = 0; i < picker_.Rows().size(); ++i) {
                // The search goes on after a match, so rows that share a draft name are all
                // redrawn.
                if (picker_.Rows()[i].draft != draft) continue;
                ShowMaterialCell(static_cast<int>(i));
                // The drop-down list is refilled just when its own row was read; if the user has
                // moved on, the cell alone changes.
                if (static_cast<int>(i) == shownRow_) ShowMaterials(shownRow_);
            }
        }
    }

    void OnNotify(const NMHDR& header) {
        if (header.idFrom != kTemplateDialogList || header.code != LVN_ITEMCHANGED) return;
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // Ticking a box and losing the selection send the same notification. Going from row 2 to
        // row 5 sends one for each, and row 5's is the one acted on.
        const bool selected = (change.uNewState & LVIS_SELECTED) && !(change.uOldState & LVIS_SELECTED);
        if ((change.uChanged & LVIF_STATE) && selected && change.iItem != shownRow_) ShowMaterials(change.iItem);
    }

    void OnCommand(int id, int code) {
        // CBN_SELCHANGE comes from the user's choice and not from CB_SETCURSEL, so filling the box
        // in ShowMaterials does not lead back here.
        if (id == kTemplateDialogMaterials && code == CBN_SELCHANGE && shownRow_ >= 0) {
            const int index = static_cast<int>(SendMessageW(Item(id), CB_GETCURSEL, 0, 0));
            picker_.ChooseMaterial(static_cast<size_t>(shownRow_), index);
            ShowMaterialCell(shownRow_);
        } else if (id == kTemplateDialogNewSeed && code == BN_CLICKED) {
            // The new seed goes into the edit box alone; the picker takes it over in Accept, so
            // cancelling forgets it. The device yields 32 bits, which fit the uint32_t a seed is
            // parsed into.
            std::random_device device;
            SetDlgItemTextW(hwnd_, kTemplateDialogSeed, Wide(std::to_string(device())).c_str());
        } else if (id == IDOK) {
            // A refused seed keeps the dialog open. The Esc key and the close box arrive as
            // IDCANCEL, which leaves the result empty.
            if (Accept()) EndDialog(hwnd_, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(hwnd_, IDCANCEL);
        }
    }

    // The choice as the dialog shows it; false, with the user told why, while the seed is not one.
    bool Accept() {
        HWND seedBox = Item(kTemplateDialogSeed);
        // Parsed before the picker is changed, so a refusal leaves its order, seed and ticks as
        // they were.
        const std::optional<uint32_t> seed = ParseSeed(WindowTextOf(seedBox));
        if (!seed) {
            Tell(kSeedProblem);
            SetFocus(seedBox);
            // Selects the whole text, so that typing replaces the rejected seed.
            SendMessageW(seedBox, EM_SETSEL, 0, -1);
            return false;
        }
        picker_.seed = *seed;
        picker_.order = IsDlgButtonChecked(hwnd_, kTemplateDialogRandom) == BST_CHECKED ? TemplateOrder::Random
                                                                                        : TemplateOrder::Turns;
        // Ticks are read from the list here for the first time, which is why ticking a row needs
        // no handling in OnNotify.
        for (size_t i = 0; i < picker_.Rows().size(); ++i)
            picker_.SetChecked(i, ListView_GetCheckState(Item(kTemplateDialogList), static_cast<int>(i)) != FALSE);
        result_ = picker_.Choice();
        return true;
    }

    void Tell(std::string_view text) {
        // A caller that supplies its own function gets the text and no message box appears.
        // Otherwise the box is owned by the dialog, which stays disabled until it is answered.
        if (input_.tell) return input_.tell(text);
        MessageBoxW(hwnd_, Wide(text).c_str(), Wide(kDefaultMessageTitle).c_str(), MB_OK | MB_ICONINFORMATION);
    }

    // A reference, so the caller's input has to live until Run returns.
    const TemplateDialogInput& input_;
    TemplatePicker picker_;
    UINT dpi_ = 96;
    UniqueFont font_;
    // Shared with the workers, since a slow read may end after the dialog has gone.
    std::shared_ptr<MaterialMailbox> mailbox_;
    std::set<std::string> reading_;  // drafts whose materials a worker reads
    int shownRow_ = -1;              // the row whose materials the drop-down list shows
    std::optional<TemplateChoice> result_;
};

}  // namespace

std::optional<TemplateChoice> RunTemplateDialog(HWND owner, const TemplateDialogInput& input) {
    // The object can live on the stack because the dialog is modal: its window is gone before Run
    // returns.
    TemplateDialog dialog(input);
    return dialog.Run(owner);
}

}  // namespace plemora
