#include "app/win32/variation_dialog_win32.h"

#include <cstring>
#include <random>
#include <vector>

#include "app/win32/controls_win32.h"
#include "app/win32/window_base.h"
#include "app/window_fit.h"
#include "common/win32/handles.h"
#include "common/win32/wide.h"
#include "foundation/dpi.h"
#include "foundation/main_view.h"

namespace plemora {
namespace {

constexpr int kClientWidth = 460, kClientHeight = 340;

struct ItemEntry {
    int id;
    const wchar_t* windowClass;
    std::string_view text;
    DWORD style;
    Rect place;  // 96-DPI pixels of the client area
};

constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP;
constexpr DWORD kBox = ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

// In the keyboard's order.
// clang-format off
const ItemEntry kItems[] = {
    {kVariationDialogText, L"Static",
     "每个成品都略有不同：勾选要变化的项目，批量处理和预演按同一个种子为每个视频抽取", SS_LEFT, {12, 10, 436, 36}},
    {kVariationDialogMirror, L"Button", "镜像", kCheck, {12, 54, 90, 22}},
    {kVariationDialogMirrorText, L"Edit", "", kBox, {110, 53, 60, 24}},
    {kVariationDialogMirrorUnit, L"Static", "% 的视频左右翻转", SS_LEFT, {176, 56, 200, 20}},
    {kVariationDialogZoom, L"Button", "缩放", kCheck, {12, 88, 90, 22}},
    {kVariationDialogZoomText, L"Edit", "", kBox, {110, 87, 120, 24}},
    {kVariationDialogShift, L"Button", "位移", kCheck, {12, 122, 90, 22}},
    {kVariationDialogShiftText, L"Edit", "", kBox, {110, 121, 60, 24}},
    {kVariationDialogShiftUnit, L"Static", "以内，不超过缩放允许的范围", SS_LEFT, {176, 124, 260, 20}},
    {kVariationDialogVolume, L"Button", "音量", kCheck, {12, 156, 90, 22}},
    {kVariationDialogVolumeText, L"Edit", "", kBox, {110, 155, 120, 24}},
    {kVariationDialogMusic, L"Button", "背景音乐", kCheck, {12, 190, 90, 22}},
    {kVariationDialogMusicFolder, L"Edit", "", kBox, {110, 189, 338, 24}},
    {kVariationDialogTexts, L"Button", "文案表", kCheck, {12, 224, 90, 22}},
    {kVariationDialogTextsFile, L"Edit", "", kBox, {110, 223, 338, 24}},
    {kVariationDialogSeedLabel, L"Static", "种子：", SS_LEFT | WS_GROUP, {12, 261, 90, 20}},
    {kVariationDialogSeed, L"Edit", "", kBox, {110, 258, 140, 24}},
    {kVariationDialogNewSeed, L"Button", "换一个", BS_PUSHBUTTON | WS_TABSTOP, {258, 257, 72, 26}},
    {kVariationDialogOk, L"Button", "确定", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, {282, 300, 80, 28}},
    {kVariationDialogCancel, L"Button", "取消", BS_PUSHBUTTON | WS_TABSTOP, {368, 300, 80, 28}},
};
// clang-format on

std::vector<WORD> EmptyDialogTemplate(std::string_view title) {
    DLGTEMPLATE head{};
    head.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    std::vector<WORD> words(sizeof head / sizeof(WORD));
    std::memcpy(words.data(), &head, sizeof head);
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    for (const wchar_t c : Wide(title)) words.push_back(c);
    words.push_back(0);
    return words;
}

class VariationDialog : public DialogBase<VariationDialog> {
public:
    explicit VariationDialog(const VariationDialogInput& input) : input_(input) {}

    std::optional<VariationChoices> Run(HWND owner) {
        const std::vector<WORD> dialogTemplate = EmptyDialogTemplate(kVariationDialogTitle);
        DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                                owner, Proc, reinterpret_cast<LPARAM>(this));
        return result_;
    }

private:
    friend DialogBase<VariationDialog>;
    INT_PTR HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
            case WM_INITDIALOG:
                OnInit();
                return FALSE;  // the focus is set
            case WM_COMMAND:
                OnCommand(LOWORD(wp), HIWORD(wp));
                return TRUE;
            case WM_DPICHANGED: {
                const RECT& suggested = *reinterpret_cast<const RECT*>(lp);
                Layout(HIWORD(wp));
                SetWindowPos(hwnd_, nullptr, suggested.left, suggested.top, 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                return TRUE;
            }
            default:
                return FALSE;
        }
    }
    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    int Scale(int value) const { return ScaleToDpi(value, dpi_); }
    // Each check box with the box of its value.
    static constexpr std::pair<int, int> kPairs[] = {
        {kVariationDialogMirror, kVariationDialogMirrorText}, {kVariationDialogZoom, kVariationDialogZoomText},
        {kVariationDialogShift, kVariationDialogShiftText},   {kVariationDialogVolume, kVariationDialogVolumeText},
        {kVariationDialogMusic, kVariationDialogMusicFolder}, {kVariationDialogTexts, kVariationDialogTextsFile},
    };

