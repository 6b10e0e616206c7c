#include "foundation/progress.h"

namespace plemora {

namespace {

void Report(MainView& view, std::string_view text, const ProgressCounter* counter, const RowStatus* row) {
    const std::string balloon = std::string(text) + (counter ? counter->Suffix() : std::string());
    std::string progress = counter ? counter->Progress() : std::string();
    if (!progress.empty() && text != progress) progress += "\n" + std::string(text);
    // One trip to the window's thread rather than five: a waiting batch reports every few seconds.
    view.Invoke([&] {
        if (row) view.SetRowStatus(row->list, row->row, row->text);
        view.SetStatusText(text);
        if (!progress.empty()) view.SetBatchProgress(progress);
        if (view.IsChecked(Control::选择框_显示进度)) view.ShowBalloon(balloon);
    });
}

}  // namespace

void ProgressCounter::Set(int item, int count) {
    suffix_ = "：" + std::to_string(item) + "/" + std::to_string(count);
    progress_ = ProgressText(item, count);
}

void ReportProgress(MainView& view, std::string_view text, const ProgressCounter* counter) {
    Report(view, text, counter, nullptr);
}

void ReportProgress(MainView& view, std::string_view text, const ProgressCounter* counter, const RowStatus& row) {
    Report(view, text, counter, &row);
}

std::string ProgressText(int item, int count) {
    return "当前处理第" + std::to_string(item) + "个，一共有" + std::to_string(count) + "个";
}

}  // namespace plemora
