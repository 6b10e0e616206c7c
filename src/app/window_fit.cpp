#include "app/window_fit.h"

#include <algorithm>

#include "foundation/dpi.h"

namespace plemora {
namespace {

constexpr int kRightMargin = 5;  // past the widest page, as the window always had

}  // namespace

Rect ClientSizeAt(int dpi) {
    Rect size{0, 0, 0, 0};
    for (const ControlEntry& entry : MainControls()) {
        if (entry.containerId != Control::主窗口 || entry.kind == ControlKind::StatusBar ||
            entry.kind == ControlKind::Balloon)
            continue;
        size.width = std::max(size.width, ScaleToDpi(entry.place.x, dpi) + ScaleToDpi(entry.place.width, dpi) +
                                              ScaleToDpi(kRightMargin, dpi));
    }
    const Rect& status = EntryOf(Control::状态条1).place;
    size.height = ScaleToDpi(status.y, dpi) + ScaleToDpi(status.height, dpi);
    return size;
}

int FittingDpi(int monitorDpi, Rect workArea, Rect frame) {
    const auto fits = [&](int dpi) {
        const Rect client = ClientSizeAt(dpi);
        return client.width + frame.width <= workArea.width && client.height + frame.height <= workArea.height;
    };
    // Steps down one DPI at a time, so the first that fits is the largest. At kDesignDpi it stops,
    // fitting or not.
    int dpi = std::max(monitorDpi, kDesignDpi);
    while (dpi > kDesignDpi && !fits(dpi)) --dpi;
    return dpi;
}

Rect KeepInside(Rect window, Rect workArea) {
    const auto along = [](int at, int length, int start, int room) {
        // The outer max wins when the window is too long: length 2000 in room 1920 gives -80,
        // raised to start.
        return std::max(std::min(at, start + room - length), start);
    };
    window.x = along(window.x, window.width, workArea.x, workArea.width);
    window.y = along(window.y, window.height, workArea.y, workArea.height);
    return window;
}

}  // namespace plemora
