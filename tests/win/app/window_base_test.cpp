// The object behind a window or a dialog: what it is handed, from its arrival to the window's last message.
#include "app/win32/window_base.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

namespace plemora {
namespace {

template <typename Kind>
class Recorder : public WindowBase<Recorder<Kind>, Kind> {
public:
    using WindowBase<Recorder<Kind>, Kind>::Proc;
    HWND Window() const { return this->hwnd_; }

    typename Kind::Result HandleMessage(UINT msg, WPARAM wp, LPARAM lp) {
        seen.push_back(msg);
        if (GetWindowLongPtrW(this->hwnd_, Kind::kSlot) != reinterpret_cast<LONG_PTR>(this)) ++strayMessages;
        return Kind::Unhandled(this->hwnd_, msg, wp, lp);
    }
    void OnFinalMessage() {
        finalMessages++;
        windowAtFinal = this->hwnd_;
    }

    std::vector<UINT> seen;
    int strayMessages = 0;  // ones that came while the window held no pointer to this object
    int finalMessages = 0;
    HWND windowAtFinal = reinterpret_cast<HWND>(1);
};

// Messages before the object's arrival go to the system (a frame asks its size before WM_NCCREATE); the last,
// WM_NCDESTROY, is the base's, and the object is let go of only after it.
template <typename Kind>
void ExpectHandedFromArrivalToTheEnd(Recorder<Kind>& recorder, HWND hwnd, UINT arrival) {
    ASSERT_NE(hwnd, nullptr);
    ASSERT_FALSE(recorder.seen.empty());
    EXPECT_EQ(recorder.seen.front(), arrival);
    EXPECT_EQ(recorder.Window(), hwnd);
    EXPECT_EQ(recorder.finalMessages, 0);
    DestroyWindow(hwnd);
    EXPECT_EQ(recorder.seen.back(), static_cast<UINT>(WM_DESTROY));
    EXPECT_EQ(recorder.strayMessages, 0);
    EXPECT_EQ(recorder.finalMessages, 1);
    EXPECT_EQ(recorder.windowAtFinal, nullptr);
    EXPECT_EQ(recorder.Window(), nullptr);
}

TEST(WindowBase, AWindowHandsItsObjectEveryMessageFromNcCreateOn) {
    WNDCLASSEXW wc{sizeof wc};
    wc.lpfnWndProc = Recorder<PlainWindowKind>::Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"PlemoraWindowBaseTest";
    static const ATOM registered = RegisterClassExW(&wc);
    ASSERT_NE(registered, 0);
    Recorder<PlainWindowKind> recorder;
    HWND hwnd = CreateWindowExW(0, wc.lpszClassName, L"", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                wc.hInstance, &recorder);
    ExpectHandedFromArrivalToTheEnd(recorder, hwnd, WM_NCCREATE);
}

TEST(WindowBase, ADialogHandsItsObjectEveryMessageFromInitDialogOn) {
    // No menu, the dialog class and no title: the three zero words after the head.
    alignas(DWORD) WORD words[sizeof(DLGTEMPLATE) / sizeof(WORD) + 3] = {};
    auto* head = reinterpret_cast<DLGTEMPLATE*>(words);
    head->style = WS_POPUP | WS_CAPTION;
    head->cx = 100;
    head->cy = 50;
    Recorder<DialogKind> recorder;
    HWND hwnd = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), head, nullptr, Recorder<DialogKind>::Proc,
                                           reinterpret_cast<LPARAM>(&recorder));
    ExpectHandedFromArrivalToTheEnd(recorder, hwnd, WM_INITDIALOG);
}

}  // namespace
}  // namespace plemora
