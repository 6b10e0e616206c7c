// The editor's drafts, as offered in 组合框_草稿箱.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/draft_files.h"
#include "foundation/main_view.h"

namespace plemora {

// Folder names under draftRoot that hold draft_meta_info.json, in the file system's order.
std::vector<std::string> DraftNames(std::string_view draftRoot);

// Refills 组合框_草稿箱 and selects the first draft.
void ListDrafts(MainView& view, std::string_view draftRoot);

}  // namespace plemora
