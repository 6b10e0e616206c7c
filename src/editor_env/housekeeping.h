// Emptying the editor's draft folder and its matting cache. Both delete without asking.
#pragma once
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

// "清空草稿箱": every subfolder of the draft folder. The button stays disabled afterwards.
void ClearDraftBox(MainView& view, std::string_view draftRoot);

// "手动清理", and after every matting clip when 选择框_清理缓存 is checked.
void CleanMattingCache(MainView& view, std::string_view mattingCacheRoot);

}  // namespace plemora
