#include <windows.h>

#include "common/win32/dyn_calls.h"
#include "common/win32/wide.h"
#include "ui_driver/click_recorder.h"

namespace plemora {
namespace {

// The hooks report pixels: the window, its client area and the display's DPI are asked for in pixels too.
class PixelView {
public:
    PixelView() {
        if (const auto set = Dyn().SetThreadDpiAwarenessContext) before_ = set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }
    ~PixelView() {
        if (before_) Dyn().SetThreadDpiAwarenessContext(before_);
    }
    PixelView(const PixelView&) = delete;
    PixelView& operator=(const PixelView&) = delete;

private:
    DPI_AWARENESS_CONTEXT before_ = nullptr;
};

bool IsEditorWindow(HWND window) {
    static const std::wstring cls = Wide(kEditorWindowClass), title = Wide(kEditorWindowTitle);
    wchar_t name[64]{}, text[64]{};
    GetClassNameW(window, name, 64);
    GetWindowTextW(window, text, 64);
    return IsWindowVisible(window) && cls == name && title == text;
}

}  // namespace

std::optional<RecordedPoint> EditorPointAt(Point pixels) {
    const PixelView view;
    POINT at{pixels.x, pixels.y};
    HWND under = WindowFromPoint(at);
    HWND window = under ? GetAncestor(under, GA_ROOT) : nullptr;
    if (!window || !IsEditorWindow(window)) return std::nullopt;
    RECT client{};
    if (!GetClientRect(window, &client) || !ScreenToClient(window, &at)) return std::nullopt;
    if (at.x < 0 || at.y < 0 || at.x >= client.right || at.y >= client.bottom) return std::nullopt;  // its frame
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : kDesignDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return RecordAt(at.x, at.y, {client.right, client.bottom}, ScriptDpiFor(false, dpi));
}

ClickRecorder::ClickRecorder(std::function<void(const std::optional<RecordedPoint>&)> clicked,
                             std::function<void()> escaped)
    : hook_([clicked = std::move(clicked), escaped = std::move(escaped)](const HeardInput& heard) {
          // Taken as the button goes down: the editor answers the click once it is released, with a new window.
          if (heard.kind != HeardInput::Kind::Press || heard.injected) return;
          if (heard.button == 1) clicked(EditorPointAt(heard.at));
          if (heard.button == 0 && heard.key == VK_ESCAPE) escaped();
      }) {}

}  // namespace plemora
