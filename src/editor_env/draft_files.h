// The files of an editor draft: a draft is a folder holding both.
#pragma once
#include <string>
#include <string_view>

namespace plemora {

inline constexpr std::string_view kDraftMetaFile = "draft_meta_info.json";   // marks the folder as a draft
inline constexpr std::string_view kDraftContentFile = "draft_content.json";  // the timeline and materials

// A draft folder's content file.
std::string DraftContentFile(std::string_view draftFolder);

}  // namespace plemora
