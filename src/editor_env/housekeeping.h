// Emptying the editor's draft folder and its matting cache.
#pragma once
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

// "清空草稿箱": every subfolder of the draft folder, once the user has confirmed. The draft list is
// refreshed afterwards.
void ClearDraftBox(MainView& view, std::string_view draftRoot);

// After every matting clip when 选择框_清理缓存 is checked: without asking.
void CleanMattingCache(MainView& view, std::string_view mattingCacheRoot);
// "手动清理": the same, once the user has confirmed when there is anything to delete.
void CleanMattingCacheByHand(MainView& view, std::string_view mattingCacheRoot);

}  // namespace plemora
