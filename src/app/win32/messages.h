// The program's private window messages, in one place so that no two meet, whichever window they go to.
#pragma once
#include <windows.h>

namespace plemora {

// The main window's.
inline constexpr UINT kInvokeMessage = WM_APP + 1;  // a worker's call, run on the window's thread
// Posted once the draft list is filled for 多个模板…: the dialog opens on the window's thread.
inline constexpr UINT kOpenTemplateDialogMessage = WM_APP + 2;

// A worker's call it does not wait for (a heap std::function, freed once run), in order with its other calls.
inline constexpr UINT kInvokeLaterMessage = WM_APP + 4;

// The notification-area icon's clicks, the mouse message in lParam.
inline constexpr UINT kTrayMessage = WM_APP + 5;

// The 多个模板 dialog's: a worker left the materials of a draft in its mailbox.
inline constexpr UINT kMaterialsReadMessage = WM_APP + 3;

// The pause dialog's: the batch was stopped meanwhile, by another way than the dialog's own 停止.
inline constexpr UINT kPauseStoppedMessage = WM_APP + 6;

// The calibration dialog's: the hooks heard a click or Esc while it records.
inline constexpr UINT kClickHeardMessage = WM_APP + 0x38;

// The hotkey receiver control's: a press of a registered hotkey, its id in wParam.
inline constexpr UINT kHotkeyMessage = WM_APP + 0x75;

}  // namespace plemora