    void OnInit() {
        for (const ItemEntry& item : kItems) {
            CreateWindowExW(0, item.windowClass, Wide(item.text).c_str(), WS_CHILD | WS_VISIBLE | item.style, 0, 0, 0,
                            0, hwnd_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(item.id)), GetModuleHandleW(nullptr),
                            nullptr);
        }
        Layout(input_.dpi);
        PlaceOver(GetWindow(hwnd_, GW_OWNER));
        const VariationForm form = FormOfChoices(input_.current);
        const bool on[] = {form.mirror, form.zoom, form.shift, form.volume, form.music, form.texts};
        const std::string* texts[] = {&form.mirrorText, &form.zoomText,    &form.shiftText,
                                      &form.volumeText, &form.musicFolder, &form.textsFile};
        for (size_t i = 0; i < std::size(kPairs); ++i) {
            CheckDlgButton(hwnd_, kPairs[i].first, on[i] ? BST_CHECKED : BST_UNCHECKED);
            SetDlgItemTextW(hwnd_, kPairs[i].second, Wide(*texts[i]).c_str());
            EnableWindow(Item(kPairs[i].second), on[i]);
        }
        SetDlgItemTextW(hwnd_, kVariationDialogSeed, Wide(form.seedText).c_str());
        SetFocus(Item(kVariationDialogMirror));
    }
    void Layout(UINT dpi) {
        dpi_ = dpi;
        UniqueFont font = CreateUiFont(dpi);
        for (const ItemEntry& item : kItems) {
            SetWindowPos(Item(item.id), nullptr, Scale(item.place.x), Scale(item.place.y), Scale(item.place.width),
                         Scale(item.place.height), SWP_NOZORDER | SWP_NOACTIVATE);
            SendMessageW(Item(item.id), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
        }
        font_ = std::move(font);
        RECT client{}, window{};
        SetWindowPos(hwnd_, nullptr, 0, 0, Scale(kClientWidth), Scale(kClientHeight),
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        // The frame as drawn decides, as for the main window.
        GetClientRect(hwnd_, &client);
        GetWindowRect(hwnd_, &window);
        const int width = window.right - window.left + Scale(kClientWidth) - client.right;
        const int height = window.bottom - window.top + Scale(kClientHeight) - client.bottom;
        SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Centred over the main window, inside the work area of its monitor.
    void PlaceOver(HWND owner) {
        RECT over{}, own{};
        GetWindowRect(hwnd_, &own);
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
    void OnCommand(int id, int code) {
        for (const auto& [check, box] : kPairs) {
            if (id == check && code == BN_CLICKED) EnableWindow(Item(box), IsDlgButtonChecked(hwnd_, check) == BST_CHECKED);
        }
        if (id == kVariationDialogNewSeed && code == BN_CLICKED) {
            std::random_device device;
            SetDlgItemTextW(hwnd_, kVariationDialogSeed, Wide(std::to_string(device())).c_str());
        } else if (id == IDOK) {
            if (Accept()) EndDialog(hwnd_, IDOK);
        } else if (id == IDCANCEL) {
            EndDialog(hwnd_, IDCANCEL);
        }
    }
    bool Accept() {
        VariationForm form;
        const auto checked = [&](int id) { return IsDlgButtonChecked(hwnd_, id) == BST_CHECKED; };
        const auto text = [&](int id) { return WindowTextOf(Item(id)); };
        form.mirror = checked(kVariationDialogMirror);
        form.zoom = checked(kVariationDialogZoom);
        form.shift = checked(kVariationDialogShift);
        form.volume = checked(kVariationDialogVolume);
        form.music = checked(kVariationDialogMusic);
        form.texts = checked(kVariationDialogTexts);
        form.mirrorText = text(kVariationDialogMirrorText);
        form.zoomText = text(kVariationDialogZoomText);
        form.shiftText = text(kVariationDialogShiftText);
        form.volumeText = text(kVariationDialogVolumeText);
        form.musicFolder = text(kVariationDialogMusicFolder);
        form.textsFile = text(kVariationDialogTextsFile);
        form.seedText = text(kVariationDialogSeed);
        std::string problem;
        result_ = ChoicesOfForm(form, &problem);
        if (!result_) Tell(problem);
        return result_.has_value();
    }
    void Tell(std::string_view text) {
        if (input_.tell) return input_.tell(text);
        MessageBoxW(hwnd_, Wide(text).c_str(), Wide(kDefaultMessageTitle).c_str(), MB_OK | MB_ICONINFORMATION);
    }

    const VariationDialogInput& input_;
    UINT dpi_ = 96;
    UniqueFont font_;
    std::optional<VariationChoices> result_;
};

}  // namespace

std::optional<VariationChoices> RunVariationDialog(HWND owner, const VariationDialogInput& input) {
    VariationDialog dialog(input);
    return dialog.Run(owner);
}

}  // namespace plemora
