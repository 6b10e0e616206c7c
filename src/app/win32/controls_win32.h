// Creates the main window's controls from the control table.
#pragma once
#include <windows.h>

#include <map>
#include <string>
#include <string_view>

#include "app/control_table.h"

namespace plemora {

inline constexpr int kFirstControlId = 1000;

struct ControlSet {
    std::map<std::string, HWND, std::less<>> byName;
    HWND balloon = nullptr;
    HFONT font = nullptr;
};

int ScaleForDpi(int value, UINT dpi);
UINT DpiOf(HWND hwnd);

// Controls get the id kFirstControlId + their index in the table. Containers forward their
// children's notifications to `owner`.
ControlSet CreateMainControls(HWND owner, HINSTANCE instance);

// Shows the controls of one tab page and hides those of the tab's other pages.
void ShowTabPage(const ControlSet& controls, std::string_view tab, int page);

const wchar_t* WindowClassOf(ControlKind kind);

// Background for labels, check boxes and radio buttons on tab pages and in group boxes, so that
// they blend with the page: the answer to WM_CTLCOLORSTATIC, or 0 for other controls.
HBRUSH PageBrush();
LRESULT PaintOnPage(HWND control, HDC dc);

}  // namespace plemora
