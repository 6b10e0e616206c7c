// Global hotkeys whose presses are handed to a receiver control as kHotkeyMessage.
#pragma once
#include <windows.h>

namespace plemora {

// `modifiers` in the program's bits (1 Ctrl, 2 Shift, 4 Alt). Returns the id, 0 when the system refused.
int RegisterHotkey(HWND owner, HWND receiver, unsigned modifiers, unsigned key);
bool UnregisterHotkey(HWND owner, int id);

}  // namespace plemora
