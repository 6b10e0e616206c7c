#include "drafts/clip_rewrite.h"

#include "drafts/draft_paths.h"
#include "drafts/template_analysis.h"

namespace plemora {
namespace {

std::string Seg(int a, int n, std::string_view member) { return SegmentPath(a, n, member); }

constexpr std::string_view kStart = kTargetStart;
constexpr std::string_view kDuration = kTargetDuration;

void FitMainTrack(DraftDocument& draft, const TemplateInfo& info, TemplateTimes times, const std::string& q,
                  const ClipFit& fit, bool replaceText, const std::string& textId) {
    const int analysed = info.GetInt("主素材数量");
    const int segments = draft.CountAt(SegmentsPath(1));
    int64_t shift = 0;
    // Segment by segment: what is written of one is read of it alone.
    for (int n = 1; n <= segments; ++n) {
        const std::string startPath = Seg(1, n, kStart), durationPath = Seg(1, n, kDuration);
        // Every clip starts from the template's main track, not from what the previous clip left.
        if (n <= analysed && times == TemplateTimes::Figures) {
            const std::string key = "主素材" + std::to_string(n);
            draft.SetInt64(startPath, info.GetInt64(key + "轨道开始"));
            draft.SetInt64(durationPath, info.GetInt64(key + "轨道持续"));
        } else if (n <= analysed) {
            // What an analysis reads there, written as the figures would hold it.
            draft.SetInt64(startPath, draft.GetInt64(startPath));
            draft.SetInt64(durationPath, draft.GetInt64(durationPath));
        }
        int64_t start = draft.GetInt64(startPath);
        if (shift != 0) {
            start -= shift;
            draft.SetInt64(startPath, start);
        }
        const int64_t duration = draft.GetInt64(durationPath);
        const std::string materialId = draft.GetText(Seg(1, n, "material_id"));
        if (materialId == q) {
            draft.SetInt64(durationPath, duration - fit.delta);
            shift = fit.delta;
            continue;
        }
        if (start > fit.newTotal) {
            draft.SetInt64(startPath, 0);
            draft.SetInt64(durationPath, 1);
            continue;
        }
        // Only a segment that runs past the new end is cut. Measuring it as if it had changed by Δ too
        // would stretch it over its neighbour whenever the clip is longer than the material.
        if (start + duration > fit.newTotal) draft.SetInt64(durationPath, fit.newTotal - start);
        if (replaceText && materialId == textId) {
            draft.SetInt64(startPath, 0);
            draft.SetInt64(durationPath, fit.newTotal);
        }
    }
}

void FitOtherTracks(DraftDocument& draft, const TemplateInfo& info, const ClipFit& fit, bool replaceText,
                    const std::string& textId) {
    const int64_t templateTotal = info.GetInt64("总时长");
    const int tracks = draft.CountAt(TracksPath());
    for (int a = 2; a <= tracks; ++a) {
        const int segments = draft.CountAt(SegmentsPath(a));
        for (int n = 1; n <= segments; ++n) {
            if (replaceText && draft.GetText(Seg(a, n, "material_id")) == textId) {
                draft.SetInt64(Seg(a, n, kStart), 0);
                draft.SetInt64(Seg(a, n, kDuration), fit.newTotal);
            }
            if (n != segments) continue;
            // This track's own template times.
            const int64_t start = info.GetInt64(OtherTrackKey(a) + "轨道开始");
            const int64_t duration = info.GetInt64(OtherTrackKey(a) + "轨道持续");
            draft.SetInt64(Seg(a, n, kStart), start);
            if (start + duration < templateTotal - 1'000'000) continue;  // ended well before the template's end
            if (start > fit.newTotal) {
                draft.SetInt64(Seg(a, n, kStart), 0);
                draft.SetInt64(Seg(a, n, kDuration), 1);
            } else {
                draft.SetInt64(Seg(a, n, kDuration), fit.newTotal - start);
            }
        }
    }
}

}  // namespace

bool KnowsSegment(const TemplateInfo& info, int segment) {
    const std::string q = info.GetText("主素材" + std::to_string(segment) + "id");
    return segment >= 1 && !q.empty() && !info.GetText(q).empty();
}

std::string_view DescribeRewriteStatus(RewriteStatus status) {
    switch (status) {
        case RewriteStatus::Done:
            return "草稿已改写";
        case RewriteStatus::LoadFailed:
            return "草稿读取失败";
        case RewriteStatus::NoTemplate:
            return "请先读取模板数据";
        case RewriteStatus::SaveFailed:
            return "草稿保存失败";
    }
    return {};
}

ClipFit FitOfClip(const TemplateInfo& info, int segment, int64_t clipLength) {
    const std::string key = "主素材" + std::to_string(segment);
    const std::string materialNo = info.GetText(info.GetText(key + "id"));
    int64_t length = info.GetInt64("轨道" + materialNo + "长度");
    if (length == kStillPictureLength) length = info.GetInt64(key + "素材持续");
    ClipFit fit{length - clipLength, 0, false};
    // A clip shorter than what the template cut from the material would leave the segment empty or
    // negative: then the clip is used whole.
    const int64_t templateDuration = info.GetInt64(key + "轨道持续");
    if (templateDuration - fit.delta <= 0) {
        fit.delta = templateDuration - clipLength;
        fit.usedWhole = true;
    }
    fit.newTotal = info.GetInt64("总时长") - fit.delta;
    return fit;
}

int64_t DraftLength(const DraftDocument& draft) { return draft.GetInt64(kDurationPath); }

RewriteStatus RewriteForClip(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                             const ClipInput& clip, std::string* problem, std::string_view source) {
    if (!KnowsSegment(figures.info, segment)) return RewriteStatus::NoTemplate;
    if (!draft.LoadFile(source.empty() ? std::string_view(figures.draftFile) : source, RewriteReach()))
        return RewriteStatus::LoadFailed;
    return RewriteLoadedDraft(draft, figures, segment, replaceText, clip, problem);
}

RewriteStatus RewriteLoadedDraft(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                                 const ClipInput& clip, std::string* problem, TemplateTimes times) {
    const RewriteStatus fitted = FitDraftToClip(draft, figures, segment, replaceText, clip, times);
    if (fitted != RewriteStatus::Done) return fitted;
    return draft.SaveFile(figures.draftFile, problem) ? RewriteStatus::Done : RewriteStatus::SaveFailed;
}

RewriteStatus FitDraftToClip(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                             const ClipInput& clip, TemplateTimes times) {
    const TemplateInfo& info = figures.info;
    if (!KnowsSegment(info, segment)) return RewriteStatus::NoTemplate;
    const std::string q = info.GetText("主素材" + std::to_string(segment) + "id");
    const std::string r = info.GetText(q);

    if (replaceText) draft.SetText(TextPath(1, "content"), clip.baseName);
    const std::string textId = draft.GetText(TextPath(1, "id"));

    // R is TemplateInfo's text of the material's number; an unknown one addresses nothing.
    const std::string video = VideosPath() + "[" + r + "].";
    draft.SetText(video + "path", clip.path);
    draft.SetText(video + "material_name", clip.fileName);
    draft.SetInt64(video + "duration", clip.durationUs);

    const ClipFit fit = FitOfClip(info, segment, clip.durationUs);
    draft.SetInt64(kDurationPath, fit.newTotal);

    const std::string key = "主素材" + std::to_string(segment);
    draft.SetInt64(Seg(1, segment, kSourceDuration), info.GetInt64(key + "素材持续"));
    draft.SetInt64(Seg(1, segment, kSourceStart), info.GetInt64(key + "素材开始"));
    FitMainTrack(draft, info, times, q, fit, replaceText, textId);
    FitOtherTracks(draft, info, fit, replaceText, textId);
    return RewriteStatus::Done;
}

}  // namespace plemora
