// The notification-area icon while a batch runs: its tip says how far the batch is, a balloon as it comes up says
// how to stop, and its menu (either button) holds 停止批量处理 and 显示 Plemora. The window's thread only.
#pragma once
#include <windows.h>

#include <string>
#include <string_view>

namespace plemora {

inline constexpr std::string_view kTrayBalloonTitle = "Plemora";
inline constexpr std::string_view kTrayBalloon =
    "批量处理进行中。要停止，请按 Ctrl+Alt+J，或右键点击这里的图标选择“停止批量处理”。";
inline constexpr std::string_view kTrayStopItem = "停止批量处理";
inline constexpr std::string_view kTrayShowItem = "显示 Plemora";

enum class TrayChoice { None, StopBatch, ShowWindow };

class TrayIcon {
public:
    // `window` hears the icon's clicks as kTrayMessage, the mouse message in lParam.
    explicit TrayIcon(HWND window) : window_(window) {}
    ~TrayIcon() { Remove(); }
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Comes up with its balloon, or changes its tip.
    void Show(std::string_view tip);
    void Remove();
    // The shell started again (Explorer restarted) and lost it: put back, without the balloon.
    void Restore();
    bool Shown() const { return shown_; }
    const std::wstring& Tip() const { return tip_; }

private:
    bool Notify(DWORD message, bool balloon);

    HWND window_;
    bool shown_ = false;
    std::wstring tip_;
};

// What the shell sends every window once it (again) has a notification area.
UINT TaskbarCreatedMessage();
// Whether the icon's mouse message opens its menu.
bool OpensTrayMenu(LPARAM mouseMessage);
// The menu at the pointer, until an item is chosen or the menu closed.
TrayChoice TrackTrayMenu(HWND window);

}  // namespace plemora
