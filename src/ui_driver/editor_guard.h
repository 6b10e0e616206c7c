// Input reaches the editor only: before each script the editor comes to the front; a click goes out only when,
// right before it, the window under its point is the editor's own, and a key chord only when a visible window
// of the editor has the focus. Both checks run inside the input fence, with nothing between them and the input.
// "The editor's window" is its top visible one: a hidden window of the editor is never raised or clicked. Once the
// user's own input has come, the editor is neither raised nor sent anything: the batch is paused.
#pragma once
#include "ui_driver/desktop.h"
#include "ui_driver/input_fence.h"

namespace plemora {

enum class Reach {
    Ready,
    NoEditor,  // the editor's window is gone
    Covered,   // another window stays in the way, even after the editor was raised again
    Stopped,
    Paused,  // the user's own input came: nothing was sent
};

// How long a covered editor is raised again and looked at before it counts as covered: about 2 s.
inline constexpr int kCoverChecks = 10;
inline constexpr int kCoverCheckMillis = 200;

// The editor found afresh and brought to the front (restored when minimised).
Reach RaiseEditor(Desktop& desktop, InputFence& input, WindowId& editor);
// A left click at the editor's 96-DPI client point (x, y), the pointer put back where it was afterwards.
// `editor` is the window clicked, `screen` the point (also when covered, to name what is in the way).
Reach ClickEditor(Desktop& desktop, InputFence& input, int x, int y, WindowId& editor, Point& screen);
// The key chord, into the editor's foreground window.
Reach PressEditorChord(Desktop& desktop, InputFence& input, int first, int second, WindowId& editor);

}  // namespace plemora
