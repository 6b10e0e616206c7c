/*
 * Holds the delay, DPI and coordinate arithmetic that needs no platform call; only Delay reaches
 * the Desktop, to sleep.
 */
#include "ui_driver/desktop.h"

namespace plemora {

int64_t DelayMilliseconds(int64_t amount, int64_t unit) {
    static constexpr int64_t kPerUnit[] = {1, 1'000, 60'000, 3'600'000};
    // Outside 0 to 3 the unit itself is the factor: amount 3 with unit 50 gives 150 ms.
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

}  // namespace plemora
