#include "foundation/progress.h"

#include <mutex>

namespace plemora {
namespace {

std::mutex gSuffixMutex;
std::string gSuffix;

}  // namespace

std::string ProgressSuffix() {
    std::lock_guard lock(gSuffixMutex);
    return gSuffix;
}

void SetProgressSuffix(int item, int count) {
    std::string suffix = "：" + std::to_string(item) + "/" + std::to_string(count);
    std::lock_guard lock(gSuffixMutex);
    gSuffix = std::move(suffix);
}

void ClearProgressSuffix() {
    std::lock_guard lock(gSuffixMutex);
    gSuffix.clear();
}

void ReportProgress(MainView& view, std::string_view text) {
    const std::string balloon = std::string(text) + ProgressSuffix();
    // One trip to the window's thread rather than three: a waiting batch reports every few seconds.
    view.Invoke([&] {
        view.SetStatusText(text);
        if (view.IsChecked(Control::选择框_显示进度)) view.ShowBalloon(balloon);
    });
}

std::string ProgressText(int item, int count) {
    return "当前处理第" + std::to_string(item) + "个，一共有" + std::to_string(count) + "个";
}

}  // namespace plemora
