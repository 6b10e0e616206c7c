// Progress reporting shared by every command and both batches.
#pragma once
#include <string>
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

// A batch's clip counter, appended to its balloons: "：3/10". Each run owns its own, so a stopped run that is
// still unwinding never shows the counter of the run after it. Used by the run's thread alone.
class ProgressCounter {
public:
    void Set(int item, int count);
    void Clear() {
        suffix_.clear();
        progress_.clear();
    }
    const std::string& Suffix() const { return suffix_; }
    // ProgressText of the item; empty until set.
    const std::string& Progress() const { return progress_; }

private:
    std::string suffix_, progress_;
};

// Status bar pane 2; and, when 选择框_显示进度 is checked, the balloon with the counter appended. Outside a batch a
// message carries no counter. With a counter that is set, the batch's progress too: the counter's ProgressText,
// and on a line of its own the text when it says something else.
void ReportProgress(MainView& view, std::string_view text, const ProgressCounter* counter = nullptr);

// A clip's row, and what its status becomes.
struct RowStatus {
    Control list;
    int row;
    std::string_view text;
};
// The row's status together with the status bar (and the balloon): one trip to the window's thread, so the window
// never paints the one without the other.
void ReportProgress(MainView& view, std::string_view text, const ProgressCounter* counter, const RowStatus& row);

// "当前处理第3个，一共有10个"
std::string ProgressText(int item, int count);

}  // namespace plemora
