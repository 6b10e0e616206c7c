// Reading a template draft: the report, the figures the single-video batch needs, the replaceable materials.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "foundation/main_view.h"
#include "drafts/draft_document.h"
#include "drafts/template_state.h"

namespace plemora {

struct TemplateAnalysis {
    std::string report;                     // the log box's text
    std::vector<std::string> materials;     // 组合框_待替换素材: the path of main-track segment j at j - 1
    std::optional<int64_t> trimDifference;  // set when the main track has segments
};

// Key prefix of the figures of one track after the main track (its last segment).
std::string OtherTrackKey(int track);

// Writes the figures into `info` (TemplateInfo) and returns the rest.
TemplateAnalysis AnalyseDraft(const DraftDocument& draft, TemplateInfo& info);

// "读取数据：": the draft chosen in 组合框_草稿箱 under draftRoot. Runs on a worker.
void AnalyseTemplate(MainView& view, TemplateState& state, std::string_view draftRoot);

// An entry of 组合框_待替换素材 was chosen (and at the start of every single-video batch).
void ShowMaterialChoice(MainView& view, TemplateState& state);

}  // namespace plemora
