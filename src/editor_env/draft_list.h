// The editor's drafts: the folders of its draft folder that hold draft_meta_info.json.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "editor_env/draft_files.h"

namespace plemora {

// Folder names under draftRoot that hold draft_meta_info.json, in the file system's order.
std::vector<std::string> DraftNames(std::string_view draftRoot);

}  // namespace plemora
