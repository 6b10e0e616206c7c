#include "batch/step_trial.h"

#include <algorithm>

#include "batch/batch_run.h"
#include "common/atomic_file.h"
#include "common/paths.h"
#include "common/png.h"

namespace plemora {
namespace {

constexpr int kAsciiWidth = 8, kWideWidth = 15;  // the program's font at 15 pixels, with room
constexpr int kLabelPadding = 12;
constexpr int kLabelOffset = kCrossArm + 4;  // from the point: clear of the cross
constexpr int kCrossThickness = 3;

void Fill(Picture& picture, int left, int top, int right, int bottom, uint32_t colour) {
    left = std::max(left, 0), top = std::max(top, 0);
    right = std::min(right, picture.width), bottom = std::min(bottom, picture.height);
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) picture.pixels[static_cast<size_t>(y) * picture.width + x] = colour;
}

// A step's name as a file name: what Windows forbids in one becomes "_".
std::string FileNamePart(std::string_view name) {
    std::string part;
    for (const char c : name)
        part +=
            std::string_view("\\/:*?\"<>|").find(c) == std::string_view::npos && static_cast<unsigned char>(c) >= 0x20
                ? c
                : '_';
    return part;
}

std::string StepAction(const InputStep& step) {
    return step.at ? "点击" + std::string(step.name) : "按键 " + std::string(step.name);
}

// The picture saved beside the day's log; its path, empty (and logged) when it could not be.
std::string SavePicture(Run& run, const Picture& picture, int number, std::string_view action, std::string_view when) {
    StepTrial& trial = *run.env.trial;
    std::string error = "画面没有取到";
    if (!picture.Empty()) {
        if (trial.folder.empty()) trial.folder = JoinPath(run.journal.DayFolder(), "试运行");
        if (!CreateDirectoryTree(trial.folder)) {
            error = "无法建立文件夹 " + trial.folder;
        } else {
            const std::string path =
                FreeFileName(JoinPath(trial.folder, "第" + std::to_string(number) + "步-" + FileNamePart(action) + "-" +
                                                        std::string(when)),
                             ".png");
            if (WriteFileAtomically(path, EncodePng(picture.width, picture.height, picture.pixels), &error))
                return path;
        }
    }
    run.journal.Log("单步试运行第 " + std::to_string(number) + " 步" + std::string(when) + "的图片未能保存：" + error);
    return {};
}

Picture CaptureEditor(Run& run, WindowId window) {
    StepTrial& trial = *run.env.trial;
    if (!trial.capture || !window) return {};
    return trial.capture(run.env.desktop.GetWindowBounds(window));
}

// The editor as the last step sent left it, once its waits are over.
void SaveAfterPicture(Run& run) {
    StepTrial& trial = *run.env.trial;
    if (trial.sent == 0 || trial.lastName.empty()) return;
    SavePicture(run, CaptureEditor(run, run.env.desktop.FindEditorWindow()), trial.sent, trial.lastName, "之后");
    trial.lastName.clear();
}

}  // namespace

int LabelWidth(std::string_view text) {
    int width = kLabelPadding;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            width += kAsciiWidth;
        } else if (byte >= 0xC0) {
            width += kWideWidth;
        }
    }
    return width;
}

PictureBox LabelBox(int width, int height, std::optional<Point> at, int labelWidth) {
    PictureBox box{8, 8, labelWidth, kLabelHeight};
    if (at) {
        box.left = at->x + kLabelOffset;
        box.top = at->y + kLabelOffset;
        // Where it does not fit below or right of the point, it goes above or left of it.
        if (box.left + box.width > width) box.left = at->x - kLabelOffset - box.width;
        if (box.top + box.height > height) box.top = at->y - kLabelOffset - box.height;
    }
    box.left = std::max(0, std::min(box.left, width - box.width));
    box.top = std::max(0, std::min(box.top, height - box.height));
    return box;
}

