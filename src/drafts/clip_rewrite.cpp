#include "drafts/clip_rewrite.h"

#include "common/row_statuses.h"
#include "drafts/draft_paths.h"

namespace plemora {
namespace {

std::string Seg(int a, int n, std::string_view member) { return SegmentPath(a, n, member); }

constexpr std::string_view kStart = kTargetStart;
constexpr std::string_view kDuration = kTargetDuration;

void FitMainTrack(DraftDocument& draft, const TemplateInfo& info, TemplateTimes times,
                  const std::string& replacedMaterialId, const ClipFit& fit, bool replaceText,
                  const std::string& textId) {
    const int analysed = info.mainSegmentCount;
    const int segments = draft.CountAt(SegmentsPath(1));
    // Stays 0 until the replaced segment has been passed, so the segments before it keep their
    // starts.
    int64_t shift = 0;
    // Segment by segment: what is written of one is read of it alone.
    for (int n = 1; n <= segments; ++n) {
        const std::string startPath = Seg(1, n, kStart), durationPath = Seg(1, n, kDuration);
        // Every clip starts from the template's main track, not from what the previous clip left.
        if (n <= analysed && times == TemplateTimes::Figures) {
            // With Figures the times come from the analysis and overwrite what the draft holds;
            // otherwise the draft's own times are the base. Segments beyond the analysed count
            // keep the draft's times in either case.
            const SegmentTimes& kept = info.MainSegmentAt(n).times;
            draft.SetInt64(startPath, kept.targetStart);
            draft.SetInt64(durationPath, kept.targetDuration);
        } else if (n <= analysed) {
            // What an analysis reads there, written as the figures would hold it.
            draft.SetInt64(startPath, draft.GetInt64(startPath));
            draft.SetInt64(durationPath, draft.GetInt64(durationPath));
        }
        int64_t start = draft.GetInt64(startPath);
        if (shift != 0) {
            // Later segments close the gap. A negative shift, from a clip used whole, moves them
            // back to make room.
            start -= shift;
            draft.SetInt64(startPath, start);
        }
        const int64_t duration = draft.GetInt64(durationPath);
        const std::string materialId = draft.GetText(Seg(1, n, "material_id"));
        // The match is by material, not by segment number. The replaced segment changes only its
        // duration here and skips the end checks below.
        if (materialId == replacedMaterialId) {
            draft.SetInt64(durationPath, duration - fit.delta);
            shift = fit.delta;
            continue;
        }
        // A segment that would begin behind the new end is not removed but parked at 0 with a
        // duration of 1, so the segment count and numbering stay as they are.
        if (start > fit.newTotal) {
            draft.SetInt64(startPath, 0);
            draft.SetInt64(durationPath, 1);
            continue;
        }
        // Only a segment that runs past the new end is cut. Measuring it as if it had changed by Δ too
        // would stretch it over its neighbour whenever the clip is longer than the material.
        if (start + duration > fit.newTotal) draft.SetInt64(durationPath, fit.newTotal - start);
        // The text segment is laid over the whole new length, whatever the steps above gave it.
        if (replaceText && materialId == textId) {
            draft.SetInt64(startPath, 0);
            draft.SetInt64(durationPath, fit.newTotal);
        }
    }
}

// Two things change on the tracks from 2 on: segments with the replaced text span the whole draft,
// and the last segment of a track follows the new end. Other segments are left as they are.
void FitOtherTracks(DraftDocument& draft, const TemplateInfo& info, const ClipFit& fit, bool replaceText,
                    const std::string& textId) {
    const int64_t templateTotal = info.totalLength;
    const int tracks = draft.CountAt(TracksPath());
    for (int a = 2; a <= tracks; ++a) {
        const int segments = draft.CountAt(SegmentsPath(a));
        for (int n = 1; n <= segments; ++n) {
            if (replaceText && draft.GetText(Seg(a, n, "material_id")) == textId) {
                draft.SetInt64(Seg(a, n, kStart), 0);
                draft.SetInt64(Seg(a, n, kDuration), fit.newTotal);
            }
            // Only the track's last segment goes on, and what follows also overrides times just
            // set for a text.
            if (n != segments) continue;
            // This track's own template times.
            const int64_t start = info.TrackEnd(a).times.targetStart;
            const int64_t duration = info.TrackEnd(a).times.targetDuration;
            draft.SetInt64(Seg(a, n, kStart), start);
            // Decides whether the track ran to the template's end, with a tolerance of 1'000'000.
            // With a total of 30'000'000, a segment ending at 29'200'000 is fitted to the new end,
            // while one ending at 20'000'000 keeps its duration.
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

// The gate for every rewrite: the segment must name a material that is also among the videos. A
// video number of 0 means it is not, and FitDraftToClip needs a real number to build the
// material's path.
bool KnowsSegment(const TemplateInfo& info, int segment) {
    const std::string& materialId = info.MainSegmentAt(segment).materialId;
    return segment >= 1 && !materialId.empty() && info.VideoNumberOf(materialId) != 0;
}

std::string_view DescribeRewriteStatus(RewriteStatus status) {
    switch (status) {
        case RewriteStatus::Done:
            return "草稿已改写";
        case RewriteStatus::LoadFailed:
            return status::kDraftLoadFailed;
        case RewriteStatus::NoTemplate:
            return status::kNoTemplate;
        case RewriteStatus::SaveFailed:
            return status::kDraftSaveFailed;
    }
    return {};
}

// delta is what the replaced segment loses and, with it, the whole draft. In seconds: material 10,
// clip 8, segment 4 and total 30 give delta 2, a segment of 2 and a new total of 28.
ClipFit FitOfClip(const TemplateInfo& info, int segment, int64_t clipLength) {
    const MainSegment& replaced = info.MainSegmentAt(segment);
    int64_t length = info.Video(info.VideoNumberOf(replaced.materialId)).length;
    // A material with this length is measured by what the segment takes from it instead.
    if (length == kStillPictureLength) length = replaced.times.sourceDuration;
    ClipFit fit{length - clipLength, 0, false};
    // A clip shorter than what the template cut from the material would leave the segment empty or
    // negative: then the clip is used whole.
    const int64_t templateDuration = replaced.times.targetDuration;
    if (templateDuration - fit.delta <= 0) {
        // With a clip of 5 in the same example, delta 5 would leave 4 - 5 = -1. It becomes 4 - 5 =
        // -1 instead, so the segment lasts 4 + 1 = 5, the clip's full length, and the total grows
        // to 31.
        fit.delta = templateDuration - clipLength;
        fit.usedWhole = true;
    }
    fit.newTotal = info.totalLength - fit.delta;
    return fit;
}

int64_t DraftLength(const DraftDocument& draft) { return draft.GetInt64(kDurationPath); }

RewriteStatus RewriteForClip(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                             const ClipInput& clip, std::string* problem, std::string_view source) {
    // Checked before loading, so an unknown segment leaves the draft object untouched.
    if (!KnowsSegment(figures.info, segment)) return RewriteStatus::NoTemplate;
    // `source` changes only where the draft is read from; saving still goes to figures.draftFile.
    if (!draft.LoadFile(source.empty() ? std::string_view(figures.draftFile) : source, RewriteReach()))
        return RewriteStatus::LoadFailed;
    return RewriteLoadedDraft(draft, figures, segment, replaceText, clip, problem);
}

RewriteStatus RewriteLoadedDraft(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                                 const ClipInput& clip, std::string* problem, TemplateTimes times) {
    const RewriteStatus fitted = FitDraftToClip(draft, figures, segment, replaceText, clip, times);
    if (fitted != RewriteStatus::Done) return fitted;
    // `problem` is filled by the save alone; the other failures are told by the status.
    return draft.SaveFile(figures.draftFile, problem) ? RewriteStatus::Done : RewriteStatus::SaveFailed;
}

// Edits the loaded draft only and leaves saving to the caller. The segment is checked again
// because callers can come here without RewriteForClip.
RewriteStatus FitDraftToClip(DraftDocument& draft, const TemplateFigures& figures, int segment, bool replaceText,
                             const ClipInput& clip, TemplateTimes times) {
    const TemplateInfo& info = figures.info;
    if (!KnowsSegment(info, segment)) return RewriteStatus::NoTemplate;
    const MainSegment& replaced = info.MainSegmentAt(segment);
    const int videoNumber = info.VideoNumberOf(replaced.materialId);

    if (replaceText) draft.SetText(TextPath(1, "content"), clip.baseName);
    // This id is how both track passes recognise the segments that show the first text; they use
    // it only when the text is replaced.
    const std::string textId = draft.GetText(TextPath(1, "id"));

    const std::string video = VideosPath() + "[" + std::to_string(videoNumber) + "].";
    draft.SetText(video + "path", clip.path);
    draft.SetText(video + "material_name", clip.fileName);
    draft.SetInt64(video + "duration", clip.durationUs);

    // The fit reads the template's figures, so the material duration overwritten just above does
    // not affect it.
    const ClipFit fit = FitOfClip(info, segment, clip.durationUs);
    draft.SetInt64(kDurationPath, fit.newTotal);

    // The source range goes back to the template's, so a range left by an earlier rewrite does not
    // carry over.
    draft.SetInt64(Seg(1, segment, kSourceDuration), replaced.times.sourceDuration);
    draft.SetInt64(Seg(1, segment, kSourceStart), replaced.times.sourceStart);
    FitMainTrack(draft, info, times, replaced.materialId, fit, replaceText, textId);
    FitOtherTracks(draft, info, fit, replaceText, textId);
    return RewriteStatus::Done;
}

}  // namespace plemora
