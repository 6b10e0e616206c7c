#include "drafts/template_analysis.h"

#include <algorithm>

#include "drafts/clip_variation.h"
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

// A text material as a user reads it: without the editor's markup, on one line.
std::string ShownText(std::string_view content) {
    std::string text = SubtitleText(content);
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// What a user reads first of a template: its version, its length, its tracks and its texts. `shown` caps the
// tracks and the texts listed (the rest counted); 0 lists them all.
std::string TemplateHead(const DraftDocument& draft, int shown) {
    const std::string version = draft.GetText(kAppVersionPath);
    std::string head = "当前模板使用的剪映版本：" + (version.empty() ? std::string("未知") : version) +
                       "\r\n视频输出长度：" + SecondsAndMicros(draft.GetInt64(kDurationPath)) + "\r\n";
    const int tracks = draft.CountAt(TracksPath());
    head += "共有" + std::to_string(tracks) + "条轨道\r\n";
    const int tracksListed = shown > 0 ? std::min(tracks, shown) : tracks;
    for (int t = 1; t <= tracksListed; ++t) {
        const std::string type = draft.GetText(TrackPath(t, "type"));
        head += "  第" + std::to_string(t) + "条" + (t == 1 ? "（主轨道）" : "") + "：" +
                (type.empty() ? "未知" : TrackTypeName(type)) + "，" + std::to_string(draft.CountAt(SegmentsPath(t))) +
                "段\r\n";
    }
    const int texts = draft.CountAt(TextsPath());
    head += "共有" + std::to_string(texts) + "段文字\r\n";
    const int textsListed = shown > 0 ? std::min(texts, shown) : texts;
    if (textsListed < texts) head += "  （下面是前" + std::to_string(textsListed) + "段）\r\n";
    for (int i = 1; i <= textsListed; ++i) {
        head += "  第" + std::to_string(i) + "段：" + ShownText(draft.GetText(TextPath(i, "content"))) + "\r\n";
    }
    return head;
}

// The track list names each track's segment count: here only the materials the main track shows.
void AnalyseMainTrack(const DraftDocument& draft, TemplateInfo& info, TemplateAnalysis& out) {
    const int segments = draft.CountAt(SegmentsPath(1));
    info.mainSegmentCount = segments;
    if (segments > 0) out.report += "主轨道的素材：\r\n";
    int64_t sum = 0;
    for (int j = 1; j <= segments; ++j) {
        SegmentFigures s = ReadSegment(draft, 1, j);
        s.videoNumber = info.VideoNumberOf(s.materialId);
        const VideoFigures& video = info.Video(s.videoNumber);
        const std::string path = video.path;
        int64_t length = video.length;
        if (length == kStillPictureLength) length = s.times.sourceDuration;  // a picture lasts as long as it is shown
        sum += length;
        out.report += "  第" + std::to_string(j) + "段：" + path + "\r\n";
        info.RecordMainSegment(j) = {s, path};
        out.materials.push_back(path);
        if (j == segments) {
            const int64_t trim = sum - (s.times.targetStart + s.times.targetDuration);
            out.trimDifference = trim;
            out.report += trim > 0 ? "本次编辑把原素材缩短了" + SecondsAndMicros(trim) + "\r\n"
                                   : "本次编辑把原素材增加了" + SecondsAndMicros(-trim) + "\r\n";
        }
    }
}

// Only the last segment of a track is recorded: by its track, so that the rewrite fits every track to its own
// template, and by the track's segment count as well.
void AnalyseOtherTrack(const DraftDocument& draft, TemplateInfo& info, int t) {
    const int segments = draft.CountAt(SegmentsPath(t));
    info.lastTrackSegmentCount = segments;
    if (segments == 0) return;
    SegmentFigures s = ReadSegment(draft, t, segments);
    s.videoNumber = info.VideoNumberOf(s.materialId);
    info.trackEndsBySegmentCount[segments] = s;
    info.trackEnds[t] = std::move(s);
}

}  // namespace

std::string TemplateSummary(const DraftDocument& draft) {
    // A summary stays short however long the template: the first tracks and texts, the rest counted.
    constexpr int kShown = 20;
    return "【模板摘要】\r\n" + TemplateHead(draft, kShown);
}

TemplateAnalysis AnalyseDraft(const DraftDocument& draft, TemplateInfo& info) {
    TemplateAnalysis out;
    info.totalLength = draft.GetInt64(kDurationPath);
    info.editorVersion = draft.GetText(kAppVersionPath);
    out.report = TemplateHead(draft, 0);

    const int texts = draft.CountAt(TextsPath());
    info.textCount = texts;
    for (int i = 1; i <= texts; ++i) info.RecordText(i) = draft.GetText(TextPath(i, "content"));

    const int videos = draft.CountAt(VideosPath());
    info.videoCount = videos;
    out.report += "共有" + std::to_string(videos) + "个视频素材\r\n";
    for (int i = 1; i <= videos; ++i) {
        const VideoMaterial video = ReadVideoMaterial(draft, i);
        info.RecordVideo(i) = {video.path, video.id, video.name, video.duration};
        info.SetVideoNumber(video.id, i);
        out.report += VideoMaterialReport(i, video);
    }

    const int tracks = draft.CountAt(TracksPath());
    for (int t = 1; t <= tracks; ++t) {
        if (t == 1) {
            AnalyseMainTrack(draft, info, out);
        } else {
            AnalyseOtherTrack(draft, info, t);
        }
    }
    info.musicTrack = FindMusicTrack(draft).track != 0;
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
