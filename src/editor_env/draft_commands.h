// The draft lists: 组合框_草稿箱 ("刷新") and the subtitle page's 组合框_字幕草稿.
#pragma once
#include <cstddef>
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

// Refills 组合框_草稿箱: the draft chosen before stays chosen while it exists, else the first is chosen.
void ListDrafts(MainView& view, std::string_view draftRoot);
// Refills 组合框_草稿箱 with `name` chosen when it is there, else the draft chosen before while it exists, else
// none. True when `name` was chosen. `listed`, when given, receives how many drafts the list holds now.
bool ListDraftsChoosing(MainView& view, std::string_view draftRoot, std::string_view name, size_t* listed = nullptr);
// Refills 组合框_字幕草稿 with the drafts, the most recently changed first: the one chosen before stays
// chosen while it exists, else the newest is chosen.
void ListSubtitleDrafts(MainView& view, std::string_view draftRoot);

}  // namespace plemora
