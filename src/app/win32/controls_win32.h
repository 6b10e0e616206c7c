// Creates the main window's controls from the control table.
#pragma once
#include <windows.h>

#include <array>

#include "common/win32/handles.h"
#include "foundation/controls.h"
#include "foundation/win32/control_ids.h"

namespace plemora {

struct ControlSet {
    std::array<HWND, kControlTable.size()> windows{};  // by Control
    HWND balloon = nullptr;
    UniqueFont font;       // every control's
    UniqueBitmap picture;  // 图片框2's
    std::array<bool, kControlTable.size()> hidden{};  // kept hidden when their page shows (ShowOnPage)
    HWND operator[](Control control) const { return windows[static_cast<size_t>(control)]; }
};

UINT DpiOf(HWND hwnd);

// Controls get the id kFirstControlId + their index in the table, laid out at `dpi`. Containers forward
// their children's notifications to `owner`.
ControlSet CreateMainControls(HWND owner, HINSTANCE instance, UINT dpi);
// Every control placed again from the table at `dpi`, with the font made again for it.
void LayoutMainControls(ControlSet& set, UINT dpi);

// Shows the controls of one tab page and hides those of the tab's other pages.
void ShowTabPage(const ControlSet& controls, Control tab, int page);
// Whether a control of a tab page shows with its page; at once when the page is the one shown.
void ShowOnPage(ControlSet& controls, Control control, bool shown);

// The control of a dialog id; false for ids that are not the table's.
bool ControlOfId(int id, Control& control);

// The program's UI font at a DPI.
UniqueFont CreateUiFont(UINT dpi, int points = 9);

const wchar_t* WindowClassOf(ControlKind kind);

// Background for labels, check boxes and radio buttons on tab pages and in group boxes, so that
// they blend with the page: the answer to WM_CTLCOLORSTATIC, or 0 for other controls.
HBRUSH PageBrush();
LRESULT PaintOnPage(HWND control, HDC dc);

}  // namespace plemora
