// "提取所有字幕" and the rows of 超级列表框3.
#pragma once
#include <string_view>

#include "drafts/subtitles.h"
#include "foundation/main_view.h"

namespace plemora {

// A row of 超级列表框3 for `chosen`, the draft chosen in 组合框_字幕草稿, extracted in `format`, the one selected
// when it was pressed. With no list to choose from, rows for the draft folders up to the first with a content
// file, which is extracted.
void ExtractAllSubtitles(MainView& view, std::string_view draftRoot, std::string_view chosen, SubtitleFormat format);
void ExtractDraftTexts(MainView& view, std::string_view draftFolder, int row,
                       SubtitleFormat format = SubtitleFormat::Txt);

}  // namespace plemora
