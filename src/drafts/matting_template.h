// The matting template: the draft "plemora" with a background picture on the main track and a video on
// the second. The check analyses it; the rewrite puts one clip and one background picture into it.
#pragma once
#include <cstdint>
#include <string>

#include "drafts/clip_rewrite.h"
#include "drafts/template_state.h"

namespace plemora {

inline constexpr std::string_view kMattingDraftName = "plemora";

// The report of a matting template already read; records its figures (TemplateInfo, TrimDifference).
std::string AnalyseMattingDraft(const DraftDocument& draft, TemplateFigures& figures);
// Reads the template in `draftFolder`, analyses it and publishes the figures with it as TemplateDraftFile.
std::string AnalyseMattingTemplate(TemplateState& state, std::string_view draftFolder);

struct MattingResult {
    RewriteStatus status;
    int64_t outputUs = 0;  // U, the length of the exported video
    std::string problem;   // what the system said when the save failed
};

// Loads `source` (figures.draftFile when empty), puts the clip and the background in, saves figures.draftFile.
MattingResult RewriteForMatting(DraftDocument& draft, const TemplateFigures& figures, const ClipInput& clip,
                                std::string_view backgroundPath, std::string_view backgroundName,
                                std::string_view source = {});
// The rewrite itself, in memory; returns U.
int64_t FitMattingDraft(DraftDocument& draft, const TemplateFigures& figures, const ClipInput& clip,
                        std::string_view backgroundPath, std::string_view backgroundName);

}  // namespace plemora
