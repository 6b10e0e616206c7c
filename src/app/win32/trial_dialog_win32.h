// The step-by-step trial's window side: pictures of the screen, the step's name written into them, and the
// question before each step.
#pragma once
#include <windows.h>

#include <functional>
#include <stop_token>
#include <string_view>

#include "batch/step_trial.h"

namespace plemora {

inline constexpr std::string_view kTrialDialogTitle = "Plemora：单步试运行";
inline constexpr std::string_view kTrialGoOnCaption = "继续";
inline constexpr std::string_view kTrialStopCaption = "停止";
// Enter goes on; Esc and the close box stop.
inline constexpr int kTrialGoOn = IDOK;
inline constexpr int kTrialStop = IDCANCEL;
inline constexpr int kTrialLabelId = 100;  // the step's number and name
inline constexpr int kTrialPictureId = 102;

// The screen inside `area`, screen pixels of the calling thread; empty when it cannot be taken.
Picture CaptureScreenArea(const Bounds& area);
// `text` in the box, in the program's font.
void PaintLabelText(Picture& picture, const PictureBox& box, std::string_view text);

// Called on the trial's worker: shows the step with its picture, 继续 and 停止, on `window`'s thread over every
// other window, and waits for the answer. True for 继续. 停止 calls `stopBatch` on the window's thread before the
// answer returns. A stop from elsewhere takes the question away and returns false.
bool AskTrialStep(HWND window, const TrialQuestion& question, std::stop_token stop, std::function<void()> stopBatch);

}  // namespace plemora
