/*
 * Walks through a draft and stores its figures in a TemplateInfo, building a readable report on
 * the way. AnalyseDraft makes the full pass, and its order matters: videos are registered before
 * the tracks, because segments look up their video's number by material id. AnalyseForClip records
 * only what concerns one main-track segment and the ends of the other tracks, without a report,
 * and TemplateSummary records nothing. Texts, videos, tracks and segments are all numbered from 1,
 * and track 1 is the main track.
 */
#include "drafts/template_analysis.h"

#include <algorithm>

#include "drafts/draft_paths.h"
#include "drafts/subtitles.h"
#include "drafts/timeline.h"

namespace plemora {
namespace {

// The fields are filled by position, durations before starts, so this order must match the
// declarations of the structs. The video number is not looked up here; callers that need it set it
// afterwards.
SegmentFigures ReadSegment(const DraftDocument& draft, int t, int k) {
    return {draft.GetText(SegmentPath(t, k, "material_id")),
            0,
            {draft.GetInt64(SegmentPath(t, k, kSourceDuration)), draft.GetInt64(SegmentPath(t, k, kSourceStart)),
             draft.GetInt64(SegmentPath(t, k, kTargetDuration)), draft.GetInt64(SegmentPath(t, k, kTargetStart))}};
}

void AnalyseMainTrack(const DraftDocument& draft, TemplateInfo& info, TemplateAnalysis& out) {
    const int segments = draft.CountAt(SegmentsPath(1));
    info.mainSegmentCount = segments;
    out.report += "主轨道素材一共有" + std::to_string(segments) + "段\r\n";
    int64_t sum = 0;
    for (int j = 1; j <= segments; ++j) {
        SegmentFigures s = ReadSegment(draft, 1, j);
        s.videoNumber = info.VideoNumberOf(s.materialId);
        const VideoFigures& video = info.Video(s.videoNumber);
        const std::string path = video.path;
        int64_t length = video.length;
        if (length == kStillPictureLength) length = s.times.sourceDuration;  // a picture lasts as long as it is shown
        sum += length;
        out.report += path + "\r\n";
        info.RecordMainSegment(j) = {s, path};
        out.materials.push_back(path);
        if (j == segments) {
            // Compares the summed material lengths with the point where the last segment ends.
            // Materials of 10 s and 5 s on a track ending at 12 s give 3'000'000, reported as
            // shortened by 3 s; a negative or zero difference takes the other wording. A track
            // without segments reports no difference.
            const int64_t trim = sum - (s.times.targetStart + s.times.targetDuration);
            out.trimDifference = trim;
            out.report += trim > 0 ? "本次编辑把原素材缩短了" + FormatSeconds(trim) + "秒\r\n"
                                   : "本次编辑把原素材增加了" + FormatSeconds(-trim) + "秒\r\n";
            out.report += "相差微秒：" + std::to_string(trim) + "\r\n";
        }
    }
}

// Only the last segment of a track is recorded: by its track, so that the rewrite fits every track to its own
// template, and by the track's segment count as well.
void AnalyseOtherTrack(const DraftDocument& draft, TemplateInfo& info, int t, TemplateAnalysis& out) {
    const int segments = draft.CountAt(SegmentsPath(t));
    // Each further track overwrites this, so after the analysis it holds the count of the last
    // track, even when that is 0.
    info.lastTrackSegmentCount = segments;
    out.report += "其他素材一共有" + std::to_string(segments) + "段\r\n";
    if (segments == 0) return;
    SegmentFigures s = ReadSegment(draft, t, segments);
    s.videoNumber = info.VideoNumberOf(s.materialId);
    // Tracks with the same number of segments share this entry, and the later one wins. s is
    // copied here and moved from in the next statement, so the two must keep this order.
    info.trackEndsBySegmentCount[segments] = s;
    info.trackEnds[t] = std::move(s);
}

}  // namespace

std::string TemplateSummary(const DraftDocument& draft) {
    std::string version = draft.GetText(kAppVersionPath);
    std::string summary = "【模板摘要】\r\n剪映版本：" + (version.empty() ? std::string("未知") : version) +
                          "\r\n视频长度：" + FormatSeconds(draft.GetInt64(kDurationPath)) + " 秒\r\n";
    const int tracks = draft.CountAt(TracksPath());
    summary += "轨道：" + std::to_string(tracks) + " 条\r\n";
    constexpr int kTracksShown = 20;
    // The line above gives the full count, but at most 20 tracks are listed.
    for (int t = 1; t <= std::min(tracks, kTracksShown); ++t) {
        const std::string type = draft.GetText(TrackPath(t, "type"));
        const std::string kind = type.empty() ? "未知" : TrackTypeName(type);
        summary += "  第 " + std::to_string(t) + " 条" + (t == 1 ? "（主轨道）" : "") + "：" + kind + "，" +
                   std::to_string(draft.CountAt(SegmentsPath(t))) + " 段\r\n";
    }
    const int texts = draft.CountAt(TextsPath());
    summary += "文字：" + std::to_string(texts) + " 段\r\n";
    // A summary stays short however long the template: the first texts, the rest counted.
    constexpr int kTextsShown = 20;
    if (texts > kTextsShown) summary += "  （下面是前 " + std::to_string(kTextsShown) + " 段）\r\n";
    for (int i = 1; i <= std::min(texts, kTextsShown); ++i) {
        std::string text = SubtitleText(draft.GetText(TextPath(i, "content")));
        // Line breaks become spaces so that each text takes one line of the summary.
        for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) text[at] = ' ';
        summary += "  " + std::to_string(i) + ". " + text + "\r\n";
    }
    return summary;
}

