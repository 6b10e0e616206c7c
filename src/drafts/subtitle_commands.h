// "提取所有字幕" and the rows of 超级列表框3.
#pragma once
#include <string_view>

#include "foundation/main_view.h"

namespace plemora {

// Rows of 超级列表框3 for the draft folders up to the first with a content file, which is extracted.
void ExtractAllSubtitles(MainView& view, std::string_view draftRoot);
void ExtractDraftTexts(MainView& view, std::string_view draftFolder, int row);

}  // namespace plemora