void MarkStep(Picture& picture, std::optional<Point> at, std::string_view text, const TextPainter& paint) {
    if (picture.Empty()) return;
    if (at) {
        const int x = at->x, y = at->y, half = kCrossThickness / 2;
        for (const int sign : {-1, 1}) {
            const int from = x + sign * kCrossGap, to = x + sign * kCrossArm;
            Fill(picture, std::min(from, to), y - half, std::max(from, to) + 1, y + half + 1, kMarkColour);
            const int top = y + sign * kCrossGap, bottom = y + sign * kCrossArm;
            Fill(picture, x - half, std::min(top, bottom), x + half + 1, std::max(top, bottom) + 1, kMarkColour);
        }
    }
    const PictureBox box = LabelBox(picture.width, picture.height, at, LabelWidth(text));
    const int right = box.left + box.width, bottom = box.top + box.height;
    Fill(picture, box.left, box.top, right, bottom, kMarkColour);
    Fill(picture, box.left + 1, box.top + 1, right - 1, bottom - 1, kLabelGround);
    if (paint) paint(picture, box, text);
}

std::string TrialStepLabel(int number, const InputStep& step) {
    std::string label = "第 " + std::to_string(number) + " 步：" + StepAction(step);
    if (step.at) label += "（" + std::to_string(step.at->x) + "," + std::to_string(step.at->y) + "）";
    return label;
}

std::string TrialSummary(const StepTrial& trial, std::string_view clipStatus, bool stopped) {
    std::string summary;
    const std::string done = "完成了 " + std::to_string(trial.sent) + " 步";
    if (trial.stoppedAt > 0) {
        summary = "单步试运行在" + trial.stoppedLabel + " 停止，" + done + "。";
    } else if (stopped) {
        summary = "单步试运行已停止，" + done + "。";
    } else {
        summary = "单步试运行结束，" + done + "，第一个视频：" + std::string(clipStatus) + "。";
    }
    if (!trial.folder.empty()) summary += "\r\n每一步之前和之后的画面保存在：" + trial.folder;
    return summary;
}

ScriptResult BeforeTrialStep(Run& run, const InputStep& step) {
    StepTrial& trial = *run.env.trial;
    Desktop& desktop = run.env.desktop;
    SaveAfterPicture(run);
    const int number = ++trial.shown;
    const std::string label = TrialStepLabel(number, step);
    Picture picture = CaptureEditor(run, step.window);
    std::optional<Point> at;
    if (step.at) {
        const Bounds bounds = desktop.GetWindowBounds(step.window);
        const Point screen =
            ClientToScreen(desktop.ClientOrigin(step.window), step.at->x, step.at->y, desktop.ScriptDpi(step.window));
        at = Point{screen.x - bounds.left, screen.y - bounds.top};
    }
    MarkStep(picture, at, label, trial.paint);
    const std::string path = SavePicture(run, picture, number, StepAction(step), "之前");
    run.journal.Log("单步试运行 " + label);
    const bool goOn = trial.ask && trial.ask({number, label, &picture, path}) && !run.env.stop.stop_requested();
    if (!goOn) {
        trial.stoppedAt = number;
        trial.stoppedLabel = label;
        run.journal.Log("单步试运行在" + label + " 停止");
        // Nothing more is clicked; what the clip opened is closed, so that the template goes back now.
        CloseEditorWindows(desktop, run.env.limits.closeSeconds);
        return ScriptResult::Stopped;
    }
    ++trial.sent;
    trial.lastName = StepAction(step);
    // The question had the front: the input goes to the editor again.
    desktop.BringToFront(step.window);
    return ScriptResult::Done;
}

void AfterTrialSteps(Run& run) { SaveAfterPicture(run); }

void TellTrialEnd(Run& run) {
    BatchEnvironment& env = run.env;
    const std::string summary =
        TrialSummary(*env.trial, run.journal.Cell(0, static_cast<int>(BatchColumn::Status)), env.stop.stop_requested());
    run.journal.Log(summary);
    env.view.AppendLog(summary + "\r\n");
    if (env.trial->tell) env.trial->tell(summary);
}

}  // namespace plemora
