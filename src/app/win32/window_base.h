// The object behind a window: the static procedure finds it, and hands it each message in HandleMessage.
#pragma once
#include <windows.h>

namespace plemora {

// A window of a class of the program's: the object comes as CreateWindowEx's last argument.
struct PlainWindowKind {
    using Result = LRESULT;
    static constexpr UINT kArrivalMessage = WM_NCCREATE;
    static constexpr int kSlot = GWLP_USERDATA;
    static void* ObjectOf(LPARAM lp) { return reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams; }
    static LRESULT Unhandled(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) { return DefWindowProcW(hwnd, msg, wp, lp); }
};

// A dialog: the object comes as the last argument of DialogBoxParam and its kin.
struct DialogKind {
    using Result = INT_PTR;
    static constexpr UINT kArrivalMessage = WM_INITDIALOG;
    static constexpr int kSlot = DWLP_USER;
    static void* ObjectOf(LPARAM lp) { return reinterpret_cast<void*>(lp); }
    static INT_PTR Unhandled(HWND, UINT, WPARAM, LPARAM) { return FALSE; }  // the dialog manager's own handling
};

// Derived has `Kind::Result HandleMessage(UINT, WPARAM, LPARAM)`, for every message from the object's arrival
// to the window's last one, WM_NCDESTROY, which the base answers; and may have `void OnFinalMessage()`, called
// after it, when the window holds the object no longer (a window that owns its object deletes it there).
template <typename Derived, typename Kind = PlainWindowKind>
class WindowBase {
protected:
    static typename Kind::Result CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == Kind::kArrivalMessage) {
            auto* self = static_cast<Derived*>(Kind::ObjectOf(lp));
            self->hwnd_ = hwnd;
            SetWindowLongPtrW(hwnd, Kind::kSlot, reinterpret_cast<LONG_PTR>(self));
        }
        auto* self = reinterpret_cast<Derived*>(GetWindowLongPtrW(hwnd, Kind::kSlot));
        if (!self) return Kind::Unhandled(hwnd, msg, wp, lp);
        if (msg != WM_NCDESTROY) return self->HandleMessage(msg, wp, lp);
        SetWindowLongPtrW(hwnd, Kind::kSlot, 0);
        self->hwnd_ = nullptr;
        const typename Kind::Result result = Kind::Unhandled(hwnd, msg, wp, lp);
        self->OnFinalMessage();
        return result;
    }

    void OnFinalMessage() {}

    HWND hwnd_ = nullptr;  // from the object's arrival to WM_NCDESTROY
};

template <typename Derived>
using DialogBase = WindowBase<Derived, DialogKind>;

}  // namespace plemora
