// Reading a template draft: the report, the figures the single-video batch needs, the replaceable materials.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "drafts/draft_document.h"
#include "drafts/template_state.h"

namespace plemora {

struct TemplateAnalysis {
    std::string report;                     // the log box's text
    std::vector<std::string> materials;     // 组合框_待替换素材: the path of main-track segment j at j - 1
    std::optional<int64_t> trimDifference;  // set when the main track has segments
};

// Writes the figures into `info` and returns the rest.
TemplateAnalysis AnalyseDraft(const DraftDocument& draft, TemplateInfo& info);

// The report's head, under "【模板摘要】", with at most 20 tracks and 20 texts: its editor version, its length,
// its tracks with their kinds and segments, and its texts without the editor's markup.
std::string TemplateSummary(const DraftDocument& draft);

// Only the figures that the rewrite of main-track segment `segment` reads, recorded as AnalyseDraft records them
// into an empty `info`, and all within RewriteReach(); returns the main track's segment count. The main track's
// template times are left out but for that segment's: the rewrite takes them from the draft (TemplateTimes::Draft).
int AnalyseForClip(const DraftDocument& draft, int segment, TemplateInfo& info);

}  // namespace plemora
