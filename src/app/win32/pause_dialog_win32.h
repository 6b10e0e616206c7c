// The question a batch asks once the user's own mouse or keyboard input has paused it.
#pragma once
#include <windows.h>

#include <functional>
#include <stop_token>
#include <string_view>

namespace plemora {

inline constexpr std::string_view kPauseDialogTitle = "Plemora：批量处理已暂停";
inline constexpr std::string_view kPauseGoOnCaption = "继续";
inline constexpr std::string_view kPauseStopCaption = "停止";
// The buttons: Enter goes on, Esc and the close box stop.
inline constexpr int kPauseGoOn = IDOK;
inline constexpr int kPauseStop = IDCANCEL;

// Called on the batch's worker: shows `message` with 继续 and 停止 on `window`'s thread, over every other window
// (the batch sends nothing meanwhile), and waits for the answer. True for 继续. 停止 calls `stopBatch` on the
// window's thread, which stops the batch as its button does, before the answer returns. A stop from elsewhere (the
// hotkey, the button, the notification-area menu, closing) takes the question away and returns false.
bool AskAfterPause(HWND window, std::string_view message, std::stop_token stop, std::function<void()> stopBatch);

}  // namespace plemora
