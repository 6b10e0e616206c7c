// The user's own clicks into the editor while they record the click points: heard by the low-level hooks of the
// user's input, each taken in the client area of the editor's window under it, at 96 DPI. The click itself goes on
// to the editor, which moves on to its next step as it does at night.
#pragma once
#include <functional>
#include <optional>

#include "ui_driver/click_points.h"
#include "ui_driver/user_input.h"

namespace plemora {

#ifdef _WIN32
class ClickRecorder {
public:
    // `clicked` hears each left click: the point, or nothing when it was outside the editor's windows; `escaped`
    // each press of Esc. Both on the hooks' thread: they must return at once.
    ClickRecorder(std::function<void(const std::optional<RecordedPoint>&)> clicked, std::function<void()> escaped);
    bool Listening() const { return hook_.Listening(); }

private:
    UserInputHook hook_;
};

// The editor's window under a screen point in pixels, and the point in its client area at 96 DPI with that area's
// size; nothing when no window of the editor is there.
std::optional<RecordedPoint> EditorPointAt(Point pixels);
#endif

}  // namespace plemora
