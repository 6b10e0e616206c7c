// Rewriting the template draft for one clip of the single-video batch.
#pragma once
#include <cstdint>
#include <string>

#include "drafts/draft_document.h"
#include "drafts/template_state.h"

namespace plemora {

struct ClipInput {
    std::string path;      // full path
    std::string fileName;  // with extension
    std::string baseName;  // without extension
    int64_t durationUs = 0;
};

// Where a rewrite takes the template's main-track times from (each clip starts from them).
enum class TemplateTimes {
    Figures,  // those the analysis recorded: a batch rewrites the kept template clip after clip
    Draft,    // the draft's own: it is the one the figures were analysed from, and unchanged since
};

enum class RewriteStatus {
    Done,
    LoadFailed,  // the draft was not read: nothing was saved over it
    NoTemplate,  // no analysis, or the chosen segment is unknown
    SaveFailed,
};

std::string_view DescribeRewriteStatus(RewriteStatus status);

// Loads `source` (figures.draftFile when empty) into `draft`, fits it to the clip with main-track segment
// `segment` (from 1) replaced, and saves it as figures.draftFile. `replaceText` is 选择框_替换文本 as the
// window showed it before the rewrite. `problem` receives what the system said when the save failed.
RewriteStatus RewriteForClip(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                             const ClipInput& clip, std::string* problem = nullptr, std::string_view source = {});

// The same for a draft the caller has just loaded from figures.draftFile (and analysed): no second read.
RewriteStatus RewriteLoadedDraft(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                                 const ClipInput& clip, std::string* problem = nullptr,
                                 TemplateTimes times = TemplateTimes::Figures);

// The analysis knows main-track segment `segment` (from 1) and its material.
bool KnowsSegment(const TemplateInfo& info, int segment);

// How a clip fits main-track segment `segment`: Δ, how much shorter it is than the material it replaces, and the
// new total length. A clip shorter than what the template cut from the material is used whole.
struct ClipFit {
    int64_t delta = 0;
    int64_t newTotal = 0;
    bool usedWhole = false;
};
ClipFit FitOfClip(const TemplateInfo& info, int segment, int64_t clipLength);

// The length of the draft as written: what the editor exports from it.
int64_t DraftLength(const DraftDocument& draft);

// The rewrite itself, in memory: Done or NoTemplate.
RewriteStatus FitDraftToClip(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                             const ClipInput& clip, TemplateTimes times = TemplateTimes::Figures);

}  // namespace plemora
