// The window ids of the main window's controls, and finding a control by its id from any process.
#pragma once
#include <windows.h>

#include "foundation/controls.h"

namespace plemora {

// Each control's id is this plus its place in the control table.
inline constexpr int kFirstControlId = 1000;

// The control of a main window, found among its descendants by id (in this process or another).
inline HWND FindControlIn(HWND mainWindow, Control control) {
    struct Search {
        int id;
        HWND found;
    } search{kFirstControlId + static_cast<int>(control), nullptr};
    EnumChildWindows(
        mainWindow,
        [](HWND hwnd, LPARAM lp) {
            auto* s = reinterpret_cast<Search*>(lp);
            if (GetDlgCtrlID(hwnd) != s->id) return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

}  // namespace plemora
