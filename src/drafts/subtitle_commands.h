// "提取所有字幕" and the rows of 超级列表框3.
#pragma once
#include <string_view>

#include "drafts/subtitles.h"
#include "foundation/main_view.h"

namespace plemora {

// Which of 单选框8..单选框12 is checked; txt when none is.
SubtitleFormat SelectedSubtitleFormat(MainView& view);

// A row of 超级列表框3 for the draft chosen in 组合框_字幕草稿, extracted in the format selected when it starts.
// With no list to choose from, rows for the draft folders up to the first with a content file, which is
// extracted.
void ExtractAllSubtitles(MainView& view, std::string_view draftRoot);
void ExtractDraftTexts(MainView& view, std::string_view draftFolder, int row,
                       SubtitleFormat format = SubtitleFormat::Txt);

}  // namespace plemora
