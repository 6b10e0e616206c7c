// Input reaches the editor only: before each script the editor comes to the front, before every click the
// window under the click's point must be the editor's own, and a key chord goes only to a foreground window
// of the editor. The editor's window is found afresh each time.
#pragma once
#include <stop_token>

#include "ui_driver/desktop.h"

namespace plemora {

enum class Reach {
    Ready,
    NoEditor,  // the editor's window is gone
    Covered,   // another window stays in the way, even after the editor was raised again
    Stopped,
};

// How long a covered editor is raised again and looked at before it counts as covered: about 2 s.
inline constexpr int kCoverChecks = 10;
inline constexpr int kCoverCheckMillis = 200;

// The editor found afresh and brought to the front (restored when minimised).
Reach RaiseEditor(Desktop& desktop, std::stop_token stop, WindowId& editor);
// The editor found afresh with the window under its client point (x, y) its own; `screen` is that point.
Reach ReachClientPoint(Desktop& desktop, std::stop_token stop, int x, int y, WindowId& editor, Point& screen);
// The editor found afresh and the foreground window one of its process.
Reach ReachForeground(Desktop& desktop, std::stop_token stop, WindowId& editor);

}  // namespace plemora
