#include "drafts/matting_template.h"

#include "common/paths.h"
#include "drafts/draft_paths.h"
#include "editor_env/draft_files.h"

namespace plemora {
namespace {

// The first segment of track t.
std::string First(int t, std::string_view member) { return SegmentPath(t, 1, member); }

// Track t's figures: the background picture's on the main track, the clip's on the second.
MattingTrack& TrackOf(TemplateFigures& figures, int t) {
    // Any number but 1 gives the clip's record, so callers keep t to 1 or 2.
    return t == 1 ? figures.info.matting.picture : figures.info.matting.video;
}

// What the report says of track t's segment count.
constexpr std::string_view kCountLines[] = {"主轨道素材一共有", "次轨道素材一共有视频"};

void AnalyseTrack(const DraftDocument& draft, TemplateFigures& figures, int t, std::string& report) {
    MattingTrack& track = TrackOf(figures, t);
    const int count = draft.CountAt(SegmentsPath(t));
    track.segmentCount = count;
    report += std::string(kCountLines[t - 1]) + std::to_string(count) + "段\r\n";
    const int64_t sourceDuration = draft.GetInt64(First(t, kSourceDuration));
    const int64_t targetStart = draft.GetInt64(First(t, kTargetStart));
    const int64_t targetDuration = draft.GetInt64(First(t, kTargetDuration));
    track.materialId = draft.GetText(First(t, "material_id"));
    track.videoNumber = figures.info.VideoNumberOf(track.materialId);
    track.length = sourceDuration;
    track.times = {sourceDuration, draft.GetInt64(First(t, kSourceStart)), targetDuration, targetStart};
    if (t == 1) {
        report += "待替换背景图片：" + track.path + "\r\n";
    } else {
        figures.trimDifference = sourceDuration - (targetStart + targetDuration);
        report += "待替换视频：" + track.path + "\r\n差值：" + SecondsAndMicros(figures.trimDifference) + "\r\n";
    }
}

}  // namespace

std::string AnalyseMattingDraft(const DraftDocument& draft, TemplateFigures& figures) {
    // What an earlier analysis recorded for a track or material this template lacks must not reach the rewrite.
    figures.trimDifference = 0;
    figures.info.matting = {};
    TemplateInfo& info = figures.info;
    const int64_t duration = draft.GetInt64(kDurationPath);
    const std::string version = draft.GetText(kAppVersionPath);
    info.totalLength = duration;
    info.editorVersion = version;
    std::string report = "当前模板使用的剪映版本：" + version + "  本软件支持的版本：2.3.0\r\n";
    report += "视频输出长度：" + SecondsAndMicros(duration) + "\r\n";

    const int videos = draft.CountAt(VideosPath());
    info.videoCount = videos;
    report += "共有" + std::to_string(videos) + "个视频素材\r\n";
    for (int i = 1; i <= videos; ++i) {
        const VideoMaterial video = ReadVideoMaterial(draft, i);
        if (i <= 2) {
            MattingTrack& track = TrackOf(figures, i);
            track.path = video.path;
            track.length = video.duration;
            track.materialId = video.id;
            track.name = video.name;
        }
        report += VideoMaterialReport(i, video);
    }
    const int tracks = std::min(draft.CountAt(TracksPath()), 2);
    for (int t = 1; t <= tracks; ++t) AnalyseTrack(draft, figures, t, report);
    return report;
}

std::string AnalyseMattingTemplate(TemplateState& state, std::string_view draftFolder) {
    const std::string draftFile = DraftContentFile(draftFolder);
    DraftDocument draft;
    draft.LoadFile(draftFile);
    std::string report;
    // The draft is loaded before the update, and the callback fills the local report by reference,
    // so it has to run before Update returns.
    state.Update([&](TemplateFigures& figures) {
        figures.draftFile = draftFile;
        report = AnalyseMattingDraft(draft, figures);
    });
    return report;
}

MattingResult RewriteForMatting(DraftDocument& draft, const TemplateFigures& figures, const ClipInput& clip,
                                std::string_view backgroundPath, std::string_view backgroundName,
                                std::string_view source) {
    // An empty source means the analysed draft itself. Another source is only read, as the save
    // below goes to figures.draftFile in either case.
    if (!draft.LoadFile(source.empty() ? std::string_view(figures.draftFile) : source, RewriteReach()))
        return {RewriteStatus::LoadFailed};
    const int64_t output = FitMattingDraft(draft, figures, clip, backgroundPath, backgroundName);
    // By now the draft in memory is already changed, even if the save fails.
    if (std::string problem; !draft.SaveFile(figures.draftFile, &problem))
        return {RewriteStatus::SaveFailed, 0, problem};
    return {RewriteStatus::Done, output};
}

int64_t FitMattingDraft(DraftDocument& draft, const TemplateFigures& figures, const ClipInput& clip,
                        std::string_view backgroundPath, std::string_view backgroundName) {
    const int64_t d = clip.durationUs;
    draft.SetText(VideoPath(2, "path"), clip.path);
    draft.SetText(VideoPath(2, "material_name"), clip.fileName);
    draft.SetInt64(VideoPath(2, "duration"), d);
    draft.SetText(VideoPath(1, "path"), backgroundPath);
    draft.SetText(VideoPath(1, "material_name"), backgroundName);
    // The background takes the clip's length, so that it lasts as long as the clip.
    draft.SetInt64(VideoPath(1, "duration"), d);
    // With a difference of 1000000, a clip of 5000000 gives 4000000. A clip of 800000 would give
    // -200000, so its full length is used instead.
    int64_t output = d - figures.trimDifference;
    if (output <= 0) output = d;
    draft.SetInt64(kDurationPath, output);
    // Both first segments get the same span, 0 to d, in source and timeline; the trim shortens
    // only the draft's total length.
    for (int t = 1; t <= 2; ++t) {
        draft.SetInt64(First(t, kSourceDuration), d);
        draft.SetInt64(First(t, kSourceStart), 0);
        draft.SetInt64(First(t, kTargetDuration), d);
        draft.SetInt64(First(t, kTargetStart), 0);
    }
    return output;
}

}  // namespace plemora