TemplateAnalysis AnalyseDraft(const DraftDocument& draft, TemplateInfo& info) {
    TemplateAnalysis out;
    const int64_t duration = draft.GetInt64(kDurationPath);
    info.totalLength = duration;
    const std::string version = draft.GetText(kAppVersionPath);
    out.report = "当前模板使用的剪映版本：" + version + "视频输出长度：" + std::to_string(duration) + "\r\n";
    info.editorVersion = version;

    const int texts = draft.CountAt(TextsPath());
    info.textCount = texts;
    out.report += "共有" + std::to_string(texts) + "段文字\r\n";
    for (int i = 1; i <= texts; ++i) {
        const std::string content = draft.GetText(TextPath(i, "content"));
        out.report += "第" + std::to_string(i) + "段：" + content + "\r\n";
        info.RecordText(i) = content;
    }

    const int videos = draft.CountAt(VideosPath());
    info.videoCount = videos;
    out.report += "共有" + std::to_string(videos) + "个轨道\r\n";
    for (int i = 1; i <= videos; ++i) {
        const VideoMaterial video = ReadVideoMaterial(draft, i);
        info.RecordVideo(i) = {video.path, video.id, video.name, video.duration};
        // The track loop below finds a segment's video through this entry, so it has to be made
        // first.
        info.SetVideoNumber(video.id, i);
        out.report += VideoMaterialReport(i, video);
    }

    const int tracks = draft.CountAt(TracksPath());
    for (int t = 1; t <= tracks; ++t) {
        if (t == 1) {
            AnalyseMainTrack(draft, info, out);
        } else {
            AnalyseOtherTrack(draft, info, t, out);
        }
    }
    return out;
}

int AnalyseForClip(const DraftDocument& draft, int segment, TemplateInfo& info) {
    const int tracks = draft.CountAt(TracksPath());
    const int segments = tracks >= 1 ? draft.CountAt(SegmentsPath(1)) : 0;
    // Returns before anything is written, so info is untouched when the segment is out of range.
    // The caller can tell by comparing its number with the returned count.
    if (segment < 1 || segment > segments) return segments;
    const std::string id = draft.GetText(SegmentPath(1, segment, "material_id"));
    int material = 0;  // the last video of that id, as the analysis numbers them
    const int videos = draft.CountAt(VideosPath());
    for (int i = 1; i <= videos; ++i) {
        // The loop runs on after a match so that a later one replaces it: with the id at videos 2
        // and 5, material ends as 5.
        if (draft.GetText(VideoPath(i, "id")) == id) material = i;
    }

    info.totalLength = draft.GetInt64(kDurationPath);
    // When no video has the id, only the video's figures are left out; the segment itself is still
    // recorded below.
    if (material > 0) {
        info.SetVideoNumber(id, material);
        info.RecordVideo(material).length = draft.GetInt64(VideoPath(material, "duration"));
    }
    info.mainSegmentCount = segments;
    MainSegment& recorded = info.RecordMainSegment(segment);
    const SegmentFigures read = ReadSegment(draft, 1, segment);
    // Only the id and the times are copied; anything else the entry holds keeps its value.
    recorded.materialId = read.materialId;
    recorded.times = read.times;
    for (int t = 2; t <= tracks; ++t) {
        const int last = draft.CountAt(SegmentsPath(t));
        if (last == 0) continue;
        // Only the target start and duration are set, enough to know where the track ends. A track
        // without segments is skipped above, and an entry it already had stays as it was.
        SegmentTimes& end = info.trackEnds[t].times;
        end.targetDuration = draft.GetInt64(SegmentPath(t, last, kTargetDuration));
        end.targetStart = draft.GetInt64(SegmentPath(t, last, kTargetStart));
    }
    return segments;
}

}  // namespace plemora
