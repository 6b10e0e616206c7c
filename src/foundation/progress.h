// Progress reporting shared by every command and both batches.
#pragma once
#include <string>
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

// The counter appended to the balloon text, e.g. "：3/10". Safe to read and replace from any thread.
std::string ProgressSuffix();
void SetProgressSuffix(int item, int count);
// Outside a batch a message carries no counter.
void ClearProgressSuffix();

// Status bar pane 2; and, when 选择框_显示进度 is checked, the balloon with ProgressSuffix appended.
void ReportProgress(MainView& view, std::string_view text);

// "当前处理第3个，一共有10个"
std::string ProgressText(int item, int count);

}  // namespace plemora
