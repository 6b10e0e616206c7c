// "刷新": the draft list of 组合框_草稿箱.
#pragma once
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

// Refills 组合框_草稿箱 and selects the first draft.
void ListDrafts(MainView& view, std::string_view draftRoot);

}  // namespace plemora
