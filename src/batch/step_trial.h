// The step-by-step trial (单步试运行): the batch of a page for its first clip only, made exactly as a night makes
// it, but each click and key chord is first shown to the user on a picture of the editor's window, the point
// marked, and sent only when the user goes on. Every step leaves a picture before and after it.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui_driver/desktop.h"
#include "ui_driver/editor_scripts.h"

namespace plemora {

struct Run;

// Pixels as 0x..RRGGBB words, rows top to bottom, as EncodePng takes them.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    bool Empty() const { return width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * height; }
};

struct PictureBox {
    int left = 0, top = 0, width = 0, height = 0;
    bool operator==(const PictureBox&) const = default;
};

inline constexpr uint32_t kMarkColour = 0xE01010;
inline constexpr uint32_t kLabelGround = 0xFFFFD8;
inline constexpr int kCrossArm = 18;  // from the point to an arm's end
inline constexpr int kCrossGap = 4;   // the point itself stays to be seen
inline constexpr int kLabelHeight = 26;

// Writes `text` into the box of the picture (the window's fonts are not here).
using TextPainter = std::function<void(Picture& picture, const PictureBox& box, std::string_view text)>;

// A label's width for `text`: a wide character nearly twice an ASCII one.
int LabelWidth(std::string_view text);
// Where a step's label goes: below and right of the point, or where it fits without covering the cross, always
// inside the picture as far as the picture is large enough. Top left without a point.
PictureBox LabelBox(int width, int height, std::optional<Point> at, int labelWidth);
// The red cross at `at` (a point outside the picture draws what falls inside), and the label with `text`.
void MarkStep(Picture& picture, std::optional<Point> at, std::string_view text, const TextPainter& paint);

// What the user is shown before a step.
struct TrialQuestion {
    int number = 0;            // from 1
    std::string label;         // "第 3 步：点击识别字幕（61,293）"
    const Picture* picture{};  // the editor's window, marked; empty when it could not be taken
    std::string picturePath;   // where that was saved; empty when not
};

// What the window gives a trial, and what the trial came to.
struct StepTrial {
    // The screen inside a window's bounds; empty when it cannot be taken.
    std::function<Picture(const Bounds& screenArea)> capture{};
    TextPainter paint{};
    // Waits for the user: true sends the step's input; false once the trial is to stop (the batch stopped by then).
    std::function<bool(const TrialQuestion&)> ask{};
    // The summary at the end, however the trial ended.
    std::function<void(std::string_view summary)> tell{};

    int shown = 0;             // steps shown so far
    int sent = 0;              // of them, continued
    std::string stoppedLabel;  // of the step the user stopped at
    int stoppedAt = 0;
    std::string lastName;  // of the last step sent, for its picture after
    std::string folder;    // where its pictures go
};

// "第 3 步：点击识别字幕（61,293）", "第 2 步：按键 Ctrl+E".
std::string TrialStepLabel(int number, const InputStep& step);
// What the trial came to: the steps done, where it stopped, the clip's status, where the pictures are.
std::string TrialSummary(const StepTrial& trial, std::string_view clipStatus, bool stopped);

// The trial's hook before each input: the editor's window before it, as the step sent before left it, and
// marked, then the user's answer.
ScriptResult BeforeTrialStep(Run& run, const InputStep& step);
// Once the clip's scripts are done: the picture after the last step sent.
void AfterTrialSteps(Run& run);
// Once the batch has ended: the summary, in the day's log, the log box and to the user.
void TellTrialEnd(Run& run);

}  // namespace plemora
