#include "ui_driver/desktop.h"

namespace plemora {

int64_t DelayMilliseconds(int64_t amount, int64_t unit) {
    static constexpr int64_t kPerUnit[] = {1, 1'000, 60'000, 3'600'000};
    const int64_t per = unit >= 0 && unit <= 3 ? kPerUnit[unit] : unit;
    return amount * per;
}

bool Delay(Desktop& desktop, int64_t amount, int64_t unit, std::stop_token stop) {
    if (stop.stop_requested()) return false;
    const int64_t ms = DelayMilliseconds(amount, unit);
    if (ms <= 0) return true;
    return desktop.Sleep(ms, stop);
}

int ScriptDpiFor(bool threadUnaware, int systemDpi) {
    return threadUnaware || systemDpi < kDesignDpi ? kDesignDpi : systemDpi;
}

Point ClientToScreen(Point clientOrigin, int x, int y, int dpi) {
    return {clientOrigin.x + ScaleToDpi(x, dpi), clientOrigin.y + ScaleToDpi(y, dpi)};
}

void MoveCursorTo(Desktop& desktop, WindowId window, int x, int y) {
    if (!window) return desktop.SetCursorPoint({x, y});
    desktop.SetCursorPoint(ClientToScreen(desktop.ClientOrigin(window), x, y, desktop.ScriptDpi(window)));
}

bool ClickAt(Desktop& desktop, InputFence& input, WindowId window, int x, int y, int kind) {
    if (input.Stop().stop_requested()) return false;
    const Point before = desktop.GetCursorPoint();
    MoveCursorTo(desktop, window, x, y);
    const bool sent = input.Send([&] { desktop.MouseClick(kind == 2 ? 2 : 1); });
    desktop.SetCursorPoint(before);
    return sent;
}

bool ClickAndWait(Desktop& desktop, InputFence& input, WindowId window, int x, int y, int seconds) {
    if (input.Stop().stop_requested()) return false;
    // The pointer goes back to where the user left it, not to where the hover before the click put it.
    const Point before = desktop.GetCursorPoint();
    MoveCursorTo(desktop, window, x, y);
    const bool sent = ClickAt(desktop, input, window, x, y, 1);
    desktop.SetCursorPoint(before);
    return sent && Delay(desktop, seconds, 1, input.Stop());
}

}  // namespace plemora
