// Plemora's window on a monitor: its layout scales with the monitor's DPI, down to the scale at which the
// whole window fits the work area, and the window lies inside the work area.
#pragma once
#include "foundation/controls.h"

namespace plemora {

// The client area the control table needs laid out at `dpi`: its widest top-level control, the status bar's
// bottom, each rounded as the controls are placed.
Rect ClientSizeAt(int dpi);

// The DPI to lay the window out at on a monitor of `monitorDpi`: that DPI when the window fits `workArea`,
// else the largest at which it does, never below 96. `frame` is what the frame adds to the client area, at
// the monitor's DPI (the system draws the frame so, whatever the layout).
int FittingDpi(int monitorDpi, Rect workArea, Rect frame);

// `window` moved, not resized, to lie inside `workArea`; where it is larger, its top-left corner stays inside.
Rect KeepInside(Rect window, Rect workArea);

}  // namespace plemora
